#pragma once
// What the day classifier (engine::StatusDia, DiaConcluido, TipoDiaTexto)
// is given for one employee-day of a list: built in one place from the day
// row, the plan turn and the small tables of the period, for every list that
// classifies days (attendance control, attendance reports, NOI link); and the
// columns of a day row those lists read, by name.
#include "attendance/engine/daystatus.h"
#include "attendance/logic/catalogos_dia.h"
#include "attendance/logic/dias_periodo.h"
#include "shared/db/columnas.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <array>

namespace tarvex::attendance::dias {

// What the classification reads from a day row of Asistencia.
struct FilaDia {
    QVariant tipo, horario, plan;           // Tipo, ClaveHorario, ClavePlan
    QString statusEntrada, statusSalida;    // trimmed
    QVariant retardo, tolerancia;           // minutes
    QVariant entrada, salida;               // the row's own planned turn, as times of day
};

// Those columns of the day row `A`, for a list's SELECT.
inline const char* kColumnasFilaDia =
    "A.Tipo, A.ClaveHorario, A.ClavePlan, A.StatusEntrada, A.StatusSalida, A.Retardo, A.Tolerancia, "
    "CAST(A.Entrada AS TIME) AS Entrada, CAST(A.Salida AS TIME) AS Salida";

// Their positions in a query that selects them, looked up once per query.
class ColumnasFilaDia {
public:
    explicit ColumnasFilaDia(const db::Columnas& c)
        : m_tipo(c("Tipo")), m_horario(c("ClaveHorario")), m_plan(c("ClavePlan")),
          m_statusEntrada(c("StatusEntrada")), m_statusSalida(c("StatusSalida")), m_retardo(c("Retardo")),
          m_tolerancia(c("Tolerancia")), m_entrada(c("Entrada")), m_salida(c("Salida"))
    {
    }

    void lee(const QSqlQuery& q, FilaDia& f) const
    {
        f.tipo = q.value(m_tipo);
        f.horario = q.value(m_horario);
        f.plan = q.value(m_plan);
        f.statusEntrada = q.value(m_statusEntrada).toString().trimmed();
        f.statusSalida = q.value(m_statusSalida).toString().trimmed();
        f.retardo = q.value(m_retardo);
        f.tolerancia = q.value(m_tolerancia);
        f.entrada = q.value(m_entrada);
        f.salida = q.value(m_salida);
    }

private:
    int m_tipo, m_horario, m_plan, m_statusEntrada, m_statusSalida, m_retardo, m_tolerancia, m_entrada, m_salida;
};

// The rest of a day row that the control list and the attendance report
// show beside its classification.
struct DetalleDia {
    QVariant num;                                      // NumAsistencia
    QString statusEntradaComida, statusSalidaComida;   // trimmed
    QVariant minutosTrabajados, minutosDeComida, tiempoExtra, tiempoExtraAutorizado;
    QVariant entradaComida, salidaComida;              // the planned meal as times of day; none without one
};

// Those columns of the day row `A`, for a list's SELECT.
inline QString columnasDetalleDia()
{
    return QStringLiteral("A.NumAsistencia, A.StatusEntradaComida, A.StatusSalidaComida, A.MinutosTrabajados, "
                          "A.MinutosDeComida, A.TiempoExtra, A.TiempoExtraAutorizado, "
                          "CAST(%1 AS TIME) AS EntradaComida, CAST(%2 AS TIME) AS SalidaComida")
        .arg(comidaPlaneadaSql("EntradaComida"), comidaPlaneadaSql("SalidaComida"));
}

// Their positions in a query that selects them, looked up once per query.
class ColumnasDetalleDia {
public:
    explicit ColumnasDetalleDia(const db::Columnas& c)
        : m_num(c("NumAsistencia")), m_statusEntradaComida(c("StatusEntradaComida")),
          m_statusSalidaComida(c("StatusSalidaComida")), m_minutosTrabajados(c("MinutosTrabajados")),
          m_minutosDeComida(c("MinutosDeComida")), m_tiempoExtra(c("TiempoExtra")),
          m_tiempoExtraAutorizado(c("TiempoExtraAutorizado")), m_entradaComida(c("EntradaComida")),
          m_salidaComida(c("SalidaComida"))
    {
    }

    void lee(const QSqlQuery& q, DetalleDia& d) const
    {
        d.num = q.value(m_num);
        d.statusEntradaComida = q.value(m_statusEntradaComida).toString().trimmed();
        d.statusSalidaComida = q.value(m_statusSalidaComida).toString().trimmed();
        d.minutosTrabajados = q.value(m_minutosTrabajados);
        d.minutosDeComida = q.value(m_minutosDeComida);
        d.tiempoExtra = q.value(m_tiempoExtra);
        d.tiempoExtraAutorizado = q.value(m_tiempoExtraAutorizado);
        d.entradaComida = q.value(m_entradaComida);
        d.salidaComida = q.value(m_salidaComida);
    }

private:
    int m_num, m_statusEntradaComida, m_statusSalidaComida, m_minutosTrabajados, m_minutosDeComida, m_tiempoExtra,
        m_tiempoExtraAutorizado, m_entradaComida, m_salidaComida;
};

// What the classification reads from the employee.
struct EmpleadoDia {
    int clave = 0;
    QVariant plan;          // ClavePlan
    QDate contratacion;     // FechaDeContratacion; invalid where the list does not read it
};

// The classifier's input for one employee-day, with the catalogue rows it
// was taken from, which the lists show beside the status.
struct DiaClasificado {
    engine::DiaStatusEntrada datos;
    const HorarioControl* horario = nullptr;       // the day row's schedule
    const HorarioControl* horarioPlan = nullptr;   // the plan turn's schedule
    std::array<const RanuraControl*, 3> ranuras{};           // the date's slots A, B, C
    std::array<const IncidenciaControl*, 3> incidencias{};   // the catalogue row of each
};

// The employee's date `fecha` with its day row `fila`, its plan turn
// `turno`, both or neither (null). The day's kind comes from the row, else
// its schedule, else the turn's; the planned turn from the row, else the
// turn's schedule; `hoy` and `ahora` are the clock the day is judged by
// (`ahora` invalid: today's turns are not over).
DiaClasificado clasificaDia(const Catalogos& c, const EmpleadoDia& empleado, const QDate& fecha, const FilaDia* fila,
                            const TurnoPlan* turno, const QDate& hoy, const QDateTime& ahora);

} // namespace tarvex::attendance::dias
