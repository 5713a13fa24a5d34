/*
 * Runs the real main window, its login window, ribbons, status bar and child windows against a
 * temporary program folder and the shared test database. The fixture hands the window recorders
 * for boxes, dialogs, shell and exit, and a modal runner that answers each dialog from code, so no
 * test waits for a user. Most tests log in through loggedIn, run commands by name with ejecuta and
 * then look at the open windows, the captions, the recorded boxes and the files on disk. Closed
 * windows are deleted later by Qt, so tests that expect a pointer to be gone deliver the deferred
 * deletes themselves. Window factories and skins belong to the whole process and are put back by
 * the tests that replace them.
 */
#include "core/logic/commands.h"
#include "core/logic/estado_ventanas.h"
#include "core/logic/rango_fechas.h"
#include "core/ui/login_window.h"
#include "core/ui/main_window.h"
#include "core/ui/placeholder_window.h"
#include "core/ui/skin_chooser.h"
#include "core/ui/window_factory.h"
#include "platform/ini/inifile.h"
#include "platform/ini/registro.h"
#include "platform/ui/elided_label.h"
#include "platform/ui/recording_seams.h"
#include "platform/ui/ribbon.h"
#include "platform/ui/skins.h"
#include "shared/cipher.h"
#include "tests/core/core_fixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTableWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QPushButton>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QToolButton>

using namespace tarvex;
using namespace tarvex::core;

namespace {

// WriteOnly truncates, so an earlier version of the file is replaced. The destructor closes the
// file before the caller goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened gives an empty string, so counting lines in a log not yet written
// yields 0 instead of a failure. Latin-1 maps each byte to one character, which suits the plain
// texts searched for.
QString readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

// A program folder with Tarvex.ini pointing at the test database, and a main
// window over it whose modal windows are driven by the test.
class MainWindowTest : public ::testing::Test {
protected:
    // Files come first and the window later: makeWindow needs Tarvex.ini and Empresas.db in place.
    // deps holds pointers to members of the fixture, so a window must be destroyed before the
    // fixture is; the tests do so by keeping it in a local variable.
    void SetUp() override
    {
        db = &test::TestDatabase::shared();
        test::ensureCoreTables(db->session());
        // The company row is shared by the tests. Audit switch and name are set here, so that a
        // value left by another test does no harm.
        db->session().exec(QStringLiteral("UPDATE Empresa SET Bitacora = 0, RazonSocial = ? WHERE ID = 1"),
                           {QStringLiteral("Demo")});
        folder = test::tempDir(QStringLiteral("prog"));
        writeIni();
        installCompanyList();
        deps.programFolder = folder;
        deps.boxes = &boxes;
        deps.dialogs = &dialogs;
        deps.shell = &shell;
        deps.clock = &clock;
        deps.exit = &exitSeam;
        // The stored tab position goes to a file in the test's folder, so tests neither read nor
        // change settings of the machine.
        deps.registryFile = folder + QStringLiteral("/registro.ini");
    }

    void writeIni(bool withFile = true)
    {
        // The old file goes first, so writeIni(false) is the way to test a program without
        // Tarvex.ini, also while a window is already open.
        QFile::remove(folder + QStringLiteral("/Tarvex.ini"));
        if (!withFile)
            return;
        // GP=1 together with an enciphered password makes the login window open with its password
        // filled in. The modal runner relies on it: it types the user name and nothing else.
        const QString pw = Encripta(QStringLiteral("masterkey"), Secrets::defaults().claveBaseDatos);
        writeFile(folder + QStringLiteral("/Tarvex.ini"),
                  ("[Firebird]\r\nServer=embebido\r\nDataBase=" + db->path() + "\r\nUserName=SYSDBA\r\nPassword=" + pw
                   + "\r\nGP=1\r\nPort=3050\r\n[Tarvex]\r\nSkin=\r\n")
                      .toLatin1());
    }

    // The company list installed with the program.
    void installCompanyList()
    {
        // Qt keeps SQL connections by name for the whole process; the folder in the name keeps
        // fixtures from colliding.
        const QString name = QStringLiteral("instalador-") + folder;
        {
            // Query and handle live in this block so that they are gone when the connection is
            // removed by name below.
            QSqlDatabase sq = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            sq.setDatabaseName(folder + QStringLiteral("/Empresas.db"));
            ASSERT_TRUE(sq.open());
            QSqlQuery q(sq);
            ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE Empresas (ID INTEGER PRIMARY KEY, Empresa TEXT, Server TEXT, "
                                              "DB TEXT, UserName TEXT, Password TEXT)")));
            sq.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    std::unique_ptr<MainWindow> makeWindow()
    {
        auto w = std::make_unique<MainWindow>(deps);
        // Stands in for running the dialog: nothing blocks, and the return value is what the
        // window takes as the dialog's result. loginUser is read when the dialog comes up, so a
        // test can change it between two logins of the same window.
        w->setModalRunner([this](QDialog* d) {
            modalShown << d->objectName();
            if (auto* login = qobject_cast<LoginWindow*>(d)) {
                // An empty name plays the user who closes the login. Any other name is typed in
                // and accepted through the button's handler, which may itself accept or refuse.
                if (loginUser.isEmpty()) {
                    login->reject();   // closed without logging in
                    return 0;
                }
                login->edUserName->setText(loginUser);
                login->btnAceptarClick();
                return login->result();
            }
            // Dialogs other than the login are just recorded and answered with 0 at once; they are
            // not shown.
            return 0;
        });
        return w;
    }

    // A main window after a login as `user`.
    std::unique_ptr<MainWindow> loggedIn(const QString& user = QStringLiteral("SYSDBA"))
    {
        // Must be set before muestraLogin, which brings up the dialog that reads it.
        loginUser = user;
        auto w = makeWindow();
        w->show();
        // EXPECT and not ASSERT, because GoogleTest allows its fatal checks in functions returning
        // void alone. After a failed login the window is still returned.
        EXPECT_TRUE(w->muestraLogin());
        return w;
    }

    int subWindows(MainWindow& w) { return w.mdiArea()->subWindowList().size(); }

    test::TestDatabase* db = nullptr;
    QString folder;
    MainWindowDeps deps;
    ui::RecordingMessageBoxes boxes;
    ui::RecordingFileDialogs dialogs;
    ui::RecordingShellOpener shell;
    ui::FixedClock clock;
    ui::RecordingAppExit exitSeam;
    // Empty means that the next login is cancelled.
    QString loginUser;
    // One entry per dialog brought up, in order and with repetitions, so tests can count how often
    // a window was shown.
    QStringList modalShown;
};

} // namespace

