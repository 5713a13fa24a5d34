// Registration of the family's windows and the incomplete-days kind list.
#include "reports/ui/miembros_dia_windows.h"

#include "core/ui/window_factory.h"
#include "platform/grid/gridview.h"
#include "reports/logic/empleado_dia.h"
#include "reports/logic/miembros_dia.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTreeView>

namespace tarvex::reports {

namespace {

// The user sorts by any column header and groups by dragging a header into
// the grid's group box.
void permiteOrdenar(MarcoReporteWindow* w)
{
    // Must run after the MarcoReporteWindow constructor, which switches sorting off.
    w->gcRegistros->view()->setSortingEnabled(true);
    w->gcRegistros->setGroupBoxVisible(true);
}

} // namespace

// Builds, configures and loads in that order, so the first rows arrive in a grid that can already
// be sorted. The parent owns the window returned; with a null parent the caller does.
MarcoReporteWindow* abreMiembroDia(MiembroReporte miembro, core::CoreServices& services, QWidget* parent)
{
    auto* w = new MarcoReporteWindow(std::move(miembro), services, parent);
    permiteOrdenar(w);
    w->FormCreate();
    return w;
}

// Does not call FormCreate: the load runs antesDeCargar, which needs cbTipo to exist.
DiasIncompletosWindow::DiasIncompletosWindow(core::CoreServices& services, QWidget* parent)
    : MarcoReporteWindow(miembroDiasIncompletos(1), services, parent)
{
    permiteOrdenar(this);
    auto* etiqueta = new QLabel(QStringLiteral("Tipo:  "), this);
    cbTipo = new QComboBox(this);
    cbTipo->setObjectName(QStringLiteral("cbTipo"));
    cbTipo->addItems(tiposDiasIncompletos());
    // Matches the 1 passed to miembroDiasIncompletos above, so list and member start on the same
    // kind. Without it the combo box would stay on entry 0.
    cbTipo->setCurrentIndex(1);
    panelMiembro()->addWidget(etiqueta);
    panelMiembro()->addWidget(cbTipo);
}

void DiasIncompletosWindow::antesDeCargar()
{
    // The index goes straight into the condition, so the order of the list entries matters.
    marco().miembro().condicionFecha = condicionDiasIncompletos(cbTipo->currentIndex());
}

TARVEX_REGISTER_WINDOW("TfraReportePuntualidad", [](core::CoreServices& s, QWidget* p) -> QWidget* {
    return abreMiembroDia(miembroPuntualidad(), s, p);
});
TARVEX_REGISTER_WINDOW("TfraReporteTiempoExtra", [](core::CoreServices& s, QWidget* p) -> QWidget* {
    return abreMiembroDia(miembroTiempoExtra(), s, p);
});
TARVEX_REGISTER_WINDOW("TfraReporteTiempoLaborado", [](core::CoreServices& s, QWidget* p) -> QWidget* {
    return abreMiembroDia(miembroTiempoLaborado(), s, p);
});
TARVEX_REGISTER_WINDOW("TfraReporteIncidencias", [](core::CoreServices& s, QWidget* p) -> QWidget* {
    MarcoReporteWindow* w = abreMiembroDia(miembroIncidencias(), s, p);
    // Replaces the name "gcAsistencia" given by the base constructor; the first load has already
    // run under that name.
    w->gcRegistros->setObjectName(QStringLiteral("gcIncidencias"));
    return w;
});
TARVEX_REGISTER_WINDOW("TfraReporteDiasIncompletos", [](core::CoreServices& s, QWidget* p) -> QWidget* {
    // The constructor has already enabled sorting, so only the first load is left.
    auto* w = new DiasIncompletosWindow(s, p);
    w->FormCreate();
    return w;
});

} // namespace tarvex::reports
