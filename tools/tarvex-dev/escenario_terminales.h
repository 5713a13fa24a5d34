#pragma once
// The blocks the terminal items add to a scenario's output: "# Tareas" (the
// Tasks rows, then "## UserTasks") and "# Registros" (the Records rows with
// their Process counter), each only when its table has rows.
#include <QString>

namespace tarvex::db {
class Session;
}
namespace tarvex::terminals {
class ServidorDispositivos;
}

namespace tarvex::dev {

QString bloquesTerminales(db::Session& session);

// The device-server stand-in the run's items made (its simulated terminals
// and switches), or null when no item used it.
terminals::ServidorDispositivos* servidorDelEscenario();
// Ends that stand-in and closes its connection.
void cierraServidorDelEscenario();

} // namespace tarvex::dev
