/*
 * Fills a test database by running scenario files through tarvex-dev as a separate program.
 * cargaDemo closes the session, runs the demo scenario, then writes any extra lines to a temporary
 * file and runs that too, but only if the first run succeeded.
 */
#include "tests/support/demo.h"

#include "tests/support/tarvex_dev.h"

#include <QDir>
#include <QFile>

namespace tarvex::test {

namespace {

bool correEscenario(const QString& archivo, const QString& base, QString* error)
{
    const SalidaDev r = tarvexDev({QStringLiteral("scenario"), archivo, QStringLiteral("--base"), base}, 300000);
    if (r.code != 0 && error)
        *error = archivo + QStringLiteral(": ") + r.out + r.err;
    return r.code == 0;
}

} // namespace

bool cargaDemo(TestDatabase& t, const QString& extra, QString* error)
{
    QString e;
    t.session().close();
    bool ok = correEscenario(qEnvironmentVariable("TARVEX_SOURCE_DIR", QStringLiteral("."))
                                 + QStringLiteral("/scripts/demo_asistencia.txt"),
                             t.path(), &e);
    if (ok && !extra.isEmpty()) {
        const QString archivo = QDir(tempDir(QStringLiteral("demo-extra"))).filePath(QStringLiteral("extra.txt"));
        QFile f(archivo);
        ok = f.open(QIODevice::WriteOnly) && f.write(extra.toUtf8()) >= 0;
        f.close();
        ok = ok && correEscenario(archivo, t.path(), &e);
    }
    // The session is reopened even after a failed run, and a failure to reopen is added to the
    // earlier message instead of replacing it.
    QString abre;
    if (!t.session().open(t.settings(), &abre)) {
        ok = false;
        e += abre;
    }
    if (!ok && error)
        *error = e;
    return ok;
}

} // namespace tarvex::test
