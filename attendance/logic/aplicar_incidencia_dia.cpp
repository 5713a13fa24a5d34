/*
 * Looks up incidents in the catalogue and stores or clears the incident held by one slot of an
 * employee's day. The lookups only read, while each write runs inside a transaction of the
 * session. Storing clears the slot, asks the incident rules and writes the new row in that
 * transaction, then works out from the rule's verdict what to tell the user. Log texts, refusal
 * messages and the auditing of removals come from the OrigenIncidencia given at construction, so
 * the same steps can serve several windows.
 */
#include "attendance/logic/aplicar_incidencia_dia.h"

#include "core/logic/audit.h"
#include "shared/db/session.h"
#include "shared/textlog.h"

#include <QSqlQuery>

namespace tarvex::attendance {

QString TipoIncidenciaTexto(int tipo)
{
    switch (tipo) {
    case 0: return QStringLiteral("Justifica Día");
    case 1: return QStringLiteral("Justifica Entrada");
    case 2: return QStringLiteral("Justifica Salida");
    case 3: return QStringLiteral("Falta");
    case 4: return QStringLiteral("Sanción");
    default: return QString();
    }
}

OrigenIncidencia origenControlIncidencia()
{
    // The two message functions stay empty and auditaSupresion keeps its default of true: a
    // refusal shows the rule's own message, a failed write is only logged, and a removal is
    // audited.
    OrigenIncidencia o;
    o.areaAplicar = o.areaSuprimir = QStringLiteral("Incidencias");
    o.errorAplicar = o.errorSuprimir = QStringLiteral("Error al actualizar el Horario en la DB");
    return o;
}

// The rules object gets the member m_aviso, not the parameter, which has already been moved from.
// This relies on m_aviso being declared before m_reglas in the class, since members are
// initialised in declaration order.
AplicaIncidenciaDia::AplicaIncidenciaDia(db::Session& session, const TextLog& log, core::AuditTrail& audit,
                                         std::function<void(const QString&)> aviso, OrigenIncidencia origen)
    : m_session(session),
      m_log(log),
      m_audit(audit),
      m_aviso(std::move(aviso)),
      m_origen(std::move(origen)),
      m_reglas(session, m_aviso)
{
}

ListasIncidencias AplicaIncidenciaDia::listas()
{
    ListasIncidencias l;
    const std::pair<const char*, QStringList*> cols[] = {{"ClaveIncidencia", &l.claves},
                                                         {"DescripcionIncidencia", &l.descripciones},
                                                         {"DescripcionIncidenciaCorta", &l.cortas}};
    // One query per column, each sorted by that column, so the same position in two lists need not
    // be the same incident. A failed read leaves just its own list empty.
    for (const auto& [col, lista] : cols) {
        QSqlQuery q;
        const QString c = QLatin1String(col);
        if (m_session.select(q, QStringLiteral("SELECT ") + c + QStringLiteral(" FROM CatalogoIncidencias WHERE "
                                                                                "ClaveIncidencia <> 200 ORDER BY ") + c))
            while (q.next())
                *lista << q.value(0).toString();
    }
    return l;
}

BusquedaIncidencia AplicaIncidenciaDia::TraeIncidencia(int clave, const QString& otraClave, BuscaPor tipo)
{
    // Indexed by the BuscaPor value, so the order must match that enum. Only these fixed names are
    // joined into the SQL; the searched value is bound.
    static const char* const kCampo[] = {"ClaveIncidencia", "DescripcionIncidencia", "DescripcionIncidenciaCorta"};
    BusquedaIncidencia b;
    QSqlQuery q;
    if (m_session.select(
        q, QStringLiteral("SELECT ClaveIncidencia, DescripcionIncidencia, DescripcionIncidenciaCorta, Tipo, ConGoceDeSueldo, "
                          "MaxAnual, MaxMensual, MaxQuincenal, MaxSemanal, MaxConsecutivos, AplicaLunes, AplicaMartes, "
                          "AplicaMiercoles, AplicaJueves, AplicaViernes, AplicaSabado, AplicaDomingo, Red, Green, Blue, "
                          "FontRed, FontGreen, FontBlue FROM CatalogoIncidencias WHERE ")
            + QLatin1String(kCampo[int(tipo)]) + QStringLiteral(" = ?"),
        {tipo == BuscaPor::Clave ? QVariant(clave) : QVariant(otraClave)})
        && q.next()) {
        // Values are read by position: a column added or moved in the SELECT shifts the indexes
        // below. If several rows match, only the first one returned is used.
        IncidenciaCatalogo i;
        i.Clave = q.value(0).toInt();
        i.Descripcion = q.value(1).toString();
        i.Corta = q.value(2).toString();
        i.Tipo = q.value(3).toInt();
        i.ConGoce = q.value(4).toInt() != 0;
        i.MaxAnual = q.value(5).toInt();
        i.MaxMensual = q.value(6).toInt();
        i.MaxQuincenal = q.value(7).toInt();
        i.MaxSemanal = q.value(8).toInt();
        i.MaxConsecutivos = q.value(9).toInt();
        // Columns 10 to 16 are the day flags: d = 0 reads AplicaLunes and d = 6 reads
        // AplicaDomingo. A 2 or a null leaves the day unticked, whereas any nonzero
        // ConGoceDeSueldo counts as true.
        for (int d = 0; d < 7; ++d)
            i.Aplica[size_t(d)] = q.value(10 + d).toInt() == 1;
        i.Red = q.value(17).toInt();
        i.Green = q.value(18).toInt();
        i.Blue = q.value(19).toInt();
        i.FontRed = q.value(20).toInt();
        i.FontGreen = q.value(21).toInt();
        i.FontBlue = q.value(22).toInt();
        b.incidencia = i;
        return b;
    }
    switch (tipo) {
    case BuscaPor::Clave: b.mensaje = QStringLiteral("La clave de la Incidencia %1 no ha sido registrada").arg(clave); break;
    case BuscaPor::Descripcion: b.mensaje = QStringLiteral("El Incidencia %1 no ha sido registrada").arg(otraClave); break;
    case BuscaPor::Corta:
        b.mensaje = QStringLiteral("La Clave Corta de la Incidencia %1 no ha sido registrada").arg(otraClave);
        break;
    }
    return b;
}

bool AplicaIncidenciaDia::InsertIncidencia(const engine::IncidenciaSlot& i)
{
    // Declared outside the lambda because the verdict and the read error are still needed once the
    // transaction has ended.
    engine::TRegla regla;
    QString lectura, error;
    const bool ok = m_session.inTransaction(
        [&](QString* err) {
            if (!m_session.exec(QStringLiteral("DELETE FROM Incidencias WHERE ClaveEmpleado = ? AND FechaIncidencia = ? "
                                               "AND Incidencia = ?"),
                                {i.claveEmpleado, i.fecha, i.slot}, err))
                return false;
            regla = m_reglas.ReglasValidas(i.fecha, i.claveIncidencia, i.claveEmpleado, &lectura);
            // A refused rule stops here before the write, and the false result undoes the delete
            // above.
            return regla.Valida && engine::EscribeIncidenciaEnSlot(m_session, i, err);
        },
        &error);
    if (ok)
        return true;
    // A filled lectura means the rules could not be read, which is logged; a plain refusal is
    // shown but not logged.
    if (!regla.Valida) {
        if (!lectura.isEmpty()) {
            // The verdict is unknown: nothing was written, and the user is told.
            m_log.error(QStringLiteral("Incidencias"), QStringLiteral("Error al leer las reglas de la Incidencia"), lectura);
            if (m_aviso)
                m_aviso(engine::kErrorReglas);
        } else if (m_aviso)
            m_aviso(m_origen.rechazo ? m_origen.rechazo(i) : regla.Mensaje);
        return false;
    }
    // The rule accepted the incident, so what failed is the database work. The user hears of it
    // only if the window supplied a fallo text.
    m_log.error(m_origen.areaAplicar, m_origen.errorAplicar, error);
    if (m_origen.fallo && m_aviso)
        m_aviso(m_origen.fallo(i));
    return false;
}

// The row is found by employee, date and slot alone. claveIncidencia does not filter; it only
// names the incident in the audit text, so the caller must pass the one the slot holds.
bool AplicaIncidenciaDia::DeleteIncidencia(int claveEmpleado, const QDate& fecha, const QString& ranura, int claveIncidencia)
{
    QString error;
    if (!m_session.execInTransaction(QStringLiteral("DELETE FROM Incidencias WHERE ClaveEmpleado = ? AND FechaIncidencia = ? "
                                                    "AND Incidencia = ?"),
                                     {claveEmpleado, fecha, ranura}, &error)) {
        m_log.error(m_origen.areaSuprimir, m_origen.errorSuprimir, error);
        return false;
    }
    // Reached only after the delete succeeded, so a failed removal leaves no audit row.
    if (m_origen.auditaSupresion)
        m_audit.RegBitacora(kConceptoIncidencias, QStringLiteral("Suprimió Incidencia: %1 del Empleado: %2")
                                                      .arg(claveIncidencia)
                                                      .arg(claveEmpleado));
    return true;
}

} // namespace tarvex::attendance
