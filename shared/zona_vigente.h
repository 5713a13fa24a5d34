#pragma once
// Whether what was computed from local time still holds: the C library takes
// the zone TZ names once for each name.
#include <string>

namespace tarvex {

// The zone in force, compared from one call to the next. With TZ unset the C
// library reads the zone file again whenever the file changed, so nothing
// computed from local time is kept then.
class ZonaVigente {
public:
    // True when TZ is set and names the zone it named at the previous call;
    // false otherwise (forget what was computed), the zone of now taken.
    bool misma();

private:
    std::string m_tz;
    bool m_puesta = false;
};

// The last N values computed from local time, each under its key, kept while
// the zone stays the one they were computed in; when all N are in use the
// oldest kept goes first.
template <typename Clave, typename Valor, int N = 32>
class HechosEnLaZona {
public:
    // Forgets them all when the zone changed since the previous call.
    void alDia()
    {
        if (!m_zona.misma())
            olvida();
    }
    void olvida()
    {
        m_n = 0;
        m_siguiente = 0;
    }
    // The value kept under `clave`, else `calcula()` kept under it.
    template <typename Calcula>
    Valor valor(const Clave& clave, Calcula&& calcula)
    {
        for (int i = 0; i < m_n; ++i)
            if (m_claves[i] == clave)
                return m_valores[i];
        int i = m_n;
        if (m_n < N) {
            ++m_n;
        } else {
            i = m_siguiente;
            m_siguiente = (m_siguiente + 1) % N;
        }
        m_claves[i] = clave;
        m_valores[i] = calcula();
        return m_valores[i];
    }

private:
    Clave m_claves[N] = {};
    Valor m_valores[N] = {};
    int m_n = 0;
    int m_siguiente = 0;   // the one replaced when all are in use
    ZonaVigente m_zona;
};

} // namespace tarvex
