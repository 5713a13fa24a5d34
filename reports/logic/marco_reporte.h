#pragma once
// The frame of the attendance report windows, without widgets: the filter
// state every member keeps (one employee, the location filter, the payroll
// period and its two dates), the weekly period looked up on opening, the
// WHERE clause of the filters with the login's restriction keys, and the
// load of a member's rows into the grid model. A member is a description
// (MiembroReporte): its grid columns and texts, its query or its own read,
// its templates. The window (reports/ui/marco_reporte_window.h) shows it.
#include "dialogs/gridreport/logic/grid_report.h"
#include "dialogs/logic/employee_filter.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

namespace tarvex {
class TextLog;
namespace db {
class Session;
}
namespace core {
struct LoginState;
class Condiciones;
} // namespace core
namespace report {
class ReportData;
class Dataset;
}
} // namespace tarvex

namespace tarvex::reports {

// What narrows a member's rows. Every field is reset when a window opens.
struct FiltroReporte {
    int NumPeriodo = 0;              // 0: no period, nothing is loaded
    QDate FechaINI, FechaFIN;        // dtFechaINI, dtFechaFIN
    int fClaveEmpleado = 0;          // one employee (finder); 0 none
    dialogs::FiltroEmpleados filtro; // location filter: range, status, name, five keys
    QDate hoy;                       // the server's date for the day status; invalid: ask the server
    QDateTime ahora;                 // the time a turn is over by; invalid: the server's now when `hoy`
                                     // is not given either, else today's turns are not over
};

// The employee conditions of the frame on `Empleados E`: the status, then
// the one employee or the name, key range and plan; the login's restriction
// keys always, in place of the filter's key of a restricted kind (a user
// restricted to a department sees it whatever the filter holds).
core::Condiciones condicionesMarco(const FiltroReporte& f, const core::LoginState& login);

// The two dates widened to 00:00:00.001 of the first day and 23:59:59.999
// of the last.
QDateTime inicioDelDia(const QDate& d);
QDateTime finDelDia(const QDate& d);

// The progress of a long load: steps done of a total, told between steps
// (neither goes back; a total of 0 is not known yet). Answering false stops
// the load.
using AvanceCarga = std::function<bool(int hechas, int total)>;

// What a member's own read gets.
struct CargaReporte {
    db::Session& session;
    const core::LoginState& login;
    const FiltroReporte& filtro;
    const core::Condiciones& condiciones;   // condicionesMarco(filtro, login)
    QDate hoy;                              // the server's date (or filtro.hoy)
    QDateTime ahora;                        // the server's now (or filtro.ahora; see FiltroReporte)
    // Told between the steps of the read (empty: nobody listens).
    AvanceCarga avance = {};
    // Set when `avance` answered false: the read stops and answers false.
    mutable bool cancelada = false;
    // Tells the progress; false (and `cancelada`) once the load is stopped.
    bool sigue(int hechas, int total) const;
};

// A rows-in-memory read: one row per grid row, values in the order of the
// member's columns. False with *error on a failed read.
using LeeFilas = std::function<bool(const CargaReporte& c, std::vector<QVariantList>& filas, QString* error)>;
// The same read writing its rows straight into the grid's own form (one
// column per member column): a large list is never held twice.
using LeeFilasRejilla = std::function<bool(const CargaReporte& c, grid::GridRows& filas, QString* error)>;

// One template key of a member and its built-in template (a Qt resource of
// the reports library, ":/reports/...").
struct PlantillaReporte {
    int clave = 0;
    QString recurso;
    QString titulo;       // the submenu caption ("Normal", ...)
};

// What a member supplies to the frame.
struct MiembroReporte {
    // windowClass, caption, area (log area of a failed load, "Reporte de
    // Asistencia"), exportTitle, columns, headerHeight; statement and order
    // for a member read through SQL.
    gridreport::GridReportDef grid;
    QString opcion;                     // the dialogs' option ("ReporteAsistencia")
    // SQL members: the date condition with two "?" for the first and last
    // date, joined with the frame's conditions; dates bound as dates, or as
    // the widened date-times when the column is a timestamp.
    QString condicionFecha = QStringLiteral("E.Fecha Between ? And ?");
    bool fechasComoTimestamp = false;
    // SQL members whose order starts with E.ClaveEmpleado: the statement
    // runs once for each range of employees (in key order) holding about
    // this many employee-days of the period, so the load tells its progress
    // between ranges (a year of employees keeps the engine busy long before
    // the first row of a single statement). 0: one statement.
    int diasEmpleadoPorTramo = 0;
    // A ranged load of a member whose ORDER BY is these columns of its
    // grid, ascending, the last one unique: each range is read without the
    // ORDER BY and its rows are put in that order here (nulls first, as the
    // engine sorts), so the engine does not sort rows that carry every
    // column of the list. Empty, or a column the grid lacks: the engine
    // sorts.
    QStringList ordenEnMemoria;
    // A member that builds its rows itself (set: the statement is not used).
    LeeFilas lee;
    LeeFilasRejilla leeRejilla;   // in place of `lee`
    // A registered time whose status is "N" shows empty: pairs of (time
    // field, status field) emptied after each load.
    QList<std::pair<QString, QString>> blanqueaNoRegistrados;
    // Hours texts written after each load from a column of minutes: pairs
    // of (text field, minutes field), the text by MinutosAHoras.
    QList<std::pair<QString, QString>> horasDeMinutos;
    QList<PlantillaReporte> plantillas;
    // The summaries load whatever NumPeriodo holds (no period guard) and
    // write no status-bar text.
    bool cargaSinPeriodo = false;
    bool textoEstado = true;
    // The window's parts a member may go without: the print button (a
    // member without templates prints nothing), the emptying of the
    // period's label when a date is typed (the typed dates count from the
    // next load and the label keeps the period last chosen), and F5 as the
    // refresh key.
    bool botonImprimir = true;
    bool fechaBorraPeriodo = true;
    bool teclaF5 = true;
    // Report variables besides "Empresa" and "Version".
    std::function<void(report::ReportData&, const FiltroReporte&)> variables;
};

// The registered-time columns and their status columns, for members that
// blank unregistered marks.
QList<std::pair<QString, QString>> marcasRegistradas(const QString& entrada, const QString& salida,
                                                     const QString& entradaComida, const QString& salidaComida);

// "Período: " + number + " Semanal".
QString textoPeriodo(int numPeriodo, const QString& tipo = QStringLiteral("Semanal"));

// One member's frame: filter state, period lookup and load.
class MarcoReporte {
public:
    MarcoReporte(MiembroReporte miembro, db::Session& session, const core::LoginState& login, const TextLog& log);

