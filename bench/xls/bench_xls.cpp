// Writing a workbook of 10,000 rows by 12 columns: numbers, dates, texts,
// a formula per row and a styled header, as the attendance workbooks do.
#include "platform/xls/workbook.h"

#include <benchmark/benchmark.h>

using namespace tarvex::xls;

// Times building and serialising a whole workbook; nothing is written to disk.
static void BM_WriteWorkbook(benchmark::State& state)
{
    // Data rows only: with the header in row 0, Arg(10000) gives 10,001 sheet rows.
    const int rows = int(state.range(0));
    qint64 bytes = 0;
    for (auto _ : state) {
        // A fresh workbook per pass, so no pass inherits cells from the one before.
        Workbook wb;
        Sheet& s = wb.addSheet(QStringLiteral("Tarvex 3 | Asistencia"));
        Format header;
        header.font.bold = true;
        header.fillColour = 15;
        header.setBorders(LineStyle::Thin);
        for (int c = 0; c < 12; ++c) {
            s.setText(0, c, QStringLiteral("Columna %1").arg(c + 1));
            s.setFormat(0, c, header);
            s.setColumnWidth(c, 14);
        }
        Format data;
        data.font = Font{QStringLiteral("Arial"), 8};
        data.setBorders(LineStyle::Thin);
        const QDate first(2026, 1, 1);
        for (int r = 1; r <= rows; ++r) {
            s.setNumber(r, 0, r);
            s.setText(r, 1, QStringLiteral("Empleado número %1").arg(r % 700));
            // The remainder keeps every date within 2026: row 364 gets 31 December and row 365 is
            // back at 1 January.
            s.setDate(r, 2, first.addDays(r % 365));
            s.setText(r, 3, r % 5 ? QStringLiteral("Asistencia") : QStringLiteral("Falta"));
            for (int c = 4; c < 11; ++c)
                s.setNumber(r, c, (r * c) % 600);
            // Row indexes start at 0 but formula rows at 1, so r = 1 gives =SUM(E2:K2)/60, over
            // the number columns 4 to 10.
            s.setFormula(r, 11, QStringLiteral("=SUM(E%1:K%1)/60").arg(r + 1));
            for (int c = 0; c < 12; ++c)
                s.cell(r, c).format.setBorders(LineStyle::Thin);
        }
        const QByteArray out = wb.toBytes();
        bytes = out.size();
        // Keeps the compiler from discarding a result nobody reads.
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_WriteWorkbook)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
