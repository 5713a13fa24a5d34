// The device, schedule and attendance tables of a database made by the
// creation runner, read back from the system tables.
#include "tests/dbtool/test_schema_probe.h"

#include <QSqlQuery>

using namespace tarvex;
using namespace tarvex::test::schema;

namespace {

// Reads a freshly created Firebird database back and compares it with fixed expectations: columns,
// keys, indexes, generators, rights and seed rows. All but the last two tests go through this
// function to one shared session and only run SELECTs on it, so their order does not matter and
// the tables expected to be empty stay empty. The label test looks at the catalogue in memory and
// needs no database, while the defaults test inserts rows and so creates a database of its own.
// Names are written in mixed case in the lists and looked up in upper case, the form in which
// Firebird keeps unquoted names.
db::Session& session()
{
    return test::TestDatabase::shared().session();
}

// Every column as the schema must hold it: name, type, NOT NULL, default.
const std::vector<Table> kTables = {
    {"Checadas", {
        {"NumChecada", "INTEGER", true, "0"},
        {"ID", "INTEGER", true, "0"},
        {"Status", "INTEGER", true, "0"},
        {"Fecha", "TIMESTAMP", false, "current timestamp"},
        {"TipoChecada", "INTEGER", true, "0"},
        {"Verificacion", "INTEGER", true, "0"},
        {"WorkCode", "INTEGER", true, "0"},
        {"ID_Programa", "INTEGER", true, "0"},
        {"ID_ProgramaDia", "INTEGER", true, "0"},
        {"ID_Proceso", "INTEGER", true, "0"},
        {"Envios", "INTEGER", true, "0"},
        {"FechaEnvio", "TIMESTAMP", false, "current timestamp"},
        {"TipoEnvio", "INTEGER", true, "0"},
        {"Estacion", "INTEGER", true, "0"},
        {"Serial", "VARCHAR(60)", true, "empty text"},
        {"Modelo", "VARCHAR(80)", true, "empty text"},
        {"IP", "VARCHAR(200)", true, "empty text"},
        {"Foto", "BLOB", false, ""},
    }},
    {"ChecadasRep", {
        {"NumChecada", "INTEGER", true, "0"},
        {"ID", "INTEGER", true, "0"},
        {"Status", "INTEGER", true, "0"},
        {"Fecha", "TIMESTAMP", false, "current timestamp"},
        {"TipoChecada", "INTEGER", true, "0"},
        {"Verificacion", "INTEGER", true, "0"},
        {"WorkCode", "INTEGER", true, "0"},
        {"ID_Programa", "INTEGER", true, "0"},
        {"ID_ProgramaDia", "INTEGER", true, "0"},
        {"ID_Proceso", "INTEGER", true, "0"},
        {"Envios", "INTEGER", true, "0"},
        {"FechaEnvio", "TIMESTAMP", false, "current timestamp"},
        {"TipoEnvio", "INTEGER", true, "0"},
        {"Estacion", "INTEGER", true, "0"},
        {"Serial", "VARCHAR(60)", true, "empty text"},
        {"Modelo", "VARCHAR(80)", true, "empty text"},
        {"IP", "VARCHAR(200)", true, "empty text"},
        {"Foto", "BLOB", false, ""},
    }},
    {"Records", {
        {"NumRecord", "INTEGER", true, "0"},
        {"SystemDate", "TIMESTAMP", false, "current timestamp"},
        {"UserID", "INTEGER", true, "0"},
        {"Process", "INTEGER", true, "0"},
        {"AttDate", "TIMESTAMP", false, "current timestamp"},
        {"Door", "INTEGER", true, "0"},
        {"VerifyMethod", "INTEGER", true, "0"},
        {"Temperature", "VARCHAR(10)", true, "empty text"},
        {"IP", "VARCHAR(200)", true, "empty text"},
        {"Serial", "VARCHAR(100)", true, "empty text"},
    }},
    {"Fotos", {
        {"NumFoto", "INTEGER", true, "0"},
        {"ID", "INTEGER", true, "0"},
        {"Fecha", "TIMESTAMP", false, "current timestamp"},
        {"Serial", "VARCHAR(100)", true, "empty text"},
        {"Foto", "BLOB", false, ""},
    }},
    {"Terminales", {
        {"Estacion", "INTEGER", true, "0"},
        {"FirstDatetime", "TIMESTAMP", false, "current timestamp"},
        {"LastDatetime", "TIMESTAMP", false, "current timestamp"},
        {"Serial", "VARCHAR(100)", true, "empty text"},
        {"Modelo", "VARCHAR(100)", true, "empty text"},
        {"IP", "VARCHAR(200)", true, "empty text"},
        {"Port", "INTEGER", true, "0"},
        {"Descripcion", "VARCHAR(200)", true, "empty text"},
        {"Host", "VARCHAR(200)", true, "empty text"},
        {"FotoTerminal", "BLOB", false, ""},
        {"UserName", "VARCHAR(30)", true, "empty text"},
        {"Password", "VARCHAR(30)", true, "empty text"},
        {"Info", "VARCHAR(3000)", true, "empty text"},
    }},
    {"UsuariosTerminal", {
        {"ID", "INTEGER", true, "0"},
        {"UltimaActualizacion", "TIMESTAMP", true, "now"},
        {"Name", "VARCHAR(100)", true, "empty text"},
        {"UserType", "INTEGER", true, "0"},
        {"UserStatus", "INTEGER", true, "0"},
        {"UserTime", "INTEGER", true, "0"},
        {"Psw", "VARCHAR(100)", true, "empty text"},
        {"DoorNum", "INTEGER", true, "0"},
        {"TimeSectionNum", "INTEGER", true, "0"},
        {"SpecialDaysScheduleNum", "INTEGER", true, "0"},
        {"ValidBeginTime", "TIMESTAMP", true, "now"},
        {"ValidEndTime", "TIMESTAMP", true, "now"},
        {"Authority", "INTEGER", true, "0"},
        {"Department", "VARCHAR(100)", true, "empty text"},
        {"UserTimeSectionsNum", "INTEGER", true, "0"},
        {"StartTimeInPeriodOfValidity", "TIMESTAMP", true, "now"},
        {"AuthOverdueTime", "INTEGER", true, "0"},
        {"HolidayGroupIndex", "INTEGER", true, "0"},
        {"UpdateTime", "TIMESTAMP", true, "now"},
        {"Card", "VARCHAR(20)", true, "empty text"},
        {"FotoActiva", "INTEGER", true, "1"},
        {"Foto1", "BLOB", false, ""},
        {"Foto2", "BLOB", false, ""},
        {"Foto3", "BLOB", false, ""},
        {"Face", "BLOB", false, ""},
        {"FP0", "BLOB", false, ""},
        {"FP1", "BLOB", false, ""},
        {"FP2", "BLOB", false, ""},
        {"FP3", "BLOB", false, ""},
        {"FP4", "BLOB", false, ""},
        {"FP5", "BLOB", false, ""},
        {"FP6", "BLOB", false, ""},
        {"FP7", "BLOB", false, ""},
        {"FP8", "BLOB", false, ""},
        {"FP9", "BLOB", false, ""},
    }},
    {"RegFotoHuella", {
        {"NumReg", "INTEGER", true, "0"},
        {"ID", "INTEGER", true, "0"},
        {"Fecha", "TIMESTAMP", false, "current timestamp"},
        {"FotoHuella", "BLOB", false, ""},
        {"Foto", "BLOB", false, ""},
    }},
    {"AccessMethod", {
        {"Id", "INTEGER", true, ""},
        {"MethodId", "INTEGER", true, "0"},
        {"MethodName", "VARCHAR(200)", true, "empty text"},
        {"Metodo", "VARCHAR(200)", true, "empty text"},
    }},
    {"Tasks", {
        {"TaskId", "INTEGER", true, ""},
        {"TaskDate", "TIMESTAMP", false, "current timestamp"},
        {"Estacion", "INTEGER", true, "0"},
        {"Serial", "VARCHAR(100)", true, "empty text"},
        {"IP", "VARCHAR(200)", true, "empty text"},
        {"Port", "INTEGER", true, "0"},
        {"UserName", "VARCHAR(30)", true, "empty text"},
        {"Password", "VARCHAR(30)", true, "empty text"},
        {"DateIni", "TIMESTAMP", false, "current timestamp"},
        {"DateEnd", "TIMESTAMP", false, "current timestamp"},
        {"IdIni", "INTEGER", true, "0"},
        {"IdEnd", "INTEGER", true, "0"},
        {"Type", "SMALLINT", true, "0"},
        {"Status", "SMALLINT", true, "0"},
        {"Result", "SMALLINT", true, "-2"},
        {"ResultDate", "TIMESTAMP", false, "current timestamp"},
        {"ResultMessage", "VARCHAR(180)", false, "empty text"},
    }},
    {"UserTasks", {
        {"TaskId", "INTEGER", true, ""},
        {"Id", "INTEGER", true, "0"},
    }},
    {"TipoChecada", {
        {"TipoChecada", "SMALLINT", true, ""},
        {"DescripcionTipoChecada", "VARCHAR(80)", false, ""},
    }},
    {"TipoVerificacion", {
        {"Verificacion", "INTEGER", true, "0"},
        {"DescripcionVerificacion", "VARCHAR(10)", true, "empty text"},
    }},
    {"Roles", {
        {"ClaveRol", "NUMERIC(9,0)", true, "0"},
        {"DescripcionRol", "VARCHAR(80)", true, "empty text"},
    }},
    {"Grupos", {
        {"ClaveGrupo", "INTEGER", true, "0"},
        {"DescripcionGrupo", "VARCHAR(100)", true, "empty text"},
        {"Verify", "SMALLINT", true, "0"},
        {"ValidHoliday", "SMALLINT", true, "0"},
        {"ClaveZH1", "INTEGER", true, "0"},
        {"ClaveZH2", "INTEGER", true, "0"},
        {"ClaveZH3", "INTEGER", true, "0"},
    }},
    {"ZonasHorarias", {
        {"ClaveZH", "INTEGER", true, "0"},
        {"DescripcionZH", "VARCHAR(80)", true, "empty text"},
        {"ZH", "VARCHAR(60)", true, "empty text"},
    }},
    {"TipoDia", {
        {"TipoDia", "SMALLINT", true, ""},
        {"DescripcionTipoDia", "VARCHAR(80)", false, ""},
    }},
    {"TipoProceso", {
        {"TipoProceso", "INTEGER", true, "0"},
        {"DescripcionTipoProceso", "VARCHAR(30)", true, "empty text"},
    }},
    {"Procesos", {
        {"ID_Proceso", "INTEGER", true, "0"},
        {"ID_ProgramaDia", "INTEGER", true, "0"},
        {"ID_Programa", "INTEGER", true, "0"},
        {"TipoProceso", "INTEGER", true, "0"},
        {"TipoEjecucion", "INTEGER", true, "0"},
        {"FechaINI", "TIMESTAMP", false, "current timestamp"},
        {"FechaFIN", "TIMESTAMP", false, "current timestamp"},
        {"Intentos", "INTEGER", true, "0"},
        {"Status", "INTEGER", true, "0"},
        {"Estacion", "INTEGER", true, "0"},
        {"IP", "VARCHAR(200)", true, "empty text"},
        {"Modelo", "VARCHAR(100)", true, "empty text"},
        {"Serial", "VARCHAR(100)", true, "empty text"},
    }},
    {"ProgramaDia", {
        {"ID_ProgramaDia", "INTEGER", true, "0"},
        {"ID_Programa", "INTEGER", true, "0"},
        {"TipoProceso", "INTEGER", true, "0"},
        {"Status", "INTEGER", true, "0"},
        {"Fecha", "TIMESTAMP", false, "current timestamp"},
    }},
    {"Programas", {
        {"ID_Programa", "INTEGER", true, "0"},
        {"TipoProceso", "INTEGER", true, "0"},
        {"Dia", "INTEGER", true, "0"},
        {"Hora", "TIMESTAMP", false, "current timestamp"},
    }},
    {"ProgramaTerminal", {
        {"ID_Programa", "INTEGER", true, "0"},
        {"Estacion", "INTEGER", true, "0"},
        {"TipoProceso", "INTEGER", true, "0"},
        {"Dia", "INTEGER", true, "0"},
        {"Hora", "TIMESTAMP", false, "current timestamp"},
    }},
    {"Informes", {
        {"NumInforme", "INTEGER", true, "0"},
        {"Fecha", "TIMESTAMP", false, "current timestamp"},
        {"TipoProceso", "INTEGER", true, "0"},
        {"Status", "INTEGER", true, "0"},
        {"ID_ProgramaDia", "INTEGER", true, "0"},
        {"Estacion", "INTEGER", true, "0"},
        {"IP", "VARCHAR(200)", true, "empty text"},
        {"InformesEmail", "INTEGER", true, "0"},
        {"FechaInformeEmail", "TIMESTAMP", false, "current timestamp"},
        {"InformesTwitter", "INTEGER", true, "0"},
        {"FechaInformeTwitter", "TIMESTAMP", false, "current timestamp"},
        {"InformesFaceBook", "INTEGER", true, "0"},
        {"FechaInformeFaceBook", "TIMESTAMP", false, "current timestamp"},
    }},
    {"Cuentas", {
        {"ID", "INTEGER", true, "0"},
        {"Nombre", "VARCHAR(200)", true, "empty text"},
        {"eMail", "VARCHAR(250)", true, "empty text"},
        {"POP3", "VARCHAR(250)", true, "empty text"},
        {"SMTP", "VARCHAR(250)", true, "empty text"},
        {"Login", "VARCHAR(250)", true, "empty text"},
        {"Password", "VARCHAR(250)", true, "empty text"},
        {"Lectura", "INTEGER", true, "0"},
        {"Sincronizacion", "INTEGER", true, "0"},
        {"Respaldo", "INTEGER", true, "0"},
        {"AdminFB", "INTEGER", true, "0"},
    }},
    {"SMS", {
        {"ClaveSMS", "INTEGER", true, "0"},
        {"Mensaje", "VARCHAR(80)", true, "empty text"},
        {"FechaINI", "TIMESTAMP", false, "current timestamp"},
        {"FechaFIN", "TIMESTAMP", false, "current timestamp"},
    }},
    {"Logs", {
        {"NumLog", "INTEGER", true, "0"},
        {"ID_Admin", "INTEGER", true, "0"},
        {"Fecha", "TIMESTAMP", false, "current timestamp"},
        {"Estacion", "INTEGER", true, "0"},
        {"Serial", "VARCHAR(100)", true, "empty text"},
        {"Modelo", "VARCHAR(100)", true, "empty text"},
        {"IP", "VARCHAR(200)", true, "empty text"},
        {"ID_User", "INTEGER", true, "0"},
        {"Operacion", "INTEGER", true, "0"},
        {"Param1", "INTEGER", true, "0"},
        {"Param2", "INTEGER", true, "0"},
        {"Param3", "INTEGER", true, "0"},
        {"Param4", "INTEGER", true, "0"},
    }},
    {"TerminalesComedor", {
        {"Estacion", "INTEGER", true, "0"},
        {"Descripcion", "VARCHAR(200)", true, "empty text"},
        {"Serial", "VARCHAR(100)", true, "empty text"},
        {"Modelo", "VARCHAR(100)", true, "empty text"},
        {"IP", "VARCHAR(200)", true, "empty text"},
        {"Port", "INTEGER", true, "0"},
        {"Password", "VARCHAR(30)", true, "empty text"},
    }},
    {"ChecadasComedor", {
        {"NumChecadaComedor", "INTEGER", true, "0"},
        {"ID", "INTEGER", true, "0"},
        {"Fecha", "TIMESTAMP", false, "current timestamp"},
        {"FechaLectura", "TIMESTAMP", false, "current timestamp"},
        {"Estacion", "INTEGER", true, "0"},
        {"Serial", "VARCHAR(60)", true, "empty text"},
        {"Modelo", "VARCHAR(80)", true, "empty text"},
        {"IP", "VARCHAR(200)", true, "empty text"},
        {"Foto", "BLOB", false, ""},
    }},
    {"Horarios", {
        {"ClaveHorario", "INTEGER", true, "0"},
        {"DescripcionHorario", "VARCHAR(100)", true, "empty text"},
        {"Tipo", "SMALLINT", true, "0"},
        {"Fecha", "TIMESTAMP", true, "now"},
        {"Entrada", "TIME", true, "now"},
        {"Salida", "TIME", true, "now"},
        {"EntradaComida", "TIME", true, "now"},
        {"SalidaComida", "TIME", true, "now"},
        {"EntradaAntes", "INTEGER", true, "0"},
        {"EntradaDespues", "INTEGER", true, "0"},
        {"SalidaAntes", "INTEGER", true, "0"},
        {"SalidaDespues", "INTEGER", true, "0"},
        {"EntradaComidaAntes", "INTEGER", true, "0"},
        {"EntradaComidaDespues", "INTEGER", true, "0"},
        {"SalidaComidaAntes", "INTEGER", true, "0"},
        {"SalidaComidaDespues", "INTEGER", true, "0"},
        {"HorarioDeComidaAbierto", "INTEGER", true, "0"},
        {"HorarioDeComidaAbiertoHora", "INTEGER", true, "0"},
        {"HorarioDeComidaAbiertoMinutos", "INTEGER", true, "0"},
        {"Tolerancia", "INTEGER", true, "0"},
        {"ToleranciaSalida", "INTEGER", true, "0"},
        {"MinutosPorTrabajar", "INTEGER", true, "0"},
        {"MinutosParaComida", "INTEGER", true, "0"},
        {"SalidaAutomatica", "SMALLINT", true, "0"},
        {"EstanciaMinima", "INTEGER", true, "5"},
        {"Registros", "SMALLINT", true, "0"},
    }},
    {"CalendarioMaestro", {
        {"ClaveCalendario", "INTEGER", true, "0"},
        {"DescripcionCalendario", "VARCHAR(80)", true, "empty text"},
        {"Fecha", "DATE", true, "now"},
    }},
    {"CalendarioDetalle", {
        {"ClaveCalendario", "INTEGER", true, "0"},
        {"ClaveHorario", "INTEGER", true, "0"},
        {"Semana", "INTEGER", true, "0"},
        {"Dia", "INTEGER", true, "0"},
    }},
    {"PlanAsistenciaMaestro", {
        {"ClavePlan", "INTEGER", true, "0"},
        {"DescripcionPlan", "VARCHAR(100)", true, "empty text"},
        {"DeteccionAutomatica", "INTEGER", true, "0"},
        {"Fecha", "DATE", true, "now"},
    }},
    {"PlanAsistenciaDetalle", {
        {"ClavePlan", "INTEGER", true, "0"},
        {"ID", "INTEGER", true, "0"},
        {"Fecha", "DATE", true, "now"},
        {"ClaveHorario", "INTEGER", true, "0"},
        {"ClaveCalendario", "INTEGER", true, "0"},
    }},
    {"GrupoCalendario", {
        {"ID", "INTEGER", true, "0"},
        {"ClavePlan", "INTEGER", true, "0"},
        {"ClaveCalendario", "INTEGER", true, "0"},
        {"Fecha", "DATE", true, "now"},
    }},
    {"Periodos", {
        {"ID", "INTEGER", true, "0"},
        {"Status", "SMALLINT", true, "0"},
        {"FechaINI", "DATE", true, "now"},
        {"FechaFIN", "DATE", true, "now"},
        {"TipoPeriodo", "SMALLINT", true, "0"},
        {"NumPeriodo", "INTEGER", true, "0"},
    }},
    {"Festivos", {
        {"Fecha", "DATE", true, "now"},
        {"DescripcionFestivo", "VARCHAR(100)", false, ""},
        {"Tipo", "SMALLINT", true, "0"},
    }},
    {"Fechas", {
        {"Fecha", "DATE", true, "now"},
    }},
    {"Asistencia", {
        {"NumAsistencia", "INTEGER", true, "0"},
        {"ClaveEmpleado", "INTEGER", true, "0"},
        {"Tipo", "SMALLINT", true, "0"},
        {"ClavePlan", "INTEGER", true, "0"},
        {"ClaveCalendario", "INTEGER", true, "0"},
        {"ClaveHorario", "INTEGER", true, "0"},
        {"Status", "SMALLINT", true, "0"},
        {"Fecha", "DATE", true, "now"},
        {"RegistroEntrada", "TIMESTAMP", true, "now"},
        {"RegistroSalida", "TIMESTAMP", true, "now"},
        {"RegistroEntradaComida", "TIMESTAMP", true, "now"},
        {"RegistroSalidaComida", "TIMESTAMP", true, "now"},
        {"Entrada", "TIMESTAMP", true, "now"},
        {"Salida", "TIMESTAMP", true, "now"},
        {"EntradaComida", "TIMESTAMP", true, "now"},
        {"SalidaComida", "TIMESTAMP", true, "now"},
        {"EntradaAntes", "INTEGER", true, "0"},
        {"EntradaDespues", "INTEGER", true, "0"},
        {"SalidaAntes", "INTEGER", true, "0"},
        {"SalidaDespues", "INTEGER", true, "0"},
        {"EntradaComidaAntes", "INTEGER", true, "0"},
        {"EntradaComidaDespues", "INTEGER", true, "0"},
        {"SalidaComidaAntes", "INTEGER", true, "0"},
        {"SalidaComidaDespues", "INTEGER", true, "0"},
        {"StatusEntrada", "CHAR(1)", true, "N (text)"},
        {"StatusSalida", "CHAR(1)", true, "N (text)"},
        {"StatusEntradaComida", "CHAR(1)", true, "N (text)"},
        {"StatusSalidaComida", "CHAR(1)", true, "N (text)"},
        {"Retardo", "INTEGER", true, "0"},
        {"Tolerancia", "INTEGER", true, "0"},
        {"MinutosTrabajados", "INTEGER", true, "0"},
        {"MinutosDeComida", "INTEGER", true, "0"},
        {"MinutosPorTrabajar", "INTEGER", true, "0"},
        {"MinutosParaComida", "INTEGER", true, "0"},
        {"TiempoExtra", "INTEGER", true, "0"},
        {"TiempoExtraAutorizado", "INTEGER", true, "0"},
        {"TotalRegitros", "INTEGER", true, "0"},
        {"RegitrosValidos", "INTEGER", true, "0"},
        {"Festivo", "SMALLINT", true, "0"},
        {"ClaveVacaciones", "INTEGER", true, "0"},
        {"ClaveIncidencia_1", "INTEGER", true, "0"},
        {"ClaveIncidencia_2", "INTEGER", true, "0"},
        {"ClaveIncidencia_3", "INTEGER", true, "0"},
        {"ClaveIncidencia_4", "INTEGER", true, "0"},
        {"ClaveIncidencia_5", "INTEGER", true, "0"},
        {"Modificado", "INTEGER", true, "0"},
    }},
    {"Incidencias", {
        {"NumIncidencia", "INTEGER", true, ""},
        {"Incidencia", "VARCHAR(1)", true, "A (text)"},
        {"ClaveIncidencia", "INTEGER", true, ""},
        {"Tipo", "SMALLINT", true, "0"},
        {"ClaveEmpleado", "INTEGER", true, "0"},
        {"FechaIncidencia", "DATE", true, "now"},
        {"PorCienFalta", "DOUBLE PRECISION", true, "0.0"},
        {"PagaEmpresa", "SMALLINT", true, "0"},
        {"PorCienEmpresa", "DOUBLE PRECISION", true, "0.0"},
        {"CertificadoIMSS", "VARCHAR(20)", false, "empty text"},
        {"PorCienIMSS", "DOUBLE PRECISION", true, "0.0"},
        {"LoginAplico", "VARCHAR(20)", false, "empty text"},
        {"FechaAplico", "TIMESTAMP", true, "now"},
        {"Observaciones", "VARCHAR(250)", false, ""},
        {"Folio", "VARCHAR(10)", false, ""},
        {"EjercicioVacaciones", "SMALLINT", true, "0"},
    }},
    {"CatalogoIncidencias", {
        {"ClaveIncidencia", "INTEGER", true, ""},
        {"DescripcionIncidencia", "VARCHAR(80)", false, ""},
        {"DescripcionIncidenciaCorta", "VARCHAR(80)", false, "empty text"},
        {"Fecha", "TIMESTAMP", true, "now"},
        {"Tipo", "SMALLINT", true, ""},
        {"ConGoceDeSueldo", "SMALLINT", true, "0"},
        {"Dia7", "VARCHAR(1)", true, "N (text)"},
        {"PTU", "VARCHAR(1)", true, "N (text)"},
        {"INFONAVIT", "VARCHAR(1)", true, "N (text)"},
        {"IMSS", "VARCHAR(1)", true, "N (text)"},
        {"MaxAnual", "SMALLINT", true, "0"},
        {"MaxMensual", "SMALLINT", true, "0"},
        {"MaxQuincenal", "SMALLINT", true, "0"},
        {"MaxSemanal", "SMALLINT", true, "0"},
        {"MaxConsecutivos", "SMALLINT", true, "0"},
        {"AplicaLunes", "SMALLINT", true, "1"},
        {"AplicaMartes", "SMALLINT", true, "1"},
        {"AplicaMiercoles", "SMALLINT", true, "1"},
        {"AplicaJueves", "SMALLINT", true, "1"},
        {"AplicaViernes", "SMALLINT", true, "1"},
        {"AplicaSabado", "SMALLINT", true, "1"},
        {"AplicaDomingo", "SMALLINT", true, "1"},
        {"Red", "SMALLINT", true, "255"},
        {"Green", "SMALLINT", true, "255"},
        {"Blue", "SMALLINT", true, "255"},
        {"FontRed", "SMALLINT", true, "0"},
        {"FontGreen", "SMALLINT", true, "0"},
        {"FontBlue", "SMALLINT", true, "0"},
    }},
    {"ReglaVacacionalMaestro", {
        {"ClaveRegla", "INTEGER", true, "0"},
        {"DescripcionRegla", "VARCHAR(80)", true, "empty text"},
        {"Fecha", "DATE", true, "now"},
    }},
    {"ReglaVacacionalDetalle", {
        {"ClaveRegla", "INTEGER", true, "0"},
        {"Antiguedad", "INTEGER", true, "0"},
        {"Dias", "INTEGER", true, "0"},
    }},
};

// Compares kTables entry by entry with what storedColumns reads. The ASSERT on the column count
// sits inside the helper for one table, so a wrong count ends the check of that table only and the
// loop goes on with the next; the SCOPED_TRACE lines name the table and column in each failure.
TEST(SchemaTables, ColumnsTypesNullsAndDefaults)
{
    // Columns are matched by position, so an entry put in the wrong place in kTables makes the
    // ones after it fail too. A default in words is first turned into its clause: "N (text)" has 8
    // characters, dropping the 7 of " (text)" leaves N, and the stored source must read DEFAULT
    // 'N'; "-2" becomes DEFAULT -2.
    expectColumns(session(), kTables);
}

// The expected keys are the upper-case column names joined by commas with no space, just as
// primaryKey and join build them. An empty text states that the table has no primary key; a table
// that did not exist would give the same result, so it is the column test that shows those tables
// are there.
TEST(SchemaTables, PrimaryKeys)
{
    // The order inside a key comes from the index segments and not from the order of the columns
    // in the table. GrupoCalendario declares ID before ClavePlan, yet its key is expected as
    // "CLAVEPLAN,ID"; swapping the two would be a different index and fails here.
    expectPrimaryKeys(session(), {
        {"Checadas", "NUMCHECADA"}, {"ChecadasRep", "NUMCHECADA"}, {"Records", "NUMRECORD"}, {"Fotos", "NUMFOTO"},
        {"Terminales", "ESTACION"}, {"UsuariosTerminal", "ID"}, {"RegFotoHuella", "NUMREG"}, {"AccessMethod", "ID"},
        {"Tasks", ""}, {"UserTasks", ""}, {"TipoChecada", ""}, {"TipoVerificacion", "VERIFICACION"},
        {"Roles", "CLAVEROL"}, {"Grupos", "CLAVEGRUPO"}, {"ZonasHorarias", "CLAVEZH"}, {"TipoDia", ""},
        {"TipoProceso", "TIPOPROCESO"}, {"Procesos", "ID_PROCESO"}, {"ProgramaDia", "ID_PROGRAMADIA"},
        {"Programas", "ID_PROGRAMA"}, {"ProgramaTerminal", ""}, {"Informes", "NUMINFORME"}, {"Cuentas", "ID"},
        {"SMS", "CLAVESMS"}, {"Logs", "NUMLOG"}, {"TerminalesComedor", "ESTACION"},
        {"ChecadasComedor", "NUMCHECADACOMEDOR"}, {"Horarios", "CLAVEHORARIO"},
        {"CalendarioMaestro", "CLAVECALENDARIO"}, {"CalendarioDetalle", ""}, {"PlanAsistenciaMaestro", "CLAVEPLAN"},
        {"PlanAsistenciaDetalle", "CLAVEPLAN,ID"}, {"GrupoCalendario", "CLAVEPLAN,ID"}, {"Periodos", "ID"},
        {"Festivos", ""}, {"Fechas", "FECHA"}, {"Asistencia", "NUMASISTENCIA"}, {"Incidencias", "NUMINCIDENCIA"},
        {"CatalogoIncidencias", "CLAVEINCIDENCIA"}, {"ReglaVacacionalMaestro", "CLAVEREGLA"},
        {"ReglaVacacionalDetalle", ""},
    });
}

// Each definition is compared as one text made of the table and its ordered columns, so a missing
// index (which gives an empty text), an index on another table and a changed column order all show
// up as a plain difference. Indexes not listed here are not looked at.
TEST(SchemaTables, IndexesIncludingTheSpeedIndexes)
{
    // Column order is part of the expectation because an index on two columns serves searches by
    // its first column. For ID_ReglaVacacionalDetalle the query returns one row for CLAVEREGLA and
    // one for ANTIGUEDAD, both with the table name, and indexDefinition joins them into
    // "REGLAVACACIONALDETALLE(CLAVEREGLA,ANTIGUEDAD)".
    const std::vector<std::pair<const char*, const char*>> indexes = {
        {"ID_IncidenciasClaveEmpleado", "INCIDENCIAS(CLAVEEMPLEADO)"},
        {"ID_IncidenciasClaveIncidencia", "INCIDENCIAS(CLAVEINCIDENCIA)"},
        {"ID_IncidenciasFechaIncidencia", "INCIDENCIAS(FECHAINCIDENCIA)"},
        {"ID_ClaveCalendarioDetalle", "CALENDARIODETALLE(CLAVECALENDARIO)"},
        {"ID_ReglaVacacionalDetalle", "REGLAVACACIONALDETALLE(CLAVEREGLA,ANTIGUEDAD)"},
        {"ID_Asistencia", "ASISTENCIA(CLAVEEMPLEADO,FECHA)"},
        {"ID_Fecha", "FESTIVOS(FECHA)"},
        {"IX_ChecadasIDFecha", "CHECADAS(ID,FECHA)"},
        {"IX_ChecadasRepIDFecha", "CHECADASREP(ID,FECHA)"},
        {"IX_PlanAsistenciaDetalleFecha", "PLANASISTENCIADETALLE(CLAVEPLAN,FECHA)"},
    };
    // EXPECT instead of ASSERT lets one run report every index that differs. The name is printed
    // after the failure because an empty definition alone would not tell which index is missing.
    for (const auto& [name, def] : indexes)
        EXPECT_EQ(indexDefinition(session(), QString::fromLatin1(name)).toStdString(), def) << name;
}

// Only existence is checked here, by a count of exactly 1 in RDB$GENERATORS. Who may draw numbers
// from a generator is checked by the grants test, and that numbering starts at 1 is checked for
// one of them at the end of the defaults test.
TEST(SchemaTables, Generators)
{
    // generatorExists turns the name into upper case before binding it, so "AccessMethodId" is
    // looked up as ACCESSMETHODID. A new generator has to be added to this list by hand; nothing
    // here compares the list with the catalogue.
    for (const char* g : {"NumChecada", "NumRecord", "NumFoto", "NumRegFotoHuella", "AccessMethodId",
                          "NumChecadaComedor", "ID_Periodo", "NumAsistencia", "NumIncidencia", "TaskId"})
        EXPECT_TRUE(generatorExists(session(), QString::fromLatin1(g))) << g;
}

// Rights of PUBLIC on a table, as the letters of RDB$USER_PRIVILEGES sorted.
QString publicRights(const QString& object, QString* grantOptions = nullptr)
{
    // The lookup goes by object name alone and does not filter on the kind of object, which is why
    // the same function serves tables, views and generators. It relies on names being distinct
    // across those kinds: a generator named like a table would have its letters mixed with those
    // of the table.
    QSqlQuery q;
    // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns a QString. After a failed select the test is marked as failed and the
    // loop below finds no rows. ORDER BY 1 sorts by the trimmed letter, which makes the result
    // comparable as a text.
    EXPECT_TRUE(session().select(q, QStringLiteral("SELECT TRIM(RDB$PRIVILEGE), RDB$GRANT_OPTION FROM RDB$USER_PRIVILEGES "
                                                   "WHERE RDB$USER = 'PUBLIC' AND RDB$RELATION_NAME = ? ORDER BY 1"),
                                 {object.toUpper()}));
    // Stays empty when PUBLIC has no entry for the object, so "no rights" and "no such object"
    // look the same to the caller.
    QString rights;
    // Each row adds one letter. Rows D, I, R, S and U give "DIRSU"; a right recorded in two rows
    // would appear twice and no longer match the expected text.
    while (q.next()) {
        rights += q.value(0).toString();
        // Rights that PUBLIC may pass on are collected separately, and only when the caller asks
        // for them. A NULL in RDB$GRANT_OPTION reads as 0 and counts as no option. The letters are
        // appended, so the caller has to hand in an empty string.
        if (grantOptions && q.value(1).toInt() != 0)
            *grantOptions += q.value(0).toString();
    }
    return rights;
}

// Checks rights in three steps: tables and views against PUBLIC, then generators open to every
// account, then generators held by a single trigger or by nobody but SYSDBA. A new table needs an
// entry in the list below, since the rights of unlisted tables are not examined.
TEST(SchemaTables, GrantsToEveryAccountWithoutGrantOption)
{
    // Firebird's letters for DELETE, INSERT, REFERENCES, SELECT and UPDATE, in alphabetical order
    // because publicRights sorts them. The comparison is by text, so the same rights written as
    // "SIUDR" would fail.
    const char* all = "DIRSU";
    // An empty text is a real expectation: any right given to PUBLIC on such a table fails the
    // test. Views are listed beside the tables, as RDB$USER_PRIVILEGES keeps both under
    // RDB$RELATION_NAME.
    const std::vector<std::pair<const char*, const char*>> grants = {
        {"Checadas", all}, {"ChecadasRep", all}, {"Records", all}, {"Fotos", all}, {"Terminales", all},
        {"UsuariosTerminal", all}, {"RegFotoHuella", all}, {"AccessMethod", ""}, {"Tasks", ""}, {"UserTasks", ""},
        {"TipoChecada", all}, {"TipoVerificacion", all}, {"Roles", all}, {"Grupos", all}, {"ZonasHorarias", all},
        {"TipoDia", all}, {"TipoProceso", all}, {"Procesos", all}, {"ProgramaDia", all}, {"Programas", all},
        {"ProgramaTerminal", all}, {"Informes", all}, {"Cuentas", all}, {"SMS", all}, {"Logs", all},
        {"TerminalesComedor", all}, {"ChecadasComedor", all}, {"Horarios", all}, {"CalendarioMaestro", all},
        {"CalendarioDetalle", all}, {"PlanAsistenciaMaestro", all}, {"PlanAsistenciaDetalle", all},
        {"GrupoCalendario", all}, {"Periodos", all}, {"Festivos", all}, {"Fechas", all}, {"Asistencia", all},
        {"Incidencias", all}, {"CatalogoIncidencias", all}, {"ReglaVacacionalMaestro", ""},
        {"ReglaVacacionalDetalle", ""},
        // The system users are read and written by the administrator only
        // (every account reads its own row through the view); the audit
        // trail is read and appended to, never changed.
        {"UsuariosSistema", ""}, {"UsuarioSistemaActual", "S"}, {"NombresUsuariosSistema", "S"},
        {"Bitacora", "IS"},
    };
    // Every table is checked even after a failure, so a single run shows all the grants that
    // differ.
    for (const auto& [table, rights] : grants) {
        // Declared inside the loop so that it starts empty for each table; publicRights only
        // appends, and a string kept across tables would carry the letters of one table over to
        // the next.
        QString withOption;
        // This call also fills withOption, so it has to come before the check that follows.
        EXPECT_EQ(publicRights(QString::fromLatin1(table), &withOption).toStdString(), rights) << table;
        EXPECT_TRUE(withOption.isEmpty()) << table;
    }
    // The device server's generators may be used by every account (the
    // outside server numbers its own rows); those of the audit trail,
    // punches, attendance rows, incidences and periods only by their
    // tables' own triggers; the work orders', access methods' and saved
    // queries' by no one but the owner.
    for (const char* g : {"NumRecord", "NumFoto", "NumRegFotoHuella", "NumChecadaComedor"})
        EXPECT_EQ(publicRights(QString::fromLatin1(g)).toStdString(), "G") << g;
    // Generators that PUBLIC must not touch, with the expected holders in the form the query below
    // builds, grantee and letter joined by a colon. The grantee is the name of a trigger, since
    // Firebird can grant rights to a trigger itself; G is the letter for USAGE. An empty text
    // means no holder besides SYSDBA.
    const struct {
        const char* generator;
        const char* holders;
    } soloTrigger[] = {{"NUMEVENTO", "BITACORA_NUMEVENTO:G"},
                       {"NUMCHECADA", "CHECADAS_NUMCHECADA:G"},
                       {"NUMASISTENCIA", "ASISTENCIA_NUMASISTENCIA:G"},
                       {"NUMINCIDENCIA", "INCIDENCIAS_NUMINCIDENCIA:G"},
                       {"ID_PERIODO", "PERIODOS_ID:G"},
                       {"TASKID", ""},
                       {"CLAVECONSULTA", ""},
                       {"ACCESSMETHODID", ""}};
    // Two checks are made for each generator because they fail for different reasons: the first
    // catches a grant to everybody, the second also names any other single account, role or
    // trigger that holds a right.
    for (const auto& g : soloTrigger) {
        // The names are already in upper case in the list, so the conversion inside publicRights
        // changes nothing; the query that follows binds them as they stand and depends on it.
        EXPECT_EQ(publicRights(QString::fromLatin1(g.generator)).toStdString(), "") << g.generator;
        // LIST joins all holders into one text and gives NULL when there are none, which COALESCE
        // turns into an empty text. TRIM removes the padding of the system columns, without which
        // the name and the colon would be separated by blanks. Firebird does not promise an order
        // for LIST; that does no harm while each generator has at most one holder, but two
        // expected holders would need a sorted query.
        EXPECT_EQ(session()
                      .scalar(QStringLiteral("SELECT COALESCE(LIST(TRIM(RDB$USER) || ':' || TRIM(RDB$PRIVILEGE)), '') "
                                             "FROM RDB$USER_PRIVILEGES WHERE RDB$RELATION_NAME = ? AND RDB$USER <> 'SYSDBA'"),
                              {QString::fromLatin1(g.generator)})
                      .toString(),
                  QString::fromLatin1(g.holders))
            << g.generator;
    }
}

// The zeros matter as much as the other counts: a new database must hold no punches, tasks,
// attendance or incidence rows. This is also why a test that inserts rows must not use the shared
// session, as these counts would then depend on the order of the tests.
TEST(SchemaTables, SeedRowCounts)
{
    // The counts must agree with the list sizes in the seed label test. The 18 rows of
    // CatalogoIncidencias are what kSeedIncidentsTarvex (16) and kSeedIncidentsFixed (2) add up
    // to; with the list of 19 the sum would be 21, with the one of 13 it would be 15. Changing a
    // seed list means changing both tests.
    expectRowCounts(session(), {
        {"AccessMethod", 64}, {"TipoChecada", 5}, {"TipoVerificacion", 16}, {"Roles", 4}, {"ZonasHorarias", 6},
        {"TipoDia", 5}, {"TipoProceso", 5}, {"Horarios", 7}, {"CalendarioMaestro", 6}, {"CalendarioDetalle", 56},
        {"CatalogoIncidencias", 18}, {"ReglaVacacionalMaestro", 1}, {"ReglaVacacionalDetalle", 34},
        {"Checadas", 0}, {"Tasks", 0}, {"Asistencia", 0}, {"Incidencias", 0}, {"GrupoCalendario", 0},
    });
}

// Id runs from 1 and MethodId from 0, so the two always differ by one and mixing them up selects
// the neighbouring method. Walking the rows in order checks both columns for gaps and duplicates
// without listing the 64 values.
TEST(SchemaTables, AccessMethodsNumberedOneToSixtyFourWithEveryMethodOnce)
{
    // The query object comes from the session so that it runs on the test database's connection; a
    // QSqlQuery made without one would use Qt's default connection.
    QSqlQuery q = session().query();
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT Id, MethodId, MethodName, Metodo FROM AccessMethod ORDER BY Id")));
    // Counts the rows read so far. Before the increment it is the MethodId expected in the current
    // row, and one less than the expected Id.
    int n = 0;
    while (q.next()) {
        // Depends on ORDER BY Id. With Ids 1, 2, 4 the third row would be compared with 3 and
        // fail, and so would a repeated 2.
        EXPECT_EQ(q.value(0).toInt(), n + 1);
        EXPECT_EQ(q.value(1).toInt(), n);
        ++n;
        // The counter has already been raised, so 7 means the seventh row: Id 7 with MethodId 6.
        // One row is enough to show that name and translation sit in the right columns, and the
        // accent in its text also tests the conversion from the ISO8859_1 column.
        if (n == 7) {
            EXPECT_EQ(q.value(2).toString(), QStringLiteral("NET_ACCESS_DOOROPEN_METHOD_BUTTON"));
            EXPECT_EQ(q.value(3).toString(), QStringLiteral("Botón"));
        }
    }
    // Needed because the loop passes on its own when rows are missing at the end or when the query
    // returns none at all.
    EXPECT_EQ(n, 64);
}

// Samples a few rows per table, mainly those with accents, repeated texts or unusual codes. Each
// row is selected by its code and not by its position, so the order in which the seeds are
// inserted plays no part.
TEST(SchemaTables, SeedTextsOfTheDeviceVocabularies)
{
    db::Session& s = session();
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT DescripcionTipoChecada FROM TipoChecada WHERE TipoChecada = 0")).toString(),
              QStringLiteral("No Válida"));
    // Shows how the accented letter is stored. "No Válida" has 9 characters and takes 9 bytes in
    // ISO8859_1; the same text kept as UTF-8 would need two bytes for the á and give 10. The text
    // comparison above cannot see this by itself, because the driver converts what it reads.
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT OCTET_LENGTH(DescripcionTipoChecada) FROM TipoChecada WHERE TipoChecada = 0")).toInt(), 9);
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT DescripcionTipoProceso FROM TipoProceso WHERE TipoProceso = 0")).toString(),
              QStringLiteral("Sicronización"));
    // Two verification codes share this description. Code that looks a method up by its text would
    // therefore find two rows; only the number identifies it.
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT COUNT(*) FROM TipoVerificacion WHERE DescripcionVerificacion = 'FP/PW'")).toInt(), 2);
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT DescripcionRol FROM Roles WHERE ClaveRol = 3")).toString(),
              QStringLiteral("Administrador"));
    // Compared as one whole text, so a lost digit or a cut at the end fails. Its 56 characters fit
    // in the VARCHAR(60) that kTables states for ZH.
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT ZH FROM ZonasHorarias WHERE ClaveZH = 4")).toString(),
              QStringLiteral("23572356060010000600100006001000060010000600100023572356"));
    // The table has five rows and yet holds code 100, so the codes do not run without gaps. A row
    // number or a list position cannot stand in for the code.
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT DescripcionTipoDia FROM TipoDia WHERE TipoDia = 100")).toString(),
              QStringLiteral("Tiempo extra discontinuo"));
}

