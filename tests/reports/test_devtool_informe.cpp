// tarvex-dev informe and exporta over a database filled by a scenario whose
// employees carry the columns the reports read (reference, RFC, sex, hire
// date): the loaded grid as CSV, a template as PDF, the Sinube file and a
// summary workbook through the same code as the window's buttons, and the
// exports' refusal of reversed dates.
#include "tests/platform_xls/xls_readback.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Builds a database with the developer tool and then runs the tool's report and export commands on
// it, each as a separate process. The scenario contrasts two employees over three days: one with a
// punctual day, a late one and an absence, the other hired on the last of the three. One test
// walks through the whole chain, so its later steps depend on the database made by the first two.
// The results are checked through the files written, the exit codes and the console text.
const char* const kEscenario =
    "hoy 2025-03-10\n"
    "horario 100 Entrada=08:00 Salida=17:00 EntradaComida=13:00 SalidaComida=14:00 EntradaAntes=60 "
    "EntradaDespues=120 SalidaAntes=60 SalidaDespues=240 EntradaComidaAntes=10 EntradaComidaDespues=10 "
    "SalidaComidaAntes=10 SalidaComidaDespues=10 Tolerancia=10 MinutosPorTrabajar=480 MinutosParaComida=60\n"
    "plan 51\n"
    "plandia 51 2025-03-03..2025-03-07 100\n"
    "empleado 1 plan=51 Referencia=E,01 RFC=AAAA800101XXX Sexo=F FechaDeContratacion=2020-01-01 Nombre=ANA\n"
    "empleado 2 plan=51 FechaDeContratacion=2025-03-05 Nombre=LUIS\n"
    "checada 1 2025-03-03 07:55\n"
    "checada 1 2025-03-03 17:02\n"
    "checada 1 2025-03-04 08:25\n"
    "checada 1 2025-03-04 17:00\n";

// TARVEX_BUILD_DIR has to be set; without it the path would start at the root directory.
QString dev() { return qEnvironmentVariable("TARVEX_BUILD_DIR") + QStringLiteral("/tools/tarvex-dev/tarvex-dev"); }

