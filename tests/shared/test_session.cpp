#include "shared/db/columnas.h"
#include "tests/support/testdb.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

using namespace tarvex;

namespace {

// A database of its own holding one table `tabla` (ID INTEGER, T VARCHAR(10));
// null when either cannot be made.
std::unique_ptr<test::TestDatabase> baseConTabla(const char* nombre, const char* tabla)
{
    auto t = test::TestDatabase::create(QString::fromLatin1(nombre));
    QString error;
    if (t && !t->session().exec(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL, T VARCHAR(10))")
                                    .arg(QLatin1String(tabla)),
                                {}, &error)) {
        ADD_FAILURE() << error.toStdString();
        return nullptr;
    }
    return t;
}

} // namespace

// The embedded session stores Spanish text correctly in ISO8859_1 columns
// and binds values as parameters.
TEST(Session, EmbeddedRoundTripOfAccentedText)
{
    auto t = test::TestDatabase::create();
    ASSERT_TRUE(t);
    db::Session& s = t->session();
    QString error;
    ASSERT_TRUE(s.exec(QStringLiteral("CREATE TABLE Texto8859 (ID INTEGER NOT NULL, T VARCHAR(40) CHARACTER SET ISO8859_1)"), {}, &error))
        << error.toStdString();
    ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO Texto8859 (ID, T) VALUES (?, ?)"),
                       {1, QStringLiteral("CIUDAD DE MÉXICO")}, &error))
        << error.toStdString();
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT T FROM Texto8859 WHERE ID = ?"), {1}).toString(),
              QStringLiteral("CIUDAD DE MÉXICO"));
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT OCTET_LENGTH(T) FROM Texto8859 WHERE ID = ?"), {1}).toInt(), 16);
}

