/*
 * Gives each test a database of its own and inserts rows into it from a few arguments. The
 * builders fill a map of column values with defaults, let the caller's `extra` replace or add
 * columns, and pass it to insert(), which writes the statement and runs it through sql(). SetUp
 * must have run before any of them, because they reach the database through m_db. Attendance and
 * incident rows are numbered by counters that start afresh with each test.
 */
#pragma once
// A company database of its own with small builders of employees, planned
// turns, attendance rows and incidents, for the summaries and the
// day-per-column report.
#include "shared/db/session.h"
#include "tests/support/testdb.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <memory>
#include <ostream>

// gtest looks for PrintTo in the namespace of the printed type. QString is in the global one, so
// this function cannot move into tarvex::test.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace tarvex::test {

class ResumenFixture : public ::testing::Test {
protected:
    // A derived class that overrides SetUp has to call this one before it inserts anything, since
    // db() and testDb() dereference m_db without a check.
    void SetUp() override
    {
        m_db = TestDatabase::create(QStringLiteral("resumen"));
        ASSERT_TRUE(m_db);
    }
    db::Session& db() { return m_db->session(); }
    TestDatabase& testDb() { return *m_db; }

    // A failed ASSERT leaves only this function: the test is marked as failed but its remaining
    // statements still run.
    void sql(const QString& text, const QVariantList& values = {})
    {
        QString error;
        ASSERT_TRUE(db().exec(text, values, &error)) << text.toStdString() << ": " << error.toStdString();
    }

    // An employee hired on 2000-01-01; `extra` sets other columns.
    void empleado(int clave, const QVariantMap& extra = {})
    {
        // The early hiring date keeps the days of a test after hiring unless `extra` moves it.
        QVariantMap row{{QStringLiteral("ClaveEmpleado"), clave},
                        {QStringLiteral("Nombre"), QStringLiteral("EMPLEADO%1").arg(clave)},
                        {QStringLiteral("ApellidoPaterno"), QStringLiteral("P")},
                        {QStringLiteral("ApellidoMaterno"), QStringLiteral("M")},
                        {QStringLiteral("Status"), 0},
                        {QStringLiteral("ClavePlan"), 1},
                        {QStringLiteral("FechaDeContratacion"), QDateTime(QDate(2000, 1, 1), QTime(0, 0))}};
        // Assigning by key replaces a default instead of repeating the column. A null QVariant in
        // `extra` stores NULL, which is how a test gets an employee without a first name.
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            row[it.key()] = it.value();
        insert(QStringLiteral("Empleados"), row);
    }
    void insert(const QString& table, const QVariantMap& row)
    {
        QStringList marks;
        QVariantList values;
        // The map iterates in key order, the same order that keys() gives below, so values and
        // column names line up. Just the values are bound; table and column names go into the text
        // as given.
        for (auto it = row.cbegin(); it != row.cend(); ++it) {
            marks << QStringLiteral("?");
            values << it.value();
        }
        sql(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(table, row.keys().join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
            values);
    }
    // One attendance row; `extra` sets other columns (Retardo, MinutosTrabajados, ...).
    void asistencia(int clave, const QDateTime& entrada, const QVariantMap& extra = {})
    {
        // The planned exit is nine hours after the entry: 08:00 gives 17:00, and 22:00 gives 07:00
        // on the next day while Fecha stays on the entry's date. It is not worked out again when
        // `extra` replaces Entrada.
        QVariantMap row{{QStringLiteral("NumAsistencia"), ++m_num},
                        {QStringLiteral("ClaveEmpleado"), clave},
                        {QStringLiteral("Fecha"), entrada.date()},
                        {QStringLiteral("Entrada"), entrada},
                        {QStringLiteral("Salida"), entrada.addSecs(9 * 3600)},
                        {QStringLiteral("ClavePlan"), 1},
                        {QStringLiteral("StatusEntrada"), QStringLiteral("S")},
                        {QStringLiteral("StatusSalida"), QStringLiteral("S")}};
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            row[it.key()] = it.value();
        insert(QStringLiteral("Asistencia"), row);
    }
    void incidencia(int clave, const QDate& fecha, const char* ranura, int incidencia)
    {
        insert(QStringLiteral("Incidencias"), {{QStringLiteral("NumIncidencia"), ++m_numIncidencia},
                                               {QStringLiteral("Incidencia"), QString::fromLatin1(ranura)},
                                               {QStringLiteral("ClaveIncidencia"), incidencia},
                                               {QStringLiteral("ClaveEmpleado"), clave},
                                               {QStringLiteral("FechaIncidencia"), fecha}});
    }

    // Every row of a statement as column -> value (names upper case, texts as read).
    std::vector<QVariantMap> filas(const QString& text, const QVariantList& values)
    {
        std::vector<QVariantMap> out;
        QSqlQuery q;
        QString error;
        // EXPECT, because a function that returns a value cannot use ASSERT.
        EXPECT_TRUE(db().select(q, text, values, &error)) << text.toStdString() << ": " << error.toStdString();
        while (q.next()) {
            QVariantMap m;
            const QSqlRecord r = q.record();
            // Upper case lets a test look up a column whatever case the driver reports. Columns
            // with the same name share one key, and the last one wins.
            for (int i = 0; i < r.count(); ++i)
                m.insert(r.fieldName(i).toUpper(), q.value(i));
            out.push_back(m);
        }
        return out;
    }

private:
    std::unique_ptr<TestDatabase> m_db;
    int m_num = 0;
    int m_numIncidencia = 0;
};

// Without a time this is 08:00, not midnight: at(2026, 3, 2) is 2 March at eight.
inline QDateTime at(int y, int m, int d, int h = 8, int mi = 0) { return QDateTime(QDate(y, m, d), QTime(h, mi)); }

} // namespace tarvex::test
