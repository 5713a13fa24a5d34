#pragma once
#include "platform/ui/seams.h"

class QMessageBox;

namespace tarvex::ui {

// The callers name file types as "description|pattern" pairs, several pairs
// joined by '|' and several patterns of one type joined by ';'
// ("Excel | *.xls", "Imágenes|*.jpg;*.bmp"). QFileDialog wants
// "description (pattern pattern)" entries joined by ";;". A text without '|'
// is already in that form and is returned unchanged; an empty description
// shows the pattern itself.
QString qtFileFilter(const QString& filter);

// A message of many lines (the rows an import refused) would make a box
// taller than the screen: its first lines stay in the box and the whole
// text goes to the box's details, which scroll.
inline constexpr int kLineasCaja = 25;
void ponTextoCaja(QMessageBox& box, const QString& text);

class DesktopMessageBoxes final : public MessageBoxes {
public:
    void show(QWidget* parent, const QString& caption, const QString& text, MsgIcon icon) override;
    MsgAnswer confirm(QWidget* parent, const QString& caption, const QString& text, MsgIcon icon) override;
};

class DesktopFileDialogs final : public FileDialogs {
public:
    QString saveFile(QWidget* parent, const QString& title, const QString& folder, const QString& proposedName,
                     const QString& filter, const QString& defaultSuffix) override;
    QString openFile(QWidget* parent, const QString& title, const QString& folder, const QString& filter) override;
    QString chooseFolder(QWidget* parent, const QString& title, const QString& folder) override;
};

class DesktopShellOpener final : public ShellOpener {
public:
    void open(const QString& path) override;
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override;
};

class QtAppExit final : public AppExit {
public:
    void exit(int code) override;
};

// Process-wide desktop implementations, for program entry points only.
MessageBoxes& desktopMessageBoxes();
FileDialogs& desktopFileDialogs();
ShellOpener& desktopShellOpener();
Clock& systemClock();
AppExit& qtAppExit();

} // namespace tarvex::ui
