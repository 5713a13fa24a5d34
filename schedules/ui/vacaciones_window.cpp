// The vacations window.
#include "schedules/ui/vacaciones_window.h"

#include "core/logic/connection.h"
#include "core/logic/login_state.h"
#include "core/ui/window_factory.h"
#include "dialogs/catalogue/ui/catalogue_window.h"
#include "dialogs/ui/employee_filter_dialog.h"
#include "dialogs/ui/employee_finder_dialog.h"
#include "dialogs/ui/picker_dialog.h"
#include "platform/grid/gridview.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/seams.h"
#include "dialogs/ui/bloque_empleados.h"
#include "shared/textlog.h"
#include "platform/ui/number_box.h"
#include "platform/ui/sin_foto.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

// Q_INIT_RESOURCE declares a function at the place where it is expanded, so this wrapper has to
// stay outside every namespace; inside one, the declared symbol would not match the generated one
// and linking would fail. The explicit call also keeps the icons available when they are linked
// from a static library, where the linker may drop an unreferenced resource object.
static void initVacacionesIcons()
{
    Q_INIT_RESOURCE(icons);
}

namespace tarvex::schedules {

namespace {

// Builds an empty value label. The minimum width of 200 keeps the form from collapsing while no
// employee is loaded and the texts are blank.
QLabel* etiqueta(QWidget* parent, const QString& name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setMinimumWidth(200);
    return l;
}

// Makes one grid column in a single expression so that column lists can be written inline. Leaving
// out the last argument gives EditItem::None.
grid::GridColumn columna(const QString& field, const QString& caption, int width,
                         grid::EditItem item = grid::EditItem::None)
{
    grid::GridColumn c(field, caption, item);
    c.width = width;
    return c;
}

} // namespace

// The order of construction matters. The controller comes first because the widget handlers
// dereference it, then the widgets are built, and the controller's signals are connected last,
// when every widget their slots write to exists.
TfrmVacaciones::TfrmVacaciones(core::CoreServices& services, QWidget* parent)
    : QWidget(parent), m_services(services)
{
    initVacacionesIcons();
    setObjectName(QStringLiteral("TfrmVacaciones"));
    setWindowTitle(QStringLiteral("Vacaciones"));
    // The controller gets its surroundings as references and callbacks. The lambdas capture
    // services by reference, so services must outlive the controller. The processEvents callback
    // lets the controller keep the interface responsive during a long run, which also means that
    // user input can arrive before such a run has returned.
    m_ctl = std::make_unique<VacacionesController>(VacacionesEnv{
        services.connection.session(), services.audit, services.log, services.boxes, services.state, services.clock,
        [&services] { return services.connection.ConnectDB(); },
        [&services](const QString& text) {
            // The status callback is optional; calling an empty std::function would throw, hence
            // the test.
            if (services.status)
                services.status(0, text);
        },
        [] { QApplication::processEvents(); }, this});
    // Read once, so the date fields built below all start on the same day even if midnight passes
    // during construction.
    const QDate hoy = services.clock.today();
    auto* outer = new QVBoxLayout(this);

    // Top panel: the two runs, the range and the service year to charge.
    auto* top = new QHBoxLayout;
    // Kept as a member because the busy handler at the end of the constructor enables and disables
    // it.
    btnAplicar = catalogue::botonPanel(this, QStringLiteral("btnAplicar"), QStringLiteral("Aplicar Incidencia"), QStringLiteral("appointment-new"));
    auto* suprimir = catalogue::botonPanel(this, QStringLiteral("btnSuprimir"), QStringLiteral("Suprimir Incidencia"), QStringLiteral("process-stop"));
    connect(btnAplicar, &QToolButton::clicked, this, &TfrmVacaciones::btnAplicarClick);
    connect(suprimir, &QToolButton::clicked, this, &TfrmVacaciones::btnSuprimirClick);
    top->addWidget(btnAplicar);
    top->addWidget(suprimir);
    top->addSpacing(16);
    top->addWidget(new QLabel(QStringLiteral("Aplicar del"), this));
    deFechaINI = ui::campoFecha(this, QStringLiteral("deFechaINI"), hoy);
    top->addWidget(deFechaINI);
    top->addWidget(new QLabel(QStringLiteral("al"), this));
    deFechaFIN = ui::campoFecha(this, QStringLiteral("deFechaFIN"), hoy);
    top->addWidget(deFechaFIN);
    top->addSpacing(16);
    top->addWidget(new QLabel(QStringLiteral("Correspondientes al año de Antiguedad: "), this));
    seEjercicio = new QSpinBox(this);
    seEjercicio->setObjectName(QStringLiteral("seEjercicio"));
    // QSpinBox clamps to this range, so a service year of 120 set from code would show as 99.
    seEjercicio->setRange(0, 99);
    // Set before the handler is connected, so this initial 1 does not reach the controller from
    // here; btnAplicarClick copies the value again before a run.
    seEjercicio->setValue(1);
    connect(seEjercicio, &QSpinBox::valueChanged, this, [this](int v) { m_ctl->ejercicio = v; });
    top->addWidget(seEjercicio);
    top->addStretch(1);
    outer->addLayout(top);
    // Connected only after both fields hold their first date. The slot also writes to deListaINI
    // and deListaFIN, which are created further down, so no code between here and there may change
    // these dates.
    connect(deFechaINI, &QDateEdit::dateChanged, this, [this] { fechasCambian(true); });
    connect(deFechaFIN, &QDateEdit::dateChanged, this, [this] { fechasCambian(false); });

    // The order of the addTab calls is part of the logic: the click handlers cast the current
    // index to PaginaVacaciones, and the results page is selected by casting back. Moving or
    // inserting a tab requires the same change in that enum.
    pcPaginas = new QTabWidget(this);
    pcPaginas->setObjectName(QStringLiteral("pcPaginas"));
    outer->addWidget(pcPaginas, 1);

    // 1. "Por Empleado".
    auto* pEmpleado = new QWidget(pcPaginas);
    auto* ev = new QVBoxLayout(pEmpleado);
    auto* datos = new QHBoxLayout;
    imgFoto = new QLabel(pEmpleado);
    imgFoto->setObjectName(QStringLiteral("imgFoto"));
    // A fixed size keeps the layout still when the photo changes, and it is the box that TraeFoto
    // scales into.
    imgFoto->setFixedSize(110, 130);
    imgFoto->setFrameShape(QFrame::StyledPanel);
    imgFoto->setAlignment(Qt::AlignCenter);
    datos->addWidget(imgFoto);
    auto* form = new QFormLayout;
    auto* claveRow = new QHBoxLayout;
    edClaveEmpleado = new QLineEdit(pEmpleado);
    edClaveEmpleado->setObjectName(QStringLiteral("edClaveEmpleado"));
    ui::soloNumeros(edClaveEmpleado);
    edClaveEmpleado->setMaximumWidth(90);
    // Enter loads the employee first and the yearly balance second, both with the same key. toInt
    // gives 0 for empty or unparsable text, so an empty field sends 0 to both calls.
    catalogue::installEnterHandler(edClaveEmpleado, [this] {
        const int clave = edClaveEmpleado->text().toInt();
        // This is the window's own method, not the controller's, so the service year box is
        // updated as well.
        TraeEmpleado(clave);
        OpenDataVacacionesPorEmpleado(clave);
    });
    claveRow->addWidget(edClaveEmpleado);
    auto* picker = new QToolButton(pEmpleado);
    picker->setObjectName(QStringLiteral("btnSeleccionarEmpleado"));
    picker->setToolTip(QStringLiteral("Seleccionar Empleados"));
    picker->setIcon(ui::icono(QStringLiteral("system-users")));
    picker->setAutoRaise(true);
    connect(picker, &QToolButton::clicked, this, [this, picker] {
        dialogs::abrirSelector(m_services, QStringLiteral("TfrmSeleccionarEmpleados"), QStringLiteral("Vacaciones"), this,
                               picker);
    });
    auto* finder = new QToolButton(pEmpleado);
    finder->setObjectName(QStringLiteral("btnBuscarEmpleado"));
    finder->setToolTip(QStringLiteral("Buscar Empleado"));
    finder->setIcon(ui::icono(QStringLiteral("system-search")));
    finder->setAutoRaise(true);
    connect(finder, &QToolButton::clicked, this,
            [this] { dialogs::abrirBuscarEmpleado(m_services, QStringLiteral("Vacaciones"), this, this); });
    claveRow->addWidget(picker);
    claveRow->addWidget(finder);
    claveRow->addStretch(1);
    form->addRow(QStringLiteral("Empleado: "), claveRow);
    lblClave = etiqueta(pEmpleado, QStringLiteral("lblClave"));
    lblNombre = etiqueta(pEmpleado, QStringLiteral("lblNombre"));
    lblReferencia = etiqueta(pEmpleado, QStringLiteral("lblReferencia"));
    lblRegla = etiqueta(pEmpleado, QStringLiteral("lblRegla"));
    lblFechaContratacion = etiqueta(pEmpleado, QStringLiteral("lblFechaContratacion"));
    lblAntiguedad = etiqueta(pEmpleado, QStringLiteral("lblAntiguedad"));
    form->addRow(QStringLiteral("Clave: "), lblClave);
    form->addRow(QStringLiteral("Nombre: "), lblNombre);
    form->addRow(QStringLiteral("Referencia: "), lblReferencia);
    form->addRow(QStringLiteral("Regla de Vacaciones: "), lblRegla);
    form->addRow(QStringLiteral("Fecha de Contratación: "), lblFechaContratacion);
    form->addRow(QStringLiteral("Antiguedad: "), lblAntiguedad);
    datos->addLayout(form);
    datos->addStretch(1);
    ev->addLayout(datos);
    gcPorAnio = new grid::TarvexGrid(pEmpleado);
    gcPorAnio->setObjectName(QStringLiteral("gcPorAnio"));
    // llenaPorAnio supplies bare values without field names, so this column order and the order of
    // the values there have to change together.
    gcPorAnio->setColumns({columna(QStringLiteral("Antiguedad"), QStringLiteral("Antiguedad "), 90, grid::EditItem::Label),
                           columna(QStringLiteral("Dias"), QStringLiteral("Días "), 70, grid::EditItem::Label),
                           columna(QStringLiteral("Asignados"), QStringLiteral(" Asignados "), 90, grid::EditItem::Label),
                           columna(QStringLiteral("Disfrutados"), QStringLiteral(" Disfrutados "), 90, grid::EditItem::Label),
                           columna(QStringLiteral("PorDisfrutar"), QStringLiteral("Por Disfrutar"), 90, grid::EditItem::Label)});
    // Header clicks must not reorder the years; rows stay in the order the controller delivers
    // them.
    gcPorAnio->view()->setSortingEnabled(false);
    ev->addWidget(gcPorAnio, 1);
    pcPaginas->addTab(pEmpleado, QStringLiteral("Por Empleado"));

    // 2. "Por Bloque de Empleados".
    auto* pBloque = new QWidget(pcPaginas);
    auto* bv = new QVBoxLayout(pBloque);
    auto* barra = new QHBoxLayout;
    auto* filtrar = catalogue::botonPanel(pBloque, QStringLiteral("btnFiltrar"), QStringLiteral("Filtrar por ubicación"),
                          QStringLiteral("network-workgroup"));
    auto* refrescar = catalogue::botonPanel(pBloque, QStringLiteral("btnRefrescar"), QStringLiteral("Refrescar"), QStringLiteral("view-refresh"));
    connect(filtrar, &QToolButton::clicked, this, &TfrmVacaciones::btnFiltrarClick);
    connect(refrescar, &QToolButton::clicked, this, &TfrmVacaciones::btnRefrescarClick);
    barra->addWidget(filtrar);
    barra->addWidget(refrescar);
    cbSel = new QCheckBox(QStringLiteral("Sel"), pBloque);
    cbSel->setObjectName(QStringLiteral("cbSel"));
    // Uses clicked rather than toggled: clicked is emitted for user action but not by setChecked,
    // so btnRefrescarClick can clear the box without calling setTodos.
    connect(cbSel, &QCheckBox::clicked, this, [this](bool on) { m_ctl->setTodos(on); });
    barra->addSpacing(12);
    barra->addWidget(cbSel);
    barra->addStretch(1);
    bv->addLayout(barra);
    gcEmpleados = new grid::TarvexGrid(pBloque);
    gcEmpleados->setObjectName(QStringLiteral("gcEmpleados"));
    dialogs::configuraBloque(gcEmpleados, 40, true,
                    {{QStringLiteral("ClaveEmpleado"), QStringLiteral("Clave Empleado"), 110},
                     {QStringLiteral("Nombre"), QStringLiteral("Nombre "), 120},
                     {QStringLiteral("ApellidoPaterno"), QStringLiteral("Apellido Paterno"), 110},
                     {QStringLiteral("ApellidoMaterno"), QStringLiteral("Apellido Materno"), 110},
                     {QStringLiteral("ClaveRegla"), QStringLiteral("Clave Regla"), 80},
                     {QStringLiteral("DescripcionRegla"), QStringLiteral("Descripción Regla"), 200},
                     {QStringLiteral("ClaveDepartamento"), QStringLiteral("Clave Departamento"), 130},
                     {QStringLiteral("DescripcionDepartamento"), QStringLiteral("Departamento"), 150},
                     {QStringLiteral("ClavePuesto"), QStringLiteral("Clave Puesto"), 90},
                     {QStringLiteral("DescripcionPuesto"), QStringLiteral("Puesto"), 150},
                     {QStringLiteral("ClaveSucursal"), QStringLiteral("Clave Sucursal"), 95},
                     {QStringLiteral("DescripcionSucursal"), QStringLiteral("Sucursal"), 150},
                     {QStringLiteral("ClavePlan"), QStringLiteral("Clave Plan"), 80},
                     {QStringLiteral("DescripcionPlan"), QStringLiteral("Plan"), 150},
                     {QStringLiteral("RFC"), QStringLiteral("RFC "), 120},
                     {QStringLiteral("CURP"), QStringLiteral("CURP "), 160},
                     {QStringLiteral("SeguroSocial"), QStringLiteral("Seguro Social"), 110},
                     {QStringLiteral("Referencia"), QStringLiteral("Referencia "), 100},
                     {QStringLiteral("Status"), QStringLiteral("Status "), 60},
                     {QStringLiteral("TipoRelacion"), QStringLiteral("Tipo Relación"), 90}});
    // The click handler only passes the row to the controller. The grid is redrawn when the
    // controller signals back and llenaEmpleados runs.
    dialogs::conectaSel(gcEmpleados, this, [this](int row) { m_ctl->cambiaSel(row); });
    bv->addWidget(gcEmpleados, 1);
    pcPaginas->addTab(pBloque, QStringLiteral("Por Bloque de Empleados"));

    // 3. "Vacaciones".
    auto* pVacaciones = new QWidget(pcPaginas);
    auto* vv = new QVBoxLayout(pVacaciones);
    auto* rango = new QHBoxLayout;
    rango->addWidget(new QLabel(QStringLiteral("Del"), pVacaciones));
    // The list has its own range. fechasCambian overwrites it from the top panel, but edits made
    // here do not travel back to the range used for applying.
    deListaINI = ui::campoFecha(pVacaciones, QStringLiteral("deListaINI"), hoy);
    rango->addWidget(deListaINI);
    rango->addWidget(new QLabel(QStringLiteral("al"), pVacaciones));
    deListaFIN = ui::campoFecha(pVacaciones, QStringLiteral("deListaFIN"), hoy);
    rango->addWidget(deListaFIN);
    auto* refrescarLista = new QToolButton(pVacaciones);
    refrescarLista->setObjectName(QStringLiteral("btnRefrescarVacaciones"));
    refrescarLista->setToolTip(QStringLiteral("Refrescar"));
    refrescarLista->setIcon(ui::icono(QStringLiteral("view-refresh-16")));
    refrescarLista->setAutoRaise(true);
    connect(refrescarLista, &QToolButton::clicked, this, &TfrmVacaciones::btnRefrescarVacacionesClick);
    rango->addWidget(refrescarLista);
    rango->addStretch(1);
    vv->addLayout(rango);
    gcVacaciones = new grid::TarvexGrid(pVacaciones);
    gcVacaciones->setObjectName(QStringLiteral("gcVacaciones"));
    // llenaVacaciones passes the controller's rows to the model without mapping them, so these
    // columns must follow the order of the values in each of those rows.
    gcVacaciones->setColumns({columna(QStringLiteral("ClaveEmpleado"), QStringLiteral("Clave Empleado"), 110, grid::EditItem::Label),
                              columna(QStringLiteral("Nombre"), QStringLiteral("Nombre "), 200, grid::EditItem::LabelLeft),
                              columna(QStringLiteral("FechaIncidencia"), QStringLiteral("Fecha "), 130, grid::EditItem::Date2),
                              columna(QStringLiteral("EjercicioVacaciones"), QStringLiteral("Correspondientes al Año"), 140, grid::EditItem::Label),
                              columna(QStringLiteral("ClaveDepartamento"), QStringLiteral("Clave Departamento"), 130),
                              columna(QStringLiteral("DescripcionDepartamento"), QStringLiteral("Departamento"), 150),
                              columna(QStringLiteral("ClavePuesto"), QStringLiteral("Clave Puesto"), 90),
                              columna(QStringLiteral("DescripcionPuesto"), QStringLiteral("Puesto"), 150),
                              columna(QStringLiteral("ClaveSucursal"), QStringLiteral("Clave Sucursal"), 95),
                              columna(QStringLiteral("DescripcionSucursal"), QStringLiteral("Sucursal"), 150),
                              columna(QStringLiteral("ClavePlan"), QStringLiteral("Clave Plan"), 80),
                              columna(QStringLiteral("DescripcionPlan"), QStringLiteral("Plan"), 150),
                              columna(QStringLiteral("Incidencia"), QStringLiteral("Incidencia"), 80, grid::EditItem::Label),
                              columna(QStringLiteral("ClaveIncidencia"), QStringLiteral("Clave Incidencia"), 100, grid::EditItem::Label)});
    vv->addWidget(gcVacaciones, 1);
    pcPaginas->addTab(pVacaciones, QStringLiteral("Vacaciones"));

    // 4. "Resultados".
    mmResultados = new QPlainTextEdit(pcPaginas);
    mmResultados->setObjectName(QStringLiteral("mmResultados"));
    mmResultados->setReadOnly(true);
    pcPaginas->addTab(mmResultados, QStringLiteral("Resultados"));

    connect(m_ctl.get(), &VacacionesController::empleadoCambio, this, &TfrmVacaciones::muestraEmpleado);
    connect(m_ctl.get(), &VacacionesController::porAnioCambio, this, &TfrmVacaciones::llenaPorAnio);
    connect(m_ctl.get(), &VacacionesController::empleadosCambio, this, &TfrmVacaciones::llenaEmpleados);
    // A change to a row takes the same route as a new list: the whole block is filled again from
    // the controller.
    connect(m_ctl.get(), &VacacionesController::filaCambio, this, &TfrmVacaciones::llenaEmpleados);
    connect(m_ctl.get(), &VacacionesController::vacacionesCambio, this, &TfrmVacaciones::llenaVacaciones);
    // Replaces the entire text each time by joining the result lines, so nothing from an earlier
    // state is left behind.
    connect(m_ctl.get(), &VacacionesController::resultadosCambio, this,
            [this] { mmResultados->setPlainText(m_ctl->resultados().join(QLatin1Char('\n'))); });
    // Qt keeps override cursors on a stack, so each busy signal needs exactly one matching idle
    // signal: two with true followed by one with false would leave the wait cursor showing.
    // Disabling the button matters because events can be processed during a run, and a second
    // click would otherwise start another apply inside the first.
    connect(m_ctl.get(), &VacacionesController::ocupadoCambio, this, [this](bool busy) {
        btnAplicar->setEnabled(!busy);
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
    // Draws the controller's initial state once, since no signal has been emitted to the slots
    // yet; this also puts the placeholder in the photo frame.
    muestraEmpleado();
    resize(1100, 640);
}

// Members are destroyed before the QWidget base deletes the child widgets, so the controller is
// already gone while the children still exist. Nothing that runs during their destruction may use
// m_ctl.
TfrmVacaciones::~TfrmVacaciones() = default;

// Keeps the end date from falling before the start and mirrors the range onto the list tab. With a
// range of 3 to 5 May, moving the start to 10 May gives 10 to 10 May in both places. Moving the
// end before the start snaps it back to the start.
void TfrmVacaciones::fechasCambian(bool primera)
{
    if (deFechaFIN->date() < deFechaINI->date()) {
        // Without the blocker, setDate would re-enter this slot through dateChanged. It covers
        // only this block, so later edits signal normally.
        const QSignalBlocker block(deFechaFIN);
        deFechaFIN->setDate(deFechaINI->date());
    }
    // The list's start is copied only when the start date changed; editing the end leaves a list
    // start chosen by the user alone.
    if (primera)
        deListaINI->setDate(deFechaINI->date());
    // Copied in both cases, because a new start may just have pushed the end forward.
    deListaFIN->setDate(deFechaFIN->date());
}

// Loads the employee and proposes the years of service as the year to charge. Setting the spin box
// also updates the controller's ejercicio through valueChanged, provided the value really differs.
void TfrmVacaciones::TraeEmpleado(int AClaveEmpleado)
{
    m_ctl->TraeEmpleado(AClaveEmpleado);
    // A key of 0 means no employee is loaded; the year already in the box is then kept.
    if (m_ctl->empleado().clave != 0)
        seEjercicio->setValue(m_ctl->empleado().antiguedad);
}

// Only starts the query; the grid is filled by llenaPorAnio when the controller emits
// porAnioCambio.
void TfrmVacaciones::OpenDataVacacionesPorEmpleado(int AClaveEmpleado)
{
    m_ctl->OpenDataVacacionesPorEmpleado(AClaveEmpleado);
}

// Copies the display texts already prepared by the controller into the labels. Runs on
// empleadoCambio and once from the constructor.
void TfrmVacaciones::muestraEmpleado()
{
    const EmpleadoVacaciones& e = m_ctl->empleado();
    lblNombre->setText(e.lblNombre);
    lblClave->setText(e.lblClave);
    lblReferencia->setText(e.lblReferencia);
    lblRegla->setText(e.lblRegla);
    lblFechaContratacion->setText(e.lblFechaContratacion);
    lblAntiguedad->setText(e.lblAntiguedad);
    // With no employee loaded the field is left untouched, so a key that found nobody stays
    // visible and can be corrected.
    if (e.clave != 0)
        edClaveEmpleado->setText(e.lblClave);
    TraeFoto();
}

void TfrmVacaciones::TraeFoto()
{
    const EmpleadoVacaciones& e = m_ctl->empleado();
    // The placeholder goes in first, so when no image is found the early return leaves it there
    // instead of the previous employee's photo.
    imgFoto->setPixmap(ui::sinFoto(imgFoto->contentsRect().size()));
    const QImage image = dialogs::fotoEmpleado(e.foto, e.clave, m_services.log, QStringLiteral("Vacaciones"));
    if (image.isNull())
        return;
    // Scales to fit while keeping proportions: a 440 by 260 image becomes 110 by 65 in the 110 by
    // 130 frame, and the label centres it.
    imgFoto->setPixmap(QPixmap::fromImage(image.scaled(imgFoto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Rebuilds all rows from the controller's yearly balances; an empty balance list clears the grid.
// The values are listed in the column order set in the constructor.
void TfrmVacaciones::llenaPorAnio()
{
    std::vector<QVariantList> rows;
    for (const AnioVacaciones& a : m_ctl->porAnio())
        rows.push_back({a.Antiguedad, a.Dias, a.Asignados, a.Disfrutados, a.PorDisfrutar});
    gcPorAnio->model().setRows(std::move(rows));
}

void TfrmVacaciones::llenaEmpleados()
{
    // Selection and row status stay in the controller and are handed over with the rows, so a
    // refill shows the current marks without the window storing them.
    dialogs::llenaBloque(gcEmpleados, m_ctl->empleados(), m_ctl->sel, &m_ctl->statusFila);
}

void TfrmVacaciones::llenaVacaciones()
{
    gcVacaciones->model().setRows(m_ctl->vacaciones());
}

// Runs the apply for the tab in view, over the range in the top panel.
void TfrmVacaciones::btnAplicarClick()
{
    // Read once before the run. Events may be processed while it works and the user could switch
    // tabs, yet the test afterwards must concern the page the run started from.
    const auto pagina = PaginaVacaciones(pcPaginas->currentIndex());
    // Needed even though the spin box has a change handler: if the box was never touched, its
    // initial value has not been sent to the controller.
    m_ctl->ejercicio = seEjercicio->value();
    m_ctl->Aplicar(pagina, deFechaINI->date(), deFechaFIN->date());
    // Shows the results tab when the controller asks for it, except after a block run, which
    // leaves the employee list in view; that list is filled with the status of each row.
    if (m_ctl->mostrarResultados() && pagina != PaginaVacaciones::PorBloque)
        pcPaginas->setCurrentIndex(int(PaginaVacaciones::Resultados));
}

// Follows the same path as btnAplicarClick, including the early reading of the tab, but does not
// send the service year beforehand.
void TfrmVacaciones::btnSuprimirClick()
{
    const auto pagina = PaginaVacaciones(pcPaginas->currentIndex());
    m_ctl->Suprimir(pagina, deFechaINI->date(), deFechaFIN->date());
    if (m_ctl->mostrarResultados() && pagina != PaginaVacaciones::PorBloque)
        pcPaginas->setCurrentIndex(int(PaginaVacaciones::Resultados));
}

void TfrmVacaciones::btnFiltrarClick()
{
    // Cleared before the dialog opens, so a single employee key left from earlier does not remain
    // in force beside the new filter.
    m_ctl->fClaveEmpleado = 0;
    dialogs::abrirFiltroEmpleados(m_services, QStringLiteral("Vacaciones"), this);
    // The dialog call's outcome is not examined, so the list is reloaded even if the filter did
    // not change.
    btnRefrescarClick();
}

// Clears the select-all box before loading, so it does not stay ticked over a freshly loaded list.
// The rows appear through empleadosCambio.
void TfrmVacaciones::btnRefrescarClick()
{
    cbSel->setChecked(false);
    m_ctl->OpenDataEmpleados();
}

void TfrmVacaciones::btnRefrescarVacacionesClick()
{
    // Uses the range on the list tab, which may differ from the one in the top panel if the user
    // edited it.
    m_ctl->OpenDataVacaciones(deListaINI->date(), deListaFIN->date());
}

// Registers a factory under the window's name, so the window can be created from that string
// without including its class. The new widget is handed to its Qt parent, which deletes it; with a
// null parent the caller has to take ownership.
TARVEX_REGISTER_WINDOW("TfrmVacaciones", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    return new TfrmVacaciones(s, parent);
});

} // namespace tarvex::schedules
