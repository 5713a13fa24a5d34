/*
 * Works the setup window as a user would, with fake message boxes and file dialogs that record
 * what was asked. Most of it follows one path: an ini is written or left out, the window opens and
 * fills its boxes from it, a button is pressed, and the boxes shown, the ini and the log are
 * compared with what is expected. The start-up tests cover the first half of that path, and the
 * connection tests cover the second half on a shared database and on files that aren't databases.
 */
#include "platform/ui/skins.h"
#include "shared/cipher.h"
#include "shared/version.h"
#include "tests/dbtoolapp/tool_fixture.h"

#include <gtest/gtest.h>

#include <QThread>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace tarvex;
using namespace tarvex::dbtool;
using ui::MsgIcon;

namespace {

// Shown when a connection succeeds but there is no ini to save it in.
const QString kNoIni =
    QStringLiteral("Error al guardar la configuración de la DB. El archivo Tarvex.ini no se encuentra");
const QString kCorrecta = QStringLiteral("La conexión con la base de datos es correcta");

using test::readFile;
using test::writeFile;
using Tool = test::ToolFixture;

// Returns the boxes in order as icon and text, so one comparison also catches a missing, extra or
// misplaced box. The caption is the same for all of them and is checked here on the way.
std::vector<std::pair<MsgIcon, QString>> shown(const ui::RecordingMessageBoxes& b)
{
    std::vector<std::pair<MsgIcon, QString>> out;
    for (const auto& m : b.messages) {
        EXPECT_EQ(m.caption, QStringLiteral("TarvexDB")) << m.text.toStdString();
        out.emplace_back(m.icon, m.text);
    }
    return out;
}

using Shown = std::vector<std::pair<MsgIcon, QString>>;

} // namespace

// ---------------------------------------------------------------- start-up

TEST(ToolWindow, StartsWithTheDesignValuesWithoutIni)
{
    Tool t;
    TfrmMainTarvexDBFB& w = t.open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("TarvexDB - Dahua ") + VersionPrograma());
    // Of the two spaces before "Ver", one ends the window's own text and the other starts the text
    // of VersionPrograma().
    EXPECT_TRUE(w.windowTitle().contains(QStringLiteral("Dahua  Ver ")));
    EXPECT_EQ(t.edit("edServer")->text(), QStringLiteral("localhost"));
    EXPECT_EQ(t.edit("edUserName")->text(), QStringLiteral("sysdba"));
    EXPECT_EQ(t.edit("edPassword")->text(), QStringLiteral("plumbhorn"));
    EXPECT_EQ(t.edit("edPassword")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(t.port()->value(), 3050);
    // value() would not notice a thousands separator; the text must read "3050" and not "3,050".
    EXPECT_EQ(t.port()->text(), QStringLiteral("3050"));
    EXPECT_TRUE(t.edit("edDataBase")->text().isEmpty());
    EXPECT_EQ(t.edit("edDataBase")->maxLength(), 255);
    EXPECT_TRUE(t.child<QLabel>("lblStatus")->text().isEmpty());
    EXPECT_EQ(t.child<QTabWidget>("pcPaginas")->currentWidget()->objectName(), QStringLiteral("tsDB"));
    // Without an ini and without a click, this is the catalogue variant that a creation would use.
    EXPECT_EQ(w.flavour(), Flavour::Tarvex);
    EXPECT_TRUE(t.boxes.messages.isEmpty());
    // The folders beside the program; the configuration file is never made.
    EXPECT_TRUE(QDir(t.folder + QStringLiteral("DB")).exists());
    EXPECT_TRUE(QDir(t.folder + QStringLiteral("Bitacora")).exists());
    EXPECT_FALSE(QFile::exists(t.ini()));
}

