// The terminal registry windows.
#include "terminals/ui/terminales_window.h"

#include "core/ui/window_factory.h"
#include "dialogs/ui/picker_dialog.h"
#include "platform/grid/gridview.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/seams.h"
#include "shared/textlog.h"
#include "terminals/ui/comun.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvex::terminals {

namespace {

// Shared by the open and the save dialog of the terminal photo.
const QString kFiltroJpeg = QStringLiteral("JPEG Image File (*.jpg);;JPEG Image File (*.jpeg)");

} // namespace

// --- Registro de Terminales -------------------------------------------------------

TfrmRegistrarTerminales::TfrmRegistrarTerminales(core::CoreServices& services, QWidget* parent)
    : QDialog(parent), m_services(services), m_ctl(entornoDe(services))
{
    // The controls come first, then the status callback and the signals, and last an empty form.
    // Nuevo() must precede muestra(), which copies the controller's form to the screen.
    setObjectName(QStringLiteral("TfrmRegistrarTerminales"));
    setWindowTitle(QStringLiteral("Registro de Terminales"));
    setModal(true);
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* filaEstacion = new QHBoxLayout;
    edEstacion = new QSpinBox(this);
    edEstacion->setObjectName(QStringLiteral("edEstacion"));
    // Values outside the range are clamped when shown, and lee() then stores the clamped number.
    edEstacion->setRange(-1, 999999);
    btnSeleccionar = new QToolButton(this);
    btnSeleccionar->setObjectName(QStringLiteral("btnSeleccionar"));
    btnSeleccionar->setText(QStringLiteral("..."));
    lblEstacion = new QLabel(this);
    lblEstacion->setObjectName(QStringLiteral("lblEstacion"));
    filaEstacion->addWidget(edEstacion);
    filaEstacion->addWidget(btnSeleccionar);
    filaEstacion->addWidget(lblEstacion, 1);
    form->addRow(QStringLiteral("Estación:"), filaEstacion);
    auto linea = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    edDescripcion = linea("edDescripcion");
    edDescripcion->setMaxLength(200);
    form->addRow(QStringLiteral("Descripción"), edDescripcion);
    edIP = linea("edIP");
    edIP->setMaxLength(200);
    form->addRow(QStringLiteral("IP"), edIP);
    edPuerto = new QSpinBox(this);
    edPuerto->setObjectName(QStringLiteral("edPuerto"));
    // The lower limit is 1, so a form with port 0 is shown as 1, and the next lee() writes 1 into
    // the form.
    edPuerto->setRange(1, 65535);
    form->addRow(QStringLiteral("Puerto:"), edPuerto);
    edUsuario = linea("edUsuario");
    edUsuario->setMaxLength(30);
    form->addRow(QStringLiteral("Usuario"), edUsuario);
    auto* filaPassword = new QHBoxLayout;
    edPassword = linea("edPassword");
    edPassword->setMaxLength(30);
    edPassword->setEchoMode(QLineEdit::Password);
    // Visible only while the box is empty, to tell the user that a blank password means no change.
    // lee() passes the empty text on unaltered, so the meaning of a blank is left to the
    // controller.
    edPassword->setPlaceholderText(QStringLiteral("(sin cambio)"));
    cbMostrar = new QCheckBox(QStringLiteral("Mostrar"), this);
    cbMostrar->setObjectName(QStringLiteral("cbMostrar"));
    filaPassword->addWidget(edPassword, 1);
    filaPassword->addWidget(cbMostrar);
    form->addRow(QStringLiteral("Password"), filaPassword);
    edSerial = linea("edSerial");
    // The serial cannot be typed, yet lee() copies it back with the rest, so the text shown here
    // must stay the form's own serial.
    edSerial->setReadOnly(true);
    form->addRow(QStringLiteral("Serial"), edSerial);
    edModelo = linea("edModelo");
    edModelo->setMaxLength(100);
    form->addRow(QStringLiteral("Modelo"), edModelo);
    mInfo = new QPlainTextEdit(this);
    mInfo->setObjectName(QStringLiteral("mInfo"));
    mInfo->setReadOnly(true);
    mInfo->setMaximumHeight(90);
    form->addRow(QStringLiteral("Info:"), mInfo);
    v->addLayout(form);
    v->addStretch(1);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);
    v->addWidget(lblStatus);
    auto* botones = new QHBoxLayout;
    auto boton = [this, botones](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a dialog react to Enter by default. Here Enter in the station box loads
        // a station, and without this line the same key could also press one of the buttons.
        b->setAutoDefault(false);
        botones->addWidget(b);
        return b;
    };
    btnNuevo = boton("btnNuevo", QStringLiteral("Nuevo"));
    btnGuardar = boton("btnGuardar", QStringLiteral("Guardar"));
    btnSuprimir = boton("btnSuprimir", QStringLiteral("Suprimir"));
    botones->addStretch(1);
    btnRegistrar = boton("btnRegistrar", QStringLiteral("Registrar"));
    btnRegistrar->setToolTip(QStringLiteral("Leer datos de la Terminal"));
    v->addLayout(botones);
    resize(520, 480);

    m_ctl.status = [this](const QString& s) { lblStatus->setText(s); };
    connect(cbMostrar, &QCheckBox::toggled, this,
            [this](bool on) { edPassword->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password); });
    // Enter loads the typed station. When the signal comes from losing the focus, the box no
    // longer has it and nothing is loaded, so moving on to the next field does not replace the
    // form.
    connect(edEstacion, &QSpinBox::editingFinished, this, [this] {
        if (edEstacion->hasFocus())
            TraeEstacion(edEstacion->value());
    });
    connect(btnSeleccionar, &QToolButton::clicked, this, &TfrmRegistrarTerminales::btnSeleccionarClick);
    connect(btnNuevo, &QPushButton::clicked, this, &TfrmRegistrarTerminales::btnNuevoClick);
    connect(btnGuardar, &QPushButton::clicked, this, &TfrmRegistrarTerminales::btnGuardarClick);
    connect(btnSuprimir, &QPushButton::clicked, this, &TfrmRegistrarTerminales::btnSuprimirClick);
    connect(btnRegistrar, &QPushButton::clicked, this, &TfrmRegistrarTerminales::btnRegistrarClick);
    deshabilitaMientras(btnRegistrar, m_ctl.ordenes());
    // The end of the polling started by btnRegistrarClick(). If it was abandoned, the controller
    // is told first, so the redraw shows the state it leaves after giving up. Every other ending
    // needs just the redraw.
    connect(&m_sondeo, &Sondeo::terminado, this, [this](FinSondeo fin, int) {
        if (fin == FinSondeo::Abandonada)
            m_ctl.SinRespuesta();
        muestra();
    });
    m_ctl.Nuevo();
    muestra();
}

