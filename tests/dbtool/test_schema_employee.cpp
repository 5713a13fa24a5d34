/*
 * Holds the employee tables to a hand-written expectation of columns, keys, indexes and seeds,
 * then checks what happens to rows that leave columns out. addEmployeeTables is the single source
 * under test: it reaches the tests as a built database or as a bare SchemaCatalog whose lists are
 * counted. Structure and seeds are read through session(), which these tests leave unchanged. The
 * two tests that write build a separate database each, since their rows would break the
 * expectation that a fresh one has no employees.
 */
#include "tests/dbtool/test_schema_probe.h"

using namespace tarvex;
using namespace tarvex::test::schema;

namespace {

// For reading only: the test of the fresh database expects 0 rows in Empleados, DatosPersonales
// and Documentos through this same function.
db::Session& session()
{
    return groupSession<&dbtool::addEmployeeTables>("empleados");
}

// Columns are written as name, type, NOT NULL and default in words, with an empty string for no
// default. The pair to watch is NOT NULL with an empty default, frequent in DatosPersonales and
// FichaMedica: an insert that omits such a column is refused, so adding one breaks writers that do
// not know it. Types follow the table and not the name: FechaINI and FechaFIN in Escolaridad are
// SMALLINT, while Ingreso and Salida in HistoriaLaboral are TIMESTAMP, and ClaveIdioma is SMALLINT
// in DatosPersonales but INTEGER in IdiomaEmpleado.
const std::vector<Table> kTables = {
    {"Empleados", {
        {"ClaveEmpleado", "INTEGER", true, "0"},
        {"RFC", "VARCHAR(20)", true, "empty text"},
        {"CURP", "VARCHAR(20)", true, "empty text"},
        {"SeguroSocial", "VARCHAR(20)", true, "empty text"},
        {"Referencia", "VARCHAR(20)", true, "empty text"},
        {"Nombre", "VARCHAR(30)", false, ""},
        {"ApellidoPaterno", "VARCHAR(20)", false, ""},
        {"ApellidoMaterno", "VARCHAR(20)", false, ""},
        {"Sexo", "VARCHAR(1)", true, "M (text)"},
        {"Status", "SMALLINT", true, "0"},
        {"TipoNomina", "SMALLINT", true, "0"},
        {"TipoContrato", "SMALLINT", true, "0"},
        {"TipoRelacion", "SMALLINT", true, "0"},
        {"FechaAlta", "TIMESTAMP", true, "now"},
        {"UserNameAlta", "VARCHAR(20)", true, "empty text"},
        {"FechaUltimaModificacion", "TIMESTAMP", true, "now"},
        {"UserNameUltimaModificacion", "VARCHAR(20)", true, "empty text"},
        {"FechaDeContratacion", "TIMESTAMP", true, "now"},
        {"FechaDeNacimiento", "TIMESTAMP", true, "now"},
        {"FechaDeInicioDeLabores", "TIMESTAMP", true, "now"},
        {"FechaDeFinDeLabores", "TIMESTAMP", true, "now"},
        {"ClaveDepartamento", "INTEGER", true, "0"},
        {"ClavePuesto", "INTEGER", true, "0"},
        {"ClaveCentroDeCosto", "INTEGER", true, "0"},
        {"ClaveSucursal", "INTEGER", true, "0"},
        {"ClavePlan", "INTEGER", true, "0"},
        {"ClaveRegla", "INTEGER", true, "0"},
        {"ClaveVacaciones", "INTEGER", true, "0"},
        {"TiempoExtraAntes", "SMALLINT", true, "0"},
        {"TiempoExtraDespues", "SMALLINT", true, "1"},
        {"TiempoExtraEnCualquierDia", "SMALLINT", true, "1"},
        {"TiempoExtraAutomatico", "SMALLINT", true, "1"},
        {"RedondeoTiempoExtra", "SMALLINT", true, "0"},
        {"ControlDeRetardos", "SMALLINT", true, "0"},
        {"NumeroDeRetardos", "SMALLINT", true, "3"},
        {"PeriodoRetardos", "SMALLINT", true, "0"},
        {"Salario", "DECIMAL(12,4)", true, "0"},
        {"PagoPorHora", "SMALLINT", true, "0"},
        {"DescontarComida", "SMALLINT", true, "0"},
        {"HorarioNocturno", "SMALLINT", true, "0"},
        {"AbiertoNocturnoDespues", "SMALLINT", true, "0"},
        {"AbiertoNocturnoAntes", "SMALLINT", true, "0"},
        {"Calle", "VARCHAR(100)", true, "empty text"},
        {"NumeroExterior", "VARCHAR(20)", true, "empty text"},
        {"NumeroInterior", "VARCHAR(20)", true, "empty text"},
        {"Colonia", "VARCHAR(100)", true, "empty text"},
        {"CP", "VARCHAR(10)", true, "empty text"},
        {"Localidad", "VARCHAR(100)", true, "empty text"},
        {"Municipio", "VARCHAR(100)", true, "empty text"},
        {"Entidad", "VARCHAR(100)", true, "empty text"},
        {"Ciudad", "VARCHAR(100)", true, "empty text"},
        {"ClaveEstado", "INTEGER", true, "0"},
        {"TelefonoCasa", "VARCHAR(30)", true, "empty text"},
        {"TelefonoTrabajo", "VARCHAR(20)", true, "empty text"},
        {"TelefonoCelular", "VARCHAR(20)", true, "empty text"},
        {"TelefonoOtro", "VARCHAR(20)", true, "empty text"},
        {"EMail", "VARCHAR(50)", true, "empty text"},
        {"Facebook", "VARCHAR(100)", true, "empty text"},
        {"Twitter", "VARCHAR(100)", true, "empty text"},
        {"GooglePlus", "VARCHAR(100)", true, "empty text"},
        {"LinkedIn", "VARCHAR(100)", true, "empty text"},
        {"Skype", "VARCHAR(100)", true, "empty text"},
    }},
    {"DatosPersonales", {
        {"ClaveEmpleado", "INTEGER", true, ""},
        {"Modifico", "VARCHAR(20)", true, "empty text"},
        {"FechaUltimaModificacion", "TIMESTAMP", true, "now"},
        {"ClavePaisNacimiento", "SMALLINT", true, ""},
        {"ClaveEstadoNacimiento", "SMALLINT", true, ""},
        {"EstadoNacimiento", "VARCHAR(40)", false, ""},
        {"MunicipioNacimiento", "VARCHAR(80)", false, ""},
        {"ClaveNacionalidad1", "SMALLINT", true, ""},
        {"ClaveNacionalidad2", "SMALLINT", true, ""},
        {"ClaveIdioma", "SMALLINT", true, ""},
        {"ClaveIdiomaLenguaMaterna", "SMALLINT", true, ""},
        {"GrupoEtnico", "VARCHAR(40)", false, ""},
        {"ParaViajar", "SMALLINT", true, ""},
        {"CambiarDomicilio", "SMALLINT", true, ""},
        {"TrabajarDiasNoHabiles", "SMALLINT", true, ""},
        {"EstadoCivil", "SMALLINT", true, ""},
        {"NumDependientes", "SMALLINT", true, ""},
        {"ClaveReligion", "INTEGER", true, ""},
        {"Metro", "SMALLINT", true, ""},
        {"Automovil", "SMALLINT", true, ""},
        {"Bicicleta", "SMALLINT", true, ""},
        {"Metrobus", "SMALLINT", true, ""},
        {"Motocicleta", "SMALLINT", true, ""},
        {"Caminando", "SMALLINT", true, ""},
        {"Taxi", "SMALLINT", true, ""},
        {"Autobus", "SMALLINT", true, ""},
        {"Pesero", "SMALLINT", true, ""},
        {"TrenLigero", "SMALLINT", true, ""},
        {"Tranvia", "SMALLINT", true, ""},
        {"Tren", "SMALLINT", true, ""},
        {"Lancha", "SMALLINT", true, ""},
        {"Moto", "SMALLINT", true, ""},
        {"Barco", "SMALLINT", true, ""},
        {"Teleferico", "SMALLINT", true, ""},
        {"TransporteOtro", "SMALLINT", true, ""},
        {"PantalonFalda", "VARCHAR(20)", false, ""},
        {"CamisaBlusa", "VARCHAR(20)", false, ""},
        {"Zapatos", "VARCHAR(20)", false, ""},
        {"CascoSombrero", "VARCHAR(20)", false, ""},
        {"TallaOtro", "VARCHAR(20)", false, ""},
        {"CasaTrabajo", "TIME", true, "now"},
        {"TrabajoCasa", "TIME", true, "now"},
        {"TipoVivienda", "SMALLINT", true, ""},
        {"PoseeAutomovil", "SMALLINT", true, ""},
        {"MarcaModelo", "VARCHAR(60)", false, ""},
        {"TipoLicencia", "SMALLINT", true, ""},
        {"AseoPersonal", "SMALLINT", true, ""},
        {"AparienciaPersonal", "SMALLINT", true, ""},
        {"Decidido", "SMALLINT", true, ""},
        {"Energetico", "SMALLINT", true, ""},
        {"Rapido", "SMALLINT", true, ""},
        {"Directo", "SMALLINT", true, ""},
        {"Independiente", "SMALLINT", true, ""},
        {"Exigente", "SMALLINT", true, ""},
        {"Efusivo", "SMALLINT", true, ""},
        {"Entusiasta", "SMALLINT", true, ""},
        {"Comunicativo", "SMALLINT", true, ""},
        {"Demostrativo", "SMALLINT", true, ""},
        {"Sociable", "SMALLINT", true, ""},
        {"Inspirador", "SMALLINT", true, ""},
        {"Preciso", "SMALLINT", true, ""},
        {"Reservado", "SMALLINT", true, ""},
        {"Formal", "SMALLINT", true, ""},
        {"Analitico", "SMALLINT", true, ""},
        {"Reflexivo", "SMALLINT", true, ""},
        {"Prudente", "SMALLINT", true, ""},
        {"Atento", "SMALLINT", true, ""},
        {"Ecuanime", "SMALLINT", true, ""},
        {"Cooperativo", "SMALLINT", true, ""},
        {"Paciente", "SMALLINT", true, ""},
        {"Discreto", "SMALLINT", true, ""},
        {"Fiable", "SMALLINT", true, ""},
        {"Dominancia", "SMALLINT", true, ""},
        {"Influencia", "SMALLINT", true, ""},
        {"Cumplimiento", "SMALLINT", true, ""},
        {"Estabilidad", "SMALLINT", true, ""},
    }},
    {"DeportesEmpleado", {
        {"ClaveEmpleado", "INTEGER", true, ""},
        {"ClaveDeporte", "SMALLINT", true, ""},
        {"ID", "SMALLINT", true, ""},
    }},
    {"PasatiemposEmpleado", {
        {"ClaveEmpleado", "INTEGER", true, ""},
        {"ClavePasatiempo", "SMALLINT", true, ""},
        {"ID", "SMALLINT", true, ""},
    }},
    {"FichaMedica", {
        {"ClaveEmpleado", "INTEGER", true, ""},
        {"Modifico", "VARCHAR(20)", true, "empty text"},
        {"FechaUltimaModificacion", "TIMESTAMP", true, "now"},
        {"GrupoSanguineo", "SMALLINT", true, ""},
        {"Estatura", "DECIMAL(12,4)", true, "0"},
        {"Peso", "DECIMAL(12,4)", true, "0"},
        {"ColorDeOjos", "SMALLINT", true, ""},
        {"ColorDePelo", "SMALLINT", true, ""},
        {"NecesitaLentes", "SMALLINT", true, ""},
        {"Discapacidad", "SMALLINT", true, ""},
        {"DiscapacidadObserva", "VARCHAR(80)", true, "empty text"},
        {"AlergiaAlimentos", "SMALLINT", true, ""},
        {"AlergiaAlimentosObserva", "VARCHAR(80)", true, "empty text"},
        {"AlergiaMedicamentos", "SMALLINT", true, ""},
        {"AlergiaMedicamentosObserva", "VARCHAR(80)", true, "empty text"},
        {"AlergiaOtra", "SMALLINT", true, ""},
        {"AlergiaOtraObserva", "VARCHAR(80)", true, "empty text"},
        {"TelefonoEmergencia", "VARCHAR(60)", true, "empty text"},
        {"Diabetes", "SMALLINT", true, ""},
        {"DiabetesObserva", "VARCHAR(80)", true, "empty text"},
        {"Hipertension", "SMALLINT", true, ""},
        {"HipertensionObserva", "VARCHAR(80)", true, "empty text"},
        {"Sobrepeso", "SMALLINT", true, ""},
        {"SobrepesoObserva", "VARCHAR(80)", true, "empty text"},
        {"Cancer", "SMALLINT", true, ""},
        {"CancerObserva", "VARCHAR(80)", true, "empty text"},
        {"Cardio", "SMALLINT", true, ""},
        {"CardioObserva", "VARCHAR(80)", true, "empty text"},
        {"CronicaOtra", "SMALLINT", true, ""},
        {"CronicaOtraObserva", "VARCHAR(80)", true, "empty text"},
        {"EnfermedadRelevante", "SMALLINT", true, ""},
        {"EnfermedadRelevanteObserva", "VARCHAR(80)", true, "empty text"},
        {"Intervenciones", "SMALLINT", true, ""},
        {"IntervencionesObserva", "VARCHAR(80)", true, "empty text"},
        {"Tratamiento", "SMALLINT", true, ""},
        {"TratamientoObserva", "VARCHAR(80)", true, "empty text"},
        {"CosumeMed", "SMALLINT", true, ""},
        {"CosumeMedObserva", "VARCHAR(80)", true, "empty text"},
    }},
    {"Escolaridad", {
        {"ClaveEmpleado", "INTEGER", true, "0"},
        {"ID", "SMALLINT", true, ""},
        {"TipoEscolaridad", "VARCHAR(40)", false, ""},
        {"Institucion", "VARCHAR(140)", false, ""},
        {"Comprobante", "VARCHAR(100)", false, ""},
        {"PorCienConcluido", "DOUBLE PRECISION", true, "0.0"},
        {"FechaINI", "SMALLINT", true, ""},
        {"FechaFIN", "SMALLINT", true, ""},
        {"Direccion", "VARCHAR(140)", false, ""},
    }},
    {"Habilidades", {
        {"ClaveEmpleado", "INTEGER", true, "0"},
        {"ID", "SMALLINT", true, ""},
        {"Descripcion", "VARCHAR(140)", false, ""},
        {"Dominio", "VARCHAR(40)", false, ""},
    }},
    {"IdiomaEmpleado", {
        {"ClaveEmpleado", "INTEGER", true, "0"},
        {"ID", "SMALLINT", true, ""},
        {"ClaveIdioma", "INTEGER", true, "0"},
        {"Idioma", "VARCHAR(80)", false, ""},
        {"PorCienHablado", "DOUBLE PRECISION", true, "0.0"},
        {"PorCienEscrito", "DOUBLE PRECISION", true, "0.0"},
    }},
    {"SoftwareEmpleado", {
        {"ClaveEmpleado", "INTEGER", true, "0"},
        {"ID", "SMALLINT", true, ""},
        {"Software", "VARCHAR(80)", false, ""},
        {"PorCienDominio", "DOUBLE PRECISION", true, "0.0"},
    }},
    {"HistoriaLaboral", {
        {"ClaveEmpleado", "INTEGER", true, "0"},
        {"ID", "SMALLINT", true, ""},
        {"Empresa", "VARCHAR(140)", false, ""},
        {"Puesto", "VARCHAR(140)", false, ""},
        {"Ingreso", "TIMESTAMP", true, "now"},
        {"Salida", "TIMESTAMP", true, "now"},
        {"SueldoINI", "DECIMAL(12,4)", true, "0"},
        {"SueldoFIN", "DECIMAL(12,4)", true, "0"},
        {"Separacion", "VARCHAR(140)", false, ""},
        {"JefeInmediato", "VARCHAR(140)", false, ""},
        {"Contacto", "VARCHAR(140)", false, ""},
    }},
    {"Documentos", {
        {"ID", "INTEGER", true, "0"},
        {"NumDoc", "INTEGER", true, "0"},
        {"ClaveEmpleado", "INTEGER", true, "0"},
        {"ClaveDocumento", "INTEGER", true, "0"},
        {"NombreArchivo", "VARCHAR(200)", true, "empty text"},
        {"Archivo", "BLOB", false, ""},
    }},
    {"TipoDocumento", {
        {"ClaveDocumento", "INTEGER", true, "0"},
        {"Descripcion", "VARCHAR(200)", true, "empty text"},
    }},
};

} // namespace

