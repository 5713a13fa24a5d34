#pragma once
// "Reporte Empleados" and "Reporte Empleados Abreviado": grid reports of the
// employees under the employee filter and finder, with their views (the
// short list's card view among them), exports and printed list.
#include "dialogs/gridreport/ui/grid_report_window.h"
#include "dialogs/logic/employee_filter.h"
#include "dialogs/logic/pick_targets.h"
#include "employees/logic/reporte_empleados.h"

#include <functional>
#include <memory>

class QComboBox;
class QListWidget;
class QPushButton;

namespace tarvex::report {
class PrintButton;
class ReportStore;
} // namespace tarvex::report

namespace tarvex::employees {

class ReporteEmpleadosWindow : public gridreport::GridReportWindow,
                               public dialogs::FiltroEmpleadosOpener,
                               public dialogs::ClaveEmpleadoTarget {
    Q_OBJECT
public:
    ReporteEmpleadosWindow(Listado tipo, core::CoreServices& services, QWidget* parent = nullptr);
    ~ReporteEmpleadosWindow() override;

    dialogs::FiltroEmpleados filtroEmpleados() const override { return m_filtro; }
    void setFiltroEmpleados(const dialogs::FiltroEmpleados& filtro) override { m_filtro = filtro; }

    void btnFiltrarUbicacionClick();
    void btnFiltrarEmpleadoClick();
    void cbVistaPropertiesChange(int vista);

    report::PrintButton* printButton() const { return m_print; }
    QComboBox* cbVista = nullptr;
    QListWidget* tarjetas = nullptr;   // the card view

private:
    void recarga();
    void llenaTarjetas();

    Listado m_tipo;
    core::CoreServices& m_services;
    dialogs::FiltroEmpleados m_filtro;
    std::unique_ptr<report::ReportStore> m_store;
    report::PrintButton* m_print = nullptr;
};

} // namespace tarvex::employees
