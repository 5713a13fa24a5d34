#pragma once
// "Control de Asistencia": every employee's days of a period with their
// status, the filters, the authorized overtime and the buttons that open the
// day adjustment, the punch list and the apply-incident dialog of a row.
#include "attendance/logic/control_asistencia.h"
#include "attendance/ui/aplicar_incidencia_dialog.h"
#include "dialogs/logic/employee_filter.h"
#include "dialogs/logic/period_filter.h"
#include "dialogs/logic/pick_targets.h"

#include <QWidget>
#include <memory>

class QDateEdit;
class QLabel;
class QToolButton;

namespace tarvex::core {
struct CoreServices;
}
namespace tarvex::grid {
class TarvexGrid;
}

namespace tarvex::attendance {

class ControlAsistenciaWindow : public QWidget,
                                public dialogs::PeriodoOpener,
                                public dialogs::FiltroEmpleadosOpener,
                                public dialogs::ClaveEmpleadoTarget,
                                public FilaIncidenciaTarget {
    Q_OBJECT
public:
    explicit ControlAsistenciaWindow(core::CoreServices& services, QWidget* parent = nullptr);
    ~ControlAsistenciaWindow() override;

    ControlAsistencia& controller() { return m_ctl; }
    int NumPeriodo() const { return m_f.NumPeriodo; }

    // Loads the list for the dates on screen; true when rows are shown.
    // A reversed range is refused with a message and nothing is read; the
    // status bar counts the rows shown; avisaVacio: a load that finds no
    // row says "No hay registros" (the refresh button and F5).
    bool OpenDataRegistros(bool avisaVacio = false);
    // The authorized overtime typed into a row ("hh:mm").
    void tiempoExtraTecleado(int fila, const QString& hhmm);
    // The cell buttons of a row.
    void btnAjusteClick(int fila);
    void btnRegClick(int fila);
    void btnIncidenciaClick(int fila, const QString& ranura);
    void btnFiltrarPeriodoClick();
    void btnFiltrarEmpleadoClick();
    void btnFiltrarUbicacionClick();

    // dialogs::PeriodoOpener
    QDateTime fechaPeriodo() const override;
    void TraeFechasPeriodo(const QDateTime& inicial, const QDateTime& final) override;
    void TraePeriodo(int NumPeriodo, const QString& lblPeriodo) override;
    // dialogs::FiltroEmpleadosOpener
    dialogs::FiltroEmpleados filtroEmpleados() const override { return m_f.filtro; }
    void setFiltroEmpleados(const dialogs::FiltroEmpleados& f) override { m_f.filtro = f; }
    // FilaIncidenciaTarget
    void PonIncidenciaEnFila(const QString& ranura, const QString& corta, const QString& descripcion,
                             const QVariant& clave) override;

    QDateEdit* dtFechaINI = nullptr;
    QDateEdit* dtFechaFIN = nullptr;
    QLabel* lblPeriodo = nullptr;
    QLabel* lblNavegador = nullptr;
    QToolButton* btnRefrescar = nullptr;
    QToolButton* btnFiltrarPeriodo = nullptr;
    QToolButton* btnFiltrarEmpleado = nullptr;
    QToolButton* btnFiltrarUbicacion = nullptr;
    grid::TarvexGrid* cxGrid = nullptr;

private:
    void construye();
    void celdaPulsada(const QModelIndex& index);
    void actualizaNavegador();
    QVariant valor(int fila, const QString& campo) const;

    core::CoreServices& m_services;
    ControlAsistencia m_ctl;
    FiltroControl m_f;
    int m_filaFoco = -1;   // the row a dialog was opened for
};

} // namespace tarvex::attendance
