/*
 * Checks that the INI class reads, edits and writes back configuration text without disturbing the
 * parts nobody asked to change. Most tests stay in memory: bytes go in through parse, are looked
 * up with value or changed with writeString, and come out through toBytes for an exact comparison.
 * The disk tests take the same path through load and save, and a later save depends on how load
 * ended. Names are matched without regard to case, while the file's own spelling, line ends and
 * encoding must survive.
 */
#include "platform/ini/inifile.h"
#include "tests/support/files.h"
#include "tests/support/testdb.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>

using tarvex::ini::IniFile;

namespace {

// A Tarvex.ini as installations have it: Windows paths, keys this program
// does not know, comments, odd spacing, blank lines, an accented value.
const QByteArray kSample =
    "; configuracion de la sucursal\r\n"
    "[DB]\r\n"
    "DataBase=Firebird\r\n"
    "\r\n"
    "[Firebird]\r\n"
    "Server = servidor01  \r\n"
    "DataBase=C:\\Tarvex\\DB\\TarvexDB.fdb\r\n"
    "  username\t=\tsysdba\r\n"
    "Password=GljWPUNmTPM=\r\n"
    "Extra=valor = con igual\r\n"
    "Port=3050\r\n"
    "\r\n"
    "[Desconocida]\r\n"
    "Clave=Compa\xF1\xED" "a\r\n"
    "linea sin igual\r\n"
    "[Tarvex]\r\n"
    "Skin=\"Office2010Blue\"\r\n";

// The object is built without a path, so the tests that use this helper work on the bytes alone
// and touch no file.
IniFile parsed(const QByteArray& bytes)
{
    IniFile ini;
    ini.parse(bytes);
    return ini;
}

// Returns the full path, so that a test can open it and later compare the bytes on disk with those
// it wrote.
QString writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(tarvex::test::tempDir(QStringLiteral("ini"))).filePath(name);
    tarvex::test::writeFile(path, bytes);
    return path;
}

using tarvex::test::readFile;

} // namespace

TEST(IniFile, ReadsLikeAWindowsIniFile)
{
    const IniFile ini = parsed(kSample);
    // The optional keeps two answers apart: std::nullopt for a key that is absent, and a present
    // but empty QString for a key that has no value.
    struct Case { const char* section; const char* key; std::optional<QString> value; };
    const Case cases[] = {
        {"Firebird", "Server", QStringLiteral("servidor01")},          // blanks around the value go
        {"FIREBIRD", "server", QStringLiteral("servidor01")},          // names ignore case
        {"Firebird", "DataBase", QStringLiteral("C:\\Tarvex\\DB\\TarvexDB.fdb")},
        {"Firebird", "UserName", QStringLiteral("sysdba")},            // tabs and blanks around the name
        {"Firebird", "Password", QStringLiteral("GljWPUNmTPM=")},      // "=" inside the value
        {"Firebird", "Extra", QStringLiteral("valor = con igual")},
        {"DB", "DataBase", QStringLiteral("Firebird")},                // same key, other section
        {"Desconocida", "Clave", QStringLiteral("Compañía")},          // Windows-1252
        {"Tarvex", "Skin", QStringLiteral("Office2010Blue")},          // matching quotes removed
        {"Firebird", "GP", std::nullopt},
        {"NoHay", "Server", std::nullopt},
        {"Desconocida", "linea sin igual", std::nullopt},
    };
    // The trace names section and key, because "DataBase" stands in two sections and the key alone
    // would not tell which row failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(ini.value(QLatin1String(c.section), QLatin1String(c.key)), c.value);
    }
    // Both lists follow the order of the file and its spelling: asking for "firebird" finds
    // [Firebird], and its third key comes back as "username", without the blanks and tab around
    // it.
    EXPECT_EQ(ini.sections(), (QStringList{"DB", "Firebird", "Desconocida", "Tarvex"}));
    EXPECT_EQ(ini.keys(QStringLiteral("firebird")),
              (QStringList{"Server", "DataBase", "username", "Password", "Extra", "Port"}));
}

