/*
 * Checks the settings kept in Tarvex.ini, along with the secrets and the tab-position store,
 * against real files in temporary folders. Most cases write raw bytes, build a Configuracion for
 * one of the two programs on that folder, and then compare either the values it reads or the exact
 * bytes it leaves behind. Passwords go through the cipher: a save stores the enciphered form, and
 * tests decipher it again with the database key to compare. Failing reads and saves are expected
 * to answer with an empty or false result, while an undecipherable password raises CipherError.
 * The process-wide secrets are shared state, so the one test that replaces them puts the earlier
 * ones back.
 */
#include "platform/ini/configuracion.h"
#include "platform/ini/registro.h"
#include "shared/ansi.h"
#include "shared/cipher.h"
#include "shared/secrets.h"
#include "shared/textlog.h"
#include "shared/tools.h"
#include "tests/support/files.h"
#include "tests/support/testdb.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringEncoder>

using namespace tarvex;
using namespace tarvex::ini;

namespace {

// One program folder per instance, made when the object is constructed. write and read handle the
// file as raw bytes, so a test can check line ends, key order and encoding without relying on the
// parser under test.
struct Folder {
    QString path = test::tempDir(QStringLiteral("prog"));
    QString ini() const { return QDir(path).filePath(QStringLiteral("Tarvex.ini")); }
    void write(const QByteArray& bytes) const { test::writeFile(ini(), bytes); }
    QByteArray read() const { return test::readFile(ini()); }
};

// Has the same value as the default claveBaseDatos, so tests can encipher and decipher stored
// values without going through Configuracion.
const QString kBD = QStringLiteral("B60C17");

} // namespace

// Without a file the readers give no value at all instead of defaults, and every save answers
// false. The check at the end of each round shows that none of the failed saves left a file
// behind.
TEST(Configuracion, MissingFileIsNeverReadNorCreated)
{
    // The folder exists but nothing is written to it, so only the file is missing.
    const Folder dir;
    for (Programa p : {Programa::Principal, Programa::Herramienta}) {
        const Configuracion c(dir.path, p, Secrets::defaults());
        EXPECT_FALSE(c.existe());
        EXPECT_FALSE(c.leeFirebird());
        EXPECT_FALSE(c.leeSkin());
        EXPECT_FALSE(c.leeMarca());
        EXPECT_FALSE(c.leeAdms());
        EXPECT_FALSE(c.leeRespaldo());
        EXPECT_FALSE(c.leeFirebirdNoi());
        EXPECT_FALSE(c.guardaLogin("s", "d", "u", "p", true, 3050));
        EXPECT_FALSE(c.guardaHerramienta("s", "d", "u", "p", "3050"));
        EXPECT_FALSE(c.guardaSkin("Blue"));
        EXPECT_FALSE(c.guardaAdms(1));
        EXPECT_FALSE(c.guardaRespaldo("d", "c", "p"));
        EXPECT_FALSE(c.guardaFirebirdNoi("s", "d", "u", "p", "3050"));
        EXPECT_FALSE(QFile::exists(c.rutaArchivo()));
    }
}