TEST_F(MainWindowTest, CreationSetsCaptionSkinFoldersAndTabPosition)
{
    // Written before the window exists, since the stored position is read while it is created.
    ini::RegistroTab(deps.registryFile).RegTabPosition(QStringLiteral("Left"));
    auto w = makeWindow();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Tarvex Korvalin - Dahua  Ver 3.1.0.1 | Control de Asistencia"));
    EXPECT_EQ(ui::currentSkin(), QStringLiteral("Office2010Blue"));   // blank Skin in Tarvex.ini
    EXPECT_TRUE(QDir(folder).exists(QStringLiteral("Reportes")));
    EXPECT_TRUE(QDir(folder).exists(QStringLiteral("tmp")));
    EXPECT_EQ(w->posicionTabs(), QStringLiteral("Left"));
    EXPECT_EQ(w->state().sRutaPrograma, folder + QLatin1Char('/'));
    EXPECT_EQ(w->ribbonRecursosHumanos()->tabCaptions().size(), 6);
    // The tabs still in development exist, and are among the six counted above, but stay hidden.
    for (const QString& t : tabsEnDesarrollo())
        EXPECT_FALSE(w->ribbonRecursosHumanos()->isTabVisible(t)) << t.toStdString();
    EXPECT_TRUE(w->ribbonRecursosHumanos()->isTabVisible(QStringLiteral("Expedientes")));

    // The registry text is compared exactly; the tool's skin value is kept.
    ini::RegistroTab(deps.registryFile).RegTabPosition(QStringLiteral("left"));
    // The second window has neither an accepted tab position nor an ini file: "left" in lower case
    // is not "Left", so the tabs go to "Top", and the skin is the design skin and not the one used
    // for a blank Skin entry.
    writeIni(false);
    auto w2 = makeWindow();
    EXPECT_EQ(w2->posicionTabs(), QStringLiteral("Top"));
    EXPECT_EQ(ui::currentSkin(), ui::designSkin());
    // The change is stored at once; a new reader of the same file sees it without the window being
    // closed.
    w2->cambiaPosicionTabs(QStringLiteral("Bottom"));
    EXPECT_EQ(ini::RegistroTab(deps.registryFile).lee(), QStringLiteral("Bottom"));
}

TEST_F(MainWindowTest, LoginFillsStatusBarAndModuleSwitchChangesCaption)
{
    auto w = loggedIn();
    EXPECT_EQ(w->statusText(1), QStringLiteral("SYSDBA"));
    EXPECT_EQ(w->statusText(4), db->path());
    EXPECT_EQ(w->state().sRazonSocial, QStringLiteral("Demo"));
    EXPECT_TRUE(exitSeam.codes.isEmpty());

    // Each click switches between the two modules, so two clicks lead back to the first. The
    // caption made at creation has "- Dahua" in it; the ones made by the switch do not.
    w->btnModuloClick();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Tarvex Korvalin  Ver 3.1.0.1 | Recursos Humanos"));
    w->btnModuloClick();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Tarvex Korvalin  Ver 3.1.0.1 | Control de Asistencia"));

    w->resize(780, 600);
    // Taken as the reference at 780 pixels, the smallest width with the lower panel. One pixel
    // less, 779, has to give 20 pixels more height.
    const int wide = w->panelSuperior()->height();
    EXPECT_GE(wide, 90);
    EXPECT_GE(wide, w->ribbonAsistencia()->sizeHint().height());   // nothing clipped
    // The first status panel takes half the window: 390 of 780 here, and 395 of 790 in the test of
    // the panels further down.
    EXPECT_EQ(w->statusPanelWidth(0), 390);
    w->resize(779, 600);
    EXPECT_EQ(w->panelSuperior()->height(), wide + 20);
    // One method both hides and shows the upper panel, so the second call has to undo the first.
    w->ocultarMostrarMenu();
    EXPECT_TRUE(w->panelSuperior()->isHidden());
    w->ocultarMostrarMenu();
    EXPECT_FALSE(w->panelSuperior()->isHidden());
}

TEST_F(MainWindowTest, EveryCommandOpensItsWindowOnceForTheAdministrator)
{
    auto w = loggedIn();
    // Runs over the command table itself, so a command added there is covered without changing the
    // test. The three kinds left out do not open an ordinary child window.
    for (const CommandDef& c : commandTable()) {
        if (c.kind == OpenKind::CompanyChange || c.kind == OpenKind::Skins || c.kind == OpenKind::Modal)
            continue;
        w->ejecuta(c.id);
        QWidget* win = w->ventana(c.windowClass);
        ASSERT_NE(win, nullptr) << c.id.toStdString();
        EXPECT_EQ(win->windowTitle(), c.windowCaption) << c.id.toStdString();
        EXPECT_EQ(w->windowTitle(), w->captionBase() + QStringLiteral(" - ") + c.windowCaption);
        // Counted after the first click and before the second: the comparison fails if the second
        // click adds a window, however many are already open.
        const int open = subWindows(*w);
        w->ejecuta(c.id);   // a second click creates nothing
        EXPECT_EQ(subWindows(*w), open) << c.id.toStdString();
        EXPECT_EQ(w->ventana(c.windowClass), win);
    }
    EXPECT_TRUE(boxes.messages.isEmpty());
    w->mdiArea()->closeAllSubWindows();
    QApplication::processEvents();
    // Closing merely posts the deletion, and processEvents leaves such events for a return to an
    // outer event loop, which a test does not have. Sending them by hand destroys the windows now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w->ventana(QStringLiteral("TfraHorarios")), nullptr);   // the guarded pointer cleared itself

    // The modal backup window is created once and shown at every click.
    w->ejecuta(QStringLiteral("btnRespaldoManual"));
    // Kept to compare later: the second click has to bring up the same object again, which
    // modalShown counts and the pointer confirms.
    QWidget* backup = w->ventana(QStringLiteral("TfrmRespaldoManual"));
    w->ejecuta(QStringLiteral("btnRespaldoManual"));
    EXPECT_EQ(modalShown.count(QStringLiteral("TfrmRespaldoManual")), 2);
    EXPECT_EQ(w->ventana(QStringLiteral("TfrmRespaldoManual")), backup);
    w->services().respaldoManual();   // as the bulk employee tools open it
    EXPECT_EQ(modalShown.count(QStringLiteral("TfrmRespaldoManual")), 3);
    EXPECT_EQ(w->services().ventana(QStringLiteral("TfrmRespaldoManual")), backup);
    // The backup window is a dialog of its own and takes no tab in the MDI area.
    EXPECT_EQ(subWindows(*w), 0);
}

