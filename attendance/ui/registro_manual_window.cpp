/*
 * Enters punches by hand on four pages (one employee and day, many employees at one time, a .dat
 * file and a CSV file), with a fifth page for messages. The widgets collect input, m_ctl does the
 * work, and the pages are then refilled from what it returns. On the day page, a change of
 * employee or date runs TraePlan and OpenDataChecadas. On the range page, m_empleados and m_sel
 * run in parallel, one flag per employee, and changes to them end in OpenDataChecadasRango. The
 * pages must be built before the controller callbacks are wired, since those write to their
 * widgets.
 */
#include "attendance/ui/registro_manual_window.h"

#include "core/logic/connection.h"
#include "core/logic/services.h"
#include "dialogs/ui/employee_filter_dialog.h"
#include "dialogs/ui/employee_finder_dialog.h"
#include "dialogs/ui/picker_dialog.h"
#include "platform/grid/gridview.h"
#include "platform/ini/configuracion.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/seams.h"
#include "dialogs/ui/bloque_empleados.h"
#include "shared/textlog.h"
#include "platform/ui/number_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvex::attendance {

namespace {

const QString kCaption = QStringLiteral("Tarvex");

// The field name is decoded as Latin-1 and the caption as UTF-8, so captions such as "Núm.
// Checada" keep their accents.
grid::GridColumn columna(const char* campo, const char* titulo, int ancho, grid::EditItem item = grid::EditItem::None)
{
    grid::GridColumn c(QString::fromLatin1(campo), QString::fromUtf8(titulo), item);
    c.width = ancho;
    return c;
}

QLabel* etiqueta(QWidget* parent, const char* nombre)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(nombre));
    return l;
}

QToolButton* botonImagen(QWidget* parent, const char* nombre, const char* icono, const QString& texto)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setIcon(ui::icono(QLatin1String(icono)));
    b->setIconSize(QSize(32, 32));
    b->setText(texto);
    b->setToolTip(texto);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return b;
}

} // namespace

// construye comes first because the callbacks and limpia use its widgets, and the connection is
// tried before limpia because that asks the controller for the day's plan.
RegistroManualWindow::RegistroManualWindow(core::CoreServices& services, QWidget* parent)
    : QWidget(parent),
      m_services(services),
      m_ctl(services.connection.session(), services.state, services.log, services.audit)
{
    setObjectName(QStringLiteral("TfraRegistroManual"));
    setWindowTitle(QStringLiteral("Registro Manual"));
    construye();
    m_ctl.mensajes = [this](const QString& l) { memoMensajes->appendPlainText(l); };
    m_ctl.status = [this](const QString& t) { m_services.status(0, t); };
    // Lets a long run of the controller keep the window painted and responsive. It also delivers
    // clicks made meanwhile, which is why btnGenerarClick disables its button during the run.
    m_ctl.pendientes = [] { QApplication::processEvents(); };

    // Opening: the "Por Archivo" page by Tarvex.ini's Marca and the user's restriction.
    const std::optional<int> marca = m_services.config.existe() ? m_services.config.leeMarca() : std::nullopt;
    // The tab is hidden, not removed, so its widgets still exist and limpia can clear their labels
    // whether or not the page is shown.
    if (!RegistroManual::muestraPorArchivo(marca, m_services.state))
        pcPaginas->setTabVisible(pcPaginas->indexOf(tsPorArchivo), false);
    m_services.connection.ConnectDB();
    limpia();
    pcPaginas->setCurrentWidget(tsPorDia);
    resize(1000, 640);
}

RegistroManualWindow::~RegistroManualWindow() = default;

void RegistroManualWindow::construye()
{
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    pcPaginas = new QTabWidget(this);
    pcPaginas->setObjectName(QStringLiteral("pcPaginas"));
    // The page methods assign the member widgets as they go. Their order here does not decide the
    // tab order; the addTab calls below do.
    tsPorDia = paginaPorDia();
    tsPorRango = paginaPorRango();
    tsPorArchivo = paginaPorArchivo();
    tsArchivoCSV = paginaCSV();
    tsMensajes = new QWidget(this);
    auto* vm = new QVBoxLayout(tsMensajes);
    memoMensajes = new QPlainTextEdit(tsMensajes);
    memoMensajes->setObjectName(QStringLiteral("memoMensajes"));
    memoMensajes->setReadOnly(true);
    vm->addWidget(memoMensajes);
    pcPaginas->addTab(tsPorDia, QStringLiteral("Por Día"));
    pcPaginas->addTab(tsPorRango, QStringLiteral("Por Rango"));
    pcPaginas->addTab(tsPorArchivo, QStringLiteral("Por Archivo"));
    pcPaginas->addTab(tsArchivoCSV, QStringLiteral("Archivo CSV"));
    pcPaginas->addTab(tsMensajes, QStringLiteral("Mensajes"));
    v->addWidget(pcPaginas);
}

