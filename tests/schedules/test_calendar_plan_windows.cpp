// The calendar and plan windows offscreen on the seeded database: each opens
// from its class name, the calendar window edits and saves its turns, the
// plan window builds a plan from a picked calendar and loads a seeded plan.
#include "core/ui/window_factory.h"
#include "dialogs/ui/picker_dialog.h"
#include "platform/grid/gridview.h"
#include "schedules/ui/calendarios_window.h"
#include "schedules/ui/plan_asistencia_window.h"
#include "tests/catalogue/catalogue_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QAbstractItemView>
#include <QDialog>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

using namespace tarvex;
using namespace tarvex::schedules;

namespace {

class CalendarPlanWindowTest : public test::CatalogueFixture {
protected:
    // Setting the text alone does not look the key up; the Return key does, as when a user types
    // it.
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
        // Pending layout and paint events from a resize are handled first, or the picture could
        // show the old state.
        QApplication::processEvents();
        w.grab().save(dir + QLatin1Char('/') + QString::fromLatin1(name));
    }
    template <class T>
    T* child(QWidget& w, const char* name)
    {
        // A wrong name is reported here with the name itself; the null pointer is still returned
        // to the caller.
        T* c = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
};

} // namespace

TEST_F(CalendarPlanWindowTest, BothClassesOpenTheirOwnWindow)
{
    const struct {
        const char* cls;
        const char* caption;
        const char* keyEdit;
    } cases[] = {{"TfraCalendarios", "Calendarios", "edClaveCalendario"},
                 {"TfraPlanAsistencia", "Plan de Asistencia", "edClavePlan"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cls);
        // The lookup gives a function that builds the window. It is asserted before the call,
        // because an unknown class name would leave nothing to call.
        core::WindowFactory f = core::windowFactory(QString::fromLatin1(c.cls));
        ASSERT_TRUE(f);
        // No parent is passed, so the unique_ptr is the sole owner and deletes the window at the
        // end of each round.
        std::unique_ptr<QWidget> w(f(services, nullptr));
        EXPECT_EQ(w->objectName(), QString::fromLatin1(c.cls));
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_NE(w->findChild<QLineEdit*>(QString::fromLatin1(c.keyEdit)), nullptr);
    }
}

