// The user-defined queries window offscreen: the editor only for "sysdba",
// a run into the grid, a pick from the saved-query picker, the grid's export,
// and printing and designing through the query's own template file.
#include "admin/ui/consultas_window.h"
#include "admin/ui/sql_editor.h"
#include "core/logic/login_state.h"
#include "dialogs/logic/picker.h"
#include "dialogs/ui/picker_dialog.h"
#include "platform/grid/exports.h"
#include "platform/grid/gridview.h"
#include "platform/report/render.h"
#include "tests/support/services_fixture.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tarvex;
using namespace tarvex::admin;

namespace {

// Drives ConsultasWindow against one database shared by the whole suite, with a new services
// fixture for each test. The suite setup stores three Puestos rows and saved query 4; the tests
// load that query or type text into mmSQL, call bbEjecutarClick and read the grid's model. File
// names the window asks for are queued in fx->dialogs.answers before the call, and the messages it
// shows are read back from fx->boxes. Since the database outlives each test, whatever one stores
// stays for the next.
class ConsultasWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // release() hands ownership to the static pointer, so TearDownTestSuite has to delete it.
        db = test::TestDatabase::create(QStringLiteral("consultasw")).release();
        db::Session& s = db->session();
        // Puestos is emptied first so that the row counts of 3 in the tests hold whatever a new
        // database brings.
        ASSERT_TRUE(s.exec(QStringLiteral("DELETE FROM Puestos")));
        for (int i = 1; i <= 3; ++i)
            ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO Puestos (ClavePuesto, DescripcionPuesto) VALUES (?, ?)"),
                               {i, QStringLiteral("PUESTO %1").arg(i)}));
        // The unquoted column names come back from Firebird in upper case, which is why the grid
        // caption is compared with DESCRIPCIONPUESTO.
        ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO Consultas (ClaveConsulta, DescripcionConsulta, SQL) "
                                          "VALUES (4, 'Puestos', 'Select ClavePuesto, DescripcionPuesto From Puestos')")));
    }
    // Runs after the last test object, and its fx, is gone, so no fixture still refers to the
    // database when it is deleted.
    static void TearDownTestSuite()
    {
        delete db;
        db = nullptr;
    }
    // A new fixture per test keeps queued answers, messages and the login from leaking between
    // tests. SYSDBA is the default so that the editor accepts text; the RFC and company name are
    // joined into the "AAA010101AAA ACME" that the design hook expects.
    void SetUp() override
    {
        fx = std::make_unique<test::ServicesFixture>(*db, QStringLiteral("consultasw"));
        fx->state.sUserName = QStringLiteral("SYSDBA");
        fx->state.sRFC = QStringLiteral("AAA010101AAA");
        fx->state.sRazonSocial = QStringLiteral("ACME");
    }
    static test::TestDatabase* db;
    std::unique_ptr<test::ServicesFixture> fx;
};
test::TestDatabase* ConsultasWindowTest::db = nullptr;

} // namespace

// The mixed case of "SysDba" shows that the login is compared without regard to case. The login is
// set before each window is built, because the read-only state is checked right after
// construction.
TEST_F(ConsultasWindowTest, OnlyTheAdministratorEditsSql)
{
    const struct {
        const char* login;
        bool edita;
    } cases[] = {{"SysDba", true}, {"ana", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.login);
        fx->state.sUserName = QString::fromUtf8(c.login);
        ConsultasWindow w(**fx);
        EXPECT_EQ(w.mmSQL->isReadOnly(), !c.edita);
        EXPECT_EQ(w.pnlEstructura->isHidden(), !c.edita);
        EXPECT_TRUE(w.lblClaveConsulta->text().isEmpty());
        EXPECT_TRUE(w.controller().bNuevo);

        // "Abrir..." puts nothing into a read-only editor.
        const QString sql = fx->folder + QStringLiteral("/consulta.sql");
        QFile f(sql);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Select * From Puestos");
        f.close();
        // The path must be queued before mnuAbrirClick, which takes it as the user's choice. "ana"
        // is the last case, so an answer left unused there reaches no other window.
        fx->dialogs.answers.push_back(sql);
        w.mnuAbrirClick();
        EXPECT_EQ(w.mmSQL->toPlainText().isEmpty(), !c.edita);
    }
}

