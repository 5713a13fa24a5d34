#include "dbtool/schema/catalog.h"

namespace tarvex::dbtool {

void addCompanyTables(SchemaCatalog& c)
{
    Q_UNUSED(c);
}

} // namespace tarvex::dbtool
