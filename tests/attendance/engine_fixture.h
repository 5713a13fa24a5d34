/*
 * Builds a new database and an attendance engine around each test, then lets the test write rows
 * with plain SQL, send punches through the engine and read the resulting tables back as text or
 * maps. Engine and helpers share one session, so the engine works on the same connection that
 * wrote the rows. The layout helpers end in one generic insert, which runs through a single
 * checked statement. A test normally lays out schedules, plan days and employees first, then
 * punches, then compares what is stored.
 */
#pragma once
// A fresh database per test with small helpers to lay out schedules, plans,
// employees and holidays, and to read back punches and attendance rows.
#include "attendance/engine/calculaasistencia.h"
#include "shared/db/session.h"
#include "tests/support/testdb.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <memory>
#include <ostream>

// Readable values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// Milliseconds are printed so that two times differing only in them don't look equal in a failure
// message. The overload stands outside the namespace because GoogleTest finds PrintTo by
// argument-dependent lookup, in the namespace of the Qt type.
inline void PrintTo(const QDateTime& d, std::ostream* os) { *os << d.toString(Qt::ISODateWithMs).toStdString(); }

namespace tarvex::test {

// Parses a time with or without seconds and milliseconds. A text that fits no format marks the
// test as failed but doesn't stop it, and the caller receives an invalid QDateTime.
inline QDateTime at(const QString& text)
{
    for (const char* f : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm"}) {
        // The whole text must match, so "2025-03-10 12:00" fails the first two formats and is read
        // by the third, with zero seconds.
        const QDateTime d = QDateTime::fromString(text, QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    ADD_FAILURE() << "fecha mal escrita: " << text.toStdString();
    return {};
}
inline QDateTime at(const char* text) { return at(QString::fromLatin1(text)); }

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_db = TestDatabase::create(QStringLiteral("engine"));
        // A fatal failure here leaves m_engine null; GoogleTest then skips the test body, so db()
        // and eng() aren't dereferenced there.
        ASSERT_TRUE(m_db);
        // The clock is fixed at noon on 10 March 2025, so results don't depend on the day the
        // tests run. The log callback captures this, which is valid because the fixture owns the
        // engine.
        m_engine = std::make_unique<engine::CalculaAsistencia>(
            db(), [this](const QString& line) { logLines << line; }, [] { return at("2025-03-10 12:00"); });
    }

    db::Session& db() { return m_db->session(); }
    TestDatabase& testDb() { return *m_db; }
    engine::CalculaAsistencia& eng() { return *m_engine; }

    // Runs one statement; fails the test on error.
    void sql(const QString& text, const QVariantList& values = {})
    {
        QString error;
        // ASSERT_TRUE returns from this helper only. The calling helper or test goes on after a
        // failed statement unless it checks HasFatalFailure().
        ASSERT_TRUE(db().exec(text, values, &error)) << text.toStdString() << ": " << error.toStdString();
    }
    // Inserts a row from column=value pairs (column names are test literals).
    void insert(const QString& table, const QVariantMap& row)
    {
        QStringList marks;
        QVariantList values;
        for (auto it = row.cbegin(); it != row.cend(); ++it) {
            marks << QStringLiteral("?");
            values << it.value();
        }
        // QVariantMap iterates in key order and keys() uses that same order, so columns, marks and
        // values line up. For example, Tipo and Fecha become "Fecha,Tipo" with "?,?" and the date
        // bound first.
        sql(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, row.keys().join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
            values);
    }

    // A normal schedule: entry, exit, lunch start, lunch end and the eight
    // windows (entry before/after, exit before/after, lunch start, lunch end).
    void horario(int clave, const char* entrada, const char* salida, const char* comida, const char* finComida,
                 QList<int> ventanas, int tolerancia, int mpt, int mpc, const QVariantMap& extra = {})
    {
        QVariantMap row{{QStringLiteral("ClaveHorario"), clave},
                        {QStringLiteral("DescripcionHorario"), QStringLiteral("H%1").arg(clave)},
                        {QStringLiteral("Tipo"), 0},
                        {QStringLiteral("Entrada"), QTime::fromString(QString::fromLatin1(entrada), QStringLiteral("HH:mm"))},
                        {QStringLiteral("Salida"), QTime::fromString(QString::fromLatin1(salida), QStringLiteral("HH:mm"))},
                        {QStringLiteral("EntradaComida"), QTime::fromString(QString::fromLatin1(comida), QStringLiteral("HH:mm"))},
                        {QStringLiteral("SalidaComida"), QTime::fromString(QString::fromLatin1(finComida), QStringLiteral("HH:mm"))},
                        {QStringLiteral("Tolerancia"), tolerancia},
                        {QStringLiteral("MinutosPorTrabajar"), mpt},
                        {QStringLiteral("MinutosParaComida"), mpc}};
        // The order matches the positions in ventanas: {60, 150, 60, 240} sets the entry and exit
        // windows and leaves the four lunch columns out of the INSERT. Values past the eighth are
        // ignored.
        const char* names[] = {"EntradaAntes", "EntradaDespues", "SalidaAntes", "SalidaDespues",
                               "EntradaComidaAntes", "EntradaComidaDespues", "SalidaComidaAntes", "SalidaComidaDespues"};
        for (int i = 0; i < 8 && i < ventanas.size(); ++i)
            row[QString::fromLatin1(names[i])] = ventanas[i];
        // Applied last, so extra can replace any value above. Keys are case-sensitive: a different
        // spelling adds a second column instead of replacing the first.
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            row[it.key()] = it.value();
        insert(QStringLiteral("Horarios"), row);
    }
    void horarioTipo(int clave, int tipo, int estanciaMinima, int registros = 2)
    {
        insert(QStringLiteral("Horarios"), {{QStringLiteral("ClaveHorario"), clave},
                                            {QStringLiteral("DescripcionHorario"), QStringLiteral("T%1").arg(clave)},
                                            {QStringLiteral("Tipo"), tipo},
                                            {QStringLiteral("Entrada"), QTime(0, 0)},
                                            {QStringLiteral("Salida"), QTime(0, 0)},
                                            {QStringLiteral("EntradaComida"), QTime(0, 0)},
                                            {QStringLiteral("SalidaComida"), QTime(0, 0)},
                                            {QStringLiteral("EstanciaMinima"), estanciaMinima},
                                            {QStringLiteral("Registros"), registros}});
    }
    void plan(int clave, int deteccion = 0)
    {
        insert(QStringLiteral("PlanAsistenciaMaestro"), {{QStringLiteral("ClavePlan"), clave},
                                                         {QStringLiteral("DescripcionPlan"), QStringLiteral("P%1").arg(clave)},
                                                         {QStringLiteral("DeteccionAutomatica"), deteccion}});
    }
    void planDia(int clavePlan, const QDate& fecha, int horario, int calendario = 0)
    {
        // Numbers days within their own plan: the first gets 1 because COALESCE turns the NULL
        // maximum of an empty plan into 0, and the next gets 2.
        const int id = db().scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) + 1 FROM PlanAsistenciaDetalle WHERE ClavePlan = ?"),
                                   {clavePlan}).toInt();
        insert(QStringLiteral("PlanAsistenciaDetalle"), {{QStringLiteral("ClavePlan"), clavePlan},
                                                         {QStringLiteral("ID"), id},
                                                         {QStringLiteral("Fecha"), fecha},
                                                         {QStringLiteral("ClaveHorario"), horario},
                                                         {QStringLiteral("ClaveCalendario"), calendario}});
    }
    void empleado(int clave, int clavePlan, const QVariantMap& extra = {})
    {
        QVariantMap row{{QStringLiteral("ClaveEmpleado"), clave},
                        {QStringLiteral("Nombre"), QStringLiteral("EMPLEADO")},
                        {QStringLiteral("ApellidoPaterno"), QStringLiteral("P")},
                        {QStringLiteral("ApellidoMaterno"), QStringLiteral("M")},
                        {QStringLiteral("ClavePlan"), clavePlan}};
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            row[it.key()] = it.value();
        insert(QStringLiteral("Empleados"), row);
    }
    void festivo(const QDate& fecha, int tipo = 0)
    {
        insert(QStringLiteral("Festivos"), {{QStringLiteral("Fecha"), fecha}, {QStringLiteral("Tipo"), tipo},
                                            {QStringLiteral("DescripcionFestivo"), QStringLiteral("F")}});
    }

    bool punch(int empleado, const char* when, const engine::TRecordTerminal& t = engine::TRecordTerminal::manual())
    {
        return eng().RegistraChecada(empleado, t, engine::OrigenTerminal, at(when));
    }

    // "HH:mm:ss type" per punch of the employee, in time order.
    QStringList checadas(int empleado)
    {
        QStringList out;
        QSqlQuery q;
        // EXPECT is used because GoogleTest's ASSERT macros need a function returning void.
        // NumChecada settles the order of punches with equal times.
        EXPECT_TRUE(db().select(q, QStringLiteral("SELECT Fecha, TipoChecada FROM Checadas WHERE ID = ? ORDER BY Fecha, NumChecada"),
                                {empleado}));
        while (q.next())
            out << q.value(0).toDateTime().toString(QStringLiteral("dd HH:mm")) + QLatin1Char(' ') + q.value(1).toString();
        return out;
    }
    // The attendance rows of the employee as maps of column -> value, by entry.
    QList<QVariantMap> asistencia(int empleado)
    {
        QList<QVariantMap> out;
        QSqlQuery q;
        EXPECT_TRUE(db().select(q, QStringLiteral("SELECT * FROM Asistencia WHERE ClaveEmpleado = ? ORDER BY Entrada, NumAsistencia"),
                                {empleado}));
        while (q.next()) {
            QVariantMap m;
            const QSqlRecord r = q.record();
            for (int i = 0; i < r.count(); ++i) {
                QVariant v = q.value(i);
                // Fixed-width CHAR columns come back padded with spaces, which would break
                // comparisons with plain literals.
                if (v.typeId() == QMetaType::QString)
                    v = v.toString().trimmed();
                // Upper-case keys are what col() looks up, so both must change together.
                m.insert(r.fieldName(i).toUpper(), v);
            }
            out << m;
        }
        return out;
    }
    int count(const QString& text, const QVariantList& values = {})
    {
        // A NULL result, such as a SUM over no rows, reads as 0.
        return db().scalar(text, values).toInt();
    }

    QStringList logLines;

private:
    // Declared before the engine so that it is destroyed after it: the engine was built on this
    // database's session.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<engine::CalculaAsistencia> m_engine;
};

// Column value of an attendance row (column names upper case).
inline QVariant col(const QVariantMap& row, const char* name) { return row.value(QString::fromLatin1(name).toUpper()); }

} // namespace tarvex::test
