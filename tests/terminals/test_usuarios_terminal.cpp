// Terminal users: the shared list's columns (role, face, fingerprints),
// reading a terminal's users, propagating chosen users to chosen terminals
// end to end with the device-server stand-in, and the enrolment page (a
// failed save sends nothing).
#include "terminals/logic/propagar_usuarios.h"
#include "terminals/logic/usuarios_terminal.h"
#include "tests/terminals/terminals_fixture.h"

#include <QBuffer>
#include <QImage>

using namespace tarvex;
using namespace tarvex::terminals;

namespace {

// Checks the terminal-user logic against a test database and a simulated device server. The tests
// that queue orders share one flow: a call adds rows to Tasks (and to UserTasks when users are to
// be written), servidor->atiende() lets the server work on them, and tick() on the matching poll
// reads the outcome. A tick made before atiende() must therefore still report Esperando. Message
// boxes and status texts are recorded rather than shown, so a check on the last text has to follow
// directly after the call that produced it.
QByteArray jpeg()
{
    QImage img(40, 50, QImage::Format_RGB32);
    img.fill(QColor(200, 120, 60));
    QByteArray bytes;
    // The buffer writes straight into `bytes`, so the array already holds the image when save()
    // returns.
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPG");
    return bytes;
}

class UsuariosTerminalTest : public test::TerminalsTest {
protected:
    // Writes the row directly, bypassing the logic under test. FP2 is not part of the INSERT, so
    // the list must cope with a fingerprint column nobody filled.
    void usuario(int id, const QString& nombre, int tipo, const QVariant& face, const QVariant& fp0 = {},
                 const QVariant& fp1 = {})
    {
        // A default QVariant is invalid and carries no type; this typed null is bound in its place
        // so the column receives a binary NULL. For example, user 11 below passes only a face, so
        // FP0 and FP1 are both stored as NULL.
        const QVariant nulo{QMetaType(QMetaType::QByteArray)};
        sql(QStringLiteral("INSERT INTO UsuariosTerminal (ID, Name, UserType, Face, FP0, FP1) VALUES (?, ?, ?, ?, ?, ?)"),
            {id, nombre, tipo, face.isValid() ? face : nulo, fp0.isValid() ? fp0 : nulo, fp1.isValid() ? fp1 : nulo});
    }
    // Collects the status texts in the order they arrive, across the whole test; nothing clears it
    // between steps.
    QStringList status;
};

TEST(RolTexto, EveryUserTypeAndTheRest)
{
    // Covers 0 to 7, the types with a name of their own, plus both sides of that range: -1 and -7
    // below it and 8 just above it fall back to "Desconocido".
    const std::vector<std::pair<int, const char*>> casos = {
        {-1, "Desconocido"}, {0, "Normal"}, {1, "Lista Negra"}, {2, "Invitado"}, {3, "Ronda"}, {4, "VIP"},
        {5, "Handicap"},     {6, "Custom 1"}, {7, "Custom 2"}, {8, "Desconocido"}, {-7, "Desconocido"}};
    for (const auto& [tipo, texto] : casos)
        EXPECT_EQ(rolTexto(tipo), QString::fromLatin1(texto)) << tipo;
}

TEST_F(UsuariosTerminalTest, ListShowsRoleFaceAndFingerprints)
{
    empleado(10, 0, QStringLiteral("Luis"), QStringLiteral("Pérez"));
    const QByteArray cara = jpeg();
    // Row 10 must read as having a face and the 60-byte value of row 11 as not having one, so the
    // sample has to be clearly longer than that.
    ASSERT_GT(cara.size(), 100);
    // Type 4 gives "VIP". FP0 holds only blanks and a line break and must count as no fingerprint
    // ("No"), while FP1 holds data ("Si").
    usuario(10, QStringLiteral("LUIS P"), 4, cara, QByteArray("   \n  "), QByteArray("FP-DATA-0001"));
    usuario(11, QStringLiteral("VISITA"), 9, QByteArray(60, 'x'));   // no employee; a short face
    grid::GridModel m;
    m.setColumns(columnasUsuariosTerminal());
    ASSERT_TRUE(cargaUsuariosTerminal(env(), QStringLiteral("Lectura de Usuarios"), m));
    ASSERT_EQ(m.sourceRowCount(), 2);
    // Looks the column up by field name, so the expected rows below do not depend on the order in
    // which the grid declares its columns.
    auto celda = [&](int fila, const char* campo) { return m.displayText(fila, m.columnIndex(QString::fromLatin1(campo))); };
    const QStringList campos = {"ID", "Nombre", "NombreTerminal", "Rol", "FP0", "FP1", "FP2", "Rostro"};
    const QList<QStringList> esperado = {
        {"10", "Luis Pérez", "LUIS P", "VIP", "No", "Si", "No", "Si"},
        {"11", "", "VISITA", "Desconocido", "No", "No", "No", "No"},
    };
    for (int fila = 0; fila < 2; ++fila)
        for (int c = 0; c < campos.size(); ++c)
            EXPECT_EQ(celda(fila, campos[c].toLatin1().constData()), esperado[fila][c]) << fila << " " << campos[c].toStdString();
    // The face is drawn, never written as text; the short one still shows.
    EXPECT_EQ(celda(0, "Face"), QString());
    // Rostro says "No" for this row, yet the 60 bytes must still reach the model: the short length
    // affects the yes/no column, not the stored value.
    EXPECT_FALSE(m.value(1, QStringLiteral("Face")).isNull());
    // Rostro stays in the model with its text but hidden, which is why the loop above can read it
    // although the grid does not show it.
    EXPECT_FALSE(m.columns()[m.columnIndex(QStringLiteral("Rostro"))].visible);

    // A restricted login sees only his department's employees.
    login.iClaveDepartamentoUsuario = 5;
    ASSERT_TRUE(cargaUsuariosTerminal(env(), QStringLiteral("Lectura de Usuarios"), m));
    // The same model is loaded again, so this also proves that a reload replaces the two earlier
    // rows. User 11, who has no employee, is left out for the restricted login as well.
    EXPECT_EQ(m.sourceRowCount(), 0);
}

TEST_F(UsuariosTerminalTest, ReadingATerminalsUsersWaitsForItsOwnOrder)
{
    terminal(1, QStringLiteral("SER-1"));
    auto servidor = this->servidor();
    DispositivoSimulado& d = servidor->agregaDispositivo(QStringLiteral("192.168.1.20"), 37777, QStringLiteral("SER-1"),
                                                         QStringLiteral("ASI7213X"), QString());
    UsuarioDispositivo maria;
    maria.ID = 20;
    maria.Name = QStringLiteral("MARIA");
    maria.Card = QStringLiteral("777");
    maria.Face = jpeg();
    d.usuarios.insert(20, maria);
    // Takes TaskId 1 and is already finished. The new reading gets id 2, and a poll that looked at
    // the terminal's orders in general instead of at its own id would end on the first tick.
    tarea(1, LeerUsuarios, Concluida);   // an earlier reading

    LecturaDeUsuarios ctl(env());
    ctl.pausaMs = 0;
    ctl.status = [&](const QString& s) { status << s; };
    int recargas = 0;
    ctl.recarga = [&] { ++recargas; };
    // With no terminal chosen the call returns 0 in place of an order id and explains itself in a
    // message box.
    EXPECT_EQ(ctl.LeerUsuarios(), 0);
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("Seleccione la Terminal de Enrolamiento"));
    ctl.panel.TraeEstacion(7);
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("La Estación 7 no ha sido registrada"));
    ASSERT_TRUE(ctl.panel.TraeEstacion(1));
    const int id = ctl.LeerUsuarios();
    ASSERT_EQ(id, 2);
    EXPECT_EQ(status.last(), QStringLiteral("Se solicitó lectura de usuarios de 1"));
    EXPECT_EQ(ctl.sondeo.tick(), Avance::Esperando);   // the old finished order does not count
    servidor->atiende();
    EXPECT_EQ(ctl.sondeo.tick(), Avance::Concluida);
    EXPECT_EQ(status.last(), kFinTareaEjecutada);
    EXPECT_EQ(recargas, 1);
    // Maria existed only on the simulated device, so finding her name here shows that the reading
    // brought the user into the table.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Name FROM UsuariosTerminal WHERE ID = 20")).toString(), QStringLiteral("MARIA"));

    // A server that never answers: the give-up on the 10th tick.
    servidor->modo = ModoServidor::NuncaToma;
    ctl.LeerUsuarios();
    for (int t = 0; t < 10; ++t)
        ctl.sondeo.tick();
    EXPECT_FALSE(ctl.sondeo.activo());
    EXPECT_EQ(ctl.sondeo.intentos(), 10);
    EXPECT_EQ(boxes.texts().last(), kVerifiqueServidor);
    // Giving up is not a completed reading: the count stays at the 1 left by the first order, so
    // the list was not reloaded.
    EXPECT_EQ(recargas, 1);
}

