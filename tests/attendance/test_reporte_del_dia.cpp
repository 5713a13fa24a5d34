// The report of the day at given moments around the entry window: the four
// counters and three lists, rest days, inactive employees, missing name
// parts, the employee filters and the user's restriction; the window reads
// the same rows.
#include "attendance/logic/reporte_del_dia.h"
#include "attendance/ui/reporte_del_dia_window.h"
#include "core/logic/connection.h"
#include "platform/grid/gridview.h"
#include "tests/attendance/engine_fixture.h"
#include "tests/support/services_fixture.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <tuple>

using namespace tarvex;
using namespace tarvex::attendance;
using test::at;

namespace {

// The day of all plans, rows and moments in these cases. The calls to at() spell it out as text,
// so both must change together.
const QDate kHoy(2025, 3, 10);

// SetUp creates six employees and three attendance rows before each case. The expected counts and
// key lists are worked out from exactly these, so one more employee or row here shifts results in
// several cases.
class ReporteDelDiaTest : public test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        svc = std::make_unique<test::ServicesFixture>(testDb(), QStringLiteral("deldia"));
        ASSERT_TRUE(svc->connection.ConnectDB());
        horario(901, "08:00", "17:00", "13:00", "14:00", {60, 120, 60, 240, 30, 30, 30, 30}, 10, 480, 60);
        // Schedule 903 is of type 3 and plan 93 has nothing else on the day, which makes it a rest
        // day for employee 3.
        horarioTipo(903, 3, 0);
        plan(91);
        plan(93);
        planDia(91, kHoy, 901);
        planDia(93, kHoy, 903);
        const QVariantMap d5{{QStringLiteral("ClaveDepartamento"), 5}};
        empleado(1, 91, d5);                                                 // arrived
        empleado(2, 91, d5);                                                 // not yet
        empleado(3, 93, {{QStringLiteral("ClaveDepartamento"), 5}, {QStringLiteral("Nombre"), QStringLiteral("ROSA")}});   // punched on his rest day
        empleado(4, 91, {{QStringLiteral("ClaveDepartamento"), 5}, {QStringLiteral("Status"), 1}});   // inactive
        empleado(5, 91, {{QStringLiteral("ClaveDepartamento"), 6}});         // other department, not yet
        // The second surname is stored as null, to check that the full name still comes out.
        empleado(6, 91, {{QStringLiteral("ClaveDepartamento"), 5}, {QStringLiteral("ApellidoMaterno"), QVariant()}});
        // Employees 1, 3 and 6 have a row; 2 and 5 have none, so they can be found missing only
        // through their plan.
        fila(1, 1, 0, "S");
        fila(2, 3, 3, "S");
        fila(3, 6, 0, "S");
    }

    // An employee hired long before the dates of the cases, unless `extra`
    // gives his hiring date.
    void empleado(int clave, int plan, QVariantMap extra = {})
    {
        if (!extra.contains(QStringLiteral("FechaDeContratacion")))
            extra.insert(QStringLiteral("FechaDeContratacion"), QDateTime(QDate(2000, 1, 3), QTime(0, 0)));
        // Qualified because this method hides the base one of the same name; a plain call would
        // recurse without end.
        EngineTest::empleado(clave, plan, extra);
    }
    // Stores an arrival at 08:05 against a planned 08:00 to 17:00, with no exit punch. Type 3
    // takes the rest-day plan 93 and schedule 903, any other type 91 and 901. The 95 minutes
    // worked are a fixed figure, not derived from the punches.
    void fila(int num, int empleado, int tipo, const char* se)
    {
        insert(QStringLiteral("Asistencia"), {{QStringLiteral("NumAsistencia"), num},
                                              {QStringLiteral("ClaveEmpleado"), empleado},
                                              {QStringLiteral("Tipo"), tipo},
                                              {QStringLiteral("ClavePlan"), tipo == 3 ? 93 : 91},
                                              {QStringLiteral("ClaveHorario"), tipo == 3 ? 903 : 901},
                                              {QStringLiteral("Fecha"), kHoy},
                                              {QStringLiteral("Entrada"), QDateTime(kHoy, QTime(8, 0))},
                                              {QStringLiteral("Salida"), QDateTime(kHoy, QTime(17, 0))},
                                              {QStringLiteral("EntradaDespues"), 120},
                                              {QStringLiteral("RegistroEntrada"), QDateTime(kHoy, QTime(8, 5))},
                                              {QStringLiteral("StatusEntrada"), QString::fromLatin1(se)},
                                              {QStringLiteral("StatusSalida"), QStringLiteral("N")},
                                              {QStringLiteral("MinutosTrabajados"), 95}});
    }
    // Makes a new report for each call, so a change to svc->state between two calls takes effect
    // in the next one.
    ReporteDelDia reporte() { return ReporteDelDia(db(), svc->state, svc->log); }
    // Keeps the order of the rows, so comparing the result also checks the sorting. No result and
    // an empty result both give an empty list; cases that read cells assert the optional first.
    static QList<int> claves(const std::optional<FilasDia>& f)
    {
        QList<int> out;
        if (f)
            for (int i = 0; i < int(f->filas.size()); ++i)
                out << f->valor(i, QStringLiteral("ClaveEmpleado")).toInt();
        return out;
    }
    // A counter without a value becomes -1, which no case expects, so it cannot pass for a zero.
    static std::array<int, 4> cuenta(const ContadoresDia& c)
    {
        std::array<int, 4> out{};
        for (size_t i = 0; i < 4; ++i)
            out[i] = c[i].value_or(-1);
        return out;
    }

    std::unique_ptr<test::ServicesFixture> svc;
};

