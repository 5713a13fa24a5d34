// The plan editor on the real schema: turns from a schedule per weekday and
// from a calendar (start day, wrap, night turns, several turns of one day),
// range removal, the save's refusals in order, the save and load of master,
// dated rows and detection group, and the engine planning punches from a
// plan built here.
#include "attendance/engine/scenario.h"
#include "schedules/logic/plan_asistencia.h"
#include "tests/catalogue/catalogue_fixture.h"

using namespace tarvex;
using namespace tarvex::schedules;

namespace {

// Expected dates are written as offsets from this day, so addDays(1) is Tuesday and addDays(7) the
// next Monday. The weekday matters: the "Mondays" case counts on it, and the punches in the engine
// test spell out this same date.
const QDate kLunes(2025, 3, 3);   // a Monday

QDateTime at(const QDate& d, int h, int m) { return QDateTime(d, QTime(h, m)); }

class PlanTest : public test::CatalogueFixture {
protected:
    // Each call gives a separate editor, already opened, on the fixture's one database. A test can
    // therefore save with one controller and load with a second, knowing that what the second
    // holds was read back from the tables.
    std::unique_ptr<PlanAsistenciaController> ctl()
    {
        auto c = std::make_unique<PlanAsistenciaController>(env(), fx.clock);
        c->abrir();
        return c;
    }
    // A calendar of (week, day, schedule) rows, replacing an earlier one.
    void calendario(int clave, std::initializer_list<std::array<int, 3>> filas)
    {
        // Clearing both tables for the key lets a loop build the same calendar key again, as the
        // cases on 1200 do, without turns of the previous case mixing in.
        exec(QStringLiteral("DELETE FROM CalendarioDetalle WHERE ClaveCalendario = ?"), {clave});
        exec(QStringLiteral("DELETE FROM CalendarioMaestro WHERE ClaveCalendario = ?"), {clave});
        // The description is derived from the key, so tests can predict it: key 1100 gives
        // "Calendario 1100" in the generated turns and in the label.
        exec(QStringLiteral("INSERT INTO CalendarioMaestro (ClaveCalendario, DescripcionCalendario) VALUES (?, ?)"),
             {clave, QStringLiteral("Calendario %1").arg(clave)});
        // Rows go in exactly as listed, even when that is not time order. The case with two turns
        // on day 2 relies on this: schedule 4 is inserted before schedule 3.
        for (const auto& f : filas)
            exec(QStringLiteral("INSERT INTO CalendarioDetalle (ClaveCalendario, Semana, Dia, ClaveHorario) VALUES (?, ?, ?, ?)"),
                 {clave, f[0], f[1], f[2]});
    }
    // Generates `dias` days from `desde` with the calendar as source.
    void generaCalendario(PlanAsistenciaController& c, int clave, int edDia, const QDate& desde, int dias)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so callers still
        // have to check the resulting turns themselves.
        ASSERT_TRUE(c.TraeCalendario(clave));
        c.edDia = edDia;
        // With generar set, the range is apartirDe plus edDias days instead of fechaIni to
        // fechaFin. The flag stays set on the controller afterwards, so a later Aplicar() on it
        // uses the same kind of range.
        c.generar = true;
        c.apartirDe = desde;
        c.edDias = dias;
        c.Aplicar();
    }
    // A turn reduced to what the range tests compare. The defaulted equality covers these three
    // fields only, so IDs and clock times need checks of their own. A turn made from a plain
    // schedule has calendario 0.
    struct Turno {
        QDate fecha;
        int horario;
        int calendario;
        bool operator==(const Turno&) const = default;
    };
    static QList<Turno> turnos(const PlanAsistenciaController& c)
    {
        QList<Turno> out;
        // The date is that of the entry, so a night turn counts for the day it starts although its
        // exit falls on the next one.
        for (const engine::THorario& t : c.filas)
            out.append({t.Entrada.date(), t.ClaveHorario, t.ClaveCalendario});
        return out;
    }
};

} // namespace

