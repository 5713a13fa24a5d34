/*
 * Takes the login from its first field values to a valid connection or the end of the program.
 * inicial() fills the shared login state and the boxes from the configuration; aceptar() checks
 * the boxes, copies them into that state, connects, and then loads the user and company before the
 * command area is updated. Two flags link the steps to cerrar(): one marks a valid login, the
 * other an exit already requested, and either stops it from ending the program.
 */
#include "core/logic/login_flow.h"

#include "core/logic/audit.h"
#include "core/logic/connection.h"
#include "platform/ini/configuracion.h"
#include "platform/ui/seams.h"
#include "shared/cipher.h"
#include "shared/secrets.h"
#include "shared/textlog.h"
#include "shared/version.h"

#include <QCoreApplication>
#include <QDir>

namespace tarvex::core {

// Everything but the hooks is kept by reference, so those objects must outlive this one.
LoginFlow::LoginFlow(SharedConnection& connection, AuditTrail& audit, const ini::Configuracion& config,
                     const Secrets& secrets, const ui::Clock& clock, ui::MessageBoxes& boxes, ui::AppExit& exit,
                     Hooks hooks)
    : m_conn(connection), m_audit(audit), m_config(config), m_secrets(secrets), m_clock(clock), m_boxes(boxes),
      m_exit(exit), m_hooks(std::move(hooks))
{
}

LoginFields LoginFlow::inicial()
{
    LoginState& s = m_conn.state();
    LoginFields f;
    f.password = m_secrets.passwordLogin;
    // An empty path would make QDir mean the current directory, and the folders would be created
    // there. mkpath() also succeeds when a folder exists.
    if (!s.sRutaPrograma.isEmpty()) {
        QDir dir(s.sRutaPrograma);
        dir.mkpath(QStringLiteral("DB"));
        dir.mkpath(QStringLiteral("Bitacora"));
    }
    const auto fb = m_config.leeFirebird();
    // Without stored settings the user name and server boxes keep their defaults, and the login
    // state is left untouched.
    if (!fb)
        return f;
    s.sServer = fb->server;
    s.sDataBase = fb->dataBase;
    s.iPort = fb->port;
    f.userName = fb->userName;
    f.guardarPassword = fb->gp > 0;
    if (f.guardarPassword) {
        if (fb->password.isEmpty()) {
            f.password = m_secrets.passwordLogin;
        } else {
            try {
                // A stored password that cannot be decrypted leaves the box empty, so the window
                // still opens and the user can type it.
                f.password = Desencripta(fb->password, m_secrets.claveBaseDatos);
            } catch (const CipherError&) {
                f.password.clear();
            }
        }
    } else {
        f.password.clear();
    }
    f.server = s.sServer;
    f.dataBase = s.sDataBase;
    return f;
}

LoginOutcome LoginFlow::aceptar(const LoginFields& f)
{
    QCoreApplication::processEvents();
    // The texts are references into the caller's fields, so this table must not outlive the call.
    struct Check { const QString& text; const char* message; };
    const Check checks[] = {
        {f.userName, "¡Falta el Usuario!"},
        {f.password, "¡Falta el Password!"},
        {f.server, "¡Falta definir el Server!"},
        {f.dataBase, "¡Falta definir la Base de Datos!"},
    };
    // Only the first blank box is told, in the order of the table. Spaces alone count as blank. A
    // refusal copies nothing and does not count as an attempt.
    for (const Check& c : checks) {
        if (c.text.trimmed().isEmpty()) {
            m_boxes.show(nullptr, kCaptionTarvex, QString::fromUtf8(c.message), ui::MsgIcon::Error);
            return LoginOutcome::Refused;
        }
    }
    // Must come before ConnectDB(), which takes no arguments and works on the shared connection
    // whose state is filled here.
    copiaCampos(f);
    LoginState& s = m_conn.state();
    QCoreApplication::processEvents();

    if (!m_conn.ConnectDB()) {
        ++m_intentos;
        // The first and second failures return Failed and leave the window open; the third makes
        // the count 3 and ends the program.
        if (m_intentos > 2) {
            m_boxes.show(nullptr, kCaptionTarvex, QStringLiteral("¡Solicite una clave válida a su administrador!"),
                         ui::MsgIcon::Error);
            // Set before the exit call, so a cerrar() that follows does not request a second exit.
            m_ended = true;
            m_exit.exit(kExitLogin);
            return LoginOutcome::Ended;
        }
        return LoginOutcome::Failed;
    }
    // Another database may be chosen: not an attempt with a wrong password.
    if (!m_conn.compruebaCreacion())
        return LoginOutcome::Failed;
    if (!m_conn.IsVersionDahua()) {
        m_boxes.show(nullptr, kCaptionTarvex, QStringLiteral("Esta base de dastos no es compatible con Tarvex-Dahua"),
                     ui::MsgIcon::None);
        m_conn.close();
        m_ended = true;
        m_exit.exit(kExitLogin);
        return LoginOutcome::Ended;
    }
    m_conn.extiendeFechas(m_clock.today());

    // Reached only after the connection, creation and version checks pass. From here closing the
    // window keeps the program running, even if saving the settings fails below.
    m_conexionValida = true;
    // The hooks are optional, and calling an empty std::function would throw.
    if (m_hooks.status) {
        m_hooks.status(4, s.sDataBase);
        m_hooks.status(1, s.sUserName);
    }
    // The user must be loaded before computeVisibility(), which takes the rights string and the
    // four restriction keys from this same state.
    TraeUsuario(m_conn.session(), s, s.sUserName, m_secrets, m_conn.log(), m_boxes);
    m_conn.TraeEmpresa();
    const std::optional<int> marca = m_config.leeMarca();
    if (m_hooks.aplicaVisibilidad)
        m_hooks.aplicaVisibilidad(computeVisibility(
            s.sTarvexs,
            {s.iClaveDepartamentoUsuario, s.iClavePuestoUsuario, s.iClaveSucursalUsuario, s.iClaveCentroDeCostoUsuario},
            marca));
    // The entry is recorded only if ConnectDB() succeeds here; a failure does not undo the login.
    if (m_conn.ConnectDB())
        m_audit.RegBitacora(kConceptoIngreso, VersionPrograma());
    // GuardaINI: only an existing Tarvex.ini is written; a write that fails
    // is told, the login stands.
    QString error;
    if (m_config.existe()
        && !m_config.guardaLogin(s.sServer, s.sDataBase, s.sUserName, s.sPassword, f.guardarPassword, s.iPort,
                                 &error)) {
        m_conn.log().error(QStringLiteral("Password"), QStringLiteral("Error al guardar la configuración de la DB"),
                           error);
        m_boxes.show(nullptr, kCaptionTarvex, QStringLiteral("Error al guardar la configuración de la DB: ") + error,
                     ui::MsgIcon::Error);
    }
    return LoginOutcome::Connected;
}

bool LoginFlow::probarConexion(const LoginFields& f)
{
    if (f.dataBase.trimmed().isEmpty()) {
        m_boxes.show(nullptr, QStringLiteral("TarvexDB"), QStringLiteral("Defina una archivo válido"), ui::MsgIcon::Error);
        return false;
    }
    // The typed values replace those in the shared state even when the test fails. The attempt
    // count and the valid-login flag stay as they were, so closing the window after a successful
    // test alone still ends the program.
    copiaCampos(f);
    if (!m_conn.ConnectDB() || !m_conn.compruebaCreacion())
        return false;
    m_boxes.show(nullptr, kCaptionTarvex, QStringLiteral("La conexión con la base de datos es correcta"),
                 ui::MsgIcon::Information);
    return true;
}

void LoginFlow::copiaCampos(const LoginFields& f)
{
    LoginState& s = m_conn.state();
    // The one place a typed login name is trimmed: the connection, the
    // rights, the status bar, the audit trail and Tarvex.ini all get the name
    // the database knows.
    s.sUserName = f.userName.trimmed();
    // Kept exactly as typed, since spaces may belong to a password.
    s.sPassword = f.password;
    s.sServer = f.server;
    s.sDataBase = f.dataBase;
}

void LoginFlow::cerrar()
{
    if (!m_conexionValida && !m_ended) {
        m_ended = true;
        m_exit.exit(kExitLogin);
    }
}

} // namespace tarvex::core
