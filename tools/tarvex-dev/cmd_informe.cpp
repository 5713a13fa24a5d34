// tarvex-dev informe NOMBRE --base DB [--del FECHA --al FECHA] [filters] [member options]
//   [--csv FILE] [--pdf FILE --plantilla K] [--hoy FECHA]
// Loads an attendance report member as its window does (the frame's filters,
// the member's own read, its grouping) and writes the loaded rows as CSV or
// one of its templates as PDF; without an output it prints the grid as text.
// Without dates the frame opens as the window opens: the weekly period of
// the server's date.
#include "command.h"
#include "grid_text.h"
#include "servicios_dev.h"

#include "core/logic/connection.h"
#include "core/logic/rango_fechas.h"
#include "dialogs/gridreport/logic/grid_report.h"
#include "platform/report/render.h"
#include "platform/report/commands.h"
#include "platform/report/template.h"
#include "reports/logic/csv.h"
#include "reports/logic/exportaciones_asistencia.h"
#include "reports/logic/informes.h"
#include "reports/logic/reporte_asistencia.h"

#include <QFileInfo>
#include <QTextStream>

namespace {

using namespace tarvex;
using namespace tarvex::reports;

// Two commands share one path: Servicios connects to the database, MarcoReporte joins a report
// member to the session, aplicaFiltros turns options into login keys and filters, and
// OpenDataRegistros fills a GridModel. informe writes that model as CSV, PDF or text. exporta is
// tied to the attendance report and hands the model to one of five export functions, with
// CajasRespuesta answering their questions. Filters must be in place before the load, because the
// outputs work from the model already filled.
const char* const kUsoInforme =
    "NOMBRE --base BASE [--del AAAA-MM-DD --al AAAA-MM-DD] [--empleado N] [--clave-ini N --clave-fin N] "
    "[--status 0|1|2] [--nombre TEXTO] [--plan N] [--departamento N] [--puesto N] [--sucursal N] [--centro N] "
    "[--restriccion-departamento N] [--restriccion-puesto N] [--restriccion-sucursal N] [--restriccion-centro N] "
    "[opciones del reporte] [--csv ARCHIVO] [--pdf ARCHIVO --plantilla K] [--hoy AAAA-MM-DD [--ahora AAAA-MM-DDTHH:MM]]  "
    "carga un reporte de asistencia como su ventana (sin fechas: el período semanal de la fecha del servidor, "
    "como al abrirla) y escribe la rejilla en CSV o una plantilla en PDF";

// Empty or non-numeric text gives 0, the result of toInt on failure, so a numeric option that was
// not given reaches its filter as 0.
int entero(const QString& t) { return t.toInt(); }

// The options every report command takes: the database, the dates, the
// frame's filters and the login's restriction keys.
const QStringList kOpcionesMarco = {"base", "del", "al", "hoy", "ahora", "empleado", "clave-ini", "clave-fin", "status", "nombre",
                                    "plan", "departamento", "puesto", "sucursal", "centro", "restriccion-departamento",
                                    "restriccion-puesto", "restriccion-sucursal", "restriccion-centro"};

// The login's restriction keys and the frame's filter from the options;
// dates given stand for a chosen period.
void aplicaFiltros(const dev::Opciones& o, core::LoginState& login, FiltroReporte& f)
{
    // The restriction keys go into the login state and not into the filter. Both callers run this
    // after building the MarcoReporte and before OpenDataRegistros, so keys and filters are set
    // when the rows are read.
    login.iClaveDepartamentoUsuario = entero(o["restriccion-departamento"]);
    login.iClavePuestoUsuario = entero(o["restriccion-puesto"]);
    login.iClaveSucursalUsuario = entero(o["restriccion-sucursal"]);
    login.iClaveCentroDeCostoUsuario = entero(o["restriccion-centro"]);
    // Without --del the period and dates already in the filter are left alone, which keeps the
    // opening period that runInforme obtains from marco.abre.
    if (!o["del"].isEmpty()) {
        f.NumPeriodo = 1;
        f.FechaINI = dev::fecha(o["del"]);
        f.FechaFIN = dev::fecha(o["al"]);
    }
    f.hoy = dev::fecha(o["hoy"]);
    f.ahora = dev::fechaHora(o["ahora"]);
    f.fClaveEmpleado = entero(o["empleado"]);
    f.filtro.fClaveEmpleadoINI = entero(o["clave-ini"]);
    f.filtro.fClaveEmpleadoFIN = entero(o["clave-fin"]);
    f.filtro.fStatus = entero(o["status"]);
    f.filtro.fNombre = o["nombre"];
    f.filtro.fClavePlan = entero(o["plan"]);
    f.filtro.fClaveDepartamento = entero(o["departamento"]);
    f.filtro.fClavePuesto = entero(o["puesto"]);
    f.filtro.fClaveSucursal = entero(o["sucursal"]);
    f.filtro.fClaveCentroDeCosto = entero(o["centro"]);
}

// Returns 0 when the load succeeds and the outputs are written, 1 when the connection or an output
// fails, 2 for wrong usage, an unknown report or an unknown template, and 3 for reversed dates or
// a load that reports failure.
int runInforme(const QStringList& args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.isEmpty()) {
        err << "uso: tarvex-dev informe " << kUsoInforme << '\n';
        for (const InformeDev& i : informesDev())
            err << "  " << i.clase << ' ' << i.uso << '\n';
        return 2;
    }
    // The report is found before the options are parsed because its own options and flags are
    // added to those the parser is told to accept.
    const InformeDev* informe = informeDev(args[0]);
    if (!informe) {
        err << "informe: reporte desconocido: " << args[0] << '\n';
        return 2;
    }
    QStringList conValor = kOpcionesMarco + QStringList{"csv", "pdf", "plantilla"};
    conValor += informe->opciones;
    dev::Opciones o;
    QString error;
    if (!o.lee(args.mid(1), conValor, informe->banderas, &error)) {
        err << "informe: " << error << '\n';
        return 2;
    }
    // One date alone already counts as dates given, and then both must be valid. A PDF also needs
    // --plantilla, since a report can have several templates.
    const bool conFechas = !o["del"].isEmpty() || !o["al"].isEmpty();
    if (o["base"].isEmpty() || (conFechas && (!dev::fecha(o["del"]).isValid() || !dev::fecha(o["al"]).isValid()))
        || (!o["pdf"].isEmpty() && o["plantilla"].isEmpty())) {
        err << "uso: tarvex-dev informe " << kUsoInforme << '\n';
        return 2;
    }
    dev::Servicios sv(o["base"]);
    if (!sv.conecta())
        return 1;
    MarcoReporte marco(informe->crea(o.valores), sv.conexion.session(), sv.estado, sv.log);
    // Must come before aplicaFiltros, which adds the other filters on top of the opened period.
    // --del is empty in this case, so the dates set by abre survive that call.
    if (!conFechas) {
        const QDate hoy = dev::fecha(o["hoy"]);
        marco.abre(hoy.isValid() ? hoy : QDate::currentDate());
    }
    aplicaFiltros(o, sv.estado, marco.filtro);
    // Reversed dates: the window's message, and nothing read or written.
    if (const QString m = core::revisaRango(marco.filtro.FechaINI, marco.filtro.FechaFIN); !m.isEmpty()) {
        sv.cajas.show(nullptr, core::kCaptionTarvex, m, ui::MsgIcon::None);
        return 3;
    }

