/*
 * Builds and runs the form that edits one system user, with a controller doing the loading, saving
 * and deleting. The constructor creates the widgets, and creaPestana fills the map from right
 * position to check box that the rights code works on. TraeUsuario and traeOrganizacion bring
 * stored data in; btnGuardarClick gathers it into one record for the controller. The labels hold
 * what counts, not the edit boxes beside them: an empty lblLogin means no user is loaded, and
 * lblClave holds the key to be saved.
 */
#include "admin/ui/usuarios_window.h"

#include "core/logic/services.h"
#include "core/ui/window_factory.h"
#include "dialogs/ui/picker_dialog.h"
#include "platform/ui/number_box.h"
#include "platform/ui/password_box.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// Q_INIT_RESOURCE declares a function where it is expanded, so it has to stand outside every
// namespace or the link fails. The constructor calls it before making the first icon, whose
// :/icons path needs the resource.
static void initUsuariosIcons()
{
    Q_INIT_RESOURCE(icons);
}

namespace tarvex::admin {

namespace {

struct Restriccion {
    const char* caption;
    const char* boton;
    const char* selector;
    const char* nombre;   // object-name stem
};
// The row number is the index i used for edClave, btnClave, lblClave, lblDescripcion,
// kOrganizaciones and the record's claves, so 2 has to mean Sucursal in all of them. Reordering
// only these rows would save a key under another restriction.
const Restriccion kRestricciones[4] = {
    {"Departamento: ", "Seleccionar un Departamento", "TfrmSeleccionarDepartamentos", "Departamento"},
    {"Puesto: ", "Seleccionar un Puesto", "TfrmSeleccionarPuestos", "Puesto"},
    {"Sucursal: ", "Seleccionar una Sucursal", "TfrmSeleccionarSucursales", "Sucursal"},
    {"Centro de Costo: ", "Seleccionar un Centro De Costo", "TfrmSeleccionarCentrosDeCosto", "CentroDeCosto"},
};

QLineEdit* caja(const char* name, int maximo)
{
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maximo);
    return e;
}

void invierte(QCheckBox* box)
{
    box->setChecked(!box->isChecked());
}

} // namespace

