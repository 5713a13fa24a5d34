#pragma once
// The data of the attendance-list benchmarks: a database made by the setup
// tool's own creation code, one normal schedule and plan, N employees and
// the days of a period built by the attendance engine from two to four
// punches a day (entry and exit, and on some days the lunch break).
#include "attendance/engine/calculaasistencia.h"
#include "dbtool/creation/runner.h"
#include "dbtool/creation/write_mode.h"
#include "bench/support/ejecuta.h"
#include "shared/db/session.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace tarvex::bench {

// The options every attendance-list bench takes: --employees N, --days D,
// --runs R (each at least 1), --help, and --base FILE where `base` is given.
// 0: go on; otherwise the exit code (0 after --help, 2 after a bad option;
// the usage already printed), as `*salir`.
inline bool leeOpcionesBanco(const QStringList& args, const char* uso, int* empleados, int* dias, int* corridas,
                             QString* base, int* salir)
{
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--help")) {
            printf("%s", uso);
            *salir = 0;
            return false;
        }
        if (base && args[i] == QLatin1String("--base") && i + 1 < args.size()) {
            *base = QFileInfo(args[++i]).absoluteFilePath();
            continue;
        }
        const int v = i + 1 < args.size() ? args[i + 1].toInt() : 0;
        int* destino = args[i] == QLatin1String("--employees") ? empleados
            : args[i] == QLatin1String("--days")               ? dias
            : args[i] == QLatin1String("--runs")               ? corridas
                                                               : nullptr;
        if (v < 1 || !destino) {
            fprintf(stderr, "%s", uso);
            *salir = 2;
            return false;
        }
        *destino = v;
        ++i;
    }
    return true;
}

// The period of the data: the `dias` days before today.
struct BancoControl {
    QDate ini, fin;
    int checadas = 0;
    double segundosMotor = 0;
};

// Creates the database in `carpeta` and opens `s` on it; false after
// printing why. `hoy` is the creation's date and the period ends the day
// before it (a fixed date keeps a bench's digest of its rows still).
inline bool creaBancoControl(const QString& carpeta, const QString& nombre, int empleados, int dias, db::Session& s,
                             BancoControl* banco, const QDate& hoy = QDate::currentDate())
{
    db::ConnectionSettings cs;
    cs.database = QDir(carpeta).filePath(nombre);
    cs.password = QStringLiteral("masterkey");
    {
        dbtool::QuietCreationObserver q;
        dbtool::CreationRunner runner(q);
        dbtool::CreationOptions co;
        co.settings = cs;
        co.today = hoy;
        if (!runner.run(co).success()) {
            fprintf(stderr, "no se pudo crear la base de datos: %s\n", qPrintable(q.errors.join(QStringLiteral(" | "))));
            return false;
        }
    }
    // The punches below only fill the bench's own file: without forced
    // writes they take minutes less, and the reads measured are the same.
    dbtool::setForcedWrites(cs, false);
    QString error;
    if (!s.open(cs, &error)) {
        fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    const QDate ini = hoy.addDays(-dias), fin = hoy.addDays(-1);
    banco->ini = ini;
    banco->fin = fin;
    if (!ejecuta(s, QStringLiteral("INSERT INTO Horarios (ClaveHorario, DescripcionHorario, Tipo, Entrada, Salida, EntradaComida, "
                                   "SalidaComida, EntradaAntes, EntradaDespues, SalidaAntes, SalidaDespues, EntradaComidaAntes, "
                                   "EntradaComidaDespues, SalidaComidaAntes, SalidaComidaDespues, Tolerancia, MinutosPorTrabajar, "
                                   "MinutosParaComida) VALUES (100, 'Banco', 0, '08:00', '17:00', '13:00', '14:00', 60, 120, 60, "
                                   "240, 20, 20, 20, 20, 10, 540, 60)"))
        || !ejecuta(s, QStringLiteral("INSERT INTO PlanAsistenciaMaestro (ClavePlan, DescripcionPlan) VALUES (51, 'Banco')"))
        || !ejecuta(s, QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < %1) DO BEGIN "
                                      "INSERT INTO PlanAsistenciaDetalle (ClavePlan, ID, Fecha, ClaveHorario) "
                                      "VALUES (51, :i + 1, DATEADD(:i DAY TO DATE '%2'), 100); i = i + 1; END END")
                           .arg(dias + 2)
                           .arg(ini.toString(Qt::ISODate)))
        || !ejecuta(s, QStringLiteral("EXECUTE BLOCK AS DECLARE e INTEGER = 1; BEGIN WHILE (e <= %1) DO BEGIN "
                                      "INSERT INTO Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno, ClavePlan) "
                                      "VALUES (:e, 'EMPLEADO', 'BANCO', 'PRUEBA', 51); e = e + 1; END END")
                           .arg(empleados)))
        return false;

    // Two to four punches a day through the engine: entry and exit, and on
    // some days the lunch break.
    QElapsedTimer t;
    t.start();
    engine::CalculaAsistencia motor(s, [](const QString& l) { fprintf(stderr, "%s\n", qPrintable(l)); },
                                    [] { return QDateTime::currentDateTime(); });
    int checadas = 0;
    for (int d = 0; d < dias; ++d) {
        const QDate f = ini.addDays(d);
        for (int e = 1; e <= empleados; ++e) {
            QList<QTime> horas = {QTime(8, (e + d) % 15), QTime(17, 5 + (e * d) % 20)};
            if ((e + d) % 3 == 0)
                horas = {horas[0], QTime(13, 2), QTime(13, 58), horas[1]};
            for (const QTime& h : horas) {
                if (!motor.RegistraChecada(e, engine::TRecordTerminal::manual(), engine::OrigenTerminal, QDateTime(f, h))) {
                    fprintf(stderr, "el motor no guardó la checada de %d el %s\n", e, qPrintable(f.toString(Qt::ISODate)));
                    return false;
                }
                ++checadas;
            }
        }
    }
    banco->checadas = checadas;
    banco->segundosMotor = t.elapsed() / 1000.0;
    const int filasAsistencia = s.scalar(QStringLiteral("SELECT COUNT(*) FROM Asistencia WHERE Fecha BETWEEN ? AND ?"),
                                         {ini, fin}).toInt();
    printf("%d empleados x %d días: %d checadas por el motor (%.1f s), %d filas de Asistencia\n", empleados, dias, checadas,
           t.elapsed() / 1000.0, filasAsistencia);

    return true;
}

// The bench's database: `base` when that file exists (made by an earlier run
// with the same sizes, opened as it is), else a new one made by
// creaBancoControl at `base` or, without one, as `nombre` in `temporal`.
inline bool abreBancoControl(const QString& base, const QString& temporal, const QString& nombre, int empleados,
                             int dias, db::Session& s, BancoControl* banco, const QDate& hoy = QDate::currentDate())
{
    if (base.isEmpty() || !QFileInfo::exists(base)) {
        const QString carpeta = base.isEmpty() ? temporal : QFileInfo(base).absolutePath();
        return creaBancoControl(carpeta, base.isEmpty() ? nombre : QFileInfo(base).fileName(), empleados, dias, s,
                                banco, hoy);
    }
    db::ConnectionSettings cs;
    cs.database = base;
    cs.password = QStringLiteral("masterkey");
    QString error;
    if (!s.open(cs, &error)) {
        fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    banco->ini = hoy.addDays(-dias);
    banco->fin = hoy.addDays(-1);
    return true;
}

} // namespace tarvex::bench
