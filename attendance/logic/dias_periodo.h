#pragma once
// The employee-days that the lists of a period are made of: every listed
// employee times every date of the period as Fechas holds it, each pair with
// its day rows, else with the planned turns of the employee's plan for that
// date, else alone. The dates, the period's plan turns and the day rows are
// plain reads into memory and the pairs are made here: a join of the plan
// turns costs an index lookup on every row, and a join of the employees
// sends their columns again with every day row. Used by the attendance
// control list and the attendance report, each with its own columns. The
// lists that read their employee-days in one statement pair a date's rows
// with its turns by the join condition below, and the lists of one date by
// the numbered subqueries after it: one rule, the attendance card's.
#include "core/logic/restriction.h"
#include "shared/db/columnas.h"
#include "shared/db/session.h"

#include <QDate>
#include <QHash>
#include <QSqlQuery>
#include <QVariant>

#include <vector>

namespace tarvex::attendance::dias {

// The join condition that pairs the plan turns `PlanAsistenciaDetalle PD`
// of an employee's date with his attendance rows `Asistencia A` of that
// date as the attendance card does: the row's place among the employee's
// rows of its date equals the turn's place among the plan's turns of its
// date, both in the card's order (a missing planned entry first, then by
// entry, then by number or ID). A date without rows (place 0) meets its
// first turn. Fixed text without parameters; used by the report family's
// employee-day query. A date of one turn and at most one row, the common
// day, is told by two index probes before anything is counted.
inline const char* const kParejaTurnoFila =
    "((NOT EXISTS (SELECT 1 FROM PlanAsistenciaDetalle P3 "
    "WHERE P3.ClavePlan = PD.ClavePlan AND P3.Fecha = PD.Fecha AND P3.ID <> PD.ID) "
    "AND NOT EXISTS (SELECT 1 FROM Asistencia A3 "
    "WHERE A3.ClaveEmpleado = A.ClaveEmpleado AND A3.Fecha = A.Fecha AND A3.NumAsistencia <> A.NumAsistencia)) "
    "OR (SELECT COUNT(*) FROM PlanAsistenciaDetalle P2 "
    "LEFT JOIN Horarios H2 ON H2.ClaveHorario = P2.ClaveHorario "
    "LEFT JOIN Horarios H1 ON H1.ClaveHorario = PD.ClaveHorario "
    "WHERE P2.ClavePlan = PD.ClavePlan AND P2.Fecha = PD.Fecha AND "
    "(COALESCE(DATEDIFF(SECOND FROM TIME '00:00:00' TO H2.Entrada), -1) "
    "< COALESCE(DATEDIFF(SECOND FROM TIME '00:00:00' TO H1.Entrada), -1) "
    "OR (COALESCE(DATEDIFF(SECOND FROM TIME '00:00:00' TO H2.Entrada), -1) "
    "= COALESCE(DATEDIFF(SECOND FROM TIME '00:00:00' TO H1.Entrada), -1) AND P2.ID < PD.ID))) "
    "= (SELECT COUNT(*) FROM Asistencia A2 "
    "WHERE A2.ClaveEmpleado = A.ClaveEmpleado AND A2.Fecha = A.Fecha AND "
    "(COALESCE(DATEDIFF(SECOND FROM TIMESTAMP '1900-01-01 00:00:00' TO A2.Entrada), -1) "
    "< COALESCE(DATEDIFF(SECOND FROM TIMESTAMP '1900-01-01 00:00:00' TO A.Entrada), -1) "
    "OR (COALESCE(DATEDIFF(SECOND FROM TIMESTAMP '1900-01-01 00:00:00' TO A2.Entrada), -1) "
    "= COALESCE(DATEDIFF(SECOND FROM TIMESTAMP '1900-01-01 00:00:00' TO A.Entrada), -1) "
    "AND A2.NumAsistencia < A.NumAsistencia))))";

// The same pairing for the lists of one date, as numbered subqueries: the
// planned turns and the attendance rows of the date, each numbered in the
// order of its entry (N): the n-th turn is paired with the n-th row, as
// the attendance card pairs them, so a day of two turns and two rows gives
// two pairs. Each takes the date as its one parameter.
#define TARVEX_TURNOS_DIA                                                                              \
    "(SELECT PD.ClavePlan, PD.Fecha, PD.ClaveHorario, PD.ID, "                                         \
    "ROW_NUMBER() OVER (PARTITION BY PD.ClavePlan ORDER BY HN.Entrada, PD.ID) AS N "                   \
    "FROM PlanAsistenciaDetalle PD LEFT JOIN Horarios HN ON HN.ClaveHorario = PD.ClaveHorario "        \
    "WHERE PD.Fecha = CAST(? AS DATE)) P"
#define TARVEX_ASISTENCIAS_DIA                                                                         \
    "(SELECT AD.*, ROW_NUMBER() OVER (PARTITION BY AD.ClaveEmpleado ORDER BY AD.Entrada, AD.NumAsistencia) AS N " \
    "FROM Asistencia AD WHERE AD.Fecha = CAST(? AS DATE)) A"

// One planned turn of a plan on a date.
struct TurnoPlan {
    QVariant plan, horario;
};

class DiasPeriodo {
public:
    // Reads the dates of the period and the turns of the plans of the
    // employees `w` lists.
    bool lee(db::Session& s, const QDate& ini, const QDate& fin, const core::Condiciones& w, QString* error)
    {
        const QVariantList periodo{ini, fin};
        return db::leePorNombre(s, QStringLiteral("SELECT Fecha FROM Fechas WHERE Fecha BETWEEN ? AND ? ORDER BY Fecha"),
                                periodo, error,
                                [&](const db::Columnas& col) {
                                    return [&, fecha = col("Fecha")](const QSqlQuery& q) {
                                        const QDate d = q.value(fecha).toDate();
                                        m_fechas.push_back(d);
                                        if (!m_posDia.contains(d.toJulianDay()))
                                            m_posDia.insert(d.toJulianDay(), int(m_posDia.size()));
                                    };
                                })
            && db::leePorNombre(s,
                                QStringLiteral("SELECT PD.ClavePlan, PD.Fecha, PD.ClaveHorario "
                                               "FROM (SELECT DISTINCT E.ClavePlan FROM Empleados E%1) P "
                                               "JOIN PlanAsistenciaDetalle PD ON PD.ClavePlan = P.ClavePlan "
                                               "AND PD.Fecha BETWEEN ? AND ? ORDER BY PD.ID")
                                    .arg(w.where()),
                                w.values() + periodo, error, [&](const db::Columnas& col) {
                                    return [&, plan = col("ClavePlan"), fecha = col("Fecha"),
                                            horario = col("ClaveHorario")](const QSqlQuery& q) {
                                        const QVariant p = q.value(plan);
                                        m_turnos[{p.toInt(), q.value(fecha).toDate().toJulianDay()}].push_back(
                                            {p, q.value(horario)});
                                    };
                                });
    }

