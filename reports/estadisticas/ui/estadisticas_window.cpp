/*
 * Builds the statistics window and keeps its period grid, 2D chart and optional 3D chart in step
 * with one stored result, m_estadistica. A key typed in a scope tab or passed to a Trae method
 * ends in trae, which asks the controller and writes the tab's labels. A refresh reads those
 * labels rather than the edit boxes, so a number that was typed but not looked up has no part in
 * the query. The controller then fills m_estadistica and muestra redraws from it. The menu entries
 * for 3D and axes work on the same stored result and query nothing.
 */
#include "reports/estadisticas/ui/estadisticas_window.h"

#include "core/logic/connection.h"
#include "core/ui/window_factory.h"
#include "dialogs/ui/employee_finder_dialog.h"
#include "dialogs/ui/picker_dialog.h"
#include "platform/grid/gridview.h"
#include "platform/ui/number_box.h"
#include "platform/ui/seams.h"

#include <QApplication>
#include <QCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedBarSeries>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <QValueAxis>

#include <Q3DBars>
#include <QBar3DSeries>
#include <QCategory3DAxis>
#include <Q3DTheme>
#include <QValue3DAxis>

namespace tarvex::reports {

namespace {

// The chart's palette: one colour per bar, repeated past its end.
const QList<QColor>& paleta()
{
    // Built on the first call and shared by later ones. It holds 15 colours, so the bar at index
    // 15 takes the first colour again through the remainder in muestraGrafica.
    static const QList<QColor> colores = {
        QColor(0xFF, 0x00, 0x00), QColor(0x00, 0x80, 0x00), QColor(0xFF, 0xFF, 0x00), QColor(0x00, 0x00, 0xFF),
        QColor(0xFF, 0x80, 0x00), QColor(0x80, 0x80, 0x80), QColor(0xFF, 0x00, 0xFF), QColor(0x00, 0x80, 0x80),
        QColor(0x00, 0x00, 0x80), QColor(0x80, 0x00, 0x00), QColor(0x00, 0xFF, 0x00), QColor(0x80, 0x80, 0x00),
        QColor(0x80, 0x00, 0x80), QColor(0xFF, 0x80, 0xC0), QColor(0x00, 0xFF, 0xFF)};
    return colores;
}

// Makes the "..." button of a scope tab. The parent owns it; placing it in a layout and connecting
// it is left to the caller.
QToolButton* botonSelector(QWidget* parent, const QString& name, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(QStringLiteral("..."));
    b->setToolTip(hint);
    return b;
}

} // namespace

// Creates the widgets first, connects them next and sets the starting state last. The order
// matters: pestana fills the member pointers of the tabs, and both the connects and NuevoEmpleado
// use those pointers.
TfrmEstadisticas::TfrmEstadisticas(core::CoreServices& services, QWidget* parent)
    : QWidget(parent), m_services(services)
{
    setObjectName(QStringLiteral("TfrmEstadisticas"));
    setWindowTitle(QStringLiteral("Estadísticas"));
    // Closing the window deletes it, so a pointer to it must not be used after close.
    setAttribute(Qt::WA_DeleteOnClose);
    // The controller keeps references to the session, log and message boxes, so these must outlive
    // the window.
    m_ctl = std::make_unique<EstadisticasController>(services.connection.session(), services.log, services.boxes, this);

    auto* v = new QVBoxLayout(this);

    // pnlConfiguracion: year, metric, granularity, refresh.
    auto* config = new QWidget(this);
    config->setObjectName(QStringLiteral("pnlConfiguracion"));
    auto* h = new QHBoxLayout(config);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new QLabel(QStringLiteral("Año:"), config));
    seAnio = new QSpinBox(config);
    seAnio->setObjectName(QStringLiteral("seAnio"));
    seAnio->setRange(1900, 9999);
    h->addWidget(seAnio);
    h->addSpacing(12);
    h->addWidget(new QLabel(QStringLiteral("Estadística:"), config));
    cbTipoIncidencia = new QComboBox(config);
    cbTipoIncidencia->setObjectName(QStringLiteral("cbTipoIncidencia"));
    // The items must stand in the order of Metrica, because btnRefreshClick casts the current
    // index to the enum. The same holds for cbPeriodo and Granularidad.
    cbTipoIncidencia->addItems(textosMetricas());
    h->addWidget(cbTipoIncidencia);
    h->addSpacing(12);
    h->addWidget(new QLabel(QStringLiteral("Periodo:"), config));
    cbPeriodo = new QComboBox(config);
    cbPeriodo->setObjectName(QStringLiteral("cbPeriodo"));
    cbPeriodo->addItems(textosGranularidades());
    h->addWidget(cbPeriodo);
    h->addSpacing(12);
    btnRefresh = new QPushButton(QIcon(QStringLiteral(":/icons/view-refresh.png")), QStringLiteral("Actualizar"), config);
    btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    h->addWidget(btnRefresh);
    h->addStretch(1);
    v->addWidget(config);

