/*
 * Runs the tarvex-dev binary under TARVEX_BUILD_DIR and collects its exit code and both output
 * streams. escenarioDev puts the scenario in a file and hands over to tarvexDev, which blocks
 * until the process ends or the wait runs out.
 */
#include "tests/support/tarvex_dev.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QFile>

namespace tarvex::test {

SalidaDev tarvexDev(const QStringList& args, int esperaMs)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
    env.insert(QStringLiteral("ISC_PASSWORD"), QStringLiteral("masterkey"));
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("TARVEX_BUILD_DIR") + QStringLiteral("/tools/tarvex-dev/tarvex-dev"), args);
    const bool fin = p.waitForFinished(esperaMs);
    SalidaDev s;
    // A crash, a failed start and a timeout all give -1.
    s.code = fin && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    s.out = QString::fromUtf8(p.readAllStandardOutput());
    // A process that never started writes nothing to stderr, so Qt's own error text is added.
    s.err = QString::fromUtf8(p.readAllStandardError()) + (fin ? QString() : p.errorString());
    return s;
}

SalidaDev escenarioDev(const QByteArray& escenario, const QStringList& extra)
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("escenario.txt")));
    if (!f.open(QIODevice::WriteOnly) || f.write(escenario) != escenario.size()) {
        SalidaDev s;
        s.err = QStringLiteral("no se pudo escribir el escenario: ") + f.errorString();
        return s;
    }
    // Closing flushes the text to disk before the child process reads it.
    f.close();
    return tarvexDev(QStringList{QStringLiteral("scenario"), f.fileName()} + extra);
}

} // namespace tarvex::test
