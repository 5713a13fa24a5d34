// Row numbers on a private Firebird server, as an ordinary account (not the
// owner): it cannot move the generators of punches, attendance rows,
// incidences, periods and work orders, and registering a punch, writing an
// incidence and generating the periods still number their rows; a database
// made before the numbering triggers keeps numbering in the statements; rows
// the account stores with numbers of its own past the generators block none
// of the program's rows.
#include "attendance/engine/calculaasistencia.h"
#include "attendance/engine/incidencia_slot.h"
#include "core/logic/login_state.h"
#include "schedules/logic/periodos.h"
#include "shared/db/numbering.h"
#include "tests/attendance/plan_oficina.h"
#include "tests/support/fbserver.h"
#include "tests/support/services_fixture.h"

#include <gtest/gtest.h>

using namespace tarvex;

namespace {

const QString kCuenta = QStringLiteral("CAPTURISTA");
const QString kClave = QStringLiteral("Clave de prueba 1");

class NumeracionServidor : public test::FirebirdServerSuite {
protected:
    void SetUp() override
    {
        FirebirdServerSuite::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_owner = newDatabase(QStringLiteral("numeracion"));
        ASSERT_TRUE(m_admin.open(m_owner, &m_error)) << m_error.toStdString();
        // The account may already exist from an earlier test of this server.
        m_admin.exec(QStringLiteral("CREATE USER ") + kCuenta + QStringLiteral(" PASSWORD '") + kClave
                     + QLatin1Char('\''));
        // One employee on an 08:00-17:00 plan for March 2025.
        for (const char* sql : test::kPlanOficinaMarzo2025)
            ASSERT_TRUE(m_admin.exec(QString::fromLatin1(sql), {}, &m_error)) << sql << m_error.toStdString();
        m_cuenta = m_owner;
        m_cuenta.user = kCuenta;
        m_cuenta.password = kClave;
    }

    // Every number path as the ordinary account: a punch, an incidence and
    // a year of weekly periods. True when each stored its rows.
    void numeraComoCuenta()
    {
        // Each row took a number of its own.
        const struct {
            const char* sql;
            int rows;
        } cuentas[] = {
            {"SELECT COUNT(DISTINCT NumChecada) FROM Checadas WHERE NumChecada > 0 AND TipoChecada = 1", 1},
            {"SELECT COUNT(DISTINCT NumAsistencia) FROM Asistencia WHERE NumAsistencia > 0", 1},
            {"SELECT COUNT(DISTINCT NumIncidencia) FROM Incidencias WHERE NumIncidencia > 0", 1},
            {"SELECT COUNT(DISTINCT ID) FROM Periodos WHERE TipoPeriodo = 0 AND FechaINI >= '2041-01-01'", 52},
        };
        QList<int> antes;
        for (const auto& c : cuentas)
            antes << m_admin.scalar(QString::fromLatin1(c.sql)).toInt();

        db::Session s;
        ASSERT_TRUE(s.open(m_cuenta, &m_error)) << m_error.toStdString();
        QStringList lineas;
        engine::CalculaAsistencia motor(s, [&](const QString& l) { lineas << l; },
                                        [] { return QDateTime(QDate(2025, 3, 10), QTime(12, 0)); });
        EXPECT_TRUE(motor.RegistraChecada(1, engine::TRecordTerminal::manual(), engine::OrigenTerminal,
                                          QDateTime(QDate(2025, 3, 3), QTime(8, 5))));
        EXPECT_TRUE(lineas.isEmpty()) << lineas.join(QLatin1Char('\n')).toStdString();

        engine::IncidenciaSlot i;
        i.claveIncidencia = 1;
        i.claveEmpleado = 1;
        i.fecha = QDate(2025, 3, 4);
        i.loginAplico = kCuenta;
        db::NumeracionPorTrigger numeracion{db::kNumeracionIncidencias};
        EXPECT_TRUE(engine::GuardaIncidenciaEnSlot(s, i, &m_error, numeracion)) << m_error.toStdString();

        test::ServicesFixture fx(test::TestDatabase::shared(), QStringLiteral("numeracion"));
        fx.state.sServer = server().host();
        fx.state.iPort = server().port();
        fx.state.sDataBase = m_owner.database;
        fx.state.sUserName = kCuenta;
        fx.state.sPassword = kClave;
        ASSERT_TRUE(fx.connection.ConnectDB()) << fx.boxes.texts().join(QLatin1Char('|')).toStdString();
        schedules::PeriodosController periodos({fx.connection.session(), fx.audit, fx.log, fx.boxes,
                                                [&] { return fx.connection.ConnectDB(); }, [](const QString&) {},
                                                nullptr});
        periodos.opciones.anio = 2041;
        periodos.opciones.tipo = 0;
        EXPECT_TRUE(periodos.genera()) << fx.logText().toStdString();

        for (size_t i = 0; i < std::size(cuentas); ++i)
            EXPECT_EQ(m_admin.scalar(QString::fromLatin1(cuentas[i].sql)).toInt() - antes[int(i)], cuentas[i].rows)
                << cuentas[i].sql;
    }

