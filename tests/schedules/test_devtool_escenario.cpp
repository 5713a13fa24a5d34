// tarvex-dev scenario with the window items: the incident catalogue, the
// incident rules, applying and removing incidents, vacation rules, vacation
// days and the summary run through the windows' controllers, and what those
// windows would show comes out in the "# Resultados" and "# Mensajes" blocks.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace {

struct Salida {
    int code = -1;
    QString out;
    QString err;
    // The lines of one "# Titulo" block, without its title, joined by "|".
    QString bloque(const QString& titulo) const
    {
        QStringList lines = out.split(QLatin1Char('\n'));
        const qsizetype i = lines.indexOf(QStringLiteral("# ") + titulo);
        if (i < 0)
            return {};
        QStringList b;
        for (qsizetype j = i + 1; j < lines.size() && !lines[j].startsWith(QStringLiteral("# ")); ++j)
            b << lines[j];
        while (!b.isEmpty() && b.last().isEmpty())
            b.removeLast();
        return b.join(QLatin1Char('|'));
    }
};

Salida escenario(const QString& texto)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("escenario.txt"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(texto.toUtf8());
    f.close();
    QProcess p;
    p.start(qEnvironmentVariable("TARVEX_BUILD_DIR") + QStringLiteral("/tools/tarvex-dev/tarvex-dev"),
            {QStringLiteral("scenario"), path});
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

const QString kEncabezado = QStringLiteral("|Resultados del proceso:|Fecha y Hora: 10/03/2025 12:00:00|");

} // namespace

TEST(DevtoolEscenario, IncidentsGoThroughTheCatalogueAndTheRules)
{
    const Salida s = escenario(QStringLiteral(
        "hoy 2025-03-10\n"
        "empleado 1\nempleado 2\nempleado 3\n"
        // Two a week, weekdays only.
        "catalogo 300 DescripcionIncidencia=Permiso_personal DescripcionIncidenciaCorta=PP MaxSemanal=2 "
        "AplicaLunes=1 AplicaMartes=1 AplicaMiercoles=1 AplicaJueves=1 AplicaViernes=1\n"
        "catalogo 301 DescripcionIncidencia=Sin_dias\n"
        "catalogo 100 DescripcionIncidencia=Retardos\n"
        "catalogo 302\n"
        "aplica 1 300 2025-03-07..2025-03-11\n"
        "aplica 1 301 2025-03-12\n"
        "aplica 2,3 300 2025-03-04 casilla=B\n"
        "suprime 1 300 2025-03-07..2025-03-08\n"
        "aplica 9 300 2025-03-03\n"));
    ASSERT_EQ(s.code, 0) << s.err.toStdString();

    // Only what the rules let through was written; removal took Friday back.
    EXPECT_TRUE(s.bloque(QStringLiteral("Incidencias"))
                    .endsWith(QStringLiteral("|2\t1\t2025-03-10\tA\t300\t0|3\t1\t2025-03-11\tA\t300\t0|"
                                             "4\t2\t2025-03-04\tB\t300\t0|5\t3\t2025-03-04\tB\t300\t0")))
        << s.out.toStdString();
    const QString resultados = s.bloque(QStringLiteral("Resultados"));
    for (const QString& linea : {
             // Friday written, Saturday not a weekday of the incident, Monday the
             // first of a new week, Tuesday its second, then the week is full.
             kEncabezado + QStringLiteral("|Se añadió Incidencia : 300 al Empleado: 1 con Fecha: 07/mar/2025|"
                                          "Error al añadir la Incidencia, regla no válida. Clave Incidencia: 300 al Empleado: 1 con Fecha: 08/mar/2025|"
                                          "¡El día sábado no se puede aplicar esta incidencia!|"),
             QStringLiteral("Se añadió Incidencia : 300 al Empleado: 1 con Fecha: 10/mar/2025|"
                            "Se añadió Incidencia : 300 al Empleado: 1 con Fecha: 11/mar/2025|"),
             // All weekdays unchecked after "Nuevo": every date refused.
             QStringLiteral("Clave Incidencia: 301 al Empleado: 1 con Fecha: 12/mar/2025|"
                            "¡El día miércoles no se puede aplicar esta incidencia!|"),
             kEncabezado + QStringLiteral("|Se añadió Incidencia : 300 al Empleado: 2 con Fecha: 04/mar/2025|"
                                          "Se añadió Incidencia : 300 al Empleado: 3 con Fecha: 04/mar/2025|"),
             // Saturday held nothing: only Friday counts as removed.
             QStringLiteral("Se suprimió la Incidencia : 300 al Empleado: 1 con Fecha: 07/mar/2025|"
                            "Incidencias suprimidas: 1"),
         })
        EXPECT_TRUE(resultados.contains(linea)) << linea.toStdString() << "\n" << resultados.toStdString();
    // An unknown employee clears the window, incident included, so the run
    // then asks for an incident.
    EXPECT_EQ(s.bloque(QStringLiteral("Mensajes")),
              QStringLiteral("Esta incidencia es de uso interno y no puede ser modificada|Falta la descripción|"
                             "La clave de Empleado 9 no ha sido registrada|Seleccione una incidencia"));
}