TEST_F(MainWindowTest, RightsOpenAndRefuseCommands)
{
    const Secrets sec = Secrets::defaults();
    QString rights = noRights();
    // Rights are numbered from 1 and the string from 0, so right 18 is character 17, right 55 is
    // character 54 and right 62 is character 61.
    for (int p : {18, 55, 62})
        rights[p - 1] = QLatin1Char('1');
    auto& s = db->session();
    s.exec(QStringLiteral("DELETE FROM UsuariosSistema WHERE Login = ?"), {QStringLiteral("maria")});
    // Both password and rights are stored enciphered with the key for users. The earlier DELETE is
    // needed because another test also creates a "maria" in the shared database.
    ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO UsuariosSistema (Login, Password, Nivel, Tarvexs, ClaveDepartamento) "
                                      "VALUES (?, ?, 1, ?, 4)"),
                       {QStringLiteral("maria"), Encripta(QStringLiteral("x"), sec.claveUsuarios), Encripta(rights, sec.claveUsuarios)}));
    auto w = loggedIn(QStringLiteral("maria"));
    ui::Ribbon* ca = w->ribbonAsistencia();

    // What the restricted user sees.
    EXPECT_FALSE(ca->isTabVisible(QStringLiteral("Terminales")));
    EXPECT_FALSE(ca->isTabVisible(QStringLiteral("Interfaces")));
    EXPECT_FALSE(ca->isTabVisible(QStringLiteral("Gerencial")));
    EXPECT_TRUE(ca->button(QStringLiteral("btnDepartamentos"))->isHidden());
    EXPECT_FALSE(ca->button(QStringLiteral("btnHorarios"))->isHidden());
    EXPECT_TRUE(ca->button(QStringLiteral("btnFestivos"))->isHidden());
    EXPECT_FALSE(ca->button(QStringLiteral("btnTipoDocumento"))->isHidden());   // refused on click only

    // click goes through the visible button and returns false for a hidden one, while ejecuta runs
    // the command by name. Both ways are tried, because hiding a button is not enough: the command
    // has to check the right as well.
    EXPECT_TRUE(ca->click(QStringLiteral("btnHorarios")));
    EXPECT_NE(w->ventana(QStringLiteral("TfraHorarios")), nullptr);
    EXPECT_FALSE(ca->click(QStringLiteral("btnFestivos")));   // hidden
    w->ejecuta(QStringLiteral("btnFestivos"));                 // not granted
    w->ejecuta(QStringLiteral("btnTipoDocumento"));
    EXPECT_EQ(w->ventana(QStringLiteral("TfraFestivos")), nullptr);
    EXPECT_EQ(w->ventana(QStringLiteral("TfrmTipoDocumento")), nullptr);
    EXPECT_TRUE(boxes.messages.isEmpty());   // a refused right says nothing

    // "Usuarios del Sistema" is reserved to SYSDBA even with right 55.
    w->ejecuta(QStringLiteral("btnUsuariosSistema"));
    // Here the user is told, unlike with a right that is not granted, and no window is created.
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Esta opción esta reservada para el administrador (sysdba)")});
    EXPECT_EQ(w->ventana(QStringLiteral("TfrmUsuariosSistema")), nullptr);

    // "Datos Personales" does nothing while its window is open.
    w->ejecuta(QStringLiteral("btnDatosPersonales"));
    QWidget* datos = w->ventana(QStringLiteral("TfrmDatosPersonales"));
    ASSERT_NE(datos, nullptr);
    // Brings the already open schedule window to the front, so that the next step can tell whether
    // "Datos Personales" takes the front back. It must not.
    w->ejecuta(QStringLiteral("btnHorarios"));
    EXPECT_EQ(MainWindow::ventanaDe(w->mdiArea()->activeSubWindow()), w->ventana(QStringLiteral("TfraHorarios")));
    w->ejecuta(QStringLiteral("btnDatosPersonales"));
    EXPECT_EQ(MainWindow::ventanaDe(w->mdiArea()->activeSubWindow()), w->ventana(QStringLiteral("TfraHorarios")));
    // "Horarios" and "Datos Personales": the refused commands left no window behind.
    EXPECT_EQ(subWindows(*w), 2);
    auto* bar = w->mdiArea()->findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    for (int i = 0; i < bar->count(); ++i) {
        // The style decides on which side of a tab its close button sits, so the right side is
        // tried first and then the left.
        QWidget* close = bar->tabButton(i, QTabBar::RightSide) ? bar->tabButton(i, QTabBar::RightSide)
                                                                : bar->tabButton(i, QTabBar::LeftSide);
        ASSERT_NE(close, nullptr);
        // Only the current tab shows its close button: hidden state and index must agree for each
        // tab.
        EXPECT_EQ(!close->isHidden(), i == bar->currentIndex()) << i;
    }

    // Changing company is refused while a child is open.
    boxes.messages.clear();
    w->ejecuta(QStringLiteral("btnUsuario"));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Cierre las ventanas abiertas antes de cambiar de empresa")});
    // modalShown already holds the login made by loggedIn. More than that one entry would mean
    // that the refused change had opened another dialog.
    EXPECT_FALSE(modalShown.contains(QStringLiteral("TfrmPassword")) && modalShown.count() > 1);
    const int loginsBefore = modalShown.count(QStringLiteral("TfrmPassword"));
    w->mdiArea()->closeAllSubWindows();
    // The windows must really be gone, as a user would leave them, before the company change is
    // tried again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // After closing them the login opens; the administrator sees everything again.
    loginUser = QStringLiteral("sysdba");
    w->ejecuta(QStringLiteral("btnUsuario"));
    EXPECT_EQ(modalShown.count(QStringLiteral("TfrmPassword")), loginsBefore + 1);
    // The ribbon is the same object as before. Tabs and buttons hidden for maria have to come
    // back, so the new rights must also show things and not just hide them.
    EXPECT_TRUE(ca->isTabVisible(QStringLiteral("Gerencial")));
    EXPECT_TRUE(ca->isTabVisible(QStringLiteral("Terminales")));
    EXPECT_FALSE(ca->button(QStringLiteral("btnDepartamentos"))->isHidden());
    // The status bar keeps the name as it was typed, here in lower case.
    EXPECT_EQ(w->statusText(1), QStringLiteral("sysdba"));
    w->ejecuta(QStringLiteral("btnUsuariosSistema"));
    ASSERT_NE(w->ventana(QStringLiteral("TfrmUsuariosSistema")), nullptr);
    EXPECT_EQ(w->ventana(QStringLiteral("TfrmUsuariosSistema"))->windowTitle(), QStringLiteral("Usuarios"));
}

TEST_F(MainWindowTest, ACancelledLoginEndsTheProgram)
{
    loginUser.clear();   // the window is closed without accepting
    auto w = makeWindow();
    // muestraLogin reports the cancelled login as false, and the exit is asked for exactly once.
    EXPECT_FALSE(w->muestraLogin());
    EXPECT_EQ(exitSeam.codes, QList<int>{kExitLogin});
}

