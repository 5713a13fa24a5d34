#pragma once
// "Asistencia del Día": the four counters of today and the three employee
// lists, with the employee finder, the location filter and the exports of
// the page on display. The rows come from ReporteDelDia.
#include "attendance/logic/reporte_del_dia.h"
#include "dialogs/logic/employee_filter.h"
#include "dialogs/logic/pick_targets.h"
#include "platform/grid/exports.h"

#include <QWidget>
#include <array>

class QLabel;
class QTabWidget;
class QToolButton;

namespace tarvex::core {
struct CoreServices;
}
namespace tarvex::grid {
class TarvexGrid;
}

namespace tarvex::attendance {

class ReporteDelDiaWindow : public QWidget,
                            public dialogs::ClaveEmpleadoTarget,
                            public dialogs::FiltroEmpleadosOpener {
    Q_OBJECT
public:
    explicit ReporteDelDiaWindow(core::CoreServices& services, QWidget* parent = nullptr);

    // Clears the filters, shows the first page and reads everything.
    void FormCreate();
    void btnRefreshClick();
    void btnFiltrarEmpleadoClick();
    void btnFiltrarUbicacionClick();
    void Generales();
    bool OpenDataRegistros(ListaDia lista);
    grid::ExportResult exporta(grid::ExportResult (*como)(const grid::TarvexGrid&, const QString&, const grid::ExportEnv&));

    // dialogs::FiltroEmpleadosOpener
    dialogs::FiltroEmpleados filtroEmpleados() const override { return m_filtro.filtro; }
    void setFiltroEmpleados(const dialogs::FiltroEmpleados& f) override { m_filtro.filtro = f; }

    // When valid, the moment every refresh reads at instead of the server's
    // time stamp (tests).
    QDateTime momentoFijo;

    QLabel* lblPorAsistir = nullptr;
    QLabel* lblYaLlegaron = nullptr;
    QLabel* lblNoHanLlegado = nullptr;
    QLabel* lblYaNoLlegaron = nullptr;
    QTabWidget* pcListas = nullptr;
    std::array<grid::TarvexGrid*, 3> grids{};
    grid::TarvexGrid* gcAsistenciaYaLlegaron = nullptr;
    grid::TarvexGrid* gcAsistenciaNoHanLlegado = nullptr;
    grid::TarvexGrid* gcAsistenciaYaNoLlegaron = nullptr;

private:
    void leeTodo();
    void leeMomento();

    core::CoreServices& m_services;
    ReporteDelDia m_reporte;
    FiltroDia m_filtro;
    QDateTime m_ahora;   // the moment of the last refresh
};

} // namespace tarvex::attendance