// Checks one schedule in full, four others by their main fields, and then the calendar that ties
// schedules to weeks and days. The calendar part uses schedule numbers, so renumbering the seeds
// of Horarios breaks it as well.
TEST(SchemaTables, SeedSchedulesAndCalendars)
{
    db::Session& s = session();
    QSqlQuery q = s.query();
    // The values below are read by position, 0 to 19, in the order of this SELECT. Adding or
    // moving a column here shifts the indexes of all checks that come after it.
    ASSERT_TRUE(q.exec(QStringLiteral(
        "SELECT DescripcionHorario, Tipo, Entrada, Salida, EntradaComida, SalidaComida, EntradaAntes, EntradaDespues, "
        "SalidaAntes, SalidaDespues, EntradaComidaAntes, EntradaComidaDespues, SalidaComidaAntes, SalidaComidaDespues, "
        "Tolerancia, MinutosPorTrabajar, MinutosParaComida, EstanciaMinima, ToleranciaSalida, Registros "
        "FROM Horarios WHERE ClaveHorario = 5")));
    // A QSqlQuery stands before the first row after exec, so next() is needed even for a single
    // row. ASSERT ends the test if the schedule is missing, instead of letting twenty checks fail
    // on empty values.
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Nocturno"));
    EXPECT_EQ(q.value(1).toInt(), 0);
    // The end at 06:30 is lower than the start at 21:30 because the shift passes midnight and a
    // TIME column holds no date. A plain subtraction gives minus 15 hours, while the shift lasts
    // 9; any code that works with these two columns has to allow for it.
    EXPECT_EQ(q.value(2).toTime(), QTime(21, 30));
    EXPECT_EQ(q.value(3).toTime(), QTime(6, 30));
    EXPECT_EQ(q.value(4).toTime(), QTime(1, 0));
    EXPECT_EQ(q.value(5).toTime(), QTime(2, 0));
    // In the order of the SELECT, from EntradaAntes to SalidaComidaDespues: 90 and 120 around the
    // entry, 5 and 240 around the exit, then 5 and 10 for each end of the meal.
    const int windows[] = {90, 120, 5, 240, 5, 10, 5, 10};
    // Index i maps to result column 6 + i, so the loop covers columns 6 to 13 and the single
    // checks go on at 14.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(q.value(6 + i).toInt(), windows[i]) << i;
    EXPECT_EQ(q.value(14).toInt(), 10);
    EXPECT_EQ(q.value(15).toInt(), 510);
    // Agrees with the meal times checked above, 01:00 to 02:00.
    EXPECT_EQ(q.value(16).toInt(), 60);
    // The column default of EstanciaMinima is 5, so a 0 here proves that the seed row sets the
    // value itself and does not rely on the default.
    EXPECT_EQ(q.value(17).toInt(), 0);
    EXPECT_EQ(q.value(18).toInt(), 0);
    EXPECT_EQ(q.value(19).toInt(), 0);

    // Each entry holds the key, the description, Tipo and EstanciaMinima. The four rows cover the
    // Tipo values 0 to 3, and their minimum stays of 0 and 60 again differ from the column
    // default.
    const std::vector<std::tuple<int, const char*, int, int>> schedules = {
        {1, "Descanso", 3, 0}, {2, "Oficina", 0, 0}, {6, "Abierto", 1, 60}, {7, "Control de Asistencia", 2, 60}};
    for (const auto& [key, text, tipo, estancia] : schedules) {
        // Reusing the query object discards the previous result, which is fine here because each
        // schedule is one row and has been read in full. The key comes from the fixed list above,
        // so placing it in the text with arg() needs no quoting.
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT DescripcionHorario, Tipo, EstanciaMinima FROM Horarios WHERE ClaveHorario = %1").arg(key)));
        ASSERT_TRUE(q.next()) << key;
        EXPECT_EQ(q.value(0).toString(), QString::fromUtf8(text));
        EXPECT_EQ(q.value(1).toInt(), tipo);
        EXPECT_EQ(q.value(2).toInt(), estancia);
    }

    // Calendar 5 rotates three weeks: day, afternoon and night schedules.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT Semana, Dia, ClaveHorario FROM CalendarioDetalle WHERE ClaveCalendario = 5 "
                                      "ORDER BY Semana * 10 + Dia")));
    // The loop depends on the sort value Semana * 10 + Dia, which puts week 1 at 11 to 17, week 2
    // at 21 to 27 and week 3 at 31 to 37. It keeps the weeks apart as long as Dia has one digit.
    int n = 0;
    while (q.next()) {
        // Turns the running row number into a week and a day, both counted from 1. Row 9 gives 9 /
        // 7 + 1 = 2 and 9 % 7 + 1 = 3, that is week 2, day 3.
        const int week = n / 7 + 1, day = n % 7 + 1;
        EXPECT_EQ(q.value(0).toInt(), week);
        EXPECT_EQ(q.value(1).toInt(), day);
        // On days 1 to 5 the schedule number is the week plus 2, so weeks 1, 2 and 3 use schedules
        // 3, 4 and 5, the last being the night shift checked above. Days 6 and 7 use schedule 1,
        // the rest day. Week 2, day 3 must hold 4; week 2, day 6 must hold 1.
        EXPECT_EQ(q.value(2).toInt(), day <= 5 ? week + 2 : 1) << week << "/" << day;
        ++n;
    }
    // Three weeks of seven days. Without this check a calendar that stopped after the first week
    // would pass the loop.
    EXPECT_EQ(n, 21);
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT DescripcionCalendario FROM CalendarioMaestro WHERE ClaveCalendario = 5")).toString(),
              QStringLiteral("Rol de Turnos"));
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT ClaveHorario FROM CalendarioDetalle WHERE ClaveCalendario = 6 AND Dia = 3")).toInt(), 6);
}

