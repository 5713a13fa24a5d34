#pragma once
#include <QString>

namespace tarvex {

// " Ver " + the four numbers of the program version joined by "." (each in
// decimal without leading zeros), or the empty text when the build carries
// no version. The leading blank is part of the text: callers append it
// directly to their own ("TarvexDB - Dahua" + VersionPrograma()).
QString VersionPrograma();

// The same text for a version written as "major[.minor[.release[.build]]]";
// missing numbers count as 0; an empty or unreadable version gives "".
QString TextoVersion(const QString& version);

} // namespace tarvex
