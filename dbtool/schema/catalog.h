#pragma once
#include <QList>
#include <QMap>
#include <QString>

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
struct SchemaCatalog {
    QMap<QString, QString> tables;           // table name -> CREATE TABLE text
    QMap<QString, QString> generators;       // generator name -> CREATE GENERATOR text
    QMap<QString, QString> indexes;          // index name -> CREATE INDEX text
    QMap<QString, QList<Statement>> seeds;   // table name -> seed rows in order, with labels
};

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
