/*
 * Builds the tool's window and runs its two jobs, testing a connection and creating a database,
 * from the values in the boxes. A test goes through path checks, connection and the check for a
 * finished creation before the settings are saved. A creation hands its options to the runner,
 * which reports back through the observer methods at the end while the click handler is still
 * waiting for it. Those reports let pending events run, so handlers can be entered in the middle
 * of a creation and have to ask isCreating() first.
 */
#include "dbtool/app/toolwindow.h"

#include "platform/ui/password_box.h"
#include "platform/ui/skins.h"
#include "shared/db/creation_state.h"
#include "shared/db/failure_text.h"
#include "shared/version.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// The icons are compiled into this static library; the linker keeps them
// only when they are registered explicitly.
static void initToolResources()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, which is why this function stands outside
    // tarvex::dbtool.
    Q_INIT_RESOURCE(dbtoolapp);
}

namespace tarvex::dbtool {

namespace {

const QString kArea = QStringLiteral("TarvexDB");
const QString kDbFilter = QStringLiteral("Firebird DataBase (*.fdb);;All files (*.*)");

// Size of the window's client area below the menu bar.
constexpr int kClientWidth = 571;
constexpr int kClientHeight = 339;

} // namespace

TfrmMainTarvexDBFB::TfrmMainTarvexDBFB(ToolServices services, QWidget* parent)
    : QMainWindow(parent)
    , m_s(std::move(services))
    , m_session(std::make_unique<db::Session>())
    , m_runner(*this)
{
    // The order matters: the resources have to be registered before the first icon is loaded, and
    // FormCreate fills widgets that buildUi creates. The runner already holds this window as its
    // observer, but does not report until a creation is started.
    initToolResources();
    setObjectName(QStringLiteral("frmMainTarvexDBFB"));
    setWindowIcon(QIcon(QStringLiteral(":/dbtool/servidor.svg")));
    buildUi();
    FormCreate();
}

TfrmMainTarvexDBFB::~TfrmMainTarvexDBFB() = default;

void TfrmMainTarvexDBFB::buildUi()
{
    QMenu* archivo = menuBar()->addMenu(QStringLiteral("&Archivo"));
    archivo->setObjectName(QStringLiteral("mnuArchivo"));
    mnuSalir = archivo->addAction(QStringLiteral("&Salir"));
    mnuSalir->setObjectName(QStringLiteral("mnuSalir"));
    // Leaving by the menu goes through close() and so through closeEvent, which applies the same
    // refusal during a creation as the window's own close button.
    connect(mnuSalir, &QAction::triggered, this, &QWidget::close);

    auto* central = new QWidget(this);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(6, 6, 6, 4);
    v->setSpacing(4);

    pcPaginas = new QTabWidget(central);
    pcPaginas->setObjectName(QStringLiteral("pcPaginas"));
    tsDB = buildDatabasePage();
    tsIncidencias = buildIncidentPage();
    // The pages are built without a parent; addTab makes the tab widget their owner.
    pcPaginas->addTab(tsDB, QStringLiteral("Base de Datos"));
    pcPaginas->addTab(tsIncidencias, QStringLiteral("Incidencias"));
    v->addWidget(pcPaginas, 1);

    pbProgreso = new QProgressBar(central);
    pbProgreso->setObjectName(QStringLiteral("pbProgreso"));
    pbProgreso->setTextVisible(false);
    pbProgreso->setFixedHeight(10);
    // Keeps its place while hidden so the window does not jump during a run.
    QSizePolicy keep = pbProgreso->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    pbProgreso->setSizePolicy(keep);
    pbProgreso->hide();
    v->addWidget(pbProgreso);

    lblStatus = new QLabel(central);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setAlignment(Qt::AlignCenter);
    lblStatus->setFrameShape(QFrame::StyledPanel);
    lblStatus->setFrameShadow(QFrame::Sunken);
    lblStatus->setMinimumHeight(lblStatus->fontMetrics().height() + 8);
    v->addWidget(lblStatus);

    setCentralWidget(central);
    // The client size excludes the menu bar, so its height is added. With a menu bar 22 pixels
    // high the window opens at 571 x 361.
    const int menuHeight = menuBar()->sizeHint().height();
    resize(kClientWidth, kClientHeight + menuHeight);
    // The larger of the layout's own minimum and the design size wins in each direction, so large
    // fonts can raise the minimum but small ones cannot lower it.
    setMinimumSize(minimumSizeHint().expandedTo(QSize(kClientWidth, kClientHeight + menuHeight)));
}

QWidget* TfrmMainTarvexDBFB::buildDatabasePage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsDB"));
    auto* h = new QHBoxLayout(page);
    h->setContentsMargins(12, 12, 12, 12);
    h->setSpacing(16);

