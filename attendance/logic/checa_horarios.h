#pragma once
// Plan-turn completion: the employee-days of plans with several turns on a
// date that have fewer attendance rows than turns get the missing turns from
// the plan, through the engine's InsertHorariosPlan.
#include <QDate>
#include <QString>
#include <functional>

namespace tarvex {
class TextLog;
namespace db {
class Session;
}
} // namespace tarvex

namespace tarvex::attendance {

class ChecaHorarios {
public:
    // The text of the caller's status panel; runs after each shown text so
    // the caller can paint it.
    using Panel = std::function<void(const QString&)>;

    ChecaHorarios(db::Session& session, const TextLog& log);

    // Every plan date of the range with more than one turn: its plan's
    // incomplete employee-days are completed. The panel shows
    // "Actualizando horarios i de n" and "Fin"; it is untouched when no plan
    // date of the range has several turns. False (and *error) when a read
    // failed; what was completed before stays.
    bool ejecuta(const QDate& fechaINI, const QDate& fechaFIN, const Panel& panel, QString* error = nullptr);

    // One plan: every employee-day of the plan (any date) with fewer than
    // `turnos` attendance rows. False (and *error) when the read failed.
    bool HorariosIncompletos(int clavePlan, int turnos, QString* error = nullptr);

private:
    db::Session& m_session;
    const TextLog& m_log;
};

} // namespace tarvex::attendance
