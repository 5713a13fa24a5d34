// User queries at the bounds the engine is given to prepare (100 levels of
// parentheses, 10,000 characters), in the shapes that cost it most: the
// deepest nesting, groups of it filling the length, and chains of operators
// (the engine descends once for each), and the deepest refused text. Target:
// each within 1 s and 64 MB of the attachment's memory ("limite" 1); the
// refused one takes nothing of the engine.
#include "dbtool/creation/runner.h"
#include "shared/db/read_only_select.h"
#include "shared/db/session.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

using namespace tarvex;

std::unique_ptr<QTemporaryDir> g_dir;
std::unique_ptr<db::Session> g_session;

// The most memory the session's attachment has taken so far.
qint64 memoriaMaxima()
{
    return g_session
        ->scalar(QStringLiteral("SELECT m.MON$MAX_MEMORY_USED FROM MON$ATTACHMENTS a JOIN MON$MEMORY_USAGE m "
                                "ON m.MON$STAT_ID = a.MON$STAT_ID WHERE a.MON$ATTACHMENT_ID = CURRENT_CONNECTION"))
        .toLongLong();
}

QString anidada(int niveles)
{
    return QStringLiteral("Select ") + QString(niveles, QLatin1Char('(')) + QLatin1Char('1')
        + QString(niveles, QLatin1Char(')')) + QStringLiteral(" From RDB$DATABASE");
}

// `pieza` repeated, joined by `union`, inside "Select ... From RDB$DATABASE"
// up to the length bound.
QString llena(const QString& pieza, const QString& union_)
{
    const QString a = QStringLiteral("Select "), b = QStringLiteral(" From RDB$DATABASE");
    QString cuerpo = pieza;
    while (a.size() + cuerpo.size() + union_.size() + pieza.size() + b.size() <= db::kMaxLargoConsulta)
        cuerpo += union_ + pieza;
    return a + cuerpo + b;
}

void consulta(benchmark::State& state, const QString& sql, db::SelectOutcome esperado)
{
    double peor = 0;
    qint64 memoria = 0;
    for (auto _ : state) {
        // A new attachment each time: its highest memory is this query's.
        QString error;
        if (!g_session->open(g_session->settings(), &error)) {
            state.SkipWithError("no se pudo conectar");
            return;
        }
        const qint64 antes = memoriaMaxima();
        QElapsedTimer t;
        t.start();
        db::SelectResult r;
        const db::SelectOutcome o = db::runReadOnlySelect(*g_session, sql, &r, &error);
        peor = std::max(peor, t.elapsed() / 1000.0);
        memoria = std::max(memoria, memoriaMaxima() - antes);
        if (o != esperado) {
            state.SkipWithError(qPrintable(QStringLiteral("resultado inesperado: ") + error));
            return;
        }
    }
    state.counters["largo"] = double(sql.size());
    state.counters["peor_s"] = peor;
    state.counters["memoria_mb"] = double(memoria) / (1024 * 1024);
    state.counters["limite"] = peor <= 1.0 && memoria <= qint64(64) * 1024 * 1024 ? 1 : 0;
}

void BM_Anidada100(benchmark::State& s) { consulta(s, anidada(db::kMaxAnidamientoConsulta), db::SelectOutcome::Rows); }
void BM_GruposDe100(benchmark::State& s)
{
    consulta(s, llena(anidada(db::kMaxAnidamientoConsulta).mid(7).chopped(18), QStringLiteral("+")),
             db::SelectOutcome::Rows);
}
void BM_CadenaConcatenada(benchmark::State& s)
{
    consulta(s, llena(QStringLiteral("1"), QStringLiteral("||")), db::SelectOutcome::Rows);
}
void BM_CadenaSumas(benchmark::State& s) { consulta(s, llena(QStringLiteral("1"), QStringLiteral("+")), db::SelectOutcome::Rows); }
void BM_Rechazada8000(benchmark::State& s) { consulta(s, anidada(8000), db::SelectOutcome::TooComplex); }

BENCHMARK(BM_Anidada100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GruposDe100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CadenaConcatenada)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CadenaSumas)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Rechazada8000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    g_dir = std::make_unique<QTemporaryDir>();
    db::ConnectionSettings cs;
    cs.database = QDir(g_dir->path()).filePath(QStringLiteral("consultas.fdb"));
    cs.password = QStringLiteral("masterkey");
    {
        dbtool::QuietCreationObserver q;
        dbtool::CreationRunner runner(q);
        dbtool::CreationOptions co;
        co.settings = cs;
        co.today = QDate(2026, 12, 18);
        if (!runner.run(co).success()) {
            fprintf(stderr, "no se pudo crear la base de datos: %s\n", qPrintable(q.errors.join(QStringLiteral(" | "))));
            return 1;
        }
    }
    g_session = std::make_unique<db::Session>(QStringLiteral("bench-consultas"));
    QString error;
    if (!g_session->open(cs, &error)) {
        fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_session.reset();
    return 0;
}
