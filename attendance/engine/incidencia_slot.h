#pragma once
// Writing an incident into a slot ("A", "B" or "C") of an employee's day. An
// employee holds at most one incident per slot and day: whatever the slot
// holds that day goes first, whatever its key. The attendance engine, the
// incident window and the vacation window all write through here.
#include <QDate>
#include <QDateTime>
#include <QString>

namespace tarvex::db {
class Session;
class NumeracionPorTrigger;
}

namespace tarvex::engine {

// One row of Incidencias as its writers fill it.
struct IncidenciaSlot {
    QString slot = QStringLiteral("A");   // Incidencia
    int claveIncidencia = 0;
    int tipo = 0;                         // 0 written by a user, 1 by the engine
    int claveEmpleado = 0;
    QDate fecha;                          // FechaIncidencia
    QString loginAplico;
    QDateTime fechaAplico;
    QString folio;
    QString observaciones;
    double porCienFalta = 0;
    int pagaEmpresa = 0;
    double porCienEmpresa = 0;
    double porCienIMSS = 0;
    QString certificadoIMSS;
    int ejercicioVacaciones = 0;
};

// Deletes the slot's row of the employee on that day and inserts `i`, on the
// session's open transaction (the caller begins and commits it). False with
// *error at the first failing statement.
bool EscribeIncidenciaEnSlot(db::Session& session, const IncidenciaSlot& i, QString* error);
// The same, with how the table numbers its rows as `numeracion` read it
// (read once for a caller that writes many rows, not once a row).
bool EscribeIncidenciaEnSlot(db::Session& session, const IncidenciaSlot& i, QString* error,
                             db::NumeracionPorTrigger& numeracion);

// The same in a transaction of its own: committed, or rolled back on failure.
bool GuardaIncidenciaEnSlot(db::Session& session, const IncidenciaSlot& i, QString* error,
                            db::NumeracionPorTrigger& numeracion);

} // namespace tarvex::engine
