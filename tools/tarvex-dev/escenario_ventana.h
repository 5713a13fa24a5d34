#pragma once
// What a scenario item that drives a window's logic is given for one line:
// the login of the scenario's database (with the restriction keys of the
// last "login" item, none before one), the scenario's
// "now" as the clock, a text log whose lines go where the engine's go, and
// the audit trail on the scenario's database.
#include "attendance/engine/scenario.h"
#include "core/logic/audit.h"
#include "core/logic/login_state.h"
#include "shared/db/session.h"
#include "shared/textlog.h"

#include <array>

namespace tarvex::dev {

// The restriction keys of the scenario's last "login" item (department,
// position, branch, cost centre; none before one) on a login.
inline void ponRestriccion(core::LoginState& login, const std::array<int, 4>& restriccion)
{
    login.iClaveDepartamentoUsuario = restriccion[0];
    login.iClavePuestoUsuario = restriccion[1];
    login.iClaveSucursalUsuario = restriccion[2];
    login.iClaveCentroDeCostoUsuario = restriccion[3];
}

class RelojEscenario final : public ui::Clock {
public:
    explicit RelojEscenario(QDateTime t) : m_t(std::move(t)) {}
    QDateTime now() const override { return m_t; }

private:
    QDateTime m_t;
};

// Text-log lines go where the engine's go.
class BitacoraEscenario final : public TextLog {
public:
    BitacoraEscenario(const engine::CalculaAsistencia::Bitacora& bitacora, const QDateTime& ahora)
        : TextLog(QString(), [ahora] { return ahora; }), m_bitacora(bitacora)
    {
    }
    void RegistraBitacoraArchivo(const QString& line) const override
    {
        if (m_bitacora)
            m_bitacora(line);
    }

private:
    const engine::CalculaAsistencia::Bitacora& m_bitacora;
};

struct VentanaEscenario {
    explicit VentanaEscenario(engine::ContextoEscenario& c)
        : ctx(c), reloj(c.ahora), log(c.bitacora, c.ahora), audit(c.session, login, reloj, log)
    {
        login.sUserName = c.session.settings().user;
        ponRestriccion(login, c.restriccion);
    }

    engine::ContextoEscenario& ctx;
    core::LoginState login;
    RelojEscenario reloj;
    BitacoraEscenario log;
    core::AuditTrail audit;
};

} // namespace tarvex::dev
