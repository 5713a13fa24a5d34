// The main program's shared connection in server mode: "host/port:path" on a
// private Firebird server, the password checked by the server, Spanish text
// stored in Latin-1, and no password in the log or the error box.
#include "core/logic/connection.h"
#include "platform/ui/recording_seams.h"
#include "shared/textlog.h"
#include "tests/support/fbserver.h"
#include "tests/support/testdb.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace tarvex;
using namespace tarvex::core;

TEST(ServerConnection, ConnectsOverTcpChecksThePasswordAndKeepsSecretsOut)
{
    TARVEX_SKIP_WITHOUT_FIREBIRD_SERVER();
    QString why;
    const auto server = test::FirebirdServer::start(&why);
    ASSERT_TRUE(server) << why.toStdString();
    const db::ConnectionSettings admin = server->createDatabase(QStringLiteral("conexion"));

    const QString folder = test::tempDir(QStringLiteral("prog"));
    TextLog log(folder);
    ui::RecordingMessageBoxes boxes;
    LoginState state;
    state.sServer = QStringLiteral(" ") + server->host() + QStringLiteral(" ");
    state.iPort = server->port();
    state.sDataBase = admin.database;
    state.sUserName = QStringLiteral("sysdba");
    state.sPassword = QStringLiteral("Mala'clave");
    SharedConnection conn(state, log, boxes);

    EXPECT_EQ(db::firebirdTarget(connectionSettingsFor(state)),
              server->host() + QLatin1Char('/') + QString::number(server->port()) + QLatin1Char(':') + admin.database);

    // A wrong password: refused, told, and the password appears nowhere.
    EXPECT_FALSE(conn.ConnectDB());
    ASSERT_EQ(boxes.messages.size(), 1);
    EXPECT_EQ(boxes.messages.first().caption, kCaptionConexion);
    EXPECT_FALSE(boxes.messages.first().text.contains(QStringLiteral("Mala")));
    QFile f(log.mainFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString logText = QString::fromLatin1(f.readAll());
    EXPECT_TRUE(logText.contains(QStringLiteral("|Tarvex|Error al conectarse a la DB|Error: |")));
    EXPECT_FALSE(logText.contains(QStringLiteral("Mala")));

    // The right one: a remote attachment through the server.
    state.sPassword = server->sysdbaPassword();
    ASSERT_TRUE(conn.ConnectDB());
    db::Session& s = conn.session();
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT TRIM(MON$REMOTE_PROTOCOL) FROM MON$ATTACHMENTS "
                                      "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"))
                  .toString(),
              QStringLiteral("TCPv4"));
    EXPECT_TRUE(conn.compruebaCreacion());
    EXPECT_TRUE(conn.IsVersionDahua());
    // Spanish text goes into the Latin-1 columns one byte a letter.
    ASSERT_TRUE(s.execInTransaction(QStringLiteral("UPDATE Empresa SET Ciudad = ? WHERE ID = 1"),
                                    {QStringLiteral("CIUDAD DE MÉXICO")}));
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT OCTET_LENGTH(Ciudad) FROM Empresa WHERE ID = 1")).toInt(), 16);
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT Ciudad FROM Empresa WHERE ID = 1")).toString(),
              QStringLiteral("CIUDAD DE MÉXICO"));
    // The open connection is kept while it works.
    const int opens = conn.openCount();
    EXPECT_TRUE(conn.ConnectDB());
    EXPECT_EQ(conn.openCount(), opens);
}
