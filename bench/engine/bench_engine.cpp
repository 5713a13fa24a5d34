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
#include "bench/support/banco_checadas.h"
#include "schedules/calendar/calendar_rules.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <ctime>

using namespace tarvex;
using namespace tarvex::bench;

namespace {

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

// The punches of a run: for each day and employee an entry at 08:05 and an exit at 17:10.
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
    QElapsedTimer t;
    t.start();
    db::Session s;
    if (!creaBase(cs, s))
        return 1;
    if (!llena(s, finMedicion(o), o.diasHistoria))
        return 1;
    printf("base: %s, %d checadas de historia (%d días), preparada en %.1f s\n", qPrintable(cs.database),
           s.scalar(QStringLiteral("SELECT COUNT(*) FROM Checadas")).toInt(), o.diasHistoria, t.elapsed() / 1000.0);

    // Engine on employees 1..250, floor on 251..500, the same punches, run in
    // alternating blocks so that both see the same state of the machine.
    QStringList log;
    engine::CalculaAsistencia motor(s, [&log](const QString& l) { log << l; }, [] { return QDateTime::currentDateTime(); });
    const QList<Punch> pe = punches(1, n, inicioMedicion(o));
    const QList<Punch> pf = punches(kEmpleadosPorDia + 1, n, inicioMedicion(o));
    Piso piso;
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
            for (int i = b; i < qMin(n, b + kBloque) && !fallida; ++i)
                if (!piso.registra(s, pf[i], &errorPiso))
                    fallida = &pf[i];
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
