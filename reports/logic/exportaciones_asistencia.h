#pragma once
// The payroll and customer exports of the attendance report, over its
// loaded rows (the grid model, in load order): the Sinube CSV, the Human
// Site workbook, the incident summary, the Brontal timesheet and the Quenmar
// attendance list. Each has a builder without dialogs (bytes or workbook,
// tested cell by cell) and a run that asks for the file through the seams,
// writes it, shows a failed write in Spanish and opens only a written file;
// the window's menu items and tarvex-dev's "exporta" call the same runs.
// A date before the employee's hiring ("¿Fecha de Contratación?") is no
// absence anywhere: Human Site writes no line for it, the incident summary
// and Brontal count nothing of it.
#include "platform/grid/exports.h"
#include "platform/xls/workbook.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <map>
#include <utility>

namespace tarvex::reports {

// ---- Sinube ----
// One line per employee: reference (the key when empty), absences, late
// arrivals, overtime hours up to 9, days counted up to 9, hours beyond 9,
// days counted beyond 9; Windows-1252, CR LF.
QByteArray archivoSinube(const grid::GridModel& filas);
QString nombreSinube(const QDate& ini, const QDate& fin);

// ---- Human Site ----
struct PanelHumanSite {
    QString grupoEmpresarial, nomina, proceso = QStringLiteral("ORDINARIO"), anio, periodo,
                                      faltas = QStringLiteral("FINJ");
    QDate fechaINI, fechaFIN;   // the report's period, for the proposed file name
};

// The name a save box proposes for a workbook of the report over [ini, fin]:
// "<informe>_ddMMyyyy-ddMMyyyy.xls" ("HumanSite", "Brontal", "Quenmar").
QString nombreLibro(const QString& informe, const QDate& ini, const QDate& fin);
xls::Workbook libroHumanSite(const grid::GridModel& filas, const PanelHumanSite& panel);

// ---- Incident summary ----
// (employee key, concept key) -> count, in key order.
using ResumenIncidencias = std::map<std::pair<int, int>, int>;
ResumenIncidencias cuentaResumenIncidencias(const grid::GridModel& filas, bool todasLasClaves);
xls::Workbook libroResumenIncidencias(const ResumenIncidencias& resumen);
QString nombreResumenIncidencias(const QDate& ini, const QDate& fin);
QString preguntaResumenIncidencias();

// ---- Brontal ----
// The rows as the report loads them with "más departamento" and the
// Brontal switch on. A date before the employee's hiring is no day of his:
// it gets no code, counts in no total, and his days to pay ("T.D.S.T") are
// a share of the period's days from his hiring on.
xls::Workbook libroBrontal(const grid::GridModel& filas, const QDate& ini, const QDate& fin);
QString tituloBrontal(const QDate& ini, const QDate& fin);
// Two columns a day after three of the employee and before the two totals:
// the most days a sheet of 256 columns holds.
inline constexpr int kMaxDiasBrontal = (xls::kMaxColumns - 3 - 2) / 2;
// The message refusing a period of more days than that; empty when it fits.
QString revisaDiasBrontal(const QDate& ini, const QDate& fin);

// ---- Quenmar ----
// `filaActual`: the grid's focused row (its department heads the sheet).
xls::Workbook libroQuenmar(const grid::GridModel& filas, int filaActual, const QDate& ini, const QDate& fin,
                           const QDateTime& ahora);

// ---- runs (what the menu items do after their own first steps) ----
// Rechazado: refused before anything was read or asked (the message says why).
// Every run first refuses a reversed period (core::revisaRango) with the
// date message: nothing is reloaded, asked or written.
enum class ResultadoExporta { Escrito, Cancelado, SinNombre, SinRegistros, Rechazado, Fallo };

// Sinube: the rows already reloaded; save dialog with the proposed name.
ResultadoExporta exportaSinube(const grid::GridModel& filas, const QDate& ini, const QDate& fin,
                               const grid::ExportEnv& env);
// The period is the panel's dates.
ResultadoExporta exportaHumanSite(const grid::GridModel& filas, const PanelHumanSite& panel,
                                  const grid::ExportEnv& env);
// Asks the Yes/No question (unless `respuesta` gives it), counts, writes.
ResultadoExporta exportaResumenIncidencias(const grid::GridModel& filas, bool hayRegistros, const QDate& ini,
                                           const QDate& fin, const grid::ExportEnv& env);
// `recarga` reloads the report with departments first and the Brontal
// switch on, and answers whether rows were loaded; `apaga` turns the switch
// off again, whatever the way out. A reversed period is refused before the
// reload; one longer than kMaxDiasBrontal after it, before the save dialog.
ResultadoExporta exportaBrontal(const std::function<bool()>& recarga, const std::function<void()>& apaga,
                                const grid::GridModel& filas, const QDate& ini, const QDate& fin,
                                const grid::ExportEnv& env);
ResultadoExporta exportaQuenmar(const grid::GridModel& filas, int filaActual, const QDate& ini, const QDate& fin,
                                const QDateTime& ahora, const grid::ExportEnv& env);

} // namespace tarvex::reports
