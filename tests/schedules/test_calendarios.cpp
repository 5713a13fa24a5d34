// The calendar editor's rules and rows on the real schema: the save's checks
// with their messages, the rotation weeks, rows read in (week, day) order,
// keys of four digits, and the writes with their audit rows.
#include "schedules/logic/calendarios.h"
#include "tests/catalogue/catalogue_fixture.h"

using namespace tarvex;
using namespace tarvex::schedules;

namespace {

// Rows of (day, schedule); schedule 0 is a row without schedule.
QList<FilaCalendario> filasDe(std::initializer_list<std::pair<int, int>> dias)
{
    QList<FilaCalendario> out;
    for (const auto& [dia, horario] : dias) {
        FilaCalendario f;
        // The ID is taken before the append, so it runs from 1 in list order whatever the day
        // numbers are: three pairs give 1, 2 and 3.
        f.ID = int(out.size()) + 1;
        f.Dia = dia;
        f.horario.ClaveHorario = horario;
        out.append(f);
    }
    return out;
}

// The helpers prepare a controller's rows, while detalle() reads the tables directly, so the
// assertions on a save check what was stored and not what the controller still holds in memory.
class CalendariosTest : public test::CatalogueFixture {
protected:
    std::unique_ptr<CalendariosController> ctl()
    {
        // Each call builds a new controller on the fixture's environment. Two of them work on the
        // same database but keep separate rows, which lets one test save with the first and load
        // with the second.
        auto c = std::make_unique<CalendariosController>(env());
        c->abrir();
        return c;
    }
    // Puts schedules on the rows of a controller's list, through the picker's operation.
    void ponHorarios(CalendariosController& c, std::initializer_list<std::pair<int, int>> dias)
    {
        // Clearing first keeps days and schedules of an earlier list out of the new rows.
        // AjustaDias must then leave one row per pair, because the loop indexes filas[i] without a
        // check.
        c.filas.clear();
        c.AjustaDias(int(dias.size()));
        int i = 0;
        for (const auto& [dia, horario] : dias) {
            // TraeHorarioSelect receives only the schedule key and fills the row that actual
            // points at, so actual has to be set before the call.
            c.actual = i;
            // The day is overwritten so that a list can restart at 1 for a second week or leave a
            // gap, as in 1, 2, 4.
            c.filas[i].Dia = dia;
            c.TraeHorarioSelect(horario);
            ++i;
        }
    }
    // Returns one {week, day, schedule} triple per stored row. A failed query gives an empty list,
    // which the size checks of the callers turn into a test failure.
    QList<QList<int>> detalle(int clave)
    {
        QList<QList<int>> out;
        QSqlQuery q;
        if (db->session().select(q, QStringLiteral("SELECT Semana, Dia, ClaveHorario FROM CalendarioDetalle WHERE ClaveCalendario = ? "
                                                   "ORDER BY Semana, Dia"),
                                 {clave}))
            while (q.next())
                out.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()});
        return out;
    }
};

} // namespace

// revisaDias returns the message of the first problem found, or an empty string when the rows are
// accepted. Only a step upwards of more than one day is a gap: 2 to 4 is refused for day 3, while
// a repeated 1, a fall from 3 to 1 and a 7 followed by 1 all pass.
TEST(CalendarioReglas, SaveChecksTheTurnsInOrder)
{
    struct Case {
        const char* name;
        QList<FilaCalendario> filas;
        const char* message;   // nullptr: accepted
    };
    const Case cases[] = {
        {"new calendar: first row without schedule", filasDe({{1, 0}, {2, 0}, {3, 0}}),
         "¡ No se ha definido el Horario para el día 1 !"},
        {"later row without schedule", filasDe({{1, 2}, {2, 2}, {3, 0}}), "¡ No se ha definido el Horario para el día 3 !"},
        {"a gap", filasDe({{1, 2}, {2, 2}, {4, 2}}), "¡ Los días deben ser consecutivos !, falta el día 3"},
        {"two turns on day 1", filasDe({{1, 2}, {1, 3}, {2, 2}}), nullptr},
        {"one row", filasDe({{1, 2}}), nullptr},
        {"last day below the first", filasDe({{3, 2}, {1, 2}}), nullptr},
        {"two weeks", filasDe({{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 1}, {7, 1}, {1, 3}, {2, 3}, {3, 3}, {4, 3},
                                {5, 3}, {6, 1}, {7, 1}}),
         nullptr},
        {"day 0", filasDe({{0, 2}, {1, 2}}), "¡ El día 0 debe estar entre 1 y 1000 !"},
        {"day above 1000", filasDe({{1000, 2}, {1001, 2}}), "¡ El día 1001 debe estar entre 1 y 1000 !"},
        {"schedule checked before the range", filasDe({{5000, 2}, {1, 0}}), "¡ El día 5000 debe estar entre 1 y 1000 !"},
    };
    // A null message becomes an empty QString, the value revisaDias gives for accepted rows. The
    // texts go through fromUtf8 because they hold accents and inverted exclamation marks.
    for (const Case& c : cases)
        EXPECT_EQ(revisaDias(c.filas), c.message ? QString::fromUtf8(c.message) : QString()) << c.name;
}