    // Logo: white framed panel at the upper left.
    auto* logo = new QFrame(page);
    logo->setObjectName(QStringLiteral("pnlLogo"));
    logo->setFrameShape(QFrame::Box);
    // Without this the panel would not paint its own white background and the page colour of the
    // skin would show through.
    logo->setAutoFillBackground(true);
    QPalette white = logo->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, QColor(0x1e, 0x39, 0x5b));
    logo->setPalette(white);
    logo->setFixedWidth(150);
    auto* lv = new QVBoxLayout(logo);
    lv->setContentsMargins(8, 12, 8, 12);
    lv->setSpacing(4);
    auto* img = new QLabel(logo);
    img->setObjectName(QStringLiteral("imgLogo"));
    img->setAlignment(Qt::AlignCenter);
    img->setPixmap(QIcon(QStringLiteral(":/dbtool/servidor.svg")).pixmap(72, 72));
    auto* name = new QLabel(QStringLiteral("Tarvex"), logo);
    name->setAlignment(Qt::AlignCenter);
    QFont big = name->font();
    // Scaled from the current font, not set to a fixed size: 9 points become 15.3.
    big.setPointSizeF(big.pointSizeF() * 1.7);
    big.setBold(true);
    name->setFont(big);
    auto* sub = new QLabel(QStringLiteral("Dahua"), logo);
    sub->setAlignment(Qt::AlignCenter);
    lv->addStretch(1);
    lv->addWidget(img);
    lv->addWidget(name);
    lv->addWidget(sub);
    lv->addStretch(1);
    h->addWidget(logo, 0, Qt::AlignTop);

    auto* right = new QVBoxLayout;
    right->setSpacing(8);
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(8);
    g->setColumnStretch(1, 1);

    auto label = [page](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, page);
        l->setBuddy(buddy);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };

    edServer = new QLineEdit(page);
    edServer->setObjectName(QStringLiteral("edServer"));
    edUserName = new QLineEdit(page);
    edUserName->setObjectName(QStringLiteral("edUserName"));
    edPassword = new QLineEdit(page);
    edPassword->setObjectName(QStringLiteral("edPassword"));
    ui::mascaraPassword(edPassword);
    imgVePassword = ui::botonVerPassword(edPassword, QIcon(QStringLiteral(":/dbtool/ver-password.svg")),
                                         QStringLiteral("Mantenga oprimido para ver el password"), page);

    edPort = new QSpinBox(page);
    edPort->setObjectName(QStringLiteral("edPort"));
    // The box itself keeps the value within these limits, so neither typing nor setValue can bring
    // in a larger port. Its text is also what is later written to the file.
    edPort->setRange(0, 65535);
    edPort->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edPort->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edPort->setFixedWidth(80);

    edDataBase = new QLineEdit(page);
    edDataBase->setObjectName(QStringLiteral("edDataBase"));
    edDataBase->setMaxLength(255);
    btnBuscarDataBase = new QToolButton(page);
    btnBuscarDataBase->setObjectName(QStringLiteral("btnBuscarDataBase"));
    btnBuscarDataBase->setText(QStringLiteral("..."));
    btnBuscarDataBase->setToolTip(QStringLiteral("Buscar archivo"));
    connect(btnBuscarDataBase, &QToolButton::clicked, this, &TfrmMainTarvexDBFB::browseDatabase);

    auto* pwRow = new QHBoxLayout;
    pwRow->setSpacing(4);
    pwRow->addWidget(edPassword, 1);
    pwRow->addWidget(imgVePassword);
    auto* dbRow = new QHBoxLayout;
    dbRow->setSpacing(4);
    dbRow->addWidget(edDataBase, 1);
    dbRow->addWidget(btnBuscarDataBase);

    g->addWidget(label(QStringLiteral("Servidor:"), edServer), 0, 0);
    g->addWidget(edServer, 0, 1);
    g->addWidget(label(QStringLiteral("Usuario:"), edUserName), 1, 0);
    g->addWidget(edUserName, 1, 1);
    g->addWidget(label(QStringLiteral("Password:"), edPassword), 2, 0);
    g->addLayout(pwRow, 2, 1);
    g->addWidget(label(QStringLiteral("Puerto:"), edPort), 3, 0);
    g->addWidget(edPort, 3, 1, Qt::AlignLeft);
    g->addWidget(label(QStringLiteral("Base de Datos:"), edDataBase), 4, 0);
    g->addLayout(dbRow, 4, 1);
    // The server and user boxes keep the width of the password row.
    edServer->setMinimumWidth(200);
    right->addLayout(g);
    right->addStretch(1);

    btnCrearBaseDeDatos = new QPushButton(QStringLiteral("Crear Base de Datos"), page);
    btnCrearBaseDeDatos->setObjectName(QStringLiteral("btnCrearBaseDeDatos"));
    btnProbarConexion = new QPushButton(QStringLiteral("Probar conexión"), page);
    btnProbarConexion->setObjectName(QStringLiteral("btnProbarConexion"));
    // 140 pixels is only a lower limit; a caption that needs more room in the current font gets
    // it.
    for (QPushButton* b : {btnCrearBaseDeDatos, btnProbarConexion})
        b->setMinimumWidth(qMax(b->sizeHint().width(), 140));
    connect(btnCrearBaseDeDatos, &QPushButton::clicked, this, &TfrmMainTarvexDBFB::btnCrearBaseDeDatosClick);
    connect(btnProbarConexion, &QPushButton::clicked, this, &TfrmMainTarvexDBFB::btnProbarConexionClick);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnCrearBaseDeDatos);
    buttons->addWidget(btnProbarConexion);
    right->addLayout(buttons);

    h->addLayout(right, 1);
    return page;
}

