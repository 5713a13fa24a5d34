/*
 * Keeps a system user in two places: a row of UsuariosSistema, whose password and rights text are
 * enciphered, and a user of the database server with grants of its own. Free functions hold what
 * needs no database: the table of rights boxes, its coding to a text of '0' and '1', the refusals
 * and the wording of the user statements. Guardar checks the input, writes the row, then creates
 * or alters the server user and grants the tables; Suprimir removes the row first and the server
 * user after it. These steps share the connection in m_services, and the server-user steps close
 * and reopen it, so a session reference must not be held across them.
 */
#include "admin/logic/usuarios_sistema.h"

#include "core/logic/audit.h"
#include "core/logic/connection.h"
#include "core/logic/login_state.h"
#include "core/logic/services.h"
#include "platform/ui/seams.h"
#include "shared/cipher.h"
#include "shared/db/accounts.h"
#include "shared/db/session.h"
#include "shared/secrets.h"
#include "shared/textlog.h"

#include <QCoreApplication>
#include <QSqlQuery>

namespace tarvex::admin {

namespace {

// Audit concepts of the row changes: InsertUsuario, UpdateUsuario and DeleteUsuario each write
// theirs only after the statement has succeeded, so a failed attempt leaves a log line but no
// audit row.
constexpr int kConceptoAltaUsuario = 72;
constexpr int kConceptoModificoUsuario = 73;
constexpr int kConceptoSuprimioUsuario = 74;

const QString kArea = QStringLiteral("Usuarios del Sistema");
const QString kCaption = QStringLiteral("Tarvex");

// A rights text this long at least can hold an enciphered string of 100 positions.
constexpr int kMinimoTarvexsCifrado = 80;

// Builds one row of the rights table. The texts go through fromUtf8 because names such as
// "Catálogos" and "Períodos" hold accented letters, which a Latin-1 reading of the same bytes
// would garble. An empty grupo marks a box that belongs to no group.
CasillaTarvex c(int pos, const char* tab, const char* caption, const char* grupo = "")
{
    return {pos, QString::fromUtf8(tab), QString::fromUtf8(caption), QString::fromUtf8(grupo)};
}

// Tables a system user is granted, in the order they are granted.
const char* const kTablasConDerechos[] = {
    "Checadas", "Informes", "Cuentas", "Departamentos", "Grupos", "Empresa", "Procesos", "ProgramaDia",
    "Programas", "ProgramaTerminal", "Roles", "Terminales", "TipoProceso", "TipoVerificacion",
    "UsuariosTerminal", "RegFotoHuella", "ZonasHorarias", "SMS", "Logs", "TipoDia", "Incidencias",
    "CatalogoIncidencias", "TipoChecada", "Fechas", "CalendarioMaestro", "CalendarioDetalle", "Horarios",
    "PlanAsistenciaMaestro", "PlanAsistenciaDetalle", "Periodos", "Asistencia", "ReglaVacacionalMaestro",
    "ReglaVacacionalDetalle", "CentrosDeCosto", "Sucursales", "Empleados", "Paises", "Nacionalidades", "Estados",
    "Festivos", "Puestos", "UsuariosSistema", "Documentos", "TipoDocumento"};

// The result is joined into the SQL text of TraeOrganizacion, so it must stay a fixed name and
// never come from input. A new organisation kind needs a case here, in seleccioneTexto and in
// claveTexto; without one the empty text at the end would leave the SELECT without a column.
QString descripcionColumna(core::Organizacion kind)
{
    switch (kind) {
    case core::Organizacion::Departamento: return QStringLiteral("DescripcionDepartamento");
    case core::Organizacion::Puesto: return QStringLiteral("DescripcionPuesto");
    case core::Organizacion::Sucursal: return QStringLiteral("DescripcionSucursal");
    case core::Organizacion::CentroDeCosto: return QStringLiteral("DescripcionCentroDeCosto");
    }
    return {};
}

QString seleccioneTexto(core::Organizacion kind)
{
    switch (kind) {
    case core::Organizacion::Departamento: return QStringLiteral("Seleccione un Departamento");
    case core::Organizacion::Puesto: return QStringLiteral("Seleccione un Puesto");
    case core::Organizacion::Sucursal: return QStringLiteral("Seleccione una Sucursal");
    case core::Organizacion::CentroDeCosto: return QStringLiteral("Seleccione un Centro de Costo");
    }
    return {};
}

// Each text ends in a blank because the number is appended to it directly: department 12 gives "La
// clave de departamento 12 no ha sido registrada".
QString claveTexto(core::Organizacion kind)
{
    switch (kind) {
    case core::Organizacion::Departamento: return QStringLiteral("La clave de departamento ");
    case core::Organizacion::Puesto: return QStringLiteral("La clave de puesto ");
    case core::Organizacion::Sucursal: return QStringLiteral("La clave de sucursal ");
    case core::Organizacion::CentroDeCosto: return QStringLiteral("La clave del centro de costo ");
    }
    return {};
}

// The engine's message without the password, should it ever echo it.
QString sinPassword(QString message, const QString& password)
{
    // Replacing an empty text would put the mask between all the letters of the message, so an
    // empty password leaves it untouched. DropUsuario relies on this, as it has no password to
    // hide.
    if (!password.isEmpty())
        message.replace(password, QStringLiteral("***"));
    return message;
}

} // namespace

// The single list of rights that can be ticked. The number is the box's 1-based place in the
// stored rights text, so renumbering a row would give stored users a different right. The order of
// the rows is free of the numbers: 47 stands after 17. Captions repeat ("Horarios" is both 18 and
// 25), so only the number identifies a box. A new row needs a number not yet used and no greater
// than core::kRightsLength.
const QList<CasillaTarvex>& casillasTarvexs()
{
    // Built once, at the first call, and kept until the program ends, so callers may hold the
    // returned reference.
    static const QList<CasillaTarvex> casillas = {
        c(1, "Empleados", "Empleados"),
        c(2, "Empleados", "Herramientas"),
        c(3, "Empleados", "Empleados", "Empleados"),
        c(4, "Empleados", "Empleados Abreviado", "Empleados"),
        c(5, "Asistencia", "Tarjeta de Asistencia"),
        c(6, "Asistencia", "Aplicar Incidencias"),
        c(7, "Asistencia", "Registro Manual"),
        c(8, "Asistencia", "Períodos"),
        c(9, "Asistencia", "Control de Asistencia"),
        c(10, "Asistencia", "Asistencia", "Asistencia"),
        c(11, "Asistencia", "Asistencia por Columna", "Asistencia"),
        c(12, "Asistencia", "Puntualidad", "Asistencia"),
        c(13, "Asistencia", "Tiempo Extra", "Asistencia"),
        c(14, "Asistencia", "Tiempo Laborado", "Asistencia"),
        c(15, "Asistencia", "Incidencias", "Asistencia"),
        c(16, "Asistencia", "Asistencia del Día", "Asistencia"),
        c(17, "Asistencia", "Días Incompletos", "Asistencia"),
        c(47, "Asistencia", "Checadas", "Terminales"),
        c(18, "Calendarios", "Horarios"),
        c(19, "Calendarios", "Calendarios"),
        c(20, "Calendarios", "Vacaciones"),
        c(21, "Calendarios", "Reglas de Vacaciones"),
        c(22, "Calendarios", "Asignar Reglas de Vacaciones a Empleados"),
        c(23, "Calendarios", "Festivos"),
        c(24, "Calendarios", "Plan de Asistencia"),
        c(25, "Calendarios", "Horarios", "Calendarios"),
        c(26, "Calendarios", "Calendarios de Asistencia", "Calendarios"),
        c(27, "Calendarios", "Festivos", "Calendarios"),
        c(28, "Calendarios", "Plan de Asistencia", "Calendarios"),
        c(29, "Calendarios", "Reglas de Vacaciones", "Calendarios"),
        c(30, "Calendarios", "Vacaciones", "Calendarios"),
        c(31, "Calendarios", "Resumen de Vacaciones", "Calendarios"),
        c(32, "Catálogos", "Incidencias"),
        c(33, "Catálogos", "Departamentos"),
        c(34, "Catálogos", "Organigrama"),
        c(35, "Catálogos", "Puestos"),
        c(36, "Catálogos", "Sucursales"),
        c(37, "Catálogos", "Centros de Costo"),
        c(81, "Catálogos", "Tipo Documento"),
        c(38, "Catálogos", "Incidencias", "Catálogos"),
        c(39, "Catálogos", "Departamentos", "Catálogos"),
        c(40, "Catálogos", "Puestos", "Catálogos"),
        c(41, "Catálogos", "Sucursales", "Catálogos"),
        c(42, "Catálogos", "Centros de Costo", "Catálogos"),
        c(82, "Catálogos", "Tipo Documento", "Catálogos"),
        c(43, "Terminales", "Terminales"),
        c(44, "Terminales", "Lectura de Registros"),
        c(45, "Terminales", "Usuarios Propagar"),
        c(46, "Terminales", "Usuarios Leer"),
        c(50, "Terminales", "Terminales", "Terminales"),
        c(51, "Interfaces", "NOI"),
        c(52, "Interfaces", "iNominas"),
        c(53, "Interfaces", "Importar"),
        c(67, "Interfaces", "Respaldo Manual"),
        c(74, "Interfaces", "Importar de la versión 2.5"),
        c(54, "Gerencial", "Empresa"),
        c(55, "Gerencial", "Usuarios"),
        c(56, "Gerencial", "Estadísticas"),
        c(61, "Gerencial", "Reproceso"),
        c(68, "Gerencial", "Bitacora"),
        c(83, "Gerencial", "Consuiltas Personalizadas"),
        c(57, "Gerencial", "Puntualidad", "Gerencial"),
        c(58, "Gerencial", "Tiempo Extra", "Gerencial"),
        c(59, "Gerencial", "Tiempo Laborado", "Gerencial"),
        c(60, "Gerencial", "Incidencias", "Gerencial"),
        c(62, "Expedientes", "Datos Personales"),
        c(63, "Expedientes", "Ficha Médica"),
        c(64, "Expedientes", "Escolaridad"),
        c(65, "Expedientes", "Historia Laboral"),
        c(66, "Expedientes", "Expedientes por Empleado", "Expedientes"),
    };
    return casillas;
}

// The names must be spelled exactly as the tab texts in casillasTarvexs, accents included, for a
// tab and its boxes to be matched by name.
const QStringList& pestanasTarvexs()
{
    static const QStringList tabs = {QStringLiteral("Empleados"),  QStringLiteral("Asistencia"),
                                     QStringLiteral("Calendarios"), QStringLiteral("Catálogos"),
                                     QStringLiteral("Terminales"), QStringLiteral("Interfaces"),
                                     QStringLiteral("Gerencial"),  QStringLiteral("Expedientes")};
    return tabs;
}

QString captionGrupo(const QString& pestana)
{
    return pestana == QLatin1String("Gerencial") ? QStringLiteral("Resumenes") : QStringLiteral("Reportes");
}

// Starts from a text of kRightsLength zeros and sets a '1' for each ticked box: the set {1, 3}
// gives "101000...". The loop runs over the table and not over the set, so a number without a box
// is ignored and cannot write outside the text. Places without a box, such as 48 and 49, stay '0'.
QString EncodeTarvexs(const QSet<int>& marcadas)
{
    QString s(core::kRightsLength, QLatin1Char('0'));
    for (const CasillaTarvex& c : casillasTarvexs())
        if (marcadas.contains(c.posicion))
            s[c.posicion - 1] = QLatin1Char('1');
    // The length is the same however many boxes are ticked, which lets TraeUsuario judge a stored
    // text by its size.
    return s;
}

// The reverse of EncodeTarvexs. It asks only for the places in the table, so a mark at a place
// without a box is dropped, and a set of known boxes comes back unchanged after coding and
// decoding.
QSet<int> DecodeTarvexs(const QString& tarvexs)
{
    QSet<int> marcadas;
    for (const CasillaTarvex& c : casillasTarvexs())
        if (core::TraeTarvex(tarvexs, c.posicion))
            marcadas.insert(c.posicion);
    return marcadas;
}

// Taken from the table, so a box added there is included here without further change.
QSet<int> todasLasCasillas()
{
    QSet<int> todas;
    for (const CasillaTarvex& c : casillasTarvexs())
        todas.insert(c.posicion);
    return todas;
}

// Compares without outer blanks and in lower case, so " SysDBA " counts as reserved. The entries
// of the list must therefore be written in lower case, or they would never match. Both Guardar,
// through rechazoGuardar, and Suprimir depend on this check.
bool loginReservado(const QString& login)
{
    static const QStringList reservados = {QStringLiteral("user"),  QStringLiteral("sysdba"),
                                           QStringLiteral("admin"), QStringLiteral("administrador"),
                                           QStringLiteral("normal"), QStringLiteral("supervisor")};
    return reservados.contains(login.trimmed().toLower());
}

// Answers the first refusal that applies, or an empty text when the user may be saved, so the
// order of the checks decides which message is seen. `existe` only lifts the demand for a
// password; the two boxes must still agree, and a name is still required.
QString rechazoGuardar(const QString& login, const QString& nombre, const QString& passwordA,
                       const QString& passwordB, bool existe)
{
    const QString l = login.trimmed();
    if (l.isEmpty())
        return QStringLiteral("Para registrar un nuevo Usuario defina un Login");
    if (l.front().isDigit())
        return QStringLiteral("El Login no puede iniciar con un número, login inválido");
    bool entero = false;
    // Catches whole numbers that the first-digit test lets through because they begin with a sign:
    // "+5" starts with no digit but reads as 5 and is refused, while "ana5" is not a number and
    // goes on.
    const qlonglong n = l.toLongLong(&entero);
    if (entero && n > 0)
        return QStringLiteral("Login inválido");
    if (nombre.trimmed().isEmpty())
        return QStringLiteral("Falta el Nombre del Usuario");
    // A stored user keeps his password when both boxes are left empty.
    if (passwordA.trimmed().isEmpty() && !existe)
        return QStringLiteral("Falta el Password del Usuario");
    if (passwordA.trimmed() != passwordB.trimmed())
        return QStringLiteral("El primer password no es igual al segundo");
    if (loginReservado(l))
        return QStringLiteral("Este Login esta reservado");
    return {};
}

// The server's form of the login: "ana" becomes "ANA". The engine folds unquoted names to capitals
// but keeps quoted ones as written, so the capitals must be made here for the quoted name to mean
// the same user. ExisteUser looks up this same form.
QString usuarioServidor(const QString& login)
{
    return login.trimmed().toUpper();
}

// Quotes the name and doubles the quotes inside it, so the whole login stays one identifier: a"b
// becomes "A""B". The user and grant statements all take the name from here, which keeps them on
// the same server user.
QString identificadorServidor(const QString& login)
{
    QString name = usuarioServidor(login);
    name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// User statements accept no bound parameters, so the login and the password are part of the text
// itself: one as a quoted identifier, the other through db::sqlLiteral. This is also why an error
// of the engine could repeat the password and is passed through sinPassword.
QString sqlCreateUser(const QString& login, const QString& password)
{
    return QStringLiteral("CREATE USER ") + identificadorServidor(login) + QStringLiteral(" PASSWORD ")
        + db::sqlLiteral(password);
}

QString sqlAlterUser(const QString& login, const QString& password)
{
    return QStringLiteral("ALTER USER ") + identificadorServidor(login) + QStringLiteral(" SET PASSWORD ")
        + db::sqlLiteral(password);
}

QString sqlDropUser(const QString& login)
{
    return QStringLiteral("DROP USER ") + identificadorServidor(login);
}

// Answers one statement per table, in the order of kTablasConDerechos, for ExecCommand to run
// singly. `vistaPropia` tells whether the view db::kVistaUsuarioActual exists in this database:
// with it, SELECT is granted on the view in place of UsuariosSistema; without it, on the table
// itself.
QStringList sqlGrants(const QString& login, bool vistaPropia)
{
    QStringList grants;
    const QString to = QStringLiteral(" TO ") + identificadorServidor(login);
    for (const char* t : kTablasConDerechos) {
        const QString table = QString::fromLatin1(t);
        // The system users are written by the administrator only, and read
        // by each account in its own row only.
        if (table == QLatin1String("UsuariosSistema"))
            grants << QStringLiteral("GRANT SELECT ON ") + (vistaPropia ? db::kVistaUsuarioActual : table) + to;
        else
            grants << QStringLiteral("GRANT ALL ON ") + table + to;
    }
    return grants;
}

UsuariosSistemaController::UsuariosSistemaController(core::CoreServices& services) : m_services(services) {}

// The caller's text must begin with "|", since the stamp is put directly before it and the bar
// parts the fields of the log line.
void UsuariosSistemaController::registraError(const QString& lineaSinSello) const
{
    m_services.log.RegistraBitacoraArchivo(m_services.log.sello() + lineaSinSello);
}

// Looks the login up without regard to case. An empty optional stands for no connection, a failed
// query or no such user; only the failed query is logged here. Unreadable rights do not lose the
// user: the other fields are still answered, with no rights and tarvexsValidos false.
std::optional<UsuarioSistema> UsuariosSistemaController::TraeUsuario(const QString& login)
{
    if (!m_services.connection.ConnectDB())
        return std::nullopt;
    db::Session& s = m_services.connection.session();
    QString err;
    UsuarioSistema u;
    QString tarvexs;
    {
        // The query lives only in this block, so it is gone before the message box below can wait
        // for an answer.
        QSqlQuery q;
        if (!s.select(q,
                      QStringLiteral("SELECT Nombre, ApellidoPaterno, ApellidoMaterno, Nivel, Tarvexs, "
                                     "ClaveDepartamento, ClavePuesto, ClaveSucursal, ClaveCentroDeCosto "
                                     "FROM UsuariosSistema WHERE LOWER(Login) = LOWER(?)"),
                      {login.trimmed()}, &err)) {
            registraError(QStringLiteral("|Usuarios del Sistema|Error") + err);
            return std::nullopt;
        }
        if (!q.next())
            return std::nullopt;
        // Keeps the login as the caller wrote it, which may differ in case from the stored one;
        // loginGuardado gives the stored spelling.
        u.login = login;
        u.nombre = q.value(0).toString();
        u.apellidoPaterno = q.value(1).toString();
        u.apellidoMaterno = q.value(2).toString();
        u.gestionaUsuarios = q.value(3).toInt() != 0;
        tarvexs = q.value(4).toString().trimmed();
        // The last four columns fill claves in the order department, post, branch, cost centre:
        // column 5 goes to claves[0] and column 8 to claves[3]. InsertUsuario and UpdateUsuario
        // write them in this same order, so the three statements must change together.
        for (int i = 0; i < 4; ++i)
            u.claves[i] = q.value(5 + i).toInt();
    }
    // A text too short to be an enciphered rights string is not deciphered at all. Size alone
    // proves nothing, so a CipherError below can still turn the flag to false.
    u.tarvexsValidos = tarvexs.size() >= kMinimoTarvexsCifrado;
    if (u.tarvexsValidos) {
        try {
            u.tarvexs = DecodeTarvexs(Desencripta(tarvexs, m_services.secrets.claveUsuarios));
        } catch (const CipherError& e) {
            registraError(QStringLiteral("|Usuarios del Sistema|Error") + e.message());
            u.tarvexsValidos = false;
        }
    }
    if (!u.tarvexsValidos) {
        m_services.boxes.show(nullptr, kCaption, QStringLiteral("Error al recuperar los tarvexs"), ui::MsgIcon::None);
        // The flag, and not the empty set, lets the caller tell unreadable rights from a user who
        // has none.
        u.tarvexs.clear();
    }
    return u;
}

// Answers the description for a key and shows the user a message when there is none to give. Zero
// means that nothing was chosen, so it gets its own message and no query is run.
std::optional<QString> UsuariosSistemaController::TraeOrganizacion(core::Organizacion kind, int clave)
{
    if (clave == 0) {
        m_services.boxes.show(nullptr, kCaption, seleccioneTexto(kind), ui::MsgIcon::Information);
        return std::nullopt;
    }
    std::optional<QString> descripcion;
    if (m_services.connection.ConnectDB()) {
        db::Session& s = m_services.connection.session();
        QSqlQuery q;
        QString err;
        // Table and columns come from the fixed list of organisation kinds.
        if (s.select(q,
                     QStringLiteral("SELECT ") + descripcionColumna(kind) + QStringLiteral(" FROM ")
                         + core::tablaOrganizacion(kind) + QStringLiteral(" WHERE ") + core::columnaClave(kind)
                         + QStringLiteral(" = ?"),
                     {clave}, &err)
            && q.next())
            descripcion = q.value(0).toString();
        // `err` stays empty when the query ran but found no row, so a key that does not exist
        // brings the message below without a log line.
        if (!err.isEmpty())
            registraError(QStringLiteral("|Usuarios del Sistema|Error") + err);
    }
    if (!descripcion)
        m_services.boxes.show(nullptr, kCaption,
                              claveTexto(kind) + QString::number(clave) + QStringLiteral(" no ha sido registrada"),
                              ui::MsgIcon::None);
    return descripcion;
}

// Answers the login as it is stored. The lookup ignores case, but UPDATE, DELETE and
// passwordGuardado compare Login exactly: when "ANA" is typed and "ana" is stored, they must be
// given "ana" or they would match no row.
std::optional<QString> UsuariosSistemaController::loginGuardado(const QString& login)
{
    if (!m_services.connection.ConnectDB())
        return std::nullopt;
    db::Session& s = m_services.connection.session();
    QString err;
    QSqlQuery q;
    if (s.select(q, QStringLiteral("SELECT Login FROM UsuariosSistema WHERE LOWER(Login) = LOWER(?)"), {login.trimmed()},
                 &err))
        return q.next() ? std::optional<QString>(q.value(0).toString()) : std::nullopt;
    m_services.log.errorArea(kArea, err);
    return std::nullopt;
}

// Needs the stored spelling from loginGuardado and a connection that is already open, since it
// does not call ConnectDB itself. A missing row and a text that cannot be deciphered both give an
// empty answer.
QString UsuariosSistemaController::passwordGuardado(const QString& login)
{
    const QVariant v = m_services.connection.session().scalar(
        QStringLiteral("SELECT Password FROM UsuariosSistema WHERE Login = ?"), {login});
    if (!v.isValid())
        return {};
    try {
        return Desencripta(v.toString(), m_services.secrets.claveUsuarios);
    } catch (const CipherError&) {
        return {};
    }
}

// Stores the login without outer blanks but in the case it was typed. The values follow the eleven
// columns by position, so both lists must be changed together. The password and the rights text
// are enciphered with the same key that TraeUsuario and passwordGuardado use to read them.
bool UsuariosSistemaController::InsertUsuario(const UsuarioSistema& u, const QString& password)
{
    if (!m_services.connection.ConnectDB())
        return false;
    const QString login = u.login.trimmed();
    QString err;
    const bool ok = m_services.connection.session().execInTransaction(
        QStringLiteral("INSERT INTO UsuariosSistema (Login, Password, Nombre, ApellidoPaterno, ApellidoMaterno, Nivel, "
                       "Tarvexs, ClaveDepartamento, ClavePuesto, ClaveSucursal, ClaveCentroDeCosto) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {login, Encripta(password.trimmed(), m_services.secrets.claveUsuarios), u.nombre, u.apellidoPaterno,
         u.apellidoMaterno, u.gestionaUsuarios ? 1 : 0,
         Encripta(EncodeTarvexs(u.tarvexs), m_services.secrets.claveUsuarios), u.claves[0], u.claves[1], u.claves[2],
         u.claves[3]},
        &err);
    if (!ok) {
        m_services.log.error(kArea, QStringLiteral("Error al crear al usuario"), sinPassword(err, password.trimmed()));
        return false;
    }
    m_services.audit.RegBitacora(kConceptoAltaUsuario, login);
    return true;
}

// `loginGuardado` must be the stored spelling, because the WHERE compares exactly. Login is not
// among the columns set, so saving under another case keeps the original spelling.
bool UsuariosSistemaController::UpdateUsuario(const QString& loginGuardado, const UsuarioSistema& u,
                                              const QString& password)
{
    if (!m_services.connection.ConnectDB())
        return false;
    const QString pw = password.trimmed();
    QVariantList values;
    QString sql = QStringLiteral("UPDATE UsuariosSistema SET ");
    // The Password column enters the statement only when there is a new one; otherwise the stored
    // one stays as it is. Its value has to be added first, as its mark comes first: eleven values
    // with a password, ten without.
    if (!pw.isEmpty()) {
        sql += QStringLiteral("Password = ?, ");
        values << Encripta(pw, m_services.secrets.claveUsuarios);
    }
    sql += QStringLiteral("Nombre = ?, ApellidoPaterno = ?, ApellidoMaterno = ?, Nivel = ?, Tarvexs = ?, "
                          "ClaveDepartamento = ?, ClavePuesto = ?, ClaveSucursal = ?, ClaveCentroDeCosto = ? "
                          "WHERE Login = ?");
    values << u.nombre << u.apellidoPaterno << u.apellidoMaterno << (u.gestionaUsuarios ? 1 : 0)
           << Encripta(EncodeTarvexs(u.tarvexs), m_services.secrets.claveUsuarios) << u.claves[0] << u.claves[1]
           << u.claves[2] << u.claves[3] << loginGuardado;
    QString err;
    if (!m_services.connection.session().execInTransaction(sql, values, &err)) {
        m_services.log.error(kArea, QStringLiteral("Error al crear al usuario"), sinPassword(err, pw));
        return false;
    }
    m_services.audit.RegBitacora(kConceptoModificoUsuario, loginGuardado);
    return true;
}

// Removes only the row; the server user is left for DropUsuario, which Suprimir calls next.
bool UsuariosSistemaController::DeleteUsuario(const QString& loginGuardado)
{
    if (!m_services.connection.ConnectDB())
        return false;
    QString err;
    if (!m_services.connection.session().execInTransaction(QStringLiteral("DELETE FROM UsuariosSistema WHERE Login = ?"),
                                                           {loginGuardado}, &err)) {
        m_services.log.error(kArea, QStringLiteral("Error al suprimir al usuario"), err);
        return false;
    }
    m_services.audit.RegBitacora(kConceptoSuprimioUsuario, loginGuardado);
    return true;
}

// Tells whether the server name holds privileges in this database, which is not the same as
// whether the user exists on the server: one without grants here gives false. A failed query also
// gives false. Guardar therefore uses the answer only to choose which statement to try first.
bool UsuariosSistemaController::ExisteUser(const QString& login)
{
    if (!m_services.connection.ConnectDB())
        return false;
    QString err;
    const QVariant n = m_services.connection.session().scalar(
        QStringLiteral("SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE RDB$USER = ?"), {usuarioServidor(login)}, &err);
    if (!err.isEmpty()) {
        m_services.log.errorArea(kArea, err);
        return false;
    }
    return n.toInt() > 0;
}

// Runs one user statement and logs a failure under the given area. The shared connection is closed
// and opened anew, so session references taken earlier must not be used afterwards. `password` is
// not used to run anything; it is there only to be masked in the logged error.
bool UsuariosSistemaController::ejecutaSinParametros(const QString& sql, const QString& password, const QString& area,
                                                     const QString& mensaje)
{
    // User statements run on a connection of their own standing.
    m_services.connection.close();
    QString err;
    if (!m_services.connection.ConnectDB())
        err = QStringLiteral("Sin conexión con la base de datos");
    else if (m_services.connection.session().execInTransaction(sql, {}, &err))
        return true;
    else
        err = sinPassword(err, password);
    m_services.log.error(area, mensaje, err);
    return false;
}

bool UsuariosSistemaController::CreateUsuario(const QString& login, const QString& password)
{
    // Trimmed like the password InsertUsuario and UpdateUsuario store, so the server and the row
    // hold the same one.
    const QString pw = password.trimmed();
    return ejecutaSinParametros(sqlCreateUser(login, pw), pw, QStringLiteral("DBError, Usuarios del Sistema"),
                                QStringLiteral("Error al crear al usuario"));
}

bool UsuariosSistemaController::AlterUsuario(const QString& login, const QString& password)
{
    const QString pw = password.trimmed();
    return ejecutaSinParametros(sqlAlterUser(login, pw), pw, kArea, QStringLiteral("Error al crear al usuario (Alter)"));
}

bool UsuariosSistemaController::DropUsuario(const QString& login)
{
    return ejecutaSinParametros(sqlDropUser(login), QString(), kArea, QStringLiteral("Error al dropear al usuario"));
}

// Grants the tables to the server user, on a freshly opened connection. It stops at the first
// grant that fails.
bool UsuariosSistemaController::ExecCommand(const QString& login)
{
    m_services.connection.close();
    if (!m_services.connection.ConnectDB())
        return false;
    db::Session& s = m_services.connection.session();
    QString errVista;
    // Three outcomes: no value when the question itself failed, and then nothing is granted;
    // otherwise true or false, which chooses between the view and the table in sqlGrants.
    const std::optional<bool> vista = db::hasRelation(s, db::kVistaUsuarioActual, &errVista);
    if (!vista) {
        m_services.log.error(kArea, QStringLiteral("Error al dar derechos"), errVista);
        return false;
    }
    // One grant after the other, as a script runs them: those before a
    // failure stay.
    for (const QString& grant : sqlGrants(login, *vista)) {
        QString err;
        if (!s.execInTransaction(grant, {}, &err)) {
            m_services.log.error(kArea, QStringLiteral("Error al dar derechos"), err);
            return false;
        }
    }
    return true;
}

// Saves a new or an existing user. The row is written first and the server user after it, so when
// the server step fails the answer is false although the row has already been saved; saving again
// then takes the update path.
bool UsuariosSistemaController::Guardar(const UsuarioSistema& u, const QString& passwordA, const QString& passwordB,
                                        const std::function<void(const QString&)>& panel)
{
    panel(QString());
    const QString login = u.login.trimmed();
    const bool sinPasswords = passwordA.trimmed().isEmpty() && passwordB.trimmed().isEmpty();
    // The login is looked up only when both boxes are empty, the one case in which a stored user
    // may pass without a password.
    const bool existe = sinPasswords && !login.isEmpty() && ExisteLogin(login);
    const QString rechazo = rechazoGuardar(login, u.nombre, passwordA, passwordB, existe);
    if (!rechazo.isEmpty()) {
        m_services.boxes.show(nullptr, kCaption, rechazo, ui::MsgIcon::Information);
        return false;
    }
    panel(QStringLiteral("Actualizando datos..."));
    // Lets the window paint the panel text before the database work blocks it. Other waiting
    // events, clicks among them, are handled here too.
    QCoreApplication::processEvents();

    UsuarioSistema datos = u;
    datos.login = login;
    // Decides between UPDATE and INSERT, and gives the exact spelling the UPDATE needs.
    const std::optional<QString> guardado = loginGuardado(login);
    if (guardado) {
        if (!UpdateUsuario(*guardado, datos, passwordA)) {
            m_services.boxes.show(nullptr, kCaption, QStringLiteral("Error al modificar el usuario, consulte la bitácora"),
                                  ui::MsgIcon::Error);
            return false;
        }
    } else if (!InsertUsuario(datos, passwordA)) {
        m_services.boxes.show(nullptr, kCaption, QStringLiteral("Error al añadir el usuario, consulte la bitácora"),
                              ui::MsgIcon::Error);
        return false;
    }

    // Empty boxes keep the stored password, also on the server.
    const QString password = passwordA.trimmed().isEmpty() && guardado ? passwordGuardado(*guardado) : passwordA.trimmed();
    // ExisteUser only sets the order, and the second statement runs only if the first fails. A
    // user known to the server but without grants here is first tried with CREATE, which fails and
    // is logged, and then ALTER sets the password; the save still succeeds, with that one error
    // line in the log.
    const bool creado = ExisteUser(login) ? (AlterUsuario(login, password) || CreateUsuario(login, password))
                                          : (CreateUsuario(login, password) || AlterUsuario(login, password));
    if (!creado) {
        m_services.boxes.show(nullptr, kCaption, QStringLiteral("Error al añadir (Create) el usuario, consulte la bitácora"),
                              ui::MsgIcon::Error);
        return false;
    }
    ExecCommand(login);
    m_services.connection.ConnectDB();
    panel(QStringLiteral("Se actualizarón los datos"));
    return true;
}

// Removes a user after the checks and a confirmation. True only when both the row and the server
// user are gone.
bool UsuariosSistemaController::Suprimir(const QString& login)
{
    const QString l = login.trimmed();
    if (l.isEmpty()) {
        m_services.boxes.show(nullptr, kCaption, QStringLiteral("Seleccione el Usuario que desea suprimir"),
                              ui::MsgIcon::Information);
        return false;
    }
    // The system's own logins are never removed from the server.
    if (loginReservado(l)) {
        m_services.boxes.show(nullptr, kCaption, QStringLiteral("Este Login esta reservado"), ui::MsgIcon::Information);
        return false;
    }
    // From here on the stored spelling is used, since DeleteUsuario compares the login exactly.
    // The lookup comes before the question, so the user is asked only about a login that was
    // found.
    const std::optional<QString> guardado = loginGuardado(l);
    if (!guardado) {
        m_services.boxes.show(nullptr, kCaption, QStringLiteral("El Login ya ha sido suprimido o no existe"),
                              ui::MsgIcon::Information);
        return false;
    }
    // Any answer other than Yes, closing the box included, leaves everything as it was.
    if (m_services.boxes.confirm(nullptr, kCaption, QStringLiteral("¿Desea suprimir este Usuario?"))
        != ui::MsgAnswer::Yes)
        return false;
    // A step that failed is told as a failure; the server user goes only
    // with his row.
    const bool suprimido = DeleteUsuario(*guardado) && DropUsuario(*guardado);
    // DropUsuario closes the shared connection before its work, so it is asked for again here,
    // whatever the outcome, before the window goes on using it.
    m_services.connection.ConnectDB();
    if (!suprimido) {
        m_services.boxes.show(nullptr, kCaption, QStringLiteral("Error al suprimir al usuario, consulte la bitácora"),
                              ui::MsgIcon::Error);
        return false;
    }
    m_services.boxes.show(nullptr, kCaption, QStringLiteral("Usuario suprimido"), ui::MsgIcon::Information);
    return true;
}

} // namespace tarvex::admin
