// The employee master record: load, lookups, save, delete and the seniority
// arithmetic, on the shared connection of the main window.
#include "employees/logic/expedientes.h"

#include "core/logic/audit.h"
#include "core/logic/connection.h"
#include "core/logic/login_state.h"
#include "core/logic/restriction.h"
#include "dialogs/catalogue/logic/catalogue.h"
#include "platform/ui/seams.h"
#include "shared/db/session.h"
#include "shared/textlog.h"
#include "shared/tools.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace tarvex::employees {

namespace {

const QString kArea = QStringLiteral("Empleados");

// Describes one lookup by key: which Empleados column holds it, where its description is read, and
// the message openings that get the key appended. A null message is allowed only where Trae and
// the restriction loops never reach it, because QLatin1String would then print nothing useful.
struct DefBusqueda {
    const char* columna;       // column of Empleados
    const char* tabla;
    const char* claveTabla;
    const char* descripcion;   // description column(s)
    const char* noRegistrada;  // "La clave de departamento " ... " no ha sido registrada"
    const char* soloPuede;     // lookup outside the restriction
    const char* soloModificar; // load outside the restriction
    int organizacion;          // core::Organizacion, -1 none
};

// Indexed directly by Busqueda, so the rows must stay in enum order. The restriction loops run
// from Departamento to CentroDeCosto and cast organizacion without testing for -1, so those first
// four rows need a real core::Organizacion. The rule has no noRegistrada text because Trae gives
// it a message of its own.
const DefBusqueda kBusquedas[kNumBusquedas] = {
    {"ClaveDepartamento", "Departamentos", "ClaveDepartamento", "DescripcionDepartamento",
     "La clave de departamento ", "Solo puede definir empleados del departamento ",
     "Usted solo puede modificar empleados del Departamento ", int(core::Organizacion::Departamento)},
    {"ClavePuesto", "Puestos", "ClavePuesto", "DescripcionPuesto", "La clave de puesto ",
     "Solo puede definir empleados del puesto ", "Usted solo puede modificar modificar empleados del Puesto ",
     int(core::Organizacion::Puesto)},
    {"ClaveSucursal", "Sucursales", "ClaveSucursal", "DescripcionSucursal", "La clave de sucursal ",
     "Solo puede definir empleados de la Sucursal ", "Usted solo puede modificar modificar empleados de la Sucursal ",
     int(core::Organizacion::Sucursal)},
    {"ClaveCentroDeCosto", "CentrosDeCosto", "ClaveCentroDeCosto", "DescripcionCentroDeCosto",
     "La clave del centro de costo ", "Solo puede definir empleados del Centro de Costo ",
     "Usted solo puede modificar modificar empleados del Centro de Costo ", int(core::Organizacion::CentroDeCosto)},
    {"ClaveEstado", "Estados", "ClaveEstado", "Estado, EstadoAbreviado", "La clave del Estado ", nullptr, nullptr, -1},
    {"ClavePlan", "PlanAsistenciaMaestro", "ClavePlan", "DescripcionPlan", "La clave del Plan de Asistencia ", nullptr,
     nullptr, -1},
    {"ClaveRegla", "ReglaVacacionalMaestro", "ClaveRegla", "DescripcionRegla", nullptr, nullptr, nullptr, -1},
};

constexpr double kMsDia = 86400000.0;

// Counts whole units of the given number of days between two moments, rounding down. The absolute
// value makes the argument order irrelevant. With 30.4375 days, a twelfth of 365.25, a gap of 45
// days gives 1 month.
qint64 enteros(const QDateTime& a, const QDateTime& b, double dias)
{
    return qint64(std::floor(std::abs(double(msecsCalendario(a, b))) / (dias * kMsDia)));
}

// Cuts the time down to the full hour, so two moments within the same hour compare as equal in
// calculaAntiguedad.
QDateTime alaHora(const QDateTime& t)
{
    return QDateTime(t.date(), QTime(t.time().hour(), 0));
}

// The unit texts bring their own spaces, so the parts can simply be joined. They are read as UTF-8
// because "años" and "días" are not plain ASCII.
QString plural(qint64 n, const char* uno, const char* varios)
{
    return QString::number(n) + QString::fromUtf8(n == 1 ? uno : varios);
}

} // namespace

