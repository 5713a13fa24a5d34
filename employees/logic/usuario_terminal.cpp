// The employee's terminal-user row and photos.
#include "employees/logic/usuario_terminal.h"

#include "shared/db/session.h"
#include "shared/textlog.h"

#include <QBuffer>
#include <QImageReader>
#include <QSqlQuery>

namespace tarvex::employees {

// Creates and checks an employee's row in UsuariosTerminal and handles its pictures. An insert
// passes through three layers: the class method logs, the free function opens the transaction, and
// the EnCurso variant runs the statement inside a transaction already begun. The free functions
// hand their error text back without logging it, so a failure is logged once, by the caller.
// TraeFoto reads the Face column while UpdateFoto writes Foto1, so the two do not see each other's
// data.
QDateTime inicioValidezTerminal()
{
    return QDateTime(QDate(2020, 1, 1), QTime(0, 0, 0, 1));
}

// Ends on the last millisecond of the day, so 31 December 2040 counts whole. Like the start, it is
// local time, because no time zone is given.
QDateTime finValidezTerminal()
{
    return QDateTime(QDate(2040, 12, 31), QTime(23, 59, 59, 999));
}

// Content detection is off and the handler is fixed to jpeg, so a PNG is refused even though Qt
// could read it. canRead looks only at the start of the data; the full read then rejects a picture
// that cannot be decoded.
bool esJpeg(const QByteArray& bytes)
{
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    QImageReader r(&b, "jpeg");
    r.setDecideFormatFromContent(false);
    return r.canRead() && !r.read().isNull();
}

UsuarioTerminal::UsuarioTerminal(db::Session& session, const TextLog& log) : m_session(session), m_log(log) {}

bool UsuarioTerminal::ExisteID(int ID, bool* ok)
{
    QString err;
    const QVariant v =
        m_session.scalar(QStringLiteral("SELECT COUNT(*) FROM UsuariosTerminal WHERE ID = ?"), {ID}, &err);
    if (ok)
        *ok = v.isValid();
    // COUNT(*) returns a row even when no ID matches, so an invalid value means a failed query,
    // not a missing user.
    if (!v.isValid()) {
        m_log.errorArea(QStringLiteral("Error al leer la tabla UsuariosTerminal"), err);
        return false;
    }
    return v.toInt() > 0;
}

bool insertaUsuarioTerminalEnCurso(db::Session& session, int ID, const QString& Nombre, const QDateTime& ahora,
                                   QString* error)
{
    // The seven values bind by position. ahora is used three times, for UltimaActualizacion,
    // StartTimeInPeriodOfValidity and UpdateTime, so these agree within a row.
    return session.exec(
        QStringLiteral("INSERT INTO UsuariosTerminal (ID, UltimaActualizacion, Name, UserType, UserStatus, UserTime, "
                       "Psw, Card, DoorNum, TimeSectionNum, SpecialDaysScheduleNum, ValidBeginTime, ValidEndTime, "
                       "Authority, Department, UserTimeSectionsNum, StartTimeInPeriodOfValidity, AuthOverdueTime, "
                       "HolidayGroupIndex, UpdateTime) "
                       "VALUES (?, ?, ?, 0, 0, 1, '', '', 1, 1, 1, ?, ?, 0, '', 0, ?, 0, 0, ?)"),
        {ID, db::timestampValue(ahora), Nombre, db::timestampValue(inicioValidezTerminal()),
         db::timestampValue(finValidezTerminal()), db::timestampValue(ahora), db::timestampValue(ahora)},
        error);
}

bool insertaUsuarioTerminal(db::Session& session, int ID, const QString& Nombre, const QDateTime& ahora,
                            QString* error)
{
    return session.inTransaction(
        [&](QString* e) { return insertaUsuarioTerminalEnCurso(session, ID, Nombre, ahora, e); }, error);
}

bool UsuarioTerminal::InsertUsuario(int ID, const QString& Nombre, const QDateTime& ahora)
{
    QString err;
    const bool ok = insertaUsuarioTerminal(m_session, ID, Nombre, ahora, &err);
    if (!ok)
        m_log.errorArea(kErrorActualizarUsuario, err);
    return ok;
}

QImage UsuarioTerminal::TraeFoto(int ID)
{
    QByteArray face;
    {
        // The inner block destroys the query before the picture is decoded.
        QSqlQuery q;
        QString err;
        if (!m_session.select(q, QStringLiteral("SELECT Face FROM UsuariosTerminal WHERE ID = ?"), {ID}, &err)) {
            m_log.errorArea(QStringLiteral("Error al leer la tabla UsuariosTerminal"), err);
            return {};
        }
        if (!q.next() || q.value(0).isNull())
            return {};
        face = q.value(0).toByteArray();
    }
    QImage img;
    // An empty Face that is not NULL also gets here, fails to decode and is logged.
    if (!img.loadFromData(face, "JPEG")) {
        m_log.RegistraBitacoraArchivo(m_log.sello() + QLatin1Char('|') + kFotoNoSoportada + QStringLiteral("|ID: ") +
                                      QString::number(ID) + QStringLiteral("|Error") +
                                      QStringLiteral("El contenido no es una imagen JPEG"));
        return {};
    }
    return img;
}

bool UsuarioTerminal::UpdateFoto(int ID, const QByteArray& foto)
{
    QString err;
    const bool ok = m_session.inTransaction(
        [&](QString* e) {
            QSqlQuery q = m_session.query();
            if (!m_session.prepare(q, QStringLiteral("UPDATE UsuariosTerminal SET FotoActiva = 1, Foto1 = ? WHERE ID = ?"),
                                   e))
                return false;
            q.addBindValue(foto);
            q.addBindValue(ID);
            if (!m_session.exec(q, e))
                return false;
            // An UPDATE that matches no row still succeeds in SQL, so only the row count reveals a
            // missing ID.
            if (q.numRowsAffected() < 1) {
                *e = QStringLiteral("No existe el usuario de la terminal ") + QString::number(ID);
                return false;
            }
            return true;
        },
        &err);
    if (!ok)
        m_log.error(QStringLiteral("Tarvex 3"), QStringLiteral("Error al actualizar la foto del usuario"), err);
    return ok;
}

} // namespace tarvex::employees
