// The windows of the punctuality, overtime, worked-time, incomplete-days and
// incidents reports: opened through the main window's factory, their grids,
// the incomplete-days kind applied at the next load, and (with
// TARVEX_SCREENSHOT_DIR set) a picture of each over the demo company.
#include "attendance/engine/scenario.h"
#include "attendance/logic/escenario_control.h"
#include "core/logic/login_state.h"
#include "core/ui/window_factory.h"
#include "platform/grid/gridview.h"
#include "platform/grid/groupbox.h"
#include "reports/ui/miembros_dia_windows.h"
#include "tests/attendance/engine_fixture.h"
#include "tests/support/demo.h"
#include "tests/support/services_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTreeView>

using namespace tarvex;
using namespace tarvex::reports;

namespace {

// Opens the report windows by class name through the window factory, over a test database, and
// checks what they show. A fixture test inserts its rows, gets a window from abre, and lets
// periodo set the dates and load, after which it reads the grid model. Changing a choice on the
// window does not reload by itself, so each new condition needs another refresh. The services in
// svc are made anew for each test and outlive its windows, which are locals of the test body. The
// demo test stands apart, with its own database and services.
class VentanasDiaTest : public test::EngineTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first, so that what it prepares is in place before testDb() is
        // handed to the services.
        EngineTest::SetUp();
        svc = std::make_unique<test::ServicesFixture>(testDb(), QStringLiteral("ventanas"));
    }

    // The window of `clase` as the main window opens it.
    std::unique_ptr<MarcoReporteWindow> abre(const char* clase)
    {
        const core::WindowFactory f = core::windowFactory(QString::fromLatin1(clase));
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
        // returning void. A failure therefore comes back as a null pointer, and callers must
        // assert the window before using it.
        EXPECT_TRUE(bool(f)) << clase;
        if (!f)
            return nullptr;
        // With no Qt parent, the window belongs solely to the returned pointer and is destroyed
        // when the test drops it.
        auto* w = qobject_cast<MarcoReporteWindow*>(f(**svc, nullptr));
        EXPECT_NE(w, nullptr) << clase;
        return std::unique_ptr<MarcoReporteWindow>(w);
    }
    // A chosen period over the two dates, then a load.
    static void periodo(MarcoReporteWindow& w, const QDate& ini, const QDate& fin)
    {
        // A null QTime with a valid date gives midnight, so passing the same day twice loads that
        // one day. Dates and period must both be set before the refresh, which is what reads the
        // rows.
        w.TraeFechasPeriodo(QDateTime(ini, QTime()), QDateTime(fin, QTime()));
        w.TraePeriodo(1, QStringLiteral("Período: 1 Semanal"));
        w.btnRefreshClick();
    }

    std::unique_ptr<test::ServicesFixture> svc;
};

TEST_F(VentanasDiaTest, EachWindowOpensWithItsTextsAndASortableGrid)
{
    struct Caso {
        const char* clase;
        const char* titulo;
        const char* primera;   // caption of the first grid column
        bool agrupa;
    } const casos[] = {
        {"TfraReportePuntualidad", "Reporte de Puntualidad", "Calendario", false},
        {"TfraReporteTiempoExtra", "Reporte de Tiempo Extra", "Calendario", true},
        {"TfraReporteTiempoLaborado", "Reporte de Tiempo Laborado", "Calendario", true},
        {"TfraReporteDiasIncompletos", "Días Incompletos", "Calendario", false},
        {"TfraReporteIncidencias", "Reporte de Incidencias", "Clave Empleado", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.clase);
        auto w = abre(c.clase);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.titulo));
        EXPECT_TRUE(w->gcRegistros->view()->isSortingEnabled());
        // isHidden() is used since the window is never shown here: isVisible() would be false for
        // each child, while isHidden() tells whether the box itself was hidden.
        EXPECT_FALSE(w->gcRegistros->groupBox()->isHidden());
        // fromLatin1 is enough for these plain ASCII captions; one with an accent would need
        // fromUtf8, as the title has.
        EXPECT_EQ(w->modelo().columns().value(0).caption, QString::fromLatin1(c.primera));
        EXPECT_EQ(!w->modelo().grouping().isEmpty(), c.agrupa);
        EXPECT_FALSE(w->marco().miembro().plantillas.isEmpty());
    }
}

