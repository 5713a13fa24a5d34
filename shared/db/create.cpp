#include "shared/db/session.h"
#include "shared/db/client_status.h"

#include <QByteArray>

namespace tarvex::db {

QString clientStatusText(const ISC_STATUS* status, QLatin1String separator)
{
    QString text;
    char buffer[1024];
    const ISC_STATUS* p = status;
    while (fb_interpret(buffer, sizeof buffer, &p) > 0) {
        if (!text.isEmpty())
            text += separator;
        text += QString::fromLocal8Bit(buffer);
    }
    return text;
}

QString sqlLiteral(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

bool createDatabase(const ConnectionSettings& s, int pageSize, const QString& defaultCharset, QString* error)
{
    // The statement holds the password; it is never logged or shown. All
    // values go in one pass: a "%1" typed in a path or a password stays text.
    const QString sql = QStringLiteral("CREATE DATABASE %1\nUSER %2 PASSWORD %3\nPAGE_SIZE %4 DEFAULT CHARACTER SET %5 ")
                            .arg(sqlLiteral(firebirdTarget(s)), sqlLiteral(s.user), sqlLiteral(s.password),
                                 QString::number(pageSize), defaultCharset);
    // The client library reads the statement as bytes of the connection's
    // character set; the file name goes as UTF-8.
    const QByteArray bytes = sql.toUtf8();

    ISC_STATUS_ARRAY status{};
    isc_db_handle dbHandle = 0;
    isc_tr_handle trHandle = 0;
    if (isc_dsql_execute_immediate(status, &dbHandle, &trHandle, 0, bytes.constData(), SQL_DIALECT_V6, nullptr)) {
        if (error)
            *error = clientStatusText(status);
        return false;
    }
    ISC_STATUS_ARRAY detachStatus{};
    isc_detach_database(detachStatus, &dbHandle);
    return true;
}

} // namespace tarvex::db
