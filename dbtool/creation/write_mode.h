#pragma once
#include "shared/db/session.h"

namespace tarvex::dbtool {

// Switches a database between forced (synchronous) and asynchronous writes.
// The creation fills a new file with asynchronous writes and switches it back
// at the end. Needs the owner's or the administrator's login. A failure to
// switch them off only makes the creation slower; a failure to switch them
// back on leaves the file unsafe, so the caller must treat it as an error.
// On failure *error (when given) holds the engine's message.
bool setForcedWrites(const db::ConnectionSettings& settings, bool forced, QString* error = nullptr);

// Whether the database writes synchronously (false also when it cannot be read).
bool forcedWrites(const db::ConnectionSettings& settings);

} // namespace tarvex::dbtool
