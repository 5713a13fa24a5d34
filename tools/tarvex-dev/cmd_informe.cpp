// tarvex-dev informe NOMBRE --base DB --del FECHA --al FECHA [filters] [member options]
//   [--csv FILE] [--pdf FILE --plantilla K] [--hoy FECHA]
// Loads an attendance report member as its window does (the frame's filters,
// the member's own read) and writes the loaded rows as CSV or one of its
// templates as PDF; without an output it prints the grid as text.
#include "command.h"
#include "grid_text.h"
#include "servicios_dev.h"

#include "platform/report/render.h"
#include "platform/report/commands.h"
#include "platform/report/template.h"
#include "reports/logic/csv.h"
#include "reports/logic/informes.h"

#include <QTextStream>

namespace {

using namespace tarvex;
using namespace tarvex::reports;

const char* const kUsoInforme =
    "NOMBRE --base BASE --del AAAA-MM-DD --al AAAA-MM-DD [--empleado N] [--clave-ini N --clave-fin N] "
    "[--status 0|1|2] [--nombre TEXTO] [--plan N] [--departamento N] [--puesto N] [--sucursal N] [--centro N] "
    "[--restriccion-departamento N] [--restriccion-puesto N] [--restriccion-sucursal N] [--restriccion-centro N] "
    "[opciones del reporte] [--csv ARCHIVO] [--pdf ARCHIVO --plantilla K] [--hoy AAAA-MM-DD]";

int entero(const QString& t) { return t.toInt(); }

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
    const InformeDev* informe = informeDev(args[0]);
    if (!informe) {
        err << "informe: reporte desconocido: " << args[0] << '\n';
        return 2;
    }
    QStringList conValor = {"base", "del", "al", "hoy", "empleado", "clave-ini", "clave-fin", "status", "nombre",
                            "plan", "departamento", "puesto", "sucursal", "centro", "restriccion-departamento",
                            "restriccion-puesto", "restriccion-sucursal", "restriccion-centro", "csv", "pdf",
                            "plantilla"};
    conValor += informe->opciones;
    dev::Opciones o;
    QString error;
    if (!o.lee(args.mid(1), conValor, informe->banderas, &error)) {
        err << "informe: " << error << '\n';
        return 2;
    }
    const QDate del = dev::fecha(o["del"]), al = dev::fecha(o["al"]);
    if (o["base"].isEmpty() || !del.isValid() || !al.isValid() || (!o["pdf"].isEmpty() && o["plantilla"].isEmpty())) {
        err << "uso: tarvex-dev informe " << kUsoInforme << '\n';
        return 2;
    }
    dev::Servicios sv(o["base"]);
    if (!sv.conecta())
        return 1;
    sv.estado.iClaveDepartamentoUsuario = entero(o["restriccion-departamento"]);
    sv.estado.iClavePuestoUsuario = entero(o["restriccion-puesto"]);
    sv.estado.iClaveSucursalUsuario = entero(o["restriccion-sucursal"]);
    sv.estado.iClaveCentroDeCostoUsuario = entero(o["restriccion-centro"]);

    MarcoReporte marco(informe->crea(o.valores), sv.conexion.session(), sv.estado, sv.log);
    FiltroReporte& f = marco.filtro;
    f.NumPeriodo = 1;   // the dates stand for a chosen period
    f.FechaINI = del;
    f.FechaFIN = al;
    f.hoy = dev::fecha(o["hoy"]);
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

    grid::GridModel model;
    model.setColumns(marco.miembro().grid.columns);
    const bool ok = marco.OpenDataRegistros(model);
    out << model.sourceRowCount() << " reg en " << double(marco.ultimaCargaMs()) / 1000.0 << " seg\n";
    if (!o["csv"].isEmpty()) {
        if (!escribeCsvModelo(model, o["csv"], &error)) {
            err << "informe: " << error << '\n';
            return 1;
        }
    }
    if (!o["pdf"].isEmpty()) {
        const int clave = entero(o["plantilla"]);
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
        if (!tmpl->parse(report::builtinTemplate(p->recurso), &detalle)) {
            err << "informe: plantilla no válida: " << detalle << '\n';
            return 1;
        }
        const report::RenderedReport r = report::renderReport(tmpl, marco.reportData(model, sv.estado.sRazonSocial));
        if (!report::exportPdf(r, o["pdf"], p->titulo, &error)) {
            err << "informe: " << error << '\n';
            return 1;
        }
    }
    if (o["csv"].isEmpty() && o["pdf"].isEmpty())
        out << dev::textoDeGrid(model);
    return ok ? 0 : 3;
}

// The usage line with every report the command reads and its own options.
QString usoInforme()
{
    QStringList nombres;
    for (const InformeDev& i : informesDev())
        nombres << (i.uso.isEmpty() ? i.clase : i.clase + QLatin1Char(' ') + i.uso);
    return QString::fromLatin1(kUsoInforme) + QStringLiteral("; NOMBRE: ") + nombres.join(QStringLiteral(", "));
}

} // namespace

TARVEX_DEV_GUI_COMMAND(QStringLiteral("informe"), usoInforme(), runInforme);