QWidget* RegistroManualWindow::paginaPorDia()
{
    auto* p = new QWidget(this);
    auto* v = new QVBoxLayout(p);
    auto* fila = new QHBoxLayout;
    fila->addWidget(new QLabel(QStringLiteral("Clave Empleado: "), p));
    edClaveEmpleado = new QLineEdit(p);
    edClaveEmpleado->setObjectName(QStringLiteral("edClaveEmpleado"));
    edClaveEmpleado->setMaximumWidth(90);
    ui::soloNumeros(edClaveEmpleado);
    // Empty text, or a number too large for int, leaves ok false, and the current employee stays
    // on screen.
    ui::tomaClave(edClaveEmpleado, [this] {
        bool ok = false;
        const int clave = edClaveEmpleado->text().trimmed().toInt(&ok);
        if (ok)
            TraeEmpleado(clave);
    });
    fila->addWidget(edClaveEmpleado);
    auto* btnSeleccionar = new QToolButton(p);
    btnSeleccionar->setObjectName(QStringLiteral("btnSeleccionarEmpleado"));
    btnSeleccionar->setText(QStringLiteral("..."));
    btnSeleccionar->setToolTip(QStringLiteral("Seleccionar un Empleado"));
    connect(btnSeleccionar, &QToolButton::clicked, this, [this, btnSeleccionar] {
        dialogs::abrirSelector(m_services, QStringLiteral("TfrmSeleccionarEmpleados"), QStringLiteral("RegistroManual"),
                               this, btnSeleccionar);
    });
    fila->addWidget(btnSeleccionar);
    auto* btnBuscar = new QToolButton(p);
    btnBuscar->setObjectName(QStringLiteral("btnBuscarEmpleado"));
    btnBuscar->setIcon(QIcon(QStringLiteral(":/icons/system-search.png")));
    btnBuscar->setToolTip(QStringLiteral("Buscar Empleado"));
    connect(btnBuscar, &QToolButton::clicked, this,
            [this] { dialogs::abrirBuscarEmpleado(m_services, QStringLiteral("RegistroManual"), this, this); });
    fila->addWidget(btnBuscar);
    lblClaveEmpleado = etiqueta(p, "lblClaveEmpleado");
    lblNombre = etiqueta(p, "lblNombre");
    // The font is copied from a label and enlarged, so it follows the application's style; the
    // name, the key and the date share it.
    QFont negrita = lblNombre->font();
    negrita.setBold(true);
    negrita.setPointSize(negrita.pointSize() + 2);
    lblNombre->setFont(negrita);
    lblClaveEmpleado->setFont(negrita);
    fila->addSpacing(12);
    fila->addWidget(lblClaveEmpleado);
    fila->addWidget(lblNombre, 1);
    v->addLayout(fila);

    auto* fecha = new QHBoxLayout;
    fecha->addWidget(new QLabel(QStringLiteral("Fecha: "), p));
    dtFecha = ui::campoFecha(p, QStringLiteral("dtFecha"));
    fecha->addWidget(dtFecha);
    fecha->addWidget(new QLabel(QStringLiteral("Hora: "), p));
    dtHora = ui::campoHora(p, QStringLiteral("dtHora"));
    fecha->addWidget(dtHora);
    lblFecha = etiqueta(p, "lblFecha");
    lblFecha->setFont(negrita);
    fecha->addWidget(lblFecha, 1);
    cbGenerar = new QCheckBox(QStringLiteral("Generar asistencia del día"), p);
    cbGenerar->setObjectName(QStringLiteral("cbGenerar"));
    fecha->addWidget(cbGenerar);
    btnAplicar = new QPushButton(QIcon(QStringLiteral(":/icons/appointment-new.png")), QStringLiteral("Aplicar"), p);
    btnAplicar->setObjectName(QStringLiteral("btnAplicar"));
    btnAplicar->setMinimumHeight(32);
    fecha->addWidget(btnAplicar);
    v->addLayout(fecha);
    // The plan and the punches both depend on the date, so they are refreshed together. Code that
    // sets dtFecha and does not want these two reads has to block the signal, as limpia does.
    connect(dtFecha, &QDateEdit::dateChanged, this, [this] {
        TraePlan();
        OpenDataChecadas();
    });
    connect(btnAplicar, &QPushButton::clicked, this, &RegistroManualWindow::btnAplicarClick);

    lblTipo = etiqueta(p, "lblTipo");
    lblPlan = etiqueta(p, "lblPlan");
    v->addWidget(lblTipo);
    v->addWidget(lblPlan);

    auto* grupos = new QHBoxLayout;
    gbHorario = new QGroupBox(QStringLiteral("Horario"), p);
    gbHorario->setObjectName(QStringLiteral("gbHorario"));
    auto* gh = new QFormLayout(gbHorario);
    lblEntrada = etiqueta(gbHorario, "lblEntrada");
    lblEntradaComida = etiqueta(gbHorario, "lblEntradaComida");
    lblSalidaComida = etiqueta(gbHorario, "lblSalidaComida");
    lblSalida = etiqueta(gbHorario, "lblSalida");
    lblTolerancia = etiqueta(gbHorario, "lblTolerancia");
    lblHrsPorTrabajar = etiqueta(gbHorario, "lblHrsPorTrabajar");
    gh->addRow(QStringLiteral("Entrada: "), lblEntrada);
    gh->addRow(QStringLiteral("Entrada Comida: "), lblEntradaComida);
    gh->addRow(QStringLiteral("Salida Comida: "), lblSalidaComida);
    gh->addRow(QStringLiteral("Salida: "), lblSalida);
    gh->addRow(QStringLiteral("Tolerancia: "), lblTolerancia);
    gh->addRow(QStringLiteral("Hrs. por trabajar: "), lblHrsPorTrabajar);
    // This title is a starting value; muestraDia replaces it with the one that fits the day.
    gbRegistro = new QGroupBox(QStringLiteral("Registros por Generar"), p);
    gbRegistro->setObjectName(QStringLiteral("gbRegistro"));
    auto* gr = new QFormLayout(gbRegistro);
    lblRegEntrada = etiqueta(gbRegistro, "lblRegEntrada");
    lblRegEntradaComida = etiqueta(gbRegistro, "lblRegEntradaComida");
    lblRegSalidaComida = etiqueta(gbRegistro, "lblRegSalidaComida");
    lblRegSalida = etiqueta(gbRegistro, "lblRegSalida");
    lblRetardo = etiqueta(gbRegistro, "lblRetardo");
    lblHrsTrabajadas = etiqueta(gbRegistro, "lblHrsTrabajadas");
    gr->addRow(QStringLiteral("Entrada: "), lblRegEntrada);
    gr->addRow(QStringLiteral("Entrada Comida: "), lblRegEntradaComida);
    gr->addRow(QStringLiteral("Salida Comida: "), lblRegSalidaComida);
    gr->addRow(QStringLiteral("Salida: "), lblRegSalida);
    gr->addRow(QStringLiteral("Retardo: "), lblRetardo);
    gr->addRow(QStringLiteral("Hrs. trabajadas: "), lblHrsTrabajadas);
    grupos->addWidget(gbHorario);
    grupos->addWidget(gbRegistro);
    grupos->addStretch(1);
    v->addLayout(grupos);

    gcChecadas = new grid::TarvexGrid(p);
    gcChecadas->setObjectName(QStringLiteral("gcChecadas"));
    // The field names and their order describe the rows that OpenDataChecadas hands to the model
    // as plain value lists.
    gcChecadas->setColumns({columna("Fecha", "Fecha", 100, grid::EditItem::Date),
                            columna("Hora", "Hora", 70, grid::EditItem::Label),
                            columna("DescripcionTipoChecada", "Tipo Checada", 160),
                            columna("NumChecada", "Núm. Checada", 100, grid::EditItem::Label),
                            columna("Status", "Status", 90, grid::EditItem::Label)});
    v->addWidget(gcChecadas, 1);
    return p;
}

