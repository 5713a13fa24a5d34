/*
 * Computes one year of attendance statistics (absences, late arrivals, hours worked, accumulated
 * lateness, overtime) by month, fortnight or week, for the company, one employee, or a department,
 * position or branch. refresca checks the key and calls calculaEstadistica, which lays out one row
 * per period plus a Total and fills them from sqlValor and, for the counted metrics,
 * sqlIncidencias. The SQL uses positional placeholders, so its text and the list built by
 * valoresConsulta have to change together. Period numbers start at 1 and select the row directly,
 * which ties periodo to etiquetasPeriodos. Trae separately looks up the description behind a key.
 */
#include "reports/estadisticas/logic/estadisticas.h"

#include "attendance/engine/daystatus.h"
#include "platform/ui/seams.h"
#include "shared/db/session.h"
#include "shared/textlog.h"

#include <QSqlQuery>
#include <QVariant>

namespace tarvex::reports {

namespace {

const QString kArea = QStringLiteral("Estadísticas");
const QString kCaption = QStringLiteral("Tarvex");

// The period number of date column d.
QString periodo(Granularidad g, const QString& d)
{
    // The numbers start at 1 and have to follow the order of etiquetasPeriodos. For 20 March the
    // fortnight is (3-1)*2 + 2 = 6, the sixth label, "2a de Mar"; day 15 still belongs to the
    // first half. The single arg call fills both %1 markers.
    switch (g) {
    case Granularidad::Mensual: return QStringLiteral("EXTRACT(MONTH FROM %1)").arg(d);
    case Granularidad::Quincenal:
        return QStringLiteral("((EXTRACT(MONTH FROM %1)-1)*2) + (CASE WHEN EXTRACT(DAY FROM %1)>15 THEN 2 ELSE 1 END)").arg(d);
    case Granularidad::Semanal: return QStringLiteral("EXTRACT(WEEK FROM %1)").arg(d);
    }
    return {};
}

// The scope's condition; `empleado` is the employee key column of the
// General scope.
QString condicionAlcance(const ConsultaEstadistica& c, const QString& empleado)
{
    // Adds at most one placeholder, and exactly when conClave is true. The General scope with key
    // 0 adds nothing and so covers the whole company. The organisation scopes filter on alias E,
    // so the query must have joined Empleados under that name.
    switch (c.alcance) {
    case Alcance::General: return c.clave > 0 ? QStringLiteral(" AND %1 = ?").arg(empleado) : QString();
    case Alcance::PorDepartamento: return QStringLiteral(" AND E.ClaveDepartamento = ?");
    case Alcance::PorPuesto: return QStringLiteral(" AND E.ClavePuesto = ?");
    case Alcance::PorSucursal: return QStringLiteral(" AND E.ClaveSucursal = ?");
    }
    return {};
}

// The employee row of each counted row: its hire date (a day before it
// counts nothing) and, for the organisation scopes, its keys. An inner join:
// a row without its employee belongs to nobody. The "+ 0" keeps the engine
// from probing the employee of every row: it reads the employees first and
// each one's rows through the employee-and-date index (a department's year
// in milliseconds instead of a second, the company's attendance year in
// fewer reads than a scan of the table). One employee's rows, and the
// incidents, which are read through their date index (`porFecha`), take
// their employee by key instead.
QString joinEmpleados(const ConsultaEstadistica& c, const QString& alias, bool porFecha = false)
{
    const bool porClave = c.alcance == Alcance::General && (c.clave > 0 || porFecha);
    return porClave ? QStringLiteral(" JOIN Empleados E ON E.ClaveEmpleado = %1.ClaveEmpleado").arg(alias)
                    : QStringLiteral(" JOIN Empleados E ON %1.ClaveEmpleado = E.ClaveEmpleado + 0").arg(alias);
}

// The rows of days from the employee's hiring on.
QString desdeContratacion(const QString& fecha)
{
    // Needs Empleados joined as E, as joinEmpleados and the absence query do.
    return QStringLiteral(" AND ") + engine::sqlDesdeContratacion(fecha, QStringLiteral("E"));
}

// Has to agree with condicionAlcance: if one of them counted a key and the other did not, the
// number of bound values would no longer match the placeholders.
bool conClave(const ConsultaEstadistica& c) { return c.alcance != Alcance::General || c.clave > 0; }

// Groups by position, so it works for whichever period expression is selected, as long as that
// expression stays the first column.
const QString kAgrupa = QStringLiteral(" GROUP BY 1 ORDER BY 1");

} // namespace

QStringList textosMetricas()
{
    return {QStringLiteral("Faltas o Ausentismo"), QStringLiteral("Número de Retardos"), QStringLiteral("Horas de labor"),
            QStringLiteral("Tiempo acumulado en Retardos"), QStringLiteral("Tiempo Extra")};
}

QStringList textosGranularidades()
{
    return {QStringLiteral("Mensual"), QStringLiteral("Quincenal"), QStringLiteral("Semanal")};
}

// Splits the metrics in two: counts are shown as they are and get an incident column, while the
// others are sums of minutes shown in hours.
bool esConteo(Metrica m) { return m == Metrica::Faltas || m == Metrica::NumeroDeRetardos; }

// The label at index n-1 belongs to period number n, and "Total" comes last. calculaEstadistica
// relies on both when it places values.
QStringList etiquetasPeriodos(Granularidad g)
{
    static const char* const meses[] = {"Ene", "Feb", "Mar", "Abr", "May", "Jun",
                                        "Jul", "Ago", "Sep", "Oct", "Nov", "Dic"};
    QStringList out;
    switch (g) {
    case Granularidad::Mensual:
        for (const char* m : meses)
            out << QString::fromLatin1(m);
        break;
    case Granularidad::Quincenal:
        for (const char* m : meses)
            out << QStringLiteral("1a de ") + QString::fromLatin1(m) << QStringLiteral("2a de ") + QString::fromLatin1(m);
        break;
    case Granularidad::Semanal:
        // EXTRACT(WEEK) gives ISO week numbers, which go no higher than 53, so these labels cover
        // them.
        for (int i = 1; i <= 54; ++i)
            out << QString::number(i);
        break;
    }
    out << QStringLiteral("Total");
    return out;
}

// Leaves out the Total label: 12 months, 24 fortnights or 54 weeks.
int periodosConBarra(Granularidad g) { return int(etiquetasPeriodos(g).size()) - 1; }

QString captionPeriodo(Granularidad g)
{
    switch (g) {
    case Granularidad::Mensual: return QStringLiteral("Mes");
    case Granularidad::Quincenal: return QStringLiteral("Quincena");
    case Granularidad::Semanal: return QStringLiteral("Semana");
    }
    return {};
}

// Both arrays are indexed by the numeric value of the enum, so their entries must stay in the
// order of Metrica and Granularidad.
QStringList tituloGrafica(Metrica m, Granularidad g)
{
    static const char* const metricas[] = {"Faltas ", "Número de retardos ", "Horas de labor ",
                                           "Tiempo acumulado en retardos ", "Tiempo extra "};
    static const char* const periodos[] = {" (Mensual) ", " (Quincenal) ", " (Semanal) "};
    // The metric names need fromUtf8 because of the accent in "Número"; the period names are plain
    // ASCII.
    return {QString::fromUtf8(metricas[int(m)]), QString::fromLatin1(periodos[int(g)])};
}

// Every variant returns the period number and then the value, and takes its placeholders in the
// same order: start of the year, start of the next year, today, and the key if the scope has one.
// The strict comparison with today leaves the current day out.
QString sqlValor(const ConsultaEstadistica& c)
{
    const Granularidad g = c.granularidad;
    switch (c.metrica) {
    case Metrica::Faltas: {
        // Plan days of normal and attendance-control schedules, missing the
        // entry or the exit, that are no holiday, are already past and are
        // not before the employee's hiring. The plan days are narrowed first
        // (schedule, holiday and period read once per day, not once per
        // employee), then paired with the employees of the plan and their
        // attendance rows.
        return QStringLiteral("SELECT P.Periodo, COUNT(*) FROM (SELECT PD.ClavePlan, PD.Fecha, H.Tipo AS TipoHorario, ")
            + periodo(g, QStringLiteral("PD.Fecha"))
            + QStringLiteral(" AS Periodo FROM PlanAsistenciaDetalle PD "
                             "LEFT JOIN Horarios H ON H.ClaveHorario = PD.ClaveHorario "
                             "LEFT JOIN Festivos FES ON FES.Fecha = PD.Fecha "
                             "WHERE PD.Fecha >= ? AND PD.Fecha < ? AND PD.Fecha < ? AND COALESCE(FES.Tipo, -1) = -1) P "
                             "JOIN Empleados E ON E.ClavePlan = P.ClavePlan "
                             "LEFT JOIN Asistencia A ON A.ClaveEmpleado = E.ClaveEmpleado AND A.Fecha = P.Fecha "
                             "WHERE COALESCE(A.Tipo, P.TipoHorario, -1) IN (0, 2) "
                             "AND (COALESCE(A.StatusEntrada, 'N') = 'N' OR COALESCE(A.StatusSalida, 'N') = 'N')")
            + desdeContratacion(QStringLiteral("P.Fecha")) + condicionAlcance(c, QStringLiteral("E.ClaveEmpleado")) + kAgrupa;
    }
    // A delay equal to the tolerance is not late: 10 minutes against a tolerance of 10 is skipped,
    // 11 is counted. The period and the year come from the entry time, while the hiring check uses
    // the attendance date.
    case Metrica::NumeroDeRetardos: {
        const QString p = periodo(g, QStringLiteral("A.Entrada"));
        return QStringLiteral("SELECT ") + p
            + QStringLiteral(", COUNT(*) FROM Asistencia A") + joinEmpleados(c, QStringLiteral("A"))
            + QStringLiteral(" WHERE A.Entrada >= ? AND A.Entrada < ? AND A.Entrada < ? "
                             "AND A.StatusEntrada = 'S' AND A.Retardo > A.Tolerancia")
            + desdeContratacion(QStringLiteral("A.Fecha")) + condicionAlcance(c, QStringLiteral("A.ClaveEmpleado")) + kAgrupa;
    }
    case Metrica::HorasDelabor:
    case Metrica::TiempoAcumuladoEnRetados:
    case Metrica::TiempoExtra: break;
    }
    // The time metrics: minutes summed.
    QString suma;
    // Hours worked and overtime count only when both entry and exit are registered; accumulated
    // lateness replaces this condition below.
    QString registros = QStringLiteral(" AND A.StatusEntrada = 'S' AND A.StatusSalida = 'S'");
    if (c.metrica == Metrica::HorasDelabor) {
        // Without COALESCE a null meal time would make the whole difference null, and SUM would
        // then skip the minutes worked that day.
        suma = QStringLiteral("COALESCE(A.MinutosTrabajados, 0) - COALESCE(A.MinutosDeComida, 0)");
    } else if (c.metrica == Metrica::TiempoExtra) {
        suma = QStringLiteral("COALESCE(A.TiempoExtraAutorizado, 0)");
    } else {
        // Lateness counts once the entry is registered; the monthly view of a
        // position or a branch wants the exit as well.
        suma = QStringLiteral("COALESCE(A.Retardo, 0)");
        // Tolerance plays no part in this sum, unlike in the count of late arrivals: a delay of 5
        // minutes with a tolerance of 10 adds 5 minutes here but no late arrival there.
        const bool conSalida = g == Granularidad::Mensual
            && (c.alcance == Alcance::PorPuesto || c.alcance == Alcance::PorSucursal);
        registros = conSalida ? QStringLiteral(" AND A.StatusEntrada = 'S' AND A.StatusSalida = 'S'")
                              : QStringLiteral(" AND A.StatusEntrada = 'S'");
    }
    const QString join = joinEmpleados(c, QStringLiteral("A"));
    return QStringLiteral("SELECT ") + periodo(g, QStringLiteral("A.Entrada")) + QStringLiteral(", SUM(") + suma
        + QStringLiteral(") FROM Asistencia A") + join
        + QStringLiteral(" WHERE A.Entrada >= ? AND A.Entrada < ? AND A.Entrada < ?") + registros
        + desdeContratacion(QStringLiteral("A.Fecha")) + condicionAlcance(c, QStringLiteral("A.ClaveEmpleado")) + kAgrupa;
}

QString sqlIncidencias(const ConsultaEstadistica& c)
{
    // Vacation days (incident 200) are no incident of the late arrivals in
    // any view, nor of the absences by month; the absences by fortnight and
    // by week count them.
    const bool sinVacaciones = c.metrica == Metrica::NumeroDeRetardos || c.granularidad == Granularidad::Mensual;
    // There is no limit at today here, so incidents dated later in the year count too and only two
    // dates are bound. COALESCE keeps incidents with a null key, since NULL <> 200 is not true in
    // SQL and would drop them.
    return QStringLiteral("SELECT ") + periodo(c.granularidad, QStringLiteral("I.FechaIncidencia"))
        + QStringLiteral(", COUNT(*) FROM Incidencias I") + joinEmpleados(c, QStringLiteral("I"), true)
        + QStringLiteral(" WHERE I.FechaIncidencia >= ? AND I.FechaIncidencia < ?")
        + (sinVacaciones ? QStringLiteral(" AND COALESCE(I.ClaveIncidencia, -1) <> 200") : QString())
        + desdeContratacion(QStringLiteral("I.FechaIncidencia")) + condicionAlcance(c, QStringLiteral("I.ClaveEmpleado")) + kAgrupa;
}

// Values in placeholder order. For 2024, today 2024-05-10 and department 7 the list is 2024-01-01,
// 2025-01-01, 2024-05-10, 7. Pass conHoy as true for sqlValor and false for sqlIncidencias.
QVariantList valoresConsulta(const ConsultaEstadistica& c, bool conHoy)
{
    // The upper bound is excluded, so entries at any hour of 31 December still fall within the
    // year.
    QVariantList v{QDate(c.anio, 1, 1), QDate(c.anio + 1, 1, 1)};
    if (conHoy)
        v << c.hoy;
    if (conClave(c))
        v << c.clave;
    return v;
}

QList<grid::GridColumn> columnasEstadistica(const QString& caption)
{
    grid::GridColumn periodo(QStringLiteral("Periodo"), caption, grid::EditItem::Label);
    periodo.width = 58;
    grid::GridColumn valor(QStringLiteral("Valor"), QStringLiteral("Valor"), grid::EditItem::Currency2Decimales);
    valor.width = 93;
    grid::GridColumn fraccion(QStringLiteral("PorCien"), QStringLiteral("%"), grid::EditItem::Currency2Decimales);
    fraccion.width = 83;
    grid::GridColumn incidencias(QStringLiteral("Incidencias"), QStringLiteral("Incidencias"), grid::EditItem::Label);
    incidencias.width = 81;
    return {periodo, valor, fraccion, incidencias};
}

// The values in each row follow the column order of columnasEstadistica; reorder both together.
std::vector<QVariantList> filasGrid(const Estadistica& e)
{
    std::vector<QVariantList> rows;
    for (const FilaEstadistica& f : e.filas)
        rows.push_back({f.Periodo, f.Valor, f.PorCien, f.Incidencias});
    return rows;
}

// Gives every period a row in advance, because the grouped queries return only periods that have
// data.
Estadistica periodosVacios(Granularidad g)
{
    Estadistica e;
    e.captionPeriodo = captionPeriodo(g);
    for (const QString& label : etiquetasPeriodos(g))
        e.filas.append(FilaEstadistica{label});
    return e;
}

// Resets e before reading anything. When a query fails it returns false with e only partly filled,
// so the caller should not show it as a result.
bool calculaEstadistica(db::Session& session, const ConsultaEstadistica& c, Estadistica& e, QString* error)
{
    e = periodosVacios(c.granularidad);
    // Serves both as the number of periods and as the index of the Total row.
    const int total = int(e.filas.size()) - 1;
    const bool conteo = esConteo(c.metrica);

    QSqlQuery q;
    if (!session.select(q, sqlValor(c), valoresConsulta(c, true), error))
        return false;
    double s = 0;
    bool hayFilas = false;
    while (q.next()) {
        hayFilas = true;
        const int n = q.value(0).toInt();
        const double raw = q.value(1).toDouble();
        // Sums the raw figure, so time stays in minutes until the end. The sum is taken before the
        // range check and therefore includes every row returned.
        s += raw;
        // Period 3 goes to index 2. Minutes become hours here: 90 is stored as 1.5.
        if (n >= 1 && n <= total)
            e.filas[n - 1].Valor = conteo ? raw : raw / 60.0;
    }
    // The same query object is used again for the incidents, so this result is closed first.
    q.finish();

    if (hayFilas) {
        // Filled before the percentages so that the Total row of a count gets its own 100 in the
        // loop below.
        if (conteo)
            e.filas[total].Valor = s;
        // The base must be in the same unit as Valor. With counts of 3 and 9 the base is 12 and
        // the shares are 25 and 75 percent; a base of 0 skips the division.
        const double base = conteo ? s : s / 60.0;
        if (base != 0)
            for (FilaEstadistica& f : e.filas)
                if (f.Valor > 0)
                    f.PorCien = f.Valor * 100.0 / base;
    }

    int t = 0;
    if (conteo) {
        if (!session.select(q, sqlIncidencias(c), valoresConsulta(c, false), error))
            return false;
        while (q.next()) {
            const int n = q.value(0).toInt();
            const int k = q.value(1).toInt();
            if (n >= 1 && n <= total)
                e.filas[n - 1].Incidencias = k;
            t += k;
        }
        q.finish();
    }

    // The bars leave out the Total row, which would dwarf the single periods.
    for (int i = 0; i < total; ++i)
        e.barras.append(e.filas[i].Valor);
    e.titulo = tituloGrafica(c.metrica, c.granularidad);

    FilaEstadistica& fila = e.filas[total];
    if (conteo) {
        // Repeated for the case without rows, where the block above was skipped and the total has
        // to be 0.
        fila.Valor = s;
        fila.Incidencias = t;
    } else {
        fila.Valor = s / 60.0;
        // The Total of a time metric gets its value only now, after the percentage loop, so its
        // share is set directly.
        fila.PorCien = 100;
        fila.Incidencias = 0;
    }
    return true;
}

// Text that is not a whole number gives 0, the value that Trae and refresca treat as no key in the
// organisation scopes: " 12 " gives 12, "abc" gives 0.
int claveDeEtiqueta(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

EstadisticasController::EstadisticasController(db::Session& session, const TextLog& log, ui::MessageBoxes& boxes,
                                               QWidget* owner)
    : m_session(session), m_log(log), m_boxes(boxes), m_owner(owner)
{
}

// Shows its own message for each unsuccessful outcome, so the caller only needs to look at estado;
// descripcion is set only when the key is found.
Busqueda EstadisticasController::Trae(Alcance alcance, int clave)
{
    struct Tabla {
        const char* sql;
        const char* tabla;
        const char* nombre;   // "La clave de <nombre> ..."
    };
    // Indexed by the numeric value of Alcance, so the entries must keep the order of that enum.
    // The General scope looks up an employee.
    static const Tabla tablas[] = {
        {"SELECT Nombre, ApellidoPaterno, ApellidoMaterno FROM Empleados WHERE ClaveEmpleado = ?", "Empleados", "Empleado"},
        {"SELECT DescripcionDepartamento FROM Departamentos WHERE ClaveDepartamento = ?", "Departamentos", "departamento"},
        {"SELECT DescripcionPuesto FROM Puestos WHERE ClavePuesto = ?", "Puestos", "puesto"},
        {"SELECT DescripcionSucursal FROM Sucursales WHERE ClaveSucursal = ?", "Sucursales", "sucursal"},
    };
    const Tabla& t = tablas[int(alcance)];
    Busqueda b;
    b.clave = clave;
    if (alcance != Alcance::General && clave == 0) {
        m_boxes.show(m_owner, kCaption, QStringLiteral("La clave no puede ser cero"), ui::MsgIcon::Information);
        b.estado = Busqueda::Cero;
        return b;
    }
    QSqlQuery q;
    QString error;
    // The database error goes to the log only; the user sees which table failed and is referred to
    // the log.
    if (!m_session.select(q, QString::fromLatin1(t.sql), {clave}, &error)) {
        const QString que = QStringLiteral("Error al leer la tabla ") + QString::fromLatin1(t.tabla);
        m_log.error(kArea, que, error);
        m_boxes.show(m_owner, kCaption, que + QStringLiteral(", consulte la bitácora"), ui::MsgIcon::Error);
        b.estado = Busqueda::Fallo;
        return b;
    }
    if (!q.next()) {
        m_boxes.show(m_owner, kCaption,
                     QStringLiteral("La clave de %1 %2 no ha sido registrada").arg(QString::fromLatin1(t.nombre)).arg(clave),
                     ui::MsgIcon::None);
        b.estado = Busqueda::NoRegistrada;
        return b;
    }
    b.estado = Busqueda::Encontrada;
    // Only the employee query selects three columns; the others have a single description, which
    // gets a leading space.
    if (alcance == Alcance::General)
        b.descripcion = q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString() + QLatin1Char(' ')
            + q.value(2).toString();
    else
        b.descripcion = QStringLiteral(" ") + q.value(0).toString();
    return b;
}

// Without a key in an organisation scope it asks for one and leaves e untouched.
bool EstadisticasController::refresca(const ConsultaEstadistica& c, Estadistica& e)
{
    // Indexed by Alcance; the null entry for General is never read, because the check below
    // excludes that scope.
    static const char* const faltaClave[] = {nullptr, "Seleccione un departamento", "Seleccione un puesto",
                                             "Seleccione una Sucursal"};
    if (c.alcance != Alcance::General && c.clave == 0) {
        m_boxes.show(m_owner, kCaption, QString::fromLatin1(faltaClave[int(c.alcance)]), ui::MsgIcon::None);
        return false;
    }
    QString error;
    if (calculaEstadistica(m_session, c, e, &error))
        return true;
    e.barras.clear();
    m_boxes.show(m_owner, kCaption, QStringLiteral("Error al generar estadísticas datos"), ui::MsgIcon::Error);
    m_log.errorArea(kArea, error);
    return false;
}

// Takes the date from the database server, so a wrong clock on the workstation does not matter;
// respaldo is used when no valid date comes back. RDB$DATABASE is Firebird's one-row system table.
QDate EstadisticasController::hoyDelServidor(const QDate& respaldo)
{
    const QDate d = m_session.scalar(QStringLiteral("SELECT CURRENT_DATE FROM RDB$DATABASE")).toDate();
    return d.isValid() ? d : respaldo;
}

} // namespace tarvex::reports
