#include "shared/db/session.h"

#include <QSqlError>
#include <QUuid>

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
    return QStringLiteral("%1/%2:%3").arg(s.server.trimmed(), QString::number(s.port), s.database);
}

Session::Session(const QString& connectionName)
    : m_name(connectionName.isEmpty()
                 ? QStringLiteral("tarvex-") + QUuid::createUuid().toString(QUuid::WithoutBraces)
                 : connectionName)
{
}

Session::~Session()
{
    close();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

bool Session::open(const ConnectionSettings& s, QString* error)
{
    close();
    m_settings = s;
    QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                     : QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_name);
    if (!db.isValid()) {
        if (error)
            *error = QStringLiteral("No se encontró el controlador de Firebird (QIBASE)");
        return false;
    }
    // The QIBASE driver takes "host/port:path" itself when a host name is set;
    // we build the full target in the database name and leave host empty.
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

bool Session::exec(QSqlQuery& q, QString* error)
{
    ++m_statements;
    if (!q.exec()) {
        if (error)
            *error = errorText(q);
        return false;
    }
    return true;
}

bool Session::exec(const QString& sql, const QVariantList& values, QString* error)
{
    QSqlQuery q(database());
    if (!q.prepare(sql)) {
        ++m_statements;
        if (error)
            *error = errorText(q);
        return false;
    }
    for (const QVariant& v : values)
        q.addBindValue(v);
    return exec(q, error);
}

QVariant Session::scalar(const QString& sql, const QVariantList& values, QString* error)
{
    QSqlQuery q(database());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        if (error)
            *error = errorText(q);
        return {};
    }
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!exec(q, error) || !q.next())
        return {};
    return q.value(0);
}

bool Session::begin(QString* error)
{
    QSqlDatabase db = database();
    if (!db.transaction()) {
        if (error)
            *error = errorText(db);
        return false;
    }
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
    return true;
}

bool Session::rollback()
{
    return database().rollback();
}

bool Session::inTransaction(const std::function<bool(QString* error)>& work, QString* error)
{
    QString message;
    bool ok = begin(&message);
    if (ok) {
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
