// Picker descriptions, list query and dispatch.
#include "dialogs/logic/picker.h"

#include "dialogs/logic/incident_filter.h"
#include "dialogs/logic/pick_targets.h"
#include "shared/db/session.h"
#include "shared/textlog.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace tarvex::dialogs {

namespace {

using core::Organizacion;

// Add-to-list actions: refuse a key the opener's list already holds.
template <class Target>
PickAction addToList(bool (Target::*repeated)(int), void (Target::*write)(int, const QString&),
                     const QString& descField, const QString& message)
{
    // The capture is by copy because the action is stored in the picker table and runs long after
    // this call; the field name and message arrive as references and must not be held as such.
    return [=](QObject* opener, const PickedRow& row) {
        auto* t = dynamic_cast<Target*>(opener);
        // The opener may be null or may not implement the list interface; in both cases the cast
        // gives null and the pick does nothing.
        if (!t)
            return PickOutcome{};
        // The check comes before the write, so a repeated key leaves the opener's list as it was.
        // The outcome carries the message and asks the dialog to stay open.
        if ((t->*repeated)(row.clave()))
            return PickOutcome{true, message};
        (t->*write)(row.clave(), row.text(descField));
        return PickOutcome{};
    };
}

// expr is what the SELECT evaluates and field is the name the value is known by afterwards;
// pickerQuery adds an alias when the two differ. The texts are decoded as UTF-8 because the
// captions hold accented letters.
PickerColumn col(const char* expr, const char* field, const char* caption,
                 ColumnFormat format = ColumnFormat::Plain)
{
    return {QString::fromUtf8(expr), QString::fromUtf8(field), QString::fromUtf8(caption), format};
}

// For a plain column: expression and field are the same text, so the query gets no alias. A
// qualified name such as "Paises.Pais" needs the longer form, or the field would keep the table
// prefix.
PickerColumn col(const char* field, const char* caption)
{
    return col(field, field, caption);
}

PickerColumn dateCol(const char* field, const char* caption, ColumnFormat format = ColumnFormat::Date)
{
    return col(field, field, caption, format);
}

// Builds the part that the four organisation pickers share. The key column of the given kind is at
// once the first column, the sort order and the key field. The caller still has to fill in the
// dispatch table.
PickerDef orgPicker(const char* cls, const char* caption, Organizacion kind, const char* descColumn,
                    const char* words)
{
    PickerDef d;
    d.windowClass = QString::fromUtf8(cls);
    d.caption = QString::fromUtf8(caption);
    d.from = core::tablaOrganizacion(kind);
    d.columns = {PickerColumn{core::columnaClave(kind), core::columnaClave(kind), QStringLiteral("Clave")},
                 col(descColumn, "Descripción")};
    d.orderBy = core::columnaClave(kind);
    d.keyField = core::columnaClave(kind);
    // Makes pickerQuery add the condition that limits this kind of list according to the login
    // state.
    d.restriction = kind;
    d.logArea = d.caption;
    d.readWords = QString::fromUtf8(words);
    d.openLine = QStringLiteral("Error al abrir la tabla de ") + d.readWords;
    return d;
}

// Builds a picker without an organisation restriction. readWords ends the line logged when reading
// fails and openWords the one for a failed opening; they are separate because some pickers name
// the table in just one of them. An empty readWords makes loadPickerRows log the sentence without
// a name.
PickerDef simplePicker(const char* cls, const char* caption, const char* table, QList<PickerColumn> columns,
                       const char* orderBy, Placement placement, const char* readWords, const char* openWords)
{
    PickerDef d;
    d.windowClass = QString::fromUtf8(cls);
    d.caption = QString::fromUtf8(caption);
    d.from = QString::fromUtf8(table);
    d.columns = std::move(columns);
    d.orderBy = QString::fromUtf8(orderBy);
    // Taken from d.columns, since the parameter was moved from above. The first column therefore
    // becomes the key: the list must not be empty and must start with the key column.
    d.keyField = d.columns.first().field;
    d.placement = placement;
    d.logArea = d.caption;
    d.readWords = QString::fromUtf8(readWords);
    d.openLine = QStringLiteral("Error al abrir la tabla de ") + QString::fromUtf8(openWords);
    return d;
}

// Each block below describes one picker. A dispatch row ties an option key to the reference to use
// (form or frame) and to the action to run on it, so a new calling window needs a row here and the
// matching interface from pick_targets.h.
QList<PickerDef> buildDefs()
{
    QList<PickerDef> defs;
    const Via F = Via::Form;
    const Via R = Via::Frame;   // the opener's frame reference

    {
        PickerDef d = orgPicker("TfrmSeleccionarDepartamentos", "Seleccionar Departamentos", Organizacion::Departamento,
                                "DescripcionDepartamento", "Departamentos");
        const PickAction trae = callKey(&TraeDepartamentoTarget::TraeDepartamento);
        // "DepartamentoPadre" goes to its own interface, so one window can take a department and a
        // parent department without mixing them up. The other options share one action.
        d.dispatch = {{QStringLiteral("Expedientes"), R, trae},
                      {QStringLiteral("HerramientasEmpleados"), F, trae},
                      {QStringLiteral("FiltrarEmpleados"), F, trae},
                      {QStringLiteral("DepartamentoPadre"), F, callKey(&TraeDepartamentoPadreTarget::TraeDepartamentoPadre)},
                      {QStringLiteral("Estadisticas"), F, trae},
                      {QStringLiteral("UsuariosSistema"), F, trae}};
        defs.append(d);
    }
    {
        PickerDef d = orgPicker("TfrmSeleccionarPuestos", "Seleccionar Puestos", Organizacion::Puesto, "DescripcionPuesto",
                                "Puestos");
        const PickAction trae = callKey(&TraePuestoTarget::TraePuesto);
        d.dispatch = {{QStringLiteral("Expedientes"), R, trae},
                      {QStringLiteral("HerramientasEmpleados"), F, trae},
                      {QStringLiteral("FiltrarEmpleados"), F, trae},
                      {QStringLiteral("Estadisticas"), F, trae},
                      {QStringLiteral("UsuariosSistema"), F, trae}};
        defs.append(d);
    }
    {
        PickerDef d = orgPicker("TfrmSeleccionarSucursales", "Seleccionar Sucursales", Organizacion::Sucursal,
                                "DescripcionSucursal", "Sucursales");
        const PickAction trae = callKey(&TraeSucursalTarget::TraeSucursal);
        d.dispatch = {{QStringLiteral("Expedientes"), R, trae},
                      {QStringLiteral("HerramientasEmpleados"), F, trae},
                      {QStringLiteral("FiltrarEmpleados"), F, trae},
                      {QStringLiteral("Estadisticas"), F, trae},
                      {QStringLiteral("UsuariosSistema"), F, trae}};
        defs.append(d);
    }
    {
        PickerDef d = orgPicker("TfrmSeleccionarCentrosDeCosto", "Seleccionar Centros de Costo",
                                Organizacion::CentroDeCosto, "DescripcionCentroDeCosto", "Centros de Costo");
        const PickAction trae = callKey(&TraeCentroDeCostoTarget::TraeCentroDeCosto);
        // Unlike the other three organisation pickers, this one has no "Estadisticas" row, so a
        // pick made under that option finds no action.
        d.dispatch = {{QStringLiteral("Expedientes"), R, trae},
                      {QStringLiteral("HerramientasEmpleados"), F, trae},
                      {QStringLiteral("FiltrarEmpleados"), F, trae},
                      {QStringLiteral("UsuariosSistema"), F, trae}};
        defs.append(d);
    }
    {
        PickerDef d = simplePicker("TfrmSeleccionarEstados", "Seleccionar Estados", "Estados",
                                   {col("ClaveEstado", "Clave"), col("Estado", "Estado"), col("EstadoAbreviado", "EA")},
                                   "ClaveEstado", Placement::BelowButton, "Estados", "Estados");
        const PickAction trae = callKey(&TraeEstadoTarget::TraeEstado);
        d.dispatch = {{QStringLiteral("Expedientes"), R, trae},
                      {QStringLiteral("Empresa"), F, trae},
                      {QStringLiteral("DatosPersonales"), F, trae}};
        defs.append(d);
    }
    {
        // ClaveContinente exists in both joined tables, so names are qualified in the query and
        // aliased to short field names. The outer join keeps countries whose continent has no row;
        // their Continente is null.
        PickerDef d = simplePicker("TfrmSeleccionarPaises", "Seleccionar Paises",
                                   "Paises LEFT OUTER JOIN Continentes ON Continentes.ClaveContinente = Paises.ClaveContinente",
                                   {col("Paises.ClavePais", "ClavePais", "Clave"),
                                    col("Continentes.Continente", "Continente", "Continente"),
                                    col("Paises.Pais", "Pais", "Pais")},
                                   "Paises.ClaveContinente, Paises.Pais", Placement::ScreenCentre, "Paises", "Paises");
        d.search = [](core::Condiciones& w, const PickerSearch& s) {
            // Zero or less adds no condition, so the countries of all continents are listed.
            if (s.continente > 0)
                w.add(QStringLiteral("Paises.ClaveContinente = ?"), {s.continente});
        };
        d.searchBox = SearchBox::Continente;
        d.dispatch = {{QStringLiteral("DatosPersonales"), F, callKey(&TraePaisTarget::TraePais)}};
        defs.append(d);
    }
    {
        // The list is sorted by name, yet the key is still the first column; sort order and key
        // are independent in simplePicker.
        PickerDef d = simplePicker("TfrmSeleccionarNacionalidades", "Seleccionar Nacionalidades", "Nacionalidades",
                                   {col("ClaveNacionalidad", "Clave"), col("Nacionalidad", "Nacionalidad"),
                                    col("NacCorta", "NA")},
                                   "Nacionalidad", Placement::ScreenCentre, "Nacionalidades", "Nacionalidades");
        // The same list serves two boxes of one window; the option decides which of the two
        // interfaces receives the key.
        d.dispatch = {{QStringLiteral("DatosPersonalesNacionalidad1"), F, callKey(&TraeNacionalidad1Target::TraeNacionalidad1)},
                      {QStringLiteral("DatosPersonalesNacionalidad2"), F, callKey(&TraeNacionalidad2Target::TraeNacionalidad2)}};
        defs.append(d);
    }
    {
        PickerDef d = simplePicker("TfrmSeleccionarIdiomas", "Seleccionar Idiomas", "Idiomas",
                                   {col("ClaveIdioma", "Clave"), col("Idioma", "Idioma")}, "ClaveIdioma",
                                   Placement::ScreenCentre, "Idiomas", "Idiomas");
        // The first two options pass just the key. "Escolaridad" writes the key and the language
        // text into a list of the opener, and does so without asking whether the key is already
        // there.
        d.dispatch = {{QStringLiteral("DatosPersonales"), F, callKey(&TraeIdiomaTarget::TraeIdioma)},
                      {QStringLiteral("DatosPersonalesLenguaMaterna"), F,
                       callKey(&TraeIdiomaLenguaMaternaTarget::TraeIdiomaLenguaMaterna)},
                      {QStringLiteral("Escolaridad"), F, [](QObject* opener, const PickedRow& row) {
                           if (auto* t = dynamic_cast<IdiomasListaTarget*>(opener))
                               t->EscribeIdioma(row.clave(), row.text(QStringLiteral("Idioma")));
                           return PickOutcome{};
                       }}};
        defs.append(d);
    }
    {
        PickerDef d = simplePicker("TfrmSeleccionarDeportes", "Seleccionar Deportes", "Deportes",
                                   {col("ClaveDeporte", "Clave"), col("Deporte", "Deporte")}, "ClaveDeporte",
                                   Placement::ScreenCentre, "Deportes", "Deportes");
        // Target is deduced from the two member pointers. The field name must be one of this
        // picker's columns, because PickedRow::text answers an empty string for a name it does not
        // find.
        d.dispatch = {{QStringLiteral("DatosPersonales"), F,
                       addToList(&DeportesListaTarget::SeRepiteDeporte, &DeportesListaTarget::EscribeDeporte,
                                 QStringLiteral("Deporte"), QStringLiteral("Este Deporte ya esta incluido"))}};
        defs.append(d);
    }
    {
        PickerDef d = simplePicker("TfrmSeleccionarPasatiempos", "Seleccionar Pasatiempos", "Pasatiempos",
                                   {col("ClavePasatiempo", "Clave"), col("Pasatiempo", "Pasatiempo")}, "ClavePasatiempo",
                                   Placement::ScreenCentre, "Pasatiempos", "Pasatiempos");
        d.dispatch = {{QStringLiteral("DatosPersonales"), F,
                       addToList(&PasatiemposListaTarget::SeRepitePasatiempo, &PasatiemposListaTarget::EscribePasatiempo,
                                 QStringLiteral("Pasatiempo"), QStringLiteral("Este Pasatiempo ya esta incluido"))}};
        defs.append(d);
    }
    {
        PickerDef d = simplePicker("TfrmSeleccionarReligiones", "Seleccionar Religiones", "Religiones",
                                   {col("ClaveReligion", "Clave"), col("Religion", "Religion")}, "Religion",
                                   Placement::ScreenCentre, "Religiones", "Religiones");
        d.dispatch = {{QStringLiteral("DatosPersonales"), F, callKey(&TraeReligionTarget::TraeReligion)}};
        defs.append(d);
    }
    {
        // With readWords empty, a failed read is logged as "Error al leer la tabla", while a
        // failed opening still names ReglaVacacionalMaestro.
        PickerDef d = simplePicker("TfrmSeleccionarReglas", "Seleccionar Reglas de Vacaciones", "ReglaVacacionalMaestro",
                                   {col("ClaveRegla", "Clave Regla"), col("DescripcionRegla", "Descripción"),
                                    dateCol("Fecha", "Fecha de Modificación")},
                                   "ClaveRegla", Placement::BelowButton, "", "ReglaVacacionalMaestro");
        d.centredHeaders = true;
        const PickAction trae = callKey(&TraeReglaTarget::TraeRegla);
        // "Expedientes" is reached through the form here, but through the frame in the plan and
        // organisation pickers. The reference belongs to the pair of picker and option, so it
        // can't be copied from another table unchecked.
        d.dispatch = {{QStringLiteral("ReglasVacacionales"), F, trae},
                      {QStringLiteral("Expedientes"), F, trae},
                      {QStringLiteral("AsignarReglasDeVacaciones"), F, trae},
                      {QStringLiteral("HerramientasEmpleados"), F, trae}};
        defs.append(d);
    }
    {
        PickerDef d = simplePicker("TfrmSeleccionarPlanes", "Seleccionar Planes", "PlanAsistenciaMaestro",
                                   {col("ClavePlan", "Clave Plan"), col("DescripcionPlan", "Descripción"),
                                    dateCol("Fecha", "Fecha de Modificación")},
                                   "ClavePlan", Placement::BelowButton, "PlanAsistenciaMaestro", "");
        // Replaces the line simplePicker built, which would end in "tabla de " because openWords
        // is empty here.
        d.openLine = QStringLiteral("Error al abrir la tabla PlanAsistenciaMaestro");
        d.centredHeaders = true;
        const PickAction trae = callKey(&TraePlanTarget::TraePlan);
        d.dispatch = {{QStringLiteral("PlanAsistencia"), R, trae},
                      {QStringLiteral("Expedientes"), R, trae},
                      {QStringLiteral("HerramientasEmpleados"), F, trae},
                      {QStringLiteral("FiltrarEmpleados"), F, trae}};
        defs.append(d);
    }
    {
        PickerDef d = simplePicker("TfrmSeleccionarCalendarios", "Seleccionar Calendarios", "CalendarioMaestro",
                                   {col("ClaveCalendario", "Clave Calendario"),
                                    col("DescripcionCalendario", "Descripción"), dateCol("Fecha", "Fecha de Modificación")},
                                   "ClaveCalendario", Placement::ScreenCentre, "", "Calendarios");
        d.centredHeaders = true;
        const PickAction trae = callKey(&TraeCalendarioTarget::TraeCalendario);
        // "PlanAsistencia" hands over one calendar key, while "PlanAsistenciaCalendario" adds the
        // calendar to a group held by the opener.
        d.dispatch = {{QStringLiteral("Calendarios"), R, trae},
                      {QStringLiteral("PlanAsistencia"), R, trae},
                      {QStringLiteral("PlanAsistenciaCalendario"), R, [](QObject* opener, const PickedRow& row) {
                           auto* t = dynamic_cast<CalendariosListaTarget*>(opener);
                           if (!t)
                               return PickOutcome{};
                           // Same order as in addToList: refuse a repeated key first, write
                           // afterwards. That helper does not fit here because its writer returns
                           // nothing, and the ID returned by EscribeCalendario is needed below.
                           if (t->SeRepite(row.clave()))
                               return PickOutcome{true, QStringLiteral("Este Calendario ya esta incluido")};
                           const int id = t->EscribeCalendario(row.clave(), row.text(QStringLiteral("DescripcionCalendario")));
                           // When the written row has ID 1, the opener is also given the calendar
                           // through TraeCalendario. An opener without that interface keeps the
                           // new row and nothing more happens. The row must be written first,
                           // since its ID decides this.
                           if (id == 1)
                               if (auto* c = dynamic_cast<TraeCalendarioTarget*>(opener))
                                   c->TraeCalendario(row.clave());
                           return PickOutcome{};
                       }}};
        defs.append(d);
    }
    {
        const ColumnFormat hm = ColumnFormat::HoursMinutes;
        // The CASE expressions turn stored codes into text inside the query, under the same name
        // as the column. A Tipo outside 0 to 3 gives an empty text. SalidaAutomatica reads "No"
        // for 0 and "Si" for anything else, null included, because a null never matches WHEN 0.
        PickerDef d = simplePicker(
            "TfrmSeleccionarHorarios", "Seleccionar Horarios", "Horarios",
            {col("ClaveHorario", "Clave Horario"), col("DescripcionHorario", "Descripción"),
             col("TRIM(CASE Tipo WHEN 0 THEN 'Normal' WHEN 1 THEN 'Abierto' WHEN 2 THEN 'Control de Asistencia' "
                 "WHEN 3 THEN 'Descanso' ELSE '' END)",
                 "Tipo", "Tipo"),
             col("Entrada", "Entrada", "Entrada", hm), col("Salida", "Salida", "Salida", hm),
             col("Tolerancia", "Tolerancia"), col("EntradaComida", "EntradaComida", "Entrada Comida", hm),
             col("SalidaComida", "SalidaComida", "Salida Comida", hm), col("EntradaAntes", "Entrada Antes"),
             col("EntradaDespues", "Entrada Después"), col("SalidaAntes", "Salida Antes"),
             col("SalidaDespues", "Salida Después"), col("EntradaComidaAntes", "Entrada Comida Antes"),
             col("EntradaComidaDespues", "Entrada Comida Después"), col("SalidaComidaAntes", "Salida Comida Antes"),
             col("SalidaComidaDespues", "Salida Comida Después"), col("MinutosPorTrabajar", "Minutos por Trabajar"),
             col("MinutosParaComida", "Minutos para Comida "),
             col("TRIM(CASE SalidaAutomatica WHEN 0 THEN 'No' ELSE 'Si' END)", "SalidaAutomatica", "Salida Automática"),
             col("EstanciaMinima", "Estancia Mínima"), col("Registros", "Registro al día"),
             dateCol("Fecha", "Fecha de Modificación", ColumnFormat::DateTime)},
            "ClaveHorario", Placement::ScreenCentre, "", "Horarios");
        d.centredHeaders = true;
        const PickAction select = callKey(&TraeHorarioSelectTarget::TraeHorarioSelect);
        const PickAction trae = callKey(&TraeHorarioTarget::TraeHorario);
        // The calendar options use the interface for the focused row's schedule, the other two the
        // general one. An opener that implements just one of them gets nothing from a row that
        // asks for the other.
        d.dispatch = {{QStringLiteral("Calendarios"), R, select},
                      {QStringLiteral("CalendariosSelect"), R, select},
                      {QStringLiteral("PlanAsistencia"), R, trae},
                      {QStringLiteral("AjusteDia"), F, trae}};
        defs.append(d);
    }
    {
        PickerDef d = simplePicker("TfrmSeleccionarTipoDocumento", "Seleccionar Tipo de Documento", "TipoDocumento",
                                   {col("ClaveDocumento", "Clave"), col("Descripcion", "Descripción")},
                                   "ClaveDocumento", Placement::ScreenCentre, "TipoDocumento", "TipoDocumento");
        // Used for read failures only; logOpenFailure keeps writing the area taken from the
        // caption, "Seleccionar Tipo de Documento".
        d.readArea = QStringLiteral("Seleccionar Tipo Documento");
        // The document's key and description are written straight into the opener's list, with no
        // check for a key that is already there.
        d.dispatch = {{QStringLiteral("Expedientes"), F, [](QObject* opener, const PickedRow& row) {
                           if (auto* t = dynamic_cast<DocumentosListaTarget*>(opener))
                               t->EscribeDocumento(row.clave(), row.text(QStringLiteral("Descripcion")));
                           return PickOutcome{};
                       }}};
        defs.append(d);
    }
    {
        // The key of this picker is the Login text, not a number. Nivel 0 shows as "Normal" and
        // any other value, null included, as "Administrador".
        PickerDef d = simplePicker(
            "TfrmSeleccionarUsuariosSistema", "Seleccionar Usuarios del Sistema", "UsuariosSistema",
            {col("Login", "Login", "Login "), col("Nombre", "Nombre", "Nombre "),
             col("ApellidoPaterno", "ApellidoPaterno", "Apellido Paterno"),
             col("ApellidoMaterno", "ApellidoMaterno", "Apellido Materno"),
             col("TRIM(CASE Nivel WHEN 0 THEN 'Normal' ELSE 'Administrador' END)", "Nivel", "Rol"),
             dateCol("FechaAlta", "Fecha Alta", ColumnFormat::DateTime)},
            "Login", Placement::BelowButton, "", "UsuariosSistema");
        d.searchBox = SearchBox::Nombre;
        d.loadOnCreate = false;
        d.designedColumns = true;
        d.search = [](core::Condiciones& w, const PickerSearch& s) {
            // An empty alias leaves the name columns unqualified, which is enough because the
            // query reads a single table.
            addNameContains(w, fullNameExpr(QString()), s.nombre);
        };
        d.dispatch = {{QStringLiteral("UsuariosSistema"), F, [](QObject* opener, const PickedRow& row) {
                           // The key is passed on as text; the numeric clave() used by the other
                           // pickers would not carry a login.
                           if (auto* t = dynamic_cast<TraeUsuarioTarget*>(opener))
                               t->TraeUsuario(row.key.toString());
                           return PickOutcome{};
                       }}};
        defs.append(d);
    }
    {
        PickerDef d;
        d.windowClass = QStringLiteral("TfrmSeleccionarEmpleados");
        d.caption = QStringLiteral("Seleccionar Empleados");
        // The alias E is fixed: pickerQuery hands "E" to the employee restriction, and the columns
        // and the name search below use it too. The left joins keep employees whose position,
        // department, branch or cost centre has no matching row. The last two joins supply no
        // column to this list.
        d.from = QStringLiteral(
            "Empleados E LEFT JOIN Puestos P ON P.ClavePuesto = E.ClavePuesto "
            "LEFT JOIN Departamentos D ON D.ClaveDepartamento = E.ClaveDepartamento "
            "LEFT JOIN Sucursales S ON S.ClaveSucursal = E.ClaveSucursal "
            "LEFT JOIN CentrosDeCosto C ON C.ClaveCentroDeCosto = E.ClaveCentroDeCosto");
        d.columns = {col("E.ClaveEmpleado", "ClaveEmpleado", "Clave Empleado"),
                     col("E.Referencia", "Referencia", "Referencia "),
                     PickerColumn{fullNameExpr(QStringLiteral("E")), QStringLiteral("Nombre"), QStringLiteral("Nombre ")},
                     col("E.ClavePuesto", "ClavePuesto", "Clave Puesto"),
                     col("P.DescripcionPuesto", "DescripcionPuesto", "Descripción Puesto"),
                     col("E.ClaveDepartamento", "ClaveDepartamento", "Clave Departamento"),
                     col("D.DescripcionDepartamento", "DescripcionDepartamento", "Descripción Departamento")};
        d.orderBy = QStringLiteral("E.ClaveEmpleado");
        d.keyField = QStringLiteral("ClaveEmpleado");
        d.employeeRestriction = true;
        d.search = [](core::Condiciones& w, const PickerSearch& s) {
            // Searches the same expression that the Nombre column shows, so the text typed is
            // compared with the full name as displayed and can span first name and surname.
            addNameContains(w, fullNameExpr(QStringLiteral("E")), s.nombre);
        };
        d.searchBox = SearchBox::Nombre;
        d.loadOnCreate = false;
        d.designedColumns = true;
        d.logArea = d.caption;
        d.readWords = QStringLiteral("Empleados");
        d.openLine = QStringLiteral("Error al abrir la tabla de Empleados");
        const PickAction trae = callKey(&TraeEmpleadoTarget::TraeEmpleado);
        // Most options only hand over the key. Three of them do a second step after it, and in
        // those the employee has to be passed first.
        d.dispatch = {
            {QStringLiteral("DatosPersonales"), F, trae},
            {QStringLiteral("FichaMedica"), F, trae},
            {QStringLiteral("Escolaridad"), F, trae},
            {QStringLiteral("HistoriaLaboral"), F, trae},
            {QStringLiteral("ReporteExpedientePorEmpleado"), F, trae},
            {QStringLiteral("Expedientes"), R, trae},
            {QStringLiteral("RegistroManual"), R, trae},
            {QStringLiteral("AplicarIncidencias"), R, [trae](QObject* opener, const PickedRow& row) {
                 // The opener receives the employee before it is asked for that employee's
                 // incidents. The outcome of this first call is dropped; the one returned is that
                 // of the second.
                 trae(opener, row);
                 return callKey(&IncidenciasPorEmpleadoTarget::OpenDataIncidenciasPorEmpleado)(opener, row);
             }},
            {QStringLiteral("Departamentos"), R, trae},
            {QStringLiteral("Vacaciones"), F, [trae](QObject* opener, const PickedRow& row) {
                 // Same two steps as for the incidents: first the employee, then the vacations of
                 // that key.
                 trae(opener, row);
                 return callKey(&VacacionesPorEmpleadoTarget::OpenDataVacacionesPorEmpleado)(opener, row);
             }},
            {QStringLiteral("TarjetaDeAsistencia"), F, trae},
            {QStringLiteral("Estadisticas"), F, [trae](QObject* opener, const PickedRow& row) {
                 trae(opener, row);
                 // Set after TraeEmpleado has run, so the opener's own handling of the new
                 // employee can't overwrite the filter key afterwards. This target exposes a plain
                 // field, not a method.
                 if (auto* t = dynamic_cast<ClaveEmpleadoTarget*>(opener))
                     t->fClaveEmpleado = row.clave();
                 return PickOutcome{};
             }}};
        defs.append(d);
    }
    // The incident picker is described with the incident filter, and is added here so that
    // pickerDef finds it like the rest.
    defs.append(seleccionarIncidenciasDef());
    return defs;
}

} // namespace