// Runs the tool to its end, waiting up to five minutes, and returns its exit code. When salida is
// given it receives both streams joined, standard output first whatever the order they were
// written in, so a test can match the start of the output and still find error messages further
// on.
int corre(const QStringList& args, QString* salida = nullptr)
{
    QProcess p;
    p.start(dev(), args);
    p.waitForFinished(300000);
    if (salida)
        *salida = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    // A crash becomes -1, which differs from the 0 and 3 the test expects.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

TEST(DevInforme, GridCsvTemplatePdfAndExports)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("b.fdb"));
    QString out;
    ASSERT_EQ(corre({QStringLiteral("mkdb"), QStringLiteral("--path"), base}, &out), 0) << out.toStdString();
    QFile f(dir.filePath(QStringLiteral("e.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kEscenario);
    // The scenario command reads this file from another process, so its text must be flushed by
    // then.
    f.close();
    ASSERT_EQ(corre({QStringLiteral("scenario"), f.fileName(), QStringLiteral("--base"), base}, &out), 0)
        << out.toStdString();

    // The fixed --hoy lies after the range, so all three days are over and a day without punches
    // can read as an absence, whatever the real date is.
    const QStringList comunes = {QStringLiteral("--base"), base, QStringLiteral("--del"), QStringLiteral("2025-03-03"),
                                 QStringLiteral("--al"), QStringLiteral("2025-03-05"), QStringLiteral("--hoy"),
                                 QStringLiteral("2025-03-10")};
    const QString csv = dir.filePath(QStringLiteral("a.csv"));
    ASSERT_EQ(corre(QStringList{QStringLiteral("informe"), QStringLiteral("TfraReporteAsistencia")} + comunes
                        + QStringList{QStringLiteral("--csv"), csv},
                    &out),
              0)
        << out.toStdString();
    QFile c(csv);
    ASSERT_TRUE(c.open(QIODevice::ReadOnly));
    const QStringList lineas = QString::fromUtf8(c.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A header and six rows, two employees by three days. Rows run by employee and then by date: 1
    // to 3 are ANA's, 4 to 6 LUIS's.
    ASSERT_EQ(lineas.size(), 1 + 6);
    EXPECT_TRUE(lineas[0].startsWith(QStringLiteral("Fecha,Tipo,Status,ClaveEmpleado,Nombre,")));
    EXPECT_TRUE(lineas[1].startsWith(QStringLiteral("2025-03-03,Normal,Asistencia,1,ANA PRUEBA ESCENARIO,"))) << lineas[1].toStdString();
    // The entry at 08:25 is 25 minutes after 08:00, beyond the tolerance of 10; the 07:55 of the
    // day before was early.
    EXPECT_TRUE(lineas[2].startsWith(QStringLiteral("2025-03-04,Normal,Asistencia con Retardo,1,"))) << lineas[2].toStdString();
    EXPECT_TRUE(lineas[3].startsWith(QStringLiteral("2025-03-05,Normal,Falta,1,")));
    // LUIS was hired on the 5th, so the 3rd gets the hire-date status instead of an absence. The
    // 5th itself is a planned day without punches and does count as one.
    EXPECT_TRUE(lineas[4].startsWith(QStringLiteral("2025-03-03,Normal,¿Fecha de Contratación?,2,")));
    EXPECT_TRUE(lineas[6].startsWith(QStringLiteral("2025-03-05,Normal,Falta,2,")));
    EXPECT_TRUE(lineas[1].contains(QStringLiteral(",\"E,01\",")));   // the reference, quoted for its comma

    // One employee, and a restriction that leaves nobody.
    corre(QStringList{QStringLiteral("informe"), QStringLiteral("ReporteAsistencia")} + comunes
              + QStringList{QStringLiteral("--empleado"), QStringLiteral("2")},
          &out);
    // Three rows for one employee: the days before his hire are listed too.
    EXPECT_TRUE(out.startsWith(QStringLiteral("3 reg en"))) << out.toStdString();
    // Neither employee is in department 999, and a report left with no rows ends with 3 instead of
    // 0.
    EXPECT_EQ(corre(QStringList{QStringLiteral("informe"), QStringLiteral("TfraReporteAsistencia")} + comunes
                        + QStringList{QStringLiteral("--restriccion-departamento"), QStringLiteral("999")},
                    &out),
              3);

    const QString pdf = dir.filePath(QStringLiteral("a.pdf"));
    ASSERT_EQ(corre(QStringList{QStringLiteral("informe"), QStringLiteral("TfraReporteAsistencia")} + comunes
                        + QStringList{QStringLiteral("--pdf"), pdf, QStringLiteral("--plantilla"), QStringLiteral("-6")},
                    &out),
              0)
        << out.toStdString();
    QProcess t;
    // The final dash sends the text to standard output, and -layout keeps the columns of the page.
    t.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    t.waitForFinished(60000);
    const QString texto = QString::fromUtf8(t.readAllStandardOutput());
    EXPECT_TRUE(texto.contains(QStringLiteral("Tarjeta de Asistencia"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Firma del trabajador")));
    // The two employees of the range account for the two pages.
    EXPECT_TRUE(texto.contains(QStringLiteral("Pág.: 1 de 2")));   // one employee per page
    EXPECT_TRUE(texto.contains(QStringLiteral("Falta")));

    const QString sinube = dir.filePath(QStringLiteral("s.csv"));
    ASSERT_EQ(corre(QStringList{QStringLiteral("exporta"), QStringLiteral("sinube")} + comunes
                        + QStringList{QStringLiteral("--salida"), sinube},
                    &out),
              0)
        << out.toStdString();
    QFile s(sinube);
    // Opened without text translation, so the comparison below covers the CRLF line ends as well.
    // The second record begins with the key 2, since LUIS has no reference, and counts one
    // absence: the two days before his hire are left out.
    ASSERT_TRUE(s.open(QIODevice::ReadOnly));
    // ANA: one absence, one late arrival, an hour of overtime on each worked day (lunch not punched).
    EXPECT_EQ(s.readAll(), QByteArray("\"E,01\",1,1,2,2,0,0\r\n2,1,0,0,0,0,0\r\n"));

    const QString resumen = dir.filePath(QStringLiteral("r.xls"));
    ASSERT_EQ(corre(QStringList{QStringLiteral("exporta"), QStringLiteral("resumen")} + comunes
                        + QStringList{QStringLiteral("--salida"), resumen, QStringLiteral("--respuesta"), QStringLiteral("no")},
                    &out),
              0)
        << out.toStdString();
    const QJsonObject libro = tarvex::test::readBackXls(resumen);
    const QJsonObject hoja = libro.value(QStringLiteral("sheets")).toArray().at(0).toObject();
    // A missing or non-numeric value converts to 0, so neither this check nor the next passes on
    // an empty cell.
    EXPECT_EQ(tarvex::test::xlsCell(hoja, QStringLiteral("B2")).value(QStringLiteral("value")).toDouble(), 51);
    EXPECT_EQ(tarvex::test::xlsCell(hoja, QStringLiteral("A3")).value(QStringLiteral("value")).toDouble(), 2);

    // Reversed dates: the report and each export say the date message alone
    // and write nothing.
    const QStringList alReves = {QStringLiteral("--base"), base, QStringLiteral("--del"), QStringLiteral("2025-03-05"),
                                 QStringLiteral("--al"), QStringLiteral("2025-03-03"), QStringLiteral("--hoy"),
                                 QStringLiteral("2025-03-10")};
    // Each entry holds a command without its dates or output path. The loop adds the reversed
    // dates first, then the option with a file name of its own.
    const struct {
        QStringList orden;
        const char* opcion;   // the output file's option
    } ordenes[] = {
        {{QStringLiteral("informe"), QStringLiteral("TfraReporteAsistencia")}, "--csv"},
        {{QStringLiteral("informe"), QStringLiteral("TfraReporteAsistencia"), QStringLiteral("--plantilla"),
          QStringLiteral("-6")},
         "--pdf"},
        {{QStringLiteral("exporta"), QStringLiteral("sinube")}, "--salida"},
        {{QStringLiteral("exporta"), QStringLiteral("brontal")}, "--salida"},
        {{QStringLiteral("exporta"), QStringLiteral("quenmar")}, "--salida"},
        {{QStringLiteral("exporta"), QStringLiteral("resumen"), QStringLiteral("--respuesta"), QStringLiteral("si")},
         "--salida"},
    };
    for (const auto& c : ordenes) {
        const QString nombre = c.orden.join(QLatin1Char(' ')) + QLatin1Char(' ') + QLatin1String(c.opcion);
        SCOPED_TRACE(nombre.toStdString());
        // The index comes from the element's address, which works only because c is a reference
        // into the array; a copy would break it. The names run from al-reves-0 to al-reves-5, so a
        // file left by one command cannot affect the check of another.
        const QString salida = dir.filePath(QStringLiteral("al-reves-%1").arg(&c - ordenes));
        EXPECT_EQ(corre(c.orden + alReves + QStringList{QLatin1String(c.opcion), salida}, &out), 3);
        // (Qt may add its own warnings to the output.)
        EXPECT_EQ(out.split(QLatin1Char('\n')).filter(QStringLiteral("[Tarvex]")),
                  QStringList{QStringLiteral("[Tarvex] La fecha inicial no puede ser posterior a la fecha final")});
        // This is part of the count line a loaded report prints, as in "3 reg en" above, so its
        // absence shows that the dates were refused before any load was reported.
        EXPECT_FALSE(out.contains(QStringLiteral(" reg en "))) << "nothing read";
        // The refusal must also come before the output file is created, as even an empty one would
        // fail here.
        EXPECT_FALSE(QFile::exists(salida));
    }
}
