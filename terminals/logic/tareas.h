#pragma once
// The work-order queue of the device server: one Tasks row per request to a
// terminal, its user list in UserTasks, the cancellation of waiting write
// orders, and the checks the windows poll while they wait. The program and
// the device server share nothing but these tables; every write commits at
// once so the server sees it.
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace tarvex {
class TextLog;
namespace db {
class Session;
}
} // namespace tarvex

namespace tarvex::terminals {

// Order types (column Type).
enum TipoTarea {
    LeerDatosTerminal = 1,
    LeerRegistros = 2,
    LeerUsuarios = 3,
    EnviarUsuarios = 4,
    SuprimirUsuario = 5,
    LeerUsuario = 6,
};

// Order states (column Status).
enum EstadoTarea {
    Pendiente = 0,
    EnProceso = 1,
    Concluida = 2,
};

inline const QString kDetenidaPorElUsuario = QStringLiteral("Detenida por el usuario");

// What an order carries of its terminal: station, serial, address and the
// administrator login the server uses. The password goes only to the order
// row; it is never logged or shown.
struct TerminalTarea {
    int Estacion = 0;
    QString Serial;
    QString IP;
    int Port = 0;
    QString UserName;
    QString Password;
};

// Result of an order the server has not answered yet.
constexpr int kSinResultado = -2;

// One order row as the poll reads it back.
struct EstadoOrden {
    int Status = Pendiente;
    int Result = kSinResultado;
    QString ResultMessage;

    // The server finished the order and answered it with a failure code (a
    // negative Result other than the one it holds until answered): the
    // order failed, and ResultMessage says why. The one rule every poll
    // uses to tell a failed order from a done one.
    bool fallida() const { return Status == Concluida && Result < 0 && Result != kSinResultado; }
};

class ColaTareas {
public:
    ColaTareas(db::Session& session, const TextLog& log);

    // Queues one order and answers its number, or -1 when it could not be
    // written. Numbers come from a generator that first moves past the
    // highest number in the table, so two workstations queueing at the same
    // moment never get the same one.
    int AddTask(int IdType, const TerminalTarea& terminal, const QDateTime& DateIni, const QDateTime& DateEnd,
                int IdIni, int IdEnd);
    // The highest order number plus one (1 on an empty table); -1 on failure.
    int MaxTaskId();
    // Whether an order of that type waits for the server.
    bool TaskExist(int IdType);
    // Whether any order of that type is finished or cancelled, however old.
    bool EndTask(int IdType);
    // The state of one order; nullopt when it cannot be read or is gone.
    std::optional<EstadoOrden> Estado(int TaskId);

    // Cancels the write orders the server has not taken (type 4, Pendiente):
    // Status 2, Result 0, "Detenida por el usuario"; then removes the user
    // lists of exactly those orders. Lists of orders the server has taken
    // are kept. Each step runs in its own transaction; a failure is logged
    // and the caller goes on.
    void CancelaEscrituras();
    // One UserTasks row; false (logged) when it could not be written.
    bool AddPropagar(int TaskId, int Id);

    // The users listed under an order (the server's view of a type-4 order).
    QList<int> UsuariosDeTarea(int TaskId);

private:
    db::Session& m_session;
    const TextLog& m_log;
};

} // namespace tarvex::terminals
