#pragma once
// Compound file (structured storage, version 3, 512-byte sectors) holding a
// single stream. Enough for the "Workbook" stream of an .xls file.
#include <QByteArray>
#include <QString>

namespace tarvex::xls {

// Builds the whole compound file with one stream under the root storage.
// Streams shorter than the 4096-byte mini-stream cutoff are padded with zero
// bytes up to it, so every stream lives in regular sectors.
QByteArray buildCompoundFile(const QString& streamName, const QByteArray& stream);

} // namespace tarvex::xls
