#include "dialogs/gridreport/logic/vacation_reports.h"

#include "core/logic/login_state.h"
#include "core/logic/restriction.h"
#include "dialogs/logic/picker.h"

namespace tarvex::gridreport {

using grid::EditItem;
using grid::GridColumn;

namespace {

// Vacation days of employee E charged to the seniority year of rule row R;
// `hasta` bounds their dates or years.
QString diasDeVacaciones(const char* hasta)
{
    // The subquery refers to E and R of the surrounding statement, so it works only where both
    // aliases exist. `hasta` is inserted as SQL text, not bound as a value, and must be a fixed
    // condition from this code. An employee without matching days counts 0, not null.
    return QStringLiteral("(Select Count(*) From Incidencias I Where I.ClaveIncidencia = 200 "
                          "And I.ClaveEmpleado = E.ClaveEmpleado And %1)")
        .arg(QLatin1String(hasta));
}

} // namespace

// Lists vacation days grouped by employee name. The statement itself selects incidents of every
// kind; condicionesReporteVacaciones limits them to vacations. The join to Empleados supplies the
// name and the alias E that the restriction needs.
GridReportDef reporteVacaciones()
{
    GridReportDef d;
    d.windowClass = QStringLiteral("TfrmReporteVacaciones");
    d.caption = QStringLiteral("Reporte de Vacaciones");
    d.area = QStringLiteral("Reporte Vacaciones");
    d.exportTitle = QStringLiteral("Tarvex Reporte Vacaciones");
    d.exportHint = QStringLiteral("Exporta a ");
    d.statement = QStringLiteral("Select I.ClaveEmpleado, I.FechaIncidencia, I.EjercicioVacaciones, ")
                  + dialogs::fullNameExpr(QStringLiteral("E"))
                  + QStringLiteral(" As Nombre From Incidencias I Left Join Empleados E On E.ClaveEmpleado = I.ClaveEmpleado");
    d.order = QStringLiteral("Order By I.ClaveEmpleado, I.FechaIncidencia");
    // "dd/mmm/yyyy ddd ": the day, short month, year and short weekday.
    GridColumn fecha = column("FechaIncidencia", QStringLiteral("Fecha "), 150, EditItem::Date2Centrada);
    d.columns = {column("ClaveEmpleado", QStringLiteral("Clave Empleado"), 110, EditItem::Label), fecha,
                 column("EjercicioVacaciones", QStringLiteral("Año de Antiguedad Correspondiente"), 230, EditItem::Label),
                 hiddenColumn("Nombre", QStringLiteral("Nombre "))};
    d.grouping = {QStringLiteral("Nombre")};
    return d;
}

// Sets the days each seniority year grants against the days the employee has used, one row per
// year of his rule, with all figures computed by the server.
GridReportDef resumenVacaciones()
{
    GridReportDef d;
    d.windowClass = QStringLiteral("TfrmResumenVacaciones");
    d.caption = QStringLiteral("Resumen de Vacaciones");
    d.area = QStringLiteral("Reporte Vacaciones");
    d.exportTitle = QStringLiteral("Tarvex Resumen de Vacaciones");
    d.exportHint = QStringLiteral("Exporta a ");
    // One row per distinct (year, days) of the employee's rule; a rule
    // without rows gives one row with empty figures. Days dated after the
    // server's today count as used in the balance, not as taken.
    const QString acumulado = QStringLiteral(
        "(Select Sum(A.Dias) From ReglaVacacionalDetalle A Where A.ClaveRegla = E.ClaveRegla "
        "And A.Antiguedad <= R.Antiguedad)");
    const QString disfrutados =
        diasDeVacaciones("I.EjercicioVacaciones = R.Antiguedad And Cast(I.FechaIncidencia As Date) <= Current_Date");
    // Example: a rule grants 6 days for year 1 and 8 for year 2; 6 days were taken for year 1, 3
    // for year 2, and 2 more for year 2 lie ahead. The row of year 2 shows Disfrutados 3,
    // PorDisfrutar 8 - 3 = 5, Acumulado 6 + 8 = 14 and Saldo 14 - 11 = 3. Only Saldo already
    // subtracts the 2 future days.
    d.statement = QStringLiteral("Select E.ClaveEmpleado, Cast(E.ClaveEmpleado As VarChar(11)) || ' ' || ")
                  + dialogs::fullNameExpr(QStringLiteral("E"))
                  + QStringLiteral(" As Nombre, E.ClaveRegla, R.Antiguedad, R.Dias, ") + disfrutados
                  + QStringLiteral(" As Disfrutados, R.Dias - ") + disfrutados + QStringLiteral(" As PorDisfrutar, ")
                  + acumulado + QStringLiteral(" As Acumulado, ") + acumulado + QStringLiteral(" - ")
                  + diasDeVacaciones("I.EjercicioVacaciones <= R.Antiguedad")
                  + QStringLiteral(" As Saldo From Empleados E "
                                   "Left Join (Select Distinct ClaveRegla, Antiguedad, Dias From ReglaVacacionalDetalle) R "
                                   "On R.ClaveRegla = E.ClaveRegla");
    d.order = QStringLiteral("Order By E.ClaveEmpleado, R.Antiguedad");
    // vacacionesDeCelda recognises its two columns by the captions "Disfrutados" and "Por
    // Disfrutar" and reads the hidden Nombre and ClaveEmpleado, so renaming any of these here
    // stops the day list from opening correctly.
    d.columns = {column("ClaveRegla", QStringLiteral("Clave Regla "), 90, EditItem::Label),
                 column("Antiguedad", QStringLiteral("Año de Antiguedad"), 125, EditItem::Label),
                 column("Dias", QStringLiteral("Días"), 70, EditItem::Label),
                 column("Disfrutados", QStringLiteral("Disfrutados "), 90, EditItem::Label),
                 column("PorDisfrutar", QStringLiteral("Por Disfrutar"), 95, EditItem::Label),
                 column("Acumulado", QStringLiteral(" Acumulado"), 90, EditItem::Label),
                 column("Saldo", QStringLiteral("Saldo "), 70, EditItem::Label),
                 hiddenColumn("Nombre", QStringLiteral("Nombre ")),
                 hiddenColumn("ClaveEmpleado", QStringLiteral("Clave Empleado"))};
    d.grouping = {QStringLiteral("Nombre")};
    return d;
}

GridReportDef vacacionesPorEmpleado()
{
    GridReportDef d;
    d.windowClass = QStringLiteral("TfrmVacacionesPorEmpleado");
    d.caption = QStringLiteral("Vacaciones");
    d.area = QStringLiteral("Vacaciones por Empleado");
    // No field of Empleados is selected; the join is there because the restriction condition
    // refers to alias E.
    d.statement = QStringLiteral(
        "Select I.FechaIncidencia From Incidencias I Left Join Empleados E On E.ClaveEmpleado = I.ClaveEmpleado");
    d.order = QStringLiteral("Order By I.FechaIncidencia");
    GridColumn fecha = column("FechaIncidencia", QStringLiteral("Fecha "), 170, EditItem::Date2Centrada);
    d.columns = {fecha};
    return d;
}

Conditions condicionesReporteVacaciones(int claveEmpleado, bool soloPorDisfrutar, const core::LoginState& login)
{
    core::Condiciones w;
    w.add(QStringLiteral("I.ClaveIncidencia = 200"));
    // The cast drops the time of day, so a vacation dated today counts as taken whatever time is
    // stored with it. The summary and the day list draw the same line.
    if (soloPorDisfrutar)
        w.add(QStringLiteral("Cast(I.FechaIncidencia As Date) > Current_Date"));
    // A key of 0 or below adds no condition and leaves all employees the user may see; this
    // includes the -1 of claveDeEtiqueta.
    if (claveEmpleado > 0)
        w.add(QStringLiteral("I.ClaveEmpleado = ?"), {claveEmpleado});
    // The restriction is added even when one employee is chosen, so a key outside the user's range
    // does not widen what he sees.
    w.add(core::restriccionEmpleados(login, QStringLiteral("E")));
    Conditions c;
    c.add(w);
    return c;
}

Conditions condicionesResumenVacaciones(int claveEmpleado, const core::LoginState& login)
{
    core::Condiciones w;
    // An employee whose ClaveRegla is null is left out too, since a comparison with null is not
    // true.
    w.add(QStringLiteral("E.ClaveRegla > 0"));
    if (claveEmpleado > 0)
        w.add(QStringLiteral("E.ClaveEmpleado = ?"), {claveEmpleado});
    w.add(core::restriccionEmpleados(login, QStringLiteral("E")));
    Conditions c;
    c.add(w);
    return c;
}

Conditions condicionesVacacionesPorEmpleado(int claveEmpleado, bool porDisfrutar, const core::LoginState& login)
{
    core::Condiciones w;
    w.add(QStringLiteral("I.ClaveIncidencia = 200"));
    // Unlike in the other two conditions functions, the key always applies: 0 or a negative key is
    // compared as it is and does not mean all employees.
    w.add(QStringLiteral("I.ClaveEmpleado = ?"), {claveEmpleado});
    // The two tests are exact opposites, so a dated day appears in one of the two lists and not in
    // both. The seniority year is not tested: the list covers the days of all years, whichever
    // summary row it was opened from.
    w.add(porDisfrutar ? QStringLiteral("Cast(I.FechaIncidencia As Date) > Current_Date")
                       : QStringLiteral("Cast(I.FechaIncidencia As Date) <= Current_Date"));
    w.add(core::restriccionEmpleados(login, QStringLiteral("E")));
    Conditions c;
    c.add(w);
    return c;
}

QString VacacionesDeEmpleado::caption() const
{
    return porDisfrutar ? QStringLiteral("Vacaciones Por Disfrutar") : QStringLiteral("Vacaciones Disfrutadas");
}

std::optional<VacacionesDeEmpleado> vacacionesDeCelda(const grid::GridModel& resumen, int sourceRow, int column)
{
    // Both indexes are checked before use, so a negative one or one past the end yields no day
    // list.
    if (sourceRow < 0 || sourceRow >= resumen.sourceRowCount() || column < 0 || column >= resumen.columns().size())
        return std::nullopt;
    // Trimming is needed because the summary's caption is "Disfrutados " with a trailing blank.
    const QString caption = resumen.columns()[column].caption.trimmed();
    VacacionesDeEmpleado v;
    // porDisfrutar starts as false, so "Disfrutados" needs no assignment; any other caption ends
    // without a list.
    if (caption == QStringLiteral("Por Disfrutar"))
        v.porDisfrutar = true;
    else if (caption != QStringLiteral("Disfrutados"))
        return std::nullopt;
    v.claveEmpleado = resumen.value(sourceRow, QStringLiteral("ClaveEmpleado")).toInt();
    // The summary's Nombre already begins with the employee key and a blank, so only the two
    // leading blanks are added.
    v.nombre = QStringLiteral("  ") + resumen.value(sourceRow, QStringLiteral("Nombre")).toString();
    return v;
}

int claveDeEtiqueta(const QString& text)
{
    bool ok = false;
    // The whole trimmed text has to be a number that fits an int: " 42 " gives 42, while an empty
    // text or "42 x" gives -1.
    const int clave = text.trimmed().toInt(&ok);
    return ok ? clave : -1;
}

} // namespace tarvex::gridreport
