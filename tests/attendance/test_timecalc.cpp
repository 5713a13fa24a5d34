// Minute arithmetic, mark windows, the worked-time table, overtime rounding,
// open-day pairing and the lateness walk: the engine's pure computations.
#include "tests/support/zona_local.h"
#include "attendance/engine/timecalc.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace tarvex::engine;

namespace {
// Tries the longest format first, so one helper reads texts with milliseconds, with seconds or
// with minutes only. The result is local time, in the zone in force at the call. Text that fits
// none of them fails the test but still returns an invalid value.
QDateTime at(const char* text)
{
    QDateTime d = QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (!d.isValid())
        d = QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!d.isValid())
        d = QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm"));
    EXPECT_TRUE(d.isValid()) << text;
    return d;
}
// Puts the time on one fixed day. Seconds and milliseconds may be given too, since the text goes
// through the formats of at().
QDateTime hm(const char* hhmm) { return at((std::string("2024-03-04 ") + hhmm).c_str()); }
} // namespace

TEST(MinuteArithmetic, WholeMinutesRoundDownAndIgnoreOrder)
{
    // 59.999 seconds are still no whole minute, so the result is 0: the rest is cut, not rounded.
    EXPECT_EQ(MinutosEntre(hm("08:00:00"), hm("08:00:59.999")), 0);
    EXPECT_EQ(MinutosEntre(hm("09:00"), hm("08:00")), 60);
    EXPECT_EQ(MinutosEntre(hm("08:00"), hm("09:00")), 60);
    // One second short of a full day, 1440 minutes, gives 1439.
    EXPECT_EQ(MinutosEntre(hm("08:00"), at("2024-03-05 07:59:59")), 1439);
    EXPECT_EQ(SumaMinutos(hm("23:30"), 45), at("2024-03-05 00:15"));
    EXPECT_EQ(SumaMinutos(hm("00:10"), -20), at("2024-03-03 23:50"));
}

TEST(MinuteArithmetic, EnRangeIncludesBothEnds)
{
    struct Case { int before, after; const char* punch; bool in; };
    const Case cases[] = {
        {10, 0, "08:00:00", true},   {10, 0, "07:50:00", true},   {10, 0, "08:00:01", false},
        {10, 0, "07:49:59", false},  {0, 15, "08:15:00", true},   {0, 15, "08:15:00.001", false},
        {0, 0, "08:00:00", true},    {0, 0, "07:59:59.999", false},
    };
    // Both limits belong to the window to the millisecond: with 15 minutes after, 08:15:00.000 is
    // in and 08:15:00.001 is out. With 0 and 0 only the planned instant itself matches.
    for (const Case& c : cases)
        EXPECT_EQ(EnRango(c.before, c.after, hm("08:00"), hm(c.punch)), c.in) << c.before << "/" << c.after << " " << c.punch;
}

using tarvex::test::ZonaLocal;

TEST(MinuteArithmetic, WindowsAroundADaylightSavingChangeCountRealMinutes)
{
    // Tijuana: on 8 March 2026 the clock skips from 02:00 to 03:00; on
    // 1 November 2026 it goes back from 02:00 to 01:00. A window is the
    // minutes that pass, not the minutes on the clock.
    ZonaLocal zona("America/Tijuana");
    // The zone has to be set before this line, because at() builds local times. The asserts on
    // daylight time stop the test if the zone didn't take effect.
    const QDateTime tras = at("2026-03-08 03:30");   // one hour after 01:30
    ASSERT_TRUE(tras.isDaylightTime());
    const QDateTime otono = at("2026-11-01 03:00");   // three hours after the first 01:00
    ASSERT_FALSE(otono.isDaylightTime());
    // For a mark at 03:30 on 8 March, a punch at 01:30 is 60 real minutes earlier although the
    // clock shows two hours. The autumn punch is made by adding an hour to 00:59, because 01:59 as
    // text would name two instants.
    struct Case { const char* name; int before, after; QDateTime plan, punch; bool in; };
    const Case cases[] = {
        {"60 minutes before, across the skipped hour", 60, 0, tras, at("2026-03-08 01:30"), true},
        {"61 minutes before, across the skipped hour", 60, 0, tras, at("2026-03-08 01:29"), false},
        {"after the skipped hour", 0, 60, at("2026-03-08 01:30"), at("2026-03-08 03:30"), true},
        {"after the skipped hour, one minute late", 0, 60, at("2026-03-08 01:30"), at("2026-03-08 03:31"), false},
        // 01:59 of the first pass (daylight time) is 121 minutes before 03:00.
        {"121 minutes before, across the repeated hour", 121, 0, otono, at("2026-11-01 00:59").addSecs(3600), true},
        {"120 minutes before, across the repeated hour", 120, 0, otono, at("2026-11-01 00:59").addSecs(3600), false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.plan.isValid() && c.punch.isValid()) << c.name;
        EXPECT_EQ(EnRango(c.before, c.after, c.plan, c.punch), c.in) << c.name;
        // The second form takes the punch as milliseconds and must decide exactly as the first.
        EXPECT_EQ(EnRango(c.before, c.after, c.plan, c.punch.toMSecsSinceEpoch()), c.in) << c.name;
    }
    // A punch or a mark that is no date and time is in no window.
    EXPECT_FALSE(EnRango(10, 10, QDateTime(), hm("08:00")));
    EXPECT_FALSE(EnRango(10, 10, QDateTime(), hm("08:00").toMSecsSinceEpoch()));
    EXPECT_FALSE(EnRango(10, 10, hm("08:00"), QDateTime()));
}

