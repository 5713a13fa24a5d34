/*
 * Formats failure lines and appends them to a log under the program folder. error and errorArea
 * stamp and build the line, then hand it to the virtual RegistraBitacoraArchivo, which turns it
 * into bytes and tries the main file, then the fallback. The file is opened and closed again for
 * each line, so no handle is kept between calls.
 */
#include "shared/textlog.h"
#include "shared/ansi.h"

#include <QDir>
#include <QFile>

namespace tarvex {

QString SelloBitacora(const QDateTime& when)
{
    return when.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

QString LineaBitacora(const QDateTime& when, const QString& area, const QString& what,
                      const QString& message)
{
    return SelloBitacora(when) + QLatin1Char('|') + area + QLatin1Char('|') + what
        + QStringLiteral("|Error: |") + message;
}

QString LineaBitacoraArea(const QDateTime& when, const QString& area, const QString& message)
{
    return SelloBitacora(when) + QLatin1Char('|') + area + QStringLiteral("|Error: |") + message;
}

QByteArray BytesLineaBitacora(const QString& line)
{
    return ToAnsi(line) + QByteArrayLiteral("\r\n");
}

TextLog::TextLog(QString programFolder, ClockFn clock)
    : m_programFolder(std::move(programFolder)), m_clock(std::move(clock))
{
}

QDateTime TextLog::now() const
{
    // An empty ClockFn, the default, falls through to the system clock.
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

QString TextLog::folder() const
{
    return QDir(m_programFolder).filePath(QStringLiteral("Bitacora"));
}

QString TextLog::mainFile() const
{
    return QDir(folder()).filePath(QStringLiteral("Bitacora.txt"));
}

QString TextLog::fallbackFile() const
{
    return QDir(folder()).filePath(QStringLiteral("Bitacora.log"));
}

namespace {
// One attempt: folder (one level), then append the bytes and close.
bool appendTo(const QString& dir, const QString& file, const QByteArray& bytes)
{
    QDir d(dir);
    // mkdir creates one level only, so a missing program folder makes the attempt fail instead of
    // being created.
    if (!d.exists() && !QDir().mkdir(dir))
        return false;
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // Writes are buffered, so a full disk may show only when close flushes them; that is why the
    // file's error is checked again afterwards.
    const bool ok = f.write(bytes) == bytes.size();
    f.close();
    return ok && f.error() == QFileDevice::NoError;
}
} // namespace

void TextLog::RegistraBitacoraArchivo(const QString& line) const
{
    try {
        const QByteArray bytes = BytesLineaBitacora(line);
        if (appendTo(folder(), mainFile(), bytes))
            return;
        // The whole line goes to the second file, even if the first attempt managed to write part
        // of it.
        appendTo(folder(), fallbackFile(), bytes);
    } catch (...) {
        // The log never fails towards its caller.
    }
}

void TextLog::error(const QString& area, const QString& what, const QString& message) const
{
    RegistraBitacoraArchivo(LineaBitacora(now(), area, what, message));
}

void TextLog::errorArea(const QString& area, const QString& message) const
{
    RegistraBitacoraArchivo(LineaBitacoraArea(now(), area, message));
}

} // namespace tarvex
