/*
 * Answers questions about the logged-in user from plain state: which rights are granted, whether
 * restriction keys apply, and whether it is the administrator. Rights are a string of "0" and "1"
 * characters, one per position.
 */
#include "core/logic/login_state.h"

namespace tarvex::core {

QString noRights()
{
    return QString(kRightsLength, QLatin1Char('0'));
}

QString allRights()
{
    return QString(kRightsLength, QLatin1Char('1'));
}

bool TraeTarvex(const QString& rights, int pos)
{
    // Position 1 is index 0. Positions outside the string are refused, so an empty or short string
    // grants nothing beyond its length.
    if (pos < 1 || pos > rights.size())
        return false;
    return rights.at(pos - 1) == QLatin1Char('1');
}

bool LoginState::restringido() const
{
    return iClaveDepartamentoUsuario > 0 || iClavePuestoUsuario > 0 || iClaveSucursalUsuario > 0
        || iClaveCentroDeCostoUsuario > 0;
}

void LoginState::clearRestrictions()
{
    iClaveDepartamentoUsuario = 0;
    iClavePuestoUsuario = 0;
    iClaveSucursalUsuario = 0;
    iClaveCentroDeCostoUsuario = 0;
}

bool LoginState::isSysdba() const
{
    return sUserName.toUpper() == QLatin1String("SYSDBA");
}

} // namespace tarvex::core
