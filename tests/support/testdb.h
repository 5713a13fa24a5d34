#pragma once
#include "shared/db/session.h"

#include <QString>
#include <memory>

namespace tarvex::test {

// A temporary folder of this test binary, removed when the binary ends.
// Each call with a new name gives a new empty subfolder.
QString tempDir(const QString& name = QString());

// Settings of the embedded engine (no server) for the database file `path`,
// with the account every test database is made with.
db::ConnectionSettings embeddedSettings(const QString& path);

// A fresh embedded Firebird database, created by the project's own creation
// code in this binary's temporary folder, with an open session on it.
class TestDatabase {
public:
    // Creates a new database file "<name>.fdb". Fails the calling test
    // (ADD_FAILURE) and answers nullptr when creation fails.
    static std::unique_ptr<TestDatabase> create(const QString& name = QStringLiteral("test"));
    // One database shared by the tests of this binary (created on first use).
    static TestDatabase& shared();

    ~TestDatabase();
    db::Session& session() { return *m_session; }
    const db::ConnectionSettings& settings() const { return m_settings; }
    QString path() const { return m_settings.database; }
    // A second, independent session on the same database.
    std::unique_ptr<db::Session> openAnotherSession() const;

private:
    TestDatabase() = default;
    db::ConnectionSettings m_settings;
    std::unique_ptr<db::Session> m_session;
};

} // namespace tarvex::test
