// The vacation day list, the summary and one employee's day list on a real
// database: the server's today splits taken days from days to take, the
// summary's running balance, the employee finder's filter and the user's
// restriction keys.
#include "core/ui/window_factory.h"
#include "dialogs/gridreport/logic/vacation_reports.h"
#include "dialogs/gridreport/ui/vacation_report_windows.h"
#include "platform/grid/gridview.h"
#include "tests/dialogs/gridreport_fixture.h"
#include "tests/platform_grid/grid_fixture.h"

#include <QApplication>
#include <QDir>
#include <QTreeView>
#include <QCheckBox>
#include <QLabel>
#include <QSqlQuery>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tarvex;
using namespace tarvex::gridreport;
using tarvex::test::execOrFail;
using tarvex::test::gridLines;
using tarvex::test::text;
using tarvex::test::visibleCaptions;

namespace {

QDate serverToday(db::Session& s)
{
    QSqlQuery q;
    EXPECT_TRUE(s.select(q, QStringLiteral("Select Current_Date From RDB$Database")));
    EXPECT_TRUE(q.next());
    return q.value(0).toDate();
}

// Employees 31 (department 1, rule 51), 32 (department 2, rule 51, no
// first name), 33 (department 1, no rule) and 34 (department 1, a rule
// without rows); rule 51 grants 6 days in year 1 and 8 in year 2. Vacation
// days are placed around the server's today.
void fillVacations(db::Session& s, const QDate& today)
{
    execOrFail(s, QStringLiteral("DELETE FROM Incidencias"));
    execOrFail(s, QStringLiteral("DELETE FROM Empleados WHERE ClaveEmpleado BETWEEN 31 AND 34"));
    execOrFail(s, QStringLiteral("DELETE FROM ReglaVacacionalDetalle WHERE ClaveRegla IN (51, 52)"));
    const QString emp = QStringLiteral(
        "INSERT INTO Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno, ClaveDepartamento, ClaveRegla) "
        "VALUES (?, ?, ?, ?, ?, ?)");
    execOrFail(s, emp, {31, QStringLiteral("Ana"), QStringLiteral("Ruiz"), QStringLiteral("Peña"), 1, 51});
    execOrFail(s, emp, {32, QVariant(), QStringLiteral("Sol"), QStringLiteral("Luna"), 2, 51});
    execOrFail(s, emp, {33, QStringLiteral("Eva"), QStringLiteral("Paz"), QStringLiteral("Gil"), 1, 0});
    execOrFail(s, emp, {34, QStringLiteral("Leo"), QStringLiteral("Mar"), QStringLiteral("Río"), 1, 52});
    const QString regla = QStringLiteral("INSERT INTO ReglaVacacionalDetalle (ClaveRegla, Antiguedad, Dias) VALUES (51, ?, ?)");
    execOrFail(s, regla, {2, 8});
    execOrFail(s, regla, {1, 6});
    const QString inc = QStringLiteral(
        "INSERT INTO Incidencias (NumIncidencia, Incidencia, ClaveIncidencia, ClaveEmpleado, FechaIncidencia, EjercicioVacaciones) "
        "VALUES (Gen_Id(NumIncidencia, 1), 'A', ?, ?, ?, ?)");
    execOrFail(s, inc, {200, 31, today.addDays(5), 1});
    execOrFail(s, inc, {200, 31, today, 1});
    execOrFail(s, inc, {200, 31, today.addDays(-10), 1});
    execOrFail(s, inc, {1, 31, today.addDays(-2), 0});      // no vacation day
    execOrFail(s, inc, {200, 32, today.addDays(-3), 1});
    execOrFail(s, inc, {200, 32, today.addDays(-40), 2});
    execOrFail(s, inc, {200, 32, today.addDays(20), 2});
    execOrFail(s, inc, {200, 33, today.addDays(-1), 1});
}

// Each listed day as read, "employee|days from today|seniority year",
// and then the groups the grid shows them under.
QStringList dias(const grid::GridModel& model, const QDate& today)
{
    QStringList out;
    for (int r = 0; r < model.sourceRowCount(); ++r)
        out << QStringLiteral("%1|%2|%3")
                   .arg(model.value(r, QStringLiteral("ClaveEmpleado")).toString())
                   .arg(today.daysTo(model.value(r, QStringLiteral("FechaIncidencia")).toDate()))
                   .arg(model.value(r, QStringLiteral("EjercicioVacaciones")).toString());
    for (const QString& line : gridLines(model))
        if (line.startsWith(QLatin1Char('G')))
            out << line;
    return out;
}

class VacationReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = &test::TestDatabase::shared();
        today = serverToday(db->session());
        fillVacations(db->session(), today);
        env = test::servicesForThisTest(*db);
    }
    void TearDown() override { env.reset(); }

    test::TestDatabase* db = nullptr;
    QDate today;
    std::unique_ptr<test::ServicesFixture> env;
};

} // namespace

