#pragma once
// The demo company as ./scripts/run.sh loads it: the scenario files run by
// tarvex-dev (which registers every item the files use, the window items
// among them) on a test database.
#include "tests/support/testdb.h"

#include <QString>

namespace tarvex::test {

// Runs scripts/demo_asistencia.txt, then `extra` (more scenario lines) when
// given, on `t`. The database's session is closed meanwhile and open again
// on return. False and *error (tarvex-dev's output) when a run fails.
bool cargaDemo(TestDatabase& t, const QString& extra = {}, QString* error = nullptr);

} // namespace tarvex::test