// Copies the whole form to the controls. The box holds the station number as typed and the label
// the station actually loaded, so the two can differ; the label is blank when the loaded number is
// 0 or less.
void TfrmRegistrarTerminales::muestra()
{
    const FormaTerminal& f = m_ctl.forma;
    edEstacion->setValue(f.estacionCaja);
    lblEstacion->setText(f.estacionCargada > 0 ? QString::number(f.estacionCargada) : QString());
    edDescripcion->setText(f.Descripcion);
    edIP->setText(f.IP);
    edPuerto->setValue(f.Port);
    edUsuario->setText(f.UserName);
    edPassword->setText(f.Password);
    edSerial->setText(f.Serial);
    edModelo->setText(f.Modelo);
    mInfo->setPlainText(f.Info);
}

// Copies the controls back to the form. The loaded station and Info are left out because they have
// no input control; typing 7 in the box while station 5 is loaded changes estacionCaja and leaves
// estacionCargada at 5.
void TfrmRegistrarTerminales::lee()
{
    FormaTerminal& f = m_ctl.forma;
    f.estacionCaja = edEstacion->value();
    f.Descripcion = edDescripcion->text();
    f.IP = edIP->text();
    f.Port = edPuerto->value();
    f.UserName = edUsuario->text();
    f.Password = edPassword->text();
    f.Serial = edSerial->text();
    f.Modelo = edModelo->text();
}

TfrmRegistrarTerminales::~TfrmRegistrarTerminales()
{
    // A dialog destroyed while shown is hidden first, which moves the focus
    // out of the key box: its "editing finished" must not reach a window
    // that is already half gone.
    edEstacion->disconnect(this);
}

// The form is read before the load so that whatever the controller leaves untouched comes back
// from muestra() as the user typed it, not as it was last shown.
void TfrmRegistrarTerminales::TraeEstacion(int estacion)
{
    lee();
    m_ctl.TraeEstacion(estacion);
    muestra();
}

// There is no lee() here because the typed values are being discarded. The status is set after
// Nuevo(), so this text is the one that remains.
void TfrmRegistrarTerminales::btnNuevoClick()
{
    m_ctl.Nuevo();
    lblStatus->setText(QStringLiteral("Editando nuevo registro"));
    muestra();
}