    // The scope tabs.
    cxPageControl = new QTabWidget(this);
    cxPageControl->setObjectName(QStringLiteral("cxPageControl"));
    QWidget* general = pestana(Alcance::General, edClaveEmpleado, sbSeleccionaEmpleado, lblClaveEmpleado, lblNombre);
    general->setObjectName(QStringLiteral("tsGeneral"));
    btnFiltrarPorEmpleado = botonSelector(general, QStringLiteral("btnFiltrarPorEmpleado"), QStringLiteral("Filtrar por Empleado"));
    btnFiltrarPorEmpleado->setIcon(QIcon(QStringLiteral(":/icons/system-search.png")));
    // pestana lays out caption, edit, picker, key and description as items 0 to 4, so index 3 puts
    // this button between the picker and the key label. The cast relies on pestana giving its page
    // a QHBoxLayout.
    static_cast<QHBoxLayout*>(general->layout())->insertWidget(3, btnFiltrarPorEmpleado);
    // The tabs are added in the order of Alcance, since the current tab index is cast to it on
    // refresh. A tab inserted in between would send the query to another scope.
    cxPageControl->addTab(general, QStringLiteral("General"));
    QWidget* depto = pestana(Alcance::PorDepartamento, edClaveDepartamento, sbSeleccionaDepartamento,
                             lblClaveDepartamento, lblDescripcionDepartamento);
    depto->setObjectName(QStringLiteral("tsPorDepartamento"));
    cxPageControl->addTab(depto, QStringLiteral("Por Departamento"));
    QWidget* puesto = pestana(Alcance::PorPuesto, edClavePuesto, sbSeleccionaPuestos, lblClavePuesto, lblDescripcionPuesto);
    puesto->setObjectName(QStringLiteral("tsPorPuesto"));
    cxPageControl->addTab(puesto, QStringLiteral("Por Puesto"));
    QWidget* sucursal = pestana(Alcance::PorSucursal, edClaveSucursal, sbSeleccionaSucursales, lblClaveSucursal,
                                lblDescripcionSucursal);
    sucursal->setObjectName(QStringLiteral("tsPorSucursal"));
    cxPageControl->addTab(sucursal, QStringLiteral("Por Sucursal"));
    // Holds the tabs at their preferred height, so that spare height goes to the splitter below.
    cxPageControl->setMaximumHeight(cxPageControl->sizeHint().height());
    v->addWidget(cxPageControl);

    // The grid on the left, the chart beside it behind a splitter.
    auto* split = new QSplitter(Qt::Horizontal, this);
    cxIncidencias = new grid::TarvexGrid(split);
    cxIncidencias->setObjectName(QStringLiteral("cxIncidencias"));
    cxIncidencias->setColumns(columnasEstadistica(captionPeriodo(Granularidad::Mensual)));
    // Sorting would move "Total" from the last row and break the sequence of the periods.
    cxIncidencias->view()->setSortingEnabled(false);
    split->addWidget(cxIncidencias);

