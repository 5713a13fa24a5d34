#pragma once
// The words every employee list shows for the coded columns of Empleados
// (payroll type, contract type, relation, sex, status), as SQL expressions
// over the table alias, so every window reads the same word for a code.
#include <QString>

namespace tarvex::dialogs {

QString tipoNominaExpr(const QString& alias);     // Semanal, Quincenal, Mensual, Catorcenal, Especial
QString tipoContratoExpr(const QString& alias);   // Base o Permanente, Temporal o Eventual, Honorarios, Otro
QString tipoRelacionExpr(const QString& alias);   // Sindicalizado, Confianza, Externo, Otro
QString sexoExpr(const QString& alias);           // Masculino, Femenino
QString statusExpr(const QString& alias);         // Alta, Baja Temporal, Baja

} // namespace tarvex::dialogs
