#pragma once
// Runs this build's tarvex-dev, as the reviewers do, for the tests of its
// commands.
#include <QString>
#include <QStringList>

namespace tarvex::test {

struct SalidaDev {
    int code = -1;   // -1 when it did not end normally
    QString out;
    QString err;
};

// tarvex-dev with `args`, with the SYSDBA login in its environment (the
// embedded engine takes any password); waits up to `esperaMs`.
SalidaDev tarvexDev(const QStringList& args, int esperaMs = 180000);

// `tarvex-dev scenario` over the scenario text `escenario`, written to a
// temporary file, with `extra` after it (e.g. --base FILE).
SalidaDev escenarioDev(const QByteArray& escenario, const QStringList& extra = {});

} // namespace tarvex::test
