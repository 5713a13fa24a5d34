// The employee master record window: seven pages bound to the controller.
#include "employees/ui/expedientes_window.h"

#include "platform/grid/gridview.h"

#include "core/logic/connection.h"
#include "core/ui/window_factory.h"
#include "dialogs/catalogue/ui/catalogue_window.h"
#include "dialogs/ui/employee_finder_dialog.h"
#include "dialogs/ui/picker_dialog.h"
#include "employees/logic/credencial.h"
#include "core/logic/login_state.h"
#include "platform/report/widgets/designer.h"
#include "platform/report/widgets/preview.h"
#include "shared/version.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/sin_foto.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QHeaderView>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace tarvex::employees {

namespace {

// The position of an entry is the value exchanged with the controller: "Semanal" is 0,
// "Catorcenal" is 3. Both TipoNomina and PeriodoRetardos use this list, so moving or inserting an
// entry changes what the existing numbers mean in both columns; new entries belong at the end.
const QStringList kTiposNomina = {QStringLiteral("Semanal"), QStringLiteral("Quincenal"), QStringLiteral("Mensual"),
                                  QStringLiteral("Catorcenal"), QStringLiteral("Especial")};

// Packs several widgets into one row so that a form row can hold them as its single field. Adding
// them to the layout makes the new container their parent, whatever parent they were built with;
// the closing stretch keeps them at the left.
QWidget* fila(QWidget* parent, std::initializer_list<QWidget*> widgets)
{
    auto* w = new QWidget(parent);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    for (QWidget* x : widgets)
        l->addWidget(x);
    l->addStretch(1);
    return w;
}

} // namespace