// This list drives the defaults, the load in TraeEmpleado and the column list in Guardar, so an
// entry added here is read and written without further code. Nuevo clears fields from its own list
// and needs the new column too if it must start empty. The seven lookup keys are kept out because
// they live in busquedas.
const QList<ColumnaEmpleado>& columnasEmpleado()
{
    using T = TipoColumna;
    static const QList<ColumnaEmpleado> c = {
        {"Nombre", T::Texto, 30}, {"ApellidoPaterno", T::Texto, 20}, {"ApellidoMaterno", T::Texto, 20},
        {"Referencia", T::Texto, 20}, {"RFC", T::Texto, 20}, {"CURP", T::Texto, 20}, {"SeguroSocial", T::Texto, 20},
        {"FechaDeContratacion", T::Fecha}, {"FechaDeNacimiento", T::Fecha}, {"Sexo", T::Texto, 1},
        {"Status", T::Entero}, {"FechaDeFinDeLabores", T::Fecha}, {"TipoContrato", T::Entero},
        {"TipoRelacion", T::Entero}, {"TipoNomina", T::Entero}, {"Salario", T::Dinero}, {"PagoPorHora", T::Entero},
        {"Calle", T::Texto, 100}, {"Colonia", T::Texto, 100}, {"Localidad", T::Texto, 100},
        {"Municipio", T::Texto, 100}, {"Entidad", T::Texto, 100}, {"Ciudad", T::Texto, 100},
        {"NumeroExterior", T::Texto, 20}, {"NumeroInterior", T::Texto, 20}, {"CP", T::Texto, 10},
        {"TelefonoCasa", T::Texto, 30}, {"TelefonoTrabajo", T::Texto, 20}, {"TelefonoCelular", T::Texto, 20},
        {"TelefonoOtro", T::Texto, 20}, {"EMail", T::Texto, 50}, {"Facebook", T::Texto, 100},
        {"Twitter", T::Texto, 100}, {"GooglePlus", T::Texto, 100}, {"LinkedIn", T::Texto, 100},
        {"Skype", T::Texto, 100}, {"TiempoExtraAntes", T::Entero}, {"TiempoExtraDespues", T::Entero},
        {"TiempoExtraEnCualquierDia", T::Entero}, {"TiempoExtraAutomatico", T::Entero},
        {"RedondeoTiempoExtra", T::Entero}, {"ControlDeRetardos", T::Entero}, {"NumeroDeRetardos", T::Entero},
        {"PeriodoRetardos", T::Entero}, {"DescontarComida", T::Entero}, {"HorarioNocturno", T::Entero},
        {"AbiertoNocturnoDespues", T::Entero}, {"AbiertoNocturnoAntes", T::Entero},
    };
    return c;
}

// Returns 0 both for a column that is not text and for an unknown name, so 0 means that no width
// is defined.
int anchoColumna(const QString& columna)
{
    for (const ColumnaEmpleado& c : columnasEmpleado())
        if (c.columna == columna)
            return c.tipo == TipoColumna::Texto ? c.ancho : 0;
    return 0;
}

QString columnaBusqueda(Busqueda b)
{
    return QLatin1String(kBusquedas[b].columna);
}

// Splits the time between a date and now into years, months and days, and adds the total months
// and days. From 10 January 2020 to 15 March 2024 at the same hour there are 1526 days: 4 years,
// then 65 days from the anchor of 10 January 2024 give 2 months, then 5 days remain from 10 March.
// The totals in brackets are 50 months and 1526 days.
Antiguedad calculaAntiguedad(const QDateTime& fechaDada, const QDateTime& ahora)
{
    Antiguedad r;
    const QDateTime ref = alaHora(ahora);
    const QDateTime fecha = alaHora(fechaDada);
    r.fecha = fechaDada;
    // Both sides are cut to the hour, so 10:50 given at 10:05 is not in the future. For a date
    // that is, the result carries the current hour instead of the given date, and the callers
    // write it back into the form.
    if (fecha > ref) {
        r.futura = true;
        r.fecha = ref;
        return r;
    }
    // Years use an average length while the anchor below uses the calendar. The months counted
    // here stand only when no full year has passed; otherwise they are counted again from the
    // anchor.
    const qint64 y = enteros(ref, fecha, 365.25);
    qint64 m = enteros(ref, fecha, 30.4375);
    QDateTime ancla = fecha;
    if (y > 0) {
        const QDate f = fecha.date();
        // Only 29 February has no twin in a common year.
        const int dia = (f.month() == 2 && f.day() == 29) ? 28 : f.day();
        // Moves the start forward by the full years, so that months and days measure only the
        // remainder. The day must exist in the target year, or QDate would be invalid and the
        // later counts meaningless.
        ancla = QDateTime(QDate(f.year() + int(y), f.month(), dia), fecha.time());
        m = enteros(ref, ancla, 30.4375);
    }
    qint64 d = enteros(ref, ancla, 1.0);
    // The anchor moves on by calendar months before the days are counted again, so days already
    // covered by the months are not shown twice.
    if (m > 0) {
        ancla = ancla.addMonths(int(m));
        d = enteros(ref, ancla, 1.0);
    }
    QString t;
    if (y > 0)
        t += plural(y, " año ", " años ");
    if (m > 0)
        t += plural(m, " mes ", " meses ");
    if (d > 0)
        t += plural(d, " día ", " días ");
    // The totals are measured from the original date and not from the anchor, so they cover the
    // whole span, including the years.
    r.texto = QStringLiteral("  ") + t + QStringLiteral("  (Meses: ") + QString::number(enteros(ref, fecha, 30.4375)) +
              QStringLiteral("  Días: ") + QString::number(enteros(ref, fecha, 1.0)) + QLatin1Char(')');
    return r;
}