TEST_F(ConsultasWindowTest, APickedQueryRunsIntoTheGridAndExports)
{
    ConsultasWindow w(**fx);
    EXPECT_FALSE(w.pnlInferior->isEnabled());
    dialogs::PickedRow row;
    row.key = 4;
    // A row with nothing but its key stands in for the dialog's selection: the description and the
    // SQL have to come from the saved query, not from the row.
    dialogs::dispatchPick(seleccionarConsultasDef(), QStringLiteral("ConsultasPersonalizadas"), &w, nullptr, row);
    w.controller().despuesDeSeleccionar();
    EXPECT_EQ(w.lblClaveConsulta->text(), QStringLiteral("4"));
    EXPECT_EQ(w.edDescripcionConsulta->text(), QStringLiteral("Puestos"));
    EXPECT_FALSE(w.controller().bNuevo);

    ASSERT_TRUE(w.bbEjecutarClick());
    EXPECT_TRUE(w.pnlInferior->isEnabled());
    // Held by reference, so the counts further down read the live model after every later run.
    const grid::GridModel& m = w.cxGrid->model();
    ASSERT_EQ(m.columns().size(), 2);
    EXPECT_EQ(m.columns()[1].caption, QStringLiteral("DESCRIPCIONPUESTO"));
    EXPECT_EQ(m.sourceRowCount(), 3);

    const QString html = QDir(fx->folder).filePath(QStringLiteral("Exportaciones/consulta.html"));
    fx->dialogs.answers.push_back(html);
    EXPECT_EQ(w.btnExportaHTMLClick(), grid::ExportResult::Written);
    EXPECT_EQ(fx->dialogs.dialogs.last().title, QStringLiteral("Tarvex Consultas Personalizadas"));
    QFile f(html);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(QStringLiteral("PUESTO 3")));

    // The picture is taken only when the variable names a folder; the short wait gives the window
    // time to paint.
    const QString dir = qEnvironmentVariable("TARVEX_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        w.resize(1000, 640);
        w.show();
        QTest::qWait(50);
        w.grab().save(dir + QStringLiteral("/consultas-personalizadas.png"));
    }

    // A refused text keeps the grid as it was.
    w.mmSQL->setPlainText(QStringLiteral("DROP TABLE Puestos /* select */"));
    // The word "select" inside the comment must not let the DROP through. Both this run and the
    // empty one below return false; the row count tells them apart, 3 kept here against 0 there.
    EXPECT_FALSE(w.bbEjecutarClick());
    EXPECT_EQ(m.sourceRowCount(), 3);
    // A query without rows empties it.
    w.mmSQL->setPlainText(QStringLiteral("Select * From Puestos Where ClavePuesto < 0"));
    EXPECT_FALSE(w.bbEjecutarClick());
    EXPECT_EQ(m.sourceRowCount(), 0);
    EXPECT_EQ(fx->boxes.texts().last(), QStringLiteral("Su consulta no tiene resultados"));
}

TEST_F(ConsultasWindowTest, ThePickerListsSearchesAndLoadsTheQuery)
{
    ConsultasWindow w(**fx);
    // Builds the dialog without running it modally, so the test can type, search and pick step by
    // step.
    std::unique_ptr<dialogs::PickerDialog> dlg = dialogs::creaSelector(
        **fx, seleccionarConsultasDef(), QStringLiteral("ConsultasPersonalizadas"), &w, w.sbSeleccionaConsultas);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Seleccionar Consultas"));
    EXPECT_EQ(dlg->searchButton()->text(), QStringLiteral("Ejecutar Consulta"));
    EXPECT_EQ(dlg->grid()->model().sourceRowCount(), 1);   // listed on opening
    dlg->nombreEdit()->setText(QStringLiteral("xyz"));
    // OpenData returns true even when nothing matches: it reports that the search ran, not that it
    // found rows.
    ASSERT_TRUE(dlg->OpenData());
    EXPECT_EQ(dlg->grid()->model().sourceRowCount(), 0);
    // Part of the name in lower case is enough to find "Puestos".
    dlg->nombreEdit()->setText(QStringLiteral("puest"));
    ASSERT_TRUE(dlg->OpenData());
    ASSERT_EQ(dlg->grid()->model().sourceRowCount(), 1);
    const QString dir = qEnvironmentVariable("TARVEX_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        dlg->show();
        QTest::qWait(50);
        dlg->grab().save(dir + QStringLiteral("/seleccionar-consultas.png"));
    }
    // pick() works on the current row, so one has to be selected first.
    ASSERT_TRUE(dlg->grid()->setCurrentSourceRow(0));
    dlg->pick();
    EXPECT_EQ(w.lblClaveConsulta->text(), QStringLiteral("4"));
    EXPECT_EQ(w.mmSQL->toPlainText(), QStringLiteral("Select ClavePuesto, DescripcionPuesto From Puestos"));
}