    grid::GridModel model;
    // Columns and grouping come from the report member, so the CSV, the PDF and the text grid all
    // start from the same layout.
    model.setColumns(marco.miembro().grid.columns);
    model.setGrouping(gridreport::groupingColumns(marco.miembro().grid));
    if (!conFechas)
        out << textoPeriodo(marco.filtro.NumPeriodo) << '\n';
    const bool ok = marco.OpenDataRegistros(model);
    // The load time is in milliseconds: 1250 prints as 1.25 seg.
    out << model.sourceRowCount() << " reg en " << double(marco.ultimaCargaMs()) / 1000.0 << " seg\n";
    // CSV and PDF can be asked for in one run. The CSV is written first, so it already exists if
    // the template key below turns out to be unknown.
    if (!o["csv"].isEmpty()) {
        if (!escribeCsvModelo(model, o["csv"], &error)) {
            err << "informe: " << error << '\n';
            return 1;
        }
    }
    if (!o["pdf"].isEmpty()) {
        const int clave = entero(o["plantilla"]);
        // Stays null when the key is not among this report's own templates; a key that belongs to
        // another report is therefore refused.
        const PlantillaReporte* p = nullptr;
        for (const PlantillaReporte& x : marco.miembro().plantillas)
            if (x.clave == clave)
                p = &x;
        if (!p) {
            err << "informe: el reporte no tiene la plantilla " << clave << '\n';
            return 2;
        }
        QString detalle;
        auto tmpl = std::make_shared<report::ReportTemplate>();
        // Parsed before rendering so that a template that cannot be read ends the command with its
        // detail and no PDF is begun.
        if (!tmpl->parse(report::builtinTemplate(p->recurso), &detalle)) {
            err << "informe: plantilla no válida: " << detalle << '\n';
            return 1;
        }
        // Rendered from the model loaded above, without a second read, so a CSV and a PDF from one
        // run hold the same rows.
        const report::RenderedReport r = report::renderReport(tmpl, marco.reportData(model, sv.estado.sRazonSocial));
        if (!report::exportPdf(r, o["pdf"], p->titulo, &error)) {
            err << "informe: " << error << '\n';
            return 1;
        }
    }
    if (o["csv"].isEmpty() && o["pdf"].isEmpty())
        out << dev::textoDeGrid(model);
    // The result of the load is reported only here, after the outputs have been written from what
    // the model holds.
    return ok ? 0 : 3;
}

