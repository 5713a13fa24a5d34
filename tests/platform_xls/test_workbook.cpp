/*
 * Workbooks are built in memory, saved as .xls and read back through an outside reader, so the
 * tests judge the bytes on disk and not the writer's own objects. readBackXls first runs a
 * structure check and then turns the file into JSON, from which the tests pick sheets and cells.
 * Setters take zero-based rows and columns, while read-back cells are looked up by names such as
 * "A1". Bad content surfaces as a failed save with a reason. The range parser and the formula
 * compiler are also tested directly, without a file.
 */
#include "platform/xls/formula.h"
#include "platform/xls/workbook.h"
#include "tests/platform_xls/xls_readback.h"
#include "tests/support/testdb.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace tarvex::xls;
using tarvex::test::readBackXls;
using tarvex::test::xlsCell;

namespace {

// This only composes the path and neither creates nor clears the file, so a test that cares about
// leftovers has to remove them itself.
QString tempFile(const QString& name)
{
    return QDir(tarvex::test::tempDir(QStringLiteral("xls"))).filePath(name);
}

// The checks are EXPECT because gtest's ASSERT macros need a function returning void. After a
// failed save or read the caller therefore goes on with whatever document came back. Tests that
// must stop at that point save and read by themselves with ASSERT.
QJsonObject saveAndRead(const Workbook& wb, const QString& name)
{
    const QString path = tempFile(name);
    QString error;
    EXPECT_TRUE(wb.save(path, &error)) << error.toStdString();
    const QJsonObject doc = readBackXls(path);
    EXPECT_FALSE(doc.contains(QStringLiteral("error"))) << doc.value(QStringLiteral("error")).toString().toStdString();
    return doc;
}

// A document without "sheets" gives an empty object here, since QJsonArray::at() past the end is
// undefined and not a crash. The caller's comparisons then fail normally.
QJsonObject firstSheet(const QJsonObject& doc)
{
    return doc.value(QStringLiteral("sheets")).toArray().at(0).toObject();
}

} // namespace

