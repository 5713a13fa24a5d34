// The timer-driven wait for the device server.
#include "terminals/logic/sondeo.h"

namespace tarvex::terminals {

Avance avanceDe(ColaTareas& cola, const QList<int>& tareas)
{
    if (tareas.isEmpty())
        return Avance::Esperando;
    bool todas = true;
    bool alguna = false;
    for (int id : tareas) {
        const std::optional<EstadoOrden> e = cola.Estado(id);
        const int status = e ? e->Status : Pendiente;
        if (status != Concluida)
            todas = false;
        if (status != Pendiente)
            alguna = true;
    }
    if (todas)
        return Avance::Concluida;
    return alguna ? Avance::EnProceso : Avance::Esperando;
}

Sondeo::Sondeo(int intervalMs, int limite, QObject* parent) : QObject(parent), m_limite(limite)
{
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
}

void Sondeo::inicia(std::function<Avance()> check)
{
    m_check = std::move(check);
    m_intentos = 0;
    m_enCurso = true;
    m_timer.start();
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
    if (a == Avance::Concluida) {
        detiene();
        emit terminado(FinSondeo::Concluida, m_intentos);
    } else if (m_intentos >= m_limite) {
        detiene();
        emit terminado(FinSondeo::Abandonada, m_intentos);
    } else if (a == Avance::EnProceso) {
        emit enProceso(m_intentos);
    }
    return a;
}

void despues(QObject* context, int ms, std::function<void()> then)
{
    if (ms <= 0) {
        then();
        return;
    }
    QTimer::singleShot(ms, context, std::move(then));
}

} // namespace tarvex::terminals