// Covers three entries of the incident catalogue and selected years of the vacation table. For the
// incidents it checks both the texts and numbers that differ by entry and the settings that all
// three share.
TEST(SchemaTables, IncidentCatalogueFixedRowsAndVacationRule)
{
    db::Session& s = session();
    QSqlQuery q = s.query();
    // ORDER BY 1 returns the keys as 12, 100, 200, the order of the list below; the two are walked
    // side by side without searching, so they have to stay sorted alike.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT ClaveIncidencia, DescripcionIncidencia, DescripcionIncidenciaCorta, Tipo, "
                                      "ConGoceDeSueldo, Dia7, MaxAnual, AplicaDomingo, Red, FontBlue "
                                      "FROM CatalogoIncidencias WHERE ClaveIncidencia IN (12, 100, 200) ORDER BY 1")));
    // The fields are the key, the long text, the short text, Tipo and ConGoceDeSueldo. Of the
    // three, only the vacation entry has 1 in the last field.
    const std::vector<std::tuple<int, const char*, const char*, int, int>> want = {
        {12, "Sanción o Castigo", "CA", 4, 0},
        {100, "Falta por acumulación de retardos", "FX", 3, 0},
        {200, "Vacaciones", "VC", 5, 1},
    };
    for (const auto& [key, text, shortText, tipo, paid] : want) {
        // Stops the test at the first missing row; going on would compare the remaining
        // expectations with no row at all.
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), key);
        EXPECT_EQ(q.value(1).toString(), QString::fromUtf8(text));
        EXPECT_EQ(q.value(2).toString(), QString::fromUtf8(shortText));
        EXPECT_EQ(q.value(3).toInt(), tipo);
        EXPECT_EQ(q.value(4).toInt(), paid);
        // This value and the four that follow are the same for all three entries and equal the
        // column defaults in kTables: N, 0, 1, 255 and 0. They hold whether a seed writes them out
        // or leaves them to the default.
        EXPECT_EQ(q.value(5).toString(), QStringLiteral("N"));
        EXPECT_EQ(q.value(6).toInt(), 0);
        EXPECT_EQ(q.value(7).toInt(), 1);
        EXPECT_EQ(q.value(8).toInt(), 255);
        EXPECT_EQ(q.value(9).toInt(), 0);
    }
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT DescripcionRegla FROM ReglaVacacionalMaestro WHERE ClaveRegla = 1")).toString(),
              QStringLiteral("Basada en el artículo 76 de la LFT"));
    // Pairs of years of service and vacation days, chosen at the edges of the steps. Years 5 and 9
    // both give 16 and year 10 gives 18, which pins the place where the step changes; 25 and 29
    // against 30 do the same, and 34 is the last of the 34 seeded years.
    const std::vector<std::pair<int, int>> days = {{1, 7}, {2, 9}, {3, 11}, {4, 14}, {5, 16}, {9, 16},
                                                   {10, 18}, {15, 21}, {20, 23}, {25, 25}, {29, 25}, {30, 28}, {34, 28}};
    // The year is bound as a parameter and printed on failure, so a wrong step can be told from
    // the message alone. Years between the sampled ones are covered only by the row count test.
    for (const auto& [years, n] : days)
        EXPECT_EQ(s.scalar(QStringLiteral("SELECT Dias FROM ReglaVacacionalDetalle WHERE ClaveRegla = 1 AND Antiguedad = ?"),
                           {years}).toInt(), n) << years;
}

