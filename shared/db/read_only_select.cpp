#include "shared/db/read_only_select.h"

#include "shared/db/client_status.h"
#include "shared/db/fb_values.h"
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

using fb::allocSqlda;
using fb::Buffers;
using fb::hasCode;
using fb::Sqlda;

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
        if (!fb::readValue(v, fb::ReadStyle::Display, &m_db, &m_tr, m_status, value))
            return fail(error);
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