const char* const kUsoExporta =
    "sinube|humansite|resumen|brontal|quenmar --base BASE --del AAAA-MM-DD --al AAAA-MM-DD --salida ARCHIVO "
    "[filtros de informe] [--orden clave|nombre|apellido] [--por-departamento] [--respuesta si|no] [--fila N] "
    "[--grupo TEXTO] [--nomina TEXTO] [--proceso TEXTO] [--anio TEXTO] [--periodo TEXTO] [--faltas TEXTO] "
    "[--hoy AAAA-MM-DD [--ahora AAAA-MM-DDTHH:MM]]  exportaciones del Reporte de Asistencia como sus botones (la pregunta del resumen "
    "con --respuesta)";

// The Yes/No question answered from --respuesta; other boxes to stderr.
class CajasRespuesta final : public ui::MessageBoxes {
public:
    // The answer is fixed for the whole run, so each question an export asks gets the same one.
    explicit CajasRespuesta(bool si) : m_si(si) {}
    void show(QWidget* w, const QString& caption, const QString& text, ui::MsgIcon icon) override
    {
        m_consola.show(w, caption, text, icon);
    }
    ui::MsgAnswer confirm(QWidget*, const QString& caption, const QString& text, ui::MsgIcon) override
    {
        // Leaves a trace on stderr of what was asked and how it was answered, ending in "-> Sí" or
        // "-> No".
        QTextStream(stderr) << '[' << caption << "] " << text << " -> " << (m_si ? "Sí" : "No") << '\n';
        return m_si ? ui::MsgAnswer::Yes : ui::MsgAnswer::No;
    }

private:
    bool m_si;
    dev::ConsoleBoxes m_consola;
};