// Every seed row is shown and logged under the label of its list; a list
// with one wrong label would show the wrong progress text and log line.
TEST(SchemaTables, SeedRowLabels)
{
    // The catalogue is built in memory, so this test also reaches seed lists that do not all end
    // up in one database, such as the several lists for the incident catalogue. The local copy
    // keeps the lists alive for the whole test.
    const dbtool::SchemaCatalog c = dbtool::fullCatalog();
    // One seed list: the key under which the catalogue keeps it, the label shared by its rows and
    // the number of rows.
    struct Case {
        QString key;
        const char* label;   // nullptr: each row has its own
        qsizetype rows;
    };
    // The labels are compared letter by letter and follow no common pattern: some start with
    // "Insert", with or without a blank, and others are just the table name. Copy a label exactly
    // from the catalogue when adding a list. The incident lists use named keys because several
    // lists belong to the same table.
    const Case cases[] = {
        {QStringLiteral("AccessMethod"), "Insert AccesMethod", 64},
        {QStringLiteral("TipoChecada"), "Insert TipoChecada", 5},
        {QStringLiteral("TipoVerificacion"), "InsertTipoVerificacion", 16},
        {QStringLiteral("Roles"), "InsertRoles", 4},
        {QStringLiteral("ZonasHorarias"), "InsertZonasHorarias", 6},
        {QStringLiteral("TipoDia"), "TipoDia", 5},
        {QStringLiteral("TipoProceso"), "InsertTipoProceso", 5},
        {QStringLiteral("CalendarioMaestro"), "CalendarioMaestro", 6},
        {QStringLiteral("CalendarioDetalle"), "CalendarioDetalle", 56},
        {dbtool::kSeedIncidentsNoi, "Insert CatalogoIncidencias", 19},
        {dbtool::kSeedIncidentsContpaqi, "Incidencias", 13},
        {dbtool::kSeedIncidentsTarvex, "Incidencias", 16},
        {dbtool::kSeedIncidentsFixed, "Incidencias", 2},
        {QStringLiteral("ReglaVacacionalMaestro"), "ReglaVacacionalMaestro", 1},
        {QStringLiteral("ReglaVacacionalDetalle"), "ReglaVacacionalDetalle", 34},
        {QStringLiteral("Horarios"), nullptr, 7},
    };
    for (const Case& k : cases) {
        // value() returns an empty list for a key the catalogue does not have, so a mistyped or
        // removed key shows up in the size check below and not as a crash.
        const QList<dbtool::Statement> rows = c.seeds.value(k.key);
        // Has to stand beside the label loop, because an empty list would pass that loop without a
        // single comparison.
        EXPECT_EQ(rows.size(), k.rows) << k.key.toStdString();
        for (const dbtool::Statement& r : rows) {
            // Skips the one list whose rows carry different labels, Horarios; its labels are
            // compared after the loop.
            if (k.label) {
                EXPECT_EQ(r.label.toStdString(), k.label) << k.key.toStdString();
            }
        }
    }
    // Collects the schedule labels in list order and joins them with a bar, so one comparison
    // covers the number of rows, each label and their order.
    QStringList schedules;
    for (const dbtool::Statement& r : c.seeds.value(QStringLiteral("Horarios")))
        schedules << r.label;
    EXPECT_EQ(schedules.join(QLatin1Char('|')).toStdString(),
              "Horario Descanso|Horario Oficina|Horario Diurno|Horario Vespertino|Horario Nocturno|Horario Abierto|"
              "Control de Asistencia");
}

