// Registers the schedule, holiday and period windows under their class names.
#include "core/ui/window_factory.h"
#include "schedules/ui/festivos_window.h"
#include "schedules/ui/horarios_window.h"
#include "schedules/ui/periodos_window.h"

namespace tarvex::schedules {

TARVEX_REGISTER_WINDOW("TfraHorarios", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    return new HorariosWindow(s, parent);
});
TARVEX_REGISTER_WINDOW("TfraFestivos", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    return new FestivosWindow(s, parent);
});
TARVEX_REGISTER_WINDOW("TfraPeriodos", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    return new PeriodosWindow(s, parent);
});

} // namespace tarvex::schedules
