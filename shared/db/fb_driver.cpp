/*
 * Runs SQL on Firebird for Qt through the client library's C calls. A QSqlQuery gets its FbResult
 * from createResult; prepare allocates and describes the statement, exec fills the input
 * descriptor and runs it, and the fetch methods take rows through nextRow, which has readRow turn
 * the output descriptor into values. Results use the driver's attachment and transaction handles
 * directly, and the driver keeps a set of its live results so that close can release their
 * statements before it detaches. Prepare therefore comes before binding and exec, and a statement
 * outlives its executions but not its connection.
 */
#include "shared/db/fb_driver.h"

#include "shared/db/client_status.h"
#include "shared/db/fb_values.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <cstring>
#include <vector>

namespace tarvex::db {

namespace {

// `what` becomes the driver text and the engine's messages the database text; the native error
// code is the SQLCODE in decimal.
QSqlError errorOf(const ISC_STATUS* status, const char* what, QSqlError::ErrorType type)
{
    return QSqlError(QString::fromLatin1(what), clientStatusText(status, QLatin1String(" - ")), type,
                     QString::number(isc_sqlcode(status)));
}

// A value that binds as NULL: no value, or a null string, byte array, date
// or uuid, or an invalid time or date and time.
bool isNullValue(const QVariant& v)
{
    if (v.isNull())
        return true;
    // In Qt 6 QVariant::isNull does not ask the value it holds, so a variant with a null QString
    // gets past the test above and each type has to be asked here.
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString().isNull();
    case QMetaType::QByteArray:
        return v.toByteArray().isNull();
    case QMetaType::QDateTime:
        return !v.toDateTime().isValid();
    case QMetaType::QDate:
        return v.toDate().isNull();
    case QMetaType::QTime:
        return !v.toTime().isValid();
    default:
        return false;
    }
}

// A byte array goes in unchanged; anything else goes through its text form, so the number 42 bound
// to a text column arrives as the two bytes "42".
QByteArray bytesOf(const QVariant& v)
{
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
}

// A described input variable, before a value changes its type.
struct Param {
    short type;
    short scale;
    short subtype;
    short length;
    bool nullable;
};

// For looking up names only: rec_version reads the newest committed version of a record even while
// another transaction is changing it, and nowait returns an error instead of waiting on a lock.
constexpr char kReadCommittedReadOnly[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed,
                                           isc_tpb_rec_version, isc_tpb_nowait};

} // namespace

// One prepared statement and the rows read from it. The cursor is only read forwards, so an
// ordinary query keeps each row in m_rows to be able to go back, while a forward-only query holds
// just m_current.
class FbResult : public QSqlResult {
public:
    // Qt hands the driver over as const, but running statements needs its handles as writable
    // pointers, hence the cast.
    explicit FbResult(const FbDriver* driver) : QSqlResult(driver), m_drv(const_cast<FbDriver*>(driver))
    {
        m_drv->m_results.insert(this);
    }
    ~FbResult() override
    {
        if (!driver())
            return;   // the connection is gone, and its statements with it
        release();
        m_drv->m_results.remove(this);
    }

    // Gives back the statement and any transaction of its own (the
    // connection is closing, or the text changes).
    void release()
    {
        // Closing the cursor needs the statement handle, so this comes before the statement is
        // dropped.
        endCursor(true);
        ISC_STATUS_ARRAY st{};
        if (m_stmt && m_drv->m_db)
            isc_dsql_free_statement(st, &m_stmt, DSQL_drop);
        m_stmt = 0;
        m_type = -1;
        m_out.reset();
        m_in.reset();
        m_params.clear();
        m_record = QSqlRecord();
    }

    // The values of the next executions, bound in order (bindInOrder). A
    // value bound later through Qt takes over again: Qt then changes its own
    // list, which no longer shares the copy taken here.
    void setValues(const QVariantList& values)
    {
        m_values = values;
        m_ownValues = true;
        m_qtValues = boundValues();
    }

protected:
    bool reset(const QString& query) override { return prepare(query) && exec(); }

    // ":name" inside an EXECUTE BLOCK names its own variables, not values
    // to bind: the text goes to the engine as written.
    bool savePrepare(const QString& query) override
    {
        if (!query.trimmed().startsWith(QLatin1String("EXECUTE BLOCK"), Qt::CaseInsensitive))
            return QSqlResult::savePrepare(query);
        // Does the parts of QSqlResult::savePrepare that are still needed: old bound values go and
        // the text is stored, but no placeholders are searched for or replaced.
        clear();
        setQuery(query);
        return prepare(query);
    }