TEST(IniFile, ParserEdgeCases)
{
    // The second [Firebird] adds nothing to the first, so its Port is out of reach. A header
    // lacking its closing bracket still opens a section, and text after the bracket is ignored.
    // The last line has no line end and must be read all the same.
    const IniFile ini = parsed(
        "Suelta=antes de toda seccion\n"
        "[ Firebird ]\n"
        ";Server=comentado\n"
        "Server=primero\n"
        "SERVER=segundo\n"
        "Vacia=\n"
        "Blancos=   \n"
        "Comillas='a'\n"
        "Una=\"a\n"
        "=sin nombre\n"
        "[Firebird]\n"
        "Port=1\n"
        "[Sin cierre\n"
        "K=v\n"
        "[]\n"
        "[Otra]x\n"
        "Y=z");
    EXPECT_EQ(ini.value("Firebird", "Server"), QStringLiteral("primero"));   // first key wins
    EXPECT_EQ(ini.value("Firebird", "Port"), std::nullopt);                  // first section wins
    EXPECT_EQ(ini.value("Firebird", "Vacia"), QString());
    EXPECT_EQ(ini.value("Firebird", "Blancos"), QString());
    EXPECT_EQ(ini.value("Firebird", "Comillas"), QStringLiteral("a"));
    // A lone quote has no partner to be removed with, so it stays part of the value.
    EXPECT_EQ(ini.value("Firebird", "Una"), QStringLiteral("\"a"));
    EXPECT_EQ(ini.value("Sin cierre", "K"), QStringLiteral("v"));
    EXPECT_EQ(ini.value("Otra", "Y"), QStringLiteral("z"));
    // A key before the first header belongs to no section. The empty name does not reach it, even
    // though the text also holds a "[]" header.
    EXPECT_EQ(ini.value("", "Suelta"), std::nullopt);

    // A file saved by an editor that adds a UTF-8 byte-order mark.
    const QByteArray bom = "\xEF\xBB\xBF[Firebird]\r\nServer=srv\r\n";
    // If the mark were left on the first line, that line would not begin with "[" and the section
    // would be lost. toBytes has to put the mark back.
    EXPECT_EQ(parsed(bom).value("Firebird", "Server"), QStringLiteral("srv"));
    EXPECT_EQ(parsed(bom).toBytes(), bom);
}

TEST(IniFile, Integers)
{
    // 99 is the fallback, a number that no line holds, so getting it back proves the text was
    // rejected. The whole value must be a number: "30a0" gives 99 and not 30, "1.5" gives 99 and
    // not 1. 99999999999 does not fit a 32-bit int and falls back too, as do the empty H and the
    // absent Z.
    const IniFile ini = parsed(
        "[S]\nA=3050\nB=abc\nC=30a0\nD=-5\nE=+7\nF= 12 \nG=99999999999\nH=\nI=1.5\n");
    struct Case { const char* key; int expected; };
    const Case cases[] = {{"A", 3050}, {"B", 99}, {"C", 99}, {"D", -5}, {"E", 7}, {"F", 12},
                          {"G", 99}, {"H", 99}, {"I", 99}, {"Z", 99}};
    for (const Case& c : cases)
        EXPECT_EQ(ini.readInteger("S", QLatin1String(c.key), 99), c.expected) << c.key;
}

TEST(IniFile, UntouchedFileComesBackByteForByte)
{
    // Line ends have to be remembered line by line: the samples include LF, CRLF, stray CRs, a
    // last line without an end, and no bytes at all. Normalizing them, or adding a final line end,
    // would break the comparison.
    for (const QByteArray& bytes : {kSample, QByteArray("[a]\nx=1\n"), QByteArray("[a]\r\nx=1"),
                                    QByteArray(), QByteArray("\r\n\r\n"), QByteArray("solo texto"),
                                    QByteArray("[a]\r\nx=1\ny=2\r\n"), QByteArray("[a]\nx=1\r\r"), QByteArray("\n\r")}) {
        EXPECT_EQ(parsed(bytes).toBytes(), bytes) << bytes.toStdString();
    }
}

