// The yearly statistics on small fixtures: which period row a date falls in
// at the edges of the year (ISO weeks, the 15th and 16th), each metric's
// values, percentages and incidents, the scopes, an empty year, and the
// lookups' messages (a failed read included).
#include "reports/estadisticas/logic/estadisticas.h"
#include "tests/dialogs/gridreport_fixture.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace tarvex;
using namespace tarvex::reports;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

struct Dia {
    int empleado;
    QDate fecha;
    const char* entrada;   // "S" / "N"
    const char* salida;
    int retardo, tolerancia, trabajados, comida, extra;
};

class EstadisticasTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        db::Session& s = test::TestDatabase::shared().session();
        auto exec = [&](const QString& sql, const QVariantList& v = {}) { test::execOrFail(s, sql, v); };
        exec(QStringLiteral("INSERT INTO Horarios (ClaveHorario, DescripcionHorario, Tipo, Entrada, Salida) VALUES (?, ?, ?, '08:00', '17:00')"),
             {901, QStringLiteral("Normal"), 0});
        exec(QStringLiteral("INSERT INTO Horarios (ClaveHorario, DescripcionHorario, Tipo, Entrada, Salida) VALUES (?, ?, ?, '08:00', '17:00')"),
             {902, QStringLiteral("Control"), 2});
        exec(QStringLiteral("INSERT INTO Horarios (ClaveHorario, DescripcionHorario, Tipo, Entrada, Salida) VALUES (?, ?, ?, '00:00', '00:00')"),
             {903, QStringLiteral("Descanso"), 3});
        exec(QStringLiteral("INSERT INTO PlanAsistenciaMaestro (ClavePlan, DescripcionPlan) VALUES (77, 'Plan')"));
        const QList<std::pair<QDate, int>> plan = {
            {QDate(2025, 1, 10), 901},   // attended
            {QDate(2025, 1, 13), 901},   // absent
            {QDate(2025, 1, 14), 901},   // holiday
            {QDate(2025, 1, 15), 903},   // rest day
            {QDate(2025, 1, 16), 902},   // attendance control, absent
            {QDate(2025, 2, 3), 901},    // entry without exit
            {QDate(2025, 3, 18), 901},   // today: not yet counted
            {QDate(2025, 3, 25), 901},   // future
        };
        int id = 1;
        for (const auto& [fecha, horario] : plan)
            exec(QStringLiteral("INSERT INTO PlanAsistenciaDetalle (ClavePlan, ID, Fecha, ClaveHorario) VALUES (77, ?, ?, ?)"),
                 {id++, fecha, horario});
        exec(QStringLiteral("INSERT INTO Festivos (Fecha, Tipo, DescripcionFestivo) VALUES (?, 0, 'F')"), {QDate(2025, 1, 14)});
        const QString emp = QStringLiteral(
            "INSERT INTO Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno, ClavePlan, ClaveDepartamento, "
            "ClavePuesto, ClaveSucursal, FechaDeContratacion) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // 501: the metric fixture (department 905, position 3, branch 4); 502:
        // department 906; 600+: one per edge case; all hired in 2000. 520:
        // hired on Wednesday 6 March 2024 at 08:30, on a plan of his own.
        const QDateTime alta(QDate(2000, 1, 3), QTime(0, 0));
        exec(emp, {501, QStringLiteral("Ana"), QVariant(), QStringLiteral("Paz"), 77, 905, 3, 4, alta});
        exec(emp, {502, QStringLiteral("Luis"), QStringLiteral("Rey"), QStringLiteral("Sol"), 0, 906, 8, 9, alta});
        for (int e = 600; e < 620; ++e)
            exec(emp, {e, QStringLiteral("Borde"), QStringLiteral("B"), QStringLiteral("B"), 0, 0, 0, 0, alta});
        exec(emp, {520, QStringLiteral("Nuevo"), QStringLiteral("N"), QStringLiteral("N"), 78, 0, 0, 0,
                   QDateTime(QDate(2024, 3, 6), QTime(8, 30))});
        exec(QStringLiteral("INSERT INTO PlanAsistenciaMaestro (ClavePlan, DescripcionPlan) VALUES (78, 'Ingreso')"));
        for (const QDate& fecha : {QDate(2024, 2, 5), QDate(2024, 3, 4), QDate(2024, 3, 5), QDate(2024, 3, 6),
                                   QDate(2024, 3, 7), QDate(2024, 4, 1)})
            exec(QStringLiteral("INSERT INTO PlanAsistenciaDetalle (ClavePlan, ID, Fecha, ClaveHorario) VALUES (78, ?, ?, 901)"),
                 {fecha.dayOfYear(), fecha});
        exec(QStringLiteral("INSERT INTO Departamentos (ClaveDepartamento, DescripcionDepartamento) VALUES (905, 'Ventas')"));
        exec(QStringLiteral("INSERT INTO Departamentos (ClaveDepartamento, DescripcionDepartamento) VALUES (907, 'Vacío')"));

        const Dia dias[] = {
            {501, QDate(2025, 1, 10), "S", "S", 20, 10, 540, 60, 0},
            {501, QDate(2025, 1, 11), "S", "S", 5, 10, 480, 0, 0},
            {501, QDate(2025, 2, 3), "S", "N", 30, 10, 0, 0, 0},
            {501, QDate(2025, 3, 5), "S", "S", 0, 10, 600, 60, 90},
            {501, QDate(2025, 3, 18), "S", "S", 50, 10, 540, 0, 30},   // today
            {502, QDate(2025, 2, 10), "S", "S", 15, 10, 500, 20, 0},
            {520, QDate(2024, 3, 4), "S", "S", 20, 10, 540, 60, 60},   // before his hiring
            {520, QDate(2024, 3, 7), "S", "S", 25, 10, 480, 0, 30},
        };
        for (const Dia& d : dias)
            insertaDia(s, d);
        const QString inc = QStringLiteral(
            "INSERT INTO Incidencias (NumIncidencia, Incidencia, ClaveIncidencia, Tipo, ClaveEmpleado, FechaIncidencia) "
            "VALUES (GEN_ID(NumIncidencia, 1), 'A', ?, 0, ?, ?)");
        exec(inc, {5, 501, QDate(2025, 1, 13)});
        exec(inc, {200, 501, QDate(2025, 2, 3)});   // a vacation day: no incident
        exec(inc, {7, 501, QDate(2025, 2, 4)});
        exec(inc, {5, 520, QDate(2024, 3, 5)});   // before his hiring
        exec(inc, {7, 520, QDate(2024, 3, 6)});
    }

    static void insertaDia(db::Session& s, const Dia& d)
    {
        const QDateTime entrada(d.fecha, QTime(8, 0));
        test::execOrFail(
            s,
            QStringLiteral("INSERT INTO Asistencia (NumAsistencia, ClaveEmpleado, Fecha, Tipo, Entrada, Salida, StatusEntrada, "
                           "StatusSalida, Retardo, Tolerancia, MinutosTrabajados, MinutosDeComida, TiempoExtraAutorizado) "
                           "VALUES (GEN_ID(NumAsistencia, 1), ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {d.empleado, d.fecha, entrada, entrada.addSecs(9 * 3600), QString::fromLatin1(d.entrada),
             QString::fromLatin1(d.salida), d.retardo, d.tolerancia, d.trabajados, d.comida, d.extra});
    }

    static Estadistica calcula(Metrica m, Granularidad g, Alcance a, int clave, int anio = 2025)
    {
        ConsultaEstadistica c;
        c.anio = anio;
        c.metrica = m;
        c.granularidad = g;
        c.alcance = a;
        c.clave = clave;
        c.hoy = QDate(2025, 3, 18);
        Estadistica e;
        QString error;
        EXPECT_TRUE(calculaEstadistica(test::TestDatabase::shared().session(), c, e, &error)) << error.toStdString();
        return e;
    }

    // "label value % incidents" of the rows with anything in them.
    static QStringList filasConDatos(const Estadistica& e)
    {
        QStringList out;
        for (const FilaEstadistica& f : e.filas)
            if (f.Valor != 0 || f.PorCien != 0 || f.Incidencias != 0)
                out << QStringLiteral("%1 %2 %3 %4")
                           .arg(f.Periodo)
                           .arg(f.Valor, 0, 'f', 2)
                           .arg(f.PorCien, 0, 'f', 2)
                           .arg(f.Incidencias);
        return out;
    }
};

} // namespace

