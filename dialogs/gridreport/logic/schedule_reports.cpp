/*
 * Builds the definitions of the grid reports on schedule data. Each function fills a GridReportDef
 * with window texts, one SELECT, its order, the columns and, where rows are grouped, the grouping
 * fields. Nothing is read from the database here, and the functions share no changing state, so
 * they can be called in any order. Columns refer to their data by field name, so a name in a
 * column list has to match a field or alias of the SELECT beside it. The unnamed namespace holds
 * the column sets that several reports share, and kCamposHorario is the SQL side of those sets for
 * the reports that join Horarios as H.
 */
#include "dialogs/gridreport/logic/schedule_reports.h"

#include "attendance/engine/tipo_horario.h"

namespace tarvex::gridreport {

using grid::EditItem;
using grid::GridColumn;

namespace {

// Horarios.Tipo as the schedule window lists it; any other value shows
// its number.
GridColumn tipoHorario(const char* field)
{
    GridColumn c = column(field, QStringLiteral("Tipo"), 150, EditItem::LabelLeft);
    const QStringList tipos = engine::nombresTipoHorario();
    // The code of a type is its position in the engine's list: the first name decodes 0, the
    // second 1. Reordering that list would relabel the stored schedules in every report that uses
    // this column.
    for (int i = 0; i < tipos.size(); ++i)
        c.decode.append({i, tipos[i]});
    return c;
}

// The four planned times of a schedule: hh:mm, or as stored.
QList<GridColumn> horas(EditItem item)
{
    // Only the way the value is shown varies between callers: the schedule and calendar reports
    // pass EditItem::Time, the plan report EditItem::None. The calling SELECT has to return all
    // four fields under these names.
    return {column("Entrada", QStringLiteral("Entrada "), 70, item),
            column("Salida", QStringLiteral("Salida "), 70, item),
            column("EntradaComida", QStringLiteral("Comida (inicio)"), 95, item),
            column("SalidaComida", QStringLiteral("Comida (fin)"), 85, item)};
}

// The figures appear as stored, with no decode table. A report that appends this set must select
// the three fields, either by listing them itself or through kCamposHorario.
QList<GridColumn> minutosYTolerancia()
{
    return {column("MinutosPorTrabajar", QStringLiteral("Minutos por Trabajar"), 130, EditItem::Label),
            column("MinutosParaComida", QStringLiteral("Minutos para Comida"), 130, EditItem::Label),
            column("Tolerancia", QStringLiteral("Tolerancia "), 80, EditItem::Label)};
}

// Minutes of the windows around each mark, under the schedule window's
// abbreviations.
QList<GridColumn> ventanas()
{
    // Each abbreviation follows its field name: EA is EntradaAntes, and ECD is
    // EntradaComidaDespues, the minutes after the start of the meal. The eight fields also stand
    // in kCamposHorario and in the SELECT of reporteHorarios, so a window added here has to be
    // added in both.
    return {column("EntradaAntes", QStringLiteral("EA"), 45, EditItem::Label),
            column("EntradaDespues", QStringLiteral("ED"), 45, EditItem::Label),
            column("SalidaAntes", QStringLiteral("SA"), 45, EditItem::Label),
            column("SalidaDespues", QStringLiteral("SD"), 45, EditItem::Label),
            column("EntradaComidaAntes", QStringLiteral("ECA"), 45, EditItem::Label),
            column("EntradaComidaDespues", QStringLiteral("ECD"), 45, EditItem::Label),
            column("SalidaComidaAntes", QStringLiteral("SCA"), 45, EditItem::Label),
            column("SalidaComidaDespues", QStringLiteral("SCD"), 45, EditItem::Label)};
}

// The schedule columns a calendar or plan row takes from Horarios H.
const char* const kCamposHorario =
    "H.DescripcionHorario, H.Tipo, H.Entrada, H.Salida, H.EntradaComida, H.SalidaComida, "
    "H.MinutosPorTrabajar, H.MinutosParaComida, H.Tolerancia, "
    "H.EntradaAntes, H.EntradaDespues, H.SalidaAntes, H.SalidaDespues, "
    "H.EntradaComidaAntes, H.EntradaComidaDespues, H.SalidaComidaAntes, H.SalidaComidaDespues";

} // namespace

// Lists the schedules straight from Horarios, one row each, without joins or grouping. It names
// the fields itself instead of using kCamposHorario, because there is no alias H here and it also
// needs the key and the modification date.
GridReportDef reporteHorarios()
{
    GridReportDef d;
    d.windowClass = QStringLiteral("TfraReporteHorarios");
    d.caption = QStringLiteral("Reporte Horarios");
    d.area = QStringLiteral("Reporte Horarios");
    d.exportTitle = QStringLiteral("Tarvex Horarios");
    d.statement = QStringLiteral(
        "Select ClaveHorario, DescripcionHorario, Tipo, Entrada, Salida, EntradaComida, SalidaComida, "
        "MinutosPorTrabajar, MinutosParaComida, Tolerancia, Fecha, "
        "EntradaAntes, EntradaDespues, SalidaAntes, SalidaDespues, "
        "EntradaComidaAntes, EntradaComidaDespues, SalidaComidaAntes, SalidaComidaDespues "
        "From Horarios");
    d.order = QStringLiteral("Order By ClaveHorario");
    d.columns = {column("ClaveHorario", QStringLiteral("Clave Horario"), 95, EditItem::Label),
                 column("DescripcionHorario", QStringLiteral("Descripción"), 220, EditItem::LabelLeft),
                 tipoHorario("Tipo")};
    // The shared sets are appended in display order, with the modification date placed between the
    // tolerance and the windows.
    d.columns << horas(EditItem::Time) << minutosYTolerancia()
              << column("Fecha", QStringLiteral("Fecha Modificación"), 140, EditItem::DateTime) << ventanas();
    return d;
}

// Lists the turns of the calendars, one row per week and day, grouped by calendar. The rows come
// from CalendarioDetalle and both joins are left joins, so a turn whose schedule is missing is
// still listed, with its schedule columns empty.
GridReportDef reporteCalendarios()
{
    GridReportDef d;
    d.windowClass = QStringLiteral("TfraReporteCalendarios");
    d.caption = QStringLiteral("Reporte Calendarios");
    d.area = QStringLiteral("Reporte Calendarios");
    d.exportTitle = QStringLiteral("Tarvex Calendarios");
    // The group text holds the whole key, whatever its number of digits; a
    // turn of a calendar that is no row groups under an empty text.
    d.statement = QStringLiteral(
                      "Select Cast(D.ClaveCalendario As VarChar(11)) || ' ' || M.DescripcionCalendario As Calendario, "
                      "D.Semana, D.Dia, D.ClaveHorario, M.Fecha, ")
                  + QLatin1String(kCamposHorario)
                  + QStringLiteral(
                      " From CalendarioDetalle D "
                      "Left Join Horarios H On H.ClaveHorario = D.ClaveHorario "
                      "Left Join CalendarioMaestro M On M.ClaveCalendario = D.ClaveCalendario");
    // Sorting uses the numeric key and not the group text, which would put "10 ..." before "2
    // ...". It also keeps the turns of one calendar together, in week and day order.
    d.order = QStringLiteral("Order By D.ClaveCalendario, D.Semana, D.Dia");

    // Days are stored as 1 for Monday to 7 for Sunday, so a stored 3 shows "Miercoles".
    GridColumn dia = column("Dia", QStringLiteral("Día"), 85, EditItem::Label);
    dia.decode = {{1, QStringLiteral("Lunes")},   {2, QStringLiteral("Martes")}, {3, QStringLiteral("Miercoles")},
                  {4, QStringLiteral("Jueves")},  {5, QStringLiteral("Viernes")}, {6, QStringLiteral("Sabado")},
                  {7, QStringLiteral("Domingo")}};
    // Setting decodeOther keeps a day outside 1 to 7 from showing its bare number, which is what a
    // decoded column without it does (see tipoHorario).
    dia.decodeOther = QString();
    // Fecha is the modification date of the calendar, M.Fecha. kCamposHorario leaves out the
    // schedule's own Fecha, so the name stays unambiguous in the result.
    d.columns = {column("Semana", QStringLiteral("Semana "), 65, EditItem::Label),
                 dia,
                 column("ClaveHorario", QStringLiteral("Clave Horario"), 95, EditItem::Label),
                 column("DescripcionHorario", QStringLiteral("Descripción"), 200, EditItem::LabelLeft),
                 tipoHorario("Tipo"),
                 column("Fecha", QStringLiteral("Fecha Modificación"), 125, EditItem::Date)};
    d.columns << horas(EditItem::Time) << minutosYTolerancia() << ventanas()
              << hiddenColumn("Calendario", QStringLiteral("Calendario "));
    // The grouping names a field that is also in the column list as a hidden column: its text
    // heads the group and is not repeated in each row.
    d.grouping = {QStringLiteral("Calendario")};
    return d;
}

// Lists the holidays grouped by year. The year is not a stored field: the SELECT derives it from
// the date, so a holiday on 1 May 2024 falls in group 2024.
GridReportDef reporteFestivos()
{
    GridReportDef d;
    d.windowClass = QStringLiteral("TfraReporteFestivos");
    d.caption = QStringLiteral("Reporte Festivos");
    d.area = QStringLiteral("Reporte Días Festivos");
    d.exportTitle = QStringLiteral("Tarvex Días Festivos");
    d.statement = QStringLiteral(
        "Select Extract(Year From Fecha) As Anio, Fecha, DescripcionFestivo, Tipo From Festivos");
    // Date order also puts the years in ascending order, so the rows of one year group follow each
    // other.
    d.order = QStringLiteral("Order By Fecha");
    GridColumn tipo = column("Tipo", QStringLiteral("Tipo"), 100, EditItem::Label);
    // Only 0 and 1 have their own text; another number, such as 2, shows "Especial" through
    // decodeOther.
    tipo.decode = {{0, QStringLiteral("Oficial")}, {1, QStringLiteral("No oficial")}};
    tipo.decodeOther = QStringLiteral("Especial");
    // Month, weekday and date all show the holiday's date as the grid
    // shows dates.
    d.columns = {column("Fecha", QStringLiteral("Mes"), 115),
                 column("Fecha", QStringLiteral("Día Semana"), 95),
                 column("Fecha", QStringLiteral("Fecha "), 95),
                 column("DescripcionFestivo", QStringLiteral("Descripción"), 380, EditItem::LabelLeft),
                 tipo,
                 hiddenColumn("Anio", QStringLiteral("Año"))};
    d.grouping = {QStringLiteral("Anio")};
    return d;
}

// Lists the days of the attendance plans with the schedule and calendar each day refers to,
// grouped by plan and then by year. The left joins keep a day whose plan, schedule or calendar row
// is missing; the columns taken from that row are then empty.
GridReportDef reportePlanes()
{
    GridReportDef d;
    d.windowClass = QStringLiteral("TfraReportePlanes");
    d.caption = QStringLiteral("Reporte Plan de Asistencia");
    d.area = QStringLiteral("Reporte Plan de Asistencia");
    d.exportTitle = QStringLiteral("Tarvex Plan de Asistencia");
    // Every day of every plan in one read; the grid groups them in memory.
    d.statement = QStringLiteral(
                      "Select Cast(P.ClavePlan As VarChar(11)) || ' ' || M.DescripcionPlan As PlanAsistencia, "
                      "Extract(Year From P.Fecha) As Anio, P.Fecha, P.ClaveHorario, P.ClaveCalendario, "
                      "C.DescripcionCalendario, ")
                  + QLatin1String(kCamposHorario)
                  + QStringLiteral(
                      " From PlanAsistenciaDetalle P "
                      "Left Join PlanAsistenciaMaestro M On M.ClavePlan = P.ClavePlan "
                      "Left Join Horarios H On H.ClaveHorario = P.ClaveHorario "
                      "Left Join CalendarioMaestro C On C.ClaveCalendario = P.ClaveCalendario");
    // This order matches the two grouping levels: plan first, then date, which also keeps the
    // years of a plan in sequence.
    d.order = QStringLiteral("Order By P.ClavePlan, P.Fecha");
    // The first three columns read the same Fecha and differ only in their EditItem: month, day
    // and full date.
    d.columns = {column("Fecha", QStringLiteral("Mes"), 135, EditItem::Mes),
                 column("Fecha", QStringLiteral("Día"), 50, EditItem::DateDay),
                 column("Fecha", QStringLiteral("Fecha "), 90, EditItem::Date),
                 tipoHorario("Tipo")};
    // Times are shown as stored here, unlike in the schedule and calendar reports.
    d.columns << horas(EditItem::None) << minutosYTolerancia()
              << column("ClaveHorario", QStringLiteral("Clave Horario"), 95, EditItem::Label)
              << column("DescripcionHorario", QStringLiteral("Descripción"), 200, EditItem::LabelLeft) << ventanas()
              << column("ClaveCalendario", QStringLiteral("Clave Calendario"), 110, EditItem::Label)
              << column("DescripcionCalendario", QStringLiteral("Descripción Calendario"), 200, EditItem::LabelLeft)
              << hiddenColumn("PlanAsistencia", QStringLiteral("Plan de Asistencia"))
              << hiddenColumn("Anio", QStringLiteral("Año"));
    // The order of the list is the nesting: a plan running from December 2023 to January 2024 gets
    // one plan group with the year groups 2023 and 2024 inside it.
    d.grouping = {QStringLiteral("PlanAsistencia"), QStringLiteral("Anio")};
    return d;
}

// Lists the incident catalogue, with each short description painted in the colours stored for that
// incident.
GridReportDef reporteCatalogoIncidencias()
{
    GridReportDef d;
    d.windowClass = QStringLiteral("TfraReporteCatalogoIncidencias");
    d.caption = QStringLiteral("Reporte Catálogo de Incidencias");
    d.area = QStringLiteral("Reporte Catálogo de Incidencias");
    d.exportTitle = QStringLiteral("Tarvex Catálogo de Incidencias");
    d.statement = QStringLiteral(
        "Select ClaveIncidencia, DescripcionIncidenciaCorta, DescripcionIncidencia, Tipo, ConGoceDeSueldo, Fecha, "
        "Red, Green, Blue, FontRed, FontGreen, FontBlue From CatalogoIncidencias");
    d.order = QStringLiteral("Order By ClaveIncidencia");

    GridColumn corta = column("DescripcionIncidenciaCorta", QStringLiteral("Descripción Corta"), 130);
    // The colour properties hold field names, not values, so each row supplies its own red, green
    // and blue. Those six fields must stay in the SELECT; they are in the column list only as
    // hidden columns.
    corta.backgroundRgb = {QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue")};
    corta.textRgb = {QStringLiteral("FontRed"), QStringLiteral("FontGreen"), QStringLiteral("FontBlue")};
    GridColumn tipo = column("Tipo", QStringLiteral("Tipo"), 130, EditItem::LabelLeft);
    // Codes 0 to 5 have a text. No decodeOther is set, so another code shows its number, as in
    // tipoHorario.
    tipo.decode = {{0, QStringLiteral("Justifica Día")}, {1, QStringLiteral("Justifica Entrada")},
                   {2, QStringLiteral("Justifica Salida")}, {3, QStringLiteral("Falta")},
                   {4, QStringLiteral("Sanción")},       {5, QStringLiteral("Vacaciones")}};
    GridColumn goce = column("ConGoceDeSueldo", QStringLiteral("¿Con Goce de Sueldo?"), 140, EditItem::Label);
    // Only 0 means without pay; any other number shows "Si".
    goce.decode = {{0, QStringLiteral("No")}};
    goce.decodeOther = QStringLiteral("Si");
    d.columns = {column("ClaveIncidencia", QStringLiteral("Clave Incidencia"), 110, EditItem::Label),
                 corta,
                 column("DescripcionIncidencia", QStringLiteral("Descripción Incidencia"), 290, EditItem::LabelLeft),
                 tipo,
                 goce,
                 column("Fecha", QStringLiteral("Fecha Modificación"), 140, EditItem::DateTime),
                 hiddenColumn("Red"),
                 hiddenColumn("Green"),
                 hiddenColumn("Blue"),
                 hiddenColumn("FontRed"),
                 hiddenColumn("FontGreen"),
                 hiddenColumn("FontBlue")};
    return d;
}

// Builds the definitions anew at each call, so a caller may change its copies freely. A new
// schedule report has to be added here as well to be part of the set.
QList<GridReportDef> scheduleReports()
{
    return {reporteHorarios(), reporteCalendarios(), reporteFestivos(), reportePlanes(), reporteCatalogoIncidencias()};
}

} // namespace tarvex::gridreport
