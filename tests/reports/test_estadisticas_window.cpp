// The statistics window, offscreen: the lookups typed with Enter and their
// messages, the scope check, the grid and the bar chart after a refresh, the
// chart menu (axes, picture saved as a bitmap, 2D and 3D and back), and the
// demo company's figures equal to its attendance rows. Pictures for the
// documentation when TARVEX_SCREENSHOT_DIR names a folder (the 3D view needs
// an OpenGL screen: run under xvfb-run with QT_QPA_PLATFORM=xcb).
#include "attendance/engine/scenario.h"
#include "attendance/logic/escenario_control.h"
#include "core/logic/connection.h"
#include "core/ui/window_factory.h"
#include "platform/grid/gridview.h"
#include "reports/estadisticas/ui/estadisticas_window.h"
#include "tests/dialogs/gridreport_fixture.h"
#include "tests/support/demo.h"

#include <QAction>
#include <QApplication>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedBarSeries>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <QValueAxis>
#include <Q3DBars>
#include <gtest/gtest.h>

using namespace tarvex;
using namespace tarvex::reports;

// Drives a shown TfrmEstadisticas with keys, clicks and menu actions, then reads back its labels,
// grid model, chart and the message boxes recorded by the test services. The fixture's tests share
// two attendance rows of 2025, inserted once, and each test builds its own services and window
// over them. A refresh takes the year, metric, period and current tab from the widgets, so a test
// sets these before it clicks btnRefresh. The demo test stands apart, with a database of its own
// and an SQL sum to compare with.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Reads the source rows, not the view's, with each cell as the grid displays it; a row comes out
// as "1a de Mar|1.50|100.00|0".
QStringList filas(const grid::GridModel& m)
{
    QStringList out;
    for (int r = 0; r < m.sourceRowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m.columns().size(); ++c)
            cells << m.displayText(r, c);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// The Return key is what starts the lookup: setText alone counts as a key set by the program,
// which is not looked up even on leaving the box.
void enter(QLineEdit* e, const QString& text)
{
    e->setText(text);
    QTest::keyClick(e, Qt::Key_Return);
}

// Goes by the platform name only, so it needs the application object to exist; any platform other
// than offscreen is taken to be able to show the 3D view.
bool hay3D() { return QGuiApplication::platformName() != QLatin1String("offscreen"); }

// Department 905 and its one employee, 501, are stored once for the suite; the window and its
// services are new for each test, so messages and chosen keys do not carry over.
class EstadisticasWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        db::Session& s = test::TestDatabase::shared().session();
        test::execOrFail(s, QStringLiteral("INSERT INTO Departamentos (ClaveDepartamento, DescripcionDepartamento) VALUES (905, 'Ventas')"));
        test::execOrFail(s, QStringLiteral("INSERT INTO Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno, "
                                           "ClaveDepartamento, FechaDeContratacion) VALUES (501, 'Ana', 'Ruiz', 'Paz', 905, "
                                           "'2000-01-03')"));
        // The parameters are the day, the entry, the minutes late and the overtime; the other
        // figures are the same for both rows. Both statuses are 'S', so the days count as
        // complete.
        const QString dia = QStringLiteral(
            "INSERT INTO Asistencia (NumAsistencia, ClaveEmpleado, Fecha, Entrada, StatusEntrada, StatusSalida, Retardo, "
            "Tolerancia, MinutosTrabajados, MinutosDeComida, TiempoExtraAutorizado) "
            "VALUES (GEN_ID(NumAsistencia, 1), 501, ?, ?, 'S', 'S', ?, 10, 540, 60, ?)");
        // 20 minutes late against a tolerance of 10: this is the late arrival that the chart menu
        // test counts.
        test::execOrFail(s, dia, {QDate(2025, 1, 16), QDateTime(QDate(2025, 1, 16), QTime(8, 20)), 20, 0});
        // 90 minutes of overtime, which show as 1.50 hours in the first fortnight of March.
        test::execOrFail(s, dia, {QDate(2025, 3, 3), QDateTime(QDate(2025, 3, 3), QTime(8, 0)), 0, 90});
    }

    void SetUp() override
    {
        env = test::servicesForThisTest(test::TestDatabase::shared());
        // Connected before the window is built on these services. A failed ASSERT here skips the
        // test body, but TearDown still runs, and its resets accept empty pointers.
        ASSERT_TRUE(env->connection.ConnectDB());
        w = std::make_unique<TfrmEstadisticas>(*env->services);
        w->resize(1300, 640);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }
    void TearDown() override
    {
        // The window goes first because it was built on the services that env owns.
        w.reset();
        env.reset();
    }

    std::unique_ptr<test::ServicesFixture> env;
    std::unique_ptr<TfrmEstadisticas> w;
};

} // namespace

