#pragma once
// What the punch benchmarks share: a created database with one 08:00-17:00
// schedule, a plan holding it every day and 1,000 employees, a history of
// punches and attendance rows for the first 500, the floor program (one
// transaction that inserts the punch row and inserts or updates one
// attendance row), and the wall time, CPU time and transactions of a piece
// of work.
#include "dbtool/creation/runner.h"
#include "bench/support/ejecuta.h"
#include "shared/db/session.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QString>

#include <QCryptographicHash>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cstdio>
#include <ctime>

#include <dirent.h>
#include <netinet/in.h>
#include <linux/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvex::bench {

inline constexpr int kEmpleados = 500;
inline const QDate kInicioHistoria(2025, 1, 1);
inline const QDate kInicioPlan(2024, 12, 1);
inline const QDate kHoy(2026, 1, 15);   // the creation's "today": its dates run from 2024 to 2029

// Creates the database at `cs.database` (a file there is replaced) and opens it.
inline bool creaBase(const db::ConnectionSettings& cs, db::Session& s)
{
    QFile::remove(cs.database);
    dbtool::QuietCreationObserver q;
    dbtool::CreationRunner runner(q);
    dbtool::CreationOptions co;
    co.settings = cs;
    co.today = kHoy;
    if (!runner.run(co).success()) {
        fprintf(stderr, "no se pudo crear la base de datos: %s\n", qPrintable(q.errors.join(QStringLiteral(" | "))));
        return false;
    }
    QString error;
    if (!s.open(cs, &error)) {
        fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    return true;
}

// The schedule, the plan up to `finPlan`, the 1,000 employees and, for
// employees 1..500, `diasHistoria` days of an entry, an exit and the day's row.
inline bool llena(db::Session& s, const QDate& finPlan, int diasHistoria)
{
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
                        .arg(kInicioPlan.daysTo(finPlan) + 2)
                        .arg(kInicioPlan.toString(Qt::ISODate))))
        return false;
    if (!ejecuta(s, QStringLiteral("EXECUTE BLOCK AS DECLARE e INTEGER = 1; BEGIN "
                                   "WHILE (e <= %1) DO BEGIN "
                                   "INSERT INTO Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno, ClavePlan) "
                                   "VALUES (:e, 'EMPLEADO', 'BANCO', 'PRUEBA', 51); e = e + 1; END END").arg(kEmpleados * 2)))
        return false;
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
                            .arg(diasHistoria)
                            .arg(kInicioHistoria.toString(Qt::ISODate))))
            return false;
    }
    // The floor program (Piso) keys its attendance rows by hand from
    // 9,000,000 on, one range per process. The numbering trigger keeps only
    // keys below the generator's value (it gives its own to the others), so
    // the generator starts past every such range.
    return ejecuta(s, QStringLiteral("EXECUTE BLOCK AS DECLARE n BIGINT; BEGIN "
                                     "n = GEN_ID(NumAsistencia, 100000000 - GEN_ID(NumAsistencia, 0)); END"));
}

// One punch of a benchmark.
struct Punch {
    int empleado;
    QDateTime cuando;
};

// CPU time of this process (the embedded engine included), in nanoseconds.
inline qint64 cpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The number of a transaction begun for the reading alone; the difference
// between two readings, less one, is the number of transactions started in
// between.
inline qint64 transaccion(db::Session& s)
{
    qint64 numero = 0;
    s.inTransaction([&](QString* error) {
        numero = s.scalar(QStringLiteral("SELECT CURRENT_TRANSACTION FROM RDB$DATABASE"), {}, error).toLongLong();
        return true;
    });
    return numero;
}

// Requests this process has sent over TCP so far (data segments out of all
// its TCP sockets): over a server every request waits for its answer, so
// the difference between two readings counts the round trips in between.
// 0 with the embedded engine.
inline qint64 viajesRed()
{
    qint64 total = 0;
    DIR* d = opendir("/proc/self/fd");
    if (!d)
        return 0;
    while (dirent* e = readdir(d)) {
        const int fd = atoi(e->d_name);
        struct stat st{};
        if (fd <= 2 || fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode))
            continue;
        tcp_info info{};
        socklen_t len = sizeof info;
        if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &len) == 0 && len >= socklen_t(offsetof(tcp_info, tcpi_data_segs_out) + sizeof info.tcpi_data_segs_out))
            total += info.tcpi_data_segs_out;
    }
    closedir(d);
    return total;
}

// Wall time, CPU time, transactions and network round trips of one side of
// the measurement.
struct Medida {
    qint64 paredNs = 0;
    qint64 cpuNs = 0;
    qint64 transacciones = 0;
    qint64 viajes = 0;
};

// Runs `trabajo` and adds its cost to `m`.
template <typename F>
void mide(db::Session& s, Medida& m, F&& trabajo)
{
    const qint64 t0 = transaccion(s);
    QElapsedTimer t;
    const qint64 c0 = cpuNs();
    const qint64 v0 = viajesRed();
    t.start();
    trabajo();
    m.paredNs += t.nsecsElapsed();
    m.cpuNs += cpuNs() - c0;
    m.viajes += viajesRed() - v0;
    m.transacciones += transaccion(s) - t0 - 1;
}

