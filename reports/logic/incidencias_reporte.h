#pragma once
// The incidents report's statement: one row per applied incident, with its
// employee's organisation and the catalogue entry's colours.
#include "reports/logic/empleado_dia.h"

namespace tarvex::reports {

// Select list with FROM and joins, date column and ORDER BY; no own
// condition (the frame's status condition needs the employee, so an
// incident of an employee that no longer exists is not listed).
ConsultaEmpleadoDia consultaIncidencias();

} // namespace tarvex::reports
