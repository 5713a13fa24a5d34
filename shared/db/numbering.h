#pragma once
// Keys that a table's own trigger takes from its generator. Ordinary
// accounts then insert rows without any right on the generator, so none of
// them can move it back and make every later insert clash with a used key.
#include <QString>

#include <initializer_list>
#include <optional>
#include <vector>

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

// Punches, attendance rows, incidences and periods: the program's own
// statements leave the number to the trigger (a NULL number), which takes
// it from the generator; a row that brings its own number keeps it only
// while it is below the generator's value (a number the generator already
// handed out).
inline constexpr TriggerNumbering kNumeracionChecadas{"Checadas", "NumChecada", "NumChecada", "Checadas_NumChecada"};
inline constexpr TriggerNumbering kNumeracionAsistencia{"Asistencia", "NumAsistencia", "NumAsistencia",
                                                         "Asistencia_NumAsistencia"};
inline constexpr TriggerNumbering kNumeracionIncidencias{"Incidencias", "NumIncidencia", "NumIncidencia",
                                                          "Incidencias_NumIncidencia"};
inline constexpr TriggerNumbering kNumeracionPeriodos{"Periodos", "ID", "ID_Periodo", "Periodos_ID"};

// The BEFORE INSERT trigger of one of the four tables above: a row without
// its number, or with one at or past the generator's value, takes the
// generator's next one, moving past any number a row already holds (one
// lookup on the key each; rows keyed some other way before, or whose key was
// changed by hand). So no row stored with a number of its own can make an
// insert of the program fail on the key. The trigger reads its own table
// (granted to it).
QString numberingTriggerSql(const TriggerNumbering& n);

// The program's INSERT statements of those tables take the number in their
// text as "GEN_ID(<generator>, 1)". Where the table's trigger numbers the
// rows, the accounts hold no right on the generator (so none can move it
// back and make every later insert clash with a used key), and the
// statement gives NULL instead; databases made before the triggers keep
// the text as it stands. The catalogue is asked once per object, on first
// use; a failed read leaves the text as it stands and is tried again.
class NumeracionPorTrigger {
public:
    explicit NumeracionPorTrigger(std::initializer_list<TriggerNumbering> tablas);
    // Reads the catalogue unless it was read; false when it cannot be.
    bool lee(Session& session);
    QString sentencia(Session& session, const QString& sql);

private:
    std::vector<TriggerNumbering> m_tablas;
    std::optional<std::vector<QString>> m_porTrigger;   // the GEN_ID texts a trigger replaces
};

// The audit trail's BEFORE INSERT trigger: it numbers every new row
// whatever number the statement brings, moving past numbers already held as
// the trigger above does; besides the number, every new row gets the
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