// Compares the definitions only; how the defaults act on a real insert is left to the last two
// tests.
TEST(SchemaEmployee, EveryColumnWithTypeNotNullAndDefault)
{
    expectColumns(session(), kTables);
}

TEST(SchemaEmployee, PrimaryKeysAndIndexes)
{
    // A key of several columns is written in key order with commas and no blanks. Tables keyed by
    // the employee alone, such as FichaMedica, hold at most one row for each. Those keyed by
    // employee and ID hold a numbered list: (1,1), (1,2) and (2,1) can stand together, a second
    // (1,2) cannot. Documentos is keyed by ID alone, so its number must be unique across all
    // employees and not just within one.
    expectPrimaryKeys(session(), {
        {"Empleados", "CLAVEEMPLEADO"},
        {"DatosPersonales", "CLAVEEMPLEADO"},
        {"DeportesEmpleado", "CLAVEEMPLEADO,ID"},
        {"PasatiemposEmpleado", "CLAVEEMPLEADO,ID"},
        {"FichaMedica", "CLAVEEMPLEADO"},
        {"Escolaridad", "CLAVEEMPLEADO,ID"},
        {"Habilidades", "CLAVEEMPLEADO,ID"},
        {"IdiomaEmpleado", "CLAVEEMPLEADO,ID"},
        {"SoftwareEmpleado", "CLAVEEMPLEADO,ID"},
        {"HistoriaLaboral", "CLAVEEMPLEADO,ID"},
        {"Documentos", "ID"},
        {"TipoDocumento", "CLAVEDOCUMENTO"},
    });

    // The helper answers with the table and its columns in upper case, as Firebird keeps unquoted
    // names, although the index name is passed in mixed case.
    EXPECT_EQ(show(indexDefinition(session(), QStringLiteral("ID_Referencia"))), "EMPLEADOS(REFERENCIA)");
    // The order of the columns is part of the expectation. Firebird uses a compound index from its
    // first column on, so this one serves a search by Nombre, or by Nombre and ApellidoPaterno,
    // but not one by ApellidoPaterno alone.
    EXPECT_EQ(show(indexDefinition(session(), QStringLiteral("ID_Nombre"))),
              "EMPLEADOS(NOMBRE,APELLIDOPATERNO,APELLIDOMATERNO)");

    // Counts what the builder declares, without a database. A table or index added there fails
    // here until the count is raised and the lists above are extended.
    dbtool::SchemaCatalog c;
    dbtool::addEmployeeTables(c);
    EXPECT_EQ(c.tables.size(), 12);
    EXPECT_EQ(c.indexes.size(), 2);
    // No generator is declared, so the writer has to supply the numbers. ClaveEmpleado defaults to
    // 0: one employee saved without a key would take 0, and the next one would be refused by the
    // primary key.
    EXPECT_TRUE(c.generators.isEmpty());
}