    bool prepare(const QString& query) override
    {
        // The old statement goes first, and values given through setValues are forgotten with it,
        // so they have to be set after prepare.
        release();
        m_ownValues = false;
        m_values.clear();
        m_qtValues.clear();
        setActive(false);
        setAt(QSql::BeforeFirstRow);
        if (!m_drv->isOpen())
            return false;
        ISC_STATUS_ARRAY st{};
        if (isc_dsql_allocate_statement(st, m_drv->attachment(), &m_stmt))
            return fail(st, "Could not allocate statement", QSqlError::StatementError);

        // Preparing needs a transaction even though the statement will not belong to it. With none
        // open the shared lookup transaction serves, so preparing alone never starts one that has
        // to be ended here.
        isc_tr_handle* tr = m_drv->lookupTransaction(st);
        if (!tr)
            return fail(st, "Could not start transaction", QSqlError::TransactionError);
        // Room for 8 columns covers short lists without a second call; describe enlarges it when
        // the statement has more.
        m_out = fb::allocSqlda(8);
        const QByteArray sql = query.toUtf8();
        if (isc_dsql_prepare(st, tr, &m_stmt, 0, sql.constData(), SQL_DIALECT_V6, m_out.get())) {
            const bool r = fail(st, "Could not prepare statement", QSqlError::StatementError);
            release();
            return r;
        }
        if (!describe(st)) {
            release();
            return false;
        }
        return true;
    }

    bool exec() override
    {
        setActive(false);
        setAt(QSql::BeforeFirstRow);
        // The engine does not execute a statement again while its cursor is open, so rows left
        // unread by the last run are given up here.
        endCursor(true);
        m_rows.clear();
        m_current.clear();
        m_procedurePending = false;
        m_executed = false;
        // The zone is looked at once a statement, not once a row.
        m_drv->m_timestamps->refresh();
        if (!m_stmt || !m_drv->isOpen())
            return false;

        ISC_STATUS_ARRAY st{};
        // The connection's open transaction is preferred; only without one does the statement
        // start its own, with the engine's default parameters. It is looked up at each run, so one
        // prepared statement can run inside a transaction now and outside it later.
        isc_tr_handle* tr = m_drv->transaction();
        if (!tr) {
            if (isc_start_transaction(st, &m_ownTr, 1, m_drv->attachment(), 0, nullptr))
                return fail(st, "Could not start transaction", QSqlError::TransactionError);
            tr = &m_ownTr;
        }
        // readRow opens BLOBs with this copy of the handle, whichever of the two transactions was
        // chosen.
        m_tr = *tr;
        if (!bindValues(st, tr)) {
            endOwnTransaction(false);
            return false;
        }
        XSQLDA* in = m_in && m_in->sqld > 0 ? m_in.get() : nullptr;
        // A procedure that returns values gives its single row with the execution itself, straight
        // into m_out, and opens no cursor; hence isc_dsql_execute2 below, and no fetch.
        const bool procedureRow = m_type == isc_info_sql_stmt_exec_procedure && m_out->sqld > 0;
        const ISC_STATUS rc = procedureRow ? isc_dsql_execute2(st, tr, &m_stmt, SQL_DIALECT_V6, in, m_out.get())
                                           : isc_dsql_execute(st, tr, &m_stmt, SQL_DIALECT_V6, in);
        if (rc) {
            fail(st, "Unable to execute query", QSqlError::StatementError);
            endOwnTransaction(false);
            return false;
        }
        // With a cursor the statement's own transaction has to stay open until the rows are read;
        // nextRow or endCursor ends it. Everything else is finished here and commits at once.
        if (opensCursor()) {
            m_cursorOpen = true;
        } else {
            if (procedureRow) {
                // The row is read before the commit below, because its BLOBs can only be opened
                // while the transaction lives.
                if (!readRow(st, &m_procedureRow)) {
                    endOwnTransaction(false);
                    return false;
                }
                m_procedurePending = true;
            }
            if (!endOwnTransaction(true)) {
                fail(st, "Unable to commit transaction", QSqlError::TransactionError);
                return false;
            }
        }
        // A procedure's row counts as a result set too, so that QSqlQuery::next can reach it.
        setSelect(opensCursor() || procedureRow);
        setActive(true);
        m_executed = true;
        return true;
    }

    // Moves to row i, counted from 0. Forward-only queries accept just the next row; the others
    // read from the engine until row i is in m_rows. With 2 rows held, fetch(4) reads 3 more, and
    // a later fetch(1) reads none.
    bool fetch(int i) override
    {
        if (i < 0)
            return false;
        if (isForwardOnly()) {
            if (i != at() + 1)
                return false;
            return fetchNext();
        }
        while (int(m_rows.size()) <= i) {
            QVariantList row;
            // False means the end or an error; after an error lastError is set, and the rows read
            // before it stay available.
            if (!nextRow(&row))
                break;
            m_rows.push_back(std::move(row));
        }
        if (i >= int(m_rows.size())) {
            setAt(QSql::AfterLastRow);
            return false;
        }
        setAt(i);
        return true;
    }

