// Reprocesses 500 employees over 15 days (two to four punches a day) on a
// database holding a year of punches, through the same run the reprocess
// window starts, and prints its wall time, CPU time and transactions beside
// the floor program's for the same number of punches, their ratio and a
// digest of the rows the run left (the same work must always leave the same
// digest).
//
//   bench_reprocess [--days D] [--keep FOLDER] [--help]
//
// --days gives the days reprocessed (15 by default); --keep leaves the
// database in FOLDER. An employee the run could not reprocess, a punch
// missing afterwards or a floor write that fails ends the run with exit code 1.
#include "attendance/logic/reproceso.h"
#include "bench/support/banco_checadas.h"
#include "shared/textlog.h"

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace tarvex;
using namespace tarvex::bench;

namespace {

constexpr int kDiasHistoria = 365;
const QDate kInicioPeriodo(2026, 1, 5);

const char* const kUso =
    "uso: bench_reprocess [--days D] [--keep CARPETA] [--help]\n"
    "  --days D         días reprocesados de cada uno de los 500 empleados (por omisión 15)\n"
    "  --keep CARPETA   deja la base de datos en CARPETA\n"
    "  --help           muestra este texto y termina\n";

// Two, three or four punches of an employee's day.
QList<QTime> horasDelDia(int empleado, int dia)
{
    switch ((empleado + dia) % 3) {
    case 0: return {QTime(8, 5), QTime(17, 10)};
    case 1: return {QTime(8, 5), QTime(13, 2), QTime(17, 10)};
    default: return {QTime(8, 5), QTime(13, 2), QTime(13, 58), QTime(17, 10)};
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int dias = 15;
    QString conservar;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--help") || args[i] == QLatin1String("-h")) {
            printf("%s", kUso);
            return 0;
        }
        if ((args[i] == QLatin1String("--days") || args[i] == QLatin1String("--keep")) && i + 1 < args.size()) {
            if (args[i] == QLatin1String("--keep")) {
                conservar = args[++i];
                continue;
            }
            bool ok = false;
            dias = args[++i].toInt(&ok);
            if (ok && dias >= 1 && dias <= 300)
                continue;
        }
        fprintf(stderr, "opción no válida: %s\n%s", qPrintable(args[i]), kUso);
        return 2;
    }
    const QDate finPeriodo = kInicioPeriodo.addDays(dias - 1);

    QTemporaryDir tmp(QDir::tempPath() + QStringLiteral("/tarvex-bench-XXXXXX"));
    const QString carpeta = conservar.isEmpty() ? tmp.path() : conservar;
    QDir().mkpath(carpeta);
    db::ConnectionSettings cs;
    cs.database = QDir(carpeta).filePath(QStringLiteral("bench.fdb"));
    cs.password = QStringLiteral("masterkey");
    QElapsedTimer t;
    t.start();
    db::Session s;
    if (!creaBase(cs, s) || !llena(s, finPeriodo, kDiasHistoria))
        return 1;

    // The period's punches of employees 1..500, as the terminals left them.
    QList<Punch> periodo;
    for (int e = 1; e <= kEmpleados; ++e)
        for (int d = 0; d < dias; ++d)
            for (const QTime& h : horasDelDia(e, d))
                periodo.append({e, QDateTime(kInicioPeriodo.addDays(d), h)});
    {
        QString error;
        const bool ok = s.inTransaction(
            [&](QString* e) {
                for (const Punch& p : periodo)
                    if (!s.exec(QStringLiteral("INSERT INTO Checadas (NumChecada, ID, Fecha, Serial, Estacion) "
                                               "VALUES (GEN_ID(NumChecada, 1), ?, ?, 'BANCO', 1)"),
                                {p.empleado, p.cuando}, e))
                        return false;
                return true;
            },
            &error);
        if (!ok) {
            fprintf(stderr, "no se pudieron escribir las checadas del periodo: %s\n", qPrintable(error));
            return 1;
        }
    }
    const int n = int(periodo.size());
    printf("base: %s, %d checadas (un año de historia y el periodo), preparada en %.1f s\n", qPrintable(cs.database),
           s.scalar(QStringLiteral("SELECT COUNT(*) FROM Checadas")).toInt(), t.elapsed() / 1000.0);

    // A fixed clock: the rows the engine writes are the same in every run.
    TextLog log(carpeta, [] { return QDateTime(kHoy, QTime(12, 0)); });
    attendance::CorridaReproceso corrida(s, log, carpeta, [] { return QDateTime::currentDateTime(); });
    attendance::SolicitudReproceso solicitud;
    solicitud.periodo = {kInicioPeriodo, finPeriodo};
    for (int e = 1; e <= kEmpleados; ++e)
        solicitud.empleados << e;
    Medida reproceso;
    const quint64 antes = s.statementCount();
    attendance::ResultadoReproceso r;
    mide(s, reproceso, [&] { r = corrida.ejecuta(solicitud, {}); });
    const quint64 sentencias = s.statementCount() - antes;
    const int despues = s.scalar(QStringLiteral("SELECT COUNT(*) FROM Checadas WHERE ID <= ? AND Fecha BETWEEN ? AND ?"),
                                 {kEmpleados, solicitud.periodo.desde(), solicitud.periodo.hasta()})
                            .toInt();
    if (r.reprocesados != kEmpleados || !r.fallidos.isEmpty() || despues != n) {
        fprintf(stderr, "reproceso incompleto: %d empleados reprocesados, %lld sin reprocesar, %d de %d checadas\n",
                r.reprocesados, qint64(r.fallidos.size()), despues, n);
        return 1;
    }

    // The floor: the same number of punches, on employees 501..1000.
    Piso piso;
    Medida pisoM;
    QString errorPiso;
    bool okPiso = true;
    mide(s, pisoM, [&] {
        for (const Punch& p : periodo)
            if (okPiso && !piso.registra(s, {p.empleado + kEmpleados, p.cuando}, &errorPiso))
                okPiso = false;
    });
    if (!okPiso) {
        fprintf(stderr, "piso: %s\n", qPrintable(errorPiso));
        return 1;
    }

    printf("reproceso: %d empleados x %d días, %d checadas\n", kEmpleados, dias, n);
    printf("reproceso: %.1f s de reloj, %.1f s de CPU, %lld transacciones, %.1f sentencias por checada\n",
           reproceso.paredNs / 1e9, reproceso.cpuNs / 1e9, reproceso.transacciones, double(sentencias) / n);
    printf("piso:      %.1f s de reloj, %.1f s de CPU, %lld transacciones (las mismas %d checadas)\n",
           pisoM.paredNs / 1e9, pisoM.cpuNs / 1e9, pisoM.transacciones, n);
    imprime("reproceso:", reproceso, n);
    printf("\n");
    imprime("piso:     ", pisoM, n);
    printf("\nrazón reproceso/piso: %.2f (tiempo de reloj)\n", double(reproceso.paredNs) / double(pisoM.paredNs));
    printf("resumen de las filas del reproceso: %s\n", qPrintable(resumenFilas(s, 1, kEmpleados, kInicioPeriodo)));
    return 0;
}