TEST(MinuteArithmetic, KeptInstantsAnswerWhatEachValueConvertsTo)
{
    // One set of kept instants asked about many values in turn, around both
    // changes: each answer must be the value's own conversion, the two passes
    // of the repeated hour included, and so must the values SumaMinutos makes.
    ZonaLocal zona("America/Tijuana");
    const QDateTime primera = at("2026-11-01 01:30");                 // daylight time
    // Two hours after 00:30 in daylight time the clock has gone back once, so it reads 01:30 for
    // the second time.
    const QDateTime segunda = at("2026-11-01 00:30").addSecs(7200);   // 01:30 again, standard time
    ASSERT_TRUE(primera.isDaylightTime());
    ASSERT_FALSE(segunda.isDaylightTime());
    // Same date and time on the clock but an hour apart: instants kept by date and time alone
    // would give one of them the other's answer.
    ASSERT_EQ(primera.time(), segunda.time());
    const QDateTime valores[] = {
        at("2026-03-07 22:00"), at("2026-03-08 01:30"), at("2026-03-08 01:59"), at("2026-03-08 03:00"),
        at("2026-03-08 03:30"), at("2026-03-08 06:00"), at("2026-10-31 22:00"), at("2026-11-01 00:59"),
        primera, segunda, at("2026-11-01 01:59").addSecs(3600), at("2026-11-01 02:00"), at("2026-11-01 06:00"),
        at("2026-06-01 08:00"), at("2026-06-01 08:05"), at("2026-06-01 17:00"), at("2026-12-01 08:00"),
        QDateTime(QDate(2026, 3, 8), QTime(2, 30)),          // the skipped hour: no local time
        QDateTime(QDate(2026, 6, 1), QTime(8, 0), Qt::UTC),  // a value in UTC
        QDateTime(),
    };
    // Steps just under, at and just over an hour are the ones that land on either side of a
    // change; 480 and 600 jump well over it.
    const qint64 minutos[] = {-600, -90, -61, -60, -1, 0, 1, 59, 60, 61, 90, 480, 600};
    // One object serves all values on purpose. With a new one for each value, an answer wrongly
    // kept from an earlier value could not show.
    Instantes kept;
    for (int vuelta = 0; vuelta < 2; ++vuelta) {   // the second time from what was kept
        for (const QDateTime& a : valores) {
            // The suffix tells the two passes of 01:30 apart in a failure message, where date and
            // time would read the same.
            const std::string nombre = a.toString(Qt::ISODate).toStdString() + (a.isDaylightTime() ? " (verano)" : "");
            // An invalid value has no instant to compare, so the conversion is asked only for
            // valid ones. The pairs below do include invalid values, and there both sides must
            // agree on the answer.
            if (a.isValid()) {
                EXPECT_EQ(kept.de(a), a.toMSecsSinceEpoch()) << nombre;
            }
            for (const QDateTime& b : valores) {
                const std::string par = nombre + " / " + b.toString(Qt::ISODate).toStdString();
                EXPECT_EQ(kept.minutosEntre(a, b), MinutosEntre(a, b)) << par;
                EXPECT_EQ(kept.retardo(a, b), CalculaRetardo(a, b)) << par;
                // This form takes the punch as milliseconds, which an invalid date cannot give.
                if (b.isValid()) {
                    EXPECT_EQ(kept.enRango(30, 60, a, b.toMSecsSinceEpoch()), EnRango(30, 60, a, b)) << nombre;
                }
            }
            for (const qint64 m : minutos) {
                const QDateTime esperado = SumaMinutos(a, m);
                const QDateTime hecho = kept.sumaMinutos(a, m);
                // The parts are compared one by one because == on two QDateTime values compares
                // the instant and would not notice a different time spec.
                EXPECT_EQ(hecho.isValid(), esperado.isValid()) << nombre << " + " << m;
                EXPECT_EQ(hecho.date(), esperado.date()) << nombre << " + " << m;
                EXPECT_EQ(hecho.time(), esperado.time()) << nombre << " + " << m;
                EXPECT_EQ(hecho.timeSpec(), esperado.timeSpec()) << nombre << " + " << m;
                EXPECT_EQ(hecho.isDaylightTime(), esperado.isDaylightTime()) << nombre << " + " << m;
                if (esperado.isValid()) {
                    // Asks about a value the object made itself, so an instant remembered wrongly
                    // while adding minutes would come out here.
                    EXPECT_EQ(kept.de(hecho), esperado.toMSecsSinceEpoch()) << nombre << " + " << m;
                }
            }
        }
    }
}

