/*
 * Opens short connections of its own through Firebird's C API to change or read a database's write
 * mode. Both public calls go through attach(), which packs the login and options into one
 * parameter buffer. setForcedWrites() passes the mode as such an option, so attaching is what
 * makes the change, while forcedWrites() asks the open connection. Each connection that opens is
 * detached before the call returns.
 */
#include "dbtool/creation/write_mode.h"

#include "shared/db/client_status.h"

#include <QByteArray>

namespace tarvex::dbtool {

namespace {

void addString(QByteArray& dpb, char tag, const QByteArray& value)
{
    // An entry is a tag, one length byte and the value, so a value cannot take more than 255
    // bytes.
    dpb.append(tag);
    dpb.append(char(qMin<qsizetype>(value.size(), 255)));
    dpb.append(value.left(255));
}

bool attach(const db::ConnectionSettings& s, const QByteArray& extra, isc_db_handle* handle, QString* error = nullptr)
{
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    addString(dpb, isc_dpb_user_name, s.user.toUtf8());
    addString(dpb, isc_dpb_password, s.password.toUtf8());
    dpb.append(extra);
    const QByteArray target = db::firebirdTarget(s).toUtf8();
    ISC_STATUS_ARRAY status{};
    if (isc_attach_database(status, short(target.size()), target.constData(), handle, short(dpb.size()),
                            dpb.constData())
        == 0)
        return true;
    if (error)
        *error = db::clientStatusText(status);
    return false;
}

} // namespace

bool setForcedWrites(const db::ConnectionSettings& settings, bool forced, QString* error)
{
    QByteArray extra;
    extra.append(char(isc_dpb_force_write));
    extra.append(char(1));
    extra.append(char(forced ? 1 : 0));
    isc_db_handle handle = 0;
    if (!attach(settings, extra, &handle, error))
        return false;
    ISC_STATUS_ARRAY status{};
    isc_detach_database(status, &handle);
    return true;
}

bool forcedWrites(const db::ConnectionSettings& settings)
{
    isc_db_handle handle = 0;
    if (!attach(settings, {}, &handle))
        return false;
    const char items[] = {isc_info_forced_writes, isc_info_end};
    char buffer[64] = {};
    ISC_STATUS_ARRAY status{};
    bool forced = false;
    if (isc_database_info(status, &handle, short(sizeof items), items, short(sizeof buffer), buffer) == 0
        && buffer[0] == isc_info_forced_writes) {
        // The reply holds the item code, a two-byte length with the low byte first, and the value,
        // which therefore starts at offset 3.
        const short len = short(isc_vax_integer(buffer + 1, 2));
        forced = isc_vax_integer(buffer + 3, len) != 0;
    }
    isc_detach_database(status, &handle);
    return forced;
}

} // namespace tarvex::dbtool
