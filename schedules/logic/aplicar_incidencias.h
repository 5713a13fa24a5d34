#pragma once
// Applying incidents: one employee or the checked employees of a filtered
// list, one day or every day of a range. Each day is first put to the
// incident rules and then written into its slot in a transaction of its own;
// removal deletes the key from the slot day by day. The window shows what
// this controller holds: the loaded incident and employee, the employee list
// with its "Sel" and "Status" columns, the two incident lists and the lines
// of the results memo.
#include "core/logic/restriction.h"
#include "dialogs/logic/employee_filter.h"
#include "attendance/engine/reglas_validas.h"
#include "shared/db/numbering.h"

#include <QByteArray>
#include <QDate>
#include <QObject>
#include <QStringList>
#include <QVariantList>

#include <array>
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

struct AplicarIncidenciasEnv {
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

// The labels of the loaded incident.
struct IncidenciaCargada {
    int clave = 0;                    // 0: none loaded
    QString lblClave, lblDescripcion, lblDescripcionCorta, lblTipo, lblConSueldo;
    std::array<int, 5> limites{};
    std::array<bool, 7> dias{};
    int fondo = 0xFFFFFF, texto = 0;
};

struct EmpleadoCargado {
    int clave = 0;                    // 0: none loaded
    QString lblNombre, lblClave, lblReferencia, lblDepto, lblPlan;
    QByteArray foto;                  // JPEG; empty: the placeholder
};

// What a written day carries besides its key, employee, date and slot.
struct DatosIncidencia {
    QString folio;
    QString observaciones;
    double porCienFalta = 0;
    bool pagaEmpresa = false;
    double porCienEmpresa = 0;
    double porCienIMSS = 0;
    QString certificadoIMSS;
};

// The page that is showing when a run starts.
enum class PaginaAplicar { PorEmpleado = 0, PorBloque = 1, Incidencias = 2, Resultados = 3 };

inline const QString kAreaAplicar = QStringLiteral("Aplicar Incidencias");

class AplicarIncidenciasController : public QObject {
    Q_OBJECT
public:
    explicit AplicarIncidenciasController(AplicarIncidenciasEnv env, QObject* parent = nullptr);

    // --- Loading ------------------------------------------------------------
    // Key 200 is ignored; an unknown key says so and clears the labels.
    void TraeIncidencia(int AClaveIncidencia);
    void Nuevo();
    // Refuses an employee outside the login's restriction with its message.
    void TraeEmpleado(int AClaveEmpleado);
    // The employee's incidents ordered by date (only an employee the login may see).
    bool OpenDataIncidenciasPorEmpleado(int AClaveEmpleado);
    // The block list from the filter fields (or fClaveEmpleado alone), every row unchecked.
    bool OpenDataEmpleados();
    // Incidents of every employee the login may see between two dates.
    bool OpenDataIncidencias(const QDate& FechaINI, const QDate& FechaFIN);

    const IncidenciaCargada& incidencia() const { return m_incidencia; }
    const EmpleadoCargado& empleado() const { return m_empleado; }

    // Block list: rows in the column order of columnasEmpleados(), with one
    // check and one status per row.
    static QStringList columnasEmpleados();
    const std::vector<QVariantList>& empleados() const { return m_empleados; }
    std::vector<bool> sel;
    std::vector<QString> statusFila;
    void setTodos(bool checked);
    // Rows of the two incident lists (columns: columnasPorEmpleado(), columnasIncidencias()).
    static QStringList columnasPorEmpleado();
    static QStringList columnasIncidencias();
    const std::vector<QVariantList>& incidenciasEmpleado() const { return m_porEmpleado; }
    const std::vector<QVariantList>& incidencias() const { return m_incidencias; }

    // The employee filter in force (the window hands it to the filter dialog).
    dialogs::FiltroEmpleados filtroEmpleados() const { return m_filtro; }
    void setFiltroEmpleados(const dialogs::FiltroEmpleados& f) { m_filtro = f; }
    int fClaveEmpleado = 0;

