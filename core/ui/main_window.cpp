/*
 * Owns the services that the program's windows share and turns commands into windows. A command id
 * from a ribbon or the quick bar ends in ejecuta(), which lets decideDispatch() choose and then
 * opens, raises or reports. Child windows live in tabs, each inside a scrolling frame, and the
 * registry finds an open window by its class. Each child works on its own copy of the services,
 * whose address is the key of its text in status panel 0. The services refer to one another, so
 * the constructor makes them in a fixed order and the destructor removes the windows before them.
 */
#include "core/ui/main_window.h"

#include "core/logic/commands.h"
#include "core/ui/login_window.h"
#include "core/ui/placeholder_window.h"
#include "core/ui/skin_chooser.h"
#include "core/ui/window_factory.h"
#include "platform/ini/registro.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/elided_label.h"
#include "platform/ui/ribbon.h"
#include "platform/ui/seams.h"
#include "platform/ui/skins.h"
#include "shared/version.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// Stands outside the namespaces because Q_INIT_RESOURCE cannot be used inside one: it declares a
// function that has to be the global one.
static void initCoreIcons()
{
    Q_INIT_RESOURCE(icons);
}

namespace tarvex::core {

namespace {

// On Windows "C:\Tarvex" becomes "C:/Tarvex/", and a folder that already ends in a separator gets
// no second one. An empty folder gives "/".
QString conSeparador(const QString& folder)
{
    QString f = QDir::fromNativeSeparators(folder);
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return f;
}

// Fixed widths of panels 0 to 3; panel 4 takes the rest of the bar. The first value holds only
// until resizeEvent() sets panel 0 to half the window.
const int kPanelWidths[] = {300, 100, 60, 60};

// A child window of the tabbed area inside a scroll area: a window larger
// than the area scrolls, rather than squeezing or hiding its controls. The
// title, the icon and closing stay the window's own.
class MarcoVentana : public QScrollArea {
public:
    // setWidget() makes the frame the owner of the window, so deleting the frame deletes the
    // window too. Title and icon are copied once here; later changes arrive through the event
    // filter.
    explicit MarcoVentana(QWidget* w)
    {
        setObjectName(QStringLiteral("marcoVentana"));
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setWidget(w);
        setWindowTitle(w->windowTitle());
        setWindowIcon(w->windowIcon());
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == widget()) {
            if (event->type() == QEvent::WindowTitleChange)
                setWindowTitle(widget()->windowTitle());
            else if (event->type() == QEvent::WindowIconChange)
                setWindowIcon(widget()->windowIcon());
        }
        return QScrollArea::eventFilter(watched, event);
    }

    // The window may refuse to close (unsaved changes).
    void closeEvent(QCloseEvent* event) override
    {
        // widget() is null once the window has been destroyed, and the frame then simply closes.
        // Otherwise a refusal by the window keeps its tab open.
        if (widget() && !widget()->close())
            event->ignore();
        else
            event->accept();
    }
};


const QString kToolTipBaseDeDatos = QStringLiteral("Base de datos");

} // namespace

