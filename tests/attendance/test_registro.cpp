// Punch registration on embedded Firebird: matching windows over three
// dates, night turns, automatic exit, open lunch, holidays and vacations,
// punches that take no mark, failures, and the statements one punch costs.
#include "shared/textlog.h"
#include "tests/attendance/engine_fixture.h"

#include <QFile>

#include <algorithm>
#include <functional>
#include <numeric>
#include <vector>

using namespace tarvex;
using namespace tarvex::test;
using engine::TRecordTerminal;

namespace {

const QDate kLunes(2025, 3, 3);

class Registro : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (HasFatalFailure())
            return;
        // 08:00-17:00, lunch 13:00-14:00; entry -60/+120, exit -60/+240, lunch +-10.
        horario(100, "08:00", "17:00", "13:00", "14:00", {60, 120, 60, 240, 10, 10, 10, 10}, 10, 540, 60);
        plan(51);
        for (int d = -1; d <= 2; ++d)
            planDia(51, kLunes.addDays(d), 100);
        empleado(1, 51);
    }

    // The stored day of an employee: his punches, then every column of his
    // attendance rows but the row's number and his key.
    QStringList diaGuardado(int clave)
    {
        QStringList out = checadas(clave);
        for (const QVariantMap& fila : asistencia(clave)) {
            QStringList campos;
            for (auto it = fila.cbegin(); it != fila.cend(); ++it) {
                if (it.key() == QLatin1String("NUMASISTENCIA") || it.key() == QLatin1String("CLAVEEMPLEADO"))
                    continue;
                // An unregistered mark holds the time its row was written.
                if (it.key().startsWith(QLatin1String("REGISTRO"))
                    && fila.value(QStringLiteral("STATUS") + it.key().mid(8)).toString() != QLatin1String("S"))
                    continue;
                campos << it.key() + QLatin1Char('=') + it.value().toString();
            }
            out << campos.join(QLatin1Char(' '));
        }
        return out;
    }
};

} // namespace

TEST_F(Registro, NormalDayTakesEachMarkAndComputesTheDay)
{
    TRecordTerminal t;
    t.Verificacion = 15;
    t.WorkCode = 7;
    t.TipoChecada = 9;
    t.Serial = QStringLiteral("SN-1");
    t.Modelo = QStringLiteral("Modelo Ñ");
    t.IP = QStringLiteral("10.0.0.5");
    t.Estacion = 3;
    t.ID_Programa = 11;
    t.ID_ProgramaDia = 12;
    t.ID_Proceso = 13;
    EXPECT_TRUE(punch(1, "2025-03-03 08:10", t));
    EXPECT_TRUE(punch(1, "2025-03-03 13:02", t));
    EXPECT_TRUE(punch(1, "2025-03-03 13:50", t));
    EXPECT_TRUE(punch(1, "2025-03-03 19:47", t));

    EXPECT_EQ(checadas(1), (QStringList{"03 08:10 1", "03 13:02 2", "03 13:50 4", "03 19:47 3"}));
    const auto rows = asistencia(1);
    ASSERT_EQ(rows.size(), 1);
    const QVariantMap& r = rows[0];
    EXPECT_EQ(col(r, "Fecha").toDate(), kLunes);
    EXPECT_EQ(col(r, "Entrada").toDateTime(), at("2025-03-03 08:00"));
    EXPECT_EQ(col(r, "Salida").toDateTime(), at("2025-03-03 17:00"));
    EXPECT_EQ(col(r, "ClavePlan").toInt(), 51);
    EXPECT_EQ(col(r, "ClaveHorario").toInt(), 100);
    for (const char* s : {"StatusEntrada", "StatusSalida", "StatusEntradaComida", "StatusSalidaComida"})
        EXPECT_EQ(col(r, s).toString(), QStringLiteral("S")) << s;
    EXPECT_EQ(col(r, "RegistroSalida").toDateTime(), at("2025-03-03 19:47"));
    EXPECT_EQ(col(r, "Retardo").toInt(), 10);
    EXPECT_EQ(col(r, "MinutosDeComida").toInt(), 48);
    EXPECT_EQ(col(r, "MinutosTrabajados").toInt(), 707);
    EXPECT_EQ(col(r, "TiempoExtra").toInt(), 120);
    EXPECT_EQ(col(r, "TiempoExtraAutorizado").toInt(), 120);
    EXPECT_EQ(col(r, "Modificado").toInt(), 0);

    // The origin record is copied, except the terminal's own punch type.
    QSqlQuery q = db().query();
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT Verificacion, WorkCode, Serial, Modelo, IP, Estacion, ID_Programa, "
                                      "ID_ProgramaDia, ID_Proceso, TipoChecada FROM Checadas WHERE ID = 1 ORDER BY Fecha")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 15);
    EXPECT_EQ(q.value(1).toInt(), 7);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("SN-1"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("Modelo Ñ"));
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("10.0.0.5"));
    EXPECT_EQ(q.value(5).toInt(), 3);
    EXPECT_EQ(q.value(6).toInt() * 100 + q.value(7).toInt() * 10 + q.value(8).toInt(), 1100 + 120 + 13);
    EXPECT_EQ(q.value(9).toInt(), 1);
    EXPECT_TRUE(logLines.isEmpty()) << logLines.join(QLatin1Char('\n')).toStdString();
}

