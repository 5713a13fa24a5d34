/*
 * Turns a version number into the " Ver " text shown after a title, answering with an empty text
 * when any part is not a 16-bit number.
 */
#include "shared/version.h"
#include "tarvex_version_info.h"

#include <QStringList>

namespace tarvex {

QString TextoVersion(const QString& version)
{
    const QStringList parts = version.trimmed().split(QLatin1Char('.'));
    if (version.trimmed().isEmpty() || parts.size() > 4)
        return QString();
    QStringList numbers;
    for (int i = 0; i < 4; ++i) {
        if (i >= parts.size()) {
            numbers << QStringLiteral("0");
            continue;
        }
        bool ok = false;
        const uint n = parts[i].toUInt(&ok);
        if (!ok || n > 0xFFFF)   // each number is 16 bits in a version resource
            return QString();
        numbers << QString::number(n);
    }
    return QStringLiteral(" Ver ") + numbers.join(QLatin1Char('.'));
}

QString VersionPrograma()
{
    // Built at the first call and kept, since the version is fixed at build time.
    static const QString text = TextoVersion(QStringLiteral(TARVEX_VERSION_TEXT));
    return text;
}

} // namespace tarvex
