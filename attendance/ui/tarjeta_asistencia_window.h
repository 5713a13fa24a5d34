#pragma once
// "Tarjeta de Asistencia": one employee on one date, with the planned and
// registered marks of each turn, the punches, the incident of slot A, the
// authorized overtime, the day adjustment and the printed card. Rules and
// reads live in attendance::TarjetaAsistencia.
#include "attendance/logic/tarjeta_asistencia.h"
#include "dialogs/logic/incident_filter.h"
#include "dialogs/logic/pick_targets.h"

#include <QWidget>
#include <array>
#include <memory>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;
class QToolButton;

namespace tarvex::core {
struct CoreServices;
}
namespace tarvex::grid {
class TarvexGrid;
}
namespace tarvex::report {
class PrintButton;
class ReportStore;
} // namespace tarvex::report

namespace tarvex::attendance {

class TarjetaAsistenciaWindow : public QWidget,
                                public dialogs::TraeEmpleadoTarget,
                                public dialogs::TraeIncidenciaTarget,
                                public dialogs::GuardarIncidenciaTarget {
    Q_OBJECT
public:
    explicit TarjetaAsistenciaWindow(core::CoreServices& services, QWidget* parent = nullptr);
    ~TarjetaAsistenciaWindow() override;

    TarjetaAsistencia& tarjeta() { return m_tarjeta; }

    // dialogs::TraeEmpleadoTarget (Enter in the key box, the pickers)
    void TraeEmpleado(int clave) override;
    // dialogs::TraeIncidenciaTarget / GuardarIncidenciaTarget (the incident picker)
    void TraeIncidencia(int ClaveIncidencia) override;
    bool GuardarIncidencia(int ClaveIncidencia, const QString& slot) override;

    void Nuevo();
    void setFecha(const QDate& fecha);
    void btnSeleccionarIncidenciaClick();
    void btnSuprimirIncidenciaClick();
    // "Guardar" of the authorized overtime in the editor.
    void btnGuardarClick();
    void btnAjustarClick();

    QLineEdit* edClaveEmpleado = nullptr;
    QLabel* lblNombre = nullptr;
    QLabel* lblReferencia = nullptr;
    QLabel* lblRFC = nullptr;
    QLabel* lblCURP = nullptr;
    QDateEdit* dtFecha = nullptr;
    QLabel* lblTipo = nullptr;
    QLabel* lblClaveHorario = nullptr;
    QLabel* lblDescripcionHorario = nullptr;
    QToolButton* btnAnterior = nullptr;
    QToolButton* btnSiguiente = nullptr;
    std::array<QLabel*, 4> lblPlaneada{};     // Entrada, Salida, EntradaComida, SalidaComida
    std::array<QLabel*, 4> lblRegistrada{};
    QLabel* lblTiempoLaborado = nullptr;
    QLabel* lblTiempoExtra = nullptr;
    QTimeEdit* edTiempoExtraAutorizado = nullptr;
    QPushButton* btnGuardar = nullptr;
    QLabel* lblClaveIncidencia = nullptr;
    QLabel* lblDescripcionIncidencia = nullptr;
    QLabel* lblDescripcionCortaIncidencia = nullptr;
    QPushButton* btnSeleccionarIncidencia = nullptr;
    QPushButton* btnSuprimirIncidencia = nullptr;
    QPushButton* btnAjustar = nullptr;
    report::PrintButton* btnReportes = nullptr;
    grid::TarvexGrid* cxChecadas = nullptr;

private:
    void construye();
    void muestraEmpleado();
    void TraePlan();
    void SetData();
    void OpenDataChecadas();
    void muestraIncidencia();
    void aviso(const QString& texto);

    core::CoreServices& m_services;
    TarjetaAsistencia m_tarjeta;
    std::unique_ptr<report::ReportStore> m_store;
};

} // namespace tarvex::attendance
