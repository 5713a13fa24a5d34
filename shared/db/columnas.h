#pragma once
// Rows read by column name: the position of each column is looked up once
// per query, so a column added to a SELECT moves nothing read beside it, and
// a row costs no more than a read by position.
#include "shared/db/session.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <type_traits>
#include <utility>

namespace tarvex::db {

// The positions of a query's columns by name. A name the query does not
// have is noted, and the read that asked for it fails naming it.
class Columnas {
public:
    explicit Columnas(QSqlRecord r) : m_r(std::move(r)) {}

    int operator()(const char* nombre) const
    {
        const int i = m_r.indexOf(QLatin1String(nombre));
        if (i < 0)
            m_faltan << QLatin1String(nombre);
        return i;
    }

    const QStringList& faltan() const { return m_faltan; }

private:
    QSqlRecord m_r;
    mutable QStringList m_faltan;
};

// Runs `sql` and reads its rows. `prepara(columnas)` is called once, with
// the query's columns, and answers the reader of one row, `lee(q)`; a
// reader answering false stops the read (not an error). False with *error
// when the statement or a fetch fails, or it lacks a column `prepara`
// asked for.
template <typename Prepara>
bool leePorNombre(Session& s, const QString& sql, const QVariantList& valores, QString* error, Prepara&& prepara)
{
    QSqlQuery q;
    if (!s.select(q, sql, valores, error))
        return false;
    const Columnas columnas(q.record());
    auto lee = prepara(columnas);
    if (!columnas.faltan().isEmpty()) {
        if (error)
            *error = QStringLiteral("La consulta no tiene la columna ") + columnas.faltan().join(QStringLiteral(", "));
        return false;
    }
    QString fallo;   // a fetch that fails is no end of rows
    while (s.next(q, &fallo)) {
        if constexpr (std::is_same_v<decltype(lee(q)), bool>) {
            if (!lee(q))
                return true;
        } else {
            lee(q);
        }
    }
    if (fallo.isEmpty())
        return true;
    if (error)
        *error = fallo;
    return false;
}

} // namespace tarvex::db
