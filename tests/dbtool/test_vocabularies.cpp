/*
 * Checks seven lookup tables at two levels: as statements held in memory by a SchemaCatalog, and
 * as rows read back from a database session. The first two tests need no database: one feeds small
 * texts to memoListStatements, the other inspects what addVocabularies puts into a catalogue. The
 * SchemaVocabularies tests go through session(), which is given that same addVocabularies, and
 * compare columns, keys, row counts and exact texts. Expected row counts appear in both levels, so
 * a change to the seed data has to be made in both places.
 */
#include "dbtool/schema/vocabularies.h"
#include "tests/dbtool/test_schema_probe.h"

using namespace tarvex;
using namespace tarvex::test::schema;

namespace {

db::Session& session()
{
    // The catalogue function is a template argument, so the database tests exercise the same
    // definitions that VocabularyCatalogue checks in memory.
    return groupSession<&dbtool::addVocabularies>("vocabularios");
}

// The true flag is not a primary key mark: both ClavePais and ClaveContinente carry it in Paises,
// yet only CLAVEPAIS is expected as that table's key.
const std::vector<Table> kTables = {
    {"Nacionalidades", {
        {"ClaveNacionalidad", "SMALLINT", true, ""},
        {"Nacionalidad", "VARCHAR(100)", false, ""},
        {"NacCorta", "VARCHAR(20)", false, ""},
    }},
    {"Continentes", {
        {"ClaveContinente", "SMALLINT", true, ""},
        {"Continente", "VARCHAR(100)", false, ""},
    }},
    {"Paises", {
        {"ClavePais", "INTEGER", true, ""},
        {"ClaveContinente", "SMALLINT", true, ""},
        {"Pais", "VARCHAR(100)", false, ""},
    }},
    {"Religiones", {
        {"ClaveReligion", "SMALLINT", true, ""},
        {"Religion", "VARCHAR(60)", false, ""},
    }},
    {"Idiomas", {
        {"ClaveIdioma", "SMALLINT", true, ""},
        {"Idioma", "VARCHAR(60)", false, ""},
    }},
    {"Deportes", {
        {"ClaveDeporte", "SMALLINT", true, ""},
        {"Deporte", "VARCHAR(100)", false, ""},
    }},
    {"Pasatiempos", {
        {"ClavePasatiempo", "SMALLINT", true, ""},
        {"Pasatiempo", "VARCHAR(100)", false, ""},
    }},
};

} // namespace

// Only lines whose trimmed length exceeds 10 characters run, and they run as
// written.
TEST(VocabularyMemoList, RunsOnlyLinesLongerThanTenCharacters)
{
    const struct {
        const char* text;
        // Expected statements in input order; an empty list means the text must yield nothing to
        // run.
        std::vector<const char*> statements;
    } cases[] = {
        {"", {}},
        {"\n\n", {}},
        {"INSERT INTO T VALUES (1)\n", {"INSERT INTO T VALUES (1)"}},
        {"INSERT INTO T VALUES (1)\r\nINSERT INTO T VALUES (2)\r\n",
         {"INSERT INTO T VALUES (1)", "INSERT INTO T VALUES (2)"}},
        {"0123456789\n01234567890", {"01234567890"}},          // exactly 10 is skipped, 11 runs
        {"   0123456789   \n", {}},                             // blanks do not count
        {"  INSERT INTO T VALUES (3)  ", {"  INSERT INTO T VALUES (3)  "}},  // kept untrimmed
        {"A\nINSERT INTO T VALUES (4)\n;\n", {"INSERT INTO T VALUES (4)"}},
    };
    for (const auto& c : cases) {
        // The table name serves here as the label that each resulting statement must carry,
        // whatever table its SQL names.
        const auto got = dbtool::memoListStatements(QString::fromUtf8(c.text), QStringLiteral("Paises"));
        // Must be an ASSERT: the loop below indexes got by the expected count, so a shorter result
        // would be read past its end.
        ASSERT_EQ(got.size(), qsizetype(c.statements.size())) << c.text;
        for (size_t i = 0; i < c.statements.size(); ++i) {
            EXPECT_EQ(show(got[i].sql), c.statements[i]);
            EXPECT_EQ(show(got[i].label), "Paises");
        }
    }
}

