#pragma once
#include "shared/db/session.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <span>

namespace tarvex::dbtool {

// One SQL statement of the creation with the label shown as
// "Creando " + label + "..." and written in the log line of a failure.
struct Statement {
    QString label;
    QString sql;
};

// Everything the creation writes, by object name. The creation runner walks
// its fixed order and takes each table, generator, index and seed list from
// here; the files of this folder fill it, one group of tables per file.
// The trigger that numbers a table's rows from a generator; it is the only
// holder of the USAGE right on that generator.
struct NumberingTrigger {
    QString name;
    QString sql;
    QString reads;   // the table it reads (granted to it); empty: none
};

struct SchemaCatalog {
    QMap<QString, QString> tables;           // table name -> CREATE TABLE text
    QMap<QString, QString> generators;       // generator name -> CREATE GENERATOR text
    QMap<QString, QString> indexes;          // index name -> CREATE INDEX text
    QMap<QString, NumberingTrigger> numberingTriggers;   // generator name -> its trigger
    // Generators no account but the owner uses: no USAGE for PUBLIC.
    QStringList ownerOnlyGenerators;
    QMap<QString, QList<Statement>> seeds;   // table name -> seed rows in order, with labels
};

// Keys of `seeds` that are not a table name: the incident catalogue rows of
// each flavour, the two rows every flavour receives after its own, and the
// seed schedules (which carry labels of their own).
inline const QString kSeedIncidentsNoi = QStringLiteral("CatalogoIncidencias/NOI");
inline const QString kSeedIncidentsContpaqi = QStringLiteral("CatalogoIncidencias/CONTPAQi");
inline const QString kSeedIncidentsTarvex = QStringLiteral("CatalogoIncidencias/Tarvex");
inline const QString kSeedIncidentsFixed = QStringLiteral("CatalogoIncidencias/Fijas");

// One column of a CREATE TABLE: `def` is the SQL text of the default
// (nullptr: none), for example "0", "''", "'N'", "'NOW'", "CURRENT_TIMESTAMP".
struct ColumnDef {
    const char* name;
    const char* type;
    bool notNull;
    const char* def;
};

// "CREATE TABLE name (col type DEFAULT d NOT NULL, ..., PRIMARY KEY (k))";
// no key clause when primaryKey is empty.
QString createTableSql(const QString& name, const QList<ColumnDef>& columns, const QString& primaryKey);

// Enters the CREATE TABLE of createTableSql under the table's name.
void addTable(SchemaCatalog& c, const QString& name, const QList<ColumnDef>& columns, const QString& primaryKey);

// An SQL string literal with single quotes doubled.
using db::sqlLiteral;

// A seed row of a key and a UTF-8 text.
struct KeyText {
    int key;
    const char* text;
};

// One statement per row: head + key + ", " + quoted text + ")", where head is
// "INSERT INTO Table (KeyColumn, TextColumn) VALUES (".
QList<Statement> keyTextRows(const QString& label, const QString& head, std::span<const KeyText> rows);
inline QList<Statement> keyTextRows(const QString& label, const QString& head, std::initializer_list<KeyText> rows)
{
    return keyTextRows(label, head, std::span<const KeyText>(rows.begin(), rows.size()));
}

// Punches, raw records, photos, terminals, terminal users, work orders and
// the other device tables.
void addDeviceTables(SchemaCatalog& c);
// Schedules, calendars, plans, calendar groups, periods, holidays, dates.
void addScheduleTables(SchemaCatalog& c);
// Attendance days, incidents, incident catalogue (all flavours), vacation rules.
void addAttendanceTables(SchemaCatalog& c);
// Company, organisation, system users, audit trail, report templates, queries.
void addCompanyTables(SchemaCatalog& c);
// Employees and the personnel file.
void addEmployeeTables(SchemaCatalog& c);
// Personnel vocabularies (nationalities, countries, languages, ...).
void addVocabularies(SchemaCatalog& c);

// The whole catalogue.
SchemaCatalog fullCatalog();

} // namespace tarvex::dbtool
