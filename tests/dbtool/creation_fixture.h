/*
 * Runs a database creation with a fixed date and clock and hands back what it produced, so tests
 * can compare texts and log lines exactly. runCreation fills in default options, lets the test
 * change them, then starts the runner. During the run the observer stores its status and box
 * callbacks as events in order of arrival, while log lines go to the same CreationRun through the
 * textLog callback. The stored settings let a test reopen the database afterwards.
 */
#pragma once
// Runs the creation on a new file of the test's temporary folder and records
// everything the window would have shown.
#include "dbtool/creation/runner.h"
#include "tests/support/testdb.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStringList>
#include <functional>

namespace tarvex::test {

struct CreationEvent {
    enum Kind { Status, Error, Information } kind;
    QString caption;
    QString text;
};

class RecordingCreationObserver : public dbtool::CreationObserver {
public:
    QList<CreationEvent> events;
    // Called from inside status(), while the creation is still running, so a test can act in the
    // middle of a run.
    std::function<void(const QString&)> onStatus;
    QList<std::pair<int, int>> progressSteps;

    void status(const QString& text) override
    {
        events.append({CreationEvent::Status, {}, text});
        if (onStatus)
            onStatus(text);
    }
    void errorBox(const QString& caption, const QString& text) override
    {
        events.append({CreationEvent::Error, caption, text});
    }
    void informationBox(const QString& caption, const QString& text) override
    {
        events.append({CreationEvent::Information, caption, text});
    }

    void progress(int done, int total) override { progressSteps.append({done, total}); }

    QStringList texts(CreationEvent::Kind kind) const
    {
        QStringList out;
        for (const CreationEvent& e : events)
            if (e.kind == kind)
                out << e.text;
        return out;
    }
    // Error and information boxes together in the order shown, without captions; a test that needs
    // the caption or kind must read events.
    QStringList boxes() const
    {
        QStringList out;
        for (const CreationEvent& e : events)
            if (e.kind != CreationEvent::Status)
                out << e.text;
        return out;
    }
};

struct CreationRun {
    dbtool::CreationResult result;
    RecordingCreationObserver observer;
    QStringList logLines;
    db::ConnectionSettings settings;
};

inline db::ConnectionSettings newDatabaseSettings(const QString& name)
{
    return embeddedSettings(QDir(tempDir(QStringLiteral("crea"))).filePath(name + QStringLiteral(".fdb")));
}

// A creation on a new file (or on `settings` when given), with a fixed clock.
inline std::unique_ptr<CreationRun> runCreation(const std::function<void(dbtool::CreationOptions&)>& adjust = {},
                                                const QString& name = QStringLiteral("nueva"))
{
    // Lives on the heap because the textLog callback keeps a raw pointer to it, which must stay
    // valid when the run is returned.
    auto run = std::make_unique<CreationRun>();
    dbtool::CreationOptions o;
    o.settings = newDatabaseSettings(name);
    o.today = QDate(2026, 12, 16);
    o.now = [] { return QDateTime(QDate(2026, 12, 16), QTime(10, 20, 30)); };
    o.textLog = [r = run.get()](const QString& line) { r->logLines << line; };
    if (adjust)
        adjust(o);
    // Copied after adjust, so it names the database the runner really used.
    run->settings = o.settings;
    dbtool::CreationRunner runner(run->observer);
    run->result = runner.run(o);
    return run;
}

} // namespace tarvex::test