TEST_F(PlanTest, CalendarStartsAtItsDayWrapsAndPutsNightExitsOnTheNextDay)
{
    // Nights on days 1 to 5, rest on 6 and 7; started at day 3 on a Monday.
    calendario(1100, {{1, 1, 5}, {1, 2, 5}, {1, 3, 5}, {1, 4, 5}, {1, 5, 5}, {1, 6, 1}, {1, 7, 1}});
    auto c = ctl();
    generaCalendario(*c, 1100, 3, kLunes, 9);
    // Starting at day 3, the nine dates take days 3, 4, 5, 6, 7, then wrap to 1, 2, 3, 4. That
    // gives schedules 5, 5, 5, 1, 1, 5, 5, 5, 5, with the rest days on Thursday and Friday instead
    // of the weekend.
    const QList<Turno> want = {{kLunes, 5, 1100},           {kLunes.addDays(1), 5, 1100}, {kLunes.addDays(2), 5, 1100},
                               {kLunes.addDays(3), 1, 1100}, {kLunes.addDays(4), 1, 1100}, {kLunes.addDays(5), 5, 1100},
                               {kLunes.addDays(6), 5, 1100}, {kLunes.addDays(7), 5, 1100}, {kLunes.addDays(8), 5, 1100}};
    EXPECT_EQ(turnos(*c), want);
    EXPECT_EQ(statusText, QStringLiteral("Fin del Proceso"));
    // An ASSERT, because the checks below index turns 0 and 8 directly.
    ASSERT_EQ(c->filas.size(), 9);
    // The night turn of Monday: entry 21:30, exit and both lunch marks on Tuesday.
    const engine::THorario& noche = c->filas[0];
    EXPECT_EQ(noche.ID, 1);
    EXPECT_EQ(noche.Entrada, at(kLunes, 21, 30));
    EXPECT_EQ(noche.Salida, at(kLunes.addDays(1), 6, 30));
    EXPECT_EQ(noche.EntradaComida, at(kLunes.addDays(1), 1, 0));
    EXPECT_EQ(noche.SalidaComida, at(kLunes.addDays(1), 2, 0));
    EXPECT_EQ(noche.Tipo, QStringLiteral("Normal"));
    EXPECT_EQ(noche.DescripcionCalendario, QStringLiteral("Calendario 1100"));
    // IDs are positions counted from 1, so the ninth turn has ID 9.
    EXPECT_EQ(c->filas[8].ID, 9);
    EXPECT_EQ(c->lblDescripcion, QStringLiteral("Calendario: 1100 Calendario 1100"));
}

TEST_F(PlanTest, CalendarDaysWithSeveralTurnsAndCalendarsOfOneDayNumber)
{
    struct Case {
        const char* name;
        std::initializer_list<std::array<int, 3>> filas;
        int edDia;
        QList<QList<int>> porFecha;   // schedules of each date, in time order
    };
    // First case: the four dates take days 1, 2, 3 and 1 again, and day 2 yields 3 before 4
    // whatever the insertion order. A calendar with a single day number repeats all its turns on
    // each date. In the last case days run 10, 11, 1, 9; sorted as text, 9 would follow 11 and the
    // last two dates would swap.
    const Case cases[] = {
        {"two turns on day 2", {{1, 1, 3}, {1, 2, 4}, {1, 2, 3}, {1, 3, 1}}, 1, {{3}, {3, 4}, {1}, {3}}},
        {"every row on day 1", {{1, 1, 4}, {1, 1, 3}}, 1, {{3, 4}, {3, 4}, {3, 4}, {3, 4}}},
        {"a single row", {{1, 1, 2}}, 1, {{2}, {2}, {2}, {2}}},
        {"days above 9 keep their order", {{1, 9, 2}, {1, 10, 3}, {1, 11, 4}, {1, 1, 1}}, 10, {{3}, {4}, {1}, {2}}},
    };
    for (const Case& k : cases) {
        calendario(1200, k.filas);
        auto c = ctl();
        generaCalendario(*c, 1200, k.edDia, kLunes, 4);
        QList<QList<int>> got(4);
        for (const engine::THorario& t : c->filas) {
            // The offset from Monday picks the list of that date. The check after it stops a turn
            // outside the four requested days from indexing past the end of got.
            const qint64 i = kLunes.daysTo(t.Entrada.date());
            ASSERT_TRUE(i >= 0 && i < 4) << k.name;
            got[i].append(t.ClaveHorario);
        }
        EXPECT_EQ(got, k.porFecha) << k.name;
    }
}

