// The manual-punch window offscreen: the "Por Archivo" page by Tarvex.ini
// and the restriction, a punch entered on "Por Día" and its repeat, the CSV
// page's layouts, grid and messages, the range page's selection.
#include "attendance/ui/registro_manual_window.h"
#include "core/logic/connection.h"
#include "platform/grid/gridview.h"
#include "tests/attendance/engine_fixture.h"
#include "tests/support/services_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>

using namespace tarvex;
using namespace tarvex::attendance;

namespace {

// Builds the window on a services fixture over the engine fixture's database. Rows written by a
// click can then be read back with SQL, message texts collect in svc->boxes, and file dialogs take
// their answers from svc->dialogs.
class RegistroManualWindowTest : public test::EngineTest {
protected:
    void SetUp() override
    {
        // The base goes first: testDb() and the horario, plan and empleado helpers used below
        // belong to it.
        EngineTest::SetUp();
        svc = std::make_unique<test::ServicesFixture>(testDb(), QStringLiteral("regwin"));
        svc->state.iBitacora = 1;
        ASSERT_TRUE(svc->connection.ConnectDB());
        horario(901, "08:00", "17:00", "13:00", "14:00", {60, 120, 60, 240, 30, 30, 30, 30}, 10, 480, 60);
        plan(91);
        // Plan 91 gets a schedule on this day only, so the cases set the window to 3 March 2025 or
        // import punches of that date.
        planDia(91, QDate(2025, 3, 3), 901);
        empleado(1, 91);
        empleado(2, 91);
    }
    // Replaces the whole Tarvex.ini. The file is closed on return, so a window built afterwards
    // reads the complete text. A failed ASSERT here leaves only this helper, not the calling test.
    void ini(const char* texto)
    {
        QFile f(svc->folder + QStringLiteral("/Tarvex.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto);
    }
    // Finds the tab through its page widget, so the order of the tabs doesn't matter. A page taken
    // out of the control would give index -1 and also count as not visible.
    static bool porArchivoVisible(RegistroManualWindow& w)
    {
        return w.pcPaginas->isTabVisible(w.pcPaginas->indexOf(w.tsPorArchivo));
    }
    // Writes nothing unless TARVEX_SCREENSHOT_DIR is set. The directory must already exist, and
    // the result of save is not checked.
    void shot(QWidget& w, const char* file)
    {
        const QString dir = qEnvironmentVariable("TARVEX_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        w.show();
        QApplication::processEvents();
        w.grab().save(dir + QLatin1Char('/') + QString::fromLatin1(file));
    }

    // A pointer because the fixture needs testDb(), which is ready only after the base SetUp.
    // Windows use its services, so each must be destroyed before it; as locals of the test bodies
    // they are.
    std::unique_ptr<test::ServicesFixture> svc;
};

// Each step changes its setting first and then builds a new window, because the tabs are checked
// right after construction.
TEST_F(RegistroManualWindowTest, PorArchivoPageFollowsMarcaAndRestriction)
{
    {
        RegistroManualWindow w(*svc->services);
        EXPECT_TRUE(porArchivoVisible(w));   // no Tarvex.ini
        EXPECT_EQ(w.pcPaginas->currentWidget(), w.tsPorDia);
    }
    ini("[Tarvex]\r\nMarca=0\r\n");
    {
        RegistroManualWindow w(*svc->services);
        EXPECT_FALSE(porArchivoVisible(w));
    }
    ini("[Tarvex]\r\nMarca=5\r\n");
    {
        RegistroManualWindow w(*svc->services);
        EXPECT_TRUE(porArchivoVisible(w));
    }
    // Tarvex.ini still holds Marca=5, which showed the page a moment ago, so it is the user's
    // branch that hides it here. The CSV page stays available to such a user.
    svc->state.iClaveSucursalUsuario = 4;
    RegistroManualWindow w(*svc->services);
    EXPECT_FALSE(porArchivoVisible(w));
    EXPECT_TRUE(w.pcPaginas->isTabVisible(w.pcPaginas->indexOf(w.tsArchivoCSV)));
}

TEST_F(RegistroManualWindowTest, PunchEnteredOnPorDiaAndItsRepeat)
{
    RegistroManualWindow w(*svc->services);
    w.dtFecha->setDate(QDate(2025, 3, 3));
    // Nobody loaded yet: "Aplicar" says so and enters nothing.
    w.btnAplicar->click();
    EXPECT_EQ(svc->boxes.texts(), QStringList{QStringLiteral("Seleccione un Empleado")});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Checadas")).toInt(), 0);
    // Emptied so that the isEmpty check below covers only the loading of the employee and the
    // first punch.
    svc->boxes.messages.clear();
    w.edClaveEmpleado->setText(QStringLiteral("1"));
    // setText does not emit returnPressed, and the employee is loaded on that signal.
    QMetaObject::invokeMethod(w.edClaveEmpleado, "returnPressed");
    EXPECT_EQ(w.lblNombre->text(), QStringLiteral("EMPLEADO P M"));
    EXPECT_EQ(w.lblTipo->text(), QStringLiteral("  Horario Normal: 901 H901"));
    EXPECT_EQ(w.lblEntrada->text(), QStringLiteral("08:00"));
    // Tested with isHidden because the window has not been shown yet: isVisible would be false for
    // every child.
    EXPECT_FALSE(w.cbGenerar->isHidden());
    // Twelve minutes after the 08:00 entry, the figure expected in lblRetardo.
    w.dtHora->setTime(QTime(8, 12));
    w.btnAplicar->click();
    EXPECT_EQ(w.gcChecadas->model().sourceRowCount(), 1);
    EXPECT_EQ(w.lblRegEntrada->text(), QStringLiteral("08:12"));
    EXPECT_EQ(w.lblRetardo->text(), QStringLiteral("12"));
    EXPECT_TRUE(svc->boxes.messages.isEmpty());
    // Same employee, date and time as the punch just stored, so it is refused with a message.
    w.btnAplicar->click();
    ASSERT_EQ(svc->boxes.messages.size(), 1);
    EXPECT_EQ(svc->boxes.messages[0].text, QStringLiteral("Ya existe un registro igual"));
    w.pcPaginas->setCurrentWidget(w.tsPorDia);
    w.resize(1000, 600);
    shot(w, "registro-manual.png");

    // An unknown key only brings up the message; employee 1, loaded before, stays on display.
    w.TraeEmpleado(55);
    EXPECT_EQ(svc->boxes.messages.last().text, QStringLiteral("La clave de Empleado 55 no ha sido registrada"));
    EXPECT_EQ(w.lblNombre->text(), QStringLiteral("EMPLEADO P M"));
}

// The punch time as a clerk types it over the proposed one (the cursor
// taken to the start, four digits) is the punch stored.
TEST_F(RegistroManualWindowTest, TypedTimeIsThePunchStored)
{
    RegistroManualWindow w(*svc->services);
    w.show();
    w.dtFecha->setDate(QDate(2025, 3, 3));
    w.edClaveEmpleado->setText(QStringLiteral("2"));
    QMetaObject::invokeMethod(w.edClaveEmpleado, "returnPressed");
    w.cbGenerar->setChecked(false);
    // Two digits complete the hour and the editor moves on to the minutes by itself, so 0803 reads
    // as 08:03.
    QTest::keyClick(w.dtHora, Qt::Key_Home);
    QTest::keyClicks(w.dtHora, QStringLiteral("0803"));
    w.btnAplicar->click();
    EXPECT_TRUE(svc->boxes.messages.isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Checadas WHERE ID = 2")), 1);
    // Compares the full date and time, so the stored punch must have zero seconds.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Fecha FROM Checadas WHERE ID = 2")).toDateTime(),
              QDateTime(QDate(2025, 3, 3), QTime(8, 3)));
    EXPECT_EQ(w.lblRegEntrada->text(), QStringLiteral("08:03"));
}

TEST_F(RegistroManualWindowTest, CsvPageLayoutsGridAndImport)
{
    const QString ruta = svc->folder + QStringLiteral("/hik.csv");
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Two data rows under a heading. The first has an apostrophe before key 2, which the import
    // must drop; the second has 30 February, which must be reported and not stored.
    f.write("Clave,Nombre,Puerta,Fecha\n'2,Eva,1,03/03/2025 08:07\n2,Eva,1,30/02/2025 08:07\n");
    // f lives until the end of the test, so without this the text could still be in its buffer
    // when the window reads the file.
    f.close();
    RegistroManualWindow w(*svc->services);
    EXPECT_EQ(w.cbFormato->currentText(), QStringLiteral("Dahua"));
    EXPECT_EQ(w.seColumnaClave->value(), 4);
    EXPECT_EQ(w.seColumnaFecha->value(), 1);
    // The second layout sets the column numbers, counted from 1, to those of the file above: key
    // in column 1, date in column 4. The first layout has them the other way round.
    w.cbFormato->setCurrentIndex(1);
    EXPECT_EQ(w.lblFormatoFecha->text(), QStringLiteral("dd/mm/yyyy hh:mm"));
    EXPECT_EQ(w.seColumnaClave->value(), 1);
    EXPECT_EQ(w.seColumnaFecha->value(), 4);

    // Queued before the click, since the dialog takes its answer from this list.
    svc->dialogs.answers.push_back(ruta);
    w.btnSeleccionarCSVClick();
    EXPECT_EQ(w.lblArchivoCSV->text(), ruta);
    // The heading is not counted as a row.
    EXPECT_EQ(w.tvCSV->rowCount(), 2);
    EXPECT_EQ(w.tvCSV->columnCount(), 4);
    w.btnLeerCSVClick();
    EXPECT_EQ(w.lblStatusCSV->text(), QStringLiteral("Se procesaron 1 checadas del archivo CSV ") + ruta);
    EXPECT_TRUE(w.memoMensajes->toPlainText().contains(QStringLiteral("Error en la fecha: ")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Checadas WHERE ID = 2")), 1);

    svc->dialogs.answers.push_back(QString());   // cancelled: the label stays empty
    w.btnSeleccionarCSVClick();
    w.btnLeerCSVClick();
    EXPECT_EQ(svc->boxes.messages.last().text, QStringLiteral("Seleccione un archivo válido"));
}

TEST_F(RegistroManualWindowTest, RangePageRegistersTheCheckedRows)
{
    RegistroManualWindow w(*svc->services);
    // The employee grid is still empty at this point, hence the message.
    w.btnGenerarClick();
    EXPECT_EQ(svc->boxes.messages.last().text, QStringLiteral("No hay usuarios en la DB"));
    w.OpenDataEmpleados();
    ASSERT_EQ(w.gcEmpleados->model().sourceRowCount(), 2);
    w.dtFechaRango->setDate(QDate(2025, 3, 3));
    w.dtHoraRango->setTime(QTime(7, 55));
    // Checks all rows at once; column 0 of the second row is read below to prove it.
    w.cbSel->setChecked(true);
    EXPECT_TRUE(w.gcEmpleados->model().value(1, 0).toBool());
    w.btnGenerarClick();
    // Two checked employees on one date give two punches, but the batch leaves a single Bitacora
    // row.
    EXPECT_EQ(w.gcChecadasRango->model().sourceRowCount(), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bitacora WHERE Referencia = 'Empleados Varios'")), 1);
}

} // namespace
