// Rows written whole from the plan and from a turn set by hand, and the
// recomputation of a day from a given turn.
#include "tests/attendance/engine_fixture.h"

#include <algorithm>
#include <functional>

using namespace tarvex;
using namespace tarvex::test;

namespace {

// Checks rows that reach the attendance table without each mark being punched: turns completed
// from the plan, a turn typed by hand, and a day recomputed from a turn in memory. Each test
// starts from the fixture's plan 56, with two turns on Monday and a night turn on Tuesday,
// assigned to employee 50. Tests then drive the engine and read the stored rows back, so they
// judge what was written and not only what a call answered.
const QDate kLunes(2025, 3, 3);

class Plan : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so without this check
        // the inserts below would run on a fixture that was not set up.
        if (HasFatalFailure())
            return;
        // Minutes before and after each mark: entry -60/+60, exit -60/+120, lunch +-10. Turn 130's
        // exit window (14:00-17:00) therefore overlaps turn 131's entry window (14:00-16:00).
        const QList<int> w{60, 60, 60, 120, 10, 10, 10, 10};
        horario(130, "07:00", "15:00", "11:00", "11:30", w, 10, 470, 30);
        horario(131, "15:00", "23:00", "19:00", "19:30", w, 10, 470, 30);
        horario(132, "22:00", "06:00", "02:00", "02:30", w, 10, 450, 30);
        plan(56);
        planDia(56, kLunes, 130);
        planDia(56, kLunes, 131);
        planDia(56, kLunes.addDays(1), 132);
        empleado(50, 56);
    }
    // The entry is the caller's, not schedule 130's 07:00, and the exit is planned for 17:00. Only
    // the entry's mark is filled in; a test that needs an exit or lunch registered sets those
    // itself.
    engine::THorario turno(const char* entrada, const char* registro, const char* status)
    {
        engine::THorario t = engine::THorario::sinMarcas(at("2025-03-10 12:00"));
        t.ClaveHorario = 130;
        t.Entrada = at(entrada);
        t.Salida = at("2025-03-03 17:00");
        t.RegistroEntrada = at(registro);
        t.StatusEntrada = QString::fromLatin1(status);
        return t;
    }
};

} // namespace

TEST_F(Plan, APunchCompletesTheOtherTurnsOfTheDay)
{
    EXPECT_TRUE(punch(50, "2025-03-03 07:00"));
    const auto rows = asistencia(50);
    // Fatal, because rows[0] and rows[1] are indexed below.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(col(rows[0], "ClaveHorario").toInt(), 130);
    EXPECT_EQ(col(rows[0], "Modificado").toInt(), 0);
    EXPECT_EQ(col(rows[0], "StatusEntrada").toString(), QStringLiteral("S"));
    EXPECT_EQ(col(rows[1], "ClaveHorario").toInt(), 131);
    EXPECT_EQ(col(rows[1], "Modificado").toInt(), 1);
    EXPECT_EQ(col(rows[1], "ClavePlan").toInt(), 56);
    for (const char* s : {"StatusEntrada", "StatusSalida", "StatusEntradaComida", "StatusSalidaComida"})
        EXPECT_EQ(col(rows[1], s).toString(), QStringLiteral("N")) << s;
    EXPECT_EQ(col(rows[1], "MinutosPorTrabajar").toInt(), 480);   // from the times, not the schedule's 470
}

// Whatever rows the day had before, a punch leaves one row per plan turn.
TEST_F(Plan, APunchLeavesOneRowPerPlanTurn)
{
    struct Case { const char* name; std::function<void()> before; };
    const QList<Case> cases = {
        {"no rows", [] {}},
        {"plan rows written", [&] { EXPECT_TRUE(eng().InsertHorariosPlan(50, 56, at("2025-03-03 00:00"))); }},
        {"entry registered", [&] { EXPECT_TRUE(punch(50, "2025-03-03 07:00")); }},
    };
    for (const Case& c : cases) {
        // The cases share one employee and one day, so rows or punches left by the case before
        // would change the starting state.
        sql(QStringLiteral("DELETE FROM Asistencia"));
        sql(QStringLiteral("DELETE FROM Checadas"));
        c.before();
        // 15:02 lies in both the exit window of 130 and the entry window of 131. The test fixes
        // only which turns have rows, not which one takes the mark.
        EXPECT_TRUE(punch(50, "2025-03-03 15:02")) << c.name;
        QList<int> horarios;
        for (const auto& r : asistencia(50))
            horarios << col(r, "ClaveHorario").toInt();
        std::sort(horarios.begin(), horarios.end());
        EXPECT_EQ(horarios, (QList<int>{130, 131})) << c.name;
    }
}