TEST_F(Registro, AnExitBeforeItsEntryStillGivesTheDay)
{
    EXPECT_TRUE(punch(1, "2025-03-03 18:30"));
    auto rows = asistencia(1);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(col(rows[0], "StatusSalida").toString(), QStringLiteral("S"));
    EXPECT_EQ(col(rows[0], "StatusEntrada").toString(), QStringLiteral("N"));
    EXPECT_EQ(col(rows[0], "MinutosTrabajados").toInt(), 0);
    EXPECT_TRUE(punch(1, "2025-03-03 08:05"));
    rows = asistencia(1);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(col(rows[0], "MinutosTrabajados").toInt(), 630);
    EXPECT_EQ(col(rows[0], "TiempoExtra").toInt(), 60);
    EXPECT_EQ(col(rows[0], "Retardo").toInt(), 5);
    EXPECT_EQ(checadas(1), (QStringList{"03 08:05 1", "03 18:30 3"}));
}

TEST_F(Registro, NightTurnExitIsFoundThroughTheDayBeforeAndWinsOverTheNextEntry)
{
    // 22:00-06:00: exit window 05:00-08:00 overlaps the next day's entry window 07:00-10:00.
    horario(101, "22:00", "06:00", "02:00", "02:30", {60, 60, 60, 120, 10, 10, 10, 10}, 0, 480, 30);
    sql(QStringLiteral("UPDATE PlanAsistenciaDetalle SET ClaveHorario = 101 WHERE ClavePlan = 51 AND Fecha = ?"), {kLunes});
    empleado(2, 51);
    EXPECT_TRUE(punch(1, "2025-03-03 21:55"));
    EXPECT_TRUE(punch(1, "2025-03-04 05:58"));
    EXPECT_TRUE(punch(2, "2025-03-03 22:05"));
    EXPECT_TRUE(punch(2, "2025-03-04 07:30"));

    EXPECT_EQ(checadas(1), (QStringList{"03 21:55 1", "04 05:58 3"}));
    EXPECT_EQ(checadas(2), (QStringList{"03 22:05 1", "04 07:30 3"}));
    const auto rows = asistencia(2);
    ASSERT_EQ(rows.size(), 1);   // the day's own 08:00 turn got no row from 07:30
    EXPECT_EQ(col(rows[0], "Salida").toDateTime(), at("2025-03-04 06:00"));
    EXPECT_EQ(col(rows[0], "MinutosTrabajados").toInt(), 570);
    EXPECT_EQ(col(rows[0], "TiempoExtra").toInt(), 60);
    EXPECT_EQ(col(rows[0], "Retardo").toInt(), 5);
}

