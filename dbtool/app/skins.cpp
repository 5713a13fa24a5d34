/*
 * Holds a fixed table of colour sets and turns a chosen one into the palette of the whole
 * application. A name is looked up in the table, the row found is expanded from its five colours
 * to the full set of palette roles, and the result is laid over the Fusion style. The same table
 * supplies the list of names, so a new row is both listed and selectable.
 */
#include "dbtool/app/skins.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

namespace tarvex::dbtool {

namespace {

struct Skin {
    const char* name;
    QRgb window;      // window and page background
    QRgb button;      // buttons, tabs, menu bar
    QRgb base;        // edit boxes
    QRgb text;        // text on window, buttons and edits
    QRgb highlight;   // selection and focus
};

// Light skins first; "SevenClassic" is the look the window is designed with.
constexpr Skin kSkins[] = {
    {"SevenClassic", 0xfff0f0f0, 0xffe5e5e5, 0xffffffff, 0xff000000, 0xff3399ff},
    {"Blue", 0xffdfe8f5, 0xffc8d8ee, 0xffffffff, 0xff1e395b, 0xff3d6fb6},
    {"Office2010Blue", 0xffcfdded, 0xffe3ecf7, 0xffffffff, 0xff1e395b, 0xff6a96cd},
    {"Office2010Silver", 0xffe9edf1, 0xfff4f6f8, 0xffffffff, 0xff3b3b3b, 0xff8a9bb0},
    {"Office2010Black", 0xff3e3e3e, 0xff595959, 0xfff2f2f2, 0xfff0f0f0, 0xfff2b43c},
    {"Black", 0xff2b2b2b, 0xff454545, 0xff3a3a3a, 0xffe6e6e6, 0xff5a8fd6},
    {"Caramel", 0xfff1e5cf, 0xffe4cfa8, 0xfffffbf2, 0xff4a3420, 0xffb9803f},
    {"Lilian", 0xfff3e9f3, 0xffe6d3e6, 0xffffffff, 0xff3d2b3d, 0xffa35ca3},
};

// Spaces around the name are dropped first, so " blue " finds "Blue". The pointer refers to the
// constant table and must not be freed.
const Skin* findSkin(const QString& name)
{
    const QString wanted = name.trimmed();
    for (const Skin& s : kSkins)
        if (wanted.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

QPalette paletteOf(const Skin& s)
{
    QPalette p;
    const QColor window(s.window), button(s.button), base(s.base), text(s.text), hl(s.highlight);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, base.darker(105));
    // Taken from the lightness of the edit background, not from the skin's text colour:
    // "Office2010Black" has light text (f0f0f0) but also a light edit background (f2f2f2,
    // lightness 242), so its edits need black.
    p.setColor(QPalette::Text, QColor(base).lightness() > 128 ? QColor(Qt::black) : QColor(Qt::white));
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, p.color(QPalette::Text));
    p.setColor(QPalette::PlaceholderText, p.color(QPalette::Text).lighter(300));
    p.setColor(QPalette::Highlight, hl);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Light, button.lighter(125));
    p.setColor(QPalette::Midlight, button.lighter(110));
    p.setColor(QPalette::Mid, button.darker(130));
    p.setColor(QPalette::Dark, button.darker(160));
    p.setColor(QPalette::Shadow, button.darker(300));
    p.setColor(QPalette::Link, hl);
    const QColor disabledText = window.lightness() > 128 ? QColor(0x80, 0x80, 0x80) : QColor(0x90, 0x90, 0x90);
    // The setColor calls without a group fill the disabled group too, so this override has to come
    // after them.
    for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        p.setColor(QPalette::Disabled, role, disabledText);
    return p;
}

} // namespace

QStringList skinNames()
{
    QStringList names;
    for (const Skin& s : kSkins)
        names << QLatin1String(s.name);
    return names;
}

bool applySkin(QApplication& app, const QString& name)
{
    const Skin* skin = findSkin(name);
    if (!skin)
        return false;
    // The application takes ownership of the style object.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(fusion);
    app.setPalette(paletteOf(*skin));
    return true;
}

} // namespace tarvex::dbtool
