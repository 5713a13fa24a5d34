#pragma once
// Two small listings of the grid-report family: the vacation rules with
// their seniority rows, and the audit trail of a date range.
#include "dialogs/gridreport/logic/grid_report.h"

#include <QDate>

namespace tarvex::db {
class Session;
}

namespace tarvex::gridreport {

GridReportDef reporteReglasVacacionales();   // TfrmReporteReglasVacacionales
// TfraReporteBitacora. The users' names come from the names-only view where
// the database has it (an ordinary account cannot read the users' table);
// a database made before the view reads the table, readable there by all.
GridReportDef reporteBitacora(db::Session* session = nullptr);

// The audit trail's range: the first date from 00:00:00.001, the last to
// 23:59:59.999.
Conditions condicionesBitacora(const QDate& fechaINI, const QDate& fechaFIN);

} // namespace tarvex::gridreport