// The pointers in `deps` are used without a test and kept by the services, so the objects behind
// them must exist and outlive this window.
MainWindow::MainWindow(const MainWindowDeps& deps, QWidget* parent) : QMainWindow(parent), m_deps(deps)
{
    initCoreIcons();
    setObjectName(QStringLiteral("frmMainTarvex"));
    QFont f = font();
    f.setPointSize(8);
    setFont(f);

    // FormCreate, in its order.
    m_state.sRutaPrograma = conSeparador(deps.programFolder);
    const ui::Clock* clock = deps.clock;
    // The log comes first because the configuration, the connection and the audit trail below each
    // receive it; the audit trail also needs the session of the connection.
    m_log = std::make_unique<TextLog>(deps.programFolder, [clock] { return clock->now(); });
    m_config = std::make_unique<ini::Configuracion>(deps.programFolder, ini::Programa::Principal, deps.secrets,
                                                    m_log.get());
    m_connection = std::make_unique<SharedConnection>(m_state, *m_log, *deps.boxes);
    m_audit = std::make_unique<AuditTrail>(m_connection->session(), m_state, *deps.clock, *m_log);
    // CoreServices holds references, not copies, so the objects named here have to outlive
    // m_services and the copies that abreVentana() makes of it.
    m_services.reset(new CoreServices{m_state, *m_connection, *m_audit, *m_log, m_deps.secrets, *m_config,
                                      *deps.boxes, *deps.dialogs, *deps.shell, *deps.clock, *deps.exit,
                                      [this](int panel, const QString& text) { setStatusText(panel, text); },
                                      [this](const QString& cls) -> QObject* { return ventana(cls); },
                                      [this] {
                                          if (const CommandDef* c = findCommand(QStringLiteral("btnRespaldoManual")))
                                              abreVentana(*c, true);
                                      }});
    m_modal = [](QDialog* d) { return d->exec(); };

    // Needs m_config, and comes before palette() is read for the background of the tab area, which
    // does not follow a later skin by itself.
    aplicaSkinInicial();

    auto* central = new QWidget(this);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    m_pnlTop = new ui::RibbonBand(central);
    m_pnlTop->setObjectName(QStringLiteral("pnlTop"));
    auto* top = new QHBoxLayout(m_pnlTop);
    top->setContentsMargins(2, 2, 2, 0);
    top->setSpacing(2);
    m_btnModulo = new QToolButton(m_pnlTop);
    m_btnModulo->setObjectName(QStringLiteral("btnModulo"));
    m_btnModulo->setIcon(ui::icono(QStringLiteral("appointment")));
    m_btnModulo->setIconSize(QSize(48, 48));
    m_btnModulo->setAutoRaise(true);
    m_btnModulo->setToolTip(QStringLiteral("Control de Asistencia"));
    m_btnModulo->setProperty("imagen", 0);
    m_btnModulo->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_btnModulo->setVisible(false);
    connect(m_btnModulo, &QToolButton::clicked, this, &MainWindow::btnModuloClick);
    top->addWidget(m_btnModulo);
    m_pages = new QStackedWidget(m_pnlTop);
    m_ribbonCA = new ui::Ribbon(m_pages);
    m_ribbonCA->setObjectName(QStringLiteral("PageControlCA"));
    m_ribbonRH = new ui::Ribbon(m_pages);
    m_ribbonRH->setObjectName(QStringLiteral("PageControlRH"));
    construyeRibbon(m_ribbonCA, Page::Asistencia, tabsAsistencia());
    construyeRibbon(m_ribbonRH, Page::RecursosHumanos, tabsRecursosHumanos());
    m_pages->addWidget(m_ribbonCA);
    m_pages->addWidget(m_ribbonRH);
    m_pages->setCurrentWidget(m_ribbonCA);
    top->addWidget(m_pages, 1);
    v->addWidget(m_pnlTop);

    m_mdi = new QMdiArea(central);
    m_mdi->setObjectName(QStringLiteral("dxTabbedMDIManager"));
    m_mdi->setViewMode(QMdiArea::TabbedView);
    m_mdi->setTabsClosable(true);
    m_mdi->setTabsMovable(true);
    m_mdi->setDocumentMode(true);
    m_mdi->setBackground(palette().brush(QPalette::Dark));
    // Also fires with a null window when no child is active, so both methods called here have to
    // cope with having none.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow*) {
        actualizaCaption();
        muestraEstadoDeVentana();
    });
    v->addWidget(m_mdi, 1);
    setCentralWidget(central);

    construyeBarraRapida();
    construyeStatusBar();

    m_caption = QStringLiteral("Tarvex Korvalin - Dahua ") + VersionPrograma() + QStringLiteral(" | Control de Asistencia");
    actualizaCaption();
    setWindowIcon(ui::icono(QStringLiteral("appointment")));

    ini::RegistroTab reg = m_deps.registryFile.isEmpty() ? ini::RegistroTab() : ini::RegistroTab(m_deps.registryFile);
    // Comes after construyeBarraRapida(), since it also ticks the matching menu entry. An empty or
    // blank stored value counts as "Top".
    aplicaPosicionTabs(reg.lee().trimmed().isEmpty() ? QStringLiteral("Top") : reg.lee());

    QDir dir(m_state.sRutaPrograma);
    // mkpath() also succeeds when the folder is there, so this can run at each start.
    dir.mkpath(QStringLiteral("Reportes"));
    dir.mkpath(QStringLiteral("tmp"));
    m_state.clearRestrictions();

    // Start-up: module button shown, only the first tab of the
    // human-resources page in use.
    m_btnModulo->setVisible(true);
    for (const QString& t : tabsEnDesarrollo())
        m_ribbonRH->setTabVisible(t, false);

    // Maximised at every start: the child windows are laid out for the
    // whole screen. 790x560 is the size it takes when the user restores it.
    resize(790, 560);
    // Set by hand because a hidden window gets its resize event only when it is shown.
    m_pnlTop->setFixedHeight(alturaPanelSuperior(790));
    setWindowState(windowState() | Qt::WindowMaximized);
}

