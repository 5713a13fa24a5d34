#pragma once
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <atomic>
#include <functional>
#include <memory>
#include <QHash>

namespace tarvex::db {

// The server text that names the embedded engine (no server process: the
// program opens the database file itself) in the server boxes of both
// programs, in Tarvex.ini and in the company list.
inline const QString kServidorEmbebido = QStringLiteral("embebido");

// The one rule for a server text, wherever it comes from: empty, blanks only,
// or kServidorEmbebido in any letter case (blanks around it ignored) mean the
// embedded engine; any other text names a Firebird server.
bool isEmbeddedServer(const QString& server);
// The text to store for a server (Tarvex.ini, company list): kServidorEmbebido
// for the embedded engine, so that a reader whose blank value means
// "localhost" still finds the embedded engine; any other text as given.
QString storedServer(const QString& server);

// Where a Firebird database lives and how to log in to it.
// A server text that isEmbeddedServer() means the embedded engine: the
// database is the file at `database`, opened by this process directly, and
// no password is checked. A server checks user and password.
struct ConnectionSettings {
    QString server;         // isEmbeddedServer(): embedded
    int port = 3050;
    QString database;       // file path on the server (or local path)
    QString user = QStringLiteral("SYSDBA");
    QString password;
    // Character set of the connection. UTF8 lets Firebird transliterate into
    // the ISO8859_1 columns, so "CIUDAD DE MÉXICO" is stored as 16 bytes.
    QString charset = QStringLiteral("UTF8");
};

// The text Firebird expects as database name: "host/port:path" for a server
// (host trimmed), the plain path for the embedded engine.
QString firebirdTarget(const ConnectionSettings& s);

// Creates an empty database file with CREATE DATABASE through the client API
// (no prior connection). The path, user and password go in as SQL string
// literals with single quotes doubled. Answers false and the engine's message
// in *error on failure. The message never contains the password.
bool createDatabase(const ConnectionSettings& s, int pageSize, const QString& defaultCharset,
                    QString* error);

// One Firebird connection with its own Qt connection name. Not copyable.
// Statements run through exec() are counted (statementCount), which tests use
// to check how much work an operation does.
//
// Inside a transaction begun with begin(), the data statements run through
// exec(sql, ...), scalar() and statement() are prepared once and kept for
// later transactions of the connection too, so work that repeats the same
// statements (the attendance engine registering punch after punch) does not
// prepare them again. Any other statement run through the session (DDL,
// grants, SET ...) releases them first, so no kept statement holds a table
// that the statement changes; closing the session releases them as well.
class Session {
public:
    explicit Session(const QString& connectionName = QString());
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Opens (or reopens) the connection. On failure *error holds the
    // driver's message (no password in it).
    bool open(const ConnectionSettings& s, QString* error = nullptr);
    void close();
    bool isOpen() const;
    // True when the connection is open and answers a trivial query.
    bool isAlive();

    const ConnectionSettings& settings() const { return m_settings; }
    QSqlDatabase database() const;
    QString connectionName() const { return m_name; }

    // A query bound to this connection.
    QSqlQuery query() const;
    // Prepares `sql` on a new query; false and *error on failure.
    bool prepare(QSqlQuery& q, const QString& sql, QString* error = nullptr) const;
    // Prepares `sql` forward-only on `q`, binds `values` in order and
    // executes it: the one way to run a read whose rows the caller walks.
    // False and *error on failure.
    bool select(QSqlQuery& q, const QString& sql, const QVariantList& values = {}, QString* error = nullptr);
    // Binds `values` in order to a prepared query (over this program's own
    // driver without QSqlQuery::bindValue's bookkeeping).
    static void bind(QSqlQuery& q, const QVariantList& values);
    // Executes a prepared query and counts it.
    bool exec(QSqlQuery& q, QString* error = nullptr);
    // Moves an executed query to its next row: false at the end, or on a
    // failure (its message in *error, a conflict counted as exec counts it:
    // a selectable block does its work as its rows are fetched).
    bool next(QSqlQuery& q, QString* error = nullptr);
    // A prepared statement for `sql`, forward-only. Inside a transaction begun
    // with begin() it is the kept statement for that text when no one else
    // holds it (a nested use gets a fresh one); elsewhere a fresh one. Null
    // and *error when it cannot be prepared.
    std::shared_ptr<QSqlQuery> statement(const QString& sql, QString* error = nullptr);
    // statement(sql) with `values` bound in order, executed: the query to
    // walk its rows, or null and *error when it could not be prepared or run.
    std::shared_ptr<QSqlQuery> run(const QString& sql, const QVariantList& values = {}, QString* error = nullptr);
    // Prepares, binds positional values and executes one statement.
    bool exec(const QString& sql, const QVariantList& values = {}, QString* error = nullptr);
    // Reads the first column of the first row of a statement (invalid QVariant
    // when there is no row or the statement failed).
    QVariant scalar(const QString& sql, const QVariantList& values = {}, QString* error = nullptr);

    bool begin(QString* error = nullptr);
    bool commit(QString* error = nullptr);
    bool rollback();

    // Runs `work` in a transaction of its own: commits when it answers true,
    // rolls back when it or the commit fails. *error gets the first failure's
    // message. Queries made inside `work` must be gone when it returns.
    bool inTransaction(const std::function<bool(QString* error)>& work, QString* error = nullptr);
    // One statement in a transaction of its own.
    bool execInTransaction(const QString& sql, const QVariantList& values = {}, QString* error = nullptr);

    quint64 statementCount() const { return m_statements.load(); }
    void resetStatementCount() { m_statements = 0; }
    // Statements that failed because another transaction changed the same
    // rows (an update conflict or a deadlock): work worth running again in a
    // new transaction. Callers compare the count before and after.
    quint64 conflictCount() const { return m_conflicts; }
    // Statements that failed on a primary or unique key already taken (a
    // generator moved back, a row written twice): a failure, never worth
    // running again as it stands. Callers compare the count before and after.
    quint64 keyViolationCount() const { return m_keyViolations; }

private:
    void dropStatements();

    QString m_name;
    ConnectionSettings m_settings;
    std::atomic<quint64> m_statements{0};
    quint64 m_conflicts = 0;
    quint64 m_keyViolations = 0;
    bool m_inTransaction = false;
    QHash<QString, std::shared_ptr<QSqlQuery>> m_statementsKept;
};

// Whether an error is an update conflict or a deadlock with another transaction.
bool isConflict(const QSqlError& e);
// Whether an error is a violation of a primary or unique key.
bool isKeyViolation(const QSqlError& e);

// The message of the last error of a query or database, as one line.
QString errorText(const QSqlQuery& q);
QString errorText(const QSqlDatabase& db);

// An SQL string literal with single quotes doubled, for the few statements
// that take no parameters (CREATE DATABASE, fixed seed rows).
QString sqlLiteral(const QString& text);

// Dates in queries are bound as QDate (DATE columns) or QDateTime (TIMESTAMP).
inline QVariant dateValue(const QDate& d) { return QVariant(d); }
inline QVariant timestampValue(const QDateTime& dt) { return QVariant(dt); }

} // namespace tarvex::db