TEST_F(UsuariosTerminalTest, PropagationEndToEndWithTheServer)
{
    auto servidor = this->servidor();
    for (int e = 1; e <= 3; ++e) {
        const QString serial = QStringLiteral("SER-") + QString::number(e);
        const QString ip = QStringLiteral("10.0.1.") + QString::number(e);
        terminal(e, serial, ip);
        servidor->agregaDispositivo(ip, 37777, serial, QStringLiteral("ASI"), QString());
    }
    for (int u = 1; u <= 5; ++u)
        usuario(100 + u, QStringLiteral("U") + QString::number(u), 0, jpeg());
    // A write order the server is already carrying out keeps its list.
    tarea(1, EnviarUsuarios, EnProceso);
    // Users 999 and 998 mark the two older lists, so the checks below can tell them from the users
    // being propagated.
    ColaTareas(db(), *log).AddPropagar(1, 999);
    tarea(2, EnviarUsuarios, Pendiente);   // waiting: cancelled
    ColaTareas(db(), *log).AddPropagar(2, 998);

    PropagarUsuarios ctl(env());
    ctl.pausaMs = 0;
    ctl.status = [&](const QString& s) { status << s; };
    int recargas = 0;
    ctl.recargaUsuarios = [&] { ++recargas; };
    grid::GridModel terminales;
    terminales.setColumns(columnasTerminales());
    // Propagar takes row positions in this loaded list, not station numbers, so the list has to be
    // loaded before any terminal can be chosen.
    ASSERT_TRUE(ctl.terminales.carga(db(), *log, QStringLiteral("OpenDataTerminales"), terminales));

    EXPECT_TRUE(ctl.Propagar({}, {0}).isEmpty());
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("Seleccione al menos un Empleado"));
    EXPECT_TRUE(ctl.Propagar({101}, {}).isEmpty());
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("Seleccione al menos una Terminal"));
    EXPECT_TRUE(ctl.Propagar({101}, {0}).isEmpty());   // answered No
    // The two orders are those set up by hand above; neither the two refusals nor the unconfirmed
    // call added another.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Tasks WHERE Type = 4")), 2);

    boxes.answers = {ui::MsgAnswer::Yes};
    // Rows 2, 0 and 1 are stations 3, 1 and 2. The returned ids follow the order of the selection,
    // so tareas[0] belongs to station 3, as checked below.
    const QList<int> tareas = ctl.Propagar({101, 102, 103, 104, 105}, {2, 0, 1});
    ASSERT_EQ(tareas.size(), 3);
    EXPECT_EQ(status.last(), QStringLiteral("Proceso en ejecución. Se asignaron 5 empleados a 3 terminales."));
    // Each order carries its own full list: 5 users for 3 terminals make 15 rows.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM UserTasks WHERE TaskId IN (?, ?, ?)"),
                    {tareas[0], tareas[1], tareas[2]}),
              15);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Estacion FROM Tasks WHERE TaskId = ?"), {tareas[0]}).toInt(), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM UserTasks WHERE TaskId = 1")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM UserTasks WHERE TaskId = 2")), 0);

    EXPECT_EQ(ctl.sondeoPropagar.tick(), Avance::Esperando);
    servidor->atiende();
    EXPECT_EQ(ctl.sondeoPropagar.tick(), Avance::Concluida);
    // One poll watches the three orders together, so the user list is reloaded once and not once
    // per terminal.
    EXPECT_EQ(recargas, 1);
    // The exact lists also show that neither 999 nor 998 reached a device.
    for (const DispositivoSimulado& d : servidor->dispositivos)
        EXPECT_EQ(d.usuarios.keys(), (QList<int>{101, 102, 103, 104, 105})) << d.Serial.toStdString();
}

