#pragma once
// The attendance control list: every employee that passes the filters times
// every date of the period, one row per turn, read in one statement and
// classified with the engine's day-status rules; and the authorized overtime
// typed into a row.
#include "attendance/engine/daystatus.h"
#include "core/logic/login_state.h"
#include "dialogs/logic/employee_filter.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>
#include <vector>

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

inline constexpr int kConceptoTiempoExtra = 10;   // "Control de Asistencia, Ajustó Tiempo Extra"

// What narrows the list: the period, one employee or the employee filter.
struct FiltroControl {
    int NumPeriodo = 0;          // 0: no period chosen, nothing is loaded
    QDate FechaINI, FechaFIN;
    int fClaveEmpleado = 0;      // one employee (0 none)
    dialogs::FiltroEmpleados filtro;
    QDate hoy;                   // the date the status words count from; invalid: the server's date
    QDateTime ahora;             // the time a turn is over by; invalid: the server's now when `hoy` is
                                 // not given either, else today's turns are not over
    // The rule list of the Status field: the window's, or the payroll
    // movements' (which add the hire-date rule).
    engine::VarianteStatus variante = engine::VarianteStatus::Control;
};

// The rows in memory: field names and one value per field.
struct ListaControl {
    QStringList campos;
    std::vector<QVariantList> filas;
    int campo(const QString& nombre) const { return campos.indexOf(nombre); }
    const QVariant& valor(int fila, const QString& nombre) const;
};

// The list's fields, in the order the grid shows them (hidden ones last).
const QStringList& camposControl();

// The weekly period around a date.
struct PeriodoSemanal {
    int NumPeriodo = 0;
    QDate FechaINI, FechaFIN;
};

// The authorized overtime a row ends with after a typed amount.
struct TiempoExtraAjustado {
    bool escrito = false;   // the database holds `minutos`
    int minutos = 0;        // what the row shows (0 when nothing was stored)
};

// Where authorized overtime is typed: the log area of a failed write and the
// audit concept and reference of a stored one.
struct OrigenTiempoExtra {
    QString area;
    int concepto = 0;
    QString referencia;
};
OrigenTiempoExtra origenControlTiempoExtra();

// `tecleado` minutes typed for the day of attendance row `numAsistencia`
// with `tiempoExtra` minutes of overtime: capped at the overtime and stored
// in its own transaction with its audit row. Nothing is stored for a day
// without overtime or attendance row; a failed write is logged, rolled back
// and audits nothing.
TiempoExtraAjustado GuardaTiempoExtraAutorizado(db::Session& session, const TextLog& log, core::AuditTrail& audit,
                                                const OrigenTiempoExtra& origen, int numAsistencia, int tiempoExtra,
                                                int tecleado);

// The weekly period (TipoPeriodo 0) holding `fecha`; NumPeriodo 0 when none
// or on a read error (one text-log line, "Control de Asistencia" area).
PeriodoSemanal TraePeriodoSemanal(db::Session& session, const TextLog& log, const QDate& fecha);
// The database server's date; invalid when it cannot be read.
QDate hoyDelServidor(db::Session& session);
// The server's date and time in one read (both invalid when it fails).
struct RelojServidor {
    QDate hoy;
    QDateTime ahora;
};
RelojServidor relojDelServidor(db::Session& session);

class ControlAsistencia {
public:
    ControlAsistencia(db::Session& session, const core::LoginState& login, const TextLog& log,
                      core::AuditTrail& audit);

    // The database server's date; invalid when it cannot be read.
    QDate hoyServidor();
    // The weekly period (TipoPeriodo 0) holding `fecha`; NumPeriodo 0 when
    // none or on a read error (logged).
    PeriodoSemanal TraePeriodo(const QDate& fecha);
    // The list for the filters; nullopt when no period is chosen, on a read
    // error (logged, and its message in *falla) or when there is no row.
    std::optional<ListaControl> OpenDataRegistros(const FiltroControl& f, QString* falla = nullptr);

    // `tecleado` minutes typed for the row's day with `tiempoExtra` minutes
    // of overtime: capped at the overtime, stored in Asistencia with its
    // audit row. Nothing is stored for a day without overtime or attendance row.
    TiempoExtraAjustado UpdateTiempoExtra(int numAsistencia, int tiempoExtra, int tecleado);

private:
    db::Session& m_session;
    const core::LoginState& m_login;
    const TextLog& m_log;
    core::AuditTrail& m_audit;
};

// "hh:mm" of a number of minutes, and back (-1 when the text is no time).
QString horasMinutos(int minutos);
int minutosDeTexto(const QString& hhmm);

// The dates the punch list opens with for a row: the row's date twice, the
// last one a day later when both marks are registered and the planned exit
// is earlier in the day than the planned entry (a turn past midnight).
std::pair<QDate, QDate> fechasRegistros(const QDate& fecha, bool entradaYSalida, const QVariant& entrada,
                                        const QVariant& salida);

} // namespace tarvex::attendance
