#pragma once
// The dates the system takes from outside (terminals, punch files, imports,
// typed periods) and walks day by day: one check for a usable date-time and
// one for a valid, bounded range of days, so no loop over days starts from a
// NULL or invalid date (an invalid date plus one day is still invalid and
// never passes the end) and no zero date of a device (17/11/1858) is taken as
// a day of work.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <type_traits>

namespace tarvex::fechas {

// First and last date a punch, a period or a walk of days may fall on. Before
// 1900 lie the empty dates of older stores (30/12/1899) and the zero date of
// the database (17/11/1858); after 2099 only a device with a broken clock.
QDate primera();
QDate ultima();

// A valid date between primera() and ultima().
bool admitida(const QDate& d);
// A valid date-time whose date is admitted.
bool admitida(const QDateTime& d);

// Why a date-time read from outside cannot be used, empty when it can:
// "sin fecha" (NULL, empty or never set), "fecha no válida: TEXTO" (a text
// that is no date-time) or "fecha fuera de rango: dd/MM/yyyy HH:mm:ss".
QString motivo(const QVariant& v);

// A range of days to walk: both ends admitted and the first not after the last.
bool rangoValido(const QDate& ini, const QDate& fin);
// The days of the range, 0 when it is not valid.
int diasDelRango(const QDate& ini, const QDate& fin);

// Calls `dia(fecha)` for each day from `ini` to `fin`, in order, while it
// answers true (a callable answering void walks every day). False, and no
// call, when the range is not valid; false too when `dia` stopped it.
template <typename Dia>
bool recorre(const QDate& ini, const QDate& fin, Dia&& dia)
{
    if (!rangoValido(ini, fin))
        return false;
    for (QDate d = ini; d <= fin; d = d.addDays(1)) {
        if constexpr (std::is_void_v<decltype(dia(d))>)
            dia(d);
        else if (!dia(d))
            return false;
    }
    return true;
}

// A date or date-time in the given format for logs and messages; an empty or
// invalid one is named as such ("(sin fecha)") instead of a zero date.
QString texto(const QDate& d, const QString& formato = QStringLiteral("dd/MM/yyyy"));
QString texto(const QDateTime& d, const QString& formato = QStringLiteral("dd/MM/yyyy HH:mm:ss"));

} // namespace tarvex::fechas