UsuariosSistemaWindow::UsuariosSistemaWindow(core::CoreServices& services, QWidget* parent)
    : QWidget(parent), m_services(services), m_ctl(services)
{
    initUsuariosIcons();
    setWindowTitle(QStringLiteral("Usuarios"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 580);

    btnNuevo = new QPushButton(QIcon(QStringLiteral(":/icons/window-new.png")), QStringLiteral("Nuevo"));
    btnGuardar = new QPushButton(QIcon(QStringLiteral(":/icons/drive-harddisk.png")), QStringLiteral("Guardar"));
    btnSuprimir = new QPushButton(QIcon(QStringLiteral(":/icons/process-stop.png")), QStringLiteral("Suprimir"));
    btnSeleccionarUsuarios = new QPushButton(QIcon(QStringLiteral(":/icons/system-users.png")),
                                             QStringLiteral("Seleccionar Usuarios"));
    btnNuevo->setObjectName(QStringLiteral("btnNuevo"));
    btnGuardar->setObjectName(QStringLiteral("btnGuardar"));
    btnSuprimir->setObjectName(QStringLiteral("btnSuprimir"));
    btnSeleccionarUsuarios->setObjectName(QStringLiteral("btnSeleccionarUsuarios"));
    edLogin = caja("edLogin", 20);
    edLogin->setMaximumWidth(160);
    lblLogin = new QLabel;
    lblLogin->setObjectName(QStringLiteral("lblLogin"));
    lblLogin->setMinimumWidth(120);
    QFont negrita = lblLogin->font();
    negrita.setBold(true);
    lblLogin->setFont(negrita);
    pnlMensaje = new QLabel;
    pnlMensaje->setObjectName(QStringLiteral("pnlMensaje"));
    pnlMensaje->setFrameShape(QFrame::StyledPanel);

    auto* top = new QHBoxLayout;
    top->addWidget(btnNuevo);
    top->addWidget(btnGuardar);
    top->addWidget(btnSuprimir);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("Login: ")));
    top->addWidget(edLogin);
    top->addWidget(lblLogin);
    top->addWidget(btnSeleccionarUsuarios);
    top->addStretch();

    pcUsuarios = new QTabWidget;
    pcUsuarios->setObjectName(QStringLiteral("pcUsuarios"));
    // creaDatos and the loop have to run before the connections below: the first makes
    // cbGestionaUsuarios and gbRestringirTarvex, the second fills m_casillas, where casilla()
    // looks.
    pcUsuarios->addTab(creaDatos(), QStringLiteral("Datos"));
    for (const QString& p : pestanasTarvexs())
        pcUsuarios->addTab(creaPestana(p), p);

    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(pnlMensaje);
    main->addWidget(pcUsuarios, 1);

    // The level box and the right "Usuarios" follow each other; the
    // restriction group is shown while the level is on.
    QCheckBox* usuarios = casilla(kPosicionUsuarios);
    // The two links do not loop, because setChecked emits toggled only on a change. Checking the
    // right box turns the level on; this handler then checks the right box again, finds it on
    // already, and the chain ends.
    connect(cbGestionaUsuarios, &QCheckBox::toggled, this, [this, usuarios](bool on) {
        usuarios->setChecked(on);
        gbRestringirTarvex->setVisible(on);
    });
    connect(usuarios, &QCheckBox::toggled, cbGestionaUsuarios, &QCheckBox::setChecked);

    connect(btnNuevo, &QPushButton::clicked, this, &UsuariosSistemaWindow::btnNuevoClick);
    connect(btnGuardar, &QPushButton::clicked, this, &UsuariosSistemaWindow::btnGuardarClick);
    connect(btnSuprimir, &QPushButton::clicked, this, &UsuariosSistemaWindow::btnSuprimirClick);
    connect(btnSeleccionarUsuarios, &QPushButton::clicked, this, [this] {
        dialogs::abrirSelector(m_services, QStringLiteral("TfrmSeleccionarUsuariosSistema"),
                               QStringLiteral("UsuariosSistema"), this, btnSeleccionarUsuarios);
    });

    // FormCreate: the personal-file tab only with the module button of the
    // main window.
    const QWidget* principal = parent ? parent->window() : nullptr;
    // Without a parent or without the button the tab stays; only a button found hidden takes it
    // away. The tab is picked by place, so the one that depends on the button has to be the last
    // in pestanasTarvexs().
    const auto* modulo = principal ? principal->findChild<QToolButton*>(QStringLiteral("btnModulo")) : nullptr;
    pcUsuarios->setTabVisible(pcUsuarios->count() - 1, modulo == nullptr || !modulo->isHidden());
    pcUsuarios->setCurrentIndex(0);
    // Comes last because it writes to widgets of every tab and relies on the links above to show
    // the restriction group.
    Nuevo();
}

