// tarvex-dev scenario with the "reproceso" item: the same rows as the punches
// fed once, with the box checked or not, and the window's messages in
// "# Mensajes".
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace {

// Runs the built tarvex-dev program as a separate process on small scenario texts and checks its
// exit code and printed output. escenario() writes the text to a temporary file, runs the tool and
// returns a Salida, which splits the output into tables and messages. One test compares the tables
// of this base scenario with and without reprocessing; the other expects malformed lines to be
// refused.
const char* const kBase =
    "hoy 2025-03-10\n"
    "horario 100 Entrada=08:00 Salida=17:00 EntradaComida=13:00 SalidaComida=14:00 EntradaAntes=60 "
    "EntradaDespues=120 SalidaAntes=60 SalidaDespues=240 EntradaComidaAntes=10 EntradaComidaDespues=10 "
    "SalidaComidaAntes=10 SalidaComidaDespues=10 Tolerancia=10 MinutosPorTrabajar=540 MinutosParaComida=60\n"
    "plan 51\n"
    "plandia 51 2025-03-01..2025-03-09 100\n"
    "empleado 1 plan=51\n"
    "empleado 2 plan=51\n"
    "checada 1 2025-03-03 00:00:00\n"
    "checada 1 2025-03-03 08:20\n"
    "checada 1 2025-03-03 13:01\n"
    "checada 1 2025-03-03 13:55\n"
    "checada 1 2025-03-03 18:30\n"
    "checada 2 2025-03-04 07:58\n"
    "checada 2 2025-03-04 17:05\n";

// The scenario's output, and its tables without their first column (the
// row numbers a reprocess renews).
struct Salida {
    int code = -1;
    QString out;
    QString tablas() const
    {
        // Takes what precedes the messages heading, or the whole output if there is none. Heading
        // lines stay whole; others lose everything up to their first tab.
        QStringList lineas;
        for (const QString& l : out.section(QStringLiteral("# Mensajes"), 0, 0).split(QLatin1Char('\n')))
            lineas << (l.startsWith(QLatin1Char('#')) ? l : l.section(QLatin1Char('\t'), 1));
        return lineas.join(QLatin1Char('\n'));
    }
    QStringList mensajes() const
    {
        // Without the heading this yields an empty list, so a run that prints no messages section
        // passes isEmpty().
        return out.section(QStringLiteral("# Mensajes\n"), 1).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

Salida escenario(const QString& texto)
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("e.txt")));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto.toUtf8());
    // Closing flushes the text to disk before the child process opens the file.
    f.close();
    QProcess p;
    p.start(qEnvironmentVariable("TARVEX_BUILD_DIR") + QStringLiteral("/tools/tarvex-dev/tarvex-dev"),
            {QStringLiteral("scenario"), f.fileName()});
    p.waitForFinished(180000);
    // A crash becomes -1, so it cannot be mistaken for an exit code the tests expect.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput())};
}

} // namespace

TEST(DevtoolReproceso, ThePeriodComesBackWithTheSameRowsAndTheWindowsMessages)
{
    const Salida una = escenario(QString::fromLatin1(kBase));
    ASSERT_EQ(una.code, 0) << una.out.toStdString();
    EXPECT_TRUE(una.mensajes().isEmpty());

    // The second pass covers employee 1 alone with the box checked, after a first pass over
    // everyone.
    const Salida re = escenario(QString::fromLatin1(kBase)
                                + QStringLiteral("reproceso 2025-03-03 2025-03-07\n"
                                                 "reproceso 2025-03-03 2025-03-07 empleados=1 modificados=1\n"));
    ASSERT_EQ(re.code, 0) << re.out.toStdString();
    EXPECT_EQ(re.tablas(), una.tablas());
    const QString confirma =
        QStringLiteral("¡ Los registros del periodo y empleados seleccionados se recalcularan ! ¿Desea continuar?");
    // Each reproceso line adds one confirmation and one "Fin", in order.
    EXPECT_EQ(re.mensajes(), (QStringList{confirma, QStringLiteral("Fin"), confirma, QStringLiteral("Fin")}));
}

TEST(DevtoolReproceso, MalformedLinesAreRefused)
{
    // In turn: reversed dates, a missing end date, a non-numeric employee and an unknown key.
    for (const char* linea : {"reproceso 2025-03-07 2025-03-03\n", "reproceso 2025-03-03\n",
                              "reproceso 2025-03-03 2025-03-07 empleados=uno\n",
                              "reproceso 2025-03-03 2025-03-07 casilla=1\n"}) {
        const Salida s = escenario(QStringLiteral("hoy 2025-03-10\n") + QString::fromLatin1(linea));
        // Exactly 2 is required, so a crash or another failure does not count as a refusal.
        EXPECT_EQ(s.code, 2) << linea;
    }
}
