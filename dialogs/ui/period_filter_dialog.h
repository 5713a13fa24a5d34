#pragma once
// The period filter window ("Seleccionar Periodo"). A report or control
// window that implements dialogs::PeriodoOpener opens it with
//
//     dialogs::abrirFiltroPorPeriodo(m_services, QStringLiteral("ReporteAsistencia"), this);
//     recarga();   // chosen or not, for the dates now in its boxes
//
// A double click on a period writes its dates (and, for all but the payroll
// links, its number and caption) into the opener through a guarded pointer.
#include "core/logic/services.h"
#include "dialogs/logic/period_filter.h"

#include <QDateTime>
#include <QDialog>
#include <QPointer>

#include <memory>
#include <vector>

class QComboBox;
class QSpinBox;

namespace tarvex::grid {
class TarvexGrid;
}

namespace tarvex::dialogs {

class FiltrarPorPeriodoDialog : public QDialog {
    Q_OBJECT
public:
    explicit FiltrarPorPeriodoDialog(core::CoreServices& services, QWidget* parent = nullptr);

    QString Opcion;
    QPointer<QObject> ptr_Form;
    QPointer<QObject> ptr_Frame;
    // The date whose period is focused when the list opens.
    QDateTime gFecha;
    // Sets Opcion and the one reference its option reads.
    void setOpener(const QString& opcion, QObject* opener);

    // Lists the periods of the type and year in the boxes and focuses the one
    // that holds gFecha (the last one when none does).
    void OpenDataPeriodos();
    // The double click: writes the focused period (or the defaults) into the
    // opener and closes.
    void cxPeriodosDBTableViewDblClick();

    const std::vector<Periodo>& periodos() const { return m_periodos; }
    int periodoEnfocado() const;

    QComboBox* cbTipoPeriodo = nullptr;
    QSpinBox* edAnio = nullptr;
    grid::TarvexGrid* grid = nullptr;

protected:
    // Loads the list once with the values the opener set, then lets every
    // change of the type or the year reload it.
    void showEvent(QShowEvent* event) override;

private:
    core::CoreServices& m_services;
    std::vector<Periodo> m_periodos;
    bool m_handlersAttached = false;
};

// Creates the filter for `opener` (a PeriodoOpener) with `opcion`: weekly
// periods of the current year, focused on the opener's first date.
std::unique_ptr<FiltrarPorPeriodoDialog> creaFiltroPorPeriodo(core::CoreServices& services, const QString& opcion,
                                                              QObject* opener);
// Creates, shows modally and frees the filter. Answers the modal result.
int abrirFiltroPorPeriodo(core::CoreServices& services, const QString& opcion, QObject* opener);

} // namespace tarvex::dialogs
