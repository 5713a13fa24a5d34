// The manual backup on a fresh embedded database that the program keeps open:
// the refusals in their order, the archive's name and single entry read back
// with libzip (with and without password) and opened as a database, the live
// file kept whatever folder is chosen, the archive's permissions those of the
// database file, failures that leave no archive, and the stored defaults.
#include "admin/logic/respaldo.h"
#include "admin/ui/respaldo_window.h"
#include "core/logic/login_state.h"
#include "shared/cipher.h"
#include "tests/support/services_fixture.h"

#include <QCheckBox>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QTest>
#include <gtest/gtest.h>
#include <zip.h>

using namespace tarvex;
using namespace tarvex::admin;

namespace {

// The entries of an archive and the bytes of the first, read with `password`
// (empty: none). Entries empty when the archive cannot be opened.
struct Leido {
    QStringList entradas;
    QByteArray datos;
    // Stays false when the first entry cannot be opened, sized or read in full. The names can
    // still be there: an encrypted archive read without its password gives a filled entradas and
    // legible false.
    bool legible = false;
};
// Lists the names first, then reads entry 0 in one go. Callers have to check legible before they
// trust datos, because datos takes its full size before the read and keeps it when the read fails.
Leido leeZip(const QString& path, const QByteArray& password = {})
{
    Leido r;
    int err = 0;
    // libzip takes the path as bytes, so encodeName turns it into the form the file system uses.
    // Opening read-only means a check cannot alter the archive it inspects.
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!za)
        return r;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i)
        r.entradas << QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), 0));
    zip_stat_t st;
    // The plain open returns null on an encrypted entry, as no default password is set on the
    // archive. That is how a protected archive shows up as not legible here.
    zip_file_t* f = password.isEmpty() ? zip_fopen_index(za, 0, 0)
                                       : zip_fopen_index_encrypted(za, 0, 0, password.constData());
    // The size comes from the archive's directory and is the uncompressed one, which the buffer
    // below needs before reading.
    if (f && zip_stat_index(za, 0, 0, &st) == 0) {
        r.datos.resize(qsizetype(st.size));
        // zip_fread returns the bytes read, or -1 on failure, so a short read counts as not
        // legible just like an error.
        r.legible = zip_fread(f, r.datos.data(), st.size) == zip_int64_t(st.size);
    }
    if (f)
        zip_fclose(f);
    zip_close(za);
    return r;
}

// Builds a new database for each test, since the tests change its rows and its file permissions.
// Helpers read back what a backup left behind: the audit rows, the files of a folder, and the
// company name inside an extracted copy.
class RespaldoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = test::TestDatabase::create(QStringLiteral("respaldo"));
        fx = std::make_unique<test::ServicesFixture>(*db, QStringLiteral("respaldo"));
        fx->state.iBitacora = 1;
        ASSERT_TRUE(fx->connection.ConnectDB());   // the program keeps the database open
        carpeta = test::tempDir(QStringLiteral("respaldos"));
        // A folder left by an earlier run is emptied first, because tests compare its whole
        // listing with an exact list.
        QDir(carpeta).removeRecursively();
        QDir().mkpath(carpeta);
        // The archive's name comes from this fixed time: 2016-03-05 09:07:04 gives
        // AS_20160305090704.zip. Two backups into one folder without moving the clock get the same
        // name.
        fx->clock.time = QDateTime(QDate(2016, 3, 5), QTime(9, 7, 4));
    }
    // Returns one number per audit row. The query sets no order, so the result suits comparisons
    // where order does not matter, such as an empty list or equal values.
    QList<int> conceptos()
    {
        QSqlQuery q = db->session().query();
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT ClaveConcepto FROM Bitacora")));
        QList<int> r;
        while (q.next())
            r << q.value(0).toInt();
        return r;
    }
    // The extracted copy opens as a database and holds the company row.
    QString razonSocialDe(const QByteArray& bytes)
    {
        const QString path = test::tempDir(QStringLiteral("extraido")) + QStringLiteral("/copia.fdb");
        QFile::remove(path);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // Closing flushes the bytes to disk before the database engine opens the file.
        f.close();
        // Same connection settings as the live database with just the path changed, and a session
        // name of its own, so the live session stays as it is.
        db::ConnectionSettings cs = db->settings();
        cs.database = path;
        db::Session s(QStringLiteral("extraido"));
        QString err;
        EXPECT_TRUE(s.open(cs, &err)) << err.toStdString();
        return s.scalar(QStringLiteral("SELECT RazonSocial FROM Empresa WHERE ID = 1")).toString();
    }
    // Sorted by name, so callers can compare with an ordered list. Subfolders and hidden files are
    // left out.
    QStringList archivos(const QString& dir) { return QDir(dir).entryList(QDir::Files, QDir::Name); }
    std::unique_ptr<test::TestDatabase> db;
    // Built from *db and declared after it, so it is destroyed first, while the database still
    // exists.
    std::unique_ptr<test::ServicesFixture> fx;
    QString carpeta;
};

} // namespace

