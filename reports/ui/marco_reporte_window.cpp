/*
 * Runs a report member's loads and keeps the filter that they use. The filter buttons open dialogs
 * and then reload; dates, period and location filters come back through the opener methods.
 * OpenDataRegistros copies the boxes into the filter, lets a derived class read its own controls,
 * fills the grid model and reports the result. The constructor only builds the widgets, so
 * FormCreate must be called afterwards to reset the filter and do the first load.
 */
#include "reports/ui/marco_reporte_window.h"

#include "core/logic/connection.h"
#include "core/logic/login_state.h"
#include "core/logic/rango_fechas.h"
#include "dialogs/ui/employee_filter_dialog.h"
#include "dialogs/ui/employee_finder_dialog.h"
#include "dialogs/ui/period_filter_dialog.h"
#include "platform/grid/gridview.h"
#include "platform/report/store.h"
#include "platform/report/widgets/printbutton.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/progreso.h"
#include "platform/ui/seams.h"

#include <QApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QShortcut>
#include <QToolButton>
#include <QTreeView>

namespace tarvex::reports {

namespace {

QToolButton* botonFiltro(QWidget* parent, const char* name, const QString& texto)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(texto);
    b->setToolTip(texto);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

} // namespace

// Base classes are initialised before members, so miembro.grid is read before miembro is moved
// into m_marco. The constructor body must not use the parameter after that.
MarcoReporteWindow::MarcoReporteWindow(MiembroReporte miembro, core::CoreServices& services, QWidget* parent)
    : GridReportWindow(miembro.grid, services, parent),
      m_services(services),
      m_marco(std::move(miembro), services.connection.session(), services.state, services.log)
{
    QHBoxLayout* top = topPanel();
    int at = 0;
    auto pon = [&](QWidget* w) { top->insertWidget(at++, w); };
    btnFiltarPeriodos = botonFiltro(this, "btnFiltarPeriodos", QStringLiteral("Filtrar por periodo"));
    btnFiltrarPorEmpleado = botonFiltro(this, "btnFiltrarPorEmpleado", QStringLiteral("Filtrar por Empleado"));
    btnFiltrarUbicacion = botonFiltro(this, "btnFiltrarUbicacion", QStringLiteral("Filtrar por ubicación"));
    pon(btnFiltarPeriodos);
    pon(btnFiltrarPorEmpleado);
    pon(btnFiltrarUbicacion);
    // The three buttons take positions 0 to 2 and the existing button stays at 3, so the "Del "
    // label goes in at 4. Without this step the date controls would land before the refresh
    // button.
    ++at;   // the refresh button of the grid-report window
    dtFechaINI = ui::campoFecha(this, QStringLiteral("dtFechaINI"));
    dtFechaFIN = ui::campoFecha(this, QStringLiteral("dtFechaFIN"));
    lblPeriodo = new QLabel(this);
    lblPeriodo->setObjectName(QStringLiteral("lblPeriodo"));
    pon(new QLabel(QStringLiteral("Del "), this));
    pon(dtFechaINI);
    pon(new QLabel(QStringLiteral("al "), this));
    pon(dtFechaFIN);
    pon(lblPeriodo);
    m_panelMiembro = new QHBoxLayout;
    top->insertLayout(at++, m_panelMiembro);

    // Read from m_marco because the parameter has already been moved from.
    const MiembroReporte& m = m_marco.miembro();
    // Editing a date by hand only empties the period's label.
    if (m.fechaBorraPeriodo)
        for (QDateEdit* d : {dtFechaINI, dtFechaFIN})
            connect(d, &QDateEdit::dateChanged, this, [this] { lblPeriodo->clear(); });
    connect(btnFiltarPeriodos, &QToolButton::clicked, this, &MarcoReporteWindow::btnFiltarPeriodosClick);
    connect(btnFiltrarPorEmpleado, &QToolButton::clicked, this, &MarcoReporteWindow::btnFiltrarPorEmpleadoClick);
    connect(btnFiltrarUbicacion, &QToolButton::clicked, this, &MarcoReporteWindow::btnFiltrarUbicacionClick);
    if (m.teclaF5) {
        auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
        connect(f5, &QShortcut::activated, this, [this] { btnRefreshClick(); });
    }

    gcRegistros->setObjectName(QStringLiteral("gcAsistencia"));
    // A window that allows sorting must turn it on after this constructor, as permiteOrdenar does.
    gcRegistros->view()->setSortingEnabled(false);
    gcRegistros->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gcRegistros->setHeaderHeight(38);

    // Created before the print button, which receives a raw pointer to it; the window keeps the
    // ownership.
    m_store = std::make_unique<report::ReportStore>(services.connection.session(), services.state.sRutaPrograma,
                                                    report::textLogLine(services.log), services.boxes, services.clock);
    btnImprimir = new report::PrintButton(report::PrintSeams{m_store.get(), &services.boxes, &services.dialogs,
                                                             report::textLogLine(services.log), &services.clock},
                                          this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnImprimir->setText(QStringLiteral("Imprimir"));
    btnImprimir->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnImprimir->setIconSize(QSize(24, 24));
    // The callback reads the model when it is called, so each template gets the rows loaded at
    // that moment and not those present at construction.
    for (const PlantillaReporte& p : m.plantillas)
        btnImprimir->addTemplate(p.clave, p.recurso, p.titulo, true, [this] {
            return m_marco.reportData(gcRegistros->model(), m_services.state.sRazonSocial);
        });
    // The templates print the loaded period under the boxes' dates: a
    // reversed range is refused first, as the loads and exports refuse it.
    btnImprimir->setReadyCheck([this] { return rangoEnOrden(); });
    bottomPanel()->addWidget(btnImprimir);
    // The button is hidden rather than left out, so btnImprimir and menuImprimir() stay usable for
    // derived classes.
    if (!m.botonImprimir)
        btnImprimir->hide();
    resize(1180, 600);
}

MarcoReporteWindow::~MarcoReporteWindow() = default;

grid::GridModel& MarcoReporteWindow::modelo() { return gcRegistros->model(); }

QMenu* MarcoReporteWindow::menuImprimir() const { return btnImprimir->commandMenu(); }

// Copies the boxes and the employee key into the filter. The name and location filters are not
// touched, since they are written straight into m_marco.filtro.
void MarcoReporteWindow::leeFechas()
{
    m_marco.filtro.FechaINI = dtFechaINI->date();
    m_marco.filtro.FechaFIN = dtFechaFIN->date();
    m_marco.filtro.fClaveEmpleado = fClaveEmpleado;
}

bool MarcoReporteWindow::rangoEnOrden()
{
    // An empty text means the range is in order; otherwise the text is the message to show.
    const QString m = core::revisaRango(dtFechaINI->date(), dtFechaFIN->date());
    if (!m.isEmpty())
        m_services.boxes.show(this, core::kCaptionTarvex, m, ui::MsgIcon::None);
    return m.isEmpty();
}

void MarcoReporteWindow::FormCreate()
{
    // The key lives outside the filter and leeFechas copies it in at each load, so resetting the
    // filter alone would bring the old employee back.
    fClaveEmpleado = 0;
    const QDate hoy = m_services.clock.today();
    m_marco.filtro = FiltroReporte{};
    m_marco.filtro.FechaINI = m_marco.filtro.FechaFIN = hoy;
    if (m_services.connection.ConnectDB()) {
        // The boxes are filled from the filter after this call, because the load that follows
        // reads its dates from the boxes. The blockers keep dateChanged quiet meanwhile.
        m_marco.abre(hoy);
        const QSignalBlocker b1(dtFechaINI), b2(dtFechaFIN);
        dtFechaINI->setDate(m_marco.filtro.FechaINI);
        dtFechaFIN->setDate(m_marco.filtro.FechaFIN);
        OpenDataRegistros(false);
    } else {
        const QSignalBlocker b1(dtFechaINI), b2(dtFechaFIN);
        dtFechaINI->setDate(hoy);
        dtFechaFIN->setDate(hoy);
    }
    // Set last, once the filter holds its final period number.
    lblPeriodo->setText(textoPeriodo(m_marco.filtro.NumPeriodo));
}

void MarcoReporteWindow::btnRefreshClick()
{
    if (m_services.connection.ConnectDB())
        OpenDataRegistros();
}

bool MarcoReporteWindow::OpenDataRegistros(bool avisaVacio)
{
    // Refuses without a message. The window answers while a load runs, so F5 or a button could
    // otherwise start a second load into the same model. A period number of 0 stops members that
    // do not accept loading without a period.
    if (m_cargando || (m_marco.filtro.NumPeriodo == 0 && !m_marco.miembro().cargaSinPeriodo))
        return false;
    if (!rangoEnOrden())
        return false;
    // The dates go into the filter before the hook runs, so an override of antesDeCargar already
    // sees the range about to be read.
    leeFechas();
    antesDeCargar();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // With no focused row the index can be negative, so it becomes 0 and the first row gets the
    // focus after the load.
    const int xRecNo = std::max(0, gcRegistros->currentSourceRow());
    m_cargando = true;
    bool ok = false;
    {
        // A load past a second shows its progress with "Cancelar".
        ui::Progreso progreso(this, QStringLiteral("Cargando %1...").arg(m_marco.miembro().grid.caption));
        ok = m_marco.OpenDataRegistros(gcRegistros->model(), progreso.callback());
    }
    m_cargando = false;
    // Keeps the focus inside the new list: with row 40 focused and 25 rows loaded, the index
    // becomes 24.
    if (ok)
        gcRegistros->setCurrentSourceRow(std::min(xRecNo, gcRegistros->model().sourceRowCount() - 1));
    // The count and time of the grid as it now shows, whatever the load
    // found; a cancelled load says that the list did not change.
    if (m_services.status && m_marco.miembro().textoEstado)
        m_services.status(0, m_marco.cancelada()
                                 ? textoCargaCancelada()
                                 : core::textoCarga(gcRegistros->model().sourceRowCount(), m_marco.ultimaCargaMs()));
    // Restored before the message below, so the user does not answer it under a wait cursor.
    QApplication::restoreOverrideCursor();
    if (avisaVacio && m_marco.sinRegistros())
        m_services.boxes.show(this, core::kCaptionTarvex, core::kNoHayRegistros, ui::MsgIcon::None);
    return ok;
}

void MarcoReporteWindow::btnFiltarPeriodosClick()
{
    // The dialog's outcome is not examined: the reload follows even if nothing was changed.
    dialogs::abrirFiltroPorPeriodo(m_services, m_marco.miembro().opcion, this);
    if (m_services.connection.ConnectDB())
        OpenDataRegistros();
}

void MarcoReporteWindow::btnFiltrarPorEmpleadoClick()
{
    // Choosing an employee replaces the name and location filters. They are cleared before the
    // dialog opens, otherwise the load would combine them with the chosen key.
    dialogs::FiltroEmpleados& f = m_marco.filtro.filtro;
    f.fNombre.clear();
    f.fClavePlan = f.fClaveDepartamento = f.fClavePuesto = f.fClaveSucursal = f.fClaveCentroDeCosto = 0;
    dialogs::abrirBuscarEmpleado(m_services, m_marco.miembro().opcion, this, btnFiltrarPorEmpleado);
    if (m_services.connection.ConnectDB())
        OpenDataRegistros();
}

void MarcoReporteWindow::btnFiltrarUbicacionClick()
{
    // The reverse of the employee button: the single employee is dropped, and the zero reaches the
    // filter through leeFechas at the next load.
    fClaveEmpleado = 0;
    dialogs::abrirFiltroEmpleados(m_services, m_marco.miembro().opcion, this);
    if (m_services.connection.ConnectDB())
        OpenDataRegistros();
}

QDateTime MarcoReporteWindow::fechaPeriodo() const { return QDateTime(dtFechaINI->date(), QTime(0, 0)); }

// For members with fechaBorraPeriodo, a changed date here fires dateChanged and empties
// lblPeriodo. TraePeriodo therefore has to come after this call, or its text is lost.
void MarcoReporteWindow::TraeFechasPeriodo(const QDateTime& inicial, const QDateTime& final)
{
    dtFechaINI->setDate(inicial.date());
    dtFechaFIN->setDate(final.date());
}

void MarcoReporteWindow::TraePeriodo(int NumPeriodo, const QString& texto)
{
    // The number also decides whether OpenDataRegistros may load when the member needs a period.
    m_marco.filtro.NumPeriodo = NumPeriodo;
    lblPeriodo->setText(texto);
}

} // namespace tarvex::reports
