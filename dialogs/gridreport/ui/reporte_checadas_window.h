#pragma once
// "Reporte Checadas": the punch list of a date range with its photo panel
// and the print commands of report key -9.
#include "dialogs/gridreport/ui/grid_report_window.h"

#include <memory>

class QCheckBox;
class QDateTimeEdit;
class QLabel;
class QSplitter;

namespace tarvex::report {
class PrintButton;
class ReportStore;
} // namespace tarvex::report

namespace tarvex::gridreport {

class ReporteChecadasWindow : public GridReportWindow {
    Q_OBJECT
public:
    ReporteChecadasWindow(core::CoreServices& services, QWidget* parent = nullptr);
    ~ReporteChecadasWindow() override;

    // Today from 00:00:00.001 to 23:59:59.999, then the rows.
    void abre();
    void cbMostrarFotoClick();

    QDateTimeEdit* dtFechaINI = nullptr;
    QDateTimeEdit* dtFechaFIN = nullptr;
    QCheckBox* cbMostrarFoto = nullptr;
    QWidget* pnlFoto = nullptr;
    QLabel* imgFoto = nullptr;
    QSplitter* splFoto = nullptr;
    report::PrintButton* btnImprimir = nullptr;

private:
    void muestraFoto();

    core::CoreServices& m_services;
    std::unique_ptr<report::ReportStore> m_store;
};

} // namespace tarvex::gridreport
