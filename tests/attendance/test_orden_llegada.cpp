// Punches arriving out of time order on embedded Firebird (several
// terminals, late files, late manual punches): the night before a rest day,
// a day whose row the plan gave, same-minute duplicates, and two weeks of
// day and night workers fed in reverse and shuffled: every row and every
// punch is the one time order leaves.
#include "tests/attendance/dos_semanas.h"
#include "tests/attendance/engine_fixture.h"

using namespace tarvex;
using namespace tarvex::test;
using engine::TRecordTerminal;
using Registro = engine::CalculaAsistencia::Registro;

namespace {

class OrdenDeLlegada : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (HasFatalFailure())
            return;
        QString error;
        ASSERT_TRUE(dos_semanas::esquema(db(), &error)) << error.toStdString();
    }

    // Group g's employees fed `llegada` (punches of group 1's employees),
    // one punch after another; the odd punches through RegistraChecadaNueva.
    void alimenta(int grupo, const QList<dos_semanas::Checada>& llegada)
    {
        for (int i = 0; i < llegada.size(); ++i) {
            const dos_semanas::Checada& c = llegada[i];
            const int empleado = grupo * 100 + c.empleado % 100;
            if (i % 2 == 0) {
                EXPECT_TRUE(eng().RegistraChecada(empleado, TRecordTerminal::manual(), engine::OrigenTerminal, c.cuando))
                    << c.cuando.toString(Qt::ISODate).toStdString();
            } else {
                const Registro r = eng().RegistraChecadaNueva(empleado, TRecordTerminal::manual(), engine::OrigenTerminal,
                                                              c.cuando);
                EXPECT_NE(r, Registro::NoRegistrada) << c.cuando.toString(Qt::ISODate).toStdString();
            }
        }
    }


    // The punches "dd HH:mm[:ss]" of March 2025 registered for `clave` as
    // they come and, in time order, for clave + 50, both on plan `plan`.
    void registra(int clave, int plan, const QStringList& llegada)
    {
        empleado(clave, plan);
        empleado(clave + 50, plan);
        QList<dos_semanas::Checada> l = de(clave, llegada);
        for (const auto& p : l)
            EXPECT_TRUE(eng().RegistraChecada(clave, TRecordTerminal::manual(), engine::OrigenTerminal, p.cuando));
        std::stable_sort(l.begin(), l.end(), [](const auto& a, const auto& b) { return a.cuando < b.cuando; });
        for (const auto& p : l)
            EXPECT_TRUE(eng().RegistraChecada(clave + 50, TRecordTerminal::manual(), engine::OrigenTerminal, p.cuando));
    }

    static QList<dos_semanas::Checada> de(int tipo, const QStringList& horas)
    {
        QList<dos_semanas::Checada> out;
        for (const QString& h : horas)
            out.append({tipo, QDateTime(dos_semanas::kLunes.addDays(h.left(2).toInt() - dos_semanas::kLunes.day()),
                                        QTime::fromString(h.mid(3), h.size() > 8 ? QStringLiteral("HH:mm:ss")
                                                                                 : QStringLiteral("HH:mm")))});
        return out;
    }

    // "dd HH:mm type" of each punch of an employee, and the registered marks
    // (entry, lunch start, lunch end, exit; "-" when not registered), worked
    // minutes, lateness and Modificado of each of his rows.
    QStringList dia(int empleado)
    {
        QStringList out = checadas(empleado);
        for (const QVariantMap& r : asistencia(empleado)) {
            QString line = col(r, "Fecha").toDate().toString(QStringLiteral("dd"));
            for (const auto& [status, reg] : {std::pair{"StatusEntrada", "RegistroEntrada"},
                                              std::pair{"StatusEntradaComida", "RegistroEntradaComida"},
                                              std::pair{"StatusSalidaComida", "RegistroSalidaComida"},
                                              std::pair{"StatusSalida", "RegistroSalida"}})
                line += QLatin1Char(' ')
                    + (col(r, status).toString() == QLatin1String("S")
                           ? col(r, reg).toDateTime().toString(QStringLiteral("dd HH:mm:ss"))
                           : QStringLiteral("-"));
            line += QStringLiteral(" trabajados %1 comida %2 retardo %3 modificado %4")
                        .arg(col(r, "MinutosTrabajados").toInt())
                        .arg(col(r, "MinutosDeComida").toInt())
                        .arg(col(r, "Retardo").toInt())
                        .arg(col(r, "Modificado").toInt());
            out << line;
        }
        return out;
    }
};

} // namespace

