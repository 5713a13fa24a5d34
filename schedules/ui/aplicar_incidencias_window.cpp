// The window that applies incidents to one employee or a block of employees.
#include "schedules/ui/aplicar_incidencias_window.h"

#include "core/logic/connection.h"
#include "core/logic/login_state.h"
#include "core/logic/services.h"
#include "dialogs/catalogue/ui/catalogue_window.h"
#include "dialogs/ui/employee_filter_dialog.h"
#include "dialogs/ui/employee_finder_dialog.h"
#include "dialogs/ui/incident_filter_dialog.h"
#include "dialogs/ui/picker_dialog.h"
#include "platform/grid/gridview.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/seams.h"
#include "schedules/logic/catalogo_incidencias.h"
#include "shared/textlog.h"
#include "platform/ui/number_box.h"
#include "platform/ui/sin_foto.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <limits>
#include <tuple>

namespace tarvex::schedules {

namespace {

// Makes a framed label for a value that code fills in later. The object name makes the widget
// findable by name. A minWidth of 0 leaves the width to the layout.
QLabel* etiqueta(QWidget* parent, const QString& name, int minWidth = 0)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setFrameShape(QFrame::StyledPanel);
    if (minWidth > 0)
        l->setMinimumWidth(minWidth);
    return l;
}

// The button starts without a click handler; the page builder that calls this connects it.
QToolButton* boton(QWidget* parent, const QString& name, const QString& hint, const QString& icon)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setIcon(ui::icono(icon));
    return b;
}

// Key box for whole numbers. The Enter handlers read its text with toInt, so an empty box, or
// digits too many for an int, arrives there as key 0.
QLineEdit* editClave(QWidget* parent, const QString& name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    ui::soloNumeros(e);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(90);
    return e;
}

// The key row of the incident and of the employee: the key box, the picker
// button, a second look-up button and the label of the key found.
std::tuple<QLineEdit*, QToolButton*, QToolButton*, QLabel*> filaClave(QFormLayout* f, QWidget* parent,
                                                                      const QString& que, const QString& otroNombre,
                                                                      const QString& otroHint,
                                                                      const QString& otroIcono)
{
    // Three object names are put together from `que`: "Empleado" gives edClaveEmpleado,
    // sbSeleccionaEmpleado and lblClaveEmpleado. The second button's name is passed whole because
    // it follows no such pattern (sbFiltrarIncidencia, sbBuscarEmpleado).
    auto* clave = editClave(parent, QStringLiteral("edClave") + que);
    auto* selecciona = boton(parent, QStringLiteral("sbSelecciona") + que, QStringLiteral("Seleccionar ") + que,
                             QStringLiteral("system-search"));
    auto* otro = boton(parent, otroNombre, otroHint, otroIcono);
    auto* encontrada = etiqueta(parent, QStringLiteral("lblClave") + que, 60);
    auto* row = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{clave, selecciona, otro, encontrada})
        row->addWidget(w);
    row->addStretch(1);
    f->addRow(QStringLiteral("Clave: "), row);
    // Callers unpack this with std::tie by position. The two buttons have the same type, so
    // swapping them would still compile and would connect each handler to the other button.
    return {clave, selecciona, otro, encontrada};
}

// Percentage box that keeps its value between 0 and 100 with two decimals, so datos() can read
// value() without a range check.
QDoubleSpinBox* porCien(QWidget* parent, const QString& name)
{
    auto* e = new QDoubleSpinBox(parent);
    e->setObjectName(name);
    e->setRange(0, 100);
    e->setDecimals(2);
    return e;
}

// Describes one grid column. Captions are decoded as UTF-8 because some hold accents
// ("Descripción"); field names are plain ASCII, for which Latin-1 is enough.
grid::GridColumn columna(const char* field, const char* caption, int width, grid::EditItem item = grid::EditItem::None)
{
    grid::GridColumn c(QString::fromLatin1(field), QString::fromUtf8(caption), item);
    c.width = width;
    return c;
}

