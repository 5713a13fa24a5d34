#pragma once
// The user-defined queries window: the saved query (key, description, SQL,
// report file), its picker, the run into the result grid, the grid's
// exports, and printing or designing through the query's own template file.
#include "admin/logic/consultas.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QToolButton;

namespace tarvex::grid {
class TarvexGrid;
enum class ExportResult;
struct ExportEnv;
}
namespace tarvex::report {
class ReportData;
struct RenderedReport;
}

namespace tarvex::admin {

class SqlEditor;

class ConsultasWindow : public QWidget, public TraeConsultaTarget {
    Q_OBJECT
public:
    explicit ConsultasWindow(core::CoreServices& services, QWidget* parent = nullptr);

    ConsultasController& controller() { return m_ctl; }

    void TraeConsulta(int clave) override;
    void btnNuevoClick();
    void btnGuardarClick();
    void btnSuprimirClick();
    void sbSeleccionaConsultasClick();
    // True when the grid shows new rows. The query runs on a thread of its
    // own behind a dialog that offers to cancel it.
    bool bbEjecutarClick();
    void btnSeleccionaTablasYCamposClick();
    void btnSeleccionarArchivoClick();
    void mnuImprimirClick();
    void mnuDisenarReporteClick();
    grid::ExportResult btnExportaXMLClick();
    grid::ExportResult btnExportaTXTClick();
    grid::ExportResult btnExportaHTMLClick();
    void mnuAbrirClick();
    void mnuGuardarComoClick();

    // The report's data: the rows the grid shows as "frxDBDataset" and the
    // variables of "frxUserDataSet".
    report::ReportData datosReporte() const;

    // Tests replace the preview and the designer.
    std::function<void(const report::RenderedReport&, const QString&)> previewHook;
    std::function<void(QByteArray&, const report::ReportData&, const QString&)> designHook;

    QPushButton *btnNuevo, *btnGuardar, *btnSuprimir, *sbSeleccionaConsultas, *bbEjecutar;
    QLabel* lblClaveConsulta;
    QLineEdit* edDescripcionConsulta;
    SqlEditor* mmSQL;
    QWidget* pnlEstructura;
    QListWidget* lbTablas;
    QPushButton* btnSeleccionaTablasYCampos;
    grid::TarvexGrid* cxGrid;
    QWidget* pnlInferior;
    QToolButton *btnExportaXML, *btnExportaTXT, *btnExportaHTML, *btnImprimir;
    QMenu* mnuImprimir;
    QPushButton* btnSeleccionarArchivo;
    QLabel* lblReportFile;

private:
    void esperaConsulta(const std::function<void()>& trabajo, const std::function<void()>& cancela,
                        const std::function<qsizetype()>& leidos);
    void leeControles();
    void muestraControles();
    void actualizaMenuImprimir();
    grid::ExportEnv exportEnv();
    void menuEditor(const QPoint& pos);

    core::CoreServices& m_services;
    ConsultasController m_ctl;
};

} // namespace tarvex::admin
