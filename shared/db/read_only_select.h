#pragma once
// A statement typed by a user, run only when the engine itself says it is a
// plain SELECT, inside a read-only transaction of its own. The session's
// statements run in read-write transactions, so this goes through the
// client API on the session's own attachment.
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <vector>

namespace tarvex::db {

class Session;

struct SelectResult {
    QStringList columns;                 // result names (aliases), in order
    std::vector<QVariantList> rows;      // one value per column
    bool limitReached = false;           // it had more rows than the limit: `rows` holds the first ones
    bool sizeLimitReached = false;       // its rows would hold more than the byte limit: `rows` holds the first ones
};

enum class SelectOutcome {
    Rows,          // ran; `rows` may be empty
    NotSelect,     // the engine prepared it as something other than a SELECT
    WriteRefused,  // it would change the database or move a generator
    Failed,        // the engine refused it (syntax, rights, a second statement, ...)
    Cancelled,     // stopped by the user
    TooComplex,    // longer or nested deeper than the engine is given to prepare; *error says which and the limit
};

// The most rows a user's query brings into memory.
inline constexpr qsizetype kMaxRenglonesConsulta = 100000;
// The most bytes its rows may hold (texts and BLOBs included), about: wide
// rows reach it long before the row limit.
inline constexpr qint64 kMaxBytesConsulta = qint64(256) * 1024 * 1024;

// The longest text, in characters, and the deepest nesting of parentheses
// of a user's query that the engine is given to prepare. Its parser takes
// memory that grows with the square of the nesting (8,000 levels: 2.4 GB),
// and its compiler descends once for every operator of a chain until the
// stack ends (about 6,500 "||" end the program). Within these bounds a
// preparation takes under a second and a few MB (bench/consultas), far from
// both; no query a person writes comes near them.
inline constexpr int kMaxAnidamientoConsulta = 100;
inline constexpr qsizetype kMaxLargoConsulta = 10000;

// Generators stand outside transactions: a read-only one does not stop
// GEN_ID or NEXT VALUE FOR from moving them, and an EXECUTE BLOCK could call
// them. True when the statement names one of those, read as the engine reads
// it (comments, literals and quoted names are not words; a "--" comment
// ends at a line feed or a carriage return).
bool movesGenerators(const QString& sql);

// One user query in two steps: `prepare` in the thread that owns the
// session; `run` in any thread, while `cancel` and `rowsRead` may be called
// from another one.
class ReadOnlySelect {
public:
    ReadOnlySelect();
    ~ReadOnlySelect();
    ReadOnlySelect(const ReadOnlySelect&) = delete;
    ReadOnlySelect& operator=(const ReadOnlySelect&) = delete;

    // A text longer than kMaxLargoConsulta, or with parentheses nested deeper
    // than kMaxAnidamientoConsulta (those of literals, quoted names and
    // comments do not count), is refused before the engine sees it: TooComplex,
    // with *error saying what was found and the limit. Otherwise it prepares
    // `sql` as one statement and decides from the engine's answer whether it
    // may run: its statement type must be SELECT, it must not name a generator
    // or lock the rows it reads (WITH LOCK), and none of the tables, views,
    // procedures, functions and packages it names may do more than read,
    // directly or through the views, procedures, functions, packages and
    // computed columns they use (as the engine's dependency catalogue records
    // them; a name of the statement is read as the engine reads it: unquoted in
    // capitals, quoted as written less its trailing blanks): a body that writes
    // (INSERT, UPDATE, DELETE, MERGE), runs statements built at run time
    // (EXECUTE STATEMENT), works in an autonomous transaction or moves a
    // generator is refused, judged from its words as the engine reads them; so
    // is one whose code lives outside the database. WriteRefused then, with
    // *error saying what was refused. Trailing blanks and semicolons are
    // dropped; anything after them is part of the one statement, which the
    // engine refuses. Rows when it may run.
    SelectOutcome prepare(Session& session, const QString& sql, QString* error);
    // Runs the prepared statement in a read-only transaction that is always
    // rolled back, reading at most `maxRows` rows (0: all) and rows that
    // hold at most about `maxBytes` bytes in memory (0: any; a BLOB longer
    // than what is left is not read at all). When the
    // statement takes parameters, the first one receives the integer 100 and
    // the rest are null. *error holds the engine's message for Failed.
    SelectOutcome run(SelectResult* result, QString* error, qsizetype maxRows = 0, qint64 maxBytes = 0);
    // Asks the engine to stop the running statement: run answers Cancelled.
    void cancel();
    qsizetype rowsRead() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Both steps in the caller's thread.
SelectOutcome runReadOnlySelect(Session& session, const QString& sql, SelectResult* result, QString* error,
                                qsizetype maxRows = 0, qint64 maxBytes = 0);

} // namespace tarvex::db
