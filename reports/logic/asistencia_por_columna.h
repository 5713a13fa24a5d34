#pragma once
// "Reporte de Asistencia Por Columna" without widgets: the day query (one
// row per employee, date and turn, classified by the engine's day-status
// rules), the worked time of every employee in one grouped query, and the
// pivot of one record per employee with one text per day and the totals.
#include "core/logic/restriction.h"
#include "reports/logic/marco_reporte.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace tarvex {
class TextLog;
namespace db {
class Session;
}
} // namespace tarvex

namespace tarvex::reports {

// One row of the day query.
struct DiaColumna {
    QDate Fecha;
    int ClaveEmpleado = 0;
    QString Nombre;
    QString Tipo;                 // day kind: "Normal", "Vacaciones", "Festivo", ...
    QString Status;               // day status (a date before hiring reads "?")
    bool StatusEntrada = false;   // "S"
    bool StatusSalida = false;
    // Registered times; null when the mark's status is not "S".
    QDateTime RegistroEntrada, RegistroSalida, RegistroEntradaComida, RegistroSalidaComida;
    int Retardo = 0, Tolerancia = 0, TiempoExtraAutorizado = 0;
    int ClaveIncidenciaA = 0;
    QString DescripcionIncidenciaCortaA, DescripcionIncidenciaA;
    int IATipo = -1;
    bool Concluido = true;        // the day is over (engine::DiaConcluido): only then an absence
};

// The day query for the frame's filter (its dates, the employee
// conditions `w` of condicionesMarco), the server's date `hoy` and the
// filter's `ahora` (see FiltroReporte), ordered
// by employee, date, planned entry and registered entry. False with *error
// on a read failure.
bool leeDiasPorColumna(db::Session& session, const FiltroReporte& filtro, const QDate& hoy,
                       const core::Condiciones& w, std::vector<DiaColumna>* dias, QString* error);

// The worked minutes of every listed employee in the range (meal minutes
// discounted for employees who discount meals), in one grouped query.
bool leeTiempoLaborado(db::Session& session, const FiltroReporte& filtro, const core::Condiciones& w,
                       QHash<int, qint64>* minutos, QString* error);

// One record of the pivot.
struct FilaPorColumna {
    int ClaveEmpleado = 0;
    QString Nombre;
    QStringList Dias;     // one text per day of the range
    int Retardos = 0;
    QString TiempoExtra;
    int Laborados = 0;
    int Faltas = 0;
    QString TiempoLaborado;
};

// Number of day columns of a range: the whole days between both dates
// (whatever their order) plus one; 0 when a date is empty or outside the
// dates the system takes.
int diasDelRango(const QDate& ini, const QDate& fin);

// Builds the pivot from the ordered day rows, the first day and the number
// of days. A date without rows leaves only its own cell empty.
std::vector<FilaPorColumna> construyePivot(const std::vector<DiaColumna>& dias, const QDate& ini, int nDias,
                                           const QHash<int, qint64>& tiempoLaborado);

// The text of one day from the rows of that date (the first one fills the
// cell), and the counters it adds.
struct CuentaDia {
    int retardos = 0, laborados = 0, faltas = 0;
    qint64 extra = 0;
};
QString textoDia(const std::vector<const DiaColumna*>& filas, CuentaDia* cuenta);

// The caption of a day column ("02/marzo/2026 lunes").
QString tituloDia(const QDate& fecha);

// Field names of the pivot in order for N days.
QStringList camposPorColumna(int nDias);

// The whole report: the day query, the worked time and the pivot.
struct ResultadoPorColumna {
    bool ok = false;               // false: the day query failed (*error)
    int nDias = 0;
    std::vector<FilaPorColumna> filas;
    QString errorTiempoLaborado;   // the worked-time read failed: every total reads "00:00"
};
ResultadoPorColumna reportePorColumna(db::Session& session, const FiltroReporte& filtro, const QDate& hoy,
                                      const core::Condiciones& w, QString* error);

// The grid columns of a range of `nDias` days from `ini`.
QList<grid::GridColumn> columnasPorColumna(const QDate& ini, int nDias);

// Log area of the report's failures.
inline const QString kAreaPorColumna = QStringLiteral("Reporte de Asistencia Por Columna");

// The report as a member of the frame (no templates, no status-bar text).
// Each load calls `columnas` with the columns of the range it read, before
// its rows are shown; a failed worked-time read goes to `log` when given.
MiembroReporte miembroPorColumna(std::function<void(const QList<grid::GridColumn>&)> columnas = {},
                                 const TextLog* log = nullptr);

} // namespace tarvex::reports
