#pragma once
#include <QByteArray>
#include <QString>

namespace tarvex::test {

// The whole file, or nothing when it cannot be read.
QByteArray readFile(const QString& path);

// Replaces the file with `bytes`; fails the calling test when it cannot.
void writeFile(const QString& path, const QByteArray& bytes);

} // namespace tarvex::test