TEST_F(PlanTest, CalendarWithoutTheStartDayAddsNothingAndLogs)
{
    // Only days 1 and 2 exist, so the start day 5 asked for below matches no row.
    calendario(1300, {{1, 1, 2}, {1, 2, 2}});
    auto c = ctl();
    // Emptied so that the line looked for afterwards can only come from this run.
    fx.clearLog();
    generaCalendario(*c, 1300, 5, kLunes, 10);
    EXPECT_TRUE(c->filas.isEmpty());
    EXPECT_TRUE(logText().contains(QStringLiteral("|Plan de Asistencia|Error al ajustar el rango en los Calendarios")));
    // A calendar without rows.
    exec(QStringLiteral("DELETE FROM CalendarioDetalle WHERE ClaveCalendario = 1300"));
    // The controller still holds key 1300 and its range from before the rows were deleted, so it
    // is Aplicar() that reports the empty calendar.
    c->Aplicar();
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("El Calendario no ha sido registrado"));
}

TEST_F(PlanTest, ScheduleByWeekdayOverwritesItsDatesAndCalendarReplacesTheRange)
{
    auto c = ctl();
    c->fechaIni = kLunes;
    c->fechaFin = kLunes.addDays(13);
    ASSERT_EQ(c->TraeHorario(2).ID, 1);
    EXPECT_EQ(c->lblDescripcion, QStringLiteral("Horario: 2 Oficina"));
    // Both ends of the range count: the 14 days from Monday hold two Mondays, the 3rd and the
    // 10th, so two turns are expected.
    c->aplicaA = 1;   // Mondays
    c->Aplicar();
    EXPECT_EQ(turnos(*c), (QList<Turno>{{kLunes, 2, 0}, {kLunes.addDays(7), 2, 0}}));

    // Every day of the first week: Monday overwritten, the others added.
    c->TraeHorario(3);
    c->aplicaA = 0;
    c->fechaFin = kLunes.addDays(6);
    c->Aplicar();
    // The two Mondays plus the six other days of the first week. Monday the 3rd is replaced, not
    // duplicated, otherwise there would be nine turns.
    ASSERT_EQ(c->filas.size(), 8);
    EXPECT_EQ(c->filas[0].ClaveHorario, 3);
    EXPECT_EQ(c->filas[0].Entrada, at(kLunes, 6, 0));
    // The second Monday lies outside the new range, so it keeps schedule 2, but it moves to the
    // end and is renumbered to 8.
    EXPECT_EQ(c->filas[7].ClaveHorario, 2);
    EXPECT_EQ(c->filas[7].ID, 8);

    // A calendar over Wednesday to Friday first removes those dates.
    calendario(1400, {{1, 1, 4}, {1, 1, 5}});
    // Loading a calendar also switches the source away from the schedule loaded before, which
    // bHorario shows.
    ASSERT_TRUE(c->TraeCalendario(1400));
    EXPECT_FALSE(c->bHorario);
    c->edDia = 1;
    c->fechaIni = kLunes.addDays(2);
    c->fechaFin = kLunes.addDays(4);
    c->Aplicar();
    // Three dates leave and come back with two turns each, as the calendar has both rows on day 1:
    // 8 - 3 + 6 = 11. Wednesday's pair sits at indexes 2 and 3, behind Monday and Tuesday.
    ASSERT_EQ(c->filas.size(), 11);
    EXPECT_EQ(c->filas[2].ClaveHorario, 4);
    EXPECT_EQ(c->filas[3].ClaveHorario, 5);
    EXPECT_EQ(c->filas[3].ClaveCalendario, 1400);

    // Removing Fridays of the generated range, not of the "De"/"a" range.
    c->generar = true;
    c->apartirDe = kLunes.addDays(4);
    c->edDias = 1;
    c->fechaIni = kLunes;
    c->fechaFin = kLunes.addDays(13);
    c->aplicaA = 0;
    c->Remover();
    // The generated range is the single Friday, whose two turns go: 11 - 2 = 9. Had the 14 days
    // from fechaIni been used, with aplicaA 0 the list would be empty. The last ID shows that the
    // rest is renumbered.
    EXPECT_EQ(c->filas.size(), 9);
    EXPECT_EQ(c->filas.last().ID, 9);

    // No date, no source.
    c->generar = false;
    // With generar off the range comes from fechaIni again, so an invalid date there has to stop
    // both Aplicar() and Remover().
    c->fechaIni = QDate();
    c->Aplicar();
    c->Remover();
    // The opposite case: a date is given, but this new editor has had neither a schedule nor a
    // calendar loaded.
    auto d = ctl();
    d->fechaIni = kLunes;
    d->Aplicar();
    // Only the last three boxes belong to these three calls, in the order they were made.
    EXPECT_EQ(boxes.texts().mid(boxes.texts().size() - 3),
              (QStringList{QStringLiteral("Seleccione un rango de fechas"), QStringLiteral("Seleccione un rango de fechas"),
                           QStringLiteral("Seleccione un Calendario o un Horario")}));
}

