#pragma once
// The connection boxes of the windows that open another Firebird database
// of their own (the NOI link, the importer of version 2.5): their texts,
// designed defaults and the settings they give.
#include "shared/db/session.h"
#include "shared/secrets.h"

#include <QString>

namespace tarvex::payroll {

// The texts of "Servidor:", "Usuario:", "Password:", "Port:" and "Base de Datos:".
struct ConexionFirebird {
    QString server = QStringLiteral("localhost");
    QString userName = QStringLiteral("sysdba");
    QString password;
    QString port = QStringLiteral("3050");
    QString dataBase;
};

// The designed defaults: the password is the administrator's default of
// the installation's secrets.
inline ConexionFirebird conexionPorOmision(const Secrets& secrets)
{
    ConexionFirebird c;
    c.password = secrets.passwordAdministrador;
    return c;
}

// The whole-number part of an edit's text (0 when it holds no number).
int parteEntera(const QString& texto);

// The settings of the boxes: server, user and password as typed, the port's
// whole-number part, the database path.
db::ConnectionSettings ajustesConexion(const ConexionFirebird& c);

} // namespace tarvex::payroll
