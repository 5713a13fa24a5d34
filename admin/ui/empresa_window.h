#pragma once
// The company data window: identity, address and state, the audit switch and
// the kind of attendance terminals.
#include "admin/logic/empresa.h"
#include "dialogs/logic/pick_targets.h"

#include <QWidget>

#include <memory>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tarvex::dialogs {
class PickerDialog;
}

namespace tarvex::admin {

class EmpresaWindow : public QWidget, public dialogs::TraeEstadoTarget {
    Q_OBJECT
public:
    explicit EmpresaWindow(core::CoreServices& services, QWidget* parent = nullptr);

    void TraeEstado(int claveEstado) override;
    void btnGuardarClick();
    void btnEstadoClick();
    // The state picker for this window, placed, not yet shown.
    std::unique_ptr<dialogs::PickerDialog> selectorEstado();
    int adms() const;
    void setAdms(int adms);

    QLineEdit *edEmpresa, *edRFC, *edSolicitante, *edTelefono, *edEMail;
    QLineEdit *edCalle, *edNumeroExterior, *edNumeroInterior, *edColonia, *edCP, *edLocalidad, *edMunicipio,
        *edEntidad, *edCiudad, *edClaveEstado;
    QLabel* lblClaveEstado;
    QLabel* lblEstado;
    QCheckBox* cbBitacora;
    QButtonGroup* rgADMS;
    QPushButton* btnEstado;
    QPushButton* btnGuardar;
    QLabel* pnlMensaje;

private:
    void TraeEmpresa();
    core::CoreServices& m_services;
    EmpresaController m_ctl;
};

} // namespace tarvex::admin
