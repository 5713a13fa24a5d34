#pragma once
// The outside world as windows and logic see it. Production code gets the
// desktop implementations (desktop_seams.h); tests pass the recording ones
// (recording_seams.h) and check what would have been shown or opened.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

class QWidget;

namespace tarvex::ui {

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgAnswer { Ok, Yes, No, Cancel };

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // A box with an OK button.
    virtual void show(QWidget* parent, const QString& caption, const QString& text, MsgIcon icon) = 0;
    // A Yes/No confirmation; "No" is the default button.
    virtual MsgAnswer confirm(QWidget* parent, const QString& caption, const QString& text,
                              MsgIcon icon = MsgIcon::Question) = 0;
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // Answers the chosen file name, or an empty text when cancelled.
    virtual QString saveFile(QWidget* parent, const QString& title, const QString& folder,
                             const QString& proposedName, const QString& filter,
                             const QString& defaultSuffix) = 0;
    virtual QString openFile(QWidget* parent, const QString& title, const QString& folder,
                             const QString& filter) = 0;
    virtual QString chooseFolder(QWidget* parent, const QString& title, const QString& folder) = 0;
};

class ShellOpener {
public:
    virtual ~ShellOpener() = default;
    // Opens a file with the desktop's default program; failures are silent.
    virtual void open(const QString& path) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
};

class AppExit {
public:
    virtual ~AppExit() = default;
    // Ends the program (the desktop implementation quits the event loop and
    // leaves the process with the code).
    virtual void exit(int code) = 0;
};

} // namespace tarvex::ui
