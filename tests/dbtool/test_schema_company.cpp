/*
 * Holds the company tables to an expectation written out by hand: columns, primary keys,
 * generators, seed rows and the values that a short insert receives. addCompanyTables describes
 * the tables in a SchemaCatalog; the tests that go through session() look at a database made from
 * that description, while the seed label test reads the catalog itself. The tests on session()
 * only select, so their counts hold in whatever order they run. The test that inserts asks
 * databaseWith for a database of its own. A change of the schema has to be made in the builder and
 * in these lists together.
 */
#include "tests/dbtool/test_schema_probe.h"

#include <QDateTime>

using namespace tarvex;
using namespace tarvex::test::schema;

namespace {

// Hands out a reference, so the session outlives the call and tests can share it. Its users must
// not write: with one more department in it, SeedRowCounts would find 18 rows instead of 17.
db::Session& session()
{
    return groupSession<&dbtool::addCompanyTables>("empresa");
}

// Each column gives name, type, NOT NULL and default. The default is told in words: an empty
// string means none, "empty text" a default of zero length, and "0 (text)" the character 0, as in
// AppVersion, apart from the number "0". NOT NULL without a default (ClavePuesto) obliges the
// writer to give a value; nullable without a default (CuentaContable) is left NULL; nullable with
// a default (DescripcionSucursalCorta) holds the empty text when left out, yet still admits an
// explicit NULL.
const std::vector<Table> kTables = {
    {"Empresa", {
        {"ID", "INTEGER", true, "0"},
        {"Bitacora", "INTEGER", true, "0"},
        {"FechaAlta", "TIMESTAMP", true, "now"},
        {"UserNameAlta", "VARCHAR(20)", true, "empty text"},
        {"Solicitante", "VARCHAR(120)", true, "empty text"},
        {"FechaUltimaModificacion", "TIMESTAMP", true, "now"},
        {"UserNameUltimaModificacion", "VARCHAR(20)", true, "empty text"},
        {"FechaInicioOperaciones", "TIMESTAMP", true, "now"},
        {"RFC", "VARCHAR(20)", true, "empty text"},
        {"CURP", "VARCHAR(20)", true, "empty text"},
        {"RazonSocial", "VARCHAR(100)", true, "empty text"},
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
        {"ClavePais", "INTEGER", true, "0"},
        {"Lada", "VARCHAR(3)", true, "empty text"},
        {"Telefono1", "VARCHAR(30)", true, "empty text"},
        {"Telefono2", "VARCHAR(20)", true, "empty text"},
        {"Telefono3", "VARCHAR(20)", true, "empty text"},
        {"Telefono4", "VARCHAR(20)", true, "empty text"},
        {"Fax", "VARCHAR(20)", true, "empty text"},
        {"eMail", "VARCHAR(250)", true, "empty text"},
        {"POP3", "VARCHAR(250)", true, "empty text"},
        {"SMTP", "VARCHAR(250)", true, "empty text"},
        {"AppVersion", "VARCHAR(10)", true, "0 (text)"},
    }},
    {"Departamentos", {
        {"ClaveDepartamento", "INTEGER", true, "0"},
        {"DescripcionDepartamento", "VARCHAR(100)", true, "empty text"},
        {"DescripcionDepartamentoCorta", "VARCHAR(20)", false, ""},
        {"CuentaContable", "VARCHAR(40)", false, ""},
        {"ClavePadre", "INTEGER", true, "0"},
        {"Titular", "INTEGER", true, "0"},
        {"Jerarquia", "INTEGER", true, "0"},
        {"Red", "SMALLINT", true, "255"},
        {"Green", "SMALLINT", true, "255"},
        {"Blue", "SMALLINT", true, "255"},
        {"FontRed", "SMALLINT", true, "0"},
        {"FontGreen", "SMALLINT", true, "0"},
        {"FontBlue", "SMALLINT", true, "0"},
    }},
    {"Puestos", {
        {"ClavePuesto", "INTEGER", true, ""},
        {"DescripcionPuesto", "VARCHAR(100)", false, ""},
        {"DescripcionPuestoCorta", "VARCHAR(20)", false, ""},
        {"SalarioDiario", "DECIMAL(12,4)", true, "0"},
    }},
    {"Sucursales", {
        {"ClaveSucursal", "INTEGER", true, ""},
        {"DescripcionSucursalCorta", "VARCHAR(20)", false, "empty text"},
        {"DescripcionSucursal", "VARCHAR(100)", false, ""},
        {"UltimaActualizacion", "TIMESTAMP", true, "current timestamp"},
        {"NumAct", "INTEGER", true, "0"},
    }},
    {"CentrosDeCosto", {
        {"ClaveCentroDeCosto", "INTEGER", true, ""},
        {"DescripcionCentroDeCostoCorta", "VARCHAR(20)", false, ""},
        {"DescripcionCentroDeCosto", "VARCHAR(100)", false, ""},
        {"CuentaContable", "VARCHAR(40)", false, ""},
    }},
    {"Estados", {
        {"ClaveEstado", "SMALLINT", true, ""},
        {"Estado", "VARCHAR(20)", false, ""},
        {"EstadoAbreviado", "VARCHAR(10)", false, ""},
    }},
    {"UsuariosSistema", {
        {"Login", "VARCHAR(20)", true, ""},
        {"Password", "VARCHAR(300)", true, ""},
        {"Nombre", "VARCHAR(30)", false, ""},
        {"ApellidoPaterno", "VARCHAR(20)", false, ""},
        {"ApellidoMaterno", "VARCHAR(20)", false, ""},
        {"Nivel", "SMALLINT", true, ""},
        {"Tarvexs", "VARCHAR(300)", true, "empty text"},
        {"FechaAlta", "TIMESTAMP", true, "now"},
        {"FechaUltimoTarvex", "TIMESTAMP", true, "now"},
        {"ClaveDepartamento", "INTEGER", true, "0"},
        {"ClavePuesto", "INTEGER", true, "0"},
        {"ClaveSucursal", "INTEGER", true, "0"},
        {"ClaveCentroDeCosto", "INTEGER", true, "0"},
    }},
    {"Bitacora", {
        {"NumEvento", "INTEGER", true, "0"},
        {"Login", "VARCHAR(20)", true, ""},
        {"ClaveConcepto", "SMALLINT", true, ""},
        {"Referencia", "VARCHAR(120)", true, "empty text"},
        {"FechaEvento", "TIMESTAMP", true, "now"},
    }},
    {"BitacoraConceptos", {
        {"ClaveConcepto", "SMALLINT", true, ""},
        {"DescripcionConcepto", "VARCHAR(120)", true, ""},
    }},
    {"Reportes", {
        {"ClaveReporte", "SMALLINT", true, ""},
        {"Reporte", "BLOB", false, ""},
    }},
    {"Consultas", {
        {"ClaveConsulta", "SMALLINT", true, ""},
        {"DescripcionConsulta", "VARCHAR(100)", false, ""},
        {"ReportFile", "VARCHAR(800)", false, ""},
        {"UserName", "VARCHAR(20)", true, "empty text"},
        {"Fecha", "DATE", true, "now"},
        {"SQL", "BLOB", false, ""},
    }},
};

} // namespace