// The six colour columns, hidden; `pinta` names the column they paint.
void colores(QList<grid::GridColumn>& cols, const QString& pinta)
{
    // The six are appended behind the columns already in the list, so the visible ones keep their
    // positions.
    for (const char* c : {"Red", "Green", "Blue", "FontRed", "FontGreen", "FontBlue"}) {
        grid::GridColumn g(QString::fromLatin1(c), QString::fromLatin1(c));
        g.visible = false;
        cols << g;
    }
    // Ties the painted column to the colour fields by name. A `pinta` that matches no field paints
    // nothing and raises no error, so renaming the column means changing the caller's string too.
    for (grid::GridColumn& g : cols)
        if (g.field == pinta) {
            g.backgroundRgb = {QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue")};
            g.textRgb = {QStringLiteral("FontRed"), QStringLiteral("FontGreen"), QStringLiteral("FontBlue")};
        }
}

// Unpacks a colour stored with red in the lowest byte, then green, then blue. For example 33023 is
// 0x0080FF, which gives red 255, green 128, blue 0. Reading it in the usual RGB order would swap
// red and blue.
QColor qcolor(int c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

} // namespace

// Builds the controller, then the widgets, then the connections between them. From there work goes
// one way round: a click or Enter calls the controller, the controller stores the outcome and
// emits a signal, and a slot here copies that state into the widgets. The window keeps no second
// copy of the incident, the employee or the lists.
AplicarIncidenciasWindow::AplicarIncidenciasWindow(core::CoreServices& services, QWidget* parent)
    : QWidget(parent), m_services(services)
{
    setObjectName(QStringLiteral("TfraAplicarIncidencias"));
    setWindowTitle(QStringLiteral("Aplicar Incidencias"));
    // The environment is filled by position, so the order here must follow the struct's members.
    // The lambdas hold `services` by reference; it must outlive the controller.
    AplicarIncidenciasEnv env{services.connection.session(),
                              services.audit,
                              services.log,
                              services.boxes,
                              services.state,
                              services.clock,
                              [&services] { return services.connection.ConnectDB(); },
                              [&services](const QString& t) {
                                  // The status callback may be unset, and calling an empty
                                  // std::function throws, hence the test. Text goes to panel 0.
                                  if (services.status)
                                      services.status(0, t);
                              },
                              [] { QApplication::processEvents(); },
                              this};
    m_ctl = std::make_unique<AplicarIncidenciasController>(std::move(env));
    // Must come before the signal connections and the first muestra calls below, since those slots
    // dereference the widgets created here.
    construye();
    connect(m_ctl.get(), &AplicarIncidenciasController::incidenciaCambio, this, [this] { muestraIncidencia(); });
    connect(m_ctl.get(), &AplicarIncidenciasController::empleadoCambio, this, [this] { muestraEmpleado(); });
    connect(m_ctl.get(), &AplicarIncidenciasController::empleadosCambio, this, [this] { llenaEmpleados(); });
    connect(m_ctl.get(), &AplicarIncidenciasController::filaCambio, this, [this](int row) { muestraFila(row); });
    connect(m_ctl.get(), &AplicarIncidenciasController::incidenciasEmpleadoCambio, this,
            [this] { gcIncidenciasEmpleado->model().setRows(m_ctl->incidenciasEmpleado()); });
    connect(m_ctl.get(), &AplicarIncidenciasController::incidenciasCambio, this,
            [this] { gcIncidencias->model().setRows(m_ctl->incidencias()); });
    // The whole text is rebuilt from the controller's list at each change, so lines the controller
    // has dropped disappear here as well.
    connect(m_ctl.get(), &AplicarIncidenciasController::resultadosCambio, this, [this] {
        mmResultados->setPlainText(m_ctl->resultados().join(QLatin1Char('\n')));
    });
    // Override cursors are stacked in Qt: each busy(true) needs exactly one busy(false). A missing
    // false would leave the wait cursor over the whole application.
    connect(m_ctl.get(), &AplicarIncidenciasController::ocupadoCambio, this, [this](bool busy) {
        btnAplicar->setEnabled(!busy);
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
    m_services.connection.ConnectDB();
    // These two calls draw the state before anything is loaded: blank limits, no days ticked, the
    // window's own colours and the placeholder photo.
    muestraIncidencia();
    muestraEmpleado();
}

// Defined in this file, where the controller is a complete type, as the unique_ptr needs to delete
// it. Members go before the QWidget base, so the controller is destroyed while the child widgets
// still exist.
AplicarIncidenciasWindow::~AplicarIncidenciasWindow() = default;

void AplicarIncidenciasWindow::construye()
{
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    v->addWidget(construyeArriba());
    pcPaginas = new QTabWidget(this);
    pcPaginas->setObjectName(QStringLiteral("pcPaginas"));
    // Tab order carries meaning: pagina() casts the current index to PaginaAplicar, and the
    // controller uses that to know which page a run is for. Inserting or moving a tab requires the
    // same change in the enum.
    pcPaginas->addTab(paginaEmpleado(), QStringLiteral("Por Empleado"));
    pcPaginas->addTab(paginaBloque(), QStringLiteral("Por Bloque de Empleados"));
    pcPaginas->addTab(paginaIncidencias(), QStringLiteral("Incidencias"));
    mmResultados = new QPlainTextEdit(pcPaginas);
    mmResultados->setObjectName(QStringLiteral("mmResultados"));
    mmResultados->setReadOnly(true);
    pcPaginas->addTab(mmResultados, QStringLiteral("Resultados"));
    v->addWidget(pcPaginas, 1);
    resize(1240, 760);
}

// Builds the panel above the tabs: the incident, what to apply and when, and the side tabs with
// rules, remarks and NOI data. It runs before the pages are built, so nothing here may touch their
// widgets yet.
QWidget* AplicarIncidenciasWindow::construyeArriba()
{
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("pnlArriba"));
    // A vertical policy of Maximum stops the panel at its size hint, so extra window height goes
    // to the tabs, which have the stretch.
    top->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* h = new QHBoxLayout(top);
    h->setContentsMargins(0, 0, 0, 0);

    auto* gInc = new QGroupBox(QStringLiteral("Incidencia"), top);
    auto* f = new QFormLayout(gInc);
    f->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    std::tie(edClaveIncidencia, sbSeleccionaIncidencia, sbFiltrarIncidencia, lblClaveIncidencia) =
        filaClave(f, gInc, QStringLiteral("Incidencia"), QStringLiteral("sbFiltrarIncidencia"),
                  QStringLiteral("Filtrar por Incidencia"), QStringLiteral("format-justify-fill"));
    lblDescripcion = etiqueta(gInc, QStringLiteral("lblDescripcion"), 260);
    f->addRow(QStringLiteral("Descripción"), lblDescripcion);
    lblDescripcionCorta = etiqueta(gInc, QStringLiteral("lblDescripcionCorta"), 260);
    // A child label normally leaves its background unpainted. Without this the incident's colour,
    // set as the Window role in muestraIncidencia, would not show.
    lblDescripcionCorta->setAutoFillBackground(true);
    f->addRow(QStringLiteral("Desc. Corta"), lblDescripcionCorta);
    auto* tipoRow = new QHBoxLayout;
    lblTipo = etiqueta(gInc, QStringLiteral("lblTipo"), 140);
    lblConSueldo = etiqueta(gInc, QStringLiteral("lblConSueldo"), 50);
    tipoRow->addWidget(lblTipo);
    tipoRow->addWidget(new QLabel(QStringLiteral("Con Sueldo"), gInc));
    tipoRow->addWidget(lblConSueldo);
    tipoRow->addStretch(1);
    f->addRow(QStringLiteral("Tipo"), tipoRow);
    h->addWidget(gInc, 3);

    auto* gApl = new QGroupBox(QStringLiteral("Aplicar"), top);
    auto* af = new QFormLayout(gApl);
    af->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cbIncidencia = new QComboBox(gApl);
    cbIncidencia->setObjectName(QStringLiteral("cbIncidencia"));
    // These texts are data as well as captions: currentText() is handed to the controller as the
    // slot.
    cbIncidencia->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    af->addRow(QStringLiteral("Incidencia"), cbIncidencia);
    cbModo = new QComboBox(gApl);
    cbModo->setObjectName(QStringLiteral("cbModo"));
    // The positions matter: index 0 means a single day and index 1 a period. modoCambio and both
    // run handlers test the index, not the text.
    cbModo->addItems({QStringLiteral("Por día"), QStringLiteral("Por Período")});
    af->addRow(QString(), cbModo);
    // Today comes from the application's clock service and not from QDate::currentDate(), so the
    // default dates follow the same clock the controller is given.
    const QDate hoy = m_services.clock.now().date();
    auto* fechas = new QHBoxLayout;
    dtpFechaINI = ui::campoFecha(gApl, QStringLiteral("dtpFechaINI"), hoy);
    lblAl = new QLabel(QStringLiteral("al"), gApl);
    dtpFechaFIN = ui::campoFecha(gApl, QStringLiteral("dtpFechaFIN"), hoy);
    fechas->addWidget(dtpFechaINI);
    fechas->addWidget(lblAl);
    fechas->addWidget(dtpFechaFIN);
    lblFechaINI = new QLabel(QStringLiteral("Fecha"), gApl);
    af->addRow(lblFechaINI, fechas);
    auto* botones = new QHBoxLayout;
    btnAplicar = new QPushButton(QIcon(QStringLiteral(":/icons/drive-harddisk.png")), QStringLiteral("Aplicar Incidencia"), gApl);
    btnAplicar->setObjectName(QStringLiteral("btnAplicar"));
    btnSuprimir = new QPushButton(QIcon(QStringLiteral(":/icons/process-stop.png")), QStringLiteral("Suprimir Incidencia"), gApl);
    btnSuprimir->setObjectName(QStringLiteral("btnSuprimir"));
    botones->addWidget(btnAplicar);
    botones->addWidget(btnSuprimir);
    af->addRow(botones);
    h->addWidget(gApl, 2);

    auto* lado = new QTabWidget(top);
    lado->setObjectName(QStringLiteral("pcLado"));
    auto* reglas = new QWidget(lado);
    auto* rh = new QHBoxLayout(reglas);
    auto* rf = new QFormLayout;
    // Index i ties a label to its limit: limitesIncidencia() supplies the name and caption here,
    // and muestraIncidencia later writes limites[i] into the same label. Both sequences must keep
    // the same order and have five entries.
    for (int i = 0; i < 5; ++i) {
        lblMax[size_t(i)] = etiqueta(reglas, QStringLiteral("lbl") + QString::fromLatin1(limitesIncidencia()[size_t(i)].columna), 40);
        lblMax[size_t(i)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* row = new QHBoxLayout;
        row->addWidget(lblMax[size_t(i)]);
        row->addWidget(new QLabel(QString::fromUtf8(limitesIncidencia()[size_t(i)].etiqueta), reglas));
        rf->addRow(QStringLiteral("Máximo "), row);
    }
    rh->addLayout(rf);
    cbDiasPermitidos = new QListWidget(reglas);
    cbDiasPermitidos->setObjectName(QStringLiteral("cbDiasPermitidos"));
    // muestraIncidencia addresses these items by index 0 to 6, so the list must supply at least
    // seven days, in the order of the incident's `dias`.
    for (const QString& d : dialogs::diasPermitidos()) {
        auto* item = new QListWidgetItem(d, cbDiasPermitidos);
        // Enabled but not user-checkable: the ticks display the loaded incident's rule and change
        // only from code.
        item->setFlags(Qt::ItemIsEnabled);
        item->setCheckState(Qt::Unchecked);
    }
    cbDiasPermitidos->setMaximumWidth(120);
    // Sized to show seven rows without scrolling, plus 6 pixels. A row of 18 pixels gives 18 * 7 +
    // 6 = 132. It must follow the filling loop, because sizeHintForRow(0) is -1 for an empty list.
    cbDiasPermitidos->setMaximumHeight(cbDiasPermitidos->sizeHintForRow(0) * 7 + 6);
    rh->addWidget(cbDiasPermitidos);
    lado->addTab(reglas, QStringLiteral("Reglas"));
    mmObservaciones = new QPlainTextEdit(lado);
    mmObservaciones->setObjectName(QStringLiteral("mmObservaciones"));
    // QPlainTextEdit has no maximum length, so the limit of 240 is applied after each change: a
    // paste of 300 characters keeps the first 240. setPlainText fires this handler again, but the
    // text is then 240 long and the test fails, which ends the recursion.
    connect(mmObservaciones, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = mmObservaciones->toPlainText();
        if (t.size() > 240) {
            mmObservaciones->setPlainText(t.left(240));
            // setPlainText puts the cursor back at the start; without this, further typing would
            // go in front of the text.
            mmObservaciones->moveCursor(QTextCursor::End);
        }
    });
    lado->addTab(mmObservaciones, QStringLiteral("Observaciones"));
    auto* noi = new QWidget(lado);
    auto* nf = new QFormLayout(noi);
    nf->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edFolio = new QLineEdit(noi);
    edFolio->setObjectName(QStringLiteral("edFolio"));
    edFolio->setMaxLength(10);
    nf->addRow(QStringLiteral("Folio: "), edFolio);
    edPorCienFalta = porCien(noi, QStringLiteral("edPorCienFalta"));
    nf->addRow(QStringLiteral("% Falta "), edPorCienFalta);
    auto* paga = new QHBoxLayout;
    chkPagaEmpresa = new QCheckBox(QStringLiteral("Paga Empresa"), noi);
    chkPagaEmpresa->setObjectName(QStringLiteral("chkPagaEmpresa"));
    edPorCienEmpresa = porCien(noi, QStringLiteral("edPorCienEmpresa"));
    paga->addWidget(chkPagaEmpresa);
    paga->addWidget(new QLabel(QStringLiteral("% "), noi));
    paga->addWidget(edPorCienEmpresa);
    nf->addRow(paga);
    edPorCienIMSS = porCien(noi, QStringLiteral("edPorCienIMSS"));
    nf->addRow(QStringLiteral("% a pagar por el IMSS "), edPorCienIMSS);
    edCertificadoIMSS = new QLineEdit(noi);
    edCertificadoIMSS->setObjectName(QStringLiteral("edCertificadoIMSS"));
    edCertificadoIMSS->setMaxLength(18);
    nf->addRow(QStringLiteral("Certificado IMSS "), edCertificadoIMSS);
    lado->addTab(noi, QStringLiteral("DatosNOI"));
    h->addWidget(lado, 2);

    // Enter in the key box loads the incident. The text is parsed at that moment, and anything
    // that is not an int becomes key 0.
    catalogue::installEnterHandler(edClaveIncidencia,
                                   [this] { TraeIncidencia(edClaveIncidencia->text().trimmed().toInt()); });
    connect(sbSeleccionaIncidencia, &QToolButton::clicked, this, [this] {
        dialogs::abrirSelector(m_services, QStringLiteral("TfrmSeleccionarIncidencias"), QStringLiteral("AplicarIncidencias"),
                               this, sbSeleccionaIncidencia);
    });
    connect(sbFiltrarIncidencia, &QToolButton::clicked, this,
            [this] { dialogs::abrirFiltroPorIncidencia(m_services, QStringLiteral("AplicarIncidencias"), this); });
    connect(cbModo, &QComboBox::currentIndexChanged, this, [this] { modoCambio(); });
    // Connected after both fields got their initial date. fechasCambio writes to dtpDel and dtpAl,
    // which paginaIncidencias creates later, so a date change before that would use widgets that
    // do not exist yet.
    connect(dtpFechaINI, &QDateEdit::dateChanged, this, [this] { fechasCambio(); });
    connect(dtpFechaFIN, &QDateEdit::dateChanged, this, [this] { fechasCambio(); });
    connect(btnAplicar, &QPushButton::clicked, this, &AplicarIncidenciasWindow::btnAplicarClick);
    connect(btnSuprimir, &QPushButton::clicked, this, &AplicarIncidenciasWindow::btnSuprimirClick);
    // The combo chose its first item before the handler was connected, so the day-mode layout has
    // to be set once by hand.
    modoCambio();
    return top;
}

// Builds the page for one employee: photo, key row, labels and the grid of that employee's
// incidents. It is created without a parent; addTab takes ownership, as it does for the other two
// page builders.
QWidget* AplicarIncidenciasWindow::paginaEmpleado()
{
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);
    auto* h = new QHBoxLayout;
    imgFoto = new QLabel(p);
    imgFoto->setObjectName(QStringLiteral("imgFoto"));
    // Fixed, because muestraEmpleado scales the photo to this label's size; a label that grew with
    // its pixmap would shift the form beside it.
    imgFoto->setFixedSize(96, 110);
    imgFoto->setFrameShape(QFrame::StyledPanel);
    imgFoto->setAlignment(Qt::AlignCenter);
    h->addWidget(imgFoto);
    auto* f = new QFormLayout;
    f->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    std::tie(edClaveEmpleado, sbSeleccionaEmpleado, sbBuscarEmpleado, lblClaveEmpleado) =
        filaClave(f, p, QStringLiteral("Empleado"), QStringLiteral("sbBuscarEmpleado"), QStringLiteral("Buscar Empleado"),
                  QStringLiteral("system-users"));
    lblNombre = etiqueta(p, QStringLiteral("lblNombre"), 320);
    f->addRow(QStringLiteral("Nombre: "), lblNombre);
    lblReferencia = etiqueta(p, QStringLiteral("lblReferencia"), 160);
    f->addRow(QStringLiteral("Referencia: "), lblReferencia);
    lblDepto = etiqueta(p, QStringLiteral("lblDepto"), 320);
    f->addRow(QStringLiteral("Depto: "), lblDepto);
    lblPlan = etiqueta(p, QStringLiteral("lblPlan"), 320);
    f->addRow(QStringLiteral("Plan: "), lblPlan);
    h->addLayout(f);
    h->addStretch(1);
    v->addLayout(h);
    gcIncidenciasEmpleado = new grid::TarvexGrid(p);
    gcIncidenciasEmpleado->setObjectName(QStringLiteral("gcIncidenciasEmpleado"));
    QList<grid::GridColumn> cols{columna("FechaIncidencia", "Fecha ", 130, grid::EditItem::Date2),
                                 columna("Incidencia", "Incidencia ", 80, grid::EditItem::Label),
                                 columna("ClaveIncidencia", "Clave Incidencia", 100, grid::EditItem::Label),
                                 columna("DescripcionIncidenciaCorta", "Desc. Corta", 120),
                                 columna("DescripcionIncidencia", "Descripción Incidencia", 260),
                                 columna("Folio", "Folio ", 90),
                                 columna("Tipo", "Tipo ", 60, grid::EditItem::Label)};
    // Called after the seven visible columns are listed, so the colour parts take positions 7 to
    // 12. Rows are plain value lists without field names, so a new column here needs its value at
    // the same place in the controller's rows.
    colores(cols, QStringLiteral("DescripcionIncidenciaCorta"));
    gcIncidenciasEmpleado->setColumns(cols);
    v->addWidget(gcIncidenciasEmpleado, 1);

    // Loads the employee and then the grid with the same key. The second call does not depend on
    // the first one finding anybody, so each must cope with an unknown key by itself.
    catalogue::installEnterHandler(edClaveEmpleado, [this] {
        const int clave = edClaveEmpleado->text().trimmed().toInt();
        TraeEmpleado(clave);
        OpenDataIncidenciasPorEmpleado(clave);
    });
    connect(sbSeleccionaEmpleado, &QToolButton::clicked, this, [this] {
        dialogs::abrirSelector(m_services, QStringLiteral("TfrmSeleccionarEmpleados"), QStringLiteral("AplicarIncidencias"),
                               this, sbSeleccionaEmpleado);
    });
    connect(sbBuscarEmpleado, &QToolButton::clicked, this, [this] {
        dialogs::abrirBuscarEmpleado(m_services, QStringLiteral("AplicarIncidencias"), this, sbBuscarEmpleado);
    });
    return p;
}

// Builds the page for a block of employees: the filter and refresh buttons, the check-all box and
// the list whose first column selects the rows a run works on.
QWidget* AplicarIncidenciasWindow::paginaBloque()
{
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);
    auto* h = new QHBoxLayout;
    auto* filtrar = new QPushButton(QIcon(QStringLiteral(":/icons/system-users.png")), QStringLiteral("Filtrar Empleados"), p);
    filtrar->setObjectName(QStringLiteral("btnFiltrarEmpleados"));
    auto* refrescar = new QPushButton(QIcon(QStringLiteral(":/icons/view-refresh.png")), QStringLiteral("Refrescar"), p);
    refrescar->setObjectName(QStringLiteral("btnRefrescarEmpleados"));
    chkSel = new QCheckBox(QStringLiteral("Sel"), p);
    chkSel->setObjectName(QStringLiteral("chkSel"));
    h->addWidget(chkSel);
    h->addWidget(filtrar);
    h->addWidget(refrescar);
    h->addStretch(1);
    v->addLayout(h);
    gcEmpleados = new grid::TarvexGrid(p);
    gcEmpleados->setObjectName(QStringLiteral("gcEmpleados"));
    // With sorting off, a click on a header leaves the rows in the order of the controller's list.
    gcEmpleados->view()->setSortingEnabled(false);
    // The first two columns are not part of the employee rows: llenaEmpleados puts the selection
    // and the run status in front of the 18 employee values. muestraFila and the click handler
    // below rely on them being columns 0 and 1.
    QList<grid::GridColumn> cols{columna("Sel", "Sel", 40, grid::EditItem::CheckBox),
                                 columna("StatusProceso", "Status", 60, grid::EditItem::Label),
                                 columna("ClaveEmpleado", "Clave Empleado", 110, grid::EditItem::Label),
                                 columna("Nombre", "Nombre ", 120),
                                 columna("ApellidoPaterno", "Apellido Paterno", 110),
                                 columna("ApellidoMaterno", "Apellido Materno", 110),
                                 columna("ClaveDepartamento", "Clave Depto.", 80, grid::EditItem::Label),
                                 columna("DescripcionDepartamento", "Departamento", 140),
                                 columna("ClavePuesto", "Clave Puesto", 80, grid::EditItem::Label),
                                 columna("DescripcionPuesto", "Puesto", 140),
                                 columna("ClaveSucursal", "Clave Sucursal", 90, grid::EditItem::Label),
                                 columna("DescripcionSucursal", "Sucursal", 140),
                                 columna("ClavePlan", "Clave Plan", 70, grid::EditItem::Label),
                                 columna("DescripcionPlan", "Plan", 140),
                                 columna("RFC", "RFC ", 120),
                                 columna("CURP", "CURP ", 160),
                                 columna("SeguroSocial", "Seguro Social", 110),
                                 columna("Referencia", "Referencia ", 90),
                                 columna("Status", "Status ", 60, grid::EditItem::Label),
                                 columna("TipoRelacion", "Tipo Relación", 90, grid::EditItem::Label)};
    gcEmpleados->setColumns(cols);
    v->addWidget(gcEmpleados, 1);

    connect(filtrar, &QPushButton::clicked, this, &AplicarIncidenciasWindow::btnFiltrarEmpleadosClick);
    connect(refrescar, &QPushButton::clicked, this, &AplicarIncidenciasWindow::btnRefrescarEmpleadosClick);
    // Uses clicked and not toggled: clicked fires for the user's action but not for setChecked, so
    // the reload handlers can clear the box without triggering setTodos.
    connect(chkSel, &QCheckBox::clicked, this, [this](bool checked) { m_ctl->setTodos(checked); });
    // Only a click in the Sel column toggles a row. The index belongs to the view, so the row
    // number is taken from SourceRowRole, the position that matches the controller's vectors.
    connect(gcEmpleados->view(), &QTreeView::clicked, this, [this](const QModelIndex& i) {
        if (i.column() == 0)
            selClick(i.data(grid::GridModel::SourceRowRole).toInt());
    });
    return p;
}