TEST_F(CalendarPlanWindowTest, CalendarWindowEditsTurnsAndSavesThem)
{
    // Detail rows go before the master rows with the same keys, so no detail is left without its
    // calendar in between.
    exec(QStringLiteral("DELETE FROM CalendarioDetalle WHERE ClaveCalendario >= 100"));
    exec(QStringLiteral("DELETE FROM CalendarioMaestro WHERE ClaveCalendario >= 100"));
    CalendariosWindow w(services);
    w.show();
    ASSERT_EQ(w.grid()->model().sourceRowCount(), 7);
    child<QToolButton>(w, "btnNuevo")->click();
    // Btn "Nuevo" fills in the key itself, and the saved rows are later looked up under this 7.
    EXPECT_EQ(child<QLineEdit>(w, "edClaveCalendario")->text(), QStringLiteral("7"));
    EXPECT_EQ(statusText, QStringLiteral("Editando nuevo registro"));
    child<QLineEdit>(w, "edDescripcionCalendario")->setText(QStringLiteral("Tres días"));
    // Changing the number does not touch the grid yet; the list takes its ten rows when the button
    // applies it.
    child<QSpinBox>(w, "edDias")->setValue(10);
    child<QToolButton>(w, "btnAplicarSemanas")->click();
    EXPECT_EQ(w.grid()->model().sourceRowCount(), 10);
    // Enter in the box applies it too.
    child<QSpinBox>(w, "edDias")->setValue(3);
    QTest::keyClick(child<QSpinBox>(w, "edDias"), Qt::Key_Return);
    ASSERT_EQ(w.grid()->model().sourceRowCount(), 3);
    EXPECT_EQ(statusText, QStringLiteral("Se ajustó 3 semanas"));

    // Cells of the grid take the typed values: "Clave H." and "Día" are
    // editable, the other columns are not.
    QAbstractItemModel* vista = w.grid()->view()->model();
    // Finds a cell by field name instead of position. The row is the one shown in the view, which
    // here matches the source row.
    auto celda = [&](int fila, const char* campo) {
        return vista->index(fila, w.grid()->model().columnIndex(QLatin1String(campo)));
    };
    EXPECT_FALSE(vista->flags(celda(0, "Entrada")) & Qt::ItemIsEditable);
    EXPECT_NE(w.grid()->view()->editTriggers(), QAbstractItemView::NoEditTriggers);
    for (int fila = 0; fila < 3; ++fila) {
        ASSERT_TRUE(vista->flags(celda(fila, "ClaveHorario")) & Qt::ItemIsEditable);
        // Typing a schedule key also fills the other columns of the row. Only row 1 gets schedule
        // 5, so its texts differ from those of its neighbours.
        EXPECT_TRUE(vista->setData(celda(fila, "ClaveHorario"), fila == 1 ? 5 : 2, Qt::EditRole));
    }
    EXPECT_EQ(w.grid()->model().value(1, QStringLiteral("SalidaDia")).toString(), QStringLiteral("Al Día Siguiente"));
    EXPECT_EQ(w.grid()->model().value(1, QStringLiteral("Descripcion")).toString(), QStringLiteral("Nocturno"));
    // The days are now 1, 2 and 4. The edit itself is accepted; the gap is only found on saving,
    // where day 3 is reported as missing.
    vista->setData(celda(2, "Dia"), 4, Qt::EditRole);
    EXPECT_EQ(w.grid()->model().value(2, QStringLiteral("Dia")).toInt(), 4);
    vista->setData(celda(2, "Dia"), 0, Qt::EditRole);   // below the first day: kept
    EXPECT_EQ(w.grid()->model().value(2, QStringLiteral("Dia")).toInt(), 4);
    child<QToolButton>(w, "btnGuardar")->click();
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("¡ Los días deben ser consecutivos !, falta el día 3"));
    vista->setData(celda(2, "Dia"), 3, Qt::EditRole);
    // With the days back at 1, 2 and 3 the save goes through and stores one detail row for each.
    child<QToolButton>(w, "btnGuardar")->click();
    EXPECT_EQ(statusText, QStringLiteral("Se actualizarón los datos"));
    EXPECT_EQ(count(QStringLiteral("CalendarioDetalle"), QStringLiteral("ClaveCalendario = 7")), 3);

    // The row's "Sel. Horario" button opens the schedule picker for that row.
    QString selector;
    // The picker is modal and holds up the click below until it closes. The timer runs inside the
    // dialog's own event loop, notes the title and rejects it, so it has to be started before the
    // click.
    QTimer cierra;
    cierra.setInterval(20);
    QObject::connect(&cierra, &QTimer::timeout, [&] {
        if (auto* m = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            selector = m->windowTitle();
            m->reject();
            cierra.stop();
        }
    });
    cierra.start();
    const QModelIndex boton = celda(1, "SelectHorario");
    // visualRect gives viewport coordinates, so the click goes to the viewport and not to the
    // view.
    QTest::mouseClick(w.grid()->view()->viewport(), Qt::LeftButton, {}, w.grid()->view()->visualRect(boton).center());
    // Needed when no dialog came up: the timer would keep firing, and the empty title then fails
    // the next check.
    cierra.stop();
    EXPECT_EQ(selector, QStringLiteral("Seleccionar Horarios"));
    // The click also moves the focus to its row, which is where a picked schedule is written.
    EXPECT_EQ(w.grid()->currentSourceRow(), 1);

    // The popup's "Suprimir" takes the selected rows out of the list only.
    w.grid()->view()->clearSelection();
    // Selecting rows 0 and 2 leaves the nocturnal row between them, so a removal that shifted the
    // indexes halfway would be noticed.
    ASSERT_TRUE(w.grid()->selectSourceRow(0));
    ASSERT_TRUE(w.grid()->selectSourceRow(2));
    w.mnuSuprimirClick();
    ASSERT_EQ(w.grid()->model().sourceRowCount(), 1);
    EXPECT_EQ(w.grid()->model().value(0, QStringLiteral("Descripcion")).toString(), QStringLiteral("Nocturno"));
    // The stored calendar keeps its three rows, since nothing was saved after the removal.
    EXPECT_EQ(count(QStringLiteral("CalendarioDetalle"), QStringLiteral("ClaveCalendario = 7")), 3);

    // The seeded rotation of three weeks, as the screenshot shows it.
    enter(child<QLineEdit>(w, "edClaveCalendario"), QStringLiteral("5"));
    // Three weeks of seven days. The loaded calendar replaces the unsaved list, and the day box
    // follows its length.
    EXPECT_EQ(w.grid()->model().sourceRowCount(), 21);
    EXPECT_EQ(child<QSpinBox>(w, "edDias")->value(), 21);
    w.resize(1250, 620);
    shot(w, "calendarios.png");
}

