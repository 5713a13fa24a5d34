#pragma once
// The position of the main window's child-window tabs, kept outside the
// configuration file (value "Tab" of key "Software\Tarvex3"; on Windows in
// HKEY_LOCAL_MACHINE, elsewhere in the user's native settings store).
#include <QString>

namespace tarvex::ini {

enum class TabPosition { Top, Bottom, Left, Right };

// "Top", "Bottom", "Left", "Right" compared exactly; anything else is Top.
TabPosition TabPositionDeTexto(const QString& text);
QString TextoDeTabPosition(TabPosition p);

class RegistroTab {
public:
    // The platform's store.
    RegistroTab();
    // A settings file of our own (tests).
    explicit RegistroTab(QString iniFileForTests);

    // The stored text; empty when the key or value is missing.
    QString lee() const;
    TabPosition posicion() const { return TabPositionDeTexto(lee()); }
    // Writes the text; false when the store cannot be written (nothing shown).
    bool RegTabPosition(const QString& sPosition) const;

private:
    QString m_file;
};

} // namespace tarvex::ini
