// tarvex-dev scenario FILE [--base DB [--carga]]: lays a scenario into a fresh
// embedded database (or an existing one), feeds its punches to the attendance
// engine and prints the resulting Checadas, Asistencia and Incidencias rows as
// tab-separated lines, then the blocks of the items that drive window logic
// and the messages those windows would have shown. With --carga an existing
// database takes the run with asynchronous writes (the demo company's year of
// punches: minutes less) and gets its forced writes back at the end. Exit code
// 3 when a punch handed over was not stored.
#include "command.h"

#include "attendance/engine/scenario.h"
#include "dbtool/creation/write_mode.h"
#include "escenario_terminales.h"
#include "fresh_db.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

using namespace tarvex;

// Runs the loaded scenario on `base` (a fresh database in `dir` when empty)
// and prints its tables and blocks; the exit code.
int corre(engine::Escenario& escenario, const QString& archivo, const QString& base, const QTemporaryDir& dir,
          QTextStream& err, QTextStream& out)
{
    QString error;
    db::Session session;
    if (!base.isEmpty()) {
        if (!QFile::exists(base) || !session.open(dev::conexionDe(base), &error)) {
            err << "scenario: no se pudo abrir " << base << ": " << error << '\n';
            return 1;
        }
    } else if (!dev::abreBaseNueva(dir, escenario.ahora().date(), session, &error)) {
        err << "scenario: " << error << '\n';
        return 1;
    }
    const bool ok = escenario.ejecuta(session, [&err](const QString& line) { err << line << '\n'; }, &error);
    if (!ok) {
        err << archivo << ": " << error << '\n';
        return 2;
    }
    out << engine::Escenario::resultado(session) << dev::bloquesTerminales(session) << escenario.bloques();
    // The rows are printed either way; a punch left unstored is no success.
    if (escenario.noGuardadas() > 0) {
        err << archivo << ": " << escenario.noGuardadas() << " checada(s) no se guardaron (consulte la bitácora)\n";
        return 3;
    }
    return 0;
}

int runScenario(const QStringList& args)
{
    QTextStream err(stderr);
    QTextStream out(stdout);
    QString base;
    bool carga = false;
    if ((args.size() == 3 || args.size() == 4) && args[1] == QLatin1String("--base")
        && (args.size() == 3 || args[3] == QLatin1String("--carga"))) {
        base = args[2];
        carga = args.size() == 4;
    } else if (args.size() != 1) {
        err << "uso: tarvex-dev scenario ARCHIVO [--base BASE.fdb [--carga]]\n";
        return 2;
    }
    QFile file(args[0]);
    if (!file.open(QIODevice::ReadOnly)) {
        err << "scenario: no se pudo abrir " << args[0] << ": " << file.errorString() << '\n';
        return 2;
    }
    engine::Escenario escenario;
    QString error;
    if (!escenario.carga(QString::fromUtf8(file.readAll()), &error)) {
        err << args[0] << ": " << error << '\n';
        return 2;
    }

    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tarvex-scenario-XXXXXX"));
    // A file that writes synchronously gets that back however the run ends;
    // one that already wrote asynchronously (a test's database) is left so.
    const bool forzada = carga && QFile::exists(base) && dbtool::forcedWrites(dev::conexionDe(base));
    if (forzada && !dbtool::setForcedWrites(dev::conexionDe(base), false, &error))
        err << "scenario: no se pudo desactivar la escritura forzada: " << error << '\n';   // only slower
    const int codigo = corre(escenario, args[0], base, dir, err, out);
    if (forzada && !dbtool::setForcedWrites(dev::conexionDe(base), true, &error)) {
        err << "scenario: no se pudo activar la escritura forzada de " << base << ": " << error << '\n';
        return 1;
    }
    return codigo;
}

} // namespace

TARVEX_DEV_COMMAND("scenario",
                   "ARCHIVO [--base BASE.fdb [--carga]]  ejecuta un escenario (checadas y renglones de las ventanas) sobre una "
                   "base nueva, o sobre una existente con --base (--carga: con escritura asíncrona mientras corre, la "
                   "escritura forzada de vuelta al terminar; docs/SCENARIOS.md; sale con 3 si alguna checada no se guardó; de la empresa: empresa Columna=valor..., "
                   "departamento CLAVE Columna=valor..., centrodecosto CLAVE Columna=valor..., periodos TIPO AÑO; de las ventanas de empleados: "
                   "guardaempleado CLAVE|nuevo Columna=valor..., suprimeempleado CLAVE, antiguedad FECHA [al=FECHA], "
                   "nuevaclave CATALOGO, login [ClaveDepartamento=N ...], expediente VENTANA EMPLEADO [Columna=valor...], herramienta BOTON [empleados=N,...] [Campo=valor...], documento EMPLEADO NUMDOC adjunta|tipo|descarga|suprime [VALOR], filtroempleados [Campo=valor...], filtroperiodo TIPO AÑO FECHA)",
                   runScenario);
