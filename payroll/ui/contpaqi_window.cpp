/*
 * Runs an exchange of data with a payroll system in two modes, export and import, on tabs that one
 * combo box shows or hides. For export, the filters and the option controls feed m_exportacion,
 * whose movements are kept in m_movimientos, shown in a grid and later written to a file. For
 * import, Conectar opens the outside database, abreTabla reads one table into its tab, and
 * integraTabla writes that table into the company database, so they must run in that order. Two
 * connections are in play: m_services.connection for the company and m_conexion for the outside
 * source.
 */
#include "payroll/ui/contpaqi_window.h"

#include "core/logic/connection.h"
#include "core/logic/login_state.h"
#include "core/logic/services.h"
#include "dialogs/ui/employee_filter_dialog.h"
#include "dialogs/ui/employee_finder_dialog.h"
#include "dialogs/ui/period_filter_dialog.h"
#include "platform/grid/gridview.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/password_box.h"
#include "platform/ui/seams.h"
#include "shared/db/session.h"
#include "shared/textlog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace tarvex::payroll {

namespace {

using grid::EditItem;

// Makes a button that shows its text and no icon; the caller still has to put it in a layout and
// connect its click.
QToolButton* boton(QWidget* parent, const QString& texto, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setText(texto);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

// One column of the employees grid. The field name is read as Latin-1 and the title as UTF-8, so
// accented letters belong only in titulo.
struct ColumnaEmpleado {
    const char* campo;
    const char* titulo;
    int ancho;
};
// The table fixes the left-to-right order of the grid, and construyeEmpleados walks it once. A
// field renamed here must keep in step with the rows that m_exportacion.OpenDataEmpleados returns.
const ColumnaEmpleado kColumnasEmpleados[] = {
    {"ClaveEmpleado", "Clave Empleado", 105}, {"RFC", "RFC ", 110}, {"CURP", "CURP ", 150},
    {"SeguroSocial", "Seguro Social", 100}, {"Referencia", "Referencia ", 80}, {"Nombre", "Nombre ", 110},
    {"ApellidoPaterno", "Apellido Paterno", 110}, {"ApellidoMaterno", "Apellido Materno", 110},
    {"Sexo", "Sexo ", 75}, {"Status", "Status ", 80}, {"TipoNomina", "Tipo Nómina", 80},
    {"TipoContrato", "Tipo Contrato", 120}, {"TipoRelacion", "Tipo Relación", 90},
    {"ClaveDepartamento", "Clave Departamento", 80}, {"DescripcionDepartamento", "Departamento", 140},
    {"ClavePuesto", "Clave Puesto", 70}, {"DescripcionPuesto", "Puesto", 140},
    {"ClaveCentroDeCosto", "Clave Centro de Costo", 80}, {"DescripcionCentroDeCosto", "Centro de Costo", 140},
    {"ClaveSucursal", "Clave Sucursal", 70}, {"DescripcionSucursal", "Sucursal", 140},
    {"ClavePlan", "Clave Plan", 60}, {"DescripcionPlan", "Plan", 140}, {"Salario", "Salario ", 90},
    {"TelefonoCasa", "Teléfono Casa", 100}, {"TelefonoCelular", "Teléfono Celular", 100}, {"EMail", "eMail", 150},
};

// A grid whose columns are those of a table read whole.
void muestraTabla(grid::TarvexGrid* g, const QStringList& columnas, std::vector<QVariantList> filas)
{
    // The columns are known only once a table has been read, so they are built anew at each call,
    // with the source name used as both field and title.
    QList<grid::GridColumn> cols;
    const QFontMetrics fm(g->font());
    for (const QString& c : columnas) {
        grid::GridColumn gc(c, c);
        // The width follows the header text with 24 pixels to spare, but never falls below 90: a
        // name 50 pixels wide gives 74 and so gets 90, one of 100 pixels gets 124.
        gc.width = std::max(90, fm.horizontalAdvance(c) + 24);
        cols << gc;
    }
    g->setColumns(cols);
    // filas came by value, so moving it here costs nothing more. The caller decides whether the
    // grid gets a copy or takes over its rows.
    g->model().setRows(std::move(filas));
}

} // namespace

// ---------------------------------------------------------------------------

CadenaConexionDialog::CadenaConexionDialog(const QString& cadena, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Cadena de Conexión"));
    // The string is split once and the boxes start from its parts; the caller's string is not
    // touched, and a cancelled dialog changes nothing.
    const PartesCadena p = leeCadena(cadena);
    auto* form = new QFormLayout;
    cbDriver = new QComboBox(this);
    // Being editable lets the box hold a driver that is not in the list. Without it,
    // setCurrentText would ignore an unlisted name and the driver of the given string would be
    // lost.
    cbDriver->setEditable(true);
    cbDriver->addItems({QStringLiteral("FreeTDS"), QStringLiteral("ODBC Driver 18 for SQL Server"),
                        QStringLiteral("SQLite3")});
    // A string with no driver starts as FreeTDS, while a driver that is named is kept as it is.
    cbDriver->setCurrentText(p.driver.isEmpty() ? QStringLiteral("FreeTDS") : p.driver);
    edServidor = new QLineEdit(p.servidor, this);
    edPuerto = new QLineEdit(p.puerto, this);
    // This is only a grey hint: a port left blank is still read back as empty text, not as 1433.
    edPuerto->setPlaceholderText(QStringLiteral("1433"));
    edBaseDeDatos = new QLineEdit(p.baseDeDatos, this);
    edUsuario = new QLineEdit(p.usuario, this);
    edPassword = new QLineEdit(p.password, this);
    ui::mascaraPassword(edPassword);
    form->addRow(QStringLiteral("Controlador ODBC:"), cbDriver);
    form->addRow(QStringLiteral("Servidor:"), edServidor);
    form->addRow(QStringLiteral("Puerto:"), edPuerto);
    form->addRow(QStringLiteral("Base de Datos:"), edBaseDeDatos);
    form->addRow(QStringLiteral("Usuario:"), edUsuario);
    form->addRow(QStringLiteral("Contraseña:"), edPassword);
    auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    botones->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
    botones->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addWidget(botones);
    resize(460, sizeHint().height());
}

// Joins the boxes as they stand, whether or not the dialog was accepted, so the caller must look
// at the result of exec first. Only these six parts are passed to armaCadena.
QString CadenaConexionDialog::cadena() const
{
    PartesCadena p;
    p.driver = cbDriver->currentText();
    p.servidor = edServidor->text();
    p.puerto = edPuerto->text();
    p.baseDeDatos = edBaseDeDatos->text();
    p.usuario = edUsuario->text();
    p.password = edPassword->text();
    return armaCadena(p);
}

// ---------------------------------------------------------------------------

ContpaqiWindow::ContpaqiWindow(core::CoreServices& services, QWidget* parent)
    : QWidget(parent),
      m_services(services),
      m_exportacion(services.connection.session(), services.state, services.log, services.audit)
{
    setWindowTitle(QStringLiteral("iNóminas"));
    // The widgets must exist before anything below runs, since the members are null until
    // construye sets them.
    construye();
    lblDBConexion->setText(kSinConexion);
    // Both ends of the range start at today, taken from the services' clock and not from the
    // system directly, so a replaced clock also governs the window.
    const QDate hoy = m_services.clock.today();
    dtFechaINI->setDate(hoy);
    dtFechaFIN->setDate(hoy);
    // The company's own tables can be shown before any outside connection is made. If the company
    // database does not connect, the four right-hand grids just stay empty.
    if (m_services.connection.ConnectDB())
        for (int i = 0; i < 4; ++i)
            abreTablaEmpresa(ImportacionContpaqi(i));
    // The combo box took its first entry before its signal was connected, so this call is what
    // hides the import tabs at the start.
    cbExportaImportaChange();
}

ContpaqiWindow::~ContpaqiWindow() = default;

// Creates the whole widget tree once, from the constructor. The page functions also set the member
// pointers, so the order matters to any code that reads a control while building.
void ContpaqiWindow::construye()
{
    auto* lay = new QVBoxLayout(this);
    auto* arriba = new QHBoxLayout;
    cbExportaImporta = new QComboBox(this);
    cbExportaImporta->addItems({QStringLiteral("Exportaciones"), QStringLiteral("Importaciones")});
    lblDBConexion = new QLabel(this);
    QFont negrita = lblDBConexion->font();
    negrita.setBold(true);
    lblDBConexion->setFont(negrita);
    arriba->addWidget(cbExportaImporta);
    arriba->addSpacing(20);
    arriba->addWidget(lblDBConexion);
    arriba->addStretch(1);
    lay->addLayout(arriba);

    tabs = new QTabWidget(this);
    // The pages are kept in two lists because tabs are shown and hidden by page and not by number;
    // a page added to either list follows its mode without further code.
    m_paginasExportar = {construyeEmpleados(), construyeExportar()};
    tabs->addTab(m_paginasExportar[0], QStringLiteral("Empleados"));
    tabs->addTab(m_paginasExportar[1], QStringLiteral("Exportar Incidencias"));
    m_paginasImportar = {construyeBaseDeDatos()};
    tabs->addTab(m_paginasImportar[0], QStringLiteral("Base de Datos"));
    for (int i = 0; i < 4; ++i) {
        // The enum value doubles as the index into importaciones, so its four values must run from
        // 0 to 3. Another kind of import needs a larger array and higher loop limits here and in
        // the constructor.
        const auto tipo = ImportacionContpaqi(i);
        QWidget* p = construyeImportacion(tipo);
        m_paginasImportar << p;
        tabs->addTab(p, defImportacion(tipo).tab);
    }
    lay->addWidget(tabs, 1);
    // Connected last, so that filling the combo box does not call the handler while the pages are
    // still missing.
    connect(cbExportaImporta, &QComboBox::currentIndexChanged, this, [this] { cbExportaImportaChange(); });
}

QWidget* ContpaqiWindow::construyeEmpleados()
{
    auto* w = new QWidget(this);
    auto* lay = new QVBoxLayout(w);
    auto* barra = new QHBoxLayout;
    auto* ubicacion = boton(w, QStringLiteral("Filtrar por ubicación"), QStringLiteral("Filtrar por ubicación"));
    auto* empleado = boton(w, QStringLiteral("Filtrar por Empleado"), QStringLiteral("Filtrar por Empleado"));
    auto* refrescar = boton(w, QStringLiteral("Refrescar"), QStringLiteral("Refrescar"));
    for (QToolButton* b : {ubicacion, empleado, refrescar})
        barra->addWidget(b);
    barra->addStretch(1);
    lay->addLayout(barra);
    gridEmpleados = new grid::TarvexGrid(w);
    QList<grid::GridColumn> cols;
    for (const ColumnaEmpleado& c : kColumnasEmpleados) {
        // Salary alone gets the currency type; the other columns use the plain one.
        grid::GridColumn g(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo),
                           QLatin1String(c.campo) == QLatin1String("Salario") ? EditItem::Currency : EditItem::None);
        g.width = c.ancho;
        cols << g;
    }
    gridEmpleados->setColumns(cols);
    lay->addWidget(gridEmpleados, 1);
    connect(ubicacion, &QToolButton::clicked, this, &ContpaqiWindow::btnFiltrarUbicacionClick);
    connect(empleado, &QToolButton::clicked, this, &ContpaqiWindow::btnFiltrarEmpleadoClick);
    // Refreshing keeps both filters as they are and only reads the list again, whereas the two
    // filter buttons change them first.
    connect(refrescar, &QToolButton::clicked, this, [this] {
        if (m_services.connection.ConnectDB())
            OpenDataEmpleados();
    });
    return w;
}

