/*
 * Runs one Firebird connection through Qt's registry of named connections: open registers the name
 * with the program's own driver, and later calls look the connection up by that name instead of
 * storing a handle. SQL given as text goes through run, which takes a prepared query from
 * statement, binds the values and hands it to exec, which also counts it. The m_inTransaction
 * flag, set by begin and cleared by rollback, close or a successful commit, decides whether
 * prepared queries are reused. Failures come back as false, null or an invalid value, with the
 * driver's message flattened to one line.
 */
#include "shared/db/session.h"

#include "shared/db/fb_driver.h"

#include <QSqlError>
#include <QUuid>

#include <cstdlib>
#include <ctime>
#include <mutex>

namespace tarvex::db {

bool isEmbeddedServer(const QString& server)
{
    const QString t = server.trimmed();
    return t.isEmpty() || t.compare(kServidorEmbebido, Qt::CaseInsensitive) == 0;
}

QString storedServer(const QString& server)
{
    return isEmbeddedServer(server) ? kServidorEmbebido : server;
}

QString firebirdTarget(const ConnectionSettings& s)
{
    if (isEmbeddedServer(s.server))
        return s.database;
    // Server " srv1 ", port 3050 and database "/d/a.fdb" give "srv1/3050:/d/a.fdb". The
    // three-argument arg fills the places in one pass, so a "%1" inside the path is left as it is.
    return QStringLiteral("%1/%2:%3").arg(s.server.trimmed(), QString::number(s.port), s.database);
}

// A random name keeps unnamed sessions apart in Qt's registry. Two sessions given the same name
// would share one connection, and the first one destroyed would remove it.
Session::Session(const QString& connectionName)
    : m_name(connectionName.isEmpty()
                 ? QStringLiteral("tarvex-") + QUuid::createUuid().toString(QUuid::WithoutBraces)
                 : connectionName)
{
}

Session::~Session()
{
    // Closing first lets go of the kept queries; Qt warns that a connection is still in use when
    // queries or handles outlive removeDatabase.
    close();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

// Every timestamp the driver reads becomes a local date and time through the
// C library, which re-reads the zone file on each conversion while TZ is
// unset. Naming the same zone file in TZ, once and before any other thread
// runs, keeps the zone and makes a conversion a computation.
static void pinLocalTimeZone()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (!qEnvironmentVariableIsSet("TZ")) {
            qputenv("TZ", ":/etc/localtime");
            tzset();
        }
    });
}

bool Session::open(const ConnectionSettings& s, QString* error)
{
    pinLocalTimeZone();
    // Statements prepared on the old connection must not survive into the new one, and the
    // settings made below take effect only at the next open.
    close();
    m_settings = s;
    // A name already registered is reused, since addDatabase would replace its connection. The
    // false argument stops Qt from opening the connection during the lookup.
    QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                     : QSqlDatabase::addDatabase(new FbDriver, m_name);
    // The driver takes "host/port:path" itself when a host name is set; we
    // build the full target in the database name and leave host empty.
    db.setHostName(QString());
    db.setDatabaseName(firebirdTarget(s));
    db.setUserName(s.user);
    db.setPassword(s.password);
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=%1").arg(s.charset));
    if (!db.open()) {
        if (error)
            *error = errorText(db);
        return false;
    }
    return true;
}

void Session::close()
{
    dropStatements();
    m_inTransaction = false;
    if (QSqlDatabase::contains(m_name)) {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
}

bool Session::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

bool Session::isAlive()
{
    if (!isOpen())
        return false;
    // RDB$DATABASE holds exactly one row, so a missing row is as much a failure as an error. The
    // query goes straight to Qt and leaves the statement count alone.
    QSqlQuery q(database());
    return q.exec(QStringLiteral("SELECT 1 FROM RDB$DATABASE")) && q.next();
}

QSqlDatabase Session::database() const
{
    return QSqlDatabase::database(m_name, false);
}

QSqlQuery Session::query() const
{
    return QSqlQuery(database());
}

bool Session::prepare(QSqlQuery& q, const QString& sql, QString* error) const
{
    q = QSqlQuery(database());
    if (!q.prepare(sql)) {
        if (error)
            *error = errorText(q);
        return false;
    }
    return true;
}

bool Session::select(QSqlQuery& q, const QString& sql, const QVariantList& values, QString* error)
{
    q = QSqlQuery(database());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        // exec is not reached on this path, so the failed attempt is counted here; run does the
        // same when statement gives null.
        ++m_statements;
        if (error)
            *error = errorText(q);
        return false;
    }
    bind(q, values);
    return exec(q, error);
}

bool isConflict(const QSqlError& e)
{
    // SQLCODE -913: "deadlock", "update conflicts with concurrent update".
    return e.nativeErrorCode() == QLatin1String("-913");
}

bool isKeyViolation(const QSqlError& e)
{
    // SQLCODE -803: "violation of PRIMARY or UNIQUE KEY constraint".
    return e.nativeErrorCode() == QLatin1String("-803");
}

bool Session::exec(QSqlQuery& q, QString* error)
{
    // Counted before the result is known, so failed executions are included.
    ++m_statements;
    if (!q.exec()) {
        if (isConflict(q.lastError()))
            ++m_conflicts;
        else if (isKeyViolation(q.lastError()))
            ++m_keyViolations;
        if (error)
            *error = errorText(q);
        return false;
    }
    return true;
}

void Session::bind(QSqlQuery& q, const QVariantList& values)
{
    // bindInOrder answers whether it did the binding; if not, the values go in one at a time by
    // position, starting at 0.
    if (bindInOrder(q, values))
        return;
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
}

