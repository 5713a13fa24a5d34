#pragma once
// The punches of one employee between two dates, for the punch list opened
// from the attendance control window.
#include <QDate>
#include <QString>
#include <QVariantList>
#include <optional>
#include <vector>

namespace tarvex {
class TextLog;
namespace db {
class Session;
}
} // namespace tarvex

namespace tarvex::attendance {

// Fields of each row, in order: Fecha (date-time), Hora, DescripcionTipoChecada,
// Status ("Activo"/"Inactivo"), NumChecada, ID.
const QStringList& camposChecadas();

class ChecadasEmpleado {
public:
    ChecadasEmpleado(db::Session& session, const TextLog& log);
    // The punches whose date lies between both dates (included), in time
    // order; `claveTexto` not a number lists nothing. nullopt on a read error
    // (both log lines written).
    std::optional<std::vector<QVariantList>> OpenData(const QString& claveTexto, const QDate& ini, const QDate& fin);
    // The same read for an employee key, with the failure in *error and no
    // log line (for windows that log it in their own words).
    std::optional<std::vector<QVariantList>> lee(int claveEmpleado, const QDate& ini, const QDate& fin, QString* error);

private:
    db::Session& m_session;
    const TextLog& m_log;
};

} // namespace tarvex::attendance