// Loads the attendance report with the given filters and runs the export named by the first
// argument. Unlike informe it requires both dates, so it never opens the frame on a default
// period.
int runExporta(const QStringList& args)
{
    QTextStream err(stderr);
    const QStringList tipos = {"sinube", "humansite", "resumen", "brontal", "quenmar"};
    if (args.isEmpty() || !tipos.contains(args[0])) {
        err << "uso: tarvex-dev exporta " << kUsoExporta << '\n';
        return 2;
    }
    const QString tipo = args[0];
    dev::Opciones o;
    QString error;
    const QStringList conValor = kOpcionesMarco
        + QStringList{"salida", "orden", "respuesta", "fila", "grupo", "nomina", "proceso", "anio", "periodo", "faltas"};
    if (!o.lee(args.mid(1), conValor, {"por-departamento"}, &error)) {
        err << "exporta: " << error << '\n';
        return 2;
    }
    if (o["base"].isEmpty() || !dev::fecha(o["del"]).isValid() || !dev::fecha(o["al"]).isValid()
        || o["salida"].isEmpty()) {
        err << "uso: tarvex-dev exporta " << kUsoExporta << '\n';
        return 2;
    }
    // The output path is handed to Servicios and not to the export functions, which receive just
    // env with its folder and dialogs. It is made absolute so that it does not depend on the
    // working directory later.
    dev::Servicios sv(o["base"], QFileInfo(o["salida"]).absoluteFilePath());
    if (!sv.conecta())
        return 1;
    // Shared because the report member receives it now, while the brontal callbacks change it
    // afterwards.
    auto op = std::make_shared<OpcionesAsistencia>();
    // Only nombre and apellido are compared; an absent --orden or any other word gives the order
    // by Clave.
    op->orden = o["orden"] == QLatin1String("nombre")     ? OrdenAsistencia::Nombre
        : o["orden"] == QLatin1String("apellido") ? OrdenAsistencia::Apellido
                                                  : OrdenAsistencia::Clave;
    op->porDepartamento = !o["por-departamento"].isEmpty();
    MarcoReporte marco(reporteAsistencia(op), sv.conexion.session(), sv.estado, sv.log);
    aplicaFiltros(o, sv.estado, marco.filtro);
    grid::GridModel model;
    model.setColumns(marco.miembro().grid.columns);
    // Accepts "si" and "sí" in upper or lower case; anything else, an absent option included,
    // answers No.
    CajasRespuesta cajas(o["respuesta"].compare(QLatin1String("si"), Qt::CaseInsensitive) == 0
                         || o["respuesta"].compare(QLatin1String("sí"), Qt::CaseInsensitive) == 0);
    // env keeps the addresses of cajas and of members of sv, so both must outlive the export calls
    // below.
    const grid::ExportEnv env{sv.carpeta.path(), &sv.dialogos, &cajas, &sv.shell, nullptr};
    // Read after aplicaFiltros, which fills them in, so the export is given the same range as the
    // load.
    const QDate ini = marco.filtro.FechaINI, fin = marco.filtro.FechaFIN;
    ResultadoExporta r = ResultadoExporta::Fallo;
    if (tipo == QLatin1String("brontal")) {
        // This export gets the load as a callback, because the rows must be read with bBrontal and
        // porDepartamento switched on. The second callback switches bBrontal off again;
        // porDepartamento stays on, whatever --por-departamento said.
        r = exportaBrontal(
            [&] {
                op->porDepartamento = true;
                op->bBrontal = true;
                return marco.OpenDataRegistros(model);
            },
            [&] { op->bBrontal = false; }, model, ini, fin, env);
    } else {
        // The other four kinds work on rows loaded beforehand. The summary export also takes the
        // outcome of the load as an argument.
        const bool cargado = marco.OpenDataRegistros(model);
        if (tipo == QLatin1String("sinube")) {
            r = exportaSinube(model, ini, fin, env);
        } else if (tipo == QLatin1String("humansite")) {
            PanelHumanSite p;
            p.grupoEmpresarial = o["grupo"];
            p.nomina = o["nomina"];
            // Assigned only when the option is present, so the default of the panel survives
            // otherwise, while an option given with an empty value does replace it. The same holds
            // for faltas.
            if (o.valores.contains(QStringLiteral("proceso")))
                p.proceso = o["proceso"];
            // Without --anio the year of the first date is used: --del 2024-12-16 --al 2025-01-05
            // gives "2024".
            p.anio = o.valores.contains(QStringLiteral("anio")) ? o["anio"] : ini.toString(QStringLiteral("yyyy"));
            p.periodo = o["periodo"];
            if (o.valores.contains(QStringLiteral("faltas")))
                p.faltas = o["faltas"];
            p.fechaINI = ini;
            p.fechaFIN = fin;
            r = exportaHumanSite(model, p, env);
        } else if (tipo == QLatin1String("resumen")) {
            r = exportaResumenIncidencias(model, cargado, ini, fin, env);
        } else {
            // --ahora wins, then noon of --hoy, then the clock. With --hoy 2024-03-15 alone the
            // export is given 2024-03-15 12:00, so its time does not change from run to run.
            const QDateTime ahora = !o["ahora"].isEmpty() ? dev::fechaHora(o["ahora"])
                : o["hoy"].isEmpty()                      ? QDateTime::currentDateTime()
                                                          : QDateTime(dev::fecha(o["hoy"]), QTime(12, 0));
            // Without --fila the row passed is 0, from entero on empty text.
            r = exportaQuenmar(model, entero(o["fila"]), ini, fin, ahora, env);
        }
    }
    // A written file gives 0 and a failure 1; any other result, neither written nor failed, gives
    // 3.
    return r == ResultadoExporta::Escrito ? 0 : r == ResultadoExporta::Fallo ? 1 : 3;
}

// The usage line with every report the command reads and its own options.
QString usoInforme()
{
    // Built from the informesDev table, so a report added there shows up in the help with its
    // options. A report with no options of its own is listed by name alone, without a trailing
    // space.
    QStringList nombres;
    for (const InformeDev& i : informesDev())
        nombres << (i.uso.isEmpty() ? i.clase : i.clase + QLatin1Char(' ') + i.uso);
    return QString::fromLatin1(kUsoInforme) + QStringLiteral("; NOMBRE: ") + nombres.join(QStringLiteral(", "));
}

} // namespace

TARVEX_DEV_GUI_COMMAND(QStringLiteral("informe"), usoInforme(), runInforme);
TARVEX_DEV_COMMAND(QStringLiteral("exporta"), QString::fromLatin1(kUsoExporta), runExporta);
