// The setup tool on a private Firebird server: the connection test checks
// the password, and "Crear Base de Datos" makes a complete database through
// the server that the main program's connection accepts.
#include "tests/dbtoolapp/tool_fixture.h"

#include "dbtool/creation/runner.h"
#include "shared/db/creation_state.h"
#include "tests/support/fbserver.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using namespace tarvex;
using namespace tarvex::dbtool;

// Runs the same window twice against one target path, first with a bad password and then with the
// good one, so it also shows that a refused attempt leaves nothing behind that blocks the next.
TEST(ToolServerCreation, CreatesACompleteDatabaseThroughTheServer)
{
    TARVEX_SKIP_WITHOUT_FIREBIRD_SERVER();
    QString why;
    const auto server = test::FirebirdServer::start(&why);
    ASSERT_TRUE(server) << why.toStdString();
    const QString target = server->databasePath(QStringLiteral("nueva"));

    test::ToolFixture t;
    // The ini starts with a different Server value, so finding the server's host there after the
    // run shows that the successful creation rewrote it.
    test::writeFile(t.ini(), "[Firebird]\r\nServer=embebido\r\n");
    TfrmMainTarvexDBFB& w = t.open();
    t.edit("edServer")->setText(server->host());
    t.port()->setValue(server->port());
    t.edit("edUserName")->setText(QStringLiteral("SYSDBA"));
    t.edit("edDataBase")->setText(target);

    // A wrong password makes no file.
    t.edit("edPassword")->setText(QStringLiteral("mala"));
    w.btnCrearBaseDeDatosClick();
    EXPECT_FALSE(w.lastCreation().success());
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_FALSE(t.logText().contains(QStringLiteral("mala")));

    // Without this, the check that some box was shown could pass on the boxes left by the refused
    // attempt.
    t.boxes.messages.clear();
    t.edit("edPassword")->setText(server->sysdbaPassword());
    w.btnCrearBaseDeDatosClick();
    const CreationResult& r = w.lastCreation();
    EXPECT_TRUE(r.success()) << r.failedSteps.join(QStringLiteral(", ")).toStdString();
    ASSERT_FALSE(t.boxes.messages.isEmpty());
    EXPECT_EQ(t.boxes.messages.last().text, successText());
    EXPECT_TRUE(QFileInfo::exists(target));
    EXPECT_TRUE(test::readFile(t.ini()).contains("Server=" + server->host().toLatin1() + "\r\n"));

    // A session separate from the window, opened with the server's own settings, so the checks
    // don't depend on anything the tool still holds.
    db::Session s(QStringLiteral("tool-server-check"));
    QString err;
    ASSERT_TRUE(s.open(server->settings(target), &err)) << err.toStdString();
    // An empty text means the database is accepted.
    EXPECT_TRUE(db::creationRefusal(s, &err).isEmpty()) << err.toStdString();
    // Counting rows shows that the fill steps ran too; a table that was only created would give 0.
    EXPECT_GT(s.scalar(QStringLiteral("SELECT COUNT(*) FROM Fechas")).toInt(), 2000);
    EXPECT_FALSE(t.logText().contains(server->sysdbaPassword()));
}
