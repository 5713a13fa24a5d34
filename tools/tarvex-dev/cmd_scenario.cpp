// tarvex-dev scenario FILE [--base DB]: lays a scenario into a fresh embedded
// database (or an existing one), feeds its punches to the attendance engine and prints the resulting
// Checadas, Asistencia and Incidencias rows as tab-separated lines, then the
// blocks of the items that drive window logic and the messages those windows
// would have shown. Exit code 3 when a punch handed over was not stored.
#include "command.h"

#include "attendance/engine/scenario.h"
#include "escenario_terminales.h"
#include "fresh_db.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

using namespace tarvex;

int runScenario(const QStringList& args)
{
    QTextStream err(stderr);
    QTextStream out(stdout);
    QString base;
    if (args.size() == 3 && args[1] == QLatin1String("--base"))
        base = args[2];
    else if (args.size() != 1) {
        err << "uso: tarvex-dev scenario ARCHIVO [--base BASE.fdb]\n";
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
        err << args[0] << ": " << error << '\n';
        return 2;
    }
    out << engine::Escenario::resultado(session) << dev::bloquesTerminales(session) << escenario.bloques();
    // The rows are printed either way; a punch left unstored is no success.
    if (escenario.noGuardadas() > 0) {
        err << args[0] << ": " << escenario.noGuardadas() << " checada(s) no se guardaron (consulte la bitácora)\n";
        return 3;
    }
    return 0;
}

} // namespace

TARVEX_DEV_COMMAND("scenario",
                   "ARCHIVO [--base BASE.fdb]  ejecuta un escenario (checadas y renglones de las ventanas) sobre una "
                   "base nueva, o sobre una existente con --base (docs/SCENARIOS.md; sale con 3 si alguna checada no se guardó; de las ventanas de empleados: "
                   "guardaempleado CLAVE|nuevo Columna=valor..., suprimeempleado CLAVE, antiguedad FECHA [al=FECHA], "
                   "nuevaclave CATALOGO, login [ClaveDepartamento=N ...], expediente VENTANA EMPLEADO [Columna=valor...], herramienta BOTON [empleados=N,...] [Campo=valor...], documento EMPLEADO NUMDOC adjunta|tipo|descarga|suprime [VALOR], filtroempleados [Campo=valor...], filtroperiodo TIPO AÑO FECHA)",
                   runScenario);