TEST_F(EstadisticasTest, PeriodRowsOfEachGranularity)
{
    EXPECT_EQ(etiquetasPeriodos(Granularidad::Mensual).size(), 13);
    EXPECT_EQ(etiquetasPeriodos(Granularidad::Quincenal).size(), 25);
    EXPECT_EQ(etiquetasPeriodos(Granularidad::Semanal).size(), 55);
    EXPECT_EQ(etiquetasPeriodos(Granularidad::Quincenal).mid(0, 3), (QStringList{"1a de Ene", "2a de Ene", "1a de Feb"}));
    EXPECT_EQ(etiquetasPeriodos(Granularidad::Quincenal).mid(22), (QStringList{"1a de Dic", "2a de Dic", "Total"}));
    EXPECT_EQ(etiquetasPeriodos(Granularidad::Semanal).mid(52), (QStringList{"53", "54", "Total"}));
}

// The chart's two title lines of each metric, spelt as a clerk reads them.
TEST_F(EstadisticasTest, ChartTitleOfEachMetric)
{
    const struct {
        Metrica m;
        Granularidad g;
        const char* titulo;
        const char* periodo;
    } casos[] = {
        {Metrica::Faltas, Granularidad::Mensual, "Faltas ", " (Mensual) "},
        {Metrica::NumeroDeRetardos, Granularidad::Quincenal, "Número de retardos ", " (Quincenal) "},
        {Metrica::HorasDelabor, Granularidad::Semanal, "Horas de labor ", " (Semanal) "},
        {Metrica::TiempoAcumuladoEnRetados, Granularidad::Semanal, "Tiempo acumulado en retardos ", " (Semanal) "},
        {Metrica::TiempoExtra, Granularidad::Mensual, "Tiempo extra ", " (Mensual) "},
    };
    for (const auto& c : casos)
        EXPECT_EQ(tituloGrafica(c.m, c.g), (QStringList{QString::fromUtf8(c.titulo), QString::fromUtf8(c.periodo)}))
            << c.titulo;
}