// Blank means empty, spaces or a tab; bad means text that is not a number. Each takes the default
// of its own key, and some defaults depend on the program.
TEST(Configuracion, BlankAndBadValuesTakeEachProgramsDefaults)
{
    const Folder dir;
    // "30a0" must give 3050 and not 30: a number with trailing rubbish is rejected as a whole, not
    // cut at the first letter.
    dir.write("[Firebird]\r\nServer=   \r\nDataBase=\r\nUserName=\t\r\nPassword= \r\nGP=x\r\nPort=30a0\r\n"
              "[Tarvex]\r\nSkin=  \r\nMarca=abc\r\nADMS=\r\n"
              "[FirebirdNOI]\r\nServer=\r\nUserName= \r\nPort=abc\r\n");
    // Only the database path, the skin and the password differ between the programs; the remaining
    // expectations in the loop are common to both.
    struct Expect { Programa p; const char* db; const char* skin; const char* password; };
    const Expect expects[] = {
        {Programa::Principal, "DB/TarvexDB.fdb", "Office2010Blue", "quelmo"},
        {Programa::Herramienta, "DB/TarvexDH.fdb", "Blue", "plumbhorn"},
    };
    for (const Expect& e : expects) {
        const Configuracion c(dir.path, e.p, Secrets::defaults());
        const auto f = c.leeFirebird();
        ASSERT_TRUE(f);
        EXPECT_EQ(f->server, QStringLiteral("localhost"));
        // The default path is relative to the program folder, not to the working directory of the
        // process.
        EXPECT_EQ(f->dataBase, QDir(dir.path).filePath(QLatin1String(e.db)));
        EXPECT_EQ(f->userName, QStringLiteral("sysdba"));
        // The reader leaves a blank password empty. The program's default comes in later, when
        // descifraPassword is given the empty text.
        EXPECT_EQ(f->password, QString());
        EXPECT_EQ(f->gp, 0);
        EXPECT_EQ(f->port, 3050);
        EXPECT_EQ(c.descifraPassword(f->password), QLatin1String(e.password));
        EXPECT_EQ(c.leeSkin(), QLatin1String(e.skin));
        EXPECT_EQ(c.leeMarca(), 2);
        EXPECT_EQ(c.leeAdms(), 0);
        const auto noi = c.leeFirebirdNoi();
        ASSERT_TRUE(noi);
        EXPECT_EQ(noi->server, QStringLiteral("localhost"));
        // The payroll link has no default database, so a caller gets an empty path here and not a
        // guessed one.
        EXPECT_EQ(noi->dataBase, QString());
        EXPECT_EQ(noi->userName, QStringLiteral("sysdba"));
        EXPECT_EQ(noi->port, 3050);
    }
    // An empty file: every section missing, the same defaults.
    dir.write(QByteArray());
    // An empty file still counts as present, so this gives defaults where a missing file would
    // give nothing.
    const Configuracion c(dir.path, Programa::Principal, Secrets::defaults());
    EXPECT_EQ(c.leeFirebird()->port, 3050);
    EXPECT_EQ(c.leeMarca(), 2);
}

// Counterpart of the defaults test: valid stored values must win over every default.
TEST(Configuracion, StoredValuesAreUsedAsRead)
{
    const Folder dir;
    const QString stored = Encripta(QStringLiteral("clave Ñ"), kBD);
    // The lower-case section and key names show that lookups ignore case. The backslashes must
    // come back untouched, not be taken as escapes.
    dir.write("[firebird]\r\nserver=srv\\inst\r\ndatabase=C:\\Tarvex\\DB\\Empresa.fdb\r\nusername=SYSDBA\r\n"
              "password=" + stored.toLatin1() + "\r\ngp=1\r\nport=3051\r\n"
              "[Tarvex]\r\nSkin=Black\r\nMarca=0\r\nADMS=2\r\n");
    const Configuracion c(dir.path, Programa::Principal, Secrets::defaults());
    const auto f = c.leeFirebird();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->server, QStringLiteral("srv\\inst"));
    EXPECT_EQ(f->dataBase, QStringLiteral("C:\\Tarvex\\DB\\Empresa.fdb"));
    EXPECT_EQ(f->userName, QStringLiteral("SYSDBA"));
    EXPECT_EQ(f->gp, 1);
    EXPECT_EQ(f->port, 3051);
    EXPECT_EQ(c.descifraPassword(f->password), QStringLiteral("clave Ñ"));
    EXPECT_EQ(c.leeSkin(), QStringLiteral("Black"));
    // Zero is a real stored value here. It must not be mistaken for a missing one, which would
    // answer 2.
    EXPECT_EQ(c.leeMarca(), 0);
    EXPECT_EQ(c.leeAdms(), 2);
}

// A damaged password is reported to the caller; falling back to the default password would hide
// the damage.
TEST(Configuracion, UndecipherableStoredPasswordRaisesTheCipherError)
{
    // No file is needed, because descifraPassword works only on the text it is given. The blanks
    // and the "!" lie outside the Base64 alphabet.
    const Configuracion c(test::tempDir(), Programa::Herramienta, Secrets::defaults());
    try {
        (void)c.descifraPassword(QStringLiteral("no es base64!"));
        FAIL() << "se esperaba CipherError";
    } catch (const CipherError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Invalid Base64 Character"));
    }
}

