#pragma once
// Whether a database made by our creation went through to its last step.
// The creation makes the table EstadoCreacion first, with one row
// 'incompleta', and sets that row to 'completa' as its very last step, so a
// file left by an interrupted creation is told apart from a finished one.
// Databases made by earlier installations have no such table and are taken
// as they are.
#include "shared/db/session.h"

#include <QString>

namespace tarvex::db {

inline const QString kTablaEstadoCreacion = QStringLiteral("EstadoCreacion");
inline const QString kCreacionIncompleta = QStringLiteral("incompleta");
inline const QString kCreacionCompleta = QStringLiteral("completa");

enum class CreationState {
    Complete,     // the creation reached its last step
    Incomplete,   // the creation did not finish: the file must not be used
    Unmarked,     // made before the mark existed (an earlier installation)
    Unreadable,   // the mark could not be read; *error says why
};

// Reads the mark of the open database.
CreationState creationState(Session& session, QString* error = nullptr);

// What both programs check after connecting: the text of the box that
// refuses the database, or an empty text when it may be used (complete, or
// made by an earlier installation). *error gets the engine's message when
// the mark could not be read (for the text log).
QString creationRefusal(Session& session, QString* error = nullptr);

// The box for a database whose creation did not finish.
QString incompleteDatabaseText();
// The box for a mark that could not be read: a Spanish sentence, then the
// engine's message.
QString unreadableCreationText(const QString& engineText);

} // namespace tarvex::db
