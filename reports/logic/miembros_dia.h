#pragma once
// The punctuality, overtime, worked-time, incomplete-days and incidents
// reports as members of the report frame: texts, statement, grid columns,
// group footers and built-in templates.
#include "reports/logic/marco_reporte.h"

namespace tarvex::reports {

// The employee-days each statement of the employee-day reports reads (the
// employees of a range times the days of the period).
inline constexpr int kDiasEmpleadoPorTramo = 5000;

MiembroReporte miembroPuntualidad();
MiembroReporte miembroTiempoExtra();
MiembroReporte miembroTiempoLaborado();
// `tipo`: index of the incomplete-days kind ("Falta Salida", 1, at opening).
MiembroReporte miembroDiasIncompletos(int tipo = 1);
// The frame's condition of the incomplete-days report for kind `tipo`
// (what a change of the kind list puts in force for the next load).
QString condicionDiasIncompletos(int tipo);
MiembroReporte miembroIncidencias();

} // namespace tarvex::reports
