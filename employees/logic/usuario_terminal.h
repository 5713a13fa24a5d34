#pragma once
// The terminal side of an employee: the UsuariosTerminal row whose ID is the
// employee key (created with the devices' fixed defaults), its face picture
// and the employee's first photo. JPEG only: that is what the terminals and
// the device server exchange.
#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>

namespace tarvex {
class TextLog;
namespace db {
class Session;
}
} // namespace tarvex

namespace tarvex::employees {

// Log line of a terminal-user row the employee save could not create.
inline const QString kErrorInicializarUsuario =
    QStringLiteral("|Empleados|Error al inicializar al empleado en la tabla de UsuariosTerminal");
inline const QString kFotoNoSoportada = QStringLiteral("Formato de foto no soportado. Use JPG");
inline const QString kFiltroFoto =
    QStringLiteral("All (*.jpg *.jpeg);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg)");
inline const QString kErrorFoto = QStringLiteral("Error al actualizar la foto del usuario, consulte la bitácora");

// Validity limits written into every new row.
QDateTime inicioValidezTerminal();
QDateTime finValidezTerminal();

// Whether the bytes are a JPEG picture Qt can decode.
bool esJpeg(const QByteArray& bytes);

// Log line of a terminal-user row that could not be inserted.
inline const QString kErrorActualizarUsuario = QStringLiteral("Error al actualizar el Usuario de la Terminal en la DB");

// Inserts the terminal-user row of an employee with the fixed device
// defaults, in its own transaction; false and *error when it fails (nothing
// logged: callers log under their own area).
bool insertaUsuarioTerminal(db::Session& session, int ID, const QString& Nombre, const QDateTime& ahora,
                            QString* error);
// The same row inside the transaction the caller has begun (imports write
// many employees in one).
bool insertaUsuarioTerminalEnCurso(db::Session& session, int ID, const QString& Nombre, const QDateTime& ahora,
                                   QString* error);

class UsuarioTerminal {
public:
    UsuarioTerminal(db::Session& session, const TextLog& log);

    // Count of rows with the ID above 0; a failed query is logged and answers
    // false (with *ok false).
    bool ExisteID(int ID, bool* ok = nullptr);
    // The row with the fixed device defaults, in its own transaction.
    bool InsertUsuario(int ID, const QString& Nombre, const QDateTime& ahora);
    // The face picture decoded as JPEG; a null image for no row, no face or
    // a picture in another format (that one logged).
    QImage TraeFoto(int ID);
    // Foto1 = the bytes and FotoActiva = 1 for the row of the ID, in its own
    // transaction. A row that is not there counts as a failure.
    bool UpdateFoto(int ID, const QByteArray& foto);

private:
    db::Session& m_session;
    const TextLog& m_log;
};

} // namespace tarvex::employees
