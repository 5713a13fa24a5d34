/*
 * Runs the four grid exports against recorded dialogs, message boxes and a recorded opener, then
 * reads the files back from disk. A test queues the name the save dialog will answer, calls an
 * export, and checks three things: the result returned, what the recorders hold and what was
 * written. The recorders live as long as the test, so their lists are cleared wherever a check
 * expects a single entry. The sample rows come from the shared employee grid, which makes the
 * totals in the expected texts easy to work out by hand.
 */
#include "platform/grid/exports.h"
#include "platform/grid/gridview.h"
#include "platform/ui/recording_seams.h"
#include "tests/platform_grid/grid_fixture.h"
#include "tests/platform_xls/xls_readback.h"
#include "tests/support/files.h"
#include "tests/support/testdb.h"

#include <QDir>
#include <QFile>
#include <QTreeView>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace tarvex::grid;
using namespace tarvex::ui;

namespace {

// Holds the program folder, the sample grid and the recorders that take the place of the user and
// the desktop.
struct ExportFixture : ::testing::Test {
    RecordingFileDialogs dialogs;
    RecordingMessageBoxes messages;
    RecordingShellOpener shell;
    QString programFolder;
    GridModel grid;

    void SetUp() override
    {
        // The test framework builds a new fixture for each test, so the counter must be static to
        // give every one its own folder name. The check that "Exportaciones" does not exist yet
        // depends on that.
        static int n = 0;
        programFolder = tarvex::test::tempDir(QStringLiteral("programa%1").arg(++n));
        tarvex::test::fillEmployeeGrid(grid);
    }
    // Built anew on each call, but with pointers to the same recorders, so what one export records
    // is still there after the next.
    ExportEnv env() { return ExportEnv{programFolder, &dialogs, &messages, &shell, nullptr}; }
    // The exports are expected to derive this same path from programFolder; asking for it here
    // does not create it.
    QString exportFolder() const { return QDir(programFolder).filePath(QStringLiteral("Exportaciones")); }
    QString inFolder(const QString& name) const { return QDir(exportFolder()).filePath(name); }
};

using Exporter = ExportResult (*)(const GridModel&, const QString&, const ExportEnv&);

QString readText(const QString& path)
{
    return QString::fromUtf8(tarvex::test::readFile(path));
}

} // namespace

// The save dialog of each export: title, folder, proposed name, filter and
// suffix; the folder is created on the first export; a name without
// extension gets the export's; the written file is opened.
TEST_F(ExportFixture, DialogFolderSuffixAndOpening)
{
    struct Case {
        Exporter run;
        const char* suffix;
        const char* filter;
    };
    // The blank before the bar in the first three filters is the caption: they have none, while
    // Excel has its name.
    const Case cases[] = {
        {&ExportaHTML, "html", " | *.html"},
        {&ExportaXML, "xml", " | *.xml"},
        {&ExportaTXT, "txt", " | *.txt"},
        {&ExportaXLS, "xls", "Excel | *.xls"},
    };
    // A precondition: if the folder were already there, the check inside the loop would not show
    // that the export creates it.
    ASSERT_FALSE(QDir(exportFolder()).exists());
    for (const Case& c : cases) {
        dialogs.dialogs.clear();
        shell.opened.clear();
        // The name has no extension, so the file found further down proves that the suffix was
        // added.
        dialogs.answers.push_back(inFolder(QStringLiteral("Sucursales")));
        EXPECT_EQ(c.run(grid, QStringLiteral("Tarvex Sucursales"), env()), ExportResult::Written) << c.suffix;
        EXPECT_TRUE(QDir(exportFolder()).exists());
        ASSERT_EQ(dialogs.dialogs.size(), 1);
        const RecordedDialog& d = dialogs.dialogs.first();
        EXPECT_EQ(d.kind, QStringLiteral("save"));
        EXPECT_EQ(d.title, QStringLiteral("Tarvex Sucursales"));
        // Compared as directories, not as strings, so a different spelling of the same path does
        // not matter.
        EXPECT_EQ(QDir(d.folder), QDir(exportFolder()));
        EXPECT_EQ(d.proposedName, QStringLiteral("*.") + QLatin1String(c.suffix));
        EXPECT_EQ(d.filter, QLatin1String(c.filter));
        EXPECT_EQ(d.defaultSuffix, QLatin1String(c.suffix));
        const QString expected = inFolder(QStringLiteral("Sucursales.") + QLatin1String(c.suffix));
        EXPECT_TRUE(QFile::exists(expected)) << c.suffix;
        // The whole list is compared, so opening the file twice would also fail.
        EXPECT_EQ(shell.opened, QStringList{expected});
    }
    EXPECT_TRUE(messages.messages.isEmpty());

    // A name that already has an extension keeps it; a bare final dot
    // does not count as one; a name without folder goes to "Exportaciones".
    dialogs.answers.push_back(inFolder(QStringLiteral("lista.csv")));
    dialogs.answers.push_back(inFolder(QStringLiteral("festivos.")));
    dialogs.answers.push_back(QStringLiteral("  suelto  "));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ExportaTXT(grid, QStringLiteral("Tarvex"), env()), ExportResult::Written);
    EXPECT_TRUE(QFile::exists(inFolder(QStringLiteral("lista.csv"))));
    EXPECT_TRUE(QFile::exists(inFolder(QStringLiteral("festivos.txt"))));
    EXPECT_TRUE(QFile::exists(inFolder(QStringLiteral("suelto.txt"))));
}

