// The vacation-rule editor, the rule assignment and the vacations window
// offscreen: each opens from its class name; the editor applies years and
// saves; a click on a "Sel" cell checks one row and a block run marks its
// "Status"; an employee loaded by key shows his seniority and days per year.
#include "core/ui/window_factory.h"
#include "platform/grid/gridview.h"
#include "schedules/ui/reglas_vacaciones_window.h"
#include "schedules/ui/vacaciones_window.h"
#include "tests/schedules/vacaciones_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using namespace tarvex;
using namespace tarvex::schedules;

namespace {

// Adds the user's gestures to the vacations fixture, entering a key and clicking a cell, so that
// the tests go through the windows' own signals.
class VacacionesWindowTest : public test::VacacionesFixture {
protected:
    // Setting the text alone does not submit it; the Return key does, as when a user types a key
    // and confirms it.
    void enter(QLineEdit* edit, const QString& text)
    {
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    void shot(QWidget& w, const char* name)
    {
        const QString dir = qEnvironmentVariable("TARVEX_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        // Lets pending layout and paint events run before the grab. The window is neither shown
        // nor resized here, so the caller has to do both.
        QApplication::processEvents();
        w.grab().save(dir + QLatin1Char('/') + QString::fromLatin1(name));
    }
    // A click on the "Sel" cell of a listed row.
    void clickSel(grid::TarvexGrid* g, int row)
    {
        QTreeView* v = g->view();
        const QModelIndex i = v->model()->index(row, 0);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(i).center());
    }
};

} // namespace

TEST_F(VacacionesWindowTest, EachClassOpensItsOwnWindow)
{
    const struct {
        const char* cls;
        const char* caption;
    } cases[] = {{"TfrmReglasVacacionales", "Reglas de Vacaciones"},
                 {"TfrmAsignarReglasDeVacaciones", "Asignar Reglas de Vacaciones"},
                 {"TfrmVacaciones", "Vacaciones"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cls);
        core::WindowFactory f = core::windowFactory(QString::fromLatin1(c.cls));
        ASSERT_TRUE(f);
        // The unique_ptr owns the window, so each one is destroyed before the next class opens.
        std::unique_ptr<QWidget> w(f(services, nullptr));
        EXPECT_EQ(w->objectName(), QString::fromLatin1(c.cls));
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.caption));
    }
}

TEST_F(VacacionesWindowTest, EditorAppliesYearsAndDaysThenSaves)
{
    TfrmReglasVacacionales w(services);
    w.show();
    EXPECT_EQ(w.gcReglas->model().sourceRowCount(), 40);
    w.btnNuevoClick();
    // The key is the one the editor proposes for the new rule, read here because the query after
    // saving needs it.
    const int clave = w.edClaveRegla->text().toInt();
    w.edDescripcion->setText(QStringLiteral("Regla de ventana"));
    // Shrinks the list from the 40 rows shown at opening to 12; the grid follows on applying,
    // before anything is saved.
    w.seYears->setValue(12);
    w.btnAplicarYearsClick();
    EXPECT_EQ(w.gcReglas->model().sourceRowCount(), 12);
    EXPECT_EQ(statusText, QStringLiteral("Se ajustó a 12 años de servicio"));
    // The days go to the selected rows, so all 12 are selected first. The count after saving shows
    // that each year got its 10 days.
    w.gcReglas->view()->selectAll();
    w.seDias->setValue(10);
    w.btnAplicarDiasClick();
    w.btnGuardarClick();
    EXPECT_EQ(count(QStringLiteral("ReglaVacacionalDetalle"), QStringLiteral("ClaveRegla = ? AND Dias = 10"), {clave}), 12);
    // Loading another rule by key replaces the rows of the new one: rule 1 has 34 years.
    enter(w.edClaveRegla, QStringLiteral("1"));
    EXPECT_EQ(w.lblClaveRegla->text(), QStringLiteral("1"));
    EXPECT_EQ(w.gcReglas->model().sourceRowCount(), 34);
    shot(w, "reglas-vacaciones.png");
}