TEST(ToolWindow, StartsWithTheValuesOfTheIni)
{
    // A database of "@" stands for the default file in the program folder, whose path is known
    // only once the fixture exists.
    struct Case {
        const char* name;
        QByteArray ini;
        QString server, database, user, password;
        int port;
    };
    // Enciphered with the same default secrets, so the window can decipher it and show the plain
    // text in its box.
    const QByteArray pw = Encripta(QStringLiteral("Contraseña"), Secrets::defaults().claveBaseDatos).toLatin1();
    const Case cases[] = {
        {"port not a number, blank server", "[Firebird]\r\nServer=  \r\nPort=abc\r\n", "localhost", "@", "sysdba",
         "plumbhorn", 3050},
        {"all keys", "[Firebird]\r\nServer=srv\r\nDataBase=C:\\DB\\X.FDB\r\nUserName=ADMIN\r\nPassword=" + pw
                         + "\r\nPort=3051\r\n",
         "srv", "C:\\DB\\X.FDB", "ADMIN", "Contraseña", 3051},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tool t;
        // Must come before open(), because the window reads the ini while it opens.
        writeFile(t.ini(), c.ini);
        t.open();
        EXPECT_EQ(t.edit("edServer")->text(), c.server);
        const QString db = c.database == QLatin1String("@") ? t.folder + QStringLiteral("DB/TarvexDH.fdb") : c.database;
        EXPECT_EQ(QDir::cleanPath(t.edit("edDataBase")->text()), QDir::cleanPath(db));
        EXPECT_EQ(t.edit("edUserName")->text(), c.user);
        EXPECT_EQ(t.edit("edPassword")->text(), c.password);
        EXPECT_EQ(t.port()->value(), c.port);
        // Falling back to a default, even for an unreadable port, is silent.
        EXPECT_TRUE(t.boxes.messages.isEmpty());
    }
}