// A type, NOT NULL flag or default changed in addCompanyTables fails here until kTables says the
// same.
TEST(SchemaCompany, EveryColumnWithTypeNotNullAndDefault)
{
    expectColumns(session(), kTables);
}

TEST(SchemaCompany, PrimaryKeysAndGenerators)
{
    // Key columns are in upper case because Firebird stores unquoted identifiers that way. The
    // empty string for Reportes says that it has no primary key, which DefaultsOfNewRows confirms
    // by storing one report number twice.
    expectPrimaryKeys(session(), {
        {"Empresa", "ID"},
        {"Departamentos", "CLAVEDEPARTAMENTO"},
        {"Puestos", "CLAVEPUESTO"},
        {"Sucursales", "CLAVESUCURSAL"},
        {"CentrosDeCosto", "CLAVECENTRODECOSTO"},
        {"Estados", "CLAVEESTADO"},
        {"UsuariosSistema", "LOGIN"},
        {"Bitacora", "NUMEVENTO"},
        {"BitacoraConceptos", "CLAVECONCEPTO"},
        {"Reportes", ""},
        {"Consultas", "CLAVECONSULTA"},
    });
    // Each generator bears the name of a key column, in Bitacora and in Consultas. NumEvento
    // defaults to 0, so a writer that leaves it out gets key 0 the first time and is refused by
    // the primary key the second time; the number has to be given with the row.
    EXPECT_TRUE(generatorExists(session(), QStringLiteral("NumEvento")));
    EXPECT_TRUE(generatorExists(session(), QStringLiteral("ClaveConsulta")));
}

