#pragma once
// The organisation chart window: refresh, zoom to fit, rotation and the
// export of the whole chart as a bitmap picture.
#include "admin/logic/organigrama.h"

#include <QWidget>

class QToolButton;

namespace tarvex::orgchart {
class OrgChartView;
}

namespace tarvex::admin {

class OrganigramaWindow : public QWidget {
    Q_OBJECT
public:
    explicit OrganigramaWindow(core::CoreServices& services, QWidget* parent = nullptr);

    void btnRefreshClick();
    void btnZoomClick();
    void btnRotateClick();
    // The written file, or empty when none was.
    QString btnExportClick();

    const Organigrama& organigrama() const { return m_chart; }

    orgchart::OrgChartView* dxOrgChart;
    QToolButton* btnRefresh;
    QToolButton* btnZoom;
    QToolButton* btnRotate;
    QToolButton* btnExport;

private:
    void muestra();
    core::CoreServices& m_services;
    OrganigramaController m_ctl;
    Organigrama m_chart;
};

} // namespace tarvex::admin
