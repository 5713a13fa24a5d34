#pragma once
// A statement typed by a user, run only when the engine itself says it is a
// plain SELECT, inside a read-only transaction of its own. The session's
// statements run in read-write transactions, so this goes through the
// client API on the session's own attachment.
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <vector>

namespace tarvex::db {

class Session;

struct SelectResult {
    QStringList columns;                 // result names (aliases), in order
    std::vector<QVariantList> rows;      // one value per column
};

enum class SelectOutcome {
    Rows,          // ran; `rows` may be empty
    NotSelect,     // the engine prepared it as something other than a SELECT
    WriteRefused,  // it tried to change the database (refused by the read-only transaction)
    Failed,        // the engine refused it (syntax, rights, a second statement, ...)
};

// Prepares `sql` as one statement, checks the engine's statement type and
// runs it only when that type is SELECT; the transaction is read-only and is
// always rolled back. Trailing blanks and semicolons are dropped; anything
// after them is part of the one statement, which the engine refuses. When the
// statement takes parameters, the first one receives the integer 100 and the
// rest are null. *error holds the engine's message for Failed and for a
// write the transaction refused.
// Generators stand outside transactions: a read-only one does not stop
// GEN_ID or NEXT VALUE FOR from moving them, and an EXECUTE BLOCK could call
// them. True when the text (comments, literals and quoted names aside) holds
// one of those; runReadOnlySelect answers WriteRefused for it.
bool movesGenerators(const QString& sql);

SelectOutcome runReadOnlySelect(Session& session, const QString& sql, SelectResult* result, QString* error);

} // namespace tarvex::db
