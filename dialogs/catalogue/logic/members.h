#pragma once
// The organisation catalogues as descriptions of the keyed catalogue family.
#include "dialogs/catalogue/logic/catalogue.h"

namespace tarvex::catalogue {

CatalogueDef puestosDef();
CatalogueDef sucursalesDef();
CatalogueDef centrosDeCostoDef();
CatalogueDef departamentosDef();

// Display format of the daily salary (edit and grid).
inline const QString kFormatoSalario = QStringLiteral("### ### ##0.00;");

} // namespace tarvex::catalogue