QWidget* ContpaqiWindow::construyeExportar()
{
    // A default-built options object supplies the starting values, so the defaults live in
    // OpcionesExportacion and are not repeated here.
    const OpcionesExportacion d;
    auto* w = new QWidget(this);
    auto* lay = new QVBoxLayout(w);
    auto* panel = new QHBoxLayout;

    auto* codigos = new QGroupBox(QStringLiteral("Exportar"), w);
    auto* g = new QGridLayout(codigos);
    // Makes one row with a check box and its code. The pointers are taken by reference so that the
    // row sets the window's own members, which opciones reads later.
    auto fila = [&](int r, QCheckBox*& cb, const QString& caption, bool on, QLineEdit*& ed, const QString& codigo) {
        cb = new QCheckBox(caption, codigos);
        cb->setChecked(on);
        ed = new QLineEdit(codigo, codigos);
        g->addWidget(cb, r, 0);
        g->addWidget(ed, r, 1);
    };
    fila(0, cbExportarFaltasPorAusentismo, QStringLiteral("Faltas por ausentismo"), d.faltas, edAusentismo,
         d.claveAusentismo);
    fila(1, cbExportarRetardos, QStringLiteral("Retardos"), d.retardos, edRetardos, d.claveRetardos);
    fila(2, cbExportarDiasTrabajados, QStringLiteral("Días Trabajados"), d.diasTrabajados, edDiasTrabajados,
         d.claveDiasTrabajados);
    fila(3, cbExportarHorasExtrasDobles, QStringLiteral("Horas extras dobles"), d.dobles, edClaveTiempoExtraDoble,
         d.claveDobles);
    fila(4, cbExportarHorasExtrasTriples, QStringLiteral("Horas extras triples"), d.triples, edClaveTiempoExtraTriple,
         d.claveTriples);
    auto* limite = new QHBoxLayout;
    edHorasExtras = new QDoubleSpinBox(codigos);
    edHorasExtras->setDecimals(0);
    // With no decimals and this range the limit is a whole number of hours from 0 to 999, though
    // the spin box gives it back as a double.
    edHorasExtras->setRange(0, 999);
    edHorasExtras->setValue(d.horasExtras);
    limite->addWidget(new QLabel(QStringLiteral("Después de "), codigos));
    limite->addWidget(edHorasExtras);
    limite->addWidget(new QLabel(QStringLiteral("horas extras en el periodo son triples "), codigos));
    limite->addStretch(1);
    g->addLayout(limite, 5, 0, 1, 2);
    panel->addWidget(codigos, 2);

    auto* formato = new QGroupBox(QStringLiteral("Formato"), w);
    auto* f = new QVBoxLayout(formato);
    auto* redondeo = new QGroupBox(QStringLiteral("Redondeo"), formato);
    auto* r = new QVBoxLayout(redondeo);
    // The order of these texts must match the values of Redondeo: the button at index 2, the
    // fractional part, is read back by opciones as Redondeo(2).
    const char* textos[] = {"Horas completas", "Medias horas", "Parte fraccionaria"};
    for (int i = 0; i < 3; ++i) {
        rgRedondeo[size_t(i)] = new QRadioButton(QString::fromUtf8(textos[i]), redondeo);
        r->addWidget(rgRedondeo[size_t(i)]);
    }
    rgRedondeo[size_t(d.redondeo)]->setChecked(true);
    f->addWidget(redondeo);
    cbFraccionesDecimales = new QCheckBox(QStringLiteral("Fracciones Decimales"), formato);
    cbFraccionesDecimales->setChecked(d.fraccionesDecimales);
    cbRetardosHorasMinutos = new QCheckBox(QStringLiteral("Retardos en Horas y Minutos"), formato);
    cbRetardosHorasMinutos->setChecked(d.retardosHorasMinutos);
    f->addWidget(cbFraccionesDecimales);
    f->addWidget(cbRetardosHorasMinutos);
    f->addStretch(1);
    panel->addWidget(formato, 1);

    auto* archivo = new QGroupBox(QStringLiteral("Archivo"), w);
    auto* a = new QFormLayout(archivo);
    cbExportarIncidenciasVarias = new QCheckBox(QStringLiteral("Exportar incidencias varias"), archivo);
    cbExportarIncidenciasVarias->setChecked(d.incidenciasVarias);
    a->addRow(cbExportarIncidenciasVarias);
    edClaveVacaciones = new QLineEdit(d.claveVacaciones, archivo);
    a->addRow(QStringLiteral("Clave Vacaciones"), edClaveVacaciones);
    cbTipoDeNomina = new QComboBox(archivo);
    // The visible text, not the index, is what opciones passes on, so changing a caption here also
    // changes the value that the export receives.
    cbTipoDeNomina->addItems({QStringLiteral("Semanal"), QStringLiteral("Decenal"), QStringLiteral("Quincenal"),
                              QStringLiteral("Catorcenal")});
    a->addRow(QStringLiteral("Tipo Nómina"), cbTipoDeNomina);
    edPeriodo = new QDoubleSpinBox(archivo);
    edPeriodo->setDecimals(0);
    // TraePeriodo writes into this box too, and the range holds for it as well: a value above 999
    // is cut to 999.
    edPeriodo->setRange(0, 999);
    edPeriodo->setValue(d.periodo);
    a->addRow(QStringLiteral("Período"), edPeriodo);
    cbReferencia = new QCheckBox(QStringLiteral("Usar Referencia como clave"), archivo);
    cbReferencia->setChecked(d.usarReferencia);
    a->addRow(cbReferencia);
    panel->addWidget(archivo, 1);
    lay->addLayout(panel);

    auto* barra = new QHBoxLayout;
    auto* periodo = boton(w, QStringLiteral("Período"), QStringLiteral("Filtrar por período"));
    auto* calcular = boton(w, QStringLiteral("Calcular"), QStringLiteral("Calcula las incidencias para preparar la exportación"));
    auto* generar = boton(w, QStringLiteral("Generar archivo"), QStringLiteral("Genera el archivo de incidencias txt"));
    dtFechaINI = ui::campoFecha(w, QStringLiteral("dtFechaINI"));
    dtFechaFIN = ui::campoFecha(w, QStringLiteral("dtFechaFIN"));
    barra->addWidget(periodo);
    barra->addWidget(new QLabel(QStringLiteral("Período del"), w));
    barra->addWidget(dtFechaINI);
    barra->addWidget(new QLabel(QStringLiteral("al"), w));
    barra->addWidget(dtFechaFIN);
    barra->addSpacing(12);
    barra->addWidget(calcular);
    barra->addWidget(generar);
    lblArchivo = new QLabel(w);
    barra->addSpacing(12);
    barra->addWidget(lblArchivo, 1);
    lay->addLayout(barra);

    gridIncidencias = new grid::TarvexGrid(w);
    QList<grid::GridColumn> cols;
    // Rows reach the grid as bare lists of values, so these seven columns must stay in the order
    // in which muestraMovimientos fills them.
    const std::tuple<const char*, const char*, EditItem, int> columnas[] = {
        {"ClaveEmpleado", "Clave Empleado", EditItem::None, 105}, {"Nombre", "Nombre ", EditItem::None, 220},
        {"Fecha", "Fecha ", EditItem::Date, 90},        {"ClaveIncidencia", "Clave Incidencia", EditItem::None, 150},
        {"Incidencia", "Incidencia ", EditItem::None, 200}, {"Valor", "Valor ", EditItem::Currency2Decimales, 80},
        {"Referencia", "Referencia ", EditItem::None, 90}};
    for (const auto& [campo, titulo, item, ancho] : columnas) {
        grid::GridColumn gc(QString::fromLatin1(campo), QString::fromUtf8(titulo), item);
        gc.width = ancho;
        cols << gc;
    }
    gridIncidencias->setColumns(cols);
    // A click on a header must not reorder the rows, so the movements stay in the order in which
    // they were calculated.
    gridIncidencias->view()->setSortingEnabled(false);
    lay->addWidget(gridIncidencias, 1);

    // Triple hours need double hours. Ticking triples ticks doubles, and the next handler unticks
    // triples when doubles go, which leaves three states a user can reach: neither, doubles alone,
    // or both. The two handlers do not loop, since toggled is sent only on a change and each acts
    // on the opposite direction.
    connect(cbExportarHorasExtrasTriples, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            cbExportarHorasExtrasDobles->setChecked(true);
    });
    connect(cbExportarHorasExtrasDobles, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            cbExportarHorasExtrasTriples->setChecked(false);
    });
    connect(periodo, &QToolButton::clicked, this, &ContpaqiWindow::btnFiltarPeriodosClick);
    connect(calcular, &QToolButton::clicked, this, &ContpaqiWindow::btnCalcularIncidenciasClick);
    connect(generar, &QToolButton::clicked, this, &ContpaqiWindow::btnGeneraIncidceniasClick);
    return w;
}