TEST(MinuteArithmetic, KeptInstantsAreForgottenWhenTheZoneChanges)
{
    // The same local values asked in one zone after another: each answer is
    // the conversion in the zone of the moment, never one kept from before.
    const QDateTime valores[] = {at("2026-06-01 08:00"), at("2026-06-01 17:00"), at("2026-12-01 08:00")};
    // Tijuana twice in a row covers a zone that stays the same, and its return at the end catches
    // answers kept from the zone before.
    const char* const zonas[] = {"America/Tijuana", "America/Tijuana", "America/Mexico_City", "UTC",
                                 "America/Tijuana"};
    Instantes kept;
    for (const char* z : zonas) {
        ZonaLocal zona(z);
        // Has to run after the zone is set and before the first question, since the answers kept
        // so far belong to the previous zone.
        kept.alDia();
        for (const QDateTime& v : valores) {
            const QDateTime local(v.date(), v.time());   // made in the zone of the moment
            EXPECT_EQ(kept.de(local), local.toMSecsSinceEpoch()) << z << " " << v.toString(Qt::ISODate).toStdString();
        }
    }
}

TEST(PlannedMarks, AMarkOnTheNextDayAroundADaylightSavingChange)
{
    ZonaLocal zona("America/Tijuana");
    struct Case { const char* name; QDate day; QTime hour; QDateTime expected; };
    const Case cases[] = {
        // 02:30 of 8 March is no time on the clock: the mark goes past the
        // skipped hour, one real day after 02:30 of the day before.
        {"the skipped hour", QDate(2026, 3, 7), QTime(2, 30), at("2026-03-08 03:30")},
        {"the hour after", QDate(2026, 3, 7), QTime(3, 30), at("2026-03-08 03:30")},
        {"the repeated hour", QDate(2026, 10, 31), QTime(1, 30), at("2026-11-01 01:30")},
        {"a day without a change", QDate(2026, 6, 1), QTime(6, 0), at("2026-06-02 06:00")},
    };
    for (const Case& c : cases) {
        // The entry is at 22:00 and each hour of the table is earlier, so each mark belongs to the
        // day after the given one.
        const QDateTime m = MarcaDelTurno(c.day, c.hour, QTime(22, 0));
        ASSERT_TRUE(m.isValid()) << c.name;
        EXPECT_EQ(m.date(), c.expected.date()) << c.name;
        EXPECT_EQ(m.time(), c.expected.time()) << c.name;
        // Date and time alone would accept either pass of 01:30 on 1 November; the instant settles
        // which one is meant.
        EXPECT_EQ(m.toMSecsSinceEpoch(), c.expected.toMSecsSinceEpoch()) << c.name;
    }
}

