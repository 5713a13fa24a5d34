// tarvex-dev informe over the incomplete-days and punctuality members: the
// kind chosen by index or by text, and the window's default kind.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

namespace {

const char* const kEscenario =
    "hoy 2025-03-10\n"
    "horario 100 Entrada=08:00 Salida=17:00 EntradaComida=13:00 SalidaComida=14:00 EntradaAntes=60 "
    "EntradaDespues=120 SalidaAntes=60 SalidaDespues=240 EntradaComidaAntes=10 EntradaComidaDespues=10 "
    "SalidaComidaAntes=10 SalidaComidaDespues=10 Tolerancia=10 MinutosPorTrabajar=540 MinutosParaComida=60\n"
    "plan 51\n"
    "plandia 51 2025-03-01..2025-03-09 100\n"
    "empleado 1 plan=51\n"
    "empleado 2 plan=51\n"
    "checada 1 2025-03-03 17:05\n"       // exit only
    "checada 2 2025-03-04 07:58\n";      // entry only

QString devtool() { return qEnvironmentVariable("TARVEX_BUILD_DIR") + QStringLiteral("/tools/tarvex-dev/tarvex-dev"); }

struct Salida {
    int code = -1;
    QString out;
};

Salida corre(const QStringList& args)
{
    QProcess p;
    p.start(devtool(), args);
    p.waitForFinished(180000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput())};
}

// The employee keys of the listed rows (second column of the grid text).
QStringList claves(const Salida& s)
{
    QStringList out;
    const QStringList lineas = s.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (int i = 2; i < lineas.size(); ++i)   // "N reg en ..." and the header
        out << lineas[i].section(QLatin1Char('\t'), 1, 1);
    return out;
}

// A database made by the tool with the scenario laid into it; its path.
QString baseConEscenario(const QTemporaryDir& dir, const char* escenario)
{
    const QString base = dir.filePath(QStringLiteral("b.fdb"));
    if (corre({QStringLiteral("mkdb"), QStringLiteral("--path"), base}).code != 0)
        return {};
    QFile f(dir.filePath(QStringLiteral("e.txt")));
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(escenario);
    f.close();
    return corre({QStringLiteral("scenario"), f.fileName(), QStringLiteral("--base"), base}).code == 0 ? base : QString();
}

TEST(DevtoolInforme, IncompleteDaysByKind)
{
    QTemporaryDir dir;
    const QString base = baseConEscenario(dir, kEscenario);
    ASSERT_FALSE(base.isEmpty());

    const QStringList comun = {QStringLiteral("informe"), QStringLiteral("TfraReporteDiasIncompletos"),
                               QStringLiteral("--base"), base, QStringLiteral("--del"), QStringLiteral("2025-03-03"),
                               QStringLiteral("--al"), QStringLiteral("2025-03-09")};
    struct Caso {
        QStringList mas;
        QStringList claves;
    } const casos[] = {
        {{}, {QStringLiteral("2")}},                                                      // "Falta Salida" at opening
        {{QStringLiteral("--tipo"), QStringLiteral("0")}, {QStringLiteral("1")}},
        {{QStringLiteral("--tipo"), QStringLiteral("Falta Entrada")}, {QStringLiteral("1")}},
        {{QStringLiteral("--tipo"), QStringLiteral("Falta Final de Comida")}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mas.join(u' ').toStdString());
        const Salida s = corre(comun + c.mas);
        EXPECT_EQ(claves(s), c.claves) << s.out.toStdString();
    }
    // The member's option name reaches the same window.
    const Salida p = corre({QStringLiteral("informe"), QStringLiteral("ReportePuntualidad"), QStringLiteral("--base"), base,
                            QStringLiteral("--del"), QStringLiteral("2025-03-03"), QStringLiteral("--al"),
                            QStringLiteral("2025-03-09")});
    EXPECT_EQ(p.code, 0);
    EXPECT_EQ(claves(p), QStringList{QStringLiteral("2")}) << p.out.toStdString();
    EXPECT_TRUE(p.out.contains(QStringLiteral("A Tiempo"))) << p.out.toStdString();
}

// Without dates the frame opens as its window does: the weekly period of the
// server's date ("Período: 0 Semanal" and no load when there is none), and a
// member that groups prints its groups and their footers.
TEST(DevtoolInforme, WithoutDatesTheWindowsPeriodAndItsGroups)
{
    QTemporaryDir dir;
    const QString base = baseConEscenario(
        dir, "horario 100 Entrada=08:00 Salida=17:00 EntradaComida=13:00 SalidaComida=14:00 EntradaAntes=60 "
             "EntradaDespues=120 SalidaAntes=60 SalidaDespues=240 Tolerancia=10 MinutosPorTrabajar=540 MinutosParaComida=60\n"
             "plan 51\n"
             "plandia 51 hoy-1..hoy+1 100\n"
             "empleado 1 plan=51\n"
             "empleado 2 plan=51\n"
             "checadas 1..2 hoy 08:00 17:30\n");
    ASSERT_FALSE(base.isEmpty());

    const Salida s = corre({QStringLiteral("informe"), QStringLiteral("TfraReporteTiempoLaborado"), QStringLiteral("--base"), base});
    EXPECT_EQ(s.code, 0) << s.out.toStdString();
    const QStringList lineas = s.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(lineas.size(), 8) << s.out.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Período: [1-9][0-9]* Semanal$")).match(lineas[0]).hasMatch())
        << s.out.toStdString();
    EXPECT_TRUE(lineas[1].startsWith(QStringLiteral("2 reg en "))) << s.out.toStdString();
    // Header, then per employee its group line, its day and its footer.
    EXPECT_TRUE(lineas[3].startsWith(QStringLiteral("Empleado: 1 "))) << s.out.toStdString();
    EXPECT_TRUE(lineas[5].startsWith(QStringLiteral("\t\t\t09:30\t09:30"))) << s.out.toStdString();
    EXPECT_TRUE(lineas[6].startsWith(QStringLiteral("Empleado: 2 "))) << s.out.toStdString();

    // A database whose weekly periods do not hold the server's date.
    const QString vieja = dir.filePath(QStringLiteral("v.fdb"));
    ASSERT_EQ(corre({QStringLiteral("mkdb"), QStringLiteral("--path"), vieja, QStringLiteral("--today"),
                     QStringLiteral("2020-01-01")}).code, 0);
    const Salida v = corre({QStringLiteral("informe"), QStringLiteral("TfraReporteTiempoLaborado"), QStringLiteral("--base"), vieja});
    EXPECT_TRUE(v.out.startsWith(QStringLiteral("Período: 0 Semanal\n0 reg en "))) << v.out.toStdString();
}

} // namespace