TEST_F(PlanTest, SaveRefusalsComeInTheirOrder)
{
    calendario(1500, {{1, 1, 2}});
    calendario(1501, {{1, 1, 3}});
    struct Case {
        const char* name;
        int clave;
        const char* descripcion;
        bool conTurnos;
        bool deteccion;
        int calendarios;
        const char* message;
    };
    // Each case passes the checks of the cases above it and fails the next, so the order of the
    // checks is visible. "no key" also lacks a description, turns and detection calendars, yet
    // only the message about the key may appear.
    const Case cases[] = {
        {"no key", 0, "", false, true, 0, "Para registrar un nuevo Plan oprima el botón Nuevo"},
        {"no description", 1500, "  ", false, true, 0, "Falta la descripción"},
        {"no turns", 1500, "Plan", false, true, 0, "Agrege al menos un día al Plan de Asistencia"},
        {"detection with one calendar", 1500, "Plan", true, true, 1,
         "Para activar la Detección Automática de Calendarios se requieren al menos 2 calendarios"},
    };
    for (const Case& k : cases) {
        auto c = ctl();
        c->claveEdit = k.clave;
        c->descripcion = QString::fromUtf8(k.descripcion);
        if (k.conTurnos)
            generaCalendario(*c, 1500, 1, kLunes, 3);
        c->setDeteccion(k.deteccion);
        for (int i = 0; i < k.calendarios; ++i) {
            // EscribeCalendario() writes into the current slot, so slotActual has to be set before
            // each call.
            c->slotActual = i;
            c->EscribeCalendario(1500 + i, QStringLiteral("x"));
        }
        // Whatever the setup showed is dropped. The whole list is compared below, so a refusal
        // must show exactly one box.
        boxes.messages.clear();
        EXPECT_FALSE(c->Guardar()) << k.name;
        EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8(k.message)}) << k.name;
    }
    // None of the refused saves may leave a master row behind.
    EXPECT_EQ(count(QStringLiteral("PlanAsistenciaMaestro"), QStringLiteral("ClavePlan = 1500")), 0);
}

