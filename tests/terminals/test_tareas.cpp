// The work-order queue: order numbers (also from two workstations at once),
// the pending and finished checks against orders in every state, the scope
// of the cancellation, and how a poll ends.
#include "terminals/logic/sondeo.h"
#include "terminals/logic/tareas.h"
#include "tests/terminals/terminals_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>

#include <optional>
#include <thread>

using namespace tarvex;
using namespace tarvex::terminals;

namespace {

// Exercises the work-order queue on a real Tasks table, then the poll that watches it. Tests put
// rows in a chosen state with tarea() or plain SQL, and ask the queue for numbers, checks,
// cancellation and user lists. The poll calls a function that asks avanceDe() about given order
// numbers, and ends with a reason and a tick count. Status runs from 0 (waiting) through 1 (in
// process) to 2 (finished), and the SQL updates stand for the server's moves.
class TareasTest : public test::TerminalsTest {
protected:
    // Returned by value over the fixture's session and log, so it holds no orders of its own: two
    // calls see the same table.
    ColaTareas cola() { return ColaTareas(db(), *log); }
    // A complete terminal for new orders. Its password is distinctive so that the log test can
    // search for it.
    TerminalTarea destino() { return {3, QStringLiteral("SER-3"), QStringLiteral("10.0.0.3"), 37777, QStringLiteral("admin"),
                                      QStringLiteral("Clave#Secreta")}; }
};

TEST_F(TareasTest, FirstOrderIsNumberOneAndCarriesTheTerminal)
{
    ColaTareas c = cola();
    // Despite its name this returns the number the next order will get: 1 on an empty table and 2
    // once order 1 exists.
    EXPECT_EQ(c.MaxTaskId(), 1);
    // The odd milliseconds, 1 and 999, show that both ends of the range are stored without
    // rounding. Rounding the end up would move it into 10 March.
    const QDateTime ini(QDate(2025, 3, 1), QTime(0, 0, 0, 1));
    const QDateTime fin(QDate(2025, 3, 9), QTime(23, 59, 59, 999));
    EXPECT_EQ(c.AddTask(LeerRegistros, destino(), ini, fin, 0, 0), 1);
    EXPECT_EQ(c.MaxTaskId(), 2);
    QSqlQuery q;
    ASSERT_TRUE(db().select(q, QStringLiteral("SELECT Estacion, Serial, IP, Port, UserName, Password, DateIni, DateEnd, Type, "
                                              "Status, Result, ResultMessage FROM Tasks WHERE TaskId = 1")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 3);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("SER-3"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("10.0.0.3"));
    EXPECT_EQ(q.value(3).toInt(), 37777);
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("admin"));
    EXPECT_EQ(q.value(5).toString(), QStringLiteral("Clave#Secreta"));   // the server logs in with it
    EXPECT_EQ(q.value(6).toDateTime(), ini);
    EXPECT_EQ(q.value(7).toDateTime(), fin);
    EXPECT_EQ(q.value(8).toInt(), LeerRegistros);
    EXPECT_EQ(q.value(9).toInt(), Pendiente);
    // A new order waits with result -2 and no message. That result tells an order that has not
    // ended from a finished one, where 0 is used.
    EXPECT_EQ(q.value(10).toInt(), -2);
    EXPECT_EQ(q.value(11).toString(), QString());
}

// Numbers come from the highest row present, and taking one must hold when two connections do it
// together. Otherwise both would read the same maximum and hand out the same number.
TEST_F(TareasTest, NumbersFollowRowsQueuedBeforeAndNeverRepeatAcrossWorkstations)
{
    // Rows numbered by hand (an older installation) are passed over.
    tarea(40, LeerUsuarios, Concluida);
    // 40 + 1: the unused numbers below 40 are not filled in.
    EXPECT_EQ(cola().AddTask(LeerUsuarios, destino(), clock.now(), clock.now(), 0, 0), 41);

    // Two workstations queue at the same moment, each on its own connection.
    constexpr int kPorEstacion = 15;
    // One list per thread. Each thread appends to its own and the main thread reads them after the
    // joins, so no lock is needed.
    QList<int> numeros[2];
    std::thread hilos[2];
    // Taken before the threads start, so they need nothing from the fixture's own session.
    const db::ConnectionSettings ajustes = testDb().settings();
    for (int i = 0; i < 2; ++i)
        hilos[i] = std::thread([&, i] {
            // A connection belongs to the thread that opens it.
            db::Session sesion(QStringLiteral("estacion-") + QString::number(i));
            // A failed ASSERT leaves this lambda, not the test. The list then stays empty and the
            // total of distinct numbers below comes out short.
            ASSERT_TRUE(sesion.open(ajustes));
            TextLog l(folder);
            ColaTareas c(sesion, l);
            for (int k = 0; k < kPorEstacion; ++k)
                numeros[i] << c.AddTask(EnviarUsuarios, destino(), QDateTime::currentDateTime(), QDateTime::currentDateTime(),
                                        0, 0);
        });
    for (auto& h : hilos)
        h.join();
    QSet<int> todos;
    for (const auto& lista : numeros)
        for (int n : lista) {
            // Catches a number already used, and also the -1 that AddTask() returns on failure.
            EXPECT_GT(n, 41);
            todos.insert(n);
        }
    // 2 threads times 15 orders must give 30 different numbers. A repeated one would collapse in
    // the set.
    EXPECT_EQ(todos.size(), 2 * kPorEstacion);
    // The same check on the stored rows: orders 40 and 41 plus the 30 new ones, with no number
    // shared.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT TaskId) FROM Tasks")), count(QStringLiteral("SELECT COUNT(*) FROM Tasks")));
}

// TaskExist() answers whether an order of the type is waiting, EndTask() whether one has finished.
// They are independent, so both can be true or both false.
TEST_F(TareasTest, PendingAndFinishedChecksAgainstEveryState)
{
    struct Caso {
        QList<std::pair<int, int>> ordenes;   // type, status
        int tipo;
        bool existe;     // TaskExist
        bool termino;    // EndTask
    };
    // In the third row one order is in process and one finished: nothing waits, so TaskExist() is
    // false while EndTask() is true. The fourth shows that another type does not count, the fifth
    // that a waiting and a finished order satisfy both checks.
    const std::vector<Caso> casos = {
        {{}, LeerDatosTerminal, false, false},
        {{{LeerDatosTerminal, Pendiente}}, LeerDatosTerminal, true, false},
        {{{LeerDatosTerminal, EnProceso}, {LeerDatosTerminal, Concluida}}, LeerDatosTerminal, false, true},
        {{{LeerUsuarios, Pendiente}}, LeerDatosTerminal, false, false},
        {{{EnviarUsuarios, Concluida}, {EnviarUsuarios, Pendiente}}, EnviarUsuarios, true, true},
    };
    // Kept outside the loop so that numbers go on rising from 101 across the cases, although the
    // table is emptied for each.
    int id = 100;
    for (const Caso& c : casos) {
        sql(QStringLiteral("DELETE FROM Tasks"));
        for (const auto& [tipo, status] : c.ordenes)
            tarea(++id, tipo, status);
        ColaTareas q = cola();
        EXPECT_EQ(q.TaskExist(c.tipo), c.existe) << "caso con " << c.ordenes.size() << " órdenes, tipo " << c.tipo;
        EXPECT_EQ(q.EndTask(c.tipo), c.termino) << "caso con " << c.ordenes.size() << " órdenes, tipo " << c.tipo;
    }
}

TEST_F(TareasTest, CancellationStopsOnlyWaitingWriteOrdersAndTheirLists)
{
    tarea(1, EnviarUsuarios, Pendiente);    // cancelled
    tarea(2, EnviarUsuarios, EnProceso);    // taken by the server: untouched
    tarea(3, SuprimirUsuario, Pendiente);   // other type: untouched
    tarea(4, LeerUsuario, Pendiente);
    ColaTareas c = cola();
    // Users 7 and 8 go on the lists of orders 1 and 2. With equal lists, any difference afterwards
    // comes from the state of the order.
    for (int u : {7, 8})
        for (int t : {1, 2})
            ASSERT_TRUE(c.AddPropagar(t, u));
    c.CancelaEscrituras();

    QSqlQuery q;
    ASSERT_TRUE(db().select(q, QStringLiteral("SELECT TaskId, Status, Result, ResultMessage FROM Tasks ORDER BY TaskId")));
    // Order 1 alone changes: finished, result 0, with the text for a stop by the user. Result 0
    // therefore does not tell a cancelled order from a completed one, the message does.
    const QList<std::tuple<int, int, int, QString>> esperado = {
        {1, Concluida, 0, kDetenidaPorElUsuario}, {2, EnProceso, -2, QString()}, {3, Pendiente, -2, QString()},
        {4, Pendiente, -2, QString()}};
    for (const auto& [id, status, result, mensaje] : esperado) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), id);
        EXPECT_EQ(q.value(1).toInt(), status) << id;
        EXPECT_EQ(q.value(2).toInt(), result) << id;
        EXPECT_EQ(q.value(3).toString(), mensaje) << id;
    }
    // The order the server is working on still reads its users.
    EXPECT_EQ(c.UsuariosDeTarea(2), (QList<int>{7, 8}));
    EXPECT_TRUE(c.UsuariosDeTarea(1).isEmpty());
    // A cancelled order counts as finished for the type-wide check.
    EXPECT_TRUE(c.EndTask(EnviarUsuarios));
}

