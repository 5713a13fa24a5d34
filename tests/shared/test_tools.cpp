/*
 * Pins down the shared helpers for dates, amounts, durations, files, text scrambling and version
 * text, mostly through tables of inputs and expected results. The date converters take the current
 * time as an argument, so their fallback result can be computed here from a constant. Where a
 * helper turns text into a value, bad input is expected to give a defined result, such as a
 * default date, 0 or an empty text. The file tests work in temporary folders of their own.
 */
#include "shared/fechas.h"
#include "shared/tools.h"
#include "shared/version.h"
#include "tests/support/files.h"
#include "tests/support/testdb.h"
#include "tarvex_version_info.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

using namespace tarvex;

namespace {
// The 250 milliseconds matter: they would show up in a converted date if the helper let the
// current time leak into it.
const QDateTime kNow(QDate(2026, 3, 10), QTime(9, 30, 15, 250));
// This is the result for a date that cannot exist: 1000 days before "now" with the same time of
// day, here 14 June 2023 at 09:30:15.250.
const QDateTime kFallback = kNow.addDays(-1000);

QDateTime dt(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}
} // namespace

TEST(ConvierteFecha, DayMonthYearByPosition)
{
    struct Case { const char* text; QDateTime expected; };
    // Two kinds of bad input are told apart. A part that is missing or not a number takes its own
    // default (year 1900, the rest 1), so "xx/12/2024" keeps its month and year. Parts that are
    // numbers but form no real date or time, such as 31/02, hour 25 or day 00, discard the whole
    // text and give the fallback.
    const Case cases[] = {
        {"31/12/2024 23:59:58", dt(2024, 12, 31, 23, 59, 58)},
        {"xx/12/2024 10:00:00", dt(2024, 12, 1, 10, 0, 0)},      // day not a number
        {"05-07-2024T08.03.09", dt(2024, 7, 5, 8, 3, 9)},        // separators are never looked at
        {"05/07/2024", dt(2024, 7, 5, 1, 1, 1)},                 // too short for the time
        {"", dt(1900, 1, 1, 1, 1, 1)},
        {"29/02/2024 00:00:00", dt(2024, 2, 29, 0, 0, 0)},
        {"31/02/2024 10:00:00", kFallback},
        {"29/02/2023 10:00:00", kFallback},
        {"01/13/2024 10:00:00", kFallback},
        {"30/04/2024 25:00:00", kFallback},
        {"30/04/2024 10:60:00", kFallback},
        {"00/04/2024 10:00:00", kFallback},
        {"-1/04/2024 10:00:00", kFallback},
        {"01/04/0000 10:00:00", kFallback},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QDateTime got = ConvierteFechaDMA(QString::fromLatin1(c.text), kNow);
        EXPECT_EQ(got, c.expected) << got.toString(Qt::ISODateWithMs).toStdString();
    }
}

TEST(ConvierteFecha, YearMonthDayByPosition)
{
    struct Case { const char* text; QDateTime expected; };
    // The same rules hold with the year first: "abcd" becomes 1900 while month, day and time are
    // kept, and hour 24 is refused instead of rolling over to the next day.
    const Case cases[] = {
        {"2024-07-05 08:03:00", dt(2024, 7, 5, 8, 3, 0)},
        {"2024-07-05T08:03:00", dt(2024, 7, 5, 8, 3, 0)},
        {"abcd-07-05 08:03:00", dt(1900, 7, 5, 8, 3, 0)},
        {"2024-07-05", dt(2024, 7, 5, 1, 1, 1)},
        {"2024-02-30 08:00:00", kFallback},
        {"2024-07-05 24:00:00", kFallback},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ConvierteFechaAMD(QString::fromLatin1(c.text), kNow), c.expected);
    }
    // A successful conversion has zero milliseconds even though kNow has 250.
    EXPECT_EQ(ConvierteFechaAMD(QStringLiteral("2024-07-05 08:03:00"), kNow).time().msec(), 0);
}

