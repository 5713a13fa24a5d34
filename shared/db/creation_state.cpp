/*
 * Reads the creation mark and turns it into a decision for the user. creationState looks for the
 * table first and for its finished row second; creationRefusal maps the result to an empty text,
 * which lets the database be used, or to the text of a refusal.
 */
#include "shared/db/creation_state.h"

#include "shared/db/accounts.h"

namespace tarvex::db {

CreationState creationState(Session& session, QString* error)
{
    QString e;
    const std::optional<bool> table = hasRelation(session, kTablaEstadoCreacion, &e);
    if (!table) {
        if (error)
            *error = e;
        return CreationState::Unreadable;
    }
    // Must come before the next query, which would fail on a missing table and report Unreadable
    // instead of Unmarked.
    if (!*table)
        return CreationState::Unmarked;
    // A table without its row is a creation stopped between its first two
    // statements: incomplete as well.
    const QVariant complete = session.scalar(
        QStringLiteral("SELECT COUNT(*) FROM EstadoCreacion WHERE Estado = ?"), {kCreacionCompleta}, &e);
    if (!e.isEmpty() || !complete.isValid()) {
        if (error)
            *error = e;
        return CreationState::Unreadable;
    }
    // Only a row with the finished value counts; no row and any other value both give Incomplete.
    return complete.toInt() > 0 ? CreationState::Complete : CreationState::Incomplete;
}

QString creationRefusal(Session& session, QString* error)
{
    QString e;
    switch (creationState(session, &e)) {
    case CreationState::Complete:
    case CreationState::Unmarked:
        return {};
    case CreationState::Incomplete:
        return incompleteDatabaseText();
    case CreationState::Unreadable:
        break;
    }
    // The raw message goes to *error, while the returned text refuses the database even if the
    // caller passed no pointer.
    if (error)
        *error = e;
    return unreadableCreationText(e);
}

QString incompleteDatabaseText()
{
    return QStringLiteral("La creación de esta base de datos no terminó y no se puede usar.\n"
                          "Créela de nuevo con el programa TarvexDBFB.");
}

QString unreadableCreationText(const QString& engineText)
{
    QString text = QStringLiteral("No se pudo comprobar que la creación de la base de datos haya terminado.");
    if (!engineText.trimmed().isEmpty())
        text += QStringLiteral("\n\nMensaje de Firebird: ") + engineText.trimmed();
    return text;
}

} // namespace tarvex::db
