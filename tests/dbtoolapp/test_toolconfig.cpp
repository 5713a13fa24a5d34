/*
 * Checks how the tool's connection settings travel between Tarvex.ini and memory. Reading starts
 * from the design connection and replaces its values with what the ini holds, one key after
 * another, until a password that can't be deciphered stops it. Saving changes an existing ini in
 * place and refuses to make a new one. Each case works in its own program folder, and the save
 * test ends by reading its own output back through the same helper the read tests use.
 */
#include "dbtool/app/toolconfig.h"
#include "platform/ini/inifile.h"
#include "shared/cipher.h"
#include "shared/secrets.h"
#include "tests/dbtoolapp/tool_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace tarvex;
using namespace tarvex::dbtool;

namespace {

// Enciphering in the tests and deciphering in the tool must use the same key, so both take it from
// this one object.
const Secrets kSecrets = Secrets::defaults();

// The trailing slash is needed because the tests build paths by plain joining: "@DB/TarvexDH.fdb"
// becomes the folder followed by "DB/TarvexDH.fdb".
QString programFolder()
{
    return test::tempDir(QStringLiteral("prog")) + QLatin1Char('/');
}

using test::readFile;
using test::writeFile;

// The administrator password goes in twice, inside the design connection and as its own argument,
// so the expected password is the same whether the ini is missing or only its Password key is
// blank.
ToolConfigRead readIn(const QString& folder)
{
    return readToolConfig(folder, designConnection(kSecrets.passwordAdministrador), kSecrets.passwordAdministrador,
                          kSecrets.claveBaseDatos);
}

} // namespace

TEST(ToolConfigRead, WithoutIniTheDesignValuesStay)
{
    const QString folder = programFolder();
    const ToolConfigRead r = readIn(folder);
    EXPECT_FALSE(r.iniFound);
    // An empty skin means that no ini was read; an ini without a Skin key gives "Blue" instead, as
    // the cases of the next test show.
    EXPECT_TRUE(r.skin.isEmpty());
    EXPECT_EQ(r.values.server, QStringLiteral("localhost"));
    EXPECT_EQ(r.values.user, QStringLiteral("sysdba"));
    EXPECT_EQ(r.values.password, QStringLiteral("plumbhorn"));
    EXPECT_EQ(r.values.port, 3050);
    // The default path DB/TarvexDH.fdb is filled in only when an ini exists, so without one the
    // database stays empty.
    EXPECT_TRUE(r.values.database.isEmpty());
    EXPECT_FALSE(QFile::exists(toolIniPath(folder)));
}

// One ini text and the values expected from it; the name labels a failure through SCOPED_TRACE.
struct ReadCase {
    const char* name;
    QByteArray ini;
    QString server, database /* "@" = program folder */, user, password, skin;
    int port;
};