QWidget* UsuariosSistemaWindow::creaDatos()
{
    auto* page = new QWidget;
    edNombre = caja("edNombre", 30);
    edApellidoPaterno = caja("edApellidoPaterno", 20);
    edApellidoMaterno = caja("edApellidoMaterno", 20);
    edPasswordA = caja("edPasswordA", 60);
    edPasswordB = caja("edPasswordB", 60);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Nombre: "), edNombre);
    form->addRow(QStringLiteral("A. Paterno: "), edApellidoPaterno);
    form->addRow(QStringLiteral("A. Materno: "), edApellidoMaterno);
    const QIcon ojo(QStringLiteral(":/icons/system-search.png"));
    for (QLineEdit* pw : {edPasswordA, edPasswordB}) {
        ui::mascaraPassword(pw);
        auto* row = new QHBoxLayout;
        row->addWidget(pw);
        row->addWidget(ui::botonVerPassword(pw, ojo, QStringLiteral("Ver password"), page));
        form->addRow(pw == edPasswordA ? QStringLiteral("Password: ") : QStringLiteral("Confirmar: "), row);
    }
    cbGestionaUsuarios = new QCheckBox(QStringLiteral("Gestiona Usuarios"));
    cbGestionaUsuarios->setObjectName(QStringLiteral("cbGestionaUsuarios"));
    // Kept out of sight: it holds the level for btnGuardarClick, while the user changes it through
    // the linked right box.
    cbGestionaUsuarios->hide();
    form->addRow(cbGestionaUsuarios);

    gbRestringirTarvex = new QGroupBox(QStringLiteral("Solo podrá ver a los Empleados de:"));
    gbRestringirTarvex->setObjectName(QStringLiteral("gbRestringirTarvex"));
    auto* grid = new QGridLayout(gbRestringirTarvex);
    for (int i = 0; i < 4; ++i) {
        const Restriccion& r = kRestricciones[i];
        edClave[i] = new QLineEdit;
        edClave[i]->setObjectName(QStringLiteral("edClave") + QString::fromLatin1(r.nombre));
        // The upper limit keeps the key inside a 32-bit int, which is what qRound returns below.
        edClave[i]->setValidator(new QIntValidator(0, 999999999, edClave[i]));
        edClave[i]->setMaximumWidth(80);
        btnClave[i] = new QPushButton(QIcon(QStringLiteral(":/icons/system-search.png")), QString());
        btnClave[i]->setObjectName(QStringLiteral("btn") + QString::fromLatin1(r.nombre));
        btnClave[i]->setToolTip(QString::fromUtf8(r.boton));
        lblClave[i] = new QLabel;
        lblClave[i]->setObjectName(QStringLiteral("lblClave") + QString::fromLatin1(r.nombre));
        lblClave[i]->setMinimumWidth(40);
        lblDescripcion[i] = new QLabel;
        lblDescripcion[i]->setObjectName(QStringLiteral("lblDescripcion") + QString::fromLatin1(r.nombre));
        grid->addWidget(new QLabel(QString::fromUtf8(r.caption)), i, 0);
        grid->addWidget(edClave[i], i, 1);
        grid->addWidget(btnClave[i], i, 2);
        grid->addWidget(lblClave[i], i, 3);
        grid->addWidget(lblDescripcion[i], i, 4);
        grid->setColumnStretch(4, 1);
        connect(btnClave[i], &QPushButton::clicked, this, [this, i] { abreSelector(i); });
        // An empty box converts to 0, which traeOrganizacion takes as no key. The index is
        // captured by value because the loop variable is gone when this runs.
        ui::tomaClave(edClave[i], [this, i] { traeOrganizacion(i, qRound(edClave[i]->text().trimmed().toDouble())); });
    }
    gbRestringirTarvex->hide();

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(gbRestringirTarvex);
    layout->addStretch();
    return page;
}

