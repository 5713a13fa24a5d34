// Scenario items of the employee windows, each through the windows' own
// code: "guardaempleado" and "suprimeempleado" (the employee record's
// "Guardar" and "Suprimir"), "antiguedad" (the seniority and age texts of
// the record), "nuevaclave" (the key "Nuevo" proposes in a keyed
// catalogue), "filtroempleados" and "filtroperiodo" (what the employee
// filter and the period filter give their windows) and "documento" (the
// record's documents tab: attach, type, download, delete) and "herramienta"
// (the bulk employee tools' apply buttons and their delete) and "expediente"
// (a personal-file window's save and load, its ratings' totals and the
// body-mass index text). The
// messages go to "# Mensajes"; what each item reads is printed in its block.
#include "attendance/engine/scenario.h"
#include "dialogs/catalogue/logic/departamentos.h"
#include "dialogs/catalogue/logic/members.h"
#include "dialogs/logic/employee_filter.h"
#include "dialogs/logic/period_filter.h"
#include "employees/logic/documentos.h"
#include "employees/logic/expediente_personal_ventanas.h"
#include "employees/logic/expedientes.h"
#include "employees/logic/herramientas_empleados.h"
#include "employees/logic/tipo_documento.h"
#include "schedules/logic/catalogo_incidencias.h"
#include "schedules/logic/horarios.h"
#include "core/logic/connection.h"
#include "core/logic/services.h"
#include "escenario_ventana.h"
#include "platform/ini/configuracion.h"
#include "shared/secrets.h"

#include <QLocale>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <memory>

