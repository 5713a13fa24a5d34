/*
 * Builds a plain page showing the icon, the caption in larger bold type and a fixed notice, with
 * the class name doubling as the object name.
 */
#include "core/ui/placeholder_window.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tarvex::core {

PlaceholderWindow::PlaceholderWindow(const QString& windowClass, const QString& caption, const QIcon& icon,
                                     QWidget* parent)
    : QWidget(parent), m_class(windowClass)
{
    setObjectName(windowClass);
    setWindowTitle(caption);
    setWindowIcon(icon);
    auto* v = new QVBoxLayout(this);
    // This stretch and the final one split spare height 1 to 2: of 300 spare pixels, 100 go above
    // the icon.
    v->addStretch(1);
    auto* img = new QLabel(this);
    img->setPixmap(icon.pixmap(32, 32));
    img->setAlignment(Qt::AlignCenter);
    v->addWidget(img);
    auto* title = new QLabel(caption, this);
    QFont f = title->font();
    f.setPointSizeF(f.pointSizeF() * 1.4);
    f.setBold(true);
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);
    v->addWidget(title);
    auto* text = new QLabel(QStringLiteral("En desarrollo"), this);
    text->setAlignment(Qt::AlignCenter);
    v->addWidget(text);
    v->addStretch(2);
    resize(640, 420);
}

} // namespace tarvex::core
