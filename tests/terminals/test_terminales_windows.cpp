// The terminal windows offscreen on a small company: what each shows on
// opening, the pickers' hand-over, the photo report's range and the
// password kept out of every list. With TARVEX_SCREENSHOT_DIR set, each
// window is saved as a picture there.
#include "core/logic/connection.h"
#include "core/ui/window_factory.h"
#include "dialogs/ui/picker_dialog.h"
#include "dialogs/gridreport/ui/grid_report_window.h"
#include "platform/grid/gridview.h"
#include "terminals/logic/reportes_terminales.h"
#include "terminals/standin/servidor_dispositivos.h"
#include "terminals/ui/lectura_registros_window.h"
#include "terminals/ui/lectura_usuarios_window.h"
#include "terminals/ui/panel_terminal_widget.h"
#include "terminals/ui/propagar_usuarios_window.h"
#include "terminals/ui/terminales_window.h"
#include "tests/support/services_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

using namespace tarvex;
using namespace tarvex::terminals;

namespace {

// Builds one small company in a database shared by the whole suite, then opens the terminal
// windows on it and checks what their grids, labels and buttons show. The data goes through the
// same path as in use: devices hold punches and users, orders are queued, and a single server pass
// brings them into the tables. Every test gets fresh services over those shared rows, so a test
// that changed them would upset the counts of the others. This helper draws the face pictures: a
// plain colour, an oval and a caption, returned as JPEG bytes.
QByteArray foto(QColor color, const QString& texto)
{
    QImage img(120, 150, QImage::Format_RGB32);
    img.fill(color);
    QPainter p(&img);
    p.setPen(Qt::white);
    p.drawEllipse(35, 25, 50, 60);
    p.drawText(QRect(0, 110, 120, 30), Qt::AlignCenter, texto);
    // The painter has to let go of the image before it is saved.
    p.end();
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPG");
    return bytes;
}

class TerminalesWindowsTest : public ::testing::Test {
protected:
    // Runs once, before the first test. The expected numbers in the tests come from here: 2
    // terminals, 5 punches, 5 users and 4 photos.
    static void SetUpTestSuite()
    {
        // The suite takes over the raw pointer, and TearDownTestSuite() deletes it.
        db = test::TestDatabase::create(QStringLiteral("ventanas")).release();
        // A small company as the demo has it: two terminals, punches to
        // process, terminal users and scene photos, written by the stand-in.
        auto sql = [](const QString& s, const QVariantList& v = {}) {
            // A failed ASSERT leaves this lambda only; the setup goes on with the next statement.
            QString e;
            ASSERT_TRUE(db->session().exec(s, v, &e)) << e.toStdString();
        };
        // The rows of the demo company's terminals (scripts/demo_terminales.txt).
        const int plan = db->session().scalar(QStringLiteral("SELECT MIN(ClavePlan) FROM PlanAsistenciaMaestro")).toInt();
        // Employee 31 gets plan 0, unlike the others. Number 45, used below for punches and a
        // terminal user, is left out on purpose of this list: it is the visitor with no employee
        // row.
        for (const auto& [clave, nombre, paterno, materno, p] :
             QList<std::tuple<int, QString, QString, QString, int>>{
                 {1, "MARÍA FERNANDA", "GARCÍA", "LÓPEZ", plan}, {2, "JOSÉ LUIS", "HERNÁNDEZ", "MARTÍNEZ", plan},
                 {3, "ANA SOFÍA", "RAMÍREZ", "TORRES", plan}, {31, "ROBERTO", "VEGA", "SALAS", 0}})
            sql(QStringLiteral("INSERT INTO Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno, ClavePlan) "
                               "VALUES (?, ?, ?, ?, ?)"),
                {clave, nombre, paterno, materno, p});
        // This terminal's Info announces face support, while the next one's is empty. The test of
        // the biophoto button relies on that difference.
        sql(QStringLiteral("INSERT INTO Terminales (Estacion, Descripcion, IP, Port, Modelo, Serial, UserName, Password, Info) "
                           "VALUES (1, 'Entrada principal', '192.168.1.201', 37777, 'ASI7213X-T1', '7J04E1BPAZ4A1B2', 'admin', "
                           "'Clave#Demo', 'SupportFingerPrint:Support IsSupportFaceAuth:True')"));
        sql(QStringLiteral("INSERT INTO Terminales (Estacion, Descripcion, IP, Port, Modelo, Serial, UserName, Password, Info) "
                           "VALUES (2, 'Comedor', '192.168.1.202', 37777, 'ASI6214S', '6H01A0CPAZ00C77', 'admin', 'Clave#Demo', '')"));
        terminals::ServidorDispositivos servidor(db->settings());
        ASSERT_TRUE(servidor.abierto());
        // A reference into the server's own device, so punches and users added through it are what
        // the server pass will read. It must not be used after the server is gone.
        DispositivoSimulado& d = servidor.agregaDispositivo(QStringLiteral("192.168.1.201"), 37777,
                                                            QStringLiteral("7J04E1BPAZ4A1B2"), QStringLiteral("ASI7213X-T1"),
                                                            QString());
        // Read once, so that punches, photos and the order's range share one date.
        const QDate hoy = QDate::currentDate();
        for (const auto& [id, h] : QList<std::pair<int, QTime>>{{1, QTime(7, 55)}, {2, QTime(8, 2)}, {3, QTime(8, 11)},
                                                                  {31, QTime(8, 20)}, {45, QTime(8, 31)}})
            d.marcas << MarcaDispositivo{id, QDateTime(hoy, h), 15, QStringLiteral("36.4")};
        struct U {
            int id;
            const char* nombre;
            int tipo;
            int huellas;
            QColor color;
        };
        const U usuarios[] = {{1, "MARIA F GARCIA", 0, 2, QColor(70, 110, 160)},
                              {2, "JOSE L HERNANDEZ", 0, 1, QColor(150, 90, 60)},
                              {3, "ANA S RAMIREZ", 0, 0, QColor(90, 140, 90)},
                              {31, "ROBERTO VEGA", 0, 1, QColor()},
                              {45, "VISITANTE", 2, 0, QColor(120, 120, 120)}};
        for (const U& x : usuarios) {
            UsuarioDispositivo u;
            u.ID = x.id;
            u.Name = QString::fromLatin1(x.nombre);
            u.UserType = x.tipo;
            // User 31 has an invalid colour and so gets no face, which gives the lists a user
            // without a photo.
            if (x.color.isValid())
                u.Face = foto(x.color, u.Name);
            // Makes as many distinct templates as the row asks for. User 1 gets FP-TEMPLATE-1-0
            // and FP-TEMPLATE-1-1, hence the count of 2 in the enrol test.
            for (int i = 0; i < x.huellas; ++i)
                u.FP[i] = QByteArray("FP-TEMPLATE-") + QByteArray::number(x.id) + '-' + QByteArray::number(i);
            d.usuarios.insert(u.ID, u);
        }
        // Scene photos reuse the users' faces, so the users have to be in the device already. User
        // 31 is not among them.
        for (const auto& [id, h] : QList<std::pair<int, QTime>>{{1, QTime(7, 55)}, {2, QTime(8, 2)}, {45, QTime(8, 31)}})
            servidor.agregaFoto(id, QDateTime(hoy, h), d.Serial, d.usuarios[id].Face);
        // A photo of a terminal that is not registered.
        servidor.agregaFoto(9, QDateTime(hoy, QTime(9, 30)), QStringLiteral("SIN-REGISTRO"), foto(Qt::gray, QStringLiteral("?")));
        const TextLog bitacora(test::tempDir());
        terminals::ColaTareas cola(db->session(), bitacora);
        const QDateTime ahora = QDateTime::currentDateTime();
        TerminalTarea t{1, d.Serial, d.IP, d.Port, QStringLiteral("admin"), QStringLiteral("Clave#Demo")};
        // The range spans today from 0:00 to 23:59, so all five punches, from 7:55 to 8:31, fall
        // inside it.
        cola.AddTask(LeerRegistros, t, QDateTime(hoy, QTime(0, 0)), QDateTime(hoy, QTime(23, 59)), 0, 0);
        cola.AddTask(LeerUsuarios, t, ahora, ahora, 0, 0);
        // One pass handles both orders. Without it the punches and users would stay on the device
        // and the grids would be empty.
        servidor.atiende();
    }
    static void TearDownTestSuite()
    {
        delete db;
        db = nullptr;
    }
    void SetUp() override
    {
        // New services for each test, so a changed clock or queued answers do not carry over to
        // the next.
        svc = std::make_unique<test::ServicesFixture>(*db, QStringLiteral("win"));
        ASSERT_TRUE(svc->connection.ConnectDB());
    }
    // Does nothing unless the picture folder is set, so assertions must not rely on the resizing
    // or showing done here.
    void shot(QWidget& w, const char* file, QSize size = QSize(1200, 640))
    {
        const QString dir = qEnvironmentVariable("TARVEX_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        w.resize(size);
        w.show();
        // Lets the pending layout and paint events run before the window is grabbed.
        QApplication::processEvents();
        w.grab().save(dir + QLatin1Char('/') + QString::fromLatin1(file));
    }

    static test::TestDatabase* db;
    std::unique_ptr<test::ServicesFixture> svc;
};

// Null until the suite's setup has run; SetUp() dereferences it.
test::TestDatabase* TerminalesWindowsTest::db = nullptr;

// Windows are created by class name, so a missing registration would surface only when its command
// is used. The object name must equal the class name.
TEST_F(TerminalesWindowsTest, EveryWindowIsRegisteredForItsCommand)
{
    for (const char* cls : {"TfrmLecturaDeRegistros", "TfrmTerminales", "TfrmLecturaDeUsuarios", "TfrmPropagarUsuarios",
                            "TfrmReporteFotos", "TfraReporteEstaciones"}) {
        const core::WindowFactory f = core::windowFactory(QString::fromLatin1(cls));
        ASSERT_TRUE(f) << cls;
        // No parent is given, so the smart pointer is the sole owner of the window.
        std::unique_ptr<QWidget> w(f(*svc->services, nullptr));
        ASSERT_TRUE(w) << cls;
        EXPECT_EQ(w->objectName(), QString::fromLatin1(cls));
    }
}

TEST_F(TerminalesWindowsTest, PunchReadingListsAndProcesses)
{
    TfrmLecturaDeRegistros w(*svc->services);
    EXPECT_EQ(w.gcTerminales->model().sourceRowCount(), 2);
    // The range opens at one millisecond past midnight, the same start the photo report uses.
    EXPECT_EQ(w.dtFechaINI->time(), QTime(0, 0, 0, 1));
    shot(w, "lectura-registros.png");
    w.pcPaginas->setCurrentWidget(w.tsProcesar);
    EXPECT_EQ(w.gcRegistros->model().sourceRowCount(), 0);   // empty until "Registros"
    w.btnRegistrosClick();
    // All five punches are listed, including the one of number 45, who is no employee.
    EXPECT_EQ(w.gcRegistros->model().sourceRowCount(), 5);
    shot(w, "lectura-registros-procesar.png");
}

TEST_F(TerminalesWindowsTest, TerminalsWindowShowsTheFocusedTerminalWithoutPassword)
{
    TfrmTerminales w(*svc->services);
    ASSERT_EQ(w.gcTerminales->model().sourceRowCount(), 2);
    EXPECT_EQ(w.lblEstacion->text(), QStringLiteral("Estación: 1"));
    EXPECT_EQ(w.lblSerial->text(), QStringLiteral("Serial: 7J04E1BPAZ4A1B2"));
    // Compares in upper case so that no spelling of the column slips through. It looks at every
    // column of the grid's model, not just at what the picture would show.
    for (const auto& c : w.gcTerminales->model().columns())
        EXPECT_NE(c.field.toUpper(), QStringLiteral("PASSWORD"));
    shot(w, "terminales.png");

    TfrmRegistrarTerminales r(*svc->services);
    // Stations 1 and 2 are taken, so the next one is proposed.
    EXPECT_EQ(r.edEstacion->value(), 3);
    EXPECT_EQ(r.edPuerto->value(), 37777);
    r.TraeEstacion(1);
    EXPECT_EQ(r.edDescripcion->text(), QStringLiteral("Entrada principal"));
    EXPECT_TRUE(r.edPassword->text().isEmpty());
    EXPECT_TRUE(r.edSerial->isReadOnly());
    // Text is typed in because the stored password is not loaded. The box then switches between
    // plain and masked as the option changes.
    r.edPassword->setText(QStringLiteral("nueva"));
    r.cbMostrar->setChecked(true);
    EXPECT_EQ(r.edPassword->echoMode(), QLineEdit::Normal);
    r.cbMostrar->setChecked(false);
    EXPECT_EQ(r.edPassword->echoMode(), QLineEdit::Password);
    // Emptied so that the picture shows the form as it looks after loading a station.
    r.edPassword->clear();
    // Passes the window's own size, as the default of 1200 by 640 is meant for the large windows.
    shot(r, "registro-terminales.png", r.size());

    // The picker hands the station to the registration window.
    auto picker = dialogs::creaSelector(*svc->services, seleccionarEstacionesDef(), QStringLiteral("RegistrarTerminales"), &r,
                                        nullptr);
    ASSERT_TRUE(picker);
    shot(*picker, "seleccionar-estaciones.png", picker->size());
}

TEST_F(TerminalesWindowsTest, UserWindowsShowTheTerminalUsers)
{
    TfrmLecturaDeUsuarios w(*svc->services);
    ASSERT_EQ(w.gcUsuarios->model().sourceRowCount(), 5);
    w.TraeEstacion(1);
    EXPECT_EQ(w.panel->findChild<QLabel*>(QStringLiteral("lblAdministrador"))->text(), QStringLiteral("admin"));
    shot(w, "lectura-usuarios.png");

    TfrmPropagarUsuarios p(*svc->services);
    EXPECT_EQ(p.gcUsuarios->model().sourceRowCount(), 5);
    EXPECT_EQ(p.gcTerminales->model().sourceRowCount(), 2);
    // Rows are chosen by their position in the source data, so the grid's sorting does not matter:
    // the first user and the second terminal.
    p.gcUsuarios->selectSourceRow(0);
    p.gcTerminales->selectSourceRow(1);
    shot(p, "propagar-usuarios.png");
    // The enrol page has to be given a terminal and a user before its fields can be checked.
    p.pcPaginas->setCurrentWidget(p.tsEnrol);
    p.TraeEstacion(1);
    p.TraeUsuario(1);
    EXPECT_EQ(p.edNombre->text(), QStringLiteral("MARIA F GARCIA"));
    EXPECT_EQ(p.lblHuellas->text(), QStringLiteral("2"));
    EXPECT_EQ(p.findChild<QLabel*>(QStringLiteral("lblRostro"))->text(), QStringLiteral("Si"));
    // Terminal 1 announces face support and user 1 has a face. Switching to terminal 2 further
    // down keeps the user and disables the button, so its state follows the terminal.
    EXPECT_TRUE(p.btnBiophoto->isEnabled());
    shot(p, "propagar-usuarios-enrol.png");
    p.TraeEstacion(2);
    EXPECT_FALSE(p.btnBiophoto->isEnabled());

    auto picker = dialogs::creaSelector(*svc->services, seleccionarUsuariosDef(), QStringLiteral("PropagarUsuarios"), &p,
                                        nullptr);
    ASSERT_TRUE(picker);
    shot(*picker, "seleccionar-usuarios.png", picker->size());
}

TEST_F(TerminalesWindowsTest, PhotoReportTakesWholeDaysAndTerminalsReportListsThem)
{
    // The window opens on the clock's day: the day the photos were taken.
    svc->clock.time = QDateTime(QDate::currentDate(), QTime(9, 0));
    const core::WindowFactory f = core::windowFactory(QStringLiteral("TfrmReporteFotos"));
    std::unique_ptr<QWidget> w(f(*svc->services, nullptr));
    auto* rep = dynamic_cast<gridreport::GridReportWindow*>(w.get());
    ASSERT_TRUE(rep);
    const grid::GridModel& m = rep->gcRegistros->model();
    // Three photos of known users plus the one from the unregistered serial. That one must stay in
    // the list although it matches no terminal.
    ASSERT_EQ(m.sourceRowCount(), 4);
    // Newest first; a serial of no registered terminal shows no terminal.
    EXPECT_EQ(m.value(0, QStringLiteral("ID")).toInt(), 9);
    EXPECT_EQ(m.value(0, QStringLiteral("NombreTerminal")).toString(), QString());
    EXPECT_EQ(m.value(0, QStringLiteral("Nombre")).toString(), QString());
    EXPECT_EQ(m.value(1, QStringLiteral("NombreTerminal")).toString(), QStringLiteral("Entrada principal"));
    EXPECT_EQ(m.value(1, QStringLiteral("Nombre")).toString(), QString());   // user 45 is no employee
    // The employee's full name comes from the Empleados row, not from the shorter name held on the
    // terminal, MARIA F GARCIA.
    EXPECT_EQ(m.value(3, QStringLiteral("Nombre")).toString(), QStringLiteral("MARÍA FERNANDA GARCÍA LÓPEZ"));
    auto* amp = w->findChild<QCheckBox*>(QStringLiteral("cbFotoAmpliada"));
    ASSERT_TRUE(amp);
    // Row 2 is the photo of 8:02. It is focused first so that the enlarged view has a picture to
    // show.
    rep->gcRegistros->setCurrentSourceRow(2);
    amp->setChecked(true);
    shot(*w, "reporte-fotos.png");

    // A one-day range given with other times still covers the whole day.
    core::LoginState sin;
    const QDate hoy = QDate::currentDate();
    // The start, 10:00, is later than the end, 8:00. Taken literally the range would be empty, so
    // the times are replaced by 0:00:00.001 and 23:59:59.999 of their days.
    const gridreport::Conditions c = condicionesReporteFotos(QDateTime(hoy, QTime(10, 0)), QDateTime(hoy, QTime(8, 0)), sin);
    ASSERT_EQ(c.values.size(), 2);
    EXPECT_EQ(c.values[0].second.toDateTime(), QDateTime(hoy, QTime(0, 0, 0, 1)));
    EXPECT_EQ(c.values[1].second.toDateTime(), QDateTime(hoy, QTime(23, 59, 59, 999)));

    std::unique_ptr<QWidget> e(core::windowFactory(QStringLiteral("TfraReporteEstaciones"))(*svc->services, nullptr));
    auto* est = dynamic_cast<gridreport::GridReportWindow*>(e.get());
    ASSERT_TRUE(est);
    // Both registered terminals are listed. The serial that appeared only in a photo adds no row.
    EXPECT_EQ(est->gcRegistros->model().sourceRowCount(), 2);
    shot(*e, "reporte-terminales.png");
}

} // namespace