TEST_F(PlanTest, SaveAndLoadRoundTripWithDetectionGroupAndFourDigitKeys)
{
    // With the keys from 1000 up removed and 999 inserted, the next free key is known: btnNuevo()
    // has to step from three digits to four.
    exec(QStringLiteral("DELETE FROM PlanAsistenciaDetalle WHERE ClavePlan >= 1000"));
    exec(QStringLiteral("DELETE FROM GrupoCalendario WHERE ClavePlan >= 1000"));
    exec(QStringLiteral("DELETE FROM PlanAsistenciaMaestro WHERE ClavePlan >= 1000"));
    exec(QStringLiteral("INSERT INTO PlanAsistenciaMaestro (ClavePlan, DescripcionPlan, DeteccionAutomatica) VALUES (999, 'x', 0)"));
    calendario(1600, {{1, 1, 3}, {1, 2, 5}, {1, 3, 1}});
    calendario(1601, {{1, 1, 4}});

    auto c = ctl();
    c->btnNuevo();
    EXPECT_EQ(c->claveEdit, 1000);
    c->descripcion = QStringLiteral("Rotación con detección");
    // Five dates over a calendar of three days, starting at day 2, take days 2, 3, 1, 2, 3 and so
    // schedules 5, 1, 3, 5, 1. Two of them are night turns, which makes the dates of the exits
    // worth comparing after loading.
    generaCalendario(*c, 1600, 2, kLunes, 5);
    c->setDeteccion(true);
    c->slotActual = 0;
    // The return value is the slot counted from 1: slot 0 gives 1 and slot 4 gives 5. The gap
    // between the two slots checks that positions survive the save.
    EXPECT_EQ(c->EscribeCalendario(1600, QStringLiteral("Calendario 1600")), 1);
    c->slotActual = 4;
    EXPECT_EQ(c->EscribeCalendario(1601, QStringLiteral("Calendario 1601")), 5);
    EXPECT_TRUE(c->SeRepite(1601));
    EXPECT_FALSE(c->SeRepite(1602));
    ASSERT_TRUE(c->Guardar()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(statusText, QStringLiteral("Se actualizarón los datos"));
    // The group is saved as 20 rows whatever is filled in; unused slots carry calendar 0, here 20
    // - 2 = 18. Slot 4 is stored under ID 5.
    EXPECT_EQ(count(QStringLiteral("GrupoCalendario"), QStringLiteral("ClavePlan = 1000")), 20);
    EXPECT_EQ(count(QStringLiteral("GrupoCalendario"), QStringLiteral("ClavePlan = 1000 AND ClaveCalendario = 0")), 18);
    EXPECT_EQ(scalar(QStringLiteral("SELECT ClaveCalendario FROM GrupoCalendario WHERE ClavePlan = 1000 AND ID = 5")).toInt(), 1601);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Fecha FROM PlanAsistenciaDetalle WHERE ClavePlan = 1000 AND ID = 1")).toDate(), kLunes);

    auto d = ctl();
    ASSERT_TRUE(d->TraePlan(1000));
    EXPECT_EQ(statusText, QStringLiteral("Plan 1000 encontrado"));
    EXPECT_EQ(d->descripcion, QStringLiteral("Rotación con detección"));
    EXPECT_TRUE(d->deteccion);
    EXPECT_EQ(turnos(*d), turnos(*c));
    ASSERT_EQ(d->filas.size(), c->filas.size());
    // turnos() compares dates and keys only. This loop adds the clock times, including night exits
    // that fall on the day after the stored entry date.
    for (qsizetype i = 0; i < d->filas.size(); ++i) {
        EXPECT_EQ(d->filas[i].ID, c->filas[i].ID);
        EXPECT_EQ(d->filas[i].Entrada, c->filas[i].Entrada);
        EXPECT_EQ(d->filas[i].Salida, c->filas[i].Salida);
    }
    EXPECT_EQ(d->calendarios[0].ClaveCalendario, 1600);
    EXPECT_EQ(d->calendarios[4].ClaveCalendario, 1601);
    EXPECT_EQ(d->calendarios[4].DescripcionCalendario, QStringLiteral("Calendario 1601"));
    // Counts the filled slots, not the position of the last one: slots 0 and 4 make 2.
    EXPECT_EQ(d->NumCalendarios(), 2);
    EXPECT_EQ(d->lClaveCalendario, 1600);

    // An update without detection keeps the group rows.
    d->setDeteccion(false);
    // The first call comes before the test has set any selection dates. Both calls together take
    // away one turn, so five become four.
    d->Remueve(0);
    d->SelectStartDate = kLunes;
    d->SelectEndDate = kLunes;
    d->Remueve(0);
    d->Numera();
    ASSERT_TRUE(d->Guardar());
    EXPECT_EQ(count(QStringLiteral("PlanAsistenciaDetalle"), QStringLiteral("ClavePlan = 1000")), 4);
    EXPECT_EQ(count(QStringLiteral("GrupoCalendario"), QStringLiteral("ClavePlan = 1000")), 20);

    // The answer has to be queued before Suprimir() asks its question.
    boxes.answers.push_back(ui::MsgAnswer::Yes);
    ASSERT_TRUE(d->Suprimir());
    EXPECT_EQ(count(QStringLiteral("PlanAsistenciaMaestro"), QStringLiteral("ClavePlan = 1000")), 0);
    EXPECT_EQ(count(QStringLiteral("GrupoCalendario"), QStringLiteral("ClavePlan = 1000")), 0);
    EXPECT_FALSE(d->TraePlan(1000));
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("El Plan de Asistencia no ha sido registrado"));
    EXPECT_EQ(statusText, QStringLiteral("Plan 1000 no registrado"));

    // One row for each change that went through, in order: first save, second save, deletion. The
    // lookup of the deleted plan adds none.
    const QList<std::pair<int, QString>> audit = auditRows();
    ASSERT_EQ(audit.size(), 3);
    EXPECT_EQ(audit[0], std::make_pair(23, QStringLiteral("Clave: 1000")));
    EXPECT_EQ(audit[1], std::make_pair(24, QStringLiteral("Clave: 1000")));
    EXPECT_EQ(audit[2], std::make_pair(25, QStringLiteral("Clave: 1000")));
}

