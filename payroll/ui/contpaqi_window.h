/*
 * Declares a dialog that edits a connection string and a window that keeps the state of both
 * directions of the exchange. The dialogs that pick periods and employees talk to the window
 * through the interfaces it inherits, and their choices end up in its controls, its filter and the
 * chosen employee key. Calculated movements and opened tables stay in the window between one
 * button and the next, so saving depends on a calculation and importing on an opened table.
 */
#pragma once
// "iNóminas": the link with CONTPAQi Nóminas. "Exportaciones" lists the
// employees and turns the attendance of a range into the movements file;
// "Importaciones" connects to the CONTPAQi database over ODBC and imports
// its employees, departments, positions and incident types.
#include "dialogs/logic/employee_filter.h"
#include "dialogs/logic/period_filter.h"
#include "dialogs/logic/pick_targets.h"
#include "payroll/logic/contpaqi_conexion.h"
#include "payroll/logic/contpaqi_exporta.h"
#include "payroll/logic/contpaqi_importa.h"

#include <QDialog>
#include <QWidget>
#include <array>

// These are used only as pointers here, so declaring them is enough and the Qt headers stay in the
// source file.
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace tarvex::core {
struct CoreServices;
}
namespace tarvex::grid {
class TarvexGrid;
}

namespace tarvex::payroll {

// The connection-string dialog: driver, server, port, database, user and a
// masked password, made into an ODBC string.
class CadenaConexionDialog : public QDialog {
    Q_OBJECT
public:
    explicit CadenaConexionDialog(const QString& cadena, QWidget* parent = nullptr);
    // Read it after exec returns Accepted; the boxes still hold their text once the dialog is
    // closed.
    QString cadena() const;

    // The controls are children of the dialog, which deletes them; these pointers do not own them.
    QComboBox* cbDriver = nullptr;
    QLineEdit* edServidor = nullptr;
    QLineEdit* edPuerto = nullptr;
    QLineEdit* edBaseDeDatos = nullptr;
    QLineEdit* edUsuario = nullptr;
    QLineEdit* edPassword = nullptr;
};

// QWidget has to stay the first base, as Qt's meta-object compiler requires for a class with
// several bases. The others are the interfaces through which the picking dialogs read and set this
// window's state.
class ContpaqiWindow : public QWidget,
                       public dialogs::PeriodoOpener,
                       public dialogs::FiltroEmpleadosOpener,
                       public dialogs::ClaveEmpleadoTarget {
    Q_OBJECT
public:
    explicit ContpaqiWindow(core::CoreServices& services, QWidget* parent = nullptr);
    ~ContpaqiWindow() override;

    // The options as the controls show them.
    OpcionesExportacion opciones() const;
    // The reference shows the live list, which btnCalcularIncidenciasClick clears and fills again;
    // copy it to keep a result.
    const std::vector<Movimiento>& movimientos() const { return m_movimientos; }

    void cbExportaImportaChange();
    // False means that the read failed, not that the list is empty.
    bool OpenDataEmpleados();
    void btnCalcularIncidenciasClick();
    void btnGeneraIncidceniasClick();
    void btnFiltarPeriodosClick();
    void btnFiltrarEmpleadoClick();
    void btnFiltrarUbicacionClick();
    void btnGenerarConexionClick();
    void Conectar();
    void abreTabla(ImportacionContpaqi tipo);
    // Does nothing until abreTabla has succeeded for the same tipo.
    void integraTabla(ImportacionContpaqi tipo);
    ConexionContpaqi& conexion() { return m_conexion; }

    // dialogs::PeriodoOpener
    QDateTime fechaPeriodo() const override;
    void TraeFechasPeriodo(const QDateTime& inicial, const QDateTime& final) override;
    // The chosen period's number becomes the file's "Período" (a choice
    // without a period, number 0, keeps the box).
    void TraePeriodo(int NumPeriodo, const QString&) override;
    // dialogs::FiltroEmpleadosOpener
    dialogs::FiltroEmpleados filtroEmpleados() const override { return m_filtro; }
    // Only stores the filter; the list changes when OpenDataEmpleados runs next.
    void setFiltroEmpleados(const dialogs::FiltroEmpleados& f) override { m_filtro = f; }

    // From here on the controls are null until construye has run, and Qt deletes them with their
    // parents.
    QComboBox* cbExportaImporta = nullptr;
    QLabel* lblDBConexion = nullptr;
    QTabWidget* tabs = nullptr;
    grid::TarvexGrid* gridEmpleados = nullptr;
    grid::TarvexGrid* gridIncidencias = nullptr;
    QLabel* lblArchivo = nullptr;
    QDateEdit* dtFechaINI = nullptr;
    QDateEdit* dtFechaFIN = nullptr;
    QCheckBox *cbExportarFaltasPorAusentismo = nullptr, *cbExportarRetardos = nullptr,
              *cbExportarDiasTrabajados = nullptr, *cbExportarHorasExtrasDobles = nullptr,
              *cbExportarHorasExtrasTriples = nullptr, *cbFraccionesDecimales = nullptr,
              *cbRetardosHorasMinutos = nullptr, *cbExportarIncidenciasVarias = nullptr, *cbReferencia = nullptr;
    QLineEdit *edAusentismo = nullptr, *edRetardos = nullptr, *edDiasTrabajados = nullptr,
              *edClaveTiempoExtraDoble = nullptr, *edClaveTiempoExtraTriple = nullptr, *edClaveVacaciones = nullptr;
    QDoubleSpinBox *edHorasExtras = nullptr, *edPeriodo = nullptr;
    // Indexed by the value of Redondeo.
    std::array<QRadioButton*, 3> rgRedondeo{};
    QComboBox* cbTipoDeNomina = nullptr;
    QLineEdit* edConnectionString = nullptr;
    QComboBox* cbTablas = nullptr;
    QLineEdit* edEstadoEmpleado = nullptr;

    // One import tab.
    struct TabImportacion {
        QLineEdit* edTabla = nullptr;
        QLabel* lblTabla = nullptr;
        QProgressBar* progreso = nullptr;
        grid::TarvexGrid* gridContpaqi = nullptr;
        grid::TarvexGrid* gridEmpresa = nullptr;
        // The last table opened with success, held in full for integraTabla; empty until then.
        std::optional<TablaContpaqi> tabla;
    };
    // Indexed by the value of ImportacionContpaqi, one entry for each import tab.
    std::array<TabImportacion, 4> importaciones;

private:
    void construye();
    QWidget* construyeEmpleados();
    QWidget* construyeExportar();
    QWidget* construyeBaseDeDatos();
    QWidget* construyeImportacion(ImportacionContpaqi tipo);
    void abreTablaEmpresa(ImportacionContpaqi tipo);
    void muestraMovimientos();

    // Held by reference, so the services must outlive the window.
    core::CoreServices& m_services;
    ExportacionContpaqi m_exportacion;
    // The outside database, separate from the company connection in m_services.
    ConexionContpaqi m_conexion;
    dialogs::FiltroEmpleados m_filtro;
    std::vector<Movimiento> m_movimientos;
    // The pages of each mode, which cbExportaImportaChange shows or hides together; the tab widget
    // owns them.
    QList<QWidget*> m_paginasExportar, m_paginasImportar;
};

} // namespace tarvex::payroll