TEST(VocabularyCatalogue, SevenTablesWithTheirRowsLabelledByTable)
{
    const struct {
        const char* table;
        int rows;
    } cases[] = {
        {"Nacionalidades", 172}, {"Continentes", 8}, {"Paises", 234}, {"Religiones", 30},
        {"Idiomas", 13},         {"Deportes", 57},   {"Pasatiempos", 34},
    };
    dbtool::SchemaCatalog c;
    dbtool::addVocabularies(c);
    // Together with the contains checks on seven distinct names, this count rules out any
    // additional table.
    EXPECT_EQ(c.tables.size(), 7);
    for (const auto& k : cases) {
        const QString table = QString::fromUtf8(k.table);
        EXPECT_TRUE(c.tables.contains(table)) << k.table;
        // A table without seeds gives an empty list here, which then fails the row count instead
        // of stopping the test.
        const auto rows = c.seeds.value(table);
        EXPECT_EQ(rows.size(), k.rows) << k.table;
        for (const dbtool::Statement& st : rows) {
            EXPECT_EQ(show(st.label), k.table);
            // The blank and parenthesis after the name demand an explicit column list and keep a
            // longer table name with the same beginning from matching. For Paises the statement
            // must begin "INSERT INTO Paises (", with no leading blanks.
            EXPECT_TRUE(st.sql.startsWith(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" ("))) << show(st.sql);
        }
        // The compiled-in text ends with a line break: its empty last line
        // does not become a statement.
        EXPECT_TRUE(dbtool::vocabularyText(table).endsWith(QLatin1Char('\n'))) << k.table;
    }
    // A name outside the seven tables yields empty text.
    EXPECT_TRUE(dbtool::vocabularyText(QStringLiteral("Empleados")).isEmpty());
}

TEST(SchemaVocabularies, EveryColumnAndKey)
{
    expectColumns(session(), kTables);
    // Key columns are spelled in upper case, the form to which standard SQL folds unquoted names,
    // while kTables keeps mixed case.
    expectPrimaryKeys(session(), {
        {"Nacionalidades", "CLAVENACIONALIDAD"}, {"Continentes", "CLAVECONTINENTE"}, {"Paises", "CLAVEPAIS"},
        {"Religiones", "CLAVERELIGION"},         {"Idiomas", "CLAVEIDIOMA"},         {"Deportes", "CLAVEDEPORTE"},
        {"Pasatiempos", "CLAVEPASATIEMPO"},
    });
}

TEST(SchemaVocabularies, RowCountsPerTableAndPerContinent)
{
    db::Session& s = session();
    expectRowCounts(s, {
        {"Nacionalidades", 172}, {"Continentes", 8}, {"Paises", 234}, {"Religiones", 30},
        {"Idiomas", 13},         {"Deportes", 57},   {"Pasatiempos", 34},
    });

    QSqlQuery q;
    // ORDER BY fixes the order of the groups, which the joined string below depends on.
    ASSERT_TRUE(s.select(q, QStringLiteral("SELECT ClaveContinente, COUNT(*) FROM Paises GROUP BY ClaveContinente "
                                           "ORDER BY ClaveContinente")));
    QStringList perContinent;
    while (q.next())
        perContinent << q.value(0).toString() + QLatin1Char(':') + q.value(1).toString();
    // Each item is continent:countries. The counts add up to the 234 rows expected of Paises, so a
    // country moved to another continent fails here even though the total still holds.
    EXPECT_EQ(show(perContinent.join(QLatin1Char(' '))), "1:28 2:30 3:58 4:6 5:35 6:15 7:49 8:13");
}

