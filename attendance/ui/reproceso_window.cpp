// The reprocess window: widgets over attendance::Reproceso, the run on its
// own thread through ReprocesoEnHilo.
#include "attendance/ui/reproceso_window.h"

#include "attendance/logic/checa_horarios.h"

#include "core/logic/connection.h"
#include "core/logic/services.h"
#include "core/ui/window_factory.h"
#include "dialogs/ui/employee_filter_dialog.h"
#include "dialogs/ui/employee_finder_dialog.h"
#include "platform/grid/gridview.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/seams.h"
#include "dialogs/ui/bloque_empleados.h"
#include "shared/textlog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// Q_INIT_RESOURCE declares an external function, so it has to be used outside any namespace; that
// is why this small function stands at global scope and the constructor calls it. The explicit
// call matters when the icons are linked in from a static library, where the linker can drop their
// automatic registration.
static void initReprocesoIcons()
{
    Q_INIT_RESOURCE(icons);
}

namespace tarvex::attendance {

namespace {

// The text doubles as the tooltip, and the object name lets a button be found with findChild even
// where no member keeps it, as with btnRefrescar. The parent owns the button.
QToolButton* boton(QWidget* parent, const QString& name, const QString& text, const QString& icon)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(text);
    b->setIcon(ui::icono(icon));
    b->setIconSize(QSize(32, 32));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setMinimumWidth(90);
    return b;
}

// The frame and the minimum height keep the panel visible while it has no text yet, so the layout
// does not jump when the first status arrives.
QLabel* panel(QWidget* parent, const QString& name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumHeight(22);
    return l;
}

} // namespace

// The order matters: the controller and the run are made first, construye then creates the
// widgets, and the connections to lblStatus and mmMensajes come last because connect needs those
// pointers filled. The lambdas hold services by reference, so services must outlive the window.
TfrmReproceso::TfrmReproceso(core::CoreServices& services, QWidget* parent)
    : QWidget(parent), m_services(services)
{
    initReprocesoIcons();
    setWindowTitle(QStringLiteral("Reproceso"));
    m_ctl = std::make_unique<Reproceso>(Reproceso::Env{services.connection.session(), services.state, services.audit,
                                                       services.log, services.boxes,
                                                       [&services] { return services.connection.ConnectDB(); },
                                                       [&services](const QString& t) {
                                                           // The status callback may be unset, so it is tested
                                                           // on each call and the text is simply dropped when
                                                           // there is none.
                                                           if (services.status)
                                                               services.status(0, t);
                                                       },
                                                       this});
    // reloj is itself a reference, so the lambda below binds to services.clock and not to a local
    // of the constructor; it stays valid after the constructor returns.
    const ui::Clock& reloj = services.clock;
    // The run is given connection settings built from the state, while m_ctl above works on the
    // window's shared session.
    m_hilo = std::make_unique<ReprocesoEnHilo>(core::connectionSettingsFor(services.state), services.log,
                                               services.state.sRutaPrograma, [&reloj] { return reloj.now(); });
    construye();
    // "Verificar Horarios": the plan-turn completion over the page's range on
    // the shared connection; a failed read is shown (what was completed stays).
    verificaHorarios = [this](const QDate& ini, const QDate& fin, const std::function<void(const QString&)>& panel) {
        // The checker lives for one call and runs on the calling thread, so the window does not
        // handle events until ejecuta returns.
        ChecaHorarios checa(m_services.connection.session(), m_services.log);
        QString error;
        if (!checa.ejecuta(ini, fin, panel, &error))
            m_services.boxes.show(this, QStringLiteral("Tarvex ¡Error!"), error, ui::MsgIcon::Error);
    };
    // This signal is what refills the grid: btnRefrescarClick only asks the controller for the
    // data and leaves the drawing to llenaEmpleados.
    connect(m_ctl.get(), &Reproceso::empleadosCambio, this, &TfrmReproceso::llenaEmpleados);
    // Passing this as context makes Qt queue the call into the window's thread when the signal
    // comes from another one, so the widgets are touched only there. The maximum goes first
    // because QProgressBar ignores a value outside its range: with the maximum still at 1, a value
    // of 5 would be lost.
    connect(m_hilo.get(), &ReprocesoEnHilo::empleados, this, [this](int i, int n) {
        pbEmpleados->setMaximum(n);
        pbEmpleados->setValue(i);
    });
    // Same order as above: against the default maximum of 100, punch 150 of 300 would be ignored
    // if the value were set first.
    connect(m_hilo.get(), &ReprocesoEnHilo::checadas, this, [this](int i, int n) {
        pbChecadas->setMaximum(n);
        pbChecadas->setValue(i);
    });
    connect(m_hilo.get(), &ReprocesoEnHilo::estado, lblStatus, &QLabel::setText);
    connect(m_hilo.get(), &ReprocesoEnHilo::mensaje, mmMensajes, &QPlainTextEdit::appendPlainText);
    connect(m_hilo.get(), &ReprocesoEnHilo::termino, this, &TfrmReproceso::termino);
}

