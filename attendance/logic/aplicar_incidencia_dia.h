#pragma once
// Applying or removing the incident of one slot of one employee's day from
// the attendance control window: the catalogue lookups the dialog shows and
// the slot writes.
#include "attendance/engine/incidencia_slot.h"
#include "attendance/engine/reglas_validas.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

namespace tarvex {
class TextLog;
namespace db {
class Session;
}
namespace core {
class AuditTrail;
}
} // namespace tarvex

namespace tarvex::attendance {

inline constexpr int kConceptoIncidencias = 6;   // "Aplicó Incidencias"

struct IncidenciaCatalogo {
    int Clave = 0;
    QString Descripcion, Corta;
    int Tipo = 0;
    bool ConGoce = false;
    int MaxAnual = 0, MaxMensual = 0, MaxQuincenal = 0, MaxSemanal = 0, MaxConsecutivos = 0;
    std::array<bool, 7> Aplica{};   // Monday .. Sunday: ticked only when the flag is 1
    int Red = 255, Green = 255, Blue = 255, FontRed = 0, FontGreen = 0, FontBlue = 0;
};

// "Justifica Día", "Justifica Entrada", "Justifica Salida", "Falta", "Sanción"
// for the catalogue Tipo 0..4; empty otherwise.
QString TipoIncidenciaTexto(int tipo);

// How the lookup finds a catalogue row.
enum class BuscaPor { Clave = 0, Descripcion = 1, Corta = 2 };

struct BusquedaIncidencia {
    std::optional<IncidenciaCatalogo> incidencia;
    QString mensaje;   // the "no ha sido registrada" text when not found
};

struct ListasIncidencias {
    QStringList claves, descripciones, cortas;
};

// What differs between the windows that apply a slot's incident: the log
// lines of a failed write, whether a removal is audited, and the messages
// shown for a refusal or a failed write (empty: the rule's own message, and
// nothing for a failed write).
struct OrigenIncidencia {
    QString areaAplicar, errorAplicar;
    QString areaSuprimir, errorSuprimir;
    bool auditaSupresion = true;
    std::function<QString(const engine::IncidenciaSlot&)> rechazo;
    std::function<QString(const engine::IncidenciaSlot&)> fallo;
};
// The apply-incident dialog of the attendance control window.
OrigenIncidencia origenControlIncidencia();

class AplicaIncidenciaDia {
public:
    // `aviso` shows a message to the user (a refused incident's reason).
    AplicaIncidenciaDia(db::Session& session, const TextLog& log, core::AuditTrail& audit,
                        std::function<void(const QString&)> aviso,
                        OrigenIncidencia origen = origenControlIncidencia());

    // The three boxes: every catalogue row but the vacation day (200).
    ListasIncidencias listas();
    BusquedaIncidencia TraeIncidencia(int clave, const QString& otraClave, BuscaPor tipo);

    // One transaction: the slot's row of the day goes, the incident rules are
    // asked (so that row does not count against them), then the new row is
    // written. A refusal is shown and rolls back, leaving the slot as it was;
    // a failed write is logged and rolls back. True when stored.
    bool InsertIncidencia(const engine::IncidenciaSlot& i);
    // Empties the slot; on success the audit row "Suprimió Incidencia: ...".
    bool DeleteIncidencia(int claveEmpleado, const QDate& fecha, const QString& ranura, int claveIncidencia);

private:
    db::Session& m_session;
    const TextLog& m_log;
    core::AuditTrail& m_audit;
    std::function<void(const QString&)> m_aviso;
    OrigenIncidencia m_origen;
    engine::ReglasIncidencias m_reglas;
};

} // namespace tarvex::attendance
