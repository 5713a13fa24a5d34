// "Herramientas Empleados": list, filters, ticks and the settings panel bound
// to HerramientasEmpleadosController.
#include "employees/ui/herramientas_empleados_window.h"

#include "core/logic/connection.h"
#include "core/ui/window_factory.h"
#include "dialogs/ui/employee_filter_dialog.h"
#include "dialogs/ui/employee_finder_dialog.h"
#include "dialogs/ui/picker_dialog.h"
#include "platform/grid/gridview.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace tarvex::employees {

namespace {

// Decodes each literal as UTF-8, so accented captions come out right whatever the system's local
// encoding is.
QStringList u(std::initializer_list<const char*> l)
{
    QStringList r;
    for (const char* s : l)
        r << QString::fromUtf8(s);
    return r;
}

// Shared by the payroll type and the tardiness period combos. panel() passes on the index and not
// the text, so the order is part of the meaning: "Quincenal" is sent as 1. Reordering the list
// would change what gets applied.
const QStringList kPeriodos = u({"Semanal", "Quincenal", "Mensual", "Catorcenal", "Especial"});

// Adding items to an empty combo makes Qt select the first one, so each combo built here starts at
// index 0 rather than at -1.
QComboBox* combo(QWidget* parent, const char* nombre, const QStringList& items)
{
    auto* cb = new QComboBox(parent);
    cb->setObjectName(QLatin1String(nombre));
    cb->addItems(items);
    return cb;
}

// An empty texto gives a bare box, which suits the form rows that carry their caption in a
// separate label.
QCheckBox* marca(QWidget* parent, const char* nombre, const QString& texto, bool on)
{
    auto* c = new QCheckBox(texto, parent);
    c->setObjectName(QLatin1String(nombre));
    c->setChecked(on);
    return c;
}

} // namespace

