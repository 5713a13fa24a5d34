/*
 * Builds the attendance punch report: its definition, its filter and the data for printing it.
 * reporteChecadas() gives the Select and the columns, and condicionesChecadas() limits it to a
 * range of days and to the employees the user may see. The two depend on the same aliases, C for
 * punches and E for employees. Once the rows are in the grid model, reportDataChecadas() copies
 * them into a report dataset, so printing uses the rows already read and runs no query.
 */
#include "dialogs/gridreport/logic/reporte_checadas.h"

#include "core/logic/login_state.h"
#include "core/logic/restriction.h"
#include "dialogs/logic/picker.h"
#include "platform/report/data.h"
#include "shared/version.h"

namespace tarvex::gridreport {

using grid::EditItem;
using grid::GridColumn;


// Most columns are computed in SQL, so the grid and the report templates receive finished texts.
GridReportDef reporteChecadas()
{
    // Station 0 reads "Registro Manual"; other stations take the terminal's description. The punch
    // type falls back from its description to its number as text, then to a blank. Month and
    // weekday texts start with a number so that they sort by calendar: "02 Febrero" comes before
    // "10 Octubre", and Sunday, caught by the Else, gets 7 and ends the week. The execution type
    // stays null for a punch without a process, while an unknown value of an existing one gives
    // "?".
    GridReportDef d;
    d.windowClass = QStringLiteral("TfraReporteChecadas");
    d.caption = QStringLiteral("Reporte Checadas");
    d.area = QStringLiteral("Reporte Checadas");
    d.exportTitle = QStringLiteral("Tarvex Registros");
    // Every related row is optional, so every punch of the range is listed.
    d.statement = QStringLiteral(
        "Select C.ID, "
        "Trim(Case When C.Estacion = 0 Then 'Registro Manual' Else T.Descripcion End) As NombreTerminal, "
        "Trim(") + dialogs::fullNameExpr(QStringLiteral("E")) + QStringLiteral(") As Nombre, "
        "C.Fecha, "
        "Coalesce(Trim(TC.DescripcionTipoChecada), Cast(C.TipoChecada As VarChar(4)), ' ') As TipoChecada, "
        "Extract(Year From C.Fecha) As Ano, "
        "Trim(Case Extract(Month From C.Fecha) When 1 Then '01 Enero' When 2 Then '02 Febrero' When 3 Then '03 Marzo' "
        "When 4 Then '04 Abril' When 5 Then '05 Mayo' When 6 Then '06 Junio' When 7 Then '07 Julio' "
        "When 8 Then '08 Agosto' When 9 Then '09 Septiembre' When 10 Then '10 Octubre' "
        "When 11 Then '11 Noviembre' Else '12 Diciembre' End) As Mes, "
        "Extract(Day From C.Fecha) As DiaMes, "
        "Trim(Case Extract(WeekDay From C.Fecha) When 1 Then '1 Lunes' When 2 Then '2 Martes' "
        "When 3 Then '3 Miercoles' When 4 Then '4 Jueves' When 5 Then '5 Viernes' When 6 Then '6 Sabado' "
        "Else '7 Domingo' End) As DiaSemana, "
        "Extract(YearDay From C.Fecha) As DiaAno, "
        "Trim(Case When C.Serial = 'Registro Manual' Then '' Else TV.DescripcionVerificacion End) As TipoVerificacion, "
        "C.WorkCode, UT.UserType As \"Clave Rol\", R.DescripcionRol, E.ClaveDepartamento, "
        "D.DescripcionDepartamento, C.Serial, C.Modelo, C.IP, C.Foto, C.Envios, C.FechaEnvio, "
        "Trim(Case C.TipoEnvio When 0 Then '' When 1 Then 'Por Enlace con otro sistema' When 2 Then 'Por Archivo' "
        "When 3 Then 'Por FTP' When 4 Then 'Por email' Else '?' End) As TipoEnvio, "
        "C.ID_Programa, C.ID_ProgramaDia, C.ID_Proceso, PR.FechaINI As InicioProceso, PR.FechaFIN As FinProceso, "
        "PG.TipoProceso, TP.DescripcionTipoProceso, "
        "Trim(Case When PR.ID_Proceso Is Null Then Null When PR.TipoEjecucion = 0 Then 'Manual' "
        "When PR.TipoEjecucion = 1 Then 'Programada' Else '?' End) As TipoEjecucion, "
        "E.ClavePlan, PM.DescripcionPlan "
        "From Checadas C "
        "Left Join Terminales T On T.Estacion = C.Estacion "
        "Left Join Empleados E On E.ClaveEmpleado = C.ID "
        "Left Join UsuariosTerminal UT On UT.ID = C.ID "
        "Left Join Roles R On R.ClaveRol = UT.UserType "
        "Left Join Departamentos D On D.ClaveDepartamento = E.ClaveDepartamento "
        "Left Join PlanAsistenciaMaestro PM On PM.ClavePlan = E.ClavePlan "
        "Left Join TipoChecada TC On TC.TipoChecada = C.TipoChecada "
        "Left Join TipoVerificacion TV On TV.Verificacion = C.Verificacion "
        "Left Join Procesos PR On PR.ID_Proceso = C.ID_Proceso "
        "Left Join Programas PG On PG.ID_Programa = C.ID_Programa "
        "Left Join TipoProceso TP On TP.TipoProceso = PG.TipoProceso");
    // NumChecada settles the order of punches with the same date and time.
    d.order = QStringLiteral("Order By C.Fecha, C.NumChecada");
    GridColumn fecha = column("Fecha", QStringLiteral("Fecha"), 120, EditItem::DateTime);
    // Fields must match the result names exactly, including the space in "Clave Rol", which the
    // Select quotes for that reason.
    d.columns = {
        column("ID", QStringLiteral("ID"), 60, EditItem::Label),
        column("NombreTerminal", QStringLiteral("Descripción Terminal"), 160),
        column("Nombre", QStringLiteral("Nombre"), 230),
        fecha,
        column("TipoChecada", QStringLiteral("Tipo Checada"), 110),
        column("Ano", QStringLiteral("Año"), 50, EditItem::Label),
        column("Mes", QStringLiteral("Mes"), 100),
        column("DiaMes", QStringLiteral("Día Mes"), 60, EditItem::Label),
        column("DiaSemana", QStringLiteral("Día Semana"), 100),
        column("TipoVerificacion", QStringLiteral("Tipo Verificación"), 120),
        column("WorkCode", QStringLiteral("WorkCode"), 70, EditItem::Label),
        column("Clave Rol", QStringLiteral("Clave Rol"), 70, EditItem::Label),
        column("DescripcionRol", QStringLiteral("Descripción Rol"), 120),
        column("ClaveDepartamento", QStringLiteral("Clave Departamento"), 90, EditItem::Label),
        column("DescripcionDepartamento", QStringLiteral("Descripción Departamento"), 180),
        column("Serial", QStringLiteral("Serial"), 130),
        column("Modelo", QStringLiteral("Modelo"), 110),
        column("IP", QStringLiteral("IP"), 110),
        column("ClavePlan", QStringLiteral("Clave Plan"), 70, EditItem::Label),
        column("DescripcionPlan", QStringLiteral("Plan"), 150),
        // Kept for the photo panel and the report templates.
        hiddenColumn("DiaAno", QStringLiteral("Día Año")),
        hiddenColumn("Foto", QStringLiteral("Foto ")),
        hiddenColumn("Envios", QStringLiteral("Envios")),
        hiddenColumn("FechaEnvio", QStringLiteral("FechaEnvio")),
        hiddenColumn("TipoEnvio", QStringLiteral("TipoEnvio")),
        hiddenColumn("ID_Programa", QStringLiteral("ID_Programa")),
        hiddenColumn("ID_ProgramaDia", QStringLiteral("ID_ProgramaDia")),
        hiddenColumn("ID_Proceso", QStringLiteral("ID_Proceso")),
        hiddenColumn("InicioProceso", QStringLiteral("InicioProceso")),
        hiddenColumn("FinProceso", QStringLiteral("FinProceso")),
        hiddenColumn("TipoProceso", QStringLiteral("TipoProceso")),
        hiddenColumn("DescripcionTipoProceso", QStringLiteral("DescripcionTipoProceso")),
        hiddenColumn("TipoEjecucion", QStringLiteral("TipoEjecucion")),
    };
    return d;
}

// Returns the conditions for one reading. They refer to C and E, so they only fit the statement of
// reporteChecadas().
Conditions condicionesChecadas(const QDateTime& fechaINI, const QDateTime& fechaFIN, const core::LoginState& login)
{
    Conditions c;
    // Condiciones gathers "?" fragments with their values; c.add() then moves both into the form
    // that buildStatement() and the binding use.
    core::Condiciones w;
    // Only the dates of the arguments count. From 5 March 14:30 to 7 March 09:00, the bounds
    // become 5 March 00:00:00.001 and 7 March 23:59:59.999, so the hours passed in do not cut the
    // last day short. This condition is added first, so its two values are bound first.
    w.add(QStringLiteral("C.Fecha Between ? And ?"),
          {QDateTime(fechaINI.date(), QTime(0, 0, 0, 1)), QDateTime(fechaFIN.date(), QTime(23, 59, 59, 999))});
    // A punch of a user ID that is no employee has no organisation: a
    // restricted user does not see it.
    w.add(core::restriccionEmpleados(login, QStringLiteral("E")));
    c.add(w);
    return c;
}

// Copies the whole model, hidden columns included, since the templates can use fields such as the
// photo that the grid does not show.
report::ReportData reportDataChecadas(const grid::GridModel& model, const QString& empresa)
{
    QStringList campos;
    for (const grid::GridColumn& c : model.columns())
        campos << c.field;
    // Templates find the rows by this dataset name and the field names, so changing either affects
    // them.
    report::Dataset filas(QStringLiteral("frxDBDataset"), campos);
    filas.reserve(model.sourceRowCount());
    // Goes by source rows, the same count used for the reserve above.
    for (int r = 0; r < model.sourceRowCount(); ++r) {
        // Values are added in the order of campos, because a row is matched to its fields by
        // position.
        QVector<QVariant> v;
        for (int c = 0; c < campos.size(); ++c)
            v << model.value(r, c);
        filas.addRow(v);
    }
    report::ReportData d;
    d.addDataset(filas);
    // Defines these names with empty text so that a template mentioning one finds a variable;
    // neither connection details nor the date range reach this function.
    for (const char* nombre : {"DataBaseName", "UserName", "Password", "FechaINI", "FechaFIN"})
        d.setVariable(QString::fromLatin1(nombre), QString());
    // The company name comes from the caller, while the version is the program's own.
    d.setVariable(QStringLiteral("Empresa"), empresa);
    d.setVariable(QStringLiteral("Version"), VersionPrograma());
    return d;
}

} // namespace tarvex::gridreport
