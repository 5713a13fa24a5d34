#pragma once
#include <QString>

namespace tarvex {

// " Ver " + the four numbers of the program version joined by "."
// (empty when the build carries no version).
QString VersionPrograma();

} // namespace tarvex
