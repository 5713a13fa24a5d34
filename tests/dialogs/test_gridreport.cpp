// The grid-report family without windows: the catalogue members' rows and
// columns from a real database, a failed read, refresh, and the base's
// conditions, grouping and totals that later members use.
#include "dialogs/gridreport/logic/catalogue_reports.h"
#include "dialogs/gridreport/logic/grid_report.h"
#include "tests/dialogs/gridreport_fixture.h"
#include "tests/platform_grid/grid_fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

using namespace tarvex;
using namespace tarvex::gridreport;
using tarvex::test::gridLines;
using tarvex::test::visibleCaptions;

namespace {

class GridReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = &test::TestDatabase::shared();
        test::fillCatalogues(db->session());
        env = test::servicesForThisTest(*db);
    }
    void TearDown() override
    {
        env.reset();
    }

    test::TestDatabase* db = nullptr;
    std::unique_ptr<test::ServicesFixture> env;
};

} // namespace

TEST_F(GridReportTest, EachCatalogueReportReadsItsRowsAndColumns)
{
    struct Case {
        GridReportDef def;
        QStringList captions;
        QStringList lines;
    };
    const Case cases[] = {
        {reporteDepartamentos(),
         {"Clave Departamento", "Descripción Corta", "Descripción Departamento", "Jefe o Responsable", "Jerarquía",
          "Depende de (Clave)", "Depende de", "Cuenta Contable"},
         {
             "D 1|DG|Dirección General|Ana Ruiz Peña|La más alta|0||",
             // A null part of the head's name is left out, not the whole
             // name; a parent or head that is no row leaves its cells
             // empty; 3 is no level.
             "D 2|VTA|Ventas|Sol Luna|Directa|1|Dirección General|4100-01",
             "D 3|ALM|Almacén||?|9||",
             "D 4||Cobranza|Luis Mora|Dependiente|2|Ventas|1105",
         }},
        {reportePuestos(),
         {"Clave Puesto", "Descripción Corta", "Descripción Puesto", "Salario "},
         {"D 1|GER|Gerente|$1,234.50", "D 2||Auxiliar|$0.00"}},
        {reporteSucursales(),
         {"Clave Sucursal", "Descripción Corta", "Descripción Sucursal"},
         {"D 1|MTY|Monterrey", "D 2||CIUDAD DE MÉXICO"}},
        {reporteCentrosDeCosto(),
         {"Clave Centro de Costo", "Descripción Corta", "Descripción Centro de Costo", "Cuenta Contable"},
         {"D 10|ADM|Administración|6100", "D 20||Producción|"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.def.windowClass.toStdString());
        GridReport report(c.def, env->connection, env->log);
        grid::GridModel model;
        report.setUp(model);
        ASSERT_TRUE(report.refresh(model));
        EXPECT_EQ(visibleCaptions(model), c.captions);
        EXPECT_EQ(gridLines(model), c.lines);
        EXPECT_EQ(c.def.caption, c.def.area);
        EXPECT_TRUE(c.def.exportTitle.startsWith(QStringLiteral("Tarvex ")));
    }
    EXPECT_TRUE(env->boxes.messages.isEmpty());
    EXPECT_TRUE(test::logLines(*env).isEmpty());

    // The departments report carries each row's colours for the short
    // description, read as stored.
    GridReport deps(reporteDepartamentos(), env->connection, env->log);
    grid::GridModel model;
    deps.setUp(model);
    ASSERT_TRUE(deps.refresh(model));
    EXPECT_EQ(model.value(0, QStringLiteral("Blue")).toInt(), 30);
    EXPECT_EQ(model.value(0, QStringLiteral("FontRed")).toInt(), 200);
}

// A read that fails empties the grid and writes one text-log line with the
// report's area; no box. Without a connection nothing is read at all.
TEST_F(GridReportTest, FailedReadIsLoggedAndLeavesTheGridEmpty)
{
    GridReportDef def = reportePuestos();
    grid::GridModel model;
    model.setColumns(def.columns);
    ASSERT_TRUE(OpenDataRegistros(db->session(), env->log, def, {}, model));
    ASSERT_EQ(model.sourceRowCount(), 2);

    def.statement.replace(QStringLiteral("From Puestos"), QStringLiteral("From PuestosQueNoExiste"));
    EXPECT_FALSE(OpenDataRegistros(db->session(), env->log, def, {}, model));
    EXPECT_EQ(model.sourceRowCount(), 0);
    const QStringList lines = test::logLines(*env);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("2026/12/17 09:00:00|Reporte Puestos|Error al leer la tabla|Error: |")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("PUESTOSQUENOEXISTE"), Qt::CaseInsensitive)) << lines[0].toStdString();
    EXPECT_TRUE(env->boxes.messages.isEmpty());

    // ConnectDB failing: its own box, no read, an empty grid.
    GridReport report(reportePuestos(), env->connection, env->log);
    report.setUp(model);
    ASSERT_TRUE(report.refresh(model));
    env->state.sDataBase = test::tempDir(QStringLiteral("nada")) + QStringLiteral("/NoExiste.fdb");
    EXPECT_FALSE(report.refresh(model));
    EXPECT_EQ(model.sourceRowCount(), 0);
    ASSERT_EQ(env->boxes.messages.size(), 1);
    EXPECT_TRUE(env->boxes.messages[0].text.startsWith(QStringLiteral("Error al conectarse a la DB: ")));
    EXPECT_FALSE(test::logLines(*env).last().contains(QStringLiteral("Error al leer la tabla")));
}

