#pragma once
// The incident rules: may an incident key be applied to an employee on a
// date? Five counting rules (year, month, fortnight, week, run of days) and
// the allowed weekdays, asked in that order; the first refusal decides. Reads
// only, afresh on every call, so a row written for an earlier day of a run
// already counts for the next day.
#include <QDate>
#include <QString>
#include <QVariantList>
#include <functional>
#include <utility>

namespace tarvex::db {
class Session;
}

namespace tarvex::engine {

// The verdict.
struct TRegla {
    bool Valida = true;
    QString Tipo;                                     // kind of the rule that refused; empty when valid
    QString Mensaje = QStringLiteral("Regla válida");
};

inline const QString kReglaValida = QStringLiteral("Regla válida");
// Shown when the rules cannot be read: the incident is not applied.
inline const QString kErrorReglas = QStringLiteral("Error al leer las reglas de la Incidencia, consulte la bitácora");
// Caption of the box for a key missing from the catalogue.
inline const QString kCaptionReglas = QStringLiteral("Tarvex 3");

// The weekday's long name as the system's Spanish (Mexico) settings write it.
QString nombreDia(const QDate& fecha);

class ReglasIncidencias {
public:
    // `aviso` shows an information box with kCaptionReglas (the caller's
    // message boxes); it may be empty.
    ReglasIncidencias(db::Session& session, std::function<void(const QString&)> aviso);

    // The verdict for one day. A failed read answers a refusal with *error
    // holding the database's message (and nothing shown): the caller writes
    // nothing for that day.
    TRegla ReglasValidas(const QDate& AFecha, int AClaveIncidencia, int AClaveEmpleado, QString* error = nullptr);

    // Each answers true when its rule lets the incident pass; false also when
    // a read failed (*error set).
    bool ReglaAnual(const QDate& AFecha, int AClaveIncidencia, int AClaveEmpleado, QString* error = nullptr);
    bool ReglaMensual(const QDate& AFecha, int AClaveIncidencia, int AClaveEmpleado, QString* error = nullptr);
    bool ReglaQuincenal(const QDate& AFecha, int AClaveIncidencia, int AClaveEmpleado, QString* error = nullptr);
    bool ReglaSemanal(const QDate& AFecha, int AClaveIncidencia, int AClaveEmpleado, QString* error = nullptr);
    bool ReglaConsecutivos(const QDate& AFecha, int AClaveIncidencia, int AClaveEmpleado, QString* error = nullptr);
    bool ReglaDiasPermitidos(const QDate& AFecha, int AClaveIncidencia, QString* error = nullptr);

private:
    // First and last date of a rule's window, from the rule's limit.
    using Ventana = std::function<std::pair<QDate, QDate>(int limite)>;
    // The shared procedure of the counting rules: the limit column of the
    // key, then the count of the employee's rows of the key in the window,
    // both dates included.
    bool reglaConteo(const char* columnaLimite, int clave, int empleado, const Ventana& ventana, QString* error);
    // The columns of incident `clave` into *fila; false when the read
    // failed or the key is not registered (told through the notice).
    bool leeIncidencia(const QString& columnas, int clave, QVariantList* fila, QString* error) const;

    db::Session& m_session;
    std::function<void(const QString&)> m_aviso;
};

} // namespace tarvex::engine
