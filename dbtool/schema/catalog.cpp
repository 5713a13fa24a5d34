#include "dbtool/schema/catalog.h"

namespace tarvex::dbtool {

SchemaCatalog fullCatalog()
{
    SchemaCatalog c;
    addDeviceTables(c);
    addScheduleTables(c);
    addAttendanceTables(c);
    addCompanyTables(c);
    addEmployeeTables(c);
    addVocabularies(c);
    return c;
}

} // namespace tarvex::dbtool
