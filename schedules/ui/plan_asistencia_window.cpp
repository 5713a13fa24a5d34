/*
 * Builds the attendance plan window and passes data between its widgets and a
 * PlanAsistenciaController. Buttons that act on the panel first copy it with leePanel() and then
 * call the controller, whose signals bring back the panel, the turn list or the calendar slots for
 * redrawing. Picker dialogs receive the window itself as their target and deliver keys through its
 * override methods, which forward them. The flag bEditing is shared by the redraws and the change
 * handlers: while it is set, a handler does not write a widget's value back to the controller. The
 * constructor connects the controller's signals before it opens the controller and fills the
 * widgets.
 */
#include "schedules/ui/plan_asistencia_window.h"

#include "core/logic/connection.h"
#include "core/logic/login_state.h"
#include "core/logic/services.h"
#include "core/ui/window_factory.h"
#include "dialogs/catalogue/ui/catalogue_window.h"
#include "dialogs/ui/picker_dialog.h"
#include "platform/grid/exports.h"
#include "platform/grid/gridview.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/seams.h"
#include "platform/ui/number_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace tarvex::schedules {

namespace {

// Shared by the four export formats, so they carry the same title.
const QString kTituloExporta = QStringLiteral("Tarvex Calendario de Asistencia");

// Field names are read as Latin-1 because they are plain ASCII, while captions need UTF-8 for
// accents such as "Día". A null format leaves the column's own default display format in place.
grid::GridColumn col(const char* field, const char* caption, int width, grid::EditItem item = grid::EditItem::Label,
                     const char* format = nullptr)
{
    grid::GridColumn c(QString::fromLatin1(field), QString::fromUtf8(caption), item);
    c.width = width;
    if (format)
        c.displayFormat = QString::fromLatin1(format);
    return c;
}

// The order of these 20 columns is a contract with llenaLista(), which fills each row by position.
// Inserting or moving a column here needs the same change there, or values would appear under the
// wrong captions.
QList<grid::GridColumn> columnasPlan()
{
    using grid::EditItem;
    // Year and MesNum are never shown; they exist so that the grid can group by them.
    auto anio = col("Year", "Año", 50, EditItem::Label);
    anio.visible = false;
    auto mesNum = col("MesNum", "Mes", 50, EditItem::Label);
    mesNum.visible = false;
    return {col("Tipo", "Tipo", 150, EditItem::LabelLeft),
            col("Dia", "Día", 45, EditItem::DateDay, "ddd"),
            col("Fecha", "Fecha", 75, EditItem::Date, "dd/mm/yy"),
            col("Entrada", "Entrada", 60, EditItem::Time),
            col("Salida", "Salida", 60, EditItem::Time),
            col("EntradaComida", "Entrada Comida", 100, EditItem::Time),
            col("SalidaComida", "Salida Comida", 95, EditItem::Time),
            col("Tolerancia", "Tolerancia", 65),
            col("ClaveHorario", "Clave Horario", 90),
            col("DescripcionHorario", "Descripción Horario", 140, EditItem::LabelLeft),
            col("ClaveCalendario", "Clave Calendario", 110),
            col("DescripcionCalendario", "Descripción Calendario", 150, EditItem::LabelLeft),
            col("EntradaAntes", "EA", 35),
            col("EntradaDespues", "ED", 35),
            col("SalidaAntes", "SA", 35),
            col("SalidaDespues", "SD", 35),
            col("ID", "ID", 40),
            col("Mes", "Mes", 50, EditItem::Mes, "mmm"),
            anio,
            mesNum};
}

} // namespace

