#pragma once
// The services of a logged-in program around the test database, with the
// audit trail switched on, plus the reads a catalogue test checks with.
#include "dialogs/catalogue/logic/catalogue.h"
#include "tests/support/services_fixture.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <memory>
#include <utility>

namespace tarvex::test {

class CatalogueFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = &TestDatabase::shared();
        state.iBitacora = 1;   // the audit trail records
        fx.services->status = [this](int panel, const QString& text) {
            if (panel == 0)
                statusText = text;
        };
        ASSERT_TRUE(conn->ConnectDB());
        mark = scalar(QStringLiteral("SELECT COALESCE(MAX(NumEvento), 0) FROM Bitacora")).toInt();
    }

    catalogue::CatalogueEnv env()
    {
        return {conn->session(), fx.audit, fx.log, boxes, [this] { return conn->ConnectDB(); },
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
        QSqlQuery q;
        if (db->session().select(q, QStringLiteral("SELECT ClaveConcepto, Referencia FROM Bitacora WHERE NumEvento > ? "
                                                   "ORDER BY NumEvento"),
                                 {mark}))
            while (q.next())
                rows.append({q.value(0).toInt(), q.value(1).toString()});
        return rows;
    }
    QString logText() const { return fx.logText(); }

    ServicesFixture fx;
    TestDatabase* db = nullptr;
    core::LoginState& state = fx.state;
    ui::RecordingMessageBoxes& boxes = fx.boxes;
    core::SharedConnection* conn = &fx.connection;
    core::CoreServices& services = *fx.services;
    QString statusText;
    int mark = 0;
};

} // namespace tarvex::test
