#pragma once
// Pieces of the filter tests: the shared test database with a few catalogue
// rows of their own, a text log in a temporary folder and the recording
// message boxes.
#include "core/logic/login_state.h"
#include "platform/ui/recording_seams.h"
#include "shared/db/session.h"
#include "shared/textlog.h"
#include "tests/support/files.h"
#include "tests/support/testdb.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace tarvex::test {

// Inserts or replaces one row keyed by its first column.
inline void upsert(db::Session& s, const QString& table, const QStringList& columns, const QVariantList& values)
{
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    QString error;
    const bool ok = s.exec(QStringLiteral("UPDATE OR INSERT INTO %1 (%2) VALUES (%3) MATCHING (%4)")
                               .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')), columns.first()),
                           values, &error);
    ASSERT_TRUE(ok) << qPrintable(error);
}

class FilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = &TestDatabase::shared();
        folder = tempDir(QStringLiteral("log"));
        log = std::make_unique<TextLog>(folder);
    }

    db::Session& session() { return db->session(); }
    // The lines the text log received.
    QStringList logLines() const
    {
        const QString text = QString::fromLatin1(readFile(log->mainFile()));
        return text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    TestDatabase* db = nullptr;
    QString folder;
    std::unique_ptr<TextLog> log;
    ui::RecordingMessageBoxes boxes;
    core::LoginState login;
};

} // namespace tarvex::test
