/*
 * Copies a query's column names and rows into memory, so callers can look values up by column
 * position once the query is gone.
 */
#include "payroll/logic/tabla_origen.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace tarvex::payroll {

// Ignores case; the first match wins, and -1 means absent, so check before indexing.
int TablaOrigen::columna(const QString& n) const
{
    for (int i = 0; i < columnas.size(); ++i)
        if (columnas.at(i).compare(n, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TablaOrigen::llenaDesde(QSqlQuery& q)
{
    const QSqlRecord r = q.record();
    columnas.clear();
    filas.clear();
    for (int i = 0; i < r.count(); ++i)
        columnas << r.fieldName(i);
    while (q.next()) {
        QVariantList fila;
        fila.reserve(r.count());
        for (int i = 0; i < r.count(); ++i)
            fila << q.value(i);
        filas.push_back(std::move(fila));
    }
}

} // namespace tarvex::payroll
