// The vacation-rule editor and the rule assignment window.
#include "schedules/ui/reglas_vacaciones_window.h"

#include "core/logic/connection.h"
#include "core/logic/login_state.h"
#include "core/ui/window_factory.h"
#include "dialogs/catalogue/ui/catalogue_window.h"
#include "dialogs/ui/employee_filter_dialog.h"
#include "dialogs/ui/employee_finder_dialog.h"
#include "dialogs/ui/picker_dialog.h"
#include "platform/grid/gridview.h"
#include "platform/ui/date_edit.h"
#include "dialogs/ui/bloque_empleados.h"
#include "platform/ui/number_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

// Kept outside the namespace because the macro declares a global function. Both windows of this
// unit call it, since either one may be the first to open.
static void initReglasIcons()
{
    Q_INIT_RESOURCE(icons);
}

namespace tarvex::schedules {

namespace {

// Makes a flat search button. The parent owns it, so callers may keep the pointer without deleting
// it.
QToolButton* botonBuscar(QWidget* parent, const QString& name, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setIcon(ui::icono(QStringLiteral("system-search")));
    b->setAutoRaise(true);
    return b;
}

// Makes a key field limited to digits by soloNumeros(), here with that function's default limits.
// Its text is read with toInt(), which gives 0 for an empty field.
QLineEdit* edicionClave(QWidget* parent, const QString& name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    ui::soloNumeros(e);
    e->setMaximumWidth(90);
    return e;
}

} // namespace

// --- Editor --------------------------------------------------------------------

TfrmReglasVacacionales::TfrmReglasVacacionales(core::CoreServices& services, QWidget* parent)
    : QWidget(parent), m_services(services),
      m_ctl(std::make_unique<ReglasVacacionalesController>(catalogue::catalogueEnv(services, this)))
{
    initReglasIcons();
    setObjectName(QStringLiteral("TfrmReglasVacacionales"));
    setWindowTitle(QStringLiteral("Reglas de Vacaciones"));
    auto* outer = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* nuevo = catalogue::botonPanel(this, QStringLiteral("btnNuevo"), QStringLiteral("Nuevo"), QStringLiteral("window-new"));
    auto* guardar = catalogue::botonPanel(this, QStringLiteral("btnGuardar"), QStringLiteral("Guardar"), QStringLiteral("drive-harddisk"));
    auto* suprimir = catalogue::botonPanel(this, QStringLiteral("btnSuprimir"), QStringLiteral("Suprimir"), QStringLiteral("process-stop"));
    connect(nuevo, &QToolButton::clicked, this, &TfrmReglasVacacionales::btnNuevoClick);
    connect(guardar, &QToolButton::clicked, this, &TfrmReglasVacacionales::btnGuardarClick);
    connect(suprimir, &QToolButton::clicked, this, &TfrmReglasVacacionales::btnSuprimirClick);
    top->addWidget(nuevo);
    top->addWidget(guardar);
    top->addWidget(suprimir);

    auto* campos = new QGridLayout;
    campos->addWidget(new QLabel(QStringLiteral("Clave: "), this), 0, 0);
    edClaveRegla = edicionClave(this, QStringLiteral("edClaveRegla"));
    // Enter loads the rule with the typed key; leaving the field in another way does not.
    catalogue::installEnterHandler(edClaveRegla, [this] { TraeRegla(edClaveRegla->text().toInt()); });
    btnBuscarRegla = botonBuscar(this, QStringLiteral("btnBuscarRegla"), QStringLiteral("Buscar Reglas de Vacaciones"));
    // The window passes itself as the receiver, and the search button as the last argument.
    connect(btnBuscarRegla, &QToolButton::clicked, this, [this] {
        dialogs::abrirSelector(m_services, QStringLiteral("TfrmSeleccionarReglas"), QStringLiteral("ReglasVacacionales"),
                               this, btnBuscarRegla);
    });
    lblClaveRegla = new QLabel(this);
    lblClaveRegla->setObjectName(QStringLiteral("lblClaveRegla"));
    auto* claveRow = new QHBoxLayout;
    claveRow->addWidget(edClaveRegla);
    claveRow->addWidget(btnBuscarRegla);
    claveRow->addWidget(lblClaveRegla);
    claveRow->addStretch(1);
    campos->addLayout(claveRow, 0, 1);
    campos->addWidget(new QLabel(QStringLiteral("Descripción: "), this), 1, 0);
    edDescripcion = new QLineEdit(this);
    edDescripcion->setObjectName(QStringLiteral("edDescripcion"));
    edDescripcion->setMaxLength(80);
    edDescripcion->setMinimumWidth(360);
    campos->addWidget(edDescripcion, 1, 1);

    auto* spins = new QHBoxLayout;
    spins->addWidget(new QLabel(QStringLiteral("Años: "), this));
    seYears = new QSpinBox(this);
    seYears->setObjectName(QStringLiteral("seYears"));
    // The same 0 to 70 limits the years typed into the grid in editaCelda(); the two places have
    // to be changed together.
    seYears->setRange(0, 70);
    seYears->setValue(kYearsPorOmision);
    spins->addWidget(seYears);
    auto* aplicarYears = new QPushButton(QStringLiteral("Aplicar"), this);
    aplicarYears->setObjectName(QStringLiteral("btnAplicarYears"));
    // Turning the spin box changes nothing in the list: the number of years is applied only by
    // this button.
    connect(aplicarYears, &QPushButton::clicked, this, &TfrmReglasVacacionales::btnAplicarYearsClick);
    spins->addWidget(aplicarYears);
    spins->addSpacing(24);
    spins->addWidget(new QLabel(QStringLiteral("Días: "), this));
    seDias = new QSpinBox(this);
    seDias->setObjectName(QStringLiteral("seDias"));
    // Paired with the upper limit of 140 that editaCelda() uses for the days column.
    seDias->setRange(0, 140);
    seDias->setValue(kDiasPorOmision);
    spins->addWidget(seDias);
    auto* aplicarDias = new QPushButton(QStringLiteral("Aplicar"), this);
    aplicarDias->setObjectName(QStringLiteral("btnAplicarDias"));
    connect(aplicarDias, &QPushButton::clicked, this, &TfrmReglasVacacionales::btnAplicarDiasClick);
    spins->addWidget(aplicarDias);
    spins->addStretch(1);
    campos->addLayout(spins, 2, 1);
    top->addSpacing(16);
    top->addLayout(campos, 1);
    outer->addLayout(top);

    gcReglas = new grid::TarvexGrid(this);
    gcReglas->setObjectName(QStringLiteral("gcReglas"));
    grid::GridColumn year(QStringLiteral("Year"), QStringLiteral("Años de Trabajo"), grid::EditItem::Label);
    year.width = 120;
    grid::GridColumn dias(QStringLiteral("Dias"), QStringLiteral("Días"), grid::EditItem::Label);
    dias.width = 80;
    // The order matters beyond the display: editaCelda() takes column 0 as Year and any other
    // column as Dias.
    gcReglas->setColumns({year, dias});
    // Sorting and header actions are off, so the rules stay in the order of the controller's list.
    gcReglas->view()->setSortingEnabled(false);
    gcReglas->view()->header()->setSectionsClickable(false);
    gcReglas->view()->header()->setSectionsMovable(false);
    // Several rows can be selected together, which btnAplicarDiasClick() uses to give them the
    // same number of days.
    gcReglas->view()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Years and days are typed into the grid: a double click asks for the cell's number.
    connect(gcReglas->view(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        // The view's own row number need not be the row in the list, so the source row is asked
        // for. An index without one is ignored.
        const QVariant row = index.data(grid::GridModel::SourceRowRole);
        if (row.isValid())
            editaCelda(row.toInt(), index.column());
    });
    outer->addWidget(gcReglas, 1);

    // Both signals are attached before abrir(), so the values it announces fill the panel and the
    // grid.
    connect(m_ctl.get(), &ReglasVacacionalesController::listaCambio, this, &TfrmReglasVacacionales::llenaLista);
    connect(m_ctl.get(), &ReglasVacacionalesController::panelCambio, this, &TfrmReglasVacacionales::muestraPanel);
    m_ctl->abrir();
    resize(700, 560);
}

TfrmReglasVacacionales::~TfrmReglasVacacionales() = default;

// Copies the panel to the controller before saving or deleting. The grid needs no such step,
// because editaCelda() writes straight into the controller's list.
void TfrmReglasVacacionales::leePanel()
{
    m_ctl->claveEdit = edClaveRegla->text().toInt();
    m_ctl->descripcion = edDescripcion->text();
    m_ctl->years = seYears->value();
    m_ctl->dias = seDias->value();
}

// Replaces the whole panel with the controller's values, so text typed since the last leePanel()
// gives way to them. Key 0 is shown as "0".
void TfrmReglasVacacionales::muestraPanel()
{
    edClaveRegla->setText(QString::number(m_ctl->claveEdit));
    lblClaveRegla->setText(m_ctl->claveLabel);
    edDescripcion->setText(m_ctl->descripcion);
    seYears->setValue(m_ctl->years);
    seDias->setValue(m_ctl->dias);
}

// Rebuilds the grid row by row from the controller's list; row n of the grid is entry n of the
// list, which editaCelda() depends on.
void TfrmReglasVacacionales::llenaLista()
{
    std::vector<QVariantList> rows;
    for (const FilaRegla& f : m_ctl->lista)
        rows.push_back({f.Year, f.Dias});
    gcReglas->model().setRows(std::move(rows));
    // The years box is brought in line with the list, as both can change together.
    seYears->setValue(m_ctl->years);
}

// Changes one number of one rule. With Dias at 12 in row 2, a double click on column 1 offers 12;
// entering 14 stores 14 in lista[2].Dias, redraws the grid and selects row 2 again. Nothing is
// saved here: the new number stays in the controller's list.
void TfrmReglasVacacionales::editaCelda(int row, int column)
{
    // Keeps a row outside the list, or any row of an empty list, from being indexed.
    if (row < 0 || row >= m_ctl->lista.size())
        return;
    FilaRegla& f = m_ctl->lista[row];
    // A reference, so that the assignment further down changes the list entry itself and not a
    // copy.
    int& valor = column == 0 ? f.Year : f.Dias;
    bool ok = false;
    // The dialog starts from the present value and accepts 0 to 70 for years and 0 to 140 for
    // days, in steps of 1.
    const int nuevo = QInputDialog::getInt(this, windowTitle(), column == 0 ? QStringLiteral("Años de Trabajo")
                                                                          : QStringLiteral("Días"),
                                           valor, 0, column == 0 ? 70 : 140, 1, &ok);
    // Cancelling leaves the entry and the grid as they were; ok tells this apart from an entered
    // 0.
    if (!ok)
        return;
    valor = nuevo;
    // The list was changed directly, without going through a controller method, so the grid has to
    // be refilled by hand. That drops the selection, which the next line restores.
    llenaLista();
    gcReglas->setCurrentSourceRow(row);
}

// Common entry for the Enter key and the rule picker; the loaded rule appears through the
// controller's signals.
void TfrmReglasVacacionales::TraeRegla(int ClaveRegla)
{
    m_ctl->TraeRegla(ClaveRegla);
}

void TfrmReglasVacacionales::btnNuevoClick()
{
    // The panel is not read beforehand, so unsaved text in it is not handed over.
    m_ctl->Nuevo();
    edDescripcion->setFocus();
}

void TfrmReglasVacacionales::btnGuardarClick()
{
    // Key, description, years and days are taken from the screen at this moment; edited grid rows
    // are in the controller already.
    leePanel();
    m_ctl->Guardar();
}

void TfrmReglasVacacionales::btnSuprimirClick()
{
    // Makes the key on screen the controller's claveEdit before the deletion is asked for.
    leePanel();
    m_ctl->Suprimir();
}

void TfrmReglasVacacionales::btnAplicarYearsClick()
{
    // The override cursor applies to the whole application and is stacked, so each set needs
    // exactly one restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The number goes in as an argument, so the key and description need not be copied.
    m_ctl->AplicarYears(seYears->value());
    QApplication::restoreOverrideCursor();
}

// Collects the selected rules and gives them the days of the spin box. With list rows 2 and 3
// selected and 14 in the box, the controller receives rows 2 and 3 with 14.
void TfrmReglasVacacionales::btnAplicarDiasClick()
{
    QList<int> filas;
    // selectedRows() yields one index per selected row, so a row is not collected twice for its
    // two columns. The order is that of the selection, not necessarily ascending.
    for (const QModelIndex& i : gcReglas->view()->selectionModel()->selectedRows()) {
        const QVariant row = i.data(grid::GridModel::SourceRowRole);
        if (row.isValid())
            filas << row.toInt();
    }
    // With nothing selected the list is empty and is passed on all the same; the controller
    // decides what that means.
    m_ctl->AplicarDias(filas, seDias->value());
}

// --- Assignment --------------------------------------------------------------------

TfrmAsignarReglasDeVacaciones::TfrmAsignarReglasDeVacaciones(core::CoreServices& services, QWidget* parent)
    : QWidget(parent), m_services(services),
      m_ctl(std::make_unique<AsignarReglasController>(
          AsignarReglasEnv{catalogue::catalogueEnv(services, this), services.state, [] { QApplication::processEvents(); }}))
{
    // Needed in this constructor too, because the rule editor may not have been opened before.
    initReglasIcons();
    setObjectName(QStringLiteral("TfrmAsignarReglasDeVacaciones"));
    setWindowTitle(QStringLiteral("Asignar Reglas de Vacaciones"));
    auto* outer = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Regla de Vacaciones: "), this));
    edClaveRegla = edicionClave(this, QStringLiteral("edClaveRegla"));
    // The rule to assign is set by loading it, either here with Enter or through the picker;
    // typing alone does not reach the controller.
    catalogue::installEnterHandler(edClaveRegla, [this] { TraeRegla(edClaveRegla->text().toInt()); });
    top->addWidget(edClaveRegla);
    auto* buscar = botonBuscar(this, QStringLiteral("btnBuscarRegla"), QStringLiteral("Buscar Reglas de Vacaciones"));
    // The button pointer is captured by value. The button is a child of this window, so it exists
    // whenever its own click arrives.
    connect(buscar, &QToolButton::clicked, this, [this, buscar] {
        dialogs::abrirSelector(m_services, QStringLiteral("TfrmSeleccionarReglas"),
                               QStringLiteral("AsignarReglasDeVacaciones"), this, buscar);
    });
    top->addWidget(buscar);
    lblClaveRegla = new QLabel(this);
    lblClaveRegla->setObjectName(QStringLiteral("lblClaveRegla"));
    lblDescripcionRegla = new QLabel(this);
    lblDescripcionRegla->setObjectName(QStringLiteral("lblDescripcionRegla"));
    lblDescripcionRegla->setMinimumWidth(280);
    top->addWidget(lblClaveRegla);
    top->addWidget(lblDescripcionRegla);
    top->addStretch(1);
    auto* asignar = catalogue::botonPanel(this, QStringLiteral("btnAsignar"), QStringLiteral("Asignar Regla de Vacaciones"),
                          QStringLiteral("system-users"));
    asignar->setMinimumWidth(170);
    connect(asignar, &QToolButton::clicked, this, &TfrmAsignarReglasDeVacaciones::btnAsignarClick);
    top->addWidget(asignar);
    outer->addLayout(top);

    auto* barra = new QHBoxLayout;
    auto* ubicacion = catalogue::botonPanel(this, QStringLiteral("btnFiltrarPorUbicacion"), QStringLiteral("Filtrar por ubicación"),
                            QStringLiteral("network-workgroup"));
    auto* porEmpleado = catalogue::botonPanel(this, QStringLiteral("btnFiltrarPorEmpleado"), QStringLiteral("Filtrar por Empleado"),
                              QStringLiteral("system-search"));
    auto* refrescar = catalogue::botonPanel(this, QStringLiteral("btnRefrescar"), QStringLiteral("Refrescar"), QStringLiteral("view-refresh"));
    connect(ubicacion, &QToolButton::clicked, this, &TfrmAsignarReglasDeVacaciones::btnFiltrarPorUbicacionClick);
    connect(porEmpleado, &QToolButton::clicked, this, &TfrmAsignarReglasDeVacaciones::btnFiltrarPorEmpleadoClick);
    connect(refrescar, &QToolButton::clicked, this, &TfrmAsignarReglasDeVacaciones::btnRefrescarClick);
    barra->addWidget(ubicacion);
    barra->addWidget(porEmpleado);
    barra->addWidget(refrescar);
    cbSel = new QCheckBox(QStringLiteral("Sel"), this);
    cbSel->setObjectName(QStringLiteral("cbSel"));
    // Listens to clicked and not toggled on purpose: clicked comes only from the user, so the
    // setChecked(false) in btnRefrescarClick() does not also call setTodos().
    connect(cbSel, &QCheckBox::clicked, this, [this](bool on) { m_ctl->setTodos(on); });
    barra->addSpacing(12);
    barra->addWidget(cbSel);
    barra->addStretch(1);
    outer->addLayout(barra);

    gcEmpleados = new grid::TarvexGrid(this);
    gcEmpleados->setObjectName(QStringLiteral("gcEmpleados"));
    // Each entry gives a field name, its caption and a width.
    dialogs::configuraBloque(gcEmpleados, 60, false,
                    {{QStringLiteral("ClaveEmpleado"), QStringLiteral("Clave Empleado"), 110},
                     {QStringLiteral("Nombre"), QStringLiteral("Nombre "), 220},
                     {QStringLiteral("ClaveRegla"), QStringLiteral("Clave Regla"), 80},
                     {QStringLiteral("DescripcionRegla"), QStringLiteral("Descripción Regla Vacacional"), 220},
                     {QStringLiteral("TipoNomina"), QStringLiteral("Tipo Nómina"), 80},
                     {QStringLiteral("TipoContrato"), QStringLiteral("Tipo Contrato"), 90},
                     {QStringLiteral("TipoRelacion"), QStringLiteral("Tipo Relación"), 90},
                     {QStringLiteral("Salario"), QStringLiteral("Salario "), 90},
                     {QStringLiteral("ClaveDepartamento"), QStringLiteral("Clave Departamento"), 130},
                     {QStringLiteral("DescripcionDepartamento"), QStringLiteral("Departamento"), 160},
                     {QStringLiteral("ClavePuesto"), QStringLiteral("Clave Puesto"), 90},
                     {QStringLiteral("DescripcionPuesto"), QStringLiteral("Puesto"), 160},
                     {QStringLiteral("ClaveSucursal"), QStringLiteral("Clave Sucursal"), 95},
                     {QStringLiteral("DescripcionSucursal"), QStringLiteral("Sucursal"), 160},
                     {QStringLiteral("ClaveCentroDeCosto"), QStringLiteral("Clave Centro de Costo"), 140},
                     {QStringLiteral("DescripcionCentroDeCosto"), QStringLiteral("Centro de Costo"), 160},
                     {QStringLiteral("ClavePlan"), QStringLiteral("Clave Plan"), 80},
                     {QStringLiteral("DescripcionPlan"), QStringLiteral("Plan"), 160},
                     {QStringLiteral("RFC"), QStringLiteral("RFC "), 120},
                     {QStringLiteral("CURP"), QStringLiteral("CURP "), 160},
                     {QStringLiteral("SeguroSocial"), QStringLiteral("Seguro Social"), 110},
                     {QStringLiteral("Referencia"), QStringLiteral("Referencia "), 100},
                     {QStringLiteral("Sexo"), QStringLiteral("Sexo "), 50},
                     {QStringLiteral("Status"), QStringLiteral("Status "), 60},
                     {QStringLiteral("TelefonoCasa"), QStringLiteral("Teléfono Casa"), 110},
                     {QStringLiteral("TelefonoCelular"), QStringLiteral("Teléfono Celular"), 110},
                     {QStringLiteral("EMail"), QStringLiteral("eMail"), 180}});
    // A row's tick is changed in the controller, not in the grid, which shows it on the next
    // llenaLista().
    dialogs::conectaSel(gcEmpleados, this, [this](int row) { m_ctl->cambiaSel(row); });
    outer->addWidget(gcEmpleados, 1);

    connect(m_ctl.get(), &AsignarReglasController::empleadosCambio, this, &TfrmAsignarReglasDeVacaciones::llenaLista);
    // A change in a single row also refills the whole list; there is no separate update for one
    // row.
    connect(m_ctl.get(), &AsignarReglasController::filaCambio, this, &TfrmAsignarReglasDeVacaciones::llenaLista);
    // The key is written to the field as well as to the label, so after a pick from the dialog the
    // field shows the rule that is really loaded.
    connect(m_ctl.get(), &AsignarReglasController::reglaCambio, this, [this] {
        lblClaveRegla->setText(m_ctl->lblClaveRegla);
        edClaveRegla->setText(m_ctl->lblClaveRegla);
        lblDescripcionRegla->setText(m_ctl->lblDescripcion);
    });
    // The constructor does not load employees. The grid stays empty until one of the filters or
    // "Refrescar" calls OpenDataEmpleados().
    resize(1100, 600);
}

TfrmAsignarReglasDeVacaciones::~TfrmAsignarReglasDeVacaciones() = default;

// Draws the employees together with the selection marks held in the controller, so ticks survive a
// refill as long as sel keeps them.
void TfrmAsignarReglasDeVacaciones::llenaLista()
{
    dialogs::llenaBloque(gcEmpleados, m_ctl->empleados(), m_ctl->sel);
}

// Loads the rule in the controller; reglaCambio then updates the labels and the key field.
void TfrmAsignarReglasDeVacaciones::TraeRegla(int ClaveRegla)
{
    m_ctl->TraeRegla(ClaveRegla);
}

// Filters by location. The employee key is cleared in both places that hold it, this window and
// the controller, because an earlier choice of one employee would otherwise go on narrowing the
// list.
void TfrmAsignarReglasDeVacaciones::btnFiltrarPorUbicacionClick()
{
    fClaveEmpleado = 0;
    m_ctl->fClaveEmpleado = 0;
    dialogs::abrirFiltroEmpleados(m_services, QStringLiteral("AsignarReglasDeVacaciones"), this);
    // The list is read again after the dialog whatever its outcome, since no result is tested.
    btnRefrescarClick();
}

// The counterpart of the location filter: the five location keys and the plan and post are not
// allowed to narrow the search for one person. After a filter on department 4, choosing employee
// 27 leaves department 0 and employee 27.
void TfrmAsignarReglasDeVacaciones::btnFiltrarPorEmpleadoClick()
{
    dialogs::FiltroEmpleados f = m_ctl->filtroEmpleados();
    // The filter is a copy, so the zeros take effect only through setFiltroEmpleados() on the next
    // line.
    f.fClavePlan = f.fClaveDepartamento = f.fClavePuesto = f.fClaveSucursal = f.fClaveCentroDeCosto = 0;
    m_ctl->setFiltroEmpleados(f);
    dialogs::abrirBuscarEmpleado(m_services, QStringLiteral("AsignarReglasDeVacaciones"), this, this);
    // The finder works on this window, so its key has to be carried over to the controller before
    // the refresh; otherwise the query would use the old one.
    m_ctl->fClaveEmpleado = fClaveEmpleado;
    btnRefrescarClick();
}

// Ends both filter methods and also serves its own button. "Sel" is unticked first, so the box
// does not claim that a freshly read list is fully selected.
void TfrmAsignarReglasDeVacaciones::btnRefrescarClick()
{
    cbSel->setChecked(false);
    m_ctl->OpenDataEmpleados();
}

void TfrmAsignarReglasDeVacaciones::btnAsignarClick()
{
    // Nothing is read from the widgets: the controller already holds the loaded rule and the
    // ticked rows. A key typed without Enter is therefore not the one assigned.
    m_ctl->AsignarRegla();
}

// Makes the editor available by name; the object name set in its constructor is the same text.
TARVEX_REGISTER_WINDOW("TfrmReglasVacacionales", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    return new TfrmReglasVacacionales(s, parent);
});
// The assignment window has its own entry, so it can be opened without the editor.
TARVEX_REGISTER_WINDOW("TfrmAsignarReglasDeVacaciones", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    return new TfrmAsignarReglasDeVacaciones(s, parent);
});

} // namespace tarvex::schedules