TEST_F(RespaldoTest, RefusalsInTheirOrder)
{
    const QString existe = db->path();
    const QString falta = carpeta + QStringLiteral("/no-existe");
    // Rows one and three have both inputs wrong and expect the message about the database file,
    // which shows that it is checked before the folder. Rows two and four give an existing file,
    // leaving the folder as the one fault.
    const struct {
        QString archivo, carpeta;
        const char* mensaje;
    } cases[] = {
        {QStringLiteral("   "), QString(), "¡ Debe definir el archivo de Base de Datos !"},
        {existe, QStringLiteral("  "), "¡ Debe definir la carpeta de destino !"},
        {falta + QStringLiteral(".fdb"), falta, "¡ El archivo de Base de Datos seleccionado no existe !"},
        {existe, falta, "¡ La carpeta destino no existe !"},
    };
    RespaldoManualWindow w(**fx);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mensaje);
        // One window serves all the cases, so messages and the information box are emptied each
        // time. Otherwise the count of one below would include earlier refusals.
        fx->boxes.messages.clear();
        w.mmInfo->clear();
        w.feArchivoFuente->setText(c.archivo);
        w.deCarpetaRespaldo->setText(c.carpeta);
        w.btnRespaldosManualClick();
        ASSERT_EQ(fx->boxes.messages.size(), 1);
        EXPECT_EQ(fx->boxes.messages.first().caption, QStringLiteral("Tarvex Server"));
        EXPECT_EQ(fx->boxes.messages.first().text, QString::fromUtf8(c.mensaje));
        EXPECT_EQ(fx->boxes.messages.first().icon, ui::MsgIcon::Error);
        EXPECT_TRUE(w.mmInfo->toPlainText().isEmpty());
    }
    EXPECT_TRUE(archivos(carpeta).isEmpty());
}

