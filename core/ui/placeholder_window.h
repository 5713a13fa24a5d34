#pragma once
#include <QIcon>
#include <QWidget>

namespace tarvex::core {

// The child window of a feature whose window is not part of this build: it
// carries the feature's caption and class name so that every command opens
// something and can be tested.
class PlaceholderWindow : public QWidget {
    Q_OBJECT
public:
    PlaceholderWindow(const QString& windowClass, const QString& caption, const QIcon& icon, QWidget* parent = nullptr);
    QString windowClass() const { return m_class; }

private:
    QString m_class;
};

} // namespace tarvex::core
