#pragma once
#include <QString>

namespace tarvex {
class TextLog;
namespace db {
class Session;
}
namespace ui {
class Clock;
}
} // namespace tarvex

namespace tarvex::core {

struct LoginState;

// Concepts the core records itself.
inline constexpr int kConceptoIngreso = 100;   // "Ingresó al Sistema"
inline constexpr int kConceptoSalida = 101;    // "Salió del Sistema"

// The audit trail: one Bitacora row per event, only while the company's
// audit switch (iBitacora) is on. Each row is committed on its own; a failure
// is only written to the text log, with its reason, and never reaches the
// caller.
class AuditTrail {
public:
    AuditTrail(db::Session& session, const LoginState& state, const ui::Clock& clock, const TextLog& log);
    virtual ~AuditTrail() = default;

    virtual void RegBitacora(int claveConcepto, const QString& referencia);

private:
    db::Session& m_session;
    const LoginState& m_state;
    const ui::Clock& m_clock;
    const TextLog& m_log;
};

} // namespace tarvex::core