TEST_F(Plan, PlanTurnsAreWrittenOnceWithNightExitsOnTheNextDay)
{
    EXPECT_TRUE(eng().InsertHorariosPlan(50, 56, at("2025-03-04 00:00")));
    // The repeated call also answers true but adds no second row.
    EXPECT_TRUE(eng().InsertHorariosPlan(50, 56, at("2025-03-04 00:00")));
    auto rows = asistencia(50);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(col(rows[0], "Entrada").toDateTime(), at("2025-03-04 22:00"));
    EXPECT_EQ(col(rows[0], "Salida").toDateTime(), at("2025-03-05 06:00"));
    EXPECT_EQ(col(rows[0], "EntradaComida").toDateTime(), at("2025-03-05 02:00"));
    // 22:00 to 06:00 is 480 minutes; schedule 132 itself says 450.
    EXPECT_EQ(col(rows[0], "MinutosPorTrabajar").toInt(), 480);
    EXPECT_EQ(col(rows[0], "MinutosParaComida").toInt(), 30);
    EXPECT_EQ(col(rows[0], "ClaveCalendario").toInt(), 0);

    // Plan 0 and a Sunday without turns both answer false, and neither adds a row or a log line.
    EXPECT_FALSE(eng().InsertHorariosPlan(50, 0, at("2025-03-03 00:00")));
    EXPECT_FALSE(eng().InsertHorariosPlan(50, 56, at("2025-03-09 00:00")));
    EXPECT_EQ(asistencia(50).size(), 1);
    EXPECT_TRUE(logLines.isEmpty());
}

TEST_F(Plan, HandWrittenTurnGetsItsLateness)
{
    struct Case { const char* registro; const char* status; int retardo; };
    // Lateness runs from the turn's own 08:00: 08:25 gives 25, an early 07:50 gives 0 rather than
    // -10, and a late time whose status is N counts for nothing.
    const Case cases[] = {{"2025-03-03 08:25", "S", 25}, {"2025-03-03 07:50", "S", 0}, {"2025-03-03 08:25", "N", 0}};
    for (const Case& c : cases) {
        sql(QStringLiteral("DELETE FROM Asistencia"));
        ASSERT_TRUE(eng().InsertAsistenciaModificado(50, turno("2025-03-03 08:00", c.registro, c.status), at("2025-03-03 00:00")));
        const auto rows = asistencia(50);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(col(rows[0], "Retardo").toInt(), c.retardo) << c.registro << c.status;
        EXPECT_EQ(col(rows[0], "Modificado").toInt(), 1);
        EXPECT_EQ(col(rows[0], "StatusEntrada").toString(), QString::fromLatin1(c.status));
    }
}

TEST_F(Plan, CalculaDiaNeedsEntryAndExit)
{
    engine::THorario t = turno("2025-03-03 08:00", "2025-03-03 08:10", "S");
    t.MinutosPorTrabajar = 540;
    ASSERT_TRUE(eng().InsertAsistenciaModificado(50, t, at("2025-03-03 00:00")));
    const int num = asistencia(50)[0].value(QStringLiteral("NUMASISTENCIA")).toInt();
    const engine::TTiempoExtra te{0, 1, 1, 1, 1};
    eng().CalculaDia(te, {}, num, t);   // exit not registered: nothing written
    EXPECT_EQ(col(asistencia(50)[0], "MinutosTrabajados").toInt(), 0);
    // Only the turn in memory changes from here; the stored row still has no exit, so the second
    // call must compute from the turn it is given.
    t.StatusSalida = QStringLiteral("S");
    t.RegistroSalida = at("2025-03-03 18:47");
    t.StatusEntradaComida = t.StatusSalidaComida = QStringLiteral("S");
    t.RegistroEntradaComida = at("2025-03-03 13:00");
    t.RegistroSalidaComida = at("2025-03-03 13:40");
    eng().CalculaDia(te, {}, num, t);
    const auto r = asistencia(50)[0];
    // 08:00 to 18:47 is 647: time counts from the planned entry, not the 08:10 punch, and the 40
    // minutes of lunch are not taken off.
    EXPECT_EQ(col(r, "MinutosTrabajados").toInt(), 647);
    // 647 less the planned 540 leaves 107, which is stored as 90.
    EXPECT_EQ(col(r, "TiempoExtra").toInt(), 90);
    EXPECT_EQ(col(r, "TiempoExtraAutorizado").toInt(), 90);
    EXPECT_EQ(col(r, "Retardo").toInt(), 10);
    EXPECT_EQ(col(r, "MinutosDeComida").toInt(), 40);
}