QStringList continentes()
{
    return {QStringLiteral("Todos"), QStringLiteral("UNIÓN EUROPEA"), QStringLiteral("RESTO DE EUROPA"),
            QStringLiteral("AFRICA"), QStringLiteral("AMERICA DEL NORTE"), QStringLiteral("CENTRO AMERICA Y CARIBE"),
            QStringLiteral("SUDAMERICA"), QStringLiteral("ASIA"), QStringLiteral("OCEANÍA")};
}

// Looks the value up by field name through the position both lists share. With fields ClaveIdioma,
// Idioma and values 3, "Maya", asking for "Idioma" gives index 1 and "Maya". An unknown field, or
// a row with fewer values than fields, gives an empty string.
QString PickedRow::text(const QString& field) const
{
    const int i = fields.indexOf(field);
    return i < 0 ? QString() : values.value(i).toString();
}

// Answers the reference of the first row with this option, whereas dispatchPick goes through all
// rows that match. An unknown option gives nullopt, which keeps it apart from a real form or frame
// answer.
std::optional<Via> viaFor(const QList<PickDispatch>& table, const QString& opcion)
{
    for (const PickDispatch& p : table)
        if (p.opcion == opcion)
            return p.via;
    return std::nullopt;
}

std::optional<Via> PickerDef::viaFor(const QString& opcion) const
{
    // The namespace is needed: inside the class the plain name finds this one-argument method and
    // hides the free function.
    return dialogs::viaFor(dispatch, opcion);
}

