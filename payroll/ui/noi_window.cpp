// The NOI link window.
#include "payroll/ui/noi_window.h"

#include "core/logic/connection.h"
#include "core/ui/window_factory.h"
#include "dialogs/ui/employee_filter_dialog.h"
#include "dialogs/ui/employee_finder_dialog.h"
#include "dialogs/ui/period_filter_dialog.h"
#include "payroll/ui/conexion_panel.h"
#include "platform/grid/gridview.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/number_box.h"
#include "platform/ui/seams.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace tarvex::payroll {

namespace {

// The parent owns the button, so callers keep plain pointers and never delete them.
QToolButton* boton(QWidget* parent, const QString& nombre, const QString& texto, const QString& hint,
                   const QString& icono)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(nombre);
    b->setText(texto);
    b->setToolTip(hint);
    b->setIcon(ui::icono(icono));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return b;
}

// An ancho of 0 leaves the width unlimited; a positive value is a maximum in pixels, not a fixed
// width.
QLineEdit* edit(QWidget* parent, const QString& nombre, const QString& texto, int ancho = 0)
{
    auto* e = new QLineEdit(texto, parent);
    e->setObjectName(nombre);
    if (ancho > 0)
        e->setMaximumWidth(ancho);
    return e;
}

// Writes the position counted from one: current row 4 of 20 rows reads "5 de 20". With no current
// row the index is negative and the text begins with 0.
void navegador(QLabel* l, const grid::TarvexGrid* g)
{
    const int fila = g->currentSourceRow();
    l->setText(QStringLiteral("%1 de %2").arg(fila < 0 ? 0 : fila + 1).arg(g->model().visibleRowCount()));
}

// With a label given, each change of the current row rewrites it. The label is also the context of
// the connection, so Qt drops the connection when the label is destroyed. Loading rows need not
// change the current row, which is why the loading methods call navegador themselves.
grid::TarvexGrid* rejilla(QWidget* parent, const QString& nombre, QLabel* nav = nullptr)
{
    auto* g = new grid::TarvexGrid(parent);
    g->setObjectName(nombre);
    g->setHeaderHeight(36);
    g->view()->setSortingEnabled(false);
    if (nav)
        QObject::connect(g, &grid::TarvexGrid::currentRowChanged, nav, [nav, g] { navegador(nav, g); });
    return g;
}

// Fits the columns to what the grid holds at this moment, so it has to run after the columns and
// rows are set. The header count includes hidden sections, and those are skipped.
void ajustaAnchos(grid::TarvexGrid* g)
{
    QHeaderView* h = g->view()->header();
    for (int c = 0; c < h->count(); ++c)
        if (!h->isSectionHidden(c))
            g->view()->resizeColumnToContents(c);
}

// The order must follow the values of ImportacionNoi, because construye picks the titles by
// position. The texts are read as UTF-8.
const char* kTituloImportacion[] = {"Importar Faltas", "Importar Empleados", "Importar Departamentos",
                                    "Importar Puestos"};

} // namespace

// construye comes before the status callback because it creates the label that the callback writes
// to. The last call applies the initial choice of the combo box by hand, since its signal is
// connected only after the box was filled.
TfraNOI::TfraNOI(core::CoreServices& services, QWidget* parent)
    : QWidget(parent), m_services(services), m_noi(services)
{
    setObjectName(QStringLiteral("TfraNOI"));
    setWindowTitle(QStringLiteral("NOI"));
    m_noi.parent = this;
    construye();
    m_noi.status = [this](const QString& t) { pnlStatus->setText(t); };
    cbExportaImportaChange();
}

TfraNOI::~TfraNOI() = default;

