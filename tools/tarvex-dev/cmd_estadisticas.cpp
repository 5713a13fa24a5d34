// tarvex-dev estadisticas: the period grid of the statistics window, computed
// by the window's own code, printed as the grid shows it.
#include "command.h"
#include "console_seams.h"
#include "fresh_db.h"
#include "grid_text.h"

#include "reports/estadisticas/logic/estadisticas.h"
#include "shared/db/session.h"

#include <QTextStream>

namespace {

using namespace tarvex;
using namespace tarvex::reports;

// Turns option pairs into one ConsultaEstadistica and checks it before the database is opened.
// EstadisticasController then supplies the date when none was given, looks up the scope key, and
// has refresca fill an Estadistica, whose title, columns and rows go to stdout as a text grid. Bad
// usage returns 2; a database that does not open, a refused key or a failed calculation returns 1.
const char* const kUso =
    "--base BASE --anio N --metrica {faltas|retardos|horas|tiempo-retardos|tiempo-extra} "
    "--periodo {mensual|quincenal|semanal} [--departamento K|--puesto K|--sucursal K|--empleado K] [--hoy AAAA-MM-DD]";

int runEstadisticas(const QStringList& args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QHash<QString, QString> o;
    // Steps by two: "--anio 2024 --metrica horas" gives anio=2024 and metrica=horas. A word
    // without "--" in an option's place empties the hash, so the check for base fails and the
    // usage is printed; an unpaired last argument is not read here but caught by the parity test.
    for (int i = 0; i + 1 < args.size(); i += 2) {
        if (!args[i].startsWith(QLatin1String("--"))) {
            o.clear();
            break;
        }
        o.insert(args[i].mid(2), args[i + 1]);
    }
    // Positions in these three lists are cast straight to Metrica, Granularidad and Alcance, so
    // the words must keep the order of those enums: "horas" is index 2 and becomes Metrica(2).
    static const QStringList metricas{"faltas", "retardos", "horas", "tiempo-retardos", "tiempo-extra"};
    static const QStringList periodos{"mensual", "quincenal", "semanal"};
    static const QStringList alcances{"empleado", "departamento", "puesto", "sucursal"};
    ConsultaEstadistica c;
    bool anioOk = false;
    c.anio = o.value(QStringLiteral("anio")).toInt(&anioOk);
    const int m = int(metricas.indexOf(o.value(QStringLiteral("metrica"))));
    const int p = int(periodos.indexOf(o.value(QStringLiteral("periodo"))));
    int alcancesDados = 0;
    bool claveOk = true;
    for (int a = 0; a < alcances.size(); ++a)
        if (o.contains(alcances[a])) {
            ++alcancesDados;
            c.alcance = Alcance(a);
            c.clave = o.value(alcances[a]).toInt(&claveOk);
        }
    const QString hoy = o.value(QStringLiteral("hoy"));
    c.hoy = hoy.isEmpty() ? QDate() : QDate::fromString(hoy, Qt::ISODate);
    if (args.size() % 2 != 0 || o.value(QStringLiteral("base")).isEmpty() || !anioOk || m < 0 || p < 0
        || alcancesDados > 1 || !claveOk || (!hoy.isEmpty() && !c.hoy.isValid())) {
        err << "uso: tarvex-dev estadisticas " << kUso << '\n';
        return 2;
    }
    c.metrica = Metrica(m);
    c.granularidad = Granularidad(p);

    db::Session session;
    if (!dev::abreBase(o.value(QStringLiteral("base")), session, err, "estadisticas"))
        return 1;
    dev::ConsoleLog log;
    dev::ConsoleBoxes boxes;
    EstadisticasController ctl(session, log, boxes, nullptr);
    // An invalid date here means --hoy was absent, since a malformed one has already been refused.
    if (!c.hoy.isValid())
        c.hoy = ctl.hoyDelServidor(QDate::currentDate());
    // A key the window would refuse is refused here with its message.
    if (c.clave != 0 || c.alcance != Alcance::General)
        if (ctl.Trae(c.alcance, c.clave).estado != Busqueda::Encontrada)
            return 1;
    Estadistica e;
    if (!ctl.refresca(c, e))
        return 1;
    grid::GridModel model;
    model.setColumns(columnasEstadistica(e.captionPeriodo));
    model.setRows(filasGrid(e));
    out << e.titulo.join(QString()).trimmed() << '\n' << dev::textoDeGrid(model);
    return 0;
}

} // namespace

TARVEX_DEV_COMMAND("estadisticas", kUso, runEstadisticas);
