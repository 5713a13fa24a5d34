// Lateness accumulation: every N-th late day of a payroll period gets the
// automatic absence (incident 100).
#include "tests/attendance/engine_fixture.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

// Days in these tests are offsets from this Monday: 3 is Thursday, 6 is Sunday, and -1 is the
// Sunday before the week.
const QDate kLunes(2025, 3, 3);

class Retardos : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A fatal failure in the base SetUp only returns from that call, so it is tested here
        // before rows are written to a database that may not be ready.
        if (HasFatalFailure())
            return;
        horario(100, "08:00", "17:00", "13:00", "14:00", {60, 120, 60, 240, 10, 10, 10, 10}, 10, 540, 60);
        plan(55);
        // Nine days are planned, one more at each end than the weekly period covers, so the period
        // and not the plan limits the count.
        for (int d = -1; d <= 7; ++d)
            planDia(55, kLunes.addDays(d), 100);
        // The weekly period of that week; no fortnightly period covers it.
        insert(QStringLiteral("Periodos"), {{QStringLiteral("ID"), 9001}, {QStringLiteral("FechaINI"), kLunes},
                                            {QStringLiteral("FechaFIN"), kLunes.addDays(6)},
                                            {QStringLiteral("TipoPeriodo"), 0}, {QStringLiteral("NumPeriodo"), 10}});
    }
    // The default periodo 0 matches the TipoPeriodo 0 of the period inserted in SetUp; another
    // value leaves the employee without a period to count in.
    void empleadoConControl(int clave, int control, int numero, int periodo = 0)
    {
        empleado(clave, 55, {{QStringLiteral("ControlDeRetardos"), control},
                             {QStringLiteral("NumeroDeRetardos"), numero},
                             {QStringLiteral("PeriodoRetardos"), periodo}});
    }
    // The punch goes through the engine, so the lateness count runs as a consequence of it and no
    // test calls the count to get an absence.
    void entrada(int clave, int dia, const char* hora)
    {
        EXPECT_TRUE(eng().RegistraChecada(clave, engine::TRecordTerminal::manual(), 3,
                                          QDateTime(kLunes.addDays(dia), QTime::fromString(QString::fromLatin1(hora), QStringLiteral("HH:mm")))));
    }
    // Weekday numbers (0 = Monday) of the automatic absences, from both tables.
    QString faltas(int clave)
    {
        QStringList inc, asi;
        QSqlQuery q;
        EXPECT_TRUE(db().select(q, QStringLiteral("SELECT FechaIncidencia, Incidencia, Tipo, LoginAplico FROM Incidencias "
                                                  "WHERE ClaveEmpleado = ? AND ClaveIncidencia = 100 ORDER BY FechaIncidencia"),
                                {clave}));
        while (q.next()) {
            EXPECT_EQ(q.value(1).toString().trimmed(), QStringLiteral("A"));
            EXPECT_EQ(q.value(2).toInt(), 1);
            EXPECT_EQ(q.value(3).toString().trimmed(), QStringLiteral("SYSDBA"));
            inc << QString::number(kLunes.daysTo(q.value(0).toDate()));
        }
        for (const QVariantMap& r : asistencia(clave))
            if (col(r, "ClaveIncidencia_1").toInt() == 100)
                asi << QString::number(kLunes.daysTo(col(r, "Fecha").toDate()));
        // Both lists are compared position by position, so the rows of asistencia() have to come
        // in date order, as the query above asks for its own. An absence written to one table
        // alone fails here.
        EXPECT_EQ(inc, asi) << "Incidencias y Asistencia difieren";
        return inc.join(QLatin1Char(' '));
    }
};

} // namespace

