// The device-server stand-in as the demo starts it (./scripts/terminales.sh,
// which runs `tarvex-dev dispositivos` in its place) ends on Ctrl+C (SIGINT
// to the terminal's process group) and on SIGTERM, with a normal exit, while
// it works through a queue of orders: every order is either still waiting or
// closed with all its records, none left half done, and the database opens
// and reads afterwards.
#include "tests/terminals/procesos_dev.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <csignal>
#include <ostream>
#include <sys/types.h>
#include <unistd.h>

namespace {

using namespace tarvex::test;

// The punches of "hoy" the demo's terminal holds (scripts/demo_terminales.txt).
constexpr int kMarcasDemo = 5;
constexpr int kOrdenes = 40;

struct Caso {
    const char* nombre;
    int senal;
    bool alGrupo;   // to the whole process group, as Ctrl+C in a terminal
};

void PrintTo(const Caso& c, std::ostream* os) { *os << c.nombre; }

class DetenerDispositivos : public ::testing::TestWithParam<Caso> {};

TEST_P(DetenerDispositivos, EndsInOrderWithTheQueueConsistent)
{
    const Caso c = GetParam();
    QTemporaryDir dir;
    const QString prog = dir.path();
    ASSERT_TRUE(QDir(prog).mkpath(QStringLiteral("DB")));
    const QString base = prog + QStringLiteral("/DB/TarvexDB.fdb");
    const QProcessEnvironment env = entornoCompartido(prog);
    ASSERT_TRUE(env.contains(QStringLiteral("FIREBIRD")));
    ASSERT_EQ(corre({QStringLiteral("mkdb"), QStringLiteral("--path"), base}, env).code, 0);
    // The demo's terminal and a queue of reading orders for it, so the
    // signal finds the stand-in at work.
    QByteArray ordenes = "terminal 1 192.168.1.201 37777 7J04E1BPAZ4A1B2\n";
    for (int i = 0; i < kOrdenes; ++i)
        ordenes += "encola 2 1\n";
    escribe(dir.filePath(QStringLiteral("ordenes.txt")), ordenes.constData());
    const Salida encola = corre({QStringLiteral("scenario"), dir.filePath(QStringLiteral("ordenes.txt")), QStringLiteral("--base"), base}, env);
    ASSERT_EQ(encola.code, 0) << encola.out.toStdString();

    QProcess servidor;
    QProcessEnvironment entorno = env;
    entorno.insert(QStringLiteral("TARVEX_PROGRAM_DIR"), prog);
    servidor.setProcessEnvironment(entorno);
    // A process group of its own, as a terminal gives the command it runs.
    servidor.setChildProcessModifier([] { ::setpgid(0, 0); });
    servidor.start(QStringLiteral("bash"), {qEnvironmentVariable("TARVEX_SOURCE_DIR") + QStringLiteral("/scripts/terminales.sh")});
    ASSERT_TRUE(servidor.waitForStarted());
    QString salida;
    QDeadlineTimer plazo(120000);
    while (!salida.contains(QStringLiteral("en espera de tareas")) && !plazo.hasExpired()
           && servidor.state() == QProcess::Running) {
        servidor.waitForReadyRead(200);
        salida += QString::fromUtf8(servidor.readAllStandardOutput());
    }
    ASSERT_TRUE(salida.contains(QStringLiteral("en espera de tareas"))) << salida.toStdString()
                                                                       << servidor.readAllStandardError().toStdString();

    // The signal comes while the stand-in works through the queue: after the
    // line of its first order.
    while (!salida.contains(QStringLiteral("tarea 1 tipo 2")) && !plazo.hasExpired() && servidor.state() == QProcess::Running) {
        servidor.waitForReadyRead(200);
        salida += QString::fromUtf8(servidor.readAllStandardOutput());
    }
    ASSERT_TRUE(salida.contains(QStringLiteral("tarea 1 tipo 2"))) << salida.toStdString();

    const pid_t pid = pid_t(servidor.processId());
    ASSERT_EQ(::kill(c.alGrupo ? -pid : pid, c.senal), 0);
    QElapsedTimer reloj;
    reloj.start();
    // Generous for a loaded machine: before, it never ended at all.
    const bool termino = servidor.waitForFinished(30000);
    if (!termino) {
        ::kill(-pid, SIGKILL);
        servidor.waitForFinished();
    }
    salida += QString::fromUtf8(servidor.readAllStandardOutput());
    ASSERT_TRUE(termino) << c.nombre << ": sigue en marcha\n" << salida.toStdString();
    EXPECT_EQ(servidor.exitStatus(), QProcess::NormalExit) << c.nombre;
    EXPECT_EQ(servidor.exitCode(), 0) << c.nombre << servidor.readAllStandardError().toStdString();
    EXPECT_TRUE(salida.endsWith(QStringLiteral("Servidor de dispositivos detenido\n"))) << salida.toStdString();
    RecordProperty("milisegundos", int(reloj.elapsed()));

    // Each order waits (Status 0) or is closed (Status 2) with its records.
    escribe(dir.filePath(QStringLiteral("vacio.txt")), "\n");
    const Salida despues = corre({QStringLiteral("scenario"), dir.filePath(QStringLiteral("vacio.txt")), QStringLiteral("--base"), base}, env);
    ASSERT_EQ(despues.code, 0) << despues.out.toStdString();
    const QStringList tareas = despues.out.section(QStringLiteral("# Tareas\n"), 1).section(QStringLiteral("\n#"), 0, 0)
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                   .mid(1);   // the heading
    ASSERT_EQ(tareas.size(), kOrdenes) << despues.out.toStdString();
    int cerradas = 0;
    for (const QString& t : tareas) {
        const QStringList f = t.split(QLatin1Char('\t'));
        ASSERT_GE(f.size(), 7) << t.toStdString();
        const QString status = f[5];
        EXPECT_TRUE(status == QLatin1String("0") || status == QLatin1String("2")) << t.toStdString();
        if (status == QLatin1String("2")) {
            EXPECT_EQ(f[6], QStringLiteral("1")) << t.toStdString();
            ++cerradas;
        }
    }
    RecordProperty("cerradas", cerradas);
    EXPECT_GE(cerradas, 1);
    const int registros = despues.out.section(QStringLiteral("# Registros\n"), 1).count(QStringLiteral("7J04E1BPAZ4A1B2"));
    EXPECT_EQ(registros, cerradas * kMarcasDemo) << despues.out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Senales, DetenerDispositivos,
                         ::testing::Values(Caso{"Ctrl+C", SIGINT, true}, Caso{"SIGINT", SIGINT, false},
                                           Caso{"SIGTERM", SIGTERM, false}),
                         [](const ::testing::TestParamInfo<Caso>& i) {
                             return std::string(i.param.nombre) == "Ctrl+C" ? std::string("CtrlC")
                                                                            : std::string(i.param.nombre);
                         });

} // namespace
