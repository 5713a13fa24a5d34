// The organisation chart on a fresh embedded database: roots, departments
// below (dependent) and beside (direct) their parent, the heads' names, a
// loop of parents in old data, the chart's layout, and the export to a
// bitmap file read back.
#include "admin/logic/organigrama.h"
#include "admin/ui/organigrama_window.h"
#include "platform/orgchart/orgchart.h"
#include "tests/support/services_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTest>
#include <gtest/gtest.h>

using namespace tarvex;
using namespace tarvex::admin;

namespace {

struct Depto {
    int clave;
    const char* descripcion;
    int padre;
    int jerarquia;
    int titular = 0;
};

class OrganigramaTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        db = test::TestDatabase::create(QStringLiteral("organigrama")).release();
        ASSERT_TRUE(db->session().exec(
            QStringLiteral("INSERT INTO Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno) "
                           "VALUES (5, 'JUAN', 'PÉREZ', 'LÓPEZ')")));
        ASSERT_TRUE(db->session().exec(
            QStringLiteral("INSERT INTO Empleados (ClaveEmpleado, Nombre, ApellidoPaterno) VALUES (6, 'ANA', 'RUIZ')")));
    }
    static void TearDownTestSuite()
    {
        delete db;
        db = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(db->session().exec(QStringLiteral("DELETE FROM Departamentos")));
        fx = std::make_unique<test::ServicesFixture>(*db, QStringLiteral("organigrama"));
        fx->clearLog();
    }
    void departamentos(std::initializer_list<Depto> rows)
    {
        for (const Depto& d : rows)
            ASSERT_TRUE(db->session().exec(
                QStringLiteral("INSERT INTO Departamentos (ClaveDepartamento, DescripcionDepartamento, ClavePadre, "
                               "Jerarquia, Titular, Red, Green, Blue) VALUES (?, ?, ?, ?, ?, ?, 200, 100)"),
                {d.clave, QString::fromUtf8(d.descripcion), d.padre, d.jerarquia, d.titular, d.clave}));
    }
    // Each node as "key<parent key" (0: top level).
    static QStringList arbol(const Organigrama& o)
    {
        QStringList r;
        for (const NodoOrganigrama& n : o.nodos)
            r << QStringLiteral("%1<%2").arg(n.clave).arg(n.padre < 0 ? 0 : o.nodos[size_t(n.padre)].clave);
        return r;
    }

    static test::TestDatabase* db;
    std::unique_ptr<test::ServicesFixture> fx;
};
test::TestDatabase* OrganigramaTest::db = nullptr;

} // namespace

TEST_F(OrganigramaTest, DependentsGoBelowAndDirectDepartmentsBesideTheirParent)
{
    departamentos({
        {1, "DIRECCIÓN ", 0, 2, 5},
        {2, " VENTAS", 1, 0},
        {3, "ASESORÍA", 1, 1, 6},   // beside the root: a top-level box of its own
        {4, "TIENDA", 3, 0, 5},     // below the direct department
        {5, "STAFF", 2, 1},         // beside VENTAS: under the root too
        {6, "SUELTO", 0, 0},        // no root above it: not drawn
        {7, "CONSEJO", 0, 2},
    });
    OrganigramaController ctl(**fx);
    Organigrama o;
    ASSERT_EQ(ctl.NodosPadre(o), ResultadoOrganigrama::Dibujado);
    EXPECT_EQ(arbol(o), (QStringList{"1<0", "2<1", "5<1", "3<0", "4<3", "7<0"}));

    const struct {
        int clave;
        const char* texto;
        FormaNodo forma;
        int ancho, alto;
    } cases[] = {
        // The root keeps its description as stored; the others are trimmed.
        {1, "DIRECCIÓN \n\r\n\rJUAN PÉREZ LÓPEZ", FormaNodo::RectanguloRedondeado, 180, 80},
        {2, "VENTAS\n\r\n\r", FormaNodo::Rectangulo, 160, 80},
        {3, "ASESORÍA\n\r\n\rANA RUIZ", FormaNodo::Rectangulo, 160, 60},   // a head without a second surname
        {4, "TIENDA\n\r\n\rJUAN PÉREZ LÓPEZ", FormaNodo::Rectangulo, 160, 80},
        {5, "STAFF\n\r\n\r", FormaNodo::Rectangulo, 160, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clave);
        const int i = o.indice(c.clave);
        ASSERT_GE(i, 0);
        const NodoOrganigrama& n = o.nodos[size_t(i)];
        EXPECT_EQ(n.texto, QString::fromUtf8(c.texto));
        EXPECT_EQ(n.forma, c.forma);
        EXPECT_EQ(n.ancho, c.ancho);
        EXPECT_EQ(n.alto, c.alto);
        EXPECT_EQ(n.color, QColor(c.clave, 200, 100));
    }
    EXPECT_TRUE(fx->boxes.messages.isEmpty());
}

