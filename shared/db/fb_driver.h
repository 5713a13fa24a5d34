#pragma once
// Qt's SQL driver interface over the Firebird client library, used by every
// connection of both programs.
//
// A prepared statement belongs to the attachment, not to a transaction: each
// execution runs in the connection's open transaction, or, when there is
// none, in a short transaction of its own that ends with the statement (a
// SELECT's when its last row is read). So a statement prepared once serves
// every later transaction of its connection, which Qt's own Firebird driver
// does not allow.
//
// Values follow the same rules as Qt's own driver: CHAR with its padding,
// BLOBs as bytes, scaled numbers as double, a typed null for NULL, and an
// error text made of the engine's messages followed by what failed.
#include <ibase.h>

#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>

#include <memory>

class QSqlQuery;

namespace tarvex::db {

class FbResult;
namespace fb { class LocalTimestamps; }

// Binds `values`, in order, to a statement of this driver without the
// bookkeeping of QSqlQuery::bindValue (a placeholder name made and looked up
// for every value); false, binding nothing, for a statement of another
// driver. A later bindValue on the statement takes over again.
bool bindInOrder(QSqlQuery& query, const QVariantList& values);

class FbDriver : public QSqlDriver {
public:
    explicit FbDriver(QObject* parent = nullptr);
    ~FbDriver() override;

    bool hasFeature(DriverFeature feature) const override;
    // `host` empty: `database` is the whole target ("host/port:path" or a
    // path). Options: ISC_DPB_LC_CTYPE=<charset>;ISC_DPB_SQL_ROLE_NAME=<role>.
    bool open(const QString& database, const QString& user, const QString& password, const QString& host,
              int port, const QString& options) override;
    void close() override;
    QSqlResult* createResult() const override;
    bool beginTransaction() override;
    bool commitTransaction() override;
    bool rollbackTransaction() override;
    // Names of the database's tables (user tables, views and system tables as
    // asked), trimmed, in the engine's order.
    QStringList tables(QSql::TableType type) const override;
    // The attachment (isc_db_handle), for the few calls made past Qt.
    QVariant handle() const override;

private:
    friend class FbResult;
    isc_db_handle* attachment() { return &m_db; }
    isc_tr_handle* transaction() { return m_tr ? &m_tr : nullptr; }
    // The transaction in which a statement's names are looked up: the open
    // one, else the connection's read-only READ COMMITTED one (started on
    // first use, kept until the connection closes; the engine counts such a
    // transaction as committed, so it holds back no old record versions).
    // Null, with the status filled, when it cannot be started.
    isc_tr_handle* lookupTransaction(ISC_STATUS* status);
    void fail(const ISC_STATUS* status, const char* what, QSqlError::ErrorType type);

    isc_db_handle m_db = 0;
    isc_tr_handle m_tr = 0;
    isc_tr_handle m_lookupTr = 0;
    mutable QSet<FbResult*> m_results;
    // The local date-times its statements read, each made once.
    std::unique_ptr<fb::LocalTimestamps> m_timestamps;
};

} // namespace tarvex::db
