// tarvex-dev selector / buscar-empleado: the rows a picker lists and the
// employee the finder finds, for a user with the given restriction keys,
// through the same logic the dialogs use.
#include "command.h"
#include "fresh_db.h"
#include "console_seams.h"

#include "core/logic/login_state.h"
#include "dialogs/logic/employee_finder.h"
#include "dialogs/logic/picker.h"
#include "shared/db/session.h"

#include <QTextStream>

namespace {

using namespace tarvex;

// Both the help entry and the message after bad arguments come from this text, so one edit changes
// both.
const char* const kUsoSelector =
    "BASE CLASE [--restriccion DEPTO,PUESTO,SUCURSAL,CENTRO] [--nombre TEXTO] [--continente N]  "
    "(CLASE: TfrmSeleccionarDepartamentos ... TfrmSeleccionarEmpleados)";
// The words in braces have to stay the same as the list that runBuscar checks the argument
// against.
const char* const kUsoBuscar =
    "BASE {clave|rfc|curp|ref|nombre} VALOR [--restriccion DEPTO,PUESTO,SUCURSAL,CENTRO]";

// A failed open is reported here, so the callers only return 1; they keep 2 for arguments they
// reject.
bool openDb(const QString& path, db::Session& session, QTextStream& err)
{
    QString error;
    if (!session.open(dev::conexionDe(path), &error)) {
        err << error << '\n';
        return false;
    }
    return true;
}

// Reads the options after the fixed arguments; false on an unknown one.
bool readOptions(const QStringList& args, int from, core::LoginState& state, dialogs::PickerSearch& search)
{
    // Options come in pairs and the body moves i once more to take the value: with from = 2 the
    // first pass reads args[2] and args[3], the next starts at 4.
    for (int i = from; i < args.size(); ++i) {
        // An option without a value is refused here, before args[++i] would read past the end.
        if (i + 1 >= args.size())
            return false;
        const QString& opt = args[i];
        const QString value = args[++i];
        if (opt == QLatin1String("--restriccion")) {
            const QStringList k = value.split(QLatin1Char(','));
            // All four keys are needed, in the order of the usage text: "3,0,0,0" is accepted, "3"
            // is not. A part that is not a number becomes 0.
            if (k.size() != 4)
                return false;
            state.iClaveDepartamentoUsuario = k[0].toInt();
            state.iClavePuestoUsuario = k[1].toInt();
            state.iClaveSucursalUsuario = k[2].toInt();
            state.iClaveCentroDeCostoUsuario = k[3].toInt();
        } else if (opt == QLatin1String("--nombre")) {
            search.nombre = value;
        } else if (opt == QLatin1String("--continente")) {
            search.continente = value.toInt();
        } else {
            return false;
        }
    }
    return true;
}

int runSelector(const QStringList& args)
{
    QTextStream err(stderr);
    QTextStream out(stdout);
    core::LoginState state;
    dialogs::PickerSearch search;
    if (args.size() < 2 || !readOptions(args, 2, state, search)) {
        err << "uso: tarvex-dev selector " << kUsoSelector << '\n';
        return 2;
    }
    // The class is looked up before the database is opened, so a wrong name exits with 2 and never
    // touches the file.
    const dialogs::PickerDef* def = dialogs::pickerDef(args[1]);
    if (!def) {
        err << "selector: clase desconocida: " << args[1] << '\n';
        return 2;
    }
    db::Session session;
    if (!openDb(args[0], session, err))
        return 1;
    dev::ConsoleLog log;
    bool ok = false;
    // The header and whatever rows came back are printed even when ok ends false; the exit code
    // alone tells a failed read from an empty list.
    const std::vector<QVariantList> rows = dialogs::loadPickerRows(session, *def, state, search, log, &ok);
    QStringList head;
    for (const dialogs::PickerColumn& c : def->columns)
        head << c.caption;
    out << head.join(QLatin1Char('\t')) << '\n';
    for (const QVariantList& row : rows) {
        QStringList cells;
        for (const QVariant& v : row)
            cells << v.toString();
        out << cells.join(QLatin1Char('\t')) << '\n';
    }
    return ok ? 0 : 1;
}

int runBuscar(const QStringList& args)
{
    QTextStream err(stderr);
    QTextStream out(stdout);
    core::LoginState state;
    // readOptions needs somewhere to put the picker's options; the finder takes none of them.
    dialogs::PickerSearch unused;
    // The position in this list is cast to TipoBusqueda below, so the order must follow the enum.
    const QStringList kinds{QStringLiteral("clave"), QStringLiteral("rfc"), QStringLiteral("curp"), QStringLiteral("ref"),
                            QStringLiteral("nombre")};
    if (args.size() < 3 || !kinds.contains(args[1]) || !readOptions(args, 3, state, unused)) {
        err << "uso: tarvex-dev buscar-empleado " << kUsoBuscar << '\n';
        return 2;
    }
    db::Session session;
    if (!openDb(args[0], session, err))
        return 1;
    dev::ConsoleLog log;
    dialogs::EmployeeFinder finder(session, state, log);
    const auto tipo = static_cast<dialogs::TipoBusqueda>(kinds.indexOf(args[1]));
    // The number is read for a search by key only; the other kinds pass 0 and rely on the text.
    const int clave = tipo == dialogs::PorClave ? args[2].toInt() : 0;
    const std::optional<dialogs::EmpleadoEncontrado> e = finder.busca(clave, args[2], tipo);
    if (!e) {
        // Not finding anyone is an answer, so the text goes to stdout, though the exit code is 1.
        out << dialogs::mensajeNoEncontrado(tipo, clave, args[2]) << '\n';
        return 1;
    }
    out << "Clave\t" << e->clave << "\nNombre\t" << e->nombre << "\nRFC\t" << e->rfc << "\nCURP\t" << e->curp
        << "\nReferencia\t" << e->referencia << "\nDepto\t" << e->claveDepartamento << ' ' << e->descripcionDepartamento
        << "\nPlan\t" << e->clavePlan << ' ' << e->descripcionPlan << '\n';
    return 0;
}

} // namespace

TARVEX_DEV_COMMAND("selector", kUsoSelector, runSelector);
TARVEX_DEV_COMMAND("buscar-empleado", kUsoBuscar, runBuscar);
