// The scene-photo list and the terminals report.
#include "terminals/logic/reportes_terminales.h"

#include "core/logic/restriction.h"
#include "dialogs/logic/picker.h"

namespace tarvex::terminals {

using gridreport::column;
using grid::EditItem;

// The aliases F, T and E in the statement are a contract with condicionesReporteFotos, whose
// conditions name F.Fecha and the employee alias E. The statement has no Where of its own and
// keeps its order in a separate field, so conditions can be added without editing the text.
gridreport::GridReportDef reporteFotos()
{
    gridreport::GridReportDef d;
    d.windowClass = QStringLiteral("TfrmReporteFotos");
    d.caption = QStringLiteral("Fotos de la Escena");
    d.area = QStringLiteral("Reporte Fotos");
    d.exportTitle = QStringLiteral("Tarvex Fotos");
    // Left joins keep a photo whose serial matches no terminal or whose ID matches no employee.
    // The Case and the Coalesce then turn the missing names into empty text instead of Null.
    d.statement = QStringLiteral("Select F.NumFoto, F.ID, Case When E.ClaveEmpleado Is Null Then '' Else ")
                  + dialogs::fullNameExpr(QStringLiteral("E"))
                  + QStringLiteral(" End As Nombre, Coalesce(T.Descripcion, '') As NombreTerminal, F.Fecha, F.Serial, F.Foto "
                                   "From Fotos F Left Join Terminales T On T.Serial = F.Serial "
                                   "Left Join Empleados E On E.ClaveEmpleado = F.ID");
    d.order = QStringLiteral("Order By F.Fecha Desc");
    // Nombre and NombreTerminal are names the statement gives its own expressions, so an alias
    // changed there has to be changed here too.
    d.columns = {column("NumFoto", QStringLiteral("Núm."), 60, EditItem::Label),
                 column("ID", QStringLiteral("Clave Empleado"), 115, EditItem::Label),
                 column("Nombre", QStringLiteral("Nombre"), 230),
                 column("NombreTerminal", QStringLiteral("Terminal"), 160),
                 column("Fecha", QStringLiteral("Fecha"), 140),
                 column("Serial", QStringLiteral("Serial"), 140),
                 column("Foto", QStringLiteral("Foto "), 110, EditItem::Image)};
    return d;
}

gridreport::GridReportDef reporteEstaciones()
{
    gridreport::GridReportDef d;
    d.windowClass = QStringLiteral("TfraReporteEstaciones");
    d.caption = QStringLiteral("Reporte Terminales");
    d.area = QStringLiteral("Reporte Estaciones");
    d.exportTitle = QStringLiteral("Tarvex Estaciones");
    d.statement = QStringLiteral("Select Estacion, Descripcion, Modelo, Serial, IP From Terminales");
    d.order = QStringLiteral("Order By Estacion");
    d.columns = {column("Estacion", QStringLiteral("Estación"), 80, EditItem::Label),
                 column("Descripcion", QStringLiteral("Descripción"), 260),
                 column("Modelo", QStringLiteral("Modelo "), 160),
                 column("Serial", QStringLiteral("Serial "), 180),
                 column("IP", QStringLiteral("IP "), 140)};
    return d;
}

// The single condition has two placeholders, so the values must be added in the order first day,
// last day.
gridreport::Conditions condicionesReporteFotos(const QDateTime& FechaINI, const QDateTime& FechaFIN,
                                               const core::LoginState& login)
{
    gridreport::Conditions c;
    c.where << QStringLiteral("F.Fecha Between ? And ?");
    // Only the dates of the boxes count: 5 March 14:30 to 6 March 09:00 becomes 5 March
    // 00:00:00.001 to 6 March 23:59:59.999.
    c.values << std::pair<QString, QVariant>{QString(), QDateTime(FechaINI.date(), QTime(0, 0, 0, 1))}
             << std::pair<QString, QVariant>{QString(), QDateTime(FechaFIN.date(), QTime(23, 59, 59, 999))};
    // The restriction is built for alias E, the Empleados join of reporteFotos.
    c.add(core::restriccionEmpleados(login, QStringLiteral("E")));
    return c;
}

} // namespace tarvex::terminals
