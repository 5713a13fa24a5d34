// tarvex-dev consulta: a query runs as the query window runs it; one too
// deep or too long is refused with the window's message and exit code 3.
#include "tests/support/tarvex_dev.h"
#include "tests/support/testdb.h"

#include <gtest/gtest.h>

namespace {

using Salida = tarvex::test::SalidaDev;
using tarvex::test::tarvexDev;

} // namespace

TEST(DevtoolConsulta, RunsOrRefusesWhatIsTooDeep)
{
    auto base = tarvex::test::TestDatabase::create(QStringLiteral("devtool-consulta"));
    ASSERT_TRUE(base);
    base->session().close();
    const auto anidada = [](int niveles) {
        return QStringLiteral("Select ") + QString(niveles, QLatin1Char('(')) + QStringLiteral("7")
            + QString(niveles, QLatin1Char(')')) + QStringLiteral(" As N From RDB$DATABASE");
    };

    const Salida ok = tarvexDev({QStringLiteral("consulta"), base->path(), anidada(100)});
    EXPECT_EQ(ok.code, 0) << ok.err.toStdString();
    EXPECT_EQ(ok.out, QStringLiteral("N\n7\n"));

    const Salida hondo = tarvexDev({QStringLiteral("consulta"), base->path(), anidada(8000)});
    EXPECT_EQ(hondo.code, 3);
    EXPECT_TRUE(hondo.out.isEmpty());
    EXPECT_EQ(hondo.err, QStringLiteral("La consulta anida demasiados paréntesis: llega a 8,000 niveles y el máximo "
                                        "es 100. Simplifíquela.\n"));
}
