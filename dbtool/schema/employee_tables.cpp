#include "dbtool/schema/catalog.h"

namespace tarvex::dbtool {

void addEmployeeTables(SchemaCatalog& c)
{
    Q_UNUSED(c);
}

} // namespace tarvex::dbtool