// Gives the program's own window behind a tab rather than the frame around it, since the registry
// and m_claveVentana know only the former. Null without a tab, or when the window inside the frame
// is already gone.
QWidget* MainWindow::ventanaDe(const QMdiSubWindow* sub)
{
    if (!sub)
        return nullptr;
    if (const auto* marco = dynamic_cast<const MarcoVentana*>(sub->widget()))
        return marco->widget();
    return sub->widget();
}

MainWindow::~MainWindow()
{
    // Child windows go before the connection they work on (a closed child
    // waits for a deferred delete that would come too late).
    if (m_mdi) {
        // A window may refuse to close here; it is deleted below all the same.
        m_mdi->closeAllSubWindows();
        // Closed ones waiting for their deferred delete too: their windows
        // hold copies of the services that go with this window.
        QList<QPointer<QMdiSubWindow>> subs;
        for (QMdiSubWindow* sub : m_mdi->findChildren<QMdiSubWindow*>())
            subs << sub;
        // Deleting one sub-window can take others with it. The QPointer is then null, and deleting
        // null does nothing.
        for (const QPointer<QMdiSubWindow>& sub : subs)
            delete sub.data();
    }
    // Dialogs whose parent is this window. Left to the base class they would be deleted only after
    // the members, and so after the services they refer to. isWindow() leaves out the bars and the
    // central widget.
    const auto children = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : children)
        if (w->isWindow())
            windows << w;
    for (const QPointer<QWidget>& w : windows)
        delete w.data();
}

void MainWindow::aplicaSkinInicial()
{
    // The design look holds when there is no configuration. Where there is one, its skin counts,
    // or skinDefault() if it names none.
    QString skin = ui::designSkin();
    if (m_config->existe())
        skin = m_config->leeSkin().value_or(m_config->skinDefault());
    if (!ui::applySkin(skin))
        ui::applySkin(ui::designSkin());   // an unknown name keeps the design look
}

// The tabs come first because the buttons are placed in them by name. Buttons then follow the
// order of the command table, and a drop-down button stands where the first command of its menu
// comes up.
void MainWindow::construyeRibbon(ui::Ribbon* ribbon, Page page, const QStringList& tabs)
{
    for (const QString& t : tabs)
        ribbon->addTab(t);
    for (const CommandDef& c : commandTable()) {
        if (c.page != page)
            continue;
        if (c.menu.isEmpty()) {
            ribbon->addButton(c.tab, c.id, c.caption, ui::icono(c.icon));
            continue;
        }
        if (!ribbon->button(c.menu)) {
            // The result is used without a test: a menu named in the command table must also be in
            // the menu table.
            const MenuDef* m = findMenu(c.menu);
            ribbon->addMenuButton(m->tab, m->id, m->caption, ui::icono(m->icon),
                                  m->id == QLatin1String("btnReportesExpedientes"));
        }
        ribbon->addMenuItem(c.menu, c.id, c.caption, c.submenu);
    }
    // The id is the prefix plus the caption without spaces, so a tab "A B" would get
    // "btnEnDesarrolloAB". ejecuta() tests for that prefix before it searches the command table.
    if (page == Page::RecursosHumanos) {
        // The tabs still in development carry one button each that says so.
        for (const QString& t : tabsEnDesarrollo())
            ribbon->addButton(t, QStringLiteral("btnEnDesarrollo") + QString(t).remove(QLatin1Char(' ')), t,
                              ui::icono(QStringLiteral("x-office-document")));
    }
    connect(ribbon, &ui::Ribbon::triggered, this, &MainWindow::ejecuta);
}

