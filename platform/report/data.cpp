/*
 * Copies query rows into memory and finds tables and variables by lower-cased name.
 * Dataset::fromQuery reads the column names first and then fills rows that line up with them, and
 * ReportData keeps such tables by value beside the variables. A lookup that finds nothing answers
 * -1, a null value or a null pointer and raises no error.
 */
#include "platform/report/data.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace tarvex::report {

Dataset::Dataset(const QString& name, const QStringList& columns) : m_name(name), m_columns(columns)
{
    // Of two columns whose names differ only in case, the later one wins the lookup; the earlier
    // stays reachable by position.
    for (int i = 0; i < columns.size(); ++i)
        m_index.insert(columns[i].toLower(), i);
}

Dataset Dataset::fromQuery(const QString& name, QSqlQuery& query)
{
    const QSqlRecord rec = query.record();
    QStringList cols;
    for (int i = 0; i < rec.count(); ++i)
        cols << rec.fieldName(i);
    Dataset d(name, cols);
    if (query.isActive() && query.isSelect()) {
        // From the first row when the query can go back, else from where it stands.
        bool has = query.at() == QSql::BeforeFirstRow ? query.next()
                   : query.isForwardOnly()            ? query.isValid()
                                                      : query.first();
        while (has) {
            QVector<QVariant> row(cols.size());
            for (int i = 0; i < cols.size(); ++i)
                row[i] = query.value(i);
            d.m_rows.append(std::move(row));
            has = query.next();
        }
    }
    return d;
}

int Dataset::columnIndex(const QString& column) const
{
    return m_index.value(column.toLower(), -1);
}

QVariant Dataset::value(int row, int column) const
{
    // An unknown column name arrives here as -1 from columnIndex and so reads as null.
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_rows[row].size())
        return QVariant();
    return m_rows[row][column];
}

QVariant Dataset::value(int row, const QString& column) const
{
    return value(row, columnIndex(column));
}

void Dataset::addRow(const QVector<QVariant>& values)
{
    QVector<QVariant> row = values;
    // Pads a short row with null values and cuts a long one, so the row has one cell per column.
    row.resize(m_columns.size());
    m_rows.append(std::move(row));
}

void ReportData::addDataset(const Dataset& d)
{
    const QString key = d.name().toLower();
    // Replacing a dataset keeps its first place and first spelling in the order list.
    if (!m_datasets.contains(key))
        m_order << d.name();
    m_datasets.insert(key, d);
}

const Dataset* ReportData::dataset(const QString& name) const
{
    auto it = m_datasets.constFind(name.toLower());
    // The pointer aims into the hash; do not keep it across a later addDataset.
    return it == m_datasets.constEnd() ? nullptr : &it.value();
}

void ReportData::setVariable(const QString& name, const QVariant& value)
{
    m_variables.insert(name.toLower(), value);
    m_variableNames.insert(name.toLower(), name);
}

QVariant ReportData::variable(const QString& name, bool* known) const
{
    auto it = m_variables.constFind(name.toLower());
    if (known)
        *known = it != m_variables.constEnd();
    return it == m_variables.constEnd() ? QVariant() : it.value();
}

QStringList ReportData::variableNames() const
{
    return m_variableNames.values();
}

} // namespace tarvex::report
