#pragma once
// What the terminal windows' controllers work with: the session (the shared
// connection's), the text log, the message boxes, the clock and the login
// (its restriction keys narrow every list of employees).
namespace tarvex {
class TextLog;
namespace db {
class Session;
}
namespace ui {
class Clock;
class MessageBoxes;
} // namespace ui
namespace core {
struct LoginState;
}
} // namespace tarvex

namespace tarvex::terminals {

struct Entorno {
    db::Session& session;
    const TextLog& log;
    ui::MessageBoxes& boxes;
    const ui::Clock& clock;
    const core::LoginState& login;
};

} // namespace tarvex::terminals