// Deletes the employee and the rows that hang on him in one transaction. Returns 1 when deleted, 0
// when no row matched the key and the restriction, and -1 on a database error. The caller must
// pass an error string, because 0 is recognised by that string being empty.
int suprimeEmpleadoEnDB(db::Session& s, int clave, const core::Condiciones& restriccion, QString* error)
{
    // The documents and the personal file go with the employee, so a later
    // employee saved under the same key starts with none.
    static const char* const kSentencias[] = {
        "DELETE FROM Asistencia WHERE ClaveEmpleado = ?",
        "DELETE FROM Checadas WHERE ID = ?",               "DELETE FROM Incidencias WHERE ClaveEmpleado = ?",
        "DELETE FROM UsuariosTerminal WHERE ID = ?",       "DELETE FROM Documentos WHERE ClaveEmpleado = ?",
        "DELETE FROM DatosPersonales WHERE ClaveEmpleado = ?", "DELETE FROM DeportesEmpleado WHERE ClaveEmpleado = ?",
        "DELETE FROM PasatiemposEmpleado WHERE ClaveEmpleado = ?", "DELETE FROM FichaMedica WHERE ClaveEmpleado = ?",
        "DELETE FROM Escolaridad WHERE ClaveEmpleado = ?", "DELETE FROM Habilidades WHERE ClaveEmpleado = ?",
        "DELETE FROM IdiomaEmpleado WHERE ClaveEmpleado = ?", "DELETE FROM SoftwareEmpleado WHERE ClaveEmpleado = ?",
        "DELETE FROM HistoriaLaboral WHERE ClaveEmpleado = ?",
    };
    int borrado = 0;
    const bool hecho = s.inTransaction(
        [&](QString* e) {
            QSqlQuery q = s.query();
            // The employee row goes first, with the user's restriction added to the condition.
            // That single statement decides whether this user may delete him, before any dependent
            // table is touched.
            if (!s.prepare(q, QStringLiteral("DELETE FROM Empleados WHERE ClaveEmpleado = ?") + restriccion.andWhere(),
                           e))
                return false;
            // Positional parameters: the key must be bound before the restriction's values,
            // matching their order in the SQL.
            q.addBindValue(clave);
            restriccion.bind(q);
            if (!s.exec(q, e))
                return false;
            // Returning false without setting an error text is how "nothing matched" is told apart
            // from a failure after the transaction ends.
            if (q.numRowsAffected() < 1)
                return false;   // nothing of his is touched
            // Set before the dependent deletes, so a later failure, or one when committing, cannot
            // be mistaken for "no such employee".
            borrado = 1;
            for (const char* sql : kSentencias)
                if (!s.exec(QLatin1String(sql), {clave}, e))
                    return false;
            return true;
        },
        error);
    if (hecho)
        return 1;
    // Reached only when the transaction did not go through. Without an error string the two causes
    // cannot be separated, and the answer is -1.
    return borrado == 0 && error && error->isEmpty() ? 0 : -1;
}

ExpedientesController::ExpedientesController(core::CoreServices& services, QObject* parent)
    : QObject(parent), documentos(services), m_s(services), m_usuario(services.connection.session(), services.log)
{
    valoresIniciales();
}

// Gives each column a value of its own type, then overrides the few whose starting value differs.
// The overrides must follow the loop, which would otherwise reset them.
void ExpedientesController::valoresIniciales()
{
    for (const ColumnaEmpleado& c : columnasEmpleado()) {
        switch (c.tipo) {
        case TipoColumna::Texto: valores[c.columna] = QString(); break;
        case TipoColumna::Fecha: valores[c.columna] = m_s.clock.now(); break;
        case TipoColumna::Entero: valores[c.columna] = 0; break;
        case TipoColumna::Dinero: valores[c.columna] = 0.0; break;
        }
    }
    valores[QStringLiteral("Sexo")] = QStringLiteral("F");
    for (const char* on : {"TiempoExtraDespues", "TiempoExtraEnCualquierDia", "TiempoExtraAutomatico"})
        valores[QLatin1String(on)] = 1;
    valores[QStringLiteral("NumeroDeRetardos")] = 3;
    valores[QStringLiteral("AbiertoNocturnoDespues")] = 18;
    valores[QStringLiteral("AbiertoNocturnoAntes")] = 12;
}

// An icon of 0 shows the box without an icon; other values show the information icon.
void ExpedientesController::mensaje(const QString& text, int icon)
{
    m_s.boxes.show(nullptr, core::kCaptionTarvex, text, icon ? ui::MsgIcon::Information : ui::MsgIcon::None);
}

void ExpedientesController::error(const QString& text)
{
    m_s.boxes.show(nullptr, core::kCaptionTarvex, text, ui::MsgIcon::Error);
}

