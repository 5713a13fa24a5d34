#include "shared/db/fb_values.h"

#include <QDateTime>

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace tarvex::db::fb {

namespace {

constexpr short kCharsetOctets = 1;
constexpr short kBlobText = 1;

QString text(const char* bytes, int length, short subtype, ReadStyle style)
{
    if (style == ReadStyle::Display && (subtype & 0xFF) == kCharsetOctets)
        return QString::fromLatin1(QByteArray(bytes, length).toHex());
    return QString::fromUtf8(bytes, length);
}

QVariant scaled(qint64 value, short scale)
{
    if (scale >= 0)
        return QVariant(value);
    double d = double(value);
    for (short s = scale; s < 0; ++s)
        d /= 10.0;
    return QVariant(d);
}

template <typename T>
T load(const char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

bool readBlob(const XSQLVAR& v, ReadStyle style, isc_db_handle* db, isc_tr_handle* tr, ISC_STATUS* status,
              QVariant* value)
{
    ISC_QUAD id = load<ISC_QUAD>(v.sqldata);
    isc_blob_handle blob = 0;
    if (isc_open_blob2(status, db, tr, &blob, &id, 0, nullptr))
        return false;
    QByteArray bytes;
    char segment[16384];
    for (;;) {
        unsigned short got = 0;
        const ISC_STATUS rc = isc_get_segment(status, &blob, &got, sizeof segment, segment);
        if (rc != 0 && rc != isc_segment)
            break;
        bytes.append(segment, got);
    }
    const bool ended = status[1] == isc_segstr_eof;
    ISC_STATUS_ARRAY closing{};
    isc_close_blob(closing, &blob);
    if (!ended)
        return false;
    status[0] = 1;
    status[1] = 0;
    status[2] = isc_arg_end;
    if (style == ReadStyle::Display && v.sqlsubtype == kBlobText)
        *value = QString::fromUtf8(bytes);
    else
        *value = bytes;
    return true;
}

} // namespace

void SqldaDeleter::operator()(XSQLDA* p) const
{
    std::free(p);
}

Sqlda allocSqlda(short n)
{
    const short count = n < 1 ? 1 : n;
    auto* p = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(count)));
    p->version = SQLDA_VERSION1;
    p->sqln = count;
    return Sqlda(p);
}

void Buffers::bind(XSQLDA* da)
{
    data.clear();
    nulls.assign(size_t(da->sqld), 0);
    for (short i = 0; i < da->sqld; ++i) {
        XSQLVAR& v = da->sqlvar[i];
        const size_t bytes = size_t(v.sqllen) + 2;   // VARCHAR carries its length first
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
        p += (tag == isc_arg_cstring) ? 2 : 1;
    }
    return false;
}

QDate dateOf(ISC_DATE d)
{
    // Day 0 is 17 November 1858 (the modified Julian day).
    return QDate::fromJulianDay(qint64(d) + 2400001);
}

ISC_DATE iscDate(const QDate& d)
{
    return d.isValid() ? ISC_DATE(d.toJulianDay() - 2400001) : 0;
}

QTime timeOf(ISC_TIME t)
{
    // ISC_TIME counts ten-thousandths of a second since midnight.
    return QTime::fromMSecsSinceStartOfDay(int(t / 10));
}

ISC_TIME iscTime(const QTime& t)
{
    return t.isValid() ? ISC_TIME(t.msecsSinceStartOfDay()) * 10 : 0;
}

QMetaType metaTypeOf(const XSQLVAR& v)
{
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

bool readValue(const XSQLVAR& v, ReadStyle style, isc_db_handle* db, isc_tr_handle* tr, ISC_STATUS* status,
               QVariant* value)
{
    if ((v.sqltype & 1) && *v.sqlind < 0) {
        *value = style == ReadStyle::Program ? QVariant(metaTypeOf(v)) : QVariant();
        return true;
    }
    const char* p = v.sqldata;
    switch (v.sqltype & ~1) {
    case SQL_TEXT: {
        QString s = text(p, v.sqllen, v.sqlsubtype, style);
        if (style == ReadStyle::Display) {
            qsizetype end = s.size();
            while (end > 0 && s.at(end - 1) == QLatin1Char(' '))
                --end;
            s.truncate(end);
        }
        *value = s;
        return true;
    }
    case SQL_VARYING:
        *value = text(p + 2, load<short>(p), v.sqlsubtype, style);
        return true;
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
        *value = QDateTime(dateOf(ts.timestamp_date), timeOf(ts.timestamp_time));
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
