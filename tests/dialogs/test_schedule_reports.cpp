// The schedule, calendar, holiday, plan and incident-catalogue reports on a
// real database: rows, columns and decoded codes of each member, keys of
// four digits, rows whose schedule, calendar or plan is gone, and an export.
#include "core/ui/window_factory.h"
#include "dialogs/gridreport/logic/schedule_reports.h"
#include "dialogs/gridreport/ui/grid_report_window.h"
#include "platform/grid/gridview.h"
#include "tests/dialogs/gridreport_fixture.h"
#include "tests/platform_grid/grid_fixture.h"

#include <QApplication>
#include <QDir>
#include <QTreeView>
#include <QFile>
#include <QTime>
#include <gtest/gtest.h>

using namespace tarvex;
using namespace tarvex::gridreport;
using tarvex::test::execOrFail;
using tarvex::test::gridLines;
using tarvex::test::text;
using tarvex::test::visibleCaptions;

namespace {

// Runs each report definition through GridReport into a grid model, or through its window, and
// compares the result with expected text. fillSchedules empties and refills the report tables
// before every test, so the expected lines and row counts further down depend on the exact rows
// inserted here. Rows go in out of report order on purpose of the comparison: the order seen in
// the grid has to come from the report. The last test swaps the fixture's services for ones on a
// second, seeded database and checks the reports against that database's own row counts.
void fillSchedules(db::Session& s)
{
    // The tests share one database, so rows left from an earlier fill would show up as extra lines
    // and change the counts.
    for (const char* t : {"Horarios", "CalendarioMaestro", "CalendarioDetalle", "Festivos", "PlanAsistenciaMaestro",
                          "PlanAsistenciaDetalle", "CatalogoIncidencias"})
        execOrFail(s, QStringLiteral("DELETE FROM ") + QLatin1String(t));
    // The last eight columns appear under the captions EA, ED, SA, SD, ECA, ECD, SCA and SCD, in
    // this order. Schedule 1 gives them eight different values (60, 30, 0, 120, 15, 16, 17, 18),
    // so two swapped columns cannot go unnoticed.
    const QString horario = QStringLiteral(
        "INSERT INTO Horarios (ClaveHorario, DescripcionHorario, Tipo, Fecha, Entrada, Salida, EntradaComida, SalidaComida, "
        "MinutosPorTrabajar, MinutosParaComida, Tolerancia, EntradaAntes, EntradaDespues, SalidaAntes, SalidaDespues, "
        "EntradaComidaAntes, EntradaComidaDespues, SalidaComidaAntes, SalidaComidaDespues) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // A night turn (exit before entry) and a type the catalogue does not know.
    execOrFail(s, horario, {1, QStringLiteral("Matutino"), 0, QDateTime(QDate(2026, 1, 5), QTime(10, 30)), QTime(8, 0),
                            QTime(17, 0), QTime(13, 0), QTime(14, 0), 480, 60, 10, 60, 30, 0, 120, 15, 16, 17, 18});
    execOrFail(s, horario, {2, QStringLiteral("Nocturno"), 3, QDateTime(QDate(2026, 2, 1), QTime(9, 0)), QTime(22, 0),
                            QTime(6, 0), QTime(0, 0), QTime(0, 0), 480, 0, 5, 1, 2, 3, 4, 0, 0, 0, 0});
    // Type 9 has no text, so the report prints the number itself, where 0 gives Normal and 3 gives
    // Descanso. No calendar or plan uses this schedule, so it shows in the schedule report alone.
    execOrFail(s, horario, {3, QStringLiteral("Raro"), 9, QDateTime(QDate(2026, 2, 1), QTime(9, 0)), QTime(9, 0),
                            QTime(18, 0), QTime(0, 0), QTime(0, 0), 540, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});

    // The calendar report takes "Fecha Modificación" from this date, not from the schedule's:
    // schedule 1 shows 02/03/2026 under calendar 1 and 03/04/2026 under calendar 1200.
    const QString maestro = QStringLiteral("INSERT INTO CalendarioMaestro (ClaveCalendario, DescripcionCalendario, Fecha) VALUES (?, ?, ?)");
    execOrFail(s, maestro, {1, QStringLiteral("Semana"), QDate(2026, 3, 2)});
    execOrFail(s, maestro, {1200, QStringLiteral("Rotativo"), QDate(2026, 4, 3)});
    const QString detalle = QStringLiteral("INSERT INTO CalendarioDetalle (ClaveCalendario, ClaveHorario, Semana, Dia) VALUES (?, ?, ?, ?)");
    // The values are calendar, schedule, week, day. Week 2 goes in before week 1, and day 7 before
    // day 0, the reverse of the order expected in the grid.
    execOrFail(s, detalle, {1, 2, 2, 1});
    execOrFail(s, detalle, {1, 1, 1, 7});
    execOrFail(s, detalle, {1, 99, 1, 0});   // its schedule is gone
    // Day 8 lies just past the valid range, as day 0 above lies just before it; both must give an
    // empty day name while the rest of the row is still filled.
    execOrFail(s, detalle, {1200, 1, 1, 8});
    // With no calendar 5 to join, both the group text and the modification date come out empty,
    // but the schedule's columns are still read.
    execOrFail(s, detalle, {5, 1, 1, 3});    // its calendar is gone

    const QString festivo = QStringLiteral("INSERT INTO Festivos (Fecha, DescripcionFestivo, Tipo) VALUES (?, ?, ?)");
    execOrFail(s, festivo, {QDate(2027, 1, 1), QStringLiteral("Año Nuevo"), 0});
    execOrFail(s, festivo, {QDate(2026, 12, 12), QStringLiteral("Virgen de Guadalupe"), 1});
    execOrFail(s, festivo, {QDate(2026, 5, 10), QStringLiteral("Día de las Madres"), 2});
    // An unknown holiday type reads as Especial, the same as type 2, unlike schedules and
    // incidents, which print an unknown number. The null description must give an empty cell.
    execOrFail(s, festivo, {QDate(2026, 9, 1), QVariant(), 7});

    const QString plan = QStringLiteral("INSERT INTO PlanAsistenciaMaestro (ClavePlan, DescripcionPlan) VALUES (?, ?)");
    execOrFail(s, plan, {1, QStringLiteral("Oficinas")});
    execOrFail(s, plan, {1500, QStringLiteral("Planta")});
    const QString dia = QStringLiteral(
        "INSERT INTO PlanAsistenciaDetalle (ClavePlan, ID, Fecha, ClaveHorario, ClaveCalendario) VALUES (?, ?, ?, ?, ?)");
    // Plan 1 has two consecutive days on either side of New Year, so it must split into two year
    // groups, with 2026 first although 2027 is inserted first.
    execOrFail(s, dia, {1, 2, QDate(2027, 1, 1), 2, 1});
    execOrFail(s, dia, {1, 1, QDate(2026, 12, 31), 1, 1});
    // The keys 99 are stored in the plan's own row, so they still print; only the columns that
    // come from the missing schedule and calendar are empty.
    execOrFail(s, dia, {1500, 1, QDate(2026, 6, 1), 99, 99});   // schedule and calendar gone
    execOrFail(s, dia, {7, 1, QDate(2026, 6, 2), 1, 1200});     // plan gone

    // The first three colour values are the background, the last three the text.
    const QString inc = QStringLiteral(
        "INSERT INTO CatalogoIncidencias (ClaveIncidencia, DescripcionIncidenciaCorta, DescripcionIncidencia, Fecha, Tipo, "
        "ConGoceDeSueldo, Red, Green, Blue, FontRed, FontGreen, FontBlue) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Pay codes 1 and 2 both read as Si and 0 as No. Type 5 reads as Vacaciones, while type 9
    // below has no text and prints as 9.
    execOrFail(s, inc, {200, QStringLiteral("VAC"), QStringLiteral("Vacaciones"), QDateTime(QDate(2026, 7, 1), QTime(8, 5)), 5, 1,
                        10, 20, 30, 200, 100, 50});
    execOrFail(s, inc, {4, QStringLiteral("SAN"), QStringLiteral("Sanción"), QDateTime(QDate(2026, 7, 2), QTime(9, 0)), 4, 2,
                        255, 255, 255, 0, 0, 0});
    execOrFail(s, inc, {9, QStringLiteral("OTR"), QStringLiteral("Otra"), QDateTime(QDate(2026, 7, 3), QTime(10, 0)), 9, 0,
                        255, 255, 255, 0, 0, 0});
    execOrFail(s, inc, {1, QStringLiteral("JD"), QStringLiteral("Permiso"), QDateTime(QDate(2026, 7, 4), QTime(11, 0)), 0, 0,
                        255, 255, 255, 0, 0, 0});
}

// Gives each test freshly filled tables and its own services, so log lines and message boxes can
// be checked as a whole at the end of a test.
class ScheduleReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = &test::TestDatabase::shared();
        fillSchedules(db->session());
        env = test::servicesForThisTest(*db);
    }
    void TearDown() override { env.reset(); }

    // Points at the shared database and is not owned here; it keeps pointing there even when a
    // test moves env to another database.
    test::TestDatabase* db = nullptr;
    std::unique_ptr<test::ServicesFixture> env;
};

} // namespace