void TfraNOI::construye()
{
    auto* lay = new QVBoxLayout(this);
    auto* arriba = new QHBoxLayout;
    cbExportaImporta = new QComboBox(this);
    cbExportaImporta->setObjectName(QStringLiteral("cbExportaImporta"));
    cbExportaImporta->addItems({QStringLiteral("Exportaciones"), QStringLiteral("Importaciones")});
    lblDBConexion = etiquetaConexion(this);
    cbExportaImporta->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    arriba->addWidget(cbExportaImporta);
    arriba->addSpacing(16);
    arriba->addWidget(lblDBConexion);
    arriba->addStretch(1);
    lay->addLayout(arriba);

    pcPaginas = new QTabWidget(this);
    // Positions matter here: cbExportaImportaChange treats pages 0 and 1 as exports and all from 2
    // on as imports. The connection page sits at 2 and the four import pages at 3 to 6, so a page
    // inserted elsewhere would land in the wrong group.
    m_paginas << paginaEmpleados() << paginaExportar() << paginaConexion();
    for (int i = 0; i < 4; ++i)
        m_paginas << paginaImportar(ImportacionNoi(i));
    const QStringList titulos{QStringLiteral("Empleados"), QStringLiteral("Exportar Incidencias"),
                              QStringLiteral("Base de Datos NOI")};
    // The first three titles come from titulos and the rest from kTituloImportacion shifted by
    // three, so page 3 takes entry 0, "Importar Faltas".
    for (int i = 0; i < m_paginas.size(); ++i)
        pcPaginas->addTab(m_paginas[i], i < 3 ? titulos[i] : QString::fromUtf8(kTituloImportacion[i - 3]));
    lay->addWidget(pcPaginas, 1);

    pnlStatus = etiquetaEstado(this);
    lay->addWidget(pnlStatus);

    // Connected last because filling an empty combo box already changes its index, and the handler
    // needs the tabs and the connection label to exist.
    connect(cbExportaImporta, &QComboBox::currentIndexChanged, this, [this] { cbExportaImportaChange(); });
    resize(1200, 620);
}

// Sets up the columns only. The rows arrive with OpenDataEmpleados, which the three buttons reach
// after a successful ConnectDB.
QWidget* TfraNOI::paginaEmpleados()
{
    auto* p = new QWidget(this);
    auto* v = new QVBoxLayout(p);
    auto* barra = new QHBoxLayout;
    btnFiltrarUbicacion = boton(p, QStringLiteral("btnFiltrarUbicacion"), QStringLiteral("Ubicación"),
                                QStringLiteral("Filtrar por ubicación"), QStringLiteral("x-office-address-book"));
    btnFiltrarPorEmpleado = boton(p, QStringLiteral("btnFiltrarPorEmpleado"), QStringLiteral("Empleado"),
                                  QStringLiteral("Filtrar por Empleado"), QStringLiteral("system-search"));
    btnRefresh = boton(p, QStringLiteral("btnRefresh"), QStringLiteral("Refrescar"), QStringLiteral("Refrescar"),
                       QStringLiteral("view-refresh"));
    for (QToolButton* b : {btnFiltrarUbicacion, btnFiltrarPorEmpleado, btnRefresh})
        barra->addWidget(b);
    barra->addStretch(1);
    v->addLayout(barra);
    lblNavegador = new QLabel(p);
    gcRegistros = rejilla(p, QStringLiteral("gcRegistros"), lblNavegador);
    gcRegistros->setColumns(Noi::columnasEmpleados());
    v->addWidget(gcRegistros, 1);
    v->addWidget(lblNavegador);
    connect(btnFiltrarUbicacion, &QToolButton::clicked, this, &TfraNOI::btnFiltrarUbicacionClick);
    connect(btnFiltrarPorEmpleado, &QToolButton::clicked, this, &TfraNOI::btnFiltrarPorEmpleadoClick);
    connect(btnRefresh, &QToolButton::clicked, this, &TfraNOI::btnRefreshClick);
    return p;
}