TEST_F(CalendarPlanWindowTest, PlanWindowBuildsFromAPickedCalendarAndLoadsASeededPlan)
{
    PlanAsistenciaWindow w(services);
    w.show();
    EXPECT_EQ(w.tabs()->currentIndex(), 0);
    EXPECT_EQ(child<QSpinBox>(w, "edDias")->value(), 120);
    // The list of calendars has a fixed set of 20 slots, shown even while they are empty.
    EXPECT_EQ(w.gridCalendarios()->model().sourceRowCount(), 20);

    child<QToolButton>(w, "btnNuevo")->click();
    EXPECT_EQ(statusText, QStringLiteral("Editando nuevo registro"));
    child<QLineEdit>(w, "edDescripcionPlan")->setText(QStringLiteral("Rol de turnos desde el miércoles"));
    w.TraeCalendario(5);   // the calendar picker's pick
    EXPECT_FALSE(child<QLabel>(w, "lblDescripcion")->text().isEmpty());
    child<QCheckBox>(w, "cbGenerarDias")->setChecked(true);
    // Calendar 5 has 21 days, so 28 days go once through it and seven days into a second round.
    child<QSpinBox>(w, "edDias")->setValue(28);
    // The 16th is a Wednesday, the third day of a week that starts on Monday, which matches the 3
    // set in the day box.
    child<QDateEdit>(w, "dtApartirDe")->setDate(QDate(2026, 12, 16));
    child<QSpinBox>(w, "edDia")->setValue(3);
    child<QToolButton>(w, "btnAplicar")->click();
    EXPECT_EQ(w.grid()->model().sourceRowCount(), 28);
    EXPECT_EQ(statusText, QStringLiteral("Fin del Proceso"));
    EXPECT_EQ(w.grid()->model().value(0, QStringLiteral("ClaveHorario")).toInt(), 3);
    w.resize(1300, 680);
    shot(w, "plan-asistencia.png");

    // Detection: the pickers of the "Plan" tab are disabled while it is marked.
    child<QCheckBox>(w, "cbDeteccionAutomatica")->setChecked(true);
    EXPECT_FALSE(child<QToolButton>(w, "btnBuscaCalendario")->isEnabled());
    EXPECT_EQ(w.SeRepite(5), false);
    EXPECT_EQ(w.EscribeCalendario(5, QStringLiteral("Rol de Turnos")), 1);
    // Calendar 5 is the only one in the list, one short of the two that detection requires, so the
    // save is refused.
    child<QToolButton>(w, "btnGuardar")->click();
    EXPECT_EQ(boxes.texts().last(),
              QStringLiteral("Para activar la Detección Automática de Calendarios se requieren al menos 2 calendarios"));
    w.tabs()->setCurrentIndex(1);
    shot(w, "plan-asistencia-deteccion.png");
    child<QCheckBox>(w, "cbDeteccionAutomatica")->setChecked(false);
    // Taking the mark away gives the picker back; the disabling is not permanent.
    EXPECT_TRUE(child<QToolButton>(w, "btnBuscaCalendario")->isEnabled());

    // A seeded plan: 120 days, grouped by year and month.
    enter(child<QLineEdit>(w, "edClavePlan"), QStringLiteral("1"));
    EXPECT_EQ(statusText, QStringLiteral("Plan 1 encontrado"));
    // The stored plan replaces the 28 generated days, which were never saved.
    EXPECT_EQ(w.grid()->model().sourceRowCount(), 120);
    EXPECT_EQ(child<QLabel>(w, "lblClavePlan")->text(), QStringLiteral("1"));
}

