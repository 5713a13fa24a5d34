/*
 * Builds SQL text only and runs nothing: each function puts the caller's table alias into a CASE
 * that turns a code into its word, and TRIM takes off the padding a database may add to words of
 * different length.
 */
#include "dialogs/logic/employee_words.h"

namespace tarvex::dialogs {

QString tipoNominaExpr(const QString& a)
{
    return QStringLiteral("TRIM(CASE %1.TipoNomina WHEN 0 THEN 'Semanal' WHEN 1 THEN 'Quincenal' WHEN 2 THEN 'Mensual' "
                          "WHEN 3 THEN 'Catorcenal' ELSE 'Especial' END)")
        .arg(a);
}

QString tipoContratoExpr(const QString& a)
{
    return QStringLiteral("TRIM(CASE %1.TipoContrato WHEN 0 THEN 'Base o Permanente' WHEN 1 THEN 'Temporal o Eventual' "
                          "WHEN 2 THEN 'Honorarios' ELSE 'Otro' END)")
        .arg(a);
}

QString tipoRelacionExpr(const QString& a)
{
    return QStringLiteral("TRIM(CASE %1.TipoRelacion WHEN 0 THEN 'Sindicalizado' WHEN 1 THEN 'Confianza' "
                          "WHEN 2 THEN 'Externo' ELSE 'Otro' END)")
        .arg(a);
}

// Any value other than 'M', NULL included, reads as Femenino.
QString sexoExpr(const QString& a)
{
    return QStringLiteral("TRIM(CASE WHEN %1.Sexo = 'M' THEN 'Masculino' ELSE 'Femenino' END)").arg(a);
}

// A code outside 0 to 2, or NULL, gives an empty text instead of a catch-all word.
QString statusExpr(const QString& a)
{
    return QStringLiteral("TRIM(CASE %1.Status WHEN 0 THEN 'Alta' WHEN 1 THEN 'Baja Temporal' WHEN 2 THEN 'Baja' "
                          "ELSE '' END)")
        .arg(a);
}

} // namespace tarvex::dialogs
