// tarvex-dev contpaqi exporta|importa and tarvex-dev importa-hoja: the
// CONTPAQi movements export, the CONTPAQi imports over ODBC and the sheet
// importer, each through the controller its window uses.
#include "command.h"
#include "console_seams.h"
#include "fresh_db.h"

#include "attendance/logic/registro_manual.h"
#include "core/logic/audit.h"
#include "core/logic/login_state.h"
#include "payroll/logic/contpaqi_conexion.h"
#include "payroll/logic/contpaqi_exporta.h"
#include "payroll/logic/contpaqi_importa.h"
#include "payroll/logic/importar_hoja.h"

#include <QFile>
#include <QTextStream>

namespace {

using namespace tarvex;

// The file name given on the command line stands for the save dialog.
class ArchivoDado final : public ui::FileDialogs {
public:
    explicit ArchivoDado(QString archivo) : m_archivo(std::move(archivo)) {}
    // Gives back the same path whatever name or folder is proposed, so the export can save without
    // anyone at the screen.
    QString saveFile(QWidget*, const QString&, const QString&, const QString&, const QString&, const QString&) override
    {
        return m_archivo;
    }
    // The export hands this object over for saving only; opening a file and choosing a folder just
    // answer with an empty text.
    QString openFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString chooseFolder(QWidget*, const QString&, const QString&) override { return {}; }

private:
    QString m_archivo;
};

// "--clave valor" pairs and bare "--clave" switches after `desde`.
struct Opciones {
    // Inserting replaces, so when an option is repeated the last value counts.
    QHash<QString, QString> valores;
    QStringList sueltas;
    QStringList posicionales;
};
// Sorts the words from index desde into three groups; conValor names the options that take the
// next word as their value. With --base in that list, "--base B.fdb --varias x" gives the value
// B.fdb, the switch --varias and the positional x.
Opciones leeOpciones(const QStringList& args, int desde, const QStringList& conValor)
{
    Opciones o;
    for (int i = desde; i < args.size(); ++i) {
        const QString& a = args[i];
        // The increment consumes the value so that it is not read again as a word of its own. The
        // value is taken even if it begins with dashes. An option standing last has no value and
        // lands among the switches, so a later contains on valores reports it as absent.
        if (conValor.contains(a) && i + 1 < args.size())
            o.valores.insert(a, args[++i]);
        else if (a.startsWith(QLatin1String("--")))
            o.sueltas << a;
        else
            o.posicionales << a;
    }
    return o;
}

// Tries the ISO form first and then day/month/year, so 03/04/2024 is 3 April. Any other text,
// including the empty text of an absent option, gives an invalid date for the caller to test.
QDate fecha(const QString& t)
{
    const QDate iso = QDate::fromString(t, Qt::ISODate);
    return iso.isValid() ? iso : QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
}

// The company database with the audit switch as it stands.
struct Base {
    db::Session session;
    core::LoginState state;
    dev::ConsoleBoxes boxes;
    dev::ConsoleLog log;
    dev::SystemClock clock;
    // Null until abre succeeds, so it may be dereferenced only after that. It is built late
    // because it takes the state, whose user and switch come from the opened database.
    std::unique_ptr<core::AuditTrail> audit;
    // The steps depend on each other: open the session, read the user and the Bitacora switch
    // through it, then build the audit trail from the completed state.
    bool abre(const QString& ruta, QTextStream& err, const char* comando)
    {
        if (!dev::abreBase(ruta, session, err, comando))
            return false;
        state.sUserName = session.settings().user;
        state.iBitacora = session.scalar(QStringLiteral("SELECT Bitacora FROM Empresa WHERE ID = 1")).toInt();
        audit = std::make_unique<core::AuditTrail>(session, state, clock, log);
        return true;
    }
};

const char* kUsoExporta =
    "uso: tarvex-dev contpaqi exporta --base BASE.fdb --del FECHA --al FECHA --salida ARCHIVO [--decimales] "
    "[--redondeo horas|medias|fraccion] [--limite HORAS] [--clave referencia|empleado] [--periodo N] "
    "[--tipo-nomina TEXTO] [--varias] [--trabajados] [--retardos-cuenta] [--sin-faltas] [--sin-retardos] "
    "[--sin-dobles] [--sin-triples] [--codigo-ausentismo TEXTO] [--codigo-retardos TEXTO] "
    "[--codigo-trabajados TEXTO] [--codigo-dobles TEXTO] [--codigo-triples TEXTO] [--codigo-vacaciones TEXTO]\n";
const char* kUsoImporta =
    "uso: tarvex-dev contpaqi importa empleados|departamentos|puestos|incidencias --odbc CADENA --base BASE.fdb "
    "[--tabla NOMBRE] [--status A]\n";

// Turns the command line into the options the window would hold, has the movements calculated and
// prints them, then writes the file. Exit code 1 covers a database that does not open, an empty
// calculation and a file that was not saved.
int exporta(const QStringList& args)
{
    QTextStream out(stdout), err(stderr);
    // Reading starts at 1 because args[0] is the word "exporta" itself.
    const Opciones o = leeOpciones(args, 1,
                                   {"--base", "--del", "--al", "--salida", "--redondeo", "--limite", "--clave",
                                    "--periodo", "--tipo-nomina", "--codigo-ausentismo", "--codigo-retardos",
                                    "--codigo-trabajados", "--codigo-dobles", "--codigo-triples",
                                    "--codigo-vacaciones"});
    const QDate del = fecha(o.valores.value(QStringLiteral("--del"))), al = fecha(o.valores.value(QStringLiteral("--al")));
    const QString redondeo = o.valores.value(QStringLiteral("--redondeo"), QStringLiteral("fraccion"));
    const QString clave = o.valores.value(QStringLiteral("--clave"), QStringLiteral("referencia"));
    const QStringList redondeos = {QStringLiteral("horas"), QStringLiteral("medias"), QStringLiteral("fraccion")};
    // Missing dates are caught here too, since an absent option reads as an invalid date. A stray
    // word also refuses the command, for instance the second half of a value typed without quotes.
    if (!o.valores.contains(QStringLiteral("--base")) || !o.valores.contains(QStringLiteral("--salida")) || !del.isValid()
        || !al.isValid() || !redondeos.contains(redondeo)
        || (clave != QLatin1String("referencia") && clave != QLatin1String("empleado")) || !o.posicionales.isEmpty()) {
        err << kUsoExporta;
        return 2;
    }
    payroll::OpcionesExportacion op;
    op.fraccionesDecimales = o.sueltas.contains(QStringLiteral("--decimales"));
    // The position in the list becomes the enum value: horas is 0, medias 1 and fraccion 2. The
    // list must therefore keep the order of payroll::Redondeo. The check above ensures that
    // indexOf does not return -1.
    op.redondeo = payroll::Redondeo(redondeos.indexOf(redondeo));
    op.horasExtras = o.valores.value(QStringLiteral("--limite"), QStringLiteral("9")).toDouble();
    op.usarReferencia = clave == QLatin1String("referencia");
    op.periodo = o.valores.value(QStringLiteral("--periodo"), QStringLiteral("1")).toDouble();
    // The fallback is the value op was constructed with, so the default text stays defined in one
    // place.
    op.tipoNomina = o.valores.value(QStringLiteral("--tipo-nomina"), op.tipoNomina);
    op.incidenciasVarias = o.sueltas.contains(QStringLiteral("--varias"));
    op.diasTrabajados = o.sueltas.contains(QStringLiteral("--trabajados"));
    // This switch and the --sin ones turn something off, so the option is on when the switch is
    // absent. The switches above work the other way round.
    op.retardosHorasMinutos = !o.sueltas.contains(QStringLiteral("--retardos-cuenta"));
    op.faltas = !o.sueltas.contains(QStringLiteral("--sin-faltas"));
    op.retardos = !o.sueltas.contains(QStringLiteral("--sin-retardos"));
    op.triples = !o.sueltas.contains(QStringLiteral("--sin-triples"));
    op.dobles = !o.sueltas.contains(QStringLiteral("--sin-dobles"));
    if (!op.dobles)
        op.triples = false;   // as the window's boxes go together
    // The code boxes as typed (an empty text is an emptied box).
    const std::pair<const char*, QString*> codigos[] = {
        {"--codigo-ausentismo", &op.claveAusentismo}, {"--codigo-retardos", &op.claveRetardos},
        {"--codigo-trabajados", &op.claveDiasTrabajados}, {"--codigo-dobles", &op.claveDobles},
        {"--codigo-triples", &op.claveTriples}, {"--codigo-vacaciones", &op.claveVacaciones}};
    // Asks whether the option was given and not whether its text is empty: an absent option keeps
    // the default in op, while an empty text replaces it. Inside the loop clave is the pointer
    // into op and hides the outer text of the same name.
    for (const auto& [opcion, clave] : codigos)
        if (o.valores.contains(QLatin1String(opcion)))
            *clave = o.valores.value(QLatin1String(opcion));

    Base b;
    if (!b.abre(o.valores.value(QStringLiteral("--base")), err, "contpaqi"))
        return 1;
    payroll::ExportacionContpaqi e(b.session, b.state, b.log, *b.audit);
    const std::vector<payroll::Movimiento> m =
        e.CalcularIncidencias(del, al, dialogs::FiltroEmpleados{}, 0, op, b.boxes, nullptr);
    // Printed before the file is written, so the movements can be seen even when saving fails.
    // Values have four decimals and a point, so 1.5 shows as 1.5000.
    for (const payroll::Movimiento& x : m)
        out << x.ClaveEmpleado << '\t' << x.Fecha.toString(QStringLiteral("dd/MM/yyyy")) << '\t' << x.ClaveIncidencia
            << '\t' << QString::number(x.Valor, 'f', 4) << '\t' << x.Incidencia << '\t' << x.Referencia << '\n';
    // With no movements the command ends before GuardarIncidencias, so that call never gets an
    // empty list.
    if (m.empty())
        return 1;
    ArchivoDado archivo(o.valores.value(QStringLiteral("--salida")));
    // An empty returned text means that nothing was saved and becomes exit code 1.
    return e.GuardarIncidencias(m, op, b.boxes, archivo, nullptr, QString()).isEmpty() ? 1 : 0;
}

// Opens the company database first and the ODBC source second, then loads one source table and
// passes it to the importer. Progress goes to stderr, which leaves the closing counts on stdout.
int importa(const QStringList& args)
{
    QTextStream out(stdout), err(stderr);
    const auto cual = args.size() > 1 ? payroll::importacionDeTexto(args[1]) : std::nullopt;
    // The fallback only gives tipo a value; an unknown or missing kind is refused by the check
    // below before tipo is used.
    const payroll::ImportacionContpaqi tipo = cual.value_or(payroll::ImportacionContpaqi::Empleados);
    // Reading starts at 2, after the words "importa" and the kind of import.
    const Opciones o = leeOpciones(args, 2, {"--odbc", "--base", "--tabla", "--status"});
    if (!cual || !o.valores.contains(QStringLiteral("--odbc")) || !o.valores.contains(QStringLiteral("--base"))
        || !o.posicionales.isEmpty()) {
        err << kUsoImporta;
        return 2;
    }
    Base b;
    if (!b.abre(o.valores.value(QStringLiteral("--base")), err, "contpaqi"))
        return 1;
    payroll::ConexionContpaqi c;
    c.setConnectionString(o.valores.value(QStringLiteral("--odbc")));
    QString mensaje;
    if (!c.Conectar(&mensaje)) {
        b.boxes.show(nullptr, payroll::kCaptionContpaqi, mensaje, ui::MsgIcon::Error);
        return 1;
    }
    err << "conectado: " << c.textoEdit() << '\n';
    // Without --tabla the name comes from the definition of the chosen import, so each kind has
    // its own default table.
    const auto tabla =
        c.abreTabla(o.valores.value(QStringLiteral("--tabla"), payroll::defImportacion(tipo).tablaDefault), &mensaje);
    if (!tabla) {
        b.boxes.show(nullptr, payroll::kCaptionContpaqi, mensaje, ui::MsgIcon::Information);
        return 1;
    }
    payroll::ImportaContpaqi imp(b.session, b.log, *b.audit, [] { return QDateTime::currentDateTime(); });
    const payroll::ResultadoImportacion r = imp.importa(tipo, *tabla, o.valores.value(QStringLiteral("--status"), QStringLiteral("A")));
    payroll::muestraResultado(r, b.boxes, nullptr);
    // The first count is the rows loaded from the source table, while the other two are reported
    // by the importer. The line is printed even when the import fails, and r.ok alone decides the
    // exit code.
    out << "leídos " << tabla->filas.size() << " escritos " << r.escritos << " omitidos " << r.omitidos << '\n';
    return r.ok ? 0 : 1;
}

// Passes the whole list on, including the subcommand, which is why exporta reads its options from
// index 1 and importa from index 2.
int runContpaqi(const QStringList& args)
{
    if (!args.isEmpty() && args[0] == QLatin1String("exporta"))
        return exporta(args);
    if (!args.isEmpty() && args[0] == QLatin1String("importa"))
        return importa(args);
    QTextStream(stderr) << kUsoExporta << kUsoImporta;
    return 2;
}

// Loads the CSV into a sheet as if it had been pasted, then runs the importer on that sheet. The
// file is read before the database is opened, so an unreadable file ends the command without
// touching the database.
int runImportaHoja(const QStringList& args)
{
    QTextStream out(stdout), err(stderr);
    const auto cual = args.isEmpty() ? std::nullopt : payroll::hojaDeTexto(args[0]);
    const payroll::TipoHoja tipo = cual.value_or(payroll::TipoHoja::Empleados);
    const Opciones o = leeOpciones(args, 1, {"--base", "--no-repetir"});
    const QString noRepetir = o.valores.value(QStringLiteral("--no-repetir"), QStringLiteral("clave"));
    // Exactly one positional word is accepted, the CSV path, and --no-repetir must be one of its
    // two values. An absent --no-repetir counts as clave.
    if (!cual || o.posicionales.size() != 1 || !o.valores.contains(QStringLiteral("--base"))
        || (noRepetir != QLatin1String("clave") && noRepetir != QLatin1String("descripcion"))) {
        err << "uso: tarvex-dev importa-hoja empleados|departamentos|puestos DATOS.csv --base BASE.fdb "
               "[--no-repetir clave|descripcion]\n";
        return 2;
    }
    QFile f(o.posicionales[0]);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        err << "importa-hoja: no se pudo abrir " << o.posicionales[0] << '\n';
        return 1;
    }
    std::vector<QStringList> lineas;
    QTextStream in(&f);
    while (!in.atEnd())
        lineas.push_back(attendance::divideCSV(in.readLine()));
    // The sheet is as wide as the header list of the chosen kind, so tipo must be settled before
    // the sheet is made. Pasting starts at row 0, the first data row.
    payroll::Hoja hoja(int(payroll::defHoja(tipo).cabeceras.size()));
    hoja.pega(0, lineas);