// Cancels and then blocks until the run has ended, so its thread is finished before m_hilo, the
// controller and the child widgets are destroyed.
TfrmReproceso::~TfrmReproceso()
{
    m_hilo->cancela();
    m_hilo->espera();
}

// Builds both pages and connects the buttons at the end, once the widgets exist. The click lambdas
// use m_ctl, which the constructor has already made. The four date editors start at the same day,
// read once from the services' clock, so each period begins as today to today.
void TfrmReproceso::construye()
{
    const QDate hoy = m_services.clock.today();
    auto* lay = new QVBoxLayout(this);
    pcPaginas = new QTabWidget(this);
    pcPaginas->setObjectName(QStringLiteral("pcPaginas"));
    lay->addWidget(pcPaginas);

    // "Asistencia"
    auto* pAsistencia = new QWidget(pcPaginas);
    auto* av = new QVBoxLayout(pAsistencia);
    auto* arriba = new QHBoxLayout;
    auto* periodo = new QGroupBox(QStringLiteral("Período"), pAsistencia);
    auto* pl = new QHBoxLayout(periodo);
    dtFechaINI = ui::campoFecha(periodo, QStringLiteral("dtFechaINI"), hoy);
    dtFechaFIN = ui::campoFecha(periodo, QStringLiteral("dtFechaFIN"), hoy);
    pl->addWidget(new QLabel(QStringLiteral("Del  "), periodo));
    pl->addWidget(dtFechaINI);
    pl->addWidget(new QLabel(QStringLiteral("al "), periodo));
    pl->addWidget(dtFechaFIN);
    arriba->addWidget(periodo);
    btnReprocesar = boton(pAsistencia, QStringLiteral("btnReprocesar"), QStringLiteral("Reprocesar"),
                          QStringLiteral("system-software-update"));
    btnCancelar = boton(pAsistencia, QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"),
                        QStringLiteral("process-stop"));
    arriba->addWidget(btnReprocesar);
    arriba->addWidget(btnCancelar);
    cbModificados = new QCheckBox(QStringLiteral("Aplicar Horarios del Plan de Asistencia en Registros Ajustados"),
                                  pAsistencia);
    cbModificados->setObjectName(QStringLiteral("cbModificados"));
    arriba->addWidget(cbModificados);
    arriba->addStretch(1);
    av->addLayout(arriba);

    auto* barra = new QHBoxLayout;
    btnFiltrarUbicacion = boton(pAsistencia, QStringLiteral("btnFiltrarUbicacion"), QStringLiteral("Filtrar por ubicación"),
                                QStringLiteral("network-workgroup"));
    btnFiltrarEmpleado = boton(pAsistencia, QStringLiteral("btnFiltrarEmpleado"), QStringLiteral("Filtrar por Empleado"),
                               QStringLiteral("system-search"));
    auto* refrescar = boton(pAsistencia, QStringLiteral("btnRefrescar"), QStringLiteral("Refrescar"),
                            QStringLiteral("view-refresh"));
    barra->addWidget(btnFiltrarUbicacion);
    barra->addWidget(btnFiltrarEmpleado);
    barra->addWidget(refrescar);
    cbSel = new QCheckBox(QStringLiteral("Sel"), pAsistencia);
    cbSel->setObjectName(QStringLiteral("cbSel"));
    barra->addSpacing(12);
    barra->addWidget(cbSel);
    barra->addStretch(1);
    av->addLayout(barra);

    pcLista = new QTabWidget(pAsistencia);
    pcLista->setObjectName(QStringLiteral("pcLista"));
    gcEmpleados = new grid::TarvexGrid(pcLista);
    gcEmpleados->setObjectName(QStringLiteral("gcEmpleados"));
    dialogs::configuraBloque(gcEmpleados, 60, false,
                               {{QStringLiteral("ClaveEmpleado"), QStringLiteral("Clave Empleado"), 100},
                                {QStringLiteral("Nombre"), QStringLiteral("Nombre "), 120},
                                {QStringLiteral("ApellidoPaterno"), QStringLiteral("Apellido Paterno"), 110},
                                {QStringLiteral("ApellidoMaterno"), QStringLiteral("Apellido Materno"), 110},
                                {QStringLiteral("TipoNomina"), QStringLiteral("Tipo Nómina"), 90},
                                {QStringLiteral("TipoContrato"), QStringLiteral("Tipo Contrato"), 120},
                                {QStringLiteral("TipoRelacion"), QStringLiteral("Tipo Relación"), 100},
                                {QStringLiteral("Salario"), QStringLiteral("Salario "), 80},
                                {QStringLiteral("DescripcionDepartamento"), QStringLiteral("Departamento"), 150},
                                {QStringLiteral("DescripcionPuesto"), QStringLiteral("Puesto"), 150},
                                {QStringLiteral("DescripcionCentroDeCosto"), QStringLiteral("Centro de Costo"), 150},
                                {QStringLiteral("DescripcionSucursal"), QStringLiteral("Sucursal"), 150},
                                {QStringLiteral("DescripcionPlan"), QStringLiteral("Plan"), 150},
                                {QStringLiteral("RFC"), QStringLiteral("RFC "), 120},
                                {QStringLiteral("CURP"), QStringLiteral("CURP "), 160},
                                {QStringLiteral("SeguroSocial"), QStringLiteral("Seguro Social"), 110},
                                {QStringLiteral("Referencia"), QStringLiteral("Referencia "), 100},
                                {QStringLiteral("Sexo"), QStringLiteral("Sexo "), 90},
                                {QStringLiteral("Status"), QStringLiteral("Status "), 90},
                                {QStringLiteral("TelefonoCasa"), QStringLiteral("Teléfono Casa"), 110},
                                {QStringLiteral("TelefonoCelular"), QStringLiteral("Teléfono Celular"), 110},
                                {QStringLiteral("EMail"), QStringLiteral("E-Mail"), 180}});
    // The checked state is kept in the controller's sel and not in the grid: a click on a row is
    // passed on by its index, and llenaEmpleados draws the marks from sel.
    dialogs::conectaSel(gcEmpleados, this, [this](int row) { m_ctl->cambiaSel(row); });
    pcLista->addTab(gcEmpleados, QStringLiteral("Empleados"));
    mmMensajes = new QPlainTextEdit(pcLista);
    mmMensajes->setObjectName(QStringLiteral("mmMensajes"));
    mmMensajes->setReadOnly(true);
    pcLista->addTab(mmMensajes, QStringLiteral("Mensajes"));
    av->addWidget(pcLista, 1);

    lblStatus = panel(pAsistencia, QStringLiteral("lblStatus"));
    av->addWidget(lblStatus);
    pbEmpleados = new QProgressBar(pAsistencia);
    pbEmpleados->setObjectName(QStringLiteral("pbEmpleados"));
    pbChecadas = new QProgressBar(pAsistencia);
    pbChecadas->setObjectName(QStringLiteral("pbChecadas"));
    // In Qt's format %v is the current value and %m the maximum, so a bar at 3 with a maximum of
    // 40 reads "3 de 40".
    for (QProgressBar* b : {pbEmpleados, pbChecadas}) {
        b->setValue(0);
        b->setFormat(QStringLiteral("%v de %m"));
        av->addWidget(b);
    }
    pcPaginas->addTab(pAsistencia, QStringLiteral("Asistencia"));

    // "Horarios"
    auto* pHorarios = new QWidget(pcPaginas);
    auto* hv = new QVBoxLayout(pHorarios);
    auto* hb = new QHBoxLayout;
    auto* verificar = boton(pHorarios, QStringLiteral("btnVerificarHorarios"), QStringLiteral("Verificar Horarios"),
                            QStringLiteral("appointment"));
    dtHorariosINI = ui::campoFecha(pHorarios, QStringLiteral("dtHorariosINI"), hoy);
    dtHorariosFIN = ui::campoFecha(pHorarios, QStringLiteral("dtHorariosFIN"), hoy);
    hb->addWidget(verificar);
    hb->addWidget(new QLabel(QStringLiteral("Del  "), pHorarios));
    hb->addWidget(dtHorariosINI);
    hb->addWidget(new QLabel(QStringLiteral("al "), pHorarios));
    hb->addWidget(dtHorariosFIN);
    hb->addStretch(1);
    hv->addLayout(hb);
    hv->addStretch(1);
    lblStatusHorarios = panel(pHorarios, QStringLiteral("lblStatusHorarios"));
    hv->addWidget(lblStatusHorarios);
    pcPaginas->addTab(pHorarios, QStringLiteral("Horarios"));
    pcPaginas->setCurrentIndex(0);

    connect(btnReprocesar, &QToolButton::clicked, this, &TfrmReproceso::btnReprocesarClick);
    connect(btnCancelar, &QToolButton::clicked, this, &TfrmReproceso::btnCancelarClick);
    connect(btnFiltrarUbicacion, &QToolButton::clicked, this, &TfrmReproceso::btnFiltrarUbicacionClick);
    connect(btnFiltrarEmpleado, &QToolButton::clicked, this, &TfrmReproceso::btnFiltrarEmpleadoClick);
    connect(refrescar, &QToolButton::clicked, this, &TfrmReproceso::btnRefrescarClick);
    // clicked is used and not toggled because it answers only to the user. The setChecked(false)
    // in btnRefrescarClick therefore does not reach setTodos.
    connect(cbSel, &QCheckBox::clicked, this, [this](bool on) { m_ctl->setTodos(on); });
    connect(verificar, &QToolButton::clicked, this, &TfrmReproceso::btnVerificarHorariosClick);
}