TEST(IniFile, WritingChangesOnlyWhatIsWritten)
{
    IniFile ini = parsed(kSample);
    // The line is found without regard to case and rewritten as "Server=otro": the name stays as
    // the file had it, but the blanks around "=" and after the old value go.
    ini.writeString("firebird", "SERVER", "otro");                       // existing key keeps its spelling
    // GP lands directly below Port=3050, before the blank line that separates the sections, and
    // not after it.
    ini.writeString("Firebird", "GP", "1");                              // new key after the last entry
    // The new section is set off by a blank line. This file has no byte-order mark, so the ñ is
    // stored as the single byte F1, like the accented text already there.
    ini.writeString("Respaldo", "Carpeta", "D:\\Respaldos\\Año 2024");   // new section at the end
    ini.writeInteger("Tarvex", "ADMS", 2);
    const QByteArray expected =
        "; configuracion de la sucursal\r\n"
        "[DB]\r\n"
        "DataBase=Firebird\r\n"
        "\r\n"
        "[Firebird]\r\n"
        "Server=otro\r\n"
        "DataBase=C:\\Tarvex\\DB\\TarvexDB.fdb\r\n"
        "  username\t=\tsysdba\r\n"
        "Password=GljWPUNmTPM=\r\n"
        "Extra=valor = con igual\r\n"
        "Port=3050\r\n"
        "GP=1\r\n"
        "\r\n"
        "[Desconocida]\r\n"
        "Clave=Compa\xF1\xED" "a\r\n"
        "linea sin igual\r\n"
        "[Tarvex]\r\n"
        "Skin=\"Office2010Blue\"\r\n"
        "ADMS=2\r\n"
        "\r\n"
        "[Respaldo]\r\n"
        "Carpeta=D:\\Respaldos\\A\xF1o 2024\r\n";
    EXPECT_EQ(ini.toBytes(), expected);

    // The answer tells whether there was a key to delete, so the same call repeated gives false.
    EXPECT_TRUE(ini.deleteKey("FIREBIRD", "gp"));
    EXPECT_FALSE(ini.deleteKey("Firebird", "gp"));
    EXPECT_EQ(ini.value("Firebird", "GP"), std::nullopt);
}

TEST(IniFile, WritingKeepsLineEndsAndRefusesLineBreaksInValues)
{
    // The last line has no end, so one must be added before the new key, or the two would run
    // together as "x=1y=2". It is LF because the file uses LF.
    IniFile lf = parsed("[a]\nx=1");
    lf.writeString("a", "y", "2");
    EXPECT_EQ(lf.toBytes(), QByteArray("[a]\nx=1\ny=2\n"));

    IniFile empty;
    // With no line to copy the style from, CRLF is used, and no blank line goes before the first
    // section.
    empty.writeString("Firebird", "Server", "localhost");
    EXPECT_EQ(empty.toBytes(), QByteArray("[Firebird]\r\nServer=localhost\r\n"));

    // A value can never add lines (or keys) to the file.
    IniFile ini = parsed("[Firebird]\r\nServer=a\r\n");
    // The line breaks are dropped and the rest is joined, so "Password=forjada" ends up inside the
    // value of Server instead of becoming a key.
    ini.writeString("Firebird", "Server", "x\r\nPassword=forjada\n");
    EXPECT_EQ(ini.toBytes(), QByteArray("[Firebird]\r\nServer=xPassword=forjada\r\n"));
    EXPECT_EQ(ini.value("Firebird", "Password"), std::nullopt);
}

