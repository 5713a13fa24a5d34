#pragma once
// The employee-day query shared by the punctuality, overtime, worked-time
// and incomplete-days reports, and each report's changes to it.
#include <QString>
#include <QStringList>

namespace tarvex::reports {

enum class ReporteDia { Puntualidad, TiempoExtra, TiempoLaborado, DiasIncompletos };

// The kinds of the incomplete-days report, in the order of its list.
QStringList tiposDiasIncompletos();
// The condition of kind `indice` ("Falta Entrada" ... "Falta Final de
// Comida"); empty for an index outside the list.
QString condicionDiaIncompleto(int indice);

// What a report of the family adds to the frame's statement: the select
// list with its FROM and joins, the report's own condition (fixed text, no
// parameters; joined with the frame's date, status and employee
// conditions), the date column the frame's range applies to, and the
// ORDER BY.
struct ConsultaEmpleadoDia {
    QString seleccion;
    QString propia;
    QString campoFecha;
    QString orden;
};

// The statement pieces of report `r`; `tipoIncompleto` is the index of the
// incomplete-days kind (ignored by the other reports).
//
// A date on which the employee's plan holds several turns and the employee
// several attendance rows pairs them as the attendance card does, by
// attendance::dias::kParejaTurnoFila (the n-th row with the n-th turn). Each
// attendance row is listed once, so the employees' totals count every day
// once.
ConsultaEmpleadoDia consultaEmpleadoDia(ReporteDia r, int tipoIncompleto = 1);

} // namespace tarvex::reports
