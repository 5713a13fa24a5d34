/*
 * Enters attendance punches by hand or from terminal exports and hands them to m_motor, which
 * reports each one as stored, already existing or refused. For one employee the calls have an
 * order: TraeEmpleado sets the key, TraePlan fills m_dia for a date, and OpenDataChecadas and
 * Aplicar then rely on both. The file readers check the lines first, then sort the accepted
 * punches and register them in a second pass. Queries made through lee report their own failures,
 * so callers see nullopt or an empty result. Completed operations leave an audit entry, and
 * progress and messages go out through callbacks that may be unset.
 */
#include "attendance/logic/registro_manual.h"

#include "core/logic/audit.h"
#include "core/logic/restriction.h"
#include "dialogs/logic/picker.h"
#include "shared/db/session.h"
#include "shared/fechas.h"
#include "shared/textlog.h"
#include "shared/tools.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>
#include <QTextStream>

#include <algorithm>

namespace tarvex::attendance {

namespace {

// The area names go to the log and also head the text sent to mensajes, so they show which screen
// a failed query belongs to.
const QString kAreaRegistros = QStringLiteral("Consultar Registros");
const QString kAreaRango = QStringLiteral("Consultar Registros por Rango");
const QString kErrorLeer = QStringLiteral("Error al leer la tabla");

// Indexed by month number minus one. The names are fixed here so the day text stays Spanish
// whatever the system locale is.
const char* const kMeses[12] = {"enero", "febrero", "marzo",      "abril",   "mayo",      "junio",
                                "julio", "agosto",  "septiembre", "octubre", "noviembre", "diciembre"};

QString hhmm(const QDateTime& d) { return d.toString(QStringLiteral("HH:mm")); }

// Puts the time of day of a database value on the given date, because a column may arrive as a
// time or as a full timestamp whose own date must not count. Milliseconds are dropped. A null
// value has no valid time, and Qt then gives midnight of that date.
QDateTime enFecha(const QDate& fecha, const QVariant& hora)
{
    const QTime t = hora.typeId() == QMetaType::QTime ? hora.toTime() : hora.toDateTime().time();
    return QDateTime(fecha, QTime(t.hour(), t.minute(), t.second()));
}

// Lunch start, lunch end and exit planned earlier in the day than the entry
// belong to the next day.
void pasaMedianoche(QDateTime& entrada, QDateTime& comida, QDateTime& finComida, QDateTime& salida)
{
    // Only the hours are compared. With entry 22:00, lunch 02:00 to 02:30 and exit 06:00, the last
    // three move to the next day; with entry 08:00 and exit 17:00 nothing moves.
    for (QDateTime* m : {&comida, &finComida, &salida})
        if (m->time().hour() < entrada.time().hour())
            *m = m->addDays(1);
}

// Text that is empty, not a whole number or too large for an int gives 0, so a caller cannot tell
// it from a written 0.
int enteroOCero(const QString& s)
{
    bool ok = false;
    const int v = s.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// The employee key of a file line: a whole number above 0, else 0 and the
// line's refusal in *motivo.
int claveDeLinea(int linea, const QString& texto, QString* motivo)
{
    // toInt also fails on overflow, so a key with too many digits is refused instead of wrapping
    // to another employee. Since 0 marks a refusal, 0 and negative keys are refused too.
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    if (ok && v > 0)
        return v;
    *motivo = QStringLiteral("Línea %1: la clave de empleado no es un número válido: %2").arg(linea).arg(texto.trimmed());
    return 0;
}

// A part of a .dat date cut by 1-based positions; not a number counts as 0.
int parteFecha(const QString& s, int desde, int largo) { return enteroOCero(s.mid(desde - 1, largo)); }

// Reads fixed positions, as in "2024-03-05 08:15:30": year at 1, month at 6, day at 9, hour at 12,
// minute at 15, second at 18. The separators are not checked. A missing time part counts as 0, so
// a date alone means midnight, while a missing month or day makes the date, and so the result,
// invalid.
QDateTime fechaDat(const QString& s)
{
    const QDate d(parteFecha(s, 1, 4), parteFecha(s, 6, 2), parteFecha(s, 9, 2));
    const QTime t(parteFecha(s, 12, 2), parteFecha(s, 15, 2), parteFecha(s, 18, 2));
    if (!d.isValid() || !t.isValid())
        return {};
    return QDateTime(d, t);
}

QString textoFechaHora(const QDateTime& d) { return d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")); }

} // namespace

// Gives for example "Día 05 de marzo de 2024". The date must be valid, because its month indexes
// kMeses directly.
QString textoDia(const QDate& fecha)
{
    return QStringLiteral("Día ") + fecha.toString(QStringLiteral("dd")) + QStringLiteral(" de ")
        + QString::fromUtf8(kMeses[fecha.month() - 1]) + QStringLiteral(" de ") + QString::number(fecha.year());
}

// The column numbers count from 1, and LeeArchivoCSV subtracts 1 when it uses them. That method
// picks its date parser by the format's name, not by the pattern text, so a new entry here also
// needs a branch there unless its dates are written day first.
const QList<FormatoCSV>& formatosCSV()
{
    static const QList<FormatoCSV> f = {
        {QStringLiteral("Dahua"), 4, 1, QStringLiteral("yyyy-mm-dd hh:mm:ss")},
        {QStringLiteral("Hikvision"), 1, 4, QStringLiteral("dd/mm/yyyy hh:mm")},
    };
    return f;
}

RegistroManual::RegistroManual(db::Session& session, const core::LoginState& login, const TextLog& log,
                               core::AuditTrail& audit)
    : m_session(session), m_login(login), m_log(log), m_audit(audit), m_motor(session, log),
      m_estadisticas(log, QStringLiteral("Registro Manual"))
{
}

RegistroManual::~RegistroManual() = default;

// A user limited to a department, position, branch or cost centre never gets the option. For other
// users a missing mark counts as yes, and only a stored 0 hides it.
bool RegistroManual::muestraPorArchivo(std::optional<int> marca, const core::LoginState& login)
{
    if (login.iClaveDepartamentoUsuario > 0 || login.iClavePuestoUsuario > 0 || login.iClaveSucursalUsuario > 0
        || login.iClaveCentroDeCostoUsuario > 0)
        return false;
    return !marca || *marca != 0;
}

// With the key back at 0, Aplicar refuses to work, and the empty m_dia keeps the plan of the
// former employee from being used for the next one.
void RegistroManual::limpia()
{
    m_clave = 0;
    m_nombre.clear();
    m_dia = DiaPlaneado{};
}

// Returns nullopt only when the query fails, after logging the error and passing it to mensajes if
// set. A query without rows is a success. The result stands before its first row, so callers must
// call next() before reading a value.
std::optional<QSqlQuery> RegistroManual::lee(const QString& sql, const QVariantList& valores, const QString& area)
{
    QSqlQuery q;
    QString error;
    if (m_session.select(q, sql, valores, &error))
        return q;
    m_log.error(area, kErrorLeer, error);
    if (mensajes)
        mensajes(area + QLatin1Char('|') + kErrorLeer + QStringLiteral("|Error: |") + error);
    return std::nullopt;
}

// Loads the employee only when the row exists and meets the user's restrictions. An unknown key or
// a failed query leaves the earlier employee loaded, while a restriction refusal clears it and
// sets limpiar. A successful load does not touch m_dia, so TraePlan must run before Aplicar uses
// the plan.
RegistroManual::Carga RegistroManual::TraeEmpleado(int clave)
{
    Carga c;
    std::optional<QSqlQuery> leido = lee(QStringLiteral("SELECT ClaveDepartamento, ClavePuesto, ClaveSucursal, "
                                                        "ClaveCentroDeCosto, Nombre, ApellidoPaterno, ApellidoMaterno "
                                                        "FROM Empleados WHERE ClaveEmpleado = ?"),
                                         {clave}, kAreaRegistros);
    if (!leido)
        return c;
    QSqlQuery& q = *leido;
    if (!q.next()) {
        c.mensaje = QStringLiteral("La clave de Empleado %1 no ha sido registrada").arg(clave);
        return c;
    }
    // The entries stand in the order of the first four columns of the query, since the loop below
    // uses one index for both. Change them together.
    const struct {
        int usuario;
        const char* texto;
    } reglas[] = {
        {m_login.iClaveDepartamentoUsuario, "Usted solo puede modificar empleados del Departamento "},
        {m_login.iClavePuestoUsuario, "Usted solo puede modificar modificar empleados del Puesto "},
        {m_login.iClaveSucursalUsuario, "Usted solo puede modificar modificar empleados de la Sucursal "},
        {m_login.iClaveCentroDeCostoUsuario, "Usted solo puede modificar modificar empleados del Centro de Costo "},
    };
    // A restriction of 0 means no limit. Each one above 0 must match, and the first mismatch
    // decides the message. With department 3 and branch 2 set, an employee of department 3 and
    // branch 5 is refused for the branch.
    for (int i = 0; i < 4; ++i) {
        if (reglas[i].usuario > 0 && q.value(i).toInt() != reglas[i].usuario) {
            c.mensaje = QString::fromUtf8(reglas[i].texto) + QString::number(reglas[i].usuario);
            c.limpiar = true;
            limpia();
            return c;
        }
    }
    QStringList partes;
    for (int i = 4; i < 7; ++i)
        partes << q.value(i).toString().trimmed();
    m_clave = clave;
    m_nombre = partes.join(QLatin1Char(' '));
    c.cargado = true;
    return c;
}

// Builds the description of the planned day and keeps it in m_dia, where OpenDataChecadas and
// Aplicar find it. Call it again whenever the date or the employee changes. Where an attendance
// row exists for the day its values win over those of the plan, because they are what was recorded
// for that day.
DiaPlaneado RegistroManual::TraePlan(const QDate& fecha)
{
    DiaPlaneado d;
    d.lblFecha = QStringLiteral("  ") + textoDia(fecha);
    if (m_clave <= 0) {
        m_dia = d;
        return m_dia;
    }
    std::optional<QSqlQuery> leido = lee(
        QStringLiteral(
            "SELECT P.ClavePlan, PM.DescripcionPlan, P.Fecha, P.ClaveHorario, H.DescripcionHorario, H.Tipo, "
            "H.Tolerancia, H.MinutosPorTrabajar, H.Entrada, H.Salida, H.EntradaComida, H.SalidaComida, "
            "A.NumAsistencia, A.Tipo, A.ClaveHorario, HA.DescripcionHorario, A.MinutosTrabajados, A.Entrada, A.Salida, "
            "A.EntradaComida, A.SalidaComida, A.RegistroEntrada, A.RegistroSalida, A.RegistroEntradaComida, "
            "A.RegistroSalidaComida, A.StatusEntrada, A.StatusSalida, A.StatusEntradaComida, A.StatusSalidaComida, "
            "A.Tolerancia "
            "FROM Empleados E "
            "JOIN PlanAsistenciaDetalle P ON P.ClavePlan = E.ClavePlan AND P.Fecha = ? "
            "LEFT JOIN PlanAsistenciaMaestro PM ON PM.ClavePlan = P.ClavePlan "
            "LEFT JOIN Horarios H ON H.ClaveHorario = P.ClaveHorario "
            "LEFT JOIN Asistencia A ON A.ClaveEmpleado = E.ClaveEmpleado AND A.Fecha = P.Fecha "
            "LEFT JOIN Horarios HA ON HA.ClaveHorario = A.ClaveHorario "
            "WHERE E.ClaveEmpleado = ? ORDER BY P.ID, A.Entrada"),
        {fecha, m_clave}, kAreaRegistros);
    // The rows are copied out first, since the count must be known before the first row is turned
    // into the day. The 30 values keep the order of the SELECT, and the numeric indexes below
    // depend on it: 0 to 11 come from plan and schedule, 12 to 29 from the attendance and its own
    // schedule. A new column in the middle would shift them.
    QList<QVariantList> filas;
    while (leido && leido->next()) {
        QVariantList f;
        for (int i = 0; i < 30; ++i)
            f << leido->value(i);
        filas << f;
    }
    // Counts joined rows, not planned turns: two planned turns that each meet two attendance rows
    // of the day give 4.
    d.filas = int(filas.size());
    // A failed query ends here as well, after lee has reported it, and looks the same as a day
    // without a plan.
    if (filas.isEmpty()) {
        // Without a planned turn nothing of an earlier day may feed "Aplicar".
        d.lTipo = -1;
        d.lblTipo = QStringLiteral("Sin Plan de Asistencia");
        m_dia = d;
        return m_dia;
    }
    const QVariantList& f = filas.first();
    // The attendance table is left joined, so a null NumAsistencia means that the day has no
    // attendance row yet.
    const bool conAsistencia = !f[12].isNull();
    // The type comes from the attendance, else from the planned schedule, else it is -1, as when
    // the plan names a schedule that is not in Horarios. The -1 matches none of the cases below
    // and ends in the default label.
    d.lTipo = conAsistencia ? f[13].toInt() : !f[5].isNull() ? f[5].toInt() : -1;
    // An attendance row without a schedule key falls back to the planned one.
    d.claveHorario = conAsistencia && f[14].toInt() > 0 ? f[14].toInt() : f[3].toInt();
    d.descripcionHorario = conAsistencia && !f[15].isNull() ? f[15].toString().trimmed()
        : !f[4].isNull()                                    ? f[4].toString().trimmed()
                                                            : QStringLiteral("Sin Plan de Asistencia");
    // Null counts as 0, and a negative number is raised to 0 before the unsigned conversion, where
    // -1 would become 4294967295 minutes.
    d.hrsTrabajadas = MinutosAHoras(quint32(qMax(0, f[16].toInt())));
    d.hrsPorTrabajar = MinutosAHoras(quint32(qMax(0, f[7].toInt())));
    // The four planned punches can be generated only when the day has exactly one row, since with
    // more it would be unclear which schedule to use. Aplicar checks generarVisible again.
    if (filas.size() == 1) {
        d.generarVisible = true;
        d.tituloRegistros = QStringLiteral("Registros por Generar");
    } else {
        d.tituloRegistros = QStringLiteral("Registros por Generar (Hay más de un horario en el día)");
    }
    const QString horario = QString::number(d.claveHorario) + QLatin1Char(' ') + d.descripcionHorario;
    d.lblPlan = QStringLiteral("  Plan: ") + f[0].toString() + QLatin1Char(' ') + f[1].toString().trimmed();
    switch (d.lTipo) {
    case engine::TipoAbierto: d.lblTipo = QStringLiteral("  Horario Abierto: ") + horario; break;
    case engine::TipoControlAsistencia: d.lblTipo = QStringLiteral("  Horario Control de Asistencia: ") + horario; break;
    case engine::TipoDescanso: d.lblTipo = QStringLiteral("  Horario Descanso: ") + horario; break;
    case engine::TipoNormal: {
        d.lblTipo = QStringLiteral("  Horario Normal: ") + horario;
        d.tolerancia = conAsistencia ? f[29].toInt() : f[6].toInt();
        const QDate dia = f[2].toDate();
        // The four planned times stand in the same order in both groups of columns: entry, exit,
        // lunch start, lunch end. One base index therefore serves the attendance (17 to 20) and
        // the schedule (8 to 11).
        const int base = conAsistencia ? 17 : 8;
        d.Entrada = enFecha(dia, f[base]);
        d.Salida = enFecha(dia, f[base + 1]);
        d.EntradaComida = enFecha(dia, f[base + 2]);
        d.SalidaComida = enFecha(dia, f[base + 3]);
        // Must run before the delay is worked out and before the day is stored, so that the
        // moments of a night shift carry their real dates. The argument order differs from the
        // column order above: exit goes last.
        pasaMedianoche(d.Entrada, d.EntradaComida, d.SalidaComida, d.Salida);
        if (conAsistencia) {
            // A punch time is shown only if its status column holds "S"; otherwise the text stays
            // empty, even if the time column has a value.
            const auto registrada = [&](int i, int status) {
                return f[status].toString().trimmed() == QLatin1String("S") ? hhmm(f[i].toDateTime()) : QString();
            };
            d.retardo = QStringLiteral("0");
            // The tolerance decides whether there is a delay, but the minutes count from the
            // planned entry. With entry 08:00 and tolerance 10, a punch at 08:10:00 gives 0 and
            // one at 08:11:00 gives 11. Seconds beyond a whole minute are dropped.
            if (f[25].toString().trimmed() == QLatin1String("S")) {
                const QDateTime reg = f[21].toDateTime();
                if (reg > d.Entrada.addSecs(qint64(d.tolerancia) * 60))
                    d.retardo = QString::number(d.Entrada.msecsTo(reg) / 60000);
            }
            d.regEntrada = registrada(21, 25);
            d.regSalida = registrada(22, 26);
            d.regEntradaComida = registrada(23, 27);
            d.regSalidaComida = registrada(24, 28);
        }
        d.gruposVisibles = true;
        break;
    }
    default: d.lblTipo = QStringLiteral("Sin Plan de Asistencia"); break;
    }
    m_dia = d;
    return m_dia;
}

// An empty list means no employee or no punches, nullopt a failed query. The length of the window
// depends on m_dia, so TraePlan must have run for the same date.
std::optional<std::vector<QVariantList>> RegistroManual::OpenDataChecadas(const QDate& fecha)
{
    std::vector<QVariantList> filas;
    if (m_clave <= 0)
        return filas;
    // For a night shift the window takes in the next day, where the exit falls. For 5 March with a
    // shift from 22:00 to 06:00 it runs from 5 March 00:00 up to, but not including, 7 March
    // 00:00; a day shift ends at 6 March 00:00. The open upper end keeps punches in the last
    // second of a day.
    QDate fin = fecha;
    if (m_dia.lTipo == engine::TipoNormal && m_dia.Entrada.isValid()
        && m_dia.Salida.time().hour() < m_dia.Entrada.time().hour())
        fin = fecha.addDays(1);
    std::optional<QSqlQuery> leido =
        lee(QStringLiteral("SELECT C.Fecha, T.DescripcionTipoChecada, C.NumChecada, C.Status "
                           "FROM Checadas C LEFT JOIN TipoChecada T ON T.TipoChecada = C.TipoChecada "
                           "WHERE C.ID = ? AND C.Fecha >= ? AND C.Fecha < ? ORDER BY C.Fecha, C.NumChecada"),
            {m_clave, QDateTime(fecha, QTime(0, 0)), QDateTime(fin.addDays(1), QTime(0, 0))}, kAreaRegistros);
    if (!leido)
        return std::nullopt;
    QSqlQuery& q = *leido;
    while (q.next()) {
        const QDateTime f = q.value(0).toDateTime();
        filas.push_back({f.date(), hhmm(f), q.value(1).toString().trimmed(), q.value(2),
                         q.value(3).toInt() == 0 ? QStringLiteral("Activo") : QStringLiteral("Inactivo")});
    }
    return filas;
}

// Answers true for a punch that already existed as well as for a new one, so reading the same data
// twice is no failure. Only *guardada tells the two apart; the pointer must not be null.
bool RegistroManual::registra(int clave, const engine::TRecordTerminal& t, int origen, const QDateTime& checada,
                              bool* guardada)
{
    const auto r = m_motor.RegistraChecadaNueva(clave, t, origen, checada);
    *guardada = r == engine::CalculaAsistencia::Registro::Registrada;
    return r != engine::CalculaAsistencia::Registro::NoRegistrada;
}

void RegistroManual::audita(const QString& referencia) { m_audit.RegBitacora(kConceptoRegistroManual, referencia); }

// Returns an empty text on success and the message to show otherwise. It enters either the one
// punch at the given time or, for a normal day with generar set, the four planned ones, in which
// case hora is not used.
QString RegistroManual::Aplicar(const QDate& fecha, const QTime& hora, bool generar)
{
    // Without a loaded employee there is no punch to enter and nothing to audit.
    if (m_clave <= 0)
        return kSeleccioneEmpleado;
    // Seconds are cut to 0, so two manual entries within the same minute are the same moment for
    // the engine.
    const QDateTime checada(fecha, QTime(hora.hour(), hora.minute(), 0));
    const engine::TRecordTerminal t = engine::TRecordTerminal::manual();
    // Any of the three conditions leads to the single punch: an open, rest or control day, no
    // request to generate, or a day with several rows. An existing punch is reported here, and
    // only a newly stored one is audited.
    if (m_dia.lTipo != engine::TipoNormal || !generar || !m_dia.generarVisible) {
        const auto r = m_motor.RegistraChecadaNueva(m_clave, t, engine::OrigenManual, checada);
        if (r == engine::CalculaAsistencia::Registro::Existente)
            return QStringLiteral("Ya existe un registro igual");
        if (r != engine::CalculaAsistencia::Registro::Registrada)
            return QStringLiteral("No se pudo registrar la checada del empleado %1 del %2")
                .arg(m_clave)
                .arg(textoFechaHora(checada));
        audita(QStringLiteral("Empleado: %1").arg(m_clave));
        return QString();
    }
    // The planned times are set on the requested date again, because those in m_dia may already
    // lie on the next day. A moment before the entry then moves one day on: for 5 March with entry
    // 22:00 and exit 06:00, the exit becomes 6 March 06:00.
    QDateTime entrada(fecha, m_dia.Entrada.time());
    QDateTime comida(fecha, m_dia.EntradaComida.time());
    QDateTime finComida(fecha, m_dia.SalidaComida.time());
    QDateTime salida(fecha, m_dia.Salida.time());
    for (QDateTime* m : {&comida, &finComida, &salida})
        if (*m < entrada)
            *m = m->addDays(1);
    // Each of the four moments is tried even if an earlier one fails, and the failed ones are
    // named together. Punches that already exist count as done, so generating a day again fills
    // only its gaps.
    QStringList fallidas;
    for (const QDateTime& m : {entrada, comida, finComida, salida}) {
        bool guardada = false;
        if (!registra(m_clave, t, engine::OrigenManual, m, &guardada))
            fallidas << textoFechaHora(m);
    }
    // Written before the failures are looked at, since some of the four punches may have been
    // stored.
    audita(QStringLiteral("Asistencia del Día: %1").arg(m_clave));
    if (!fallidas.isEmpty())
        return QStringLiteral("No se pudieron registrar las checadas del empleado %1: %2")
            .arg(m_clave)
            .arg(fallidas.join(QStringLiteral(", ")));
    return QString();
}

// Name i belongs to column i of the rows from OpenDataEmpleados, so this list and the SELECT there
// must change together.
const QStringList& RegistroManual::camposEmpleados()
{
    static const QStringList c = {"ClaveEmpleado", "Nombre", "ApellidoPaterno", "ApellidoMaterno",
                                  "ClavePlan", "DescripcionPlan", "ClaveDepartamento", "DescripcionDepartamento",
                                  "ClavePuesto", "DescripcionPuesto", "ClaveSucursal", "DescripcionSucursal",
                                  "ClaveCentroDeCosto", "DescripcionCentroDeCosto"};
    return c;
}

std::optional<std::vector<QVariantList>> RegistroManual::OpenDataEmpleados(const dialogs::FiltroEmpleados& f)
{
    core::Condiciones w;
    w.add(QStringLiteral("E.Status = ?"), {f.fStatus});
    const QString nombre = f.fNombre.trimmed();
    // STARTING WITH takes the text literally, so a % or _ typed in the name is no wildcard, as it
    // would be with LIKE.
    if (!nombre.isEmpty())
        w.add(QLatin1Char('(') + dialogs::fullNameExpr(QStringLiteral("E")) + QStringLiteral(") STARTING WITH ?"),
              {nombre});
    // The key range applies only with an upper end above 0; with 0 the lower end is ignored too.
    if (f.fClaveEmpleadoFIN > 0)
        w.add(QStringLiteral("E.ClaveEmpleado BETWEEN ? AND ?"), {f.fClaveEmpleadoINI, f.fClaveEmpleadoFIN});
    w.add(dialogs::condicionesClaves(f, m_login, QStringLiteral("E")));
    std::optional<QSqlQuery> leido = lee(
        QStringLiteral("SELECT E.ClaveEmpleado, E.Nombre, E.ApellidoPaterno, E.ApellidoMaterno, "
                       "E.ClavePlan, COALESCE(P.DescripcionPlan, 'Sin Plan de Asistencia'), "
                       "E.ClaveDepartamento, COALESCE(D.DescripcionDepartamento, 'Sin Departamento'), "
                       "E.ClavePuesto, COALESCE(U.DescripcionPuesto, 'Sin Puesto'), "
                       "E.ClaveSucursal, COALESCE(S.DescripcionSucursal, 'Sin Sucursal'), "
                       "E.ClaveCentroDeCosto, COALESCE(C.DescripcionCentroDeCosto, 'Sin Centro de Costo') "
                       "FROM Empleados E "
                       "LEFT JOIN PlanAsistenciaMaestro P ON P.ClavePlan = E.ClavePlan "
                       "LEFT JOIN Departamentos D ON D.ClaveDepartamento = E.ClaveDepartamento "
                       "LEFT JOIN Puestos U ON U.ClavePuesto = E.ClavePuesto "
                       "LEFT JOIN Sucursales S ON S.ClaveSucursal = E.ClaveSucursal "
                       "LEFT JOIN CentrosDeCosto C ON C.ClaveCentroDeCosto = E.ClaveCentroDeCosto")
            + w.where() + QStringLiteral(" ORDER BY E.ClaveEmpleado"),
        w.values(), kAreaRegistros);
    if (!leido)
        return std::nullopt;
    QSqlQuery& q = *leido;
    std::vector<QVariantList> filas;
    while (q.next()) {
        QVariantList fila;
        for (int i = 0; i < 14; ++i) {
            // Only text is trimmed. Keys keep their numeric type, and nulls stay null unless they
            // are of string type.
            const QVariant v = q.value(i);
            fila << (v.typeId() == QMetaType::QString ? QVariant(v.toString().trimmed()) : v);
        }
        filas.push_back(fila);
    }
    return filas;
}

// Enters the same punch for several employees. The returned text only tells of a database without
// employees; a failure of one employee goes to mensajes and the loop goes on. hayEmpleados is
// independent of claves, so an empty list with true runs to the end and is still audited.
QString RegistroManual::GeneraRango(const QList<int>& claves, bool hayEmpleados, const QDateTime& checadaDada)
{
    if (!hayEmpleados)
        return QStringLiteral("No hay usuarios en la DB");
    const QDateTime checada(checadaDada.date(), QTime(checadaDada.time().hour(), checadaDada.time().minute(), 0));
    const engine::TRecordTerminal t = engine::TRecordTerminal::manual();
    for (int clave : claves) {
        const auto r = m_motor.RegistraChecadaNueva(clave, t, engine::OrigenManual, checada);
        if (r == engine::CalculaAsistencia::Registro::Existente) {
            if (status)
                status(QStringLiteral("Ya existe un registro igual"));
        } else if (r != engine::CalculaAsistencia::Registro::Registrada) {
            if (mensajes)
                mensajes(QStringLiteral("No se pudo registrar la checada del empleado %1 del %2")
                             .arg(clave)
                             .arg(textoFechaHora(checada)));
        }
        if (pendientes)
            pendientes();
    }
    if (status)
        status(QStringLiteral("Fin del proceso"));
    audita(QStringLiteral("Empleados Varios"));
    return QString();
}

// Covers a single day, from midnight up to the next midnight. An empty selection means the punches
// of everybody, not of nobody.
std::optional<std::vector<QVariantList>> RegistroManual::OpenDataChecadasRango(const QDate& fecha,
                                                                               const QList<int>& seleccion)
{
    core::Condiciones w;
    w.add(QStringLiteral("C.Fecha >= ? AND C.Fecha < ?"),
          {QDateTime(fecha, QTime(0, 0)), QDateTime(fecha.addDays(1), QTime(0, 0))});
    // Each key needs its own placeholder, so three keys give IN (?,?,?) with the values in the
    // same order. Without keys the condition is left out, since IN () is not valid SQL.
    if (!seleccion.isEmpty()) {
        QStringList marcas;
        QVariantList valores;
        for (int c : seleccion) {
            marcas << QStringLiteral("?");
            valores << c;
        }
        w.add(QStringLiteral("C.ID IN (") + marcas.join(QLatin1Char(',')) + QLatin1Char(')'), valores);
    }
    std::optional<QSqlQuery> leido = lee(
        QStringLiteral("SELECT C.Fecha, ") + dialogs::fullNameExpr(QStringLiteral("E"))
            + QStringLiteral(", T.DescripcionTipoChecada, C.NumChecada, C.ID "
                       "FROM Checadas C LEFT JOIN Empleados E ON E.ClaveEmpleado = C.ID "
                       "LEFT JOIN TipoChecada T ON T.TipoChecada = C.TipoChecada")
            + w.where() + QStringLiteral(" ORDER BY C.Fecha, C.NumChecada"),
        w.values(), kAreaRango);
    if (!leido)
        return std::nullopt;
    QSqlQuery& q = *leido;
    std::vector<QVariantList> filas;
    while (q.next()) {
        const QDateTime f = q.value(0).toDateTime();
        filas.push_back({f.date(), q.value(1).toString().trimmed(), hhmm(f), q.value(2).toString().trimmed(),
                         q.value(3), q.value(4)});
    }
    return filas;
}

namespace {

// The employees a restricted user may enter punches for (nullopt: no
// restriction, every key is allowed).
std::optional<QSet<int>> permitidos(db::Session& s, const core::LoginState& login, QString* error)
{
    // No restriction and no permitted employee are different answers: the first gives nullopt, the
    // second an empty set. A failed query also leaves the set empty, so the file readers then
    // refuse the lines instead of letting them through.
    const core::Condiciones w = core::restriccionEmpleados(login, QStringLiteral("E"));
    if (w.isEmpty())
        return std::nullopt;
    QSet<int> claves;
    QSqlQuery q;
    if (s.select(q, QStringLiteral("SELECT E.ClaveEmpleado FROM Empleados E") + w.where(), w.values(), error))
        while (q.next())
            claves.insert(q.value(0).toInt());
    return claves;
}

QString fueraDeRestriccion(int linea, int clave)
{
    return QStringLiteral("Línea %1: el empleado %2 no pertenece a su departamento, puesto, sucursal o centro de costo")
        .arg(linea)
        .arg(clave);
}

// Refusals before a file is read.
std::optional<QString> rutaNoValida(const QString& ruta)
{
    if (ruta.trimmed().isEmpty())
        return QStringLiteral("Seleccione un archivo válido");
    if (!QFileInfo::exists(ruta))
        return QStringLiteral("¡El archivo ") + ruta + QStringLiteral(" no existe!");
    return std::nullopt;
}

// The file's lines without their line ends; a file that cannot be opened
// gives nullopt and the reason.
std::optional<QStringList> lineas(const QString& ruta, QString* error)
{
    // Opened without text mode, so the line ends arrive as they are and are made uniform below.
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("No se pudo abrir el archivo ") + ruta + QStringLiteral(": ") + f.errorString();
        return std::nullopt;
    }
    const QByteArray bytes = f.readAll();
    // Terminal exports are UTF-8 or Latin-1; both keep digits and separators.
    QString texto = QString::fromUtf8(bytes);
    // Bytes that are not valid UTF-8 decode to the replacement character. Its presence makes the
    // whole content be read again as Latin-1, where each byte has a character.
    if (texto.contains(QChar::ReplacementCharacter))
        texto = QString::fromLatin1(bytes);
    // The pair must go first. If the lone carriage return were replaced before it, each Windows
    // line end would become two, and the extra blank lines would upset the line numbers in the
    // messages.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList l = texto.split(QLatin1Char('\n'));
    // A line end after the last line leaves one empty piece, which is no line. An empty file
    // therefore gives an empty list. Other blank lines stay, so that index plus one remains the
    // line number.
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

// The lines of a punch file to read, or nullopt with the refusal in
// r.mensaje.
std::optional<QStringList> abre(const QString& ruta, ResultadoArchivo& r)
{
    if (const auto m = rutaNoValida(ruta)) {
        r.mensaje = *m;
        return std::nullopt;
    }
    QString error;
    std::optional<QStringList> texto = lineas(ruta, &error);
    if (!texto)
        r.mensaje = error;
    return texto;
}

} // namespace

void RegistroManual::registraDeArchivo(std::vector<ChecadaDeArchivo> checadas, ResultadoArchivo& r,
                                       const std::function<QString()>& avance)
{
    // The engine gets the punches grouped by employee and in time order, whatever their order in
    // the file. The stable sort keeps the file order of two punches with the same employee and
    // time. Each punch carries its line number, so messages still point to the right line.
    std::stable_sort(checadas.begin(), checadas.end(), [](const ChecadaDeArchivo& a, const ChecadaDeArchivo& b) {
        if (a.clave != b.clave)
            return a.clave < b.clave;
        return a.fecha < b.fecha;
    });
    for (const ChecadaDeArchivo& c : checadas) {
        bool guardada = false;
        // An existing punch counts in checadas as well, because registra answers true for it.
        // Reading a file a second time therefore shows the same total as the first time.
        if (registra(c.clave, c.terminal, engine::OrigenArchivo, c.fecha, &guardada)) {
            ++r.checadas;
        } else {
            ++r.noRegistradas;
            if (mensajes)
                mensajes(QStringLiteral("Línea %1: no se pudo registrar la checada del empleado %2 del %3")
                             .arg(c.linea)
                             .arg(c.clave)
                             .arg(textoFechaHora(c.fecha)));
        }
        // avance is called only after the counters have changed, so the text includes the punch
        // just handled.
        if (progreso)
            progreso(avance());
        if (pendientes)
            pendientes();
    }
}

// Reads tab-separated lines of key, date, station and type. A line with too few values ends the
// reading, while a bad value only drops its own line. The lines accepted before a stop are still
// registered, so the result can hold both lineaDetenida and a count of punches.
ResultadoArchivo RegistroManual::LeeArchivoDat(const QString& ruta)
{
    ResultadoArchivo r;
    const std::optional<QStringList> texto = abre(ruta, r);
    if (!texto)
        return r;
    QString error;
    const std::optional<QSet<int>> validos = permitidos(m_session, m_login, &error);
    r.leido = true;
    engine::TRecordTerminal t = engine::TRecordTerminal::manual(QStringLiteral("Lectura de Archivo"));
    std::vector<ChecadaDeArchivo> checadas;
    for (int i = 0; i < texto->size(); ++i) {
        const int n = i + 1;
        const QString& linea = texto->at(i);
        if (linea.trimmed().isEmpty())
            continue;   // a blank line is no record, and no reason to stop
        const QStringList v = linea.split(QLatin1Char('\t'));
        if (v.size() < 4) {
            r.lineaDetenida = n;
            r.mensaje = QStringLiteral("Línea %1: se esperaban 4 valores separados por tabulador (clave, fecha, "
                                       "estación y tipo) y tiene %2; la lectura se detuvo en esta línea")
                            .arg(n)
                            .arg(v.size());
            if (mensajes)
                mensajes(r.mensaje);
            break;
        }
        // Counts each line with enough values, also those refused below, so "8 de 10" means that
        // two of ten records were not entered. Blank lines and the line that stops the reading are
        // not counted.
        ++r.registros;
        QString motivo;
        const int clave = claveDeLinea(n, v[0], &motivo);
        const QDateTime fecha = fechaDat(v[1].trimmed());
        const int estacion = enteroOCero(v[2]);
        t.Estacion = estacion;
        t.TipoChecada = enteroOCero(v[3]);
        // The checks run from key to date to range, and the first failure gives the only message
        // of the line. A station of -1 passes over the line without a message, though it stays in
        // registros. The user's restriction is looked at last.
        if (clave == 0) {
            if (mensajes)
                mensajes(motivo);
        } else if (!fecha.isValid()) {
            if (mensajes)
                mensajes(QStringLiteral("Línea %1: fecha no válida: %2").arg(n).arg(v[1].trimmed()));
        } else if (!fechas::admitida(fecha)) {
            if (mensajes)
                mensajes(QStringLiteral("Línea %1: fecha fuera de rango: %2").arg(n).arg(v[1].trimmed()));
        } else if (clave > 0 && estacion != -1) {
            if (validos && !validos->contains(clave)) {
                if (mensajes)
                    mensajes(fueraDeRestriccion(n, clave));
            } else {
                checadas.push_back({n, clave, t, fecha});
            }
        }
        if (pendientes)
            pendientes();
    }
    // The lambda holds r by reference, so each call shows the count of that moment, such as "3 de
    // 10".
    registraDeArchivo(std::move(checadas), r,
                      [&r] { return QStringLiteral("%1 de %2").arg(r.checadas).arg(r.registros); });
    if (progreso)
        progreso(QStringLiteral("%1 de %2").arg(r.checadas).arg(r.registros));
    r.resumen = QStringLiteral("Se procesaron %1 checadas de %2 registros").arg(r.checadas).arg(r.registros);
    // Only a load that reaches the threshold starts m_estadisticas. Punches that already existed
    // count towards it, since they are part of checadas.
    if (r.checadas >= db::kChecadasMasivas) m_estadisticas.inicia(m_session.settings());
    // Reached also when no punch was accepted. Only a file that could not be opened leaves before
    // it.
    audita(QStringLiteral("Por Archivo"));
    return r;
}

// Splits one line at commas outside quotes. The text a,"b,""c""",d gives three fields: a, then
// b,"c" and then d. Since it sees a single line, a quoted field cannot run over a line end, and an
// unclosed quote takes in the rest of the line.
QStringList divideCSV(const QString& linea)
{
    QStringList out;
    QString actual;
    bool comillas = false;
    for (int i = 0; i < linea.size(); ++i) {
        const QChar c = linea[i];
        if (comillas) {
            if (c == QLatin1Char('"')) {
                // Two quotes inside a quoted field stand for one. The extra step skips the second,
                // which would otherwise be taken as the closing quote.
                if (i + 1 < linea.size() && linea[i + 1] == QLatin1Char('"')) {
                    actual += c;
                    ++i;
                } else {
                    comillas = false;
                }
            } else {
                actual += c;
            }
        } else if (c == QLatin1Char('"')) {
            comillas = true;
        } else if (c == QLatin1Char(',')) {
            out << actual;
            actual.clear();
        } else {
            actual += c;
        }
    }
    // The last field has no comma after it, so it is added here. An empty line gives one empty
    // field, and "a," gives two.
    out << actual;
    return out;
}

// The first line is the header even if it is blank, while later blank lines are left out. Rows
// keep the number of fields they have, so a caller must check the size before using an index. An
// empty file gives an empty table, and only one that cannot be opened gives nullopt.
std::optional<TablaCSV> leeTablaCSV(const QString& ruta)
{
    QString error;
    const std::optional<QStringList> texto = lineas(ruta, &error);
    if (!texto)
        return std::nullopt;
    TablaCSV t;
    for (int i = 0; i < texto->size(); ++i) {
        if (i == 0)
            t.cabecera = divideCSV(texto->at(0));
        else if (!texto->at(i).trimmed().isEmpty())
            t.filas.push_back(divideCSV(texto->at(i)));
    }
    return t;
}

// Differs from LeeArchivoDat in three ways: the first line is skipped as a header, the columns
// come from the format, and a short line is passed over instead of ending the reading. The
// accepted punches take the same path through registraDeArchivo.
ResultadoArchivo RegistroManual::LeeArchivoCSV(const QString& ruta, const FormatoCSV& formato)
{
    ResultadoArchivo r;
    // Tested before the "csv" check, which an empty path would also fail, but with a message about
    // the format.
    if (ruta.trimmed().isEmpty()) {
        r.mensaje = QStringLiteral("Seleccione un archivo válido");
        return r;
    }
    if (!ruta.contains(QLatin1String("csv"))) {
        r.mensaje = QStringLiteral("Esta opción solo acepta formato CSV");
        return r;
    }
    const std::optional<QStringList> texto = abre(ruta, r);
    if (!texto)
        return r;
    QString error;
    const std::optional<QSet<int>> validos = permitidos(m_session, m_login, &error);
    r.leido = true;
    if (mensajes)
        mensajes(QStringLiteral("Leyendo Archivo CSV: \t") + ruta);
    engine::TRecordTerminal t = engine::TRecordTerminal::manual(QStringLiteral("Lectura de Archivo"));
    t.Verificacion = 1;
    t.Modelo = QStringLiteral("Dahua");
    // The format's name goes into IP, while Modelo is the same for both formats, so within the
    // record it is IP that tells them apart.
    t.IP = formato.nombre;
    const bool dahua = formato.nombre == QLatin1String("Dahua");
    // Columns count from 1, so the higher of the two is the number of fields a line must have.
    // With columns 4 and 1 a line needs 4.
    const int necesarias = qMax(formato.columnaClave, formato.columnaFecha);
    std::vector<ChecadaDeArchivo> checadas;
    for (int i = 1; i < texto->size(); ++i) {
        const int n = i + 1;
        if (texto->at(i).trimmed().isEmpty())
            continue;
        ++r.registros;
        const QStringList v = divideCSV(texto->at(i));
        if (v.size() < necesarias) {
            if (mensajes)
                mensajes(QStringLiteral("Línea %1: faltan columnas: tiene %2 y se necesitan %3")
                             .arg(n)
                             .arg(v.size())
                             .arg(necesarias));
            continue;
        }
        QString textoClave = v[formato.columnaClave - 1];
        // The key may come with an apostrophe in front, as spreadsheets use to mark text: '00123
        // becomes 00123 and then 123.
        textoClave.remove(QLatin1Char('\''));
        QString motivo;
        const int clave = claveDeLinea(n, textoClave, &motivo);
        if (clave == 0) {
            if (mensajes)
                mensajes(motivo);
            continue;
        }
        // The parsers answer a value with milliseconds 0, or their fallback
        // from this "now", whose milliseconds tell it apart.
        QDateTime ahora = m_log.now();
        // The 777 is set by hand because the real clock could show 0 milliseconds, and the
        // fallback would then pass for a date that was read.
        ahora.setTime(QTime(ahora.time().hour(), ahora.time().minute(), ahora.time().second(), 777));
        const QString textoFecha = v[formato.columnaFecha - 1].trimmed();
        const QDateTime fecha = dahua ? ConvierteFechaAMD(textoFecha, ahora) : ConvierteFechaDMA(textoFecha, ahora);
        // For "2024-03-05 08:15:30" the parser gives 0 milliseconds and the value counts as read;
        // for "abc" the fallback comes back with 777 and does not. An empty text is ruled out
        // directly.
        const bool leida = !textoFecha.isEmpty() && fecha.time().msec() == 0;
        // A date that was read can still be refused, for a year before 2000 or by
        // fechas::admitida. The message then shows the date as understood, which helps to spot day
        // and month in the wrong order.
        const bool valida = leida && fecha.date().year() >= 2000 && fechas::admitida(fecha);
        const QString cola = QLatin1Char('\t') + QString::number(clave) + QLatin1Char('\t') + formato.nombre;
        if (!valida) {
            // What was refused: the date read, or the text when it gave none
            // (never the parser's stand-in date).
            if (mensajes)
                mensajes(QStringLiteral("Error en la fecha: ")
                         + (leida ? textoFechaHora(fecha) : textoFecha.isEmpty() ? QStringLiteral("(sin fecha)") : textoFecha)
                         + cola);
        } else if (validos && !validos->contains(clave)) {
            if (mensajes)
                mensajes(fueraDeRestriccion(n, clave));
        } else {
            if (mensajes)
                mensajes(QStringLiteral("Procesando...") + textoFechaHora(fecha) + cola);
            checadas.push_back({n, clave, t, fecha});
        }
        if (pendientes)
            pendientes();
    }
    // Nothing is registered until the whole file has been checked, so the progress here starts
    // after the "Procesando..." messages of the lines.
    registraDeArchivo(std::move(checadas), r, [&r] { return QString::number(r.checadas); });
    if (progreso)
        progreso(QString::number(r.checadas));
    if (mensajes)
        mensajes(QStringLiteral("Se proceso el Archivo CSV: \t") + ruta);
    r.resumen = QStringLiteral("Se procesaron %1 checadas del archivo CSV ").arg(r.checadas) + ruta;
    if (r.checadas >= db::kChecadasMasivas) m_estadisticas.inicia(m_session.settings());
    audita(QStringLiteral("Por Archivo CSV"));
    return r;
}

} // namespace tarvex::attendance