// Builds the list of incidents between two dates. The range belongs to this page: it follows the
// dates in the upper panel, but changing it here does not alter the dates of a run. No handler
// listens to these fields; they are read when Refrescar is clicked.
QWidget* AplicarIncidenciasWindow::paginaIncidencias()
{
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);
    auto* h = new QHBoxLayout;
    const QDate hoy = m_services.clock.now().date();
    dtpDel = ui::campoFecha(p, QStringLiteral("dtpDel"), hoy);
    dtpAl = ui::campoFecha(p, QStringLiteral("dtpAl"), hoy);
    auto* refrescar = new QPushButton(QIcon(QStringLiteral(":/icons/view-refresh.png")), QStringLiteral("Refrescar"), p);
    refrescar->setObjectName(QStringLiteral("btnRefrescarIncidencias"));
    h->addWidget(new QLabel(QStringLiteral("Del  "), p));
    h->addWidget(dtpDel);
    h->addWidget(new QLabel(QStringLiteral("al "), p));
    h->addWidget(dtpAl);
    h->addWidget(refrescar);
    h->addStretch(1);
    v->addLayout(h);
    gcIncidencias = new grid::TarvexGrid(p);
    gcIncidencias->setObjectName(QStringLiteral("gcIncidencias"));
    QList<grid::GridColumn> cols{columna("ClaveEmpleado", "Clave Empleado", 95, grid::EditItem::Label),
                                 columna("Nombre", "Nombre", 220),
                                 columna("FechaIncidencia", "Fecha", 130, grid::EditItem::Date2),
                                 columna("DescripcionIncidencia", "Descripción", 200),
                                 columna("DescripcionIncidenciaCorta", "Desc. Corta", 110),
                                 columna("Incidencia", "Incidencia", 70, grid::EditItem::Label),
                                 columna("ClaveIncidencia", "Clave Incidencia", 100, grid::EditItem::Label),
                                 columna("TipoIncidencia", "Tipo", 110),
                                 columna("Folio", "Folio", 80),
                                 columna("DescripcionDepartamento", "Departamento", 130),
                                 columna("DescripcionPuesto", "Puesto", 130),
                                 columna("DescripcionSucursal", "Sucursal", 130),
                                 columna("DescripcionPlan", "Plan", 130)};
    colores(cols, QStringLiteral("DescripcionIncidenciaCorta"));
    gcIncidencias->setColumns(cols);
    v->addWidget(gcIncidencias, 1);
    connect(refrescar, &QPushButton::clicked, this, &AplicarIncidenciasWindow::btnRefrescarIncidenciasClick);
    return p;
}

