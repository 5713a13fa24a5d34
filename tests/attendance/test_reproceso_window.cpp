// The reprocess window offscreen: how it opens, the list with its "Sel"
// cells, a run on its own thread while the window keeps answering, the end
// with its audit row, a cancellation, and the "Verificar Horarios" box.
#include "attendance/ui/reproceso_window.h"
#include "platform/grid/gridview.h"
#include "tests/attendance/engine_fixture.h"
#include "tests/support/services_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QToolButton>

namespace tarvex::attendance {
namespace {

// Puts the real window on top of the engine fixture's database. ServicesFixture supplies the
// services the window takes by reference, including the clock, the message boxes and the folder,
// so a window must not outlive `svc`. The tests press the window's own handlers and then read its
// widgets, the recorded boxes and the tables.
class ReprocesoWindowTest : public test::EngineTest {
protected:
    void SetUp() override
    {
        // Goes first: the services built next take the database from testDb().
        EngineTest::SetUp();
        svc = std::make_unique<test::ServicesFixture>(testDb(), QStringLiteral("reproceso"));
        svc->state.iBitacora = 1;
        // Keeps the texts of panel 0 and drops the other panels', so estados.last() is the latest
        // text of that one panel.
        svc->services->status = [this](int panel, const QString& t) {
            if (panel == 0)
                estados << t;
        };
        // One schedule on every plan day from 1 to 20 March, which covers each day that
        // empleados() gives punches to.
        horario(100, "08:00", "17:00", "13:00", "14:00", {60, 120, 60, 240, 10, 10, 10, 10}, 10, 540, 60);
        plan(51);
        for (QDate d(2025, 3, 1); d <= QDate(2025, 3, 20); d = d.addDays(1))
            planDia(51, d, 100);
    }
    // `n` employees with four punches on every day from 3 to 14 March.
    void empleados(int n)
    {
        // Numbers run from 1 to n, and the punches go in by plain INSERT instead of the fixture's
        // punch(). Each employee gets 12 days of 4 punches, 48 in all, so 12 employees make 576.
        for (int e = 1; e <= n; ++e) {
            empleado(e, 51);
            for (QDate d(2025, 3, 3); d <= QDate(2025, 3, 14); d = d.addDays(1))
                for (const QTime& h : {QTime(8, 5), QTime(13, 1), QTime(13, 59), QTime(17, 10)})
                    sql(QStringLiteral("INSERT INTO Checadas (NumChecada, ID, Fecha) VALUES (GEN_ID(NumChecada, 1), ?, ?)"),
                        {e, QDateTime(d, h)});
        }
    }
    std::unique_ptr<TfrmReproceso> ventana()
    {
        // The window opens on the clock's today, so the range is moved to the days that have
        // punches. The dates of the schedule check keep their opening value.
        auto w = std::make_unique<TfrmReproceso>(*svc->services);
        w->resize(1200, 620);
        w->dtFechaINI->setDate(QDate(2025, 3, 3));
        w->dtFechaFIN->setDate(QDate(2025, 3, 14));
        return w;
    }
    // Lets the window run until `listo` holds (or a minute passes).
    template <typename F>
    bool espera(F&& listo)
    {
        // The run reports from its own thread, so events have to be processed here for the window
        // to hear of it. `listo` is evaluated again after the loop, so it must bear repeated
        // calls; a timeout returns false unless it holds by then.
        QElapsedTimer t;
        t.start();
        while (!listo() && t.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return listo();
    }
    int auditorias() { return count(QStringLiteral("SELECT COUNT(*) FROM Bitacora WHERE ClaveConcepto = 71")); }

    std::unique_ptr<test::ServicesFixture> svc;
    QStringList estados;
};

TEST_F(ReprocesoWindowTest, OpensEmptyOnTodayAndListsOnlyOnRefresh)
{
    empleados(2);
    auto w = ventana();
    // A second window, because ventana() has already changed the dates of the first.
    TfrmReproceso fresca(*svc->services);
    EXPECT_EQ(fresca.windowTitle(), QStringLiteral("Reproceso"));
    for (QDateEdit* d : {fresca.dtFechaINI, fresca.dtFechaFIN, fresca.dtHorariosINI, fresca.dtHorariosFIN})
        EXPECT_EQ(d->date(), svc->clock.today());
    EXPECT_TRUE(fresca.lblStatus->text().isEmpty());
    EXPECT_TRUE(fresca.lblStatusHorarios->text().isEmpty());
    EXPECT_EQ(fresca.pcPaginas->currentIndex(), 0);
    EXPECT_EQ(fresca.gcEmpleados->model().sourceRowCount(), 0);

    w->btnRefrescarClick();
    grid::GridModel& m = w->gcEmpleados->model();
    ASSERT_EQ(m.sourceRowCount(), 2);
    EXPECT_EQ(m.value(1, QStringLiteral("ClaveEmpleado")).toInt(), 2);
    EXPECT_EQ(m.value(1, QStringLiteral("Sexo")).toString(), QStringLiteral("Masculino"));
    EXPECT_FALSE(m.value(0, QStringLiteral("Sel")).toBool());
    w->controller().cambiaSel(1);
    EXPECT_TRUE(m.value(1, QStringLiteral("Sel")).toBool());
    // Row 1 is already checked: the click has to set every row, not invert each one.
    w->cbSel->click();
    EXPECT_TRUE(m.value(0, QStringLiteral("Sel")).toBool());
    EXPECT_TRUE(m.value(1, QStringLiteral("Sel")).toBool());
}

TEST_F(ReprocesoWindowTest, ARunGoesOnItsOwnThreadAndEndsWithFinAndItsAudit)
{
    empleados(12);
    // Makes the 48 punches of employee 3 inactive; the count of Status 0 at the end includes them,
    // so the run must have fed them again.
    sql(QStringLiteral("UPDATE Checadas SET Status = 1 WHERE ID = 3"));
    auto w = ventana();
    w->btnRefrescarClick();
    w->cbSel->click();
    // The answer is queued before the click, since the box is answered during the call and says
    // "No" when nothing is queued.
    svc->boxes.answers.push_back(ui::MsgAnswer::Yes);
    w->btnReprocesarClick();
    ASSERT_EQ(svc->boxes.messages.last().text, kConfirmaReproceso);
    EXPECT_FALSE(w->btnReprocesar->isEnabled());
    EXPECT_TRUE(w->corrida().enCurso());

    const QString dir = qEnvironmentVariable("TARVEX_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        w->show();
        w->pcLista->setCurrentIndex(0);
        // Waits for 4 of the 12 employees so that the picture shows a run under way; a run that
        // ends sooner also stops the wait.
        ASSERT_TRUE(espera([&] { return w->pbEmpleados->value() >= 4 || !w->corrida().enCurso(); }));
        QApplication::processEvents();
        w->grab().save(QDir(dir).filePath(QStringLiteral("reproceso.png")));
    }
    // The button coming back marks the end of the run, so labels, audit and tables are read after
    // it.
    ASSERT_TRUE(espera([&] { return w->btnReprocesar->isEnabled(); }));
    EXPECT_EQ(w->lblStatus->text(), QStringLiteral("Fin"));
    EXPECT_EQ(w->pbEmpleados->value(), 12);
    EXPECT_EQ(auditorias(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Checadas WHERE Status = 0")), 12 * 12 * 4);
    // One row per employee and day with both entry and exit marked: 12 x 12 = 144.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Asistencia WHERE StatusEntrada = 'S' AND StatusSalida = 'S'")),
              12 * 12);
    // One backup file per employee.
    EXPECT_EQ(QDir(svc->folder + QStringLiteral("/Reprocesos")).entryList(QDir::Files).size(), 12);
}

TEST_F(ReprocesoWindowTest, CancelStopsBeforeTheNextEmployeeWithoutAudit)
{
    empleados(12);
    auto w = ventana();
    w->btnRefrescarClick();
    w->cbSel->click();
    svc->boxes.answers.push_back(ui::MsgAnswer::Yes);
    w->btnReprocesarClick();
    // Pressed straight after the start, with no events processed here in between.
    w->btnCancelar->click();
    ASSERT_TRUE(espera([&] { return w->btnReprocesar->isEnabled(); }));
    EXPECT_EQ(estados.last(), kProcesoCancelado);
    EXPECT_NE(w->lblStatus->text(), QStringLiteral("Fin"));
    EXPECT_EQ(auditorias(), 0);
    // How far the run got depends on timing, so anything from 0 to 11 backups passes; 12 would
    // mean that nobody was skipped.
    EXPECT_LT(QDir(svc->folder + QStringLiteral("/Reprocesos")).entryList(QDir::Files).size(), 12);
    // Every punch is still there, reprocessed or not.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Checadas")), 12 * 12 * 4);
}

TEST_F(ReprocesoWindowTest, AnEmptyListAndAnsweringNoRunNothing)
{
    auto w = ventana();
    w->btnReprocesarClick();
    // The exact list of texts also shows that no confirmation followed the notice.
    ASSERT_EQ(svc->boxes.texts(), QStringList{kNoHaySeleccionados});
    empleados(1);
    w->btnRefrescarClick();
    w->btnReprocesarClick();   // the box answers "No"
    EXPECT_FALSE(w->corrida().enCurso());
    EXPECT_TRUE(w->btnReprocesar->isEnabled());
    EXPECT_EQ(auditorias(), 0);
}

TEST_F(ReprocesoWindowTest, VerificarHorariosAsksFirstWithItsWarning)
{
    auto w = ventana();
    QList<QDate> llamadas;
    // Stands in for the schedule check: it notes the two dates it is given and writes to the panel
    // it is handed.
    w->verificaHorarios = [&](const QDate& ini, const QDate& fin, const std::function<void(const QString&)>& panel) {
        llamadas << ini << fin;
        panel(QStringLiteral("Fin"));
    };
    w->btnVerificarHorariosClick();
    ASSERT_EQ(svc->boxes.messages.size(), 1);
    EXPECT_EQ(svc->boxes.messages[0].caption, QStringLiteral("Tarvex ¡Advertencia!"));
    EXPECT_EQ(svc->boxes.messages[0].icon, ui::MsgIcon::Warning);
    EXPECT_TRUE(svc->boxes.messages[0].text.endsWith(QStringLiteral("\r\n\r\n¿Esta seguro de continuar?")));
    EXPECT_TRUE(llamadas.isEmpty());
    svc->boxes.answers.push_back(ui::MsgAnswer::Yes);
    w->btnVerificarHorariosClick();
    // Today twice, not 3 and 14 March: the check takes its own pair of dates, not the reprocess
    // range set by ventana(). Two entries also mean a single call.
    EXPECT_EQ(llamadas, (QList<QDate>{svc->clock.today(), svc->clock.today()}));
    EXPECT_EQ(w->lblStatusHorarios->text(), QStringLiteral("Fin"));
}

} // namespace
} // namespace tarvex::attendance