// Proposes the highest key plus one: 42 after 41, and 1 for an empty table, where COALESCE turns
// the null maximum into 0. Returns -1 when the read fails or no higher key is left.
int ExpedientesController::MaxEmpleado()
{
    // Cleared on each call, so that Guardar does not report exhausted keys left over from an
    // earlier attempt.
    m_sinClaveSiguiente = 0;
    QString err;
    const QVariant v = m_s.connection.session().scalar(
        QStringLiteral("SELECT COALESCE(MAX(ClaveEmpleado), 0) FROM Empleados"), {}, &err);
    if (!v.isValid()) {
        m_s.log.error(kArea, QStringLiteral("Error al leer la tabla Empleados"), err);
        return -1;
    }
    // Compared in 64 bits before it is narrowed, so a large stored key cannot overflow int when 1
    // is added.
    const qint64 mayor = v.toLongLong();
    if (mayor >= catalogue::kClaveMayor) {
        m_sinClaveSiguiente = mayor;
        m_s.log.error(kArea, QStringLiteral("Error al leer la tabla Empleados"), catalogue::textoSinClaveSiguiente(mayor));
        return -1;
    }
    return int(mayor) + 1;
}

// Returns false for a missing employee and also for a failed read. Callers that act on "missing"
// must look at ok as well.
bool ExpedientesController::ExisteClaveEmpleado(int clave, bool* ok)
{
    QString err;
    const QVariant v = m_s.connection.session().scalar(
        QStringLiteral("SELECT COUNT(*) FROM Empleados WHERE ClaveEmpleado = ?"), {clave}, &err);
    if (ok)
        *ok = v.isValid();
    if (!v.isValid())
        m_s.log.error(kArea, QStringLiteral("Error al leer la tabla Empleados"), err);
    return v.toInt() > 0;
}

// A failed key proposal still opens the empty form, with -1 in the key field. Guardar refuses that
// value until the user types a positive key.
void ExpedientesController::btnNuevo()
{
    paginasHabilitadas = true;
    claveCampo = MaxEmpleado();
    Nuevo();
}

// Empties the form for a new employee. It also serves as the reset after a refused load and after
// a delete. It leaves claveCampo alone, so btnNuevo can set the key first. Fields not named here,
// such as Status, the contract type and the overtime options, keep their previous values.
void ExpedientesController::Nuevo()
{
    claveActual.clear();
    bNuevo = true;
    for (const char* c : {"Nombre", "ApellidoPaterno", "ApellidoMaterno", "Referencia", "CURP", "RFC", "SeguroSocial",
                          "Calle", "Colonia", "Localidad", "Municipio", "Entidad", "Ciudad", "NumeroExterior",
                          "NumeroInterior", "CP", "TelefonoCasa", "TelefonoTrabajo", "TelefonoCelular", "TelefonoOtro",
                          "EMail", "Facebook", "Twitter", "GooglePlus", "LinkedIn", "Skype"})
        valores[QLatin1String(c)] = QString();
    const QDateTime ahora = m_s.clock.now();
    valores[QStringLiteral("FechaDeContratacion")] = ahora.addDays(-365);
    valores[QStringLiteral("FechaDeNacimiento")] = ahora.addDays(-365);
    valores[QStringLiteral("FechaDeFinDeLabores")] = ahora;
    valores[QStringLiteral("Salario")] = 0.0;
    valores[QStringLiteral("Sexo")] = QStringLiteral("F");
    // The four organisational lookups are reset completely, key box included.
    for (int b = Departamento; b <= CentroDeCosto; ++b)
        busquedas[b] = EstadoBusqueda{};
    valores[QStringLiteral("DescontarComida")] = 0;
    valores[QStringLiteral("HorarioNocturno")] = 0;
    valores[QStringLiteral("AbiertoNocturnoDespues")] = 18;
    valores[QStringLiteral("AbiertoNocturnoAntes")] = 12;
    // The key boxes of state, plan and rule keep what they showed.
    for (int b : {Plan, Regla, Estado}) {
        // Guardar stores confirmada and not the box, so a key still showing counts for nothing
        // until Trae confirms it again.
        busquedas[b].confirmada.clear();
        busquedas[b].descripcion.clear();
    }
    textoAntiguedad.clear();
    textoEdad.clear();
    encabezado.clear();
    foto = QImage();
    documentos.CreaColumnasDocumentos();
    documentosHabilitados = false;
    emit cambio();
}