// Texts are stored exactly as given: capitals, accents, doubled and trailing
// blanks included, one byte per letter.
TEST(SchemaVocabularies, TextsStoredExactly)
{
    // Nacionalidades queries join both columns with a slash so that a trailing blank shows, as in
    // "LITUANIA /LTU", whose 9 bytes include that blank.
    const struct {
        const char* sql;
        int key;
        const char* text;
        // Expected value of the second result column: a byte length, except in the Paises queries,
        // where it is ClaveContinente. "UNIÓN EUROPEA" must give 13; stored as UTF-8 it would give
        // 14, because Ó takes two bytes there.
        int bytes;
    } cases[] = {
        {"SELECT Continente, OCTET_LENGTH(Continente) FROM Continentes WHERE ClaveContinente = ?", 1, "UNIÓN EUROPEA", 13},
        {"SELECT Continente, OCTET_LENGTH(Continente) FROM Continentes WHERE ClaveContinente = ?", 8, "OCEANÍA", 7},
        {"SELECT Idioma, OCTET_LENGTH(Idioma) FROM Idiomas WHERE ClaveIdioma = ?", 5, "Árabe", 5},
        {"SELECT Religion, OCTET_LENGTH(Religion) FROM Religiones WHERE ClaveReligion = ?", 21,
         "La Iglesia de Jesucristo de los Santos de los Últimos Días", 58},
        {"SELECT Pasatiempo, OCTET_LENGTH(Pasatiempo) FROM Pasatiempos WHERE ClavePasatiempo = ?", 12, "Pasear en Bicicleta", 19},
        {"SELECT Deporte, OCTET_LENGTH(Deporte) FROM Deportes WHERE ClaveDeporte = ?", 33, "Jiu- Jitsu", 10},
        {"SELECT Nacionalidad || '/' || NacCorta, OCTET_LENGTH(Nacionalidad) FROM Nacionalidades WHERE ClaveNacionalidad = ?",
         111, "MARFILEÑA/COG", 9},
        {"SELECT Nacionalidad || '/' || NacCorta, OCTET_LENGTH(Nacionalidad) FROM Nacionalidades WHERE ClaveNacionalidad = ?",
         645, "LITUANIA /LTU", 9},
        {"SELECT Nacionalidad || '/' || NacCorta, OCTET_LENGTH(Nacionalidad) FROM Nacionalidades WHERE ClaveNacionalidad = ?",
         648, "MOLDOVIA, REPUBLICA DE/MDA", 22},
        {"SELECT Nacionalidad || '/' || NacCorta, OCTET_LENGTH(Nacionalidad) FROM Nacionalidades WHERE ClaveNacionalidad = ?",
         627, "REINO UNIDO(C. BRIT. DEL EXT.)/GBO", 30},
        {"SELECT Pais, ClaveContinente FROM Paises WHERE ClavePais = ?", 108, "ESPAÑA", 1},
        {"SELECT Pais, ClaveContinente FROM Paises WHERE ClavePais = ?", 156, "MACEDONIA ", 2},
        {"SELECT Pais, ClaveContinente FROM Paises WHERE ClavePais = ?", 436, "TURQUIA", 2},
        {"SELECT Pais, ClaveContinente FROM Paises WHERE ClavePais = ?", 396,
         "OTROS PAISES  O TERRITORIOS DE AMERICA DEL NORTE", 4},
        {"SELECT Pais, ClaveContinente FROM Paises WHERE ClavePais = ?", 453, "BHUTÁN", 7},
        {"SELECT Pais, ClaveContinente FROM Paises WHERE ClavePais = ?", 516, "PALAOS", 8},
    };
    db::Session& s = session();
    for (const auto& c : cases) {
        // Adds the query and key to any failure in this pass, since many cases share the same SQL.
        SCOPED_TRACE(std::string(c.sql) + " " + std::to_string(c.key));
        QSqlQuery q;
        ASSERT_TRUE(s.select(q, QString::fromUtf8(c.sql), {c.key}));
        // Moves onto the first row, without which value() has nothing to read; a missing key ends
        // the test here.
        ASSERT_TRUE(q.next());
        EXPECT_EQ(show(q.value(0).toString()), c.text);
        EXPECT_EQ(q.value(1).toInt(), c.bytes);
    }
}
