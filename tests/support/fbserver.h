#pragma once
// A private Firebird server for the tests that need one (database users,
// passwords, "host/port:path" connections): the server binary of the Debian
// package started on a free local port, with its own root folder (links to
// the package's plugins, intl, lib, UDF and firebird.msg), configuration and
// copy of the security database, stopped when the object goes. No system service and no fixed port are used.
//
//     static std::unique_ptr<test::FirebirdServer> server;   // SetUpTestSuite
//     TARVEX_SKIP_WITHOUT_FIREBIRD_SERVER();                 // first line of each test
//     auto s = server->createDatabase(QStringLiteral("usuarios"));
//
// A suite whose tests share one server derives from FirebirdServerSuite.
#include "shared/db/session.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <memory>

namespace tarvex::test {

class FirebirdServer {
public:
    // The server binary; empty when the package is not installed.
    static QString serverBinary();

    // Starts a server. nullptr and the reason in *why when it cannot start.
    static std::unique_ptr<FirebirdServer> start(QString* why);
    ~FirebirdServer();
    FirebirdServer(const FirebirdServer&) = delete;
    FirebirdServer& operator=(const FirebirdServer&) = delete;

    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return m_port; }
    QString root() const { return m_root; }
    // The administrator's password of this server (random per server).
    QString sysdbaPassword() const { return m_password; }

    // Settings of a database path on this server.
    db::ConnectionSettings settings(const QString& database, const QString& user = QStringLiteral("SYSDBA"),
                                    const QString& password = QString()) const;
    // A path for a new database file in this server's folder.
    QString databasePath(const QString& name) const;
    // A database made by the project's own creation code in the server's
    // folder; its settings as SYSDBA. Fails the calling test on error.
    db::ConnectionSettings createDatabase(const QString& name) const;

    void stop();

private:
    FirebirdServer() = default;
    bool prepare(QString* why);
    bool launch(QString* why);

    QString m_root;
    QString m_password;
    int m_port = 0;
    std::unique_ptr<QProcess> m_process;
};

// A suite of tests sharing one private server, started before its first
// test and stopped after its last. Each test is skipped when the server
// binary is not installed and fails with the reason when the server could
// not start. A suite's own SetUp calls this one first and returns when the
// test was skipped or failed:
//
//     void SetUp() override
//     {
//         FirebirdServerSuite::SetUp();
//         if (IsSkipped() || HasFatalFailure())
//             return;
//         m_settings = newDatabase(QStringLiteral("usuarios"));
//     }
class FirebirdServerSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    static FirebirdServer& server() { return *s_server; }
    // A new database of the project's creation code on the server, its name
    // `name` followed by a number of its own; its settings as SYSDBA.
    static db::ConnectionSettings newDatabase(const QString& name);

private:
    static inline std::unique_ptr<FirebirdServer> s_server;
    static inline QString s_why;
    static inline int s_databases = 0;
};

} // namespace tarvex::test

// Skips the calling test when the server binary is not installed. CI
// installs it, so there these tests run.
#define TARVEX_SKIP_WITHOUT_FIREBIRD_SERVER()                                                               \
    do {                                                                                                    \
        if (::tarvex::test::FirebirdServer::serverBinary().isEmpty())                                       \
            GTEST_SKIP() << "Sin servidor Firebird: instale el paquete firebird3.0-server";                 \
    } while (0)
