#include "core/logic/rango_fechas.h"

namespace tarvex::core {

QString revisaRango(const QDate& ini, const QDate& fin)
{
    if (ini.isValid() && fin.isValid() && ini > fin)
        return kRangoInvertido;
    return QString();
}

QString revisaRango(const QDateTime& ini, const QDateTime& fin)
{
    if (ini.isValid() && fin.isValid() && ini > fin)
        return kRangoInvertido;
    return QString();
}

QString textoCarga(qsizetype filas, qint64 ms)
{
    return QStringLiteral("%1 reg en %2 seg").arg(filas).arg(double(ms) / 1000.0);
}

} // namespace tarvex::core
