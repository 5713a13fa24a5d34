#pragma once
// Vacation rules without widgets: the editor's list of service years and its
// master and detail rows (ReglaVacacionalMaestro, ReglaVacacionalDetalle),
// and the bulk assignment of one rule to the checked employees of a list.
// The editor keeps one rule with a list of years rather than a list of
// records, so it takes the keyed catalogue family's seams and texts but not
// its list controller.
#include "dialogs/catalogue/logic/catalogue.h"
#include "dialogs/logic/employee_filter.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <vector>

namespace tarvex::core {
struct LoginState;
}

namespace tarvex::schedules {

// One row of the editor's list: the year of service and the days it grants.
struct FilaRegla {
    int Year = 0;
    int Dias = 0;
    bool operator==(const FilaRegla&) const = default;
};

inline constexpr int kDiasPorOmision = 7;
inline constexpr int kYearsPorOmision = 40;

// Grows the list with years numbered from the next one, each with 7 days, or
// cuts years from its end, until it holds NumYears rows; the rows that stay
// keep their days.
void AjustaYear(QList<FilaRegla>& lista, int NumYears);
// The list of a new rule: years 1 to 40, 7 days each.
QList<FilaRegla> CreaColumnas();

// A rule as stored: description and detail rows ordered by year.
struct ReglaLeida {
    QString descripcion;
    QList<FilaRegla> filas;
};

// Shown once after a run in which some employee could not be changed.
inline const QString kErrorAsignar =
    QStringLiteral("No se pudo asignar la Regla de Vacaciones a todos los empleados, consulte la bitácora");
inline const QString kReglaNoRegistrada = QStringLiteral("La Regla de Vacaciones no ha sido registrada");

// The rule editor ("Reglas de Vacaciones").
class ReglasVacacionalesController : public QObject {
    Q_OBJECT
public:
    explicit ReglasVacacionalesController(catalogue::CatalogueEnv env, QObject* parent = nullptr);

    // Opening: key 0, empty labels, "Años: " 40 and the list of 40 x 7.
    void abrir();
    // "Nuevo": next key, empty description, 40 x 7, spins back to 40 and 7.
    void Nuevo();
    // "Aplicar" of "Años: " (the value of years).
    void AplicarYears(int numYears);
    // "Aplicar" of "Días: ": the days of the given list rows.
    void AplicarDias(const QList<int>& filas, int dias);
    // Loads a rule (also called by the rule picker); false when missing.
    bool TraeRegla(int ClaveRegla);
    bool Guardar();
    bool Suprimir();

    // False when the rule has no master row or the read failed (logged).
    bool ExisteRegla(int clave);
    // Highest key plus one; 1 on an empty table, -1 when the read fails.
    int MaxRegla();
    bool InsertRegla(int clave);
    bool UpdateRegla(int clave);
    bool DeleteRegla(int clave);
    // The key save and delete act on: the key label, else the key edit.
    int claveActual() const;

    int claveEdit = 0;
    QString claveLabel;
    QString descripcion;
    int years = kYearsPorOmision;   // "Años: "
    int dias = kDiasPorOmision;     // "Días: "
    QList<FilaRegla> lista;

signals:
    void listaCambio();
    void panelCambio();

private:
    bool escribe(int clave, bool nueva);
    void info(const QString& text) const;
    void status(const QString& text) const;

    catalogue::CatalogueEnv m_env;
};

// Reads a rule with its detail rows ordered by year. False and *error when
// the read fails; a missing rule answers true with `encontrada` false.
bool leeRegla(db::Session& session, int clave, ReglaLeida* regla, bool* encontrada, QString* error);

struct AsignarReglasEnv {
    catalogue::CatalogueEnv base;
    const core::LoginState& login;
    std::function<void()> procesaEventos;   // pending window messages between employees
};

// The assignment window ("Asignar Reglas de Vacaciones").
class AsignarReglasController : public QObject, public dialogs::FiltroEmpleadosOpener {
    Q_OBJECT
public:
    explicit AsignarReglasController(AsignarReglasEnv env, QObject* parent = nullptr);

    // The rule to assign; an unknown key says so and keeps the loaded one.
    bool TraeRegla(int ClaveRegla);
    // The employee list from the filter fields (or fClaveEmpleado alone),
    // within the login's restriction, ordered by key, every row unchecked.
    bool OpenDataEmpleados();
    // "Asignar Regla de Vacaciones": the rule on every checked row, in list
    // order, each employee in a transaction of its own.
    void AsignarRegla();
    // One employee; false when the write failed or the employee is outside
    // the login's restriction.
    bool UpdateRegla(int ClaveEmpleado, int ClaveRegla);
    void cambiaSel(int row);

    static QStringList columnasEmpleados();
    const std::vector<QVariantList>& empleados() const { return m_empleados; }
    bool listaAbierta() const { return m_abierta; }
    std::vector<bool> sel;
    void setTodos(bool checked);

    int claveRegla = 0;            // 0: none loaded
    QString lblClaveRegla, lblDescripcion;
    int asignados = 0, fallidos = 0;   // of the last run

    // FiltroEmpleadosOpener
    dialogs::FiltroEmpleados filtroEmpleados() const override { return m_filtro; }
    void setFiltroEmpleados(const dialogs::FiltroEmpleados& f) override { m_filtro = f; }
    int fClaveEmpleado = 0;

signals:
    void reglaCambio();
    void empleadosCambio();
    void filaCambio(int row);

private:
    AsignarReglasEnv m_env;
    dialogs::FiltroEmpleados m_filtro;
    std::vector<QVariantList> m_empleados;
    bool m_abierta = false;
};

} // namespace tarvex::schedules
