#pragma once
#include <QString>
#include <QStringList>

class QApplication;

namespace tarvex::dbtool {

// The look of the window: every skin is the Fusion style with a palette of
// its own. Names are the ones stored in Tarvex.ini ("Skin" of "Tarvex").
QStringList skinNames();

// The skin the window starts with when Tarvex.ini does not name one.
inline QString designSkin() { return QStringLiteral("SevenClassic"); }

// Applies the named skin to the whole application. A name that is not known
// (compared without regard to case) leaves the look as it is and answers false.
bool applySkin(QApplication& app, const QString& name);

} // namespace tarvex::dbtool
