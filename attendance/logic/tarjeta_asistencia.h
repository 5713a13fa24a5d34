#pragma once
// The attendance card of one employee on one date: the planned turns of the
// day with the attendance rows the engine made of them, the punches of the
// date, the incident of slot "A", the authorized overtime and the rows the
// printed card is made of.
#include "attendance/logic/aplicar_incidencia_dia.h"
#include "attendance/logic/checadas_empleado.h"
#include "attendance/logic/control_asistencia.h"
#include "platform/report/data.h"

#include <QDate>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace tarvex::attendance {

inline constexpr int kConceptoTarjeta = 5;   // "Tarjeta de Asistencia"
// Keys of the printed card in the report-template store.
inline constexpr int kReporteTarjetaConFoto = -27;
inline constexpr int kReporteTarjetaSinFoto = -28;
// Name of the printed card's dataset.
inline const QString kConjuntoTarjeta = QStringLiteral("Tarjeta");

// Fields of a card row, the columns of the printed card's dataset.
const QStringList& camposTarjeta();

struct EmpleadoTarjeta {
    int ClaveEmpleado = 0;
    QString Nombre;   // " " + first name + " " + both surnames, as the name label shows it
    QString Referencia, RFC, CURP;
    int ClaveDepartamento = 0, ClavePuesto = 0, ClaveSucursal = 0, ClaveCentroDeCosto = 0;
};

// What the labels of the current turn show.
struct TurnoTarjeta {
    QString tipo;                          // "Normal", "Horario Abierto", ...
    std::array<QString, 4> planeada;       // Entrada, Salida, EntradaComida, SalidaComida as hh:mm
    std::array<QString, 4> registrada;
    QString tiempoLaborado = QStringLiteral("Tiempo Laborado: ");
    QString tiempoExtra = QStringLiteral("Tiempo Extra: ");
    int tiempoExtraAutorizado = 0;         // minutes, for the editor
};

// The incident labels of slot A.
struct IncidenciaTarjeta {
    QString clave, descripcion, corta;
};

class TarjetaAsistencia {
public:
    // `aviso` shows an information message to the user.
    TarjetaAsistencia(db::Session& session, const core::LoginState& login, const TextLog& log,
                      core::AuditTrail& audit, std::function<void(const QString&)> aviso);

    // Clears the employee and the day; the date becomes `hoy`.
    void Nuevo(const QDate& hoy);
    // Loads an employee and reads his day. A key that is not registered or
    // lies outside the user's restriction shows its message and clears the
    // card. True when loaded.
    bool TraeEmpleado(int claveEmpleado);
    const std::optional<EmpleadoTarjeta>& empleado() const { return m_empleado; }

    QDate fecha() const { return m_fecha; }
    // Changes the date and reads the day again.
    void setFecha(const QDate& fecha);

    // Reads the planned turns of the date with their attendance rows; the
    // first becomes current. Nothing without a loaded employee.
    void TraePlan();
    const ListaControl& dia() const { return m_dia; }
    int actual() const { return m_actual; }
    // The previous / next turn (staying on the first / last one).
    void anterior();
    void siguiente();
    bool flechasVisibles() const { return m_dia.filas.size() >= 2; }
    // "Sin Plan de Asistencia" without rows; else empty (the turn shows its type).
    QString sinPlan() const;
    // The schedule key label and the schedule description label of the first row.
    QString claveHorario() const;
    QString descripcionHorario() const;
    TurnoTarjeta turno() const;

    // The punches of the date (the punch list's fields); empty on a read error
    // (logged and shown).
    const std::vector<QVariantList>& checadas() const { return m_checadas; }
    void OpenDataChecadas();

    // The slot-A incident labels of the first row, or of a catalogue key.
    IncidenciaTarjeta incidencia() const { return m_incidencia; }
    void TraeIncidencia(int claveIncidencia);
    // Applies an incident key to a slot of the day through the incident
    // rules. True when stored.
    bool GuardarIncidencia(int claveIncidencia, const QString& slot);
    // "Suprimir Incidencia": empties slot A of the day; true when removed.
    bool SuprimirIncidencia();

    // "Guardar" of the authorized overtime typed as minutes for the current
    // turn: what the editor shows afterwards, and whether it was stored.
    TiempoExtraAjustado GuardarTiempoExtra(int tecleado);

    // Why the day adjustment cannot open (empty when it can).
    QString motivoSinAjuste() const;

    // The rows of the printed card and its variables.
    report::ReportData datosReporte(const QString& empresa) const;

private:
    void limpiaDia();

    db::Session& m_session;
    const core::LoginState& m_login;
    const TextLog& m_log;
    core::AuditTrail& m_audit;
    std::function<void(const QString&)> m_aviso;
    AplicaIncidenciaDia m_incidencias;
    ChecadasEmpleado m_lectorChecadas;

    std::optional<EmpleadoTarjeta> m_empleado;
    QDate m_fecha;
    ListaControl m_dia;
    int m_actual = 0;
    std::vector<QVariantList> m_checadas;
    IncidenciaTarjeta m_incidencia;
};

// The card's words for applying an incident (log lines, messages, no audit).
OrigenIncidencia origenTarjetaIncidencia();

} // namespace tarvex::attendance
