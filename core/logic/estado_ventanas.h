#pragma once
// The text of the status bar's first panel kept per open window: what a
// window wrote there comes back when it is in front again, a window that
// wrote nothing shows the panel empty, and with no window the panel is empty.
#include <QHash>
#include <QString>

namespace tarvex::core {

class EstadoPorVentana {
public:
    // A window is known by any key that stays the same while it is open;
    // nullptr stands for "no window".
    using Clave = const void*;

    // Keeps `texto` as the window's own. True when that window is the one
    // in front, so the panel shows it now.
    bool escribe(Clave ventana, const QString& texto);
    // The window now in front (nullptr: none). Answers what the panel shows.
    const QString& activa(Clave ventana);
    // Forgets a closed window; the panel empties when it was in front.
    void cierra(Clave ventana);

    Clave enFrente() const { return m_activa; }
    const QString& visible() const { return m_visible; }

private:
    QHash<Clave, QString> m_textos;
    Clave m_activa = nullptr;
    QString m_visible;
};

} // namespace tarvex::core
