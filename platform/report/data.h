#pragma once
// What a window hands to a report: named datasets (in-memory tables copied
// from its queries) and report variables ("Empresa", "Version", ...).
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class QSqlQuery;

namespace tarvex::report {

// An in-memory table. Column names are matched without regard to case
// (Firebird answers unquoted names in capitals).
class Dataset {
public:
    Dataset() = default;
    Dataset(const QString& name, const QStringList& columns);

    // Copies the rows of an executed SELECT: all of them, or for a forward-only
    // query that has already moved, those from its current row on.
    static Dataset fromQuery(const QString& name, QSqlQuery& query);

    const QString& name() const { return m_name; }
    const QStringList& columns() const { return m_columns; }
    int columnIndex(const QString& column) const;   // -1 when unknown
    int rowCount() const { return int(m_rows.size()); }
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString& column) const;

    void addRow(const QVector<QVariant>& values);
    void reserve(int rows) { m_rows.reserve(rows); }

private:
    QString m_name;
    QStringList m_columns;
    QHash<QString, int> m_index;   // lower-case name -> column
    QVector<QVector<QVariant>> m_rows;
};

class ReportData {
public:
    // Adds or replaces a dataset under its name.
    void addDataset(const Dataset& d);
    const Dataset* dataset(const QString& name) const;   // case-insensitive
    QStringList datasetNames() const { return m_order; }

    void setVariable(const QString& name, const QVariant& value);
    // Unknown variables answer a null value; `known` tells them apart.
    QVariant variable(const QString& name, bool* known = nullptr) const;
    QStringList variableNames() const;

private:
    QHash<QString, Dataset> m_datasets;   // lower-case name -> dataset
    QStringList m_order;
    QHash<QString, QVariant> m_variables; // lower-case name -> value
    QHash<QString, QString> m_variableNames;
};

} // namespace tarvex::report