TEST_F(EstadisticasWindowTest, OpensEmptyOnThisYear)
{
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Estadísticas"));
    // The window opens on 2026 while the fixture's rows are of 2025, so a test that wants figures
    // must set the year itself.
    EXPECT_EQ(w->seAnio->value(), 2026);
    EXPECT_EQ(w->cbTipoIncidencia->currentText(), QStringLiteral("Faltas o Ausentismo"));
    EXPECT_EQ(w->cbPeriodo->currentText(), QStringLiteral("Mensual"));
    EXPECT_EQ(w->cxPageControl->currentIndex(), 0);
    EXPECT_EQ(w->cxIncidencias->model().sourceRowCount(), 0);
    EXPECT_TRUE(w->grafica()->series().isEmpty());
    EXPECT_TRUE(w->mnuEjes->isChecked());
    EXPECT_FALSE(w->mnu3D->isChecked());
    // The first column's caption is there before any refresh and follows the period: "Mes" here,
    // "Quincena" after a refresh by fortnight.
    EXPECT_EQ(w->cxIncidencias->model().columns()[0].caption, QStringLiteral("Mes"));
}

TEST_F(EstadisticasWindowTest, LookupsKeepTheChosenKey)
{
    // Tab 1 is the department's. Refreshing with no key chosen gives the first of the three
    // messages checked below, the key 0 gives the second, and 905 gives none.
    w->cxPageControl->setCurrentIndex(1);
    QTest::mouseClick(w->btnRefresh, Qt::LeftButton);
    enter(w->edClaveDepartamento, QStringLiteral("0"));
    enter(w->edClaveDepartamento, QStringLiteral("905"));
    EXPECT_EQ(w->lblClaveDepartamento->text(), QStringLiteral("905"));
    EXPECT_EQ(w->lblDescripcionDepartamento->text(), QStringLiteral(" Ventas"));
    // A key that is not registered empties the description; the key chosen
    // before stays for the statistics.
    enter(w->edClaveDepartamento, QStringLiteral("906"));
    EXPECT_EQ(w->lblClaveDepartamento->text(), QStringLiteral("905"));
    EXPECT_EQ(w->lblDescripcionDepartamento->text(), QString());
    EXPECT_EQ(env->boxes.texts(), (QStringList{"Seleccione un departamento", "La clave no puede ser cero",
                                               "La clave de departamento 906 no ha sido registrada"}));

    // The key event is sent straight to the box, so the lookup works although the department tab
    // is the current one.
    enter(w->edClaveEmpleado, QStringLiteral("501"));
    EXPECT_EQ(w->lblClaveEmpleado->text(), QStringLiteral("501"));
    EXPECT_EQ(w->lblNombre->text(), QStringLiteral("Ana Ruiz Paz"));
    EXPECT_EQ(w->claveEmpleadoEtiqueta(), 501);
    // Clears the chosen employee and puts the box back to 0.
    w->NuevoEmpleado();
    EXPECT_EQ(w->lblClaveEmpleado->text(), QString());
    EXPECT_EQ(w->edClaveEmpleado->text(), QStringLiteral("0"));
}

