// The status text of each open window.
#include "core/logic/estado_ventanas.h"

namespace tarvex::core {

bool EstadoPorVentana::escribe(Clave ventana, const QString& texto)
{
    // A null key stores nothing, yet it equals m_activa when no window is in front, so its text
    // still shows until the next activa().
    if (ventana)
        m_textos.insert(ventana, texto);
    if (ventana != m_activa)
        return false;
    m_visible = texto;
    return true;
}

const QString& EstadoPorVentana::activa(Clave ventana)
{
    m_activa = ventana;
    // value() gives empty text for an unknown window without adding an entry.
    m_visible = ventana ? m_textos.value(ventana) : QString();
    return m_visible;
}

void EstadoPorVentana::cierra(Clave ventana)
{
    if (!ventana)
        return;
    m_textos.remove(ventana);
    if (ventana == m_activa)
        activa(nullptr);
}

} // namespace tarvex::core