// One late arrival per employee on a date at an edge of the year: the row
// it lands in, for the year asked.
TEST_F(EstadisticasTest, DatesAtTheEdgesOfTheYear)
{
    struct Case {
        QDate fecha;
        int anio;
        Granularidad g;
        const char* fila;   // nullptr: not in that year
    };
    const Case cases[] = {
        {QDate(2023, 1, 1), 2023, Granularidad::Mensual, "Ene"},
        {QDate(2023, 12, 31), 2023, Granularidad::Mensual, "Dic"},
        {QDate(2023, 3, 15), 2023, Granularidad::Quincenal, "1a de Mar"},
        {QDate(2023, 3, 16), 2023, Granularidad::Quincenal, "2a de Mar"},
        {QDate(2023, 2, 28), 2023, Granularidad::Quincenal, "2a de Feb"},
        {QDate(2023, 12, 31), 2023, Granularidad::Quincenal, "2a de Dic"},
        // Friday 1 January 2021 is in ISO week 53 of 2020.
        {QDate(2021, 1, 1), 2021, Granularidad::Semanal, "53"},
        // Sunday 2 January 2022 is in ISO week 52 of 2021.
        {QDate(2022, 1, 2), 2022, Granularidad::Semanal, "52"},
        // Monday 30 December 2024 is in ISO week 1 of 2025.
        {QDate(2024, 12, 30), 2024, Granularidad::Semanal, "1"},
        {QDate(2024, 1, 1), 2024, Granularidad::Semanal, "1"},
        {QDate(2022, 12, 31), 2023, Granularidad::Semanal, nullptr},
        {QDate(2024, 1, 1), 2023, Granularidad::Mensual, nullptr},
    };
    db::Session& s = test::TestDatabase::shared().session();
    int empleado = 600;
    for (const Case& c : cases) {
        insertaDia(s, {empleado, c.fecha, "S", "S", 30, 10, 0, 0, 0});
        const Estadistica e = calcula(Metrica::NumeroDeRetardos, c.g, Alcance::General, empleado, c.anio);
        const QStringList got = filasConDatos(e);
        const QString what = c.fecha.toString(Qt::ISODate) + QLatin1Char(' ') + captionPeriodo(c.g);
        if (c.fila)
            EXPECT_EQ(got, (QStringList{QString::fromLatin1(c.fila) + QStringLiteral(" 1.00 100.00 0"),
                                        QStringLiteral("Total 1.00 100.00 0")}))
                << what.toStdString();
        else
            EXPECT_TRUE(got.isEmpty()) << what.toStdString() << ": " << test::text(got);
        ++empleado;
    }
}