    bool fetchNext() override
    {
        // Before the first row at() is negative, so the first call asks for row 0.
        if (!isForwardOnly())
            return fetch(at() < 0 ? 0 : at() + 1);
        QVariantList row;
        if (!nextRow(&row)) {
            setAt(QSql::AfterLastRow);
            return false;
        }
        m_current = std::move(row);
        setAt(at() < 0 ? 0 : at() + 1);
        return true;
    }

    bool fetchFirst() override
    {
        // A forward-only query cannot return to its first row once it has moved.
        if (isForwardOnly() && at() != QSql::BeforeFirstRow)
            return false;
        return isForwardOnly() ? fetchNext() : fetch(0);
    }

    bool fetchLast() override
    {
        // Reads through to the end, keeping one row at a time. Starting before the first row (at()
        // is -1) with 3 rows to come, i ends at 2, the index of the last. With no rows left the
        // position does not change and the result is false.
        if (isForwardOnly()) {
            // The last row stays the current one.
            int i = at();
            bool any = false;
            QVariantList row;
            while (nextRow(&row)) {
                m_current = std::move(row);
                ++i;
                any = true;
            }
            if (any)
                setAt(i < 0 ? 0 : i);
            return any;
        }
        for (;;) {
            QVariantList row;
            if (!nextRow(&row))
                break;
            m_rows.push_back(std::move(row));
        }
        if (m_rows.empty())
            return false;
        setAt(int(m_rows.size()) - 1);
        return true;
    }

    // An invalid QVariant for a column out of range or when no row is current; isNull then reports
    // true as well.
    QVariant data(int i) override
    {
        const QVariantList* row = currentRow();
        if (!row || i < 0 || i >= row->size())
            return QVariant();
        return row->at(i);
    }

    bool isNull(int i) override { return data(i).isNull(); }
    // The number of rows is unknown until the cursor has been read through, so Qt is told -1,
    // which agrees with hasFeature not listing QuerySize.
    int size() override { return -1; }
    // Asked of the engine only when wanted: over a network each question is
    // a round trip.
    int numRowsAffected() override { return m_executed ? countRows() : -1; }
    QSqlRecord record() const override { return m_record; }
    QVariant handle() const override { return QVariant::fromValue(m_stmt); }

    // Called by QSqlQuery::finish: ends the cursor and commits the statement's own transaction,
    // but keeps the statement prepared for another exec.
    void detachFromResultSet() override { endCursor(true); }

private:
    bool opensCursor() const
    {
        return m_type == isc_info_sql_stmt_select || m_type == isc_info_sql_stmt_select_for_upd;
    }

    // Returns false so that callers can report and leave in one statement.
    bool fail(const ISC_STATUS* status, const char* what, QSqlError::ErrorType type)
    {
        setLastError(errorOf(status, what, type));
        return false;
    }

    // The row data() reads from, or null when the position is on none. The pointer holds only
    // until the next fetch, which may move m_rows or replace m_current.
    const QVariantList* currentRow() const
    {
        if (at() < 0)
            return nullptr;
        if (isForwardOnly())
            return &m_current;
        return at() < int(m_rows.size()) ? &m_rows[size_t(at())] : nullptr;
    }

