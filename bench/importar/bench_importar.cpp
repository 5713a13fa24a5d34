// The sheet importer ("Importar Datos") on a sheet of 10,000 new employees,
// every column filled, beside its floor: the same rows inserted into
// Empleados by one prepared statement in one transaction. A second pass of
// the same sheet (its keys written back) updates every row. Goal: the
// import at most 3 times the floor.
//
//   bench_importar [--filas N] [--lote L] [--help]
//
// With BENCH_KEEP set in the environment the database is left in its
// temporary folder for a look afterwards.
#include "bench/support/banco_checadas.h"
#include "core/logic/audit.h"
#include "core/logic/login_state.h"
#include "payroll/logic/importar_hoja.h"
#include "platform/ui/seams.h"
#include "shared/textlog.h"

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace tarvex;
using namespace tarvex::bench;
using namespace tarvex::payroll;

namespace {

class RelojFijo : public ui::Clock {
public:
    QDateTime now() const override { return QDateTime(kHoy, QTime(12, 0)); }
};

// Row i of the sheet: no key (the RFC finds nobody, so each is a new
// employee with the next key), every other column filled.
QStringList renglon(int i, const QString& prefijo = QStringLiteral("H"))
{
    const QString n = QString::number(i);
    return {QString(), prefijo + QStringLiteral("RFC%1").arg(i, 8, 10, QLatin1Char('0')),
            prefijo + QStringLiteral("CURP%1").arg(i, 8, 10, QLatin1Char('0')),
            QStringLiteral("NOMBRE ") + n, QStringLiteral("PATERNO"), QStringLiteral("MATERNO"), QString::number(1 + i % 20),
            QString::number(1 + i % 7), QStringLiteral("0"), QStringLiteral("CALLE ") + n, QStringLiteral("CENTRO"),
            QStringLiteral("MUNICIPIO"), QStringLiteral("555-0100"), QStringLiteral("e%1@ejemplo.mx").arg(i),
            QStringLiteral("15/03/2010"), QStringLiteral("01/07/1985"), i % 2 ? QStringLiteral("F") : QStringLiteral("M"),
            QStringLiteral("$1,250.50"), QStringLiteral("1234567890"), QString::number(i % 4), QStringLiteral("R-") + n};
}

// The floor: the rows of the sheet (with RFCs of their own) as one prepared INSERT run in one transaction.
bool piso(db::Session& s, int filas, int desde)
{
    QString error;
    if (!s.begin(&error)) {
        fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    const QString sql = QStringLiteral(
        "INSERT INTO Empleados (RFC, CURP, Nombre, ApellidoPaterno, ApellidoMaterno, ClaveDepartamento, "
        "ClavePuesto, ClavePlan, Calle, Colonia, Municipio, TelefonoCasa, EMail, FechaDeContratacion, "
        "FechaDeNacimiento, Sexo, Salario, SeguroSocial, TipoRelacion, Referencia, ClaveEmpleado, Status) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)");
    for (int i = 0; i < filas; ++i) {
        const QStringList r = renglon(i, QStringLiteral("P"));
        const QVariantList v = {r[1], r[2], r[3], r[4], r[5], r[6].toInt(), r[7].toInt(), 0, r[9], r[10], r[11],
                                r[12], r[13], QDateTime(QDate(2010, 3, 15), QTime(0, 0)),
                                QDateTime(QDate(1985, 7, 1), QTime(0, 0)), r[16], 1250.5, r[18], r[19].toInt(), r[20],
                                desde + i};
        if (!ejecuta(s, sql, v)) {
            s.rollback();
            return false;
        }
    }
    if (!s.commit(&error)) {
        fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int filas = kFilasHoja;
    int lote = kLoteHoja;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--filas") && i + 1 < args.size() && args[i + 1].toInt() > 0) {
            filas = args[++i].toInt();
        } else if (args[i] == QLatin1String("--lote") && i + 1 < args.size() && args[i + 1].toInt() > 0) {
            lote = args[++i].toInt();
        } else {
            printf("uso: bench_importar [--filas N] [--lote L]\n"
                   "  --filas N   renglones de la hoja de empleados (por omisión %d)\n"
                   "  --lote L    renglones por transacción (por omisión %d)\n",
                   kFilasHoja, kLoteHoja);
            return args[i] == QLatin1String("--help") ? 0 : 2;
        }
    }

    QTemporaryDir tmp(QDir::tempPath() + QStringLiteral("/tarvex-bench-importar-XXXXXX"));
    tmp.setAutoRemove(qEnvironmentVariableIsEmpty("BENCH_KEEP"));
    db::ConnectionSettings cs;
    cs.database = QDir(tmp.path()).filePath(QStringLiteral("importar.fdb"));
    cs.password = QStringLiteral("masterkey");
    db::Session s;
    if (!creaBase(cs, s))
        return 1;
    RelojFijo reloj;
    core::LoginState estado;
    estado.sUserName = QStringLiteral("SYSDBA");
    TextLog log(tmp.path(), [&reloj] { return reloj.now(); });
    core::AuditTrail audit(s, estado, reloj, log);

    // The floor goes first, on keys far above the sheet's rows; they stay, as
    // a company's employees would, and the sheet's new keys follow them.
    QElapsedTimer t;
    t.start();
    if (!piso(s, filas, 1000000))
        return 1;
    const double msPiso = t.nsecsElapsed() / 1e6;

    Hoja hoja(int(defHoja(TipoHoja::Empleados).cabeceras.size()));
    std::vector<QStringList> lineas;
    for (int i = 0; i < filas; ++i)
        lineas.push_back(renglon(i));
    hoja.pega(0, lineas);
    ImportarHoja imp(s, log, audit, [&reloj] { return reloj.now(); });
    imp.setAvance([](int, int) { return true; }, lote);

    double ms[2] = {0, 0};
    for (int pasada = 0; pasada < 2; ++pasada) {
        t.restart();
        const ResultadoHoja r = imp.importa(TipoHoja::Empleados, hoja, NoRepetir::ClaveAlfanumerica);
        ms[pasada] = t.nsecsElapsed() / 1e6;
        if (r.escritas != filas || !r.rechazos.isEmpty()) {
            fprintf(stderr, "la pasada %d escribió %d de %d renglones (%lld rechazados)\n", pasada + 1, r.escritas,
                    filas, static_cast<long long>(r.rechazos.size()));
            for (qsizetype i = 0; i < std::min<qsizetype>(5, r.rechazos.size()); ++i)
                fprintf(stderr, "  %s\n", qPrintable(r.rechazos.at(i)));
            return 1;
        }
    }
    const int usuarios = s.scalar(QStringLiteral("SELECT COUNT(*) FROM UsuariosTerminal")).toInt();
    printf("%d renglones de empleados (%d usuarios de terminal creados)\n", filas, usuarios);
    printf("%-44s %10.0f ms\n", "piso (un INSERT preparado, una transacción)", msPiso);
    printf("%-44s %10.0f ms   %.2f× el piso\n", "importación (altas)", ms[0], ms[0] / msPiso);
    printf("%-44s %10.0f ms   %.2f× el piso\n", "importación otra vez (cambios por clave)", ms[1], ms[1] / msPiso);
    const bool bien = ms[0] <= 3 * msPiso && ms[1] <= 3 * msPiso && ms[0] <= 10000 && ms[1] <= 10000;
    printf("meta: a lo más 3× el piso y 10 s: %s\n", bien ? "cumplida" : "NO CUMPLIDA");
    return bien ? 0 : 1;
}
