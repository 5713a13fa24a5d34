#pragma once
// The text of a box about a failed connection or database creation: what
// failed and its likely cause in Spanish first, then the engine's own
// (English) message for the administrator.
#include <QString>

namespace tarvex::db {

enum class DbAction {
    Connect,   // "Error al conectarse a la DB"
    Create,    // "Error al crear la DB"
};

// The Spanish sentence for the cause the engine's message shows (a file
// opened by another program, a missing file, a refused login, ...), or the
// plain "no se pudo ..." of the action when the message shows none.
QString failureCause(DbAction action, const QString& engineText);

// "Error al conectarse a la DB: " + cause + "." and, after an empty line,
// "Mensaje de Firebird: " + the engine's message (left out when empty).
QString failureText(DbAction action, const QString& engineText);

} // namespace tarvex::db
