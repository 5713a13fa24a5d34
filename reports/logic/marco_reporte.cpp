/*
 * Loads the rows of an attendance report into a grid model and prepares them for printing. The
 * filter state gives the dates and the employee conditions; OpenDataRegistros then takes one of
 * three paths: the member's own read, a statement run range by range of employees, or a single
 * statement. After a successful load it blanks unregistered times and writes the hours texts in
 * the model itself, so reportData, which copies the model, prints the corrected values. A stopped
 * load leaves the model alone, while a failed one empties it.
 */
#include "reports/logic/marco_reporte.h"

#include "attendance/logic/control_asistencia.h"
#include "core/logic/login_state.h"
#include "core/logic/rango_fechas.h"
#include "core/logic/restriction.h"
#include "platform/grid/gridmodel.h"
#include "platform/report/data.h"
#include "shared/db/columnas.h"
#include "shared/db/session.h"
#include "shared/textlog.h"
#include "shared/tools.h"
#include "shared/version.h"

#include <QElapsedTimer>
#include <QPartialOrdering>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace tarvex::reports {

core::Condiciones condicionesMarco(const FiltroReporte& f, const core::LoginState& login)
{
    // A negative employee key is passed as 0, the value for no single employee.
    return dialogs::condicionesListaRestringida(f.filtro, login, std::max(0, f.fClaveEmpleado));
}

QDateTime inicioDelDia(const QDate& d) { return QDateTime(d, QTime(0, 0, 0, 1)); }
QDateTime finDelDia(const QDate& d) { return QDateTime(d, QTime(23, 59, 59, 999)); }

QList<std::pair<QString, QString>> marcasRegistradas(const QString& entrada, const QString& salida,
                                                     const QString& entradaComida, const QString& salidaComida)
{
    return {{entrada, QStringLiteral("StatusEntrada")},
            {salida, QStringLiteral("StatusSalida")},
            {entradaComida, QStringLiteral("StatusEntradaComida")},
            {salidaComida, QStringLiteral("StatusSalidaComida")}};
}

QString textoPeriodo(int numPeriodo, const QString& tipo)
{
    return QStringLiteral("Período: ") + QString::number(numPeriodo) + QLatin1Char(' ') + tipo;
}

MarcoReporte::MarcoReporte(MiembroReporte miembro, db::Session& session, const core::LoginState& login,
                           const TextLog& log)
    : m_miembro(std::move(miembro)), m_session(session), m_login(login), m_log(log)
{
}

void MarcoReporte::abre(const QDate& hoy)
{
    filtro = FiltroReporte{};
    // Both dates are set before the lookup because TraePeriodo leaves them untouched when it finds
    // no period.
    filtro.FechaINI = filtro.FechaFIN = hoy;
    const QDate servidor = attendance::hoyDelServidor(m_session);
    TraePeriodo(servidor.isValid() ? servidor : hoy);
}

int MarcoReporte::TraePeriodo(const QDate& fecha)
{
    const attendance::PeriodoSemanal p = attendance::TraePeriodoSemanal(m_session, m_log, fecha);
    // Stored even when it is 0: the dates then stay, but a member without cargaSinPeriodo loads
    // nothing until a period is found.
    filtro.NumPeriodo = p.NumPeriodo;
    if (p.NumPeriodo != 0) {
        filtro.FechaINI = p.FechaINI;
        filtro.FechaFIN = p.FechaFIN;
    }
    return p.NumPeriodo;
}

bool CargaReporte::sigue(int hechas, int total) const
{
    // Once stopped, a load stays stopped: avance is not called again and later calls answer false
    // at once. With no avance the load simply goes on.
    if (!cancelada && avance && !avance(hechas, total))
        cancelada = true;
    return !cancelada;
}

QString textoCargaCancelada()
{
    return QStringLiteral("Carga cancelada; la lista no cambió");
}

bool MarcoReporte::OpenDataRegistros(grid::GridModel& model)
{
    return OpenDataRegistros(model, AvanceCarga());
}

