#pragma once
// "Registro Manual": punches that no terminal delivered. One punch or the
// whole planned day of one employee, one punch for many employees, and the
// punches of a .dat or CSV file exported by a terminal. Every punch goes
// through the engine (ExisteChecada, then RegistraChecada), so it becomes
// attendance exactly as a terminal punch does.
#include "attendance/engine/calculaasistencia.h"
#include "core/logic/login_state.h"
#include "dialogs/logic/employee_filter.h"
#include "shared/db/index_statistics.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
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

inline constexpr int kConceptoRegistroManual = 7;   // "Registro Manual"

// "Día 05 de marzo de 2025".
QString textoDia(const QDate& fecha);

// The planned day of "Por Día" (TraePlan) as the window shows it.
struct DiaPlaneado {
    QString lblFecha;
    int filas = 0;                 // planned turns / attendance rows found
    int lTipo = 0;                 // 0 normal, 1 open, 2 control, 3 rest day, -1 no schedule
    QString lblTipo;               // "  Horario Normal: 100 Oficina", "Sin Plan de Asistencia"
    QString lblPlan;               // "  Plan: 51 Oficinas"
    int claveHorario = 0;
    QString descripcionHorario;
    QString hrsTrabajadas;         // "hh:mm"
    QString hrsPorTrabajar;
    bool generarVisible = false;   // the box "Generar asistencia del día"
    QString tituloRegistros;       // "Registros por Generar"...
    bool gruposVisibles = false;   // "Horario" and "Registro"
    int tolerancia = 0;
    // The four planned marks (normal day) and what the window shows of them.
    QDateTime Entrada, Salida, EntradaComida, SalidaComida;
    QString retardo;               // minutes late, "0", or empty without a row
    // Registered marks "hh:mm" (empty when not registered).
    QString regEntrada, regSalida, regEntradaComida, regSalidaComida;
};

// "Aplicar" of "Por Día" without a loaded employee.
inline const QString kSeleccioneEmpleado = QStringLiteral("Seleccione un Empleado");

// Result of a file import.
struct ResultadoArchivo {
    bool leido = false;         // false: refused before reading (message says why)
    QString mensaje;            // box text when refused
    int registros = 0;          // lines or rows read
    int checadas = 0;           // punches taken (stored or already there)
    int noRegistradas = 0;      // punches handed to the engine and not stored
    QString resumen;            // the status label at the end
    int lineaDetenida = 0;      // the line that stopped the import (0: none)
};

// Columns of the two CSV layouts.
struct FormatoCSV {
    QString nombre;             // "Dahua" or "Hikvision"
    int columnaClave = 1;
    int columnaFecha = 1;
    QString textoFecha;         // "yyyy-mm-dd hh:mm:ss"
};
const QList<FormatoCSV>& formatosCSV();   // Dahua first (default)

class RegistroManual {
public:
    using Mensaje = std::function<void(const QString&)>;

    RegistroManual(db::Session& session, const core::LoginState& login, const TextLog& log, core::AuditTrail& audit);
    ~RegistroManual();

    // Lines of the "Mensajes" memo; status bar panel 0; the label of a
    // running import ("3 de 10"). Unset callbacks discard.
    Mensaje mensajes;
    Mensaje status;
    Mensaje progreso;
    // Runs between items of the long loops (the window processes events).
    std::function<void()> pendientes;

    // --- "Por Día" ----------------------------------------------------------
    struct Carga {
        bool cargado = false;   // the employee is now loaded
        bool limpiar = false;   // the window is cleared (restriction refusal)
        QString mensaje;        // box text, empty when none
    };
    Carga TraeEmpleado(int clave);
    void limpia();
    int claveEmpleado() const { return m_clave; }
    QString nombreEmpleado() const { return m_nombre; }

    DiaPlaneado TraePlan(const QDate& fecha);
    // Date-time, time text, type description, number, "Activo"/"Inactivo".
    std::optional<std::vector<QVariantList>> OpenDataChecadas(const QDate& fecha);
    // "Aplicar": the box message ("Ya existe un registro igual",
    // kSeleccioneEmpleado without a loaded employee) or empty.
    QString Aplicar(const QDate& fecha, const QTime& hora, bool generar);

    // --- "Por Rango" --------------------------------------------------------
    // Key, Nombre, ApellidoPaterno, ApellidoMaterno, plan, department,
    // position, branch and cost centre with their descriptions.
    std::optional<std::vector<QVariantList>> OpenDataEmpleados(const dialogs::FiltroEmpleados& f);
    static const QStringList& camposEmpleados();
    // Registers the punch for every key in order; empty keys: the box text.
    QString GeneraRango(const QList<int>& claves, bool hayEmpleados, const QDateTime& checada);
    // Fecha, Nombre, Hora, DescripcionTipoChecada, NumChecada, ID.
    std::optional<std::vector<QVariantList>> OpenDataChecadasRango(const QDate& fecha, const QList<int>& seleccion);

    // --- Files --------------------------------------------------------------
    ResultadoArchivo LeeArchivoDat(const QString& ruta);
    ResultadoArchivo LeeArchivoCSV(const QString& ruta, const FormatoCSV& formato);

    // The "Por Archivo" page is shown: Tarvex.ini's Marca (nullopt when the
    // file is missing) and the user's restriction.
    static bool muestraPorArchivo(std::optional<int> marca, const core::LoginState& login);

private:
    // One read, forward only, with `valores` bound in order; a failure is
    // logged under `area` and passed to `mensajes`, and answers nullopt.
    std::optional<QSqlQuery> lee(const QString& sql, const QVariantList& valores, const QString& area);
    bool registra(int clave, const engine::TRecordTerminal& t, int origen, const QDateTime& checada, bool* guardada);
    // A punch read from line `linea` of a file, waiting to be fed.
    struct ChecadaDeArchivo {
        int linea = 0;
        int clave = 0;
        engine::TRecordTerminal terminal;
        QDateTime fecha;
    };
    // The punches read from a file, each employee's oldest first (ties by
    // line): a punch older than marks already stored would make the engine
    // feed every later day again. Each is counted in r.checadas; a failure is
    // told through `mensajes`; `avance` gives the progress text after each.
    void registraDeArchivo(std::vector<ChecadaDeArchivo> checadas, ResultadoArchivo& r,
                           const std::function<QString()>& avance);
    void audita(const QString& referencia);

    db::Session& m_session;
    const core::LoginState& m_login;
    const TextLog& m_log;
    core::AuditTrail& m_audit;
    engine::CalculaAsistencia m_motor;
    int m_clave = 0;
    QString m_nombre;
    DiaPlaneado m_dia;   // the last TraePlan: its marks and lTipo feed "Aplicar"
    // After a file of many punches, on a connection of its own; the
    // destructor waits for it.
    db::EstadisticasEnSegundoPlano m_estadisticas;
};

// A CSV line split at commas; a value in double quotes may hold commas and
// doubled quotes.
QStringList divideCSV(const QString& linea);

// The whole CSV file for the page's grid: header and rows (nullopt when it
// cannot be opened).
struct TablaCSV {
    QStringList cabecera;
    std::vector<QStringList> filas;
};
std::optional<TablaCSV> leeTablaCSV(const QString& ruta);

} // namespace tarvex::attendance
