#include "tests/support/testdb.h"

namespace tarvex::test {

// Until the creation runner is part of the build, a test database is an empty
// file with a small table of its own.
bool buildSchema(const db::ConnectionSettings& settings, QString* error)
{
    if (!db::createDatabase(settings, 4096, QStringLiteral("ISO8859_1"), error))
        return false;
    db::Session s;
    if (!s.open(settings, error))
        return false;
    return s.exec(QStringLiteral("CREATE TABLE Prueba (ID INTEGER NOT NULL PRIMARY KEY, Texto VARCHAR(60))"), {}, error);
}

} // namespace tarvex::test