    pnlGrafica = new QStackedWidget(split);
    pnlGrafica->setObjectName(QStringLiteral("pnlGrafica"));
    // Created without a parent: the QChartView made below takes ownership of it.
    m_chart = new QChart;
    // The coordinates are fractions of the painted object, so the gradient runs from white at the
    // top to grey at the bottom at whatever size the chart has.
    QLinearGradient fondo(0, 0, 0, 1);
    fondo.setCoordinateMode(QGradient::ObjectBoundingMode);
    fondo.setColorAt(0, Qt::white);
    fondo.setColorAt(1, QColor(0xC0, 0xC0, 0xC0));
    m_chart->setBackgroundBrush(fondo);
    m_chart->legend()->hide();
    QFont titulo(QStringLiteral("Tahoma"));
    titulo.setPixelSize(13);
    titulo.setBold(true);
    m_chart->setTitleFont(titulo);
    m_chart->setTitleBrush(Qt::black);
    // The axes live as long as the chart; each refresh gives them new
    // categories and range.
    m_ejeX = new QCategoryAxis(m_chart);
    // Puts a label at its value instead of in the middle of a category's interval; muestraGrafica
    // counts on this to set labels under their bars.
    m_ejeX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_ejeX->setGridLineVisible(false);
    m_ejeY = new QValueAxis(m_chart);
    m_chart->addAxis(m_ejeX, Qt::AlignBottom);
    m_chart->addAxis(m_ejeY, Qt::AlignLeft);
    // There are no bars yet, so both axes stay hidden until a refresh brings some.
    m_ejeX->setVisible(false);
    m_ejeY->setVisible(false);
    ChartIncidencias = new QChartView(m_chart, pnlGrafica);
    ChartIncidencias->setObjectName(QStringLiteral("ChartIncidencias"));
    ChartIncidencias->setRenderHint(QPainter::Antialiasing);
    // With this policy the view emits customContextMenuRequested, which is connected to the popup
    // below.
    ChartIncidencias->setContextMenuPolicy(Qt::CustomContextMenu);
    pnlGrafica->addWidget(ChartIncidencias);
    split->addWidget(pnlGrafica);
    // Width gained when the window grows goes to the chart, the splitter's item 1.
    split->setStretchFactor(1, 1);
    split->setSizes({340, 800});
    v->addWidget(split, 1);

    PopupMenuGrafica = new QMenu(this);
    PopupMenuGrafica->setObjectName(QStringLiteral("PopupMenuGrafica"));
    mnuCopiarGrafica = PopupMenuGrafica->addAction(QStringLiteral("Copiar"));
    mnuGuardarComo = PopupMenuGrafica->addAction(QStringLiteral("Guardar como..."));
    mnuImprimir = PopupMenuGrafica->addAction(QStringLiteral("Imprimir"));
    PopupMenuGrafica->addSeparator();
    mnu3D = PopupMenuGrafica->addAction(QStringLiteral("3D"));
    mnu3D->setCheckable(true);
    mnuEjes = PopupMenuGrafica->addAction(QStringLiteral("Ejes"));
    mnuEjes->setCheckable(true);
    mnuEjes->setChecked(true);
    // The handlers hang on triggered, which a user's click emits but setChecked does not. Code
    // that changes the mark of "3D" or "Ejes" must therefore call the handler itself.
    connect(mnuCopiarGrafica, &QAction::triggered, this, &TfrmEstadisticas::mnuCopiarGraficaClick);
    connect(mnuGuardarComo, &QAction::triggered, this, &TfrmEstadisticas::mnuGuardarComoClick);
    connect(mnuImprimir, &QAction::triggered, this, &TfrmEstadisticas::mnuImprimirClick);
    connect(mnu3D, &QAction::triggered, this, &TfrmEstadisticas::mnu3DClick);
    connect(mnuEjes, &QAction::triggered, this, &TfrmEstadisticas::mnuEjesClick);
    connect(ChartIncidencias, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenuGrafica->popup(ChartIncidencias->mapToGlobal(p)); });

    connect(btnRefresh, &QPushButton::clicked, this, &TfrmEstadisticas::btnRefreshClick);
    connect(btnFiltrarPorEmpleado, &QToolButton::clicked, this, &TfrmEstadisticas::btnFiltrarPorEmpleadoClick);
    connect(sbSeleccionaEmpleado, &QToolButton::clicked, this, &TfrmEstadisticas::sbSeleccionaEmpleadoClick);

    // FormCreate: this year, the General tab, nothing read.
    seAnio->setValue(services.clock.now().date().year());
    NuevoEmpleado();
    cxPageControl->setCurrentIndex(0);
    // Gives the menu handlers a valid table without bars to work on before the first refresh. The
    // grid is not filled from it here.
    m_estadistica = periodosVacios(Granularidad::Mensual);
    resize(1180, 560);
}

