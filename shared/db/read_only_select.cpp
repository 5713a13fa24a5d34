#include "shared/db/read_only_select.h"

#include "shared/db/client_status.h"
#include "shared/db/session.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QTime>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace tarvex::db {

namespace {

constexpr short kCharsetOctets = 1;

struct SqldaDeleter {
    void operator()(XSQLDA* p) const { std::free(p); }
};
using Sqlda = std::unique_ptr<XSQLDA, SqldaDeleter>;

Sqlda allocSqlda(short n)
{
    const short count = n < 1 ? 1 : n;
    auto* p = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(count)));
    p->version = SQLDA_VERSION1;
    p->sqln = count;
    return Sqlda(p);
}

// The statement's own buffers: one per column, aligned for any type.
struct Buffers {
    std::vector<std::unique_ptr<double[]>> data;
    std::vector<short> nulls;

    void bind(XSQLDA* da)
    {
        data.clear();
        nulls.assign(size_t(da->sqld), 0);
        for (short i = 0; i < da->sqld; ++i) {
            XSQLVAR& v = da->sqlvar[i];
            const size_t bytes = size_t(v.sqllen) + 2;   // VARCHAR carries its length first
            data.emplace_back(new double[bytes / sizeof(double) + 1]());
            v.sqldata = reinterpret_cast<ISC_SCHAR*>(data.back().get());
            v.sqlind = &nulls[size_t(i)];
        }
    }
};

bool hasCode(const ISC_STATUS* status, ISC_STATUS code)
{
    // The vector is a list of clusters: tag, value(s), ... ended by 0.
    for (const ISC_STATUS* p = status; *p != isc_arg_end;) {
        const ISC_STATUS tag = *p++;
        if (tag == isc_arg_gds && *p == code)
            return true;
        p += (tag == isc_arg_cstring) ? 2 : 1;
    }
    return false;
}

QString text(const char* bytes, int length, short subtype)
{
    if ((subtype & 0xFF) == kCharsetOctets)
        return QString::fromLatin1(QByteArray(bytes, length).toHex());
    return QString::fromUtf8(bytes, length);
}

QVariant scaled(qint64 value, short scale)
{
    if (scale >= 0)
        return QVariant(value);
    double d = double(value);
    for (short s = scale; s < 0; ++s)
        d /= 10.0;
    return QVariant(d);
}

QDate dateOf(ISC_DATE d)
{
    struct tm t {};
    isc_decode_sql_date(&d, &t);
    return QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
}

QTime timeOf(ISC_TIME t)
{
    // ISC_TIME counts ten-thousandths of a second since midnight.
    return QTime::fromMSecsSinceStartOfDay(int(t / 10));
}

class Statement {
public:
    Statement(isc_db_handle db) : m_db(db) {}
    ~Statement()
    {
        ISC_STATUS_ARRAY st{};
        if (m_stmt)
            isc_dsql_free_statement(st, &m_stmt, DSQL_drop);
        if (m_tr)
            isc_rollback_transaction(st, &m_tr);   // nothing to keep: it only read
    }

    bool fail(QString* error)
    {
        if (error)
            *error = clientStatusText(m_status);
        return false;
    }
    bool writeRefused() const { return hasCode(m_status, isc_read_only_trans); }