// The order of the steps matters. The grid and the pages are built first because muestra() writes
// to both, then the cambio signal is connected, and the first load comes last so that a change
// announced during it finds the widgets in place.
HerramientasEmpleadosWindow::HerramientasEmpleadosWindow(core::CoreServices& services, QWidget* parent)
    : QWidget(parent), m_services(services), m_ctl(services)
{
    setObjectName(QStringLiteral("TfrmHerramientasEmpleados"));
    setWindowTitle(QStringLiteral("Herramientas Empleados"));

    auto* top = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    auto* porEmpleado = new QPushButton(QIcon::fromTheme(QStringLiteral("edit-find")),
                                        QStringLiteral("Filtrar por Empleado"), this);
    porEmpleado->setObjectName(QStringLiteral("btnFiltrarPorEmpleado"));
    connect(porEmpleado, &QPushButton::clicked, this, [this] {
        // The window is passed twice, as the receiver of the pick and as the parent. recarga()
        // then runs whenever the call returns, with whatever fClaveEmpleado holds at that point.
        dialogs::abrirBuscarEmpleado(m_services, QStringLiteral("HerramientasEmpleados"), this, this);
        recarga();
    });
    auto* porUbicacion = new QPushButton(QIcon::fromTheme(QStringLiteral("view-filter")),
                                         QStringLiteral("Filtrar por ubicación"), this);
    porUbicacion->setObjectName(QStringLiteral("btnFiltrarPorUbicacion"));
    connect(porUbicacion, &QPushButton::clicked, this, [this] {
        // Drops an earlier single-employee choice before the filter dialog opens. Otherwise
        // recarga() would copy the old key into the controller and the list would still be asked
        // for that one employee.
        fClaveEmpleado = 0;
        dialogs::abrirFiltroEmpleados(m_services, QStringLiteral("HerramientasEmpleados"), this);
        recarga();
    });
    barra->addWidget(porEmpleado);
    barra->addWidget(porUbicacion);
    barra->addSpacing(16);
    chkSel = new QCheckBox(QStringLiteral("Sel"), this);
    chkSel->setObjectName(QStringLiteral("chkSel"));
    // Uses clicked and not toggled on purpose for the behaviour it gives: clicked comes from the
    // user's action, so the setChecked(false) in aplica() and suprime() does not run marcaTodos()
    // as well.
    connect(chkSel, &QCheckBox::clicked, this, [this](bool on) {
        m_ctl.marcaTodos(on);
        muestra();
    });
    barra->addWidget(chkSel);
    barra->addSpacing(16);
    barra->addWidget(new QLabel(QStringLiteral("Filtro: "), this));
    auto* filtro = new QLineEdit(this);
    filtro->setObjectName(QStringLiteral("edFiltro"));
    filtro->setClearButtonEnabled(true);
    // Filters at each change of the text, including the clear button, with no Enter needed.
    connect(filtro, &QLineEdit::textChanged, this, &HerramientasEmpleadosWindow::filtraLista);
    barra->addWidget(filtro, 1);
    top->addLayout(barra);

    auto* split = new QSplitter(Qt::Vertical, this);
    cxGrid = new grid::TarvexGrid(split);
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    cxGrid->setHeaderHeight(36);
    QList<grid::GridColumn> cols;
    // muestra() walks the same columnasHerramientas() list to fill the rows, so a column's
    // position here and its value there agree without any lookup by name.
    for (const ColumnaHerramientas& c : columnasHerramientas()) {
        grid::GridColumn g(c.campo, c.caption);
        // A column without a caption is hidden but still present in the model, so its value can be
        // read by code and is skipped by the text search.
        g.visible = !c.caption.isEmpty();
        // Eight pixels per caption character with a floor of 80: a caption of 15 characters gives
        // 120, one of 6 gives 80. The special cases below override this width.
        g.width = std::max(80, int(c.caption.size()) * 8);
        // Names read whole ("MARÍA FERNANDA"), not cut after ten letters.
        if (c.campo == QLatin1String("Nombre") || c.campo == QLatin1String("NombreTerminal"))
            g.width = 150;
        if (c.campo == QLatin1String("Sel")) {
            g.item = grid::EditItem::CheckBox;
            g.width = 40;
            g.decode = {{0, QStringLiteral("No")}, {1, QStringLiteral("Sí")}};
        } else if (c.campo.startsWith(QLatin1String("Fecha"))) {
            // Two of the fields starting with "Fecha" also show the time of day; the others show
            // the date alone.
            g.item = c.campo == QLatin1String("FechaAlta") || c.campo == QLatin1String("FechaUltimaModificacion")
                         ? grid::EditItem::DateTime
                         : grid::EditItem::Date;
        } else if (c.campo == QLatin1String("Salario")) {
            g.item = grid::EditItem::Currency;
        }
        // The decode keys arrive as strings. One that parses as a whole number is stored as an int
        // and any other stays text, so "1" becomes the number 1 while "A" remains "A".
        for (auto it = c.decodifica.constBegin(); it != c.decodifica.constEnd(); ++it) {
            bool esNumero = false;
            const int n = it.key().toInt(&esNumero);
            g.decode.append({esNumero ? QVariant(n) : QVariant(it.key()), it.value().toString()});
        }
        if (!c.otro.isEmpty())
            g.decodeOther = c.otro;
        cols << g;
    }
    cxGrid->setColumns(cols);
    connect(cxGrid->view(), &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        // The view's row differs from the data row once a filter is active, so the source row is
        // taken from the model's role. Clicks outside the first column, or on a row with no valid
        // source index, are ignored.
        const QVariant fila = i.data(grid::GridModel::SourceRowRole);
        if (i.column() != 0 || !fila.isValid() || fila.toInt() < 0)
            return;
        const int f = fila.toInt();
        // Toggles the tick: a stored 1 turns off, and anything else, an absent value included,
        // turns on. The source row can index filas directly because muestra() adds one grid row
        // per entry in the same order.
        m_ctl.marca(f, m_ctl.filas.at(f).value(QStringLiteral("Sel")).toInt() != 1);
        // Reads the value back from the controller instead of assuming the toggle took effect, and
        // updates that one cell without rebuilding the list. The literal 0 relies on Sel being the
        // first column.
        cxGrid->model().setValue(f, 0, m_ctl.filas.at(f).value(QStringLiteral("Sel")));
    });
    // Lets the controller ask whether a row passes the text filter. With no filter text each row
    // passes; otherwise its ClaveEmpleado must be in the set that aplicaFiltro() collected.
    // Because the test goes by key, rows sharing a key pass or fail together.
    m_ctl.visible = [this](int fila) {
        return m_filtroTexto.isEmpty() ||
               m_visibles.contains(m_ctl.filas.at(fila).value(QStringLiteral("ClaveEmpleado")).toInt());
    };
    split->addWidget(cxGrid);

    auto* tabs = new QTabWidget(split);
    tabs->setObjectName(QStringLiteral("pcHerramientas"));
    tabs->addTab(paginaGenerales(), QStringLiteral("Generales"));
    tabs->addTab(paginaUbicacion(), QStringLiteral("Ubicación"));
    tabs->addTab(paginaControl(), QStringLiteral("Control de Asistencia"));
    tabs->addTab(paginaSuprimir(), QStringLiteral("Suprimir"));
    split->addWidget(tabs);
    // Spare height is shared 3 to 2 between the list and the settings tabs.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    top->addWidget(split, 1);

    connect(&m_ctl, &HerramientasEmpleadosController::cambio, this, &HerramientasEmpleadosWindow::muestra);
    m_ctl.OpenDataEmpleados();
    resize(1100, 720);
}

