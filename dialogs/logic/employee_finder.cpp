// The employee finder's data and hand-over.
#include "dialogs/logic/employee_finder.h"

#include "core/logic/restriction.h"
#include "dialogs/logic/pick_targets.h"
#include "shared/db/session.h"
#include "shared/textlog.h"

#include <QSqlQuery>

namespace tarvex::dialogs {

EmployeeFinder::EmployeeFinder(db::Session& session, const core::LoginState& state, const TextLog& log)
    : m_session(session), m_state(state), m_log(log)
{
}

// Shared by the three list methods. Only the values are taken from where here: the caller has
// already put its where() text into sql, so both must come from the same object or the bound
// values would not match. nullopt means the read failed; a select without rows gives an empty
// list.
std::optional<QStringList> EmployeeFinder::lista(const QString& sql, const core::Condiciones& where)
{
    QStringList out;
    QString error;
    QSqlQuery q;
    if (!m_session.select(q, sql, where.values(), &error)) {
        m_log.error(kAreaBuscarEmpleado, QStringLiteral("Error al leer la tabla Empleados"), error);
        return std::nullopt;
    }
    while (q.next())
        out << q.value(0).toString();
    return out;
}

std::optional<QStringList> EmployeeFinder::claves()
{
    const core::Condiciones w = core::restriccionEmpleados(m_state);
    return lista(QStringLiteral("SELECT ClaveEmpleado FROM Empleados") + w.where() + QStringLiteral(" ORDER BY ClaveEmpleado"), w);
}

std::optional<QStringList> EmployeeFinder::nombres()
{
    const core::Condiciones w = core::restriccionEmpleados(m_state);
    // The names are sorted by their three columns while the keys are sorted by number, so position
    // n of this list is in general not the employee at position n of claves().
    return lista(QStringLiteral("SELECT ") + fullNameExpr(QString()) + QStringLiteral(" FROM Empleados") + w.where()
                     + QStringLiteral(" ORDER BY Nombre, ApellidoPaterno, ApellidoMaterno"),
                 w);
}

namespace {

// A column name cannot be bound as a value, so it comes from this fixed set and no typed text
// reaches the SQL. Key and name have no column here because claves() and nombres() list them.
QString otraColumna(TipoBusqueda tipo)
{
    switch (tipo) {
    case PorRFC: return QStringLiteral("RFC");
    case PorCURP: return QStringLiteral("CURP");
    case PorReferencia: return QStringLiteral("Referencia");
    default: return {};
    }
}

} // namespace

std::optional<QStringList> EmployeeFinder::otrasClaves(TipoBusqueda tipo)
{
    const QString column = otraColumna(tipo);
    // A kind without a column is not a failure: it answers an empty list, not nullopt, and runs no
    // query.
    if (column.isEmpty())
        return QStringList();
    core::Condiciones w;
    // NULL compared with '' is not true in SQL, so this drops employees whose column is NULL as
    // well as those with only spaces.
    w.add(QStringLiteral("TRIM(") + column + QStringLiteral(") <> ''"));
    w.add(core::restriccionEmpleados(m_state));
    return lista(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM Empleados") + w.where()
                     + QStringLiteral(" ORDER BY ") + column,
                 w);
}

// clave is read for PorClave only and otraClave for the other four kinds. RFC, CURP and reference
// must match exactly; a name goes through addNameContains instead, so it can match several
// employees.
std::optional<EmpleadoEncontrado> EmployeeFinder::busca(int clave, const QString& otraClave, TipoBusqueda tipo)
{
    core::Condiciones w;
    switch (tipo) {
    case PorClave: w.add(QStringLiteral("E.ClaveEmpleado = ?"), {clave}); break;
    case PorRFC: w.add(QStringLiteral("E.RFC = ?"), {otraClave}); break;
    case PorCURP: w.add(QStringLiteral("E.CURP = ?"), {otraClave}); break;
    case PorReferencia: w.add(QStringLiteral("E.Referencia = ?"), {otraClave}); break;
    case PorNombre: addNameContains(w, fullNameExpr(QStringLiteral("E")), otraClave); break;
    }
    // The alias is needed because ClaveDepartamento and ClavePlan also exist in the joined tables,
    // where a bare name would be ambiguous. An employee outside the restriction simply gives no
    // row, so the caller sees him as not registered.
    w.add(core::restriccionEmpleados(m_state, QStringLiteral("E")));
    // The left joins keep an employee whose department or plan key has no catalogue row; his
    // description then reads as an empty text. The fields below are read by position, so a column
    // added or moved here shifts them.
    const QString sql =
        QStringLiteral("SELECT E.ClaveEmpleado, ") + fullNameExpr(QStringLiteral("E"))
        + QStringLiteral(", E.RFC, E.CURP, E.Referencia, E.ClaveDepartamento, D.DescripcionDepartamento, "
                         "E.ClavePlan, P.DescripcionPlan FROM Empleados E "
                         "LEFT JOIN Departamentos D ON D.ClaveDepartamento = E.ClaveDepartamento "
                         "LEFT JOIN PlanAsistenciaMaestro P ON P.ClavePlan = E.ClavePlan")
        + w.where() + QStringLiteral(" ORDER BY E.ClaveEmpleado");
    QString error;
    QSqlQuery q;
    if (!m_session.select(q, sql, w.values(), &error)) {
        m_log.error(kAreaBuscarEmpleado, QStringLiteral("Error al leer la tabla Empleados"), error);
        return std::nullopt;
    }
    // The rows come ordered by key and only the first is read: a name found in employees 12 and 40
    // answers 12.
    if (!q.next())
        return std::nullopt;
    EmpleadoEncontrado e;
    e.clave = q.value(0).toInt();
    e.nombre = q.value(1).toString();
    e.rfc = q.value(2).toString();
    e.curp = q.value(3).toString();
    e.referencia = q.value(4).toString();
    e.claveDepartamento = q.value(5).toInt();
    e.descripcionDepartamento = q.value(6).toString();
    e.clavePlan = q.value(7).toInt();
    e.descripcionPlan = q.value(8).toString();
    return e;
}

QByteArray EmployeeFinder::foto(int clave)
{
    QString error;
    QSqlQuery q;
    if (!m_session.select(q, QStringLiteral("SELECT FotoActiva, Foto1, Foto2, Foto3, Face FROM UsuariosTerminal WHERE ID = ?"),
                          {clave}, &error)) {
        m_log.error(kAreaBuscarEmpleado, QStringLiteral("Error al leer la tabla UsuariosTerminal"), error);
        return {};
    }
    if (!q.next())
        return {};
    const int activa = q.value(0).toInt();
    // The select puts FotoN at position N, so the active number serves as the index: 2 reads
    // Foto2, while 0, NULL or 7 read Foto1. An empty Foto2 or Foto3 stays empty; only the first
    // slot falls back to Face, at position 4.
    const QByteArray foto = q.value(activa >= 1 && activa <= 3 ? activa : 1).toByteArray();
    // A user enrolled at a terminal has his face there and no photo slot yet.
    if (foto.isEmpty() && activa != 2 && activa != 3)
        return q.value(4).toByteArray();
    return foto;
}

QString mensajeNoEncontrado(TipoBusqueda tipo, int clave, const QString& texto)
{
    switch (tipo) {
    case PorClave: return QStringLiteral("La clave de Empleado %1 no ha sido registrada").arg(clave);
    // The typed text is joined with +, not put through arg(), so a percent sign in it stays as
    // typed.
    case PorRFC: return QStringLiteral("El RFC ") + texto + QStringLiteral(" no ha sido registrado");
    case PorCURP: return QStringLiteral("El CURP ") + texto + QStringLiteral(" no ha sido registrado");
    case PorReferencia: return QStringLiteral("La Referencia ") + texto + QStringLiteral(" no ha sido registrada");
    case PorNombre: return QStringLiteral("El Nombre ") + texto + QStringLiteral(" no ha sido registrado");
    }
    return {};
}

const QList<PickDispatch>& entregaFiltroEmpleado()
{
    // Built once, on the first call, and kept for the life of the program, so callers may hold the
    // reference.
    static const QList<PickDispatch> table = [] {
        // Stores the key in the opener and does nothing else; loading the list with it is left to
        // the opener. The cast gives null for an opener without this interface, which is then left
        // untouched. Key 0 takes back an earlier choice.
        const PickAction filtro = [](QObject* opener, const PickedRow& row) {
            if (auto* t = dynamic_cast<ClaveEmpleadoTarget*>(opener))
                t->fClaveEmpleado = row.clave();
            return PickOutcome{};
        };
        const PickAction trae = callKey(&TraeEmpleadoTarget::TraeEmpleado);
        QList<PickDispatch> t;
        for (const char* o : {"ControlAsistencia", "ReporteAsistencia", "ReporteEmpleados", "ReporteEmpleadosAbreviado",
                              "ReportePuntualidad", "ReporteTiempoExtra", "ReporteTiempoLaborado", "ReporteDiasIncompletos",
                              "ReporteAsistenciaDelDia", "ReporteIncidencias", "NOI", "iNominas"})
            t.append({QString::fromUtf8(o), Via::Frame, filtro});
        for (const char* o : {"ReporteAsistenciaPorColumna", "HerramientasEmpleados", "Reproceso", "AsignarReglasDeVacaciones",
                              "ReporteVacaciones", "ResumenVacaciones", "ResumenTiempoExtra", "ResumenTiempoLaborado",
                              "ResumenPuntualidad", "ResumenIncidencias"})
            t.append({QString::fromUtf8(o), Via::Form, filtro});
        for (const char* o : {"Expedientes", "DatosPersonales", "ReporteExpedientePorEmpleado", "FichaMedica", "Escolaridad",
                              "HistoriaLaboral", "RegistroManual", "Departamentos"})
            t.append({QString::fromUtf8(o), Via::Frame, trae});
        // The employee has to be handed over before his incidents are opened, and the outcome
        // returned is that of the second call. trae is captured by copy because the local is gone
        // when the action runs.
        t.append({QStringLiteral("AplicarIncidencias"), Via::Frame, [trae](QObject* opener, const PickedRow& row) {
                      trae(opener, row);
                      return callKey(&IncidenciasPorEmpleadoTarget::OpenDataIncidenciasPorEmpleado)(opener, row);
                  }});
        t.append({QStringLiteral("Vacaciones"), Via::Form, [trae](QObject* opener, const PickedRow& row) {
                      trae(opener, row);
                      return callKey(&VacacionesPorEmpleadoTarget::OpenDataVacacionesPorEmpleado)(opener, row);
                  }});
        t.append({QStringLiteral("TarjetaDeAsistencia"), Via::Form, trae});
        // The order matters: trae runs first, then the key is read back from the opener's own
        // label. The filter therefore follows what the opener holds after the call, not the picked
        // row.
        t.append({QStringLiteral("Estadisticas"), Via::Form, [trae](QObject* opener, const PickedRow& row) {
                      trae(opener, row);
                      auto* label = dynamic_cast<EtiquetaClaveEmpleadoTarget*>(opener);
                      auto* filter = dynamic_cast<ClaveEmpleadoTarget*>(opener);
                      if (label && filter)
                          filter->fClaveEmpleado = label->claveEmpleadoEtiqueta();
                      return PickOutcome{};
                  }});
        return t;
    }();
    return table;
}

} // namespace tarvex::dialogs