    db::ConnectionSettings m_owner, m_cuenta;
    db::Session m_admin;
    QString m_error;
};

TEST_F(NumeracionServidor, AnOrdinaryAccountCannotMoveTheGeneratorsAndStillNumbersItsRows)
{
    db::Session s;
    ASSERT_TRUE(s.open(m_cuenta, &m_error)) << m_error.toStdString();
    for (const char* sql : {"SELECT GEN_ID(NumChecada, -2) FROM RDB$DATABASE",
                            "SELECT GEN_ID(NumAsistencia, -2) FROM RDB$DATABASE",
                            "SELECT GEN_ID(NumIncidencia, -2) FROM RDB$DATABASE",
                            "SELECT GEN_ID(ID_Periodo, -2) FROM RDB$DATABASE",
                            "SELECT GEN_ID(TaskId, -2) FROM RDB$DATABASE",
                            "SELECT NEXT VALUE FOR NumChecada FROM RDB$DATABASE",
                            "ALTER SEQUENCE NumAsistencia RESTART WITH 0",
                            "SET GENERATOR NumIncidencia TO 0",
                            "ALTER TRIGGER Checadas_NumChecada INACTIVE"}) {
        QString error;
        EXPECT_FALSE(s.execInTransaction(QString::fromLatin1(sql), {}, &error)) << sql;
        EXPECT_TRUE(error.contains(QStringLiteral("no permission"))) << sql << ": " << error.toStdString();
    }
    s.close();
    numeraComoCuenta();
}

// A database made before the triggers (the accounts hold USAGE on the
// generators there) keeps numbering in the statements.
TEST_F(NumeracionServidor, ADatabaseMadeBeforeTheTriggersStillNumbersItsRows)
{
    for (const db::TriggerNumbering& n :
         {db::kNumeracionChecadas, db::kNumeracionAsistencia, db::kNumeracionIncidencias, db::kNumeracionPeriodos}) {
        ASSERT_TRUE(m_admin.execInTransaction(QStringLiteral("DROP TRIGGER ") + QLatin1String(n.trigger), {}, &m_error))
            << m_error.toStdString();
        ASSERT_TRUE(m_admin.execInTransaction(QStringLiteral("GRANT USAGE ON GENERATOR ") + QLatin1String(n.generator)
                                                  + QStringLiteral(" TO PUBLIC"),
                                              {}, &m_error))
            << m_error.toStdString();
    }
    numeraComoCuenta();
}

// The account moves the numbers of twenty rows of each numbered table past
// the highest stored (where the generators go next; the highest is all an
// account can see), and stores twenty more with the numbers past those; every punch
// of the month fed through the engine, the incidences and the periods are
// stored all the same.
TEST_F(NumeracionServidor, RowsPlantedPastTheGeneratorsBlockNoneOfTheProgramsRows)
{
    db::Session s;
    ASSERT_TRUE(s.open(m_cuenta, &m_error)) << m_error.toStdString();
    QStringList lineas;
    engine::CalculaAsistencia motor(s, [&](const QString& l) { lineas << l; },
                                    [] { return QDateTime(QDate(2025, 3, 31), QTime(23, 0)); });
    const auto checa = [&](int dia, QTime hora) {
        return motor.RegistraChecada(1, engine::TRecordTerminal::manual(), engine::OrigenTerminal,
                                     QDateTime(QDate(2025, 3, dia), hora));
    };
    ASSERT_TRUE(checa(4, QTime(8, 2)));

    const struct {
        const char* tabla;
        const char* columna;
        const char* planta;
        const char* otra;   // a row of its own to move the number of
    } tablas[] = {
        {"Checadas", "NumChecada", "INSERT INTO Checadas (NumChecada, ID, Fecha, TipoChecada) VALUES (?, 9, CURRENT_TIMESTAMP, 0)",
         "INSERT INTO Checadas (NumChecada, ID, Fecha, TipoChecada) VALUES (NULL, 8, CURRENT_TIMESTAMP, 0)"},
        {"Asistencia", "NumAsistencia", "INSERT INTO Asistencia (NumAsistencia, ClaveEmpleado, Fecha) VALUES (?, 9, CURRENT_DATE)",
         "INSERT INTO Asistencia (NumAsistencia, ClaveEmpleado, Fecha) VALUES (NULL, 8, CURRENT_DATE)"},
        {"Incidencias", "NumIncidencia", "INSERT INTO Incidencias (NumIncidencia, ClaveIncidencia, ClaveEmpleado) VALUES (?, 5, 9)",
         "INSERT INTO Incidencias (NumIncidencia, ClaveIncidencia, ClaveEmpleado) VALUES (NULL, 5, 8)"},
        {"Periodos", "ID", "INSERT INTO Periodos (ID, FechaINI, FechaFIN, TipoPeriodo, NumPeriodo) VALUES (?, '2032-01-01', '2032-01-07', 9, 1)",
         "INSERT INTO Periodos (ID, FechaINI, FechaFIN, TipoPeriodo, NumPeriodo) VALUES (NULL, '2033-01-01', '2033-01-07', 8, 1)"},
    };
    for (const auto& t : tablas) {
        const QString tabla = QString::fromLatin1(t.tabla), columna = QString::fromLatin1(t.columna);
        const QString maximo = QStringLiteral("SELECT COALESCE(MAX(") + columna + QStringLiteral("), 0) FROM ") + tabla;
        // Twenty rows stored as the program stores them, then moved twenty
        // numbers on: past the highest, where the generator goes next.
        const qint64 m = s.scalar(maximo).toLongLong();
        for (int k = 0; k < 20; ++k)
            ASSERT_TRUE(s.execInTransaction(QString::fromLatin1(t.otra), {}, &m_error)) << t.tabla << m_error.toStdString();
        ASSERT_TRUE(s.execInTransaction(QStringLiteral("UPDATE ") + tabla + QStringLiteral(" SET ") + columna
                                            + QStringLiteral(" = ") + columna + QStringLiteral(" + 20 WHERE ") + columna
                                            + QStringLiteral(" > ?"),
                                        {m}, &m_error))
            << t.tabla << m_error.toStdString();
        // Twenty more with the numbers just past the highest.
        const qint64 n = s.scalar(maximo).toLongLong();
        for (qint64 k = 1; k <= 20; ++k)
            ASSERT_TRUE(s.execInTransaction(QString::fromLatin1(t.planta), {n + k}, &m_error)) << t.tabla << m_error.toStdString();
    }

    db::NumeracionPorTrigger numeracion{db::kNumeracionIncidencias};
    int checadas = 1;
    for (int dia = 4; dia <= 28; ++dia) {
        for (const QTime hora : {QTime(8, 2), QTime(13, 1), QTime(14, 0), QTime(17, 4)}) {
            if (dia == 4 && hora == QTime(8, 2))
                continue;
            EXPECT_TRUE(checa(dia, hora)) << dia << ' ' << hora.toString().toStdString();
            ++checadas;
        }
        EXPECT_TRUE(engine::GuardaIncidenciaEnSlot(s, test::incidenciaMarzo2025(dia, kCuenta), &m_error, numeracion))
            << dia << m_error.toStdString();
    }
    EXPECT_TRUE(lineas.isEmpty()) << lineas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(s.keyViolationCount(), 0u);
    EXPECT_EQ(m_admin.scalar(QStringLiteral("SELECT COUNT(*) FROM Checadas WHERE ID = 1 AND TipoChecada > 0")).toInt(), checadas);
    EXPECT_EQ(m_admin.scalar(QStringLiteral("SELECT COUNT(*) FROM Asistencia WHERE ClaveEmpleado = 1")).toInt(), 25);
    EXPECT_EQ(m_admin.scalar(QStringLiteral("SELECT COUNT(*) FROM Incidencias WHERE ClaveEmpleado = 1")).toInt(), 25);
    s.close();
    // Punches, an incidence and a year of periods still number their rows.
    numeraComoCuenta();
}

} // namespace