TEST(SchemaCompany, SeedRowCounts)
{
    // The six counts above zero return in SeedLabels as numbers of statements, so one seed
    // statement makes one row. A seed added to a list changes both places, and for
    // BitacoraConceptos also the key ranges checked further down.
    expectRowCounts(session(), {
        {"Empresa", 1},       {"BitacoraConceptos", 80}, {"Departamentos", 17}, {"Puestos", 28},
        {"Sucursales", 6},    {"Estados", 32},           {"CentrosDeCosto", 0}, {"UsuariosSistema", 0},
        {"Bitacora", 0},      {"Reportes", 0},           {"Consultas", 0},
    });
}

TEST(SchemaCompany, CompanyRowHasItsDefaults)
{
    db::Session& s = session();
    QSqlQuery q;
    ASSERT_TRUE(s.select(q, QStringLiteral("SELECT ID, Bitacora, AppVersion, RazonSocial, FechaAlta FROM Empresa")));
    // A QSqlQuery stands before its first row after a select; value() has nothing to give until
    // next() has moved onto it.
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toInt(), 0);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("0"));
    EXPECT_EQ(q.value(3).toString(), QString());
    // A null QString compares equal to an empty one, so the line above would also accept NULL.
    // This check tells the two apart.
    EXPECT_FALSE(q.value(3).isNull());
    // The moment of creation is not known here, so only a valid date is asked for; a NULL would
    // give an invalid one.
    EXPECT_TRUE(q.value(4).toDateTime().isValid());
}

// Spanish text arrives in ISO8859_1 one byte per letter; blanks at the end of
// a text are kept.
TEST(SchemaCompany, SeedTextsKeepAccentsAndBlanks)
{
    // bytes is the length on the server, where an accented letter takes one byte. "CIUDAD DE
    // MÉXICO" has 16 letters and blanks and so 16 bytes; in UTF-8 the É would make it 17. "RH:
    // Actualizó Datos Personales " counts 31 with its final blank, and a trimmed copy would give
    // 30. "Vigilante" stands under keys 15 and 28, so rows are found by key and not by text.
    const struct {
        const char* table;
        const char* keyColumn;
        int key;
        const char* textColumn;
        const char* text;
        int bytes;
    } cases[] = {
        {"Estados", "ClaveEstado", 9, "Estado", "CIUDAD DE MÉXICO", 16},
        {"Estados", "ClaveEstado", 9, "EstadoAbreviado", "CM", 2},
        {"Estados", "ClaveEstado", 11, "EstadoAbreviado", "EDO.DE MEX", 10},
        {"Estados", "ClaveEstado", 13, "Estado", "GURERRERO", 9},
        {"BitacoraConceptos", "ClaveConcepto", 1, "DescripcionConcepto", "Añadió Empleado", 15},
        {"BitacoraConceptos", "ClaveConcepto", 75, "DescripcionConcepto", "RH: Actualizó Datos Personales ", 31},
        {"BitacoraConceptos", "ClaveConcepto", 78, "DescripcionConcepto", "RH: Actualizó Historia Laboral ", 31},
        {"BitacoraConceptos", "ClaveConcepto", 100, "DescripcionConcepto", "Ingresó al Sistema", 18},
        {"BitacoraConceptos", "ClaveConcepto", 101, "DescripcionConcepto", "Salió del Sistema", 17},
        {"Departamentos", "ClaveDepartamento", 8, "DescripcionDepartamento", "Gerencia de Producción", 22},
        {"Departamentos", "ClaveDepartamento", 17, "DescripcionDepartamento", "Secretaria del Director", 23},
        {"Puestos", "ClavePuesto", 7, "DescripcionPuesto", "Secretaria Bilingüe", 19},
        {"Puestos", "ClavePuesto", 15, "DescripcionPuesto", "Vigilante", 9},
        {"Puestos", "ClavePuesto", 28, "DescripcionPuesto", "Vigilante", 9},
        {"Sucursales", "ClaveSucursal", 6, "DescripcionSucursal", "Sucursal Centro", 15},
    };
    db::Session& s = session();
    for (const auto& c : cases) {
        // All the cases run through the same lines below, so the trace is what names the failing
        // one. A failed ASSERT ends the whole test and the cases after it are not tried.
        SCOPED_TRACE(std::string(c.table) + " " + std::to_string(c.key) + " " + c.textColumn);
        // Table and column names come from the fixed list above.
        const QString sql = QStringLiteral("SELECT %1, OCTET_LENGTH(%1) FROM %2 WHERE %3 = ?")
                                .arg(QString::fromUtf8(c.textColumn), QString::fromUtf8(c.table),
                                     QString::fromUtf8(c.keyColumn));
        // Declared inside the loop, so each case starts with a fresh query and releases its result
        // at the end of the round. Only the key is bound as a parameter, since SQL takes no
        // parameter in the place of a table or column name.
        QSqlQuery q;
        ASSERT_TRUE(s.select(q, sql, {c.key}));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(show(q.value(0).toString()), c.text);
        // The server counts these bytes before the driver converts the text, so a wrong character
        // set in storage shows here even when the text reads back correctly.
        EXPECT_EQ(q.value(1).toInt(), c.bytes);
    }
}