TEST(IniFile, LoadAndSaveNeverCreateTheFile)
{
    const QString missing = QDir(tarvex::test::tempDir(QStringLiteral("ini"))).filePath(QStringLiteral("Tarvex.ini"));
    IniFile ini(missing);
    EXPECT_FALSE(ini.fileExists());
    EXPECT_FALSE(ini.load());
    // Even with a change waiting in memory, save must fail here and leave the disk without the
    // file.
    ini.writeString("Firebird", "Server", "x");
    EXPECT_FALSE(ini.save());
    EXPECT_FALSE(QFile::exists(missing));

    const QString path = writeFile(QStringLiteral("Tarvex.ini"), kSample);
    IniFile disk(path);
    ASSERT_TRUE(disk.load());
    EXPECT_EQ(disk.readString("Firebird", "DataBase"), QStringLiteral("C:\\Tarvex\\DB\\TarvexDB.fdb"));
    ASSERT_TRUE(disk.save());
    EXPECT_EQ(readFile(path), kSample);
    disk.writeString("Firebird", "Port", "3051");
    ASSERT_TRUE(disk.save());
    IniFile again(path);
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.readInteger("Firebird", "Port", 0), 3051);
    EXPECT_EQ(again.readString("Desconocida", "Clave"), QStringLiteral("Compañía"));

    // A folder of that name is no file.
    const QString dir = QDir(tarvex::test::tempDir(QStringLiteral("ini"))).filePath(QStringLiteral("Tarvex.ini"));
    // This needs tempDir to hand out another folder than the one used above. Otherwise the earlier
    // Tarvex.ini would be in the way, mkpath could not make the folder, and load would succeed.
    QDir().mkpath(dir);
    IniFile folder(dir);
    EXPECT_FALSE(folder.load());
    EXPECT_FALSE(folder.save());
}

TEST(IniFile, ArbitraryBytesNeverCrash)
{
    // The fixed seed gives the same inputs on every run, so a failure can be repeated.
    QRandomGenerator rng(11);
    // Two inputs of three are drawn from these characters, which makes headers, quotes and odd
    // line ends frequent. Every third uses bytes from 0 to 255. The "sizeof - 1" further down
    // leaves out the terminating zero.
    const char alphabet[] = "[]=;\r\n \t\"'aBc\\\xF1" "\x81";
    for (int i = 0; i < 2000; ++i) {
        QByteArray bytes;
        const int len = int(rng.bounded(80));
        for (int k = 0; k < len; ++k)
            bytes.append(i % 3 ? alphabet[rng.bounded(int(sizeof alphabet - 1))] : char(rng.bounded(256)));
        IniFile ini = parsed(bytes);
        ASSERT_EQ(ini.toBytes(), bytes);
        for (const QString& s : ini.sections())
            for (const QString& k : ini.keys(s))
                (void)ini.value(s, k);
        // Whatever the bytes were, a written key must be found again, also when the input already
        // holds a section of that name.
        ini.writeString("aBc", "Server", "v");
        ASSERT_EQ(ini.value("abc", "server"), QStringLiteral("v")) << bytes.toHex().toStdString();
    }
}

