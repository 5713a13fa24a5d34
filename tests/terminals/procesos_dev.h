#pragma once
// Running the developer tool as a process of its own beside the test, with
// the environment the demo's scripts give their processes (the shared engine
// root of scripts/firebird_compartido.sh, so several processes open one
// database file at once).
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

namespace tarvex::test {

inline QString devtool() { return qEnvironmentVariable("TARVEX_BUILD_DIR") + QStringLiteral("/tools/tarvex-dev/tarvex-dev"); }

struct Salida {
    int code = -1;
    QString out;
};

inline Salida corre(const QStringList& args, const QProcessEnvironment& env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(devtool(), args);
    p.waitForFinished(180000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError())};
}

inline void escribe(const QString& ruta, const char* texto)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto);
}

// The environment the demo's scripts give their processes, for the program
// folder `carpeta`.
inline QProcessEnvironment entornoCompartido(const QString& carpeta)
{
    QProcess bash;
    bash.start(QStringLiteral("bash"),
               {QStringLiteral("-c"), QStringLiteral(". \"$1/scripts/firebird_compartido.sh\" && firebird_compartido \"$2\" "
                                                     "&& printf '%s\\n%s\\n' \"$FIREBIRD\" \"$FIREBIRD_LOCK\""),
                QStringLiteral("bash"), qEnvironmentVariable("TARVEX_SOURCE_DIR"), carpeta});
    bash.waitForFinished(60000);
    const QStringList lineas = QString::fromUtf8(bash.readAllStandardOutput()).split(QLatin1Char('\n'));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (bash.exitCode() == 0 && lineas.size() >= 2) {
        env.insert(QStringLiteral("FIREBIRD"), lineas[0]);
        env.insert(QStringLiteral("FIREBIRD_LOCK"), lineas[1]);
    }
    return env;
}

} // namespace tarvex::test
