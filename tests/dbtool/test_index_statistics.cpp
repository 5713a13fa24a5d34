// Index statistics: a new database comes out of the creation with the
// statistics of its filled tables computed, a bulk fill leaves them stale
// until they are recomputed, and only the owner or the administrator
// recomputes them, on the embedded engine and over a server, in the
// caller's thread or on a connection of its own.
#include "shared/db/index_statistics.h"
#include "shared/textlog.h"
#include "tests/support/fbserver.h"
#include "tests/support/testdb.h"

#include <QFile>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace tarvex;

namespace {

double estadistica(db::Session& s, const QString& indice)
{
    return s.scalar(QStringLiteral("SELECT RDB$STATISTICS FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?"),
                    {indice.toUpper()})
        .toDouble();
}

// The user indexes with their table's row count and their statistics.
struct Indice {
    QString nombre, tabla;
    int filas = 0;
    double estadistica = 0;
};

std::vector<Indice> indices(db::Session& s)
{
    std::vector<Indice> out;
    QSqlQuery q;
    QString error;
    EXPECT_TRUE(s.select(q,
                         QStringLiteral("SELECT TRIM(I.RDB$INDEX_NAME), TRIM(I.RDB$RELATION_NAME), I.RDB$STATISTICS "
                                        "FROM RDB$INDICES I JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = "
                                        "I.RDB$RELATION_NAME WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 "
                                        "AND COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0"),
                         {}, &error))
        << error.toStdString();
    while (q.next())
        out.push_back({q.value(0).toString(), q.value(1).toString(), 0, q.value(2).toDouble()});
    q.finish();
    for (Indice& i : out)
        i.filas = s.scalar(QStringLiteral("SELECT COUNT(*) FROM \"") + i.tabla + QStringLiteral("\"")).toInt();
    return out;
}

// Punches for employees 1..n on one day each, in one statement: a bulk fill
// that no recompute follows.
void llenaChecadas(db::Session& s, int n)
{
    QString error;
    ASSERT_TRUE(s.execInTransaction(
        QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= %1) DO BEGIN "
                       "INSERT INTO Checadas (NumChecada, ID, Fecha, TipoChecada, Status) "
                       "VALUES (:i, :i, DATEADD(MOD(:i, 300) DAY TO TIMESTAMP '2025-01-01 08:00:00'), 1, 0); "
                       "i = i + 1; END END")
            .arg(n),
        {}, &error))
        << error.toStdString();
}

const QString kIndiceChecadas = QStringLiteral("IX_ChecadasIDFecha");

} // namespace

TEST(EstadisticasIndices, LaCreacionLasDejaCalculadasEnLasTablasConFilas)
{
    auto db = test::TestDatabase::create(QStringLiteral("creacion"));
    ASSERT_TRUE(db);
    const std::vector<Indice> todos = indices(db->session());
    int conFilas = 0;
    for (const Indice& i : todos) {
        if (i.filas == 0)
            continue;
        ++conFilas;
        EXPECT_GT(i.estadistica, 0.0) << i.nombre.toStdString() << " de " << i.tabla.toStdString() << " ("
                                      << i.filas << " filas)";
    }
    // Dates, holidays, periods, plans and the vocabularies are filled.
    EXPECT_GT(conFilas, 10);
}

TEST(EstadisticasIndices, UnLlenadoMasivoLasDejaEnCeroHastaRecalcularlas)
{
    auto db = test::TestDatabase::create(QStringLiteral("llenado"));
    ASSERT_TRUE(db);
    db::Session& s = db->session();
    llenaChecadas(s, 3000);
    EXPECT_EQ(estadistica(s, kIndiceChecadas), 0.0);

    std::vector<std::pair<int, int>> avance;
    const db::ResultadoEstadisticas r =
        db::recalculaEstadisticas(s, [&avance](int hecho, int total) { avance.emplace_back(hecho, total); });
    EXPECT_TRUE(r.ok()) << r.fallidos.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.recalculados, r.indices);
    EXPECT_EQ(size_t(r.indices), indices(s).size());
    ASSERT_FALSE(avance.empty());
    EXPECT_EQ(avance.back(), std::make_pair(r.indices, r.indices));
    // 3,000 rows, 3,000 distinct (ID, Fecha) keys.
    EXPECT_NEAR(estadistica(s, kIndiceChecadas), 1.0 / 3000, 1e-6);

    // The session goes on working with the statements it keeps.
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT COUNT(*) FROM Checadas WHERE ID = ?"), {7}).toInt(), 1);
}

