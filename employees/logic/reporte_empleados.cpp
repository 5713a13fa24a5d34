// The employee lists: one statement per list, the views as column lists.
#include "employees/logic/reporte_empleados.h"

#include "core/logic/login_state.h"
#include "core/logic/restriction.h"
#include "dialogs/logic/picker.h"


namespace tarvex::employees {

namespace {

using grid::EditItem;
using grid::GridColumn;

// The list marks are bits, so a column's listas is tested with & against the list wanted: 3 puts
// it in both lists, 1 only in the full one and 2 only in the abbreviated one. A further list would
// need the next free bit, 4.
constexpr int kCompleto = 1;
constexpr int kAbreviado = 2;

// One row serves both sides of a report: entrada() turns it into a select-list entry and
// columnaGrid() into a grid column. The two meet only through the field name, so sql and campo
// have to agree.
struct Columna {
    // Three forms are understood: null, a bare column name that becomes a Si/No text, and anything
    // holding a blank or a dot, which goes into the statement as written.
    const char* sql;       // select-list entry; null: the employee's full name
    // Has to equal the name the select entry yields, that is its AS alias or the column after the
    // table prefix. It is also the key busca() looks up, so it must be unique in the table; the
    // full name is called Nombre2 because Nombre is already taken.
    const char* campo;     // result column
    const char* caption;
    int ancho;
    // Bit mask of the lists that select this column; see kCompleto and kAbreviado.
    int listas;
    EditItem item = EditItem::None;
};

// The single arg() fills both %1, so "PagoPorHora" gives TRIM(CASE WHEN E.PagoPorHora = 0 THEN
// 'No' ELSE 'Si' END) AS PagoPorHora. Only a stored 0 reads 'No'; any other value, NULL included,
// falls to the ELSE.
QString siNo(const char* c)
{
    return QStringLiteral("TRIM(CASE WHEN E.%1 = 0 THEN 'No' ELSE 'Si' END) AS %1").arg(QLatin1String(c));
}

// Built once on the first call and kept until the program ends, which is why busca() may hand out
// pointers into it. Row order matters: it is the order of the select list, of the full list's
// normal view and of the hidden columns that arma() appends.
const QList<Columna>& columnas()
{
    // A CASE without ELSE yields NULL on purpose of the row's form: Status outside 0 to 2 has no
    // text, and FechaDeFinDeLabores is filled only when Status is 2. In FingerPrint each length
    // needs its COALESCE, because one NULL would make the whole sum NULL and the answer 'No' even
    // with another print stored. Face needs none, since a NULL length is not above 100 and already
    // reads 'No'.
    static const QList<Columna> c = {
        {"E.ClaveEmpleado", "ClaveEmpleado", "Clave Empleado", 80, 3, EditItem::Label},
        {"E.RFC", "RFC", "RFC", 110, 3},
        {"E.CURP", "CURP", "CURP", 150, 3},
        {"E.SeguroSocial", "SeguroSocial", "Seguro Social", 100, 3},
        {"E.Referencia", "Referencia", "Referencia", 90, 3},
        {"E.Nombre", "Nombre", "Nombre", 140, 3},
        {"E.ApellidoPaterno", "ApellidoPaterno", "Apellido Paterno", 110, 3},
        {"E.ApellidoMaterno", "ApellidoMaterno", "Apellido Materno", 110, 3},
        {"U.Name AS NombreTerminal", "NombreTerminal", "Nombre Terminal", 180, kCompleto},
        {nullptr, "Nombre2", "Nombre", 220, kAbreviado},
        {"TRIM(CASE WHEN E.Sexo = 'M' THEN 'Masculino' ELSE 'Femenino' END) AS Sexo", "Sexo", "Sexo", 80, 3},
        {"TRIM(CASE E.Status WHEN 0 THEN 'Alta' WHEN 1 THEN 'Baja Temporal' WHEN 2 THEN 'Baja' END) AS Status", "Status",
         "Status", 90, 3},
        {"TRIM(CASE E.TipoNomina WHEN 0 THEN 'Semanal' WHEN 1 THEN 'Quincenal' WHEN 2 THEN 'Mensual' WHEN 3 THEN "
         "'Catorcenal' ELSE 'Especial' END) AS TipoNomina",
         "TipoNomina", "Tipo Nómina", 90, 3},
        {"TRIM(CASE E.TipoContrato WHEN 0 THEN 'Base o Permanente' WHEN 1 THEN 'Temporal o Eventual' WHEN 2 THEN "
         "'Honorarios' ELSE 'Otro' END) AS TipoContrato",
         "TipoContrato", "Tipo Contrato", 120, 3},
        {"TRIM(CASE E.TipoRelacion WHEN 0 THEN 'Sindicalizado' WHEN 1 THEN 'Confianza' WHEN 2 THEN 'Externo' ELSE 'Otro' "
         "END) AS TipoRelacion",
         "TipoRelacion", "Tipo Relación", 100, 3},
        {"E.FechaAlta", "FechaAlta", "Fecha Alta", 130, 3, EditItem::DateTime},
        {"E.UserNameAlta", "UserNameAlta", "Usuario Alta", 90, 3},
        {"E.FechaUltimaModificacion", "FechaUltimaModificacion", "Fecha Última Modificación", 130, 3,
         EditItem::DateTime},
        {"E.UserNameUltimaModificacion", "UserNameUltimaModificacion", "Usuario Última Modificación", 90, 3},
        {"E.FechaDeContratacion", "FechaDeContratacion", "Fecha de Contratación", 95, 3, EditItem::Date},
        {"E.FechaDeNacimiento", "FechaDeNacimiento", "Fecha de Nacimiento", 95, 3, EditItem::Date},
        {"E.FechaDeInicioDeLabores", "FechaDeInicioDeLabores", "Fecha de Inicio de Labores", 95, 3, EditItem::Date},
        {"CASE WHEN E.Status = 2 THEN CAST(E.FechaDeFinDeLabores AS DATE) END AS FechaDeFinDeLabores",
         "FechaDeFinDeLabores", "Fecha de Baja", 95, 3, EditItem::Date},
        {"E.ClaveDepartamento", "ClaveDepartamento", "Clave Departamento", 80, 3, EditItem::Label},
        {"D.DescripcionDepartamento", "DescripcionDepartamento", "Departamento", 140, 3},
        {"E.ClavePuesto", "ClavePuesto", "Clave Puesto", 70, 3, EditItem::Label},
        {"P.DescripcionPuesto", "DescripcionPuesto", "Puesto", 140, 3},
        {"E.ClaveCentroDeCosto", "ClaveCentroDeCosto", "Clave Centro de Costo", 80, 3, EditItem::Label},
        {"C.DescripcionCentroDeCosto", "DescripcionCentroDeCosto", "Centro de Costo", 140, 3},
        {"E.ClaveSucursal", "ClaveSucursal", "Clave Sucursal", 70, 3, EditItem::Label},
        {"S.DescripcionSucursal", "DescripcionSucursal", "Sucursal", 140, 3},
        {"E.ClavePlan", "ClavePlan", "Clave Plan", 70, 3, EditItem::Label},
        {"PL.DescripcionPlan", "DescripcionPlan", "Plan de Asistencia", 140, 3},
        {"E.ClaveRegla", "ClaveRegla", "Clave Regla", 70, kCompleto, EditItem::Label},
        {"R.DescripcionRegla", "DescripcionRegla", "Regla de Vacaciones", 140, kCompleto},
        {"PagoPorHora", "PagoPorHora", "¿Pago por Hora?", 80, kCompleto, EditItem::Label},
        {"TiempoExtraAntes", "TiempoExtraAntes", "¿Tiempo Extra Antes de Entrar?", 110, 3, EditItem::Label},
        {"TiempoExtraDespues", "TiempoExtraDespues", "¿Tiempo Extra Después de Salir?", 110, 3, EditItem::Label},
        {"TiempoExtraEnCualquierDia", "TiempoExtraEnCualquierDia", "¿Tiempo Extra en Cualquier Día?", 110, 3,
         EditItem::Label},
        {"TiempoExtraAutomatico", "TiempoExtraAutomatico", "¿Tiempo Extra Automático?", 110, 3, EditItem::Label},
        {"TRIM(CASE E.RedondeoTiempoExtra WHEN 0 THEN 'Horas' WHEN 1 THEN 'Medias Horas' ELSE 'Sin redondeo' END) AS "
         "RedondeoTiempoExtra",
         "RedondeoTiempoExtra", "Redondeo Tiempo Extra", 100, 3},
        {"ControlDeRetardos", "ControlDeRetardos", "¿Control de Retardos?", 90, 3, EditItem::Label},
        {"DescontarComida", "DescontarComida", "¿Descontar Comida?", 90, kCompleto, EditItem::Label},
        {"E.NumeroDeRetardos", "NumeroDeRetardos", "Número de Retardos", 80, 3, EditItem::Label},
        {"TRIM(CASE E.PeriodoRetardos WHEN 0 THEN 'Semanal' WHEN 1 THEN 'Quincenal' WHEN 2 THEN 'Mensual' WHEN 3 THEN "
         "'Catorcenal' ELSE 'Especial' END) AS PeriodoRetardos",
         "PeriodoRetardos", "Periodo Retardos", 90, 3},
        {"E.Salario", "Salario", "Salario", 90, 3, EditItem::Currency},
        {"E.Calle", "Calle", "Calle", 160, 3},
        {"E.NumeroExterior", "NumeroExterior", "Número Exterior", 70, 3},
        {"E.NumeroInterior", "NumeroInterior", "Número Interior", 70, 3},
        {"E.Colonia", "Colonia", "Colonia", 130, 3},
        {"E.CP", "CP", "CP", 60, 3},
        {"E.Localidad", "Localidad", "Localidad", 120, 3},
        {"E.Municipio", "Municipio", "Municipio", 120, 3},
        {"E.Entidad", "Entidad", "Entidad", 120, 3},
        {"E.Ciudad", "Ciudad", "Ciudad", 120, 3},
        {"E.ClaveEstado", "ClaveEstado", "Clave Estado", 70, 3, EditItem::Label},
        {"ES.Estado", "Estado", "Estado", 120, kCompleto},
        {"E.TelefonoCasa", "TelefonoCasa", "Teléfono Casa", 100, 3},
        {"E.TelefonoTrabajo", "TelefonoTrabajo", "Teléfono Trabajo", 100, 3},
        {"E.TelefonoCelular", "TelefonoCelular", "Teléfono Celular", 100, 3},
        {"E.TelefonoOtro", "TelefonoOtro", "Teléfono Otro", 100, 3},
        {"E.EMail", "EMail", "EMail", 160, 3},
        // Photos and fingerprints are binary: their length, not a trimmed text, says whether they are there.
        {"TRIM(CASE WHEN OCTET_LENGTH(U.Face) > 100 THEN 'Si' ELSE 'No' END) AS Face", "Face", "Face", 60, kCompleto,
         EditItem::Label},
        {"TRIM(CASE WHEN COALESCE(OCTET_LENGTH(U.FP0), 0) + COALESCE(OCTET_LENGTH(U.FP1), 0) + "
         "COALESCE(OCTET_LENGTH(U.FP2), 0) + COALESCE(OCTET_LENGTH(U.FP3), 0) + COALESCE(OCTET_LENGTH(U.FP4), 0) + "
         "COALESCE(OCTET_LENGTH(U.FP5), 0) + COALESCE(OCTET_LENGTH(U.FP6), 0) + COALESCE(OCTET_LENGTH(U.FP7), 0) + "
         "COALESCE(OCTET_LENGTH(U.FP8), 0) + COALESCE(OCTET_LENGTH(U.FP9), 0) > 0 THEN 'Si' ELSE 'No' END) AS "
         "FingerPrint",
         "FingerPrint", "Fingerprint", 70, kCompleto, EditItem::Label},
        {"CASE U.FotoActiva WHEN 2 THEN U.Foto2 WHEN 3 THEN U.Foto3 ELSE U.Foto1 END AS Foto", "Foto", "Foto", 60,
         kAbreviado},
    };
    return c;
}

// Any value other than Completo counts as the abbreviated list, the same choice defListado()
// makes.
int bit(Listado t)
{
    return t == Listado::Completo ? kCompleto : kAbreviado;
}

// Picks the select entry by the form of sql: null gives the full-name expression under the alias
// campo, "DescontarComida" goes through siNo(), and "E.RFC" stays as it is because of its dot. A
// new plain column therefore needs its table prefix; written bare it would come out as Si or No.
QString entrada(const Columna& c)
{
    // Null has to be handled first: as an empty string it would hold neither blank nor dot and
    // would pass the flag test below.
    if (!c.sql)
        return dialogs::fullNameExpr(QStringLiteral("E")) + QStringLiteral(" AS ") + QLatin1String(c.campo);
    const QString sql = QLatin1String(c.sql);
    // The Yes/No flags are named by their column alone.
    if (!sql.contains(QLatin1Char(' ')) && !sql.contains(QLatin1Char('.')))
        return siNo(c.sql);
    return sql;
}

// Captions carry accents and are decoded as UTF-8, while field names are plain ASCII and can go
// through Latin-1. Visibility and band are left at the GridColumn defaults for arma() to set.
GridColumn columnaGrid(const Columna& c)
{
    GridColumn g(QLatin1String(c.campo), QString::fromUtf8(c.caption), c.item);
    g.width = c.ancho;
    return g;
}

// Compares the names byte by byte, so case counts. Answers null for an unknown field; otherwise
// the pointer stays valid, as the table is never rebuilt.
const Columna* busca(const char* campo)
{
    for (const Columna& c : columnas())
        if (qstrcmp(c.campo, campo) == 0)
            return &c;
    return nullptr;
}

// One visible column of a view; a null banda puts it under no named band.
struct CampoVista {
    const char* campo;
    const char* banda;
};

// Works in two passes: first the view's fields in the view's own order, then the list's remaining
// fields in table order, hidden. Each view thus carries a column for every field its statement
// selects. The first pass does not test listas, so a view may name only fields of its own list,
// and each of them once.
QList<GridColumn> arma(Listado tipo, const QList<CampoVista>& visibles)
{
    QList<GridColumn> r;
    QStringList usados;
    for (const CampoVista& v : visibles) {
        const Columna* c = busca(v.campo);
        // A name the table does not know is dropped without notice, so a misspelt field shows up
        // as a missing column or as one that stays hidden.
        if (!c)
            continue;
        GridColumn g = columnaGrid(*c);
        if (v.banda)
            g.band = QString::fromUtf8(v.banda);
        r << g;
        usados << g.field;
    }
    for (const Columna& c : columnas()) {
        // Skips fields the other list alone selects, for which this statement has no data, and
        // those already placed as visible.
        if (!(c.listas & bit(tipo)) || usados.contains(QLatin1String(c.campo)))
            continue;
        GridColumn g = columnaGrid(c);
        g.visible = false;
        r << g;
    }
    return r;
}

// Follows the table order but moves two columns: DescontarComida goes behind PeriodoRetardos and
// PagoPorHora behind Salario. FechaDeInicioDeLabores and Estado are left out altogether, so arma()
// appends them hidden.
QList<CampoVista> vistaNormalCompleta()
{
    QList<CampoVista> v;
    // The two moved fields must stand here as well; otherwise they would be added at their table
    // position and again behind their anchor, and arma() does not remove duplicates among visible
    // fields.
    const QStringList fuera = {QStringLiteral("FechaDeInicioDeLabores"), QStringLiteral("Estado"),
                               QStringLiteral("DescontarComida"), QStringLiteral("PagoPorHora")};
    for (const Columna& c : columnas()) {
        if (!(c.listas & kCompleto) || fuera.contains(QLatin1String(c.campo)))
            continue;
        v << CampoVista{c.campo, nullptr};
        // The anchor has just been added, so the moved column lands directly behind it. Adding an
        // anchor to fuera would lose its follower too, because the continue above skips this step.
        if (qstrcmp(c.campo, "PeriodoRetardos") == 0)
            v << CampoVista{"DescontarComida", nullptr};
        if (qstrcmp(c.campo, "Salario") == 0)
            v << CampoVista{"PagoPorHora", nullptr};
    }
    return v;
}

} // namespace

// Both definitions are built once and returned by reference, so callers may keep the reference.
// The initialisers are positional and must follow the member order of DefListado. The last one
// names the views, and the position of a name is the vista number: "Compacta" is 1 in the full
// list.
const DefListado& defListado(Listado tipo)
{
    static const DefListado completo{Listado::Completo,
                                     QStringLiteral("TfrmReporteEmpleados"),
                                     QStringLiteral("ReporteEmpleados"),
                                     3,
                                     -2,
                                     QStringLiteral("Reporte General de Empleados"),
                                     QStringLiteral(":/reports/empleados.fr3"),
                                     {QStringLiteral("Normal"), QStringLiteral("Compacta")}};
    static const DefListado abreviado{Listado::Abreviado,
                                      QStringLiteral("TfrmReporteEmpleadosAbreviado"),
                                      QStringLiteral("ReporteEmpleadosAbreviado"),
                                      4,
                                      -3,
                                      QStringLiteral("Reporte Abreviado de empleados"),
                                      QStringLiteral(":/reports/empleados_abreviado.fr3"),
                                      {QStringLiteral("Normal"), QStringLiteral("Por Columna"),
                                       QStringLiteral("Por Linea"), QStringLiteral("Carrusel")}};
    return tipo == Listado::Completo ? completo : abreviado;
}

// Puts together the select list, the joins, the order and the starting columns from the same
// table, so statement and grid cannot name different fields. The statement holds no WHERE; the
// conditions are built separately by condicionesReporte().
gridreport::GridReportDef reporteEmpleadosDef(Listado tipo)
{
    gridreport::GridReportDef d;
    d.windowClass = defListado(tipo).windowClass;
    d.caption = tipo == Listado::Completo ? QStringLiteral("Reporte Empleados")
                                          : QStringLiteral("Reporte Empleados Abreviado");
    d.area = QStringLiteral("Reporte Empleados");
    d.exportTitle = QStringLiteral("Tarvex Empleados");
    QStringList lista;
    for (const Columna& c : columnas())
        if (c.listas & bit(tipo))
            lista << entrada(c);
    // The aliases E, U, D, P, C, S, PL, R and ES are written into the entries of columnas(), so
    // renaming one means changing both places. LEFT JOIN keeps an employee whose key has no match
    // in a joined table; the plain columns from that table are then NULL.
    d.statement = QStringLiteral("SELECT ") + lista.join(QStringLiteral(", ")) +
                  QStringLiteral(" FROM Empleados E "
                                 "LEFT JOIN UsuariosTerminal U ON U.ID = E.ClaveEmpleado "
                                 "LEFT JOIN Departamentos D ON D.ClaveDepartamento = E.ClaveDepartamento "
                                 "LEFT JOIN Puestos P ON P.ClavePuesto = E.ClavePuesto "
                                 "LEFT JOIN CentrosDeCosto C ON C.ClaveCentroDeCosto = E.ClaveCentroDeCosto "
                                 "LEFT JOIN Sucursales S ON S.ClaveSucursal = E.ClaveSucursal "
                                 "LEFT JOIN PlanAsistenciaMaestro PL ON PL.ClavePlan = E.ClavePlan "
                                 "LEFT JOIN ReglaVacacionalMaestro R ON R.ClaveRegla = E.ClaveRegla "
                                 "LEFT JOIN Estados ES ON ES.ClaveEstado = E.ClaveEstado");
    d.order = QStringLiteral("ORDER BY E.ClaveEmpleado");
    // The report starts in view 0, "Normal" in both lists.
    d.columns = columnasVista(tipo, 0);
    return d;
}

// Views 1 to 3 of the abbreviated list get the same columns as view 0 from columnasVista(), so
// this answer is what tells them apart. The full list's view 1 is a banded grid and answers false.
bool vistaTarjetas(Listado tipo, int vista)
{
    return tipo == Listado::Abreviado && vista >= 1 && vista <= 3;
}

// For the full list, 0 is the normal view and any other number gives the compact one. For the
// abbreviated list vista is not looked at.
QList<GridColumn> columnasVista(Listado tipo, int vista)
{
    if (tipo == Listado::Completo) {
        if (vista == 0)
            return arma(tipo, vistaNormalCompleta());
        // The compact view shows 22 fields, 10 under the first band and 6 under each of the
        // others, with the fields of a band kept next to each other. The rest of the full list
        // follows hidden and without a band.
        const char* g1 = "Generales";
        const char* g2 = "Generales II";
        const char* u = "Ubicación";
        return arma(tipo, {{"ClaveEmpleado", g1},        {"Nombre", g1},          {"ApellidoPaterno", g1},
                           {"ApellidoMaterno", g1},      {"SeguroSocial", g1},    {"Referencia", g1},
                           {"RFC", g1},                  {"CURP", g1},            {"FechaDeContratacion", g1},
                           {"FechaDeNacimiento", g1},    {"Sexo", g2},            {"Status", g2},
                           {"Salario", g2},              {"TipoContrato", g2},    {"TipoRelacion", g2},
                           {"TipoNomina", g2},           {"ClaveDepartamento", u}, {"DescripcionDepartamento", u},
                           {"ClavePuesto", u},           {"DescripcionPuesto", u}, {"ClaveSucursal", u},
                           {"DescripcionSucursal", u}});
    }
    // Nombre2 and Foto are selected for this list but not named here, so arma() adds them as
    // hidden columns.
    return arma(tipo, {{"ClaveEmpleado", nullptr},       {"RFC", nullptr},
                       {"CURP", nullptr},                {"SeguroSocial", nullptr},
                       {"Referencia", nullptr},          {"Nombre", nullptr},
                       {"ApellidoPaterno", nullptr},     {"ApellidoMaterno", nullptr},
                       {"Sexo", nullptr},                {"Status", nullptr},
                       {"FechaDeFinDeLabores", nullptr}, {"TipoNomina", nullptr},
                       {"TipoContrato", nullptr},        {"TipoRelacion", nullptr},
                       {"ClaveDepartamento", nullptr},   {"DescripcionDepartamento", nullptr},
                       {"ClavePuesto", nullptr},         {"DescripcionPuesto", nullptr},
                       {"ClaveSucursal", nullptr},       {"DescripcionSucursal", nullptr},
                       {"ClaveCentroDeCosto", nullptr},  {"DescripcionCentroDeCosto", nullptr},
                       {"ClavePlan", nullptr},           {"DescripcionPlan", nullptr},
                       {"Salario", nullptr},             {"TelefonoCasa", nullptr},
                       {"TelefonoCelular", nullptr},     {"EMail", nullptr}});
}

// Works on a copy, leaving the caller's filter as it was. With a login restricted to department 5
// and a filter naming 8, the 8 is cleared and the list shows department 5; keeping both would ask
// for two departments at once and find nobody.
gridreport::Conditions condicionesReporte(const dialogs::FiltroEmpleados& filtro, int fClaveEmpleado,
                                          const core::LoginState& login)
{
    // A kind the login is restricted to lists the login's key whatever the
    // filter names (condicionesListaEmpleados adds the restriction back).
    dialogs::FiltroEmpleados f = filtro;
    // A restriction key of 0 or below means the login is not restricted in this kind, and the
    // filter's own key stands. The four kinds are tested independently, so one may be overridden
    // while the others still filter.
    if (core::claveRestriccion(login, core::Organizacion::Departamento) > 0)
        f.fClaveDepartamento = 0;
    if (core::claveRestriccion(login, core::Organizacion::Puesto) > 0)
        f.fClavePuesto = 0;
    if (core::claveRestriccion(login, core::Organizacion::Sucursal) > 0)
        f.fClaveSucursal = 0;
    if (core::claveRestriccion(login, core::Organizacion::CentroDeCosto) > 0)
        f.fClaveCentroDeCosto = 0;
    // A finder key below 1 means no single employee.
    const core::Condiciones w = dialogs::condicionesListaEmpleados(f, login, fClaveEmpleado >= 1 ? fClaveEmpleado : 0);
    gridreport::Conditions c;
    c.add(w);
    return c;
}

// Copies the model into a dataset for the printed report. Visibility is not looked at, so hidden
// columns go along and a report can use fields the current view does not show.
report::Dataset datosReporte(const grid::GridModel& model)
{
    QStringList campos;
    for (const GridColumn& c : model.columns())
        campos << c.field;
    report::Dataset d(QStringLiteral("frxDBDataset"), campos);
    d.reserve(model.sourceRowCount());
    // Walks the source rows by index. The values of a row carry no names, so they must be added in
    // the order of campos; both follow the index in model.columns().
    for (int r = 0; r < model.sourceRowCount(); ++r) {
        QVector<QVariant> fila;
        fila.reserve(campos.size());
        for (int c = 0; c < campos.size(); ++c)
            fila << model.value(r, c);
        d.addRow(fila);
    }
    return d;
}

} // namespace tarvex::employees