// Redraws the grid from the controller's rows and their checked marks together, so both must be up
// to date when empleadosCambio is emitted.
void TfrmReproceso::llenaEmpleados()
{
    dialogs::llenaBloque(gcEmpleados, m_ctl->empleados(), m_ctl->sel);
}

// Starts a run only if none is under way and the controller accepts the period and options; an
// empty result from preparaReproceso ends the click with the window unchanged. The button stays
// disabled from here until termino enables it again.
void TfrmReproceso::btnReprocesarClick()
{
    if (m_hilo->enCurso())
        return;
    const auto s = m_ctl->preparaReproceso(dtFechaINI->date(), dtFechaFIN->date(), cbModificados->isChecked());
    if (!s)
        return;
    // Set after both early returns, so a click that starts nothing leaves no wait cursor behind.
    // Qt keeps override cursors on a stack, and termino or closeEvent takes this one off.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    btnReprocesar->setEnabled(false);
    // A QProgressBar whose minimum and maximum are both 0 turns into a busy indicator, so an empty
    // list uses 1. This maximum is provisional: the first empleados signal replaces it with the
    // run's own count.
    pbEmpleados->setMaximum(qMax(1, int(m_ctl->empleados().size())));
    pbEmpleados->setValue(0);
    pbChecadas->setValue(0);
    // The run walks only the checked rows; the bar counts them.
    m_hilo->inicia(*s);
}