void MainWindow::construyeBarraRapida()
{
    auto* bar = addToolBar(QStringLiteral("Acceso rápido"));
    bar->setObjectName(QStringLiteral("dxBarManager1Bar1"));
    bar->setMovable(false);
    bar->setIconSize(QSize(16, 16));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    QAction* skins = bar->addAction(ui::icono(QStringLiteral("preferences-desktop-theme-16")), QStringLiteral("Skins"));
    skins->setObjectName(QStringLiteral("btnSkins"));
    connect(skins, &QAction::triggered, this, [this] { ejecuta(QStringLiteral("btnSkins")); });
    auto* actActivaSkin = new QAction(this);
    actActivaSkin->setObjectName(QStringLiteral("actActivaSkin"));
    actActivaSkin->setShortcut(QKeySequence(Qt::Key_F12));
    // With this context F12 is not limited to the moments when the main window itself is active.
    actActivaSkin->setShortcutContext(Qt::ApplicationShortcut);
    connect(actActivaSkin, &QAction::triggered, this, [this] { ejecuta(QStringLiteral("btnSkins")); });
    addAction(actActivaSkin);

    QAction* usuario = bar->addAction(ui::icono(QStringLiteral("system-lock-screen-16")), QStringLiteral("Usuario"));
    usuario->setObjectName(QStringLiteral("btnUsuario"));
    connect(usuario, &QAction::triggered, this, [this] { ejecuta(QStringLiteral("btnUsuario")); });

    auto* tabsButton = new QToolButton(bar);
    tabsButton->setObjectName(QStringLiteral("btnTabs"));
    tabsButton->setText(QStringLiteral("Tabs"));
    tabsButton->setIcon(ui::icono(QStringLiteral("window-new-16")));
    tabsButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tabsButton->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(QStringLiteral("Pestañas"), tabsButton);
    menu->setObjectName(QStringLiteral("mnuPestanas"));
    auto* group = new QActionGroup(menu);
    const std::pair<const char*, const char*> items[] = {
        {"Arriba", "Top"}, {"Abajo", "Bottom"}, {"Derecha", "Right"}, {"Izquierda", "Left"}};
    for (const auto& [caption, value] : items) {
        QAction* a = menu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QStringLiteral("mnuTab") + QString::fromUtf8(caption));
        a->setCheckable(true);
        // The caption is what the user reads; this value is what is stored and what
        // aplicaPosicionTabs() compares.
        a->setData(QString::fromLatin1(value));
        group->addAction(a);
        // A named copy for the lambda, because a structured binding cannot be captured before
        // C++20.
        const QString pos = QString::fromLatin1(value);
        connect(a, &QAction::triggered, this, [this, pos] { cambiaPosicionTabs(pos); });
        m_tabActions << a;
    }
    tabsButton->setMenu(menu);
    bar->addWidget(tabsButton);

    m_actOcultar = bar->addAction(ui::icono(QStringLiteral("go-up-16")), QString());
    m_actOcultar->setObjectName(QStringLiteral("dxBarButtonOcultarMostrarMenu"));
    m_actOcultar->setToolTip(QStringLiteral("Ocultar o Mostrar la barra de opciones"));
    connect(m_actOcultar, &QAction::triggered, this, &MainWindow::ocultarMostrarMenu);
}

void MainWindow::construyeStatusBar()
{
    QStatusBar* sb = statusBar();
    sb->setObjectName(QStringLiteral("dxStatusBar"));
    sb->setSizeGripEnabled(true);
    for (int i = 0; i < 5; ++i) {
        // The database path is cut in the middle; its tool tip holds it whole.
        QLabel* l = i == 4 ? new ui::EtiquetaRecortada(sb) : new QLabel(sb);
        l->setObjectName(QStringLiteral("panel%1").arg(i));
        l->setFrameShape(QFrame::StyledPanel);
        l->setFrameShadow(QFrame::Sunken);
        l->setContentsMargins(4, 0, 4, 0);
        if (i < 4)
            l->setFixedWidth(kPanelWidths[i]);
        else   // a long database path is cut, never pushes the other panels over each other
            l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        if (i == 2 || i == 3)
            l->setAlignment(Qt::AlignCenter);
        sb->addWidget(l, i == 4 ? 1 : 0);
        // The place in this list is the panel number that setStatusText() receives.
        m_panels << l;
    }
    m_panels[1]->setToolTip(QStringLiteral("Usuario"));
    m_panels[4]->setToolTip(kToolTipBaseDeDatos);
}

QString MainWindow::statusText(int panel) const
{
    return panel >= 0 && panel < m_panels.size() ? m_panels[panel]->text() : QString();
}