// Saving edits the file in place: unknown keys and other sections survive, and existing keys keep
// their position.
TEST(Configuracion, LoginWritesItsSevenKeysAndNothingElse)
{
    const Folder dir;
    // Server and GP already exist and are rewritten where they stand. The other five keys are
    // missing and have to be added.
    dir.write("[Firebird]\r\nServer=viejo\r\nDesconocida=se queda\r\nGP=1\r\n[Otra]\r\nA=1\r\n");
    const Configuracion c(dir.path, Programa::Principal, Secrets::defaults());
    ASSERT_TRUE(c.guardaLogin(QStringLiteral("srv"), QStringLiteral("C:\\DB\\X.fdb"), QStringLiteral("ana"),
                              QStringLiteral("quelmo"), false, 3050));
    // The comparison is byte for byte. The added keys go at the end of [Firebird], before [Otra],
    // in the order they are written: DataBase, UserName, Password, SP, Port. The false argument
    // turns the old GP=1 into GP=0.
    const QByteArray expected = "[Firebird]\r\nServer=srv\r\nDesconocida=se queda\r\nGP=0\r\n"
                                "DataBase=C:\\DB\\X.fdb\r\nUserName=ana\r\nPassword=GljWPUNmTPM=\r\n"
                                "SP=" + ToAnsi(EncriptaSP(QStringLiteral("quelmo"))) + "\r\nPort=3050\r\n"
                                "[Otra]\r\nA=1\r\n";
    EXPECT_EQ(dir.read(), expected);
    // GP 0 keeps the password stored all the same; the reader decides.
    const auto f = c.leeFirebird();
    EXPECT_EQ(f->gp, 0);
    EXPECT_EQ(c.descifraPassword(f->password), QStringLiteral("quelmo"));
}

// The tool's save adds a [DB] section naming the engine, and writes neither GP nor SP.
TEST(Configuracion, ToolWritesSectionDbFirstThenFirebird)
{
    const Folder dir;
    dir.write("[Tarvex]\r\nSkin=Blue\r\n");
    const Configuracion c(dir.path, Programa::Herramienta, Secrets::defaults());
    ASSERT_TRUE(c.guardaHerramienta(QStringLiteral("localhost"), QStringLiteral("/srv/DB/TarvexDH.fdb"),
                                    QStringLiteral("sysdba"), QStringLiteral("plumbhorn"), QStringLiteral("3050")));
    // Both sections are new, so each goes at the end of the file after a blank line, and the
    // existing [Tarvex] section stays first.
    EXPECT_EQ(dir.read(), QByteArray("[Tarvex]\r\nSkin=Blue\r\n\r\n[DB]\r\nDataBase=Firebird\r\n\r\n[Firebird]\r\n"
                                     "Server=localhost\r\nDataBase=/srv/DB/TarvexDH.fdb\r\nUserName=sysdba\r\n"
                                     "Pafnrydy=Dc1eYy8twXBIb36jLKiZ1u==\r\nOnou=6284\r\n"));
    ASSERT_TRUE(c.guardaSkin(QStringLiteral("Black")));
    EXPECT_EQ(c.leeSkin(), QStringLiteral("Black"));
}