TEST_F(OrganigramaTest, ALoopOfParentsEndsAndEachDepartmentIsDrawnOnce)
{
    departamentos({
        {10, "RAÍZ", 12, 2},   // its own grandchild's child
        {11, "A", 10, 0},
        {12, "B", 11, 1},
        {13, "C", 13, 0},      // its own parent, hanging from nothing drawn
        {14, "D", 15, 0},      // two departments pointing at each other
        {15, "E", 14, 0},
        {16, "OTRA RAÍZ", 11, 2},   // a root that also hangs beside A
    });
    OrganigramaController ctl(**fx);
    Organigrama o;
    ASSERT_EQ(ctl.NodosPadre(o), ResultadoOrganigrama::Dibujado);
    EXPECT_EQ(arbol(o), (QStringList{"10<0", "11<10", "12<10", "16<10"}));
    EXPECT_TRUE(fx->logText().contains(QStringLiteral("|Organigrama|Departamento repetido en la jerarquía|Clave: 10")));
}

TEST_F(OrganigramaTest, WithoutATopDepartmentTheChartIsEmpty)
{
    departamentos({{1, "VENTAS", 0, 0}, {2, "COMPRAS", 1, 1}});
    OrganigramaController ctl(**fx);
    Organigrama o;
    o.nodos.push_back({});   // what an earlier refresh drew
    EXPECT_EQ(ctl.NodosPadre(o), ResultadoOrganigrama::SinRaices);
    EXPECT_TRUE(o.nodos.empty());
    EXPECT_EQ(fx->boxes.texts(), QStringList{QStringLiteral("No hay departamentos con \"Más alta jerarquía\"")});
}

TEST_F(OrganigramaTest, TheChartLaysChildrenBelowAndFoldsThem)
{
    departamentos({{1, "DIRECCIÓN", 0, 2}, {2, "VENTAS", 1, 0}, {3, "COMPRAS", 1, 0}, {4, "ASESORÍA", 1, 1}});
    OrganigramaWindow w(**fx);
    EXPECT_TRUE(w.dxOrgChart->nodes().empty());   // empty until the first refresh
    w.btnRefreshClick();
    const Organigrama& o = w.organigrama();
    const auto rect = [&](int clave) { return w.dxOrgChart->nodeRect(o.indice(clave)); };
    ASSERT_EQ(w.dxOrgChart->nodes().size(), 4u);

    // Top-down: children under the root, side by side; the direct one level with the root.
    EXPECT_GT(rect(2).top(), rect(1).bottom());
    EXPECT_EQ(rect(2).top(), rect(3).top());
    EXPECT_LT(rect(2).right(), rect(3).left());
    EXPECT_EQ(rect(4).top(), rect(1).top());
    EXPECT_GT(rect(1).center().x(), rect(2).right());   // centred over its children
    EXPECT_LT(rect(1).center().x(), rect(3).left());

    w.btnRotateClick();   // left to right
    EXPECT_TRUE(w.dxOrgChart->rotated());
    EXPECT_GT(rect(2).left(), rect(1).right());
    EXPECT_LT(rect(2).bottom(), rect(3).top());
    w.btnRotateClick();

    w.dxOrgChart->setFolded(o.indice(1), true);
    EXPECT_TRUE(rect(2).isNull());
    EXPECT_FALSE(rect(4).isNull());
    w.dxOrgChart->fullExpand();
    EXPECT_FALSE(rect(2).isNull());

    EXPECT_TRUE(w.dxOrgChart->zoomToFit());   // on when the window opens
    w.btnZoomClick();
    EXPECT_FALSE(w.dxOrgChart->zoomToFit());
    w.btnZoomClick();
    EXPECT_TRUE(w.dxOrgChart->zoomToFit());
}