void MainWindow::setStatusText(int panel, const QString& text)
{
    // Text for panel 0 belongs to one child window, the other panels to the whole program. Without
    // a child the lookup gives the null key, under which the text of the main window itself is
    // kept.
    if (panel == 0) {
        // The current window, not the active one: with a modal dialog or
        // another program in front no child is active, yet its text stays.
        escribeEstado(m_claveVentana.value(ventanaDe(m_mdi ? m_mdi->currentSubWindow() : nullptr)), 0, text);
        return;
    }
    escribeEstado(nullptr, panel, text);
}

// The writes of setStatusText() and of the child windows' own status callbacks meet here. A panel
// number outside 0 to 4 is ignored, and `ventana` matters only for panel 0.
void MainWindow::escribeEstado(EstadoPorVentana::Clave ventana, int panel, const QString& text)
{
    if (panel < 0 || panel >= m_panels.size())
        return;
    if (panel == 0) {
        // The text is kept under its key in either case; the result tells whether it belongs on
        // screen now. A window in the background can thus write without covering the text of the
        // one in front.
        if (m_estado.escribe(ventana, text))
            m_panels[0]->setText(text);
        return;
    }
    m_panels[panel]->setText(text);
    // The label may cut the path, so the tool tip carries it whole; an empty path brings back the
    // fixed hint.
    if (panel == 4)
        m_panels[panel]->setToolTip(text.isEmpty() ? kToolTipBaseDeDatos : text);
}

void MainWindow::muestraEstadoDeVentana()
{
    // Makes the current window's key the active one and gets the text kept for it, so changing
    // tabs changes panel 0.
    const QString& texto = m_estado.activa(m_claveVentana.value(ventanaDe(m_mdi->currentSubWindow())));
    if (!m_panels.isEmpty())
        m_panels[0]->setText(texto);
}

int MainWindow::statusPanelWidth(int panel) const
{
    return panel >= 0 && panel < m_panels.size() ? m_panels[panel]->width() : 0;
}

void MainWindow::actualizaCaption()
{
    // Null when no child is active, for instance while a window outside the tab area is; the title
    // is then the plain caption.
    QMdiSubWindow* active = m_mdi ? m_mdi->activeSubWindow() : nullptr;
    // The close button shows on the active tab only.
    if (auto* bar = m_mdi ? m_mdi->findChild<QTabBar*>() : nullptr) {
        for (int i = 0; i < bar->count(); ++i) {
            // The style decides on which side the close button sits, so both are tried.
            for (auto side : {QTabBar::LeftSide, QTabBar::RightSide})
                if (QWidget* b = bar->tabButton(i, side))
                    b->setVisible(i == bar->currentIndex());
        }
    }
    // widget() is the frame here, whose title follows that of the window inside.
    if (active && active->widget())
        setWindowTitle(m_caption + QStringLiteral(" - ") + active->widget()->windowTitle());
    else
        setWindowTitle(m_caption);
}

bool MainWindow::muestraLogin()
{
    return abreLogin();
}

// Reached through the hook that the login window gives its flow. What `v` does not name is hidden,
// so each call replaces the earlier state completely and nothing of the previous login stays
// visible.
void MainWindow::aplicaVisibilidad(const RibbonVisibility& v)
{
    for (const CommandDef& c : commandTable()) {
        ui::Ribbon* r = c.page == Page::RecursosHumanos ? m_ribbonRH : m_ribbonCA;
        // construyeRibbon() put each command in either as a button or as a menu item, so both
        // lookups are tried and the one that finds nothing is skipped.
        if (QToolButton* b = r->button(c.id))
            b->setVisible(v.command(c.id));
        if (QAction* a = r->menuItem(c.id))
            a->setVisible(v.command(c.id));
    }
    for (const MenuDef& m : menuTable()) {
        ui::Ribbon* r = m.page == Page::RecursosHumanos ? m_ribbonRH : m_ribbonCA;
        if (QToolButton* b = r->button(m.id))
            b->setVisible(v.menu(m.id));
    }
    for (const QString& t : tabsAsistencia())
        m_ribbonCA->setTabVisible(t, v.tab(t));
    for (const QString& t : tabsRecursosHumanos())
        m_ribbonRH->setTabVisible(t, v.tab(t));
}