// semanas returns one week number per day, starting at 1. In 1, 1, 2, 7, 7, 1, 1 the first 7 is
// followed by another 7 and stays in week 1; the second is followed by 1, so the last two rows are
// week 2. Days 8 to 10 after a 7 do not start a week.
TEST(CalendarioReglas, WeeksRiseAfterASevenFollowedByAOne)
{
    struct Case {
        QList<int> dias;
        QList<int> semanas;
    };
    const Case cases[] = {
        {{1, 2, 3, 4, 5, 6, 7, 1, 2, 3, 4, 5, 6, 7}, {1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2}},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {{1, 1, 2, 7, 7, 1, 1}, {1, 1, 1, 1, 1, 2, 2}},
        {{7}, {1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(semanas(c.dias), c.semanas);
}

TEST_F(CalendariosTest, RowsAndScheduleOfARow)
{
    auto c = ctl();
    // A freshly opened controller already has seven rows. Type "?" and schedule key 0 mark a row
    // that has no schedule yet.
    ASSERT_EQ(c->filas.size(), 7);
    EXPECT_EQ(c->filas[6].Dia, 7);
    EXPECT_EQ(c->filas[6].horario.Tipo, QStringLiteral("?"));
    // The argument is the number of rows, although the status text speaks of weeks: 10 extends the
    // seven rows to ten with IDs that go on counting, and 5 later cuts the list to five.
    c->AplicarSemanas(10);
    ASSERT_EQ(c->filas.size(), 10);
    EXPECT_EQ(c->filas[9].ID, 10);
    EXPECT_EQ(c->filas[9].horario.ClaveHorario, 0);
    EXPECT_EQ(statusText, QStringLiteral("Se ajustó 10 semanas"));
    c->AplicarSemanas(5);
    EXPECT_EQ(c->filas.size(), 5);

    // A night schedule and a rest day: the night exit is the next day; a
    // rest schedule keeps no windows and leaves the row's exit text.
    exec(QStringLiteral("DELETE FROM Horarios WHERE ClaveHorario = 900"));
    // Entry and exit are both 08:00, the boundary case: equal times must count as an exit on the
    // next day, not on the same one.
    exec(QStringLiteral("INSERT INTO Horarios (ClaveHorario, DescripcionHorario, Tipo, Entrada, Salida, EntradaComida, "
                        "SalidaComida, Tolerancia, EntradaAntes) VALUES (900, '24 horas', 0, '08:00', '08:00', '00:00', "
                        "'00:00', 5, 30)"));
    c->actual = 0;
    c->TraeHorarioSelect(5);
    c->actual = 1;
    c->TraeHorarioSelect(900);
    c->actual = 2;
    c->TraeHorarioSelect(2);
    c->actual = 3;
    c->TraeHorarioSelect(1);
    c->actual = 4;
    c->TraeHorarioSelect(4242);   // no such schedule: nothing changes
    EXPECT_EQ(c->filas[0].SalidaDia, QStringLiteral("Al Día Siguiente"));
    EXPECT_EQ(c->filas[0].horario.Tolerancia, 10);
    EXPECT_EQ(c->filas[0].horario.Tipo, QStringLiteral("Normal"));
    EXPECT_EQ(c->filas[1].SalidaDia, QStringLiteral("Al Día Siguiente"));
    EXPECT_EQ(c->filas[2].SalidaDia, QStringLiteral("El Mismo Día"));
    EXPECT_EQ(c->filas[3].horario.Tipo, QStringLiteral("Descanso"));
    EXPECT_EQ(c->filas[3].SalidaDia, QString());
    // "Ok" tells a row with a chosen rest day from an untouched one. Both have an empty exit text,
    // but the row given the unknown key 4242 also keeps an empty SelectHorario.
    EXPECT_EQ(c->filas[3].SelectHorario, QStringLiteral("Ok"));
    EXPECT_EQ(c->filas[4].horario.ClaveHorario, 0);
    EXPECT_EQ(c->filas[4].SelectHorario, QString());

    // The argument is a zero-based index, so 4 removes the fifth and last row.
    c->SuprimeFila(4);
    EXPECT_EQ(c->filas.size(), 4);
}

TEST_F(CalendariosTest, SaveLoadUpdateAndDeleteWithFourDigitKeys)
{
    exec(QStringLiteral("DELETE FROM CalendarioDetalle WHERE ClaveCalendario >= 1000"));
    exec(QStringLiteral("DELETE FROM CalendarioMaestro WHERE ClaveCalendario >= 1000"));
    // With the keys from 1000 up deleted, 999 is the highest one and btnNuevo must offer 1000, the
    // step from three digits to four.
    exec(QStringLiteral("INSERT INTO CalendarioMaestro (ClaveCalendario, DescripcionCalendario) VALUES (999, 'Alto')"));

    auto c = ctl();
    c->btnNuevo();
    EXPECT_EQ(c->claveEdit, 1000);
    EXPECT_EQ(statusText, QStringLiteral("Editando nuevo registro"));
    c->descripcion = QStringLiteral("Rotación de dos semanas");
    // The rows of a new calendar have no schedule, so the save stops at day 1. This refusal must
    // leave no audit row, since the audit check at the end counts exactly three.
    EXPECT_FALSE(c->Guardar());
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("¡ No se ha definido el Horario para el día 1 !"));

    ponHorarios(*c, {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 1}, {7, 1},
                     {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 1}, {7, 1}});
    ASSERT_TRUE(c->Guardar()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(statusText, QStringLiteral("Se actualizarón los datos"));
    const auto rows = detalle(1000);
    ASSERT_EQ(rows.size(), 14);
    // Rows 6 and 7 lie on either side of the week change: the 7 closes week 1 with schedule 1, and
    // the following 1 opens week 2 with schedule 5.
    EXPECT_EQ(rows[6], (QList<int>{1, 7, 1}));
    EXPECT_EQ(rows[7], (QList<int>{2, 1, 5}));
    EXPECT_EQ(c->claveLabel, QStringLiteral("1000"));

    // Loaded into a second window, updated with one row less.
    auto d = ctl();
    ASSERT_TRUE(d->TraeCalendario(1000));
    EXPECT_EQ(d->descripcion, QStringLiteral("Rotación de dos semanas"));
    ASSERT_EQ(d->filas.size(), 14);
    EXPECT_EQ(d->registros, 14);
    EXPECT_EQ(d->filas[7].horario.ClaveHorario, 5);
    // Loading has to fill the exit text of the row as well as its schedule key, just as picking
    // the schedule does.
    EXPECT_EQ(d->filas[7].SalidaDia, QStringLiteral("Al Día Siguiente"));
    EXPECT_EQ(d->filas[13].ID, 14);
    d->SuprimeFila(13);
    ASSERT_TRUE(d->Guardar());
    // An update must also drop the stored row that is no longer in the list. Rewriting only the
    // remaining 13 would leave 14 here.
    EXPECT_EQ(detalle(1000).size(), 13);

    // Delete after the confirmation.
    boxes.answers.push_back(ui::MsgAnswer::Yes);
    ASSERT_TRUE(d->Suprimir());
    EXPECT_EQ(count(QStringLiteral("CalendarioMaestro"), QStringLiteral("ClaveCalendario = 1000")), 0);
    EXPECT_EQ(count(QStringLiteral("CalendarioDetalle"), QStringLiteral("ClaveCalendario = 1000")), 0);
    EXPECT_EQ(statusText, QStringLiteral("¡Se suprimió el calendario de la DB!"));
    // The key stays in the editor after the delete, so the second Suprimir fails because the
    // record is gone and not because no calendar is selected.
    EXPECT_EQ(d->claveEdit, 1000);
    EXPECT_FALSE(d->Suprimir());
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("El calendario ya ha sido suprimido o no existe"));
    EXPECT_FALSE(d->TraeCalendario(1000));
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("El Calendario no ha sido registrado"));

    // One audit row each for the insert, the update and the delete, in that order. The insert
    // carries no key in its text; the refused calls in between add nothing.
    const QList<std::pair<int, QString>> audit = auditRows();
    ASSERT_EQ(audit.size(), 3);
    EXPECT_EQ(audit[0], std::make_pair(14, QString()));
    EXPECT_EQ(audit[1], std::make_pair(15, QStringLiteral("Clave:1000")));
    EXPECT_EQ(audit[2], std::make_pair(16, QStringLiteral("Clave:1000")));
}

