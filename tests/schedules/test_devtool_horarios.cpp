// tarvex-dev horario, festivos and periodos: the arguments reach the same
// code as the windows, and a refusal or a bad value is told by the exit code.
#include "tests/support/tarvex_dev.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

namespace {

using Salida = tarvex::test::SalidaDev;
using tarvex::test::tarvexDev;

} // namespace

TEST(DevtoolHorarios, ScheduleRowOrRefusal)
{
    const Salida ok = tarvexDev({QStringLiteral("horario"), QStringLiteral("Descripcion=Noche"), QStringLiteral("Entrada=22:00"),
                            QStringLiteral("HorasTurno=8"), QStringLiteral("Tipo=0")});
    ASSERT_EQ(ok.code, 0) << ok.out.toStdString();
    // The exit is worked out from entry and shift length: 22:00 plus 8 hours passes midnight and
    // gives 06:00, and 8 times 60 gives the 480 minutes.
    for (const char* line : {"ClaveHorario=8\n", "Entrada=22:00:00\n", "Salida=06:00:00\n", "MinutosPorTrabajar=480\n"})
        EXPECT_TRUE(ok.out.contains(QString::fromLatin1(line))) << line << ok.out.toStdString();

    const Salida refused = tarvexDev({QStringLiteral("horario"), QStringLiteral("Descripcion=Largo"), QStringLiteral("HorasTurno=24")});
    // Exit code 1 means the schedule rules refused the row, with the reason on the output; code 2
    // means an argument value was not accepted, as with 181 below.
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.out.startsWith(QStringLiteral("rechazo [Tarvex ¡Error!] Error en el número de horas por día")))
        << refused.out.toStdString();

    // A value no editor can hold is not taken.
    EXPECT_EQ(tarvexDev({QStringLiteral("horario"), QStringLiteral("EntradaDespues=181")}).code, 2);
}

TEST(DevtoolHorarios, HolidaysAndPeriodsOfAYear)
{
    const Salida f = tarvexDev({QStringLiteral("festivos"), QStringLiteral("2005")});
    ASSERT_EQ(f.code, 0);
    EXPECT_TRUE(f.out.contains(QStringLiteral("Oficial\t2005-02-05\tDía de la Constitución\n")));
    // A movable date: the third Sunday of June, which in 2005 follows the 5th and the 12th.
    EXPECT_TRUE(f.out.contains(QStringLiteral("No Oficial\t2005-06-19\tDía del Padre\n")));

    const Salida p = tarvexDev({QStringLiteral("periodos"), QStringLiteral("2024"), QStringLiteral("Semanal")});
    ASSERT_EQ(p.code, 0);
    // 2024 begins on a Monday, so 52 full weeks end on December 29 and a 53rd is needed, running
    // into January 2025.
    EXPECT_TRUE(p.out.endsWith(QStringLiteral("53\t2024-12-30\t2025-01-05\n")));
    // A special period of 2 days is turned down with the code for bad values.
    EXPECT_EQ(tarvexDev({QStringLiteral("periodos"), QStringLiteral("2024"), QStringLiteral("Especial"), QStringLiteral("--dias"),
                       QStringLiteral("2")})
                  .code,
              2);
}
