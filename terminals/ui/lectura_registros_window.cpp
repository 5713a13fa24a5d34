// The punch reading window.
#include "terminals/ui/lectura_registros_window.h"

#include "core/ui/window_factory.h"
#include "platform/grid/gridview.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/seams.h"
#include "terminals/ui/comun.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace tarvex::terminals {

// Builds the two tabs in code and passes each click on to the controller, which works on the
// grids' models and reports back through callbacks. On "Leer", the selected terminals and the two
// dates become reading orders; on "Procesar", the listed punches are loaded and then processed
// from the model of that grid. The callbacks are set before FormCreate makes the first load, so
// its messages already reach the status label. Loads go ahead only when ConnectDB answers true.
TfrmLecturaDeRegistros::TfrmLecturaDeRegistros(core::CoreServices& services, QWidget* parent)
    : QWidget(parent), m_services(services), m_ctl(entornoDe(services))
{
    setObjectName(QStringLiteral("TfrmLecturaDeRegistros"));
    setWindowTitle(QStringLiteral("Lectura de Registros"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 4, 0, 4);
    pcPaginas = new QTabWidget(this);
    pcPaginas->setObjectName(QStringLiteral("pcPaginas"));
    v->addWidget(pcPaginas, 1);

    // Tab "Leer"
    tsLeer = new QWidget(pcPaginas);
    auto* leer = new QVBoxLayout(tsLeer);
    auto* top = new QHBoxLayout;
    btnTerminales = botonTerminal(tsLeer, "btnTerminales", QStringLiteral("view-refresh"), QStringLiteral("Terminales"));
    top->addWidget(btnTerminales);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("Leer del"), tsLeer));
    // Today comes from the services' clock rather than the system's, so the default range follows
    // whatever clock the program was given.
    const QDate hoy = services.clock.now().date();
    dtFechaINI = ui::campoFechaHora(tsLeer, QStringLiteral("dtFechaINI"), QDateTime(hoy, QTime(0, 0, 0, 1)));
    top->addWidget(dtFechaINI);
    top->addWidget(new QLabel(QStringLiteral("al"), tsLeer));
    // The range is compared down to the millisecond, so the end is the last one of the day; a
    // plain 23:59:59 would leave out the rest of that second.
    dtFechaFIN = ui::campoFechaHora(tsLeer, QStringLiteral("dtFechaFIN"), QDateTime(hoy, QTime(23, 59, 59, 999)));
    top->addWidget(dtFechaFIN);
    btnIniciarLectura = botonTerminal(tsLeer, "btnIniciarLectura", QStringLiteral("go-down"), QStringLiteral("Iniciar Lectura"));
    top->addWidget(btnIniciarLectura);
    top->addStretch(1);
    leer->addLayout(top);
    gcTerminales = new grid::TarvexGrid(tsLeer);
    gcTerminales->setObjectName(QStringLiteral("gcTerminales"));
    gcTerminales->setColumns(columnasTerminales());
    // One reading can cover several terminals, so several rows may be selected.
    gcTerminales->setMultiSelection(true);
    gcTerminales->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(gcTerminales->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Seleccionar Todo"), this, [this] { gcTerminales->selectAllRows(); });
        // A scroll area reports the menu position in the coordinates of its viewport, so it is
        // mapped from there; mapping from the view would shift the menu by the header and frame.
        menu.exec(gcTerminales->view()->viewport()->mapToGlobal(p));
    });
    leer->addWidget(gcTerminales, 1);
    pcPaginas->addTab(tsLeer, QStringLiteral("Leer"));

    // Tab "Procesar"
    tsProcesar = new QWidget(pcPaginas);
    auto* proc = new QVBoxLayout(tsProcesar);
    proc->setContentsMargins(0, 4, 0, 0);   // the grid's fifteen columns take the whole width
    auto* ptop = new QHBoxLayout;
    btnRegistros = botonTerminal(tsProcesar, "btnRegistros", QStringLiteral("view-refresh"), QStringLiteral("Registros"));
    btnProcesarRegistros = botonTerminal(tsProcesar, "btnProcesarRegistros", QStringLiteral("system-software-update"),
                                         QStringLiteral("Procesar Registros"));
    ptop->addWidget(btnRegistros);
    ptop->addWidget(btnProcesarRegistros);
    ptop->addStretch(1);
    proc->addLayout(ptop);
    gcRegistros = new grid::TarvexGrid(tsProcesar);
    gcRegistros->setObjectName(QStringLiteral("gcRegistros"));
    gcRegistros->setColumns(columnasRegistros());
    proc->addWidget(gcRegistros, 1);
    pcPaginas->addTab(tsProcesar, QStringLiteral("Procesar"));

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    v->addWidget(lblStatus);

    // The callbacks capture this window and its label. That holds because m_ctl is a member: it is
    // destroyed before the QWidget base deletes the child widgets.
    m_ctl.status = [this](const QString& s) { lblStatus->setText(s); };
    // Lets the window repaint during long work but holds back clicks and keys, so the user cannot
    // start another action from inside the running one.
    m_ctl.pendientes = [] { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    connect(btnTerminales, &QToolButton::clicked, this, &TfrmLecturaDeRegistros::btnTerminalesClick);
    connect(btnIniciarLectura, &QToolButton::clicked, this, &TfrmLecturaDeRegistros::btnIniciarLecturaClick);
    deshabilitaMientras(btnIniciarLectura, m_ctl.lectura());
    connect(btnRegistros, &QToolButton::clicked, this, &TfrmLecturaDeRegistros::btnRegistrosClick);
    // The lambda drops the result, which matters only to code that calls the method directly.
    connect(btnProcesarRegistros, &QToolButton::clicked, this, [this] { btnProcesarRegistrosClick(); });
    // Must come last, since it uses the label, the tabs and the grid created above.
    FormCreate();
}

void TfrmLecturaDeRegistros::FormCreate()
{
    lblStatus->clear();
    pcPaginas->setCurrentWidget(tsLeer);
    // Only the terminals are loaded at the start; the punches wait until "Registros" is pressed.
    if (m_services.connection.ConnectDB())
        m_ctl.OpenDataRegistros(gcTerminales->model());
}

void TfrmLecturaDeRegistros::btnTerminalesClick()
{
    if (m_services.connection.ConnectDB())
        m_ctl.OpenDataRegistros(gcTerminales->model());
}

void TfrmLecturaDeRegistros::btnIniciarLecturaClick()
{
    // Source rows are passed, that is, rows of the model and not places on the screen, so they
    // name the right terminals when the view shows another order.
    m_ctl.AsignarTareas(LeerRegistros, gcTerminales->selectedSourceRows(), dtFechaINI->dateTime(), dtFechaFIN->dateTime());
}

void TfrmLecturaDeRegistros::btnRegistrosClick()
{
    if (m_services.connection.ConnectDB())
        m_ctl.OpenDataRegistrosPorProcesar(gcRegistros->model());
}

ResultadoProceso TfrmLecturaDeRegistros::btnProcesarRegistrosClick()
{
    // The button stays off for the whole run, because the controller may process events before it
    // returns. Any new way out of this method must enable it again.
    btnProcesarRegistros->setEnabled(false);
    const ResultadoProceso r = m_ctl.Procesar(gcRegistros->model());
    btnProcesarRegistros->setEnabled(true);
    return r;
}

// The registered name is the same as the object name set in the constructor, so keep the two
// alike. The new window belongs to the parent it is given.
TARVEX_REGISTER_WINDOW("TfrmLecturaDeRegistros", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    return new TfrmLecturaDeRegistros(s, parent);
});

} // namespace tarvex::terminals
