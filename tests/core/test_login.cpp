#include "core/logic/audit.h"
#include "core/logic/company_list.h"
#include "core/logic/connection.h"
#include "core/logic/login_flow.h"
#include "dbtool/creation/runner.h"
#include "platform/ini/configuracion.h"
#include "platform/ini/inifile.h"
#include "platform/ui/recording_seams.h"
#include "shared/cipher.h"
#include "shared/db/creation_state.h"
#include "shared/secrets.h"
#include "shared/textlog.h"
#include "tests/core/core_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

using namespace tarvex;
using namespace tarvex::core;

namespace {

// Replaces whatever the file held, because WriteOnly truncates. The QFile destructor closes and
// flushes, so the bytes are on disk when the call returns. A failed ASSERT here leaves just this
// helper: the calling test goes on, with the failure recorded.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A program folder, the shared connection and the login flow over them.
class Login : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so folder, state, log and connection
    // start afresh; the database behind db does not. The order matters: the log must exist before
    // it is dereferenced for the connection, and the connection before its session is handed to
    // the audit trail.
    void SetUp() override
    {
        db = &test::TestDatabase::shared();
        test::ensureCoreTables(db->session());
        folder = test::tempDir(QStringLiteral("prog"));
        // The path kept in the state ends in a slash, unlike folder itself, which is why the tests
        // add "/Tarvex.ini" to folder with its own slash.
        state.sRutaPrograma = folder + QLatin1Char('/');
        // The log gets a function that asks the fixed clock for the time, which keeps its time
        // stamps predictable.
        log = std::make_unique<TextLog>(folder, [this] { return clock.now(); });
        conn = std::make_unique<SharedConnection>(state, *log, boxes);
        audit = std::make_unique<AuditTrail>(conn->session(), state, clock, *log);
        config = std::make_unique<ini::Configuracion>(folder, ini::Programa::Principal, secrets);
    }

    // Builds a new flow over the fixture's objects. The hooks capture this, so panels, visibility
    // and visibilityCalls outlive a single flow and add up when a test makes several. A test about
    // counted attempts has to keep one flow for all its calls.
    LoginFlow flow()
    {
        LoginFlow::Hooks hooks;
        hooks.status = [this](int panel, const QString& text) { panels[panel] = text; };
        hooks.aplicaVisibilidad = [this](const RibbonVisibility& v) { visibility = v; ++visibilityCalls; };
        return LoginFlow(*conn, *audit, *config, secrets, clock, boxes, exitSeam, hooks);
    }

    // Returned by value, so a test spoils or changes one field and can blame the result on that
    // field alone.
    LoginFields good() const
    {
        LoginFields f;
        f.userName = QStringLiteral("sysdba");
        f.password = QStringLiteral("masterkey");
        f.server = kServidorEmbebido;
        f.dataBase = db->path();
        return f;
    }

    // Counts all rows of the concept in the table, whoever wrote them. A test that expects an
    // exact number has to empty Bitacora before its login.
    int auditRows(int clave)
    {
        return db->session().scalar(QStringLiteral("SELECT COUNT(*) FROM Bitacora WHERE ClaveConcepto = ?"), {clave}).toInt();
    }

    // Not owned: it points at the database shared by the tests.
    test::TestDatabase* db = nullptr;
    QString folder;
    Secrets secrets = Secrets::defaults();
    ui::FixedClock clock;
    ui::RecordingMessageBoxes boxes;
    ui::RecordingAppExit exitSeam;
    LoginState state;
    // Members are destroyed in reverse order of declaration, so config and audit go before the
    // connection, the connection before the log, and state, clock and boxes after all four. Keep
    // that order when adding members, since the later ones are built from the earlier.
    std::unique_ptr<TextLog> log;
    std::unique_ptr<SharedConnection> conn;
    std::unique_ptr<AuditTrail> audit;
    std::unique_ptr<ini::Configuracion> config;
    // Keeps the last text written to each status panel, by panel number; earlier texts are
    // overwritten.
    QMap<int, QString> panels;
    RibbonVisibility visibility;
    int visibilityCalls = 0;
};

} // namespace

