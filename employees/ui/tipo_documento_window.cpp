// "Tipos de Documentos": the document-type catalogue on the keyed catalogue window.
#include "core/ui/window_factory.h"
#include "dialogs/catalogue/ui/catalogue_window.h"
#include "employees/logic/tipo_documento.h"

namespace tarvex::employees {

TARVEX_REGISTER_WINDOW("TfrmTipoDocumento", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    return new catalogue::CatalogueWindow(s, tipoDocumentoDef(), parent);
});

} // namespace tarvex::employees