// A poll driven tick by tick, as the timer would.
struct Poll {
    Sondeo sondeo;
    // A list rather than a flag, so that a poll which signals its end twice is caught by the size
    // check.
    QList<std::pair<FinSondeo, int>> fines;
    Poll(int limite) : sondeo(1000, limite)
    {
        QObject::connect(&sondeo, &Sondeo::terminado, [this](FinSondeo f, int t) { fines << std::make_pair(f, t); });
    }
};

// Ties the poll to one order number and fixes what happens on the last permitted tick, where
// finishing and giving up compete.
TEST_F(TareasTest, PollEndsOnItsOwnOrderAndGivesUpOnItsTick)
{
    // An old finished order of the same type must not end the new poll.
    tarea(1, LeerUsuarios, Concluida);
    ColaTareas c = cola();
    const int id = c.AddTask(LeerUsuarios, destino(), clock.now(), clock.now(), 0, 0);
    ASSERT_GT(id, 1);
    ASSERT_TRUE(c.EndTask(LeerUsuarios));   // what the type-wide check would have said

    struct Caso {
        const char* nombre;
        int limite;
        int tomaEn;    // tick before which the server takes the order (0: never)
        int terminaEn; // tick before which it finishes (0: never)
        std::pair<FinSondeo, int> fin;
    };
    // The third case settles the tie. With a limit of 4 the order is finished just before tick 4,
    // and the poll reports it as done at 4, so a tick looks at the order before it gives up. In
    // the fourth the order is still in process at tick 4, and being taken earns no extra time.
    const std::vector<Caso> casos = {
        {"never taken: gives up on the 10th tick", 10, 0, 0, {FinSondeo::Abandonada, 10}},
        {"done at the third tick", 10, 2, 3, {FinSondeo::Concluida, 3}},
        {"done on the give-up tick still counts as done", 4, 1, 4, {FinSondeo::Concluida, 4}},
        {"in process only: gives up", 4, 1, 0, {FinSondeo::Abandonada, 4}},
    };
    for (const Caso& k : casos) {
        // The same order serves all cases, so it goes back to waiting before each.
        sql(QStringLiteral("UPDATE Tasks SET Status = 0 WHERE TaskId = ?"), {id});
        Poll p(k.limite);
        p.sondeo.inicia([&] { return avanceDe(c, {id}); });
        // The state changes come before the tick of the same number, as if the server had acted
        // between two ticks. The loop stops at the first end, so the reported tick is the one that
        // caused it.
        for (int t = 1; t <= k.limite && p.fines.isEmpty(); ++t) {
            if (t == k.tomaEn)
                sql(QStringLiteral("UPDATE Tasks SET Status = 1 WHERE TaskId = ?"), {id});
            if (t == k.terminaEn)
                sql(QStringLiteral("UPDATE Tasks SET Status = 2 WHERE TaskId = ?"), {id});
            p.sondeo.tick();
        }
        ASSERT_EQ(p.fines.size(), 1) << k.nombre;
        EXPECT_EQ(p.fines.front(), k.fin) << k.nombre;
        EXPECT_FALSE(p.sondeo.activo()) << k.nombre;
    }
}

