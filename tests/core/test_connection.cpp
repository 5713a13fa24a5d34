/*
 * Runs the core's connection, login, audit and startup code against real Firebird databases, with
 * a fixed clock and recorded message boxes in place of the live ones. The connection and the audit
 * trail keep working from the LoginState they were given, so a test steers them by changing its
 * fields between calls. ConnectDB has to succeed before the session is used. The CoreDb tests
 * share one database, so each sets up the rows it counts or reads; the numbering test alters
 * triggers and rights and therefore makes its own.
 */
#include "core/logic/audit.h"
#include "core/logic/connection.h"
#include "core/logic/startup.h"
#include "platform/ui/recording_seams.h"
#include "shared/cipher.h"
#include "shared/secrets.h"
#include "shared/textlog.h"
#include "tests/core/core_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace tarvex;
using namespace tarvex::core;

namespace {

// A log that cannot be opened reads as empty text. The file is opened without text mode, so line
// ends stay as written and the startup test can compare the CR LF.
QString readLog(const TextLog& log)
{
    QFile f(log.mainFile());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll());
}

// A database of the test binary with the core's tables, and a login state
// pointing at it.
class CoreDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = &test::TestDatabase::shared();
        test::ensureCoreTables(db->session());
        folder = test::tempDir(QStringLiteral("prog"));
        // The log asks the clock at each call, which makes the time in front of every line
        // predictable.
        log = std::make_unique<TextLog>(folder, [this] { return clock.now(); });
        state.sServer = kServidorEmbebido;
        state.sDataBase = db->path();
        state.sUserName = QStringLiteral("  SYSDBA ");
        state.sPassword = QStringLiteral(" masterkey ");
        state.iPort = 3050;
    }

    test::TestDatabase* db = nullptr;
    QString folder;
    // Declared before the log, whose time function uses it, so it is destroyed after the log.
    ui::FixedClock clock;
    std::unique_ptr<TextLog> log;
    ui::RecordingMessageBoxes boxes;
    LoginState state;
};

} // namespace

// openCount counts attempts, not successes: 1 after the first call, still 1 while the connection
// works, 2 after the close and 3 for the attempt that fails.
TEST_F(CoreDb, ConnectDBKeepsAWorkingConnectionAndReopensAClosedOne)
{
    SharedConnection c(state, *log, boxes);
    ASSERT_TRUE(c.ConnectDB());   // trimmed user and password
    EXPECT_TRUE(c.ConnectDB());
    EXPECT_EQ(c.openCount(), 1);
    c.close();
    EXPECT_TRUE(c.ConnectDB());
    EXPECT_EQ(c.openCount(), 2);
    // The connection is still open here, so the changed path alone must make ConnectDB drop it and
    // try again.
    state.sDataBase = db->path() + QStringLiteral(".otra");   // other values: a new connection
    EXPECT_FALSE(c.ConnectDB());
    EXPECT_EQ(c.openCount(), 3);
    EXPECT_TRUE(boxes.messages.size() == 1);
    EXPECT_TRUE(boxes.texts().first().startsWith(QStringLiteral("Error al conectarse a la DB: ")));
    EXPECT_EQ(boxes.messages.first().caption, QStringLiteral("Tarvex 3"));
    EXPECT_EQ(boxes.messages.first().icon, ui::MsgIcon::Error);
    const QString text = readLog(*log);
    EXPECT_TRUE(text.startsWith(QStringLiteral("2026/12/17 09:00:00|Tarvex|Error al conectarse a la DB|Error: |"))) << text.toStdString();
    // The failed attempt used this password, and the error text must not carry it into the log.
    EXPECT_FALSE(text.contains(QStringLiteral("masterkey")));
}

TEST_F(CoreDb, IsVersionDahuaLooksForUserTasks)
{
    SharedConnection c(state, *log, boxes);
    ASSERT_TRUE(c.ConnectDB());
    // True because the fixture has made sure of a UserTasks table; the database created next has
    // none.
    EXPECT_TRUE(c.IsVersionDahua());

    // A Firebird database of another product.
    db::ConnectionSettings other;
    other.database = QDir(test::tempDir()).filePath(QStringLiteral("otro.fdb"));
    other.password = QStringLiteral("masterkey");
    QString error;
    ASSERT_TRUE(db::createDatabase(other, 4096, QStringLiteral("ISO8859_1"), &error)) << error.toStdString();
    state.sDataBase = other.database;
    // The same object moves to the other file because the path in the state has changed.
    ASSERT_TRUE(c.ConnectDB());
    EXPECT_FALSE(c.IsVersionDahua());
}

