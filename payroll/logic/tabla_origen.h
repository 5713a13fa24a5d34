#pragma once
// A whole table of another system's database (NOI, CONTPAQi Nóminas) read
// into memory: the importers look its columns up by name, in any letter case.
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <vector>

class QSqlQuery;

namespace tarvex::payroll {

struct TablaOrigen {
    QString nombre;
    QStringList columnas;
    std::vector<QVariantList> filas;

    // The column's index (names compared without regard to case); -1 missing.
    int columna(const QString& nombre) const;
    // Takes the columns and every row of an executed query.
    void llenaDesde(QSqlQuery& q);
};

} // namespace tarvex::payroll