TEST_F(Registro, PunchesThatTakeNoMarkAreKeptAsNotValid)
{
    empleado(5, 0);   // no plan at all
    EXPECT_TRUE(punch(1, "2025-03-03 08:10"));
    EXPECT_TRUE(punch(1, "2025-03-03 08:20"));   // entry already registered
    EXPECT_TRUE(punch(1, "2025-03-03 11:00"));   // in no window
    EXPECT_TRUE(punch(5, "2025-03-03 09:00"));
    EXPECT_EQ(checadas(1), (QStringList{"03 08:10 1", "03 08:20 0", "03 11:00 0"}));
    EXPECT_EQ(checadas(5), (QStringList{"03 09:00 0"}));
    EXPECT_TRUE(asistencia(5).isEmpty());
    // The kept punch is taken later by a re-fed registration (day adjustment).
    sql(QStringLiteral("DELETE FROM Asistencia WHERE ClaveEmpleado = 1"));
    EXPECT_TRUE(punch(1, "2025-03-03 08:20"));
    EXPECT_EQ(checadas(1), (QStringList{"03 08:10 1", "03 08:20 1", "03 11:00 0"}));
}

TEST_F(Registro, NothingIsStoredWithoutDatesOrEmployee)
{
    EXPECT_FALSE(punch(1, "2040-01-01 08:00"));
    EXPECT_FALSE(punch(77, "2025-03-03 08:00"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Checadas")), 0);
    ASSERT_EQ(logLines.size(), 2);
    EXPECT_EQ(logLines[0], QStringLiteral("2025/03/10 12:00:00|Lectura de Registros Manual|Sin Plan de Asistencia| "
                                          "Empleado: 1 Fecha: 01/01/2040 08:00:00"));
    EXPECT_TRUE(logLines[1].contains(QStringLiteral("Empleado: 77 ")));
}

// A punch without a usable date-time (a NULL of a device, the database's day
// 0, the last day the database holds) is refused before anything is read or
// written: the engine never walks the days around it, and the log names it.
TEST_F(Registro, APunchWithoutAUsableTimeIsRefusedWithItsReason)
{
    const struct {
        QDateTime checada;
        const char* motivo;
    } casos[] = {
        {QDateTime(), "sin fecha"},
        {QDateTime(QDate(), QTime(8, 0)), "sin fecha"},
        {QDateTime(QDate(1858, 11, 17), QTime(0, 0)), "fecha fuera de rango: 17/11/1858 00:00:00"},
        {QDateTime(QDate(9999, 12, 31), QTime(23, 59)), "fecha fuera de rango: 31/12/9999 23:59:00"},
    };
    for (const auto& c : casos) {
        logLines.clear();
        EXPECT_FALSE(eng().RegistraChecada(1, TRecordTerminal{}, 3, c.checada)) << c.motivo;
        EXPECT_EQ(eng().RegistraChecadaNueva(1, TRecordTerminal{}, 3, c.checada),
                  engine::CalculaAsistencia::Registro::NoRegistrada)
            << c.motivo;
        const QString linea = QStringLiteral("2025/03/10 12:00:00|Registro Asistencia|Checada no registrada| Empleado: 1|")
            + QLatin1String(c.motivo);
        EXPECT_EQ(logLines, (QStringList{linea, linea})) << c.motivo;
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Checadas")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Asistencia")), 0);
    // The engine goes on as before with the next punch.
    EXPECT_TRUE(punch(1, "2025-03-03 08:10"));
    EXPECT_EQ(checadas(1), (QStringList{"03 08:10 1"}));
}

TEST_F(Registro, AutomaticExitRegistersThePlannedExitAtOnce)
{
    horario(102, "08:00", "17:00", "13:00", "14:00", {60, 120, 60, 240, 10, 10, 10, 10}, 10, 540, 60,
            {{QStringLiteral("SalidaAutomatica"), 1}});
    sql(QStringLiteral("UPDATE PlanAsistenciaDetalle SET ClaveHorario = 102 WHERE ClavePlan = 51 AND Fecha = ?"), {kLunes});
    // The entry makes the turn's row, or the row is already there (written
    // from the plan, as a detected turn would be) and the entry registers on it.
    struct Case { const char* name; int clave; bool filaPrevia; int modificado; };
    const Case cases[] = {{"row made by the entry", 1, false, 0}, {"row written before", 2, true, 1}};
    for (const Case& c : cases) {
        if (c.clave != 1)
            empleado(c.clave, 51);
        if (c.filaPrevia) {
            ASSERT_TRUE(eng().InsertHorariosPlan(c.clave, 51, at("2025-03-03 00:00")));
        }
        EXPECT_TRUE(punch(c.clave, "2025-03-03 08:05")) << c.name;
        EXPECT_EQ(checadas(c.clave), (QStringList{"03 08:05 1", "03 17:00 3"})) << c.name;
        const auto rows = asistencia(c.clave);
        ASSERT_EQ(rows.size(), 1) << c.name;
        EXPECT_EQ(col(rows[0], "Modificado").toInt(), c.modificado) << c.name;
        EXPECT_EQ(col(rows[0], "StatusEntrada").toString(), QStringLiteral("S")) << c.name;
        EXPECT_EQ(col(rows[0], "StatusSalida").toString(), QStringLiteral("S")) << c.name;
        EXPECT_EQ(col(rows[0], "MinutosTrabajados").toInt(), 540) << c.name;
        EXPECT_EQ(col(rows[0], "Retardo").toInt(), 5) << c.name;
    }
    EXPECT_TRUE(logLines.isEmpty()) << logLines.join(QLatin1Char('\n')).toStdString();
}

