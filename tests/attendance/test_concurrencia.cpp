// Several workstations writing attendance at once, on a private Firebird
// server: each connection is a thread with a session of its own. Whatever
// the interleaving, the rows must be those of the same work done one after
// another on a second database.
#include "attendance/engine/calculaasistencia.h"
#include "attendance/logic/ajuste_dia.h"
#include "attendance/logic/reproceso.h"
#include "core/logic/audit.h"
#include "core/logic/login_state.h"
#include "platform/ui/recording_seams.h"
#include "shared/db/session.h"
#include "shared/textlog.h"
#include "tests/attendance/en_paralelo.h"
#include "tests/support/fbserver.h"
#include "tests/support/testdb.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <array>
#include <chrono>
#include <functional>
#include <latch>
#include <mutex>
#include <thread>

using namespace tarvex;

inline void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }

namespace {

// The first line where two row lists differ, or nothing when they are equal.
QString diferencia(const QStringList& a, const QStringList& b)
{
    for (int i = 0; i < qMax(a.size(), b.size()); ++i)
        if (a.value(i) != b.value(i))
            return QStringLiteral("fila %1 de %2/%3:\n  %4\n  %5").arg(i).arg(a.size()).arg(b.size()).arg(a.value(i), b.value(i));
    return {};
}

const QDate kPrimerDia(2025, 3, 3);
using Registro = engine::CalculaAsistencia::Registro;

struct Checada {
    int empleado;
    QDateTime cuando;
};

class Concurrencia : public test::FirebirdServerSuite {
protected:
    // A database on the server with one 08:00-17:00 schedule (lunch 13:00 to
    // 14:00), a plan holding it every day of March 2025 and `empleados`
    // employees on it.
    db::ConnectionSettings base(const QString& nombre, int empleados)
    {
        const db::ConnectionSettings cs = server().createDatabase(nombre);
        db::Session s;
        QString error;
        EXPECT_TRUE(s.open(cs, &error)) << error.toStdString();
        auto sql = [&](const QString& t) { EXPECT_TRUE(s.exec(t, {}, &error)) << t.toStdString() << error.toStdString(); };
        sql(QStringLiteral("INSERT INTO Horarios (ClaveHorario, DescripcionHorario, Tipo, Entrada, Salida, EntradaComida, "
                           "SalidaComida, EntradaAntes, EntradaDespues, SalidaAntes, SalidaDespues, EntradaComidaAntes, "
                           "EntradaComidaDespues, SalidaComidaAntes, SalidaComidaDespues, Tolerancia, MinutosPorTrabajar, "
                           "MinutosParaComida) VALUES (100, 'Oficina', 0, '08:00', '17:00', '13:00', '14:00', 60, 120, 60, "
                           "240, 10, 10, 10, 10, 10, 540, 60)"));
        sql(QStringLiteral("INSERT INTO PlanAsistenciaMaestro (ClavePlan, DescripcionPlan) VALUES (51, 'Oficina')"));
        sql(QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < 31) DO BEGIN "
                           "INSERT INTO PlanAsistenciaDetalle (ClavePlan, ID, Fecha, ClaveHorario) "
                           "VALUES (51, :i + 1, DATEADD(:i DAY TO DATE '2025-03-01'), 100); i = i + 1; END END"));
        sql(QStringLiteral("EXECUTE BLOCK AS DECLARE e INTEGER = 1; BEGIN WHILE (e <= %1) DO BEGIN "
                           "INSERT INTO Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno, ClavePlan) "
                           "VALUES (:e, 'EMPLEADO', 'P', 'M', 51); e = e + 1; END END")
                .arg(empleados));
        return cs;
    }

    // The entry (08:05) and the exit (17:10) of each employee and day.
    static QList<Checada> checadas(int empleados, int dias, int primerDia = 0)
    {
        QList<Checada> out;
        for (int d = primerDia; d < primerDia + dias; ++d)
            for (int e = 1; e <= empleados; ++e) {
                out.append({e, QDateTime(kPrimerDia.addDays(d), QTime(8, 5))});
                out.append({e, QDateTime(kPrimerDia.addDays(d), QTime(17, 10))});
            }
        return out;
    }

    // Every column of every punch and attendance row but the numbers the
    // generators give and the time a punch row was written, in a fixed order: what two runs must share.
    static QStringList filas(const db::ConnectionSettings& cs)
    {
        db::Session s;
        EXPECT_TRUE(s.open(cs));
        QStringList out;
        for (const char* sql : {"SELECT * FROM Checadas ORDER BY ID, Fecha, TipoChecada",
                                "SELECT * FROM Asistencia ORDER BY ClaveEmpleado, Fecha, Entrada, RegistroEntrada, "
                                "RegistroSalida"}) {
            QSqlQuery q;
            EXPECT_TRUE(s.select(q, QString::fromLatin1(sql)));
            while (q.next()) {
                QStringList campos;
                const QSqlRecord r = q.record();
                for (int i = 0; i < r.count(); ++i) {
                    const QString n = r.fieldName(i).toUpper();
                    if (n == QLatin1String("NUMCHECADA") || n == QLatin1String("NUMASISTENCIA")
                    || n == QLatin1String("FECHAENVIO"))
                        continue;
                    // An unregistered mark holds the time its row was written.
                    if (n.startsWith(QLatin1String("REGISTRO"))
                        && q.value(QStringLiteral("STATUS") + n.mid(8)).toString().trimmed() != QLatin1String("S"))
                        continue;
                    campos << n + QLatin1Char('=') + q.value(i).toString().trimmed();
                }
                out << campos.join(QLatin1Char(' '));
            }
        }
        return out;
    }

    static int cuenta(const db::ConnectionSettings& cs, const QString& sql)
    {
        db::Session s;
        EXPECT_TRUE(s.open(cs));
        return s.scalar(sql).toInt();
    }

    static QStringList enParalelo(const db::ConnectionSettings& cs, const QList<test::TrabajoEnParalelo>& trabajos)
    {
        return test::enParalelo(cs, trabajos);
    }

    // The same punches registered one after another on one connection.
    QStringList unaTrasOtra(const QString& nombre, int empleados, const QList<Checada>& ordenadas)
    {
        const db::ConnectionSettings cs = base(nombre, empleados);
        const QStringList lineas = enParalelo(cs, {[&](db::Session&, engine::CalculaAsistencia& motor) {
                                                  for (const Checada& c : ordenadas)
                                                      motor.RegistraChecadaNueva(c.empleado, engine::TRecordTerminal::manual(),
                                                                                 engine::OrigenTerminal, c.cuando);
                                              }});
        EXPECT_TRUE(lineas.isEmpty()) << lineas.join(QLatin1Char('\n')).toStdString();
        return filas(cs);
    }
};

