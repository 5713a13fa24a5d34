// The incidents report's statement.
#include "reports/logic/incidencias_reporte.h"

#include "dialogs/logic/picker.h"

namespace tarvex::reports {

// Assembles the pieces of the SELECT that lists incidents with their employee, catalogue entry and
// organisation names, and returns them for a caller to complete with its conditions. The query
// starts from Incidencias and uses LEFT JOINs, so an incident whose plan, department or catalogue
// entry is missing comes out with nulls there instead of being dropped by the join.
ConsultaEmpleadoDia consultaIncidencias()
{
    ConsultaEmpleadoDia q;
    // A Tipo of 0 reads Manual; anything else, null included, takes the ELSE and reads Automática.
    // The text ends in a space so that more SQL can follow it.
    q.seleccion = QStringLiteral(
        "SELECT E.ClaveEmpleado, ")
        + dialogs::fullNameExpr(QStringLiteral("E"))
        + QStringLiteral(
            " AS Nombre, I.FechaIncidencia, I.Incidencia, I.ClaveIncidencia, I.Folio, "
            "CI.DescripcionIncidenciaCorta, CI.DescripcionIncidencia, "
            "TRIM(CASE WHEN I.Tipo = 0 THEN 'Manual' ELSE 'Automática' END) AS Tipo, "
            "E.ClavePlan, PM.DescripcionPlan, E.ClaveDepartamento, D.DescripcionDepartamento, "
            "E.ClavePuesto, P.DescripcionPuesto, E.ClaveSucursal, S.DescripcionSucursal, "
            "E.ClaveCentroDeCosto, CC.DescripcionCentroDeCosto, I.Observaciones, "
            "CI.Red, CI.Green, CI.Blue, CI.FontRed, CI.FontGreen, CI.FontBlue "
            "FROM Incidencias I "
            "LEFT JOIN Empleados E ON E.ClaveEmpleado = I.ClaveEmpleado "
            "LEFT JOIN CatalogoIncidencias CI ON CI.ClaveIncidencia = I.ClaveIncidencia "
            "LEFT JOIN PlanAsistenciaMaestro PM ON PM.ClavePlan = E.ClavePlan "
            "LEFT JOIN Departamentos D ON D.ClaveDepartamento = E.ClaveDepartamento "
            "LEFT JOIN Puestos P ON P.ClavePuesto = E.ClavePuesto "
            "LEFT JOIN CentrosDeCosto CC ON CC.ClaveCentroDeCosto = E.ClaveCentroDeCosto "
            "LEFT JOIN Sucursales S ON S.ClaveSucursal = E.ClaveSucursal ");
    q.campoFecha = QStringLiteral("I.FechaIncidencia");
    q.orden = QStringLiteral("ORDER BY E.ClaveEmpleado, I.FechaIncidencia, I.Incidencia");
    return q;
}

} // namespace tarvex::reports
