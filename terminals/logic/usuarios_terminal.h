#pragma once
// Terminal users: the list of UsuariosTerminal rows that the user reading
// window and the propagation window show alike, and "Lectura de Usuarios",
// which asks the device server to read every user of one terminal (a type-3
// order) and waits for it.
#include "platform/grid/gridmodel.h"
#include "terminals/logic/entorno.h"
#include "terminals/logic/sondeo.h"
#include "terminals/logic/terminales.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tarvex::terminals {

// UserType as text: -1 "Desconocido", 0 "Normal", ... 7 "Custom 2"; any
// other value "Desconocido".
QString rolTexto(int userType);
// A fingerprint counts when its content, read as text and trimmed, is not empty.
bool huellaRegistrada(const QByteArray& fp);
// The hidden "Rostro" column: a trimmed face longer than 100 characters.
bool rostroRegistrado(const QByteArray& face);

// Columns of the terminal-user list (the face drawn as a picture).
QList<grid::GridColumn> columnasUsuariosTerminal();
// Row height of the list, tall enough for the face.
constexpr int kAltoFilaUsuarios = 62;

// Loads the list, ordered by ID. On failure one log line (area + "|Error: |"
// + message) and an empty list.
bool cargaUsuariosTerminal(const Entorno& env, const QString& area, grid::GridModel& model);

// The terminal panel of the user windows: the chosen terminal, its password
// kept for the orders and never shown.
class PanelTerminal {
public:
    explicit PanelTerminal(const Entorno& env);
    // Station 0: "Seleccione una Estación"; an unknown station clears the
    // panel and says it is not registered. Answers whether one is loaded.
    bool TraeEstacion(int estacion);
    void Nuevo() { m_terminal.reset(); }
    const std::optional<Terminal>& terminal() const { return m_terminal; }
    int estacion() const { return m_terminal ? m_terminal->Estacion : 0; }

private:
    Entorno m_env;
    std::optional<Terminal> m_terminal;
};

// "Lectura de Usuarios".
class LecturaDeUsuarios {
public:
    explicit LecturaDeUsuarios(const Entorno& env);

    PanelTerminal panel;
    Sondeo sondeo{1000, 10};
    int pausaMs = kPausaTrasTarea;
    std::function<void(const QString&)> status;
    // Reloads the list (after a finished order).
    std::function<void()> recarga;

    // Queues the type-3 order for the panel's terminal and starts the poll.
    // Answers the order's number (0 when nothing was queued).
    // Nothing while the last order waits or runs.
    int LeerUsuarios();
    int TaskId() const { return m_taskId; }
    // The order of "Leer Usuarios" until the server ends it.
    OrdenesEnCurso& ordenes() { return m_ordenes; }

private:
    void setStatus(const QString& s);

    Entorno m_env;
    ColaTareas m_cola;
    OrdenesEnCurso m_ordenes{m_cola};
    int m_taskId = 0;
};

} // namespace tarvex::terminals
