/*
 * Offers one widget in which an incident can be applied or suppressed, and lets other dialogs hand
 * their choices back to it through four target interfaces. A pick comes in as an integer key,
 * while the employee filter travels as a whole value in both directions. The child widgets are
 * public raw pointers that start out null, whereas the controller is private and reached through
 * controller(). The constructor needs a CoreServices object, which the window keeps by reference
 * and does not own.
 */
#pragma once
// The window that applies incidents ("Aplicar Incidencias"): the incident,
// slot, mode and dates on top, the rules, remarks and payroll data beside
// them, and four pages: one employee, a block of employees, the applied
// incidents between two dates and the results of the runs. Every rule and
// every write lives in AplicarIncidenciasController.
#include "dialogs/logic/employee_filter.h"
#include "dialogs/logic/incident_filter.h"
#include "dialogs/logic/pick_targets.h"
#include "schedules/logic/aplicar_incidencias.h"

#include <QWidget>
#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace tarvex::core {
struct CoreServices;
}
namespace tarvex::grid {
class TarvexGrid;
}

namespace tarvex::schedules {

// QWidget has to stay the first base, because moc requires the QObject-derived class at the head
// of the list; the target interfaces are plain extra bases.
class AplicarIncidenciasWindow : public QWidget,
                                 public dialogs::TraeIncidenciaTarget,
                                 public dialogs::TraeEmpleadoTarget,
                                 public dialogs::IncidenciasPorEmpleadoTarget,
                                 public dialogs::FiltroEmpleadosOpener {
    Q_OBJECT
public:
    explicit AplicarIncidenciasWindow(core::CoreServices& services, QWidget* parent = nullptr);
    ~AplicarIncidenciasWindow() override;

    // Hands out a reference to an object the window owns, so callers must not keep it longer than
    // the window lives.
    AplicarIncidenciasController& controller() { return *m_ctl; }

    // Operations the pickers, the finder and the filters call back.
    void TraeIncidencia(int ClaveIncidencia) override;
    void TraeEmpleado(int clave) override;
    void OpenDataIncidenciasPorEmpleado(int clave) override;
    // Returns a copy, so changing the result does not alter the window's filter; a changed filter
    // has to come back through setFiltroEmpleados.
    dialogs::FiltroEmpleados filtroEmpleados() const override;
    void setFiltroEmpleados(const dialogs::FiltroEmpleados& filtro) override;

    void btnAplicarClick();
    void btnSuprimirClick();
    void btnFiltrarEmpleadosClick();
    void btnRefrescarEmpleadosClick();
    void btnRefrescarIncidenciasClick();
    // A click on a "Sel" cell of the block list.
    void selClick(int sourceRow);

    QLineEdit* edClaveIncidencia = nullptr;
    QToolButton* sbSeleccionaIncidencia = nullptr;
    QToolButton* sbFiltrarIncidencia = nullptr;
    QLabel* lblClaveIncidencia = nullptr;
    QLabel* lblDescripcion = nullptr;
    QLabel* lblDescripcionCorta = nullptr;
    QLabel* lblTipo = nullptr;
    QLabel* lblConSueldo = nullptr;
    QComboBox* cbIncidencia = nullptr;
    QComboBox* cbModo = nullptr;
    QLabel* lblFechaINI = nullptr;
    QLabel* lblAl = nullptr;
    QDateEdit* dtpFechaINI = nullptr;
    QDateEdit* dtpFechaFIN = nullptr;
    QPushButton* btnAplicar = nullptr;
    QPushButton* btnSuprimir = nullptr;
    // The empty braces matter: without them an array of raw pointers would hold indeterminate
    // values instead of five nulls.
    std::array<QLabel*, 5> lblMax{};
    // This is a list widget despite the prefix it shares with the combo boxes, so the QComboBox
    // calls do not apply.
    QListWidget* cbDiasPermitidos = nullptr;
    QPlainTextEdit* mmObservaciones = nullptr;
    QLineEdit* edFolio = nullptr;
    QDoubleSpinBox* edPorCienFalta = nullptr;
    QCheckBox* chkPagaEmpresa = nullptr;
    QDoubleSpinBox* edPorCienEmpresa = nullptr;
    QDoubleSpinBox* edPorCienIMSS = nullptr;
    QLineEdit* edCertificadoIMSS = nullptr;
    QTabWidget* pcPaginas = nullptr;
    QLineEdit* edClaveEmpleado = nullptr;
    QToolButton* sbSeleccionaEmpleado = nullptr;
    QToolButton* sbBuscarEmpleado = nullptr;
    QLabel* imgFoto = nullptr;
    QLabel* lblClaveEmpleado = nullptr;
    QLabel* lblNombre = nullptr;
    QLabel* lblReferencia = nullptr;
    QLabel* lblDepto = nullptr;
    QLabel* lblPlan = nullptr;
    grid::TarvexGrid* gcIncidenciasEmpleado = nullptr;
    QCheckBox* chkSel = nullptr;
    grid::TarvexGrid* gcEmpleados = nullptr;
    QDateEdit* dtpDel = nullptr;
    QDateEdit* dtpAl = nullptr;
    grid::TarvexGrid* gcIncidencias = nullptr;
    QPlainTextEdit* mmResultados = nullptr;

private:
    void construye();
    QWidget* construyeArriba();
    QWidget* paginaEmpleado();
    QWidget* paginaBloque();
    QWidget* paginaIncidencias();
    void muestraIncidencia();
    void muestraEmpleado();
    void llenaEmpleados();
    void muestraFila(int row);
    void modoCambio();
    void fechasCambio();
    PaginaAplicar pagina() const;
    DatosIncidencia datos() const;
    void despuesDeCorrer();

    // A reference member cannot be reseated, so the services must outlive the window.
    core::CoreServices& m_services;
    // Destroyed with the other members, before the QWidget base deletes the remaining child
    // widgets; code that runs while those children are being deleted must not use it.
    std::unique_ptr<AplicarIncidenciasController> m_ctl;
};

} // namespace tarvex::schedules
