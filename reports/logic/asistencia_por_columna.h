#pragma once
// "Reporte de Asistencia Por Columna" without widgets: the day query (one
// row per employee, date and turn, classified by the engine's day-status
// rules), the worked time of every employee in one grouped query, and the
// pivot of one record per employee with one text per day and the totals.
#include "core/logic/restriction.h"
#include "dialogs/logic/employee_filter.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace tarvex::db {
class Session;
}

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
};

// What the window asks for.
struct ConsultaPorColumna {
    QDate fechaINI, fechaFIN;
    dialogs::FiltroEmpleados filtro;
    int fClaveEmpleado = 0;
    QDate hoy;   // invalid: the database server's date
};

// The conditions of the employees listed (status, the single employee or
// the filter, the login's restriction keys) on `Empleados E`.
core::Condiciones condicionesPorColumna(const ConsultaPorColumna& c, const core::LoginState& login);

// The day query, ordered by employee, date, planned entry and registered
// entry. False with *error on a read failure.
bool leeDiasPorColumna(db::Session& session, const ConsultaPorColumna& c, const core::LoginState& login,
                       std::vector<DiaColumna>* dias, QString* error);

// The worked minutes of every listed employee in the range (meal minutes
// discounted for employees who discount meals), in one grouped query.
bool leeTiempoLaborado(db::Session& session, const ConsultaPorColumna& c, const core::LoginState& login,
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
// (whatever their order) plus one.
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
ResultadoPorColumna reportePorColumna(db::Session& session, const ConsultaPorColumna& c,
                                      const core::LoginState& login, QString* error);

} // namespace tarvex::reports