QList<Checada> porEmpleado(QList<Checada> l)
{
    std::stable_sort(l.begin(), l.end(), [](const Checada& a, const Checada& b) {
        return a.empleado != b.empleado ? a.empleado < b.empleado : a.cuando < b.cuando;
    });
    return l;
}

} // namespace

TEST_F(Concurrencia, FourConnectionsRegisteringOneEmployeesDayGiveTheRowsOfOneAfterAnother)
{
    constexpr int kEmpleados = 25, kDias = 4;
    const QList<Checada> todas = checadas(kEmpleados, kDias);
    const db::ConnectionSettings cs = base(QStringLiteral("cuatro"), kEmpleados);

    // The entry of each employee's day goes to one connection and its exit
    // to the next, so two of them work on the same day at the same time.
    QList<std::function<void(db::Session&, engine::CalculaAsistencia&)>> trabajos;
    QAtomicInt noGuardadas = 0;
    for (int k = 0; k < 4; ++k)
        trabajos << [&, k](db::Session&, engine::CalculaAsistencia& motor) {
            for (int i = 0; i < todas.size(); ++i) {
                const int dia = i / 2;
                if ((dia + i % 2) % 4 != k)
                    continue;
                if (!motor.RegistraChecada(todas[i].empleado, engine::TRecordTerminal::manual(), engine::OrigenTerminal,
                                           todas[i].cuando))
                    noGuardadas.fetchAndAddRelaxed(1);
            }
        };
    const QStringList lineas = enParalelo(cs, trabajos);
    EXPECT_TRUE(lineas.isEmpty()) << lineas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(noGuardadas.loadRelaxed(), 0);
    EXPECT_EQ(cuenta(cs, QStringLiteral("SELECT COUNT(*) FROM Asistencia")), kEmpleados * kDias);
    EXPECT_EQ(cuenta(cs, QStringLiteral("SELECT COUNT(*) FROM Checadas WHERE TipoChecada = 0")), 0);

    // An exit may come before its entry: both orders give the same rows, and
    // so must every interleaving.
    const QStringList enOrden = unaTrasOtra(QStringLiteral("cuatro_orden"), kEmpleados, porEmpleado(todas));
    QList<Checada> salidasPrimero = todas;
    std::reverse(salidasPrimero.begin(), salidasPrimero.end());
    EXPECT_EQ(diferencia(unaTrasOtra(QStringLiteral("cuatro_inverso"), kEmpleados, salidasPrimero), enOrden), QString());
    EXPECT_EQ(diferencia(filas(cs), enOrden), QString());
}

