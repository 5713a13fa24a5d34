#pragma once
#include "shared/db/session.h"

namespace tarvex::dbtool {

// Switches a database between forced (synchronous) and asynchronous writes.
// The creation fills a new file with asynchronous writes and switches it back
// at the end. Needs the owner's or the administrator's login; a failure only
// means the creation runs slower, so it answers false and nothing else.
bool setForcedWrites(const db::ConnectionSettings& settings, bool forced);

// Whether the database writes synchronously (false also when it cannot be read).
bool forcedWrites(const db::ConnectionSettings& settings);

} // namespace tarvex::dbtool
