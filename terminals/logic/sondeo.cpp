// The timer-driven wait for the device server.
#include "terminals/logic/sondeo.h"

#include <QStringList>

namespace tarvex::terminals {

// One pass reads each order's state and keeps two flags, one for "all finished" and one for "at
// least one taken". With one order finished and one pending the answer is EnProceso, because a
// finished order also counts as taken.
Avance avanceDe(ColaTareas& cola, const QList<int>& tareas, QString* falla)
{
    if (falla)
        falla->clear();
    // Without this exit an empty list would leave `todas` true and be reported as Concluida.
    if (tareas.isEmpty())
        return Avance::Esperando;
    bool todas = true;
    bool alguna = false;
    QStringList fallas;
    bool fallo = false;
    for (int id : tareas) {
        const std::optional<EstadoOrden> e = cola.Estado(id);
        const int status = e ? e->Status : Pendiente;
        if (status != Concluida)
            todas = false;
        if (status != Pendiente)
            alguna = true;
        if (e && e->fallida()) {
            fallo = true;
            const QString m = e->ResultMessage.trimmed();
            // Several terminals often fail with the same text, so each distinct message is kept
            // once.
            if (!m.isEmpty() && !fallas.contains(m))
                fallas << m;
        }
    }
    // A failure is reported only when no order is left open; until then a failed order among
    // pending ones still gives EnProceso.
    if (todas) {
        if (!fallo)
            return Avance::Concluida;
        if (falla)
            *falla = fallas.join(QStringLiteral("; "));
        return Avance::Fallida;
    }
    return alguna ? Avance::EnProceso : Avance::Esperando;
}

// Every ending except Fallida gets the text of an executed order, so a caller has to tell
// Abandonada apart before asking for it.
QString textoFinTarea(FinSondeo fin, const QString& falla)
{
    if (fin != FinSondeo::Fallida)
        return kFinTareaEjecutada;
    return falla.isEmpty() ? QStringLiteral("Fin. La tarea falló") : QStringLiteral("Fin. La tarea falló: ") + falla;
}

Sondeo::Sondeo(int intervalMs, int limite, QObject* parent) : QObject(parent), m_limite(limite)
{
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
}

// Starting again replaces the running poll and restarts the timer, so the first check comes one
// full interval later.
void Sondeo::inicia(std::function<Avance()> check)
{
    m_check = std::move(check);
    m_falla.clear();
    m_intentos = 0;
    m_enCurso = true;
    m_timer.start();
}

void Sondeo::iniciaTareas(ColaTareas& cola, const QList<int>& tareas)
{
    // The list is copied but the queue is held by reference, so the queue must outlive the poll.
    inicia([this, &cola, tareas] { return avanceDe(cola, tareas, &m_falla); });
}

void Sondeo::detiene()
{
    m_timer.stop();
    m_enCurso = false;
}

Avance Sondeo::tick()
{
    if (!m_enCurso)
        return Avance::Esperando;
    ++m_intentos;
    const Avance a = m_check ? m_check() : Avance::Esperando;
    if (a == Avance::Concluida || a == Avance::Fallida) {
        // The poll is stopped before the signal goes out, so a slot of `terminado` may start a new
        // poll without this tick stopping it afterwards.
        detiene();
        emit terminado(a == Avance::Fallida ? FinSondeo::Fallida : FinSondeo::Concluida, m_intentos);
    } else if (m_intentos >= m_limite) {
        detiene();
        emit terminado(FinSondeo::Abandonada, m_intentos);
    } else if (a == Avance::EnProceso) {
        emit enProceso(m_intentos);
    }
    return a;
}

OrdenesEnCurso::OrdenesEnCurso(ColaTareas& cola, int intervalMs, QObject* parent) : QObject(parent), m_cola(cola)
{
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { enCurso(); });
}

void OrdenesEnCurso::anota(const QList<int>& tareas)
{
    // AddTask answers -1 for an order it could not queue; such numbers are dropped here, as they
    // would never end.
    for (int id : tareas)
        if (id > 0 && !m_tareas.contains(id))
            m_tareas << id;
    if (m_tareas.isEmpty())
        return;
    m_timer.start();
    emit cambio(true);
}

bool OrdenesEnCurso::enCurso()
{
    if (m_tareas.isEmpty())
        return false;
    for (int id : m_tareas) {
        const std::optional<EstadoOrden> e = m_cola.Estado(id);
        if (!e || e->Status != Concluida)
            return true;
    }
    // The list is emptied before the signal, so a slot that calls enCurso again gets false and
    // causes no second signal.
    m_tareas.clear();
    m_timer.stop();
    emit cambio(false);
    return false;
}

void despues(QObject* context, int ms, std::function<void()> then)
{
    if (ms <= 0) {
        then();
        return;
    }
    // The context object ties the call to its lifetime: if it is destroyed during the pause,
    // `then` does not run.
    QTimer::singleShot(ms, context, std::move(then));
}

} // namespace tarvex::terminals