// The rows are changed through the test's session and read through a second connection, so each
// change must be committed before TraeEmpresa can see it.
TEST_F(CoreDb, TraeEmpresaReadsTheCompanyAndNamesABlankOneInvalida)
{
    auto& s = db->session();
    ASSERT_TRUE(s.exec(QStringLiteral("UPDATE Empresa SET RFC = ?, RazonSocial = ?, Bitacora = ? WHERE ID = 1"),
                       {QStringLiteral("AAA010101AAA"), QStringLiteral("Industrias del Río"), 1}));
    SharedConnection c(state, *log, boxes);
    ASSERT_TRUE(c.ConnectDB());
    c.TraeEmpresa();
    EXPECT_EQ(state.sRFC, QStringLiteral("AAA010101AAA"));
    EXPECT_EQ(state.sRazonSocial, QStringLiteral("Industrias del Río"));
    EXPECT_EQ(state.iBitacora, 1);

    // A name made only of blanks counts as missing. The switch goes back from 1 to 0, which shows
    // that the second call replaces the earlier values.
    ASSERT_TRUE(s.exec(QStringLiteral("UPDATE Empresa SET RazonSocial = ?, Bitacora = 0 WHERE ID = 1"), {QStringLiteral("   ")}));
    c.TraeEmpresa();
    EXPECT_EQ(state.sRazonSocial, QStringLiteral("Inválida"));
    EXPECT_EQ(state.iBitacora, 0);
}

// The rights are stored encrypted as a string with one character per right. TraeUsuario decrypts
// them and sets rights and restrictions in the state.
TEST_F(CoreDb, TraeUsuarioLoadsRightsAndRestrictions)
{
    auto& s = db->session();
    const Secrets sec = Secrets::defaults();
    QString rights = noRights();
    rights[0] = QLatin1Char('1');
    // A position far into the string, so that rights cut short or shifted on the way would show.
    rights[46] = QLatin1Char('1');
    s.exec(QStringLiteral("DELETE FROM UsuariosSistema"));
    ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO UsuariosSistema (Login, Password, Nivel, Tarvexs, ClaveDepartamento, "
                                      "ClavePuesto, ClaveSucursal, ClaveCentroDeCosto) VALUES (?, ?, 1, ?, 5, 0, 2, 0)"),
                       {QStringLiteral("Maria"), Encripta(QStringLiteral("x"), sec.claveUsuarios),
                        Encripta(rights, sec.claveUsuarios)}));
    // Only three characters once decrypted, which is not a full set of rights; such a user gets
    // none and a message.
    ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO UsuariosSistema (Login, Password, Nivel, Tarvexs) VALUES (?, ?, 1, ?)"),
                       {QStringLiteral("corto"), Encripta(QStringLiteral("x"), sec.claveUsuarios),
                        Encripta(QStringLiteral("111"), sec.claveUsuarios)}));

    struct Case { const char* login; QString rights; int dep; int suc; int messages; };
    // The order matters, since all cases use one state: the first leaves restrictions 5 and 2,
    // which the second must reset to 0. SysDBA has no row in the table and still gets every right,
    // while an unknown login gets none and no message.
    const Case cases[] = {
        {"maria", rights, 5, 2, 0},              // looked up without letter case
        {"SysDBA", allRights(), 0, 0, 0},        // after a restricted login: no restriction
        {"desconocido", noRights(), 0, 0, 0},
        {"corto", noRights(), 0, 0, 1},
    };
    for (const Case& c : cases) {
        boxes.messages.clear();
        TraeUsuario(s, state, QString::fromLatin1(c.login), sec, *log, boxes);
        EXPECT_EQ(state.sTarvexs, c.rights) << c.login;
        EXPECT_EQ(state.iClaveDepartamentoUsuario, c.dep) << c.login;
        EXPECT_EQ(state.iClaveSucursalUsuario, c.suc) << c.login;
        EXPECT_EQ(boxes.messages.size(), c.messages) << c.login;
        if (c.messages) {
            EXPECT_EQ(boxes.texts().first(), QStringLiteral("Error al recuperar los tarvexs"));
        }
    }
}

