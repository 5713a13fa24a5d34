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
#include "shared/db/session.h"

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

} // namespace tarvex::test

// Skips the calling test when the server binary is not installed. CI
// installs it, so there these tests run.
#define TARVEX_SKIP_WITHOUT_FIREBIRD_SERVER()                                                               \
    do {                                                                                                    \
        if (::tarvex::test::FirebirdServer::serverBinary().isEmpty())                                       \
            GTEST_SKIP() << "Sin servidor Firebird: instale el paquete firebird3.0-server";                 \
    } while (0)
