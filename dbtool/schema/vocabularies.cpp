#include "dbtool/schema/catalog.h"

namespace tarvex::dbtool {

void addVocabularies(SchemaCatalog& c)
{
    Q_UNUSED(c);
}

} // namespace tarvex::dbtool
