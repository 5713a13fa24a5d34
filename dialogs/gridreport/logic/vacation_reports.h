#pragma once
// The vacation reports: the list of vacation days (incident 200) by
// employee, the summary per employee and seniority year of his vacation
// rule, and the day list of one employee opened from the summary. All three
// keep to the user's restriction keys.
#include "dialogs/gridreport/logic/grid_report.h"

#include <optional>

namespace tarvex::core {
struct LoginState;
}

namespace tarvex::gridreport {

GridReportDef reporteVacaciones();        // TfrmReporteVacaciones
GridReportDef resumenVacaciones();        // TfrmResumenVacaciones
GridReportDef vacacionesPorEmpleado();    // TfrmVacacionesPorEmpleado

// The list's conditions: vacation days only; with `soloPorDisfrutar` those
// after the server's today; one employee when `claveEmpleado` is above 0.
Conditions condicionesReporteVacaciones(int claveEmpleado, bool soloPorDisfrutar, const core::LoginState& login);
// The summary's: employees with a vacation rule; one when the key is above 0.
Conditions condicionesResumenVacaciones(int claveEmpleado, const core::LoginState& login);
// One employee's vacation days: after the server's today (`porDisfrutar`)
// or up to it.
Conditions condicionesVacacionesPorEmpleado(int claveEmpleado, bool porDisfrutar, const core::LoginState& login);

// What the day list of one employee shows: key, name label, which days.
struct VacacionesDeEmpleado {
    int claveEmpleado = 0;
    QString nombre;             // the label's text: two blanks, key, blank, name
    bool porDisfrutar = false;
    QString caption() const;    // "Vacaciones Por Disfrutar" / "Vacaciones Disfrutadas"
};

// The day list a double click on the summary opens: only on a data row's
// "Disfrutados" or "Por Disfrutar" cell (caption compared trimmed).
std::optional<VacacionesDeEmpleado> vacacionesDeCelda(const grid::GridModel& resumen, int sourceRow, int column);

// The employee key a key label holds; -1 (no employee) when it is no number.
int claveDeEtiqueta(const QString& text);

} // namespace tarvex::gridreport
