// Holiday, period, date-span and plan-rotation rules for several years.
#include "schedules/calendar/calendar_rules.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace tarvex::calendar;

namespace {

std::string show(const QDate& d) { return d.toString(Qt::ISODate).toStdString(); }

// The first date is 1 January of the given year minus 730 days. Before 2026 the two years hold 366
// + 365 = 731 days, so the table starts on 2 January 2024; before 2024 they hold exactly 730, so
// it starts on 1 January 2022.
TEST(CalendarRules, DateTableStartsTwoYearsBackAndHolds2190Days)
{
    // year, first date (1 or 2 January two years back, by the leap days between)
    const std::vector<std::pair<int, QDate>> cases = {
        {2026, QDate(2024, 1, 2)}, {2025, QDate(2023, 1, 2)}, {2024, QDate(2022, 1, 1)},
        {2023, QDate(2021, 1, 1)}, {2022, QDate(2020, 1, 2)}, {2000, QDate(1998, 1, 1)},
    };
    for (const auto& [year, first] : cases) {
        const QList<QDate> dates = generatedDates(year);
        ASSERT_EQ(dates.size(), 2190) << year;
        EXPECT_EQ(show(dates.first()), show(first)) << year;
        // 2190 is six times 365 and takes no account of leap days, so the table for 2026 ends on
        // 30 December 2029, not on the last day of a year.
        EXPECT_EQ(show(dates.last()), show(first.addDays(2189))) << year;
        // Neighbours must be exactly one day apart, which rules out gaps, duplicates and a wrong
        // order in one check.
        for (qsizetype i = 1; i < dates.size(); ++i)
            ASSERT_EQ(dates[i - 1].daysTo(dates[i]), 1) << year << " at " << i;
    }
}

TEST(CalendarRules, OfficialHolidaysOfAYear)
{
    struct Case {
        int year;
        QDate constitution, juarez, revolution;
        bool transmission;
    };
    const Case cases[] = {
        {2026, QDate(2026, 2, 2), QDate(2026, 3, 16), QDate(2026, 11, 16), false},
        {2024, QDate(2024, 2, 5), QDate(2024, 3, 18), QDate(2024, 11, 18), true},    // leap, 2024 - 1958 = 66
        {2030, QDate(2030, 2, 4), QDate(2030, 3, 18), QDate(2030, 11, 18), true},
        {2027, QDate(2027, 2, 1), QDate(2027, 3, 15), QDate(2027, 11, 15), false},
        {2006, QDate(2006, 2, 6), QDate(2006, 3, 21), QDate(2006, 11, 20), true},    // 21 March that year
    };
    for (const Case& c : cases) {
        const QList<Holiday> h = officialHolidays(c.year);
        ASSERT_EQ(h.size(), c.transmission ? 8 : 7) << c.year;
        // 1 December stands last, out of date order, because it exists only in transmission years.
        // The loop runs to h.size(), so a list of seven never reaches it and a list of eight does.
        const QDate want[] = {QDate(c.year, 1, 1), c.constitution, c.juarez, QDate(c.year, 5, 1),
                              QDate(c.year, 9, 16), c.revolution, QDate(c.year, 12, 25), QDate(c.year, 12, 1)};
        for (qsizetype i = 0; i < h.size(); ++i)
            EXPECT_EQ(show(h[i].date), show(want[i])) << c.year << " #" << i;
    }
    // 2024 is a transmission year, so its list has all eight entries and each description can be
    // checked by position.
    const QList<Holiday> h = officialHolidays(2024);
    const QStringList texts = {"Inicio de año", "Día de la Constitución",
                               "Natalicio de Don Benito Juárez (Inicia la Primavera)", "Día del Trabajo",
                               "Inicio del Movimiento de Independencia", "Inicio de la Revolución Mexicana", "Navidad",
                               "Transmisión del Poder Ejecutivo Federal"};
    for (qsizetype i = 0; i < h.size(); ++i)
        EXPECT_EQ(h[i].description, texts[i]);
}

// In 2005 the fixed days and the Mondays differ for February (5th against 7th) and November (20th
// against 21st). In March the third Monday is itself the 21st, so that entry is the same under
// both rules.
TEST(CalendarRules, EarlyYearsUseFixedDaysOnlyWhenAsked)
{
    const QList<Holiday> fixed = officialHolidays(2005, EarlyYears::FixedDays);
    EXPECT_EQ(show(fixed[1].date), "2005-02-05");
    EXPECT_EQ(show(fixed[2].date), "2005-03-21");
    EXPECT_EQ(show(fixed[5].date), "2005-11-20");
    const QList<Holiday> mondays = officialHolidays(2005);
    EXPECT_EQ(show(mondays[1].date), "2005-02-07");
    EXPECT_EQ(show(mondays[2].date), "2005-03-21");   // third Monday of March 2005
    EXPECT_EQ(show(mondays[5].date), "2005-11-21");
    // From 2006 on both rules give the Mondays.
    EXPECT_EQ(officialHolidays(2007, EarlyYears::FixedDays), officialHolidays(2007));
}

// The Mondays of February 2026 are the 2nd, 9th, 16th and 23rd. A fifth would fall on 2 March,
// outside the month, so the result is 1 February, which is a Sunday: a caller cannot assume that
// the returned date is a Monday.
TEST(CalendarRules, NthMondayFallsBackToTheFirstOfTheMonth)
{
    EXPECT_EQ(show(nthMonday(2026, 2, 4)), "2026-02-23");
    EXPECT_EQ(show(nthMonday(2026, 2, 5)), "2026-02-01");   // February 2026 has four Mondays
    EXPECT_EQ(show(nthMonday(2026, 6, 1)), "2026-06-01");   // the 1st itself is a Monday
    EXPECT_TRUE(isTransmissionYear(1958 + 66));
    EXPECT_FALSE(isTransmissionYear(2025));
}

// A week belongs to the year its Monday falls in. The days before the first Monday are left out,
// and the last week may run into the next year: week 53 of 2018 goes from 31 December to 6 January
// 2019. For 2026 the Mondays run from 5 January to 28 December, 51 weeks apart, which makes 52
// periods.
TEST(CalendarRules, WeeklyPeriods)
{
    struct Case {
        int year;
        int count;
        QDate firstStart, lastStart;
    };
    const Case cases[] = {
        {2018, 53, QDate(2018, 1, 1), QDate(2018, 12, 31)},   // 1 January a Monday
        {2024, 53, QDate(2024, 1, 1), QDate(2024, 12, 30)},   // leap, 1 January a Monday
        {2012, 53, QDate(2012, 1, 2), QDate(2012, 12, 31)},   // leap, 1 January a Sunday
        {2026, 52, QDate(2026, 1, 5), QDate(2026, 12, 28)},   // 1 January a Thursday
        {2023, 52, QDate(2023, 1, 2), QDate(2023, 12, 25)},
    };
    for (const Case& c : cases) {
        const QList<Period> p = weeklyPeriods(c.year);
        ASSERT_EQ(p.size(), c.count) << c.year;
        EXPECT_EQ(show(p.first().start), show(c.firstStart)) << c.year;
        EXPECT_EQ(show(p.first().end), show(c.firstStart.addDays(6))) << c.year;
        EXPECT_EQ(show(p.last().start), show(c.lastStart)) << c.year;
        EXPECT_EQ(show(p.last().end), show(c.lastStart.addDays(6))) << c.year;
        for (qsizetype i = 0; i < p.size(); ++i) {
            EXPECT_EQ(p[i].number, i + 1);
            EXPECT_EQ(p[i].start.dayOfWeek(), Qt::Monday);
        }
    }
}

// QDate has no year 0, so no valid date can be built for it; the result must be an empty list.
TEST(CalendarRules, AYearWithoutDatesHasNoWeeks)
{
    EXPECT_TRUE(weeklyPeriods(0).isEmpty());
}

// Both halves of a month carry the month's number, so that number does not identify a fortnight on
// its own. Month m sits at indexes 2(m - 1) and 2(m - 1) + 1. The year 2100 is divisible by 4 but
// is not a leap year, so its February must end on the 28th.
TEST(CalendarRules, FortnightlyAndMonthlyPeriods)
{
    for (int year : {2024, 2026, 2100}) {
        const QList<Period> f = fortnightlyPeriods(year);
        ASSERT_EQ(f.size(), 24);
        const bool leap = QDate::isLeapYear(year);
        EXPECT_EQ(f[2], (Period{2, QDate(year, 2, 1), QDate(year, 2, 15)}));
        EXPECT_EQ(f[3], (Period{2, QDate(year, 2, 16), QDate(year, 2, leap ? 29 : 28)})) << year;
        EXPECT_EQ(f[23], (Period{12, QDate(year, 12, 16), QDate(year, 12, 31)}));
        const QList<Period> m = monthlyPeriods(year);
        ASSERT_EQ(m.size(), 12);
        EXPECT_EQ(m[1], (Period{2, QDate(year, 2, 1), QDate(year, 2, leap ? 29 : 28)})) << year;
        EXPECT_EQ(m[3], (Period{4, QDate(year, 4, 1), QDate(year, 4, 30)}));
    }
}

// The rows of a seed calendar in reading order: `weeks` of Monday-to-Friday
// schedules, Saturday and Sunday rest (schedule 1).
QList<CalendarRow> calendarRows(int calendar, std::initializer_list<int> weeks)
{
    QList<CalendarRow> rows;
    // Week numbers start at 1 and follow the order of the list, so {3, 4, 5} gives 21 rows in
    // weeks 1 to 3.
    int semana = 0;
    for (int schedule : weeks) {
        ++semana;
        for (int dia = 1; dia <= 7; ++dia)
            rows.append({semana, dia, dia <= 5 ? schedule : 1, calendar});
    }
    return rows;
}

// The plan begins at the first row whose weekday matches the start date, then takes the rows in
// order and wraps round at the end. A Wednesday start therefore uses row index 2 first and reaches
// Saturday at plan index 3.
TEST(CalendarRules, PlanStartsOnTodaysWeekdayAndRotates)
{
    const QDate wednesday(2026, 12, 16);
    const auto office = planDays(calendarRows(1, {2}), wednesday);
    ASSERT_TRUE(office);
    ASSERT_EQ(office->size(), 120);
    EXPECT_EQ(office->first(), (PlanDay{1, wednesday, 2, 1}));
    EXPECT_EQ((*office)[3].claveHorario, 1);   // Saturday
    EXPECT_EQ((*office)[4].claveHorario, 1);   // Sunday
    EXPECT_EQ((*office)[5].claveHorario, 2);   // Monday
    // Index 119 is exactly 17 weeks after index 0, so the last day uses the same row as the first
    // and gets schedule 2 again.
    EXPECT_EQ(office->last(), (PlanDay{120, wednesday.addDays(119), 2, 1}));   // a Tuesday

    // Three weeks of day, afternoon and night schedules, then back to week 1.
    const auto rota = planDays(calendarRows(5, {3, 4, 5}), wednesday);
    ASSERT_TRUE(rota);
    // Starting at row 2 of 21 leaves 19 rows before the wrap: three days of schedule 3, a weekend,
    // then two full weeks. Index 19 is back on row 0, the Monday of week 1, with schedule 3.
    const int want[] = {3, 3, 3, 1, 1, 4, 4, 4, 4, 4, 1, 1, 5, 5, 5, 5, 5, 1, 1, 3, 3, 3};
    for (int i = 0; i < int(std::size(want)); ++i)
        EXPECT_EQ((*rota)[i].claveHorario, want[i]) << "day " << i + 1;

    // A Sunday starts on the Sunday row.
    const auto sunday = planDays(calendarRows(1, {2}), QDate(2026, 12, 20));
    ASSERT_TRUE(sunday);
    EXPECT_EQ(sunday->first().claveHorario, 1);
    EXPECT_EQ((*sunday)[1].claveHorario, 2);
}

// Without a row for the start weekday there is no place to begin, so planDays gives no plan
// instead of searching the rows for ever.
TEST(CalendarRules, PlanWithoutTodaysWeekdayIsRefusedNotLooped)
{
    const QDate wednesday(2026, 12, 16);
    EXPECT_FALSE(planDays({}, wednesday));
    // A calendar master without day rows reads as one row with no weekday.
    EXPECT_FALSE(planDays({CalendarRow{0, 0, 0, 9}}, wednesday));
    // Only weekend rows.
    EXPECT_FALSE(planDays({CalendarRow{1, 6, 1, 9}, CalendarRow{1, 7, 1, 9}}, wednesday));
    // One matching row is enough: it repeats for every day.
    const auto single = planDays({CalendarRow{1, 3, 4, 9}}, wednesday, 5);
    ASSERT_TRUE(single);
    EXPECT_EQ(single->size(), 5);
    // Day 5 is a Sunday but still takes schedule 4 from the Wednesday row: the weekday only picks
    // the starting row, and after that rows follow by position.
    EXPECT_EQ(single->last(), (PlanDay{5, wednesday.addDays(4), 4, 9}));
}

} // namespace
