#pragma once
// One statement of a bench's data fill; on failure the engine's message and
// the statement's start go to standard error.
#include "shared/db/session.h"

#include <QString>
#include <QVariantList>

#include <cstdio>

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

} // namespace tarvex::bench
