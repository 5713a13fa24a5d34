// Scenario files of the developer tool: malformed lines stop with their
// number and reason; a scenario runs on a database built by the creation code.
#include "attendance/engine/scenario.h"
#include "tests/attendance/engine_fixture.h"
#include "tests/support/tarvex_dev.h"

using namespace tarvex;
using namespace tarvex::test;

// Takes scenario text through its stages: carga parses it, ejecuta writes it to a database
// session, and resultado and bloques return what is printed. Parsing and running both report a bad
// line as "línea N: reason", so the tests can compare messages. One test runs the developer tool
// itself to check its exit code and both output streams. Another registers an item kind of its
// own, which later Escenario objects then understand.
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
    // 08:20 and 08:20:40 fall in the same minute, so only the first is stored; the row positions
    // checked below depend on it.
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
    // hoy gives only a date; the engine's clock is then set to noon of that day.
    EXPECT_EQ(e.ahora(), at("2025-03-10 12:00"));
    QStringList log;
    ASSERT_TRUE(e.ejecuta(t->session(), [&log](const QString& l) { log << l; }, &error)) << error.toStdString();
    // Dropping the blank lines fixes the positions: title, column names and two punches in 0 to 3,
    // then title, column names and the day's row in 4 to 6.
    const QStringList lines = engine::Escenario::resultado(t->session()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines[0], QStringLiteral("# Checadas"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("NUMCHECADA\tID\tFECHA\tTIPOCHECADA")));
    EXPECT_TRUE(lines[2].contains(QStringLiteral("\t2025-03-03 08:20:00\t1\t")));
    EXPECT_TRUE(lines[3].contains(QStringLiteral("\t2025-03-03 18:30:00\t3\tRegistro Manual\t")));
    EXPECT_EQ(lines[4], QStringLiteral("# Asistencia"));
    // The numbers can be followed from the schedule: 20 is 08:00 to 08:20, the whole delay and not
    // just the part above Tolerancia=10; 540 is MinutosPorTrabajar; 90 is 17:00 to 18:30; and 630
    // equals 540 + 90.
    EXPECT_TRUE(lines[6].contains(QStringLiteral("\t20\t540\t630\t0\t90\t90\t0\t0"))) << lines[6].toStdString();
    EXPECT_FALSE(lines.contains(QStringLiteral("# Incidencias")));

    // A line the database refuses stops the run with its number.
    engine::Escenario dup;
    // Employee 1 is already in this database from the first scenario. The text itself is valid, so
    // carga accepts it and the duplicate shows only in ejecuta, which is also given an empty log
    // function here.
    ASSERT_TRUE(dup.carga(QStringLiteral("empleado 1\n"), &error));
    EXPECT_FALSE(dup.ejecuta(t->session(), {}, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("línea 1: "))) << error.toStdString();
}

// The tool prints the rows either way; a punch handed to the engine that was
// not stored makes the run no success: exit code 3 and the count on standard
// error, beside the engine's log line that says why.
TEST(Escenario, TheToolExitsWithThreeWhenAPunchWasNotStored)
{
    // Both runs begin with this text and so create employee 1; each needs a database of its own,
    // or the second would be refused as a duplicate.
    const QByteArray base =
        "hoy 2025-03-10\n"
        "horario 100 Entrada=08:00 Salida=17:00 EntradaAntes=60 EntradaDespues=120 SalidaAntes=60 SalidaDespues=240 "
        "MinutosPorTrabajar=540\n"
        "plan 51\n"
        "plandia 51 2025-03-02..2025-03-04 100\n"
        "empleado 1 plan=51\n"
        "checada 1 2025-03-03 08:05\n";
    // Seconds do not make a new punch: 08:05:30 matches the stored 08:05 and is not counted as
    // unsaved.
    const SalidaDev bien = escenarioDev(base + "checada 1 2025-03-03 08:05:30\n");   // already there: no failure
    EXPECT_EQ(bien.code, 0) << bien.err.toStdString();

    const SalidaDev mal = escenarioDev(base
                                       + "checada 1 1858-11-17 08:00\n"    // a device's zero date
                                         "checada 77 2025-03-03 09:00\n"   // no such employee
                                         "checadas 1 2025-03-03 17:10\n");
    EXPECT_EQ(mal.code, 3) << mal.err.toStdString();
    // The zero date and the unknown employee 77 make the 2. The valid 17:10 after them is still
    // stored, so a lost punch does not stop the run.
    EXPECT_TRUE(mal.err.contains(QStringLiteral(": 2 checada(s) no se guardaron (consulte la bitácora)")))
        << mal.err.toStdString();
    EXPECT_TRUE(mal.err.contains(QStringLiteral("|Checada no registrada| Empleado: 1|fecha fuera de rango: 17/11/1858 08:00:00")))
        << mal.err.toStdString();
    // The rows stored are printed as always.
    EXPECT_TRUE(mal.out.contains(QStringLiteral("\t2025-03-03 08:05:00\t1\t"))) << mal.out.toStdString();
    EXPECT_TRUE(mal.out.contains(QStringLiteral("\t2025-03-03 17:10:00\t3\t"))) << mal.out.toStdString();
}

