// Propagation and enrolment of terminal users.
#include "terminals/logic/propagar_usuarios.h"

#include "core/logic/connection.h"
#include "core/logic/login_state.h"
#include "employees/logic/usuario_terminal.h"
#include "platform/ui/seams.h"
#include "shared/db/session.h"
#include "shared/textlog.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

namespace tarvex::terminals {

// The definition is built by the lambda at the first call and kept in a static, so the reference
// handed out stays valid and later calls cost nothing. It describes the picker purely as data:
// table, columns, key, name search, and the TraeUsuario call that receives the chosen key.
const dialogs::PickerDef& seleccionarUsuariosDef()
{
    static const dialogs::PickerDef def = [] {
        dialogs::PickerDef d;
        d.windowClass = QStringLiteral("TfrmSeleccionarUsuarios");
        d.caption = QStringLiteral("Seleccionar Usuarios");
        d.from = QStringLiteral("UsuariosTerminal");
        d.columns = {{QStringLiteral("ID"), QStringLiteral("ID"), QStringLiteral(" ID ")},
                     {QStringLiteral("Name"), QStringLiteral("Name"), QStringLiteral("Nombre")},
                     {QStringLiteral("Card"), QStringLiteral("Card"), QStringLiteral("Tarjeta")}};
        d.orderBy = QStringLiteral("ID");
        d.keyField = QStringLiteral("ID");
        d.searchBox = dialogs::SearchBox::Nombre;
        d.loadOnCreate = false;
        d.search = [](core::Condiciones& w, const dialogs::PickerSearch& s) {
            dialogs::addNameContains(w, QStringLiteral("Name"), s.nombre);
        };
        d.logArea = QStringLiteral("Seleccionar Usuarios de Terminal");
        d.dispatch = {{QStringLiteral("PropagarUsuarios"), dialogs::Via::Form,
                       dialogs::callKey(&TraeUsuarioTerminalTarget::TraeUsuario)}};
        return d;
    }();
    return def;
}

// Connects the end of each poll to its reload. An abandoned poll shows a message box and reloads
// at once; any other end writes its outcome to the status and reloads after pausaMs. The
// propagation poll refreshes the list of users, the other one loads a single user again.
PropagarUsuarios::PropagarUsuarios(const Entorno& env) : panel(env), m_env(env), m_cola(env.session, env.log)
{
    QObject::connect(&sondeoPropagar, &Sondeo::terminado, [this](FinSondeo fin, int) {
        if (fin == FinSondeo::Abandonada) {
            m_env.boxes.show(nullptr, core::kCaptionTarvex, kVerifiqueServidor, ui::MsgIcon::None);
            setStatus(QStringLiteral("Fin."));
            if (recargaUsuarios)
                recargaUsuarios();
            return;
        }
        setStatus(textoFinTarea(fin, sondeoPropagar.falla()));
        despues(&sondeoPropagar, pausaMs, [this] {
            if (recargaUsuarios)
                recargaUsuarios();
        });
    });
    QObject::connect(&sondeoUsuario, &Sondeo::terminado, [this](FinSondeo fin, int) {
        // Copied now because the delayed load runs later, when another user may already be on the
        // form.
        const int id = usuario.ID;
        if (fin == FinSondeo::Abandonada) {
            m_env.boxes.show(nullptr, core::kCaptionTarvex, kVerifiqueServidor, ui::MsgIcon::None);
            setStatus(QStringLiteral("Fin."));
            TraeUsuario(id);
            return;
        }
        setStatus(textoFinTarea(fin, sondeoUsuario.falla()));
        // TraeUsuario clears the status through Nuevo when the user is not found, so the delay
        // keeps the outcome in sight at least that long.
        despues(&sondeoUsuario, pausaMs, [this, id] { TraeUsuario(id); });
    });
    // Gives the blank user its validity dates before the form first reads them.
    NuevoUsuario();
}

void PropagarUsuarios::setStatus(const QString& s)
{
    if (status)
        status(s);
}

void PropagarUsuarios::info(const QString& text)
{
    m_env.boxes.show(nullptr, core::kCaptionTarvex, text, ui::MsgIcon::Information);
}

// True means the caller must leave without queueing anything. Propagar, Guardar, LeerDeTerminal
// and Suprime each pass a set of their own, so an open order holds back only a repeat of the same
// action.
bool PropagarUsuarios::enCurso(OrdenesEnCurso& ordenes)
{
    if (!ordenes.enCurso())
        return false;
    setStatus(kSolicitudEnCurso);
    return true;
}

// Queues one order per terminal and attaches the full list of users to each: 3 users for 2
// terminals make 2 orders and 6 AddPropagar calls. The answer holds just the orders that were
// written; it is empty when a check fails or the question is not answered with yes.
QList<int> PropagarUsuarios::Propagar(const QList<int>& usuarios, const QList<int>& filasTerminales)
{
    if (enCurso(m_ordenesPropagar))
        return {};
    if (usuarios.isEmpty()) {
        m_env.boxes.show(nullptr, core::kCaptionTarvex, QStringLiteral("Seleccione al menos un Empleado"), ui::MsgIcon::None);
        return {};
    }
    if (filasTerminales.isEmpty()) {
        m_env.boxes.show(nullptr, core::kCaptionTarvex, QStringLiteral("Seleccione al menos una Terminal"), ui::MsgIcon::None);
        return {};
    }
    if (m_env.boxes.confirm(nullptr, core::kCaptionTarvex,
                            QStringLiteral("¡ Los datos de las terminales seleccionadas serán sustituidos !\r\n¿Desea continuar?"),
                            ui::MsgIcon::Question)
        != ui::MsgAnswer::Yes)
        return {};
    setStatus(QStringLiteral("Generando tareas..."));
    // Comes before the first AddTask, so it cannot reach the orders this call is about to add.
    // encola keeps the same order.
    m_cola.CancelaEscrituras();
    QList<int> tareas;
    // Read once, so that all the orders of one request carry the same time.
    const QDateTime ahora = m_env.clock.now();
    for (int fila : filasTerminales) {
        const Terminal* t = terminales.en(fila);
        if (!t)
            continue;
        setStatus(QStringLiteral("Asignando Tarea a la estación ") + QString::number(t->Estacion) + QStringLiteral("..."));
        const int id = m_cola.AddTask(EnviarUsuarios, t->tarea(), ahora, ahora, 0, 0);
        // An order that was not written gets no user list: its rows would
        // point to no order (or to another workstation's).
        if (id <= 0)
            continue;
        tareas << id;
        for (int u : usuarios)
            m_cola.AddPropagar(id, u);
    }
    setStatus(QStringLiteral("Proceso en ejecución. Se asignaron ") + QString::number(usuarios.size())
              + QStringLiteral(" empleados a ") + QString::number(filasTerminales.size()) + QStringLiteral(" terminales."));
    // The same ids go to two places: the set that refuses a repeat while they are open, and the
    // poll whose end reloads the list of users.
    m_ordenesPropagar.anota(tareas);
    sondeoPropagar.iniciaTareas(m_cola, tareas);
    return tareas;
}

// The two capabilities are worked out again from the terminal's Info at each change of station.
// Without a terminal the text is empty, so nothing is carried over from the station before.
void PropagarUsuarios::TraeEstacion(int estacion)
{
    panel.TraeEstacion(estacion);
    const QString info = panel.terminal() ? panel.terminal()->Info : QString();
    huella = soportaHuella(info);
    rostro = soportaRostro(info);
}

// Resets the user alone and fills in the default validity dates. The terminal panel is left as it
// is; Nuevo clears both.
void PropagarUsuarios::NuevoUsuario()
{
    usuario = UsuarioEnrol{};
    usuario.Inicio = employees::inicioValidezTerminal();
    usuario.Expiracion = employees::finValidezTerminal();
}

// Empties the whole form: terminal, capabilities, status and user. It does not call
// usuarioCambiado, so a caller that needs the window to follow must do that itself, as TraeUsuario
// does.
void PropagarUsuarios::Nuevo()
{
    panel.Nuevo();
    huella = false;
    rostro = false;
    setStatus(QString());
    NuevoUsuario();
}

// The path follows the current user: ID 25 gives tmp/25.jpg under the program folder. usuario must
// therefore be set before the path is asked for.
QString PropagarUsuarios::archivoFoto() const
{
    return QDir(m_env.login.sRutaPrograma).filePath(QStringLiteral("tmp/") + QString::number(usuario.ID) + QStringLiteral(".jpg"));
}

// Reads the user into a local copy and replaces the current one only when the row was found.
// Otherwise the whole form is cleared, terminal included, and a message names the ID. Both ways
// call usuarioCambiado; an ID of 0 changes nothing and only shows a notice.
void PropagarUsuarios::TraeUsuario(int ID)
{
    if (ID == 0) {
        info(QStringLiteral("Seleccione un Usuario"));
        return;
    }
    QSqlQuery q;
    QString err;
    bool hallado = false;
    UsuarioEnrol u;
    if (m_env.session.select(q, QStringLiteral("SELECT ID, Name, Psw, Card, Authority, ValidBeginTime, ValidEndTime, Face, "
                                               "FP0, FP1, FP2 FROM UsuariosTerminal WHERE ID = ?"),
                             {ID}, &err)
        && q.next()) {
        hallado = true;
        u.ID = q.value(0).toInt();
        u.Nombre = q.value(1).toString();
        u.Password = q.value(2).toString();
        u.Tarjeta = q.value(3).toString();
        u.Rol = q.value(4).toInt();
        u.Inicio = q.value(5).toDateTime();
        u.Expiracion = q.value(6).toDateTime();
        u.Foto = q.value(7).isNull() ? QByteArray() : q.value(7).toByteArray();
        // Columns 8 to 10 are FP0 to FP2. A fingerprint counts only when its trimmed text is
        // longer than 10 characters, so empty or very short values add nothing to Huellas.
        for (int i = 8; i <= 10; ++i)
            if (QString::fromLatin1(q.value(i).toByteArray()).trimmed().size() > 10)
                ++u.Huellas;
    } else if (!err.isEmpty()) {
        m_env.log.errorArea(QStringLiteral("TraeUsuario"), err);
    }
    if (!hallado) {
        Nuevo();
        m_env.boxes.show(nullptr, core::kCaptionTarvex,
                         QStringLiteral("El Usuario ") + QString::number(ID) + QStringLiteral(" no ha sido registrado"),
                         ui::MsgIcon::None);
        if (usuarioCambiado)
            usuarioCambiado();
        return;
    }
    // Must come before archivoFoto is called below, or the photo would be written under the
    // previous user's ID.
    usuario = u;
    if (!u.Foto.isEmpty()) {
        QDir().mkpath(QFileInfo(archivoFoto()).absolutePath());
        QFile f(archivoFoto());
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(u.Foto);
    }
    if (usuarioCambiado)
        usuarioCambiado();
}

// Answers the next ID to use, not the highest one: 42 when the highest is 41, and 1 for an empty
// table. A failed read gives -1, so callers have to test for it before using the number.
int PropagarUsuarios::MaxId()
{
    QString err;
    const QVariant v = m_env.session.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM UsuariosTerminal"), {}, &err);
    if (!v.isValid()) {
        m_env.log.RegistraBitacoraArchivo(m_env.log.sello() + QStringLiteral("|MaxId|Error al leer la tabla UsuariosTerminal|")
                                          + err);
        return -1;
    }
    return v.toInt() + 1;
}

// False also when the count could not be read; only the log tells the two cases apart.
bool PropagarUsuarios::ExisteID(int ID)
{
    QString err;
    const QVariant v = m_env.session.scalar(QStringLiteral("SELECT COUNT(*) FROM UsuariosTerminal WHERE ID = ?"), {ID}, &err);
    if (!v.isValid()) {
        m_env.log.errorArea(QStringLiteral("ExisteID"), err);
        return false;
    }
    return v.toInt() > 0;
}

// A terminal user and an employee are the same person when ID equals ClaveEmpleado. As in
// ExisteID, a failed read is logged and answers false.
bool PropagarUsuarios::ExisteEmpleado(int ID)
{
    QString err;
    const QVariant v = m_env.session.scalar(QStringLiteral("SELECT COUNT(*) FROM Empleados WHERE ClaveEmpleado = ?"), {ID}, &err);
    if (!v.isValid()) {
        m_env.log.errorArea(QStringLiteral("ExisteEmpleado"), err);
        return false;
    }
    return v.toInt() > 0;
}

namespace {

// The staged photo as it is stored; nullopt when the file cannot be read.
std::optional<QByteArray> leeFoto(const QString& archivo)
{
    // An empty optional means the file could not be opened, which differs from a file that holds
    // no bytes.
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

} // namespace

// The photo comes from the staged file, not from usuario.Foto, so Guardar has to write that file
// first. The same bytes go into Foto1 and Face.
bool PropagarUsuarios::InsertUser()
{
    // Set beforehand for the case where the photo cannot be read: the statement is then never run
    // and would leave no reason for the log.
    QString err = QStringLiteral("No se pudo leer ") + archivoFoto();
    const std::optional<QByteArray> foto = leeFoto(archivoFoto());
    const QDateTime ahora = m_env.clock.now();
    // The test of foto must stay first, because *foto may only be read when it holds a value. The
    // values are bound by position, so a column added to the statement needs its value at the same
    // place in the list.
    const bool ok = foto
                    && m_env.session.execInTransaction(
                        QStringLiteral("INSERT INTO UsuariosTerminal (ID, UltimaActualizacion, Name, UserType, UserStatus, "
                                       "UserTime, Psw, Card, DoorNum, TimeSectionNum, SpecialDaysScheduleNum, ValidBeginTime, "
                                       "ValidEndTime, Authority, Department, UserTimeSectionsNum, StartTimeInPeriodOfValidity, "
                                       "AuthOverdueTime, HolidayGroupIndex, UpdateTime, Foto1, Face) "
                                       "VALUES (?, ?, ?, 0, 0, 1, ?, ?, 1, 1, 1, ?, ?, ?, '', 0, ?, 0, 0, ?, ?, ?)"),
                        {usuario.ID, ahora, usuario.Nombre, usuario.Password, usuario.Tarjeta, usuario.Inicio,
                         usuario.Expiracion, usuario.Rol, ahora, ahora, *foto, *foto},
                        &err);
    if (!ok)
        m_env.log.errorArea(QStringLiteral("InsertUser"), err);
    return ok;
}

// Writes the same columns as InsertUser and puts the fixed ones back to the values of a new user.
// The fingerprint columns are not named, so they keep what they hold. The ID is bound last because
// its mark stands in the WHERE clause.
bool PropagarUsuarios::UpdateUser()
{
    QString err = QStringLiteral("No se pudo leer ") + archivoFoto();
    const std::optional<QByteArray> foto = leeFoto(archivoFoto());
    const QDateTime ahora = m_env.clock.now();
    const bool ok = foto
                    && m_env.session.execInTransaction(
                        QStringLiteral("UPDATE UsuariosTerminal SET UltimaActualizacion = ?, Name = ?, UserType = 0, "
                                       "UserStatus = 0, UserTime = 1, Psw = ?, Card = ?, DoorNum = 1, TimeSectionNum = 1, "
                                       "SpecialDaysScheduleNum = 1, ValidBeginTime = ?, ValidEndTime = ?, Authority = ?, "
                                       "Department = '', UserTimeSectionsNum = 0, StartTimeInPeriodOfValidity = ?, "
                                       "AuthOverdueTime = 0, HolidayGroupIndex = 0, UpdateTime = ?, Foto1 = ?, Face = ? "
                                       "WHERE ID = ?"),
                        {ahora, usuario.Nombre, usuario.Password, usuario.Tarjeta, usuario.Inicio, usuario.Expiracion,
                         usuario.Rol, ahora, ahora, *foto, *foto, usuario.ID},
                        &err);
    if (!ok)
        m_env.log.errorArea(QStringLiteral("UpdateUser"), err);
    return ok;
}

// Creates a minimal employee from the terminal user: ID, name and a hiring date 12 months before
// now, with fixed values for the rest. ClavePlan is not 0, so punches of this employee pass the
// plan test in LecturaDeRegistros::Procesar.
bool PropagarUsuarios::InsertEmpleado()
{
    QString err;
    const bool ok = m_env.session.execInTransaction(
        QStringLiteral("INSERT INTO Empleados (Status, ClaveEmpleado, Nombre, FechaDeContratacion, ClavePlan, Sexo, "
                       "TipoRelacion, ClaveDepartamento, ClavePuesto, Referencia, SeguroSocial, RFC, CURP, ApellidoPaterno, "
                       "ApellidoMaterno, Calle, Colonia, Municipio, TelefonoCasa, EMail) "
                       "VALUES (0, ?, ?, ?, 6, 'F', 0, 0, 0, '', '', '', '', '', '', '', '', '', '', '')"),
        {usuario.ID, usuario.Nombre, m_env.clock.now().addMonths(-12)}, &err);
    if (!ok)
        m_env.log.errorArea(QStringLiteral("InsertEmpleado"), err);
    return ok;
}

// Needs a terminal in the panel; its three callers refuse station 0 first. Answers the id of the
// new order, which the callers take as written only when it is above 0.
int PropagarUsuarios::encola(int tipo, int id)
{
    const Terminal& t = *panel.terminal();
    setStatus(QStringLiteral("Generando tareas..."));
    m_cola.CancelaEscrituras();
    setStatus(QStringLiteral("Asignando Tarea a la estación ") + QString::number(t.Estacion) + QStringLiteral("..."));
    const QDateTime ahora = m_env.clock.now();
    // An order to send users carries 0 in both places, since its users are attached through
    // AddPropagar. The other types carry the user itself: reading user 25 passes 25 twice.
    return m_cola.AddTask(tipo, t.tarea(), ahora, ahora, tipo == EnviarUsuarios ? 0 : id, tipo == EnviarUsuarios ? 0 : id);
}

// Works in a fixed order: checks, question, photo file, user row, employee row, and last the order
// to the terminal. A failure in the database steps ends the call before anything is queued, so the
// terminal is not sent a user that was not stored.
bool PropagarUsuarios::Guardar()
{
    if (enCurso(m_ordenesGuardar))
        return false;
    if (panel.estacion() == 0) {
        info(QStringLiteral("Seleccione la Terminal de Destino"));
        return false;
    }
    if (usuario.ID == 0) {
        info(QStringLiteral("Seleccione el Usuario que desea Modificar"));
        return false;
    }
    if (usuario.Nombre.isEmpty()) {
        info(QStringLiteral("Falta el nombre del Usuario"));
        return false;
    }
    if (usuario.Foto.isEmpty()) {
        info(QStringLiteral("Falta la Biophoto del Usuario"));
        return false;
    }
    if (m_env.boxes.confirm(nullptr, core::kCaptionTarvex,
                            QStringLiteral("¡ Los datos de la terminal serán sustituidos !\r\n¿Desea continuar?"),
                            ui::MsgIcon::Question)
        != ui::MsgAnswer::Yes)
        return false;
    QDir().mkpath(QFileInfo(archivoFoto()).absolutePath());
    {
        // The inner block closes the file before the save reads it back; while it was open, part
        // of the photo could still be in the write buffer.
        QFile f(archivoFoto());
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(usuario.Foto);
    }
    const QString id = QString::number(usuario.ID);
    // Asked before saving and kept for the status text, because afterwards the user would exist in
    // either case.
    const bool existia = ExisteID(usuario.ID);
    const bool guardado = existia ? UpdateUser() : InsertUser();
    if (!guardado) {
        m_env.boxes.show(nullptr, core::kCaptionTarvex,
                         QStringLiteral("Error al guardar al Usuario ") + id + QStringLiteral(", consulte la bitácora"),
                         ui::MsgIcon::Error);
        return false;
    }
    setStatus((existia ? QStringLiteral("Se actualizó al Usuario ") : QStringLiteral("Se añadió el Usuario ")) + id);
    // The pending punches are joined to Empleados by this same number, so the user needs an
    // employee row as well. If adding it fails, the user row already saved stays, but no order
    // goes out.
    if (!ExisteEmpleado(usuario.ID)) {
        if (!InsertEmpleado()) {
            m_env.boxes.show(nullptr, core::kCaptionTarvex,
                             QStringLiteral("Error al añadir al Empleado ") + id + QStringLiteral(", consulte la bitácora"),
                             ui::MsgIcon::Error);
            return false;
        }
        setStatus(QStringLiteral("Se añadió el Empleado ") + id);
    }
    // SendUserToDevice
    const int tarea = encola(EnviarUsuarios, usuario.ID);
    // As in Propagar, the user is attached only to an order that was really written.
    if (tarea > 0)
        m_cola.AddPropagar(tarea, usuario.ID);
    m_ordenesGuardar.anota({tarea});
    setStatus(QStringLiteral("Proceso concluido. Se asignó el usuario ") + id + QStringLiteral(" a la terminal ")
              + QString::number(panel.estacion()));
    return tarea > 0;
}

// Queues the reading and starts the poll. When the poll ends, the handler set in the constructor
// loads the user from UsuariosTerminal again, which replaces whatever was typed on the form.
// Guardar and Suprime start no poll.
bool PropagarUsuarios::LeerDeTerminal()
{
    if (enCurso(m_ordenesLeer))
        return false;
    if (panel.estacion() == 0) {
        info(QStringLiteral("Seleccione la Terminal de donde se efectuará la lectura"));
        return false;
    }
    if (usuario.ID == 0) {
        info(QStringLiteral("Seleccione un Usuario, este debe de estar dado de alta en Empleados"));
        return false;
    }
    const int tarea = encola(LeerUsuario, usuario.ID);
    m_ordenesLeer.anota({tarea});
    sondeoUsuario.iniciaTareas(m_cola, {tarea});
    return tarea > 0;
}

// Only asks the terminal to remove the user: the rows in UsuariosTerminal and Empleados are not
// touched here. True means the order was queued, not that the terminal has carried it out.
bool PropagarUsuarios::Suprime()
{
    if (enCurso(m_ordenesSuprime))
        return false;
    if (panel.estacion() == 0) {
        info(QStringLiteral("Seleccione la Terminal de Enrolamiento"));
        return false;
    }
    if (usuario.ID == 0) {
        info(QStringLiteral("Seleccione el Usuario que desea Suprimir de la Terminal"));
        return false;
    }
    if (m_env.boxes.confirm(nullptr, core::kCaptionTarvex,
                            QStringLiteral("¡ El Usuario Seleccionado será Suprimido de la Terminal Seleccionada  !\r\n"
                                           "¿Desea continuar?"),
                            ui::MsgIcon::Question)
        != ui::MsgAnswer::Yes)
        return false;
    const int tarea = encola(SuprimirUsuario, usuario.ID);
    m_ordenesSuprime.anota({tarea});
    setStatus(QStringLiteral("Proceso concluido. Se solicitó a la Terminal ") + QString::number(panel.estacion())
              + QStringLiteral(" que suprimiera al usuario ") + QString::number(usuario.ID));
    return tarea > 0;
}

} // namespace tarvex::terminals