    Base b;
    if (!b.abre(o.valores.value(QStringLiteral("--base")), err, "importa-hoja"))
        return 1;
    // The message callback captures b by reference, which holds because b is declared first and so
    // outlives imp.
    payroll::ImportarHoja imp(b.session, b.log, *b.audit, [] { return QDateTime::currentDateTime(); }, {},
                              [&b](const QString& m) { b.boxes.show(nullptr, QStringLiteral("Tarvex"), m, ui::MsgIcon::Error); });
    const payroll::ResultadoHoja r = imp.importa(
        tipo, hoja, noRepetir == QLatin1String("clave") ? payroll::NoRepetir::ClaveAlfanumerica : payroll::NoRepetir::Descripcion);
    payroll::muestraRechazos(r, b.boxes, nullptr);
    out << "estado: " << r.status << '\n';
    // Sheet row 0 is shown as A2, row 1 as A3 and so on, matching a sheet with its headings in the
    // first line. Column A is printed after the import, so it shows the cells as the importer left
    // them. A missing cell prints "(sin celda)" and an empty one prints nothing after the tab.
    for (int i = 0; i < hoja.filas(); ++i) {
        const payroll::Celda& c = hoja.celda(i, 0);
        out << 'A' << i + 2 << '\t' << (c ? *c : QStringLiteral("(sin celda)")) << '\n';
    }
    // One failure or one rejected row is enough for exit code 1, even if other rows were imported.
    return r.fallos.isEmpty() && r.rechazos.isEmpty() ? 0 : 1;
}

} // namespace

