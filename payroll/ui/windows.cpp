// Registers the payroll link and importer windows under their class names.
#include "core/ui/window_factory.h"
#include "payroll/ui/contpaqi_window.h"
#include "payroll/ui/importar_window.h"

namespace tarvex::payroll {

TARVEX_REGISTER_WINDOW("TfrmContPAQiNominas", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    return new ContpaqiWindow(s, parent);
});
TARVEX_REGISTER_WINDOW("TfrmImportar", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    return new ImportarWindow(s, parent);
});

} // namespace tarvex::payroll
