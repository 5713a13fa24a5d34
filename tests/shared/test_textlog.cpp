/*
 * Checks the text log down to the exact bytes on disk and its behaviour when files cannot be
 * written. The first test looks at the line builders alone; the others write through a TextLog
 * rooted in a temporary folder and read the files back. A fixed clock makes the expected bytes
 * constant, and the last test uses the real clock instead. Lines go to the main file, then to the
 * fallback file when the main one cannot be opened, and are dropped without an error when neither
 * can.
 */
#include "shared/textlog.h"
#include "tests/support/files.h"
#include "tests/support/testdb.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace tarvex;

namespace {

QByteArray readAll(const QString& path)
{
    return test::readFile(path);
}

const QDateTime kWhen(QDate(2024, 7, 5), QTime(8, 3, 0));

TextLog fixedLog(const QString& folder)
{
    // The clock is passed in as a function, so each stamped line carries 2024/07/05 08:03:00 and
    // can be compared whole.
    return TextLog(folder, [] { return kWhen; });
}

} // namespace

TEST(TextLogLine, Formats)
{
    // The 999 milliseconds are cut, not rounded; rounding would carry this stamp into the next
    // year.
    EXPECT_EQ(SelloBitacora(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58, 999))),
              QStringLiteral("2024/12/31 23:59:58"));
    EXPECT_EQ(LineaBitacora(kWhen, QStringLiteral("Horarios"), QStringLiteral("Error al leer la tabla Horarios"),
                            QStringLiteral("lock conflict")),
              QStringLiteral("2024/07/05 08:03:00|Horarios|Error al leer la tabla Horarios|Error: |lock conflict"));
    EXPECT_EQ(LineaBitacoraArea(kWhen, QStringLiteral("TarvexDB"), QStringLiteral("x")),
              QStringLiteral("2024/07/05 08:03:00|TarvexDB|Error: |x"));
    // The file is Latin-1, so á is the single byte E1. The literal is split because "c" is a hex
    // digit and would otherwise be read as part of the escape.
    EXPECT_EQ(BytesLineaBitacora(QStringLiteral("bitácora")), QByteArray("bit\xE1" "cora\r\n"));
    EXPECT_EQ(BytesLineaBitacora(QString()), QByteArray("\r\n"));
}

TEST(TextLog, FirstLineCreatesFolderAndFileThenAppends)
{
    const QString dir = test::tempDir(QStringLiteral("log"));
    const TextLog log = fixedLog(dir);
    EXPECT_EQ(log.folder(), QDir(dir).filePath(QStringLiteral("Bitacora")));
    // Building the log touches nothing on disk; the folder appears with the first line written.
    ASSERT_FALSE(QDir(log.folder()).exists());

    log.error(QStringLiteral("Periodos"), QStringLiteral("Error al leer la tabla Periodos"), QStringLiteral("sin conexión"));
    EXPECT_EQ(readAll(log.mainFile()),
              QByteArray("2024/07/05 08:03:00|Periodos|Error al leer la tabla Periodos|Error: |sin conexi\xF3n\r\n"));

    // An empty text still adds a line, a bare CRLF, and RegistraBitacoraArchivo puts no stamp of
    // its own on what it writes.
    log.RegistraBitacoraArchivo(QString());
    log.RegistraBitacoraArchivo(QStringLiteral("Inicio de Tarvex"));
    log.errorArea(QStringLiteral("Tarvex"), QStringLiteral("ñ"));
    EXPECT_EQ(readAll(log.mainFile()),
              QByteArray("2024/07/05 08:03:00|Periodos|Error al leer la tabla Periodos|Error: |sin conexi\xF3n\r\n"
                         "\r\n"
                         "Inicio de Tarvex\r\n"
                         "2024/07/05 08:03:00|Tarvex|Error: |\xF1\r\n"));
    EXPECT_FALSE(QFile::exists(log.fallbackFile()));
}

TEST(TextLog, UnwritableMainFileFallsBackToLogFile)
{
    const QString dir = test::tempDir(QStringLiteral("log"));
    const TextLog log = fixedLog(dir);
    // A folder where the file should be cannot be opened for writing.
    ASSERT_TRUE(QDir().mkpath(log.mainFile()));
    log.RegistraBitacoraArchivo(QStringLiteral("línea 1"));
    log.RegistraBitacoraArchivo(QStringLiteral("línea 2"));
    // Both lines are there, so the fallback file is appended to as well, not rewritten each time.
    EXPECT_EQ(readAll(log.fallbackFile()), QByteArray("l\xEDnea 1\r\nl\xEDnea 2\r\n"));
}

TEST(TextLog, NothingWritableMeansTheLineIsDroppedQuietly)
{
    {   // both files blocked
        const QString dir = test::tempDir(QStringLiteral("log"));
        const TextLog log = fixedLog(dir);
        ASSERT_TRUE(QDir().mkpath(log.mainFile()));
        ASSERT_TRUE(QDir().mkpath(log.fallbackFile()));
        log.RegistraBitacoraArchivo(QStringLiteral("perdida"));
        EXPECT_TRUE(QFileInfo(log.mainFile()).isDir());
        EXPECT_TRUE(QFileInfo(log.fallbackFile()).isDir());
    }
    {   // "Bitacora" is a file, so the folder cannot be made
        const QString dir = test::tempDir(QStringLiteral("log"));
        QFile blocker(QDir(dir).filePath(QStringLiteral("Bitacora")));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.write("x");
        blocker.close();
        fixedLog(dir).RegistraBitacoraArchivo(QStringLiteral("perdida"));
        EXPECT_EQ(readAll(blocker.fileName()), QByteArray("x"));
    }
    {   // the program folder itself is missing: only one level is created
        const QString dir = QDir(test::tempDir(QStringLiteral("log"))).filePath(QStringLiteral("no/existe"));
        fixedLog(dir).RegistraBitacoraArchivo(QStringLiteral("perdida"));
        EXPECT_FALSE(QDir(dir).exists());
    }
}

TEST(TextLog, DefaultClockStampsCurrentTime)
{
    const QString dir = test::tempDir(QStringLiteral("log"));
    const TextLog log(dir);
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    log.error(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"));
    const QByteArray line = readAll(log.mainFile());
    const QDateTime stamp = QDateTime::fromString(QString::fromLatin1(line.left(19)), QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    ASSERT_TRUE(stamp.isValid()) << line.toStdString();
    // The stamp has whole seconds only, so the lower bound loses its milliseconds too: a "before"
    // of 10:00:04.700 becomes 10:00:04.000.
    EXPECT_GE(stamp, before.addMSecs(-before.time().msec()));
    EXPECT_LE(stamp, QDateTime::currentDateTime());
    EXPECT_EQ(line.mid(19), QByteArray("|A|B|Error: |C\r\n"));
}
