/*
 * Moves the single company record between the database and a DatosEmpresa, and keeps the program's
 * audit switch in step with it. TraeEmpresa reads the record with its state's name already joined,
 * while TraeEstado looks up a name for another key; both format it through estadoTexto.
 * UpdateEmpresa writes the record first and only then touches the running state and the audit
 * trail. The terminal kind takes a separate path through the configuration object and needs no
 * connection.
 */
#include "admin/logic/empresa.h"

#include "core/logic/audit.h"
#include "core/logic/connection.h"
#include "core/logic/login_state.h"
#include "core/logic/services.h"
#include "platform/ini/configuracion.h"
#include "shared/db/session.h"
#include "shared/textlog.h"

#include <QSqlQuery>

namespace tarvex::admin {

namespace {
constexpr int kConceptoModificoEmpresa = 68;   // "Modificó datos de la Empresa"
constexpr int kConceptoActivoBitacora = 69;    // "Activo Bitácora"
constexpr int kConceptoDesactivoBitacora = 70; // "Desactivo Bitácora"

const QString kArea = QStringLiteral("Empresa");

// Cuts first and trims afterwards, so a blank left at the cut is removed too. Leading blanks count
// towards n.
QString corta(const QString& s, int n) { return s.left(n).trimmed(); }
// The two numbers are column positions in the current row. The name is NULL when the LEFT JOIN
// found no state, and the text is then empty instead of " ()". A state "Jalisco" with "JAL" gives
// "Jalisco (JAL)".
QString estadoTexto(const QSqlQuery& q, int estado, int abreviado)
{
    if (q.value(estado).isNull())
        return QString();
    return q.value(estado).toString() + QStringLiteral(" (") + q.value(abreviado).toString() + QLatin1Char(')');
}
} // namespace

EmpresaController::EmpresaController(core::CoreServices& services) : m_services(services) {}

std::optional<DatosEmpresa> EmpresaController::TraeEmpresa()
{
    if (!m_services.connection.ConnectDB())
        return std::nullopt;
    db::Session& s = m_services.connection.session();
    QSqlQuery q;
    QString err;
    if (!s.select(q,
                  QStringLiteral("SELECT E.RazonSocial, E.RFC, E.Solicitante, E.Telefono1, E.eMail, E.Calle, "
                                 "E.NumeroExterior, E.NumeroInterior, E.Colonia, E.CP, E.Localidad, E.Municipio, "
                                 "E.Entidad, E.Ciudad, E.ClaveEstado, E.Bitacora, S.Estado, S.EstadoAbreviado "
                                 "FROM Empresa E LEFT OUTER JOIN Estados S ON S.ClaveEstado = E.ClaveEstado "
                                 "WHERE E.ID = 1"),
                  {}, &err)) {
        m_services.log.RegistraBitacoraArchivo(m_services.log.sello() + QStringLiteral("|Empresa|Error") + err);
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    DatosEmpresa d;
    // The order must match the first fourteen columns of the SELECT, which are read by position, 0
    // to 13. A text column added there also moves the fixed positions 14 to 17 below.
    QString* textos[] = {&d.razonSocial, &d.rfc, &d.solicitante, &d.telefono1, &d.eMail, &d.calle,
                         &d.numeroExterior, &d.numeroInterior, &d.colonia, &d.cp, &d.localidad,
                         &d.municipio, &d.entidad, &d.ciudad};
    int i = 0;
    for (QString* t : textos)
        *t = q.value(i++).toString();
    d.claveEstado = q.value(14).toInt();
    d.bitacora = q.value(15).toInt() != 0;
    d.estado = estadoTexto(q, 16, 17);
    return d;
}

// A failed connection, a failed read and an unknown key all give nullopt, and nothing is logged
// here.
std::optional<QString> EmpresaController::TraeEstado(int claveEstado)
{
    if (!m_services.connection.ConnectDB())
        return std::nullopt;
    db::Session& s = m_services.connection.session();
    QSqlQuery q;
    if (!s.select(q, QStringLiteral("SELECT Estado, EstadoAbreviado FROM Estados WHERE ClaveEstado = ?"), {claveEstado})
        || !q.next())
        return std::nullopt;
    return estadoTexto(q, 0, 1);
}

bool EmpresaController::UpdateEmpresa(const DatosEmpresa& d)
{
    if (!m_services.connection.ConnectDB())
        return false;
    db::Session& s = m_services.connection.session();
    QString err;
    // The values are bound by position, so the list must follow the order of the marks in the
    // UPDATE.
    const bool ok = s.execInTransaction(
        QStringLiteral("UPDATE Empresa SET Bitacora = ?, RFC = ?, CURP = ?, RazonSocial = ?, Solicitante = ?, "
                       "Telefono1 = ?, eMail = ?, Calle = ?, NumeroExterior = ?, NumeroInterior = ?, Colonia = ?, "
                       "CP = ?, Localidad = ?, Municipio = ?, Entidad = ?, Ciudad = ?, ClaveEstado = ? WHERE ID = 1"),
        {d.bitacora ? 1 : 0, d.rfc, QString(), corta(d.razonSocial, 98), corta(d.solicitante, 118),
         corta(d.telefono1, 28), corta(d.eMail, 248), d.calle, d.numeroExterior, d.numeroInterior, d.colonia,
         d.cp, d.localidad, d.municipio, d.entidad, d.ciudad, d.claveEstado},
        &err);
    if (!ok) {
        m_services.log.error(kArea, QStringLiteral("Error al actualizar datos de la empresa"), err);
        return false;
    }
    // The running program follows the saved switch only once it is stored.
    m_services.state.iBitacora = d.bitacora ? 1 : 0;
    // Picked from the value just saved, without comparing it with the earlier one, so each
    // successful save records the switch as on or off and then the change of data.
    m_services.audit.RegBitacora(d.bitacora ? kConceptoActivoBitacora : kConceptoDesactivoBitacora, QString());
    m_services.audit.RegBitacora(kConceptoModificoEmpresa, QString());
    return true;
}

// Falls back to kAdmsCon when the configuration gives no value.
int EmpresaController::leeAdms() const
{
    return m_services.config.leeAdms().value_or(kAdmsCon);
}

void EmpresaController::RegIni(int adms) const
{
    m_services.config.guardaAdms(adms);
}

} // namespace tarvex::admin
