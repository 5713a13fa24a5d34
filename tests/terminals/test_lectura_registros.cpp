// Punch reading: the reading orders per chosen terminal, the list of
// unprocessed punches, and the walk in the grid's order with each verdict.
// A punch the engine did not store stays unprocessed and is not counted.
#include "terminals/logic/lectura_registros.h"
#include "attendance/engine/calculaasistencia.h"
#include "tests/terminals/terminals_fixture.h"

#include <algorithm>

using namespace tarvex;
using namespace tarvex::terminals;

namespace {

class LecturaRegistrosTest : public test::TerminalsTest {
protected:
    void SetUp() override
    {
        TerminalsTest::SetUp();
        plan = scalar(QStringLiteral("SELECT MIN(ClavePlan) FROM PlanAsistenciaMaestro")).toInt();
        ASSERT_GT(plan, 0);
        dia = QDate::currentDate().addDays(-2);
        terminal(1, QStringLiteral("SER-1"));
        grid.setColumns(columnasRegistros());
    }
    QDateTime a(const char* hora) { return QDateTime(dia, QTime::fromString(QString::fromLatin1(hora), QStringLiteral("HH:mm:ss"))); }
    int process(int numRecord)
    {
        return scalar(QStringLiteral("SELECT Process FROM Records WHERE NumRecord = ?"), {numRecord}).toInt();
    }
    int numRecord(int userId, const QDateTime& att)
    {
        return scalar(QStringLiteral("SELECT NumRecord FROM Records WHERE UserID = ? AND AttDate = ?"), {userId, att}).toInt();
    }
    QString veredicto(const ResultadoProceso& r, int num)
    {
        for (const auto& [n, v] : r.veredictos)
            if (n == num)
                return v;
        return QStringLiteral("(no recorrido)");
    }

    int plan = 0;
    QDate dia;
    grid::GridModel grid;
};

TEST_F(LecturaRegistrosTest, ReadingQueuesOneOrderPerChosenTerminalWithItsLogin)
{
    terminal(2, QStringLiteral("SER-2"), QStringLiteral("192.168.1.21"), QString(), QStringLiteral("Otra#Clave"));
    terminal(3, QStringLiteral("SER-3"), QStringLiteral("192.168.1.22"));
    LecturaDeRegistros ctl(env());
    QStringList status;
    ctl.status = [&](const QString& s) { status << s; };
    grid::GridModel terminales;
    terminales.setColumns(columnasTerminales());
    ASSERT_TRUE(ctl.OpenDataRegistros(terminales));
    ASSERT_EQ(terminales.sourceRowCount(), 3);
    for (const auto& c : terminales.columns())
        EXPECT_NE(c.field, QStringLiteral("Password"));

    EXPECT_EQ(ctl.AsignarTareas(LeerRegistros, {}, a("00:00:00"), a("23:59:59")), 0);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Seleccione al menos una terminal")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Tasks")), 0);

    const QDateTime ini(dia, QTime(6, 30)), fin(dia.addDays(1), QTime(5, 0));
    EXPECT_EQ(ctl.AsignarTareas(LeerRegistros, {2, 1}, ini, fin), 2);
    QSqlQuery q;
    ASSERT_TRUE(db().select(q, QStringLiteral("SELECT Estacion, Password, DateIni, DateEnd, Type FROM Tasks ORDER BY TaskId")));
    for (const auto& [estacion, password] : QList<std::pair<int, QString>>{{3, QStringLiteral("Secreto#1")},
                                                                          {2, QStringLiteral("Otra#Clave")}}) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), estacion);
        EXPECT_EQ(q.value(1).toString(), password);
        EXPECT_EQ(q.value(2).toDateTime(), ini);
        EXPECT_EQ(q.value(3).toDateTime(), fin);
        EXPECT_EQ(q.value(4).toInt(), LeerRegistros);
    }
    EXPECT_EQ(status.last(), QStringLiteral("Se solicitó lectura de registros a 2 Estaciones. Consulte Registros por Procesar."));
    EXPECT_TRUE(status.contains(QStringLiteral("Asignando Tarea a la estación 3...")));
}