QWidget* RegistroManualWindow::paginaPorRango()
{
    auto* p = new QWidget(this);
    auto* v = new QVBoxLayout(p);
    auto* fila = new QHBoxLayout;
    auto* btnFiltrar = botonImagen(p, "btnFiltrar", "system-search", QStringLiteral("Filtrar por ubicación"));
    auto* btnRefrescar = botonImagen(p, "btnRefrescar", "view-refresh", QStringLiteral("Actualizar"));
    cbSel = new QCheckBox(QStringLiteral("Sel"), p);
    cbSel->setObjectName(QStringLiteral("cbSel"));
    fila->addWidget(btnFiltrar);
    fila->addWidget(btnRefrescar);
    fila->addWidget(cbSel);
    fila->addStretch(1);
    fila->addWidget(new QLabel(QStringLiteral("Fecha: "), p));
    dtFechaRango = ui::campoFecha(p, QStringLiteral("dtFechaRango"));
    fila->addWidget(dtFechaRango);
    fila->addWidget(new QLabel(QStringLiteral("Hora: "), p));
    dtHoraRango = ui::campoHora(p, QStringLiteral("dtHoraRango"));
    fila->addWidget(dtHoraRango);
    btnGenerar = new QPushButton(QIcon(QStringLiteral(":/icons/appointment-new.png")), QStringLiteral("Generar"), p);
    btnGenerar->setObjectName(QStringLiteral("btnGenerar"));
    btnGenerar->setToolTip(QStringLiteral("Genera los registros"));
    fila->addWidget(btnGenerar);
    v->addLayout(fila);

    gcEmpleados = new grid::TarvexGrid(p);
    gcEmpleados->setObjectName(QStringLiteral("gcEmpleados"));
    // The captions cover the employee fields alone. The grid's column 0 holds the tick, as the
    // click handler below shows.
    dialogs::configuraBloque(gcEmpleados, 40, true,
                               {{QStringLiteral("ClaveEmpleado"), QStringLiteral("Clave"), 60},
                                {QStringLiteral("Nombre"), QStringLiteral("Nombre"), 110},
                                {QStringLiteral("ApellidoPaterno"), QStringLiteral("A. Paterno"), 110},
                                {QStringLiteral("ApellidoMaterno"), QStringLiteral("A. Materno"), 110},
                                {QStringLiteral("ClavePlan"), QStringLiteral("Plan"), 45},
                                {QStringLiteral("DescripcionPlan"), QStringLiteral("Plan de Asistencia"), 140},
                                {QStringLiteral("ClaveDepartamento"), QStringLiteral("Depto."), 50},
                                {QStringLiteral("DescripcionDepartamento"), QStringLiteral("Departamento"), 130},
                                {QStringLiteral("ClavePuesto"), QStringLiteral("Puesto"), 50},
                                {QStringLiteral("DescripcionPuesto"), QStringLiteral("Descripción Puesto"), 130},
                                {QStringLiteral("ClaveSucursal"), QStringLiteral("Sucursal"), 55},
                                {QStringLiteral("DescripcionSucursal"), QStringLiteral("Descripción Sucursal"), 130},
                                {QStringLiteral("ClaveCentroDeCosto"), QStringLiteral("C. Costo"), 55},
                                {QStringLiteral("DescripcionCentroDeCosto"), QStringLiteral("Centro de Costo"), 130}});
    v->addWidget(gcEmpleados, 3);
    gcChecadasRango = new grid::TarvexGrid(p);
    gcChecadasRango->setObjectName(QStringLiteral("gcChecadasRango"));
    gcChecadasRango->setColumns({columna("Fecha", "Fecha", 100, grid::EditItem::Date),
                                 columna("Nombre", "Nombre", 260),
                                 columna("Hora", "Hora", 70, grid::EditItem::Label),
                                 columna("DescripcionTipoChecada", "Tipo Checada", 150),
                                 columna("NumChecada", "Núm. Checada", 100, grid::EditItem::Label),
                                 columna("ID", "Clave", 70, grid::EditItem::Label)});
    v->addWidget(gcChecadasRango, 2);

    // A click flips the flag in m_sel first and then mirrors it in the grid, because
    // seleccionados() reads m_sel and not the cells. The bounds test covers a click outside the
    // rows.
    dialogs::conectaSel(gcEmpleados, this, [this](int fila) {
        if (fila < 0 || size_t(fila) >= m_sel.size())
            return;
        m_sel[size_t(fila)] = !m_sel[size_t(fila)];
        // The cast hands the model a plain bool, whatever type the element access of m_sel
        // returns.
        gcEmpleados->model().setValue(fila, 0, bool(m_sel[size_t(fila)]));
        OpenDataChecadasRango();
    });
    // Sets all flags to the state of the box and redraws the list in one go, so the punches are
    // read once and not once per employee.
    connect(cbSel, &QCheckBox::toggled, this, [this](bool on) {
        std::fill(m_sel.begin(), m_sel.end(), on);
        dialogs::llenaBloque(gcEmpleados, m_empleados, m_sel);
        OpenDataChecadasRango();
    });
    connect(btnFiltrar, &QToolButton::clicked, this, &RegistroManualWindow::btnFiltrarClick);
    // Without a connection the current list and its ticks stay; with one, OpenDataEmpleados
    // replaces the list and clears the ticks.
    connect(btnRefrescar, &QToolButton::clicked, this, [this] {
        if (m_services.connection.ConnectDB())
            OpenDataEmpleados();
    });
    connect(btnGenerar, &QPushButton::clicked, this, &RegistroManualWindow::btnGenerarClick);
    connect(dtFechaRango, &QDateEdit::dateChanged, this, &RegistroManualWindow::OpenDataChecadasRango);
    return p;
}