QWidget* ContpaqiWindow::construyeBaseDeDatos()
{
    auto* w = new QWidget(this);
    auto* lay = new QVBoxLayout(w);
    lay->addWidget(new QLabel(QStringLiteral("Cadena de Conexión (Connection String):"), w));
    auto* fila = new QHBoxLayout;
    edConnectionString = new QLineEdit(w);
    auto* generar = boton(w, QStringLiteral("Generar Cadena de  Conexión"), QStringLiteral("Conectar a la DB"));
    auto* conectar = boton(w, QStringLiteral("Conectar"), QStringLiteral("Conectar a la DB"));
    fila->addWidget(edConnectionString, 1);
    fila->addWidget(generar);
    fila->addWidget(conectar);
    lay->addLayout(fila);
    auto* tablas = new QHBoxLayout;
    cbTablas = new QComboBox(w);
    cbTablas->setMinimumWidth(240);
    tablas->addWidget(new QLabel(QStringLiteral("Tablas:"), w));
    tablas->addWidget(cbTablas);
    tablas->addStretch(1);
    lay->addLayout(tablas);
    lay->addStretch(1);
    // textEdited fires for typing but not for setText, so writing the masked text into the box
    // does not send it back as if the user had typed it.
    connect(edConnectionString, &QLineEdit::textEdited, this, [this](const QString& t) { m_conexion.editTecleado(t); });
    // A password typed in the box is shown masked once the box is left.
    connect(edConnectionString, &QLineEdit::editingFinished, this,
            [this] { edConnectionString->setText(m_conexion.textoEdit()); });
    connect(generar, &QToolButton::clicked, this, &ContpaqiWindow::btnGenerarConexionClick);
    connect(conectar, &QToolButton::clicked, this, &ContpaqiWindow::Conectar);
    return w;
}