TEST(ToolConfigRead, KeysTakeTheirDefaultsWhenBlankAndAreUsedAsStoredOtherwise)
{
    // Enciphered here rather than written out, so the case stays valid if the key changes. The
    // accented letter and the quote must survive the round trip.
    const QByteArray stored = Encripta(QStringLiteral("contraseña'1"), kSecrets.claveBaseDatos).toLatin1();
    // A value made only of blanks counts as missing, so "Server=   " gives localhost, and Port=abc
    // falls back to 3050. The last case writes its section names and the skin key in another
    // letter case to show that lookup ignores case.
    const ReadCase cases[] = {
        {"blank values", "[Firebird]\r\nServer=   \r\nDataBase=\r\nUserName= \r\nPassword=\r\nPort=\r\n", "localhost",
         "@DB/TarvexDH.fdb", "sysdba", "plumbhorn", "Blue", 3050},
        {"no Firebird section", "[Tarvex]\r\nSkin=Caramel\r\n", "localhost", "@DB/TarvexDH.fdb", "sysdba", "plumbhorn",
         "Caramel", 3050},
        {"port not a number", "[Firebird]\r\nPort=abc\r\n", "localhost", "@DB/TarvexDH.fdb", "sysdba", "plumbhorn", "Blue",
         3050},
        {"everything stored",
         "[tarvex]\r\nskin=Office2010Black\r\n[FIREBIRD]\r\nServer=srv-nomina\r\nDataBase=C:\\Tarvex\\DB\\EMPRESA.FDB\r\n"
         "UserName=ADMIN\r\nPassword=" + stored + "\r\nPort=3051\r\n",
         "srv-nomina", "C:\\Tarvex\\DB\\EMPRESA.FDB", "ADMIN", "contraseña'1", "Office2010Black", 3051},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = programFolder();
        writeFile(toolIniPath(folder), c.ini);
        const ToolConfigRead r = readIn(folder);
        EXPECT_TRUE(r.iniFound);
        EXPECT_TRUE(r.passwordError.isEmpty());
        EXPECT_EQ(r.values.server, c.server);
        QString db = c.database;
        // Stored paths have no "@" and pass through unchanged.
        db.replace(QLatin1Char('@'), folder);
        // Both sides are normalised so that a doubled or redundant separator doesn't count as a
        // difference.
        EXPECT_EQ(QDir::cleanPath(r.values.database), QDir::cleanPath(db));
        EXPECT_EQ(r.values.user, c.user);
        EXPECT_EQ(r.values.password, c.password);
        EXPECT_EQ(r.values.port, c.port);
        EXPECT_EQ(r.skin, c.skin);
    }
}

// The "~" in the stored password is not a Base64 character, so deciphering fails. Server and user,
// read before it, keep their ini values, while the password keeps its design value instead of
// becoming empty.
TEST(ToolConfigRead, UndecipherablePasswordStopsReadingAndReportsTheCipherMessage)
{
    const QString folder = programFolder();
    writeFile(toolIniPath(folder), "[Firebird]\r\nServer=srv\r\nUserName=ADMIN\r\nPassword=no~valido\r\nPort=4050\r\n");
    const ToolConfigRead r = readIn(folder);
    EXPECT_EQ(r.passwordError, QStringLiteral("Invalid Base64 Character"));
    EXPECT_EQ(r.values.server, QStringLiteral("srv"));
    EXPECT_EQ(r.values.user, QStringLiteral("ADMIN"));
    EXPECT_EQ(r.values.password, QStringLiteral("plumbhorn"));
    EXPECT_EQ(r.values.port, 3050);   // read after the password: not reached
}

TEST(ToolConfigSave, NeverCreatesTheFile)
{
    // The folder exists but holds no ini, so the refusal is about the file alone.
    const QString folder = programFolder();
    ToolConnection v = designConnection(QStringLiteral("x"));
    EXPECT_EQ(saveToolConfig(folder, v, QStringLiteral("3050"), kSecrets.claveBaseDatos), ToolConfigSave::IniMissing);
    EXPECT_FALSE(QFile::exists(toolIniPath(folder)));
}