// The pickers reach the windows through their target interfaces: a calendar
// picked for slot 1 is also the generation source, a repeated one is refused
// with the dialog kept open, and a schedule picked for a calendar row lands
// on the focused row.
TEST_F(CalendarPlanWindowTest, PickersWriteIntoTheWindows)
{
    // Picks as a user would: it looks for the key in the list, focuses that row and confirms. The
    // result only says that the key was found, not that the window accepted it.
    auto elige = [](dialogs::PickerDialog& d, const QString& keyText) {
        d.show();
        for (int r = 0; r < d.grid()->model().sourceRowCount(); ++r)
            if (d.grid()->model().value(r, d.def().keyField).toString() == keyText) {
                d.grid()->setCurrentSourceRow(r);
                d.pick();
                return true;
            }
        return false;
    };
    PlanAsistenciaWindow plan(services);
    plan.show();
    plan.tabs()->setCurrentIndex(1);
    {
        // The second name tells the picker where its choice goes, and the window is passed as the
        // target. Each dialog lives in its own block, so it is gone before the next one opens.
        auto d = dialogs::creaSelector(services, QStringLiteral("TfrmSeleccionarCalendarios"),
                                       QStringLiteral("PlanAsistenciaCalendario"), &plan, nullptr);
        ASSERT_TRUE(elige(*d, QStringLiteral("5")));
        EXPECT_EQ(d->result(), QDialog::Accepted);
    }
    // Slots are counted from 0 here, so the first slot is element 0 and row 0 of the grid.
    EXPECT_EQ(plan.controller().calendarios[0].ClaveCalendario, 5);
    EXPECT_EQ(plan.gridCalendarios()->model().value(0, QStringLiteral("ClaveCalendario")).toInt(), 5);
    EXPECT_EQ(plan.controller().lClaveCalendario, 5);
    EXPECT_TRUE(plan.controller().bCalendario);
    {
        // Points at the second slot, so that picking 5 again is a repetition and not a rewrite of
        // the first slot.
        plan.controller().slotActual = 1;
        auto d = dialogs::creaSelector(services, QStringLiteral("TfrmSeleccionarCalendarios"),
                                       QStringLiteral("PlanAsistenciaCalendario"), &plan, nullptr);
        ASSERT_TRUE(elige(*d, QStringLiteral("5")));
        // A refused pick must not close the dialog, so the user can choose another calendar.
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(boxes.texts().last(), QStringLiteral("Este Calendario ya esta incluido"));
    }
    EXPECT_EQ(plan.controller().NumCalendarios(), 1);
    {
        // The same window under another target name: this time the pick is a schedule, and it
        // replaces the calendar in the description label.
        auto d = dialogs::creaSelector(services, QStringLiteral("TfrmSeleccionarHorarios"), QStringLiteral("PlanAsistencia"),
                                       &plan, nullptr);
        ASSERT_TRUE(elige(*d, QStringLiteral("4")));
    }
    EXPECT_EQ(plan.controller().lClaveHorario, 4);
    EXPECT_EQ(child<QLabel>(plan, "lblDescripcion")->text(), QStringLiteral("Horario: 4 Vespertino"));

    CalendariosWindow cal(services);
    cal.show();
    // The focus has to be set before picking, because the schedule is written to whichever row has
    // it.
    cal.enfocaFila(2);
    {
        auto d = dialogs::creaSelector(services, QStringLiteral("TfrmSeleccionarHorarios"), QStringLiteral("Calendarios"),
                                       &cal, nullptr);
        ASSERT_TRUE(elige(*d, QStringLiteral("5")));
    }
    EXPECT_EQ(cal.grid()->model().value(2, QStringLiteral("ClaveHorario")).toInt(), 5);
    // The button column turns to "Ok" once its row has received a schedule.
    EXPECT_EQ(cal.grid()->model().value(2, QStringLiteral("SelectHorario")).toString(), QStringLiteral("Ok"));
    {
        auto d = dialogs::creaSelector(services, QStringLiteral("TfrmSeleccionarCalendarios"), QStringLiteral("Calendarios"),
                                       &cal, nullptr);
        ASSERT_TRUE(elige(*d, QStringLiteral("4")));
    }
    // A calendar picked for this window is loaded whole: its seven rows replace the list,
    // including the schedule just placed in row 2.
    EXPECT_EQ(cal.grid()->model().sourceRowCount(), 7);
    EXPECT_EQ(cal.controller().descripcion, QStringLiteral("Nocturno"));
}
