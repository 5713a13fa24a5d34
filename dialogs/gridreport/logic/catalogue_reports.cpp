/*
 * Describes five catalogue listings as data: each function fills a GridReportDef with window
 * texts, a Select, an Order By and the grid columns. Nothing is read here; the definition is later
 * turned into SQL by buildStatement() and its columns are given to the grid model. Column fields
 * are tied to the Select by name, so a renamed result column has to change in both places. The
 * statement and order stay apart because any conditions are inserted between them.
 */
#include "dialogs/gridreport/logic/catalogue_reports.h"

#include "dialogs/logic/picker.h"

namespace tarvex::gridreport {

using grid::EditItem;
using grid::GridColumn;

// The only listing here with joins. Departamentos is joined to itself for the parent's
// description, and to Empleados for the head's name.
GridReportDef reporteDepartamentos()
{
    // Left joins keep departments that have no parent or no matching employee; inner joins would
    // drop them from the list. NullIf turns a name that is blank after trimming into null.
    GridReportDef d;
    d.windowClass = QStringLiteral("TfraReporteDepartamentos");
    d.caption = QStringLiteral("Reporte Departamentos");
    d.area = QStringLiteral("Reporte Departamentos");
    d.exportTitle = QStringLiteral("Tarvex Departamentos");
    // A department without a head has no head's name.
    d.statement =
        QStringLiteral("Select D.ClaveDepartamento, D.DescripcionDepartamentoCorta, D.DescripcionDepartamento, "
                       "NullIf(Trim(")
        + dialogs::fullNameExpr(QStringLiteral("E"))
        + QStringLiteral(
            "), '') As NombreTitular, "
            "D.Jerarquia, D.ClavePadre, P.DescripcionDepartamento As DescripcionPadre, D.CuentaContable, "
            "D.Red, D.Green, D.Blue, D.FontRed, D.FontGreen, D.FontBlue "
            "From Departamentos D "
            "Left Join Departamentos P On P.ClaveDepartamento = D.ClavePadre "
            "Left Join Empleados E On E.ClaveEmpleado = D.Titular");
    // The D prefix is required, because the parent P is the same table and has a column of the
    // same name.
    d.order = QStringLiteral("Order By D.ClaveDepartamento");

    GridColumn corta = column("DescripcionDepartamentoCorta", QStringLiteral("Descripción Corta"), 130);
    // These are field names, not colour values: each row takes its own colours from the named
    // columns, so those columns must be in the list below even though they are hidden.
    corta.backgroundRgb = {QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue")};
    corta.textRgb = {QStringLiteral("FontRed"), QStringLiteral("FontGreen"), QStringLiteral("FontBlue")};
    GridColumn jerarquia = column("Jerarquia", QStringLiteral("Jerarquía"), 100, EditItem::Label);
    // The grid shows the text in place of the stored number: 1 reads "Directa", while a value
    // outside the three, such as 5, reads "?".
    jerarquia.decode = {{0, QStringLiteral("Dependiente")}, {1, QStringLiteral("Directa")}, {2, QStringLiteral("La más alta")}};
    jerarquia.decodeOther = QStringLiteral("?");
    // NombreTitular and DescripcionPadre are aliases given in the Select, not columns of
    // Departamentos. The six hidden entries feed the colours of the short description.
    d.columns = {
        column("ClaveDepartamento", QStringLiteral("Clave Departamento"), 130, EditItem::Label),
        corta,
        column("DescripcionDepartamento", QStringLiteral("Descripción Departamento"), 220),
        column("NombreTitular", QStringLiteral("Jefe o Responsable"), 220),
        jerarquia,
        column("ClavePadre", QStringLiteral("Depende de (Clave)"), 130, EditItem::Label),
        column("DescripcionPadre", QStringLiteral("Depende de"), 220),
        column("CuentaContable", QStringLiteral("Cuenta Contable"), 130),
        hiddenColumn("Red"),
        hiddenColumn("Green"),
        hiddenColumn("Blue"),
        hiddenColumn("FontRed"),
        hiddenColumn("FontGreen"),
        hiddenColumn("FontBlue"),
    };
    return d;
}

// A single table without aliases, so the order can use the bare key name.
GridReportDef reportePuestos()
{
    GridReportDef d;
    d.windowClass = QStringLiteral("TfraReportePuestos");
    d.caption = QStringLiteral("Reporte Puestos");
    d.area = QStringLiteral("Reporte Puestos");
    d.exportTitle = QStringLiteral("Tarvex Puestos");
    d.statement = QStringLiteral(
        "Select ClavePuesto, DescripcionPuestoCorta, DescripcionPuesto, SalarioDiario From Puestos");
    d.order = QStringLiteral("Order By ClavePuesto");
    d.columns = {
        column("ClavePuesto", QStringLiteral("Clave Puesto"), 95, EditItem::Label),
        column("DescripcionPuestoCorta", QStringLiteral("Descripción Corta"), 130),
        column("DescripcionPuesto", QStringLiteral("Descripción Puesto"), 260),
        column("SalarioDiario", QStringLiteral("Salario "), 110, EditItem::Currency),
    };
    return d;
}

// Same pattern as the positions, with only the key and the two descriptions.
GridReportDef reporteSucursales()
{
    GridReportDef d;
    d.windowClass = QStringLiteral("TfraReporteSucursales");
    d.caption = QStringLiteral("Reporte Sucursales");
    d.area = QStringLiteral("Reporte Sucursales");
    d.exportTitle = QStringLiteral("Tarvex Sucursales");
    d.statement = QStringLiteral(
        "Select ClaveSucursal, DescripcionSucursalCorta, DescripcionSucursal From Sucursales");
    d.order = QStringLiteral("Order By ClaveSucursal");
    d.columns = {
        column("ClaveSucursal", QStringLiteral("Clave Sucursal"), 95, EditItem::Label),
        column("DescripcionSucursalCorta", QStringLiteral("Descripción Corta"), 130),
        column("DescripcionSucursal", QStringLiteral("Descripción Sucursal"), 260),
    };
    return d;
}

// Follows the branches and adds the accounting account, which is shown as a plain column.
GridReportDef reporteCentrosDeCosto()
{
    GridReportDef d;
    d.windowClass = QStringLiteral("TfraReporteCentrosDeCosto");
    d.caption = QStringLiteral("Reporte Centros de Costo");
    d.area = QStringLiteral("Reporte Centros de Costo");
    d.exportTitle = QStringLiteral("Tarvex Centros de Costo");
    // The two literals are joined by the compiler, so the space at the end of the first one keeps
    // the column name apart from "From".
    d.statement = QStringLiteral(
        "Select ClaveCentroDeCosto, DescripcionCentroDeCostoCorta, DescripcionCentroDeCosto, CuentaContable "
        "From CentrosDeCosto");
    d.order = QStringLiteral("Order By ClaveCentroDeCosto");
    d.columns = {
        column("ClaveCentroDeCosto", QStringLiteral("Clave Centro de Costo"), 150, EditItem::Label),
        column("DescripcionCentroDeCostoCorta", QStringLiteral("Descripción Corta"), 130),
        column("DescripcionCentroDeCosto", QStringLiteral("Descripción Centro de Costo"), 260),
        column("CuentaContable", QStringLiteral("Cuenta Contable"), 130),
    };
    return d;
}

// The window class starts with "Tfrm" here and with "Tfra" in the other four; the name identifies
// the window, so it must be kept as spelled.
GridReportDef reporteTipoDocumento()
{
    GridReportDef d;
    d.windowClass = QStringLiteral("TfrmReporteTipoDocumento");
    d.caption = QStringLiteral("Reporte de Tipos de Documentos");
    d.area = QStringLiteral("Reporte de Tipos de Documentos");
    d.exportTitle = QStringLiteral("Tarvex Tipos de Documentos");
    d.statement = QStringLiteral("Select ClaveDocumento, Descripcion From TipoDocumento");
    d.order = QStringLiteral("Order By ClaveDocumento");
    d.columns = {
        column("ClaveDocumento", QStringLiteral("Clave"), 80, EditItem::Label),
        column("Descripcion", QStringLiteral("Descripción"), 320),
    };
    return d;
}

// Builds new definitions at each call and returns them by value, so a caller can change its copy
// without affecting another. A report added to this file appears in the list only if it is also
// added here.
QList<GridReportDef> catalogueReports()
{
    return {reporteDepartamentos(), reportePuestos(), reporteSucursales(), reporteCentrosDeCosto(),
            reporteTipoDocumento()};
}

} // namespace tarvex::gridreport
