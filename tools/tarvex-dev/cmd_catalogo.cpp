// tarvex-dev catalogo BASE CATALOGO ...: lists, saves or deletes a record of
// an organisation catalogue through the same controller the windows use, and
// prints the boxes and log lines the window would have shown or written.
#include "command.h"
#include "fresh_db.h"
#include "console_seams.h"

#include "core/logic/audit.h"
#include "core/logic/login_state.h"
#include "dialogs/catalogue/logic/departamentos.h"
#include "dialogs/catalogue/logic/members.h"
#include "shared/db/session.h"
#include "shared/textlog.h"

#include <QTextStream>
#include <memory>

namespace {

using namespace tarvex;
using namespace tarvex::dev;

const char* const kUso =
    "BASE {Puestos|Sucursales|CentrosDeCosto|Departamentos} lista | nueva-clave | guardar CLAVE Columna=valor... | "
    "suprimir CLAVE";

// Resolves the catalogue name first, so an unknown one is refused before the database is opened.
// The actions then share one controller whose data is already loaded. The exit code is 2 for a bad
// command line and 1 when opening, loading or the action itself fails.
int runCatalogo(const QStringList& args)
{
    QTextStream err(stderr);
    QTextStream out(stdout);
    if (args.size() < 3) {
        err << "uso: tarvex-dev catalogo " << kUso << '\n';
        return 2;
    }
    const QString tabla = args[1];
    const QString accion = args[2];
    catalogue::CatalogueDef def;
    // Catalogue names match in any letter case, whereas the actions further down must be typed
    // exactly.
    if (tabla.compare(QLatin1String("Puestos"), Qt::CaseInsensitive) == 0)
        def = catalogue::puestosDef();
    else if (tabla.compare(QLatin1String("Sucursales"), Qt::CaseInsensitive) == 0)
        def = catalogue::sucursalesDef();
    else if (tabla.compare(QLatin1String("CentrosDeCosto"), Qt::CaseInsensitive) == 0)
        def = catalogue::centrosDeCostoDef();
    else if (tabla.compare(QLatin1String("Departamentos"), Qt::CaseInsensitive) == 0)
        def = catalogue::departamentosDef();
    else {
        err << "catalogo: catálogo desconocido: " << tabla << '\n';
        return 2;
    }

    db::Session session;
    if (!dev::abreBase(args[0], session, err, "catalogo"))
        return 1;
    QString error;
    core::LoginState state;
    state.sUserName = session.settings().user;
    // Filled in before the audit trail is built from state, so the trail starts with the switch
    // value stored in this database.
    state.iBitacora = session.scalar(QStringLiteral("SELECT Bitacora FROM Empresa WHERE ID = 1")).toInt();
    ConsoleBoxes boxes;
    ConsoleLog log;
    SystemClock clock;
    core::AuditTrail audit(session, state, clock, log);
    catalogue::CatalogueEnv env{session, audit, log, boxes, [] { return true; },
                                [&err](const QString& text) {
                                    if (!text.isEmpty())
                                        err << "estado: " << text << '\n';
                                },
                                nullptr};
    // Held through the base type so that the actions below work for all four catalogues. The
    // definition's window class decides which one is built: departments need their own controller
    // for the parent and head lookups used by guardar.
    std::unique_ptr<catalogue::CatalogueController> ctl;
    if (def.windowClass == QLatin1String("TfraDepartamentos"))
        ctl = std::make_unique<catalogue::DepartamentosController>(env, state);
    else
        ctl = std::make_unique<catalogue::CatalogueController>(def, env);
    if (!ctl->OpenData())
        return 1;

    // The heading is the key's caption followed by the captions of the listed fields, so it lines
    // up with rows() as long as those rows keep the same order.
    if (accion == QLatin1String("lista")) {
        QStringList head{def.keyCaption};
        for (int i : def.listedFields())
            head << def.fields[i].caption;
        out << head.join(QLatin1Char('\t')) << '\n';
        for (const QVariantList& row : ctl->rows()) {
            QStringList cells;
            for (const QVariant& v : row)
                cells << v.toString();
            out << cells.join(QLatin1Char('\t')) << '\n';
        }
        return 0;
    }
    // Only proposes a key and stores nothing. A key of zero or less is still printed, but counts
    // as failure in the exit code.
    if (accion == QLatin1String("nueva-clave")) {
        ctl->Nuevo();
        out << ctl->panel().claveEdit << '\n';
        return ctl->panel().claveEdit > 0 ? 0 : 1;
    }
    // The actions handled from here on need a key. A misspelt action with three arguments also
    // stops here; with four or more it reaches the usage message at the end.
    if (args.size() < 4) {
        err << "uso: tarvex-dev catalogo " << kUso << '\n';
        return 2;
    }
    const int clave = args[3].toInt();
    if (accion == QLatin1String("suprimir")) {
        // The result of the search is not tested. Clearing the label and writing the edit box
        // afterwards makes the panel hold the key from the command line whether or not the search
        // found it.
        ctl->BuscaReg(clave);
        ctl->panel().claveLabel.clear();
        ctl->panel().claveEdit = clave;
        return ctl->Suprimir() ? 0 : 1;
    }
    if (accion == QLatin1String("guardar")) {
        // As in the window: the record shown when the key is listed, else a new one.
        if (!ctl->BuscaReg(clave)) {
            // Nuevo puts its own proposed key in claveEdit, so the requested key has to be written
            // after it.
            ctl->Nuevo();
            ctl->panel().claveEdit = clave;
        }
        // Null for the other three catalogues, which sends all of their columns through setValor.
        auto* dep = qobject_cast<catalogue::DepartamentosController*>(ctl.get());
        for (const QString& a : args.mid(4)) {
            // Splits at the first equals sign, so "Nombre=a=b" means column Nombre with value
            // "a=b", and "Nombre=" gives an empty value. Text with no sign (-1) or starting with
            // it (0) is refused, before Guardar is reached.
            const int eq = a.indexOf(QLatin1Char('='));
            const QString col = a.left(eq);
            if (eq <= 0 || def.fieldIndex(col) < 0) {
                err << "catalogo: columna desconocida: " << a << '\n';
                return 2;
            }
            const QString valor = a.mid(eq + 1);
            // Parent and head are saved from what their lookups loaded.
            if (dep && col.compare(QLatin1String("ClavePadre"), Qt::CaseInsensitive) == 0)
                dep->TraeDepartamentoPadre(valor.toInt());
            else if (dep && col.compare(QLatin1String("Titular"), Qt::CaseInsensitive) == 0)
                dep->TraeEmpleado(valor.toInt());
            else
                ctl->setValor(col, valor);
        }
        return ctl->Guardar() ? 0 : 1;
    }
    err << "uso: tarvex-dev catalogo " << kUso << '\n';
    return 2;
}

} // namespace

TARVEX_DEV_COMMAND("catalogo", kUso, runCatalogo);