const QList<PickerDef>& pickerDefs()
{
    // Built once, on the first call, and never changed. The pointers from pickerDef point into
    // this list and stay valid because of that.
    static const QList<PickerDef> defs = buildDefs();
    return defs;
}

// The class name must match exactly, upper and lower case included; an unknown name gives nullptr.
const PickerDef* pickerDef(const QString& windowClass)
{
    for (const PickerDef& d : pickerDefs())
        if (d.windowClass == windowClass)
            return &d;
    return nullptr;
}

// Builds the SQL for first name and both surnames joined by spaces. In standard SQL a null operand
// makes the whole concatenation null, so each part falls back to an empty text. The separating
// spaces stay: without the first surname, two spaces stand between the other parts.
QString fullNameExpr(const QString& alias)
{
    // The dot belongs to the prefix, so alias "E" gives "E.Nombre" and an empty alias gives
    // "Nombre". A single arg() call fills all three places marked %1.
    const QString p = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    return QStringLiteral("COALESCE(%1Nombre, '') || ' ' || COALESCE(%1ApellidoPaterno, '') || ' ' || "
                          "COALESCE(%1ApellidoMaterno, '')")
        .arg(p);
}

// Adds a "contains" condition that ignores case by comparing upper-case text on both sides. An
// empty search text becomes "%%", which matches any name that is not null; fullNameExpr never
// yields null.
void addNameContains(core::Condiciones& w, const QString& nameExpr, const QString& text)
{
    QString escaped = text.toUpper();
    // The backslash must be escaped first; done later, it would double the backslashes added for %
    // and _. The typed text 5%_a ends up as 5\%\_A, so both signs are matched literally.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    // The SQL receives a single backslash as escape character, the same one inserted above. The
    // text itself travels as a bound value and is not part of the statement.
    w.add(QStringLiteral("UPPER(") + nameExpr + QStringLiteral(") LIKE ? ESCAPE '\\'"),
          {QLatin1Char('%') + escaped + QLatin1Char('%')});
}

