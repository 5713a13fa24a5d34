#include "shared/version.h"
#include "tarvex_version_info.h"

namespace tarvex {

QString VersionPrograma()
{
    return QStringLiteral(" Ver %1.%2.%3.%4")
        .arg(TARVEX_VERSION_MAJOR)
        .arg(TARVEX_VERSION_MINOR)
        .arg(TARVEX_VERSION_PATCH)
        .arg(TARVEX_VERSION_TWEAK);
}

} // namespace tarvex
