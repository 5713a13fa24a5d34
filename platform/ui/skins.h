#pragma once
// Skins: every skin is the Fusion style with a palette of its own. The names
// are those stored in Tarvex.ini (section "Tarvex", key "Skin").
#include <QColor>
#include <QString>
#include <QStringList>

class QApplication;

namespace tarvex::ui {

// Every skin the program carries, in a fixed order.
QStringList skinNames();
// The look the windows are designed with.
inline QString designSkin() { return QStringLiteral("SevenClassic"); }
// True for a name of skinNames() (letter case ignored).
bool isSkin(const QString& name);
// The canonical spelling of a known name (empty for an unknown one).
QString skinName(const QString& name);

// Applies the skin to the whole application (every open window changes at
// once). An unknown name changes nothing and answers false.
bool applySkin(const QString& name);
// The skin applied last (designSkin() until one is applied).
QString currentSkin();
// The accent colour of the skin (ribbon band, selected tab).
QColor skinAccent(const QString& name);

} // namespace tarvex::ui
