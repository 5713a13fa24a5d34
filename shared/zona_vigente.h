#pragma once
// Whether what was computed from local time still holds: the C library takes
// the zone TZ names once for each name.
#include <string>

namespace tarvex {

// The zone in force, compared from one call to the next. With TZ unset the C
// library reads the zone file again whenever the file changed, so nothing
// computed from local time is kept then.
class ZonaVigente {
public:
    // True when TZ is set and names the zone it named at the previous call;
    // false otherwise (forget what was computed), the zone of now taken.
    bool misma();

private:
    std::string m_tz;
    bool m_puesta = false;
};

} // namespace tarvex
