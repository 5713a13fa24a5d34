/*
 * Ties one RegistroManual, held by value, to the widgets of a tabbed form. Dialogs reach the
 * window through two small interfaces: one hands it an employee key, the other reads and replaces
 * the filter it keeps. The click and change handlers are public beside the widget pointers, so
 * code outside the class can fill the widgets and call a handler directly. The child widget
 * classes appear only as pointers, which is why forward declarations are enough for them.
 */
#pragma once
// "Registro Manual": the pages "Por Día", "Por Rango", "Por Archivo",
// "Archivo CSV" and "Mensajes" over RegistroManual (the punches go through
// the engine there).
#include "attendance/logic/registro_manual.h"
#include "dialogs/logic/employee_filter.h"
#include "dialogs/logic/pick_targets.h"

#include <QWidget>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTimeEdit;
class QToolButton;

namespace tarvex::core {
struct CoreServices;
}
namespace tarvex::grid {
class TarvexGrid;
}

namespace tarvex::attendance {

// QWidget has to stay the first base: moc expects the QObject side of a multiple inheritance to
// come first.
class RegistroManualWindow : public QWidget,
                             public dialogs::TraeEmpleadoTarget,
                             public dialogs::FiltroEmpleadosOpener {
    Q_OBJECT
public:
    explicit RegistroManualWindow(core::CoreServices& services, QWidget* parent = nullptr);
    ~RegistroManualWindow() override;

    // Hands out the member itself, so the reference is good only as long as the window lives.
    RegistroManual& controller() { return m_ctl; }

    // dialogs::TraeEmpleadoTarget (Enter in the key box, picker, finder)
    void TraeEmpleado(int clave) override;
    // dialogs::FiltroEmpleadosOpener
    dialogs::FiltroEmpleados filtroEmpleados() const override { return m_filtro; }
    // Only stores the filter; no list is read again here, so whoever changes it must also trigger
    // the read.
    void setFiltroEmpleados(const dialogs::FiltroEmpleados& f) override { m_filtro = f; }

    // These are plain methods, not declared as slots. Connect them by member pointer; the
    // string-based SLOT() form would not find them.
    void TraePlan();
    void OpenDataChecadas();
    void btnAplicarClick();
    void OpenDataEmpleados();
    void OpenDataChecadasRango();
    void btnGenerarClick();
    void btnFiltrarClick();
    void btnSeleccionarDatClick();
    void btnLeerDatClick();
    void btnSeleccionarCSVClick();
    void btnLeerCSVClick();
    void cbFormatoChange(int indice);

    // The widget pointers start as null, so one that has not been assigned yet can be told apart.
    QTabWidget* pcPaginas = nullptr;
    QWidget* tsPorDia = nullptr;
    QWidget* tsPorRango = nullptr;
    QWidget* tsPorArchivo = nullptr;
    QWidget* tsArchivoCSV = nullptr;
    QWidget* tsMensajes = nullptr;
    // "Por Día"
    QLineEdit* edClaveEmpleado = nullptr;
    QLabel* lblClaveEmpleado = nullptr;
    QLabel* lblNombre = nullptr;
    QLabel* lblFecha = nullptr;
    QDateEdit* dtFecha = nullptr;
    QTimeEdit* dtHora = nullptr;
    QLabel* lblTipo = nullptr;
    QLabel* lblPlan = nullptr;
    QGroupBox* gbHorario = nullptr;
    QGroupBox* gbRegistro = nullptr;
    QLabel* lblEntrada = nullptr;
    QLabel* lblSalida = nullptr;
    QLabel* lblEntradaComida = nullptr;
    QLabel* lblSalidaComida = nullptr;
    QLabel* lblTolerancia = nullptr;
    QLabel* lblHrsTrabajadas = nullptr;
    QLabel* lblHrsPorTrabajar = nullptr;
    QLabel* lblRegEntrada = nullptr;
    QLabel* lblRegSalida = nullptr;
    QLabel* lblRegEntradaComida = nullptr;
    QLabel* lblRegSalidaComida = nullptr;
    QLabel* lblRetardo = nullptr;
    QCheckBox* cbGenerar = nullptr;
    QPushButton* btnAplicar = nullptr;
    grid::TarvexGrid* gcChecadas = nullptr;
    // "Por Rango"
    QCheckBox* cbSel = nullptr;
    grid::TarvexGrid* gcEmpleados = nullptr;
    QDateEdit* dtFechaRango = nullptr;
    QTimeEdit* dtHoraRango = nullptr;
    QPushButton* btnGenerar = nullptr;
    grid::TarvexGrid* gcChecadasRango = nullptr;
    // "Por Archivo"
    QLabel* lblArchivoDat = nullptr;
    QLabel* lblStatusDat = nullptr;
    QToolButton* btnLeerDat = nullptr;
    // "Archivo CSV"
    QComboBox* cbFormato = nullptr;
    QLabel* lblFormatoFecha = nullptr;
    QSpinBox* seColumnaClave = nullptr;
    QSpinBox* seColumnaFecha = nullptr;
    QLabel* lblArchivoCSV = nullptr;
    QLabel* lblStatusCSV = nullptr;
    QToolButton* btnLeerCSV = nullptr;
    QTableWidget* tvCSV = nullptr;
    // "Mensajes"
    QPlainTextEdit* memoMensajes = nullptr;

private:
    void construye();
    QWidget* paginaPorDia();
    QWidget* paginaPorRango();
    QWidget* paginaPorArchivo();
    QWidget* paginaCSV();
    void limpia();
    void muestraDia(const DiaPlaneado& d);
    QList<int> seleccionados() const;
    void aviso(const QString& texto);

    // A reference, so the services must outlive the window. It is declared ahead of m_ctl and
    // therefore bound before m_ctl is constructed.
    core::CoreServices& m_services;
    RegistroManual m_ctl;
    dialogs::FiltroEmpleados m_filtro;
    std::vector<QVariantList> m_empleados;
    // vector<bool> packs its flags into bits: an element has no bool address, and auto on m_sel[i]
    // gives a proxy tied to the vector, not a copy.
    std::vector<bool> m_sel;
};

} // namespace tarvex::attendance
