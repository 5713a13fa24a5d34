/*
 * Masks password boxes and shows their text while a mouse button is held, either on a separate
 * picture button or on the box itself. Both ways only switch the box's echo mode, so the text is
 * left alone.
 */
#include "platform/ui/password_box.h"

#include <QEvent>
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
    // With the box as context object, Qt drops the connection when the box is destroyed, so the
    // lambda cannot reach a deleted box.
    QObject::connect(b, &QToolButton::pressed, box, [box] { box->setEchoMode(QLineEdit::Normal); });
    QObject::connect(b, &QToolButton::released, box, [box] { box->setEchoMode(QLineEdit::Password); });
    return b;
}

namespace {
class VerAlPresionar final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (auto* box = qobject_cast<QLineEdit*>(o)) {
            if (e->type() == QEvent::MouseButtonPress)
                box->setEchoMode(QLineEdit::Normal);
            else if (e->type() == QEvent::MouseButtonRelease)
                box->setEchoMode(QLineEdit::Password);
        }
        // False passes the event on, so the click still places the cursor.
        return false;
    }
};
} // namespace

void verPasswordAlPresionar(QLineEdit* box)
{
    // The box owns the filter, which therefore lives as long as it does.
    box->installEventFilter(new VerAlPresionar(box));
}

} // namespace tarvex::ui