TEST_F(Login, BlankBoxesAreRefusedInOrderWithoutCountingAnAttempt)
{
    struct Case { const char* user; const char* password; const char* server; const char* db; const char* message; };
    // Each row fills one box more than the row before and leaves the rest blank. The first has all
    // four blank and still expects the user message alone, which pins both the order (user,
    // password, server, database) and the stop at the first blank. Boxes holding just spaces count
    // as blank.
    const Case cases[] = {
        {"  ", "", "", "", "¡Falta el Usuario!"},
        {"sysdba", "   ", "", "", "¡Falta el Password!"},
        {"sysdba", "x", " ", "", "¡Falta definir el Server!"},
        {"sysdba", "x", "localhost", "  ", "¡Falta definir la Base de Datos!"},
    };
    LoginFlow f = flow();
    // The same flow serves all four refusals, so the counter checked after the loop would show 4
    // if refusals were counted as attempts.
    for (const Case& c : cases) {
        boxes.messages.clear();
        LoginFields in;
        in.userName = QString::fromUtf8(c.user);
        in.password = QString::fromUtf8(c.password);
        in.server = QString::fromUtf8(c.server);
        in.dataBase = QString::fromUtf8(c.db);
        EXPECT_EQ(f.aceptar(in), LoginOutcome::Refused) << c.message;
        // ASSERT rather than EXPECT, because first() on an empty list is invalid.
        ASSERT_EQ(boxes.messages.size(), 1) << c.message;
        EXPECT_EQ(boxes.messages.first().text, QString::fromUtf8(c.message));
        EXPECT_EQ(boxes.messages.first().caption, QStringLiteral("Tarvex"));
        EXPECT_EQ(boxes.messages.first().icon, ui::MsgIcon::Error);
    }
    EXPECT_EQ(f.intentos(), 0);
    // A refusal comes before any connection is opened, so the count is still zero after four
    // calls.
    EXPECT_EQ(conn->openCount(), 0);
    EXPECT_TRUE(exitSeam.codes.isEmpty());
}

TEST_F(Login, TheThirdFailedAttemptEndsTheProgram)
{
    LoginFlow f = flow();
    LoginFields bad = good();
    // A path inside the test's own empty folder, so the file surely does not exist and the failure
    // comes from opening the database, not from a blank box.
    bad.dataBase = QDir(folder).filePath(QStringLiteral("no-existe.fdb"));
    EXPECT_EQ(f.aceptar(bad), LoginOutcome::Failed);
    EXPECT_EQ(f.aceptar(bad), LoginOutcome::Failed);
    EXPECT_TRUE(exitSeam.codes.isEmpty());
    // Attempts one and two return Failed and leave the exit seam untouched; the third returns
    // Ended and asks for the exit. The seam records the code instead of ending the process, which
    // lets the test go on.
    EXPECT_EQ(f.aceptar(bad), LoginOutcome::Ended);
    EXPECT_EQ(exitSeam.codes, QList<int>{kExitLogin});
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("¡Solicite una clave válida a su administrador!"));
    // The farewell text must appear once in the whole run, so it belongs to the third attempt and
    // not to the first two.
    EXPECT_EQ(boxes.texts().count(QStringLiteral("¡Solicite una clave válida a su administrador!")), 1);
    EXPECT_FALSE(f.conexionValida());
    f.cerrar();   // the window closes afterwards: no second exit
    EXPECT_EQ(exitSeam.codes.size(), 1);
}

TEST_F(Login, ADatabaseWithoutUserTasksIsRefusedAndEndsTheProgram)
{
    db::ConnectionSettings other;
    // Just created and therefore without any table of the program. It can be opened, so the
    // refusal comes from its content and not from the connection.
    other.database = QDir(test::tempDir()).filePath(QStringLiteral("ajena.fdb"));
    other.password = QStringLiteral("masterkey");
    QString error;
    ASSERT_TRUE(db::createDatabase(other, 4096, QStringLiteral("ISO8859_1"), &error)) << error.toStdString();
    LoginFlow f = flow();
    LoginFields in = good();
    in.dataBase = other.database;
    // Ends at the first try, unlike a failed connection, which is allowed two Failed results
    // before the third ends the program.
    EXPECT_EQ(f.aceptar(in), LoginOutcome::Ended);
    // Comparing the complete list also shows that no second box, such as the one about asking for
    // a valid key, follows.
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Esta base de dastos no es compatible con Tarvex-Dahua")});
    EXPECT_EQ(exitSeam.codes, QList<int>{kExitLogin});
    EXPECT_EQ(visibilityCalls, 0);
}

