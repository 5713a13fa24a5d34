#pragma once
// The day adjustment dialog ("Ajuste Horario"): the turns of one employee's
// day, the punches of a date, the manual punch and the messages. Rules and
// writes live in attendance::AjusteDia.
#include "attendance/logic/ajuste_dia.h"
#include "dialogs/logic/pick_targets.h"

#include <QDialog>
#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTimeEdit;
class QWidget;

namespace tarvex::core {
struct CoreServices;
}
namespace tarvex::grid {
class TarvexGrid;
}

namespace tarvex::attendance {

// Opens the adjustment of one employee's day modally. `origen` starts every
// audit reference ("Control de Asistencia: ", "Tarjeta de Asistencia: ") and
// `claveConcepto` is their audit concept. True when anything of the
// employee's punches or days was written.
bool abrirAjusteDia(core::CoreServices& services, QWidget* parent, int claveEmpleado, const QString& nombre,
                    const QDate& fecha, const QString& origen, int claveConcepto);

class AjusteDiaWindow : public QDialog, public dialogs::TraeHorarioTarget {
    Q_OBJECT
public:
    AjusteDiaWindow(core::CoreServices& services, QWidget* parent = nullptr);
    ~AjusteDiaWindow() override;

    AjusteDia& ajuste() { return *m_ajuste; }
    // Loads the employee's day and the punches of the date.
    void abre(int claveEmpleado, const QDate& fecha);
    bool cambiado() const { return m_cambiado; }
    QTabWidget* tabs() const { return m_tabs; }

    void TraeHorario(int clave) override;
    void btnAplicarClick();
    void btnPlanOriginalClick();
    void btnGenerarClick();
    void asigna(int marca);
    void quita(int marca);

private:
    void muestraTurnos();
    void muestraChecadas();
    void muestraPanel();
    void muestraMensajes();
    void cambiaStatus(grid::TarvexGrid* grid, const QString& texto);
    // After a change of the day: marks the window changed, or shows why the
    // change was refused (as a warning when the text is `aviso`, else as an
    // error), then shows the day again.
    void trasCambio(const AjusteDia::Resultado& r, const QString& aviso = QString());
    int filaTurno() const;

    core::CoreServices& m_services;
    std::unique_ptr<AjusteDia> m_ajuste;
    bool m_cambiado = false;
    bool m_llenando = false;

    QTabWidget* m_tabs = nullptr;
    grid::TarvexGrid* m_gridTurnos = nullptr;
    grid::TarvexGrid* m_gridChecadas = nullptr;     // beside the turns
    grid::TarvexGrid* m_gridRegistro = nullptr;     // manual punch page
    QComboBox* m_statusChecadas = nullptr;
    QComboBox* m_statusRegistro = nullptr;
    QComboBox* m_tipo = nullptr;
    std::array<QTimeEdit*, 4> m_horas{};
    std::array<QSpinBox*, 8> m_ventanas{};
    QWidget* m_panel = nullptr;
    std::array<QLabel*, 4> m_lblHorario{};
    std::array<QLabel*, 4> m_lblChecada{};
    QDateEdit* dtFecha = nullptr;
    QTimeEdit* dtHora = nullptr;
    QCheckBox* chkGenerar = nullptr;
    QPlainTextEdit* m_memo = nullptr;
};

} // namespace tarvex::attendance
