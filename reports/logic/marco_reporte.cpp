#include "reports/logic/marco_reporte.h"

#include "attendance/logic/control_asistencia.h"
#include "core/logic/login_state.h"
#include "core/logic/rango_fechas.h"
#include "core/logic/restriction.h"
#include "platform/grid/gridmodel.h"
#include "platform/report/data.h"
#include "shared/db/session.h"
#include "shared/textlog.h"
#include "shared/tools.h"
#include "shared/version.h"

#include <QElapsedTimer>

namespace tarvex::reports {

core::Condiciones condicionesMarco(const FiltroReporte& f, const core::LoginState& login)
{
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
    filtro.FechaINI = filtro.FechaFIN = hoy;
    const QDate servidor = attendance::hoyDelServidor(m_session);
    TraePeriodo(servidor.isValid() ? servidor : hoy);
}

int MarcoReporte::TraePeriodo(const QDate& fecha)
{
    const attendance::PeriodoSemanal p = attendance::TraePeriodoSemanal(m_session, m_log, fecha);
    filtro.NumPeriodo = p.NumPeriodo;
    if (p.NumPeriodo != 0) {
        filtro.FechaINI = p.FechaINI;
        filtro.FechaFIN = p.FechaFIN;
    }
    return p.NumPeriodo;
}

bool CargaReporte::sigue(int hechas, int total) const
{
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
            if (!ahora.isValid())
                ahora = r.ahora;
        }
        CargaReporte carga{m_session, m_login, filtro, w, hoy, ahora};
        carga.avance = avance;
        std::vector<QVariantList> filas;
        grid::GridRows rejilla(int(model.columns().size()));
        ok = m_miembro.leeRejilla ? m_miembro.leeRejilla(carga, rejilla, &error)
                                  : m_miembro.lee(carga, filas, &error);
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
        c.values << std::pair<QString, QVariant>{QString(), ini} << std::pair<QString, QVariant>{QString(), fin};
        c.add(w);
        // Logs and empties the model itself on a failure; the total of the
        // rows is not known while they are read.
        bool parada = false;
        std::function<bool(int)> filas;
        if (avance)
            filas = [&avance](int leidas) { return avance(leidas, 0); };
        ok = gridreport::OpenDataRegistros(m_session, m_log, m_miembro.grid, c, model, filas, &parada);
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
                model.setValue(r, ct, m.isNull() ? QVariant() : QVariant(MinutosAHorasConSigno(m.toLongLong())));
            }
        }
    m_ms = reloj.elapsed();
    if (ok && model.sourceRowCount() == 0) {
        model.clear();
        m_sinRegistros = true;
        return false;
    }
    return ok;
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
    if (m_miembro.variables)
        m_miembro.variables(d, filtro);
    return d;
}

} // namespace tarvex::reports
