/*
 * Opens the summary windows by name and keeps each one's check box in step with its data source.
 * The public constructor creates a shared flag and hands it to the private one, whose base
 * receives a lambda reading that flag. antesDeCargar copies the box into the flag, so ticking it
 * changes nothing until then. The registered factories differ only in the Resumen value they pass
 * to abre.
 */
#include "reports/ui/resumen_window.h"

#include "core/ui/window_factory.h"
#include "platform/grid/gridview.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTreeView>

namespace tarvex::reports {

ResumenWindow::ResumenWindow(Resumen tipo, core::CoreServices& services, QWidget* parent)
    : ResumenWindow(tipo, std::make_shared<bool>(false), services, parent)
{
}

// The lambda holds its own copy of the pointer because the base is built before m_marcada exists.
// Moving the parameter into m_marcada afterwards leaves both on the same bool.
ResumenWindow::ResumenWindow(Resumen tipo, std::shared_ptr<bool> marcada, core::CoreServices& services,
                             QWidget* parent)
    : MarcoReporteWindow(miembroResumen(tipo, [marcada] { return *marcada; }), services, parent),
      m_marcada(std::move(marcada))
{
    const ResumenDef& d = resumen(tipo);
    setObjectName(d.clase);
    setWindowTitle(d.caption);
    gcRegistros->setObjectName(d.grid);
    gcRegistros->view()->setSortingEnabled(true);
    // The user groups the rows by dragging a column header into the box.
    gcRegistros->setGroupBoxVisible(true);
    // Without a box name casilla stays null, which antesDeCargar reads as unticked.
    if (!d.casilla.isEmpty()) {
        panelMiembro()->addSpacing(12);
        panelMiembro()->addWidget(new QLabel(d.etiquetaCasilla, this));
        casilla = new QCheckBox(this);
        casilla->setObjectName(d.casilla);
        panelMiembro()->addWidget(casilla);
    }
    resize(1000, 600);
}

void ResumenWindow::antesDeCargar() { *m_marcada = casilla && casilla->isChecked(); }

namespace {

QWidget* abre(Resumen tipo, core::CoreServices& s, QWidget* parent)
{
    auto* w = new ResumenWindow(tipo, s, parent);
    // Called after construction, when casilla is set and virtual calls reach this class's
    // overrides.
    w->FormCreate();
    return w;
}

} // namespace

TARVEX_REGISTER_WINDOW("TfrmResumenTiempoLaborado", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    return abre(Resumen::TiempoLaborado, s, parent);
});
TARVEX_REGISTER_WINDOW("TfrmResumenTiempoExtra", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    return abre(Resumen::TiempoExtra, s, parent);
});
TARVEX_REGISTER_WINDOW("TfrmResumenPuntualidad", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    return abre(Resumen::Puntualidad, s, parent);
});
TARVEX_REGISTER_WINDOW("TfrmResumenIncidencias", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    return abre(Resumen::Incidencias, s, parent);
});

} // namespace tarvex::reports
