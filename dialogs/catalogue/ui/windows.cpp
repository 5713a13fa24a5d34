// Registers the organisation catalogue windows under their class names.
#include "core/ui/window_factory.h"
#include "dialogs/catalogue/logic/members.h"
#include "dialogs/catalogue/ui/catalogue_window.h"
#include "dialogs/catalogue/ui/departamentos_window.h"

namespace tarvex::catalogue {

// Positions, branches and cost centres share the plain catalogue window and differ only in the
// definition passed to it.
TARVEX_REGISTER_WINDOW("TfraPuestos", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    return new CatalogueWindow(s, puestosDef(), parent);
});
TARVEX_REGISTER_WINDOW("TfraSucursales", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    return new CatalogueWindow(s, sucursalesDef(), parent);
});
TARVEX_REGISTER_WINDOW("TfraCentrosDeCosto", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    return new CatalogueWindow(s, centrosDeCostoDef(), parent);
});
// Departments need their own class for the parent, head and colour widgets. Its constructor picks
// the definition itself, so none is passed here.
TARVEX_REGISTER_WINDOW("TfraDepartamentos", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    return new DepartamentosWindow(s, parent);
});

} // namespace tarvex::catalogue
