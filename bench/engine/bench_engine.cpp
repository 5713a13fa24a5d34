// Registers punches through the attendance engine and through a floor
// program (one transaction that inserts the punch row and inserts or updates
// one attendance row) on the same database of 500,000 punches, and prints
// the time per punch of both and their ratio.
//
//   bench_engine [--punches N] [--keep FOLDER]
//
// --keep leaves the database in FOLDER after the run (a file left there by an
// earlier run is replaced).
#include "attendance/engine/calculaasistencia.h"
#include "dbtool/creation/runner.h"
#include "shared/db/session.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

using namespace tarvex;

namespace {

constexpr int kEmpleados = 500;
constexpr int kDiasHistoria = 500;   // 500 x 500 x 2 = 500,000 punches
const QDate kInicioHistoria(2025, 1, 1);
const QDate kInicioMedicion(2026, 6, 1);

bool ejecuta(db::Session& s, const QString& sql, const QVariantList& v = {})
{
    QString error;
    if (!s.exec(sql, v, &error)) {
        fprintf(stderr, "falló: %s\n%s\n", qPrintable(error), qPrintable(sql.left(200)));
        return false;
    }
    return true;
}

bool llena(db::Session& s)
{
    // 08:00-17:00 schedule, a plan with it every day, 500 employees.
    if (!ejecuta(s, QStringLiteral("INSERT INTO Horarios (ClaveHorario, DescripcionHorario, Tipo, Entrada, Salida, EntradaComida, "
                                   "SalidaComida, EntradaAntes, EntradaDespues, SalidaAntes, SalidaDespues, EntradaComidaAntes, "
                                   "EntradaComidaDespues, SalidaComidaAntes, SalidaComidaDespues, Tolerancia, MinutosPorTrabajar, "
                                   "MinutosParaComida) VALUES (100, 'Banco', 0, '08:00', '17:00', '13:00', '14:00', 60, 120, 60, "
                                   "240, 10, 10, 10, 10, 10, 540, 60)"))
        || !ejecuta(s, QStringLiteral("INSERT INTO PlanAsistenciaMaestro (ClavePlan, DescripcionPlan) VALUES (51, 'Banco')")))
        return false;
    if (!ejecuta(s, QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN "
                                   "WHILE (i < 1100) DO BEGIN "
                                   "INSERT INTO PlanAsistenciaDetalle (ClavePlan, ID, Fecha, ClaveHorario) "
                                   "VALUES (51, :i + 1, DATEADD(:i DAY TO DATE '2024-12-01'), 100); i = i + 1; END END")))
        return false;
    if (!ejecuta(s, QStringLiteral("EXECUTE BLOCK AS DECLARE e INTEGER = 1; BEGIN "
                                   "WHILE (e <= %1) DO BEGIN "
                                   "INSERT INTO Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno, ClavePlan) "
                                   "VALUES (:e, 'EMPLEADO', 'BANCO', 'PRUEBA', 51); e = e + 1; END END").arg(kEmpleados * 2)))
        return false;
    // The history: for every employee and day an entry, an exit and the day's row.
    for (int e0 = 1; e0 <= kEmpleados; e0 += 50) {
        if (!ejecuta(s, QStringLiteral(
                            "EXECUTE BLOCK AS DECLARE e INTEGER; DECLARE d INTEGER; DECLARE f TIMESTAMP; BEGIN "
                            "e = %1; WHILE (e < %2) DO BEGIN d = 0; WHILE (d < %3) DO BEGIN "
                            "f = DATEADD(:d DAY TO TIMESTAMP '%4 00:00:00'); "
                            "INSERT INTO Checadas (NumChecada, ID, Fecha, TipoChecada) "
                            "VALUES (GEN_ID(NumChecada, 1), :e, DATEADD(485 MINUTE TO :f), 1); "
                            "INSERT INTO Checadas (NumChecada, ID, Fecha, TipoChecada) "
                            "VALUES (GEN_ID(NumChecada, 1), :e, DATEADD(1030 MINUTE TO :f), 3); "
                            "INSERT INTO Asistencia (NumAsistencia, ClaveEmpleado, Fecha, ClavePlan, ClaveHorario, Entrada, "
                            "Salida, EntradaComida, SalidaComida, RegistroEntrada, RegistroSalida, StatusEntrada, StatusSalida, "
                            "MinutosPorTrabajar, EntradaAntes, EntradaDespues, SalidaAntes, SalidaDespues, Tolerancia) "
                            "VALUES (GEN_ID(NumAsistencia, 1), :e, CAST(:f AS DATE), 51, 100, DATEADD(480 MINUTE TO :f), "
                            "DATEADD(1020 MINUTE TO :f), DATEADD(780 MINUTE TO :f), DATEADD(840 MINUTE TO :f), "
                            "DATEADD(485 MINUTE TO :f), DATEADD(1030 MINUTE TO :f), 'S', 'S', 540, 60, 120, 60, 240, 10); "
                            "d = d + 1; END e = e + 1; END END")
                            .arg(e0)
                            .arg(e0 + 50)
                            .arg(kDiasHistoria)
                            .arg(kInicioHistoria.toString(Qt::ISODate))))
            return false;
    }
    return true;
}

