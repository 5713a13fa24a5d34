#pragma once
// The programs keep text on disk and in enciphered values as 8-bit
// Windows-1252 ("ANSI") bytes: one byte per letter, so "bitácora" is 8 bytes.
#include <QByteArray>
#include <QString>

namespace tarvex {

// One byte per character. A character that Windows-1252 cannot hold becomes
// '?' (one '?' also for a character outside the basic plane). The five bytes Windows-1252 leaves unassigned (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) map to and from U+0081 ... U+009D, so every byte string survives a
// FromAnsi / ToAnsi round trip unchanged.
QByteArray ToAnsi(const QString& text);
QString FromAnsi(const QByteArray& bytes);

} // namespace tarvex