    const MiembroReporte& miembro() const { return m_miembro; }
    MiembroReporte& miembro() { return m_miembro; }
    FiltroReporte filtro;

    // FormCreate: the filters reset, both dates today, then the weekly
    // period holding the server's date (or `hoy` when the server's cannot be
    // read): its dates and number, or number 0 and the dates left at today.
    void abre(const QDate& hoy);
    // The weekly period holding `fecha`: dates and NumPeriodo set when
    // found; 0 otherwise (a read error is logged).
    int TraePeriodo(const QDate& fecha);

    // OpenDataRegistros: NumPeriodo 0 answers false and leaves `model` as
    // it is. Otherwise the rows replace the model's; a failed read writes
    // "<area>|Error al leer la tabla|Error: |<message>" to the text log and
    // empties the model; no rows empties it too. True when rows were loaded.
    // A reversed range (core::revisaRango) reads nothing and answers false.
    bool OpenDataRegistros(grid::GridModel& model);
    // The same load telling its progress to `avance`. When `avance` answers
    // false the load stops, the model keeps the rows it had, the answer is
    // false and cancelada() true.
    bool OpenDataRegistros(grid::GridModel& model, const AvanceCarga& avance);
    // Milliseconds the last load took.
    qint64 ultimaCargaMs() const { return m_ms; }
    // The last load read without error and found no row.
    bool sinRegistros() const { return m_sinRegistros; }
    // Whether the last load was stopped by its progress.
    bool cancelada() const { return m_cancelada; }

    // The datasets and variables of a print: the loaded rows as
    // "frxDBDataset", "Empresa", "Version" and the member's variables.
    report::ReportData reportData(const grid::GridModel& model, const QString& empresa) const;

private:
    // The SQL member's rows read range by range of employees (see
    // MiembroReporte::diasEmpleadoPorTramo); false and *error on a failed
    // read, false and *parada when `avance` stopped it.
    bool cargaPorTramos(const gridreport::Conditions& fechas, const core::Condiciones& w, const AvanceCarga& avance,
                        grid::GridModel& model, QString* error, bool* parada);

    MiembroReporte m_miembro;
    db::Session& m_session;
    const core::LoginState& m_login;
    const TextLog& m_log;
    qint64 m_ms = 0;
    bool m_sinRegistros = false;
    bool m_cancelada = false;
};

// The status-bar text of a load stopped by the user.
QString textoCargaCancelada();

// The loaded rows as a report dataset (every column of the model, rows in
// load order).
report::Dataset datasetDeModelo(const QString& nombre, const grid::GridModel& model);

} // namespace tarvex::reports
