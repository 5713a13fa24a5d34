// Scenario files of the developer tool: malformed lines stop with their
// number and reason; a scenario runs on a database built by the creation code.
#include "attendance/engine/scenario.h"
#include "tests/attendance/engine_fixture.h"

using namespace tarvex;
using namespace tarvex::test;

TEST(Escenario, MalformedLinesStopWithTheirNumberAndReason)
{
    struct Case { const char* text; const char* error; };
    const Case cases[] = {
        {"hoy 2025-03-10\nfiesta 1", "línea 2: renglón desconocido: fiesta"},
        {"\n# nada\nhoy 2025-13-01", "línea 3: fecha no válida (AAAA-MM-DD): 2025-13-01"},
        {"horario 100 Entrada=8h", "línea 1: hora no válida (HH:MM[:SS]): 8h"},
        {"horario 100 Color=3", "línea 1: valor desconocido: Color"},
        {"horario x", "línea 1: clave no es un número: x"},
        {"empleado 1 plan=51 DROP=1", "línea 1: valor desconocido: DROP"},
        {"checada 1 2025-03-03", "línea 1: se esperaba: checada EMPLEADO FECHA HH:MM[:SS] [origen=terminal|archivo|manual]"},
        {"checada 1 2025-03-03 08:00 origen=reloj", "línea 1: origen desconocido: reloj"},
        {"calendario 60 1 8 100", "línea 1: el día va de 1 (lunes) a 7 (domingo): 8"},
        {"plandia 51 2025-03-05..2025-03-01 100", "línea 1: el rango termina antes de empezar: 2025-03-05..2025-03-01"},
        {"incidencia 1 2025-03-03 D 5", "línea 1: la casilla es A, B o C: D"},
        {"periodo 0 2025-03-03", "línea 1: se esperaba: periodo TIPO FECHAINI FECHAFIN [numero=N]"},
    };
    for (const Case& c : cases) {
        engine::Escenario e;
        QString error;
        EXPECT_FALSE(e.carga(QString::fromUtf8(c.text), &error)) << c.text;
        EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.text;
    }
}

TEST(Escenario, RunsPunchesAndPrintsTheRows)
{
    auto t = TestDatabase::create(QStringLiteral("escenario"));
    ASSERT_TRUE(t);
    engine::Escenario e;
    QString error;
    ASSERT_TRUE(e.carga(QStringLiteral(
                            "hoy 2025-03-10   # el reloj del motor\n"
                            "horario 100 Entrada=08:00 Salida=17:00 EntradaComida=13:00 SalidaComida=14:00 "
                            "EntradaAntes=60 EntradaDespues=120 SalidaAntes=60 SalidaDespues=240 Tolerancia=10 MinutosPorTrabajar=540\n"
                            "plan 51\n"
                            "plandia 51 2025-03-02..2025-03-04 100\n"
                            "empleado 1 plan=51 RedondeoTiempoExtra=2\n"
                            "checada 1 2025-03-03 08:20\n"
                            "checada 1 2025-03-03 08:20:40\n"
                            "checada 1 2025-03-03 18:30 origen=manual\n"),
                        &error))
        << error.toStdString();
    EXPECT_EQ(e.ahora(), at("2025-03-10 12:00"));
    QStringList log;
    ASSERT_TRUE(e.ejecuta(t->session(), [&log](const QString& l) { log << l; }, &error)) << error.toStdString();
    const QStringList lines = engine::Escenario::resultado(t->session()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines[0], QStringLiteral("# Checadas"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("NUMCHECADA\tID\tFECHA\tTIPOCHECADA")));
    EXPECT_TRUE(lines[2].contains(QStringLiteral("\t2025-03-03 08:20:00\t1\t")));
    EXPECT_TRUE(lines[3].contains(QStringLiteral("\t2025-03-03 18:30:00\t3\tRegistro Manual\t")));
    EXPECT_EQ(lines[4], QStringLiteral("# Asistencia"));
    EXPECT_TRUE(lines[6].contains(QStringLiteral("\t20\t540\t630\t0\t90\t90\t0\t0"))) << lines[6].toStdString();
    EXPECT_FALSE(lines.contains(QStringLiteral("# Incidencias")));

    // A line the database refuses stops the run with its number.
    engine::Escenario dup;
    ASSERT_TRUE(dup.carga(QStringLiteral("empleado 1\n"), &error));
    EXPECT_FALSE(dup.ejecuta(t->session(), {}, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("línea 1: "))) << error.toStdString();
}