PlanAsistenciaWindow::PlanAsistenciaWindow(core::CoreServices& services, QWidget* parent)
    : QWidget(parent), m_services(services)
{
    setObjectName(QStringLiteral("TfraPlanAsistencia"));
    setWindowTitle(QStringLiteral("Plan de Asistencia"));
    m_ctl = std::make_unique<PlanAsistenciaController>(catalogue::catalogueEnv(services, this), services.clock);

    auto* top = new QVBoxLayout(this);
    auto* cabecera = new QHBoxLayout;
    auto* form = new QFormLayout;
    auto* claveFila = new QHBoxLayout;
    edClavePlan = new QLineEdit(this);
    edClavePlan->setObjectName(QStringLiteral("edClavePlan"));
    // Nine digits at most: 999999999 fits in a 32-bit int, so the toInt() calls on this field
    // cannot overflow.
    ui::soloNumeros(edClavePlan, 0, 999999999);
    edClavePlan->setMaximumWidth(90);
    // Enter loads the plan with the typed key. An empty field converts to 0, which is passed on as
    // it is.
    catalogue::installEnterHandler(edClavePlan, [this] { TraePlan(edClavePlan->text().toInt()); });
    lblClavePlan = new QLabel(this);
    lblClavePlan->setObjectName(QStringLiteral("lblClavePlan"));
    lblClavePlan->setMinimumWidth(60);
    btnBuscaPlan = new QToolButton(this);
    btnBuscaPlan->setObjectName(QStringLiteral("btnBuscaPlan"));
    btnBuscaPlan->setText(QStringLiteral("Buscar Plan"));
    // The window passes itself as the receiver of the pick, and the button as the last argument.
    connect(btnBuscaPlan, &QToolButton::clicked, this, [this] {
        dialogs::abrirSelector(m_services, QStringLiteral("TfrmSeleccionarPlanes"), QStringLiteral("PlanAsistencia"), this,
                               btnBuscaPlan);
    });
    claveFila->addWidget(edClavePlan);
    claveFila->addWidget(lblClavePlan);
    claveFila->addWidget(btnBuscaPlan);
    claveFila->addStretch(1);
    form->addRow(QStringLiteral("Clave: "), claveFila);
    edDescripcionPlan = new QLineEdit(this);
    edDescripcionPlan->setObjectName(QStringLiteral("edDescripcionPlan"));
    edDescripcionPlan->setMaxLength(100);
    edDescripcionPlan->setMinimumWidth(360);
    form->addRow(QStringLiteral("Descripción: "), edDescripcionPlan);
    // What is typed reaches the controller at once, so no later redisplay loses it.
    connect(edClavePlan, &QLineEdit::textChanged, this, [this](const QString& t) {
        // During a redraw the text comes from the controller already, so writing it back is
        // skipped. Clearing the field by hand stores 0.
        if (!bEditing)
            m_ctl->claveEdit = t.toInt();
    });
    connect(edDescripcionPlan, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!bEditing)
            m_ctl->descripcion = t;
    });
    cabecera->addLayout(form, 1);
    auto* nuevo = catalogue::botonPanel(this, QStringLiteral("btnNuevo"), QStringLiteral("Nuevo"), QStringLiteral("window-new"));
    auto* guardar =
        catalogue::botonPanel(this, QStringLiteral("btnGuardar"), QStringLiteral("Guardar"), QStringLiteral("drive-harddisk"));
    auto* suprimir =
        catalogue::botonPanel(this, QStringLiteral("btnSuprimir"), QStringLiteral("Suprimir"), QStringLiteral("process-stop"));
    connect(nuevo, &QToolButton::clicked, this, &PlanAsistenciaWindow::btnNuevoClick);
    connect(guardar, &QToolButton::clicked, this, &PlanAsistenciaWindow::btnGuardarClick);
    connect(suprimir, &QToolButton::clicked, this, &PlanAsistenciaWindow::btnSuprimirClick);
    cabecera->addWidget(nuevo);
    cabecera->addWidget(guardar);
    cabecera->addWidget(suprimir);
    top->addLayout(cabecera);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl"));
    top->addWidget(m_tabs, 1);

    // The "Plan" tab.
    auto* plan = new QWidget(m_tabs);
    auto* pv = new QVBoxLayout(plan);
    auto* fuente = new QGridLayout;
    btnBuscaHorario = new QToolButton(plan);
    btnBuscaHorario->setObjectName(QStringLiteral("btnBuscaHorario"));
    btnBuscaHorario->setText(QStringLiteral("Horario"));
    btnBuscaHorario->setToolTip(QStringLiteral("Buscar Horario"));
    connect(btnBuscaHorario, &QToolButton::clicked, this, [this] {
        dialogs::abrirSelector(m_services, QStringLiteral("TfrmSeleccionarHorarios"), QStringLiteral("PlanAsistencia"), this,
                               btnBuscaHorario);
    });
    btnBuscaCalendario = new QToolButton(plan);
    btnBuscaCalendario->setObjectName(QStringLiteral("btnBuscaCalendario"));
    btnBuscaCalendario->setText(QStringLiteral("Calendario"));
    btnBuscaCalendario->setToolTip(QStringLiteral("Buscar Calendario"));
    connect(btnBuscaCalendario, &QToolButton::clicked, this, [this] {
        // Choosing a calendar puts "Aplicar a" back to its first entry before the picker opens,
        // and it stays there even if nothing is picked.
        cbAplicaA->setCurrentIndex(0);
        dialogs::abrirSelector(m_services, QStringLiteral("TfrmSeleccionarCalendarios"), QStringLiteral("PlanAsistencia"),
                               this, btnBuscaCalendario);
    });
    lblDescripcion = new QLabel(plan);
    lblDescripcion->setObjectName(QStringLiteral("lblDescripcion"));
    lblDescripcion->setMinimumWidth(260);
    QFont negrita = lblDescripcion->font();
    negrita.setBold(true);
    lblDescripcion->setFont(negrita);
    fuente->addWidget(btnBuscaHorario, 0, 0);
    fuente->addWidget(btnBuscaCalendario, 0, 1);
    fuente->addWidget(lblDescripcion, 0, 2, 1, 4);
    fuente->addWidget(new QLabel(QStringLiteral("Aplicar a: "), plan), 1, 0);
    cbAplicaA = new QComboBox(plan);
    cbAplicaA->setObjectName(QStringLiteral("cbAplicaA"));
    // leePanel() hands on the index and not the text, so the order of diasAplicaA() carries the
    // meaning.
    cbAplicaA->addItems(diasAplicaA());
    fuente->addWidget(cbAplicaA, 1, 1);
    fuente->addWidget(new QLabel(QStringLiteral("Día"), plan), 1, 2, Qt::AlignRight);
    edDia = new QSpinBox(plan);
    edDia->setObjectName(QStringLiteral("edDia"));
    edDia->setRange(1, 140);
    fuente->addWidget(edDia, 1, 3);
    auto* generar = new QHBoxLayout;
    cbGenerarDias = new QCheckBox(QStringLiteral("Generar"), plan);
    cbGenerarDias->setObjectName(QStringLiteral("cbGenerarDias"));
    edDias = new QSpinBox(plan);
    edDias->setObjectName(QStringLiteral("edDias"));
    edDias->setRange(1, 10000);
    dtApartirDe = ui::campoFecha(plan, QStringLiteral("dtApartirDe"));
    generar->addWidget(cbGenerarDias);
    generar->addWidget(edDias);
    generar->addWidget(new QLabel(QStringLiteral("días a partir de"), plan));
    generar->addWidget(dtApartirDe);
    generar->addSpacing(24);
    generar->addWidget(new QLabel(QStringLiteral("De"), plan));
    dtFechaINI = ui::campoFecha(plan, QStringLiteral("dtFechaINI"));
    generar->addWidget(dtFechaINI);
    generar->addWidget(new QLabel(QStringLiteral("a"), plan));
    dtFechaFIN = ui::campoFecha(plan, QStringLiteral("dtFechaFIN"));
    generar->addWidget(dtFechaFIN);
    generar->addSpacing(16);
    auto* aplicar = catalogue::botonPanel(plan, QStringLiteral("btnAplicar"), QStringLiteral("Añade los días seleccionados"),
                                          QStringLiteral("appointment-new"));
    aplicar->setText(QStringLiteral("Añadir"));
    auto* remover = catalogue::botonPanel(plan, QStringLiteral("btnRemover"),
                                          QStringLiteral("Suprime los días seleccionados"), QStringLiteral("process-stop"));
    remover->setText(QStringLiteral("Quitar"));
    connect(aplicar, &QToolButton::clicked, this, &PlanAsistenciaWindow::btnAplicarClick);
    connect(remover, &QToolButton::clicked, this, &PlanAsistenciaWindow::btnRemoverClick);
    generar->addStretch(1);
    fuente->addLayout(generar, 2, 0, 1, 6);
    fuente->setColumnStretch(5, 1);
    auto* fuenteFila = new QHBoxLayout;
    fuenteFila->addLayout(fuente, 1);
    fuenteFila->addWidget(aplicar);
    fuenteFila->addWidget(remover);
    pv->addLayout(fuenteFila);
    m_grid = new grid::TarvexGrid(plan);
    m_grid->setObjectName(QStringLiteral("gcPlanAsistencia"));
    m_grid->setColumns(columnasPlan());
    m_grid->setHeaderHeight(36);
    // Grouping takes column positions, which are looked up by field name and therefore need
    // setColumns() to have run. Year comes before MesNum so that January 2024 and January 2025
    // fall into separate groups.
    m_grid->setGrouping({m_grid->model().columnIndex(QStringLiteral("Year")),
                         m_grid->model().columnIndex(QStringLiteral("MesNum"))});
    pv->addWidget(m_grid, 1);
    auto* exports = new QHBoxLayout;
    exports->addStretch(1);
    struct Exp {
        const char* name;
        const char* hint;
        const char* text;
    };
    // The position of each entry is the kind that exporta() switches on: 0 Excel, 1 XML, 2 TXT and
    // 3 HTML. Reordering the table without the switch would make a button write another format.
    const Exp exps[] = {{"btnExportaExcel", "Exporta Excel", "Excel"},
                        {"btnExportaXML", "Exporta XML", "XML"},
                        {"btnExportaTXT", "Exporta TXT", "TXT"},
                        {"btnExportaHTML", "Exporta HTML", "HTML"}};
    for (int k = 0; k < 4; ++k) {
        auto* b = new QToolButton(plan);
        b->setObjectName(QString::fromLatin1(exps[k].name));
        b->setToolTip(QString::fromLatin1(exps[k].hint));
        b->setText(QString::fromLatin1(exps[k].text));
        b->setAutoRaise(true);
        // k is captured by value, so each button keeps its own number after the loop has ended.
        connect(b, &QToolButton::clicked, this, [this, k] { exporta(k); });
        exports->addWidget(b);
    }
    pv->addLayout(exports);
    m_tabs->addTab(plan, QStringLiteral("Plan"));

    // The detection tab.
    auto* deteccion = new QWidget(m_tabs);
    auto* dv = new QVBoxLayout(deteccion);
    cbDeteccionAutomatica = new QCheckBox(
        QStringLiteral("Activar la Detección Automática de Calendarios (el primer calendario será el calendario base, "
                       "se tomará el lunes como día 1)"),
        deteccion);
    cbDeteccionAutomatica->setObjectName(QStringLiteral("cbDeteccionAutomatica"));
    // The switch takes effect at once through setDeteccion(), without waiting for Guardar. The
    // guard matters because muestraPanel() also calls setChecked(), which emits toggled when the
    // state changes.
    connect(cbDeteccionAutomatica, &QCheckBox::toggled, this, [this](bool on) {
        if (!bEditing)
            m_ctl->setDeteccion(on);
    });
    dv->addWidget(cbDeteccionAutomatica);
    m_gridCalendarios = new grid::TarvexGrid(deteccion);
    m_gridCalendarios->setObjectName(QStringLiteral("gcCalendarios"));
    m_gridCalendarios->setColumns({col("SelectCalendario", "Sel. Calendario", 100, grid::EditItem::Button),
                                   col("ClaveCalendario", "Clave", 70), col("DescripcionCalendario", "Descripción", 320,
                                                                              grid::EditItem::LabelLeft)});
    m_gridCalendarios->setHeaderHeight(36);
    // Follows the selected slot. A negative row means that nothing is current, and the last slot
    // is then kept. Row changes caused by refilling the grid are ignored through bEditing.
    connect(m_gridCalendarios, &grid::TarvexGrid::currentRowChanged, this, [this](int fila) {
        if (!bEditing && fila >= 0)
            m_ctl->slotActual = fila;
    });
    // The slot's "Sel. Calendario" button.
    connect(m_gridCalendarios, &grid::TarvexGrid::rowDoubleClicked, this, [this](int fila) {
        // The slot is fixed before the picker opens, so that a calendar chosen there is meant for
        // the row that was double-clicked. A double click on any column of the row does this, not
        // only one on the button column.
        m_ctl->slotActual = fila;
        dialogs::abrirSelector(m_services, QStringLiteral("TfrmSeleccionarCalendarios"),
                               QStringLiteral("PlanAsistenciaCalendario"), this, m_gridCalendarios);
    });
    m_gridCalendarios->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_gridCalendarios->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // exec() blocks until the menu closes, so a menu on the stack is enough.
        QMenu menu(this);
        menu.addAction(QStringLiteral("Suprimir"), this, &PlanAsistenciaWindow::mnuSuprimirClick);
        // For a scroll area the requested point is given in viewport coordinates; mapping it from
        // the view would shift the menu by the header height.
        menu.exec(m_gridCalendarios->view()->viewport()->mapToGlobal(p));
    });
    dv->addWidget(m_gridCalendarios, 1);
    m_tabs->addTab(deteccion, QStringLiteral("Detección Automática de Calendarios"));

    // From here on the controller drives the display: whatever changes its rows, slots or panel
    // values reaches the widgets through these three signals.
    connect(m_ctl.get(), &PlanAsistenciaController::listaCambio, this, &PlanAsistenciaWindow::llenaLista);
    connect(m_ctl.get(), &PlanAsistenciaController::grupoCambio, this, &PlanAsistenciaWindow::llenaCalendarios);
    connect(m_ctl.get(), &PlanAsistenciaController::panelCambio, this, &PlanAsistenciaWindow::muestraPanel);

    bEditing = true;
    m_ctl->abrir();
    bEditing = false;
    // These two dates and the day count are set only here. muestraPanel() leaves them alone, so
    // later on they travel just from the widgets to the controller, in leePanel().
    dtFechaINI->setDate(m_ctl->fechaIni);
    dtFechaFIN->setDate(m_ctl->fechaFin);
    dtApartirDe->setDate(m_ctl->apartirDe);
    edDias->setValue(m_ctl->edDias);
    // The three fills are called outright, so the first display does not depend on which signals
    // abrir() emitted.
    muestraPanel();
    llenaLista();
    llenaCalendarios();
    m_tabs->setCurrentIndex(0);
    resize(1250, 640);
}

