/*
 * Keeps the main program's database session in step with the login values in LoginState and fills
 * that state from the database. ConnectDB() derives settings from the state and opens the session
 * when needed; the other loading and checking functions work on the session it leaves open, and
 * compruebaCreacion() closes it again when it refuses the database. Failures go to the text log,
 * and some also show a message box. When the rights or the company row cannot be read, the state
 * is left with no rights.
 */
#include "core/logic/connection.h"

#include "platform/ui/seams.h"
#include "shared/cipher.h"
#include "shared/db/accounts.h"
#include "shared/db/creation_state.h"
#include "shared/db/failure_text.h"
#include "shared/secrets.h"
#include "shared/textlog.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tarvex::core {

// An empty server in the result selects the embedded engine. The database path is passed on
// untrimmed, unlike the other texts.
db::ConnectionSettings connectionSettingsFor(const LoginState& s)
{
    db::ConnectionSettings c;
    const QString server = s.sServer.trimmed();
    c.server = db::isEmbeddedServer(server) ? QString() : server;
    c.port = s.iPort;
    c.database = s.sDataBase;
    c.user = s.sUserName.trimmed();
    c.password = s.sPassword.trimmed();
    return c;
}

// Decides whether ConnectDB() may keep the open connection. A further setting that matters to a
// connection must be compared here too, or a change of it would not cause a reopening.
static bool sameSettings(const db::ConnectionSettings& a, const db::ConnectionSettings& b)
{
    return a.server == b.server && a.port == b.port && a.database == b.database && a.user == b.user
        && a.password == b.password && a.charset == b.charset;
}

SharedConnection::SharedConnection(LoginState& state, const TextLog& log, ui::MessageBoxes& boxes)
    : m_state(state), m_log(log), m_boxes(boxes), m_session(QStringLiteral("tarvex-main"))
{
}

bool SharedConnection::ConnectDB()
{
    // Lets pending window events run before an open that may block. The settings are read
    // afterwards, so they include what those events changed.
    QCoreApplication::processEvents();
    const db::ConnectionSettings wanted = connectionSettingsFor(m_state);
    // isAlive() comes last, so the connection is probed only when it is open with the right
    // values; isOpen() alone would not notice a dropped one.
    if (m_session.isOpen() && sameSettings(m_session.settings(), wanted) && m_session.isAlive())
        return true;
    QString error;
    // Counted before the attempt, so a failed open counts as well.
    ++m_opens;
    if (m_session.open(wanted, &error))
        return true;
    // The driver's message carries no password.
    m_log.RegistraBitacoraArchivo(m_log.sello() + QStringLiteral("|Tarvex|Error al conectarse a la DB|Error: |")
                                  + error);
    m_boxes.show(nullptr, kCaptionConexion, db::failureText(db::DbAction::Connect, error), ui::MsgIcon::Error);
    return false;
}

bool SharedConnection::compruebaCreacion()
{
    QString error;
    // An empty refusal means the database may be used; `error` merely lengthens the log line.
    const QString refusal = db::creationRefusal(m_session, &error);
    if (refusal.isEmpty())
        return true;
    m_log.RegistraBitacoraArchivo(m_log.sello() + QStringLiteral("|Tarvex|Base de datos no utilizable|")
                                  + m_state.sDataBase + (error.isEmpty() ? QString() : QStringLiteral("|Error: |") + error));
    m_boxes.show(nullptr, kCaptionTarvex, refusal, ui::MsgIcon::Error);
    m_session.close();
    return false;
}

void SharedConnection::TraeEmpresa()
{
    QSqlQuery q;
    QString error;
    if (!m_session.select(q, QStringLiteral("SELECT * FROM Empresa WHERE ID = ?"), {1}, &error)) {
        m_log.RegistraBitacoraArchivo(m_log.sello() + QStringLiteral("|Empresa|Error") + error);
        m_state.sTarvexs = noRights();
        return;
    }
    // Without a row the company values and the rights stay as they were, unlike after a read
    // error.
    if (!q.next())
        return;
    const QSqlRecord rec = q.record();
    // SELECT * accepts tables with differing columns: a missing one reads as empty text, which
    // makes iBitacora 0.
    auto text = [&](const char* name) {
        const int i = rec.indexOf(QLatin1String(name));
        return i < 0 ? QString() : q.value(i).toString();
    };
    m_state.sRFC = text("RFC");
    m_state.sRazonSocial = text("RazonSocial");
    m_state.iBitacora = text("Bitacora").toInt();
    if (m_state.sRazonSocial.trimmed().isEmpty())
        m_state.sRazonSocial = QStringLiteral("Inválida");
}

