#pragma once
// Vacations without widgets: seniority, the rule check of one day, the days
// granted, charged and taken per service year, and the runs that write or
// remove vacation days (key 200, slot "A") for one employee or for the
// checked employees of a filtered list. Each day is its own transaction.
#include "dialogs/logic/employee_filter.h"
#include "shared/db/numbering.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <vector>

class QWidget;

namespace tarvex {
class TextLog;
namespace db {
class Session;
}
namespace ui {
class Clock;
class MessageBoxes;
} // namespace ui
namespace core {
class AuditTrail;
struct LoginState;
} // namespace core
} // namespace tarvex

namespace tarvex::schedules {

inline constexpr int kClaveVacaciones = 200;
inline const QString kSlotVacaciones = QStringLiteral("A");

// Whole years of 365.25 days between the hiring date-time and `ahora`, both
// taken to the hour (minutes, seconds and milliseconds dropped); 0 when the
// hiring lies after `ahora`.
int CalculaAntiguedad(const QDateTime& FechaDeContratacion, const QDateTime& ahora);

// The days of one service year of a rule as the per-year grid shows them.
struct AnioVacaciones {
    int Antiguedad = 0;
    int Dias = 0;
    int Asignados = 0;      // key-200 rows charged to the year
    int Disfrutados = 0;    // of those, dated up to the server's today
    int PorDisfrutar = 0;   // Dias - Disfrutados
};

// What the employee page shows.
struct EmpleadoVacaciones {
    int clave = 0;          // 0: none loaded
    QString lblNombre, lblClave, lblReferencia, lblRegla, lblFechaContratacion, lblAntiguedad;
    int antiguedad = 0;
    QByteArray foto;        // JPEG; empty: the placeholder
};

enum class PaginaVacaciones { PorEmpleado = 0, PorBloque = 1, Vacaciones = 2, Resultados = 3 };

// The verdict of the rule for one day.
enum class VeredictoRegla { Permitido, Rechazado, Error };

struct VacacionesEnv {
    db::Session& session;
    core::AuditTrail& audit;
    const TextLog& log;
    ui::MessageBoxes& boxes;
    const core::LoginState& login;
    const ui::Clock& clock;
    std::function<bool()> connectDB;
    std::function<void(const QString&)> status;    // status bar panel 0
    std::function<void()> procesaEventos;          // pending window messages between days
    QWidget* owner = nullptr;
};

inline const QString kErrorReglaVacaciones =
    QStringLiteral("Error al leer la Regla de Vacaciones, consulte la bitácora");

class VacacionesController : public QObject, public dialogs::FiltroEmpleadosOpener {
    Q_OBJECT
public:
    explicit VacacionesController(VacacionesEnv env, QObject* parent = nullptr);

    // --- Loading ------------------------------------------------------------
    // Loads the employee's labels, seniority (also into `ejercicio`) and
    // photo. An unknown key, or one outside the login's restriction, says so
    // and leaves the labels empty.
    void TraeEmpleado(int AClaveEmpleado);
    // The per-year grid of the employee's rule.
    bool OpenDataVacacionesPorEmpleado(int AClaveEmpleado);
    // The block list from the filter fields (or fClaveEmpleado alone), within
    // the login's restriction, every row unchecked.
    bool OpenDataEmpleados();
    // Vacation days of the employees the login may see between two dates.
    bool OpenDataVacaciones(const QDate& FechaINI, const QDate& FechaFIN);

    const EmpleadoVacaciones& empleado() const { return m_empleado; }
    const std::vector<AnioVacaciones>& porAnio() const { return m_porAnio; }

    static QStringList columnasEmpleados();
    static QStringList columnasVacaciones();
    const std::vector<QVariantList>& empleados() const { return m_empleados; }
    const std::vector<QVariantList>& vacaciones() const { return m_vacaciones; }
    std::vector<bool> sel;
    std::vector<QString> statusFila;
    void setTodos(bool checked);
    void cambiaSel(int row);

