#pragma once
// The CONTPAQi movements export, without widgets: the employee list of the
// tab "Empleados", the movements of a date range (absences, late arrivals,
// worked days, vacation and incident days, double and triple overtime) from
// the days the attendance control classifies, and the fixed-width movements
// file the payroll system takes in.
#include "dialogs/logic/employee_filter.h"
#include "platform/ui/save_file.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariantList>
#include <optional>
#include <vector>

class QWidget;

namespace tarvex {
class TextLog;
namespace db {
class Session;
}
namespace core {
class AuditTrail;
struct LoginState;
} // namespace core
} // namespace tarvex

namespace tarvex::payroll {

inline constexpr int kConceptoContpaqi = 65;   // "Accedió a la Interfaz con iNominas"
inline const QString kCaptionContpaqi = QStringLiteral("Tarvex");
inline const QString kNoHayRegistros = QStringLiteral("¡No hay registros que procesar!");
inline const QString kCalculePrimero = QStringLiteral("Calcule primero las incidencias para preparar la exportación");
using ui::kSeleccioneArchivo;

enum class Redondeo { HorasCompletas, MediasHoras, ParteFraccionaria };

// The options of the tab "Exportar Incidencias", with the window's defaults.
struct OpcionesExportacion {
    bool faltas = true;
    QString claveAusentismo = QStringLiteral("Faltas injustificadas");
    bool retardos = true;
    QString claveRetardos = QStringLiteral("RET");
    bool diasTrabajados = false;
    QString claveDiasTrabajados = QStringLiteral("TRAB");
    bool dobles = true;
    QString claveDobles = QStringLiteral("HE2");
    bool triples = true;
    QString claveTriples = QStringLiteral("HE3");
    double horasExtras = 9;                 // hours after which overtime of the range is triple
    Redondeo redondeo = Redondeo::ParteFraccionaria;
    bool fraccionesDecimales = false;       // hours as decimals instead of hours.minutes
    bool retardosHorasMinutos = true;       // lateness as time instead of a count
    bool incidenciasVarias = false;
    QString claveVacaciones = QStringLiteral("VAC");
    QString tipoNomina = QStringLiteral("Semanal");
    double periodo = 1;
    bool usarReferencia = true;
};

// One classified day (one turn) of an employee, as the calculation reads it.
struct DiaExportacion {
    int ClaveEmpleado = 0;
    QString Nombre;
    QDate Fecha;
    QString Referencia;
    QString Status;                 // the day status word (the control's rules and the hire-date rule)
    int ClaveIncidencia = 0;        // the day row's incident, else slot A's, else 0
    int ClaveIncidenciaA = 0;
    QString DescripcionIncidenciaCortaA, DescripcionIncidenciaA;
    int TipoIncidencia = -1;        // catalogue Tipo of slot A; -1 none
    int RetardoEntrada = 0, EntradaTolerancia = 0, TiempoExtraAutorizado = 0;   // minutes
    bool Concluido = true;          // the day is over: a missing punch can be an absence (engine::DiaConcluido)
};

// One movement of the list, in the order it was appended.
struct Movimiento {
    int ClaveEmpleado = 0;
    QString Nombre;
    QDate Fecha;
    QString ClaveIncidencia;   // the movement code
    QString Incidencia;        // its description
    double Valor = 0;          // days, hours or a count; 4 decimals
    QString Referencia;
};

// The message that names the first code box left blank (or blanks only)
// among those the ticked options write into the file; empty when every one
// holds a code. "Retardos" writes the absence code on the day of the
// automatic absence unless the other incidents go out.
QString claveFaltante(const OpcionesExportacion& o);

// The movements of the days, in their order (employee, date). A day before
// the hiring date gives none. Overtime is
// kept in minutes (hours.minutes notation) or ten-thousandths of an hour
// (decimal fractions) while it is added up, so 4.50 + 4.50 makes 9.40.
std::vector<Movimiento> calculaMovimientos(const std::vector<DiaExportacion>& dias, const OpcionesExportacion& o);

// The key of the movement's employee in the file: the trimmed Referencia
// with "Usar Referencia como clave", else the employee key.
QString claveArchivo(const Movimiento& m, const OpcionesExportacion& o);

// An employee whose movements stay out of the file because his key there
// would be blank (no Referencia while it is the key).
struct EmpleadoSinClave {
    int ClaveEmpleado = 0;
    QString Nombre;
};
// Those employees, once each, in the movements' order.
std::vector<EmpleadoSinClave> empleadosSinClave(const std::vector<Movimiento>& movimientos,
                                                const OpcionesExportacion& o);

// The movements file: an "E" line before each employee's movements and one
// "D" line per movement, Windows-1252 with CR LF. The employees of
// empleadosSinClave are left out: the payroll system cannot place a
// movement under a blank key.
QByteArray archivoMovimientos(const std::vector<Movimiento>& movimientos, const OpcionesExportacion& o);
// "MovimientoDYH_" + the whole period number + ".txt".
QString nombreArchivoMovimientos(const OpcionesExportacion& o);

// What the export reads from the company database.
class ExportacionContpaqi {
public:
    ExportacionContpaqi(db::Session& session, const core::LoginState& login, const TextLog& log,
                        core::AuditTrail& audit);

