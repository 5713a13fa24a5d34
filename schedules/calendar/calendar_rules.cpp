/*
 * Computes holidays, payroll periods and calendar rotations from the arguments alone, with no
 * state kept between calls. The holiday lists rest on nthWeekday, the weekly periods on
 * firstWeekdayOfYear, and periods picks the generator for a kind. planDays feeds the rows' day
 * numbers to rotation and maps the resulting indexes back to the rows.
 */
#include "schedules/calendar/calendar_rules.h"

namespace tarvex::calendar {

QDate firstGeneratedDate(int year)
{
    // For 2024 this is 1 January 2022; for 2025 the leap year 2024 lies in between, so it is 2
    // January 2023.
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

QDate nthWeekday(int year, int month, int weekday, int n)
{
    const QDate first(year, month, 1);
    int count = 0;
    // The counter moves only on matching weekdays: for the third Monday of November 2024 it
    // reaches 3 on the 18th, after the 4th and 11th.
    for (QDate d = first; d.month() == month; d = d.addDays(1)) {
        if (d.dayOfWeek() == weekday && ++count == n)
            return d;
    }
    return first;
}

bool isTransmissionYear(int year)
{
    // 2024 gives 66 % 6 = 0 and qualifies; 2025 gives 1 and does not.
    return (year - 1958) % 6 == 0;
}

QList<Holiday> officialHolidays(int year, EarlyYears early)
{
    const bool fixed = early == EarlyYears::FixedDays && year <= 2005;
    QList<Holiday> h;
    h.append({QDate(year, 1, 1), QStringLiteral("Inicio de año")});
    h.append({fixed ? QDate(year, 2, 5) : nthMonday(year, 2, 1), QStringLiteral("Día de la Constitución")});
    // 2006 keeps 21 March under both modes, while its February and November holidays already
    // follow the Monday rule.
    h.append({fixed || year == 2006 ? QDate(year, 3, 21) : nthMonday(year, 3, 3),
              QStringLiteral("Natalicio de Don Benito Juárez (Inicia la Primavera)")});
    h.append({QDate(year, 5, 1), QStringLiteral("Día del Trabajo")});
    h.append({QDate(year, 9, 16), QStringLiteral("Inicio del Movimiento de Independencia")});
    h.append({fixed ? QDate(year, 11, 20) : nthMonday(year, 11, 3), QStringLiteral("Inicio de la Revolución Mexicana")});
    h.append({QDate(year, 12, 25), QStringLiteral("Navidad")});
    // Appended last, so in these years the list is not in date order: 1 December follows 25
    // December.
    if (isTransmissionYear(year))
        h.append({QDate(year, 12, 1), QStringLiteral("Transmisión del Poder Ejecutivo Federal")});
    return h;
}

QList<Holiday> nonOfficialDays(int year)
{
    return {{QDate(year, 1, 6), QStringLiteral("Día de Reyes")},
            {QDate(year, 2, 2), QStringLiteral("Día de la Candelaria")},
            {QDate(year, 2, 14), QStringLiteral("Día del amor y la amistad")},
            {QDate(year, 2, 24), QStringLiteral("Día de la bandera")},
            {QDate(year, 3, 18), QStringLiteral("Expropiación Petrolera")},
            {QDate(year, 4, 30), QStringLiteral("Día del niño")},
            {QDate(year, 5, 5), QStringLiteral("Batalla de Puebla")},
            {QDate(year, 5, 10), QStringLiteral("Día de la Madre")},
            {QDate(year, 5, 15), QStringLiteral("Día del Maestro")},
            {nthSunday(year, 6, 3), QStringLiteral("Día del Padre")},
            {QDate(year, 10, 12), QStringLiteral("Descubrimiento de América")},
            {QDate(year, 11, 1), QStringLiteral("Día de Muertos")},
            {QDate(year, 11, 2), QStringLiteral("Día de Muertos")},
            {QDate(year, 12, 12), QStringLiteral("Día de la Virgen de Guadalupe")}};
}

QDate firstWeekdayOfYear(int year, int weekday)
{
    QDate d(year, 1, 1);
    // Six steps reach any weekday from 1 to 7; the bound of 7 ends the loop when the weekday is
    // out of range and would never match.
    for (int step = 0; step < 7 && d.dayOfWeek() != weekday; ++step)
        d = d.addDays(1);
    return d;
}

QList<Period> weeklyPeriods(int year, int weekday)
{
    QList<Period> out;
    QDate start = firstWeekdayOfYear(year, weekday);
    // A year without dates (0) has no weeks: an invalid start never leaves it.
    for (int n = 1; start.isValid() && start.year() == year; ++n) {
        // In 2024 the 53rd Monday week starts on 30 December and ends on 5 January 2025; the next
        // start lies in 2025 and ends the loop.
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

QList<Period> runPeriods(const QDate& start, int days, int year)
{
    QList<Period> out;
    // A length below 1 must stop here: with 0 days the next start would equal the current one and
    // the loop would not end.
    if (!start.isValid() || days < 1)
        return out;
    QDate first = start;
    // The n == 1 test keeps the first run even when the start lies after `year`.
    for (int n = 1; n == 1 || first.year() <= year; ++n) {
        const QDate last = first.addDays(days - 1);
        out.append({n, first, last});
        first = last.addDays(1);
    }
    return out;
}

QList<Period> periods(PeriodKind kind, int year, const PeriodOptions& options)
{
    switch (kind) {
    case Weekly: return weeklyPeriods(year, options.weekday);
    case Fortnightly: return fortnightlyPeriods(year);
    case Monthly: return monthlyPeriods(year);
    case FourteenDay: return runPeriods(options.start, 14, year);
    case Special: return runPeriods(options.start, options.days, year);
    }
    return {};
}

std::optional<QList<RotationStep>> rotation(const QList<int>& dias, int startDia, const QDate& first, const QDate& last)
{
    const int start = int(dias.indexOf(startDia));
    // This also catches an empty list, so the modulo below never divides by zero.
    if (start < 0)
        return std::nullopt;
    QList<RotationStep> out;
    int fila = start;
    for (QDate fecha = first; fecha.isValid() && fecha <= last;) {
        out.append({fecha, fila});
        // With days {1, 1, 2} from a Monday, rows 0 and 1 fall on that date, row 2 on the next and
        // row 0 on the one after. Without the test for 0, a single-row calendar would stay on one
        // date forever.
        const int next = (fila + 1) % int(dias.size());
        if (next == 0 || dias[next] != dias[fila])
            fecha = fecha.addDays(1);
        fila = next;
    }
    return out;
}

std::optional<QList<PlanDay>> planDays(const QList<CalendarRow>& rows, const QDate& today, int days)
{
    QList<int> dias;
    // One entry per row in the same order, so that a step's fila is also an index into rows.
    for (const CalendarRow& r : rows)
        dias.append(r.dia);
    const auto steps = rotation(dias, today.dayOfWeek(), today, today.addDays(days - 1));
    if (!steps)
        return std::nullopt;
    QList<PlanDay> out;
    out.reserve(steps->size());
    // Ids count turns, not dates: two turns on the first date take 1 and 2.
    for (const RotationStep& s : *steps)
        out.append({int(out.size()) + 1, s.fecha, rows[s.fila].claveHorario, rows[s.fila].claveCalendario});
    return out;
}

} // namespace tarvex::calendar
