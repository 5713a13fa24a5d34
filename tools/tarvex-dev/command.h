#pragma once
#include <QStringList>
#include <functional>

namespace tarvex::dev {

// One subcommand of tarvex-dev. `run` gets the arguments after the
// subcommand's name and answers the exit code.
struct Command {
    QString name;
    QString usage;   // one line: arguments, shown by "tarvex-dev help"
    std::function<int(const QStringList& args)> run;
    // Paints text (fonts need a QGuiApplication; it runs offscreen unless
    // QT_QPA_PLATFORM says otherwise).
    bool needsGui = false;
};

// Registers a subcommand; used through TARVEX_DEV_COMMAND.
bool registerCommand(Command c);
// True when `name` is a subcommand that needs a QGuiApplication.
bool commandNeedsGui(const QString& name);

} // namespace tarvex::dev

#define TARVEX_DEV_CONCAT2(a, b) a##b
#define TARVEX_DEV_CONCAT(a, b) TARVEX_DEV_CONCAT2(a, b)
// TARVEX_DEV_COMMAND("name", "usage", [](const QStringList& args) { ... return 0; });
#define TARVEX_DEV_COMMAND(name, usage, fn) \
    static const bool TARVEX_DEV_CONCAT(tarvexDevCommand_, __LINE__) = ::tarvex::dev::registerCommand({name, usage, fn})
// The same for a subcommand that paints (see Command::needsGui).
#define TARVEX_DEV_GUI_COMMAND(name, usage, fn) \
    static const bool TARVEX_DEV_CONCAT(tarvexDevCommand_, __LINE__) = \
        ::tarvex::dev::registerCommand({name, usage, fn, true})
