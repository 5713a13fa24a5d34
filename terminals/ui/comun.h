#pragma once
// What the terminal windows share: the controllers' environment from the
// main window's services, and the tool buttons of their panels.
#include "core/logic/connection.h"
#include "core/logic/services.h"
#include "terminals/logic/entorno.h"
#include "terminals/logic/sondeo.h"

#include <QString>

class QAbstractButton;
class QToolButton;
class QWidget;

namespace tarvex::terminals {

inline Entorno entornoDe(core::CoreServices& s)
{
    return Entorno{s.connection.session(), s.log, s.boxes, s.clock, s.state};
}

// A flat tool button with an icon of the application's resources and its text beside it.
QToolButton* botonTerminal(QWidget* parent, const char* name, const QString& icon, const QString& text,
                           const QString& hint = QString());

// Keeps `boton` disabled while the orders it queued wait or run.
void deshabilitaMientras(QAbstractButton* boton, OrdenesEnCurso& ordenes);

} // namespace tarvex::terminals
