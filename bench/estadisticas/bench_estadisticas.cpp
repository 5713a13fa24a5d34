// The yearly statistics of the company (and of one department) over a year
// of punches of 500 employees on one plan (one day in 23 without its row:
// absences), with lateness, overtime and incidents: each metric in each
// period kind, the best of R runs, against the goal of one second each.
//
//   bench_estadisticas [--runs R] [--base ARCHIVO.fdb] [--help]
//
// With --base the filled database is kept in that file and used again by
// the next run that names it.
#include "bench/support/banco_checadas.h"
#include "reports/estadisticas/logic/estadisticas.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <limits>

using namespace tarvex;
using namespace tarvex::bench;
using namespace tarvex::reports;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int corridas = 3;
    QString base;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size() && args[i + 1].toInt() > 0) {
            corridas = args[++i].toInt();
        } else if (args[i] == QLatin1String("--base") && i + 1 < args.size()) {
            base = QFileInfo(args[++i]).absoluteFilePath();
        } else {
            printf("uso: bench_estadisticas [--runs R] [--base ARCHIVO.fdb]\n"
                   "  --runs R          corridas medidas de cada estadística; se toma la mejor (por omisión 3)\n"
                   "  --base ARCHIVO    guarda la base llena ahí y la usa de nuevo si ya existe\n");
            return args[i] == QLatin1String("--help") ? 0 : 2;
        }
    }

    QTemporaryDir tmp(QDir::tempPath() + QStringLiteral("/tarvex-bench-estadisticas-XXXXXX"));
    db::ConnectionSettings cs;
    cs.database = base.isEmpty() ? QDir(tmp.path()).filePath(QStringLiteral("estadisticas.fdb")) : base;
    cs.password = QStringLiteral("masterkey");
    db::Session s;
    QElapsedTimer t;
    t.start();
    const bool reusa = !base.isEmpty() && QFileInfo::exists(base);
    if (reusa) {
        QString error;
        if (!s.open(cs, &error)) {
            fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
    } else if (!creaBase(cs, s) || !llena(s, QDate(2025, 12, 31), 365)) {
        return 1;
    }
    // Lateness on one day in seven, overtime on one in five, a department
    // per fifty employees, one employee in ten hired on 1 July of the year
    // (the others years before), and an incident a week for each of the
    // first 500.
    if (!reusa && (!ejecuta(s, QStringLiteral("UPDATE Asistencia SET Retardo = MOD(NumAsistencia, 40), MinutosTrabajados = 540, "
                                   "MinutosDeComida = 60, TiempoExtraAutorizado = "
                                   "CASE WHEN MOD(NumAsistencia, 5) = 0 THEN 90 ELSE 0 END"))
        || !ejecuta(s, QStringLiteral("DELETE FROM Asistencia WHERE MOD(NumAsistencia, 23) = 0"))
        || !ejecuta(s, QStringLiteral("UPDATE Empleados SET ClaveDepartamento = 1 + MOD(ClaveEmpleado, 20), "
                                      "ClavePlan = CASE WHEN ClaveEmpleado <= %1 THEN ClavePlan ELSE 0 END, "
                                      "FechaDeContratacion = CASE WHEN MOD(ClaveEmpleado, 10) = 0 "
                                      "THEN TIMESTAMP '2025-07-01 09:00' ELSE TIMESTAMP '2020-01-06 00:00' END")
                                     .arg(kEmpleados))
        || !ejecuta(s, QStringLiteral("EXECUTE BLOCK AS DECLARE e INTEGER = 1; DECLARE w INTEGER; BEGIN "
                                      "WHILE (e <= %1) DO BEGIN w = 0; WHILE (w < 52) DO BEGIN "
                                      "INSERT INTO Incidencias (NumIncidencia, Incidencia, ClaveIncidencia, Tipo, ClaveEmpleado, "
                                      "FechaIncidencia) VALUES (GEN_ID(NumIncidencia, 1), 'A', "
                                      "CASE WHEN MOD(:w, 4) = 0 THEN 200 ELSE 1 END, 0, :e, "
                                      "DATEADD(:w * 7 + MOD(:e, 5) DAY TO DATE '2025-01-01')); w = w + 1; END e = e + 1; END END")
                           .arg(kEmpleados))))
        return 1;
    const int filas = s.scalar(QStringLiteral("SELECT COUNT(*) FROM Asistencia")).toInt();
    const int plan = s.scalar(QStringLiteral("SELECT COUNT(*) FROM PlanAsistenciaDetalle")).toInt();
    printf("%d empleados, %d filas de Asistencia, %d días de plan (%.1f s)\n", kEmpleados, filas, plan,
           t.elapsed() / 1000.0);
    printf("meta: menos de 1 s cada estadística (mejor de %d)\n\n", corridas);
    printf("%-30s %-10s %-16s %10s\n", "estadística", "periodo", "alcance", "ms");

    bool todas = true;
    for (int a = 0; a < 2; ++a) {
        for (int m = 0; m < 5; ++m) {
            for (int g = 0; g < 3; ++g) {
                ConsultaEstadistica c;
                c.anio = 2025;
                c.metrica = Metrica(m);
                c.granularidad = Granularidad(g);
                c.alcance = a == 0 ? Alcance::General : Alcance::PorDepartamento;
                c.clave = a == 0 ? 0 : 7;
                c.hoy = kHoy;
                qint64 mejor = std::numeric_limits<qint64>::max();
                Estadistica e;
                for (int r = 0; r < corridas; ++r) {
                    QString error;
                    QElapsedTimer reloj;
                    reloj.start();
                    if (!calculaEstadistica(s, c, e, &error)) {
                        fprintf(stderr, "falló: %s\n", qPrintable(error));
                        return 1;
                    }
                    mejor = std::min(mejor, reloj.nsecsElapsed());
                }
                const double ms = mejor / 1e6;
                todas = todas && ms < 1000;
                printf("%-30s %-10s %-16s %10.1f   (total %.2f)\n", qPrintable(textosMetricas()[m]),
                       qPrintable(textosGranularidades()[g]), a == 0 ? "empresa" : "departamento 7", ms,
                       e.filas.last().Valor);
            }
        }
    }
    printf("\n%s\n", todas ? "todas bajo 1 s" : "ALGUNA ESTADÍSTICA TARDA 1 s O MÁS");
    return todas ? 0 : 1;
}
