// Holidays: the official holidays of a year by the shared rules (fixed days
// up to 2005, the six-yearly 1 December), regeneration over existing dates,
// the proposed non-official days, special days, deletion, audit, and a list
// that shows what the database holds when a write fails.
#include "schedules/calendar/calendar_rules.h"
#include "schedules/logic/festivos.h"
#include "tests/schedules/schedules_fixture.h"

#include <QSqlQuery>

using namespace tarvex;
using namespace tarvex::schedules;

// The year 2005 is tested through two functions with different results: festivosOficiales gives
// the fixed 5 February, while calendar::officialHolidays gives the first Monday, 7 February. A
// change to one must leave the other as it is.
TEST(FestivosRules, OfficialHolidaysOfAYear)
{
    // Dates stand in the order the rules give them, not in calendar order: where 1 December
    // applies (2000, 2006 and 2024 here) it comes after 25 December. The Monday rules show in
    // 2024: the first Monday of February is the 5th, and the third Mondays of March and November
    // are both the 18th.
    const struct {
        int year;
        QList<QDate> dates;
    } cases[] = {
        {2024, {QDate(2024, 1, 1), QDate(2024, 2, 5), QDate(2024, 3, 18), QDate(2024, 5, 1), QDate(2024, 9, 16),
                QDate(2024, 11, 18), QDate(2024, 12, 25), QDate(2024, 12, 1)}},
        {2025, {QDate(2025, 1, 1), QDate(2025, 2, 3), QDate(2025, 3, 17), QDate(2025, 5, 1), QDate(2025, 9, 16),
                QDate(2025, 11, 17), QDate(2025, 12, 25)}},
        // 21 March in 2006, Mondays otherwise.
        {2006, {QDate(2006, 1, 1), QDate(2006, 2, 6), QDate(2006, 3, 21), QDate(2006, 5, 1), QDate(2006, 9, 16),
                QDate(2006, 11, 20), QDate(2006, 12, 25), QDate(2006, 12, 1)}},
        // Up to 2005 the fixed days.
        {2005, {QDate(2005, 1, 1), QDate(2005, 2, 5), QDate(2005, 3, 21), QDate(2005, 5, 1), QDate(2005, 9, 16),
                QDate(2005, 11, 20), QDate(2005, 12, 25)}},
        {2000, {QDate(2000, 1, 1), QDate(2000, 2, 5), QDate(2000, 3, 21), QDate(2000, 5, 1), QDate(2000, 9, 16),
                QDate(2000, 11, 20), QDate(2000, 12, 25), QDate(2000, 12, 1)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        QList<QDate> dates;
        for (const FestivoFila& f : festivosOficiales(c.year)) {
            dates << f.fecha;
            EXPECT_EQ(f.tipo, QStringLiteral("Oficial"));
        }
        // Compares whole lists, so a missing day, an extra day or a changed order fails the year.
        EXPECT_EQ(dates, c.dates);
    }
    // last() finds the transmission day only because it is appended after 25 December.
    EXPECT_EQ(festivosOficiales(2024).last().descripcion, QStringLiteral("Transmisión del Poder Ejecutivo Federal"));
    // The setup tool keeps the Monday rules for the early years.
    EXPECT_EQ(calendar::officialHolidays(2005).at(1).date, QDate(2005, 2, 7));
}

TEST(FestivosRules, ProposedNonOfficialDays)
{
    const QList<calendar::Holiday> d = calendar::nonOfficialDays(2025);
    // Stops the test on a wrong size, since at(9) and last() below need the full list.
    ASSERT_EQ(d.size(), 14);
    EXPECT_EQ(d.first(), (calendar::Holiday{QDate(2025, 1, 6), QStringLiteral("Día de Reyes")}));
    EXPECT_EQ(d.at(9), (calendar::Holiday{QDate(2025, 6, 15), QStringLiteral("Día del Padre")}));
    // 1 June 2024 is a Saturday, so the Sundays fall on the 2nd, 9th and 16th.
    EXPECT_EQ(calendar::nthSunday(2024, 6, 3), QDate(2024, 6, 16));
    // February 2025 has Sundays on the 2nd, 9th, 16th and 23rd. Asking for a fifth gives the first
    // day of the month, here a Saturday, so a caller can't take the result for a Sunday without
    // checking that it exists.
    EXPECT_EQ(calendar::nthSunday(2025, 2, 5), QDate(2025, 2, 1));   // no fifth Sunday
    EXPECT_EQ(d.last(), (calendar::Holiday{QDate(2025, 12, 12), QStringLiteral("Día de la Virgen de Guadalupe")}));
}

namespace {

// Works on years from 2030 on, which are emptied before and after each test. Tests compare two
// views of the same data: tabla() reads the database and lista() reads what the controller holds
// in memory.
class FestivosDb : public test::SchedulesFixture {
protected:
    void SetUp() override
    {
        SchedulesFixture::SetUp();
        // Must come before the controller opens, or rows left from an earlier run would already be
        // in its list.
        exec(QStringLiteral("DELETE FROM Festivos WHERE Fecha >= '2030-01-01'"));
        ctl = std::make_unique<FestivosController>(env());
        ctl->abrir();
        // mensajes() hands over the messages gathered so far and starts afresh, so this call drops
        // whatever opening produced and each test sees its own messages only.
        mensajes();
    }
    void TearDown() override
    {
        // The base class goes first. One test makes deleting 16 September 2031 fail, and that date
        // lies in the range removed below, so the cleanup must not run while that failure is in
        // force.
        SchedulesFixture::TearDown();
        exec(QStringLiteral("DELETE FROM Festivos WHERE Fecha >= '2030-01-01'"));
    }
    // Rows of a year as the database holds them: date, description, type.
    QList<FestivoFila> tabla(int year)
    {
        QList<FestivoFila> out;
        QSqlQuery q;
        // The stored type is a number. It is turned into its text here so that the rows compare
        // directly with those of the controller. A select that fails gives the same empty list as
        // a year without rows.
        if (db->session().select(q, QStringLiteral("SELECT Fecha, DescripcionFestivo, Tipo FROM Festivos WHERE Fecha BETWEEN ? AND ? "
                                                   "ORDER BY Fecha"),
                                 {QDate(year, 1, 1), QDate(year, 12, 31)}))
            while (q.next())
                out.append({year, q.value(0).toDate(), q.value(1).toString(), textoTipoFestivo(q.value(2).toInt())});
        return out;
    }
    QList<FestivoFila> lista(int year)
    {
        QList<FestivoFila> out;
        // Keeps the controller's own order. Comparing with tabla(), which sorts by date, therefore
        // also checks that the list is sorted.
        for (const FestivoFila& f : ctl->festivos())
            if (f.year == year)
                out << f;
        return out;
    }
    std::unique_ptr<FestivosController> ctl;
};

} // namespace

TEST_F(FestivosDb, RegeneratingOfficialHolidaysChangesTypesWithoutAddingRows)
{
    // 2036 is a transmission year; two of its dates already hold other days.
    ASSERT_TRUE(ctl->insertaEspecial(QDate(2036, 12, 1), QStringLiteral("Aniversario")));
    ctl->proponeNoOficiales(2036);
    // Clears every mark first, so that the two cambiaSel calls leave exactly two days selected.
    // Their indexes follow the order of the proposal, 0 to 13 for its 14 days.
    ctl->marcaTodos(false);
    ctl->cambiaSel(0);   // 6 January
    ctl->cambiaSel(13);  // 12 December
    ASSERT_TRUE(ctl->insertaNoOficiales());
    ASSERT_TRUE(ctl->insertaEspecial(QDate(2036, 1, 6), QStringLiteral("Inventario")));
    // The three dates are 6 January, 12 December and 1 December. Saving 6 January again as a
    // special day changed its row instead of adding a fourth.
    EXPECT_EQ(tabla(2036).size(), 3);
    EXPECT_EQ(tabla(2036).at(0).tipo, QStringLiteral("Especial"));

    ASSERT_TRUE(ctl->insertaOficiales(2036));
    QList<FestivoFila> rows = tabla(2036);
    ASSERT_EQ(rows.size(), 10);   // 8 official (1 December already there) + 2 others
    const auto diciembre = std::find_if(rows.begin(), rows.end(), [](const FestivoFila& f) { return f.fecha == QDate(2036, 12, 1); });
    EXPECT_EQ(diciembre->descripcion, QStringLiteral("Transmisión del Poder Ejecutivo Federal"));
    EXPECT_EQ(diciembre->tipo, QStringLiteral("Oficial"));
    // The controller's list must follow the save by itself; nothing here reopens it.
    EXPECT_EQ(lista(2036), rows);

    // A second run over the same year must change nothing in the table, though it still leaves its
    // own audit row.
    ASSERT_TRUE(ctl->insertaOficiales(2036));
    EXPECT_EQ(tabla(2036), rows);
    EXPECT_EQ(lista(2036), rows);
    // Non-official days are audited one row per day, official ones one row per run whatever the
    // number of dates. A special day on a free date is recorded as "Modificó", one on a date
    // already held as "Actualizó".
    EXPECT_EQ(auditRows(), (QList<std::pair<int, QString>>{{22, QStringLiteral("Modificó Especiales")},
                                                           {22, QStringLiteral("Añadió No Oficiales")},
                                                           {22, QStringLiteral("Añadió No Oficiales")},
                                                           {22, QStringLiteral("Actualizó Especiales")},
                                                           {22, QStringLiteral("Oficiales")},
                                                           {22, QStringLiteral("Oficiales")}}));
    EXPECT_TRUE(mensajes().isEmpty());
}

TEST_F(FestivosDb, SpecialDaysNeedADescriptionAndDeletionFollowsTheTable)
{
    ASSERT_TRUE(ctl->insertaOficiales(2030));
    // A description made only of blanks counts as missing, and the size check below shows that
    // nothing was stored.
    EXPECT_FALSE(ctl->insertaEspecial(QDate(2030, 7, 7), QStringLiteral("  ")));
    EXPECT_EQ(mensajes(), QStringList{QStringLiteral("Falta la descripción")});
    EXPECT_EQ(tabla(2030).size(), 8);   // 2030 brings 1 December
    // Deleting from the list deletes every row of the date, without audit.
    const int before = auditRows().size();
    // suprime() takes a position in the whole list, which may hold other years too, so the index
    // is counted from its start and not within 2030. The subtraction holds only if festivos()
    // refers to the same list in each call.
    const int row = int(std::find_if(ctl->festivos().begin(), ctl->festivos().end(),
                                     [](const FestivoFila& f) { return f.fecha == QDate(2030, 5, 1); })
                        - ctl->festivos().begin());
    ASSERT_TRUE(ctl->suprime(row));
    EXPECT_EQ(tabla(2030).size(), 7);
    EXPECT_EQ(lista(2030), tabla(2030));
    EXPECT_EQ(auditRows().size(), before);
}

TEST_F(FestivosDb, FailedWritesLeaveTheListAsTheDatabaseHoldsIt)
{
    ASSERT_TRUE(ctl->insertaOficiales(2031));
    // 2031 is not a transmission year, so this holds seven rows.
    const QList<FestivoFila> antes = tabla(2031);

    // An update that fails on one date: the others are stored, the list
    // matches the table and the failure is shown.
    fallaCuando(QStringLiteral("Festivos"), QStringLiteral("BEFORE UPDATE"), QStringLiteral("NEW.Fecha = '2031-05-01'"));
    ctl->proponeNoOficiales(2031);
    ctl->marcaTodos(false);
    // Selects 6 January, a free date: its save is an insert and does not meet the failing update.
    ctl->cambiaSel(0);
    ASSERT_TRUE(ctl->insertaNoOficiales());
    // 1 May is already stored as official, so this save is an update and hits the failure set
    // above.
    EXPECT_FALSE(ctl->insertaEspecial(QDate(2031, 5, 1), QStringLiteral("Puente")));
    EXPECT_EQ(mensajes(), QStringList{kErrorGuardarFestivo});
    EXPECT_EQ(lista(2031), tabla(2031));
    // Seven official days plus 6 January make eight; the failed change of 1 May neither adds nor
    // removes a row.
    EXPECT_EQ(tabla(2031).size(), antes.size() + 1);

    // A failed insert (a description longer than the column) is not listed.
    EXPECT_FALSE(ctl->insertaEspecial(QDate(2031, 7, 7), QString(101, QLatin1Char('x'))));
    EXPECT_EQ(mensajes(), QStringList{kErrorGuardarFestivo});
    EXPECT_EQ(lista(2031), tabla(2031));
    EXPECT_TRUE(logText().contains(QStringLiteral("|Festivos|Error al actualizar el Calendario de Festivos en la DB|Error: |")));

    // A failed delete keeps the row in the list.
    fallaCuando(QStringLiteral("Festivos"), QStringLiteral("BEFORE DELETE"), QStringLiteral("OLD.Fecha = '2031-09-16'"));
    const int row = int(std::find_if(ctl->festivos().begin(), ctl->festivos().end(),
                                     [](const FestivoFila& f) { return f.fecha == QDate(2031, 9, 16); })
                        - ctl->festivos().begin());
    // The row must survive in both places: the list may drop it only once the database has done
    // so.
    EXPECT_FALSE(ctl->suprime(row));
    EXPECT_EQ(mensajes(), QStringList{kErrorSuprimirFestivo});
    EXPECT_EQ(lista(2031), tabla(2031));
    EXPECT_TRUE(logText().contains(QStringLiteral("|Fecha|Error al suprimir el Calendario de Fecha|Error: |")));
}
