#pragma once
// The settings both programs keep in Tarvex.ini (program folder), typed.
// Every reader answers std::nullopt and every writer false when the file does
// not exist: neither program ever creates it. A value that is blank after
// trimming counts as missing and takes the default; other values are used as
// read. An integer that is not a number takes the key's default; a port
// outside 1..65535 takes 3050. A file that exists but is refused (see
// IniFile) is read as missing and written never; the refusal goes to the
// text log when one is given.
#include "platform/ini/inifile.h"
#include "shared/secrets.h"

#include <QString>
#include <optional>

namespace tarvex {
class TextLog;
}

namespace tarvex::ini {

// Which program reads: the defaults differ.
enum class Programa { Principal, Herramienta };

inline constexpr int kPuertoDefault = 3050;

// Section "Firebird" as read.
struct FirebirdIni {
    QString server;     // "localhost"
    QString dataBase;   // program folder + "DB/TarvexDB.fdb" (main) or "DB/TarvexDH.fdb" (tool)
    QString userName;   // "sysdba"
    QString password;   // stored (enciphered) text; empty when blank or missing
    int gp = 0;         // main program: above 0 fills in the stored password
    int port = kPuertoDefault;
};

// Section "FirebirdNOI" (payroll link) as read.
struct FirebirdNoiIni {
    QString server;     // "localhost"
    QString dataBase;   // as stored (may be empty)
    QString userName;   // "sysdba"
    QString password;   // stored (enciphered) text; empty when blank or missing
    int port = kPuertoDefault;
};

// Section "Respaldo" as read.
struct RespaldoIni {
    QString carpeta;    // as stored; empty when blank (the caller picks program folder + "Respaldos")
    QString password;   // deciphered; a stored text that does not decipher is used unchanged
};

class Configuracion {
public:
    Configuracion(QString programFolder, Programa programa, Secrets secrets = tarvex::secrets(),
                  const TextLog* log = nullptr);

    QString rutaArchivo() const;   // <program folder>/Tarvex.ini
    bool existe() const;

    // Defaults of this program.
    QString serverDefault() const { return QStringLiteral("localhost"); }
    QString dataBaseDefault() const;
    QString userNameDefault() const { return QStringLiteral("sysdba"); }
    QString passwordDefault() const;   // login default (main) or administrator default (tool)
    QString skinDefault() const;       // "Office2010Blue" (main) or "Blue" (tool)
    QString carpetaRespaldosDefault() const;   // program folder + "Respaldos" (not created here)

    // --- "Firebird" ---
    std::optional<FirebirdIni> leeFirebird() const;
    // The clear password of a stored one: empty stored text gives the
    // program's default password; otherwise Desencripta with the database
    // key text (throws CipherError when it does not decipher).
    QString descifraPassword(const QString& stored) const;
    // Login (main program): Server, DataBase, UserName, Password (enciphered),
    // SP (scrambled), GP ("1"/"0"), Port. Only these keys are touched.
    // False with the reason in *error when the file is missing, refused or
    // cannot be written.
    bool guardaLogin(const QString& server, const QString& dataBase, const QString& userName,
                     const QString& password, bool guardarPassword, int port, QString* error = nullptr) const;
    // Setup tool: section "DB" key "DataBase" = "Firebird", then Server,
    // DataBase, UserName, Password (enciphered), Port (the text as shown).
    bool guardaHerramienta(const QString& server, const QString& dataBase, const QString& userName,
                           const QString& password, const QString& portText, QString* error = nullptr) const;

    // --- "Tarvex" ---
    std::optional<QString> leeSkin() const;          // blank -> skinDefault()
    bool guardaSkin(const QString& skin) const;
    std::optional<int> leeMarca() const;             // default 2
    std::optional<int> leeAdms() const;              // default 0
    bool guardaAdms(int adms) const;

    // --- "Respaldo" ---
    std::optional<RespaldoIni> leeRespaldo() const;
    // DB := dataBase, Carpeta := carpeta, Password := password enciphered.
    bool guardaRespaldo(const QString& dataBase, const QString& carpeta, const QString& password) const;

    // --- "FirebirdNOI" ---
    std::optional<FirebirdNoiIni> leeFirebirdNoi() const;
    // Server, DataBase, UserName, Port as given; Password trimmed and enciphered.
    bool guardaFirebirdNoi(const QString& server, const QString& dataBase, const QString& userName,
                           const QString& password, const QString& portText) const;

    const Secrets& secrets() const { return m_secrets; }

private:
    std::optional<IniFile> abre(QString* error = nullptr) const;

    QString m_programFolder;
    Programa m_programa;
    Secrets m_secrets;
    const TextLog* m_log = nullptr;
};

// A value read from Tarvex.ini: empty when blank after trimming, else as read.
QString NoVacio(const std::optional<QString>& v, const QString& def);

} // namespace tarvex::ini
