#pragma once
// The window of every grid report: a top panel with the refresh button
// (members with filters add their controls there), the read-only grid with
// its navigator text "n de m", and a bottom panel with the four exports.
// The rows come from GridReport (logic/grid_report.h).
#include "core/logic/services.h"
#include "dialogs/gridreport/logic/grid_report.h"
#include "platform/grid/exports.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace tarvex::grid {
class TarvexGrid;
}

namespace tarvex::gridreport {

class GridReportWindow : public QWidget {
    Q_OBJECT
public:
    GridReportWindow(GridReportDef def, core::CoreServices& services, QWidget* parent = nullptr);

    GridReport& report() { return m_report; }

    // Reads the rows on opening; a member with filters sets its initial
    // values first. Without a connection the grid stays empty.
    virtual void FormCreate();
    virtual void btnRefreshClick();
    grid::ExportResult btnExportaExcelClick();
    grid::ExportResult btnExportaXMLClick();
    grid::ExportResult btnExportaTXTClick();
    grid::ExportResult btnExportaHTMLClick();

    grid::TarvexGrid* gcRegistros = nullptr;
    QToolButton* btnRefresh = nullptr;
    QToolButton* btnExportaExcel = nullptr;
    QToolButton* btnExportaXML = nullptr;
    QToolButton* btnExportaTXT = nullptr;
    QToolButton* btnExportaHTML = nullptr;
    QLabel* lblNavegador = nullptr;   // "[RecordIndex] de [RecordCount]"

protected:
    // The top panel, right of the refresh button, for a member's filters.
    QHBoxLayout* topPanel() const { return m_top; }
    // The bottom panel, right of the export buttons (a print button).
    QHBoxLayout* bottomPanel() const { return m_bottom; }
    core::CoreServices& services() const { return m_services; }

private:
    grid::ExportEnv exportEnv();
    void actualizaNavegador();

    core::CoreServices& m_services;
    GridReport m_report;
    QHBoxLayout* m_top = nullptr;
    QHBoxLayout* m_bottom = nullptr;
};

// A member without filters: creates its window and reads its rows (what
// the window factories of such members call).
GridReportWindow* abreGridReport(const GridReportDef& def, core::CoreServices& services, QWidget* parent);

} // namespace tarvex::gridreport