TEST_F(Registro, OpenLunchMovesOnlyAfterTheDelay)
{
    horario(103, "08:00", "17:00", "13:00", "14:00", {60, 120, 60, 240, 10, 10, 10, 10}, 10, 540, 60,
            {{QStringLiteral("HorarioDeComidaAbierto"), 1}, {QStringLiteral("HorarioDeComidaAbiertoHora"), 4},
             {QStringLiteral("HorarioDeComidaAbiertoMinutos"), 0}});
    sql(QStringLiteral("UPDATE PlanAsistenciaDetalle SET ClaveHorario = 103 WHERE ClavePlan = 51 AND Fecha = ?"), {kLunes});
    EXPECT_TRUE(punch(1, "2025-03-03 08:00"));
    EXPECT_TRUE(punch(1, "2025-03-03 11:59"));   // 3 h 59 min: not lunch
    EXPECT_TRUE(punch(1, "2025-03-03 12:01"));   // 4 h 01 min: lunch moves here
    EXPECT_TRUE(punch(1, "2025-03-03 13:03"));   // the moved lunch end
    EXPECT_EQ(checadas(1), (QStringList{"03 08:00 1", "03 11:59 0", "03 12:01 2", "03 13:03 4"}));
    const auto rows = asistencia(1);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(col(rows[0], "EntradaComida").toDateTime(), at("2025-03-03 12:01"));
    EXPECT_EQ(col(rows[0], "SalidaComida").toDateTime(), at("2025-03-03 13:01"));
}

TEST_F(Registro, HolidaysAndVacationsCountFromThePlannedEntry)
{
    struct Case { const char* name; int automatico; bool vacaciones; int worked, overtime, authorized; };
    const Case cases[] = {
        {"holiday", 0, false, 510, 480, 0},
        {"vacation, automatic", 1, true, 510, 480, 480},
    };
    int clave = 10;
    for (const Case& c : cases) {
        ++clave;
        empleado(clave, 51, {{QStringLiteral("TiempoExtraAutomatico"), c.automatico},
                            {QStringLiteral("TiempoExtraEnCualquierDia"), 1},
                            {QStringLiteral("RedondeoTiempoExtra"), 0}});
        const QDate dia = kLunes.addDays(c.vacaciones ? 1 : 0);
        if (c.vacaciones)
            insert(QStringLiteral("Incidencias"), {{QStringLiteral("NumIncidencia"), clave},
                                                   {QStringLiteral("Incidencia"), QStringLiteral("A")},
                                                   {QStringLiteral("ClaveIncidencia"), 200},
                                                   {QStringLiteral("ClaveEmpleado"), clave},
                                                   {QStringLiteral("FechaIncidencia"), dia}});
        else
            festivo(dia);
        EXPECT_TRUE(eng().RegistraChecada(clave, TRecordTerminal::manual(), 0, QDateTime(dia, QTime(9, 0))));
        EXPECT_TRUE(eng().RegistraChecada(clave, TRecordTerminal::manual(), 0, QDateTime(dia, QTime(16, 30))));
        const auto rows = asistencia(clave);
        ASSERT_EQ(rows.size(), 1) << c.name;
        EXPECT_EQ(col(rows[0], "MinutosTrabajados").toInt(), c.worked) << c.name;
        EXPECT_EQ(col(rows[0], "TiempoExtra").toInt(), c.overtime) << c.name;
        EXPECT_EQ(col(rows[0], "TiempoExtraAutorizado").toInt(), c.authorized) << c.name;
    }
}

