// The period filter: the periods of a type and year, the focus rule, the
// caption and what each opener receives.
#include "dialogs/logic/period_filter.h"
#include "tests/dialogs/filter_fixture.h"

using namespace tarvex;
using namespace tarvex::dialogs;

namespace {

// Periods of 2046, a year no generated data reaches: weeks 10 to 12 and the
// week that runs into 2047, and two fortnights.
class PeriodFilterTest : public test::FilterTest {
protected:
    // The rows go in after the base fixture is set up. A failed assertion inside the lambda leaves
    // just that call, so the later add() calls still run.
    void SetUp() override
    {
        FilterTest::SetUp();
        // Arguments are id, first day, last day, type, number and status. The six calls below
        // differ in type or first day, so the delete in one call cannot remove a row that another
        // has added.
        auto add = [&](int id, QDate ini, QDate fin, int tipo, int num, int status) {
            // The key is the numbering trigger's to give: the row of the
            // same type and first day goes first.
            ASSERT_TRUE(session().exec(QStringLiteral("DELETE FROM Periodos WHERE TipoPeriodo = ? AND FechaINI = ?"), {tipo, ini}));
            test::upsert(session(), "Periodos", {"ID", "FechaINI", "FechaFIN", "TipoPeriodo", "NumPeriodo", "Status"},
                         {9000 + id, ini, fin, tipo, num, status});
        };
        // Type 0 is the weekly one and type 1 the fortnightly one, as the captions "Semanal" and
        // "Quincenal" further down show. Status 1 reads as "Cerrado" and 0 as "Abierto".
        add(1, {2046, 3, 12}, {2046, 3, 18}, 0, 11, 0);   // listed out of order on purpose
        add(2, {2046, 3, 5}, {2046, 3, 11}, 0, 10, 1);
        add(3, {2046, 3, 19}, {2046, 3, 25}, 0, 12, 0);
        add(4, {2046, 12, 31}, {2047, 1, 6}, 0, 53, 0);
        // Both fortnights carry number 3, so the number alone cannot tell them apart. A choice has
        // to go by row.
        add(5, {2046, 3, 1}, {2046, 3, 15}, 1, 3, 0);
        add(6, {2046, 3, 16}, {2046, 3, 31}, 1, 3, 0);
    }
    // ok starts as false, so the expectation fails unless the reader reports success itself.
    std::vector<Periodo> load(int tipo, int anio)
    {
        bool ok = false;
        auto rows = OpenDataPeriodos(session(), *log, tipo, anio, &ok);
        EXPECT_TRUE(ok);
        return rows;
    }
};

// Keeps the order of the rows, so comparing the result checks the sorting as well as the
// selection.
QList<int> numbers(const std::vector<Periodo>& rows)
{
    QList<int> n;
    for (const Periodo& p : rows)
        n << p.NumPeriodo;
    return n;
}

TEST_F(PeriodFilterTest, ListsThePeriodsOfTheTypeThatStartInTheYear)
{
    const auto weeks = load(0, 2046);
    // The weeks were added as 11, 10, 12, 53, so this order has to come from the read. Row 0 is
    // therefore the closed week 10 and row 1 the open week 11.
    EXPECT_EQ(numbers(weeks), (QList<int>{10, 11, 12, 53}));
    EXPECT_EQ(weeks[0].statusTexto(), QStringLiteral("Cerrado"));
    EXPECT_EQ(weeks[1].statusTexto(), QStringLiteral("Abierto"));
    EXPECT_EQ(numbers(load(1, 2046)), (QList<int>{3, 3}));
    // The week that runs into 2047 belongs to the year it starts in.
    EXPECT_TRUE(load(0, 2047).empty());
}

TEST_F(PeriodFilterTest, FocusesThePeriodThatHoldsTheDate)
{
    const auto weeks = load(0, 2046);
    // row is an index into weeks: 0 is 5 to 11 March, 1 is 12 to 18 March, 2 is 19 to 25 March and
    // 3 starts on 31 December. The time of day must not count: 25 March at 08:00 still falls in
    // row 2, although that week's last day is stored as a plain date. A date that no period holds
    // gives the last row, even when it lies before the first.
    const struct {
        const char* name;
        QDateTime gFecha;
        int row;
    } cases[] = {
        {"inside a week", {QDate(2046, 3, 14), QTime(15, 30)}, 1},
        {"first day, late in the evening", {QDate(2046, 3, 5), QTime(23, 59)}, 0},
        {"last day of a week", {QDate(2046, 3, 25), QTime(8, 0)}, 2},
        {"later than every period", {QDate(2047, 6, 1), QTime(0, 0)}, 3},
        {"before every period", {QDate(2046, 1, 1), QTime(0, 0)}, 3},
        {"in a gap between periods", {QDate(2046, 6, 1), QTime(0, 0)}, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(periodoConFecha(weeks, c.gFecha), c.row) << c.name;
    // With no rows there is nothing to focus, and the answer is -1, the same value eligePeriodo is
    // given below for "no period focused".
    EXPECT_EQ(periodoConFecha({}, QDateTime(QDate(2046, 3, 14), QTime(0, 0))), -1);
}

TEST_F(PeriodFilterTest, AChoiceWritesTheDatesNumberAndCaption)
{
    const QDateTime now(QDate(2046, 3, 20), QTime(9, 15, 30));
    const auto fortnights = load(1, 2046);
    // Row 1 is the second fortnight, 16 to 31 March. Choosing by number 3 could have given the
    // first one.
    PeriodoElegido e = eligePeriodo(fortnights, 1, now, 1);
    EXPECT_EQ(e.dtFechaINI, QDateTime(QDate(2046, 3, 16), QTime(0, 0)));
    // Both ends are midnight at the start of their day, so the last day is not stretched to its
    // end here.
    EXPECT_EQ(e.dtFechaFIN, QDateTime(QDate(2046, 3, 31), QTime(0, 0)));
    EXPECT_EQ(e.NumPeriodo, 3);
    EXPECT_EQ(e.lblPeriodo, QStringLiteral("Período: 3 Quincenal"));

    // No period focused: the six days up to now, number 0.
    e = eligePeriodo({}, -1, now, 0);
    // 20 March less six days is 14 March, and the time 09:15:30 stays as it was. The seconds in
    // now are there to show that nothing is rounded.
    EXPECT_EQ(e.dtFechaINI, QDateTime(QDate(2046, 3, 14), QTime(9, 15, 30)));
    EXPECT_EQ(e.dtFechaFIN, now);
    EXPECT_EQ(e.NumPeriodo, 0);
    EXPECT_EQ(e.lblPeriodo, QStringLiteral("Período: 0 Semanal"));
}

// An opener that records what it was given.
struct RecordingOpener final : PeriodoOpener {
    // The starting values mean "not called": the dates are invalid, and -1 and "sin cambio" differ
    // from what the test hands over.
    QDateTime ini, fin;
    int NumPeriodo = -1;
    QString lblPeriodo = QStringLiteral("sin cambio");
    QDateTime fechaPeriodo() const override { return {}; }
    void TraeFechasPeriodo(const QDateTime& i, const QDateTime& f) override
    {
        ini = i;
        fin = f;
    }
    void TraePeriodo(int n, const QString& l) override
    {
        NumPeriodo = n;
        lblPeriodo = l;
    }
};

TEST_F(PeriodFilterTest, EachOpenerReceivesWhatItsOptionTakes)
{
    const PeriodoElegido e{QDateTime(QDate(2046, 3, 5), QTime(0, 0)), QDateTime(QDate(2046, 3, 11), QTime(0, 0)), 10,
                           QStringLiteral("Período: 10 Semanal")};
    // known is the expected return value and also says whether the dates arrive. caption says
    // whether the number and caption arrive too: "NOI" takes the dates alone. "noi" is refused
    // because option names match by letter case.
    const struct {
        const char* opcion;
        bool known;
        bool caption;
    } cases[] = {
        {"ControlAsistencia", true, true}, {"ResumenIncidencias", true, true}, {"ReporteAsistenciaPorColumna", true, true},
        {"NOI", true, false},              {"iNominas", true, true},          {"Expedientes", false, false},
        {"noi", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opcion);
        // A new opener for each case keeps the values of one option from passing for those of the
        // next.
        RecordingOpener o;
        EXPECT_EQ(escribePeriodo(o, QString::fromUtf8(c.opcion), e), c.known);
        EXPECT_EQ(o.ini.isValid(), c.known);
        if (c.known) {
            EXPECT_EQ(o.fin, e.dtFechaFIN);
        }
        EXPECT_EQ(o.lblPeriodo, c.caption ? e.lblPeriodo : QStringLiteral("sin cambio"));
        EXPECT_EQ(o.NumPeriodo, c.caption ? 10 : -1);
    }
}

TEST_F(PeriodFilterTest, AFailedReadIsLoggedAndListsNothing)
{
    // The table is dropped in a database created for this test, so the one behind session() keeps
    // its periods.
    auto broken = test::TestDatabase::create(QStringLiteral("sinperiodos"));
    ASSERT_TRUE(broken);
    ASSERT_TRUE(broken->session().exec(QStringLiteral("DROP TABLE Periodos")));
    // ok starts as true here, the reverse of load(), so the false below has to come from the
    // failed read.
    bool ok = true;
    EXPECT_TRUE(OpenDataPeriodos(broken->session(), *log, 0, 2046, &ok).empty());
    EXPECT_FALSE(ok);
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("|Periodos|Error al leer la tabla|Error: |"))) << qPrintable(lines[0]);
}

} // namespace
