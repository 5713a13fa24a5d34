#pragma once
// Reading the Firebird system tables back, shared by the schema tests of the
// company, employee and vocabulary tables.
#include "dbtool/schema/catalog.h"
#include "tests/support/testdb.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace tarvex::test::schema {

// Readable failure messages for texts.
inline std::string show(const QString& s) { return s.toStdString(); }

// One column as the schema tables of this system write it: the declared type
// ("INTEGER", "VARCHAR(20)", "DECIMAL(12,4)", ...), NOT NULL, and the
// default in words ("" none, "0", "empty text", "now", "current timestamp",
// "M (text)").
struct Column {
    const char* name;
    const char* type;
    bool notNull;
    const char* def;
};

struct Table {
    const char* name;
    std::vector<Column> columns;
};

inline QString upper(const char* s) { return QString::fromUtf8(s).toUpper(); }

// The DEFAULT clause Firebird keeps for a default in words.
inline QString defaultSource(const QString& words)
{
    if (words.isEmpty())
        return QString();
    if (words == QLatin1String("empty text"))
        return QStringLiteral("DEFAULT ''");
    if (words == QLatin1String("now"))
        return QStringLiteral("DEFAULT 'NOW'");
    if (words == QLatin1String("current timestamp"))
        return QStringLiteral("DEFAULT CURRENT_TIMESTAMP");
    if (words.endsWith(QLatin1String(" (text)")))
        return QStringLiteral("DEFAULT '") + words.left(words.size() - 7) + QLatin1Char('\'');
    return QStringLiteral("DEFAULT ") + words;
}

// A column read from RDB$RELATION_FIELDS and RDB$FIELDS.
struct StoredColumn {
    QString name;
    QString type;
    bool notNull = false;
    QString defaultSource;
    int charsetId = -1;   // text columns only
};

inline QString typeText(int type, int subType, int charLength, int precision, int scale)
{
    if ((type == 7 || type == 8 || type == 16) && (subType == 1 || subType == 2))
        return QStringLiteral("%1(%2,%3)")
            .arg(subType == 1 ? QStringLiteral("NUMERIC") : QStringLiteral("DECIMAL"))
            .arg(precision)
            .arg(-scale);
    switch (type) {
    case 7: return QStringLiteral("SMALLINT");
    case 8: return QStringLiteral("INTEGER");
    case 16: return QStringLiteral("BIGINT");
    case 10: return QStringLiteral("FLOAT");
    case 27: return QStringLiteral("DOUBLE PRECISION");
    case 12: return QStringLiteral("DATE");
    case 13: return QStringLiteral("TIME");
    case 35: return QStringLiteral("TIMESTAMP");
    case 14: return QStringLiteral("CHAR(%1)").arg(charLength);
    case 37: return QStringLiteral("VARCHAR(%1)").arg(charLength);
    case 261: return subType == 1 ? QStringLiteral("BLOB SUB_TYPE TEXT") : QStringLiteral("BLOB");
    default: return QStringLiteral("type %1").arg(type);
    }
}

// Runs a query of the system tables with the upper-case object name bound;
// a failing query fails the calling test.
inline QSqlQuery systemQuery(db::Session& s, const QString& sql, const QString& name)
{
    QSqlQuery q;
    QString error;
    if (!s.select(q, sql, {name.toUpper()}, &error))
        ADD_FAILURE() << error.toStdString();
    return q;
}

inline std::vector<StoredColumn> storedColumns(db::Session& s, const QString& table)
{
    std::vector<StoredColumn> out;
    QSqlQuery q = systemQuery(s, QStringLiteral(
        "SELECT TRIM(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, COALESCE(f.RDB$FIELD_SUB_TYPE, 0), "
        "COALESCE(f.RDB$CHARACTER_LENGTH, 0), COALESCE(f.RDB$FIELD_PRECISION, 0), "
        "COALESCE(f.RDB$FIELD_SCALE, 0), COALESCE(rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0), "
        "CAST(COALESCE(rf.RDB$DEFAULT_SOURCE, f.RDB$DEFAULT_SOURCE) AS VARCHAR(200)), "
        "COALESCE(f.RDB$CHARACTER_SET_ID, -1) "
        "FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
        "WHERE rf.RDB$RELATION_NAME = ? ORDER BY rf.RDB$FIELD_POSITION"),
        table);
    while (q.next()) {
        StoredColumn c;
        c.name = q.value(0).toString();
        c.type = typeText(q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt(),
                          q.value(5).toInt());
        c.notNull = q.value(6).toInt() == 1;
        c.defaultSource = q.value(7).toString().simplified();
        c.charsetId = q.value(8).toInt();
        out.push_back(c);
    }
    return out;
}