    bool begin(QString* error)
    {
        static const char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version,
                                   isc_tpb_nowait};
        if (isc_start_transaction(m_status, &m_tr, 1, &m_db, short(sizeof tpb), tpb))
            return fail(error);
        if (isc_dsql_allocate_statement(m_status, &m_db, &m_stmt))
            return fail(error);
        return true;
    }

    bool prepare(const QByteArray& sql, QString* error)
    {
        m_out = allocSqlda(1);
        if (isc_dsql_prepare(m_status, &m_tr, &m_stmt, 0, sql.constData(), SQL_DIALECT_V6, m_out.get()))
            return fail(error);
        return true;
    }

    int statementType(QString* error)
    {
        const char item = isc_info_sql_stmt_type;
        char buffer[16] = {};
        if (isc_dsql_sql_info(m_status, &m_stmt, 1, &item, short(sizeof buffer), buffer)) {
            fail(error);
            return -1;
        }
        if (buffer[0] != isc_info_sql_stmt_type)
            return -1;
        const short len = short(isc_vax_integer(buffer + 1, 2));
        return int(isc_vax_integer(buffer + 3, len));
    }

    bool describe(QString* error)
    {
        if (m_out->sqld > m_out->sqln) {
            m_out = allocSqlda(m_out->sqld);
            if (isc_dsql_describe(m_status, &m_stmt, SQL_DIALECT_V6, m_out.get()))
                return fail(error);
        }
        m_outBuffers.bind(m_out.get());

        m_in = allocSqlda(1);
        if (isc_dsql_describe_bind(m_status, &m_stmt, SQL_DIALECT_V6, m_in.get()))
            return fail(error);
        if (m_in->sqld > m_in->sqln) {
            m_in = allocSqlda(m_in->sqld);
            if (isc_dsql_describe_bind(m_status, &m_stmt, SQL_DIALECT_V6, m_in.get()))
                return fail(error);
        }
        for (short i = 0; i < m_in->sqld; ++i) {
            XSQLVAR& v = m_in->sqlvar[i];
            v.sqltype = SQL_LONG | 1;
            v.sqllen = sizeof(ISC_LONG);
            v.sqlscale = 0;
        }
        m_inBuffers.bind(m_in.get());
        for (short i = 0; i < m_in->sqld; ++i) {
            *m_in->sqlvar[i].sqlind = i == 0 ? 0 : -1;
            if (i == 0)
                *reinterpret_cast<ISC_LONG*>(m_in->sqlvar[0].sqldata) = 100;
        }
        return true;
    }

    bool execute(QString* error)
    {
        if (isc_dsql_execute(m_status, &m_tr, &m_stmt, SQL_DIALECT_V6, m_in->sqld > 0 ? m_in.get() : nullptr))
            return fail(error);
        return true;
    }

    QStringList columns() const
    {
        QStringList names;
        for (short i = 0; i < m_out->sqld; ++i) {
            const XSQLVAR& v = m_out->sqlvar[i];
            names << QString::fromUtf8(v.aliasname, v.aliasname_length);
        }
        return names;
    }

    // 1: a row, 0: the end, -1: an error.
    int fetch(QVariantList* row, QString* error)
    {
        const ISC_STATUS rc = isc_dsql_fetch(m_status, &m_stmt, SQL_DIALECT_V6, m_out.get());
        if (rc == 100)
            return 0;
        if (rc) {
            fail(error);
            return -1;
        }
        row->clear();
        for (short i = 0; i < m_out->sqld; ++i) {
            QVariant value;
            if (!read(m_out->sqlvar[i], &value, error))
                return -1;
            row->append(value);
        }
        return 1;
    }

private:
    bool read(const XSQLVAR& v, QVariant* value, QString* error)
    {
        if ((v.sqltype & 1) && *v.sqlind < 0) {
            *value = QVariant();
            return true;
        }
        const char* p = v.sqldata;
        switch (v.sqltype & ~1) {
        case SQL_TEXT: {
            QString s = text(p, v.sqllen, v.sqlsubtype);
            qsizetype end = s.size();
            while (end > 0 && s.at(end - 1) == QLatin1Char(' '))
                --end;
            *value = s.left(end);
            return true;
        }
        case SQL_VARYING: {
            short len;
            std::memcpy(&len, p, sizeof len);
            *value = text(p + 2, len, v.sqlsubtype);
            return true;
        }
        case SQL_SHORT: {
            ISC_SHORT n;
            std::memcpy(&n, p, sizeof n);
            *value = v.sqlscale < 0 ? scaled(n, v.sqlscale) : QVariant(int(n));
            return true;
        }
        case SQL_LONG: {
            ISC_LONG n;
            std::memcpy(&n, p, sizeof n);
            *value = v.sqlscale < 0 ? scaled(n, v.sqlscale) : QVariant(int(n));
            return true;
        }
        case SQL_INT64: {
            ISC_INT64 n;
            std::memcpy(&n, p, sizeof n);
            *value = scaled(n, v.sqlscale);
            return true;
        }
        case SQL_FLOAT: {
            float f;
            std::memcpy(&f, p, sizeof f);
            *value = double(f);
            return true;
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            double d;
            std::memcpy(&d, p, sizeof d);
            *value = d;
            return true;
        }
        case SQL_TYPE_DATE: {
            ISC_DATE d;
            std::memcpy(&d, p, sizeof d);
            *value = dateOf(d);
            return true;
        }
        case SQL_TYPE_TIME: {
            ISC_TIME t;
            std::memcpy(&t, p, sizeof t);
            *value = timeOf(t);
            return true;
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP ts;
            std::memcpy(&ts, p, sizeof ts);
            *value = QDateTime(dateOf(ts.timestamp_date), timeOf(ts.timestamp_time));
            return true;
        }
        case SQL_BOOLEAN:
            *value = bool(*reinterpret_cast<const unsigned char*>(p));
            return true;
        case SQL_BLOB:
            return readBlob(v, value, error);
        default:
            *value = QVariant();   // arrays and types the grid cannot show
            return true;
        }
    }

    bool readBlob(const XSQLVAR& v, QVariant* value, QString* error)
    {
        ISC_QUAD id;
        std::memcpy(&id, v.sqldata, sizeof id);
        isc_blob_handle blob = 0;
        if (isc_open_blob2(m_status, &m_db, &m_tr, &blob, &id, 0, nullptr))
            return fail(error);
        QByteArray bytes;
        char segment[8192];
        for (;;) {
            unsigned short got = 0;
            const ISC_STATUS rc = isc_get_segment(m_status, &blob, &got, sizeof segment, segment);
            if (rc != 0 && rc != isc_segment)
                break;
            bytes.append(segment, got);
        }
        const bool ended = m_status[1] == isc_segstr_eof;
        ISC_STATUS_ARRAY st{};
        isc_close_blob(st, &blob);
        if (!ended)
            return fail(error);
        if (v.sqlsubtype == 1)   // text
            *value = QString::fromUtf8(bytes);
        else
            *value = bytes;
        return true;
    }

    isc_db_handle m_db;
    isc_tr_handle m_tr = 0;
    isc_stmt_handle m_stmt = 0;
    ISC_STATUS_ARRAY m_status{};
    Sqlda m_out, m_in;
    Buffers m_outBuffers, m_inBuffers;
};

} // namespace