// The day list: all vacation days, or those after today, of every employee
// or one, always within the user's restriction.
TEST_F(VacationReportTest, DayListByFilterAndRestriction)
{
    struct Case {
        const char* name;
        int empleado;
        bool porDisfrutar;
        int departamentoUsuario;
        QStringList dias;
    };
    const Case cases[] = {
        {"todos", 0, false, 0,
         {"31|-10|1", "31|0|1", "31|5|1", "32|-40|2", "32|-3|1", "32|20|2", "33|-1|1", "G0 Nombre :  Sol Luna",
          "G0 Nombre : Ana Ruiz Peña", "G0 Nombre : Eva Paz Gil"}},
        // Today is not "to take".
        {"por disfrutar", 0, true, 0, {"31|5|1", "32|20|2", "G0 Nombre :  Sol Luna", "G0 Nombre : Ana Ruiz Peña"}},
        {"un empleado", 31, false, 0, {"31|-10|1", "31|0|1", "31|5|1", "G0 Nombre : Ana Ruiz Peña"}},
        {"restringido", 0, false, 1,
         {"31|-10|1", "31|0|1", "31|5|1", "33|-1|1", "G0 Nombre : Ana Ruiz Peña", "G0 Nombre : Eva Paz Gil"}},
        {"restringido, empleado ajeno", 32, false, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env->state.iClaveDepartamentoUsuario = c.departamentoUsuario;
        GridReport report(reporteVacaciones(), env->connection, env->log);
        report.conditions = [&] { return condicionesReporteVacaciones(c.empleado, c.porDisfrutar, env->state); };
        grid::GridModel model;
        report.setUp(model);
        ASSERT_TRUE(report.refresh(model));
        EXPECT_EQ(visibleCaptions(model), (QStringList{"Clave Empleado", "Fecha ", "Año de Antiguedad Correspondiente"}));
        EXPECT_EQ(text(dias(model, today)), text(c.dias));
    }
    EXPECT_TRUE(test::logLines(*env).isEmpty());
}

// The summary: every seniority year of the employee's rule with taken days
// up to today, days to take, the accumulated grant and the balance (future
// days count as used); employees without a rule are left out, a rule
// without rows gives one empty row.
TEST_F(VacationReportTest, SummaryRunningBalanceUnderRestriction)
{
    struct Case {
        const char* name;
        int empleado;
        int departamentoUsuario;
        QStringList lines;
    };
    const QStringList ana{"G0 Nombre : 31 Ana Ruiz Peña", "D 51|1|6|2|4|6|3", "D 51|2|8|0|8|14|11"};
    // The day after today charged to year 2 counts in the balance only.
    const QStringList sol{"G0 Nombre : 32  Sol Luna", "D 51|1|6|1|5|6|5", "D 51|2|8|1|7|14|11"};
    const QStringList leo{"G0 Nombre : 34 Leo Mar Río", "D 52|||0|||"};
    const Case cases[] = {
        {"todos", 0, 0, ana + sol + leo},
        {"un empleado", 32, 0, sol},
        {"sin regla", 33, 0, {}},
        {"restringido", 0, 1, ana + leo},
        {"restringido, empleado ajeno", 32, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env->state.iClaveDepartamentoUsuario = c.departamentoUsuario;
        GridReport report(resumenVacaciones(), env->connection, env->log);
        report.conditions = [&] { return condicionesResumenVacaciones(c.empleado, env->state); };
        grid::GridModel model;
        report.setUp(model);
        ASSERT_TRUE(report.refresh(model));
        EXPECT_TRUE(model.columns().first().visible);   // group rows are drawn from it
        EXPECT_EQ(visibleCaptions(model), (QStringList{"Clave Regla ", "Año de Antiguedad", "Días", "Disfrutados ",
                                                        "Por Disfrutar", " Acumulado", "Saldo "}));
        EXPECT_EQ(text(gridLines(model)), text(c.lines));
    }
    EXPECT_TRUE(test::logLines(*env).isEmpty());
}

// The list window: the box applies at the next read; the finder closed
// without a choice sets the filter back to every employee and reads again.
TEST_F(VacationReportTest, ListWindowFiltersAtTheNextRead)
{
    std::unique_ptr<QWidget> w(core::windowFactory(QStringLiteral("TfrmReporteVacaciones"))(**env, nullptr));
    auto* lista = qobject_cast<TfrmReporteVacaciones*>(w.get());
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(lista->windowTitle(), QStringLiteral("Reporte de Vacaciones"));
    EXPECT_EQ(lista->gcRegistros->model().sourceRowCount(), 7);

    lista->cbPorDisfrutar->setChecked(true);
    EXPECT_EQ(lista->gcRegistros->model().sourceRowCount(), 7);
    lista->fClaveEmpleado = 31;
    ASSERT_TRUE(lista->OpenDataRegistros());
    EXPECT_EQ(dias(lista->gcRegistros->model(), today), (QStringList{"31|5|1", "G0 Nombre : Ana Ruiz Peña"}));

    QString finder;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            finder = modal->windowTitle();
            modal->close();
            closer.stop();
        }
    });
    closer.start(10);
    lista->btnFiltrarPorEmpleadoClick();
    EXPECT_EQ(finder, QStringLiteral("Buscar Empleado"));
    EXPECT_EQ(lista->fClaveEmpleado, 0);
    EXPECT_EQ(dias(lista->gcRegistros->model(), today),
              (QStringList{"31|5|1", "32|20|2", "G0 Nombre :  Sol Luna", "G0 Nombre : Ana Ruiz Peña"}));
}

