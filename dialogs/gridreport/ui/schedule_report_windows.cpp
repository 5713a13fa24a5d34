// The window classes of the schedule, calendar, holiday, plan and incident
// catalogue reports (no filters, no printing).
#include "core/ui/window_factory.h"
#include "dialogs/gridreport/logic/schedule_reports.h"
#include "dialogs/gridreport/ui/grid_report_window.h"

using namespace tarvex::gridreport;

// These definitions need no arguments and no controls of their own, so the plain GridReportWindow
// serves without a subclass. abreGridReport reads as soon as the window is built; a report whose
// conditions depend on fields would need a factory that fills those fields between construction
// and the first read.
TARVEX_REGISTER_WINDOW("TfraReporteHorarios", [](tarvex::core::CoreServices& s, QWidget* parent) -> QWidget* {
    return abreGridReport(reporteHorarios(), s, parent);
});
TARVEX_REGISTER_WINDOW("TfraReporteCalendarios", [](tarvex::core::CoreServices& s, QWidget* parent) -> QWidget* {
    return abreGridReport(reporteCalendarios(), s, parent);
});
TARVEX_REGISTER_WINDOW("TfraReporteFestivos", [](tarvex::core::CoreServices& s, QWidget* parent) -> QWidget* {
    return abreGridReport(reporteFestivos(), s, parent);
});
TARVEX_REGISTER_WINDOW("TfraReportePlanes", [](tarvex::core::CoreServices& s, QWidget* parent) -> QWidget* {
    return abreGridReport(reportePlanes(), s, parent);
});
TARVEX_REGISTER_WINDOW("TfraReporteCatalogoIncidencias", [](tarvex::core::CoreServices& s, QWidget* parent) -> QWidget* {
    return abreGridReport(reporteCatalogoIncidencias(), s, parent);
});
