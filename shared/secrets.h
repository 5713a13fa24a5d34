#pragma once
// Every built-in key text and default password of the system, in one place.
//
// The compiled-in defaults are the shipped values. An installation overrides
// them without recompiling, in this order (later wins):
//   1. the file "TarvexSecretos.ini" in the program folder, lines "Name=Value"
//      (an optional "[Secretos]" header, ';' comments; Windows-1252);
//   2. environment variables TARVEX_<NAME> (e.g. TARVEX_CLAVEBASEDATOS).
// Names (case-insensitive): ClaveBaseDatos, ClaveUsuarios, PasswordLogin,
// PasswordAdministrador. A blank value keeps the previous one.
//
// Changing a key text makes values stored under the old key unreadable:
// keep the defaults on installations that already hold enciphered values.
// None of these values is ever written to the text log or shown. The file
// holds them in clear: give it the same access rights as the program folder.
#include <QString>

namespace tarvex {

struct Secrets {
    // Key text of database passwords (Tarvex.ini "Firebird", "FirebirdNOI",
    // "Respaldo", the company list).
    QString claveBaseDatos = QStringLiteral("B60C17");
    // Key text of the system users' passwords and rights strings.
    QString claveUsuarios = QStringLiteral("C51D9F03");
    // Main program: default login password (initial text of the login box).
    QString passwordLogin = QStringLiteral("quelmo");
    // Default database administrator password: setup tool, payroll link
    // window, importer of older databases.
    QString passwordAdministrador = QStringLiteral("plumbhorn");

    // The compiled-in values only.
    static Secrets defaults();
    // Defaults, then the file in programFolder (if any), then the environment.
    static Secrets load(const QString& programFolder);
};

// The process-wide values: on first use Secrets::load of the running
// program's folder (defaults and environment only when no application object
// exists yet). setSecrets replaces them (tests, or a program that keeps its
// folder elsewhere).
const Secrets& secrets();
void setSecrets(const Secrets& s);

} // namespace tarvex
