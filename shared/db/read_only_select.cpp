#include "shared/db/read_only_select.h"

#include "shared/db/client_status.h"
#include "shared/db/fb_values.h"
#include "shared/db/session.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QTime>

#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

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
    isc_db_handle* attachment() { return &m_db; }

    // Every row of a catalogue query (no parameters), read in this
    // statement's transaction.
    bool readAll(const char* sql, std::vector<QVariantList>* rows, QString* error)
    {
        isc_stmt_handle stmt = 0;
        Sqlda out = allocSqlda(4);
        Buffers buffers;
        bool ok = !isc_dsql_allocate_statement(m_status, &m_db, &stmt)
            && !isc_dsql_prepare(m_status, &m_tr, &stmt, 0, sql, SQL_DIALECT_V6, out.get());
        if (ok && out->sqld > out->sqln) {
            out = allocSqlda(out->sqld);
            ok = !isc_dsql_describe(m_status, &stmt, SQL_DIALECT_V6, out.get());
        }
        if (ok) {
            buffers.bind(out.get());
            ok = !isc_dsql_execute(m_status, &m_tr, &stmt, SQL_DIALECT_V6, nullptr);
        }
        while (ok) {
            const ISC_STATUS rc = isc_dsql_fetch(m_status, &stmt, SQL_DIALECT_V6, out.get());
            if (rc == 100)
                break;
            ok = rc == 0;
            QVariantList row;
            for (short i = 0; ok && i < out->sqld; ++i) {
                QVariant value;
                ok = fb::readValue(out->sqlvar[i], fb::ReadStyle::Display, &m_db, &m_tr, m_status, &value);
                row.append(value);
            }
            if (ok)
                rows->push_back(row);
        }
        if (!ok)
            fail(error);
        ISC_STATUS_ARRAY st{};
        if (stmt)
            isc_dsql_free_statement(st, &stmt, DSQL_drop);
        return ok;
    }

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

    // 1: a row, 0: the end, -1: an error, -2: the row's BLOBs are longer
    // than `room` bytes (the rest is not read; a negative room: no limit).
    int fetch(QVariantList* row, QString* error, qint64 room)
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
            const XSQLVAR& v = m_out->sqlvar[i];
            if (room >= 0 && (v.sqltype & ~1) == SQL_BLOB && !((v.sqltype & 1) && *v.sqlind < 0)) {
                const qint64 length = blobLength(v);
                if (length < 0) {
                    fail(error);
                    return -1;
                }
                if (length > room)
                    return -2;
                room -= length;   // the row's other BLOBs share what is left
            }
            QVariant value;
            if (!read(v, &value, error))
                return -1;
            row->append(value);
        }
        return 1;
    }

private:
    // The length of a BLOB value in bytes, asked of the engine before it is
    // read; -1 on an error.
    qint64 blobLength(const XSQLVAR& v)
    {
        ISC_QUAD id;
        std::memcpy(&id, v.sqldata, sizeof id);
        isc_blob_handle blob = 0;
        if (isc_open_blob2(m_status, &m_db, &m_tr, &blob, &id, 0, nullptr))
            return -1;
        const char item = isc_info_blob_total_length;
        char buffer[32] = {};
        const bool ok = !isc_blob_info(m_status, &blob, 1, &item, short(sizeof buffer), buffer)
                        && buffer[0] == isc_info_blob_total_length;
        ISC_STATUS_ARRAY closing{};
        isc_close_blob(closing, &blob);
        if (!ok)
            return -1;
        const short len = short(isc_vax_integer(buffer + 1, 2));
        return isc_portable_integer(reinterpret_cast<const ISC_UCHAR*>(buffer + 3), len);
    }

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

// The statement as the engine's lexer reads it: words (unquoted names and
// keywords, in capitals), quoted names (as written), and everything else.
// Comments and literals are dropped.
struct Token {
    enum Kind { Word, Quoted, Symbol } kind;
    QString text;
};

