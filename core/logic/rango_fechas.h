#pragma once
// The one rule of every window that reads or computes over a from/to range
// of dates: a range whose first date comes after its last is refused before
// anything is read, and an empty result is said, not left as a bare grid.
#include <QDate>
#include <QDateTime>
#include <QString>

namespace tarvex::core {

inline const QString kRangoInvertido = QStringLiteral("La fecha inicial no puede ser posterior a la fecha final");
inline const QString kNoHayRegistros = QStringLiteral("No hay registros");

// The message refusing the range [ini, fin]; empty when it can be read.
QString revisaRango(const QDate& ini, const QDate& fin);
// The same for a range of instants (reads from the terminals).
QString revisaRango(const QDateTime& ini, const QDateTime& fin);

// The status-bar text of a load: "<rows> reg en <seconds> seg".
QString textoCarga(qsizetype filas, qint64 ms);

} // namespace tarvex::core
