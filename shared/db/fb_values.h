#pragma once
// Descriptor areas of the Firebird client API and the conversions between
// their column buffers and Qt values, shared by the connection driver and
// the read-only query of the users' own statements.
#include "shared/zona_vigente.h"

#include <ibase.h>

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

#include <memory>
#include <vector>

namespace tarvex::db::fb {

struct SqldaDeleter {
    void operator()(XSQLDA* p) const;
};
using Sqlda = std::unique_ptr<XSQLDA, SqldaDeleter>;

// A descriptor area with room for n variables (at least one).
Sqlda allocSqlda(short n);

// The buffers of a descriptor area: one per variable, aligned for any type.
struct Buffers {
    std::vector<std::unique_ptr<double[]>> data;
    std::vector<short> nulls;

    // Gives every variable of `da` a buffer for its described type and length.
    void bind(XSQLDA* da);
};

// True when the status vector holds the engine code `code`.
bool hasCode(const ISC_STATUS* status, ISC_STATUS code);

QDate dateOf(ISC_DATE d);
ISC_DATE iscDate(const QDate& d);
QTime timeOf(ISC_TIME t);
ISC_TIME iscTime(const QTime& t);

// A value bound to a parameter, converted as the engine converts it: false,
// with *why a clear text, when the value cannot be read as the parameter's
// type or does not fit it (the statement then fails instead of storing a
// different value).
// Integers of the engine's SMALLINT, INTEGER and BIGINT (`sqlType` SQL_SHORT,
// SQL_LONG, SQL_INT64), scaled by 10^-scale for NUMERIC and DECIMAL; a
// fraction is rounded half away from zero, as the engine rounds it.
bool toInteger(const QVariant& v, short sqlType, short scale, qint64* out, QString* why);
// FLOAT (`single`) and DOUBLE PRECISION.
bool toFloating(const QVariant& v, bool single, double* out, QString* why);
// DATE, TIME and TIMESTAMP: Qt's date and time types, or text in ISO form
// (2026-12-17, 08:30:00, 2026-12-17T08:30:00); the year from 1 to 9999.
bool toDate(const QVariant& v, QDate* out, QString* why);
bool toTime(const QVariant& v, QTime* out, QString* why);
bool toTimestamp(const QVariant& v, QDateTime* out, QString* why);

// How a column becomes a value.
enum class ReadStyle {
    // As the program reads its own tables: CHAR with its padding, every text
    // as UTF-8, a BLOB as its bytes, a typed null for NULL.
    Program,
    // As a grid shows a user's query: CHAR without trailing blanks, OCTETS in
    // hexadecimal, a text BLOB as text, an invalid QVariant for NULL.
    Display,
};

// Local date-times made from stored timestamps. Making one takes the zone's
// rules (a conversion from local time) and the same timestamps recur (the
// planned marks of many rows): each is made once and kept while the zone is
// the one it was made in.
class LocalTimestamps {
public:
    // Before a statement runs: forgets them when the zone changed.
    void refresh();
    // QDateTime(date, time) of the timestamp, in local time.
    QDateTime value(const ISC_TIMESTAMP& ts);

private:
    struct Stored {
        ISC_DATE date = 0;
        ISC_TIME time = 0;
        bool operator==(const Stored&) const = default;
    };
    HechosEnLaZona<Stored, QDateTime> m_made;
};

// The value of one output variable after a fetch. A BLOB is read through the
// attachment and transaction given. False (status filled) when reading a
// BLOB fails. A timestamp comes from `timestamps` when given.
bool readValue(const XSQLVAR& v, ReadStyle style, isc_db_handle* db, isc_tr_handle* tr, ISC_STATUS* status,
               QVariant* value, LocalTimestamps* timestamps = nullptr);

// The Qt type a column of this described type is read as.
QMetaType metaTypeOf(const XSQLVAR& v);

} // namespace tarvex::db::fb