// A punch reads the employee, the calendar and the plan once per date and
// transaction: a holiday or an incidence given between two punches of a day
// counts for the second one, whether they are registered apart or, for an
// incidence, inside one transaction of the employee (as a reprocess does).
TEST_F(Registro, WhatChangesBetweenTwoPunchesOfADayCountsForTheSecond)
{
    struct Case { const char* name; bool unaTransaccion; bool festivo; int worked, overtime, authorized; };
    const Case cases[] = {
        {"nothing given", false, false, 540, 0, 0},
        {"holiday, apart", false, true, 510, 480, 480},
        {"vacation, apart", false, false, 510, 480, 480},
        {"vacation, one transaction", true, false, 510, 480, 480},
        {"nothing given, one transaction", true, false, 540, 0, 0},
    };
    int clave = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++clave;
        const bool vacaciones = QByteArray(c.name).startsWith("vacation");
        empleado(clave, 51, {{QStringLiteral("TiempoExtraAutomatico"), 1},
                            {QStringLiteral("TiempoExtraEnCualquierDia"), 1},
                            {QStringLiteral("RedondeoTiempoExtra"), 0}});
        const QDate dia = kLunes.addDays(clave % 2);   // Monday or Tuesday: a holiday stays on its own day
        auto dos = [&](QString*) {
            const bool entrada = eng().RegistraChecada(clave, TRecordTerminal::manual(), 0, QDateTime(dia, QTime(9, 0)));
            if (c.festivo)
                festivo(dia);
            if (vacaciones)
                insert(QStringLiteral("Incidencias"), {{QStringLiteral("NumIncidencia"), clave},
                                                       {QStringLiteral("Incidencia"), QStringLiteral("A")},
                                                       {QStringLiteral("ClaveIncidencia"), 200},
                                                       {QStringLiteral("ClaveEmpleado"), clave},
                                                       {QStringLiteral("FechaIncidencia"), dia}});
            return entrada
                && eng().RegistraChecada(clave, TRecordTerminal::manual(), 0, QDateTime(dia, QTime(16, 30)));
        };
        QString error;
        EXPECT_TRUE(c.unaTransaccion ? eng().TransaccionEmpleado(clave, dos, &error) : dos(&error))
            << error.toStdString();
        const auto rows = asistencia(clave);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(col(rows[0], "MinutosTrabajados").toInt(), c.worked);
        EXPECT_EQ(col(rows[0], "TiempoExtra").toInt(), c.overtime);
        EXPECT_EQ(col(rows[0], "TiempoExtraAutorizado").toInt(), c.authorized);
        if (c.festivo)
            sql(QStringLiteral("DELETE FROM Festivos WHERE Fecha = ?"), {dia});
    }
}

// Several terminals, late file imports and late manual punches bring a day's
// punches in any order: the stored day (marks, lunch, worked time, lateness,
// overtime) is the one time order gives. Each table row is a day; every
// permutation of its punches is fed for an employee of its own.
TEST_F(Registro, EveryArrivalOrderOfADaysPunchesGivesTheDayOfTimeOrder)
{
    struct Caso { const char* name; QList<const char*> horas; };
    const Caso casos[] = {
        {"four marks", {"08:01", "13:01", "14:01", "17:31"}},
        {"two punches in the entry window", {"07:55", "08:03", "13:05", "17:00"}},
        {"two punches in the exit window", {"08:00", "16:30", "17:45", "13:00"}},
    };
    int clave = 100;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.name);
        QList<QDateTime> enOrden;
        for (const char* h : c.horas)
            enOrden << QDateTime(kLunes, QTime::fromString(QString::fromLatin1(h), QStringLiteral("HH:mm")));
        std::sort(enOrden.begin(), enOrden.end());
        std::vector<int> orden(enOrden.size());
        std::iota(orden.begin(), orden.end(), 0);
        QStringList esperado;
        do {
            ++clave;
            empleado(clave, 51);
            QStringList llegada;
            for (int i : orden) {
                llegada << enOrden[i].toString(QStringLiteral("HH:mm"));
                EXPECT_TRUE(eng().RegistraChecada(clave, TRecordTerminal::manual(), engine::OrigenTerminal, enOrden[i]));
            }
            const QStringList dia = diaGuardado(clave);
            if (esperado.isEmpty())
                esperado = dia;   // the first permutation is time order
            EXPECT_EQ(dia, esperado) << llegada.join(QLatin1Char(' ')).toStdString();
        } while (std::next_permutation(orden.begin(), orden.end()));
    }
    EXPECT_TRUE(logLines.isEmpty()) << logLines.join(QLatin1Char('\n')).toStdString();
}

