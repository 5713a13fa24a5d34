#pragma once
// The vacation report windows: the day list and the summary (grid-report
// members with the employee finder as their filter) and the modal day list
// of one employee, which the summary opens:
//
//     gridreport::VacacionesDeEmpleado v{clave, QStringLiteral("  ") + nombre, false};
//     gridreport::abreVacacionesPorEmpleado(m_services, v, this);
#include "dialogs/gridreport/logic/vacation_reports.h"
#include "dialogs/gridreport/ui/grid_report_window.h"
#include "dialogs/logic/pick_targets.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QToolButton;

namespace tarvex::gridreport {

class TfrmReporteVacaciones : public GridReportWindow, public dialogs::ClaveEmpleadoTarget {
    Q_OBJECT
public:
    explicit TfrmReporteVacaciones(core::CoreServices& services, QWidget* parent = nullptr);

    // Reads with the current filter: fClaveEmpleado and "Solo días por disfrutar".
    bool OpenDataRegistros();
    // fClaveEmpleado := 0, the employee finder, then a new read.
    void btnFiltrarPorEmpleadoClick();

    QToolButton* btnFiltrarPorEmpleado = nullptr;
    QCheckBox* cbPorDisfrutar = nullptr;
};

class TfrmResumenVacaciones : public GridReportWindow, public dialogs::ClaveEmpleadoTarget {
    Q_OBJECT
public:
    explicit TfrmResumenVacaciones(core::CoreServices& services, QWidget* parent = nullptr);

    bool OpenDataRegistros();
    void btnFiltrarPorEmpleadoClick();
    // A double click on a data row's "Disfrutados" or "Por Disfrutar" cell
    // opens that employee's day list through `abreVacaciones`.
    void gcRegistrosDBTableViewCellDblClick(int sourceRow, int column);

    // Opens the day list; the modal window by default (tests record instead).
    std::function<void(const VacacionesDeEmpleado&)> abreVacaciones;

    QToolButton* btnFiltrarPorEmpleado = nullptr;
};

// "Vacaciones": one employee's vacation days, read when it is shown.
class TfrmVacacionesPorEmpleado : public QDialog {
    Q_OBJECT
public:
    explicit TfrmVacacionesPorEmpleado(core::CoreServices& services, QWidget* parent = nullptr);

    // Caption, labels and which days; read at the next showing.
    void setVacaciones(const VacacionesDeEmpleado& v);
    // The days of the employee whose key lblClaveEmpleado holds. A failed
    // read is logged and leaves the list empty.
    bool OpenData();

    QLabel* lblClaveEmpleado = nullptr;
    QLabel* lblNombre = nullptr;
    bool bPorDisfrutar = false;
    grid::TarvexGrid* gcRegistros = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    core::CoreServices& m_services;
    GridReportDef m_def;
};

// Creates the day list, shows it modally centred on the main window and
// frees it.
int abreVacacionesPorEmpleado(core::CoreServices& services, const VacacionesDeEmpleado& v, QWidget* parent);

} // namespace tarvex::gridreport