QWidget* TfrmMainTarvexDBFB::buildIncidentPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsIncidencias"));
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(12, 12, 12, 12);
    auto* box = new QGroupBox(QStringLiteral("Incidencias compatibles con:"), page);
    box->setObjectName(QStringLiteral("gbIncidencias"));
    auto* bv = new QVBoxLayout(box);
    bv->setSpacing(8);
    rgIncidencias = new QButtonGroup(this);
    // The position in this list becomes the button id, and flavour() decides by that id.
    // Reordering or inserting entries therefore means changing its switch as well.
    const QStringList items = {QStringLiteral("NOI"), QStringLiteral("CONTPAQi® Nóminas"), QStringLiteral("Tarvex ®")};
    for (int i = 0; i < items.size(); ++i) {
        auto* r = new QRadioButton(items[i], box);
        r->setObjectName(QStringLiteral("rbIncidencias%1").arg(i));
        rgIncidencias->addButton(r, i);
        bv->addWidget(r);
    }
    // Something has to be chosen from the start; id 2 is also what flavour() treats as its
    // default.
    rgIncidencias->button(2)->setChecked(true);
    v->addWidget(box);
    v->addStretch(1);
    return page;
}

void TfrmMainTarvexDBFB::FormCreate()
{
    // The program folder is given; the folders beside the program come first.
    QDir folder(m_s.programFolder);
    // mkpath leaves a folder that already exists as it is, so this can run at every start.
    // browseDatabase later falls back to the DB folder.
    folder.mkpath(QStringLiteral("DB"));
    folder.mkpath(QStringLiteral("Bitacora"));

    // These values fill the boxes when there is no file, and the administrator password serves
    // both as the design password and as the default while reading.
    const ToolConnection design = designConnection(m_s.secrets.passwordAdministrador);
    const ToolConfigRead read = readToolConfig(m_s.programFolder, design, m_s.secrets.passwordAdministrador,
                                               m_s.secrets.claveBaseDatos, &m_s.log);
    // A skin name this build does not carry leaves the look as it is.
    if (read.iniFound && qobject_cast<QApplication*>(QCoreApplication::instance()))
        ui::applySkin(read.skin);

    edServer->setText(read.values.server);
    edDataBase->setText(read.values.database);
    // Setting the text leaves the cursor at the end, which would scroll a long path and hide its
    // beginning.
    edDataBase->setCursorPosition(0);
    edUserName->setText(read.values.user);
    edPassword->setText(read.values.password);
    edPort->setValue(read.values.port);

    // The boxes are filled first, so after a failed decipher they already hold the server,
    // database and user that were read. This still runs inside the constructor, before main shows
    // the window.
    if (!read.passwordError.isEmpty())
        m_s.boxes.show(this, kCaption, read.passwordError, ui::MsgIcon::Error);

    setWindowTitle(QStringLiteral("TarvexDB - Dahua ") + VersionPrograma());
    lblStatus->clear();
    pcPaginas->setCurrentIndex(0);
}

