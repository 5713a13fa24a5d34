#pragma once
// Calendar rules of the system: the official holidays of a year, the payroll
// periods of a year, the span of the table of dates and the rotation of a
// cyclic calendar over the days of an attendance plan. Pure functions: "today"
// is always passed in.
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace tarvex::calendar {

// ---- Table of dates -------------------------------------------------------

// Days in the table of dates a new database receives (six runs of 365).
constexpr int kGeneratedDateCount = 2190;
// Days per batch of the date generation.
constexpr int kDateBatchSize = 365;

// The first date: 1 January of `year` minus 730 days (so 1 or 2 January two
// years back, depending on leap years in between).
QDate firstGeneratedDate(int year);
// The kGeneratedDateCount consecutive dates from firstGeneratedDate(year).
QList<QDate> generatedDates(int year);

// ---- Official holidays ----------------------------------------------------

struct Holiday {
    QDate date;
    QString description;
    bool operator==(const Holiday&) const = default;
};

// The n-th day of a weekday (1 Monday .. 7 Sunday) of a month, counting from
// the 1st; the 1st of the month when the month has fewer than n of them.
QDate nthWeekday(int year, int month, int weekday, int n);
inline QDate nthMonday(int year, int month, int n) { return nthWeekday(year, month, Qt::Monday, n); }
inline QDate nthSunday(int year, int month, int n) { return nthWeekday(year, month, Qt::Sunday, n); }

// Whether a year is one of change of federal executive power (1 December
// holiday): year - 1958 a multiple of 6.
bool isTransmissionYear(int year);

// How the holidays of a year up to 2005 are placed. The setup tool always
// uses the Monday rules; the holiday window uses the fixed days (5 February,
// 21 March, 20 November) for those years.
enum class EarlyYears { MondayRules, FixedDays };

// The official holidays of `year`, in this order: 1 January, Constitution
// day, Juárez's birth, 1 May, 16 September, Revolution day, 25 December and,
// in a transmission year, 1 December.
QList<Holiday> officialHolidays(int year, EarlyYears early = EarlyYears::MondayRules);

// The fourteen non-official days the holiday window proposes for `year`, in
// date order (Father's day is the third Sunday of June).
QList<Holiday> nonOfficialDays(int year);

// ---- Payroll periods ------------------------------------------------------

enum PeriodKind { Weekly = 0, Fortnightly = 1, Monthly = 2, FourteenDay = 3, Special = 4 };

struct Period {
    int number = 0;   // NumPeriodo: the week's number, or the month for the others
    QDate start;      // FechaINI
    QDate end;        // FechaFIN
    bool operator==(const Period&) const = default;
};

// The first day on or after 1 January of `year` whose ISO weekday is
// `weekday` (1 Monday .. 7 Sunday).
QDate firstWeekdayOfYear(int year, int weekday);
inline QDate firstMondayOfYear(int year) { return firstWeekdayOfYear(year, Qt::Monday); }
// Weeks of seven days from the first `weekday` of the year, while the start
// lies in the year (the last may end in January of the next year).
QList<Period> weeklyPeriods(int year, int weekday = Qt::Monday);
// Two per month: 1st-15th and 16th-last day, both numbered by the month.
QList<Period> fortnightlyPeriods(int year);
// One per month: 1st to last day.
QList<Period> monthlyPeriods(int year);
// Runs of `days` days from `start`, numbered from 1, while the start's year
// is not after `year`; the first run is always there.
QList<Period> runPeriods(const QDate& start, int days, int year);

// What the weekly, fourteen-day and special periods start from.
struct PeriodOptions {
    int weekday = Qt::Monday;   // Weekly: ISO weekday of the first day
    QDate start;                // FourteenDay and Special: first day
    int days = 14;              // Special: length of each period
};
// Fourteen-day periods are runs of 14 days; `options.days` is the length of
// special periods only.
QList<Period> periods(PeriodKind kind, int year, const PeriodOptions& options = {});

// ---- Plan rotation --------------------------------------------------------

// One row of a cyclic calendar as read for the plan generation, in the order
// Semana * 10 + Dia. A calendar without day rows reads as one row with Dia 0.
struct CalendarRow {
    int semana = 0;
    int dia = 0;            // 1 Monday .. 7 Sunday
    int claveHorario = 0;
    int claveCalendario = 0;
};

struct PlanDay {
    int id = 0;             // 1, 2, ... within the plan
    QDate fecha;
    int claveHorario = 0;
    int claveCalendario = 0;
    bool operator==(const PlanDay&) const = default;
};

// The calendar rows laid on the dates `first` to `last` (both included), as
// indexes into `dias` (the rows' day numbers in reading order): the walk
// starts at the first row whose day is `startDia`, several rows of one day
// number become several turns of one date, and the walk goes back to the
// first row after the last. The date moves on when the next row has another
// day number and at every return to the first row, so a calendar whose rows
// all share one day number gives all of them on every date. nullopt when no
// row has `startDia`.
struct RotationStep {
    QDate fecha;
    int fila = 0;
    bool operator==(const RotationStep&) const = default;
};
std::optional<QList<RotationStep>> rotation(const QList<int>& dias, int startDia, const QDate& first, const QDate& last);

// Days of a first attendance plan.
constexpr int kPlanDays = 120;

// The plan's turns over `days` dates from `today` on: the rotation above,
// started at today's weekday (one row per date for calendars of one turn a
// day), numbered from 1. nullopt when no row has today's weekday (or there
// are no rows).
std::optional<QList<PlanDay>> planDays(const QList<CalendarRow>& rows, const QDate& today, int days = kPlanDays);

} // namespace tarvex::calendar
