// Loads the attendance control list of one period (31 days by default) for
// 500 employees whose days were built by the attendance engine from two to
// four punches a day, and prints its time beside a floor: one plain SELECT
// of the same Asistencia rows copied into memory; then their ratio.
//
//   bench_control [--employees N] [--days D] [--runs R] [--help]
#include "bench/support/banco_control.h"
#include "attendance/logic/control_asistencia.h"
#include "core/logic/audit.h"
#include "core/logic/login_state.h"
#include "dbtool/creation/runner.h"
#include "platform/ui/seams.h"
#include "shared/db/session.h"
#include "shared/textlog.h"

#include <QCoreApplication>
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

const char* const kUso =
    "uso: bench_control [--employees N] [--days D] [--runs R] [--help]\n"
    "  --employees N  empleados (por omisión 500)\n"
    "  --days D       días del periodo (por omisión 31)\n"
    "  --runs R       lecturas medidas de cada lado; se toma la mejor (por omisión 5)\n";

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int empleados = 500, dias = 31, corridas = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--help")) {
            printf("%s", kUso);
            return 0;
        }
        const int v = i + 1 < args.size() ? args[i + 1].toInt() : 0;
        if (v < 1) {
            fprintf(stderr, "%s", kUso);
            return 2;
        }
        if (args[i] == QLatin1String("--employees"))
            empleados = v;
        else if (args[i] == QLatin1String("--days"))
            dias = v;
        else if (args[i] == QLatin1String("--runs"))
            corridas = v;
        else {
            fprintf(stderr, "%s", kUso);
            return 2;
        }
        ++i;
    }

    QTemporaryDir tmp(QDir::tempPath() + QStringLiteral("/tarvex-bench-control-XXXXXX"));
    db::Session s;
    bench::BancoControl banco;
    if (!bench::creaBancoControl(tmp.path(), QStringLiteral("control.fdb"), empleados, dias, s, &banco))
        return 1;
    const QDate ini = banco.ini, fin = banco.fin;
    QElapsedTimer t;

    // Floor: the same attendance rows, every column, into memory.
    qint64 piso = std::numeric_limits<qint64>::max();
    size_t filasPiso = 0;
    for (int r = 0; r < corridas; ++r) {
        t.restart();
        QSqlQuery q;
        if (!s.select(q, QStringLiteral("SELECT * FROM Asistencia WHERE Fecha BETWEEN ? AND ?"), {ini, fin}))
            return 1;
        std::vector<QVariantList> filas;
        const int n = q.record().count();
        while (q.next()) {
            QVariantList fila;
            fila.reserve(n);
            for (int i = 0; i < n; ++i)
                fila << q.value(i);
            filas.push_back(std::move(fila));
        }
        piso = std::min<qint64>(piso, t.nsecsElapsed());
        filasPiso = filas.size();
    }

    core::LoginState login;
    TextLog log(tmp.path());
    RelojSistema reloj;
    core::AuditTrail audit(s, login, reloj, log);
    attendance::ControlAsistencia control(s, login, log, audit);
    attendance::FiltroControl f;
    f.NumPeriodo = 1;
    f.FechaINI = ini;
    f.FechaFIN = fin;
    qint64 lista = std::numeric_limits<qint64>::max();
    size_t filasLista = 0;
    for (int r = 0; r < corridas; ++r) {
        t.restart();
        const auto l = control.OpenDataRegistros(f);
        lista = std::min<qint64>(lista, t.nsecsElapsed());
        filasLista = l ? l->filas.size() : 0;
    }
    printf("piso (SELECT de Asistencia a memoria): %zu filas en %.3f s\n", filasPiso, piso / 1e9);
    printf("lista de Control de Asistencia:        %zu filas en %.3f s\n", filasLista, lista / 1e9);
    printf("razón lista / piso: %.2f (meta: <= 3 y menos de 1 s)\n", double(lista) / double(piso));
    return 0;
}