// The pestana of a box decides its page, and its grupo decides which button inverts it. Boxes
// without grupo go to the left grid; the others go to a frame on the right, made when first
// needed.
QWidget* UsuariosSistemaWindow::creaPestana(const QString& pestana)
{
    auto* page = new QWidget;
    auto* propias = new QGridLayout;
    QGroupBox* reportes = nullptr;
    QVBoxLayout* reportesLayout = nullptr;
    int fila = 0;
    for (const CasillaTarvex& c : casillasTarvexs()) {
        if (c.pestana != pestana)
            continue;
        auto* box = new QCheckBox(c.caption);
        box->setObjectName(QStringLiteral("cbTarvex") + QString::number(c.posicion));
        // The rest of the window finds a box only through this map, so a position used twice would
        // leave the first box out of loading and saving. The page owns the box.
        m_casillas.insert(c.posicion, box);
        if (c.grupo.isEmpty()) {
            auto* imagen = new QToolButton;
            imagen->setObjectName(QStringLiteral("imgTarvex") + QString::number(c.posicion));
            imagen->setIcon(QIcon(QStringLiteral(":/icons/system-lock-screen-16.png")));
            imagen->setAutoRaise(true);
            imagen->setFocusPolicy(Qt::NoFocus);
            connect(imagen, &QToolButton::clicked, box, [box] { invierte(box); });
            propias->addWidget(imagen, fila, 0);
            propias->addWidget(box, fila++, 1);
            continue;
        }
        if (!reportes) {
            reportes = new QGroupBox;
            reportesLayout = new QVBoxLayout(reportes);
        }
        reportesLayout->addWidget(box);
    }
    // The group button toggles the boxes of its group, wherever they stand.
    if (reportes || pestana == QLatin1String("Terminales")) {
        // Terminales gets its button even when no grouped box stands on its page, so the frame may
        // still be missing here.
        if (!reportes) {
            reportes = new QGroupBox;
            reportesLayout = new QVBoxLayout(reportes);
        }
        auto* grupo = new QPushButton(QIcon(QStringLiteral(":/icons/document-print-preview.png")), captionGrupo(pestana));
        grupo->setObjectName(QStringLiteral("btnGrupo") + pestana);
        // Runs at the click, when all tabs exist, so boxes on tabs built later are found too. Each
        // box is inverted by itself: on, off, on becomes off, on, off, not all alike.
        connect(grupo, &QPushButton::clicked, this, [this, pestana] {
            for (const CasillaTarvex& c : casillasTarvexs())
                if (c.grupo == pestana)
                    invierte(m_casillas.value(c.posicion));
        });
        reportesLayout->insertWidget(0, grupo);
        reportesLayout->addStretch();
    }
    propias->setRowStretch(fila, 1);
    propias->setColumnStretch(1, 1);
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(propias, 1);
    if (reportes)
        layout->addWidget(reportes, 1);
    return page;
}

// The right box for Usuarios is among these, so the level and the restriction group follow the
// value too.
void UsuariosSistemaWindow::InitOpciones(bool value)
{
    for (QCheckBox* box : std::as_const(m_casillas))
        box->setChecked(value);
}

QSet<int> UsuariosSistemaWindow::marcadas() const
{
    QSet<int> s;
    for (auto it = m_casillas.cbegin(); it != m_casillas.cend(); ++it)
        if (it.value()->isChecked())
            s.insert(it.key());
    return s;
}

QString UsuariosSistemaWindow::EncodeTarvexs() const
{
    // The admin:: prefix is needed: inside the class the bare name finds this member, which takes
    // no argument.
    return admin::EncodeTarvexs(marcadas());
}

void UsuariosSistemaWindow::DecodeTarvexs(const QString& tarvexs)
{
    const QSet<int> s = admin::DecodeTarvexs(tarvexs);
    for (auto it = m_casillas.cbegin(); it != m_casillas.cend(); ++it)
        it.value()->setChecked(s.contains(it.key()));
}

// Leaves no user loaded, the keys at 0 and every right on. edLogin keeps its text, which
// btnGuardarClick uses as the login while lblLogin is empty.
void UsuariosSistemaWindow::Nuevo()
{
    pnlMensaje->clear();
    lblLogin->clear();
    for (QLineEdit* e : {edNombre, edApellidoPaterno, edApellidoMaterno, edPasswordA, edPasswordB})
        e->clear();
    for (int i = 0; i < 4; ++i) {
        edClave[i]->setText(QStringLiteral("0"));
        lblClave[i]->clear();
        lblDescripcion[i]->clear();
    }
    InitOpciones(true);
}

void UsuariosSistemaWindow::btnNuevoClick()
{
    Nuevo();
    pnlMensaje->setText(QStringLiteral("Editando nuevo registro"));
    edLogin->setFocus();
}

