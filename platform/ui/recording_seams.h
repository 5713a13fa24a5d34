/*
 * Stands in for the desktop while code runs without a user: every request is stored in a public
 * list in the order it came, and nothing appears on screen. Questions and file dialogs take their
 * answer from the front of a queue, so a test fills the queue in the order the code will ask. An
 * empty queue acts like a user who declines.
 */
#pragma once
// Seams for tests: they record what would have been shown or opened and
// answer from queues the test fills.
#include "platform/ui/seams.h"

#include <QList>
#include <deque>

namespace tarvex::ui {

// Filled by position in show() and confirm(), so the order of the fields matters.
struct RecordedMessage {
    QString caption;
    QString text;
    MsgIcon icon = MsgIcon::None;
    // True for a question from confirm(), false for a plain message from show().
    bool confirmation = false;
};

class RecordingMessageBoxes final : public MessageBoxes {
public:
    QList<RecordedMessage> messages;
    std::deque<MsgAnswer> answers;   // answers for confirm(); "No" when empty

    void show(QWidget*, const QString& caption, const QString& text, MsgIcon icon) override
    {
        messages.append({caption, text, icon, false});
    }
    MsgAnswer confirm(QWidget*, const QString& caption, const QString& text, MsgIcon icon) override
    {
        // The question is recorded even when no answer is waiting.
        messages.append({caption, text, icon, true});
        if (answers.empty())
            return MsgAnswer::No;
        MsgAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    QStringList texts() const
    {
        QStringList t;
        for (const auto& m : messages)
            t << m.text;
        return t;
    }
};

// Filled by position too; values a kind of dialog does not have stay empty, such as the proposed
// name when opening.
struct RecordedDialog {
    QString kind;   // "save", "open" or "folder"
    QString title;
    QString folder;
    QString proposedName;
    QString filter;
    QString defaultSuffix;
};

class RecordingFileDialogs final : public FileDialogs {
public:
    QList<RecordedDialog> dialogs;
    std::deque<QString> answers;     // chosen names; "" (cancel) when empty

    QString saveFile(QWidget*, const QString& title, const QString& folder, const QString& proposedName,
                     const QString& filter, const QString& defaultSuffix) override
    {
        dialogs.append({QStringLiteral("save"), title, folder, proposedName, filter, defaultSuffix});
        return next();
    }
    QString openFile(QWidget*, const QString& title, const QString& folder, const QString& filter) override
    {
        dialogs.append({QStringLiteral("open"), title, folder, {}, filter, {}});
        return next();
    }
    QString chooseFolder(QWidget*, const QString& title, const QString& folder) override
    {
        dialogs.append({QStringLiteral("folder"), title, folder, {}, {}, {}});
        return next();
    }

private:
    // Each answer is used once, and all three kinds of dialog draw from the same queue.
    QString next()
    {
        if (answers.empty())
            return {};
        QString a = answers.front();
        answers.pop_front();
        return a;
    }
};

class RecordingShellOpener final : public ShellOpener {
public:
    QStringList opened;
    void open(const QString& path) override { opened << path; }
};

class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime t = QDateTime(QDate(2026, 12, 17), QTime(9, 0))) : time(t) {}
    // A test may change this between calls to move the time on; it does not advance by itself.
    QDateTime time;
    QDateTime now() const override { return time; }
};

class RecordingAppExit final : public AppExit {
public:
    QList<int> codes;
    // Returns to the caller, unlike a real exit, so the code after the call still runs in a test.
    void exit(int code) override { codes << code; }
};

} // namespace tarvex::ui
