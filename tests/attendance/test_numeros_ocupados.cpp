// Numbers an account stores by its own hand (an explicit number in an
// INSERT, or a key changed by an UPDATE) just past a generator's value never
// block the rows the program numbers afterwards: punches, attendance rows,
// incidences, periods and the audit trail all keep being stored. Embedded
// engine, planting as an ordinary account (the embedded engine applies the
// grants of the login without a password).
#include "attendance/engine/calculaasistencia.h"
#include "attendance/engine/incidencia_slot.h"
#include "shared/db/numbering.h"
#include "tests/attendance/plan_oficina.h"
#include "tests/support/testdb.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QSqlQuery>

using namespace tarvex;

namespace {

const QString kCuenta = QStringLiteral("CAPTURISTA");

// One numbered table: how the program inserts a row (the number left to
// the trigger) and how an account plants one with a number of its own.
struct Tabla {
    db::TriggerNumbering n;
    const char* inserta;   // the program's statement, number NULL
    const char* planta;    // an account's row with the number as parameter
};

const Tabla kTablas[] = {
    {db::kNumeracionChecadas, "INSERT INTO Checadas (NumChecada, ID, Fecha, TipoChecada) VALUES (NULL, 5, CURRENT_TIMESTAMP, 1)",
     "INSERT INTO Checadas (NumChecada, ID, Fecha, TipoChecada) VALUES (?, 9, CURRENT_TIMESTAMP, 0)"},
    {db::kNumeracionAsistencia, "INSERT INTO Asistencia (NumAsistencia, ClaveEmpleado, Fecha) VALUES (NULL, 5, CURRENT_DATE)",
     "INSERT INTO Asistencia (NumAsistencia, ClaveEmpleado, Fecha) VALUES (?, 9, CURRENT_DATE)"},
    {db::kNumeracionIncidencias, "INSERT INTO Incidencias (NumIncidencia, ClaveIncidencia, ClaveEmpleado) VALUES (NULL, 5, 5)",
     "INSERT INTO Incidencias (NumIncidencia, ClaveIncidencia, ClaveEmpleado) VALUES (?, 5, 9)"},
    {db::kNumeracionPeriodos,
     "INSERT INTO Periodos (ID, FechaINI, FechaFIN, TipoPeriodo, NumPeriodo) VALUES (NULL, '2031-01-01', '2031-01-07', 9, 1)",
     "INSERT INTO Periodos (ID, FechaINI, FechaFIN, TipoPeriodo, NumPeriodo) VALUES (?, '2032-01-01', '2032-01-07', 9, 1)"},
    {db::kNumeracionBitacora, "INSERT INTO Bitacora (Login, ClaveConcepto, Referencia) VALUES ('CAPTURISTA', 100, 'x')",
     "INSERT INTO Bitacora (NumEvento, Login, ClaveConcepto) VALUES (?, 'CAPTURISTA', 101)"},
};

class NumerosOcupados : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_db = test::TestDatabase::create(QStringLiteral("ocupados"));
        ASSERT_TRUE(m_db);
        db::ConnectionSettings s = m_db->settings();
        s.user = kCuenta;
        ASSERT_TRUE(m_cuenta.open(s, &m_error)) << m_error.toStdString();
    }

    db::Session& owner() { return m_db->session(); }
    QString columna(const Tabla& t) const { return QLatin1String(t.n.column); }
    QString tabla(const Tabla& t) const { return QLatin1String(t.n.table); }

    // The generator's value, read by the owner (no account may read it).
    qint64 generador(const Tabla& t)
    {
        return owner()
            .scalar(QStringLiteral("SELECT GEN_ID(") + QLatin1String(t.n.generator) + QStringLiteral(", 0) FROM RDB$DATABASE"))
            .toLongLong();
    }
    bool ejecuta(db::Session& s, const QString& sql, const QVariantList& v = {}, QString* error = nullptr)
    {
        QString e;
        const bool ok = s.execInTransaction(sql, v, &e);
        if (error)
            *error = e;
        return ok;
    }
    QList<qint64> numeros(const Tabla& t)
    {
        QList<qint64> out;
        QSqlQuery q;
        EXPECT_TRUE(owner().select(q, QStringLiteral("SELECT ") + columna(t) + QStringLiteral(" FROM ") + tabla(t)));
        while (q.next())
            out << q.value(0).toLongLong();
        return out;
    }

    std::unique_ptr<test::TestDatabase> m_db;
    db::Session m_cuenta;
    QString m_error;
};