    // Learns the statement's kind, its columns and its parameters, once per prepare; exec relies
    // on all three and does not ask again.
    bool describe(ISC_STATUS* st)
    {
        const char item = isc_info_sql_stmt_type;
        char buffer[16] = {};
        if (isc_dsql_sql_info(st, &m_stmt, 1, &item, short(sizeof buffer), buffer))
            return fail(st, "Could not get query info", QSqlError::StatementError);
        // The answer is the item code, a two-byte length, then the number, low byte first: a
        // length of 4 in bytes 1 and 2 puts the type in bytes 3 to 6. With -1 the statement opens
        // no cursor and countRows gives no count.
        m_type = buffer[0] == isc_info_sql_stmt_type
                     ? int(isc_vax_integer(buffer + 3, short(isc_vax_integer(buffer + 1, 2))))
                     : -1;

        // sqld is what the statement has, sqln what the descriptor can hold. With 12 columns and
        // room for 8, a descriptor for 12 is made and filled again; otherwise the last 4 would be
        // missing.
        if (m_out->sqld > m_out->sqln) {
            m_out = fb::allocSqlda(m_out->sqld);
            if (isc_dsql_describe(st, &m_stmt, SQL_DIALECT_V6, m_out.get()))
                return fail(st, "Could not describe statement", QSqlError::StatementError);
        }
        // Only now does m_out have its final size; a descriptor replaced after this would lack its
        // data buffers.
        m_outBuffers.bind(m_out.get());
        m_record = QSqlRecord();
        for (short i = 0; i < m_out->sqld; ++i) {
            const XSQLVAR& v = m_out->sqlvar[i];
            // The names in an XSQLVAR come with a length and need not end in a zero byte.
            QSqlField f(QString::fromUtf8(v.aliasname, v.aliasname_length), fb::metaTypeOf(v),
                        QString::fromUtf8(v.relname, v.relname_length));
            f.setLength(v.sqllen);
            // The engine gives the scale as a negative power of ten: -2 means 2 decimals.
            f.setPrecision(-v.sqlscale);
            // The lowest bit of sqltype says whether the column can be NULL; the other bits are
            // the type.
            f.setRequiredStatus((v.sqltype & 1) ? QSqlField::Optional : QSqlField::Required);
            f.setSqlType(v.sqltype & ~1);
            m_record.append(f);
        }

        m_in = fb::allocSqlda(8);
        if (isc_dsql_describe_bind(st, &m_stmt, SQL_DIALECT_V6, m_in.get()))
            return fail(st, "Could not describe input statement", QSqlError::StatementError);
        if (m_in->sqld > m_in->sqln) {
            m_in = fb::allocSqlda(m_in->sqld);
            if (isc_dsql_describe_bind(st, &m_stmt, SQL_DIALECT_V6, m_in.get()))
                return fail(st, "Could not describe input statement", QSqlError::StatementError);
        }
        m_params.clear();
        // bindValues overwrites type and length in m_in, so the described ones are kept apart.
        // After "abc" went into a VARCHAR(20), m_in says SQL_TEXT of length 3, and the next run
        // starts again from this copy.
        for (short i = 0; i < m_in->sqld; ++i) {
            const XSQLVAR& v = m_in->sqlvar[i];
            m_params.push_back({short(v.sqltype & ~1), v.sqlscale, v.sqlsubtype, v.sqllen, bool(v.sqltype & 1)});
        }
        // Sized once here and not resized while binding: the descriptor points into both vectors,
        // and growing them would leave those pointers dangling.
        m_inData.assign(m_params.size(), QByteArray());
        m_inNulls.assign(m_params.size(), 0);
        return true;
    }