QWidget* RegistroManualWindow::paginaPorArchivo()
{
    auto* p = new QWidget(this);
    auto* v = new QVBoxLayout(p);
    auto* fila = new QHBoxLayout;
    auto* btnSeleccionar = new QPushButton(QIcon(QStringLiteral(":/icons/document-open.png")),
                                           QStringLiteral("Seleccionar Archivo"), p);
    btnSeleccionar->setObjectName(QStringLiteral("btnSeleccionarDat"));
    lblArchivoDat = etiqueta(p, "lblArchivoDat");
    fila->addWidget(btnSeleccionar);
    fila->addWidget(lblArchivoDat, 1);
    v->addLayout(fila);
    btnLeerDat = botonImagen(p, "btnLeerDat", "document-properties", QStringLiteral("Leer registros del archivo"));
    v->addWidget(btnLeerDat);
    lblStatusDat = etiqueta(p, "lblStatusDat");
    v->addWidget(lblStatusDat);
    v->addStretch(1);
    connect(btnSeleccionar, &QPushButton::clicked, this, &RegistroManualWindow::btnSeleccionarDatClick);
    connect(btnLeerDat, &QToolButton::clicked, this, &RegistroManualWindow::btnLeerDatClick);
    return p;
}

QWidget* RegistroManualWindow::paginaCSV()
{
    auto* p = new QWidget(this);
    auto* v = new QVBoxLayout(p);
    auto* fila = new QHBoxLayout;
    fila->addWidget(new QLabel(QStringLiteral("Formato: "), p));
    cbFormato = new QComboBox(p);
    cbFormato->setObjectName(QStringLiteral("cbFormato"));
    // Items go in using the list's own order, so the combo index is also the index into
    // formatosCSV() in the two methods that look a format up.
    for (const FormatoCSV& f : formatosCSV())
        cbFormato->addItem(f.nombre);
    fila->addWidget(cbFormato);
    lblFormatoFecha = etiqueta(p, "lblFormatoFecha");
    fila->addWidget(lblFormatoFecha);
    fila->addSpacing(16);
    fila->addWidget(new QLabel(QStringLiteral("Columna Clave Empleado: "), p));
    seColumnaClave = new QSpinBox(p);
    seColumnaClave->setObjectName(QStringLiteral("seColumnaClave"));
    // Columns count from 1 here. setValue pulls a number outside 1 to 999 back into the range.
    seColumnaClave->setRange(1, 999);
    fila->addWidget(seColumnaClave);
    fila->addWidget(new QLabel(QStringLiteral("Columna Fecha "), p));
    seColumnaFecha = new QSpinBox(p);
    seColumnaFecha->setObjectName(QStringLiteral("seColumnaFecha"));
    seColumnaFecha->setRange(1, 999);
    fila->addWidget(seColumnaFecha);
    fila->addStretch(1);
    v->addLayout(fila);
    auto* archivo = new QHBoxLayout;
    auto* btnSeleccionar = new QPushButton(QIcon(QStringLiteral(":/icons/document-open.png")),
                                           QStringLiteral("Seleccionar Archivo"), p);
    btnSeleccionar->setObjectName(QStringLiteral("btnSeleccionarCSV"));
    lblArchivoCSV = etiqueta(p, "lblArchivoCSV");
    btnLeerCSV = botonImagen(p, "btnLeerCSV", "document-properties", QStringLiteral("Leer registros del archivo"));
    archivo->addWidget(btnSeleccionar);
    archivo->addWidget(lblArchivoCSV, 1);
    archivo->addWidget(btnLeerCSV);
    v->addLayout(archivo);
    lblStatusCSV = etiqueta(p, "lblStatusCSV");
    v->addWidget(lblStatusCSV);
    tvCSV = new QTableWidget(p);
    tvCSV->setObjectName(QStringLiteral("tvCSV"));
    tvCSV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(tvCSV, 1);
    // Connected after the combo is filled, because adding the first item already changes the
    // current index, at a moment when the spin boxes did not exist yet.
    connect(cbFormato, &QComboBox::currentIndexChanged, this, &RegistroManualWindow::cbFormatoChange);
    connect(btnSeleccionar, &QPushButton::clicked, this, &RegistroManualWindow::btnSeleccionarCSVClick);
    connect(btnLeerCSV, &QToolButton::clicked, this, &RegistroManualWindow::btnLeerCSVClick);
    // Does by hand what the missed signal would have done, so the first format's date text and
    // columns show from the start.
    cbFormatoChange(0);
    return p;
}

