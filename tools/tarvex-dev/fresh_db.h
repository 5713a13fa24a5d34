#pragma once
// The databases a subcommand works on: one named on the command line, with
// the login from ISC_USER / ISC_PASSWORD, or a fresh company database for
// one run, created by the setup tool's creation runner in a temporary folder.
#include "dbtool/creation/runner.h"
#include "shared/db/session.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>

namespace tarvex::dev {

// The database file at `path` with the login from ISC_USER (SYSDBA when
// unset) and ISC_PASSWORD.
inline db::ConnectionSettings conexionDe(const QString& path)
{
    db::ConnectionSettings s;
    s.database = path;
    s.user = qEnvironmentVariable("ISC_USER", QStringLiteral("SYSDBA"));
    s.password = qEnvironmentVariable("ISC_PASSWORD");
    return s;
}

// Opens the database at `path`; on failure writes "<comando>: <error>" to
// `err` and answers false.
inline bool abreBase(const QString& path, db::Session& session, QTextStream& err, const char* comando)
{
    QString error;
    if (session.open(conexionDe(path), &error))
        return true;
    err << comando << ": " << error << '\n';
    return false;
}

// `today` is the creation date (its year decides the generated rows).
inline bool abreBaseNueva(const QTemporaryDir& dir, const QDate& today, db::Session& session, QString* error)
{
    if (!dir.isValid()) {
        *error = QStringLiteral("no se pudo crear una carpeta temporal");
        return false;
    }
    dbtool::QuietCreationObserver observer;
    dbtool::CreationRunner runner(observer);
    dbtool::CreationOptions o;
    o.settings = conexionDe(dir.filePath(QStringLiteral("tarvex.fdb")));
    o.today = today;
    const dbtool::CreationResult r = runner.run(o);
    if (!r.success()) {
        *error = QStringLiteral("la creación de la base de datos falló: ") + observer.errors.join(QStringLiteral(" | "));
        return false;
    }
    return session.open(o.settings, error);
}

} // namespace tarvex::dev