    // Fills m_in for one execution. Parameters beyond the list of values go in as missing values,
    // and surplus values are ignored. False, with lastError set, stops exec before anything is
    // run.
    bool bindValues(ISC_STATUS* st, isc_tr_handle* tr)
    {
        // setValues kept a copy that shares its storage with Qt's list. The same address and size
        // mean nothing was bound through Qt since; a bindValue makes Qt's list detach to new
        // storage, and then Qt's values win.
        const bool own = m_ownValues && boundValues().constData() == m_qtValues.constData()
            && boundValues().size() == m_qtValues.size();
        const QVariantList& values = own ? m_values : boundValues();
        for (size_t i = 0; i < m_params.size(); ++i) {
            const Param& p = m_params[i];
            XSQLVAR& v = m_in->sqlvar[i];
            // The nullable bit is set for every parameter, since the engine looks at sqlind only
            // then.
            v.sqltype = short(p.type | 1);
            v.sqlscale = p.scale;
            v.sqlsubtype = p.subtype;
            v.sqllen = p.length;
            v.sqlind = &m_inNulls[i];
            QByteArray& buf = m_inData[i];
            QVariant value = int(i) < values.size() ? values.at(int(i)) : QVariant();
            const bool text = p.type == SQL_TEXT || p.type == SQL_VARYING || p.type == SQL_BLOB;
            if (isNullValue(value)) {
                // A null Qt string is the empty text of an empty box: a
                // column that takes no NULL gets the empty text, as the
                // program has always stored it. Any other missing value goes
                // in as NULL, and the engine refuses it where no NULL is
                // allowed instead of storing a zero or a day of 1858.
                if (p.nullable || !text || !value.isValid()) {
                    m_inNulls[i] = -1;
                    // The indicator alone makes it NULL, but sqldata still points at real memory
                    // of the described size: at least 8 bytes, plus 2 for the length in front of a
                    // VARYING. A length of 20 gives 22 bytes, a SMALLINT's 2 gives 10.
                    buf.resize(qMax<qsizetype>(p.length, 8) + 2);
                    v.sqldata = buf.data();
                    continue;
                }
                value = QVariant(QString(""));
            }
            m_inNulls[i] = 0;
            QString why;
            // Reports a value that does not convert, numbering parameters from 1 as a reader
            // counts them. `why` is captured by reference because the conversion fills it later.
            const auto refused = [&] {
                setLastError(QSqlError(QStringLiteral("Unable to bind value"),
                                       QStringLiteral("Parámetro %1: %2").arg(i + 1).arg(why),
                                       QSqlError::StatementError));
                return false;
            };
            switch (p.type) {
            case SQL_TEXT:
            case SQL_VARYING:
                // The whole text goes in: the engine refuses one too long for
                // its column instead of storing part of it.
                buf = bytesOf(value);
                // Sent as SQL_TEXT even to a VARCHAR: the length then goes in sqllen and the bytes
                // need no two-byte length in front.
                v.sqltype = SQL_TEXT | 1;
                // sqllen is a signed short; without the limit 40000 bytes would turn into -25536.
                v.sqllen = short(qMin<qsizetype>(buf.size(), 32767));
                break;
            case SQL_SHORT:
            case SQL_LONG:
            case SQL_INT64: {
                qint64 n = 0;
                // The descriptor keeps the column's scale, so the integer has to be scaled to
                // match: with scale -2 the engine reads 1250 as 12.50.
                if (!fb::toInteger(value, p.type, p.scale, &n, &why))
                    return refused();
                if (p.type == SQL_SHORT)
                    store<ISC_SHORT>(buf, ISC_SHORT(n));
                else if (p.type == SQL_LONG)
                    store<ISC_LONG>(buf, ISC_LONG(n));
                else
                    store<ISC_INT64>(buf, n);
                break;
            }
            case SQL_FLOAT:
            case SQL_DOUBLE:
            case SQL_D_FLOAT: {
                double d = 0;
                if (!fb::toFloating(value, p.type == SQL_FLOAT, &d, &why))
                    return refused();
                if (p.type == SQL_FLOAT)
                    store<float>(buf, float(d));
                else
                    store<double>(buf, d);
                break;
            }
            case SQL_TIMESTAMP: {
                QDateTime dt;
                if (!fb::toTimestamp(value, &dt, &why))
                    return refused();
                ISC_TIMESTAMP ts;
                ts.timestamp_date = fb::iscDate(dt.date());
                ts.timestamp_time = fb::iscTime(dt.time());
                store<ISC_TIMESTAMP>(buf, ts);
                break;
            }
            case SQL_TYPE_DATE: {
                QDate d;
                if (!fb::toDate(value, &d, &why))
                    return refused();
                store<ISC_DATE>(buf, fb::iscDate(d));
                break;
            }
            case SQL_TYPE_TIME: {
                QTime t;
                if (!fb::toTime(value, &t, &why))
                    return refused();
                store<ISC_TIME>(buf, fb::iscTime(t));
                break;
            }
            case SQL_BOOLEAN:
                store<unsigned char>(buf, value.toBool() ? 1 : 0);
                break;
            case SQL_BLOB: {
                ISC_QUAD id;
                // The contents are written first, in the transaction that runs the statement, and
                // the parameter carries only the new BLOB's id. writeBlob has set lastError when
                // it fails.
                if (!writeBlob(st, tr, bytesOf(value), &id))
                    return false;
                store<ISC_QUAD>(buf, id);
                break;
            }
            default:
                // Only a value that is not null gets here; a null one of an unlisted type was
                // already bound as NULL above.
                setLastError(QSqlError(QStringLiteral("Unknown data type"), QString(), QSqlError::StatementError));
                return false;
            }
            // Taken after the switch because filling buf may move its memory.
            v.sqldata = buf.data();
        }
        return true;
    }

    // Leaves buf at exactly the size of T and copies the bytes, so the buffer's type and alignment
    // do not matter.
    template <typename T>
    static void store(QByteArray& buf, const T& value)
    {
        buf.resize(sizeof(T));
        std::memcpy(buf.data(), &value, sizeof(T));
    }

    // Creates a BLOB and writes it in pieces, as a segment's length has to fit an unsigned short:
    // 70000 bytes go as 32768, 32768 and 4464. Empty input writes no segment and gives an empty
    // BLOB, not NULL.
    bool writeBlob(ISC_STATUS* st, isc_tr_handle* tr, const QByteArray& bytes, ISC_QUAD* id)
    {
        isc_blob_handle blob = 0;
        if (isc_create_blob2(st, m_drv->attachment(), tr, &blob, id, 0, nullptr))
            return fail(st, "Unable to create BLOB", QSqlError::StatementError);
        for (qsizetype at = 0; at < bytes.size();) {
            const unsigned short n = static_cast<unsigned short>(qMin<qsizetype>(bytes.size() - at, 32768));
            if (isc_put_segment(st, &blob, n, bytes.constData() + at)) {
                // Cancelling uses a status of its own, so that the message of the failed write is
                // still in `st` for fail.
                ISC_STATUS_ARRAY ignored{};
                isc_cancel_blob(ignored, &blob);
                return fail(st, "Unable to write BLOB", QSqlError::StatementError);
            }
            at += n;
        }
        if (isc_close_blob(st, &blob))
            return fail(st, "Unable to close BLOB", QSqlError::StatementError);
        return true;
    }

