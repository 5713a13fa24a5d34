#pragma once
// The incident catalogue window: the keyed catalogue window plus the type,
// the pay flag, the colour panel, the five limits and the allowed weekdays.
#include "dialogs/catalogue/ui/catalogue_window.h"
#include "schedules/logic/catalogo_incidencias.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QSpinBox;

namespace tarvex::schedules {

class CatalogoIncidenciasWindow : public catalogue::CatalogueWindow {
    Q_OBJECT
public:
    explicit CatalogoIncidenciasWindow(core::CoreServices& services, QWidget* parent = nullptr);

    CatalogoIncidenciasController& incidencias();
    void pnlColorClick();

    QComboBox* cbTipo = nullptr;
    QCheckBox* chkConGoceDeSueldo = nullptr;
    QLabel* pnlColor = nullptr;
    std::array<QSpinBox*, 5> spMax{};
    QListWidget* cbDiasPermitidos = nullptr;

protected:
    void leePanel() override;
    void muestraPanel() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void construyeIncidencias();
};

} // namespace tarvex::schedules
