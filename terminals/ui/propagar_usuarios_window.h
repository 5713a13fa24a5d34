/*
 * The user being edited lives in the controller, and the private methods copy it to the controls
 * and back. The save, read and delete handlers first copy the controls into the record and then
 * call the controller, which answers through callbacks that redraw the form, reload the user list
 * or set the status text. The two target overrides let other code choose the terminal or the user
 * by number.
 */
#pragma once
// "Propagar Usuarios": page "Propagar" sends chosen terminal users to chosen
// terminals; page "Enrol" edits one terminal user with its photo and sends
// it to, reads it from or deletes it from one terminal.
#include "core/logic/services.h"
#include "terminals/logic/propagar_usuarios.h"

#include <QWidget>

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace tarvex::grid {
class TarvexGrid;
}

namespace tarvex::terminals {

class PanelTerminalWidget;

class TfrmPropagarUsuarios : public QWidget, public TraeEstacionTarget, public TraeUsuarioTerminalTarget {
    Q_OBJECT
public:
    explicit TfrmPropagarUsuarios(core::CoreServices& services, QWidget* parent = nullptr);

    void TraeEstacion(int estacion) override;
    void TraeUsuario(int ID) override;
    bool OpenDataUsuarios();
    bool OpenDataTerminales();
    // Returns the list that the controller's Propagar() produced.
    QList<int> btnPropagarClick();
    void btnNuevoClick();
    bool btnGuardarClick();
    bool btnLeerClick();
    bool btnSuprimeClick();
    void btnBiophotoClick();
    PropagarUsuarios& controlador() { return m_ctl; }

    // The widgets belong to their Qt parents, so these pointers are not deleted by the window.
    QTabWidget* pcPaginas = nullptr;
    QWidget* tsPropagar = nullptr;
    QWidget* tsEnrol = nullptr;
    grid::TarvexGrid* gcUsuarios = nullptr;
    grid::TarvexGrid* gcTerminales = nullptr;
    QToolButton* btnPropagar = nullptr;
    QToolButton* btnRecargaUsuarios = nullptr;
    QToolButton* btnRecargaTerminales = nullptr;
    PanelTerminalWidget* panel = nullptr;
    QLabel* lblRostro = nullptr;
    QLabel* lblHuella = nullptr;
    QSpinBox* edID = nullptr;
    QLineEdit* edNombre = nullptr;
    QLineEdit* edPassword = nullptr;
    QLineEdit* edTarjeta = nullptr;
    QComboBox* cbRol = nullptr;
    QDateTimeEdit* dtInicio = nullptr;
    QDateTimeEdit* dtExpiracion = nullptr;
    QLabel* imgFoto = nullptr;
    QLabel* lblHuellas = nullptr;
    QPushButton* btnNuevo = nullptr;
    QPushButton* btnGuardar = nullptr;
    QPushButton* btnSuprime = nullptr;
    QPushButton* btnSeleccionarEmpleado = nullptr;
    QPushButton* btnBiophoto = nullptr;
    QPushButton* btnLeer = nullptr;
    QLabel* lblStatus = nullptr;

private:
    // Record to controls; leeUsuario() is the way back. Between the two calls the screen and the
    // record may differ.
    void muestraUsuario();
    void leeUsuario();
    void muestraCapacidades();

    // Held by reference, so the services must outlive the window.
    core::CoreServices& m_services;
    PropagarUsuarios m_ctl;
};

} // namespace tarvex::terminals
