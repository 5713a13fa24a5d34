#pragma once
// The grid reports of the schedule data: schedules, cyclic calendars,
// holidays, attendance plans and the incident catalogue. Each reads the
// whole of its tables (no filters, no restriction) and decodes the stored
// codes through its columns' decode tables.
#include "dialogs/gridreport/logic/grid_report.h"

namespace tarvex::gridreport {

GridReportDef reporteHorarios();
GridReportDef reporteCalendarios();
GridReportDef reporteFestivos();
GridReportDef reportePlanes();
GridReportDef reporteCatalogoIncidencias();
// The five, in that order.
QList<GridReportDef> scheduleReports();

} // namespace tarvex::gridreport
