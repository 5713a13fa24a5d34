// Loads the attendance control list of one period (31 days by default) for
// 500 employees whose days were built by the attendance engine from two to
// four punches a day, and prints its time beside a floor: one plain SELECT
// of the same Asistencia rows copied into memory; then their ratio, and a
// digest of the list's rows (every field's type and text), which a change
// made for speed must leave as it was.
//
//   bench_control [--employees N] [--days D] [--runs R] [--help]
#include "bench/support/banco_control.h"
#include "bench/support/ejecuta.h"
#include "attendance/logic/control_asistencia.h"
#include "core/logic/audit.h"
#include "core/logic/login_state.h"
#include "dbtool/creation/runner.h"
#include "dbtool/creation/write_mode.h"
#include "platform/ui/seams.h"
#include "shared/db/index_statistics.h"
#include "shared/db/session.h"
#include "shared/textlog.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace tarvex;

namespace {

struct RelojSistema final : ui::Clock {
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// Every field of every row in order: its type and its text, null apart.
QByteArray digest(const std::vector<QVariantList>& filas)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const QVariantList& fila : filas) {
        for (const QVariant& v : fila) {
            h.addData(QByteArray::number(v.typeId()));
            h.addData(v.isNull() ? QByteArrayView("\x01null") : QByteArrayView(v.toString().toUtf8()));
            h.addData(QByteArrayView("\x1f"));
        }
        h.addData(QByteArrayView("\x1e"));
    }
    return h.result().toHex().left(16);
}

const char* const kUso =
    "uso: bench_control [--employees N] [--days D] [--runs R] [--help]\n"
    "  --employees N  empleados (por omisión 500)\n"
    "  --days D       días del periodo (por omisión 31)\n"
    "  --runs R       lecturas medidas de cada lado, alternadas; se toma la mejor (por omisión 5)\n";

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int empleados = 500, dias = 31, corridas = 5;
    int salir = 0;
    if (!bench::leeOpcionesBanco(app.arguments(), kUso, &empleados, &dias, &corridas, nullptr, &salir))
        return salir;

    QTemporaryDir tmp(QDir::tempPath() + QStringLiteral("/tarvex-bench-control-XXXXXX"));
    // A fixed "today" (the creation's and the status words'), so the digest
    // does not move with the calendar.
    const QDate hoy(2026, 1, 15);
    db::Session s;
    bench::BancoControl banco;
    if (!bench::creaBancoControl(tmp.path(), QStringLiteral("control.fdb"), empleados, dias, s, &banco, hoy))
        return 1;
    const QDate ini = banco.ini, fin = banco.fin;
    QElapsedTimer t;

    core::LoginState login;
    TextLog log(tmp.path());
    RelojSistema reloj;
    core::AuditTrail audit(s, login, reloj, log);
    attendance::ControlAsistencia control(s, login, log, audit);
    attendance::FiltroControl f;
    f.NumPeriodo = 1;
    f.FechaINI = ini;
    f.FechaFIN = fin;
    f.hoy = hoy;

    // Floor: the same attendance rows, every column, into memory. Floor and
    // list take turns, so a busy machine slows both alike; the best of each
    // counts.
    qint64 piso = std::numeric_limits<qint64>::max(), lista = piso;
    size_t filasPiso = 0, filasLista = 0;
    QByteArray huella;
    for (int r = 0; r < corridas; ++r) {
        t.restart();
        {
            const long long leidas =
                bench::leePiso(s, QStringLiteral("SELECT * FROM Asistencia WHERE Fecha BETWEEN ? AND ?"), {ini, fin});
            if (leidas < 0)
                return 1;
            piso = std::min<qint64>(piso, t.nsecsElapsed());
            filasPiso = size_t(leidas);
        }

        t.restart();
        const auto l = control.OpenDataRegistros(f);
        lista = std::min<qint64>(lista, t.nsecsElapsed());
        filasLista = l ? l->filas.size() : 0;
        if (r == 0 && l)
            huella = digest(l->filas);
    }
    printf("piso (SELECT de Asistencia a memoria): %zu filas en %.3f s\n", filasPiso, piso / 1e9);
    printf("lista de Control de Asistencia:        %zu filas en %.3f s\n", filasLista, lista / 1e9);
    printf("razón lista / piso: %.2f (meta: <= 1.5)\n", double(lista) / double(piso));
    printf("huella de las filas: %s\n", huella.constData());

    // The statistics of the indexes, made on empty tables, recomputed as the
    // programs do after bulk work; the list read again with them.
    t.restart();
    const db::ResultadoEstadisticas e = db::recalculaEstadisticas(s);
    printf("estadísticas de %d índices recalculadas en %.3f s%s\n", e.recalculados, t.nsecsElapsed() / 1e9,
           e.ok() ? "" : " (con fallas)");
    qint64 listaConEstadisticas = std::numeric_limits<qint64>::max();
    QByteArray huellaConEstadisticas;
    for (int r = 0; r < corridas; ++r) {
        t.restart();
        const auto l = control.OpenDataRegistros(f);
        listaConEstadisticas = std::min<qint64>(listaConEstadisticas, t.nsecsElapsed());
        if (r == 0 && l)
            huellaConEstadisticas = digest(l->filas);
    }
    printf("lista con estadísticas: %.3f s, razón %.2f, huella %s\n", listaConEstadisticas / 1e9,
           double(listaConEstadisticas) / double(piso), huellaConEstadisticas.constData());
    return 0;
}