// Loads one employee in a fixed order: read the row, check that it exists, check the user's
// restriction, reset the form, then fill it. The row is held in a map, so nothing of a refused
// employee reaches the form.
void ExpedientesController::TraeEmpleado(int AClaveEmpleado)
{
    claveCampo = AClaveEmpleado;
    db::Session& s = m_s.connection.session();
    QVariantMap fila;
    bool hay = false;
    {
        QSqlQuery q;
        QString err;
        // The left join keeps employees without a registered state, and spares a separate lookup
        // for the state's name.
        if (!s.select(q, QStringLiteral("SELECT E.*, S.Estado AS EstadoNombre, S.EstadoAbreviado FROM Empleados E "
                                        "LEFT JOIN Estados S ON S.ClaveEstado = E.ClaveEstado "
                                        "WHERE E.ClaveEmpleado = ?"),
                      {AClaveEmpleado}, &err)) {
            m_s.log.error(kArea, QStringLiteral("Error al leer la tabla Empleados"), err);
        } else if (q.next()) {
            hay = true;
            const QSqlRecord r = q.record();
            // Names are stored in upper case and campo looks them up the same way, so the case in
            // which the driver returns them does not matter.
            for (int i = 0; i < r.count(); ++i)
                fila[r.fieldName(i).toUpper()] = r.value(i);
        }
    }
    auto campo = [&](const QString& c) { return fila.value(c.toUpper()); };
    if (!hay) {
        mensaje(QStringLiteral("La clave de Empleado ") + QString::number(AClaveEmpleado) +
                    QStringLiteral(" no ha sido registrada"),
                0);
        Nuevo();
        return;
    }
    for (int b = Departamento; b <= CentroDeCosto; ++b) {
        const auto kind = core::Organizacion(kBusquedas[b].organizacion);
        const int clave = core::claveRestriccion(m_s.state, kind);
        // A restriction above 0 ties the user to one key. With a restriction to department 3, an
        // employee of department 5 is refused with a message ending in 3. An employee without a
        // department is refused too, since his null reads as 0.
        if (clave > 0 && clave != campo(columnaBusqueda(Busqueda(b))).toInt()) {
            mensaje(QLatin1String(kBusquedas[b].soloModificar) + QString::number(clave), 0);
            Nuevo();
            return;
        }
    }
    // The reset clears what the previous employee left behind. It also sets bNuevo, which is why
    // the flag is turned off only afterwards.
    Nuevo();
    bNuevo = false;
    const auto texto = [&](const char* c) { return campo(QLatin1String(c)).toString(); };
    encabezado = QStringLiteral("  ") + QString::number(AClaveEmpleado) + QStringLiteral(" | ") + texto("Nombre") +
                 QLatin1Char(' ') + texto("ApellidoPaterno") + QLatin1Char(' ') + texto("ApellidoMaterno");
    claveActual = QString::number(AClaveEmpleado);
    for (const ColumnaEmpleado& c : columnasEmpleado()) {
        const QVariant v = campo(c.columna);
        switch (c.tipo) {
        case TipoColumna::Texto: valores[c.columna] = v.toString(); break;
        case TipoColumna::Fecha: valores[c.columna] = v.toDateTime(); break;
        case TipoColumna::Entero: valores[c.columna] = v.toInt(); break;
        case TipoColumna::Dinero: valores[c.columna] = v.toDouble(); break;
        }
    }
    // Anything other than "F", including null, is shown as "M", so the form holds one of two
    // values.
    valores[QStringLiteral("Sexo")] = texto("Sexo") == QLatin1String("F") ? QStringLiteral("F") : QStringLiteral("M");
    // The boxes show the stored keys at once, but those keys are not yet confirmed. One whose
    // description can no longer be found stays visible and unconfirmed, and a save then writes 0
    // for it.
    for (int b = 0; b < kNumBusquedas; ++b)
        busquedas[b].cajaClave = campo(columnaBusqueda(Busqueda(b))).toInt();
    // The state is confirmed from the joined row, which is why it is missing from the Trae loop
    // below.
    busquedas[Estado].confirmada = texto("ClaveEstado");
    busquedas[Estado].descripcion = texto("EstadoNombre") + QStringLiteral(" (") + texto("EstadoAbreviado") +
                                    QLatin1Char(')');
    paginasHabilitadas = true;
    documentosHabilitados = true;
    // Keys of 0 are skipped because Trae would answer most of them with a message box while the
    // form is loading.
    for (Busqueda b : {Departamento, Puesto, CentroDeCosto, Sucursal, Plan, Regla})
        if (busquedas[b].cajaClave > 0)
            Trae(b, busquedas[b].cajaClave);
    // Both calculations read the dates just loaded, and replace a date in the future with the
    // current hour.
    CalculaAntiguedad();
    CalculaEdad();
    foto = m_usuario.TraeFoto(AClaveEmpleado);
    documentos.TraeDocumentos(AClaveEmpleado);
    emit cambio();
}

// Has three outcomes: nullopt when the read failed, which is already logged here; an empty list
// when the key is not registered; otherwise the description columns of the first row. A null tabla
// selects the vacation rule query.
std::optional<QVariantList> leeDescripcionClave(core::CoreServices& s, const QString& area, const char* tabla,
                                                const char* columnas, const char* columnaClave, int clave)
{
    // Table and column names cannot be bound as parameters and are pasted into the SQL, so they
    // must come from fixed constants such as kBusquedas. Only the key is bound. In the rule query
    // the left join keeps a rule that has no detail rows.
    const QString sql = !tabla ? QStringLiteral("SELECT M.DescripcionRegla FROM ReglaVacacionalMaestro M "
                                                "LEFT JOIN ReglaVacacionalDetalle D ON D.ClaveRegla = M.ClaveRegla "
                                                "WHERE M.ClaveRegla = ? ORDER BY D.Antiguedad")
                               : QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                     .arg(QLatin1String(columnas), QLatin1String(tabla), QLatin1String(columnaClave));
    QSqlQuery q;
    QString err;
    if (!s.connection.session().select(q, sql, {clave}, &err)) {
        if (!tabla)
            s.log.error(QStringLiteral("Reglas de Vacaciones"), QStringLiteral("Error al leer las Reglas de Vacaciones"),
                        err);
        else
            s.log.error(area, QStringLiteral("Error al leer la tabla ") + QLatin1String(tabla), err);
        return std::nullopt;
    }
    QVariantList fila;
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            fila << q.value(i);
    return fila;
}