// A sheet in the style of the payroll and customer workbooks: styled header
// row, data rows with numbers, dates, texts and formulas, widths, heights,
// merges, hidden gridlines and a landscape letter page.
TEST(XlsWorkbook, ValuesAndFormatsReadBackWithXlrd)
{
    Workbook wb;
    // The name has 34 characters, so the saved one must lose its last three, "te)".
    Sheet& s = wb.addSheet(QStringLiteral("Tarvex 3.2 (Reporte de Human Site)"));
    s.setShowGridlines(false);

    Format header;
    header.font = Font{QStringLiteral("Calibri"), 11, true, false, false, false, colour::White};
    header.fillColour = 49;
    header.setBorders(LineStyle::Thin);
    header.hAlign = HAlign::Center;
    s.setText(0, 0, QStringLiteral("NÓMINA"));
    s.setFormat(0, 0, header);
    s.setText(0, 1, QStringLiteral("AÑO"));
    s.setFormat(0, 1, header);

    s.setNumber(1, 0, 1234.5);
    // The format is set through the cell after its value, and the value must survive that: A2 is
    // checked below for both 1234.5 and this format.
    s.cell(1, 0).format.numberFormat = QStringLiteral("#,##0.00");
    s.setNumber(2, 0, 10);
    s.cell(2, 0).format.numberFormat = QStringLiteral("00");
    // B2 keeps the format that setDate gives a cell, read back below as dd/mm/yyyy. B3 gets the
    // same date but replaces the format afterwards, and must still be recognised as a date.
    s.setDate(1, 1, QDate(2026, 12, 7));
    s.setDate(2, 1, QDate(2026, 12, 7));
    s.cell(2, 1).format.numberFormat = QStringLiteral("MMM");
    // Results are stored with the formulas. A2 is 1234.5 and A3 is 10, so this one must read back
    // as (1234.5 + 10) * 2 = 2489.
    s.setFormula(3, 0, QStringLiteral("=SUM(A2:A3)*2"));
    s.setFormula(3, 1, QStringLiteral("=2400/60*7/3000/60"));
    // A division by zero is a valid result: the save succeeds and the cell holds an error value,
    // unlike a formula that cannot be parsed, which makes the save fail.
    s.setFormula(3, 2, QStringLiteral("=A2/0"));
    s.setFormula(3, 3, QStringLiteral("=\"Total \"&A3"));
    s.setText(4, 0, QStringLiteral("Descripción larga que se parte en varias líneas"));
    s.cell(4, 0).format.wrap = true;
    s.cell(4, 0).format.hAlign = HAlign::Distributed;
    s.cell(4, 0).format.font = Font{QStringLiteral("Arial"), 8, false, true, false, false, colour::Red};
    s.cell(4, 0).format.bottom = Border{LineStyle::Medium, colour::Blue};
    s.setText(5, 4, QStringLiteral("FIRMA JEFE INMEDIATO"));
    // Range takes first row, first column, last row, last column, zero-based and inclusive, so
    // this is E6:G6.
    s.merge(Range{5, 4, 5, 6});
    Range headerRow;
    ASSERT_TRUE(parseRange(QStringLiteral("A1:B1"), &headerRow));
    s.updateFormat(headerRow, [](Format& f) { f.vAlign = VAlign::Center; });   // the rest stays
    s.setColumnWidth(0, 24);
    // Column 8 lies beyond the last column in use, which shows that a width is written without a
    // cell to carry it.
    s.setColumnWidth(8, 16);
    s.setRowHeight(2, 28);

    PageSetup& p = s.pageSetup();
    p.landscape = true;
    p.paperSize = 1;
    p.scale = 35;
    p.marginTop = 0.3, p.marginHeader = 0.9, p.marginLeft = 0.1, p.marginRight = 0.1;
    p.marginBottom = 0.5, p.marginFooter = 0.3;
    p.centerHorizontally = true;

    const QJsonObject sheet = firstSheet(saveAndRead(wb, QStringLiteral("formats.xls")));
    // Sheet names are limited to 31 characters by the file format.
    EXPECT_EQ(sheet.value("name").toString(), QStringLiteral("Tarvex 3.2 (Reporte de Human Si"));
    EXPECT_FALSE(sheet.value("gridlines").toBool());

    const QJsonObject a1 = xlsCell(sheet, "A1");
    EXPECT_EQ(a1.value("value").toString(), QStringLiteral("NÓMINA"));
    EXPECT_EQ(a1.value("font").toObject().value("name").toString(), QStringLiteral("Calibri"));
    EXPECT_EQ(a1.value("font").toObject().value("size").toDouble(), 11.0);
    EXPECT_TRUE(a1.value("font").toObject().value("bold").toBool());
    EXPECT_EQ(a1.value("font").toObject().value("colour").toInt(), colour::White);
    EXPECT_EQ(a1.value("fill").toInt(), 49);
    EXPECT_EQ(a1.value("halign").toInt(), int(HAlign::Center));
    EXPECT_EQ(a1.value("valign").toInt(), int(VAlign::Center));
    // One entry per edge; setBorders gave the four the same thin line. No colour was passed to it,
    // and the edges then read back with colour 64.
    EXPECT_EQ(a1.value("borders").toArray(), (QJsonArray{1, 1, 1, 1}));
    EXPECT_EQ(a1.value("border_colours").toArray(), (QJsonArray{64, 64, 64, 64}));
    EXPECT_EQ(xlsCell(sheet, "B1").value("value").toString(), QStringLiteral("AÑO"));

    const QJsonObject a2 = xlsCell(sheet, "A2");
    EXPECT_EQ(a2.value("type").toString(), QStringLiteral("number"));
    EXPECT_EQ(a2.value("value").toDouble(), 1234.5);
    EXPECT_EQ(a2.value("format").toString(), QStringLiteral("#,##0.00"));
    EXPECT_TRUE(a2.value("fill").isNull());
    EXPECT_EQ(xlsCell(sheet, "A3").value("format").toString(), QStringLiteral("00"));

    const QJsonObject b2 = xlsCell(sheet, "B2");
    EXPECT_EQ(b2.value("type").toString(), QStringLiteral("xldate"));
    // Dates are stored as day numbers: 1 January 2026 is 46023 and 7 December comes 340 days
    // later, giving 46363. The number format is what tells the reader that this number is a date.
    EXPECT_EQ(b2.value("value").toDouble(), 46363.0);   // 7 Dec 2026
    EXPECT_EQ(b2.value("format").toString(), QStringLiteral("dd/mm/yyyy"));
    EXPECT_TRUE(xlsCell(sheet, "B3").value("is_date").toBool());
    EXPECT_EQ(xlsCell(sheet, "B3").value("format").toString(), QStringLiteral("MMM"));

    EXPECT_EQ(xlsCell(sheet, "A4").value("value").toDouble(), 2489.0);
    EXPECT_NEAR(xlsCell(sheet, "B4").value("value").toDouble(), 2400.0 / 60 * 7 / 3000 / 60, 1e-12);
    EXPECT_EQ(xlsCell(sheet, "C4").value("type").toString(), QStringLiteral("error"));
    EXPECT_EQ(xlsCell(sheet, "C4").value("value").toString(), QStringLiteral("#DIV/0!"));
    EXPECT_EQ(xlsCell(sheet, "D4").value("value").toString(), QStringLiteral("Total 10"));

    const QJsonObject a5 = xlsCell(sheet, "A5");
    EXPECT_TRUE(a5.value("wrap").toBool());
    EXPECT_EQ(a5.value("halign").toInt(), int(HAlign::Distributed));
    EXPECT_TRUE(a5.value("font").toObject().value("italic").toBool());
    EXPECT_EQ(a5.value("font").toObject().value("colour").toInt(), colour::Red);
    // A5 had just its bottom edge set, which fixes the order of this array: the bottom is the
    // fourth entry, and 2 is Medium where A1 had 1 for Thin.
    EXPECT_EQ(a5.value("borders").toArray(), (QJsonArray{0, 0, 0, 2}));
    EXPECT_EQ(a5.value("border_colours").toArray().at(3).toInt(), colour::Blue);

    // The reader's order is first row, end row, first column, end column, with both ends
    // exclusive. The inclusive {5, 4, 5, 6} merged above therefore comes back as 5, 6, 4, 7.
    EXPECT_EQ(sheet.value("merged").toArray(), (QJsonArray{QJsonArray{5, 6, 4, 7}}));
    // Widths are stored in 1/256 of a character, so 24 becomes 6144.
    EXPECT_EQ(sheet.value("widths").toObject().value("0").toInt(), 24 * 256);
    EXPECT_EQ(sheet.value("widths").toObject().value("8").toInt(), 16 * 256);
    // Heights are stored in twentieths of a point, so 28 becomes 560.
    EXPECT_EQ(sheet.value("heights").toObject().value("2").toInt(), 28 * 20);

    const QJsonObject page = sheet.value("page").toObject();
    EXPECT_TRUE(page.value("landscape").toBool());
    EXPECT_EQ(page.value("paper").toInt(), 1);
    EXPECT_EQ(page.value("scale").toInt(), 35);
    EXPECT_TRUE(page.value("hcenter").toBool());
    EXPECT_FALSE(page.value("print_gridlines").toBool());
    EXPECT_DOUBLE_EQ(page.value("top").toDouble(), 0.3);
    EXPECT_DOUBLE_EQ(page.value("left").toDouble(), 0.1);
    EXPECT_DOUBLE_EQ(page.value("right").toDouble(), 0.1);
    EXPECT_DOUBLE_EQ(page.value("bottom").toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(page.value("header").toDouble(), 0.9);
    EXPECT_DOUBLE_EQ(page.value("footer").toDouble(), 0.3);
}

// Many sheets, names the file format refuses, and a shared string table
// far beyond one record, with texts cut across record boundaries.
TEST(XlsWorkbook, SheetNamesAndLongStringTable)
{
    Workbook wb;
    // The references a, b and c are used after further addSheet calls, so adding a sheet must not
    // move those already handed out.
    Sheet& a = wb.addSheet(QStringLiteral("Tarvex => NOI"));
    // Sheet names must differ by more than letter case. This one repeats the first in lower case
    // and therefore gets " (2)" appended.
    Sheet& b = wb.addSheet(QStringLiteral("tarvex => noi"));
    // Brackets, slashes and the colon are not allowed in sheet names and become underscores. The
    // cut at 31 characters falls just after "07_12_ ", and the space left at the end is dropped,
    // so 30 characters remain.
    Sheet& c = wb.addSheet(QStringLiteral("Resumen [2026] 01/12 al 07/12: incidencias del mes"));
    // An empty name is replaced by "Hoja" and the sheet's position, here 4.
    wb.addSheet(QString());

    // A record of this format holds at most 8224 bytes. The 9000 x exceed that even at one byte
    // each, and the 9000 euro signs need two bytes each, so both halves have to be cut.
    const QString longText = QString(9000, QChar('x')) + QStringLiteral("€ñ") + QString(9000, QChar(0x20AC));
    // The number makes the 3000 texts distinct, so sharing equal strings cannot shrink the table.
    for (int r = 0; r < 3000; ++r)
        a.setText(r, 0, QStringLiteral("Empleado número %1 con acentos: ÁÉÍÓÚ").arg(r));
    b.setText(0, 0, longText);
    // A short text after the long one shows that the reader is still in step once the cut string
    // ends.
    b.setText(1, 0, QStringLiteral("después"));
    c.setNumber(0, 0, 1);

    const QString path = tempFile(QStringLiteral("names.xls"));
    QString error;
    ASSERT_TRUE(wb.save(path, &error)) << error.toStdString();
    const QJsonObject doc = readBackXls(path);
    ASSERT_FALSE(doc.contains("error")) << doc.value("error").toString().toStdString();
    const QJsonArray sheets = doc.value("sheets").toArray();
    ASSERT_EQ(sheets.size(), 4);
    EXPECT_EQ(sheets[0].toObject().value("name").toString(), QStringLiteral("Tarvex => NOI"));
    EXPECT_EQ(sheets[1].toObject().value("name").toString(), QStringLiteral("tarvex => noi (2)"));
    EXPECT_EQ(sheets[2].toObject().value("name").toString(), QStringLiteral("Resumen _2026_ 01_12 al 07_12_"));
    EXPECT_EQ(sheets[3].toObject().value("name").toString(), QStringLiteral("Hoja4"));

    const QJsonObject first = sheets[0].toObject();
    EXPECT_EQ(first.value("cells").toArray().size(), 3000);
    // Names count rows from 1, so the text written at row index 2998 is found at A2999.
    EXPECT_EQ(xlsCell(first, "A2999").value("value").toString(),
              QStringLiteral("Empleado número 2998 con acentos: ÁÉÍÓÚ"));
    EXPECT_EQ(xlsCell(sheets[1].toObject(), "A1").value("value").toString(), longText);
    EXPECT_EQ(xlsCell(sheets[1].toObject(), "A2").value("value").toString(), QStringLiteral("después"));
}

// A workbook of more than 7 MB needs FAT sectors beyond the 109 that the
// file header can list.
TEST(XlsWorkbook, LargeFileUsesExtraFatLocations)
{
    Workbook wb;
    Sheet& s = wb.addSheet(QStringLiteral("Datos"));
    for (int r = 0; r < 40000; ++r)
        for (int c = 0; c < 12; ++c)
            s.setNumber(r, c, r * 100.0 + c);
    const QString path = tempFile(QStringLiteral("large.xls"));
    QString error;
    ASSERT_TRUE(wb.save(path, &error)) << error.toStdString();
    // A 512-byte FAT sector has 128 entries, each standing for one 512-byte sector, so 109 of them
    // cover 7,143,424 bytes. A smaller file would pass the rest of this test without reaching the
    // extra locations.
    EXPECT_GT(QFile(path).size(), 109LL * 128 * 512);
    // The brief form is enough here: the checks need the sheet's dimensions and its last value,
    // not a JSON object for each of the 480,000 cells.
    const QJsonObject doc = readBackXls(path, true);
    ASSERT_FALSE(doc.contains("error")) << doc.value("error").toString().toStdString();
    const QJsonObject sheet = doc.value("sheets").toArray().at(0).toObject();
    EXPECT_EQ(sheet.value("nrows").toInt(), 40000);
    EXPECT_EQ(sheet.value("ncols").toInt(), 12);
    // The last cell is at row index 39999 and column index 11, hence 3999911.
    EXPECT_EQ(sheet.value("last").toDouble(), 39999 * 100.0 + 11);
}

TEST(XlsWorkbook, FitToPagesAndPortraitDefaults)
{
    Workbook wb;
    // A sheet name may not begin or end with an apostrophe, so both are stripped.
    Sheet& fit = wb.addSheet(QStringLiteral("'Ajustada'"));
    fit.setText(0, 0, QStringLiteral("x"));
    // Setting the width alone switches the sheet to fit-to-page. The height stays 0, which leaves
    // the number of pages downwards open.
    fit.pageSetup().fitWidth = 1;
    fit.pageSetup().paperSize = 9;
    fit.pageSetup().printGridlines = true;
    // The second sheet leaves its page setup alone, which checks the defaults and also that the
    // first sheet's settings do not spill over.
    Sheet& plain = wb.addSheet(QStringLiteral("Normal"));
    plain.setNumber(0, 0, 1);
    const QJsonArray sheets = saveAndRead(wb, QStringLiteral("fit.xls")).value("sheets").toArray();
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_EQ(sheets[0].toObject().value("name").toString(), QStringLiteral("Ajustada"));
    const QJsonObject p = sheets[0].toObject().value("page").toObject();
    EXPECT_TRUE(p.value("fit_to_page").toBool());
    EXPECT_EQ(p.value("fit_width").toInt(), 1);
    EXPECT_EQ(p.value("fit_height").toInt(), 0);
    EXPECT_EQ(p.value("paper").toInt(), 9);
    EXPECT_TRUE(p.value("print_gridlines").toBool());
    const QJsonObject q = sheets[1].toObject().value("page").toObject();
    EXPECT_FALSE(q.value("fit_to_page").toBool());
    EXPECT_FALSE(q.value("landscape").toBool());
    EXPECT_TRUE(sheets[1].toObject().value("gridlines").toBool());
}

TEST(XlsWorkbook, SmallWorkbookStillFillsRegularSectors)
{
    // Compound files keep streams below 4096 bytes in a separate area of short sectors, and a book
    // with one empty sheet comes near that edge. It must pass the structure check and read back
    // with its name and no cells.
    Workbook wb;
    wb.addSheet(QStringLiteral("Vacía"));
    const QJsonObject doc = saveAndRead(wb, QStringLiteral("empty.xls"));
    EXPECT_EQ(firstSheet(doc).value("name").toString(), QStringLiteral("Vacía"));
    EXPECT_TRUE(firstSheet(doc).value("cells").toArray().isEmpty());
}

TEST(XlsWorkbook, ContentThatCannotBeWrittenIsRefusedWithReason)
{
    // `fill` puts the offending content into a fresh sheet, and `expected` is a fragment that the
    // reason for the refusal must contain, so the wording around it can change.
    struct Case {
        const char* what;
        std::function<void(Sheet&)> fill;
        const char* expected;
    };
    // The setters take the bad content without complaint and the refusal comes at save. Reasons
    // speak in the user's terms: row 1, column 2 is named C2, row index 70000 is 70001 and column
    // index 300 is 301.
    const Case cases[] = {
        {"bad formula", [](Sheet& s) { s.setFormula(1, 2, QStringLiteral("=SUM(A1:A3")); }, "C2"},
        {"unknown function", [](Sheet& s) { s.setFormula(0, 0, QStringLiteral("=FOO(1)")); }, "FOO"},
        {"range outside a function", [](Sheet& s) { s.setFormula(0, 0, QStringLiteral("=A1:A3+1")); }, "rango"},
        {"row past the sheet", [](Sheet& s) { s.setNumber(70000, 0, 1); }, "70001"},
        {"column past the sheet", [](Sheet& s) { s.setText(0, 300, QStringLiteral("x")); }, "301"},
        {"too many formats",
         [](Sheet& s) {
             // The row number inside the quoted part makes 4100 different number formats, past the
             // 4000 that the reason names. Equal formats would not do if they are stored once.
             for (int r = 0; r < 4100; ++r) {
                 s.setNumber(r, 0, r);
                 s.cell(r, 0).format.numberFormat = QStringLiteral("0.0\"%1\"").arg(r);
             }
         },
         "4000"},
    };
    for (const Case& c : cases) {
        Workbook wb;
        c.fill(wb.addSheet(QStringLiteral("Hoja")));
        QString error;
        const QString path = tempFile(QStringLiteral("refused.xls"));
        // A file left by an earlier case or run would make the check below fail, as that check
        // demands that a refused save leaves no file behind.
        QFile::remove(path);
        EXPECT_FALSE(wb.save(path, &error)) << c.what;
        EXPECT_TRUE(error.contains(QLatin1String(c.expected))) << c.what << ": " << error.toStdString();
        EXPECT_FALSE(QFile::exists(path)) << c.what;
    }
    // A workbook without sheets is refused too.
    Workbook none;
    QString error;
    EXPECT_FALSE(none.save(tempFile(QStringLiteral("none.xls")), &error));
}

// Whole-column alignment as the attendance list sets it: cells written
// before and after keep it, a cell's own change stays its own.
TEST(XlsWorkbook, ColumnFormats)
{
    Workbook wb;
    Sheet& s = wb.addSheet(QStringLiteral("Lista"));
    // Written before the column gets its format, so setColumnFormat also has to reach cells that
    // already exist.
    s.setText(0, 0, QStringLiteral("antes"));
    Format centred;
    centred.hAlign = HAlign::Center;
    s.setColumnFormat(0, centred);
    s.setColumnWidth(0, 10);
    // Column 6 had no format of its own yet; the update must work from the default one and also
    // apply to G4, which is written later.
    s.updateColumnFormat(6, [](Format& f) { f.wrap = true; f.hAlign = HAlign::Left; });
    s.setNumber(3, 0, 1042);
    s.setText(3, 6, QStringLiteral("Descripción"));
    // The cell is first touched through its format. It must start from the column's format to end
    // up both centred and bold, and the setText that follows must not reset either.
    s.cell(4, 0).format.font.bold = true;
    s.setText(4, 0, QStringLiteral("negrita"));
    const QJsonObject sheet = firstSheet(saveAndRead(wb, QStringLiteral("columns.xls")));
    EXPECT_EQ(sheet.value("column_halign").toObject().value("0").toInt(), int(HAlign::Center));
    EXPECT_EQ(sheet.value("column_halign").toObject().value("6").toInt(), int(HAlign::Left));
    EXPECT_EQ(sheet.value("widths").toObject().value("0").toInt(), 10 * 256);
    // These are the cell written before the column format, the one written after it and the one
    // with a change of its own.
    for (const char* ref : {"A1", "A4", "A5"})
        EXPECT_EQ(xlsCell(sheet, ref).value("halign").toInt(), int(HAlign::Center)) << ref;
    EXPECT_TRUE(xlsCell(sheet, "A5").value("font").toObject().value("bold").toBool());
    EXPECT_FALSE(xlsCell(sheet, "A4").value("font").toObject().value("bold").toBool());
    EXPECT_TRUE(xlsCell(sheet, "G4").value("wrap").toBool());
}

TEST(XlsWorkbook, CellAndRangeNames)
{
    struct Case {
        const char* text;
        bool ok;
        Range range;
    };
    // Dollar signs and letter case are ignored and the corners are put in order: "$K$20:b2" spans
    // rows 1 to 19 and columns 1 to 10. IV is 9 * 26 + 22 = 256, the last column, so IW1 is
    // refused, as is row 0.
    const Case cases[] = {
        {"A1", true, {0, 0, 0, 0}},          {"I1:I3", true, {0, 8, 2, 8}},
        {"$K$20:b2", true, {1, 1, 19, 10}},  {"IV65536", true, {65535, 255, 65535, 255}},
        {"A0", false, {}},                   {"IW1", false, {}},
        {"A1:B2:C3", false, {}},             {"1A", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        Range r;
        EXPECT_EQ(parseRange(QLatin1String(c.text), &r), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(r.firstRow, c.range.firstRow) << c.text;
            EXPECT_EQ(r.firstColumn, c.range.firstColumn) << c.text;
            EXPECT_EQ(r.lastRow, c.range.lastRow) << c.text;
            EXPECT_EQ(r.lastColumn, c.range.lastColumn) << c.text;
        }
    }
    EXPECT_EQ(cellName(0, 0), QStringLiteral("A1"));
    // Column letters have no zero digit: index 27 is the 28th column, 1 * 26 + 2, hence AB.
    EXPECT_EQ(cellName(2, 27), QStringLiteral("AB3"));
    EXPECT_EQ(cellName(65535, 255), QStringLiteral("IV65536"));
}

TEST(XlsFormula, EvaluatesWhatTheReportsWrite)
{
    // A1 = 4, A2 = 6, A3 = "x", B1 = A1*2 (formula)
    auto lookup = [](int row, int col) -> FormulaValue {
        if (col == 0 && row == 0) return FormulaValue::num(4);
        if (col == 0 && row == 1) return FormulaValue::num(6);
        if (col == 0 && row == 2) return FormulaValue::str(QStringLiteral("x"));
        // Other cells are empty, and an empty cell counts as 0 in arithmetic: "=B7+1" gives 1.
        return FormulaValue{};
    };
    struct Case {
        const char* text;
        double value;
    };
    // Operators follow spreadsheet rules, not those of mathematics: the minus sign binds tighter
    // than the power, so -2^2 is 4, and powers group from the left, so 2^3^2 is 8^2 = 64.
    // Functions skip the text in A3: AVERAGE(A1:A3) is (4 + 6) / 2 = 5 and COUNT gives 2.
    const Case cases[] = {
        {"=1+2*3", 7},        {"=(1+2)*3", 9},          {"=-2^2", 4},          {"=2^3^2", 64},
        {"=10/4", 2.5},       {"=50%", 0.5},            {"=A1+A2", 10},        {"=$A$1*$A2", 24},
        {"=SUM(A1:A3)", 10},  {"=SUM(A1:A2,5,A1)", 19}, {"=AVERAGE(A1:A3)", 5}, {"=COUNT(A1:A3)", 2},
        {"=MAX(A1:A2)", 6},   {"=MIN(A1,A2,-1)", -1},   {"=ROUND(2.345,2)", 2.35}, {"=ABS(-3)+INT(2.7)", 5},
        {"=1.5E2", 150},      {"= 2 * ( A1 - 1 ) ", 6}, {"=B7+1", 1},
    };
    for (const Case& c : cases) {
        const CompiledFormula f = compileFormula(QLatin1String(c.text), lookup);
        ASSERT_TRUE(f.ok) << c.text << ": " << f.error.toStdString();
        EXPECT_EQ(f.value.kind, FormulaValue::Number) << c.text;
        EXPECT_NEAR(f.value.number, c.value, 1e-9) << c.text;
    }
    // Outside such functions a text operand is not skipped but gives a value error.
    EXPECT_EQ(compileFormula(QStringLiteral("=A3+1"), lookup).value.error, formula_error::Value);
    EXPECT_EQ(compileFormula(QStringLiteral("=A1>3"), lookup).value.kind, FormulaValue::Bool);
    // These must fail to compile, which is different from compiling to an error value: broken
    // syntax, a wrong number of arguments, a missing operator, and references just outside the
    // sheet.
    for (const char* bad : {"=", "=1+", "=(1", "=\"abc", "=SUM()", "=ROUND(1)", "=1 2", "=A0", "=IV65537"})
        EXPECT_FALSE(compileFormula(QLatin1String(bad), lookup).ok) << bad;
}

TEST(XlsWorkbook, CircularFormulasDoNotHang)
{
    Workbook wb;
    Sheet& s = wb.addSheet(QStringLiteral("Hoja"));
    // A1 needs B1 and B1 needs A1, so evaluation has to notice the cycle. The save still succeeds
    // and the cell gets an error value.
    s.setFormula(0, 0, QStringLiteral("=B1+1"));
    s.setFormula(0, 1, QStringLiteral("=A1+1"));
    const QJsonObject sheet = firstSheet(saveAndRead(wb, QStringLiteral("circular.xls")));
    EXPECT_EQ(xlsCell(sheet, "A1").value("type").toString(), QStringLiteral("error"));
}

TEST(XlsWorkbook, OpensInLibreOffice)
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    if (office.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    Workbook wb;
    Sheet& s = wb.addSheet(QStringLiteral("Hoja"));
    s.setText(0, 0, QStringLiteral("Clave"));
    s.setNumber(1, 0, 7);
    // The result, 42, appears in none of the inputs, so finding it in the CSV shows that the
    // formula's value came through.
    s.setFormula(2, 0, QStringLiteral("=A2*6"));
    const QString path = tempFile(QStringLiteral("office.xls"));
    ASSERT_TRUE(wb.save(path));
    const QString outDir = tarvex::test::tempDir(QStringLiteral("office"));
    QProcess p;
    p.start(office, {QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("csv"),
                     QStringLiteral("--outdir"), outDir, path});
    ASSERT_TRUE(p.waitForFinished(120000));
    // The converter names its output after the input file, so office.xls becomes office.csv in the
    // output directory.
    QFile csv(QDir(outDir).filePath(QStringLiteral("office.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(csv.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Clave")));
    EXPECT_TRUE(text.contains(QStringLiteral("42")));
}
