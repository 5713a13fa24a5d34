#pragma once
// The employee filter ("Filtrar Empleados por..."), without widgets: the nine
// filter fields a list window keeps, the interface of the windows that open
// the filter, and the lookups of the five catalogue keys with their
// restriction checks and messages.
#include "core/logic/restriction.h"
#include "dialogs/logic/picker.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace tarvex {
class TextLog;
namespace db {
class Session;
}
namespace ui {
class MessageBoxes;
}
} // namespace tarvex

namespace tarvex::dialogs {

// The filter fields of every window that narrows its employees by location.
struct FiltroEmpleados {
    int fClaveEmpleadoINI = 0;
    int fClaveEmpleadoFIN = 0;
    int fStatus = 0;              // 0 "Alta", 1 "Baja Temporal", 2 "Baja"
    QString fNombre;
    int fClavePlan = 0;
    int fClaveDepartamento = 0;
    int fClavePuesto = 0;
    int fClaveSucursal = 0;
    int fClaveCentroDeCosto = 0;

    bool operator==(const FiltroEmpleados&) const = default;
};

// The conditions of the plan, department, position, branch and cost-centre
// keys of a filter (each above 0) on the employee table `alias`, with the
// login's restriction keys always added back: the filter accepts 0 for a
// restricted kind, so listing through the bare fields would widen a
// restricted user's list to every row of that kind.
core::Condiciones condicionesClaves(const FiltroEmpleados& filtro, const core::LoginState& login,
                                    const QString& alias);

// The conditions of a block window's employee list on `Empleados E`: the
// filter's status, then either the one employee chosen through the finder
// (claveEmpleado above 0) within the login's restriction, or the filter's
// name, key range and keys with the restriction added back.
core::Condiciones condicionesListaEmpleados(const FiltroEmpleados& filtro, const core::LoginState& login,
                                            int claveEmpleado);

// The same conditions for a list whose filter may carry keys of a kind the
// login is restricted to (the attendance control and the report windows):
// the user's own key of a restricted kind stands in for the filter's.
core::Condiciones condicionesListaRestringida(FiltroEmpleados filtro, const core::LoginState& login,
                                              int claveEmpleado);

// A key range counts when its last key is above 0; one whose first key is
// above its last would list nobody, so it is refused with this message
// (empty when the range can be applied).
inline const QString kClavesInvertidas = QStringLiteral("La clave inicial no puede ser mayor que la clave final");
QString revisaRangoClaves(const FiltroEmpleados& filtro);

// A window that opens the employee filter and applies what it writes.
//
// Contract for every implementation:
// - before opening the filter it sets its single-employee key
//   (`ClaveEmpleadoTarget::fClaveEmpleado`) to 0, so a choice made through
//   the employee finder no longer applies;
// - filtroEmpleados() answers the filter in force (the dialog shows it);
// - setFiltroEmpleados() keeps the fields; nothing else;
// - after the dialog closes, applied or not, it reloads its list from the
//   fields, adding the login's restriction keys back as fixed conditions:
//   its employee query takes condicionesClaves(filtro, login, alias), never
//   conditions built from the bare key fields.
class FiltroEmpleadosOpener {
public:
    virtual ~FiltroEmpleadosOpener() = default;
    virtual FiltroEmpleados filtroEmpleados() const = 0;
    virtual void setFiltroEmpleados(const FiltroEmpleados& filtro) = 0;
};

// The windows that open the filter: option key and the opener reference the
// option reads (nullopt for an option the filter does not know).
std::optional<Via> viaFiltrarEmpleados(const QString& opcion);

// The five catalogues the filter looks keys up in.
enum class CatalogoFiltro { Plan, Departamento, Puesto, Sucursal, CentroDeCosto };
inline constexpr int kCatalogosFiltro = 5;

// What the three controls of one catalogue line show: the key box, the
// confirmed key (kept out of sight) and the description.
struct LineaCatalogo {
    QString caja;
    QString clave;
    QString descripcion;
};

// The text of a box read as a whole number, truncated; 0 when it holds none.
int numeroEntero(const QString& text);

// The filter's state and lookups. The window shows the lines and passes the
// texts of the free boxes to aplicar().
class EmployeeFilter {
public:
    EmployeeFilter(db::Session& session, const core::LoginState& login, const TextLog& log,
                   ui::MessageBoxes& boxes);

    // Key 0 clears the confirmed key and the description. A key of a kind
    // the login is restricted to, other than the login's own, is refused
    // with its message and changes nothing. Otherwise the key is looked up:
    // found, the key box and the confirmed key take it and the description
    // is shown; not found, both labels are cleared and the message says so.
    // A failed lookup is logged and changes nothing. Answers true when the
    // key was found.
    bool trae(CatalogoFiltro catalogo, int clave);

    bool TraePlan(int ClavePlan) { return trae(CatalogoFiltro::Plan, ClavePlan); }
    void TraeDepartamento(int clave) { trae(CatalogoFiltro::Departamento, clave); }
    void TraePuesto(int clave) { trae(CatalogoFiltro::Puesto, clave); }
    void TraeSucursal(int clave) { trae(CatalogoFiltro::Sucursal, clave); }
    void TraeCentroDeCosto(int clave) { trae(CatalogoFiltro::CentroDeCosto, clave); }

    // The key box as typed; it counts only once confirmed through trae().
    void setCaja(CatalogoFiltro catalogo, const QString& text) { editable(catalogo).caja = text; }
    const LineaCatalogo& linea(CatalogoFiltro catalogo) const { return m_lineas[index(catalogo)]; }

    // Shows a filter in force: the free boxes are the caller's; the five
    // keys go through the lookups (0 clears, a stored key is checked again).
    void cargaClaves(const FiltroEmpleados& filtro);

    // The nine fields that "Aplicar filtro" writes, from the texts of the
    // key range boxes, the status index and the name box (the caller
    // refuses a reversed key range with revisaRangoClaves).
    FiltroEmpleados aplicar(const QString& claveINI, const QString& claveFIN, int status,
                            const QString& nombre) const;

private:
    static int index(CatalogoFiltro c) { return int(c); }
    LineaCatalogo& editable(CatalogoFiltro catalogo) { return m_lineas[index(catalogo)]; }

    db::Session& m_session;
    const core::LoginState& m_login;
    const TextLog& m_log;
    ui::MessageBoxes& m_boxes;
    std::array<LineaCatalogo, kCatalogosFiltro> m_lineas;
};

// Log area of the filter's failures.
inline const QString kAreaFiltrarEmpleados = QStringLiteral("Filtrar Empleados");

} // namespace tarvex::dialogs
