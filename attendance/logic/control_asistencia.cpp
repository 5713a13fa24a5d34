/*
 * Builds the attendance control list, one row per employee, date and turn, and holds the small
 * reads and writes that go with it. OpenDataRegistros reads catalogues, employees, plan turns and
 * day rows in that order, since each step uses the ones before; it then joins them in memory,
 * classifies each day and sorts the result. The rows are plain value lists whose columns are fixed
 * by camposControl. The rest looks up the server clock and the weekly period, converts hours and
 * minutes, and saves authorised overtime with its audit entry.
 */
#include "attendance/logic/control_asistencia.h"

#include "attendance/logic/catalogos_dia.h"
#include "attendance/logic/clasifica_dia.h"
#include "attendance/logic/dias_periodo.h"

#include "attendance/engine/daystatus.h"
#include "core/logic/audit.h"
#include "core/logic/restriction.h"
#include "dialogs/logic/picker.h"
#include "shared/db/session.h"
#include "shared/textlog.h"
#include "shared/tools.h"

#include <QSqlQuery>
#include <QTime>
#include <QSet>
#include <algorithm>
#include <array>
#include <tuple>

namespace tarvex::attendance {

namespace {

using namespace dias;

// ListaControl::valor returns a reference, so its "nothing there" answer needs an object that
// lives as long as the program.
const QVariant kNulo;

// The list is every listed employee times every date of the period, each
// pair with its day rows, else with the planned turns of the employee's plan
// for that date, else alone (DiasPeriodo). The employees and the period's day
// rows are read here with the list's own columns, and the rows are put in
// order here too (a sort of such wide rows in the
// engine costs more than the whole read). The incident slots of the period
// and the small tables (schedules, incident descriptions, plans,
// organisation names, holidays) are read once beside them (Catalogos).
const char* kEmpleados =
    "SELECT E.ClaveEmpleado, %1 AS Nombre, E.ClavePlan, E.ClaveDepartamento, E.ClavePuesto, E.ClaveCentroDeCosto, "
    "E.ClaveSucursal, E.ControlDeRetardos, E.NumeroDeRetardos, E.DescontarComida, E.Referencia, "
    "E.FechaDeContratacion FROM Empleados E";

// Registered and planned marks come as a date and a time of day: a
// timestamp would be made a local date-time (a time-zone look-up) per value,
// and the list shows only the time.
const char* kDias =
    "SELECT A.ClaveEmpleado, A.Fecha, %1, %2, "
    "CAST(A.RegistroEntrada AS DATE) AS FechaEntrada, CAST(A.RegistroEntrada AS TIME) AS RegistroEntrada, "
    "CAST(A.RegistroSalida AS TIME) AS RegistroSalida, "
    "CAST(A.RegistroEntradaComida AS DATE) AS FechaEntradaComida, "
    "CAST(A.RegistroEntradaComida AS TIME) AS RegistroEntradaComida, "
    "CAST(A.RegistroSalidaComida AS DATE) AS FechaSalidaComida, "
    "CAST(A.RegistroSalidaComida AS TIME) AS RegistroSalidaComida, "
    "A.ClaveIncidencia_1 "
    "FROM Empleados E JOIN Asistencia A ON A.ClaveEmpleado = E.ClaveEmpleado AND A.Fecha BETWEEN ? AND ?";

// The rows of the period, the planned meal shown only for a turn with a meal.
QString sqlDias()
{
    // The column names in both fragments are the ones ColumnasFilaDia and ColumnasDetalleDia look
    // up, so a rename has to be made in both places.
    return QString::fromLatin1(kDias).arg(QLatin1String(kColumnasFilaDia), columnasDetalleDia());
}


// The list's order: employee, date, then the turn's planned entry (plan turn
// before day row) and the registered entry; a missing value first.
struct OrdenFila {
    int empleado = 0;
    qint64 fecha = 0;
    std::array<qint64, 3> entradas{};   // -1: missing
    // The tuples compare left to right, so the entries matter only for the same employee and date.
    // -1 sorts before a real time, which puts missing values first.
    bool operator<(const OrdenFila& o) const
    {
        return std::tie(empleado, fecha, entradas) < std::tie(o.empleado, o.fecha, o.entradas);
    }
};





// The key and lateness columns every row of an employee shows as read, and
// the organisation keys whose names it shows.
const char* const kOrganizacion[] = {"ClaveDepartamento", "ClavePuesto", "ClaveSucursal", "ClaveCentroDeCosto",
                                     "ControlDeRetardos", "NumeroDeRetardos"};
// Those four must stay in the order department, position, branch, cost centre: tablasNombres and
// camposNombres in OpenDataRegistros are indexed in step with them.
constexpr size_t kNombresOrganizacion = 4;   // the first four of kOrganizacion

// One listed employee, with what each of his rows takes from the catalogues.
struct EmpleadoControl : EmpleadoDia {
    QVariant descripcionPlan;
    QString nombre, referencia;
    // 1 takes the meal minutes off the worked minutes; 0 is shown as "No".
    int descontar = 0;
    std::array<QVariant, std::size(kOrganizacion)> organizacion;
    std::array<QVariant, kNombresOrganizacion> nombresOrganizacion;
};

// One day row of the period; registered and planned marks as times of day.
struct DiaControl : FilaDia, DetalleDia {
    // Only these three marks keep their date: the entry's for sorting, the two meal marks' for
    // counting minutes across midnight. The exit is shown as a time and needs none.
    QDate fechaRE, fechaREC, fechaRSC;
    QVariant RE, RS, REC, RSC, inc1;
};


// Minutes between two marks given as date and time of day (0 when either is
// missing), as the engine counts them between date-times.
int minutosEntreMarcas(const QDate& fa, const QVariant& ta, const QDate& fb, const QVariant& tb)
{
    const QTime a = horaDe(ta), b = horaDe(tb);
    if (!fa.isValid() || !fb.isValid() || !a.isValid() || !b.isValid())
        return 0;
    // Counting whole days through the Julian day makes a pause over midnight come out right: 23:30
    // to 00:15 the next day is 86400000 + 900000 - 84600000 = 2700000 ms, or 45 minutes. The
    // absolute value below makes the order of the marks irrelevant, and leftover seconds are
    // dropped.
    const qint64 ms = (fb.toJulianDay() - fa.toJulianDay()) * 86400000LL + b.msecsSinceStartOfDay()
        - a.msecsSinceStartOfDay();
    return int(std::llabs(ms) / 60000);
}

// The sort key of a registered entry given as date and time of day.
qint64 claveOrdenMarca(const QDate& fecha, const QVariant& hora)
{
    // -1 is below any key a real mark gives, so rows without a registered entry come first among
    // otherwise equal ones. The date is part of the key, so an entry made after midnight sorts
    // behind one made the evening before.
    if (hora.isNull() || !fecha.isValid())
        return -1;
    return fecha.toJulianDay() * 86400000LL + horaDe(hora).msecsSinceStartOfDay();
}

} // namespace

const QVariant& ListaControl::valor(int fila, const QString& nombre) const
{
    // An unknown field name or a row out of range gives the shared null instead of failing.
    // Otherwise the reference points into `filas` and lasts only until the list is changed.
    const int c = campo(nombre);
    if (fila < 0 || fila >= int(filas.size()) || c < 0)
        return kNulo;
    return filas[size_t(fila)].at(c);
}

const QStringList& camposControl()
{
    // The position of a name here is the column of its value in each row. OpenDataRegistros finds
    // the columns by name, so entries can be moved, but a renamed one must be renamed there as
    // well.
    static const QStringList campos = {
        // shown, in the grid's order
        "Fecha", "Tipo", "Status", "ClaveEmpleado", "Nombre", "Reg", "Ajuste", "IncidenciaA",
        "RegistroEntrada", "RegistroSalida", "HorasTrabajadas", "Retardo", "Tolerancia", "TiempoExtra",
        "TiempoExtraAutorizado", "RegistroEntradaComida", "RegistroSalidaComida", "MinutosDeComida",
        "IncidenciaB", "IncidenciaC", "ObservacionesA", "ObservacionesB", "ObservacionesC", "ClaveHorario",
        "DescripcionHorario", "Entrada", "Salida", "EntradaComida", "SalidaComida", "DescontarComida",
        "ClaveDepartamento", "DescripcionDepartamento", "ClavePuesto", "DescripcionPuesto", "ClaveSucursal",
        "DescripcionSucursal", "ClaveCentroDeCosto", "DescripcionCentroDeCosto", "ClavePlan", "DescripcionPlan",
        "PlanEntrada", "PlanSalida", "PlanEntradaComida", "PlanSalidaComida", "ClaveIncidenciaA",
        "DescripcionIncidenciaCortaA", "DescripcionIncidenciaA", "ClaveIncidenciaB", "DescripcionIncidenciaCortaB",
        "DescripcionIncidenciaB", "ClaveIncidenciaC", "DescripcionIncidenciaCortaC", "DescripcionIncidenciaC",
        "StatusEntrada", "StatusSalida", "StatusEntradaComida", "StatusSalidaComida", "IATipo", "IBTipo", "ICTipo",
        "NumAsistencia",
        // hidden
        "MinutosTrabajados", "ControlDeRetardos", "NumeroDeRetardos",
        // hidden, for the payroll export: minutes as numbers, the day row's own incident
        "Referencia", "ClaveIncidencia_1", "MinutosRetardo", "MinutosTolerancia", "MinutosTiempoExtraAutorizado",
        // hidden: whether a missing punch of the day can be an absence yet (engine::DiaConcluido)
        "DiaConcluido"};
    return campos;
}

// Negative minutes are raised to 0 before the cast, because -5 as an unsigned number would be
// 4294967291.
QString horasMinutos(int minutos) { return MinutosAHoras(quint32(std::max(0, minutos))); }

int minutosDeTexto(const QString& hhmm)
{
    // Reads a duration rather than a time of day, so hours may pass 23: "08:30" gives 510 and
    // "100:05" gives 6005. Minutes from 60 up, a missing colon, a second colon or a part that is
    // no number give -1, which cannot be confused with "00:00", a valid 0.
    const QStringList p = hhmm.trimmed().split(QLatin1Char(':'));
    if (p.size() != 2)
        return -1;
    bool okH = false, okM = false;
    const int h = p[0].toInt(&okH), m = p[1].toInt(&okM);
    return okH && okM && h >= 0 && m >= 0 && m < 60 ? h * 60 + m : -1;
}

ControlAsistencia::ControlAsistencia(db::Session& session, const core::LoginState& login, const TextLog& log,
                                     core::AuditTrail& audit)
    : m_session(session), m_login(login), m_log(log), m_audit(audit)
{
}

QDate hoyDelServidor(db::Session& session)
{
    // RDB$DATABASE is Firebird's one-row system table, so the query gives a single value.
    return session.scalar(QStringLiteral("SELECT CURRENT_DATE FROM RDB$DATABASE")).toDate();
}

RelojServidor relojDelServidor(db::Session& session)
{
    RelojServidor r;
    QSqlQuery q;
    // Date and time come from one statement, so they cannot fall on different sides of midnight as
    // two separate reads could. On failure the fields keep their defaults and nothing is logged
    // here.
    if (session.select(q, QStringLiteral("SELECT CURRENT_DATE, CURRENT_TIMESTAMP FROM RDB$DATABASE"), {}) && q.next()) {
        r.hoy = q.value(0).toDate();
        r.ahora = q.value(1).toDateTime();
    }
    return r;
}

PeriodoSemanal TraePeriodoSemanal(db::Session& session, const TextLog& log, const QDate& fecha)
{
    PeriodoSemanal p;
    QSqlQuery q;
    QString error;
    // Only the first row is used, so if periods overlap the one that starts earliest wins. No
    // matching period and a failed read both return the default PeriodoSemanal; only the log line
    // tells them apart.
    if (!session.select(q, QStringLiteral("SELECT NumPeriodo, FechaINI, FechaFIN FROM Periodos "
                                          "WHERE TipoPeriodo = 0 AND ? BETWEEN FechaINI AND FechaFIN "
                                          "ORDER BY FechaINI"),
                        {fecha}, &error)) {
        log.error(QStringLiteral("Control de Asistencia"), QStringLiteral("Error al leer la tabla Periodos"), error);
        return p;
    }
    if (q.next()) {
        p.NumPeriodo = q.value(0).toInt();
        p.FechaINI = q.value(1).toDate();
        p.FechaFIN = q.value(2).toDate();
    }
    return p;
}

QDate ControlAsistencia::hoyServidor()
{
    return hoyDelServidor(m_session);
}

PeriodoSemanal ControlAsistencia::TraePeriodo(const QDate& fecha)
{
    return TraePeriodoSemanal(m_session, m_log, fecha);
}

std::optional<ListaControl> ControlAsistencia::OpenDataRegistros(const FiltroControl& f, QString* falla)
{
    // Without a period there is nothing to list. `falla` is left untouched, so a caller can tell
    // this, and an empty list, from a read error.
    if (f.NumPeriodo == 0)
        return std::nullopt;
    // Today and now: the caller's clock, else the server's. A given date
    // without a time leaves today's turns open.
    QDate hoy = f.hoy;
    QDateTime ahora = f.ahora;
    if (!hoy.isValid()) {
        const RelojServidor r = relojDelServidor(m_session);
        hoy = r.hoy;
        // A time given by the caller is kept even when the date had to come from the server.
        if (!ahora.isValid())
            ahora = r.ahora;
    }

    // The same conditions go to the catalogue, employee, turn and day-row reads, so all of them
    // cover the same employees. The two direct queries name the table `E`, which the appended
    // where() text has to fit. A negative employee key is passed as 0.
    const core::Condiciones w = dialogs::condicionesListaRestringida(f.filtro, m_login, std::max(0, f.fClaveEmpleado));

    Catalogos cat;
    QString error;
    // The reads are chained through `ok`: after the first failure the later ones are skipped, so
    // `error` still holds that failure's text when it is logged. The catalogues come first because
    // the employee rows take their names from them.
    bool ok = leeCatalogos(m_session, f.FechaINI, f.FechaFIN, w, cat, &error);
    const QVariantList periodo{f.FechaINI, f.FechaFIN};

    std::vector<EmpleadoControl> empleados;
    QHash<int, int> posEmpleado;   // key -> position in `empleados`
    const std::array<const QHash<int, QVariant>*, kNombresOrganizacion> tablasNombres = {
        &cat.departamentos, &cat.puestos, &cat.sucursales, &cat.centros};
    // The outer lambda gets the query's columns and returns the lambda that handles each row, so
    // names are resolved to positions beforehand and not per row.
    ok = ok
        && db::leePorNombre(
               m_session, QString::fromLatin1(kEmpleados).arg(dialogs::fullNameExpr(QStringLiteral("E"))) + w.where(),
               w.values(), &error, [&](const db::Columnas& col) {
                   std::array<int, std::size(kOrganizacion)> organizacion{};
                   for (size_t i = 0; i < organizacion.size(); ++i)
                       organizacion[i] = col(kOrganizacion[i]);
                   // `organizacion` and the positions are captured by value because they belong to
                   // the outer lambda, which has returned by the time rows arrive. What is
                   // captured by reference belongs to OpenDataRegistros and outlives the read.
                   return [&, organizacion, clave = col("ClaveEmpleado"), nombre = col("Nombre"),
                           plan = col("ClavePlan"), descontar = col("DescontarComida"),
                           referencia = col("Referencia"),
                           contratacion = col("FechaDeContratacion")](const QSqlQuery& q) {
                       EmpleadoControl e;
                       e.clave = q.value(clave).toInt();
                       // simplified() also reduces inner runs of blanks to one, so gaps between
                       // the parts of a name do not show.
                       e.nombre = q.value(nombre).toString().simplified();
                       e.plan = q.value(plan);
                       e.descontar = q.value(descontar).toInt();
                       e.referencia = q.value(referencia).toString().trimmed();
                       e.contratacion = q.value(contratacion).toDate();
                       for (size_t i = 0; i < e.organizacion.size(); ++i)
                           e.organizacion[i] = q.value(organizacion[i]);
                       for (size_t i = 0; i < kNombresOrganizacion; ++i)
                           e.nombresOrganizacion[i] = descripcionDe(*tablasNombres[i], e.organizacion[i]);
                       e.descripcionPlan = descripcionDe(cat.planes, e.plan);
                       // Must come before the push_back: the size at this moment is the index the
                       // new employee is about to get.
                       posEmpleado.insert(e.clave, int(empleados.size()));
                       empleados.push_back(std::move(e));
                   };
               });

    DiasPeriodo periodoDias;
    ok = ok && periodoDias.lee(m_session, f.FechaINI, f.FechaFIN, w, &error);

    // Day rows chained per employee and date, in the order read.
    std::vector<DiaControl> dias;
    // Needs the final number of employees, so it stands after their read, and it comes before the
    // first agregaFila, which addresses employees by that position.
    periodoDias.preparaFilas(empleados.size());
    ok = ok
        && db::leePorNombre(
               m_session, sqlDias() + w.where(), periodo + w.values(), &error, [&](const db::Columnas& col) {
                   return [&, filaDia = ColumnasFilaDia(col), detalle = ColumnasDetalleDia(col),
                           empleado = col("ClaveEmpleado"), fecha = col("Fecha"), fechaRE = col("FechaEntrada"),
                           RE = col("RegistroEntrada"), RS = col("RegistroSalida"), fechaREC = col("FechaEntradaComida"),
                           REC = col("RegistroEntradaComida"), fechaRSC = col("FechaSalidaComida"),
                           RSC = col("RegistroSalidaComida"), inc1 = col("ClaveIncidencia_1")](const QSqlQuery& q) {
                       // A day row names its employee by key, while DiasPeriodo works with
                       // positions in `empleados`; this look-up translates, and rows of employees
                       // not in the list are dropped.
                       const auto e = posEmpleado.constFind(q.value(empleado).toInt());
                       // DiasPeriodo numbers the rows it accepts, and recorre later hands those
                       // numbers back as indexes into `dias`. Each accepted row must therefore be
                       // pushed exactly once and in this order, and a refused one not at all; an
                       // early return after this test would shift the rows that follow.
                       if (e == posEmpleado.cend() || !periodoDias.agregaFila(size_t(e.value()), q.value(fecha).toDate()))
                           return;
                       DiaControl a;
                       filaDia.lee(q, a);
                       detalle.lee(q, a);
                       a.fechaRE = q.value(fechaRE).toDate();
                       a.RE = q.value(RE);
                       a.RS = q.value(RS);
                       a.fechaREC = q.value(fechaREC).toDate();
                       a.REC = q.value(REC);
                       a.fechaRSC = q.value(fechaRSC).toDate();
                       a.RSC = q.value(RSC);
                       a.inc1 = q.value(inc1);
                       dias.push_back(std::move(a));
                   };
               });

    // One exit serves all the reads. Nothing has been put in the list yet, so a failure never
    // gives a partial one.
    if (!ok) {
        m_log.error(QStringLiteral("Consultar Registros"), QStringLiteral("Error al leer la tabla"), error);
        if (falla)
            *falla = error;
        return std::nullopt;
    }

    ListaControl lista;
    lista.campos = camposControl();
    const int n = lista.campos.size();
    QHash<QString, int> at;
    for (int i = 0; i < n; ++i)
        at.insert(lista.campos[i], i);
    // value() answers 0 for a name that is not in the list, and 0 is the column of "Fecha". A
    // misspelt name would thus overwrite the date without any error.
    auto k = [&at](const char* campo) { return at.value(QLatin1String(campo)); };
    const int fFecha = k("Fecha"), fTipo = k("Tipo"), fStatus = k("Status"), fClave = k("ClaveEmpleado"),
              fNombre = k("Nombre"), fReg = k("Reg"), fAjuste = k("Ajuste"), fNum = k("NumAsistencia"),
              fRE = k("RegistroEntrada"), fRS = k("RegistroSalida"), fREC = k("RegistroEntradaComida"),
              fRSC = k("RegistroSalidaComida"), fSE = k("StatusEntrada"), fSS = k("StatusSalida"),
              fSEC = k("StatusEntradaComida"), fSSC = k("StatusSalidaComida"), fMT = k("MinutosTrabajados"),
              fHT = k("HorasTrabajadas"), fMC = k("MinutosDeComida"), fTE = k("TiempoExtra"),
              fTEA = k("TiempoExtraAutorizado"), fRet = k("Retardo"), fTol = k("Tolerancia"), fE = k("Entrada"),
              fS = k("Salida"), fEC = k("EntradaComida"), fSC = k("SalidaComida"), fPE = k("PlanEntrada"),
              fPS = k("PlanSalida"), fPEC = k("PlanEntradaComida"), fPSC = k("PlanSalidaComida"),
              fHor = k("ClaveHorario"), fDHor = k("DescripcionHorario"), fPlan = k("ClavePlan"),
              fDescPlan = k("DescripcionPlan"), fDesc = k("DescontarComida"), fRef = k("Referencia"),
              fInc1 = k("ClaveIncidencia_1"), fMRet = k("MinutosRetardo"), fMTol = k("MinutosTolerancia"),
              fMTEA = k("MinutosTiempoExtraAutorizado"), fConcluido = k("DiaConcluido");
    // The list fields of each of the three incident slots.
    struct Ranura {
        int fBoton, fCorta, fClave, fDescripcion, fObs, fTipo;     // list fields
    };
    std::array<Ranura, 3> ranuras{};
    const char* letras[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i) {
        const QString l = QLatin1String(letras[i]);
        // The names are composed from the slot's letter: for B they are "IncidenciaB",
        // "DescripcionIncidenciaCortaB" and so on, ending with "IBTipo". The order must follow the
        // members of Ranura, as this is a positional initialisation.
        ranuras[size_t(i)] = {at.value(QStringLiteral("Incidencia") + l),
                              at.value(QStringLiteral("DescripcionIncidenciaCorta") + l),
                              at.value(QStringLiteral("ClaveIncidencia") + l),
                              at.value(QStringLiteral("DescripcionIncidencia") + l),
                              at.value(QStringLiteral("Observaciones") + l),
                              at.value(QStringLiteral("I") + l + QStringLiteral("Tipo"))};
    }
    std::array<int, std::size(kOrganizacion)> camposOrganizacion{};
    for (size_t i = 0; i < camposOrganizacion.size(); ++i)
        camposOrganizacion[i] = k(kOrganizacion[i]);
    const std::array<int, kNombresOrganizacion> camposNombres = {
        k("DescripcionDepartamento"), k("DescripcionPuesto"), k("DescripcionSucursal"), k("DescripcionCentroDeCosto")};
    std::vector<OrdenFila> orden;
    const QString S = QStringLiteral("S"), N = QStringLiteral("N"), textoReg = QStringLiteral("Reg"),
                  textoAjuste = QStringLiteral("Ajuste"), si = QStringLiteral("Si"), no = QStringLiteral("No");

    // One row: the employee's date with its day row `a`, or with the plan
    // turn `t`, or with neither.
    auto agrega = [&](const EmpleadoControl& emp, const QDate& fecha, const DiaControl* a, const TurnoPlan* t) {
        // Starts as n null values, so whatever is not assigned below stays empty: a date without a
        // day row has no lateness, overtime or worked minutes, rather than zeros.
        QVariantList fila(n);
        const bool conAsistencia = a != nullptr;
        // A date without a day row counts as having no mark at all, hence "N" for the four
        // statuses. They are references into the row or to N, so no string is copied until it is
        // stored.
        const QString& se = conAsistencia ? a->statusEntrada : N;
        const QString& ss = conAsistencia ? a->statusSalida : N;
        const QString& sec = conAsistencia ? a->statusEntradaComida : N;
        const QString& ssc = conAsistencia ? a->statusSalidaComida : N;
        // `dia` holds pointers into `cat`, which is no longer modified at this stage and lives
        // until the function ends.
        const DiaClasificado dia = clasificaDia(cat, emp, fecha, a, t, hoy, ahora);
        const engine::DiaStatusEntrada& d = dia.datos;
        const bool festivo = d.Festivo;
        const QVariant claveHorario = a ? a->horario : QVariant(), claveHorarioPlan = t ? t->horario : QVariant();
        // The day row's schedule, else the plan turn's.
        const HorarioControl* h = dia.horario;
        const HorarioControl* hp = dia.horarioPlan;
        // The member pointer lets one lambda serve each schedule column. The fallback is made per
        // value, not per schedule: if the row's schedule has no meal entry but the turn's has one,
        // the meal comes from the turn while the rest still comes from the row.
        auto plan = [h, hp](QVariant HorarioControl::*m) { return primero({h ? h->*m : QVariant(), hp ? hp->*m : QVariant()}); };
        const QVariant planEntrada = plan(&HorarioControl::entrada), planSalida = plan(&HorarioControl::salida),
                       planEntradaComida = plan(&HorarioControl::entradaComida),
                       planSalidaComida = plan(&HorarioControl::salidaComida);
        const int tipoDia = d.TipoDia;
        const int descontar = emp.descontar;
        const std::array<const RanuraControl*, 3>& enRanura = dia.ranuras;
        const std::array<const IncidenciaControl*, 3>& incidencia = dia.incidencias;
        const std::array<int, 3> tipos = {d.TipoA, d.TipoB, d.TipoC};

        fila[fFecha] = fecha;
        fila[fTipo] = engine::TipoDiaTexto(d.ClaveIncidenciaA, festivo, tipoDia);
        fila[fStatus] = engine::StatusDia(d, f.variante);
        fila[fConcluido] = engine::DiaConcluido(d);
        fila[fClave] = emp.clave;
        fila[fNombre] = emp.nombre;
        fila[fReg] = textoReg;
        fila[fAjuste] = textoAjuste;
        fila[fNum] = conAsistencia ? a->num.toInt() : 0;
        fila[fRef] = emp.referencia;
        if (conAsistencia) {
            // A registered time is shown only when its status says the mark was made; with another
            // status the cell stays empty even if the row holds a time.
            if (se == S)
                fila[fRE] = horaOVacio(a->RE);
            if (ss == S)
                fila[fRS] = horaOVacio(a->RS);
            if (sec == S)
                fila[fREC] = horaOVacio(a->REC);
            if (ssc == S)
                fila[fRSC] = horaOVacio(a->RSC);
        }
        fila[fSE] = se;
        fila[fSS] = ss;
        fila[fSEC] = sec;
        fila[fSSC] = ssc;
        if (conAsistencia) {
            // With 480 minutes worked, 60 of meal and `descontar` 1 the result is 420.
            // MinutosTrabajados keeps the plain number, even a negative one, while the text column
            // beside it stops at zero through horasMinutos.
            const int trabajados = a->minutosTrabajados.toInt() - (descontar == 1 ? a->minutosDeComida.toInt() : 0);
            fila[fMT] = trabajados;
            fila[fHT] = horasMinutos(trabajados);
            const bool comidas = sec == S && ssc == S;
            // The meal shown is counted from the two registered marks and needs both of them; with
            // one missing it is zero. It is separate from the row's stored MinutosDeComida, which
            // the deduction above uses.
            fila[fMC] = horasMinutos(comidas ? minutosEntreMarcas(a->fechaREC, a->REC, a->fechaRSC, a->RSC) : 0);
            fila[fTE] = horasMinutos(a->tiempoExtra.toInt());
            fila[fTEA] = horasMinutos(a->tiempoExtraAutorizado.toInt());
            fila[fRet] = horasMinutos(a->retardo.toInt());
            fila[fTol] = horasMinutos(a->tolerancia.toInt());
            fila[fInc1] = entero(a->inc1, 0);
            // The same minutes as in the text columns above, kept as numbers so the export need
            // not parse "hh:mm" back.
            fila[fMRet] = a->retardo.toInt();
            fila[fMTol] = a->tolerancia.toInt();
            fila[fMTEA] = a->tiempoExtraAutorizado.toInt();
            // With a day row, the planned times come from what the row itself stores. The Plan
            // columns further down are taken from the schedules in both cases, so the two sets can
            // differ for one day.
            fila[fE] = horaOVacio(a->entrada);
            fila[fS] = horaOVacio(a->salida);
            fila[fEC] = horaOVacio(a->entradaComida);
            fila[fSC] = horaOVacio(a->salidaComida);
        } else {
            fila[fE] = horaOVacio(planEntrada);
            fila[fS] = horaOVacio(planSalida);
            fila[fEC] = horaOVacio(planEntradaComida);
            fila[fSC] = horaOVacio(planSalidaComida);
        }
        fila[fPE] = horaOVacio(planEntrada);
        fila[fPS] = horaOVacio(planSalida);
        fila[fPEC] = horaOVacio(planEntradaComida);
        fila[fPSC] = horaOVacio(planSalidaComida);
        // Works from the keys, not from the catalogue rows, so a schedule missing from the
        // catalogue still shows its key, with an empty description. 0 means neither the row nor
        // the turn has one.
        fila[fHor] = entero(claveHorario, entero(claveHorarioPlan, 0));
        fila[fDHor] = primero({plan(&HorarioControl::descripcion), QString()});
        fila[fPlan] = emp.plan;
        fila[fDescPlan] = emp.descripcionPlan;
        fila[fDesc] = descontar == 0 ? no : si;
        for (size_t i = 0; i < 3; ++i) {
            const Ranura& x = ranuras[i];
            fila[x.fBoton] = incidencia[i] ? incidencia[i]->corta : QVariant();
            fila[x.fCorta] = fila[x.fBoton];
            // Key and remarks come from the slot, the descriptions from the catalogue. A slot
            // whose key has no catalogue row therefore still shows both, with empty descriptions.
            fila[x.fClave] = enRanura[i] ? enRanura[i]->clave : QVariant();
            fila[x.fDescripcion] = incidencia[i] ? incidencia[i]->descripcion : QVariant();
            fila[x.fObs] = enRanura[i] ? enRanura[i]->observaciones : QVariant();
            fila[x.fTipo] = tipos[i];
        }
        for (size_t i = 0; i < camposOrganizacion.size(); ++i)
            fila[camposOrganizacion[i]] = emp.organizacion[i];
        for (size_t i = 0; i < kNombresOrganizacion; ++i)
            fila[camposNombres[i]] = emp.nombresOrganizacion[i];
        // Pushed together with the row so that orden[i] is the key of lista.filas[i]; the sort
        // below relies on that pairing. The entries are the turn's planned one, the row schedule's
        // planned one and the registered one, in that order of weight.
        orden.push_back({emp.clave, fecha.toJulianDay(),
                         {claveOrden(hp ? hp->entrada : QVariant()), claveOrden(h ? h->entrada : QVariant()),
                          conAsistencia ? claveOrdenMarca(a->fechaRE, a->RE) : -1}});
        lista.filas.push_back(std::move(fila));
    };

    // Only an estimate to save reallocations: with several turns on a date the list can grow
    // beyond it.
    lista.filas.reserve(std::max(dias.size(), empleados.size() * periodoDias.fechas().size()));
    orden.reserve(lista.filas.capacity());
    for (size_t e = 0; e < empleados.size(); ++e) {
        const EmpleadoControl& emp = empleados[e];
        // A negative `dia` means the date has no day row; otherwise it is the row's index in
        // `dias`. `emp.plan` is what the planned turns are looked up by.
        periodoDias.recorre(e, emp.plan, false, [&](const QDate& fecha, int dia, const TurnoPlan* t) {
            agrega(emp, fecha, dia >= 0 ? &dias[size_t(dia)] : nullptr, t);
        });
    }
    // Rows with equal keys keep the order they came in, as the engine's sort
    // left them unordered too.
    std::vector<size_t> posiciones(lista.filas.size());
    // Sorting positions instead of rows keeps the wide value lists still while the keys are
    // compared.
    for (size_t i = 0; i < posiciones.size(); ++i)
        posiciones[i] = i;
    std::stable_sort(posiciones.begin(), posiciones.end(),
                     [&orden](size_t a, size_t b) { return orden[a] < orden[b]; });
    std::vector<QVariantList> ordenadas;
    ordenadas.reserve(posiciones.size());
    // Each position occurs once, so every row is moved out exactly once and the old vector can be
    // replaced afterwards.
    for (size_t i : posiciones)
        ordenadas.push_back(std::move(lista.filas[i]));
    lista.filas = std::move(ordenadas);
    // An empty result is reported like a missing period, as nullopt with `falla` untouched, so a
    // returned list has at least one row.
    if (lista.filas.empty())
        return std::nullopt;
    return lista;
}

OrigenTiempoExtra origenControlTiempoExtra()
{
    // The area under which failures are logged and the concept and reference of the audit entry.
    // The reference is empty here; other callers of GuardaTiempoExtraAutorizado can pass their
    // own.
    return {QStringLiteral("Control de Asistencia"), kConceptoTiempoExtra, QString()};
}

TiempoExtraAjustado GuardaTiempoExtraAutorizado(db::Session& session, const TextLog& log, core::AuditTrail& audit,
                                                const OrigenTiempoExtra& origen, int numAsistencia, int tiempoExtra,
                                                int tecleado)
{
    // Rejects rows without overtime and dates without a day row, whose NumAsistencia is 0 in the
    // list. It also ensures that the upper limit of the clamp below is not under its lower one,
    // which std::clamp requires.
    if (tiempoExtra <= 0 || numAsistencia <= 0)
        return {};
    // No more can be authorised than was worked: with 90 minutes of overtime, 120 typed becomes 90
    // and -5 becomes 0. The adjusted figure is returned so the caller can show what was stored.
    const int minutos = std::clamp(tecleado, 0, tiempoExtra);
    QString error;
    if (!session.execInTransaction(QStringLiteral("UPDATE Asistencia SET TiempoExtraAutorizado = ? WHERE NumAsistencia = ?"),
                                   {minutos, numAsistencia}, &error)) {
        log.error(origen.area, QStringLiteral("Error actualizar el Tiempo Extra Autorizado"), error);
        return {};
    }
    // Reached only after the update succeeded, so a failed save leaves no audit entry.
    audit.RegBitacora(origen.concepto, origen.referencia);
    return {true, minutos};
}

TiempoExtraAjustado ControlAsistencia::UpdateTiempoExtra(int numAsistencia, int tiempoExtra, int tecleado)
{
    return GuardaTiempoExtraAutorizado(m_session, m_log, m_audit, origenControlTiempoExtra(), numAsistencia,
                                       tiempoExtra, tecleado);
}

std::pair<QDate, QDate> fechasRegistros(const QDate& fecha, bool entradaYSalida, const QVariant& entrada,
                                        const QVariant& salida)
{
    const QTime e = horaDe(entrada), s = horaDe(salida);
    // A turn that ends at a smaller hour than it starts runs past midnight: 22:00 to 06:00 puts
    // the exit on the next day. Without both marks, or with a time that is missing, both dates
    // stay on `fecha`.
    if (entradaYSalida && e.isValid() && s.isValid() && s.hour() < e.hour())
        return {fecha, fecha.addDays(1)};
    return {fecha, fecha};
}

} // namespace tarvex::attendance
