// Tool buttons of the terminal windows.
#include "terminals/ui/comun.h"

#include "platform/ui/date_edit.h"

#include <QToolButton>

namespace tarvex::terminals {

// Builds the flat buttons of the terminal windows, with the text as tooltip when no hint is given,
// and ties a button to the progress of its orders.
QToolButton* botonTerminal(QWidget* parent, const char* name, const QString& icon, const QString& text, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(ui::icono(icon));
    b->setIconSize(QSize(24, 24));
    b->setText(text);
    b->setToolTip(hint.isEmpty() ? text : hint);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    return b;
}

void deshabilitaMientras(QAbstractButton* boton, OrdenesEnCurso& ordenes)
{
    // Acts only on a change, not at connect time. With the button as context, the connection ends
    // with it.
    QObject::connect(&ordenes, &OrdenesEnCurso::cambio, boton, [boton](bool enCurso) { boton->setEnabled(!enCurso); });
}

} // namespace tarvex::terminals
