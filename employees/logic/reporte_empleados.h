#pragma once
// The two employee lists ("Reporte Empleados" and its short form): the list
// query with its coded columns as text, the employee filter's conditions and
// the grid views. Members of the grid-report family.
#include "dialogs/gridreport/logic/grid_report.h"
#include "dialogs/logic/employee_filter.h"
#include "platform/report/data.h"

namespace tarvex::core {
struct LoginState;
}

namespace tarvex::employees {

enum class Listado { Completo, Abreviado };

struct DefListado {
    Listado tipo;
    QString windowClass;
    QString opcion;         // option of the filter dialogs
    int right;
    int clave;              // report template key
    QString titulo;         // template title
    QString recurso;        // built-in template (Qt resource)
    QStringList vistas;     // items of "Vista: "
};
const DefListado& defListado(Listado tipo);

// The grid-report member: statement, export title and the "Normal" columns.
gridreport::GridReportDef reporteEmpleadosDef(Listado tipo);

// The columns of a view (index into DefListado::vistas): the view's visible
// columns, then every other query column hidden (the rows keep all values,
// for printing and for the other views).
QList<grid::GridColumn> columnasVista(Listado tipo, int vista);
// The short list's views 1 to 3 are the card view.
bool vistaTarjetas(Listado tipo, int vista);

// The list's conditions: the filter's status, then either the one employee
// of the finder or the filter's name, key range and keys, always within the
// login's restriction keys.
gridreport::Conditions condicionesReporte(const dialogs::FiltroEmpleados& filtro, int fClaveEmpleado,
                                          const core::LoginState& login);

// The rows of the grid as the report's dataset "frxDBDataset".
report::Dataset datosReporte(const grid::GridModel& model);

} // namespace tarvex::employees