// In the compared text a line starting with G and a level is a group row and one starting with D
// is a data row, whose cells follow the visible columns and are separated by bars.
TEST_F(ScheduleReportTest, EachMemberReadsItsRowsWithDecodedCodes)
{
    const QStringList ventanas{"EA", "ED", "SA", "SD", "ECA", "ECD", "SCA", "SCD"};
    // The trailing blanks in some captions are part of the expected text; trimming them makes the
    // comparison fail.
    const QStringList horas{"Entrada ", "Salida ", "Comida (inicio)", "Comida (fin)"};
    const QStringList minutos{"Minutos por Trabajar", "Minutos para Comida", "Tolerancia "};
    struct Case {
        GridReportDef def;
        QString area;
        QStringList captions;
        QStringList lines;
    };
    // Groups with an empty text come first, so the orphan rows lead their reports. Keys sort as
    // numbers and print without a thousands separator: 1 comes before 1200, and incident 9 before
    // 200. The plan report shows times with seconds and a day name followed by a blank, while the
    // schedule report shows hours and minutes only.
    const Case cases[] = {
        {reporteHorarios(), QStringLiteral("Reporte Horarios"),
         QStringList{"Clave Horario", "Descripción", "Tipo"} + horas + minutos + QStringList{"Fecha Modificación"} + ventanas,
         {
             "D 1|Matutino|Normal|08:00|17:00|13:00|14:00|480|60|10|05/01/2026 10:30|60|30|0|120|15|16|17|18",
             "D 2|Nocturno|Descanso|22:00|06:00|00:00|00:00|480|0|5|01/02/2026 09:00|1|2|3|4|0|0|0|0",
             "D 3|Raro|9|09:00|18:00|00:00|00:00|540|0|0|01/02/2026 09:00|0|0|0|0|0|0|0|0",
         }},
        {reporteCalendarios(), QStringLiteral("Reporte Calendarios"),
         QStringList{"Semana ", "Día", "Clave Horario", "Descripción", "Tipo", "Fecha Modificación"} + horas + minutos + ventanas,
         {
             // A calendar that is no row groups under an empty text.
             "G0 Calendario : ",
             "D 1|Miercoles|1|Matutino|Normal||08:00|17:00|13:00|14:00|480|60|10|60|30|0|120|15|16|17|18",
             // Ordered by week, then day; a day out of 1..7 shows empty; a
             // schedule that is gone leaves its columns empty.
             "G0 Calendario : 1 Semana",
             "D 1||99|||02/03/2026|||||||||||||||",
             "D 1|Domingo|1|Matutino|Normal|02/03/2026|08:00|17:00|13:00|14:00|480|60|10|60|30|0|120|15|16|17|18",
             "D 2|Lunes|2|Nocturno|Descanso|02/03/2026|22:00|06:00|00:00|00:00|480|0|5|1|2|3|4|0|0|0|0",
             "G0 Calendario : 1200 Rotativo",
             "D 1||1|Matutino|Normal|03/04/2026|08:00|17:00|13:00|14:00|480|60|10|60|30|0|120|15|16|17|18",
         }},
        {reporteFestivos(), QStringLiteral("Reporte Días Festivos"),
         {"Mes", "Día Semana", "Fecha ", "Descripción", "Tipo"},
         {
             "G0 Año: 2026",
             "D 10/05/2026|10/05/2026|10/05/2026|Día de las Madres|Especial",
             "D 01/09/2026|01/09/2026|01/09/2026||Especial",
             "D 12/12/2026|12/12/2026|12/12/2026|Virgen de Guadalupe|No oficial",
             "G0 Año: 2027",
             "D 01/01/2027|01/01/2027|01/01/2027|Año Nuevo|Oficial",
         }},
        {reportePlanes(), QStringLiteral("Reporte Plan de Asistencia"),
         QStringList{"Mes", "Día", "Fecha ", "Tipo"} + horas + minutos + QStringList{"Clave Horario", "Descripción"} + ventanas
             + QStringList{"Clave Calendario", "Descripción Calendario"},
         {
             "G0 Plan de Asistencia: ",
             "G1 Año: 2026",
             "D junio|mar |02/06/2026|Normal|08:00:00|17:00:00|13:00:00|14:00:00|480|60|10|1|Matutino|60|30|0|120|15|16|17|18|1200|Rotativo",
             "G0 Plan de Asistencia: 1 Oficinas",
             "G1 Año: 2026",
             "D diciembre|jue |31/12/2026|Normal|08:00:00|17:00:00|13:00:00|14:00:00|480|60|10|1|Matutino|60|30|0|120|15|16|17|18|1|Semana",
             "G1 Año: 2027",
             "D enero|vie |01/01/2027|Descanso|22:00:00|06:00:00|00:00:00|00:00:00|480|0|5|2|Nocturno|1|2|3|4|0|0|0|0|1|Semana",
             "G0 Plan de Asistencia: 1500 Planta",
             "G1 Año: 2026",
             "D junio|lun |01/06/2026|||||||||99||||||||||99|",
         }},
        {reporteCatalogoIncidencias(), QStringLiteral("Reporte Catálogo de Incidencias"),
         {"Clave Incidencia", "Descripción Corta", "Descripción Incidencia", "Tipo", "¿Con Goce de Sueldo?", "Fecha Modificación"},
         {
             "D 1|JD|Permiso|Justifica Día|No|04/07/2026 11:00",
             "D 4|SAN|Sanción|Sanción|Si|02/07/2026 09:00",
             "D 9|OTR|Otra|9|No|03/07/2026 10:00",
             "D 200|VAC|Vacaciones|Vacaciones|Si|01/07/2026 08:05",
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.def.windowClass.toStdString());
        EXPECT_EQ(c.def.area, c.area);
        // Group rows are drawn from the first column: a hidden one leaves them blank.
        EXPECT_TRUE(c.def.columns.first().visible);
        // setUp prepares the model and has to come before refresh, which fills it.
        GridReport report(c.def, env->connection, env->log);
        grid::GridModel model;
        report.setUp(model);
        // A failed refresh leaves no rows to compare, so the test stops here and the remaining
        // cases do not run.
        ASSERT_TRUE(report.refresh(model));
        EXPECT_EQ(text(visibleCaptions(model)), text(c.captions));
        EXPECT_EQ(text(gridLines(model)), text(c.lines));
    }
    // One set of services serves all the cases, so this single check covers every report read in
    // the loop.
    EXPECT_TRUE(env->boxes.messages.isEmpty());
    EXPECT_TRUE(test::logLines(*env).isEmpty());
}

// The short description of an incident is painted in the incident's
// colours (background and text); the other cells keep the grid's.
TEST_F(ScheduleReportTest, IncidentShortDescriptionTakesTheIncidentColours)
{
    GridReport report(reporteCatalogoIncidencias(), env->connection, env->log);
    grid::GridModel model;
    report.setUp(model);
    ASSERT_TRUE(report.refresh(model));
    // The report orders by key (1, 4, 9, 200), which puts incident 200, the one with its own
    // colours, at row 3. The next line confirms the row before its colours are checked.
    const QModelIndex corta = model.index(3, model.columnIndex(QStringLiteral("DescripcionIncidenciaCorta")));
    ASSERT_EQ(corta.data().toString(), QStringLiteral("VAC"));
    EXPECT_EQ(corta.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(10, 20, 30));
    EXPECT_EQ(corta.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(200, 100, 50));
    const QModelIndex larga = corta.siblingAtColumn(model.columnIndex(QStringLiteral("DescripcionIncidencia")));
    // An invalid value means the model sets no background for this cell.
    EXPECT_FALSE(larga.data(Qt::BackgroundRole).isValid());
}

// A failed read (here: the table is missing its column) is logged with the
// member's own area and leaves the window's grid empty; no box.
TEST_F(ScheduleReportTest, FailedReadIsLoggedWithTheMembersArea)
{
    // The definition is a local copy, so breaking its statement does not affect the other tests.
    GridReportDef def = reporteFestivos();
    def.statement.replace(QStringLiteral("DescripcionFestivo"), QStringLiteral("DescripcionFestivoX"));
    GridReport report(def, env->connection, env->log);
    grid::GridModel model;
    report.setUp(model);
    EXPECT_FALSE(report.refresh(model));
    EXPECT_EQ(model.sourceRowCount(), 0);
    const QStringList lines = test::logLines(*env);
    // Stops the test before lines[0] is read from an empty list.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("|Reporte Días Festivos|Error al leer la tabla|Error: |"))) << lines[0].toStdString();
    EXPECT_TRUE(env->boxes.messages.isEmpty());
}

// Each member's window is what its ribbon command creates; the plans
// window opens with its rows and exports what it shows.
TEST_F(ScheduleReportTest, WindowShowsAndExportsAMember)
{
    for (const GridReportDef& def : scheduleReports()) {
        SCOPED_TRACE(def.windowClass.toStdString());
        const core::WindowFactory factory = core::windowFactory(def.windowClass);
        // Calling an empty factory would fail, so a class name that is not registered stops the
        // test here.
        ASSERT_TRUE(factory);
        // The double star goes through the pointer and then the fixture to reach the services.
        // With no parent passed, the unique_ptr is the window's only owner.
        std::unique_ptr<QWidget> opened(factory(**env, nullptr));
        auto* window = qobject_cast<GridReportWindow*>(opened.get());
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), def.caption);
        // Nothing asks the window to read, so rows here show that it loads them while being
        // created.
        EXPECT_GT(window->gcRegistros->model().sourceRowCount(), 0);
    }

    std::unique_ptr<GridReportWindow> w(abreGridReport(reportePlanes(), **env, nullptr));
    EXPECT_EQ(w->objectName(), QStringLiteral("TfraReportePlanes"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Reporte Plan de Asistencia"));
    // Counts the four plan days only; the seven group rows around them are not source rows.
    EXPECT_EQ(w->gcRegistros->model().sourceRowCount(), 4);

    const QString file = env->folder + QStringLiteral("/planes");
    // Queued before the click, because the export takes its file name from this answer. The name
    // has no extension; the export adds .txt, as the path opened below shows.
    env->dialogs.answers.push_back(file);
    EXPECT_EQ(w->btnExportaTXTClick(), grid::ExportResult::Written);
    ASSERT_EQ(env->dialogs.dialogs.size(), 1);
    EXPECT_EQ(env->dialogs.dialogs[0].title, QStringLiteral("Tarvex Plan de Asistencia"));
    QFile f(file + QStringLiteral(".txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // This local hides the text() helper for the rest of the test.
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Plan de Asistencia: 1500 Planta"))) << text.toStdString();
    // Cells are separated by tabs, and the blank after the day name is kept in the file.
    EXPECT_TRUE(text.contains(QStringLiteral("diciembre\tjue \t31/12/2026\tNormal"))) << text.toStdString();
    EXPECT_EQ(env->shell.opened, QStringList{f.fileName()});
}

// On a database as the setup tool creates it, the holiday, plan and
// incident reports list every generated or seeded row (kept as
// screenshots when TARVEX_SCREENSHOT_DIR is set).
TEST_F(ScheduleReportTest, SeededDatabaseRows)
{
    auto seeded = test::TestDatabase::create(QStringLiteral("sembrada"));
    ASSERT_TRUE(seeded);
    db::Session& s = seeded->session();
    // Assigning directly would build the new services while the old ones were still alive, so the
    // old ones are released first.
    env.reset();
    env = test::servicesForThisTest(*seeded);
    const QString dir = qEnvironmentVariable("TARVEX_SCREENSHOT_DIR");
    // A null firstGroup skips the check of the first line. The blank that ends "G0 Plan de
    // Asistencia: 1 " keeps a plan such as 10 from matching, and the year is left open for the
    // holidays.
    const struct {
        GridReportDef def;
        const char* table;
        const char* firstGroup;
        const char* screenshot;
    } cases[] = {
        {reporteFestivos(), "Festivos", "G0 Año: ", "reporte_festivos.png"},
        {reportePlanes(), "PlanAsistenciaDetalle", "G0 Plan de Asistencia: 1 ", "reporte_planes.png"},
        {reporteCatalogoIncidencias(), "CatalogoIncidencias", nullptr, "reporte_catalogo_incidencias.png"},
        {reporteHorarios(), "Horarios", nullptr, "reporte_horarios.png"},
        {reporteCalendarios(), "CalendarioDetalle", nullptr, "reporte_calendarios.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        // Counting the table itself catches a join that drops or repeats rows in the report.
        const int count = s.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(c.table)).toInt();
        // Without this, an empty table would match an empty report and prove nothing.
        ASSERT_GT(count, 0);
        std::unique_ptr<GridReportWindow> w(abreGridReport(c.def, **env, nullptr));
        const grid::GridModel& m = w->gcRegistros->model();
        EXPECT_EQ(m.sourceRowCount(), count);
        if (c.firstGroup) {
            // value(0) gives an empty string when there are no lines, so the check fails instead
            // of reading past the end.
            EXPECT_TRUE(gridLines(m).value(0).startsWith(QString::fromUtf8(c.firstGroup))) << gridLines(m).value(0).toStdString();
        }
        if (!dir.isEmpty()) {
            w->resize(1300, 560);
            w->show();
            QModelIndex first = m.index(0, 0);
            // Goes down to the first data row whatever the grouping: two steps for plans (plan,
            // then year), one for holidays and none for a report without groups.
            while (m.rowCount(first) > 0)
                first = m.index(0, 0, first);
            w->gcRegistros->view()->setCurrentIndex(first);
            // Lets the window handle its pending show and layout events before the picture is
            // taken.
            QApplication::processEvents();
            w->grab().save(QDir(dir).filePath(QLatin1String(c.screenshot)));
        }
    }
    // The seeded holidays are the official ones.
    GridReport festivos(reporteFestivos(), env->connection, env->log);
    grid::GridModel model;
    festivos.setUp(model);
    ASSERT_TRUE(festivos.refresh(model));
    for (int r = 0; r < model.sourceRowCount(); ++r)
        EXPECT_EQ(model.displayText(r, model.columnIndex(QStringLiteral("Tipo"))), QStringLiteral("Oficial"));
    // The seeded database is a local of this test body and is destroyed before TearDown runs, so
    // leaving the reset to TearDown would be too late.
    env.reset();   // off the database before it is removed
}