TEST(PlannedMarks, MarksBeforeTheEntryHourMoveToTheNextDay)
{
    THorario h;
    // The hours go in as entry, exit, lunch start, lunch end. For an entry at 22:00 the hours 6, 2
    // and 2 are smaller, so those three marks move to 5 March.
    PlanificaMarcas(h, QDate(2024, 3, 4), {QTime(22, 0), QTime(6, 0), QTime(2, 0), QTime(2, 30)});
    EXPECT_EQ(h.Entrada, at("2024-03-04 22:00"));
    EXPECT_EQ(h.Salida, at("2024-03-05 06:00"));
    EXPECT_EQ(h.EntradaComida, at("2024-03-05 02:00"));
    EXPECT_EQ(h.SalidaComida, at("2024-03-05 02:30"));
    // Only hours are compared: 08:30 against an entry at 08:45 stays on the day.
    PlanificaMarcas(h, QDate(2024, 3, 4), {QTime(8, 45), QTime(8, 30), QTime(13, 0), QTime(14, 0)});
    // 8 is not less than 8, so the exit stays on the same day even though it then falls before the
    // entry.
    EXPECT_EQ(h.Salida, at("2024-03-04 08:30"));
    // Seconds of the exit and lunch are dropped when only hour and minute count.
    PlanificaMarcas(h, QDate(2024, 3, 4), {QTime(8, 0, 30), QTime(17, 0, 30), QTime(13, 0, 30), QTime(14, 0, 30)}, true);
    // The entry keeps its 30 seconds; only the other marks are cut to the minute.
    EXPECT_EQ(h.Entrada, at("2024-03-04 08:00:30"));
    EXPECT_EQ(h.Salida, at("2024-03-04 17:00"));
}

TEST(Rounding, CutsDownToWholeOrHalfHours)
{
    // Setting 0 cuts 167 to two whole hours, 120, and setting 1 to five half hours, 150. Setting 2
    // keeps the minutes, and so does an unknown one such as 7. A negative amount comes back as it
    // is: -15 does not become -60.
    struct Case { int minutes, setting, expected; };
    const Case cases[] = {
        {167, 0, 120}, {167, 1, 150}, {167, 2, 167}, {30, 0, 0}, {30, 1, 30}, {29, 1, 0},
        {59, 0, 0},    {60, 0, 60},   {89, 1, 60},   {0, 0, 0},  {-15, 0, -15}, {45, 7, 45},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RedondeaTiempoExtra(c.minutes, c.setting), c.expected) << c.minutes << " / " << c.setting;
}

