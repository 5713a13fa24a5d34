#pragma once
// Reprocessing: the attendance of selected employees over a period rebuilt
// from their stored punches. The employee list of the window (`Reproceso`),
// the run over one session of its own (`CorridaReproceso`: backup file, copy
// into ChecadasRep, clearing and re-feeding through the engine), and the same
// run on a thread of its own with its own connection (`ReprocesoEnHilo`).
#include "dialogs/logic/employee_filter.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarvex {
class TextLog;
namespace db {
class Session;
struct ConnectionSettings;
}
namespace ui {
class MessageBoxes;
}
namespace core {
class AuditTrail;
struct LoginState;
} // namespace core
namespace engine {
class CalculaAsistencia;
}
} // namespace tarvex

class QDir;
class QWidget;

namespace tarvex::attendance {

inline constexpr int kConceptoReprocesos = 71;   // "Ejecutó Reprocesos"

inline const QString kNoHaySeleccionados = QStringLiteral("No hay usuarios Seleccionados");
inline const QString kConfirmaReproceso =
    QStringLiteral("¡ Los registros del periodo y empleados seleccionados se recalcularan ! ¿Desea continuar?");
inline const QString kSeleccioneRango = QStringLiteral("Seleccione un rango de fechas");
inline const QString kProcesoCancelado = QStringLiteral("¡ Proceso cancelado por el usuario !");
inline const QString kFin = QStringLiteral("Fin");
inline const QString kCarpetaReprocesos = QStringLiteral("Reprocesos");

// The punches of a period run from the first date at 00:00:00.000 to the last
// at 23:59:59.999 (both included), so a punch in the first second of the
// period is backed up, deleted and fed again with the others.
struct PeriodoReproceso {
    QDate FechaINI, FechaFIN;
    QDateTime desde() const;
    QDateTime hasta() const;
};

// What a run is asked to do.
struct SolicitudReproceso {
    PeriodoReproceso periodo;
    bool aplicaModificados = false;   // "Aplicar Horarios del Plan ... en Registros Ajustados"
    QList<int> empleados;             // the checked rows, in list order
};

// What a run ended with.
struct ResultadoReproceso {
    bool cancelado = false;
    int reprocesados = 0;
    QList<int> fallidos;   // employees left as they were because a step failed
    // "Fin", or the text that names the employees left as they were.
    QString textoFinal() const;
};

// Progress of a run. Every callback is optional; in ReprocesoEnHilo they are
// called on the run's thread.
struct AvisosReproceso {
    std::function<void(int hechos, int total)> empleados;   // employee bar
    std::function<void(int hecha, int total)> checadas;     // punch bar of the current employee
    std::function<void(const QString&)> estado;              // status panel
    std::function<void(const QString&)> mensaje;             // the "Mensajes" memo
};

// The steps of one run on one open session. Per employee the backup file,
// the copy into ChecadasRep, the clearing, the punch deletion and the re-feed
// are one transaction under the employee's lock (the one every registration
// of his punches takes), rolled back as a whole when any step fails: the rows
// an employee has when a step fails stay as they were, and a punch that
// arrives during his reprocess is neither lost nor fed twice.
class CorridaReproceso {
public:
    // `carpetaPrograma`: where the folder "Reprocesos" is made. `ahora`: the
    // clock of the backup file names.
    CorridaReproceso(db::Session& session, const TextLog& log, QString carpetaPrograma,
                     std::function<QDateTime()> ahora);

    // Walks the employees in order; `cancelar` is looked at before each one.
    ResultadoReproceso ejecuta(const SolicitudReproceso& s, const AvisosReproceso& avisos,
                               const std::atomic<bool>* cancelar = nullptr);

    // The file of the last backup written (empty when none).
    QString ultimoArchivo() const { return m_ultimoArchivo; }