QWidget* ContpaqiWindow::construyeImportacion(ImportacionContpaqi tipo)
{
    const DefImportacion& def = defImportacion(tipo);
    // A reference into the window's array, so the widgets made below are stored where abreTabla
    // and integraTabla look for them.
    TabImportacion& t = importaciones[size_t(tipo)];
    auto* w = new QWidget(this);
    auto* lay = new QVBoxLayout(w);
    auto* barra = new QHBoxLayout;
    // The default table name is only a suggestion: abreTabla reads whatever the box holds when the
    // button is pressed.
    t.edTabla = new QLineEdit(def.tablaDefault, w);
    t.edTabla->setMaximumWidth(160);
    auto* abrir = boton(w, QStringLiteral("Abrir"), QStringLiteral("Abre la tabla de %1 de iNominas").arg(def.palabra));
    auto* integrar = boton(w, QStringLiteral("Importar"),
                           QStringLiteral("Integra la tabla de %1 de iNominas a Tarvex").arg(def.palabra));
    barra->addWidget(new QLabel(QStringLiteral("Tabla"), w));
    barra->addWidget(t.edTabla);
    barra->addWidget(abrir);
    barra->addWidget(integrar);
    // Only the employees tab has a status box, so edEstadoEmpleado is null until that tab is
    // built. It starts at A, the same value that integraTabla falls back on.
    if (tipo == ImportacionContpaqi::Empleados) {
        edEstadoEmpleado = new QLineEdit(QStringLiteral("A"), w);
        edEstadoEmpleado->setMaximumWidth(40);
        barra->addSpacing(12);
        barra->addWidget(new QLabel(QStringLiteral("Status Empleado"), w));
        barra->addWidget(edEstadoEmpleado);
    }
    t.lblTabla = new QLabel(w);
    barra->addSpacing(12);
    barra->addWidget(t.lblTabla);
    t.progreso = new QProgressBar(w);
    // The bar appears only while an import runs, or after one that failed.
    t.progreso->setVisible(false);
    barra->addWidget(t.progreso, 1);
    barra->addStretch(1);
    lay->addLayout(barra);
    auto* split = new QSplitter(Qt::Horizontal, w);
    // The outside table goes on the left and the company's own on the right, so both can be
    // compared before and after an import.
    t.gridContpaqi = new grid::TarvexGrid(split);
    t.gridEmpresa = new grid::TarvexGrid(split);
    split->addWidget(t.gridContpaqi);
    split->addWidget(t.gridEmpresa);
    lay->addWidget(split, 1);
    // tipo is captured by value because the parameter is gone by the time the button is pressed.
    connect(abrir, &QToolButton::clicked, this, [this, tipo] { abreTabla(tipo); });
    connect(integrar, &QToolButton::clicked, this, [this, tipo] { integraTabla(tipo); });
    return w;
}

