// The period window's rules and its writes to Periodos.
#include "schedules/logic/periodos.h"

#include "core/logic/audit.h"
#include "platform/ui/seams.h"
#include "shared/db/numbering.h"
#include "shared/db/session.h"
#include "shared/textlog.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace tarvex::schedules {

namespace {

// Lists, generates and deletes the payroll periods of one year and type in table Periodos.
// PeriodosController takes the year and type from its public opciones, which must be set before a
// call. genera turns them into periods with periodosGenerados and hands these to inserta, which
// replaces the old rows in one transaction; remueve only deletes. Both then reload the list
// through OpenDataPeriodos, which signals the change, before they show the outcome.
constexpr int kConceptoPeriodos = 8;
// Log area for failed writes; failed reads are logged under Periodos.
const QString kAreaRegistro = QStringLiteral("Registro Manual");

// First and last day are both included, as SQL BETWEEN includes its ends.
QDate inicioAnio(int y) { return QDate(y, 1, 1); }
QDate finAnio(int y) { return QDate(y, 12, 31); }

} // namespace

// The order must match calendar::PeriodKind, because periodosGenerados casts the same index to it.
QStringList tiposPeriodo()
{
    return {QStringLiteral("Semanal"), QStringLiteral("Quincenal"), QStringLiteral("Mensual"), QStringLiteral("Catorcenal"),
            QStringLiteral("Especial")};
}

QStringList diasSemana()
{
    return {QStringLiteral("Lunes"),  QStringLiteral("Martes"), QStringLiteral("Miércoles"), QStringLiteral("Jueves"),
            QStringLiteral("Viernes"), QStringLiteral("Sábado"), QStringLiteral("Domingo")};
}

QList<calendar::Period> periodosGenerados(const PeriodoOpciones& o)
{
    calendar::PeriodOptions p;
    // The list counts from 0 and ISO weekdays from 1, so Lunes becomes 1 and Domingo 7. Clamping
    // first keeps an index such as -1, for no selection, at Lunes.
    p.weekday = std::clamp(o.diaInicial, 0, 6) + 1;
    // The window keeps two start dates and the options take one; every type but Special passes the
    // fourteen-day date.
    p.start = o.tipo == calendar::Special ? o.fechaEspecial : o.fechaCatorcenal;
    p.days = std::clamp(o.diasEspecial, kDiasEspecialMin, kDiasEspecialMax);
    // The clamp keeps the cast within the five known kinds.
    return calendar::periods(calendar::PeriodKind(std::clamp(o.tipo, 0, 4)), o.anio, p);
}

PeriodosController::PeriodosController(catalogue::CatalogueEnv env, QObject* parent) : QObject(parent), m_env(std::move(env))
{
}

// A period counts towards the year its first day falls in, even when it ends in the next one.
bool PeriodosController::OpenDataPeriodos()
{
    QList<PeriodoFila> filas;
    QString err;
    bool ok = false;
    {
        QSqlQuery q;
        if (m_env.session.select(q,
                                 QStringLiteral("SELECT ID, FechaINI, FechaFIN, TipoPeriodo, NumPeriodo, Status FROM Periodos "
                                                "WHERE FechaINI BETWEEN ? AND ? AND TipoPeriodo = ? ORDER BY FechaINI, ID"),
                                 {inicioAnio(opciones.anio), finAnio(opciones.anio), opciones.tipo}, &err)) {
            while (q.next())
                filas.append({q.value(0).toInt(), q.value(1).toDate(), q.value(2).toDate(), q.value(3).toInt(),
                              q.value(4).toInt(),
                              q.value(5).toInt() == 0 ? QStringLiteral("Abierto") : QStringLiteral("Cerrado")});
            // The loop also ends when a fetch fails, so the error has to be checked after it.
            ok = !q.lastError().isValid();
            if (!ok)
                err = db::errorText(q);
        }
    }
    // A failed read empties the list, so neither a partial result nor the rows of an earlier
    // choice stay on view.
    m_periodos = ok ? std::move(filas) : QList<PeriodoFila>();
    if (!ok)
        m_env.log.error(QStringLiteral("Periodos"), QStringLiteral("Error al leer la tabla"), err);
    // Sent after a failure too, since the list has changed to empty.
    emit periodosCambio();
    return ok;
}