TEST_F(PlanTest, LoadingAGroupWithAnEmptyFirstSlotSaysTheCalendarIsMissing)
{
    exec(QStringLiteral("DELETE FROM GrupoCalendario WHERE ClavePlan = 1700"));
    exec(QStringLiteral("DELETE FROM PlanAsistenciaMaestro WHERE ClavePlan = 1700"));
    exec(QStringLiteral("INSERT INTO PlanAsistenciaMaestro (ClavePlan, DescripcionPlan, DeteccionAutomatica) VALUES (1700, 'g', 1)"));
    exec(QStringLiteral("INSERT INTO GrupoCalendario (ID, ClavePlan, ClaveCalendario) VALUES (1, 1700, 0)"));
    exec(QStringLiteral("INSERT INTO GrupoCalendario (ID, ClavePlan, ClaveCalendario) VALUES (2, 1700, 1)"));
    auto c = ctl();
    // Loading still succeeds when the message appears, and the remaining slots are filled: the row
    // with ID 2 lands in calendarios[1].
    ASSERT_TRUE(c->TraePlan(1700));
    EXPECT_TRUE(c->filas.isEmpty());
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("El Calendario no ha sido registrado")});
    EXPECT_EQ(c->calendarios[1].ClaveCalendario, 1);
}

// The engine plans the punches of an employee on a plan built and saved here.
TEST(PlanEngine, PunchesFollowAPlanBuiltFromACalendar)
{
    auto db = test::TestDatabase::create(QStringLiteral("plan_engine"));
    test::ServicesFixture fx(*db, QStringLiteral("plan_engine"));
    ASSERT_TRUE(fx.connection.ConnectDB());
    // This test stands outside PlanTest, so it opens its own database and puts together the
    // environment that the fixture would otherwise supply.
    catalogue::CatalogueEnv env{fx.connection.session(), fx.audit, fx.log, fx.boxes, [] { return true; },
                                [](const QString&) {}, nullptr};
    QString err;
    ASSERT_TRUE(db->session().exec(QStringLiteral("INSERT INTO CalendarioMaestro (ClaveCalendario, DescripcionCalendario) VALUES (1234, 'Noches')"), {}, &err));
    for (int dia = 1; dia <= 7; ++dia)
        ASSERT_TRUE(db->session().exec(QStringLiteral("INSERT INTO CalendarioDetalle (ClaveCalendario, Semana, Dia, ClaveHorario) VALUES (1234, 1, ?, ?)"),
                                       {dia, dia <= 5 ? 5 : 1}, &err));
    PlanAsistenciaController c(env, fx.clock);
    c.abrir();
    c.claveEdit = 1234;
    c.descripcion = QStringLiteral("Noches");
    ASSERT_TRUE(c.TraeCalendario(1234));
    c.edDia = 1;
    // Day 1 falls on Monday, so the seven dates match the calendar's days one to one: nights from
    // Monday to Friday, schedule 1 on the weekend.
    c.fechaIni = kLunes;
    c.fechaFin = kLunes.addDays(6);
    c.Aplicar();
    ASSERT_TRUE(c.Guardar());
    // The editor's session is closed before the engine starts on the other one, so the engine
    // works from the saved rows.
    fx.connection.session().close();

    engine::Escenario e;
    // The two punches surround Monday's night turn: five minutes before the 21:30 entry, and ten
    // minutes after the 06:30 exit on Tuesday.
    ASSERT_TRUE(e.carga(QStringLiteral("hoy 2025-03-10\n"
                                       "empleado 1 plan=1234\n"
                                       "checada 1 2025-03-03 21:25\n"
                                       "checada 1 2025-03-04 06:40\n"),
                        &err))
        << err.toStdString();
    ASSERT_TRUE(e.ejecuta(db->session(), [](const QString&) {}, &err)) << err.toStdString();
    const QString out = engine::Escenario::resultado(db->session());
    // The entry and the next morning's exit of Monday's night turn.
    EXPECT_TRUE(out.contains(QStringLiteral("2025-03-03 21:25:00\t1\t")) || out.contains(QStringLiteral("2025-03-03 21:25:00\t1\n")))
        << out.toStdString();
    const QStringList lines = out.split(QLatin1Char('\n'));
    int asistencia = lines.indexOf(QStringLiteral("# Asistencia"));
    // indexOf() gives -1 when the title is absent, which would make the row read below an
    // unrelated one.
    ASSERT_GE(asistencia, 0) << out.toStdString();
    ASSERT_GT(lines.size(), asistencia + 2);
    const QString fila = lines[asistencia + 2];
    // One row has to hold the planned entry, the planned exit on Tuesday and the 06:40 punch. This
    // shows that the morning punch was matched to the turn that began the evening before.
    EXPECT_TRUE(fila.contains(QStringLiteral("2025-03-03 21:30:00"))) << fila.toStdString();
    EXPECT_TRUE(fila.contains(QStringLiteral("2025-03-04 06:30:00"))) << fila.toStdString();
    EXPECT_TRUE(fila.contains(QStringLiteral("2025-03-04 06:40:00"))) << fila.toStdString();
    EXPECT_TRUE(fila.contains(QStringLiteral("\t1234\t"))) << fila.toStdString();
}
