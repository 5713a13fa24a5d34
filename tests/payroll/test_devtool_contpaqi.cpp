// tarvex-dev contpaqi importa|exporta and importa-hoja on a database made by
// the creation code: what they print, write and answer.
#include "tests/payroll/contpaqi_fixture.h"
#include "tests/support/tarvex_dev.h"
#include "tests/support/testdb.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace tarvex;

namespace {

using Salida = tarvex::test::SalidaDev;
using tarvex::test::tarvexDev;

} // namespace

TEST(DevtoolContpaqi, ImportsExportsAndSheetsFromTheCommandLine)
{
    auto base = test::TestDatabase::create(QStringLiteral("devtool-contpaqi"));
    ASSERT_TRUE(base);
    base->session().close();   // the embedded file is the tool's while it runs
    const QString db = base->path();
    QTemporaryDir dir;

    test::ContpaqiFalso falso;
    falso.ejecuta(QStringLiteral("INSERT INTO NOM10006 VALUES (907, 'CHOFER'), (908, 'AYUDANTE')"));
    Salida s = tarvexDev({QStringLiteral("contpaqi"), QStringLiteral("importa"), QStringLiteral("puestos"),
                        QStringLiteral("--odbc"), falso.cadena(QStringLiteral("oculta")), QStringLiteral("--base"), db});
    EXPECT_EQ(s.code, 0) << s.err.toStdString();
    EXPECT_EQ(s.out, QStringLiteral("leídos 2 escritos 2 omitidos 0\n"));
    EXPECT_FALSE(s.err.contains(QStringLiteral("oculta"))) << s.err.toStdString();

    QFile csv(dir.filePath(QStringLiteral("d.csv")));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write(",\"ALMACÉN, NORTE\",ALN\n,VENTAS\n7\n");
    csv.close();
    s = tarvexDev({QStringLiteral("importa-hoja"), QStringLiteral("departamentos"), csv.fileName(), QStringLiteral("--base"), db});
    // VENTAS has neither key nor short code: listed, and the answer says so.
    EXPECT_EQ(s.code, 1) << s.err.toStdString();
    EXPECT_TRUE(s.err.contains(QStringLiteral("Renglón 3: sin Clave Numérica ni Clave Alfanumérica"))) << s.err.toStdString();
    const QStringList lineas = s.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lineas.size(), 4) << s.out.toStdString();
    EXPECT_EQ(lineas.at(0), QStringLiteral("estado: 2/2"));
    EXPECT_TRUE(lineas.at(1).startsWith(QStringLiteral("A2\t")));
    EXPECT_NE(lineas.at(1), QStringLiteral("A2\t"));
    EXPECT_EQ(lineas.at(2), QStringLiteral("A3\t"));
    EXPECT_EQ(lineas.at(3), QStringLiteral("A4\t7"));

    s = tarvexDev({QStringLiteral("contpaqi"), QStringLiteral("exporta"), QStringLiteral("--base"), db, QStringLiteral("--del"),
                 QStringLiteral("2025-03-01"), QStringLiteral("--al"), QStringLiteral("2025-03-02"), QStringLiteral("--salida"),
                 dir.filePath(QStringLiteral("m.txt"))});
    EXPECT_EQ(s.code, 1);
    EXPECT_TRUE(s.err.contains(QStringLiteral("¡No hay registros que procesar!"))) << s.err.toStdString();
    EXPECT_EQ(tarvexDev({QStringLiteral("contpaqi"), QStringLiteral("exporta"), QStringLiteral("--redondeo"),
                       QStringLiteral("cuartos")}).code,
              2);

    ASSERT_TRUE(base->session().open(base->settings()));
    EXPECT_EQ(base->session().scalar(QStringLiteral("SELECT COUNT(*) FROM Puestos WHERE ClavePuesto IN (907, 908)")).toInt(), 2);
    EXPECT_EQ(base->session()
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM Departamentos WHERE DescripcionDepartamento = ?"),
                          {QStringLiteral("ALMACÉN, NORTE")})
                  .toInt(),
              1);
}
