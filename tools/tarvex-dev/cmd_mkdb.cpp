// tarvex-dev mkdb: creates a company database headless through the same
// creation runner as the setup tool's window.
#include "command.h"
#include "fresh_db.h"

#include "dbtool/creation/runner.h"

#include <QTextStream>

namespace {

using namespace tarvex;

// Turns name and value pairs from the command line into creation options, hands them to
// CreationRunner and prints what the runner reports. PrintingObserver takes the place of the
// window: status texts and information boxes go to stdout, error boxes to stderr, each flushed at
// once so that progress shows while the run goes on. The runner starts only after every option has
// been accepted and a database path is set. The exit code is 2 for a bad command line, 1 for a
// failed creation and 0 for success.
class PrintingObserver final : public dbtool::CreationObserver {
public:
    void status(const QString& text) override
    {
        if (!text.isEmpty())
            out << text << '\n' << Qt::flush;
    }
    void errorBox(const QString& caption, const QString& text) override
    {
        // A box text may span several lines; joining them keeps one message per output line.
        // replace changes its string in place, hence the copy of the const text.
        err << "[" << caption << "] ERROR: " << QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')) << '\n'
            << Qt::flush;
    }
    void informationBox(const QString& caption, const QString& text) override
    {
        out << "[" << caption << "] " << QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')) << '\n' << Qt::flush;
    }

private:
    QTextStream out{stdout};
    QTextStream err{stderr};
};

int usageError(const QString& message)
{
    QTextStream(stderr) << "mkdb: " << message << '\n';
    return 2;
}

int runMkdb(const QStringList& args)
{
    dbtool::CreationOptions o;
    o.settings = dev::conexionDe(QString());
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Each option takes a value, so a last word on its own is refused here, before its name is
        // looked at. The test also keeps the ++i below inside the list.
        if (i + 1 >= args.size())
            return usageError(QStringLiteral("falta el valor de ") + a);
        const QString v = args[++i];
        if (a == QLatin1String("--path")) {
            o.settings.database = v;
        } else if (a == QLatin1String("--server")) {
            o.settings.server = v;
        } else if (a == QLatin1String("--port")) {
            bool ok = false;
            o.settings.port = v.toInt(&ok);
            // Ports 1 to 65535 pass; 0, 65536 and text such as 30x, for which ok is false, are
            // refused.
            if (!ok || o.settings.port <= 0 || o.settings.port > 65535)
                return usageError(QStringLiteral("puerto no válido: ") + v);
        } else if (a == QLatin1String("--user")) {
            o.settings.user = v;
        } else if (a == QLatin1String("--password")) {
            o.settings.password = v;
        } else if (a == QLatin1String("--flavour")) {
            if (v == QLatin1String("tarvex"))
                o.flavour = dbtool::Flavour::Tarvex;
            else if (v == QLatin1String("noi"))
                o.flavour = dbtool::Flavour::Noi;
            else if (v == QLatin1String("contpaqi"))
                o.flavour = dbtool::Flavour::Contpaqi;
            else
                return usageError(QStringLiteral("catálogo desconocido: ") + v);
        } else if (a == QLatin1String("--today")) {
            o.today = QDate::fromString(v, Qt::ISODate);
            if (!o.today.isValid())
                return usageError(QStringLiteral("fecha no válida (AAAA-MM-DD): ") + v);
        } else if (a == QLatin1String("--fail")) {
            o.failLabel = v;
        } else {
            return usageError(QStringLiteral("opción desconocida: ") + a);
        }
    }
    if (o.settings.database.isEmpty())
        return usageError(QStringLiteral("falta --path"));

    o.textLog = [](const QString& line) { QTextStream(stderr) << "bitacora: " << line << '\n'; };
    // The runner works through this observer, so the observer is declared first and outlives it.
    PrintingObserver observer;
    dbtool::CreationRunner runner(observer);
    const dbtool::CreationResult r = runner.run(o);
    if (r.success())
        return 0;
    QTextStream err(stderr);
    // The step list may be empty on a failed run; the exit code is 1 either way.
    if (!r.failedSteps.isEmpty())
        err << "mkdb: pasos con error: " << r.failedSteps.join(QStringLiteral(", ")) << '\n';
    return 1;
}

} // namespace

TARVEX_DEV_COMMAND(QStringLiteral("mkdb"),
                   QStringLiteral("--path FILE [--server HOST] [--port N] [--user U] [--password P] "
                                  "[--flavour tarvex|noi|contpaqi] [--today YYYY-MM-DD] [--fail LABEL]"),
                   runMkdb);