bool PeriodosController::inserta(const QList<calendar::Period>& nuevos)
{
    // Nothing to write counts as success and leaves the stored rows alone; it also protects
    // first() and last() below, which need an element.
    if (nuevos.isEmpty())
        return true;
    // The span the generation writes: its year and any first day outside it
    // (fourteen-day and special periods may start before the year or run
    // into the next), so a second generation replaces the first one whole.
    QDate desde = inicioAnio(opciones.anio);
    QDate hasta = finAnio(opciones.anio);
    // Relies on the periods being in order of start. If the first one starts on 29 December of the
    // previous year, desde moves back to that day.
    desde = std::min(desde, nuevos.first().start);
    hasta = std::max(hasta, nuevos.last().start);

    QString err;
    // Keys come from the generator the setup tool uses, never one a row
    // already holds. Our databases number in the table's trigger, the only
    // holder of the generator, which moves past keys already held; databases
    // made before it first move past the highest key in these statements.
    const std::optional<bool> porTrigger = db::numbersByTrigger(m_env.session, db::kNumeracionPeriodos, &err);
    // With a numbering trigger the key is sent as NULL for it to fill; otherwise the statement
    // draws the key itself.
    const QString insercion = QStringLiteral("INSERT INTO Periodos (ID, FechaINI, FechaFIN, TipoPeriodo, NumPeriodo) "
                                             "VALUES (%1, ?, ?, ?, ?)")
                                  .arg(porTrigger.value_or(false) ? QStringLiteral("NULL")
                                                                  : QStringLiteral("GEN_ID(ID_Periodo, 1)"));
    // The steps are chained, so the first failure skips the rest and leaves its text in err; an
    // empty porTrigger means the trigger query failed. Without a trigger, the generator first
    // advances by the gap to the highest key: with MAX(ID) 120 and the generator at 100 it moves
    // 20, and at 130 it moves 0, never back. Generators are outside transaction control, so a
    // failed write can leave gaps in the numbers.
    const bool ok = porTrigger
                    && (*porTrigger
                        || m_env.session
                               .scalar(QStringLiteral("SELECT GEN_ID(ID_Periodo, MAXVALUE(COALESCE(MAX(ID), 0) - "
                                                      "GEN_ID(ID_Periodo, 0), 0)) FROM Periodos"),
                                       {}, &err)
                               .isValid())
                    && m_env.session.inTransaction(
                        [&](QString* e) {
                            // Shares the transaction with the inserts, so the old periods are not
                            // lost when a new one cannot be written.
                            if (!m_env.session.exec(QStringLiteral("DELETE FROM Periodos WHERE TipoPeriodo = ? AND FechaINI BETWEEN ? AND ?"),
                                                    {opciones.tipo, desde, hasta}, e))
                                return false;
                            QSqlQuery q = m_env.session.query();
                            // Prepared once and bound again for each period; positions 0 to 3 are
                            // the four question marks, the key being part of the text.
                            if (!m_env.session.prepare(q, insercion, e))
                                return false;
                            for (const calendar::Period& p : nuevos) {
                                q.bindValue(0, p.start);
                                q.bindValue(1, p.end);
                                q.bindValue(2, opciones.tipo);
                                q.bindValue(3, p.number);
                                if (!m_env.session.exec(q, e))
                                    return false;
                            }
                            return true;
                        },
                        &err);
    if (!ok)
        m_env.log.error(kAreaRegistro, QStringLiteral("Error actualizar la asistencia"), err);
    return ok;
}

bool PeriodosController::genera()
{
    // An unset connectDB counts as no connection. This return leaves the list untouched and shows
    // no message here.
    if (!m_env.connectDB || !m_env.connectDB())
        return false;
    const bool ok = inserta(periodosGenerados(opciones));
    // The audit entry is written only once the periods are stored.
    if (ok)
        m_env.audit.RegBitacora(kConceptoPeriodos, tiposPeriodo().value(opciones.tipo) + QStringLiteral(", Año: ")
                                                       + QString::number(opciones.anio));
    // Reloaded after a failure as well, so the list shows what the table really holds. Its result
    // does not affect the one returned, which speaks for the write.
    OpenDataPeriodos();
    if (!ok) {
        m_env.boxes.show(m_env.owner, catalogue::kCaptionCatalogo, kErrorGenerarPeriodos, ui::MsgIcon::Error);
        return false;
    }
    m_env.boxes.show(m_env.owner, catalogue::kCaptionCatalogo, kPeriodosGenerados, ui::MsgIcon::None);
    return true;
}

bool PeriodosController::remueve()
{
    // Asked before connecting, so declining touches nothing.
    if (m_env.boxes.confirm(m_env.owner, catalogue::kCaptionCatalogo, kConfirmaRemover, ui::MsgIcon::Information)
        != ui::MsgAnswer::Yes)
        return false;
    if (!m_env.connectDB || !m_env.connectDB())
        return false;
    QString err;
    // Uses the same type and date range as OpenDataPeriodos, so what is deleted is what that list
    // shows for these options.
    const bool ok = m_env.session.execInTransaction(
        QStringLiteral("DELETE FROM Periodos WHERE TipoPeriodo = ? AND FechaINI BETWEEN ? AND ?"),
        {opciones.tipo, inicioAnio(opciones.anio), finAnio(opciones.anio)}, &err);
    if (!ok)
        m_env.log.error(kAreaRegistro, QStringLiteral("Error suprimir los periodos"), err);
    OpenDataPeriodos();
    if (!ok) {
        m_env.boxes.show(m_env.owner, catalogue::kCaptionCatalogo, kErrorSuprimirPeriodos, ui::MsgIcon::Error);
        return false;
    }
    m_env.boxes.show(m_env.owner, catalogue::kCaptionCatalogo, kPeriodosSuprimidos, ui::MsgIcon::None);
    return true;
}

} // namespace tarvex::schedules
