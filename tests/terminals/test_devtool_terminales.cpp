// tarvex-dev scenario with the terminal items and the device-server
// stand-in: a reading of punches and the processing walk, a propagation with
// a stale finished order in the table, each poll's outcome and tick, and
// the "# Tareas" and "# Registros" blocks (no password in them).
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

QString escenario(const QString& texto, int* code)
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("e.txt")));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto.toUtf8());
    f.close();
    QProcess p;
    p.start(qEnvironmentVariable("TARVEX_BUILD_DIR") + QStringLiteral("/tools/tarvex-dev/tarvex-dev"),
            {QStringLiteral("scenario"), f.fileName()});
    p.waitForFinished(180000);
    *code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
}

// The lines of one block, without its title.
QStringList bloque(const QString& out, const QString& titulo)
{
    const QStringList lineas = out.split(QLatin1Char('\n'));
    QStringList b;
    bool dentro = false;
    for (const QString& l : lineas) {
        if (l == titulo) {
            dentro = true;
            continue;
        }
        if (dentro && l.startsWith(QLatin1String("# ")))
            break;
        if (dentro && !l.isEmpty())
            b << l;
    }
    return b;
}

TEST(DevtoolTerminales, ReadingProcessingPropagationAndPolls)
{
    const char* texto =
        "hoy 2025-03-10\n"
        "horario 100 Entrada=08:00 Salida=17:00 Tolerancia=10 MinutosPorTrabajar=540\n"
        "plan 51\n"
        "plandia 51 2025-03-01..2025-03-12 100\n"
        "empleado 1 plan=51 Nombre=ANA\n"
        "empleado 2 plan=0 Nombre=LUIS\n"
        "terminal 1 10.0.0.5 37777 SER-1 descripcion=Entrada password=ClaveDev9\n"
        "terminal 2 10.0.0.6 37777 SER-2 descripcion=Comedor password=ClaveDev9\n"
        "dispositivo 10.0.0.5 37777 SER-1 ASI7213X\n"
        "dispositivo 10.0.0.6 37777 SER-2 ASI6214S\n"
        "marca SER-1 1 hoy 08:01\n"
        "marca SER-1 1 hoy 08:01:30\n"
        "marca SER-1 2 hoy 08:05\n"
        "marca SER-1 9 hoy 08:07\n"
        "marca SER-1 1 hoy-5 08:00\n"
        "leeregistros 1 hoy\n"
        "atiende\n"
        "procesa\n"
        "usuarioterminal 1 ANA huellas=2\n"
        "usuarioterminal 2 LUIS tipo=3 rostro=0\n"
        "usuarios\n"
        "tarea 4 2\n"
        "propaga 1,2 1,2 atiende=3\n"
        "servidor nunca\n"
        "leeusuarios 2\n"
        "servidor falla\n"
        "leeusuarios 1\n";
    int code = 0;
    const QString out = escenario(QString::fromLatin1(texto), &code);
    ASSERT_EQ(code, 0) << out.toStdString();

    // Only the punches of the range were read; the walk gives each verdict.
    // The list goes newest first; of the minute's two punches the earlier
    // second is stored and the later one is found existing.
    EXPECT_EQ(bloque(out, QStringLiteral("# Proceso")),
              (QStringList{"NumRecord\tUserID\tAttDate\tVeredicto",
                           "2\t1\t2025-03-10 08:01:30\tProcesado anteriormente",
                           "1\t1\t2025-03-10 08:01:00\tProcesado",
                           "3\t2\t2025-03-10 08:05:00\tSin Plan de Asistencia",
                           "4\t9\t2025-03-10 08:07:00\tSin Plan de Asistencia"}))
        << out.toStdString();
    EXPECT_EQ(bloque(out, QStringLiteral("# Checadas")).value(1).section(QLatin1Char('\t'), 1, 2),
              QStringLiteral("1\t2025-03-10 08:01:00"))
        << out.toStdString();
    const QStringList registros = bloque(out, QStringLiteral("# Registros"));
    ASSERT_EQ(registros.size(), 5) << out.toStdString();
    EXPECT_TRUE(registros[1].endsWith(QLatin1String("\t1"))) << registros[1].toStdString();
    EXPECT_TRUE(registros[3].endsWith(QLatin1String("\t0"))) << registros[3].toStdString();

    const QStringList usuarios = bloque(out, QStringLiteral("# Usuarios"));
    ASSERT_EQ(usuarios.size(), 3) << out.toStdString();
    EXPECT_EQ(usuarios[1].section(QLatin1Char('\t'), 0, 0), QStringLiteral("1"));
    EXPECT_TRUE(usuarios[1].section(QLatin1Char('\t'), 1, 1).startsWith(QLatin1String("ANA ")));   // the employee's full name
    EXPECT_EQ(usuarios[1].section(QLatin1Char('\t'), 2, 7), QStringLiteral("ANA\tNormal\t(foto)\tSi\tSi\tNo"));
    EXPECT_EQ(usuarios[2].section(QLatin1Char('\t'), 3, 4), QStringLiteral("Ronda\t(sin foto)"));

    // The propagation ends on its own orders (not on the finished type-4
    // order already there), on the tick the server answered; a server that
    // never takes the order makes the reading give up on the 10th tick.
    EXPECT_TRUE(out.contains(QStringLiteral("# Sondeo propagación (tipo 4): concluida en el tick 3"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("# Sondeo lectura de usuarios (tipo 3): abandonada en el tick 10")))
        << out.toStdString();
    EXPECT_TRUE(bloque(out, QStringLiteral("# Mensajes")).contains(QStringLiteral("¡Verifique que el Servidor Dahua en ejecución!")));
    // A server that fails the order: the reading ends failed, with its text.
    EXPECT_TRUE(out.contains(QStringLiteral("# Sondeo lectura de usuarios (tipo 3): fallida en el tick 1"))) << out.toStdString();
    EXPECT_TRUE(bloque(out, QStringLiteral("# Resultados"))
                    .contains(QStringLiteral("Fin. La tarea falló: Error de comunicación con la terminal")))
        << out.toStdString();

    const QStringList tareas = bloque(out, QStringLiteral("# Tareas"));
    EXPECT_EQ(tareas.value(0), QStringLiteral("TASKID\tTYPE\tESTACION\tIP\tIDINI\tSTATUS\tRESULT\tRESULTMESSAGE"));
    EXPECT_TRUE(tareas.contains(QStringLiteral("1\t2\t1\t10.0.0.5\t0\t2\t1\t4 registros leídos"))) << out.toStdString();
    EXPECT_TRUE(tareas.contains(QStringLiteral("## UserTasks"))) << out.toStdString();
    EXPECT_TRUE(tareas.contains(QStringLiteral("3\t1")));
    EXPECT_TRUE(tareas.contains(QStringLiteral("4\t2")));
    EXPECT_FALSE(out.contains(QStringLiteral("ClaveDev9")));
}

TEST(DevtoolTerminales, RegistrationAndEnrolment)
{
    const char* texto =
        "hoy 2025-03-10\n"
        "dispositivo 10.0.0.9 37777 7J0123 ASI7214X info=IsSupportFaceAuth:True\n"
        "registra 10.0.0.9 37777 admin ClaveDev9 atiende=2\n"
        "registra 10.0.0.9 37777 admin ClaveDev9 atiende=0\n"
        "enrola 5 ROSA_DIAZ 1 rol=1\n"
        "enrola 6 SIN_FOTO 1 foto=0\n"
        "terminal 2 10.0.0.8 37777 6H0001 info=SupportFingerPrint:support\n"
        "capacidades 1\n"
        "capacidades 2\n";
    int code = 0;
    const QString out = escenario(QString::fromLatin1(texto), &code);
    ASSERT_EQ(code, 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("# Sondeo registro de terminal (tipo 1): concluida en el tick 2")));
    EXPECT_TRUE(out.contains(QStringLiteral("# Sondeo registro de terminal (tipo 1): abandonada en el tick 4")));
    const QStringList resultados = bloque(out, QStringLiteral("# Resultados"));
    EXPECT_TRUE(resultados.contains(QStringLiteral("Solicitud concluida. Terminal 7J0123 leída"))) << out.toStdString();
    EXPECT_TRUE(resultados.contains(QStringLiteral("El servidor Tarvex - Dahua no responde!")));
    EXPECT_TRUE(resultados.contains(QStringLiteral("Proceso concluido. Se asignó el usuario 5 a la terminal 1")));
    EXPECT_TRUE(bloque(out, QStringLiteral("# Mensajes")).contains(QStringLiteral("Falta la Biophoto del Usuario")));
    EXPECT_FALSE(out.contains(QStringLiteral("ClaveDev9")));
    // The panel's markers: the face from the registered device's answer,
    // the fingerprint in any letter case.
    EXPECT_EQ(bloque(out, QStringLiteral("# Capacidades 1")),
              QStringList({QStringLiteral("Huella: No"), QStringLiteral("Rostro: Si"),
                           QStringLiteral("Seleccionar Biophoto: habilitado")}))
        << out.toStdString();
    EXPECT_EQ(bloque(out, QStringLiteral("# Capacidades 2")),
              QStringList({QStringLiteral("Huella: Si"), QStringLiteral("Rostro: No"),
                           QStringLiteral("Seleccionar Biophoto: deshabilitado")}))
        << out.toStdString();
}

} // namespace