namespace {

using namespace tarvex;
using engine::ContextoEscenario;
using engine::RenglonEscenario;

// "# Titulo" and the lines, after the blocks already printed.
void bloque(ContextoEscenario& c, const QString& titulo, const QStringList& lineas)
{
    // Each block ends in a newline, so the next title starts on its own line. An empty list still
    // leaves one blank line under the title.
    c.bloques += QStringLiteral("# ") + titulo + QLatin1Char('\n') + lineas.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// The file dialogs answer the file the scenario line names (none: cancelled).
class SinArchivos final : public ui::FileDialogs {
public:
    // Has to be set before the button that opens the dialog is pressed, since the answer is given
    // at once. The "descarga" action is the one that sets it.
    QString respuesta;
    QString saveFile(QWidget*, const QString&, const QString&, const QString&, const QString&, const QString&) override
    {
        return respuesta;
    }
    QString openFile(QWidget*, const QString&, const QString&, const QString&) override { return respuesta; }
    // Choosing a folder has no counterpart in a scenario line, so it answers as if cancelled.
    QString chooseFolder(QWidget*, const QString&, const QString&) override { return {}; }
};
// Drops the request, so a scenario run starts no outside program.
class SinShell final : public ui::ShellOpener {
public:
    void open(const QString&) override {}
};
// Drops the request too, so a window asking to close the application does not end the run before
// the remaining items.
class SinSalida final : public ui::AppExit {
public:
    void exit(int) override {}
};

// What the employee record receives from the main window, over the
// scenario's database: an unrestricted login, the scenario's clock and log,
// and its message sink as the message boxes.
struct ServiciosEmpleado {
    // The initialisers depend on each other: config needs the folder's path and the secrets,
    // conexion needs the login and log inside v, and audit needs the session of conexion.
    explicit ServiciosEmpleado(ContextoEscenario& c)
        : v(c),
          config(carpeta.path(), ini::Programa::Principal, secretos),
          conexion(v.login, v.log, c.mensajes),
          audit(conexion.session(), v.login, v.reloj, v.log)
    {
        // The login takes its connection data from the scenario's own session, so the windows'
        // connection opens the same database. This must be done before ConnectDB.
        const db::ConnectionSettings& cs = c.session.settings();
        v.login.sTarvexs = core::allRights();
        v.login.iBitacora = 1;
        // An empty server name means the embedded engine, which the login expresses with its own
        // constant.
        v.login.sServer = cs.server.isEmpty() ? core::kServidorEmbebido : cs.server;
        v.login.iPort = cs.port;
        v.login.sDataBase = cs.database;
        v.login.sUserName = cs.user;
        v.login.sPassword = cs.password;
        // The program's folder is the temporary one too, the same that config was given, so both
        // point away from any installed copy.
        v.login.sRutaPrograma = carpeta.path() + QLatin1Char('/');
        // There is no main window behind these services: the callbacks do nothing, and the one
        // that should return an object gives null.
        s = std::make_unique<core::CoreServices>(core::CoreServices{
            v.login, conexion, audit, v.log, secretos, config, c.mensajes, archivos, shell, v.reloj, salir,
            [](int, const QString&) {}, [](const QString&) -> QObject* { return nullptr; }, [] {}});
        conexion.ConnectDB();   // a failure is in "# Mensajes", and every read after it fails
    }
    // C++ builds members in the order they are declared, whatever the initialiser list says, and
    // destroys them in reverse. Keep v, carpeta and secretos above config, and conexion above
    // audit; s comes last, so it goes first when the struct is destroyed.
    dev::VentanaEscenario v;
    QTemporaryDir carpeta;
    Secrets secretos = tarvex::secrets();
    ini::Configuracion config;
    SinArchivos archivos;
    SinShell shell;
    SinSalida salir;
    core::SharedConnection conexion;
    core::AuditTrail audit;
    std::unique_ptr<core::CoreServices> s;
};

// The employee's row as the record stores it: key, the name parts, status.
QStringList filaEmpleado(db::Session& s, int clave)
{
    // A failed query and a missing row give the same text. After a deletion that text is the
    // expected result.
    QSqlQuery q;
    if (!s.select(q, QStringLiteral("SELECT ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno, Status, "
                                    "ClaveDepartamento, ClavePuesto FROM Empleados WHERE ClaveEmpleado = ?"),
                  {clave})
        || !q.next())
        return {QStringLiteral("(sin renglón)")};
    QStringList campos;
    // The 7 is the number of columns in the SELECT and in the heading below; the three have to
    // change together.
    for (int i = 0; i < 7; ++i)
        campos << q.value(i).toString();
    return {QStringLiteral("CLAVEEMPLEADO\tNOMBRE\tAPELLIDOPATERNO\tAPELLIDOMATERNO\tSTATUS\tCLAVEDEPARTAMENTO\tCLAVEPUESTO"),
            campos.join(QLatin1Char('\t'))};
}

// First half of the item: it checks the line and leaves the key and the "nuevo" flag in r.args, in
// the order ejecutaGuardaEmpleado reads them. The typed columns end up in r.campos.
bool leeGuardaEmpleado(RenglonEscenario& r, QString* error)
{
    int clave = 0;
    if (!r.necesita(1, QStringLiteral("guardaempleado CLAVE|nuevo Columna=valor ..."), error))
        return false;
    // With "nuevo" the key is never parsed and stays 0.
    const bool nuevo = r.pos[0].compare(QLatin1String("nuevo"), Qt::CaseInsensitive) == 0;
    if (!nuevo && !r.numero(r.pos[0], QStringLiteral("clave"), &clave, error))
        return false;
    // The employee table's own column list decides what may be named, so a column added there is
    // accepted here without an edit. Dates are read as 'd', integers as 'i' and the rest as text;
    // money is among the rest and is turned into a number when the item runs.
    QMap<QString, char> permitidos;
    for (const employees::ColumnaEmpleado& c : employees::columnasEmpleado())
        permitidos.insert(c.columna,
                          c.tipo == employees::TipoColumna::Fecha    ? 'd'
                          : c.tipo == employees::TipoColumna::Entero ? 'i'
                                                                     : 't');
    if (!r.leeNombrados(permitidos, error))
        return false;
    r.args = {clave, nuevo};
    return true;
}

// "Nuevo" (or the record of CLAVE loaded), the columns typed, "Guardar".
bool ejecutaGuardaEmpleado(const RenglonEscenario& r, ContextoEscenario& c, QString*)
{
    // The services are built anew for this item, so no loaded record or login state carries over
    // from the item before.
    ServiciosEmpleado sv(c);
    employees::ExpedientesController e(*sv.s);
    const int clave = r.args[0].toInt();
    const bool nuevo = r.args[1].toBool();
    // Only a positive key already in the table is edited. Any other key goes the way of a new
    // record, so "guardaempleado 50" creates employee 50 when there is none.
    const bool existe = !nuevo && clave > 0 && e.ExisteClaveEmpleado(clave);
    if (existe) {
        e.TraeEmpleado(clave);
    } else {
        // The order matters: btnNuevo prepares the empty record first, and the key from the line
        // then replaces the one it set.
        e.btnNuevo();
        if (!nuevo)   // the key typed over the proposed one, whatever it is
            e.claveCampo = clave;
    }
    // The parsed values are adapted to what the record holds: a plain date becomes a date with
    // time at midnight, and money given as text becomes a double, so "250.50" is stored as 250.5.
    // Columns not named keep what the load or btnNuevo left in them.
    for (auto it = r.campos.cbegin(); it != r.campos.cend(); ++it) {
        QVariant v = it.value();
        if (v.typeId() == QMetaType::QDate)
            v = QDateTime(v.toDate(), QTime(0, 0));
        for (const employees::ColumnaEmpleado& col : employees::columnasEmpleado())
            if (col.columna == it.key() && col.tipo == employees::TipoColumna::Dinero)
                v = v.toString().toDouble();
        e.valores[it.key()] = v;
    }
    const bool guardado = e.Guardar();
    // Chooses the key whose row is printed. After a save it is the edited key, or for a new record
    // the one the controller now holds. After a refused save it is the key still in the field for
    // "nuevo", or the key of the line, so the block shows what the table holds under it.
    const int fila = guardado ? (existe ? clave : e.claveActualEntera()) : (nuevo ? e.claveCampo : clave);
    bloque(c, QStringLiteral("Empleado ") + QString::number(fila), filaEmpleado(c.session, fila));
    return true;
}

// Takes one key and no named values; a stray Columna=valor is an error instead of being ignored.
bool leeSuprimeEmpleado(RenglonEscenario& r, QString* error)
{
    int clave = 0;
    if (!r.necesita(1, QStringLiteral("suprimeempleado CLAVE"), error) || !r.numero(r.pos[0], QStringLiteral("clave"), &clave, error)
        || !r.sinNombrados(error))
        return false;
    r.args = {clave};
    return true;
}

// The record of CLAVE loaded, "Suprimir" (its confirmation answered "Sí").
bool ejecutaSuprimeEmpleado(const RenglonEscenario& r, ContextoEscenario& c, QString*)
{
    ServiciosEmpleado sv(c);
    employees::ExpedientesController e(*sv.s);
    const int clave = r.args[0].toInt();
    // Suprimir takes no key: it acts on the record loaded here, so the load has to come first.
    e.TraeEmpleado(clave);
    e.Suprimir();
    // Read back from the table and not from the controller: a row still printed here means the
    // deletion did not take place.
    bloque(c, QStringLiteral("Empleado ") + QString::number(clave), filaEmpleado(c.session, clave));
    return true;
}

// Only "al" is understood among the named values. The others are collected and put back so that
// sinNombrados can reject them.
bool leeAntiguedad(RenglonEscenario& r, QString* error)
{
    QDate fecha;
    if (!r.necesita(1, QStringLiteral("antiguedad FECHA [al=FECHA]"), error) || !r.fecha(r.pos[0], &fecha, error))
        return false;
    // Without "al" the reference is the scenario's current day, not the computer's.
    QDate al = r.hoy;
    QList<QPair<QString, QString>> resto;
    for (const auto& [nombre, valor] : r.nombrados) {
        if (nombre.compare(QLatin1String("al"), Qt::CaseInsensitive) == 0) {
            if (!r.fecha(valor, &al, error))
                return false;
        } else {
            resto << qMakePair(nombre, valor);
        }
    }
    // "al" has been consumed and must be gone from the list by now, or sinNombrados would refuse a
    // valid line.
    r.nombrados = resto;
    if (!r.sinNombrados(error))
        return false;
    r.args = {fecha, al};
    return true;
}

// The texts the employee record shows beside the hiring and birth dates, at
// the scenario's hour of the reference date.
bool ejecutaAntiguedad(const RenglonEscenario& r, ContextoEscenario& c, QString*)
{
    const QDateTime fecha(r.args[0].toDate(), QTime(0, 0));
    // The time of day counts as well as the date: the reference carries the scenario's hour while
    // the start is at midnight.
    const QDateTime al(r.args[1].toDate(), c.ahora.time());
    // One calculation serves both texts, which differ only when futura is set: each then has its
    // own fixed wording in place of a.texto.
    const employees::Antiguedad a = employees::calculaAntiguedad(fecha, al);
    bloque(c, QStringLiteral("Antigüedad ") + fecha.date().toString(QStringLiteral("dd/MM/yyyy")),
           {QStringLiteral("Antigüedad:") + (a.futura ? employees::kSinAntiguedad : a.texto),
            QStringLiteral("Edad:") + (a.futura ? employees::kEdadFutura : a.texto)});
    return true;
}

// The keyed catalogues whose "Nuevo" proposes a key, by table name, each
// with the controller its window uses.
using FabricaCatalogo = std::function<std::unique_ptr<catalogue::CatalogueController>(catalogue::CatalogueEnv,
                                                                                       dev::VentanaEscenario&)>;
// Built on the first call and shared by the parser and the runner of "nuevaclave", so a catalogue
// added here is known to both. The second parameter of the factories is for the controllers that
// need the login or the clock; the others leave it unnamed.
const QList<QPair<QString, FabricaCatalogo>>& catalogosConClave()
{
    static const QList<QPair<QString, FabricaCatalogo>> lista = {
        {QStringLiteral("Puestos"),
         [](catalogue::CatalogueEnv e, dev::VentanaEscenario&) {
             return std::make_unique<catalogue::CatalogueController>(catalogue::puestosDef(), e);
         }},
        {QStringLiteral("Sucursales"),
         [](catalogue::CatalogueEnv e, dev::VentanaEscenario&) {
             return std::make_unique<catalogue::CatalogueController>(catalogue::sucursalesDef(), e);
         }},
        {QStringLiteral("CentrosDeCosto"),
         [](catalogue::CatalogueEnv e, dev::VentanaEscenario&) {
             return std::make_unique<catalogue::CatalogueController>(catalogue::centrosDeCostoDef(), e);
         }},
        {QStringLiteral("Departamentos"),
         [](catalogue::CatalogueEnv e, dev::VentanaEscenario& v) -> std::unique_ptr<catalogue::CatalogueController> {
             return std::make_unique<catalogue::DepartamentosController>(e, v.login);
         }},
        {QStringLiteral("CatalogoIncidencias"),
         [](catalogue::CatalogueEnv e, dev::VentanaEscenario&) -> std::unique_ptr<catalogue::CatalogueController> {
             return std::make_unique<schedules::CatalogoIncidenciasController>(e);
         }},
        {QStringLiteral("Horarios"),
         [](catalogue::CatalogueEnv e, dev::VentanaEscenario& v) -> std::unique_ptr<catalogue::CatalogueController> {
             return std::make_unique<schedules::HorariosController>(e, v.reloj);
         }},
        {QStringLiteral("TipoDocumento"),
         [](catalogue::CatalogueEnv e, dev::VentanaEscenario&) {
             return std::make_unique<catalogue::CatalogueController>(employees::tipoDocumentoDef(), e);
         }},
    };
    return lista;
}

// The usage text and the check both take their names from the factory list.
bool leeNuevaClave(RenglonEscenario& r, QString* error)
{
    QStringList nombres;
    for (const auto& c : catalogosConClave())
        nombres << c.first;
    if (!r.necesita(1, QStringLiteral("nuevaclave ") + nombres.join(QLatin1Char('|')), error) || !r.sinNombrados(error))
        return false;
    for (const QString& c : nombres)
        if (c.compare(r.pos[0], Qt::CaseInsensitive) == 0) {
            // Stores the list's own spelling, not the one typed: "horarios" becomes "Horarios".
            // The runner compares with == and depends on this.
            r.args = {c};
            return true;
        }
    *error = QStringLiteral("catálogo desconocido: ") + r.pos[0];
    return false;
}

// "Nuevo" of the catalogue's window: the proposed key, or none with the
// window's message.
bool ejecutaNuevaClave(const RenglonEscenario& r, ContextoEscenario& c, QString* error)
{
    dev::VentanaEscenario v(c);
    const QString tabla = r.args[0].toString();
    catalogue::CatalogueEnv env{c.session, v.audit, v.log, c.mensajes, [] { return true; },
                                [](const QString&) {}, nullptr};
    std::unique_ptr<catalogue::CatalogueController> ctl;
    // The parser let through only names of this same list, so one entry matches and ctl is set
    // before it is used.
    for (const auto& cat : catalogosConClave())
        if (cat.first == tabla)
            ctl = cat.second(env, v);
    // The catalogue has to be read before Nuevo is pressed. A failed read is an error of the item
    // and prints no block.
    if (!ctl->OpenData()) {
        *error = QStringLiteral("no se pudo leer el catálogo ") + tabla;
        return false;
    }
    ctl->Nuevo();
    // A key of 0 or less counts as no proposal, and the block then says so in words.
    const int clave = ctl->panel().claveEdit;
    bloque(c, QStringLiteral("Nueva clave ") + tabla,
           {clave > 0 ? QString::number(clave) : QStringLiteral("(ninguna)")});
    return true;
}

// "login": the restriction keys of the system user the window items after
// it act as, named as the system users' table holds them.
const QStringList kColumnasRestriccion = {QStringLiteral("ClaveDepartamento"), QStringLiteral("ClavePuesto"),
                                          QStringLiteral("ClaveSucursal"), QStringLiteral("ClaveCentroDeCosto")};

// No value is compulsory, so "login" alone is valid and clears the four restrictions when it runs.
bool leeLogin(RenglonEscenario& r, QString* error)
{
    if (!r.pos.isEmpty()) {
        *error = QStringLiteral("uso: login [ClaveDepartamento=N] [ClavePuesto=N] [ClaveSucursal=N] [ClaveCentroDeCosto=N]");
        return false;
    }
    QMap<QString, char> permitidos;
    for (const QString& col : kColumnasRestriccion)
        permitidos.insert(col, 'i');
    return r.leeNombrados(permitidos, error);
}

bool ejecutaLogin(const RenglonEscenario& r, ContextoEscenario& c, QString*)
{
    // Each "login" replaces the whole set, because a column not named reads as 0: "login
    // ClavePuesto=3" gives 0, 3, 0, 0 whatever was there before. The index ties
    // kColumnasRestriccion to c.restriccion, so the order of that list is part of the contract.
    for (int i = 0; i < kColumnasRestriccion.size(); ++i)
        c.restriccion[size_t(i)] = r.campos.value(kColumnasRestriccion[i]).toInt();
    return true;
}

// These names are repeated as literals in ejecutaFiltroEmpleados. A name changed on one side only
// would silently read as 0 or empty there.
const QMap<QString, char> kCamposFiltro = {
    {QStringLiteral("empleado"), 'i'}, {QStringLiteral("desde"), 'i'},       {QStringLiteral("hasta"), 'i'},
    {QStringLiteral("status"), 'i'},   {QStringLiteral("nombre"), 't'},      {QStringLiteral("plan"), 'i'},
    {QStringLiteral("departamento"), 'i'}, {QStringLiteral("puesto"), 'i'}, {QStringLiteral("sucursal"), 'i'},
    {QStringLiteral("centro"), 'i'}};

// Values are accepted by name only, since each one is optional and a position would not tell which
// is meant.
bool leeFiltroEmpleados(RenglonEscenario& r, QString* error)
{
    if (!r.pos.isEmpty()) {
        *error = QStringLiteral("uso: filtroempleados [empleado=N] [desde=N] [hasta=N] [status=N] [nombre=TEXTO] "
                                "[plan=N] [departamento=N] [puesto=N] [sucursal=N] [centro=N]");
        return false;
    }
    return r.leeNombrados(kCamposFiltro, error);
}

// The conditions a block window's employee list gets from the filter (and
// the finder's one employee), and the employees they keep.
bool ejecutaFiltroEmpleados(const RenglonEscenario& r, ContextoEscenario& c, QString* error)
{
    dev::VentanaEscenario v(c);
    // A condition that was not given reads as 0, the same as one given as 0.
    auto n = [&r](const char* k) { return r.campos.value(QLatin1String(k)).toInt(); };
    dialogs::FiltroEmpleados f;
    f.fClaveEmpleadoINI = n("desde");
    f.fClaveEmpleadoFIN = n("hasta");
    f.fStatus = n("status");
    f.fNombre = r.campos.value(QStringLiteral("nombre")).toString();
    f.fClavePlan = n("plan");
    f.fClaveDepartamento = n("departamento");
    f.fClavePuesto = n("puesto");
    f.fClaveSucursal = n("sucursal");
    f.fClaveCentroDeCosto = n("centro");
    // The single employee travels beside the filter, not inside it, and the login adds the
    // restrictions set by an earlier "login" item.
    const core::Condiciones w = dialogs::condicionesListaEmpleados(f, v.login, n("empleado"));
    QStringList valores;
    for (const QVariant& x : w.values())
        valores << x.toString();
    QSqlQuery q;
    QString err;
    // The conditions are written for the table alias E, so the alias must stay. Their values are
    // bound in the order values() gives them, the same order in which the block prints them.
    if (!c.session.select(q, QStringLiteral("SELECT E.ClaveEmpleado FROM Empleados E") + w.where()
                                 + QStringLiteral(" ORDER BY E.ClaveEmpleado"),
                          w.values(), &err)) {
        *error = err;
        // A condition the database rejects fails the item with the database's message, so it
        // cannot pass for a filter that keeps nobody.
        return false;
    }
    QStringList claves;
    // The query is ordered by key, so the same data prints the same line each time.
    while (q.next())
        claves << q.value(0).toString();
    bloque(c, QStringLiteral("Filtro de Empleados"),
           {QStringLiteral("Condiciones:") + w.where(), QStringLiteral("Valores: ") + valores.join(QStringLiteral(", ")),
            QStringLiteral("Empleados: ") + claves.join(QStringLiteral(", "))});
    return true;
}

// The checks run from left to right and stop at the first that fails, so the error names the first
// bad argument.
bool leeFiltroPeriodo(RenglonEscenario& r, QString* error)
{
    int tipo = 0, anio = 0;
    QDate fecha;
    if (!r.necesita(3, QStringLiteral("filtroperiodo TIPO AÑO FECHA"), error)
        || !r.numero(r.pos[0], QStringLiteral("tipo"), &tipo, error) || !r.numero(r.pos[1], QStringLiteral("año"), &anio, error)
        || !r.fecha(r.pos[2], &fecha, error) || !r.sinNombrados(error))
        return false;
    r.args = {tipo, anio, fecha};
    return true;
}

// The period list of the type and year as the dialog reads it, the row it
// focuses for FECHA, and what "Aceptar" writes into the opener.
bool ejecutaFiltroPeriodo(const RenglonEscenario& r, ContextoEscenario& c, QString*)
{
    dev::VentanaEscenario v(c);
    const int tipo = r.args[0].toInt();
    // The result goes through three steps: the list of periods, the row that holds the date, and
    // the choice made from that row. The scenario's present time goes into the last step, so the
    // outcome does not depend on the real date.
    const std::vector<dialogs::Periodo> periodos =
        dialogs::OpenDataPeriodos(c.session, v.log, tipo, r.args[1].toInt());
    const int fila = dialogs::periodoConFecha(periodos, QDateTime(r.args[2].toDate(), QTime(0, 0)));
    const dialogs::PeriodoElegido e = dialogs::eligePeriodo(periodos, fila, c.ahora, tipo);
    // Seconds are not shown: an end at 23:59:59 prints as 23:59.
    const QString f = QStringLiteral("dd/MM/yyyy HH:mm");
    bloque(c, QStringLiteral("Filtro por Periodo"),
           {QStringLiteral("Periodos: %1").arg(periodos.size()), QStringLiteral("Del: ") + e.dtFechaINI.toString(f),
            QStringLiteral("Al: ") + e.dtFechaFIN.toString(f), QStringLiteral("NumPeriodo: %1").arg(e.NumPeriodo),
            e.lblPeriodo});
    return true;
}

// Kept in lower case because leeDocumento lowers the typed word before looking it up.
const QStringList kAccionesDocumento = {QStringLiteral("adjunta"), QStringLiteral("tipo"), QStringLiteral("descarga"),
                                        QStringLiteral("suprime")};

// The fourth argument means a file for "adjunta" and "descarga" and a key for "tipo"; "suprime"
// has none.
bool leeDocumento(RenglonEscenario& r, QString* error)
{
    const QString uso = QStringLiteral("documento EMPLEADO NUMDOC adjunta ARCHIVO|tipo CLAVE|descarga ARCHIVO|suprime");
    int empleado = 0, num = 0;
    // Four arguments are asked for only when four are given. Whether the fourth belongs there
    // depends on the action and is decided below.
    if (!r.necesita(r.pos.size() == 4 ? 4 : 3, uso, error) || !r.numero(r.pos[0], QStringLiteral("empleado"), &empleado, error)
        || !r.numero(r.pos[1], QStringLiteral("documento"), &num, error) || !r.sinNombrados(error))
        return false;
    const QString accion = r.pos[2].toLower();
    // Both sides of != have to agree: the action wants a value, and a value is present. "suprime"
    // with four arguments compares false with true and is refused; "tipo" with three compares true
    // with false and is refused; "tipo" with four passes.
    if (!kAccionesDocumento.contains(accion) || (accion != QLatin1String("suprime")) != (r.pos.size() == 4)) {
        *error = QStringLiteral("uso: ") + uso;
        return false;
    }
    // Checked now so that a bad key is reported as an error of the line. The number itself is
    // dropped, since the text is stored and converted again when the item runs.
    if (accion == QLatin1String("tipo")) {
        int tipo = 0;
        if (!r.numero(r.pos[3], QStringLiteral("tipo de documento"), &tipo, error))
            return false;
    }
    // value(3) gives an empty string when "suprime" left no fourth argument, where pos[3] would be
    // out of range.
    r.args = {empleado, num, accion, r.pos.value(3)};
    return true;
}

// The documents tab of the employee's record, slot NUMDOC focused: the
// "Sel." file, the type picker's choice, "Descargar" or "Suprimir".
bool ejecutaDocumento(const RenglonEscenario& r, ContextoEscenario& c, QString*)
{
    ServiciosEmpleado sv(c);
    employees::DocumentosController d(*sv.s);
    const int empleado = r.args[0].toInt();
    const int num = r.args[1].toInt();
    const QString accion = r.args[2].toString();
    const QString valor = r.args[3].toString();
    // The employee's documents are loaded first, as the window does before any of its buttons can
    // be used.
    d.TraeDocumentos(empleado);
    if (accion == QLatin1String("adjunta")) {
        d.AdjuntaArchivo(empleado, num, valor);
    } else if (accion == QLatin1String("tipo")) {
        // GuardaTipo receives no type: it saves what the slot holds, so the type has to be written
        // into the slot before.
        d.EscribeDocumento(num, valor.toInt(), QString());
        d.GuardaTipo(empleado, num);
    } else if (accion == QLatin1String("descarga")) {
        // The answer of the save dialog has to be in place before the button is pressed, because
        // the dialog is asked during the call.
        sv.archivos.respuesta = valor;
        d.btnDescargar(empleado, num);
    } else {
        // The parser accepts four actions and three were tested above, so this is "suprime".
        d.Suprimir(empleado, num);
    }
    QSqlQuery q;
    QStringList lineas{QStringLiteral("NUMDOC\tCLAVEDOCUMENTO\tNOMBREARCHIVO\tBYTES")};
    // Lists all the employee's documents and not just the slot used, so a change to another slot
    // would show. The size stands in for the content. A failed query leaves the heading alone. The
    // four values are put in with one arg call, so a "%1" inside a file name is not replaced
    // again.
    if (c.session.select(q, QStringLiteral("SELECT NumDoc, ClaveDocumento, NombreArchivo, OCTET_LENGTH(Archivo) "
                                           "FROM Documentos WHERE ClaveEmpleado = ? ORDER BY NumDoc"),
                         {empleado}))
        while (q.next())
            lineas << QStringLiteral("%1\t%2\t%3\t%4")
                          .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
    bloque(c, QStringLiteral("Documentos ") + QString::number(empleado), lineas);
    return true;
}

using employees::Ajuste;
// The number is an int and not an Ajuste because the delete button is none of the adjustments: its
// -1 is what ejecutaHerramienta tests to call suprime instead of aplica.
const QList<QPair<QString, int>> kAjustes = {
    {QStringLiteral("tipocontrato"), int(Ajuste::TipoContrato)}, {QStringLiteral("tiporelacion"), int(Ajuste::TipoRelacion)},
    {QStringLiteral("tiponomina"), int(Ajuste::TipoNomina)},     {QStringLiteral("status"), int(Ajuste::Status)},
    {QStringLiteral("sexo"), int(Ajuste::Sexo)},                 {QStringLiteral("salario"), int(Ajuste::Salario)},
    {QStringLiteral("pagoporhora"), int(Ajuste::PagoPorHora)},   {QStringLiteral("nombre"), int(Ajuste::Nombre)},
    {QStringLiteral("departamento"), int(Ajuste::Departamento)}, {QStringLiteral("puesto"), int(Ajuste::Puesto)},
    {QStringLiteral("sucursal"), int(Ajuste::Sucursal)},         {QStringLiteral("centrodecosto"), int(Ajuste::CentroDeCosto)},
    {QStringLiteral("plan"), int(Ajuste::Plan)},                 {QStringLiteral("regla"), int(Ajuste::Regla)},
    {QStringLiteral("tiempoextra"), int(Ajuste::TiempoExtra)},   {QStringLiteral("retardos"), int(Ajuste::Retardos)},
    {QStringLiteral("comida"), int(Ajuste::Comida)},             {QStringLiteral("suprime"), -1}};

// One set of fields for all the tools: the switches are integers where 0 is off. "valor" stays
// text because its meaning changes with the tool.
const QMap<QString, char> kPanel = {
    {QStringLiteral("empleados"), 't'}, {QStringLiteral("valor"), 't'}, {QStringLiteral("clave"), 'i'},
    {QStringLiteral("nombre"), 'i'}, {QStringLiteral("paterno"), 'i'}, {QStringLiteral("materno"), 'i'},
    {QStringLiteral("redondeo"), 'i'}, {QStringLiteral("antes"), 'i'}, {QStringLiteral("despues"), 'i'},
    {QStringLiteral("cualquierdia"), 'i'}, {QStringLiteral("automatico"), 'i'}, {QStringLiteral("control"), 'i'},
    {QStringLiteral("numero"), 'i'}, {QStringLiteral("periodo"), 'i'}};

// Any panel field is accepted with any tool. The parser does not know which ones a button reads.
bool leeHerramienta(RenglonEscenario& r, QString* error)
{
    QStringList nombres;
    for (const auto& a : kAjustes)
        nombres << a.first;
    if (!r.necesita(1, QStringLiteral("herramienta ") + nombres.join(QLatin1Char('|'))
                           + QStringLiteral(" [empleados=N,N,...] [valor=V] [clave=N] [Campo=valor...]"),
                    error))
        return false;
    // The typed word is lowered first, so the names in kAjustes have to be in lower case to be
    // found.
    const int i = int(nombres.indexOf(r.pos[0].toLower()));
    if (i < 0) {
        *error = QStringLiteral("herramienta desconocida: ") + r.pos[0];
        return false;
    }
    if (!r.leeNombrados(kPanel, error))
        return false;
    // The number picks the action and the name goes into the block's title.
    r.args = {kAjustes[i].second, kAjustes[i].first};
    return true;
}

// "Herramientas": the list read, the named employees ticked (every row when
// none is named), the panel set and the button pressed.
bool ejecutaHerramienta(const RenglonEscenario& r, ContextoEscenario& c, QString* error)
{
    ServiciosEmpleado sv(c);
    employees::HerramientasEmpleadosController h(*sv.s);
    // The ticks below are set on the rows this reads, so nothing can be marked before it succeeds.
    if (!h.OpenDataEmpleados()) {
        *error = QStringLiteral("no se pudo leer la lista de empleados");
        return false;
    }
    // Empty parts are skipped, so "3,,5" gives 3 and 5. A part that is not a number becomes 0,
    // which leaves the set filled and so does not count as naming nobody.
    QSet<int> elegidos;
    for (const QString& x : r.campos.value(QStringLiteral("empleados")).toString().split(QLatin1Char(','), Qt::SkipEmptyParts))
        elegidos.insert(x.toInt());
    // An empty set ticks the whole list, which also holds for "suprime": name the employees unless
    // all of them are meant. A key that is not in the list ticks nothing and raises no error.
    for (int i = 0; i < h.filas.size(); ++i)
        h.marca(i, elegidos.isEmpty() || elegidos.contains(h.filas[i].value(QStringLiteral("ClaveEmpleado")).toInt()));
    // Tells a field left out from one given as 0: without "nombre" the switch takes its default of
    // 1, with "nombre=0" it is off.
    auto n = [&r](const char* k, int porOmision) {
        const QString kk = QLatin1String(k);
        return r.campos.contains(kk) ? r.campos.value(kk).toInt() : porOmision;
    };
    const QString valor = r.campos.value(QStringLiteral("valor")).toString();
    const int ajuste = r.args[0].toInt();
    employees::PanelHerramientas p;
    // The one "valor" is copied into each field it could be meant for, and the button pressed
    // decides which is used. For "salario" with 250.50 the salary is 250.5, while the integer
    // fields get 0 because toInt rejects the decimals.
    p.tipoContrato = p.tipoRelacion = p.tipoNomina = p.status = p.sexo = valor.toInt();
    p.salario = valor.toDouble();
    p.pagoPorHora = valor.toInt() != 0;
    // The name parts start switched on, so a line names only those it wants off: "paterno=0"
    // leaves the first name and the mother's surname selected.
    p.nombre = n("nombre", 1) != 0;
    p.apellidoPaterno = n("paterno", 1) != 0;
    p.apellidoMaterno = n("materno", 1) != 0;
    p.redondeo = n("redondeo", 0);
    p.antes = n("antes", 0) != 0;
    p.despues = n("despues", 1) != 0;
    p.cualquierDia = n("cualquierdia", 1) != 0;
    p.automatico = n("automatico", 1) != 0;
    p.controlRetardos = n("control", 0) != 0;
    p.numeroRetardos = n("numero", 3);
    p.periodoRetardos = n("periodo", 0);
    p.descontarComida = valor.toInt() != 0;
    // The adjustments that assign a key from another catalogue, each with the choice the panel
    // keeps for it. The others take their value from the panel p.
    const QMap<int, employees::EleccionHerramientas> busquedas = {
        {int(Ajuste::Departamento), employees::EDepartamento}, {int(Ajuste::Puesto), employees::EPuesto},
        {int(Ajuste::Sucursal), employees::ESucursal},         {int(Ajuste::CentroDeCosto), employees::ECentroDeCosto},
        {int(Ajuste::Plan), employees::EPlan},                 {int(Ajuste::Regla), employees::ERegla}};
    // The catalogue row has to be chosen before the button is pressed, because aplica gets only
    // the adjustment and p, and p carries no key. Without "clave" the choice is made with 0.
    if (busquedas.contains(ajuste))
        h.Trae(busquedas.value(ajuste), n("clave", 0));
    // The negative number is the delete button. It is tested before the cast, so Ajuste is never
    // built from -1.
    const int cambiados = ajuste < 0 ? h.suprime() : h.aplica(Ajuste(ajuste), p);
    QStringList lineas{QStringLiteral("Resultado: %1").arg(cambiados),
                       QStringLiteral("CLAVEEMPLEADO\tNOMBRE\tAPELLIDOPATERNO\tAPELLIDOMATERNO\tTIPOCONTRATO\tTIPORELACION\t"
                                      "TIPONOMINA\tSTATUS\tSEXO\tSALARIO\tPAGOPORHORA\tCLAVEDEPARTAMENTO\tCLAVEPUESTO\t"
                                      "CLAVESUCURSAL\tCLAVECENTRODECOSTO\tCLAVEPLAN\tCLAVEREGLA\tTIEMPOEXTRAANTES\t"
                                      "TIEMPOEXTRADESPUES\tCONTROLDERETARDOS\tDESCONTARCOMIDA")};
    QSqlQuery q;
    // Reads all employees, not only the ticked ones, so the block also shows that the others were
    // left as they were. A failed query leaves the result line and the heading.
    if (c.session.select(q, QStringLiteral("SELECT ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno, TipoContrato, "
                                           "TipoRelacion, TipoNomina, Status, Sexo, Salario, PagoPorHora, "
                                           "ClaveDepartamento, ClavePuesto, ClaveSucursal, ClaveCentroDeCosto, ClavePlan, "
                                           "ClaveRegla, TiempoExtraAntes, TiempoExtraDespues, ControlDeRetardos, "
                                           "DescontarComida FROM Empleados ORDER BY ClaveEmpleado")))
        while (q.next()) {
            QStringList v;
            // The 21 has to match the columns of the SELECT and of the heading above.
            for (int i = 0; i < 21; ++i)
                v << q.value(i).toString();
            lineas << v.join(QLatin1Char('\t'));
        }
    bloque(c, QStringLiteral("Herramientas ") + r.args[1].toString(), lineas);
    return true;
}

// In lower case for the comparison in leeExpediente. ventanaExpediente tests the same words, so a
// new window needs an entry in both places.
const QStringList kExpedientes = {QStringLiteral("datospersonales"), QStringLiteral("fichamedica"),
                                  QStringLiteral("escolaridad"), QStringLiteral("historialaboral")};

// The named columns are neither typed nor refused here: which ones exist depends on the window's
// controller, and that is built only when the item runs.
bool leeExpediente(RenglonEscenario& r, QString* error)
{
    int empleado = 0;
    if (!r.necesita(2, QStringLiteral("expediente ") + kExpedientes.join(QLatin1Char('|'))
                           + QStringLiteral(" EMPLEADO [Columna=valor ...]"),
                    error)
        || !r.numero(r.pos[1], QStringLiteral("empleado"), &empleado, error))
        return false;
    if (!kExpedientes.contains(r.pos[0].toLower())) {
        *error = QStringLiteral("ventana desconocida: ") + r.pos[0];
        return false;
    }
    // The lowered name is stored, since ventanaExpediente compares exactly.
    r.args = {r.pos[0].toLower(), empleado};
    return true;
}

// The last window is the fallback and has no test of its own: the parser has already refused any
// name outside kExpedientes. Each call gives a new controller with nothing loaded.
std::unique_ptr<employees::ExpedientePersonal> ventanaExpediente(const QString& nombre, core::CoreServices& s)
{
    if (nombre == QLatin1String("datospersonales"))
        return std::make_unique<employees::DatosPersonalesController>(s);
    if (nombre == QLatin1String("fichamedica"))
        return std::make_unique<employees::FichaMedicaController>(s);
    if (nombre == QLatin1String("escolaridad"))
        return std::make_unique<employees::EscolaridadController>(s);
    return std::make_unique<employees::HistoriaLaboralController>(s);
}

// The window with the employee loaded, the columns typed (in the master
// row), "Guardar"; then the window opened again and the employee loaded:
// what it shows for those columns, and the totals or the IMC text.
bool ejecutaExpediente(const RenglonEscenario& r, ContextoEscenario& c, QString* error)
{
    ServiciosEmpleado sv(c);
    const QString nombre = r.args[0].toString();
    const int empleado = r.args[1].toInt();
    auto w = ventanaExpediente(nombre, *sv.s);
    // Loaded before the columns are typed, so the typed values go over the stored ones and the
    // rest of the row is kept.
    w->TraeEmpleado(empleado);
    QStringList columnas;
    for (const auto& [columna, valor] : r.nombrados) {
        // The window's own definition finds the column and gives the type its text is converted
        // to. An unknown name ends the item here, before Guardar, so the columns already typed are
        // not saved either.
        const employees::CampoDef* campo = w->campo(columna);
        if (!campo) {
            *error = QStringLiteral("columna desconocida: ") + columna;
            return false;
        }
        QString texto = valor;
        // An underscore in the scenario line stands for a space: "Calle_Uno" is typed as "Calle
        // Uno". It follows that a real underscore cannot be entered.
        texto.replace(QLatin1Char('_'), QLatin1Char(' '));
        QVariant v = texto;
        // The text is converted to the type the window keeps for the field. A number that cannot
        // be read becomes 0, and a time or date that does not fit its format becomes an invalid
        // value.
        switch (campo->tipo) {
        case employees::TipoCampo::Texto: break;
        case employees::TipoCampo::Decimal:
        case employees::TipoCampo::Dinero: v = texto.toDouble(); break;
        case employees::TipoCampo::Hora: v = QTime::fromString(texto, QStringLiteral("HH:mm")); break;
        case employees::TipoCampo::FechaHora:
            // Only a date can be given for these fields; the time is set to midnight.
            v = QDateTime(QDate::fromString(texto, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
            break;
        default: v = texto.toInt(); break;
        }
        // Stored under the definition's spelling of the column, which is also the name used to
        // read it back after the save.
        w->valores[campo->columna] = v;
        columnas << campo->columna;
    }
    QStringList lineas;
    // The cast gives null for the other windows, so they skip this. The index is worked out before
    // Guardar, from the values just typed. The locale is fixed to Mexican Spanish so that the text
    // does not change with the computer's settings.
    if (auto* fm = qobject_cast<employees::FichaMedicaController*>(w.get())) {
        fm->btnCalcularIMCClick(QLocale(QLocale::Spanish, QLocale::Mexico));
        lineas << QStringLiteral("IMC: ") + fm->lblClasificacionIMC;
    }
    w->Guardar();
    // A second controller has none of the typed values, so what it shows came from the database: a
    // save that was refused shows the old values here.
    auto leido = ventanaExpediente(nombre, *sv.s);
    leido->TraeEmpleado(empleado);
    // In the order of the scenario line; a column named twice is printed twice with the same
    // stored value.
    for (const QString& col : columnas)
        lineas << col + QStringLiteral(": ") + leido->valores.value(col).toString();
    // Only the personal data window has these totals. ActDisc has to run first, since it works
    // them out from the ratings just loaded.
    if (auto* dp = qobject_cast<employees::DatosPersonalesController*>(leido.get())) {
        dp->ActDisc();
        lineas << QStringLiteral("Dominancia: %1  Influencia: %2  Cumplimiento: %3  Estabilidad: %4")
                      .arg(dp->totales[0])
                      .arg(dp->totales[1])
                      .arg(dp->totales[2])
                      .arg(dp->totales[3]);
    }
    bloque(c, QStringLiteral("Expediente ") + nombre + QLatin1Char(' ') + QString::number(empleado), lineas);
    return true;
}

// Runs while the program starts, before main, so the items are known by the time a scenario is
// read. The && chain stops at the first registration that returns false, and those after it would
// then not be registered. Each entry joins the word of the scenario line with its parser and its
// runner; a new item needs its own entry here.
const bool registrados = engine::Escenario::registraTipo({QStringLiteral("guardaempleado"), leeGuardaEmpleado, ejecutaGuardaEmpleado})
                         && engine::Escenario::registraTipo({QStringLiteral("suprimeempleado"), leeSuprimeEmpleado, ejecutaSuprimeEmpleado})
                         && engine::Escenario::registraTipo({QStringLiteral("filtroempleados"), leeFiltroEmpleados, ejecutaFiltroEmpleados})
                         && engine::Escenario::registraTipo({QStringLiteral("filtroperiodo"), leeFiltroPeriodo, ejecutaFiltroPeriodo})
                         && engine::Escenario::registraTipo({QStringLiteral("documento"), leeDocumento, ejecutaDocumento})
                         && engine::Escenario::registraTipo({QStringLiteral("herramienta"), leeHerramienta, ejecutaHerramienta})
                         && engine::Escenario::registraTipo({QStringLiteral("expediente"), leeExpediente, ejecutaExpediente})
                         && engine::Escenario::registraTipo({QStringLiteral("antiguedad"), leeAntiguedad, ejecutaAntiguedad})
                         && engine::Escenario::registraTipo({QStringLiteral("nuevaclave"), leeNuevaClave, ejecutaNuevaClave})
                         && engine::Escenario::registraTipo({QStringLiteral("login"), leeLogin, ejecutaLogin});

} // namespace
