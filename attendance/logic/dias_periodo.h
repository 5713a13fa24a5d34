#pragma once
// The employee-days that the lists of a period are made of: every listed
// employee times every date of the period as Fechas holds it, each pair with
// its day rows, else with the planned turns of the employee's plan for that
// date, else alone. The dates, the period's plan turns and the day rows are
// plain reads into memory and the pairs are made here: a join of the plan
// turns costs an index lookup on every row, and a join of the employees
// sends their columns again with every day row. Used by the attendance
// control list and the attendance report, each with its own columns.
#include "core/logic/restriction.h"
#include "shared/db/columnas.h"
#include "shared/db/session.h"

#include <QDate>
#include <QHash>
#include <QSqlQuery>
#include <QVariant>

#include <vector>

namespace tarvex::attendance::dias {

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
