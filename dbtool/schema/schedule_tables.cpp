#include "dbtool/schema/catalog.h"

namespace tarvex::dbtool {

void addScheduleTables(SchemaCatalog& c)
{
    Q_UNUSED(c);
}

} // namespace tarvex::dbtool
