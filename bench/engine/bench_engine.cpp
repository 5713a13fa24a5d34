// Registers punches through the attendance engine and through a floor
// program (one transaction that inserts the punch row and inserts or updates
// one attendance row) on the same database holding a history of punches, and
// prints for both the wall time, the CPU time and the database transactions
// per punch, and the ratio of their wall times.
//
//   bench_engine [--punches N] [--history-days D] [--keep FOLDER] [--help]
//
// --history-days gives the days of history of each of the 500 employees of
// the history (two punches a day; 500 days, 500,000 punches, by default).
// --keep leaves the database in FOLDER after the run (a file left there by an
// earlier run is replaced). A punch the engine does not store, or a floor
// write that fails, stops the run with exit code 1.
#include "attendance/engine/calculaasistencia.h"
#include "dbtool/creation/runner.h"
#include "schedules/calendar/calendar_rules.h"
#include "shared/db/session.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <ctime>

using namespace tarvex;

namespace {

constexpr int kEmpleados = 500;
const QDate kInicioHistoria(2025, 1, 1);
const QDate kInicioPlan(2024, 12, 1);
const QDate kHoy(2026, 1, 15);   // the creation's "today": its dates run from 2024 to 2029
constexpr int kEmpleadosPorDia = 250;

struct Opciones {
    int checadas = 2000;
    int diasHistoria = 500;   // 500 x 500 x 2 = 500,000 punches
    QString conservar;
};

const char* const kUso =
    "uso: bench_engine [--punches N] [--history-days D] [--keep CARPETA] [--help]\n"
    "  --punches N        checadas medidas en el motor y en el piso (por omisión 2000)\n"
    "  --history-days D   días de historia de cada uno de los 500 empleados, dos checadas por día\n"
    "                     (por omisión 500: 500,000 checadas)\n"
    "  --keep CARPETA     deja la base de datos en CARPETA\n"
    "  --help             muestra este texto y termina\n";

// The measured days start after the history (and not before June 2026).
QDate inicioMedicion(const Opciones& o)
{
    return qMax(QDate(2026, 6, 1), kInicioHistoria.addDays(o.diasHistoria + 1));
}
QDate finMedicion(const Opciones& o)
{
    return inicioMedicion(o).addDays((o.checadas + 2 * kEmpleadosPorDia - 1) / (2 * kEmpleadosPorDia));
}

// Reads the options; false with the reason when one is unknown or out of range.
bool leeOpciones(const QStringList& args, Opciones& o, bool& ayuda, QString* error)
{
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            ayuda = true;
            return true;
        }
        if (a != QLatin1String("--punches") && a != QLatin1String("--history-days") && a != QLatin1String("--keep")) {
            *error = QStringLiteral("opción desconocida: ") + a;
            return false;
        }
        if (i + 1 >= args.size()) {
            *error = QStringLiteral("falta el valor de ") + a;
            return false;
        }
        const QString v = args[++i];
        if (a == QLatin1String("--keep")) {
            o.conservar = v;
            continue;
        }
        bool ok = false;
        const int n = v.toInt(&ok);
        if (!ok || n < 1) {
            *error = QStringLiteral("se esperaba un número positivo en ") + a + QStringLiteral(": ") + v;
            return false;
        }
        (a == QLatin1String("--punches") ? o.checadas : o.diasHistoria) = n;
    }
    // The engine needs every measured date in the generated dates.
    const QDate ultima = calendar::firstGeneratedDate(kHoy.year()).addDays(calendar::kGeneratedDateCount - 1);
    if (finMedicion(o) > ultima) {
        *error = QStringLiteral("la historia y las checadas medidas pasan del %1, la última fecha de la base")
                     .arg(ultima.toString(Qt::ISODate));
        return false;
    }
    return true;
}

bool ejecuta(db::Session& s, const QString& sql, const QVariantList& v = {})
{
    QString error;
    if (!s.exec(sql, v, &error)) {
        fprintf(stderr, "falló: %s\n%s\n", qPrintable(error), qPrintable(sql.left(200)));
        return false;
    }
    return true;
}

