// Scenario items of the attendance control window, the day adjustment and
// the attendance card (attendance/logic/escenario_control.h).
#include "attendance/logic/escenario_control.h"

namespace {

const bool kRegistrados = (tarvex::attendance::registraTiposEscenarioControl(), true);

} // namespace