TEST_F(VacacionesWindowTest, AssignmentChecksOneRowByItsSelCell)
{
    regla(81, {7, 9});
    // Both start with rule 0, so a change can come only from the assignment.
    empleado(8101, 0, 1);
    empleado(8102, 0, 1);
    TfrmAsignarReglasDeVacaciones w(services);
    w.resize(1100, 420);
    w.show();
    // Return loads the rule, which must be in place before btnAsignarClick has anything to assign.
    enter(w.edClaveRegla, QStringLiteral("81"));
    EXPECT_EQ(w.lblDescripcionRegla->text(), QStringLiteral("  Regla 81"));
    dialogs::FiltroEmpleados f;
    f.fClaveEmpleadoINI = 8101;
    f.fClaveEmpleadoFIN = 8102;
    w.setFiltroEmpleados(f);
    w.btnRefrescarClick();
    ASSERT_EQ(w.gcEmpleados->model().sourceRowCount(), 2);
    // Row 1 is the second employee, 8102. The controller's flag and the cell's text must both
    // change, as the grid shows what sel holds.
    clickSel(w.gcEmpleados, 1);
    EXPECT_EQ(w.controller().sel, (std::vector<bool>{false, true}));
    EXPECT_EQ(w.gcEmpleados->model().displayText(1, 0), QStringLiteral("Sí"));
    w.btnAsignarClick();
    // The unchecked employee keeps rule 0; only the checked row receives 81.
    EXPECT_EQ(scalar(QStringLiteral("SELECT ClaveRegla FROM Empleados WHERE ClaveEmpleado = 8101")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT ClaveRegla FROM Empleados WHERE ClaveEmpleado = 8102")).toInt(), 81);
    shot(w, "asignar-reglas-vacaciones.png");
}

TEST_F(VacacionesWindowTest, EmployeePageAndBlockRun)
{
    regla(82, {6, 8});
    // The clock is set to today's real date, so that seniority and the past or future of a
    // vacation day are measured from the same day.
    fx.clock.time = QDateTime(QDate::currentDate(), QTime(9, 0));
    // One year and ten days of service is clearly past 365.25 days, so the seniority is 1 whatever
    // the hour or a leap day.
    empleado(8201, 82, 0, fx.clock.time.addYears(-1).addDays(-10));
    empleado(8202, 82, 0, fx.clock.time.addYears(-1).addDays(-10));
    incidencia(8201, QDate::currentDate().addDays(-5), QStringLiteral("A"), 200, 1);
    TfrmVacaciones w(services);
    w.resize(1100, 560);
    w.show();
    enter(w.edClaveEmpleado, QStringLiteral("8201"));
    EXPECT_EQ(w.lblAntiguedad->text(), QStringLiteral("1"));
    EXPECT_EQ(w.seEjercicio->value(), 1);
    ASSERT_EQ(w.gcPorAnio->model().sourceRowCount(), 2);
    // Column 4 of the first year holds the days left: 6 granted minus the one enjoyed five days
    // ago.
    EXPECT_EQ(w.gcPorAnio->model().displayText(0, 4), QStringLiteral("5"));
    shot(w, "vacaciones.png");

    // Page 1 is the block page. The service year stays at the 1 set by loading 8201, and the run
    // below uses it for 8202.
    w.pcPaginas->setCurrentIndex(1);
    dialogs::FiltroEmpleados f;
    f.fClaveEmpleadoINI = 8201;
    f.fClaveEmpleadoFIN = 8202;
    w.setFiltroEmpleados(f);
    w.btnRefrescarClick();
    ASSERT_EQ(w.gcEmpleados->model().sourceRowCount(), 2);
    clickSel(w.gcEmpleados, 1);
    w.deFechaINI->setDate(QDate(2026, 9, 7));
    w.deFechaFIN->setDate(QDate(2026, 9, 8));
    w.btnAplicarClick();
    // The run reloads the list of vacations but must leave the user on the block page, where the
    // status of each row is shown.
    EXPECT_EQ(w.pcPaginas->currentIndex(), 1);
    EXPECT_EQ(w.gcEmpleados->model().displayText(0, 1), QString());
    EXPECT_EQ(w.gcEmpleados->model().displayText(1, 1), QStringLiteral("Ok"));
    // Both days fit, as 8202 has none used of the 6 in year 1.
    EXPECT_EQ(vacaciones(8202, 1), 2);
    EXPECT_EQ(w.gcVacaciones->model().sourceRowCount(), 2);
    shot(w, "vacaciones-bloque.png");
}
