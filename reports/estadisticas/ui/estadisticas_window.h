/*
 * Declares a widget that also serves as the target for employee, department, position and branch
 * keys. The public Trae methods share the private trae, which updates the labels of a tab; a
 * refresh reads the labels and stores its figures in m_estadistica, the source of the grid and
 * both charts. Child widgets are held as plain pointers and owned by Qt's parent tree.
 */
#pragma once
// "Estadísticas": the year, metric, granularity and scope of the yearly
// statistics, the period grid and the bar chart (2D with Qt Charts, 3D with
// Qt Data Visualization). The figures come from EstadisticasController.
#include "core/logic/services.h"
#include "dialogs/logic/pick_targets.h"
#include "reports/estadisticas/logic/estadisticas.h"

#include <QPoint>
#include <QWidget>

#include <array>
#include <memory>

// The class holds these types only by pointer, so declarations are enough and users of the header
// do not pull in the widget and chart headers.
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QToolButton;

class QCategoryAxis;
class QChart;
class QValueAxis;
class QChartView;
class Q3DBars;

namespace tarvex::grid {
class TarvexGrid;
}

namespace tarvex::reports {

// The target interfaces let other code set or read a key without knowing this class. QWidget must
// stay the first base, because moc requires the QObject branch to come first.
class TfrmEstadisticas : public QWidget,
                         public dialogs::TraeEmpleadoTarget,
                         public dialogs::TraeDepartamentoTarget,
                         public dialogs::TraePuestoTarget,
                         public dialogs::TraeSucursalTarget,
                         public dialogs::ClaveEmpleadoTarget,
                         public dialogs::EtiquetaClaveEmpleadoTarget {
    Q_OBJECT
public:
    explicit TfrmEstadisticas(core::CoreServices& services, QWidget* parent = nullptr);
    ~TfrmEstadisticas() override;

    void TraeEmpleado(int clave) override;
    void TraeDepartamento(int clave) override;
    void TraePuesto(int clave) override;
    void TraeSucursal(int clave) override;
    int claveEmpleadoEtiqueta() const override;
    void NuevoEmpleado();

    void btnRefreshClick();
    void btnFiltrarPorEmpleadoClick();
    void sbSeleccionaEmpleadoClick();
    void mnuCopiarGraficaClick();
    void mnuGuardarComoClick();
    void mnuImprimirClick();
    // This one and mnuEjesClick read the check mark of their action and do not change it, so a
    // direct call must set the mark first.
    void mnu3DClick();
    void mnuEjesClick();

    // The chart as a picture (the view shown: 2D or 3D).
    QImage imagenGrafica();
    // Refers to the member itself, so its content changes with the next refresh. Before the first
    // one it has period rows and no bars.
    const Estadistica& estadistica() const { return m_estadistica; }
    // The 3D view once "3D" created it (nullptr before).
    Q3DBars* barras3D() const { return m_barras3D; }
    QChart* grafica() const { return m_chart; }

    // The constructor sets the pointers below, partly through pestana, and does not change them
    // afterwards.
    QSpinBox* seAnio = nullptr;
    QComboBox* cbTipoIncidencia = nullptr;
    QComboBox* cbPeriodo = nullptr;
    QPushButton* btnRefresh = nullptr;
    QTabWidget* cxPageControl = nullptr;
    QLineEdit* edClaveEmpleado = nullptr;
    QLineEdit* edClaveDepartamento = nullptr;
    QLineEdit* edClavePuesto = nullptr;
    QLineEdit* edClaveSucursal = nullptr;
    QToolButton* sbSeleccionaEmpleado = nullptr;
    QToolButton* btnFiltrarPorEmpleado = nullptr;
    QToolButton* sbSeleccionaDepartamento = nullptr;
    QToolButton* sbSeleccionaPuestos = nullptr;
    QToolButton* sbSeleccionaSucursales = nullptr;
    // The key labels hold the accepted keys that a refresh uses; the edits may show a number that
    // was not found.
    QLabel* lblClaveEmpleado = nullptr;
    QLabel* lblNombre = nullptr;
    QLabel* lblClaveDepartamento = nullptr;
    QLabel* lblDescripcionDepartamento = nullptr;
    QLabel* lblClavePuesto = nullptr;
    QLabel* lblDescripcionPuesto = nullptr;
    QLabel* lblClaveSucursal = nullptr;
    QLabel* lblDescripcionSucursal = nullptr;
    grid::TarvexGrid* cxIncidencias = nullptr;
    QStackedWidget* pnlGrafica = nullptr;
    QChartView* ChartIncidencias = nullptr;
    QMenu* PopupMenuGrafica = nullptr;
    QAction* mnuCopiarGrafica = nullptr;
    QAction* mnuGuardarComo = nullptr;
    QAction* mnuImprimir = nullptr;
    QAction* mnu3D = nullptr;
    QAction* mnuEjes = nullptr;

protected:
    // Installed on the 3D view alone, to open the context menu there.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Takes the pointers by reference because it creates the widgets and stores them in the
    // caller's members.
    QWidget* pestana(Alcance alcance, QLineEdit*& edit, QToolButton*& picker, QLabel*& clave, QLabel*& descripcion);
    void trae(Alcance alcance, int clave);
    void muestra();
    void muestraGrafica();
    void muestraGrafica3D();

    core::CoreServices& m_services;
    std::unique_ptr<EstadisticasController> m_ctl;
    Estadistica m_estadistica;
    QChart* m_chart = nullptr;
    QCategoryAxis* m_ejeX = nullptr;
    QValueAxis* m_ejeY = nullptr;
    // Null until "3D" is first checked, so methods test it before use. Its container owns it.
    Q3DBars* m_barras3D = nullptr;
    QWidget* m_contenedor3D = nullptr;
    // Global position of the last right press on the 3D view, compared on release to tell a click
    // from a drag.
    QPoint m_clicDerecho;
};

} // namespace tarvex::reports