TEST(Session, CreateRefusesAnExistingFileAndReportsWhy)
{
    auto t = test::TestDatabase::create(QStringLiteral("dup"));
    ASSERT_TRUE(t);
    QString error;
    EXPECT_FALSE(db::createDatabase(t->settings(), 4096, QStringLiteral("ISO8859_1"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(error.contains(t->settings().password));
}

// A transaction of its own: everything or nothing, and committed for the
// other connections once it answers true.
TEST(Session, InTransactionCommitsAllOrRollsBackAll)
{
    test::TestDatabase& t = test::TestDatabase::shared();
    db::Session& s = t.session();
    const QString count = QStringLiteral("SELECT COUNT(*) FROM Departamentos WHERE ClaveDepartamento BETWEEN 9001 AND 9002");
    const QString insert =
        QStringLiteral("INSERT INTO Departamentos (ClaveDepartamento, DescripcionDepartamento) VALUES (?, ?)");

    QString error;
    EXPECT_FALSE(s.inTransaction(
        [&](QString* e) {
            return s.exec(insert, {9001, QStringLiteral("Primera")}, e)
                && s.exec(QStringLiteral("INSERT INTO NoExiste (A) VALUES (1)"), {}, e);
        },
        &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(s.scalar(count).toInt(), 0);

    ASSERT_TRUE(s.execInTransaction(insert, {9002, QStringLiteral("Segunda")}, &error)) << error.toStdString();
    auto other = t.openAnotherSession();
    ASSERT_TRUE(other);
    EXPECT_EQ(other->scalar(count).toInt(), 1);
    EXPECT_TRUE(s.execInTransaction(QStringLiteral("DELETE FROM Departamentos WHERE ClaveDepartamento = ?"), {9002}));
}

// Kept statements: one prepared statement per text while nobody holds it, a
// fresh one for a nested use (the outer cursor goes on), the same statement
// in later transactions, each run in its own transaction's context (its
// own changes, a rollback, another connection's commits), and a metadata
// change in the same transaction as kept statements on its table.
TEST(Session, KeptStatementsServeLaterTransactions)
{
    auto t = baseConTabla("kept", "Guardadas");
    ASSERT_TRUE(t);
    db::Session& s = t->session();
    QString error;
    const QString insert = QStringLiteral("INSERT INTO Guardadas (ID, T) VALUES (?, ?)");
    const QString select = QStringLiteral("SELECT ID FROM Guardadas ORDER BY ID");
    const QString count = QStringLiteral("SELECT COUNT(*) FROM Guardadas");

    ASSERT_TRUE(s.begin(&error)) << error.toStdString();
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(s.exec(insert, {i, QStringLiteral("x")}, &error)) << error.toStdString();
    const QSqlQuery* kept = nullptr;
    {
        auto outer = s.statement(select, &error);
        ASSERT_TRUE(outer) << error.toStdString();
        kept = outer.get();
        ASSERT_TRUE(s.exec(*outer, &error));
        ASSERT_TRUE(outer->next());
        EXPECT_EQ(outer->value(0).toInt(), 1);
        // The same text while the outer one is read: a statement of its own.
        auto inner = s.statement(select, &error);
        ASSERT_TRUE(inner);
        EXPECT_NE(inner.get(), outer.get());
        ASSERT_TRUE(s.exec(*inner, &error));
        ASSERT_TRUE(inner->next());
        ASSERT_TRUE(outer->next());
        EXPECT_EQ(outer->value(0).toInt(), 2);
    }
    // Released: the kept one comes back.
    EXPECT_EQ(s.statement(select, &error).get(), kept);
    ASSERT_TRUE(s.commit(&error)) << error.toStdString();

    // The next transactions run the same statements in their own context.
    ASSERT_TRUE(s.begin(&error));
    EXPECT_EQ(s.statement(select, &error).get(), kept);
    ASSERT_TRUE(s.exec(insert, {4, QStringLiteral("y")}, &error)) << error.toStdString();
    EXPECT_EQ(s.scalar(count, {}, &error).toInt(), 4) << error.toStdString();
    s.rollback();
    EXPECT_EQ(s.scalar(count).toInt(), 3);
    ASSERT_TRUE(s.begin(&error));
    ASSERT_TRUE(s.exec(insert, {5, QStringLiteral("z")}, &error)) << error.toStdString();
    ASSERT_TRUE(s.commit(&error)) << error.toStdString();
    auto other = t->openAnotherSession();
    ASSERT_TRUE(other);
    EXPECT_EQ(other->scalar(count).toInt(), 4);
    // What another connection commits meanwhile is seen by the next transaction.
    ASSERT_TRUE(other->exec(insert, {7, QStringLiteral("v")}, &error)) << error.toStdString();
    ASSERT_TRUE(s.begin(&error));
    EXPECT_EQ(s.scalar(count, {}, &error).toInt(), 5) << error.toStdString();
    {
        auto again = s.statement(select, &error);
        EXPECT_EQ(again.get(), kept);
        ASSERT_TRUE(s.exec(*again, &error)) << error.toStdString();
        QList<int> ids;
        while (again->next())
            ids << again->value(0).toInt();
        EXPECT_EQ(ids, (QList<int>{1, 2, 3, 5, 7}));
    }
    ASSERT_TRUE(s.commit(&error)) << error.toStdString();

    // A metadata change after kept statements on the same table commits.
    ASSERT_TRUE(s.begin(&error));
    ASSERT_TRUE(s.exec(insert, {6, QStringLiteral("w")}, &error)) << error.toStdString();
    EXPECT_EQ(s.scalar(count).toInt(), 6);
    ASSERT_TRUE(s.exec(QStringLiteral("CREATE INDEX IX_GuardadasID ON Guardadas (ID)"), {}, &error))
        << error.toStdString();
    EXPECT_TRUE(s.commit(&error)) << error.toStdString();
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IX_GUARDADASID'"))
                  .toInt(),
              1);
}

// A percent sign followed by a digit is an ordinary character in a file
// name or a password: the statement must keep it as typed, and the file
// must land at exactly the path asked for.
TEST(Session, CreateKeepsPercentSignsInPathAndPassword)
{
    struct Case {
        const char* file;
        const char* password;
    };
    const Case cases[] = {
        {"pct%4.fdb", "masterkey"},
        {"pct%1.fdb", "masterkey"},
        {"pctpw.fdb", "ab%1cd%4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        db::ConnectionSettings s = test::embeddedSettings(QDir(test::tempDir()).filePath(QString::fromLatin1(c.file)));
        s.password = QString::fromLatin1(c.password);
        QString error;
        ASSERT_TRUE(db::createDatabase(s, 4096, QStringLiteral("ISO8859_1"), &error)) << error.toStdString();
        EXPECT_TRUE(QFileInfo::exists(s.database));
        db::Session session;
        ASSERT_TRUE(session.open(s, &error)) << error.toStdString();
        EXPECT_EQ(session.scalar(QStringLiteral("SELECT MON$PAGE_SIZE FROM MON$DATABASE")).toInt(), 4096);
    }
}

// The server part of a remote target is taken as typed as well.
TEST(Session, FirebirdTargetKeepsPercentSigns)
{
    db::ConnectionSettings s;
    s.server = QStringLiteral("fe80::1%2");
    s.port = 3051;
    s.database = QStringLiteral("/datos/base%1.fdb");
    EXPECT_EQ(db::firebirdTarget(s), QStringLiteral("fe80::1%2/3051:/datos/base%1.fdb"));
}

// One rule for every server text of both programs: which ones mean the
// embedded engine, what is stored for them, and what Firebird is given.
TEST(Session, ServerTextsThatMeanTheEmbeddedEngine)
{
    struct Case { const char* server; bool embedded; const char* stored; const char* target; };
    const Case cases[] = {
        {"", true, "embebido", "/datos/e.fdb"},
        {"   ", true, "embebido", "/datos/e.fdb"},
        {"embebido", true, "embebido", "/datos/e.fdb"},
        {" EMBEBIDO ", true, "embebido", "/datos/e.fdb"},
        {"Embebido", true, "embebido", "/datos/e.fdb"},
        {"localhost", false, "localhost", "localhost/3050:/datos/e.fdb"},
        {" srv01 ", false, " srv01 ", "srv01/3050:/datos/e.fdb"},
        {"embebido2", false, "embebido2", "embebido2/3050:/datos/e.fdb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        const QString server = QString::fromLatin1(c.server);
        EXPECT_EQ(tarvex::db::isEmbeddedServer(server), c.embedded);
        EXPECT_EQ(tarvex::db::storedServer(server), QLatin1String(c.stored));
        tarvex::db::ConnectionSettings s;
        s.server = server;
        s.database = QStringLiteral("/datos/e.fdb");
        EXPECT_EQ(tarvex::db::firebirdTarget(s), QLatin1String(c.target));
    }
}

// A read in one call: the values go to the placeholders in the order given,
// the rows come forward only, a successful read counts one statement, and a
// statement that cannot be prepared answers false with the engine's
// message.
TEST(Session, SelectBindsInOrderAndReadsForward)
{
    auto t = baseConTabla("select", "Filas");
    ASSERT_TRUE(t);
    db::Session& s = t->session();
    QString error;
    for (int i = 1; i <= 4; ++i)
        ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO Filas (ID, T) VALUES (?, ?)"), {i, QString(QChar(u'a' + i - 1))},
                           &error))
            << error.toStdString();

    struct Caso {
        const char* sql;
        QVariantList values;
        bool ok;
        const char* rows;   // first column of every row, joined by ','
    };
    const Caso casos[] = {
        {"SELECT CAST(? AS VARCHAR(10)) || '-' || CAST(? AS VARCHAR(10)) FROM RDB$DATABASE", {QStringLiteral("uno"), QStringLiteral("dos")},
         true, "uno-dos"},
        {"SELECT T FROM Filas WHERE ID BETWEEN ? AND ? ORDER BY ID", {2, 3}, true, "b,c"},
        {"SELECT T FROM Filas WHERE ID > ? ORDER BY ID DESC", {4}, true, ""},
        {"SELECT T FROM Filas ORDER BY ID", {}, true, "a,b,c,d"},
        {"SELECT T FROM NoExiste WHERE ID = ?", {1}, false, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        QSqlQuery q = s.query();
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT ID FROM Filas")));   // a query that held other rows
        s.resetStatementCount();
        error.clear();
        const bool ok = s.select(q, QString::fromLatin1(c.sql), c.values, &error);
        EXPECT_EQ(ok, c.ok) << error.toStdString();
        EXPECT_EQ(s.statementCount(), 1u);
        if (!ok) {
            EXPECT_FALSE(error.isEmpty());
            continue;
        }
        EXPECT_TRUE(q.isForwardOnly());
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString();
        EXPECT_EQ(rows.join(QLatin1Char(',')).toStdString(), c.rows);
    }
}

// Rows read into a struct by column name: the columns' order in the SELECT,
// or a column added between them, changes nothing read; a column the
// statement lacks fails the read naming it; a reader answering false stops
// the read without failing it.
TEST(Session, RowsReadByColumnName)
{
    auto t = baseConTabla("pornombre", "Filas");
    ASSERT_TRUE(t);
    db::Session& s = t->session();
    QString error;
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO Filas (ID, T) VALUES (?, ?)"), {i, QString(QChar(u'a' + i - 1))},
                           &error))
            << error.toStdString();
    struct Fila {
        int id = 0;
        QString t;
    };
    struct Caso {
        const char* sql;
        int limite;          // rows taken before the reader answers false
        bool ok;
        const char* filas;   // "<ID><T>" of every row read, joined by ','; or the error's column
    };
    const Caso casos[] = {
        {"SELECT ID, T FROM Filas ORDER BY ID", 9, true, "1a,2b,3c"},
        {"SELECT T, ID FROM Filas ORDER BY ID", 9, true, "1a,2b,3c"},
        {"SELECT ID, 'z' AS Otra, ID * 10 AS Diez, T FROM Filas ORDER BY ID", 9, true, "1a,2b,3c"},
        {"SELECT ID, T FROM Filas ORDER BY ID", 2, true, "1a,2b"},
        {"SELECT ID FROM Filas ORDER BY ID", 9, false, "T"},
        {"SELECT ID, T FROM NoExiste", 9, false, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        std::vector<Fila> filas;
        error.clear();
        const bool ok = db::leePorNombre(s, QString::fromLatin1(c.sql), {}, &error, [&](const db::Columnas& col) {
            return [&, id = col("ID"), texto = col("T")](const QSqlQuery& q) {
                if (int(filas.size()) == c.limite)
                    return false;
                filas.push_back({q.value(id).toInt(), q.value(texto).toString()});
                return true;
            };
        });
        EXPECT_EQ(ok, c.ok) << error.toStdString();
        if (!ok) {
            EXPECT_FALSE(error.isEmpty());
            EXPECT_TRUE(error.endsWith(QLatin1String(c.filas))) << error.toStdString();
            EXPECT_TRUE(filas.empty());
            continue;
        }
        QStringList leidas;
        for (const Fila& f : filas)
            leidas << QString::number(f.id) + f.t;
        EXPECT_EQ(leidas.join(QLatin1Char(',')).toStdString(), c.filas);
    }
}

// A row that fails while it is fetched fails the read: the rows before it
// are no whole answer.
TEST(Session, AFetchThatFailsFailsTheReadByName)
{
    auto t = baseConTabla("pornombre_fallo", "Filas");
    ASSERT_TRUE(t);
    db::Session& s = t->session();
    QString error;
    ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO Filas (ID, T) SELECT 1, 'a' FROM RDB$DATABASE UNION ALL "
                                      "SELECT 2, 'b' FROM RDB$DATABASE UNION ALL SELECT 3, 'c' FROM RDB$DATABASE"),
                       {}, &error))
        << error.toStdString();
    int leidas = 0;
    const bool ok = db::leePorNombre(s, QStringLiteral("SELECT ID, 6 / (3 - ID) AS X FROM Filas ORDER BY ID"), {},
                                     &error, [&](const db::Columnas& col) {
                                         return [&, x = col("X")](const QSqlQuery& q) {
                                             leidas += q.value(x).toInt() > 0;
                                         };
                                     });
    EXPECT_FALSE(ok) << leidas << " filas";
    EXPECT_FALSE(error.isEmpty());
}

// A selectable block does its work as its rows are fetched: a conflict met
// then is counted as one met by exec, with its message; the block's work is
// undone whole.
TEST(Session, AConflictMetWhileFetchingIsCounted)
{
    auto t = baseConTabla("conflicto_lectura", "Filas");
    ASSERT_TRUE(t);
    db::Session& s = t->session();
    QString error;
    ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO Filas (ID, T) VALUES (1, 'a')"), {}, &error)) << error.toStdString();
    auto otra = t->openAnotherSession();
    ASSERT_TRUE(otra);

    ASSERT_TRUE(s.begin(&error)) << error.toStdString();
    // The other connection changes the row and commits after this snapshot began.
    ASSERT_TRUE(otra->execInTransaction(QStringLiteral("UPDATE Filas SET T = 'b' WHERE ID = 1"), {}, &error))
        << error.toStdString();
    const quint64 antes = s.conflictCount();
    const auto q = s.statement(QStringLiteral("EXECUTE BLOCK (N INTEGER = ?) RETURNS (X INTEGER) AS BEGIN "
                                              "INSERT INTO Filas (ID, T) VALUES (:N, 'n'); "
                                              "UPDATE Filas SET T = 'c' WHERE ID = 1; X = 1; SUSPEND; END"),
                               &error);
    ASSERT_TRUE(q) << error.toStdString();
    db::Session::bind(*q, {2});
    ASSERT_TRUE(s.exec(*q, &error)) << error.toStdString();
    error.clear();
    EXPECT_FALSE(s.next(*q, &error));
    EXPECT_EQ(s.conflictCount(), antes + 1);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT COUNT(*) FROM Filas WHERE ID = 2")).toInt(), 0);
    s.rollback();

    // Without a conflict the row comes, then the end, and nothing is counted.
    ASSERT_TRUE(s.begin(&error)) << error.toStdString();
    const auto r = s.statement(QStringLiteral("EXECUTE BLOCK RETURNS (X INTEGER) AS BEGIN X = 5; SUSPEND; END"), &error);
    ASSERT_TRUE(r && s.exec(*r, &error)) << error.toStdString();
    error.clear();
    EXPECT_TRUE(s.next(*r, &error));
    EXPECT_EQ(r->value(0).toInt(), 5);
    EXPECT_FALSE(s.next(*r, &error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(s.conflictCount(), antes + 1);
    s.rollback();
}