bool wordChar(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
        || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// A name as the engine keeps it: without the blanks (U+0020) at its end.
QString withoutTrailingBlanks(QString name)
{
    qsizetype end = name.size();
    while (end > 0 && name.at(end - 1) == QLatin1Char(' '))
        --end;
    name.truncate(end);
    return name;
}

// Hands each token of `sql` to `onToken` in order, keeping none.
template <typename Emit>
void scan(const QString& sql, Emit&& onToken)
{
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            // The engine ends a line comment at a line feed or a carriage return.
            while (i < n && sql.at(i) != QLatin1Char('\n') && sql.at(i) != QLatin1Char('\r'))
                ++i;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype close = sql.indexOf(QLatin1String("*/"), i + 2);
            i = close < 0 ? n : close + 2;
        } else if ((c == QLatin1Char('q') || c == QLatin1Char('Q')) && next == QLatin1Char('\'') && i + 2 < n) {
            // q'<d>...<d>': the literal ends at the closing delimiter
            // followed by a quote; quotes inside it are plain text.
            const QChar open = sql.at(i + 2);
            const QString pairs = QStringLiteral("()[]{}<>");
            const qsizetype k = pairs.indexOf(open);
            const QChar close = (k >= 0 && k % 2 == 0) ? pairs.at(k + 1) : open;
            const qsizetype end = sql.indexOf(QString(close) + QLatin1Char('\''), i + 3);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote stands for one inside the literal or name.
            QString text;
            qsizetype j = i + 1;
            for (; j < n; ++j) {
                if (sql.at(j) == c) {
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        text += c;
                        ++j;
                        continue;
                    }
                    break;
                }
                text += sql.at(j);
            }
            if (c == QLatin1Char('"')) {
                // The engine drops a quoted name's trailing blanks (only
                // those: leading blanks, tabs and letter case stay).
                onToken(Token{Token::Quoted, withoutTrailingBlanks(text)});
            }
            i = j + 1;
        } else if (wordChar(c)) {
            qsizetype j = i;
            while (j < n && wordChar(sql.at(j)))
                ++j;
            onToken(Token{Token::Word, sql.mid(i, j - i).toUpper()});
            i = j;
        } else {
            onToken(Token{Token::Symbol, QString(c)});
            ++i;
        }
    }
}

std::vector<Token> tokens(const QString& sql)
{
    std::vector<Token> out;
    scan(sql, [&out](Token&& t) { out.push_back(std::move(t)); });
    return out;
}

bool isWord(const std::vector<Token>& t, size_t i, const char* word)
{
    return i < t.size() && t[i].kind == Token::Word && t[i].text == QLatin1String(word);
}

bool isSymbol(const std::vector<Token>& t, size_t i, char symbol)
{
    return i < t.size() && t[i].kind == Token::Symbol && t[i].text == QLatin1Char(symbol);
}

// What in a statement's own text moves a generator (GEN_ID, NEXT VALUE FOR,
// and an EXECUTE BLOCK, which could call them); empty when nothing does.
QString generatorWords(const std::vector<Token>& t)
{
    for (size_t i = 0; i < t.size(); ++i) {
        if (isWord(t, i, "GEN_ID") && isSymbol(t, i + 1, '('))
            return QStringLiteral("mueve un generador (GEN_ID)");
        if (isWord(t, i, "NEXT") && isWord(t, i + 1, "VALUE") && isWord(t, i + 2, "FOR"))
            return QStringLiteral("mueve un generador (NEXT VALUE FOR)");
        if (isWord(t, i, "EXECUTE") && isWord(t, i + 1, "BLOCK"))
            return QStringLiteral("ejecuta un bloque de código (EXECUTE BLOCK)");
    }
    return QString();
}

// What the user's statement does beyond reading: moving a generator, or
// locking the rows it reads.
QString statementRisk(const std::vector<Token>& t)
{
    const QString generator = generatorWords(t);
    if (!generator.isEmpty())
        return generator;
    for (size_t i = 0; i + 1 < t.size(); ++i)
        if (isWord(t, i, "WITH") && isWord(t, i + 1, "LOCK"))
            return QStringLiteral("bloquea los renglones que lee (WITH LOCK)");
    return QString();
}

// What the body of a view, routine, package or computed column may do
// beyond reading, from its words as the engine reads them: write a table,
// run statements built at run time, work in a transaction of its own, or
// move a generator. Empty when it only reads. Calls to other routines are
// followed through the dependency catalogue.
QString routineRisk(const std::vector<Token>& t)
{
    const QString generator = generatorWords(t);
    if (!generator.isEmpty())
        return generator;
    for (size_t i = 0; i < t.size(); ++i) {
        for (const char* write : {"INSERT", "UPDATE", "DELETE", "MERGE"})
            if (isWord(t, i, write))
                return QStringLiteral("escribe en la base (%1)").arg(QLatin1String(write));
        if (isWord(t, i, "EXECUTE") && isWord(t, i + 1, "STATEMENT"))
            return QStringLiteral("ejecuta sentencias armadas al correr (EXECUTE STATEMENT)");
        if (isWord(t, i, "AUTONOMOUS") && isWord(t, i + 1, "TRANSACTION"))
            return QStringLiteral("trabaja en una transacción propia (IN AUTONOMOUS TRANSACTION)");
        if (isWord(t, i, "SET") && isWord(t, i + 1, "GENERATOR"))
            return QStringLiteral("mueve un generador (SET GENERATOR)");
        if (isWord(t, i, "ALTER") && (isWord(t, i + 1, "SEQUENCE") || isWord(t, i + 1, "GENERATOR")))
            return QStringLiteral("mueve un generador (ALTER %1)").arg(t[i + 1].text);
    }
    return QString();
}

