// The catalogue windows offscreen on the seeded database: registration,
// the list and the panel kept in step, search by key after sorting, the
// department window's hierarchy type and painted short descriptions.
#include "core/ui/window_factory.h"
#include "dialogs/catalogue/logic/members.h"
#include "dialogs/catalogue/ui/departamentos_window.h"
#include "dialogs/ui/color_dialog.h"
#include "dialogs/ui/employee_finder_dialog.h"
#include "dialogs/ui/picker_dialog.h"
#include "platform/grid/gridview.h"
#include "tests/catalogue/catalogue_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

using namespace tarvex;
using namespace tarvex::catalogue;

namespace {

// Adds to the fixture what a test needs to work a window as a user does: keys typed into an edit
// and optional screenshots.
class CatalogueWindowTest : public test::CatalogueFixture {
protected:
    // setText alone does not send the Return key, and it is Return that starts the search or load
    // behind these edits.
    void enter(QLineEdit* edit, const QString& text)
    {
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Empty when the variable is not set; the screenshot blocks are then skipped, so no check may
    // depend on what happens inside them.
    QString shotDir() const { return qEnvironmentVariable("TARVEX_SCREENSHOT_DIR"); }
};

// Runs `act` on the modal dialog of type T as soon as it is up.
template <class T>
void whenModal(std::function<void(T*)> act)
{
    // Must be called before the code that opens the dialog, because that call blocks until the
    // dialog closes. The timer then fires in the dialog's own event loop. It lives on the heap and
    // holds a copy of act because this function has long returned by then.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        // Ticks that find no modal widget, or one of another type, do nothing, and the next tick
        // tries again.
        if (auto* dlg = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Stopped before act runs, so that another tick cannot run it a second time on the
            // same dialog. Deletion is deferred because this code is running inside the timer's
            // own signal.
            timer->stop();
            timer->deleteLater();
            act(dlg);
        }
    });
    timer->start(5);
}

} // namespace

// Windows are created by class name through the factory registry. The test checks that each name
// is registered and leads to its own catalogue, told by the caption and by the key edit's name.
TEST_F(CatalogueWindowTest, EveryCatalogueClassOpensItsOwnWindow)
{
    const struct {
        const char* cls;
        const char* caption;
        const char* keyEdit;
    } cases[] = {{"TfraPuestos", "Puestos", "edClavePuesto"},
                 {"TfraSucursales", "Sucursales", "edClaveSucursal"},
                 {"TfraCentrosDeCosto", "Centros de Costo", "edClaveCentroDeCosto"},
                 {"TfraDepartamentos", "Departamentos", "edClaveDepartamento"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cls);
        core::WindowFactory f = core::windowFactory(QString::fromLatin1(c.cls));
        ASSERT_TRUE(f);
        // The window is created without a parent, so the test has to own it.
        std::unique_ptr<QWidget> w(f(services, nullptr));
        EXPECT_EQ(w->objectName(), QString::fromLatin1(c.cls));
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_NE(w->findChild<QLineEdit*>(QString::fromLatin1(c.keyEdit)), nullptr);
    }
}