    // Rows changed by the last INSERT, UPDATE or DELETE; -1 for other statements or when the
    // engine gives no answer. The answer holds counts for several kinds of change, and only the
    // one that fits the statement is returned.
    int countRows()
    {
        ISC_STATUS_ARRAY st{};
        ISC_LONG wanted;
        switch (m_type) {
        case isc_info_sql_stmt_insert:
            wanted = isc_info_req_insert_count;
            break;
        case isc_info_sql_stmt_update:
            wanted = isc_info_req_update_count;
            break;
        case isc_info_sql_stmt_delete:
            wanted = isc_info_req_delete_count;
            break;
        default:
            return -1;
        }
        const char item = isc_info_sql_records;
        char buffer[64] = {};
        if (isc_dsql_sql_info(st, &m_stmt, 1, &item, short(sizeof buffer), buffer) || buffer[0] != isc_info_sql_records)
            return -1;
        // isc_info_sql_records, length, then (kind, length, count) clusters.
        for (const char* p = buffer + 3; p < buffer + sizeof buffer && *p != isc_info_end;) {
            const char kind = *p++;
            const short len = short(isc_vax_integer(p, 2));
            p += 2;
            if (kind == wanted)
                return int(isc_vax_integer(p, len));
            p += len;
        }
        return -1;
    }

    // Turns what the last fetch left in m_out into values. It has to run before the next fetch,
    // which overwrites those buffers, and while the transaction in m_tr is open.
    bool readRow(ISC_STATUS* st, QVariantList* row)
    {
        row->clear();
        row->reserve(m_out->sqld);
        for (short i = 0; i < m_out->sqld; ++i) {
            row->emplace_back();
            if (!fb::readValue(m_out->sqlvar[i], fb::ReadStyle::Program, m_drv->attachment(), &m_tr, st, &row->back(),
                               m_drv->m_timestamps.get()))
                return fail(st, "Unable to read BLOB", QSqlError::StatementError);
        }
        return true;
    }

    // The cursor's next row; false at its end (the cursor and its own
    // transaction are then closed) or on an error.
    bool nextRow(QVariantList* row)
    {
        // A procedure's only row waits here and is handed out once; the next call finds no open
        // cursor and reports the end.
        if (m_procedurePending) {
            m_procedurePending = false;
            *row = m_procedureRow;
            return true;
        }
        if (!m_cursorOpen)
            return false;
        ISC_STATUS_ARRAY st{};
        const ISC_STATUS rc = isc_dsql_fetch(st, &m_stmt, SQL_DIALECT_V6, m_out.get());
        // isc_dsql_fetch returns 100 after the last row. That is no failure, so it is tested
        // before the general case and commits the own transaction, where an error rolls it back.
        if (rc == 100) {
            endCursor(true);
            return false;
        }
        if (rc) {
            fail(st, "Could not fetch next item", QSqlError::StatementError);
            endCursor(false);
            return false;
        }
        if (!readRow(st, row)) {
            endCursor(false);
            return false;
        }
        return true;
    }

    // Does nothing when no cursor or own transaction is open, so it can be called at any time.
    // DSQL_close ends only the cursor; the statement stays prepared.
    void endCursor(bool keep)
    {
        if (m_cursorOpen) {
            ISC_STATUS_ARRAY ignored{};   // the transaction may have closed it already
            isc_dsql_free_statement(ignored, &m_stmt, DSQL_close);
            m_cursorOpen = false;
        }
        endOwnTransaction(keep);
    }

    // Ends the statement's own transaction, if it has one: commits when
    // `keep`, rolls back otherwise.
    bool endOwnTransaction(bool keep)
    {
        if (!m_ownTr)
            return true;
        ISC_STATUS_ARRAY st{};
        // A commit that succeeds clears m_ownTr. One that fails leaves it open, so the code goes
        // on to roll back and returns false: the work is lost. A rollback that was asked for
        // returns true.
        if (keep && !isc_commit_transaction(st, &m_ownTr))
            return true;
        const bool ok = !keep;
        ISC_STATUS_ARRAY ignored{};
        if (m_ownTr)
            isc_rollback_transaction(ignored, &m_ownTr);
        m_ownTr = 0;
        return ok;
    }