// Index 0 is export and any other index is import. Tabs are only hidden, not removed, so each page
// keeps its contents when the mode changes.
void ContpaqiWindow::cbExportaImportaChange()
{
    const bool exporta = cbExportaImporta->currentIndex() == 0;
    for (QWidget* p : m_paginasExportar)
        tabs->setTabVisible(tabs->indexOf(p), exporta);
    for (QWidget* p : m_paginasImportar)
        tabs->setTabVisible(tabs->indexOf(p), !exporta);
    // Moves to the first page of the chosen mode, so that the current tab is not one that was just
    // hidden.
    tabs->setCurrentWidget(exporta ? m_paginasExportar[0] : m_paginasImportar[0]);
    lblDBConexion->setVisible(!exporta);
}

// Reads the employees under both filters. A failed read empties the grid and returns false, while
// a good read that finds nobody also shows an empty grid but returns true. The callers connect to
// the company database first.
bool ContpaqiWindow::OpenDataEmpleados()
{
    auto filas = m_exportacion.OpenDataEmpleados(m_filtro, fClaveEmpleado);
    gridEmpleados->model().setRows(filas ? std::move(*filas) : std::vector<QVariantList>{});
    return filas.has_value();
}

// Builds the options afresh from the controls at each call, so a calculation and a later save each
// see the state of that moment.
OpcionesExportacion ContpaqiWindow::opciones() const
{
    OpcionesExportacion o;
    o.faltas = cbExportarFaltasPorAusentismo->isChecked();
    o.claveAusentismo = edAusentismo->text();
    o.retardos = cbExportarRetardos->isChecked();
    o.claveRetardos = edRetardos->text();
    o.diasTrabajados = cbExportarDiasTrabajados->isChecked();
    o.claveDiasTrabajados = edDiasTrabajados->text();
    o.dobles = cbExportarHorasExtrasDobles->isChecked();
    o.claveDobles = edClaveTiempoExtraDoble->text();
    o.triples = cbExportarHorasExtrasTriples->isChecked();
    o.claveTriples = edClaveTiempoExtraTriple->text();
    o.horasExtras = edHorasExtras->value();
    // The buttons share one group box and so exclude each other; at most one index matches. With
    // none checked, the default rounding of the new object would remain.
    for (int i = 0; i < 3; ++i)
        if (rgRedondeo[size_t(i)]->isChecked())
            o.redondeo = Redondeo(i);
    o.fraccionesDecimales = cbFraccionesDecimales->isChecked();
    o.retardosHorasMinutos = cbRetardosHorasMinutos->isChecked();
    o.incidenciasVarias = cbExportarIncidenciasVarias->isChecked();
    o.claveVacaciones = edClaveVacaciones->text();
    o.tipoNomina = cbTipoDeNomina->currentText();
    o.periodo = edPeriodo->value();
    o.usarReferencia = cbReferencia->isChecked();
    return o;
}