// Each apply button differs only in the Ajuste captured by value here; the click passes it to
// aplica(), which reads the panel at that moment. The window is just the first parent, since
// adding the button to a page's layout moves it to that page.
QWidget* HerramientasEmpleadosWindow::boton(const QString& texto, Ajuste a, const QString& nombre)
{
    auto* b = new QPushButton(QIcon::fromTheme(QStringLiteral("dialog-ok-apply")), texto, this);
    b->setObjectName(nombre);
    connect(b, &QPushButton::clicked, this, [this, a] { aplica(a); });
    return b;
}

QWidget* HerramientasEmpleadosWindow::paginaGenerales()
{
    auto* p = new QWidget(this);
    auto* f = new QGridLayout(p);
    int fila = 0;
    // Adds one caption, editor and "Aplicar" button as a grid row. It captures fila by reference,
    // so each call moves the shared row counter on, and rows laid out by hand in between must
    // advance it too.
    const auto pon = [&](const QString& caption, QWidget* w, Ajuste a, const char* nombre) {
        f->addWidget(new QLabel(caption, p), fila, 0);
        f->addWidget(w, fila, 1);
        f->addWidget(boton(QStringLiteral("Aplicar"), a, QLatin1String(nombre)), fila, 2);
        ++fila;
    };
    cbTipoContrato = combo(p, "cbTipoContrato", u({"Base", "Eventual", "Honorarios", "Otro"}));
    pon(QStringLiteral("Tipo Contrato: "), cbTipoContrato, Ajuste::TipoContrato, "btnTipoContrato");
    cbTipoRelacion = combo(p, "cbTipoRelacion", u({"Sindicalizado", "Confianza", "Externo", "Otro"}));
    pon(QStringLiteral("Relación: "), cbTipoRelacion, Ajuste::TipoRelacion, "btnTipoRelacion");
    cbTipoNomina = combo(p, "cbTipoNomina", kPeriodos);
    pon(QStringLiteral("Tipo Nómina: "), cbTipoNomina, Ajuste::TipoNomina, "btnTipoNomina");
    cbStatus = combo(p, "cbStatus", u({"Alta", "Baja Temporal", "Baja"}));
    f->addWidget(new QLabel(QStringLiteral("Estatus: "), p), fila, 0);
    f->addWidget(cbStatus, fila, 1);
    // Status and sex are laid out by hand because their buttons carry their own text. The fila++
    // does what pon does at its end: status takes row 3, sex row 4, and salary continues at row 5.
    f->addWidget(boton(QStringLiteral("Asignar Estatus"), Ajuste::Status, QStringLiteral("btnStatus")), fila++, 2);
    cbSexo = combo(p, "cbSexo", u({"Femenino", "Masculino"}));
    f->addWidget(new QLabel(QStringLiteral("Sexo: "), p), fila, 0);
    f->addWidget(cbSexo, fila, 1);
    f->addWidget(boton(QStringLiteral("Sexo"), Ajuste::Sexo, QStringLiteral("btnSexo")), fila++, 2);
    edSalario = new QDoubleSpinBox(p);
    edSalario->setObjectName(QStringLiteral("edSalario"));
    // The spin box clamps to this range, so panel() cannot deliver a negative salary; up to four
    // decimals are kept.
    edSalario->setRange(0, 99999999.0);
    edSalario->setDecimals(4);
    edSalario->setPrefix(QStringLiteral("$"));
    pon(QStringLiteral("Salario: "), edSalario, Ajuste::Salario, "btnSalario");
    chkPagoPorHora = marca(p, "chkPagoPorHora", QString(), false);
    pon(QStringLiteral("Pago por Hora: "), chkPagoPorHora, Ajuste::PagoPorHora, "btnPagoPorHora");
    auto* nombre = new QGroupBox(QStringLiteral("Nombre Empleado del Expediente a la Terminal "), p);
    auto* nl = new QHBoxLayout(nombre);
    chkNombre = marca(nombre, "chkNombre", QStringLiteral("Nombre"), true);
    chkPaterno = marca(nombre, "chkApellidoPaterno", QStringLiteral("Apellido Paterno"), true);
    chkMaterno = marca(nombre, "chkApellidoMaterno", QStringLiteral("Apellido Materno"), true);
    nl->addWidget(chkNombre);
    nl->addWidget(chkPaterno);
    nl->addWidget(chkMaterno);
    nl->addWidget(boton(QStringLiteral("Aplicar"), Ajuste::Nombre, QStringLiteral("btnNombreTerminal")));
    // Placed beside the editors in column 3, spanning rows 0 to 3, so it needs no row of its own
    // and leaves fila alone.
    f->addWidget(nombre, 0, 3, 4, 1, Qt::AlignTop);
    // Column 4 is empty and absorbs the extra width, which keeps the editors from stretching.
    f->setColumnStretch(4, 1);
    return p;
}

