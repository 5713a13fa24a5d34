#pragma once
// "Tipos de Documentos": the catalogue of the types an employee document may
// have, a member of the keyed catalogue family.
#include "dialogs/catalogue/logic/catalogue.h"

namespace tarvex::employees {

// Audit concepts of the three writes (the seed list had none for them).
inline constexpr int kConceptoAltaTipoDocumento = 79;
inline constexpr int kConceptoCambioTipoDocumento = 80;
inline constexpr int kConceptoBajaTipoDocumento = 81;

catalogue::CatalogueDef tipoDocumentoDef();

} // namespace tarvex::employees