    const std::vector<QDate>& fechas() const { return m_fechas; }

    // Makes room for the day rows of `empleados` employees.
    void preparaFilas(size_t empleados)
    {
        m_cabeza.assign(empleados * size_t(m_posDia.size()), -1);
        m_ultimo.assign(m_cabeza.size(), -1);
        m_siguiente.clear();
    }

    // Chains the next day row read (numbered from 0 in the order read) to
    // the employee at `empleado` and its date; false, and nothing chained,
    // when the date is not one of the period's: the caller keeps the row
    // only on true.
    bool agregaFila(size_t empleado, const QDate& fecha)
    {
        const auto d = m_posDia.constFind(fecha.toJulianDay());
        if (d == m_posDia.cend())
            return false;
        const size_t celda = empleado * size_t(m_posDia.size()) + size_t(d.value());
        const int i = int(m_siguiente.size());
        m_siguiente.push_back(-1);
        if (m_ultimo[celda] < 0)
            m_cabeza[celda] = i;
        else
            m_siguiente[size_t(m_ultimo[celda])] = i;
        m_ultimo[celda] = i;
        return true;
    }

    size_t filas() const { return m_siguiente.size(); }

    // Hands each of the employee's pairs to `agrega(fecha, fila, turno)`, by
    // date: `fila` the number of a day row or -1, `turno` a plan turn or
    // null. With `turnosSiempre` a day row is paired with each of the date's
    // plan turns as well.
    template <typename Agrega>
    void recorre(size_t empleado, const QVariant& plan, bool turnosSiempre, Agrega&& agrega) const
    {
        for (const QDate& fecha : m_fechas) {
            const size_t celda = empleado * size_t(m_posDia.size()) + size_t(m_posDia.value(fecha.toJulianDay()));
            const auto turnosDia = plan.isNull() ? m_turnos.cend() : m_turnos.constFind({plan.toInt(), fecha.toJulianDay()});
            const std::vector<TurnoPlan>* turnos = turnosDia == m_turnos.cend() ? nullptr : &turnosDia.value();
            if (m_cabeza[celda] >= 0) {
                for (int i = m_cabeza[celda]; i >= 0; i = m_siguiente[size_t(i)]) {
                    if (!turnosSiempre || !turnos) {
                        agrega(fecha, i, static_cast<const TurnoPlan*>(nullptr));
                        continue;
                    }
                    for (const TurnoPlan& t : *turnos)
                        agrega(fecha, i, &t);
                }
                continue;
            }
            if (!turnos) {
                agrega(fecha, -1, static_cast<const TurnoPlan*>(nullptr));
                continue;
            }
            for (const TurnoPlan& t : *turnos)
                agrega(fecha, -1, &t);
        }
    }

private:
    struct PlanDia {
        int plan;
        qint64 dia;
        bool operator==(const PlanDia&) const = default;
    };
    friend size_t qHash(const PlanDia& k, size_t seed = 0) { return qHashMulti(seed, k.plan, k.dia); }

    std::vector<QDate> m_fechas;            // as Fechas holds them
    QHash<qint64, int> m_posDia;            // Julian day -> position among the distinct dates
    QHash<PlanDia, std::vector<TurnoPlan>> m_turnos;
    std::vector<int> m_cabeza, m_ultimo, m_siguiente;   // day rows chained per employee and date
};

} // namespace tarvex::attendance::dias