// The child widgets are deleted by QWidget's destructor, when the members of this class are
// already gone. An event reaching the 3D view in that interval would still find this object as its
// filter, so the filter is removed first.
TfrmEstadisticas::~TfrmEstadisticas()
{
    // The 3D view goes with the children, after this object's own part.
    if (m_barras3D)
        m_barras3D->removeEventFilter(this);
}

// Makes the page of one scope and hands its widgets back through the reference parameters, which
// the constructor binds to members. The picker of General is not connected here, because the
// employee buttons have their own slots that clear the employee first.
QWidget* TfrmEstadisticas::pestana(Alcance alcance, QLineEdit*& edit, QToolButton*& picker, QLabel*& clave,
                                   QLabel*& descripcion)
{
    struct Texto {
        const char* nombre;
        const char* caption;
        const char* picker;
        const char* hint;
        const char* selector;
    };
    // Indexed by Alcance, so the entries must follow the enum's order. The texts are read as
    // Latin-1; accented letters in a UTF-8 source would come out wrong here.
    static const Texto textos[] = {
        {"Empleado", "Empleado:", "sbSeleccionaEmpleado", "Seleccionar Empleado", "TfrmSeleccionarEmpleados"},
        {"Departamento", "Departamento:", "sbSeleccionaDepartamento", "Seleccionar un Departamento",
         "TfrmSeleccionarDepartamentos"},
        {"Puesto", "Puesto:", "sbSeleccionaPuestos", "Seleccionar un Puesto", "TfrmSeleccionarPuestos"},
        {"Sucursal", "Sucursal:", "sbSeleccionaSucursales", "Seleccionar una Sucursal", "TfrmSeleccionarSucursales"},
    };
    const Texto& t = textos[int(alcance)];
    auto* w = new QWidget(this);
    auto* h = new QHBoxLayout(w);
    h->addWidget(new QLabel(QString::fromLatin1(t.caption), w));
    edit = new QLineEdit(w);
    edit->setObjectName(QStringLiteral("edClave") + QLatin1String(t.nombre));
    // Nine digits fit an int, so toInt cannot overflow on a complete number. Negative keys are
    // accepted and go on to the lookup.
    edit->setValidator(new QIntValidator(-999999999, 999999999, edit));
    edit->setMaximumWidth(90);
    edit->setText(QStringLiteral("0"));
    h->addWidget(edit);
    picker = botonSelector(w, QString::fromLatin1(t.picker), QString::fromLatin1(t.hint));
    h->addWidget(picker);
    clave = new QLabel(w);
    clave->setObjectName(QStringLiteral("lblClave") + QLatin1String(t.nombre));
    clave->setMinimumWidth(50);
    QFont bold = clave->font();
    bold.setBold(true);
    clave->setFont(bold);
    h->addWidget(clave);
    descripcion = new QLabel(w);
    descripcion->setObjectName(alcance == Alcance::General ? QStringLiteral("lblNombre")
                                                            : QStringLiteral("lblDescripcion") + QLatin1String(t.nombre));
    descripcion->setFont(bold);
    h->addWidget(descripcion, 1);
    QLineEdit* e = edit;
    // Runs the lookup on the typed key. An empty box or a lone minus sign gives 0 from toInt,
    // which the controller treats as a zero key.
    ui::tomaClave(e, [this, alcance, e] { trae(alcance, e->text().toInt()); });
    if (alcance != Alcance::General) {
        const QString selector = QString::fromLatin1(t.selector);
        QToolButton* b = picker;
        // Opens the picker without clearing the key chosen before, unlike the employee buttons, so
        // closing it without a choice changes nothing in this tab.
        connect(b, &QToolButton::clicked, this, [this, selector, b] {
            dialogs::abrirSelector(m_services, selector, QStringLiteral("Estadisticas"), this, b);
        });
    }
    return w;
}

