// One order per press: every button of the terminal windows that queues a
// work order queues one for a double click, stays disabled while its order
// waits or runs, and works again once the server has ended it. The
// controllers refuse a request that reaches them meanwhile.
#include "core/logic/connection.h"
#include "platform/grid/gridview.h"
#include "terminals/ui/lectura_registros_window.h"
#include "terminals/ui/lectura_usuarios_window.h"
#include "terminals/ui/propagar_usuarios_window.h"
#include "terminals/ui/terminales_window.h"
#include "tests/support/services_fixture.h"
#include "tests/terminals/terminals_fixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

using namespace tarvex;
using namespace tarvex::terminals;

namespace {

class OrdenesVentanasTest : public test::TerminalsTest {
protected:
    void SetUp() override
    {
        TerminalsTest::SetUp();
        terminal(1, QStringLiteral("SER-1"));
        empleado(1, 0, QStringLiteral("ANA"), QStringLiteral("LÓPEZ"));
        sql(QStringLiteral("INSERT INTO UsuariosTerminal (ID, Name, Face) VALUES (1, 'ANA LOPEZ', ?)"),
            {QByteArray("retrato")});
        svc = std::make_unique<test::ServicesFixture>(testDb(), QStringLiteral("ordenes"));
        ASSERT_TRUE(svc->connection.ConnectDB());
    }
    int ordenes(int tipo) { return count(QStringLiteral("SELECT COUNT(*) FROM Tasks WHERE Type = ?"), {tipo}); }
    // The device server takes the waiting orders and works on them.
    void elServidorLasToma()
    {
        auto s = servidor();
        s->modo = ModoServidor::EnProceso;
        s->atiende();
    }
    // ... and ends them.
    void elServidorLasTermina()
    {
        sql(QStringLiteral("UPDATE Tasks SET Status = 2, Result = 0 WHERE Status < 2"));
    }

