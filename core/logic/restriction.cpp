// The user's restriction keys as SQL conditions.
#include "core/logic/restriction.h"

#include <QSqlQuery>

namespace tarvex::core {

namespace {

QString qualified(const QString& alias, const QString& column)
{
    return alias.isEmpty() ? column : alias + QLatin1Char('.') + column;
}

// Sets the order of conditions and bound values in restriccionEmpleados(). A kind left out of this
// list would not be restricted there.
constexpr Organizacion kKinds[] = {Organizacion::Departamento, Organizacion::Puesto, Organizacion::Sucursal,
                                   Organizacion::CentroDeCosto};

} // namespace

// A new kind needs a case here, in columnaClave() and in claveRestriccion(); otherwise it falls
// through to an empty name or to key 0, which means unrestricted.
QString tablaOrganizacion(Organizacion kind)
{
    switch (kind) {
    case Organizacion::Departamento: return QStringLiteral("Departamentos");
    case Organizacion::Puesto: return QStringLiteral("Puestos");
    case Organizacion::Sucursal: return QStringLiteral("Sucursales");
    case Organizacion::CentroDeCosto: return QStringLiteral("CentrosDeCosto");
    }
    return {};
}

QString columnaClave(Organizacion kind)
{
    switch (kind) {
    case Organizacion::Departamento: return QStringLiteral("ClaveDepartamento");
    case Organizacion::Puesto: return QStringLiteral("ClavePuesto");
    case Organizacion::Sucursal: return QStringLiteral("ClaveSucursal");
    case Organizacion::CentroDeCosto: return QStringLiteral("ClaveCentroDeCosto");
    }
    return {};
}

int claveRestriccion(const LoginState& state, Organizacion kind)
{
    switch (kind) {
    case Organizacion::Departamento: return state.iClaveDepartamentoUsuario;
    case Organizacion::Puesto: return state.iClavePuestoUsuario;
    case Organizacion::Sucursal: return state.iClaveSucursalUsuario;
    case Organizacion::CentroDeCosto: return state.iClaveCentroDeCostoUsuario;
    }
    return 0;
}

void Condiciones::add(const QString& fragment, const QVariantList& values)
{
    // Values pair with "?" by position alone and nothing here checks the count, so each fragment
    // must bring exactly as many values as it has placeholders.
    m_fragments.append(fragment);
    m_values.append(values);
}

void Condiciones::add(const Condiciones& other)
{
    m_fragments.append(other.m_fragments);
    m_values.append(other.m_values);
}

QString Condiciones::where() const
{
    // Fragments are joined without parentheses, so one containing OR must bring its own: "a OR b"
    // joined with "c" would read as a OR (b AND c).
    return isEmpty() ? QString() : QStringLiteral(" WHERE ") + m_fragments.join(QStringLiteral(" AND "));
}

QString Condiciones::andWhere() const
{
    return isEmpty() ? QString() : QStringLiteral(" AND ") + m_fragments.join(QStringLiteral(" AND "));
}

void Condiciones::bind(QSqlQuery& q) const
{
    // Binding is positional, so placeholders that stand earlier in the statement must be bound
    // before this call.
    for (const QVariant& v : m_values)
        q.addBindValue(v);
}

Condiciones restriccionEmpleados(const LoginState& state, const QString& alias)
{
    Condiciones c;
    for (Organizacion kind : kKinds) {
        const int key = claveRestriccion(state, kind);
        // With department 3, branch 5 and alias "E", this adds "E.ClaveDepartamento = ?" and
        // "E.ClaveSucursal = ?" with the values 3 and 5. Without any key above 0 the result stays
        // empty and filters nothing.
        if (key > 0)
            c.add(qualified(alias, columnaClave(kind)) + QStringLiteral(" = ?"), {key});
    }
    return c;
}

Condiciones restriccionOrganizacion(const LoginState& state, Organizacion kind, const QString& alias)
{
    Condiciones c;
    const int key = claveRestriccion(state, kind);
    if (key > 0)
        c.add(qualified(alias, columnaClave(kind)) + QStringLiteral(" = ?"), {key});
    return c;
}

bool claveOrganizacionPermitida(const LoginState& state, Organizacion kind, int clave, bool aceptaCero)
{
    const int key = claveRestriccion(state, kind);
    if (key <= 0)
        return true;
    // For a user restricted to 4, key 4 passes and 7 does not; 0 passes only with aceptaCero.
    return clave == key || (aceptaCero && clave == 0);
}

QString fueraDeRestriccion(const LoginState& state, int claveDepartamento, int clavePuesto, int claveSucursal,
                           int claveCentroDeCosto)
{
    struct Regla {
        int usuario;
        int empleado;
        const char* texto;
    };
    const Regla reglas[] = {
        {state.iClaveDepartamentoUsuario, claveDepartamento, "Usted solo puede modificar empleados del Departamento "},
        {state.iClavePuestoUsuario, clavePuesto, "Usted solo puede modificar modificar empleados del Puesto "},
        {state.iClaveSucursalUsuario, claveSucursal, "Usted solo puede modificar modificar empleados de la Sucursal "},
        {state.iClaveCentroDeCostoUsuario, claveCentroDeCosto,
         "Usted solo puede modificar modificar empleados del Centro de Costo "}};
    // The table order decides which mismatch is told first. The number shown is the user's own
    // key: a user of department 3 opening an employee of department 5 reads "... Departamento 3".
    // An employee whose key is 0 also counts as a mismatch.
    for (const Regla& r : reglas)
        if (r.usuario > 0 && r.usuario != r.empleado)
            return QString::fromUtf8(r.texto) + QString::number(r.usuario);
    return QString();
}

} // namespace tarvex::core