// Read, act, redraw: the result of Guardar() is not needed here, because the form is shown again
// in either case and messages arrive through the status callback.
void TfrmRegistrarTerminales::btnGuardarClick()
{
    lee();
    m_ctl.Guardar();
    muestra();
}

// The same sequence as saving; lee() makes the typed station number known to the controller before
// it deletes.
void TfrmRegistrarTerminales::btnSuprimirClick()
{
    lee();
    m_ctl.Suprimir();
    muestra();
}

// Starts the order and returns at once. If Registrar() refuses, no polling begins. Otherwise
// m_sondeo calls CheckStatus() until it ends, and the handler of its terminado signal redraws the
// form.
void TfrmRegistrarTerminales::btnRegistrarClick()
{
    lee();
    if (m_ctl.Registrar())
        m_sondeo.inicia([this] { return m_ctl.CheckStatus(); });
}

void TfrmRegistrarTerminales::btnSeleccionarClick()
{
    dialogs::abrirSelector(m_services, seleccionarEstacionesDef(), QStringLiteral("RegistrarTerminales"), this,
                           btnSeleccionar);
}

// --- Terminales -------------------------------------------------------------------

TfrmTerminales::TfrmTerminales(core::CoreServices& services, QWidget* parent)
    : QWidget(parent), m_services(services), m_registro(services.connection.session(), services.log)
{
    // m_creando stays set while the widgets and the first load are under way. It is cleared near
    // the end, where the first row is chosen and shown.
    setObjectName(QStringLiteral("TfrmTerminales"));
    setWindowTitle(QStringLiteral("Terminales"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    auto* top = new QHBoxLayout;
    btnRegistro = botonTerminal(this, "btnRegistro", QStringLiteral("network-wired"), QStringLiteral("Registro de Terminales"));
    top->addWidget(btnRegistro);
    top->addStretch(1);
    v->addLayout(top);
    auto* split = new QSplitter(Qt::Vertical, this);
    gcTerminales = new grid::TarvexGrid(split);
    gcTerminales->setObjectName(QStringLiteral("gcTerminales"));
    gcTerminales->setColumns(columnasRegistroTerminales());
    split->addWidget(gcTerminales);
    pcPaginas = new QTabWidget(split);
    pcPaginas->setObjectName(QStringLiteral("pcPaginas"));
    auto* info = new QWidget(pcPaginas);
    auto* grid = new QGridLayout(info);
    // The text can be selected with the mouse, so an IP or serial can be copied out.
    auto etiqueta = [info](const char* name) {
        auto* l = new QLabel(info);
        l->setObjectName(QString::fromLatin1(name));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    lblEstacion = etiqueta("lblEstacion");
    lblDescripcion = etiqueta("lblDescripcion");
    lblIP = etiqueta("lblIP");
    lblPuerto = etiqueta("lblPuerto");
    lblModelo = etiqueta("lblModelo");
    lblSerial = etiqueta("lblSerial");
    lblUsuario = etiqueta("lblUsuario");
    grid->addWidget(lblEstacion, 0, 0);
    grid->addWidget(lblDescripcion, 0, 1);
    grid->addWidget(lblIP, 1, 0);
    grid->addWidget(lblPuerto, 1, 1);
    grid->addWidget(lblModelo, 2, 0);
    grid->addWidget(lblSerial, 2, 1);
    grid->addWidget(lblUsuario, 3, 0);
    mInfo = new QPlainTextEdit(info);
    mInfo->setObjectName(QStringLiteral("mInfo"));
    mInfo->setReadOnly(true);
    grid->addWidget(mInfo, 0, 2, 5, 1);
    grid->setColumnStretch(2, 1);
    pcPaginas->addTab(info, QStringLiteral("Información"));
    auto* scroll = new QScrollArea(pcPaginas);
    imgFoto = new QLabel(scroll);
    imgFoto->setObjectName(QStringLiteral("imgFoto"));
    imgFoto->setAlignment(Qt::AlignCenter);
    imgFoto->setContextMenuPolicy(Qt::CustomContextMenu);
    scroll->setWidget(imgFoto);
    scroll->setWidgetResizable(true);
    scroll->setAlignment(Qt::AlignCenter);
    pcPaginas->addTab(scroll, QStringLiteral("Foto"));
    split->addWidget(pcPaginas);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    v->addWidget(split, 1);

    auto* menu = new QMenu(this);
    // Adds one checkable menu entry. The mark is set before the connection, so fn does not run
    // during setup; the initial marks must therefore agree with the starting values of m_estirar
    // and m_proporcional and with the label and scroll area settings made above.
    auto marca = [menu](const QString& text, bool on, auto fn) {
        QAction* a = menu->addAction(text);
        a->setCheckable(true);
        a->setChecked(on);
        QObject::connect(a, &QAction::toggled, menu, fn);
        return a;
    };
    marca(QStringLiteral("Estirar"), false, [this](bool on) {
        m_estirar = on;
        aplicaFoto();
    });
    marca(QStringLiteral("Centrar"), true,
          [this](bool on) { imgFoto->setAlignment(on ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop); });
    // Takes effect only together with "Estirar": without stretching, aplicaFoto() shows the
    // picture at its own size and ignores this flag.
    marca(QStringLiteral("Proporcional"), true, [this](bool on) {
        m_proporcional = on;
        aplicaFoto();
    });
    // While checked, the scroll area resizes the label to fill its viewport, which gives the
    // alignment set by "Centrar" room to work.
    marca(QStringLiteral("Tamaño automático"), true, [scroll](bool on) { scroll->setWidgetResizable(on); });
    menu->addSeparator();
    // Copies m_foto, the picture at full size, even when the label shows a stretched version.
    QAction* copiar = menu->addAction(QStringLiteral("Copiar"), this, [this] {
        if (!m_foto.isNull())
            QApplication::clipboard()->setPixmap(m_foto);
    });
    copiar->setShortcut(QKeySequence::Copy);
    menu->addAction(QStringLiteral("Abrir"), this, &TfrmTerminales::abrirFoto);
    // The photo is written from m_foto, not from the label, and in JPEG format whatever extension
    // was chosen. A cancelled dialog gives an empty name, and with no photo loaded nothing is
    // written.
    menu->addAction(QStringLiteral("Guardar como..."), this, [this] {
        const QString f = m_services.dialogs.saveFile(this, QStringLiteral("Guardar como"), QString(), QString(), kFiltroJpeg,
                                                    QStringLiteral("jpg"));
        if (!f.isEmpty() && !m_foto.isNull())
            m_foto.save(f, "JPG");
    });
    menu->addAction(QStringLiteral("Borrar Foto"), this, &TfrmTerminales::borrarFoto);
    connect(imgFoto, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& p) { menu->exec(imgFoto->mapToGlobal(p)); });

    connect(btnRegistro, &QToolButton::clicked, this, &TfrmTerminales::btnRegistroClick);
    // Row changes during construction are ignored. Without the test, filling the grid could
    // trigger a refresh, with its photo query, before the window is ready.
    connect(gcTerminales, &grid::TarvexGrid::currentRowChanged, this, [this] {
        if (!m_creando)
            RefreshData();
    });

    pcPaginas->setCurrentIndex(0);
    // The table is opened only with a connection. A failed connection skips OpenData() and so
    // writes no line about the table; the window still opens, with an empty list.
    if (m_services.connection.ConnectDB() && !OpenData())
        m_services.log.RegistraBitacoraArchivo(m_services.log.sello()
                                               + QStringLiteral("|Terminales|Error al abrir la tabla de Terminales"));
    // From here row changes refresh the details. The row chosen is the first one shown, which
    // under sorting or filtering need not be source row 0. The final RefreshData() also covers an
    // empty table, where no row change happens.
    m_creando = false;
    if (gcTerminales->model().visibleRowCount() > 0)
        gcTerminales->setCurrentSourceRow(gcTerminales->model().shownSourceRows().front());
    RefreshData();
}

// Fills the grid's model and nothing else; the details below still show the earlier row until
// RefreshData() is called.
bool TfrmTerminales::OpenData()
{
    return OpenDataTerminales(m_services.connection.session(), m_services.log, gcTerminales->model());
}

// Shows the current row in the lower pages and remembers its station for the photo actions. With
// no current row each value is empty, leaving bare captions such as "IP: ", and m_estacion becomes
// 0, which makes the photo actions refuse to run.
void TfrmTerminales::RefreshData()
{
    const int fila = gcTerminales->currentSourceRow();
    const grid::GridModel& m = gcTerminales->model();
    auto v = [&](const char* campo) { return fila < 0 ? QString() : m.value(fila, QString::fromLatin1(campo)).toString(); };
    m_estacion = fila < 0 ? 0 : m.value(fila, QStringLiteral("Estacion")).toInt();
    lblEstacion->setText(QStringLiteral("Estación: ") + v("Estacion"));
    lblDescripcion->setText(v("Descripcion"));
    lblIP->setText(QStringLiteral("IP: ") + v("IP"));
    lblPuerto->setText(QStringLiteral("Puerto: ") + v("Port"));
    lblModelo->setText(QStringLiteral("Modelo: ") + v("Modelo"));
    lblSerial->setText(QStringLiteral("Serial: ") + v("Serial"));
    lblUsuario->setText(QStringLiteral("Usuario: ") + v("UserName"));
    mInfo->setPlainText(v("Info"));
    // The old photo is dropped before the station is tested. Otherwise a row without a valid
    // station, or no row at all, would keep the previous terminal's picture.
    m_foto = QPixmap();
    if (m_estacion > 0)
        TraeFoto(m_estacion);
    aplicaFoto();
}

// Loads the stored photo into m_foto without drawing it; the caller follows with aplicaFoto().
// Missing or undecodable bytes leave m_foto null.
void TfrmTerminales::TraeFoto(int estacion)
{
    m_foto = QPixmap();
    const QByteArray bytes = m_registro.TraeFoto(estacion);
    if (!bytes.isEmpty())
        m_foto.loadFromData(bytes, "JPG");
}

// Draws m_foto under the current marks and never changes it. Each redraw thus starts from the full
// picture, and repeated stretching does not lose quality.
void TfrmTerminales::aplicaFoto()
{
    if (m_foto.isNull()) {
        imgFoto->clear();
        return;
    }
    if (!m_estirar) {
        imgFoto->setPixmap(m_foto);
        return;
    }
    // The label's parent is the scroll area's viewport, so the picture is fitted to the visible
    // page as it measures at this moment. A photo of 800 by 600 in an area of 400 by 400 becomes
    // 400 by 300 with "Proporcional" and 400 by 400 without it.
    const QSize area = imgFoto->parentWidget() ? imgFoto->parentWidget()->size() : m_foto.size();
    imgFoto->setPixmap(m_foto.scaled(area, m_proporcional ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio,
                                     Qt::SmoothTransformation));
}

// The inner block destroys the registration dialog before the list is reloaded. exec() waits until
// the dialog is closed, so the reload picks up what was saved or deleted in it.
void TfrmTerminales::btnRegistroClick()
{
    {
        TfrmRegistrarTerminales dlg(m_services, this);
        dlg.exec();
    }
    // Without a connection the old rows stay in the grid. RefreshData() runs in both cases,
    // because the reload may leave the same row current while its data has changed.
    if (m_services.connection.ConnectDB())
        OpenData();
    RefreshData();
}

// Replaces the photo of the current terminal with one from a file. The file is decoded before
// anything is changed, so a cancelled dialog or an unreadable picture leaves the old photo in
// place.
void TfrmTerminales::abrirFoto()
{
    const QString f = m_services.dialogs.openFile(this, QStringLiteral("Abrir"), QString(), kFiltroJpeg);
    if (f.isEmpty())
        return;
    QPixmap px;
    if (!px.load(f))
        return;
    // Station numbers start at 1 here; 0 is what RefreshData() sets when no row is current, and
    // there is then no terminal to attach the photo to.
    if (m_estacion <= 0) {
        m_services.boxes.show(this, core::kCaptionTarvex, QStringLiteral("La estación no es válida"), ui::MsgIcon::Information);
        return;
    }
    m_foto = px;
    aplicaFoto();
    // The registry receives the file's path, not the decoded picture, so the displayed pixmap is
    // not what gets handed over.
    m_registro.UpdateFoto(m_estacion, f);
}

// Clears the picture on screen and calls the same update as abrirFoto(), with an empty path in
// place of a file. The station is tested first, so with no current row nothing is cleared or
// updated.
void TfrmTerminales::borrarFoto()
{
    if (m_estacion <= 0) {
        m_services.boxes.show(this, core::kCaptionTarvex, QStringLiteral("La estación no es válida"), ui::MsgIcon::Information);
        return;
    }
    m_foto = QPixmap();
    aplicaFoto();
    m_registro.UpdateFoto(m_estacion, QString());
}

// The constructor loads and shows the first terminal itself, so the factory just creates the
// window.
TARVEX_REGISTER_WINDOW("TfrmTerminales", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    return new TfrmTerminales(s, parent);
});

} // namespace tarvex::terminals