PlanAsistenciaWindow::~PlanAsistenciaWindow() = default;

// Takes a snapshot of the panel for the controller. The key and description are usually there
// already through their change handlers, but the day, range and generation fields arrive only by
// this route. It has to run before an action that uses them. The current slot is not part of it.
void PlanAsistenciaWindow::leePanel()
{
    m_ctl->claveEdit = edClavePlan->text().toInt();
    m_ctl->descripcion = edDescripcionPlan->text();
    // Written straight to the field; setDeteccion() is used only when the box is toggled by hand.
    m_ctl->deteccion = cbDeteccionAutomatica->isChecked();
    m_ctl->aplicaA = cbAplicaA->currentIndex();
    m_ctl->edDia = edDia->value();
    m_ctl->generar = cbGenerarDias->isChecked();
    m_ctl->edDias = edDias->value();
    m_ctl->apartirDe = dtApartirDe->date();
    m_ctl->fechaIni = dtFechaINI->date();
    m_ctl->fechaFin = dtFechaFIN->date();
}

void PlanAsistenciaWindow::muestraPanel()
{
    // The previous value is restored at the end instead of plain false, so a caller that had
    // already raised the guard still finds it raised.
    const bool editing = bEditing;
    bEditing = true;
    // Key 0 is shown as an empty field and 12 as "12". leePanel() turns the empty text back into
    // 0, so the round trip loses nothing.
    edClavePlan->setText(m_ctl->claveEdit != 0 ? QString::number(m_ctl->claveEdit) : QString());
    lblClavePlan->setText(m_ctl->claveLabel);
    edDescripcionPlan->setText(m_ctl->descripcion);
    cbDeteccionAutomatica->setChecked(m_ctl->deteccion);
    // With automatic detection on, the schedule and calendar buttons of the "Plan" tab cannot be
    // used.
    btnBuscaHorario->setEnabled(!m_ctl->deteccion);
    btnBuscaCalendario->setEnabled(!m_ctl->deteccion);
    lblDescripcion->setText(m_ctl->lblDescripcion);
    // An invalid date leaves the field showing what it had.
    if (m_ctl->apartirDe.isValid())
        dtApartirDe->setDate(m_ctl->apartirDe);
    bEditing = editing;
}

