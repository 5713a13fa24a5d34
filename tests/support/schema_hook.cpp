#include "tests/support/testdb.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QUuid>

#include <cstdio>

#ifdef HAVE_TARVEX_DBTOOL
#include "dbtool/creation/runner.h"
#include "dbtool/creation/write_mode.h"
#endif

namespace tarvex::test {

#ifdef HAVE_TARVEX_DBTOOL

namespace {

// Runs the real creation on `path`. Test databases write asynchronously.
bool createWithRunner(const db::ConnectionSettings& settings, QString* error)
{
    dbtool::QuietCreationObserver observer;
    dbtool::CreationRunner runner(observer);
    dbtool::CreationOptions o;
    o.settings = settings;
    o.today = QDate::currentDate();
    const dbtool::CreationResult r = runner.run(o);
    if (!r.fileCreated) {
        if (error)
            *error = observer.errors.join(QStringLiteral(" | "));
        return false;
    }
    // An incomplete schema still gives a usable file for the tables that
    // were made; the tests that need the rest fail on their own.
    if (!r.success())
        fprintf(stderr, "Aviso: base de prueba incompleta; pasos con error: %s\n",
                qPrintable(r.failedSteps.join(QStringLiteral(", "))));
    dbtool::setForcedWrites(settings, false);
    return true;
}

// The template is shared by every test binary of one build and rebuilt when
// the schema, the creation library or the date changes.
QString templateKey()
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    const dbtool::SchemaCatalog c = dbtool::fullCatalog();
    for (auto it = c.tables.cbegin(); it != c.tables.cend(); ++it)
        h.addData(it.value().toUtf8());
    for (auto it = c.generators.cbegin(); it != c.generators.cend(); ++it)
        h.addData(it.value().toUtf8());
    for (auto it = c.indexes.cbegin(); it != c.indexes.cend(); ++it)
        h.addData(it.value().toUtf8());
    for (auto it = c.numberingTriggers.cbegin(); it != c.numberingTriggers.cend(); ++it)
        h.addData(it.value().sql.toUtf8());
    for (auto it = c.seeds.cbegin(); it != c.seeds.cend(); ++it)
        for (const dbtool::Statement& s : it.value())
            h.addData((s.label + s.sql).toUtf8());
    const QString build = qEnvironmentVariable("TARVEX_BUILD_DIR");
    const QFileInfo lib(build + QStringLiteral("/dbtool/creation/libtarvex_dbtool.a"));
    h.addData(QByteArray::number(lib.lastModified().toMSecsSinceEpoch()) + QByteArray::number(lib.size()));
    h.addData(QDate::currentDate().toString(Qt::ISODate).toLatin1());
    return QString::fromLatin1(h.result().toHex().left(16));
}

// Path of a ready template, building it when needed; empty on failure.
QString templatePath(QString* error)
{
    static QString cached;
    if (!cached.isEmpty() && QFileInfo::exists(cached))
        return cached;
    QString folder = qEnvironmentVariable("TARVEX_BUILD_DIR");
    folder = folder.isEmpty() ? tempDir(QStringLiteral("template")) : folder + QStringLiteral("/test-db-template");
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("tarvex-") + templateKey() + QStringLiteral(".fdb"));
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(5 * 60 * 1000);
    if (!lock.lock()) {
        if (error)
            *error = QStringLiteral("no se pudo bloquear la plantilla ") + path;
        return {};
    }
    if (!QFileInfo::exists(path)) {
        const db::ConnectionSettings s = embeddedSettings(
            path + QStringLiteral(".") + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".tmp"));
        if (!createWithRunner(s, error)) {
            QFile::remove(s.database);
            return {};
        }
        if (!QFile::rename(s.database, path)) {
            QFile::remove(s.database);
            if (error)
                *error = QStringLiteral("no se pudo guardar la plantilla ") + path;
            return {};
        }
    }
    // Templates of earlier builds or days are no longer used.
    const QFileInfoList old = QDir(folder).entryInfoList({QStringLiteral("tarvex-*.fdb")}, QDir::Files);
    for (const QFileInfo& f : old)
        if (f.absoluteFilePath() != QFileInfo(path).absoluteFilePath()
            && f.lastModified().secsTo(QDateTime::currentDateTime()) > 3600)
            QFile::remove(f.absoluteFilePath());
    cached = path;
    return cached;
}

} // namespace

// A test database is a copy of a database made by the real creation runner.
bool buildSchema(const db::ConnectionSettings& settings, QString* error)
{
    const QString source = templatePath(error);
    if (source.isEmpty())
        return false;
    if (!QFile::copy(source, settings.database)) {
        if (error)
            *error = QStringLiteral("no se pudo copiar la plantilla a ") + settings.database;
        return false;
    }
    QFile::setPermissions(settings.database, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return true;
}

#else

// Without the creation library a test database is an empty file.
bool buildSchema(const db::ConnectionSettings& settings, QString* error)
{
    return db::createDatabase(settings, 4096, QStringLiteral("ISO8859_1"), error);
}

#endif

} // namespace tarvex::test
