#pragma once
// How the imports from another database name the source rows they refuse:
// one box at the end, each row with its number and the reason.
#include <QString>
#include <QStringList>

namespace tarvex::payroll {

// "Fila 3: motivo"; `indice` counts from 0 in the order the rows were read.
inline QString filaRechazada(int indice, const QString& motivo)
{
    return QStringLiteral("Fila %1: %2").arg(indice + 1).arg(motivo);
}

// The message naming every row of the source table `tabla` that was refused.
inline QString textoFilasRechazadas(const QString& tabla, const QStringList& rechazadas)
{
    return QStringLiteral("Filas de la tabla %1 que no se importaron:\r\n").arg(tabla) +
           rechazadas.join(QStringLiteral("\r\n"));
}

} // namespace tarvex::payroll