bool MarcoReporte::OpenDataRegistros(grid::GridModel& model, const AvanceCarga& avance)
{
    // Cleared ahead of the guards, so that a load refused below does not show the outcome of the
    // one before it.
    m_sinRegistros = false;
    m_cancelada = false;
    if (filtro.NumPeriodo == 0 && !m_miembro.cargaSinPeriodo)
        return false;
    if (!core::revisaRango(filtro.FechaINI, filtro.FechaFIN).isEmpty())
        return false;
    QElapsedTimer reloj;
    reloj.start();
    const core::Condiciones w = condicionesMarco(filtro, m_login);
    bool ok = false;
    QString error;
    if (m_miembro.lee || m_miembro.leeRejilla) {
        QDate hoy = filtro.hoy;
        QDateTime ahora = filtro.ahora;
        if (!hoy.isValid()) {
            const attendance::RelojServidor r = attendance::relojDelServidor(m_session);
            hoy = r.hoy;
            // A time given in the filter is kept even when the date has to come from the server.
            if (!ahora.isValid())
                ahora = r.ahora;
        }
        CargaReporte carga{m_session, m_login, filtro, w, hoy, ahora};
        carga.avance = avance;
        std::vector<QVariantList> filas;
        // The rows are gathered in local containers and moved into the model only after a complete
        // read, which is what lets a stopped load keep the old list.
        grid::GridRows rejilla(int(model.columns().size()));
        ok = m_miembro.leeRejilla ? m_miembro.leeRejilla(carga, rejilla, &error)
                                  : m_miembro.lee(carga, filas, &error);
        // Tested before ok, because a stopped read answers false too and would otherwise be logged
        // as an error and empty the model.
        if (carga.cancelada) {
            // Stopped by the user: the list stays as it was.
            m_cancelada = true;
            m_ms = reloj.elapsed();
            return false;
        }
        if (ok && m_miembro.leeRejilla) {
            model.setGridRows(std::move(rejilla));
        } else if (ok) {
            model.setRows(std::move(filas));
        } else {
            model.clear();
            m_log.error(m_miembro.grid.area, QStringLiteral("Error al leer la tabla"), error);
        }
    } else {
        gridreport::Conditions c;
        const QVariant ini = m_miembro.fechasComoTimestamp ? QVariant(inicioDelDia(filtro.FechaINI))
                                                           : QVariant(filtro.FechaINI);
        const QVariant fin = m_miembro.fechasComoTimestamp ? QVariant(finDelDia(filtro.FechaFIN))
                                                           : QVariant(filtro.FechaFIN);
        c.where << m_miembro.condicionFecha;
        // The two dates go in ahead of the employee conditions, in the order of the question marks
        // in condicionFecha, since the values are bound by position.
        c.values << std::pair<QString, QVariant>{QString(), ini} << std::pair<QString, QVariant>{QString(), fin};
        bool parada = false;
        if (m_miembro.diasEmpleadoPorTramo > 0) {
            // c goes without the employee conditions here: cargaPorTramos adds w itself and also
            // needs it alone to list the employee keys.
            ok = cargaPorTramos(c, w, avance, model, &error, &parada);
            if (!ok && !parada) {
                model.clear();
                m_log.error(m_miembro.grid.area, QStringLiteral("Error al leer la tabla"), error);
            }
        } else {
            c.add(w);
            // Logs and empties the model itself on a failure; the total of
            // the rows is not known while they are read.
            std::function<bool(int)> filas;
            if (avance)
                filas = [&avance](int leidas) { return avance(leidas, 0); };
            ok = gridreport::OpenDataRegistros(m_session, m_log, m_miembro.grid, c, model, filas, &parada);
        }
        if (parada) {
            m_cancelada = true;
            m_ms = reloj.elapsed();
            return false;
        }
    }
    if (ok && !m_miembro.blanqueaNoRegistrados.isEmpty()) {
        for (const auto& [hora, status] : m_miembro.blanqueaNoRegistrados) {
            const int ch = model.columnIndex(hora), cs = model.columnIndex(status);
            if (ch < 0 || cs < 0)
                continue;
            // Any status other than S, null included, empties the time; the trim allows for padded
            // text. A pair with a column the grid lacks was skipped above.
            for (int r = 0; r < model.sourceRowCount(); ++r)
                if (model.value(r, cs).toString().trimmed() != QLatin1String("S") && !model.value(r, ch).isNull())
                    model.setValue(r, ch, QVariant());
        }
    }
    if (ok)
        for (const auto& [texto, minutos] : m_miembro.horasDeMinutos) {
            const int ct = model.columnIndex(texto), cm = model.columnIndex(minutos);
            if (ct < 0 || cm < 0)
                continue;
            for (int r = 0; r < model.sourceRowCount(); ++r) {
                const QVariant m = model.value(r, cm);
                // Null minutes give an empty text rather than a zero time, so no data and no
                // minutes remain distinct.
                model.setValue(r, ct, m.isNull() ? QVariant() : QVariant(MinutosAHorasConSigno(m.toLongLong())));
            }
        }
    m_ms = reloj.elapsed();
    // An empty result answers false like a failure does; m_sinRegistros is what tells the two
    // apart.
    if (ok && model.sourceRowCount() == 0) {
        model.clear();
        m_sinRegistros = true;
        return false;
    }
    return ok;
}

