// Open, attendance-control and rest days: the day's punches are paired as
// entry and exit again on every punch.
#include "tests/attendance/engine_fixture.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

// Feeds punches to the engine and compares the attendance rows it builds with the punches it
// stored. The fixture writes the plan, so each test starts with an open Monday, a rest Tuesday and
// an attendance-control Wednesday. pares() turns the rows into short strings, and checadas() shows
// how each punch was classed. Tests that vary settings or provoke failures add employees of their
// own beside employee 20.
const QDate kLunes(2025, 3, 3);

class DiaAbierto : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // schedules would be written to a database that may not be there.
        if (HasFatalFailure())
            return;
        horarioTipo(110, 1, 30);   // open, minimum stay 30
        horarioTipo(111, 3, 0);    // rest day
        horarioTipo(112, 2, 0);    // attendance control
        plan(52);
        planDia(52, kLunes, 110);
        planDia(52, kLunes.addDays(1), 111);
        planDia(52, kLunes.addDays(2), 112);
        empleado(20, 52, {{QStringLiteral("TiempoExtraEnCualquierDia"), 1}, {QStringLiteral("RedondeoTiempoExtra"), 0}});
    }
    // Gives one string per attendance row, entry-exit worked/overtime/authorised, the last three
    // in minutes. The exit is judged by StatusSalida, not by its time, so a row without a
    // registered exit shows "...".
    QStringList pares(int empleado)
    {
        QStringList out;
        for (const QVariantMap& r : asistencia(empleado))
            out << col(r, "RegistroEntrada").toDateTime().toString(QStringLiteral("HH:mm")) + QLatin1Char('-')
                    + (col(r, "StatusSalida").toString() == QLatin1String("S")
                           ? col(r, "RegistroSalida").toDateTime().toString(QStringLiteral("HH:mm"))
                           : QStringLiteral("..."))
                    + QLatin1Char(' ') + col(r, "MinutosTrabajados").toString() + QLatin1Char('/')
                    + col(r, "TiempoExtra").toString() + QLatin1Char('/') + col(r, "TiempoExtraAutorizado").toString();
        return out;
    }
};

} // namespace

// With a minimum stay of 30 minutes, 08:10 is too close to the entry and 12:05 too close to the
// exit; both are kept with type 0 and leave the pairs untouched. 13:00 and 17:00 form a second
// row.
TEST_F(DiaAbierto, RepeatedPunchesAroundAPairAreNotValid)
{
    for (const char* t : {"08:00", "08:10", "12:00", "12:05", "13:00", "17:00"})
        EXPECT_TRUE(punch(20, (QStringLiteral("2025-03-03 ") + QLatin1String(t)).toLatin1().constData()));
    EXPECT_EQ(pares(20), (QStringList{"08:00-12:00 240/0/0", "13:00-17:00 240/0/0"}));
    EXPECT_EQ(checadas(20), (QStringList{"03 08:00 1", "03 08:10 0", "03 12:00 3", "03 12:05 0", "03 13:00 1", "03 17:00 3"}));
}

TEST_F(DiaAbierto, PunchesArePairedWithTheMinimumStay)
{
    for (const char* t : {"08:00", "08:10", "12:00", "13:00"})
        EXPECT_TRUE(punch(20, (QStringLiteral("2025-03-03 ") + QLatin1String(t)).toLatin1().constData()));
    EXPECT_EQ(pares(20), (QStringList{"08:00-12:00 240/0/0", "13:00-... 0/0/0"}));
    EXPECT_EQ(checadas(20), (QStringList{"03 08:00 1", "03 08:10 0", "03 12:00 3", "03 13:00 1"}));
    const auto rows = asistencia(20);
    EXPECT_EQ(col(rows[0], "Tipo").toInt(), 1);
    EXPECT_EQ(col(rows[0], "ClavePlan").toInt(), 52);
    EXPECT_EQ(col(rows[0], "ClaveHorario").toInt(), 110);
    EXPECT_EQ(col(rows[0], "Entrada").toDateTime(), at("2025-03-03 08:00"));

    // A re-fed punch is not stored twice; the day is rebuilt the same way.
    EXPECT_TRUE(punch(20, "2025-03-03 12:00"));
    EXPECT_EQ(checadas(20).size(), 4);
    EXPECT_EQ(pares(20), (QStringList{"08:00-12:00 240/0/0", "13:00-... 0/0/0"}));

    // A punch exactly the minimum stay after the entry is its exit.
    EXPECT_TRUE(punch(20, "2025-03-03 13:30"));
    EXPECT_EQ(pares(20), (QStringList{"08:00-12:00 240/0/0", "13:00-13:30 30/0/0"}));
    EXPECT_TRUE(logLines.isEmpty()) << logLines.join(QLatin1Char('\n')).toStdString();
}

