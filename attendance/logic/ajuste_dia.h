#pragma once
// The day adjustment of one employee: the day's turns and punches held in
// memory, edited by the user and written back through the attendance engine.
#include "attendance/engine/calculaasistencia.h"

#include <QDateTime>
#include <QList>
#include <QVariantList>
#include <QString>
#include <QStringList>
#include <array>

namespace tarvex {
class TextLog;
namespace db { class Session; }
namespace core {
struct LoginState;
class AuditTrail;
} // namespace core
} // namespace tarvex

namespace tarvex::attendance {

// The four marks of a turn, in the order the window lists them.
enum MarcaAjuste : int { AjEntrada = 0, AjSalida = 1, AjEntradaComida = 2, AjSalidaComida = 3 };

// One turn of the day as the turn grid shows it.
struct TurnoAjuste {
    int ID = 0;
    QString SelectHorario;
    QString Tipo;                              // "Normal", "Abierto", "Control de Asistencia", "Descanso"
    std::array<QTime, 4> Hora;                 // planned times, by MarcaAjuste
    std::array<QDateTime, 4> Registro;         // registered marks (1980-01-01 when none)
    std::array<QString, 4> Status;             // "S" registered, "N" not
    int Tolerancia = 0;
    int ClaveHorario = 0;
    QString Descripcion;
    // EntradaAntes, EntradaDespues, SalidaAntes, SalidaDespues,
    // EntradaComidaAntes, EntradaComidaDespues, SalidaComidaAntes, SalidaComidaDespues
    std::array<int, 8> Ventanas{};
    QString SalidaDia;                         // "Al Día Siguiente" / "El Mismo Día"

    bool registrada(int marca) const { return Status[marca] == QLatin1String("S"); }
};

// One punch of the punch list.
struct ChecadaAjuste {
    QDateTime Fecha;
    int TipoChecada = 0;
    QString DescripcionTipoChecada;
    int NumChecada = 0;
    int ID = 0;
    bool activo = true;    // Checadas.Status 0
};

// The first refusal of a turn list applied on `fecha` (empty when valid):
// each normal turn's length and lunch, and every registered mark inside the
// window of its planned time (a time earlier than the one it follows lies on
// the next day).
QString ValidaTurnos(const QList<TurnoAjuste>& turnos, const QDate& fecha);

// "Aplicar los cambios" found the day changed since it was loaded (a punch
// came in meanwhile): nothing was written and the day was loaded again.
inline const QString kDiaCambiado =
    QStringLiteral("El día cambió desde que se abrió y se volvió a cargar. Aplique los cambios de nuevo.");

class AjusteDia {
public:
    AjusteDia(db::Session& session, const TextLog& log, core::AuditTrail& audit, const core::LoginState& state);
    ~AjusteDia();
    AjusteDia(const AjusteDia&) = delete;
    AjusteDia& operator=(const AjusteDia&) = delete;

    // Origin text of the audit references and the audit concept.
    QString sOrigenAjuste;
    int ClaveConcepto = 0;

    int PClaveEmpleado() const { return m_empleado; }
    int PClavePlan() const { return m_plan; }
    QDateTime PFecha() const { return m_fecha; }

    // The unregistered mark.
    static QDateTime sinRegistro();
    static QString textoTipo(int tipo);
    static int tipoDeTexto(const QString& tipo);
    static QString salidaDia(const TurnoAjuste& t);

    // Empleados.ClavePlan (0 when none, when the read fails, or when the
    // employee lies outside the user's restriction).
    int TraePlan(int claveEmpleado);
    // Loads the turn list of the day. False (and an empty list) when the
    // employee lies outside the user's restriction.
    bool TraeDia(int claveEmpleado, int clavePlan, const QDate& fecha);
    // Loads the punch list of a date.
    void OpenDataChecadas(const QDate& fecha);
    // Whether the employee loaded by TraeDia may be changed by this user.
    bool permitido() const { return m_permitido; }

    const QList<TurnoAjuste>& turnos() const { return m_turnos; }
    const QList<ChecadaAjuste>& checadas() const { return m_checadas; }
    QDate fechaChecadas() const { return m_fechaChecadas; }
    // Type choices of the "Tipo" column and whether it can be edited.
    QStringList tiposPermitidos() const;
    bool tipoEditable() const;
    // "Generar asistencia del día" is offered only for a single turn.
    bool generarDiaVisible() const { return m_turnos.size() <= 1; }
    // Lines for the "Mensajes" memo, in order.
    const QStringList& mensajes() const { return m_mensajes; }

    // --- Editing the turn list (in memory) ---------------------------------
    void CambiaTipo(int fila, const QString& tipo);
    void CambiaHora(int fila, int marca, const QTime& hora);
    void CambiaVentana(int fila, int ventana, int minutos);
    // The schedule chosen in the picker for a turn. Empty answer when taken,
    // else the refusal message.
    QString TraeHorario(int fila, int claveHorario);
    // "Asigna ..." with the punch at `checada` of the punch list. Empty
    // answer when done, else the message to show.
    QString Asigna(int fila, int marca, int checada);
    void Quita(int fila, int marca);

    // --- Written at once -----------------------------------------------------
    // Sets a punch active or inactive. False when the write failed (the list
    // keeps its old value).
    bool CambiaStatus(int checada, bool activo);

    struct Resultado {
        bool ok = false;
        QString mensaje;   // a refusal or failure to show; empty on success
    };
    // "Aplicar los cambios", after the user confirmed. When the day's rows
    // or punches differ from those loaded, nothing is written, the day is
    // loaded again and the answer carries kDiaCambiado.
    Resultado Aplicar();
    // The first validation failure of the turn list (empty when valid).
    QString Valida() const;
    // "Trae el Plan Original".
    Resultado PlanOriginal();
    // "Generar Registro": a punch at `hora` of `fecha`, or the planned day's
    // four punches when `generarDia`.
    Resultado GenerarRegistro(const QDate& fecha, const QTime& hora, bool generarDia);

private:
    void log(const QString& area, const QString& mensaje);
    void audita(const QString& texto);
    bool empleadoPermitido(int claveEmpleado);
    bool leeFilas(const char* sql, const QVariantList& valores, QList<QVariantList>* filas, QString* error);
    bool leeAsistenciaDia(QList<QVariantList>* filas, QString* error);
    bool leeChecadas(const QDate& fecha, QList<QVariantList>* filas, QString* error);
    // Whether the day's attendance rows or the listed date's punches differ
    // from what was loaded. False (and *error) when they cannot be read.
    bool diaCambiado(bool* cambiado, QString* error);
    bool borraDia(const QDate& fecha, QString* error);
    bool escribeTurnos(QString* error);
    bool escribeChecadas(QString* error);
    void recalcula();
    void reprocesa();
    engine::THorario horarioDe(const TurnoAjuste& t) const;

    db::Session& m_session;
    const TextLog& m_log;
    core::AuditTrail& m_audit;
    const core::LoginState& m_state;
    engine::CalculaAsistencia m_engine;

    int m_empleado = 0;
    int m_plan = 0;
    QDateTime m_fecha;
    bool m_permitido = false;
    QDate m_fechaChecadas;
    QList<TurnoAjuste> m_turnos;
    QList<ChecadaAjuste> m_checadas;
    // The rows as they were read, to tell whether the day changed since.
    QList<QVariantList> m_diaLeido;
    QList<QVariantList> m_checadasLeidas;
    QStringList m_mensajes;
};

} // namespace tarvex::attendance
