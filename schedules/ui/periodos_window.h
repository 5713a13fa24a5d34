#pragma once
// The period window: the type and year of the periods, the start settings of
// the weekly, fourteen-day and special types, "Generar Períodos", the removal
// of the year's periods and their list.
#include "schedules/logic/periodos.h"

#include <QWidget>
#include <memory>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QPushButton;
class QSpinBox;

namespace tarvex::core {
struct CoreServices;
}
namespace tarvex::grid {
class TarvexGrid;
}

namespace tarvex::schedules {

class PeriodosWindow : public QWidget {
    Q_OBJECT
public:
    explicit PeriodosWindow(core::CoreServices& services, QWidget* parent = nullptr);
    ~PeriodosWindow() override;

    PeriodosController& controller() { return *m_ctl; }

    void btnAplicarClick();
    void btnRemoverClick();

    QComboBox* cbTipoPeriodo = nullptr;
    QSpinBox* edAnio = nullptr;
    QGroupBox* gbSemanal = nullptr;
    QGroupBox* gbCatorcenal = nullptr;
    QGroupBox* gbEspecial = nullptr;
    QComboBox* cbDiaInicial = nullptr;
    QDateEdit* dtFechaCatorcenal = nullptr;
    QDateEdit* dtFechaEspecial = nullptr;
    QSpinBox* edDiasEspecial = nullptr;
    grid::TarvexGrid* cxPeriodos = nullptr;

private:
    void construye();
    void leeOpciones();
    void llenaLista();
    void ajustaTipo();

    std::unique_ptr<PeriodosController> m_ctl;
};

} // namespace tarvex::schedules