// A day changed by hand is not fed again behind the user's back: a row
// written by hand keeps the marks typed in it, a punch made inactive stays
// out of the day; the late punch registers as it comes.
TEST_F(Registro, ALatePunchLeavesADayChangedByHandAsItIs)
{
    // Typed by hand: entry 08:00 and exit 17:00 registered, no punches.
    engine::THorario t = engine::THorario::sinMarcas(at("2025-03-03 00:00"));
    t.ID = 1;
    t.TipoInt = engine::TipoNormal;
    t.ClavePlan = 51;
    t.ClaveHorario = 100;
    t.Entrada = t.RegistroEntrada = at("2025-03-03 08:00");
    t.Salida = t.RegistroSalida = at("2025-03-03 17:00");
    t.EntradaComida = at("2025-03-03 13:00");
    t.SalidaComida = at("2025-03-03 14:00");
    t.StatusEntrada = t.StatusSalida = QStringLiteral("S");
    t.EntradaAntes = t.SalidaAntes = 60;
    t.EntradaDespues = 120;
    t.SalidaDespues = 240;
    t.EntradaComidaAntes = t.EntradaComidaDespues = t.SalidaComidaAntes = t.SalidaComidaDespues = 10;
    t.MinutosPorTrabajar = 540;
    t.MinutosParaComida = 60;
    ASSERT_TRUE(eng().InsertAsistenciaModificado(1, t, at("2025-03-03 00:00")));
    EXPECT_TRUE(punch(1, "2025-03-03 12:59"));
    auto rows = asistencia(1);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(col(rows[0], "Modificado").toInt(), 1);
    EXPECT_EQ(col(rows[0], "StatusEntrada").toString(), QStringLiteral("S"));
    EXPECT_EQ(col(rows[0], "StatusSalida").toString(), QStringLiteral("S"));
    EXPECT_EQ(col(rows[0], "StatusEntradaComida").toString(), QStringLiteral("S"));
    EXPECT_EQ(checadas(1), QStringList{"03 12:59 2"});

    // A punch made inactive, as the day adjustment leaves it.
    empleado(2, 51);
    EXPECT_TRUE(punch(2, "2025-03-03 08:01"));
    EXPECT_TRUE(punch(2, "2025-03-03 17:31"));
    sql(QStringLiteral("UPDATE Checadas SET Status = 1, TipoChecada = 0 WHERE ID = 2 AND Fecha = ?"), {at("2025-03-03 08:01")});
    sql(QStringLiteral("UPDATE Asistencia SET StatusEntrada = 'N' WHERE ClaveEmpleado = 2"));
    EXPECT_TRUE(punch(2, "2025-03-03 13:01"));
    rows = asistencia(2);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(col(rows[0], "StatusEntrada").toString(), QStringLiteral("N"));
    EXPECT_EQ(checadas(2), (QStringList{"03 08:01 0", "03 13:01 2", "03 17:31 3"}));
    EXPECT_TRUE(logLines.isEmpty()) << logLines.join(QLatin1Char('\n')).toStdString();
}

TEST_F(Registro, ExisteChecadaLooksAtTheWholeMinute)
{
    struct Case { const char* stored; bool found; };
    const Case cases[] = {{"2025-03-03 08:15:00.000", true}, {"2025-03-03 08:15:59.000", true},
                          {"2025-03-03 08:15:59.500", false}, {"2025-03-03 08:14:59.999", false},
                          {"2025-03-03 08:16:00.000", false}};
    int clave = 200;
    for (const Case& c : cases) {
        ++clave;
        sql(QStringLiteral("INSERT INTO Checadas (NumChecada, ID, Fecha, TipoChecada) VALUES (?, ?, ?, 0)"),
            {clave, clave, at(c.stored)});
        EXPECT_EQ(eng().ExisteChecada(clave, at("2025-03-03 08:15:30")), c.found) << c.stored;
    }
}

