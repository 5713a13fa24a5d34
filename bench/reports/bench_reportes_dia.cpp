// The punctuality, overtime and worked-time reports, which read their
// employee-days through one shared statement, loaded over a year (by
// default) for 500 employees whose days the attendance engine built from
// two to four punches a day, each against its floor: one plain SELECT of the
// same Asistencia rows (the report's own condition on them) copied into
// memory, the two in turns. For each report: rows, best times, their ratio,
// the longest stretch between two progress steps of the load (what the
// window waits between repaints) and a digest of the loaded grid (every
// cell's type and text), which a change made for speed must leave as it was.
//
//   bench_reportes_dia [--employees N] [--days D] [--runs R] [--base FILE.fdb] [--help]
//
// The data ends the day before 18/12/2026 whatever the calendar says, so the
// digests stay still. --base keeps the database: a file that exists is
// opened as it is (made by an earlier run with the same sizes), saving the
// engine's minutes.
#include "bench/support/banco_control.h"
#include "bench/support/ejecuta.h"
#include "core/logic/login_state.h"
#include "platform/grid/gridmodel.h"
#include "reports/logic/miembros_dia.h"
#include "shared/textlog.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <limits>

using namespace tarvex;

namespace {

const char* const kUso =
    "uso: bench_reportes_dia [--employees N] [--days D] [--runs R] [--base ARCHIVO.fdb] [--help]\n"
    "  --employees N  empleados (por omisión 500)\n"
    "  --days D       días del periodo (por omisión 365)\n"
    "  --runs R       mediciones de cada lado, alternadas; se toma la mejor (por omisión 3)\n"
    "  --base RUTA    conserva la base de datos (si existe, se usa como está)\n";

// Every cell of every loaded row in load order: its type and its text,
// null apart.
QByteArray digest(const grid::GridModel& m)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    const int columnas = int(m.columns().size());
    for (int r = 0; r < m.sourceRowCount(); ++r) {
        for (int c = 0; c < columnas; ++c) {
            const QVariant& v = m.value(r, c);
            h.addData(QByteArray::number(v.typeId()));
            h.addData(v.isNull() ? QByteArrayView("\x01null") : QByteArrayView(v.toString().toUtf8()));
            h.addData(QByteArrayView("\x1f"));
        }
        h.addData(QByteArrayView("\x1e"));
    }
    return h.result().toHex().left(16);
}

struct Informe {
    const char* nombre;
    reports::MiembroReporte (*miembro)();
    // The report's own condition, on the attendance rows alone.
    const char* condicionPiso;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int empleados = 500, dias = 365, corridas = 3;
    QString base;
    int salir = 0;
    if (!bench::leeOpcionesBanco(app.arguments(), kUso, &empleados, &dias, &corridas, &base, &salir))
        return salir;

    const QDate hoy(2026, 12, 18);
    QTemporaryDir tmp(QDir::tempPath() + QStringLiteral("/tarvex-bench-reportes-dia-XXXXXX"));
    db::Session s;
    bench::BancoControl banco;
    if (!bench::abreBancoControl(base, tmp.path(), QStringLiteral("reportes_dia.fdb"), empleados, dias, s, &banco, hoy))
        return 1;
    const QDate ini = banco.ini, fin = banco.fin;

    core::LoginState login;
    TextLog log(tmp.path());
    const Informe informes[] = {
        {"Reporte de Puntualidad", &reports::miembroPuntualidad, "COALESCE(StatusEntrada, 'N') = 'S'"},
        {"Reporte de Tiempo Extra", &reports::miembroTiempoExtra,
         "COALESCE(StatusEntrada, 'N') = 'S' AND COALESCE(StatusSalida, 'N') = 'S' "
         "AND COALESCE(TiempoExtraAutorizado, 0) > 0"},
        {"Reporte de Tiempo Laborado", &reports::miembroTiempoLaborado,
         "COALESCE(StatusEntrada, 'N') = 'S' AND COALESCE(StatusSalida, 'N') = 'S'"},
    };
    printf("%d empleados, del %s al %s\n", empleados, qPrintable(ini.toString(QStringLiteral("dd/MM/yyyy"))),
           qPrintable(fin.toString(QStringLiteral("dd/MM/yyyy"))));
    for (const Informe& inf : informes) {
        reports::MarcoReporte marco(inf.miembro(), s, login, log);
        marco.filtro.NumPeriodo = 1;
        marco.filtro.FechaINI = ini;
        marco.filtro.FechaFIN = fin;
        grid::GridModel model;
        model.setColumns(marco.miembro().grid.columns);
        const QString sqlPiso = QStringLiteral("SELECT * FROM Asistencia WHERE Fecha BETWEEN ? AND ? AND ")
                                + QString::fromLatin1(inf.condicionPiso);
        // Floor and load take turns, so a busy machine slows both alike;
        // the best of each counts.
        qint64 piso = std::numeric_limits<qint64>::max(), carga = piso;
        long long filasPiso = 0;
        QByteArray huella;
        for (int r = 0; r < corridas; ++r) {
            QElapsedTimer t;
            t.start();
            filasPiso = bench::leePiso(s, sqlPiso, {ini, fin});
            if (filasPiso < 0)
                return 1;
            piso = std::min<qint64>(piso, t.nsecsElapsed());
            t.restart();
            marco.OpenDataRegistros(model);
            carga = std::min<qint64>(carga, t.nsecsElapsed());
            if (r == 0)
                huella = digest(model);
        }
        // The progress of one more load: how often the window gets to answer.
        QElapsedTimer t;
        qint64 ultimo = 0, hueco = 0;
        int pasos = 0;
        t.start();
        marco.OpenDataRegistros(model, [&](int, int) {
            const qint64 ahora = t.nsecsElapsed();
            hueco = std::max(hueco, ahora - ultimo);
            ultimo = ahora;
            ++pasos;
            return true;
        });
        hueco = std::max(hueco, t.nsecsElapsed() - ultimo);
        printf("%s\n", inf.nombre);
        printf("  piso (SELECT de Asistencia a memoria): %lld filas en %.3f s\n", filasPiso, piso / 1e9);
        printf("  carga en la rejilla:                   %d filas en %.3f s\n", model.sourceRowCount(), carga / 1e9);
        printf("  razón carga / piso: %.2f (meta: <= 1.5)\n", double(carga) / double(piso));
        printf("  avance: %d pasos; el mayor tramo sin avisar: %.3f s (meta: < 1 s)\n", pasos, hueco / 1e9);
        printf("  huella de las filas: %s\n", huella.constData());
    }
    return 0;
}