// Every order the user windows poll for is read by the same rule: one the
// server answers with a failure ends the poll as failed, with the server's
// message, never as "Fin. Tarea ejecutada". Among several terminals, one
// failed order is enough.
TEST_F(UsuariosTerminalTest, OrdersTheServerFailsEndAsFailedWithItsMessage)
{
    auto servidor = this->servidor();
    terminal(1, QStringLiteral("SER-1"), QStringLiteral("10.0.2.1"));
    terminal(2, QStringLiteral("SER-2"), QStringLiteral("10.0.2.2"));   // not on the network
    servidor->agregaDispositivo(QStringLiteral("10.0.2.1"), 37777, QStringLiteral("SER-1"), QStringLiteral("ASI"), QString());
    usuario(101, QStringLiteral("U1"), 0, jpeg());

    LecturaDeUsuarios lectura(env());
    PropagarUsuarios propagar(env());
    int recargas = 0;
    // Both controllers feed the same status list and the same reload counter, so the loop below
    // can check either one in the same way.
    lectura.pausaMs = propagar.pausaMs = 0;
    lectura.status = propagar.status = [&](const QString& s) { status << s; };
    lectura.recarga = propagar.recargaUsuarios = [&] { ++recargas; };
    grid::GridModel terminales;
    terminales.setColumns(columnasTerminales());
    ASSERT_TRUE(propagar.terminales.carga(db(), *log, QStringLiteral("OpenDataTerminales"), terminales));
    ASSERT_TRUE(lectura.panel.TraeEstacion(1));
    propagar.TraeEstacion(1);
    propagar.usuario.ID = 101;

    const QString comunicacion = QStringLiteral("Fin. La tarea falló: Error de comunicación con la terminal");
    // Each case queues its order and returns the poll that follows it. The order of the cases
    // matters: the first needs user 101 to be absent from terminal 1, and the third sends that
    // user there with the server in Normal mode.
    const struct {
        const char* nombre;
        ModoServidor modo;
        std::function<Sondeo*()> ordena;
        QString fin;
    } casos[] = {
        {"lectura de un usuario que la terminal no tiene", ModoServidor::Normal,
         [&] { propagar.LeerDeTerminal(); return &propagar.sondeoUsuario; },
         QStringLiteral("Fin. La tarea falló: El usuario 101 no está en la terminal")},
        {"lectura de usuarios", ModoServidor::Falla, [&] { lectura.LeerUsuarios(); return &lectura.sondeo; }, comunicacion},
        {"propagación, una terminal sin red", ModoServidor::Normal,
         [&] {
             boxes.answers = {ui::MsgAnswer::Yes};
             propagar.Propagar({101}, {0, 1});
             return &propagar.sondeoPropagar;
         },
         QStringLiteral("Fin. La tarea falló: No se pudo conectar con la terminal 10.0.2.2:37777")},
        {"propagación", ModoServidor::Falla,
         [&] {
             boxes.answers = {ui::MsgAnswer::Yes};
             propagar.Propagar({101}, {0});
             return &propagar.sondeoPropagar;
         },
         comunicacion},
        {"lectura de un usuario", ModoServidor::Falla, [&] { propagar.LeerDeTerminal(); return &propagar.sondeoUsuario; },
         comunicacion},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        servidor->modo = c.modo;
        Sondeo* s = c.ordena();
        std::optional<FinSondeo> fin;
        // The same poll serves more than one case. The connection ends with this object at the
        // close of each round, and as it is declared after `fin` it goes first, so no later signal
        // can write to a `fin` that no longer exists.
        QObject ctx;
        QObject::connect(s, &Sondeo::terminado, &ctx, [&](FinSondeo f, int) { fin = f; });
        EXPECT_EQ(s->tick(), Avance::Esperando);
        servidor->atiende();
        const int antes = recargas;
        EXPECT_EQ(s->tick(), Avance::Fallida);
        EXPECT_EQ(fin, FinSondeo::Fallida);
        EXPECT_FALSE(s->activo());
        EXPECT_EQ(status.last(), c.fin);
        EXPECT_EQ(s->falla(), c.fin.mid(c.fin.indexOf(QLatin1String(": ")) + 2));
        if (s != &propagar.sondeoUsuario) {
            EXPECT_EQ(recargas, antes + 1);
        }
    }
    // The list spans the whole loop, so one check covers the five cases. It has to come before the
    // successful reading below, which does write this text.
    EXPECT_FALSE(status.contains(kFinTareaEjecutada));

    // The same orders carried out end as before.
    servidor->modo = ModoServidor::Normal;
    lectura.LeerUsuarios();
    servidor->atiende();
    EXPECT_EQ(lectura.sondeo.tick(), Avance::Concluida);
    EXPECT_EQ(status.last(), kFinTareaEjecutada);
    // This poll failed in the second case, so an empty text shows that a new order does not
    // inherit the earlier failure.
    EXPECT_TRUE(lectura.sondeo.falla().isEmpty());
}