// The report shows what was there at its last read: rows added in the
// meantime appear on refresh, not before.
TEST_F(GridReportTest, RefreshReadsAgain)
{
    GridReport report(reporteSucursales(), env->connection, env->log);
    grid::GridModel model;
    report.setUp(model);
    ASSERT_TRUE(report.refresh(model));
    ASSERT_EQ(model.sourceRowCount(), 2);

    const auto other = db->openAnotherSession();
    test::execOrFail(*other, QStringLiteral("INSERT INTO Sucursales (ClaveSucursal, DescripcionSucursal) VALUES (3, 'Saltillo')"));
    test::execOrFail(*other, QStringLiteral("UPDATE Sucursales SET DescripcionSucursal = 'Monterrey Centro' WHERE ClaveSucursal = 1"));
    EXPECT_EQ(model.sourceRowCount(), 2);
    const quint64 before = env->connection.session().statementCount();
    ASSERT_TRUE(report.refresh(model));
    EXPECT_EQ(env->connection.session().statementCount() - before, 1u);   // one query per read
    EXPECT_EQ(gridLines(model), (QStringList{"D 1|MTY|Monterrey Centro", "D 2||CIUDAD DE MÉXICO", "D 3||Saltillo"}));
}

// What later members add to a description: conditions with bound values
// (text typed by the user never becomes SQL), groups from a hidden column,
// group and grid totals, a column the statement does not return.
TEST_F(GridReportTest, ConditionsGroupsAndTotalsOfAMember)
{
    GridReportDef def;
    def.windowClass = QStringLiteral("TfraPrueba");
    def.area = QStringLiteral("Reporte Prueba");
    def.statement = QStringLiteral(
        "Select D.ClaveDepartamento, D.DescripcionDepartamento, P.DescripcionDepartamento As Padre "
        "From Departamentos D Left Join Departamentos P On P.ClaveDepartamento = D.ClavePadre");
    def.order = QStringLiteral("Order By D.ClaveDepartamento");
    grid::GridColumn padre(QStringLiteral("Padre"), QStringLiteral("Depende de"));
    padre.visible = false;
    grid::GridColumn clave(QStringLiteral("ClaveDepartamento"), QStringLiteral("Clave"), grid::EditItem::Label);
    clave.footer = grid::Summary::Count;
    clave.groupFooter = grid::Summary::Count;
    grid::GridColumn missing(QStringLiteral("NoDevuelta"), QStringLiteral("Vacía"));
    def.columns = {padre, clave, grid::GridColumn(QStringLiteral("DescripcionDepartamento"), QStringLiteral("Descripción")),
                   missing};
    def.grouping = {QStringLiteral("Padre"), QStringLiteral("NoEsColumna")};
    EXPECT_EQ(groupingColumns(def), QList<int>{0});

    GridReport report(def, env->connection, env->log);
    QString texto = QStringLiteral("x' Or 1=1 --");
    report.conditions = [&] {
        return Conditions{{QStringLiteral("D.ClaveDepartamento >= :Desde"), QStringLiteral("D.DescripcionDepartamento <> :Texto")},
                          {{QStringLiteral(":Desde"), 2}, {QStringLiteral(":Texto"), texto}}};
    };
    EXPECT_EQ(buildStatement(def, report.conditions()),
              def.statement + QStringLiteral(" Where D.ClaveDepartamento >= :Desde And D.DescripcionDepartamento <> :Texto ")
                  + def.order);
    grid::GridModel model;
    report.setUp(model);
    ASSERT_TRUE(report.refresh(model));
    EXPECT_EQ(gridLines(model), (QStringList{
                                    "G0 Depende de: ",
                                    "D 3|Almacén|",
                                    "F 1||",
                                    "G0 Depende de: Dirección General",
                                    "D 2|Ventas|",
                                    "F 1||",
                                    "G0 Depende de: Ventas",
                                    "D 4|Cobranza|",
                                    "F 1||",
                                }));
    EXPECT_EQ(model.footerText(1), QStringLiteral("3"));

    // The filter values are read at each refresh.
    texto = QStringLiteral("Ventas");
    ASSERT_TRUE(report.refresh(model));
    EXPECT_EQ(model.sourceRowCount(), 2);
}

// The developer tool reads a report as its window does and writes its
// exports, on a database no other process holds open.
TEST(GridReportDevTool, ListsAndExportsAReport)
{
    const QString tool = qEnvironmentVariable("TARVEX_BUILD_DIR") + QStringLiteral("/tools/tarvex-dev/tarvex-dev");
    if (!QFileInfo(tool).isExecutable())
        GTEST_SKIP() << "tarvex-dev no está compilado";
    QString path;
    {
        auto own = test::TestDatabase::create(QStringLiteral("herramienta"));
        ASSERT_TRUE(own);
        test::fillCatalogues(own->session());
        path = own->path();
    }   // closed: the tool's own embedded engine opens the file
    const QString txt = test::tempDir(QStringLiteral("herramienta-salida")) + QStringLiteral("/puestos.txt");
    auto run = [&](const QStringList& args, QString* out) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ISC_PASSWORD"), test::embeddedSettings(path).password);
        p.setProcessEnvironment(env);
        p.start(tool, args);
        if (!p.waitForFinished(60000))
            return -1;
        *out = QString::fromUtf8(p.readAllStandardOutput());
        return p.exitCode();
    };
    QString out;
    ASSERT_EQ(run({QStringLiteral("listado"), path, QStringLiteral("TfraReportePuestos"), txt}, &out), 0);
    EXPECT_EQ(out.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{"Clave Puesto\tDescripción Corta\tDescripción Puesto\tSalario ", "1\tGER\tGerente\t$1,234.50",
                           "2\t\tAuxiliar\t$0.00"}));
    QFile f(txt);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(QStringLiteral("1\tGER\tGerente\t$1,234.50\r\n")));
    EXPECT_EQ(run({QStringLiteral("listado"), path, QStringLiteral("TfraReporteNinguno")}, &out), 2);
}