bool SharedConnection::IsVersionDahua()
{
    // QSql::Tables leaves out views and system tables. The comparison ignores letter case and
    // surrounding blanks, so "USERTASKS" matches.
    const QStringList tables = m_session.database().tables(QSql::Tables);
    for (const QString& t : tables)
        if (t.trimmed().toLower() == QLatin1String("usertasks"))
            return true;
    return false;
}

// Continues from the day after the highest stored date. For a day in 2024 the end is 31 December
// 2025: a table ending on 31 December 2024 gets 365 rows, an empty one starts at 1 January 2024
// and gets 731.
bool SharedConnection::extiendeFechas(const QDate& today)
{
    const QDate last(today.year() + 1, 12, 31);
    QString error;
    // The error text tells a failed read from the NULL maximum of an empty table.
    const QVariant max = m_session.scalar(QStringLiteral("SELECT MAX(Fecha) FROM Fechas"), {}, &error);
    if (!error.isEmpty()) {
        m_log.RegistraBitacoraArchivo(m_log.sello() + QStringLiteral("|Tarvex|Error al agregar fechas|Error: |") + error);
        return false;
    }
    QDate from = max.toDate().isValid() ? max.toDate().addDays(1) : QDate(today.year(), 1, 1);
    if (from > last)
        return true;
    // All inserts share one transaction and one prepared statement, rebound for each date. `done`
    // ends the loop at the first failure, so `err` keeps that message.
    const bool ok = m_session.inTransaction(
        [&](QString* err) {
            QSqlQuery q;
            bool done = m_session.prepare(q, QStringLiteral("INSERT INTO Fechas (Fecha) VALUES (?)"), err);
            for (QDate d = from; done && d <= last; d = d.addDays(1)) {
                q.bindValue(0, db::dateValue(d));
                done = m_session.exec(q, err);
            }
            return done;
        },
        &error);
    if (!ok)
        m_log.RegistraBitacoraArchivo(m_log.sello() + QStringLiteral("|Tarvex|Error al agregar fechas|Error: |") + error);
    return ok;
}

void TraeUsuario(db::Session& session, LoginState& state, const QString& login, const Secrets& secrets,
                 const TextLog& log, ui::MessageBoxes& boxes)
{
    // Cleared first, so no restriction of an earlier login survives any of the early returns
    // below.
    state.clearRestrictions();
    if (login.toLower() == QLatin1String("sysdba")) {
        state.sTarvexs = allRights();
        return;
    }
    state.sTarvexs = noRights();
    QSqlQuery q;
    QString error;
    // An account reads its own row through the view that shows it alone;
    // the administrator reads any row of the table, and so does every
    // account of a database made before the view existed.
    const bool propio = login.trimmed().toUpper() == session.settings().user.trimmed().toUpper();
    // Three outcomes: true reads the view, false the table, and no value means the lookup itself
    // failed, which skips the select and is logged like a read error. For another user's login the
    // view is not looked up.
    std::optional<bool> vista = propio ? db::hasRelation(session, db::kVistaUsuarioActual, &error) : false;
    const QString origen = vista.value_or(false) ? db::kVistaUsuarioActual : QStringLiteral("UsuariosSistema");
    if (!vista
        || !session.select(q, QStringLiteral("SELECT Tarvexs, ClaveDepartamento, ClavePuesto, ClaveSucursal, "
                                             "ClaveCentroDeCosto FROM ") + origen + QStringLiteral(" WHERE LOWER(Login) = ?"),
                           {login.toLower()}, &error)) {
        log.RegistraBitacoraArchivo(log.sello() + QStringLiteral("|Usuarios del Sistema|Error") + error);
        state.sTarvexs = noRights();
        return;
    }
    if (!q.next())
        return;
    QString rights;
    try {
        rights = Desencripta(q.value(0).toString(), secrets.claveUsuarios);
    } catch (const CipherError&) {
        // An undecipherable text becomes empty and so ends in the length check below, with its
        // message and no rights.
        rights.clear();
    }
    // The length is measured without outer blanks, but the text is stored untrimmed, because
    // rights are looked up by position and trimming could shift them.
    if (rights.trimmed().size() < kRightsLength) {
        boxes.show(nullptr, kCaptionTarvex, QStringLiteral("Error al recuperar los tarvexs"), ui::MsgIcon::None);
        state.sTarvexs = noRights();
    } else {
        state.sTarvexs = rights;
    }
    // Loaded even when the rights were rejected; a NULL key reads as 0.
    state.iClaveDepartamentoUsuario = q.value(1).toInt();
    state.iClavePuestoUsuario = q.value(2).toInt();
    state.iClaveSucursalUsuario = q.value(3).toInt();
    state.iClaveCentroDeCostoUsuario = q.value(4).toInt();
}

} // namespace tarvex::core