// Builds the connection, the print commands, the top bar and the seven pages, in that order, and
// shows the controller at the end. The order matters: the report store needs the session, the
// print commands need the store, and muestra() reaches into widgets that the page builders create.
ExpedientesWindow::ExpedientesWindow(core::CoreServices& services, QWidget* parent)
    : QWidget(parent), m_services(services), m_ctl(services)
{
    setObjectName(QStringLiteral("TfrmExpedientes"));
    setWindowTitle(QStringLiteral("Empleados"));
    // Comes before the report store below, which asks the connection for its session.
    services.connection.ConnectDB();

    auto* top = new QVBoxLayout(this);
    auto* panel = new QHBoxLayout;
    // Adds one button to the top bar and returns it, so that the caller can connect it on the
    // spot.
    auto boton = [this, panel](const char* nombre, const QString& texto, const QString& hint, const char* icono) {
        auto* b = new QPushButton(QIcon::fromTheme(QLatin1String(icono)), texto, this);
        b->setObjectName(QLatin1String(nombre));
        b->setToolTip(hint);
        panel->addWidget(b);
        return b;
    };
    connect(boton("btnNuevo", QStringLiteral("Nuevo"), QStringLiteral("Nuevo Registro"), "document-new"),
            &QPushButton::clicked, this, &ExpedientesWindow::btnNuevoClick);
    connect(boton("btnGuardar", QStringLiteral("Guardar"), QStringLiteral("Guardar Registro"), "document-save"),
            &QPushButton::clicked, this, &ExpedientesWindow::btnGuardarClick);
    connect(boton("btnSuprimir", QStringLiteral("Suprimir"), QStringLiteral("Suprimir Registro"), "edit-delete"),
            &QPushButton::clicked, this, &ExpedientesWindow::btnSuprimirClick);
    // Has to exist before m_credencial, which is built on a reference to it, and has to live as
    // long as those commands do.
    m_store = std::make_unique<report::ReportStore>(services.connection.session(), services.state.sRutaPrograma,
                                                    report::textLogLine(services.log), services.boxes, services.clock);
    m_store->parentWidget = this;
    report::ReportHooks hooks;
    // Builds the data on request from m_datosCredencial, the member that TraeCredencial() fills. A
    // print or design therefore has to load the credential first, as mnuImprimirClick() and
    // mnuDisenarClick() do.
    hooks.data = [this] {
        return datosCredencial(m_datosCredencial, m_services.state.sRazonSocial, VersionPrograma());
    };
    // previewHook is tested when a preview is asked for, not when the window is built, so it can
    // be set at any time before that. When it is set it takes the report and no dialog opens.
    hooks.preview = [this](const report::RenderedReport& r, const QString& title) {
        if (previewHook) {
            previewHook(r, title);
            return;
        }
        // The dialog takes a shared pointer while the hook receives a plain reference, so the
        // report is copied. The last argument is the "Exportaciones" folder under the program
        // path.
        report::ReportPreview dlg(std::make_shared<report::RenderedReport>(r), title, m_services.dialogs,
                                  m_services.boxes, this,
                                  QDir(m_services.state.sRutaPrograma).filePath(QStringLiteral("Exportaciones")));
        dlg.exec();
    };
    // Same pattern as the preview: designHook, when set, replaces the designer. The template text
    // comes in by reference, so whichever of the two runs can change it in place.
    hooks.design = [this](QByteArray& text, const report::ReportData& d, const QString& title) {
        if (designHook) {
            designHook(text, d, title);
            return;
        }
        report::ReportDesigner::edit(this, text, d, title);
    };
    m_credencial = std::make_unique<report::ReportCommands>(
        *m_store, kReporteCredencial, report::builtinTemplate(kRecursoCredencial), kTituloCredencial, services.boxes,
        services.dialogs, report::textLogLine(services.log), services.clock, std::move(hooks));
    m_credencial->parentWidget = this;
    auto* btnImprimir = new QToolButton(this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnImprimir->setText(QStringLiteral("Imprimir"));
    btnImprimir->setIcon(QIcon::fromTheme(QStringLiteral("document-print")));
    btnImprimir->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // InstantPopup opens the menu on a plain click; the button has no action of its own.
    btnImprimir->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(btnImprimir);
    menu->addAction(QStringLiteral("Imprimir"), this, &ExpedientesWindow::mnuImprimirClick)
        ->setObjectName(QStringLiteral("mnuImprimir"));
    menu->addAction(QStringLiteral("Diseñar"), this, &ExpedientesWindow::mnuDisenarClick)
        ->setObjectName(QStringLiteral("mnuDisenar"));
    menu->addAction(QStringLiteral("Original"), this, &ExpedientesWindow::mnuOriginalClick)
        ->setObjectName(QStringLiteral("mnuOriginal"));
    btnImprimir->setMenu(menu);
    panel->addWidget(btnImprimir);
    panel->addSpacing(12);
    panel->addWidget(new QLabel(QStringLiteral("Empleado"), this));
    auto* sbSeleccionaEmpleado = new QToolButton(this);
    sbSeleccionaEmpleado->setObjectName(QStringLiteral("sbSeleccionaEmpleado"));
    sbSeleccionaEmpleado->setText(QStringLiteral("..."));
    connect(sbSeleccionaEmpleado, &QToolButton::clicked, this, [this, sbSeleccionaEmpleado] {
        dialogs::abrirSelector(m_services, QStringLiteral("TfrmSeleccionarEmpleados"), QStringLiteral("Expedientes"),
                               this, sbSeleccionaEmpleado);
    });
    panel->addWidget(sbSeleccionaEmpleado);
    lblEncabezado = new QLabel(this);
    lblEncabezado->setObjectName(QStringLiteral("lblEncabezado"));
    QFont negrita = lblEncabezado->font();
    negrita.setBold(true);
    negrita.setPointSize(negrita.pointSize() + 2);
    lblEncabezado->setFont(negrita);
    panel->addWidget(lblEncabezado, 1);
    auto* btnFiltrar = new QPushButton(QIcon::fromTheme(QStringLiteral("edit-find")),
                                       QStringLiteral("Filtrar por Empleado"), this);
    btnFiltrar->setObjectName(QStringLiteral("btnFiltrarPorEmpleado"));
    btnFiltrar->setMinimumHeight(40);
    // The search and the "..." picker sit in the top bar, outside pcExpediente, so they stay
    // usable while muestra() has the pages disabled.
    connect(btnFiltrar, &QPushButton::clicked, this,
            [this] { dialogs::abrirBuscarEmpleado(m_services, QStringLiteral("Expedientes"), this, this); });
    panel->addWidget(btnFiltrar);
    top->addLayout(panel);

    pcExpediente = new QTabWidget(this);
    pcExpediente->setObjectName(QStringLiteral("pcExpediente"));
    pcExpediente->addTab(paginaGenerales1(), QStringLiteral("Generales I"));
    pcExpediente->addTab(paginaGenerales2(), QStringLiteral("Generales II"));
    pcExpediente->addTab(paginaUbicacion(), QStringLiteral("Ubicación"));
    pcExpediente->addTab(paginaDireccion(), QStringLiteral("Dirección"));
    pcExpediente->addTab(paginaContacto(), QStringLiteral("Contacto"));
    pcExpediente->addTab(paginaControl(), QStringLiteral("Control de Asistencia"));
    pcExpediente->addTab(paginaDocumentos(), QStringLiteral("Documentos"));
    top->addWidget(pcExpediente, 1);

    // Connected after the pages are built, because muestra() uses the photo label, the document
    // grid and the search boxes without testing them for null. The call that follows shows the
    // controller's starting values.
    connect(&m_ctl, &ExpedientesController::cambio, this, &ExpedientesWindow::muestra);
    muestra();
    resize(820, 520);
}

// Creates the editor and files it in m_textos under its column name. That entry is the whole
// binding: leeCampos() and muestra() walk the map, so a new text column needs a call here and no
// other code in this window. A second editor for the same column would replace the first in the
// map and leave it unbound.
QLineEdit* ExpedientesWindow::texto(const char* columna)
{
    auto* e = new QLineEdit(this);
    const QString c = QLatin1String(columna);
    e->setObjectName(QStringLiteral("ed") + c);
    // Longer texts would only fail in the database.
    e->setMaxLength(anchoColumna(c));
    m_textos.insert(c, e);
    return e;
}

// The value bound to the column is the index of the chosen item, not its text. The order of
// `items` is therefore part of the data: for Status, "Alta" is 0, "Baja Temporal" 1 and "Baja" 2.
QComboBox* ExpedientesWindow::lista(const char* columna, const QStringList& items)
{
    auto* cb = new QComboBox(this);
    const QString c = QLatin1String(columna);
    cb->setObjectName(QStringLiteral("cb") + c);
    cb->addItems(items);
    m_listas.insert(c, cb);
    return cb;
}

// Bound through m_marcas as 1 or 0. The right-to-left direction puts the box after its caption;
// many callers pass an empty caption because the form row already has one.
QCheckBox* ExpedientesWindow::marca(const char* columna, const QString& caption)
{
    auto* cb = new QCheckBox(caption, this);
    const QString c = QLatin1String(columna);
    cb->setObjectName(QStringLiteral("chk") + c);
    cb->setLayoutDirection(Qt::RightToLeft);
    m_marcas.insert(c, cb);
    return cb;
}

// The editor starts from an empty QDateTime and shows the day without the time, but leeCampos()
// reads the full date and time back from it.
QDateTimeEdit* ExpedientesWindow::fecha(const char* columna)
{
    const QString c = QLatin1String(columna);
    QDateTimeEdit* d = ui::campoFechaHora(this, QStringLiteral("dt") + c, QDateTime(), QStringLiteral("dd/MM/yyyy"));
    m_fechas.insert(c, d);
    return d;
}

// Builds the row of a catalogue reference: the typed key, the "..." button, a hidden label with
// the confirmed key, and the description. The widgets go into m_cajas[b], and leeCampos() and
// muestra() loop over kNumBusquedas entries without a null test, so each Busqueda needs its box on
// some page.
QWidget* ExpedientesWindow::cajaBusqueda(Busqueda b, const char* nombre, const char* selector, const char* botonNombre)
{
    Caja& k = m_cajas[b];
    k.clave = new QLineEdit(this);
    k.clave->setObjectName(QStringLiteral("edClave") + QLatin1String(nombre));
    // Nine digits fit in a 32-bit int, so toInt() cannot overflow on what the validator lets
    // through. An empty box converts to 0.
    k.clave->setValidator(new QIntValidator(-999999999, 999999999, k.clave));
    k.clave->setMaximumWidth(80);
    // The lambda captures the index and looks the box up again when it runs, instead of holding
    // the local reference `k`.
    catalogue::installEnterHandler(k.clave, [this, b] { trae(b, m_cajas[b].clave->text().toInt()); });
    k.boton = new QToolButton(this);
    k.boton->setObjectName(QLatin1String(botonNombre));
    k.boton->setText(QStringLiteral("..."));
    const QString clase = QLatin1String(selector);
    // Estado hands the selector a null button, while the other boxes hand over their own.
    connect(k.boton, &QToolButton::clicked, this, [this, clase, b] {
        dialogs::abrirSelector(m_services, clase, QStringLiteral("Expedientes"), this,
                               b == Estado ? nullptr : m_cajas[b].boton);
    });
    // Hidden, but filled by muestra(). It keeps the controller's confirmed key apart from the
    // number being typed in the visible box, which may not have been looked up yet.
    k.confirmada = new QLabel(this);
    k.confirmada->setObjectName(QStringLiteral("lblClave") + QLatin1String(nombre));
    k.confirmada->hide();
    k.descripcion = new QLabel(this);
    k.descripcion->setObjectName(QStringLiteral("lblDescripcion") + QLatin1String(nombre));
    k.descripcion->setMinimumWidth(260);
    return fila(this, {k.clave, k.boton, k.confirmada, k.descripcion});
}

// The "..." button and "Seleccionar Biophoto" run the same handler. The label has a fixed size, so
// photos of different shapes do not move the form beside it.
QWidget* ExpedientesWindow::cajaFoto()
{
    auto* caja = new QWidget(this);
    auto* v = new QVBoxLayout(caja);
    v->setContentsMargins(0, 0, 0, 0);
    imgFoto = new QLabel(caja);
    imgFoto->setObjectName(QStringLiteral("imgFoto"));
    imgFoto->setFixedSize(128, 128);
    imgFoto->setAlignment(Qt::AlignCenter);
    imgFoto->setFrameShape(QFrame::Box);
    auto* fila1 = new QHBoxLayout;
    fila1->addWidget(imgFoto);
    auto* btnPuntos = new QToolButton(caja);
    btnPuntos->setObjectName(QStringLiteral("btnLeeFoto1"));
    btnPuntos->setText(QStringLiteral("..."));
    connect(btnPuntos, &QToolButton::clicked, this, &ExpedientesWindow::btnLeeFoto1Click);
    fila1->addWidget(btnPuntos, 0, Qt::AlignBottom);
    v->addLayout(fila1);
    auto* btnBiophoto = new QPushButton(QStringLiteral("Seleccionar Biophoto"), caja);
    btnBiophoto->setObjectName(QStringLiteral("btnSeleccionarBiophoto"));
    connect(btnBiophoto, &QPushButton::clicked, this, &ExpedientesWindow::btnLeeFoto1Click);
    v->addWidget(btnBiophoto);
    v->addStretch(1);
    return caja;
}

QWidget* ExpedientesWindow::paginaGenerales1()
{
    auto* p = new QWidget(this);
    auto* h = new QHBoxLayout(p);
    auto* f = new QFormLayout;
    h->addLayout(f, 1);
    h->addWidget(cajaFoto(), 0, Qt::AlignTop);
    edClaveEmpleado = new QLineEdit(this);
    edClaveEmpleado->setObjectName(QStringLiteral("edClaveEmpleado"));
    edClaveEmpleado->setValidator(new QIntValidator(-999999999, 999999999, edClaveEmpleado));
    edClaveEmpleado->setMaximumWidth(90);
    // Enter loads the employee with the typed key. Until then the box can differ from the loaded
    // record, which is why printing and the document actions ask the controller for
    // claveActualEntera() and not this box.
    catalogue::installEnterHandler(edClaveEmpleado, [this] { TraeEmpleado(edClaveEmpleado->text().toInt()); });
    auto* btnBusca = new QToolButton(this);
    btnBusca->setObjectName(QStringLiteral("btnBuscaEmpleadoII"));
    btnBusca->setText(QStringLiteral("..."));
    connect(btnBusca, &QToolButton::clicked, this, [this, btnBusca] {
        dialogs::abrirSelector(m_services, QStringLiteral("TfrmSeleccionarEmpleados"), QStringLiteral("Expedientes"),
                               this, btnBusca);
    });
    // Hidden holder of the controller's current key, next to the box with the typed one.
    lblClaveEmpleado = new QLabel(this);
    lblClaveEmpleado->setObjectName(QStringLiteral("lblClaveEmpleado"));
    lblClaveEmpleado->hide();
    f->addRow(QStringLiteral("Clave: "), fila(p, {edClaveEmpleado, btnBusca, lblClaveEmpleado}));
    f->addRow(QStringLiteral("Nombre: "), texto("Nombre"));
    f->addRow(QStringLiteral("A. Paterno: "), texto("ApellidoPaterno"));
    f->addRow(QStringLiteral("A. Materno:"), texto("ApellidoMaterno"));
    f->addRow(QStringLiteral("Referencia: "), texto("Referencia"));
    f->addRow(QStringLiteral("RFC: "), texto("RFC"));
    f->addRow(QStringLiteral("CURP: "), texto("CURP"));
    f->addRow(QStringLiteral("S. Social: "), texto("SeguroSocial"));
    lblAntiguedad = new QLabel(this);
    lblAntiguedad->setObjectName(QStringLiteral("lblAntiguedad"));
    lblEdad = new QLabel(this);
    lblEdad->setObjectName(QStringLiteral("lblEdad"));
    auto* contratacion = fecha("FechaDeContratacion");
    auto* nacimiento = fecha("FechaDeNacimiento");
    // setDateTime() also emits this signal, so fechaCambiada() has to tell a user's edit from a
    // refresh by m_mostrando. Nothing may change these dates before the constructor's first
    // muestra(): the handler calls leeCampos(), which needs the widgets of pages built later.
    connect(contratacion, &QDateTimeEdit::dateTimeChanged, this, [this] { fechaCambiada(true); });
    connect(nacimiento, &QDateTimeEdit::dateTimeChanged, this, [this] { fechaCambiada(false); });
    f->addRow(QStringLiteral("F. Contratación: "), fila(p, {contratacion, lblAntiguedad}));
    f->addRow(QStringLiteral("F. Nacimiento: "), fila(p, {nacimiento, lblEdad}));
    return p;
}

QWidget* ExpedientesWindow::paginaGenerales2()
{
    auto* p = new QWidget(this);
    auto* f = new QFormLayout(p);
    // Kept out of m_listas because the controller holds a letter here and not an index.
    // leeCampos() turns index 1 into "M" and anything else into "F"; muestra() shows "F" as index
    // 0 and any other value as index 1.
    cbSexo = new QComboBox(this);
    cbSexo->setObjectName(QStringLiteral("cbSexo"));
    cbSexo->addItems({QStringLiteral("Femenino"), QStringLiteral("Masculino")});
    f->addRow(QStringLiteral("Sexo: "), cbSexo);
    auto* status =
        lista("Status", {QStringLiteral("Alta"), QStringLiteral("Baja Temporal"), QStringLiteral("Baja")});
    // `activated` fires when the user picks an item and not on setCurrentIndex(), so a refresh
    // does not pass through here; muestra() sets the same state from finLaboresHabilitado(). Index
    // 2 is "Baja": picking it opens the leaving date at once, picking "Baja Temporal" (1) closes
    // it. The date editor is created further down, but it is looked up when the lambda runs.
    connect(status, &QComboBox::activated, this, [this](int i) {
        m_fechas.value(QStringLiteral("FechaDeFinDeLabores"))->setEnabled(i == 2);
    });
    f->addRow(QStringLiteral("Estatus: "), status);
    f->addRow(QStringLiteral("Fecha Baja: "), fecha("FechaDeFinDeLabores"));
    f->addRow(QStringLiteral("Tipo Contrato: "),
              lista("TipoContrato", {QStringLiteral("Base"), QStringLiteral("Eventual"), QStringLiteral("Honorarios"),
                                     QStringLiteral("Otro")}));
    f->addRow(QStringLiteral("Relación: "),
              lista("TipoRelacion", {QStringLiteral("Sindicalizado"), QStringLiteral("Confianza"),
                                     QStringLiteral("Externo"), QStringLiteral("Otro")}));
    f->addRow(QStringLiteral("Tipo Nómina: "), lista("TipoNomina", kTiposNomina));
    // Also outside the maps: m_numeros holds integer spin boxes, and the salary is a double with
    // four decimals. leeCampos() and muestra() handle it by name.
    edSalario = new QDoubleSpinBox(this);
    edSalario->setObjectName(QStringLiteral("edSalario"));
    edSalario->setDecimals(4);
    edSalario->setRange(0, 99999999.9999);
    f->addRow(QStringLiteral("Salario: "), edSalario);
    f->addRow(QStringLiteral("Pago por Hora: "), marca("PagoPorHora", QString()));
    return p;
}

// The first string of each call only forms the object names: "Departamento" gives
// edClaveDepartamento, lblClaveDepartamento and lblDescripcionDepartamento. The second is the
// window class of the selector that the button opens.
QWidget* ExpedientesWindow::paginaUbicacion()
{
    auto* p = new QWidget(this);
    auto* f = new QFormLayout(p);
    f->addRow(QStringLiteral("Departamento: "),
              cajaBusqueda(Departamento, "Departamento", "TfrmSeleccionarDepartamentos", "sbSeleccionaDepartamentos"));
    f->addRow(QStringLiteral("Puesto: "), cajaBusqueda(Puesto, "Puesto", "TfrmSeleccionarPuestos", "sbSeleccionaPuestos"));
    f->addRow(QStringLiteral("Sucursal: "),
              cajaBusqueda(Sucursal, "Sucursal", "TfrmSeleccionarSucursales", "sbSeleccionaSucursales"));
    f->addRow(QStringLiteral("Centro de Costo: "), cajaBusqueda(CentroDeCosto, "CentroDeCosto",
                                                                "TfrmSeleccionarCentrosDeCosto",
                                                                "sbSeleccionaCentrosDeCosto"));
    return p;
}

QWidget* ExpedientesWindow::paginaDireccion()
{
    auto* p = new QWidget(this);
    auto* f = new QFormLayout(p);
    f->addRow(QStringLiteral("Calle: "), texto("Calle"));
    f->addRow(QStringLiteral("Número Exterior: "), texto("NumeroExterior"));
    f->addRow(QStringLiteral("Número Interior: "), texto("NumeroInterior"));
    f->addRow(QStringLiteral("Colonia:"), texto("Colonia"));
    f->addRow(QStringLiteral("CP: "), texto("CP"));
    f->addRow(QStringLiteral("Localidad: "), texto("Localidad"));
    f->addRow(QStringLiteral("Municipio: "), texto("Municipio"));
    f->addRow(QStringLiteral("Entidad: "), texto("Entidad"));
    f->addRow(QStringLiteral("Ciudad: "), texto("Ciudad"));
    // Estado is a catalogue reference like those of the location page, so its key travels through
    // m_cajas and not through m_textos with the rest of the address.
    f->addRow(QStringLiteral("Estado: "), cajaBusqueda(Estado, "Estado", "TfrmSeleccionarEstados", "btnSeleccionaEstado"));
    return p;
}

QWidget* ExpedientesWindow::paginaContacto()
{
    auto* p = new QWidget(this);
    auto* f = new QFormLayout(p);
    f->addRow(QStringLiteral("Tel. Casa: "), texto("TelefonoCasa"));
    f->addRow(QStringLiteral("Tel. Trabajo: "), texto("TelefonoTrabajo"));
    f->addRow(QStringLiteral("Tel. Celular: "), texto("TelefonoCelular"));
    f->addRow(QStringLiteral("Tel. Otro:"), texto("TelefonoOtro"));
    f->addRow(QStringLiteral("email: "), texto("EMail"));
    f->addRow(QStringLiteral("Facebook: "), texto("Facebook"));
    f->addRow(QStringLiteral("Twitter: "), texto("Twitter"));
    f->addRow(QStringLiteral("Google+: "), texto("GooglePlus"));
    f->addRow(QStringLiteral("LinkedIn: "), texto("LinkedIn"));
    f->addRow(QStringLiteral("skype: "), texto("Skype"));
    return p;
}

QWidget* ExpedientesWindow::paginaControl()
{
    auto* p = new QWidget(this);
    auto* v = new QVBoxLayout(p);
    auto* f = new QFormLayout;
    f->addRow(QStringLiteral("Plan de Asistencia: "),
              cajaBusqueda(Plan, "Plan", "TfrmSeleccionarPlanes", "btnBuscaPlan"));
    f->addRow(QStringLiteral("Regla de Vacaciones: "),
              cajaBusqueda(Regla, "Regla", "TfrmSeleccionarReglas", "btnBuscaRegla"));
    v->addLayout(f);
    v->addWidget(new QLabel(QStringLiteral("Los siguientes parámetros solo aplican a días con horario normal:"), p));

    // Integer counterpart of texto(), bound through m_numeros. QSpinBox clamps what it is given,
    // so the range also limits what comes back: a stored 0 in a box with the range 18 to 23 shows
    // as 18, and the next leeCampos() hands 18 to the controller.
    auto numero = [this](const char* columna, int min, int max) {
        auto* s = new QSpinBox(this);
        s->setObjectName(QStringLiteral("ed") + QLatin1String(columna));
        s->setRange(min, max);
        m_numeros.insert(QLatin1String(columna), s);
        return s;
    };
    auto* grupos = new QHBoxLayout;
    auto* extra = new QGroupBox(QStringLiteral("Tiempo Extra"), p);
    auto* fe = new QFormLayout(extra);
    fe->addRow(QStringLiteral("Antes de Entrar: "), marca("TiempoExtraAntes", QString()));
    fe->addRow(QStringLiteral("Después de Salir: "), marca("TiempoExtraDespues", QString()));
    fe->addRow(QStringLiteral("En descansos, vacaciones y días festivos: "),
               marca("TiempoExtraEnCualquierDia", QString()));
    fe->addRow(QStringLiteral("Se autoriza automáticamente: "), marca("TiempoExtraAutomatico", QString()));
    fe->addRow(QStringLiteral("Redondeo: "), lista("RedondeoTiempoExtra", {QStringLiteral("Horas"),
                                                                           QStringLiteral("Medias Horas"),
                                                                           QStringLiteral("Sin Redondeo")}));
    grupos->addWidget(extra);
    auto* retardos = new QGroupBox(QStringLiteral("Control de Retardos"), p);
    auto* fr = new QFormLayout(retardos);
    fr->addRow(QStringLiteral("Activar Control de Retardos: "), marca("ControlDeRetardos", QString()));
    fr->addRow(fila(retardos, {numero("NumeroDeRetardos", 0, 32767),
                               new QLabel(QStringLiteral("  retardos generan una falta"), retardos)}));
    // Takes the same list as TipoNomina but is bound to its own column, so the period can differ
    // from the payroll type.
    fr->addRow(QStringLiteral("Periodo: "), lista("PeriodoRetardos", kTiposNomina));
    grupos->addWidget(retardos);
    v->addLayout(grupos);
    auto* fo = new QFormLayout;
    fo->addRow(QStringLiteral("Descontar Comida: "), marca("DescontarComida", QString()));
    fo->addRow(QStringLiteral("Horario Abierto Nocturno: "), marca("HorarioNocturno", QString()));
    // The two hours lie on either side of midnight: an entry limit from 18 to 23 and an exit limit
    // from 1 to 12, the latter belonging to the following morning.
    fo->addRow(QStringLiteral("Entrada Después de : "),
               fila(p, {numero("AbiertoNocturnoDespues", 18, 23),
                        new QLabel(QStringLiteral("hrs.   Salida Antes de : "), p),
                        numero("AbiertoNocturnoAntes", 1, 12), new QLabel(QStringLiteral("hrs."), p)}));
    v->addLayout(fo);
    v->addStretch(1);
    return p;
}

QWidget* ExpedientesWindow::paginaDocumentos()
{
    pDocumentos = new QWidget(this);
    pDocumentos->setObjectName(QStringLiteral("tsDocumentos"));
    auto* v = new QVBoxLayout(pDocumentos);
    gcDocumentos = new grid::TarvexGrid(pDocumentos);
    gcDocumentos->setObjectName(QStringLiteral("gcDocumentos"));
    using grid::EditItem;
    // Field names are plain ASCII, but captions such as "Núm." contain accents and must be decoded
    // as UTF-8; as Latin-1 they would come out garbled.
    auto col = [](const char* field, const char* caption, int width, EditItem item, const char* boton = "") {
        grid::GridColumn c(QString::fromLatin1(field), QString::fromUtf8(caption), item);
        c.width = width;
        c.buttonText = QString::fromUtf8(boton);
        return c;
    };
    // The order of these columns is used in two other places: the switch on the clicked column
    // below, and the seven-value rows that muestraDocumentos() builds. Adding or moving a column
    // means changing all three.
    gcDocumentos->setColumns({col("NumDoc", "Núm.", 50, EditItem::Label),
                              col("SelectDoc", "Sel. ", 50, EditItem::Button, "..."),
                              col("ClaveDocumento", "Tipo", 50, EditItem::Button, "..."),
                              col("Descripcion", "Descripción", 220, EditItem::LabelLeft),
                              col("Archivo", "Archivo ", 260, EditItem::LabelLeft),
                              col("Ver", "Ver ", 60, EditItem::Button, "Ver"),
                              col("Descargar", "Descargar ", 80, EditItem::Button, "Descargar")});
    // The row position stands for the document slot, see slotEnfocado(), so the rows stay in the
    // order the controller lists them.
    gcDocumentos->view()->setSortingEnabled(false);
    gcDocumentos->setRowHeight(22);   // room for the cell buttons' captions
    connect(gcDocumentos, &grid::TarvexGrid::cellButtonClicked, this, [this](int fila, int columna) {
        // The handlers take their slot from the current row and receive no argument, so the
        // clicked row is made current first. A click on "Ver" in the third row gives fila 2 and
        // columna 5; the current row becomes 2 and btnVerClick() works on slot 3.
        gcDocumentos->setCurrentSourceRow(fila);
        switch (columna) {
        case 1: btnSelDocClick(); break;
        case 2: btnSelectTipoDocumentoClick(); break;
        case 5: btnVerClick(); break;
        case 6: btnDescargarClick(); break;
        default: break;
        }
    });
    auto* mnuSuprimir = new QAction(QStringLiteral("Suprimir"), gcDocumentos);
    mnuSuprimir->setObjectName(QStringLiteral("mnuSuprimir"));
    connect(mnuSuprimir, &QAction::triggered, this, &ExpedientesWindow::mnuSuprimirClick);
    // With this policy the view shows its own actions as the context menu, so adding the action is
    // enough and no menu has to be built.
    gcDocumentos->view()->setContextMenuPolicy(Qt::ActionsContextMenu);
    gcDocumentos->view()->addAction(mnuSuprimir);
    v->addWidget(gcDocumentos);
    return pDocumentos;
}

// Rebuilds the grid from the controller's slots. The document handlers call it alone instead of
// muestra(), which leaves unsaved text in the other pages as the user typed it.
void ExpedientesWindow::muestraDocumentos()
{
    // Read before the rows are replaced, so that the focus can return to the same slot afterwards.
    const int actual = gcDocumentos->currentSourceRow();
    std::vector<QVariantList> filas;
    // The values follow the column order of paginaDocumentos(). The two "..." cells carry that
    // mark after their value: type 7 reads "7  ...", and a type of 0 or less leaves just the mark.
    // The last two values are empty because those buttons have fixed captions.
    for (const SlotDocumento& d : m_ctl.documentos.renglones)
        filas.push_back({d.NumDoc, d.SelectDoc + QStringLiteral("  ..."),
                         (d.ClaveDocumento > 0 ? QString::number(d.ClaveDocumento) : QString()) + QStringLiteral("  ..."),
                         d.Descripcion, d.Archivo, QString(), QString()});
    gcDocumentos->model().setRows(std::move(filas));
    // With no current row before (-1) the first one is taken, so slotEnfocado() has a slot to name
    // once the grid has rows.
    gcDocumentos->setCurrentSourceRow(actual >= 0 ? actual : 0);
    gcDocumentos->setEnabled(m_ctl.documentosHabilitados);
}

// A null image gives the placeholder, sized to the area inside the label's frame. Other images are
// fitted into 128 by 128 with their proportions kept: 640 by 480 becomes 128 by 96.
void ExpedientesWindow::muestraFoto()
{
    if (m_ctl.foto.isNull()) {
        imgFoto->setPixmap(ui::sinFoto(imgFoto->contentsRect().size()));
        return;
    }
    imgFoto->setPixmap(QPixmap::fromImage(m_ctl.foto.scaled(128, 128, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Grid rows count from 0 and document slots from 1, so row 0 is slot 1. Without a current row (-1)
// the result is 0, which is no slot.
int ExpedientesWindow::slotEnfocado() const
{
    return gcDocumentos->currentSourceRow() + 1;
}

// The editors are read first because muestra() writes them all back from the controller; edits not
// yet read would be lost. The other actions that end in muestra() follow the same three steps.
void ExpedientesWindow::btnLeeFoto1Click()
{
    leeCampos();
    m_ctl.btnLeeFoto1();
    muestra();
}

void ExpedientesWindow::btnSelDocClick()
{
    m_ctl.documentos.btnSelDoc(m_ctl.claveActualEntera(), slotEnfocado());
    muestraDocumentos();
}

// Writes a document type and its description into the focused slot. btnSelectTipoDocumentoClick()
// then saves the type of the focused slot, so both depend on the current row staying the same in
// between.
void ExpedientesWindow::EscribeDocumento(int clave, const QString& descripcion)
{
    m_ctl.documentos.EscribeDocumento(slotEnfocado(), clave, descripcion);
    muestraDocumentos();
}

void ExpedientesWindow::btnSelectTipoDocumentoClick()
{
    // The key is taken once, before the selector opens, and the same value is used to save
    // afterwards. A key of 0 means no employee is loaded, and the user is asked to select one.
    const int clave = m_ctl.claveActualEntera();
    if (clave == 0) {
        m_services.boxes.show(this, core::kCaptionTarvex, kSeleccioneEmpleado, ui::MsgIcon::None);
        return;
    }
    dialogs::abrirSelector(m_services, QStringLiteral("TfrmSeleccionarTipoDocumento"), QStringLiteral("Expedientes"),
                           this, nullptr);
    // Runs when abrirSelector() returns, without a test of whether something was picked; it works
    // from what the slot holds at that moment.
    m_ctl.documentos.GuardaTipo(clave, slotEnfocado());
    muestraDocumentos();
}

// Changes nothing in the slots as far as the window is concerned, so the grid is not redrawn; the
// same goes for btnDescargarClick().
void ExpedientesWindow::btnVerClick()
{
    m_ctl.documentos.btnVer(m_ctl.claveActualEntera(), slotEnfocado());
}

void ExpedientesWindow::btnDescargarClick()
{
    m_ctl.documentos.btnDescargar(m_ctl.claveActualEntera(), slotEnfocado());
}

// Deletes the document of the focused slot, not the employee; that is btnSuprimirClick(). Of the
// window, just the grid is redrawn.
void ExpedientesWindow::mnuSuprimirClick()
{
    m_ctl.documentos.Suprimir(m_ctl.claveActualEntera(), slotEnfocado());
    muestraDocumentos();
}

// Loads the credential into m_datosCredencial, where the data hook picks it up, and tells the
// caller whether to go on. A negative count is a read error, which is logged and shown; 0 means
// the key is not registered; anything above lets the print or design start.
bool ExpedientesWindow::TraeCredencial(int clave)
{
    QString err;
    // The namespace is needed: inside the class the plain name finds this method and hides the
    // free function.
    const int filas = employees::TraeCredencial(m_services.connection.session(), clave, &m_datosCredencial, &err);
    if (filas < 0) {
        // The print stops; the window goes on.
        m_services.log.error(QStringLiteral("Empleados"), QStringLiteral("Error al leer la Credencial"), err);
        m_services.boxes.show(this, core::kCaptionTarvex, QStringLiteral("Error al leer la Credencial") +
                                                               QStringLiteral("\r\n\r\n") + err,
                              ui::MsgIcon::Error);
        return false;
    }
    if (filas == 0) {
        m_services.boxes.show(this, core::kCaptionTarvex,
                              QStringLiteral("La clave de Empleado ") + QString::number(clave) +
                                  QStringLiteral(" no ha sido registrada"),
                              ui::MsgIcon::None);
        // The key has no record, so the window moves on to a new record instead of staying on the
        // missing one.
        leeCampos();
        m_ctl.Nuevo();
        muestra();
        return false;
    }
    return true;
}

// The print uses the employee's data as read from the database by TraeCredencial(), not the
// editors, so changes not yet saved do not appear on the credential.
void ExpedientesWindow::mnuImprimirClick()
{
    const int clave = m_ctl.claveActualEntera();
    if (clave == 0) {
        m_services.boxes.show(this, core::kCaptionTarvex, kSeleccioneEmpleado, ui::MsgIcon::None);
        return;
    }
    if (TraeCredencial(clave))
        m_credencial->imprimir();
}

// The designer also gets its data from the hook, so it needs a loaded employee just as printing
// does.
void ExpedientesWindow::mnuDisenarClick()
{
    const int clave = m_ctl.claveActualEntera();
    if (clave == 0) {
        m_services.boxes.show(this, core::kCaptionTarvex, kSeleccioneEmpleado, ui::MsgIcon::None);
        return;
    }
    if (TraeCredencial(clave))
        m_credencial->disenar();
}

// Works on the template without employee data, so it neither checks the key nor loads a
// credential.
void ExpedientesWindow::mnuOriginalClick()
{
    m_credencial->original();
}

// Copies the editors into the controller, with the column name as key. It must run before any
// controller action that ends in muestra(). It reads widgets from several pages and so needs them
// all built.
void ExpedientesWindow::leeCampos()
{
    ExpedientesController& c = m_ctl;
    c.claveCampo = edClaveEmpleado->text().toInt();
    for (auto it = m_textos.cbegin(); it != m_textos.cend(); ++it)
        c.valores[it.key()] = it.value()->text();
    // A combo box with nothing selected reports -1; it is stored as 0, the first item.
    for (auto it = m_listas.cbegin(); it != m_listas.cend(); ++it)
        c.valores[it.key()] = qMax(0, it.value()->currentIndex());
    for (auto it = m_marcas.cbegin(); it != m_marcas.cend(); ++it)
        c.valores[it.key()] = it.value()->isChecked() ? 1 : 0;
    for (auto it = m_fechas.cbegin(); it != m_fechas.cend(); ++it)
        c.valores[it.key()] = it.value()->dateTime();
    for (auto it = m_numeros.cbegin(); it != m_numeros.cend(); ++it)
        c.valores[it.key()] = it.value()->value();
    c.valores[QStringLiteral("Salario")] = edSalario->value();
    c.valores[QStringLiteral("Sexo")] = cbSexo->currentIndex() == 1 ? QStringLiteral("M") : QStringLiteral("F");
    // Copies the typed keys alone. The confirmed key and the description belong to the controller
    // and are not read back from the labels.
    for (int b = 0; b < kNumBusquedas; ++b)
        c.busquedas[b].cajaClave = m_cajas[b].clave->text().toInt();
}

// The opposite of leeCampos(): writes the controller's state into every bound widget. A column
// without a value shows as empty text, the first list item, an unchecked box or zero, the last
// subject to the range of the spin box.
void ExpedientesWindow::muestra()
{
    const ExpedientesController& c = m_ctl;
    // Filling the date editors emits dateTimeChanged. The flag makes fechaCambiada() return at
    // once; without it a half-filled window would be read back into the controller and shown again
    // from inside this method.
    m_mostrando = true;
    edClaveEmpleado->setText(QString::number(c.claveCampo));
    lblClaveEmpleado->setText(c.claveActual);
    lblEncabezado->setText(c.encabezado);
    for (auto it = m_textos.cbegin(); it != m_textos.cend(); ++it)
        it.value()->setText(c.valores.value(it.key()).toString());
    for (auto it = m_listas.cbegin(); it != m_listas.cend(); ++it)
        it.value()->setCurrentIndex(c.valores.value(it.key()).toInt());
    for (auto it = m_marcas.cbegin(); it != m_marcas.cend(); ++it)
        it.value()->setChecked(c.valores.value(it.key()).toInt() == 1);
    for (auto it = m_fechas.cbegin(); it != m_fechas.cend(); ++it)
        it.value()->setDateTime(c.valores.value(it.key()).toDateTime());
    for (auto it = m_numeros.cbegin(); it != m_numeros.cend(); ++it)
        it.value()->setValue(c.valores.value(it.key()).toInt());
    edSalario->setValue(c.valores.value(QStringLiteral("Salario")).toDouble());
    cbSexo->setCurrentIndex(c.valores.value(QStringLiteral("Sexo")).toString() == QLatin1String("F") ? 0 : 1);
    // Set from the controller because filling the Status list by code does not run its `activated`
    // handler.
    m_fechas.value(QStringLiteral("FechaDeFinDeLabores"))->setEnabled(c.finLaboresHabilitado());
    for (int b = 0; b < kNumBusquedas; ++b) {
        m_cajas[b].clave->setText(QString::number(c.busquedas[b].cajaClave));
        m_cajas[b].confirmada->setText(c.busquedas[b].confirmada);
        m_cajas[b].descripcion->setText(c.busquedas[b].descripcion);
    }
    lblAntiguedad->setText(c.textoAntiguedad);
    lblEdad->setText(c.textoEdad);
    // Disables the pages as a whole, including the key box on the first one. The top bar is
    // outside and stays active.
    pcExpediente->setEnabled(c.paginasHabilitadas);
    muestraDocumentos();
    muestraFoto();
    m_mostrando = false;
}

// Recomputes the text beside the edited date: seniority for the hiring date, age for the birth
// date. The date must reach the controller first, hence leeCampos() before the calculation.
void ExpedientesWindow::fechaCambiada(bool contratacion)
{
    if (m_mostrando)
        return;
    leeCampos();
    if (contratacion)
        m_ctl.CalculaAntiguedad();
    else
        m_ctl.CalculaEdad();
    muestra();
}

// Looks up a typed catalogue key and shows the result; the lookup itself is the controller's. For
// Estado the focus is put back in its key box after the refresh.
void ExpedientesWindow::trae(Busqueda b, int clave)
{
    leeCampos();
    m_ctl.Trae(b, clave);
    muestra();
    if (b == Estado)
        m_cajas[Estado].clave->setFocus();
}

// Reached with Enter in the key box of the first page, with the key passed in from there.
// muestra() then refreshes the header, pages, documents and photo together.
void ExpedientesWindow::TraeEmpleado(int clave)
{
    leeCampos();
    m_ctl.TraeEmpleado(clave);
    muestra();
}

void ExpedientesWindow::btnNuevoClick()
{
    leeCampos();
    m_ctl.btnNuevo();
    muestra();
}

// The window does not look at the outcome of the save; muestra() shows whatever state the
// controller is left in.
void ExpedientesWindow::btnGuardarClick()
{
    leeCampos();
    m_ctl.Guardar();
    muestra();
}

void ExpedientesWindow::btnSuprimirClick()
{
    leeCampos();
    m_ctl.Suprimir();
    muestra();
}

// Registers the window under the same name it takes as its object name, so it can be created by
// that string. The new window is handed its parent, which deletes it under Qt's ownership rules;
// with a null parent the caller has to.
TARVEX_REGISTER_WINDOW("TfrmExpedientes", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    return new ExpedientesWindow(s, parent);
});

} // namespace tarvex::employees