// A second "Iniciar Lectura" while the orders of the first wait or run
// queues nothing and says so; an order the server ended, well or failed,
// lets the next one through. The watch tells the window when to enable the
// button again.
TEST_F(LecturaRegistrosTest, ASecondReadingWaitsForTheFirstToEnd)
{
    struct Case {
        const char* nombre;
        ModoServidor modo;
        bool termina;
    };
    const Case cases[] = {{"nunca la toma", ModoServidor::NuncaToma, false},
                          {"la deja en proceso", ModoServidor::EnProceso, false},
                          {"la concluye", ModoServidor::Normal, true},
                          {"falla", ModoServidor::Falla, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nombre);
        LecturaDeRegistros ctl(env());
        QStringList status;
        ctl.status = [&](const QString& s) { status << s; };
        QList<bool> cambios;
        QObject::connect(&ctl.lectura(), &OrdenesEnCurso::cambio, [&](bool enCurso) { cambios << enCurso; });
        grid::GridModel terminales;
        terminales.setColumns(columnasTerminales());
        ASSERT_TRUE(ctl.OpenDataRegistros(terminales));
        const int antes = count(QStringLiteral("SELECT COUNT(*) FROM Tasks"));

        EXPECT_EQ(ctl.AsignarTareas(LeerRegistros, {0}, a("00:00:00"), a("23:59:59")), 1);
        EXPECT_EQ(cambios, QList<bool>{true});
        EXPECT_EQ(ctl.AsignarTareas(LeerRegistros, {0}, a("00:00:00"), a("23:59:59")), 0);
        EXPECT_EQ(status.last(), kSolicitudEnCurso);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Tasks")), antes + 1);

        auto s = servidor();
        s->modo = c.modo;
        s->atiende();
        EXPECT_EQ(ctl.lectura().enCurso(), !c.termina);   // the watch's tick
        EXPECT_EQ(cambios, c.termina ? QList<bool>({true, false}) : QList<bool>{true});
        EXPECT_EQ(ctl.AsignarTareas(LeerRegistros, {0}, a("00:00:00"), a("23:59:59")), c.termina ? 1 : 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Tasks")), antes + (c.termina ? 2 : 1));
        // What is left waiting is ended for the next case.
        sql(QStringLiteral("UPDATE Tasks SET Status = 2 WHERE Status < 2"));
    }
}

TEST_F(LecturaRegistrosTest, WalkGivesEachVerdictAndMarksOnlyStoredPunches)
{
    empleado(51, 0);      // no plan
    empleado(52, plan);
    empleado(53, plan);
    record(0, a("07:00:00"), QStringLiteral("SER-1"));
    record(50, a("07:01:00"), QStringLiteral("SER-1"));   // no employee: reads as plan 0
    record(51, a("07:02:00"), QStringLiteral("SER-1"));
    record(52, a("08:00:10"), QStringLiteral("SER-1"));
    // Same minute, later second: the earlier one is stored, this one is
    // found existing.
    record(52, a("08:00:40"), QStringLiteral("SER-1"));
    record(52, a("18:00:00"), QStringLiteral("SER-X"));   // no such terminal: station 0
    const QString largo(80, QLatin1Char('Z'));   // longer than Checadas.Serial: stored cut, logged once
    record(53, a("08:05:00"), largo);
    record(53, a("17:05:00"), largo);
    record(52, a("09:00:00"), QStringLiteral("SER-1"), 1);      // already processed: not listed

    LecturaDeRegistros ctl(env());
    QStringList status;
    ctl.status = [&](const QString& s) { status << s; };
    ASSERT_TRUE(ctl.OpenDataRegistrosPorProcesar(grid));
    ASSERT_EQ(grid.sourceRowCount(), 8);
    // Default order: by user, newest punch first; empty name without employee.
    EXPECT_EQ(grid.value(0, QStringLiteral("UserID")).toInt(), 0);
    EXPECT_EQ(grid.value(3, QStringLiteral("AttDate")).toDateTime(), a("18:00:00"));
    EXPECT_EQ(grid.value(1, QStringLiteral("Nombre")).toString(), QString());
    EXPECT_EQ(grid.value(3, QStringLiteral("Nombre")).toString(), QStringLiteral("Ana López"));
    EXPECT_EQ(grid.value(0, QStringLiteral("Status")).toString(), QStringLiteral("Nuevo"));

    const ResultadoProceso r = ctl.Procesar(grid);
    const struct {
        int user;
        const char* hora;
        QString veredicto;
        int process;
    } casos[] = {
        {0, "07:00:00", kEmpleadoSinAlta, 0},
        {50, "07:01:00", kSinPlan, 0},
        {51, "07:02:00", kSinPlan, 0},
        {52, "08:00:40", kProcesadoAnteriormente, 1},
        {52, "08:00:10", kProcesado, 1},
        {52, "18:00:00", kProcesado, 1},
        {53, "08:05:00", kProcesado, 1},
        {53, "17:05:00", kProcesado, 1},
    };
    for (const auto& c : casos) {
        const int n = numRecord(c.user, a(c.hora));
        EXPECT_EQ(veredicto(r, n), c.veredicto) << c.user << " " << c.hora;
        EXPECT_EQ(process(n), c.process) << c.user << " " << c.hora;
    }
    EXPECT_EQ(r.procesados, 4);
    EXPECT_TRUE(r.recargado);
    EXPECT_EQ(status.last(), QStringLiteral("Proceso concluido. Consulte Reporte de Checadas y Reporte de Asistencia"));
    EXPECT_TRUE(status.contains(QStringLiteral("Empleado: 52 del ") + a("08:00:40").toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"))));
    // Reloaded: the rows still unprocessed come back, each with its verdict.
    EXPECT_EQ(grid.sourceRowCount(), 3);
    for (int fila = 0; fila < grid.sourceRowCount(); ++fila) {
        const int n = grid.value(fila, QStringLiteral("NumRecord")).toInt();
        EXPECT_EQ(grid.value(fila, QStringLiteral("Status")).toString(), veredicto(r, n)) << n;
        EXPECT_NE(grid.value(fila, QStringLiteral("Status")).toString(), QStringLiteral("Nuevo")) << n;
    }
    // The engine got the punches once each, the unknown serial as station 0 without model.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Checadas WHERE ID = 52")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Checadas WHERE ID = 52 AND Fecha = ?"), {a("08:00:10")}), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Checadas WHERE ID = 53 AND Serial = ?"), {largo.left(60)}), 2);
    QFile f(log->mainFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(f.readAll()).count(QStringLiteral("se guarda recortado|Serial: ") + largo), 1);
    QSqlQuery q;
    ASSERT_TRUE(db().select(q, QStringLiteral("SELECT Estacion, Modelo, Serial FROM Checadas WHERE ID = 52 AND Fecha = ?"),
                            {a("18:00:00")}));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    EXPECT_EQ(q.value(1).toString(), QString());
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("SER-X"));
}

// The list shows each employee's newest punch first; the walk still hands
// the engine his punches in time order, so a week read at once costs what
// feeding it punch by punch as it happened costs, and each row keeps its verdict.
TEST_F(LecturaRegistrosTest, WalkOfAWeekNewestFirstCostsWhatTimeOrderCosts)
{
    // An office turn with lunch on every day of the week.
    sql(QStringLiteral("INSERT INTO Horarios (ClaveHorario, DescripcionHorario, Tipo, Entrada, Salida, EntradaComida, "
                       "SalidaComida, EntradaAntes, EntradaDespues, SalidaAntes, SalidaDespues, EntradaComidaAntes, "
                       "EntradaComidaDespues, SalidaComidaAntes, SalidaComidaDespues, Tolerancia, MinutosPorTrabajar, "
                       "MinutosParaComida) VALUES (100, 'Oficina', 0, '08:00', '17:00', '13:00', '14:00', 60, 120, 60, "
                       "240, 10, 10, 10, 10, 10, 540, 60)"));
    sql(QStringLiteral("INSERT INTO PlanAsistenciaMaestro (ClavePlan, DescripcionPlan) VALUES (61, 'Oficina')"));
    for (int d = 0; d < 9; ++d)
        sql(QStringLiteral("INSERT INTO PlanAsistenciaDetalle (ClavePlan, ID, Fecha, ClaveHorario) VALUES (61, ?, ?, 100)"),
            {d + 1, dia.addDays(d - 7)});
    const QList<QTime> horas{QTime(8, 0), QTime(13, 0), QTime(14, 0), QTime(17, 0)};
    // The same week for the employees read from the list and for those fed
    // straight to the engine.
    const QList<int> leidos{71, 72, 73}, directos{81, 82, 83};
    QList<QDateTime> semana;
    for (int d = 6; d >= 0; --d)
        for (const QTime& h : horas)
            semana << QDateTime(dia.addDays(-d), h);
    for (int i = 0; i < leidos.size(); ++i) {
        empleado(leidos[i], 61);
        empleado(directos[i], 61);
        for (const QDateTime& c : semana)
            record(leidos[i], c.addSecs(60 * i), QStringLiteral("SER-1"));
    }

    engine::CalculaAsistencia motor(db(), *log);
    const quint64 antesDirecto = db().statementCount();
    for (int i = 0; i < directos.size(); ++i)
        for (const QDateTime& c : semana)
            ASSERT_EQ(motor.RegistraChecadaNueva(directos[i], engine::TRecordTerminal{}, 3, c.addSecs(60 * i)),
                      engine::CalculaAsistencia::Registro::Registrada);
    const quint64 directo = db().statementCount() - antesDirecto;

    LecturaDeRegistros ctl(env());
    ASSERT_TRUE(ctl.OpenDataRegistrosPorProcesar(grid));
    const qsizetype filas = grid.sourceRowCount();
    ASSERT_EQ(filas, leidos.size() * semana.size());
    QList<int> mostradas;
    for (int fila = 0; fila < filas; ++fila)
        mostradas << grid.value(fila, QStringLiteral("NumRecord")).toInt();
    const quint64 antes = db().statementCount();
    const ResultadoProceso r = ctl.Procesar(grid);
    const quint64 leido = db().statementCount() - antes;

    EXPECT_EQ(r.procesados, filas);
    ASSERT_EQ(r.veredictos.size(), filas);
    for (int i = 0; i < filas; ++i) {
        EXPECT_EQ(r.veredictos[i].first, mostradas[i]) << i;
        EXPECT_EQ(r.veredictos[i].second, kProcesado) << i;
    }
    // Besides the engine's work, one update of Records per row.
    EXPECT_LE(leido, directo + 2 * quint64(filas)) << "directo " << directo << ", leído " << leido;
    // The days come out as in time order.
    auto dias = [this](const QList<int>& claves) {
        QStringList out;
        for (int i = 0; i < claves.size(); ++i) {
            QSqlQuery q;
            EXPECT_TRUE(db().select(q,
                                    QStringLiteral("SELECT Fecha, RegistroEntrada, RegistroSalidaComida, RegistroEntradaComida, "
                                                   "RegistroSalida, Status FROM Asistencia "
                                                   "WHERE ClaveEmpleado = ? ORDER BY Fecha, RegistroEntrada"),
                                    {claves[i]}));
            while (q.next()) {
                QString fila = QString::number(i);
                for (int c = 0; c < 6; ++c)
                    fila += QLatin1Char(' ') + q.value(c).toString();
                out << fila;
            }
        }
        return out;
    };
    EXPECT_FALSE(dias(leidos).isEmpty());
    EXPECT_EQ(dias(leidos), dias(directos));
}

// A walk that stores many punches ends with the index statistics recomputed
// on a connection of its own; the controller waits for it when it goes.
TEST_F(LecturaRegistrosTest, WalkOfManyPunchesRecomputesIndexStatistics)
{
    auto estadistica = [this] {
        return scalar(QStringLiteral("SELECT RDB$STATISTICS FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IX_CHECADASIDFECHA'"))
            .toDouble();
    };
    const int empleados = 10, porEmpleado = (db::kChecadasMasivas + empleados - 1) / empleados;
    for (int e = 0; e < empleados; ++e) {
        empleado(60 + e, plan);
        for (int m = 0; m < porEmpleado; ++m)
            record(60 + e, QDateTime(dia, QTime(6, 0)).addSecs(60 * m), QStringLiteral("SER-1"));
    }
    ASSERT_EQ(estadistica(), 0.0);
    {
        LecturaDeRegistros ctl(env());
        ASSERT_TRUE(ctl.OpenDataRegistrosPorProcesar(grid));
        EXPECT_EQ(ctl.Procesar(grid).procesados, empleados * porEmpleado);
    }
    EXPECT_NEAR(estadistica(), 1.0 / (empleados * porEmpleado), 1e-9);
}

// A row the device server left without a usable time (its table takes NULL,
// and a zeroed clock gives the database's day 0) gets its own verdict, stays
// unprocessed and reaches neither the engine nor a walk over days: the run
// ends, the other rows are handled as always and the log names what was refused.
TEST_F(LecturaRegistrosTest, PunchWithoutAUsableTimeGetsItsVerdictAndStaysUnprocessed)
{
    empleado(52, plan);
    const struct {
        QVariant att;
        QString veredicto;
        const char* bitacora;
    } casos[] = {
        {QVariant(), kSinFecha, "sin fecha"},
        {QDateTime(QDate(1858, 11, 17), QTime(0, 0)), kFechaFueraDeRango, "fecha fuera de rango: 17/11/1858 00:00:00"},
        {QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)), kFechaFueraDeRango,
         "fecha fuera de rango: 31/12/9999 23:59:59"},
        {QDateTime(QDate(1, 1, 1), QTime(8, 0)), kFechaFueraDeRango, "fecha fuera de rango: 01/01/0001 08:00:00"},
    };
    QList<int> numeros;
    for (const auto& c : casos) {
        sql(QStringLiteral("INSERT INTO Records (NumRecord, SystemDate, UserID, Process, AttDate, VerifyMethod, IP, Serial) "
                           "VALUES (GEN_ID(NumRecord, 1), ?, 52, 0, ?, 1, '192.168.1.20', 'SER-1')"),
            {a("07:00:00"), c.att});
        numeros << scalar(QStringLiteral("SELECT MAX(NumRecord) FROM Records")).toInt();
    }
    record(52, a("08:00:00"), QStringLiteral("SER-1"));
    const int bueno = numRecord(52, a("08:00:00"));

    LecturaDeRegistros ctl(env());
    QStringList status;
    ctl.status = [&](const QString& s) { status << s; };
    ASSERT_TRUE(ctl.OpenDataRegistrosPorProcesar(grid));
    ASSERT_EQ(grid.sourceRowCount(), 5);
    const ResultadoProceso r = ctl.Procesar(grid);
    for (int i = 0; i < int(std::size(casos)); ++i) {
        EXPECT_EQ(veredicto(r, numeros[i]), casos[i].veredicto) << i;
        EXPECT_EQ(process(numeros[i]), 0) << i;
        EXPECT_TRUE(logText().contains(QStringLiteral("|Procesar Regisgtros|Registro %1 no procesado|").arg(numeros[i])
                                       + QLatin1String(casos[i].bitacora)))
            << i << logText().toStdString();
    }
    EXPECT_EQ(veredicto(r, bueno), kProcesado);
    EXPECT_EQ(process(bueno), 1);
    EXPECT_EQ(r.procesados, 1);
    // Only the good punch reached the engine; nothing was stored without its time.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Checadas")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Checadas WHERE Fecha IS NULL OR Fecha < '1900-01-01'")), 0);
    EXPECT_TRUE(status.contains(QStringLiteral("Empleado: 52 del (sin fecha)")));
    // The reloaded list still holds the refused rows.
    EXPECT_EQ(grid.sourceRowCount(), 4);
}

