// tarvex-dev contpaqi importa|exporta and importa-hoja on a database made by
// the creation code: what they print, write and answer.
#include "tests/payroll/contpaqi_fixture.h"
#include "tests/support/tarvex_dev.h"
#include "tests/support/testdb.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace tarvex;

namespace {

using Salida = tarvex::test::SalidaDev;
using tarvex::test::tarvexDev;

} // namespace

// Runs the tool as a separate process on one database: an import over ODBC, a sheet import, and an
// export with nothing to write. Exit codes and printed text are checked after each run, and the
// stored rows at the end, once the tool is done and the session can be reopened.
TEST(DevtoolContpaqi, ImportsExportsAndSheetsFromTheCommandLine)
{
    auto base = test::TestDatabase::create(QStringLiteral("devtool-contpaqi"));
    ASSERT_TRUE(base);
    base->session().close();   // the embedded file is the tool's while it runs
    const QString db = base->path();
    QTemporaryDir dir;

    test::ContpaqiFalso falso;
    falso.ejecuta(QStringLiteral("INSERT INTO NOM10006 VALUES (907, 'CHOFER'), (908, 'AYUDANTE')"));
    // The connection string carries the password "oculta", which must not turn up in what the tool
    // writes to its error output.
    Salida s = tarvexDev({QStringLiteral("contpaqi"), QStringLiteral("importa"), QStringLiteral("puestos"),
                        QStringLiteral("--odbc"), falso.cadena(QStringLiteral("oculta")), QStringLiteral("--base"), db});
    EXPECT_EQ(s.code, 0) << s.err.toStdString();
    EXPECT_EQ(s.out, QStringLiteral("leídos 2 escritos 2 omitidos 0\n"));
    EXPECT_FALSE(s.err.contains(QStringLiteral("oculta"))) << s.err.toStdString();

    QFile csv(dir.filePath(QStringLiteral("d.csv")));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    // Three rows for three situations: no key but a short code, with a comma inside the quoted
    // description; neither key nor short code; and a key alone.
    csv.write(",\"ALMACÉN, NORTE\",ALN\n,VENTAS\n7\n");
    // Closing writes out the buffered text, so the tool finds the complete file when it opens it.
    csv.close();
    s = tarvexDev({QStringLiteral("importa-hoja"), QStringLiteral("departamentos"), csv.fileName(), QStringLiteral("--base"), db});
    // VENTAS has neither key nor short code: listed, and the answer says so.
    EXPECT_EQ(s.code, 1) << s.err.toStdString();
    EXPECT_TRUE(s.err.contains(QStringLiteral("Renglón 3: sin Clave Numérica ni Clave Alfanumérica"))) << s.err.toStdString();
    const QStringList lineas = s.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lineas.size(), 4) << s.out.toStdString();
    // The row without any key is left out of the total, so the state reads 2/2 although the file
    // has three rows.
    EXPECT_EQ(lineas.at(0), QStringLiteral("estado: 2/2"));
    // Sheet rows are numbered from 2, so the first line of the file is A2 and VENTAS, the second,
    // is row 3 in the error. A2 came with a blank key and must now show one; its value is not
    // fixed here, only that something follows the tab. A3 stays blank and A4 keeps its 7.
    EXPECT_TRUE(lineas.at(1).startsWith(QStringLiteral("A2\t")));
    EXPECT_NE(lineas.at(1), QStringLiteral("A2\t"));
    EXPECT_EQ(lineas.at(2), QStringLiteral("A3\t"));
    EXPECT_EQ(lineas.at(3), QStringLiteral("A4\t7"));

    s = tarvexDev({QStringLiteral("contpaqi"), QStringLiteral("exporta"), QStringLiteral("--base"), db, QStringLiteral("--del"),
                 QStringLiteral("2025-03-01"), QStringLiteral("--al"), QStringLiteral("2025-03-02"), QStringLiteral("--salida"),
                 dir.filePath(QStringLiteral("m.txt"))});
    EXPECT_EQ(s.code, 1);
    EXPECT_TRUE(s.err.contains(QStringLiteral("¡No hay registros que procesar!"))) << s.err.toStdString();
    // This call is answered with 2, apart from the 1 given above when the tool ran but had nothing
    // to export.
    EXPECT_EQ(tarvexDev({QStringLiteral("contpaqi"), QStringLiteral("exporta"), QStringLiteral("--redondeo"),
                       QStringLiteral("cuartos")}).code,
              2);

    // The session was closed for the tool's sake, so it has to be opened again before the written
    // rows can be counted.
    ASSERT_TRUE(base->session().open(base->settings()));
    EXPECT_EQ(base->session().scalar(QStringLiteral("SELECT COUNT(*) FROM Puestos WHERE ClavePuesto IN (907, 908)")).toInt(), 2);
    EXPECT_EQ(base->session()
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM Departamentos WHERE DescripcionDepartamento = ?"),
                          {QStringLiteral("ALMACÉN, NORTE")})
                  .toInt(),
              1);
}

