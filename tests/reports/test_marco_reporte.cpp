// The report-window frame: the WHERE of every filter combination with the
// login's restriction keys, the weekly period looked up on opening and the
// "Período: 0 Semanal" state, the load's failure line, and the window over a
// small member read through SQL, with the parts of it a member may go
// without.
#include "reports/logic/marco_reporte.h"
#include "reports/ui/marco_reporte_window.h"
#include "platform/grid/gridview.h"
#include "platform/report/widgets/printbutton.h"
#include "tests/attendance/engine_fixture.h"
#include "tests/support/services_fixture.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace tarvex;
using namespace tarvex::reports;

namespace {

// A member of the frame that lists employee keys per date through SQL.
MiembroReporte miembroPrueba()
{
    // The statement carries no WHERE of its own: the frame adds the conditions, so these tests see
    // the frame's filter and nothing specific to a real report.
    MiembroReporte m;
    m.grid.windowClass = QStringLiteral("TfraReportePrueba");
    m.grid.caption = QStringLiteral("Reporte de Prueba");
    m.grid.area = QStringLiteral("Reporte de Prueba");
    m.grid.exportTitle = QStringLiteral("Tarvex Reporte de Prueba");
    // Joining on 1 = 1 pairs each employee with each date, so a load gives employees times days.
    // The row counts expected below (4 * 3, 4 * 2) rest on this.
    m.grid.statement = QStringLiteral("Select F.Fecha, E.ClaveEmpleado From Empleados E Join Fechas F On 1 = 1");
    // Employee first, then date: row 0 of an unfiltered load is employee 1 on the first day, and
    // the keys collected by claves() come out ascending.
    m.grid.order = QStringLiteral("Order By E.ClaveEmpleado, F.Fecha");
    m.grid.columns = {gridreport::column("Fecha", QStringLiteral("Calendario"), 90, grid::EditItem::Date2Centrada),
                      gridreport::column("ClaveEmpleado", QStringLiteral("Clave Empleado"), 90)};
    m.opcion = QStringLiteral("ReporteAsistencia");
    // The two placeholders stand for the first and last day of the filter, both inclusive: 3 to 5
    // March gives three dates.
    m.condicionFecha = QStringLiteral("F.Fecha Between ? And ?");
    return m;
}

// Five employees spread over two plans and two keys of each catalogue, so that each filter picks a
// different, known subset. SetUp builds the data and the services again for each test, so a test
// may delete periods or clear the log without affecting the next.
class MarcoTest : public test::EngineTest {
protected:
    void SetUp() override
    {
        // The base comes first, since the services and all the inserts below work on the database
        // it provides.
        EngineTest::SetUp();
        svc = std::make_unique<test::ServicesFixture>(testDb(), QStringLiteral("marco"));
        plan(71);
        plan(72);
        // Adds one catalogue row whose description is built from its key, 710 giving "X710".
        auto org = [this](const char* tabla, const char* clave, const char* desc, int k) {
            insert(QString::fromLatin1(tabla), {{QString::fromLatin1(clave), k},
                                                {QString::fromLatin1(desc), QStringLiteral("X%1").arg(k)}});
        };
        for (int k : {710, 720}) {
            org("Departamentos", "ClaveDepartamento", "DescripcionDepartamento", k);
            org("Puestos", "ClavePuesto", "DescripcionPuesto", k);
            org("Sucursales", "ClaveSucursal", "DescripcionSucursal", k);
            org("CentrosDeCosto", "ClaveCentroDeCosto", "DescripcionCentroDeCosto", k);
        }
        // key: plan, department, position, branch, cost centre, status, name parts
        struct E {
            int clave, plan, dep, pue, suc, cc, status;
            const char *nombre, *paterno;
            // A QVariant rather than text, because the second surname must be able to be NULL as
            // well as empty; the two behave differently when SQL joins the name parts.
            QVariant materno;
        };
        // Employee 4 is the one with status 1, so an unfiltered load lists four: 1, 2, 3 and 5.
        // Changing a key here changes the expected lists of the WHERE test and the counts of the
        // window tests.
        const E es[] = {
            {1, 71, 710, 710, 710, 710, 0, "ANA", "LOPEZ", QStringLiteral("RUIZ")},
            {2, 71, 720, 710, 710, 710, 0, "BETO", "DIAZ", QStringLiteral("SOTO")},
            {3, 72, 710, 720, 710, 710, 0, "CARLA", "LOPEZ", QVariant()},   // null second surname
            {4, 71, 710, 710, 720, 720, 1, "DANIEL", "MORA", QStringLiteral("PAZ")},
            {5, 72, 720, 720, 720, 720, 0, "", "", QStringLiteral("")},   // empty name parts
        };
        for (const E& e : es)
            empleado(e.clave, e.plan,
                     {{QStringLiteral("ClaveDepartamento"), e.dep}, {QStringLiteral("ClavePuesto"), e.pue},
                      {QStringLiteral("ClaveSucursal"), e.suc}, {QStringLiteral("ClaveCentroDeCosto"), e.cc},
                      {QStringLiteral("Status"), e.status}, {QStringLiteral("Nombre"), QString::fromLatin1(e.nombre)},
                      {QStringLiteral("ApellidoPaterno"), QString::fromLatin1(e.paterno)},
                      {QStringLiteral("ApellidoMaterno"), e.materno}});
    }