    // Tab "Empleados": one employee (fClaveEmpleado above 0) or the filter.
    // Read failures are logged; nullopt then.
    std::optional<std::vector<QVariantList>> OpenDataEmpleados(const dialogs::FiltroEmpleados& filtro,
                                                               int fClaveEmpleado);
    static const QStringList& camposEmpleados();

    // The classified days of the range; nullopt when the read fails (logged,
    // its message in *falla) or when there is none.
    std::optional<std::vector<DiaExportacion>> dias(const QDate& ini, const QDate& fin,
                                                    const dialogs::FiltroEmpleados& filtro, int fClaveEmpleado,
                                                    const QDate& hoy = {}, QString* falla = nullptr);
    // The description of the incident whose short description is `clave`.
    QString TraeIncidencia(const QString& clave);
    // The movements of the range with the descriptions of the five typed
    // codes filled in; nullopt when there are no days or the read failed
    // (its message in *falla).
    std::optional<std::vector<Movimiento>> calcula(const QDate& ini, const QDate& fin,
                                                   const dialogs::FiltroEmpleados& filtro, int fClaveEmpleado,
                                                   const OpcionesExportacion& o, const QDate& hoy = {},
                                                   QString* falla = nullptr);

    // Writes the file `archivo`; audit 65 only once the file is whole.
    // False with the reason in *error.
    bool GuardarIncidencias(const std::vector<Movimiento>& movimientos, const OpcionesExportacion& o,
                            const QString& archivo, QString* error);

    // The window's buttons with their messages; both refuse first, with
    // claveFaltante's message, options that would write a blank code.
    // "Calcula": the movements,
    // or an empty list after "¡No hay registros que procesar!" (or the
    // failure of the read, which is not passed off as an empty range). "Genera el
    // archivo": asks for the file (proposed in `carpeta`), writes it and
    // shows the outcome; answers the file written, empty when none.
    std::vector<Movimiento> CalcularIncidencias(const QDate& ini, const QDate& fin,
                                                const dialogs::FiltroEmpleados& filtro, int fClaveEmpleado,
                                                const OpcionesExportacion& o, ui::MessageBoxes& boxes,
                                                QWidget* parent, const QDate& hoy = {});
    QString GuardarIncidencias(const std::vector<Movimiento>& movimientos, const OpcionesExportacion& o,
                               ui::MessageBoxes& boxes, ui::FileDialogs& dialogs, QWidget* parent,
                               const QString& carpeta);

private:
    db::Session& m_session;
    const core::LoginState& m_login;
    const TextLog& m_log;
    core::AuditTrail& m_audit;
};

// Messages of the file step as the window shows them.
QString textoArchivoGenerado(const QString& archivo);
// The employees left out of the file, by key and name.
QString textoEmpleadosSinClave(const std::vector<EmpleadoSinClave>& empleados);
inline const QString kNingunoConReferencia =
    QStringLiteral("No se generó el archivo: ningún empleado con movimientos tiene Referencia.");
QString textoErrorArchivo(const QString& archivo, const QString& error);

} // namespace tarvex::payroll