// Builds one catalogue row: key box, picker button, label for the current choice and assign
// button. The box and the label are recorded in m_cajas[e], which is how trae() and muestra()
// reach them later, so each choice should be built once.
QWidget* HerramientasEmpleadosWindow::eleccion(EleccionHerramientas e, const QString& caption, const QString& selector,
                                               const QString& texto, Ajuste a)
{
    auto* w = new QWidget(this);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    auto* cap = new QLabel(caption, w);
    cap->setMinimumWidth(140);
    l->addWidget(cap);
    Caja& k = m_cajas[e];
    k.caja = new QLineEdit(w);
    // Indexed by the enum value, so the entries must follow the order of EleccionHerramientas, and
    // a new choice needs a name here. The names feed the object names, for example "edClavePuesto"
    // and "btnAsignarPuesto".
    static const char* const nombres[] = {"Departamento", "Puesto", "Sucursal", "CentroDeCosto", "Plan", "Regla"};
    k.caja->setObjectName(QStringLiteral("edClave") + QLatin1String(nombres[e]));
    // Nine digits fit in a 32-bit int, so the toInt() below cannot overflow on accepted text.
    k.caja->setValidator(new QIntValidator(-999999999, 999999999, k.caja));
    k.caja->setMaximumWidth(80);
    // With a validator set, Qt emits returnPressed only for acceptable text, so Enter on an empty
    // box or a lone minus sign does nothing. A typed key reaches the controller through Enter, not
    // while typing.
    connect(k.caja, &QLineEdit::returnPressed, this, [this, e] { trae(e, m_cajas[e].caja->text().toInt()); });
    l->addWidget(k.caja);
    auto* sel = new QToolButton(w);
    sel->setObjectName(QStringLiteral("btnSeleccionar") + QLatin1String(nombres[e]));
    sel->setText(QStringLiteral("..."));
    // The selector name is captured by value because the click comes long after this function's
    // arguments are gone.
    connect(sel, &QToolButton::clicked, this, [this, selector, sel] {
        dialogs::abrirSelector(m_services, selector, QStringLiteral("HerramientasEmpleados"), this, sel);
    });
    l->addWidget(sel);
    k.elegida = new QLabel(w);
    k.elegida->setObjectName(QStringLiteral("lbl") + QLatin1String(nombres[e]));
    k.elegida->setMinimumWidth(300);
    l->addWidget(k.elegida, 1);
    l->addWidget(boton(texto, a, QStringLiteral("btnAsignar") + QLatin1String(nombres[e])));
    return w;
}