TEST_F(MainWindowTest, AuditRowsOfLoginAndExitOnlyWithTheSwitchOn)
{
    auto& s = db->session();
    // The switch value is the expected number of rows too: 0 with the audit off, 1 with it on, for
    // entry and for exit alike.
    for (int bitacora : {0, 1}) {
        SCOPED_TRACE(bitacora);
        s.exec(QStringLiteral("DELETE FROM Bitacora"));
        s.exec(QStringLiteral("UPDATE Empresa SET Bitacora = ? WHERE ID = 1"), {bitacora});
        {
            // The window lives in this block alone, so it has been closed and destroyed before the
            // rows are counted.
            auto w = loggedIn();
            w->close();
        }
        const int in = s.scalar(QStringLiteral("SELECT COUNT(*) FROM Bitacora WHERE ClaveConcepto = 100")).toInt();
        const int out = s.scalar(QStringLiteral("SELECT COUNT(*) FROM Bitacora WHERE ClaveConcepto = 101")).toInt();
        EXPECT_EQ(in, bitacora);
        EXPECT_EQ(out, bitacora);
        if (bitacora) {
            // The reference begins with a blank; it is the version part of the caption, taken over
            // as it is.
            EXPECT_EQ(s.scalar(QStringLiteral("SELECT Referencia FROM Bitacora WHERE ClaveConcepto = 101")).toString(),
                      QStringLiteral(" Ver 3.1.0.1"));
        }
    }
    // The end line is written in every case.
    EXPECT_EQ(readFile(folder + QStringLiteral("/Bitacora/Bitacora.txt")).count(QStringLiteral("|Tarvex Ver 3.1.0.1|Fin de Tarvex")), 2);
}

TEST_F(MainWindowTest, EveryActivationLogsTheStart)
{
    auto w = makeWindow();
    // Sent by hand below, because a window cannot be relied on to change its activation twice
    // during a test.
    QEvent activation(QEvent::ActivationChange);
    w->show();
    QApplication::setActiveWindow(w.get());
    QApplication::processEvents();
    // Showing and activating the window may already have logged a start, so the check counts from
    // here instead of assuming zero.
    const int before = readFile(folder + QStringLiteral("/Bitacora/Bitacora.txt")).count(QStringLiteral("|Inicio de Tarvex"));
    // Some platforms never make a window active. The handler then has nothing to log, so the test
    // is skipped and not failed.
    if (!w->isActiveWindow())
        GTEST_SKIP() << "la plataforma no activa ventanas";
    QApplication::sendEvent(w.get(), &activation);
    QApplication::sendEvent(w.get(), &activation);
    const QString log = readFile(folder + QStringLiteral("/Bitacora/Bitacora.txt"));
    // The fixed clock gives both lines the same second, which allows the full time stamp to be
    // compared. Two events give two lines: nothing filters repeated activations.
    EXPECT_EQ(log.count(QStringLiteral("2026/12/17 09:00:00|Tarvex Ver 3.1.0.1|Inicio de Tarvex")), before + 2);
}

TEST_F(MainWindowTest, SkinChooserTriesAndStoresSkins)
{
    auto w = loggedIn();
    w->ejecuta(QStringLiteral("btnSkins"));
    auto* chooser = qobject_cast<SkinChooser*>(w->ventana(QStringLiteral("TfrmSelectSkins")));
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_EQ(chooser->skinSeleccionado(), QStringLiteral("Office2010Blue"));
    // Looked up by name, since the chooser takes an index and the order of the skins may change.
    const int caramel = ui::skinNames().indexOf(QStringLiteral("Caramel"));
    // Trying a skin applies it to the program at once but is not yet storing it; the accept button
    // does that.
    chooser->pruebaSkin(caramel);
    EXPECT_EQ(ui::currentSkin(), QStringLiteral("Caramel"));
    chooser->btnAceptarClick();
    // A new reader proves that the choice reached the file and is not just the skin in use.
    ini::IniFile ini(folder + QStringLiteral("/Tarvex.ini"));
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.readString(QStringLiteral("Tarvex"), QStringLiteral("Skin")), QStringLiteral("Caramel"));
    // The accepted chooser deletes itself later. Once the deletes are delivered the main window's
    // pointer to it is null, and the next command makes a new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w->ventana(QStringLiteral("TfrmSelectSkins")), nullptr);

    // Without Tarvex.ini: the error box, nothing stored, the window closes.
    writeIni(false);
    w->ejecuta(QStringLiteral("btnSkins"));
    chooser = qobject_cast<SkinChooser*>(w->ventana(QStringLiteral("TfrmSelectSkins")));
    ASSERT_NE(chooser, nullptr);
    chooser->btnAceptarClick();
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("Error al guardar la configuración de la DB. El archivo Tarvex.ini no se encuentra"));
    EXPECT_EQ(boxes.messages.last().caption, QStringLiteral("TarvexDB"));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/Tarvex.ini")));
}

TEST_F(MainWindowTest, LoginWindowCompanyList)
{
    auto w = makeWindow();
    // Built directly and not through the command, so the modal runner does not touch it and the
    // test can work its boxes and buttons itself.
    LoginWindow login(w->services(), w.get());
    ASSERT_NE(login.companies(), nullptr);
    EXPECT_TRUE(boxes.messages.isEmpty());
    EXPECT_EQ(login.edUserName->text(), QStringLiteral("SYSDBA"));
    EXPECT_EQ(login.edPassword->text(), QStringLiteral("masterkey"));   // GP=1
    // ClickFocus means that the Tab key passes over the server box, while a click still reaches
    // it.
    EXPECT_EQ(login.edServer->focusPolicy(), Qt::ClickFocus);

    // An empty list: "Guardar" and "Suprimir" do nothing.
    login.btnGuardarClick();
    login.btnSuprimirClick();
    EXPECT_TRUE(boxes.messages.isEmpty());

    login.edEmpresa->setText(QStringLiteral("Planta Norte"));
    login.edServer->setText(QStringLiteral("srv1"));
    login.edDataBase->setText(QStringLiteral("C:\\DB\\Norte.fdb"));
    login.edPassword->setText(QStringLiteral("norte"));
    login.btnAnadirClick();
    ASSERT_EQ(login.gcEmpresas->rowCount(), 1);
    EXPECT_EQ(login.gcEmpresas->item(0, 2)->text(), QStringLiteral("srv1"));
    // Column 4 holds the password. A password in clear here would mean that the list shows or
    // stores what was typed.
    EXPECT_NE(login.gcEmpresas->item(0, 4)->text(), QStringLiteral("norte"));   // shown as stored

    // Picking a row with "Guardar Password:" unchecked leaves the password empty.
    login.edServer->clear();
    login.edPassword->setText(QStringLiteral("otra"));
    login.cbGuardarPassword->setChecked(false);
    login.seleccionaEmpresa(0);
    EXPECT_EQ(login.edServer->text(), QStringLiteral("srv1"));
    EXPECT_EQ(login.edDataBase->text(), QStringLiteral("C:\\DB\\Norte.fdb"));
    EXPECT_TRUE(login.edPassword->text().isEmpty());
    login.cbGuardarPassword->setChecked(true);
    // The same row now fills in the deciphered password. The check box decides this at the moment
    // of picking, not when the row was saved.
    login.seleccionaEmpresa(0);
    EXPECT_EQ(login.edPassword->text(), QStringLiteral("norte"));

    // Deleting asks first; "No" keeps the row.
    login.btnSuprimirClick();
    EXPECT_EQ(boxes.messages.last().text, QStringLiteral("¿Desea suprimir este registro?"));
    EXPECT_EQ(login.gcEmpresas->rowCount(), 1);
    // Queued for the next question, so the second click gets a "Yes" and the row goes.
    boxes.answers.push_back(ui::MsgAnswer::Yes);
    login.btnSuprimirClick();
    EXPECT_EQ(login.gcEmpresas->rowCount(), 0);

    // The list is narrow until asked for.
    EXPECT_EQ(login.width(), 328);
    // The same button opens and closes the list: 328 to 700 pixels and back to 328.
    login.btnSeleccionarEmpresaClick();
    EXPECT_EQ(login.width(), 700);
    login.btnSeleccionarEmpresaClick();
    EXPECT_EQ(login.width(), 328);

    // Without the installed list the window says so once and works on.
    QFile::remove(folder + QStringLiteral("/Empresas.db"));
    boxes.messages.clear();
    // A new window meets the missing file while it is built: one message, no list object, and the
    // window still exists. Code using companies() has to allow for null.
    LoginWindow bare(w->services(), w.get());
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("La aplicación no ha sido correctamente instalada fala: sqlite3.dll")});
    EXPECT_EQ(bare.companies(), nullptr);
}

