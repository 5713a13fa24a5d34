#include "core/logic/audit.h"

#include "core/logic/login_state.h"
#include "platform/ui/seams.h"
#include "shared/db/session.h"
#include "shared/textlog.h"

namespace tarvex::core {

AuditTrail::AuditTrail(db::Session& session, const LoginState& state, const ui::Clock& clock, const TextLog& log)
    : m_session(session), m_state(state), m_clock(clock), m_log(log)
{
}

void AuditTrail::RegBitacora(int claveConcepto, const QString& referencia)
{
    if (m_state.iBitacora == 0)
        return;
    QString error;
    if (!m_session.execInTransaction(
            QStringLiteral("INSERT INTO Bitacora (NumEvento, Login, ClaveConcepto, Referencia, FechaEvento) "
                           "VALUES (GEN_ID(NumEvento, 1), ?, ?, ?, ?)"),
            {m_state.sUserName, claveConcepto, referencia, db::timestampValue(m_clock.now())}, &error))
        m_log.RegistraBitacoraArchivo(m_log.sello() + QStringLiteral("|Registrar Bitacora|Error: |") + error);
}

} // namespace tarvex::core
