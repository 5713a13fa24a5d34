/*
 * Finds plan dates that carry several turns and has the engine fill in the employee-days that hold
 * some, but not all, of those turns. ejecuta collects (plan, turn count) pairs and hands each to
 * HorariosIncompletos, which collects the short employee-days and passes them to the engine. Both
 * go through lee, so a failed read is logged once and stops the run.
 */
#include "attendance/logic/checa_horarios.h"

#include "attendance/engine/calculaasistencia.h"
#include "shared/db/session.h"
#include "shared/textlog.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QSqlQuery>

namespace tarvex::attendance {

namespace {

// One read with `valores` bound in order, each row handed to `fila`; a
// failure is logged under the process's area and answered in *error.
bool lee(db::Session& s, const TextLog& log, const QString& sql, const QVariantList& valores,
         const std::function<void(const QSqlQuery&)>& fila, QString* error)
{
    QSqlQuery q;
    QString e;
    if (!s.select(q, sql, valores, &e)) {
        // The text goes to a local first because `error` may be null, while the log needs it
        // either way.
        log.errorArea(QStringLiteral("Verificar Horarios"), e);
        if (error)
            *error = e;
        return false;
    }
    while (q.next())
        fila(q);
    return true;
}

} // namespace

ChecaHorarios::ChecaHorarios(db::Session& session, const TextLog& log) : m_session(session), m_log(log) {}

bool ChecaHorarios::ejecuta(const QDate& fechaINI, const QDate& fechaFIN, const Panel& panel, QString* error)
{
    QList<QPair<int, int>> pares;   // plan, turns
    // Plan dates are whole dates: both ends' days are included.
    if (!lee(m_session, m_log,
             QStringLiteral("SELECT ClavePlan, Fecha, COUNT(*) FROM PlanAsistenciaDetalle "
                            "WHERE Fecha BETWEEN ? AND ? GROUP BY ClavePlan, Fecha "
                            "HAVING COUNT(*) > 1 ORDER BY ClavePlan, Fecha"),
             {fechaINI, fechaFIN}, [&](const QSqlQuery& q) { pares.append({q.value(0).toInt(), q.value(2).toInt()}); },
             error))
        return false;
    const int n = int(pares.size());
    if (n == 0)
        return true;
    for (int i = 0; i < n; ++i) {
        if (panel)
            panel(QStringLiteral("Actualizando horarios %1 de %2").arg(i + 1).arg(n));
        if (!HorariosIncompletos(pares[i].first, pares[i].second, error))
            return false;
    }
    if (panel)
        panel(QStringLiteral("Fin"));
    return true;
}

bool ChecaHorarios::HorariosIncompletos(int clavePlan, int turnos, QString* error)
{
    QList<QPair<int, QDate>> dias;
    // Grouping existing rows means a day without attendance rows for the plan is not found here.
    // With `turnos` 3, days with 1 or 2 rows qualify.
    if (!lee(m_session, m_log,
             QStringLiteral("SELECT ClaveEmpleado, Fecha FROM Asistencia WHERE ClavePlan = ? "
                            "GROUP BY ClaveEmpleado, Fecha HAVING COUNT(*) < ? ORDER BY ClaveEmpleado, Fecha"),
             {clavePlan, turnos}, [&](const QSqlQuery& q) { dias.append({q.value(0).toInt(), q.value(1).toDate()}); },
             error))
        return false;
    engine::CalculaAsistencia motor(m_session, m_log);
    for (const auto& [empleado, fecha] : dias)
        motor.InsertHorariosPlan(empleado, clavePlan, QDateTime(fecha, QTime(0, 0)));
    return true;
}

} // namespace tarvex::attendance
