#pragma once
// "Reporte Checadas": every punch of a date range with its employee, origin,
// decoded kinds, role, department, plan and photo, within the user's
// restriction. Report key -9 is shared with the terminals' scene-photo
// window: both print these rows through reportDataChecadas().
#include "dialogs/gridreport/logic/grid_report.h"

#include <QDateTime>

namespace tarvex::core {
struct LoginState;
}
namespace tarvex::report {
class ReportData;
}

namespace tarvex::gridreport {

inline constexpr int kReporteChecadas = -9;
// The built-in template of key -9 (a resource of the grid-report windows).
inline constexpr const char* kPlantillaChecadas = ":/reports/reporte_checadas.fr3";

GridReportDef reporteChecadas();

// The range moved to 00:00:00.001 of the first day and 23:59:59.999 of the
// last (the times given are not used), and the user's restriction keys.
Conditions condicionesChecadas(const QDateTime& fechaINI, const QDateTime& fechaFIN, const core::LoginState& login);

// The datasets and variables of a punch report print: the grid's rows as
// "frxDBDataset" and the variables "Empresa" and "Version" (the other
// declared variables stay empty).
report::ReportData reportDataChecadas(const grid::GridModel& model, const QString& empresa);

} // namespace tarvex::gridreport
