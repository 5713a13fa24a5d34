/*
 * Declares two Qt windows that keep their widgets as public pointers and their working state in
 * private members held by value. The dialog pairs a controller with a polling object, and data
 * crosses between the controller's form and the edit boxes only through a pair of private methods.
 * The other window keeps its own registry object, current station number and photo. Both hold the
 * core services by reference, so whoever creates them must keep those services alive longer than
 * the window.
 */
#pragma once
// "Terminales": the registered terminals, the focused one's data and photo;
// "Registro de Terminales" (modal) creates, edits, deletes a terminal and
// asks the device server to read its identity.
#include "core/logic/services.h"
#include "terminals/logic/terminales.h"

#include <QDialog>
#include <QWidget>

// Forward declarations suffice because the classes below hold only pointers to these; a source
// file that uses the members needs the full Qt headers.
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace tarvex::grid {
class TarvexGrid;
}

namespace tarvex::terminals {

// QDialog has to stay the first base: moc requires the QObject-derived class to lead when there
// are several.
class TfrmRegistrarTerminales : public QDialog, public TraeEstacionTarget {
    Q_OBJECT
public:
    explicit TfrmRegistrarTerminales(core::CoreServices& services, QWidget* parent = nullptr);
    ~TfrmRegistrarTerminales() override;

    void TraeEstacion(int estacion) override;
    void btnNuevoClick();
    void btnGuardarClick();
    void btnSuprimirClick();
    void btnRegistrarClick();
    void btnSeleccionarClick();
    // Hands out the dialog's own member, so the reference dies with the dialog.
    RegistrarTerminales& controlador() { return m_ctl; }
    Sondeo& sondeo() { return m_sondeo; }

    QSpinBox* edEstacion = nullptr;
    QLabel* lblEstacion = nullptr;
    QLineEdit* edDescripcion = nullptr;
    QLineEdit* edIP = nullptr;
    QSpinBox* edPuerto = nullptr;
    QLineEdit* edUsuario = nullptr;
    QLineEdit* edPassword = nullptr;
    QCheckBox* cbMostrar = nullptr;
    QLineEdit* edSerial = nullptr;
    QLineEdit* edModelo = nullptr;
    QPlainTextEdit* mInfo = nullptr;
    QLabel* lblStatus = nullptr;
    QPushButton* btnNuevo = nullptr;
    QPushButton* btnGuardar = nullptr;
    QPushButton* btnSuprimir = nullptr;
    QPushButton* btnRegistrar = nullptr;
    QToolButton* btnSeleccionar = nullptr;

private:
    // Replaces what the boxes hold, so unsaved typing survives only if lee() ran first.
    void muestra();   // form -> boxes
    void lee();       // boxes -> form

    core::CoreServices& m_services;
    RegistrarTerminales m_ctl;
    Sondeo m_sondeo{RegistrarTerminales::kIntervalo, RegistrarTerminales::kLimite};
};

class TfrmTerminales : public QWidget {
    Q_OBJECT
public:
    explicit TfrmTerminales(core::CoreServices& services, QWidget* parent = nullptr);

    bool OpenData();
    void RefreshData();
    void TraeFoto(int estacion);
    void btnRegistroClick();
    void abrirFoto();
    void borrarFoto();

    grid::TarvexGrid* gcTerminales = nullptr;
    QTabWidget* pcPaginas = nullptr;
    QLabel* lblEstacion = nullptr;
    QLabel* lblDescripcion = nullptr;
    QLabel* lblIP = nullptr;
    QLabel* lblPuerto = nullptr;
    QLabel* lblModelo = nullptr;
    QLabel* lblSerial = nullptr;
    QLabel* lblUsuario = nullptr;
    QPlainTextEdit* mInfo = nullptr;
    QLabel* imgFoto = nullptr;
    QToolButton* btnRegistro = nullptr;

private:
    void aplicaFoto();

    core::CoreServices& m_services;
    RegistroTerminales m_registro;
    int m_estacion = 0;
    // A null pixmap until one is assigned.
    QPixmap m_foto;
    bool m_estirar = false;
    bool m_proporcional = true;
    // Starts true, so anything triggered while the constructor runs already sees it set.
    bool m_creando = true;
};

} // namespace tarvex::terminals