// A double click on "Disfrutados" or "Por Disfrutar" opens that employee's
// day list; other cells open nothing.
TEST_F(VacationReportTest, SummaryDoubleClickOpensTheEmployeesDays)
{
    std::unique_ptr<QWidget> w(core::windowFactory(QStringLiteral("TfrmResumenVacaciones"))(**env, nullptr));
    auto* resumen = qobject_cast<TfrmResumenVacaciones*>(w.get());
    ASSERT_NE(resumen, nullptr);
    QList<VacacionesDeEmpleado> abiertas;
    resumen->abreVacaciones = [&](const VacacionesDeEmpleado& v) { abiertas << v; };
    const grid::GridModel& model = resumen->gcRegistros->model();
    ASSERT_EQ(model.sourceRowCount(), 5);
    // Rows as read: 31 year 1, 31 year 2, 32 year 1, ...
    resumen->gcRegistrosDBTableViewCellDblClick(3, model.columnIndex(QStringLiteral("Disfrutados")));
    resumen->gcRegistrosDBTableViewCellDblClick(0, model.columnIndex(QStringLiteral("PorDisfrutar")));
    resumen->gcRegistrosDBTableViewCellDblClick(0, model.columnIndex(QStringLiteral("Dias")));
    resumen->gcRegistrosDBTableViewCellDblClick(-1, model.columnIndex(QStringLiteral("Disfrutados")));
    ASSERT_EQ(abiertas.size(), 2);
    EXPECT_EQ(abiertas[0].claveEmpleado, 32);
    EXPECT_EQ(abiertas[0].nombre, QStringLiteral("  32  Sol Luna"));
    EXPECT_FALSE(abiertas[0].porDisfrutar);
    EXPECT_EQ(abiertas[0].caption(), QStringLiteral("Vacaciones Disfrutadas"));
    EXPECT_EQ(abiertas[1].claveEmpleado, 31);
    EXPECT_TRUE(abiertas[1].porDisfrutar);
    EXPECT_EQ(abiertas[1].caption(), QStringLiteral("Vacaciones Por Disfrutar"));
}

