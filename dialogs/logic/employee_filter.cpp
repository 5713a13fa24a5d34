// The employee filter's lookups, restriction checks and messages.
#include "dialogs/logic/employee_filter.h"

#include "core/logic/connection.h"
#include "core/logic/login_state.h"
#include "platform/ui/seams.h"
#include "shared/db/session.h"
#include "shared/textlog.h"

#include <QSqlQuery>
#include <cmath>
#include <limits>

namespace tarvex::dialogs {

namespace {

using core::Organizacion;

// One catalogue of the filter: its organisation kind (none for plans: their
// table stands here and no restriction limits them), description column and
// messages.
struct Catalogo {
    // Empty for the plan entry alone; that is how trae knows to skip the restriction check and to
    // use the plan table.
    std::optional<Organizacion> organizacion;
    const char* columnaDescripcion;
    // Blank for plans, whose entry cannot reach the message that uses it.
    const char* soloPuede;                // + the login's key
    const char* noRegistrada;             // + key + " no ha sido registrada"
};

// Table and column names are fixed identifiers; only the key is bound.
const std::array<Catalogo, kCatalogosFiltro> kCatalogos = {{
    {std::nullopt, "DescripcionPlan", "", "La clave del Plan de Asistencia "},
    {Organizacion::Departamento, "DescripcionDepartamento", "Solo puede definir empleados del departamento ",
     "La clave de departamento "},
    {Organizacion::Puesto, "DescripcionPuesto", "Solo puede definir empleados del puesto ", "La clave de puesto "},
    {Organizacion::Sucursal, "DescripcionSucursal", "Solo puede definir empleados de la Sucursal ",
     "La clave de sucursal "},
    {Organizacion::CentroDeCosto, "DescripcionCentroDeCosto", "Solo puede definir empleados del Centro de Costo ",
     "La clave de centro de costo "},
}};

struct OpcionFiltro {
    const char* opcion;
    Via via;
};

const OpcionFiltro kOpciones[] = {
    {"RegistroManual", Via::Frame},
    {"ControlAsistencia", Via::Frame},
    {"ReporteEmpleados", Via::Frame},
    {"ReporteEmpleadosAbreviado", Via::Frame},
    {"ReporteAsistencia", Via::Frame},
    {"ReporteAsistenciaPorColumna", Via::Form},
    {"ReportePuntualidad", Via::Frame},
    {"ReporteTiempoExtra", Via::Frame},
    {"ReporteTiempoLaborado", Via::Frame},
    {"ReporteDiasIncompletos", Via::Frame},
    {"ReporteAsistenciaDelDia", Via::Frame},
    {"ReporteIncidencias", Via::Frame},
    {"NOI", Via::Frame},
    {"iNominas", Via::Frame},
    {"HerramientasEmpleados", Via::Form},
    {"Reproceso", Via::Form},
    {"AplicarIncidencias", Via::Form},
    {"AsignarReglasDeVacaciones", Via::Form},
    {"Vacaciones", Via::Form},
    {"ResumenTiempoExtra", Via::Form},
    {"ResumenTiempoLaborado", Via::Form},
    {"ResumenPuntualidad", Via::Form},
    {"ResumenIncidencias", Via::Form},
};

} // namespace

// Adds "column = ?" for each key above 0; a key of 0 or less sets no condition. With alias E and
// just department 7 set, this gives "E.ClaveDepartamento = ?" bound to 7, followed by the login's
// restriction. The restriction is added even when no key is set.
core::Condiciones condicionesClaves(const FiltroEmpleados& filtro, const core::LoginState& login,
                                    const QString& alias)
{
    // An empty alias gives bare column names, for queries without a table alias.
    const QString p = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    const std::pair<const char*, int> claves[] = {{"ClavePlan", filtro.fClavePlan},
                                                  {"ClaveDepartamento", filtro.fClaveDepartamento},
                                                  {"ClavePuesto", filtro.fClavePuesto},
                                                  {"ClaveSucursal", filtro.fClaveSucursal},
                                                  {"ClaveCentroDeCosto", filtro.fClaveCentroDeCosto}};
    core::Condiciones w;
    for (const auto& [columna, clave] : claves)
        if (clave > 0)
            w.add(p + QLatin1String(columna) + QStringLiteral(" = ?"), {clave});
    w.add(core::restriccionEmpleados(login, alias));
    return w;
}

// Compares the whole name, with case. An option outside the table gives no value, which the caller
// must tell apart from both kinds of Via.
std::optional<Via> viaFiltrarEmpleados(const QString& opcion)
{
    for (const OpcionFiltro& o : kOpciones)
        if (opcion == QLatin1String(o.opcion))
            return o.via;
    return std::nullopt;
}

// Reads a number from typed text and cuts its fraction: " 12.9 " gives 12 and "-3.7" gives -3.
// Empty or non-numeric text gives 0, which the key conditions take as no filter.
int numeroEntero(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return 0;
    const double t = std::trunc(v);
    // Checked before the cast, because converting a double outside the range of int is undefined.
    // 3000000000 gives 0, while 2147483647.9 has already been cut to the largest int and passes.
    if (t > std::numeric_limits<int>::max() || t < std::numeric_limits<int>::min())
        return 0;
    return int(t);
}

// Holds references to all four arguments, so they must outlive the filter.
EmployeeFilter::EmployeeFilter(db::Session& session, const core::LoginState& login, const TextLog& log,
                               ui::MessageBoxes& boxes)
    : m_session(session), m_login(login), m_log(log), m_boxes(boxes)
{
}

// Returns true just when the key was found and the line filled. A refused key or a failed query
// leaves the line as it was; key 0 and an unknown key clear its key and description.
bool EmployeeFilter::trae(CatalogoFiltro catalogo, int clave)
{
    // The entries of kCatalogos must stand in the order that index gives, or a key would be looked
    // up in another catalogue's table.
    const Catalogo& c = kCatalogos[index(catalogo)];
    LineaCatalogo& l = editable(catalogo);
    if (clave == 0) {
        l.clave.clear();
        l.descripcion.clear();
        return false;
    }
    // Key 0 was handled above: the opener adds the restriction back.
    if (c.organizacion && !core::claveOrganizacionPermitida(m_login, *c.organizacion, clave, false)) {
        // The message names the key the login is limited to, not the one that was refused.
        m_boxes.show(nullptr, core::kCaptionTarvex,
                     QLatin1String(c.soloPuede) + QString::number(core::claveRestriccion(m_login, *c.organizacion)),
                     ui::MsgIcon::Information);
        return false;
    }

    QSqlQuery q;
    QString error;
    const QString tabla =
        c.organizacion ? core::tablaOrganizacion(*c.organizacion) : QStringLiteral("PlanAsistenciaMaestro");
    const QString columnaClave = c.organizacion ? core::columnaClave(*c.organizacion) : QStringLiteral("ClavePlan");
    // For plans the text becomes "SELECT DescripcionPlan FROM PlanAsistenciaMaestro WHERE
    // ClavePlan = ?".
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                            .arg(QLatin1String(c.columnaDescripcion), tabla, columnaClave);
    if (!m_session.select(q, sql, {clave}, &error)) {
        m_log.error(kAreaFiltrarEmpleados, QStringLiteral("Error al leer la tabla ") + tabla, error);
        return false;
    }
    if (q.next()) {
        l.clave = QString::number(clave);
        // caja is written on success alone; the branches that clear the line leave it untouched.
        l.caja = l.clave;
        l.descripcion = q.value(0).toString();
        return true;
    }
    // Without this, aplicar would go on using the key found before, although the latest one is not
    // registered.
    l.clave.clear();
    l.descripcion.clear();
    m_boxes.show(nullptr, core::kCaptionTarvex,
                 QLatin1String(c.noRegistrada) + QString::number(clave) + QStringLiteral(" no ha sido registrada"),
                 ui::MsgIcon::Information);
    return false;
}

// The results are dropped, so a key that is refused or not registered does not keep the next
// catalogues from loading.
void EmployeeFilter::cargaClaves(const FiltroEmpleados& filtro)
{
    TraePlan(filtro.fClavePlan);
    TraeDepartamento(filtro.fClaveDepartamento);
    TraePuesto(filtro.fClavePuesto);
    TraeSucursal(filtro.fClaveSucursal);
    TraeCentroDeCosto(filtro.fClaveCentroDeCosto);
}

// Catalogue keys come from clave in the stored lines, not from caja, so they are those the last
// lookups left there; a cleared line gives 0. The range is not checked here: that is the work of
// revisaRangoClaves.
FiltroEmpleados EmployeeFilter::aplicar(const QString& claveINI, const QString& claveFIN, int status,
                                        const QString& nombre) const
{
    FiltroEmpleados f;
    f.fClaveEmpleadoINI = numeroEntero(claveINI);
    f.fClaveEmpleadoFIN = numeroEntero(claveFIN);
    f.fStatus = status;
    f.fNombre = nombre;
    f.fClavePlan = numeroEntero(linea(CatalogoFiltro::Plan).clave);
    f.fClaveDepartamento = numeroEntero(linea(CatalogoFiltro::Departamento).clave);
    f.fClavePuesto = numeroEntero(linea(CatalogoFiltro::Puesto).clave);
    f.fClaveSucursal = numeroEntero(linea(CatalogoFiltro::Sucursal).clave);
    f.fClaveCentroDeCosto = numeroEntero(linea(CatalogoFiltro::CentroDeCosto).clave);
    return f;
}

// An empty result means the range can be used. 10 to 5 is refused and 5 to 5 passes; 10 to 0
// passes too, because an end of 0 switches the range condition off in condicionesListaEmpleados.
QString revisaRangoClaves(const FiltroEmpleados& filtro)
{
    if (filtro.fClaveEmpleadoFIN > 0 && filtro.fClaveEmpleadoINI > filtro.fClaveEmpleadoFIN)
        return kClavesInvertidas;
    return QString();
}

core::Condiciones condicionesListaRestringida(FiltroEmpleados filtro, const core::LoginState& login,
                                              int claveEmpleado)
{
    // The pointers lead into the by-value parameter, so clearing a key leaves the caller's filter
    // unchanged.
    const std::pair<core::Organizacion, int*> tipos[] = {
        {core::Organizacion::Departamento, &filtro.fClaveDepartamento},
        {core::Organizacion::Puesto, &filtro.fClavePuesto},
        {core::Organizacion::Sucursal, &filtro.fClaveSucursal},
        {core::Organizacion::CentroDeCosto, &filtro.fClaveCentroDeCosto}};
    // Where the login has a restriction of its own, the filter's key of that kind is dropped. For
    // a login limited to department 3 and a filter on 7, no condition on 7 is added beside the
    // login's restriction. The plan key is not in the table and stays.
    for (const auto& [tipo, clave] : tipos)
        if (core::claveRestriccion(login, tipo) > 0)
            *clave = 0;
    return condicionesListaEmpleados(filtro, login, claveEmpleado);
}

// A claveEmpleado other than 0 asks for that one employee: name, key range and catalogue keys are
// then ignored, while status and the login's restriction still apply. Otherwise the parts of the
// filter that are set are added in turn; a start key without an end key has no effect.
core::Condiciones condicionesListaEmpleados(const FiltroEmpleados& filtro, const core::LoginState& login,
                                            int claveEmpleado)
{
    const QString e = QStringLiteral("E");
    core::Condiciones w;
    w.add(QStringLiteral("E.Status = ?"), {filtro.fStatus});
    if (claveEmpleado != 0) {
        w.add(QStringLiteral("E.ClaveEmpleado = ?"), {claveEmpleado});
        // Added by hand because this branch returns before condicionesClaves, which adds the
        // restriction on the other path.
        w.add(core::restriccionEmpleados(login, e));
        return w;
    }
    // A name of nothing but spaces counts as no name and adds no condition.
    const QString nombre = filtro.fNombre.trimmed();
    if (!nombre.isEmpty())
        addNameContains(w, fullNameExpr(e), nombre);
    if (filtro.fClaveEmpleadoFIN > 0)
        w.add(QStringLiteral("E.ClaveEmpleado BETWEEN ? AND ?"), {filtro.fClaveEmpleadoINI, filtro.fClaveEmpleadoFIN});
    w.add(condicionesClaves(filtro, login, e));
    return w;
}

} // namespace tarvex::dialogs