TEST_F(ReporteDelDiaTest, CountersAroundTheEntryWindow)
{
    // Active employees with a working turn are 1, 2, 5 and 6, so four are to attend; 1 and 6 have
    // arrived, 2 and 5 have not. Employee 3 punched on his rest day and enters none of the
    // counters. Once the limit has passed, 2 and 5 are added to the fourth counter but also stay
    // in the third.
    const struct {
        const char* ahora;
        std::array<int, 4> esperado;   // Por asistir, Ya llegaron, No han llegado, Ya no llegaron
    } casos[] = {
        {"2025-03-10 07:00:00", {4, 2, 2, 0}},
        {"2025-03-10 09:59:59", {4, 2, 2, 0}},
        {"2025-03-10 10:00:00", {4, 2, 2, 0}},   // entry 08:00 plus 120 minutes: not yet past
        {"2025-03-10 10:00:01", {4, 2, 2, 2}},
        {"2025-03-10 23:00:00", {4, 2, 2, 2}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(cuenta(reporte().Generales(at(c.ahora))), c.esperado) << c.ahora;

    // Employee 5 belongs to department 6 and drops out, which takes one from those to attend, one
    // from the missing and one from those past the limit: 4, 2, 2, 2 becomes 3, 2, 1, 1.
    svc->state.iClaveDepartamentoUsuario = 5;
    EXPECT_EQ(cuenta(reporte().Generales(at("2025-03-10 11:00"))), (std::array<int, 4>{3, 2, 1, 1}));
}

TEST_F(ReporteDelDiaTest, ListsAroundTheEntryWindowAndTheirFilters)
{
    FiltroDia f;
    // One moment on each side of the 10:00 limit, which is 08:00 plus 120 minutes.
    const QDateTime antes = at("2025-03-10 09:00"), despues = at("2025-03-10 10:30");
    // Employee 3 is listed here although the counters leave him out: the list takes rest-day
    // arrivals too.
    EXPECT_EQ(claves(reporte().OpenDataRegistros(ListaDia::YaLlegaron, antes, f)), (QList<int>{1, 3, 6}));
    EXPECT_EQ(claves(reporte().OpenDataRegistros(ListaDia::NoHanLlegado, antes, f)), (QList<int>{2, 5}));
    EXPECT_EQ(claves(reporte().OpenDataRegistros(ListaDia::YaNoLlegaron, antes, f)), QList<int>{});
    EXPECT_EQ(claves(reporte().OpenDataRegistros(ListaDia::YaNoLlegaron, despues, f)), (QList<int>{2, 5}));

    const std::optional<FilasDia> llegaron = reporte().OpenDataRegistros(ListaDia::YaLlegaron, antes, f);
    ASSERT_TRUE(llegaron);
    // Entrada is the recorded punch, while PlanEntrada below is the planned time. Salida is empty
    // because no exit was punched, even though the row has a planned exit of 17:00.
    EXPECT_EQ(llegaron->valor(0, QStringLiteral("Entrada")).toString(), QStringLiteral("08:05"));
    EXPECT_EQ(llegaron->valor(0, QStringLiteral("Salida")).toString(), QString());
    // 95 minutes are 1 hour and 35 minutes.
    EXPECT_EQ(llegaron->valor(0, QStringLiteral("TiempoTrabajado")).toString(), QStringLiteral("01:35"));
    EXPECT_EQ(llegaron->valor(0, QStringLiteral("PlanEntrada")).toString(), QStringLiteral("08:00"));
    EXPECT_EQ(llegaron->valor(0, QStringLiteral("ITipoA")).toInt(), -1);
    // Row 2 is employee 6, whose null second surname must leave neither a trailing blank nor an
    // empty name.
    EXPECT_EQ(llegaron->valor(2, QStringLiteral("Nombre")).toString(), QStringLiteral("EMPLEADO P"));

    // The filters are filled by position, so reordering the fields of FiltroDia would change these
    // cases. The first number picks one employee, with 0 for no choice. In the inner braces come
    // the two ends of the key range, the status, the name and, in sixth place, the department. The
    // name matches despite blanks and lower case. Range 3 to 9 keeps 3 and 6 of the arrivals 1, 3
    // and 6. Asking for inactive employees still doesn't bring up employee 4.
    const struct {
        const char* caso;
        FiltroDia filtro;
        ListaDia lista;
        QList<int> esperado;
    } casos[] = {
        {"one employee", {3, {}}, ListaDia::YaLlegaron, {3}},
        {"name", {0, {0, 0, 0, QStringLiteral("  rosa p ")}}, ListaDia::YaLlegaron, {3}},
        {"key range", {0, {2, 5, 0, QString()}}, ListaDia::NoHanLlegado, {2, 5}},
        {"key range 2", {0, {3, 9, 0, QString()}}, ListaDia::YaLlegaron, {3, 6}},
        {"inactive", {0, {0, 0, 1, QString()}}, ListaDia::NoHanLlegado, {}},
        {"department", {0, {0, 0, 0, QString(), 0, 6}}, ListaDia::NoHanLlegado, {5}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(claves(reporte().OpenDataRegistros(c.lista, antes, c.filtro)), c.esperado) << c.caso;

    // The user's department applies together with the filter: without one only employee 2 is left,
    // and asking for employee 5 by key gives nothing.
    svc->state.iClaveDepartamentoUsuario = 5;
    EXPECT_EQ(claves(reporte().OpenDataRegistros(ListaDia::NoHanLlegado, despues, f)), QList<int>{2});
    EXPECT_EQ(claves(reporte().OpenDataRegistros(ListaDia::NoHanLlegado, despues, {5, {}})), QList<int>{});
}

// Employee 7 has two turns and two rows on the same day. Matching them by employee and date alone
// would give 2 x 2 = 4 arrivals, so each row has to find its turn by the entry time.
TEST_F(ReporteDelDiaTest, TwoTurnsAndTwoRowsAreTwoArrivalsEachListedOnce)
{
    // The afternoon turn is planned first: turns and rows pair by entry.
    horario(902, "15:00", "19:00", "17:00", "17:00", {60, 60, 60, 60, 0, 0, 0, 0}, 0, 240, 0);
    horario(906, "06:00", "10:00", "08:00", "08:00", {60, 60, 60, 60, 0, 0, 0, 0}, 0, 240, 0);
    plan(92);
    planDia(92, kHoy, 902);
    planDia(92, kHoy, 906);
    empleado(7, 92, {{QStringLiteral("ClaveDepartamento"), 5}});
    // The afternoon row goes in first, with the lower number, so the expected order cannot come
    // from the order of insertion. Entry hour 6 selects schedule 906, otherwise 902, and four
    // hours added to the entry give each schedule's exit, 10:00 or 19:00.
    for (const auto& [num, entrada, llegada] : {std::tuple{10, QTime(15, 0), QTime(15, 2)}, std::tuple{11, QTime(6, 0), QTime(6, 3)}})
        insert(QStringLiteral("Asistencia"), {{QStringLiteral("NumAsistencia"), num},
                                              {QStringLiteral("ClaveEmpleado"), 7},
                                              {QStringLiteral("Tipo"), 0},
                                              {QStringLiteral("ClavePlan"), 92},
                                              {QStringLiteral("ClaveHorario"), entrada.hour() == 6 ? 906 : 902},
                                              {QStringLiteral("Fecha"), kHoy},
                                              {QStringLiteral("Entrada"), QDateTime(kHoy, entrada)},
                                              {QStringLiteral("Salida"), QDateTime(kHoy, entrada.addSecs(4 * 3600))},
                                              {QStringLiteral("EntradaDespues"), 60},
                                              {QStringLiteral("RegistroEntrada"), QDateTime(kHoy, llegada)},
                                              {QStringLiteral("StatusEntrada"), QStringLiteral("S")},
                                              {QStringLiteral("StatusSalida"), QStringLiteral("N")}});

    // Two more turns to attend, two more arrivals: not four.
    EXPECT_EQ(cuenta(reporte().Generales(at("2025-03-10 23:00"))), (std::array<int, 4>{6, 4, 2, 2}));
    FiltroDia f;
    f.fClaveEmpleado = 7;
    const std::optional<FilasDia> llegaron = reporte().OpenDataRegistros(ListaDia::YaLlegaron, at("2025-03-10 23:00"), f);
    ASSERT_TRUE(llegaron);
    // Asserted, not just expected, because the lines below read the second row.
    ASSERT_EQ(claves(llegaron), (QList<int>{7, 7}));
    // The morning turn comes first and each punch stands beside its own planned entry: 06:03 with
    // 06:00, 15:02 with 15:00.
    EXPECT_EQ(llegaron->valor(0, QStringLiteral("Entrada")).toString(), QStringLiteral("06:03"));
    EXPECT_EQ(llegaron->valor(0, QStringLiteral("PlanEntrada")).toString(), QStringLiteral("06:00"));
    EXPECT_EQ(llegaron->valor(1, QStringLiteral("Entrada")).toString(), QStringLiteral("15:02"));
    EXPECT_EQ(llegaron->valor(1, QStringLiteral("PlanEntrada")).toString(), QStringLiteral("15:00"));
    // Nobody of the two-turn plan is missing.
    EXPECT_FALSE(claves(reporte().OpenDataRegistros(ListaDia::NoHanLlegado, at("2025-03-10 23:00"), FiltroDia{}))
                     .contains(7));
}

TEST_F(ReporteDelDiaTest, WindowShowsCountersAndListsAndExportsThePageOnDisplay)
{
    ReporteDelDiaWindow w(*svc->services);
    // Stands in for the clock, so the result doesn't depend on when the test runs. It has to be
    // set before FormCreate, after which the counters and lists are expected to be filled.
    w.momentoFijo = at("2025-03-10 10:30");
    w.FormCreate();
    EXPECT_EQ(w.lblPorAsistir->text(), QStringLiteral("4"));
    EXPECT_EQ(w.lblYaLlegaron->text(), QStringLiteral("2"));
    EXPECT_EQ(w.lblNoHanLlegado->text(), QStringLiteral("2"));
    EXPECT_EQ(w.lblYaNoLlegaron->text(), QStringLiteral("2"));
    // Three rows against a counter of 2: the extra one is employee 3, on his rest day.
    EXPECT_EQ(w.gcAsistenciaYaLlegaron->model().sourceRowCount(), 3);
    EXPECT_EQ(w.gcAsistenciaNoHanLlegado->model().sourceRowCount(), 2);
    EXPECT_EQ(w.gcAsistenciaYaNoLlegaron->model().sourceRowCount(), 2);
    EXPECT_EQ(w.pcListas->tabText(2), QStringLiteral("Empleados que ya no llegaron"));

    // The export must follow the page on display, so the second one is selected first and the file
    // name queued for the dialog.
    w.pcListas->setCurrentIndex(1);
    svc->dialogs.answers.push_back(svc->folder + QStringLiteral("/dia.txt"));
    w.exporta(&grid::ExportaTXT);
    QFile exportado(svc->folder + QStringLiteral("/dia.txt"));
    ASSERT_TRUE(exportado.open(QIODevice::ReadOnly));
    const QString texto = QString::fromLatin1(exportado.readAll());
    // Headings tell the pages apart: the text must have one from the selected page and none of the
    // first page's own.
    EXPECT_TRUE(texto.contains(QStringLiteral("Horario Entrada"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("Comida Inicio")));   // the first page's column

    w.resize(1200, 520);
    w.show();
    QApplication::processEvents();
    // Back to the first page for the picture, with events run again so that it is laid out and
    // painted before the grab.
    w.pcListas->setCurrentIndex(0);
    QApplication::processEvents();
    const QString dir = qEnvironmentVariable("TARVEX_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        w.grab().save(dir + QStringLiteral("/reporte-asistencia-del-dia.png"));
}

} // namespace