// The code boxes' texts on the command line: an emptied box of a ticked
// option is refused with the window's message and no file; a typed code
// goes into the file.
TEST(DevtoolContpaqi, CodeBoxesTakeTheirTexts)
{
    auto base = test::TestDatabase::create(QStringLiteral("devtool-contpaqi-codigos"));
    ASSERT_TRUE(base);
    db::Session& s = base->session();
    // Runs one setup statement and reports the database's own error text if it fails, so a broken
    // setup is not mistaken for a failed export.
    auto exec = [&s](const QString& sql, const QVariantList& valores = {}) {
        QString error;
        EXPECT_TRUE(s.exec(sql, valores, &error)) << error.toStdString();
    };
    // The setup gives employee 1 a working day under plan 91 and no attendance records. That day
    // is therefore an absence, the one movement the successful export at the end expects.
    const QDate dia(2025, 3, 4);
    exec(QStringLiteral("INSERT INTO Horarios (ClaveHorario, DescripcionHorario, Tipo, Entrada, Salida) "
                                       "VALUES (901, 'Normal', 0, '08:00', '17:00')"));
    exec(QStringLiteral("INSERT INTO PlanAsistenciaMaestro (ClavePlan, DescripcionPlan) VALUES (91, 'Plan')"));
    exec(QStringLiteral("INSERT INTO PlanAsistenciaDetalle (ClavePlan, ID, Fecha, ClaveHorario) VALUES (91, 1, ?, 901)"),
                     {dia});
    exec(QStringLiteral("INSERT INTO Empleados (ClaveEmpleado, Nombre, Referencia, ClavePlan, FechaDeContratacion) "
                                       "VALUES (1, 'ANA', 'A-1', 91, ?)"),
                     {QDateTime(QDate(2020, 1, 6), QTime(0, 0))});
    s.close();   // the embedded file is the tool's while it runs
    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("m.txt"));
    // Exports that single day, with the same date as start and end, always to the same file. The
    // refused cases must run before the successful one, because they check that the file does not
    // exist.
    auto exporta = [&](const QStringList& mas) {
        return tarvexDev(QStringList{QStringLiteral("contpaqi"), QStringLiteral("exporta"), QStringLiteral("--base"),
                                     base->path(), QStringLiteral("--del"), dia.toString(Qt::ISODate), QStringLiteral("--al"),
                                     dia.toString(Qt::ISODate), QStringLiteral("--salida"), archivo}
                         + mas);
    };

    struct Caso {
        QStringList opciones;
        const char* mensaje;
    };
    // The absence, lateness, double and triple boxes are refused without any other option, so
    // those are ticked by default. Worked days and vacations need --trabajados and --varias first.
    // A box holding just spaces counts as empty.
    const Caso casos[] = {
        {{"--codigo-ausentismo", ""}, "Escriba una clave en \"Faltas por ausentismo\""},
        {{"--codigo-retardos", "  "}, "Escriba una clave en \"Retardos\""},
        {{"--trabajados", "--codigo-trabajados", ""}, "Escriba una clave en \"Días Trabajados\""},
        {{"--codigo-dobles", ""}, "Escriba una clave en \"Horas extras dobles\""},
        {{"--codigo-triples", ""}, "Escriba una clave en \"Horas extras triples\""},
        {{"--varias", "--codigo-vacaciones", ""}, "Escriba una clave en \"Clave Vacaciones\""},
    };
    for (const Caso& c : casos) {
        const Salida r = exporta(c.opciones);
        EXPECT_EQ(r.code, 1) << c.mensaje;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.mensaje))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_FALSE(QFile::exists(archivo)) << c.mensaje;
    }

    // Unticked, an empty box is no matter; a typed code is the movement's.
    const Salida r = exporta({QStringLiteral("--codigo-ausentismo"), QStringLiteral("FI"), QStringLiteral("--sin-triples"),
                              QStringLiteral("--codigo-triples"), QString(), QStringLiteral("--codigo-vacaciones"),
                              QString()});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The printed line shows the value with four decimals, and the employee's reference, A-1,
    // comes last.
    EXPECT_EQ(r.out, QStringLiteral("1\t04/03/2025\tFI\t1.0000\t\tA-1\n"));
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The 43 spaces are two paddings together: FI fills 2 of the 34 places of the code, leaving
    // 32, and the right-aligned 1.00 fills 4 of 15, leaving 11. The file shows two decimals where
    // the printed line shows four.
    EXPECT_TRUE(f.readAll().contains(QByteArray("FI") + QByteArray(43, ' ') + "1.00 04/03/2025")) << "a 34-wide code, a 15-wide value";
}