// Each step mends the previous cause and introduces the next, so every call fails for one known
// reason and the message list can be compared as a whole.
TEST_F(CalendariosTest, RefusalsOfSaveAndDeleteWriteNothing)
{
    auto c = ctl();
    ponHorarios(*c, {{1, 2}, {2, 2}, {4, 2}});
    c->claveEdit = 1500;
    c->descripcion = QStringLiteral("Con hueco");
    EXPECT_FALSE(c->Guardar());
    // Closes the gap, turning 1, 2, 4 into 1, 2, 3, so that the next refusal can only come from
    // key 0.
    c->filas[2].Dia = 3;
    c->claveEdit = 0;
    EXPECT_FALSE(c->Guardar());
    c->claveEdit = 1500;
    // A description of blanks alone counts as missing.
    c->descripcion = QStringLiteral("   ");
    EXPECT_FALSE(c->Guardar());
    c->claveEdit = 0;
    EXPECT_FALSE(c->Suprimir());
    EXPECT_EQ(boxes.texts(), (QStringList{QStringLiteral("¡ Los días deben ser consecutivos !, falta el día 3"),
                                          QStringLiteral("Para registrar un nuevo Calendario oprima el botón Nuevo"),
                                          QStringLiteral("Falta la descripción"),
                                          QStringLiteral("Seleccione el calendario que desea suprimir")}));
    EXPECT_EQ(count(QStringLiteral("CalendarioMaestro"), QStringLiteral("ClaveCalendario = 1500")), 0);
    EXPECT_TRUE(auditRows().isEmpty());
}