// The punctuality, overtime and worked-time reports write "N reg en S seg"
// of the rows shown after a load, as the frame does; the incomplete-days and
// incidents reports write none.
TEST_F(VentanasDiaTest, WhichReportsWriteTheStatusBarText)
{
    const QDate d(2025, 3, 4);
    insert(QStringLiteral("Empleados"), {{"ClaveEmpleado", 1}, {"Nombre", QStringLiteral("ANA")}, {"ClavePlan", 0}});
    // The day has an entry twenty minutes late and no exit. Punctuality can list it, while
    // overtime wants both marks, so its text must appear even for an empty list, as "0 reg en
    // ...". For incomplete days it is a missing exit, the kind selected at opening.
    insert(QStringLiteral("Asistencia"), {{"NumAsistencia", 1}, {"ClaveEmpleado", 1}, {"Fecha", d}, {"Tipo", 0},
                                          {"StatusEntrada", QStringLiteral("S")}, {"StatusSalida", QStringLiteral("N")},
                                          {"Entrada", QDateTime(d, QTime(8, 0))}, {"Salida", QDateTime(d, QTime(17, 0))},
                                          {"RegistroEntrada", QDateTime(d, QTime(8, 20))}, {"Retardo", 20}});
    const struct {
        const char* clase;
        bool texto;
    } casos[] = {{"TfraReportePuntualidad", true},       {"TfraReporteTiempoExtra", true},
                 {"TfraReporteTiempoLaborado", true},    {"TfraReporteDiasIncompletos", false},
                 {"TfraReporteIncidencias", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.clase);
        // Set before the window opens, so texts written while opening count too. It captures this
        // turn's list by reference and so is replaced on each turn.
        QStringList textos;
        (**svc).status = [&textos](int panel, const QString& t) {
            if (panel == 0)
                textos << t;
        };
        auto w = abre(c.clase);
        ASSERT_TRUE(w);
        periodo(*w, d, d);
        EXPECT_EQ(!textos.isEmpty(), c.texto) << textos.join(QLatin1Char('|')).toStdString();
        if (c.texto) {
            // EXPECT lets the test go on after a failure, so the empty list is handled before
            // last(). The seconds vary from run to run, hence only the start of the text is
            // compared.
            const QString ultimo = textos.isEmpty() ? QString() : textos.last();
            EXPECT_TRUE(ultimo.startsWith(QString::number(w->modelo().sourceRowCount()) + QStringLiteral(" reg en ")))
                << ultimo.toStdString();
        }
    }
}

// The kind list starts at "Falta Salida"; another kind lists its days only
// from the next load on.
TEST_F(VentanasDiaTest, IncompleteDaysKindAppliesAtTheNextLoad)
{
    const QDate d(2025, 3, 4);
    insert(QStringLiteral("Empleados"), {{"ClaveEmpleado", 1}, {"Nombre", QStringLiteral("ANA")}, {"ClavePlan", 0}});
    // The entry is the missing mark, so the kind selected at opening must not list this day.
    insert(QStringLiteral("Asistencia"), {{"NumAsistencia", 1}, {"ClaveEmpleado", 1}, {"Fecha", d}, {"Tipo", 0},
                                          {"StatusEntrada", QStringLiteral("N")}, {"StatusSalida", QStringLiteral("S")},
                                          {"RegistroSalida", QDateTime(d, QTime(17, 0))}});
    auto w = abre("TfraReporteDiasIncompletos");
    ASSERT_TRUE(w);
    auto* v = static_cast<DiasIncompletosWindow*>(w.get());
    EXPECT_EQ(v->cbTipo->currentText(), QStringLiteral("Falta Salida"));
    periodo(*w, d, d);
    EXPECT_EQ(w->modelo().sourceRowCount(), 0);
    v->cbTipo->setCurrentIndex(0);   // "Falta Entrada"
    // Still zero: choosing another kind leaves the loaded rows alone.
    EXPECT_EQ(w->modelo().sourceRowCount(), 0);
    w->btnRefreshClick();
    // Fatal on purpose, as the cells of row 0 are read next.
    ASSERT_EQ(w->modelo().sourceRowCount(), 1);
    // The missing mark shows as an empty cell.
    EXPECT_TRUE(w->modelo().displayText(0, w->modelo().columnIndex(QStringLiteral("RegistroEntrada"))).isEmpty());
    EXPECT_EQ(w->modelo().displayText(0, w->modelo().columnIndex(QStringLiteral("RegistroSalida"))),
              QStringLiteral("17:00"));
}