// Compares every column of `t` (name, order, type, NOT NULL, default) with the
// database, and checks that text columns are in ISO8859_1.
inline void expectColumns(db::Session& s, const Table& t)
{
    SCOPED_TRACE(t.name);
    const auto stored = storedColumns(s, QString::fromUtf8(t.name));
    ASSERT_EQ(stored.size(), t.columns.size()) << "columnas de " << t.name;
    for (size_t i = 0; i < stored.size(); ++i) {
        const Column& want = t.columns[i];
        const StoredColumn& got = stored[i];
        SCOPED_TRACE(want.name);
        EXPECT_EQ(show(got.name), show(upper(want.name)));
        EXPECT_EQ(show(got.type), want.type);
        EXPECT_EQ(got.notNull, want.notNull);
        EXPECT_EQ(show(got.defaultSource.toUpper()), show(defaultSource(QString::fromUtf8(want.def)).toUpper()));
        if (got.type.startsWith(QLatin1String("VARCHAR")) || got.type.startsWith(QLatin1String("CHAR"))) {
            EXPECT_EQ(got.charsetId, 21) << "ISO8859_1";
        }
    }
}

inline void expectColumns(db::Session& s, const std::vector<Table>& tables)
{
    for (const Table& t : tables)
        expectColumns(s, t);
}

// The columns of the primary key of a table, in key order (empty: none).
inline QStringList primaryKey(db::Session& s, const QString& table)
{
    QStringList cols;
    QSqlQuery q = systemQuery(s, QStringLiteral(
        "SELECT TRIM(seg.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS rc "
        "JOIN RDB$INDEX_SEGMENTS seg ON seg.RDB$INDEX_NAME = rc.RDB$INDEX_NAME "
        "WHERE rc.RDB$RELATION_NAME = ? AND rc.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
        "ORDER BY seg.RDB$FIELD_POSITION"),
        table);
    while (q.next())
        cols << q.value(0).toString();
    return cols;
}

// Table and columns of a named index ("" when missing), as "TABLE(A,B)".
inline QString indexDefinition(db::Session& s, const QString& index)
{
    QSqlQuery q = systemQuery(s, QStringLiteral(
        "SELECT TRIM(i.RDB$RELATION_NAME), TRIM(seg.RDB$FIELD_NAME) FROM RDB$INDICES i "
        "JOIN RDB$INDEX_SEGMENTS seg ON seg.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
        "WHERE i.RDB$INDEX_NAME = ? ORDER BY seg.RDB$FIELD_POSITION"),
        index);
    QString table;
    QStringList cols;
    while (q.next()) {
        table = q.value(0).toString();
        cols << q.value(1).toString();
    }
    return table.isEmpty() ? QString() : table + QLatin1Char('(') + cols.join(QLatin1Char(',')) + QLatin1Char(')');
}

inline bool generatorExists(db::Session& s, const QString& name)
{
    return s.scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = ?"),
                    {name.toUpper()}).toInt() == 1;
}

inline bool tableExists(db::Session& s, const QString& name)
{
    return s.scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?"),
                    {name.toUpper()}).toInt() == 1;
}

inline int rowCount(db::Session& s, const QString& table)
{
    // `table` comes from the fixed lists of the tests.
    return s.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}

// Every table's primary key columns, upper case and joined by ',' ("" none).
inline void expectPrimaryKeys(db::Session& s, std::initializer_list<std::pair<const char*, const char*>> keys)
{
    for (const auto& [table, key] : keys)
        EXPECT_EQ(show(primaryKey(s, QString::fromUtf8(table)).join(QLatin1Char(','))), key) << table;
}

inline void expectRowCounts(db::Session& s, std::initializer_list<std::pair<const char*, int>> counts)
{
    for (const auto& [table, rows] : counts)
        EXPECT_EQ(rowCount(s, QString::fromUtf8(table)), rows) << table;
}

// A database built by the creation runner, checked to hold every table of
// one group of the catalogue.
inline std::unique_ptr<TestDatabase> databaseWith(void (*addGroup)(dbtool::SchemaCatalog&), const QString& name)
{
    auto t = TestDatabase::create(name);
    if (!t)
        return nullptr;
    dbtool::SchemaCatalog c;
    addGroup(c);
    for (auto it = c.tables.cbegin(); it != c.tables.cend(); ++it)
        EXPECT_TRUE(tableExists(t->session(), it.key())) << it.key().toStdString();
    return t;
}

// The session on the database of one group, made once per test binary.
template <void (*AddGroup)(dbtool::SchemaCatalog&)>
db::Session& groupSession(const char* fileName)
{
    static std::unique_ptr<TestDatabase> db = databaseWith(AddGroup, QString::fromLatin1(fileName));
    if (!db)
        std::abort();
    return db->session();
}

} // namespace tarvex::test::schema
