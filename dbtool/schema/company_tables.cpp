/*
 * Builds the SQL for the company record, its organisation, the system users, the audit trail, the
 * report templates and the saved queries, and files it in the schema catalogue. The arrays at the
 * top hold the starting rows; addCompanyTables() turns them into INSERT statements next to the
 * table each belongs to. Most go through keyTextRows(), while the states, which have two texts,
 * get a loop of their own. Tables and rows are tied together only by names and column order, so a
 * change to a CREATE TABLE text has to be checked against its inserts.
 */
#include "dbtool/schema/catalog.h"
#include "shared/db/numbering.h"

#include <QStringList>

// The company, its organisation (departments, positions, branches, cost
// centres, states), the system users, the audit trail with its concepts, the
// stored report templates and the saved user queries.

namespace tarvex::dbtool {

namespace {

// A row with a long and a short text, used for the states. The texts must fit Estado, VARCHAR(20),
// and EstadoAbreviado, VARCHAR(10). The short column has no room to spare: EDO.DE MEX fills its
// ten characters, and a longer text would make the insert fail.
struct KeyTwoTexts {
    int key;
    const char* text;
    const char* shortText;
};

// The keys are written out and do not follow from the position, so rows can be moved without
// renumbering. A key used twice would be refused by the primary key of Departamentos. The same
// holds for the other lists here.
const KeyText kDepartamentos[] = {
    {1, "Dirección General"},
    {2, "Dirección Comercial"},
    {3, "Dirección Administrativa"},
    {4, "Dirección de Operaciones"},
    {5, "Gerencia de Ventas"},
    {6, "Gerencia de Compras"},
    {7, "Gerencia de Almacén"},
    {8, "Gerencia de Producción"},
    {9, "Contabilidad"},
    {10, "Cobranza"},
    {11, "Vigilancia"},
    {12, "Distribución y Embarque"},
    {13, "Gerencia de Sistemas"},
    {14, "Almacén de Materia Prima"},
    {15, "Almacén de Producto Terminado"},
    {16, "Mantenimiento"},
    {17, "Secretaria del Director"},
};

// Rows 15 and 28 carry the same text.
const KeyText kPuestos[] = {
    {1, "Director General"},
    {2, "Director Comercial"},
    {3, "Director Administrativo"},
    {4, "Director de Operaciones"},
    {5, "Gerente de Mercadotecnía"},
    {6, "Contantador General"},
    {7, "Secretaria Bilingüe"},
    {8, "Secretaria"},
    {9, "Gerente de Ventas"},
    {10, "Gerente de Compras"},
    {11, "Gerente de Almacén"},
    {12, "Gerente de Producción"},
    {13, "Jefe de Mantenimiento"},
    {14, "Gerente de Sistemas"},
    {15, "Vigilante"},
    {16, "Ayudante General"},
    {17, "Almacenista"},
    {18, "Auxiliar de Contabilidad"},
    {19, "Oficial administrativo"},
    {20, "Electricista"},
    {21, "Mecánico"},
    {22, "Tornero"},
    {23, "Chofer"},
    {24, "Operador de Montacargas"},
    {25, "Intendencia"},
    {26, "Peón"},
    {27, "Jardinero"},
    {28, "Vigilante"},
};

// These texts go to the long description; the short one is not seeded and stays an empty string.
const KeyText kSucursales[] = {
    {1, "Matriz"},
    {2, "Sucursal Norte"},
    {3, "Sucursal Sur"},
    {4, "Sucursal Poniente"},
    {5, "Sucursal Oriente"},
    {6, "Sucursal Centro"},
};

// The key of a state is the number that Empresa keeps in ClaveEstado. No foreign key guards that
// link, so giving a state another number would silently change what stored records refer to. Key
// 0, the default of ClaveEstado, is not in the list and so matches no state.
const KeyTwoTexts kEstados[] = {
    {1, "AGUASCALIENTES", "AGS."},
    {2, "BAJA CALIFORNIA", "BCN"},
    {3, "BAJA CALIFORNIA SUR", "BCS"},
    {4, "CAMPECHE", "CAMPECHE"},
    {5, "CHIAPAS", "CHIAPAS"},
    {6, "CHIHUAHUA", "CHIHUAHUA"},
    {7, "COAHUILA", "COAHUILA"},
    {8, "COLIMA", "COLIMA"},
    {9, "CIUDAD DE MÉXICO", "CM"},
    {10, "DURANGO", "DURANGO"},
    {11, "EDO. DE MEXICO", "EDO.DE MEX"},
    {12, "GUANAJUATO", "GUANAJUATO"},
    {13, "GURERRERO", "GUERRERO"},
    {14, "HIDALGO", "HIDALGO"},
    {15, "JALISCO", "JALISCO"},
    {16, "MICHOACAN", "MICHOACAN"},
    {17, "MORELOS", "MORELOS"},
    {18, "NAYARIT", "NAYARIT"},
    {19, "NUEVO LEON", "NVO. LEON"},
    {20, "OAXACA", "OAXACA"},
    {21, "PUEBLA", "PUEBLA"},
    {22, "QUERETARO", "QUERETARO"},
    {23, "QUINTANA ROO", "QUINT.ROO"},
    {24, "SAN LUIS POTOSI", "S.L.P."},
    {25, "SINALOA", "SINALOA"},
    {26, "SONORA", "SONORA"},
    {27, "TABASCO", "TABASCO"},
    {28, "TAMAULIPAS", "TAMAULIPAS"},
    {29, "TLAXCALA", "TLAX."},
    {30, "VERACRUZ", "VERACRUZ"},
    {31, "YUCATAN", "YUCATAN"},
    {32, "ZACATECAS", "ZACATECAS"},
};

// Audit concepts: 1 to 78, then the login (100) and logout (101). The texts of
// 75 to 78 end with one blank.
const KeyText kBitacoraConceptos[] = {
    {1, "Añadió Empleado"},
    {2, "Modificó Empleado"},
    {3, "Suprimió Empleado"},
    {4, "Herramientas Empleados"},
    {5, "Tarjeta de Asistencia"},
    {6, "Aplicó Incidencias"},
    {7, "Registro Manual"},
    {8, "Modificó Periodos"},
    {9, "Control de Asistencia"},
    {10, "Control de Asistencia, Ajustó Tiempo Extra"},
    {11, "Añadió Horario"},
    {12, "Modificó Horario"},
    {13, "Suprimió Horario"},
    {14, "Añadió Calendario"},
    {15, "Modificó Calendario"},
    {16, "Suprimió Calendario"},
    {17, "Generó Vacaciones"},
    {18, "Añadió Reglas Vacacionales"},
    {19, "Modificó Reglas Vacacionales"},
    {20, "Suprimió Reglas Vacacionales"},
    {21, "Asignó Reglas Vacacionales a Emplados"},
    {22, "Días Festivos"},
    {23, "Añadió Plan de Asistencia"},
    {24, "Modificó Plan de Asistencia"},
    {25, "Suprimió Plan de Asistencia"},
    {26, "Añadió Catálogo de Incidencias"},
    {27, "Modificó Catálogo de Incidencias"},
    {28, "Suprimió Catálogo de Incidencias"},
    {29, "Añadió Departamento"},
    {30, "Modificó Departamento"},
    {31, "Suprimió Departamento"},
    {32, "Añadió Puesto"},
    {33, "Modificó Puesto"},
    {34, "Suprimió Puesto"},
    {35, "Añadió Sucursal"},
    {36, "Modificó Sucursal"},
    {37, "Suprimió Sucursal"},
    {38, "Añadió Centro de Costo"},
    {39, "Modificó Centro de Costo"},
    {40, "Suprimió Centro de Costo"},
    {41, "Lectura de Registros de Terminales"},
    {42, "Añadió Zonas Horarias"},
    {43, "Modificó Zonas Horarias"},
    {44, "Suprimió Zonas Horarias"},
    {45, "Añadió Grupos"},
    {46, "Modificó Grupos"},
    {47, "Suprimió Grupos"},
    {48, "Accedió a la Opción Terminales"},
    {49, "Suprimió Registros o Logs de Terminales"},
    {50, "Estableció Claves de Tarvex a Terminales"},
    {51, "Leyó Información básica de Terminales"},
    {52, "Leyó la Bitácora de Terminales"},
    {53, "Leyó registros de asistencia por archivo"},
    {54, "Configuró Teclas de Función de Terminales"},
    {55, "Status de Usuarios en Terminales"},
    {56, "Propagó Usuarios a Terminales"},
    {57, "Leyó Usuarios de Terminales"},
    {58, "Propagó Zonas Horarias a Terminales"},
    {59, "Leyó Zonas Horarias de Terminales"},
    {60, "Propagó Grupos a Terminales"},
    {61, "Leyó Grupos de Terminales"},
    {62, "Propagó Perfiles de Tarvex Personal a Terminales"},
    {63, "Propagó Perfiles de Tarvex Por Grupo a Terminales"},
    {64, "Accedió a la Interfaz con NOI"},
    {65, "Accedió a la Interfaz con iNominas"},
    {66, "Accedió a Importar Datos"},
    {67, "Respaldó la Base de Datos"},
    {68, "Modificó datos de la Empresa"},
    {69, "Activo Bitácora"},
    {70, "Desactivo Bitácora"},
    {71, "Ejecutó Reprocesos"},
    {72, "Añadió Usuarios"},
    {73, "Modificó Usuarios"},
    {74, "Suprimió Usuarios"},
    {75, "RH: Actualizó Datos Personales "},
    {76, "RH: Actualizó Ficha Médica "},
    {77, "RH: Actualizó Escolaridad "},
    {78, "RH: Actualizó Historia Laboral "},
    {100, "Ingresó al Sistema"},
    {101, "Salió del Sistema"},
};

} // namespace

// The tables are entered as complete SQL texts, without addTable(), so each name stands twice, as
// map key and inside the text, and the two must agree. The compiler joins the quoted pieces with
// nothing between them: each piece needs its own comma and blank at the end, or two columns run
// together.
void addCompanyTables(SchemaCatalog& c)
{
    // The company: always the single row ID 1.
    c.tables.insert(QStringLiteral("Empresa"), QStringLiteral(
        "CREATE TABLE Empresa ("
        "ID INTEGER DEFAULT 0 NOT NULL, "
        "Bitacora INTEGER DEFAULT 0 NOT NULL, "
        "FechaAlta TIMESTAMP DEFAULT 'NOW' NOT NULL, "
        "UserNameAlta VARCHAR(20) DEFAULT '' NOT NULL, "
        "Solicitante VARCHAR(120) DEFAULT '' NOT NULL, "
        "FechaUltimaModificacion TIMESTAMP DEFAULT 'NOW' NOT NULL, "
        "UserNameUltimaModificacion VARCHAR(20) DEFAULT '' NOT NULL, "
        "FechaInicioOperaciones TIMESTAMP DEFAULT 'NOW' NOT NULL, "
        "RFC VARCHAR(20) DEFAULT '' NOT NULL, "
        "CURP VARCHAR(20) DEFAULT '' NOT NULL, "
        "RazonSocial VARCHAR(100) DEFAULT '' NOT NULL, "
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
        "ClavePais INTEGER DEFAULT 0 NOT NULL, "
        "Lada VARCHAR(3) DEFAULT '' NOT NULL, "
        "Telefono1 VARCHAR(30) DEFAULT '' NOT NULL, "
        "Telefono2 VARCHAR(20) DEFAULT '' NOT NULL, "
        "Telefono3 VARCHAR(20) DEFAULT '' NOT NULL, "
        "Telefono4 VARCHAR(20) DEFAULT '' NOT NULL, "
        "Fax VARCHAR(20) DEFAULT '' NOT NULL, "
        "eMail VARCHAR(250) DEFAULT '' NOT NULL, "
        "POP3 VARCHAR(250) DEFAULT '' NOT NULL, "
        "SMTP VARCHAR(250) DEFAULT '' NOT NULL, "
        "AppVersion VARCHAR(10) DEFAULT '0' NOT NULL, "
        "PRIMARY KEY (ID))"));
    // Gives only the ID, which works because every other column of Empresa has a default. A new
    // column that is NOT NULL without one would make this insert fail, and the database would
    // start without its company row. The ID must be given, since its own default is 0.
    c.seeds.insert(QStringLiteral("Empresa"),
                   {{QStringLiteral("Empresa"), QStringLiteral("INSERT INTO Empresa (ID) VALUES (1)")}});

    // ClavePadre defaults to 0, and no seeded department has that key, so all seventeen start
    // without a parent in the list. The colour columns default to a white background and a black
    // font. The short description and CuentaContable have neither a default nor NOT NULL, so they
    // are NULL in the seeded rows and readers must expect that.
    c.tables.insert(QStringLiteral("Departamentos"), QStringLiteral(
        "CREATE TABLE Departamentos ("
        "ClaveDepartamento INTEGER DEFAULT 0 NOT NULL, "
        "DescripcionDepartamento VARCHAR(100) DEFAULT '' NOT NULL, "
        "DescripcionDepartamentoCorta VARCHAR(20), "
        "CuentaContable VARCHAR(40), "
        "ClavePadre INTEGER DEFAULT 0 NOT NULL, "
        "Titular INTEGER DEFAULT 0 NOT NULL, "
        "Jerarquia INTEGER DEFAULT 0 NOT NULL, "
        "Red SMALLINT DEFAULT 255 NOT NULL, "
        "Green SMALLINT DEFAULT 255 NOT NULL, "
        "Blue SMALLINT DEFAULT 255 NOT NULL, "
        "FontRed SMALLINT DEFAULT 0 NOT NULL, "
        "FontGreen SMALLINT DEFAULT 0 NOT NULL, "
        "FontBlue SMALLINT DEFAULT 0 NOT NULL, "
        "PRIMARY KEY (ClaveDepartamento))"));
    // The head stops just after the opening parenthesis, because keyTextRows() adds the key, the
    // quoted text and the closing one. Key 9 gives VALUES (9, 'Contabilidad'). The label is what
    // the status line and the list of failed steps show, so it need not equal the table name.
    c.seeds.insert(QStringLiteral("Departamentos"),
                   keyTextRows(QStringLiteral("Insert Departamentos"),
                               QStringLiteral("INSERT INTO Departamentos (ClaveDepartamento, DescripcionDepartamento) VALUES ("),
                               kDepartamentos));

    // ClavePuesto has no default, so an insert must always bring its key. SalarioDiario is an
    // exact decimal with four places, which avoids the rounding of a floating type; seeded
    // positions start at 0.
    c.tables.insert(QStringLiteral("Puestos"), QStringLiteral(
        "CREATE TABLE Puestos ("
        "ClavePuesto INTEGER NOT NULL, "
        "DescripcionPuesto VARCHAR(100), "
        "DescripcionPuestoCorta VARCHAR(20), "
        "SalarioDiario DECIMAL(12,4) DEFAULT 0 NOT NULL, "
        "PRIMARY KEY (ClavePuesto))"));
    // Only the key has to be unique here. The text Vigilante goes in twice, as 15 and as 28, and a
    // unique index on the description would make the second insert fail.
    c.seeds.insert(QStringLiteral("Puestos"),
                   keyTextRows(QStringLiteral("Insert Puestos"),
                               QStringLiteral("INSERT INTO Puestos (ClavePuesto, DescripcionPuesto) VALUES ("), kPuestos));

    // The short description comes before the long one, unlike in Departamentos and Puestos. An
    // insert without a column list would put the second value into the short column, so inserts
    // should name their columns, as the seed below does.
    c.tables.insert(QStringLiteral("Sucursales"), QStringLiteral(
        "CREATE TABLE Sucursales ("
        "ClaveSucursal INTEGER NOT NULL, "
        "DescripcionSucursalCorta VARCHAR(20) DEFAULT '', "
        "DescripcionSucursal VARCHAR(100), "
        "UltimaActualizacion TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL, "
        "NumAct INTEGER DEFAULT 0 NOT NULL, "
        "PRIMARY KEY (ClaveSucursal))"));
    // Key 1 gives VALUES (1, 'Matriz'). UltimaActualizacion is left to its default and so holds
    // the time at which the row was written, and NumAct starts at 0.
    c.seeds.insert(QStringLiteral("Sucursales"),
                   keyTextRows(QStringLiteral("Insert Sucursales"),
                               QStringLiteral("INSERT INTO Sucursales (ClaveSucursal, DescripcionSucursal) VALUES ("),
                               kSucursales));

    // No rows are entered for cost centres, so seeds has no entry under this name and code that
    // looks one up must cope with that. The users' ClaveCentroDeCosto defaults to 0, which
    // therefore has no matching row in a new database.
    c.tables.insert(QStringLiteral("CentrosDeCosto"), QStringLiteral(
        "CREATE TABLE CentrosDeCosto ("
        "ClaveCentroDeCosto INTEGER NOT NULL, "
        "DescripcionCentroDeCostoCorta VARCHAR(20), "
        "DescripcionCentroDeCosto VARCHAR(100), "
        "CuentaContable VARCHAR(40), "
        "PRIMARY KEY (ClaveCentroDeCosto))"));

    // The order of these three columns is fixed by the inserts below, which give values without
    // naming columns. Adding a column here makes those inserts fail for a wrong count of values,
    // and swapping the two texts would store them in each other's place.
    c.tables.insert(QStringLiteral("Estados"), QStringLiteral(
        "CREATE TABLE Estados ("
        "ClaveEstado SMALLINT NOT NULL, "
        "Estado VARCHAR(20), "
        "EstadoAbreviado VARCHAR(10), "
        "PRIMARY KEY (ClaveEstado))"));
    {
        // The values follow the table's order: key, long text, short text. Key 19 gives INSERT
        // INTO Estados VALUES (19, 'NUEVO LEON', 'NVO. LEON'). Both texts go through sqlLiteral(),
        // so a name with a single quote would not end the literal early.
        QList<Statement> rows;
        for (const KeyTwoTexts& e : kEstados)
            rows.append({QStringLiteral("Insert Estados"),
                         QStringLiteral("INSERT INTO Estados VALUES (") + QString::number(e.key)
                             + QStringLiteral(", ") + sqlLiteral(QString::fromUtf8(e.text)) + QStringLiteral(", ")
                             + sqlLiteral(QString::fromUtf8(e.shortText)) + QLatin1Char(')')});
        // Filed under the table name like the other lists here, with the rows in the order of the
        // array.
        c.seeds.insert(QStringLiteral("Estados"), rows);
    }

    // System users of the main program; the password and the rights string
    // are stored enciphered. No user is created here.
    c.tables.insert(QStringLiteral("UsuariosSistema"), QStringLiteral(
        "CREATE TABLE UsuariosSistema ("
        "Login VARCHAR(20) NOT NULL, "
        "Password VARCHAR(300) NOT NULL, "
        "Nombre VARCHAR(30), "
        "ApellidoPaterno VARCHAR(20), "
        "ApellidoMaterno VARCHAR(20), "
        "Nivel SMALLINT NOT NULL, "
        "Tarvexs VARCHAR(300) DEFAULT '' NOT NULL, "
        "FechaAlta TIMESTAMP DEFAULT 'NOW' NOT NULL, "
        "FechaUltimoTarvex TIMESTAMP DEFAULT 'NOW' NOT NULL, "
        "ClaveDepartamento INTEGER DEFAULT 0 NOT NULL, "
        "ClavePuesto INTEGER DEFAULT 0 NOT NULL, "
        "ClaveSucursal INTEGER DEFAULT 0 NOT NULL, "
        "ClaveCentroDeCosto INTEGER DEFAULT 0 NOT NULL, "
        "PRIMARY KEY (Login))"));

    // Audit trail and its catalogue of concepts.
    c.tables.insert(QStringLiteral("Bitacora"), QStringLiteral(
        "CREATE TABLE Bitacora ("
        "NumEvento INTEGER DEFAULT 0 NOT NULL, "
        "Login VARCHAR(20) NOT NULL, "
        "ClaveConcepto SMALLINT NOT NULL, "
        "Referencia VARCHAR(120) DEFAULT '' NOT NULL, "
        "FechaEvento TIMESTAMP DEFAULT 'NOW' NOT NULL, "
        "PRIMARY KEY (NumEvento))"));
    // NumEvento is both the generator and the key column of Bitacora, and the trigger is filed
    // under the same name. The column defaults to 0, so without the trigger a second event
    // inserted without a number would break the primary key. The table name given with the trigger
    // lets it be granted the right to read Bitacora, which it needs besides the generator.
    c.generators.insert(QStringLiteral("NumEvento"), QStringLiteral("CREATE GENERATOR NumEvento"));
    // Accounts append to the audit trail but must not be able to move its
    // numbering: the table's trigger takes every number.
    c.numberingTriggers.insert(QStringLiteral("NumEvento"),
                               {QString::fromLatin1(db::kNumeracionBitacora.trigger),
                                db::bitacoraTriggerSql(), QStringLiteral("Bitacora")});

    // ClaveConcepto has the same type as in Bitacora, whose rows hold only the number of the
    // concept. No foreign key joins the two tables. Existing numbers must keep their meaning,
    // because a renumbered concept would change how old events read, and an event with an unlisted
    // number is still accepted.
    c.tables.insert(QStringLiteral("BitacoraConceptos"), QStringLiteral(
        "CREATE TABLE BitacoraConceptos ("
        "ClaveConcepto SMALLINT NOT NULL, "
        "DescripcionConcepto VARCHAR(120) NOT NULL, "
        "PRIMARY KEY (ClaveConcepto))"));
    // The head names no columns, so the key and the text rely on the order of the two columns
    // above. Key 100 gives INSERT INTO BitacoraConceptos VALUES (100, 'Ingresó al Sistema'). A
    // third column in the table would make all of these inserts fail. The jump from 78 to 100 does
    // no harm, since each row carries its own key.
    c.seeds.insert(QStringLiteral("BitacoraConceptos"),
                   keyTextRows(QStringLiteral("Insert BitacoraConceptos"),
                               QStringLiteral("INSERT INTO BitacoraConceptos VALUES ("), kBitacoraConceptos));

    // Report templates stored by the main program, keyed by (negative) report
    // number. Deliberately without a primary key.
    c.tables.insert(QStringLiteral("Reportes"), QStringLiteral(
        "CREATE TABLE Reportes ("
        "ClaveReporte SMALLINT NOT NULL, "
        "Reporte BLOB)"));

    // Saved user queries.
    c.tables.insert(QStringLiteral("Consultas"), QStringLiteral(
        "CREATE TABLE Consultas ("
        "ClaveConsulta SMALLINT NOT NULL, "
        "DescripcionConsulta VARCHAR(100), "
        "ReportFile VARCHAR(800), "
        "UserName VARCHAR(20) DEFAULT '' NOT NULL, "
        "Fecha DATE DEFAULT 'NOW' NOT NULL, "
        "SQL BLOB, "
        "PRIMARY KEY (ClaveConsulta))"));
    // Unlike NumEvento, this generator gets no numbering trigger, so the table does not number its
    // rows: an insert into Consultas that leaves out ClaveConsulta is refused, as the column is
    // NOT NULL without a default. The key is a SMALLINT, so the program's own choice must stay at
    // or below 32767.
    c.generators.insert(QStringLiteral("ClaveConsulta"), QStringLiteral("CREATE GENERATOR ClaveConsulta"));
    // The program chooses a new query's key itself: no account needs it.
    c.ownerOnlyGenerators << QStringLiteral("ClaveConsulta");
}

} // namespace tarvex::dbtool