TEST_F(Login, ADatabaseWhoseCreationDidNotFinishIsRefusedAndAnEarlierOneIsAccepted)
{
    // A creation stopped part-way, as a process killed there leaves it.
    dbtool::QuietCreationObserver observer;
    // The runner is told through failLabel to fail at "Festivos". Its result is checked for
    // fileCreated alone: the test needs the file to exist, not the creation to succeed.
    dbtool::CreationRunner runner(observer);
    dbtool::CreationOptions o;
    o.settings = test::embeddedSettings(QDir(test::tempDir()).filePath(QStringLiteral("amedias.fdb")));
    o.failLabel = QStringLiteral("Festivos");
    ASSERT_TRUE(runner.run(o).fileCreated);

    LoginFlow f = flow();
    LoginFields in = good();
    in.dataBase = o.settings.database;
    // Three tries on purpose: with counted attempts the third would return Ended, as it does for a
    // database that cannot be opened. Here all three return Failed and the counter stays at 0.
    for (int attempt = 0; attempt < 3; ++attempt) {
        boxes.messages.clear();
        EXPECT_EQ(f.aceptar(in), LoginOutcome::Failed);
        ASSERT_EQ(boxes.messages.size(), 1);
        EXPECT_EQ(boxes.messages.first().text, db::incompleteDatabaseText());
        EXPECT_EQ(boxes.messages.first().icon, ui::MsgIcon::Error);
    }
    // Not a wrong password: the window stays open for another database.
    EXPECT_EQ(f.intentos(), 0);
    EXPECT_TRUE(exitSeam.codes.isEmpty());
    EXPECT_FALSE(f.conexionValida());
    // The database was opened to find out that it is incomplete, so the refusal also has to close
    // it again; a session left open would stand in the way of choosing another.
    EXPECT_FALSE(conn->session().isOpen());
    EXPECT_EQ(visibilityCalls, 0);
    // The user is SYSDBA, who gets all rights on a login that succeeds. Their absence shows that
    // the refusal comes before the rights are loaded.
    EXPECT_NE(state.sTarvexs, allRights());
    // The connection test applies the same check as the login and shows the same text, so it
    // cannot call an incomplete database correct.
    EXPECT_FALSE(f.probarConexion(in));
    EXPECT_EQ(boxes.texts().last(), db::incompleteDatabaseText());
    QFile logFile(log->mainFile());
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    // Compared as bytes, with the path in the local 8-bit encoding, because readAll returns the
    // log undecoded.
    EXPECT_TRUE(logFile.readAll().contains("|Tarvex|Base de datos no utilizable|" + o.settings.database.toLocal8Bit()));

    // A database made before the mark existed logs in as always.
    auto earlier = test::TestDatabase::create(QStringLiteral("anterior"));
    ASSERT_TRUE(earlier);
    QString error;
    // Dropping EstadoCreacion turns a complete new database into one from before that table was
    // used. A missing table must therefore be read as "finished", while a table without the final
    // mark means "incomplete".
    ASSERT_TRUE(earlier->session().execInTransaction(QStringLiteral("DROP TABLE EstadoCreacion"), {}, &error))
        << error.toStdString();
    // Closes the test's own session, so that the login opens the file by itself.
    earlier->session().close();
    in.dataBase = earlier->path();
    boxes.messages.clear();
    // The same flow that was refused three times now connects, which shows that the refusals left
    // nothing behind that blocks a later login.
    EXPECT_EQ(f.aceptar(in), LoginOutcome::Connected) << boxes.texts().join("\n").toStdString();
    EXPECT_EQ(state.sTarvexs, allRights());
}

TEST_F(Login, ClosingWithoutAConnectionEndsTheProgramEvenAfterAConnectionTest)
{
    LoginFlow f = flow();
    // A connection test that succeeds shows an information box but is no login: cerrar further
    // down still ends the program.
    EXPECT_TRUE(f.probarConexion(good()));
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("La conexión con la base de datos es correcta"));
    EXPECT_EQ(boxes.messages.last().icon, ui::MsgIcon::Information);
    LoginFields noDb = good();
    // A blank database is refused here with another text and another caption ("TarvexDB") than
    // aceptar uses for the same blank box.
    noDb.dataBase = QStringLiteral("  ");
    EXPECT_FALSE(f.probarConexion(noDb));
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("Defina una archivo válido"));
    EXPECT_EQ(boxes.messages.last().caption, QStringLiteral("TarvexDB"));
    f.cerrar();
    EXPECT_EQ(exitSeam.codes, QList<int>{kExitLogin});
}