TEST(EstadisticasIndices, EnSegundoPlanoConSuPropiaConexion)
{
    auto db = test::TestDatabase::create(QStringLiteral("hilo"));
    ASSERT_TRUE(db);
    llenaChecadas(db->session(), 2000);
    const QString carpeta = test::tempDir(QStringLiteral("hilo-log"));
    TextLog log(carpeta);
    {
        db::EstadisticasEnSegundoPlano fondo(log, QStringLiteral("Prueba"));
        ASSERT_TRUE(fondo.inicia(db->settings()));
        const db::ResultadoEstadisticas r = fondo.espera();
        EXPECT_TRUE(r.ok()) << r.fallidos.join(QLatin1Char('\n')).toStdString();
        EXPECT_GT(r.recalculados, 0);
        EXPECT_FALSE(fondo.enCurso());

        // A connection that fails is logged, without the password.
        db::ConnectionSettings mala = db->settings();
        mala.database = carpeta + QStringLiteral("/no-existe.fdb");
        mala.password = QStringLiteral("Secreta'123");
        ASSERT_TRUE(fondo.inicia(mala));
        EXPECT_EQ(fondo.espera().recalculados, 0);
    }
    EXPECT_NEAR(estadistica(db->session(), kIndiceChecadas), 1.0 / 2000, 1e-6);
    QFile f(log.mainFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromLatin1(f.readAll());
    EXPECT_TRUE(texto.contains(QStringLiteral("|Prueba|Error al conectarse a la DB|Error: |"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("Secreta")));
}

// Over a server: SYSDBA recomputes them, a login that owns nothing does
// nothing and reports no failure, and the figures stay as they were.
TEST(EstadisticasIndices, EnServidorSoloElDuenoOElAdministrador)
{
    TARVEX_SKIP_WITHOUT_FIREBIRD_SERVER();
    QString why;
    const auto server = test::FirebirdServer::start(&why);
    ASSERT_TRUE(server) << why.toStdString();
    const db::ConnectionSettings admin = server->createDatabase(QStringLiteral("estadisticas"));
    db::Session s;
    QString error;
    ASSERT_TRUE(s.open(admin, &error)) << error.toStdString();
    llenaChecadas(s, 1500);
    ASSERT_TRUE(s.exec(QStringLiteral("CREATE USER CAPTURISTA PASSWORD 'Captura1'"), {}, &error))
        << error.toStdString();

    {
        db::Session otro;
        ASSERT_TRUE(otro.open(server->settings(admin.database, QStringLiteral("CAPTURISTA"), QStringLiteral("Captura1")),
                              &error))
            << error.toStdString();
        EXPECT_TRUE(db::indicesRecalculables(otro).isEmpty());
        const db::ResultadoEstadisticas r = db::recalculaEstadisticas(otro);
        EXPECT_EQ(r.indices, 0);
        EXPECT_TRUE(r.ok()) << r.fallidos.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(estadistica(s, kIndiceChecadas), 0.0);

    TextLog log(test::tempDir(QStringLiteral("servidor-log")));
    db::EstadisticasEnSegundoPlano fondo(log, QStringLiteral("Prueba"));
    ASSERT_TRUE(fondo.inicia(admin));
    const db::ResultadoEstadisticas r = fondo.espera();
    EXPECT_TRUE(r.ok()) << r.fallidos.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(r.recalculados, 0);
    EXPECT_NEAR(estadistica(s, kIndiceChecadas), 1.0 / 1500, 1e-6);
}