// Puts the statement together from the definition. The conditions and their bound values are
// collected in the same object, so placeholders and values keep the same order as long as both
// come from there.
PickerQuery pickerQuery(const PickerDef& def, const core::LoginState& state, const PickerSearch& search)
{
    QStringList select;
    // "Paises.ClavePais" with field "ClavePais" becomes "Paises.ClavePais AS ClavePais", while a
    // plain "ClaveEstado" is left alone. The columns keep the definition's order, which
    // loadPickerRows relies on.
    for (const PickerColumn& c : def.columns)
        select << (c.expr == c.field ? c.expr : c.expr + QStringLiteral(" AS ") + c.field);
    core::Condiciones w;
    // Tests whether a kind was set at all, not its value, so pickers without one skip this
    // condition.
    if (def.restriction)
        w.add(core::restriccionOrganizacion(state, *def.restriction));
    // The condition is written for the alias E, so a definition that sets this flag must use that
    // alias in its from text.
    if (def.employeeRestriction)
        w.add(core::restriccionEmpleados(state, QStringLiteral("E")));
    if (def.search)
        def.search(w, search);
    PickerQuery q;
    // The WHERE text follows the table text with no space in between, so where() has to bring its
    // own leading space, or be empty when there are no conditions.
    q.sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + def.from
            + w.where() + QStringLiteral(" ORDER BY ") + def.orderBy;
    q.values = w.values();
    return q;
}

