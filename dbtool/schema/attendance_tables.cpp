#include "dbtool/schema/catalog.h"

namespace tarvex::dbtool {

void addAttendanceTables(SchemaCatalog& c)
{
    Q_UNUSED(c);
}

} // namespace tarvex::dbtool
