#pragma once
// "Reporte de Asistencia Por Columna": the report frame's window over the
// day-per-column member — one row per employee, one column per day of the
// range, then the totals. No print button and no F5; a double click on a
// day cell opens the employee's punches of that day ("Registros").
#include "reports/logic/asistencia_por_columna.h"
#include "reports/ui/marco_reporte_window.h"

#include <memory>

namespace tarvex::attendance {
class ChecadasEmpleadoDialog;
}

namespace tarvex::reports {

class AsistenciaPorColumnaWindow : public MarcoReporteWindow {
    Q_OBJECT
public:
    explicit AsistenciaPorColumnaWindow(core::CoreServices& services, QWidget* parent = nullptr);
    ~AsistenciaPorColumnaWindow() override;

    // The first day of the range last loaded (lFecha).
    QDate lFecha;
    // The day of a grid column; invalid for the key, the name and the totals.
    QDate diaDeColumna(int columna) const;
    // The punches dialog of the row's employee for the column's day, filled
    // and not shown; null on the key, the name and the totals.
    std::unique_ptr<attendance::ChecadasEmpleadoDialog> dialogoChecadas(int sourceRow, int columna);
    // gcAsistenciaDBTableViewCellDblClick: that dialog, modal.
    void gcAsistenciaDBTableViewCellDblClick(int sourceRow, int columna);

private:
    AsistenciaPorColumnaWindow(std::shared_ptr<std::function<void(const QList<grid::GridColumn>&)>> columnas,
                               core::CoreServices& services, QWidget* parent);
    int m_nDias = 0;
};

} // namespace tarvex::reports
