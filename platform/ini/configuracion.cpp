/*
 * Reads and writes Tarvex.ini one section at a time, with typed values and per-program defaults.
 * Each reader and writer opens the file afresh through abre, so no settings are cached between
 * calls. A writer changes its own keys in the loaded document and then saves the whole of it,
 * which keeps the other sections. Passwords are enciphered on the way out; leeFirebird and
 * leeFirebirdNoi hand back the stored text for the caller to decipher, while leeRespaldo deciphers
 * it itself.
 */
#include "platform/ini/configuracion.h"
#include "shared/cipher.h"
#include "shared/textlog.h"
#include "shared/tools.h"

#include <QDir>

namespace tarvex::ini {

namespace {
// Section names, each shared by a reader and its writer so that both address the same section.
const QString kFirebird = QStringLiteral("Firebird");
const QString kTarvex = QStringLiteral("Tarvex");
const QString kRespaldo = QStringLiteral("Respaldo");
const QString kNoi = QStringLiteral("FirebirdNOI");

bool blank(const std::optional<QString>& v)
{
    return !v || v->trimmed().isEmpty();
}

// An integer key: blank or not a number gives the default.
int entero(const IniFile& ini, const QString& section, const QString& key, int def)
{
    if (blank(ini.value(section, key)))
        return def;
    return ini.readInteger(section, key, def);
}

// A server port: outside 1..65535 (or not a number) gives 3050.
int puerto(const IniFile& ini, const QString& section)
{
    // The range test is needed on top of the default in entero: "abc" already comes back as 3050,
    // but "70000" is a good integer and only fails the test on the next line.
    const int p = entero(ini, section, QStringLiteral("Port"), kPuertoDefault);
    return p >= 1 && p <= 65535 ? p : kPuertoDefault;
}
} // namespace

// The test looks at the trimmed text, the answer is the untrimmed one: a value stored in quotes
// with a space at each end keeps both spaces, while one of spaces alone gives def. Callers that
// want blank turned into empty pass QString() as def.
QString NoVacio(const std::optional<QString>& v, const QString& def)
{
    return blank(v) ? def : *v;
}

// Reads nothing from disk. The log is borrowed, not owned, and has to outlive this object; null
// means no logging.
Configuracion::Configuracion(QString programFolder, Programa programa, Secrets secrets, const TextLog* log)
    : m_programFolder(std::move(programFolder)), m_programa(programa), m_secrets(std::move(secrets)), m_log(log)
{
}

QString Configuracion::rutaArchivo() const
{
    return QDir(m_programFolder).filePath(QStringLiteral("Tarvex.ini"));
}

bool Configuracion::existe() const
{
    // True also for a file that abre then refuses or cannot open, so it does not promise that the
    // readers will answer.
    return IniFile(rutaArchivo()).fileExists();
}

QString Configuracion::dataBaseDefault() const
{
    return QDir(m_programFolder).filePath(m_programa == Programa::Principal
                                              ? QStringLiteral("DB/TarvexDB.fdb")
                                              : QStringLiteral("DB/TarvexDH.fdb"));
}

QString Configuracion::passwordDefault() const
{
    return m_programa == Programa::Principal ? m_secrets.passwordLogin : m_secrets.passwordAdministrador;
}

QString Configuracion::skinDefault() const
{
    return m_programa == Programa::Principal ? QStringLiteral("Office2010Blue") : QStringLiteral("Blue");
}

QString Configuracion::carpetaRespaldosDefault() const
{
    return QDir(m_programFolder).filePath(QStringLiteral("Respaldos"));
}

// Hands out a loaded document of the caller's own: changes to it reach the disk only through its
// save. A missing, unreadable or refused file all end in nullopt with the reason in *error; the
// log hears only of a file that is there and still did not load.
std::optional<IniFile> Configuracion::abre(QString* error) const
{
    IniFile ini(rutaArchivo());
    QString why;
    if (ini.load(&why))
        return ini;
    // A missing file is the usual case and goes unremarked.
    if (ini.fileExists() && m_log)
        m_log->error(m_programa == Programa::Principal ? QStringLiteral("Tarvex") : QStringLiteral("TarvexDB"),
                     QStringLiteral("Error al leer el archivo Tarvex.ini"), why);
    if (error)
        *error = why;
    return std::nullopt;
}

std::optional<FirebirdIni> Configuracion::leeFirebird() const
{
    const auto ini = abre();
    if (!ini)
        return std::nullopt;
    FirebirdIni f;
    f.server = NoVacio(ini->value(kFirebird, QStringLiteral("Server")), serverDefault());
    f.dataBase = NoVacio(ini->value(kFirebird, QStringLiteral("DataBase")), dataBaseDefault());
    f.userName = NoVacio(ini->value(kFirebird, QStringLiteral("UserName")), userNameDefault());
    // Passed on as stored, so a text that does not decipher cannot make this reader throw; the
    // caller meets CipherError in descifraPassword.
    f.password = NoVacio(ini->value(kFirebird, QStringLiteral("Password")), QString());
    f.gp = entero(*ini, kFirebird, QStringLiteral("GP"), 0);
    f.port = puerto(*ini, kFirebird);
    return f;
}

QString Configuracion::descifraPassword(const QString& stored) const
{
    if (stored.trimmed().isEmpty())
        return passwordDefault();
    // Has to use the same key text as the Encripta calls in the writers, or saved passwords no
    // longer read back.
    return Desencripta(stored, m_secrets.claveBaseDatos);
}

bool Configuracion::guardaLogin(const QString& server, const QString& dataBase, const QString& userName,
                                const QString& password, bool guardarPassword, int port, QString* error) const
{
    // Both abre and save fill *error, and only on failure. All keys are changed in memory and go
    // out in the single save at the end, so a file that does not load is left untouched.
    auto ini = abre(error);
    if (!ini)
        return false;
    ini->writeString(kFirebird, QStringLiteral("Server"), server);
    ini->writeString(kFirebird, QStringLiteral("DataBase"), dataBase);
    ini->writeString(kFirebird, QStringLiteral("UserName"), userName);
    ini->writeString(kFirebird, QStringLiteral("Password"), Encripta(password, m_secrets.claveBaseDatos));
    // Derived from the same clear password as the line above, so the two keys are written in step.
    ini->writeString(kFirebird, QStringLiteral("SP"), EncriptaSP(password));
    ini->writeString(kFirebird, QStringLiteral("GP"), guardarPassword ? QStringLiteral("1") : QStringLiteral("0"));
    // Stored without a range check; the check is made on reading, so a port of 0 is saved as "0"
    // and leeFirebird answers 3050.
    ini->writeInteger(kFirebird, QStringLiteral("Port"), port);
    return ini->save(error);
}

bool Configuracion::guardaHerramienta(const QString& server, const QString& dataBase, const QString& userName,
                                      const QString& password, const QString& portText, QString* error) const
{
    auto ini = abre(error);
    if (!ini)
        return false;
    // Here "Firebird" is the value of a key, not the section name that kFirebird holds.
    ini->writeString(QStringLiteral("DB"), QStringLiteral("DataBase"), QStringLiteral("Firebird"));
    ini->writeString(kFirebird, QStringLiteral("Server"), server);
    ini->writeString(kFirebird, QStringLiteral("DataBase"), dataBase);
    ini->writeString(kFirebird, QStringLiteral("UserName"), userName);
    ini->writeString(kFirebird, QStringLiteral("Password"), Encripta(password, m_secrets.claveBaseDatos));
    // Free text from the caller: "abc" is saved as it stands and reads back as 3050.
    ini->writeString(kFirebird, QStringLiteral("Port"), portText);
    return ini->save(error);
}

std::optional<QString> Configuracion::leeSkin() const
{
    const auto ini = abre();
    if (!ini)
        return std::nullopt;
    return NoVacio(ini->value(kTarvex, QStringLiteral("Skin")), skinDefault());
}

bool Configuracion::guardaSkin(const QString& skin) const
{
    auto ini = abre();
    if (!ini)
        return false;
    ini->writeString(kTarvex, QStringLiteral("Skin"), skin);
    return ini->save();
}

std::optional<int> Configuracion::leeMarca() const
{
    const auto ini = abre();
    if (!ini)
        return std::nullopt;
    // Two levels of absence: no file gives nullopt, a missing or non-numeric key gives 2. Other
    // integers pass without a range check, so "-1" comes back as -1.
    return entero(*ini, kTarvex, QStringLiteral("Marca"), 2);
}

std::optional<int> Configuracion::leeAdms() const
{
    const auto ini = abre();
    if (!ini)
        return std::nullopt;
    return entero(*ini, kTarvex, QStringLiteral("ADMS"), 0);
}

bool Configuracion::guardaAdms(int adms) const
{
    auto ini = abre();
    if (!ini)
        return false;
    ini->writeInteger(kTarvex, QStringLiteral("ADMS"), adms);
    return ini->save();
}

std::optional<RespaldoIni> Configuracion::leeRespaldo() const
{
    const auto ini = abre();
    if (!ini)
        return std::nullopt;
    RespaldoIni r;
    r.carpeta = NoVacio(ini->value(kRespaldo, QStringLiteral("Carpeta")), QString());
    const QString stored = NoVacio(ini->value(kRespaldo, QStringLiteral("Password")), QString());
    // An empty text is not deciphered and leaves the password empty; unlike descifraPassword, no
    // program default steps in.
    if (!stored.isEmpty()) {
        try {
            r.password = Desencripta(stored, m_secrets.claveBaseDatos);
        } catch (const CipherError&) {
            r.password = stored;   // written by hand or by an older version
        }
    }
    return r;
}

bool Configuracion::guardaRespaldo(const QString& dataBase, const QString& carpeta, const QString& password) const
{
    auto ini = abre();
    if (!ini)
        return false;
    ini->writeString(kRespaldo, QStringLiteral("DB"), dataBase);
    ini->writeString(kRespaldo, QStringLiteral("Carpeta"), carpeta);
    ini->writeString(kRespaldo, QStringLiteral("Password"), Encripta(password, m_secrets.claveBaseDatos));
    return ini->save();
}

std::optional<FirebirdNoiIni> Configuracion::leeFirebirdNoi() const
{
    const auto ini = abre();
    if (!ini)
        return std::nullopt;
    FirebirdNoiIni f;
    f.server = NoVacio(ini->value(kNoi, QStringLiteral("Server")), serverDefault());
    // Goes through as stored, with no NoVacio: dataBaseDefault names the program's own database,
    // so it is not offered for this link.
    f.dataBase = ini->readString(kNoi, QStringLiteral("DataBase"));
    f.userName = NoVacio(ini->value(kNoi, QStringLiteral("UserName")), userNameDefault());
    f.password = ini->readString(kNoi, QStringLiteral("Password"));
    f.port = puerto(*ini, kNoi);
    return f;
}

bool Configuracion::guardaFirebirdNoi(const QString& server, const QString& dataBase, const QString& userName,
                                      const QString& password, const QString& portText) const
{
    auto ini = abre();
    if (!ini)
        return false;
    ini->writeString(kNoi, QStringLiteral("Server"), server);
    ini->writeString(kNoi, QStringLiteral("DataBase"), dataBase);
    ini->writeString(kNoi, QStringLiteral("UserName"), userName);
    // Blanks around the password are dropped before enciphering, so " abc " is saved as "abc"; the
    // other writers encipher the text as given.
    ini->writeString(kNoi, QStringLiteral("Password"), Encripta(password.trimmed(), m_secrets.claveBaseDatos));
    ini->writeString(kNoi, QStringLiteral("Port"), portText);
    return ini->save();
}

} // namespace tarvex::ini
