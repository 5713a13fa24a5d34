#include "shared/db/numbering.h"

#include "shared/db/session.h"

namespace tarvex::db {

namespace {
// Moves NEW.<column> past every number the table already holds, one lookup
// on its key each: a number that reached a row some other way (a key
// changed by hand, rows from before the trigger) is never handed out again,
// so it cannot fail the insert on the key.
QString saltaOcupados(const TriggerNumbering& n)
{
    return QStringLiteral("WHILE (EXISTS (SELECT 1 FROM %1 WHERE %2 = NEW.%2)) DO NEW.%2 = NEXT VALUE FOR %3; ")
        .arg(QLatin1String(n.table), QLatin1String(n.column), QLatin1String(n.generator));
}

QString textoGenerador(const TriggerNumbering& n)
{
    return QStringLiteral("GEN_ID(") + QLatin1String(n.generator) + QStringLiteral(", 1)");
}
} // namespace

QString bitacoraTriggerSql()
{
    const TriggerNumbering& n = kNumeracionBitacora;
    return QStringLiteral("CREATE TRIGGER %1 FOR %2 ACTIVE BEFORE INSERT POSITION 0 AS "
                          "BEGIN NEW.%3 = NEXT VALUE FOR %4; ")
               .arg(QLatin1String(n.trigger), QLatin1String(n.table), QLatin1String(n.column), QLatin1String(n.generator))
           + saltaOcupados(n)
           + QStringLiteral("IF (NEW.Login IS NULL OR UPPER(TRIM(NEW.Login)) <> CURRENT_USER) THEN NEW.Login = CURRENT_USER; "
                            "NEW.FechaEvento = CURRENT_TIMESTAMP; END");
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
    // A number at or past the generator's value is one the generator will
    // hand out (or is handing out now): a row that brings one takes the
    // generator's instead, so rows stored with numbers of their own never
    // block the program's next rows.
    return QStringLiteral("CREATE TRIGGER %1 FOR %2 ACTIVE BEFORE INSERT POSITION 0 AS "
                          "BEGIN IF (NEW.%3 IS NULL OR NEW.%3 >= GEN_ID(%4, 0)) THEN BEGIN "
                          "NEW.%3 = NEXT VALUE FOR %4; ")
               .arg(QLatin1String(n.trigger), QLatin1String(n.table), QLatin1String(n.column), QLatin1String(n.generator))
           + saltaOcupados(n) + QStringLiteral("END END");
}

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