// The deepest nesting of parentheses, as the engine's lexer sees them; read
// through once, keeping no token, whatever the text's length.
qsizetype nestingDepth(const QString& sql)
{
    qsizetype depth = 0;
    qsizetype deepest = 0;
    scan(sql, [&](Token&& k) {
        if (k.kind != Token::Symbol)
            return;
        if (k.text == QLatin1Char('('))
            deepest = std::max(deepest, ++depth);
        else if (k.text == QLatin1Char(')') && depth > 0)
            --depth;
    });
    return deepest;
}

// Why `statement` is not given to the engine at all: too long, or nested
// too deep. Empty when it may be prepared.
QString sizeRefusal(const QString& statement)
{
    const QLocale mx(QLocale::Spanish, QLocale::Mexico);
    const qsizetype depth = nestingDepth(statement);
    if (depth > kMaxAnidamientoConsulta)
        return QStringLiteral("La consulta anida demasiados paréntesis: llega a %1 niveles y el máximo es %2. "
                              "Simplifíquela.")
            .arg(mx.toString(depth), mx.toString(kMaxAnidamientoConsulta));
    if (statement.size() > kMaxLargoConsulta)
        return QStringLiteral("La consulta es demasiado larga: tiene %1 caracteres y el máximo es %2. "
                              "Divídala en consultas más cortas.")
            .arg(mx.toString(statement.size()), mx.toString(kMaxLargoConsulta));
    return QString();
}

QString textOf(const QVariant& v)
{
    return v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
}

constexpr int kObjetoGenerador = 14;   // RDB$DEPENDED_ON_TYPE of a generator

// Why the statement may not run when one of the objects named in `names`
// can do more than read, directly or through what it uses: the views,
// procedures, functions, packages and computed columns of the engine's
// dependency catalogue, and the columns of every table and view. Each body
// is judged from its source (routineRisk); a routine whose code lives
// outside the database, or whose source was not kept, cannot be judged and
// is refused. Names that are no object (columns, aliases) lead nowhere.
// Empty when it may run; nullopt when the catalogue cannot be read.
std::optional<QString> refusal(Statement& st, const QSet<QString>& names, QString* error)
{
    std::vector<QVariantList> deps, fields, bodies;
    if (!st.readAll("SELECT RDB$DEPENDENT_NAME, RDB$DEPENDED_ON_NAME, RDB$DEPENDED_ON_TYPE, RDB$PACKAGE_NAME "
                    "FROM RDB$DEPENDENCIES",
                    &deps, error)
        || !st.readAll("SELECT RDB$RELATION_NAME, RDB$FIELD_SOURCE FROM RDB$RELATION_FIELDS", &fields, error)
        // name, package, external engine or module, source, 1 when a body
        // is expected (its code is compiled in the database)
        || !st.readAll("SELECT RDB$PROCEDURE_NAME, RDB$PACKAGE_NAME, RDB$ENGINE_NAME, RDB$PROCEDURE_SOURCE, 1 "
                       "FROM RDB$PROCEDURES "
                       "UNION ALL SELECT RDB$FUNCTION_NAME, RDB$PACKAGE_NAME, COALESCE(RDB$ENGINE_NAME, "
                       "RDB$MODULE_NAME), RDB$FUNCTION_SOURCE, 1 FROM RDB$FUNCTIONS "
                       "UNION ALL SELECT RDB$PACKAGE_NAME, NULL, NULL, RDB$PACKAGE_BODY_SOURCE, 0 FROM RDB$PACKAGES "
                       "UNION ALL SELECT RDB$RELATION_NAME, NULL, NULL, RDB$VIEW_SOURCE, 1 FROM RDB$RELATIONS "
                       "WHERE RDB$VIEW_BLR IS NOT NULL "
                       "UNION ALL SELECT RDB$FIELD_NAME, NULL, NULL, RDB$COMPUTED_SOURCE, 1 FROM RDB$FIELDS "
                       "WHERE RDB$COMPUTED_BLR IS NOT NULL",
                       &bodies, error))
        return std::nullopt;
    // Catalogue names are padded with blanks and nothing else: a leading
    // blank or a tab is part of the name, as it is in the statement.
    const auto nameAt = [](const QVariantList& r, int i) { return withoutTrailingBlanks(r.value(i).toString()); };
    QMultiHash<QString, QString> uses;
    QHash<QString, QString> risk;   // object -> what it does beyond reading
    for (const QVariantList& r : deps) {
        const QString dependent = nameAt(r, 0);
        const QString on = nameAt(r, 1);
        const QString package = nameAt(r, 3);
        if (r.value(2).toInt() == kObjetoGenerador) {
            const QString why = QStringLiteral("mueve el generador ") + on;
            risk.insert(dependent, why);
            if (!package.isEmpty())
                risk.insert(package, why);
        } else {
            uses.insert(dependent, on);
            if (!package.isEmpty())
                uses.insert(package, on);
        }
    }
    for (const QVariantList& r : fields)
        uses.insert(nameAt(r, 0), nameAt(r, 1));
    for (const QVariantList& r : bodies) {
        const QString name = nameAt(r, 0);
        const QString package = nameAt(r, 1);
        const QString source = textOf(r.value(3));
        QString why;
        if (!r.value(2).toString().trimmed().isEmpty())
            why = QStringLiteral("tiene su código fuera de la base");
        else if (!package.isEmpty())
            uses.insert(name, package);   // its body is the package's
        else if (source.trimmed().isEmpty() && r.value(4).toInt() == 1)
            why = QStringLiteral("no guarda su código fuente");
        else
            why = routineRisk(tokens(source));
        if (!why.isEmpty() && !risk.contains(name))
            risk.insert(name, why);
    }

    QSet<QString> seen;
    QStringList pending(names.begin(), names.end());
    while (!pending.isEmpty()) {
        const QString name = pending.takeLast();
        if (seen.contains(name))
            continue;
        seen.insert(name);
        const auto found = risk.constFind(name);
        if (found != risk.constEnd())
            return name + QLatin1Char(' ') + *found;
        for (auto it = uses.constFind(name); it != uses.constEnd() && it.key() == name; ++it)
            pending.append(it.value());
    }
    return QString();
}

} // namespace

