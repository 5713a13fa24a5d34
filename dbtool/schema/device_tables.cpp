#include "dbtool/schema/catalog.h"

namespace tarvex::dbtool {

void addDeviceTables(SchemaCatalog& c)
{
    Q_UNUSED(c);
}

} // namespace tarvex::dbtool
