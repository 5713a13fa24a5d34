#pragma once
// "Reporte de Asistencia": every employee-day of the range, one row per
// employee, date and turn, with the day kind and the day status of the
// engine's classifier (report rules), the punches, worked time, lateness,
// overtime, meal, the three incident slots, schedule and plan times and the
// employee's organisation. The frame's member description, its read and its
// three built-in templates (-4, -5, -6). The payroll and customer exports
// read its loaded rows (exportaciones_asistencia.h).
#include "reports/logic/marco_reporte.h"

#include <memory>

namespace tarvex::reports {

inline constexpr int kPlantillaNormal = -4;
inline constexpr int kPlantillaTarjetaConFoto = -5;
inline constexpr int kPlantillaTarjetaSinFoto = -6;

// cbSort: the name the rows are ordered by.
enum class OrdenAsistencia { Clave = 0, Nombre = 1, Apellido = 2 };

// The window's own options, read at each load.
struct OpcionesAsistencia {
    OrdenAsistencia orden = OrdenAsistencia::Clave;
    bool porDepartamento = false;   // "más departamento "
    bool incluirFoto = false;       // cbIncluirFoto
    bool bBrontal = false;          // the Brontal export's reload: the planned turn joined on every date
};

// The member; its read takes the options through `opciones` at each load.
MiembroReporte reporteAsistencia(std::shared_ptr<OpcionesAsistencia> opciones);

// The photo warning shown when cbIncluirFoto is ticked.
QString avisoFoto();

// The member's fields in the grid's order (hidden ones last).
const QStringList& camposAsistencia();

// "HH:MM" of a number of minutes, each part at least two digits.
QString horasTrabajadas(int minutos);

} // namespace tarvex::reports
