// The night turn before a rest day, with the night plan every new database
// holds (plan 4: 21:30 to 06:30 with lunch 01:00 to 02:00 from Monday to
// Friday, Saturday and Sunday rest): the punches after midnight complete
// Friday's turn before the rest day is paired. And a night turn on each night
// the clock changes for daylight saving.
#include "tests/attendance/engine_fixture.h"
#include "tests/support/zona_local.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

class NocheAntesDeDescanso : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (HasFatalFailure())
            return;
        // The first Friday of the plan on the night schedule (5) followed by a
        // rest day (1) and preceded by a night, none of the three a holiday
        // (the plan starts on the day the database was made, which may be a
        // Friday, and the weeks after it may hold one).
        viernes = db().scalar(QStringLiteral("SELECT MIN(V.Fecha) FROM PlanAsistenciaDetalle V "
                                             "JOIN PlanAsistenciaDetalle S ON S.ClavePlan = V.ClavePlan "
                                             "AND S.Fecha = V.Fecha + 1 AND S.ClaveHorario = 1 "
                                             "JOIN PlanAsistenciaDetalle J ON J.ClavePlan = V.ClavePlan "
                                             "AND J.Fecha = V.Fecha - 1 AND J.ClaveHorario = 5 "
                                             "WHERE V.ClavePlan = 4 AND V.ClaveHorario = 5 AND NOT EXISTS "
                                             "(SELECT 1 FROM Festivos FE WHERE FE.Fecha BETWEEN V.Fecha - 1 AND V.Fecha + 1)"))
                      .toDate();
        ASSERT_TRUE(viernes.isValid());
        ASSERT_EQ(viernes.dayOfWeek(), Qt::Friday);
        empleado(70, 4);
    }

    // "V" for Friday, "S" for Saturday, then the time.
    QDateTime cuando(const QString& text) const
    {
        const QDate d = text.startsWith(QLatin1Char('V')) ? viernes : viernes.addDays(1);
        return QDateTime(d, QTime::fromString(text.mid(2), QStringLiteral("HH:mm")));
    }
    QString dia(const QDateTime& d) const
    {
        return (d.date() == viernes ? QStringLiteral("V ") : QStringLiteral("S ")) + d.toString(QStringLiteral("HH:mm"));
    }
    QStringList tipos()
    {
        QStringList out;
        QSqlQuery q;
        EXPECT_TRUE(db().select(q, QStringLiteral("SELECT Fecha, TipoChecada FROM Checadas WHERE ID = 70 ORDER BY Fecha")));
        while (q.next())
            out << dia(q.value(0).toDateTime()) + QLatin1Char(' ') + q.value(1).toString();
        return out;
    }
    // One line per row: its date and type, then each registered mark
    // (entry, lunch start, lunch end, exit; "-" when not registered).
    QStringList filas()
    {
        QStringList out;
        for (const QVariantMap& r : asistencia(70)) {
            QString line = (col(r, "Fecha").toDate() == viernes ? QStringLiteral("V") : QStringLiteral("S"))
                + QStringLiteral(" tipo ") + col(r, "Tipo").toString();
            for (const auto& [status, reg] : {std::pair{"StatusEntrada", "RegistroEntrada"},
                                              std::pair{"StatusEntradaComida", "RegistroEntradaComida"},
                                              std::pair{"StatusSalidaComida", "RegistroSalidaComida"},
                                              std::pair{"StatusSalida", "RegistroSalida"}})
                line += QLatin1Char(' ')
                    + (col(r, status).toString() == QLatin1String("S") ? dia(col(r, reg).toDateTime()) : QStringLiteral("-"));
            out << line;
        }
        return out;
    }

    QDate viernes;
};

} // namespace

TEST_F(NocheAntesDeDescanso, PunchesAfterMidnightCompleteFridaysTurnFirst)
{
    struct Case {
        const char* what;
        QStringList punches;
        QStringList tipos;
        QStringList filas;
    };
    const Case cases[] = {
        {"entrada y salida",
         {"V 21:30", "S 06:30"},
         {"V 21:30 1", "S 06:30 3"},
         {"V tipo 0 V 21:30 - - S 06:30"}},
        {"con comida",
         {"V 21:32", "S 01:00", "S 02:00", "S 06:35"},
         {"V 21:32 1", "S 01:00 2", "S 02:00 4", "S 06:35 3"},
         {"V tipo 0 V 21:32 S 01:00 S 02:00 S 06:35"}},
        // The rest day worked after the night: its own pair, the exit stays Friday's.
        {"descanso trabajado",
         {"V 21:30", "S 06:30", "S 09:00", "S 13:00"},
         {"V 21:30 1", "S 06:30 3", "S 09:00 1", "S 13:00 3"},
         {"V tipo 0 V 21:30 - - S 06:30", "S tipo 3 S 09:00 - - S 13:00"}},
        // Outside the exit window (240 minutes after 06:30) the punch is the rest day's.
        {"fuera de la ventana",
         {"V 21:30", "S 10:31"},
         {"V 21:30 1", "S 10:31 1"},
         {"V tipo 0 V 21:30 - - -", "S tipo 3 S 10:31 - - -"}},
        // Without Friday's entry there is no open turn to complete.
        {"sin entrada del viernes",
         {"S 06:30"},
         {"S 06:30 1"},
         {"S tipo 3 S 06:30 - - -"}},
    };
    for (const Case& c : cases) {
        sql(QStringLiteral("DELETE FROM Checadas"));
        sql(QStringLiteral("DELETE FROM Asistencia"));
        for (const QString& p : c.punches)
            EXPECT_TRUE(eng().RegistraChecada(70, engine::TRecordTerminal::manual(), engine::OrigenTerminal, cuando(p)))
                << c.what << ": " << p.toStdString();
        EXPECT_EQ(tipos(), c.tipos) << c.what;
        EXPECT_EQ(filas(), c.filas) << c.what;
    }
    EXPECT_TRUE(logLines.isEmpty()) << logLines.join(QLatin1Char('\n')).toStdString();
}