// The seeded keys run from 1 in list order, so a key and its source row differ by one: key 3 is
// row 2 and key 7 is row 6. The steps build on each other, and the record found by Enter is the
// one saved later.
TEST_F(CatalogueWindowTest, ThePanelFollowsTheListAndEnterFindsAKeyAfterSorting)
{
    CatalogueWindow w(services, puestosDef());
    w.show();
    grid::TarvexGrid* g = w.grid();
    ASSERT_EQ(g->model().sourceRowCount(), 28);   // the seeded positions
    EXPECT_EQ(w.keyLabel()->text(), QStringLiteral("1"));
    EXPECT_EQ(w.navigatorText()->text(), QStringLiteral("1 de 28"));
    EXPECT_EQ(g->model().columns()[0].caption, QStringLiteral("Clave Puesto"));
    EXPECT_EQ(g->model().columns()[3].caption, QStringLiteral("Salario Diario"));
    if (!shotDir().isEmpty()) {
        // Runs only for the picture. It moves to key 5, which is harmless because the next step
        // selects its own row.
        enter(w.keyEdit(), QStringLiteral("5"));
        w.resize(1100, 620);
        QApplication::processEvents();
        w.grab().save(shotDir() + QStringLiteral("/catalogo-puestos.png"));
    }

    // Moving in the list shows the row.
    g->view()->setCurrentIndex(g->view()->model()->index(2, 0));
    // Row 2 is the third row and holds key 3; the panel has to follow the selection without any
    // key press.
    EXPECT_EQ(w.keyLabel()->text(), QStringLiteral("3"));
    EXPECT_EQ(w.fieldEdit(QStringLiteral("DescripcionPuesto"))->text(), g->model().value(2, 1).toString());

    // Sorted by description, Enter on a key still finds its row.
    g->model().sort(1, Qt::DescendingOrder);
    // After the descending sort key 7 is drawn somewhere else, but currentSourceRow() counts in
    // the unsorted list and must still give 6.
    enter(w.keyEdit(), QStringLiteral("7"));
    EXPECT_EQ(g->currentSourceRow(), 6);
    EXPECT_EQ(w.keyLabel()->text(), QStringLiteral("7"));
    // A key that is not listed changes nothing and says nothing.
    enter(w.keyEdit(), QStringLiteral("999"));
    // Key 999 does not exist. The list stays on row 6 and the label on "7", so a save after a
    // failed search still acts on the record shown.
    EXPECT_EQ(g->currentSourceRow(), 6);
    EXPECT_EQ(w.keyLabel()->text(), QStringLiteral("7"));
    EXPECT_TRUE(boxes.messages.isEmpty());

    // Saving the record shown rewrites its list row in place.
    w.fieldEdit(QStringLiteral("DescripcionPuesto"))->setText(QStringLiteral("Chofer de Reparto"));
    // The salary is typed with its thousands separated. It must be read as 1234.5, stored as that
    // number and shown again as "1 234.50".
    w.fieldEdit(QStringLiteral("SalarioDiario"))->setText(QStringLiteral("1 234.5"));
    w.btnGuardarClick();
    EXPECT_EQ(g->model().value(6, 1).toString(), QStringLiteral("Chofer de Reparto"));
    // value() gives the raw number and displayText() the formatted one, both addressed by source
    // row, so the sort does not disturb these checks.
    EXPECT_DOUBLE_EQ(g->model().value(6, 3).toDouble(), 1234.5);
    EXPECT_EQ(g->model().displayText(6, 3), QStringLiteral("1 234.50"));
    EXPECT_EQ(g->currentSourceRow(), 6);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT SalarioDiario FROM Puestos WHERE ClavePuesto = 7")).toDouble(), 1234.5);
    EXPECT_EQ(statusText, QStringLiteral("Se actualizarón los datos"));

    // "Nuevo" proposes the next key and blanks the panel.
    w.btnNuevoClick();
    // The highest seeded key is 28, so 29 is proposed. The empty label makes the next save use
    // this edit.
    EXPECT_EQ(w.keyEdit()->text(), QStringLiteral("29"));
    EXPECT_TRUE(w.keyLabel()->text().isEmpty());
    EXPECT_TRUE(w.fieldEdit(QStringLiteral("DescripcionPuesto"))->text().isEmpty());
    // The key is already filled in, so typing can go on at once in the description.
    EXPECT_EQ(w.focusWidget(), w.fieldEdit(QStringLiteral("DescripcionPuesto")));

    // The exports carry the member's title.
    for (const char* boton : {"btnExportaExcel", "btnExportaHTML"})
        w.findChild<QToolButton*>(QString::fromLatin1(boton))->click();
    // The file dialogs are recorded in the order of the clicks, Excel before HTML; the size is
    // asserted because both entries are indexed next.
    ASSERT_EQ(fx.dialogs.dialogs.size(), 2);
    EXPECT_EQ(fx.dialogs.dialogs[0].title, QStringLiteral("Tarvex Puestos"));
    EXPECT_EQ(fx.dialogs.dialogs[0].proposedName, QStringLiteral("*.xls"));
    EXPECT_EQ(fx.dialogs.dialogs[1].proposedName, QStringLiteral("*.html"));

}

