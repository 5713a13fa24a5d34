// The employee master record window: seven pages bound to the controller.
#include "employees/ui/expedientes_window.h"

#include "core/logic/connection.h"
#include "core/ui/window_factory.h"
#include "dialogs/catalogue/ui/catalogue_window.h"
#include "dialogs/ui/employee_finder_dialog.h"
#include "dialogs/ui/picker_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvex::employees {

namespace {

const QStringList kTiposNomina = {QStringLiteral("Semanal"), QStringLiteral("Quincenal"), QStringLiteral("Mensual"),
                                  QStringLiteral("Catorcenal"), QStringLiteral("Especial")};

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

ExpedientesWindow::ExpedientesWindow(core::CoreServices& services, QWidget* parent)
    : QWidget(parent), m_services(services), m_ctl(services)
{
    setObjectName(QStringLiteral("TfrmExpedientes"));
    setWindowTitle(QStringLiteral("Empleados"));
    services.connection.ConnectDB();

    auto* top = new QVBoxLayout(this);
    auto* panel = new QHBoxLayout;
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
    pDocumentos = new QWidget(this);
    pDocumentos->setObjectName(QStringLiteral("tsDocumentos"));
    pcExpediente->addTab(pDocumentos, QStringLiteral("Documentos"));
    top->addWidget(pcExpediente, 1);

    connect(&m_ctl, &ExpedientesController::cambio, this, &ExpedientesWindow::muestra);
    muestra();
    resize(820, 520);
}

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

QComboBox* ExpedientesWindow::lista(const char* columna, const QStringList& items)
{
    auto* cb = new QComboBox(this);
    const QString c = QLatin1String(columna);
    cb->setObjectName(QStringLiteral("cb") + c);
    cb->addItems(items);
    m_listas.insert(c, cb);
    return cb;
}

QCheckBox* ExpedientesWindow::marca(const char* columna, const QString& caption)
{
    auto* cb = new QCheckBox(caption, this);
    const QString c = QLatin1String(columna);
    cb->setObjectName(QStringLiteral("chk") + c);
    cb->setLayoutDirection(Qt::RightToLeft);
    m_marcas.insert(c, cb);
    return cb;
}

QDateTimeEdit* ExpedientesWindow::fecha(const char* columna)
{
    auto* d = new QDateTimeEdit(this);
    const QString c = QLatin1String(columna);
    d->setObjectName(QStringLiteral("dt") + c);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    m_fechas.insert(c, d);
    return d;
}

QWidget* ExpedientesWindow::cajaBusqueda(Busqueda b, const char* nombre, const char* selector, const char* botonNombre)
{
    Caja& k = m_cajas[b];
    k.clave = new QLineEdit(this);
    k.clave->setObjectName(QStringLiteral("edClave") + QLatin1String(nombre));
    k.clave->setValidator(new QIntValidator(-999999999, 999999999, k.clave));
    k.clave->setMaximumWidth(80);
    catalogue::installEnterHandler(k.clave, [this, b] { trae(b, m_cajas[b].clave->text().toInt()); });
    k.boton = new QToolButton(this);
    k.boton->setObjectName(QLatin1String(botonNombre));
    k.boton->setText(QStringLiteral("..."));
    const QString clase = QLatin1String(selector);
    connect(k.boton, &QToolButton::clicked, this, [this, clase, b] {
        dialogs::abrirSelector(m_services, clase, QStringLiteral("Expedientes"), this,
                               b == Estado ? nullptr : m_cajas[b].boton);
    });
    k.confirmada = new QLabel(this);
    k.confirmada->setObjectName(QStringLiteral("lblClave") + QLatin1String(nombre));
    k.confirmada->hide();
    k.descripcion = new QLabel(this);
    k.descripcion->setObjectName(QStringLiteral("lblDescripcion") + QLatin1String(nombre));
    k.descripcion->setMinimumWidth(260);
    return fila(this, {k.clave, k.boton, k.confirmada, k.descripcion});
}

QWidget* ExpedientesWindow::paginaGenerales1()
{
    auto* p = new QWidget(this);
    auto* f = new QFormLayout(p);
    edClaveEmpleado = new QLineEdit(this);
    edClaveEmpleado->setObjectName(QStringLiteral("edClaveEmpleado"));
    edClaveEmpleado->setValidator(new QIntValidator(-999999999, 999999999, edClaveEmpleado));
    edClaveEmpleado->setMaximumWidth(90);
    catalogue::installEnterHandler(edClaveEmpleado, [this] { TraeEmpleado(edClaveEmpleado->text().toInt()); });
    auto* btnBusca = new QToolButton(this);
    btnBusca->setObjectName(QStringLiteral("btnBuscaEmpleadoII"));
    btnBusca->setText(QStringLiteral("..."));
    connect(btnBusca, &QToolButton::clicked, this, [this, btnBusca] {
        dialogs::abrirSelector(m_services, QStringLiteral("TfrmSeleccionarEmpleados"), QStringLiteral("Expedientes"),
                               this, btnBusca);
    });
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
    cbSexo = new QComboBox(this);
    cbSexo->setObjectName(QStringLiteral("cbSexo"));
    cbSexo->addItems({QStringLiteral("Femenino"), QStringLiteral("Masculino")});
    f->addRow(QStringLiteral("Sexo: "), cbSexo);
    auto* status =
        lista("Status", {QStringLiteral("Alta"), QStringLiteral("Baja Temporal"), QStringLiteral("Baja")});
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
    edSalario = new QDoubleSpinBox(this);
    edSalario->setObjectName(QStringLiteral("edSalario"));
    edSalario->setDecimals(4);
    edSalario->setRange(0, 99999999.9999);
    f->addRow(QStringLiteral("Salario: "), edSalario);
    f->addRow(QStringLiteral("Pago por Hora: "), marca("PagoPorHora", QString()));
    return p;
}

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
    fr->addRow(QStringLiteral("Periodo: "), lista("PeriodoRetardos", kTiposNomina));
    grupos->addWidget(retardos);
    v->addLayout(grupos);
    auto* fo = new QFormLayout;
    fo->addRow(QStringLiteral("Descontar Comida: "), marca("DescontarComida", QString()));
    fo->addRow(QStringLiteral("Horario Abierto Nocturno: "), marca("HorarioNocturno", QString()));
    fo->addRow(QStringLiteral("Entrada Después de : "),
               fila(p, {numero("AbiertoNocturnoDespues", 18, 23),
                        new QLabel(QStringLiteral("hrs.   Salida Antes de : "), p),
                        numero("AbiertoNocturnoAntes", 1, 12), new QLabel(QStringLiteral("hrs."), p)}));
    v->addLayout(fo);
    v->addStretch(1);
    return p;
}

