#pragma once
// The wait for the device server: a timer, a tick counter and one check per
// tick. The counter is raised first and then compared, so the give-up comes
// on the stated tick; that tick still runs its check once, and a check that
// succeeds on it ends the poll as done. Nothing here blocks: the window keeps
// answering while it waits, also during the pause after a finished order.
//
// The check asks about the orders this window queued, never about the type
// in general: an old finished order of the same type must not end a new
// poll as done.
#include "terminals/logic/tareas.h"

#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>

namespace tarvex::terminals {

// What one tick found. Fallida: every order is finished and the server
// answered at least one with a failure (EstadoOrden::fallida).
enum class Avance { Esperando, EnProceso, Concluida, Fallida };

// How a poll ended.
enum class FinSondeo { Concluida, Fallida, Abandonada };

// The state of a set of orders: Concluida when every one is finished,
// Fallida when, besides, one of them failed (*falla then holds the server's
// messages of the failed ones), EnProceso when the server has taken at least
// one, else Esperando. An order that cannot be read counts as still waiting.
Avance avanceDe(ColaTareas& cola, const QList<int>& tareas, QString* falla = nullptr);

class Sondeo : public QObject {
    Q_OBJECT
public:
    // intervalMs: time between ticks; limite: the tick that gives up.
    Sondeo(int intervalMs, int limite, QObject* parent = nullptr);

    // Starts a poll with the counter at 0; `check` runs once per tick.
    void inicia(std::function<Avance()> check);
    // Starts a poll of the orders `tareas` of the queue (avanceDe); when
    // they end failed, falla() holds the server's messages.
    void iniciaTareas(ColaTareas& cola, const QList<int>& tareas);
    const QString& falla() const { return m_falla; }
    void detiene();
    bool activo() const { return m_timer.isActive() || m_enCurso; }
    int intentos() const { return m_intentos; }
    int limite() const { return m_limite; }

    // One tick by hand (what the timer calls); tests and the developer tool
    // drive the poll with it. Answers what the tick found; after the tick
    // that ends the poll the timer is stopped and `terminado` was emitted.
    Avance tick();

signals:
    void enProceso(int tick);
    void terminado(tarvex::terminals::FinSondeo fin, int tick);

private:
    QTimer m_timer;
    int m_limite;
    int m_intentos = 0;
    bool m_enCurso = false;
    std::function<Avance()> m_check;
    QString m_falla;
};

// The orders one button of a window queued. While one of them waits for
// the server or runs, the button queues nothing more (a double click, a
// second press while the server works): its controller refuses the request
// with kSolicitudEnCurso, and the window keeps the button disabled from
// `cambio(true)` to `cambio(false)`. The orders are watched every interval
// until the server has ended them all; only this window's own orders count.
class OrdenesEnCurso : public QObject {
    Q_OBJECT
public:
    explicit OrdenesEnCurso(ColaTareas& cola, int intervalMs = 1000, QObject* parent = nullptr);

    // The orders one press queued (numbers above 0); the watch starts.
    void anota(const QList<int>& tareas);
    // Whether one of them still waits or runs, read now (an order that
    // cannot be read counts as waiting). Once all have ended they are
    // forgotten, the watch stops and `cambio(false)` is emitted.
    bool enCurso();
    const QList<int>& tareas() const { return m_tareas; }

signals:
    void cambio(bool enCurso);

private:
    ColaTareas& m_cola;
    QList<int> m_tareas;
    QTimer m_timer;
};

// The refusal of a request while the same button's order waits or runs.
inline const QString kSolicitudEnCurso = QStringLiteral("¡Ya hay una solicitud de este tipo. Cheque el Servidor Dahua!");

// Runs `then` after `ms` milliseconds without blocking (the pause before a
// list is reloaded after a finished order). With ms 0 it runs at once.
void despues(QObject* context, int ms, std::function<void()> then);

// The text of an order's end ("Fin. Tarea ejecutada" or the give-up).
inline const QString kFinTareaEjecutada = QStringLiteral("Fin. Tarea ejecutada");
// The status text of a poll that ended with an answer: kFinTareaEjecutada,
// or for failed orders "Fin. La tarea falló: " and the server's message.
QString textoFinTarea(FinSondeo fin, const QString& falla);
inline const QString kVerifiqueServidor = QStringLiteral("¡Verifique que el Servidor Dahua en ejecución!");
// The pause after a finished order before the list is read again.
constexpr int kPausaTrasTarea = 4000;

} // namespace tarvex::terminals
