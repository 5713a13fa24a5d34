// The period filter's list, its focus rule and what a choice writes.
#include "dialogs/logic/period_filter.h"

#include "shared/db/session.h"
#include "shared/textlog.h"

#include <QSqlQuery>

namespace tarvex::dialogs {

// Loads the payroll periods of one type and year, finds the row to focus, and turns the chosen row
// into dates, number and caption for the window that asked. The vector from OpenDataPeriodos feeds
// both periodoConFecha, which answers an index into it, and eligePeriodo, which reads such an
// index, so the two must be given the same vector. escribePeriodo then looks the option up in a
// fixed table to decide how much of the choice to hand over. The order of the type texts matters,
// because eligePeriodo uses the type code as an index into them.
const QStringList& tiposPeriodo()
{
    static const QStringList kTipos = {QStringLiteral("Semanal"), QStringLiteral("Quincenal"),
                                       QStringLiteral("Mensual"), QStringLiteral("Catorcenal"),
                                       QStringLiteral("Especial")};
    return kTipos;
}

QString Periodo::statusTexto() const
{
    return Status == 0 ? QStringLiteral("Abierto") : QStringLiteral("Cerrado");
}

const std::vector<OpcionPeriodo>& opcionesFiltrarPorPeriodo()
{
    // Built on the first call and kept until the program ends, so the pointers that opcionPeriodo
    // hands out into this table stay valid.
    static const std::vector<OpcionPeriodo> kOpciones = {
        {QStringLiteral("ControlAsistencia"), Via::Frame, true},
        {QStringLiteral("ReporteAsistencia"), Via::Frame, true},
        {QStringLiteral("ReporteAsistenciaPorColumna"), Via::Frame, true},
        {QStringLiteral("NOI"), Via::Frame, false},
        {QStringLiteral("iNominas"), Via::Frame, true},
        {QStringLiteral("ReportePuntualidad"), Via::Frame, true},
        {QStringLiteral("ReporteTiempoExtra"), Via::Frame, true},
        {QStringLiteral("ReporteTiempoLaborado"), Via::Frame, true},
        {QStringLiteral("ReporteDiasIncompletos"), Via::Frame, true},
        {QStringLiteral("ReporteIncidencias"), Via::Frame, true},
        {QStringLiteral("ResumenPuntualidad"), Via::Form, true},
        {QStringLiteral("ResumenTiempoExtra"), Via::Form, true},
        {QStringLiteral("ResumenTiempoLaborado"), Via::Form, true},
        {QStringLiteral("ResumenIncidencias"), Via::Form, true},
    };
    return kOpciones;
}

const OpcionPeriodo* opcionPeriodo(const QString& opcion)
{
    for (const OpcionPeriodo& o : opcionesFiltrarPorPeriodo())
        if (o.opcion == opcion)
            return &o;
    return nullptr;
}

std::vector<Periodo> OpenDataPeriodos(db::Session& session, const TextLog& log, int tipo, int anio, bool* ok)
{
    std::vector<Periodo> periodos;
    QSqlQuery q;
    QString error;
    // The values are bound by position: the year fills the first placeholder and the type the
    // second.
    const bool done = session.select(q,
                                     QStringLiteral("SELECT ID, FechaINI, FechaFIN, TipoPeriodo, NumPeriodo, Status "
                                                    "FROM Periodos WHERE EXTRACT(YEAR FROM FechaINI) = ? "
                                                    "AND TipoPeriodo = ? ORDER BY FechaINI"),
                                     {anio, tipo}, &error);
    if (done) {
        while (q.next()) {
            Periodo p;
            p.ID = q.value(0).toInt();
            p.FechaINI = q.value(1).toDate();
            p.FechaFIN = q.value(2).toDate();
            p.TipoPeriodo = q.value(3).toInt();
            p.NumPeriodo = q.value(4).toInt();
            p.Status = q.value(5).toInt();
            periodos.push_back(p);
        }
    } else {
        log.error(kAreaPeriodos, QStringLiteral("Error al leer la tabla"), error);
        periodos.clear();
    }
    if (ok)
        *ok = done;
    return periodos;
}

int periodoConFecha(const std::vector<Periodo>& periodos, const QDateTime& gFecha)
{
    const QDate dia = gFecha.date();
    // Both ends count and the time of day is ignored. With periods 1 to 15 and 16 to 31, the 16th
    // at 23:59 gives index 1. If periods overlap, the one earlier in the vector wins.
    for (int i = 0; i < int(periodos.size()); ++i)
        if (periodos[i].FechaINI <= dia && periodos[i].FechaFIN >= dia)
            return i;
    // An empty vector gives 0 - 1 = -1, which eligePeriodo treats as no row; the cast to int keeps
    // the subtraction signed.
    return int(periodos.size()) - 1;
}

PeriodoElegido eligePeriodo(const std::vector<Periodo>& periodos, int fila, const QDateTime& now, int tipo)
{
    PeriodoElegido e;
    // These defaults keep the time of day of now, while a valid row below replaces both with
    // midnight, so the end becomes the start of the period's last day.
    e.dtFechaINI = now.addSecs(-144 * 3600);
    e.dtFechaFIN = now;
    if (fila >= 0 && fila < int(periodos.size())) {
        const Periodo& p = periodos[fila];
        e.dtFechaINI = QDateTime(p.FechaINI, QTime(0, 0));
        e.dtFechaFIN = QDateTime(p.FechaFIN, QTime(0, 0));
        e.NumPeriodo = p.NumPeriodo;
    }
    // A type outside the list leaves the text empty. Number 3 with type 1 reads "Período: 3
    // Quincenal"; with type -1 it reads "Período: 3 " with nothing after the space.
    const QString tipoTexto = tipo >= 0 && tipo < tiposPeriodo().size() ? tiposPeriodo().at(tipo) : QString();
    e.lblPeriodo = QStringLiteral("Período: ") + QString::number(e.NumPeriodo) + QLatin1Char(' ') + tipoTexto;
    return e;
}

bool escribePeriodo(PeriodoOpener& opener, const QString& opcion, const PeriodoElegido& eleccion)
{
    const OpcionPeriodo* o = opcionPeriodo(opcion);
    if (!o)
        return false;
    opener.TraeFechasPeriodo(eleccion.dtFechaINI, eleccion.dtFechaFIN);
    if (o->conPeriodo)
        opener.TraePeriodo(eleccion.NumPeriodo, eleccion.lblPeriodo);
    return true;
}

} // namespace tarvex::dialogs
