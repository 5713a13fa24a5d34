#pragma once
// The audit-trail listing: the grid-report window with the two dates it
// reads at each refresh (both today when it opens).
#include "dialogs/gridreport/ui/grid_report_window.h"

class QDateEdit;

namespace tarvex::gridreport {

class TfraReporteBitacora : public GridReportWindow {
    Q_OBJECT
public:
    explicit TfraReporteBitacora(core::CoreServices& services, QWidget* parent = nullptr);

    // Today in both dates, then the rows.
    void abre();

    QDateEdit* dtFechaINI = nullptr;
    QDateEdit* dtFechaFIN = nullptr;
};

} // namespace tarvex::gridreport
