#include "dbtool/app/toolconfig.h"

#include "platform/ini/configuracion.h"
#include "shared/cipher.h"

#include <QDir>

namespace tarvex::dbtool {

namespace {

ini::Configuracion configuracion(const QString& programFolder, const QString& defaultPassword, const QString& keyText)
{
    Secrets s = secrets();
    s.passwordAdministrador = defaultPassword;
    s.claveBaseDatos = keyText;
    return ini::Configuracion(programFolder, ini::Programa::Herramienta, s);
}

} // namespace

ToolConnection designConnection(const QString& defaultPassword)
{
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
                              const QString& defaultPassword, const QString& keyText)
{
    ToolConfigRead r;
    r.values = design;
    const ini::Configuracion cfg = configuracion(programFolder, defaultPassword, keyText);
    const std::optional<ini::FirebirdIni> fb = cfg.leeFirebird();
    if (!fb)
        return r;
    r.iniFound = true;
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
    const ini::Configuracion cfg = configuracion(programFolder, QString(), keyText);
    if (!cfg.existe())
        return ToolConfigSave::IniMissing;
    if (cfg.guardaHerramienta(values.server, values.database, values.user, values.password, portText))
        return ToolConfigSave::Saved;
    if (error)
        *error = QStringLiteral("No se pudo escribir el archivo ") + QDir::toNativeSeparators(cfg.rutaArchivo());
    return ToolConfigSave::WriteFailed;
}

} // namespace tarvex::dbtool