TARVEX_DEV_COMMAND("contpaqi",
                   "exporta --base BASE.fdb --del FECHA --al FECHA --salida ARCHIVO [--decimales] "
                   "[--redondeo horas|medias|fraccion] [--limite HORAS] [--clave referencia|empleado] [--periodo N] "
                   "[--tipo-nomina TEXTO] [--varias] [--trabajados] [--retardos-cuenta] [--sin-faltas] "
                   "[--sin-retardos] [--sin-dobles] [--sin-triples] [--codigo-ausentismo TEXTO] "
                   "[--codigo-retardos TEXTO] [--codigo-trabajados TEXTO] [--codigo-dobles TEXTO] "
                   "[--codigo-triples TEXTO] [--codigo-vacaciones TEXTO]  movimientos de CONTPAQi y su archivo "
                   "MovimientoDYH_; | importa empleados|departamentos|puestos|incidencias --odbc CADENA "
                   "--base BASE.fdb [--tabla NOMBRE] [--status A]  importa una tabla de CONTPAQi por ODBC",
                   runContpaqi);
TARVEX_DEV_COMMAND("importa-hoja",
                   "empleados|departamentos|puestos DATOS.csv --base BASE.fdb [--no-repetir clave|descripcion]  "
                   "cada campo del CSV llena una celda desde A2 (campo vacío: celda vacía; renglón corto: celdas "
                   "faltantes); imprime el texto de estado y la columna A",
                   runImportaHoja);
