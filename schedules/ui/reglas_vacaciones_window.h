/*
 * Declares two widgets that share one shape: each holds a reference to the core services and is
 * sole owner of a controller. The user's clicks enter through the public btn... methods, and other
 * dialogs reach the windows through the target interfaces they inherit, so those dialogs need not
 * know the concrete window class. The services object is not owned and has to outlive both
 * windows.
 */
#pragma once
// The vacation-rule editor ("Reglas de Vacaciones") and the window that
// assigns one rule to many employees ("Asignar Reglas de Vacaciones"). Both
// only show their controller's state and forward the user's actions.
#include "core/logic/services.h"
#include "dialogs/logic/employee_filter.h"
#include "dialogs/logic/pick_targets.h"
#include "schedules/logic/reglas_vacaciones.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace tarvex::grid {
class TarvexGrid;
}

namespace tarvex::schedules {

class TfrmReglasVacacionales : public QWidget, public dialogs::TraeReglaTarget {
    Q_OBJECT
public:
    explicit TfrmReglasVacacionales(core::CoreServices& services, QWidget* parent = nullptr);
    ~TfrmReglasVacacionales() override;

    ReglasVacacionalesController& controller() { return *m_ctl; }
    // Override of the TraeReglaTarget interface: a caller holding only that interface can hand
    // this window a rule key.
    void TraeRegla(int ClaveRegla) override;

    void btnNuevoClick();
    void btnGuardarClick();
    void btnSuprimirClick();
    void btnAplicarYearsClick();
    void btnAplicarDiasClick();

    QLineEdit* edClaveRegla = nullptr;
    QLabel* lblClaveRegla = nullptr;
    QLineEdit* edDescripcion = nullptr;
    QSpinBox* seYears = nullptr;
    QSpinBox* seDias = nullptr;
    QToolButton* btnBuscarRegla = nullptr;
    grid::TarvexGrid* gcReglas = nullptr;

private:
    void leePanel();
    void muestraPanel();
    void llenaLista();
    void editaCelda(int row, int column);

    core::CoreServices& m_services;
    // Owned here and released with the window, so a reference obtained from controller() must not
    // be kept longer than the window.
    std::unique_ptr<ReglasVacacionalesController> m_ctl;
};

class TfrmAsignarReglasDeVacaciones : public QWidget,
                                      public dialogs::TraeReglaTarget,
                                      public dialogs::ClaveEmpleadoTarget,
                                      public dialogs::FiltroEmpleadosOpener {
    Q_OBJECT
public:
    explicit TfrmAsignarReglasDeVacaciones(core::CoreServices& services, QWidget* parent = nullptr);
    ~TfrmAsignarReglasDeVacaciones() override;

    AsignarReglasController& controller() { return *m_ctl; }
    void TraeRegla(int ClaveRegla) override;
    // The filter lives in the controller alone. This getter and the setter below pass straight
    // through, so the window has no second copy that could fall out of step.
    dialogs::FiltroEmpleados filtroEmpleados() const override { return m_ctl->filtroEmpleados(); }
    void setFiltroEmpleados(const dialogs::FiltroEmpleados& f) override { m_ctl->setFiltroEmpleados(f); }

    void btnFiltrarPorUbicacionClick();
    void btnFiltrarPorEmpleadoClick();
    void btnRefrescarClick();
    void btnAsignarClick();

    QLineEdit* edClaveRegla = nullptr;
    QLabel* lblClaveRegla = nullptr;
    QLabel* lblDescripcionRegla = nullptr;
    QCheckBox* cbSel = nullptr;
    grid::TarvexGrid* gcEmpleados = nullptr;

private:
    void llenaLista();

    core::CoreServices& m_services;
    std::unique_ptr<AsignarReglasController> m_ctl;
};

} // namespace tarvex::schedules