TEST_F(Login, ASuccessfulLoginLoadsEverythingAuditsAndWritesTarvexIniBack)
{
    auto& s = db->session();
    s.exec(QStringLiteral("DELETE FROM Bitacora"));
    // Cuts the calendar in the middle of 2027. The fixed clock stands in December 2026, so the
    // login has to add the days from 1 July to 31 December 2027, which the last check of the test
    // reads back.
    s.exec(QStringLiteral("DELETE FROM Fechas WHERE Fecha > ?"), {QDate(2027, 6, 30)});
    // Starts with a foreign server, GP=0 and no password, so the values read back at the end can
    // come from the login alone. Skin is there to show that a key the login does not set survives
    // the rewrite.
    writeFile(folder + QStringLiteral("/Tarvex.ini"),
              "[Firebird]\r\nServer=viejo\r\nGP=0\r\nPassword=\r\n[Tarvex]\r\nMarca=1\r\nSkin=Office2010Blue\r\n");

    // The value is the audit switch and also the expected count. Bitacora is not emptied between
    // passes: the first writes no row, so the second finds exactly one. visibilityCalls adds up
    // the same way, 1 after the first pass and 2 after the second.
    for (int bitacora : {0, 1}) {
        SCOPED_TRACE(bitacora);
        ASSERT_TRUE(s.exec(QStringLiteral("UPDATE Empresa SET Bitacora = ?, RazonSocial = ? WHERE ID = 1"),
                           {bitacora, QStringLiteral("Compañía Demo")}));
        LoginFlow f = flow();
        LoginFields in = good();
        in.userName = QStringLiteral("SYSDBA");
        in.password = QStringLiteral(" masterkey ");   // connects trimmed, stored as typed
        in.guardarPassword = true;
        ASSERT_EQ(f.aceptar(in), LoginOutcome::Connected);
        EXPECT_TRUE(f.conexionValida());
        EXPECT_EQ(panels[1], QStringLiteral("SYSDBA"));
        EXPECT_EQ(panels[4], db->path());
        EXPECT_EQ(state.sTarvexs, allRights());
        EXPECT_EQ(state.sRazonSocial, QStringLiteral("Compañía Demo"));
        EXPECT_EQ(auditRows(kConceptoIngreso), bitacora);
        EXPECT_EQ(visibilityCalls, bitacora + 1);
        EXPECT_FALSE(visibility.tab(QStringLiteral("Terminales")));   // Marca 1
        EXPECT_TRUE(visibility.tab(QStringLiteral("Gerencial")));
        // After a valid login closing the window asks for no exit, unlike the tests that close
        // without one.
        f.cerrar();
        EXPECT_TRUE(exitSeam.codes.isEmpty());
    }

    // A second reader loads the file from disk, so the checks see what was written and not what
    // the configuration holds in memory.
    ini::IniFile file(folder + QStringLiteral("/Tarvex.ini"));
    ASSERT_TRUE(file.load());
    EXPECT_EQ(file.readString(QStringLiteral("Firebird"), QStringLiteral("Server")), kServidorEmbebido);
    EXPECT_EQ(file.readString(QStringLiteral("Firebird"), QStringLiteral("DataBase")), db->path());
    EXPECT_EQ(file.readString(QStringLiteral("Firebird"), QStringLiteral("GP")), QStringLiteral("1"));
    // The password is stored enciphered, so it is deciphered with the same key before comparing.
    // The blanks on both sides must still be there, although the connection was made without them.
    EXPECT_EQ(Desencripta(file.readString(QStringLiteral("Firebird"), QStringLiteral("Password")), secrets.claveBaseDatos),
              QStringLiteral(" masterkey "));
    EXPECT_EQ(file.readString(QStringLiteral("Tarvex"), QStringLiteral("Skin")), QStringLiteral("Office2010Blue"));
    // The dates run to the end of next year.
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT MAX(Fecha) FROM Fechas")).toDate(), QDate(2027, 12, 31));
}