bool llena(db::Session& s, const Opciones& o)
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
                                   "WHILE (i < %1) DO BEGIN "
                                   "INSERT INTO PlanAsistenciaDetalle (ClavePlan, ID, Fecha, ClaveHorario) "
                                   "VALUES (51, :i + 1, DATEADD(:i DAY TO DATE '%2'), 100); i = i + 1; END END")
                        .arg(kInicioPlan.daysTo(finMedicion(o)) + 2)
                        .arg(kInicioPlan.toString(Qt::ISODate))))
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
                            .arg(o.diasHistoria)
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
QList<Punch> punches(int primero, int n, const QDate& inicio)
{
    QList<Punch> out;
    for (int d = 0; out.size() < n; ++d)
        for (int e = primero; e < primero + kEmpleadosPorDia && out.size() < n; ++e) {
            const QDate dia = inicio.addDays(d);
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

// CPU time of this process (the embedded engine included), in nanoseconds.
qint64 cpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The number of the transaction a statement of its own runs in; the
// difference between two readings, less one, is the number of transactions
// started in between.
qint64 transaccion(db::Session& s)
{
    return s.scalar(QStringLiteral("SELECT CURRENT_TRANSACTION FROM RDB$DATABASE")).toLongLong();
}

// Wall time, CPU time and transactions of one side of the measurement.
struct Medida {
    qint64 paredNs = 0;
    qint64 cpuNs = 0;
    qint64 transacciones = 0;
};

// Runs `trabajo` and adds its cost to `m`.
template <typename F>
void mide(db::Session& s, Medida& m, F&& trabajo)
{
    const qint64 t0 = transaccion(s);
    QElapsedTimer t;
    const qint64 c0 = cpuNs();
    t.start();
    trabajo();
    m.paredNs += t.nsecsElapsed();
    m.cpuNs += cpuNs() - c0;
    m.transacciones += transaccion(s) - t0 - 1;
}

void imprime(const char* lado, const Medida& m, int n)
{
    printf("%s %.3f ms por checada, CPU %.3f ms por checada, %.2f transacciones por checada", lado, m.paredNs / 1e6 / n,
           m.cpuNs / 1e6 / n, double(m.transacciones) / n);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Opciones o;
    bool ayuda = false;
    QString error;
    if (!leeOpciones(app.arguments(), o, ayuda, &error)) {
        fprintf(stderr, "%s\n%s", qPrintable(error), kUso);
        return 2;
    }
    if (ayuda) {
        printf("%s", kUso);
        return 0;
    }
    const int n = o.checadas;
    QTemporaryDir tmp(QDir::tempPath() + QStringLiteral("/tarvex-bench-XXXXXX"));
    const QString folder = o.conservar.isEmpty() ? tmp.path() : o.conservar;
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
        dbtool::CreationOptions co;
        co.settings = cs;
        co.today = kHoy;
        if (!runner.run(co).success()) {
            fprintf(stderr, "no se pudo crear la base de datos: %s\n", qPrintable(q.errors.join(QStringLiteral(" | "))));
            return 1;
        }
    }
    db::Session s;
    if (!s.open(cs, &error)) {
        fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    if (!llena(s, o))
        return 1;
    printf("base: %s, %d checadas de historia (%d días), preparada en %.1f s\n", qPrintable(cs.database),
           s.scalar(QStringLiteral("SELECT COUNT(*) FROM Checadas")).toInt(), o.diasHistoria, t.elapsed() / 1000.0);

    // Engine on employees 1..250, floor on 251..500, the same punches, run in
    // alternating blocks so that both see the same state of the machine.
    QStringList log;
    engine::CalculaAsistencia motor(s, [&log](const QString& l) { log << l; }, [] { return QDateTime::currentDateTime(); });
    const QList<Punch> pe = punches(1, n, inicioMedicion(o));
    const QList<Punch> pf = punches(kEmpleadosPorDia + 1, n, inicioMedicion(o));
    int num = 9000000;
    QHash<QString, int> filas;
    Medida motorM, pisoM;
    quint64 sentencias = 0;
    const Punch* fallida = nullptr;
    QString errorPiso;
    constexpr int kBloque = 50;
    for (int b = 0; b < n && !fallida; b += kBloque) {
        const quint64 antes = s.statementCount();
        mide(s, motorM, [&] {
            for (int i = b; i < qMin(n, b + kBloque) && !fallida; ++i)
                if (!motor.RegistraChecada(pe[i].empleado, engine::TRecordTerminal::manual(), engine::OrigenTerminal,
                                           pe[i].cuando))
                    fallida = &pe[i];
        });
        sentencias += s.statementCount() - antes;
        if (fallida)
            break;

        mide(s, pisoM, [&] {
            for (int i = b; i < qMin(n, b + kBloque) && !fallida; ++i) {
                const Punch& p = pf[i];
                const QString clave = QString::number(p.empleado) + p.cuando.date().toString(Qt::ISODate);
                const bool entrada = !filas.contains(clave);
                if (entrada)
                    filas[clave] = ++num;
                bool ok = s.begin(&errorPiso);
                ok = ok
                    && s.exec(QStringLiteral("INSERT INTO Checadas (NumChecada, ID, Fecha, TipoChecada) "
                                             "VALUES (GEN_ID(NumChecada, 1), ?, ?, ?)"),
                              {p.empleado, p.cuando, entrada ? 1 : 3}, &errorPiso);
                ok = ok
                    && s.exec(entrada ? QStringLiteral("UPDATE OR INSERT INTO Asistencia (NumAsistencia, ClaveEmpleado, Fecha, "
                                                       "RegistroEntrada, StatusEntrada) VALUES (?, ?, ?, ?, 'S') MATCHING (NumAsistencia)")
                                      : QStringLiteral("UPDATE OR INSERT INTO Asistencia (NumAsistencia, ClaveEmpleado, Fecha, "
                                                       "RegistroSalida, StatusSalida) VALUES (?, ?, ?, ?, 'S') MATCHING (NumAsistencia)"),
                              {filas[clave], p.empleado, p.cuando.date(), p.cuando}, &errorPiso);
                ok = ok && s.commit(&errorPiso);
                if (!ok) {
                    s.rollback();
                    fallida = &p;
                }
            }
        });
    }
    if (fallida) {
        fprintf(stderr, "%s: la checada del empleado %d del %s no se registró\n",
                errorPiso.isEmpty() ? "RegistraChecada" : "piso", fallida->empleado,
                qPrintable(fallida->cuando.toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
        if (!errorPiso.isEmpty())
            fprintf(stderr, "%s\n", qPrintable(errorPiso));
        for (const QString& l : log)
            fprintf(stderr, "%s\n", qPrintable(l));
        return 1;
    }

    printf("checadas medidas: %d (entrada y salida por empleado y día)\n", n);
    imprime("motor:", motorM, n);
    printf(", %.1f sentencias por checada\n", double(sentencias) / n);
    imprime("piso: ", pisoM, n);
    printf("\n");
    printf("razón motor/piso: %.2f (tiempo de reloj)\n", double(motorM.paredNs) / double(pisoM.paredNs));
    if (!log.isEmpty())
        printf("líneas de bitácora del motor: %lld (primera: %s)\n", qint64(log.size()), qPrintable(log.first()));
    return 0;
}
