#pragma once
// The grid reports of the organisation catalogues: departments, positions,
// branches, cost centres and document types. Every row of the catalogue, ordered by key.
#include "dialogs/gridreport/logic/grid_report.h"

namespace tarvex::gridreport {

GridReportDef reporteDepartamentos();
GridReportDef reportePuestos();
GridReportDef reporteSucursales();
GridReportDef reporteCentrosDeCosto();
GridReportDef reporteTipoDocumento();
// The five, in that order.
QList<GridReportDef> catalogueReports();

} // namespace tarvex::gridreport