bool movesGenerators(const QString& sql)
{
    return !generatorWords(tokens(sql)).isEmpty();
}

namespace {

// About what a row takes in memory once read: its list, and each value with
// the text or bytes it holds.
qint64 bytesOf(const QVariantList& row)
{
    qint64 n = qint64(sizeof(QVariantList)) + 32;
    for (const QVariant& v : row) {
        n += qint64(sizeof(QVariant));
        if (v.typeId() == QMetaType::QString)
            n += 32 + 2 * qint64(v.toString().size());
        else if (v.typeId() == QMetaType::QByteArray)
            n += 32 + qint64(v.toByteArray().size());
    }
    return n;
}

} // namespace

struct ReadOnlySelect::Impl {
    std::unique_ptr<Statement> st;
    std::mutex mutex;
    bool running = false;
    bool raised = false;
    std::atomic<bool> cancelRequested{false};
    std::atomic<qsizetype> rows{0};
};

ReadOnlySelect::ReadOnlySelect() : d(std::make_unique<Impl>()) {}
ReadOnlySelect::~ReadOnlySelect() = default;

SelectOutcome ReadOnlySelect::prepare(Session& session, const QString& sql, QString* error)
{
    d->st.reset();
    QString statement = sql;
    while (!statement.isEmpty() && (statement.back().isSpace() || statement.back() == QLatin1Char(';')))
        statement.chop(1);
    const QString tooBig = sizeRefusal(statement);
    if (!tooBig.isEmpty()) {
        if (error)
            *error = tooBig;
        return SelectOutcome::TooComplex;
    }

    const QVariant handle = session.isOpen() ? session.database().driver()->handle() : QVariant();
    if (handle.metaType() != QMetaType::fromType<isc_db_handle>()) {
        if (error)
            *error = QStringLiteral("No hay conexión con la base de datos");
        return SelectOutcome::Failed;
    }
    auto st = std::make_unique<Statement>(*static_cast<const isc_db_handle*>(handle.constData()));
    if (!st->begin(error) || !st->prepare(statement.toUtf8(), error))
        return SelectOutcome::Failed;
    const int type = st->statementType(error);
    if (type < 0)
        return SelectOutcome::Failed;
    // An EXECUTE BLOCK that returns rows is typed as a SELECT too.
    const std::vector<Token> t = tokens(statement);
    if (type != isc_info_sql_stmt_select || !(isWord(t, 0, "SELECT") || isWord(t, 0, "WITH")))
        return SelectOutcome::NotSelect;
    const QString risk = statementRisk(t);
    if (!risk.isEmpty()) {
        if (error)
            *error = risk;
        return SelectOutcome::WriteRefused;
    }
    QSet<QString> names;
    for (const Token& k : t)
        if (k.kind != Token::Symbol)
            names.insert(k.text);
    const std::optional<QString> refused = refusal(*st, names, error);
    if (!refused)
        return SelectOutcome::Failed;
    if (!refused->isEmpty()) {
        if (error)
            *error = QStringLiteral("usa ") + *refused;
        return SelectOutcome::WriteRefused;
    }
    if (!st->describe(error))
        return SelectOutcome::Failed;
    d->st = std::move(st);
    return SelectOutcome::Rows;
}