TEST_F(ExportFixture, CancelledOrEmptyNames)
{
    // `what` only labels the failures; `message` tells whether the user is shown a text or the
    // export ends in silence.
    struct Case {
        const char* what;
        Exporter run;
        QString answer;   // "" is what the dialog gives on Cancel
        ExportResult result;
        bool message;
    };
    // Excel is the one that tells Cancel from a blank name: Cancel gives Cancelled without a
    // message, blanks give NoName with one. HTML, XML and text answer a cancelled dialog with
    // NoName and the message.
    const Case cases[] = {
        {"html cancelled", &ExportaHTML, QString(), ExportResult::NoName, true},
        {"xml cancelled", &ExportaXML, QString(), ExportResult::NoName, true},
        {"txt cancelled", &ExportaTXT, QString(), ExportResult::NoName, true},
        {"xls cancelled", &ExportaXLS, QString(), ExportResult::Cancelled, false},
        {"html blank name", &ExportaHTML, QStringLiteral("   "), ExportResult::NoName, true},
        {"xls blank name", &ExportaXLS, QStringLiteral("   "), ExportResult::NoName, true},
    };
    for (const Case& c : cases) {
        messages.messages.clear();
        dialogs.answers.push_back(c.answer);
        EXPECT_EQ(c.run(grid, QStringLiteral("Tarvex Días Festivos"), env()), c.result) << c.what;
        if (c.message) {
            ASSERT_EQ(messages.messages.size(), 1) << c.what;
            EXPECT_EQ(messages.messages.first().text, QStringLiteral("Seleccione un Nombre de Archivo"));
            EXPECT_EQ(messages.messages.first().icon, MsgIcon::None);
            EXPECT_FALSE(messages.messages.first().confirmation);
        } else {
            EXPECT_TRUE(messages.messages.isEmpty()) << c.what;
        }
    }
    EXPECT_TRUE(shell.opened.isEmpty());
    // Only files are looked for, because the folder itself may have been created before the dialog
    // was answered.
    EXPECT_TRUE(QDir(exportFolder()).entryList(QDir::Files).isEmpty());
}

TEST_F(ExportFixture, WriteFailureIsShownAndNothingOpened)
{
    const QString blocked = inFolder(QStringLiteral("carpeta.html"));
    // mkpath() also creates "Exportaciones" above it. The name already ends in .html, so it is
    // used as given and the write meets the directory.
    QDir().mkpath(blocked);   // a folder where the file should go
    dialogs.answers.push_back(blocked);
    EXPECT_EQ(ExportaHTML(grid, QStringLiteral("Tarvex"), env()), ExportResult::Failed);
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages.first().icon, MsgIcon::Error);
    // The message has to name the file, so the user knows which one could not be written.
    EXPECT_TRUE(messages.messages.first().text.contains(QStringLiteral("carpeta.html")));
    EXPECT_TRUE(shell.opened.isEmpty());
}

