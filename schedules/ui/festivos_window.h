#pragma once
// The holiday window: the holiday list grouped by year with its popup
// "Suprimir" and exports, and the three ways of adding holidays (special
// day, official holidays of a year, marked non-official days of a year).
#include "schedules/logic/festivos.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QDateEdit;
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

class FestivosWindow : public QWidget {
    Q_OBJECT
public:
    explicit FestivosWindow(core::CoreServices& services, QWidget* parent = nullptr);
    ~FestivosWindow() override;

    FestivosController& controller() { return *m_ctl; }

    void btnInsertaOficialesClick();
    void btnInsertaNoOficialesClick();
    void btnInsertaEspecialClick();
    void mnuSuprimirClick();

    grid::TarvexGrid* gcFestivos = nullptr;
    grid::TarvexGrid* gcNoOficiales = nullptr;
    QDateEdit* dtFecha = nullptr;
    QLineEdit* edDescripcionFestivo = nullptr;
    QSpinBox* seAnioOficial = nullptr;
    QSpinBox* seAnioNoOficial = nullptr;
    QCheckBox* cbSelTerminales = nullptr;

private:
    void construye();
    void llenaFestivos();
    void llenaNoOficiales();
    void exporta(int kind);

    core::CoreServices& m_services;
    std::unique_ptr<FestivosController> m_ctl;
};

} // namespace tarvex::schedules
