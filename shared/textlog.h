#pragma once
// The text log: one line per technical failure, appended to
// <program folder>/Bitacora/Bitacora.txt (Windows-1252, CR LF). When that file
// cannot be written the line goes to Bitacora.log in the same folder; when
// that fails too the line is dropped. Writing never throws and never shows
// anything.
//
// Usual use:
//     log.error(QStringLiteral("Horarios"), QStringLiteral("Error al leer la tabla Horarios"), q.lastError().text());
// writes  "2024/07/05 08:03:00|Horarios|Error al leer la tabla Horarios|Error: |<message>"
// Callers that need another form build the text themselves (sello() gives the
// time stamp) and call RegistraBitacoraArchivo.
#include <QDateTime>
#include <QString>
#include <functional>

namespace tarvex {

// "yyyy/MM/dd HH:mm:ss"
QString SelloBitacora(const QDateTime& when);

// The common line: stamp + "|" + area + "|" + what + "|Error: |" + message.
QString LineaBitacora(const QDateTime& when, const QString& area, const QString& what,
                      const QString& message);

// The common line without the action: stamp + "|" + area + "|Error: |" + message.
QString LineaBitacoraArea(const QDateTime& when, const QString& area, const QString& message);

// The bytes one line takes in the file: Windows-1252 text + CR LF.
QByteArray BytesLineaBitacora(const QString& line);

class TextLog {
public:
    using ClockFn = std::function<QDateTime()>;

    // programFolder: the folder of the program file (tests give a temporary
    // folder). clock: "now" for the time stamps; the local clock by default.
    explicit TextLog(QString programFolder, ClockFn clock = {});
    virtual ~TextLog() = default;

    // Appends the text as one line (CR LF added). Never throws.
    virtual void RegistraBitacoraArchivo(const QString& line) const;

    // Writes LineaBitacora(now, area, what, message).
    void error(const QString& area, const QString& what, const QString& message) const;
    // Writes LineaBitacoraArea(now, area, message).
    void errorArea(const QString& area, const QString& message) const;

    QDateTime now() const;
    QString sello() const { return SelloBitacora(now()); }

    QString programFolder() const { return m_programFolder; }
    QString folder() const;        // <program folder>/Bitacora
    QString mainFile() const;      // .../Bitacora/Bitacora.txt
    QString fallbackFile() const;  // .../Bitacora/Bitacora.log

private:
    QString m_programFolder;
    ClockFn m_clock;
};

} // namespace tarvex