void UsuariosSistemaWindow::TraeUsuario(const QString& login)
{
    const std::optional<UsuarioSistema> u = m_ctl.TraeUsuario(login);
    if (!u)
        return;
    // The last loop skips keys of 0, so without this the previous user's key would stay in its
    // label and be saved for this one.
    for (int i = 0; i < 4; ++i) {
        lblClave[i]->clear();
        lblDescripcion[i]->clear();
    }
    lblLogin->setText(login);
    edNombre->setText(u->nombre);
    edApellidoPaterno->setText(u->apellidoPaterno);
    edApellidoMaterno->setText(u->apellidoMaterno);
    // A stored password is never shown: empty boxes keep it.
    edPasswordA->clear();
    edPasswordB->clear();
    for (int i = 0; i < 4; ++i)
        edClave[i]->setText(QString::number(u->claves[i]));
    // The right boxes are set after the level, so they decide when the two disagree: with
    // gestionaUsuarios true and kPosicionUsuarios missing from tarvexs, this line turns both on
    // and the loop turns both off again.
    cbGestionaUsuarios->setChecked(u->gestionaUsuarios);
    for (auto it = m_casillas.cbegin(); it != m_casillas.cend(); ++it)
        it.value()->setChecked(u->tarvexs.contains(it.key()));
    for (int i = 0; i < 4; ++i)
        if (u->claves[i] > 0)
            traeOrganizacion(i, u->claves[i]);
}

// Takes typed, picked and loaded keys alike. A key of 0 empties both labels; one without a match
// empties only the description, so after 5 was found, an unknown 99 leaves 5 as the key to save.
void UsuariosSistemaWindow::traeOrganizacion(int i, int clave)
{
    const std::optional<QString> descripcion = m_ctl.TraeOrganizacion(kOrganizaciones[i], clave);
    if (clave == 0) {
        lblClave[i]->clear();
        lblDescripcion[i]->clear();
        return;
    }
    if (!descripcion) {
        lblDescripcion[i]->clear();
        return;
    }
    edClave[i]->setText(QString::number(clave));
    lblClave[i]->setText(QString::number(clave));
    lblDescripcion[i]->setText(QLatin1Char(' ') + *descripcion);
}

void UsuariosSistemaWindow::abreSelector(int i)
{
    dialogs::abrirSelector(m_services, QString::fromLatin1(kRestricciones[i].selector),
                           QStringLiteral("UsuariosSistema"), this, btnClave[i]);
}

void UsuariosSistemaWindow::btnGuardarClick()
{
    UsuarioSistema u;
    // A loaded user wins over the typed login: with lblLogin at A1 and edLogin at B2, the record
    // saved is A1.
    u.login = lblLogin->text().trimmed().isEmpty() ? edLogin->text().trimmed() : lblLogin->text().trimmed();
    u.nombre = edNombre->text();
    u.apellidoPaterno = edApellidoPaterno->text();
    u.apellidoMaterno = edApellidoMaterno->text();
    u.gestionaUsuarios = cbGestionaUsuarios->isChecked();
    u.tarvexs = marcadas();
    for (int i = 0; i < 4; ++i) {
        // Read from the label, so a number typed but not looked up is not saved; an empty label
        // gives 0.
        const QString k = lblClave[i]->text().trimmed();
        u.claves[i] = k.isEmpty() ? 0 : k.toInt();
    }
    m_ctl.Guardar(u, edPasswordA->text(), edPasswordB->text(), [this](const QString& t) { pnlMensaje->setText(t); });
}

// Acts on the loaded user, whatever edLogin says. The form is emptied only when the controller
// answers true; otherwise the user stays on screen.
void UsuariosSistemaWindow::btnSuprimirClick()
{
    if (m_ctl.Suprimir(lblLogin->text()))
        Nuevo();
}

TARVEX_REGISTER_WINDOW("TfrmUsuariosSistema", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    return new UsuariosSistemaWindow(s, parent);
});

} // namespace tarvex::admin