// Saves the pictures of the documentation when TARVEX_SCREENSHOT_DIR is set.
TEST_F(MainWindowTest, Screenshots)
{
    // All steps up to the saving run without the variable as well, so the test also checks that
    // the windows can be painted.
    auto w = loggedIn();
    w->resize(1024, 640);
    w->ribbonAsistencia()->setCurrentTab(1);
    w->ejecuta(QStringLiteral("btnHorarios"));
    w->ejecuta(QStringLiteral("btnControlAsistencia"));
    QApplication::processEvents();
    const QImage shot = w->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    // Another skin changes the open windows at once.
    w->ejecuta(QStringLiteral("btnSkins"));
    auto* chooser = qobject_cast<SkinChooser*>(w->ventana(QStringLiteral("TfrmSelectSkins")));
    ASSERT_NE(chooser, nullptr);
    // The skin is tried and the chooser closed without accepting. The picture taken afterwards
    // still has to differ, so closing does not bring the earlier skin back.
    chooser->pruebaSkin(ui::skinNames().indexOf(QStringLiteral("Office2010Black")));
    chooser->close();
    QApplication::processEvents();
    const QImage dark = w->grab().toImage();
    // One point is enough: at 1024 by 640 it lies inside both pictures, which were taken of the
    // same window at the same size.
    EXPECT_NE(dark.pixel(600, 100), shot.pixel(600, 100));   // the ribbon band follows the skin

    LoginWindow login(w->services(), w.get());
    // Two companies in the list, as an installation has them.
    const QString typed[][3] = {{QStringLiteral("Empresa de demostración"), QStringLiteral("embebido"), db->path()},
                                {QStringLiteral("Planta Norte"), QStringLiteral("srv-nomina"),
                                 QStringLiteral("C:\\Tarvex\\DB\\Norte.fdb")}};
    for (const auto& row : typed) {
        login.edEmpresa->setText(row[0]);
        login.edServer->setText(row[1]);
        login.edDataBase->setText(row[2]);
        login.btnAnadirClick();
    }
    login.btnSeleccionarEmpresaClick();
    login.show();
    QApplication::processEvents();
    const QImage loginShot = login.grab().toImage();
    EXPECT_FALSE(loginShot.isNull());

    const QString out = qEnvironmentVariable("TARVEX_SCREENSHOT_DIR");
    // Unset and empty are treated alike, and then no file is written.
    if (!out.isEmpty()) {
        // main.png and main-skin.png show the demo company
        // (tests/attendance/test_escenario_control.cpp).
        loginShot.save(out + QStringLiteral("/main-login.png"));
    }
}

TEST_F(MainWindowTest, ARegisteredWindowReplacesThePlaceholder)
{
    auto w = loggedIn();
    CoreServices* given = nullptr;
    // The factory takes the services it is given and the parent, and returns the window. It sets
    // an object name to be recognised by but no title, so the title has to come from the command.
    registerWindowFactory(QStringLiteral("TfraFestivos"), [&](CoreServices& s, QWidget* parent) -> QWidget* {
        given = &s;
        auto* win = new QWidget(parent);
        win->setObjectName(QStringLiteral("festivosReal"));
        return win;
    });
    w->ejecuta(QStringLiteral("btnFestivos"));
    // An empty factory takes the registration back. The registration is not tied to this main
    // window, so without this line later tests would get this factory, whose captured variables no
    // longer exist. The window already made is not affected.
    registerWindowFactory(QStringLiteral("TfraFestivos"), {});
    QWidget* win = w->ventana(QStringLiteral("TfraFestivos"));
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->objectName(), QStringLiteral("festivosReal"));
    EXPECT_EQ(win->windowTitle(), QStringLiteral("Festivos"));   // the command's caption when it sets none
    // The window's own copy of the services: the same state and connection,
    // a status seam that writes as that window.
    ASSERT_NE(given, nullptr);
    // Compares addresses: both services must refer to the same state and connection, or a child
    // window would work with a login of its own.
    EXPECT_EQ(&given->state, &w->services().state);
    EXPECT_EQ(&given->connection, &w->services().connection);
    EXPECT_EQ(qobject_cast<PlaceholderWindow*>(win), nullptr);
    // The window is in front, so its text appears at once.
    given->status(0, QStringLiteral("Leyendo..."));
    EXPECT_EQ(w->statusText(0), QStringLiteral("Leyendo..."));
}

