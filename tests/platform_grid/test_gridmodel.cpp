/*
 * Pins down how grid values turn into text and how GridModel arranges, totals and stores rows. The
 * formatting checks call formatValue() and formatNumber() directly, with no model. The model tests
 * set the columns first, then load rows by hand, from a fixture or from a query, and then apply
 * sorting, grouping or a filter. Results are read back in three ways: as flat text lines, through
 * the Qt index and role interface, and by source row. The expected totals are worked out from the
 * rows, so a change to a shared fixture row shifts figures in several tests.
 */
#include "platform/grid/editrepository.h"
#include "platform/grid/gridmodel.h"
#include "tests/platform_grid/grid_fixture.h"
#include "tests/support/testdb.h"

#include <QBrush>
#include <QColor>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <cmath>

using namespace tarvex::grid;
using tarvex::test::gridLines;

// Covers the text of an edit item for a value, then the static settings of some items, and finally
// raw number patterns. Dates are fixed and the expected month and day names are Spanish, so the
// results must not follow the locale of the machine running the test.
TEST(GridEditRepository, DisplayTextsOfTheItems)
{
    const QDate d(2026, 12, 7);   // a Monday
    // The 9 seconds are there to be dropped: the DateTime and Time items both end at the minutes,
    // 08:05.
    const QDateTime dt(d, QTime(8, 5, 9));
    struct Case {
        EditItem item;
        QVariant value;
        const char* text;
    };
    // Some expectations look like slips but are meant to match exactly. The day-name items end in
    // a space ("lun "), and Decimal groups thousands for -1234 but not for 1234. Decimal also
    // rounds, 2.6 to "3". The None item picks its form from the value's type, and a typed but null
    // date gives an empty text just as an invalid variant does.
    const Case cases[] = {
        {EditItem::Date, d, "07/12/2026"},
        {EditItem::Date, dt, "07/12/2026"},
        {EditItem::DateTime, dt, "07/12/2026 08:05"},
        {EditItem::Time, QTime(8, 5), "08:05"},
        {EditItem::Time, dt, "08:05"},
        {EditItem::DateDay, d, "lun "},
        {EditItem::Mes, d, "diciembre"},
        {EditItem::Year, d, "2026"},
        {EditItem::Date2, QDate(2026, 12, 9), "09/dic/2026 mié "},
        {EditItem::Date2Centrada, QDate(2026, 8, 1), "01/ago/2026 sáb "},
        {EditItem::Currency2Decimales, 1234567.891, "1,234,567.89"},
        {EditItem::Currency2Decimales, -1234.5, "-1,234.50"},
        {EditItem::Currency2Decimales, 0, "0.00"},
        {EditItem::Currency, 1500, "$1,500.00"},
        {EditItem::PorCien, 12.5, "12.50%"},
        {EditItem::Decimal, 1234, "1234"},
        {EditItem::Decimal, -1234, "-1,234"},
        {EditItem::Decimal, 2.6, "3"},
        {EditItem::StatusPeriodo, 0, "Abierto"},
        {EditItem::StatusPeriodo, 1, "Cerrado"},
        {EditItem::CheckBox, 1, "Sí"},
        {EditItem::CheckBox, 0, "No"},
        {EditItem::Label, QStringLiteral("Ñandú"), "Ñandú"},
        {EditItem::None, 42, "42"},
        {EditItem::None, 2.5, "2.5"},
        {EditItem::None, d, "07/12/2026"},
        {EditItem::None, QVariant(), ""},
        {EditItem::Date, QVariant(QMetaType(QMetaType::QDate)), ""},
    };
    // The item number and raw value are streamed out because a failing row in the table could not
    // otherwise be told from its neighbours.
    for (const Case& c : cases)
        EXPECT_EQ(formatValue(c.item, c.value), QString::fromUtf8(c.text))
            << "item " << int(c.item) << " value " << c.value.toString().toStdString();

    EXPECT_EQ(editItemSettings(EditItem::Label).alignment, Qt::AlignHCenter | Qt::AlignVCenter);
    // Masked to the horizontal part, so the vertical flag of this item is left open here.
    EXPECT_EQ(editItemSettings(EditItem::Date2).alignment & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_TRUE(editItemSettings(EditItem::Date).readOnly);
    EXPECT_TRUE(editItemSettings(EditItem::LabelLeft).elide);
    // A column's own format replaces the item's.
    EXPECT_EQ(formatValue(EditItem::Date, d, QStringLiteral("dd/mmm/yy")), QStringLiteral("07/dic/26"));
    // A 0 in the pattern forces a digit, so 7 is padded to "07"; a # place, as in the next
    // pattern, adds nothing when the number has no digit for it.
    EXPECT_EQ(formatNumber(7, QStringLiteral("00")), QStringLiteral("07"));
    EXPECT_EQ(formatNumber(0.25, QStringLiteral("#,##0.00")), QStringLiteral("0.25"));
    // Blanks among the integer places group the digits where they stand.
    const struct {
        // The leftmost run of places takes whatever digits are left over, so 123456789012 becomes
        // "123456 789 012.00" with no blank inside 123456. A short number gets no leading blanks:
        // 250.5 is "250.50". The pattern ends in a semicolon with nothing after it, and -98765
        // must still come out with its minus sign and the same grouping.
        double value;
        const char* text;
    } blanks[] = {{0, "0.00"}, {250.5, "250.50"}, {1234.5, "1 234.50"}, {1234567.891, "1 234 567.89"},
                  {-98765, "-98 765.00"}, {123456789012.0, "123456 789 012.00"}};
    for (const auto& b : blanks)
        EXPECT_EQ(formatNumber(b.value, QStringLiteral("### ### ##0.00;")), QString::fromLatin1(b.text)) << b.value;
}

// Follows one filled grid through the flat line listing, the grand footers and the tree of
// indexes, which must agree with one another.
TEST(GridModel, GroupsSortsAndTotals)
{
    GridModel m;
    tarvex::test::fillEmployeeGrid(m);
    // Group lines carry their level (G0), D lines are data and F lines are group footers, with
    // cells joined by bars. Within a group the rows run by the code in column 1. Minute totals are
    // summed as numbers and then shown as hours: 480 + 605 = 1085 minutes gives 18:05, and 30 + 75
    // + 0 = 105 gives 01:45.
    EXPECT_EQ(gridLines(m), (QStringList{
                                 QStringLiteral("G0 Departamento: Almacén"),
                                 QStringLiteral("D Almacén|1|Zamora Paz|08/12/2026|08:00|100.00"),
                                 QStringLiteral("D Almacén|4|Benítez Luna||10:05|0.00"),
                                 QStringLiteral("F ||||18:05|100.00"),
                                 QStringLiteral("G0 Departamento: Ventas"),
                                 QStringLiteral("D Ventas|2|Ibarra Sol|01/12/2026|00:30|-20.25"),
                                 QStringLiteral("D Ventas|3|Álvarez Ruiz|07/12/2026|01:15|1,234.50"),
                                 QStringLiteral("D Ventas|5|Nuñez Tapia|30/11/2026|00:00|1,000,000.00"),
                                 QStringLiteral("F ||||01:45|1,001,214.25"),
                             }));
    // The grand footer is set apart from the group footer: column 1 counts 5 rows here, while its
    // cell in the group footers above is blank.
    EXPECT_EQ(m.footerText(1), QStringLiteral("5"));
    EXPECT_EQ(m.footerText(4), QStringLiteral("19:50"));
    EXPECT_EQ(m.footerText(5), QStringLiteral("1,001,314.25"));
    EXPECT_EQ(m.footerText(2), QString());

    // The tree the view shows: two groups, each with its rows and footer.
    ASSERT_EQ(m.rowCount(), 2);
    const QModelIndex ventas = m.index(1, 0);
    EXPECT_EQ(m.data(ventas).toString(), QStringLiteral("Departamento: Ventas"));
    // Three employees plus the footer, which is an ordinary last child of the group; that is why
    // row 3 below holds the 01:45 total.
    ASSERT_EQ(m.rowCount(ventas), 4);
    EXPECT_EQ(m.data(m.index(0, 2, ventas)).toString(), QStringLiteral("Ibarra Sol"));
    // The child is in column 2, yet its parent must be the group's index in column 0, since Qt
    // views expect parents there.
    EXPECT_EQ(m.parent(m.index(0, 2, ventas)), ventas);
    EXPECT_EQ(m.data(m.index(3, 4, ventas)).toString(), QStringLiteral("01:45"));
    EXPECT_EQ(m.data(m.index(0, 1, ventas), Qt::TextAlignmentRole).toInt(), int(Qt::AlignHCenter | Qt::AlignVCenter));
    EXPECT_EQ(m.data(m.index(0, 5, ventas), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));

    // A check box column shows its glyph in the grid and "Sí"/"No" elsewhere.
    QList<GridColumn> cols = tarvex::test::employeeColumns();
    // The replacement column has no minutes flag, so the stored number is read as a yes or no: 75
    // is checked and 0 is not.
    cols[4] = GridColumn(QStringLiteral("Activo"), QStringLiteral("Activo"), EditItem::CheckBox);
    m.setColumns(cols);
    // Row 0 at the top level is read as a data row, the first one loaded, so this relies on
    // setColumns() having dropped the earlier grouping and sort while keeping the rows.
    EXPECT_EQ(m.data(m.index(0, 4), Qt::CheckStateRole).toInt(), int(Qt::Checked));   // 75
    // The display role must stay empty, otherwise a view would draw text next to the check box.
    EXPECT_FALSE(m.data(m.index(0, 4)).isValid());
    EXPECT_EQ(m.displayText(4, 4), QStringLiteral("No"));                              // 0
}

// Sorting has to work on the stored values. As text, "01/12/2026" would come before "30/11/2026"
// and "1,000,000.00" before "1,234.50" for the wrong reason.
TEST(GridModel, SortOrdersOfValueKinds)
{
    GridModel m;
    m.setColumns(tarvex::test::employeeColumns());
    m.setRows(tarvex::test::employeeRows());
    // Collects one column's text in the order shown. No grouping is set in this test, so the lines
    // visited are data lines and col is a valid cell position.
    auto column = [&m](int col) {
        QStringList out;
        m.forEachLine([&](const GridModel::Line& l) { out << l.cells.at(col); });
        return out;
    };
    struct Case {
        int column;
        Qt::SortOrder order;
        QStringList expected;
    };
    const Case cases[] = {
        // Accents and case do not move a name out of its letter.
        {2, Qt::AscendingOrder, {"Álvarez Ruiz", "Benítez Luna", "Ibarra Sol", "Nuñez Tapia", "Zamora Paz"}},
        {2, Qt::DescendingOrder, {"Zamora Paz", "Nuñez Tapia", "Ibarra Sol", "Benítez Luna", "Álvarez Ruiz"}},
        // Dates by date, not by text; the null date first.
        {3, Qt::AscendingOrder, {"", "30/11/2026", "01/12/2026", "07/12/2026", "08/12/2026"}},
        // Numbers by value.
        {4, Qt::AscendingOrder, {"00:00", "00:30", "01:15", "08:00", "10:05"}},
        {5, Qt::DescendingOrder, {"1,000,000.00", "1,234.50", "100.00", "0.00", "-20.25"}},
    };
    for (const Case& c : cases) {
        m.sort(c.column, c.order);
        EXPECT_EQ(column(c.column), c.expected) << "column " << c.column;
    }
    // Equal keys keep the loading order (stable), and -1 gives it back.
    m.sort(0, Qt::AscendingOrder);
    // Ties fall back to the loading order 3, 1, 2, 4, 5, not to the order left by the previous
    // sort. The last case left 5 before 3 within Ventas, yet 3, 2, 5 is expected here.
    EXPECT_EQ(column(1), (QStringList{"1", "4", "3", "2", "5"}));
    m.sort(-1);
    EXPECT_EQ(column(1), (QStringList{"3", "1", "2", "4", "5"}));
}

// Checks each kind of summary against hand-worked figures, then that groups and footers follow the
// filter.
TEST(GridModel, SummariesAndFilter)
{
    GridModel m;
    QList<GridColumn> cols = tarvex::test::employeeColumns();
    m.setColumns(cols);
    m.setRows(tarvex::test::employeeRows());
    struct Case {
        int column;
        Summary summary;
        const char* text;
    };
    // The minutes are 75, 480, 30, 605 and 0. Their sum is 1190, or 19:50, and the average is 1190
    // / 5 = 238, or 03:58. Zero is a real value, so it is the minimum, while the null date is left
    // out of the count, which gives 4 for column 3. An average gets two decimals even over whole
    // numbers: 15 / 5 is "3.00".
    const Case cases[] = {
        {4, Summary::Sum, "19:50"},   {4, Summary::Average, "03:58"}, {4, Summary::Min, "00:00"},
        {4, Summary::Max, "10:05"},   {4, Summary::Count, "5"},       {3, Summary::Count, "4"},
        {1, Summary::Sum, "15"},      {1, Summary::Average, "3.00"},  {5, Summary::Min, "-20.25"},
    };
    for (const Case& c : cases) {
        // Starts from a fresh copy so that one case's summary does not linger in the next. Setting
        // the columns again must recompute the footers over the rows already loaded.
        QList<GridColumn> changed = cols;
        changed[c.column].footer = c.summary;
        m.setColumns(changed);
        EXPECT_EQ(m.footerText(c.column), QLatin1String(c.text)) << c.column << " " << int(c.summary);
    }

    m.setColumns(cols);
    m.setGrouping({0});
    // The filter sees stored values by column position, here minutes and not "00:30". It drops
    // just the row with 0 minutes, so the sum stays 19:50 and the count going from 5 to 4 is what
    // shows the footers were recomputed.
    m.setFilter([](const QVariantList& row) { return row.at(4).toInt() >= 30; });
    EXPECT_EQ(m.visibleRowCount(), 4);
    EXPECT_EQ(m.footerText(4), QStringLiteral("19:50"));
    EXPECT_EQ(m.footerText(1), QStringLiteral("4"));
    m.setFilter([](const QVariantList& row) { return row.at(0).toString() == QLatin1String("Ventas"); });
    // A group whose rows are all filtered out yields no caption, so Almacén is gone and Ventas
    // comes first.
    EXPECT_EQ(gridLines(m).first(), QStringLiteral("G0 Departamento: Ventas"));
    EXPECT_EQ(m.footerText(4), QStringLiteral("01:45"));
    // With nothing left there are no groups or footers in the tree, yet the grand sum still reads
    // as zero minutes and not as an empty text.
    m.setFilter([](const QVariantList&) { return false; });
    EXPECT_TRUE(gridLines(m).isEmpty());
    EXPECT_EQ(m.footerText(4), QStringLiteral("00:00"));
    EXPECT_EQ(m.rowCount(), 0);
}

// Two grouping levels, department and then date. An inner group must be closed by its footer
// before the next one opens, and the outer footer comes after the inner ones.
TEST(GridModel, NestedGroupsCloseInOrder)
{
    GridModel m;
    QList<GridColumn> cols = tarvex::test::employeeColumns();
    m.setColumns(cols);
    std::vector<QVariantList> rows = tarvex::test::employeeRows();
    // Shares department and date with employee 3, so that one inner group has two rows to add up.
    rows.push_back({QStringLiteral("Ventas"), 6, QStringLiteral("Ortiz"), QDate(2026, 12, 7), 10, 1.0});
    m.setRows(rows);
    m.setGrouping({0, 3});
    m.sort(1);
    const QStringList lines = gridLines(m);
    // The null date forms a group of its own with an empty caption, and it comes before the dated
    // group of the same department.
    EXPECT_EQ(lines.mid(0, 4), (QStringList{
                                   QStringLiteral("G0 Departamento: Almacén"),
                                   QStringLiteral("G1 Fecha: "),
                                   QStringLiteral("D Almacén|4|Benítez Luna||10:05|0.00"),
                                   QStringLiteral("F ||||10:05|0.00"),
                               }));
    const int dec7 = int(lines.indexOf(QStringLiteral("G1 Fecha: 07/12/2026")));
    ASSERT_GT(dec7, 0);
    // The inner footer adds its own two rows: 75 + 10 = 85 minutes, or 01:25.
    EXPECT_EQ(lines.mid(dec7 + 1, 3), (QStringList{
                                          QStringLiteral("D Ventas|3|Álvarez Ruiz|07/12/2026|01:15|1,234.50"),
                                          QStringLiteral("D Ventas|6|Ortiz|07/12/2026|00:10|1.00"),
                                          QStringLiteral("F ||||01:25|1,235.50"),
                                      }));
    // The final line is the outer Ventas footer over its four rows: 105 + 10 = 115 minutes, or
    // 01:55. It sums the rows once, without adding the inner footers on top.
    EXPECT_EQ(lines.last(), QStringLiteral("F ||||01:55|1,001,215.25"));
}

// Rows copied from a real query: DATE, TIMESTAMP, numbers and Spanish
// text arrive typed and are shown through the column items.
TEST(GridModel, LoadsRowsFromAFirebirdQuery)
{
    auto& db = tarvex::test::TestDatabase::shared();
    QSqlQuery q(db.session().database());
    // RDB$DATABASE holds a single row, so each half of the union yields one row and no test table
    // is needed. Firebird returns unquoted aliases in upper case, so the mixed-case column names
    // below also check that fields are matched regardless of case.
    ASSERT_TRUE(q.exec(QStringLiteral(
        "Select Cast('2026-12-07' as Date) as Fecha, Cast(90 as Integer) as Minutos, "
        "Cast('CIUDAD DE MÉXICO' as VarChar(40) character set ISO8859_1) as Nombre, "
        "Cast('2026-12-07 08:05:00' as Timestamp) as Entrada From RDB$DATABASE "
        "Union All Select Null, Cast(30 as Integer), 'Otro', Null From RDB$DATABASE")))
        << q.lastError().text().toStdString();
    GridModel m;
    GridColumn fecha{QStringLiteral("FECHA"), QStringLiteral("Fecha"), EditItem::Date};
    GridColumn minutos{QStringLiteral("Minutos"), QStringLiteral("Minutos")};
    // Shows a plain integer as hours and minutes: 90 becomes 01:30, and the footer 90 + 30 = 120
    // becomes 02:00.
    minutos.minutes = true;
    minutos.footer = Summary::Sum;
    GridColumn nombre{QStringLiteral("Nombre"), QStringLiteral("Nombre")};
    GridColumn entrada{QStringLiteral("Entrada"), QStringLiteral("Entrada"), EditItem::Time};
    // No field of the query has this name. Loading must go on and leave the cell null, without
    // shifting the other columns.
    GridColumn missing{QStringLiteral("NoExiste"), QStringLiteral("X")};
    m.setColumns({fecha, minutos, nombre, entrada, missing});
    m.loadFromQuery(q);
    ASSERT_EQ(m.sourceRowCount(), 2);
    EXPECT_EQ(m.displayText(0, 0), QStringLiteral("07/12/2026"));
    EXPECT_EQ(m.displayText(0, 1), QStringLiteral("01:30"));
    EXPECT_EQ(m.displayText(0, 2), QStringLiteral("CIUDAD DE MÉXICO"));
    EXPECT_EQ(m.displayText(0, 3), QStringLiteral("08:05"));
    EXPECT_EQ(m.displayText(1, 0), QString());
    EXPECT_TRUE(m.value(0, 4).isNull());
    EXPECT_EQ(m.footerText(1), QStringLiteral("02:00"));

    // A query the window already moved along is read from its first row.
    ASSERT_TRUE(q.last());
    // With the cursor on the last record, a loop that just called next() would find nothing. The
    // count of 2 also shows that the second load replaces the first instead of adding to it. Going
    // back needs a query that is not forward-only.
    m.loadFromQuery(q);
    EXPECT_EQ(m.sourceRowCount(), 2);
}

// A decode table turns stored codes into their texts wherever the grid
// shows a value (cells, group captions, exports), while sorting and totals
// keep the stored values.
TEST(GridModel, DecodeTables)
{
    GridColumn nivel{QStringLiteral("Nivel"), QStringLiteral("Nivel")};
    // The keys are ints, while the rows below also bring a qlonglong 1 and a double 2.0. Numeric
    // codes must match by value, whatever type the driver delivers.
    nivel.decode = {{0, QStringLiteral("Dependiente")}, {1, QStringLiteral("Directa")}, {2, QStringLiteral("La más alta")}};
    nivel.decodeOther = QStringLiteral("?");
    GridColumn sexo{QStringLiteral("Sexo"), QStringLiteral("Sexo")};
    // No decodeOther here, so an unknown code shows as itself, unlike in the Nivel column.
    sexo.decode = {{QStringLiteral("M"), QStringLiteral("Masculino")}, {QStringLiteral("F"), QStringLiteral("Femenino")}};
    struct Case {
        QVariant nivel, sexo;
        const char* nivelText;
        const char* sexoText;
    };
    const Case cases[] = {
        {0, QStringLiteral("M"), "Dependiente", "Masculino"},
        {qlonglong(1), QStringLiteral("F"), "Directa", "Femenino"},
        {2.0, QStringLiteral("X"), "La más alta", "X"},   // no other text: the value itself
        {3, QStringLiteral(""), "?", ""},
        {-1, QStringLiteral("m"), "?", "m"},              // texts match exactly
        {QVariant(), QVariant(), "", ""},                 // null stays empty
    };
    GridModel m;
    m.setColumns({nivel, sexo});
    std::vector<QVariantList> rows;
    for (const Case& c : cases)
        rows.push_back({c.nivel, c.sexo});
    m.setRows(rows);
    // Read before any sort is set, so row i is still the case at position i.
    for (int i = 0; i < int(std::size(cases)); ++i) {
        EXPECT_EQ(m.displayText(i, 0), QString::fromUtf8(cases[i].nivelText)) << "row " << i;
        EXPECT_EQ(m.displayText(i, 1), QString::fromUtf8(cases[i].sexoText)) << "row " << i;
    }

    // Sorting by the stored code: "?" (3) after "La más alta" (2), though
    // its text would sort first.
    m.sort(0, Qt::AscendingOrder);
    QStringList order;
    m.forEachLine([&](const GridModel::Line& l) { order << l.cells.value(0); });
    // The first "?" stands for -1 and the last for 3; the same text lands at both ends because the
    // order comes from null, -1, 0, 1, 2, 3.
    EXPECT_EQ(order, (QStringList{"", "?", "Dependiente", "Directa", "La más alta", "?"}));
    m.setGrouping({0});
    QStringList groups;
    // Data lines are visited as well, so the kind is tested before the caption is taken.
    m.forEachLine([&](const GridModel::Line& l) {
        if (l.kind == GridModel::RowKind::Group)
            groups << l.groupText;
    });
    EXPECT_TRUE(groups.contains(QStringLiteral("Nivel: La más alta")));
}

// Cells of a coloured column take the row's colour columns, each value cut
// to one byte; other columns and a row without the colour columns keep the
// grid's colours.
TEST(GridModel, CellColoursFromTheRow)
{
    GridColumn texto{QStringLiteral("Texto"), QStringLiteral("Texto")};
    // These are field names, looked up among the model's own columns, not colour values.
    texto.backgroundRgb = {QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue")};
    texto.textRgb = {QStringLiteral("FontRed"), QStringLiteral("FontGreen"), QStringLiteral("FontBlue")};
    GridColumn otro{QStringLiteral("Otro"), QStringLiteral("Otro")};
    QList<GridColumn> cols{texto, otro};
    for (const char* f : {"Red", "Green", "Blue", "FontRed", "FontGreen", "FontBlue"}) {
        GridColumn c{QString::fromLatin1(f), QString::fromLatin1(f)};
        // The colour fields must be columns for the model to have their values, but they are
        // hidden from the user. They are added after the two text columns, which therefore keep
        // positions 0 and 1.
        c.visible = false;
        cols << c;
    }
    GridModel m;
    m.setColumns(cols);
    // 256 + 30 = 286 does not fit a byte; the low byte is 30, which is the blue expected below.
    m.setRows({{QStringLiteral("a"), QStringLiteral("b"), 255, 255, 255, 0, 0, 0},
               {QStringLiteral("c"), QStringLiteral("d"), 10, 20, 256 + 30, 200, 100, 50}});
    // An invalid variant would turn into a default black brush here, so the cells without colours
    // are checked with isValid() instead.
    auto colour = [&](int row, int col, int role) {
        return m.data(m.index(row, col), role).value<QBrush>().color();
    };
    EXPECT_EQ(colour(0, 0, Qt::BackgroundRole), QColor(Qt::white));
    EXPECT_EQ(colour(0, 0, Qt::ForegroundRole), QColor(Qt::black));
    EXPECT_EQ(colour(1, 0, Qt::BackgroundRole), QColor(10, 20, 30));
    EXPECT_EQ(colour(1, 0, Qt::ForegroundRole), QColor(200, 100, 50));
    EXPECT_FALSE(m.data(m.index(1, 1), Qt::BackgroundRole).isValid());
    EXPECT_FALSE(m.data(m.index(1, 1), Qt::ForegroundRole).isValid());

    // Takes away the colour columns while the text column still names them; the lookup then finds
    // nothing and the cell must fall back to no colour at all.
    cols.erase(cols.begin() + 2, cols.end());
    m.setColumns(cols);
    EXPECT_FALSE(m.data(m.index(1, 0), Qt::BackgroundRole).isValid());
}

// A time-of-day column totalled from its minute column: the footer passes
// 24 hours where the times themselves would wrap.
TEST(GridModel, TotalsFromAnotherColumnsMinutes)
{
    GridColumn grupo{QStringLiteral("Empleado"), QStringLiteral("Empleado")};
    GridColumn hora{QStringLiteral("TiempoExtra"), QStringLiteral("Tiempo Extra"), EditItem::Time};
    // The cells still show this column's own times; its footers add up the minutes of the named
    // column.
    hora.totalMinutesOf = QStringLiteral("MinutosExtra");
    hora.groupFooter = Summary::Sum;
    hora.footer = Summary::Sum;
    GridColumn minutos{QStringLiteral("MinutosExtra"), QStringLiteral("Minutos Extra")};
    minutos.groupFooter = Summary::Sum;
    GridModel m;
    m.setColumns({grupo, hora, minutos});
    // The date part is arbitrary. Each row's time is built from the same number of minutes as its
    // MinutosExtra cell, so 900 shows as 15:00 and 607 as 10:07.
    const QDateTime base(QDate(1991, 1, 1), QTime(0, 0));
    m.setRows({{QStringLiteral("1 A"), base.addSecs(900 * 60), 900},
               {QStringLiteral("1 A"), base.addSecs(607 * 60), 607},
               {QStringLiteral("2 B"), base.addSecs(30 * 60), 30}});
    m.setGrouping({0});
    // The first group adds 900 + 607 = 1507 minutes, shown as 25:07; as times of day the sum would
    // wrap to 01:07. The minute column has no minutes flag, so its own footer stays a plain 1507.
    EXPECT_EQ(gridLines(m), (QStringList{QStringLiteral("G0 Empleado: 1 A"), QStringLiteral("D 1 A|15:00|900"),
                                         QStringLiteral("D 1 A|10:07|607"), QStringLiteral("F |25:07|1507"),
                                         QStringLiteral("G0 Empleado: 2 B"), QStringLiteral("D 2 B|00:30|30"),
                                         QStringLiteral("F |00:30|30")}));
    EXPECT_EQ(m.footerText(1), QStringLiteral("25:37"));
}

// The rows hold each distinct value of a column once: an edit, a sort, a
// grouping or a filter sees every cell as it was given, with its type and
// nullness, and changing one cell leaves the others sharing its value alone.
TEST(GridModel, SharedValuesStayPerCell)
{
    GridModel m;
    m.setColumns({GridColumn(QStringLiteral("Nombre"), QStringLiteral("Nombre")),
                  GridColumn(QStringLiteral("Valor"), QStringLiteral("Valor")),
                  GridColumn(QStringLiteral("Fecha"), QStringLiteral("Fecha"), EditItem::Date)});
    const QString ana = QStringLiteral("Ana"), beto = QStringLiteral("Beto");
    const QDate d(2026, 12, 1);
    // Values equal as texts or numbers but of other kinds stay apart.
    const QVariantList valores = {QVariant(1), QVariant(1.0), QVariant(true), QVariant(QStringLiteral("1")),
                                  QVariant(QString()), QVariant(QStringLiteral("")), QVariant(QMetaType::fromType<QString>()),
                                  QVariant(), QVariant(qlonglong(1)), QVariant(-0.0), QVariant(0.0)};
    std::vector<QVariantList> filas;
    // The three columns repeat every 2, 11 and 7 rows. These periods share no factor, so a value
    // shared in one column keeps meeting different neighbours in the others.
    for (int i = 0; i < 2000; ++i)
        filas.push_back({i % 2 ? beto : ana, valores[i % valores.size()], d.addDays(i % 7)});
    m.setRows(filas);
    ASSERT_EQ(m.sourceRowCount(), 2000);
    for (int i = 0; i < 2000; ++i) {
        const QVariant& v = m.value(i, 1);
        const QVariant& dado = valores[i % valores.size()];
        ASSERT_EQ(v.typeId(), dado.typeId()) << i;
        ASSERT_EQ(v.isNull(), dado.isNull()) << i;
        ASSERT_EQ(v.isValid(), dado.isValid()) << i;
        // In Qt 6 QVariant::isNull() does not look inside the string, so a null QString and an
        // empty one differ only in this check.
        if (dado.typeId() == QMetaType::QString) {
            ASSERT_EQ(v.toString().isNull(), dado.toString().isNull()) << i;
        }
        // -0.0 and 0.0 compare equal, so the sign bit is what shows that the two were not merged
        // into one stored value.
        if (dado.typeId() == QMetaType::Double) {
            ASSERT_EQ(std::signbit(v.toDouble()), std::signbit(dado.toDouble())) << i;
        }
        ASSERT_EQ(m.value(i, 0).toString(), i % 2 ? beto : ana);
        ASSERT_EQ(m.value(i, 2).toDate(), d.addDays(i % 7));
    }
    // A name repeated on a thousand rows is held once: far less than a
    // QVariant per cell.
    EXPECT_LT(m.rows().bytes(), qint64(2000) * 3 * 16);

    // Editing one cell: only that row changes.
    m.setValue(4, 0, QStringLiteral("Carla"));
    // Rows 4 and 6 both held Ana, like rows 2 and 8 checked below, so a write into the shared
    // value instead of the cell would show up there.
    m.setValue(6, 0, QVariant());
    EXPECT_EQ(m.value(4, 0).toString(), QStringLiteral("Carla"));
    EXPECT_FALSE(m.value(6, 0).isValid());
    EXPECT_EQ(m.value(2, 0).toString(), ana);
    EXPECT_EQ(m.value(8, 0).toString(), ana);

    // Sorting, grouping and filtering read the same cells.
    m.sort(0, Qt::DescendingOrder);
    // Lists source row numbers in the order shown, which is what value() takes. Descending order
    // gives Carla, a thousand times Beto, the remaining Ana rows, and the invalid name last.
    const std::vector<int>& orden = m.shownSourceRows();
    ASSERT_EQ(orden.size(), size_t(2000));
    EXPECT_EQ(m.value(orden.front(), 0).toString(), QStringLiteral("Carla"));
    EXPECT_EQ(m.value(orden[1], 0).toString(), beto);
    EXPECT_FALSE(m.value(orden.back(), 0).isValid());
    m.sort(-1);
    m.setGrouping({0});
    ASSERT_EQ(m.rowCount(), 4);   // the empty name, Ana, Beto, Carla
    EXPECT_EQ(m.data(m.index(1, 0)).toString(), QStringLiteral("Nombre: Ana"));
    // Ana started with 1000 rows and lost two to the edits. No column here asks for a group
    // footer, so the children are data rows alone.
    EXPECT_EQ(m.rowCount(m.index(1, 0)), 998);
    EXPECT_EQ(m.rowCount(m.index(2, 0)), 1000);
    m.setGrouping({});
    m.setFilter([&](const QVariantList& row) { return row.at(0).toString() == beto && row.at(2).toDate() == d.addDays(1); });
    // Beto is on odd rows and the date d + 1 falls where r % 7 is 1; both hold exactly when r % 14
    // is 1.
    for (int r : m.shownSourceRows())
        EXPECT_EQ(r % 14, 1);
    // The rows are 1, 15 and so on up to 1989, which makes 143. The count also guards the loop
    // above, which would pass on an empty result.
    EXPECT_EQ(m.visibleRowCount(), 143);
}