// A file an editor saved with a byte-order mark ("Unicode" is UTF-16 LE) is
// read in that encoding and written back in it, mark included: untouched
// lines keep their bytes and a written value is never added in another
// encoding.
TEST(IniFile, UnicodeFilesAreReadAndWrittenInTheirOwnEncoding)
{
    const QString text = QStringLiteral("; sucursal Querétaro\r\n[Firebird]\r\nServer=srv\r\nDataBase=C:\\Compañía\\DB.fdb\r\n");
    struct Case { const char* name; QByteArray bytes; IniFile::Encoding encoding; QStringConverter::Encoding converter; int mark; };
    // These encoders write no byte-order mark by default, so each case puts its own in front;
    // "mark" is its length in bytes.
    QStringEncoder le(QStringConverter::Utf16LE), be(QStringConverter::Utf16BE);
    const Case cases[] = {
        {"UTF-16 LE", QByteArray("\xFF\xFE") + QByteArray(le.encode(text)), IniFile::Encoding::Utf16LE,
         QStringConverter::Utf16LE, 2},
        {"UTF-16 BE", QByteArray("\xFE\xFF") + QByteArray(be.encode(text)), IniFile::Encoding::Utf16BE,
         QStringConverter::Utf16BE, 2},
        {"UTF-8", QByteArray("\xEF\xBB\xBF") + text.toUtf8(), IniFile::Encoding::Utf8, QStringConverter::Utf8, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeFile(QStringLiteral("Tarvex.ini"), c.bytes);
        IniFile ini(path);
        ASSERT_TRUE(ini.load());
        EXPECT_EQ(ini.encoding(), c.encoding);
        EXPECT_EQ(ini.value("Firebird", "Server"), QStringLiteral("srv"));
        EXPECT_EQ(ini.value("Firebird", "DataBase"), QStringLiteral("C:\\Compañía\\DB.fdb"));
        ASSERT_TRUE(ini.save());
        EXPECT_EQ(readFile(path), c.bytes);   // untouched: byte for byte

        ini.writeString("Firebird", "UserName", "Núñez");
        ini.writeString("Tarvex", "Skin", "Blue");
        ASSERT_TRUE(ini.save());
        const QByteArray written = readFile(path);
        ASSERT_TRUE(written.startsWith(c.bytes.left(c.mark)));
        // Stateless makes an incomplete sequence at the end count as an error, so hasError also
        // catches half a UTF-16 unit. It is asked after the assignment to QString, which is what
        // runs the decoding.
        QStringDecoder decoder(c.converter, QStringConverter::Flag::Stateless);
        const QString decoded = decoder.decode(written.mid(c.mark));
        EXPECT_FALSE(decoder.hasError());
        EXPECT_EQ(decoded, text.left(text.size() - 2) + QStringLiteral("\r\nUserName=Núñez\r\n\r\n[Tarvex]\r\nSkin=Blue\r\n"));
        IniFile again(path);
        ASSERT_TRUE(again.load());
        EXPECT_EQ(again.value("Firebird", "UserName"), QStringLiteral("Núñez"));
    }
}

// A file that is not what it claims, or far larger than any Tarvex.ini, is
// refused with a reason and never written over.
TEST(IniFile, RefusedFilesAreNeverWritten)
{
    // The content is well formed and only its size is wrong: the two lines before the filler push
    // it past kMaxBytes.
    QByteArray huge = "[Firebird]\r\nServer=srv\r\n";
    huge += QByteArray(IniFile::kMaxBytes, ';');
    struct Case { const char* name; QByteArray bytes; const char* reason; };
    // The explicit length 7 is needed because the literal contains zero bytes. After the two bytes
    // of the mark 5 remain, which cannot be whole UTF-16 units.
    const Case cases[] = {
        {"UTF-16 with an odd byte", QByteArray("\xFF\xFE[\0a\0]", 7), "Unicode (UTF-16)"},
        {"too large", huge, "bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeFile(QStringLiteral("Tarvex.ini"), c.bytes);
        IniFile ini(path);
        QString error;
        EXPECT_FALSE(ini.load(&error));
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("Tarvex.ini"))) << error.toStdString();
        EXPECT_EQ(ini.value("Firebird", "Server"), std::nullopt);
        // The refused load must be remembered: a later write in memory does not make the object
        // fit to save, and save repeats the reason load gave.
        ini.writeString("Firebird", "Server", "otro");
        QString saveError;
        EXPECT_FALSE(ini.save(&saveError));
        EXPECT_EQ(saveError, error);
        EXPECT_EQ(readFile(path), c.bytes);
    }
}

// Whatever is written reads back as written, also a value with blanks or
// quotes around it.
TEST(IniFile, WrittenValuesReadBackAsWritten)
{
    // Reading strips outer blanks and a matching pair of quotes, so such values need protection
    // when written. The others check that a lone quote, or quotes that do not enclose the whole
    // value, come through as well.
    const char* values[] = {"plain", " lead", "trail\t", "  ", "\"quoted\"", "'single'", "\"", "a\"b\"", "\" x\""};
    IniFile ini = parsed("[S]\r\n");
    for (const char* v : values) {
        SCOPED_TRACE(v);
        ini.writeString("S", "K", QLatin1String(v));
        EXPECT_EQ(ini.value("S", "K"), QLatin1String(v));
        // The line above asks the object that was written to; this one parses its bytes again,
        // which shows that the stored form is right too.
        EXPECT_EQ(parsed(ini.toBytes()).value("S", "K"), QLatin1String(v));
    }
    ini.writeString("S", "K", "plain");
    EXPECT_EQ(ini.toBytes(), QByteArray("[S]\r\nK=plain\r\n"));   // quotes only where needed
}