TEST_F(DiaAbierto, RestDaysAndHolidaysCountAsOvertime)
{
    // Every case works 09:00 to 13:50, 290 minutes. Where overtime applies 240 are expected, four
    // whole hours, and they come authorised although TiempoExtraAutomatico is 0. A holiday needs
    // cualquierDia as well: the same Monday gives 0 with it off.
    struct Case { const char* name; QDate dia; bool festivo; int cualquierDia; const char* expected; };
    const Case cases[] = {
        {"rest day, any-day overtime", kLunes.addDays(1), false, 1, "09:00-13:50 290/240/240"},
        {"open day, no holiday", kLunes, false, 1, "09:00-13:50 290/0/0"},
        {"open day on a holiday, no any-day overtime", kLunes, true, 0, "09:00-13:50 290/0/0"},
        {"open day on a holiday, any-day overtime", kLunes, true, 1, "09:00-13:50 290/240/240"},
        {"attendance control", kLunes.addDays(2), false, 1, "09:00-13:50 290/0/0"},
    };
    int clave = 30;
    for (const Case& c : cases) {
        ++clave;
        // Three cases share the Monday and the database, so a holiday left by the case before is
        // removed first; the fourth case would otherwise add it a second time.
        sql(QStringLiteral("DELETE FROM Festivos WHERE Fecha = ?"), {c.dia});
        if (c.festivo)
            festivo(c.dia, 1);
        empleado(clave, 52, {{QStringLiteral("TiempoExtraEnCualquierDia"), c.cualquierDia},
                             {QStringLiteral("TiempoExtraAutomatico"), 0},
                             {QStringLiteral("RedondeoTiempoExtra"), 0}});
        EXPECT_TRUE(eng().RegistraChecada(clave, engine::TRecordTerminal::manual(), 3, QDateTime(c.dia, QTime(9, 0))));
        EXPECT_TRUE(eng().RegistraChecada(clave, engine::TRecordTerminal::manual(), 3, QDateTime(c.dia, QTime(13, 50))));
        EXPECT_EQ(pares(clave), QStringList{QString::fromLatin1(c.expected)}) << c.name;
    }
}

TEST_F(DiaAbierto, RowsWrittenByHandAreRebuiltFromThePunches)
{
    engine::THorario t = engine::THorario::sinMarcas(at("2025-03-10 12:00"));
    t.TipoInt = 1;
    t.ClaveHorario = 110;
    t.Entrada = at("2025-03-03 07:00");
    t.Salida = at("2025-03-03 15:00");
    // The row claims 07:00 to 15:00 while no punch exists. The single punch at 09:00 makes the
    // engine rebuild the day, and one row with Modificado 0 is left, not two.
    ASSERT_TRUE(eng().InsertAsistenciaModificado(20, t, at("2025-03-03 00:00")));
    EXPECT_TRUE(punch(20, "2025-03-03 09:00"));
    const auto rows = asistencia(20);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(col(rows[0], "Modificado").toInt(), 0);
    EXPECT_EQ(col(rows[0], "RegistroEntrada").toDateTime(), at("2025-03-03 09:00"));
}

TEST_F(DiaAbierto, AFailedPairWriteLeavesOneLineWithItsAreaAndKeepsThePunches)
{
    sql(QStringLiteral("CREATE EXCEPTION E_FALLA_PRUEBA 'falla inducida'"));
    struct Case { const char* name; const char* trigger; QList<const char*> punches; const char* area; };
    // An entry inserts the row and an exit updates it, so BEFORE INSERT breaks on 09:00, while
    // BEFORE UPDATE lets 09:00 through and breaks on 13:50.
    const Case cases[] = {
        {"the pair's row cannot be inserted", "BEFORE INSERT", {"09:00"}, "|InitOpenDay|Error: "},
        {"the exit cannot be registered", "BEFORE UPDATE", {"09:00", "13:50"}, "|UpdateRecordOpenDay|Error: "},
    };
    int clave = 60;
    for (const Case& c : cases) {
        ++clave;
        empleado(clave, 52);
        sql(QStringLiteral("CREATE TRIGGER T_FALLA_PAR FOR Asistencia ") + QLatin1String(c.trigger)
            + QStringLiteral(" AS BEGIN EXCEPTION E_FALLA_PRUEBA; END"));
        logLines.clear();
        // The punch still returns true: a failure to write its pair does not undo the storing of
        // the punch.
        for (const char* t : c.punches)
            EXPECT_TRUE(punch(clave, (QStringLiteral("2025-03-03 ") + QLatin1String(t)).toLatin1().constData())) << c.name;
        ASSERT_EQ(logLines.size(), 1) << c.name << "\n" << logLines.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(logLines[0].startsWith(QStringLiteral("2025/03/10 12:00:00") + QLatin1String(c.area)))
            << c.name << ": " << logLines[0].toStdString();
        EXPECT_TRUE(logLines[0].contains(QStringLiteral("falla inducida"))) << c.name;
        EXPECT_EQ(checadas(clave).size(), c.punches.size()) << c.name;
        // The name is reused, so the trigger has to go before the next case creates its own.
        sql(QStringLiteral("DROP TRIGGER T_FALLA_PAR"));
    }
}
