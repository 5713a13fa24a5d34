// The propagation and enrolment window.
#include "terminals/ui/propagar_usuarios_window.h"

#include "core/ui/window_factory.h"
#include "dialogs/ui/picker_dialog.h"
#include "employees/logic/usuario_terminal.h"
#include "platform/grid/gridview.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/seams.h"
#include "terminals/ui/comun.h"
#include "terminals/ui/panel_terminal_widget.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace tarvex::terminals {

// Builds both pages first, then gives the controller its callbacks, connects the buttons and
// finally shows an empty record and loads the two lists. The order matters: the callbacks and the
// first redraw use widgets that must already exist.
TfrmPropagarUsuarios::TfrmPropagarUsuarios(core::CoreServices& services, QWidget* parent)
    : QWidget(parent), m_services(services), m_ctl(entornoDe(services))
{
    setObjectName(QStringLiteral("TfrmPropagarUsuarios"));
    setWindowTitle(QStringLiteral("Propagar Usuarios"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    pcPaginas = new QTabWidget(this);
    pcPaginas->setObjectName(QStringLiteral("pcPaginas"));
    v->addWidget(pcPaginas, 1);

    // Page "Propagar": the send button at the left, the two lists beside it.
    tsPropagar = new QWidget(pcPaginas);
    auto* prop = new QHBoxLayout(tsPropagar);
    btnPropagar = botonTerminal(tsPropagar, "btnPropagar", QStringLiteral("go-up"), QStringLiteral("Enviar"),
                                QStringLiteral("Propagar los usuarios seleccionados a las terminales seleccionadas"));
    btnPropagar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    btnPropagar->setIconSize(QSize(32, 32));
    auto* izquierda = new QVBoxLayout;
    izquierda->addWidget(btnPropagar);
    izquierda->addStretch(1);
    prop->addLayout(izquierda);
    auto* split = new QSplitter(Qt::Vertical, tsPropagar);
    // Builds one titled list: a refresh button above a multi-selection grid, added to the
    // splitter. The grid is the return value, so the button comes back through the recarga
    // pointer.
    auto lista = [split](const char* name, const QString& titulo, QToolButton** recarga) {
        auto* box = new QGroupBox(titulo, split);
        auto* l = new QVBoxLayout(box);
        *recarga = botonTerminal(box, name, QStringLiteral("view-refresh-16"), QStringLiteral("Actualizar"));
        auto* g = new grid::TarvexGrid(box);
        g->setMultiSelection(true);
        l->addWidget(*recarga, 0, Qt::AlignLeft);
        l->addWidget(g, 1);
        split->addWidget(box);
        return g;
    };
    gcUsuarios = lista("btnRecargaUsuarios", QStringLiteral("Usuarios"), &btnRecargaUsuarios);
    gcUsuarios->setObjectName(QStringLiteral("gcUsuarios"));
    gcUsuarios->setColumns(columnasUsuariosTerminal());
    gcUsuarios->setRowHeight(kAltoFilaUsuarios);
    gcTerminales = lista("btnRecargaTerminales", QStringLiteral("Terminales"), &btnRecargaTerminales);
    gcTerminales->setObjectName(QStringLiteral("gcTerminales"));
    gcTerminales->setColumns(columnasTerminales());
    gcTerminales->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu belongs to the grid's inner view, and for a scrolling view Qt gives the position in
    // viewport coordinates. Mapping it through the viewport instead of the view keeps the menu
    // under the pointer.
    connect(gcTerminales->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Seleccionar Todo"), this, [this] { gcTerminales->selectAllRows(); });
        menu.exec(gcTerminales->view()->viewport()->mapToGlobal(p));
    });
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    prop->addWidget(split, 1);
    pcPaginas->addTab(tsPropagar, QStringLiteral("Propagar"));

    // Page "Enrol"
    tsEnrol = new QWidget(pcPaginas);
    auto* enrol = new QVBoxLayout(tsEnrol);
    auto* fila = new QHBoxLayout;
    panel = new PanelTerminalWidget(tsEnrol);
    fila->addWidget(panel, 1);
    auto* capacidades = new QFormLayout;
    lblRostro = new QLabel(tsEnrol);
    lblRostro->setObjectName(QStringLiteral("lblRostro"));
    lblHuella = new QLabel(tsEnrol);
    lblHuella->setObjectName(QStringLiteral("lblHuella"));
    capacidades->addRow(QStringLiteral("Rostro:"), lblRostro);
    capacidades->addRow(QStringLiteral("Huella:"), lblHuella);
    fila->addLayout(capacidades);
    enrol->addLayout(fila);

    auto* usuario = new QHBoxLayout;
    auto* campos = new QFormLayout;
    edID = new QSpinBox(tsEnrol);
    edID->setObjectName(QStringLiteral("edID"));
    // The spin box clamps what it is given: an ID of 1000000000 would be shown as 999999999, and
    // leeUsuario() would then store that shown number in the record.
    edID->setRange(-1, 999999999);
    campos->addRow(QStringLiteral("ID: "), edID);
    edNombre = new QLineEdit(tsEnrol);
    edNombre->setObjectName(QStringLiteral("edNombre"));
    edNombre->setMaxLength(100);
    campos->addRow(QStringLiteral("Nombre: "), edNombre);
    edPassword = new QLineEdit(tsEnrol);
    edPassword->setObjectName(QStringLiteral("edPassword"));
    edPassword->setEchoMode(QLineEdit::Password);
    edPassword->setMaxLength(100);
    campos->addRow(QStringLiteral("Password: "), edPassword);
    edTarjeta = new QLineEdit(tsEnrol);
    edTarjeta->setObjectName(QStringLiteral("edTarjeta"));
    edTarjeta->setMaxLength(20);
    campos->addRow(QStringLiteral("Tarjeta: "), edTarjeta);
    cbRol = new QComboBox(tsEnrol);
    cbRol->setObjectName(QStringLiteral("cbRol"));
    // The item order is part of the data: leeUsuario() stores the index itself as Rol, so 0 must
    // stay "Usuario" and 1 "Administrador".
    cbRol->addItems({QStringLiteral("Usuario"), QStringLiteral("Administrador")});
    campos->addRow(QStringLiteral("Rol: "), cbRol);
    auto* validez = new QGroupBox(QStringLiteral("Fecha válida"), tsEnrol);
    auto* fv = new QFormLayout(validez);
    // Both boxes start at the default validity limits of a terminal user; muestraUsuario()
    // replaces them with the record's own dates at the end of this constructor.
    dtInicio = ui::campoFechaHora(validez, QStringLiteral("dtInicio"), employees::inicioValidezTerminal());
    dtExpiracion = ui::campoFechaHora(validez, QStringLiteral("dtExpiracion"), employees::finValidezTerminal());
    fv->addRow(QStringLiteral("Inicio: "), dtInicio);
    fv->addRow(QStringLiteral("Expiración: "), dtExpiracion);
    campos->addRow(validez);
    lblHuellas = new QLabel(tsEnrol);
    lblHuellas->setObjectName(QStringLiteral("lblHuellas"));
    campos->addRow(QStringLiteral("Huellas Registradas:"), lblHuellas);
    usuario->addLayout(campos, 1);
    imgFoto = new QLabel(tsEnrol);
    imgFoto->setObjectName(QStringLiteral("imgFoto"));
    imgFoto->setFixedSize(200, 240);
    imgFoto->setFrameShape(QFrame::StyledPanel);
    imgFoto->setAlignment(Qt::AlignCenter);
    usuario->addWidget(imgFoto);
    auto* botones = new QVBoxLayout;
    auto boton = [this, botones](const char* name, const QString& text) {
        auto* b = new QPushButton(text, tsEnrol);
        b->setObjectName(QString::fromLatin1(name));
        botones->addWidget(b);
        return b;
    };
    btnNuevo = boton("btnNuevo", QStringLiteral("Nuevo"));
    btnGuardar = boton("btnGuardar", QStringLiteral("Guardar"));
    btnSuprime = boton("btnSuprime", QStringLiteral("Suprime"));
    btnSuprime->setToolTip(QStringLiteral("Suprime al Usuario de la Terminal "));
    btnSeleccionarEmpleado = boton("btnSeleccionarEmpleado", QStringLiteral("Seleccionar Empleado"));
    btnBiophoto = boton("btnBiophoto", QStringLiteral("Seleccionar Biophoto"));
    btnLeer = boton("btnLeer", QStringLiteral("Leer datos de la terminal"));
    botones->addStretch(1);
    usuario->addLayout(botones);
    enrol->addLayout(usuario, 1);
    pcPaginas->addTab(tsEnrol, QStringLiteral("Enrol"));

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    v->addWidget(lblStatus);

    m_ctl.status = [this](const QString& s) { lblStatus->setText(s); };
    // Lets the controller ask for a fresh user list without knowing about the grid.
    m_ctl.recargaUsuarios = [this] { OpenDataUsuarios(); };
    // The redraw for changes that start in the controller. TraeUsuario() and the save, read and
    // delete handlers do not redraw by themselves, so what the controller changes in the record
    // reaches the screen through this callback.
    m_ctl.usuarioCambiado = [this] {
        panel->muestra(m_ctl.panel.terminal());
        muestraCapacidades();
        muestraUsuario();
    };
    connect(btnPropagar, &QToolButton::clicked, this, [this] { btnPropagarClick(); });
    connect(btnRecargaUsuarios, &QToolButton::clicked, this, [this] { OpenDataUsuarios(); });
    connect(btnRecargaTerminales, &QToolButton::clicked, this, [this] { OpenDataTerminales(); });
    connect(panel->btnSeleccionar, &QToolButton::clicked, this, [this] {
        dialogs::abrirSelector(m_services, seleccionarEstacionesDef(), QStringLiteral("PropagarUsuarios"), this,
                               panel->btnSeleccionar);
    });
    connect(btnSeleccionarEmpleado, &QPushButton::clicked, this, [this] {
        dialogs::abrirSelector(m_services, seleccionarUsuariosDef(), QStringLiteral("PropagarUsuarios"), this,
                               btnSeleccionarEmpleado);
    });
    // The signal comes on Enter and also when the box loses the focus. In the second case another
    // widget already has the focus, so the test lets Enter through and ignores Tab or a click
    // elsewhere. Leaving the box therefore does not load a user over fields that are being typed.
    connect(edID, &QSpinBox::editingFinished, this, [this] {
        if (edID->hasFocus())
            TraeUsuario(edID->value());
    });
    connect(btnNuevo, &QPushButton::clicked, this, &TfrmPropagarUsuarios::btnNuevoClick);
    connect(btnGuardar, &QPushButton::clicked, this, [this] { btnGuardarClick(); });
    connect(btnSuprime, &QPushButton::clicked, this, [this] { btnSuprimeClick(); });
    connect(btnLeer, &QPushButton::clicked, this, [this] { btnLeerClick(); });
    connect(btnBiophoto, &QPushButton::clicked, this, &TfrmPropagarUsuarios::btnBiophotoClick);
    // Each button is paired with the orders of its own action, so the four actions are followed
    // separately. A new button that starts an order needs its own pair here.
    deshabilitaMientras(btnPropagar, m_ctl.ordenesPropagar());
    deshabilitaMientras(btnGuardar, m_ctl.ordenesGuardar());
    deshabilitaMientras(btnLeer, m_ctl.ordenesLeer());
    deshabilitaMientras(btnSuprime, m_ctl.ordenesSuprime());

    // The record is reset before the first redraw because muestraCapacidades() and
    // muestraUsuario() read it from the controller. The callbacks are already in place by then, so
    // a message or change reported by Nuevo() has somewhere to go.
    m_ctl.Nuevo();
    panel->muestra(std::nullopt);
    muestraCapacidades();
    muestraUsuario();
    pcPaginas->setCurrentWidget(tsPropagar);
    OpenDataUsuarios();
    OpenDataTerminales();
}

// Reloads the user grid in place and returns whether the load succeeded. The constructor, the
// refresh button and the controller's recargaUsuarios callback all come through here.
bool TfrmPropagarUsuarios::OpenDataUsuarios()
{
    return cargaUsuariosTerminal(entornoDe(m_services), QStringLiteral("OpenDataUsuarios"), gcUsuarios->model());
}

// Loads through the controller's own terminales object instead of a separate query.
// btnPropagarClick() later hands over row numbers of this grid, and they make sense only against
// the rows of the latest load.
bool TfrmPropagarUsuarios::OpenDataTerminales()
{
    return m_ctl.terminales.carga(m_services.connection.session(), m_services.log, QStringLiteral("OpenDataTerminales"),
                                  gcTerminales->model());
}

// Users are passed by ID and terminals by row number. Both selections are source rows, which do
// not shift when the grid is sorted or filtered. With source rows 0 and 2 selected, holding IDs 15
// and 40, the list passed on is 15, 40. The result is whatever list Propagar() returns.
QList<int> TfrmPropagarUsuarios::btnPropagarClick()
{
    QList<int> ids;
    for (int fila : gcUsuarios->selectedSourceRows())
        ids << gcUsuarios->model().value(fila, QStringLiteral("ID")).toInt();
    return m_ctl.Propagar(ids, gcTerminales->selectedSourceRows());
}

// Redraws the panel and the capabilities but leaves the user fields alone, so a name already typed
// survives a change of terminal.
void TfrmPropagarUsuarios::TraeEstacion(int estacion)
{
    m_ctl.TraeEstacion(estacion);
    panel->muestra(m_ctl.panel.terminal());
    muestraCapacidades();
}

// Has no redraw of its own; the form changes when the controller calls usuarioCambiado.
void TfrmPropagarUsuarios::TraeUsuario(int ID)
{
    m_ctl.TraeUsuario(ID);
}

// A photo can be picked only while the controller reports face support, so the button follows the
// same flag as the label.
void TfrmPropagarUsuarios::muestraCapacidades()
{
    lblRostro->setText(m_ctl.rostro ? QStringLiteral("Si") : QStringLiteral("No"));
    lblHuella->setText(m_ctl.huella ? QStringLiteral("Si") : QStringLiteral("No"));
    btnBiophoto->setEnabled(m_ctl.rostro);
}

// Copies the controller's record over all the user controls. Typed text that leeUsuario() has not
// yet stored is lost, so callers that must keep it call leeUsuario() first.
void TfrmPropagarUsuarios::muestraUsuario()
{
    const UsuarioEnrol& u = m_ctl.usuario;
    edID->setValue(u.ID);
    edNombre->setText(u.Nombre);
    edPassword->setText(u.Password);
    edTarjeta->setText(u.Tarjeta);
    // Any Rol other than 1 is shown as "Usuario". A record with Rol 5 shows index 0, and the next
    // leeUsuario() writes 0 back.
    cbRol->setCurrentIndex(u.Rol == 1 ? 1 : 0);
    dtInicio->setDateTime(u.Inicio);
    dtExpiracion->setDateTime(u.Expiracion);
    lblHuellas->setText(QString::number(u.Huellas));
    QPixmap px;
    // An empty photo, or bytes that do not decode, leave the pixmap null and the frame is cleared.
    // Otherwise the photo is fitted without distortion: 400 by 400 pixels in the 200 by 240 frame
    // become 200 by 200.
    if (!u.Foto.isEmpty())
        px.loadFromData(u.Foto, "JPG");
    imgFoto->setPixmap(px.isNull() ? QPixmap() : px.scaled(imgFoto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// The reverse of muestraUsuario(), except for Huellas and Foto. Those have no editable control, so
// the record keeps the values it had.
void TfrmPropagarUsuarios::leeUsuario()
{
    UsuarioEnrol& u = m_ctl.usuario;
    u.ID = edID->value();
    u.Nombre = edNombre->text();
    u.Password = edPassword->text();
    u.Tarjeta = edTarjeta->text();
    u.Rol = cbRol->currentIndex();
    u.Inicio = dtInicio->dateTime();
    u.Expiracion = dtExpiracion->dateTime();
}

// The ID is assigned after NuevoUsuario() so that preparing the new record cannot overwrite it.
// The redraw is explicit here and does not wait for the callback.
void TfrmPropagarUsuarios::btnNuevoClick()
{
    m_ctl.NuevoUsuario();
    m_ctl.usuario.ID = m_ctl.MaxId();
    muestraUsuario();
}

// The controls are read first; without that, Guardar() would work on the values last shown and not
// on the typed ones.
bool TfrmPropagarUsuarios::btnGuardarClick()
{
    leeUsuario();
    return m_ctl.Guardar();
}

// Reading needs the typed ID as well. If the user typed it and left the box without Enter, no user
// was loaded, and leeUsuario() is what carries that ID to the controller.
bool TfrmPropagarUsuarios::btnLeerClick()
{
    leeUsuario();
    return m_ctl.LeerDeTerminal();
}

// Takes the ID from the box, as btnLeerClick() does, so the number on screen decides which user
// the delete is for.
bool TfrmPropagarUsuarios::btnSuprimeClick()
{
    leeUsuario();
    return m_ctl.Suprime();
}

// Puts a photo file into the record in memory and shows it; nothing is saved or sent until another
// action does so. A cancelled dialog, a missing file or one that cannot be opened ends the method
// without a message.
void TfrmPropagarUsuarios::btnBiophotoClick()
{
    const QString f = m_services.dialogs.openFile(this, QStringLiteral("Seleccionar Biophoto"), QString(), employees::kFiltroFoto);
    if (f.isEmpty() || !QFile::exists(f))
        return;
    QFile file(f);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    // The check is made on the bytes, not on the file extension, because muestraUsuario() decodes
    // the photo as JPEG.
    if (!employees::esJpeg(bytes)) {
        m_services.boxes.show(this, core::kCaptionTarvex, employees::kFotoNoSoportada, ui::MsgIcon::Information);
        return;
    }
    // The controls are stored before the redraw. Otherwise muestraUsuario() would put the old
    // record back over a name or card number typed before choosing the photo.
    leeUsuario();
    m_ctl.usuario.Foto = bytes;
    muestraUsuario();
}

// The constructor already loads both lists, so the factory has nothing more to call.
TARVEX_REGISTER_WINDOW("TfrmPropagarUsuarios", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    return new TfrmPropagarUsuarios(s, parent);
});

} // namespace tarvex::terminals
