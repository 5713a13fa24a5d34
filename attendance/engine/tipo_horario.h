#pragma once
// Names of the schedule types (Horarios.Tipo), the index being the stored
// value: the schedule window's list and every report that decodes the column.
#include <QString>
#include <QStringList>

namespace tarvex::engine {

inline QStringList nombresTipoHorario()
{
    return {QStringLiteral("Normal"), QStringLiteral("Abierto"), QStringLiteral("Control de Asistencia"),
            QStringLiteral("Descanso")};
}

} // namespace tarvex::engine