// The two ways an account puts a number of its own into a row: an INSERT
// that brings it, and an UPDATE of the key of a row it stored. Bitacora takes
// no UPDATE from accounts; its case is the owner's hand.
TEST_F(NumerosOcupados, NumbersPlantedPastTheGeneratorNeverBlockTheNextRows)
{
    for (const Tabla& t : kTablas) {
        SCOPED_TRACE(t.n.table);
        const qsizetype antes = numeros(t).size();
        // Rows the program stored before.
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(ejecuta(m_cuenta, QString::fromLatin1(t.inserta), {}, &m_error)) << m_error.toStdString();

        // Planted by INSERT: the next two numbers the generator would give.
        const qint64 g = generador(t);
        for (qint64 k = 1; k <= 2; ++k)
            ASSERT_TRUE(ejecuta(m_cuenta, QString::fromLatin1(t.planta), {g + k}, &m_error)) << m_error.toStdString();
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(ejecuta(m_cuenta, QString::fromLatin1(t.inserta), {}, &m_error)) << i << ": " << m_error.toStdString();

        // Planted by UPDATE: two stored rows take the generator's next
        // numbers, so the trigger would hand out numbers already held.
        const qint64 h = generador(t);
        const bool bitacora = QLatin1String(t.n.table) == QLatin1String("Bitacora");
        db::Session& quien = bitacora ? owner() : m_cuenta;
        const QString cambia = QStringLiteral("UPDATE ") + tabla(t) + QStringLiteral(" SET ") + columna(t)
                               + QStringLiteral(" = ? WHERE ") + columna(t) + QStringLiteral(" = ?");
        for (qint64 k = 1; k <= 2; ++k)
            ASSERT_TRUE(ejecuta(quien, cambia, {h + k, h - k + 1}, &m_error)) << m_error.toStdString();
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(ejecuta(m_cuenta, QString::fromLatin1(t.inserta), {}, &m_error)) << i << ": " << m_error.toStdString();

        // Every row stored, each with a number of its own.
        const QList<qint64> n = numeros(t);
        EXPECT_EQ(n.size(), antes + 2 + 2 + 3 + 3);
        EXPECT_EQ(QSet<qint64>(n.begin(), n.end()).size(), n.size());
    }
}

// A number below the generator's value was handed out already: the row that
// brings one keeps it, as copies and imports of stored rows need.
TEST_F(NumerosOcupados, ANumberTheGeneratorHandedOutIsKept)
{
    for (const Tabla& t : kTablas) {
        if (QLatin1String(t.n.table) == QLatin1String("Bitacora"))
            continue;   // the audit trail numbers every row itself
        SCOPED_TRACE(t.n.table);
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(ejecuta(m_cuenta, QString::fromLatin1(t.inserta), {}, &m_error)) << m_error.toStdString();
        const qint64 g = generador(t);
        ASSERT_TRUE(ejecuta(owner(), QStringLiteral("DELETE FROM ") + tabla(t) + QStringLiteral(" WHERE ") + columna(t)
                                         + QStringLiteral(" = ?"),
                            {g - 1}, &m_error))
            << m_error.toStdString();
        ASSERT_TRUE(ejecuta(m_cuenta, QString::fromLatin1(t.planta), {g - 1}, &m_error)) << m_error.toStdString();
        EXPECT_TRUE(numeros(t).contains(g - 1));
        EXPECT_EQ(generador(t), g);
    }
}

// The issue as the engine meets it: two rows planted just past the punches',
// attendance rows' and incidences' generators stopped the next punches; now
// every punch and incidence of the week is stored.
TEST_F(NumerosOcupados, PunchesAfterPlantedRowsAreAllStored)
{
    for (const char* sql : test::kPlanOficinaMarzo2025)
        ASSERT_TRUE(ejecuta(owner(), QString::fromLatin1(sql), {}, &m_error)) << sql << m_error.toStdString();

    QStringList lineas;
    engine::CalculaAsistencia motor(m_cuenta, [&](const QString& l) { lineas << l; },
                                    [] { return QDateTime(QDate(2025, 3, 20), QTime(12, 0)); });
    const auto checa = [&](int dia, QTime hora) {
        return motor.RegistraChecada(1, engine::TRecordTerminal::manual(), engine::OrigenTerminal,
                                     QDateTime(QDate(2025, 3, dia), hora));
    };
    ASSERT_TRUE(checa(3, QTime(8, 0)));

    for (const Tabla& t : {kTablas[0], kTablas[1], kTablas[2]}) {
        const qint64 g = generador(t);
        for (qint64 k = 1; k <= 2; ++k)
            ASSERT_TRUE(ejecuta(m_cuenta, QString::fromLatin1(t.planta), {g + k}, &m_error)) << m_error.toStdString();
    }
    db::NumeracionPorTrigger numeracion{db::kNumeracionIncidencias};
    for (int dia = 3; dia <= 7; ++dia) {
        if (dia > 3) {
            EXPECT_TRUE(checa(dia, QTime(8, 2))) << dia;
        }
        EXPECT_TRUE(checa(dia, QTime(17, 5))) << dia;
        EXPECT_TRUE(engine::GuardaIncidenciaEnSlot(m_cuenta, test::incidenciaMarzo2025(dia, kCuenta), &m_error,
                                                   numeracion))
            << dia << m_error.toStdString();
    }
    EXPECT_TRUE(lineas.isEmpty()) << lineas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(m_cuenta.keyViolationCount(), 0u);
    EXPECT_EQ(owner().scalar(QStringLiteral("SELECT COUNT(*) FROM Checadas WHERE ID = 1 AND TipoChecada > 0")).toInt(), 10);
    EXPECT_EQ(owner().scalar(QStringLiteral("SELECT COUNT(*) FROM Asistencia WHERE ClaveEmpleado = 1 AND Salida IS NOT NULL")).toInt(),
              5);
    EXPECT_EQ(owner().scalar(QStringLiteral("SELECT COUNT(*) FROM Incidencias WHERE ClaveEmpleado = 1")).toInt(), 5);
}

} // namespace
