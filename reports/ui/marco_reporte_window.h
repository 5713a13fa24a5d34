#pragma once
// The window of every attendance report member: the grid-report window
// (refresh, read-only grid with its navigator, the four exports) with the
// frame's top panel — "Filtrar por periodo", "Filtrar por Empleado",
// "Filtrar por ubicación", the two dates and lblPeriodo, F5 — and the print
// button with "Imprimir", "Diseñar", "Original", "Archivo" per template key
// ("Imprimir" and "Diseñar" refuse a reversed range in the boxes).
// A member is a MiembroReporte (reports/logic/marco_reporte.h); a member
// with more (options, menu items) derives from this class and adds its
// controls to panelMiembro() and its items to menuImprimir().
#include "dialogs/gridreport/ui/grid_report_window.h"
#include "dialogs/logic/employee_filter.h"
#include "dialogs/logic/period_filter.h"
#include "dialogs/logic/pick_targets.h"
#include "reports/logic/marco_reporte.h"

#include <memory>

class QDateEdit;
class QMenu;

namespace tarvex::report {
class PrintButton;
class ReportStore;
} // namespace tarvex::report

namespace tarvex::reports {

class MarcoReporteWindow : public gridreport::GridReportWindow,
                           public dialogs::PeriodoOpener,
                           public dialogs::FiltroEmpleadosOpener,
                           public dialogs::ClaveEmpleadoTarget {
    Q_OBJECT
public:
    MarcoReporteWindow(MiembroReporte miembro, core::CoreServices& services, QWidget* parent = nullptr);
    ~MarcoReporteWindow() override;

    MarcoReporte& marco() { return m_marco; }
    grid::GridModel& modelo();

    // Opening: filters reset, the weekly period of today, the first load,
    // lblPeriodo "Período: N Semanal". Without a connection nothing loads.
    void FormCreate() override;
    // Refresh and F5: ConnectDB, then the load for the dates as they stand.
    void btnRefreshClick() override;
    // The load (status bar "N reg en S seg" of the rows shown, the focused
    // row kept). A reversed range is refused with a message and nothing is
    // read; a load that finds no row says "No hay registros" when
    // avisaVacio (the opening's own load and a caller with its own message
    // pass false).
    bool OpenDataRegistros(bool avisaVacio = true);
    void btnFiltarPeriodosClick();
    void btnFiltrarPorEmpleadoClick();
    void btnFiltrarUbicacionClick();

    // dialogs::PeriodoOpener
    QDateTime fechaPeriodo() const override;
    void TraeFechasPeriodo(const QDateTime& inicial, const QDateTime& final) override;
    void TraePeriodo(int NumPeriodo, const QString& lblPeriodo) override;
    // dialogs::FiltroEmpleadosOpener
    dialogs::FiltroEmpleados filtroEmpleados() const override { return m_marco.filtro.filtro; }
    void setFiltroEmpleados(const dialogs::FiltroEmpleados& f) override { m_marco.filtro.filtro = f; }

    QToolButton* btnFiltarPeriodos = nullptr;
    QToolButton* btnFiltrarPorEmpleado = nullptr;
    QToolButton* btnFiltrarUbicacion = nullptr;
    QDateEdit* dtFechaINI = nullptr;
    QDateEdit* dtFechaFIN = nullptr;
    QLabel* lblPeriodo = nullptr;
    report::PrintButton* btnImprimir = nullptr;

protected:
    // The top panel's place for a member's own controls (right of the dates).
    QHBoxLayout* panelMiembro() const { return m_panelMiembro; }
    // The print button's menu, for a member's items after the templates.
    QMenu* menuImprimir() const;
    core::CoreServices& servicios() const { return m_services; }
    // The filter's dates as the boxes hold them.
    void leeFechas();
    // The boxes' range checked by the one rule of every range: a reversed
    // one is refused with its message (false).
    bool rangoEnOrden();
    // Called before every load: a member reads its own controls here.
    virtual void antesDeCargar() {}

private:
    core::CoreServices& m_services;
    MarcoReporte m_marco;
    std::unique_ptr<report::ReportStore> m_store;
    QHBoxLayout* m_panelMiembro = nullptr;
    bool m_cargando = false;   // a load is running (the window answers while it runs)
};

} // namespace tarvex::reports