    std::unique_ptr<test::ServicesFixture> svc;
};

// One order button: its window, what a press needs, and the controller's
// request as the button makes it.
struct Boton {
    const char* nombre;
    int tipo;
    bool confirma;   // the request asks "¿Desea continuar?" first
    std::function<std::unique_ptr<QWidget>(core::CoreServices&)> ventana;
    const char* objeto;   // the button's object name
    std::function<void(QWidget*)> solicita;
};

// The users window on its Enrol page, with terminal 1 and user 1 loaded.
std::unique_ptr<QWidget> paginaEnrol(core::CoreServices& s)
{
    auto w = std::make_unique<TfrmPropagarUsuarios>(s);
    w->pcPaginas->setCurrentWidget(w->tsEnrol);
    w->TraeEstacion(1);
    w->TraeUsuario(1);
    return w;
}

TEST_F(OrdenesVentanasTest, EveryOrderButtonQueuesOneOrderPerPress)
{
    const Boton botones[] = {
        {"Iniciar Lectura", LeerRegistros, false,
         [](core::CoreServices& s) {
             auto w = std::make_unique<TfrmLecturaDeRegistros>(s);
             w->gcTerminales->selectAllRows();
             return std::unique_ptr<QWidget>(std::move(w));
         },
         "btnIniciarLectura", [](QWidget* w) { static_cast<TfrmLecturaDeRegistros*>(w)->btnIniciarLecturaClick(); }},
        {"Registrar", LeerDatosTerminal, false,
         [](core::CoreServices& s) {
             auto w = std::make_unique<TfrmRegistrarTerminales>(s);
             w->edIP->setText(QStringLiteral("192.168.1.50"));
             w->edPuerto->setValue(37777);
             w->edUsuario->setText(QStringLiteral("admin"));
             w->edPassword->setText(QStringLiteral("Nueva#1"));
             return std::unique_ptr<QWidget>(std::move(w));
         },
         "btnRegistrar", [](QWidget* w) { static_cast<TfrmRegistrarTerminales*>(w)->btnRegistrarClick(); }},
        {"Leer Usuarios", LeerUsuarios, false,
         [](core::CoreServices& s) {
             auto w = std::make_unique<TfrmLecturaDeUsuarios>(s);
             w->TraeEstacion(1);
             return std::unique_ptr<QWidget>(std::move(w));
         },
         "btnLeerUsuarios", [](QWidget* w) { static_cast<TfrmLecturaDeUsuarios*>(w)->btnLeerUsuariosClick(); }},
        {"Propagar", EnviarUsuarios, true,
         [](core::CoreServices& s) {
             auto w = std::make_unique<TfrmPropagarUsuarios>(s);
             w->gcUsuarios->selectAllRows();
             w->gcTerminales->selectAllRows();
             return std::unique_ptr<QWidget>(std::move(w));
         },
         "btnPropagar", [](QWidget* w) { static_cast<TfrmPropagarUsuarios*>(w)->btnPropagarClick(); }},
        {"Guardar", EnviarUsuarios, true,
         paginaEnrol,
         "btnGuardar", [](QWidget* w) { static_cast<TfrmPropagarUsuarios*>(w)->btnGuardarClick(); }},
        {"Leer datos de la terminal", LeerUsuario, false,
         paginaEnrol,
         "btnLeer", [](QWidget* w) { static_cast<TfrmPropagarUsuarios*>(w)->btnLeerClick(); }},
        {"Suprime", SuprimirUsuario, true,
         paginaEnrol,
         "btnSuprime", [](QWidget* w) { static_cast<TfrmPropagarUsuarios*>(w)->btnSuprimeClick(); }},
    };
    for (const Boton& b : botones) {
        SCOPED_TRACE(b.nombre);
        std::unique_ptr<QWidget> w = b.ventana(**svc);
        w->resize(1200, 640);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        auto* boton = w->findChild<QAbstractButton*>(QString::fromLatin1(b.objeto));
        ASSERT_TRUE(boton);
        ASSERT_TRUE(boton->isEnabled());
        auto* status = w->findChild<QLabel*>(QStringLiteral("lblStatus"));
        ASSERT_TRUE(status);
        const int antes = ordenes(b.tipo);

        // Two clicks in a row, then a double click: one order each time.
        for (const bool dobleClic : {false, true}) {
            SCOPED_TRACE(dobleClic ? "doble clic" : "dos clics");
            svc->boxes.answers.clear();
            if (b.confirma)   // the clerk would say "Sí" to both
                svc->boxes.answers = {ui::MsgAnswer::Yes, ui::MsgAnswer::Yes};
            const int previas = ordenes(b.tipo);
            if (dobleClic) {
                // As the windowing system delivers a double click: press,
                // release, double click (a second press), release.
                QTest::mouseClick(boton, Qt::LeftButton);
                QTest::mouseDClick(boton, Qt::LeftButton);
                QTest::mouseRelease(boton, Qt::LeftButton);
            } else {
                QTest::mouseClick(boton, Qt::LeftButton);
                QTest::mouseClick(boton, Qt::LeftButton);
            }
            EXPECT_EQ(ordenes(b.tipo), previas + 1);
            EXPECT_FALSE(boton->isEnabled());
            if (const QString dir = qEnvironmentVariable("TARVEX_SCREENSHOT_DIR");
                !dir.isEmpty() && b.tipo == LeerRegistros && !dobleClic)
                w->grab().save(dir + QStringLiteral("/lectura-registros-en-espera.png"));

            // A request that still reaches the controller queues nothing,
            // while the order waits and while the server works on it.
            b.solicita(w.get());
            EXPECT_EQ(ordenes(b.tipo), previas + 1);
            EXPECT_EQ(status->text().toStdString(), kSolicitudEnCurso.toStdString());
            elServidorLasToma();
            b.solicita(w.get());
            EXPECT_EQ(ordenes(b.tipo), previas + 1);
            EXPECT_FALSE(boton->isEnabled());

            // Once the server has ended it the button works again.
            elServidorLasTermina();
            EXPECT_TRUE(QTest::qWaitFor([boton] { return boton->isEnabled(); }, 5000));
        }
        EXPECT_EQ(ordenes(b.tipo), antes + 2);
    }
}

} // namespace
