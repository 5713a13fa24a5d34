#pragma once
#include "core/logic/visibility.h"

#include <QString>
#include <functional>
#include <optional>

namespace tarvex {
class TextLog;
struct Secrets;
namespace ini {
class Configuracion;
}
namespace ui {
class AppExit;
class Clock;
class MessageBoxes;
} // namespace ui
} // namespace tarvex

namespace tarvex::core {

class AuditTrail;
class SharedConnection;

// The four boxes of the login window and its check box.
struct LoginFields {
    QString userName = QStringLiteral("sysdba");
    QString password;
    QString server = QStringLiteral("localhost");
    QString dataBase;
    bool guardarPassword = false;
};

enum class LoginOutcome {
    Refused,     // a blank box; nothing else happened
    Failed,      // the connection failed; the window stays open
    Ended,       // the program was ended (third failure, incompatible database)
    Connected    // logged in; the window closes
};

// Exit code of a program ended by the login.
inline constexpr int kExitLogin = 1;

// What the login window does, without widgets. The window shows the fields,
// calls aceptar() on "Aceptar" and cerrar() when it closes.
class LoginFlow {
public:
    struct Hooks {
        // Status bar panel `panel` := text.
        std::function<void(int panel, const QString& text)> status;
        // The command area follows the rights and restrictions (InitTarvexs
        // and the "Marca" rule of the terminal tab).
        std::function<void(const RibbonVisibility&)> aplicaVisibilidad;
    };

    LoginFlow(SharedConnection& connection, AuditTrail& audit, const ini::Configuracion& config,
              const Secrets& secrets, const ui::Clock& clock, ui::MessageBoxes& boxes, ui::AppExit& exit,
              Hooks hooks);

    // The initial fields (window creation): reads section "Firebird" of
    // Tarvex.ini into the login state and the boxes.
    LoginFields inicial();

    LoginOutcome aceptar(const LoginFields& f);
    // "Probar conexión": connects with the typed values; no login.
    bool probarConexion(const LoginFields& f);
    // The window closes: without a valid connection the program ends.
    void cerrar();

    int intentos() const { return m_intentos; }
    bool conexionValida() const { return m_conexionValida; }

private:
    // The boxes into the login state (user name trimmed).
    void copiaCampos(const LoginFields& f);

    SharedConnection& m_conn;
    AuditTrail& m_audit;
    const ini::Configuracion& m_config;
    const Secrets& m_secrets;
    const ui::Clock& m_clock;
    ui::MessageBoxes& m_boxes;
    ui::AppExit& m_exit;
    Hooks m_hooks;
    int m_intentos = 0;
    bool m_conexionValida = false;
    bool m_ended = false;
};

} // namespace tarvex::core