// A digest of every column of the punches and attendance rows of employees
// `desde`..`hasta` on and after `inicio`, but the numbers the generators give
// and the times the database stamps on a new row (an unregistered mark,
// when a punch row was written):
// the same work must always leave the same digest.
inline QString resumenFilas(db::Session& s, int desde, int hasta, const QDate& inicio)
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    qint64 filas = 0;
    for (const char* sql : {"SELECT * FROM Checadas WHERE ID BETWEEN ? AND ? AND Fecha >= ? ORDER BY ID, Fecha, TipoChecada",
                            "SELECT * FROM Asistencia WHERE ClaveEmpleado BETWEEN ? AND ? AND Fecha >= ? "
                            "ORDER BY ClaveEmpleado, Fecha, Entrada, RegistroEntrada, RegistroSalida"}) {
        QSqlQuery q;
        if (!s.select(q, QString::fromLatin1(sql), {desde, hasta, QDateTime(inicio, QTime(0, 0))}))
            return QStringLiteral("(error)");
        while (q.next()) {
            const QSqlRecord r = q.record();
            for (int i = 0; i < r.count(); ++i) {
                const QString n = r.fieldName(i).toUpper();
                if (n == QLatin1String("NUMCHECADA") || n == QLatin1String("NUMASISTENCIA")
                    || n == QLatin1String("FECHAENVIO"))
                    continue;
                // An unregistered mark holds the time its row was written.
                if (n.startsWith(QLatin1String("REGISTRO"))
                    && q.value(QStringLiteral("STATUS") + n.mid(8)).toString().trimmed() != QLatin1String("S"))
                    continue;
                h.addData(q.value(i).toString().trimmed().toUtf8());
                h.addData(QByteArrayView("\t"));
            }
            h.addData(QByteArrayView("\n"));
            ++filas;
        }
    }
    return QString::fromLatin1(h.result().toHex().left(16)) + QStringLiteral(" (%1 filas)").arg(filas);
}

// The floor program: each punch in one transaction of its own, inserted with
// its type (entry the first of the employee's day, exit the next) and
// written into the day's row. False (and *error) at the first failure.
class Piso {
public:
    // `primerNumero`: the attendance numbers start after it (one range per
    // process). `bloqueo`: the floor that locks the employee as the engine
    // does, with the no-change update of his row in the same transaction,
    // carried by the punch's statement so it costs no round trip of its own
    // (as the engine's mark carries it).
    explicit Piso(int primerNumero = 9000000, bool bloqueo = false) : m_num(primerNumero), m_bloqueo(bloqueo) {}
    bool registra(db::Session& s, const Punch& p, QString* error)
    {
        const QString clave = QString::number(p.empleado) + p.cuando.date().toString(Qt::ISODate);
        const bool entrada = !m_filas.contains(clave);
        if (entrada)
            m_filas[clave] = ++m_num;
        bool ok = s.begin(error);
        ok = ok
            && s.exec(m_bloqueo ? QStringLiteral("EXECUTE BLOCK (E INTEGER = ?, F TIMESTAMP = ?, T SMALLINT = ?) AS BEGIN "
                                                 "UPDATE Empleados SET ClaveEmpleado = ClaveEmpleado WHERE ClaveEmpleado = :E; "
                                                 "INSERT INTO Checadas (NumChecada, ID, Fecha, TipoChecada) "
                                                 "VALUES (GEN_ID(NumChecada, 1), :E, :F, :T); END")
                                : QStringLiteral("INSERT INTO Checadas (NumChecada, ID, Fecha, TipoChecada) "
                                                 "VALUES (GEN_ID(NumChecada, 1), ?, ?, ?)"),
                      {p.empleado, p.cuando, entrada ? 1 : 3}, error);
        ok = ok
            && s.exec(entrada ? QStringLiteral("UPDATE OR INSERT INTO Asistencia (NumAsistencia, ClaveEmpleado, Fecha, "
                                               "RegistroEntrada, StatusEntrada) VALUES (?, ?, ?, ?, 'S') MATCHING (NumAsistencia)")
                              : QStringLiteral("UPDATE OR INSERT INTO Asistencia (NumAsistencia, ClaveEmpleado, Fecha, "
                                               "RegistroSalida, StatusSalida) VALUES (?, ?, ?, ?, 'S') MATCHING (NumAsistencia)"),
                      {m_filas[clave], p.empleado, p.cuando.date(), p.cuando}, error);
        ok = ok && s.commit(error);
        if (!ok)
            s.rollback();
        return ok;
    }

private:
    QHash<QString, int> m_filas;
    int m_num;
    bool m_bloqueo;
};

inline void imprime(const char* lado, const Medida& m, int n)
{
    printf("%s %.3f ms por checada, CPU %.3f ms por checada, %.2f transacciones por checada", lado, m.paredNs / 1e6 / n,
           m.cpuNs / 1e6 / n, double(m.transacciones) / n);
    if (m.viajes > 0)
        printf(", %.1f viajes de red por checada", double(m.viajes) / n);
}

} // namespace tarvex::bench