// A key typed and left (Tab, a click elsewhere) is taken as Enter takes it;
// a key the program sets is not looked up on leaving.
TEST_F(EstadisticasWindowTest, LeavingAKeyBoxTakesTheKey)
{
    // Focus moves between widgets only in an active window, and leaving the box depends on that.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->cxPageControl->setCurrentIndex(1);
    const struct {
        const char* salida;
    } casos[] = {{"Tab"}, {"clic en Año"}};
    // Both ways of leaving must give the same result. The key label is cleared on each pass, so
    // the 905 of the first cannot satisfy the second.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.salida);
        w->NuevoEmpleado();
        w->lblClaveDepartamento->clear();
        w->edClaveDepartamento->setFocus();
        w->edClaveDepartamento->selectAll();
        // Typed key by key over the selected text, because an edit by the user is what makes
        // leaving the box look the key up.
        QTest::keyClicks(w->edClaveDepartamento, QStringLiteral("905"));
        if (QLatin1String(c.salida) == QLatin1String("Tab"))
            QTest::keyClick(w->edClaveDepartamento, Qt::Key_Tab);
        else
            w->seAnio->setFocus(Qt::MouseFocusReason);
        // Lets pending events run before the labels are read; the check that follows makes sure
        // the focus really left the box.
        QApplication::processEvents();
        EXPECT_FALSE(w->edClaveDepartamento->hasFocus());
        EXPECT_EQ(w->lblClaveDepartamento->text(), QStringLiteral("905"));
        EXPECT_EQ(w->lblDescripcionDepartamento->text(), QStringLiteral(" Ventas"));
    }
    env->boxes.messages.clear();
    // The refresh must find the key taken on leaving; otherwise it would ask for a department.
    QTest::mouseClick(w->btnRefresh, Qt::LeftButton);
    EXPECT_FALSE(env->boxes.texts().contains(QStringLiteral("Seleccione un departamento")));
    // Enter takes it once: leaving afterwards does not ask again.
    w->edClaveDepartamento->setFocus();
    w->edClaveDepartamento->selectAll();
    QTest::keyClicks(w->edClaveDepartamento, QStringLiteral("906"));
    QTest::keyClick(w->edClaveDepartamento, Qt::Key_Return);
    w->seAnio->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    // 906 is not registered, so each lookup adds a message: exactly one means that Return looked
    // it up and leaving did not repeat it.
    EXPECT_EQ(env->boxes.texts().count(QStringLiteral("La clave de departamento 906 no ha sido registrada")), 1);
    // A key set by the program and left is not looked up.
    env->boxes.messages.clear();
    w->edClaveDepartamento->setFocus();
    // 907 is not registered either, so a lookup on leaving would show up as a message.
    w->edClaveDepartamento->setText(QStringLiteral("907"));
    w->seAnio->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    EXPECT_TRUE(env->boxes.messages.isEmpty());
}

TEST_F(EstadisticasWindowTest, RefreshFillsGridAndChart)
{
    w->seAnio->setValue(2025);
    // The combo boxes list their entries in the order of the enums, so the enum value serves as
    // the index.
    w->cbTipoIncidencia->setCurrentIndex(int(Metrica::TiempoExtra));
    w->cbPeriodo->setCurrentIndex(int(Granularidad::Quincenal));
    w->cxPageControl->setCurrentIndex(1);
    enter(w->edClaveDepartamento, QStringLiteral("905"));
    // An employee chosen on "General" is not used on another tab.
    enter(w->edClaveEmpleado, QStringLiteral("9999"));
    QTest::mouseClick(w->btnRefresh, Qt::LeftButton);
    // The reference is kept across both refreshes: the second one must refill this same model, as
    // the row count at the end shows.
    const grid::GridModel& m = w->cxIncidencias->model();
    ASSERT_EQ(m.sourceRowCount(), 25);
    EXPECT_EQ(m.columns()[0].caption, QStringLiteral("Quincena"));
    // 24 fortnights and the total make 25 rows. March's first fortnight is row (3 - 1) * 2 = 4,
    // and 90 / 60 = 1.50 hours is all the overtime of the year, hence 100 %.
    EXPECT_EQ(filas(m).value(4), QStringLiteral("1a de Mar|1.50|100.00|0"));
    EXPECT_EQ(filas(m).value(24), QStringLiteral("Total|1.50|100.00|0"));
    EXPECT_EQ(w->grafica()->title(), QStringLiteral("Tiempo extra <br> (Quincenal) "));
    ASSERT_EQ(w->grafica()->series().size(), 1);
    auto* serie = qobject_cast<QStackedBarSeries*>(w->grafica()->series().first());
    ASSERT_TRUE(serie);
    EXPECT_EQ(serie->count(), 24) << "one bar per fortnight, none for the total";
    // Each period has a bar set of its own, which is what lets neighbouring bars differ in colour;
    // set 4 holds its value at category 4, its own place on the axis.
    EXPECT_DOUBLE_EQ(serie->barSets()[4]->at(4), 1.5);
    EXPECT_NE(serie->barSets()[4]->color(), serie->barSets()[5]->color());

    // "Ejes" hides and shows the axes.
    w->mnuEjes->trigger();
    for (QAbstractAxis* a : w->grafica()->axes())
        EXPECT_FALSE(a->isVisible());
    w->mnuEjes->trigger();
    for (QAbstractAxis* a : w->grafica()->axes())
        EXPECT_TRUE(a->isVisible());

    // Another refresh replaces the series.
    w->cbPeriodo->setCurrentIndex(int(Granularidad::Semanal));
    QTest::mouseClick(w->btnRefresh, Qt::LeftButton);
    ASSERT_EQ(w->grafica()->series().size(), 1);
    EXPECT_EQ(qobject_cast<QStackedBarSeries*>(w->grafica()->series().first())->count(), 54);
    EXPECT_EQ(w->grafica()->axes().size(), 2) << "the axes of the last refresh only";
    EXPECT_EQ(m.sourceRowCount(), 55);
    // Only the unregistered employee key may have left a message; neither refresh adds one.
    EXPECT_TRUE(env->boxes.messages.isEmpty() || env->boxes.texts() == QStringList{"La clave de Empleado 9999 no ha sido registrada"});
}