// Friday's night is computed like Thursday's, whose next day is a working day.
TEST_F(NocheAntesDeDescanso, FridaysNightIsComputedLikeAnyOtherNight)
{
    const QDateTime jueves(viernes.addDays(-1), QTime(21, 35));
    for (const QDateTime& p : {jueves, jueves.addSecs(9 * 3600), cuando(QStringLiteral("V 21:35")),
                               cuando(QStringLiteral("S 06:35"))})
        ASSERT_TRUE(eng().RegistraChecada(70, engine::TRecordTerminal::manual(), engine::OrigenTerminal, p));
    const auto rows = asistencia(70);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(col(rows[1], "ClavePlan").toInt(), 4);
    EXPECT_EQ(col(rows[1], "ClaveHorario").toInt(), 5);
    EXPECT_GT(col(rows[1], "MinutosTrabajados").toInt(), 0);
    for (const char* c : {"StatusSalida", "MinutosTrabajados", "TiempoExtra", "TiempoExtraAutorizado", "Retardo"})
        EXPECT_EQ(col(rows[1], c), col(rows[0], c)) << c;
}

namespace {

// A night turn (22:00 to 06:00, eight hours to work) on each night the clock
// changes in a zone with daylight saving: the exit window, the lateness and
// the worked minutes count the minutes that pass, not those on the clock.
class NocheConCambioDeHorario : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (HasFatalFailure())
            return;
        horario(60, "22:00", "06:00", "01:00", "01:30", {60, 60, 120, 120, 0, 0, 0, 0}, 0, 480, 30);
        plan(60);
        for (const QDate& d : {QDate(2026, 3, 7), QDate(2026, 3, 8), QDate(2026, 10, 31), QDate(2026, 11, 1)})
            planDia(60, d, 60);
        // Overtime before and after the plan: a late entry works from the
        // planned entry to the registered exit.
        empleado(80, 60, {{QStringLiteral("TiempoExtraAntes"), 1}, {QStringLiteral("TiempoExtraDespues"), 1},
                          {QStringLiteral("TiempoExtraAutomatico"), 1}, {QStringLiteral("RedondeoTiempoExtra"), 2}});
    }
};

} // namespace

TEST_F(NocheConCambioDeHorario, TheTurnCountsTheMinutesThatPass)
{
    ZonaLocal zona("America/Tijuana");
    struct Case {
        const char* name;
        const char *entrada, *salida;
        int trabajados, retardo, extra;
    };
    const Case cases[] = {
        // From 22:00 standard time eight hours end at 07:00 daylight time;
        // 8 h 20 min pass until 07:20.
        {"the clock skips an hour", "2026-03-07 22:05", "2026-03-08 07:20", 500, 5, 20},
        // From 22:00 daylight time eight hours end at 05:00 standard time;
        // 9 h 10 min pass until 06:10.
        {"the clock repeats an hour", "2026-10-31 22:05", "2026-11-01 06:10", 550, 5, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(punch(80, c.entrada));
        ASSERT_TRUE(punch(80, c.salida));
        QVariantMap fila;
        for (const QVariantMap& r : asistencia(80))
            if (col(r, "Fecha").toDate() == at(c.entrada).date())
                fila = r;
        ASSERT_FALSE(fila.isEmpty());
        EXPECT_EQ(col(fila, "StatusEntrada").toString(), QStringLiteral("S"));
        EXPECT_EQ(col(fila, "StatusSalida").toString(), QStringLiteral("S"));
        EXPECT_EQ(col(fila, "RegistroSalida").toDateTime(), at(c.salida));
        EXPECT_EQ(col(fila, "MinutosTrabajados").toInt(), c.trabajados);
        EXPECT_EQ(col(fila, "Retardo").toInt(), c.retardo);
        EXPECT_EQ(col(fila, "TiempoExtra").toInt(), c.extra);
    }
    EXPECT_EQ(checadas(80), QStringList({QStringLiteral("07 22:05 1"), QStringLiteral("08 07:20 3"),
                                         QStringLiteral("31 22:05 1"), QStringLiteral("01 06:10 3")}));
}
