#pragma once
// A fresh company database for one subcommand run, created by the setup
// tool's creation runner in a temporary folder and opened.
#include "dbtool/creation/runner.h"
#include "shared/db/session.h"

#include <QDir>
#include <QTemporaryDir>

namespace tarvex::dev {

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
    o.settings.database = dir.filePath(QStringLiteral("tarvex.fdb"));
    o.settings.user = qEnvironmentVariable("ISC_USER", QStringLiteral("SYSDBA"));
    o.settings.password = qEnvironmentVariable("ISC_PASSWORD");
    o.today = today;
    const dbtool::CreationResult r = runner.run(o);
    if (!r.success()) {
        *error = QStringLiteral("la creación de la base de datos falló: ") + observer.errors.join(QStringLiteral(" | "));
        return false;
    }
    return session.open(o.settings, error);
}

} // namespace tarvex::dev