// Each row holds its values in the order of def.columns. Since a failure and a search without
// matches both give an empty vector, the caller needs ok to tell them apart.
std::vector<QVariantList> loadPickerRows(db::Session& session, const PickerDef& def, const core::LoginState& state,
                                         const PickerSearch& search, const TextLog& log, bool* ok)
{
    std::vector<QVariantList> rows;
    const PickerQuery pq = pickerQuery(def, state, search);
    QString error;
    bool good = false;
    {
        // The inner block ends the query object before the log is written; the error text and the
        // flag live outside it for that reason.
        QSqlQuery q;
        if (session.select(q, pq.sql, pq.values, &error)) {
            good = true;
            const int n = int(def.columns.size());
            while (q.next()) {
                QVariantList row;
                row.reserve(n);
                // Reading by position works because the SELECT list was built from these same
                // columns in the same order.
                for (int i = 0; i < n; ++i)
                    row.append(q.value(i));
                rows.push_back(std::move(row));
            }
        }
    }
    if (!good) {
        rows.clear();
        // readArea replaces the log area for read failures when a picker sets one; otherwise the
        // caption's area is used.
        const QString area = def.readArea.isEmpty() ? def.logArea : def.readArea;
        if (def.readWords.isEmpty())
            log.error(area, QStringLiteral("Error al leer la tabla"), error);
        else
            log.error(area, QStringLiteral("Error al leer la tabla ") + def.readWords, error);
    }
    if (ok)
        *ok = good;
    return rows;
}