TEST(ToolWindow, SkinComesFromTheTarvexSectionOfTheIni)
{
    struct Case {
        const char* name;
        const char* ini;   // nullptr: no Tarvex.ini
        const char* skin;
    };
    // A missing file and a missing key differ: without an ini the design skin stays, while an ini
    // that names no skin selects "Blue".
    const Case cases[] = {
        {"no file: the design skin stays", nullptr, "SevenClassic"},
        {"blank key", "[Tarvex]\r\nSkin=  \r\n", "Blue"},
        {"no Tarvex section", "[Firebird]\r\nServer=srv\r\n", "Blue"},
        {"stored name, any case", "[TARVEX]\r\nskin=caramel\r\n", "Caramel"},
        {"unknown name keeps the look", "[Tarvex]\r\nSkin=NoExiste\r\n", "SevenClassic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The skin belongs to the whole application and outlives each window. Without this reset,
        // the unknown name case would find "Caramel" from the case before it and not the design
        // skin.
        ASSERT_TRUE(ui::applySkin(ui::designSkin()));
        Tool t;
        if (c.ini)
            writeFile(t.ini(), c.ini);
        t.open();
        EXPECT_EQ(ui::currentSkin(), QLatin1String(c.skin));
    }
    // Leaves the design skin for the tests that run after this one.
    ui::applySkin(ui::designSkin());
}

TEST(ToolWindow, UndecipherablePasswordIsShownAsAnErrorAndTheWindowStillOpens)
{
    Tool t;
    // "A" is a valid Base64 character but too short to decode, which gives another message than a
    // foreign character does. Port follows the password in reading order, so 3099 is never reached
    // and the box keeps 3050.
    writeFile(t.ini(), "[Firebird]\r\nServer=srv\r\nPassword=A\r\nPort=3099\r\n");
    TfrmMainTarvexDBFB& w = t.open();
    EXPECT_EQ(shown(t.boxes), (Shown{{MsgIcon::Error, QStringLiteral("Invalid file format")}}));
    EXPECT_EQ(t.edit("edServer")->text(), QStringLiteral("srv"));
    EXPECT_EQ(t.edit("edPassword")->text(), QStringLiteral("plumbhorn"));
    EXPECT_EQ(t.port()->value(), 3050);
    EXPECT_FALSE(w.windowTitle().isEmpty());
}

TEST(ToolWindow, PasswordIsVisibleOnlyWhileThePictureIsPressed)
{
    Tool t;
    t.open();
    // Press and release are sent separately below, because a click would do both and the visible
    // state in between could not be seen.
    auto* eye = t.child<QToolButton>("imgVePassword");
    QLineEdit* pw = t.edit("edPassword");
    EXPECT_EQ(eye->cursor().shape(), Qt::WhatsThisCursor);
    QTest::mousePress(eye, Qt::LeftButton);
    EXPECT_EQ(pw->echoMode(), QLineEdit::Normal);
    QTest::mouseRelease(eye, Qt::LeftButton);
    EXPECT_EQ(pw->echoMode(), QLineEdit::Password);
}

TEST(ToolWindow, PasswordBoxShowsAsterisksAndThePictureIsNoTabStop)
{
    Tool t;
    t.open();
    QLineEdit* pw = t.edit("edPassword");
    pw->setText(QStringLiteral("plumbhorn"));
    // displayText() gives what is drawn, not the content: nine characters become nine asterisks.
    // The mask character can depend on the style, so it is checked explicitly.
    EXPECT_EQ(pw->displayText(), QString(9, QLatin1Char('*')));
    // Without focus of its own, the picture is skipped by Tab and pressing it leaves the cursor in
    // the password box.
    EXPECT_EQ(t.child<QToolButton>("imgVePassword")->focusPolicy(), Qt::NoFocus);
}

TEST(ToolWindow, SalirClosesTheWindow)
{
    Tool t;
    TfrmMainTarvexDBFB& w = t.open();
    // Needed because a window that was never shown is already not visible, and the last check
    // would then prove nothing.
    w.show();
    ASSERT_TRUE(w.isVisible());
    t.child<QAction>("mnuSalir")->trigger();
    EXPECT_FALSE(w.isVisible());
}

TEST(ToolWindow, BrowseTakesTheChosenFile)
{
    Tool t;
    t.open();
    // Only one answer is queued, so the first click gets this path and the second finds none,
    // which counts as cancelling.
    t.files.answers.push_back(QStringLiteral("/datos/empresa.fdb"));
    t.child<QToolButton>("btnBuscarDataBase")->click();
    // Makes the index in the next check valid.
    ASSERT_EQ(t.files.dialogs.size(), 1);
    // Qt separates file filters with ";;".
    EXPECT_EQ(t.files.dialogs[0].filter, QStringLiteral("Firebird DataBase (*.fdb);;All files (*.*)"));
    EXPECT_EQ(t.edit("edDataBase")->text(), QStringLiteral("/datos/empresa.fdb"));
    // Cancelling keeps what was there.
    t.child<QToolButton>("btnBuscarDataBase")->click();
    EXPECT_EQ(t.edit("edDataBase")->text(), QStringLiteral("/datos/empresa.fdb"));
}

// ------------------------------------------------------- connection test

TEST(ToolWindow, ConnectionTestRefusesAnEmptyOrMissingFileAndTouchesNothing)
{
    struct Case {
        const char* name;
        QString path;
        Shown expected;
    };
    // The blanks show that the path is trimmed before it is judged. A missing file is only
    // information, since the next step is to create it, while a path that can't be used is an
    // error.
    const Case cases[] = {
        {"blanks", QStringLiteral("   "), {{MsgIcon::Error, QStringLiteral("Defina una archivo válido")}}},
        {"missing file", QStringLiteral("@no-existe.fdb"),
         {{MsgIcon::Information,
           QStringLiteral("El archivo seleccionado no existe\nOprima el botón \"Crear Base de Datos\"")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tool t;
        const QByteArray ini = "[Firebird]\r\nServer=srv\r\n";
        writeFile(t.ini(), ini);
        TfrmMainTarvexDBFB& w = t.open();
        QString path = c.path;
        // Puts the missing file in the fixture's own folder, where nothing else can have made it.
        path.replace(QLatin1Char('@'), t.folder);
        t.edit("edDataBase")->setText(path);
        t.button("btnProbarConexion")->click();
        EXPECT_EQ(shown(t.boxes), c.expected);
        // Compared byte for byte: a refused test must not even rewrite the same settings.
        EXPECT_EQ(readFile(t.ini()), ini);
        EXPECT_FALSE(w.session().isOpen());
        // These refusals come before a connection is tried, so they don't even create the log
        // file.
        EXPECT_FALSE(QFile::exists(t.log.mainFile()));
    }
}

TEST(ToolWindow, ConnectionTestThatConnectsSavesAndReportsSuccess)
{
    test::TestDatabase& db = test::TestDatabase::shared();

    // Without Tarvex.ini: connected, the save is refused, then the success box.
    {
        Tool t;
        TfrmMainTarvexDBFB& w = t.open();
        t.useEmbedded(db.path());
        t.button("btnProbarConexion")->click();
        // The order matters: saving is tried first and its failure is reported, but the connection
        // itself was good, so the success box still follows.
        EXPECT_EQ(shown(t.boxes), (Shown{{MsgIcon::Error, kNoIni}, {MsgIcon::Information, kCorrecta}}));
        EXPECT_TRUE(w.session().isOpen());   // stays open after the test
        EXPECT_FALSE(QFile::exists(t.ini()));
    }
    // With Tarvex.ini: the settings are stored, the password enciphered.
    {
        Tool t;
        writeFile(t.ini(), "[Tarvex]\r\nSkin=Blue\r\n");
        t.open();
        t.useEmbedded(db.path());
        // Differs from the default 3050, so finding 3051 in the ini shows that the box was stored.
        // The embedded engine opens the file itself and the number doesn't affect the connection.
        t.port()->setValue(3051);
        t.button("btnProbarConexion")->click();
        EXPECT_EQ(shown(t.boxes), (Shown{{MsgIcon::Information, kCorrecta}}));
        const QByteArray ini = readFile(t.ini());
        // The [Tarvex] section must still come first and unchanged, with the connection settings
        // added after it.
        EXPECT_TRUE(ini.startsWith("[Tarvex]\r\nSkin=Blue\r\n"));
        EXPECT_TRUE(ini.contains("DataBase=" + db.path().toLocal8Bit() + "\r\n"));
        EXPECT_TRUE(ini.contains("Port=3051\r\n"));
        EXPECT_TRUE(ini.contains("Password=" + Encripta(QStringLiteral("masterkey"), Secrets::defaults().claveBaseDatos).toLatin1()));
        EXPECT_FALSE(ini.contains("masterkey"));
    }
}

TEST(ToolWindow, ConnectionFailureIsLoggedAndShownWithoutThePassword)
{
    Tool t;
    writeFile(t.ini(), "[Tarvex]\r\nSkin=Blue\r\n");
    const QByteArray ini = readFile(t.ini());
    TfrmMainTarvexDBFB& w = t.open();
    const QString junk = t.folder + QStringLiteral("no-es-base.fdb");
    // The file exists, so it passes the check for a missing file and the failure comes from the
    // engine.
    writeFile(junk, "esto no es una base de datos de Firebird\n");
    t.useEmbedded(junk);
    t.button("btnProbarConexion")->click();

    ASSERT_EQ(t.boxes.messages.size(), 1);
    const auto& m = t.boxes.messages[0];
    EXPECT_EQ(m.caption, QStringLiteral("TarvexDB"));
    EXPECT_EQ(m.icon, MsgIcon::Error);
    EXPECT_TRUE(m.text.startsWith(QStringLiteral("Error al conectarse a la DB: "))) << m.text.toStdString();
    // Something must follow the fixed text, or the user would not learn the reason.
    EXPECT_GT(m.text.size(), QStringLiteral("Error al conectarse a la DB: ").size());
    EXPECT_FALSE(m.text.contains(QStringLiteral("masterkey")));
    EXPECT_FALSE(w.session().isOpen());
    EXPECT_EQ(readFile(t.ini()), ini);   // nothing saved

    const QString log = t.logText();
    // The fields are separated by "|", and the time is that of the fixture's clock, which makes
    // the start of the line predictable.
    EXPECT_TRUE(log.startsWith(QStringLiteral("2026/12/17 09:00:00|TarvexDB|Error al conectarse a la DB|Error: |")))
        << log.toStdString();
    EXPECT_TRUE(log.endsWith(QStringLiteral("\r\n")));
    // An engine error can span several lines, but it has to end up as one record, so a single line
    // ending is allowed.
    EXPECT_EQ(log.count(QStringLiteral("\r\n")), 1);
    EXPECT_FALSE(log.contains(QStringLiteral("masterkey")));
}

TEST(ToolWindow, ConnectionTestReachesTheDatabaseNowInTheBoxes)
{
    // After a good test the connection stays open; a second test on another
    // file must not pass on the strength of the first one.
    test::TestDatabase& db = test::TestDatabase::shared();
    Tool t;
    writeFile(t.ini(), "[Tarvex]\r\nSkin=Blue\r\n");
    t.open();
    t.useEmbedded(db.path());
    t.button("btnProbarConexion")->click();
    ASSERT_EQ(shown(t.boxes), (Shown{{MsgIcon::Information, kCorrecta}}));
    // Kept to show later that the failed test didn't replace the settings of the good one.
    const QByteArray savedIni = readFile(t.ini());

    const QString junk = t.folder + QStringLiteral("otra.fdb");
    writeFile(junk, "no es una base de datos\n");
    // Only the path changes, so the window has to notice that the open connection belongs to
    // another file.
    t.edit("edDataBase")->setText(junk);
    t.boxes.messages.clear();
    t.button("btnProbarConexion")->click();
    ASSERT_EQ(t.boxes.messages.size(), 1);
    EXPECT_TRUE(t.boxes.messages[0].text.startsWith(QStringLiteral("Error al conectarse a la DB: ")));
    EXPECT_EQ(readFile(t.ini()), savedIni);
}

TEST(ToolWindow, ConnectionTestAfterTheConnectionWasDroppedConnectsAgain)
{
    // The connection of a good test stays open; when the server drops it, the
    // next test must not report success over the dead connection.
    test::TestDatabase& db = test::TestDatabase::shared();
    Tool t;
    TfrmMainTarvexDBFB& w = t.open();
    t.useEmbedded(db.path());
    t.button("btnProbarConexion")->click();
    ASSERT_TRUE(w.session().isAlive());
    // The engine's number for this attachment, used both to cut it and to recognise a new one
    // afterwards.
    const QVariant attachment = w.session().scalar("SELECT CURRENT_CONNECTION FROM RDB$DATABASE");
    {
        // A second session on the same database acts as the administrator: deleting a row of
        // MON$ATTACHMENTS makes Firebird end that attachment.
        db::Session admin;
        ASSERT_TRUE(admin.open(w.session().settings()));
        ASSERT_TRUE(admin.exec(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?"), {attachment}));
    }
    // isOpen() still says true after the cut, so it can't tell whether a reconnection is needed;
    // isAlive() can.
    ASSERT_TRUE(w.session().isOpen());
    // The engine cuts the attachment asynchronously; wait until it is gone.
    bool dropped = false;
    // At most 200 tries with 50 ms between them, about 10 seconds, after which the test fails
    // instead of hanging.
    for (int i = 0; i < 200 && !dropped; ++i) {
        dropped = !w.session().isAlive();
        if (!dropped)
            QThread::msleep(50);
    }
    ASSERT_TRUE(dropped);

    t.boxes.messages.clear();
    t.button("btnProbarConexion")->click();
    // No ini was written in this test, so the refused save is reported here too.
    EXPECT_EQ(shown(t.boxes), (Shown{{MsgIcon::Error, kNoIni}, {MsgIcon::Information, kCorrecta}}));
    EXPECT_TRUE(w.session().isAlive());
    // A different number proves that a new attachment was made and that the old one wasn't merely
    // reported as good.
    EXPECT_NE(w.session().scalar("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"), attachment);
}