// The first status panel shows the text of the window in front: a window
// that writes its count while it is built shows it once in front, one that
// never writes shows the panel empty, a text written while another window is
// in front waits for its own, and with every window closed the panel is empty.
TEST_F(MainWindowTest, StatusTextFollowsTheWindowInFront)
{
    // Every step after this works on one main window with two replaced child windows. One writes a
    // count while it is built and the other writes nothing.
    auto w = loggedIn();
    CoreServices* conCuenta = nullptr;
    registerWindowFactory(QStringLiteral("TfraFestivos"), [&](CoreServices& s, QWidget* parent) -> QWidget* {
        // Kept so that a later step can write as this window while the other one is in front. It
        // must not be used after the window is closed.
        conCuenta = &s;
        s.status(0, textoCarga(106, 17));   // loads while it is built
        return new QWidget(parent);
    });
    registerWindowFactory(QStringLiteral("TfraHorarios"),
                          [](CoreServices&, QWidget* parent) -> QWidget* { return new QWidget(parent); });
    // Finds the sub-window that holds the given window and activates it, as a click on its tab
    // would.
    const auto alFrente = [&](const char* clase) {
        QWidget* v = w->ventana(QString::fromLatin1(clase));
        for (QMdiSubWindow* sub : w->mdiArea()->subWindowList())
            if (MainWindow::ventanaDe(sub) == v)
                w->mdiArea()->setActiveSubWindow(sub);
    };
    // subWindowList returns a list of its own, so closing inside the loop does not disturb it. The
    // deferred deletes are sent at once, because the next step expects the window to be gone.
    const auto cierra = [&](const char* clase) {   // the tab's close button
        QWidget* v = w->ventana(QString::fromLatin1(clase));
        for (QMdiSubWindow* sub : w->mdiArea()->subWindowList())
            if (MainWindow::ventanaDe(sub) == v)
                sub->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // The steps depend on each other and must stay in order. The count 5, 3 is written behind the
    // second window, so the panel stays empty until the first comes back. A text written through
    // the main window's own services belongs to the window in front, which is why "Proceso
    // concluido" returns together with the first window.
    const struct {
        const char* paso;
        std::function<void()> haz;
        QString panel;
    } pasos[] = {
        {"abre la ventana que cuenta", [&] { w->ejecuta(QStringLiteral("btnFestivos")); }, textoCarga(106, 17)},
        {"abre una sin cuenta", [&] { w->ejecuta(QStringLiteral("btnHorarios")); }, QString()},
        {"la primera vuelve a cargar detrás", [&] { conCuenta->status(0, textoCarga(5, 3)); }, QString()},
        {"vuelve a la primera", [&] { alFrente("TfraFestivos"); }, textoCarga(5, 3)},
        {"un diálogo escribe sobre ella", [&] { w->services().status(0, QStringLiteral("Proceso concluido")); },
         QStringLiteral("Proceso concluido")},
        {"a la segunda", [&] { alFrente("TfraHorarios"); }, QString()},
        {"y de nuevo a la primera", [&] { alFrente("TfraFestivos"); }, QStringLiteral("Proceso concluido")},
        {"cierra la primera", [&] { cierra("TfraFestivos"); }, QString()},
        {"la segunda escribe", [&] { w->services().status(0, QStringLiteral("Listo")); }, QStringLiteral("Listo")},
        {"cierra todas", [&] { cierra("TfraHorarios"); }, QString()},
    };
    for (const auto& p : pasos) {
        p.haz();
        // Activation and closing take effect partly through events, so the panel is read after
        // they have run.
        QApplication::processEvents();
        EXPECT_EQ(w->statusText(0).toStdString(), p.panel.toStdString()) << p.paso;
    }
    EXPECT_EQ(subWindows(*w), 0);
    // Both factories are taken back, since the second and the first would otherwise serve later
    // tests too.
    registerWindowFactory(QStringLiteral("TfraFestivos"), {});
    registerWindowFactory(QStringLiteral("TfraHorarios"), {});
}

// The text of each window kept apart, without a screen.
TEST(EstadoPorVentana, EachWindowKeepsItsOwnText)
{
    // Only their addresses are used, as keys that stand for two windows.
    int a = 0, b = 0;
    EstadoPorVentana e;
    // escribe returns whether the text is on show now, so a write for a window behind returns
    // false and leaves visible unchanged. The steps with activa and cierra return a fixed true;
    // what they test is the visible text. Closing B behind A changes nothing on show, and
    // reopening B finds it without its old "Listo".
    const struct {
        const char* paso;
        std::function<bool()> haz;
        bool mostrado;
        QString visible;
    } pasos[] = {
        {"sin ventanas se muestra lo escrito", [&] { return e.escribe(nullptr, QStringLiteral("x")); }, true, QStringLiteral("x")},
        {"A escribe antes de estar al frente", [&] { return e.escribe(&a, QStringLiteral("106 reg")); }, false, QStringLiteral("x")},
        {"A al frente", [&] { e.activa(&a); return true; }, true, QStringLiteral("106 reg")},
        {"B al frente sin texto", [&] { e.activa(&b); return true; }, true, QString()},
        {"A escribe detrás", [&] { return e.escribe(&a, QStringLiteral("5 reg")); }, false, QString()},
        {"B escribe", [&] { return e.escribe(&b, QStringLiteral("Listo")); }, true, QStringLiteral("Listo")},
        {"A al frente otra vez", [&] { e.activa(&a); return true; }, true, QStringLiteral("5 reg")},
        {"se cierra B, detrás", [&] { e.cierra(&b); return true; }, true, QStringLiteral("5 reg")},
        {"B abre de nuevo sin texto", [&] { e.activa(&b); return true; }, true, QString()},
        {"se cierra A", [&] { e.cierra(&a); e.activa(&b); return true; }, true, QString()},
        {"se cierra la del frente", [&] { e.escribe(&b, QStringLiteral("y")); e.cierra(&b); return true; }, true, QString()},
    };
    for (const auto& p : pasos) {
        EXPECT_EQ(p.haz(), p.mostrado) << p.paso;
        EXPECT_EQ(e.visible().toStdString(), p.visible.toStdString()) << p.paso;
    }
    // The window in front was closed last, and no other is chosen in its place.
    EXPECT_EQ(e.enFrente(), nullptr);
}

// The main window opens maximised; a child window larger than its tab (the
// user restored the main window) scrolls there instead of losing controls
// off its edge, and its title and closing stay its own.
TEST_F(MainWindowTest, OpensMaximisedAndAChildLargerThanItsTabScrolls)
{
    auto w = loggedIn();
    EXPECT_TRUE(w->isMaximized());
    // Leaves the maximised state first, so that the size set next takes effect and the tab becomes
    // narrower than the child.
    w->showNormal();
    w->resize(790, 560);
    // A QPointer turns null when the button is deleted, so the test can check that it still exists
    // before using it.
    QPointer<QPushButton> exportar;
    registerWindowFactory(QStringLiteral("TfraFestivos"), [&](CoreServices&, QWidget* parent) -> QWidget* {
        auto* win = new QWidget(parent);
        auto* fila = new QHBoxLayout(win);
        // 1100 pixels of space before the button exceed the 790 of the main window, so the button
        // starts beyond the right edge.
        fila->addSpacing(1100);
        exportar = new QPushButton(QStringLiteral("Exportar"), win);
        fila->addWidget(exportar);
        return win;
    });
    w->ejecuta(QStringLiteral("btnFestivos"));
    registerWindowFactory(QStringLiteral("TfraFestivos"), {});
    QCoreApplication::processEvents();
    QMdiSubWindow* sub = w->mdiArea()->activeSubWindow();
    ASSERT_NE(sub, nullptr);
    // The sub-window holds a scroll area and the real window sits inside that. ventanaDe looks
    // through the frame; sub->widget() returns the frame itself.
    QWidget* win = MainWindow::ventanaDe(sub);
    ASSERT_EQ(win, w->ventana(QStringLiteral("TfraFestivos")));
    auto* marco = qobject_cast<QScrollArea*>(sub->widget());
    ASSERT_NE(marco, nullptr);
    EXPECT_LT(marco->viewport()->width(), win->minimumSizeHint().width());
    // Together with the line above: the tab is narrower than the child's minimum, yet the child
    // keeps that minimum, so the difference has to be scrolled.
    EXPECT_GE(win->width(), win->minimumSizeHint().width());   // not squeezed
    EXPECT_GT(marco->horizontalScrollBar()->maximum(), 0);
    ASSERT_FALSE(exportar.isNull());
    EXPECT_LE(exportar->geometry().right(), win->width());
    marco->ensureWidgetVisible(exportar);
    // The button's corner is converted into the viewport's coordinates, because its own geometry
    // is relative to the child window and says nothing about what is in sight.
    EXPECT_TRUE(marco->viewport()->rect().contains(QRect(exportar->mapTo(marco->viewport(), QPoint(0, 0)), exportar->size())));

    // A title set later has to reach the main caption as well, through the scroll area that lies
    // between the two.
    win->setWindowTitle(QStringLiteral("Días festivos"));
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral(" - Días festivos")));
    win->close();   // the window's own close takes its tab
    // The window was closed from inside, not through its tab. Frame and sub-window have to follow
    // it, which the count of 0 below confirms.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(subWindows(*w), 0);
    EXPECT_EQ(w->ventana(QStringLiteral("TfraFestivos")), nullptr);
}

