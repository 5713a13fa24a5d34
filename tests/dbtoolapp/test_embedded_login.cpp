// The two programs on one workstation without a Firebird server: the setup
// tool creates a database on the embedded engine and saves Tarvex.ini; the
// main program's login then opens that database with what it reads there.
#include "core/logic/audit.h"
#include "core/logic/connection.h"
#include "core/logic/login_flow.h"
#include "platform/ini/configuracion.h"
#include "platform/ini/inifile.h"
#include "tests/dbtoolapp/tool_fixture.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using namespace tarvex;

namespace {

// The main program's login over the program folder the tool wrote.
struct MainProgram {
    explicit MainProgram(const QString& folder) : folder(folder)
    {
        state.sRutaPrograma = folder;
    }

    QString folder;
    Secrets secrets = Secrets::defaults();
    ui::FixedClock clock;
    ui::RecordingMessageBoxes boxes;
    ui::RecordingAppExit exitSeam;
    core::LoginState state;
    TextLog log{folder, [this] { return clock.now(); }};
    core::SharedConnection conn{state, log, boxes};
    core::AuditTrail audit{conn.session(), state, clock, log};
    ini::Configuracion config{folder, ini::Programa::Principal, secrets, &log};
    core::LoginFlow flow{conn, audit, config, secrets, clock, boxes, exitSeam, {}};
};

} // namespace

TEST(EmbeddedLogin, WhatTheToolCreatesAndSavesTheMainProgramLogsInTo)
{
    // However the tool's server box names the embedded engine.
    for (const char* server : {"", "embebido", "  EMBEBIDO "}) {
        SCOPED_TRACE(server);
        test::ToolFixture tool;
        test::writeFile(tool.ini(), "[Tarvex]\r\nSkin=Blue\r\n");
        tool.open();
        const QString path = tool.folder + QStringLiteral("DB/empresa.fdb");
        tool.useEmbedded(path);
        tool.edit("edServer")->setText(QString::fromLatin1(server));
        tool.window->btnCrearBaseDeDatosClick();
        ASSERT_TRUE(tool.window->lastCreation().success());
        ASSERT_TRUE(QFileInfo::exists(path));
        // The tool's own connection test reaches it on the same engine.
        tool.boxes.messages.clear();
        tool.window->btnProbarConexionClick();
        EXPECT_EQ(tool.boxes.texts(), QStringList{QStringLiteral("La conexión con la base de datos es correcta")});
        ini::IniFile saved(tool.ini());
        ASSERT_TRUE(saved.load());
        EXPECT_EQ(saved.readString(QStringLiteral("Firebird"), QStringLiteral("Server")), QStringLiteral("embebido"));

        MainProgram main(tool.folder);
        core::LoginFields typed = main.flow.inicial();
        EXPECT_EQ(typed.server, QStringLiteral("embebido"));
        EXPECT_EQ(typed.dataBase, path);
        EXPECT_EQ(typed.userName, QStringLiteral("SYSDBA"));
        // The embedded engine checks no password.
        typed.password = QStringLiteral("cualquiera");
        ASSERT_EQ(main.flow.aceptar(typed), core::LoginOutcome::Connected) << main.boxes.texts().join(u'|').toStdString();
        EXPECT_TRUE(main.boxes.messages.isEmpty()) << main.boxes.texts().join(u'|').toStdString();
        EXPECT_TRUE(main.exitSeam.codes.isEmpty());
        EXPECT_EQ(main.state.sTarvexs, core::allRights());
        // No server was asked: the engine opened the file itself.
        EXPECT_EQ(db::firebirdTarget(main.conn.session().settings()), path);
    }
}
