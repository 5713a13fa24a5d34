// The grid with 50,000 rows: copying them from a query, sorting, grouping
// with group totals, and the widget taking the model (group rows spanned
// and expanded).
#include "platform/grid/exports.h"
#include "platform/grid/gridview.h"

#include <QApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeView>
#include <benchmark/benchmark.h>

using namespace tarvex::grid;

namespace {

// The insert loop in rows() runs to this count and also uses it as the modulus for the employee
// names, so changing it changes the data as well as its size.
constexpr int kRows = 50000;

// The order here is a contract: rows() pushes its values in the same order, and the benchmarks
// name columns by index (0 Departamento, 2 Nombre, 3 Fecha, 5 Minutos). A column inserted in the
// middle shifts all of these.
QList<GridColumn> columns()
{
    GridColumn dep(QStringLiteral("Departamento"), QStringLiteral("Departamento"));
    GridColumn clave(QStringLiteral("ClaveEmpleado"), QStringLiteral("Clave"), EditItem::Label);
    clave.footer = Summary::Count;
    GridColumn nombre(QStringLiteral("Nombre"), QStringLiteral("Nombre"), EditItem::LabelLeft);
    GridColumn fecha(QStringLiteral("Fecha"), QStringLiteral("Fecha"), EditItem::Date);
    GridColumn entrada(QStringLiteral("Entrada"), QStringLiteral("Entrada"), EditItem::Time);
    GridColumn minutos(QStringLiteral("Minutos"), QStringLiteral("Tiempo Laborado"));
    minutos.minutes = true;
    minutos.footer = Summary::Sum;
    minutos.groupFooter = Summary::Sum;
    GridColumn status(QStringLiteral("Status"), QStringLiteral("Status"), EditItem::Label);
    GridColumn importe(QStringLiteral("Importe"), QStringLiteral("Importe"), EditItem::Currency2Decimales);
    importe.footer = Summary::Sum;
    return {dep, clave, nombre, fecha, entrada, minutos, status, importe};
}

// Everything is computed from the row index, with no random source, so each call returns the same
// rows and timings of different runs can be compared.
std::vector<QVariantList> rows()
{
    static const QString deps[] = {QStringLiteral("Almacén"), QStringLiteral("Ventas"), QStringLiteral("Producción"),
                                   QStringLiteral("Dirección"), QStringLiteral("Sistemas")};
    std::vector<QVariantList> out;
    out.reserve(kRows);
    const QDate first(2026, 1, 1);
    // 7919 shares no factor with 50,000, so each name number comes up once but out of order: row 1
    // gets 7919, row 7 gets 55433 % 50000 = 5433. Since 5 divides 365, a date falls in one
    // department only; grouping by both gives 365 inner groups, 73 per department, and not 5 *
    // 365.
    for (int i = 0; i < kRows; ++i)
        out.push_back({deps[i % 5], i + 1, QStringLiteral("Empleado %1 Pérez").arg((i * 7919) % kRows),
                       first.addDays(i % 365), QDateTime(first.addDays(i % 365), QTime(8, i % 60)), (i * 37) % 600,
                       i % 7 ? QStringLiteral("Asistencia") : QStringLiteral("Falta"), (i % 1000) * 1.25});
    return out;
}

void BM_SetRows(benchmark::State& state)
{
    // Built before the loop so that generating the rows stays out of the measured time; the model
    // itself is created, filled and destroyed in every pass.
    const auto data = rows();
    for (auto _ : state) {
        GridModel m;
        m.setColumns(columns());
        m.setRows(data);
        // Reading the Minutos total makes it part of the measured work and gives the filled model
        // a result that the optimizer can't drop.
        benchmark::DoNotOptimize(m.footerText(5));
    }
}
BENCHMARK(BM_SetRows)->Unit(benchmark::kMillisecond);

void BM_LoadFromQuery(benchmark::State& state)
{
    // The benchmark library may call this function more than once. Each call replaces the
    // connection of this name and gets an empty in-memory database, so the table can be created
    // again.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
    db.setDatabaseName(QStringLiteral(":memory:"));
    db.open();
    QSqlQuery q(db);
    q.exec(QStringLiteral("create table t (Departamento text, ClaveEmpleado integer, Nombre text, Fecha date, "
                          "Entrada text, Minutos integer, Status text, Importe real)"));
    // One transaction holds all the inserts, which spares a commit per row while the table is
    // filled.
    db.transaction();
    q.prepare(QStringLiteral("insert into t values (?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const auto& r : rows()) {
        // Values are bound by position, so the table's columns must follow the order of rows().
        for (int c = 0; c < r.size(); ++c)
            q.bindValue(c, r.at(c));
        q.exec();
    }
    db.commit();
    for (auto _ : state) {
        QSqlQuery s(db);
        // Set before exec, as Qt requires; it lets the driver hand over rows without caching them
        // for backward moves. Running the query counts in the time, along with the copy.
        s.setForwardOnly(true);
        s.exec(QStringLiteral("select * from t"));
        GridModel m;
        m.setColumns(columns());
        m.loadFromQuery(s);
        benchmark::DoNotOptimize(m.sourceRowCount());
    }
}
BENCHMARK(BM_LoadFromQuery)->Unit(benchmark::kMillisecond);

void BM_SortByName(benchmark::State& state)
{
    GridModel m;
    m.setColumns(columns());
    m.setRows(rows());
    // The direction flips each pass, so no pass asks for the order that the previous one left.
    bool up = true;
    for (auto _ : state) {
        m.sort(2, up ? Qt::AscendingOrder : Qt::DescendingOrder);
        up = !up;
    }
}
BENCHMARK(BM_SortByName)->Unit(benchmark::kMillisecond);

void BM_GroupByDepartmentAndDate(benchmark::State& state)
{
    GridModel m;
    m.setColumns(columns());
    m.setRows(rows());
    for (auto _ : state) {
        // One iteration is both steps: grouping by department and date, then clearing it. Without
        // the clearing, the next pass would ask for a grouping already in place.
        m.setGrouping({0, 3});
        m.setGrouping({});
    }
}
BENCHMARK(BM_GroupByDepartmentAndDate)->Unit(benchmark::kMillisecond);

void BM_WidgetLoadGrouped(benchmark::State& state)
{
    const auto data = rows();
    TarvexGrid grid;
    grid.resize(1000, 600);
    grid.setColumns(columns());
    // Grouping is set before any rows arrive, so every setRows in the loop loads into a grouped
    // model.
    grid.setGrouping({0});
    grid.show();
    for (auto _ : state) {
        grid.model().setRows(data);
        // Handles the layout and paint events that are still queued after the load, so that their
        // cost belongs to the pass that caused them.
        QApplication::processEvents();
    }
}
BENCHMARK(BM_WidgetLoadGrouped)->Unit(benchmark::kMillisecond);

void BM_ExportText(benchmark::State& state)
{
    GridModel m;
    m.setColumns(columns());
    m.setRows(rows());
    m.setGrouping({0});
    QTemporaryDir dir;
    for (auto _ : state) {
        QString error;
        writeGridText(m, QDir(dir.path()).filePath(QStringLiteral("g.txt")), &error);
    }
}
BENCHMARK(BM_ExportText)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed. A value
    // already set by the caller wins, so the widget can also be timed on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
