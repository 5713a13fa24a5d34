/*
 * Dispatches the first command-line word to a subcommand held in one shared map. Commands enter
 * through registerCommand. Then main looks the word up twice: before Qt starts, to choose the
 * application class, and afterwards to run the match.
 */
#include "command.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>
#include <map>
#include <memory>

namespace tarvex::dev {

static std::map<QString, Command>& registry()
{
    // Built on first call, so registration from another file's static initializer finds a live
    // map.
    static std::map<QString, Command> commands;
    return commands;
}

bool registerCommand(Command c)
{
    const QString name = c.name;
    // A repeated name replaces the earlier command.
    registry()[name] = std::move(c);
    return true;
}

bool commandNeedsGui(const QString& name)
{
    const auto it = registry().find(name);
    return it != registry().end() && it->second.needsGui;
}

} // namespace tarvex::dev

int main(int argc, char** argv)
{
    std::unique_ptr<QCoreApplication> app;
    if (argc > 1 && tarvex::dev::commandNeedsGui(QString::fromLocal8Bit(argv[1]))) {
        // QGuiApplication reads this while constructing, so it is set first; a caller's own value
        // wins.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QStringList args = app->arguments().mid(1);
    QTextStream err(stderr);
    auto& commands = tarvex::dev::registry();
    if (args.isEmpty() || args.first() == QLatin1String("help") || args.first() == QLatin1String("--help")) {
        QTextStream out(stdout);
        out << "tarvex-dev: herramientas de desarrollo de Tarvex\n\n";
        for (const auto& [name, c] : commands)
            out << "  tarvex-dev " << name << ' ' << c.usage << '\n';
        // No words exits 2, explicit help 0.
        return args.isEmpty() ? 2 : 0;
    }
    // Removes the name: "x a b" runs x with {a, b}.
    const QString name = args.takeFirst();
    auto it = commands.find(name);
    if (it == commands.end()) {
        err << "tarvex-dev: subcomando desconocido: " << name << '\n';
        return 2;
    }
    return it->second.run(args);
}