// Inserts rows with as few columns as possible and reads back what the database filled in, which
// shows that the defaults work and are not merely recorded. Keep inserts into Incidencias out of
// this test: its last check expects the first number of NumIncidencia, and that table's trigger
// has the right to draw from the generator.
TEST(SchemaTables, DefaultsFillWhatAnInsertLeavesOut)
{
    // A separate database, because the row count test expects Checadas, Tasks and Asistencia to be
    // empty and Horarios to have 7 rows in the shared one.
    auto t = test::TestDatabase::create(QStringLiteral("defaults"));
    ASSERT_TRUE(t);
    // A reference into the object held by t, so it is valid only as long as t lives; both last
    // until the end of the test.
    db::Session& s = t->session();
    QString error;
    // The insert names 4 of the 18 columns. The others that are NOT NULL are accepted only because
    // they have a default; a default applies to a column left out of the list, not to one that is
    // given NULL.
    ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO Checadas (NumChecada, ID, Fecha, TipoChecada) VALUES (1, 7, ?, 1)"),
                       {QDateTime(QDate(2026, 3, 2), QTime(8, 1))}, &error)) << error.toStdString();
    QSqlQuery q = s.query();
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT Status, Serial, Modelo, IP, Verificacion FROM Checadas WHERE NumChecada = 1")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    EXPECT_EQ(q.value(1).toString(), QString());
    EXPECT_EQ(q.value(2).toString(), QString());
    EXPECT_EQ(q.value(3).toString(), QString());
    // The comparison with QString() above cannot settle this, since Qt treats a null string and an
    // empty one as equal. isNull() on the value tells an empty text from NULL, and only the first
    // is right for a NOT NULL column.
    EXPECT_FALSE(q.value(1).isNull());

    // TaskId has to be given because it is NOT NULL and has no default in kTables.
    ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO Tasks (TaskId, Type) VALUES (1, 2)"), {}, &error)) << error.toStdString();
    // Result starts at -2 and not at 0, so a task that has just been entered can be told from one
    // whose Result is 0.
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT Result FROM Tasks WHERE TaskId = 1")).toInt(), -2);

    // Key 50 lies outside the seeded schedules 1 to 7, so the insert cannot collide with them.
    ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO Horarios (ClaveHorario, DescripcionHorario) VALUES (50, 'Prueba')"), {}, &error))
        << error.toStdString();
    // The 5 can only come from the column default, as the statement does not mention
    // EstanciaMinima.
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT EstanciaMinima FROM Horarios WHERE ClaveHorario = 50")).toInt(), 5);

    ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO Asistencia (NumAsistencia, ClaveEmpleado) VALUES (1, 7)"), {}, &error))
        << error.toStdString();
    // Joining the first and the last of the four status columns checks two defaults at once. In
    // SQL a NULL on either side makes the whole result NULL, so "NN" proves that both columns were
    // filled.
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT StatusEntrada || StatusSalidaComida FROM Asistencia WHERE NumAsistencia = 1")).toString(),
              QStringLiteral("NN"));

    // Holidays have no key: the same date may be entered twice.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO Festivos (Fecha, DescripcionFestivo) VALUES (?, 'Repetido')"),
                           {QDate(2030, 7, 7)}, &error)) << error.toStdString();
    // Both inserts used the same date and text and both must be kept. A primary key or unique
    // index on Fecha would reject the second one, so code that reads holidays has to expect
    // several rows for one day.
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT COUNT(*) FROM Festivos WHERE Fecha = ?"), {QDate(2030, 7, 7)}).toInt(), 2);

    // The generators hand out keys from 1.
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT GEN_ID(NumIncidencia, 1) FROM RDB$DATABASE")).toInt(), 1);
}

} // namespace