TEST(ExtraeNumero, AmountsTypedAsText)
{
    struct Case { const char* text; double expected; };
    // Symbols, letters, spaces and thousands commas are dropped before the number is read, so
    // "1e5" becomes "15". What remains must be one well-formed number: "1.2.3", "5-" and "--5"
    // give 0, the same result as for empty text. Only a pair of parentheses around the amount
    // makes it negative.
    const Case cases[] = {
        {"$ 1,234.50", 1234.5},
        {"(1,234.50)", -1234.5},
        {"-(5)", -5},
        {"  12  ", 12},
        {"-12.5 MXN", -12.5},
        {".5", 0.5},
        {"(5", 5},          // one parenthesis is not the accounting form
        {"", 0},
        {"     ", 0},
        {"abc", 0},
        {"1.2.3", 0},
        {"5-", 0},
        {"--5", 0},
        {"1e5", 15},        // only digits, "." and "-" are kept
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ExtraeNumero(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST(MinutosAHoras, HoursAndMinutes)
{
    struct Case { quint64 minutes; const char* text; };
    // Hours have at least two digits and do not wrap at a day: 2644 is 44 * 60 + 4, giving
    // "44:04". The last two rows go to the edge of 32 bits and past it, where even the hour count,
    // 4294967296, needs 64 bits.
    const Case cases[] = {
        {0, "00:00"}, {59, "00:59"}, {60, "01:00"}, {75, "01:15"}, {483, "08:03"}, {2644, "44:04"},
        {6000, "100:00"}, {4294967295u, "71582788:15"}, {4294967296u * 60u + 7u, "4294967296:07"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MinutosAHoras(c.minutes).toStdString(), c.text);
    // The sign goes in front of the same text the positive value gives; the minutes carry none of
    // their own.
    EXPECT_EQ(MinutosAHorasConSigno(-2644).toStdString(), "-44:04");
    EXPECT_EQ(MinutosAHorasConSigno(2644).toStdString(), "44:04");
}

TEST(TamanoArchivo, SizesAndMissingFiles)
{
    const QDir dir(test::tempDir(QStringLiteral("size")));
    QFile empty(dir.filePath(QStringLiteral("vacío.txt")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    QFile five(dir.filePath(QStringLiteral("cinco.bin")));
    ASSERT_TRUE(five.open(QIODevice::WriteOnly));
    five.write("12345");
    // Closing flushes the buffered bytes; until then the size on disk could still read 0.
    five.close();
    EXPECT_EQ(TamanoArchivo(empty.fileName()), 0);
    EXPECT_EQ(TamanoArchivo(five.fileName()), 5);
    // A missing file gives -1, so it cannot be confused with an empty one, which gives 0.
    EXPECT_EQ(TamanoArchivo(dir.filePath(QStringLiteral("no-existe"))), -1);
    EXPECT_EQ(TamanoArchivo(QString()), -1);
}

TEST(WriteFileAtomically, ReplacesTheWholeFileOrLeavesItAlone)
{
    const QString dir = test::tempDir(QStringLiteral("escritura"));
    const QString file = QDir(dir).filePath(QStringLiteral("plantilla.fr3"));
    // The first content is the longer one on purpose: if the second write only overwrote the
    // beginning, the tail of the first would remain and the comparison would fail.
    ASSERT_TRUE(writeFileAtomically(file, QByteArray("primera versión, más larga")));
    ASSERT_TRUE(writeFileAtomically(file, QByteArray("segunda")));
    EXPECT_EQ(test::readFile(file), QByteArray("segunda"));

    // A folder that does not exist: the reason comes back, nothing is made.
    const QString missing = QDir(dir).filePath(QStringLiteral("no/existe.xls"));
    QString error;
    EXPECT_FALSE(writeFileAtomically(missing, QByteArray("x"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(missing));
    // The files of the folder are the one written, no leftover temporary copy.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("plantilla.fr3")});
}

TEST(EncriptaSP, ScrambleIsStableAndTotal)
{
    EXPECT_EQ(EncriptaSP(QString()), QString());
    EXPECT_EQ(EncriptaSP(QStringLiteral("   ")), QString());
    // The table is a constant of the build: the scramble never changes.
    EXPECT_EQ(EncriptaSP(QStringLiteral("abc")), QStringLiteral("xvg"));
    // Surrounding spaces are trimmed before scrambling, which is also why a text of spaces alone
    // gives an empty result above.
    EXPECT_EQ(EncriptaSP(QStringLiteral("  abc ")), QStringLiteral("xvg"));
    // Longer than the table: no failure, one character per character.
    const QString longText(60, QLatin1Char('a'));
    const QString s = EncriptaSP(longText);
    ASSERT_EQ(s.size(), 60);
    // Equal letters at positions 0 and 52 scramble alike, so the table is used again from its
    // start once the text runs past it.
    EXPECT_EQ(s[52], s[0]);
    for (QChar c : s)
        EXPECT_GT(c.unicode(), QChar(QLatin1Char('a')).unicode());
}

TEST(VersionText, FourNumbersAfterVer)
{
    struct Case { const char* version; const char* text; };
    // Missing numbers are filled with 0 and leading zeros disappear. A part that is not a number,
    // a fifth part, or one as large as 70000 makes the whole text empty, not partly formatted.
    const Case cases[] = {
        {"3.1.0.25", " Ver 3.1.0.25"},
        {"03.01.00.025", " Ver 3.1.0.25"},
        {"3.1", " Ver 3.1.0.0"},
        {"", ""},
        {"3.x", ""},
        {"1.2.3.4.5", ""},
        {"70000.0.0.0", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextoVersion(QString::fromLatin1(c.version)).toStdString(), c.text) << c.version;
    EXPECT_EQ(VersionPrograma(), TextoVersion(QStringLiteral(TARVEX_VERSION_TEXT)));
    EXPECT_TRUE(VersionPrograma().startsWith(QStringLiteral(" Ver ")));
    // The version text brings its own leading space, so it can be appended directly to a window
    // title. mid(5) removes the five characters of " Ver " and leaves the numbers.
    EXPECT_EQ(QStringLiteral("TarvexDB - Dahua") + VersionPrograma(),
              QStringLiteral("TarvexDB - Dahua Ver ") + TextoVersion(QStringLiteral(TARVEX_VERSION_TEXT)).mid(5));
}

// What a value read from outside is refused for, and the walks over days that
// never start from an empty or out-of-range date.
TEST(Fechas, ReasonsRangesAndWalks)
{
    struct Caso {
        QVariant v;
        const char* motivo;
    };
    // An empty reason means the value is accepted. The accepted range runs from 1900-01-01
    // 00:00:00 to 2099-12-31 23:59:59, both ends included. Refusals repeat the value: text that
    // cannot be read comes back as given, while dates are written day first, a plain QDate with
    // midnight as its time.
    const Caso casos[] = {
        {QVariant(), "sin fecha"},
        {QVariant(QMetaType(QMetaType::QDateTime)), "sin fecha"},
        {QDateTime(), "sin fecha"},
        {QStringLiteral("  "), "sin fecha"},
        {QStringLiteral("2025-02-30 08:00:00"), "fecha no válida: 2025-02-30 08:00:00"},
        {QDateTime(QDate(1858, 11, 17), QTime(0, 0)), "fecha fuera de rango: 17/11/1858 00:00:00"},
        {QDate(2100, 1, 1), "fecha fuera de rango: 01/01/2100 00:00:00"},
        {QDateTime(QDate(1900, 1, 1), QTime(0, 0)), ""},
        {QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59)), ""},
        {QStringLiteral("2025-03-03T08:00:00"), ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(fechas::motivo(c.v), QString::fromUtf8(c.motivo)) << c.motivo;

    const QDate lunes(2025, 3, 3);
    QList<QDate> dias;
    // Both ends are visited, so three days from Monday to Wednesday. A callback that returns
    // nothing lets the walk run to its end, which is reported as true.
    EXPECT_TRUE(fechas::recorre(lunes, lunes.addDays(2), [&](const QDate& d) { dias << d; }));
    EXPECT_EQ(dias, (QList<QDate>{lunes, lunes.addDays(1), lunes.addDays(2)}));
    EXPECT_EQ(fechas::diasDelRango(lunes, lunes.addDays(2)), 3);
    // A walk that is asked to stop, stops.
    int vistos = 0;
    // The callback returns true for the first day (1 < 2) and false for the second (2 < 2), so the
    // walk ends after two of the ten days and returns false.
    EXPECT_FALSE(fechas::recorre(lunes, lunes.addDays(9), [&](const QDate&) { return ++vistos < 2; }));
    EXPECT_EQ(vistos, 2);
    // The pairs are, in order: no start, no end, end before start, start below the accepted range
    // and end above it. For each of them the callback must not run even once, hence the failure in
    // its body.
    for (const auto& [ini, fin] : {std::pair{QDate(), lunes}, std::pair{lunes, QDate()}, std::pair{lunes, lunes.addDays(-1)},
                                   std::pair{QDate(1858, 11, 17), lunes}, std::pair{lunes, QDate(2100, 1, 1)}}) {
        EXPECT_FALSE(fechas::rangoValido(ini, fin));
        EXPECT_EQ(fechas::diasDelRango(ini, fin), 0);
        EXPECT_FALSE(fechas::recorre(ini, fin, [](const QDate&) { ADD_FAILURE(); }));
    }
    EXPECT_EQ(fechas::texto(QDate()), QStringLiteral("(sin fecha)"));
    EXPECT_EQ(fechas::texto(QDateTime()), QStringLiteral("(sin fecha)"));
    EXPECT_EQ(fechas::texto(lunes), QStringLiteral("03/03/2025"));
}
