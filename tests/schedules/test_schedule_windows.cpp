// The schedule, holiday and period windows offscreen on the seeded database:
// each opens from its command's class with the command's right, the schedule
// editor follows its type and derived times and saves what it shows, the
// holiday window's "Sel" cells and popup delete, the period window's list.
// Pictures for the documentation when TARVEX_SCREENSHOT_DIR names a folder.
#include "core/logic/commands.h"
#include "core/ui/window_factory.h"
#include "platform/grid/gridview.h"
#include "schedules/ui/festivos_window.h"
#include "schedules/ui/horarios_window.h"
#include "schedules/ui/periodos_window.h"
#include "tests/schedules/schedules_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>
#include <QTreeView>

using namespace tarvex;
using namespace tarvex::schedules;

namespace {

// Base of the window tests below. The schedules fixture supplies the services, the recorded
// message boxes and the SQL helpers they use; this class adds only the picture step.
class ScheduleWindows : public test::SchedulesFixture {
protected:
    // Returns at once when the variable is unset or empty, so an ordinary run neither resizes the
    // window nor waits. Otherwise the window is shown and the event loop runs for 50 ms, because
    // the grab has to come after layout and painting.
    void shot(QWidget& w, const char* file)
    {
        const QString dir = qEnvironmentVariable("TARVEX_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        // expandedTo takes the larger value of each dimension, so 1000 x 600 is a minimum and a
        // bigger window keeps its size.
        w.resize(w.size().expandedTo(QSize(1000, 600)));
        w.show();
        QTest::qWait(50);
        w.grab().save(dir + QLatin1Char('/') + QString::fromLatin1(file));
    }
};

} // namespace

TEST_F(ScheduleWindows, EachOpensFromItsCommandWithItsRight)
{
    const struct {
        const char* cls;
        const char* caption;
        int right;
    } cases[] = {{"TfraHorarios", "Horarios", 18}, {"TfraFestivos", "Festivos", 23}, {"TfraPeriodos", "Definir Periodos", 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cls);
        const core::CommandDef* cmd = core::findCommandByClass(QString::fromLatin1(c.cls));
        // ASSERT and not EXPECT, since the next line reads through the pointer. A failure here
        // leaves the whole test, so the remaining classes are not tried.
        ASSERT_NE(cmd, nullptr);
        EXPECT_EQ(cmd->right, c.right);
        core::WindowFactory f = core::windowFactory(QString::fromLatin1(c.cls));
        ASSERT_TRUE(f);
        // The window is created with a null second argument and held by the unique_ptr, so each
        // one is destroyed before the next class is tried.
        std::unique_ptr<QWidget> w(f(services, nullptr));
        EXPECT_EQ(w->objectName(), QString::fromLatin1(c.cls));
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.caption));
    }
}

