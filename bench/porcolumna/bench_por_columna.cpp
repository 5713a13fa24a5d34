// Builds the day-per-column report (day query, worked time, pivot) for 500
// employees over 31 days of attendance rows and prints its time beside a
// floor: one plain SELECT of the same Asistencia rows copied into memory;
// then their ratio (goal: at most 1.5).
//
//   bench_por_columna [--days D] [--runs R] [--help]
#include "bench/support/banco_checadas.h"
#include "bench/support/ejecuta.h"
#include "reports/logic/asistencia_por_columna.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <algorithm>
#include <limits>

using namespace tarvex;

namespace {

const char* const kUso =
    "uso: bench_por_columna [--days D] [--runs R] [--help]\n"
    "  --days D   días del rango (por omisión 31)\n"
    "  --runs R   lecturas medidas de cada lado; se toma la mejor (por omisión 5)\n";

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int dias = 31, corridas = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--help")) {
            printf("%s", kUso);
            return 0;
        }
        // A missing or non-numeric value becomes 0 and is rejected by the v < 1 test below, so
        // "--days abc" prints the usage and returns 2.
        const int v = i + 1 < args.size() ? args[i + 1].toInt() : 0;
        if (v < 1 || (args[i] != QLatin1String("--days") && args[i] != QLatin1String("--runs"))) {
            fprintf(stderr, "%s", kUso);
            return 2;
        }
        (args[i] == QLatin1String("--days") ? dias : corridas) = v;
        // Steps over the value just consumed, which would otherwise be read as an option.
        ++i;
    }
    QTemporaryDir tmp(QDir::tempPath() + QStringLiteral("/tarvex-bench-columna-XXXXXX"));
    db::ConnectionSettings cs;
    cs.database = QDir(tmp.path()).filePath(QStringLiteral("columna.fdb"));
    cs.password = QStringLiteral("masterkey");
    db::Session s;
    // Both ends are included: 31 days end 30 days after the first.
    const QDate ini = bench::kInicioHistoria, fin = ini.addDays(dias - 1);
    if (!bench::creaBase(cs, s) || !bench::llena(s, fin, dias))
        return 1;

    // Floor: the range's attendance rows of the 500 employees, every column, into memory.
    QElapsedTimer t;
    // Starts at the largest value so that the first run always replaces it; the minimum is kept
    // because other load on the machine can only lengthen a run.
    qint64 piso = std::numeric_limits<qint64>::max();
    size_t filasPiso = 0;
    for (int r = 0; r < corridas; ++r) {
        t.restart();
        const long long leidas = bench::leePiso(
            s, QStringLiteral("SELECT * FROM Asistencia WHERE Fecha BETWEEN ? AND ? AND ClaveEmpleado <= ?"),
            {ini, fin, bench::kEmpleados});
        // A negative count means the read failed; zero rows would still be a valid result.
        if (leidas < 0)
            return 1;
        piso = std::min<qint64>(piso, t.nsecsElapsed());
        filasPiso = size_t(leidas);
    }

    core::LoginState login;
    reports::FiltroReporte c;
    c.NumPeriodo = 1;
    c.FechaINI = ini;
    c.FechaFIN = fin;
    // The same employees as the floor's ClaveEmpleado <= ? condition. The two limits must change
    // together, or the ratio would compare different sets of rows.
    c.filtro.fClaveEmpleadoINI = 1;
    c.filtro.fClaveEmpleadoFIN = bench::kEmpleados;
    qint64 reporte = std::numeric_limits<qint64>::max();
    size_t filasReporte = 0;
    for (int r = 0; r < corridas; ++r) {
        t.restart();
        QString error;
        // The conditions are built within the call, so their cost counts in the report's time; the
        // breakdown further down builds them once, outside its clock.
        const reports::ResultadoPorColumna res =
            reports::reportePorColumna(s, c, bench::kHoy, reports::condicionesMarco(c, login), &error);
        // The time is taken before the result is checked, which does no harm because a failed load
        // ends the program.
        reporte = std::min<qint64>(reporte, t.nsecsElapsed());
        if (!res.ok) {
            fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        filasReporte = res.filas.size();
    }
    // The parts of one load.
    qint64 tDias = std::numeric_limits<qint64>::max(), tLaborado = tDias, tPivote = tDias;
    const core::Condiciones w = reports::condicionesMarco(c, login);
    // Each part keeps its own best, possibly from different runs, so the three figures needn't add
    // up to the report's best time. They come from separate loads and don't enter the ratio.
    for (int r = 0; r < corridas; ++r) {
        // Fresh containers in each run, so that no run starts with the days or minutes of the one
        // before.
        std::vector<reports::DiaColumna> d;
        QHash<int, qint64> minutos;
        QString error;
        t.restart();
        reports::leeDiasPorColumna(s, c, bench::kHoy, w, &d, &error);
        tDias = std::min<qint64>(tDias, t.nsecsElapsed());
        t.restart();
        reports::leeTiempoLaborado(s, c, w, &minutos, &error);
        tLaborado = std::min<qint64>(tLaborado, t.nsecsElapsed());
        t.restart();
        // Needs both earlier reads: the days fill the cells' source and the minutes come from the
        // worked-time query. It takes no session, so this step measures work in memory.
        const auto p = reports::construyePivot(d, ini, dias, minutos);
        tPivote = std::min<qint64>(tPivote, t.nsecsElapsed());
    }
    printf("piso (SELECT de Asistencia a memoria):     %zu filas en %.3f s\n", filasPiso, piso / 1e9);
    printf("  consulta de días %.3f s, tiempo laborado %.3f s, pivote %.3f s\n", tDias / 1e9, tLaborado / 1e9,
           tPivote / 1e9);
    printf("Reporte de Asistencia Por Columna:         %zu empleados x %d días en %.3f s\n", filasReporte, dias,
           reporte / 1e9);
    // Converted to double before dividing, since integers would cut 1.5 down to 1. The goal is
    // only printed: a higher ratio still returns 0.
    printf("razón reporte / piso: %.2f (meta: <= 1.5)\n", double(reporte) / double(piso));
    return 0;
}