TEST_F(OrganigramaTest, Screenshot)
{
    const QString dir = qEnvironmentVariable("TARVEX_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "TARVEX_SCREENSHOT_DIR not set";
    departamentos({{1, "DIRECCIÓN GENERAL", 0, 2, 5}, {2, "VENTAS", 1, 0, 6}, {3, "PRODUCCIÓN", 1, 0},
                   {4, "CONTRALORÍA", 1, 1}, {5, "TIENDA CENTRO", 2, 0}, {6, "TIENDA NORTE", 2, 0},
                   {7, "PLANTA 1", 3, 0}, {8, "AUDITORÍA", 4, 0}});
    ASSERT_TRUE(db->session().exec(QStringLiteral("UPDATE Departamentos SET Red = 255, Green = 236, Blue = 179 "
                                                  "WHERE ClaveDepartamento = 1")));
    ASSERT_TRUE(db->session().exec(QStringLiteral("UPDATE Departamentos SET Red = 204, Green = 229, Blue = 255 "
                                                  "WHERE ClaveDepartamento IN (2, 3, 4)")));
    ASSERT_TRUE(db->session().exec(QStringLiteral("UPDATE Departamentos SET Red = 255, Green = 255, Blue = 255 "
                                                  "WHERE ClaveDepartamento > 4")));
    OrganigramaWindow w(**fx);
    w.resize(1000, 520);
    w.show();
    w.btnRefreshClick();
    QTest::qWait(50);
    w.grab().save(dir + QStringLiteral("/organigrama.png"));
    w.btnRotateClick();
    QTest::qWait(50);
    w.grab().save(dir + QStringLiteral("/organigrama-rotado.png"));
}

TEST_F(OrganigramaTest, ExportWritesTheWholeChartAsABitmap)
{
    departamentos({{1, "DIRECCIÓN", 0, 2, 5}, {2, "VENTAS", 1, 0}, {3, "COMPRAS", 1, 0}, {4, "ASESORÍA", 1, 1}});
    OrganigramaWindow w(**fx);
    w.resize(200, 150);   // smaller than the chart: the picture holds all of it anyway
    w.btnRefreshClick();

    const QString carpeta = QDir(fx->folder).filePath(QStringLiteral("Exportaciones"));
    const QString archivo = carpeta + QStringLiteral("/Organigrama.bmp");
    QFile::remove(archivo);
    fx->dialogs.answers.push_back(archivo);
    EXPECT_EQ(w.btnExportClick(), archivo);
    ASSERT_EQ(fx->dialogs.dialogs.size(), 1);
    const auto& d = fx->dialogs.dialogs.first();
    EXPECT_EQ(d.title, QStringLiteral("Tarvex 3 - Organigarma"));
    EXPECT_EQ(QDir(d.folder), QDir(carpeta));
    EXPECT_EQ(d.proposedName, QStringLiteral("Organigrama.bmp"));
    EXPECT_EQ(d.defaultSuffix, QStringLiteral("bmp"));

    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.read(2), QByteArray("BM"));
    f.close();
    QImageReader reader(archivo);
    EXPECT_EQ(reader.format(), QByteArray("bmp"));
    const QImage img = reader.read();
    ASSERT_FALSE(img.isNull());
    // Both levels and both sides of the chart are in the picture.
    const Organigrama& o = w.organigrama();
    QRectF todo;
    for (size_t i = 0; i < o.nodos.size(); ++i)
        todo = todo.united(w.dxOrgChart->nodeRect(int(i)));
    EXPECT_GE(img.width(), int(todo.width()));
    EXPECT_GE(img.height(), int(todo.height()));
    // The root's colour fills the middle of its box.
    const QRectF raiz = w.dxOrgChart->nodeRect(o.indice(1)).translated(-todo.topLeft() + QPointF(16, 16));
    EXPECT_EQ(img.pixelColor(int(raiz.left()) + 6, int(raiz.top()) + 6), QColor(1, 200, 100));
    EXPECT_EQ(fx->shell.opened, QStringList{archivo});

    // No name: the message, and nothing written.
    fx->boxes.messages.clear();
    EXPECT_TRUE(w.btnExportClick().isEmpty());
    EXPECT_EQ(fx->boxes.texts(), QStringList{QStringLiteral("Seleccione un Nombre de Archivo")});

    // A file that cannot be written is a failure, not a success.
    fx->boxes.messages.clear();
    fx->dialogs.answers.push_back(carpeta + QStringLiteral("/no-existe/Organigrama.bmp"));
    EXPECT_TRUE(w.btnExportClick().isEmpty());
    ASSERT_EQ(fx->boxes.messages.size(), 1);
    EXPECT_EQ(fx->boxes.messages.first().icon, ui::MsgIcon::Error);
    EXPECT_EQ(fx->shell.opened.size(), 1);
}

TEST_F(OrganigramaTest, TheChartWidgetEndsOnParentsThatPointForward)
{
    // A node may only hang from an earlier one; any other parent puts it at
    // the top level, so even a loop of parent indexes lays out and folds.
    orgchart::OrgChartView v;
    std::vector<orgchart::Node> nodes(4);
    nodes[0].parent = 2;   // later: top level
    nodes[1].parent = 0;
    nodes[2].parent = 1;
    nodes[3].parent = 3;   // itself: top level
    v.setNodes(nodes);
    EXPECT_EQ(v.nodeRect(0).top(), v.nodeRect(3).top());
    EXPECT_GT(v.nodeRect(1).top(), v.nodeRect(0).bottom());
    EXPECT_GT(v.nodeRect(2).top(), v.nodeRect(1).bottom());
    v.setFolded(0, true);
    EXPECT_FALSE(v.isShown(2));
    EXPECT_TRUE(v.nodeRect(1).isNull());
    EXPECT_FALSE(v.renderImage().isNull());
}