// The common end of typed keys and Trae calls. The key label changes only when the key is found,
// since it is what a refresh queries by. With department 7 chosen and an unregistered 99 typed,
// the label keeps 7, the description empties and a refresh still computes 7. A zero key, a failed
// read or an unknown employee leaves the three widgets as they are.
void TfrmEstadisticas::trae(Alcance alcance, int clave)
{
    const Busqueda b = m_ctl->Trae(alcance, clave);
    // The three arrays share the order of Alcance, so one index picks the widgets of a tab.
    QLineEdit* edits[] = {edClaveEmpleado, edClaveDepartamento, edClavePuesto, edClaveSucursal};
    QLabel* claves[] = {lblClaveEmpleado, lblClaveDepartamento, lblClavePuesto, lblClaveSucursal};
    QLabel* descripciones[] = {lblNombre, lblDescripcionDepartamento, lblDescripcionPuesto, lblDescripcionSucursal};
    const int i = int(alcance);
    if (b.estado == Busqueda::Encontrada) {
        edits[i]->setText(QString::number(clave));
        claves[i]->setText(QString::number(clave));
        descripciones[i]->setText(b.descripcion);
    } else if (alcance != Alcance::General && b.estado == Busqueda::NoRegistrada) {
        // The key chosen before stays; only its description goes.
        descripciones[i]->clear();
    }
}

// Entry points of the target interfaces; they run the same lookup, with the same messages, as a
// key typed in the tab.
void TfrmEstadisticas::TraeEmpleado(int clave) { trae(Alcance::General, clave); }
void TfrmEstadisticas::TraeDepartamento(int clave) { trae(Alcance::PorDepartamento, clave); }
void TfrmEstadisticas::TraePuesto(int clave) { trae(Alcance::PorPuesto, clave); }
void TfrmEstadisticas::TraeSucursal(int clave) { trae(Alcance::PorSucursal, clave); }

// Answers the employee last found, not the number being typed, and 0 after NuevoEmpleado has
// emptied the label.
int TfrmEstadisticas::claveEmpleadoEtiqueta() const { return claveDeEtiqueta(lblClaveEmpleado->text()); }

// Returns the General tab to the whole company: an empty key label reads as 0, which the query
// takes as no employee filter. The grid and chart keep the previous result until the next refresh.
void TfrmEstadisticas::NuevoEmpleado()
{
    fClaveEmpleado = 0;
    edClaveEmpleado->setText(QStringLiteral("0"));
    lblClaveEmpleado->clear();
    lblNombre->clear();
}

// Clears before opening, so if no employee comes back the tab stands for the whole company and not
// for the one shown earlier.
void TfrmEstadisticas::btnFiltrarPorEmpleadoClick()
{
    NuevoEmpleado();
    dialogs::abrirBuscarEmpleado(m_services, QStringLiteral("Estadisticas"), this, btnFiltrarPorEmpleado);
}

void TfrmEstadisticas::sbSeleccionaEmpleadoClick()
{
    // Same rule as for the finder: the earlier employee is dropped before the picker opens.
    NuevoEmpleado();
    dialogs::abrirSelector(m_services, QStringLiteral("TfrmSeleccionarEmpleados"), QStringLiteral("Estadisticas"), this,
                           sbSeleccionaEmpleado);
}