// The end date comes from the year of the day passed in: any day of 2026 extends the table to 31
// December 2027.
TEST_F(CoreDb, FechasIsExtendedToTheEndOfNextYear)
{
    auto& s = db->session();
    s.exec(QStringLiteral("DELETE FROM Fechas"));
    ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO Fechas (Fecha) VALUES (?)"), {QDate(2026, 12, 1)}));
    SharedConnection c(state, *log, boxes);
    ASSERT_TRUE(c.ConnectDB());
    ASSERT_TRUE(c.extiendeFechas(QDate(2026, 12, 17)));
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT MAX(Fecha) FROM Fechas")).toDate(), QDate(2027, 12, 31));
    // The one stored day plus 2 to 31 December make 31 for 2026, and 2027 adds 365.
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT COUNT(*) FROM Fechas")).toInt(), 31 + 365);
    // Nothing missing: nothing written, no failure.
    const quint64 before = c.session().statementCount();
    EXPECT_TRUE(c.extiendeFechas(QDate(2026, 12, 18)));
    // The single statement is the read that finds the table already long enough.
    EXPECT_EQ(c.session().statementCount(), before + 1);
}

TEST_F(CoreDb, RegBitacoraWritesOnlyWithTheSwitchOnAndNeverFailsTheCaller)
{
    auto& s = db->session();
    s.exec(QStringLiteral("DELETE FROM Bitacora"));
    SharedConnection c(state, *log, boxes);
    ASSERT_TRUE(c.ConnectDB());
    // Changed after the connection was opened as SYSDBA, so the login in the state and the account
    // of the connection differ.
    state.sUserName = QStringLiteral("maria");
    AuditTrail audit(c.session(), state, clock, *log);

    // With the switch at 0 the call must leave no row at all.
    state.iBitacora = 0;
    audit.RegBitacora(kConceptoIngreso, QStringLiteral(" Ver 3.1.0.1"));
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT COUNT(*) FROM Bitacora")).toInt(), 0);

    state.iBitacora = 1;
    audit.RegBitacora(kConceptoSalida, QStringLiteral("Clave: 7"));
    // Referencia holds 120 characters, so 121 make the insert fail. The caller gets no error; the
    // reason goes to the text log.
    audit.RegBitacora(29, QString(121, QLatin1Char('x')));   // too long: logged only
    QSqlQuery q = s.query();
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT Login, ClaveConcepto, Referencia, FechaEvento FROM Bitacora")));
    ASSERT_TRUE(q.next());
    // The database writes the connection's own account and the server's
    // time: a program that names another login or another time cannot
    // forge the row (this connection is the administrator's).
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("SYSDBA"));
    EXPECT_EQ(q.value(1).toInt(), kConceptoSalida);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("Clave: 7"));
    EXPECT_NE(q.value(3).toDateTime(), clock.now());
    // The server's time is compared with the real clock, not the fixed one, with ten minutes of
    // slack.
    EXPECT_LE(qAbs(q.value(3).toDateTime().secsTo(QDateTime::currentDateTime())), 600);
    EXPECT_FALSE(q.next());
    EXPECT_TRUE(readLog(*log).contains(QStringLiteral("|Registrar Bitacora|Error: |")));
    // The connection is usable afterwards (the failed insert was rolled back).
    state.iBitacora = 1;
    audit.RegBitacora(30, QStringLiteral("Clave: 8"));
    // The rows for keys 7 and 8; the one that was too long is not among them.
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT COUNT(*) FROM Bitacora")).toInt(), 2);
}