QWidget* TfraNOI::paginaExportar()
{
    auto* p = new QWidget(this);
    auto* v = new QVBoxLayout(p);
    auto* fila1 = new QHBoxLayout;
    // Both date fields start from the same stored date, so the first range covers a single day.
    const QDate hoy = m_noi.opciones.fechaINI;
    dtFechaINI = ui::campoFecha(p, QStringLiteral("dtFechaINI"), hoy);
    dtFechaFIN = ui::campoFecha(p, QStringLiteral("dtFechaFIN"), hoy);
    btnFiltarPeriodos = boton(p, QStringLiteral("btnFiltarPeriodos"), QStringLiteral("Periodo"),
                              QStringLiteral("Filtrar por periodo"), QStringLiteral("x-office-calendar"));
    cbTipoExportacion = new QComboBox(p);
    cbTipoExportacion->setObjectName(QStringLiteral("cbTipoExportacion"));
    // leeOpciones stores the index of this box as the export type, so the order of the entries is
    // part of the meaning: 0 is Faltas and 1 is Horas Extra.
    cbTipoExportacion->addItems({QStringLiteral("Faltas"), QStringLiteral("Horas Extra")});
    cbVersionNOI = new QComboBox(p);
    cbVersionNOI->setObjectName(QStringLiteral("cbVersionNOI"));
    // The index is cast straight to VersionNoi, so the entries must stay in the order of that
    // enumeration.
    cbVersionNOI->addItems({QStringLiteral("NOI 10"), QStringLiteral("NOI 9")});
    edAusentismo = edit(p, QStringLiteral("edAusentismo"), QStringLiteral("2"), 50);
    ui::soloNumeros(edAusentismo);
    cbReferencia = new QCheckBox(QStringLiteral("Usar referencia"), p);
    cbReferencia->setObjectName(QStringLiteral("cbReferencia"));
    fila1->addWidget(new QLabel(QStringLiteral("Del"), p));
    fila1->addWidget(dtFechaINI);
    fila1->addWidget(new QLabel(QStringLiteral("al"), p));
    fila1->addWidget(dtFechaFIN);
    fila1->addWidget(btnFiltarPeriodos);
    fila1->addSpacing(12);
    fila1->addWidget(new QLabel(QStringLiteral("Exportar:"), p));
    fila1->addWidget(cbTipoExportacion);
    fila1->addWidget(new QLabel(QStringLiteral("Versión:"), p));
    fila1->addWidget(cbVersionNOI);
    fila1->addSpacing(12);
    fila1->addWidget(new QLabel(QStringLiteral("Clave Ausentismo por default:"), p));
    fila1->addWidget(edAusentismo);
    fila1->addWidget(cbReferencia);
    fila1->addStretch(1);
    v->addLayout(fila1);

    auto* fila2 = new QHBoxLayout;
    auto* grupo = new QGroupBox(QStringLiteral("Redondeo Horas Extras"), p);
    grupo->setObjectName(QStringLiteral("rgRedondeo"));
    auto* gl = new QHBoxLayout(grupo);
    const QStringList redondeos{QStringLiteral("Horas completas"), QStringLiteral("Medias horas"),
                                QStringLiteral("Parte fraccionaria")};
    // The position of each button is the RedondeoNoi value that leeOpciones derives from it, so a
    // new rounding mode needs its place in both orders.
    for (int i = 0; i < 3; ++i) {
        rgRedondeo[size_t(i)] = new QRadioButton(redondeos[i], grupo);
        gl->addWidget(rgRedondeo[size_t(i)]);
    }
    rgRedondeo[0]->setChecked(true);
    edDiasPorSemana = edit(p, QStringLiteral("edDiasPorSemana"), QStringLiteral("3"), 50);
    edHorasPorDia = edit(p, QStringLiteral("edHorasPorDia"), QStringLiteral("3"), 50);
    ui::soloNumeros(edDiasPorSemana);
    ui::soloNumeros(edHorasPorDia);
    btnCalcular = boton(p, QStringLiteral("btnCalcular"), QStringLiteral("Calcular"),
                        QStringLiteral("Calcula las incidencias para preparar la exportación"),
                        QStringLiteral("accessories-calculator"));
    btnExportaXLS = boton(p, QStringLiteral("btnExportaXLS"), QStringLiteral("Excel"), QStringLiteral("Genera el archivo xls"),
                          QStringLiteral("x-office-spreadsheet"));
    btnExportaTXT = boton(p, QStringLiteral("btnExportaTXT"), QStringLiteral("Texto"), QStringLiteral("Genera el archivo TXT"),
                          QStringLiteral("accessories-text-editor"));
    fila2->addWidget(grupo);
    fila2->addWidget(new QLabel(QStringLiteral("Días por semana:"), p));
    fila2->addWidget(edDiasPorSemana);
    fila2->addWidget(new QLabel(QStringLiteral("Horas por día:"), p));
    fila2->addWidget(edHorasPorDia);
    fila2->addStretch(1);
    fila2->addWidget(btnCalcular);
    fila2->addWidget(btnExportaXLS);
    fila2->addWidget(btnExportaTXT);
    v->addLayout(fila2);

    lblNavegadorCalcula = new QLabel(p);
    gcGridCalcula = rejilla(p, QStringLiteral("gcGridCalcula"), lblNavegadorCalcula);
    // Unlike gcRegistros, this grid is given no column list here. Its model is handed to llenaGrid
    // now and again after each calculation.
    m_noi.llenaGrid(gcGridCalcula->model());
    ajustaAnchos(gcGridCalcula);   // the captions whole before the first computation
    v->addWidget(gcGridCalcula, 1);
    v->addWidget(lblNavegadorCalcula);

    connect(btnFiltarPeriodos, &QToolButton::clicked, this, &TfraNOI::btnFiltarPeriodosClick);
    connect(btnCalcular, &QToolButton::clicked, this, &TfraNOI::btnCalcularClick);
    connect(btnExportaXLS, &QToolButton::clicked, this, [this] { btnExportaXLSClick(); });
    connect(btnExportaTXT, &QToolButton::clicked, this, [this] { btnExportaTXTClick(); });
    // Another type or version recalculates at once, so the grid does not go on showing rows of the
    // previous choice. Connecting after the boxes are filled avoids a calculation while the page
    // is still being built.
    connect(cbTipoExportacion, &QComboBox::currentIndexChanged, this, &TfraNOI::btnCalcularClick);
    connect(cbVersionNOI, &QComboBox::currentIndexChanged, this, &TfraNOI::btnCalcularClick);
    return p;
}

