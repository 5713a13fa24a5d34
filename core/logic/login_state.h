#pragma once
#include <QString>

namespace tarvex::core {

// Number of positions of a rights string.
inline constexpr int kRightsLength = 100;

// A rights string with every position refused / granted.
QString noRights();
QString allRights();

// True when position `pos` (counted from 1) of `rights` is "1".
bool TraeTarvex(const QString& rights, int pos);

// The process-wide login state of the main program. One object, owned by the
// main window and handed to every window and logic class that needs it.
struct LoginState {
    QString sRutaPrograma;   // program folder with trailing separator
    QString sServer;
    QString sDataBase;
    int iPort = 0;
    QString sUserName;
    QString sPassword;
    QString sTarvexs;        // rights string, in clear
    QString sRFC;
    QString sRazonSocial;
    int iClaveDepartamentoUsuario = 0;
    int iClavePuestoUsuario = 0;
    int iClaveSucursalUsuario = 0;
    int iClaveCentroDeCostoUsuario = 0;
    int iBitacora = 0;       // company audit switch, 0 off

    bool TraeTarvex(int pos) const { return core::TraeTarvex(sTarvexs, pos); }
    // True when any of the four restriction keys is above 0.
    bool restringido() const;
    void clearRestrictions();
    // True for the administrator login, in any letter case.
    bool isSysdba() const;
};

} // namespace tarvex::core
