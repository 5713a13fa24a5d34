// The summary windows and the day-per-column window on the demo company
// (scripts/demo_asistencia.txt, the last two weeks): what each loads, the
// check boxes read at the next refresh, a summary loading without a period,
// the pivot's columns and the punches dialog of a day cell. With
// TARVEX_SCREENSHOT_DIR set, each window is saved there as a picture.
#include "attendance/engine/scenario.h"
#include "attendance/logic/escenario_control.h"
#include "attendance/ui/checadas_empleado_dialog.h"
#include "core/ui/window_factory.h"
#include "platform/grid/gridview.h"
#include "platform/report/widgets/printbutton.h"
#include "reports/ui/asistencia_por_columna_window.h"
#include "reports/ui/resumen_window.h"
#include "tests/support/demo.h"
#include "tests/support/services_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QShortcut>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace tarvex;
using namespace tarvex::reports;

namespace {

// Runs the four summary windows and the day-per-column window against one loaded demo company,
// checking titles, columns, loaded rows and what each control changes. The database is created and
// filled once for the suite and shared by its tests, while the services and login state are built
// anew for each test. A test builds its window on those services, calls FormCreate, then sets the
// dates and refreshes through dosSemanas before it reads the model. Pictures are a side product
// that no check depends on.
class VentanasDemo : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The static pointer takes ownership from the smart pointer here, and TearDownTestSuite
        // deletes it after the last test.
        s_db = test::TestDatabase::create(QStringLiteral("demo")).release();
        ASSERT_TRUE(s_db);
        QString error;
        ASSERT_TRUE(test::cargaDemo(*s_db, {}, &error)) << error.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete s_db;
        s_db = nullptr;
    }
    void SetUp() override
    {
        fx = std::make_unique<test::ServicesFixture>(*s_db, QStringLiteral("demo"));
        // The rights and company name are in the login state before a test creates its window.
        fx->state.sTarvexs = core::allRights();
        fx->state.sRazonSocial = QStringLiteral("Manufacturas del Bajío, S.A. de C.V.");
        ASSERT_TRUE(fx->connection.ConnectDB());
    }
    // The last two weeks, loaded.
    static void dosSemanas(MarcoReporteWindow& w)
    {
        // Both ends count, so this is 14 days with today left out: on 15 March it covers 1 to 14
        // March. The pivot test relies on exactly 14.
        w.dtFechaINI->setDate(QDate::currentDate().addDays(-14));
        w.dtFechaFIN->setDate(QDate::currentDate().addDays(-1));
        w.btnRefreshClick();
    }
    static void foto(QWidget& w, const QString& nombre)
    {
        const QString dir = qEnvironmentVariable("TARVEX_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        w.resize(1366, 700);
        // Shown and given a turn of the event loop first, so that pending layout is done at the
        // new size before the picture is taken.
        w.show();
        QApplication::processEvents();
        w.grab().save(QDir(dir).filePath(nombre));
    }

    static test::TestDatabase* s_db;
    std::unique_ptr<test::ServicesFixture> fx;
};
test::TestDatabase* VentanasDemo::s_db = nullptr;

TEST_F(VentanasDemo, SummariesLoadTheDemoWeeks)
{
    const std::pair<Resumen, const char*> ventanas[] = {{Resumen::TiempoLaborado, "resumen-tiempo-laborado.png"},
                                                       {Resumen::TiempoExtra, "resumen-tiempo-extra.png"},
                                                       {Resumen::Puntualidad, "resumen-puntualidad.png"},
                                                       {Resumen::Incidencias, "resumen-incidencias.png"}};
    for (const auto& [tipo, archivo] : ventanas) {
        const ResumenDef& d = resumen(tipo);
        SCOPED_TRACE(d.clase.toStdString());
        // Declared before the window and captured by reference, so it is still alive for any
        // status text the window sends. The first star of **fx opens the unique_ptr, the second
        // gives the fixture's services.
        QString barra;
        (**fx).status = [&barra](int panel, const QString& t) {
            // Only panel 0 is kept, and a later text replaces an earlier one, so after the refresh
            // this holds the last message.
            if (panel == 0)
                barra = t;
        };
        ResumenWindow w(tipo, **fx);
        w.FormCreate();
        EXPECT_EQ(w.windowTitle(), d.caption);
        EXPECT_EQ(w.gcRegistros->objectName(), d.grid);
        // A summary has a check box exactly when its definition gives a text for one.
        EXPECT_EQ(w.casilla != nullptr, !d.casilla.isEmpty());
        dosSemanas(w);
        const grid::GridModel& m = w.modelo();
        EXPECT_GT(m.sourceRowCount(), 0);
        // The status bar counts the rows shown, as every report does.
        EXPECT_TRUE(barra.startsWith(QString::number(m.sourceRowCount()) + QStringLiteral(" reg en ")))
            << barra.toStdString();
        QStringList titulos;
        for (const grid::GridColumn& c : m.columns())
            titulos << c.caption;
        QStringList esperados;
        for (const ColumnaResumen& c : d.columnas)
            esperados << c.titulo;
        EXPECT_EQ(titulos, esperados);
        // No refresh follows the tick, so the picture shows a ticked box over the rows loaded
        // before it.
        if (w.casilla)
            w.casilla->setChecked(true);
        foto(w, QString::fromLatin1(archivo));
    }
}

