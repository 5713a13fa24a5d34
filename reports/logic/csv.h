#pragma once
// Comma-separated text: a field holding a comma, a double quote or a line
// break is quoted (RFC 4180, inner quotes doubled); every other field is
// written as it is, so ordinary files keep the exact layout their readers
// expect.
#include "platform/grid/gridmodel.h"

#include <QString>
#include <QStringList>

namespace tarvex::reports {

QString campoCsv(const QString& campo);
QString lineaCsv(const QStringList& campos);

// A value as the developer's CSV shows it: dates "yyyy-MM-dd", times
// "hh:mm:ss", date-times "yyyy-MM-dd hh:mm:ss.zzz", the rest as text.
QString textoCsv(const QVariant& valor);

// Every column of the loaded rows (hidden ones too), a header line of field
// names, one line per row in load order, UTF-8, LF line ends. False with
// *error when the file cannot be written.
bool escribeCsvModelo(const grid::GridModel& model, const QString& archivo, QString* error);

} // namespace tarvex::reports
