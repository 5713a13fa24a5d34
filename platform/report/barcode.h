#pragma once
#include <QRectF>
#include <QString>
#include <QVector>

namespace tarvex::report {

// The bars of a Code 128 symbol for `text`, in units of the symbol's own
// width and height (0..1 on both axes). Answers false and a message when the
// text cannot be encoded (for instance, characters outside Latin-1).
bool code128Bars(const QString& text, QVector<QRectF>* bars, QString* error);

} // namespace tarvex::report
