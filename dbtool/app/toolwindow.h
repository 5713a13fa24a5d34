#pragma once
// The window of the setup tool: connection settings, connection test,
// database creation and the page of the incident catalogue.
#include "dbtool/app/toolconfig.h"
#include "dbtool/creation/runner.h"
#include "platform/ui/seams.h"
#include "shared/db/session.h"
#include "shared/secrets.h"
#include "shared/textlog.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class QAction;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace tarvex::dbtool {

// What the window is given from outside.
struct ToolServices {
    // The folder of the program file, with a trailing separator.
    QString programFolder;
    ui::MessageBoxes& boxes;
    ui::FileDialogs& files;
    ui::Clock& clock;
    const TextLog& log;
    // Key texts and default passwords (the tool uses the database-password
    // key text and the default administrator password).
    Secrets secrets;
    // Called after every status text of a creation so the window repaints
    // and stays live; the program lets pending events run, tests may observe.
    std::function<void()> pumpEvents;
    // Last look at the options of a creation before it starts (tests force
    // a failing step through it); unset in the program.
    std::function<void(CreationOptions&)> prepareCreation;
};

class TfrmMainTarvexDBFB : public QMainWindow, private CreationObserver {
    Q_OBJECT
public:
    explicit TfrmMainTarvexDBFB(ToolServices services, QWidget* parent = nullptr);
    ~TfrmMainTarvexDBFB() override;

    // Connects with the values of the boxes unless already connected.
    // A failure is logged and shown here; the answer is false then.
    bool ConectaDB();
    // After ConectaDB: false, with its box and the connection closed, for a
    // database whose creation did not finish.
    bool creacionTerminada();
    // Writes the boxes into Tarvex.ini (only when the file exists).
    void GuardarConfig();

    void btnProbarConexionClick();
    void btnCrearBaseDeDatosClick();

    // A creation is under way.
    bool isCreating() const { return m_runner.isRunning() || m_creating; }
    // The result of the last creation.
    const CreationResult& lastCreation() const { return m_lastCreation; }
    // The window's own connection (connection test).
    db::Session& session() { return *m_session; }
    // The incident catalogue chosen on the page "Incidencias".
    Flavour flavour() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void buildUi();
    QWidget* buildDatabasePage();
    QWidget* buildIncidentPage();
    void browseDatabase();
    void setCreating(bool on);
    ToolConnection boxValues() const;
    db::ConnectionSettings connectionSettings() const;

    // CreationObserver
    void status(const QString& text) override;
    void errorBox(const QString& caption, const QString& text) override;
    void informationBox(const QString& caption, const QString& text) override;
    void progress(int done, int total) override;

    ToolServices m_s;
    std::unique_ptr<db::Session> m_session;
    CreationRunner m_runner;
    CreationResult m_lastCreation;
    bool m_creating = false;

    QTabWidget* pcPaginas = nullptr;
    QWidget* tsDB = nullptr;
    QWidget* tsIncidencias = nullptr;
    QLineEdit* edServer = nullptr;
    QLineEdit* edUserName = nullptr;
    QLineEdit* edPassword = nullptr;
    QToolButton* imgVePassword = nullptr;
    QSpinBox* edPort = nullptr;
    QLineEdit* edDataBase = nullptr;
    QToolButton* btnBuscarDataBase = nullptr;
    QPushButton* btnCrearBaseDeDatos = nullptr;
    QPushButton* btnProbarConexion = nullptr;
    QButtonGroup* rgIncidencias = nullptr;
    QLabel* lblStatus = nullptr;
    QProgressBar* pbProgreso = nullptr;
    QAction* mnuSalir = nullptr;
};

} // namespace tarvex::dbtool