// Confirms a key for one lookup: it rejects zero, checks the user's restriction, reads the
// description, and only then changes the state. Each of the early exits leaves the earlier key and
// description as they were.
void ExpedientesController::Trae(Busqueda b, int clave)
{
    const DefBusqueda& d = kBusquedas[b];
    EstadoBusqueda& e = busquedas[b];
    // The rule is let through with 0 and is then searched like any other key.
    if (clave == 0 && b != Regla) {
        mensaje(QStringLiteral("La clave no puede ser cero"));
        return;
    }
    if (d.organizacion >= 0) {
        const auto kind = core::Organizacion(d.organizacion);
        if (!core::claveOrganizacionPermitida(m_s.state, kind, clave, false)) {
            mensaje(QLatin1String(d.soloPuede) + QString::number(core::claveRestriccion(m_s.state, kind)), 0);
            return;
        }
    }
    const auto fila = leeDescripcionClave(m_s, kArea, b == Regla ? nullptr : d.tabla, d.descripcion, d.claveTabla, clave);
    // On a failed read nothing is known about the key, so the earlier state stays and the user
    // gets no "not registered" message.
    if (!fila) {
        emit cambio();
        return;
    }
    const bool hay = !fila->isEmpty();
    const QString descripcion = !hay ? QString()
        : b == Estado ? fila->value(0).toString() + QStringLiteral(" (") + fila->value(1).toString() + QLatin1Char(')')
                      : fila->value(0).toString();
    if (hay) {
        e.cajaClave = clave;
        e.confirmada = QString::number(clave);
        // The descriptions of the four organisational lookups get a leading space; those of state,
        // plan and rule do not.
        e.descripcion = (b <= CentroDeCosto ? QStringLiteral(" ") : QString()) + descripcion;
    } else if (b == Regla) {
        // An unknown rule leaves the earlier key and description in place.
        mensaje(QStringLiteral("La Regla de Vacaciones no ha sido registrada"));
    } else {
        // An unknown key clears the description, but only the plan also loses its confirmed key.
        // The others keep the last confirmed one, and that is what Guardar stores.
        e.descripcion.clear();
        if (b == Plan)
            e.confirmada.clear();
        mensaje(QLatin1String(d.noRegistrada) + QString::number(clave) + QStringLiteral(" no ha sido registrada"), 0);
    }
    emit cambio();
}

// Builds the audit text, for example "12 : Ana Ruiz Soto", from claveActual and the current
// values. It must therefore run after a new key is assigned and before Nuevo clears the form. The
// second trim removes a space that the cut at 120 characters may leave at the end.
QString ExpedientesController::referenciaAuditoria() const
{
    const auto t = [&](const char* c) { return valores.value(QLatin1String(c)).toString().trimmed(); };
    return (QString::number(claveActualEntera()) + QStringLiteral(" : ") + t("Nombre") + QLatin1Char(' ') +
            t("ApellidoPaterno") + QLatin1Char(' ') + t("ApellidoMaterno"))
        .left(120)
        .trimmed();
}

// Tests the confirmed keys, which are what gets saved, and not the boxes. A user tied to branch 4
// cannot save with the branch unconfirmed either, because an empty key counts as 0.
bool ExpedientesController::restriccionDeGuardado()
{
    for (int b = Departamento; b <= CentroDeCosto; ++b) {
        const auto kind = core::Organizacion(kBusquedas[b].organizacion);
        const int clave = core::claveRestriccion(m_s.state, kind);
        if (clave > 0 && busquedas[b].confirmada.trimmed().toInt() != clave) {
            mensaje(QLatin1String(kBusquedas[b].soloPuede) + QString::number(clave), 0);
            return false;
        }
    }
    return true;
}

