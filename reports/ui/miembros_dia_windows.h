#pragma once
// The windows of the punctuality, overtime, worked-time, incomplete-days and
// incidents reports: the report frame's window over each member; the
// incomplete-days window adds its kind list.
#include "reports/ui/marco_reporte_window.h"

class QComboBox;

namespace tarvex::reports {

// The grid of these members lets the user sort by any column header and
// group by dragging a header into its group box.
MarcoReporteWindow* abreMiembroDia(MiembroReporte miembro, core::CoreServices& services, QWidget* parent);

class DiasIncompletosWindow : public MarcoReporteWindow {
    Q_OBJECT
public:
    DiasIncompletosWindow(core::CoreServices& services, QWidget* parent = nullptr);
    // "Tipo:  " with "Falta Entrada" ... "Falta Final de Comida"; a change
    // applies at the next load (refresh, F5 or a filter dialog).
    QComboBox* cbTipo = nullptr;

protected:
    void antesDeCargar() override;
};

} // namespace tarvex::reports
