#pragma once
// Several workstations at once in one test process: each piece of work runs
// on a thread with a connection of its own, all started together, with an
// engine whose "now" is 20/03/2025 12:00.
#include "attendance/engine/calculaasistencia.h"
#include "shared/db/session.h"

#include <QStringList>

#include <functional>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

namespace tarvex::test {

using TrabajoEnParalelo = std::function<void(db::Session&, engine::CalculaAsistencia&)>;

// Answers the engine's log lines of all of them (and any connection that
// could not open).
inline QStringList enParalelo(const db::ConnectionSettings& cs, const QList<TrabajoEnParalelo>& trabajos)
{
    QStringList lineas;
    std::mutex m;
    std::latch salida(trabajos.size());
    std::vector<std::thread> hilos;
    for (const auto& trabajo : trabajos)
        hilos.emplace_back([&, trabajo] {
            db::Session s;
            QString error;
            const bool abierta = s.open(cs, &error);
            salida.arrive_and_wait();
            if (!abierta) {
                std::lock_guard<std::mutex> g(m);
                lineas << error;
                return;
            }
            engine::CalculaAsistencia motor(
                s,
                [&](const QString& l) {
                    std::lock_guard<std::mutex> g(m);
                    lineas << l;
                },
                [] { return QDateTime(QDate(2025, 3, 20), QTime(12, 0)); });
            trabajo(s, motor);
        });
    for (auto& h : hilos)
        h.join();
    return lineas;
}

} // namespace tarvex::test