// Turn 22:00-06:00 on Friday 7 March, rest on Saturday: an exit that arrives
// before its entry still closes Friday's turn (490 minutes), is stored as an
// exit, and leaves no rest-day row behind; so when Saturday is worked after
// the night, and for the exit of a night whose next day is a working night.
TEST_F(OrdenDeLlegada, TheNightBeforeARestDayKeepsItsExitWhateverArrivesFirst)
{
    struct Caso {
        const char* nombre;
        int empleado;
        QStringList llegada;
        QStringList esperado;
    };
    const Caso casos[] = {
        {"la salida primero", 1,
         {"08 06:10", "07 22:00"},
         {"07 22:00 1", "08 06:10 3", "07 07 22:00:00 - - 08 06:10:00 trabajados 490 comida 0 retardo 0 modificado 0"}},
        {"descanso trabajado", 2,
         {"08 13:05", "08 06:10", "08 09:00", "07 22:00"},
         {"07 22:00 1", "08 06:10 3", "08 09:00 1", "08 13:05 3",
          "07 07 22:00:00 - - 08 06:10:00 trabajados 490 comida 0 retardo 0 modificado 0",
          "08 08 09:00:00 - - 08 13:05:00 trabajados 245 comida 0 retardo 0 modificado 0"}},
        {"noche entre semana", 3,
         {"07 06:10", "06 22:00"},
         {"06 22:00 1", "07 06:10 3", "06 06 22:00:00 - - 07 06:10:00 trabajados 490 comida 0 retardo 0 modificado 0"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        registra(c.empleado, 62, c.llegada);
        EXPECT_EQ(dia(c.empleado), c.esperado);
        EXPECT_EQ(dia(c.empleado + 50), c.esperado) << "en orden";
    }
    EXPECT_TRUE(logLines.isEmpty()) << logLines.join(QLatin1Char('\n')).toStdString();
}

// A punch outside every window leaves the day's row from the plan
// (Modificado 1): the engine wrote it, nobody changed the day by hand, so a
// punch that arrives later than a later mark of it feeds the day again.
// 05:30 takes no mark; 10:20 lies in the entry window (to 10:30).
TEST_F(OrdenDeLlegada, ARowThePlanGaveIsFedAgainLikeAnyOther)
{
    struct Caso {
        const char* nombre;
        QStringList llegada;
        QStringList esperado;
    };
    const Caso casos[] = {
        {"entrada tardía primero", {"03 05:30", "03 10:20", "03 07:58"},
         {"03 05:30 0", "03 07:58 1", "03 10:20 0", "03 03 07:58:00 - - - trabajados 0 comida 0 retardo 0 modificado 1"}},
        {"la comida después del día completo", {"03 05:30", "03 17:00", "03 08:00", "03 14:00", "03 13:00"},
         {"03 05:30 0", "03 08:00 1", "03 13:00 2", "03 14:00 4", "03 17:00 3",
          "03 03 08:00:00 03 13:00:00 03 14:00:00 03 17:00:00 trabajados 540 comida 60 retardo 0 modificado 1"}},
        {"la salida antes que el registro suelto", {"03 17:00", "03 05:30", "03 08:00"},
         {"03 05:30 0", "03 08:00 1", "03 17:00 3",
          "03 03 08:00:00 - - 03 17:00:00 trabajados 540 comida 0 retardo 0 modificado 1"}},
    };
    int clave = 10;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ++clave;
        registra(clave, 61, c.llegada);
        EXPECT_EQ(dia(clave), c.esperado);
        EXPECT_EQ(dia(clave + 50), c.esperado) << "en orden";
    }

    // A later day changed by hand (Tuesday, typed in the day adjustment)
    // stays as it is and does not keep Monday from being fed in time order
    // (with that row there, Monday's stray punch completes no turn from the
    // plan: the turn of the day after is a row).
    for (int e : {19, 69}) {
        empleado(e, 61);
        engine::THorario t = engine::THorario::sinMarcas(at("2025-03-04 00:00"));
        t.ID = e;
        t.TipoInt = engine::TipoNormal;
        t.ClavePlan = 61;
        t.ClaveHorario = 300;
        t.Entrada = t.RegistroEntrada = at("2025-03-04 08:00");
        t.Salida = t.RegistroSalida = at("2025-03-04 17:00");
        t.EntradaComida = at("2025-03-04 13:00");
        t.SalidaComida = at("2025-03-04 14:00");
        t.StatusEntrada = t.StatusSalida = QStringLiteral("S");
        t.MinutosPorTrabajar = 540;
        ASSERT_TRUE(eng().InsertAsistenciaModificado(e, t, at("2025-03-04 00:00")));
    }
    for (const char* p : {"2025-03-03 05:30", "2025-03-03 10:20", "2025-03-03 07:58"})
        EXPECT_TRUE(punch(19, p));
    for (const char* p : {"2025-03-03 05:30", "2025-03-03 07:58", "2025-03-03 10:20"})
        EXPECT_TRUE(punch(69, p));
    const QStringList conTurnoAMano{"03 05:30 0", "03 07:58 1", "03 10:20 0",
                                    "03 03 07:58:00 - - - trabajados 0 comida 0 retardo 0 modificado 0",
                                    "04 04 08:00:00 - - 04 17:00:00 trabajados 0 comida 0 retardo 0 modificado 1"};
    EXPECT_EQ(dia(19), conTurnoAMano);
    EXPECT_EQ(dia(69), conTurnoAMano) << "en orden";
    EXPECT_TRUE(logLines.isEmpty()) << logLines.join(QLatin1Char('\n')).toStdString();
}

// Two punches of one minute: time order keeps the first second and not the
// other, whichever arrives first, through either way of registering.
TEST_F(OrdenDeLlegada, ASameMinuteDuplicateKeepsTheFirstSecond)
{
    struct Caso {
        const char* nombre;
        bool nueva;   // RegistraChecadaNueva
        QStringList llegada;
        QStringList esperado;
    };
    const Caso casos[] = {
        {"entrada", false, {"03 08:01:40", "03 08:01:00"}, {"03 08:01 1", "03 03 08:01:00 - - - trabajados 0 comida 0 retardo 1 modificado 0"}},
        {"entrada, registro nuevo", true, {"03 08:01:40", "03 08:01:00"}, {"03 08:01 1", "03 03 08:01:00 - - - trabajados 0 comida 0 retardo 1 modificado 0"}},
        {"en orden", true, {"03 08:01:00", "03 08:01:40"}, {"03 08:01 1", "03 03 08:01:00 - - - trabajados 0 comida 0 retardo 1 modificado 0"}},
        {"salida con la entrada registrada", false, {"03 08:00", "03 17:05:50", "03 17:05:10"},
         {"03 08:00 1", "03 17:05 3", "03 03 08:00:00 - - 03 17:05:10 trabajados 545 comida 0 retardo 0 modificado 0"}},
        {"sin marca", true, {"03 05:30:59", "03 05:30:01"},
         {"03 05:30 0", "03 - - - - trabajados 0 comida 0 retardo 0 modificado 1"}},
    };
    int clave = 20;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ++clave;
        empleado(clave, 61);
        const auto llegada = de(clave, c.llegada);
        for (int i = 0; i < llegada.size(); ++i) {
            const QDateTime& p = llegada[i].cuando;
            if (!c.nueva) {
                EXPECT_TRUE(eng().RegistraChecada(clave, TRecordTerminal::manual(), engine::OrigenTerminal, p));
            } else {
                // The second punch of the minute is the one that finds the other stored.
                const Registro esperado = (i == 1 && llegada[0].cuando < p) ? Registro::Existente : Registro::Registrada;
                EXPECT_EQ(eng().RegistraChecadaNueva(clave, TRecordTerminal::manual(), engine::OrigenTerminal, p), esperado);
            }
        }
        EXPECT_EQ(dia(clave), c.esperado);
        QSqlQuery q;
        ASSERT_TRUE(db().select(q, QStringLiteral("SELECT Fecha FROM Checadas WHERE ID = ? ORDER BY Fecha"), {clave}));
        QStringList segundos;
        while (q.next())
            segundos << q.value(0).toDateTime().toString(QStringLiteral("HH:mm:ss"));
        QStringList minimos;
        for (const auto& p : llegada)
            minimos << p.cuando.toString(QStringLiteral("HH:mm:ss"));
        std::sort(minimos.begin(), minimos.end());
        // Of each minute, the first second.
        QStringList unoPorMinuto;
        for (const QString& s : minimos)
            if (unoPorMinuto.isEmpty() || unoPorMinuto.last().left(5) != s.left(5))
                unoPorMinuto << s;
        EXPECT_EQ(segundos, unoPorMinuto);
    }

    // A punch typed or generated in a window carries no seconds: a punch of
    // its minute stored already is kept and the window is told so.
    empleado(30, 61);
    EXPECT_TRUE(punch(30, "2025-03-03 08:01:40"));
    EXPECT_EQ(eng().RegistraChecadaNueva(30, TRecordTerminal::manual(), engine::OrigenManual, at("2025-03-03 08:01")),
              Registro::Existente);
    EXPECT_EQ(dia(30), (QStringList{"03 08:01 1", "03 03 08:01:40 - - - trabajados 0 comida 0 retardo 1 modificado 0"}));
    EXPECT_TRUE(logLines.isEmpty()) << logLines.join(QLatin1Char('\n')).toStdString();
}