TEST_F(CalendariosTest, RowsAreReadByWeekThenDayWhateverTheDayNumber)
{
    exec(QStringLiteral("DELETE FROM CalendarioDetalle WHERE ClaveCalendario = 2001"));
    exec(QStringLiteral("DELETE FROM CalendarioMaestro WHERE ClaveCalendario = 2001"));
    exec(QStringLiteral("INSERT INTO CalendarioMaestro (ClaveCalendario, DescripcionCalendario) VALUES (2001, 'Doce')"));
    // Week 1 runs to day 12 and week 2 starts at day 1: stored out of order.
    const int filas[][3] = {{2, 1, 5}, {1, 12, 4}, {1, 11, 3}, {1, 2, 2}, {1, 10, 3}, {1, 1, 2}};
    // Days 10 to 12 beside day 2 show that the order is numeric: sorted as text, 10 would come
    // before 2.
    for (const auto& f : filas)
        exec(QStringLiteral("INSERT INTO CalendarioDetalle (ClaveCalendario, Semana, Dia, ClaveHorario) VALUES (2001, ?, ?, ?)"),
             {f[0], f[1], f[2]});
    QString desc, err;
    QList<FilaCalendario> leidas;
    ASSERT_TRUE(leeCalendario(db->session(), 2001, &desc, &leidas, &err)) << err.toStdString();
    QList<int> dias;
    for (const FilaCalendario& f : leidas)
        dias.append(f.Dia);
    EXPECT_EQ(dias, (QList<int>{1, 2, 10, 11, 12, 1}));
    // Day 1 occurs in both weeks, so the schedule tells them apart: 5 belongs to week 2, while day
    // 1 of week 1 has schedule 2.
    EXPECT_EQ(leidas.last().horario.ClaveHorario, 5);
}
