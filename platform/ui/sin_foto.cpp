/*
 * Paints a flat grey head-and-shoulders placeholder at the requested size and leaves the caption
 * out when the picture is under 60 pixels high.
 */
#include "platform/ui/sin_foto.h"

#include <QPainter>

#include <algorithm>

namespace tarvex::ui {

QPixmap sinFoto(const QSize& size)
{
    QPixmap p(size);
    p.fill(QColor(0xEE, 0xEE, 0xEE));
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(0xBB, 0xBB, 0xBB));
    // The silhouette above the caption, never under it.
    const bool conTexto = size.height() >= 60;
    // The caption strip takes 22 pixels, so a 100x100 picture draws its figure in 100x78, with r =
    // 14.04.
    const int w = size.width(), h = size.height() - (conTexto ? 22 : 0);
    const double r = std::min(w, h) * 0.18;
    g.setClipRect(0, 0, w, h);
    g.drawEllipse(QPointF(w / 2.0, h * 0.38), r, r);
    // Angles count sixteenths of a degree.
    g.drawChord(QRectF(w / 2.0 - r * 1.8, h * 0.38 + r * 1.25, r * 3.6, r * 3.0), 0, 180 * 16);
    g.setClipping(false);
    if (conTexto) {
        g.setPen(QColor(0x88, 0x88, 0x88));
        g.drawText(QRect(0, size.height() - 22, w, 20), Qt::AlignCenter, QStringLiteral("Sin Foto"));
    }
    return p;
}

} // namespace tarvex::ui
