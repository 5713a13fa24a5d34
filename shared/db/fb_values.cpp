/*
 * Converts between the raw column buffers of the Firebird client and Qt values, in both
 * directions. For reading, allocSqlda makes a descriptor area, bind gives its described variables
 * memory, and after a fetch readValue turns one variable into a QVariant, going back to the server
 * only for a BLOB. For writing, toInteger, toFloating, toDate, toTime and toTimestamp check a
 * QVariant against the parameter's type; they fill *out only on success and otherwise return false
 * through refuse, with a text for the user. The date and time helpers translate the engine's day
 * and tick counts.
 */
#include "shared/db/fb_values.h"

#include "shared/variant_kind.h"

#include <QDateTime>
#include <QRegularExpression>

#include <array>
#include <cmath>
#include <limits>

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace tarvex::db::fb {

namespace {

constexpr short kCharsetOctets = 1;
constexpr short kBlobText = 1;

// Only Display style turns OCTETS into hexadecimal: the bytes 0x01 0xAB show as 01ab. Program
// style reads the same bytes as UTF-8.
QString text(const char* bytes, int length, short subtype, ReadStyle style)
{
    // The character set is the low byte of the subtype and the collation is above it, so the
    // comparison needs the mask.
    if (style == ReadStyle::Display && (subtype & 0xFF) == kCharsetOctets)
        return QString::fromLatin1(QByteArray(bytes, length).toHex());
    return QString::fromUtf8(bytes, length);
}

// A scale of 0 or more gives the integer itself, as a 64-bit value. A negative one divides by ten
// once per decimal: 12345 with scale -2 goes through 1234.5 to 123.45, as a double.
QVariant scaled(qint64 value, short scale)
{
    if (scale >= 0)
        return QVariant(value);
    double d = double(value);
    for (short s = scale; s < 0; ++s)
        d /= 10.0;
    return QVariant(d);
}

// Copies the bytes instead of casting the pointer, so that reading a T out of a char buffer breaks
// no alignment or aliasing rule.
template <typename T>
T load(const char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Reads segments until the engine reports the end of the BLOB. On false, `status` still holds the
// error of the open or of the read that failed, and *value is untouched.
bool readBlob(const XSQLVAR& v, ReadStyle style, isc_db_handle* db, isc_tr_handle* tr, ISC_STATUS* status,
              QVariant* value)
{
    ISC_QUAD id = load<ISC_QUAD>(v.sqldata);
    isc_blob_handle blob = 0;
    if (isc_open_blob2(status, db, tr, &blob, &id, 0, nullptr))
        return false;
    // An empty BLOB is an empty value, never a null one.
    QByteArray bytes("", 0);
    char segment[16384];
    for (;;) {
        unsigned short got = 0;
        // isc_segment is not a failure: the segment was longer than the buffer and the next call
        // goes on with it. A segment of 40000 bytes arrives as 16384, 16384 and 7232.
        const ISC_STATUS rc = isc_get_segment(status, &blob, &got, sizeof segment, segment);
        if (rc != 0 && rc != isc_segment)
            break;
        bytes.append(segment, got);
    }
    // The loop ends on the normal end and on a real error alike; only this code tells them apart.
    const bool ended = status[1] == isc_segstr_eof;
    // Closing writes to a vector of its own, so it cannot overwrite the read error the caller is
    // to see.
    ISC_STATUS_ARRAY closing{};
    isc_close_blob(closing, &blob);
    if (!ended)
        return false;
    // The end of the BLOB is itself reported as an error code. The vector is rewritten as a
    // success (tag 1, code 0, end), or a caller that looks at it after a good read would find a
    // failure.
    status[0] = 1;
    status[1] = 0;
    status[2] = isc_arg_end;
    if (style == ReadStyle::Display && v.sqlsubtype == kBlobText)
        *value = QString::fromUtf8(bytes);
    else
        *value = bytes;
    return true;
}

// The value as the message shows it: short, on one line.
QString shown(const QVariant& v)
{
    QString t = v.toString().simplified();
    if (t.size() > 40)
        t = t.left(40) + QStringLiteral("…");
    return QStringLiteral("«") + t + QStringLiteral("»");
}

bool isText(const QVariant& v)
{
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray;
}

// Any type other than SQL_SHORT and SQL_LONG is named BIGINT, the same split toInteger makes for
// its limits.
QString typeText(short sqlType)
{
    switch (sqlType) {
    case SQL_SHORT: return QStringLiteral("SMALLINT");
    case SQL_LONG: return QStringLiteral("INTEGER");
    default: return QStringLiteral("BIGINT");
    }
}

// Returns false in every case, so a converter can refuse and leave in one statement. `why` may be
// null.
bool refuse(QString* why, const QString& text)
{
    if (why)
        *why = text;
    return false;
}

// A number written in text: digits with an optional sign, decimal point and
// exponent (the forms the engine reads).
bool numberText(const QString& t, bool* integral)
{
    // "12" is whole; "12.", ".5" and "1e3" are only decimal, so toInteger reads them through a
    // double. An empty text, "nan" and "0x10" match neither pattern.
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    static const QRegularExpression decimal(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    *integral = whole.match(t).hasMatch();
    return *integral || decimal.match(t).hasMatch();
}

bool isFloating(const QVariant& v)
{
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

// Integers of any width, and a bool as 0 or 1.
bool isIntegral(const QVariant& v)
{
    return isNumberOrBoolValue(v) && !isFloating(v);
}

bool inYears(const QDate& d)
{
    return d.year() >= 1 && d.year() <= 9999;
}

} // namespace

bool toInteger(const QVariant& v, short sqlType, short scale, qint64* out, QString* why)
{
    const qint64 lo = sqlType == SQL_SHORT ? -32768 : sqlType == SQL_LONG ? qint64(INT32_MIN) : INT64_MIN;
    const qint64 hi = sqlType == SQL_SHORT ? 32767 : sqlType == SQL_LONG ? qint64(INT32_MAX) : INT64_MAX;
    // The text of a value out of range, written only when one is refused.
    const auto range = [&] {
        return QStringLiteral("el valor %1 no cabe en un %2").arg(shown(v), typeText(sqlType))
            + (scale < 0 ? QStringLiteral(" con %1 decimales").arg(-scale) : QString())
            + QStringLiteral(" (de %1 a %2)").arg(lo).arg(hi);
    };
    // Scale -2 gives 100, and 0 or more gives 1. The scale must not go below -18: 10^18 fits in a
    // qint64 and 10^19 does not.
    qint64 factor = 1;
    for (short s = scale; s < 0; ++s)
        factor *= 10;

    // Only one of `n` and `d` gets the value, and `integral` says which. Whole numbers stay in
    // `n`, so that large ones are not rounded by a double.
    bool integral = isIntegral(v);
    double d = 0;
    qint64 n = 0;
    // Unsigned values are checked before the conversion to signed, where one above INT64_MAX would
    // turn negative and might pass the limits.
    if (v.typeId() == QMetaType::ULongLong || v.typeId() == QMetaType::ULong) {
        if (v.toULongLong() > quint64(INT64_MAX))
            return refuse(why, range());
        n = qint64(v.toULongLong());
    } else if (integral) {
        n = v.toLongLong();
    } else if (isFloating(v)) {
        d = v.toDouble();
    } else if (isText(v)) {
        const QString t = v.toString().trimmed();
        if (!numberText(t, &integral))
            return refuse(why, QStringLiteral("el texto %1 no es un número").arg(shown(v)));
        // The text already has the form of a number, so parsing can fail only because of its
        // magnitude; hence the out-of-range message.
        bool ok = true;
        if (integral)
            n = t.toLongLong(&ok);
        else
            d = t.toDouble(&ok);
        if (!ok)
            return refuse(why, range());
    } else {
        return refuse(why, QStringLiteral("un valor de tipo %1 no es un número").arg(QLatin1String(v.typeName())));
    }
    qint64 scaled = 0;
    if (integral) {
        // True when the product does not fit in 64 bits: 10^17 with two decimals would be 10^19.
        if (__builtin_mul_overflow(n, factor, &scaled))
            return refuse(why, range());
    } else {
        // std::round takes halves away from zero: with scale 0, 12.5 gives 13 and -12.5 gives -13.
        const double x = std::round(d * double(factor));
        // This must come before the cast, which is undefined for a double outside the qint64
        // range. The lower limit, -2^63, is itself a valid qint64 and 2^63 is not, so one
        // comparison is strict and the other is not.
        if (!std::isfinite(x) || x < -9.2233720368547758e18 || x >= 9.2233720368547758e18)
            return refuse(why, range());
        scaled = qint64(x);
    }
    if (scaled < lo || scaled > hi)
        return refuse(why, range());
    *out = scaled;
    return true;
}

bool toFloating(const QVariant& v, bool single, double* out, QString* why)
{
    double d = 0;
    if (isIntegral(v) || isFloating(v)) {
        d = v.toDouble();
    } else if (isText(v)) {
        const QString t = v.toString().trimmed();
        bool integral = false;
        bool ok = numberText(t, &integral);
        if (ok)
            d = t.toDouble(&ok);
        if (!ok)
            return refuse(why, QStringLiteral("el texto %1 no es un número").arg(shown(v)));
    } else {
        return refuse(why, QStringLiteral("un valor de tipo %1 no es un número").arg(QLatin1String(v.typeName())));
    }
    // A FLOAT has the smaller range: 1e39 is refused for it and accepted for DOUBLE PRECISION.
    // *out is a double in both cases.
    if (!std::isfinite(d) || (single && std::fabs(d) > double(std::numeric_limits<float>::max())))
        return refuse(why, QStringLiteral("el valor %1 no cabe en un %2")
                               .arg(shown(v), single ? QStringLiteral("FLOAT") : QStringLiteral("DOUBLE PRECISION")));
    *out = d;
    return true;
}

// A date-time is accepted and its time dropped. Text that does not read as a date is tried as a
// date-time.
bool toDate(const QVariant& v, QDate* out, QString* why)
{
    QDate d;
    if (v.typeId() == QMetaType::QDate)
        d = v.toDate();
    else if (v.typeId() == QMetaType::QDateTime)
        d = v.toDateTime().date();
    else if (isText(v)) {
        const QString t = v.toString().trimmed();
        d = QDate::fromString(t, Qt::ISODate);
        if (!d.isValid())
            d = QDateTime::fromString(t, Qt::ISODateWithMs).date();
    } else
        return refuse(why, QStringLiteral("un valor de tipo %1 no es una fecha").arg(QLatin1String(v.typeName())));
    // Validity goes before the year check: an invalid QDate answers year 0 and would otherwise be
    // reported as out of range.
    if (!d.isValid())
        return refuse(why, QStringLiteral("el valor %1 no es una fecha válida (AAAA-MM-DD)").arg(shown(v)));
    if (!inYears(d))
        return refuse(why, QStringLiteral("la fecha %1 está fuera de los años 1 a 9999").arg(shown(v)));
    *out = d;
    return true;
}

// A QDate is refused by its type, as it has no time to give. Text that does not parse leaves an
// invalid QTime, which is distinct from midnight.
bool toTime(const QVariant& v, QTime* out, QString* why)
{
    QTime t;
    if (v.typeId() == QMetaType::QTime)
        t = v.toTime();
    else if (v.typeId() == QMetaType::QDateTime)
        t = v.toDateTime().time();
    else if (isText(v))
        t = QTime::fromString(v.toString().trimmed(), Qt::ISODateWithMs);
    else
        return refuse(why, QStringLiteral("un valor de tipo %1 no es una hora").arg(QLatin1String(v.typeName())));
    if (!t.isValid())
        return refuse(why, QStringLiteral("el valor %1 no es una hora válida (HH:MM:SS)").arg(shown(v)));
    *out = t;
    return true;
}

// A value with a date alone, whether a QDate or a text, becomes midnight of that day in local
// time.
bool toTimestamp(const QVariant& v, QDateTime* out, QString* why)
{
    QDateTime dt;
    if (v.typeId() == QMetaType::QDateTime)
        dt = v.toDateTime();
    else if (v.typeId() == QMetaType::QDate)
        dt = QDateTime(v.toDate(), QTime(0, 0));
    else if (isText(v)) {
        const QString t = v.toString().trimmed();
        dt = QDateTime::fromString(t, Qt::ISODateWithMs);
        if (!dt.isValid()) {
            const QDate d = QDate::fromString(t, Qt::ISODate);
            if (d.isValid())
                dt = QDateTime(d, QTime(0, 0));
        }
    } else
        return refuse(why, QStringLiteral("un valor de tipo %1 no es una fecha y hora").arg(QLatin1String(v.typeName())));
    if (!dt.isValid())
        return refuse(why, QStringLiteral("el valor %1 no es una fecha y hora válida (AAAA-MM-DD HH:MM:SS)").arg(shown(v)));
    if (!inYears(dt.date()))
        return refuse(why, QStringLiteral("la fecha %1 está fuera de los años 1 a 9999").arg(shown(v)));
    *out = dt;
    return true;
}

// Pairs with the calloc in allocSqlda. The column buffers that sqldata points to belong to Buffers
// and are not released here.
void SqldaDeleter::operator()(XSQLDA* p) const
{
    std::free(p);
}

// The zeroed memory leaves the pointers of the variables null until bind sets them.
Sqlda allocSqlda(short n)
{
    const short count = n < 1 ? 1 : n;
    auto* p = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(count)));
    // The engine reads both fields when it describes a statement: sqln is the room available, and
    // sqld comes back with the number of variables the statement has.
    p->version = SQLDA_VERSION1;
    p->sqln = count;
    return Sqlda(p);
}

// Call it after the describe, which fills sqld and sqllen, and only when sqld is no greater than
// sqln. Binding again frees the earlier buffers, and the descriptor must not be used once this
// object is gone.
void Buffers::bind(XSQLDA* da)
{
    data.clear();
    // Sized in full before the loop, because sqlind keeps pointers into this vector and a later
    // growth would move its elements.
    nulls.assign(size_t(da->sqld), 0);
    for (short i = 0; i < da->sqld; ++i) {
        XSQLVAR& v = da->sqlvar[i];
        const size_t bytes = size_t(v.sqllen) + 2;   // VARCHAR carries its length first
        // Allocating doubles aligns the buffer for the types read from it. A VARCHAR of 10 bytes
        // needs 12 with its length and gets two doubles, 16 bytes. Growth of `data` moves the
        // owners, not the arrays, so sqldata stays valid.
        data.emplace_back(new double[bytes / sizeof(double) + 1]());
        v.sqldata = reinterpret_cast<ISC_SCHAR*>(data.back().get());
        v.sqlind = &nulls[size_t(i)];
    }
}

bool hasCode(const ISC_STATUS* status, ISC_STATUS code)
{
    // The vector is a list of clusters: tag, value(s), ... ended by 0.
    for (const ISC_STATUS* p = status; *p != isc_arg_end;) {
        const ISC_STATUS tag = *p++;
        if (tag == isc_arg_gds && *p == code)
            return true;
        // A cstring cluster has two values, a length and a pointer; the others have one. A wrong
        // step would take a value for a tag and lose the end of the list.
        p += (tag == isc_arg_cstring) ? 2 : 1;
    }
    return false;
}

QDate dateOf(ISC_DATE d)
{
    // Day 0 is 17 November 1858 (the modified Julian day).
    return QDate::fromJulianDay(qint64(d) + 2400001);
}

// The inverse of dateOf: 1 January 2000 is Julian day 2451545 and gives 51544. An invalid date
// gives 0, which is also a real day, so validity has to be checked beforehand.
ISC_DATE iscDate(const QDate& d)
{
    return d.isValid() ? ISC_DATE(d.toJulianDay() - 2400001) : 0;
}

QTime timeOf(ISC_TIME t)
{
    // ISC_TIME counts ten-thousandths of a second since midnight.
    return QTime::fromMSecsSinceStartOfDay(int(t / 10));
}

// The inverse of timeOf: 08:30:00 is 30600000 ms and gives 306000000. An invalid time gives 0, the
// same as midnight.
ISC_TIME iscTime(const QTime& t)
{
    return t.isValid() ? ISC_TIME(t.msecsSinceStartOfDay()) * 10 : 0;
}

// Has to agree with what readValue produces in Program style. In Display style a text BLOB comes
// as a QString instead.
QMetaType metaTypeOf(const XSQLVAR& v)
{
    // The lowest bit of sqltype only says that the column may be NULL, so it is masked off before
    // comparing types.
    switch (v.sqltype & ~1) {
    case SQL_TEXT:
    case SQL_VARYING:
        return QMetaType::fromType<QString>();
    case SQL_SHORT:
    case SQL_LONG:
        return v.sqlscale < 0 ? QMetaType::fromType<double>() : QMetaType::fromType<int>();
    case SQL_INT64:
        return v.sqlscale < 0 ? QMetaType::fromType<double>() : QMetaType::fromType<qlonglong>();
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return QMetaType::fromType<double>();
    case SQL_TIMESTAMP:
        return QMetaType::fromType<QDateTime>();
    case SQL_TYPE_DATE:
        return QMetaType::fromType<QDate>();
    case SQL_TYPE_TIME:
        return QMetaType::fromType<QTime>();
    case SQL_BLOB:
        return QMetaType::fromType<QByteArray>();
    case SQL_BOOLEAN:
        return QMetaType::fromType<bool>();
    default:
        return QMetaType();
    }
}

namespace {

// The NULL of a column's type (metaTypeOf), made once for each type: rows of
// many NULL columns read them by the thousand.
const QVariant& nullOf(const XSQLVAR& v)
{
    constexpr int kTipos = 32;   // every type metaTypeOf answers has a smaller id
    static const auto nulos = [] {
        std::array<QVariant, kTipos> a;
        for (QMetaType t : {QMetaType::fromType<QString>(), QMetaType::fromType<int>(), QMetaType::fromType<double>(),
                            QMetaType::fromType<qlonglong>(), QMetaType::fromType<QDateTime>(),
                            QMetaType::fromType<QDate>(), QMetaType::fromType<QTime>(),
                            QMetaType::fromType<QByteArray>(), QMetaType::fromType<bool>()})
            a[t.id()] = QVariant(t);
        return a;
    }();
    const int id = metaTypeOf(v).id();
    // Slot 0 is never filled and stays an invalid QVariant, the answer for a column type
    // metaTypeOf does not know.
    return nulos[id > 0 && id < kTipos ? id : 0];
}

} // namespace

void LocalTimestamps::refresh()
{
    m_made.alDia();
}

// Builds the date-time with the same expression readValue uses when it is given no
// LocalTimestamps, so both ways give the same value.
QDateTime LocalTimestamps::value(const ISC_TIMESTAMP& ts)
{
    return m_made.valor({ts.timestamp_date, ts.timestamp_time},
                        [&ts] { return QDateTime(dateOf(ts.timestamp_date), timeOf(ts.timestamp_time)); });
}

// Needs a descriptor already bound and fetched. `db`, `tr` and `status` serve only BLOB columns;
// the other types return true without touching them.
bool readValue(const XSQLVAR& v, ReadStyle style, isc_db_handle* db, isc_tr_handle* tr, ISC_STATUS* status,
               QVariant* value, LocalTimestamps* timestamps)
{
    // The indicator counts only when the type is marked nullable, and a negative one means NULL.
    // This goes first because the data buffer then holds no value of the row.
    if ((v.sqltype & 1) && *v.sqlind < 0) {
        if (style == ReadStyle::Program)
            *value = nullOf(v);
        else
            *value = QVariant();
        return true;
    }
    const char* p = v.sqldata;
    switch (v.sqltype & ~1) {
    case SQL_TEXT: {
        QString s = text(p, v.sqllen, v.sqlsubtype, style);
        if (style == ReadStyle::Display) {
            // Only blanks at the end are padding: "  ab  " becomes "  ab", with its leading blanks
            // kept.
            qsizetype end = s.size();
            while (end > 0 && s.at(end - 1) == QLatin1Char(' '))
                --end;
            s.truncate(end);
        }
        *value = s;
        return true;
    }
    // The first two bytes hold the actual length and the text follows them; sqllen is just the
    // maximum.
    case SQL_VARYING:
        *value = text(p + 2, load<short>(p), v.sqlsubtype, style);
        return true;
    // Unscaled values are made int here, as metaTypeOf announces; scaled() would give a 64-bit
    // integer.
    case SQL_SHORT: {
        const ISC_SHORT n = load<ISC_SHORT>(p);
        *value = v.sqlscale < 0 ? scaled(n, v.sqlscale) : QVariant(int(n));
        return true;
    }
    case SQL_LONG: {
        const ISC_LONG n = load<ISC_LONG>(p);
        *value = v.sqlscale < 0 ? scaled(n, v.sqlscale) : QVariant(int(n));
        return true;
    }
    case SQL_INT64:
        *value = scaled(load<ISC_INT64>(p), v.sqlscale);
        return true;
    case SQL_FLOAT:
        *value = double(load<float>(p));
        return true;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        *value = load<double>(p);
        return true;
    case SQL_TYPE_DATE:
        *value = dateOf(load<ISC_DATE>(p));
        return true;
    case SQL_TYPE_TIME:
        *value = timeOf(load<ISC_TIME>(p));
        return true;
    case SQL_TIMESTAMP: {
        const ISC_TIMESTAMP ts = load<ISC_TIMESTAMP>(p);
        *value = timestamps ? timestamps->value(ts) : QDateTime(dateOf(ts.timestamp_date), timeOf(ts.timestamp_time));
        return true;
    }
    case SQL_BOOLEAN:
        *value = bool(*reinterpret_cast<const unsigned char*>(p));
        return true;
    case SQL_BLOB:
        return readBlob(v, style, db, tr, status, value);
    default:
        *value = QVariant();   // arrays and types no caller reads
        return true;
    }
}

} // namespace tarvex::db::fb