// The panel starts with the saved connection. Later tests read its fields through conexion.lee(),
// so edits are used without having been saved first.
QWidget* TfraNOI::paginaConexion()
{
    conexion = creaPanelConexion(this, m_noi.conexionGuardada(), m_services.dialogs);
    connect(conexion.btnProbarConexion, &QPushButton::clicked, this, [this] { btnProbarConexionClick(); });
    return conexion.pagina;
}

// Builds any of the four import pages from one layout, with the NOI table on the left and the
// program's own records on the right. The widgets go into the importaciones slot of that kind,
// where refrescaTabla, importa and btnProbarConexionClick find them.
QWidget* TfraNOI::paginaImportar(ImportacionNoi importacion)
{
    auto* p = new QWidget(this);
    auto* h = new QHBoxLayout(p);
    PestanaImportacion& t = importaciones[size_t(importacion)];
    // Indexed by ImportacionNoi to complete the object names: the combo box of the first kind
    // becomes "cbTablasFaltas".
    const QStringList sufijos{QStringLiteral("Faltas"), QStringLiteral("Empleados"), QStringLiteral("Departamentos"),
                              QStringLiteral("Puestos")};
    const QString s = sufijos[int(importacion)];

    auto* izq = new QWidget(p);
    auto* vi = new QVBoxLayout(izq);
    vi->setContentsMargins(0, 0, 0, 0);
    auto* barra = new QHBoxLayout;
    t.cbTablas = new QComboBox(izq);
    t.cbTablas->setObjectName(QStringLiteral("cbTablas") + s);
    t.cbTablas->setMinimumWidth(180);
    // The name for Empleados does not follow the prefix and suffix pattern of the other kinds, so
    // a lookup by object name has to use it exactly as written.
    t.btnRefresh = boton(izq, importacion == ImportacionNoi::Empleados ? QStringLiteral("btnRefresEmpleados")
                                                                       : QStringLiteral("btnRefresh") + s,
                         QStringLiteral("Abrir"), QStringLiteral("Abrir la tabla de NOI"), QStringLiteral("view-refresh"));
    barra->addWidget(new QLabel(QStringLiteral("Tabla NOI:"), izq));
    barra->addWidget(t.cbTablas, 1);
    barra->addWidget(t.btnRefresh);
    vi->addLayout(barra);
    if (importacion == ImportacionNoi::Empleados) {
        auto* st = new QHBoxLayout;
        // This field exists only on the Empleados page, yet importa reads it for every kind. All
        // four pages must therefore be built before an import can run, which construye ensures.
        edStatusEmpleado = edit(izq, QStringLiteral("edStatusEmpleado"), QStringLiteral("A"), 40);
        st->addWidget(new QLabel(QStringLiteral("Empleados con Status:"), izq));
        st->addWidget(edStatusEmpleado);
        st->addStretch(1);
        vi->addLayout(st);
    }
    // The left grid has no columns yet, because they depend on the table that refrescaTabla opens.
    // The right grid has a fixed set for each kind.
    t.gcNOI = rejilla(izq, QStringLiteral("gcNOI") + s);
    vi->addWidget(t.gcNOI, 1);

    auto* medio = new QVBoxLayout;
    t.btnImportar = new QPushButton(ui::icono(QStringLiteral("go-down")), QStringLiteral("Importar  >>"), p);
    // Faltas and Puestos have names of their own; the other two join the prefix and the suffix, as
    // in "btnImportarDepartamentos".
    t.btnImportar->setObjectName(importacion == ImportacionNoi::Faltas      ? QStringLiteral("btnImportaFaltas")
                                 : importacion == ImportacionNoi::Puestos ? QStringLiteral("btnIportarPuestos")
                                                                          : QStringLiteral("btnImportar") + s);
    medio->addStretch(1);
    medio->addWidget(t.btnImportar);
    medio->addStretch(1);

    auto* der = new QWidget(p);
    auto* vd = new QVBoxLayout(der);
    vd->setContentsMargins(0, 0, 0, 0);
    auto* titulo = new QLabel(QStringLiteral("Tarvex"), der);
    titulo->setAlignment(Qt::AlignCenter);
    vd->addWidget(titulo);
    t.gcTarvex = rejilla(der, QStringLiteral("gcTarvex") + s);
    t.gcTarvex->setColumns(Noi::columnasPrograma(importacion));
    vd->addWidget(t.gcTarvex, 1);
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), der);
    auto* fc = new QHBoxLayout;
    fc->addStretch(1);
    fc->addWidget(cancelar);
    vd->addLayout(fc);

    h->addWidget(izq, 1);
    h->addLayout(medio);
    h->addWidget(der, 1);
    // The kind is captured by value because the lambda runs long after this method has returned.
    connect(t.btnRefresh, &QToolButton::clicked, this, [this, importacion] { refrescaTabla(importacion); });
    connect(t.btnImportar, &QPushButton::clicked, this, [this, importacion] { importa(importacion); });
    return p;
}

