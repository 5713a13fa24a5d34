#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>

// The day status of one employee-day (one row per employee, date and turn),
// shared by the attendance control window, the reports and the payroll links.
namespace tarvex::engine {

// Which rule list classifies the day.
enum class VarianteStatus {
    Control,        // attendance control: no hire-date rule, no "con Retardo"
    Reporte,        // attendance report and the NOI link: the whole list
    DiaPorColumna,  // day-per-column report: a date before hiring reads "?"
    Movimientos,    // CONTPAQi movements: the control's list with the hire-date rule
};

struct DiaStatusEntrada {
    QDate Fecha;
    QDate Hoy;                  // the database server's date
    QDate FechaContratacion;    // invalid: not known (rule not applied)
    int ClaveIncidenciaA = 0;   // key of the incident in slot "A"; 0 none
    int TipoA = -1, TipoB = -1, TipoC = -1;   // catalogue Tipo of each slot; -1 empty
    int ClavePlanAsistencia = 0, ClavePlanDetalle = 0, ClavePlanEmpleado = 0;
    bool Entrada = false;       // StatusEntrada = "S"
    bool Salida = false;        // StatusSalida = "S"
    int TipoDia = -1;           // T: attendance row, its schedule, the planned schedule; -1
    int Registros = -1;         // R: schedule's Registros; -1
    bool Festivo = false;       // the date has a Festivos row (any type)
    int Retardo = 0, Tolerancia = 0;
    // When the day is over (DiaConcluido): the clock's now (invalid: not
    // known, today is not over) and the turn's planned entry and exit, whose
    // end FinTurno gives.
    QDateTime Ahora;
    QTime PlanEntrada, PlanSalida;
};

// Whether `fecha` comes before the hire date `contratacion` (an invalid
// hire date is not known: never). Such a day is no working day of the
// employee, so no output counts it as an absence.
bool AntesDeContratacion(const QDate& fecha, const QDate& contratacion);
// The same rule for the figures counted in SQL: the condition that the date
// expression `fecha` is not before the hire date of the employee row
// `empleado` (its FechaDeContratacion, never null, taken as a date).
QString sqlDesdeContratacion(const QString& fecha, const QString& empleado);

// The status word; empty when no rule holds.
QString StatusDia(const DiaStatusEntrada& d, VarianteStatus v = VarianteStatus::Control);
// Whether a missing punch of the day can be an absence yet: never for a
// date after today; a turn counts once its planned end has passed (today's
// turn, or last night's that ends this morning); without a clock's now, the
// dates before today. Every export, workbook and statistic that counts
// absences from the status asks this first: a day that has not ended is
// never an absence.
bool DiaConcluido(const DiaStatusEntrada& d);
// The planned end of a turn on `fecha`: its planned exit (on the next day
// when it is not after the entry) for a normal turn; the end of the date
// for a turn without planned times (open, attendance control, rest day,
// unknown).
QDateTime FinTurno(const QDate& fecha, int tipoDia, const QTime& entrada, const QTime& salida);

// The day kind: "Vacaciones", "Festivo", "Normal", "Abierto",
// "Control de Asistencia", "Descanso" or "Sin Plan".
QString TipoDiaTexto(int claveIncidenciaA, bool festivo, int tipoDia);

} // namespace tarvex::engine
