#pragma once
// What an ordinary account may see of the system users. The table
// UsuariosSistema holds every user's enciphered password and is read by its
// owner (the administrator) only; an account reads its own row, without the
// password, through the view UsuarioSistemaActual, which keeps the row whose
// login is the connection's own account (CURRENT_USER). Databases made
// before the view existed keep the table readable by every account, as
// before.
#include <QString>
#include <optional>

namespace tarvex::db {

class Session;

inline const QString kVistaUsuarioActual = QStringLiteral("UsuarioSistemaActual");

// The CREATE VIEW text of kVistaUsuarioActual.
QString vistaUsuarioActualSql();

// Every system user's login and name, nothing else: what the audit trail's
// listing shows beside each event, readable by every account.
inline const QString kVistaNombresUsuarios = QStringLiteral("NombresUsuariosSistema");

// The CREATE VIEW text of kVistaNombresUsuarios.
QString vistaNombresUsuariosSql();

// Whether the open database has a table or view of this name (compared in
// capitals, as unquoted names are stored). nullopt (and *error) when the
// catalogue cannot be read.
std::optional<bool> hasRelation(Session& session, const QString& name, QString* error = nullptr);

} // namespace tarvex::db
