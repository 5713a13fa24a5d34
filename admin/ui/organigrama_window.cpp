/*
 * Shows the organisation chart held by the controller's data in a chart view, with buttons to
 * reload, fit, rotate and export it. A reload goes from NodosPadre into m_chart, and muestra then
 * converts that into the view's own node type. The constructor reads no data, so the chart stays
 * empty until btnRefreshClick runs. Zoom and rotation live in the view; the buttons merely mirror
 * them.
 */
#include "admin/ui/organigrama_window.h"

#include "core/logic/services.h"
#include "core/ui/window_factory.h"
#include "platform/orgchart/orgchart.h"

#include <QHBoxLayout>
#include <QImageWriter>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvex::admin {

namespace {
// Empty text selects the icon-only style, as for the refresh button, which therefore carries its
// caption as a tooltip. An empty icon path leaves the button without an icon.
QToolButton* boton(const QString& text, const QString& icon)
{
    auto* b = new QToolButton;
    b->setText(text);
    if (!icon.isEmpty())
        b->setIcon(QIcon(icon));
    b->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    return b;
}
} // namespace

OrganigramaWindow::OrganigramaWindow(core::CoreServices& services, QWidget* parent)
    : QWidget(parent), m_services(services), m_ctl(services)
{
    setObjectName(QStringLiteral("TfrmOrganigrama"));
    setWindowTitle(QStringLiteral("Organigrama"));
    setAttribute(Qt::WA_DeleteOnClose);

    btnRefresh = boton(QString(), QStringLiteral(":/icons/view-refresh.png"));
    btnRefresh->setToolTip(QStringLiteral("Actualizar"));
    btnZoom = boton(QStringLiteral("Zoom"), QStringLiteral(":/icons/system-search.png"));
    btnZoom->setCheckable(true);
    btnRotate = boton(QStringLiteral("Rotar"), QStringLiteral(":/icons/go-down.png"));
    btnRotate->setCheckable(true);
    btnExport = boton(QStringLiteral("Exportar a BMP"), QStringLiteral(":/icons/x-office-presentation.png"));
    dxOrgChart = new orgchart::OrgChartView;
    dxOrgChart->setZoomToFit(true);   // the chart opens fitted to the window
    // Matches the button to the view's starting state, since setting the view does not move the
    // button.
    btnZoom->setChecked(true);

    auto* top = new QHBoxLayout;
    top->addWidget(btnRefresh);
    top->addWidget(btnZoom);
    top->addWidget(btnRotate);
    top->addWidget(btnExport);
    top->addStretch();
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(dxOrgChart, 1);
    resize(900, 600);

    connect(btnRefresh, &QToolButton::clicked, this, &OrganigramaWindow::btnRefreshClick);
    connect(btnZoom, &QToolButton::clicked, this, &OrganigramaWindow::btnZoomClick);
    connect(btnRotate, &QToolButton::clicked, this, &OrganigramaWindow::btnRotateClick);
    connect(btnExport, &QToolButton::clicked, this, [this] { btnExportClick(); });
}

void OrganigramaWindow::btnRefreshClick()
{
    // A failed read keeps the chart that was drawn.
    if (m_ctl.NodosPadre(m_chart, this) != ResultadoOrganigrama::Error)
        muestra();
}

// Rebuilds the view's nodes from m_chart. The order is kept and padre is copied unchanged, so a
// position in one list is the same position in the other. Filtering or sorting here would break
// that match.
void OrganigramaWindow::muestra()
{
    std::vector<orgchart::Node> nodes;
    nodes.reserve(m_chart.nodos.size());
    for (const NodoOrganigrama& n : m_chart.nodos) {
        orgchart::Node o;
        o.text = n.texto;
        o.color = n.color;
        // Any shape other than RectanguloRedondeado is drawn as a plain rectangle.
        o.shape = n.forma == FormaNodo::RectanguloRedondeado ? orgchart::Shape::RoundedRectangle
                                                             : orgchart::Shape::Rectangle;
        o.size = QSize(n.ancho, n.alto);
        o.parent = n.padre;
        nodes.push_back(o);
    }
    dxOrgChart->setNodes(std::move(nodes));
    // Has to follow setNodes, so that it expands the new nodes and not the previous ones.
    dxOrgChart->fullExpand();
}

// Flips the view's state and then copies it to the button. The click has already toggled the
// checkable button, but a direct call has not; reading the state back makes both cases agree.
// setChecked does not emit clicked, so the slot does not call itself.
void OrganigramaWindow::btnZoomClick()
{
    dxOrgChart->setZoomToFit(!dxOrgChart->zoomToFit());
    btnZoom->setChecked(dxOrgChart->zoomToFit());
}

void OrganigramaWindow::btnRotateClick()
{
    dxOrgChart->setRotated(!dxOrgChart->rotated());
    btnRotate->setChecked(dxOrgChart->rotated());
}

// The controller calls the lambda with the file to write and learns from its result whether
// writing worked. The picture is rendered at that moment, with the view's current state.
QString OrganigramaWindow::btnExportClick()
{
    return m_ctl.exporta(this, [this](const QString& archivo) {
        // The explicit format writes a BMP whatever extension the file name has.
        QImageWriter writer(archivo, "bmp");
        return writer.write(dxOrgChart->renderImage());
    });
}

TARVEX_REGISTER_WINDOW("TfrmOrganigrama", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    return new OrganigramaWindow(s, parent);
});

} // namespace tarvex::admin
