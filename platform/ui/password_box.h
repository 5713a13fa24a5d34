#pragma once
// The password boxes of both programs: every character shown as "*", and the
// picture beside the box that shows the password while the mouse button is
// held on it. The picture is no tab stop: Tab goes from the password box to
// the next box.
#include <QIcon>
#include <QString>

class QLineEdit;
class QToolButton;
class QWidget;

namespace tarvex::ui {

// Masks the box with "*" (whatever the skin's own password character).
void mascaraPassword(QLineEdit* box);

// The picture that shows `box` in clear while pressed; the caller places it.
QToolButton* botonVerPassword(QLineEdit* box, const QIcon& icon, const QString& toolTip, QWidget* parent);

// Shows `box` in clear while a mouse button is held down on the box itself.
void verPasswordAlPresionar(QLineEdit* box);

} // namespace tarvex::ui
