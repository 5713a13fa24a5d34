// Positions, branches, cost centres and departments: captions, rights,
// audit concepts, messages and log lines of each member.
#include "dialogs/catalogue/logic/members.h"

namespace tarvex::catalogue {

namespace {

// Builds the descriptions from which the catalogue window and its controller work, one function
// for each catalogue. Each function starts from base(), which fills the identity of the catalogue
// and derives its widget names, then appends the fields and sets the audit concepts, the messages
// and the log lines. texto() makes a field with an edit of its own and entero() one without. The
// order of the fields matters: the window keeps its edits by the same index, lays them out in that
// order and gives the focus to the first one after "Nuevo". Nothing here reads the database; each
// call returns a fresh value.
CatalogueField texto(const QString& column, const QString& caption, const QString& label, int maxLength)
{
    CatalogueField f;
    f.column = column;
    f.caption = caption;
    f.label = label;
    f.editName = QStringLiteral("ed") + column;
    f.maxLength = maxLength;
    return f;
}

// A column kept by a member's own widgets, not by an edit of the base panel.
CatalogueField entero(const QString& column, const QString& caption, bool visible = true)
{
    // label and editName stay unset on purpose. An empty label makes CatalogueWindow::construye()
    // store nullptr instead of an edit, and leePanel() and muestraPanel() then skip the field, so
    // its value passes through the base panel untouched.
    CatalogueField f;
    f.column = column;
    f.caption = caption;
    f.kind = FieldKind::Integer;
    // llenaLista() copies this flag to the grid column, so a hidden field can still carry data for
    // the row.
    f.visible = visible;
    return f;
}

// Derives the widget names from the key column: ClavePuesto gives the edit edClavePuesto and the
// label lblClavePuesto. The export title is the caption with a prefix, for example "Tarvex
// Puestos". Renaming a key column therefore renames the two widgets as well.
CatalogueDef base(const QString& windowClass, const QString& caption, int right, const QString& table,
                  const QString& keyColumn, const QString& keyCaption)
{
    CatalogueDef d;
    d.windowClass = windowClass;
    d.caption = caption;
    d.right = right;
    d.table = table;
    d.keyColumn = keyColumn;
    d.keyCaption = keyCaption;
    d.keyEditName = QStringLiteral("ed") + keyColumn;
    d.keyLabelName = QStringLiteral("lbl") + keyColumn;
    d.exportTitle = QStringLiteral("Tarvex ") + caption;
    return d;
}

} // namespace

CatalogueDef puestosDef()
{
    // The right and the audit concepts are kept in different members of the description, so equal
    // numbers do not clash: 35 is the right here and the conceptoAlta of Sucursales below.
    CatalogueDef d = base(QStringLiteral("TfraPuestos"), QStringLiteral("Puestos"), 35, QStringLiteral("Puestos"),
                          QStringLiteral("ClavePuesto"), QStringLiteral("Clave Puesto"));
    // The lengths become the edits' maximum input length in construye(), so the short description
    // stops accepting characters after 20.
    d.fields << texto(QStringLiteral("DescripcionPuesto"), QStringLiteral("Descripción"), QStringLiteral("Descripción: "), 100)
             << texto(QStringLiteral("DescripcionPuestoCorta"), QStringLiteral("Descripción Corta"), QStringLiteral("Desc. Corta: "), 20);
    // Filled by hand because neither helper sets the Money kind or a display format. The Money
    // kind gives the edit its numeric validator and makes the window convert between text and
    // double through textoDinero() and leeDinero().
    CatalogueField salario;
    salario.column = QStringLiteral("SalarioDiario");
    salario.caption = QStringLiteral("Salario Diario");
    salario.label = QStringLiteral("Salario Diario: ");
    salario.editName = QStringLiteral("edSalarioDiario");
    salario.kind = FieldKind::Money;
    // The format groups digits with spaces, and leeDinero() removes spaces before it parses, so a
    // text such as "1 234.50" reads back as 1234.5. A format that grouped with commas would break
    // this, because a comma is read as a decimal point.
    salario.displayFormat = kFormatoSalario;
    d.fields << salario;
    // The concepts run in blocks of three, in the order alta, cambio, baja: 29 to 31 for
    // departments, 32 to 34 here, 35 to 37 for branches and 38 to 40 for cost centres. A new
    // catalogue needs numbers outside these blocks.
    d.conceptoAlta = 32;
    d.conceptoCambio = 33;
    d.conceptoBaja = 34;
    d.texts.sinClave = QStringLiteral("Para registrar un nuevo Puesto oprima el botón Nuevo");
    d.texts.errorAlta = QStringLiteral("Error al añadir el puesto, consulte la bitácora");
    d.texts.errorCambio = QStringLiteral("Error al modificar el puesto, consulte la bitácora");
    d.texts.suprimirSinClave = QStringLiteral("Seleccione el Puesto que desea suprimir");
    d.texts.suprimirNoExiste = QStringLiteral("El Puesto ya ha sido suprimido o no existe");
    d.texts.errorBaja = QStringLiteral("Error al suprimir el Puesto, consulte la bitácora");
    d.texts.suprimido = QStringLiteral("¡Se suprimió el puesto de la DB!");
    // Set for this catalogue alone; the other three keep the default of CatalogueDef.
    d.texts.captionErrorBaja = QStringLiteral("Tarvex Server");
    // The opening error is one string that carries its bars inside the text, while the log entries
    // after it are given as two separate parts.
    d.logAbrir = QStringLiteral("|Tarvex|Error al abrir la tabla de Puestos");
    d.logLista = {QStringLiteral("Tarvex"), QStringLiteral("Error al leer la tabla de Puestos")};
    d.logConsulta = {QStringLiteral("Puestos"), QStringLiteral("Error al leer la tabla Puestos")};
    d.logAlta = {QStringLiteral("Puestos"), QStringLiteral("Error al actualizar el Puesto en la DB")};
    d.logCambio = {QStringLiteral("Puestos"), QStringLiteral("Error al modificar el puesto en la DB")};
    d.logBaja = {QStringLiteral("Puestos"), QStringLiteral("Error al suprimir el puesto")};
    return d;
}

CatalogueDef sucursalesDef()
{
    // Same shape as Puestos without the salary: two text fields, both with an edit in the panel.
    CatalogueDef d = base(QStringLiteral("TfraSucursales"), QStringLiteral("Sucursales"), 36, QStringLiteral("Sucursales"),
                          QStringLiteral("ClaveSucursal"), QStringLiteral("Clave Sucursal"));
    d.fields << texto(QStringLiteral("DescripcionSucursal"), QStringLiteral("Descripción"), QStringLiteral("Descripción: "), 100)
             << texto(QStringLiteral("DescripcionSucursalCorta"), QStringLiteral("Descripción Corta"), QStringLiteral("Desc. Corta: "), 20);
    d.conceptoAlta = 35;
    d.conceptoCambio = 36;
    d.conceptoBaja = 37;
    d.texts.sinClave = QStringLiteral("Para registrar un nuevo Sucursal oprima el botón Nuevo");
    d.texts.errorAlta = QStringLiteral("Error al añadir el sucursal, consulte la bitácora");
    d.texts.errorCambio = QStringLiteral("Error al modificar el sucursal, consulte la bitácora");
    d.texts.suprimirSinClave = QStringLiteral("Seleccione el sucursal que desea suprimir");
    d.texts.suprimirNoExiste = QStringLiteral("El sucursal ya ha sido suprimido o no existe");
    d.texts.errorBaja = QStringLiteral("Error al suprimir el sucursal, consulte la bitácora");
    d.texts.suprimido = QStringLiteral("¡Se suprimió el sucursal de la DB!");
    d.logAbrir = QStringLiteral("|Tarvex|Error al abrir la tabla de Sucursales");
    d.logLista = {QStringLiteral("Tarvex"), QStringLiteral("Error al leer la tabla de Sucursales")};
    d.logConsulta = {QStringLiteral("Sucursales"), QStringLiteral("Error al leer la tabla Sucursales")};
    d.logAlta = {QStringLiteral("Sucursales"), QStringLiteral("Error al actualizar la Sucursal en la DB")};
    d.logCambio = {QStringLiteral("Sucursales"), QStringLiteral("Error al modificar la Sucursal en la DB")};
    d.logBaja = {QStringLiteral("Sucursales"), QStringLiteral("Error al suprimir la Sucursal")};
    return d;
}

CatalogueDef centrosDeCostoDef()
{
    // The table name and the caption differ here. The grid's object name comes from the table,
    // gcCentrosDeCosto, while the window title and the export title come from the caption.
    CatalogueDef d = base(QStringLiteral("TfraCentrosDeCosto"), QStringLiteral("Centros de Costo"), 37,
                          QStringLiteral("CentrosDeCosto"), QStringLiteral("ClaveCentroDeCosto"),
                          QStringLiteral("Clave Centro De Costo"));
    d.fields << texto(QStringLiteral("DescripcionCentroDeCosto"), QStringLiteral("Descripción"), QStringLiteral("Descripción: "), 100)
             << texto(QStringLiteral("DescripcionCentroDeCostoCorta"), QStringLiteral("Descripción Corta"), QStringLiteral("Desc. Corta: "), 20)
             << texto(QStringLiteral("CuentaContable"), QStringLiteral("Cuenta Contable"), QStringLiteral("Cuenta Contable: "), 40);
    d.conceptoAlta = 38;
    d.conceptoCambio = 39;
    d.conceptoBaja = 40;
    d.texts.sinClave = QStringLiteral("Para registrar un nuevo Centro de Costo oprima el botón Nuevo");
    d.texts.errorAlta = QStringLiteral("Error al añadir el Centro de Costo, consulte la bitácora");
    d.texts.errorCambio = QStringLiteral("Error al modificar el Centro de Costo, consulte la bitácora");
    d.texts.suprimirSinClave = QStringLiteral("Seleccione el Centro de Costo que desea suprimir");
    d.texts.suprimirNoExiste = QStringLiteral("El Centro de Costo ya ha sido suprimido o no existe");
    d.texts.errorBaja = QStringLiteral("Error al suprimir el Centro de Costo, consulte la bitácora");
    d.texts.suprimido = QStringLiteral("¡Se suprimió el Centro de Costo de la DB!");
    d.logAbrir = QStringLiteral("|Tarvex|Error al abrir la tabla de Centros de Costo");
    d.logLista = {QStringLiteral("Tarvex"), QStringLiteral("Error al leer la tabla de Centros de Costo")};
    d.logConsulta = {QStringLiteral("Centros De Costo"), QStringLiteral("Error al leer la tabla CentrosDeCosto")};
    d.logAlta = {QStringLiteral("Centros de Costo"), QStringLiteral("Error al actualizar el Centro de Costo en la DB")};
    d.logCambio = {QStringLiteral("Centros de Costo"), QStringLiteral("Error al modificar el Centro de Costo en la DB")};
    d.logBaja = {QStringLiteral("Centros de Costo"), QStringLiteral("Error al suprimir el Centro de Costo")};
    return d;
}

CatalogueDef departamentosDef()
{
    // The key caption is only the heading of the key column in the list; the panel's own row label
    // for the key is fixed in construye().
    CatalogueDef d = base(QStringLiteral("TfraDepartamentos"), QStringLiteral("Departamentos"), 33,
                          QStringLiteral("Departamentos"), QStringLiteral("ClaveDepartamento"), QStringLiteral("Clave"));
    // Three fields have edits, at indexes 0 to 2. The remaining nine, ClavePadre to FontBlue at
    // indexes 3 to 11, have none, so a subclass must show and collect those values itself.
    // ClavePadre and Titular are still visible columns of the list.
    d.fields << texto(QStringLiteral("DescripcionDepartamento"), QStringLiteral("Descripción"), QStringLiteral("Descripción: "), 100)
             << texto(QStringLiteral("DescripcionDepartamentoCorta"), QStringLiteral("Descripción Corta"), QStringLiteral("Desc. Corta: "), 20)
             << texto(QStringLiteral("CuentaContable"), QStringLiteral("Cuenta Contable"), QStringLiteral("Cuenta Contable: "), 40)
             << entero(QStringLiteral("ClavePadre"), QStringLiteral("Clave Padre"))
             << entero(QStringLiteral("Titular"), QStringLiteral("Jefe o Responsable"))
             // The type rides along hidden, so a row shown always carries its own.
             << entero(QStringLiteral("Jerarquia"), QStringLiteral("Jerarquía"), false);
    // The six colour channels are fields so that their values belong to the row, where the
    // painting set up below refers to them by column name. The name doubles as the caption because
    // the columns are hidden.
    for (const char* c : {"Red", "Green", "Blue", "FontRed", "FontGreen", "FontBlue"})
        d.fields << entero(QString::fromLatin1(c), QString::fromLatin1(c), false);
    // The short description is painted in each row's colours.
    for (CatalogueField& f : d.fields)
        if (f.column == QLatin1String("DescripcionDepartamentoCorta")) {
            // These names must match the columns added above and stay in the order red, green,
            // blue; llenaLista() hands both lists to the grid column as they are.
            f.backgroundRgb = {QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue")};
            f.textRgb = {QStringLiteral("FontRed"), QStringLiteral("FontGreen"), QStringLiteral("FontBlue")};
        }
    d.conceptoAlta = 29;
    d.conceptoCambio = 30;
    d.conceptoBaja = 31;
    // Makes the window switch off sorting, header clicks and column moves, and build the columns
    // only on the first fill, so later refreshes replace just the rows.
    d.columnasFijas = true;
    d.texts.sinClave = QStringLiteral("Para registrar un nuevo Departamento oprima el botón Nuevo");
    d.texts.errorAlta = QStringLiteral("Error al añadir el departamento, consulte la bitácora");
    d.texts.errorCambio = QStringLiteral("Error al modificar el departamento, consulte la bitácora");
    d.texts.suprimirSinClave = QStringLiteral("Seleccione el departamento que desea suprimir");
    d.texts.suprimirNoExiste = QStringLiteral("El departamento ya ha sido suprimido o no existe");
    d.texts.errorBaja = QStringLiteral("Error al suprimir el departamento, consulte la bitácora");
    d.texts.suprimido = QStringLiteral("¡Se suprimió el departamento de la DB!");
    d.logAbrir = QStringLiteral("|Tarvex|Error al abrir la tabla de Departamentos");
    d.logLista = {QStringLiteral("Zedudi"), QStringLiteral("Error al leer la tabla de Departamentos")};
    d.logConsulta = {QStringLiteral("Departamentos"), QStringLiteral("Error al leer la tabla Departamentos")};
    d.logAlta = {QStringLiteral("Departamentos"), QStringLiteral("Error al actualizar el Departamento en la DB")};
    d.logCambio = {QStringLiteral("Departamentos"), QStringLiteral("Error al modificar el departamento en la DB")};
    d.logBaja = {QStringLiteral("Departamentos"), QStringLiteral("Error al suprimir el departamento")};
    return d;
}

} // namespace tarvex::catalogue
