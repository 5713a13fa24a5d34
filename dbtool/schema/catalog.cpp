/*
 * Turns column and row descriptions into SQL text and gathers all groups of the schema in one
 * catalogue. Nothing is executed here. Names, types and defaults go into the text as given; only
 * seed texts pass through sqlLiteral().
 */
#include "dbtool/schema/catalog.h"

#include <QStringList>

namespace tarvex::dbtool {

QString createTableSql(const QString& name, const QList<ColumnDef>& columns, const QString& primaryKey)
{
    QStringList parts;
    for (const ColumnDef& c : columns) {
        QString col = QString::fromLatin1(c.name) + QLatin1Char(' ') + QString::fromLatin1(c.type);
        // Firebird's grammar wants the default before NOT NULL, as in Retardo INTEGER DEFAULT 0
        // NOT NULL.
        if (c.def)
            col += QStringLiteral(" DEFAULT ") + QString::fromUtf8(c.def);
        if (c.notNull)
            col += QStringLiteral(" NOT NULL");
        parts << col;
    }
    if (!primaryKey.isEmpty())
        parts << QStringLiteral("PRIMARY KEY (") + primaryKey + QLatin1Char(')');
    return QStringLiteral("CREATE TABLE ") + name + QStringLiteral(" (") + parts.join(QStringLiteral(", "))
        + QLatin1Char(')');
}

void addTable(SchemaCatalog& c, const QString& name, const QList<ColumnDef>& columns, const QString& primaryKey)
{
    c.tables.insert(name, createTableSql(name, columns, primaryKey));
}

QList<Statement> keyTextRows(const QString& label, const QString& head, std::span<const KeyText> rows)
{
    QList<Statement> out;
    out.reserve(qsizetype(rows.size()));
    for (const KeyText& r : rows)
        out.append({label, head + QString::number(r.key) + QStringLiteral(", ") + sqlLiteral(QString::fromUtf8(r.text))
                               + QLatin1Char(')')});
    return out;
}

SchemaCatalog fullCatalog()
{
    SchemaCatalog c;
    // Each call adds to the same maps, so a name entered by two groups keeps only the later text.
    addDeviceTables(c);
    addScheduleTables(c);
    addAttendanceTables(c);
    addCompanyTables(c);
    addEmployeeTables(c);
    addVocabularies(c);
    return c;
}

} // namespace tarvex::dbtool