TEST_F(ScheduleWindows, ScheduleEditorFollowsTypeAndSavesWhatItShows)
{
    HorariosWindow w(services);
    // The window must be shown first: Qt reports a child of a hidden window as not visible, and
    // the isVisible checks below would then fail for every group.
    w.show();
    grid::TarvexGrid* g = w.grid();
    // The seven seeded schedules are the base of later figures: "1 de 7" here, key 8 for the new
    // schedule and "8 de 8" after saving it.
    ASSERT_EQ(g->model().sourceRowCount(), 7);
    EXPECT_EQ(g->model().columns()[0].caption, QStringLiteral("Clave Horario"));
    EXPECT_EQ(w.navigatorText()->text(), QStringLiteral("1 de 7"));
    // Row 1 is the rest day: no group shown.
    EXPECT_EQ(w.cbTipo->currentText(), QStringLiteral("Descanso"));
    EXPECT_FALSE(w.gbNormal->isVisible());
    EXPECT_FALSE(w.cbSalidaAutomatica->isVisible());

    // The night schedule: its times and the derived exit.
    g->view()->setCurrentIndex(g->view()->model()->index(4, 0));
    EXPECT_EQ(w.keyLabel()->text(), QStringLiteral("5"));
    EXPECT_TRUE(w.gbNormal->isVisible());
    EXPECT_EQ(w.dtEntrada->time(), QTime(21, 30));
    // The exit wraps past midnight: 21:30 plus 8 h 30 min is 06:00. The same length holds after
    // the entry moves below, where 22:00 gives 06:30.
    EXPECT_EQ(w.dtSalida->time(), QTime(6, 0));
    EXPECT_EQ(w.spin(QStringLiteral("HorasTurno"))->value(), 8);

    // Changing the entry or the lunch length moves the derived times.
    w.dtEntrada->setTime(QTime(22, 0));
    EXPECT_EQ(w.dtSalida->time(), QTime(6, 30));
    w.spin(QStringLiteral("MinutosComida"))->setValue(30);
    // The end of lunch is derived from its start and length: 02:30 with 30 minutes means a start
    // of 02:00.
    EXPECT_EQ(w.dtSalidaComida->time(), QTime(2, 30));
    // Open lunch disables the lunch start and three of its windows.
    w.cbHorarioDeComidaAbierto->setChecked(true);
    EXPECT_FALSE(w.dtEntradaComida->isEnabled());
    EXPECT_FALSE(w.spin(QStringLiteral("SalidaComidaAntes"))->isEnabled());
    EXPECT_TRUE(w.spin(QStringLiteral("SalidaComidaDespues"))->isEnabled());
    // Unchecked again so that the open lunch does not carry over into the steps that follow.
    w.cbHorarioDeComidaAbierto->setChecked(false);

    // "Control de Asistencia" shows its own group.
    w.cbTipo->setCurrentIndex(ControlDeAsistencia);
    EXPECT_FALSE(w.gbNormal->isVisible());
    EXPECT_TRUE(w.gbControlAsistencia->isVisible());
    w.cbTipo->setCurrentIndex(Normal);

    // A new schedule saved from the editors.
    w.btnNuevoClick();
    // The proposed key follows the seven seeded ones, and the entry starts at 08:00 rather than at
    // the time of the schedule shown before.
    EXPECT_EQ(w.keyEdit()->text(), QStringLiteral("8"));
    EXPECT_EQ(w.dtEntrada->time(), QTime(8, 0));
    w.fieldEdit(QStringLiteral("DescripcionHorario"))->setText(QStringLiteral("Mixto"));
    w.dtEntrada->setTime(QTime(19, 0));
    // 7 h 30 min is 450 minutes, the stored MinutosPorTrabajar. From 19:00 it ends at 26:30 on the
    // clock, so Salida is stored as 02:30.
    w.spin(QStringLiteral("HorasTurno"))->setValue(7);
    w.spin(QStringLiteral("MinutosTurno"))->setValue(30);
    w.btnGuardarClick();
    EXPECT_TRUE(boxes.messages.isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    // The key is read from the edit while the schedule is new and from the label once it is saved.
    EXPECT_EQ(w.keyLabel()->text(), QStringLiteral("8"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Salida FROM Horarios WHERE ClaveHorario = 8")).toTime(), QTime(2, 30));
    EXPECT_EQ(scalar(QStringLiteral("SELECT MinutosPorTrabajar FROM Horarios WHERE ClaveHorario = 8")).toInt(), 450);
    EXPECT_EQ(w.navigatorText()->text(), QStringLiteral("8 de 8"));

    // A refused save shows its box and writes nothing.
    w.spin(QStringLiteral("HorasTurno"))->setValue(24);
    w.btnGuardarClick();
    // The list holds exactly this one text, which also confirms that nothing before it raised a
    // box. The 450 minutes read next are those of the first save.
    EXPECT_EQ(boxes.texts(), QStringList{kErrorHorasPorDia});
    EXPECT_EQ(scalar(QStringLiteral("SELECT MinutosPorTrabajar FROM Horarios WHERE ClaveHorario = 8")).toInt(), 450);
    // Puts back the stored 7 hours before the focus moves to another row, so that the editor holds
    // no refused value when it is left.
    w.spin(QStringLiteral("HorasTurno"))->setValue(7);

    g->view()->setCurrentIndex(g->view()->model()->index(1, 0));
    shot(w, "horarios.png");
    // Takes the added schedule out again, because this test expects seven rows when it starts.
    exec(QStringLiteral("DELETE FROM Horarios WHERE ClaveHorario = 8"));
}

TEST_F(ScheduleWindows, HolidayWindowMarksDaysAndDeletesFromThePopup)
{
    // Rows left in these years by an earlier run would upset the counts, so they go before the
    // window reads the table.
    exec(QStringLiteral("DELETE FROM Festivos WHERE Fecha >= '2037-01-01'"));
    FestivosWindow w(services);
    w.show();
    EXPECT_EQ(w.seAnioOficial->value(), 2026);   // the clock's year
    EXPECT_EQ(w.gcNoOficiales->model().sourceRowCount(), 14);
    // The seeded holidays are not counted by a fixed number; later checks compare with this base.
    const int base = w.gcFestivos->model().sourceRowCount();

    w.seAnioNoOficial->setValue(2037);
    // Changing the year recomputes the movable days. June 2037 starts on a Monday, so its Sundays
    // are the 7th, 14th and 21st, and the third is Father's day.
    EXPECT_EQ(w.gcNoOficiales->model().value(9, 1).toDate(), QDate(2037, 6, 21));   // Father's day
    // Unmark all, then click two "Sel" cells: exactly those two are added.
    w.cbSelTerminales->click();
    QTreeView* nv = w.gcNoOficiales->view();
    for (int row : {2, 4}) {
        // The click goes to the viewport at the centre of the cell, so it takes the same path as a
        // user's click instead of setting the mark in the model.
        const QRect r = nv->visualRect(nv->model()->index(row, 0));
        QTest::mouseClick(nv->viewport(), Qt::LeftButton, {}, r.center());
    }
    w.btnInsertaNoOficialesClick();
    EXPECT_EQ(count(QStringLiteral("Festivos"), QStringLiteral("Fecha >= '2037-01-01'")), 2);
    EXPECT_EQ(w.gcFestivos->model().sourceRowCount(), base + 2);

    w.seAnioOficial->setValue(2037);
    w.btnInsertaOficialesClick();
    // The seven official days of 2037 join the two inserted before: base + 2 + 7.
    EXPECT_EQ(w.gcFestivos->model().sourceRowCount(), base + 9);

    w.dtFecha->setDate(QDate(2037, 8, 3));
    w.edDescripcionFestivo->setText(QStringLiteral("Aniversario de la empresa"));
    w.btnInsertaEspecialClick();
    EXPECT_EQ(count(QStringLiteral("Festivos"), QStringLiteral("Fecha = '2037-08-03' AND Tipo = 2")), 1);

    // "Suprimir" of the popup deletes the focused holiday.
    const int row = [&] {
        for (int r = 0; r < w.gcFestivos->model().sourceRowCount(); ++r)
            if (w.gcFestivos->model().value(r, 0).toDate() == QDate(2037, 8, 3))
                return r;
        return -1;
    }();
    // The popup's action works on the focused row, so the focus has to be set before the trigger.
    ASSERT_TRUE(w.gcFestivos->setCurrentSourceRow(row));
    // The action is found by its object name and triggered directly; the popup itself is not
    // opened.
    QAction* suprimir = w.findChild<QAction*>(QStringLiteral("mnuSuprimir"));
    ASSERT_NE(suprimir, nullptr);
    suprimir->trigger();
    EXPECT_EQ(count(QStringLiteral("Festivos"), QStringLiteral("Fecha = '2037-08-03'")), 0);
    // Back to the count before the special day: only that row has left the grid.
    EXPECT_EQ(w.gcFestivos->model().sourceRowCount(), base + 9);
    EXPECT_TRUE(boxes.messages.isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();

    // Opens the groups so that the picture shows the holidays inside them.
    w.gcFestivos->expandAll();
    shot(w, "festivos.png");
    exec(QStringLiteral("DELETE FROM Festivos WHERE Fecha >= '2037-01-01'"));
}

TEST_F(ScheduleWindows, PeriodWindowShowsTheGroupOfItsTypeAndListsTheYear)
{
    // The year 2038 must start empty: the test expects no rows on choosing it and 37 after
    // generating.
    exec(QStringLiteral("DELETE FROM Periodos WHERE FechaINI >= '2038-01-01'"));
    PeriodosWindow w(services);
    w.show();
    EXPECT_EQ(w.edAnio->value(), 2026);
    EXPECT_TRUE(w.gbSemanal->isVisible());
    EXPECT_FALSE(w.gbCatorcenal->isVisible());
    // The seeded weekly periods of the creation year are listed.
    const int semanas = count(QStringLiteral("Periodos"), QStringLiteral("TipoPeriodo = 0 AND FechaINI BETWEEN '2026-01-01' AND '2026-12-31'"));
    EXPECT_EQ(w.cxPeriodos->model().sourceRowCount(), semanas);

    w.edAnio->setValue(2038);
    EXPECT_EQ(w.cxPeriodos->model().sourceRowCount(), 0);
    w.cbTipoPeriodo->setCurrentIndex(4);
    EXPECT_TRUE(w.gbEspecial->isVisible());
    EXPECT_FALSE(w.gbSemanal->isVisible());
    EXPECT_EQ(w.edDiasEspecial->value(), 5);
    // Periods of 10 days from 1 January 2038: 365 / 10 is 36.5, so a 37th is needed to cover the
    // year. It starts 36 x 10 = 360 days later, on 27 December.
    w.dtFechaEspecial->setDate(QDate(2038, 1, 1));
    w.edDiasEspecial->setValue(10);
    w.btnAplicarClick();
    // Here a box is expected: a successful run also reports through one.
    EXPECT_EQ(boxes.texts(), QStringList{kPeriodosGenerados});
    EXPECT_EQ(w.cxPeriodos->model().sourceRowCount(), 37);
    EXPECT_EQ(w.cxPeriodos->model().value(36, 1).toDate(), QDate(2038, 12, 27));

    // Returns to the weekly type and the seeded year, so the picture shows a filled list.
    w.cbTipoPeriodo->setCurrentIndex(0);
    w.edAnio->setValue(2026);
    shot(w, "periodos.png");
    exec(QStringLiteral("DELETE FROM Periodos WHERE FechaINI >= '2038-01-01'"));
}
