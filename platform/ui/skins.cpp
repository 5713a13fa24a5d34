/*
 * Keeps the colour sets in one constant table and turns a chosen row into a full palette for the
 * running application. The public functions that take a name go through findSkin, so they agree on
 * what counts as a match, and the table's own spelling is what they hand back. applySkin builds
 * the palette with paletteOf, which checks text colours against their backgrounds, and then
 * records the name that currentSkin answers. That recorded name is the only state here that
 * changes.
 */
#include "platform/ui/skins.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

namespace tarvex::ui {

namespace {

struct Skin {
    const char* name;
    QRgb window;      // window background
    QRgb button;      // buttons, tabs, bars
    QRgb base;        // edit boxes, lists
    QRgb text;        // text
    QRgb highlight;   // selection
    QRgb accent;      // ribbon band
};

// Row order matters: skinNames() lists the rows as they stand, and skinAccent() falls back to the
// first one.
constexpr Skin kSkins[] = {
    {"SevenClassic", 0xfff0f0f0, 0xffe8e8e8, 0xffffffff, 0xff000000, 0xff3399ff, 0xffdbe4ee},
    {"Seven", 0xffeef3f9, 0xffe2eaf4, 0xffffffff, 0xff1b2a3a, 0xff3d86d8, 0xffd5e2f1},
    {"Office2010Blue", 0xffcfdded, 0xffe3ecf7, 0xffffffff, 0xff1e395b, 0xff6a96cd, 0xffdfe9f5},
    {"Office2010Silver", 0xffe9edf1, 0xfff4f6f8, 0xffffffff, 0xff3b3b3b, 0xff8a9bb0, 0xfff1f3f6},
    {"Office2010Black", 0xff3e3e3e, 0xff595959, 0xfff2f2f2, 0xfff0f0f0, 0xfff2b43c, 0xff4b4b4b},
    {"Office2007Blue", 0xffbfdbff, 0xffd5e6fb, 0xffffffff, 0xff15428b, 0xff4f7fd0, 0xffc9defa},
    {"Office2007Silver", 0xffdfe1e6, 0xffeceef2, 0xffffffff, 0xff333333, 0xff7d8aa3, 0xffe6e8ed},
    {"Office2007Black", 0xff4f4f4f, 0xff6a6a6a, 0xfff4f4f4, 0xfff2f2f2, 0xffe8a33d, 0xff5a5a5a},
    {"Blue", 0xffdfe8f5, 0xffc8d8ee, 0xffffffff, 0xff1e395b, 0xff3d6fb6, 0xffcddcf0},
    {"Black", 0xff2b2b2b, 0xff454545, 0xff3a3a3a, 0xffe6e6e6, 0xff5a8fd6, 0xff363636},
    {"Silver", 0xffe4e6ea, 0xffd6d9de, 0xffffffff, 0xff2c2c2c, 0xff6f88a8, 0xffdadde2},
    {"Caramel", 0xfff1e5cf, 0xffe4cfa8, 0xfffffbf2, 0xff4a3420, 0xffb9803f, 0xffeadbbd},
    {"Coffee", 0xffe8dccb, 0xffd6c3a6, 0xfffffaf2, 0xff3b2a1a, 0xff8a5a2b, 0xffdfcfb6},
    {"Lilian", 0xfff3e9f3, 0xffe6d3e6, 0xffffffff, 0xff3d2b3d, 0xffa35ca3, 0xffeddeed},
    {"Springtime", 0xffeef6e4, 0xffdcebc8, 0xffffffff, 0xff2f4220, 0xff6aa84f, 0xffe3f0d3},
    {"Summer2008", 0xfffdf3d6, 0xfff6e2a8, 0xffffffff, 0xff4a3b12, 0xffd99a1e, 0xfff9ebc0},
    {"DarkSide", 0xff30343a, 0xff434850, 0xff25282d, 0xffe3e6ea, 0xff4d8fd1, 0xff393d44},
    {"Whiteprint", 0xffffffff, 0xfff7f7f7, 0xffffffff, 0xff202020, 0xff5b8bd9, 0xfff4f6fa},
};

// Blanks around the name and letter case are ignored, so " office2010BLUE " finds Office2010Blue.
// The answer points into the constant table and stays valid for the whole run; nobody frees it.
const Skin* findSkin(const QString& name)
{
    const QString wanted = name.trimmed();
    for (const Skin& s : kSkins)
        if (wanted.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

QString& current()
{
    // A local static is filled on the first call, so the name is ready whichever function asks
    // first.
    static QString name = designSkin();
    return name;
}

// The skin's text colour where it reads well on `background`; black or white
// where it would not (a dark skin may keep light edit boxes).
QColor readableOn(const QColor& background, const QColor& text)
{
    // Lightness runs from 0 to 255. Office2010Black has text at 240: over its window at 62 the gap
    // is 178 and the text colour stays, while over its edit boxes at 242 the gap is 2 and the
    // near-black replacement is used.
    if (qAbs(background.lightness() - text.lightness()) >= 110)
        return text;
    return background.lightness() > 128 ? QColor(0xff1e1e1e) : QColor(0xfff0f0f0);
}

QPalette paletteOf(const Skin& s)
{
    const QColor window(s.window), button(s.button), base(s.base), hl(s.highlight);
    const QColor text = readableOn(window, QColor(s.text));
    const QColor baseText = readableOn(base, QColor(s.text));
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, readableOn(button, QColor(s.text)));
    p.setColor(QPalette::Base, base);
    // Alternate rows must differ from the base in either direction: a light base is darkened a
    // little and a dark one lightened.
    p.setColor(QPalette::AlternateBase, base.lightness() > 128 ? base.darker(104) : base.lighter(115));
    p.setColor(QPalette::Text, baseText);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, baseText);
    p.setColor(QPalette::PlaceholderText, baseText.lightness() > 128 ? baseText.darker(150) : baseText.lighter(250));
    p.setColor(QPalette::Highlight, hl);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, hl);
    p.setColor(QPalette::Light, button.lighter(130));
    p.setColor(QPalette::Midlight, button.lighter(110));
    p.setColor(QPalette::Mid, button.darker(130));
    p.setColor(QPalette::Dark, button.darker(160));
    p.setColor(QPalette::Shadow, button.darker(250));
    // Disabled text moves from the window colour towards mid grey, so it stays faint on light and
    // dark skins alike. These entries come after the general ones because setColor without a group
    // writes all groups and would overwrite them.
    const QColor disabled = window.lightness() > 128 ? window.darker(170) : window.lighter(170);
    p.setColor(QPalette::Disabled, QPalette::WindowText, disabled);
    p.setColor(QPalette::Disabled, QPalette::Text, disabled);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, disabled);
    return p;
}

} // namespace

QStringList skinNames()
{
    QStringList names;
    for (const Skin& s : kSkins)
        names << QString::fromLatin1(s.name);
    return names;
}

bool isSkin(const QString& name)
{
    return findSkin(name) != nullptr;
}

QString skinName(const QString& name)
{
    const Skin* s = findSkin(name);
    return s ? QString::fromLatin1(s->name) : QString();
}

bool applySkin(const QString& name)
{
    const Skin* s = findSkin(name);
    if (!s)
        return false;
    // The application takes ownership of the style. The style goes in before the palette, since
    // changing styles can reset the colours. If Fusion can't be created, the current style stays
    // and the palette is still applied.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
    QApplication::setPalette(paletteOf(*s));
    current() = QString::fromLatin1(s->name);
    return true;
}

QString currentSkin()
{
    return current();
}

QColor skinAccent(const QString& name)
{
    const Skin* s = findSkin(name);
    return QColor(s ? s->accent : kSkins[0].accent);
}

} // namespace tarvex::ui
