// The terminal registry, the registration window's rules and the terminal picker.
#include "terminals/logic/terminales.h"

#include "core/logic/connection.h"
#include "dialogs/gridreport/logic/grid_report.h"
#include "platform/ui/seams.h"
#include "shared/db/session.h"
#include "shared/textlog.h"

#include <QFile>
#include <QSqlQuery>

namespace tarvex::terminals {

using gridreport::column;

namespace {

// Reads and writes the terminal registry, fills the grids that list it, and applies the rules of
// the registration form. Registrar queues a read order and remembers its number and address;
// CheckStatus then polls that order and, once it is done, finds the row by that address and loads
// it into the form. Guardar and Suprimir check the form before they touch the table. Database
// failures are logged where they happen and come back as false, nullopt, -1 or an empty value, so
// callers decide what to tell the user.
const QString kEstaciones = QStringLiteral("Estaciones");
const QString kLeerTabla = QStringLiteral("Error al leer la tabla Terminales");

// leeTerminal reads these columns by position, so a change in their order or number must be made
// in both places.
const char* kColumnasTerminal = "Estacion, Descripcion, IP, Port, Modelo, Serial, UserName, Password, Info";

// The query must already stand on a row; positions 0 to 8 follow kColumnasTerminal. Queries with
// another column list, such as the one in OpenDataTerminales, can't be read with it.
Terminal leeTerminal(const QSqlQuery& q)
{
    Terminal t;
    t.Estacion = q.value(0).toInt();
    t.Descripcion = q.value(1).toString();
    t.IP = q.value(2).toString();
    t.Port = q.value(3).toInt();
    t.Modelo = q.value(4).toString();
    t.Serial = q.value(5).toString();
    t.UserName = q.value(6).toString();
    t.Password = q.value(7).toString();
    t.Info = q.value(8).toString();
    return t;
}

// Both sides are raised to upper case, so the marker matches in whatever case the text uses and
// wherever it stands in it.
bool contieneMarca(const QString& info, const QString& marca)
{
    return info.toUpper().contains(marca.toUpper());
}

} // namespace

bool soportaHuella(const QString& info)
{
    return contieneMarca(info, QStringLiteral("SupportFingerPrint:Support"));
}

bool soportaRostro(const QString& info)
{
    return contieneMarca(info, QStringLiteral("IsSupportFaceAuth:True"));
}

// The definition is built on the first call and kept for the life of the program, so the reference
// handed out stays valid.
const dialogs::PickerDef& seleccionarEstacionesDef()
{
    static const dialogs::PickerDef def = [] {
        dialogs::PickerDef d;
        d.windowClass = QStringLiteral("TfrmSeleccionarEstaciones");
        d.caption = QStringLiteral("Seleccionar Estaciones");
        d.from = QStringLiteral("Terminales");
        d.columns = {{QStringLiteral("Estacion"), QStringLiteral("Estacion"), QStringLiteral("Estación")},
                     {QStringLiteral("Descripcion"), QStringLiteral("Descripcion"), QStringLiteral("Descripción")},
                     {QStringLiteral("IP"), QStringLiteral("IP"), QStringLiteral("IP")},
                     {QStringLiteral("Modelo"), QStringLiteral("Modelo"), QStringLiteral("Modelo")},
                     {QStringLiteral("Serial"), QStringLiteral("Serial"), QStringLiteral("Serial")}};
        d.orderBy = QStringLiteral("Estacion");
        d.keyField = QStringLiteral("Estacion");
        d.logArea = d.caption;
        d.openLine = QStringLiteral("Error al abrir la tabla de Estaciones");
        // The three windows receive the chosen station through the same call,
        // TraeEstacionTarget::TraeEstacion. A further window needs its name in this list and has
        // to implement that interface.
        for (const char* opcion : {"RegistrarTerminales", "LecturaDeUsuarios", "PropagarUsuarios"})
            d.dispatch << dialogs::PickDispatch{QString::fromLatin1(opcion), dialogs::Via::Form,
                                                dialogs::callKey(&TraeEstacionTarget::TraeEstacion)};
        return d;
    }();
    return def;
}

// The order must match the values ListaTerminales::carga puts in a row, seven of them from station
// to user name.
QList<grid::GridColumn> columnasTerminales()
{
    return {column("Estacion", QStringLiteral("Estación"), 70, grid::EditItem::Label),
            column("Descripcion", QStringLiteral("Descripción"), 200),
            column("IP", QStringLiteral("IP "), 120),
            column("Port", QStringLiteral("Puerto"), 70, grid::EditItem::Label),
            column("Modelo", QStringLiteral("Modelo "), 130),
            column("Serial", QStringLiteral("Serial "), 150),
            column("UserName", QStringLiteral(" UserName "), 100)};
}

QList<grid::GridColumn> columnasRegistroTerminales()
{
    // The same columns under the registry's own captions, and the capability text.
    QList<grid::GridColumn> c = columnasTerminales();
    // Captions are paired with columns by index. A column added to columnasTerminales needs its
    // caption here at the same position, or the loop reads past the end of this list.
    const QStringList titulos = {QStringLiteral("Estación"), QStringLiteral("Descripción"), QStringLiteral("IP"),
                                 QStringLiteral("Port"),     QStringLiteral("Modelo"),      QStringLiteral("Serial"),
                                 QStringLiteral("Usuario")};
    for (int i = 0; i < c.size(); ++i)
        c[i].caption = titulos[i];
    // Info comes last because OpenDataTerminales selects it as the eighth value, after the seven
    // shared columns.
    c << column("Info", QStringLiteral("Info"), 200);
    return c;
}

// The rows go from the query straight into the model, so the SELECT has its own column list,
// without the password and in the order of columnasRegistroTerminales.
bool OpenDataTerminales(db::Session& session, const TextLog& log, grid::GridModel& model)
{
    // Cleared before the read, so after a failure the grid is empty and does not show old rows.
    model.clear();
    QSqlQuery q;
    QString err;
    if (!session.select(q, QStringLiteral("SELECT Estacion, Descripcion, IP, Port, Modelo, Serial, UserName, Info "
                                          "FROM Terminales ORDER BY Estacion"),
                        {}, &err)) {
        log.error(QStringLiteral("Terminales"), QStringLiteral("Error al leer la tabla"), err);
        return false;
    }
    model.loadFromQuery(q);
    return true;
}

// Fills two lists in one pass: the full terminals kept here and the rows shown in the grid. Both
// get one entry per record in the same order, which lets en() use a source row number as an index.
bool ListaTerminales::carga(db::Session& session, const TextLog& log, const QString& area, grid::GridModel& model)
{
    // Both lists are emptied together before the query, so a failed read can't leave rows in one
    // without their terminals in the other.
    m_terminales.clear();
    model.clear();
    QSqlQuery q;
    QString err;
    if (!session.select(q, QStringLiteral("SELECT ") + QLatin1String(kColumnasTerminal) + QStringLiteral(" FROM Terminales ORDER BY Estacion"),
                        {}, &err)) {
        log.errorArea(area, err);
        return false;
    }
    std::vector<QVariantList> rows;
    while (q.next()) {
        const Terminal t = leeTerminal(q);
        m_terminales << t;
        rows.push_back({t.Estacion, t.Descripcion, t.IP, t.Port, t.Modelo, t.Serial, t.UserName});
    }
    model.setRows(std::move(rows));
    return true;
}

// Rows count from 0: with three terminals, 0 to 2 answer a pointer, while -1 and 3 answer nullptr.
// The pointer leads into the list itself, so it must not be kept across another carga.
const Terminal* ListaTerminales::en(int fila) const
{
    return fila >= 0 && fila < m_terminales.size() ? &m_terminales[fila] : nullptr;
}

void avisaEstacionNoRegistrada(ui::MessageBoxes& boxes, int estacion)
{
    boxes.show(nullptr, core::kCaptionTarvex,
               QStringLiteral("La Estación ") + QString::number(estacion) + QStringLiteral(" no ha sido registrada"),
               ui::MsgIcon::None);
}

// --- Registry -----------------------------------------------------------------

RegistroTerminales::RegistroTerminales(db::Session& session, const TextLog& log) : m_session(session), m_log(log) {}

// A missing row and a failed read both answer nullopt; a caller that has to tell them apart passes
// ok, which is true for the missing row.
std::optional<Terminal> RegistroTerminales::Trae(int estacion, bool* ok)
{
    QSqlQuery q;
    QString err;
    const bool leido = m_session.select(
        q, QStringLiteral("SELECT ") + QLatin1String(kColumnasTerminal) + QStringLiteral(" FROM Terminales WHERE Estacion = ?"),
        {estacion}, &err);
    if (ok)
        *ok = leido;
    if (!leido) {
        m_log.error(kEstaciones, kLeerTabla, err);
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    return leeTerminal(q);
}

// When several stations share an address and port, the order by station with FIRST 1 picks the
// lowest number.
std::optional<Terminal> RegistroTerminales::TraeEstacionByIP(const QString& ip, int port)
{
    QSqlQuery q;
    QString err;
    if (!m_session.select(q,
                          QStringLiteral("SELECT FIRST 1 ") + QLatin1String(kColumnasTerminal)
                              + QStringLiteral(" FROM Terminales WHERE IP = ? AND Port = ? ORDER BY Estacion"),
                          {ip, port}, &err)) {
        m_log.error(kEstaciones, kLeerTabla, err);
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    return leeTerminal(q);
}

int RegistroTerminales::MaxEstacion()
{
    QString err;
    // COALESCE turns the NULL that MAX gives on an empty table into 0, so the first station gets 1
    // and an invalid value can be taken as a failed read. With 1, 2 and 7 stored the answer is 8;
    // gaps are not filled.
    const QVariant v = m_session.scalar(QStringLiteral("SELECT COALESCE(MAX(Estacion), 0) FROM Terminales"), {}, &err);
    if (!v.isValid()) {
        m_log.error(kEstaciones, kLeerTabla, err);
        return -1;
    }
    return v.toInt() + 1;
}

// A failed count is logged and answers false, the same as a station that isn't there.
bool RegistroTerminales::ExisteEstacion(int estacion)
{
    QString err;
    const QVariant v = m_session.scalar(QStringLiteral("SELECT COUNT(*) FROM Terminales WHERE Estacion = ?"), {estacion}, &err);
    if (!v.isValid()) {
        m_log.error(kEstaciones, kLeerTabla, err);
        return false;
    }
    return v.toInt() > 0;
}

bool RegistroTerminales::InsertEstacion(const Terminal& t)
{
    QString err;
    if (!m_session.execInTransaction(QStringLiteral("INSERT INTO Terminales (Estacion, Descripcion, IP, Port, Modelo, Serial, "
                                                    "Password) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                                     {t.Estacion, t.Descripcion, t.IP, t.Port, t.Modelo, t.Serial, t.Password}, &err)) {
        m_log.error(kEstaciones, QStringLiteral("Error al actualizar la Estación en la DB"), err);
        return false;
    }
    return true;
}

bool RegistroTerminales::UpdateEstacion(const Terminal& t)
{
    QString err;
    // Two statements are needed because an empty password means "leave it as it is": the first
    // doesn't name the column at all, while binding the empty text would wipe the stored one.
    const bool ok = t.Password.isEmpty()
                        ? m_session.execInTransaction(QStringLiteral("UPDATE Terminales SET Descripcion = ?, IP = ?, Port = ?, "
                                                                     "Modelo = ?, Serial = ? WHERE Estacion = ?"),
                                                      {t.Descripcion, t.IP, t.Port, t.Modelo, t.Serial, t.Estacion}, &err)
                        : m_session.execInTransaction(QStringLiteral("UPDATE Terminales SET Descripcion = ?, IP = ?, Port = ?, "
                                                                     "Modelo = ?, Serial = ?, Password = ? WHERE Estacion = ?"),
                                                      {t.Descripcion, t.IP, t.Port, t.Modelo, t.Serial, t.Password, t.Estacion},
                                                      &err);
    if (!ok)
        m_log.error(kEstaciones, QStringLiteral("Error al modificar la Estación en la DB"), err);
    return ok;
}

bool RegistroTerminales::DeleteEstacion(int estacion)
{
    QString err;
    if (!m_session.execInTransaction(QStringLiteral("DELETE FROM Terminales WHERE Estacion = ?"), {estacion}, &err)) {
        m_log.error(kEstaciones, QStringLiteral("Error al suprimir una estación"), err);
        return false;
    }
    return true;
}

QByteArray RegistroTerminales::TraeFoto(int estacion)
{
    QSqlQuery q;
    QString err;
    if (!m_session.select(q, QStringLiteral("SELECT FotoTerminal FROM Terminales WHERE Estacion = ?"), {estacion}, &err)) {
        m_log.error(QStringLiteral("Terminales"), QStringLiteral("Error al leer la foto de la terminal"), err);
        return {};
    }
    // No such row, a NULL picture and a failed read all come back as an empty array; only the last
    // one leaves a log line.
    return q.next() && !q.value(0).isNull() ? q.value(0).toByteArray() : QByteArray();
}

bool RegistroTerminales::UpdateFoto(int estacion, const QString& fotoFile)
{
    // Starts as a null of byte-array type, which Qt binds as SQL NULL. A blank file name leaves it
    // that way, and the update then clears the picture.
    QVariant foto{QMetaType(QMetaType::QByteArray)};
    if (!fotoFile.trimmed().isEmpty()) {
        QFile f(fotoFile.trimmed());
        // A file that is missing or can't be opened ends here, before the database is touched, so
        // the stored picture stays.
        if (!f.exists() || !f.open(QIODevice::ReadOnly))
            return false;
        foto = f.readAll();
    }
    QString err;
    if (!m_session.execInTransaction(QStringLiteral("UPDATE Terminales SET FotoTerminal = ? WHERE Estacion = ?"),
                                     {foto, estacion}, &err)) {
        m_log.error(QStringLiteral("Terminales"), QStringLiteral("Error al actualizar la foto"), err);
        return false;
    }
    return true;
}

// --- Registration window --------------------------------------------------------

RegistrarTerminales::RegistrarTerminales(const Entorno& env)
    : m_env(env), m_registro(env.session, env.log), m_cola(env.session, env.log)
{
}

void RegistrarTerminales::info(const QString& caption, const QString& text)
{
    m_env.boxes.show(nullptr, caption, text, ui::MsgIcon::Information);
}

// Sets the box and the loaded station to the same number, so forma.estacion() answers this
// terminal from now on. User name and password are left alone: CheckStatus wants to keep what was
// typed, and TraeEstacion sets them itself.
void RegistrarTerminales::cargaForma(const Terminal& t)
{
    forma.estacionCaja = t.Estacion;
    forma.estacionCargada = t.Estacion;
    forma.Descripcion = t.Descripcion;
    forma.IP = t.IP;
    forma.Port = t.Port;
    forma.Modelo = t.Modelo;
    forma.Serial = t.Serial;
    forma.Info = t.Info;
}

void RegistrarTerminales::Nuevo()
{
    // The defaults put estacionCargada back to 0, so Guardar and Suprimir go by the number in the
    // box.
    forma = FormaTerminal{};
    forma.estacionCaja = m_registro.MaxEstacion();
}

// Station 0 changes nothing in the form. A station that can't be found resets it but keeps the
// requested number in the box, with port 4370 instead of the form's default 37777 and no loaded
// station.
void RegistrarTerminales::TraeEstacion(int estacion)
{
    if (estacion == 0) {
        info(core::kCaptionTarvex, QStringLiteral("Seleccione una Estación"));
        return;
    }
    const std::optional<Terminal> t = m_registro.Trae(estacion);
    if (!t) {
        const int caja = estacion;
        forma = FormaTerminal{};
        forma.estacionCaja = caja;
        forma.Port = 4370;
        avisaEstacionNoRegistrada(m_env.boxes, estacion);
        return;
    }
    cargaForma(*t);
    forma.UserName = t->UserName;
    forma.Password.clear();   // the stored one stays where it is
}

// The checks run in a fixed order: an order of this window still open, missing data, then an order
// of the same type already waiting in the table. Nothing is queued until all of them pass, and a
// true answer means m_taskId holds a written order for CheckStatus to poll.
bool RegistrarTerminales::Registrar()
{
    // Its own order still waiting or being read by the server.
    if (m_ordenes.enCurso()) {
        setStatus(kSolicitudEnCurso);
        return false;
    }
    const char* faltante = nullptr;
    // The stored password of the loaded station serves when the box is left
    // empty (the form never shows it).
    QString password = forma.Password;
    // The stored password is borrowed only while address and port are still those of the loaded
    // station, so it is not sent to a different terminal. If the row says port 37777 and the form
    // now says 4370, the password stays empty and the user is asked for it.
    if (password.isEmpty() && forma.estacionCargada > 0) {
        const std::optional<Terminal> t = m_registro.Trae(forma.estacionCargada);
        if (t && t->IP == forma.IP.trimmed() && t->Port == forma.Port)
            password = t->Password;
    }
    if (forma.IP.trimmed().isEmpty())
        faltante = "La IP de la terminal es requerida";
    else if (forma.UserName.trimmed().isEmpty())
        faltante = "El nombre del usuario administrador de la terminal es requerido";
    else if (password.isEmpty())
        faltante = "El password es requerido";
    else if (forma.Port == 0)
        faltante = "El puerto de la terminal no esta definido";
    if (faltante) {
        info(core::kCaptionTarvex, QString::fromUtf8(faltante));
        return false;
    }
    // m_ordenes covers the orders noted by this window; this asks the shared table, so a waiting
    // order from another workstation stops the request too.
    if (m_cola.TaskExist(LeerDatosTerminal)) {
        setStatus(QStringLiteral("¡Ya hay una solicitud de este tipo. Cheque el Servidor Dahua!"));
        return false;
    }
    // Station and serial keep their defaults, 0 and empty: the order is addressed by IP and port,
    // and the terminal may not be registered yet.
    TerminalTarea t;
    t.IP = forma.IP.trimmed();
    t.Port = forma.Port;
    t.UserName = forma.UserName;
    t.Password = password;
    const QDateTime ahora = m_env.clock.now();
    const int id = m_cola.AddTask(LeerDatosTerminal, t, ahora, ahora, 0, 0);
    if (id <= 0) {
        setStatus(QStringLiteral("¡Error al intentar registrar la terminal!"));
        return false;
    }
    m_taskId = id;
    m_ordenes.anota({id});
    // Kept apart from the form because the user can edit the address while the poll runs;
    // CheckStatus must look for the row under the address the order was sent with.
    m_ipOrden = t.IP;
    m_portOrden = t.Port;
    setStatus(QStringLiteral("Esperando respuesta de la terminal..."));
    return true;
}

// Meant to be called on each tick of the poll, after Registrar has answered true. It only reads
// the order; the form changes in the finished case alone.
Avance RegistrarTerminales::CheckStatus()
{
    const std::optional<EstadoOrden> e = m_cola.Estado(m_taskId);
    // An order that can't be read counts as still waiting, so one failed read doesn't end the
    // poll; the tick limit does that in the end.
    if (!e || e->Status == Pendiente)
        return Avance::Esperando;
    if (e->Status == EnProceso) {
        setStatus(QStringLiteral("Solicitud en proceso..."));
        return Avance::EnProceso;
    }
    // Must come before the success path, since a failed order also has Status 2. Status 2 with
    // Result -1 stops here, while Status 2 with Result 0 goes on and loads the row.
    if (e->fallida()) {
        // Nothing was read: the form keeps what it shows.
        setStatus(QStringLiteral("Solicitud fallida. ") + e->ResultMessage);
        return Avance::Fallida;
    }
    // The status line and the answer are the same whether or not a row turns up for that address;
    // without one the form keeps its contents.
    setStatus(QStringLiteral("Solicitud concluida. ") + e->ResultMessage);
    // The user box keeps what was typed.
    if (const std::optional<Terminal> t = m_registro.TraeEstacionByIP(m_ipOrden, m_portOrden))
        cargaForma(*t);
    return Avance::Concluida;
}

void RegistrarTerminales::SinRespuesta()
{
    setStatus(QStringLiteral("El servidor Tarvex - Dahua no responde!"));
}

// Stops at the first missing field with its own message, and writes nothing before all four checks
// have passed.
bool RegistrarTerminales::Guardar()
{
    const int estacion = forma.estacion();
    if (estacion == 0) {
        info(kEstaciones, QStringLiteral("Para registrar una nueva estación oprima el botón Nuevo"));
        return false;
    }
    if (forma.Descripcion.trimmed().isEmpty()) {
        info(kEstaciones, QStringLiteral("Falta la descripción"));
        return false;
    }
    if (forma.IP.trimmed().isEmpty()) {
        info(core::kCaptionTarvex, QStringLiteral("Falta la IP"));
        return false;
    }
    // The serial is what reading the terminal fills in, so an empty one sends the user to that
    // step first.
    if (forma.Serial.trimmed().isEmpty()) {
        info(kEstaciones, QStringLiteral("Oprima el botón \"Leer datos de la Terminal\""));
        return false;
    }
    Terminal t;
    t.Estacion = estacion;
    t.Descripcion = forma.Descripcion;
    t.IP = forma.IP;
    t.Port = forma.Port;
    t.Modelo = forma.Modelo;
    t.Serial = forma.Serial;
    t.Password = forma.Password;
    // The table decides between insert and update, not the form: a loaded station that was deleted
    // from another workstation in the meantime is inserted again.
    if (!m_registro.ExisteEstacion(estacion)) {
        if (!m_registro.InsertEstacion(t)) {
            m_env.boxes.show(nullptr, kEstaciones, QStringLiteral("Error al añadir la estación, consulte la bitácora"),
                         ui::MsgIcon::Error);
            return false;
        }
    } else if (!m_registro.UpdateEstacion(t)) {
        m_env.boxes.show(nullptr, kEstaciones, QStringLiteral("Error al modificar la estación, consulte la bitácora"),
                     ui::MsgIcon::Error);
        return false;
    }
    // A station just inserted becomes the loaded one, so the next Guardar updates it and Registrar
    // can fall back on its stored password. The typed password is cleared because it now lives in
    // the row.
    forma.estacionCargada = estacion;
    forma.estacionCaja = estacion;
    forma.Password.clear();
    setStatus(QStringLiteral("Se actualizarón los datos"));
    return true;
}

bool RegistrarTerminales::Suprimir()
{
    const int estacion = forma.estacion();
    if (estacion == 0) {
        info(kEstaciones, QStringLiteral("Seleccione la estación que desea suprimir"));
        return false;
    }
    // Checked before asking, so the user isn't made to confirm the removal of a row that is
    // already gone.
    if (!m_registro.ExisteEstacion(estacion)) {
        info(kEstaciones, QStringLiteral("La estación ya ha sido suprimida o no existe"));
        return false;
    }
    if (m_env.boxes.confirm(nullptr, kEstaciones, QStringLiteral("¿Desea suprimir este registro de la DB?"), ui::MsgIcon::Question)
        != ui::MsgAnswer::Yes)
        return false;
    if (!m_registro.DeleteEstacion(estacion)) {
        m_env.boxes.show(nullptr, kEstaciones, QStringLiteral("Error al suprimir la estación, consulte la bitácora"),
                     ui::MsgIcon::Error);
        return false;
    }
    setStatus(QStringLiteral("¡Se suprimió la Terminal de la DB!"));
    // Runs after the delete, so the next number is worked out without the removed row: deleting 8
    // from stations 1 to 8 puts 8 in the box again.
    Nuevo();
    return true;
}

} // namespace tarvex::terminals