// Two weeks of day and night workers of every kind fed in reverse and in
// shuffled orders of fixed seeds: every punch (its second, its type) and
// every attendance row (every column) are those of time order.
TEST_F(OrdenDeLlegada, TwoWeeksInAnyOrderGiveTheRowsOfTimeOrder)
{
    QString error;
    const QList<dos_semanas::Checada> enOrden = dos_semanas::checadas(1);
    struct Orden { const char* nombre; QList<dos_semanas::Checada> checadas; };
    QList<dos_semanas::Checada> inverso = enOrden;
    std::reverse(inverso.begin(), inverso.end());
    const Orden ordenes[] = {
        {"inverso", inverso},
        {"semilla 1", dos_semanas::barajadas(enOrden, 1)},
        {"semilla 2", dos_semanas::barajadas(enOrden, 2)},
        {"semilla 3", dos_semanas::barajadas(enOrden, 3)},
    };
    ASSERT_TRUE(dos_semanas::empleados(db(), 1, &error)) << error.toStdString();
    alimenta(1, enOrden);
    const QStringList referencia = dos_semanas::filas(db(), 1);
    // Every kind of worker left rows, and the reference holds what the kinds are for.
    for (int t = 1; t <= dos_semanas::kTipos; ++t)
        EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM Asistencia WHERE ClaveEmpleado = ?"), {100 + t}), 0) << t;
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM Asistencia WHERE ClaveEmpleado BETWEEN 101 AND 199 "
                                   "AND Modificado = 1 AND StatusEntrada = 'S'")),
              0);
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM Checadas WHERE ID = 107 AND TipoChecada = 3 "
                                   "AND EXTRACT(WEEKDAY FROM Fecha) = 6")),
              0);
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM Asistencia WHERE ClaveEmpleado = 106 AND TiempoExtra > 0")), 0);
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM Asistencia WHERE ClaveEmpleado = 105 AND StatusSalida = 'N'")), 0);
    int duplicadas = 0;
    for (const auto& c : enOrden)
        duplicadas += c.empleado == 100 + dos_semanas::Duplicada;
    EXPECT_LT(count(QStringLiteral("SELECT COUNT(*) FROM Checadas WHERE ID = 104")), duplicadas);
    int grupo = 1;
    for (const Orden& o : ordenes) {
        SCOPED_TRACE(o.nombre);
        ++grupo;
        ASSERT_TRUE(dos_semanas::empleados(db(), grupo, &error)) << error.toStdString();
        alimenta(grupo, o.checadas);
        EXPECT_EQ(dos_semanas::diferencia(dos_semanas::filas(db(), grupo), referencia), QString());
    }
    EXPECT_TRUE(logLines.isEmpty()) << logLines.join(QLatin1Char('\n')).toStdString();
}
