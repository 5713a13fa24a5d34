/*
 * Tells whether TZ still holds the name it had at the previous call.
 */
#include "shared/zona_vigente.h"

#include <cstdlib>

namespace tarvex {

bool ZonaVigente::misma()
{
    const char* tz = std::getenv("TZ");
    const bool misma = tz && m_puesta && m_tz == tz;
    m_puesta = tz != nullptr;
    if (!misma)
        m_tz = tz ? tz : "";
    return misma;
}

} // namespace tarvex
