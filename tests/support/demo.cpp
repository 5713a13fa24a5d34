#include "tests/support/demo.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

namespace tarvex::test {

namespace {

bool correEscenario(const QString& archivo, const QString& base, QString* error)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(qEnvironmentVariable("TARVEX_BUILD_DIR") + QStringLiteral("/tools/tarvex-dev/tarvex-dev"),
            {QStringLiteral("scenario"), archivo, QStringLiteral("--base"), base});
    const bool ok = p.waitForFinished(300000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok && error)
        *error = archivo + QStringLiteral(": ") + QString::fromUtf8(p.readAll()) + p.errorString();
    return ok;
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