TEST_F(ConsultasWindowTest, PrintingUsesTheQueryTemplateAndTheGridFilter)
{
    ConsultasWindow w(**fx);
    w.TraeConsulta(4);
    w.controller().despuesDeSeleccionar();
    // The report's dataset is filled from the grid, so the query has to run before designing or
    // printing.
    ASSERT_TRUE(w.bbEjecutarClick());
    int previews = 0;
    // -1 can't be a row count, so a design hook that is never called fails the check for 3.
    int filas = -1;
    // Takes the place of the preview window and counts its calls, which shows whether a print got
    // as far as rendering.
    w.previewHook = [&](const report::RenderedReport& r, const QString&) {
        ++previews;
        EXPECT_GE(r.pages.size(), 1);
    };

    w.mnuImprimirClick();   // no template file named
    EXPECT_EQ(fx->boxes.texts().last(), QStringLiteral("¡No se ha definido un Reporte!"));
    EXPECT_EQ(previews, 0);

    // "Diseñar" without a file: the design is saved where the user says and named in the label.
    const QString plantilla = QDir(fx->folder).filePath(QStringLiteral("Reportes/puestos.fr4"));
    // The folder is created beforehand so that saving the design can't fail for want of it.
    QDir().mkpath(QFileInfo(plantilla).absolutePath());
    fx->dialogs.answers.push_back(plantilla);
    // Stands in for the designer: it receives the template text by reference and changes it in
    // place, as a user's edit would.
    w.designHook = [&](QByteArray& text, const report::ReportData& d, const QString&) {
        filas = d.dataset(QStringLiteral("frxDBDataset"))->rowCount();
        EXPECT_EQ(d.variable(QStringLiteral("Empresa")).toString(), QStringLiteral("AAA010101AAA ACME"));
        EXPECT_EQ(d.variable(QStringLiteral("DescripcionConsulta")).toString(), QStringLiteral("Puestos"));
        EXPECT_TRUE(d.variable(QStringLiteral("Password")).toString().isEmpty());
        text.replace("font-size=\"8\"", "font-size=\"9\"");
    };
    w.mnuDisenarReporteClick();
    EXPECT_EQ(filas, 3);
    EXPECT_EQ(w.lblReportFile->text(), QDir::toNativeSeparators(plantilla));
    ASSERT_TRUE(QFileInfo::exists(plantilla));

    // A filter set in the grid narrows what prints.
    w.cxGrid->model().setFilter([](const QVariantList& r) { return r[0].toInt() != 2; });
    // The filter drops key 2 and leaves 1 and 3, so two of the three rows reach the report.
    EXPECT_EQ(w.datosReporte().dataset(QStringLiteral("frxDBDataset"))->rowCount(), 2);
    // The label now names a file, so the same call that gave a message earlier reaches the
    // preview.
    w.mnuImprimirClick();
    EXPECT_EQ(previews, 1);

    // A file that is not a template of ours is refused with a message.
    QFile f(plantilla);
    // WriteOnly truncates the file, so nothing of the valid template remains under the path the
    // label still names.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("no es una plantilla");
    f.close();
    w.mnuImprimirClick();
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(fx->boxes.messages.last().icon, ui::MsgIcon::Error);
}

// A long query runs behind a dialog that counts the rows read; its
// "Cancelar" stops the query, the grid keeps what it showed and the window
// goes on working.
TEST_F(ConsultasWindowTest, ALongQueryIsCancelledFromItsDialog)
{
    ConsultasWindow w(**fx);
    w.mmSQL->setPlainText(QStringLiteral("Select ClavePuesto From Puestos"));
    // Fills the grid with three rows first, so that there is something for the cancelled run to
    // keep.
    ASSERT_TRUE(w.bbEjecutarClick());
    const grid::GridModel& m = w.cxGrid->model();
    ASSERT_EQ(m.sourceRowCount(), 3);

    // Joining the table to itself four times makes the work grow with the fourth power: 500 rows
    // would give 62.5 billion combinations. The count can't finish before the timer cancels it.
    w.mmSQL->setPlainText(QStringLiteral("Select Count(*) From RDB$RELATION_FIELDS a, RDB$RELATION_FIELDS b, "
                                         "RDB$RELATION_FIELDS c, RDB$RELATION_FIELDS d"));
    QString etiqueta;
    bool visto = false;
    QTimer cancela;
    // Fires while bbEjecutarClick is still running, so the timer must start before that call. It
    // repeats because the dialog may not be visible at the first tick, and stops itself after the
    // click.
    QObject::connect(&cancela, &QTimer::timeout, &w, [&] {
        for (QProgressDialog* d : w.findChildren<QProgressDialog*>()) {
            if (!d->isVisible())
                continue;
            visto = true;
            // The label is copied before the click, which may close the dialog.
            etiqueta = d->labelText();
            d->findChild<QPushButton*>()->click();
            cancela.stop();
        }
    });
    cancela.start(100);
    EXPECT_FALSE(w.bbEjecutarClick());
    // Tells a cancelled run from one that returned false without ever showing its dialog.
    EXPECT_TRUE(visto);
    EXPECT_TRUE(etiqueta.startsWith(QStringLiteral("Ejecutando la consulta..."))) << etiqueta.toStdString();
    EXPECT_EQ(fx->boxes.texts().last(), kConsultaCancelada);
    EXPECT_EQ(m.sourceRowCount(), 3);

    w.mmSQL->setPlainText(QStringLiteral("Select DescripcionPuesto From Puestos Where ClavePuesto = 2"));
    ASSERT_TRUE(w.bbEjecutarClick()) << fx->boxes.texts().join(QLatin1Char('|')).toStdString();
    // One row instead of three proves that the grid was refilled after the cancellation.
    EXPECT_EQ(m.sourceRowCount(), 1);
}
