#pragma once
// The cyclic calendar window: the key, description and "Registros" boxes
// above the list of turns, the day and schedule of the focused turn, and the
// pickers of calendars and schedules. Rules and rows live in
// CalendariosController.
#include "dialogs/logic/pick_targets.h"
#include "schedules/logic/calendarios.h"

#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;

namespace tarvex::core {
struct CoreServices;
}
namespace tarvex::grid {
class TarvexGrid;
}

namespace tarvex::schedules {

class CalendariosWindow : public QWidget,
                          public dialogs::TraeCalendarioTarget,
                          public dialogs::TraeHorarioSelectTarget {
    Q_OBJECT
public:
    CalendariosWindow(core::CoreServices& services, QWidget* parent = nullptr);
    ~CalendariosWindow() override;

    CalendariosController& controller() { return *m_ctl; }
    grid::TarvexGrid* grid() const { return m_grid; }

    void TraeCalendario(int clave) override;
    void TraeHorarioSelect(int clave) override;

    void btnNuevoClick();
    void btnGuardarClick();
    void btnSuprimirClick();
    void btnAplicarSemanasClick();
    void mnuSuprimirClick();
    // The focused row of the list.
    void enfocaFila(int fila);

private:
    void leePanel();
    void muestraPanel();
    void llenaLista();
    void muestraFila(int fila);

    core::CoreServices& m_services;
    std::unique_ptr<CalendariosController> m_ctl;
    grid::TarvexGrid* m_grid = nullptr;
    QLineEdit* edClaveCalendario = nullptr;
    QLabel* lblClaveCalendario = nullptr;
    QLineEdit* edDescripcionCalendario = nullptr;
    QSpinBox* edDias = nullptr;
    QToolButton* btnBuscaCalendario = nullptr;
    bool bEditing = false;
};

} // namespace tarvex::schedules
