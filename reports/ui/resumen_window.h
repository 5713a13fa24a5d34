#pragma once
// The four summary windows: the report frame's window over a summary member,
// with the summary's check box beside the dates (worked time:
// "DescontarRetardos: ", punctuality: "Sin Tolerancia: "; changing it does
// not reload) and a grid the user may sort by any column.
#include "reports/logic/resumenes.h"
#include "reports/ui/marco_reporte_window.h"

class QCheckBox;

namespace tarvex::reports {

class ResumenWindow : public MarcoReporteWindow {
    Q_OBJECT
public:
    ResumenWindow(Resumen tipo, core::CoreServices& services, QWidget* parent = nullptr);

    // cbDescontarRetardos or cbSinTolerancia; null for the other summaries.
    QCheckBox* casilla = nullptr;

protected:
    // The box counts from the next load on.
    void antesDeCargar() override;

private:
    ResumenWindow(Resumen tipo, std::shared_ptr<bool> marcada, core::CoreServices& services, QWidget* parent);
    std::shared_ptr<bool> m_marcada;
};

} // namespace tarvex::reports
