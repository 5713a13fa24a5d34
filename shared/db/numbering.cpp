#include "shared/db/numbering.h"

#include "shared/db/session.h"

namespace tarvex::db {

QString bitacoraTriggerSql()
{
    const TriggerNumbering& n = kNumeracionBitacora;
    return QStringLiteral("CREATE TRIGGER %1 FOR %2 ACTIVE BEFORE INSERT POSITION 0 AS "
                          "BEGIN NEW.%3 = NEXT VALUE FOR %4; "
                          "IF (NEW.Login IS NULL OR UPPER(TRIM(NEW.Login)) <> CURRENT_USER) THEN NEW.Login = CURRENT_USER; "
                          "NEW.FechaEvento = CURRENT_TIMESTAMP; END")
        .arg(QLatin1String(n.trigger), QLatin1String(n.table), QLatin1String(n.column), QLatin1String(n.generator));
}

std::optional<bool> numbersByTrigger(Session& session, const TriggerNumbering& n, QString* error)
{
    QString e;
    const QVariant found = session.scalar(
        QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = ? AND RDB$RELATION_NAME = ? "
                       "AND COALESCE(RDB$TRIGGER_INACTIVE, 0) = 0"),
        {QString::fromLatin1(n.trigger).toUpper(), QString::fromLatin1(n.table).toUpper()}, &e);
    if (!found.isValid()) {
        if (error)
            *error = e;
        return std::nullopt;
    }
    return found.toInt() > 0;
}

} // namespace tarvex::db
