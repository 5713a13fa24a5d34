#pragma once
// The manual backup of a company database: the stored defaults (Tarvex.ini,
// "Respaldo"), the refusals, a consistent copy of the database file taken by
// the engine's backup mode, and the zip archive "AS_yyyyMMddHHmmss.zip" with
// the copy as its only entry under the file's bare name, optionally AES-256
// protected. The live database file is never written, moved or deleted.
#include <QDateTime>
#include <QString>
#include <functional>

namespace tarvex::core {
struct CoreServices;
}

namespace tarvex::admin {

struct RespaldoDefaults {
    QString archivo;    // the database file of the current login
    QString carpeta;    // the stored folder, or program folder + "Respaldos"
    QString password;   // deciphered
};

class RespaldoController {
public:
    explicit RespaldoController(core::CoreServices& services);

    // The boxes' values when the window opens; all empty when Tarvex.ini does
    // not exist (logged). An empty stored folder becomes the program folder +
    // "Respaldos", created when missing (empty when it cannot be made).
    RespaldoDefaults cargaDefaults() const;

    // Stores DB, Carpeta and Password (enciphered). False (logged) when
    // Tarvex.ini does not exist.
    bool guardaDefaults(const QString& archivo, const QString& carpeta, const QString& password) const;

    // The refusal message for the boxes, empty when the backup may run.
    static QString validaRespaldo(const QString& archivo, const QString& carpeta);

    // The archive name of a moment: "AS_" + yyyyMMddHHmmss + ".zip".
    static QString nombreArchivo(const QDateTime& when);

    // Runs the backup (after validaRespaldo). `info` receives the window's
    // information lines. Answers the archive's full name, or empty on failure
    // (logged, no archive left behind, no audit row).
    QString respalda(const QString& archivo, const QString& carpeta, const QString& password,
                     const std::function<void(const QString&)>& info);

    // How far the backup is, 0 to 100: the copy of the file's bytes up to
    // 50, the archive after it. Called often; the window repaints in it.
    std::function<void(int percent)> progreso;

private:
    bool copiaConsistente(const QString& archivo, const QString& destino, QString* error);
    core::CoreServices& m_services;
};

} // namespace tarvex::admin
