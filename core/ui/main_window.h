#pragma once
// The main window: a multiple-document window with a ribbon of commands, a
// quick-access bar, a five-panel status bar and a tabbed area in which every
// feature window opens as a child. It owns the login state, the shared
// connection, the audit trail and the registry of open windows.
#include "core/logic/audit.h"
#include "core/logic/connection.h"
#include "core/logic/dispatch.h"
#include "core/logic/estado_ventanas.h"
#include "core/logic/login_state.h"
#include "core/logic/services.h"
#include "core/logic/visibility.h"
#include "platform/ini/configuracion.h"
#include "shared/secrets.h"
#include "shared/textlog.h"

#include <QMainWindow>
#include <QHash>
#include <functional>
#include <vector>
#include <memory>

class QDialog;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QStackedWidget;
class QToolButton;

namespace tarvex::ui {
class AppExit;
class Clock;
class FileDialogs;
class MessageBoxes;
class Ribbon;
class ShellOpener;
} // namespace tarvex::ui

namespace tarvex::core {

struct MainWindowDeps {
    QString programFolder;
    ui::MessageBoxes* boxes = nullptr;
    ui::FileDialogs* dialogs = nullptr;
    ui::ShellOpener* shell = nullptr;
    const ui::Clock* clock = nullptr;
    ui::AppExit* exit = nullptr;
    Secrets secrets = Secrets::defaults();
    // Where the tab position is kept: empty for the platform's store, a
    // settings file of its own in tests.
    QString registryFile;
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(const MainWindowDeps& deps, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Shows the login window modally. False when no login succeeded (the
    // login has then ended the program through the exit seam).
    bool muestraLogin();

    // Runs a command of the ribbon or the quick-access bar by its id.
    void ejecuta(const QString& commandId);
    // Shows and hides tabs, drop-down buttons and commands.
    void aplicaVisibilidad(const RibbonVisibility& v);

    // The open window of a class (nullptr when none).
    QWidget* ventana(const QString& windowClass) const;
    QMdiArea* mdiArea() const { return m_mdi; }
    // The window a tab of the MDI area shows (inside the frame that scrolls it).
    static QWidget* ventanaDe(const QMdiSubWindow* sub);
    ui::Ribbon* ribbonAsistencia() const { return m_ribbonCA; }
    ui::Ribbon* ribbonRecursosHumanos() const { return m_ribbonRH; }
    QWidget* panelSuperior() const { return m_pnlTop; }
    QString statusText(int panel) const;
    // Panel 0 is the window in front's: a text written there through the
    // shared services belongs to the current child window.
    void setStatusText(int panel, const QString& text);
    int statusPanelWidth(int panel) const;

    CoreServices& services() { return *m_services; }
    LoginState& state() { return m_state; }
    SharedConnection& connection() { return *m_connection; }
    const TextLog& textLog() const { return *m_log; }
    QString captionBase() const { return m_caption; }

    // How modal windows run (QDialog::exec by default); tests replace it.
    using ModalRunner = std::function<int(QDialog*)>;
    void setModalRunner(ModalRunner runner) { m_modal = std::move(runner); }
    int runModal(QDialog* dialog);

    // Window commands.
    void btnModuloClick();
    void ocultarMostrarMenu();
    // "Top", "Bottom", "Left" or "Right": applied and stored.
    void cambiaPosicionTabs(const QString& position);
    QString posicionTabs() const;
    // Height of the command area for a window width.
    int alturaPanelSuperior(int anchoVentana) const;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void construyeRibbon(ui::Ribbon* ribbon, Page page, const QStringList& tabs);
    void construyeBarraRapida();
    void construyeStatusBar();
    void aplicaSkinInicial();
    void aplicaPosicionTabs(const QString& position);
    void abreVentana(const CommandDef& c, bool modal);
    bool abreLogin();
    void abreSkins();
    void actualizaCaption();
    QWidget* creaVentana(const CommandDef& c, QWidget* parent, bool modal, CoreServices& services);
    void escribeEstado(EstadoPorVentana::Clave ventana, int panel, const QString& text);
    void muestraEstadoDeVentana();

    MainWindowDeps m_deps;
    LoginState m_state;
    std::unique_ptr<TextLog> m_log;
    std::unique_ptr<ini::Configuracion> m_config;
    std::unique_ptr<SharedConnection> m_connection;
    std::unique_ptr<AuditTrail> m_audit;
    std::unique_ptr<CoreServices> m_services;
    WindowRegistry m_registry;
    // Each child window of the tabbed area gets its own copy of the services,
    // whose status seam writes as that window (the copy's address is its key
    // in m_estado). A copy (a few references) lives as long as this window:
    // whatever the child left behind it may still hold it.
    std::vector<std::unique_ptr<CoreServices>> m_serviciosVentana;
    QHash<const QWidget*, EstadoPorVentana::Clave> m_claveVentana;
    EstadoPorVentana m_estado;
    // Context of the calls a closing child makes into this window: gone with
    // the members, so a child deleted later calls nothing.
    std::unique_ptr<QObject> m_vigia = std::make_unique<QObject>();
    ModalRunner m_modal;

    QString m_caption;
    QWidget* m_pnlTop = nullptr;
    QToolButton* m_btnModulo = nullptr;
    QStackedWidget* m_pages = nullptr;
    ui::Ribbon* m_ribbonCA = nullptr;
    ui::Ribbon* m_ribbonRH = nullptr;
    QMdiArea* m_mdi = nullptr;
    QList<QLabel*> m_panels;
    QAction* m_actOcultar = nullptr;
    QList<QAction*> m_tabActions;
    bool m_cerrado = false;
};

} // namespace tarvex::core
