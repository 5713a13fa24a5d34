// Automatic schedule detection: the first punch of a day picks the schedule
// among those the plan's calendars offer for the weekday.
#include "tests/attendance/engine_fixture.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

class Deteccion : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (HasFatalFailure())
            return;
        const QList<int> w{60, 60, 60, 120, 10, 10, 10, 10};
        horario(120, "06:00", "14:00", "10:00", "10:30", w, 10, 480, 30);
        horario(121, "14:00", "22:00", "18:00", "18:30", w, 10, 480, 30);
        horario(122, "06:30", "14:30", "10:00", "10:30", w, 10, 480, 30);
        horario(123, "22:00", "06:00", "02:00", "02:30", w, 10, 480, 30);
        // Calendar 60 offers 06:00 and 22:00 on Mondays, calendar 61 offers
        // 14:00 and 06:30 on Mondays and 14:00 on Tuesdays.
        calendarioDia(60, 120, 1);
        calendarioDia(60, 123, 1);
        calendarioDia(61, 121, 1);
        calendarioDia(61, 122, 1);
        calendarioDia(61, 121, 2);
        plan(53, 1);
        grupo(53, 1, 61);
        grupo(53, 2, 60);
        plan(54, 0);
        grupo(54, 1, 60);
        empleado(30, 53);
        empleado(31, 54);
    }
    void calendarioDia(int calendario, int horario, int dia)
    {
        insert(QStringLiteral("CalendarioDetalle"), {{QStringLiteral("ClaveCalendario"), calendario},
                                                     {QStringLiteral("ClaveHorario"), horario},
                                                     {QStringLiteral("Semana"), 1},
                                                     {QStringLiteral("Dia"), dia}});
    }
    void grupo(int plan, int id, int calendario)
    {
        insert(QStringLiteral("GrupoCalendario"), {{QStringLiteral("ClavePlan"), plan}, {QStringLiteral("ID"), id},
                                                   {QStringLiteral("ClaveCalendario"), calendario}});
    }
    QString turnos(int empleado)
    {
        QStringList out;
        for (const QVariantMap& r : asistencia(empleado))
            out << QStringLiteral("%1 %2 %3-%4 %5").arg(col(r, "ClaveHorario").toString(), col(r, "ClaveCalendario").toString(),
                                                     col(r, "Entrada").toDateTime().toString(QStringLiteral("dd HH:mm")),
                                                     col(r, "Salida").toDateTime().toString(QStringLiteral("dd HH:mm")),
                                                     col(r, "StatusEntrada").toString());
        return out.join(QStringLiteral(", "));
    }
};

} // namespace

TEST_F(Deteccion, FirstPunchOfTheDayPicksTheSchedule)
{
    EXPECT_TRUE(punch(30, "2025-03-03 13:20"));   // Monday
    EXPECT_EQ(turnos(30), QStringLiteral("121 61 03 14:00-03 22:00 S"));
    // An earlier punch that arrives later is the day's first: the day is fed
    // again in time order, so it picks the schedule, as for an employee whose
    // punches came in order (the second punch finds the day's row).
    EXPECT_TRUE(punch(30, "2025-03-03 05:30"));
    empleado(32, 53);
    EXPECT_TRUE(punch(32, "2025-03-03 05:30"));
    EXPECT_TRUE(punch(32, "2025-03-03 13:20"));
    for (int clave : {30, 32}) {
        EXPECT_EQ(turnos(clave), QStringLiteral("120 60 03 06:00-03 14:00 S")) << clave;
        EXPECT_EQ(checadas(clave), (QStringList{"03 05:30 1", "03 13:20 3"})) << clave;
        const auto rows = asistencia(clave);
        ASSERT_EQ(rows.size(), 1) << clave;
        EXPECT_EQ(col(rows[0], "ClavePlan").toInt(), 53);
        EXPECT_EQ(col(rows[0], "Modificado").toInt(), 0);
    }
}

TEST_F(Deteccion, EarlierEntryWinsAndNightExitsMoveToTheNextDay)
{
    empleado(32, 53);
    EXPECT_TRUE(punch(30, "2025-03-03 06:20"));   // in the windows of 06:00 and 06:30
    EXPECT_TRUE(punch(32, "2025-03-03 21:40"));
    EXPECT_EQ(turnos(30), QStringLiteral("120 60 03 06:00-03 14:00 S"));
    EXPECT_EQ(turnos(32), QStringLiteral("123 60 03 22:00-04 06:00 S"));
}

TEST_F(Deteccion, NothingIsDetectedWithoutTheFlagOrOutsideEveryWindow)
{
    EXPECT_TRUE(punch(31, "2025-03-03 06:10"));   // plan without detection
    EXPECT_TRUE(punch(30, "2025-03-04 06:10"));   // Tuesday offers only 14:00
    EXPECT_EQ(turnos(31), QString());
    EXPECT_EQ(turnos(30), QString());
    EXPECT_EQ(checadas(31), QStringList{"03 06:10 0"});
    EXPECT_EQ(checadas(30), QStringList{"04 06:10 0"});
}
