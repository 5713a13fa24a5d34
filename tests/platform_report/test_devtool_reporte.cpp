// "tarvex-dev reporte": a template file over a CSV file into a PDF, run as a
// user runs it.
#include "report_fixtures.h"
#include "tests/support/files.h"
#include "tests/support/testdb.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>

using namespace tarvex::report::test;

namespace {

struct ToolRun {
    // Stays -1 when the tool does not start or finish in time, a value no test expects, so such a
    // run fails the exit code check.
    int code = -1;
    QString out;
    QString err;
};

QString tool()
{
    // The path follows the build tree's layout; the tests skip themselves when no executable is
    // found there.
    return qEnvironmentVariable("TARVEX_BUILD_DIR") + QStringLiteral("/tools/tarvex-dev/tarvex-dev");
}

ToolRun run(const QStringList& args)
{
    QProcess p;
    p.start(tool(), args);
    ToolRun r;
    // Waits up to a minute. On failure the output is left unread, so both texts are empty too.
    if (!p.waitForFinished(60000))
        return r;
    r.code = p.exitCode();
    // Trimming removes the final line break, which lets a test compare the whole message exactly.
    r.out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    r.err = QString::fromUtf8(p.readAllStandardError()).trimmed();
    return r;
}

QString inTemp(const QString& name)
{
    // Only composes the path and does not create the file, so the tests also use it to name inputs
    // that must be missing.
    return QDir(tarvex::test::tempDir(QStringLiteral("reporte"))).filePath(name);
}

QString written(const QString& name, const QByteArray& bytes)
{
    const QString path = inTemp(name);
    tarvex::test::writeFile(path, bytes);
    return path;
}

// Quoted fields with commas and doubled quotes, a key with a leading zero
// (stays text), a blank line, CRLF, and an empty value (null).
const QByteArray kRows = "FECHA,CLAVEEMPLEADO,NOMBRE,DEPARTAMENTO,RETARDO\n"
                         "2026-01-05,007,\"Pérez, Ana\",Compras,75\n"
                         "\n"
                         "2026-01-06,101,\"Luis \"\"el Güero\"\"\",Compras,10\r\n"
                         "2026-01-06,102,Zoe,Ventas,\n";

} // namespace

