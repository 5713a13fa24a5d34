#pragma once
// A logged-in program around the test database: login state, shared
// connection, audit trail (switched on), text log and recording seams, as the
// main window hands them to the catalogue windows.
#include "core/logic/audit.h"
#include "core/logic/connection.h"
#include "core/logic/login_state.h"
#include "core/logic/services.h"
#include "dialogs/catalogue/logic/catalogue.h"
#include "platform/ini/configuracion.h"
#include "platform/ui/recording_seams.h"
#include "shared/secrets.h"
#include "shared/textlog.h"
#include "tests/support/testdb.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlQuery>
#include <memory>
#include <utility>

namespace tarvex::test {

class CatalogueFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = &TestDatabase::shared();
        folder = tempDir(QStringLiteral("prog"));
        log = std::make_unique<TextLog>(folder, [this] { return clock.now(); });
        state.sRutaPrograma = folder + QLatin1Char('/');
        state.sServer = core::kServidorEmbebido;
        state.sDataBase = db->path();
        state.sUserName = QStringLiteral("SYSDBA");
        state.sPassword = db->settings().password;
        state.iBitacora = 1;
        conn = std::make_unique<core::SharedConnection>(state, *log, boxes);
        audit = std::make_unique<core::AuditTrail>(conn->session(), state, clock, *log);
        config = std::make_unique<ini::Configuracion>(folder, ini::Programa::Principal);
        services = std::make_unique<core::CoreServices>(core::CoreServices{
            state, *conn, *audit, *log, secrets, *config, boxes, dialogs, shell, clock, exitSeam,
            [this](int panel, const QString& text) {
                if (panel == 0)
                    statusText = text;
            },
            [](const QString&) -> QObject* { return nullptr; }, {}});
        ASSERT_TRUE(conn->ConnectDB());
        mark = scalar(QStringLiteral("SELECT COALESCE(MAX(NumEvento), 0) FROM Bitacora")).toInt();
    }

    catalogue::CatalogueEnv env()
    {
        return {conn->session(), *audit, *log, boxes, [this] { return conn->ConnectDB(); },
                [this](const QString& text) { statusText = text; }, nullptr};
    }

    // Statements of the test itself run on the test database's own session.
    void exec(const QString& sql, const QVariantList& values = {})
    {
        QString err;
        ASSERT_TRUE(db->session().exec(sql, values, &err)) << err.toStdString() << " " << sql.toStdString();
    }
    QVariant scalar(const QString& sql, const QVariantList& values = {})
    {
        return db->session().scalar(sql, values);
    }
    int count(const QString& table, const QString& where = QString(), const QVariantList& values = {})
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                      values)
            .toInt();
    }
    // Audit rows written since the test began: concept and reference.
    QList<std::pair<int, QString>> auditRows()
    {
        QList<std::pair<int, QString>> rows;
        QSqlQuery q = db->session().query();
        q.prepare(QStringLiteral("SELECT ClaveConcepto, Referencia FROM Bitacora WHERE NumEvento > ? ORDER BY NumEvento"));
        q.addBindValue(mark);
        if (q.exec())
            while (q.next())
                rows.append({q.value(0).toInt(), q.value(1).toString()});
        return rows;
    }
    QString logText() const
    {
        QFile f(log->mainFile());
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

    TestDatabase* db = nullptr;
    QString folder;
    ui::FixedClock clock;
    ui::RecordingMessageBoxes boxes;
    ui::RecordingFileDialogs dialogs;
    ui::RecordingShellOpener shell;
    ui::RecordingAppExit exitSeam;
    Secrets secrets = Secrets::defaults();
    core::LoginState state;
    std::unique_ptr<TextLog> log;
    std::unique_ptr<core::SharedConnection> conn;
    std::unique_ptr<core::AuditTrail> audit;
    std::unique_ptr<ini::Configuracion> config;
    std::unique_ptr<core::CoreServices> services;
    QString statusText;
    int mark = 0;
};

} // namespace tarvex::test
