#pragma once
// CoreServices for window and dialog tests: a login state on this binary's
// shared test database, the shared connection over it, a text log in a
// temporary folder and the recording seams. Header only: the test binary
// links tarvex_core_logic.
#include "core/logic/audit.h"
#include "core/logic/connection.h"
#include "core/logic/services.h"
#include "platform/ini/configuracion.h"
#include "platform/ui/recording_seams.h"
#include "shared/secrets.h"
#include "shared/textlog.h"
#include "tests/support/testdb.h"

#include <QFile>
#include <memory>

namespace tarvex::test {

struct ServicesFixture {
    explicit ServicesFixture(TestDatabase& db = TestDatabase::shared(), const QString& folderName = QStringLiteral("prog"))
        : folder(tempDir(folderName)),
          log(folder, [this] { return clock.now(); }),
          config(folder, ini::Programa::Principal, secretsValues),
          connection(state, log, boxes),
          audit(connection.session(), state, clock, log)
    {
        state.sRutaPrograma = folder + QLatin1Char('/');
        state.sServer = core::kServidorEmbebido;
        state.sDataBase = db.path();
        state.sUserName = db.settings().user;
        state.sPassword = db.settings().password;
        services.reset(new core::CoreServices{state, connection, audit, log, secretsValues, config, boxes, dialogs,
                                              shell, clock, exit, [](int, const QString&) {},
                                              [](const QString&) -> QObject* { return nullptr; }, [] {}});
    }

    // The text log as written so far.
    QString logText() const
    {
        QFile f(log.mainFile());
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    void clearLog() const { QFile::remove(log.mainFile()); }

    core::CoreServices& operator*() { return *services; }

    QString folder;
    ui::FixedClock clock;
    Secrets secretsValues;
    TextLog log;
    ini::Configuracion config;
    core::LoginState state;
    ui::RecordingMessageBoxes boxes;
    ui::RecordingFileDialogs dialogs;
    ui::RecordingShellOpener shell;
    ui::RecordingAppExit exit;
    core::SharedConnection connection;
    core::AuditTrail audit;
    std::unique_ptr<core::CoreServices> services;
};

} // namespace tarvex::test
