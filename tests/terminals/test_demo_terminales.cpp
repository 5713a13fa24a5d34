// The demo's terminal round across processes on one embedded database file:
// the device-server stand-in (tarvex-dev dispositivos) keeps the file open
// while another process queues a reading order, and answers it. It works
// under the shared engine root of scripts/firebird_compartido.sh, which
// run.sh and terminales.sh use; without it the second process cannot open
// the file.
#include "tests/terminals/procesos_dev.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QTemporaryDir>

namespace {

using namespace tarvex::test;

TEST(DemoTerminales, TheStandInAnswersBesideAnotherProcessOnTheSameFile)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("b.fdb"));
    const QProcessEnvironment env = entornoCompartido(dir.path());
    ASSERT_TRUE(env.contains(QStringLiteral("FIREBIRD")));
    ASSERT_EQ(corre({QStringLiteral("mkdb"), QStringLiteral("--path"), base}, env).code, 0);
    escribe(dir.filePath(QStringLiteral("terminal.txt")), "terminal 1 10.0.0.5 37777 SER1\n");
    ASSERT_EQ(corre({QStringLiteral("scenario"), dir.filePath(QStringLiteral("terminal.txt")), QStringLiteral("--base"), base}, env).code, 0);
    // The stand-in's file as the demo's: the lines of other kinds are left alone.
    escribe(dir.filePath(QStringLiteral("dispositivos.txt")),
            "empleado 31 plan=0\n"
            "dispositivo 10.0.0.5 37777 SER1 ASI7213X\n"
            "marca SER1 1 hoy 07:55\n"
            "marca SER1 2 hoy 08:02\n");
    escribe(dir.filePath(QStringLiteral("orden.txt")), "encola 2 1 desde=hoy\n");
    escribe(dir.filePath(QStringLiteral("vacio.txt")), "\n");

    QProcess servidor;
    servidor.setProcessEnvironment(env);
    servidor.start(devtool(), {QStringLiteral("dispositivos"), QStringLiteral("--base"), base, QStringLiteral("--intervalo"),
                               QStringLiteral("100"), QStringLiteral("--veces"), QStringLiteral("600"),
                               dir.filePath(QStringLiteral("dispositivos.txt"))});
    ASSERT_TRUE(servidor.waitForStarted());
    QString salida;
    QDeadlineTimer plazo(60000);
    while (!salida.contains(QStringLiteral("en espera de tareas")) && !plazo.hasExpired()
           && servidor.state() == QProcess::Running) {
        servidor.waitForReadyRead(500);
        salida += QString::fromUtf8(servidor.readAllStandardOutput());
    }
    ASSERT_TRUE(salida.contains(QStringLiteral("Servidor de dispositivos en espera de tareas (1 terminales)")))
        << salida.toStdString() << servidor.readAllStandardError().toStdString();

    // Without the shared root a second process cannot open the file the
    // stand-in holds; with it, it queues the order.
    const Salida aislado = corre({QStringLiteral("scenario"), dir.filePath(QStringLiteral("orden.txt")), QStringLiteral("--base"), base},
                                 QProcessEnvironment::systemEnvironment());
    EXPECT_NE(aislado.code, 0) << aislado.out.toStdString();
    const Salida orden = corre({QStringLiteral("scenario"), dir.filePath(QStringLiteral("orden.txt")), QStringLiteral("--base"), base}, env);
    ASSERT_EQ(orden.code, 0) << orden.out.toStdString();

    while (!salida.contains(QStringLiteral("tipo 2:")) && !plazo.hasExpired() && servidor.state() == QProcess::Running) {
        servidor.waitForReadyRead(500);
        salida += QString::fromUtf8(servidor.readAllStandardOutput());
    }
    servidor.kill();
    servidor.waitForFinished();
    EXPECT_TRUE(salida.contains(QStringLiteral("tarea 1 tipo 2: "))) << salida.toStdString();

    // The order is closed and its punches wait in Records for "Lectura de Registros".
    const Salida despues = corre({QStringLiteral("scenario"), dir.filePath(QStringLiteral("vacio.txt")), QStringLiteral("--base"), base}, env);
    ASSERT_EQ(despues.code, 0) << despues.out.toStdString();
    const QString tareas = despues.out.section(QStringLiteral("# Tareas\n"), 1).section(QStringLiteral("\n#"), 0, 0);
    EXPECT_TRUE(tareas.contains(QStringLiteral("1\t2\t1\t10.0.0.5\t0\t2\t1\t"))) << despues.out.toStdString();
    const QString registros = despues.out.section(QStringLiteral("# Registros\n"), 1);
    EXPECT_EQ(registros.count(QStringLiteral("SER1")), 2) << despues.out.toStdString();
}

} // namespace
