/*
 * Declares the widget that joins the plan's panel and grids to the controller it owns. Picker
 * dialogs reach it through four target interfaces, whose methods forward to that controller.
 * Private methods carry values both ways: leePanel() from the widgets, the others of that group
 * back into them.
 */
#pragma once
// The attendance plan window: key and description, the "Plan" tab with the
// generation source, the date range and the turn list grouped by year and
// month, and the "Detección Automática de Calendarios" tab with the 20
// slots of the calendar group. Rules and rows live in PlanAsistenciaController.
#include "dialogs/logic/pick_targets.h"
#include "schedules/logic/plan_asistencia.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace tarvex::core {
struct CoreServices;
}
namespace tarvex::grid {
class TarvexGrid;
}

namespace tarvex::schedules {

// QWidget has to stay the first base, because moc requires the QObject class to come first.
class PlanAsistenciaWindow : public QWidget,
                             public dialogs::TraePlanTarget,
                             public dialogs::TraeHorarioTarget,
                             public dialogs::TraeCalendarioTarget,
                             public dialogs::CalendariosListaTarget {
    Q_OBJECT
public:
    PlanAsistenciaWindow(core::CoreServices& services, QWidget* parent = nullptr);
    ~PlanAsistenciaWindow() override;

    PlanAsistenciaController& controller() { return *m_ctl; }
    grid::TarvexGrid* grid() const { return m_grid; }
    grid::TarvexGrid* gridCalendarios() const { return m_gridCalendarios; }
    QTabWidget* tabs() const { return m_tabs; }

    void TraePlan(int clave) override;
    void TraeHorario(int clave) override;
    void TraeCalendario(int clave) override;
    bool SeRepite(int clave) override;
    int EscribeCalendario(int clave, const QString& descripcion) override;

    void btnNuevoClick();
    void btnGuardarClick();
    void btnSuprimirClick();
    void btnAplicarClick();
    void btnRemoverClick();
    void mnuSuprimirClick();

private:
    void leePanel();
    void muestraPanel();
    void llenaLista();
    void llenaCalendarios();
    void exporta(int kind);

    // Held by reference, so the services have to outlive the window.
    core::CoreServices& m_services;
    std::unique_ptr<PlanAsistenciaController> m_ctl;
    // The widget pointers do not own anything: Qt's parent tree deletes the widgets.
    QTabWidget* m_tabs = nullptr;
    grid::TarvexGrid* m_grid = nullptr;
    grid::TarvexGrid* m_gridCalendarios = nullptr;
    QLineEdit* edClavePlan = nullptr;
    QLabel* lblClavePlan = nullptr;
    QLineEdit* edDescripcionPlan = nullptr;
    QLabel* lblDescripcion = nullptr;
    QToolButton* btnBuscaPlan = nullptr;
    QToolButton* btnBuscaHorario = nullptr;
    QToolButton* btnBuscaCalendario = nullptr;
    QComboBox* cbAplicaA = nullptr;
    QSpinBox* edDia = nullptr;
    QCheckBox* cbGenerarDias = nullptr;
    QSpinBox* edDias = nullptr;
    QDateEdit* dtApartirDe = nullptr;
    QDateEdit* dtFechaINI = nullptr;
    QDateEdit* dtFechaFIN = nullptr;
    QCheckBox* cbDeteccionAutomatica = nullptr;
    // True while code, not the user, is changing the widgets. Change handlers test it before they
    // write to the controller, which stops a redraw from feeding itself back.
    bool bEditing = false;
};

} // namespace tarvex::schedules