TEST(ToolConfigSave, WritesExactlyItsKeysAndKeepsEverythingElse)
{
    const QString folder = programFolder();
    // Each part guards against a way of writing too much or in the wrong place: a lower-case
    // "server" that must be reused and not duplicated, the keys GP and SP that the tool doesn't
    // write, and a section whose name starts with "Firebird" and has Server and Port keys of its
    // own.
    const QByteArray before = "; Configuración de Tarvex\r\n"
                              "[Tarvex]\r\nSkin=Caramel\r\nMarca=2\r\n"
                              "[Firebird]\r\nserver=viejo\r\nGP=1\r\nSP=abc\r\n"
                              "[Respaldo]\r\nCarpeta=C:\\Respaldos\\Tarvex\r\n"
                              "[FirebirdNOI]\r\nServer=noi\r\nPort=3052\r\n";
    writeFile(toolIniPath(folder), before);

    ToolConnection v;
    v.server = QStringLiteral("srv-01");
    v.database = QStringLiteral("C:\\Tarvex\\DB\\NUEVA.FDB");
    v.user = QStringLiteral("SYSDBA");
    v.password = QStringLiteral("clave secreta");
    v.port = 3051;
    ASSERT_EQ(saveToolConfig(folder, v, QStringLiteral("3051"), kSecrets.claveBaseDatos), ToolConfigSave::Saved);

    const QByteArray after = readFile(toolIniPath(folder));
    // The password may reach the file only in enciphered form.
    EXPECT_FALSE(after.contains("clave secreta"));
    // The existing key keeps its place and its lower-case spelling; only its value changes from
    // "viejo" to "srv-01". The comment line above it survives as well.
    EXPECT_TRUE(after.startsWith("; Configuración de Tarvex\r\n[Tarvex]\r\nSkin=Caramel\r\nMarca=2\r\n[Firebird]\r\n"
                                 "server=srv-01\r\n"))
        << after.toStdString();
    EXPECT_TRUE(after.contains("[Respaldo]\r\nCarpeta=C:\\Respaldos\\Tarvex\r\n"));
    EXPECT_TRUE(after.contains("[FirebirdNOI]\r\nServer=noi\r\nPort=3052\r\n"));

    ini::IniFile f(toolIniPath(folder));
    ASSERT_TRUE(f.load());
    // DB was not in the file before, so it is added after the last section and the order of the
    // others stays.
    EXPECT_EQ(f.sections(), (QStringList{QStringLiteral("Tarvex"), QStringLiteral("Firebird"), QStringLiteral("Respaldo"),
                                         QStringLiteral("FirebirdNOI"), QStringLiteral("DB")}));
    EXPECT_EQ(f.keys(QStringLiteral("DB")), QStringList{QStringLiteral("DataBase")});
    EXPECT_EQ(f.readString(QStringLiteral("DB"), QStringLiteral("DataBase")), QStringLiteral("Firebird"));
    QStringList firebirdKeys = f.keys(QStringLiteral("Firebird"));
    // The reused key is still spelled "server", so the names are lowered and sorted to compare the
    // set of keys without regard to spelling or position. A duplicate of any key would make the
    // list longer and fail.
    for (QString& k : firebirdKeys)
        k = k.toLower();
    firebirdKeys.sort();
    EXPECT_EQ(firebirdKeys, (QStringList{QStringLiteral("database"), QStringLiteral("gp"), QStringLiteral("password"),
                                         QStringLiteral("port"), QStringLiteral("server"), QStringLiteral("sp"),
                                         QStringLiteral("username")}));
    EXPECT_EQ(f.readString(QStringLiteral("Firebird"), QStringLiteral("DataBase")), v.database);
    EXPECT_EQ(f.readString(QStringLiteral("Firebird"), QStringLiteral("UserName")), v.user);
    EXPECT_EQ(f.readString(QStringLiteral("Firebird"), QStringLiteral("Port")), QStringLiteral("3051"));
    EXPECT_EQ(f.readString(QStringLiteral("Firebird"), QStringLiteral("GP")), QStringLiteral("1"));
    EXPECT_EQ(f.readString(QStringLiteral("Firebird"), QStringLiteral("SP")), QStringLiteral("abc"));
    const QString stored = f.readString(QStringLiteral("Firebird"), QStringLiteral("Password"));
    // Comparing with a fresh Encripta call works because the same text and key give the same
    // result each time.
    EXPECT_EQ(stored, Encripta(v.password, kSecrets.claveBaseDatos));
    EXPECT_EQ(Desencripta(stored, kSecrets.claveBaseDatos), v.password);

    // What was written reads back into the same boxes.
    const ToolConfigRead r = readIn(folder);
    EXPECT_EQ(r.values.server, v.server);
    EXPECT_EQ(r.values.database, v.database);
    EXPECT_EQ(r.values.password, v.password);
    EXPECT_EQ(r.values.port, 3051);
    EXPECT_EQ(r.skin, QStringLiteral("Caramel"));
}