// One employee's day list: taken days of every seniority year, or the days
// still to take; a key that is no number and an employee outside the
// user's restriction find nothing.
TEST_F(VacationReportTest, EmployeeDayList)
{
    struct Case {
        const char* name;
        int empleado;
        bool porDisfrutar;
        int departamentoUsuario;
        QList<int> dias;
    };
    const Case cases[] = {
        {"disfrutadas", 32, false, 0, {-40, -3}},
        {"por disfrutar", 32, true, 0, {20}},
        {"hoy es disfrutado", 31, false, 0, {-10, 0}},
        {"fuera de la restricción", 32, false, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env->state.iClaveDepartamentoUsuario = c.departamentoUsuario;
        TfrmVacacionesPorEmpleado dlg(**env);
        dlg.setVacaciones({c.empleado, QStringLiteral("  nombre"), c.porDisfrutar});
        EXPECT_EQ(dlg.windowTitle(), c.porDisfrutar ? QStringLiteral("Vacaciones Por Disfrutar")
                                                    : QStringLiteral("Vacaciones Disfrutadas"));
        dlg.show();
        const grid::GridModel& model = dlg.gcRegistros->model();
        QList<int> dias;
        for (int r = 0; r < model.sourceRowCount(); ++r)
            dias << int(today.daysTo(model.value(r, 0).toDate()));
        EXPECT_EQ(dias, c.dias);
        EXPECT_EQ(dlg.lblClaveEmpleado->text(), QString::number(c.empleado));
        EXPECT_EQ(dlg.lblNombre->text(), QStringLiteral("  nombre"));
    }
    TfrmVacacionesPorEmpleado dlg(**env);
    dlg.lblClaveEmpleado->setText(QStringLiteral("x"));
    EXPECT_TRUE(dlg.OpenData());
    EXPECT_EQ(dlg.gcRegistros->model().sourceRowCount(), 0);
    EXPECT_EQ(claveDeEtiqueta(QStringLiteral(" 32 ")), 32);
    EXPECT_EQ(claveDeEtiqueta(QString()), -1);
    EXPECT_TRUE(test::logLines(*env).isEmpty());
}

// The summary under the seeded vacation rule (7, 9, 11 and 14 days for the
// first four years): years the employee has yet to reach are listed too
// (kept as screenshots when TARVEX_SCREENSHOT_DIR is set).
TEST_F(VacationReportTest, SummaryUnderTheSeededRule)
{
    auto seeded = test::TestDatabase::create(QStringLiteral("sembrada"));
    ASSERT_TRUE(seeded);
    db::Session& s = seeded->session();
    const int years = s.scalar(QStringLiteral("SELECT COUNT(*) FROM ReglaVacacionalDetalle WHERE ClaveRegla = 1")).toInt();
    ASSERT_GT(years, 4);
    const QString emp = QStringLiteral(
        "INSERT INTO Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno, ClaveDepartamento, ClaveRegla) "
        "VALUES (?, ?, ?, ?, 1, 1)");
    execOrFail(s, emp, {1, QStringLiteral("MARÍA"), QStringLiteral("LÓPEZ"), QStringLiteral("IBARRA")});
    execOrFail(s, emp, {2, QStringLiteral("JOSÉ"), QStringLiteral("NÚÑEZ"), QVariant()});
    const QString inc = QStringLiteral(
        "INSERT INTO Incidencias (NumIncidencia, Incidencia, ClaveIncidencia, ClaveEmpleado, FechaIncidencia, EjercicioVacaciones) "
        "VALUES (Gen_Id(NumIncidencia, 1), 'A', 200, ?, ?, ?)");
    const QDate hoy = serverToday(s);
    for (int d = 1; d <= 5; ++d)
        execOrFail(s, inc, {1, hoy.addDays(-30 - d), 1});
    execOrFail(s, inc, {1, hoy.addDays(10), 2});
    execOrFail(s, inc, {2, hoy.addDays(-3), 1});
    env.reset();
    env = test::servicesForThisTest(*seeded);

    std::unique_ptr<QWidget> w(core::windowFactory(QStringLiteral("TfrmResumenVacaciones"))(**env, nullptr));
    auto* resumen = qobject_cast<TfrmResumenVacaciones*>(w.get());
    ASSERT_NE(resumen, nullptr);
    const QStringList lines = gridLines(resumen->gcRegistros->model());
    ASSERT_EQ(lines.size(), 2 * (years + 1));
    EXPECT_EQ(text(lines.mid(0, 3)), text({"G0 Nombre : 1 MARÍA LÓPEZ IBARRA", "D 1|1|7|5|2|7|2", "D 1|2|9|0|9|16|10"}));
    EXPECT_EQ(text(lines.mid(years + 1, 2)), text({"G0 Nombre : 2 JOSÉ NÚÑEZ ", "D 1|1|7|1|6|7|6"}));

    const QString dir = qEnvironmentVariable("TARVEX_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        resumen->resize(900, 520);
        resumen->show();
        const grid::GridModel& m = resumen->gcRegistros->model();
        resumen->gcRegistros->view()->setCurrentIndex(m.index(0, 0, m.index(0, 0)));
        QApplication::processEvents();
        resumen->grab().save(QDir(dir).filePath(QStringLiteral("resumen_vacaciones.png")));

        TfrmReporteVacaciones lista(**env);
        lista.FormCreate();
        lista.resize(760, 420);
        lista.show();
        QApplication::processEvents();
        lista.grab().save(QDir(dir).filePath(QStringLiteral("reporte_vacaciones.png")));

        TfrmVacacionesPorEmpleado dlg(**env);
        dlg.setVacaciones({1, QStringLiteral("  1 MARÍA LÓPEZ IBARRA"), false});
        dlg.show();
        QApplication::processEvents();
        dlg.grab().save(QDir(dir).filePath(QStringLiteral("vacaciones_por_empleado.png")));
    }
    w.reset();
    env.reset();   // off the database before it is removed
}
