#pragma once
// Small stateless helpers shared by the windows.
#include <QDateTime>
#include <QString>
#include <QtGlobal>

namespace tarvex {

// The folder that holds the running program file (not the working folder).
// Needs the application object; logic code gets the folder passed in.
QString CarpetaPrograma();

// "dd/mm/yyyy hh:nn:ss", parts cut by position. A part that is not a whole
// number (or is missing) takes its default (day/month/hour/minute/second 1,
// year 1900); parts that form no valid date-time give now minus 1000 days.
QDateTime ConvierteFechaDMA(const QString& text, const QDateTime& now);
// "yyyy-mm-dd hh:nn:ss", the same rules.
QDateTime ConvierteFechaAMD(const QString& text, const QDateTime& now);

// An amount typed as text: "$ 1,234.50" gives 1234.5, "(1,234.50)" -1234.5;
// anything unreadable gives 0.
double ExtraeNumero(const QString& text);

// Minutes as "hh:mm": at least two digits of hours, every digit from 100
// hours on, and always two digits of minutes: 75 -> "01:15", 2644 -> "44:04".
// The one form of hours and minutes on screen, in print and in files.
QString MinutosAHoras(quint64 minutes);
// The same for an amount that may be negative: "-" before it.
QString MinutosAHorasConSigno(qint64 minutes);

// Milliseconds from `a` to `b` counted on their calendar dates and clock
// times (every day 24 hours), so a daylight-saving change in between moves
// nothing: spans of years, months and days of a person's record.
qint64 msecsCalendario(const QDateTime& a, const QDateTime& b);

// Writes the whole file through a temporary copy that replaces the old file
// only once every byte is written, so a failed write never leaves a partial
// file. On failure answers false with the reason in *error.
bool writeFileAtomically(const QString& fileName, const QByteArray& bytes, QString* error = nullptr);

// Size of the file in bytes, -1 when it cannot be read.
qint64 TamanoArchivo(const QString& fileName);

// The scrambled second copy of the database password kept in Tarvex.ini
// (key "SP"); nothing reads it back. The trimmed text is taken as
// Windows-1252 bytes; each byte from the blank up is raised by its table
// number, counting on from the blank after byte 255, so the result is made of
// characters Tarvex.ini holds and reads back unchanged (control characters
// stay as they are). Texts longer than the table reuse it from the start.
QString EncriptaSP(const QString& text);

} // namespace tarvex
