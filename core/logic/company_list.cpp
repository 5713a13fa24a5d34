/*
 * Mirrors the company table of a SQLite file in memory. open() registers a connection under a name
 * unique to the object and loads the rows through OpenData(); the other methods look the
 * connection up again by that name instead of keeping a handle. Inserts, updates and deletes go
 * through write(), and m_rows changes after its commit has succeeded, so the copy follows the file
 * without a new read. Passwords are enciphered with m_key before they are stored and stay
 * enciphered in the rows until descifra() is called.
 */
#include "core/logic/company_list.h"

#include "shared/cipher.h"
#include "shared/db/session.h"
#include "shared/textlog.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace tarvex::core {

namespace {
const QString kArea = QStringLiteral("Password");

// Flattens a driver message so that it cannot break a log entry into several lines: "a\r\n  b"
// becomes "a b".
QString oneLine(const QString& s)
{
    QString t = s;
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return t.simplified();
}
} // namespace

// The UUID keeps two lists from sharing a Qt connection name, since addDatabase() with a name in
// use replaces the earlier connection. `log` is held by reference and must outlive the list.
CompanyList::CompanyList(const TextLog& log, QString keyText)
    : m_log(log), m_key(std::move(keyText)),
      m_name(QStringLiteral("empresas-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

CompanyList::~CompanyList()
{
    if (QSqlDatabase::contains(m_name)) {
        {
            // The inner block destroys this handle before removeDatabase() runs; Qt requires that
            // no handle to a connection is left when it is removed.
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
}

bool CompanyList::driverAvailable()
{
    return QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"));
}

bool CompanyList::open(const QString& file)
{
    // SQLite creates a missing file when it opens one, so the file has to be checked first.
    if (!QFileInfo(file).isFile() || !driverAvailable())
        return false;
    // A second open() on the same object reuses the registered connection instead of adding the
    // name again.
    QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                     : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(file);
    if (!db.open()) {
        m_log.error(kArea, QStringLiteral("Error al concectarse a SQLite Empresa.db"), oneLine(db.lastError().text()));
        return false;
    }
    return OpenData();
}

bool CompanyList::isOpen() const
{
    // The `false` keeps the lookup from opening the connection as a side effect of asking.
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

bool CompanyList::OpenData()
{
    // Cleared before the query, so a failed read leaves an empty list and not the rows of an
    // earlier load.
    m_rows.clear();
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    if (!q.exec(QStringLiteral("SELECT ID, Empresa, Server, DB, UserName, Password FROM Empresas ORDER BY ID"))) {
        m_log.error(kArea, QStringLiteral("Error al leer la tabla de SQLite Empresas"), oneLine(q.lastError().text()));
        return false;
    }
    while (q.next())
        m_rows.append({q.value(0).toInt(), q.value(1).toString(), db::storedServer(q.value(2).toString()),
                       q.value(3).toString(), q.value(4).toString(), q.value(5).toString()});
    return true;
}

// COALESCE turns the NULL that MAX gives for an empty table into 0, so the first ID is 1. IDs 1, 2
// and 7 give 8: gaps are not refilled, but deleting 7 makes the next ID 3.
int CompanyList::MaxID()
{
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    if (!q.exec(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM Empresas"))) {
        m_log.error(kArea, QStringLiteral("Error al leer la tabla Empresas"), oneLine(q.lastError().text()));
        return -1;
    }
    if (!q.next())
        return -1;
    return q.value(0).toInt() + 1;
}

// Runs one statement in its own transaction; `values` must follow the order of the question marks
// in `sql`.
bool CompanyList::write(const QString& sql, const QVariantList& values, const QString& dbErrorWhat)
{
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (!db.isOpen()) {
        m_log.error(kArea, dbErrorWhat, QStringLiteral("La lista de empresas no está abierta"));
        return false;
    }
    if (!db.transaction()) {
        m_log.error(kArea, dbErrorWhat, oneLine(db.lastError().text()));
        return false;
    }
    QSqlQuery q(db);
    bool ok = q.prepare(sql);
    if (ok) {
        for (const QVariant& v : values)
            q.addBindValue(v);
        ok = q.exec();
    }
    // An UPDATE or DELETE that matches no row answers false without a log line, as the database
    // reported no error. The test is case-sensitive, so insert statements must begin with "INSERT"
    // in capitals.
    if (ok && q.numRowsAffected() == 0 && !sql.startsWith(QLatin1String("INSERT"))) {
        db.rollback();
        return false;
    }
    if (ok)
        ok = db.commit();
    if (!ok) {
        // When the commit fails the query has no error text and the connection's is used. It is
        // read before the rollback, which could replace it.
        const QString msg = oneLine(q.lastError().text().trimmed().isEmpty() ? db.lastError().text() : q.lastError().text());
        db.rollback();
        m_log.error(kArea, dbErrorWhat, msg);
    }
    return ok;
}

bool CompanyList::InsertEmpresa(const QString& empresa, const QString& server, const QString& dbPath,
                                const QString& userName, const QString& clearPassword, EmpresaRow* stored)
{
    const int id = MaxID();
    if (id < 0)
        return false;
    // The same row goes to the file, to m_rows and to `stored`, so all three hold the same server
    // text and enciphered password.
    const EmpresaRow row{id, empresa, db::storedServer(server), dbPath, userName, Encripta(clearPassword.trimmed(), m_key)};
    if (!write(QStringLiteral("INSERT INTO Empresas (ID, Empresa, Server, DB, UserName, Password) VALUES (?, ?, ?, ?, ?, ?)"),
               {row.id, row.empresa, row.server, row.db, row.userName, row.password},
               QStringLiteral("Error al insertar la Empresa en la SQLite")))
        return false;
    m_rows.append(row);
    if (stored)
        *stored = row;
    return true;
}

bool CompanyList::UpdateEmpresa(int id, const QString& empresa, const QString& server, const QString& dbPath,
                                const QString& userName, const QString& clearPassword, EmpresaRow* stored)
{
    // The password is overwritten in each update; an empty text does not mean "keep the old one".
    const EmpresaRow row{id, empresa, db::storedServer(server), dbPath, userName, Encripta(clearPassword.trimmed(), m_key)};
    if (!write(QStringLiteral("UPDATE Empresas SET Empresa = ?, Server = ?, DB = ?, UserName = ?, Password = ? WHERE ID = ?"),
               {row.empresa, row.server, row.db, row.userName, row.password, row.id},
               QStringLiteral("Error al actualizar la Empresa en la SQLite")))
        return false;
    for (EmpresaRow& r : m_rows)
        if (r.id == id)
            r = row;
    if (stored)
        *stored = row;
    return true;
}

bool CompanyList::DeleteEmpresa(int id)
{
    if (!write(QStringLiteral("DELETE FROM Empresas WHERE ID = ?"), {id},
               QStringLiteral("Error al suprimir la Empresa en la SQLite")))
        return false;
    // Reached after a committed delete; an unknown ID makes write() answer false and leaves the
    // rows alone.
    m_rows.removeIf([id](const EmpresaRow& r) { return r.id == id; });
    return true;
}

QString CompanyList::descifra(const QString& stored) const
{
    try {
        return Desencripta(stored, m_key);
    } catch (const CipherError&) {
        return QString();
    }
}

} // namespace tarvex::core