// Switches between the two groups of tabs and selects the first one of the group. With
// "Importaciones" chosen, tabs 2 to 6 are visible and tab 2, the connection, comes to the front.
// The connection label is shown only for imports.
void TfraNOI::cbExportaImportaChange()
{
    const bool exporta = cbExportaImporta->currentIndex() == 0;
    for (int i = 0; i < m_paginas.size(); ++i)
        pcPaginas->setTabVisible(i, exporta ? i < 2 : i >= 2);
    pcPaginas->setCurrentIndex(exporta ? 0 : 2);
    lblDBConexion->setVisible(!exporta);
}

// Copies the chosen employee into m_noi before loading, since the query side works with its own
// field. Widths and the position label are refreshed even if loading fails, and the result is
// passed on to the caller.
bool TfraNOI::OpenDataEmpleados()
{
    m_noi.fClaveEmpleado = fClaveEmpleado;
    const bool ok = m_noi.OpenDataEmpleados(gcRegistros->model());
    ajustaAnchos(gcRegistros);
    navegador(lblNavegador, gcRegistros);
    return ok;
}

void TfraNOI::btnRefreshClick()
{
    if (m_services.connection.ConnectDB())
        OpenDataEmpleados();
}

// Filtering by location and by single employee replace each other. Here the employee key is reset
// before the dialog opens; btnFiltrarPorEmpleadoClick resets the location filter in the same way.
// The reload depends on the connection alone, not on a result from the dialog.
void TfraNOI::btnFiltrarUbicacionClick()
{
    fClaveEmpleado = 0;
    dialogs::abrirFiltroEmpleados(m_services, QStringLiteral("NOI"), this);
    if (m_services.connection.ConnectDB())
        OpenDataEmpleados();
}