TEST_F(UsuariosTerminalTest, EnrolmentSavesSendsReadsBackAndDeletes)
{
    // Terminal 1 declares fingerprints only. Terminal 2 declares fingerprints and faces on
    // separate lines and in lower case, so the abilities must be recognised whatever the capitals.
    terminal(1, QStringLiteral("SER-1"), QStringLiteral("192.168.1.20"), QStringLiteral("SupportFingerPrint:Support"));
    terminal(2, QStringLiteral("SER-2"), QStringLiteral("192.168.1.21"),
             QStringLiteral("supportfingerprint:support\nissupportfaceauth:true"));
    auto servidor = this->servidor();
    servidor->agregaDispositivo(QStringLiteral("192.168.1.21"), 37777, QStringLiteral("SER-2"), QStringLiteral("ASI"), QString());
    PropagarUsuarios ctl(env());
    ctl.pausaMs = 0;
    ctl.status = [&](const QString& s) { status << s; };

    ctl.TraeEstacion(1);
    EXPECT_TRUE(ctl.huella);
    EXPECT_FALSE(ctl.rostro);
    ctl.TraeEstacion(2);
    EXPECT_TRUE(ctl.rostro);

    // Refusals in order, none of them queues anything.
    ctl.panel.Nuevo();
    EXPECT_FALSE(ctl.Guardar());
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("Seleccione la Terminal de Destino"));
    ctl.TraeEstacion(2);
    EXPECT_FALSE(ctl.Guardar());
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("Seleccione el Usuario que desea Modificar"));
    // With nobody enrolled yet, the ID offered for a new user is 1.
    ctl.usuario.ID = ctl.MaxId();
    EXPECT_EQ(ctl.usuario.ID, 1);
    EXPECT_FALSE(ctl.Guardar());
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("Falta el nombre del Usuario"));
    ctl.usuario.Nombre = QStringLiteral("Rosa María Díaz");
    EXPECT_FALSE(ctl.Guardar());
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("Falta la Biophoto del Usuario"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Tasks")), 0);

    // A save that fails stops there: no device order follows it.
    ctl.usuario.Foto = jpeg();
    ctl.usuario.Tarjeta = QString(30, QLatin1Char('9'));   // longer than the column
    // The Yes is ready so that an unconfirmed question cannot be what makes Guardar return false;
    // the failure has to come from the save itself.
    boxes.answers = {ui::MsgAnswer::Yes};
    EXPECT_FALSE(ctl.Guardar());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Tasks")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Empleados WHERE ClaveEmpleado = 1")), 0);

    // A good save: the user, the employee it lacked, one write order with its list.
    ctl.usuario.Tarjeta = QStringLiteral("4455");
    ctl.usuario.Rol = 1;
    boxes.answers = {ui::MsgAnswer::Yes};
    ASSERT_TRUE(ctl.Guardar());
    EXPECT_EQ(status.last(), QStringLiteral("Proceso concluido. Se asignó el usuario 1 a la terminal 2"));
    EXPECT_TRUE(status.contains(QStringLiteral("Se añadió el Usuario 1")));
    EXPECT_TRUE(status.contains(QStringLiteral("Se añadió el Empleado 1")));
    QSqlQuery q;
    ASSERT_TRUE(db().select(q, QStringLiteral("SELECT Nombre, ClavePlan, Sexo, FechaDeContratacion, Status FROM Empleados "
                                              "WHERE ClaveEmpleado = 1")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Rosa María Díaz"));
    // The test sets no plan, sex or hire date on the page, so this and the next two checks cover
    // what a new employee row receives without them; the hire date is twelve months before the
    // fixed clock's today.
    EXPECT_EQ(q.value(1).toInt(), 6);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("F"));
    EXPECT_EQ(q.value(3).toDateTime().date(), clock.now().date().addMonths(-12));
    // The page's Rol is stored in Authority, a different column from the UserType that the list
    // test turns into a role text.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Authority FROM UsuariosTerminal WHERE ID = 1")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Face FROM UsuariosTerminal WHERE ID = 1")).toByteArray(), ctl.usuario.Foto);
    // Tasks was still empty before this save, so the highest id is the order the save queued.
    const int orden = scalar(QStringLiteral("SELECT MAX(TaskId) FROM Tasks")).toInt();
    EXPECT_EQ(scalar(QStringLiteral("SELECT Type FROM Tasks WHERE TaskId = ?"), {orden}).toInt(), EnviarUsuarios);
    EXPECT_EQ(ColaTareas(db(), *log).UsuariosDeTarea(orden), QList<int>{1});
    servidor->atiende();
    // Index 0 is terminal 2's device, the only one added to the server in this test.
    EXPECT_TRUE(servidor->dispositivos[0].usuarios.contains(1));

    // Read it back from the terminal (the terminal's copy is what counts).
    servidor->dispositivos[0].usuarios[1].Name = QStringLiteral("ROSA M");
    servidor->dispositivos[0].usuarios[1].FP[0] = QByteArray("FINGERPRINT-TEMPLATE-0");
    ASSERT_TRUE(ctl.LeerDeTerminal());
    servidor->atiende();
    EXPECT_EQ(ctl.sondeoUsuario.tick(), Avance::Concluida);
    EXPECT_EQ(ctl.usuario.Nombre, QStringLiteral("ROSA M"));
    EXPECT_EQ(ctl.usuario.Huellas, 1);
    EXPECT_EQ(ctl.usuario.Rol, 1);

    // Delete it from the terminal: the row and the employee stay.
    boxes.answers = {ui::MsgAnswer::Yes};
    ASSERT_TRUE(ctl.Suprime());
    EXPECT_EQ(status.last(), QStringLiteral("Proceso concluido. Se solicitó a la Terminal 2 que suprimiera al usuario 1"));
    servidor->atiende();
    EXPECT_FALSE(servidor->dispositivos[0].usuarios.contains(1));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM UsuariosTerminal WHERE ID = 1")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Empleados WHERE ClaveEmpleado = 1")), 1);
    // The newest order is the deletion, and it names the user to remove in IdIni.
    EXPECT_EQ(scalar(QStringLiteral("SELECT IdIni FROM Tasks WHERE TaskId = (SELECT MAX(TaskId) FROM Tasks)")).toInt(), 1);

    // An ID without a row clears the page, the terminal panel too.
    ctl.TraeUsuario(77);
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("El Usuario 77 no ha sido registrado"));
    EXPECT_EQ(ctl.panel.estacion(), 0);
    EXPECT_EQ(ctl.usuario.ID, 0);
}

} // namespace