TEST_F(MainWindowTest, AClosedChildNoLongerBlocksTheCompanyChange)
{
    auto w = loggedIn();
    w->ejecuta(QStringLiteral("btnHorarios"));
    ASSERT_EQ(subWindows(*w), 1);
    // Leaves out the sending of deferred deletes on purpose. The closed window may still be an
    // object in memory, and the company change has to look at whether it is open and not at
    // whether it exists.
    w->mdiArea()->subWindowList().first()->close();   // the deferred delete has not run yet
    boxes.messages.clear();
    const int logins = modalShown.count(QStringLiteral("TfrmPassword"));
    w->ejecuta(QStringLiteral("btnUsuario"));
    EXPECT_TRUE(boxes.messages.isEmpty());
    // One login more than before shows that the command really went on, and did not merely stay
    // silent.
    EXPECT_EQ(modalShown.count(QStringLiteral("TfrmPassword")), logins + 1);
}

TEST_F(MainWindowTest, MenusTabItemsAndTheSkinKeyOfTheQuickAccessBar)
{
    auto w = loggedIn();
    ui::Ribbon* ca = w->ribbonAsistencia();
    // The terminal button's users sub-menu.
    QAction* propagar = ca->menuItem(QStringLiteral("mnuPropagarUsuarios"));
    ASSERT_NE(propagar, nullptr);
    // The action's parent is the sub-menu it was created in, which gives access to the menu's
    // title.
    auto* sub = qobject_cast<QMenu*>(propagar->parent());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->title(), QStringLiteral("Usuarios"));
    // InstantPopup opens the menu with any click on the button; MenuButtonPopup, expected below,
    // keeps a click of its own and opens the menu from the arrow.
    EXPECT_EQ(ca->button(QStringLiteral("btnDahua"))->popupMode(), QToolButton::InstantPopup);
    EXPECT_EQ(w->ribbonRecursosHumanos()->button(QStringLiteral("btnReportesExpedientes"))->popupMode(),
              QToolButton::MenuButtonPopup);

    // A user whose only right is 47 sees one item under "Reportes de Asistencia".
    QString rights = noRights();
    // Index 46 is right 47, as rights are counted from 1.
    rights[46] = QLatin1Char('1');
    // Applies computed rights straight to the window, with no second login. The button has to stay
    // visible as long as one item of its menu is granted.
    w->aplicaVisibilidad(computeVisibility(rights, {}, 2));
    EXPECT_FALSE(ca->button(QStringLiteral("btnReportesAsistencia"))->isHidden());
    int visibleItems = 0;
    for (QAction* a : ca->button(QStringLiteral("btnReportesAsistencia"))->menu()->actions())
        visibleItems += a->isVisible() ? 1 : 0;
    EXPECT_EQ(visibleItems, 1);
    EXPECT_TRUE(ca->menuItem(QStringLiteral("mnuReporteChecadas"))->isVisible());

    // "Izquierda" of the tab menu moves the tabs and stores "Left".
    auto* izquierda = w->findChild<QAction*>(QStringLiteral("mnuTabIzquierda"));
    ASSERT_NE(izquierda, nullptr);
    // Triggering the action runs the whole path: the tabs move, the position is stored and the
    // item gets its check mark.
    izquierda->trigger();
    EXPECT_EQ(w->posicionTabs(), QStringLiteral("Left"));
    EXPECT_EQ(ini::RegistroTab(deps.registryFile).lee(), QStringLiteral("Left"));
    EXPECT_TRUE(izquierda->isChecked());

    // F12 opens the skin chooser.
    auto* f12 = w->findChild<QAction*>(QStringLiteral("actActivaSkin"));
    ASSERT_NE(f12, nullptr);
    EXPECT_EQ(f12->shortcut(), QKeySequence(Qt::Key_F12));
    // Triggered directly; that F12 belongs to it is checked by the shortcut above, so no key press
    // depends on which window has the focus.
    f12->trigger();
    EXPECT_NE(w->ventana(QStringLiteral("TfrmSelectSkins")), nullptr);

    // The placeholder buttons of the tabs in development say so.
    w->ejecuta(QStringLiteral("btnEnDesarrolloDocumentos"));
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("En desarrollo"));
}

// Every skin keeps text readable on the surfaces it is drawn on: window,
// buttons, edit boxes and tool tips.
TEST(Skins, EverySkinKeepsTextReadable)
{
    // Each pair is a text colour and the surface it is drawn on.
    const std::pair<QPalette::ColorRole, QPalette::ColorRole> pairs[] = {
        {QPalette::WindowText, QPalette::Window},
        {QPalette::ButtonText, QPalette::Button},
        {QPalette::Text, QPalette::Base},
        {QPalette::ToolTipText, QPalette::ToolTipBase},
    };
    for (const QString& name : ui::skinNames()) {
        ASSERT_TRUE(ui::applySkin(name)) << name.toStdString();
        const QPalette p = QApplication::palette();
        // Lightness runs from 0 to 255 and the two must lie at least 100 apart in either
        // direction: 20 on 230 differs by 210 and passes, 90 on 180 differs by 90 and fails.
        for (const auto& [fg, bg] : pairs)
            EXPECT_GE(qAbs(p.color(fg).lightness() - p.color(bg).lightness()), 100)
                << name.toStdString() << " role " << int(fg);
    }
    // Skins apply to the whole application, so the design skin is put back for the tests that
    // follow.
    ui::applySkin(ui::designSkin());
}

// The five status panels stay side by side, also with a database path longer
// than the window is wide.
TEST_F(MainWindowTest, StatusPanelsNeverOverlap)
{
    auto w = loggedIn();
    // Over 300 characters, far wider than the 790 pixels set next, so a panel that grew with its
    // text would push the others aside or run out of the window.
    w->setStatusText(4, QStringLiteral("/srv/empresas/") + QString(300, QLatin1Char('x')) + QStringLiteral(".fdb"));
    w->resize(790, 560);
    QCoreApplication::processEvents();
    QList<QLabel*> panels;
    for (int i = 0; i < 5; ++i) {
        panels << w->findChild<QLabel*>(QStringLiteral("panel%1").arg(i));
        ASSERT_NE(panels.last(), nullptr);
    }
    // Half of 790. The long text in the last panel must not take room from the fixed ones.
    EXPECT_EQ(panels[0]->width(), 395);
    EXPECT_EQ(panels[1]->width(), 100);
    // QRect::right() is the last pixel inside, left + width - 1. A panel at 0 with a width of 395
    // ends at 394, and a neighbour starting at 395 passes: touching is allowed, overlapping is
    // not.
    for (int i = 1; i < 5; ++i)
        EXPECT_GT(panels[i]->x(), panels[i - 1]->geometry().right()) << i;
    EXPECT_LE(panels[4]->geometry().right(), w->width());
}