// Each row pairs an EleccionHerramientas with an Ajuste. The first decides which key a pick fills,
// the second what the button applies, so the two must name the same catalogue.
QWidget* HerramientasEmpleadosWindow::paginaUbicacion()
{
    auto* p = new QWidget(this);
    auto* l = new QVBoxLayout(p);
    l->addWidget(eleccion(EDepartamento, QStringLiteral("Departamento: "), QStringLiteral("TfrmSeleccionarDepartamentos"),
                          QStringLiteral("Asignar Departamento"), Ajuste::Departamento));
    l->addWidget(eleccion(EPuesto, QStringLiteral("Puesto: "), QStringLiteral("TfrmSeleccionarPuestos"),
                          QStringLiteral("Asignar Puesto"), Ajuste::Puesto));
    l->addWidget(eleccion(ESucursal, QStringLiteral("Sucursal: "), QStringLiteral("TfrmSeleccionarSucursales"),
                          QStringLiteral("Asignar Sucursal"), Ajuste::Sucursal));
    l->addWidget(eleccion(ECentroDeCosto, QStringLiteral("Centro de Costo: "),
                          QStringLiteral("TfrmSeleccionarCentrosDeCosto"), QStringLiteral("Asignar Centro de Costo"),
                          Ajuste::CentroDeCosto));
    l->addStretch(1);
    return p;
}

// The boxes below start from fixed defaults, not from the ticked employees' own values. Applying a
// group sends everything it shows, so a box left untouched counts as a setting too.
QWidget* HerramientasEmpleadosWindow::paginaControl()
{
    auto* p = new QWidget(this);
    auto* l = new QVBoxLayout(p);
    l->addWidget(eleccion(EPlan, QStringLiteral("Plan de Asistencia: "), QStringLiteral("TfrmSeleccionarPlanes"),
                          QStringLiteral("Asignar Plan de Asistencia"), Ajuste::Plan));
    l->addWidget(eleccion(ERegla, QStringLiteral("Regla de Vacaciones: "), QStringLiteral("TfrmSeleccionarReglas"),
                          QStringLiteral("Asignar Regla de Vacaciones"), Ajuste::Regla));
    auto* fila = new QHBoxLayout;
    auto* te = new QGroupBox(QStringLiteral("Tiempo Extra"), p);
    auto* tl = new QFormLayout(te);
    cbRedondeo = combo(te, "cbRedondeo", u({"Horas", "Medias Horas", "Sin Redondeo"}));
    tl->addRow(QStringLiteral("Redondeo: "), cbRedondeo);
    chkAntes = marca(te, "chkTiempoExtraAntes", QString(), false);
    tl->addRow(QStringLiteral("Antes de Entrar: "), chkAntes);
    chkDespues = marca(te, "chkTiempoExtraDespues", QString(), true);
    tl->addRow(QStringLiteral("Después de Salir: "), chkDespues);
    chkCualquierDia = marca(te, "chkTiempoExtraEnCualquierDia", QString(), true);
    tl->addRow(QStringLiteral("En descansos, vacaciones y días festivos: "), chkCualquierDia);
    chkAutomatico = marca(te, "chkTiempoExtraAutomatico", QString(), true);
    tl->addRow(QStringLiteral("Se autoriza automáticamente: "), chkAutomatico);
    tl->addRow(boton(QStringLiteral("Tiempo Extra"), Ajuste::TiempoExtra, QStringLiteral("btnTiempoExtra")));
    fila->addWidget(te);
    auto* re = new QGroupBox(QStringLiteral("Control de Retardos"), p);
    auto* rl = new QFormLayout(re);
    chkRetardos = marca(re, "chkControlDeRetardos", QString(), false);
    rl->addRow(QStringLiteral("Activar Control de Retardos: "), chkRetardos);
    edNumeroRetardos = new QSpinBox(re);
    edNumeroRetardos->setObjectName(QStringLiteral("edNumeroDeRetardos"));
    edNumeroRetardos->setRange(0, 999);
    // Starts at three late arrivals per absence; the range also admits 0.
    edNumeroRetardos->setValue(3);
    auto* nr = new QWidget(re);
    auto* nrl = new QHBoxLayout(nr);
    nrl->setContentsMargins(0, 0, 0, 0);
    nrl->addWidget(edNumeroRetardos);
    nrl->addWidget(new QLabel(QStringLiteral("  retardos generan una falta"), nr), 1);
    rl->addRow(nr);
    cbPeriodo = combo(re, "cbPeriodoRetardos", kPeriodos);
    rl->addRow(QStringLiteral("Periodo: "), cbPeriodo);
    rl->addRow(boton(QStringLiteral("Control de Retardos"), Ajuste::Retardos, QStringLiteral("btnRetardos")));
    fila->addWidget(re);
    auto* co = new QGroupBox(QString(), p);
    auto* cl = new QFormLayout(co);
    chkComida = marca(co, "chkDescontarComida", QString(), false);
    cl->addRow(QStringLiteral("Descontar Comida: "), chkComida);
    cl->addRow(boton(QStringLiteral("Descontar Comida"), Ajuste::Comida, QStringLiteral("btnDescontarComida")));
    fila->addWidget(co, 0, Qt::AlignTop);
    fila->addStretch(1);
    l->addLayout(fila);
    l->addStretch(1);
    return p;
}