QWidget* MainWindow::ventana(const QString& windowClass) const
{
    return qobject_cast<QWidget*>(m_registry.get(windowClass));
}

int MainWindow::runModal(QDialog* dialog)
{
    return m_modal(dialog);
}

// The one way from a command id to its effect, shared by both ribbons and the quick bar. An id
// that is not in the command table does nothing.
void MainWindow::ejecuta(const QString& commandId)
{
    if (commandId.startsWith(QLatin1String("btnEnDesarrollo"))) {
        m_deps.boxes->show(this, kCaptionTarvex, QStringLiteral("En desarrollo"), ui::MsgIcon::None);
        return;
    }
    const CommandDef* c = findCommand(commandId);
    if (!c)
        return;
    // The decision rests on four facts: the command, the login state, whether a window of the
    // class is registered, and whether child windows are open. The switch below only carries it
    // out.
    const bool exists = m_registry.contains(c->windowClass);
    const bool children = !m_mdi->subWindowList().isEmpty();
    const DispatchDecision d = decideDispatch(*c, m_state, exists, children);
    switch (d.action) {
    case DispatchAction::Ignore:
        return;
    case DispatchAction::Message:
        m_deps.boxes->show(this, kCaptionTarvex, d.message, ui::MsgIcon::None);
        return;
    case DispatchAction::BringToFront:
        if (QWidget* w = ventana(c->windowClass)) {
            // The registry knows the inner window, the tab area only the sub-windows, so each tab
            // is compared by what it holds. A window without a tab, such as a dialog, matches none
            // and is just raised.
            for (QMdiSubWindow* sub : m_mdi->subWindowList())
                if (ventanaDe(sub) == w) {
                    sub->showNormal();
                    m_mdi->setActiveSubWindow(sub);
                }
            w->raise();
        }
        return;
    case DispatchAction::Create:
        abreVentana(*c, false);
        return;
    case DispatchAction::ShowModal:
        abreVentana(*c, true);
        return;
    case DispatchAction::OpenLogin:
        abreLogin();
        return;
    case DispatchAction::OpenSkins:
        abreSkins();
        return;
    }
}

// Asks the factory registered for the class. When there is none, or it returns null, a placeholder
// with the same class name and caption takes its place.
QWidget* MainWindow::creaVentana(const CommandDef& c, QWidget* parent, bool modal, CoreServices& services)
{
    if (WindowFactory factory = windowFactory(c.windowClass)) {
        if (QWidget* w = factory(services, parent))
            return w;
    }
    if (modal) {
        // The placeholder is put inside a dialog because runModal() needs a QDialog.
        auto* dlg = new QDialog(parent);
        dlg->setObjectName(c.windowClass);
        dlg->setWindowTitle(c.windowCaption);
        auto* lay = new QVBoxLayout(dlg);
        lay->addWidget(new PlaceholderWindow(c.windowClass, c.windowCaption, ui::icono(c.icon), dlg));
        return dlg;
    }
    return new PlaceholderWindow(c.windowClass, c.windowCaption, ui::icono(c.icon.isEmpty() ? QStringLiteral("x-office-document") : c.icon));
}