void ReadOnlySelect::cancel()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->cancelRequested = true;
    if (d->running && d->st) {
        ISC_STATUS_ARRAY status{};
        fb_cancel_operation(status, d->st->attachment(), fb_cancel_raise);
        d->raised = true;
    }
}

qsizetype ReadOnlySelect::rowsRead() const
{
    return d->rows;
}

SelectOutcome ReadOnlySelect::run(SelectResult* result, QString* error, qsizetype maxRows, qint64 maxBytes)
{
    result->columns.clear();
    result->rows.clear();
    result->limitReached = false;
    result->sizeLimitReached = false;
    d->rows = 0;
    if (!d->st) {
        if (error)
            *error = QStringLiteral("La consulta no está preparada");
        return SelectOutcome::Failed;
    }
    Statement& st = *d->st;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        if (d->cancelRequested)
            return SelectOutcome::Cancelled;
        d->running = true;
    }
    SelectOutcome outcome = SelectOutcome::Rows;
    if (!st.execute(error)) {
        outcome = st.writeRefused() ? SelectOutcome::WriteRefused : SelectOutcome::Failed;
    } else {
        result->columns = st.columns();
        QVariantList row;
        qint64 held = 0;
        for (;;) {
            if (d->cancelRequested) {
                outcome = SelectOutcome::Cancelled;
                break;
            }
            const int r = st.fetch(&row, error, maxBytes > 0 ? maxBytes - held : -1);
            if (r == 0)
                break;
            if (r == -2) {
                result->sizeLimitReached = true;
                break;
            }
            if (r < 0) {
                outcome = st.writeRefused() ? SelectOutcome::WriteRefused : SelectOutcome::Failed;
                break;
            }
            if (maxRows > 0 && qsizetype(result->rows.size()) >= maxRows) {
                result->limitReached = true;
                break;
            }
            // Wide rows or long BLOBs reach memory's end long before the
            // row limit: what the rows hold is bounded too.
            held += bytesOf(row);
            if (maxBytes > 0 && held > maxBytes) {
                result->sizeLimitReached = true;
                break;
            }
            result->rows.push_back(row);
            d->rows = qsizetype(result->rows.size());
        }
    }
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->running = false;
        if (d->cancelRequested && outcome != SelectOutcome::Rows)
            outcome = SelectOutcome::Cancelled;
        if (d->raised) {
            // A cancel that arrived as the statement ended must not stop
            // the connection's next one.
            ISC_STATUS_ARRAY status{};
            fb_cancel_operation(status, st.attachment(), fb_cancel_disable);
            fb_cancel_operation(status, st.attachment(), fb_cancel_enable);
            d->raised = false;
        }
    }
    if (outcome == SelectOutcome::WriteRefused && error)
        *error = QStringLiteral("intentó escribir en la base (") + *error + QLatin1Char(')');
    if (outcome != SelectOutcome::Rows) {
        result->columns.clear();
        result->rows.clear();
    }
    d->st.reset();   // the transaction only read: it is rolled back
    return outcome;
}

SelectOutcome runReadOnlySelect(Session& session, const QString& sql, SelectResult* result, QString* error,
                                qsizetype maxRows, qint64 maxBytes)
{
    result->columns.clear();
    result->rows.clear();
    result->limitReached = false;
    result->sizeLimitReached = false;
    ReadOnlySelect q;
    const SelectOutcome prepared = q.prepare(session, sql, error);
    if (prepared != SelectOutcome::Rows)
        return prepared;
    return q.run(result, error, maxRows, maxBytes);
}

} // namespace tarvex::db