TEST_F(Retardos, TheThirdLateDayGetsTheAbsenceAndARecountKeepsIt)
{
    empleadoConControl(40, 1, 3);
    // A manual slot-A incident on Thursday is replaced by the absence.
    insert(QStringLiteral("Incidencias"), {{QStringLiteral("NumIncidencia"), 5001}, {QStringLiteral("Incidencia"), QStringLiteral("A")},
                                           {QStringLiteral("ClaveIncidencia"), 6}, {QStringLiteral("ClaveEmpleado"), 40},
                                           {QStringLiteral("FechaIncidencia"), kLunes.addDays(3)}});
    entrada(40, 0, "08:20");
    entrada(40, 1, "08:10");   // lateness equal to the tolerance: not late
    entrada(40, 2, "08:30");
    EXPECT_EQ(faltas(40), QString());
    // Monday (20 minutes) and Wednesday (30) were late days one and two; the 15 minutes of
    // Thursday exceed the tolerance of 10 and make it the third.
    entrada(40, 3, "08:15");
    EXPECT_EQ(faltas(40), QStringLiteral("3"));
    // The count takes incidents of any key, so the manual row 5001 must be gone and not merely
    // stand beside the absence.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Incidencias WHERE ClaveEmpleado = 40")), 1);
    entrada(40, 4, "08:40");
    // Friday is the fourth late day, one into the next group of three, so the recount leaves the
    // absence on Thursday and adds none.
    EXPECT_EQ(faltas(40), QStringLiteral("3"));
}

TEST_F(Retardos, EveryNthDayAndEveryDayWithZero)
{
    empleadoConControl(41, 1, 3);
    empleadoConControl(42, 1, 0);
    for (int d = 0; d < 6; ++d) {
        entrada(41, d, "08:30");
        entrada(42, d, "08:30");
    }
    // With six late days and N = 3, the third and the sixth get the absence: offsets 2 and 5.
    EXPECT_EQ(faltas(41), QStringLiteral("2 5"));
    EXPECT_EQ(faltas(42), QStringLiteral("0 1 2 3 4 5"));
}

TEST_F(Retardos, NoControlOrNoPeriodWritesNothing)
{
    // N = 1 would mark each late day, so only the control value 0 can explain the empty result.
    empleadoConControl(43, 0, 1);
    empleadoConControl(44, 1, 1, 1);   // fortnightly: no such period
    for (int d = 0; d < 3; ++d) {
        entrada(43, d, "08:30");
        entrada(44, d, "08:30");
    }
    EXPECT_EQ(faltas(43), QString());
    EXPECT_EQ(faltas(44), QString());

    // Turning the control off keeps the absences already written.
    empleadoConControl(45, 1, 1);
    entrada(45, 0, "08:30");
    sql(QStringLiteral("UPDATE Empleados SET ControlDeRetardos = 0 WHERE ClaveEmpleado = 45"));
    entrada(45, 1, "08:30");
    EXPECT_EQ(faltas(45), QStringLiteral("0"));
}

TEST_F(Retardos, PeriodBoundsOfTheCount)
{
    // An instant late on the last day still belongs to the period, although FechaFIN is compared
    // here only as a date.
    const engine::TPeriodo p = eng().CalculaPeriodo(0, QDateTime(kLunes.addDays(6), QTime(23, 0)));
    ASSERT_TRUE(p.Encontrado);
    EXPECT_EQ(p.FechaINI.date(), kLunes);
    EXPECT_EQ(p.FechaFIN.date(), kLunes.addDays(6));
    EXPECT_FALSE(eng().CalculaPeriodo(1, QDateTime(kLunes, QTime(8, 0))).Encontrado);
    // Late rows planned at midnight of the first day or in the last second are outside.
    int num = 7000;
    for (const char* entrada : {"2025-03-03 00:00:00.000", "2025-03-09 23:59:59.500", "2025-03-03 00:00:00.500"}) {
        insert(QStringLiteral("Asistencia"), {{QStringLiteral("NumAsistencia"), ++num}, {QStringLiteral("ClaveEmpleado"), 46},
                                              {QStringLiteral("Fecha"), at(entrada).date()}, {QStringLiteral("Entrada"), at(entrada)},
                                              {QStringLiteral("Retardo"), 30}, {QStringLiteral("Tolerancia"), 10}});
    }
    // All three rows are 30 minutes late against a tolerance of 10, so only their planned entry
    // separates them; the one half a second after the first midnight counts.
    EXPECT_EQ(eng().NumRetardos(46, p), 1);
}