TEST_F(LecturaRegistrosTest, WalkFollowsTheGridSortAndFilterAndKeepsVerdictsWhenNothingWasStored)
{
    empleado(52, plan);
    record(52, a("08:00:00"), QStringLiteral("SER-1"));
    record(52, a("17:00:00"), QStringLiteral("SER-1"));
    record(52, a("20:00:00"), QStringLiteral("SER-1"));
    LecturaDeRegistros ctl(env());
    ASSERT_TRUE(ctl.OpenDataRegistrosPorProcesar(grid));
    // Oldest first, and the evening punch hidden by the filter.
    grid.sort(grid.columnIndex(QStringLiteral("AttDate")), Qt::AscendingOrder);
    const int cAtt = grid.columnIndex(QStringLiteral("AttDate"));
    grid.setFilter([&](const QVariantList& row) { return row[cAtt].toDateTime().time().hour() < 19; });
    const ResultadoProceso r = ctl.Procesar(grid);
    ASSERT_EQ(r.veredictos.size(), 2);
    EXPECT_EQ(r.veredictos[0].first, numRecord(52, a("08:00:00")));
    EXPECT_EQ(r.veredictos[1].first, numRecord(52, a("17:00:00")));
    EXPECT_EQ(process(numRecord(52, a("20:00:00"))), 0);

    // Only refusals: the list is not reloaded, the verdicts stay in the grid.
    record(0, a("10:00:00"), QStringLiteral("SER-1"));
    QStringList status;
    ctl.status = [&](const QString& s) { status << s; };
    ASSERT_TRUE(ctl.OpenDataRegistrosPorProcesar(grid));
    grid.setFilter([](const QVariantList& row) { return row[3].toInt() == 0; });
    const ResultadoProceso r2 = ctl.Procesar(grid);
    EXPECT_FALSE(r2.recargado);
    EXPECT_EQ(status.last(), QStringLiteral("Proceso concluido. No se procesaron registros"));
    EXPECT_EQ(grid.value(grid.shownSourceRows().front(), QStringLiteral("Status")).toString(), kEmpleadoSinAlta);

    // An empty list ends at once.
    grid.clear();
    EXPECT_TRUE(ctl.Procesar(grid).veredictos.isEmpty());
    EXPECT_EQ(status.last(), QStringLiteral("Proceso concluido. No se procesaron registros"));
}

} // namespace