// Rebuilds the whole turn list from the controller's filas, one row per turn, with the values in
// the column order of columnasPlan().
void PlanAsistenciaWindow::llenaLista()
{
    std::vector<QVariantList> rows;
    rows.reserve(m_ctl->filas.size());
    for (const engine::THorario& t : m_ctl->filas) {
        // The entry decides the group. A turn from 31 January 2024 at 22:00 to 1 February at 06:00
        // gets year 2024 and month 1, and so stands under January.
        const QDate d = t.Entrada.date();
        // Day, date and month columns receive the same Entrada value and differ only in their
        // display format. The four clock times are cut down to their time part.
        rows.push_back({t.Tipo, t.Entrada, t.Entrada, t.Entrada.time(), t.Salida.time(), t.EntradaComida.time(),
                        t.SalidaComida.time(), t.Tolerancia, t.ClaveHorario, t.DescripcionHorario, t.ClaveCalendario,
                        t.DescripcionCalendario, t.EntradaAntes, t.EntradaDespues, t.SalidaAntes, t.SalidaDespues, t.ID,
                        t.Entrada, d.year(), d.month()});
    }
    m_grid->model().setRows(std::move(rows));
}

void PlanAsistenciaWindow::llenaCalendarios()
{
    // Refilling and reselecting can move the current row. The guard keeps those moves from
    // overwriting slotActual before it is used below.
    bEditing = true;
    std::vector<QVariantList> rows;
    // Slots are added in their stored order, so a row number is also a slot index; slotActual
    // relies on this.
    for (const SlotCalendario& s : m_ctl->calendarios)
        // The slot's button face.
        rows.push_back({s.SelectCalendario.isEmpty() ? QStringLiteral("...") : s.SelectCalendario, s.ClaveCalendario,
                        s.DescripcionCalendario});
    m_gridCalendarios->model().setRows(std::move(rows));
    // New rows drop the selection, so the slot in use is selected again.
    m_gridCalendarios->setCurrentSourceRow(m_ctl->slotActual);
    bEditing = false;
}