bool movesGenerators(const QString& sql)
{
    // The words are looked for in the text without its comments, string
    // literals and quoted names, so neither hides them nor makes them up.
    QString plain;
    plain.reserve(sql.size());
    for (qsizetype i = 0; i < sql.size();) {
        const QChar c = sql.at(i);
        const bool wordStart = i == 0 || !(sql.at(i - 1).isLetterOrNumber() || sql.at(i - 1) == QLatin1Char('_')
                                            || sql.at(i - 1) == QLatin1Char('$'));
        if ((c == QLatin1Char('q') || c == QLatin1Char('Q')) && wordStart && i + 2 < sql.size()
            && sql.at(i + 1) == QLatin1Char('\'')) {
            // q'<d>...<d>': the literal ends at the closing delimiter
            // followed by a quote; quotes inside it are plain text.
            const QChar open = sql.at(i + 2);
            const QString pairs = QStringLiteral("()[]{}<>");
            const qsizetype k = pairs.indexOf(open);
            const QChar close = (k >= 0 && k % 2 == 0) ? pairs.at(k + 1) : open;
            const qsizetype end = sql.indexOf(QString(close) + QLatin1Char('\''), i + 3);
            i = end < 0 ? sql.size() : end + 2;
            plain += QLatin1Char(' ');
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < sql.size() && sql.at(j) != c)
                ++j;
            i = j + 1;
            plain += QLatin1Char(' ');
        } else if (sql.mid(i, 2) == QLatin1String("--")) {
            while (i < sql.size() && sql.at(i) != QLatin1Char('\n'))
                ++i;
            plain += QLatin1Char(' ');
        } else if (sql.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype close = sql.indexOf(QLatin1String("*/"), i + 2);
            i = close < 0 ? sql.size() : close + 2;
            plain += QLatin1Char(' ');
        } else {
            plain += c;
            ++i;
        }
    }
    static const QRegularExpression words(
        QStringLiteral("\\bgen_id\\s*\\(|\\bnext\\s+value\\s+for\\b|\\bexecute\\s+block\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return words.match(plain).hasMatch();
}

SelectOutcome runReadOnlySelect(Session& session, const QString& sql, SelectResult* result, QString* error)
{
    result->columns.clear();
    result->rows.clear();
    QString statement = sql;
    while (!statement.isEmpty() && (statement.back().isSpace() || statement.back() == QLatin1Char(';')))
        statement.chop(1);

    const QVariant handle = session.database().driver()->handle();
    if (!session.isOpen() || handle.metaType() != QMetaType::fromType<isc_db_handle>()) {
        if (error)
            *error = QStringLiteral("No hay conexión con la base de datos");
        return SelectOutcome::Failed;
    }
    Statement st(*static_cast<const isc_db_handle*>(handle.constData()));
    if (!st.begin(error) || !st.prepare(statement.toUtf8(), error))
        return SelectOutcome::Failed;
    const int type = st.statementType(error);
    if (type < 0)
        return SelectOutcome::Failed;
    if (type != isc_info_sql_stmt_select)
        return SelectOutcome::NotSelect;
    if (movesGenerators(statement))
        return SelectOutcome::WriteRefused;
    if (!st.describe(error))
        return SelectOutcome::Failed;
    if (!st.execute(error))
        return st.writeRefused() ? SelectOutcome::WriteRefused : SelectOutcome::Failed;
    result->columns = st.columns();
    QVariantList row;
    for (;;) {
        const int r = st.fetch(&row, error);
        if (r == 0)
            break;
        if (r < 0) {
            const bool write = st.writeRefused();
            result->rows.clear();
            return write ? SelectOutcome::WriteRefused : SelectOutcome::Failed;
        }
        result->rows.push_back(row);
    }
    return SelectOutcome::Rows;
}

} // namespace tarvex::db