// Over a server every statement is a round trip: the employee's lock (taken
// before anything is read, so the reads see every punch another workstation
// registered for him), one read, and one write that tells whether it added
// the turn's row (so the plan's turns of the day are not read again).
TEST_F(Registro, APlainPunchCostsThreeStatements)
{
    struct Case { const char* when; quint64 statements; };
    for (const Case& c : {Case{"2025-03-03 08:10", 3}, Case{"2025-03-03 13:02", 3}, Case{"2025-03-03 17:20", 3}}) {
        db().resetStatementCount();
        EXPECT_TRUE(punch(1, c.when));
        EXPECT_LE(db().statementCount(), c.statements) << c.when;
    }
}

// A write that fails leaves one log line and keeps the punch as not valid;
// the employee's lock, taken with the first write, that fails for a reason
// other than a conflict fails the punch as a lock failing at the start did:
// one log line, nothing written (and the punch registers once the lock is
// back).
TEST_F(Registro, AFailedWriteOrLockLeavesOneLogLine)
{
    struct Case {
        const char* name;
        const char* trigger;   // the failure induced
        int employee;
        bool stored;
        const char* area;      // of the log line
        QStringList punches;
    };
    const Case cases[] = {
        {"the day's row", "FOR Asistencia BEFORE INSERT AS BEGIN IF (NEW.Modificado = 0) THEN EXCEPTION E_FALLA_PRUEBA; END",
         1, true, "|Registro Asistencia|Error al registrar la checada|Error: |", {"03 08:10 0"}},
        {"the punch with its mark",
         "FOR Checadas BEFORE INSERT AS BEGIN IF (NEW.TipoChecada <> 0) THEN EXCEPTION E_FALLA_PRUEBA; END", 3, true,
         "|Update Asistencia|Error: ", {"03 08:10 0"}},
        {"the lock", "FOR Empleados BEFORE UPDATE AS BEGIN EXCEPTION E_FALLA_PRUEBA; END", 4, false,
         "|Registro Asistencia|Error al registrar la checada|Error: |", {}},
    };
    sql(QStringLiteral("CREATE EXCEPTION E_FALLA_PRUEBA 'falla inducida'"));
    for (const Case& c : cases) {
        if (c.employee != 1)
            empleado(c.employee, 51);
        logLines.clear();
        sql(QStringLiteral("CREATE TRIGGER T_FALLA_PRUEBA ") + QLatin1String(c.trigger));
        EXPECT_EQ(punch(c.employee, "2025-03-03 08:10"), c.stored) << c.name;
        ASSERT_EQ(logLines.size(), 1) << c.name << logLines.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(logLines[0].startsWith(QStringLiteral("2025/03/10 12:00:00") + QLatin1String(c.area)))
            << c.name << logLines[0].toStdString();
        EXPECT_TRUE(logLines[0].contains(QStringLiteral("falla inducida"))) << c.name;
        EXPECT_EQ(checadas(c.employee), c.punches) << c.name;
        sql(QStringLiteral("DROP TRIGGER T_FALLA_PRUEBA"));
        if (!c.stored) {
            EXPECT_TRUE(punch(c.employee, "2025-03-03 08:10")) << c.name;
            EXPECT_EQ(checadas(c.employee).size(), 1) << c.name;
        }
    }
}