// Turns the state of the widgets into a query and shows its result. For example, metric index 1,
// period index 2 and tab index 2 with position label "12" ask for NumeroDeRetardos by week for
// position 12.
void TfrmEstadisticas::btnRefreshClick()
{
    fClaveEmpleado = claveDeEtiqueta(lblClaveEmpleado->text());
    ConsultaEstadistica c;
    c.anio = seAnio->value();
    c.metrica = Metrica(cbTipoIncidencia->currentIndex());
    c.granularidad = Granularidad(cbPeriodo->currentIndex());
    c.alcance = Alcance(cxPageControl->currentIndex());
    // General has no entry here. Its null is not dereferenced, because the next statement takes
    // fClaveEmpleado for that scope.
    QLabel* claves[] = {nullptr, lblClaveDepartamento, lblClavePuesto, lblClaveSucursal};
    c.clave = c.alcance == Alcance::General ? fClaveEmpleado : claveDeEtiqueta(claves[int(c.alcance)]->text());
    c.hoy = m_ctl->hoyDelServidor(m_services.clock.now().date());
    // Returning here leaves the previous result in the grid and chart and skips the wait cursor,
    // as nothing is computed.
    if (c.alcance != Alcance::General && c.clave == 0) {
        m_ctl->refresca(c, m_estadistica);   // only the message
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Lets the cursor change appear before the query holds up the event loop.
    QApplication::processEvents();
    // The answer is not needed: after a database error m_estadistica has the rows filled so far
    // and no bars, and muestra shows that state with an empty chart.
    m_ctl->refresca(c, m_estadistica);
    muestra();
    QApplication::restoreOverrideCursor();
}

void TfrmEstadisticas::muestra()
{
    // Set again on each refresh because the caption of the first column follows the granularity.
    cxIncidencias->setColumns(columnasEstadistica(m_estadistica.captionPeriodo));
    cxIncidencias->model().setRows(filasGrid(m_estadistica));
    muestraGrafica();
    // An existing 3D view is refilled even while the 2D chart is in front.
    if (m_barras3D)
        muestraGrafica3D();
}

void TfrmEstadisticas::muestraGrafica()
{
    // Also deletes the old series with their sets. The axes belong to the chart and stay for
    // reuse.
    m_chart->removeAllSeries();
    m_chart->setTitle(m_estadistica.titulo.join(QStringLiteral("<br>")));
    // This is the state after a failed computation: the title remains, the plot is empty and the
    // axes would have nothing to measure.
    if (m_estadistica.barras.isEmpty()) {
        m_ejeX->setVisible(false);
        m_ejeY->setVisible(false);
        return;
    }
    // One set per bar, each with its own colour, stacked so the bars keep
    // their width.
    auto* serie = new QStackedBarSeries;
    const int n = int(m_estadistica.barras.size());
    QStringList categorias;
    double maximo = 0;
    for (int i = 0; i < n; ++i) {
        // Bar i stands at x = i. Fifty-four week numbers do not fit under
        // their bars: weeks 1, 5, 10... are named.
        if (n <= 24 || i == 0 || (i + 1) % 5 == 0)
            categorias << QString::number(i + 1);
        // The set of bar i has n values, zero except at its own place, so the stack there is
        // exactly as tall as the bar. With three bars and a value of 5 in the middle one, its set
        // is 0, 5, 0.
        auto* set = new QBarSet(QString::number(i + 1));
        for (int j = 0; j < n; ++j)
            *set << (i == j ? m_estadistica.barras[i] : 0.0);
        set->setColor(paleta()[i % paleta().size()]);
        set->setBorderColor(Qt::black);
        serie->append(set);
        maximo = std::max(maximo, m_estadistica.barras[i]);
    }
    serie->setBarWidth(0.7);
    m_chart->addSeries(serie);
    // The axis keeps its categories between refreshes and takes no label twice, so the old ones
    // must go before the new are added. categoriesLabels returns a copy, which allows removing
    // inside the loop.
    for (const QString& label : m_ejeX->categoriesLabels())
        m_ejeX->remove(label);
    // Label "5" belongs to the bar at x = 4, hence the minus one. The axis needs rising values,
    // which the order of the loop above provides.
    for (const QString& label : categorias)
        m_ejeX->append(label, label.toDouble() - 1);
    // Leaves half a unit beyond the outer bars so they are not cut: twelve months run from -0.5 to
    // 11.5.
    m_ejeX->setRange(-0.5, n - 0.5);
    // Adds a tenth above the tallest bar. When all the values are zero the range is 0 to 1,
    // because 0 to 0 would have no height.
    m_ejeY->setRange(0, maximo > 0 ? maximo * 1.1 : 1);
    // Small scales need a decimal to keep ticks distinct: a maximum of 4 puts the top at "4.4",
    // while a maximum of 40 puts it at "44".
    m_ejeY->setLabelFormat(maximo > 0 && maximo < 10 ? QStringLiteral("%.1f") : QStringLiteral("%.0f"));
    // A series can be attached only to axes of the chart it is already in, so this follows
    // addSeries.
    serie->attachAxis(m_ejeX);
    serie->attachAxis(m_ejeY);
    // Shows the axes again if an empty result had hidden them, unless "Ejes" is off.
    m_ejeX->setVisible(mnuEjes->isChecked());
    m_ejeY->setVisible(mnuEjes->isChecked());
}

// Rebuilds the 3D series as a single row with one column per bar. Callers need not check that the
// bars exist: without values it shows an empty row.
void TfrmEstadisticas::muestraGrafica3D()
{
    if (!m_barras3D)
        return;
    // removeSeries only detaches a series, so it is deleted here as well.
    for (QBar3DSeries* s : m_barras3D->seriesList())
        m_barras3D->removeSeries(s), delete s;
    m_barras3D->setTitle(m_estadistica.titulo.join(QLatin1Char(' ')));
    auto* serie = new QBar3DSeries;
    auto* fila = new QBarDataRow;
    QStringList categorias;
    for (int i = 0; i < m_estadistica.barras.size(); ++i) {
        fila->append(QBarDataItem(float(m_estadistica.barras[i])));
        categorias << QString::number(i + 1);
    }
    auto* datos = new QBarDataArray;
    datos->append(fila);
    // The proxy takes over the array together with its row, so neither is deleted here. value(1),
    // the granularity's line of the title, gives an empty label when there is no second line.
    serie->dataProxy()->resetArray(datos, {m_estadistica.titulo.value(1).trimmed()}, categorias);
    serie->setMesh(QAbstract3DSeries::MeshBar);
    serie->setItemLabelFormat(QStringLiteral("@colLabel: @valueLabel"));
    m_barras3D->addSeries(serie);
    m_barras3D->columnAxis()->setLabels(categorias);
    m_barras3D->valueAxis()->setLabelFormat(QStringLiteral("%.1f"));
    // "Ejes" off: no grid and no axis labels.
    const bool ejes = mnuEjes->isChecked();
    Q3DTheme* tema = m_barras3D->activeTheme();
    tema->setGridEnabled(ejes);
    tema->setLabelBorderEnabled(false);
    tema->setLabelBackgroundEnabled(false);
    // A colour with alpha 0 makes the label text invisible.
    tema->setLabelTextColor(ejes ? QColor(Qt::black) : QColor(0, 0, 0, 0));
}

// The 3D view is a native window and renders its own picture, since grabbing a widget would not
// capture it; the 0 asks for no multisampling. Copy, save and print all go through this method.
QImage TfrmEstadisticas::imagenGrafica()
{
    if (mnu3D->isChecked() && m_barras3D)
        return m_barras3D->renderToImage(0, pnlGrafica->size());
    return ChartIncidencias->grab().toImage();
}

void TfrmEstadisticas::mnuCopiarGraficaClick()
{
    QApplication::clipboard()->setImage(imagenGrafica());
}

void TfrmEstadisticas::mnuGuardarComoClick()
{
    QString file = m_services.dialogs.saveFile(this, QStringLiteral("Guardar como"), QString(), QString(),
                                               QStringLiteral("Bitmaps (*.bmp)"), QStringLiteral("bmp"));
    if (file.trimmed().isEmpty())
        return;
    // "grafica" becomes "grafica.bmp", while a name that has a suffix is kept. The format is given
    // to save explicitly, so the content is BMP with another suffix too.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".bmp");
    imagenGrafica().save(file, "BMP");
}

void TfrmEstadisticas::mnuImprimirClick()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dlg(&printer, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    const QImage img = imagenGrafica();
    QPainter p(&printer);
    const QRect area = p.viewport();
    QSize size = img.size();
    // Fits the picture into the page without distortion: 800 x 400 on a page of 3000 x 2000
    // becomes 3000 x 1500.
    size.scale(area.size(), Qt::KeepAspectRatio);
    // The viewport is the scaled rectangle in printer pixels and the window is the picture's own
    // rectangle. The painter maps one onto the other, so drawing at 0, 0 in picture coordinates
    // fills that part of the page.
    p.setViewport(area.x(), area.y(), size.width(), size.height());
    p.setWindow(img.rect());
    p.drawImage(0, 0, img);
}

// Creates the 3D view the first time "3D" is checked and keeps it afterwards, so later changes
// only refill it and switch the page of the stack.
void TfrmEstadisticas::mnu3DClick()
{
    if (mnu3D->isChecked()) {
        if (!m_barras3D) {
            m_barras3D = new Q3DBars;
            m_barras3D->setShadowQuality(QAbstract3DGraph::ShadowQualityNone);
            m_barras3D->setBarThickness(1.0f);
            m_barras3D->setBarSpacing(QSizeF(0.4, 0.4));
            m_barras3D->scene()->activeCamera()->setCameraPosition(-15, 15, 85);
            // The container takes ownership of the 3D view, and the panel owns the container, so
            // both live until the window goes.
            m_contenedor3D = QWidget::createWindowContainer(m_barras3D, pnlGrafica);
            m_contenedor3D->setObjectName(QStringLiteral("ChartIncidencias3D"));
            // The 3D view is a window of its own: its right click (without
            // a drag, which turns the view) opens the same menu.
            m_barras3D->installEventFilter(this);
            pnlGrafica->addWidget(m_contenedor3D);
        }
        muestraGrafica3D();
        pnlGrafica->setCurrentWidget(m_contenedor3D);
    } else {
        pnlGrafica->setCurrentWidget(ChartIncidencias);
    }
}

// Stores the point of the right press and opens the menu on release if the pointer moved less than
// 4 pixels, adding both directions. From (100, 100) to (102, 101) is 3 and opens it; to (102, 102)
// is 4 and does not. Events are passed on, so dragging still turns the view.
bool TfrmEstadisticas::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_barras3D && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::RightButton) {
            if (event->type() == QEvent::MouseButtonPress)
                m_clicDerecho = me->globalPosition().toPoint();
            else if ((me->globalPosition().toPoint() - m_clicDerecho).manhattanLength() < 4)
                PopupMenuGrafica->popup(m_clicDerecho);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmEstadisticas::mnuEjesClick()
{
    // Without bars the axes stay hidden even when the entry is checked; the next refresh that
    // brings bars applies the mark.
    const bool ejes = mnuEjes->isChecked() && !m_estadistica.barras.isEmpty();
    m_ejeX->setVisible(ejes);
    m_ejeY->setVisible(ejes);
    if (m_barras3D)
        muestraGrafica3D();
}

} // namespace tarvex::reports

// Registers a factory under the window's name. The macro stands outside the namespaces, hence the
// qualified names.
TARVEX_REGISTER_WINDOW("TfrmEstadisticas", [](tarvex::core::CoreServices& s, QWidget* parent) -> QWidget* {
    return new tarvex::reports::TfrmEstadisticas(s, parent);
});