QWidget* HerramientasEmpleadosWindow::paginaSuprimir()
{
    auto* p = new QWidget(this);
    auto* l = new QVBoxLayout(p);
    auto* sup = new QPushButton(QIcon::fromTheme(QStringLiteral("edit-delete")), QStringLiteral("Suprimir Empleados"), p);
    sup->setObjectName(QStringLiteral("btnSuprimirEmpleados"));
    // Deletion has its own slot, separate from aplica(), because it needs no settings from the
    // panel.
    connect(sup, &QPushButton::clicked, this, &HerramientasEmpleadosWindow::suprime);
    l->addWidget(sup, 0, Qt::AlignLeft);
    l->addWidget(new QLabel(QStringLiteral("Antes de usar esta opción haga un respaldo"), p));
    auto* resp = new QPushButton(QIcon::fromTheme(QStringLiteral("document-save-as")), QStringLiteral("Respaldo Manual"), p);
    resp->setObjectName(QStringLiteral("btnRespaldoManual"));
    connect(resp, &QPushButton::clicked, this, [this] {
        // The backup action is optional: when the services object supplies none, the click does
        // nothing.
        if (m_services.respaldoManual)
            m_services.respaldoManual();
    });
    l->addWidget(resp, 0, Qt::AlignLeft);
    l->addStretch(1);
    return p;
}

// Takes a snapshot of all the settings widgets, whichever button was pressed; the Ajuste passed
// next to it in aplica() says which setting was asked for. Combos are sent as indexes, so "Baja
// Temporal" goes out as status 1, and the item order in the page builders must match what the
// controller expects.
PanelHerramientas HerramientasEmpleadosWindow::panel() const
{
    PanelHerramientas p;
    p.tipoContrato = cbTipoContrato->currentIndex();
    p.tipoRelacion = cbTipoRelacion->currentIndex();
    p.tipoNomina = cbTipoNomina->currentIndex();
    p.status = cbStatus->currentIndex();
    p.sexo = cbSexo->currentIndex();
    p.salario = edSalario->value();
    p.pagoPorHora = chkPagoPorHora->isChecked();
    p.nombre = chkNombre->isChecked();
    p.apellidoPaterno = chkPaterno->isChecked();
    p.apellidoMaterno = chkMaterno->isChecked();
    p.redondeo = cbRedondeo->currentIndex();
    p.antes = chkAntes->isChecked();
    p.despues = chkDespues->isChecked();
    p.cualquierDia = chkCualquierDia->isChecked();
    p.automatico = chkAutomatico->isChecked();
    p.controlRetardos = chkRetardos->isChecked();
    p.numeroRetardos = edNumeroRetardos->value();
    p.periodoRetardos = cbPeriodo->currentIndex();
    p.descontarComida = chkComida->isChecked();
    return p;
}

// Common path for a key typed in a box. The controller takes it first, and muestra() then copies
// the resulting key and description back to the widgets.
void HerramientasEmpleadosWindow::trae(EleccionHerramientas e, int clave)
{
    m_ctl.Trae(e, clave);
    muestra();
}

void HerramientasEmpleadosWindow::aplica(Ajuste a)
{
    m_ctl.aplica(a, panel());
    // Clears the select-all box once the action has run. This changes only the box itself:
    // setChecked() emits no clicked signal, so the rows' ticks are not touched from here.
    chkSel->setChecked(false);
}