TEST_F(RespaldoTest, ArchiveHoldsAConsistentCopyUnderTheBareName)
{
    // A known value set just before the backup. Finding it in the extracted copy proves that the
    // archive holds the current data.
    ASSERT_TRUE(db->session().exec(QStringLiteral("UPDATE Empresa SET RazonSocial = 'ANTES' WHERE ID = 1")));
    // A stale file of the database's name in the backup folder is neither
    // archived nor touched.
    const QString nombre = QFileInfo(db->path()).fileName();
    {
        QFile stale(carpeta + QLatin1Char('/') + nombre);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("viejo");
    }
    // A password of blanks counts as none: the first archive is read back without one. The second
    // row fixes the encoding of the password as Latin-1, where ñ is the single byte F1. The
    // literal is split after \xf1 because the compiler would otherwise take the following "a" as
    // another hex digit.
    const struct {
        QString password;
        QByteArray lectura;   // password to read back with
    } cases[] = {{QStringLiteral("   "), {}}, {QStringLiteral("Señal#1"), QByteArray("Se\xf1" "al#1")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password.toStdString());
        // The clock stands still, so both cases write the same name. Removing the first archive
        // makes sure the second is the one examined.
        QFile::remove(carpeta + QStringLiteral("/AS_20160305090704.zip"));
        QStringList info;
        RespaldoController ctl(**fx);
        const QString zip = ctl.respalda(db->path(), carpeta, c.password, [&](const QString& l) { info << l; });
        ASSERT_EQ(zip, QDir(carpeta).absoluteFilePath(QStringLiteral("AS_20160305090704.zip")));
        EXPECT_EQ(info, (QStringList{QStringLiteral("Respaldando DB..."), QStringLiteral("Archivo fuente: ") + db->path(),
                                     QStringLiteral("Se creó el archivo ") + QDir::toNativeSeparators(zip)}));
        // The exact listing also shows that no temporary file of the backup stays in the folder.
        EXPECT_EQ(archivos(carpeta), (QStringList{QStringLiteral("AS_20160305090704.zip"), nombre}));

        const Leido r = leeZip(zip, c.lectura);
        EXPECT_EQ(r.entradas, QStringList{nombre});
        ASSERT_TRUE(r.legible);
        EXPECT_EQ(razonSocialDe(r.datos), QStringLiteral("ANTES"));
        if (!c.lectura.isEmpty()) {
            EXPECT_FALSE(leeZip(zip).legible);   // protected: no reading without the password
        }
    }
    QFile stale(carpeta + QLatin1Char('/') + nombre);
    ASSERT_TRUE(stale.open(QIODevice::ReadOnly));
    EXPECT_EQ(stale.readAll(), QByteArray("viejo"));
    // One audit row for each of the two successful backups above.
    EXPECT_EQ(conceptos(), (QList<int>{67, 67}));

    // The live database keeps working, also for writes.
    EXPECT_TRUE(db->session().exec(QStringLiteral("UPDATE Empresa SET RazonSocial = 'DESPUES' WHERE ID = 1")));
    EXPECT_TRUE(fx->connection.session().isAlive());
}