TEST_F(Login, InitialFieldsComeFromTarvexIni)
{
    // Enciphered with the key the configuration deciphers with, so that the third case gets
    // "secreta" back.
    const QString stored = Encripta(QStringLiteral("secreta"), secrets.claveBaseDatos);
    struct Case { QByteArray ini; QString password; bool guardar; QString server; int port; };
    // With GP=0 a stored password is ignored and the box stays empty. With GP=1 and no stored
    // password the box gets "quelmo". A blank server becomes "localhost" and "abc" is no port, so
    // 3050 is used; the last case has valid values and all are taken as they are.
    const Case cases[] = {
        {"[Firebird]\r\nGP=0\r\nPassword=" + stored.toLatin1() + "\r\n", QString(), false, QStringLiteral("localhost"), 3050},
        {"[Firebird]\r\nGP=1\r\nPassword=\r\nServer=  \r\nPort=abc\r\n", QStringLiteral("quelmo"), true, QStringLiteral("localhost"), 3050},
        {"[Firebird]\r\nGP=1\r\nPassword=" + stored.toLatin1() + "\r\nServer=srv\r\nPort=3051\r\n", QStringLiteral("secreta"), true,
         QStringLiteral("srv"), 3051},
    };
    for (const Case& c : cases) {
        writeFile(folder + QStringLiteral("/Tarvex.ini"), c.ini);
        LoginFlow f = flow();
        const LoginFields in = f.inicial();
        EXPECT_EQ(in.password, c.password) << c.ini.toStdString();
        EXPECT_EQ(in.guardarPassword, c.guardar) << c.ini.toStdString();
        EXPECT_EQ(in.server, c.server);
        // The port is delivered through the shared state; it is not looked for in the returned
        // fields.
        EXPECT_EQ(state.iPort, c.port);
        EXPECT_EQ(in.userName, QStringLiteral("sysdba"));
        EXPECT_TRUE(in.dataBase.endsWith(QStringLiteral("TarvexDB.fdb"))) << in.dataBase.toStdString();
    }
    EXPECT_TRUE(QDir(folder).exists(QStringLiteral("DB")));
    EXPECT_TRUE(QDir(folder).exists(QStringLiteral("Bitacora")));

    QFile::remove(folder + QStringLiteral("/Tarvex.ini"));
    // Set to zero to see whether inicial touches it. With Tarvex.ini gone the port stays 0, while
    // a file without a Port line gives 3050.
    state.iPort = 0;
    LoginFlow f = flow();
    const LoginFields in = f.inicial();
    EXPECT_EQ(in.password, QStringLiteral("quelmo"));   // the window's initial text
    EXPECT_EQ(state.iPort, 0);
}

// A login name typed with blanks around it is the account the database
// knows: it connects, gets that account's rights and restriction, and the
// status bar, the audit trail and Tarvex.ini all hold the trimmed name.
TEST_F(Login, ALoginNameWithBlanksAroundItGetsItsRights)
{
    auto& s = db->session();
    QString rights = noRights();
    // Rights are a string of flags counted from 1, so index 4 is right 5. One flag on makes the
    // string differ from both noRights and allRights.
    rights[4] = QLatin1Char('1');
    // The database is shared, so a "maria" left by an earlier test is removed before the insert.
    s.exec(QStringLiteral("DELETE FROM UsuariosSistema WHERE Login = 'maria'"));
    // The rights are enciphered with the key for users, not with the one for the database
    // password; the two are not interchangeable.
    ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO UsuariosSistema (Login, Password, Nivel, Tarvexs, ClaveDepartamento) "
                                      "VALUES ('maria', '', 0, ?, 3)"),
                       {Encripta(rights, secrets.claveUsuarios)}));
    ASSERT_TRUE(s.exec(QStringLiteral("UPDATE Empresa SET Bitacora = 1 WHERE ID = 1")));
    writeFile(folder + QStringLiteral("/Tarvex.ini"), "[Firebird]\r\nGP=0\r\n");
    struct Case { const char* typed; const char* name; QString rights; int departamento; };
    const Case cases[] = {
        {"  sysdba ", "sysdba", allRights(), 0},
        {"\tmaria  ", "maria", rights, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Leaves the audit table with the row of this login alone, so the SELECT without a
        // condition reads the right name.
        s.exec(QStringLiteral("DELETE FROM Bitacora"));
        LoginFlow f = flow();
        LoginFields in = good();
        in.userName = QString::fromLatin1(c.typed);
        ASSERT_EQ(f.aceptar(in), LoginOutcome::Connected) << boxes.texts().join(u'|').toStdString();
        EXPECT_EQ(state.sUserName, QLatin1String(c.name));
        EXPECT_EQ(state.sTarvexs, c.rights);
        EXPECT_EQ(state.iClaveDepartamentoUsuario, c.departamento);
        EXPECT_EQ(panels[1], QLatin1String(c.name));
        EXPECT_EQ(s.scalar(QStringLiteral("SELECT Login FROM Bitacora")).toString(), QLatin1String(c.name));
        ini::IniFile file(folder + QStringLiteral("/Tarvex.ini"));
        ASSERT_TRUE(file.load());
        EXPECT_EQ(file.readString(QStringLiteral("Firebird"), QStringLiteral("UserName")), QLatin1String(c.name));
    }
    // Switches the audit off again, because other tests use the same company row.
    s.exec(QStringLiteral("UPDATE Empresa SET Bitacora = 0 WHERE ID = 1"));
}

