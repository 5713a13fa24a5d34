// Scenario items of the incident and vacation windows: each line opens the
// window's controller on the scenario's database and does what a clerk does
// in the window, so the rules, the messages and the rows written are the
// window's own. The messages go to the scenario's "# Mensajes" block, the
// results memo to "# Resultados".
#include "attendance/engine/scenario.h"
#include "escenario_ventana.h"
#include "grid_text.h"

#include "core/logic/audit.h"
#include "core/logic/login_state.h"
#include "dialogs/gridreport/logic/vacation_reports.h"
#include "schedules/logic/aplicar_incidencias.h"
#include "schedules/logic/catalogo_incidencias.h"
#include "schedules/logic/reglas_vacaciones.h"
#include "schedules/logic/vacaciones.h"
#include "shared/db/session.h"
#include "shared/textlog.h"

#include <algorithm>

namespace {

using namespace tarvex;
using engine::ContextoEscenario;
using engine::RenglonEscenario;

// What a window of the main program is given, for one item line.
struct Ventana : dev::VentanaEscenario {
    using VentanaEscenario::VentanaEscenario;
    // The environment is given this object's audit and log, so the Ventana must outlive the
    // controller it is passed to. The item functions ensure that by declaring v before ctl.
    catalogue::CatalogueEnv catalogo()
    {
        return {ctx.session, audit, log, ctx.mensajes, [] { return true; }, {}, nullptr};
    }
};

// EMPLEADO or EMPLEADO,EMPLEADO,...: one key runs on the window's employee
// page, a list on its block page.
bool leeEmpleados(const RenglonEscenario& r, const QString& s, QVariantList* claves, QString* error)
{
    // Empty parts are skipped, so "12,,15," yields 12 and 15. On a bad key the earlier ones stay
    // in claves, but the callers fail at once and drop the list.
    for (const QString& x : s.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        int v = 0;
        if (!r.numero(x, QStringLiteral("empleado"), &v, error))
            return false;
        *claves << v;
    }
    // Reached with no keys when the text is empty or holds only commas.
    if (claves->isEmpty())
        return *error = QStringLiteral("falta el empleado"), false;
    return true;
}

// Validates the optional casilla and must be the last reader of the named values, since it hands
// leeNombrados the complete set of names it allows.
bool leeCasilla(RenglonEscenario& r, QString* error)
{
    if (!r.leeNombrados({{QStringLiteral("casilla"), 't'}}, error))
        return false;
    // A missing casilla means A, and lower case is accepted: "casilla=b" becomes B.
    const QString slot = r.campos.value(QStringLiteral("casilla"), QStringLiteral("A")).toString().toUpper();
    if (slot != QLatin1String("A") && slot != QLatin1String("B") && slot != QLatin1String("C"))
        return *error = QStringLiteral("la casilla es A, B o C: ") + slot, false;
    // Stored back even when it was defaulted, so ejecutaAplica finds a normalised value without a
    // default of its own.
    r.campos[QStringLiteral("casilla")] = slot;
    return true;
}

// Checks the rows of `claves` in a block list whose first column is the
// employee key; the others stay unchecked.
void marca(const std::vector<QVariantList>& filas, std::vector<bool>& sel, const QVariantList& claves)
{
    // sel is indexed, not grown, so it must already have an entry for each row; the callers run
    // OpenDataEmpleados first. With rows 5 and 6 and keys 5 and 99, the result is true, false: key
    // 99 matches no row and is passed over without a message.
    for (size_t i = 0; i < filas.size(); ++i)
        sel[i] = claves.contains(filas[i].value(0).toInt());
}

// --- catalogo CLAVE Columna=valor ... ----------------------------------------

QMap<QString, char> columnasCatalogo()
{
    QMap<QString, char> c{{QStringLiteral("DescripcionIncidencia"), 't'},
                          {QStringLiteral("DescripcionIncidenciaCorta"), 't'},
                          {QStringLiteral("Tipo"), 'i'},
                          {QStringLiteral("ConGoceDeSueldo"), 'i'}};
    // Limit and day names are taken from the same tables that ejecutaCatalogo searches, so both
    // sides agree on spelling. Its loops use the fixed sizes 5 and 7, which have to be kept in
    // step with these tables.
    for (const schedules::LimiteIncidencia& l : schedules::limitesIncidencia())
        c[QString::fromLatin1(l.columna)] = 'i';
    for (const char* d : schedules::columnasDias())
        c[QString::fromLatin1(d)] = 'i';
    return c;
}

bool leeCatalogo(RenglonEscenario& r, QString* error)
{
    int clave = 0;
    if (!r.necesita(1, QStringLiteral("catalogo CLAVE Columna=valor ..."), error)
        || !r.numero(r.pos[0], QStringLiteral("clave"), &clave, error) || !r.leeNombrados(columnasCatalogo(), error))
        return false;
    r.args = {clave};
    return true;
}

bool ejecutaCatalogo(const RenglonEscenario& r, ContextoEscenario& c, QString*)
{
    Ventana v(c);
    schedules::CatalogoIncidenciasController ctl(v.catalogo());
    // Opened before BuscaReg, which decides whether the key is edited or new.
    ctl.abrir();
    const int clave = r.args[0].toInt();
    // An existing key is edited in place; a new one is typed after "Nuevo".
    if (!ctl.BuscaReg(clave)) {
        ctl.Nuevo();
        ctl.panel().claveEdit = clave;
    }
    // Each column is sent to its own setter, and what no branch claims goes to setValor as it is.
    // The prefixes only pick the group: limit columns must begin with "Max" and day columns with
    // "Aplica" to reach the right loop.
    for (auto it = r.campos.cbegin(); it != r.campos.cend(); ++it) {
        const QString& col = it.key();
        if (col == QLatin1String("Tipo"))
            ctl.setTipo(it.value().toInt());
        else if (col == QLatin1String("ConGoceDeSueldo"))
            ctl.setConGoce(it.value().toInt() != 0);
        else if (col.startsWith(QLatin1String("Aplica"))) {
            // The position of the name in columnasDias is the index setDia receives; any nonzero
            // value turns the day on.
            for (int i = 0; i < 7; ++i)
                if (col == QLatin1String(schedules::columnasDias()[size_t(i)]))
                    ctl.setDia(i, it.value().toInt() != 0);
        } else if (col.startsWith(QLatin1String("Max"))) {
            // The same search by position, here over the five limits, with the number passed on
            // unchanged.
            for (int i = 0; i < 5; ++i)
                if (col == QLatin1String(schedules::limitesIncidencia()[size_t(i)].columna))
                    ctl.setLimite(i, it.value().toInt());
        } else {
            ctl.setValor(col, it.value());
        }
    }
    // Saved once, after all the columns are in. Nothing is returned to test, so the item succeeds
    // even when the window refuses.
    ctl.Guardar();
    return true;
}

// --- aplica / suprime EMPLEADO[,...] CLAVE FECHA[..FECHA] [casilla=A|B|C] ----

bool leeAplica(RenglonEscenario& r, QString* error)
{
    // Built from r.tipo because "aplica" and "suprime" share this reader, so the usage text names
    // the item that was typed.
    const QString forma = r.tipo + QStringLiteral(" EMPLEADO[,EMPLEADO...] CLAVE FECHA[..FECHA] [casilla=A|B|C]");
    QVariantList empleados;
    int clave = 0;
    QDate desde, hasta;
    // necesita(3) guards the three r.pos accesses that follow it, and the chain ends at the first
    // error.
    if (!r.necesita(3, forma, error) || !leeEmpleados(r, r.pos[0], &empleados, error)
        || !r.numero(r.pos[1], QStringLiteral("clave"), &clave, error) || !r.rango(r.pos[2], &desde, &hasta, error)
        || !leeCasilla(r, error))
        return false;
    // One date is the window's "per day" mode; a range its "from .. to".
    r.args = {QVariant(empleados), clave, desde, hasta, !r.pos[2].contains(QStringLiteral(".."))};
    // The order of r.args is a contract with ejecutaAplica: employees as one nested list, key,
    // first date, last date, per-day flag. The flag looks only for "..", so a range whose two ends
    // are the same day still counts as a range.
    return true;
}

bool ejecutaAplica(const RenglonEscenario& r, ContextoEscenario& c, QString*)
{
    Ventana v(c);
    schedules::AplicarIncidenciasController ctl(
        {c.session, v.audit, v.log, c.mensajes, v.login, v.reloj, [] { return true; }, {}, {}, nullptr});
    const QVariantList empleados = r.args[0].toList();
    // The incident is loaded before the call below, which is not given its key.
    ctl.TraeIncidencia(r.args[1].toInt());
    schedules::PaginaAplicar pagina = schedules::PaginaAplicar::PorEmpleado;
    // The choice goes by the number of keys typed, not of distinct ones: "5,5" has size 2, so it
    // runs on the block page and checks the single row of employee 5.
    if (empleados.size() == 1) {
        ctl.TraeEmpleado(empleados[0].toInt());
    } else {
        pagina = schedules::PaginaAplicar::PorBloque;
        // Has to run before marca, which reads the loaded rows and writes the matching selection.
        ctl.OpenDataEmpleados();
        marca(ctl.empleados(), ctl.sel, empleados);
    }
    const QString slot = r.campos.value(QStringLiteral("casilla")).toString();
    const bool porDia = r.args[4].toBool();
    // Noted after loading, just before the action, so that only lines added by the action are
    // copied below.
    const int antes = int(ctl.resultados().size());
    // Only "aplica" is tested for, and any other name goes to Suprimir. A further item registered
    // with this function would therefore suppress unless it gets a branch here.
    if (r.tipo == QLatin1String("aplica"))
        ctl.Aplicar(pagina, slot, porDia, r.args[2].toDate(), r.args[3].toDate(), {});
    else
        ctl.Suprimir(pagina, slot, porDia, r.args[2].toDate(), r.args[3].toDate());
    // With 2 lines before and 5 after, mid(2) hands over the last 3.
    c.resultados << ctl.resultados().mid(antes);
    return true;
}

// --- reglavacaciones CLAVE DescripcionRegla=texto [Anios=N] [Dias=D1,D2,...] --

bool leeRegla(RenglonEscenario& r, QString* error)
{
    int clave = 0;
    QList<QPair<QString, QString>> resto;
    QVariantList dias;
    // Dias is taken out of the named values first because it holds a list, while leeNombrados is
    // told only of the text and the single number. The name is matched without regard to case.
    for (const auto& p : r.nombrados) {
        if (p.first.compare(QLatin1String("Dias"), Qt::CaseInsensitive) != 0) {
            resto << p;
            continue;
        }
        // Empty parts take no place: "12,,14" gives 12 and 14, so 14 belongs to the second row. A
        // repeated Dias adds to the same list.
        for (const QString& x : p.second.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            int d = 0;
            if (!r.numero(x, QStringLiteral("Dias"), &d, error))
                return false;
            dias << d;
        }
    }
    // leeNombrados must see the list without Dias, because Dias is not among the names it is
    // given.
    r.nombrados = resto;
    if (!r.necesita(1, QStringLiteral("reglavacaciones CLAVE DescripcionRegla=texto [Anios=N] [Dias=D1,D2,...]"), error)
        || !r.numero(r.pos[0], QStringLiteral("clave"), &clave, error)
        || !r.leeNombrados({{QStringLiteral("DescripcionRegla"), 't'}, {QStringLiteral("Anios"), 'i'}}, error))
        return false;
    // Set even when no Dias was typed; the empty list then makes the loop in ejecutaRegla run zero
    // times.
    r.campos[QStringLiteral("Dias")] = dias;
    r.args = {clave};
    return true;
}

bool ejecutaRegla(const RenglonEscenario& r, ContextoEscenario& c, QString*)
{
    Ventana v(c);
    schedules::ReglasVacacionalesController ctl(v.catalogo());
    ctl.abrir();
    const int clave = r.args[0].toInt();
    // An existing rule is loaded as the rule picker does; a new one is
    // typed after "Nuevo".
    if (!ctl.ExisteRegla(clave) || !ctl.TraeRegla(clave)) {
        ctl.Nuevo();
        ctl.claveEdit = clave;
    }
    // Testing for presence keeps the loaded description when an existing rule is changed without
    // naming it.
    if (r.campos.contains(QStringLiteral("DescripcionRegla")))
        ctl.descripcion = r.campos.value(QStringLiteral("DescripcionRegla")).toString();
    // Goes before the days, because AplicarDias addresses year rows by index and this call sets
    // the number of years.
    if (r.campos.contains(QStringLiteral("Anios")))
        ctl.AplicarYears(r.campos.value(QStringLiteral("Anios")).toInt());
    // Each listed value is "Días: " applied to that year's row.
    const QVariantList dias = r.campos.value(QStringLiteral("Dias")).toList();
    // The index is zero-based: Dias=12,14 puts 12 in row 0 and 14 in row 1. Rows beyond the list
    // are not touched here.
    for (int i = 0; i < dias.size(); ++i)
        ctl.AplicarDias({i}, dias[i].toInt());
    ctl.Guardar();
    return true;
}

// --- asignaregla REGLA EMPLEADO[,EMPLEADO...] ----------------------------------

bool leeAsigna(RenglonEscenario& r, QString* error)
{
    int regla = 0;
    QVariantList empleados;
    if (!r.necesita(2, QStringLiteral("asignaregla REGLA EMPLEADO[,EMPLEADO...]"), error)
        || !r.numero(r.pos[0], QStringLiteral("regla"), &regla, error) || !leeEmpleados(r, r.pos[1], &empleados, error)
        || !r.sinNombrados(error))
        return false;
    // The rule comes first and the employees second, as one nested list.
    r.args = {regla, QVariant(empleados)};
    return true;
}

bool ejecutaAsigna(const RenglonEscenario& r, ContextoEscenario& c, QString*)
{
    Ventana v(c);
    schedules::AsignarReglasController ctl({v.catalogo(), v.login, {}});
    ctl.TraeRegla(r.args[0].toInt());
    // The block list is used even for a single employee, unlike in ejecutaAplica. It is loaded
    // before marca so that there are rows to check, and the checks must be in place before
    // AsignarRegla.
    ctl.OpenDataEmpleados();
    marca(ctl.empleados(), ctl.sel, r.args[1].toList());
    ctl.AsignarRegla();
    return true;
}

// --- vacaciones / suprimevacaciones EMPLEADO[,...] FECHA[..FECHA] [anio=Y] ----

bool leeVacaciones(RenglonEscenario& r, QString* error)
{
    QVariantList empleados;
    QDate desde, hasta;
    // One reader serves both items; this flag decides whether anio is offered in the usage text
    // and accepted on the line.
    const bool alta = r.tipo == QLatin1String("vacaciones");
    const QString forma = r.tipo + QStringLiteral(" EMPLEADO[,EMPLEADO...] FECHA[..FECHA]")
                          + (alta ? QStringLiteral(" [anio=N]") : QString());
    if (!r.necesita(2, forma, error) || !leeEmpleados(r, r.pos[0], &empleados, error)
        || !r.rango(r.pos[1], &desde, &hasta, error))
        return false;
    // Exactly one of the two checks runs. "suprimevacaciones" takes no named values, so an anio
    // typed there is an error and is not silently ignored.
    if (alta ? !r.leeNombrados({{QStringLiteral("anio"), 'i'}}, error) : !r.sinNombrados(error))
        return false;
    r.args = {QVariant(empleados), desde, hasta};
    return true;
}

bool ejecutaVacaciones(const RenglonEscenario& r, ContextoEscenario& c, QString*)
{
    Ventana v(c);
    schedules::VacacionesController ctl(
        {c.session, v.audit, v.log, c.mensajes, v.login, v.reloj, [] { return true; }, {}, {}, nullptr});
    const QVariantList empleados = r.args[0].toList();
    schedules::PaginaVacaciones pagina = schedules::PaginaVacaciones::PorEmpleado;
    // As in ejecutaAplica, one typed key selects the employee page and several the block page.
    if (empleados.size() == 1) {
        // Loading the employee puts his seniority into the service-year field.
        ctl.TraeEmpleado(empleados[0].toInt());
    } else {
        pagina = schedules::PaginaVacaciones::PorBloque;
        ctl.OpenDataEmpleados();
        marca(ctl.empleados(), ctl.sel, empleados);
    }
    // Must come after TraeEmpleado, which would otherwise overwrite the typed year with the
    // seniority. Without anio the field keeps what the controller put there.
    if (r.campos.contains(QStringLiteral("anio")))
        ctl.ejercicio = r.campos.value(QStringLiteral("anio")).toInt();
    const int antes = int(ctl.resultados().size());
    // The same two-way choice as in ejecutaAplica: a name other than "vacaciones" leads to
    // Suprimir.
    if (r.tipo == QLatin1String("vacaciones"))
        ctl.Aplicar(pagina, r.args[1].toDate(), r.args[2].toDate());
    else
        ctl.Suprimir(pagina, r.args[1].toDate(), r.args[2].toDate());
    c.resultados << ctl.resultados().mid(antes);
    return true;
}

// --- resumen EMPLEADO ----------------------------------------------------------

bool leeResumen(RenglonEscenario& r, QString* error)
{
    int empleado = 0;
    if (!r.necesita(1, QStringLiteral("resumen EMPLEADO"), error)
        || !r.numero(r.pos[0], QStringLiteral("empleado"), &empleado, error) || !r.sinNombrados(error))
        return false;
    r.args = {empleado};
    return true;
}

// Only reads: it runs the vacation summary for one employee and adds it to the scenario's output
// as text.
bool ejecutaResumen(const RenglonEscenario& r, ContextoEscenario& c, QString* error)
{
    Ventana v(c);
    const gridreport::GridReportDef def = gridreport::resumenVacaciones();
    grid::GridModel model;
    // Columns and grouping are set before OpenDataRegistros fills the model, and textoDeGrid then
    // prints the finished grid.
    model.setColumns(def.columns);
    model.setGrouping(gridreport::groupingColumns(def));
    if (!gridreport::OpenDataRegistros(c.session, v.log, def,
                                       gridreport::condicionesResumenVacaciones(r.args[0].toInt(), v.login), model)) {
        *error = QStringLiteral("no se pudo leer el resumen de vacaciones");
        return false;
    }
    // Goes to bloques under its own heading, apart from the resultados lines of the other items.
    // It is appended, so several "resumen" lines follow one another.
    c.bloques += QStringLiteral("# Resumen de Vacaciones ") + QString::number(r.args[0].toInt()) + QLatin1Char('\n')
                 + dev::textoDeGrid(model);
    return true;
}

// Runs during static initialisation. Two pairs of names share their functions, which tell them
// apart by r.tipo, so renaming an item here also means changing the comparisons in those
// functions.
const bool registrados = [] {
    using engine::Escenario;
    Escenario::registraTipo({QStringLiteral("catalogo"), leeCatalogo, ejecutaCatalogo});
    Escenario::registraTipo({QStringLiteral("aplica"), leeAplica, ejecutaAplica});
    Escenario::registraTipo({QStringLiteral("suprime"), leeAplica, ejecutaAplica});
    Escenario::registraTipo({QStringLiteral("reglavacaciones"), leeRegla, ejecutaRegla});
    Escenario::registraTipo({QStringLiteral("asignaregla"), leeAsigna, ejecutaAsigna});
    Escenario::registraTipo({QStringLiteral("vacaciones"), leeVacaciones, ejecutaVacaciones});
    Escenario::registraTipo({QStringLiteral("suprimevacaciones"), leeVacaciones, ejecutaVacaciones});
    Escenario::registraTipo({QStringLiteral("resumen"), leeResumen, ejecutaResumen});
    return true;
}();

} // namespace
