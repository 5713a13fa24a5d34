/*
 * Carries the connection settings between Tarvex.ini and plain structures, so the window never
 * handles the file format itself. Reading starts from the design values and replaces them step by
 * step; saving first checks that the file exists and then writes in one call. Both directions
 * build a short-lived configuration object through the same helper.
 */
#include "dbtool/app/toolconfig.h"

#include "platform/ini/configuracion.h"
#include "shared/cipher.h"
#include "shared/db/session.h"

#include <QDir>

namespace tarvex::dbtool {

namespace {

ini::Configuracion configuracion(const QString& programFolder, const QString& defaultPassword, const QString& keyText,
                                const TextLog* log)
{
    // A copy: the replaced password and key text apply to this object only, and the program-wide
    // secrets stay as they were.
    Secrets s = secrets();
    s.passwordAdministrador = defaultPassword;
    s.claveBaseDatos = keyText;
    return ini::Configuracion(programFolder, ini::Programa::Herramienta, s, log);
}

} // namespace

ToolConnection designConnection(const QString& defaultPassword)
{
    // The database stays empty, so without a file the database box starts blank.
    ToolConnection c;
    c.server = QStringLiteral("localhost");
    c.user = QStringLiteral("sysdba");
    c.password = defaultPassword;
    c.port = ini::kPuertoDefault;
    return c;
}

QString toolIniPath(const QString& programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("Tarvex.ini"));
}

QString defaultToolDatabase(const QString& programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("DB/TarvexDH.fdb"));
}

ToolConfigRead readToolConfig(const QString& programFolder, const ToolConnection& design,
                              const QString& defaultPassword, const QString& keyText, const TextLog* log)
{
    ToolConfigRead r;
    r.values = design;
    const ini::Configuracion cfg = configuracion(programFolder, defaultPassword, keyText, log);
    const std::optional<ini::FirebirdIni> fb = cfg.leeFirebird();
    if (!fb)
        return r;
    r.iniFound = true;
    // Read before the password, so a password that cannot be deciphered does not cost the user the
    // skin.
    r.skin = cfg.leeSkin().value_or(cfg.skinDefault());

    r.values.server = fb->server;
    r.values.database = fb->dataBase;
    r.values.user = fb->userName;
    try {
        r.values.password = cfg.descifraPassword(fb->password);
    } catch (const CipherError& e) {
        // What follows the password in the file is not read.
        r.passwordError = e.message();
        return r;
    }
    r.values.port = fb->port;
    return r;
}

ToolConfigSave saveToolConfig(const QString& programFolder, const ToolConnection& values, const QString& portText,
                              const QString& keyText, QString* error)
{
    // The port is written from portText; values.port is not used here. When the file is missing,
    // *error stays untouched.
    const ini::Configuracion cfg = configuracion(programFolder, QString(), keyText, nullptr);
    if (!cfg.existe())
        return ToolConfigSave::IniMissing;
    // The main program reads a blank server as "localhost": the embedded
    // engine is stored by its name.
    if (cfg.guardaHerramienta(db::storedServer(values.server), values.database, values.user, values.password,
                              portText, error))
        return ToolConfigSave::Saved;
    return ToolConfigSave::WriteFailed;
}

} // namespace tarvex::dbtool
