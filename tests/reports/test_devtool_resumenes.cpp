// tarvex-dev informe reads the summaries (their check boxes as flags, also
// by option text) and the day-per-column report from the command line.
#include "tests/reports/resumen_fixture.h"

#include "tests/support/tarvex_dev.h"

#include <QProcess>
#include <QProcessEnvironment>

using namespace tarvex;
using tarvex::test::at;

namespace {

using Salida = tarvex::test::SalidaDev;
using tarvex::test::tarvexDev;

// Runs the tarvex-dev command on a database with one employee and one attended day, and compares
// the row each report prints with the expected one, character for character. The test fills the
// database through the fixture's helpers, closes it, and only then hands its path to the command.
// At the end it checks that the usage text and the help both name the reports with their flags.
class DevtoolResumenes : public test::ResumenFixture {};

TEST_F(DevtoolResumenes, InformeReadsSummariesAndDayPerColumn)
{
    empleado(1);
    asistencia(1, at(2026, 3, 2), {{QStringLiteral("Retardo"), 12}, {QStringLiteral("Tolerancia"), 10},
                                   {QStringLiteral("MinutosTrabajados"), 540}, {QStringLiteral("MinutosDeComida"), 60},
                                   {QStringLiteral("RegistroEntrada"), at(2026, 3, 2, 8, 12)},
                                   {QStringLiteral("RegistroSalida"), at(2026, 3, 2, 17, 0)}});
    const QString base = testDb().path();
    db().close();
    // --hoy fixes today at 10 March, so both days asked for are past whenever the test runs.
    const QStringList rango = {QStringLiteral("--base"), base, QStringLiteral("--del"), QStringLiteral("2026-03-02"),
                               QStringLiteral("--al"), QStringLiteral("2026-03-03"), QStringLiteral("--hoy"),
                               QStringLiteral("2026-03-10")};
    struct Caso {
        QStringList args;
        QString linea;   // the employee's printed row
    };
    // 540 worked minutes print as 09:00. Of 12 minutes late, 10 are tolerated and 2 count: 2 / 60
    // = 0.03 hours; --sin-tolerancia counts all 12: 12 / 60 = 0.20. One case drops the Tfrm
    // prefix, which is accepted too. The \\n\\r is printed as visible characters, so the row stays
    // on one line.
    const Caso casos[] = {
        {{QStringLiteral("TfrmResumenTiempoLaborado")}, QStringLiteral("1\tEMPLEADO1 P M\t09:00\t09:00")},
        {{QStringLiteral("TfrmResumenTiempoLaborado"), QStringLiteral("--descontar-retardos")},
         QStringLiteral("1\tEMPLEADO1 P M\t08:00\t08:00")},
        {{QStringLiteral("ResumenPuntualidad")}, QStringLiteral("1\tEMPLEADO1 P M\t1\t0.03\t0.03")},
        {{QStringLiteral("TfrmResumenPuntualidad"), QStringLiteral("--sin-tolerancia")},
         QStringLiteral("1\tEMPLEADO1 P M\t1\t0.20\t0.2")},
        {{QStringLiteral("TfrmReporteAsistenciaPorColumna")},
         QStringLiteral("1\tEMPLEADO1 P M\t 08:12     17:00\\n\\r 00:00     00:00\tSin Plan\t1\t00:00\t1\t0\t09:00")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const Salida s = tarvexDev(QStringList{QStringLiteral("informe")} + c.args + rango);
        ASSERT_EQ(s.code, 0) << s.err.toStdString() << s.out.toStdString();
        // contains() on the split list needs a whole line to be equal, so an extra column fails.
        EXPECT_TRUE(s.out.split(QLatin1Char('\n')).contains(c.linea)) << s.out.toStdString();
    }
    // Without a report name the usage goes to stderr; help writes to stdout.
    const Salida uso = tarvexDev({QStringLiteral("informe")});
    const Salida ayuda = tarvexDev({QStringLiteral("help")});
    for (const char* n : {"TfrmResumenTiempoLaborado [--descontar-retardos]", "TfrmResumenTiempoExtra",
                          "TfrmResumenPuntualidad [--sin-tolerancia]", "TfrmResumenIncidencias",
                          "TfrmReporteAsistenciaPorColumna"}) {
        EXPECT_TRUE(uso.err.contains(QString::fromLatin1(n))) << n;
        EXPECT_TRUE(ayuda.out.contains(QString::fromLatin1(n))) << n;
    }
}

} // namespace