// Every row of the worked-time table and the overtime rules, with PE 08:00,
// PS 17:00, MPT 540.
TEST(DayFigures, WorkedTimeTableOvertimeAndRounding)
{
    // antes and despues say whether time before the planned entry and after the planned exit
    // counts. With 0/1 and an exit at 19:47, the work runs from 08:00, not from the late 08:10:
    // 707 minutes, less 540 leaves 167, cut to 120 by hours. With 1/0 and 07:00 to 19:00 it ends
    // at 17:00: 600 and 60. On a normal day the worked minutes never fall below 540 here, even
    // when leaving at 16:00.
    struct Case {
        const char* name;
        int antes, despues, automatico, redondeo, cualquierDia;
        bool festivo;
        const char *re, *rs;
        FigurasDia expected;   // worked, overtime, authorized, lateness, lunch
    };
    // In the holiday rows the 540 are neither a minimum nor subtracted: 08:00 to 14:00 gives 360
    // worked and all 360 as overtime, or none when cualquierDia is 0. Lateness is reported all the
    // same. Where automatico is 0 the overtime is computed but the authorized part stays at 0.
    const Case cases[] = {
        {"0/1 late and long, hours", 0, 1, 1, 0, 1, false, "08:10", "19:47", {707, 120, 120, 10, 0}},
        {"0/1 half hours", 0, 1, 1, 1, 1, false, "08:10", "19:47", {707, 150, 150, 10, 0}},
        {"0/1 no rounding", 0, 1, 1, 2, 1, false, "08:10", "19:47", {707, 167, 167, 10, 0}},
        {"0/1 30 min, hours", 0, 1, 1, 0, 1, false, "08:00", "17:30", {570, 0, 0, 0, 0}},
        {"0/1 30 min, half hours", 0, 1, 1, 1, 1, false, "08:00", "17:30", {570, 30, 30, 0, 0}},
        {"0/1 left early", 0, 1, 1, 0, 1, false, "08:00", "16:00", {540, 0, 0, 0, 0}},
        {"1/1 early entry", 1, 1, 1, 2, 1, false, "07:00", "16:30", {570, 30, 30, 0, 0}},
        {"1/1 late entry early exit", 1, 1, 1, 2, 1, false, "08:20", "16:30", {540, 0, 0, 20, 0}},
        {"1/1 late entry long exit", 1, 1, 1, 2, 1, false, "08:20", "18:00", {600, 60, 60, 20, 0}},
        {"1/0 early entry", 1, 0, 1, 2, 1, false, "07:00", "19:00", {600, 60, 60, 0, 0}},
        {"1/0 late entry", 1, 0, 1, 2, 1, false, "08:05", "19:00", {540, 0, 0, 5, 0}},
        {"0/0 whatever", 0, 0, 1, 2, 1, false, "06:00", "22:00", {540, 0, 0, 0, 0}},
        {"not automatic", 0, 1, 0, 0, 1, false, "08:00", "18:00", {600, 60, 0, 0, 0}},
        {"not automatic, short", 0, 1, 0, 2, 1, false, "08:00", "16:00", {540, 0, 0, 0, 0}},
        {"holiday any day", 0, 1, 0, 0, 1, true, "09:00", "14:00", {360, 360, 0, 60, 0}},
        {"holiday automatic, half", 0, 1, 1, 1, 1, true, "09:00", "14:10", {370, 360, 360, 60, 0}},
        {"holiday not any day", 0, 1, 1, 0, 0, true, "09:00", "14:00", {360, 0, 0, 60, 0}},
    };
    for (const Case& c : cases) {
        EntradaCalculo in;
        in.PE = hm("08:00");
        in.PS = hm("17:00");
        in.RE = hm(c.re);
        in.RS = hm(c.rs);
        in.MinutosPorTrabajar = 540;
        in.FestivoOVacaciones = c.festivo;
        // The order of this structure differs from that of the case table: cualquierDia comes
        // third here and last of the settings there. All are integers, so a swap would compile.
        TTiempoExtra te{c.antes, c.despues, c.cualquierDia, c.automatico, c.redondeo};
        const FigurasDia f = CalculaFiguras(in, te);
        EXPECT_EQ(f.MinutosTrabajados, c.expected.MinutosTrabajados) << c.name;
        EXPECT_EQ(f.TiempoExtra, c.expected.TiempoExtra) << c.name;
        EXPECT_EQ(f.TiempoExtraAutorizado, c.expected.TiempoExtraAutorizado) << c.name;
        EXPECT_EQ(f.Retardo, c.expected.Retardo) << c.name;
    }
}

TEST(DayFigures, LunchMinutesOnlyWhenBothLunchMarksWereRegistered)
{
    EntradaCalculo in;
    in.PE = hm("08:00");
    in.PS = hm("17:00");
    in.RE = hm("08:00");
    in.RS = hm("17:00");
    in.MinutosPorTrabajar = 540;
    in.RegistroEntradaComida = hm("13:00");
    in.RegistroSalidaComida = hm("13:45");
    in.ComidaRegistrada = true;
    EXPECT_EQ(CalculaFiguras(in, {0, 1, 1, 1, 0}).MinutosDeComida, 45);
    // The two lunch times stay filled in; the flag alone decides, and without it the 45 minutes
    // become 0.
    in.ComidaRegistrada = false;
    EXPECT_EQ(CalculaFiguras(in, {0, 1, 1, 1, 0}).MinutosDeComida, 0);
}