    // --- Runs ---------------------------------------------------------------
    // "Aplicar Incidencia" and "Suprimir Incidencia". `slot` is "A", "B",
    // "C" or empty (none chosen); with `porDia` only `desde` counts.
    void Aplicar(PaginaAplicar pagina, const QString& slot, bool porDia, const QDate& desde, const QDate& hasta,
                 const DatosIncidencia& datos);
    void Suprimir(PaginaAplicar pagina, const QString& slot, bool porDia, const QDate& desde, const QDate& hasta);

    bool GuardarIndividual(int clave, const QString& slot);
    bool GuardarPorBloque(int clave, const QString& slot);
    bool SuprimirIndividual(int clave, const QString& slot);
    bool SuprimirPorBloque(int clave, const QString& slot);
    // One day in one transaction: the slot's row of that day replaced.
    bool InsertIncidencia(int clave, int empleado, const QDate& fecha, const QString& slot);
    // One day in one transaction: rows removed (0 when the slot held
    // another key or nothing), -1 on failure.
    int DeleteIncidencia(int clave, int empleado, const QDate& fecha, const QString& slot);

    const QStringList& resultados() const { return m_resultados; }
    bool mostrarResultados() const { return m_mostrarResultados; }
    bool ocupado() const { return m_ocupado; }   // a run is going: the apply button is disabled

signals:
    void incidenciaCambio();
    void empleadoCambio();
    void empleadosCambio();          // the block list was replaced
    void filaCambio(int row);        // a row's "Status" changed
    void incidenciasEmpleadoCambio();
    void incidenciasCambio();
    void resultadosCambio();
    void ocupadoCambio(bool busy);

private:
    // How the incident table numbers its rows, read at the first day written.
    db::NumeracionPorTrigger m_numeracion{db::kNumeracionIncidencias};
    // What a run did on one date of one employee.
    enum class Dia { Escrito, SinCambio, Rechazado, Fallido };
    using PasoDia = std::function<Dia(int empleado, const QDate& fecha)>;
    Dia aplicaDia(int clave, int empleado, const QDate& fecha, const QString& slot);
    // Removes the incident of one day, adding the rows removed to `suprimidas`.
    Dia suprimeDia(int clave, int empleado, const QDate& fecha, const QString& slot, int& suprimidas);
    // A run of `paso` over every date of the range: for the chosen employee,
    // or for each selected row of the block (its Ok/Error mark kept, one
    // audit `bitacora` when any day was written). `alConcluir` writes the
    // run's closing lines. False when a day failed or was refused, or
    // nothing was chosen.
    bool corridaIndividual(const QString& aviso, const PasoDia& paso, const std::function<void()>& alConcluir = {});
    bool corridaPorBloque(const QString& aviso, const PasoDia& paso, const std::function<void()>& alConcluir,
                          const QString& bitacora);
    bool preparaCorrida(int clave, const QString& slot, bool porDia, const QDate& desde, const QDate& hasta);
    void linea(const QString& text);
    QString cola(int clave, int empleado, const QDate& fecha) const;
    void info(const QString& text) const;
    void status(const QString& text) const;
    void ocupado(bool busy);
    void errorReglas(const QString& message);

    AplicarIncidenciasEnv m_env;
    engine::ReglasIncidencias m_reglas;
    IncidenciaCargada m_incidencia;
    EmpleadoCargado m_empleado;
    dialogs::FiltroEmpleados m_filtro;
    std::vector<QVariantList> m_empleados, m_porEmpleado, m_incidencias;
    QStringList m_resultados;
    bool m_mostrarResultados = false;
    bool m_ocupado = false;
    bool m_errorReglasMostrado = false;   // one box per run
    DatosIncidencia m_datos;
    QDate m_desde, m_hasta;
};

} // namespace tarvex::schedules
