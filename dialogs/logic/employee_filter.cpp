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

// One catalogue of the filter: where its keys live, which restriction key of
// the login limits it (none for plans) and its messages.
struct Catalogo {
    const char* tabla;
    const char* columnaClave;
    const char* columnaDescripcion;
    int core::LoginState::*restriccion;   // nullptr: no restriction
    const char* soloPuede;                // + the login's key
    const char* noRegistrada;             // + key + " no ha sido registrada"
};

// Table and column names are fixed identifiers; only the key is bound.
const std::array<Catalogo, kCatalogosFiltro> kCatalogos = {{
    {"PlanAsistenciaMaestro", "ClavePlan", "DescripcionPlan", nullptr, "",
     "La clave del Plan de Asistencia "},
    {"Departamentos", "ClaveDepartamento", "DescripcionDepartamento", &core::LoginState::iClaveDepartamentoUsuario,
     "Solo puede definir empleados del departamento ", "La clave de departamento "},
    {"Puestos", "ClavePuesto", "DescripcionPuesto", &core::LoginState::iClavePuestoUsuario,
     "Solo puede definir empleados del puesto ", "La clave de puesto "},
    {"Sucursales", "ClaveSucursal", "DescripcionSucursal", &core::LoginState::iClaveSucursalUsuario,
     "Solo puede definir empleados de la Sucursal ", "La clave de sucursal "},
    {"CentrosDeCosto", "ClaveCentroDeCosto", "DescripcionCentroDeCosto",
     &core::LoginState::iClaveCentroDeCostoUsuario, "Solo puede definir empleados del Centro de Costo ",
     "La clave de centro de costo "},
}};

int restringida(int clave, int restriccion) { return restriccion > 0 ? restriccion : clave; }

} // namespace

FiltroEmpleados FiltroEmpleados::conRestriccion(const core::LoginState& login) const
{
    FiltroEmpleados f = *this;
    f.fClaveDepartamento = restringida(f.fClaveDepartamento, login.iClaveDepartamentoUsuario);
    f.fClavePuesto = restringida(f.fClavePuesto, login.iClavePuestoUsuario);
    f.fClaveSucursal = restringida(f.fClaveSucursal, login.iClaveSucursalUsuario);
    f.fClaveCentroDeCosto = restringida(f.fClaveCentroDeCosto, login.iClaveCentroDeCostoUsuario);
    return f;
}

const QStringList& opcionesFiltrarEmpleados()
{
    static const QStringList kOpciones = {
        QStringLiteral("RegistroManual"),
        QStringLiteral("ControlAsistencia"),
        QStringLiteral("ReporteEmpleados"),
        QStringLiteral("ReporteEmpleadosAbreviado"),
        QStringLiteral("ReporteAsistencia"),
        QStringLiteral("ReporteAsistenciaPorColumna"),
        QStringLiteral("ReportePuntualidad"),
        QStringLiteral("ReporteTiempoExtra"),
        QStringLiteral("ReporteTiempoLaborado"),
        QStringLiteral("ReporteDiasIncompletos"),
        QStringLiteral("ReporteAsistenciaDelDia"),
        QStringLiteral("ReporteIncidencias"),
        QStringLiteral("NOI"),
        QStringLiteral("iNominas"),
        QStringLiteral("HerramientasEmpleados"),
        QStringLiteral("Reproceso"),
        QStringLiteral("AplicarIncidencias"),
        QStringLiteral("AsignarReglasDeVacaciones"),
        QStringLiteral("Vacaciones"),
        QStringLiteral("ResumenTiempoExtra"),
        QStringLiteral("ResumenTiempoLaborado"),
        QStringLiteral("ResumenPuntualidad"),
        QStringLiteral("ResumenIncidencias"),
    };
    return kOpciones;
}

int numeroEntero(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return 0;
    const double t = std::trunc(v);
    if (t > std::numeric_limits<int>::max() || t < std::numeric_limits<int>::min())
        return 0;
    return int(t);
}

EmployeeFilter::EmployeeFilter(db::Session& session, const core::LoginState& login, const TextLog& log,
                               ui::MessageBoxes& boxes)
    : m_session(session), m_login(login), m_log(log), m_boxes(boxes)
{
}

bool EmployeeFilter::trae(CatalogoFiltro catalogo, int clave)
{
    const Catalogo& c = kCatalogos[index(catalogo)];
    LineaCatalogo& l = editable(catalogo);
    if (clave == 0) {
        l.clave.clear();
        l.descripcion.clear();
        return false;
    }
    if (c.restriccion) {
        const int propia = m_login.*(c.restriccion);
        if (propia > 0 && clave != propia) {
            m_boxes.show(nullptr, core::kCaptionTarvex, QLatin1String(c.soloPuede) + QString::number(propia),
                         ui::MsgIcon::Information);
            return false;
        }
    }

    QSqlQuery q = m_session.query();
    QString error;
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                            .arg(QLatin1String(c.columnaDescripcion), QLatin1String(c.tabla),
                                 QLatin1String(c.columnaClave));
    bool ok = m_session.prepare(q, sql, &error);
    if (ok) {
        q.addBindValue(clave);
        ok = m_session.exec(q, &error);
    }
    if (!ok) {
        m_log.error(kAreaFiltrarEmpleados, QLatin1String("Error al leer la tabla ") + QLatin1String(c.tabla), error);
        return false;
    }
    if (q.next()) {
        l.clave = QString::number(clave);
        l.caja = l.clave;
        l.descripcion = q.value(0).toString();
        return true;
    }
    l.clave.clear();
    l.descripcion.clear();
    m_boxes.show(nullptr, core::kCaptionTarvex,
                 QLatin1String(c.noRegistrada) + QString::number(clave) + QStringLiteral(" no ha sido registrada"),
                 ui::MsgIcon::Information);
    return false;
}

void EmployeeFilter::cargaClaves(const FiltroEmpleados& filtro)
{
    TraePlan(filtro.fClavePlan);
    TraeDepartamento(filtro.fClaveDepartamento);
    TraePuesto(filtro.fClavePuesto);
    TraeSucursal(filtro.fClaveSucursal);
    TraeCentroDeCosto(filtro.fClaveCentroDeCosto);
}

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

} // namespace tarvex::dialogs
