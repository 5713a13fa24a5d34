/*
 * Turns cell values into the text a grid column shows. formatValue takes the caller's format or,
 * if that is empty, the one editItemSettings gives for the item, and then branches on the item.
 * Date items are split into a date and a time and laid out by formatParts; number items go through
 * formatNumber, which picks a section and lets applySection place the digits. Values that fit
 * neither path fall back to their plain text. The only shared data are the constant Spanish name
 * tables.
 */
#include "platform/grid/editrepository.h"

#include "shared/variant_kind.h"

#include <QDateTime>
#include <QStringList>
#include <cmath>

namespace tarvex::grid {

namespace {

constexpr Qt::Alignment kCentred = Qt::AlignHCenter | Qt::AlignVCenter;

const char* const kMonths[12] = {"enero", "febrero", "marzo",      "abril",   "mayo",      "junio",
                                 "julio", "agosto",  "septiembre", "octubre", "noviembre", "diciembre"};
// Starts on Monday because QDate::dayOfWeek() counts from 1 for Monday; the callers subtract 1.
const char* const kDays[7] = {"lunes", "martes", "miércoles", "jueves", "viernes", "sábado", "domingo"};

QString shortName(const char* name)
{
    // Decoded before it is cut, so that three letters are kept and not three bytes: "miércoles"
    // gives "mié", where a byte cut would split the é.
    return QString::fromUtf8(name).left(3);
}

// Date and time parts of a value, without building a local date-time
// (which would consult the time zone on every cell).
bool dateAndTime(const QVariant& v, QDate* d, QTime* t)
{
    switch (v.typeId()) {
    case QMetaType::QDate: *d = v.toDate(); *t = QTime(0, 0); break;
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        *d = dt.date();
        *t = dt.time();
        break;
    }
    // A time alone gets the zero day of OLE dates. Without a valid date the function would return
    // false and the time would not be formatted.
    case QMetaType::QTime: *d = QDate(1899, 12, 30); *t = v.toTime(); break;
    // Other types, text among them, go through QVariant's own conversion. What cannot be converted
    // yields an invalid date and so a false result.
    default: {
        const QDateTime dt = v.toDateTime();
        *d = dt.date();
        *t = dt.time();
        break;
    }
    }
    // Callers must check this before formatting: an invalid QDate has month 0, which would index
    // the name tables at -1.
    return d->isValid();
}

QString pad2(int v)
{
    QString s(2, QChar('0'));
    s[0] = QChar('0' + (v / 10) % 10);
    s[1] = QChar('0' + v % 10);
    return v >= 100 ? QString::number(v) : s;
}

// Declared early because formatDate, outside this namespace block, calls it before its definition.
QString formatParts(const QDate& d, const QTime& t, const QString& format);

QString plainText(const QVariant& v)
{
    if (v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Double:
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 shows as 0.3.
    case QMetaType::Float: return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("Sí") : QStringLiteral("No");
    default: return v.toString();
    }
}

// One section of a number format applied to a value that is already
// positive (or signed when the format has a single section).
QString applySection(double value, const QString& section)
{
    // first and last enclose the digit places; the text outside them is copied as it stands. For
    // "$,0.00" they are 1 and 5 with point at 3, so 1234.5 becomes "1234.50", then "1,234.50",
    // then "$1,234.50".
    int first = -1, last = -1, point = -1;
    bool thousands = false;
    int intZeros = 0, decZeros = 0, decPlaces = 0;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == '0' || c == '#' || c == ',' || c == '.') {
            if (first < 0)
                first = i;
            last = i;
            if (c == ',')
                thousands = true;
            else if (c == '.')
                point = i;
            else if (point >= 0) {
                // Both "0" and "#" set how many decimals are rounded to; only the "0" places are
                // protected from the trimming below.
                ++decPlaces;
                if (c == '0')
                    ++decZeros;
            } else if (c == '0') {
                ++intZeros;
            }
        }
    }
    if (first < 0)
        return section;   // no digit places: the text alone
    const bool negative = value < 0;
    QString digits = QString::number(std::fabs(value), 'f', decPlaces);
    QString intPart = digits.section('.', 0, 0);
    QString decPart = decPlaces ? digits.section('.', 1, 1) : QString();
    // Drops trailing zeros that only a "#" asked for: 1.5 under "0.0#" is first "1.50" and ends as
    // "1.5".
    while (decPart.size() > decZeros && decPart.endsWith('0'))
        decPart.chop(1);
    // Without a "0" before the point, a zero integer part disappears: 0.5 under "#.00" gives
    // ".50".
    if (intPart == QLatin1String("0") && intZeros == 0)
        intPart.clear();
    while (intPart.size() < intZeros)
        intPart.prepend('0');
    // Works from right to left, so an inserted comma does not shift the positions still to come:
    // 1234567 becomes "1234,567" and then "1,234,567".
    if (thousands)
        for (int i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, ',');
    // Other characters among the integer places ("### ### ##0.00") keep their
    // place counted from the units, and show only when a digit stands left of them.
    const QString intPlaces = section.mid(first, (point >= 0 ? point : last + 1) - first);
    bool literals = false;
    for (QChar c : intPlaces)
        literals = literals || !(c == '0' || c == '#' || c == ',');
    if (literals && !thousands) {
        QString placed;
        int next = intPart.size() - 1;
        // Walks places and digits together from the units. For 34 under "### ##0" the digits run
        // out before the space is reached, so the result is "34" without a leading blank.
        for (int i = intPlaces.size() - 1; i >= 0; --i) {
            const QChar c = intPlaces[i];
            if (c == '0' || c == '#') {
                if (next >= 0)
                    placed.prepend(intPart[next--]);
            } else if (next >= 0) {
                placed.prepend(c);
            }
        }
        // Digits beyond the places are kept in front, so a short format does not cut the number:
        // 1234 under "0-0" gives "123-4".
        if (next >= 0)
            placed.prepend(intPart.left(next + 1));
        intPart = placed;
    }
    QString number = intPart;
    if (!decPart.isEmpty())
        number += '.' + decPart;
    // Zero under "#" has lost its digits by now; it still shows "0".
    if (number.isEmpty())
        number = QStringLiteral("0");
    // The minus goes before the leading text, so -5 under "$0" gives "-$5".
    return (negative ? QStringLiteral("-") : QString()) + section.left(first) + number + section.mid(last + 1);
}

} // namespace

