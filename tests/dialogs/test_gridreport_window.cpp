// The grid-report window, offscreen: opening and refreshing, the navigator,
// a failed read without a box, the four exports of the grid as shown, the
// departments' coloured cells, and the catalogue reports reachable by
// their window classes.
#include "core/logic/commands.h"
#include "core/ui/window_factory.h"
#include "dialogs/gridreport/logic/catalogue_reports.h"
#include "dialogs/gridreport/ui/grid_report_window.h"
#include "platform/grid/gridview.h"
#include "tests/dialogs/gridreport_fixture.h"
#include "tests/platform_grid/grid_fixture.h"
#include "tests/platform_xls/xls_readback.h"

#include <QBrush>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

#include <memory>

using namespace tarvex;
using namespace tarvex::gridreport;

namespace {

// Keeps a shared test database and a fresh set of services per test. Tests here write to the
// shared tables, for example a third job, so the row counts and texts they assert rest on the
// catalogues being filled again in SetUp.
class GridReportWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = &test::TestDatabase::shared();
        test::fillCatalogues(db->session());
        env = test::servicesForThisTest(*db);
    }
    // The windows are locals of the test bodies, so they are gone before this runs; a window must
    // not outlive the services it was opened with.
    void TearDown() override { env.reset(); }

    // Opens a report as a user would and waits until it is on screen, so header sizes and clicks
    // work on a laid-out window. The first read is already done on return: callers check row
    // counts without refreshing. The wait is checked with EXPECT because ASSERT cannot be used in
    // a function that returns a value.
    std::unique_ptr<GridReportWindow> open(const GridReportDef& def)
    {
        // A null parent leaves the unique_ptr as sole owner; with a Qt parent the window could be
        // deleted twice.
        std::unique_ptr<GridReportWindow> w(abreGridReport(def, *env->services, nullptr));
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }

    test::TestDatabase* db = nullptr;
    std::unique_ptr<test::ServicesFixture> env;
};

// Opens without text mode, so the \r\n line ends reach the caller unchanged. A file that cannot be
// opened gives an empty string, which fails a comparison with expected text but would satisfy a
// check that something is absent.
QString readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

