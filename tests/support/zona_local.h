#pragma once
// The process's local time zone for one test (a zone with daylight saving),
// put back as it was when the test ends.
#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace tarvex::test {

struct ZonaLocal {
    QByteArray antes = qgetenv("TZ");
    explicit ZonaLocal(const char* zona)
    {
        qputenv("TZ", zona);
        tzset();
    }
    ~ZonaLocal()
    {
        if (antes.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", antes);
        tzset();
    }
    ZonaLocal(const ZonaLocal&) = delete;
    ZonaLocal& operator=(const ZonaLocal&) = delete;
};

} // namespace tarvex::test