TEST_F(EstadisticasWindowTest, ChartMenu)
{
    // The General tab stays current with no employee chosen, so the refresh covers the whole
    // company.
    w->seAnio->setValue(2025);
    w->cbTipoIncidencia->setCurrentIndex(int(Metrica::NumeroDeRetardos));
    QTest::mouseClick(w->btnRefresh, Qt::LeftButton);
    const QStringList texts{w->mnuCopiarGrafica->text(), w->mnuGuardarComo->text(), w->mnuImprimir->text(),
                            w->mnu3D->text(), w->mnuEjes->text()};
    EXPECT_EQ(texts, (QStringList{"Copiar", "Guardar como...", "Imprimir", "3D", "Ejes"}));

    // "Guardar como...": a bitmap under the name given; no name, no file.
    const QString file = QDir(env->folder).filePath(QStringLiteral("grafica"));
    // Answers for the two dialogs in turn: a path without a suffix, then an empty one, which
    // stands for a cancelled dialog.
    env->dialogs.answers = {file, QString()};
    w->mnuGuardarComo->trigger();
    w->mnuGuardarComo->trigger();
    ASSERT_EQ(env->dialogs.dialogs.size(), 2);
    EXPECT_EQ(env->dialogs.dialogs[0].filter, QStringLiteral("Bitmaps (*.bmp)"));
    EXPECT_EQ(env->dialogs.dialogs[0].defaultSuffix, QStringLiteral("bmp"));
    QImage saved(file + QStringLiteral(".bmp"), "BMP");
    EXPECT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), w->ChartIncidencias->size());
    // Two dialogs but a single bitmap: the cancelled one wrote nothing.
    EXPECT_EQ(QDir(env->folder).entryList({QStringLiteral("*.bmp")}).size(), 1);

    // "Copiar": the picture on the clipboard.
    QApplication::clipboard()->clear();
    w->mnuCopiarGrafica->trigger();
    // The clipboard was emptied first, so a picture of this size can only come from "Copiar".
    EXPECT_EQ(QApplication::clipboard()->image().size(), w->ChartIncidencias->size());

    // The skip comes after the 2D checks, so these run on every platform.
    if (!hay3D())
        GTEST_SKIP() << "the 3D view needs an OpenGL screen";
    w->mnu3D->trigger();
    ASSERT_TRUE(w->barras3D());
    EXPECT_NE(w->pnlGrafica->currentWidget(), w->ChartIncidencias);
    ASSERT_EQ(w->barras3D()->seriesList().size(), 1);
    // The 3D chart holds a single row with 12 bars, one per month and none for the total.
    EXPECT_EQ(w->barras3D()->seriesList().first()->dataProxy()->array()->at(0)->size(), 12);
    w->mnu3D->trigger();
    EXPECT_EQ(w->pnlGrafica->currentWidget(), w->ChartIncidencias);
}