    // The steps, each for one employee and period. GuardaArchivo answers
    // false when the employee has no punch in the period (*sinChecadas set)
    // or when the file cannot be written.
    bool GuardaArchivo(int clave, const PeriodoReproceso& p, bool* sinChecadas = nullptr);
    // Where one employee's reprocess ended.
    enum class Paso { Hecho, SinChecadas, Respaldo, Copia, Borrado, Registro };
    // Backup, copy, clearing, deletion and re-feed in one transaction.
    Paso Reprocesa(int clave, const PeriodoReproceso& p, bool aplicaModificados, const AvisosReproceso& avisos);

private:
    // The copy into ChecadasRep, inside the employee's transaction.
    bool UpdateReproceso(int clave, const PeriodoReproceso& p, QString* error);
    bool DeleteChecadas(int clave, const PeriodoReproceso& p, QString* error);
    bool ReprocesaPeriodo(engine::CalculaAsistencia& motor, int clave, const PeriodoReproceso& p,
                          const AvisosReproceso& avisos, const QStringList& lineasMotor, QString* error);
    QString nombreArchivo(const QDir& carpeta) const;
    void logLectura(const QString& error) const;
    void logEscritura(const QString& error) const;

    db::Session& m_session;
    const TextLog& m_log;
    QString m_carpetaPrograma;
    std::function<QDateTime()> m_ahora;
    QString m_ultimoArchivo;
};

// The same run on a thread of its own over a connection of its own, so the
// window stays responsive. Signals arrive queued on the thread that made
// the object.
class ReprocesoEnHilo : public QObject {
    Q_OBJECT
public:
    ReprocesoEnHilo(const db::ConnectionSettings& conexion, const TextLog& log, QString carpetaPrograma,
                    std::function<QDateTime()> ahora, QObject* parent = nullptr);
    ~ReprocesoEnHilo() override;

    // Starts the run; false when one is under way.
    bool inicia(const SolicitudReproceso& s);
    // Takes effect before the next employee.
    void cancela() { m_cancelar = true; }
    bool enCurso() const { return m_enCurso; }
    // Waits for the run's thread to end (the window's close).
    void espera();

signals:
    void empleados(int hechos, int total);
    void checadas(int hecha, int total);
    void estado(const QString& texto);
    void mensaje(const QString& texto);
    void termino(const tarvex::attendance::ResultadoReproceso& r);

private:
    struct Hilo;
    std::unique_ptr<Hilo> m_hilo;
    std::atomic<bool> m_cancelar{false};
    bool m_enCurso = false;
};

// The window's list and the run's beginning and end, without widgets.
class Reproceso : public QObject {
    Q_OBJECT
public:
    struct Env {
        db::Session& session;   // the shared connection
        const core::LoginState& login;
        core::AuditTrail& audit;
        const TextLog& log;
        ui::MessageBoxes& boxes;
        std::function<bool()> connectDB;
        std::function<void(const QString&)> status;   // main window status panel 0
        QWidget* owner = nullptr;
    };
    explicit Reproceso(Env env, QObject* parent = nullptr);

    // Filter state (the employee finder writes fClaveEmpleado).
    int fClaveEmpleado = 0;
    dialogs::FiltroEmpleados filtroEmpleados() const { return m_filtro; }
    void setFiltroEmpleados(const dialogs::FiltroEmpleados& f) { m_filtro = f; }

    // Reads the list (after ConnectDB) within the login's restriction keys;
    // every "Sel" starts unchecked. False on a read failure (logged).
    bool OpenDataEmpleados();
    const std::vector<QVariantList>& empleados() const { return m_empleados; }
    std::vector<bool> sel;
    void cambiaSel(int fila);
    void setTodos(bool on);

    // "Reprocesar" up to the start of the run: the empty-list box and the
    // confirmation. Answers the request to run, or nothing when the user
    // stopped here.
    std::optional<SolicitudReproceso> preparaReproceso(const QDate& ini, const QDate& fin, bool aplicaModificados);
    // After the run: cancelled, the status text; otherwise audit 71 and the
    // final text in the status panel. Answers the text shown.
    QString terminaReproceso(const ResultadoReproceso& r);

signals:
    void empleadosCambio();

private:
    Env m_env;
    dialogs::FiltroEmpleados m_filtro;
    std::vector<QVariantList> m_empleados;
};

// The list's fields, in the order of its rows.
const QStringList& camposReproceso();

} // namespace tarvex::attendance

Q_DECLARE_METATYPE(tarvex::attendance::ResultadoReproceso)