// An ordinary account appends to the audit trail but cannot move its
// numbering; a database made before the numbering trigger existed is still
// numbered, by the statement itself.
TEST(AuditTrailNumbering, OrdinaryAccountRecordsEventsItCannotRenumber)
{
    // A database of its own, because the test drops a trigger and widens a grant, which would
    // upset other tests on the shared one.
    auto t = test::TestDatabase::create(QStringLiteral("numeracion"));
    ASSERT_TRUE(t);
    test::ensureCoreTables(t->session());
    ui::FixedClock clock;
    TextLog log(test::tempDir(QStringLiteral("numeracion")), [&] { return clock.now(); });
    LoginState state;
    state.sUserName = QStringLiteral("CAPTURISTA");
    state.iBitacora = 1;

    db::ConnectionSettings cs = t->settings();
    cs.user = state.sUserName;
    db::Session user;
    QString error;
    ASSERT_TRUE(user.open(cs, &error)) << error.toStdString();
    AuditTrail audit(user, state, clock, log);
    // Joins the stored event numbers in ascending order, so two events read as "1 2". It uses the
    // owner's session and does not depend on the rights of the ordinary account.
    auto numbers = [&] {
        return t->session()
            .scalar(QStringLiteral("SELECT LIST(NumEvento, ' ') FROM (SELECT NumEvento FROM Bitacora ORDER BY NumEvento)"))
            .toString();
    };

    audit.RegBitacora(kConceptoIngreso, QStringLiteral("Ver 1"));
    // A step of -1 would make the generator hand out a number already in use, and the next insert
    // would break the primary key. The event that follows gets 2, which shows that the generator
    // did not move.
    EXPECT_FALSE(user.exec(QStringLiteral("SELECT GEN_ID(NumEvento, -1) FROM RDB$DATABASE"), {}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("no permission"))) << error.toStdString();
    audit.RegBitacora(kConceptoSalida, QStringLiteral("Ver 1"));
    EXPECT_EQ(numbers(), QStringLiteral("1 2"));

    // A reference longer than the column: the log line says why.
    audit.RegBitacora(29, QString(121, QLatin1Char('x')));
    QFile f(log.mainFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString lines = QString::fromLatin1(f.readAll());
    EXPECT_TRUE(lines.contains(QStringLiteral("|Registrar Bitacora|Error: |"))) << lines.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("truncation"), Qt::CaseInsensitive)) << lines.toStdString();

    // The database of an earlier installation: no trigger, the generator open to every account.
    user.close();
    ASSERT_TRUE(t->session().exec(QStringLiteral("DROP TRIGGER Bitacora_NumEvento"), {}, &error)) << error.toStdString();
    ASSERT_TRUE(t->session().exec(QStringLiteral("GRANT USAGE ON GENERATOR NumEvento TO PUBLIC"), {}, &error))
        << error.toStdString();
    ASSERT_TRUE(user.open(cs, &error)) << error.toStdString();
    audit.RegBitacora(kConceptoIngreso, QStringLiteral("Ver 1"));
    const QStringList after = numbers().split(QLatin1Char(' '));
    ASSERT_EQ(after.size(), 3) << numbers().toStdString();
    // Greater than 2 rather than exactly 3: a generator is not rolled back with its transaction,
    // so the failed insert may have used up a number.
    EXPECT_GT(after.last().toInt(), 2);
}

// ejecutaProtegido passes on the result of the function, or returns 1 after an exception, once it
// has logged and shown the text. The whole log is compared, so the normal run must have written
// nothing.
TEST(Startup, AnEscapingExceptionIsLoggedShownAndEndsTheProgram)
{
    const QString folder = test::tempDir(QStringLiteral("inicio"));
    ui::FixedClock clock;
    TextLog log(folder, [&] { return clock.now(); });
    ui::RecordingMessageBoxes boxes;
    EXPECT_EQ(ejecutaProtegido(log, boxes, [] { return 0; }), 0);
    EXPECT_TRUE(boxes.messages.isEmpty());
    EXPECT_EQ(ejecutaProtegido(log, boxes, []() -> int { throw std::runtime_error("sin memoria"); }), 1);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("sin memoria")});
    EXPECT_EQ(boxes.messages.first().icon, ui::MsgIcon::None);
    EXPECT_EQ(readLog(log), QStringLiteral("2026/12/17 09:00:00|Tarvex|Inicio de Sistema|Error: |sin memoria\r\n"));
}

// entregaProtegido is given no log, only the boxes. It returns what the handler returns, or false
// after an exception, so the caller can go on with the next event.
TEST(Startup, AnExceptionOfAnEventHandlerIsShownAndTheProgramGoesOn)
{
    ui::RecordingMessageBoxes boxes;
    EXPECT_TRUE(entregaProtegido(boxes, [] { return true; }));
    EXPECT_TRUE(boxes.messages.isEmpty());
    EXPECT_FALSE(entregaProtegido(boxes, []() -> bool { throw std::runtime_error("clave invalida"); }));
    // A thrown int is not a std::exception and has no text of its own, so a fixed message is shown
    // instead.
    EXPECT_FALSE(entregaProtegido(boxes, []() -> bool { throw 7; }));
    EXPECT_EQ(boxes.texts(), (QStringList{QStringLiteral("clave invalida"), QStringLiteral("Error desconocido")}));
    EXPECT_EQ(boxes.messages.first().caption, QStringLiteral("Tarvex"));
    EXPECT_EQ(boxes.messages.first().icon, ui::MsgIcon::Error);
}