// The demo company: the hours of each week of this year equal the sum of
// its attendance rows with entry and exit before today.
TEST(EstadisticasDemo, DemoCompanyWeeks)
{
    auto t = test::TestDatabase::create(QStringLiteral("demo"));
    ASSERT_TRUE(t);
    QString error;
    ASSERT_TRUE(test::cargaDemo(*t, {}, &error)) << error.toStdString();

    test::ServicesFixture fx(*t, QStringLiteral("demo"));
    ASSERT_TRUE(fx.connection.ConnectDB());
    TfrmEstadisticas w(*fx.services);
    // The database's own date gives the year, the end of the sum and the "today" of the query on
    // employee 20, so these agree with each other.
    const QDate hoy = t->session().scalar(QStringLiteral("SELECT CURRENT_DATE FROM RDB$DATABASE")).toDate();
    w.seAnio->setValue(hoy.year());
    w.cbTipoIncidencia->setCurrentIndex(int(Metrica::HorasDelabor));
    w.cbPeriodo->setCurrentIndex(int(Granularidad::Semanal));
    w.resize(1360, 700);
    w.show();
    QApplication::processEvents();
    QTest::mouseClick(w.btnRefresh, Qt::LeftButton);
    // The same rule as the hours metric: worked minutes less the meal, a null meal counting as 0,
    // on days with entry and exit from 1 January up to but not including today. A day of 540 with
    // a meal of 60 adds 480.
    const double minutos =
        t->session()
            .scalar(QStringLiteral("SELECT SUM(MinutosTrabajados - COALESCE(MinutosDeComida, 0)) FROM Asistencia "
                                   "WHERE StatusEntrada = 'S' AND StatusSalida = 'S' AND Entrada >= ? AND Entrada < ?"),
                    {QDate(hoy.year(), 1, 1), hoy})
            .toDouble();
    // A sum without rows is null and reads as 0, and an empty year would then match the window
    // without proving anything.
    ASSERT_GT(minutos, 0);
    // The last row is the total in hours, hence the division by 60; the margin only absorbs
    // rounding from adding up the weeks.
    EXPECT_NEAR(w.estadistica().filas.last().Valor, minutos / 60.0, 1e-9);
    EXPECT_TRUE(fx.boxes.messages.isEmpty()) << test::text(fx.boxes.texts());

    // Employee 20 was hired some months after his plan began: the months of
    // that year before his hiring hold no absence.
    const QDate alta = t->session()
                           .scalar(QStringLiteral("SELECT CAST(FechaDeContratacion AS DATE) FROM Empleados "
                                                  "WHERE ClaveEmpleado = 20"))
                           .toDate();
    ASSERT_TRUE(alta.isValid());
    // Metric, period and scope keep the defaults of the query; the loop below reads its rows as
    // months, with January at index 0.
    ConsultaEstadistica c;
    c.anio = alta.year();
    c.clave = 20;
    c.hoy = hoy;
    Estadistica faltas;
    QString fallo;
    ASSERT_TRUE(calculaEstadistica(t->session(), c, faltas, &fallo)) << fallo.toStdString();
    // For a hiring in June this checks rows 0 to 4; for one in January there is nothing to check.
    // Absences and incidents are added so that either one fails the test.
    for (int mes = 1; mes < alta.month(); ++mes)
        EXPECT_EQ(faltas.filas[mes - 1].Valor + faltas.filas[mes - 1].Incidencias, 0)
            << faltas.filas[mes - 1].Periodo.toStdString();

    // From here on the test only saves pictures, and without a folder it ends as passed.
    const QString dir = qEnvironmentVariable("TARVEX_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    w.cxIncidencias->view()->scrollToBottom();
    QApplication::processEvents();
    w.grab().save(QDir(dir).filePath(QStringLiteral("estadisticas.png")));
    w.cxPageControl->setCurrentIndex(1);
    enter(w.edClaveDepartamento, QStringLiteral("3"));
    w.cbTipoIncidencia->setCurrentIndex(int(Metrica::Faltas));
    w.cbPeriodo->setCurrentIndex(int(Granularidad::Mensual));
    QTest::mouseClick(w.btnRefresh, Qt::LeftButton);
    QApplication::processEvents();
    w.grab().save(QDir(dir).filePath(QStringLiteral("estadisticas-departamento.png")));
    if (!hay3D())
        return;
    // Back to the General tab, since the current tab decides the scope of the refresh.
    w.cxPageControl->setCurrentIndex(0);
    w.cbTipoIncidencia->setCurrentIndex(int(Metrica::HorasDelabor));
    w.cbPeriodo->setCurrentIndex(int(Granularidad::Semanal));
    QTest::mouseClick(w.btnRefresh, Qt::LeftButton);
    w.cxIncidencias->view()->scrollToBottom();
    w.mnu3D->trigger();
    // Gives the 3D view time to draw before its picture is taken.
    QTest::qWait(800);
    // The 3D view is a window of its own: the picture joins the window's
    // grab and the view's own rendering.
    QImage shot = w.grab().toImage();
    const QImage tres = w.imagenGrafica();
    {
        // The block ends the painter before the image is saved. mapTo turns the panel's corner
        // into window coordinates, so the 3D picture lands where the panel stands.
        QPainter p(&shot);
        p.drawImage(w.pnlGrafica->mapTo(&w, QPoint(0, 0)), tres);
    }
    shot.save(QDir(dir).filePath(QStringLiteral("estadisticas-3d.png")));
}