TEST(SchemaEmployee, FreshDatabaseHoldsNoEmployeeAndFiveDocumentKinds)
{
    // Another test that wrote employees into this session would make the zeros below depend on the
    // order of the run.
    db::Session& s = session();
    EXPECT_EQ(rowCount(s, QStringLiteral("Empleados")), 0);
    EXPECT_EQ(rowCount(s, QStringLiteral("DatosPersonales")), 0);
    EXPECT_EQ(rowCount(s, QStringLiteral("Documentos")), 0);

    QSqlQuery q;
    // SQL promises no order without ORDER BY, and the comparison below depends on it.
    ASSERT_TRUE(s.select(q, QStringLiteral("SELECT ClaveDocumento, Descripcion FROM TipoDocumento ORDER BY ClaveDocumento")));
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
    // One comparison covers the number of rows, their keys, their texts and their order. A missing
    // or additional kind changes the joined text, for example by dropping "3 Licencia de Conducir"
    // from the middle.
    EXPECT_EQ(show(rows.join(QLatin1Char('|'))),
              "1 INE|2 Acta de Nacimiento|3 Licencia de Conducir|4 Certificado de Estudios|5 Pasaporte");

    dbtool::SchemaCatalog c;
    dbtool::addEmployeeTables(c);
    // The seeds are looked up by table name. A name the catalog does not know gives an empty list,
    // which the size check turns into a failure; the loop over the labels would pass without
    // having looked at anything.
    const auto seeds = c.seeds.value(QStringLiteral("TipoDocumento"));
    ASSERT_EQ(seeds.size(), 5);
    // These statements are labelled with the bare table name, without the word Insert that the
    // lists of the company tables put before it.
    for (const dbtool::Statement& st : seeds)
        EXPECT_EQ(show(st.label), "TipoDocumento");
}