void PlanAsistenciaWindow::exporta(int kind)
{
    // The environment only points at the services and this window; it is built anew for each
    // export and lasts for the call.
    grid::ExportEnv env{m_services.state.sRutaPrograma, &m_services.dialogs, &m_services.boxes, &m_services.shell, this};
    // The numbers are those of the button table in the constructor; HTML, kind 3, is taken by the
    // default branch.
    switch (kind) {
    case 0: grid::ExportaXLS(*m_grid, kTituloExporta, env); break;
    case 1: grid::ExportaXML(*m_grid, kTituloExporta, env); break;
    case 2: grid::ExportaTXT(*m_grid, kTituloExporta, env); break;
    default: grid::ExportaHTML(*m_grid, kTituloExporta, env); break;
    }
}

// Reached both from Enter in the key field and from the plan picker. The result is not read here:
// the controller's signals show it.
void PlanAsistenciaWindow::TraePlan(int clave)
{
    setCursor(Qt::WaitCursor);
    m_ctl->TraePlan(clave);
    unsetCursor();
}

// Receives a schedule key and leaves the work, including any change of the panel, to the
// controller.
void PlanAsistenciaWindow::TraeHorario(int clave)
{
    m_ctl->TraeHorario(clave);
}

void PlanAsistenciaWindow::TraeCalendario(int clave)
{
    m_ctl->TraeCalendario(clave);
}

