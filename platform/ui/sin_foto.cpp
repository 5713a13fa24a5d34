#include "platform/ui/sin_foto.h"

#include <QPainter>

namespace tarvex::ui {

QPixmap sinFoto(const QSize& size)
{
    QPixmap p(size);
    p.fill(QColor(0xEE, 0xEE, 0xEE));
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(0xBB, 0xBB, 0xBB));
    const int w = size.width(), h = size.height();
    g.drawEllipse(QPointF(w / 2.0, h * 0.38), w * 0.18, w * 0.18);
    g.drawChord(QRectF(w * 0.18, h * 0.62, w * 0.64, h * 0.6), 0, 180 * 16);
    if (h >= 60) {
        g.setPen(QColor(0x88, 0x88, 0x88));
        g.drawText(QRect(0, h - 22, w, 20), Qt::AlignCenter, QStringLiteral("Sin Foto"));
    }
    return p;
}

} // namespace tarvex::ui