// A day's four punches come in every order (several terminals, late imports,
// late manual punches): each employee's day gets one permutation of them, its
// k-th punch fed by connection k, so the connections meet on the same day in
// any interleaving. The rows are those of time order.
TEST_F(Concurrencia, PunchesOfADayInAnyOrderFromFourConnectionsGiveTheRowsOfTimeOrder)
{
    constexpr int kEmpleados = 48;   // every permutation of four punches, twice
    const QList<QTime> horas = {QTime(8, 1), QTime(13, 1), QTime(14, 1), QTime(17, 31)};
    QList<QList<Checada>> porConexion(4);
    QList<Checada> enOrden;
    std::array<int, 4> orden{0, 1, 2, 3};
    for (int e = 1; e <= kEmpleados; ++e) {
        for (int k = 0; k < 4; ++k) {
            porConexion[k].append({e, QDateTime(kPrimerDia, horas[orden[k]])});
            enOrden.append({e, QDateTime(kPrimerDia, horas[k])});
        }
        if (!std::next_permutation(orden.begin(), orden.end()))
            orden = {0, 1, 2, 3};
    }
    const db::ConnectionSettings cs = base(QStringLiteral("permutaciones"), kEmpleados);
    QList<std::function<void(db::Session&, engine::CalculaAsistencia&)>> trabajos;
    QAtomicInt noGuardadas = 0;
    for (int k = 0; k < 4; ++k)
        trabajos << [&, k](db::Session&, engine::CalculaAsistencia& motor) {
            for (const Checada& c : porConexion[k])
                if (!motor.RegistraChecada(c.empleado, engine::TRecordTerminal::manual(), engine::OrigenTerminal, c.cuando))
                    noGuardadas.fetchAndAddRelaxed(1);
        };
    const QStringList lineas = enParalelo(cs, trabajos);
    EXPECT_TRUE(lineas.isEmpty()) << lineas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(noGuardadas.loadRelaxed(), 0);
    EXPECT_EQ(cuenta(cs, QStringLiteral("SELECT COUNT(*) FROM Asistencia WHERE MinutosDeComida = 60")), kEmpleados);
    EXPECT_EQ(diferencia(filas(cs), unaTrasOtra(QStringLiteral("permutaciones_ref"), kEmpleados, enOrden)), QString());
}