// The same grouped grid with footers in the four formats; the grid widget
// has its groups folded, which the exports ignore.
TEST_F(ExportFixture, GroupedGridInAllFormats)
{
    TarvexGrid widget;
    widget.setColumns(tarvex::test::employeeColumns());
    widget.model().setRows(tarvex::test::employeeRows());
    widget.setGrouping({0});
    widget.model().sort(1);
    widget.collapseAll();
    // Makes sure the groups really are folded. With open groups the rest of the test would pass
    // without proving that the exports ignore folding.
    ASSERT_FALSE(widget.view()->isExpanded(widget.model().index(0, 0)));

    // Text: one line per row, tab-separated cells.
    dialogs.answers.push_back(inFolder(QStringLiteral("empleados.txt")));
    ASSERT_EQ(ExportaTXT(widget, QStringLiteral("Tarvex Empleados"), env()), ExportResult::Written);
    // The mark is checked on the raw bytes because the decoded text compared next does not include
    // it.
    QFile raw(inFolder(QStringLiteral("empleados.txt")));
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_TRUE(raw.readAll().startsWith("\xEF\xBB\xBF"));   // UTF-8 with its mark
    // Minutes are added and then formatted: 480 + 605 = 1085 gives 18:05, 30 + 75 + 0 = 105 gives
    // 01:45, and both together, 1190, give 19:50. The count of 5 appears in the last line alone,
    // since the key column has a grid footer but no group footer. The null date leaves two tabs in
    // a row.
    EXPECT_EQ(readText(inFolder(QStringLiteral("empleados.txt"))),
              QStringLiteral("Departamento\tClave\tNombre\tFecha\tTiempo Laborado\tImporte\r\n"
                             "Departamento: Almacén\r\n"
                             "Almacén\t1\tZamora Paz\t08/12/2026\t08:00\t100.00\r\n"
                             "Almacén\t4\tBenítez Luna\t\t10:05\t0.00\r\n"
                             "\t\t\t\t18:05\t100.00\r\n"
                             "Departamento: Ventas\r\n"
                             "Ventas\t2\tIbarra Sol\t01/12/2026\t00:30\t-20.25\r\n"
                             "Ventas\t3\tÁlvarez Ruiz\t07/12/2026\t01:15\t1,234.50\r\n"
                             "Ventas\t5\tNuñez Tapia\t30/11/2026\t00:00\t1,000,000.00\r\n"
                             "\t\t\t\t01:45\t1,001,214.25\r\n"
                             "\t5\t\t\t19:50\t1,001,314.25\r\n"));

    // HTML: a table with the band row, group rows spanning it, the footer.
    dialogs.answers.push_back(inFolder(QStringLiteral("empleados.html")));
    ASSERT_EQ(ExportaHTML(widget, QStringLiteral("Tarvex <Empleados>"), env()), ExportResult::Written);
    const QString html = readText(inFolder(QStringLiteral("empleados.html")));
    // The title carries angle brackets to show that they are escaped. The band spans its two
    // columns, and a group row spans all six.
    const QStringList inOrder = {
        "<title>Tarvex &lt;Empleados&gt;</title>",
        "<th colspan=\"2\">Asistencia</th>",
        "<th>Tiempo Laborado</th>",
        "<td colspan=\"6\" style=\"padding-left: 6px\">Departamento: Almacén</td>",
        "<td style=\"text-align: left\">Zamora Paz</td>",
        "<td style=\"text-align: center\">18:05</td>",
        "Departamento: Ventas",
        "<td style=\"text-align: right\">1,000,000.00</td>",
        "<tfoot>",
        "<td style=\"text-align: center\">19:50</td>",
    };
    // Each search starts where the last piece was found, which checks the order as well as the
    // presence. A missing piece leaves the position alone, so the pieces after it are still looked
    // for.
    qsizetype at = 0;
    for (const QString& piece : inOrder) {
        const qsizetype found = html.indexOf(piece, at);
        EXPECT_GE(found, 0) << piece.toStdString();
        if (found >= 0)
            at = found;
    }

    // XML: groups holding their rows and their summary, then the footer.
    dialogs.answers.push_back(inFolder(QStringLiteral("empleados.xml")));
    ASSERT_EQ(ExportaXML(widget, QStringLiteral("Tarvex Empleados"), env()), ExportResult::Written);
    QFile xmlFile(inFolder(QStringLiteral("empleados.xml")));
    ASSERT_TRUE(xmlFile.open(QIODevice::ReadOnly));
    QXmlStreamReader x(&xmlFile);
    QStringList events;
    // The open elements joined by slashes, so an event tells a row's cell from a summary's or the
    // footer's.
    QString path;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            path += QLatin1Char('/') + x.name().toString();
            if (x.name() == QLatin1String("group"))
                events << QStringLiteral("group ") + x.attributes().value(QStringLiteral("caption")).toString();
            // readElementText() reads on to the closing tag of the cell, which becomes the current
            // token. The check for an end element below therefore has to be a separate `if` in the
            // same pass; skipping it would leave "/cell" in the path for good.
            if (x.name() == QLatin1String("cell") && x.attributes().value(QStringLiteral("field")) == QLatin1String("Minutos"))
                events << path + QLatin1Char('=') + x.readElementText();
        }
        if (x.isEndElement())
            path.truncate(path.lastIndexOf(QLatin1Char('/')));
    }
    // A malformed file also ends the loop, so the error is checked before the events are compared.
    ASSERT_FALSE(x.hasError()) << x.errorString().toStdString();
    EXPECT_EQ(events, (QStringList{
                          "group Departamento: Almacén",
                          "/grid/rows/group/row/cell=08:00",
                          "/grid/rows/group/row/cell=10:05",
                          "/grid/rows/group/summary/cell=18:05",
                          "group Departamento: Ventas",
                          "/grid/rows/group/row/cell=00:30",
                          "/grid/rows/group/row/cell=01:15",
                          "/grid/rows/group/row/cell=00:00",
                          "/grid/rows/group/summary/cell=01:45",
                          "/grid/footer/cell=19:50",
                      }));

    // Excel: texts as displayed, read back by xlrd.
    dialogs.answers.push_back(inFolder(QStringLiteral("empleados.xls")));
    ASSERT_EQ(ExportaXLS(widget, QStringLiteral("Tarvex Empleados"), env()), ExportResult::Written);
    const QJsonObject doc = tarvex::test::readBackXls(inFolder(QStringLiteral("empleados.xls")));
    ASSERT_FALSE(doc.contains("error")) << doc.value("error").toString().toStdString();
    const QJsonObject sheet = doc.value("sheets").toArray().at(0).toObject();
    EXPECT_EQ(sheet.value("name").toString(), QStringLiteral("Tarvex Empleados"));
    struct CellCase {
        const char* ref;
        const char* text;
    };
    // Row 1 is the band and row 2 the captions. Almacén takes rows 3 to 6 with its group row, two
    // employees and its total; Ventas takes 7 to 11 with three employees; the grid footer is row
    // 12.
    const CellCase cells[] = {
        {"D1", "Asistencia"},  {"A2", "Departamento"},          {"E2", "Tiempo Laborado"},
        {"A3", "Departamento: Almacén"}, {"C4", "Zamora Paz"},  {"D4", "08/12/2026"},
        {"E4", "08:00"},       {"F4", "100.00"},                {"E6", "18:05"},
        {"A7", "Departamento: Ventas"},  {"F10", "1,000,000.00"}, {"F11", "1,001,214.25"},
        {"B12", "5"},          {"E12", "19:50"},                {"F12", "1,001,314.25"},
    };
    for (const CellCase& c : cells) {
        const QJsonObject cell = tarvex::test::xlsCell(sheet, QLatin1String(c.ref));
        // Amounts and times are text cells too, so they read exactly as in the grid whatever the
        // format settings of the spreadsheet.
        EXPECT_EQ(cell.value("type").toString(), QStringLiteral("text")) << c.ref;
        EXPECT_EQ(cell.value("value").toString(), QString::fromUtf8(c.text)) << c.ref;
    }
    EXPECT_TRUE(tarvex::test::xlsCell(sheet, "A2").value("font").toObject().value("bold").toBool());
    EXPECT_TRUE(tarvex::test::xlsCell(sheet, "A3").value("font").toObject().value("bold").toBool());
    EXPECT_EQ(tarvex::test::xlsCell(sheet, "B4").value("halign").toInt(), 2);   // centred like the grid
    EXPECT_EQ(tarvex::test::xlsCell(sheet, "F4").value("halign").toInt(), 3);   // right
    // First row, end row, first column, end column, counted from zero with the ends excluded: row
    // 0, columns 3 and 4, which is D1:E1 under "Asistencia".
    EXPECT_EQ(sheet.value("merged").toArray(), (QJsonArray{QJsonArray{0, 1, 3, 5}}));
    EXPECT_TRUE(tarvex::test::xlsCell(sheet, "C5").value("type").toString() == QStringLiteral("text"));
    EXPECT_TRUE(tarvex::test::xlsCell(sheet, "D5").isEmpty());   // the null date stays empty
}

TEST_F(ExportFixture, HiddenColumnsAreLeftOut)
{
    // A copy of the definitions, with the department and the date hidden. It replaces the columns
    // that SetUp gave the grid.
    QList<GridColumn> cols = tarvex::test::employeeColumns();
    cols[0].visible = false;
    cols[3].visible = false;
    grid.setColumns(cols);
    grid.setRows(tarvex::test::employeeRows());
    // Column numbers still count the hidden ones: 1 is the key, although it is now the first
    // column shown. Key 1, Zamora Paz, therefore leads, ahead of the Álvarez row that comes first
    // in the data.
    grid.sort(1);
    dialogs.answers.push_back(inFolder(QStringLiteral("corto.txt")));
    ExportaTXT(grid, QStringLiteral("Tarvex"), env());
    const QStringList lines = readText(inFolder(QStringLiteral("corto.txt"))).split(QStringLiteral("\r\n"));
    // value() gives an empty string for a line that is not there, so a short file fails the
    // comparison instead of stopping the run.
    EXPECT_EQ(lines.value(0), QStringLiteral("Clave\tNombre\tTiempo Laborado\tImporte"));
    EXPECT_EQ(lines.value(1), QStringLiteral("1\tZamora Paz\t08:00\t100.00"));
}
