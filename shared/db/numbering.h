#pragma once
// Keys that a table's own trigger takes from its generator. Ordinary
// accounts then insert rows without any right on the generator, so none of
// them can move it back and make every later insert clash with a used key.
#include <QString>
#include <optional>

namespace tarvex::db {

class Session;

struct TriggerNumbering {
    const char* table;
    const char* column;
    const char* generator;
    const char* trigger;
};

// The audit trail: `Bitacora.NumEvento` from the generator `NumEvento`.
inline constexpr TriggerNumbering kNumeracionBitacora{"Bitacora", "NumEvento", "NumEvento", "Bitacora_NumEvento"};

// The audit trail's BEFORE INSERT trigger: it numbers every new row
// whatever number the statement brings; besides the number, every new row gets the
// connection's own account as its login (the letter case the program gives
// is kept when it names that same account) and the server's time as its
// time, so no account can write an event in another's name or date.
QString bitacoraTriggerSql();

// Whether the database numbers the table's rows by its active trigger.
// Databases made before the trigger existed answer false: there the
// inserting statement takes the number from the generator itself.
// nullopt (and *error) when the catalogue cannot be read.
std::optional<bool> numbersByTrigger(Session& session, const TriggerNumbering& n, QString* error = nullptr);

} // namespace tarvex::db
