#pragma once
// The setup tool's part of Tarvex.ini: reading the connection settings when
// the window starts and writing them back after a good connection test or a
// complete creation. No widgets here.
#include <QString>

namespace tarvex {
class TextLog;
}

namespace tarvex::dbtool {

// The values of the connection boxes of the tool window.
struct ToolConnection {
    QString server;
    QString database;
    QString user;
    QString password;   // plain text, only in memory
    int port = 3050;
};

// The boxes as the window shows them before anything is read.
ToolConnection designConnection(const QString& defaultPassword);

// The file beside the program: programFolder + "Tarvex.ini".
QString toolIniPath(const QString& programFolder);

// The database file the tool proposes: programFolder + "DB/TarvexDH.fdb".
QString defaultToolDatabase(const QString& programFolder);

// What the window start reads from Tarvex.ini.
struct ToolConfigRead {
    bool iniFound = false;
    // The skin to apply: the "Skin" of section "Tarvex", "Blue" when blank;
    // empty when there is no file (the window keeps its own look).
    QString skin;
    // The boxes after reading. Without the file: the design values.
    ToolConnection values;
    // Set when the stored password could not be deciphered: the cipher's
    // message. The values then hold what was read before the password
    // (server, database, user); password and port keep the design values.
    QString passwordError;
};

// Reads section "Firebird" (and the skin) of Tarvex.ini in programFolder. A
// file that is refused (too large, text not in its encoding) reads as missing
// and its refusal goes to `log`.
// A key whose value is blank takes its default; a non-blank value is used as
// stored. A port that is not a whole number from 1 to 65535 gives 3050.
ToolConfigRead readToolConfig(const QString& programFolder, const ToolConnection& design,
                              const QString& defaultPassword, const QString& keyText, const TextLog* log = nullptr);

enum class ToolConfigSave {
    Saved,
    IniMissing,    // the tool never creates Tarvex.ini
    WriteFailed,   // the file exists but was refused or could not be written
};

// Writes "DB"/"DataBase" = "Firebird", then "Firebird": Server (the embedded
// engine by its name, db::storedServer), DataBase, UserName, Password
// (enciphered with keyText) and Port (portText, the port box's text). No other key or section is touched. On WriteFailed *error
// holds the reason (never the password).
ToolConfigSave saveToolConfig(const QString& programFolder, const ToolConnection& values,
                              const QString& portText, const QString& keyText, QString* error = nullptr);

} // namespace tarvex::dbtool
