// Replacing the incident of one slot of one employee's day.
#include "attendance/engine/incidencia_slot.h"

#include "shared/db/numbering.h"
#include "shared/db/session.h"

namespace tarvex::engine {

// For a single write: the numbering object lives only for this call. A caller that writes several
// incidents can pass its own to the other overload and reuse it.
bool EscribeIncidenciaEnSlot(db::Session& session, const IncidenciaSlot& i, QString* error)
{
    db::NumeracionPorTrigger numeracion{db::kNumeracionIncidencias};
    return EscribeIncidenciaEnSlot(session, i, error, numeracion);
}

// Opens no transaction itself. If the insert fails after the delete succeeded, only a rollback by
// the caller brings the old incident back, so call it inside a transaction or use
// GuardaIncidenciaEnSlot.
bool EscribeIncidenciaEnSlot(db::Session& session, const IncidenciaSlot& i, QString* error,
                             db::NumeracionPorTrigger& numeracion)
{
    // The delete comes first so that the slot ends with one row, and an empty slot simply matches
    // nothing. The && skips the insert when the delete fails. Values bind by position: the 15
    // after GEN_ID must keep the column order, and an invalid fechaAplico becomes this machine's
    // current time.
    return session.exec(QStringLiteral("DELETE FROM Incidencias WHERE ClaveEmpleado = ? AND FechaIncidencia = ? "
                                       "AND Incidencia = ?"),
                        {i.claveEmpleado, i.fecha, i.slot}, error)
        // The table's trigger numbers the row (databases made before it take
        // the number in the statement).
        && session.exec(numeracion.sentencia(
                            session,
                            QStringLiteral("INSERT INTO Incidencias (NumIncidencia, Incidencia, ClaveIncidencia, Tipo, "
                                           "ClaveEmpleado, FechaIncidencia, LoginAplico, FechaAplico, Folio, "
                                           "Observaciones, PorCienFalta, PagaEmpresa, PorCienEmpresa, PorCienIMSS, "
                                           "CertificadoIMSS, EjercicioVacaciones) "
                                           "VALUES (GEN_ID(NumIncidencia, 1), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")),
                        {i.slot, i.claveIncidencia, i.tipo, i.claveEmpleado, i.fecha, i.loginAplico,
                         i.fechaAplico.isValid() ? i.fechaAplico : QDateTime::currentDateTime(), i.folio,
                         i.observaciones, i.porCienFalta, i.pagaEmpresa, i.porCienEmpresa, i.porCienIMSS,
                         i.certificadoIMSS, i.ejercicioVacaciones},
                        error);
}

// Makes the delete and the insert one unit: a false answer from the body undoes both, leaving the
// slot's former incident in place.
bool GuardaIncidenciaEnSlot(db::Session& session, const IncidenciaSlot& i, QString* error,
                            db::NumeracionPorTrigger& numeracion)
{
    return session.inTransaction([&](QString* err) { return EscribeIncidenciaEnSlot(session, i, err, numeracion); },
                                 error);
}

} // namespace tarvex::engine