// An employee saved with only its key gets the settings the engine and the
// windows expect.
TEST(SchemaEmployee, NewEmployeeGetsItsDefaults)
{
    // A database of its own, because employee 42 and the update below would otherwise show up in
    // the tests that expect no employees.
    auto t = databaseWith(&dbtool::addEmployeeTables, QStringLiteral("empleado"));
    ASSERT_TRUE(t);
    db::Session& s = t->session();
    QString error;
    // Taken before the insert and set back five seconds, so that a stored time slightly behind the
    // clock read here still passes.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-5);
    // Only the key is given. Every other NOT NULL column of Empleados therefore needs a default,
    // and one without it would already fail at this insert.
    ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO Empleados (ClaveEmpleado) VALUES (?)"), {42}, &error))
        << error.toStdString();

    QSqlQuery q;
    ASSERT_TRUE(s.select(q, QStringLiteral("SELECT * FROM Empleados WHERE ClaveEmpleado = 42")));
    ASSERT_TRUE(q.next());
    // The record carries the values of the row the query stands on, so it is taken after next().
    // It is a copy, and the later statements do not change it.
    const QSqlRecord r = q.record();
    // The expected values mix numbers and texts, so both sides are compared as text: 3 becomes
    // "3", and an empty QString stands for the empty text.
    const struct {
        const char* column;
        QVariant value;
    } cases[] = {
        {"SEXO", QStringLiteral("M")},
        {"STATUS", 0},
        {"NUMERODERETARDOS", 3},
        {"TIEMPOEXTRAANTES", 0},
        {"TIEMPOEXTRADESPUES", 1},
        {"TIEMPOEXTRAENCUALQUIERDIA", 1},
        {"TIEMPOEXTRAAUTOMATICO", 1},
        {"CONTROLDERETARDOS", 0},
        {"CLAVEPLAN", 0},
        {"RFC", QString()},
        {"CALLE", QString()},
        {"SKYPE", QString()},
    };
    for (const auto& c : cases) {
        // A column name that is not in the record yields an invalid QVariant. That counts as null,
        // so a misspelt or dropped column fails at the next line instead of passing as empty text.
        const QVariant v = r.value(QString::fromUtf8(c.column));
        // Needed beside the comparison: NULL turns into an empty string as well, and RFC, CALLE
        // and SKYPE would pass without their default.
        EXPECT_FALSE(v.isNull()) << c.column;
        EXPECT_EQ(show(v.toString()), show(c.value.toString())) << c.column;
    }
    // Compared as a number, since the text of a DECIMAL(12,4) zero may or may not carry its four
    // decimals.
    EXPECT_EQ(r.value(QStringLiteral("SALARIO")).toDouble(), 0.0);
    // The name is nullable and has no default, so the database accepts an employee without one.
    // Code that reads Nombre has to expect NULL here, while RFC and the address columns give empty
    // text.
    EXPECT_TRUE(r.value(QStringLiteral("NOMBRE")).isNull());
    EXPECT_GE(r.value(QStringLiteral("FECHAALTA")).toDateTime(), before);
    // The date of birth takes the current time like the other dates. A birth date equal to the
    // moment of saving can therefore mean that none was given.
    EXPECT_GE(r.value(QStringLiteral("FECHADENACIMIENTO")).toDateTime(), before);

    // Names are stored one byte per letter.
    ASSERT_TRUE(s.exec(QStringLiteral("UPDATE Empleados SET Nombre = ?, ApellidoPaterno = ? WHERE ClaveEmpleado = ?"),
                       {QStringLiteral("José Ángel"), QStringLiteral("Núñez"), 42}, &error))
        << error.toStdString();
    // "José Ángel" is 10 bytes with its blank and "Núñez" is 5, together 15. In UTF-8 the four
    // accented letters would take two bytes each and the sum would be 19.
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT OCTET_LENGTH(Nombre) + OCTET_LENGTH(ApellidoPaterno) FROM Empleados "
                                      "WHERE ClaveEmpleado = 42")).toInt(), 15);
    // The length alone does not prove the letters: a question mark in place of each accented one
    // would also give 15 bytes. Reading the name back does.
    EXPECT_EQ(show(s.scalar(QStringLiteral("SELECT Nombre FROM Empleados WHERE ClaveEmpleado = 42")).toString()),
              "José Ángel");
}

