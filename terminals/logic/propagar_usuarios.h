#pragma once
// "Propagar Usuarios": sends terminal users to terminals. Page "Propagar"
// queues one write order (type 4) per chosen terminal listing every chosen
// user and waits for the server; page "Enrol" edits one terminal user with
// its photo, saves it and sends it to one terminal, reads it back (type 6)
// or deletes it from the terminal (type 5). Also the user picker
// "Seleccionar Usuarios".
#include "dialogs/logic/picker.h"
#include "terminals/logic/entorno.h"
#include "terminals/logic/sondeo.h"
#include "terminals/logic/terminales.h"
#include "terminals/logic/usuarios_terminal.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

#include <functional>

namespace tarvex::terminals {

// A window that takes a terminal user from the user picker.
class TraeUsuarioTerminalTarget {
public:
    virtual ~TraeUsuarioTerminalTarget() = default;
    virtual void TraeUsuario(int ID) = 0;
};

const dialogs::PickerDef& seleccionarUsuariosDef();

// The user fields of the page "Enrol".
struct UsuarioEnrol {
    int ID = 0;
    QString Nombre;
    QString Password;
    QString Tarjeta;
    int Rol = 0;   // Authority: 0 "Usuario", 1 "Administrador"
    QDateTime Inicio;
    QDateTime Expiracion;
    QByteArray Foto;   // JPEG bytes; empty: no photo
    int Huellas = 0;   // fingerprints FP0..FP2 longer than 10 characters
};

class PropagarUsuarios {
public:
    explicit PropagarUsuarios(const Entorno& env);

    std::function<void(const QString&)> status;
    std::function<void()> recargaUsuarios;   // the user list of "Propagar"
    std::function<void()> usuarioCambiado;   // the page "Enrol" must show `usuario` again
    int pausaMs = kPausaTrasTarea;

    // --- Page "Propagar" ---
    ListaTerminales terminales;
    Sondeo sondeoPropagar{1000, 12};
    // usuarios: IDs of the chosen users; filasTerminales: source rows of the
    // terminal list in selection order. Answers the numbers of the orders.
    QList<int> Propagar(const QList<int>& usuarios, const QList<int>& filasTerminales);

    // --- Page "Enrol" ---
    PanelTerminal panel;
    UsuarioEnrol usuario;
    bool huella = false;   // the panel's terminal reads fingerprints
    bool rostro = false;   // ... and faces ("Seleccionar Biophoto" enabled)
    Sondeo sondeoUsuario{1000, 12};

    void TraeEstacion(int estacion);
    void TraeUsuario(int ID);
    void Nuevo();
    void NuevoUsuario();
    int MaxId();
    bool ExisteID(int ID);
    bool ExisteEmpleado(int ID);
    bool InsertUser();
    bool UpdateUser();
    bool InsertEmpleado();
    // The staged photo file of the shown user: <program folder>/tmp/<ID>.jpg.
    QString archivoFoto() const;
    // Saves the user (and the employee it lacks) and queues the type-4
    // order. A failed save stops there: no order follows it.
    bool Guardar();
    // Type 6 and its poll; type 5 without one.
    bool LeerDeTerminal();
    bool Suprime();

    // The orders of each button until the server ends them: while they
    // wait or run, the same button's request is refused.
    OrdenesEnCurso& ordenesPropagar() { return m_ordenesPropagar; }
    OrdenesEnCurso& ordenesGuardar() { return m_ordenesGuardar; }
    OrdenesEnCurso& ordenesLeer() { return m_ordenesLeer; }
    OrdenesEnCurso& ordenesSuprime() { return m_ordenesSuprime; }

private:
    void setStatus(const QString& s);
    void info(const QString& text);
    int encola(int tipo, int id);
    // Refuses the request while `ordenes` wait or run.
    bool enCurso(OrdenesEnCurso& ordenes);

    Entorno m_env;
    ColaTareas m_cola;
    OrdenesEnCurso m_ordenesPropagar{m_cola};
    OrdenesEnCurso m_ordenesGuardar{m_cola};
    OrdenesEnCurso m_ordenesLeer{m_cola};
    OrdenesEnCurso m_ordenesSuprime{m_cola};
};

} // namespace tarvex::terminals
