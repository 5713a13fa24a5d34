/*
 * Builds tab pages of tool buttons and menus, and turns clicks on plain buttons and menu items
 * into one signal that carries the id. A tab must be added before its buttons, and a menu button
 * before its items; otherwise the adding method returns null and adds nothing. Hash tables filled
 * on the way map captions and ids to the rows, buttons, menus and items, and the later lookups and
 * click() rely on them. The widgets themselves belong to their Qt parents.
 */
#include "platform/ui/ribbon.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvex::ui {

RibbonBand::RibbonBand(QWidget* parent) : QWidget(parent)
{
}

void RibbonBand::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, palette().color(QPalette::Button).lighter(104));
    g.setColorAt(1, palette().color(QPalette::Window));
    p.fillRect(rect(), g);
    p.setPen(palette().color(QPalette::Mid));
    // The last pixel row is height() - 1; a line at height() would fall outside the widget.
    p.drawLine(0, height() - 1, width(), height() - 1);
}

QString twoLineCaption(const QString& caption)
{
    const QString c = caption.trimmed();
    if (c.size() <= 13 || !c.contains(QLatin1Char(' ')))
        return c;
    // Break at the blank nearest to the middle.
    int best = -1;
    // "Lista de empleados" has 18 characters and its middle at 9: the blank at 8 beats the one at
    // 5, giving "Lista de" over "empleados". On a tie the earlier blank stays. The trim and the
    // check above guarantee a blank inside the text.
    for (int i = 0; i < c.size(); ++i)
        if (c.at(i) == QLatin1Char(' ') && (best < 0 || qAbs(i - c.size() / 2) < qAbs(best - c.size() / 2)))
            best = i;
    return c.left(best) + QLatin1Char('\n') + c.mid(best + 1);
}

Ribbon::Ribbon(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Ribbon"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("RibbonTabs"));
    m_tabs->setDocumentMode(true);
    m_tabs->setUsesScrollButtons(true);
    layout->addWidget(m_tabs);
}

void Ribbon::addTab(const QString& caption)
{
    auto* page = new QWidget(m_tabs);
    page->setObjectName(QStringLiteral("RibbonPage"));
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(4, 2, 4, 0);
    v->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    // This stretch stays last in the row and pushes the buttons to the left.
    row->addStretch(1);
    v->addLayout(row, 1);
    m_tabs->addTab(page, caption);
    // The caption is the key of the tab, so captions must differ: a repeated one would replace the
    // row here, while indexOf() still finds the first tab.
    m_rows.insert(caption, row);
}

QHBoxLayout* Ribbon::rowOf(const QString& tab) const
{
    return m_rows.value(tab, nullptr);
}

int Ribbon::indexOf(const QString& tab) const
{
    for (int i = 0; i < m_tabs->count(); ++i)
        if (m_tabs->tabText(i) == tab)
            return i;
    return -1;
}

static QToolButton* largeButton(QWidget* parent, const QString& id, const QString& caption, const QIcon& icon)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(id);
    b->setText(twoLineCaption(caption));
    b->setToolTip(caption.trimmed());
    b->setIcon(icon);
    b->setIconSize(QSize(32, 32));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setMinimumWidth(64);
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    return b;
}

QToolButton* Ribbon::addButton(const QString& tab, const QString& id, const QString& caption, const QIcon& icon)
{
    QHBoxLayout* row = rowOf(tab);
    if (!row)
        return nullptr;
    // The row lies inside the page's layout, so its parentWidget() is the page.
    QToolButton* b = largeButton(row->parentWidget(), id, caption, icon);
    // Inserts just before the closing stretch: with only the stretch in the row, count() - 1 is 0.
    row->insertWidget(row->count() - 1, b);
    connect(b, &QToolButton::clicked, this, [this, id] { emit triggered(id); });
    m_buttons.insert(id, b);
    return b;
}

QToolButton* Ribbon::addMenuButton(const QString& tab, const QString& id, const QString& caption, const QIcon& icon,
                                   bool arrowOnly)
{
    QHBoxLayout* row = rowOf(tab);
    if (!row)
        return nullptr;
    QToolButton* b = largeButton(row->parentWidget(), id, caption, icon);
    auto* menu = new QMenu(b);
    menu->setObjectName(id + QStringLiteral("Menu"));
    b->setMenu(menu);
    b->setPopupMode(arrowOnly ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
    row->insertWidget(row->count() - 1, b);
    m_buttons.insert(id, b);
    // addMenuItem() finds the menu under its button's id.
    m_menus.insert(id, menu);
    return b;
}

QAction* Ribbon::addMenuItem(const QString& menuId, const QString& id, const QString& caption, const QString& submenu)
{
    QMenu* menu = m_menus.value(menuId, nullptr);
    if (!menu)
        return nullptr;
    if (!submenu.isEmpty()) {
        // Sub-menus share the table under a joined key: menu "print" and submenu "Lists" give
        // "print/Lists". The first item creates the sub-menu and later ones reuse it. That key
        // also works as a menuId, which allows deeper nesting.
        const QString subId = menuId + QLatin1Char('/') + submenu;
        QMenu* sub = m_menus.value(subId, nullptr);
        if (!sub) {
            sub = menu->addMenu(submenu);
            sub->setObjectName(subId);
            m_menus.insert(subId, sub);
        }
        menu = sub;
    }
    QAction* a = menu->addAction(caption);
    a->setObjectName(id);
    connect(a, &QAction::triggered, this, [this, id] { emit triggered(id); });
    m_items.insert(id, a);
    return a;
}

void Ribbon::setTabVisible(const QString& tab, bool visible)
{
    const int i = indexOf(tab);
    // An unknown caption gives -1 and changes nothing.
    if (i >= 0)
        m_tabs->setTabVisible(i, visible);
}

bool Ribbon::isTabVisible(const QString& tab) const
{
    const int i = indexOf(tab);
    return i >= 0 && m_tabs->isTabVisible(i);
}

QStringList Ribbon::tabCaptions() const
{
    QStringList out;
    for (int i = 0; i < m_tabs->count(); ++i)
        out << m_tabs->tabText(i);
    return out;
}

void Ribbon::setCurrentTab(int index)
{
    m_tabs->setCurrentIndex(index);
}

QToolButton* Ribbon::button(const QString& id) const
{
    return m_buttons.value(id, nullptr);
}

QAction* Ribbon::menuItem(const QString& id) const
{
    return m_items.value(id, nullptr);
}

bool Ribbon::click(const QString& id)
{
    if (QToolButton* b = button(id)) {
        // isHidden() is used because isVisible() is also false for a button on a page that is not
        // in front, and such a button should still run. A button with a menu is refused; its items
        // run by their own ids.
        if (b->isHidden() || !b->isEnabled() || b->menu())
            return false;
        // Goes through the same clicked signal as the mouse, so triggered(id) is emitted before
        // this returns.
        b->click();
        return true;
    }
    if (QAction* a = menuItem(id)) {
        if (!a->isVisible() || !a->isEnabled())
            return false;
        a->trigger();
        return true;
    }
    return false;
}

} // namespace tarvex::ui
