// tarvex-dev estadisticas on a scenario's database: the grid rows the window
// computes for a fortnight view of one employee and of his department, a key
// the window refuses, and the usage line.
#include "tests/support/tarvex_dev.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace {

// Runs the developer tool against one small database, built once for the suite and then only
// queried by the tests. The scenario gives employee 1 two late entries, 08:20 on the 14th and
// 08:25 on the 17th, both past 08:00 plus the tolerance of 10 minutes. They fall in different
// halves of March, so each fortnight should show one. The tests read the tab-separated output by
// line position, and the exit code with the error text for refused calls.
const char* const kEscenario =
    "hoy 2025-03-20\n"
    "horario 100 Entrada=08:00 Salida=17:00 EntradaComida=13:00 SalidaComida=14:00 EntradaAntes=60 "
    "EntradaDespues=120 SalidaAntes=60 SalidaDespues=240 EntradaComidaAntes=10 EntradaComidaDespues=10 "
    "SalidaComidaAntes=10 SalidaComidaDespues=10 Tolerancia=10 MinutosPorTrabajar=540 MinutosParaComida=60\n"
    "plan 51\n"
    "plandia 51 2025-03-03..2025-03-19 100\n"
    "empleado 1 plan=51 ClaveDepartamento=3 FechaDeContratacion=2020-01-06\n"
    "checada 1 2025-03-14 08:20\n"
    "checada 1 2025-03-14 17:05\n"
    "checada 1 2025-03-17 08:25\n"
    "checada 1 2025-03-17 17:05\n";

using Salida = tarvex::test::SalidaDev;
using tarvex::test::tarvexDev;

// Google Test makes a new fixture object for each test, so what they share is static. A test that
// wrote to the database would change what the other one sees.
class DevtoolEstadisticas : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Held by pointer so that it can be deleted when the suite ends instead of at program
        // exit.
        s_dir = new QTemporaryDir;
        s_base = QDir(s_dir->path()).filePath(QStringLiteral("e.fdb"));
        const QString texto = QDir(s_dir->path()).filePath(QStringLiteral("e.txt"));
        QFile f(texto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kEscenario);
        // Closing flushes the text to disk, which has to happen before another process reads it.
        f.close();
        Salida s = tarvexDev({QStringLiteral("mkdb"), QStringLiteral("--path"), s_base});
        ASSERT_EQ(s.code, 0) << s.err.toStdString();
        // Needs the database that mkdb has just made at the same path.
        s = tarvexDev({QStringLiteral("scenario"), texto, QStringLiteral("--base"), s_base});
        ASSERT_EQ(s.code, 0) << s.err.toStdString();
    }
    static void TearDownTestSuite()
    {
        // Deleting the object also removes the directory, with the database and the scenario text
        // in it.
        delete s_dir;
        s_dir = nullptr;
    }

    // Dropping empty parts discards the piece after the last newline, so the line counts and
    // indexes in the tests hold.
    static QStringList lineas(const QString& out) { return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

    static QTemporaryDir* s_dir;
    static QString s_base;
};

QTemporaryDir* DevtoolEstadisticas::s_dir = nullptr;
QString DevtoolEstadisticas::s_base;

} // namespace

TEST_F(DevtoolEstadisticas, FortnightsOfOneEmployeeAndHisDepartment)
{
    // Employee 1 is the only one in the scenario and belongs to department 3, so both scopes must
    // give the same figures.
    const std::pair<const char*, const char*> alcances[] = {{"--empleado", "1"}, {"--departamento", "3"}};
    for (const auto& [alcance, clave] : alcances) {
        const Salida s = tarvexDev({QStringLiteral("estadisticas"), QStringLiteral("--base"), s_base, QStringLiteral("--anio"),
                                  QStringLiteral("2025"), QStringLiteral("--metrica"), QStringLiteral("retardos"),
                                  QStringLiteral("--periodo"), QStringLiteral("quincenal"), QString::fromLatin1(alcance),
                                  QString::fromLatin1(clave), QStringLiteral("--hoy"),
                                  QStringLiteral("2025-03-20")});
        ASSERT_EQ(s.code, 0) << s.err.toStdString();
        const QStringList l = lineas(s.out);
        // Title, header, 24 fortnights and the total make 27. Fortnights start at index 2, two to
        // a month, so March is at 2 + 4 and 2 + 5.
        ASSERT_EQ(l.size(), 27) << s.out.toStdString();
        EXPECT_EQ(l[0], QStringLiteral("Número de retardos  (Quincenal)"));
        EXPECT_EQ(l[1], QStringLiteral("Quincena\tValor\t%\tIncidencias"));
        // The 14th in the first fortnight of March, the 17th in the second.
        EXPECT_EQ(l[2 + 4], QStringLiteral("1a de Mar\t1.00\t50.00\t0"));
        EXPECT_EQ(l[2 + 5], QStringLiteral("2a de Mar\t1.00\t50.00\t0"));
        EXPECT_EQ(l[26], QStringLiteral("Total\t2.00\t100.00\t0"));
    }
    // With today on the 17th, that day does not count yet.
    const Salida s = tarvexDev({QStringLiteral("estadisticas"), QStringLiteral("--base"), s_base, QStringLiteral("--anio"),
                              QStringLiteral("2025"), QStringLiteral("--metrica"), QStringLiteral("retardos"),
                              QStringLiteral("--periodo"), QStringLiteral("mensual"), QStringLiteral("--hoy"),
                              QStringLiteral("2025-03-17")});
    ASSERT_EQ(s.code, 0) << s.err.toStdString();
    // Months also start at index 2, which puts March at 4. Only the late entry of the 14th is
    // left, so its share rises from 50 to 100 percent. value() returns an empty string if the
    // output is shorter, and the comparison fails without reading out of range.
    EXPECT_EQ(lineas(s.out).value(4), QStringLiteral("Mar\t1.00\t100.00\t0"));
}

TEST_F(DevtoolEstadisticas, RefusedKeyAndUsage)
{
    Salida s = tarvexDev({QStringLiteral("estadisticas"), QStringLiteral("--base"), s_base, QStringLiteral("--anio"),
                        QStringLiteral("2025"), QStringLiteral("--metrica"), QStringLiteral("horas"),
                        QStringLiteral("--periodo"), QStringLiteral("semanal"), QStringLiteral("--puesto"),
                        QStringLiteral("0")});
    // A refused key ends with 1 and a message on the error stream, while a malformed command line,
    // below, ends with 2 and the usage text.
    EXPECT_EQ(s.code, 1);
    EXPECT_TRUE(s.err.contains(QStringLiteral("La clave no puede ser cero"))) << s.err.toStdString();
    EXPECT_TRUE(s.out.isEmpty());
    // A call without a scope is accepted in the other test, so it is the period "diario" that
    // brings up the usage line.
    s = tarvexDev({QStringLiteral("estadisticas"), QStringLiteral("--base"), s_base, QStringLiteral("--anio"),
                 QStringLiteral("2025"), QStringLiteral("--metrica"), QStringLiteral("horas"), QStringLiteral("--periodo"),
                 QStringLiteral("diario")});
    EXPECT_EQ(s.code, 2);
    EXPECT_TRUE(s.err.startsWith(QStringLiteral("uso: tarvex-dev estadisticas"))) << s.err.toStdString();
}