TEST(DevToolReporte, RendersTheTemplateOverTheCsvIntoAPdf)
{
    if (!QFileInfo(tool()).isExecutable())
        GTEST_SKIP() << "tarvex-dev no está compilado";
    const QString tmpl = written(QStringLiteral("lista.fr3"), listTemplate());
    const QString csv = written(QStringLiteral("datos.csv"), kRows);
    const QString pdf = inTemp(QStringLiteral("lista.pdf"));
    const ToolRun r = run({QStringLiteral("reporte"), tmpl, csv, pdf, QStringLiteral("--var"),
                           QStringLiteral("Empresa=Industrias Ñandú"), QStringLiteral("--var"),
                           QStringLiteral("Version= Ver 9")});
    // Stops the test here with the tool's own message, since the PDF checks below would only
    // repeat the failure.
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Three rows, not four: the blank line in the CSV is no record.
    EXPECT_EQ(r.out, QStringLiteral("3 filas, 1 página(s) en ") + pdf);
    const QStringList pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    // Collapses the padding of the kept layout and the line breaks into single blanks, so the
    // cells of a row can be matched as one phrase.
    const QString text = pages[0].simplified();
    // The delays are minutes: 75 prints as 01:15, and Compras adds 75 + 10 = 85, or 01:25. Zoe's
    // empty delay is null and adds nothing, so Ventas totals 00:00 and the grand total stays
    // 01:25. The key 007 keeps its zeros because it is text.
    for (const char* expected : {"Reporte de Puntualidad", "Tarvex Ver 9", "Industrias Ñandú",
                                 "Departamento: Compras (2 registros)", "05/01/2026 007 Pérez, Ana 01:15",
                                 "06/01/2026 101 Luis \"el Güero\" 00:10", "Total Compras: 01:25",
                                 "06/01/2026 102 Zoe", "Total Ventas: 00:00", "Total general: 01:25",
                                 "Pág.: 1 de 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();

    // The dataset takes the name given; the template's name is then unknown
    // and says so, and the PDF is still written.
    const ToolRun other = run({QStringLiteral("reporte"), tmpl, csv, pdf, QStringLiteral("--conjunto"),
                               QStringLiteral("Otro")});
    // An unknown dataset is a warning on the error stream, not a failure, so the exit code remains
    // 0.
    EXPECT_EQ(other.code, 0) << other.err.toStdString();
    EXPECT_TRUE(other.err.contains(QStringLiteral("aviso: Conjunto de datos desconocido \"frxDBDataset\"")))
        << other.err.toStdString();
}

// Exit code 2 stands for a wrong command line and 1 for a file that cannot be read, understood or
// written. In each case the message goes to the error stream and standard output stays empty.
TEST(DevToolReporte, BadInputIsRefusedAndWritesNoPdf)
{
    if (!QFileInfo(tool()).isExecutable())
        GTEST_SKIP() << "tarvex-dev no está compilado";
    // The sound template and rows are paired with one bad input at a time, so each refusal has a
    // single cause.
    const QString good = written(QStringLiteral("buena.fr3"), listTemplate());
    const QString nested = written(
        QStringLiteral("anidada.fr3"),
        "<TarvexReport version=\"1\"><Summary height=\"5\"><Text width=\"10\" height=\"5\">[Sum(Max(RETARDO))]</Text>"
        "</Summary></TarvexReport>");
    // Qt's number parsing accepts "nan", so a check that the width merely converts to a number
    // would let this size through.
    const QString nanSize = written(QStringLiteral("nan.fr3"),
                                    "<TarvexReport version=\"1\" page=\"nanx300\"></TarvexReport>");
    const QString rows = written(QStringLiteral("filas.csv"), kRows);
    const QString ragged = written(QStringLiteral("cortas.csv"), "A,B,C\n1,2,3\n\n4,5\n");
    const QString open = written(QStringLiteral("abierta.csv"), "A,B\n1,\"sin cierre\n");
    const QString empty = written(QStringLiteral("vacia.csv"), "\n\n");
    // Field names that differ only in case count as repeated, and the message quotes the second
    // spelling.
    const QString twice = written(QStringLiteral("doble.csv"), "A,a\n1,2\n");
    const QString pdf = inTemp(QStringLiteral("nunca.pdf"));
    const QString r = QStringLiteral("reporte");
    struct Case {
        QStringList args;
        int code;
        // Only a part of the message, because the full text can include the temporary folder's
        // path.
        QString fragment;
    };
    const Case cases[] = {
        {{r}, 2, QStringLiteral("uso: tarvex-dev reporte PLANTILLA DATOS.csv SALIDA.pdf")},
        {{r, good, rows}, 2, QStringLiteral("se esperan la plantilla, el archivo de datos y el PDF")},
        {{r, good, rows, pdf, QStringLiteral("--color"), QStringLiteral("rojo")}, 2,
         QStringLiteral("opción desconocida: --color")},
        {{r, good, rows, pdf, QStringLiteral("--var"), QStringLiteral("Empresa")}, 2,
         QStringLiteral("--var necesita Nombre=valor")},
        {{r, good, rows, pdf, QStringLiteral("--var")}, 2, QStringLiteral("falta el valor de --var")},
        {{r, nested, rows, pdf}, 1, QStringLiteral("la función de agregado Max no puede ir dentro de otra")},
        {{r, nanSize, rows, pdf}, 1, QStringLiteral("tamaño de página desconocido \"nanx300\"")},
        {{r, inTemp(QStringLiteral("falta.fr3")), rows, pdf}, 1, QStringLiteral("No se pudo leer la plantilla falta.fr3")},
        {{r, good, inTemp(QStringLiteral("falta.csv")), pdf}, 1, QStringLiteral("no se pudo leer")},
        {{r, good, ragged, pdf}, 1, QStringLiteral("cortas.csv, línea 4: tiene 2 campos y el encabezado 3")},
        {{r, good, open, pdf}, 1, QStringLiteral("abierta.csv, línea 2: falta la comilla de cierre")},
        {{r, good, empty, pdf}, 1, QStringLiteral("no tiene la línea de encabezado")},
        {{r, good, twice, pdf}, 1, QStringLiteral("nombre de campo vacío o repetido \"a\"")},
        {{r, good, rows, inTemp(QStringLiteral("no/existe/salida.pdf"))}, 1,
         QStringLiteral("No se pudo escribir el archivo")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const ToolRun run1 = run(c.args);
        EXPECT_EQ(run1.code, c.code);
        EXPECT_TRUE(run1.err.contains(c.fragment)) << run1.err.toStdString();
        EXPECT_TRUE(run1.out.isEmpty()) << run1.out.toStdString();
        // The cases that name an output share this path, except the last, whose folder does not
        // exist. A PDF left by one case would therefore fail the following ones too.
        EXPECT_FALSE(QFile::exists(pdf));
    }
}
