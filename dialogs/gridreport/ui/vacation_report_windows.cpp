/*
 * Shows vacation days in two grid-report windows that filter by employee, and in a modal list for
 * a single employee. In the two windows fClaveEmpleado holds the filter: the finder button clears
 * it, opens the finder on the window and reads again, and the conditions callback picks the key up
 * at that read. A double click in the summary turns a cell into a VacacionesDeEmpleado, which
 * reaches the dialog through abreVacaciones. The dialog must get it through setVacaciones before
 * it is shown, because showing it starts the read.
 */
#include "dialogs/gridreport/ui/vacation_report_windows.h"

#include "core/logic/connection.h"
#include "core/ui/window_factory.h"
#include "dialogs/logic/picker.h"
#include "dialogs/ui/employee_finder_dialog.h"
#include "dialogs/ui/picker_dialog.h"
#include "platform/grid/gridview.h"
#include "shared/textlog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvex::gridreport {

namespace {

QToolButton* botonFiltrar(QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("btnFiltrarPorEmpleado"));
    b->setIcon(QIcon(QStringLiteral(":/icons/system-search.png")));
    b->setIconSize(QSize(24, 24));
    b->setText(QStringLiteral("Filtrar por Empleado"));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    return b;
}

} // namespace

TfrmReporteVacaciones::TfrmReporteVacaciones(core::CoreServices& services, QWidget* parent)
    : GridReportWindow(reporteVacaciones(), services, parent)
{
    btnFiltrarPorEmpleado = botonFiltrar(this);
    cbPorDisfrutar = new QCheckBox(QStringLiteral("Solo días por disfrutar"), this);
    cbPorDisfrutar->setObjectName(QStringLiteral("cbPorDisfrutar"));
    topPanel()->insertWidget(1, btnFiltrarPorEmpleado);
    topPanel()->insertWidget(2, cbPorDisfrutar);
    // The box applies at the next read, not when it is clicked.
    report().conditions = [this] {
        // this-> is needed: the bare name services would mean the constructor's parameter, which
        // hides the accessor and is not captured.
        return condicionesReporteVacaciones(fClaveEmpleado, cbPorDisfrutar->isChecked(), this->services().state);
    };
    connect(btnFiltrarPorEmpleado, &QToolButton::clicked, this, &TfrmReporteVacaciones::btnFiltrarPorEmpleadoClick);
}

// Unlike the base's btnRefreshClick, this checks no range and shows no message for an empty
// result; the caller gets the success flag.
bool TfrmReporteVacaciones::OpenDataRegistros()
{
    return report().refresh(gcRegistros->model());
}

void TfrmReporteVacaciones::btnFiltrarPorEmpleadoClick()
{
    // Cleared first so that the previous employee does not survive a finder that sets no key; the
    // read then runs with key 0. The read relies on the key being in place when
    // abrirBuscarEmpleado returns.
    fClaveEmpleado = 0;
    dialogs::abrirBuscarEmpleado(services(), QStringLiteral("ReporteVacaciones"), this, this);
    OpenDataRegistros();
}

TfrmResumenVacaciones::TfrmResumenVacaciones(core::CoreServices& services, QWidget* parent)
    : GridReportWindow(resumenVacaciones(), services, parent)
{
    btnFiltrarPorEmpleado = botonFiltrar(this);
    topPanel()->insertWidget(1, btnFiltrarPorEmpleado);
    report().conditions = [this] { return condicionesResumenVacaciones(fClaveEmpleado, this->services().state); };
    // A default that can be replaced after construction. The lambda looks up services and parent
    // through this, so it must not be used after the window is gone.
    abreVacaciones = [this](const VacacionesDeEmpleado& v) { abreVacacionesPorEmpleado(this->services(), v, this); };
    connect(btnFiltrarPorEmpleado, &QToolButton::clicked, this, &TfrmResumenVacaciones::btnFiltrarPorEmpleadoClick);
    connect(gcRegistros, &grid::TarvexGrid::cellDoubleClicked, this,
            &TfrmResumenVacaciones::gcRegistrosDBTableViewCellDblClick);
}

bool TfrmResumenVacaciones::OpenDataRegistros()
{
    return report().refresh(gcRegistros->model());
}

void TfrmResumenVacaciones::btnFiltrarPorEmpleadoClick()
{
    fClaveEmpleado = 0;
    dialogs::abrirBuscarEmpleado(services(), QStringLiteral("ResumenVacaciones"), this, this);
    OpenDataRegistros();
}

