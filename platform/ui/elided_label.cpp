/*
 * Draws the label's frame and its shortened text in place of QLabel's own painting, measuring
 * again at each paint so that a resize needs no stored state.
 */
#include "platform/ui/elided_label.h"

#include <QPainter>
#include <QStyle>

namespace tarvex::ui {

QString EtiquetaRecortada::textoVisible() const
{
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

void EtiquetaRecortada::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    drawFrame(&p);
    style()->drawItemText(&p, contentsRect(), int(alignment()), palette(), isEnabled(), textoVisible(),
                          foregroundRole());
}

} // namespace tarvex::ui
