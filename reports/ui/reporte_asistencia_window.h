#pragma once
// "Reporte de Asistencia" (TfraReporteAsistencia): the frame's window with
// the sort list, "más departamento ", the photo option, the print menu's
// export items (Brontal, Resumen de Incidencias, Sinube, Quenmar, Human
// Site) and the Human Site panel.
#include "reports/logic/exportaciones_asistencia.h"
#include "reports/logic/reporte_asistencia.h"
#include "reports/ui/marco_reporte_window.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace tarvex::reports {

class ReporteAsistenciaWindow : public MarcoReporteWindow {
    Q_OBJECT
public:
    ReporteAsistenciaWindow(core::CoreServices& services, QWidget* parent = nullptr);
    explicit ReporteAsistenciaWindow(std::shared_ptr<OpcionesAsistencia> opciones, core::CoreServices& services,
                                     QWidget* parent = nullptr);

    OpcionesAsistencia& opciones() { return *m_opciones; }

    void cbIncluirFotoClick();
    ResultadoExporta mnuSinubeClick();
    void mnuHumanSiteClick();
    ResultadoExporta btnGenerarReporteHumanSiteClick();
    ResultadoExporta mnuResumenIncidenciasClick();
    ResultadoExporta mnuBrontalClick();
    ResultadoExporta mnuQuenmarClick();

    QComboBox* cbSort = nullptr;
    QCheckBox* cbOdenarPorDepartamento = nullptr;
    QCheckBox* cbIncluirFoto = nullptr;
    QWidget* pnlHumanSite = nullptr;
    QLineEdit* edGrupoEmpresarial = nullptr;
    QLineEdit* edNomina = nullptr;
    QLineEdit* edProceso = nullptr;
    QLineEdit* edAnio = nullptr;
    QLineEdit* edPeriodo = nullptr;
    QLineEdit* edFaltas = nullptr;
    QPushButton* btnGenerarReporteHumanSite = nullptr;
    QPushButton* btnCancelarHumanSite = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void antesDeCargar() override;

private:
    grid::ExportEnv entorno();
    void centraPanel();
    // Runs an export after the boxes' range passed the one rule of every
    // range (a reversed one is refused with its message, Rechazado); an
    // error never leaves the handler.
    ResultadoExporta protegido(const std::function<ResultadoExporta()>& f);

    std::shared_ptr<OpcionesAsistencia> m_opciones;
};

} // namespace tarvex::reports