void ContpaqiWindow::btnCalcularIncidenciasClick()
{
    // Old results go first, so a failed connection leaves an empty list and not the movements of
    // an earlier range.
    m_movimientos.clear();
    gridIncidencias->model().clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Lets the emptied grid and the wait cursor be painted before the calculation holds the event
    // loop.
    QApplication::processEvents();
    if (m_services.connection.ConnectDB())
        m_movimientos = m_exportacion.CalcularIncidencias(dtFechaINI->date(), dtFechaFIN->date(), m_filtro,
                                                          fClaveEmpleado, opciones(), m_services.boxes, this);
    // Runs without a connection too, and then shows the empty list.
    muestraMovimientos();
    QApplication::restoreOverrideCursor();
}

void ContpaqiWindow::muestraMovimientos()
{
    std::vector<QVariantList> filas;
    filas.reserve(m_movimientos.size());
    // The values go in by position, in the order of the columns set in construyeExportar.
    for (const Movimiento& m : m_movimientos)
        filas.push_back({m.ClaveEmpleado, m.Nombre, m.Fecha, m.ClaveIncidencia, m.Incidencia, m.Valor, m.Referencia});
    // Painting is held back while the rows are replaced, so the grid is drawn once with the final
    // content.
    gridIncidencias->setUpdatesEnabled(false);
    gridIncidencias->model().setRows(std::move(filas));
    gridIncidencias->setUpdatesEnabled(true);
    // Row 0 exists only when there are movements, hence the test before selecting it.
    if (!m_movimientos.empty())
        gridIncidencias->setCurrentSourceRow(0);
}