TEST_F(GridReportWindowTest, OpensWithItsRowsAndRefreshes)
{
    auto w = open(reportePuestos());
    EXPECT_EQ(w->objectName(), QStringLiteral("TfraReportePuestos"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Reporte Puestos"));
    EXPECT_EQ(w->gcRegistros->model().sourceRowCount(), 2);
    EXPECT_EQ(w->gcRegistros->view()->header()->height(), 36);
    EXPECT_EQ(w->gcRegistros->view()->editTriggers(), QAbstractItemView::NoEditTriggers);
    // The navigator shows 0 while no row is current, so opening a report selects nothing.
    EXPECT_EQ(w->lblNavegador->text(), QStringLiteral("0 de 2"));
    const QStringList hints{w->btnExportaExcel->toolTip(), w->btnExportaXML->toolTip(), w->btnExportaTXT->toolTip(),
                            w->btnExportaHTML->toolTip()};
    EXPECT_EQ(hints, (QStringList{"Exporta Excel", "Exporta XML", "Exporta TXT", "Exporta HTML"}));

    QTreeView* view = w->gcRegistros->view();
    // Model rows count from 0 and the navigator from 1: row 1 is the second of two and reads "2 de
    // 2".
    view->setCurrentIndex(w->gcRegistros->model().index(1, 2));
    EXPECT_EQ(w->lblNavegador->text(), QStringLiteral("2 de 2"));

    // Rows added elsewhere appear only when the user refreshes.
    test::execOrFail(db->session(), QStringLiteral("INSERT INTO Puestos (ClavePuesto, DescripcionPuesto) VALUES (3, 'Chofer')"));
    // Gives queued events a chance to run, so the unchanged count below shows that no pending
    // event reads the table again.
    QApplication::processEvents();
    EXPECT_EQ(w->gcRegistros->model().sourceRowCount(), 2);
    QTest::mouseClick(w->btnRefresh, Qt::LeftButton);
    EXPECT_EQ(w->gcRegistros->model().sourceRowCount(), 3);
    EXPECT_EQ(w->gcRegistros->model().displayText(2, 2), QStringLiteral("Chofer"));
    // Reading again drops the current row: the navigator stood at "2 de 2" before the click and
    // now starts from 0 with the new total.
    EXPECT_EQ(w->lblNavegador->text(), QStringLiteral("0 de 3"));
    EXPECT_TRUE(env->boxes.messages.isEmpty());
}

TEST_F(GridReportWindowTest, FailedReadShowsNoBox)
{
    // Works on a copy of the description whose statement names a column the table lacks. The
    // statement is therefore refused at opening and again at refresh, while the area used in the
    // log stays the real one.
    GridReportDef def = reporteCentrosDeCosto();
    def.statement.replace(QStringLiteral("CuentaContable"), QStringLiteral("CuentaQueNoExiste"));
    auto w = open(def);
    EXPECT_EQ(w->gcRegistros->model().sourceRowCount(), 0);
    EXPECT_EQ(w->lblNavegador->text(), QStringLiteral("0 de 0"));
    EXPECT_TRUE(env->boxes.messages.isEmpty());
    QTest::mouseClick(w->btnRefresh, Qt::LeftButton);
    const QStringList lines = test::logLines(*env);
    // One line comes from the read at opening and one from the click. The comparison stops after
    // "Error: |" because what follows is the database engine's own text.
    ASSERT_EQ(lines.size(), 2);
    for (const QString& line : lines)
        EXPECT_TRUE(line.startsWith(QStringLiteral("2026/12/17 09:00:00|Reporte Centros de Costo|Error al leer la tabla|Error: |")))
            << line.toStdString();
    EXPECT_TRUE(env->boxes.messages.isEmpty());
}

// Each export button asks for a file in "Exportaciones" under the report's
// title and writes the grid as shown: decoded values, no hidden columns.
TEST_F(GridReportWindowTest, ExportsTheGridAsShown)
{
    auto w = open(reporteDepartamentos());
    const QString folder = QDir(env->folder).filePath(QStringLiteral("Exportaciones"));
    struct Case {
        QToolButton* button;
        const char* file;
        const char* filter;
    };
    // The file names differ only to tell the results apart; the filter is what the dialog must
    // offer for that format. Only the Excel filter has a name before the bar, the other three
    // start with a space.
    const Case cases[] = {
        {w->btnExportaExcel, "deps.xls", "Excel | *.xls"},
        {w->btnExportaXML, "deps.xml", " | *.xml"},
        {w->btnExportaTXT, "deps.txt", " | *.txt"},
        {w->btnExportaHTML, "deps.html", " | *.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = QDir(folder).filePath(QString::fromLatin1(c.file));
        // The recorded dialog takes its reply from this queue, so the answer must be there before
        // the click. Four answers serve four clicks, which leaves none for the Excel call at the
        // end of the test, and that call counts as cancelled.
        env->dialogs.answers.push_back(path);
        QTest::mouseClick(c.button, Qt::LeftButton);
        ASSERT_FALSE(env->dialogs.dialogs.isEmpty());
        EXPECT_EQ(env->dialogs.dialogs.last().title, QStringLiteral("Tarvex Departamentos"));
        // Both paths are cleaned first, so a trailing slash or a doubled separator does not count
        // as a different folder.
        EXPECT_EQ(QDir::cleanPath(env->dialogs.dialogs.last().folder), QDir::cleanPath(folder));
        EXPECT_EQ(env->dialogs.dialogs.last().filter, QString::fromLatin1(c.filter));
        // The exported file must also be handed to the shell for opening. If nothing was opened
        // the index is -1, for which value() gives an empty entry, so the comparison fails instead
        // of reading out of range.
        EXPECT_EQ(env->shell.opened.value(env->shell.opened.size() - 1), path);
        ASSERT_TRUE(QFile::exists(path));
    }
    EXPECT_TRUE(env->boxes.messages.isEmpty());

    QString txt = readAll(QDir(folder).filePath(QStringLiteral("deps.txt")));
    // A leading byte order mark would stick to the first caption and make the header line differ.
    if (txt.startsWith(QChar(0xFEFF)))
        txt.remove(0, 1);
    // The last row ends in \r\n too, which would leave an empty final part. Empty cells survive,
    // since only whole lines are split here: department 3 keeps its trailing tabs.
    const QStringList lines = txt.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_EQ(lines, (QStringList{
                         "Clave Departamento\tDescripción Corta\tDescripción Departamento\tJefe o Responsable\t"
                         "Jerarquía\tDepende de (Clave)\tDepende de\tCuenta Contable",
                         "1\tDG\tDirección General\tAna Ruiz Peña\tLa más alta\t0\t\t",
                         "2\tVTA\tVentas\tSol Luna\tDirecta\t1\tDirección General\t4100-01",
                         "3\tALM\tAlmacén\t\t?\t9\t\t",
                         "4\t\tCobranza\tLuis Mora\tDependiente\t2\tVentas\t1105",
                     }));
    for (const char* file : {"deps.xml", "deps.html"}) {
        const QString text = readAll(QDir(folder).filePath(QString::fromLatin1(file)));
        EXPECT_TRUE(text.contains(QStringLiteral("La más alta"))) << file;
        // An unreadable file would pass this check as an empty string; the check above for a
        // decoded level rules that out.
        EXPECT_FALSE(text.contains(QStringLiteral("FontRed"))) << file;
    }
    const QJsonObject doc = test::readBackXls(QDir(folder).filePath(QStringLiteral("deps.xls")));
    ASSERT_FALSE(doc.contains("error")) << doc.value("error").toString().toStdString();
    const QJsonObject sheet = doc.value("sheets").toArray().at(0).toObject();
    // Row 1 holds the captions, so department n is in row n + 1, and the columns follow the grid:
    // E is the fifth, the level. E4 is thus department 3, whose stored level has no text and shows
    // as "?".
    EXPECT_EQ(test::xlsCell(sheet, "E1").value("value").toString(), QStringLiteral("Jerarquía"));
    EXPECT_EQ(test::xlsCell(sheet, "E4").value("value").toString(), QStringLiteral("?"));
    EXPECT_EQ(test::xlsCell(sheet, "D2").value("value").toString(), QStringLiteral("Ana Ruiz Peña"));
    // Eight columns are visible, A to H, so the ninth must have no cell.
    EXPECT_TRUE(test::xlsCell(sheet, "I1").isEmpty());   // the colour columns stay out

    // A cancelled Excel dialog writes nothing and says nothing.
    EXPECT_EQ(w->btnExportaExcelClick(), grid::ExportResult::Cancelled);
    EXPECT_TRUE(env->boxes.messages.isEmpty());
}

// Only the short description takes the row's colours; defaults read black
// on white.
TEST_F(GridReportWindowTest, DepartmentShortDescriptionInTheRowColours)
{
    test::execOrFail(db->session(), QStringLiteral("UPDATE Departamentos SET DescripcionDepartamentoCorta = ? WHERE ClaveDepartamento = 4"),
                     {QStringLiteral("COB")});
    auto w = open(reporteDepartamentos());
    const grid::GridModel& m = w->gcRegistros->model();
    const int corta = m.columnIndex(QStringLiteral("DescripcionDepartamentoCorta"));
    ASSERT_EQ(m.columns()[corta].caption, QStringLiteral("Descripción Corta"));
    // A cell without a brush gives an invalid value, which converts to a default QBrush, and that
    // one is black. The white background expected for row 1 therefore has to come from the model.
    auto colour = [&](int row, int col, int role) { return m.data(m.index(row, col), role).value<QBrush>().color(); };
    EXPECT_EQ(colour(0, corta, Qt::BackgroundRole), QColor(10, 20, 30));
    EXPECT_EQ(colour(0, corta, Qt::ForegroundRole), QColor(200, 100, 50));
    EXPECT_EQ(colour(1, corta, Qt::BackgroundRole), QColor(Qt::white));
    EXPECT_EQ(colour(1, corta, Qt::ForegroundRole), QColor(Qt::black));
    // Walks the hidden columns as well. Row 0 is used because it has stored colours, so a
    // background leaking into another column would show here.
    for (int col = 0; col < m.columns().size(); ++col) {
        if (col != corta) {
            EXPECT_FALSE(m.data(m.index(0, col), Qt::BackgroundRole).isValid()) << col;
        }
    }
}

// On a database as the setup tool makes it, the report lists every seeded
// department as "Dependiente" of nobody, in key order.
TEST_F(GridReportWindowTest, SeededDepartments)
{
    auto seeded = test::TestDatabase::create(QStringLiteral("sembrada"));
    ASSERT_TRUE(seeded);
    db::Session& s = seeded->session();
    const int count = s.scalar(QStringLiteral("SELECT COUNT(*) FROM Departamentos")).toInt();
    ASSERT_GT(count, 3);
    // Resetting first matters: in a plain assignment the new services would be built while the old
    // ones still exist, on the other database.
    env.reset();
    env = test::servicesForThisTest(*seeded);

    // What a user sets up first: short names, a head, parents and colours.
    test::execOrFail(s, QStringLiteral("INSERT INTO Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno) "
                                       "VALUES (1, 'MARÍA', 'LÓPEZ', 'IBARRA')"));
    // Titular points to the employee inserted above, whose three name parts the report joins into
    // "MARÍA LÓPEZ IBARRA". Level 2 is shown as "La más alta".
    test::execOrFail(s, QStringLiteral("UPDATE Departamentos SET DescripcionDepartamentoCorta = 'DIR GRAL', Titular = 1, "
                                       "Jerarquia = 2, Red = 31, Green = 73, Blue = 125, FontRed = 255, FontGreen = 255, "
                                       "FontBlue = 255 WHERE ClaveDepartamento = 1"));
    test::execOrFail(s, QStringLiteral("UPDATE Departamentos SET DescripcionDepartamentoCorta = 'COMERCIAL', ClavePadre = 1, "
                                       "Jerarquia = 1, Red = 255, Green = 230, Blue = 153 WHERE ClaveDepartamento = 2"));
    // Department 5 lands in row 4, where column 6 must show its parent's full name, "Dirección
    // Comercial", and not the short "COMERCIAL" given above.
    test::execOrFail(s, QStringLiteral("UPDATE Departamentos SET ClavePadre = 2, CuentaContable = '5100-01' "
                                       "WHERE ClaveDepartamento = 5"));

    auto w = open(reporteDepartamentos());
    const grid::GridModel& m = w->gcRegistros->model();
    ASSERT_EQ(m.sourceRowCount(), count);
    EXPECT_EQ(w->lblNavegador->text(), QStringLiteral("0 de %1").arg(count));
    EXPECT_EQ(test::gridLines(m).value(0), QStringLiteral("D 1|DIR GRAL|Dirección General|MARÍA LÓPEZ IBARRA|La más alta|0||"));
    EXPECT_EQ(test::gridLines(m).value(3), QStringLiteral("D 4||Dirección de Operaciones||Dependiente|0||"));
    EXPECT_EQ(m.displayText(4, 6), QStringLiteral("Dirección Comercial"));
    // Starts at row 1 to have a row before it. With key 1 in row 0, steps of exactly one mean that
    // row n holds department n + 1, which the row numbers used above rely on.
    for (int row = 1; row < m.sourceRowCount(); ++row)
        EXPECT_EQ(m.value(row, 0).toInt(), m.value(row - 1, 0).toInt() + 1);

    // Kept for review when TARVEX_SCREENSHOT_DIR is set.
    const QString dir = qEnvironmentVariable("TARVEX_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        w->resize(1300, 520);
        w->gcRegistros->view()->setCurrentIndex(m.index(4, 0));
        QApplication::processEvents();
        w->grab().save(QDir(dir).filePath(QStringLiteral("reporte_departamentos.png")));
    }
    // The order is window, services, database. The seeded database is a local and goes at the end
    // of this body, before TearDown, so the services cannot be left for TearDown to release; its
    // own reset then finds nothing to do.
    w.reset();
    env.reset();   // off the database before it is removed
}

// Each catalogue report opens from its registered class, ready for the
// ribbon command that carries its right.
TEST_F(GridReportWindowTest, CatalogueReportsAreRegisteredWindows)
{
    const struct {
        const char* windowClass;
        int right;
        const char* caption;
    } cases[] = {
        {"TfraReporteDepartamentos", 39, "Reporte Departamentos"},
        {"TfraReportePuestos", 40, "Reporte Puestos"},
        {"TfraReporteSucursales", 41, "Reporte Sucursales"},
        {"TfraReporteCentrosDeCosto", 42, "Reporte Centros de Costo"},
        {"TfrmReporteTipoDocumento", 82, "Reporte de Tipos de Documentos"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.windowClass);
        const QString cls = QString::fromLatin1(c.windowClass);
        // Stays 0 when no command names the class, which matches none of the expected rights, so a
        // missing command fails the test.
        int right = 0;
        for (const core::CommandDef& cmd : core::commandTable())
            if (cmd.windowClass == cls)
                right = cmd.right;
        EXPECT_EQ(right, c.right);
        const core::WindowFactory factory = core::windowFactory(cls);
        // An unregistered class gives an empty factory; calling it would end the test run instead
        // of failing this case.
        ASSERT_TRUE(bool(factory));
        std::unique_ptr<QWidget> w(factory(*env->services, nullptr));
        auto* report = qobject_cast<GridReportWindow*>(w.get());
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(report->objectName(), cls);
        EXPECT_EQ(report->windowTitle(), QString::fromUtf8(c.caption));
        // The window is never shown here, so its rows must have been read while the factory built
        // it, not on the first show.
        EXPECT_GT(report->gcRegistros->model().sourceRowCount(), 0);
    }
}