Flavour TfrmMainTarvexDBFB::flavour() const
{
    // checkedId() gives -1 when no button is checked; that falls to the default together with id
    // 2.
    switch (rgIncidencias->checkedId()) {
    case 0: return Flavour::Noi;
    case 1: return Flavour::Contpaqi;
    default: return Flavour::Tarvex;
    }
}

// The values as they are saved. The server goes out exactly as typed, because saveToolConfig
// passes it through db::storedServer.
ToolConnection TfrmMainTarvexDBFB::boxValues() const
{
    ToolConnection c;
    c.server = edServer->text();
    c.database = edDataBase->text();
    c.user = edUserName->text();
    c.password = edPassword->text();
    c.port = edPort->value();
    return c;
}

db::ConnectionSettings TfrmMainTarvexDBFB::connectionSettings() const
{
    db::ConnectionSettings s;
    // Trimmed for connecting, so " localhost " and "localhost" count as the same server when
    // ConectaDB compares the boxes with an open connection.
    s.server = edServer->text().trimmed();
    s.port = edPort->value();
    s.database = edDataBase->text();
    s.user = edUserName->text();
    s.password = edPassword->text();
    return s;
}

bool TfrmMainTarvexDBFB::ConectaDB()
{
    const db::ConnectionSettings wanted = connectionSettings();
    if (m_session->isOpen()) {
        // An open connection is reused only while it is the one the boxes
        // describe and it still answers; after an edit the test must reach
        // the new database, and a connection the server dropped is made anew.
        const db::ConnectionSettings& open = m_session->settings();
        // isAlive() stands last so that the connection is only probed when all five settings
        // match; any difference already decides for a new connection.
        if (open.server == wanted.server && open.port == wanted.port && open.database == wanted.database
            && open.user == wanted.user && open.password == wanted.password && m_session->isAlive())
            return true;
        m_session->close();
    }
    QString error;
    if (m_session->open(wanted, &error))
        return true;
    // The log receives the error text as it came, while the user sees the wording failureText
    // makes of it.
    m_s.log.error(kArea, QStringLiteral("Error al conectarse a la DB"), error);
    m_s.boxes.show(this, kCaption, db::failureText(db::DbAction::Connect, error), ui::MsgIcon::Error);
    return false;
}

