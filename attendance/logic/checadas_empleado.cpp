/*
 * Reads one employee's punches for a span of whole days and shapes them into rows ready for a
 * list. OpenData turns the typed key into a number, calls lee and logs a failure; lee runs the
 * query and can be called directly by callers that report errors themselves. The rows carry no
 * names, so their order has to match camposChecadas.
 */
#include "attendance/logic/checadas_empleado.h"

#include "shared/db/session.h"
#include "shared/textlog.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QStringList>

namespace tarvex::attendance {

const QStringList& camposChecadas()
{
    static const QStringList c = {"Fecha", "Hora", "DescripcionTipoChecada", "Status", "NumChecada", "ID"};
    return c;
}

ChecadasEmpleado::ChecadasEmpleado(db::Session& session, const TextLog& log) : m_session(session), m_log(log) {}

std::optional<std::vector<QVariantList>> ChecadasEmpleado::OpenData(const QString& claveTexto, const QDate& ini,
                                                                   const QDate& fin)
{
    bool ok = false;
    int clave = claveTexto.trimmed().toInt(&ok);
    // Text such as "" or "12a" becomes -1, so the read still runs and gives an empty list instead
    // of the nullopt kept for errors.
    if (!ok)
        clave = -1;
    QString error;
    auto filas = lee(clave, ini, fin, &error);
    if (!filas) {
        m_log.error(QStringLiteral("Checadas por Empleado"), QStringLiteral("Error al leer la tabla Checadas"), error);
        m_log.RegistraBitacoraArchivo(m_log.sello() + QStringLiteral("|Checadas Por Empleado|Error al abrir la tabla de Checadas"));
    }
    return filas;
}

std::optional<std::vector<QVariantList>> ChecadasEmpleado::lee(int clave, const QDate& ini, const QDate& fin,
                                                              QString* error)
{
    QSqlQuery q;
    // The upper bound is midnight after `fin`, exclusive: for the 1st to the 3rd it is the 4th at
    // 00:00, so a punch at 23:59:59 on the 3rd counts. The LEFT JOIN keeps punches whose type has
    // no description.
    if (!m_session.select(q, QStringLiteral("SELECT C.Fecha, T.DescripcionTipoChecada, C.Status, C.NumChecada, C.ID "
                                            "FROM Checadas C LEFT JOIN TipoChecada T ON T.TipoChecada = C.TipoChecada "
                                            "WHERE C.ID = ? AND C.Fecha >= ? AND C.Fecha < ? ORDER BY C.Fecha, C.NumChecada"),
                          {clave, QDateTime(ini, QTime(0, 0)), QDateTime(fin.addDays(1), QTime(0, 0))}, error))
        return std::nullopt;
    std::vector<QVariantList> filas;
    while (q.next()) {
        const QDateTime f = q.value(0).toDateTime();
        // A null Status converts to 0 and therefore reads "Activo".
        filas.push_back({f, f.time(), q.value(1), q.value(2).toInt() == 0 ? QStringLiteral("Activo") : QStringLiteral("Inactivo"),
                         q.value(3), q.value(4)});
    }
    return filas;
}

} // namespace tarvex::attendance