void RegistroManualWindow::aviso(const QString& texto)
{
    m_services.boxes.show(this, kCaption, texto, ui::MsgIcon::Information);
}

// Returns the window to its opening state, both at start and when TraeEmpleado asks for it. The
// employee list of the range page and its ticks are not touched; only the filter is reset.
void RegistroManualWindow::limpia()
{
    // The controller forgets its employee before TraePlan is called further down, so the plan
    // shown is not that of the previous one.
    m_ctl.limpia();
    edClaveEmpleado->clear();
    lblClaveEmpleado->clear();
    lblNombre->clear();
    const QDateTime ahora = m_services.clock.now();
    // Signals are blocked because the handlers would read the plan and the punches for each date
    // set here, while the window is half cleared. The plan is shown once at the end instead.
    dtFecha->blockSignals(true);
    dtFecha->setDate(ahora.date());
    dtFecha->blockSignals(false);
    dtHora->setTime(ahora.time());
    dtFechaRango->blockSignals(true);
    dtFechaRango->setDate(ahora.date());
    dtFechaRango->blockSignals(false);
    dtHoraRango->setTime(ahora.time());
    m_filtro = dialogs::FiltroEmpleados{};
    lblArchivoDat->clear();
    lblStatusDat->clear();
    lblArchivoCSV->clear();
    lblStatusCSV->clear();
    memoMensajes->clear();
    gcChecadas->model().setRows({});
    muestraDia(m_ctl.TraePlan(dtFecha->date()));
    // muestraDia has just written its own text into this label, so the plain day text must come
    // after it.
    lblFecha->setText(textoDia(ahora.date()));
}

