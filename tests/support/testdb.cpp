/*
 * Makes the embedded Firebird databases the tests run on. TestDatabase::create takes a new
 * subfolder from tempDir, has buildSchema put the database file there and only then opens a
 * session on it. The subfolders lie under one static temporary folder.
 */
#include "tests/support/testdb.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

namespace tarvex::test {

static QTemporaryDir& binaryTempDir()
{
    // QTemporaryDir replaces the X's with random characters, so test binaries running at once get
    // different folders.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tarvex-test-XXXXXX"));
    return dir;
}

QString tempDir(const QString& name)
{
    static int counter = 0;
    // The counter rises on each call, so a repeated name still gives a new folder: "db" asked for
    // twice at the start gives db1 and db2.
    const QString sub = (name.isEmpty() ? QStringLiteral("d") : name) + QString::number(++counter);
    QDir root(binaryTempDir().path());
    root.mkpath(sub);
    return root.filePath(sub);
}

db::ConnectionSettings embeddedSettings(const QString& path)
{
    db::ConnectionSettings s;
    s.database = path;
    s.user = QStringLiteral("SYSDBA");
    s.password = QStringLiteral("masterkey");
    return s;
}

// Builds the schema on a freshly created, empty database file. Uses the
// project's creation runner when it is part of the build.
bool buildSchema(const db::ConnectionSettings& settings, QString* error);

std::unique_ptr<TestDatabase> TestDatabase::create(const QString& name)
{
    std::unique_ptr<TestDatabase> t(new TestDatabase);
    t->m_settings = embeddedSettings(QDir(tempDir(QStringLiteral("db"))).filePath(name + QStringLiteral(".fdb")));
    QString error;
    if (!buildSchema(t->m_settings, &error)) {
        ADD_FAILURE() << "No se pudo crear la base de datos de prueba: " << error.toStdString();
        return nullptr;
    }
    t->m_session = std::make_unique<db::Session>();
    if (!t->m_session->open(t->m_settings, &error)) {
        ADD_FAILURE() << "No se pudo abrir la base de datos de prueba: " << error.toStdString();
        return nullptr;
    }
    return t;
}

TestDatabase& TestDatabase::shared()
{
    // create() needs the static temporary folder, which is therefore complete before this static
    // is. Statics are destroyed in reverse order, so at exit the session goes before its folder is
    // removed.
    static std::unique_ptr<TestDatabase> db = create(QStringLiteral("shared"));
    if (!db) {
        ADD_FAILURE() << "sin base de datos compartida";
        std::abort();
    }
    return *db;
}

TestDatabase::~TestDatabase() = default;

std::unique_ptr<db::Session> TestDatabase::openAnotherSession() const
{
    auto s = std::make_unique<db::Session>();
    QString error;
    if (!s->open(m_settings, &error)) {
        ADD_FAILURE() << error.toStdString();
        return nullptr;
    }
    return s;
}

} // namespace tarvex::test