QString formatNumber(double value, const QString& format)
{
    if (format.isEmpty())
        return QString::number(value, 'g', 15);
    // The second section carries its own minus, so it receives the value made positive. Under
    // "$,0.00;-$,0.00", -1234.5 gives "-$1,234.50" with a single sign.
    const QStringList sections = format.split(';');
    // An empty negative or zero section falls back to the positive one.
    if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty())
        return applySection(-value, sections[1]);
    // Tests for exact zero: 0.001 still uses the positive section, even if it rounds to zero
    // there.
    if (value == 0 && sections.size() >= 3 && !sections[2].isEmpty())
        return applySection(0, sections[2]);
    return applySection(value, sections[0]);
}

QString formatDate(const QDateTime& dt, const QString& format)
{
    return formatParts(dt.date(), dt.time(), format);
}

namespace {

QString formatParts(const QDate& d, const QTime& t, const QString& format)
{
    // Reads the format in runs of one repeated letter, ignoring case; the length of the run
    // chooses between number, padded number, short name and full name.
    QString out;
    bool afterHour = false;
    for (int i = 0; i < format.size();) {
        const QChar c = format[i].toLower();
        int n = 1;
        while (i + n < format.size() && format[i + n].toLower() == c)
            ++n;
        switch (c.unicode()) {
        case 'd':
            if (n == 1) out += QString::number(d.day());
            else if (n == 2) out += pad2(d.day());
            else if (n == 3) out += shortName(kDays[d.dayOfWeek() - 1]);
            else out += QString::fromUtf8(kDays[d.dayOfWeek() - 1]);
            afterHour = false;
            break;
        case 'm':
            // One or two m after an hour mean minutes, so "hh:mm" shows minutes while "dd/mm"
            // shows the month. Three or more m stay a month name.
            if (afterHour && n <= 2) {
                out += n == 1 ? QString::number(t.minute()) : pad2(t.minute());
            } else if (n == 1) out += QString::number(d.month());
            else if (n == 2) out += pad2(d.month());
            else if (n == 3) out += shortName(kMonths[d.month() - 1]);
            else out += QString::fromUtf8(kMonths[d.month() - 1]);
            afterHour = false;
            break;
        case 'y':
            out += n <= 2 ? pad2(d.year() % 100)
                          : QStringLiteral("%1").arg(d.year(), 4, 10, QChar('0'));
            afterHour = false;
            break;
        case 'h':
            out += n == 1 ? QString::number(t.hour()) : pad2(t.hour());
            afterHour = true;
            break;
        case 'n':
            out += n == 1 ? QString::number(t.minute()) : pad2(t.minute());
            afterHour = false;
            break;
        case 's':
            out += n == 1 ? QString::number(t.second()) : pad2(t.second());
            afterHour = false;
            break;
        // Copied from format rather than from c, which is lower-cased. afterHour is left alone
        // here, or the colon in "hh:mm" would turn the minutes into a month.
        default:
            out += format.mid(i, n);
            break;
        }
        i += n;
    }
    return out;
}

} // namespace