bool Session::next(QSqlQuery& q, QString* error)
{
    if (q.next())
        return true;
    // QSqlQuery::next answers false both at the end of the rows and on an error; only a valid
    // lastError tells them apart. At a normal end *error is left untouched, so a caller that tests
    // it should start with it empty.
    if (q.lastError().isValid()) {
        if (isConflict(q.lastError()))
            ++m_conflicts;
        else if (isKeyViolation(q.lastError()))
            ++m_keyViolations;
        if (error)
            *error = errorText(q);
    }
    return false;
}

// Statements worth keeping for the rest of a transaction: those that read or
// change rows, and savepoints. Everything else may change metadata.
static bool isDataStatement(const QString& sql)
{
    // The loop below refers to EXECUTE BLOCK by its index, 10, so a new kind must go after it.
    static const char* const kinds[] = {"SELECT", "INSERT", "UPDATE", "DELETE", "MERGE", "WITH",
                                        "EXECUTE PROCEDURE", "SAVEPOINT", "RELEASE SAVEPOINT",
                                        "ROLLBACK TO SAVEPOINT", "EXECUTE BLOCK"};
    int i = 0;
    while (i < sql.size() && sql.at(i).isSpace())
        ++i;
    const QStringView head = QStringView(sql).mid(i);
    for (const char* kind : kinds) {
        const QLatin1String k(kind);
        // The keyword must end where the match ends: "with(" passes, "WITHOUT" does not. Text that
        // opens with an SQL comment matches no kind and is treated as a possible metadata change.
        if (head.startsWith(k, Qt::CaseInsensitive)
            && (head.size() == k.size() || !(head.at(k.size()).isLetterOrNumber() || head.at(k.size()) == u'_')))
            // A block may run any statement through EXECUTE STATEMENT.
            return !(kind == kinds[10] && head.contains(QLatin1String("EXECUTE STATEMENT"), Qt::CaseInsensitive));
    }
    return false;
}

// Prepared statements held at once; past it they are all given back, which
// only costs preparing the ones in use again.
static constexpr qsizetype kMaxKeptStatements = 256;

void Session::dropStatements()
{
    // Only the table's references go. A query that a caller still holds through its shared_ptr
    // lives until the caller releases it.
    m_statementsKept.clear();
}

std::shared_ptr<QSqlQuery> Session::statement(const QString& sql, QString* error)
{
    // A kept statement is a data statement: its text need not be read again.
    const auto it = m_inTransaction ? m_statementsKept.constFind(sql) : m_statementsKept.cend();
    // A use count of 1 means the table alone holds the query. Executing one that a caller is still
    // walking would lose that caller's rows, so a separate query is prepared below.
    if (it != m_statementsKept.cend() && it.value().use_count() == 1)
        return it.value();
    // The kind is checked outside transactions too, because kept statements outlast the
    // transaction that prepared them and a later DDL statement must still release them.
    const bool data = it != m_statementsKept.cend() || isDataStatement(sql);
    if (!data)
        dropStatements();
    const bool keep = m_inTransaction && data;
    auto q = std::make_shared<QSqlQuery>(database());
    q->setForwardOnly(true);
    if (!q->prepare(sql)) {
        if (error)
            *error = errorText(*q);
        return nullptr;
    }
    // When the kept query for this text is busy it stays in the table, and the fresh one dies with
    // its last holder. With 256 texts held, a new one empties the table and becomes its only
    // entry.
    if (keep && !m_statementsKept.contains(sql)) {
        if (m_statementsKept.size() >= kMaxKeptStatements)
            dropStatements();
        m_statementsKept.insert(sql, q);
    }
    return q;
}

std::shared_ptr<QSqlQuery> Session::run(const QString& sql, const QVariantList& values, QString* error)
{
    auto q = statement(sql, error);
    if (!q) {
        ++m_statements;
        return nullptr;
    }
    bind(*q, values);
    if (!exec(*q, error))
        return nullptr;
    return q;
}

bool Session::exec(const QString& sql, const QVariantList& values, QString* error)
{
    return run(sql, values, error) != nullptr;
}

QVariant Session::scalar(const QString& sql, const QVariantList& values, QString* error)
{
    const auto q = run(sql, values, error);
    if (!q || !q->next())
        return {};
    return q->value(0);
}

bool Session::begin(QString* error)
{
    QSqlDatabase db = database();
    if (!db.transaction()) {
        if (error)
            *error = errorText(db);
        return false;
    }
    m_inTransaction = true;
    return true;
}

bool Session::commit(QString* error)
{
    QSqlDatabase db = database();
    if (!db.commit()) {
        if (error)
            *error = errorText(db);
        return false;
    }
    // After a failed commit the flag stays set, as the transaction still has to be ended by
    // rollback.
    m_inTransaction = false;
    return true;
}

bool Session::rollback()
{
    m_inTransaction = false;
    return database().rollback();
}

bool Session::inTransaction(const std::function<bool(QString* error)>& work, QString* error)
{
    QString message;
    bool ok = begin(&message);
    if (ok) {
        // commit runs only if work answered true. Either failure leads to rollback, whose own
        // result is ignored so that message keeps the first cause; a failed begin skips all three.
        ok = work(&message) && commit(&message);
        if (!ok)
            rollback();
    }
    if (!ok && error)
        *error = message;
    return ok;
}

bool Session::execInTransaction(const QString& sql, const QVariantList& values, QString* error)
{
    return inTransaction([&](QString* e) { return exec(sql, values, e); }, error);
}

static QString oneLine(QString s)
{
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // simplified also trims the ends and squeezes runs of blanks, so "a\r\n  b" ends as "a b".
    return s.simplified();
}

QString errorText(const QSqlQuery& q)
{
    return oneLine(q.lastError().text());
}

QString errorText(const QSqlDatabase& db)
{
    return oneLine(db.lastError().text());
}

} // namespace tarvex::db