// An item kind added from outside the engine: its reader reports a bad line
// like the built-in ones, and its run reaches the message sink, the results
// lines and the printed blocks, which follow the tables in that order.
TEST(Escenario, AddedItemsReadRunAndPrintTheirBlocks)
{
    // The static makes the registration happen once per process, even if the test is repeated.
    static const bool registrado = engine::Escenario::registraTipo(
        {QStringLiteral("aviso"),
         [](engine::RenglonEscenario& r, QString* error) {
             // The chain stops at the first check that fails and keeps its error. It needs one
             // plain argument, reads it as a date or a range, and accepts only texto as a named
             // value.
             QDate desde, hasta;
             if (!r.necesita(1, QStringLiteral("aviso FECHA[..FECHA] [texto=T]"), error) || !r.rango(r.pos[0], &desde, &hasta, error)
                 || !r.leeNombrados({{QStringLiteral("texto"), 't'}}, error))
                 return false;
             // args hands the parsed dates to the run function below; the named value travels in
             // campos.
             r.args = {desde, hasta};
             return true;
         },
         [](const engine::RenglonEscenario& r, engine::ContextoEscenario& c, QString* error) {
             // The comma sets the error and then returns false; the line number is put before the
             // text by the engine.
             if (r.campos.value(QStringLiteral("texto")) == QStringLiteral("falla"))
                 return *error = QStringLiteral("falló"), false;
             // Both ends count, and a single date has desde equal to hasta, so it adds one line.
             for (QDate d = r.args[0].toDate(); d <= r.args[1].toDate(); d = d.addDays(1))
                 c.resultados << d.toString(Qt::ISODate);
             ui::MessageBoxes& boxes = c.mensajes;
             boxes.show(nullptr, QStringLiteral("Tarvex"), r.campos.value(QStringLiteral("texto")).toString(),
                        ui::MsgIcon::Information);
             // Nothing here sets the answer, and the expected blocks show that the sink says Yes;
             // the question is recorded as a message too.
             if (boxes.confirm(nullptr, QStringLiteral("Tarvex"), QStringLiteral("¿Seguro?")) == ui::MsgAnswer::Yes)
                 c.bloques += QStringLiteral("# Aviso\n") + c.ahora.toString(Qt::ISODate) + QLatin1Char('\n');
             return true;
         }});
    ASSERT_TRUE(registrado);

    struct Case { const char* text; const char* error; };
    const Case malos[] = {
        {"aviso", "línea 1: se esperaba: aviso FECHA[..FECHA] [texto=T]"},
        {"hoy 2025-03-10\naviso 2025-03-05..2025-03-01", "línea 2: el rango termina antes de empezar: 2025-03-05..2025-03-01"},
        {"aviso 2025-03-01 color=rojo", "línea 1: valor desconocido: color"},
    };
    for (const Case& c : malos) {
        engine::Escenario e;
        QString error;
        EXPECT_FALSE(e.carga(QString::fromUtf8(c.text), &error)) << c.text;
        EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.text;
    }

    auto t = TestDatabase::create(QStringLiteral("escenario_items"));
    ASSERT_TRUE(t);
    engine::Escenario e;
    QString error;
    // Spaces separate the words of a line, so an underscore stands for one inside a value:
    // Primer_aviso is shown as "Primer aviso".
    ASSERT_TRUE(e.carga(QStringLiteral("hoy 2025-03-10\n"
                                       "aviso 2025-03-01..2025-03-02 texto=Primer_aviso\n"
                                       "aviso 2025-03-09 texto=dos\n"),
                        &error))
        << error.toStdString();
    // A run starts with an empty sink.
    e.mensajes().agrega(QStringLiteral("antes de correr"));
    ASSERT_TRUE(e.ejecuta(t->session(), {}, &error)) << error.toStdString();
    // Two items run, each adding a block at noon and two messages, the notice and the question;
    // their ranges give 2 + 1 dates. The text recorded before the run is gone.
    EXPECT_EQ(e.bloques(), QStringLiteral("# Aviso\n2025-03-10T12:00:00\n# Aviso\n2025-03-10T12:00:00\n"
                                          "# Resultados\n2025-03-01\n2025-03-02\n2025-03-09\n"
                                          "# Mensajes\nPrimer aviso\n¿Seguro?\ndos\n¿Seguro?\n"));
    // A message with a line break stays on one printed line.
    e.mensajes().agrega(QStringLiteral("uno\ndos"));
    EXPECT_TRUE(e.bloques().endsWith(QStringLiteral("\nuno\\ndos\n")));

    // A failed run stops with the line's number and reason.
    engine::Escenario f;
    ASSERT_TRUE(f.carga(QStringLiteral("\naviso 2025-03-01 texto=falla\n"), &error));
    EXPECT_FALSE(f.ejecuta(t->session(), {}, &error));
    EXPECT_EQ(error, QStringLiteral("línea 2: falló"));

    // Nothing shown, nothing printed: the existing output is unchanged.
    engine::Escenario vacio;
    ASSERT_TRUE(vacio.carga(QStringLiteral("hoy 2025-03-10\n"), &error));
    ASSERT_TRUE(vacio.ejecuta(t->session(), {}, &error));
    EXPECT_TRUE(vacio.bloques().isEmpty());
}
