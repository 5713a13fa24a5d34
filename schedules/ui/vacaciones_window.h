/*
 * A QWidget whose rule work sits in one controller, owned through m_ctl. The three dialogs
 * interfaces are how code outside the class hands over an employee key or reads and replaces the
 * employee filter; the filter calls go straight to the controller, so the window keeps no second
 * copy. The control pointers are public and start as null, so they can be used only once they have
 * been assigned.
 */
#pragma once
// The vacations window ("Vacaciones"): one employee with his seniority and
// the days of each service year of his rule, or the checked employees of a
// filtered list; the vacation days of a date range; the results of a run.
// Every rule lives in VacacionesController.
#include "core/logic/services.h"
#include "dialogs/logic/employee_filter.h"
#include "dialogs/logic/pick_targets.h"
#include "schedules/logic/vacaciones.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace tarvex::grid {
class TarvexGrid;
}

namespace tarvex::schedules {

// QWidget has to stay the first base: Qt's meta-object compiler expects the QObject-derived class
// ahead of the plain interfaces.
class TfrmVacaciones : public QWidget,
                       public dialogs::TraeEmpleadoTarget,
                       public dialogs::VacacionesPorEmpleadoTarget,
                       public dialogs::FiltroEmpleadosOpener {
    Q_OBJECT
public:
    explicit TfrmVacaciones(core::CoreServices& services, QWidget* parent = nullptr);
    ~TfrmVacaciones() override;

    // Dereferences m_ctl without a test, as both filter methods below do, so the controller must
    // exist before any of the three is called. The reference is valid only while the window lives.
    VacacionesController& controller() { return *m_ctl; }

    void TraeEmpleado(int AClaveEmpleado) override;
    void OpenDataVacacionesPorEmpleado(int AClaveEmpleado) override;
    dialogs::FiltroEmpleados filtroEmpleados() const override { return m_ctl->filtroEmpleados(); }
    void setFiltroEmpleados(const dialogs::FiltroEmpleados& f) override { m_ctl->setFiltroEmpleados(f); }

    // These handlers are ordinary public methods, not declared as slots, so a connection must use
    // a member pointer or a lambda; the string form with SLOT() would not find them.
    void btnAplicarClick();
    void btnSuprimirClick();
    void btnFiltrarClick();
    void btnRefrescarClick();
    void btnRefrescarVacacionesClick();

    QTabWidget* pcPaginas = nullptr;
    QDateEdit* deFechaINI = nullptr;
    QDateEdit* deFechaFIN = nullptr;
    QSpinBox* seEjercicio = nullptr;
    QLineEdit* edClaveEmpleado = nullptr;
    QLabel* imgFoto = nullptr;
    QLabel* lblNombre = nullptr;
    QLabel* lblClave = nullptr;
    QLabel* lblReferencia = nullptr;
    QLabel* lblRegla = nullptr;
    QLabel* lblFechaContratacion = nullptr;
    QLabel* lblAntiguedad = nullptr;
    grid::TarvexGrid* gcPorAnio = nullptr;
    QCheckBox* cbSel = nullptr;
    grid::TarvexGrid* gcEmpleados = nullptr;
    QDateEdit* deListaINI = nullptr;
    QDateEdit* deListaFIN = nullptr;
    grid::TarvexGrid* gcVacaciones = nullptr;
    QPlainTextEdit* mmResultados = nullptr;
    QToolButton* btnAplicar = nullptr;

private:
    void muestraEmpleado();
    void TraeFoto();
    void llenaPorAnio();
    void llenaEmpleados();
    void llenaVacaciones();
    void fechasCambian(bool primera);

    // Held by reference, so the services must outlive the window.
    core::CoreServices& m_services;
    std::unique_ptr<VacacionesController> m_ctl;
};

} // namespace tarvex::schedules