void logOpenFailure(const PickerDef& def, const TextLog& log)
{
    // Writes stamp, area and the prepared line separated by bars. No database error text is added,
    // unlike the read failure in loadPickerRows.
    log.RegistraBitacoraArchivo(log.sello() + QLatin1Char('|') + def.logArea + QLatin1Char('|') + def.openLine);
}

PickOutcome dispatchPick(const PickerDef& def, const QString& opcion, QObject* form, QObject* frame,
                         const PickedRow& row)
{
    return dispatchPick(def.dispatch, opcion, form, frame, row);
}

PickOutcome dispatchPick(const QList<PickDispatch>& table, const QString& opcion, QObject* form, QObject* frame,
                         const PickedRow& row)
{
    // The loop does not stop at the first match: if an option has several rows, their actions run
    // in table order, each on its own reference.
    for (const PickDispatch& p : table) {
        if (p.opcion != opcion)
            continue;
        QObject* opener = p.via == Via::Form ? form : frame;
        // A missing form or frame skips just this row; a later row of the same option may still
        // reach the other reference.
        if (!opener)
            continue;
        const PickOutcome out = p.action(opener, row);
        // An action that wants the dialog kept open, such as a repeated key, ends the loop, so
        // later rows do not run and its message reaches the caller. Other outcomes are dropped.
        if (out.stayOpen)
            return out;
    }
    // Also the answer when the option is unknown or its opener is gone, so the caller can't tell
    // these cases from a pick that was carried out.
    return {};
}

} // namespace tarvex::dialogs