// Checks first, then writes the row, then makes sure of the terminal user, and last tells the user
// and the audit log. The checks that need no database come before those that do.
bool ExpedientesController::Guardar()
{
    if (!bNuevo && claveActualEntera() == 0) {
        mensaje(QStringLiteral("Seleccione el Registro que desea Modificar"));
        return false;
    }
    if (valores.value(QStringLiteral("Nombre")).toString().isEmpty()) {
        mensaje(QStringLiteral("Falta el nombre del empleado"));
        return false;
    }
    if (bNuevo && claveCampo <= 0) {
        // Also what a failed highest-key query leaves in the key field (-1);
        // when every key is taken, that is what the user is told.
        mensaje(claveCampo < 0 && m_sinClaveSiguiente > 0 ? catalogue::textoSinClaveSiguiente(m_sinClaveSiguiente)
                                                          : kClaveNoPositiva);
        return false;
    }
    if (bNuevo && claveCampo > catalogue::kClaveMayor) {
        mensaje(catalogue::kClaveMuyGrande);
        return false;
    }
    // A failed existence query answers false, so ok keeps it from being reported as a deleted
    // employee. Both branches then fall through to the general error below.
    bool ok = true;
    if (!bNuevo && !ExisteClaveEmpleado(claveActualEntera(), &ok) && ok) {
        mensaje(QStringLiteral("El registro del Empleado ha sido suprimido por otro medio"));
        return false;
    }
    if (bNuevo && ExisteClaveEmpleado(claveCampo, &ok)) {
        mensaje(QStringLiteral("La clave ") + QString::number(claveCampo) +
                QStringLiteral(" ya esta asignada a otro empleado"));
        return false;
    }
    if (!ok) {
        error(QStringLiteral("Error al actualizar los datos"));
        return false;
    }
    if (!restriccionDeGuardado())
        return false;

    // The two lists must grow in step, since values are bound by position.
    QStringList cols;
    QVariantList vals;
    for (const ColumnaEmpleado& c : columnasEmpleado()) {
        cols << c.columna;
        const QVariant v = valores.value(c.columna);
        switch (c.tipo) {
        case TipoColumna::Texto: vals << v.toString(); break;
        case TipoColumna::Fecha: vals << db::timestampValue(v.toDateTime()); break;
        case TipoColumna::Entero: vals << v.toInt(); break;
        case TipoColumna::Dinero:
            // Money is rounded to four decimals and passed as text, so the database does not
            // receive binary floating-point noise: 1234.56789 becomes "1234.5679".
            vals << QString::number(std::round(v.toDouble() * 10000.0) / 10000.0, 'f', 4);
            break;
        }
    }
    for (int b = 0; b < kNumBusquedas; ++b) {
        cols << columnaBusqueda(Busqueda(b));
        // An unconfirmed lookup has an empty key, which becomes 0 here.
        vals << busquedas[b].confirmada.trimmed().toInt();
    }
    cols << QStringLiteral("FechaDeInicioDeLabores");
    vals << db::timestampValue(m_s.clock.now());
    cols << QStringLiteral("UserNameUltimaModificacion");
    vals << m_s.state.sUserName;

    QString sql;
    if (bNuevo) {
        cols << QStringLiteral("UserNameAlta") << QStringLiteral("ClaveEmpleado");
        vals << m_s.state.sUserName << claveCampo;
        // The placeholders are counted from cols. The two timestamps are written outside that list
        // because the database fills them in and they take no bound value.
        sql = QStringLiteral("INSERT INTO Empleados (") + cols.join(QStringLiteral(", ")) +
              QStringLiteral(", FechaAlta, FechaUltimaModificacion) VALUES (") +
              QStringList(cols.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
              QStringLiteral(", CURRENT_TIMESTAMP, CURRENT_TIMESTAMP)");
    } else {
        // The separator puts " = ?" after each column except the last, and the following text
        // supplies that one. Columns A and B give "A = ?, B = ?".
        sql = QStringLiteral("UPDATE Empleados SET ") + cols.join(QStringLiteral(" = ?, ")) +
              QStringLiteral(" = ?, FechaUltimaModificacion = CURRENT_TIMESTAMP WHERE ClaveEmpleado = ?");
        // The key is appended last because its placeholder stands in the WHERE clause, after all
        // the assignments.
        vals << claveActualEntera();
    }
    QString err;
    if (!m_s.connection.session().execInTransaction(sql, vals, &err)) {
        m_s.log.error(kArea, QStringLiteral("Error al modificar al Empleado en la DB"), err);
        error(QStringLiteral("Error al actualizar los datos"));
        return false;
    }
    // Keeps the kind of save for the message and the audit entry. A new employee's key becomes the
    // current one here, before the audit text and the terminal user are built from it.
    const bool alta = bNuevo;
    if (alta)
        claveActual = QString::number(claveCampo);
    const QString ref = referenciaAuditoria();
    // The employee row is stored; his terminal user may still be missing.
    const bool usuario = aseguraUsuarioTerminal(claveActualEntera());
    const QString hecho = alta ? QStringLiteral("El registro ha sido Añadido") : QStringLiteral("El registro ha sido Modificado");
    if (usuario)
        mensaje(hecho);
    else
        m_s.boxes.show(nullptr, core::kCaptionTarvex, hecho + kSinUsuarioTerminal, ui::MsgIcon::Warning);
    m_s.audit.RegBitacora(alta ? kConceptoAltaEmpleado : kConceptoCambioEmpleado, ref);
    bNuevo = false;
    documentosHabilitados = true;
    emit cambio();
    // False can also mean that the employee is stored but has no terminal user. Since bNuevo is
    // already off, saving again updates the same row and tries the terminal user once more.
    return usuario;
}

QString ExpedientesController::nombreCompleto() const
{
    const auto t = [&](const char* c) { return valores.value(QLatin1String(c)).toString(); };
    return t("Nombre") + QLatin1Char(' ') + t("ApellidoPaterno") + QLatin1Char(' ') + t("ApellidoMaterno");
}

// Creates the terminal user if he is missing. When the existence query itself fails nothing is
// inserted, because he may already be there. That failure and a failed insert are both logged and
// return false.
bool ExpedientesController::aseguraUsuarioTerminal(int clave)
{
    bool ok = true;
    if (m_usuario.ExisteID(clave, &ok))
        return true;
    if (ok && m_usuario.InsertUsuario(clave, nombreCompleto(), m_s.clock.now()))
        return true;
    m_s.log.RegistraBitacoraArchivo(m_s.log.sello() + kErrorInicializarUsuario);
    return false;
}

void ExpedientesController::btnLeeFoto1()
{
    const QString archivo = m_s.dialogs.openFile(nullptr, QStringLiteral("Abrir"), QString(), kFiltroFoto);
    // An empty name means the dialog was cancelled.
    if (archivo.isEmpty() || !QFileInfo::exists(archivo))
        return;
    LeeFoto(archivo);
}

// Shows the picture and, for a stored employee, saves it with his terminal user. A file that
// cannot be opened is ignored without a message.
void ExpedientesController::LeeFoto(const QString& archivo)
{
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = f.readAll();
    const int clave = claveActualEntera();
    // The terminals and the ID card take JPEG only; another format is never stored.
    if (!esJpeg(bytes)) {
        m_s.log.RegistraBitacoraArchivo(m_s.log.sello() + QLatin1Char('|') + kFotoNoSoportada +
                                        QStringLiteral("|ID: ") + QString::number(clave) + QStringLiteral("|Error") +
                                        QStringLiteral("El archivo no es una imagen JPEG: ") + archivo);
        error(kFotoNoSoportada);
        return;
    }
    foto.loadFromData(bytes, "JPEG");
    emit cambio();
    // Without a current employee the picture is only displayed. Guardar does not write it, so the
    // employee has to be saved before his photo is loaded.
    if (clave <= 0)
        return;
    // The terminal user is created first if needed, so the photo has a record to go to. The
    // original bytes are stored, not a re-encoded image.
    aseguraUsuarioTerminal(clave);
    if (!m_usuario.UpdateFoto(clave, bytes))
        error(kErrorFoto);
}

// Checks that the employee still exists before asking for confirmation, then deletes him within
// the user's restriction.
bool ExpedientesController::Suprimir()
{
    if (claveActual.trimmed().isEmpty()) {
        mensaje(QStringLiteral("Seleccione el Registro que desea Suprimir"));
        return false;
    }
    const int clave = claveActualEntera();
    bool ok = true;
    if (!ExisteClaveEmpleado(clave, &ok)) {
        if (ok)
            mensaje(QStringLiteral("El registro del Empleado ha sido suprimido por otro medio"));
        else
            error(QStringLiteral("Error al actualizar los datos"));
        return false;
    }
    if (m_s.boxes.confirm(nullptr, kCaptionAdvertencia, kConfirmaSuprimirEmpleado, ui::MsgIcon::Warning) !=
        ui::MsgAnswer::Yes)
        return false;
    db::Session& s = m_s.connection.session();
    QString err;
    const int borrado = suprimeEmpleadoEnDB(s, clave, core::restriccionEmpleados(m_s.state), &err);
    // Zero after the earlier check means that he disappeared while the question was open, or that
    // the user's restriction excludes him. Both get the same message.
    if (borrado == 0) {
        mensaje(QStringLiteral("El registro del Empleado ha sido suprimido por otro medio"));
        return false;
    }
    const bool hecho = borrado > 0;
    if (!hecho) {
        m_s.log.error(kArea, QStringLiteral("Error suprimir al Empleado en la DB"), err);
        error(QStringLiteral("Error al actualizar los datos"));
        return false;
    }
    mensaje(QStringLiteral("El registro ha sido Suprimido"));
    // The audit entry needs the key and the name, which the following Nuevo wipes.
    m_s.audit.RegBitacora(kConceptoBajaEmpleado, referenciaAuditoria());
    Nuevo();
    return true;
}

void ExpedientesController::CalculaAntiguedad()
{
    const Antiguedad a = calculaAntiguedad(valores.value(QStringLiteral("FechaDeContratacion")).toDateTime(),
                                           m_s.clock.now());
    // Writes the date back because a future hiring date is replaced by the current hour; a past
    // one returns unchanged.
    valores[QStringLiteral("FechaDeContratacion")] = a.fecha;
    textoAntiguedad = a.futura ? kSinAntiguedad : a.texto;
}

// Age uses the same arithmetic as seniority, with the birth date as the start and its own text for
// a date in the future.
void ExpedientesController::CalculaEdad()
{
    const Antiguedad a =
        calculaAntiguedad(valores.value(QStringLiteral("FechaDeNacimiento")).toDateTime(), m_s.clock.now());
    valores[QStringLiteral("FechaDeNacimiento")] = a.fecha;
    textoEdad = a.futura ? kEdadFutura : a.texto;
}

} // namespace tarvex::employees
