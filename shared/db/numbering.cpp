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

QString numberingTriggerSql(const TriggerNumbering& n)
{
    const QString table = QLatin1String(n.table), column = QLatin1String(n.column),
                  generator = QLatin1String(n.generator);
    if (QLatin1String(n.generator) == QLatin1String(kNumeracionPeriodos.generator))
        return QStringLiteral("CREATE TRIGGER %1 FOR %2 ACTIVE BEFORE INSERT POSITION 0 AS DECLARE M INTEGER; "
                              "BEGIN IF (NEW.%3 IS NULL) THEN BEGIN NEW.%3 = NEXT VALUE FOR %4; "
                              "SELECT MAX(%3) FROM %2 INTO M; "
                              "IF (NEW.%3 <= M) THEN NEW.%3 = GEN_ID(%4, M + 1 - NEW.%3); END END")
            .arg(QLatin1String(n.trigger), table, column, generator);
    return QStringLiteral("CREATE TRIGGER %1 FOR %2 ACTIVE BEFORE INSERT POSITION 0 AS "
                          "BEGIN IF (NEW.%3 IS NULL) THEN NEW.%3 = NEXT VALUE FOR %4; END")
        .arg(QLatin1String(n.trigger), table, column, generator);
}

namespace {
QString textoGenerador(const TriggerNumbering& n)
{
    return QStringLiteral("GEN_ID(") + QLatin1String(n.generator) + QStringLiteral(", 1)");
}
} // namespace

NumeracionPorTrigger::NumeracionPorTrigger(std::initializer_list<TriggerNumbering> tablas) : m_tablas(tablas) {}

bool NumeracionPorTrigger::lee(Session& session)
{
    if (m_porTrigger)
        return true;
    std::vector<QString> textos;
    for (const TriggerNumbering& n : m_tablas) {
        const std::optional<bool> porTrigger = numbersByTrigger(session, n);
        if (!porTrigger)
            return false;
        if (*porTrigger)
            textos.push_back(textoGenerador(n));
    }
    m_porTrigger = std::move(textos);
    return true;
}

QString NumeracionPorTrigger::sentencia(Session& session, const QString& sql)
{
    if (!lee(session))
        return sql;
    QString r = sql;
    for (const QString& t : *m_porTrigger)
        r.replace(t, QStringLiteral("NULL"));
    return r;
}

} // namespace tarvex::db
