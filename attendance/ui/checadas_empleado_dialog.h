#pragma once
// "Registros": the punches of one employee between two dates, read-only.
#include "attendance/logic/checadas_empleado.h"

#include <QDialog>

class QDateEdit;
class QLabel;

namespace tarvex::core {
struct CoreServices;
}
namespace tarvex::grid {
class TarvexGrid;
}

namespace tarvex::attendance {

// The columns of a list of punches (date, time, kind, status, number and the
// hidden employee key), unsorted: the per-employee dialog and the card.
void preparaGridChecadas(grid::TarvexGrid* g);

class ChecadasEmpleadoDialog : public QDialog {
    Q_OBJECT
public:
    explicit ChecadasEmpleadoDialog(core::CoreServices& services, QWidget* parent = nullptr);

    // Set by the opener before showing the dialog.
    QLabel* lblClaveEmpleado = nullptr;
    QLabel* lblNombre = nullptr;
    QDateEdit* dtFechaINI = nullptr;
    QDateEdit* dtFechaFIN = nullptr;
    grid::TarvexGrid* cxChecadas = nullptr;

    bool OpenData();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void fechaCambiada();

    core::CoreServices& m_services;
    ChecadasEmpleado m_logic;
    bool m_conectado = false;
};

} // namespace tarvex::attendance