    // Cleared by nobody: the destructor asks driver() whether the connection object still exists
    // before using it.
    FbDriver* m_drv;
    isc_stmt_handle m_stmt = 0;
    isc_tr_handle m_ownTr = 0;   // started for one execution when the connection has none
    // A copy of the handle, not an owner: nothing is ended through it.
    isc_tr_handle m_tr = 0;      // the transaction of the last execution
    // An isc_info_sql_stmt_ value, or -1 when nothing is prepared or the kind is unknown.
    int m_type = -1;
    fb::Sqlda m_out, m_in;
    fb::Buffers m_outBuffers;
    std::vector<Param> m_params;
    // The bytes each parameter's sqldata points to; they have to stay in place until the execution
    // returns.
    std::vector<QByteArray> m_inData;
    // Each parameter's NULL indicator: -1 for NULL, 0 for a value.
    std::vector<short> m_inNulls;
    QSqlRecord m_record;
    bool m_cursorOpen = false;
    std::vector<QVariantList> m_rows;   // rows read so far (all but forward-only reads)
    QVariantList m_current;             // the row of a forward-only read
    QVariantList m_procedureRow;        // what EXECUTE PROCEDURE returned
    QVariantList m_values;              // bound in order (setValues)
    bool m_ownValues = false;           // m_values, not QSqlResult's, are the bound values
    QVariantList m_qtValues;            // QSqlResult's values when m_values were given
    bool m_procedurePending = false;    // ... not read yet
    bool m_executed = false;   // the last run succeeded
};

FbDriver::FbDriver(QObject* parent) : QSqlDriver(parent), m_timestamps(std::make_unique<fb::LocalTimestamps>()) {}

// Closes while the driver's members and its set of results still exist, so that the statements are
// released before the base class goes.
FbDriver::~FbDriver()
{
    close();
}

// What is not listed has its effect: without NamedPlaceholders Qt rewrites ":name" to "?" before
// prepare, the positional form the engine takes.
bool FbDriver::hasFeature(DriverFeature feature) const
{
    switch (feature) {
    case Transactions:
    case PreparedQueries:
    case PositionalPlaceholders:
    case Unicode:
    case BLOB:
    case FinishQuery:
        return true;
    default:
        return false;
    }
}

void FbDriver::fail(const ISC_STATUS* status, const char* what, QSqlError::ErrorType type)
{
    setLastError(errorOf(status, what, type));
}

// Attaches to the database, closing an earlier connection first. On failure m_db is 0, the
// open-error flag is set and lastError has the engine's message.
bool FbDriver::open(const QString& database, const QString& user, const QString& password, const QString& host,
                    int port, const QString& options)
{
    if (isOpen())
        close();
    // The default matches the code here, which converts SQL and text values to UTF-8.
    QByteArray charset = "UTF8";
    QByteArray role;
    for (const QString& option : options.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype eq = option.indexOf(QLatin1Char('='));
        const QString name = option.left(eq).trimmed().toUpper();
        const QByteArray value = option.mid(eq + 1).trimmed().toUtf8();
        // An entry without "=" is skipped; when an option is repeated, its last value counts.
        if (eq < 0)
            continue;
        if (name == QLatin1String("ISC_DPB_LC_CTYPE"))
            charset = value;
        else if (name == QLatin1String("ISC_DPB_SQL_ROLE_NAME"))
            role = value;
    }
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    // Each entry is a tag, one length byte and the value, so a role of 4 bytes takes 6. One byte
    // cannot say more than 255, so the length and the value are cut at the same point.
    const auto add = [&dpb](char tag, const QByteArray& value) {
        dpb.append(tag);
        dpb.append(char(qMin<qsizetype>(value.size(), 255)));
        dpb.append(value.left(255));
    };
    if (!user.isEmpty())
        add(char(isc_dpb_user_name), user.toUtf8());
    if (!password.isEmpty())
        add(char(isc_dpb_password), password.toUtf8());
    add(char(isc_dpb_lc_ctype), charset);
    if (!role.isEmpty())
        add(char(isc_dpb_sql_role_name), role);

    QString target = database;
    // Host "srv", port 3051 and "/data/a.fdb" give "srv/3051:/data/a.fdb"; with port 0 the "/3051"
    // is left out.
    if (!host.isEmpty())
        target = host + (port > 0 ? QLatin1Char('/') + QString::number(port) : QString()) + QLatin1Char(':') + database;
    const QByteArray path = target.toUtf8();
    ISC_STATUS_ARRAY st{};
    if (isc_attach_database(st, short(path.size()), path.constData(), &m_db, short(dpb.size()), dpb.constData())) {
        fail(st, "Error opening database", QSqlError::ConnectionError);
        m_db = 0;
        setOpenError(true);
        return false;
    }
    setOpen(true);
    setOpenError(false);
    return true;
}

