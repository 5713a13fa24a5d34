#pragma once
// The small company of the numbering tests: one employee (key 1) on an
// 08:00-17:00 office plan with lunch for March 2025, and the incidence
// those tests write on a day of his.
#include "attendance/engine/incidencia_slot.h"

#include <QDate>
#include <QString>

namespace tarvex::test {

inline constexpr const char* kPlanOficinaMarzo2025[] = {
    "INSERT INTO Horarios (ClaveHorario, DescripcionHorario, Tipo, Entrada, Salida, EntradaComida, "
    "SalidaComida, EntradaAntes, EntradaDespues, SalidaAntes, SalidaDespues, EntradaComidaAntes, "
    "EntradaComidaDespues, SalidaComidaAntes, SalidaComidaDespues, Tolerancia, MinutosPorTrabajar, "
    "MinutosParaComida) VALUES (100, 'Oficina', 0, '08:00', '17:00', '13:00', '14:00', 60, 120, 60, "
    "240, 10, 10, 10, 10, 10, 540, 60)",
    "INSERT INTO PlanAsistenciaMaestro (ClavePlan, DescripcionPlan) VALUES (51, 'Oficina')",
    "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < 31) DO BEGIN "
    "INSERT INTO PlanAsistenciaDetalle (ClavePlan, ID, Fecha, ClaveHorario) "
    "VALUES (51, :i + 1, DATEADD(:i DAY TO DATE '2025-03-01'), 100); i = i + 1; END END",
    "INSERT INTO Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno, ClavePlan) "
    "VALUES (1, 'EMPLEADO', 'P', 'M', 51)"};

// Incidence 1 in slot B of employee 1 on `dia` of March 2025.
inline engine::IncidenciaSlot incidenciaMarzo2025(int dia, const QString& login)
{
    engine::IncidenciaSlot i;
    i.claveIncidencia = 1;
    i.claveEmpleado = 1;
    i.fecha = QDate(2025, 3, dia);
    i.slot = QStringLiteral("B");
    i.loginAplico = login;
    return i;
}

} // namespace tarvex::test
