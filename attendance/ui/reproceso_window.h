#pragma once
// "Reproceso": the attendance of the checked employees rebuilt over a period
// from their stored punches, run on a thread of its own with both progress
// bars while the window stays responsive; and the plan-turn completion of a
// date range. Every rule lives in attendance::Reproceso and CorridaReproceso.
#include "attendance/logic/reproceso.h"
#include "dialogs/logic/employee_filter.h"
#include "dialogs/logic/pick_targets.h"

#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QTabWidget;
class QToolButton;

namespace tarvex::core {
struct CoreServices;
}
namespace tarvex::grid {
class TarvexGrid;
}

namespace tarvex::attendance {

class TfrmReproceso : public QWidget, public dialogs::FiltroEmpleadosOpener, public dialogs::ClaveEmpleadoTarget {
    Q_OBJECT
public:
    explicit TfrmReproceso(core::CoreServices& services, QWidget* parent = nullptr);
    ~TfrmReproceso() override;

    Reproceso& controller() { return *m_ctl; }
    ReprocesoEnHilo& corrida() { return *m_hilo; }

    dialogs::FiltroEmpleados filtroEmpleados() const override { return m_ctl->filtroEmpleados(); }
    void setFiltroEmpleados(const dialogs::FiltroEmpleados& f) override { m_ctl->setFiltroEmpleados(f); }

    void btnReprocesarClick();
    void btnCancelarClick();
    void btnFiltrarUbicacionClick();
    void btnFiltrarEmpleadoClick();
    void btnRefrescarClick();
    void btnVerificarHorariosClick();

    QTabWidget* pcPaginas = nullptr;
    QDateEdit* dtFechaINI = nullptr;
    QDateEdit* dtFechaFIN = nullptr;
    QToolButton* btnReprocesar = nullptr;
    QToolButton* btnCancelar = nullptr;
    QCheckBox* cbModificados = nullptr;
    QCheckBox* cbSel = nullptr;
    QTabWidget* pcLista = nullptr;
    grid::TarvexGrid* gcEmpleados = nullptr;
    QPlainTextEdit* mmMensajes = nullptr;
    QLabel* lblStatus = nullptr;
    QProgressBar* pbEmpleados = nullptr;
    QProgressBar* pbChecadas = nullptr;
    QDateEdit* dtHorariosINI = nullptr;
    QDateEdit* dtHorariosFIN = nullptr;
    QLabel* lblStatusHorarios = nullptr;

    // The plan-turn completion of "Verificar Horarios" over a date range,
    // writing its texts into the page's status panel.
    std::function<void(const QDate&, const QDate&, const std::function<void(const QString&)>&)> verificaHorarios;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void construye();
    void llenaEmpleados();
    void termino(const ResultadoReproceso& r);

    core::CoreServices& m_services;
    std::unique_ptr<Reproceso> m_ctl;
    std::unique_ptr<ReprocesoEnHilo> m_hilo;
    QToolButton* btnFiltrarUbicacion = nullptr;
    QToolButton* btnFiltrarEmpleado = nullptr;
};

} // namespace tarvex::attendance