TEST(DayFigures, WhenTheDayIsComputed)
{
    // An exit mark computes the day only if the entry is registered, an entry mark only if the
    // exit is, and a lunch mark needs both. A num of 0 or an invalid mark prevents it whatever is
    // registered.
    struct Case { int marca, num; bool entrada, salida, computes; };
    const Case cases[] = {
        {MarcaSalida, 5, true, false, true},   {MarcaSalida, 5, false, false, false},
        {MarcaEntrada, 5, false, true, true},  {MarcaEntrada, 5, false, false, false},
        {MarcaEntradaComida, 5, true, true, true}, {MarcaSalidaComida, 5, true, false, false},
        {MarcaSalida, 0, true, false, false},  {MarcaNoValida, 5, true, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DebeCalcularDia(c.marca, c.num, c.entrada, c.salida), c.computes)
            << c.marca << " " << c.num << " " << c.entrada << c.salida;
}

TEST(OpenDayPairing, MinimumStayDecidesExitsAndInvalidPunches)
{
    // Turns the steps into one line of text, so a case reads as a sequence: E is an entry, S an
    // exit and X a punch that is neither.
    auto pair = [](QList<const char*> times, int stay) {
        QList<QDateTime> punches;
        for (const char* t : times)
            punches.append(hm(t));
        QString out;
        for (const PasoPareo& p : ParearDiaAbierto(punches, stay))
            out += QStringLiteral("%1%2 ").arg(p.accion == PasoPareo::Entrada ? "E" : p.accion == PasoPareo::Salida ? "S" : "X",
                                             p.checada.toString(QStringLiteral("HH:mm")));
        return out.trimmed();
    };
    // With a stay of 30, 08:10 is only 10 minutes after the entry and is invalid, 12:00 closes the
    // pair, 12:05 comes too soon after that exit, and 13:00 opens the next pair.
    EXPECT_EQ(pair({"08:00", "08:10", "12:00", "12:05", "13:00", "17:00"}, 30),
              QStringLiteral("E08:00 X08:10 S12:00 X12:05 E13:00 S17:00"));
    // The stay is measured from the last accepted punch: 12:30 is 30 minutes after the exit at
    // 12:00 and enters, although the invalid 12:29 is one minute before it.
    EXPECT_EQ(pair({"08:00", "12:00", "12:29", "12:30"}, 30), QStringLiteral("E08:00 S12:00 X12:29 E12:30"));
    // A gap equal to the stay is enough; at 29 minutes, in the next line, it is not.
    EXPECT_EQ(pair({"08:00", "08:30"}, 30), QStringLiteral("E08:00 S08:30"));
    EXPECT_EQ(pair({"08:00", "08:29"}, 30), QStringLiteral("E08:00 X08:29"));
    // Without a minimum stay no punch is invalid here, and they simply alternate between entry and
    // exit.
    EXPECT_EQ(pair({"08:00", "08:01", "08:02"}, 0), QStringLiteral("E08:00 S08:01 E08:02"));
    EXPECT_EQ(pair({"08:00", "12:00", "13:00"}, 5), QStringLiteral("E08:00 S12:00 E13:00"));
    EXPECT_EQ(pair({}, 5), QString());
}

TEST(OpenDayPairing, RestDayPairCountsAsOvertime)
{
    // The whole stay of 290 minutes is overtime, with no scheduled minutes taken off. It is then
    // cut by the setting: 240 by whole hours, 270 by half hours and 290 uncut.
    const FigurasDia f = FigurasParDescanso(hm("09:00"), hm("13:50"), 0);
    EXPECT_EQ(f.MinutosTrabajados, 290);
    EXPECT_EQ(f.TiempoExtra, 240);
    EXPECT_EQ(f.TiempoExtraAutorizado, 240);
    EXPECT_EQ(FigurasParDescanso(hm("09:00"), hm("13:50"), 1).TiempoExtra, 270);
    EXPECT_EQ(FigurasParDescanso(hm("09:00"), hm("13:50"), 2).TiempoExtra, 290);
}

TEST(LatenessWalk, EveryNthUnexcusedDayGetsTheAbsence)
{
    // The expected numbers are positions in the list, counted from 0. With one excused day in
    // {false, true, false, false} and n = 3, positions 0, 2 and 3 count, so the absence falls on
    // 3. With n = 0 each day gets it, the excused ones too.
    struct Case { QList<bool> excused; int n; QList<int> expected; };
    const Case cases[] = {
        {{false, false, false}, 3, {2}},
        {{false, false, false, false}, 3, {2}},
        {{false, false, false, false, false, false}, 3, {2, 5}},
        {{false, true, false, false}, 3, {3}},
        {{false, false}, 0, {0, 1}},
        {{true, false}, 0, {0, 1}},
        {{false, false}, 3, {}},
        {{}, 3, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DiasConFaltaPorRetardos(c.excused, c.n), c.expected) << c.n << " " << c.excused.size();
}