// A plain TEST needs a suite name of its own, since googletest does not allow TEST and TEST_F
// under the same one.
TEST(VentanasDiaDemo, ScreenshotsOverTheDemoCompany)
{
    const QString dir = qEnvironmentVariable("TARVEX_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "TARVEX_SCREENSHOT_DIR no está definido";
    auto t = test::TestDatabase::create(QStringLiteral("demo"));
    ASSERT_TRUE(t);
    // Some authorised overtime, incidents and painted catalogue entries on
    // top of the demo company.
    const QString extra = QStringLiteral(
        "\ntiempoextra 4 hoy-3 01:15\ntiempoextra 4 hoy-4 01:20\ntiempoextra 4 hoy-5 01:10\n"
        "tiempoextra 1 hoy-3 01:00\ntiempoextra 2 hoy-4 00:45\n"
        "incidencia 20 hoy-8 A 100\nincidencia 20 hoy-7 A 100\nincidencia 5 hoy-9 A 1\nincidencia 18 hoy-2 B 2\n");
    QString error;
    ASSERT_TRUE(test::cargaDemo(*t, extra, &error)) << error.toStdString();
    // The colours go in after the load because they update catalogue rows that must already exist.
    ASSERT_TRUE(t->session().exec(QStringLiteral("UPDATE CatalogoIncidencias SET Red = 192, Green = 0, Blue = 0, FontRed = 255, "
                                                 "FontGreen = 255, FontBlue = 255 WHERE ClaveIncidencia = 100")));
    // Only the background changes here; the font colours stay as loaded.
    ASSERT_TRUE(t->session().exec(QStringLiteral("UPDATE CatalogoIncidencias SET Red = 255, Green = 235, Blue = 156 "
                                                 "WHERE ClaveIncidencia IN (1, 2)")));
    ASSERT_TRUE(t->session().exec(QStringLiteral("UPDATE CatalogoIncidencias SET Red = 189, Green = 215, Blue = 238 "
                                                 "WHERE ClaveIncidencia = 200")));

    test::ServicesFixture fx(*t, QStringLiteral("demo"));
    fx.state.sTarvexs = core::allRights();
    fx.state.sRazonSocial = QStringLiteral("INDUSTRIAS DEL NORTE, S.A. DE C.V.");
    // Read once, so that all the windows load the same range.
    const QDate hoy = QDate::currentDate();
    struct Caso {
        const char* clase;
        const char* archivo;
        int tipo;
    } const casos[] = {
        {"TfraReportePuntualidad", "reporte-puntualidad.png", -1},
        {"TfraReporteTiempoExtra", "reporte-tiempo-extra.png", -1},
        {"TfraReporteTiempoLaborado", "reporte-tiempo-laborado.png", -1},
        {"TfraReporteDiasIncompletos", "reporte-dias-incompletos.png", 0},
        {"TfraReporteIncidencias", "reporte-incidencias.png", -1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.clase);
        QWidget* raw = core::windowFactory(QString::fromLatin1(c.clase))(*fx, nullptr);
        std::unique_ptr<MarcoReporteWindow> w(qobject_cast<MarcoReporteWindow*>(raw));
        ASSERT_TRUE(w);
        // -1 marks the windows without a kind list. The guard also protects the cast, which is
        // valid only for the incomplete-days window.
        if (c.tipo >= 0)
            static_cast<DiasIncompletosWindow*>(w.get())->cbTipo->setCurrentIndex(c.tipo);
        // From fourteen days ago to yesterday, which takes in the added overtime and incidents,
        // dated two to nine days back.
        w->TraeFechasPeriodo(QDateTime(hoy.addDays(-14), QTime()), QDateTime(hoy.addDays(-1), QTime()));
        w->TraePeriodo(1, QStringLiteral("Período: 1 Semanal"));
        w->btnRefreshClick();
        EXPECT_GT(w->modelo().sourceRowCount(), 0);
        w->resize(1360, 740);
        w->show();
        // Lets the pending layout and paint events run at the new size before the picture is
        // taken.
        QApplication::processEvents();
        // The .png suffix selects the image format. The folder must already exist, as saving does
        // not create it.
        w->grab().save(QDir(dir).filePath(QString::fromLatin1(c.archivo)));
    }
}

} // namespace
