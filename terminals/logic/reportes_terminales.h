#pragma once
// The two list windows of the terminals on the grid-report base: the scene
// photos the device server writes into Fotos (a date range), and the
// registered terminals.
#include "dialogs/gridreport/logic/grid_report.h"

#include <QDateTime>

namespace tarvex::core {
struct LoginState;
}

namespace tarvex::terminals {

gridreport::GridReportDef reporteFotos();
gridreport::GridReportDef reporteEstaciones();

// The photo list's range: the first day from 00:00:00.001, the last to
// 23:59:59.999, whatever times the boxes show; the login's restriction
// keys narrow it to his employees.
gridreport::Conditions condicionesReporteFotos(const QDateTime& FechaINI, const QDateTime& FechaFIN,
                                               const core::LoginState& login);

} // namespace tarvex::terminals