// Saves the movements of the last calculation without computing them again, but with the options
// as they are now. After a change to the dates or filters, btnCalcularIncidenciasClick has to run
// first for the file to reflect it.
void ContpaqiWindow::btnGeneraIncidceniasClick()
{
    const QString archivo = m_exportacion.GuardarIncidencias(m_movimientos, opciones(), m_services.boxes,
                                                             m_services.dialogs, this, m_services.state.sRutaPrograma);
    // An empty name means that no file name came back, and the label keeps the previous one.
    if (!archivo.isEmpty())
        lblArchivo->setText(archivo);
}

void ContpaqiWindow::btnFiltarPeriodosClick() { dialogs::abrirFiltroPorPeriodo(m_services, QStringLiteral("iNominas"), this); }

// Choosing one employee and filtering by location exclude each other. The name and the location
// keys are cleared before the dialog opens; otherwise an employee outside the old location would
// give an empty list. Zero stands for no filter on a key.
void ContpaqiWindow::btnFiltrarEmpleadoClick()
{
    m_filtro.fNombre.clear();
    m_filtro.fClavePlan = m_filtro.fClaveDepartamento = m_filtro.fClavePuesto = 0;
    m_filtro.fClaveSucursal = m_filtro.fClaveCentroDeCosto = 0;
    dialogs::abrirBuscarEmpleado(m_services, QStringLiteral("iNominas"), this, this);
    if (m_services.connection.ConnectDB())
        OpenDataEmpleados();
}

// The reverse of the employee button: the single employee is dropped, while m_filtro is kept so
// the dialog can start from it. Both filters also narrow CalcularIncidencias, not just the list on
// screen.
void ContpaqiWindow::btnFiltrarUbicacionClick()
{
    fClaveEmpleado = 0;
    dialogs::abrirFiltroEmpleados(m_services, QStringLiteral("iNominas"), this);
    if (m_services.connection.ConnectDB())
        OpenDataEmpleados();
}

// Gives the start date at midnight, since the date box is used without a time.
QDateTime ContpaqiWindow::fechaPeriodo() const { return QDateTime(dtFechaINI->date(), QTime(0, 0)); }

// The time parts are dropped, so 23:59 on the last day still gives that same day. Nothing is
// recalculated here.
void ContpaqiWindow::TraeFechasPeriodo(const QDateTime& inicial, const QDateTime& final)
{
    dtFechaINI->setDate(inicial.date());
    dtFechaFIN->setDate(final.date());
}

