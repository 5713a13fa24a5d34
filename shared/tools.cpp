/*
 * Stateless helpers that turn text into dates and amounts, minutes into hour text, and handle
 * small file jobs. Both date readers go through one converter and differ only in the table of
 * positions they pass. Unusable text brings no error: the caller gets a default part, a date 1000
 * days back or zero. No call leaves anything behind for the next, so their order does not matter.
 */
#include "shared/tools.h"
#include "shared/ansi.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

#include <iterator>

namespace tarvex {

namespace {

// A whole number: optional sign, then decimal digits only.
int partOr(const QString& text, int pos1, int len, int def)
{
    const QString part = text.mid(pos1 - 1, len);
    if (part.isEmpty())
        return def;
    int start = 0;
    if (part[0] == QLatin1Char('-') || part[0] == QLatin1Char('+'))
        start = 1;
    // A sign alone has no digits after it and takes the default. "-5" does pass and gives -5,
    // which the checks in convierte then turn down.
    if (start >= part.size())
        return def;
    for (int i = start; i < part.size(); ++i)
        if (part[i] < QLatin1Char('0') || part[i] > QLatin1Char('9'))
            return def;
    return part.toInt();
}

struct Layout {
    int day, month, year, hour, minute, second;   // 1-based positions
};

QDateTime convierte(const QString& text, const Layout& l, const QDateTime& now)
{
    // Parts are cut by position, so days and months need their leading zero. A date alone still
    // converts: "05/03/2024" read day first has no clock part and gives 5 March 2024 at 01:01:01.
    const int day = partOr(text, l.day, 2, 1);
    const int month = partOr(text, l.month, 2, 1);
    const int year = partOr(text, l.year, 4, 1900);
    const int hour = partOr(text, l.hour, 2, 1);
    const int minute = partOr(text, l.minute, 2, 1);
    const int second = partOr(text, l.second, 2, 1);
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, 0);
    // QDate accepts negative years, so the year range is tested apart.
    if (year < 1 || year > 9999 || !date.isValid() || !time.isValid())
        return now.addDays(-1000);
    return QDateTime(date, time);
}

// Two decimal digits per character position; the build's own constant.
constexpr char kTablaSP[] =
    "23200413160212292429140923130807031723262817040802160407161717112515082712260820232529171017060502271911";
static_assert(sizeof(kTablaSP) == 105, "104 digits");

} // namespace

QString CarpetaPrograma()
{
    return QCoreApplication::applicationDirPath();
}

QDateTime ConvierteFechaDMA(const QString& text, const QDateTime& now)
{
    return convierte(text, {1, 4, 7, 12, 15, 18}, now);
}

QDateTime ConvierteFechaAMD(const QString& text, const QDateTime& now)
{
    return convierte(text, {9, 6, 1, 12, 15, 18}, now);
}

double ExtraeNumero(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0.0;
    QString kept;
    for (QChar c : t)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char('-'))
            kept.append(c);
    // Parentheses mean a negative amount. A minus already in the text blocks this, otherwise
    // "(-5)" would become "--5", fail to parse and give 0.
    if (t.contains(QLatin1Char('(')) && t.contains(QLatin1Char(')')) && !t.contains(QLatin1Char('-')))
        kept.prepend(QLatin1Char('-'));
    bool ok = false;
    // The C locale keeps the point as decimal sign whatever the system's regional settings.
    const double v = QLocale::c().toDouble(kept, &ok);
    return ok ? v : 0.0;
}

qint64 msecsCalendario(const QDateTime& a, const QDateTime& b)
{
    // From 23:00 to 01:00 the next day: one day, 86400000, plus a clock difference of -79200000
    // gives 7200000, two hours.
    return a.date().daysTo(b.date()) * 86400000LL + a.time().msecsTo(b.time());
}

QString MinutosAHoras(quint64 minutes)
{
    // Written digit by digit: long lists format several of these per row,
    // and a printf per value was a tenth of their time.
    char16_t text[24];
    // Filled from the right end leftwards. The largest quint64 gives 18 digits of hours, so 21 of
    // the 24 places are the most ever used.
    char16_t* p = std::end(text);
    const quint64 m = minutes % 60u;
    *--p = char16_t(u'0' + m % 10u);
    *--p = char16_t(u'0' + m / 10u);
    *--p = u':';
    quint64 h = minutes / 60u;
    // Taken before the loop, which brings h down to 0.
    const bool unDigito = h < 10u;
    do {
        *--p = char16_t(u'0' + h % 10u);
        h /= 10u;
    } while (h);
    if (unDigito)
        *--p = u'0';
    return QString(reinterpret_cast<const QChar*>(p), std::end(text) - p);
}

QString MinutosAHorasConSigno(qint64 minutes)
{
    if (minutes >= 0)
        return MinutosAHoras(quint64(minutes));
    // Negated as unsigned, because the lowest qint64 has no positive counterpart in its own type.
    return QLatin1Char('-') + MinutosAHoras(0 - quint64(minutes));
}

bool writeFileAtomically(const QString& fileName, const QByteArray& bytes, QString* error)
{
    QSaveFile file(fileName);
    // The steps stop at the first failure. Without a commit QSaveFile drops its temporary copy and
    // the old file stays.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

qint64 TamanoArchivo(const QString& fileName)
{
    if (fileName.isEmpty())
        return -1;
    const QFileInfo fi(fileName);
    if (!fi.exists())
        return -1;
    return fi.isDir() ? 0 : fi.size();
}

QString EncriptaSP(const QString& text)
{
    // Raised as Windows-1252 bytes, round the 224 characters from the blank
    // up: every result is a character the file holds, and no line break.
    QByteArray bytes = ToAnsi(text.trimmed());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Plain char may be signed; without the cast, bytes from 128 up would count as below the
        // blank and be skipped.
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x20)
            continue;
        const qsizetype k = (i % 52) * 2;
        const int d = (kTablaSP[k] - '0') * 10 + (kTablaSP[k + 1] - '0');
        // Byte 255 raised by 1 is (223 + 1) % 224 = 0, which lands on the blank again.
        bytes[i] = static_cast<char>(0x20 + (b - 0x20 + d) % 224);
    }
    return FromAnsi(bytes);
}

} // namespace tarvex