// Tarvex.ini exists but cannot take the login's settings: the login stands,
// and the failure is logged and shown instead of passing unnoticed. The file
// is left as it was.
TEST_F(Login, AFailedWriteOfTarvexIniIsLoggedAndShown)
{
    const QString path = folder + QStringLiteral("/Tarvex.ini");
    // Built from a C string, which ends at the first zero byte, so the file gets three bytes: the
    // mark FF FE and "[", which is half of a two-byte letter.
    const QByteArray broken = "\xFF\xFE[\0F\0i\0r\0e\0b\0i\0r\0d\0]";   // UTF-16 cut in the middle of a letter
    writeFile(path, broken);
    LoginFlow f = flow();
    ASSERT_EQ(f.aceptar(good()), LoginOutcome::Connected);
    // One box for a login that succeeded: the failure is reported, but the outcome above is still
    // Connected.
    ASSERT_EQ(boxes.messages.size(), 1);
    EXPECT_TRUE(boxes.texts().first().startsWith(QStringLiteral("Error al guardar la configuración de la DB: El archivo ")))
        << boxes.texts().first().toStdString();
    EXPECT_EQ(boxes.messages.first().caption, QStringLiteral("Tarvex"));
    EXPECT_EQ(boxes.messages.first().icon, ui::MsgIcon::Error);
    QFile logFile(log->mainFile());
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    const QString logged = QString::fromLatin1(logFile.readAll());
    EXPECT_TRUE(logged.contains(QStringLiteral("|Password|Error al guardar la configuración de la DB|Error: |")))
        << logged.toStdString();
    // The password must not reach the log, not even in the report of a failure to store it.
    EXPECT_FALSE(logged.contains(QStringLiteral("masterkey")));
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), broken);
}

// Rows of the company list whose server names the embedded engine (blank,
// as an older installation may have stored it, or by its name) fill the
// server box with "embebido", and the login opens the database with them.
TEST_F(Login, CompanyRowsOfTheEmbeddedEngineLogIn)
{
    const QString file = folder + QStringLiteral("/Empresas.db");
    const QString name = QStringLiteral("instalador-embebido");
    {
        // The block ends the lives of the query and the database handle before removeDatabase is
        // called. Qt warns that a connection is still in use when a handle outlives that point.
        QSqlDatabase sq = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        sq.setDatabaseName(file);
        ASSERT_TRUE(sq.open());
        QSqlQuery q(sq);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE Empresas (ID INTEGER PRIMARY KEY, Empresa TEXT, Server TEXT, DB TEXT, "
                                          "UserName TEXT, Password TEXT)")));
        ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO Empresas VALUES (1, 'Vieja', '', ?, 'SYSDBA', '')")));
        q.addBindValue(db->path());
        ASSERT_TRUE(q.exec());
        sq.close();
    }
    QSqlDatabase::removeDatabase(name);

    CompanyList list(*log, secrets.claveBaseDatos);
    ASSERT_TRUE(list.open(file));
    // Two blanks as server, the second way of leaving it empty. The row written by SQL above has
    // an empty string.
    ASSERT_TRUE(list.InsertEmpresa(QStringLiteral("Nueva"), QStringLiteral("  "), db->path(), QStringLiteral("SYSDBA"),
                                   QStringLiteral("x")));
    ASSERT_EQ(list.rows().size(), 2);
    // A second list reads the file again, so both rows are judged as loaded from disk and not as
    // kept in memory after the insert.
    CompanyList reread(*log, secrets.claveBaseDatos);
    ASSERT_TRUE(reread.open(file));
    for (const EmpresaRow& row : reread.rows()) {
        SCOPED_TRACE(row.empresa.toStdString());
        EXPECT_EQ(row.server, QStringLiteral("embebido"));
        LoginFlow f = flow();
        LoginFields in;
        in.userName = row.userName;
        in.password = QStringLiteral("x");
        in.server = row.server;
        in.dataBase = row.db;
        EXPECT_EQ(f.aceptar(in), LoginOutcome::Connected) << boxes.texts().join(u'|').toStdString();
    }
}

