#include "schedules/calendar/calendar_rules.h"

namespace tarvex::calendar {

QDate firstGeneratedDate(int year)
{
    return QDate(year, 1, 1).addDays(-730);
}

QList<QDate> generatedDates(int year)
{
    QList<QDate> dates;
    dates.reserve(kGeneratedDateCount);
    QDate d = firstGeneratedDate(year);
    for (int i = 0; i < kGeneratedDateCount; ++i, d = d.addDays(1))
        dates.append(d);
    return dates;
}

QDate nthMonday(int year, int month, int n)
{
    const QDate first(year, month, 1);
    int count = 0;
    for (QDate d = first; d.month() == month; d = d.addDays(1)) {
        if (d.dayOfWeek() == Qt::Monday && ++count == n)
            return d;
    }
    return first;
}

bool isTransmissionYear(int year)
{
    return (year - 1958) % 6 == 0;
}

QList<Holiday> officialHolidays(int year, EarlyYears early)
{
    const bool fixed = early == EarlyYears::FixedDays && year <= 2005;
    QList<Holiday> h;
    h.append({QDate(year, 1, 1), QStringLiteral("Inicio de año")});
    h.append({fixed ? QDate(year, 2, 5) : nthMonday(year, 2, 1), QStringLiteral("Día de la Constitución")});
    h.append({fixed || year == 2006 ? QDate(year, 3, 21) : nthMonday(year, 3, 3),
              QStringLiteral("Natalicio de Don Benito Juárez (Inicia la Primavera)")});
    h.append({QDate(year, 5, 1), QStringLiteral("Día del Trabajo")});
    h.append({QDate(year, 9, 16), QStringLiteral("Inicio del Movimiento de Independencia")});
    h.append({fixed ? QDate(year, 11, 20) : nthMonday(year, 11, 3), QStringLiteral("Inicio de la Revolución Mexicana")});
    h.append({QDate(year, 12, 25), QStringLiteral("Navidad")});
    if (isTransmissionYear(year))
        h.append({QDate(year, 12, 1), QStringLiteral("Transmisión del Poder Ejecutivo Federal")});
    return h;
}

QDate firstMondayOfYear(int year)
{
    QDate d(year, 1, 1);
    for (int step = 0; step < 7 && d.dayOfWeek() != Qt::Monday; ++step)
        d = d.addDays(1);
    return d;
}

QList<Period> weeklyPeriods(int year)
{
    QList<Period> out;
    QDate start = firstMondayOfYear(year);
    for (int n = 1; start.year() == year; ++n) {
        const QDate end = start.addDays(6);
        out.append({n, start, end});
        start = end.addDays(1);
    }
    return out;
}

QList<Period> fortnightlyPeriods(int year)
{
    QList<Period> out;
    for (int m = 1; m <= 12; ++m) {
        const QDate first(year, m, 1);
        out.append({m, first, QDate(year, m, 15)});
        out.append({m, QDate(year, m, 16), QDate(year, m, first.daysInMonth())});
    }
    return out;
}

QList<Period> monthlyPeriods(int year)
{
    QList<Period> out;
    for (int m = 1; m <= 12; ++m) {
        const QDate first(year, m, 1);
        out.append({m, first, QDate(year, m, first.daysInMonth())});
    }
    return out;
}

QList<Period> periods(PeriodKind kind, int year)
{
    switch (kind) {
    case Weekly: return weeklyPeriods(year);
    case Fortnightly: return fortnightlyPeriods(year);
    case Monthly: return monthlyPeriods(year);
    }
    return {};
}

std::optional<QList<PlanDay>> planDays(const QList<CalendarRow>& rows, const QDate& today, int days)
{
    const int weekday = today.dayOfWeek();
    qsizetype index = -1;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i].dia == weekday) {
            index = i;
            break;
        }
    }
    if (index < 0)
        return std::nullopt;
    QList<PlanDay> out;
    out.reserve(days);
    for (int n = 1; n <= days; ++n) {
        const CalendarRow& r = rows[index];
        out.append({n, today.addDays(n - 1), r.claveHorario, r.claveCalendario});
        index = (index + 1) % rows.size();
    }
    return out;
}

} // namespace tarvex::calendar