// The result carries three independent signals, taken in order: a message is shown, then limpiar
// resets the whole window, then a result that is not cargado leaves the page as it was. Only a
// loaded employee goes on to the labels, the plan and the punches.
void RegistroManualWindow::TraeEmpleado(int clave)
{
    const RegistroManual::Carga c = m_ctl.TraeEmpleado(clave);
    if (!c.mensaje.isEmpty())
        aviso(c.mensaje);
    if (c.limpiar) {
        limpia();
        return;
    }
    if (!c.cargado)
        return;
    // The field is rewritten from the number, so "007" becomes "7", and it also agrees when the
    // key did not come from typing.
    edClaveEmpleado->setText(QString::number(clave));
    lblClaveEmpleado->setText(QString::number(clave));
    lblNombre->setText(m_ctl.nombreEmpleado());
    TraePlan();
    OpenDataChecadas();
}

void RegistroManualWindow::muestraDia(const DiaPlaneado& d)
{
    lblFecha->setText(d.lblFecha);
    lblTipo->setText(d.lblTipo);
    lblPlan->setText(d.lblPlan);
    cbGenerar->setVisible(d.generarVisible);
    // A hidden box is also unticked, so a tick made for one day does not come back when a later
    // day shows the box again.
    if (!d.generarVisible)
        cbGenerar->setChecked(false);
    gbRegistro->setTitle(d.tituloRegistros.isEmpty() ? QStringLiteral("Registros por Generar") : d.tituloRegistros);
    gbHorario->setVisible(d.gruposVisibles);
    gbRegistro->setVisible(d.gruposVisibles);
    // An invalid time gives an empty label.
    const auto hm = [](const QDateTime& t) { return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : QString(); };
    // When the groups are hidden their schedule labels are emptied as well, so they hold no times
    // from the previous day. The texts further down arrive already formatted and are copied as
    // they are.
    lblEntrada->setText(d.gruposVisibles ? hm(d.Entrada) : QString());
    lblSalida->setText(d.gruposVisibles ? hm(d.Salida) : QString());
    lblEntradaComida->setText(d.gruposVisibles ? hm(d.EntradaComida) : QString());
    lblSalidaComida->setText(d.gruposVisibles ? hm(d.SalidaComida) : QString());
    lblTolerancia->setText(d.gruposVisibles ? QString::number(d.tolerancia) : QString());
    lblHrsPorTrabajar->setText(d.hrsPorTrabajar);
    lblHrsTrabajadas->setText(d.hrsTrabajadas);
    lblRegEntrada->setText(d.regEntrada);
    lblRegSalida->setText(d.regSalida);
    lblRegEntradaComida->setText(d.regEntradaComida);
    lblRegSalidaComida->setText(d.regSalidaComida);
    lblRetardo->setText(d.retardo);
}

