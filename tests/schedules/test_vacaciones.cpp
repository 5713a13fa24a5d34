// Vacations: seniority, the rule per service year, days written into slot
// "A", the per-year grid, block runs with "Sel" and "Status", the user's
// restriction and failed writes.
#include "tests/support/zona_local.h"
#include "tests/schedules/vacaciones_fixture.h"

#include <gtest/gtest.h>

namespace tarvex::test {
namespace {

using schedules::CalculaAntiguedad;
using schedules::PaginaVacaciones;

// Builds a local time, midnight when no hour is given. That it is local matters for the daylight
// saving test below.
QDateTime at(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

TEST(CalculaAntiguedad, WholeYearsOf365AndAQuarterDaysCountedToTheHour)
{
    struct Caso {
        const char* nombre;
        QDateTime contratacion, ahora;
        int anios;
    };
    // One year is 365.25 x 24 = 8766 hours. From 1 March 2020 to 1 March 2021 there are 365 days,
    // 8760 hours, so 05:00 gives 8765 and no year, while 06:00 gives 8766 and one. Each time is
    // cut to its hour before subtracting, so 05:59 still counts as 5. A negative span gives 0, not
    // a negative seniority.
    const Caso casos[] = {
        {"anniversary at 05:00 is short of 365.25 days", at(2020, 3, 1), at(2021, 3, 1, 5), 0},
        {"anniversary at 06:00 is exactly 365.25 days", at(2020, 3, 1), at(2021, 3, 1, 6), 1},
        {"anniversary at 07:00", at(2020, 3, 1), at(2021, 3, 1, 7), 1},
        {"minutes of now are dropped", at(2020, 3, 1), at(2021, 3, 1, 5, 59), 0},
        {"minutes of the hiring are dropped", at(2020, 3, 1, 0, 59), at(2021, 3, 1, 6), 1},
        {"hired on a leap day: 365 days 23 hours later", at(2020, 2, 29), at(2021, 2, 28, 23), 1},
        {"hired on a leap day: 365 days 5 hours later", at(2020, 2, 29), at(2021, 2, 28, 5), 0},
        {"four years holding one leap day are 4 x 365.25 days", at(2020, 1, 1), at(2024, 1, 1), 4},
        {"a year without leap day ends before 06:00", at(2021, 6, 1), at(2022, 6, 1, 5), 0},
        {"a hiring in the future", at(2027, 1, 1), at(2026, 12, 17, 9), 0},
        {"the same hour", at(2026, 12, 17, 9), at(2026, 12, 17, 9, 30), 0},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(CalculaAntiguedad(c.contratacion, c.ahora), c.anios) << c.nombre;
}


TEST(CalculaAntiguedad, ADaylightSavingChangeInsideTheSpanMovesNothing)
{
    // Mexico City started daylight saving on 5 April 2020 at 02:00: the span
    // is one hour shorter on the clock than on the calendar.
    ZonaLocal zona("America/Mexico_City");
    // These two asserts check the premise: the span starts in standard time and ends in daylight
    // time. Without that difference the results below would prove nothing.
    ASSERT_TRUE(at(2020, 4, 5, 6).isDaylightTime());
    ASSERT_FALSE(at(2019, 4, 6).isDaylightTime());
    // Only 8765 hours really pass here, because one was skipped in the spring. The expected 1
    // shows that calendar days and clock hours are counted, not elapsed time.
    EXPECT_EQ(CalculaAntiguedad(at(2019, 4, 6), at(2020, 4, 5, 6)), 1);   // 365 days 6 hours
    EXPECT_EQ(CalculaAntiguedad(at(2019, 4, 6), at(2020, 4, 5, 5)), 0);
    // And back: the autumn change gives no extra hour.
    EXPECT_EQ(CalculaAntiguedad(at(2019, 10, 26, 1), at(2020, 10, 25, 6)), 0);   // 365 days 5 hours
}

// Common ground for the controller tests: rule 70 grants 6 days in service year 1 and 3 in year 2,
// and the expected totals below rest on these numbers.
class Vacaciones : public VacacionesFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first, because regla() writes through what it prepares.
        VacacionesFixture::SetUp();
        regla(70, {6, 3});
    }
    // Initialized with the fixture object, before SetUp runs, so venv() has to be usable from
    // construction on.
    schedules::VacacionesController ctl{venv()};
    // Taken from the system and not from fx.clock, so the two can differ: days count as past or
    // future against this date, seniority against the fixture's clock.
    const QDate hoy = QDate::currentDate();   // the embedded server's CURRENT_DATE
};

TEST_F(Vacaciones, RangeWritesUntilTheYearIsFullThenRefuses)
{
    empleado(7001, 70);
    // Four days of year 1 are already used. With 6 allowed, the run of five days has room for two:
    // 2 and 3 March are written, 4 to 6 March are refused.
    for (int i = 0; i < 4; ++i)
        incidencia(7001, QDate(2025, 1, 10 + i), QStringLiteral("A"), 200, 1);
    ctl.TraeEmpleado(7001);
    // Set after loading the employee, because TraeEmpleado sets the service year itself from the
    // seniority.
    ctl.ejercicio = 1;
    ctl.Aplicar(PaginaVacaciones::PorEmpleado, QDate(2026, 3, 2), QDate(2026, 3, 6));
    EXPECT_EQ(vacaciones(7001, 1), 6);
    EXPECT_EQ(slotsDe(7001, QDate(2026, 3, 3)), QStringList{QStringLiteral("A:200")});
    EXPECT_TRUE(slotsDe(7001, QDate(2026, 3, 4)).isEmpty());
    const QStringList& r = ctl.resultados();
    EXPECT_EQ(r.mid(0, 2), (QStringList{QString(), QStringLiteral("Resultados del proceso:")}));
    // The first four lines are the heading; the two not compared above are skipped here. Written
    // days show the month by name and refused ones by number, so the texts must be matched
    // exactly.
    EXPECT_EQ(r.mid(4), (QStringList{
                            QStringLiteral("Se añadió el día de Vacaciones: Empleado: 7001 con Fecha: 02/mar/2026"),
                            QStringLiteral("Se añadió el día de Vacaciones: Empleado: 7001 con Fecha: 03/mar/2026"),
                            QStringLiteral("No se puede añadir el día de Vacaciones, regla no válida. Empleado: 7001 con Fecha: 04/03/2026"),
                            QStringLiteral("No se puede añadir el día de Vacaciones, regla no válida. Empleado: 7001 con Fecha: 05/03/2026"),
                            QStringLiteral("No se puede añadir el día de Vacaciones, regla no válida. Empleado: 7001 con Fecha: 06/03/2026")}));
    EXPECT_TRUE(ctl.mostrarResultados());
    EXPECT_EQ(statusText, QStringLiteral("Proceso concluido"));
    // One audit row for each day written; the three refused days leave none.
    EXPECT_EQ(auditRows(), (QList<std::pair<int, QString>>{{17, QStringLiteral("Empleado: 7001")},
                                                         {17, QStringLiteral("Empleado: 7001")}}));

    // The written row as the reports read it.
    QSqlQuery q;
    ASSERT_TRUE(db->session().select(q, QStringLiteral("SELECT Tipo, PagaEmpresa, PorCienFalta, LoginAplico, FechaAplico "
                                                       "FROM Incidencias WHERE ClaveEmpleado = 7001 AND FechaIncidencia = ?"),
                                     {QDate(2026, 3, 2)})
                && q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    EXPECT_EQ(q.value(1).toInt(), 1);
    EXPECT_EQ(q.value(2).toDouble(), 0.0);
    EXPECT_EQ(q.value(3).toString(), state.sUserName);
    // The time of application comes from the injected clock, so it can be compared for equality.
    EXPECT_EQ(q.value(4).toDateTime(), fx.clock.now());

    // A day already written, with the year full, is refused although it would replace itself.
    ctl.Aplicar(PaginaVacaciones::PorEmpleado, QDate(2026, 3, 2), QDate(2026, 3, 2));
    EXPECT_EQ(vacaciones(7001, 1), 6);
    EXPECT_TRUE(ctl.resultados().last().startsWith(QStringLiteral("No se puede añadir el día de Vacaciones, regla no válida.")));
}

// A range that cannot be walked (an empty first date never reaches the last)
// is refused before any day, for each page and both actions.
TEST_F(Vacaciones, ARangeThatCannotBeWalkedIsRefused)
{
    empleado(7003, 70);
    ctl.TraeEmpleado(7003);
    ctl.ejercicio = 1;
    const QDate dia(2026, 4, 6);
    // An empty start, both ends empty, a start too far back and an end too far ahead. Each goes
    // through both pages and both actions.
    const std::pair<QDate, QDate> rangos[] = {{QDate(), dia}, {QDate(), QDate()}, {QDate(1858, 11, 17), dia},
                                               {dia, QDate(2150, 1, 1)}};
    for (const auto& [desde, hasta] : rangos)
        for (PaginaVacaciones p : {PaginaVacaciones::PorEmpleado, PaginaVacaciones::PorBloque}) {
            // Cleared on each pass, so the two texts expected below are exactly one from Aplicar
            // and one from Suprimir.
            boxes.messages.clear();
            ctl.Aplicar(p, desde, hasta);
            ctl.Suprimir(p, desde, hasta);
            // On the block page no employee is listed either, yet the range message is the one
            // shown: the range is checked first.
            EXPECT_EQ(boxes.texts(), QStringList(2, QStringLiteral("Seleccione un rango de fechas")))
                << desde.toString(Qt::ISODate).toStdString();
        }
    EXPECT_EQ(vacaciones(7003, 1), 0);
}

TEST_F(Vacaciones, VacationDayReplacesWhatSlotAHolds)
{
    empleado(7002, 70);
    const QDate dia(2026, 4, 6);
    // Slot "A" holds another key and slot "B" is taken too: the run must replace the first and
    // leave the second alone.
    incidencia(7002, dia, QStringLiteral("A"), 100);
    incidencia(7002, dia, QStringLiteral("B"), 5);
    ctl.TraeEmpleado(7002);
    ctl.ejercicio = 2;
    ctl.Aplicar(PaginaVacaciones::PorEmpleado, dia, dia);
    EXPECT_EQ(slotsDe(7002, dia), (QStringList{QStringLiteral("A:200"), QStringLiteral("B:5")}));
    EXPECT_EQ(vacaciones(7002, 2), 1);

    // Removal takes key 200 from slot "A" only; a day without one writes no line.
    ctl.Suprimir(PaginaVacaciones::PorEmpleado, dia, dia.addDays(1));
    EXPECT_EQ(slotsDe(7002, dia), QStringList{QStringLiteral("B:5")});
    EXPECT_EQ(ctl.resultados().last(),
              QStringLiteral("Se suprimió el Día de Vacaciones del Empleado: 7002 con Fecha: 06/04/2026"));
    EXPECT_EQ(auditRows().last(), (std::pair<int, QString>{17, QStringLiteral("Suprimió: 7002")}));
}

TEST_F(Vacaciones, EveryDayRefusedWithoutAMatchingRuleYear)
{
    struct Caso {
        const char* nombre;
        int regla;
        int ejercicio;
    };
    // Each case leaves the lookup of rule and service year without a row. Rule 70, for example,
    // has two years, so year 3 finds nothing, and a missing row means no day is allowed.
    const Caso casos[] = {
        {"no rule", 0, 1},
        {"service year 0 has no row", 1, 0},
        {"service year past the rule", 70, 3},
        {"a deleted rule", 79, 1},
    };
    for (const Caso& c : casos) {
        empleado(7003, c.regla);
        // The employee is written again with another rule on each pass, so he has to be reloaded
        // for the controller to see it. The service year is set afterwards, as loading changes it.
        ctl.TraeEmpleado(7003);
        ctl.ejercicio = c.ejercicio;
        ctl.Aplicar(PaginaVacaciones::PorEmpleado, QDate(2026, 5, 4), QDate(2026, 5, 5));
        EXPECT_EQ(count(QStringLiteral("Incidencias"), QStringLiteral("ClaveEmpleado = 7003")), 0) << c.nombre;
    }
}

TEST_F(Vacaciones, EmployeePageShowsSeniorityAndDaysPerYear)
{
    fx.clock.time = at(2026, 12, 17, 9);
    // From 17 December 2025 at 02 to 17 December 2026 at 09 there are 365 days and 7 hours, 8767
    // hours, just over one year of 8766.
    empleado(7004, 70, 0, at(2025, 12, 17, 2, 45));
    // Year 1 gets one day in the past and one still to come, so that assigned and enjoyed days
    // differ.
    incidencia(7004, hoy.addDays(-20), QStringLiteral("A"), 200, 1);
    incidencia(7004, hoy.addDays(30), QStringLiteral("A"), 200, 1);
    incidencia(7004, hoy.addDays(-3), QStringLiteral("A"), 200, 2);
    incidencia(7004, hoy.addDays(-4), QStringLiteral("A"), 100, 2);   // not a vacation day
    ctl.TraeEmpleado(7004);
    const schedules::EmpleadoVacaciones& e = ctl.empleado();
    EXPECT_EQ(e.lblNombre, QStringLiteral("  Emp7004 Prueba Vac"));
    EXPECT_EQ(e.lblRegla, QStringLiteral("70 - Regla 70"));
    EXPECT_EQ(e.lblFechaContratacion, QStringLiteral("17/12/2025"));
    EXPECT_EQ(e.antiguedad, 1);
    EXPECT_EQ(ctl.ejercicio, 1);
    ASSERT_TRUE(ctl.OpenDataVacacionesPorEmpleado(7004));
    ASSERT_EQ(ctl.porAnio().size(), 2u);
    const auto& y1 = ctl.porAnio()[0];
    const auto& y2 = ctl.porAnio()[1];
    // The days left are those granted minus those enjoyed, not those assigned: 6 - 1 = 5, although
    // 2 are assigned.
    EXPECT_EQ((QList<int>{y1.Antiguedad, y1.Dias, y1.Asignados, y1.Disfrutados, y1.PorDisfrutar}),
              (QList<int>{1, 6, 2, 1, 5}));
    // The incidence with key 100 falls in the same year and is not counted, so one day is assigned
    // and 3 - 1 = 2 are left.
    EXPECT_EQ((QList<int>{y2.Antiguedad, y2.Dias, y2.Asignados, y2.Disfrutados, y2.PorDisfrutar}),
              (QList<int>{2, 3, 1, 1, 2}));
}

TEST_F(Vacaciones, RestrictedUserCannotLoadOrListOthers)
{
    empleado(7005, 70, 1);
    empleado(7006, 70, 2);
    // Limits the user to department 1, which holds 7005 but not 7006.
    state.iClaveDepartamentoUsuario = 1;
    ctl.TraeEmpleado(7006);
    // A refused load leaves no employee in the controller, so the run after it stops at
    // "Seleccione un Empleado" instead of writing for 7006.
    EXPECT_EQ(ctl.empleado().clave, 0);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Usted solo puede modificar empleados del Departamento 1")});
    ctl.Aplicar(PaginaVacaciones::PorEmpleado, QDate(2026, 6, 1), QDate(2026, 6, 1));
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("Seleccione un Empleado"));
    // Passes when the query is refused and also when it succeeds with no rows; only listed years
    // would fail it.
    EXPECT_FALSE(ctl.OpenDataVacacionesPorEmpleado(7006) && !ctl.porAnio().empty());

    dialogs::FiltroEmpleados f;
    // The filter spans both employees, so it is the user's restriction that drops 7006 from the
    // list.
    f.fClaveEmpleadoINI = 7005;
    f.fClaveEmpleadoFIN = 7006;
    ctl.setFiltroEmpleados(f);
    ASSERT_TRUE(ctl.OpenDataEmpleados());
    ASSERT_EQ(ctl.empleados().size(), 1u);
    EXPECT_EQ(ctl.empleados()[0][0].toInt(), 7005);

    // Both have a vacation on the same day, so only the department can tell them apart in the
    // listing.
    incidencia(7006, QDate(2026, 6, 2), QStringLiteral("A"), 200, 1);
    incidencia(7005, QDate(2026, 6, 2), QStringLiteral("A"), 200, 1);
    ASSERT_TRUE(ctl.OpenDataVacaciones(QDate(2026, 6, 2), QDate(2026, 6, 2)));
    ASSERT_EQ(ctl.vacaciones().size(), 1u);
    EXPECT_EQ(ctl.vacaciones()[0][0].toInt(), 7005);
}

TEST_F(Vacaciones, BlockRunHandlesCheckedRowsAndMarksEachStatus)
{
    empleado(7011, 70);
    empleado(7012, 70);
    empleado(7013, 70);
    dialogs::FiltroEmpleados f;
    f.fClaveEmpleadoINI = 7011;
    f.fClaveEmpleadoFIN = 7013;
    ctl.setFiltroEmpleados(f);
    ASSERT_TRUE(ctl.OpenDataEmpleados());
    ASSERT_EQ(ctl.empleados().size(), 3u);
    // sel runs parallel to empleados(), one flag per listed row, and a fresh list starts with
    // every flag off.
    EXPECT_EQ(ctl.sel, (std::vector<bool>{false, false, false}));

    // With no row checked the run ends with its own status text and leaves no audit row, which
    // keeps the single-row check further down exact.
    ctl.Aplicar(PaginaVacaciones::PorBloque, QDate(2026, 7, 6), QDate(2026, 7, 7));
    EXPECT_EQ(statusText, QStringLiteral("Proceso concluido. No hay empleados seleccionados"));
    EXPECT_TRUE(auditRows().isEmpty());

    // Checks rows 0 and 2, employees 7011 and 7013, and leaves 7012 between them as the untouched
    // case.
    ctl.cambiaSel(0);
    ctl.cambiaSel(2);
    // Makes writes fail for 7013 alone. They are repaired right after the run, before the removal
    // below needs the table.
    rompeEscrituras(QStringLiteral("Incidencias"), 7013);
    ctl.ejercicio = 1;
    ctl.Aplicar(PaginaVacaciones::PorBloque, QDate(2026, 7, 6), QDate(2026, 7, 7));
    reparaEscrituras(QStringLiteral("Incidencias"));
    // One status per row: the failure of 7013 does not undo 7011, and the unchecked row stays
    // blank.
    EXPECT_EQ(ctl.statusFila, (std::vector<QString>{QStringLiteral("Ok"), QString(), QStringLiteral("Error")}));
    EXPECT_EQ(vacaciones(7011, 1), 2);
    EXPECT_EQ(vacaciones(7012, 1), 0);
    EXPECT_EQ(vacaciones(7013, 1), 0);
    EXPECT_TRUE(ctl.resultados().contains(
        QStringLiteral("No se puede añadir el día de Vacaciones: Empleado: 7013 con Fecha: 06/07/2026")));
    EXPECT_TRUE(ctl.mostrarResultados());
    EXPECT_TRUE(logText().contains(QStringLiteral("|Aplicar Vacaciones|Error al actualizar las Vacaciones en la DB|Error: |")));
    // A block run is audited once as a whole, not once per day as on the employee page.
    EXPECT_EQ(auditRows(), (QList<std::pair<int, QString>>{{17, QStringLiteral("Varios Empleados")}}));
    EXPECT_EQ(ctl.vacaciones().size(), 2u);   // the "Vacaciones" page reloaded for the range

    // The list was not reloaded, so the rows checked for the first run are still the ones handled
    // here.
    ctl.Suprimir(PaginaVacaciones::PorBloque, QDate(2026, 7, 6), QDate(2026, 7, 7));
    EXPECT_EQ(vacaciones(7011, 1), 0);
    EXPECT_EQ(ctl.statusFila[0], QStringLiteral("Ok"));
    EXPECT_EQ(auditRows().last(), (std::pair<int, QString>{17, QStringLiteral("Suprimió de Varios Empleados")}));
}

// Works on a database of its own, because it drops a table that the other tests need.
TEST(VacacionesSinRegla, UnreadableRuleWritesNothingAndIsShownOnce)
{
    auto db = TestDatabase::create(QStringLiteral("sinregla"));
    ASSERT_TRUE(db);
    ServicesFixture fx(*db, QStringLiteral("sinregla"));
    ASSERT_TRUE(fx.connection.ConnectDB());
    ASSERT_TRUE(db->session().exec(QStringLiteral("INSERT INTO Empleados (ClaveEmpleado, ClaveRegla) VALUES (1, 1)")));
    schedules::VacacionesController ctl({fx.connection.session(), fx.audit, fx.log, fx.boxes, fx.state, fx.clock,
                                         [&] { return fx.connection.ConnectDB(); }, {}, {}, nullptr});
    ctl.TraeEmpleado(1);
    ASSERT_EQ(ctl.empleado().clave, 1);
    // Dropped only after the employee is loaded, so the failure falls on reading the rule inside
    // Aplicar.
    ASSERT_TRUE(db->session().exec(QStringLiteral("DROP TABLE ReglaVacacionalDetalle")));
    ctl.ejercicio = 1;
    ctl.Aplicar(PaginaVacaciones::PorEmpleado, QDate(2026, 8, 3), QDate(2026, 8, 5));
    EXPECT_EQ(db->session().scalar(QStringLiteral("SELECT COUNT(*) FROM Incidencias")).toInt(), 0);
    EXPECT_EQ(fx.boxes.texts(), QStringList{schedules::kErrorReglaVacaciones});
    // Each of the three days tries the rule again and logs its failure, while the box appears once
    // per run.
    EXPECT_EQ(fx.logText().count(QStringLiteral("|Vacaciones|Error al leer la Regla de Vacaciones|Error: |")), 3);
    // The last line names 5 August: the run goes on to the end of the range after the first
    // failure.
    EXPECT_EQ(ctl.resultados().last(),
              QStringLiteral("No se puede añadir el día de Vacaciones: 200 al Empleado: 1 con Fecha: 05/08/2026"));
}

} // namespace
} // namespace tarvex::test