// Changes captions and visibility only. In day mode the hidden end date keeps its value and is
// still passed to the controller, together with the flag that says which mode applies.
void AplicarIncidenciasWindow::modoCambio()
{
    const bool periodo = cbModo->currentIndex() == 1;
    lblFechaINI->setText(periodo ? QStringLiteral("Aplicar del") : QStringLiteral("Fecha"));
    lblAl->setVisible(periodo);
    dtpFechaFIN->setVisible(periodo);
}

// Keeps the end date from falling before the start, then copies the range to the list page. With a
// range of 3 to 5 May, moving the start to 10 May makes the end 10 May too; moving the end to 1
// May puts it back to 3 May, since the start does not follow.
void AplicarIncidenciasWindow::fechasCambio()
{
    // This setDate emits dateChanged and enters the method a second time. The dates are equal by
    // then, so the nested call goes straight to the copying.
    if (dtpFechaFIN->date() < dtpFechaINI->date())
        dtpFechaFIN->setDate(dtpFechaINI->date());
    dtpDel->setDate(dtpFechaINI->date());
    dtpAl->setDate(dtpFechaFIN->date());
}

// Redraws the incident panel from the controller's record. A clave of 0 means none is loaded: the
// limits are then blank, which keeps them apart from a loaded incident whose limit is really 0.
void AplicarIncidenciasWindow::muestraIncidencia()
{
    const IncidenciaCargada& i = m_ctl->incidencia();
    lblClaveIncidencia->setText(i.lblClave);
    lblDescripcion->setText(i.lblDescripcion);
    lblDescripcionCorta->setText(i.lblDescripcionCorta);
    lblTipo->setText(i.lblTipo);
    lblConSueldo->setText(i.lblConSueldo);
    for (int k = 0; k < 5; ++k)
        lblMax[size_t(k)]->setText(i.clave ? QString::number(i.limites[size_t(k)]) : QString());
    for (int k = 0; k < 7; ++k)
        cbDiasPermitidos->item(k)->setCheckState(i.dias[size_t(k)] ? Qt::Checked : Qt::Unchecked);
    // Changes two roles on a copy of the label's palette. With no incident loaded they come from
    // the window's palette, otherwise the colours of the previous incident would remain.
    QPalette p = lblDescripcionCorta->palette();
    p.setColor(QPalette::Window, i.clave ? qcolor(i.fondo) : palette().color(QPalette::Window));
    p.setColor(QPalette::WindowText, i.clave ? qcolor(i.texto) : palette().color(QPalette::WindowText));
    lblDescripcionCorta->setPalette(p);
}