TEST_F(Concurrencia, TheSamePunchesFedByFourWorkstationsAreStoredOnce)
{
    constexpr int kEmpleados = 25, kDias = 4;
    const QList<Checada> todas = checadas(kEmpleados, kDias);
    const db::ConnectionSettings cs = base(QStringLiteral("archivo"), kEmpleados);

    // Four workstations import the same file: every punch is checked and
    // registered by each of them.
    QAtomicInt registradas = 0, existentes = 0, fallidas = 0;
    QList<std::function<void(db::Session&, engine::CalculaAsistencia&)>> trabajos;
    for (int k = 0; k < 4; ++k)
        trabajos << [&](db::Session&, engine::CalculaAsistencia& motor) {
            for (const Checada& c : todas)
                switch (motor.RegistraChecadaNueva(c.empleado, engine::TRecordTerminal::manual(), engine::OrigenArchivo,
                                                   c.cuando)) {
                case Registro::Registrada: registradas.fetchAndAddRelaxed(1); break;
                case Registro::Existente: existentes.fetchAndAddRelaxed(1); break;
                case Registro::NoRegistrada: fallidas.fetchAndAddRelaxed(1); break;
                }
        };
    const QStringList lineas = enParalelo(cs, trabajos);
    EXPECT_TRUE(lineas.isEmpty()) << lineas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(registradas.loadRelaxed(), todas.size());
    EXPECT_EQ(existentes.loadRelaxed(), 3 * todas.size());
    EXPECT_EQ(fallidas.loadRelaxed(), 0);
    EXPECT_EQ(cuenta(cs, QStringLiteral("SELECT COUNT(*) FROM Checadas")), todas.size());
    EXPECT_EQ(diferencia(filas(cs), unaTrasOtra(QStringLiteral("archivo_ref"), kEmpleados, todas)), QString());
}

TEST_F(Concurrencia, AReprocessWhilePunchesArriveLosesNoneAndFeedsNoneTwice)
{
    constexpr int kEmpleados = 25;
    const QList<Checada> antes = checadas(kEmpleados, 3);
    const QList<Checada> nuevas = checadas(kEmpleados, 3, 3);
    const db::ConnectionSettings cs = base(QStringLiteral("reproceso"), kEmpleados);
    enParalelo(cs, {[&](db::Session&, engine::CalculaAsistencia& motor) {
                   for (const Checada& c : porEmpleado(antes))
                       motor.RegistraChecada(c.empleado, engine::TRecordTerminal::manual(), engine::OrigenTerminal,
                                             c.cuando);
               }});

    // One workstation reprocesses the six days of every employee while
    // another registers the punches of the last three, employee by employee.
    const QString carpeta = test::tempDir(QStringLiteral("reproceso"));
    TextLog log(carpeta);
    attendance::ResultadoReproceso r;
    QAtomicInt noGuardadas = 0;
    const QStringList lineas = enParalelo(
        cs, {[&](db::Session& s, engine::CalculaAsistencia&) {
                 attendance::CorridaReproceso corrida(s, log, carpeta, [] { return QDateTime::currentDateTime(); });
                 attendance::SolicitudReproceso solicitud;
                 solicitud.periodo = {kPrimerDia, kPrimerDia.addDays(5)};
                 for (int e = 1; e <= kEmpleados; ++e)
                     solicitud.empleados << e;
                 r = corrida.ejecuta(solicitud, {});
             },
             [&](db::Session&, engine::CalculaAsistencia& motor) {
                 for (const Checada& c : porEmpleado(nuevas))
                     if (!motor.RegistraChecada(c.empleado, engine::TRecordTerminal::manual(), engine::OrigenTerminal,
                                                c.cuando))
                         noGuardadas.fetchAndAddRelaxed(1);
             }});
    EXPECT_TRUE(lineas.isEmpty()) << lineas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(noGuardadas.loadRelaxed(), 0);
    EXPECT_EQ(r.reprocesados, kEmpleados);
    EXPECT_TRUE(r.fallidos.isEmpty());
    EXPECT_EQ(cuenta(cs, QStringLiteral("SELECT COUNT(*) FROM Checadas")), antes.size() + nuevas.size());
    EXPECT_EQ(cuenta(cs, QStringLiteral("SELECT COUNT(*) FROM Checadas WHERE TipoChecada = 0")), 0);
    EXPECT_EQ(diferencia(filas(cs), unaTrasOtra(QStringLiteral("reproceso_ref"), kEmpleados, porEmpleado(antes + nuevas))),
              QString());
}

