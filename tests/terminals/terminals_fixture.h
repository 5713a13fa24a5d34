/*
 * Gives each test its own database and the objects that make up a terminals::Entorno. SetUp
 * creates the database, then the log in a new folder, and env() bundles them with the message
 * boxes, clock and login state. The row builders all insert through sql() on the test's session,
 * while servidor() is given only the settings, so the two sides meet in the database.
 */
#pragma once
// A fresh company database per test with the controllers' environment, the
// device-server stand-in on its own connection, and builders for the rows
// the device server and the other windows write.
#include "core/logic/login_state.h"
#include "platform/ui/recording_seams.h"
#include "shared/db/session.h"
#include "shared/textlog.h"
#include "terminals/logic/entorno.h"
#include "terminals/logic/tareas.h"
#include "terminals/standin/servidor_dispositivos.h"
#include "tests/support/testdb.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlQuery>
#include <memory>

namespace tarvex::test {

class TerminalsTest : public ::testing::Test {
protected:
    // A derived fixture with a SetUp of its own must call this one first: db(), env() and
    // logText() dereference pointers that are null until then.
    void SetUp() override
    {
        m_db = TestDatabase::create(QStringLiteral("terminales"));
        // create() answers null on failure; the fatal failure here keeps GoogleTest from running
        // the test body.
        ASSERT_TRUE(m_db);
        folder = tempDir(QStringLiteral("prog"));
        // The lambda reads the clock when it is called, so a test that changes clock.time also
        // changes the time the log is given.
        log = std::make_unique<TextLog>(folder, [this] { return clock.now(); });
        login.sRutaPrograma = folder + QLatin1Char('/');
        clock.time = QDateTime(QDate(2025, 3, 10), QTime(12, 0));
    }

    db::Session& db() { return m_db->session(); }
    TestDatabase& testDb() { return *m_db; }
    terminals::Entorno env() { return terminals::Entorno{db(), *log, boxes, clock, login}; }
    std::unique_ptr<terminals::ServidorDispositivos> servidor()
    {
        auto s = std::make_unique<terminals::ServidorDispositivos>(m_db->settings());
        // ASSERT_TRUE cannot be used in a function that returns a value, so the test goes on after
        // a failure here.
        EXPECT_TRUE(s->abierto()) << s->error().toStdString();
        return s;
    }

    void sql(const QString& text, const QVariantList& values = {})
    {
        QString error;
        // A failure ends sql() only; the builder and the test that called it go on.
        ASSERT_TRUE(db().exec(text, values, &error)) << text.toStdString() << ": " << error.toStdString();
    }
    QVariant scalar(const QString& text, const QVariantList& values = {})
    {
        return db().scalar(text, values);
    }
    int count(const QString& text, const QVariantList& values = {}) { return scalar(text, values).toInt(); }

    // A registered terminal as the registration and the device server leave it.
    void terminal(int estacion, const QString& serial, const QString& ip = QStringLiteral("192.168.1.20"),
                  const QString& info = QString(), const QString& password = QStringLiteral("Secreto#1"))
    {
        // Values bind by position in column order, so password comes before info here, the reverse
        // of the parameters.
        sql(QStringLiteral("INSERT INTO Terminales (Estacion, Descripcion, IP, Port, Modelo, Serial, UserName, Password, Info) "
                           "VALUES (?, ?, ?, 37777, 'ASI7213X', ?, 'admin', ?, ?)"),
            {estacion, QStringLiteral("Terminal ") + QString::number(estacion), ip, serial, password, info});
    }
    // One order row in a given state, as written by the program and moved by the server.
    void tarea(int taskId, int tipo, int status, const QString& ip = QStringLiteral("192.168.1.20"))
    {
        sql(QStringLiteral("INSERT INTO Tasks (TaskId, Type, Status, IP) VALUES (?, ?, ?, ?)"), {taskId, tipo, status, ip});
    }
    void empleado(int clave, int clavePlan, const QString& nombre = QStringLiteral("Ana"),
                  const QString& paterno = QStringLiteral("López"))
    {
        sql(QStringLiteral("INSERT INTO Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno, ClavePlan) "
                           "VALUES (?, ?, ?, '', ?)"),
            {clave, nombre, paterno, clavePlan});
    }
    void record(int userId, const QDateTime& att, const QString& serial, int process = 0)
    {
        // att fills both SystemDate and AttDate, and the generator gives each row its own
        // NumRecord, even when a call is repeated with the same values.
        sql(QStringLiteral("INSERT INTO Records (NumRecord, SystemDate, UserID, Process, AttDate, VerifyMethod, Temperature, "
                           "IP, Serial) VALUES (GEN_ID(NumRecord, 1), ?, ?, ?, ?, 1, '36.5', '192.168.1.20', ?)"),
            {att, userId, process, att, serial});
    }
    QString logText() const
    {
        QFile f(log->mainFile());
        // No log file yet gives an empty text, the same as an empty log.
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

    QString folder;
    ui::FixedClock clock;
    // Declared after clock and so destroyed before it, as the log's lambda reads the clock.
    std::unique_ptr<TextLog> log;
    core::LoginState login;
    ui::RecordingMessageBoxes boxes;

private:
    std::unique_ptr<TestDatabase> m_db;
};

} // namespace tarvex::test