// Undoes what btnReprocesarClick set up, for finished and cancelled runs alike. The result is
// handed to the controller in both cases, since terminaReproceso also closes its side of the run
// and returns the text to show.
void TfrmReproceso::termino(const ResultadoReproceso& r)
{
    const QString texto = m_ctl->terminaReproceso(r);
    // After a cancelled run the panel keeps the last text it received through the estado signal.
    if (!r.cancelado)
        lblStatus->setText(texto);
    btnReprocesar->setEnabled(true);
    QApplication::restoreOverrideCursor();
}

// This only asks the run to stop and returns at once. The button and the cursor are restored
// later, when termino is called.
void TfrmReproceso::btnCancelarClick()
{
    m_hilo->cancela();
}

// Filtering by location and searching for one employee exclude each other, so the employee key is
// zeroed in the window and in the controller. The dialog reaches the filter through this window's
// filtroEmpleados and setFiltroEmpleados, which pass straight to the controller. The list is
// reloaded after the dialog call whatever the user chose.
void TfrmReproceso::btnFiltrarUbicacionClick()
{
    fClaveEmpleado = 0;
    dialogs::abrirFiltroEmpleados(m_services, QStringLiteral("Reproceso"), this);
    m_ctl->fClaveEmpleado = 0;
    btnRefrescarClick();
}