// The changed rows form a chain, department 5 under 2 and 2 under 1, with different hierarchy
// values. That lets the test switch the parent panel on and off, save while it is hidden and then
// try a cycle.
TEST_F(CatalogueWindowTest, DepartmentsPaintTheShortDescriptionAndKeepTheHiddenParent)
{
    exec(QStringLiteral("UPDATE Departamentos SET DescripcionDepartamentoCorta = 'DG', Red = 200, Green = 30, Blue = 40, "
                        "FontRed = 255, FontGreen = 255, FontBlue = 255, Jerarquia = 2 WHERE ClaveDepartamento = 1"));
    exec(QStringLiteral("UPDATE Departamentos SET DescripcionDepartamentoCorta = 'DC', ClavePadre = 1, Red = 40, Green = 120, "
                        "Blue = 200 WHERE ClaveDepartamento = 2"));
    // Any employee already holding key 31 is removed first so that the insert cannot collide with
    // it.
    exec(QStringLiteral("DELETE FROM Empleados WHERE ClaveEmpleado = 31"));
    exec(QStringLiteral("INSERT INTO Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno, ClaveDepartamento) "
                        "VALUES (31, 'María Fernanda', 'López', 'Torres', 5)"));
    exec(QStringLiteral("UPDATE Departamentos SET DescripcionDepartamentoCorta = 'GV', ClavePadre = 2, Jerarquia = 1, Titular = 31, "
                        "CuentaContable = '601-05' WHERE ClaveDepartamento = 5"));
    // The window is built after the updates because it reads the departments when it opens.
    DepartamentosWindow w(services);
    w.resize(1200, 640);
    w.show();
    // Lets the window lay itself out and paint; the cell rectangles and the grabbed pixels below
    // depend on it.
    QApplication::processEvents();
    grid::TarvexGrid* g = w.grid();
    ASSERT_EQ(g->model().sourceRowCount(), 17);
    // Sorting is off in this list, so the view rows used below are also the positions of the
    // departments.
    EXPECT_FALSE(g->view()->isSortingEnabled());
    EXPECT_EQ(g->model().columns()[0].caption, QStringLiteral("Clave"));
    EXPECT_EQ(g->model().columns()[5].caption, QStringLiteral("Jefe o Responsable"));

    // Row 1 ("La más alta"): no parent panel; its short description in its colours.
    EXPECT_EQ(w.cbJerarquia->currentIndex(), 2);
    // isHidden() reports the panel's own state, whereas isVisible() would also depend on its
    // parents being shown.
    EXPECT_TRUE(w.pnlClavePadre->isHidden());
    const QImage shot = g->view()->viewport()->grab().toImage();
    const QRect cell = g->view()->visualRect(g->view()->model()->index(1, 2));
    // View row 1 is department 2, which was given 40, 120, 200. The pixel is taken from the middle
    // of the cell, so a longer short description could cover it with text.
    EXPECT_EQ(shot.pixelColor(cell.center()), QColor(40, 120, 200));
    const QRect other = g->view()->visualRect(g->view()->model()->index(2, 2));
    // Department 3 was given no short description or colours above, and its cell keeps the white
    // background.
    EXPECT_EQ(shot.pixelColor(other.center()), QColor(Qt::white));
    EXPECT_EQ(w.pnlColor->palette().color(QPalette::Window), QColor(200, 30, 40));

    // Department 5 shows its parent; choosing "La más alta" hides it, and the
    // parent is saved all the same.
    w.keyEdit()->setText(QStringLiteral("5"));
    QTest::keyClick(w.keyEdit(), Qt::Key_Return);
    EXPECT_EQ(w.lblClaveDepartamentoPadre->text(), QStringLiteral("2"));
    // The labels put blanks before the text, one for the parent's description and two for the
    // employee's name, and the comparisons include them.
    EXPECT_EQ(w.lblDescripcionDepartamentoPadre->text(), QStringLiteral(" Dirección Comercial"));
    EXPECT_EQ(w.lblNombre->text(), QStringLiteral("  María Fernanda López Torres"));
    EXPECT_FALSE(w.pnlClavePadre->isHidden());
    w.cbJerarquia->setCurrentIndex(2);
    EXPECT_TRUE(w.pnlClavePadre->isHidden());
    w.btnGuardarClick();
    // Hiding the panel must not clear its value: the parent is still 2 while the hierarchy has
    // changed from 1 to 2.
    EXPECT_EQ(scalar(QStringLiteral("SELECT ClavePadre FROM Departamentos WHERE ClaveDepartamento = 5")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Jerarquia FROM Departamentos WHERE ClaveDepartamento = 5")).toInt(), 2);

    // Enter in the parent edit loads another parent; a cycle is refused.
    w.cbJerarquia->setCurrentIndex(1);
    // Department 5 as its own parent is the shortest possible cycle. Loading it is allowed, as the
    // label shows; the refusal comes only at the save.
    w.edClavePadre->setText(QStringLiteral("5"));
    QTest::keyClick(w.edClavePadre, Qt::Key_Return);
    EXPECT_EQ(w.lblClaveDepartamentoPadre->text(), QStringLiteral("5"));
    w.btnGuardarClick();
    // value(0) gives an empty string when no box was shown, so the comparison fails cleanly
    // instead of reading past the end of the list.
    EXPECT_EQ(boxes.texts().value(0), kPadreCiclico);
    EXPECT_EQ(scalar(QStringLiteral("SELECT ClavePadre FROM Departamentos WHERE ClaveDepartamento = 5")).toInt(), 2);

    if (!shotDir().isEmpty()) {
        // Puts the valid parent back so that the picture does not show the refused one.
        w.edClavePadre->setText(QStringLiteral("2"));
        QTest::keyClick(w.edClavePadre, Qt::Key_Return);
        QApplication::processEvents();
        w.grab().save(shotDir() + QStringLiteral("/catalogo-departamentos.png"));
    }
}

// A picker writes its choice into the window's panel, and the database changes only with the save
// that follows. Both picks, parent 9 and head 21, are therefore stored by a single Guardar.
TEST_F(CatalogueWindowTest, ThePickersLoadTheParentAndTheHeadIntoTheDepartmentWindow)
{
    // With all other employees gone, the employee picker has exactly one row to offer, and row 0
    // is sure to be Rosa.
    exec(QStringLiteral("DELETE FROM Empleados"));
    exec(QStringLiteral("INSERT INTO Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno, ClaveDepartamento) "
                        "VALUES (21, 'Rosa', 'Mena', 'Gil', 9)"));
    // Set before the window and the pickers exist, since their lists are read under this
    // restriction.
    state.iClaveDepartamentoUsuario = 9;   // a restricted user picks only within his department
    // Held by pointer so that the window can be destroyed in mid-test, before the last picker is
    // used.
    auto w = std::make_unique<DepartamentosWindow>(services);
    w->keyEdit()->setText(QStringLiteral("4"));
    QTest::keyClick(w->keyEdit(), Qt::Key_Return);

    auto padre = dialogs::creaSelector(services, QStringLiteral("TfrmSeleccionarDepartamentos"), QStringLiteral("DepartamentoPadre"),
                                       w.get(), w->sbSeleccionaDepartamentoPadre);
    ASSERT_TRUE(padre);
    // Of all the seeded departments only the user's own, 9, may be offered.
    ASSERT_EQ(padre->grid()->model().sourceRowCount(), 1);
    padre->grid()->view()->setCurrentIndex(padre->grid()->view()->model()->index(0, 0));
    padre->pick();
    EXPECT_EQ(w->lblClaveDepartamentoPadre->text(), QStringLiteral("9"));
    EXPECT_EQ(w->lblDescripcionDepartamentoPadre->text(), QStringLiteral(" Contabilidad"));

    auto jefe = dialogs::creaSelector(services, QStringLiteral("TfrmSeleccionarEmpleados"), QStringLiteral("Departamentos"),
                                      w.get(), w->sbSeleccionaEmpleado);
    ASSERT_TRUE(jefe);
    // This picker's list is read by an explicit call, while the department picker above already
    // had its row after creation.
    jefe->OpenData();
    ASSERT_EQ(jefe->grid()->model().sourceRowCount(), 1);
    jefe->grid()->view()->setCurrentIndex(jefe->grid()->view()->model()->index(0, 0));
    jefe->pick();
    EXPECT_EQ(w->lblClaveEmpleado->text(), QStringLiteral("21"));
    EXPECT_EQ(w->lblNombre->text(), QStringLiteral("  Rosa Mena Gil"));
    w->btnGuardarClick();
    EXPECT_EQ(scalar(QStringLiteral("SELECT ClavePadre FROM Departamentos WHERE ClaveDepartamento = 4")).toInt(), 9);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Titular FROM Departamentos WHERE ClaveDepartamento = 4")).toInt(), 21);
    padre.reset();   // children of the window: gone before it
    jefe.reset();

    // A pick after the window has closed does nothing.
    auto tarde = dialogs::creaSelector(services, QStringLiteral("TfrmSeleccionarDepartamentos"), QStringLiteral("DepartamentoPadre"),
                                       w.get(), nullptr);
    // This picker was given no widget as its last argument, so it outlives the window. Its pick
    // then finds the target gone; there is nothing to compare afterwards, and the test passes if
    // the call returns normally.
    w.reset();
    tarde->grid()->view()->setCurrentIndex(tarde->grid()->view()->model()->index(0, 0));
    tarde->pick();
}

// Both dialogs are modal, so each step first arms whenModal and then calls the click handler,
// which returns once the dialog has been closed from inside.
TEST_F(CatalogueWindowTest, TheColourDialogAndTheEmployeeFinderWorkOnTheDepartmentShown)
{
    // Starts from black on white, so none of the colours chosen later can match by chance.
    exec(QStringLiteral("UPDATE Departamentos SET Red = 255, Green = 255, Blue = 255, FontRed = 0, FontGreen = 0, FontBlue = 0 "
                        "WHERE ClaveDepartamento = 6"));
    exec(QStringLiteral("DELETE FROM Empleados WHERE ClaveEmpleado = 41"));
    exec(QStringLiteral("INSERT INTO Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno) VALUES (41, 'Juan', 'Díaz', 'Mora')"));
    DepartamentosWindow w(services);
    w.show();
    w.keyEdit()->setText(QStringLiteral("6"));
    QTest::keyClick(w.keyEdit(), Qt::Key_Return);
    // Accepting colours reads the list again, which could lose the focused row; its position is
    // kept for comparison.
    const int fila = w.grid()->currentSourceRow();

    // Accepted: the chosen colours are stored, the list is read again and the row stays focused.
    whenModal<dialogs::ColorDialog>([](dialogs::ColorDialog* dlg) {
        dlg->dxColorGalleryFondoItemClick(QColor(10, 120, 230));
        dlg->dxColorGalleryTextoItemClick(QColor(250, 250, 0));
        dlg->btnAceptarClick();
    });
    w.pnlColorClick();
    // All six components are read from one row in a single query, so background and text colours
    // cannot be mixed up unnoticed.
    QSqlQuery q = db->session().query();
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT Red, Green, Blue, FontRed, FontGreen, FontBlue FROM Departamentos WHERE ClaveDepartamento = 6")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ((QList<int>{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt(),
                          q.value(5).toInt()}),
              (QList<int>{10, 120, 230, 250, 250, 0}));
    // Releases the result before further statements run on the same session.
    q.finish();
    EXPECT_EQ(w.grid()->currentSourceRow(), fila);
    // The background colour goes to the panel's Window role and the text colour to WindowText.
    EXPECT_EQ(w.pnlColor->palette().color(QPalette::Window), QColor(10, 120, 230));
    EXPECT_EQ(w.pnlColor->palette().color(QPalette::WindowText), QColor(250, 250, 0));

    // Cancelled: the same colours again.
    whenModal<dialogs::ColorDialog>([](dialogs::ColorDialog* dlg) {
        dlg->dxColorGalleryFondoItemClick(QColor(Qt::black));
        dlg->reject();
    });
    // Black was picked before the dialog was rejected. Neither the table nor the panel may keep
    // it: blue stays 230, where black would give 0.
    w.pnlColorClick();
    EXPECT_EQ(scalar(QStringLiteral("SELECT Blue FROM Departamentos WHERE ClaveDepartamento = 6")).toInt(), 230);
    EXPECT_EQ(w.pnlColor->palette().color(QPalette::Window), QColor(10, 120, 230));

    // The finder hands its employee to the head group.
    whenModal<dialogs::EmployeeFinderDialog>([](dialogs::EmployeeFinderDialog* dlg) {
        dlg->TraeEmpleado(41, QString(), dialogs::PorClave);
        dlg->btnAceptarClick();
    });
    // The finder looks the employee up by key 41, with the name left empty. Only the labels are
    // checked, since nothing has been saved yet.
    w.btnFiltrarPorEmpleadoClick();
    EXPECT_EQ(w.lblClaveEmpleado->text(), QStringLiteral("41"));
    EXPECT_EQ(w.lblNombre->text(), QStringLiteral("  Juan Díaz Mora"));
    EXPECT_TRUE(boxes.messages.isEmpty());
}