// The two sections treat passwords differently on reading: leeRespaldo returns the plain text,
// while leeFirebirdNoi returns the enciphered one for the caller to decipher.
TEST(Configuracion, BackupAndPayrollLinkSections)
{
    const Folder dir;
    dir.write("[Respaldo]\r\nCarpeta=   \r\nPassword=escrita a mano\r\n");
    const Configuracion c(dir.path, Programa::Principal, Secrets::defaults());
    auto r = c.leeRespaldo();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->carpeta, QString());                          // the caller proposes "Respaldos"
    EXPECT_EQ(c.carpetaRespaldosDefault(), QDir(dir.path).filePath(QStringLiteral("Respaldos")));
    EXPECT_EQ(r->password, QStringLiteral("escrita a mano"));  // not enciphered: used unchanged

    ASSERT_TRUE(c.guardaRespaldo(QStringLiteral("C:\\DB\\T.fdb"), QStringLiteral("D:\\Respaldos"), QStringLiteral("zíp")));
    r = c.leeRespaldo();
    EXPECT_EQ(r->carpeta, QStringLiteral("D:\\Respaldos"));
    EXPECT_EQ(r->password, QStringLiteral("zíp"));
    // Reading the file directly is what proves the password was stored enciphered, since
    // leeRespaldo would also accept a plain one.
    IniFile raw(dir.ini());
    ASSERT_TRUE(raw.load());
    EXPECT_EQ(raw.readString("Respaldo", "DB"), QStringLiteral("C:\\DB\\T.fdb"));
    EXPECT_EQ(Desencripta(raw.readString("Respaldo", "Password"), kBD), QStringLiteral("zíp"));

    ASSERT_TRUE(c.guardaFirebirdNoi(QStringLiteral("noi"), QStringLiteral("C:\\NOI\\N.fdb"), QStringLiteral("sysdba"),
                                    QStringLiteral("  secreta  "), QStringLiteral("3052")));
    const auto n = c.leeFirebirdNoi();
    ASSERT_TRUE(n);
    EXPECT_EQ(n->server, QStringLiteral("noi"));
    EXPECT_EQ(n->dataBase, QStringLiteral("C:\\NOI\\N.fdb"));
    EXPECT_EQ(n->port, 3052);
    // The blanks around the password are dropped before it is enciphered.
    EXPECT_EQ(Desencripta(n->password, kBD), QStringLiteral("secreta"));
    ASSERT_TRUE(c.guardaAdms(1));
    EXPECT_EQ(c.leeAdms(), 1);
}

// The secrets passed to the constructor decide the result, both for the default password and for
// the key that saves use.
TEST(Configuracion, SecretsDecideDefaultsAndKeys)
{
    const Folder dir;
    dir.write("[Firebird]\r\n");
    // A local copy is changed, so the process-wide secrets and the other tests are unaffected.
    Secrets s = Secrets::defaults();
    s.passwordLogin = QStringLiteral("otra");
    s.claveBaseDatos = QStringLiteral("ABCDEF");
    const Configuracion c(dir.path, Programa::Principal, s);
    EXPECT_EQ(c.passwordDefault(), QStringLiteral("otra"));
    ASSERT_TRUE(c.guardaLogin("s", "d", "u", "pw", true, 1));
    // Deciphering with the replaced key proves that the save used it and not the default one.
    EXPECT_EQ(Desencripta(c.leeFirebird()->password, QStringLiteral("ABCDEF")), QStringLiteral("pw"));
}

// Valid ports run from 1 to 65535, both ends included; anything else reads as 3050.
TEST(Configuracion, PortsOutsideTheRangeTakeTheDefault)
{
    const Folder dir;
    struct Case { const char* text; int port; };
    // 65535 is kept and 65536 is not. "99999999999" does not fit in 32 bits and must give the
    // default, not a wrapped number. A leading plus sign is accepted.
    const Case cases[] = {{"1", 1}, {"65535", 65535}, {"3051", 3051}, {"0", 3050}, {"-3050", 3050},
                          {"65536", 3050}, {"99999999999", 3050}, {"+3052", 3052}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The same text goes in both sections, because both readers must apply the same range.
        dir.write(QByteArray("[Firebird]\r\nPort=") + c.text + "\r\n[FirebirdNOI]\r\nPort=" + c.text + "\r\n");
        for (Programa p : {Programa::Principal, Programa::Herramienta}) {
            const Configuracion cfg(dir.path, p, Secrets::defaults());
            EXPECT_EQ(cfg.leeFirebird()->port, c.port);
            EXPECT_EQ(cfg.leeFirebirdNoi()->port, c.port);
        }
    }
}

