/*
 * Fills the four catalogue tables and three employees with fixed rows, and turns logs, line lists
 * and grid columns into values a test can compare. fillCatalogues empties the catalogues first, so
 * a report on them shows just the rows inserted here, and running it again gives the same content.
 * The rows refer to each other by key: a department's ClavePadre names another department and its
 * Titular an employee, so changing a key on one side changes the case that the other side stands
 * for.
 */
#pragma once
// Small catalogues for the grid-report tests: a few rows per table with
// the cases the reports must show (missing parent or head, heads with a
// null first or last name part, an unknown hierarchy, colours, nulls).
#include "dialogs/gridreport/logic/grid_report.h"
#include "shared/db/session.h"
#include "tests/support/services_fixture.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace tarvex::test {

// Lines as one text, so a failure shows them readably.
inline std::string text(const QStringList& lines)
{
    // toStdString gives UTF-8, so accented captions and names survive the conversion.
    return lines.join(QLatin1Char('\n')).toStdString();
}

// ASSERT_TRUE needs a function returning void, and it leaves only this function: after a failed
// statement fillCatalogues still runs the remaining ones.
inline void execOrFail(db::Session& s, const QString& sql, const QVariantList& values = {})
{
    QString error;
    ASSERT_TRUE(s.exec(sql, values, &error)) << sql.toStdString() << ": " << error.toStdString();
}

// Deletions come first so that the fixed keys below are free when the rows go in.
inline void fillCatalogues(db::Session& s)
{
    // A table name can't be a bound parameter, hence the concatenation from this fixed list.
    for (const char* t : {"Departamentos", "Puestos", "Sucursales", "CentrosDeCosto"})
        execOrFail(s, QStringLiteral("DELETE FROM ") + QLatin1String(t));
    // Only these three keys are removed; other employees in the database stay.
    execOrFail(s, QStringLiteral("DELETE FROM Empleados WHERE ClaveEmpleado IN (7, 8, 9)"));
    execOrFail(s, QStringLiteral("INSERT INTO Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno) VALUES (?, ?, ?, ?)"),
               {7, QStringLiteral("Ana"), QStringLiteral("Ruiz"), QStringLiteral("Peña")});
    execOrFail(s, QStringLiteral("INSERT INTO Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno) VALUES (?, ?, ?, ?)"),
               {8, QVariant(), QStringLiteral("Sol"), QStringLiteral("Luna")});
    execOrFail(s, QStringLiteral("INSERT INTO Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno) VALUES (?, ?, ?, ?)"),
               {9, QStringLiteral("Luis"), QStringLiteral("Mora"), QVariant()});
    const QString dep = QStringLiteral(
        "INSERT INTO Departamentos (ClaveDepartamento, DescripcionDepartamentoCorta, DescripcionDepartamento, CuentaContable, "
        "ClavePadre, Titular, Jerarquia, Red, Green, Blue, FontRed, FontGreen, FontBlue) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Red, Green and Blue (10, 20, 30) and the font's 200, 100, 50 all differ, so mixed-up
    // channels would show. The other departments use 255 and 0 throughout.
    execOrFail(s, dep, {1, QStringLiteral("DG"), QStringLiteral("Dirección General"), QVariant(), 0, 7, 2, 10, 20, 30, 200, 100, 50});
    execOrFail(s, dep, {2, QStringLiteral("VTA"), QStringLiteral("Ventas"), QStringLiteral("4100-01"), 1, 8, 1, 255, 255, 255, 0, 0, 0});
    // Parent 9 is not among departments 1 to 4, and head 99 is not one of the employees inserted
    // above.
    execOrFail(s, dep, {3, QStringLiteral("ALM"), QStringLiteral("Almacén"), QVariant(), 9, 99, 3, 255, 255, 255, 0, 0, 0});
    execOrFail(s, dep, {4, QVariant(), QStringLiteral("Cobranza"), QStringLiteral("1105"), 2, 9, 0, 255, 255, 255, 0, 0, 0});
    const QString pue = QStringLiteral(
        "INSERT INTO Puestos (ClavePuesto, DescripcionPuestoCorta, DescripcionPuesto, SalarioDiario) VALUES (?, ?, ?, ?)");
    // Key 2 goes in before key 1, so insertion order and key order differ.
    execOrFail(s, pue, {2, QVariant(), QStringLiteral("Auxiliar"), 0});
    execOrFail(s, pue, {1, QStringLiteral("GER"), QStringLiteral("Gerente"), 1234.5});
    const QString suc = QStringLiteral(
        "INSERT INTO Sucursales (ClaveSucursal, DescripcionSucursalCorta, DescripcionSucursal) VALUES (?, ?, ?)");
    execOrFail(s, suc, {1, QStringLiteral("MTY"), QStringLiteral("Monterrey")});
    execOrFail(s, suc, {2, QString(""), QStringLiteral("CIUDAD DE MÉXICO")});
    const QString cc = QStringLiteral(
        "INSERT INTO CentrosDeCosto (ClaveCentroDeCosto, DescripcionCentroDeCostoCorta, DescripcionCentroDeCosto, CuentaContable) "
        "VALUES (?, ?, ?, ?)");
    execOrFail(s, cc, {10, QStringLiteral("ADM"), QStringLiteral("Administración"), QStringLiteral("6100")});
    execOrFail(s, cc, {20, QVariant(), QStringLiteral("Producción"), QVariant()});
}

// A fixture whose program folder (text log, exports) is the running
// test's own.
inline std::unique_ptr<ServicesFixture> servicesForThisTest(TestDatabase& db)
{
    // current_test_info() is null outside a running test, so call this from a test body or SetUp.
    // A test named Totals gets "prog-Totals".
    return std::make_unique<ServicesFixture>(
        db, QStringLiteral("prog-") + QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
}

// The lines of the text log so far.
inline QStringList logLines(const ServicesFixture& env)
{
    return env.logText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// Captions of the visible columns, in order.
inline QStringList visibleCaptions(const grid::GridModel& model)
{
    QStringList out;
    // The values are indexes into columns(), not screen positions: {2, 0} gives the caption of
    // column 2, then that of column 0.
    for (int c : model.visibleColumns())
        out << model.columns()[c].caption;
    return out;
}

} // namespace tarvex::test