bool MarcoReporte::cargaPorTramos(const gridreport::Conditions& fechas, const core::Condiciones& w,
                                  const AvanceCarga& avance, grid::GridModel& model, QString* error, bool* parada)
{
    // The employees the statement would list, in the order it lists them.
    std::vector<QVariant> claves;
    // Uses the same conditions as the main statement, so the ranges cover the employees it would
    // list. The ascending order matters, as the ranges are cut from this list by position. With no
    // keys the loop below does not run and the model receives an empty grid.
    if (!db::leePorNombre(m_session,
                          QStringLiteral("SELECT E.ClaveEmpleado FROM Empleados E") + w.where()
                              + QStringLiteral(" ORDER BY E.ClaveEmpleado"),
                          w.values(), error, [&](const db::Columnas& col) {
                              return [&, clave = col("ClaveEmpleado")](const QSqlQuery& q) {
                                  claves.push_back(q.value(clave));
                              };
                          }))
        return false;
    const qint64 dias = std::max<qint64>(1, filtro.FechaINI.daysTo(filtro.FechaFIN) + 1);
    // Whole employees per range, rounded down: a setting of 3000 over 7 days gives 428, and over
    // 31 days 96. The minimum of 1 keeps the loop advancing when the period has more days than the
    // setting.
    const size_t porTramo = size_t(std::max<qint64>(1, m_miembro.diasEmpleadoPorTramo / dias));
    const int total = int(claves.size());
    auto sigue = [&](size_t hechas) {
        if (avance && !avance(int(hechas), total)) {
            *parada = true;
            return false;
        }
        return true;
    };

    const QList<grid::GridColumn>& columnas = model.columns();
    std::vector<int> orden;
    for (const QString& campo : m_miembro.ordenEnMemoria)
        orden.push_back(model.columnIndex(campo));
    // One missing column drops the whole in-memory order and leaves the sorting to the statement;
    // a -1 kept here would index outside the row in the comparison.
    if (std::find(orden.begin(), orden.end(), -1) != orden.end())
        orden.clear();
    // Compares column by column until one decides. Two nulls count as equal and pass to the next
    // column; a single null goes first, so (5, null) comes before (5, 1). Values that cannot be
    // compared also pass on to the next column.
    auto antes = [&orden](const QVariantList& a, const QVariantList& b) {
        for (int c : orden) {
            const QVariant& x = a[c];
            const QVariant& y = b[c];
            if (x.isNull() || y.isNull()) {
                if (x.isNull() != y.isNull())
                    return x.isNull();
                continue;
            }
            const QPartialOrdering o = QVariant::compare(x, y);
            if (o == QPartialOrdering::Less)
                return true;
            if (o == QPartialOrdering::Greater)
                return false;
        }
        return false;
    };
    // One statement, prepared once, run for each range with its two keys.
    gridreport::Conditions c = fechas;
    c.add(w);
    // Added last so that its two keys are the last values bound; each range appends them after the
    // fixed ones.
    c.where << QStringLiteral("E.ClaveEmpleado Between ? And ?");
    gridreport::GridReportDef def = m_miembro.grid;
    // def is a copy, so the member's own ORDER BY is still there for other loads.
    if (!orden.empty())
        def.order.clear();
    const QString sql = gridreport::buildStatement(def, c);
    QSqlQuery q;
    QVariantList valores;
    for (const auto& v : c.values)
        valores << v.second;
    std::vector<int> de;

    grid::GridRows filas(int(columnas.size()));
    std::vector<QVariantList> tramo;
    QVariantList fila;
    for (size_t desde = 0; desde < claves.size(); desde += porTramo) {
        if (!sigue(desde))
            return false;
        const size_t hasta = std::min(claves.size(), desde + porTramo) - 1;
        // Between includes both ends, so hasta is the last key of this range and not the first of
        // the next. Keys 10, 20, 30, 40 and 50 taken two at a time give 10 to 20, 30 to 40 and 50
        // to 50.
        const QVariantList tramoValores = valores + QVariantList{claves[desde], claves[hasta]};
        if (desde == 0) {
            if (!m_session.select(q, sql, tramoValores, error))
                return false;
        } else {
            db::Session::bind(q, tramoValores);
            if (!m_session.exec(q, error))
                return false;
        }
        // Finds once where each grid column sits in the result, as the statement is the same for
        // the later ranges. A column the statement does not return gets -1 and its cells stay
        // empty.
        if (de.empty()) {
            const QSqlRecord rec = q.record();
            for (const grid::GridColumn& col : columnas)
                de.push_back(rec.indexOf(col.field));
        }
        QString fallo;   // a fetch that fails is no end of rows
        int leidas = 0;
        while (m_session.next(q, &fallo)) {
            // Asks every 256 rows so that a long range can be stopped midway. It repeats the count
            // of employees finished before this range, so the progress does not jump or go back.
            if (++leidas % 256 == 0 && !sigue(desde))
                return false;
            fila.clear();
            for (int f : de)
                fila.append(f >= 0 ? q.value(f) : QVariant());
            if (orden.empty())
                filas.append(fila);
            else
                tramo.push_back(fila);
        }
        if (!fallo.isEmpty()) {
            if (error)
                *error = fallo;
            return false;
        }
        // Sorting one range at a time gives the full order only because the ranges follow the
        // employee key and the member's order starts with it. When the engine sorts, tramo is
        // empty and this does nothing.
        std::stable_sort(tramo.begin(), tramo.end(), antes);
        for (const QVariantList& f : tramo)
            filas.append(f);
        tramo.clear();
    }
    // Reports the full total before the model is replaced, so a stop answered even here keeps the
    // old list.
    if (!sigue(claves.size()))
        return false;
    model.setGridRows(std::move(filas));
    return true;
}

report::Dataset datasetDeModelo(const QString& nombre, const grid::GridModel& model)
{
    QStringList campos;
    for (const grid::GridColumn& c : model.columns())
        campos << c.field;
    report::Dataset d(nombre, campos);
    d.reserve(model.sourceRowCount());
    const int n = campos.size();
    for (int r = 0; r < model.sourceRowCount(); ++r) {
        QVector<QVariant> fila(n);
        // Cells are matched to campos by position, so both loops must follow the model's column
        // order.
        for (int c = 0; c < n; ++c)
            fila[c] = model.value(r, c);
        d.addRow(fila);
    }
    return d;
}

report::ReportData MarcoReporte::reportData(const grid::GridModel& model, const QString& empresa) const
{
    report::ReportData d;
    d.addDataset(datasetDeModelo(QStringLiteral("frxDBDataset"), model));
    d.setVariable(QStringLiteral("Empresa"), empresa);
    d.setVariable(QStringLiteral("Version"), VersionPrograma());
    // Runs after Empresa and Version are set, and receives the filter as it stands at the time of
    // printing.
    if (m_miembro.variables)
        m_miembro.variables(d, filtro);
    return d;
}

} // namespace tarvex::reports