// Opens the window of a command either as a modal dialog or as a new tab. The modal branch reuses
// a registered dialog; the tab branch creates without looking, so ejecuta() has to find out first
// whether the window exists.
void MainWindow::abreVentana(const CommandDef& c, bool modal)
{
    if (modal) {
        auto* dlg = qobject_cast<QDialog*>(ventana(c.windowClass));
        if (!dlg) {
            dlg = qobject_cast<QDialog*>(creaVentana(c, this, true, *m_services));
            if (!dlg)
                return;
            m_registry.set(c.windowClass, dlg);
        }
        // Blocks until the dialog ends. It is not deleted here, so the next call can show the same
        // one again.
        runModal(dlg);
        return;
    }
    // What the window writes in panel 0 while it is built and loads is its
    // own, shown once it is in front.
    auto propios = std::make_unique<CoreServices>(*m_services);
    // The address of the copy is the key. Moving the unique_ptr into m_serviciosVentana later
    // moves only the pointer, so key and references stay valid.
    const EstadoPorVentana::Clave clave = propios.get();
    // Set before the window is created, since the window may already write to the status bar in
    // its constructor.
    propios->status = [this, clave](int panel, const QString& text) { escribeEstado(clave, panel, text); };
    QWidget* w = creaVentana(c, nullptr, false, *propios);
    if (!w) {
        // Drops what the failed window may have written under its key.
        m_estado.cierra(clave);
        return;
    }
    // The window works on a reference to this copy, so the copy must be kept at least as long as
    // the window.
    m_serviciosVentana.push_back(std::move(propios));
    m_claveVentana.insert(w, clave);
    // By the time `destroyed` is sent, `w` is no longer a complete widget; only its address is
    // used, as a key. With m_vigia as context the connection ends when that object does. Panel 0
    // then shows whatever text is visible once this key is gone.
    connect(w, &QObject::destroyed, m_vigia.get(), [this, w, clave] {
        m_claveVentana.remove(w);
        m_estado.cierra(clave);
        if (!m_panels.isEmpty())
            m_panels[0]->setText(m_estado.visible());
    });
    // Closing has to delete the window, as it is the `destroyed` signal that clears its status
    // text and removes its tab.
    w->setAttribute(Qt::WA_DeleteOnClose);
    if (w->windowTitle().isEmpty())
        w->setWindowTitle(c.windowCaption);
    m_registry.set(c.windowClass, w);
    QMdiSubWindow* sub = m_mdi->addSubWindow(new MarcoVentana(w));
    // Closing the tab takes the frame and its window along. The close below is queued so that it
    // runs after the destruction of `w` has ended, and Qt drops it if the sub-window has gone by
    // then.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // A window that closes itself takes its tab with it.
    connect(w, &QObject::destroyed, sub, &QMdiSubWindow::close, Qt::QueuedConnection);
    sub->setWindowIcon(w->windowIcon().isNull() ? windowIcon() : w->windowIcon());
    connect(w, &QWidget::windowTitleChanged, this, [this] { actualizaCaption(); });
    sub->showMaximized();
    m_mdi->setActiveSubWindow(sub);
    // QMdiArea gives no access to its tab bar, so it is looked up as a child. Without this call
    // the tabs would stretch over the whole width.
    if (auto* bar = m_mdi->findChild<QTabBar*>())
        bar->setExpanding(false);
    actualizaCaption();
}

// Shows the login and returns whether the connection is valid afterwards. At the start a false
// result ends the program; from ejecuta() the result is not used, so the program goes on.
bool MainWindow::abreLogin()
{
    // A fresh window at every opening.
    auto* login = new LoginWindow(*m_services, this);
    m_registry.set(QStringLiteral("TfrmPassword"), login);
    runModal(login);
    // Read before the delete, because the answer comes from the flow that the dialog owns.
    const bool ok = login->conexionValida();
    delete login;
    return ok;
}

void MainWindow::abreSkins()
{
    // Not modal and deleted on closing, so the registry has it only while it is open; a second
    // call just brings it to the front.
    auto* chooser = qobject_cast<SkinChooser*>(ventana(QStringLiteral("TfrmSelectSkins")));
    if (!chooser) {
        chooser = new SkinChooser(*m_config, *m_deps.boxes, this);
        chooser->setAttribute(Qt::WA_DeleteOnClose);
        m_registry.set(QStringLiteral("TfrmSelectSkins"), chooser);
        // The brush of the tab area was copied from the palette and has to be taken again after
        // each change of skin.
        connect(chooser, &SkinChooser::skinCambiado, this, [this] { m_mdi->setBackground(palette().brush(QPalette::Dark)); });
    }
    chooser->show();
    chooser->raise();
}

void MainWindow::btnModuloClick()
{
    // The property tells which page is in front: 0 for attendance, 1 for human resources. Icon,
    // page, caption and tool tip change together with it.
    if (m_btnModulo->property("imagen").toInt() == 1) {
        m_btnModulo->setProperty("imagen", 0);
        m_btnModulo->setIcon(ui::icono(QStringLiteral("appointment")));
        m_pages->setCurrentWidget(m_ribbonCA);
        m_caption = QStringLiteral("Tarvex Korvalin ") + VersionPrograma() + QStringLiteral(" | Control de Asistencia");
        m_btnModulo->setToolTip(QStringLiteral("Control de Asistencia"));
    } else {
        m_btnModulo->setProperty("imagen", 1);
        m_btnModulo->setIcon(ui::icono(QStringLiteral("system-users")));
        m_pages->setCurrentWidget(m_ribbonRH);
        m_caption = QStringLiteral("Tarvex Korvalin ") + VersionPrograma() + QStringLiteral(" | Recursos Humanos");
        m_btnModulo->setToolTip(QStringLiteral("Recursos Humanos"));
    }
    actualizaCaption();
}

