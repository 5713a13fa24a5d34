// The day adjustment dialog offscreen: its pages by the user's rights, the
// confirmation before applying, and the day it writes. Pictures for the
// documentation when TARVEX_SCREENSHOT_DIR names a folder.
#include "attendance/ui/ajuste_dia_window.h"
#include "platform/grid/gridview.h"
#include "tests/attendance/engine_fixture.h"
#include "tests/support/services_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>

using namespace tarvex;
using namespace tarvex::test;

namespace {

// Each test opens the dialog on employee 7's day of 2025-03-10, acts through its buttons and
// boxes, then checks three places: the recorded message boxes, the grids, and the stored row read
// back with SQL. The plan and employee are inserted once for the suite, while the day itself is
// rebuilt before each test.
class AjusteDiaWindowTest : public ::testing::Test {
protected:
    // Schedule 110 sets the limits the tests lean on: 60 minutes either side of entry and exit, 30
    // either side of each lunch mark. Entry is thus accepted from 07:00 to 09:00 and exit from
    // 16:00 to 18:00.
    static void SetUpTestSuite()
    {
        db::Session& s = TestDatabase::shared().session();
        for (const QString& q : {
                 QStringLiteral("INSERT INTO Horarios (ClaveHorario, DescripcionHorario, Tipo, Entrada, Salida, EntradaComida, "
                                "SalidaComida, EntradaAntes, EntradaDespues, SalidaAntes, SalidaDespues, EntradaComidaAntes, "
                                "EntradaComidaDespues, SalidaComidaAntes, SalidaComidaDespues, Tolerancia, MinutosPorTrabajar, "
                                "MinutosParaComida) VALUES (110, 'OFICINA', 0, '08:00', '17:00', '14:00', '15:00', 60, 60, 60, "
                                "60, 30, 30, 30, 30, 10, 540, 60)"),
                 QStringLiteral("INSERT INTO PlanAsistenciaMaestro (ClavePlan, DescripcionPlan) VALUES (60, 'OFICINA')"),
                 QStringLiteral("INSERT INTO PlanAsistenciaDetalle (ClavePlan, ID, Fecha, ClaveHorario, ClaveCalendario) "
                                "VALUES (60, 1, '2025-03-10', 110, 0)"),
                 QStringLiteral("INSERT INTO Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno, ClavePlan) "
                                "VALUES (7, 'ANA', 'PEREZ', 'LOPEZ', 60)")})
            ASSERT_TRUE(s.exec(q)) << q.toStdString();
    }
    void SetUp() override
    {
        // A new fixture per test starts with no recorded boxes and no queued answers, so the
        // message counts below are exact.
        fx = std::make_unique<ServicesFixture>();
        fx->state.sTarvexs = core::allRights();
        ASSERT_TRUE(fx->connection.ConnectDB());
        db::Session& s = fx->connection.session();
        // The previous test's day must go before the punches are fed, or the engine would work on
        // top of an adjusted row.
        ASSERT_TRUE(s.exec(QStringLiteral("DELETE FROM Asistencia WHERE ClaveEmpleado = 7")));
        ASSERT_TRUE(s.exec(QStringLiteral("DELETE FROM Checadas WHERE ID = 7")));
        // The punches pass through the engine instead of being inserted by hand, so the attendance
        // row carries the marks and statuses the dialog loads. Each falls inside its window;
        // 14:02, for example, lies within 13:30 to 14:30.
        engine::CalculaAsistencia eng(s, fx->log);
        for (const char* p : {"2025-03-10 08:05", "2025-03-10 14:02", "2025-03-10 14:58", "2025-03-10 17:10"})
            ASSERT_TRUE(eng.RegistraChecada(7, engine::TRecordTerminal::manual(), engine::OrigenTerminal, at(p)));
    }
    void shot(QWidget& w, const char* file)
    {
        const QString dir = qEnvironmentVariable("TARVEX_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        w.show();
        // Waiting runs the event loop, giving layout and painting a chance to finish before the
        // grab.
        QTest::qWait(50);
        w.grab().save(dir + QLatin1Char('/') + QString::fromLatin1(file));
    }
    // Reads the stored row, not the window, so it tells whether a change was really written.
    // Trimming lets a blank-padded value compare equal to a single letter.
    QString statusSalida()
    {
        return fx->connection.session()
            .scalar(QStringLiteral("SELECT StatusSalida FROM Asistencia WHERE ClaveEmpleado = 7"))
            .toString()
            .trimmed();
    }
    std::unique_ptr<ServicesFixture> fx;
};

TEST_F(AjusteDiaWindowTest, ManualPunchPageNeedsRightSeven)
{
    for (bool derecho : {true, false}) {
        QString rights = core::allRights();
        // The rights string holds one character per right, so the seventh is at index 6. It is set
        // before the window is built, and each pass builds a new window.
        rights[6] = derecho ? QLatin1Char('1') : QLatin1Char('0');
        fx->state.sTarvexs = rights;
        attendance::AjusteDiaWindow w(**fx);
        // The page is hidden, not removed, so index 1 and its title hold with or without the
        // right.
        EXPECT_EQ(w.tabs()->isTabVisible(1), derecho);
        EXPECT_EQ(w.tabs()->tabText(1), "Registro Manual");
    }
}

TEST_F(AjusteDiaWindowTest, ApplyAsksFirstAndWritesTheShownDay)
{
    attendance::AjusteDiaWindow w(**fx);
    w.resize(1250, 680);
    w.abre(7, QDate(2025, 3, 10));
    auto* turnos = w.findChild<grid::TarvexGrid*>(QStringLiteral("gcHorarios"));
    ASSERT_EQ(turnos->model().rowCount(), 1);
    EXPECT_EQ(w.findChild<grid::TarvexGrid*>(QStringLiteral("gcChecadas"))->model().rowCount(), 4);
    shot(w, "ajuste-dia.png");

    w.quita(attendance::AjSalida);
    w.btnAplicarClick();   // answered "No"
    ASSERT_EQ(fx->boxes.messages.size(), 1);
    EXPECT_EQ(fx->boxes.messages[0].caption, "Tarvex ¡Advertencia!");
    EXPECT_EQ(fx->boxes.messages[0].text, "Se aplicarán los cambios al horario del día.\n\n¿Esta seguro de continuar?");
    // Refusing the confirmation leaves the database alone but keeps the pending removal: the
    // second click below writes it without calling quita again.
    EXPECT_EQ(statusSalida(), "S");
    EXPECT_FALSE(w.cambiado());

    // The answer is queued before the click because the box is answered inside it.
    fx->boxes.answers.push_back(ui::MsgAnswer::Yes);
    w.btnAplicarClick();
    EXPECT_EQ(statusSalida(), "N");
    EXPECT_TRUE(w.cambiado());
    EXPECT_EQ(fx->boxes.messages.size(), 2);   // no error box
}

// A punch registered while the window is open: applying warns that the day
// was loaded again, writes nothing, and shows the punch.
TEST_F(AjusteDiaWindowTest, DayChangedMeanwhileIsReloadedWithAWarning)
{
    attendance::AjusteDiaWindow w(**fx);
    w.abre(7, QDate(2025, 3, 10));
    w.quita(attendance::AjSalida);
    engine::CalculaAsistencia eng(fx->connection.session(), fx->log);
    // 17:30 is inside the exit window, and it arrives after the window loaded its four punches.
    ASSERT_TRUE(eng.RegistraChecada(7, engine::TRecordTerminal::manual(), engine::OrigenTerminal, at("2025-03-10 17:30")));
    fx->boxes.answers.push_back(ui::MsgAnswer::Yes);
    w.btnAplicarClick();
    ASSERT_EQ(fx->boxes.messages.size(), 2);
    EXPECT_EQ(fx->boxes.messages[1].caption, "Tarvex ¡Advertencia!");
    EXPECT_EQ(fx->boxes.messages[1].text, attendance::kDiaCambiado);
    // The reload also discards the pending removal of the exit, so the stored mark stays
    // registered.
    EXPECT_EQ(statusSalida(), "S");
    EXPECT_FALSE(w.cambiado());
    EXPECT_EQ(w.findChild<grid::TarvexGrid*>(QStringLiteral("gcChecadas"))->model().rowCount(), 5);
}

// A missing mark is stored as a placeholder time; the turn grid shows an
// empty cell for it, never 01/01/1980 00:00.
TEST_F(AjusteDiaWindowTest, MissingMarkIsAnEmptyCell)
{
    {
        // The inner block destroys this window, so the second one can show only what was stored.
        attendance::AjusteDiaWindow w(**fx);
        w.abre(7, QDate(2025, 3, 10));
        w.quita(attendance::AjSalida);
        auto* turnos = w.findChild<grid::TarvexGrid*>(QStringLiteral("gcHorarios"));
        // The cell is already empty before applying, while the removal exists only in the window.
        EXPECT_TRUE(turnos->model().value(0, QStringLiteral("RegistroSalida")).isNull());
        fx->boxes.answers.push_back(ui::MsgAnswer::Yes);
        w.btnAplicarClick();
        ASSERT_EQ(statusSalida(), "N");
    }
    // Opened again over the stored day.
    attendance::AjusteDiaWindow w(**fx);
    w.abre(7, QDate(2025, 3, 10));
    const grid::GridModel& m = w.findChild<grid::TarvexGrid*>(QStringLiteral("gcHorarios"))->model();
    EXPECT_EQ(m.value(0, QStringLiteral("RegistroEntrada")).toDateTime(), at("2025-03-10 08:05"));
    EXPECT_TRUE(m.value(0, QStringLiteral("RegistroSalida")).isNull());
    // None of the day's punches or planned times is midnight, so a label with this text would be
    // showing the filler.
    for (QLabel* l : w.findChildren<QLabel*>())
        EXPECT_NE(l->text(), QStringLiteral("00:00")) << "etiqueta de checada con la hora de relleno";
}

// Times typed into the boxes as a clerk types them are the times stored:
// the turn's entry (select all, four digits, Enter) and a manual punch
// (the box cleared with Backspace, then four digits).
TEST_F(AjusteDiaWindowTest, TypedTimesAreTheTimesStored)
{
    attendance::AjusteDiaWindow w(**fx);
    w.abre(7, QDate(2025, 3, 10));
    w.show();
    auto* entrada = w.findChild<QTimeEdit*>(QStringLiteral("dtHorario0"));
    ASSERT_TRUE(entrada);
    ASSERT_EQ(entrada->time(), QTime(8, 0));
    QTest::keyClick(entrada, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(entrada, QStringLiteral("0803"));
    QTest::keyClick(entrada, Qt::Key_Return);
    fx->boxes.answers.push_back(ui::MsgAnswer::Yes);
    w.btnAplicarClick();
    // The only box is the confirmation: moving the entry to 08:03 shifts its window to
    // 07:03-09:03, which still holds the 08:05 punch.
    ASSERT_EQ(fx->boxes.messages.size(), 1) << fx->boxes.messages.last().text.toStdString();
    // Seconds are included so that any left over from the edit would show.
    EXPECT_EQ(fx->connection.session()
                  .scalar(QStringLiteral("SELECT Entrada FROM Asistencia WHERE ClaveEmpleado = 7"))
                  .toDateTime()
                  .toString(QStringLiteral("HH:mm:ss"))
                  .toStdString(),
              "08:03:00");

    w.tabs()->setCurrentIndex(1);
    auto* hora = w.tabs()->widget(1)->findChild<QTimeEdit*>(QStringLiteral("dtHora"));
    ASSERT_TRUE(hora);
    QTest::keyClick(hora, Qt::Key_End);
    // Five presses cover HH:mm, the four digits and the colon.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(hora, Qt::Key_Backspace);
    QTest::keyClicks(hora, QStringLiteral("0915"));
    w.findChild<QPushButton*>(QStringLiteral("btnGenerarRegistro"))->click();
    // Still one box: the manual punch neither asks for confirmation nor reports an error.
    EXPECT_EQ(fx->boxes.messages.size(), 1) << fx->boxes.messages.last().text.toStdString();
    EXPECT_EQ(fx->connection.session()
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM Checadas WHERE ID = 7 AND Fecha = ?"),
                          {QDateTime(QDate(2025, 3, 10), QTime(9, 15))})
                  .toInt(),
              1);
}

TEST_F(AjusteDiaWindowTest, RefusedTurnListShowsTheErrorBox)
{
    attendance::AjusteDiaWindow w(**fx);
    w.abre(7, QDate(2025, 3, 10));
    // The hour is changed directly in the logic object, bypassing the time box. With 60 minutes
    // allowed before 10:00, the window opens at 09:00 and the 08:05 punch falls outside it, so
    // applying is refused after the confirmation.
    w.ajuste().CambiaHora(0, attendance::AjEntrada, QTime(10, 0));
    fx->boxes.answers.push_back(ui::MsgAnswer::Yes);
    w.btnAplicarClick();
    ASSERT_EQ(fx->boxes.messages.size(), 2);
    EXPECT_EQ(fx->boxes.messages[1].caption, "Tarvex ¡Error!");
    EXPECT_EQ(fx->boxes.messages[1].text, "El registro de entrada 10/03/2025 10:00:00 no es válido");
    EXPECT_FALSE(w.cambiado());
    w.tabs()->setCurrentIndex(1);
    shot(w, "ajuste-dia-registro.png");
}

} // namespace
