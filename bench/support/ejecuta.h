#pragma once
// One statement of a bench's data fill; on failure the engine's message and
// the statement's start go to standard error.
#include "shared/db/session.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <QString>
#include <QVariantList>

#include <cstdio>
#include <vector>

namespace tarvex::bench {

inline bool ejecuta(db::Session& s, const QString& sql, const QVariantList& v = {})
{
    QString error;
    if (!s.exec(sql, v, &error)) {
        fprintf(stderr, "falló: %s\n%s\n", qPrintable(error), qPrintable(sql.left(200)));
        return false;
    }
    return true;
}

// The floor of a list: the rows of `sql`, every column, copied into memory
// as a list would hold them; their number, or -1 when the statement fails.
inline long long leePiso(db::Session& s, const QString& sql, const QVariantList& v)
{
    QSqlQuery q;
    if (!s.select(q, sql, v))
        return -1;
    std::vector<QVariantList> filas;
    const int n = q.record().count();
    while (q.next()) {
        QVariantList fila;
        fila.reserve(n);
        for (int i = 0; i < n; ++i)
            fila << q.value(i);
        filas.push_back(std::move(fila));
    }
    return static_cast<long long>(filas.size());
}

} // namespace tarvex::bench
