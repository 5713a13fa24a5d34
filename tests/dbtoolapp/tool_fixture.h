#pragma once
// The database tool's window on a temporary program folder with recording
// seams, shared by the window tests.
#include "dbtool/app/toolconfig.h"
#include "dbtool/app/toolwindow.h"
#include "platform/ui/recording_seams.h"
#include "tests/support/files.h"
#include "tests/support/testdb.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <functional>
#include <memory>

namespace tarvex::test {

// One program folder with the window's seams and, on demand, the window.
// `pump` runs whenever the window lets events through during a creation;
// `prepare` may change the options of a creation before it starts.
struct ToolFixture {
    explicit ToolFixture(const QDateTime& now = ui::FixedClock().time) : clock(now) {}

    QString folder = tempDir(QStringLiteral("prog")) + QLatin1Char('/');
    ui::RecordingMessageBoxes boxes;
    ui::RecordingFileDialogs files;
    ui::FixedClock clock;
    TextLog log{folder, [this] { return clock.now(); }};
    std::function<void()> pump;
    std::function<void(dbtool::CreationOptions&)> prepare;
    std::unique_ptr<dbtool::TfrmMainTarvexDBFB> window;

    QString ini() const { return dbtool::toolIniPath(folder); }

    dbtool::TfrmMainTarvexDBFB& open()
    {
        dbtool::ToolServices s{folder, boxes, files, clock, log, Secrets::defaults(), {}, {}};
        s.pumpEvents = [this] {
            if (pump)
                pump();
        };
        s.prepareCreation = [this](dbtool::CreationOptions& o) {
            if (prepare)
                prepare(o);
        };
        window = std::make_unique<dbtool::TfrmMainTarvexDBFB>(s);
        return *window;
    }

    template <typename T> T* child(const char* name) const
    {
        T* w = window->findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QLineEdit* edit(const char* name) const { return child<QLineEdit>(name); }
    QSpinBox* port() const { return child<QSpinBox>("edPort"); }
    QPushButton* button(const char* name) const { return child<QPushButton>(name); }

    // Points the boxes at a database of the embedded engine.
    void useEmbedded(const QString& path)
    {
        edit("edServer")->setText(QString());
        edit("edUserName")->setText(QStringLiteral("SYSDBA"));
        edit("edPassword")->setText(QStringLiteral("masterkey"));
        edit("edDataBase")->setText(path);
    }

    QString logText() const { return QString::fromLatin1(readFile(log.mainFile())); }
};

} // namespace tarvex::test