// The pointer is to the driver's own handle, so the caller neither ends the transaction nor keeps
// the pointer as its own.
isc_tr_handle* FbDriver::lookupTransaction(ISC_STATUS* status)
{
    if (m_tr)
        return &m_tr;
    if (!m_lookupTr
        && isc_start_transaction(status, &m_lookupTr, 1, &m_db, short(sizeof kReadCommittedReadOnly),
                                 kReadCommittedReadOnly)) {
        m_lookupTr = 0;
        return nullptr;
    }
    return &m_lookupTr;
}

// The order matters: statements and cursors need the attachment, and transactions have to end
// before it is detached. Work not committed by then is rolled back. Results stay in the set,
// empty, and can prepare again after a new open.
void FbDriver::close()
{
    for (FbResult* r : std::as_const(m_results))
        r->release();
    ISC_STATUS_ARRAY st{};
    if (m_lookupTr)
        isc_commit_transaction(st, &m_lookupTr);
    m_lookupTr = 0;
    if (m_tr)
        isc_rollback_transaction(st, &m_tr);
    m_tr = 0;
    if (m_db)
        isc_detach_database(st, &m_db);
    m_db = 0;
    // After a failed open the connection is not open, and its open-error flag is left as it was.
    if (isOpen()) {
        setOpen(false);
        setOpenError(false);
    }
}

QSqlResult* FbDriver::createResult() const
{
    return new FbResult(this);
}

// There is no nesting: false when a transaction is already open. Statements executed from now on
// run in this one until it is committed or rolled back.
bool FbDriver::beginTransaction()
{
    if (!isOpen() || isOpenError() || m_tr)
        return false;
    ISC_STATUS_ARRAY st{};
    if (isc_start_transaction(st, &m_tr, 1, &m_db, 0, nullptr)) {
        m_tr = 0;
        fail(st, "Could not start transaction", QSqlError::TransactionError);
        return false;
    }
    return true;
}

bool FbDriver::commitTransaction()
{
    if (!isOpen() || isOpenError() || !m_tr)
        return false;
    ISC_STATUS_ARRAY st{};
    if (isc_commit_transaction(st, &m_tr)) {
        // Still open: the caller can roll it back.
        fail(st, "Unable to commit transaction", QSqlError::TransactionError);
        return false;
    }
    m_tr = 0;
    return true;
}

bool FbDriver::rollbackTransaction()
{
    if (!isOpen() || isOpenError() || !m_tr)
        return false;
    ISC_STATUS_ARRAY st{};
    const bool ok = !isc_rollback_transaction(st, &m_tr);
    if (!ok)
        fail(st, "Unable to rollback transaction", QSqlError::TransactionError);
    // The handle is dropped even when the rollback failed, unlike after a failed commit, so a new
    // transaction can be started.
    m_tr = 0;
    return ok;
}

// Each requested kind adds one condition and they are joined with OR. No kind, a closed connection
// or a failed query gives an empty list.
QStringList FbDriver::tables(QSql::TableType type) const
{
    QStringList kinds;
    if (type & QSql::Tables)
        kinds << QStringLiteral("(RDB$SYSTEM_FLAG = 0 AND RDB$VIEW_BLR IS NULL)");
    if (type & QSql::SystemTables)
        kinds << QStringLiteral("(RDB$SYSTEM_FLAG <> 0 AND RDB$VIEW_BLR IS NULL)");
    if (type & QSql::Views)
        kinds << QStringLiteral("RDB$VIEW_BLR IS NOT NULL");
    QStringList names;
    if (kinds.isEmpty() || !isOpen())
        return names;
    // The query takes over the new result and deletes it; forward-only saves keeping every row in
    // memory.
    QSqlQuery q(createResult());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE ") + kinds.join(QLatin1String(" OR "))))
        return names;
    while (q.next())
        names << q.value(0).toString().trimmed();
    return names;
}

QVariant FbDriver::handle() const
{
    return QVariant::fromValue(m_db);
}

// Call it after prepare, which forgets earlier values. The number of values is not checked here,
// and they stay in force for later executions too.
bool bindInOrder(QSqlQuery& query, const QVariantList& values)
{
    auto* r = dynamic_cast<FbResult*>(const_cast<QSqlResult*>(query.result()));
    if (!r)
        return false;
    r->setValues(values);
    return true;
}

} // namespace tarvex::db