TEST_F(EstadisticasTest, EachMetricOnOneEmployee)
{
    struct Case {
        Metrica m;
        QStringList filas;
    };
    const Case cases[] = {
        // Plan days before today, normal or control schedules, missing entry
        // or exit, no holiday: 13 and 16 January, 3 February. Incidents:
        // the vacation day of 3 February is none.
        {Metrica::Faltas, {"Ene 2.00 66.67 1", "Feb 1.00 33.33 1", "Total 3.00 100.00 2"}},
        {Metrica::NumeroDeRetardos, {"Ene 1.00 50.00 1", "Feb 1.00 50.00 1", "Total 2.00 100.00 2"}},
        // (540 - 60) + 480 in January; 600 - 60 in March; the day without
        // exit and today do not count.
        {Metrica::HorasDelabor, {"Ene 16.00 64.00 0", "Mar 9.00 36.00 0", "Total 25.00 100.00 0"}},
        // Lateness of every day with an entry: 25 and 30 minutes.
        {Metrica::TiempoAcumuladoEnRetados, {"Ene 0.42 45.45 0", "Feb 0.50 54.55 0", "Total 0.92 100.00 0"}},
        {Metrica::TiempoExtra, {"Mar 1.50 100.00 0", "Total 1.50 100.00 0"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filasConDatos(calcula(c.m, Granularidad::Mensual, Alcance::General, 501)), c.filas)
            << textosMetricas()[int(c.m)].toStdString();
}

// Employee 520, hired on Wednesday 6 March 2024: the plan days before (5
// February, 4 and 5 March) are no absences, and the attended day, the
// lateness, hours, overtime and the incident before it count nothing either;
// the day of the hiring counts whole.
TEST_F(EstadisticasTest, DaysBeforeHiringCountNothing)
{
    struct Case {
        Metrica m;
        QStringList filas;
    };
    const Case cases[] = {
        {Metrica::Faltas, {"Mar 1.00 50.00 1", "Abr 1.00 50.00 0", "Total 2.00 100.00 1"}},
        {Metrica::NumeroDeRetardos, {"Mar 1.00 100.00 1", "Total 1.00 100.00 1"}},
        {Metrica::HorasDelabor, {"Mar 8.00 100.00 0", "Total 8.00 100.00 0"}},
        {Metrica::TiempoAcumuladoEnRetados, {"Mar 0.42 100.00 0", "Total 0.42 100.00 0"}},
        {Metrica::TiempoExtra, {"Mar 0.50 100.00 0", "Total 0.50 100.00 0"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filasConDatos(calcula(c.m, Granularidad::Mensual, Alcance::General, 520, 2024)), c.filas)
            << textosMetricas()[int(c.m)].toStdString();
    // The whole company's year holds the same.
    EXPECT_EQ(filasConDatos(calcula(Metrica::Faltas, Granularidad::Mensual, Alcance::General, 0, 2024)),
              (QStringList{"Mar 1.00 50.00 1", "Abr 1.00 50.00 0", "Total 2.00 100.00 1"}));
}

// The organisation scopes read the employee's row; the month of lateness
// of a position or a branch counts only days with the exit too, every other
// view of lateness counts a day without exit.
TEST_F(EstadisticasTest, Scopes)
{
    EXPECT_EQ(filasConDatos(calcula(Metrica::NumeroDeRetardos, Granularidad::Mensual, Alcance::PorDepartamento, 906)),
              (QStringList{"Feb 1.00 100.00 0", "Total 1.00 100.00 0"}));
    EXPECT_EQ(filasConDatos(calcula(Metrica::Faltas, Granularidad::Quincenal, Alcance::PorDepartamento, 905)),
              (QStringList{"1a de Ene 1.00 33.33 1", "2a de Ene 1.00 33.33 0", "1a de Feb 1.00 33.33 2",
                           "Total 3.00 100.00 3"}))
        << "the 16th is in the second fortnight";
    for (Alcance a : {Alcance::PorPuesto, Alcance::PorSucursal}) {
        const int clave = a == Alcance::PorPuesto ? 3 : 4;
        // 3 February has no exit: left out of the month, kept by fortnight.
        EXPECT_EQ(filasConDatos(calcula(Metrica::TiempoAcumuladoEnRetados, Granularidad::Mensual, a, clave)),
                  (QStringList{"Ene 0.42 100.00 0", "Total 0.42 100.00 0"}));
        EXPECT_EQ(filasConDatos(calcula(Metrica::TiempoAcumuladoEnRetados, Granularidad::Quincenal, a, clave)),
                  filasConDatos(calcula(Metrica::TiempoAcumuladoEnRetados, Granularidad::Quincenal, Alcance::General, 501)));
    }
    EXPECT_EQ(filasConDatos(calcula(Metrica::TiempoAcumuladoEnRetados, Granularidad::Mensual, Alcance::PorDepartamento, 905)),
              filasConDatos(calcula(Metrica::TiempoAcumuladoEnRetados, Granularidad::Mensual, Alcance::General, 501)));
    // A department without employees: every row 0.
    const Estadistica vacio = calcula(Metrica::HorasDelabor, Granularidad::Semanal, Alcance::PorDepartamento, 907);
    EXPECT_EQ(vacio.filas.size(), 55);
    EXPECT_EQ(filasConDatos(vacio), (QStringList{"Total 0.00 100.00 0"}));
    // The whole company sums both employees.
    EXPECT_EQ(filasConDatos(calcula(Metrica::TiempoExtra, Granularidad::Semanal, Alcance::General, 0)),
              (QStringList{"10 1.50 100.00 0", "Total 1.50 100.00 0"}));
}

// The vacation day of 3 February (incident 200) is an incident of the
// absences by fortnight and by week, and of no other view.
TEST_F(EstadisticasTest, VacationIncidentsByView)
{
    struct Case {
        Metrica m;
        Granularidad g;
        QStringList filas;
    };
    const Case cases[] = {
        {Metrica::Faltas, Granularidad::Mensual, {"Ene 2.00 66.67 1", "Feb 1.00 33.33 1", "Total 3.00 100.00 2"}},
        {Metrica::Faltas, Granularidad::Quincenal,
         {"1a de Ene 1.00 33.33 1", "2a de Ene 1.00 33.33 0", "1a de Feb 1.00 33.33 2", "Total 3.00 100.00 3"}},
        {Metrica::Faltas, Granularidad::Semanal, {"3 2.00 66.67 1", "6 1.00 33.33 2", "Total 3.00 100.00 3"}},
        {Metrica::NumeroDeRetardos, Granularidad::Quincenal,
         {"1a de Ene 1.00 50.00 1", "1a de Feb 1.00 50.00 1", "Total 2.00 100.00 2"}},
        {Metrica::NumeroDeRetardos, Granularidad::Semanal, {"2 1.00 50.00 0", "3 0.00 0.00 1", "6 1.00 50.00 1",
                                                            "Total 2.00 100.00 2"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filasConDatos(calcula(c.m, c.g, Alcance::General, 501)), c.filas)
            << textosMetricas()[int(c.m)].toStdString() << " " << captionPeriodo(c.g).toStdString();
}

TEST_F(EstadisticasTest, YearWithoutData)
{
    const Estadistica conteo = calcula(Metrica::Faltas, Granularidad::Mensual, Alcance::General, 0, 2019);
    EXPECT_EQ(filasConDatos(conteo), QStringList{});
    EXPECT_EQ(conteo.barras.size(), 12);
    const Estadistica horas = calcula(Metrica::TiempoExtra, Granularidad::Quincenal, Alcance::General, 0, 2019);
    EXPECT_EQ(filasConDatos(horas), (QStringList{"Total 0.00 100.00 0"}));
    EXPECT_EQ(horas.barras.size(), 24);
}

TEST_F(EstadisticasTest, LookupsAndRefreshMessages)
{
    auto env = test::servicesForThisTest(test::TestDatabase::shared());
    EstadisticasController ctl(test::TestDatabase::shared().session(), env->log, env->boxes, nullptr);

    Busqueda b = ctl.Trae(Alcance::PorDepartamento, 905);
    EXPECT_EQ(b.estado, Busqueda::Encontrada);
    EXPECT_EQ(b.descripcion, QStringLiteral(" Ventas"));
    b = ctl.Trae(Alcance::General, 501);
    EXPECT_EQ(b.descripcion, QStringLiteral("Ana  Paz")) << "a null name part is empty text";
    EXPECT_TRUE(env->boxes.messages.isEmpty());

    EXPECT_EQ(ctl.Trae(Alcance::PorPuesto, 0).estado, Busqueda::Cero);
    EXPECT_EQ(ctl.Trae(Alcance::PorSucursal, 44).estado, Busqueda::NoRegistrada);
    EXPECT_EQ(ctl.Trae(Alcance::General, 0).estado, Busqueda::NoRegistrada);
    EXPECT_EQ(env->boxes.texts(), (QStringList{"La clave no puede ser cero", "La clave de sucursal 44 no ha sido registrada",
                                               "La clave de Empleado 0 no ha sido registrada"}));

    ConsultaEstadistica c;
    c.anio = 2025;
    c.alcance = Alcance::PorPuesto;
    Estadistica e = periodosVacios(Granularidad::Mensual);
    e.barras = {1};
    env->boxes.messages.clear();
    EXPECT_FALSE(ctl.refresca(c, e));
    EXPECT_EQ(env->boxes.texts(), QStringList{"Seleccione un puesto"});
    EXPECT_EQ(e.barras, QList<double>{1}) << "a missing key leaves grid and chart as they were";

    // A database that does not answer: a Spanish message and a log line,
    // never an unhandled error.
    db::Session cerrada;
    EstadisticasController sinBase(cerrada, env->log, env->boxes, nullptr);
    env->boxes.messages.clear();
    EXPECT_EQ(sinBase.Trae(Alcance::PorDepartamento, 5).estado, Busqueda::Fallo);
    EXPECT_EQ(sinBase.Trae(Alcance::General, 5).estado, Busqueda::Fallo);
    c.alcance = Alcance::General;
    EXPECT_FALSE(sinBase.refresca(c, e));
    EXPECT_TRUE(e.barras.isEmpty());
    ASSERT_EQ(env->boxes.messages.size(), 3);
    EXPECT_EQ(env->boxes.texts(), (QStringList{"Error al leer la tabla Departamentos, consulte la bitácora",
                                               "Error al leer la tabla Empleados, consulte la bitácora",
                                               "Error al generar estadísticas datos"}));
    for (const auto& m : env->boxes.messages)
        EXPECT_EQ(m.icon, ui::MsgIcon::Error);
    const QStringList lines = test::logLines(*env);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("2026/12/17 09:00:00|Estadísticas|Error al leer la tabla Departamentos|Error: |")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("2026/12/17 09:00:00|Estadísticas|Error: |"))) << lines[2].toStdString();
}