// The company list in the open login window: every column in sight without
// scrolling, the company name whole, no stored password in any form, and a
// picked row fills "Empresa:" with the rest of the boxes.
TEST_F(MainWindowTest, CompanyListShowsTheCompanyAndNoPassword)
{
    auto w = makeWindow();
    LoginWindow login(w->services(), w.get());
    ASSERT_NE(login.companies(), nullptr);
    // Long enough to need cutting, so the path column has to give way and leave the company name
    // whole.
    const QString longPath = QStringLiteral("/srv/tarvex/empresas/") + QString(120, QLatin1Char('x')) + QStringLiteral("/nomina.fdb");
    struct Row { const char* empresa; QString db; const char* server; const char* password; };
    const Row rows[] = {
        {"Empresa de demostración", longPath, "servidor-de-nomina.example.mx", "secreta"},
        {"Planta Norte", QStringLiteral("/db/norte.fdb"), "embebido", ""},
    };
    for (const Row& r : rows) {
        login.edEmpresa->setText(QString::fromUtf8(r.empresa));
        login.edServer->setText(QLatin1String(r.server));
        login.edDataBase->setText(r.db);
        login.edUserName->setText(QStringLiteral("SYSDBA"));
        login.edPassword->setText(QLatin1String(r.password));
        login.btnAnadirClick();
    }
    ASSERT_EQ(login.gcEmpresas->rowCount(), 2);
    login.btnSeleccionarEmpresaClick();
    login.show();
    QApplication::processEvents();

    QTableWidget* grid = login.gcEmpresas;
    QStringList headers;
    for (int c = 0; c < grid->columnCount(); ++c)
        headers << grid->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headers, (QStringList{"ID ", "DB ", "Servidor", "Usuario", "Password ", "Empresa "}));
    const int empresa = 5;
    // Right edge of the company column as seen in the viewport: its start after any scrolling plus
    // its width. It may not lie beyond the viewport.
    const int right = grid->horizontalHeader()->sectionViewportPosition(empresa) + grid->columnWidth(empresa);
    EXPECT_LE(right, grid->viewport()->width());
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
    EXPECT_GE(grid->columnWidth(empresa),
              grid->fontMetrics().horizontalAdvance(QStringLiteral("Empresa de demostración")));
    for (int r = 0; r < grid->rowCount(); ++r) {
        const EmpresaRow& stored = login.companies()->rows().at(r);
        // Eight asterisks whatever the length, and an empty cell where no password is stored.
        EXPECT_EQ(grid->item(r, 4)->text(), stored.password.isEmpty() ? QString() : QStringLiteral("********"));
        // The check for an empty password comes first, because every text contains the empty
        // string and the second row would fail without reason.
        for (int c = 0; c < grid->columnCount(); ++c)
            EXPECT_FALSE(!stored.password.isEmpty() && grid->item(r, c)->text().contains(stored.password)) << r << c;
    }
    EXPECT_EQ(grid->item(0, 1)->toolTip(), longPath);   // the whole path when cut

    login.edEmpresa->clear();
    // Row 1, column 2 is the server of "Planta Norte". Item views receive their mouse events on
    // the viewport, so the click goes there, in the viewport's coordinates.
    const QRect cell = grid->visualRect(grid->model()->index(1, 2));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    // The box was emptied before the click, so the name comes from the picked row.
    EXPECT_EQ(login.edEmpresa->text(), QStringLiteral("Planta Norte"));
    EXPECT_EQ(login.edDataBase->text(), QStringLiteral("/db/norte.fdb"));
    EXPECT_EQ(login.edServer->text(), QStringLiteral("embebido"));
}

// The password box shows "*" for every character, and the picture that shows
// it in clear is no stop of the Tab key.
TEST_F(MainWindowTest, LoginPasswordIsMaskedWithAsterisks)
{
    auto w = makeWindow();
    LoginWindow login(w->services(), w.get());
    login.edPassword->setText(QStringLiteral("masterkey"));
    // "masterkey" has nine characters, hence nine asterisks; displayText gives what the box shows,
    // while text() would return the password.
    EXPECT_EQ(login.edPassword->displayText(), QString(9, QLatin1Char('*')));
    auto* eye = login.findChild<QToolButton*>(QStringLiteral("imgVePassword"));
    ASSERT_NE(eye, nullptr);
    EXPECT_EQ(eye->focusPolicy(), Qt::NoFocus);
    // The password is in clear just while the button is held: the press shows it and the release
    // masks it again.
    QTest::mousePress(eye, Qt::LeftButton);
    EXPECT_EQ(login.edPassword->displayText(), QStringLiteral("masterkey"));
    QTest::mouseRelease(eye, Qt::LeftButton);
    EXPECT_EQ(login.edPassword->displayText(), QString(9, QLatin1Char('*')));
}

// A long database path is cut in the middle, so both its folder and its file
// name stay readable; the tool tip holds the whole path.
TEST_F(MainWindowTest, StatusBarDatabasePathIsCutInTheMiddle)
{
    auto w = loggedIn();
    w->resize(1100, 560);
    const QString path = QStringLiteral("/srv/empresas/") + QString(300, QLatin1Char('x')) + QStringLiteral("/TarvexDB.fdb");
    w->setStatusText(4, path);
    QCoreApplication::processEvents();
    auto* panel = w->findChild<ui::EtiquetaRecortada*>(QStringLiteral("panel4"));
    ASSERT_NE(panel, nullptr);
    // statusText returns the text that was set, not the cut one, so code that reads the panel is
    // not affected by its width.
    EXPECT_EQ(w->statusText(4), path);
    EXPECT_EQ(panel->toolTip(), path);
    const QString shown = panel->textoVisible();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("/srv/empresas/"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("/TarvexDB.fdb"))) << shown.toStdString();
    // The single ellipsis character stands where the middle was cut out, with the folder before it
    // and the file name after.
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    // The cut text is measured in the panel's own font and has to fit inside its contents.
    EXPECT_LE(panel->fontMetrics().horizontalAdvance(shown), panel->contentsRect().width());

    // A path that fits is shown whole, and both the text and the tool tip of the long one are
    // replaced.
    w->setStatusText(4, QStringLiteral("/db/a.fdb"));
    EXPECT_EQ(panel->textoVisible(), QStringLiteral("/db/a.fdb"));
    EXPECT_EQ(panel->toolTip(), QStringLiteral("/db/a.fdb"));
}
