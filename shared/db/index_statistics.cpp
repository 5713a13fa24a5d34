/*
 * Lists the indexes the login may recompute and runs SET STATISTICS on them one by one, gathering
 * counts and failures in a single result. That work can run on the caller's session or on a
 * background thread with its own. The background state lives in Hilo: an atomic flag tells whether
 * a run is under way, and a mutex guards the last result.
 */
#include "shared/db/index_statistics.h"

#include "shared/textlog.h"

#include <QSqlQuery>

#include <atomic>
#include <mutex>
#include <thread>

namespace tarvex::db {

namespace {

// Active user indexes of user tables. The owner of RDB$DATABASE is the
// database's owner.
const char* kIndices =
    "SELECT TRIM(I.RDB$INDEX_NAME) FROM RDB$INDICES I "
    "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = I.RDB$RELATION_NAME "
    "WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 AND COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 "
    "AND COALESCE(I.RDB$INDEX_INACTIVE, 0) = 0 "
    "AND (R.RDB$OWNER_NAME = CURRENT_USER OR CURRENT_USER = 'SYSDBA' OR CURRENT_ROLE = 'RDB$ADMIN' "
    "OR CURRENT_USER = (SELECT D.RDB$OWNER_NAME FROM RDB$RELATIONS D WHERE D.RDB$RELATION_NAME = 'RDB$DATABASE')) "
    "ORDER BY I.RDB$RELATION_NAME, I.RDB$INDEX_NAME";

// Inner quotes are doubled, so A"B becomes "A""B". The name has to go in the text because a
// statement parameter cannot stand for an identifier.
QString identificador(const QString& nombre)
{
    QString n = nombre;
    return QLatin1Char('"') + n.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

} // namespace

QStringList indicesRecalculables(Session& s, QString* error)
{
    QStringList nombres;
    QSqlQuery q;
    if (!s.select(q, QString::fromLatin1(kIndices), {}, error))
        return {};
    while (q.next())
        nombres << q.value(0).toString();
    return nombres;
}

ResultadoEstadisticas recalculaEstadisticas(Session& s, const std::function<void(int, int)>& avance)
{
    ResultadoEstadisticas r;
    QString error;
    const QStringList nombres = indicesRecalculables(s, &error);
    // An empty list may just mean there is nothing to recompute; only the error text tells a
    // failed read.
    if (!error.isEmpty()) {
        r.fallidos << QStringLiteral("RDB$INDICES: ") + error;
        return r;
    }
    r.indices = int(nombres.size());
    int hecho = 0;
    // A failure is noted and the loop goes on, so one index cannot hold back the rest.
    for (const QString& nombre : nombres) {
        // The name comes from the catalogue, quoted as an identifier.
        if (s.exec(QStringLiteral("SET STATISTICS INDEX ") + identificador(nombre), {}, &error))
            ++r.recalculados;
        else
            r.fallidos << nombre + QStringLiteral(": ") + error;
        if (avance)
            avance(++hecho, r.indices);
    }
    return r;
}

ResultadoEstadisticas actualizaEstadisticas(Session& s, const TextLog& log, const QString& area,
                                            const std::function<void(int, int)>& avance)
{
    const ResultadoEstadisticas r = recalculaEstadisticas(s, avance);
    for (const QString& f : r.fallidos)
        log.error(area, QStringLiteral("Error al actualizar las estadísticas de los índices"), f);
    return r;
}

// The worker uses this object through a raw pointer, so it must outlive the thread. `log` is a
// reference and must outlive both.
struct EstadisticasEnSegundoPlano::Hilo {
    const TextLog& log;
    QString area;
    std::thread thread;
    std::atomic<bool> enCurso{false};
    std::mutex m;
    ResultadoEstadisticas ultimo;
};

EstadisticasEnSegundoPlano::EstadisticasEnSegundoPlano(const TextLog& log, QString area)
    : m_hilo(new Hilo{log, std::move(area), {}, {}, {}, {}})
{
}

// Joining comes first: destroying a std::thread that is still joinable ends the program.
EstadisticasEnSegundoPlano::~EstadisticasEnSegundoPlano() { espera(); }

bool EstadisticasEnSegundoPlano::enCurso() const { return m_hilo->enCurso; }

// This and espera handle `thread` without a lock, so both belong to the same calling thread.
bool EstadisticasEnSegundoPlano::inicia(const ConnectionSettings& conexion)
{
    if (m_hilo->enCurso)
        return false;
    // A finished thread stays joinable until joined, and assigning over it would end the program.
    if (m_hilo->thread.joinable())
        m_hilo->thread.join();
    // Set before the thread starts, so a second call made right after this one is refused.
    m_hilo->enCurso = true;
    Hilo* h = m_hilo.get();
    h->thread = std::thread([h, conexion] {
        ResultadoEstadisticas r;
        {
            // A connection belongs to the thread that opens it.
            Session s;
            QString error;
            if (s.open(conexion, &error))
                r = actualizaEstadisticas(s, h->log, h->area);
            else
                h->log.error(h->area, QStringLiteral("Error al conectarse a la DB"), error);
            s.close();
        }
        {
            // The result is stored before the flag is cleared, so whoever sees the run finished
            // finds its result.
            std::lock_guard<std::mutex> l(h->m);
            h->ultimo = r;
        }
        h->enCurso = false;
    });
    return true;
}

// Returns at once when nothing runs; before any run the result is empty.
ResultadoEstadisticas EstadisticasEnSegundoPlano::espera()
{
    if (m_hilo->thread.joinable())
        m_hilo->thread.join();
    std::lock_guard<std::mutex> l(m_hilo->m);
    return m_hilo->ultimo;
}

} // namespace tarvex::db
