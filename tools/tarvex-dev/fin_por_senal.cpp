/*
 * Takes a blocked SIGINT or SIGTERM synchronously and keeps its number, so after the first one
 * every later check answers true at once.
 */
#include "fin_por_senal.h"

#include <QDeadlineTimer>

#include <cerrno>
#include <ctime>
#include <pthread.h>

namespace tarvex::dev {

FinPorSenal::FinPorSenal()
{
    sigemptyset(&m_senales);
    sigaddset(&m_senales, SIGINT);
    sigaddset(&m_senales, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &m_senales, nullptr);
}

bool FinPorSenal::pedido()
{
    return espera(0);
}

bool FinPorSenal::espera(int ms)
{
    QDeadlineTimer plazo(ms);
    while (m_senal == 0) {
        // Recomputed on each pass, so a wait cut by EINTR resumes with only the time left, not the
        // full period.
        const qint64 resta = plazo.remainingTimeNSecs();
        const timespec t{time_t(resta / 1000000000), long(resta % 1000000000)};
        const int s = sigtimedwait(&m_senales, nullptr, &t);
        if (s > 0)
            m_senal = s;
        else if (errno != EINTR || plazo.hasExpired())
            break;   // EAGAIN: the time is up
    }
    return m_senal != 0;
}

} // namespace tarvex::dev