    // FiltroEmpleadosOpener
    dialogs::FiltroEmpleados filtroEmpleados() const override { return m_filtro; }
    void setFiltroEmpleados(const dialogs::FiltroEmpleados& f) override { m_filtro = f; }
    int fClaveEmpleado = 0;

    // --- Rule ---------------------------------------------------------------
    // May one more day be charged to service year Y of the employee's rule?
    // A failed read is logged with *error and answers Error.
    VeredictoRegla ReglaVacacional(int AClaveEmpleado, int Antiguedad, QString* error = nullptr);

    // --- Runs ---------------------------------------------------------------
    int ejercicio = 1;          // "Correspondientes al año de Antiguedad: "
    // "Aplicar Incidencia" and "Suprimir Incidencia" on the page in front.
    void Aplicar(PaginaVacaciones pagina, const QDate& desde, const QDate& hasta);
    void Suprimir(PaginaVacaciones pagina, const QDate& desde, const QDate& hasta);

    bool GuardarIndividual(int clave, const QString& slot);
    bool GuardarPorBloque(int clave, const QString& slot);
    bool SuprimirIndividual(int clave, const QString& slot);
    bool SuprimirPorBloque(int clave, const QString& slot);
    // One day in one transaction: the slot-"A" row of that day replaced.
    bool InsertIncidencia(int AClaveEmpleado, const QDate& fecha);
    // One day in one transaction: rows removed (0 when there was no vacation
    // day), -1 on failure.
    int DeleteIncidencia(int AClaveEmpleado, const QDate& fecha);

    const QStringList& resultados() const { return m_resultados; }
    bool mostrarResultados() const { return m_mostrarResultados; }
    bool ocupado() const { return m_ocupado; }

signals:
    void empleadoCambio();
    void porAnioCambio();
    void empleadosCambio();
    void filaCambio(int row);
    void vacacionesCambio();
    void resultadosCambio();
    void ocupadoCambio(bool busy);

private:
    // How the incident table numbers its rows, read at the first day written.
    db::NumeracionPorTrigger m_numeracion{db::kNumeracionIncidencias};
    // What a run did on one date of one employee.
    enum class Dia { Escrito, SinCambio, Rechazado, Fallido };
    using PasoDia = std::function<Dia(int empleado, const QDate& fecha)>;
    Dia aplicaDia(int empleado, const QDate& fecha, bool enBloque);
    // Removes one vacation day; `hecho` opens the line written when it did.
    Dia suprimeDia(int empleado, const QDate& fecha, const QString& hecho);
    // A run of `paso` over every date of the range: for the chosen employee,
    // or for each selected row of the block (its Ok/Error mark kept, one
    // audit `bitacora` when any day was written). `aviso` is the status text
    // while it runs. False when a day failed or was refused, or nothing was
    // chosen.
    bool corridaIndividual(const QString& aviso, const PasoDia& paso);
    bool corridaPorBloque(const QString& aviso, const QString& bitacora, const PasoDia& paso);
    void encabezado();
    // The run's days, m_desde to m_hasta (a `hasta` before `desde` is that
    // one day); false, after "Seleccione un rango de fechas", when the days
    // cannot be walked.
    bool tomaRango(const QDate& desde, const QDate& hasta);
    void linea(const QString& text);
    void info(const QString& text) const;
    void status(const QString& text) const;
    void ocupado(bool busy);
    void logLinea(const QString& area, const QString& message) const;
    void limpiaEmpleado();

    VacacionesEnv m_env;
    EmpleadoVacaciones m_empleado;
    dialogs::FiltroEmpleados m_filtro;
    std::vector<AnioVacaciones> m_porAnio;
    std::vector<QVariantList> m_empleados, m_vacaciones;
    QStringList m_resultados;
    bool m_mostrarResultados = false;
    bool m_ocupado = false;
    bool m_errorMostrado = false;   // one box per run
    QDate m_desde, m_hasta;
};

} // namespace tarvex::schedules