// This and EscribeCalendario() serve the picker that fills slots. Both return the controller's
// answer unchanged, so the caller sees its result.
bool PlanAsistenciaWindow::SeRepite(int clave)
{
    return m_ctl->SeRepite(clave);
}

int PlanAsistenciaWindow::EscribeCalendario(int clave, const QString& descripcion)
{
    return m_ctl->EscribeCalendario(clave, descripcion);
}

void PlanAsistenciaWindow::btnNuevoClick()
{
    // Unlike the other buttons of the header, this one does not copy the panel first. The focus
    // then goes to the description, ready for typing.
    m_ctl->btnNuevo();
    edDescripcionPlan->setFocus();
}

void PlanAsistenciaWindow::btnGuardarClick()
{
    // The panel is copied before saving, so settings without a change handler are included.
    leePanel();
    setCursor(Qt::WaitCursor);
    m_ctl->Guardar();
    unsetCursor();
}

void PlanAsistenciaWindow::btnSuprimirClick()
{
    // Copies the panel first, so the controller sees the key now in the field even if Enter was
    // not pressed.
    leePanel();
    m_ctl->Suprimir();
}

void PlanAsistenciaWindow::btnAplicarClick()
{
    // Range, day and generation options count only from this copy on. Changing the days from 30 to
    // 60 leaves 30 in the controller until leePanel() has run.
    leePanel();
    setCursor(Qt::WaitCursor);
    m_ctl->Aplicar();
    unsetCursor();
}

void PlanAsistenciaWindow::btnRemoverClick()
{
    // Uses the same panel values as btnAplicarClick(), so the range on screen also applies to the
    // removal.
    leePanel();
    setCursor(Qt::WaitCursor);
    m_ctl->Remover();
    unsetCursor();
}

void PlanAsistenciaWindow::mnuSuprimirClick()
{
    // Clears the slot last made current, which is the one tracked by the row handler.
    m_ctl->LimpiaSlot(m_ctl->slotActual);
}

// Registers the creation of this window under the name that is also its object name. The widget is
// returned as a plain pointer; a non-null parent takes ownership of it.
TARVEX_REGISTER_WINDOW("TfraPlanAsistencia", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    return new PlanAsistenciaWindow(s, parent);
});

} // namespace tarvex::schedules
