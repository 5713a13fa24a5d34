// The work-order queue: Tasks and UserTasks rows for the device server.
#include "terminals/logic/tareas.h"

#include "shared/db/session.h"
#include "shared/textlog.h"

#include <QSqlQuery>

namespace tarvex::terminals {

ColaTareas::ColaTareas(db::Session& session, const TextLog& log) : m_session(session), m_log(log) {}

// Answers the new order's number, or -1 after logging the error. With 40 as the highest TaskId and
// the generator at 25, the first query adds 15 to reach 40 and the second hands out 41. With the
// generator already at 50 the difference is negative, MAXVALUE makes it 0 and the next number is
// 51.
int ColaTareas::AddTask(int IdType, const TerminalTarea& t, const QDateTime& DateIni, const QDateTime& DateEnd, int IdIni,
                        int IdEnd)
{
    QString err;
    // The generator first moves past the highest number in the table (rows
    // queued before it existed), then gives this order a number no other
    // workstation can get.
    const QVariant id = m_session.scalar(
        QStringLiteral("SELECT GEN_ID(TaskId, MAXVALUE(COALESCE(MAX(TaskId), 0) - GEN_ID(TaskId, 0), 0)) FROM Tasks"), {},
        &err);
    // The number is taken only if the first step worked; otherwise taskId stays invalid, the
    // insert is skipped and err keeps the message of the failed read. Generators do not roll back,
    // so a failed insert leaves a gap in the numbers.
    QVariant taskId;
    if (id.isValid())
        taskId = m_session.scalar(QStringLiteral("SELECT GEN_ID(TaskId, 1) FROM RDB$DATABASE"), {}, &err);
    const bool ok = taskId.isValid()
                    && m_session.execInTransaction(
                        QStringLiteral("INSERT INTO Tasks (TaskId, Estacion, Serial, IP, Port, UserName, Password, DateIni, "
                                       "DateEnd, IdIni, IdEnd, Type) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {taskId.toInt(), t.Estacion, t.Serial, t.IP, t.Port, t.UserName, t.Password,
                         db::timestampValue(DateIni), db::timestampValue(DateEnd), IdIni, IdEnd, IdType},
                        &err);
    if (!ok) {
        m_log.RegistraBitacoraArchivo(m_log.sello() + QStringLiteral("|Asignación de Tareas|Error al actualizar la tabla Tasks|")
                                      + err);
        return -1;
    }
    return taskId.toInt();
}

// Answers the highest number plus one, so 41 after 40 and 1 for an empty table, or -1 if the read
// fails. It reserves nothing: the number an order really gets comes from the generator in AddTask.
int ColaTareas::MaxTaskId()
{
    QString err;
    const QVariant v = m_session.scalar(QStringLiteral("Select COALESCE(Max(TaskId),0) as MaxTaskId From Tasks"), {}, &err);
    if (!v.isValid()) {
        m_log.error(QStringLiteral("Tasks"), QStringLiteral("Error al leer la tabla Tasks"), err);
        return -1;
    }
    return v.toInt() + 1;
}

namespace {

// A failed read is logged and answered as false, so callers cannot tell it from a count of zero.
bool cuenta(db::Session& session, const TextLog& log, int tipo, int estado)
{
    QString err;
    const QVariant v = session.scalar(QStringLiteral("Select Count(*) as Num From Tasks Where Type = ? and Status = ?"),
                                      {tipo, estado}, &err);
    if (!v.isValid()) {
        log.error(QStringLiteral("Existe Tasks"), QStringLiteral("Error al leer la tabla Tasks"), err);
        return false;
    }
    return v.toInt() > 0;
}

} // namespace

bool ColaTareas::TaskExist(int IdType)
{
    return cuenta(m_session, m_log, IdType, Pendiente);
}

// Any finished order of the type makes this true, however old, so it cannot tell whether one
// particular order has ended; Estado answers that by number.
bool ColaTareas::EndTask(int IdType)
{
    return cuenta(m_session, m_log, IdType, Concluida);
}

// An empty answer means either a failed read, which is logged, or no row with that number, which
// is not. avanceDe and OrdenesEnCurso treat both as an order that still waits.
std::optional<EstadoOrden> ColaTareas::Estado(int TaskId)
{
    QSqlQuery q;
    QString err;
    if (!m_session.select(q, QStringLiteral("SELECT FIRST 1 Status, Result, ResultMessage FROM Tasks WHERE TaskId = ?"),
                          {TaskId}, &err)) {
        m_log.error(QStringLiteral("Existe Tasks"), QStringLiteral("Error al leer la tabla Tasks"), err);
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    return EstadoOrden{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString()};
}

// The update must come first, because the delete finds its orders by the marks the update leaves:
// Status 2, Result 0 and the message kDetenidaPorElUsuario. Both statements have to use the same
// message, or the lists of cancelled orders would stay behind. If the update fails the delete
// still runs, but then matches only orders cancelled earlier.
void ColaTareas::CancelaEscrituras()
{
    QString err;
    if (!m_session.execInTransaction(QStringLiteral("UPDATE Tasks SET Status = 2, Result = 0, ResultDate = CURRENT_TIMESTAMP, "
                                                    "ResultMessage = ? WHERE Type = 4 AND Status = 0"),
                                     {kDetenidaPorElUsuario}, &err))
        m_log.errorArea(QStringLiteral("DeleteTasks"), err);
    // Only the lists of cancelled orders go: an order the server has taken
    // still reads its own list.
    err.clear();
    if (!m_session.execInTransaction(QStringLiteral("DELETE FROM UserTasks WHERE TaskId IN (SELECT TaskId FROM Tasks "
                                                    "WHERE Type = 4 AND Status = 2 AND Result = 0 AND ResultMessage = ?)"),
                                     {kDetenidaPorElUsuario}, &err))
        m_log.errorArea(QStringLiteral("DeleteUserTasks"), err);
}

// Adds one user to the list of one order. Each user is a separate insert, so a false answer says
// nothing about users added before it, whose rows remain.
bool ColaTareas::AddPropagar(int TaskId, int Id)
{
    QString err;
    if (!m_session.execInTransaction(QStringLiteral("INSERT INTO UserTasks (TaskId, Id) VALUES (?, ?)"), {TaskId, Id}, &err)) {
        m_log.errorArea(QStringLiteral("AddPropagar"), err);
        return false;
    }
    return true;
}

// The numbers come back in ascending order, not in the order they were added. A failed read gives
// the same empty list as an order without users, and is not logged here.
QList<int> ColaTareas::UsuariosDeTarea(int TaskId)
{
    QList<int> ids;
    QSqlQuery q;
    if (m_session.select(q, QStringLiteral("SELECT Id FROM UserTasks WHERE TaskId = ? ORDER BY Id"), {TaskId}))
        while (q.next())
            ids << q.value(0).toInt();
    return ids;
}

} // namespace tarvex::terminals