// Command-line archivers read what the backup wrote: the listing shows one
// entry under the database's bare name, and the extracted file is the
// consistent copy the backup took, byte for byte. Info-ZIP's unzip reads
// the plain archive; it cannot decrypt AES, so the protected one is
// extracted with 7-Zip.
TEST_F(RespaldoTest, ArchiversListAndExtractTheCopyByteForByte)
{
    const QString nombre = QFileInfo(db->path()).fileName();
    // Runs a program and returns its exit code, or -1 if it crashed. Failures to finish within 60
    // seconds are reported with EXPECT, since ASSERT cannot be used in a function that returns a
    // value.
    const auto corre = [](const QString& program, const QStringList& args, QByteArray* out = nullptr) {
        QProcess p;
        p.start(program, args);
        EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
        if (out)
            *out = p.readAllStandardOutput();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    // 7z wants the password joined to -p. The unzip row has no arguments for a wrong password, so
    // the last block is skipped for it.
    const struct {
        QString password;
        QString programa;
        QStringList extrae;    // arguments before the archive and the folder
        QStringList sinClave;  // the same with a wrong password
    } cases[] = {
        {QString(), QStringLiteral("unzip"), {QStringLiteral("-o")}, {}},
        {QStringLiteral("Clave#2016"), QStringLiteral("7z"),
         {QStringLiteral("x"), QStringLiteral("-y"), QStringLiteral("-pClave#2016")},
         {QStringLiteral("x"), QStringLiteral("-y"), QStringLiteral("-potra")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.programa.toStdString());
        QDir(carpeta).removeRecursively();
        QDir().mkpath(carpeta);
        // The copy as it goes into the archive: the temporary file of the
        // backup folder, read while the archive is being written.
        QByteArray copia;
        RespaldoController ctl(**fx);
        // Progress up to 50 is the copy still being made; above 50 the copy is complete and going
        // into the archive. With calls at 50, 51 and 52, the first is ignored, the second reads
        // the file, and the third returns because copia is already filled.
        ctl.progreso = [&](int percent) {
            if (percent <= 50 || !copia.isEmpty())
                return;
            const QStringList tmp = QDir(carpeta).entryList({QStringLiteral("AS_*.tmp")}, QDir::Files);
            // A failed ASSERT here leaves just this lambda, not the test, which is why copia is
            // checked again after the backup.
            ASSERT_EQ(tmp.size(), 1);
            QFile f(QDir(carpeta).filePath(tmp.first()));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            copia = f.readAll();
        };
        const QString zip = ctl.respalda(db->path(), carpeta, c.password, [](const QString&) {});
        ASSERT_FALSE(zip.isEmpty());
        ASSERT_FALSE(copia.isEmpty());

        QByteArray lista;
        // -Z1 prints bare entry names, one per line. It works on the protected archive too,
        // because the names are not encrypted.
        EXPECT_EQ(corre(QStringLiteral("unzip"), {QStringLiteral("-Z1"), zip}, &lista), 0);
        EXPECT_EQ(QString::fromUtf8(lista).split(QLatin1Char('\n'), Qt::SkipEmptyParts), QStringList{nombre});

        const QString destino = test::tempDir(QStringLiteral("extraccion"));
        QDir(destino).removeRecursively();
        QDir().mkpath(destino);
        // The two programs take the target folder differently. The full commands are "7z x -y
        // -pClave#2016 -o<folder> <zip>" and "unzip -o <zip> -d <folder>".
        const QStringList salida = c.programa == QLatin1String("7z")
                                       ? QStringList{QStringLiteral("-o") + destino, zip}
                                       : QStringList{zip, QStringLiteral("-d"), destino};
        EXPECT_EQ(corre(c.programa, c.extrae + salida), 0);
        EXPECT_EQ(QDir(destino).entryList(QDir::Files), QStringList{nombre});
        QFile f(QDir(destino).filePath(nombre));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Compared inside EXPECT_TRUE so that a mismatch does not print two whole databases.
        EXPECT_TRUE(f.readAll() == copia);
        f.close();

        if (!c.sinClave.isEmpty()) {
            // A wrong password extracts nothing.
            QDir(destino).removeRecursively();
            QDir().mkpath(destino);
            EXPECT_NE(corre(c.programa, c.sinClave + salida), 0);
            QFile g(QDir(destino).filePath(nombre));
            // The extractor may leave an empty or partial file after a wrong password, so a file
            // is accepted here as long as it has not the full size of the copy.
            EXPECT_FALSE(g.exists() && g.size() == copia.size());
        }
    }
}

TEST_F(RespaldoTest, ProgressRunsFromTheCopyToTheArchive)
{
    QList<int> avance;
    RespaldoController ctl(**fx);
    ctl.progreso = [&](int percent) { avance << percent; };
    ASSERT_FALSE(ctl.respalda(db->path(), carpeta, QString(), [](const QString&) {}).isEmpty());
    ASSERT_FALSE(avance.isEmpty());
    // Repeated values are fine, going back is not: 50, 50, 51 passes and 51, 50 fails.
    EXPECT_TRUE(std::is_sorted(avance.begin(), avance.end()));
    EXPECT_TRUE(avance.contains(50));   // the copy done
    EXPECT_EQ(avance.last(), 100);

    // The window shows the same figures and hides its bar at the end.
    RespaldoManualWindow w(**fx);
    w.feArchivoFuente->setText(db->path());
    w.deCarpetaRespaldo->setText(carpeta);
    QList<int> barra;
    const QString dir = qEnvironmentVariable("TARVEX_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        w.show();
    // Connected before the click, since the backup runs inside it. The signal comes when the value
    // changes, so repeated percentages arrive once.
    QObject::connect(w.AbProgressBar, &QProgressBar::valueChanged, [&](int v) {
        // Takes one picture, at the first value of 30 or more. barra still ends with the previous
        // value here: going from 29 to 31 takes it, going on to 32 does not.
        if (!dir.isEmpty() && v >= 30 && (barra.isEmpty() || barra.last() < 30))
            w.grab().save(dir + QStringLiteral("/respaldo_manual_progreso.png"));
        barra << v;
    });
    w.btnRespaldosManualClick();
    EXPECT_EQ(w.AbProgressBar->maximum(), 100);
    EXPECT_FALSE(barra.isEmpty());
    EXPECT_EQ(barra.last(), 100);
    // isHidden tells whether the bar itself was hidden, so it also works when the window is not
    // shown. isVisible would be false in that case whatever the code did.
    EXPECT_TRUE(w.AbProgressBar->isHidden());
}

TEST_F(RespaldoTest, BackupIntoTheDatabaseFolderKeepsTheDatabase)
{
    const QString dbFolder = QFileInfo(db->path()).absolutePath();
    // Taken before the backup, so the listing afterwards can be compared with it name by name.
    const QStringList antes = archivos(dbFolder);
    const qint64 tamano = QFileInfo(db->path()).size();
    RespaldoController ctl(**fx);
    const QString zip = ctl.respalda(db->path(), dbFolder, QString(), [](const QString&) {});
    ASSERT_FALSE(zip.isEmpty());
    EXPECT_TRUE(QFileInfo(db->path()).isFile());
    EXPECT_EQ(QFileInfo(db->path()).size(), tamano);
    // Only the archive was added: no copy or temporary file is left beside the database.
    QStringList esperado = antes;
    esperado << QFileInfo(zip).fileName();
    esperado.sort();
    EXPECT_EQ(archivos(dbFolder), esperado);
    EXPECT_EQ(leeZip(zip).entradas, QStringList{QFileInfo(db->path()).fileName()});
    EXPECT_FALSE(razonSocialDe(leeZip(zip).datos).isNull());
    EXPECT_TRUE(db->session().isAlive());
    EXPECT_EQ(db->session().scalar(QStringLiteral("SELECT COUNT(*) FROM Empresa")).toInt(), 1);
    // This archive lies outside carpeta, the folder that SetUp empties, so the test removes it
    // itself.
    QFile::remove(zip);
}

// The archive holds the whole database: it gets the database file's
// permissions, with or without a password, never the folder's defaults.
TEST_F(RespaldoTest, TheArchiveGetsTheDatabaseFilesPermissions)
{
    // The nine owner, group and other bits. Qt also reports what the current user may do, and
    // those extra bits depend on who runs the test, so they are masked out of the comparison.
    constexpr QFile::Permissions kBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
        | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    const QFile::Permissions original = QFileInfo(db->path()).permissions();
    const struct {
        const char* que;
        QFile::Permissions permisos;
        QString password;
    } cases[] = {
        {"solo el dueño", QFile::ReadOwner | QFile::WriteOwner, QString()},
        {"dueño y grupo", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup, QString()},
        {"con contraseña", QFile::ReadOwner | QFile::WriteOwner, QStringLiteral("clave")},
    };
    int segundo = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.que);
        // Each case moves the clock one second, giving it an archive of its own:
        // AS_20160305090801.zip, then 02 and 03.
        fx->clock.time = QDateTime(QDate(2016, 3, 5), QTime(9, 8, ++segundo));
        // Replaces the nine bits and keeps the remaining ones as they were in the original.
        ASSERT_TRUE(QFile::setPermissions(db->path(), c.permisos | (original & ~kBits)));
        RespaldoController ctl(**fx);
        const QString zip = ctl.respalda(db->path(), carpeta, c.password, [](const QString&) {});
        ASSERT_FALSE(zip.isEmpty());
        EXPECT_EQ(QFileInfo(zip).permissions() & kBits, c.permisos);
        EXPECT_EQ(leeZip(zip, c.password.toLatin1()).entradas, QStringList{QFileInfo(db->path()).fileName()});
    }
    QFile::setPermissions(db->path(), original);
}

TEST_F(RespaldoTest, AFailedCopyLeavesNoArchiveAndNoAuditRow)
{
    // A file that is not a database cannot be put in backup mode.
    const QString falso = carpeta + QStringLiteral("/falso.fdb");
    {
        QFile f(falso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    // The false database lies in carpeta, so the backup goes to a separate folder whose listing
    // has to end up empty.
    const QString destino = test::tempDir(QStringLiteral("destino-falla"));
    QDir(destino).removeRecursively();
    QDir().mkpath(destino);
    // Emptied so that the error line found below can come just from this backup.
    fx->clearLog();
    QStringList info;
    RespaldoController ctl(**fx);
    EXPECT_TRUE(ctl.respalda(falso, destino, QString(), [&](const QString& l) { info << l; }).isEmpty());
    EXPECT_EQ(info.last(), QStringLiteral("Error al crear el archivo ZIP"));
    EXPECT_TRUE(archivos(destino).isEmpty());
    EXPECT_TRUE(conceptos().isEmpty());
    EXPECT_TRUE(fx->logText().contains(QStringLiteral("|Respaldo Manual|Error al crear el archivo ZIP|")));
    QFile f(falso);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The source comes through the failed attempt byte for byte unchanged.
    EXPECT_EQ(f.readAll(), QByteArray(4096, 'x'));
}

// Goes through four states of the settings file: missing, present without values, saved from the
// window, and read back by a new window. The settings are loaded when a window is built, so each
// state needs its own window.
TEST_F(RespaldoTest, DefaultsAreStoredWithThePasswordEnciphered)
{
    QFile::remove(fx->config.rutaArchivo());
    fx->clearLog();
    {
        RespaldoManualWindow w(**fx);   // no Tarvex.ini: logged, boxes empty
        EXPECT_TRUE(w.feArchivoFuente->text().isEmpty());
        EXPECT_TRUE(fx->logText().contains(QStringLiteral("|Respaldo Manual|Error abrir el archivo Tarvex.ini")));
    }
    {
        QFile f(fx->config.rutaArchivo());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The section without any keys: the file opens, so nothing is missing but the values, and
        // the window has to fill in its defaults.
        f.write("[Respaldo]\r\n");
    }
    {
        RespaldoManualWindow w(**fx);   // empty folder: program folder + "Respaldos", created
        EXPECT_EQ(w.feArchivoFuente->text(), db->path());
        EXPECT_TRUE(QFileInfo(w.deCarpetaRespaldo->text()).isDir());
        EXPECT_EQ(w.edPassword->echoMode(), QLineEdit::Password);
        w.cbMostrarPassword->setChecked(true);
        EXPECT_EQ(w.edPassword->echoMode(), QLineEdit::Normal);
        w.cbMostrarPassword->setChecked(false);
        EXPECT_EQ(w.edPassword->echoMode(), QLineEdit::Password);
        w.deCarpetaRespaldo->setText(carpeta);
        w.edPassword->setText(QStringLiteral("clave respaldo"));
        w.btnGuardarConfiguracionClick();
        EXPECT_EQ(w.mmInfo->toPlainText(),
                  QStringLiteral("Se guardo el Password y la carpeta de respaldo por default:\n") + carpeta);
    }
    QFile f(fx->config.rutaArchivo());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The password must not stand in the file as plain text. The window built next shows that it
    // can still be recovered from what was stored.
    EXPECT_FALSE(f.readAll().contains("clave respaldo"));
    RespaldoManualWindow w(**fx);
    EXPECT_EQ(w.deCarpetaRespaldo->text(), carpeta);
    EXPECT_EQ(w.edPassword->text(), QStringLiteral("clave respaldo"));
    // Runs with nothing typed in, so the stored folder and the default database path have to be
    // enough for a backup.
    w.btnRespaldosManualClick();
    EXPECT_TRUE(QFile::exists(carpeta + QStringLiteral("/AS_20160305090704.zip")));
    const QString dir = qEnvironmentVariable("TARVEX_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        w.show();
        QTest::qWait(50);
        w.grab().save(dir + QStringLiteral("/respaldo_manual.png"));
    }
}
