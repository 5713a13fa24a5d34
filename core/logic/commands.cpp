/*
 * Holds the program's commands as constant data: the page, tab and drop-down menu each one belongs
 * to, its caption, number and icon, and the window class it names. Two tables carry this, one of
 * commands and one of the menus that group some of them, and a menu's id ties them together. The
 * tab lists name the tabs of two pages in the same spelling as the tables use. The find functions
 * scan a table and return a pointer into it, not a copy. Both tables are built on first use and
 * stay unchanged afterwards.
 */
#include "core/logic/commands.h"

namespace tarvex::core {

// The seven tabs stand in the order in which commandTable() groups its rows for this page,
// Empleados first and Gerencial last. The third value of each of those rows repeats the name as
// plain text, so a tab renamed here alone no longer equals what its commands and menus carry.
QStringList tabsAsistencia()
{
    // Each call builds a new list, so a caller may change its own without affecting the next one.
    // Accents count, since QString equality compares the characters as they are: Catalogos would
    // not equal the Catálogos of the rows.
    return {QStringLiteral("Empleados"), QStringLiteral("Asistencia"), QStringLiteral("Calendarios"),
            QStringLiteral("Catálogos"), QStringLiteral("Terminales"), QStringLiteral("Interfaces"),
            QStringLiteral("Gerencial")};
}

// Of these six tabs only the first, Expedientes, has rows in commandTable() and a menu in
// menuTable(). The other five are the ones tabsEnDesarrollo() returns.
QStringList tabsRecursosHumanos()
{
    // Expedientes has to stay in front, because tabsEnDesarrollo() drops the first name by
    // position and not by its text. With Documentos moved ahead of it, Expedientes would be
    // reported as in development and Documentos would not. A tab added at the end joins that list
    // without further change.
    return {QStringLiteral("Expedientes"), QStringLiteral("Documentos"), QStringLiteral("Insentivos"),
            QStringLiteral("Capacitación"), QStringLiteral("Capital Humano"), QStringLiteral("Reclutamiento")};
}

// Derived from the full list instead of spelled out again, so the two cannot drift apart. The
// result is Documentos, Insentivos, Capacitación, Capital Humano and Reclutamiento. Once one of
// these gets commands of its own, cutting off just the first name no longer gives the tabs without
// commands.
QStringList tabsEnDesarrollo()
{
    // mid(1) copies from index 1 to the end, so six names give five. The list it cuts is a
    // temporary, but the result is a list of its own and outlives it.
    return tabsRecursosHumanos().mid(1);
}

// The 73 commands, grouped by page and then by tab; the last two, on QuickAccess, have neither tab
// nor menu. The number in a row is neither its position nor a unique key: 47 stands between 11 and
// 12, 44 is shared by mnuLecturaDeRegistros and mnuReporteFotos, and both QuickAccess rows have 0.
// Look a command up by id or window class, not by number or index.
const QList<CommandDef>& commandTable()
{
    // Values go to fields by position, and many neighbours are strings, so two swapped texts still
    // compile. As an example, mnuPropagarUsuarios is on page Asistencia, tab Terminales, in menu
    // btnDahua under the submenu Usuarios, with caption Propagar and number 45; after its
    // visibility and open kind come the class TfrmPropagarUsuarios, the title Propagar Usuarios
    // and an empty icon. Rows whose id starts with btn name no menu and have an icon; rows
    // starting with mnu name a menu and have no icon.
    static const QList<CommandDef> table = {
        {QStringLiteral("btnEmpleados"), Page::Asistencia, QStringLiteral("Empleados"), QString(), QString(), QStringLiteral("Registro de Empleados"), 1, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfrmExpedientes"), QStringLiteral("Registro de Empleados"), QStringLiteral("contact-new")},
        {QStringLiteral("btnHerramientasEmpleados"), Page::Asistencia, QStringLiteral("Empleados"), QString(), QString(), QStringLiteral("Herramientas"), 2, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfrmHerramientasEmpleados"), QStringLiteral("Herramientas"), QStringLiteral("preferences-system")},
        {QStringLiteral("mnuReporteEmpleados"), Page::Asistencia, QStringLiteral("Empleados"), QStringLiteral("btnReportesEmpleados"), QString(), QStringLiteral("General"), 3, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfrmReporteEmpleados"), QStringLiteral("Reporte de Empleados"), QString()},
        {QStringLiteral("mnuReporteEmpleadosAbreviado"), Page::Asistencia, QStringLiteral("Empleados"), QStringLiteral("btnReportesEmpleados"), QString(), QStringLiteral("Abreviado"), 4, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfrmReporteEmpleadosAbreviado"), QStringLiteral("Reporte de Empleados Abreviado"), QString()},
        {QStringLiteral("btnTarjetaDeAsistencia"), Page::Asistencia, QStringLiteral("Asistencia"), QString(), QString(), QStringLiteral("Tarjeta de Asistencia"), 5, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfrmTarjetaDeAsistencia"), QStringLiteral("Tarjeta de Asistencia"), QStringLiteral("x-office-address-book")},
        {QStringLiteral("btnAplicarIncidencias"), Page::Asistencia, QStringLiteral("Asistencia"), QString(), QString(), QStringLiteral("Aplicar Incidencias"), 6, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfraAplicarIncidencias"), QStringLiteral("Aplicar Incidencias"), QStringLiteral("document-properties")},
        {QStringLiteral("btnRegistroManual"), Page::Asistencia, QStringLiteral("Asistencia"), QString(), QString(), QStringLiteral("Registro Manual"), 7, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfraRegistroManual"), QStringLiteral("Registro Manual"), QStringLiteral("accessories-text-editor")},
        {QStringLiteral("btnPeriodos"), Page::Asistencia, QStringLiteral("Asistencia"), QString(), QString(), QStringLiteral("Definir Periodos"), 8, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfraPeriodos"), QStringLiteral("Definir Periodos"), QStringLiteral("x-office-calendar")},
        {QStringLiteral("btnControlAsistencia"), Page::Asistencia, QStringLiteral("Asistencia"), QString(), QString(), QStringLiteral("Control de Asistencia"), 9, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfraControlAsistencia"), QStringLiteral("Control de Asistencia"), QStringLiteral("appointment")},
        {QStringLiteral("mnuReporteAsistencia"), Page::Asistencia, QStringLiteral("Asistencia"), QStringLiteral("btnReportesAsistencia"), QString(), QStringLiteral("Asistencia"), 10, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfraReporteAsistencia"), QStringLiteral("Reporte de Asistencia"), QString()},
        {QStringLiteral("mnuReporteAsistenciaPorColumna"), Page::Asistencia, QStringLiteral("Asistencia"), QStringLiteral("btnReportesAsistencia"), QString(), QStringLiteral("Asistencia por Columnas"), 11, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfrmReporteAsistenciaPorColumna"), QStringLiteral("Asistencia por Columnas"), QString()},
        {QStringLiteral("mnuReporteChecadas"), Page::Asistencia, QStringLiteral("Asistencia"), QStringLiteral("btnReportesAsistencia"), QString(), QStringLiteral("Checadas"), 47, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfraReporteChecadas"), QStringLiteral("Checadas"), QString()},
        {QStringLiteral("mnuReportePuntualidad"), Page::Asistencia, QStringLiteral("Asistencia"), QStringLiteral("btnReportesAsistencia"), QString(), QStringLiteral("Puntualidad"), 12, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfraReportePuntualidad"), QStringLiteral("Reporte de Puntualidad"), QString()},
        {QStringLiteral("mnuReporteTiempoExtra"), Page::Asistencia, QStringLiteral("Asistencia"), QStringLiteral("btnReportesAsistencia"), QString(), QStringLiteral("Tiempo Extra"), 13, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfraReporteTiempoExtra"), QStringLiteral("Reporte de Tiempo Extra"), QString()},
        {QStringLiteral("mnuReporteTiempoLaborado"), Page::Asistencia, QStringLiteral("Asistencia"), QStringLiteral("btnReportesAsistencia"), QString(), QStringLiteral("Tiempo Laborado"), 14, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfraReporteTiempoLaborado"), QStringLiteral("Reporte de Tiempo Laborado"), QString()},
        {QStringLiteral("mnuReporteIncidencias"), Page::Asistencia, QStringLiteral("Asistencia"), QStringLiteral("btnReportesAsistencia"), QString(), QStringLiteral("Incidencias"), 15, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfraReporteIncidencias"), QStringLiteral("Reporte de Incidencias"), QString()},
        {QStringLiteral("mnuReporteAsistenciaDelDia"), Page::Asistencia, QStringLiteral("Asistencia"), QStringLiteral("btnReportesAsistencia"), QString(), QStringLiteral("Asistencia del Día"), 16, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfraReporteAsistenciaDelDia"), QStringLiteral("Asistencia del Día"), QString()},
        {QStringLiteral("mnuReporteDiasIncompletos"), Page::Asistencia, QStringLiteral("Asistencia"), QStringLiteral("btnReportesAsistencia"), QString(), QStringLiteral("Días Incompletos"), 17, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfraReporteDiasIncompletos"), QStringLiteral("Días Incompletos"), QString()},
        {QStringLiteral("btnHorarios"), Page::Asistencia, QStringLiteral("Calendarios"), QString(), QString(), QStringLiteral("Horarios"), 18, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfraHorarios"), QStringLiteral("Horarios"), QStringLiteral("appointment-new")},
        {QStringLiteral("btnCalendarios"), Page::Asistencia, QStringLiteral("Calendarios"), QString(), QString(), QStringLiteral("Calendario de Asistencia"), 19, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfraCalendarios"), QStringLiteral("Calendarios"), QStringLiteral("office-calendar")},
        {QStringLiteral("mnuVacaciones"), Page::Asistencia, QStringLiteral("Calendarios"), QStringLiteral("btnVacaciones"), QString(), QStringLiteral("Vacaciones"), 20, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfrmVacaciones"), QStringLiteral("Vacaciones"), QString()},
        {QStringLiteral("mnuReglasVacacionales"), Page::Asistencia, QStringLiteral("Calendarios"), QStringLiteral("btnVacaciones"), QString(), QStringLiteral("Reglas"), 21, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfrmReglasVacacionales"), QStringLiteral("Reglas de Vacaciones"), QString()},
        {QStringLiteral("mnuAsignarReglasDeVacaciones"), Page::Asistencia, QStringLiteral("Calendarios"), QStringLiteral("btnVacaciones"), QString(), QStringLiteral("Asignar Reglas a Empleados"), 22, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfrmAsignarReglasDeVacaciones"), QStringLiteral("Asignar Reglas de Vacaciones"), QString()},
        {QStringLiteral("btnFestivos"), Page::Asistencia, QStringLiteral("Calendarios"), QString(), QString(), QStringLiteral("Festivos"), 23, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfraFestivos"), QStringLiteral("Festivos"), QStringLiteral("date")},
        {QStringLiteral("btnPlanAsistencia"), Page::Asistencia, QStringLiteral("Calendarios"), QString(), QString(), QStringLiteral("Plan de Asistencia"), 24, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfraPlanAsistencia"), QStringLiteral("Plan de Asistencia"), QStringLiteral("vcalendar")},
        {QStringLiteral("mnuReporteHorarios"), Page::Asistencia, QStringLiteral("Calendarios"), QStringLiteral("btnReportesCalendarios"), QString(), QStringLiteral("Horarios"), 25, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfraReporteHorarios"), QStringLiteral("Reporte de Horarios"), QString()},
        {QStringLiteral("mnuReporteCalendarios"), Page::Asistencia, QStringLiteral("Calendarios"), QStringLiteral("btnReportesCalendarios"), QString(), QStringLiteral("Calendario de Asistencia"), 26, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfraReporteCalendarios"), QStringLiteral("Reporte de Calendarios"), QString()},
        {QStringLiteral("mnuReporteFestivos"), Page::Asistencia, QStringLiteral("Calendarios"), QStringLiteral("btnReportesCalendarios"), QString(), QStringLiteral("Festivos"), 27, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfraReporteFestivos"), QStringLiteral("Reporte de Festivos"), QString()},
        {QStringLiteral("mnuReportePlanes"), Page::Asistencia, QStringLiteral("Calendarios"), QStringLiteral("btnReportesCalendarios"), QString(), QStringLiteral("Plan de Asistencia"), 28, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfraReportePlanes"), QStringLiteral("Reporte de Planes de Asistencia"), QString()},
        {QStringLiteral("mnuReporteReglasVacacionales"), Page::Asistencia, QStringLiteral("Calendarios"), QStringLiteral("btnReportesCalendarios"), QString(), QStringLiteral("Reglas de Vacaciones"), 29, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfrmReporteReglasVacacionales"), QStringLiteral("Reglas de Vacaciones"), QString()},
        {QStringLiteral("mnuReporteVacaciones"), Page::Asistencia, QStringLiteral("Calendarios"), QStringLiteral("btnReportesCalendarios"), QString(), QStringLiteral("Vacaciones"), 30, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfrmReporteVacaciones"), QStringLiteral("Reporte de Vacaciones"), QString()},
        {QStringLiteral("mnuResumenVacaciones"), Page::Asistencia, QStringLiteral("Calendarios"), QStringLiteral("btnReportesCalendarios"), QString(), QStringLiteral("Resumen de Vacaciones"), 31, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfrmResumenVacaciones"), QStringLiteral("Resumen de Vacaciones"), QString()},
        {QStringLiteral("btnCatalogoIncidencias"), Page::Asistencia, QStringLiteral("Catálogos"), QString(), QString(), QStringLiteral("Incidencias"), 32, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfraCatalogoIncidencias"), QStringLiteral("Incidencias"), QStringLiteral("dialog-warning")},
        {QStringLiteral("btnDepartamentos"), Page::Asistencia, QStringLiteral("Catálogos"), QString(), QString(), QStringLiteral("Departamentos"), 33, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfraDepartamentos"), QStringLiteral("Departamentos"), QStringLiteral("network-workgroup")},
        {QStringLiteral("btnPuestos"), Page::Asistencia, QStringLiteral("Catálogos"), QString(), QString(), QStringLiteral("Puestos"), 35, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfraPuestos"), QStringLiteral("Puestos"), QStringLiteral("system-users")},
        {QStringLiteral("btnSucursales"), Page::Asistencia, QStringLiteral("Catálogos"), QString(), QString(), QStringLiteral("Sucursales"), 36, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfraSucursales"), QStringLiteral("Sucursales"), QStringLiteral("go-home")},
        {QStringLiteral("btnCentrosDeCosto"), Page::Asistencia, QStringLiteral("Catálogos"), QString(), QString(), QStringLiteral("Centros de Costo"), 37, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfraCentrosDeCosto"), QStringLiteral("Centros de Costo"), QStringLiteral("accessories-calculator")},
        {QStringLiteral("mnuReporteCatalogoIncidencias"), Page::Asistencia, QStringLiteral("Catálogos"), QStringLiteral("btnReportesCatalogos"), QString(), QStringLiteral("Incidencias"), 38, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfraReporteCatalogoIncidencias"), QStringLiteral("Reporte de Incidencias"), QString()},
        {QStringLiteral("mnuReporteDepartamentos"), Page::Asistencia, QStringLiteral("Catálogos"), QStringLiteral("btnReportesCatalogos"), QString(), QStringLiteral("Departamentos"), 39, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfraReporteDepartamentos"), QStringLiteral("Reporte de Departamentos"), QString()},
        {QStringLiteral("mnuReportePuestos"), Page::Asistencia, QStringLiteral("Catálogos"), QStringLiteral("btnReportesCatalogos"), QString(), QStringLiteral("Puestos"), 40, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfraReportePuestos"), QStringLiteral("Reporte de Puestos"), QString()},
        {QStringLiteral("mnuReporteSucursales"), Page::Asistencia, QStringLiteral("Catálogos"), QStringLiteral("btnReportesCatalogos"), QString(), QStringLiteral("Sucursales"), 41, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfraReporteSucursales"), QStringLiteral("Reporte de Sucursales"), QString()},
        {QStringLiteral("mnuReporteCentrosDeCosto"), Page::Asistencia, QStringLiteral("Catálogos"), QStringLiteral("btnReportesCatalogos"), QString(), QStringLiteral("Centros de Costo"), 42, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfraReporteCentrosDeCosto"), QStringLiteral("Reporte de Centros de Costo"), QString()},
        {QStringLiteral("mnuReporteTipoDocumento"), Page::Asistencia, QStringLiteral("Catálogos"), QStringLiteral("btnReportesCatalogos"), QString(), QStringLiteral("Tipos de Documentos"), 82, Visibility::OnClick, OpenKind::Child, QStringLiteral("TfrmReporteTipoDocumento"), QStringLiteral("Tipos de Documentos"), QString()},
        {QStringLiteral("btnOrganigrama"), Page::Asistencia, QStringLiteral("Catálogos"), QString(), QString(), QStringLiteral("Organigrama"), 34, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfrmOrganigrama"), QStringLiteral("Organigrama"), QStringLiteral("network-server")},
        {QStringLiteral("btnTipoDocumento"), Page::Asistencia, QStringLiteral("Catálogos"), QString(), QString(), QStringLiteral("Tipo de Documento"), 81, Visibility::OnClick, OpenKind::Child, QStringLiteral("TfrmTipoDocumento"), QStringLiteral("Tipo de Documento"), QStringLiteral("x-office-document")},
        {QStringLiteral("mnuReporteEstaciones"), Page::Asistencia, QStringLiteral("Terminales"), QStringLiteral("btnReportesTerminales"), QString(), QStringLiteral("Terminales"), 50, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfraReporteEstaciones"), QStringLiteral("Reporte de Terminales"), QString()},
        {QStringLiteral("mnuTerminales"), Page::Asistencia, QStringLiteral("Terminales"), QStringLiteral("btnDahua"), QString(), QStringLiteral("Terminales"), 43, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfrmTerminales"), QStringLiteral("Terminales"), QString()},
        {QStringLiteral("mnuLecturaDeRegistros"), Page::Asistencia, QStringLiteral("Terminales"), QStringLiteral("btnDahua"), QString(), QStringLiteral("Lectura de Registros"), 44, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfrmLecturaDeRegistros"), QStringLiteral("Lectura de Registros"), QString()},
        {QStringLiteral("mnuPropagarUsuarios"), Page::Asistencia, QStringLiteral("Terminales"), QStringLiteral("btnDahua"), QStringLiteral("Usuarios"), QStringLiteral("Propagar"), 45, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfrmPropagarUsuarios"), QStringLiteral("Propagar Usuarios"), QString()},
        {QStringLiteral("mnuLecturaDeUsuarios"), Page::Asistencia, QStringLiteral("Terminales"), QStringLiteral("btnDahua"), QStringLiteral("Usuarios"), QStringLiteral("Leer"), 46, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfrmLecturaDeUsuarios"), QStringLiteral("Lectura de Usuarios"), QString()},
        {QStringLiteral("mnuReporteFotos"), Page::Asistencia, QStringLiteral("Terminales"), QStringLiteral("btnDahua"), QString(), QStringLiteral("Fotos de la Escena"), 44, Visibility::OnClick, OpenKind::Child, QStringLiteral("TfrmReporteFotos"), QStringLiteral("Fotos de la Escena"), QString()},
        {QStringLiteral("btnNOI"), Page::Asistencia, QStringLiteral("Interfaces"), QString(), QString(), QStringLiteral("NOI "), 51, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfraNOI"), QStringLiteral("NOI"), QStringLiteral("x-office-spreadsheet")},
        {QStringLiteral("btnContPAQiNominas"), Page::Asistencia, QStringLiteral("Interfaces"), QString(), QString(), QStringLiteral("iNominas"), 52, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfrmContPAQiNominas"), QStringLiteral("iNóminas"), QStringLiteral("spreadsheet")},
        {QStringLiteral("btnImportar"), Page::Asistencia, QStringLiteral("Interfaces"), QString(), QString(), QStringLiteral("Importar"), 53, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfrmImportar"), QStringLiteral("Importar Datos"), QStringLiteral("document-open")},
        {QStringLiteral("btnRespaldoManual"), Page::Asistencia, QStringLiteral("Interfaces"), QString(), QString(), QStringLiteral("Respaldo Manual"), 67, Visibility::ByRight, OpenKind::Modal, QStringLiteral("TfrmRespaldoManual"), QStringLiteral("Respaldo Manual"), QStringLiteral("drive-harddisk")},
        {QStringLiteral("btnImportar25"), Page::Asistencia, QStringLiteral("Interfaces"), QString(), QString(), QStringLiteral("Importar Datos de la Versión 2.5"), 74, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfrmImportar25"), QStringLiteral("Importar Datos de Tarvex 2.5"), QStringLiteral("system-software-update")},
        {QStringLiteral("btnEmpresa"), Page::Asistencia, QStringLiteral("Gerencial"), QString(), QString(), QStringLiteral("Datos de la Empresa"), 54, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfrmEmpresa"), QStringLiteral("Datos de la Empresa"), QStringLiteral("applications-office")},
        {QStringLiteral("btnReproceso"), Page::Asistencia, QStringLiteral("Gerencial"), QString(), QString(), QStringLiteral("Reproceso"), 61, Visibility::OnClick, OpenKind::Child, QStringLiteral("TfrmReproceso"), QStringLiteral("Reproceso"), QStringLiteral("view-refresh")},
        {QStringLiteral("btnUsuariosSistema"), Page::Asistencia, QStringLiteral("Gerencial"), QString(), QString(), QStringLiteral("Usuarios del Sistema"), 55, Visibility::ByRight, OpenKind::SysdbaOnly, QStringLiteral("TfrmUsuariosSistema"), QStringLiteral("Usuarios"), QStringLiteral("system-users")},
        {QStringLiteral("btnEstadisticas"), Page::Asistencia, QStringLiteral("Gerencial"), QString(), QString(), QStringLiteral("Estadísticas"), 56, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfrmEstadisticas"), QStringLiteral("Estadísticas"), QStringLiteral("utilities-system-monitor")},
        {QStringLiteral("mnuResumenPuntualidad"), Page::Asistencia, QStringLiteral("Gerencial"), QStringLiteral("btnResumenes"), QString(), QStringLiteral("Puntualidad"), 57, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfrmResumenPuntualidad"), QStringLiteral("Resumen de Puntualidad"), QString()},
        {QStringLiteral("mnuResumenTiempoExtra"), Page::Asistencia, QStringLiteral("Gerencial"), QStringLiteral("btnResumenes"), QString(), QStringLiteral("Tiempo Extra"), 58, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfrmResumenTiempoExtra"), QStringLiteral("Resumen de Tiempo Extra"), QString()},
        {QStringLiteral("mnuResumenTiempoLaborado"), Page::Asistencia, QStringLiteral("Gerencial"), QStringLiteral("btnResumenes"), QString(), QStringLiteral("Tiempo Laborado"), 59, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfrmResumenTiempoLaborado"), QStringLiteral("Resumen de Tiempo Laborado"), QString()},
        {QStringLiteral("mnuResumenIncidencias"), Page::Asistencia, QStringLiteral("Gerencial"), QStringLiteral("btnResumenes"), QString(), QStringLiteral("Incidencias"), 60, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfrmResumenIncidencias"), QStringLiteral("Resumen de Incidencias"), QString()},
        {QStringLiteral("mnuReporteBitacora"), Page::Asistencia, QStringLiteral("Gerencial"), QStringLiteral("btnResumenes"), QString(), QStringLiteral("Bitácora del Sistema"), 68, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfraReporteBitacora"), QStringLiteral("Bitácora del Sistema"), QString()},
        {QStringLiteral("btnConsultasPersonalizadas"), Page::Asistencia, QStringLiteral("Gerencial"), QString(), QString(), QStringLiteral("Consultas Personalizadas"), 83, Visibility::OnClick, OpenKind::Child, QStringLiteral("TfrmConsultasPersonalizadas"), QStringLiteral("Consultas Personalizadas"), QStringLiteral("system-search")},
        {QStringLiteral("btnDatosPersonales"), Page::RecursosHumanos, QStringLiteral("Expedientes"), QString(), QString(), QStringLiteral("Datos Personales"), 62, Visibility::ByRight, OpenKind::ChildNothingWhileOpen, QStringLiteral("TfrmDatosPersonales"), QStringLiteral("Datos Personales"), QStringLiteral("contact-new")},
        {QStringLiteral("btnFichaMedica"), Page::RecursosHumanos, QStringLiteral("Expedientes"), QString(), QString(), QStringLiteral("Ficha Medica"), 63, Visibility::ByRight, OpenKind::ChildNothingWhileOpen, QStringLiteral("TfrmFichaMedica"), QStringLiteral("Ficha Médica"), QStringLiteral("emblem-important")},
        {QStringLiteral("btnEscolaridad"), Page::RecursosHumanos, QStringLiteral("Expedientes"), QString(), QString(), QStringLiteral("Escolaridad"), 64, Visibility::ByRight, OpenKind::ChildNothingWhileOpen, QStringLiteral("TfrmEscolaridad"), QStringLiteral("Escolaridad"), QStringLiteral("accessories-character-map")},
        {QStringLiteral("btnHistoriaLaboral"), Page::RecursosHumanos, QStringLiteral("Expedientes"), QString(), QString(), QStringLiteral("Historia Laboral"), 65, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfrmHistoriaLaboral"), QStringLiteral("Historia Laboral"), QStringLiteral("x-office-address-book")},
        {QStringLiteral("mnuReporteExpedientePorEmpleado"), Page::RecursosHumanos, QStringLiteral("Expedientes"), QStringLiteral("btnReportesExpedientes"), QString(), QStringLiteral("Expedientes por Empleado"), 66, Visibility::ByRight, OpenKind::Child, QStringLiteral("TfrmReporteExpedientePorEmpleado"), QStringLiteral("Expediente por Empleado"), QString()},
        {QStringLiteral("btnUsuario"), Page::QuickAccess, QString(), QString(), QString(), QStringLiteral("Usuario"), 0, Visibility::Always, OpenKind::CompanyChange, QStringLiteral("TfrmPassword"), QStringLiteral("Tarvex 3"), QStringLiteral("system-lock-screen")},
        {QStringLiteral("btnSkins"), Page::QuickAccess, QString(), QString(), QString(), QStringLiteral("Skins"), 0, Visibility::Always, OpenKind::Skins, QStringLiteral("TfrmSelectSkins"), QStringLiteral("Seleccionar Skins"), QStringLiteral("preferences-desktop-theme")},
    };
    // Returned by reference because findCommand() and findCommandByClass() hand out addresses of
    // its rows. Returned by value, the list would be destroyed when their loop ends and those
    // pointers would dangle. Being const, it also lets a range-for read the rows without making
    // the QList detach into a copy.
    return table;
}

// The nine drop-down menus that commandTable() rows name in their fourth value. The match is by
// text and the compiler does not check it: a command naming an id that is absent here gets null
// from findMenu(). Page and tab are stored again and must agree with those of the menu's commands,
// as btnVacaciones does on Asistencia and Calendarios with mnuVacaciones, mnuReglasVacacionales
// and mnuAsignarReglasDeVacaciones.
const QList<MenuDef>& menuTable()
{
    // The values are id, page, tab, caption and icon; a menu has no window class or number, as it
    // only groups commands. The submenu Usuarios of btnDahua has no row here and exists only as
    // the fifth value of its two commands. Like the command table, this one is built once, on the
    // first call, and the language makes a second thread arriving meanwhile wait until it is
    // complete.
    static const QList<MenuDef> table = {
        {QStringLiteral("btnReportesEmpleados"), Page::Asistencia, QStringLiteral("Empleados"), QStringLiteral("Reportes"), QStringLiteral("document-print-preview")},
        {QStringLiteral("btnReportesAsistencia"), Page::Asistencia, QStringLiteral("Asistencia"), QStringLiteral("Reportes de Asistencia"), QStringLiteral("document-print-preview")},
        {QStringLiteral("btnVacaciones"), Page::Asistencia, QStringLiteral("Calendarios"), QStringLiteral("Vacaciones"), QStringLiteral("weather-clear")},
        {QStringLiteral("btnReportesCalendarios"), Page::Asistencia, QStringLiteral("Calendarios"), QStringLiteral("Reportes"), QStringLiteral("document-print-preview")},
        {QStringLiteral("btnReportesCatalogos"), Page::Asistencia, QStringLiteral("Catálogos"), QStringLiteral("Reportes de Catálogos"), QStringLiteral("document-print-preview")},
        {QStringLiteral("btnReportesTerminales"), Page::Asistencia, QStringLiteral("Terminales"), QStringLiteral("Reportes de Terminales"), QStringLiteral("document-print-preview")},
        {QStringLiteral("btnDahua"), Page::Asistencia, QStringLiteral("Terminales"), QStringLiteral("Dahua"), QStringLiteral("network-wired")},
        {QStringLiteral("btnResumenes"), Page::Asistencia, QStringLiteral("Gerencial"), QStringLiteral("Resumenes"), QStringLiteral("x-office-presentation")},
        {QStringLiteral("btnReportesExpedientes"), Page::RecursosHumanos, QStringLiteral("Expedientes"), QStringLiteral("Reportes"), QStringLiteral("document-print-preview")},
    };
    // The reference, like a pointer from findMenu(), stays good until static objects are destroyed
    // at program exit, so a caller may keep it between calls. A destructor that runs later than
    // that must not use it.
    return table;
}

// Scans the rows in order, at most 73 comparisons, so no index has to be kept in step with the
// table. The result belongs to the table and must not be deleted. Menu buttons are not commands:
// btnDahua gives null here and is found by findMenu().
const CommandDef* findCommand(const QString& id)
{
    // The loop variable has to be a reference: with a copy, the address returned would be that of
    // a local already gone. The comparison is exact and case counts, so btnempleados does not find
    // btnEmpleados. The scan stops at the first match, for btnTarjetaDeAsistencia at the fifth
    // row; ids must therefore be unique, or the later row could never be reached.
    for (const CommandDef& c : commandTable())
        if (c.id == id)
            return &c;
    // Null is the ordinary answer for an unknown id, and for an empty one too, since every row has
    // an id. Callers must test the pointer before reading a field.
    return nullptr;
}

// Goes the other way, from a window class to the command that names it. The class cannot be worked
// out from the id: btnEmpleados names TfrmExpedientes, btnUsuario names TfrmPassword, and the
// prefix is Tfrm in some rows and Tfra in others. Each class stands in one row only; if a second
// command named the same class, this would still return the earlier one.
const CommandDef* findCommandByClass(const QString& windowClass)
{
    // Only the class is compared. TfrmUsuariosSistema is returned like the rest, with SysdbaOnly
    // left in its row for the caller to act on, so a match says nothing about whether the current
    // user may open the window.
    for (const CommandDef& c : commandTable())
        if (c.windowClass == windowClass)
            return &c;
    // The class names are plain strings that the compiler cannot tie to a type, so a name changed
    // on one side only shows up at run time, as this null.
    return nullptr;
}

// The counterpart of findCommand() for menus, given the id that a command holds in its fourth
// value. For example, mnuResumenIncidencias holds btnResumenes, which leads to the row on tab
// Gerencial with the caption Resumenes. Captions would not do as a key: three menus, on the tabs
// Empleados, Calendarios and Expedientes, are all called Reportes.
const MenuDef* findMenu(const QString& id)
{
    // The id is compared without page or tab, so a menu's id has to be unique across both pages
    // and not just within its tab.
    for (const MenuDef& m : menuTable())
        if (m.id == id)
            return &m;
    // Also the result for a command that sits directly on its tab, such as btnEmpleados: its menu
    // value is empty and no menu has an empty id. Null for an id that is not empty means that the
    // two tables disagree.
    return nullptr;
}

} // namespace tarvex::core