void ContpaqiWindow::TraePeriodo(int NumPeriodo, const QString&)
{
    if (NumPeriodo > 0)
        edPeriodo->setValue(NumPeriodo);
}

// Edits the stored string, not the text of the box, because the box may show the password masked.
// The result is only stored: Conectar is what opens it.
void ContpaqiWindow::btnGenerarConexionClick()
{
    m_conexion.cierra();
    CadenaConexionDialog dlg(m_conexion.sConnectionString(), this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    const QString nueva = dlg.cadena();
    // An unchanged string needs no storing, so the method ends before touching the connection or
    // the box.
    if (nueva == m_conexion.sConnectionString())
        return;
    m_conexion.setConnectionString(nueva);
    edConnectionString->setText(m_conexion.textoEdit());
}

void ContpaqiWindow::Conectar()
{
    // Set before the attempt, so that the early return on failure leaves the label saying there is
    // no connection.
    lblDBConexion->setText(kSinConexion);
    // Takes the box's text once more, because text set by code does not fire textEdited.
    m_conexion.editTecleado(edConnectionString->text());
    // From here on the box shows the string in use with its password masked.
    edConnectionString->setText(m_conexion.textoEdit());
    QString mensaje;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = m_conexion.Conectar(&mensaje);
    // The normal cursor comes back before the failure message, which waits for the user.
    QApplication::restoreOverrideCursor();
    if (!ok) {
        muestraFalloConexion(mensaje, m_services.boxes, this);
        return;
    }
    lblDBConexion->setText(kConectado);
    // Cleared first, or a second connection would add its tables after those of the first.
    cbTablas->clear();
    cbTablas->addItems(m_conexion.tablas());
}

// Reads the table named in the tab's box and keeps it for the import. On failure the message is
// shown and the grid, the label and the table opened earlier all stay, so Importar would still
// work on that earlier table.
void ContpaqiWindow::abreTabla(ImportacionContpaqi tipo)
{
    TabImportacion& t = importaciones[size_t(tipo)];
    QString mensaje;
    auto tabla = m_conexion.abreTabla(t.edTabla->text(), &mensaje);
    if (!tabla) {
        m_services.boxes.show(this, kCaptionContpaqi, mensaje, ui::MsgIcon::Information);
        return;
    }
    // The rows are copied here and not moved, because integraTabla needs them in t.tabla later.
    // The grid and the label also have to be filled before the move below empties the local value.
    muestraTabla(t.gridContpaqi, tabla->columnas, tabla->filas);
    t.lblTabla->setText(tabla->nombre);
    t.tabla = std::move(tabla);
}

// Writes the table kept by abreTabla into the company database; it does not read the source again,
// so the rows imported are those in memory. With no table opened, or no company connection, it
// does nothing.
void ContpaqiWindow::integraTabla(ImportacionContpaqi tipo)
{
    TabImportacion& t = importaciones[size_t(tipo)];
    if (!t.tabla || !m_services.connection.ConnectDB())
        return;
    // The bar counts rows: a table of 250 rows runs from 0 to 250, and the callback below sets the
    // row reached.
    t.progreso->setRange(0, int(t.tabla->filas.size()));
    t.progreso->setValue(0);
    t.progreso->setVisible(true);
    ImportaContpaqi imp(
        m_services.connection.session(), m_services.log, m_services.audit, [this] { return m_services.clock.now(); },
        [&t](int fila, int) {
            t.progreso->setValue(fila);
            QApplication::processEvents();
        });
    // The status box is read for all four kinds of import, although it sits on the employees tab;
    // A is used if the box was not built.
    const ResultadoImportacion r =
        imp.importa(tipo, *t.tabla, edEstadoEmpleado ? edEstadoEmpleado->text() : QStringLiteral("A"));
    muestraResultado(r, m_services.boxes, this);
    if (!r.ok)
        return;   // the bar stays with the row that failed
    t.progreso->setVisible(false);
    // Reads the company's table again, so the right-hand grid shows what the import has just
    // written.
    abreTablaEmpresa(tipo);
}

// Fills the right-hand grid from the company database. If the read gives nothing the grid keeps
// its content. The rows are moved since no one else needs them, unlike in abreTabla.
void ContpaqiWindow::abreTablaEmpresa(ImportacionContpaqi tipo)
{
    auto tabla = leeTablaEmpresa(m_services.connection.session(), m_services.log, tipo);
    if (tabla)
        muestraTabla(importaciones[size_t(tipo)].gridEmpresa, tabla->columnas, std::move(tabla->filas));
}

} // namespace tarvex::payroll
