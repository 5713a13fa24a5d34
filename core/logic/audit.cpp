/*
 * Inserts an audit event in a transaction of its own, with the statement that suits how the
 * database numbers the table, and turns a failure into a line of the text log.
 */
#include "core/logic/audit.h"

#include "core/logic/login_state.h"
#include "platform/ui/seams.h"
#include "shared/db/numbering.h"
#include "shared/db/session.h"
#include "shared/textlog.h"

namespace tarvex::core {

// Only references are kept, so all four objects must outlive this one; the login state is read
// anew at each event.
AuditTrail::AuditTrail(db::Session& session, const LoginState& state, const ui::Clock& clock, const TextLog& log)
    : m_session(session), m_state(state), m_clock(clock), m_log(log)
{
}

void AuditTrail::RegBitacora(int claveConcepto, const QString& referencia)
{
    if (m_state.iBitacora == 0)
        return;
    // The order is that of the placeholders in both statements; GEN_ID takes none, so one list
    // serves either.
    const QVariantList values = {m_state.sUserName, claveConcepto, referencia, db::timestampValue(m_clock.now())};
    QString error;
    const bool ok = m_session.inTransaction(
        [&](QString* e) {
            // Our databases number the row in Bitacora's own trigger, and the
            // accounts hold no right on the generator; databases made before
            // that take the number in the statement.
            const std::optional<bool> porTrigger = db::numbersByTrigger(m_session, db::kNumeracionBitacora, e);
            // Empty is not false: false selects the GEN_ID statement, while empty gives up before
            // any insert.
            if (!porTrigger)
                return false;
            return m_session.exec(*porTrigger
                                      ? QStringLiteral("INSERT INTO Bitacora (Login, ClaveConcepto, Referencia, FechaEvento) "
                                                       "VALUES (?, ?, ?, ?)")
                                      : QStringLiteral("INSERT INTO Bitacora (NumEvento, Login, ClaveConcepto, Referencia, "
                                                       "FechaEvento) VALUES (GEN_ID(NumEvento, 1), ?, ?, ?, ?)"),
                                  values, e);
        },
        &error);
    if (!ok)
        m_log.RegistraBitacoraArchivo(m_log.sello() + QStringLiteral("|Registrar Bitacora|Error: |") + error);
}

} // namespace tarvex::core