// The scrambled copy of the password reads back exactly as it was written,
// whatever characters the password has and whichever encoding the file is
// in; the enciphered copy still deciphers to the password.
TEST(Configuracion, ScrambledPasswordReadsBackByteForByte)
{
    QString everyCharacter;
    // Bytes 0x21 to 0xFF give 223 characters. The blank and the control codes below it are left
    // out.
    for (int b = 0x21; b <= 0xFF; ++b)
        everyCharacter += FromAnsi(QByteArray(1, char(b)));
    // The quoted passwords matter because INI readers commonly strip a pair of quotes around a
    // value, which would lose two characters.
    const QString passwords[] = {QStringLiteral("quelmo"), QStringLiteral("zzzzzz"), QStringLiteral("ñandú ÿ€"),
                                 QStringLiteral("\"entre comillas\""), QStringLiteral("'x'"), everyCharacter};
    QStringEncoder utf16(QStringConverter::Utf16LE);
    // The second file starts with the bytes FF FE, the UTF-16LE byte order mark, so the save has
    // to work on a file that is not ANSI.
    const QByteArray files[] = {"[Firebird]\r\n", QByteArray("\xFF\xFE") + QByteArray(utf16.encode(u"[Firebird]\r\n"))};
    for (const QByteArray& start : files) {
        for (const QString& password : passwords) {
            SCOPED_TRACE(password.toStdString());
            // A new folder for each pair, so no key left by the previous password can hide a
            // failed write.
            const Folder dir;
            dir.write(start);
            const Configuracion c(dir.path, Programa::Principal, Secrets::defaults());
            ASSERT_TRUE(c.guardaLogin(QStringLiteral("srv"), QStringLiteral("d"), QStringLiteral("u"), password, true, 3050));
            IniFile raw(dir.ini());
            ASSERT_TRUE(raw.load());
            const QString sp = raw.readString("Firebird", "SP");
            EXPECT_EQ(sp, EncriptaSP(password));
            EXPECT_EQ(ToAnsi(sp), ToAnsi(EncriptaSP(password)));
            // The scrambled copy has one character per password character, counted without outer
            // blanks: a six-letter password gives six.
            EXPECT_EQ(sp.size(), password.trimmed().size());
            EXPECT_EQ(c.descifraPassword(c.leeFirebird()->password), password);
        }
    }
}

// A Tarvex.ini grown far beyond any real one is refused at once: read as
// missing, never written, and the refusal is in the text log.
TEST(Configuracion, AnOversizedFileIsRefusedWithALogLine)
{
    const Folder dir;
    QByteArray huge = "[Firebird]\r\nServer=srv\r\nGP=1\r\n";
    // The size is tested before each addition, so the loop stops with the first section that
    // passes the limit. The content is otherwise valid, which leaves size as the only ground for
    // refusal.
    for (int i = 0; huge.size() <= IniFile::kMaxBytes; ++i)
        huge += "[Seccion" + QByteArray::number(i) + "]\r\nClave=valor\r\n";
    dir.write(huge);
    // The fixed clock makes the start of each log line predictable.
    const TextLog log(dir.path, [] { return QDateTime(QDate(2026, 12, 17), QTime(9, 0)); });
    for (Programa p : {Programa::Principal, Programa::Herramienta}) {
        const Configuracion c(dir.path, p, Secrets::defaults(), &log);
        // The file is there even though it cannot be read, so existe does not tell whether the
        // readers will answer.
        EXPECT_TRUE(c.existe());
        EXPECT_FALSE(c.leeFirebird());
        QString error;
        EXPECT_FALSE(c.guardaLogin("s", "d", "u", "p", true, 3050, &error));
        EXPECT_TRUE(error.contains(QString::number(IniFile::kMaxBytes))) << error.toStdString();
    }
    // Both programs have tried to save by now, and not one byte may have changed.
    EXPECT_EQ(dir.read(), huge);
    // The main program runs first in the loop, so its line must open the log; the tool's line,
    // under its own name, comes later.
    const QString lines = QString::fromLatin1(test::readFile(log.mainFile()));
    EXPECT_TRUE(lines.startsWith(QStringLiteral("2026/12/17 09:00:00|Tarvex|Error al leer el archivo Tarvex.ini|Error: |El archivo ")))
        << lines.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("|TarvexDB|Error al leer el archivo Tarvex.ini|Error: |")));
}

