// Registers the incident catalogue and the incident window under their class names.
#include "core/ui/window_factory.h"
#include "schedules/ui/aplicar_incidencias_window.h"
#include "schedules/ui/catalogo_incidencias_window.h"

namespace tarvex::schedules {

TARVEX_REGISTER_WINDOW("TfraCatalogoIncidencias", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    return new CatalogoIncidenciasWindow(s, parent);
});
TARVEX_REGISTER_WINDOW("TfraAplicarIncidencias", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    return new AplicarIncidenciasWindow(s, parent);
});

} // namespace tarvex::schedules