void TfraNOI::btnFiltrarPorEmpleadoClick()
{
    // f is a reference, so these lines change the filter held by m_noi itself. The name and all
    // five keys are reset before the employee dialog opens.
    dialogs::FiltroEmpleados& f = m_noi.filtro;
    f.fNombre.clear();
    f.fClavePlan = f.fClaveDepartamento = f.fClavePuesto = f.fClaveSucursal = f.fClaveCentroDeCosto = 0;
    dialogs::abrirBuscarEmpleado(m_services, QStringLiteral("NOI"), this, btnFiltrarPorEmpleado);
    if (m_services.connection.ConnectDB())
        OpenDataEmpleados();
}

// The calculation that follows takes its range from the two date fields through leeOpciones, so a
// chosen period has to be in those fields by then.
void TfraNOI::btnFiltarPeriodosClick()
{
    dialogs::abrirFiltroPorPeriodo(m_services, QStringLiteral("NOI"), this);
    if (m_services.connection.ConnectDB())
        btnCalcularClick();
}

// Gives midnight at the start of the first day; the end date plays no part.
QDateTime TfraNOI::fechaPeriodo() const
{
    return QDateTime(dtFechaINI->date(), QTime(0, 0));
}

// Keeps the dates and drops the times. Setting the fields starts no calculation, because their
// signals are not connected to one here.
void TfraNOI::TraeFechasPeriodo(const QDateTime& inicial, const QDateTime& final)
{
    dtFechaINI->setDate(inicial.date());
    dtFechaFIN->setDate(final.date());
}

// Copies the export page into the options of m_noi, which does not read the widgets itself.
// Calculating and both exports call this first, as a changed field would otherwise have no effect.
// The number fields are passed on as text, and numerosValidos checks them before a calculation.
void TfraNOI::leeOpciones()
{
    OpcionesNoi& o = m_noi.opciones;
    o.fechaINI = dtFechaINI->date();
    o.fechaFIN = dtFechaFIN->date();
    o.tipoExportacion = cbTipoExportacion->currentIndex();
    o.version = VersionNoi(cbVersionNOI->currentIndex());
    o.ausentismo = edAusentismo->text();
    o.usarReferencia = cbReferencia->isChecked();
    // The index of the checked button becomes the rounding mode, so the third button gives
    // RedondeoNoi(2). If none were checked, the earlier value would stay.
    for (int i = 0; i < 3; ++i)
        if (rgRedondeo[size_t(i)]->isChecked())
            o.redondeo = RedondeoNoi(i);
    o.diasPorSemana = edDiasPorSemana->text();
    o.horasPorDia = edHorasPorDia->text();
    m_noi.fClaveEmpleado = fClaveEmpleado;
}

