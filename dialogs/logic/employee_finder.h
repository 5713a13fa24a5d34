#pragma once
// The employee finder's data: the lists of its three boxes, the lookup of one
// employee by key, RFC, CURP, reference or name, his photo, and what
// "Aplicar filtro" hands to each opener. Every query keeps to the user's
// restriction keys.
#include "core/logic/login_state.h"
#include "dialogs/logic/picker.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvex {
class TextLog;
namespace db {
class Session;
}
} // namespace tarvex

namespace tarvex::dialogs {

// ATipo of the lookup; 1 to 3 are also the kinds of the third list.
enum TipoBusqueda { PorClave = 0, PorRFC = 1, PorCURP = 2, PorReferencia = 3, PorNombre = 4 };

struct EmpleadoEncontrado {
    int clave = 0;
    QString nombre, rfc, curp, referencia;
    int claveDepartamento = 0;
    QString descripcionDepartamento;
    int clavePlan = 0;
    QString descripcionPlan;
};

// Failures are written to the text log under this area; the finder stays usable.
inline const QString kAreaBuscarEmpleado = QStringLiteral("Buscar Empleado");

class EmployeeFinder {
public:
    EmployeeFinder(db::Session& session, const core::LoginState& state, const TextLog& log);

    // The key list (ordered by key), the name list (ordered by the name
    // parts) and the non-blank RFCs, CURPs or references (ordered). nullopt
    // after a failure (logged).
    std::optional<QStringList> claves();
    std::optional<QStringList> nombres();
    std::optional<QStringList> otrasClaves(TipoBusqueda tipo);

    // The first employee that matches; nullopt when none does (or the read
    // failed, which is logged).
    std::optional<EmpleadoEncontrado> busca(int clave, const QString& otraClave, TipoBusqueda tipo);

    // The active photo of the employee (FotoActiva 1, 2 or 3; any other value
    // the first); the face taken at the terminal when the first slot is the
    // active one and empty. Empty when he has no terminal row or no photo.
    QByteArray foto(int clave);

private:
    std::optional<QStringList> lista(const QString& sql, const core::Condiciones& where);

    db::Session& m_session;
    const core::LoginState& m_state;
    const TextLog& m_log;
};

// The not-found message of a lookup.
QString mensajeNoEncontrado(TipoBusqueda tipo, int clave, const QString& texto);

// What "Aplicar filtro" does for each option with the found key (0: none).
const QList<PickDispatch>& entregaFiltroEmpleado();

} // namespace tarvex::dialogs