EditItemSettings editItemSettings(EditItem item)
{
    // Starts from the defaults of the struct, so each case names only what differs. The switch has
    // no default label, which lets compilers that check enum switches report an item left out.
    EditItemSettings s;
    switch (item) {
    case EditItem::None: break;
    case EditItem::Label: s.alignment = kCentred; break;
    case EditItem::LabelLeft: s.elide = true; break;
    case EditItem::Time: s.alignment = kCentred; s.displayFormat = QStringLiteral("hh:nn"); break;
    case EditItem::Button: s.alignment = kCentred; break;
    case EditItem::CheckBox: s.alignment = kCentred; break;
    case EditItem::Spin: s.alignment = kCentred; break;
    case EditItem::DateTime: s.displayFormat = QStringLiteral("dd/mm/yyyy hh:nn"); break;
    case EditItem::DateDay: s.alignment = kCentred; s.readOnly = true; s.displayFormat = QStringLiteral("ddd "); break;
    case EditItem::Date: s.alignment = kCentred; s.readOnly = true; s.displayFormat = QStringLiteral("dd/mm/yyyy"); break;
    // Any run of four or more m gives the full month name, so five work like four.
    case EditItem::Mes: s.alignment = kCentred; s.displayFormat = QStringLiteral("mmmmm"); break;
    case EditItem::Year: s.alignment = kCentred; s.displayFormat = QStringLiteral("yyyy"); break;
    case EditItem::Date2: s.displayFormat = QStringLiteral("dd/mmm/yyyy ddd "); break;
    case EditItem::Date2Centrada: s.alignment = kCentred; s.displayFormat = QStringLiteral("dd/mmm/yyyy ddd "); break;
    case EditItem::StatusPeriodo: break;
    case EditItem::Currency: s.alignment = Qt::AlignRight | Qt::AlignVCenter; s.displayFormat = QStringLiteral("$,0.00;-$,0.00"); break;
    case EditItem::Currency2Decimales: s.alignment = Qt::AlignRight | Qt::AlignVCenter; s.displayFormat = QStringLiteral(",0.00;-,0.00"); break;
    // The percent sign is plain text: 12.5 shows as "12.50%", so values must already be
    // percentages.
    case EditItem::PorCien: s.alignment = Qt::AlignRight | Qt::AlignVCenter; s.displayFormat = QStringLiteral(",0.00%;-,0.00%"); break;
    case EditItem::Decimal: s.alignment = kCentred; s.displayFormat = QStringLiteral("0;-,0"); break;
    case EditItem::Memo: s.readOnly = true; break;
    case EditItem::Image: s.alignment = kCentred; s.readOnly = true; break;
    }
    return s;
}

QString formatValue(EditItem item, const QVariant& value, const QString& formatOverride)
{
    if (value.isNull() || !value.isValid())
        return QString();
    // An override replaces only the format; the item still decides whether the value is read as a
    // date or a number.
    const QString format = formatOverride.isEmpty() ? editItemSettings(item).displayFormat : formatOverride;
    switch (item) {
    case EditItem::Time:
    case EditItem::DateTime:
    case EditItem::DateDay:
    case EditItem::Date:
    case EditItem::Mes:
    case EditItem::Year:
    case EditItem::Date2:
    case EditItem::Date2Centrada: {
        QDate d;
        QTime t;
        // Text that is no date is shown as it came instead of being blanked.
        return dateAndTime(value, &d, &t) ? formatParts(d, t, format) : value.toString();
    }
    case EditItem::Currency:
    case EditItem::Currency2Decimales:
    case EditItem::PorCien:
    case EditItem::Decimal: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        // Numeric text is formatted too: "12.5" as Currency gives "$12.50", while "abc" stays
        // "abc".
        return ok ? formatNumber(d, format) : value.toString();
    }
    case EditItem::CheckBox: {
        bool on = value.toBool();
        // QVariant takes nearly any non-empty text as true, "N" included, so text counts as
        // checked only for 1 or true.
        if (value.typeId() == QMetaType::QString)
            on = value.toString().trimmed() == QLatin1String("1") || value.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        return on ? QStringLiteral("Sí") : QStringLiteral("No");
    }
    case EditItem::Image:
        return QString();   // drawn, never written as text (exports leave it empty)
    case EditItem::StatusPeriodo: {
        bool ok = false;
        const int i = value.toInt(&ok);
        if (ok && i == 0)
            return QStringLiteral("Abierto");
        if (ok && i == 1)
            return QStringLiteral("Cerrado");
        return value.toString();
    }
    // The items that get here have no display format of their own, so the block below runs only
    // when the caller passed one.
    default:
        break;
    }
    if (!format.isEmpty()) {
        if (isNumberValue(value))
            return formatNumber(value.toDouble(), format);
        const int t = value.typeId();
        QDate d;
        QTime tm;
        // The type is tested first because dateAndTime also converts text; ordinary strings must
        // not be turned into dates here.
        if ((t == QMetaType::QDate || t == QMetaType::QDateTime || t == QMetaType::QTime) && dateAndTime(value, &d, &tm))
            return formatParts(d, tm, format);
    }
    return plainText(value);
}

} // namespace tarvex::grid
