#pragma once
#include "core/logic/login_state.h"
#include "shared/db/session.h"

#include <QDate>
#include <QString>

namespace tarvex {
class TextLog;
struct Secrets;
namespace ui {
class MessageBoxes;
}
} // namespace tarvex

namespace tarvex::core {

// Caption of the connection error box.
inline const QString kCaptionConexion = QStringLiteral("Tarvex 3");
// Caption of the main program's plain message boxes and most of its boxes.
inline const QString kCaptionTarvex = QStringLiteral("Tarvex");
// The server text of the embedded engine (the rule: db::isEmbeddedServer).
using db::kServidorEmbebido;

// The connection settings of the current login values: user and password
// trimmed; a server text that db::isEmbeddedServer() accepts means the
// embedded engine.
db::ConnectionSettings connectionSettingsFor(const LoginState& s);

// The one database connection all windows of the main program share.
class SharedConnection {
public:
    SharedConnection(LoginState& state, const TextLog& log, ui::MessageBoxes& boxes);

    // Makes sure the shared connection is open with the current login values.
    // An open, working connection with the same values is kept as it is (the
    // other windows keep working on it); a closed or broken one, or one made
    // with other values, is opened again. On failure: one text-log line and
    // the error box "Error al conectarse a la DB: " + message; answers false.
    bool ConnectDB();

    // A database whose creation did not finish (or whose mark cannot be
    // read) is refused: one text-log line, an error box saying to create it
    // again, and the connection is closed. Databases of earlier
    // installations, without the mark, pass.
    bool compruebaCreacion();

    db::Session& session() { return m_session; }
    LoginState& state() { return m_state; }
    const TextLog& log() const { return m_log; }

    // Loads the Empresa row with ID 1 into sRFC, sRazonSocial and iBitacora.
    // On a read error every right is withdrawn.
    void TraeEmpresa();
    // True when the connected database has a table named UserTasks.
    bool IsVersionDahua();
    // Adds the dates missing in Fechas so that it covers every date up to
    // 31 December of the year after `today`. Answers false (and logs) when
    // the dates could not be written.
    bool extiendeFechas(const QDate& today);
    // Closes the connection (the system-user window runs user statements
    // without it).
    void close() { m_session.close(); }

    // How many times the connection was (re)opened; tests use it.
    int openCount() const { return m_opens; }

private:
    LoginState& m_state;
    const TextLog& m_log;
    ui::MessageBoxes& m_boxes;
    db::Session m_session;
    int m_opens = 0;
};

// Loads the rights string and restriction keys of a login into `state`.
// "sysdba" in any letter case gets every right; a login without a row in
// UsuariosSistema gets none. The stored rights are deciphered with the
// system-user key text.
void TraeUsuario(db::Session& session, LoginState& state, const QString& login, const Secrets& secrets,
                 const TextLog& log, ui::MessageBoxes& boxes);

} // namespace tarvex::core