void RegistroManualWindow::TraePlan() { muestraDia(m_ctl.TraePlan(dtFecha->date())); }

void RegistroManualWindow::OpenDataChecadas()
{
    auto filas = m_ctl.OpenDataChecadas(dtFecha->date());
    // A failed read clears the grid, so the punches of another day or employee do not stay under
    // the new heading.
    gcChecadas->model().setRows(filas ? std::move(*filas) : std::vector<QVariantList>{});
}

void RegistroManualWindow::btnAplicarClick()
{
    // isVisible keeps a hidden box from counting as a request to generate the day. The button sits
    // on the same page, so the page is on screen when it is clicked.
    const QString m = m_ctl.Aplicar(dtFecha->date(), dtHora->time(), cbGenerar->isVisible() && cbGenerar->isChecked());
    // A nonempty text ends the action with a notice and leaves the page unchanged. An empty one
    // means the plan and the punches are read again to show the new state.
    if (!m.isEmpty()) {
        aviso(m);
        return;
    }
    TraePlan();
    OpenDataChecadas();
}

void RegistroManualWindow::OpenDataEmpleados()
{
    auto filas = m_ctl.OpenDataEmpleados(m_filtro);
    m_empleados = filas ? std::move(*filas) : std::vector<QVariantList>{};
    // m_sel must have exactly one flag per row of m_empleados, because seleccionados() indexes
    // both with the same number. The ticks cannot be kept, as the same position may now hold
    // someone else.
    m_sel.assign(m_empleados.size(), false);
    dialogs::llenaBloque(gcEmpleados, m_empleados, m_sel);
    // With the ticks gone, the selection passed on is empty, and the punch list is refreshed to
    // match it.
    OpenDataChecadasRango();
}

// Walks both lists together and takes the first value of each ticked row as the key. With keys 12,
// 15 and 20 and flags false, true, true it returns 15 and 20, in list order.
QList<int> RegistroManualWindow::seleccionados() const
{
    QList<int> claves;
    for (size_t i = 0; i < m_empleados.size(); ++i)
        if (m_sel[i])
            claves << m_empleados[i].value(0).toInt();
    return claves;
}

// Uses the date and the ticks of the moment, so it has to run after either changes. A failed read
// leaves the grid empty.
void RegistroManualWindow::OpenDataChecadasRango()
{
    auto filas = m_ctl.OpenDataChecadasRango(dtFechaRango->date(), seleccionados());
    gcChecadasRango->model().setRows(filas ? std::move(*filas) : std::vector<QVariantList>{});
}

void RegistroManualWindow::btnFiltrarClick()
{
    // The window is passed as the opener, and the list is then read with m_filtro whatever the
    // dialog's outcome.
    dialogs::abrirFiltroEmpleados(m_services, QStringLiteral("RegistroManual"), this);
    if (m_services.connection.ConnectDB())
        OpenDataEmpleados();
}

void RegistroManualWindow::btnGenerarClick()
{
    // Date and time are fixed before the run starts, so changing the fields while events are
    // processed does not affect it.
    const QDateTime checada(dtFechaRango->date(), dtHoraRango->time());
    // Tests the loaded list and not the ticks: with employees listed and none ticked, the
    // controller is called with an empty selection.
    if (m_empleados.empty()) {
        aviso(QStringLiteral("No hay usuarios en la DB"));
        return;
    }
    // The controller may process pending events while it works, and a second click would then
    // start another run inside this one.
    btnGenerar->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_ctl.GeneraRango(seleccionados(), true, checada);
    QApplication::restoreOverrideCursor();
    btnGenerar->setEnabled(true);
    OpenDataChecadasRango();
}

