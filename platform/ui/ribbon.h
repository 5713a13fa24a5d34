#pragma once
// A ribbon of our own: tab pages of large tool buttons (icon over caption),
// some with a drop-down menu. Every button and menu item has an id; a click
// on any of them emits triggered(id).
#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QString>
#include <QWidget>

class QAction;
class QHBoxLayout;
class QMenu;
class QTabWidget;
class QToolButton;

namespace tarvex::ui {

class Ribbon : public QWidget {
    Q_OBJECT
public:
    explicit Ribbon(QWidget* parent = nullptr);

    // Adds a tab page at the end.
    void addTab(const QString& caption);
    // A large button on a tab; its hint is the caption.
    QToolButton* addButton(const QString& tab, const QString& id, const QString& caption, const QIcon& icon);
    // A large button holding a menu. A click on the button opens the menu;
    // with `arrowOnly` only its arrow does.
    QToolButton* addMenuButton(const QString& tab, const QString& id, const QString& caption, const QIcon& icon,
                               bool arrowOnly = false);
    // An item of a button's menu, optionally inside a sub-menu of it.
    QAction* addMenuItem(const QString& menuId, const QString& id, const QString& caption,
                         const QString& submenu = QString());

    void setTabVisible(const QString& tab, bool visible);
    bool isTabVisible(const QString& tab) const;
    QStringList tabCaptions() const;
    void setCurrentTab(int index);

    QToolButton* button(const QString& id) const;
    QAction* menuItem(const QString& id) const;
    QTabWidget* tabWidget() const { return m_tabs; }

    // Hidden buttons and menu items do nothing; this runs the command of a
    // visible, enabled one as a click would.
    bool click(const QString& id);

signals:
    void triggered(const QString& id);

private:
    QHBoxLayout* rowOf(const QString& tab) const;
    int indexOf(const QString& tab) const;

    QTabWidget* m_tabs = nullptr;
    QHash<QString, QHBoxLayout*> m_rows;
    QHash<QString, QToolButton*> m_buttons;
    QHash<QString, QAction*> m_items;
    QHash<QString, QMenu*> m_menus;
};

// The band that holds ribbons: a gradient from the skin's button colour to its
// window colour with a line below, painted from the current palette so that
// a change of skin shows at once.
class RibbonBand : public QWidget {
    Q_OBJECT
public:
    explicit RibbonBand(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Splits a long caption over two lines for a large button.
QString twoLineCaption(const QString& caption);

} // namespace tarvex::ui
