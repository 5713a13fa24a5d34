// The terminal registry: the registration's refusals in order, the defaults
// of an unknown station, reading a terminal's identity through the device
// server (stand-in), saving and deleting, and the stored password kept out
// of the form and the log.
#include "terminals/logic/terminales.h"
#include "tests/terminals/terminals_fixture.h"

using namespace tarvex;
using namespace tarvex::terminals;

namespace {

// Drives the registration controller and the terminal registry against a real test database, with
// the device server played by a helper the tests call by hand. A request becomes a row in Tasks, a
// server pass changes that row, and CheckStatus() then turns it into a progress value, a status
// text and, on success, a filled form. Order matters, since a check made before the server pass
// still sees the order waiting. The fixture's status list and recorded message boxes carry what
// the clerk would see, so assertions read the latest entry of each.
class RegistroTerminalesTest : public test::TerminalsTest {
protected:
    // Texts the controller reports, oldest first. They pile up over the whole test, so assertions
    // look at the last one.
    QStringList status;
    // Builds a controller in the state the Nuevo button leaves. The callback is set before Nuevo()
    // so that it is in place for whatever the controller reports, and it captures the fixture,
    // which must outlive the controller.
    std::unique_ptr<RegistrarTerminales> nuevo()
    {
        auto c = std::make_unique<RegistrarTerminales>(env());
        c->status = [this](const QString& s) { status << s; };
        c->Nuevo();
        return c;
    }
};

// The first part leaves one more field filled in each row, so the message names the first check
// that fails. The second part completes the form, which leaves the queue as the sole reason to
// refuse.
TEST_F(RegistroTerminalesTest, RegistrarRefusesInOrderAndOnlyOneWaitingRequest)
{
    auto c = nuevo();
    struct Caso {
        const char* ip;
        const char* usuario;
        const char* password;
        int puerto;
        const char* mensaje;
    };
    // The rows follow the order of the checks: IP, user, password, port. The port is 0 throughout,
    // yet it is reported in the last row alone, because the earlier checks end the request first.
    const Caso casos[] = {
        {"", "", "", 0, "La IP de la terminal es requerida"},
        {"10.0.0.9", "", "", 0, "El nombre del usuario administrador de la terminal es requerido"},
        {"10.0.0.9", "admin", "", 0, "El password es requerido"},
        {"10.0.0.9", "admin", "x", 0, "El puerto de la terminal no esta definido"},
    };
    for (const Caso& k : casos) {
        // Emptied per case so that the size check below counts this refusal alone. Two messages
        // would mean that Registrar() went on after its first refusal.
        boxes.messages.clear();
        c->forma.IP = QString::fromLatin1(k.ip);
        c->forma.UserName = QString::fromLatin1(k.usuario);
        c->forma.Password = QString::fromLatin1(k.password);
        c->forma.Port = k.puerto;
        EXPECT_FALSE(c->Registrar());
        ASSERT_EQ(boxes.messages.size(), 1);
        EXPECT_EQ(boxes.messages[0].text, QString::fromUtf8(k.mensaje));
        EXPECT_EQ(boxes.messages[0].caption, QStringLiteral("Tarvex"));
    }
    // A refused form must not reach the queue: four failed attempts leave zero orders.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Tasks")), 0);

    // Any waiting registration order of any terminal refuses a second one.
    tarea(7, LeerDatosTerminal, Pendiente, QStringLiteral("10.9.9.9"));
    c->forma.Port = 37777;
    EXPECT_FALSE(c->Registrar());
    EXPECT_EQ(status.last(), QStringLiteral("¡Ya hay una solicitud de este tipo. Cheque el Servidor Dahua!"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Tasks")), 1);
}

// Follows one registration from request to saved row, then a second reading of the same terminal,
// watching where the password goes at each stage.
TEST_F(RegistroTerminalesTest, RegistrationReadsTheTerminalThroughTheServerAndSavesIt)
{
    auto servidor = this->servidor();
    servidor->agregaDispositivo(QStringLiteral("10.0.0.9"), 37777, QStringLiteral("7J0123PAZ"), QStringLiteral("ASI7214X"),
                                QStringLiteral("SupportFingerPrint:Support\nIsSupportFaceAuth:True"));
    // A finished registration order of the same address left from before
    // must not be taken for this one.
    tarea(1, LeerDatosTerminal, Concluida, QStringLiteral("10.0.0.9"));
    auto c = nuevo();
    // With an empty registry the next free station is 1, and a new form proposes port 37777.
    EXPECT_EQ(c->forma.estacionCaja, 1);
    EXPECT_EQ(c->forma.Port, 37777);
    c->forma.IP = QStringLiteral("10.0.0.9");
    c->forma.UserName = QStringLiteral("admin");
    c->forma.Password = QStringLiteral("Clave#Admin");
    ASSERT_TRUE(c->Registrar());
    // Order 1 was inserted by hand, so the new one gets the next number, 2. CheckStatus() must
    // follow this number: order 1 has the same type and address and is already finished.
    EXPECT_EQ(c->TaskId(), 2);
    EXPECT_EQ(status.last(), QStringLiteral("Esperando respuesta de la terminal..."));
    EXPECT_EQ(c->CheckStatus(), Avance::Esperando);

    // In this mode the server takes the order and leaves it in process, which makes the middle
    // state observable.
    servidor->modo = ModoServidor::EnProceso;
    servidor->atiende();
    EXPECT_EQ(c->CheckStatus(), Avance::EnProceso);
    EXPECT_EQ(status.last(), QStringLiteral("Solicitud en proceso..."));
    // Puts the order back to waiting by hand so that the next pass, in normal mode, can take it
    // again and finish it.
    sql(QStringLiteral("UPDATE Tasks SET Status = 0 WHERE TaskId = 2"));
    servidor->modo = ModoServidor::Normal;
    servidor->atiende();
    // This check does more than report: on finding the order finished it loads the terminal into
    // the form. Serial, model and capabilities are therefore asserted after it, not after the
    // server pass.
    EXPECT_EQ(c->CheckStatus(), Avance::Concluida);
    EXPECT_EQ(status.last(), QStringLiteral("Solicitud concluida. Terminal 7J0123PAZ leída"));
    EXPECT_EQ(c->forma.estacionCargada, 1);
    EXPECT_EQ(c->forma.Serial, QStringLiteral("7J0123PAZ"));
    EXPECT_EQ(c->forma.Modelo, QStringLiteral("ASI7214X"));
    EXPECT_TRUE(soportaRostro(c->forma.Info));
    EXPECT_EQ(c->forma.UserName, QStringLiteral("admin"));

    c->forma.Descripcion = QStringLiteral("Entrada principal");
    ASSERT_TRUE(c->Guardar());
    EXPECT_EQ(status.last(), QStringLiteral("Se actualizarón los datos"));
    // The password stays in the registry for the orders, never in the form.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Password FROM Terminales WHERE Estacion = 1")).toString(),
              QStringLiteral("Clave#Admin"));
    EXPECT_TRUE(c->forma.Password.isEmpty());
    c->TraeEstacion(1);
    EXPECT_TRUE(c->forma.Password.isEmpty());
    EXPECT_EQ(c->forma.Descripcion, QStringLiteral("Entrada principal"));
    // An empty password box keeps the stored one; a typed one replaces it.
    c->forma.Descripcion = QStringLiteral("Entrada norte");
    // The box is empty here because loading the station left it so. Saving must not read that as a
    // request to blank the stored password.
    ASSERT_TRUE(c->Guardar());
    EXPECT_EQ(scalar(QStringLiteral("SELECT Password FROM Terminales WHERE Estacion = 1")).toString(),
              QStringLiteral("Clave#Admin"));
    // A second reading of the loaded terminal uses the stored password.
    ASSERT_TRUE(c->Registrar());
    // The form's password is still empty, which would be refused for a new terminal. For a loaded
    // station the stored one is copied into the order.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Password FROM Tasks WHERE TaskId = ?"), {c->TaskId()}).toString(),
              QStringLiteral("Clave#Admin"));
    // Checked at the end so that it covers both requests, the reading and both saves.
    EXPECT_FALSE(logText().contains(QStringLiteral("Clave#Admin")));
}

TEST_F(RegistroTerminalesTest, ServerThatNeverAnswersAndOneThatFails)
{
    auto servidor = this->servidor();
    auto c = nuevo();
    c->forma.IP = QStringLiteral("10.0.0.50");
    c->forma.UserName = QStringLiteral("admin");
    c->forma.Password = QStringLiteral("x");
    ASSERT_TRUE(c->Registrar());
    // The server runs but takes nothing, so its pass returns 0 and the order stays waiting.
    servidor->modo = ModoServidor::NuncaToma;
    EXPECT_EQ(servidor->atiende(), 0);
    EXPECT_EQ(c->CheckStatus(), Avance::Esperando);
    // Reports the silence without withdrawing the order. The next server pass still finds it and
    // ends it, with no new request in between.
    c->SinRespuesta();
    EXPECT_EQ(status.last(), QStringLiteral("El servidor Tarvex - Dahua no responde!"));

    // No such terminal on the network: the server fails the order with its
    // text, and the poll ends as failed.
    servidor->modo = ModoServidor::Normal;
    servidor->atiende();
    EXPECT_EQ(c->CheckStatus(), Avance::Fallida);
    EXPECT_EQ(status.last(), QStringLiteral("Solicitud fallida. No se pudo conectar con la terminal 10.0.0.50:37777"));
    EXPECT_EQ(c->forma.estacionCargada, 0);

    // A failure ends the poll on that tick, never as done.
    ASSERT_TRUE(c->Registrar());
    servidor->modo = ModoServidor::Falla;
    // The poll is ticked by hand below, so the result does not depend on the interval.
    Sondeo s(RegistrarTerminales::kIntervalo, RegistrarTerminales::kLimite);
    // Stays empty unless the poll signals its end, so a missing signal fails the comparison as
    // well as a wrong one.
    std::optional<FinSondeo> fin;
    QObject::connect(&s, &Sondeo::terminado, [&](FinSondeo f, int) { fin = f; });
    s.inicia([&] { return c->CheckStatus(); });
    servidor->atiende();
    EXPECT_EQ(s.tick(), Avance::Fallida);
    EXPECT_EQ(fin, FinSondeo::Fallida);
    EXPECT_FALSE(s.activo());
    EXPECT_EQ(status.last(), QStringLiteral("Solicitud fallida. Error de comunicación con la terminal"));
}

TEST_F(RegistroTerminalesTest, UnknownStationSaveRefusalsAndDeletion)
{
    terminal(4, QStringLiteral("SER-4"));
    auto c = nuevo();
    // One above the highest station, 4 + 1. The free numbers 1 to 3 are not reused.
    EXPECT_EQ(c->forma.estacionCaja, 5);

    c->TraeEstacion(0);
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("Seleccione una Estación"));
    // Filled beforehand so that the later empty check proves that an unknown station clears the
    // form.
    c->forma.Descripcion = QStringLiteral("algo");
    c->TraeEstacion(9);
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("La Estación 9 no ha sido registrada"));
    EXPECT_EQ(c->forma.estacionCaja, 9);
    EXPECT_EQ(c->forma.estacionCargada, 0);
    // An unknown station gets 4370, unlike the 37777 that Nuevo() sets.
    EXPECT_EQ(c->forma.Port, 4370);
    EXPECT_TRUE(c->forma.Descripcion.isEmpty());

    struct Caso {
        int caja;
        const char* descripcion;
        const char* ip;
        const char* serial;
        const char* mensaje;
    };
    // Again one more valid field per row, in the order station, description, IP, serial. The blank
    // strings show that spaces alone count as missing.
    const Caso casos[] = {
        {0, "", "", "", "Para registrar una nueva estación oprima el botón Nuevo"},
        {9, "  ", "", "", "Falta la descripción"},
        {9, "Comedor", " ", "", "Falta la IP"},
        {9, "Comedor", "10.0.0.1", " ", "Oprima el botón \"Leer datos de la Terminal\""},
    };
    for (const Caso& k : casos) {
        c->forma.estacionCaja = k.caja;
        c->forma.Descripcion = QString::fromLatin1(k.descripcion);
        c->forma.IP = QString::fromLatin1(k.ip);
        c->forma.Serial = QString::fromLatin1(k.serial);
        EXPECT_FALSE(c->Guardar());
        EXPECT_EQ(boxes.texts().last(), QString::fromUtf8(k.mensaje));
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Terminales")), 1);

    c->TraeEstacion(4);
    // The confirmation takes its answer from this list, so it has to be filled before Suprimir()
    // asks.
    boxes.answers = {ui::MsgAnswer::Yes};
    ASSERT_TRUE(c->Suprimir());
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("¿Desea suprimir este registro de la DB?"));
    EXPECT_EQ(status.last(), QStringLiteral("¡Se suprimió la Terminal de la DB!"));
    // Deleting returns the form to the state of a new station. Terminal 4 was the sole row, so
    // numbering starts at 1 again.
    EXPECT_EQ(c->forma.estacionCaja, 1);
    EXPECT_EQ(c->forma.Port, 37777);
    c->forma.estacionCaja = 4;
    EXPECT_FALSE(c->Suprimir());
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("La estación ya ha sido suprimida o no existe"));
}

TEST_F(RegistroTerminalesTest, TerminalPhotoIsStoredAndCleared)
{
    terminal(2, QStringLiteral("SER-2"));
    RegistroTerminales r(db(), *log);
    const QString archivo = folder + QStringLiteral("/t.jpg");
    {
        // The inner scope closes the file, which flushes the text to disk before UpdateFoto()
        // reads it.
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("JPEGDATA");
    }
    // A path that cannot be read fails, while the empty path further down succeeds and clears the
    // photo. Callers must keep the two apart.
    EXPECT_FALSE(r.UpdateFoto(2, folder + QStringLiteral("/no-existe.jpg")));
    ASSERT_TRUE(r.UpdateFoto(2, archivo));
    // The bytes come back unchanged. They are no real JPEG, so storing does not depend on decoding
    // the picture.
    EXPECT_EQ(r.TraeFoto(2), QByteArray("JPEGDATA"));
    ASSERT_TRUE(r.UpdateFoto(2, QString()));
    EXPECT_TRUE(r.TraeFoto(2).isEmpty());
}

} // namespace
