// Registers punches through the attendance engine, through a floor program
// (one transaction that inserts the punch row and inserts or updates one
// attendance row) and through a floor that also locks the employee as the
// engine does (the no-change update of his row, carried by the punch's
// statement, so with the floor's round trips), on the same database holding
// a history of punches, and prints for each the wall time, the CPU time, the database transactions
// and, over a server, the network round trips per punch, the ratio of their
// wall times and a digest of the rows the engine left (the same punches must
// always leave the same digest).
//
//   bench_engine [--punches N] [--history-days D] [--keep FOLDER]
//                [--server HOST/PORT|privado] [--password P] [--processes N] [--help]
//
// --history-days gives the days of history of each of the 500 employees of
// the history (two punches a day; 500 days, 500,000 punches, by default).
// --keep leaves the database in FOLDER after the run (a file left there by an
// earlier run is replaced). --server runs over a Firebird server instead of
// the embedded engine: HOST/PORT names a running one (the password of SYSDBA
// from --password or ISC_PASSWORD), "privado" starts the private server of
// the tests for the run. --processes N (over a server) adds a run of N
// processes at once, each on its own employees, beside N processes of each floor.
// A punch the engine does not store, or a floor write that fails, stops the
// run with exit code 1.
#include "attendance/engine/calculaasistencia.h"
#include "bench/support/banco_checadas.h"
#include "schedules/calendar/calendar_rules.h"
#ifdef TARVEX_SERVIDOR_PRIVADO
#include "tests/support/fbserver.h"
#endif

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <ctime>
#include <iostream>
#include <memory>
#include <string>

using namespace tarvex;
using namespace tarvex::bench;