void RegistroManualWindow::btnSeleccionarDatClick()
{
    // The label is the store for the chosen path; btnLeerDatClick reads it from there.
    lblArchivoDat->clear();
    const QString ruta = m_services.dialogs.openFile(this, QStringLiteral("Seleccionar Archivo"),
                                                     m_services.log.programFolder() + QStringLiteral("/Checadas.dat"),
                                                     QStringLiteral("Checadas.dat (*.dat)"));
    lblArchivoDat->setText(ruta);
}

void RegistroManualWindow::btnLeerDatClick()
{
    // Both file readers use the one progreso callback. It points at this page's label during the
    // run and is reset afterwards, so progress from elsewhere is not written here.
    m_ctl.progreso = [this](const QString& t) { lblStatusDat->setText(t); };
    const ResultadoArchivo r = m_ctl.LeeArchivoDat(lblArchivoDat->text());
    m_ctl.progreso = nullptr;
    // The summary replaces the last progress text only if the file was read. The message is tested
    // separately, so a run can give both a summary and a notice.
    if (r.leido)
        lblStatusDat->setText(r.resumen);
    if (!r.mensaje.isEmpty())
        aviso(r.mensaje);
}

void RegistroManualWindow::cbFormatoChange(int indice)
{
    // An index outside the list, such as the -1 of a combo without a selection, falls back to the
    // first format. This relies on formatosCSV() not being empty. The returned copy lives as long
    // as the reference f.
    const FormatoCSV& f = formatosCSV().value(indice, formatosCSV().first());
    lblFormatoFecha->setText(f.textoFecha);
    // Overwrites any columns the user had set, since they belonged to the earlier format.
    seColumnaClave->setValue(f.columnaClave);
    seColumnaFecha->setValue(f.columnaFecha);
}

void RegistroManualWindow::btnSeleccionarCSVClick()
{
    lblArchivoCSV->clear();
    const QString ruta = m_services.dialogs.openFile(this, QStringLiteral("Seleccionar Archivo"),
                                                     m_services.log.programFolder(), QStringLiteral("*.csv (*.csv)"));
    lblArchivoCSV->setText(ruta);
    // clear() removes items and headers but keeps the table's size, so the counts are set to 0 as
    // well. This happens before the path is tested, so an empty path also leaves an empty table.
    tvCSV->clear();
    tvCSV->setRowCount(0);
    tvCSV->setColumnCount(0);
    if (ruta.isEmpty())
        return;
    // The table is a preview. btnLeerCSVClick hands the controller the path, not these cells.
    const std::optional<TablaCSV> t = leeTablaCSV(ruta);
    if (!t)
        return;
    // Rows may be longer than the header, so the widest one decides: a header of 3 and a row of 5
    // give 5 columns, and the last two have no caption from the file. Using the header alone would
    // lose those values.
    int columnas = int(t->cabecera.size());
    for (const QStringList& f : t->filas)
        columnas = qMax(columnas, int(f.size()));
    // The column count comes before the labels because QTableWidget applies labels only to columns
    // that exist.
    tvCSV->setColumnCount(columnas);
    tvCSV->setHorizontalHeaderLabels(t->cabecera);
    tvCSV->setRowCount(int(t->filas.size()));
    // Goes by each row's own length, so a short row leaves its remaining cells without an item.
    // The table takes ownership of the items.
    for (int r = 0; r < int(t->filas.size()); ++r)
        for (int c = 0; c < int(t->filas[size_t(r)].size()); ++c)
            tvCSV->setItem(r, c, new QTableWidgetItem(t->filas[size_t(r)][c]));
    tvCSV->resizeColumnsToContents();
}

void RegistroManualWindow::btnLeerCSVClick()
{
    // A copy of the format, so the spin box values can replace its columns without touching the
    // shared list. What the user sees in the boxes is what the reader gets.
    FormatoCSV f = formatosCSV().value(cbFormato->currentIndex(), formatosCSV().first());
    f.columnaClave = seColumnaClave->value();
    f.columnaFecha = seColumnaFecha->value();
    // Same pattern as the .dat page, with progress and summary going to this page's label.
    m_ctl.progreso = [this](const QString& t) { lblStatusCSV->setText(t); };
    const ResultadoArchivo r = m_ctl.LeeArchivoCSV(lblArchivoCSV->text(), f);
    m_ctl.progreso = nullptr;
    if (r.leido)
        lblStatusCSV->setText(r.resumen);
    if (!r.mensaje.isEmpty())
        aviso(r.mensaje);
}

} // namespace tarvex::attendance