// The keys are unique whole numbers, so 78 rows between 1 and 78 leave no gap. The largest key
// under 100 being 78 rules out 79 to 99. With 100 and 101, read by the seed text test, that makes
// 78 + 2 = 80, the row count expected above, and no room for a key of 0 or less.
TEST(SchemaCompany, ConceptKeysRunOneToSeventyEightThenHundredAndHundredOne)
{
    db::Session& s = session();
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT COUNT(*) FROM BitacoraConceptos WHERE ClaveConcepto BETWEEN 1 AND 78")).toInt(), 78);
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT MAX(ClaveConcepto) FROM BitacoraConceptos WHERE ClaveConcepto < 100")).toInt(), 78);
}

// Rows written by the main program with only some columns get the defaults
// the windows rely on.
TEST(SchemaCompany, DefaultsOfNewRows)
{
    // The inserts below would upset the seed counts of the common session, so they go to a
    // database made for this test.
    auto t = databaseWith(&dbtool::addCompanyTables, QStringLiteral("defaults"));
    ASSERT_TRUE(t);
    db::Session& s = t->session();
    QString error;
    // Lower bound for the stored times. At 10:00:00 it is 09:59:55, and the five seconds absorb
    // rounding and small differences between the clock read here and the one the database uses.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-5);

    // Gives two of the thirteen columns, so the other eleven depend on the schema. Key 50 has to
    // stay clear of the seeded departments, or the primary key would refuse the row.
    ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO Departamentos (ClaveDepartamento, DescripcionDepartamento) VALUES (?, ?)"),
                       {50, QStringLiteral("Logística")}, &error)) << error.toStdString();
    QSqlQuery q;
    ASSERT_TRUE(s.select(q, QStringLiteral("SELECT Red, Green, Blue, FontRed, FontGreen, FontBlue, ClavePadre, "
                                           "DescripcionDepartamentoCorta FROM Departamentos WHERE ClaveDepartamento = 50")));
    ASSERT_TRUE(q.next());
    // Read as colours, three times 255 is white, and the three zeros of the font columns are
    // black.
    EXPECT_EQ(q.value(0).toInt(), 255);
    EXPECT_EQ(q.value(1).toInt(), 255);
    EXPECT_EQ(q.value(2).toInt(), 255);
    EXPECT_EQ(q.value(3).toInt(), 0);
    EXPECT_EQ(q.value(4).toInt(), 0);
    EXPECT_EQ(q.value(5).toInt(), 0);
    EXPECT_EQ(q.value(6).toInt(), 0);
    // Nullable and without a default, so a column left out stays NULL, unlike the short branch
    // description checked below.
    EXPECT_TRUE(q.value(7).isNull());

    // Bitacora starts empty, which leaves event number 1 free; 100 is one of the seeded concept
    // keys.
    ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO Bitacora (NumEvento, Login, ClaveConcepto) VALUES (?, ?, ?)"),
                       {1, QStringLiteral("SYSDBA"), 100}, &error)) << error.toStdString();
    ASSERT_TRUE(s.select(q, QStringLiteral("SELECT Referencia, FechaEvento FROM Bitacora WHERE NumEvento = 1")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QString());
    EXPECT_GE(q.value(1).toDateTime(), before);

    // The six seeded branches include key 6, and 7 is free. Only the key is given, so the three
    // values read next are all defaults.
    ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO Sucursales (ClaveSucursal) VALUES (?)"), {7}, &error))
        << error.toStdString();
    ASSERT_TRUE(s.select(q, QStringLiteral("SELECT DescripcionSucursalCorta, NumAct, UltimaActualizacion "
                                           "FROM Sucursales WHERE ClaveSucursal = 7")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QString());
    // This column admits NULL, so the equality above, which NULL would pass too, does not prove
    // that the default was applied.
    EXPECT_FALSE(q.value(0).isNull());
    EXPECT_EQ(q.value(1).toInt(), 0);
    EXPECT_GE(q.value(2).toDateTime(), before);

    ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO Consultas (ClaveConsulta) VALUES (?)"), {1}, &error))
        << error.toStdString();
    // Fecha is a DATE without a time of day, hence the comparison by day and not with the lower
    // bound used for the timestamps.
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT Fecha FROM Consultas WHERE ClaveConsulta = 1")).toDate(),
              QDate::currentDate());

    // A system user needs its password and level; the rights string may be empty.
    EXPECT_FALSE(s.exec(QStringLiteral("INSERT INTO UsuariosSistema (Login, Nivel) VALUES (?, ?)"),
                        {QStringLiteral("ANA"), 1}, &error));
    // The same login is accepted once the password is there, so the refusal above came from the
    // missing column and left no row behind to collide with the primary key.
    EXPECT_TRUE(s.exec(QStringLiteral("INSERT INTO UsuariosSistema (Login, Password, Nivel) VALUES (?, ?, ?)"),
                       {QStringLiteral("ANA"), QStringLiteral("x"), 1}, &error)) << error.toStdString();
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT ClaveDepartamento + ClavePuesto + ClaveSucursal + ClaveCentroDeCosto "
                                      "FROM UsuariosSistema WHERE Login = 'ANA'")).toInt(), 0);

    // Report templates have no key: the same report number may be stored twice.
    EXPECT_TRUE(s.exec(QStringLiteral("INSERT INTO Reportes (ClaveReporte) VALUES (?)"), {-7}, &error));
    // A primary or unique key on ClaveReporte would refuse this second row.
    EXPECT_TRUE(s.exec(QStringLiteral("INSERT INTO Reportes (ClaveReporte) VALUES (?)"), {-7}, &error));
}