// A punch whose number is one that is taken (the numbering trigger moves
// past taken numbers, so a trigger after it induces the fault) is not stored,
// least of all as not valid, and the one log line names the violation.
TEST_F(Registro, AKeyTakenFailsThePunchAndTheLogNamesIt)
{
    EXPECT_TRUE(punch(1, "2025-03-03 08:10"));
    EXPECT_TRUE(punch(1, "2025-03-03 13:02"));
    sql(QStringLiteral("CREATE TRIGGER T_CLAVE_OCUPADA FOR Checadas ACTIVE BEFORE INSERT POSITION 10 AS "
                       "BEGIN NEW.NumChecada = (SELECT MIN(NumChecada) FROM Checadas); END"));
    struct Caso { const char* name; std::function<bool()> registra; };
    const Caso casos[] = {
        {"RegistraChecada", [&] { return punch(1, "2025-03-03 17:20"); }},
        {"RegistraChecadaNueva", [&] {
             return eng().RegistraChecadaNueva(1, TRecordTerminal::manual(), engine::OrigenArchivo, at("2025-03-03 17:20"))
                 != engine::CalculaAsistencia::Registro::NoRegistrada;
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.name);
        logLines.clear();
        EXPECT_FALSE(c.registra());
        ASSERT_EQ(logLines.size(), 1) << logLines.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(logLines[0].startsWith(QStringLiteral("2025/03/10 12:00:00|Registro Asistencia|Error al registrar la checada|Error: |")))
            << logLines[0].toStdString();
        EXPECT_TRUE(logLines[0].contains(QStringLiteral("PRIMARY or UNIQUE KEY"), Qt::CaseInsensitive)) << logLines[0].toStdString();
        EXPECT_EQ(checadas(1), (QStringList{"03 08:10 1", "03 13:02 2"}));
        const auto rows = asistencia(1);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(col(rows[0], "StatusSalida").toString(), QStringLiteral("N"));
    }
    // Without the fault the punch registers.
    sql(QStringLiteral("DROP TRIGGER T_CLAVE_OCUPADA"));
    EXPECT_TRUE(punch(1, "2025-03-03 17:20"));
    EXPECT_EQ(checadas(1), (QStringList{"03 08:10 1", "03 13:02 2", "03 17:20 3"}));
}

// Every failing operation writes exactly one line to the program's text log
// and answers its neutral value.
TEST(TextoBitacora, EachFailedOperationWritesOneLine)
{
    auto t = TestDatabase::create(QStringLiteral("bitacora"));
    ASSERT_TRUE(t);
    auto cerrada = t->openAnotherSession();
    ASSERT_TRUE(cerrada);
    cerrada->close();
    const QString carpeta = tempDir(QStringLiteral("programa"));
    TextLog log(carpeta, [] { return at("2025-03-10 09:30:15"); });
    engine::CalculaAsistencia e(*cerrada, log);
    const QDateTime d = at("2025-03-03 08:00");
    engine::TPeriodo p;
    p.Encontrado = true;
    p.FechaINI = p.FechaFIN = d;

    struct Case { const char* area; std::function<bool()> neutral; };
    const Case cases[] = {
        {"|Tiene Plan|Error: ", [&] { return e.TraeTipoDia(1, d) == -1; }},
        {"|GetTipoFestivo|Error: ", [&] { return e.GetTipoFestivo(d.date()) == -1; }},
        {"|Existe Checada|Error: ", [&] { return !e.ExisteChecada(1, d); }},
        {"|Existe Día|Error: ", [&] { return e.ExisteDia(1, 1, d) == 0; }},
        {"|Núm. Retardos|Error: ", [&] { return e.NumRetardos(1, p) == 0; }},
        {"|GetTiempoExtra|Error: ", [&] { const auto te = e.GetTiempoExtra(1); return te.TiempoExtraDespues == 0 && te.TiempoExtraAutomatico == 0; }},
        {"|Justifica Retardo|Error: ", [&] { return !e.JustificaRetardo(5); }},
        {"|Existe día de Asistencia|Error: ", [&] { return !e.ExisteDiaAsistencia(1, 100, d.date()); }},
        {"|ExisteAsistencia|Error: ", [&] { return !e.ExisteAsistenciaPorEntrada(1, d); }},
        {"|Insert Horario| Error: ", [&] { return !e.InsertHorariosPlan(1, 51, d); }},
        {"|Calcula Periodos|Error: ", [&] { return !e.CalculaPeriodo(0, d).Encontrado; }},
        {"|Insert Asistencia Modificado|Error: ", [&] { return !e.InsertAsistenciaModificado(1, engine::THorario::sinMarcas(d), d); }},
    };
    int esperadas = 0;
    for (const Case& c : cases) {
        EXPECT_TRUE(c.neutral()) << c.area;
        ++esperadas;
        QFile f(log.mainFile());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.area;
        const QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), esperadas) << c.area;
        EXPECT_TRUE(lines.last().startsWith(QStringLiteral("2025/03/10 09:30:15") + QString::fromUtf8(c.area)))
            << lines.last().toStdString();
    }
}
