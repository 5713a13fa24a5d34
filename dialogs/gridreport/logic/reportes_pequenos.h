#pragma once
// Two small listings of the grid-report family: the vacation rules with
// their seniority rows, and the audit trail of a date range.
#include "dialogs/gridreport/logic/grid_report.h"

#include <QDate>

namespace tarvex::gridreport {

GridReportDef reporteReglasVacacionales();   // TfrmReporteReglasVacacionales
GridReportDef reporteBitacora();             // TfraReporteBitacora

// The audit trail's range: the first date from 00:00:00.001, the last to
// 23:59:59.999.
Conditions condicionesBitacora(const QDate& fechaINI, const QDate& fechaFIN);

} // namespace tarvex::gridreport
