// Dates taken from outside and ranges of days walked: one place for their checks.
#include "shared/fechas.h"

namespace tarvex::fechas {

QDate primera() { return QDate(1900, 1, 1); }
QDate ultima() { return QDate(2099, 12, 31); }

bool admitida(const QDate& d) { return d.isValid() && d >= primera() && d <= ultima(); }

bool admitida(const QDateTime& d) { return d.isValid() && admitida(d.date()); }

QString motivo(const QVariant& v)
{
    // A NULL column, an empty box and a date-time never set are all "no date".
    if (!v.isValid() || v.isNull())
        return QStringLiteral("sin fecha");
    QDateTime d;
    switch (v.typeId()) {
    case QMetaType::QDateTime: d = v.toDateTime(); break;
    // A date without a time counts as midnight, so the range check and the message treat it like a
    // date-time.
    case QMetaType::QDate: d = v.toDate().isValid() ? QDateTime(v.toDate(), QTime(0, 0)) : QDateTime(); break;
    default: {
        const QString t = v.toString().trimmed();
        if (t.isEmpty())
            return QStringLiteral("sin fecha");
        // Other types, text among them, rely on QVariant's own conversion; what it cannot read is
        // quoted back trimmed.
        d = v.toDateTime();
        if (!d.isValid())
            return QStringLiteral("fecha no válida: ") + t;
    }
    }
    if (!d.isValid())
        return QStringLiteral("sin fecha");
    // 30/12/1899 at midnight is a valid date-time but lies before primera, giving "fecha fuera de
    // rango: 30/12/1899 00:00:00".
    if (!admitida(d))
        return QStringLiteral("fecha fuera de rango: ") + texto(d);
    return {};
}

bool rangoValido(const QDate& ini, const QDate& fin) { return admitida(ini) && admitida(fin) && ini <= fin; }

// Both ends count: 01/03 to 03/03 is daysTo 2 plus 1, so 3 days, and a single day gives 1. A
// reversed range gives 0, not a negative count.
int diasDelRango(const QDate& ini, const QDate& fin) { return rangoValido(ini, fin) ? int(ini.daysTo(fin)) + 1 : 0; }

QString texto(const QDate& d, const QString& formato)
{
    return d.isValid() ? d.toString(formato) : QStringLiteral("(sin fecha)");
}

QString texto(const QDateTime& d, const QString& formato)
{
    return d.isValid() ? d.toString(formato) : QStringLiteral("(sin fecha)");
}

} // namespace tarvex::fechas
