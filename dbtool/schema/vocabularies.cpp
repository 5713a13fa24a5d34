/*
 * Creates the vocabulary tables and seeds them from text files compiled into the program. For each
 * listed table the text is read from a Qt resource, cut into lines, and stored in the catalog as
 * one statement per line. The table name is at once the resource file name, the seed key and the
 * statement label, so all of them must match.
 */
#include "dbtool/schema/vocabularies.h"

#include <QFile>
#include <QRegularExpression>

// The resource of a static library must be registered by hand; this has to
// happen outside any namespace.
static void initVocabularyResource()
{
    Q_INIT_RESOURCE(vocabularies);
}

namespace tarvex::dbtool {

namespace {

void ensureResource()
{
    // The initialiser of a local static runs once, on the first call, and concurrent first callers
    // wait for it to finish.
    static const bool done = [] {
        initVocabularyResource();
        return true;
    }();
    Q_UNUSED(done);
}

} // namespace

QStringList vocabularyTables()
{
    return {QStringLiteral("Nacionalidades"), QStringLiteral("Continentes"), QStringLiteral("Paises"),
            QStringLiteral("Religiones"),     QStringLiteral("Idiomas"),     QStringLiteral("Deportes"),
            QStringLiteral("Pasatiempos")};
}

QString vocabularyText(const QString& table)
{
    // Checked before the name becomes part of a path, so only listed tables are looked up.
    if (!vocabularyTables().contains(table))
        return QString();
    // Must come before the open, which cannot find the file until the resource is registered.
    ensureResource();
    QFile f(QStringLiteral(":/dbtool/vocabularies/") + table);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

QList<Statement> memoListStatements(const QString& text, const QString& label)
{
    // The two-character break is tried first; otherwise "\r\n" would count as two breaks and give
    // an extra empty line.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QList<Statement> out;
    const QStringList lines = text.split(lineBreak);
    for (const QString& line : lines) {
        if (line.trimmed().size() > 10)
            out.append({label, line});
    }
    return out;
}

void addVocabularies(SchemaCatalog& c)
{
    c.tables.insert(QStringLiteral("Nacionalidades"), QStringLiteral(
        "CREATE TABLE Nacionalidades ("
        "ClaveNacionalidad SMALLINT NOT NULL, "
        "Nacionalidad VARCHAR(100), "
        "NacCorta VARCHAR(20), "
        "PRIMARY KEY (ClaveNacionalidad))"));
    c.tables.insert(QStringLiteral("Continentes"), QStringLiteral(
        "CREATE TABLE Continentes ("
        "ClaveContinente SMALLINT NOT NULL, "
        "Continente VARCHAR(100), "
        "PRIMARY KEY (ClaveContinente))"));
    // A country's key is unique over all continents.
    c.tables.insert(QStringLiteral("Paises"), QStringLiteral(
        "CREATE TABLE Paises ("
        "ClavePais INTEGER NOT NULL, "
        "ClaveContinente SMALLINT NOT NULL, "
        "Pais VARCHAR(100), "
        "PRIMARY KEY (ClavePais))"));
    c.tables.insert(QStringLiteral("Religiones"), QStringLiteral(
        "CREATE TABLE Religiones ("
        "ClaveReligion SMALLINT NOT NULL, "
        "Religion VARCHAR(60), "
        "PRIMARY KEY (ClaveReligion))"));
    c.tables.insert(QStringLiteral("Idiomas"), QStringLiteral(
        "CREATE TABLE Idiomas ("
        "ClaveIdioma SMALLINT NOT NULL, "
        "Idioma VARCHAR(60), "
        "PRIMARY KEY (ClaveIdioma))"));
    c.tables.insert(QStringLiteral("Deportes"), QStringLiteral(
        "CREATE TABLE Deportes ("
        "ClaveDeporte SMALLINT NOT NULL, "
        "Deporte VARCHAR(100), "
        "PRIMARY KEY (ClaveDeporte))"));
    c.tables.insert(QStringLiteral("Pasatiempos"), QStringLiteral(
        "CREATE TABLE Pasatiempos ("
        "ClavePasatiempo SMALLINT NOT NULL, "
        "Pasatiempo VARCHAR(100), "
        "PRIMARY KEY (ClavePasatiempo))"));

    // A text that cannot be opened comes back empty, so its table gets an empty seed list and no
    // error is raised here.
    for (const QString& table : vocabularyTables())
        c.seeds.insert(table, memoListStatements(vocabularyText(table), table));
}

} // namespace tarvex::dbtool