namespace {

constexpr int kEmpleadosPorDia = 250;

struct Opciones {
    int checadas = 2000;
    int diasHistoria = 500;   // 500 x 500 x 2 = 500,000 punches
    QString conservar;
    QString servidor;         // empty: the embedded engine
    QString password;
    int procesos = 1;
    // A process of the run of several (not for users): its number, the
    // database and the side it measures.
    int trabajador = -1;
    QString base;
    QString fase;
};

const char* const kUso =
    "uso: bench_engine [--punches N] [--history-days D] [--keep CARPETA] [--server HOST/PUERTO|privado]\n"
    "                  [--password P] [--processes N] [--help]\n"
    "  --punches N        checadas medidas en el motor y en el piso (por omisión 2000)\n"
    "  --history-days D   días de historia de cada uno de los 500 empleados, dos checadas por día\n"
    "                     (por omisión 500: 500,000 checadas)\n"
    "  --keep CARPETA     deja la base de datos en CARPETA\n"
    "  --server S         mide sobre un servidor Firebird: HOST/PUERTO, o \"privado\" para arrancar el\n"
    "                     servidor privado de las pruebas durante la medición\n"
    "  --password P       password de SYSDBA en el servidor (por omisión ISC_PASSWORD o masterkey)\n"
    "  --processes N      además, las mismas checadas en N procesos a la vez (requiere --server)\n"
    "  --help             muestra este texto y termina\n";

// The measured days start after the history (and not before June 2026); a
// run of several processes measures the days after those.
QDate inicioMedicion(const Opciones& o)
{
    return qMax(QDate(2026, 6, 1), kInicioHistoria.addDays(o.diasHistoria + 1));
}
int diasMedidos(const Opciones& o) { return (o.checadas + 2 * kEmpleadosPorDia - 1) / (2 * kEmpleadosPorDia); }
QDate inicioProcesos(const Opciones& o) { return inicioMedicion(o).addDays(diasMedidos(o) + 1); }
QDate finMedicion(const Opciones& o)
{
    return o.procesos > 1 ? inicioProcesos(o).addDays(diasMedidos(o)) : inicioMedicion(o).addDays(diasMedidos(o));
}

// Reads the options; false with the reason when one is unknown or out of range.
bool leeOpciones(const QStringList& args, Opciones& o, bool& ayuda, QString* error)
{
    static const QStringList conValor = {QStringLiteral("--punches"), QStringLiteral("--history-days"),
                                         QStringLiteral("--keep"), QStringLiteral("--server"),
                                         QStringLiteral("--password"), QStringLiteral("--processes"),
                                         QStringLiteral("--trabajador"), QStringLiteral("--base"),
                                         QStringLiteral("--fase")};
    o.password = qEnvironmentVariable("ISC_PASSWORD", QStringLiteral("masterkey"));
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            ayuda = true;
            return true;
        }
        if (!conValor.contains(a)) {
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
        if (a == QLatin1String("--server")) {
            o.servidor = v;
            continue;
        }
        if (a == QLatin1String("--password")) {
            o.password = v;
            continue;
        }
        if (a == QLatin1String("--base")) {
            o.base = v;
            continue;
        }
        if (a == QLatin1String("--fase")) {
            o.fase = v;
            continue;
        }
        bool ok = false;
        const int n = v.toInt(&ok);
        if (!ok || n < (a == QLatin1String("--trabajador") ? 0 : 1)) {
            *error = QStringLiteral("se esperaba un número positivo en ") + a + QStringLiteral(": ") + v;
            return false;
        }
        if (a == QLatin1String("--punches"))
            o.checadas = n;
        else if (a == QLatin1String("--history-days"))
            o.diasHistoria = n;
        else if (a == QLatin1String("--processes"))
            o.procesos = n;
        else
            o.trabajador = n;
    }
    if (o.procesos > 1 && o.servidor.isEmpty()) {
        *error = QStringLiteral("--processes necesita --server: el motor embebido sirve a un solo proceso");
        return false;
    }
    if (!o.servidor.isEmpty() && o.servidor != QLatin1String("privado")
        && !o.servidor.contains(QLatin1Char('/'))) {
        *error = QStringLiteral("--server espera HOST/PUERTO o privado: ") + o.servidor;
        return false;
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

// The engine's clock: fixed, so that the rows it writes are the same in every run.
QDateTime reloj() { return QDateTime(kHoy, QTime(12, 0)); }

// One process of the run of several: connects, says "listo", waits for a
// line, registers its share of the punches (the employees whose number
// leaves `trabajador` over the number of processes) and prints its statements
// and round trips.
int trabajador(const Opciones& o, const db::ConnectionSettings& cs)
{
    db::Session s;
    QString error;
    if (!s.open(cs, &error)) {
        fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const bool motor = o.fase == QLatin1String("motor");
    const bool bloqueo = o.fase == QLatin1String("pisobloqueo");
    QList<Punch> mias;
    for (const Punch& p : punches(motor ? 1 : kEmpleadosPorDia + 1, o.checadas, inicioProcesos(o)))
        if ((p.empleado - 1) % o.procesos == o.trabajador)
            mias.append(p);
    QStringList log;
    engine::CalculaAsistencia calcula(s, [&log](const QString& l) { log << l; }, reloj);
    Piso piso(9000000 + 1000000 * (bloqueo ? o.procesos + o.trabajador : o.trabajador), bloqueo);
    printf("listo\n");
    fflush(stdout);
    std::string linea;
    std::getline(std::cin, linea);
    const quint64 sentencias0 = s.statementCount();
    const qint64 viajes0 = viajesRed();
    for (const Punch& p : mias) {
        const bool ok = motor ? calcula.RegistraChecada(p.empleado, engine::TRecordTerminal::manual(),
                                                        engine::OrigenTerminal, p.cuando)
                              : piso.registra(s, p, &error);
        if (!ok) {
            fprintf(stderr, "%s: la checada del empleado %d del %s no se registró %s\n", motor ? "RegistraChecada" : "piso",
                    p.empleado, qPrintable(p.cuando.toString(QStringLiteral("yyyy-MM-dd HH:mm"))), qPrintable(error));
            for (const QString& l : log)
                fprintf(stderr, "%s\n", qPrintable(l));
            return 1;
        }
    }
    printf("%lld %lld %lld\n", qint64(mias.size()), qint64(s.statementCount() - sentencias0), viajesRed() - viajes0);
    return 0;
}

// The run of several processes on one side: wall time from the moment all
// are connected to the moment the last one ends. False when one failed.
bool variosProcesos(const Opciones& o, const db::ConnectionSettings& cs, const QString& fase, qint64* paredNs,
                    qint64* viajes)
{
    std::vector<std::unique_ptr<QProcess>> ps;
    for (int k = 0; k < o.procesos; ++k) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ISC_PASSWORD"), cs.password);
        p->setProcessEnvironment(env);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--server"), cs.server + QLatin1Char('/') + QString::number(cs.port),
                  QStringLiteral("--base"), cs.database, QStringLiteral("--punches"), QString::number(o.checadas),
                  QStringLiteral("--history-days"), QString::number(o.diasHistoria), QStringLiteral("--processes"),
                  QString::number(o.procesos), QStringLiteral("--trabajador"), QString::number(k),
                  QStringLiteral("--fase"), fase});
        ps.push_back(std::move(p));
    }
    for (auto& p : ps)
        while (!p->canReadLine())
            if (!p->waitForReadyRead(120000))
                return false;
    for (auto& p : ps)
        p->readLine();
    QElapsedTimer t;
    t.start();
    for (auto& p : ps) {
        p->write("\n");
        p->closeWriteChannel();
    }
    bool ok = true;
    *viajes = 0;
    for (auto& p : ps) {
        ok = p->waitForFinished(-1) && p->exitCode() == 0 && ok;
        const QStringList campos = QString::fromLatin1(p->readAll()).split(QLatin1Char(' '));
        if (campos.size() == 3)
            *viajes += campos[2].trimmed().toLongLong();
    }
    *paredNs = t.nsecsElapsed();
    return ok;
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

