// Two weeks of day and night workers fed out of time order by four
// workstations at once on a private Firebird server (each connection a
// thread with a session of its own): in reverse and shuffled, whatever the
// interleaving, every punch and every attendance row is the one time order
// leaves on one connection.
#include "attendance/engine/calculaasistencia.h"
#include "shared/db/session.h"
#include "tests/attendance/dos_semanas.h"
#include "tests/attendance/en_paralelo.h"
#include "tests/support/fbserver.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <latch>
#include <mutex>
#include <thread>

using namespace tarvex;
using namespace tarvex::test;
using Registro = engine::CalculaAsistencia::Registro;

inline void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }

namespace {

class OrdenDeLlegadaServidor : public FirebirdServerSuite {
protected:
    using Trabajo = std::function<void(engine::CalculaAsistencia&)>;

    static QStringList enParalelo(const db::ConnectionSettings& cs, const QList<Trabajo>& trabajos)
    {
        QList<test::TrabajoEnParalelo> enSesion;
        for (const Trabajo& t : trabajos)
            enSesion << [t](db::Session&, engine::CalculaAsistencia& motor) { t(motor); };
        return test::enParalelo(cs, enSesion);
    }

    // Group g's punches in the order given (punches of group 1's employees),
    // every other one through RegistraChecadaNueva (`n`: the number of the
    // first in its order); counts those not stored.
    static void alimenta(engine::CalculaAsistencia& motor, int grupo, const QList<dos_semanas::Checada>& l,
                         QAtomicInt& noGuardadas, int n = 0)
    {
        for (int i = 0; i < l.size(); ++i) {
            const int empleado = grupo * 100 + l[i].empleado % 100;
            const bool ok = (n + i) % 2 == 0
                ? motor.RegistraChecada(empleado, engine::TRecordTerminal::manual(), engine::OrigenTerminal, l[i].cuando)
                : motor.RegistraChecadaNueva(empleado, engine::TRecordTerminal::manual(), engine::OrigenTerminal,
                                             l[i].cuando)
                    != Registro::NoRegistrada;
            if (!ok)
                noGuardadas.fetchAndAddRelaxed(1);
        }
    }
};

} // namespace

TEST_F(OrdenDeLlegadaServidor, TwoWeeksFedByFourWorkstationsInAnyOrderGiveTheRowsOfTimeOrder)
{
    const db::ConnectionSettings cs = newDatabase(QStringLiteral("orden"));
    {
        db::Session s;
        QString error;
        ASSERT_TRUE(s.open(cs, &error)) << error.toStdString();
        ASSERT_TRUE(dos_semanas::esquema(s, &error)) << error.toStdString();
        for (int g = 1; g <= 4; ++g)
            ASSERT_TRUE(dos_semanas::empleados(s, g, &error)) << error.toStdString();
    }
    const QList<dos_semanas::Checada> enOrden = dos_semanas::checadas(1);
    QAtomicInt noGuardadas = 0;

    // Group 1: time order on one connection.
    QStringList lineas = enParalelo(cs, {[&](engine::CalculaAsistencia& m) { alimenta(m, 1, enOrden, noGuardadas); }});
    EXPECT_TRUE(lineas.isEmpty()) << lineas.join(QLatin1Char('\n')).toStdString();

    // Group 2 in reverse, groups 3 and 4 shuffled; the k-th punch of each
    // order goes to connection k % 4, so the connections meet on the same
    // employee's days in any interleaving.
    QList<dos_semanas::Checada> inverso = enOrden;
    std::reverse(inverso.begin(), inverso.end());
    const QList<QList<dos_semanas::Checada>> ordenes = {inverso, dos_semanas::barajadas(enOrden, 11),
                                                        dos_semanas::barajadas(enOrden, 12)};
    QList<Trabajo> trabajos;
    for (int k = 0; k < 4; ++k)
        trabajos << [&, k](engine::CalculaAsistencia& m) {
            for (int i = k; i < enOrden.size(); i += 4)
                for (int o = 0; o < ordenes.size(); ++o)
                    alimenta(m, 2 + o, {ordenes[o][i]}, noGuardadas, i);
        };
    lineas = enParalelo(cs, trabajos);
    EXPECT_TRUE(lineas.isEmpty()) << lineas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(noGuardadas.loadRelaxed(), 0);

    db::Session s;
    ASSERT_TRUE(s.open(cs));
    const QStringList referencia = dos_semanas::filas(s, 1);
    EXPECT_GT(referencia.size(), 300);
    for (int g = 2; g <= 4; ++g)
        EXPECT_EQ(dos_semanas::diferencia(dos_semanas::filas(s, g), referencia), QString()) << "grupo " << g;
}
