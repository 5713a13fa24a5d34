// Payroll periods: the periods of a year for every type (weekly from any
// weekday, 53-week years, leap-year fortnights, fourteen-day and special
// runs), generation and removal in one transaction each, keys from the
// table's generator, and the list after a failed generation.
#include "schedules/logic/periodos.h"
#include "tests/schedules/schedules_fixture.h"

#include <QSqlQuery>

using namespace tarvex;
using namespace tarvex::schedules;
using calendar::Period;

namespace {

// The types are 0 weekly, 1 fortnightly, 2 monthly, 3 fourteen-day and 4 special. Both start dates
// are filled whatever the type, and fields not set here keep their defaults: weeks start on Monday
// and special periods last five days.
PeriodoOpciones opciones(int anio, int tipo)
{
    PeriodoOpciones o;
    o.anio = anio;
    o.tipo = tipo;
    o.fechaCatorcenal = QDate(anio, 1, 1);
    o.fechaEspecial = QDate(anio, 1, 1);
    return o;
}

} // namespace

// A period belongs to the year in which it starts, so the last one may end in the next year. Weeks
// begin at the first chosen weekday on or after 1 January: 1 January 2025 is a Wednesday, so
// Monday weeks start on the 6th.
TEST(PeriodosRules, PeriodsOfAYear)
{
    // 53 weeks arise when the 53rd start still falls in the year: from Thursday 1 January 2026, 52
    // × 7 = 364 days later is 31 December. The fourteen-day run works alike: 26 × 14 = 364 days
    // after 1 January 2025 is 31 December, its 27th start.
    const struct {
        const char* name;
        PeriodoOpciones o;
        int count;
        // The number is not always the position: the 24 fortnights end with number 12, because
        // both halves of a month share the month's number.
        Period first, last;
    } cases[] = {
        {"weekly 2024 from Monday: 53 weeks", opciones(2024, 0), 53, {1, QDate(2024, 1, 1), QDate(2024, 1, 7)},
         {53, QDate(2024, 12, 30), QDate(2025, 1, 5)}},
        {"weekly 2025 from Monday", opciones(2025, 0), 52, {1, QDate(2025, 1, 6), QDate(2025, 1, 12)},
         {52, QDate(2025, 12, 29), QDate(2026, 1, 4)}},
        {"weekly 2026 from Thursday: 53 weeks", [] { auto o = opciones(2026, 0); o.diaInicial = 3; return o; }(), 53,
         {1, QDate(2026, 1, 1), QDate(2026, 1, 7)}, {53, QDate(2026, 12, 31), QDate(2027, 1, 6)}},
        {"weekly 2026 from Sunday", [] { auto o = opciones(2026, 0); o.diaInicial = 6; return o; }(), 52,
         {1, QDate(2026, 1, 4), QDate(2026, 1, 10)}, {52, QDate(2026, 12, 27), QDate(2027, 1, 2)}},
        {"fortnightly leap year", opciones(2024, 1), 24, {1, QDate(2024, 1, 1), QDate(2024, 1, 15)},
         {12, QDate(2024, 12, 16), QDate(2024, 12, 31)}},
        {"monthly", opciones(2024, 2), 12, {1, QDate(2024, 1, 1), QDate(2024, 1, 31)}, {12, QDate(2024, 12, 1), QDate(2024, 12, 31)}},
        {"fourteen-day from 1 January", opciones(2025, 3), 27, {1, QDate(2025, 1, 1), QDate(2025, 1, 14)},
         {27, QDate(2025, 12, 31), QDate(2026, 1, 13)}},
        {"fourteen-day from the previous year", [] { auto o = opciones(2025, 3); o.fechaCatorcenal = QDate(2024, 12, 20); return o; }(), 27,
         {1, QDate(2024, 12, 20), QDate(2025, 1, 2)}, {27, QDate(2025, 12, 19), QDate(2026, 1, 1)}},
        {"special 3 days from 30 December", [] { auto o = opciones(2025, 4); o.fechaEspecial = QDate(2025, 12, 30); o.diasEspecial = 3; return o; }(), 1,
         {1, QDate(2025, 12, 30), QDate(2026, 1, 1)}, {1, QDate(2025, 12, 30), QDate(2026, 1, 1)}},
        {"special from the next year: the first is always added", [] { auto o = opciones(2025, 4); o.fechaEspecial = QDate(2026, 2, 1); return o; }(), 1,
         {1, QDate(2026, 2, 1), QDate(2026, 2, 5)}, {1, QDate(2026, 2, 1), QDate(2026, 2, 5)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<Period> p = periodosGenerados(c.o);
        // Must stop the case on a wrong count, because first() and last() need a list that is not
        // empty.
        ASSERT_EQ(p.size(), c.count);
        EXPECT_EQ(p.first(), c.first);
        EXPECT_EQ(p.last(), c.last);
        for (int i = 1; i < p.size(); ++i)
            EXPECT_EQ(p[i].start, p[i - 1].end.addDays(1)) << i;   // no gap, no overlap within a month run
    }
    // Both halves of February in a leap year, both numbered 2.
    const QList<Period> q = periodosGenerados(opciones(2024, 1));
    // Index 3 is the fourth fortnight: two for January, then the first half of February.
    EXPECT_EQ(q[3], (Period{2, QDate(2024, 2, 16), QDate(2024, 2, 29)}));
    EXPECT_EQ(q[4].number, 3);
    EXPECT_EQ(q[5].number, 3);
}

namespace {

// Cleans from 2039 and not from 2040, because the fourteen-day and special runs for 2040 start in
// December 2039 and would otherwise stay behind.
class PeriodosDb : public test::SchedulesFixture {
protected:
    void SetUp() override
    {
        SchedulesFixture::SetUp();
        exec(QStringLiteral("DELETE FROM Periodos WHERE FechaINI >= '2039-01-01'"));
        ctl = std::make_unique<PeriodosController>(env());
    }
    void TearDown() override
    {
        SchedulesFixture::TearDown();
        exec(QStringLiteral("DELETE FROM Periodos WHERE FechaINI >= '2039-01-01'"));
    }
    // Rows of a type from a date on: ID, first day, last day, number.
    QList<QVariantList> tabla(int tipo, const QDate& desde)
    {
        QList<QVariantList> out;
        QSqlQuery q;
        if (db->session().select(q, QStringLiteral("SELECT ID, FechaINI, FechaFIN, NumPeriodo FROM Periodos WHERE TipoPeriodo = ? "
                                                   "AND FechaINI >= ? ORDER BY FechaINI"),
                                 {tipo, desde}))
            while (q.next())
                out.append({q.value(0), q.value(1).toDate(), q.value(2).toDate(), q.value(3)});
        return out;
    }
    // Takes a copy and drops the key, the one column that differs between two generations of the
    // same periods.
    QList<QVariantList> sinId(QList<QVariantList> rows)
    {
        for (QVariantList& r : rows)
            r.removeFirst();
        return rows;
    }
    std::unique_ptr<PeriodosController> ctl;
};

} // namespace

// Generating again must replace the earlier run, including its periods that start before the year.
// If those were missed, the December 2039 rows would appear twice in the second reading.
TEST_F(PeriodosDb, GeneratingTwiceLeavesOneGenerationForEveryType)
{
    for (int tipo = 0; tipo <= 4; ++tipo) {
        SCOPED_TRACE(tipo);
        ctl->opciones = opciones(2040, tipo);
        // Fourteen-day and special runs that start in the previous year.
        ctl->opciones.fechaCatorcenal = QDate(2039, 12, 25);
        ctl->opciones.fechaEspecial = QDate(2039, 12, 30);
        ctl->opciones.diasEspecial = 10;
        // Early enough to take in the runs starting on 25 and 30 December 2039.
        const QDate desde(2039, 12, 1);
        ASSERT_TRUE(ctl->genera());
        const QList<QVariantList> primera = tabla(tipo, desde);
        ASSERT_EQ(primera.size(), periodosGenerados(ctl->opciones).size());
        ASSERT_TRUE(ctl->genera());
        const QList<QVariantList> segunda = tabla(tipo, desde);
        EXPECT_EQ(sinId(segunda), sinId(primera));
        // The smallest key of the second run is above the largest of the first, so the rows were
        // written anew and no key was used again.
        EXPECT_GT(segunda.first().value(0).toInt(), primera.last().value(0).toInt());
        EXPECT_EQ(mensajes(), (QStringList{kPeriodosGenerados, kPeriodosGenerados}));
        // The list holds the periods that start in the year.
        ASSERT_FALSE(ctl->periodos().isEmpty());
        // The list goes by the year of the first day, so it leaves out a period from December 2039
        // even though that period is stored with the run.
        EXPECT_EQ(ctl->periodos().first().fechaIni.year(), 2040);
        EXPECT_EQ(ctl->periodos().first().status, QStringLiteral("Abierto"));
    }
    const QList<std::pair<int, QString>> audit = auditRows();
    // Five types generated twice each, with one audit row per generation and not per period.
    ASSERT_EQ(audit.size(), 10);
    EXPECT_EQ(audit.first(), (std::pair<int, QString>{8, QStringLiteral("Semanal, Año: 2040")}));
    EXPECT_EQ(audit.last(), (std::pair<int, QString>{8, QStringLiteral("Especial, Año: 2040")}));
}

TEST_F(PeriodosDb, KeysComeFromTheGeneratorTheSetupToolUses)
{
    // A row keyed by hand past the generator takes the generator's key; a
    // key changed by hand to one the generator hands out next is passed
    // over: the generation never meets a key already held.
    const int g = scalar(QStringLiteral("SELECT GEN_ID(ID_Periodo, 0) FROM RDB$DATABASE")).toInt();
    // Uses a monthly period, type 2, so that the weekly generation below has no reason to remove
    // it.
    exec(QStringLiteral("INSERT INTO Periodos (ID, FechaINI, FechaFIN, TipoPeriodo, NumPeriodo) VALUES (900000, '2041-03-01', '2041-03-31', 2, 3)"));
    const QString aMano = QStringLiteral("SELECT ID FROM Periodos WHERE FechaINI = '2041-03-01' AND TipoPeriodo = 2");
    EXPECT_EQ(scalar(aMano).toInt(), g + 1);
    // Puts a stored key in the path of the generation, which starts at g + 2.
    exec(QStringLiteral("UPDATE Periodos SET ID = ? WHERE FechaINI = '2041-03-01' AND TipoPeriodo = 2"), {g + 5});
    ctl->opciones = opciones(2041, 0);
    ASSERT_TRUE(ctl->genera());
    const QList<QVariantList> semanas = tabla(0, QDate(2041, 1, 1));
    ASSERT_EQ(semanas.size(), 52);
    EXPECT_EQ(semanas.first().value(0).toInt(), g + 2);
    // 52 keys from g + 2 would end at g + 53; passing over the held g + 5 moves the end to g + 54.
    EXPECT_EQ(semanas.last().value(0).toInt(), g + 54);
    EXPECT_EQ(scalar(aMano).toInt(), g + 5);
    // What the generator hands out next never meets a key the window wrote.
    const int siguiente = scalar(QStringLiteral("SELECT GEN_ID(ID_Periodo, 1) FROM RDB$DATABASE")).toInt();
    // GEN_ID with a step of 1 moves the generator on, whereas the step of 0 used above only reads
    // it.
    EXPECT_GT(siguiente, semanas.last().value(0).toInt());
}

// Generation removes the old periods and writes the new ones as one unit, so a failure halfway
// must bring the old ones back.
TEST_F(PeriodosDb, AFailedGenerationKeepsThePreviousPeriodsAndSaysSo)
{
    ctl->opciones = opciones(2042, 1);
    ASSERT_TRUE(ctl->genera());
    const QList<QVariantList> antes = tabla(1, QDate(2042, 1, 1));
    // Drops the success message, so that the check after the failure sees only the error.
    mensajes();
    // 16 June begins the twelfth fortnight, so the failure comes after eleven rows of the new run
    // have been written.
    fallaCuando(QStringLiteral("Periodos"), QStringLiteral("BEFORE INSERT"), QStringLiteral("NEW.FechaINI = '2042-06-16'"));
    EXPECT_FALSE(ctl->genera());
    EXPECT_EQ(mensajes(), QStringList{kErrorGenerarPeriodos});
    // The rows are compared with their keys, which shows that these are the former periods and not
    // equal ones written again.
    EXPECT_EQ(tabla(1, QDate(2042, 1, 1)), antes);
    ASSERT_EQ(ctl->periodos().size(), antes.size());
    // The list must show the keys that are really stored, not those of the run that was undone.
    EXPECT_EQ(ctl->periodos().first().id, antes.first().value(0).toInt());
    EXPECT_TRUE(logText().contains(QStringLiteral("|Registro Manual|Error actualizar la asistencia|Error: |")));

    // Removal asks first; "No" keeps the periods, "Yes" removes the year's.
    EXPECT_FALSE(ctl->remueve());
    EXPECT_EQ(tabla(1, QDate(2042, 1, 1)).size(), 24);
    // Without a queued answer the question above counted as "No"; this one lets the second call go
    // through.
    boxes.answers.push_back(ui::MsgAnswer::Yes);
    ASSERT_TRUE(ctl->remueve());
    EXPECT_TRUE(tabla(1, QDate(2042, 1, 1)).isEmpty());
    EXPECT_TRUE(ctl->periodos().isEmpty());
    // Both questions are recorded, also the refused one, and only the removal that took place adds
    // its own message.
    EXPECT_EQ(mensajes(), (QStringList{kConfirmaRemover, kConfirmaRemover, kPeriodosSuprimidos}));
}
