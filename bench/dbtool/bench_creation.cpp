// How long a whole embedded database creation takes: the empty file, every
// table, generator, index and grant, the seed rows and the generated dates,
// holidays, periods and plans. Target: at most 5 seconds on a developer's
// machine. The counter "limite_5s" is 1 when a run stayed within it.
#include "dbtool/creation/runner.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {

using namespace tarvex;

class CountingObserver final : public dbtool::CreationObserver {
public:
    int statuses = 0;
    int errors = 0;
    void status(const QString&) override { ++statuses; }
    void errorBox(const QString&, const QString&) override { ++errors; }
    void informationBox(const QString&, const QString&) override {}
};

void creation(benchmark::State& state, bool fastWrites)
{
    QTemporaryDir dir;
    int n = 0;
    double worst = 0;
    for (auto _ : state) {
        CountingObserver observer;
        dbtool::CreationRunner runner(observer);
        dbtool::CreationOptions o;
        o.settings.database = QDir(dir.path()).filePath(QStringLiteral("bench%1.fdb").arg(++n));
        o.settings.user = QStringLiteral("SYSDBA");
        o.settings.password = QStringLiteral("masterkey");
        o.today = QDate(2026, 12, 16);
        o.fastWrites = fastWrites;
        QElapsedTimer t;
        t.start();
        const dbtool::CreationResult r = runner.run(o);
        worst = std::max(worst, t.elapsed() / 1000.0);
        if (!r.success()) {
            state.SkipWithError("la creación falló");
            break;
        }
        state.counters["estados"] = observer.statuses;
    }
    state.counters["peor_s"] = worst;
    state.counters["limite_5s"] = worst <= 5.0 ? 1 : 0;
}

void BM_CreacionCompleta(benchmark::State& state) { creation(state, true); }
void BM_CreacionEscriturasForzadas(benchmark::State& state) { creation(state, false); }

BENCHMARK(BM_CreacionCompleta)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CreacionEscriturasForzadas)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