TEST(DevtoolEscenario, VacationDaysAreChargedToAServiceYearAndSummed)
{
    const Salida s = escenario(QStringLiteral(
        "hoy 2025-03-10\n"
        "empleado 1 FechaDeContratacion=2024-03-01\n"
        "empleado 2 FechaDeContratacion=2025-01-01\n"
        "reglavacaciones 5 DescripcionRegla=Corta Anios=2 Dias=3,8\n"
        "asignaregla 5 1,2\n"
        // Seniority 1 at "now": year 1 grants 3 days, the 4th is refused.
        "vacaciones 1 2025-03-11..2025-03-13\n"
        "vacaciones 1 2025-03-14\n"
        "vacaciones 1 2099-01-05 anio=2\n"
        "suprimevacaciones 1 2025-03-12\n"
        // Seniority 0: the rule has no year 0.
        "vacaciones 2 2025-03-11\n"
        "resumen 1\n"
        "reglavacaciones 6\n"));
    ASSERT_EQ(s.code, 0) << s.err.toStdString();
    EXPECT_TRUE(s.bloque(QStringLiteral("Incidencias"))
                    .endsWith(QStringLiteral("|1\t1\t2025-03-11\tA\t200\t0|3\t1\t2025-03-13\tA\t200\t0|"
                                             "4\t1\t2099-01-05\tA\t200\t0")))
        << s.out.toStdString();
    const QString resultados = s.bloque(QStringLiteral("Resultados"));
    for (const QString& linea : {
             kEncabezado + QStringLiteral("|Se añadió el día de Vacaciones: Empleado: 1 con Fecha: 11/mar/2025|"
                                          "Se añadió el día de Vacaciones: Empleado: 1 con Fecha: 12/mar/2025|"
                                          "Se añadió el día de Vacaciones: Empleado: 1 con Fecha: 13/mar/2025|"),
             QStringLiteral("No se puede añadir el día de Vacaciones, regla no válida. Empleado: 1 con Fecha: 14/03/2025"),
             QStringLiteral("Se suprimió el Día de Vacaciones del Empleado: 1 con Fecha: 12/03/2025"),
             QStringLiteral("No se puede añadir el día de Vacaciones, regla no válida. Empleado: 2 con Fecha: 11/03/2025"),
         })
        EXPECT_TRUE(resultados.contains(linea)) << linea.toStdString() << "\n" << resultados.toStdString();
    // Two days taken in year 1; the future day of year 2 is not taken yet but
    // counts in the balance.
    EXPECT_EQ(s.bloque(QStringLiteral("Resumen de Vacaciones 1")),
              QStringLiteral("Clave Regla \tAño de Antiguedad\tDías\tDisfrutados \tPor Disfrutar\t Acumulado\tSaldo |"
                             "Nombre : 1 EMPLEADO 1 PRUEBA ESCENARIO|5\t1\t3\t2\t1\t3\t1|5\t2\t8\t0\t8\t11\t8"));
    EXPECT_EQ(s.bloque(QStringLiteral("Mensajes")), QStringLiteral("Falta la descripción"));
}

TEST(DevtoolEscenario, BadWindowLinesStopBeforeAnythingIsCreated)
{
    struct Case { const char* text; const char* error; };
    const Case cases[] = {
        {"aplica 1 300", "línea 1: se esperaba: aplica EMPLEADO[,EMPLEADO...] CLAVE FECHA[..FECHA] [casilla=A|B|C]"},
        {"aplica 1,x 300 2025-03-03", "línea 1: empleado no es un número: x"},
        {"suprime 1 300 2025-03-03 casilla=D", "línea 1: la casilla es A, B o C: D"},
        {"catalogo 300 Color=3", "línea 1: valor desconocido: Color"},
        {"reglavacaciones 5 Dias=7,x", "línea 1: Dias no es un número: x"},
        {"vacaciones 1 2025-03-13..2025-03-11", "línea 1: el rango termina antes de empezar: 2025-03-13..2025-03-11"},
        {"suprimevacaciones 1 2025-03-11 anio=2", "línea 1: valor desconocido: anio"},
        {"resumen", "línea 1: se esperaba: resumen EMPLEADO"},
    };
    for (const Case& c : cases) {
        const Salida s = escenario(QString::fromUtf8(c.text));
        EXPECT_EQ(s.code, 2) << c.text;
        EXPECT_TRUE(s.out.isEmpty()) << c.text;
        EXPECT_TRUE(s.err.trimmed().endsWith(QString::fromUtf8(c.error))) << c.text << "\n" << s.err.toStdString();
    }
}