void TfrmResumenVacaciones::gcRegistrosDBTableViewCellDblClick(int sourceRow, int column)
{
    // A cell that leads to no day list yields no value, and the double click does nothing. An
    // emptied abreVacaciones is also skipped, since calling an empty std::function throws.
    if (const std::optional<VacacionesDeEmpleado> v = vacacionesDeCelda(gcRegistros->model(), sourceRow, column))
        if (abreVacaciones)
            abreVacaciones(*v);
}

// A plain dialog with its own copy of the definition: it has no GridReport behind it, so the read
// goes through the free function OpenDataRegistros.
TfrmVacacionesPorEmpleado::TfrmVacacionesPorEmpleado(core::CoreServices& services, QWidget* parent)
    : QDialog(parent), m_services(services), m_def(vacacionesPorEmpleado())
{
    setObjectName(m_def.windowClass);
    setWindowTitle(m_def.caption);
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("Empleado: "), this);
    lblClaveEmpleado = new QLabel(this);
    lblClaveEmpleado->setObjectName(QStringLiteral("lblClaveEmpleado"));
    lblNombre = new QLabel(this);
    lblNombre->setObjectName(QStringLiteral("lblNombre"));
    QFont bold = lblNombre->font();
    bold.setBold(true);
    lblClaveEmpleado->setFont(bold);
    lblNombre->setFont(bold);
    top->addWidget(caption);
    top->addWidget(lblClaveEmpleado);
    top->addWidget(lblNombre, 1);
    v->addLayout(top);
    gcRegistros = new grid::TarvexGrid(this);
    gcRegistros->setObjectName(QStringLiteral("gcRegistros"));
    gcRegistros->setColumns(m_def.columns);
    gcRegistros->setHeaderHeight(m_def.headerHeight);
    v->addWidget(gcRegistros, 1);
    resize(360, 420);
}

void TfrmVacacionesPorEmpleado::setVacaciones(const VacacionesDeEmpleado& v)
{
    setWindowTitle(v.caption());
    bPorDisfrutar = v.porDisfrutar;
    // The label is also where the key is stored: 42 is written as "42" and OpenData turns the text
    // back into the key. A change to this format must suit claveDeEtiqueta.
    lblClaveEmpleado->setText(QString::number(v.claveEmpleado));
    lblNombre->setText(v.nombre);
}

bool TfrmVacacionesPorEmpleado::OpenData()
{
    // Painting is off while the rows are exchanged, so no half-filled grid appears. The result is
    // kept in ok so that painting is switched on again after a failed read too.
    gcRegistros->setUpdatesEnabled(false);
    const bool ok = OpenDataRegistros(
        m_services.connection.session(), m_services.log, m_def,
        condicionesVacacionesPorEmpleado(claveDeEtiqueta(lblClaveEmpleado->text()), bPorDisfrutar, m_services.state),
        gcRegistros->model());
    gcRegistros->setUpdatesEnabled(true);
    return ok;
}

// Reads at each show event, which Qt also sends when the window system restores a minimised
// window.
void TfrmVacacionesPorEmpleado::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Without a connection the dialog still opens, but no read is tried and nothing is logged from
    // here.
    if (!m_services.connection.ConnectDB())
        return;
    if (!OpenData())
        m_services.log.RegistraBitacoraArchivo(m_services.log.sello() + QLatin1Char('|') + m_def.area
                                               + QStringLiteral("|Error al abrir la ventana"));
}

int abreVacacionesPorEmpleado(core::CoreServices& services, const VacacionesDeEmpleado& v, QWidget* parent)
{
    TfrmVacacionesPorEmpleado dlg(services, parent ? parent->window() : nullptr);
    // Has to come before exec, which shows the dialog and so triggers the read with the label's
    // key and bPorDisfrutar.
    dlg.setVacaciones(v);
    dialogs::placeDialog(&dlg, dialogs::Placement::MainWindowCentre, parent);
    return dlg.exec();
}

} // namespace tarvex::gridreport

using namespace tarvex::gridreport;

TARVEX_REGISTER_WINDOW("TfrmReporteVacaciones", [](tarvex::core::CoreServices& s, QWidget* parent) -> QWidget* {
    auto* w = new TfrmReporteVacaciones(s, parent);
    // The conditions were set in the constructor, so this first read already applies them, with
    // the box still unticked.
    w->FormCreate();
    return w;
});
TARVEX_REGISTER_WINDOW("TfrmResumenVacaciones", [](tarvex::core::CoreServices& s, QWidget* parent) -> QWidget* {
    auto* w = new TfrmResumenVacaciones(s, parent);
    w->FormCreate();
    return w;
});
