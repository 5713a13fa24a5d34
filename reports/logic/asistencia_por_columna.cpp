/*
 * Builds the attendance pivot: one row per employee, one text cell per day of the range and five
 * totals. leeDiasPorColumna reads employees, plan and attendance apart, pairs them in memory and
 * returns day rows sorted by employee and date. construyePivot relies on that order to split them
 * by employee, and textoDia turns each day into text while it adds to the totals. Worked time has
 * a query of its own, whose failure does not stop the report. miembroPorColumna connects this to
 * the report frame and announces the columns, whose number follows the range.
 */
#include "reports/logic/asistencia_por_columna.h"

#include "attendance/engine/daystatus.h"
#include "attendance/logic/catalogos_dia.h"
#include "attendance/logic/clasifica_dia.h"
#include "attendance/logic/dias_periodo.h"
#include "dialogs/logic/picker.h"
#include "shared/db/session.h"
#include "shared/fechas.h"
#include "shared/textlog.h"
#include "shared/tools.h"

#include <QLocale>
#include <QSqlQuery>

#include <algorithm>
#include <tuple>

namespace tarvex::reports {

namespace {

namespace catalogos = attendance::dias;

// Width of a day column: room for a time line " 08:00     17:00" and for
// the longest month's name in the caption.
constexpr int kAnchoDia = 120;

// Stands in for a missing time and is also how a registered midnight reads.
const QString kCero = QStringLiteral("00:00");
// Lines inside a cell are separated by a line feed and a carriage return.
const QString kSalto = QStringLiteral("\n\r");

QString hora(const QDateTime& t) { return t.isNull() ? kCero : t.toString(QStringLiteral("HH:mm")); }

// " %-5s     %s": a blank, the first time in five characters, five blanks, the second.
QString lineaHoras(const QString& primera, const QString& segunda)
{
    // "08:00" and "17:00" give " 08:00     17:00", 16 characters. Padding the first time keeps the
    // second in the same column.
    return QLatin1Char(' ') + primera.leftJustified(5, QLatin1Char(' ')) + QStringLiteral("     ") + segunda;
}

} // namespace

// Answers false at the first read that fails. The list is cleared on entry and filled only at the
// end, so a failure leaves it empty. The same conditions go into each read, so they select the
// same employees.
bool leeDiasPorColumna(db::Session& session, const FiltroReporte& c, const QDate& hoy, const core::Condiciones& w,
                       std::vector<DiaColumna>* dias, QString* error)
{
    dias->clear();
    // Schedules, incident catalogue, holidays and the incident slots of the
    // range, read once (the same small tables as the other day lists).
    catalogos::Catalogos cat;
    if (!catalogos::leeCatalogos(session, c.FechaINI, c.FechaFIN, w, cat, error))
        return false;

    // The listed employees once: name, hire date and plan; the dates, the
    // plan turns and the range's attendance rows once each, paired in memory.
    struct Empleado : catalogos::EmpleadoDia {
        // Extends the base type that clasificaDia takes, so an employee can be passed to it
        // directly.
        QString nombre;
    };
    std::vector<Empleado> empleados;
    QHash<int, int> posEmpleado;   // key -> position in `empleados`
    // The outer lambda finds the column positions by name and returns the one that reads a row.
    if (!db::leePorNombre(session,
                          QStringLiteral("SELECT E.ClaveEmpleado, %1 AS Nombre, E.FechaDeContratacion, E.ClavePlan "
                                         "FROM Empleados E")
                                  .arg(dialogs::fullNameExpr(QStringLiteral("E"))) +
                              w.where(),
                          w.values(), error, [&](const db::Columnas& col) {
                              return [&, clave = col("ClaveEmpleado"), nombre = col("Nombre"),
                                      contratacion = col("FechaDeContratacion"), plan = col("ClavePlan")](const QSqlQuery& q) {
                                  Empleado e;
                                  e.clave = q.value(clave).toInt();
                                  e.nombre = q.value(nombre).toString().simplified();
                                  e.contratacion = q.value(contratacion).toDate();
                                  e.plan = q.value(plan);
                                  // Stored before the push_back, when the size is still the index
                                  // this employee is about to get.
                                  posEmpleado.insert(e.clave, int(empleados.size()));
                                  empleados.push_back(std::move(e));
                              };
                          }))
        return false;
    catalogos::DiasPeriodo periodo;
    if (!periodo.lee(session, c.FechaINI, c.FechaFIN, w, error))
        return false;
    // Comes after the employees are read, because the attendance rows are then filed under the
    // employee's position in that list.
    periodo.preparaFilas(empleados.size());
    struct Fila : catalogos::FilaDia {
        // The times stay variants so that a null can go to claveOrden as it is.
        QVariant RE, RS, REC, RSC;
        bool sec = false, ssc = false;
        int extraAutorizado = 0;
    };
    std::vector<Fila> filas;
    const QString S = QStringLiteral("S");
    if (!db::leePorNombre(
            session,
            QStringLiteral("SELECT A.ClaveEmpleado, A.Fecha, %1, A.StatusEntradaComida, A.StatusSalidaComida, "
                           "A.RegistroEntrada, A.RegistroSalida, A.RegistroEntradaComida, A.RegistroSalidaComida, "
                           "A.TiempoExtraAutorizado "
                           "FROM Empleados E JOIN Asistencia A ON A.ClaveEmpleado = E.ClaveEmpleado "
                           "AND A.Fecha BETWEEN ? AND ?")
                    .arg(QLatin1String(catalogos::kColumnasFilaDia)) +
                w.where(),
            QVariantList{c.FechaINI, c.FechaFIN} + w.values(), error, [&](const db::Columnas& col) {
                return [&, filaDia = catalogos::ColumnasFilaDia(col), empleado = col("ClaveEmpleado"),
                        fecha = col("Fecha"), sec = col("StatusEntradaComida"), ssc = col("StatusSalidaComida"),
                        RE = col("RegistroEntrada"), RS = col("RegistroSalida"), REC = col("RegistroEntradaComida"),
                        RSC = col("RegistroSalidaComida"), extra = col("TiempoExtraAutorizado")](const QSqlQuery& q) {
                    // Skips employees outside the list and rows that agregaFila turns down. The
                    // rows it accepts must be pushed to `filas` in the same order, one each,
                    // because recorre later gives back positions in that vector.
                    const auto e = posEmpleado.constFind(q.value(empleado).toInt());
                    if (e == posEmpleado.cend() || !periodo.agregaFila(size_t(e.value()), q.value(fecha).toDate()))
                        return;
                    Fila f;
                    filaDia.lee(q, f);
                    f.sec = q.value(sec).toString().trimmed() == S;
                    f.ssc = q.value(ssc).toString().trimmed() == S;
                    f.RE = q.value(RE);
                    f.RS = q.value(RS);
                    f.REC = q.value(REC);
                    f.RSC = q.value(RSC);
                    f.extraAutorizado = q.value(extra).toInt();
                    filas.push_back(std::move(f));
                };
            }))
        return false;

    // The rows are put in order here, not by the database: employee, date,
    // the planned turn's entry, then the registered entry (empty first).
    struct Orden {
        int clave;
        qint64 dia, plan, registro;
        size_t fila;
    };
    // Only these small keys are sorted; `fila` points to the full row in `leidos`.
    std::vector<Orden> orden;
    std::vector<DiaColumna> leidos;
    const QVariant nulo;
    // Classifies one day of an employee and appends both the result and its sort key. `f` is null
    // when the day has no attendance row.
    auto agrega = [&](const Empleado& emp, const QDate& fecha, const Fila* f, const catalogos::TurnoPlan* t) {
        DiaColumna d;
        d.ClaveEmpleado = emp.clave;
        d.Nombre = emp.nombre;
        d.Fecha = fecha;
        const catalogos::DiaClasificado dia = catalogos::clasificaDia(cat, emp, fecha, f, t, hoy, c.ahora);
        const engine::DiaStatusEntrada& e = dia.datos;
        const catalogos::IncidenciaControl* a = dia.incidencias[0];
        d.Concluido = engine::DiaConcluido(e);

        d.Tipo = engine::TipoDiaTexto(e.ClaveIncidenciaA, e.Festivo, e.TipoDia);
        d.Status = engine::StatusDia(e, engine::VarianteStatus::DiaPorColumna);
        d.StatusEntrada = e.Entrada;
        d.StatusSalida = e.Salida;
        if (e.Entrada)
            d.RegistroEntrada = f->RE.toDateTime();
        if (e.Salida)
            d.RegistroSalida = f->RS.toDateTime();
        // Meal times are taken only with status "S"; otherwise they stay null and print as 00:00.
        if (f && f->sec)
            d.RegistroEntradaComida = f->REC.toDateTime();
        if (f && f->ssc)
            d.RegistroSalidaComida = f->RSC.toDateTime();
        d.Retardo = e.Retardo;
        d.Tolerancia = e.Tolerancia;
        d.TiempoExtraAutorizado = f ? f->extraAutorizado : 0;
        d.ClaveIncidenciaA = e.ClaveIncidenciaA;
        d.DescripcionIncidenciaCortaA = a ? a->corta.toString() : QString();
        d.DescripcionIncidenciaA = a ? a->descripcion.toString() : QString();
        d.IATipo = e.TipoA;
        // A day without a planned schedule is ordered as one with a null entry.
        const QVariant planEntrada = dia.horarioPlan ? dia.horarioPlan->entrada : QVariant();
        // leidos.size() is read before the push_back below, so it is the index of the row about to
        // be added.
        orden.push_back({d.ClaveEmpleado, d.Fecha.toJulianDay(), catalogos::claveOrden(planEntrada),
                         catalogos::claveOrden(f ? f->RE : nulo), leidos.size()});
        leidos.push_back(std::move(d));
    };
    // A negative `fila` marks a day without attendance and becomes a null pointer. Such days are
    // still classified, which is how an absence without any row gets into the report.
    for (size_t i = 0; i < empleados.size(); ++i)
        periodo.recorre(i, empleados[i].plan, false, [&](const QDate& fecha, int fila, const catalogos::TurnoPlan* t) {
            agrega(empleados[i], fecha, fila >= 0 ? &filas[size_t(fila)] : nullptr, t);
        });
    // With two turns on a date, the one planned earlier comes first, and textoDia takes its text
    // from that one. The reading position settles ties, since std::sort does not keep equal
    // elements in order.
    std::sort(orden.begin(), orden.end(), [](const Orden& x, const Orden& y) {
        return std::tie(x.clave, x.dia, x.plan, x.registro, x.fila) < std::tie(y.clave, y.dia, y.plan, y.registro, y.fila);
    });
    dias->reserve(leidos.size());
    // Each position occurs once in `orden`, so no row is moved out twice.
    for (const Orden& o : orden)
        dias->push_back(std::move(leidos[o.fila]));
    return true;
}

// Sums worked minutes per employee and takes off the meal only where DescontarComida is 1, with
// nulls as 0. A day of 540 minutes with a meal of 60 adds 480 with the discount and 540 without.
// Employees without attendance rows are absent from the hash.
bool leeTiempoLaborado(db::Session& session, const FiltroReporte& c, const core::Condiciones& w,
                       QHash<int, qint64>* minutos, QString* error)
{
    minutos->clear();
    // The values must follow the placeholders: the two dates of the WHERE, then those of the added
    // conditions.
    return db::leePorNombre(
        session,
        QStringLiteral("SELECT A.ClaveEmpleado, SUM(IIF(E.DescontarComida = 1, "
                       "COALESCE(A.MinutosTrabajados, 0) - COALESCE(A.MinutosDeComida, 0), "
                       "COALESCE(A.MinutosTrabajados, 0))) AS Minutos "
                       "FROM Asistencia A JOIN Empleados E ON E.ClaveEmpleado = A.ClaveEmpleado "
                       "WHERE A.Fecha BETWEEN ? AND ?") +
            w.andWhere() + QStringLiteral(" GROUP BY A.ClaveEmpleado"),
        QVariantList{c.FechaINI, c.FechaFIN} + w.values(), error, [&](const db::Columnas& col) {
            return [minutos, clave = col("ClaveEmpleado"), suma = col("Minutos")](const QSqlQuery& q) {
                minutos->insert(q.value(clave).toInt(), q.value(suma).toLongLong());
            };
        });
}

// Puts the dates in order before counting. reportePorColumna takes a count of 0 as no valid range.
int diasDelRango(const QDate& ini, const QDate& fin)
{
    return fechas::diasDelRango(std::min(ini, fin), std::max(ini, fin));
}

// Makes the cell of one employee's day and adds to the employee's totals. The first row decides
// type, status and times. Further rows add only their authorised overtime, and only when the type
// is neither "Normal" nor "Vacaciones". A day without rows gives an empty text and counts nothing.
QString textoDia(const std::vector<const DiaColumna*>& filas, CuentaDia* cuenta)
{
    if (filas.empty())
        return QString();
    const DiaColumna& r = *filas.front();
    const bool e = r.StatusEntrada, s = r.StatusSalida;
    const bool conIncidencia = r.ClaveIncidenciaA > 0;
    const QString entrada = hora(r.RegistroEntrada), salida = hora(r.RegistroSalida);
    QString t;

    if (r.Tipo == QLatin1String("Normal") || r.Tipo == QLatin1String("Vacaciones")) {
        // A delay equal to the tolerance does not count: with a tolerance of 10, a delay of 10 is
        // ignored and 11 adds one.
        if (r.Retardo > r.Tolerancia)
            ++cuenta->retardos;
        cuenta->extra += r.TiempoExtraAutorizado;
        if (e && s) {
            // Incident type 3 keeps its short text above the times, and the day is not counted as
            // worked although both times exist.
            if (r.IATipo == 3) {
                t = r.DescripcionIncidenciaCortaA + kSalto + lineaHoras(entrada, salida);
            } else {
                t = lineaHoras(entrada, salida) + kSalto +
                    lineaHoras(hora(r.RegistroEntradaComida), hora(r.RegistroSalidaComida));
                ++cuenta->laborados;
            }
        } else {
            // At least one time is missing: the incident's text, or else the status, leads, and
            // the missing side of the time line reads 00:00.
            t = conIncidencia ? r.DescripcionIncidenciaCortaA : r.Status;
            if (e)
                t += kSalto + lineaHoras(entrada, kCero);
            else if (s)
                t += kSalto + lineaHoras(kCero, salida);
        }
        // Days not yet concluded are left out, so a turn still running is not an absence. Type 3
        // counts even with both times present; any other incident prevents the count, and without
        // one the three statuses below decide.
        if (r.Tipo == QLatin1String("Normal") && r.Concluido) {
            if (r.IATipo == 3)
                ++cuenta->faltas;
            else if (!conIncidencia && (r.Status == QLatin1String("Falta") || r.Status == QLatin1String("Sin Entrada") ||
                                        r.Status == QLatin1String("Sin Salida")))
                ++cuenta->faltas;
        }
    } else {
        for (const DiaColumna* f : filas)
            cuenta->extra += f->TiempoExtraAutorizado;
        t = r.Tipo;
        if (r.Tipo == QLatin1String("Abierto")) {
            t = conIncidencia ? r.DescripcionIncidenciaCortaA : r.Status;
        } else if (r.Tipo == QLatin1String("Control de Asistencia")) {
            // The absence is counted from the status before an incident's text replaces it, so for
            // this type an incident changes the cell but not the count.
            t = r.Status;
            if (t == QLatin1String("Falta") && r.Concluido)
                ++cuenta->faltas;
            else if (t == QLatin1String("Falta Justificada"))
                t = QStringLiteral("Falta Just.");
            // Falls back to the long description when the short one is blank.
            if (conIncidencia)
                t = r.DescripcionIncidenciaCortaA.trimmed().isEmpty() ? r.DescripcionIncidenciaA
                                                                       : r.DescripcionIncidenciaCortaA;
        }
        if (r.Tipo == QLatin1String("Control de Asistencia")) {
            // A single time is enough to count this type as worked; the others need both.
            if (e || s) {
                t += kSalto + lineaHoras(e ? entrada : kCero, s ? salida : kCero);
                ++cuenta->laborados;
            }
        } else if (e && s) {
            if (r.Tipo == QLatin1String("Descanso"))
                t = QStringLiteral("Desc. Trab.");
            t += kSalto + lineaHoras(entrada, salida);
            ++cuenta->laborados;
        } else if (e) {
            t += kSalto + lineaHoras(entrada, kCero);
        } else if (s) {
            t += kSalto + lineaHoras(kCero, salida);
        }
    }
    // A break and a time line take 18 characters, which leaves 22 for the text before them; a
    // longer description pushes the end of the times out of the cell.
    return t.left(40);
}

// Needs the rows grouped by employee, because it starts a new output row whenever the key changes:
// an employee in two separate groups would appear twice.
std::vector<FilaPorColumna> construyePivot(const std::vector<DiaColumna>& dias, const QDate& ini, int nDias,
                                           const QHash<int, qint64>& tiempoLaborado)
{
    std::vector<FilaPorColumna> out;
    size_t i = 0;
    while (i < dias.size()) {
        const int clave = dias[i].ClaveEmpleado;
        FilaPorColumna f;
        f.ClaveEmpleado = clave;
        f.Nombre = dias[i].Nombre;
        f.Dias = QStringList(nDias, QString());
        // The employee's rows by day of the range, in the query's order.
        std::vector<std::vector<const DiaColumna*>> porDia(size_t(std::max(nDias, 0)));
        // Goes on with the outer index. The first row matches by construction, so each pass
        // consumes at least one and the outer loop ends.
        for (; i < dias.size() && dias[i].ClaveEmpleado == clave; ++i) {
            // The offset is the column: in a range starting on the 10th, the 12th gives 2. Dates
            // outside the range are passed over.
            const qint64 k = ini.daysTo(dias[i].Fecha);
            if (k >= 0 && k < nDias)
                porDia[size_t(k)].push_back(&dias[i]);
        }
        // One tally runs through all the days of the employee.
        CuentaDia cuenta;
        for (int k = 0; k < nDias; ++k)
            f.Dias[k] = textoDia(porDia[size_t(k)], &cuenta);
        f.Retardos = cuenta.retardos;
        f.Laborados = cuenta.laborados;
        f.Faltas = cuenta.faltas;
        // The conversion takes an unsigned number, in which a negative sum would wrap to a huge
        // one, so it is held at 0. The next line does the same, and an employee missing from the
        // hash also gets 0.
        f.TiempoExtra = MinutosAHoras(quint32(std::max<qint64>(0, cuenta.extra)));
        f.TiempoLaborado = MinutosAHoras(quint32(std::max<qint64>(0, tiempoLaborado.value(clave))));
        out.push_back(std::move(f));
    }
    return out;
}

QString tituloDia(const QDate& fecha)
{
    // The locale is fixed, so month and weekday names are Spanish whatever the system's setting.
    return QLocale(QLocale::Spanish, QLocale::Mexico).toString(fecha, QStringLiteral("dd/MMMM/yyyy dddd"));
}

// The names follow the order of columnasPorColumna and of the cells built in miembroPorColumna, so
// the three must change together. Two days give nine names: two for the employee, Dia1, Dia2 and
// five totals.
QStringList camposPorColumna(int nDias)
{
    QStringList l{QStringLiteral("ClaveEmpleado"), QStringLiteral("Nombre")};
    for (int k = 1; k <= nDias; ++k)
        l << QStringLiteral("Dia%1").arg(k);
    l << QStringLiteral("Retardos") << QStringLiteral("TiempoExtra") << QStringLiteral("Laborados")
      << QStringLiteral("Faltas") << QStringLiteral("TiempoLaborado");
    return l;
}

ResultadoPorColumna reportePorColumna(db::Session& session, const FiltroReporte& c, const QDate& hoy,
                                      const core::Condiciones& w, QString* error)
{
    ResultadoPorColumna r;
    r.nDias = diasDelRango(c.FechaINI, c.FechaFIN);
    // One column per day of the range: none without a range of days.
    if (r.nDias == 0) {
        if (error)
            *error = QStringLiteral("periodo no válido: del ") + fechas::texto(c.FechaINI) + QStringLiteral(" al ")
                + fechas::texto(c.FechaFIN);
        return r;
    }
    std::vector<DiaColumna> dias;
    if (!leeDiasPorColumna(session, c, hoy, w, &dias, error))
        return r;
    // Set once the days are read, so a report without rows is still a success and not an error.
    r.ok = true;
    if (dias.empty())
        return r;
    QHash<int, qint64> minutos;
    // The report goes on without worked time: the error is kept for the caller to log, and
    // clearing drops sums already read, so the column shows zero time instead of partial figures.
    if (!leeTiempoLaborado(session, c, w, &minutos, &r.errorTiempoLaborado))
        minutos.clear();
    r.filas = construyePivot(dias, c.FechaINI, r.nDias, minutos);
    return r;
}

// With nDias at 0 it gives just the fixed columns and does not use the date.
QList<grid::GridColumn> columnasPorColumna(const QDate& ini, int nDias)
{
    auto etiqueta = [](const QString& campo, const QString& titulo, int ancho) {
        grid::GridColumn c(campo, titulo, grid::EditItem::Label);
        c.width = ancho;
        return c;
    };
    QList<grid::GridColumn> l;
    l << etiqueta(QStringLiteral("ClaveEmpleado"), QStringLiteral("Clave Empleado"), 72);
    grid::GridColumn nombre(QStringLiteral("Nombre"), QStringLiteral(" Nombre "));
    nombre.width = 260;
    l << nombre;
    for (int k = 0; k < nDias; ++k)
        l << etiqueta(QStringLiteral("Dia%1").arg(k + 1), tituloDia(ini.addDays(k)), kAnchoDia);
    l << etiqueta(QStringLiteral("Retardos"), QStringLiteral("Número de Retardos"), 80)
      << etiqueta(QStringLiteral("TiempoExtra"), QStringLiteral("Tiempo Extra"), 72)
      << etiqueta(QStringLiteral("Laborados"), QStringLiteral("Días Laborados"), 72)
      << etiqueta(QStringLiteral("Faltas"), QStringLiteral("Faltas"), 72)
      << etiqueta(QStringLiteral("TiempoLaborado"), QStringLiteral("Tiempo Laborado"), 72);
    // Applies to all the columns, the name included.
    for (grid::GridColumn& c : l)
        c.alignment = Qt::AlignCenter;
    return l;
}

// Describes the report to the common frame. Both arguments are optional and tested before use;
// `log` is kept as a pointer in the reader, so it must outlive the member.
MiembroReporte miembroPorColumna(std::function<void(const QList<grid::GridColumn>&)> columnas, const TextLog* log)
{
    MiembroReporte m;
    m.grid.windowClass = QStringLiteral("TfrmReporteAsistenciaPorColumna");
    m.grid.caption = QStringLiteral("Reporte de Asistencia Por Columna");
    m.grid.area = kAreaPorColumna;
    m.grid.exportTitle = QStringLiteral("Tarvex Reporte de Asistencia");
    // Placeholder columns until a read knows the range; the invalid date is not used because there
    // are no days.
    m.grid.columns = columnasPorColumna(QDate(), 0);
    m.grid.headerHeight = 38;
    m.opcion = QStringLiteral("ReporteAsistenciaPorColumna");
    m.textoEstado = false;
    // No print, no F5; a typed date leaves the period's label as it is.
    m.botonImprimir = m.fechaBorraPeriodo = m.teclaF5 = false;
    m.lee = [columnas, log](const CargaReporte& c, std::vector<QVariantList>& filas, QString* error) {
        // The request is const, so the filter is copied to receive the time of the load, which
        // clasificaDia uses.
        FiltroReporte filtro = c.filtro;
        filtro.ahora = c.ahora;
        const ResultadoPorColumna r = reportePorColumna(c.session, filtro, c.hoy, c.condiciones, error);
        if (!r.ok)
            return false;
        if (!r.errorTiempoLaborado.isEmpty() && log)
            log->error(kAreaPorColumna, QStringLiteral("Error al leer el tiempo laborado"), r.errorTiempoLaborado);
        // The columns are announced before any row is built, because the number of day cells per
        // row depends on this range.
        if (columnas)
            columnas(columnasPorColumna(c.filtro.FechaINI, r.nDias));
        filas.reserve(r.filas.size());
        for (const FilaPorColumna& f : r.filas) {
            QVariantList v;
            // Two employee cells and five totals besides the days: a range of 30 days gives 37.
            v.reserve(r.nDias + 7);
            v << f.ClaveEmpleado << f.Nombre;
            for (const QString& d : f.Dias)
                v << d;
            v << f.Retardos << f.TiempoExtra << f.Laborados << f.Faltas << f.TiempoLaborado;
            filas.push_back(std::move(v));
        }
        return true;
    };
    return m;
}

} // namespace tarvex::reports