    db::ConnectionSettings cs;
    cs.database = QDir(folder).filePath(QStringLiteral("bench.fdb"));
    cs.password = o.password;
#ifdef TARVEX_SERVIDOR_PRIVADO
    std::unique_ptr<test::FirebirdServer> privado;
#endif
    if (o.servidor == QLatin1String("privado")) {
#ifdef TARVEX_SERVIDOR_PRIVADO
        QString why;
        privado = test::FirebirdServer::start(&why);
        if (!privado) {
            fprintf(stderr, "no arrancó el servidor privado: %s\n", qPrintable(why));
            return 1;
        }
        cs.server = privado->host();
        cs.port = privado->port();
        cs.password = privado->sysdbaPassword();
#else
        fprintf(stderr, "este programa se compiló sin el servidor privado de las pruebas\n");
        return 2;
#endif
    } else if (!o.servidor.isEmpty()) {
        cs.server = o.servidor.section(QLatin1Char('/'), 0, 0);
        cs.port = o.servidor.section(QLatin1Char('/'), 1).toInt();
    }
    if (o.trabajador >= 0) {
        cs.database = o.base;
        return trabajador(o, cs);
    }
    QDir().mkpath(folder);
    QElapsedTimer t;
    t.start();
    db::Session s;
    if (!creaBase(cs, s))
        return 1;
    if (!llena(s, finMedicion(o), o.diasHistoria))
        return 1;
    printf("base: %s%s, %d checadas de historia (%d días), preparada en %.1f s\n", qPrintable(cs.database),
           cs.server.isEmpty() ? " (motor embebido)" : qPrintable(QStringLiteral(" en el servidor %1/%2").arg(cs.server).arg(cs.port)),
           s.scalar(QStringLiteral("SELECT COUNT(*) FROM Checadas")).toInt(), o.diasHistoria, t.elapsed() / 1000.0);

    // Engine on employees 1..250, floor on 251..500, the same punches, run in
    // alternating blocks so that both see the same state of the machine.
    QStringList log;
    engine::CalculaAsistencia motor(s, [&log](const QString& l) { log << l; }, reloj);
    const QList<Punch> pe = punches(1, n, inicioMedicion(o));
    const QList<Punch> pf = punches(kEmpleadosPorDia + 1, n, inicioMedicion(o));
    // The lock floor registers the floor's punches again, with its own
    // attendance numbers.
    Piso piso, pisoBloqueo(9500000, true);
    Medida motorM, pisoM, bloqueoM;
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
        if (fallida)
            break;
        mide(s, bloqueoM, [&] {
            for (int i = b; i < qMin(n, b + kBloque) && !fallida; ++i)
                if (!pisoBloqueo.registra(s, pf[i], &errorPiso))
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
    imprime("piso con bloqueo:", bloqueoM, n);
    printf("\n");
    printf("razón motor/piso: %.2f (tiempo de reloj)\n", double(motorM.paredNs) / double(pisoM.paredNs));
    printf("razón motor/piso con bloqueo: %.2f (tiempo de reloj)\n", double(motorM.paredNs) / double(bloqueoM.paredNs));
    printf("resumen de las filas del motor: %s\n",
           qPrintable(resumenFilas(s, 1, kEmpleadosPorDia, inicioMedicion(o))));
    if (!log.isEmpty())
        printf("líneas de bitácora del motor: %lld (primera: %s)\n", qint64(log.size()), qPrintable(log.first()));

    if (o.procesos > 1) {
        // The same number of punches on the days after, in several processes
        // at once, each on its own employees: the engine's, then the floor's.
        s.close();
        qint64 paredMotor = 0, paredPiso = 0, paredBloqueo = 0, viajesMotor = 0, viajesPiso = 0, viajesBloqueo = 0;
        if (!variosProcesos(o, cs, QStringLiteral("motor"), &paredMotor, &viajesMotor)
            || !variosProcesos(o, cs, QStringLiteral("piso"), &paredPiso, &viajesPiso)
            || !variosProcesos(o, cs, QStringLiteral("pisobloqueo"), &paredBloqueo, &viajesBloqueo)) {
            fprintf(stderr, "falló un proceso de la medición con %d procesos\n", o.procesos);
            return 1;
        }
        printf("%d procesos a la vez: motor %.3f ms por checada (reloj), %.1f viajes de red por checada; "
               "piso %.3f ms por checada, %.1f viajes por checada\n",
               o.procesos, paredMotor / 1e6 / n, double(viajesMotor) / n, paredPiso / 1e6 / n, double(viajesPiso) / n);
        printf("razón motor/piso con %d procesos: %.2f (tiempo de reloj)\n", o.procesos,
               double(paredMotor) / double(paredPiso));
        printf("piso con bloqueo con %d procesos: %.3f ms por checada, %.1f viajes por checada; razón motor/piso con "
               "bloqueo: %.2f\n",
               o.procesos, paredBloqueo / 1e6 / n, double(viajesBloqueo) / n, double(paredMotor) / double(paredBloqueo));
        QString e2;
        if (!s.open(cs, &e2)) {
            fprintf(stderr, "%s\n", qPrintable(e2));
            return 1;
        }
        printf("resumen de las filas del motor con %d procesos: %s\n", o.procesos,
               qPrintable(resumenFilas(s, 1, kEmpleadosPorDia, inicioProcesos(o))));
    }
    return 0;
}