bool TfrmMainTarvexDBFB::creacionTerminada()
{
    QString error;
    // Two results come back: the refusal is the text for the user and alone decides the answer,
    // while the error, if there is one, is the technical reason and goes to the log only.
    const QString refusal = db::creationRefusal(*m_session, &error);
    if (refusal.isEmpty())
        return true;
    if (!error.isEmpty())
        m_s.log.error(kArea, QStringLiteral("Error al leer el estado de la creación"), error);
    // Closed before the box appears, so the unfinished database is not held open while the user
    // reads. The next test then has to connect anew.
    m_session->close();
    m_s.boxes.show(this, kCaption, refusal, ui::MsgIcon::Error);
    return false;
}

void TfrmMainTarvexDBFB::GuardarConfig()
{
    QString error;
    // The port is passed a second time as text, since that is the form saveToolConfig writes. Each
    // failure shows its own box here, so callers get no result to check.
    switch (saveToolConfig(m_s.programFolder, boxValues(), edPort->text(), m_s.secrets.claveBaseDatos, &error)) {
    case ToolConfigSave::Saved:
        return;
    case ToolConfigSave::IniMissing:
        m_s.boxes.show(this, kCaption,
                       QStringLiteral("Error al guardar la configuración de la DB. El archivo Tarvex.ini no se encuentra"),
                       ui::MsgIcon::Error);
        return;
    case ToolConfigSave::WriteFailed:
        m_s.log.error(kArea, QStringLiteral("Error al guardar la configuración de la DB"), error);
        m_s.boxes.show(this, kCaption, QStringLiteral("Error al guardar la configuración de la DB: ") + error,
                       ui::MsgIcon::Error);
        return;
    }
}

void TfrmMainTarvexDBFB::btnProbarConexionClick()
{
    if (isCreating())
        return;
    const QString path = edDataBase->text();
    if (path.trimmed().isEmpty()) {
        m_s.boxes.show(this, kCaption, QStringLiteral("Defina una archivo válido"), ui::MsgIcon::Error);
        return;
    }
    // Checked before connecting, so a missing file leads to the hint about the create button and
    // not to a connection error. The blank test above comes first because an empty path would end
    // up here too.
    if (!QFileInfo::exists(path)) {
        m_s.boxes.show(this, kCaption,
                       QStringLiteral("El archivo seleccionado no existe\nOprima el botón \"Crear Base de Datos\""),
                       ui::MsgIcon::Information);
        return;
    }
    // The configuration points the programs only at a usable database.
    if (!ConectaDB() || !creacionTerminada())
        return;
    GuardarConfig();
    m_s.boxes.show(this, kCaption, QStringLiteral("La conexión con la base de datos es correcta"),
                   ui::MsgIcon::Information);
}

void TfrmMainTarvexDBFB::btnCrearBaseDeDatosClick()
{
    if (isCreating())
        return;
    // The creation works on connections of its own; the test connection is
    // closed so that nothing of it outlives the run.
    m_session->close();
    // Locks the boxes before their values are read, so what the run uses and what GuardarConfig
    // writes afterwards cannot drift apart through typing in between.
    setCreating(true);

    CreationOptions o;
    o.settings = connectionSettings();
    // A callback and not a value: the radio buttons stay enabled during the run, so the catalogue
    // is the one chosen at the moment the runner asks.
    o.flavourAtStep = [this] { return flavour(); };
    // The date is fixed once for the whole run, whereas o.now asks the clock again at each call.
    o.today = m_s.clock.today();
    ui::Clock& clock = m_s.clock;
    o.now = [&clock] { return clock.now(); };
    const TextLog& log = m_s.log;
    o.textLog = [&log](const QString& line) { log.RegistraBitacoraArchivo(line); };

    // Called when all the options above are set, so whatever it changes is what the runner gets.
    if (m_s.prepareCreation)
        m_s.prepareCreation(o);
    // Returns only when the creation has ended. Until then the window stays alive through the
    // events that status() lets run.
    m_lastCreation = m_runner.run(o);

    m_session->close();
    setCreating(false);
    // Only a complete database is worth pointing the programs at.
    if (m_lastCreation.shouldSaveConfiguration())
        GuardarConfig();
}

