/*
 * Declares a Qt widget that puts screens around one payroll::Noi object, which it owns by value.
 * The widget also implements three dialog interfaces, so the shared dialogs can hand their results
 * back to it. An accepted employee filter is written straight into m_noi.filtro, the same field
 * filtroEmpleados() reads, so the window keeps no second filter that could drift from the logic.
 */
#pragma once
// The NOI link window "NOI": the mode combo, the employee list under the
// shared filters, the export tab, the connection tab and the four import
// tabs. Everything it does is in payroll::Noi (payroll/logic/noi.h).
#include "core/logic/services.h"
#include "dialogs/logic/employee_filter.h"
#include "dialogs/logic/period_filter.h"
#include "dialogs/logic/pick_targets.h"
#include "payroll/logic/noi.h"
#include "payroll/ui/conexion_panel.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QPushButton;

namespace tarvex::grid {
class TarvexGrid;
}

namespace tarvex::payroll {

class TfraNOI : public QWidget,
                public dialogs::PeriodoOpener,
                public dialogs::FiltroEmpleadosOpener,
                public dialogs::ClaveEmpleadoTarget {
    Q_OBJECT
public:
    explicit TfraNOI(core::CoreServices& services, QWidget* parent = nullptr);
    ~TfraNOI() override;

    // Gives out the live object, not a copy: changes made through it are seen by the window, and
    // the reference dies with the window.
    Noi& noi() { return m_noi; }

    void cbExportaImportaChange();
    bool OpenDataEmpleados();
    void btnRefreshClick();
    void btnFiltrarUbicacionClick();
    void btnFiltrarPorEmpleadoClick();
    void btnFiltarPeriodosClick();
    void btnCalcularClick();
    ResultadoExportacion btnExportaXLSClick();
    ResultadoExportacion btnExportaTXTClick();
    bool btnProbarConexionClick();
    void refrescaTabla(ImportacionNoi importacion);
    void importa(ImportacionNoi importacion);

    // dialogs::PeriodoOpener
    QDateTime fechaPeriodo() const override;
    // TraePeriodo below has an empty body, so only a pair of dates can change something here; a
    // period handed over as a number and a text is dropped.
    void TraeFechasPeriodo(const QDateTime& inicial, const QDateTime& final) override;
    void TraePeriodo(int, const QString&) override {}
    // dialogs::FiltroEmpleadosOpener
    dialogs::FiltroEmpleados filtroEmpleados() const override { return m_noi.filtro; }
    // Stores the filter and nothing more. This call does not reload the employee list.
    void setFiltroEmpleados(const dialogs::FiltroEmpleados& f) override { m_noi.filtro = f; }

    QComboBox* cbExportaImporta = nullptr;
    QLabel* lblDBConexion = nullptr;
    QTabWidget* pcPaginas = nullptr;
    QLabel* pnlStatus = nullptr;
    // "Empleados"
    grid::TarvexGrid* gcRegistros = nullptr;
    QLabel* lblNavegador = nullptr;
    QToolButton* btnFiltrarUbicacion = nullptr;
    QToolButton* btnFiltrarPorEmpleado = nullptr;
    QToolButton* btnRefresh = nullptr;
    // "Exportar Incidencias"
    QDateEdit* dtFechaINI = nullptr;
    QDateEdit* dtFechaFIN = nullptr;
    QComboBox* cbTipoExportacion = nullptr;
    QComboBox* cbVersionNOI = nullptr;
    QLineEdit* edAusentismo = nullptr;
    QCheckBox* cbReferencia = nullptr;
    std::array<QRadioButton*, 3> rgRedondeo{};
    QLineEdit* edDiasPorSemana = nullptr;
    QLineEdit* edHorasPorDia = nullptr;
    QToolButton* btnFiltarPeriodos = nullptr;
    QToolButton* btnCalcular = nullptr;
    QToolButton* btnExportaXLS = nullptr;
    QToolButton* btnExportaTXT = nullptr;
    grid::TarvexGrid* gcGridCalcula = nullptr;
    QLabel* lblNavegadorCalcula = nullptr;
    // "Base de Datos NOI"
    PanelConexion conexion;
    // The four import tabs, in the order of ImportacionNoi.
    struct PestanaImportacion {
        QComboBox* cbTablas = nullptr;
        QToolButton* btnRefresh = nullptr;
        grid::TarvexGrid* gcNOI = nullptr;
        QPushButton* btnImportar = nullptr;
        grid::TarvexGrid* gcTarvex = nullptr;
    };
    // The size and order must follow ImportacionNoi, so a new import kind means a change here too.
    std::array<PestanaImportacion, 4> importaciones;
    QLineEdit* edStatusEmpleado = nullptr;

private:
    void construye();
    QWidget* paginaEmpleados();
    QWidget* paginaExportar();
    QWidget* paginaConexion();
    QWidget* paginaImportar(ImportacionNoi importacion);
    void leeOpciones();

    // Held by reference, so the services must outlive the window.
    core::CoreServices& m_services;
    // Members are destroyed before the QWidget base deletes its child widgets, so code that runs
    // while a child is being destroyed must not reach m_noi.
    Noi m_noi;
    QList<QWidget*> m_paginas;   // in tab order
};

} // namespace tarvex::payroll