    // The distinct employee keys the member loads for a filter.
    QList<int> claves(const FiltroReporte& f, const core::LoginState& login)
    {
        // A new frame and model for each call, so no rows or filter remain from the previous case.
        MarcoReporte marco(miembroPrueba(), db(), login, svc->log);
        marco.filtro = f;
        grid::GridModel model;
        model.setColumns(marco.miembro().grid.columns);
        // The result is ignored on purpose: a filter that matches nobody answers false, and for
        // those cases the empty list is the expected answer.
        marco.OpenDataRegistros(model);
        QList<int> out;
        for (int r = 0; r < model.sourceRowCount(); ++r) {
            const int k = model.value(r, QStringLiteral("ClaveEmpleado")).toInt();
            // An employee has one row per date, so over two days each key turns up twice and is
            // kept once.
            if (!out.contains(k))
                out << k;
        }
        return out;
    }

    std::unique_ptr<test::ServicesFixture> svc;
};

} // namespace

// Each case changes a few fields of a common two-day filter and, where needed, of the login, then
// compares the employees listed. Keys are compared in order, so the lists also depend on the
// member's Order By.
TEST_F(MarcoTest, WhereOfEveryFilterWithTheRestrictionKeys)
{
    struct Case {
        const char* name;
        // Applied after the common period and dates are set, so a case states just what differs.
        std::function<void(FiltroReporte&)> set;
        std::function<void(core::LoginState&)> login;
        QList<int> expected;
    };
    auto nada = [](core::LoginState&) {};
    // Conditions combine with AND, on top of the status. For the restricted position with a
    // department filter, department 710 holds 1, 3 and 4, position 710 leaves 1 and 4, and status
    // 0 leaves 1. A single employee sets aside the name and key filters, but neither the status
    // nor the login's restrictions.
    const Case cases[] = {
        {"no filter: status Alta, null and empty name parts listed", [](auto&) {}, nada, {1, 2, 3, 5}},
        {"status Baja Temporal", [](auto& f) { f.filtro.fStatus = 1; }, nada, {4}},
        {"one employee", [](auto& f) { f.fClaveEmpleado = 2; }, nada, {2}},
        {"one employee keeps the status", [](auto& f) { f.fClaveEmpleado = 4; }, nada, {}},
        {"one employee ignores the name and keys",
         [](auto& f) { f.fClaveEmpleado = 3; f.filtro.fNombre = QStringLiteral("zzz"); f.filtro.fClaveDepartamento = 720; },
         nada, {3}},
        {"name inside the full name, any case", [](auto& f) { f.filtro.fNombre = QStringLiteral(" lopez "); }, nada, {1, 3}},
        {"name over the joined parts", [](auto& f) { f.filtro.fNombre = QStringLiteral("beto diaz"); }, nada, {2}},
        {"key range", [](auto& f) { f.filtro.fClaveEmpleadoINI = 2; f.filtro.fClaveEmpleadoFIN = 3; }, nada, {2, 3}},
        {"range start alone is no condition", [](auto& f) { f.filtro.fClaveEmpleadoINI = 3; }, nada, {1, 2, 3, 5}},
        {"plan", [](auto& f) { f.filtro.fClavePlan = 72; }, nada, {3, 5}},
        {"department", [](auto& f) { f.filtro.fClaveDepartamento = 720; }, nada, {2, 5}},
        {"position", [](auto& f) { f.filtro.fClavePuesto = 720; }, nada, {3, 5}},
        {"branch and cost centre", [](auto& f) { f.filtro.fClaveSucursal = 720; f.filtro.fClaveCentroDeCosto = 720; },
         nada, {5}},
        {"restricted department wins over the filter's",
         [](auto& f) { f.filtro.fClaveDepartamento = 720; }, [](auto& l) { l.iClaveDepartamentoUsuario = 710; }, {1, 3}},
        {"restricted position with a department filter",
         [](auto& f) { f.filtro.fClaveDepartamento = 710; }, [](auto& l) { l.iClavePuestoUsuario = 710; }, {1}},
        {"restriction applies to the one employee",
         [](auto& f) { f.fClaveEmpleado = 2; }, [](auto& l) { l.iClaveDepartamentoUsuario = 710; }, {}},
        {"restricted branch and cost centre", [](auto&) {},
         [](auto& l) { l.iClaveSucursalUsuario = 710; l.iClaveCentroDeCostoUsuario = 710; }, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        FiltroReporte f;
        // A period number other than zero is required, or the load is refused before any condition
        // is tried.
        f.NumPeriodo = 1;
        f.FechaINI = QDate(2025, 3, 3);
        f.FechaFIN = QDate(2025, 3, 4);
        c.set(f);
        // A copy, so that a restriction set by one case does not reach the following ones through
        // the shared state.
        core::LoginState login = svc->state;
        c.login(login);
        EXPECT_EQ(claves(f, login), c.expected) << c.name;
    }
}

// Walks one frame and one grid through the outcomes of a load: refused, loaded, empty and failed.
// All but the second answer false; the grid's content and sinRegistros() tell them apart, so the
// order of the steps matters.
TEST_F(MarcoTest, LoadNeedsAPeriodAndLogsAFailedRead)
{
    MarcoReporte marco(miembroPrueba(), db(), svc->state, svc->log);
    grid::GridModel model;
    model.setColumns(marco.miembro().grid.columns);
    marco.filtro.FechaINI = QDate(2025, 3, 3);
    marco.filtro.FechaFIN = QDate(2025, 3, 5);
    // No period: nothing loads and the grid keeps what it showed.
    model.setRows({{QDate(2000, 1, 1), 99}});
    EXPECT_FALSE(marco.OpenDataRegistros(model));
    EXPECT_EQ(model.sourceRowCount(), 1);
    // The number just lets the load through; the rows come from the dates, as the statement has no
    // condition on the period.
    marco.filtro.NumPeriodo = 7;
    ASSERT_TRUE(marco.OpenDataRegistros(model));
    // Four employees with status 0 by three dates, 12 rows.
    EXPECT_EQ(model.sourceRowCount(), 4 * 3);
    EXPECT_EQ(model.value(0, QStringLiteral("Fecha")).toDate(), QDate(2025, 3, 3));
    EXPECT_FALSE(marco.sinRegistros());
    // A reversed range reads nothing: the grid keeps what it showed.
    marco.filtro.FechaINI = QDate(2025, 3, 5);
    marco.filtro.FechaFIN = QDate(2025, 3, 3);
    EXPECT_FALSE(marco.OpenDataRegistros(model));
    EXPECT_EQ(model.sourceRowCount(), 4 * 3);
    // A refused load is not an empty one: sinRegistros() stays false because nothing was searched.
    EXPECT_FALSE(marco.sinRegistros());
    marco.filtro.FechaINI = QDate(2025, 3, 3);
    marco.filtro.FechaFIN = QDate(2025, 3, 5);
    // No rows: the grid is emptied, and the load says it found none.
    marco.filtro.fClaveEmpleado = 99;
    EXPECT_FALSE(marco.OpenDataRegistros(model));
    EXPECT_EQ(model.sourceRowCount(), 0);
    EXPECT_TRUE(marco.sinRegistros());
    // A failed read: one log line with the member's area, the grid empty.
    marco.filtro.fClaveEmpleado = 0;
    // Fills the grid again first; otherwise the zero rows after the failed read could be left over
    // from the empty load.
    ASSERT_TRUE(marco.OpenDataRegistros(model));
    // The unknown column makes the query fail in the database. miembro() gives access to the
    // frame's own member, so the next load uses this statement.
    marco.miembro().grid.statement = QStringLiteral("Select F.Fecha, E.NoExiste From Empleados E Join Fechas F On 1 = 1");
    svc->clearLog();
    EXPECT_FALSE(marco.OpenDataRegistros(model));
    EXPECT_EQ(model.sourceRowCount(), 0);
    // A failure must not pass for "no records", or a caller would report an empty result where the
    // read went wrong.
    EXPECT_FALSE(marco.sinRegistros());
    EXPECT_TRUE(svc->logText().contains(QStringLiteral("|Reporte de Prueba|Error al leer la tabla|Error: |")))
        << svc->logText().toStdString();
}

TEST_F(MarcoTest, PeriodLookupOnOpening)
{
    // Taken from the server, as the lookup does, so the periods inserted around it hold the right
    // day even if this machine's date differs.
    const QDate hoy = db().scalar(QStringLiteral("SELECT CURRENT_DATE FROM RDB$DATABASE")).toDate();
    sql(QStringLiteral("DELETE FROM Periodos"));
    {
        MarcoReporte marco(miembroPrueba(), db(), svc->state, svc->log);
        // With no period to find, the day passed in becomes both ends of the range and the number
        // stays 0.
        marco.abre(hoy);
        EXPECT_EQ(marco.filtro.NumPeriodo, 0);
        EXPECT_EQ(marco.filtro.FechaINI, hoy);
        EXPECT_EQ(marco.filtro.FechaFIN, hoy);
        EXPECT_EQ(textoPeriodo(marco.filtro.NumPeriodo), QStringLiteral("Período: 0 Semanal"));
    }
    // A decoy: it also holds today and comes first by ID, but its TipoPeriodo is 1, so the lookup
    // must pass over it.
    insert(QStringLiteral("Periodos"), {{QStringLiteral("ID"), 1}, {QStringLiteral("NumPeriodo"), 12},
                                        {QStringLiteral("TipoPeriodo"), 1}, {QStringLiteral("FechaINI"), hoy.addDays(-3)},
                                        {QStringLiteral("FechaFIN"), hoy.addDays(3)}});
    insert(QStringLiteral("Periodos"), {{QStringLiteral("ID"), 2}, {QStringLiteral("NumPeriodo"), 34},
                                        {QStringLiteral("TipoPeriodo"), 0}, {QStringLiteral("FechaINI"), hoy.addDays(-2)},
                                        {QStringLiteral("FechaFIN"), hoy.addDays(4)}});
    MarcoReporte marco(miembroPrueba(), db(), svc->state, svc->log);
    // The periods end three and four days from today, so a lookup by the date passed here would
    // find neither and leave the number at 0.
    marco.abre(hoy.addDays(100));   // the server's date counts, not the workstation's
    EXPECT_EQ(marco.filtro.NumPeriodo, 34);
    EXPECT_EQ(marco.filtro.FechaINI, hoy.addDays(-2));
    EXPECT_EQ(marco.filtro.FechaFIN, hoy.addDays(4));
}

TEST_F(MarcoTest, WindowWithoutPeriodStaysEmptyUntilOneIsChosen)
{
    sql(QStringLiteral("DELETE FROM Periodos"));
    // The first asterisk reaches the fixture inside the unique_ptr, the second the services it
    // wraps.
    MarcoReporteWindow w(miembroPrueba(), **svc);
    w.FormCreate();
    EXPECT_EQ(w.lblPeriodo->text(), QStringLiteral("Período: 0 Semanal"));
    EXPECT_EQ(w.modelo().sourceRowCount(), 0);
    // With period number 0 the refresh is refused, so the list stays empty although both date
    // boxes hold a date.
    w.btnRefreshClick();
    EXPECT_EQ(w.modelo().sourceRowCount(), 0);
    // A period chosen in the dialog: dates, number and caption, then a load.
    w.TraeFechasPeriodo(QDateTime(QDate(2025, 3, 3), QTime()), QDateTime(QDate(2025, 3, 4), QTime()));
    EXPECT_TRUE(w.lblPeriodo->text().isEmpty());   // a date change empties the caption
    w.TraePeriodo(9, QStringLiteral("Período: 9 Semanal"));
    w.btnRefreshClick();
    EXPECT_EQ(w.modelo().sourceRowCount(), 4 * 2);
    EXPECT_EQ(w.lblPeriodo->text(), QStringLiteral("Período: 9 Semanal"));
    // Editing a date keeps the period number: refresh reads the new range.
    w.dtFechaFIN->setDate(QDate(2025, 3, 5));
    w.btnRefreshClick();
    EXPECT_EQ(w.modelo().sourceRowCount(), 4 * 3);
    // One employee through the finder's field, then the location filter ends it.
    w.fClaveEmpleado = 2;
    w.btnRefreshClick();
    EXPECT_EQ(w.modelo().sourceRowCount(), 3);
}

// A member read through its statement tells the rows read (the total is
// not known); stopped, the list keeps its rows and nothing is logged.
TEST_F(MarcoTest, StatementLoadTellsItsRowsAndStops)
{
    MarcoReporte marco(miembroPrueba(), db(), svc->state, svc->log);
    grid::GridModel model;
    model.setColumns(marco.miembro().grid.columns);
    marco.filtro.NumPeriodo = 7;
    marco.filtro.FechaINI = QDate(2025, 3, 3);
    marco.filtro.FechaFIN = QDate(2025, 3, 5);
    std::vector<std::pair<int, int>> pasos;
    ASSERT_TRUE(marco.OpenDataRegistros(model, [&](int hechas, int total) {
        pasos.emplace_back(hechas, total);
        return true;
    }));
    EXPECT_EQ(model.sourceRowCount(), 4 * 3);
    ASSERT_FALSE(pasos.empty());
    // The first call comes before any row is read, with total 0 standing for unknown.
    EXPECT_EQ(pasos.front(), std::make_pair(0, 0));
    svc->clearLog();
    model.setRows({{QDate(2000, 1, 1), 99}});
    // Answering false at the first call stops the load before the marker row is replaced.
    EXPECT_FALSE(marco.OpenDataRegistros(model, [](int, int) { return false; }));
    EXPECT_TRUE(marco.cancelada());
    ASSERT_EQ(model.sourceRowCount(), 1);
    EXPECT_EQ(model.value(0, QStringLiteral("ClaveEmpleado")).toInt(), 99);
    EXPECT_TRUE(svc->logText().isEmpty()) << svc->logText().toStdString();
    // A new load clears the cancelled mark, even without a progress function.
    ASSERT_TRUE(marco.OpenDataRegistros(model));
    EXPECT_FALSE(marco.cancelada());
    EXPECT_EQ(model.sourceRowCount(), 4 * 3);
}

// The window's load shows its progress with "Cancelar": cancelled midway,
// the list keeps its rows and the status bar says the load was cancelled.
TEST_F(MarcoTest, WindowLoadCancelledKeepsTheListAndSaysSo)
{
    MiembroReporte m = miembroPrueba();
    bool cancelar = false;
    // Filled in after the window exists, since the window is built from the member that holds the
    // lambda. It must be set before the first load, where the lambda uses it.
    QWidget* ventana = nullptr;
    QString boton;
    // Replaces the SQL read with three rows made by hand, values in column order: date, then
    // employee key. It captures locals by reference, so these are declared before the window and
    // outlive it.
    m.lee = [&](const CargaReporte& c, std::vector<QVariantList>& filas, QString*) {
        for (int i = 0; i < 3; ++i) {
            const QList<QProgressDialog*> d = ventana->findChildren<QProgressDialog*>();
            if (d.size() == 1 && d[0]->findChild<QPushButton*>())
                boton = d[0]->findChild<QPushButton*>()->text();
            // Cancels with one row already gathered, so the sigue(1, 3) that follows answers false
            // and the read stops with a partial result.
            if (cancelar && i == 1 && d.size() == 1)
                d[0]->cancel();
            if (!c.sigue(i, 3))
                return false;
            filas.push_back({QDate(2025, 3, 3).addDays(i), i + 1});
        }
        return true;
    };
    QStringList estados;
    (**svc).status = [&](int, const QString& t) { estados << t; };
    MarcoReporteWindow w(m, **svc);
    ventana = &w;
    w.TraeFechasPeriodo(QDateTime(QDate(2025, 3, 3), QTime()), QDateTime(QDate(2025, 3, 4), QTime()));
    w.TraePeriodo(9, QStringLiteral("Período: 9 Semanal"));
    ASSERT_TRUE(w.OpenDataRegistros());
    EXPECT_EQ(boton, QStringLiteral("Cancelar"));
    // Three rows although the range has two days: this reader makes its own rows and ignores the
    // dates.
    EXPECT_EQ(w.modelo().sourceRowCount(), 3);
    ASSERT_EQ(estados.size(), 1);
    cancelar = true;
    EXPECT_FALSE(w.OpenDataRegistros());
    // Still the three rows of the first load; had the partial read reached the grid, there would
    // be one.
    EXPECT_EQ(w.modelo().sourceRowCount(), 3);
    EXPECT_EQ(w.modelo().value(2, QStringLiteral("ClaveEmpleado")).toInt(), 3);
    ASSERT_EQ(estados.size(), 2);
    EXPECT_EQ(estados.last(), textoCargaCancelada());
    EXPECT_TRUE(w.findChildren<QProgressDialog*>().isEmpty());
    // The busy cursor must be taken back on the cancelled path too, or it would stay over the
    // whole application.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Each part of the window a member may go without, alone and together, on
// a member that counts its loads: the print button shown, a typed date
// emptying the period's label, F5 reloading the list.
TEST_F(MarcoTest, WindowPartsAMemberGoesWithout)
{
    struct Caso {
        const char* nombre;
        bool imprimir, fechaBorra, f5;
    };
    // One case with all parts, one with each part missing, and one with none, so a switch that
    // affected another part would show.
    const Caso casos[] = {
        {"todas", true, true, true},
        {"sin imprimir", false, true, true},
        {"la fecha deja el periodo", true, false, true},
        {"sin F5", true, true, false},
        {"ninguna", false, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        MiembroReporte m = miembroPrueba();
        // Starts at zero for each case, so the counts below belong to one window.
        int cargas = 0;
        m.lee = [&cargas](const CargaReporte&, std::vector<QVariantList>& filas, QString*) {
            ++cargas;
            filas.push_back({QDate(2025, 3, 3), 1});
            return true;
        };
        // The switches are set before the window is built from the member.
        m.botonImprimir = c.imprimir;
        m.fechaBorraPeriodo = c.fechaBorra;
        m.teclaF5 = c.f5;
        MarcoReporteWindow w(m, **svc);
        // FormCreate is not called here, so the dates and the period are given by hand and no load
        // has been counted when F5 is pressed.
        w.dtFechaINI->setDate(QDate(2025, 3, 3));
        w.dtFechaFIN->setDate(QDate(2025, 3, 4));
        w.TraePeriodo(9, QStringLiteral("Período: 9 Semanal"));
        w.show();
        w.activateWindow();
        // Isolated from the load itself: the visibility check needs a shown window and the F5 key
        // an active one.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        EXPECT_EQ(w.btnImprimir->isVisible(), c.imprimir);

        // A different day from the 4th set above, because QDateEdit signals a change just when the
        // date really changes.
        w.dtFechaFIN->setDate(QDate(2025, 3, 5));
        EXPECT_EQ(w.lblPeriodo->text().isEmpty(), c.fechaBorra) << w.lblPeriodo->text().toStdString();

        QTest::keyClick(&w, Qt::Key_F5);
        EXPECT_EQ(cargas, c.f5 ? 1 : 0);
        // The refresh button reloads either way, with the typed dates.
        w.btnRefreshClick();
        // One load from the button on top of the one from F5, where the member has it: 2 or 1.
        EXPECT_EQ(cargas, c.f5 ? 2 : 1);
        EXPECT_EQ(w.marco().filtro.FechaFIN, QDate(2025, 3, 5));
    }
}