void AplicarIncidenciasWindow::muestraEmpleado()
{
    const EmpleadoCargado& e = m_ctl->empleado();
    lblClaveEmpleado->setText(e.lblClave);
    lblNombre->setText(e.lblNombre);
    lblReferencia->setText(e.lblReferencia);
    lblDepto->setText(e.lblDepto);
    lblPlan->setText(e.lblPlan);
    // The placeholder goes in first, so an employee without a usable photo does not keep the
    // picture of the one shown before.
    imgFoto->setPixmap(ui::sinFoto(imgFoto->contentsRect().size()));
    const QImage image = dialogs::fotoEmpleado(e.foto, e.clave, m_services.log, kAreaAplicar);
    if (image.isNull())
        return;
    // Fits the photo into the label without distorting it: in the 96 by 110 box a square picture
    // of 400 by 400 becomes 96 by 96, centred by the label's alignment.
    imgFoto->setPixmap(QPixmap::fromImage(image.scaled(imgFoto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void AplicarIncidenciasWindow::llenaEmpleados()
{
    std::vector<QVariantList> rows;
    rows.reserve(m_ctl->empleados().size());
    // `sel` and `statusFila` are read in step with the employees, so the controller must have
    // sized both before it emits empleadosCambio. The bool() cast is needed because vector<bool>
    // returns a proxy object, not a bool that a QVariant can hold.
    for (size_t r = 0; r < m_ctl->empleados().size(); ++r)
        rows.push_back(QVariantList{bool(m_ctl->sel[r]), m_ctl->statusFila[r]} + m_ctl->empleados()[r]);
    gcEmpleados->model().setRows(std::move(rows));
}

// Refreshes the selection and status cells of one row, so a run can mark its progress without
// refilling the grid. There is no range check here: `row` must be a valid index into the
// controller's vectors.
void AplicarIncidenciasWindow::muestraFila(int row)
{
    gcEmpleados->model().setValue(row, 0, bool(m_ctl->sel[size_t(row)]));
    gcEmpleados->model().setValue(row, 1, m_ctl->statusFila[size_t(row)]);
}

// Flips one row's selection in the controller, where a run looks for it, and then redraws the row.
// Writing to the public vector emits no signal, so the redraw must be called explicitly. A row
// outside the list is ignored.
void AplicarIncidenciasWindow::selClick(int sourceRow)
{
    if (sourceRow < 0 || sourceRow >= int(m_ctl->sel.size()))
        return;
    m_ctl->sel[size_t(sourceRow)] = !m_ctl->sel[size_t(sourceRow)];
    muestraFila(sourceRow);
}

// Forwards to the controller and returns nothing; the labels change when incidenciaCambio arrives.
// TraeEmpleado and OpenDataIncidenciasPorEmpleado below work the same way with their own signals.
void AplicarIncidenciasWindow::TraeIncidencia(int clave)
{
    m_ctl->TraeIncidencia(clave);
}

void AplicarIncidenciasWindow::TraeEmpleado(int clave)
{
    m_ctl->TraeEmpleado(clave);
}

void AplicarIncidenciasWindow::OpenDataIncidenciasPorEmpleado(int clave)
{
    m_ctl->OpenDataIncidenciasPorEmpleado(clave);
}

// The filter is stored in the controller, next to the query that uses it, so reading and setting
// it here both pass straight through.
dialogs::FiltroEmpleados AplicarIncidenciasWindow::filtroEmpleados() const
{
    return m_ctl->filtroEmpleados();
}

void AplicarIncidenciasWindow::setFiltroEmpleados(const dialogs::FiltroEmpleados& filtro)
{
    m_ctl->setFiltroEmpleados(filtro);
}

// The tab index doubles as the enum value: 0 is the single employee, 1 the block, 2 the incident
// list and 3 the results.
PaginaAplicar AplicarIncidenciasWindow::pagina() const
{
    return PaginaAplicar(pcPaginas->currentIndex());
}

// Copies the remarks and NOI fields as they stand, texts untrimmed. The company percentage is
// included even when chkPagaEmpresa is off, so whoever reads it has to look at pagaEmpresa as
// well.
DatosIncidencia AplicarIncidenciasWindow::datos() const
{
    DatosIncidencia d;
    d.folio = edFolio->text();
    d.observaciones = mmObservaciones->toPlainText();
    d.porCienFalta = edPorCienFalta->value();
    d.pagaEmpresa = chkPagaEmpresa->isChecked();
    d.porCienEmpresa = edPorCienEmpresa->value();
    d.porCienIMSS = edPorCienIMSS->value();
    d.certificadoIMSS = edCertificadoIMSS->text();
    return d;
}

// To be called once a run has returned, when the controller knows whether there are results to
// show. If not, the user stays on the page the run was started from.
void AplicarIncidenciasWindow::despuesDeCorrer()
{
    if (m_ctl->mostrarResultados())
        pcPaginas->setCurrentWidget(mmResultados);
}

void AplicarIncidenciasWindow::btnAplicarClick()
{
    // Every argument is read from the widgets, by value, before the run starts. Edits made while
    // the controller lets window events through therefore do not change the run's page, slot,
    // dates or data.
    m_ctl->Aplicar(pagina(), cbIncidencia->currentText(), cbModo->currentIndex() == 0, dtpFechaINI->date(),
                   dtpFechaFIN->date(), datos());
    despuesDeCorrer();
}

void AplicarIncidenciasWindow::btnSuprimirClick()
{
    // Removal takes no datos(): the page, the slot and the dates are what it is given to find the
    // rows. The fourth argument is true for a single day.
    m_ctl->Suprimir(pagina(), cbIncidencia->currentText(), cbModo->currentIndex() == 0, dtpFechaINI->date(),
                    dtpFechaFIN->date());
    despuesDeCorrer();
}

void AplicarIncidenciasWindow::btnFiltrarEmpleadosClick()
{
    // Cleared before the filter opens, so an employee key left from earlier does not carry over
    // into the reload below. Refrescar leaves the key as it is.
    m_ctl->fClaveEmpleado = 0;
    dialogs::abrirFiltroEmpleados(m_services, QStringLiteral("AplicarIncidencias"), this);
    m_ctl->OpenDataEmpleados();
    chkSel->setChecked(false);
}

void AplicarIncidenciasWindow::btnRefrescarEmpleadosClick()
{
    m_ctl->OpenDataEmpleados();
    // The check-all box does not follow the rows by itself, so it is cleared by hand after the
    // list is read again.
    chkSel->setChecked(false);
}

// Queries with this page's own dates, which may differ from those in the upper panel if the user
// changed them here. The grid is filled when incidenciasCambio arrives.
void AplicarIncidenciasWindow::btnRefrescarIncidenciasClick()
{
    m_ctl->OpenDataIncidencias(dtpDel->date(), dtpAl->date());
}

} // namespace tarvex::schedules
