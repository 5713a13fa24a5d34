#pragma once
// Messages of the Firebird client library, for the few calls made without Qt
// (creating a database, switching its write mode, a user's read-only query).
#include <ibase.h>

#include <QString>

namespace tarvex::db {

// The engine's messages of a failed client call, joined on one line so that
// they fit a line of the text log.
QString clientStatusText(const ISC_STATUS* status, QLatin1String separator = QLatin1String(" "));

} // namespace tarvex::db