void MainWindow::ocultarMostrarMenu()
{
    // isHidden() asks whether the panel itself was hidden, so the answer does not depend on
    // whether the main window is on screen.
    const bool mostrar = m_pnlTop->isHidden();
    m_pnlTop->setVisible(mostrar);
    m_actOcultar->setIcon(ui::icono(mostrar ? QStringLiteral("go-up-16") : QStringLiteral("go-down-16")));
}

// A name other than "Bottom", "Left" or "Right" ends as "Top".
void MainWindow::aplicaPosicionTabs(const QString& position)
{
    QTabWidget::TabPosition p = QTabWidget::North;
    if (position == QLatin1String("Bottom"))
        p = QTabWidget::South;
    else if (position == QLatin1String("Left"))
        p = QTabWidget::West;
    else if (position == QLatin1String("Right"))
        p = QTabWidget::East;
    m_mdi->setTabPosition(p);
    // Taken from the position really set, not from the argument, so an unknown name ticks the
    // entry for "Top".
    const QString effective = p == QTabWidget::South ? QStringLiteral("Bottom")
        : p == QTabWidget::West                      ? QStringLiteral("Left")
        : p == QTabWidget::East                      ? QStringLiteral("Right")
                                                     : QStringLiteral("Top");
    // setChecked() does not send `triggered`, so ticking an entry does not lead back into
    // cambiaPosicionTabs().
    for (QAction* a : m_tabActions)
        a->setChecked(a->data().toString() == effective);
}

QString MainWindow::posicionTabs() const
{
    switch (m_mdi->tabPosition()) {
    case QTabWidget::South: return QStringLiteral("Bottom");
    case QTabWidget::West: return QStringLiteral("Left");
    case QTabWidget::East: return QStringLiteral("Right");
    default: return QStringLiteral("Top");
    }
}

// The choice made by the user: applied at once and stored, so that the constructor finds it at the
// next start.
void MainWindow::cambiaPosicionTabs(const QString& position)
{
    aplicaPosicionTabs(position);
    ini::RegistroTab reg = m_deps.registryFile.isEmpty() ? ini::RegistroTab() : ini::RegistroTab(m_deps.registryFile);
    reg.RegTabPosition(position);
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Runs on each activation of the window, also on coming back from another program, so one
    // session can leave several of these lines in the log. Losing the activation writes nothing.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_log->RegistraBitacoraArchivo(m_log->sello() + QStringLiteral("|Tarvex") + VersionPrograma()
                                       + QStringLiteral("|Inicio de Tarvex"));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A window can receive more than one close event; the flag keeps the leaving entry and the log
    // line to one each.
    if (!m_cerrado) {
        m_cerrado = true;
        m_audit->RegBitacora(kConceptoSalida, VersionPrograma());
        m_log->RegistraBitacoraArchivo(m_log->sello() + QStringLiteral("|Tarvex") + VersionPrograma()
                                       + QStringLiteral("|Fin de Tarvex"));
        // The entries above are written before the children close. A child that refuses does not
        // stop the end, because the event is accepted in any case and the destructor deletes what
        // is left.
        m_mdi->closeAllSubWindows();
    }
    event->accept();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // At 790 pixels panel 0 gets 395. The list is empty until construyeStatusBar() has run.
    if (!m_panels.isEmpty())
        m_panels[0]->setFixedWidth(width() / 2);
    // The height depends on the width, so it is worked out again on each resize.
    m_pnlTop->setFixedHeight(alturaPanelSuperior(width()));
}

int MainWindow::alturaPanelSuperior(int anchoVentana) const
{
    // 90 pixels, or what the ribbon needs in this look when that is more;
    // 20 more for a narrow window.
    const int base = qMax(90, m_pages->sizeHint().height() + 2);
    // With a size hint of 80 the base is 90, with one of 100 it is 102. A window of 780 pixels or
    // more gets the base, one of 779 gets 20 more, so 110 or 122.
    return anchoVentana > 779 ? base : base + 20;
}

} // namespace tarvex::core