// Personal data and the medical record have NOT NULL columns without a
// default: a writer that leaves one out is refused, one that gives them all
// gets the defaults of the rest.
TEST(SchemaEmployee, PersonalFileRowsNeedTheirChoices)
{
    // Separate from the common session, which has to stay without personal data and documents.
    auto t = databaseWith(&dbtool::addEmployeeTables, QStringLiteral("ficha"));
    ASSERT_TRUE(t);
    db::Session& s = t->session();
    QString error;
    // The row gives the key and nothing else, so columns such as ClavePaisNacimiento have neither
    // a value nor a default. The refusal stores nothing, which leaves key 1 free for the full
    // insert below.
    EXPECT_FALSE(s.exec(QStringLiteral("INSERT INTO DatosPersonales (ClaveEmpleado) VALUES (?)"), {1}, &error));

    // Every column of DatosPersonales that is NOT NULL without default, set to 0.
    QStringList required;
    QSqlQuery q;
    // The list comes from the system tables, so it follows the schema when a mandatory column is
    // added. The table name is in upper case as stored, and TRIM takes off the blanks that pad
    // system names, without which the searches by name would find nothing. Ordering by position
    // puts ClaveEmpleado, the first column of the table, at index 0, where the key is set later.
    ASSERT_TRUE(s.select(q, QStringLiteral(
        "SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'DATOSPERSONALES' "
        "AND RDB$NULL_FLAG = 1 AND RDB$DEFAULT_SOURCE IS NULL ORDER BY RDB$FIELD_POSITION")));
    while (q.next())
        required << q.value(0).toString();
    // Both checks guard later steps. ClavePaisNacimiento has to be in the list, or the search for
    // it would give -1 and there would be nothing to remove. CasaTrabajo has to be absent, since
    // it is used below to show that a default fills in a column left out.
    ASSERT_TRUE(required.contains(QStringLiteral("CLAVEPAISNACIMIENTO")));
    ASSERT_FALSE(required.contains(QStringLiteral("CASATRABAJO")));
    QStringList marks;
    QVariantList zeros;
    // Names, marks and values grow to the same length, so the value at position i belongs to the
    // column at position i. Whatever removes a column later has to keep the three in step.
    for (int i = 0; i < required.size(); ++i) {
        marks << QStringLiteral("?");
        zeros << 0;
    }
    zeros[0] = 1;   // ClaveEmpleado
    // Column names read from the system tables of this database.
    const QString insert = QStringLiteral("INSERT INTO DatosPersonales (%1) VALUES (%2)")
                               .arg(required.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    // Succeeds with only the mandatory columns, which proves that the list read above is complete.
    // No test step adds an employee 1 to Empleados, so the insert also relies on the table not
    // demanding one.
    ASSERT_TRUE(s.exec(insert, zeros, &error)) << error.toStdString();
    // CasaTrabajo was not in the insert, so a value here can only come from its default, the
    // current time.
    EXPECT_FALSE(s.scalar(QStringLiteral("SELECT CasaTrabajo FROM DatosPersonales WHERE ClaveEmpleado = 1")).isNull());
    EXPECT_EQ(show(s.scalar(QStringLiteral("SELECT Modifico FROM DatosPersonales WHERE ClaveEmpleado = 1")).toString()), "");

    // Without the first column that has no default, the row is refused.
    QStringList withoutPais = required;
    // Copied, so that removing the country leaves the full lists as they were.
    QVariantList values = zeros;
    // The same index serves names and values because they were filled in the same order. Removing
    // from one alone would shift each value after it to the wrong column.
    const int at = withoutPais.indexOf(QStringLiteral("CLAVEPAISNACIMIENTO"));
    withoutPais.removeAt(at);
    values.removeAt(at);
    // Key 1 is taken by the row above. With a new key the refusal can only come from the missing
    // column and not from a duplicate.
    values[0] = 2;
    // The marks are all alike, so any one may go. With n columns n - 1 remain, as many as there
    // are names and values; an unequal number would be refused as a malformed statement and the
    // test would pass for the wrong reason.
    marks.removeLast();
    EXPECT_FALSE(s.exec(QStringLiteral("INSERT INTO DatosPersonales (%1) VALUES (%2)")
                            .arg(withoutPais.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                        values, &error));

    // Two sports of one employee are numbered by ID; the same number twice is refused.
    EXPECT_TRUE(s.exec(QStringLiteral("INSERT INTO DeportesEmpleado (ClaveEmpleado, ClaveDeporte, ID) VALUES (1, 1, 1)"), {}, &error));
    // The second row differs in sport and in ID, and the new ID is what the key needs. The writer
    // chooses the number, starting again for each employee.
    EXPECT_TRUE(s.exec(QStringLiteral("INSERT INTO DeportesEmpleado (ClaveEmpleado, ClaveDeporte, ID) VALUES (1, 5, 2)"), {}, &error));
    // Sport 7 is new for this employee, but (1, 2) is already taken. The key covers employee and
    // ID and takes no account of the sport.
    EXPECT_FALSE(s.exec(QStringLiteral("INSERT INTO DeportesEmpleado (ClaveEmpleado, ClaveDeporte, ID) VALUES (1, 7, 2)"), {}, &error));

    // A document keeps its bytes and file name.
    const QByteArray bytes("\x00\xff\x10PDF", 6);
    // The six bytes start with a zero, which is why the array was built with an explicit length:
    // taken as a C string it would end there and be empty. Document kind 2 is the seeded "Acta de
    // Nacimiento".
    ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO Documentos (ID, NumDoc, ClaveEmpleado, ClaveDocumento, NombreArchivo, Archivo) "
                                      "VALUES (?, ?, ?, ?, ?, ?)"),
                       {1, 1, 1, 2, QStringLiteral("acta de nacimiento.pdf"), bytes}, &error))
        << error.toStdString();
    // QByteArray compares length and content, zeros included. A column handled as text could cut
    // the content at the first byte or convert the one above 127, and either would show here.
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT Archivo FROM Documentos WHERE ID = 1")).toByteArray(), bytes);
}