// Runs in a fixed order: read the fields, check the numbers, calculate, then fill the grid. If the
// check fails, the method leaves before anything is calculated and the grid keeps its previous
// rows.
void TfraNOI::btnCalcularClick()
{
    leeOpciones();
    if (!m_noi.numerosValidos(m_noi.opciones.tipoExportacion))
        return;
    // Override cursors stack in Qt, so each one set needs its own restore. A return added between
    // these two calls would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_noi.btnCalcularClick();
    m_noi.llenaGrid(gcGridCalcula->model());
    QApplication::restoreOverrideCursor();
    ajustaAnchos(gcGridCalcula);
    navegador(lblNavegadorCalcula, gcGridCalcula);
}

// Reads the options again, so fields edited since the last calculation reach the exporter with
// their present values.
ResultadoExportacion TfraNOI::btnExportaXLSClick()
{
    leeOpciones();
    return m_noi.btnExportaXLSClick();
}

ResultadoExportacion TfraNOI::btnExportaTXTClick()
{
    leeOpciones();
    return m_noi.btnExportaTXTClick();
}

// A successful test updates the connection label and refills the table lists of all four import
// pages. A failed one returns at once and leaves the label and lists of the last success in place.
bool TfraNOI::btnProbarConexionClick()
{
    if (!m_noi.btnProbarConexionClick(conexion.lee()))
        return false;
    lblDBConexion->setText(m_noi.lblDBConexion());
    for (int i = 0; i < 4; ++i) {
        QComboBox* cb = importaciones[size_t(i)].cbTablas;
        cb->clear();
        cb->addItems(m_noi.tablas(ImportacionNoi(i)));
        // Selects the first table if there is one. An empty list gets index -1, and refrescaTabla
        // then does nothing for that page.
        cb->setCurrentIndex(cb->count() > 0 ? 0 : -1);
    }
    return true;
}

// Opens the chosen NOI table and shows it beside the program's records. With no table listed, or
// if opening fails, both grids keep what they had.
void TfraNOI::refrescaTabla(ImportacionNoi importacion)
{
    PestanaImportacion& t = importaciones[size_t(importacion)];
    if (t.cbTablas->count() == 0)
        return;
    if (!m_noi.abreTabla(importacion, t.cbTablas->currentText()))
        return;
    // Fetched only after abreTabla has succeeded. It is a const reference, so the grid cannot take
    // the rows away from m_noi.
    const TablaNoi& tabla = m_noi.tabla(importacion);
    QList<grid::GridColumn> cols;
    // The column name from the table serves both as key and as caption of the grid column.
    for (const QString& c : tabla.columnas)
        cols << grid::GridColumn(c, c);
    t.gcNOI->setColumns(cols);
    t.gcNOI->model().setRows(tabla.filas);
    ajustaAnchos(t.gcNOI);
    m_noi.recargaPrograma(importacion, t.gcTarvex->model());
    ajustaAnchos(t.gcTarvex);
}

// Only the right grid is reloaded, since the import adds to the program's side; the NOI rows on
// the left stay as shown. If the import returns false, nothing is refreshed.
void TfraNOI::importa(ImportacionNoi importacion)
{
    PestanaImportacion& t = importaciones[size_t(importacion)];
    if (!m_noi.importa(importacion, edStatusEmpleado->text()))
        return;
    m_noi.recargaPrograma(importacion, t.gcTarvex->model());
    ajustaAnchos(t.gcTarvex);
}

} // namespace tarvex::payroll

// Stands outside the namespace, so the types are written with their full names. The registered
// name is the same text the constructor sets as object name.
TARVEX_REGISTER_WINDOW("TfraNOI", [](tarvex::core::CoreServices& s, QWidget* parent) -> QWidget* {
    return new tarvex::payroll::TfraNOI(s, parent);
});