// The box counts only from the next refresh; a summary loads even without a
// weekly period (the frame's members do not).
TEST_F(VentanasDemo, CheckBoxAppliesAtRefreshAndNoPeriodStillLoads)
{
    ResumenWindow w(Resumen::Puntualidad, **fx);
    w.FormCreate();
    // The period is set to 0 before the dates, so the refresh in dosSemanas runs with no weekly
    // period chosen.
    w.TraePeriodo(0, QStringLiteral("Período: 0 Semanal"));
    dosSemanas(w);
    ASSERT_GT(w.modelo().sourceRowCount(), 0);
    // Adds up the model afresh on each call, so the same lambda serves before and after the
    // refresh.
    auto total = [&w] {
        int n = 0;
        for (int r = 0; r < w.modelo().sourceRowCount(); ++r)
            n += w.modelo().value(r, w.modelo().columnIndex(QStringLiteral("Retardos"))).toInt();
        return n;
    };
    const int conTolerancia = total();
    w.casilla->setChecked(true);
    EXPECT_EQ(total(), conTolerancia);
    w.btnRefreshClick();
    // Ticked, any lateness counts; clear, only what exceeds the tolerance. 8 minutes late with 10
    // tolerated goes from 0 to 1, and no counted day is lost, so the total can't fall. It may stay
    // equal if no lateness fell within the tolerance.
    EXPECT_GE(total(), conTolerancia);
}

TEST_F(VentanasDemo, DayPerColumnPivotAndPunchesOfADay)
{
    AsistenciaPorColumnaWindow w(**fx);
    w.FormCreate();
    dosSemanas(w);
    const grid::GridModel& m = w.modelo();
    ASSERT_EQ(m.sourceRowCount(), 30);
    // Key and name are columns 0 and 1, the days 2 to 15 and the totals 16 to 20. A day's column
    // is therefore 2 plus its offset from the first date.
    ASSERT_EQ(m.columns().size(), 2 + 14 + 5);
    EXPECT_EQ(m.columns()[2].caption, tituloDia(QDate::currentDate().addDays(-14)));
    EXPECT_EQ(m.columns().last().caption, QStringLiteral("Tiempo Laborado"));
    EXPECT_TRUE(w.btnImprimir->isHidden());
    EXPECT_TRUE(w.findChildren<QShortcut*>().isEmpty());   // no F5
    EXPECT_FALSE(w.gcRegistros->view()->header()->sectionsMovable());
    EXPECT_FALSE(w.gcRegistros->view()->isSortingEnabled());
    // The dates typed for the two weeks left the period's label as it was.
    EXPECT_TRUE(w.lblPeriodo->text().startsWith(QStringLiteral("Período: "))) << w.lblPeriodo->text().toStdString();

    // Only day cells have a dialog; the columns on either side of the days give null.
    EXPECT_EQ(w.dialogoChecadas(0, 1), nullptr);    // the name
    EXPECT_EQ(w.dialogoChecadas(0, 16), nullptr);   // the first total
    // The first weekday of the two weeks: the demo's employees punch on weekdays.
    int k = 1;
    // Days 6 and 7 are Saturday and Sunday, so k ends between 1 and 3 and stays inside the day
    // columns. If today is a Saturday, k = 1 is a Sunday and k = 2 the Monday, in column 4.
    while (QDate::currentDate().addDays(-14 + k).dayOfWeek() > 5)
        ++k;
    auto d = w.dialogoChecadas(0, 2 + k);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->lblClaveEmpleado->text(), m.value(0, 0).toString());
    EXPECT_EQ(d->lblNombre->text(), QStringLiteral("  ") + m.value(0, 1).toString());
    // The dialog covers the clicked day alone, so both of its dates are the same.
    EXPECT_EQ(d->dtFechaINI->date(), QDate::currentDate().addDays(-14 + k));
    EXPECT_EQ(d->dtFechaFIN->date(), QDate::currentDate().addDays(-14 + k));
    foto(w, QStringLiteral("asistencia-por-columna.png"));
    // Brings the last column into view, so that the second picture shows the totals.
    w.gcRegistros->view()->scrollTo(w.gcRegistros->model().index(0, m.columns().size() - 1));
    foto(w, QStringLiteral("asistencia-por-columna-totales.png"));
    d->show();
    QApplication::processEvents();
    // Needs the weekday chosen above: the demo's employees would have no punches to list on a
    // weekend.
    EXPECT_GT(d->cxChecadas->model().sourceRowCount(), 0);
    const QString dir = qEnvironmentVariable("TARVEX_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        d->grab().save(QDir(dir).filePath(QStringLiteral("asistencia-por-columna-registros.png")));
}

// The main window's commands open these classes by name.
TEST_F(VentanasDemo, WindowsAreRegisteredByClass)
{
    for (const char* clase : {"TfrmResumenTiempoLaborado", "TfrmResumenTiempoExtra", "TfrmResumenPuntualidad",
                              "TfrmResumenIncidencias", "TfrmReporteAsistenciaPorColumna"}) {
        SCOPED_TRACE(clase);
        const core::WindowFactory f = core::windowFactory(QString::fromLatin1(clase));
        ASSERT_TRUE(f);
        // Created without a parent, so the unique_ptr is the sole owner.
        std::unique_ptr<QWidget> w(f(**fx, nullptr));
        ASSERT_TRUE(w);
        EXPECT_EQ(w->objectName(), QString::fromLatin1(clase));
        // Wrapped to compare the characters; two plain char pointers would compare addresses.
        const bool columnas = QLatin1String(clase) == QLatin1String("TfrmReporteAsistenciaPorColumna");
        // The object name is only a text, so the casts check the real type: each class name must
        // give one of the two window types and not the other.
        EXPECT_EQ(dynamic_cast<AsistenciaPorColumnaWindow*>(w.get()) != nullptr, columnas);
        EXPECT_EQ(dynamic_cast<ResumenWindow*>(w.get()) != nullptr, !columnas);
    }
}

} // namespace