// A day adjustment open on one workstation while another registers the
// employee's lunch: "Aplicar" finds the day changed and writes nothing,
// whether the punches were committed before it or while it waited for the
// employee's lock; the day it loads again is then applied whole.
TEST_F(Concurrencia, ADayAdjustmentDoesNotWriteOverPunchesOfAnotherWorkstation)
{
    const db::ConnectionSettings cs = base(QStringLiteral("ajuste"), 1);
    const QList<Checada> dias = checadas(1, 2);
    enParalelo(cs, {[&](db::Session&, engine::CalculaAsistencia& motor) {
                   for (const Checada& c : dias)
                       ASSERT_TRUE(motor.RegistraChecada(c.empleado, engine::TRecordTerminal::manual(),
                                                         engine::OrigenTerminal, c.cuando));
               }});

    db::Session a;
    ASSERT_TRUE(a.open(cs));
    const QString carpeta = test::tempDir(QStringLiteral("ajuste"));
    TextLog log(carpeta);
    core::LoginState state;
    ui::FixedClock reloj{QDateTime(QDate(2025, 3, 20), QTime(12, 0))};
    core::AuditTrail audit(a, state, reloj, log);
    attendance::AjusteDia ajuste(a, log, audit, state);
    auto estados = [&](const QDate& d) {
        return a.scalar(QStringLiteral("SELECT StatusEntrada || StatusEntradaComida || StatusSalidaComida || StatusSalida "
                                       "FROM Asistencia WHERE ClaveEmpleado = 1 AND Fecha = ?"),
                        {d})
            .toString();
    };

    for (const bool mientrasEspera : {false, true}) {
        SCOPED_TRACE(mientrasEspera ? "mientras espera el bloqueo" : "antes de aplicar");
        const QDate dia = kPrimerDia.addDays(mientrasEspera ? 1 : 0);
        ASSERT_TRUE(ajuste.TraeDia(1, ajuste.TraePlan(1), dia));
        ajuste.OpenDataChecadas(dia);
        ASSERT_EQ(estados(dia), QStringLiteral("SNNS"));

        // The other workstation registers the lunch under the employee's lock.
        std::latch bloqueado(2);
        std::thread otra([&] {
            db::Session b;
            ASSERT_TRUE(b.open(cs));
            engine::CalculaAsistencia motor(b, [](const QString&) {}, [] { return QDateTime(QDate(2025, 3, 20), QTime(12, 0)); });
            QString error;
            const bool ok = motor.TransaccionEmpleado(
                1,
                [&](QString*) {
                    for (const QTime t : {QTime(13, 2), QTime(13, 58)})
                        if (!motor.RegistraChecada(1, engine::TRecordTerminal::manual(), engine::OrigenTerminal,
                                                   QDateTime(dia, t)))
                            return false;
                    if (mientrasEspera) {
                        bloqueado.count_down();
                        std::this_thread::sleep_for(std::chrono::milliseconds(400));
                    }
                    return true;
                },
                &error);
            EXPECT_TRUE(ok) << error.toStdString();
            if (!mientrasEspera)
                bloqueado.count_down();
        });
        bloqueado.arrive_and_wait();
        const attendance::AjusteDia::Resultado r = ajuste.Aplicar();
        otra.join();
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.mensaje, attendance::kDiaCambiado);
        EXPECT_EQ(estados(dia), QStringLiteral("SSSS"));
        EXPECT_EQ(ajuste.checadas().size(), 4);
        const attendance::AjusteDia::Resultado otra2 = ajuste.Aplicar();
        EXPECT_TRUE(otra2.ok) << otra2.mensaje.toStdString();
        EXPECT_EQ(estados(dia), QStringLiteral("SSSS"));
        EXPECT_EQ(a.scalar(QStringLiteral("SELECT Modificado FROM Asistencia WHERE ClaveEmpleado = 1 AND Fecha = ?"), {dia})
                      .toInt(),
                  1);
    }
}
