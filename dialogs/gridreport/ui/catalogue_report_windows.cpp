// The window classes of the catalogue reports (no filters, no printing).
#include "core/ui/window_factory.h"
#include "dialogs/gridreport/logic/catalogue_reports.h"
#include "dialogs/gridreport/ui/grid_report_window.h"

using namespace tarvex::gridreport;

// The lambda captures nothing: services and parent arrive with each call, and each call makes a
// new window, owned by parent when there is one. abreGridReport also makes the first read, so a
// caller gets the window with that read already attempted and need not call FormCreate. The
// registrations below follow the same path.
TARVEX_REGISTER_WINDOW("TfraReporteDepartamentos", [](tarvex::core::CoreServices& s, QWidget* parent) -> QWidget* {
    return abreGridReport(reporteDepartamentos(), s, parent);
});
TARVEX_REGISTER_WINDOW("TfraReportePuestos", [](tarvex::core::CoreServices& s, QWidget* parent) -> QWidget* {
    return abreGridReport(reportePuestos(), s, parent);
});
TARVEX_REGISTER_WINDOW("TfraReporteSucursales", [](tarvex::core::CoreServices& s, QWidget* parent) -> QWidget* {
    return abreGridReport(reporteSucursales(), s, parent);
});
TARVEX_REGISTER_WINDOW("TfraReporteCentrosDeCosto", [](tarvex::core::CoreServices& s, QWidget* parent) -> QWidget* {
    return abreGridReport(reporteCentrosDeCosto(), s, parent);
});
TARVEX_REGISTER_WINDOW("TfrmReporteTipoDocumento", [](tarvex::core::CoreServices& s, QWidget* parent) -> QWidget* {
    return abreGridReport(reporteTipoDocumento(), s, parent);
});
