#pragma once
// The terminal registry (table Terminales): the rows every work order takes
// its station, address and administrator login from, the registration
// window's rules (reading a terminal's identity through a type-1 order,
// saving and deleting a station) and the terminal picker.
//
// The administrator password lives only in the columns the device server
// reads (Terminales.Password, Tasks.Password): no list loads it for showing,
// the registration form never shows the stored one (an empty box keeps it),
// and no log line carries it.
#include "dialogs/logic/picker.h"
#include "platform/grid/gridmodel.h"
#include "terminals/logic/entorno.h"
#include "terminals/logic/sondeo.h"
#include "terminals/logic/tareas.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace tarvex::ui {
class MessageBoxes;
}

namespace tarvex::terminals {

struct Terminal {
    int Estacion = 0;
    QString Descripcion;
    QString IP;
    int Port = 0;
    QString Modelo;
    QString Serial;
    QString UserName;
    QString Password;   // for the orders only
    QString Info;

    TerminalTarea tarea() const { return {Estacion, Serial, IP, Port, UserName, Password}; }
};

// "La Estación N no ha sido registrada", as a plain message with the program's title.
void avisaEstacionNoRegistrada(ui::MessageBoxes& boxes, int estacion);

// Capability markers of a terminal's Info text (not case-sensitive).
bool soportaHuella(const QString& info);
bool soportaRostro(const QString& info);

// A window that takes a terminal from the picker.
class TraeEstacionTarget {
public:
    virtual ~TraeEstacionTarget() = default;
    virtual void TraeEstacion(int estacion) = 0;
};

// "Seleccionar Estaciones": every terminal by station; a double click hands
// the station to the registration window ("RegistrarTerminales"), the user
// reading window ("LecturaDeUsuarios") or the propagation window
// ("PropagarUsuarios").
const dialogs::PickerDef& seleccionarEstacionesDef();

class RegistroTerminales {
public:
    RegistroTerminales(db::Session& session, const TextLog& log);

    // One terminal with its password (for the orders); nullopt when there is
    // no such row or it cannot be read (*ok false then, and logged under
    // `area`).
    std::optional<Terminal> Trae(int estacion, bool* ok = nullptr);
    // The row the device server wrote for a registration order.
    std::optional<Terminal> TraeEstacionByIP(const QString& ip, int port);
    // Highest station plus one; 1 on an empty table; -1 on failure.
    int MaxEstacion();
    bool ExisteEstacion(int estacion);
    // Station, description, IP, port, model, serial and password. The
    // update keeps the stored password when `password` is empty.
    bool InsertEstacion(const Terminal& t);
    bool UpdateEstacion(const Terminal& t);
    bool DeleteEstacion(int estacion);
    // The terminal's JPEG picture (empty: none, or a failed read, logged).
    QByteArray TraeFoto(int estacion);
    // A non-empty file name must name an existing file (its bytes are
    // stored); an empty name clears the picture. One transaction.
    bool UpdateFoto(int estacion, const QString& fotoFile);

private:
    db::Session& m_session;
    const TextLog& m_log;
};

// The terminal list of the reading and propagation windows: every
// terminal by station with station, description, IP, port, model, serial and
// administrator user; the passwords stay here for the orders, never in the grid.
QList<grid::GridColumn> columnasTerminales();

// The list of "Terminales": station, description, IP, port, model, serial,
// administrator user and capability text (never the password).
QList<grid::GridColumn> columnasRegistroTerminales();
// On failure: "|Terminales|Error al leer la tabla|Error: |" + message.
bool OpenDataTerminales(db::Session& session, const TextLog& log, grid::GridModel& model);

class ListaTerminales {
public:
    // Loads the list; on failure one log line (area + "|Error: |" + message).
    bool carga(db::Session& session, const TextLog& log, const QString& area, grid::GridModel& model);
    // The terminal of a source row of the grid (nullptr when out of range).
    const Terminal* en(int fila) const;

private:
    QList<Terminal> m_terminales;
};

// What the registration form holds.
struct FormaTerminal {
    int estacionCaja = 0;      // "Estación:" box
    int estacionCargada = 0;   // the loaded station shown beside it (0: none)
    QString Descripcion;
    QString IP;
    int Port = 37777;
    QString UserName;
    QString Password;          // typed only; never the stored one
    QString Serial;
    QString Modelo;
    QString Info;

    // Guardar and Suprimir act on the loaded station, else the box's.
    int estacion() const { return estacionCargada > 0 ? estacionCargada : estacionCaja; }
};

// The rules of "Registro de Terminales". Messages go to the boxes seam; the
// status line to `status`.
class RegistrarTerminales {
public:
    explicit RegistrarTerminales(const Entorno& env);

    FormaTerminal forma;
    std::function<void(const QString&)> status;

    // A fresh form: the next free station, port 37777, everything else empty.
    void Nuevo();
    // Loads a station (the box's Enter key and the picker).
    void TraeEstacion(int estacion);
    // Queues the type-1 order. Answers true when the poll must start.
    bool Registrar();
    // The poll's check of the order queued by Registrar (3-second ticks,
    // giving up on the 4th). Shows "Solicitud en proceso..." while the
    // server works and loads the terminal row once it is done; an order
    // the server failed ends the poll with "Solicitud fallida. " and its
    // message, and loads nothing.
    Avance CheckStatus();
    // The poll gave up.
    void SinRespuesta();
    bool Guardar();
    bool Suprimir();

    int TaskId() const { return m_taskId; }
    // The order of "Registrar" until the server ends it.
    OrdenesEnCurso& ordenes() { return m_ordenes; }
    static constexpr int kIntervalo = 3000;
    static constexpr int kLimite = 4;

private:
    void setStatus(const QString& s)
    {
        if (status)
            status(s);
    }
    void info(const QString& caption, const QString& text);
    // A terminal row into the form (the station, address, model, serial, info).
    void cargaForma(const Terminal& t);

    Entorno m_env;
    RegistroTerminales m_registro;
    ColaTareas m_cola;
    OrdenesEnCurso m_ordenes{m_cola};
    int m_taskId = 0;
    QString m_ipOrden;
    int m_portOrden = 0;
};

} // namespace tarvex::terminals