void ExpedientesWindow::leeCampos()
{
    ExpedientesController& c = m_ctl;
    c.claveCampo = edClaveEmpleado->text().toInt();
    for (auto it = m_textos.cbegin(); it != m_textos.cend(); ++it)
        c.valores[it.key()] = it.value()->text();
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
    for (int b = 0; b < kNumBusquedas; ++b)
        c.busquedas[b].cajaClave = m_cajas[b].clave->text().toInt();
}

void ExpedientesWindow::muestra()
{
    const ExpedientesController& c = m_ctl;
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
    m_fechas.value(QStringLiteral("FechaDeFinDeLabores"))->setEnabled(c.finLaboresHabilitado());
    for (int b = 0; b < kNumBusquedas; ++b) {
        m_cajas[b].clave->setText(QString::number(c.busquedas[b].cajaClave));
        m_cajas[b].confirmada->setText(c.busquedas[b].confirmada);
        m_cajas[b].descripcion->setText(c.busquedas[b].descripcion);
    }
    lblAntiguedad->setText(c.textoAntiguedad);
    lblEdad->setText(c.textoEdad);
    pcExpediente->setEnabled(c.paginasHabilitadas);
    pDocumentos->setEnabled(c.documentosHabilitados);
    m_mostrando = false;
}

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

void ExpedientesWindow::trae(Busqueda b, int clave)
{
    leeCampos();
    m_ctl.Trae(b, clave);
    muestra();
    if (b == Estado)
        m_cajas[Estado].clave->setFocus();
}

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

TARVEX_REGISTER_WINDOW("TfrmExpedientes", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    return new ExpedientesWindow(s, parent);
});

} // namespace tarvex::employees
