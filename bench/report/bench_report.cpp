// A 10,000-row punctuality list (groups, group footers, "Pág.: N de M"):
// the page layout alone, and layout plus the PDF file; and the same list
// with a share of the grand total on every row (an aggregate in the row band).
#include "platform/report/render.h"
#include "tests/platform_report/report_fixtures.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace tarvex::report;

namespace {

// Divided by the four departments below, 2,500 for each; keep it a multiple of 4, because the
// integer division drops a remainder.
constexpr int kRows = 10000;

// Built on the first call and then shared by reference, so all the benchmarks lay out the same
// rows.
const ReportData& data()
{
    static const ReportData d = test::punctualityData(
        {QStringLiteral("Almacén"), QStringLiteral("Ventas"), QStringLiteral("Producción"), QStringLiteral("Dirección")},
        kRows / 4);
    return d;
}

void BM_Layout10000Rows(benchmark::State& state)
{
    // Parsed once before the loop, which leaves template parsing out of the time.
    const auto tmpl = test::parsed(test::listTemplate());
    int pages = 0;
    for (auto _ : state) {
        const RenderedReport r = renderReport(tmpl, data());
        pages = int(r.pages.size());
        benchmark::DoNotOptimize(pages);
    }
    // The page count of the last pass, reported beside the time: if it moves, the layout changed
    // and the timings no longer compare like with like.
    state.counters["pages"] = pages;
}
BENCHMARK(BM_Layout10000Rows)->Unit(benchmark::kMillisecond);

void BM_Pdf10000Rows(benchmark::State& state)
{
    const auto tmpl = test::parsed(test::listTemplate());
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("lista.pdf"));
    qint64 bytes = 0;
    for (auto _ : state) {
        // The layout is repeated in every pass, so the PDF's own cost is roughly this benchmark's
        // time less that of BM_Layout10000Rows.
        const RenderedReport r = renderReport(tmpl, data());
        if (!exportPdf(r, file, QStringLiteral("Reporte de Puntualidad"), nullptr))
            state.SkipWithError("no se pudo escribir el PDF");
        bytes = QFileInfo(file).size();
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_Pdf10000Rows)->Unit(benchmark::kMillisecond);

void BM_LayoutTotalShareOnEveryRow(benchmark::State& state)
{
    // The replacement needs this exact text in the template. If the fixture's wording changes,
    // nothing is replaced, no error appears, and the plain list is timed instead. A total summed
    // afresh on each row would take 10,000 * 10,000 = 100 million additions, which this case would
    // show.
    QByteArray xml = test::listTemplate();
    xml.replace(R"(format="minutes">[Retardo]</Text>)",
                R"(format="number:1">[Retardo * 100 / Sum(Retardo)] %</Text>)");
    const auto tmpl = test::parsed(xml);
    int pages = 0;
    for (auto _ : state) {
        const RenderedReport r = renderReport(tmpl, data());
        pages = int(r.pages.size());
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_LayoutTotalShareOnEveryRow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Has to precede QGuiApplication, which reads the variable as it starts; a platform chosen by
    // the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
