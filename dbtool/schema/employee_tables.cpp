/*
 * Builds the SQL text of the employee tables and files it in the caller's SchemaCatalog, without
 * running any of it. Each CREATE TABLE statement is stored under its table's name, and index and
 * seed statements go into separate collections of the same catalog. The two widest column groups
 * come from helpers that turn name lists into column definitions, and these are joined with fixed
 * text. The order of the joined pieces is therefore the column order, with the primary key clause
 * last. Detail rows point to an employee through ClaveEmpleado, but no foreign key is declared, so
 * the code that writes and deletes rows must keep them consistent.
 */
#include "dbtool/schema/catalog.h"

#include <QStringList>

// The employee master table and the personnel file: personal data with sports
// and hobbies, medical record, schooling, skills, languages, software, work
// history, and the employee's documents with their kinds.

namespace tarvex::dbtool {

namespace {

// "Name SMALLINT NOT NULL, " for each name, in order.
QString smallintsNotNull(const QStringList& names)
{
    // Starts empty, so an empty list adds nothing and the text before and after it still joins
    // into valid SQL. For {"Metro", "Taxi"} the result is "Metro SMALLINT NOT NULL, Taxi SMALLINT
    // NOT NULL, ".
    QString s;
    // The names go into the SQL unquoted and unchecked, so each must be a plain identifier that is
    // not already a column of the same table.
    for (const QString& n : names)
        s += n + QStringLiteral(" SMALLINT NOT NULL, ");
    // The trailing comma and space stay in the result, so the caller must append another column or
    // the PRIMARY KEY clause. Ending a statement right after this text would leave a dangling
    // comma.
    return s;
}

// The yes/no of a medical condition followed by its observation text.
QString conditionsWithObservation(const QStringList& names)
{
    // Each name yields two adjacent columns, the second named by adding Observa. "Diabetes" gives
    // "Diabetes SMALLINT NOT NULL, DiabetesObserva VARCHAR(80) DEFAULT '' NOT NULL, ", again with
    // a trailing comma that needs something after it.
    QString s;
    // The flag has no default while the observation has one: an INSERT must supply the yes/no
    // value but may leave out the text, which then becomes an empty string and not NULL.
    for (const QString& n : names)
        s += n + QStringLiteral(" SMALLINT NOT NULL, ") + n
             + QStringLiteral("Observa VARCHAR(80) DEFAULT '' NOT NULL, ");
    return s;
}

} // namespace

// Adds to whatever the catalog already holds and leaves the other entries alone. The name used as
// the key is repeated inside the SQL text, and nothing compares the two, so a renamed table or
// index has to be changed in both places.
void addEmployeeTables(SchemaCatalog& c)
{
    // Nearly every column has a default, so a row can be inserted with little more than its
    // ClaveEmpleado. The three name columns are the exception: they accept NULL, and code that
    // joins them into a full name has to allow for that. Department, position, plan and the other
    // Clave columns default to 0, which the database accepts whether or not a row with key 0
    // exists. The date columns cannot be NULL either: when omitted, each takes the moment of
    // insertion, FechaDeFinDeLabores included.
    c.tables.insert(QStringLiteral("Empleados"), QStringLiteral(
        "CREATE TABLE Empleados ("
        "ClaveEmpleado INTEGER DEFAULT 0 NOT NULL, "
        "RFC VARCHAR(20) DEFAULT '' NOT NULL, "
        "CURP VARCHAR(20) DEFAULT '' NOT NULL, "
        "SeguroSocial VARCHAR(20) DEFAULT '' NOT NULL, "
        "Referencia VARCHAR(20) DEFAULT '' NOT NULL, "
        "Nombre VARCHAR(30), "
        "ApellidoPaterno VARCHAR(20), "
        "ApellidoMaterno VARCHAR(20), "
        "Sexo VARCHAR(1) DEFAULT 'M' NOT NULL, "
        "Status SMALLINT DEFAULT 0 NOT NULL, "
        "TipoNomina SMALLINT DEFAULT 0 NOT NULL, "
        "TipoContrato SMALLINT DEFAULT 0 NOT NULL, "
        "TipoRelacion SMALLINT DEFAULT 0 NOT NULL, "
        "FechaAlta TIMESTAMP DEFAULT 'NOW' NOT NULL, "
        "UserNameAlta VARCHAR(20) DEFAULT '' NOT NULL, "
        "FechaUltimaModificacion TIMESTAMP DEFAULT 'NOW' NOT NULL, "
        "UserNameUltimaModificacion VARCHAR(20) DEFAULT '' NOT NULL, "
        "FechaDeContratacion TIMESTAMP DEFAULT 'NOW' NOT NULL, "
        "FechaDeNacimiento TIMESTAMP DEFAULT 'NOW' NOT NULL, "
        "FechaDeInicioDeLabores TIMESTAMP DEFAULT 'NOW' NOT NULL, "
        "FechaDeFinDeLabores TIMESTAMP DEFAULT 'NOW' NOT NULL, "
        "ClaveDepartamento INTEGER DEFAULT 0 NOT NULL, "
        "ClavePuesto INTEGER DEFAULT 0 NOT NULL, "
        "ClaveCentroDeCosto INTEGER DEFAULT 0 NOT NULL, "
        "ClaveSucursal INTEGER DEFAULT 0 NOT NULL, "
        "ClavePlan INTEGER DEFAULT 0 NOT NULL, "
        "ClaveRegla INTEGER DEFAULT 0 NOT NULL, "
        "ClaveVacaciones INTEGER DEFAULT 0 NOT NULL, "
        "TiempoExtraAntes SMALLINT DEFAULT 0 NOT NULL, "
        "TiempoExtraDespues SMALLINT DEFAULT 1 NOT NULL, "
        "TiempoExtraEnCualquierDia SMALLINT DEFAULT 1 NOT NULL, "
        "TiempoExtraAutomatico SMALLINT DEFAULT 1 NOT NULL, "
        "RedondeoTiempoExtra SMALLINT DEFAULT 0 NOT NULL, "
        "ControlDeRetardos SMALLINT DEFAULT 0 NOT NULL, "
        "NumeroDeRetardos SMALLINT DEFAULT 3 NOT NULL, "
        "PeriodoRetardos SMALLINT DEFAULT 0 NOT NULL, "
        "Salario DECIMAL(12,4) DEFAULT 0 NOT NULL, "
        "PagoPorHora SMALLINT DEFAULT 0 NOT NULL, "
        "DescontarComida SMALLINT DEFAULT 0 NOT NULL, "
        "HorarioNocturno SMALLINT DEFAULT 0 NOT NULL, "
        "AbiertoNocturnoDespues SMALLINT DEFAULT 0 NOT NULL, "
        "AbiertoNocturnoAntes SMALLINT DEFAULT 0 NOT NULL, "
        "Calle VARCHAR(100) DEFAULT '' NOT NULL, "
        "NumeroExterior VARCHAR(20) DEFAULT '' NOT NULL, "
        "NumeroInterior VARCHAR(20) DEFAULT '' NOT NULL, "
        "Colonia VARCHAR(100) DEFAULT '' NOT NULL, "
        "CP VARCHAR(10) DEFAULT '' NOT NULL, "
        "Localidad VARCHAR(100) DEFAULT '' NOT NULL, "
        "Municipio VARCHAR(100) DEFAULT '' NOT NULL, "
        "Entidad VARCHAR(100) DEFAULT '' NOT NULL, "
        "Ciudad VARCHAR(100) DEFAULT '' NOT NULL, "
        "ClaveEstado INTEGER DEFAULT 0 NOT NULL, "
        "TelefonoCasa VARCHAR(30) DEFAULT '' NOT NULL, "
        "TelefonoTrabajo VARCHAR(20) DEFAULT '' NOT NULL, "
        "TelefonoCelular VARCHAR(20) DEFAULT '' NOT NULL, "
        "TelefonoOtro VARCHAR(20) DEFAULT '' NOT NULL, "
        "EMail VARCHAR(50) DEFAULT '' NOT NULL, "
        "Facebook VARCHAR(100) DEFAULT '' NOT NULL, "
        "Twitter VARCHAR(100) DEFAULT '' NOT NULL, "
        "GooglePlus VARCHAR(100) DEFAULT '' NOT NULL, "
        "LinkedIn VARCHAR(100) DEFAULT '' NOT NULL, "
        "Skype VARCHAR(100) DEFAULT '' NOT NULL, "
        "PRIMARY KEY (ClaveEmpleado))"));
    // The index is not unique, so several employees may share a Referencia, as they do when the
    // column is left at its default.
    c.indexes.insert(QStringLiteral("ID_Referencia"),
                     QStringLiteral("CREATE INDEX ID_Referencia ON Empleados (Referencia)"));
    // The column order decides which searches this index helps: by Nombre alone, or by Nombre
    // followed by the surnames. A search by ApellidoPaterno without Nombre cannot use it to narrow
    // the rows.
    c.indexes.insert(QStringLiteral("ID_Nombre"),
                     QStringLiteral("CREATE INDEX ID_Nombre ON Empleados (Nombre, ApellidoPaterno, ApellidoMaterno)"));

    // Most columns are NOT NULL without a default: the personal-data window
    // writes every one of them.
    c.tables.insert(QStringLiteral("DatosPersonales"),
        QStringLiteral("CREATE TABLE DatosPersonales ("
                       "ClaveEmpleado INTEGER NOT NULL, "
                       "Modifico VARCHAR(20) DEFAULT '' NOT NULL, "
                       "FechaUltimaModificacion TIMESTAMP DEFAULT 'NOW' NOT NULL, "
                       "ClavePaisNacimiento SMALLINT NOT NULL, "
                       "ClaveEstadoNacimiento SMALLINT NOT NULL, "
                       "EstadoNacimiento VARCHAR(40), "
                       "MunicipioNacimiento VARCHAR(80), ")
        + smallintsNotNull({QStringLiteral("ClaveNacionalidad1"), QStringLiteral("ClaveNacionalidad2"),
                            QStringLiteral("ClaveIdioma"), QStringLiteral("ClaveIdiomaLenguaMaterna")})
        + QStringLiteral("GrupoEtnico VARCHAR(40), ")
        + smallintsNotNull({QStringLiteral("ParaViajar"), QStringLiteral("CambiarDomicilio"),
                            QStringLiteral("TrabajarDiasNoHabiles"), QStringLiteral("EstadoCivil"),
                            QStringLiteral("NumDependientes")})
        + QStringLiteral("ClaveReligion INTEGER NOT NULL, ")
        // Means of transport used.
        + smallintsNotNull({QStringLiteral("Metro"), QStringLiteral("Automovil"), QStringLiteral("Bicicleta"),
                            QStringLiteral("Metrobus"), QStringLiteral("Motocicleta"), QStringLiteral("Caminando"),
                            QStringLiteral("Taxi"), QStringLiteral("Autobus"), QStringLiteral("Pesero"),
                            QStringLiteral("TrenLigero"), QStringLiteral("Tranvia"), QStringLiteral("Tren"),
                            QStringLiteral("Lancha"), QStringLiteral("Moto"), QStringLiteral("Barco"),
                            QStringLiteral("Teleferico"), QStringLiteral("TransporteOtro")})
        // Clothing sizes.
        + QStringLiteral("PantalonFalda VARCHAR(20), "
                         "CamisaBlusa VARCHAR(20), "
                         "Zapatos VARCHAR(20), "
                         "CascoSombrero VARCHAR(20), "
                         "TallaOtro VARCHAR(20), "
                         "CasaTrabajo TIME DEFAULT 'NOW' NOT NULL, "
                         "TrabajoCasa TIME DEFAULT 'NOW' NOT NULL, "
                         "TipoVivienda SMALLINT NOT NULL, "
                         "PoseeAutomovil SMALLINT NOT NULL, "
                         "MarcaModelo VARCHAR(60), "
                         "TipoLicencia SMALLINT NOT NULL, ")
        // Personality profile.
        + smallintsNotNull({QStringLiteral("AseoPersonal"), QStringLiteral("AparienciaPersonal"),
                            QStringLiteral("Decidido"), QStringLiteral("Energetico"), QStringLiteral("Rapido"),
                            QStringLiteral("Directo"), QStringLiteral("Independiente"), QStringLiteral("Exigente"),
                            QStringLiteral("Efusivo"), QStringLiteral("Entusiasta"), QStringLiteral("Comunicativo"),
                            QStringLiteral("Demostrativo"), QStringLiteral("Sociable"), QStringLiteral("Inspirador"),
                            QStringLiteral("Preciso"), QStringLiteral("Reservado"), QStringLiteral("Formal"),
                            QStringLiteral("Analitico"), QStringLiteral("Reflexivo"), QStringLiteral("Prudente"),
                            QStringLiteral("Atento"), QStringLiteral("Ecuanime"), QStringLiteral("Cooperativo"),
                            QStringLiteral("Paciente"), QStringLiteral("Discreto"), QStringLiteral("Fiable"),
                            QStringLiteral("Dominancia"), QStringLiteral("Influencia"), QStringLiteral("Cumplimiento"),
                            QStringLiteral("Estabilidad")})
        + QStringLiteral("PRIMARY KEY (ClaveEmpleado))"));

    // ID numbers the entries within one employee, so employee 7 and employee 8 can both have an
    // entry 1. ClaveDeporte is outside the key: the table refuses a second (7, 1) but accepts the
    // same sport under (7, 1) and (7, 2). ID has no default, so the writer has to assign it.
    c.tables.insert(QStringLiteral("DeportesEmpleado"), QStringLiteral(
        "CREATE TABLE DeportesEmpleado ("
        "ClaveEmpleado INTEGER NOT NULL, "
        "ClaveDeporte SMALLINT NOT NULL, "
        "ID SMALLINT NOT NULL, "
        "PRIMARY KEY (ClaveEmpleado, ID))"));

    // Works like DeportesEmpleado, with its own ID sequence per employee. Only the hobby's key is
    // stored here; its name is read from the Pasatiempos table.
    c.tables.insert(QStringLiteral("PasatiemposEmpleado"), QStringLiteral(
        "CREATE TABLE PasatiemposEmpleado ("
        "ClaveEmpleado INTEGER NOT NULL, "
        "ClavePasatiempo SMALLINT NOT NULL, "
        "ID SMALLINT NOT NULL, "
        "PRIMARY KEY (ClaveEmpleado, ID))"));

    // One row per employee, as ClaveEmpleado alone is the key. The two condition lists produce 8
    // and 20 columns, a flag and a text for each of the 14 names. The emergency telephone sits
    // between the groups, so moving a name from one list to the other also changes the column
    // order, which matters to any INSERT written without column names. Height and weight default
    // to 0, so 0 stands for a value that was not given.
    c.tables.insert(QStringLiteral("FichaMedica"),
        QStringLiteral("CREATE TABLE FichaMedica ("
                       "ClaveEmpleado INTEGER NOT NULL, "
                       "Modifico VARCHAR(20) DEFAULT '' NOT NULL, "
                       "FechaUltimaModificacion TIMESTAMP DEFAULT 'NOW' NOT NULL, "
                       "GrupoSanguineo SMALLINT NOT NULL, "
                       "Estatura DECIMAL(12,4) DEFAULT 0 NOT NULL, "
                       "Peso DECIMAL(12,4) DEFAULT 0 NOT NULL, "
                       "ColorDeOjos SMALLINT NOT NULL, "
                       "ColorDePelo SMALLINT NOT NULL, "
                       "NecesitaLentes SMALLINT NOT NULL, ")
        + conditionsWithObservation({QStringLiteral("Discapacidad"), QStringLiteral("AlergiaAlimentos"),
                                     QStringLiteral("AlergiaMedicamentos"), QStringLiteral("AlergiaOtra")})
        + QStringLiteral("TelefonoEmergencia VARCHAR(60) DEFAULT '' NOT NULL, ")
        + conditionsWithObservation({QStringLiteral("Diabetes"), QStringLiteral("Hipertension"),
                                     QStringLiteral("Sobrepeso"), QStringLiteral("Cancer"), QStringLiteral("Cardio"),
                                     QStringLiteral("CronicaOtra"), QStringLiteral("EnfermedadRelevante"),
                                     QStringLiteral("Intervenciones"), QStringLiteral("Tratamiento"),
                                     QStringLiteral("CosumeMed")})
        + QStringLiteral("PRIMARY KEY (ClaveEmpleado))"));

    // FechaINI and FechaFIN are years.
    c.tables.insert(QStringLiteral("Escolaridad"), QStringLiteral(
        "CREATE TABLE Escolaridad ("
        "ClaveEmpleado INTEGER DEFAULT 0 NOT NULL, "
        "ID SMALLINT NOT NULL, "
        "TipoEscolaridad VARCHAR(40), "
        "Institucion VARCHAR(140), "
        "Comprobante VARCHAR(100), "
        "PorCienConcluido DOUBLE PRECISION DEFAULT 0.0 NOT NULL, "
        "FechaINI SMALLINT NOT NULL, "
        "FechaFIN SMALLINT NOT NULL, "
        "Direccion VARCHAR(140), "
        "PRIMARY KEY (ClaveEmpleado, ID))"));

    // The level in Dominio is free text here and may be NULL, unlike the numeric percentages used
    // for languages and software.
    c.tables.insert(QStringLiteral("Habilidades"), QStringLiteral(
        "CREATE TABLE Habilidades ("
        "ClaveEmpleado INTEGER DEFAULT 0 NOT NULL, "
        "ID SMALLINT NOT NULL, "
        "Descripcion VARCHAR(140), "
        "Dominio VARCHAR(40), "
        "PRIMARY KEY (ClaveEmpleado, ID))"));

    // Holds both the key and the name of the language. The name has room for 80 characters and the
    // Idiomas vocabulary allows 60, so any name from there fits. The two do not follow each other:
    // renaming a language in the vocabulary leaves the text in these rows as it was.
    c.tables.insert(QStringLiteral("IdiomaEmpleado"), QStringLiteral(
        "CREATE TABLE IdiomaEmpleado ("
        "ClaveEmpleado INTEGER DEFAULT 0 NOT NULL, "
        "ID SMALLINT NOT NULL, "
        "ClaveIdioma INTEGER DEFAULT 0 NOT NULL, "
        "Idioma VARCHAR(80), "
        "PorCienHablado DOUBLE PRECISION DEFAULT 0.0 NOT NULL, "
        "PorCienEscrito DOUBLE PRECISION DEFAULT 0.0 NOT NULL, "
        "PRIMARY KEY (ClaveEmpleado, ID))"));

    // The program is named by free text with no key to a list, so spelling variants count as
    // different software. No CHECK limits PorCienDominio, so the writer has to keep the percentage
    // in range.
    c.tables.insert(QStringLiteral("SoftwareEmpleado"), QStringLiteral(
        "CREATE TABLE SoftwareEmpleado ("
        "ClaveEmpleado INTEGER DEFAULT 0 NOT NULL, "
        "ID SMALLINT NOT NULL, "
        "Software VARCHAR(80), "
        "PorCienDominio DOUBLE PRECISION DEFAULT 0.0 NOT NULL, "
        "PRIMARY KEY (ClaveEmpleado, ID))"));

    // Ingreso and Salida are full timestamps, not years as in Escolaridad, and an omitted one
    // takes the moment of insertion. The salaries use the same DECIMAL(12,4) as Empleados.Salario,
    // so amounts can be compared without a change of scale.
    c.tables.insert(QStringLiteral("HistoriaLaboral"), QStringLiteral(
        "CREATE TABLE HistoriaLaboral ("
        "ClaveEmpleado INTEGER DEFAULT 0 NOT NULL, "
        "ID SMALLINT NOT NULL, "
        "Empresa VARCHAR(140), "
        "Puesto VARCHAR(140), "
        "Ingreso TIMESTAMP DEFAULT 'NOW' NOT NULL, "
        "Salida TIMESTAMP DEFAULT 'NOW' NOT NULL, "
        "SueldoINI DECIMAL(12,4) DEFAULT 0 NOT NULL, "
        "SueldoFIN DECIMAL(12,4) DEFAULT 0 NOT NULL, "
        "Separacion VARCHAR(140), "
        "JefeInmediato VARCHAR(140), "
        "Contacto VARCHAR(140), "
        "PRIMARY KEY (ClaveEmpleado, ID))"));

    // Here ID alone is the key, so it must be unique over all employees and not just within one.
    // Its default of 0 can serve one row at most; a second insert without an ID would violate the
    // key. Archivo may be NULL, so a row can exist with a file name but no content, and readers
    // must handle that.
    c.tables.insert(QStringLiteral("Documentos"), QStringLiteral(
        "CREATE TABLE Documentos ("
        "ID INTEGER DEFAULT 0 NOT NULL, "
        "NumDoc INTEGER DEFAULT 0 NOT NULL, "
        "ClaveEmpleado INTEGER DEFAULT 0 NOT NULL, "
        "ClaveDocumento INTEGER DEFAULT 0 NOT NULL, "
        "NombreArchivo VARCHAR(200) DEFAULT '' NOT NULL, "
        "Archivo BLOB, "
        "PRIMARY KEY (ID))"));

    // Documentos.ClaveDocumento refers to this table. Its default of 0 matches none of the kinds
    // seeded below, which are numbered 1 to 5.
    c.tables.insert(QStringLiteral("TipoDocumento"), QStringLiteral(
        "CREATE TABLE TipoDocumento ("
        "ClaveDocumento INTEGER DEFAULT 0 NOT NULL, "
        "Descripcion VARCHAR(200) DEFAULT '' NOT NULL, "
        "PRIMARY KEY (ClaveDocumento))"));
    {
        // The same text serves as the key of the seed list and as the label that each statement
        // carries.
        const QString label = QStringLiteral("TipoDocumento");
        // These INSERTs name no columns, so they depend on the table having exactly ClaveDocumento
        // and Descripcion, in that order. Adding or reordering a column above means changing every
        // line here.
        c.seeds.insert(label, {
            {label, QStringLiteral("INSERT INTO TipoDocumento VALUES (1, 'INE')")},
            {label, QStringLiteral("INSERT INTO TipoDocumento VALUES (2, 'Acta de Nacimiento')")},
            {label, QStringLiteral("INSERT INTO TipoDocumento VALUES (3, 'Licencia de Conducir')")},
            {label, QStringLiteral("INSERT INTO TipoDocumento VALUES (4, 'Certificado de Estudios')")},
            {label, QStringLiteral("INSERT INTO TipoDocumento VALUES (5, 'Pasaporte')")},
        });
    }
}

} // namespace tarvex::dbtool