// The creation names each seed list by its label.
TEST(SchemaCompany, SeedLabels)
{
    // Filled directly by the builder, without a database: labels belong to the statements and
    // cannot be read back from the tables.
    dbtool::SchemaCatalog c;
    dbtool::addCompanyTables(c);
    const struct {
        const char* table;
        const char* label;
        int rows;
    } cases[] = {
        {"Empresa", "Empresa", 1},
        {"Departamentos", "Insert Departamentos", 17},
        {"Puestos", "Insert Puestos", 28},
        {"Sucursales", "Insert Sucursales", 6},
        {"Estados", "Insert Estados", 32},
        {"BitacoraConceptos", "Insert BitacoraConceptos", 80},
    };
    for (const auto& k : cases) {
        // value() gives an empty list for a table without seeds, which the count then reports, and
        // unlike operator[] it adds no entry that would alter the size checked at the end.
        const QList<dbtool::Statement> rows = c.seeds.value(QString::fromUtf8(k.table));
        EXPECT_EQ(rows.size(), k.rows) << k.table;
        for (const dbtool::Statement& st : rows)
            EXPECT_EQ(show(st.label), k.label) << k.table;
    }
    // Six of the eleven tables have an entry; the other five are those with a count of 0 in
    // SeedRowCounts.
    EXPECT_EQ(c.seeds.size(), 6);
    EXPECT_EQ(c.tables.size(), 11);
    EXPECT_EQ(c.generators.size(), 2);
    // The primary keys are declared with their tables and do not count as indexes of the catalog.
    EXPECT_TRUE(c.indexes.isEmpty());
}