void HerramientasEmpleadosWindow::suprime()
{
    m_ctl.suprime();
    chkSel->setChecked(false);
}

// The key must be copied before the load, since OpenDataEmpleados() takes no argument and the
// controller has only its own copy to go by.
void HerramientasEmpleadosWindow::recarga()
{
    m_ctl.fClaveEmpleado = fClaveEmpleado;
    m_ctl.OpenDataEmpleados();
}

void HerramientasEmpleadosWindow::filtraLista(const QString& texto)
{
    // Trimming makes a text of spaces count as empty, which lifts the filter instead of searching
    // for blanks.
    m_filtroTexto = texto.trimmed();
    aplicaFiltro();
}

// Works in two passes: it first collects the keys of the rows whose text matches, then filters the
// model by those keys. The same set serves the controller's visible callback, so the grid and the
// controller agree on which rows count as shown.
void HerramientasEmpleadosWindow::aplicaFiltro()
{
    grid::GridModel& m = cxGrid->model();
    // Emptied before the early return as well, so no keys from an earlier search linger. With
    // empty text the visible callback does not consult the set.
    m_visibles.clear();
    if (m_filtroTexto.isEmpty()) {
        m.clearFilter();
        return;
    }
    // Looked up once, outside the loops. The key column is read by position, so it works even when
    // it is hidden.
    const int colClave = m.columnIndex(QStringLiteral("ClaveEmpleado"));
    for (int fila = 0; fila < m.sourceRowCount(); ++fila)
        for (int c = 0; c < m.columns().size(); ++c)
            if (m.columns().at(c).visible && m.displayText(fila, c).contains(m_filtroTexto, Qt::CaseInsensitive)) {
                // One matching visible column is enough, hence the break. The comparison uses the
                // display text and ignores case, so "mar" finds "MARÍA".
                m_visibles.insert(m.value(fila, colClave).toInt());
                break;
            }
    // The lambda captures the window, not a copy of the set, so it reads m_visibles as it stands
    // when the model calls it.
    m.setFilter([this, colClave](const QVariantList& row) { return m_visibles.contains(row.value(colClave).toInt()); });
}

// Redraws everything from the controller's state: rows, then filter, then the catalogue choices.
// It serves both as the slot for cambio and as a direct call after a tick-all or a pick, so it has
// to be repeatable without side effects on the controller.
void HerramientasEmpleadosWindow::muestra()
{
    std::vector<QVariantList> rows;
    rows.reserve(size_t(m_ctl.filas.size()));
    for (const QVariantMap& f : m_ctl.filas) {
        QVariantList r;
        // Values follow the column order set in the constructor. A field absent from the map
        // yields an invalid QVariant, which keeps the later cells in their places.
        for (const ColumnaHerramientas& c : columnasHerramientas())
            r << f.value(c.campo);
        rows.push_back(r);
    }
    cxGrid->model().setRows(std::move(rows));
    // Has to follow setRows(), because the matching keys are worked out from the model's rows; run
    // earlier, it would search the previous list.
    aplicaFiltro();
    for (int e = 0; e < kNumElecciones; ++e) {
        // A choice whose row has not been built has null pointers here and is skipped.
        if (!m_cajas[e].caja)
            continue;
        const Eleccion& x = m_ctl.elecciones[size_t(e)];
        // A zero key leaves the box as it is, so no "0" appears in a box the user has not filled.
        if (x.caja != 0)
            m_cajas[e].caja->setText(QString::number(x.caja));
        // Key and description are joined with nothing in between, so any separator has to be part
        // of the description: 5 and " - Ventas" show as "5 - Ventas". A zero key with a
        // description is still shown; with neither, the label is cleared.
        m_cajas[e].elegida->setText(x.clave != 0 || !x.descripcion.isEmpty()
                                        ? QString::number(x.clave) + x.descripcion
                                        : QString());
    }
}

// The name matches the object name set in the constructor. The factory returns a new window that
// its parent deletes; when the parent is null, whoever receives the pointer is responsible for it.
TARVEX_REGISTER_WINDOW("TfrmHerramientasEmpleados", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    return new HerramientasEmpleadosWindow(s, parent);
});

} // namespace tarvex::employees