// Values come in layers: built-in defaults, then the file, then the environment.
TEST(Secrets, DefaultsFileAndEnvironment)
{
    const Secrets d = Secrets::defaults();
    EXPECT_EQ(d.claveBaseDatos, QStringLiteral("B60C17"));
    EXPECT_EQ(d.claveUsuarios, QStringLiteral("C51D9F03"));
    EXPECT_EQ(d.passwordLogin, QStringLiteral("quelmo"));
    EXPECT_EQ(d.passwordAdministrador, QStringLiteral("plumbhorn"));

    const QString dir = test::tempDir(QStringLiteral("sec"));
    EXPECT_EQ(Secrets::load(dir).passwordLogin, QStringLiteral("quelmo"));   // no file: defaults
    QFile f(QDir(dir).filePath(QStringLiteral("TarvexSecretos.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Covers a comment line, a key in another case, blanks around the equals sign and an unknown
    // key. The byte F1 is "ñ" in Windows-1252, so the file is read as ANSI.
    f.write("; valores de esta instalación\r\n[Secretos]\r\npasswordlogin = entrada\xF1\r\n"
            "PasswordAdministrador=   \r\nDesconocido=x\r\nClaveUsuarios=FFEE\r\n");
    f.close();
    Secrets s = Secrets::load(dir);
    EXPECT_EQ(s.passwordLogin, QStringLiteral("entradañ"));
    EXPECT_EQ(s.passwordAdministrador, QStringLiteral("plumbhorn"));   // blank keeps the default
    EXPECT_EQ(s.claveUsuarios, QStringLiteral("FFEE"));
    EXPECT_EQ(s.claveBaseDatos, QStringLiteral("B60C17"));

    // The variable name is TARVEX_ plus the key in capitals. It overrides the FFEE of the file and
    // is removed right after loading, so later tests do not see it.
    qputenv("TARVEX_CLAVEUSUARIOS", "ENV1");
    s = Secrets::load(dir);
    qunsetenv("TARVEX_CLAVEUSUARIOS");
    EXPECT_EQ(s.claveUsuarios, QStringLiteral("ENV1"));                // the environment wins

    // setSecrets changes state shared by the whole test process, so the earlier value is kept and
    // restored at the end.
    const Secrets before = secrets();
    setSecrets(s);
    EXPECT_EQ(secrets().passwordLogin, QStringLiteral("entradañ"));
    setSecrets(before);
}

TEST(RegistroTab, TabPositionIsStoredAndReadExactly)
{
    struct Case { const char* text; TabPosition p; };
    // The match is exact: another case, a leading blank or an unknown word gives Top, with no
    // error.
    const Case cases[] = {{"Top", TabPosition::Top}, {"Bottom", TabPosition::Bottom}, {"Left", TabPosition::Left},
                          {"Right", TabPosition::Right}, {"left", TabPosition::Top}, {"", TabPosition::Top},
                          {" Left", TabPosition::Top}, {"Arriba", TabPosition::Top}};
    for (const Case& c : cases)
        EXPECT_EQ(TabPositionDeTexto(QLatin1String(c.text)), c.p) << c.text;
    for (TabPosition p : {TabPosition::Top, TabPosition::Bottom, TabPosition::Left, TabPosition::Right})
        EXPECT_EQ(TabPositionDeTexto(TextoDeTabPosition(p)), p);

    const QString file = QDir(test::tempDir(QStringLiteral("reg"))).filePath(QStringLiteral("Tarvex3.conf"));
    const RegistroTab reg(file);
    EXPECT_EQ(reg.lee(), QString());
    EXPECT_EQ(reg.posicion(), TabPosition::Top);
    ASSERT_TRUE(reg.RegTabPosition(QStringLiteral("Left")));
    // A new object on the same file shows that the value reached the disk and was not just
    // remembered.
    EXPECT_EQ(RegistroTab(file).posicion(), TabPosition::Left);
    // The text is stored without being checked against the known names. Reading then turns "left"
    // into Top, replacing the earlier Left.
    ASSERT_TRUE(reg.RegTabPosition(QStringLiteral("left")));
    EXPECT_EQ(RegistroTab(file).posicion(), TabPosition::Top);

    // A store that cannot be written: nothing written, no failure.
    QFile blocker(QDir(test::tempDir(QStringLiteral("reg"))).filePath(QStringLiteral("archivo")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The path uses an ordinary file as if it were a folder, so creating the store fails even for
    // a user whom permissions would not stop.
    const RegistroTab blocked(blocker.fileName() + QStringLiteral("/Tarvex3.conf"));
    EXPECT_FALSE(blocked.RegTabPosition(QStringLiteral("Right")));
    EXPECT_EQ(blocked.lee(), QString());
}