// Here the real timer drives the poll, so the event loop has to run. Each wait has its own upper
// bound to keep a broken timer from hanging the test.
TEST_F(TareasTest, PollRunsOnItsTimerWithoutBlocking)
{
    ColaTareas c = cola();
    const int id = c.AddTask(LeerUsuarios, destino(), clock.now(), clock.now(), 0, 0);
    // A tick every 20 ms and at most 50 of them, about one second before the poll would give up.
    Sondeo s(20, 50);
    std::optional<std::pair<FinSondeo, int>> fin;
    QObject::connect(&s, &Sondeo::terminado, [&](FinSondeo f, int t) { fin = std::make_pair(f, t); });
    s.inicia([&] { return avanceDe(c, {id}); });
    auto servidor = this->servidor();
    servidor->agregaDispositivo(QStringLiteral("10.0.0.3"), 37777, QStringLiteral("SER-3"), QStringLiteral("X"), QString());
    // The server answers while the event loop runs: the caller never waits inside a call.
    QElapsedTimer t;
    t.start();
    bool atendido = false;
    while (!fin && t.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // The server is held back until two ticks have found the order waiting, so the end can
        // come at the third at the earliest. It is asked again on later rounds until it has taken
        // an order.
        if (!atendido && s.intentos() >= 2)
            atendido = servidor->atiende() > 0;
    }
    ASSERT_TRUE(fin.has_value());
    EXPECT_EQ(fin->first, FinSondeo::Concluida);
    EXPECT_GE(fin->second, 3);

    bool despuesCorrio = false;
    // The callback needs the event loop too, so it cannot have run by the next line, even though
    // the pause is only 30 ms.
    despues(&s, 30, [&] { despuesCorrio = true; });
    EXPECT_FALSE(despuesCorrio);   // the pause does not block the caller
    t.restart();
    while (!despuesCorrio && t.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(despuesCorrio);
}

TEST_F(TareasTest, FailuresAreLoggedWithoutThePassword)
{
    ColaTareas c = cola();
    TerminalTarea t = destino();
    t.Serial = QString(150, QLatin1Char('S'));   // longer than the column: the insert fails
    // Failure is told by -1 rather than a number, so callers must test it before they poll the
    // order.
    EXPECT_EQ(c.AddTask(LeerRegistros, t, clock.now(), clock.now(), 0, 0), -1);
    const QString bitacora = logText();
    EXPECT_TRUE(bitacora.contains(QStringLiteral("|Asignación de Tareas|Error al actualizar la tabla Tasks|")))
        << bitacora.toStdString();
    // The password was among the values of the failed insert, so an entry that listed them would
    // reveal it.
    EXPECT_FALSE(bitacora.contains(QStringLiteral("Clave#Secreta")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Tasks")), 0);
}

} // namespace
