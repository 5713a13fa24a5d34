/*
 * Builds the SQL of two views over UsuariosSistema and looks up a relation in Firebird's
 * catalogue. The two builders only return text, which the caller must run; hasRelation queries
 * through the session it is given.
 */
#include "shared/db/accounts.h"

#include "shared/db/session.h"

namespace tarvex::db {

QString vistaUsuarioActualSql()
{
    // Logins are kept in the letter case they were typed in; the server knows
    // each one in capitals.
    return QStringLiteral("CREATE VIEW %1 (Login, Nombre, ApellidoPaterno, ApellidoMaterno, Nivel, Tarvexs, "
                          "ClaveDepartamento, ClavePuesto, ClaveSucursal, ClaveCentroDeCosto) AS "
                          "SELECT Login, Nombre, ApellidoPaterno, ApellidoMaterno, Nivel, Tarvexs, ClaveDepartamento, "
                          "ClavePuesto, ClaveSucursal, ClaveCentroDeCosto FROM UsuariosSistema "
                          "WHERE UPPER(TRIM(Login)) = CURRENT_USER")
        .arg(kVistaUsuarioActual);
}

QString vistaNombresUsuariosSql()
{
    // Without a WHERE it lists every user, so the column list is what limits the view: adding a
    // column here shows it for all of them.
    return QStringLiteral("CREATE VIEW %1 (Login, Nombre, ApellidoPaterno, ApellidoMaterno) AS "
                          "SELECT Login, Nombre, ApellidoPaterno, ApellidoMaterno FROM UsuariosSistema")
        .arg(kVistaNombresUsuarios);
}

std::optional<bool> hasRelation(Session& session, const QString& name, QString* error)
{
    QString e;
    const QVariant n = session.scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?"),
                                      {name.toUpper()}, &e);
    // An invalid value counts as a failure even without a message, so *error may be empty when
    // nullopt is returned. Callers must test the optional itself before its value.
    if (!e.isEmpty() || !n.isValid()) {
        if (error)
            *error = e;
        return std::nullopt;
    }
    return n.toInt() > 0;
}

} // namespace tarvex::db
