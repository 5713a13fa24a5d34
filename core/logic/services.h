#pragma once
// What every window of the main program receives from the main window: the
// login state, the shared connection, the audit trail, the text log, the
// settings and the seams of the outside world.
#include <QString>
#include <functional>

class QObject;

namespace tarvex {
class TextLog;
struct Secrets;
namespace ini {
class Configuracion;
}
namespace ui {
class AppExit;
class Clock;
class FileDialogs;
class MessageBoxes;
class ShellOpener;
} // namespace ui
} // namespace tarvex

namespace tarvex::core {

struct LoginState;
class AuditTrail;
class SharedConnection;

struct CoreServices {
    LoginState& state;
    SharedConnection& connection;   // ConnectDB(), session()
    AuditTrail& audit;              // RegBitacora()
    const TextLog& log;
    const Secrets& secrets;
    const ini::Configuracion& config;   // Tarvex.ini of the program folder
    ui::MessageBoxes& boxes;
    ui::FileDialogs& dialogs;
    ui::ShellOpener& shell;
    const ui::Clock& clock;
    ui::AppExit& exit;
    // Text of a status bar panel (0: status texts of the windows).
    std::function<void(int panel, const QString& text)> status;
    // The open window of a class (nullptr when none): the one instance the
    // main window keeps per class, for dialogs that call back their opener.
    std::function<QObject*(const QString& windowClass)> ventana;
    // Creates the manual-backup window when it does not exist and shows it
    // modally (the bulk employee tools open it without a right check).
    std::function<void()> respaldoManual;
};

} // namespace tarvex::core