// The opposite of the location filter: the name and the five catalogue keys are cleared before the
// finder opens, so they cannot narrow the search for one employee.
void TfrmReproceso::btnFiltrarEmpleadoClick()
{
    dialogs::FiltroEmpleados f = m_ctl->filtroEmpleados();
    // filtroEmpleados returns a copy, so these changes count only once setFiltroEmpleados writes
    // it back. Fields not named here keep their values.
    f.fNombre.clear();
    f.fClavePlan = f.fClaveDepartamento = f.fClavePuesto = f.fClaveSucursal = f.fClaveCentroDeCosto = 0;
    m_ctl->setFiltroEmpleados(f);
    dialogs::abrirBuscarEmpleado(m_services, QStringLiteral("Reproceso"), this, btnFiltrarEmpleado);
    // The window's key is the one the finder can set, and the controller has its own, so it is
    // copied across before the reload. If the finder leaves the key untouched, the previous one is
    // applied again.
    m_ctl->fClaveEmpleado = fClaveEmpleado;
    btnRefrescarClick();
}

// The box is cleared first so that it does not claim a full selection over a newly loaded list.
// Clearing it from code does not emit clicked, so the controller's marks are not changed by it.
void TfrmReproceso::btnRefrescarClick()
{
    cbSel->setChecked(false);
    m_ctl->OpenDataEmpleados();
}

// Any answer other than Yes leaves without touching the data. The work goes through the public
// verificaHorarios function, which can be replaced or emptied from outside and is therefore tested
// before the call.
void TfrmReproceso::btnVerificarHorariosClick()
{
    const QString texto = QStringLiteral("Este procedimiento suele tardar bastante tiempo. \r\n"
                                         "Si tiene Calendarios con más de un Horario al día.\r\n"
                                         "y presenta algún problema de inconsistencia \r\n"
                                         "úselo solo para el periodo especifico.\r\n\r\n"
                                         "¿Esta seguro de continuar?");
    if (m_services.boxes.confirm(this, QStringLiteral("Tarvex ¡Advertencia!"), texto, ui::MsgIcon::Warning)
        != ui::MsgAnswer::Yes)
        return;
    if (verificaHorarios)
        verificaHorarios(dtHorariosINI->date(), dtHorariosFIN->date(),
                         [this](const QString& t) {
                             // setText only schedules a redraw, which would wait for the event
                             // loop while the check holds this thread. repaint draws the label at
                             // once, so each progress text is seen.
                             lblStatusHorarios->setText(t);
                             lblStatusHorarios->repaint();
                         });
}

void TfrmReproceso::closeEvent(QCloseEvent* e)
{
    // A run under way stops before its next employee; the window waits for it.
    if (m_hilo->enCurso()) {
        // The wait blocks this thread. The cursor is released here because a termino still in the
        // queue is dropped if the window is destroyed before it is delivered.
        m_hilo->cancela();
        m_hilo->espera();
        QApplication::restoreOverrideCursor();
    }
    QWidget::closeEvent(e);
}

// Registers a creator under the class name, so the window can be opened by that text without its
// type. The lambda returns a plain new object, whose lifetime is left to the parent or the caller.
TARVEX_REGISTER_WINDOW("TfrmReproceso", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    return new TfrmReproceso(s, parent);
});

} // namespace tarvex::attendance
