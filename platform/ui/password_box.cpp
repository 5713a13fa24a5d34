#include "platform/ui/password_box.h"

#include <QLineEdit>
#include <QToolButton>

namespace tarvex::ui {

void mascaraPassword(QLineEdit* box)
{
    box->setEchoMode(QLineEdit::Password);
    // The style decides the password character; a style sheet property is the
    // one setting every style honours.
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));   // '*'
}

QToolButton* botonVerPassword(QLineEdit* box, const QIcon& icon, const QString& toolTip, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("imgVePassword"));
    b->setIcon(icon);
    b->setToolTip(toolTip);
    b->setAutoRaise(true);
    b->setCursor(Qt::WhatsThisCursor);
    b->setFocusPolicy(Qt::NoFocus);
    QObject::connect(b, &QToolButton::pressed, box, [box] { box->setEchoMode(QLineEdit::Normal); });
    QObject::connect(b, &QToolButton::released, box, [box] { box->setEchoMode(QLineEdit::Password); });
    return b;
}

} // namespace tarvex::ui
