// tarvex-dev listado BASE CLASE [ARCHIVO]: reads a grid report as its window
// does and prints its lines as the text export writes them; with ARCHIVO
// (.html, .xml, .txt or .xls) the grid is also written by that export.
#include "command.h"
#include "fresh_db.h"
#include "console_seams.h"
#include "grid_text.h"

#include "dialogs/gridreport/logic/catalogue_reports.h"
#include "dialogs/gridreport/logic/reportes_pequenos.h"
#include "dialogs/gridreport/logic/schedule_reports.h"
#include "platform/grid/exports.h"
#include "shared/db/session.h"

#include <QFileInfo>
#include <QTextStream>

namespace {

using namespace tarvex;

// Runs one grid report without its window: the class name picks a report definition, the
// definition gives the model its columns and grouping, the database fills the model, and that one
// model feeds both the printed text and the optional file. Arguments and class name are checked
// before the database is opened. The exit code is 2 for wrong arguments or an unknown class, 1
// when opening, loading or exporting fails, and 0 otherwise.
const char* const kUso =
    "BASE {TfraReporteDepartamentos|TfraReportePuestos|TfraReporteSucursales|TfraReporteCentrosDeCosto|"
    "TfraReporteHorarios|TfraReporteCalendarios|TfraReporteFestivos|TfraReportePlanes|TfraReporteCatalogoIncidencias|"
    "TfrmReporteTipoDocumento|TfrmReporteReglasVacacionales} "
    "[ARCHIVO.html|.xml|.txt|.xls]";

int runListado(const QStringList& args)
{
    QTextStream err(stderr);
    QTextStream out(stdout);
    if (args.size() < 2) {
        err << "uso: tarvex-dev listado " << kUso << '\n';
        return 2;
    }
    gridreport::GridReportDef def;
    // The joined list is a temporary that lives only as long as the loop, so the match is copied
    // into def. Without a match def keeps its empty windowClass, which the test after the loop
    // looks for.
    for (const gridreport::GridReportDef& d :
         gridreport::catalogueReports() + gridreport::scheduleReports() + QList{gridreport::reporteReglasVacacionales()})
        if (d.windowClass.compare(args[1], Qt::CaseInsensitive) == 0)
            def = d;
    if (def.windowClass.isEmpty()) {
        err << "listado: reporte desconocido: " << args[1] << '\n';
        return 2;
    }

    db::Session session;
    if (!dev::abreBase(args[0], session, err, "listado"))
        return 1;
    QString error;
    dev::ConsoleLog log;
    grid::GridModel model;
    model.setColumns(def.columns);
    model.setGrouping(gridreport::groupingColumns(def));
    if (!gridreport::OpenDataRegistros(session, log, def, {}, model))
        return 1;

    out << dev::textoDeGrid(model);

    if (args.size() < 3)
        return 0;
    const QString file = args[2];
    const QString ext = QFileInfo(file).suffix().toLower();
    // An unknown extension sets error and leaves ok false, so it ends with the same kind of
    // message and exit code 1 as a failed write. The suffix is lowered first, so LISTA.HTML picks
    // the html writer.
    bool ok = false;
    if (ext == QLatin1String("html"))
        ok = grid::writeGridHtml(model, def.exportTitle, file, &error);
    else if (ext == QLatin1String("xml"))
        ok = grid::writeGridXml(model, def.exportTitle, file, &error);
    else if (ext == QLatin1String("txt"))
        ok = grid::writeGridText(model, file, &error);
    else if (ext == QLatin1String("xls"))
        ok = grid::writeGridXls(model, def.exportTitle, file, &error);
    else
        error = QStringLiteral("extensión desconocida: ") + file;
    if (!ok) {
        err << "listado: " << error << '\n';
        return 1;
    }
    return 0;
}

} // namespace

TARVEX_DEV_COMMAND("listado", kUso, runListado);
