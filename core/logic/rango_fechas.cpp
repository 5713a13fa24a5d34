/*
 * Checks date ranges with one template shared by dates and instants, and builds the text that
 * reports a load.
 */
#include "core/logic/rango_fechas.h"

namespace tarvex::core {

namespace {

template <typename T>
QString revisa(const T& ini, const T& fin)
{
    // An invalid end passes, as do equal ends; only two valid ends in reverse order are refused.
    if (ini.isValid() && fin.isValid() && ini > fin)
        return kRangoInvertido;
    return QString();
}

} // namespace

QString revisaRango(const QDate& ini, const QDate& fin) { return revisa(ini, fin); }

QString revisaRango(const QDateTime& ini, const QDateTime& fin) { return revisa(ini, fin); }

QString textoCarga(qsizetype filas, qint64 ms)
{
    // 12 rows in 1500 ms give "12 reg en 1.5 seg".
    return QStringLiteral("%1 reg en %2 seg").arg(filas).arg(double(ms) / 1000.0);
}

} // namespace tarvex::core
