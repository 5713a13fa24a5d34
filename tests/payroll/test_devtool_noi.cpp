// tarvex-dev noi and importa25 drive the windows' code from the command
// line: the table lists, an import, an export file and the 2.5 copies.
#include "tests/payroll/noi_fixture.h"

#include "tests/support/tarvex_dev.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

using tarvex::test::ejecuta;

using Salida = tarvex::test::SalidaDev;
using tarvex::test::tarvexDev;

// Builds a company database and two outside ones, then runs the noi and importa25 commands on them
// through tarvexDev, checking exit codes, both output streams, the exported file and the rows left
// behind. The commands get the databases by path, so the setup hands over nothing but paths. The
// steps meet in the company database: the attendance row inserted first feeds the export, and the
// two imports leave the rows read at the end. Exit code 0 means success, 1 a run refused or
// incomplete, 2 a call without its options.
TEST(DevtoolNoi, CommandsRunTheWindowsCode)
{
    auto empresa = tarvex::test::TestDatabase::create(QStringLiteral("devtool"));
    ASSERT_TRUE(empresa);
    // Worked out once for the inserted row, the date range and the expected texts, so a run that
    // crosses midnight still compares the same day.
    const QDate d = QDate::currentDate().addDays(-3);
    ejecuta(empresa->session(), QStringLiteral("INSERT INTO Empleados (ClaveEmpleado, Nombre, Referencia, ClavePlan, "
                                               "FechaDeContratacion) VALUES (5, 'ANA', 'E-5', 99, '2020-01-01')"));
    ejecuta(empresa->session(), QStringLiteral("INSERT INTO Asistencia (NumAsistencia, ClaveEmpleado, Fecha, Tipo, ClavePlan, "
                                               "StatusEntrada, StatusSalida) VALUES (GEN_ID(NumAsistencia, 1), 5, ?, 0, 99, 'S', 'N')"),
            {d});
    // The test gives up its own session before the commands open the same database; the final
    // check uses a new one.
    empresa->session().close();
    QString noiPath, viejaPath;
    {
        auto n = tarvex::test::baseExterna(QStringLiteral("devtool-noi"), &noiPath);
        ejecuta(*n, QStringLiteral("CREATE TABLE PUESTOS01 (CLAVE VARCHAR(5), NOMBRE VARCHAR(60), SUELDO_SUG NUMERIC(18,4))"));
        // Firebird folds an unquoted name to upper case and keeps a quoted one as typed, so this
        // table is really called puestos02 and the list has to show it beside PUESTOS01.
        ejecuta(*n, QStringLiteral("CREATE TABLE \"puestos02\" (CLAVE VARCHAR(5), NOMBRE VARCHAR(60), SUELDO_SUG NUMERIC(18,4))"));
        ejecuta(*n, QStringLiteral("INSERT INTO PUESTOS01 VALUES ('44', 'MONTACARGUISTA', 210)"));
        auto v = tarvex::test::baseExterna(QStringLiteral("devtool-25"), &viejaPath);
        ejecuta(*v, QStringLiteral("CREATE TABLE Empresa (Licencia VARCHAR(40))"));
        ejecuta(*v, QStringLiteral("CREATE TABLE Sucursales (ClaveSucursal INTEGER, DescripcionSucursal VARCHAR(100), "
                                   "DescripcionSucursalCorta VARCHAR(20))"));
        ejecuta(*v, QStringLiteral("INSERT INTO Sucursales VALUES (8, 'SUR', 'S')"));
    }

    Salida s = tarvexDev({QStringLiteral("noi"), QStringLiteral("tablas"), QStringLiteral("--noi"), noiPath});
    ASSERT_EQ(s.code, 0) << s.err.toStdString();
    EXPECT_TRUE(s.out.contains(QStringLiteral("cbTablasPuestos: PUESTOS01, puestos02"))) << s.out.toStdString();

    s = tarvexDev({QStringLiteral("noi"), QStringLiteral("importa"), QStringLiteral("puestos"), QStringLiteral("--noi"),
                   noiPath, QStringLiteral("--tabla"), QStringLiteral("PUESTOS01"), QStringLiteral("--base"), empresa->path()});
    ASSERT_EQ(s.code, 0) << s.err.toStdString();
    EXPECT_TRUE(s.out.contains(QStringLiteral("estado: 1 de 1\nestado: Fin del Proceso"))) << s.out.toStdString();

    const QString salida = QDir(tarvex::test::tempDir(QStringLiteral("devtool"))).filePath(QStringLiteral("faltas.txt"));
    s = tarvexDev({QStringLiteral("noi"), QStringLiteral("faltas"), QStringLiteral("--base"), empresa->path(),
                   QStringLiteral("--del"), d.toString(Qt::ISODate), QStringLiteral("--al"), d.toString(Qt::ISODate),
                   QStringLiteral("--referencia"), QStringLiteral("--formato"), QStringLiteral("txt"),
                   QStringLiteral("--salida"), salida});
    ASSERT_EQ(s.code, 0) << s.err.toStdString();
    const QString fecha = d.toString(QStringLiteral("dd/MM/yyyy"));
    // The row on standard output opens with the Referencia E-5 instead of key 5. arg() fills both
    // %1 places with the same day.
    EXPECT_TRUE(s.out.contains(QStringLiteral("E-5|2|100|N|0||0|%1|%1|ANA").arg(fecha))) << s.out.toStdString();
    EXPECT_TRUE(s.err.contains(QStringLiteral("Se generó el Archivo de datos:"))) << s.err.toStdString();
    QFile f(salida);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file holds the same absence with tabs and fewer fields: after 100 come two empty ones,
    // then the date twice. The leading line break shows that another line stands before it. The
    // file was opened without text mode, so \r\n is compared as written.
    EXPECT_TRUE(f.readAll().contains(QStringLiteral("\r\nE-5\t2\t100\t\t\t%1\t%1\t\t").arg(fecha).toLatin1()));

    // A default absence type that is no number: refused, nothing written.
    const QString salidaXy = QDir(tarvex::test::tempDir(QStringLiteral("devtool"))).filePath(QStringLiteral("xy.txt"));
    s = tarvexDev({QStringLiteral("noi"), QStringLiteral("faltas"), QStringLiteral("--base"), empresa->path(),
                   QStringLiteral("--del"), d.toString(Qt::ISODate), QStringLiteral("--al"), d.toString(Qt::ISODate),
                   QStringLiteral("--ausentismo"), QStringLiteral("xy"), QStringLiteral("--formato"), QStringLiteral("txt"),
                   QStringLiteral("--salida"), salidaXy});
    EXPECT_EQ(s.code, 1);
    EXPECT_TRUE(s.err.contains(QStringLiteral("Escriba un número entero en \"Clave Ausentismo por default\""))) << s.err.toStdString();
    EXPECT_FALSE(QFile::exists(salidaXy));

    s = tarvexDev({QStringLiteral("importa25"), QStringLiteral("--origen"), viejaPath, QStringLiteral("--base"), empresa->path()});
    EXPECT_EQ(s.code, 1);   // three of the four catalogues are missing in that database
    // The copy that could be made is reported as finished although the command as a whole returns
    // 1.
    EXPECT_TRUE(s.out.contains(QStringLiteral("estado: Sucursales: 1/1 Fin"))) << s.out.toStdString();

    QString error;
    tarvex::db::Session otra(QStringLiteral("devtool-revisa"));
    ASSERT_TRUE(otra.open(empresa->settings(), &error)) << error.toStdString();
    // The source key is the text '44'; it arrives as the whole number 44.
    EXPECT_EQ(otra.scalar(QStringLiteral("SELECT DescripcionPuesto FROM Puestos WHERE ClavePuesto = 44")).toString(),
              QStringLiteral("MONTACARGUISTA"));
    EXPECT_EQ(otra.scalar(QStringLiteral("SELECT DescripcionSucursal FROM Sucursales WHERE ClaveSucursal = 8")).toString(),
              QStringLiteral("SUR"));
    // Without a database or dates the call itself is wrong, which gives 2 and not the 1 of a
    // refused run.
    EXPECT_EQ(tarvexDev({QStringLiteral("noi"), QStringLiteral("faltas")}).code, 2);
}

} // namespace