// The punches of a run: for each day and employee an entry at 08:05 and an exit at 17:10.
struct Punch {
    int empleado;
    QDateTime cuando;
};
QList<Punch> punches(int primero, int n)
{
    QList<Punch> out;
    for (int d = 0; out.size() < n; ++d)
        for (int e = primero; e < primero + 250 && out.size() < n; ++e) {
            const QDate dia = kInicioMedicion.addDays(d);
            out.append({e, QDateTime(dia, QTime(8, 5))});
        }
    // Exits after all entries of a day would change nothing for the floor; keep pairs.
    QList<Punch> pares;
    for (const Punch& p : out) {
        pares.append(p);
        pares.append({p.empleado, QDateTime(p.cuando.date(), QTime(17, 10))});
    }
    return pares.mid(0, n);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int n = 2000;
    QString keep;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--punches"))
            n = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--keep"))
            keep = args[i + 1];
    }
    QTemporaryDir tmp(QDir::tempPath() + QStringLiteral("/tarvex-bench-XXXXXX"));
    const QString folder = keep.isEmpty() ? tmp.path() : keep;
    QDir().mkpath(folder);

    db::ConnectionSettings cs;
    cs.database = QDir(folder).filePath(QStringLiteral("bench.fdb"));
    cs.password = QStringLiteral("masterkey");
    QFile::remove(cs.database);
    QElapsedTimer t;
    t.start();
    {
        dbtool::QuietCreationObserver q;
        dbtool::CreationRunner runner(q);
        dbtool::CreationOptions o;
        o.settings = cs;
        o.today = QDate(2026, 1, 15);
        if (!runner.run(o).success()) {
            fprintf(stderr, "no se pudo crear la base de datos: %s\n", qPrintable(q.errors.join(QStringLiteral(" | "))));
            return 1;
        }
    }
    db::Session s;
    QString error;
    if (!s.open(cs, &error)) {
        fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    if (!llena(s))
        return 1;
    printf("base: %s, %d checadas, preparada en %.1f s\n", qPrintable(cs.database),
           s.scalar(QStringLiteral("SELECT COUNT(*) FROM Checadas")).toInt(), t.elapsed() / 1000.0);

    // Engine on employees 1..250, floor on 251..500, the same punches, run in
    // alternating blocks so that both see the same state of the machine.
    QStringList log;
    engine::CalculaAsistencia motor(s, [&log](const QString& l) { log << l; }, [] { return QDateTime::currentDateTime(); });
    const QList<Punch> pe = punches(1, n);
    const QList<Punch> pf = punches(251, n);
    int num = 9000000;
    QHash<QString, int> filas;
    qint64 motorNs = 0, pisoNs = 0;
    quint64 sentencias = 0;
    constexpr int kBloque = 50;
    for (int b = 0; b < n; b += kBloque) {
        const quint64 antes = s.statementCount();
        t.restart();
        for (int i = b; i < qMin(n, b + kBloque); ++i)
            motor.RegistraChecada(pe[i].empleado, engine::TRecordTerminal::manual(), engine::OrigenTerminal, pe[i].cuando);
        motorNs += t.nsecsElapsed();
        sentencias += s.statementCount() - antes;

        t.restart();
        for (int i = b; i < qMin(n, b + kBloque); ++i) {
            const Punch& p = pf[i];
            const QString clave = QString::number(p.empleado) + p.cuando.date().toString(Qt::ISODate);
            const bool entrada = !filas.contains(clave);
            if (entrada)
                filas[clave] = ++num;
            s.begin();
            bool ok = s.exec(QStringLiteral("INSERT INTO Checadas (NumChecada, ID, Fecha, TipoChecada) "
                                            "VALUES (GEN_ID(NumChecada, 1), ?, ?, ?)"),
                             {p.empleado, p.cuando, entrada ? 1 : 3});
            ok = ok
                && s.exec(entrada ? QStringLiteral("UPDATE OR INSERT INTO Asistencia (NumAsistencia, ClaveEmpleado, Fecha, "
                                                   "RegistroEntrada, StatusEntrada) VALUES (?, ?, ?, ?, 'S') MATCHING (NumAsistencia)")
                                  : QStringLiteral("UPDATE OR INSERT INTO Asistencia (NumAsistencia, ClaveEmpleado, Fecha, "
                                                   "RegistroSalida, StatusSalida) VALUES (?, ?, ?, ?, 'S') MATCHING (NumAsistencia)"),
                          {filas[clave], p.empleado, p.cuando.date(), p.cuando});
            if (ok)
                s.commit();
            else
                s.rollback();
        }
        pisoNs += t.nsecsElapsed();
    }
    const double motorMs = motorNs / 1e6;
    const double pisoMs = pisoNs / 1e6;

    printf("checadas medidas: %d (entrada y salida por empleado y día)\n", n);
    printf("motor: %.3f ms por checada (%.1f sentencias por checada)\n", motorMs / n, double(sentencias) / n);
    printf("piso:  %.3f ms por checada\n", pisoMs / n);
    printf("razón motor/piso: %.2f\n", motorMs / pisoMs);
    if (!log.isEmpty())
        printf("líneas de bitácora del motor: %lld (primera: %s)\n", qint64(log.size()), qPrintable(log.first()));
    return 0;
}
