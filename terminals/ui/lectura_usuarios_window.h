#pragma once
// "Lectura de Usuarios": the terminal users the system holds, and the
// reading of every user of one terminal through the device server.
#include "core/logic/services.h"
#include "terminals/logic/usuarios_terminal.h"

#include <QWidget>

class QLabel;
class QToolButton;

namespace tarvex::grid {
class TarvexGrid;
}

namespace tarvex::terminals {

class PanelTerminalWidget;

class TfrmLecturaDeUsuarios : public QWidget, public TraeEstacionTarget {
    Q_OBJECT
public:
    explicit TfrmLecturaDeUsuarios(core::CoreServices& services, QWidget* parent = nullptr);

    void TraeEstacion(int estacion) override;
    void Nuevo();
    bool OpenDataRegistros();
    void btnUsuariosClick();
    void btnLeerUsuariosClick();
    LecturaDeUsuarios& controlador() { return m_ctl; }

    PanelTerminalWidget* panel = nullptr;
    grid::TarvexGrid* gcUsuarios = nullptr;
    QToolButton* btnUsuarios = nullptr;
    QToolButton* btnLeerUsuarios = nullptr;
    QLabel* lblStatus = nullptr;

private:
    core::CoreServices& m_services;
    LecturaDeUsuarios m_ctl;
};

} // namespace tarvex::terminals