void TfrmMainTarvexDBFB::setCreating(bool on)
{
    m_creating = on;
    // The list type is spelled out because the pointers have different classes and the compiler
    // could not deduce a common one. The catalogue buttons are not in the list and stay usable.
    for (QWidget* w : std::initializer_list<QWidget*>{btnCrearBaseDeDatos, btnProbarConexion, btnBuscarDataBase,
                                                      edServer, edUserName, edPassword, edPort, edDataBase})
        w->setEnabled(!on);
    mnuSalir->setEnabled(!on);
    if (on) {
        // A range of 0 to 0 makes the bar a busy indicator until progress() brings the first real
        // total.
        pbProgreso->setRange(0, 0);
        pbProgreso->show();
        setCursor(Qt::BusyCursor);
    } else {
        pbProgreso->hide();
        pbProgreso->reset();
        unsetCursor();
    }
}

void TfrmMainTarvexDBFB::browseDatabase()
{
    QString folder = QFileInfo(edDataBase->text().trimmed()).absolutePath();
    // The empty text needs its own test: QFileInfo resolves it to the current directory, which
    // exists and would pass as a valid folder. For "C:/Datos/X.fdb" the dialog opens in
    // "C:/Datos", or in the program's DB folder if that one is gone.
    if (edDataBase->text().trimmed().isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir(m_s.programFolder).filePath(QStringLiteral("DB"));
    const QString chosen = m_s.files.openFile(this, QStringLiteral("Base de Datos"), folder, kDbFilter);
    // A cancelled dialog gives an empty name and leaves the box as it was.
    if (!chosen.isEmpty())
        edDataBase->setText(QDir::toNativeSeparators(chosen));
}

void TfrmMainTarvexDBFB::closeEvent(QCloseEvent* event)
{
    if (isCreating()) {
        // Closing can arrive in the middle of a run because status() lets events through. The
        // runner still reports to this window and uses its widgets, so the window has to stay
        // until the run has returned.
        event->ignore();
        m_s.boxes.show(this, kCaption, QStringLiteral("Espere a que termine la creación de la base de datos"),
                       ui::MsgIcon::Information);
        return;
    }
    m_session->close();
    event->accept();
}

void TfrmMainTarvexDBFB::status(const QString& text)
{
    lblStatus->setText(text);
    // The creation occupies the thread of the window, so without this call the new text would not
    // be painted until the run is over. Any handler may be entered from here.
    if (m_s.pumpEvents)
        m_s.pumpEvents();
}

void TfrmMainTarvexDBFB::errorBox(const QString& caption, const QString& text)
{
    m_s.boxes.show(this, caption, text, ui::MsgIcon::Error);
}

void TfrmMainTarvexDBFB::informationBox(const QString& caption, const QString& text)
{
    m_s.boxes.show(this, caption, text, ui::MsgIcon::Information);
}

void TfrmMainTarvexDBFB::progress(int done, int total)
{
    // Without a usable total the bar stays as it is, which at the start of a run means busy. A
    // range ending at 0 would switch it back to the busy look.
    if (total <= 0)
        return;
    pbProgreso->setRange(0, total);
    // Kept inside the range because QProgressBar ignores a value outside it: 12 of 10 shows a full
    // bar, and 3 of 12 fills a quarter.
    pbProgreso->setValue(qBound(0, done, total));
}

} // namespace tarvex::dbtool
