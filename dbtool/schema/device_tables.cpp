/*
 * Describes the device side of a Firebird schema as data and SQL text in a SchemaCatalog: tables,
 * generators, one numbering trigger, two indexes and the seed rows of the small vocabularies. One
 * call of addDeviceTables does it all: it turns local column lists into tables through addTable,
 * then adds entries that refer to those tables and generators by name. These links are plain
 * strings, so the compiler does not notice when a renamed table, column or generator no longer
 * matches its index, trigger or seed. When the SQL is run, a table and the generator its rows draw
 * from must exist before the seed.
 */
#include "dbtool/schema/catalog.h"
#include "shared/db/numbering.h"

// Punches, raw device records, scene photos, terminals and their users, the
// work orders of the device server and the small device vocabularies.

namespace tarvex::dbtool {

namespace {

// Column defaults are passed as SQL text, so a number is written as a string here too.
constexpr const char* Z = "0";
// The two single quotes are the SQL literal for an empty text. Firebird keeps an empty text apart
// from NULL, so a column left out of an insert compares equal to '' and is not found by IS NULL.
constexpr const char* E = "''";
// The inner quotes belong to the SQL: Firebird turns the text NOW into the current moment when it
// converts it to a timestamp. Without them it would be read as an identifier. UsuariosTerminal is
// the one table here that uses it.
constexpr const char* NOW = "'NOW'";
// Unquoted, since this is an SQL expression and not a text. Within one statement it gives one
// value, so two columns that both fall back to it hold the same moment.
constexpr const char* TS = "CURRENT_TIMESTAMP";

// One seed row of AccessMethod, without its Id: the row's Id comes from a generator when the
// insert runs, so it is not the same number as methodId.
struct MethodRow {
    // Goes to the column MethodId. On a new generator, with the rows run in order, Id is one
    // higher: method 0 gets Id 1 and method 63 gets Id 64. Code that holds a method number must
    // therefore search by MethodId, not by Id.
    int methodId;
    // Read with fromLatin1, so keep it plain ASCII. It does not identify a row: methods 9 and 17
    // carry the same name.
    const char* name;
    // Read with fromUtf8, because entries such as "Botón" hold accents; the source has to stay
    // saved in that encoding. The column takes up to 200 characters.
    const char* text;   // UTF-8
};

// The door-open methods a terminal reports, in the order their Id is taken.
const MethodRow kAccessMethods[] = {
    {0, "NET_ACCESS_DOOROPEN_METHOD_UNKNOWN", "Desconocido"},
    {1, "NET_ACCESS_DOOROPEN_METHOD_PWD_ONLY", "Solo Password"},
    {2, "NET_ACCESS_DOOROPEN_METHOD_CARD", "Tarjeta"},
    {3, "NET_ACCESS_DOOROPEN_METHOD_CARD_FIRST", "Primero Tarjeta"},
    {4, "NET_ACCESS_DOOROPEN_METHOD_PWD_FIRST", "Primero Password"},
    {5, "NET_ACCESS_DOOROPEN_METHOD_REMOTE", "Remoto"},
    {6, "NET_ACCESS_DOOROPEN_METHOD_BUTTON", "Botón"},
    {7, "NET_ACCESS_DOOROPEN_METHOD_FINGERPRINT", "Huella Digital"},
    {8, "NET_ACCESS_DOOROPEN_METHOD_PWD_CARD_FINGERPRINT", "Password, Tarjeta y Huella"},
    {9, "NET_ACCESS_DOOROPEN_METHOD_UNDEFINED", "No Definido"},
    {10, "NET_ACCESS_DOOROPEN_METHOD_PWD_FINGERPRINT", "Password y Huella"},
    {11, "NET_ACCESS_DOOROPEN_METHOD_CARD_FINGERPRINT", "Tarjeta y Huella"},
    {12, "NET_ACCESS_DOOROPEN_METHOD_PERSONS", "Persons"},
    {13, "NET_ACCESS_DOOROPEN_METHOD_KEY", "Clave"},
    {14, "NET_ACCESS_DOOROPEN_METHOD_COERCE_PWD", "Password Obligado"},
    {15, "NET_ACCESS_DOOROPEN_METHOD_QRCODE", "Código QR"},
    {16, "NET_ACCESS_DOOROPEN_METHOD_FACE_RECOGNITION", "Rostro"},
    {17, "NET_ACCESS_DOOROPEN_METHOD_UNDEFINED", "No Definido"},
    {18, "NET_ACCESS_DOOROPEN_METHOD_FACEIDCARD", "FaceIdCard"},
    {19, "NET_ACCESS_DOOROPEN_METHOD_FACEIDCARD_AND_IDCARD", "FaceIdCard y IdCard"},
    {20, "NET_ACCESS_DOOROPEN_METHOD_BLUETOOTH", "BlueTooth"},
    {21, "NET_ACCESS_DOOROPEN_METHOD_CUSTOM_PASSWORD", "Password Personalizado"},
    {22, "NET_ACCESS_DOOROPEN_METHOD_USERID_AND_PWD", "ID y Password"},
    {23, "NET_ACCESS_DOOROPEN_METHOD_FACE_AND_PWD", "Rostro y Password"},
    {24, "NET_ACCESS_DOOROPEN_METHOD_FINGERPRINT_AND_PWD", "Huella y Password"},
    {25, "NET_ACCESS_DOOROPEN_METHOD_FINGERPRINT_AND_FACE", "Huella y Rostro"},
    {26, "NET_ACCESS_DOOROPEN_METHOD_CARD_AND_FACE", "Tarjeta y Rostro"},
    {27, "NET_ACCESS_DOOROPEN_METHOD_FACE_OR_PWD", "Rostro o Password"},
    {28, "NET_ACCESS_DOOROPEN_METHOD_FINGERPRINT_OR_PWD", "Huella o Password"},
    {29, "NET_ACCESS_DOOROPEN_METHOD_FINGERPRINT_OR_FACE", "Huella o Rostro"},
    {30, "NET_ACCESS_DOOROPEN_METHOD_CARD_OR_FACE", "Tarjeta o Rostro"},
    {31, "NET_ACCESS_DOOROPEN_METHOD_CARD_OR_FINGERPRINT", "Tarjeta o Huella"},
    {32, "NET_ACCESS_DOOROPEN_METHOD_FINGERPRINT_AND_FACE_AND_PWD", "Huella, Rostro y Password"},
    {33, "NET_ACCESS_DOOROPEN_METHOD_CARD_AND_FACE_AND_PWD", "Tarjeta, Rostro y Password"},
    {34, "NET_ACCESS_DOOROPEN_METHOD_CARD_AND_FINGERPRINT_AND_PWD", "Tarjeta, Huella y Password"},
    {35, "NET_ACCESS_DOOROPEN_METHOD_CARD_AND_PWD_AND_FACE", "Tarjeta, Password y Rostro"},
    {36, "NET_ACCESS_DOOROPEN_METHOD_FINGERPRINT_OR_FACE_OR_PWD", "Huella o Rostro o Password"},
    {37, "NET_ACCESS_DOOROPEN_METHOD_CARD_OR_FACE_OR_PWD", "Tarjeta o Rostro o Password"},
    {38, "NET_ACCESS_DOOROPEN_METHOD_CARD_OR_FINGERPRINT_OR_FACE", "Tarjeta o Huella o Rostro"},
    {39, "NET_ACCESS_DOOROPEN_METHOD_CARD_AND_FINGERPRINT_AND_FACE_AND_PWD", "Tarjeta, Huella, Rostro y Password"},
    {40, "NET_ACCESS_DOOROPEN_METHOD_CARD_OR_FINGERPRINT_OR_FACE_OR_PWD", "Tarjeta o Huella o Rostro o Password"},
    {41, "NET_ACCESS_DOOROPEN_METHOD_FACEIPCARDANDIDCARD_OR_CARD_OR_FACE", "FACEIPCARDANDIDCARD_OR_CARD_OR_FACE"},
    {42, "NET_ACCESS_DOOROPEN_METHOD_FACEIDCARD_OR_CARD_OR_FACE", "FACEIDCARD_OR_CARD_OR_FACE"},
    {43, "NET_ACCESS_DOOROPEN_METHOD_DTMF", "DTMF"},
    {44, "NET_ACCESS_DOOROPEN_METHOD_REMOTE_QRCODE", "REMOTE_QRCODE"},
    {45, "NET_ACCESS_DOOROPEN_METHOD_REMOTE_FACE", "REMOTE_FACE"},
    {46, "NET_ACCESS_DOOROPEN_METHOD_CITIZEN_FINGERPRINT", "CITIZEN_FINGERPRINT"},
    {47, "NET_ACCESS_DOOROPEN_METHOD_TEMPORARY_PASSWORD", "TEMPORARY_PASSWORD"},
    {48, "NET_ACCESS_DOOROPEN_METHOD_HEALTHCODE", "HEALTHCODE"},
    {49, "NET_ACCESS_DOOROPEN_METHOD_IRIS", "Iris"},
    {50, "NET_ACCESS_DOOROPEN_METHOD_IRIS_AND_PASSWORD", "Iris y Password"},
    {51, "NET_ACCESS_DOOROPEN_METHOD_FACE_AND_IRIS", "Rostro e Iris"},
    {52, "NET_ACCESS_DOOROPEN_METHOD_CARD_AND_IRIS", "Tarjeta e Iris"},
    {53, "NET_ACCESS_DOOROPEN_METHOD_IRIS_OR_PASSWORD", "Iris o Password"},
    {54, "NET_ACCESS_DOOROPEN_METHOD_FACE_OR_IRIS", "Rostro o Iris"},
    {55, "NET_ACCESS_DOOROPEN_METHOD_CARD_OR_IRIS", "Tarjeta o Iris"},
    {56, "NET_ACCESS_DOOROPEN_METHOD_FACE_AND_IRIS_AND_PASSWORD", "Rostro, Iris y Password"},
    {57, "NET_ACCESS_DOOROPEN_METHOD_CARD_AND_FACE_AND_IRIS", "Tarjeta, Rostro e Iris"},
    {58, "NET_ACCESS_DOOROPEN_METHOD_CARD_AND_IRIS_AND_PASSWORD", "Tarjeta, Iris y Password"},
    {59, "NET_ACCESS_DOOROPEN_METHOD_FACE_OR_IRIS_OR_PASSWORD", "Rostro o Iris o Password"},
    {60, "NET_ACCESS_DOOROPEN_METHOD_CARD_OR_FACE_OR_IRIS", "Tarjeta o Rostro o Iris"},
    {61, "NET_ACCESS_DOOROPEN_METHOD_CARD_OR_IRIS_OR_PASSWORD", "Tarjeta o Iris o Password"},
    {62, "NET_ACCESS_DOOROPEN_METHOD_CARD_AND_FACE_AND_IRIS_AND_PASSWORD", "Tarjeta, Rostro, Iris y Password"},
    {63, "NET_ACCESS_DOOROPEN_METHOD_CARD_OR_FACE_OR_IRIS_OR_PASSWORD", "Tarjeta o Iris o Password"},
};

} // namespace

// Fills the given catalog and keeps nothing of its own; the column lists live only for the length
// of the call. Each list gives name, SQL type, a flag and the default, where nullptr means that no
// default is given. The lists come first, then the tables, then the generators, trigger, indexes
// and seeds that name them.
void addDeviceTables(SchemaCatalog& c)
{
    // Checadas
    const QList<ColumnDef> kChecadas = {
        {"NumChecada", "INTEGER", true, Z},
        {"ID", "INTEGER", true, Z},
        {"Status", "INTEGER", true, Z},
        {"Fecha", "TIMESTAMP", false, TS},
        {"TipoChecada", "INTEGER", true, Z},
        {"Verificacion", "INTEGER", true, Z},
        {"WorkCode", "INTEGER", true, Z},
        {"ID_Programa", "INTEGER", true, Z},
        {"ID_ProgramaDia", "INTEGER", true, Z},
        {"ID_Proceso", "INTEGER", true, Z},
        {"Envios", "INTEGER", true, Z},
        {"FechaEnvio", "TIMESTAMP", false, TS},
        {"TipoEnvio", "INTEGER", true, Z},
        {"Estacion", "INTEGER", true, Z},
        {"Serial", "VARCHAR(60)", true, E},
        {"Modelo", "VARCHAR(80)", true, E},
        {"IP", "VARCHAR(200)", true, E},
        {"Foto", "BLOB", false, nullptr},
    };
    // ChecadasRep
    const QList<ColumnDef> kChecadasRep = {
        {"NumChecada", "INTEGER", true, Z},
        {"ID", "INTEGER", true, Z},
        {"Status", "INTEGER", true, Z},
        {"Fecha", "TIMESTAMP", false, TS},
        {"TipoChecada", "INTEGER", true, Z},
        {"Verificacion", "INTEGER", true, Z},
        {"WorkCode", "INTEGER", true, Z},
        {"ID_Programa", "INTEGER", true, Z},
        {"ID_ProgramaDia", "INTEGER", true, Z},
        {"ID_Proceso", "INTEGER", true, Z},
        {"Envios", "INTEGER", true, Z},
        {"FechaEnvio", "TIMESTAMP", false, TS},
        {"TipoEnvio", "INTEGER", true, Z},
        {"Estacion", "INTEGER", true, Z},
        {"Serial", "VARCHAR(60)", true, E},
        {"Modelo", "VARCHAR(80)", true, E},
        {"IP", "VARCHAR(200)", true, E},
        {"Foto", "BLOB", false, nullptr},
    };
    // Records
    const QList<ColumnDef> kRecords = {
        {"NumRecord", "INTEGER", true, Z},
        {"SystemDate", "TIMESTAMP", false, TS},
        {"UserID", "INTEGER", true, Z},
        {"Process", "INTEGER", true, Z},
        {"AttDate", "TIMESTAMP", false, TS},
        {"Door", "INTEGER", true, Z},
        {"VerifyMethod", "INTEGER", true, Z},
        {"Temperature", "VARCHAR(10)", true, E},
        {"IP", "VARCHAR(200)", true, E},
        {"Serial", "VARCHAR(100)", true, E},
    };
    // Fotos
    const QList<ColumnDef> kFotos = {
        {"NumFoto", "INTEGER", true, Z},
        {"ID", "INTEGER", true, Z},
        {"Fecha", "TIMESTAMP", false, TS},
        {"Serial", "VARCHAR(100)", true, E},
        {"Foto", "BLOB", false, nullptr},
    };
    // Terminales
    const QList<ColumnDef> kTerminales = {
        {"Estacion", "INTEGER", true, Z},
        {"FirstDatetime", "TIMESTAMP", false, TS},
        {"LastDatetime", "TIMESTAMP", false, TS},
        {"Serial", "VARCHAR(100)", true, E},
        {"Modelo", "VARCHAR(100)", true, E},
        {"IP", "VARCHAR(200)", true, E},
        {"Port", "INTEGER", true, Z},
        {"Descripcion", "VARCHAR(200)", true, E},
        {"Host", "VARCHAR(200)", true, E},
        {"FotoTerminal", "BLOB", false, nullptr},
        {"UserName", "VARCHAR(30)", true, E},
        {"Password", "VARCHAR(30)", true, E},
        {"Info", "VARCHAR(3000)", true, E},
    };
    // UsuariosTerminal
    const QList<ColumnDef> kUsuariosTerminal = {
        {"ID", "INTEGER", true, Z},
        {"UltimaActualizacion", "TIMESTAMP", true, NOW},
        {"Name", "VARCHAR(100)", true, E},
        {"UserType", "INTEGER", true, Z},
        {"UserStatus", "INTEGER", true, Z},
        {"UserTime", "INTEGER", true, Z},
        {"Psw", "VARCHAR(100)", true, E},
        {"DoorNum", "INTEGER", true, Z},
        {"TimeSectionNum", "INTEGER", true, Z},
        {"SpecialDaysScheduleNum", "INTEGER", true, Z},
        {"ValidBeginTime", "TIMESTAMP", true, NOW},
        {"ValidEndTime", "TIMESTAMP", true, NOW},
        {"Authority", "INTEGER", true, Z},
        {"Department", "VARCHAR(100)", true, E},
        {"UserTimeSectionsNum", "INTEGER", true, Z},
        {"StartTimeInPeriodOfValidity", "TIMESTAMP", true, NOW},
        {"AuthOverdueTime", "INTEGER", true, Z},
        {"HolidayGroupIndex", "INTEGER", true, Z},
        {"UpdateTime", "TIMESTAMP", true, NOW},
        {"Card", "VARCHAR(20)", true, E},
        {"FotoActiva", "INTEGER", true, "1"},
        {"Foto1", "BLOB", false, nullptr},
        {"Foto2", "BLOB", false, nullptr},
        {"Foto3", "BLOB", false, nullptr},
        {"Face", "BLOB", false, nullptr},
        {"FP0", "BLOB", false, nullptr},
        {"FP1", "BLOB", false, nullptr},
        {"FP2", "BLOB", false, nullptr},
        {"FP3", "BLOB", false, nullptr},
        {"FP4", "BLOB", false, nullptr},
        {"FP5", "BLOB", false, nullptr},
        {"FP6", "BLOB", false, nullptr},
        {"FP7", "BLOB", false, nullptr},
        {"FP8", "BLOB", false, nullptr},
        {"FP9", "BLOB", false, nullptr},
    };
    // RegFotoHuella
    const QList<ColumnDef> kRegFotoHuella = {
        {"NumReg", "INTEGER", true, Z},
        {"ID", "INTEGER", true, Z},
        {"Fecha", "TIMESTAMP", false, TS},
        {"FotoHuella", "BLOB", false, nullptr},
        {"Foto", "BLOB", false, nullptr},
    };
    // AccessMethod
    const QList<ColumnDef> kAccessMethod = {
        {"Id", "INTEGER", true, nullptr},
        {"MethodId", "INTEGER", true, Z},
        {"MethodName", "VARCHAR(200)", true, E},
        {"Metodo", "VARCHAR(200)", true, E},
    };
    // Tasks
    const QList<ColumnDef> kTasks = {
        {"TaskId", "INTEGER", true, nullptr},
        {"TaskDate", "TIMESTAMP", false, TS},
        {"Estacion", "INTEGER", true, Z},
        {"Serial", "VARCHAR(100)", true, E},
        {"IP", "VARCHAR(200)", true, E},
        {"Port", "INTEGER", true, Z},
        {"UserName", "VARCHAR(30)", true, E},
        {"Password", "VARCHAR(30)", true, E},
        {"DateIni", "TIMESTAMP", false, TS},
        {"DateEnd", "TIMESTAMP", false, TS},
        {"IdIni", "INTEGER", true, Z},
        {"IdEnd", "INTEGER", true, Z},
        {"Type", "SMALLINT", true, Z},
        {"Status", "SMALLINT", true, Z},
        {"Result", "SMALLINT", true, "-2"},
        {"ResultDate", "TIMESTAMP", false, TS},
        {"ResultMessage", "VARCHAR(180)", false, E},
    };
    // UserTasks
    const QList<ColumnDef> kUserTasks = {
        {"TaskId", "INTEGER", true, nullptr},
        {"Id", "INTEGER", true, Z},
    };
    // TipoChecada
    const QList<ColumnDef> kTipoChecada = {
        {"TipoChecada", "SMALLINT", true, nullptr},
        {"DescripcionTipoChecada", "VARCHAR(80)", false, nullptr},
    };
    // TipoVerificacion
    const QList<ColumnDef> kTipoVerificacion = {
        {"Verificacion", "INTEGER", true, Z},
        {"DescripcionVerificacion", "VARCHAR(10)", true, E},
    };
    // Roles
    const QList<ColumnDef> kRoles = {
        {"ClaveRol", "NUMERIC", true, Z},
        {"DescripcionRol", "VARCHAR(80)", true, E},
    };
    // Grupos
    const QList<ColumnDef> kGrupos = {
        {"ClaveGrupo", "INTEGER", true, Z},
        {"DescripcionGrupo", "VARCHAR(100)", true, E},
        {"Verify", "SMALLINT", true, Z},
        {"ValidHoliday", "SMALLINT", true, Z},
        {"ClaveZH1", "INTEGER", true, Z},
        {"ClaveZH2", "INTEGER", true, Z},
        {"ClaveZH3", "INTEGER", true, Z},
    };
    // ZonasHorarias
    const QList<ColumnDef> kZonasHorarias = {
        {"ClaveZH", "INTEGER", true, Z},
        {"DescripcionZH", "VARCHAR(80)", true, E},
        {"ZH", "VARCHAR(60)", true, E},
    };
    // TipoDia
    const QList<ColumnDef> kTipoDia = {
        {"TipoDia", "SMALLINT", true, nullptr},
        {"DescripcionTipoDia", "VARCHAR(80)", false, nullptr},
    };
    // TipoProceso
    const QList<ColumnDef> kTipoProceso = {
        {"TipoProceso", "INTEGER", true, Z},
        {"DescripcionTipoProceso", "VARCHAR(30)", true, E},
    };
    // Procesos
    const QList<ColumnDef> kProcesos = {
        {"ID_Proceso", "INTEGER", true, Z},
        {"ID_ProgramaDia", "INTEGER", true, Z},
        {"ID_Programa", "INTEGER", true, Z},
        {"TipoProceso", "INTEGER", true, Z},
        {"TipoEjecucion", "INTEGER", true, Z},
        {"FechaINI", "TIMESTAMP", false, TS},
        {"FechaFIN", "TIMESTAMP", false, TS},
        {"Intentos", "INTEGER", true, Z},
        {"Status", "INTEGER", true, Z},
        {"Estacion", "INTEGER", true, Z},
        {"IP", "VARCHAR(200)", true, E},
        {"Modelo", "VARCHAR(100)", true, E},
        {"Serial", "VARCHAR(100)", true, E},
    };
    // ProgramaDia
    const QList<ColumnDef> kProgramaDia = {
        {"ID_ProgramaDia", "INTEGER", true, Z},
        {"ID_Programa", "INTEGER", true, Z},
        {"TipoProceso", "INTEGER", true, Z},
        {"Status", "INTEGER", true, Z},
        {"Fecha", "TIMESTAMP", false, TS},
    };
    // Programas
    const QList<ColumnDef> kProgramas = {
        {"ID_Programa", "INTEGER", true, Z},
        {"TipoProceso", "INTEGER", true, Z},
        {"Dia", "INTEGER", true, Z},
        {"Hora", "TIMESTAMP", false, TS},
    };
    // ProgramaTerminal
    const QList<ColumnDef> kProgramaTerminal = {
        {"ID_Programa", "INTEGER", true, Z},
        {"Estacion", "INTEGER", true, Z},
        {"TipoProceso", "INTEGER", true, Z},
        {"Dia", "INTEGER", true, Z},
        {"Hora", "TIMESTAMP", false, TS},
    };
    // Informes
    const QList<ColumnDef> kInformes = {
        {"NumInforme", "INTEGER", true, Z},
        {"Fecha", "TIMESTAMP", false, TS},
        {"TipoProceso", "INTEGER", true, Z},
        {"Status", "INTEGER", true, Z},
        {"ID_ProgramaDia", "INTEGER", true, Z},
        {"Estacion", "INTEGER", true, Z},
        {"IP", "VARCHAR(200)", true, E},
        {"InformesEmail", "INTEGER", true, Z},
        {"FechaInformeEmail", "TIMESTAMP", false, TS},
        {"InformesTwitter", "INTEGER", true, Z},
        {"FechaInformeTwitter", "TIMESTAMP", false, TS},
        {"InformesFaceBook", "INTEGER", true, Z},
        {"FechaInformeFaceBook", "TIMESTAMP", false, TS},
    };
    // Cuentas
    const QList<ColumnDef> kCuentas = {
        {"ID", "INTEGER", true, Z},
        {"Nombre", "VARCHAR(200)", true, E},
        {"eMail", "VARCHAR(250)", true, E},
        {"POP3", "VARCHAR(250)", true, E},
        {"SMTP", "VARCHAR(250)", true, E},
        {"Login", "VARCHAR(250)", true, E},
        {"Password", "VARCHAR(250)", true, E},
        {"Lectura", "INTEGER", true, Z},
        {"Sincronizacion", "INTEGER", true, Z},
        {"Respaldo", "INTEGER", true, Z},
        {"AdminFB", "INTEGER", true, Z},
    };
    // SMS
    const QList<ColumnDef> kSMS = {
        {"ClaveSMS", "INTEGER", true, Z},
        {"Mensaje", "VARCHAR(80)", true, E},
        {"FechaINI", "TIMESTAMP", false, TS},
        {"FechaFIN", "TIMESTAMP", false, TS},
    };
    // Logs
    const QList<ColumnDef> kLogs = {
        {"NumLog", "INTEGER", true, Z},
        {"ID_Admin", "INTEGER", true, Z},
        {"Fecha", "TIMESTAMP", false, TS},
        {"Estacion", "INTEGER", true, Z},
        {"Serial", "VARCHAR(100)", true, E},
        {"Modelo", "VARCHAR(100)", true, E},
        {"IP", "VARCHAR(200)", true, E},
        {"ID_User", "INTEGER", true, Z},
        {"Operacion", "INTEGER", true, Z},
        {"Param1", "INTEGER", true, Z},
        {"Param2", "INTEGER", true, Z},
        {"Param3", "INTEGER", true, Z},
        {"Param4", "INTEGER", true, Z},
    };
    // TerminalesComedor
    const QList<ColumnDef> kTerminalesComedor = {
        {"Estacion", "INTEGER", true, Z},
        {"Descripcion", "VARCHAR(200)", true, E},
        {"Serial", "VARCHAR(100)", true, E},
        {"Modelo", "VARCHAR(100)", true, E},
        {"IP", "VARCHAR(200)", true, E},
        {"Port", "INTEGER", true, Z},
        {"Password", "VARCHAR(30)", true, E},
    };
    // ChecadasComedor
    const QList<ColumnDef> kChecadasComedor = {
        {"NumChecadaComedor", "INTEGER", true, Z},
        {"ID", "INTEGER", true, Z},
        {"Fecha", "TIMESTAMP", false, TS},
        {"FechaLectura", "TIMESTAMP", false, TS},
        {"Estacion", "INTEGER", true, Z},
        {"Serial", "VARCHAR(60)", true, E},
        {"Modelo", "VARCHAR(80)", true, E},
        {"IP", "VARCHAR(200)", true, E},
        {"Foto", "BLOB", false, nullptr},
    };

    // The last argument names the key column, and an empty string means the table has none.
    // FechaEnvio defaults to the time of the insert even while Envios is still 0, so that date
    // alone does not show that a punch was sent.
    addTable(c, QStringLiteral("Checadas"), kChecadas, QStringLiteral("NumChecada"));
    // Has the same columns in the same order as Checadas, which it holds copies of, so a column
    // changed in one belongs in the other. The trigger below numbers Checadas alone: a copy has to
    // bring its NumChecada, because the default 0 can be held by one row at most under the key.
    addTable(c, QStringLiteral("ChecadasRep"), kChecadasRep, QStringLiteral("NumChecada"));
    // NumRecord has a generator below but no trigger in this function, so an insert has to draw
    // the number itself. Left out, it falls back to 0 and the second such row breaks the key.
    addTable(c, QStringLiteral("Records"), kRecords, QStringLiteral("NumRecord"));
    // Numbered like Records, from the generator NumFoto. Photos are tied to a person and a moment
    // by ID and Fecha; the table holds no punch number.
    addTable(c, QStringLiteral("Fotos"), kFotos, QStringLiteral("NumFoto"));
    // The station number is the key, so there is one row for each station. Serial and IP are plain
    // columns, and nothing declared here stops two stations from holding the same ones.
    addTable(c, QStringLiteral("Terminales"), kTerminales, QStringLiteral("Estacion"));
    // The key is ID alone and there is no station column, so a person has one row for all
    // terminals, not one for each. ValidBeginTime and ValidEndTime both default to the moment of
    // the insert, so a user stored without them gets a validity period that ends as it begins.
    addTable(c, QStringLiteral("UsuariosTerminal"), kUsuariosTerminal, QStringLiteral("ID"));
    // The key column is NumReg, while the generator listed below is called NumRegFotoHuella. For
    // the other photo and punch tables the two names are equal, so code that derives one from the
    // other fails here.
    addTable(c, QStringLiteral("RegFotoHuella"), kRegFotoHuella, QStringLiteral("NumReg"));
    // Id has no default, so an insert that omits it is refused by the key instead of quietly
    // taking 0. The seed below draws it from the generator AccessMethodId.
    addTable(c, QStringLiteral("AccessMethod"), kAccessMethod, QStringLiteral("Id"));
    // Result starts at -2, so a new work order can be told from one where 0 was written as the
    // result. TaskId has no default: whoever queues a task draws the number first and can then use
    // it for the rows of UserTasks as well.
    addTable(c, QStringLiteral("Tasks"), kTasks, QString());
    // Holds one row for each TaskId and Id pair, so a single work order can cover several users.
    // With no key, storing the same pair twice raises no error.
    addTable(c, QStringLiteral("UserTasks"), kUserTasks, QString());
    // Without a key the code is not protected against repeats: running the seed a second time
    // would add every row again, and a join on TipoChecada would then return each punch twice.
    addTable(c, QStringLiteral("TipoChecada"), kTipoChecada, QString());
    // The key makes a second run of its seed fail instead of doubling the rows, unlike TipoChecada
    // above.
    addTable(c, QStringLiteral("TipoVerificacion"), kTipoVerificacion, QStringLiteral("Verificacion"));
    // NUMERIC without precision or scale holds whole numbers in Firebird, which fits the role
    // codes 0 to 3 seeded below.
    addTable(c, QStringLiteral("Roles"), kRoles, QStringLiteral("ClaveRol"));
    // ClaveZH1 to ClaveZH3 default to 0, and the zones seeded below start at 1. A group stored
    // without zones therefore matches none of them, and an inner join on ZonasHorarias would drop
    // it.
    addTable(c, QStringLiteral("Grupos"), kGrupos, QStringLiteral("ClaveGrupo"));
    // The seed inserts into this table by position, without a column list. Adding a column or
    // changing the order of kZonasHorarias means changing that insert too.
    addTable(c, QStringLiteral("ZonasHorarias"), kZonasHorarias, QStringLiteral("ClaveZH"));
    // Has no key, so the same warning about repeated seeds holds as for TipoChecada.
    addTable(c, QStringLiteral("TipoDia"), kTipoDia, QString());
    addTable(c, QStringLiteral("TipoProceso"), kTipoProceso, QStringLiteral("TipoProceso"));
    // A process names its day entry and its programme, and the day entry names the programme as
    // well. ID_Programa is thus stored at two levels and has to be written the same in both. This
    // function creates no generator for these numbers.
    addTable(c, QStringLiteral("Procesos"), kProcesos, QStringLiteral("ID_Proceso"));
    addTable(c, QStringLiteral("ProgramaDia"), kProgramaDia, QStringLiteral("ID_ProgramaDia"));
    // Hora is a full timestamp that defaults to the moment of the insert, so it always carries a
    // date part; compare the time part when only the hour matters.
    addTable(c, QStringLiteral("Programas"), kProgramas, QStringLiteral("ID_Programa"));
    // One programme can have many stations, so ID_Programa cannot be the key and none is set. The
    // table repeats TipoProceso, Dia and Hora from Programas, and nothing registered here keeps
    // the two in step when a programme changes.
    addTable(c, QStringLiteral("ProgramaTerminal"), kProgramaTerminal, QString());
    // Each channel has a number and a date. The dates default to the moment of the insert while
    // the numbers default to 0, so a filled date does not prove that a report went out.
    addTable(c, QStringLiteral("Informes"), kInformes, QStringLiteral("NumInforme"));
    addTable(c, QStringLiteral("Cuentas"), kCuentas, QStringLiteral("ID"));
    // Both dates default to the same moment, so a message stored without them has a period of no
    // length. Mensaje takes 80 characters, and Firebird refuses a longer text instead of cutting
    // it.
    addTable(c, QStringLiteral("SMS"), kSMS, QStringLiteral("ClaveSMS"));
    // Serial, Modelo and IP are stored next to Estacion, so an entry keeps its device details even
    // after the row in Terminales is changed or the station number is given to another device.
    addTable(c, QStringLiteral("Logs"), kLogs, QStringLiteral("NumLog"));
    // Also keyed by station number but separate from Terminales, so the same number can be used in
    // both. A number alone does not tell which table it belongs to.
    addTable(c, QStringLiteral("TerminalesComedor"), kTerminalesComedor, QStringLiteral("Estacion"));
    // Numbered from its own generator, so its numbers can equal those in Checadas. Fecha and
    // FechaLectura both default to the moment of the insert: a punch read later must bring its own
    // Fecha, or it gets the time of storing.
    addTable(c, QStringLiteral("ChecadasComedor"), kChecadasComedor, QStringLiteral("NumChecadaComedor"));

    // Each name serves as the catalog key and as the generator's name in the SQL: NumFoto gives
    // CREATE GENERATOR NumFoto. NumChecada appears again as the key of the trigger entry, and
    // AccessMethodId inside the seed SQL, so rename them together.
    for (const char* g : {"NumChecada", "NumRecord", "NumFoto", "NumRegFotoHuella", "AccessMethodId", "NumChecadaComedor"})
        c.generators.insert(QString::fromLatin1(g), QStringLiteral("CREATE GENERATOR ") + QString::fromLatin1(g));
    // Punches are numbered by their table's trigger: accounts store punches
    // but cannot move the numbering. The trigger reads the table to move past
    // numbers already held.
    c.numberingTriggers.insert(QStringLiteral("NumChecada"),
                               {QString::fromLatin1(db::kNumeracionChecadas.trigger),
                                db::numberingTriggerSql(db::kNumeracionChecadas), QStringLiteral("Checadas")});
    // Work-order numbers: Tasks has no key, so the numbers two workstations
    // queue at the same moment come from a generator and never repeat.
    // Tasks is granted to no account, so neither is its generator.
    c.generators.insert(QStringLiteral("TaskId"), QStringLiteral("CREATE GENERATOR TaskId"));
    // AccessMethodId can be kept from the accounts because its one use here is the seed of
    // AccessMethod. The seed must then run as the owner. A name listed here has to match its entry
    // in generators exactly.
    c.ownerOnlyGenerators << QStringLiteral("TaskId") << QStringLiteral("AccessMethodId");

    // Speed: the engine and every punch list look up an employee's punches
    // of a date range.
    c.indexes.insert(QStringLiteral("IX_ChecadasIDFecha"), QStringLiteral("CREATE INDEX IX_ChecadasIDFecha ON Checadas (ID, Fecha)"));
    // Speed: reprocessing replaces and reads back each employee's copied
    // punches of the period.
    c.indexes.insert(QStringLiteral("IX_ChecadasRepIDFecha"),
                     QStringLiteral("CREATE INDEX IX_ChecadasRepIDFecha ON ChecadasRep (ID, Fecha)"));

    // Collects one insert for each entry of kAccessMethods, 64 in all, in the order of the array.
    QList<Statement> methods;
    // GEN_ID is text at this point and takes its number when the server runs the insert, so the
    // Ids follow the order of execution. Entry 6 becomes VALUES (GEN_ID(AccessMethodId, 1), 6,
    // ...) and gets Id 7 on a new generator. Both texts pass through sqlLiteral, so that they
    // enter the statement as SQL literals.
    for (const MethodRow& m : kAccessMethods)
        methods.append({QStringLiteral("Insert AccesMethod"),
                        QStringLiteral("INSERT INTO AccessMethod (Id, MethodId, MethodName, Metodo) VALUES (GEN_ID(AccessMethodId, 1), ")
                            + QString::number(m.methodId) + QStringLiteral(", ") + sqlLiteral(QString::fromLatin1(m.name))
                            + QStringLiteral(", ") + sqlLiteral(QString::fromUtf8(m.text)) + QLatin1Char(')')});
    // Seeds are stored under the table's name. This one must run once: every run draws new Ids, so
    // the key would not stop a second set of 64 rows. Generators also do not go back on a
    // rollback, so a failed attempt leaves a gap and later Ids start higher.
    c.seeds.insert(QStringLiteral("AccessMethod"), methods);

    // The SQL prefix ends right after the opening parenthesis; each pair then supplies the code
    // and text that complete the statement. Code 0 is also the default of Checadas.TipoChecada, so
    // a punch stored without a type reads as "No Válida".
    c.seeds.insert(QStringLiteral("TipoChecada"),
                   keyTextRows(QStringLiteral("Insert TipoChecada"),
                               QStringLiteral("INSERT INTO TipoChecada (TipoChecada, DescripcionTipoChecada) VALUES ("),
                               {{0, "No Válida"}, {1, "Entrada"}, {2, "Comida (Inicio)"}, {3, "Salida"}, {4, "Comida (Fin)"}}));
    // The description column holds 10 characters and the longest texts, such as "FP-RF/PIN", take
    // 9, so a new entry has little room. Code 0 is the default of Checadas.Verificacion: a punch
    // stored without a method shows as "FP/PW/RF", not as unknown.
    c.seeds.insert(QStringLiteral("TipoVerificacion"),
                   keyTextRows(QStringLiteral("InsertTipoVerificacion"),
                               QStringLiteral("INSERT INTO TipoVerificacion (Verificacion, DescripcionVerificacion) VALUES ("),
                               {{0, "FP/PW/RF"}, {1, "FP"}, {2, "PIN"}, {3, "PW"}, {4, "RF"}, {5, "FP/PW"}, {6, "FP/PW"},
                                {7, "PW/RF"}, {8, "PIN-FP"}, {9, "FP-PW"}, {10, "FP-RF"}, {11, "PW-RF"}, {12, "FP-PW-RF"},
                                {13, "PIN-FP-PW"}, {14, "FP-RF/PIN"}, {15, "Face"}}));
    // The codes are written out and ClaveRol is the key, so inserting these rows into a table that
    // already holds them fails at code 0.
    c.seeds.insert(QStringLiteral("Roles"),
                   keyTextRows(QStringLiteral("InsertRoles"), QStringLiteral("INSERT INTO Roles (ClaveRol, DescripcionRol) VALUES ("),
                               {{0, "Usuario"}, {1, "Enrolador"}, {2, "Supervisor"}, {3, "Administrador"}}));
    // The codes are not continuous: 3 is followed by 100. Look a day type up by its code, and do
    // not use the code as a list position or derive it from the number of rows.
    c.seeds.insert(QStringLiteral("TipoDia"),
                   keyTextRows(QStringLiteral("TipoDia"), QStringLiteral("INSERT INTO TipoDia (TipoDia, DescripcionTipoDia) VALUES ("),
                               {{0, "No Definido"}, {1, "Labor"}, {2, "Descanso"}, {3, "Festivo"}, {100, "Tiempo extra discontinuo"}}));
    // Code 0 is a real process here, and also the default of TipoProceso in Procesos, ProgramaDia,
    // Programas, ProgramaTerminal and Informes. A row stored without a type therefore counts as
    // the first entry, not as having none.
    c.seeds.insert(QStringLiteral("TipoProceso"),
                   keyTextRows(QStringLiteral("InsertTipoProceso"),
                               QStringLiteral("INSERT INTO TipoProceso (TipoProceso, DescripcionTipoProceso) VALUES ("),
                               {{0, "Sicronización"}, {1, "Test"}, {2, "Lectura de Registros"}, {3, "Respaldo"}, {4, "Envio"}}));

    // Weekly time zones: seven days from Sunday, each as start HHMM and end HHMM.
    struct Zone {
        // Written as ClaveZH, the key of the table, so it must be unique. The numbers are fixed
        // here and not drawn from a generator.
        int key;
        // Goes to DescripcionZH, which takes up to 80 characters.
        const char* text;
        // Exactly 56 digits, 7 days of 8, within the column's 60. The day counted from Sunday as 0
        // starts at position day times 8, so Wednesday is at 24. A missing digit would shift all
        // later days, and the column would still accept the text.
        const char* zh;
    };
    // Days that a zone's text leaves out hold 23572356, a start of 23:57 after an end of 23:56; in
    // zone 2 these are the first and last groups, Sunday and Saturday. A full day is 00002359.
    // Zone 4 runs 06:00 to 10:00, zone 5 from 13:30 to 19:30, and zone 6 spans both without a
    // break, so it also covers the hours between them.
    const Zone zones[] = {
        {1, "Libre toda la semana", "00002359000023590000235900002359000023590000235900002359"},
        {2, "Libre de lunes a viernes", "23572356000023590000235900002359000023590000235923572356"},
        {3, "Libre de lunes a sabado", "23572356000023590000235900002359000023590000235900002359"},
        {4, "Al entrar turno mixto de lunes a viernes", "23572356060010000600100006001000060010000600100023572356"},
        {5, "Al salir turno mixto de lunes a viernes", "23572356133019301330193013301930133019301330193023572356"},
        {6, "Todo el turno mixto de lunes a viernes", "23572356060019300600193006001930060019300600193023572356"},
    };
    // These rows are built by hand because each has two texts after its code, while the
    // vocabularies above have a single one.
    QList<Statement> zoneRows;
    // The values stand in the order ClaveZH, DescripcionZH, ZH. The last is quoted as text
    // although it is all digits: as a number it would lose the leading zeros of zone 1, and each
    // day would move.
    for (const Zone& z : zones)
        zoneRows.append({QStringLiteral("InsertZonasHorarias"),
                         QStringLiteral("INSERT INTO ZonasHorarias VALUES (") + QString::number(z.key) + QStringLiteral(", ")
                             + sqlLiteral(QString::fromUtf8(z.text)) + QStringLiteral(", ")
                             + sqlLiteral(QString::fromLatin1(z.zh)) + QLatin1Char(')')});
    // ClaveZH is the key, so a second run is refused at zone 1 and cannot double the zones.
    c.seeds.insert(QStringLiteral("ZonasHorarias"), zoneRows);
}

} // namespace tarvex::dbtool