TEST(CompanyListTest, RowsAreAddedChangedAndRemovedWithEncipheredPasswords)
{
    const QString folder = test::tempDir(QStringLiteral("empresas"));
    TextLog log(folder);
    const QString key = Secrets::defaults().claveBaseDatos;
    const QString file = folder + QStringLiteral("/Empresas.db");
    {
        CompanyList missing(log, key);
        // open reports a missing file by returning false. SQLite would normally create the file
        // when opening it, hence the check that none appeared.
        EXPECT_FALSE(missing.open(file));   // the program never creates it
        EXPECT_FALSE(QFile::exists(file));
    }
    {
        QSqlDatabase sq = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("instalador"));
        sq.setDatabaseName(file);
        ASSERT_TRUE(sq.open());
        QSqlQuery q(sq);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE Empresas (ID INTEGER PRIMARY KEY, Empresa TEXT, Server TEXT, DB TEXT, "
                                          "UserName TEXT, Password TEXT)")));
        sq.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("instalador"));

    CompanyList list(log, key);
    ASSERT_TRUE(list.open(file));
    EXPECT_TRUE(list.rows().isEmpty());
    // Despite its name the value is the next free number: 1 for an empty table, and 2 at the end
    // of the test, when row 1 is the one left.
    EXPECT_EQ(list.MaxID(), 1);
    EmpresaRow row;
    ASSERT_TRUE(list.InsertEmpresa(QStringLiteral("Planta Norte"), QStringLiteral("srv1"), QStringLiteral("C:\\DB\\Norte.fdb"),
                                   QStringLiteral("sysdba"), QStringLiteral(" clave "), &row));
    EXPECT_EQ(row.id, 1);
    EXPECT_NE(row.password, QStringLiteral("clave"));
    // The password went in as " clave " and comes back as "clave": the list trims before
    // enciphering, while the login writes its password to Tarvex.ini as typed.
    EXPECT_EQ(list.descifra(row.password), QStringLiteral("clave"));
    ASSERT_TRUE(list.InsertEmpresa(QStringLiteral("Planta Sur"), QStringLiteral("srv2"), QStringLiteral("/db/sur.fdb"),
                                   QStringLiteral("ana"), QStringLiteral("x")));
    ASSERT_TRUE(list.UpdateEmpresa(1, QStringLiteral("Planta Norte"), QStringLiteral("srv9"), QStringLiteral("C:\\DB\\Norte.fdb"),
                                   QStringLiteral("sysdba"), QStringLiteral("nueva")));
    ASSERT_TRUE(list.DeleteEmpresa(2));
    // The row is gone after the first call, so a second delete of the same number reports failure.
    EXPECT_FALSE(list.DeleteEmpresa(2));

    CompanyList again(log, key);
    ASSERT_TRUE(again.open(file));
    ASSERT_EQ(again.rows().size(), 1);
    EXPECT_EQ(again.rows().first().server, QStringLiteral("srv9"));
    EXPECT_EQ(again.rows().first().db, QStringLiteral("C:\\DB\\Norte.fdb"));
    // The update must encipher the new password too, or deciphering it here would not give
    // "nueva".
    EXPECT_EQ(again.descifra(again.rows().first().password), QStringLiteral("nueva"));
    EXPECT_EQ(again.MaxID(), 2);
}
