#pragma once
// The user's restriction keys as SQL conditions. Every list and lookup of
// employees or organisation rows adds these conditions, so a restricted user
// never sees rows outside his department, position, branch or cost centre.
// The text is built from fixed fragments only; the keys go in as bound values.
//
//     core::Condiciones w;
//     w.add(QStringLiteral("E.Status = ?"), {0});
//     w.add(core::restriccionEmpleados(state, QStringLiteral("E")));
//     session.select(q, QStringLiteral("SELECT E.ClaveEmpleado FROM Empleados E") + w.where(), w.values());
#include "core/logic/login_state.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

class QSqlQuery;

namespace tarvex::core {

// The four organisation kinds a user can be restricted to.
enum class Organizacion { Departamento, Puesto, Sucursal, CentroDeCosto };

// Table and key column of an organisation kind ("Departamentos",
// "ClaveDepartamento"), and the user's restriction key of that kind.
QString tablaOrganizacion(Organizacion kind);
QString columnaClave(Organizacion kind);
int claveRestriccion(const LoginState& state, Organizacion kind);

// Conditions joined with AND, each a fixed fragment with "?" placeholders,
// and their values in order.
class Condiciones {
public:
    Condiciones() = default;
    void add(const QString& fragment, const QVariantList& values = {});
    void add(const Condiciones& other);

    bool isEmpty() const { return m_fragments.isEmpty(); }
    // " WHERE a AND b", or "" when there is no condition.
    QString where() const;
    // " AND a AND b", or "": for a statement that has its own WHERE.
    QString andWhere() const;
    const QStringList& fragments() const { return m_fragments; }
    const QVariantList& values() const { return m_values; }
    // Adds the values to a prepared query, after any bound before.
    void bind(QSqlQuery& q) const;

private:
    QStringList m_fragments;
    QVariantList m_values;
};

// "<alias>.ClaveDepartamento = ?" and its siblings for every restriction key
// above 0. `alias` is the employee table's alias in the statement (a fixed
// identifier of the caller; empty for none).
Condiciones restriccionEmpleados(const LoginState& state, const QString& alias = QString());

// "<alias>.<key column> = ?" when the user is restricted by `kind`: the
// user's own row only.
Condiciones restriccionOrganizacion(const LoginState& state, Organizacion kind,
                                    const QString& alias = QString());

// True when a key of `kind` may be used by the user: always when he is not
// restricted by that kind; otherwise only his own key (and 0 where `aceptaCero`,
// for openers that add the restriction back themselves).
bool claveOrganizacionPermitida(const LoginState& state, Organizacion kind, int clave, bool aceptaCero);

// Why a loaded employee may not be changed by the user: the first of the
// department, position, branch and cost-centre restriction keys above 0 that
// differs from the employee's gives "Usted solo puede modificar ..." + that
// key. Empty when the user may change him.
QString fueraDeRestriccion(const LoginState& state, int claveDepartamento, int clavePuesto, int claveSucursal,
                           int claveCentroDeCosto);

} // namespace tarvex::core
