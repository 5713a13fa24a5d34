// The terminal-user list and the reading of a terminal's users.
#include "terminals/logic/usuarios_terminal.h"

#include "core/logic/connection.h"
#include "core/logic/restriction.h"
#include "dialogs/gridreport/logic/grid_report.h"
#include "dialogs/logic/picker.h"
#include "platform/ui/seams.h"
#include "shared/db/session.h"
#include "shared/textlog.h"

#include <QSqlQuery>

namespace tarvex::terminals {

using gridreport::column;
using gridreport::hiddenColumn;

// Fills the grid of terminal users and queues the order that reads the users of a chosen terminal.
// The list joins each stored user to its employee and turns role codes and fingerprint data into
// text for the grid. For a reading, the panel must first hold a terminal; LeerUsuarios then writes
// the order and starts the poll, and the handler connected in the constructor reports the end and
// has the list reloaded.
QString rolTexto(int userType)
{
    // The code is the position in this list, so the order must not change: 4 gives "VIP", and -1
    // or 8 falls outside and gives "Desconocido".
    static const QStringList roles = {QStringLiteral("Normal"),   QStringLiteral("Lista Negra"), QStringLiteral("Invitado"),
                                      QStringLiteral("Ronda"),    QStringLiteral("VIP"),         QStringLiteral("Handicap"),
                                      QStringLiteral("Custom 1"), QStringLiteral("Custom 2")};
    return userType >= 0 && userType < roles.size() ? roles[userType] : QStringLiteral("Desconocido");
}

// A column that is NULL, empty or only blanks counts as no fingerprint.
bool huellaRegistrada(const QByteArray& fp)
{
    return !QString::fromLatin1(fp).trimmed().isEmpty();
}

// The text must be longer than 100 characters once trimmed: 100 answers false, 101 true. Shorter
// content does not count as a registered face.
bool rostroRegistrado(const QByteArray& face)
{
    return QString::fromLatin1(face).trimmed().size() > 100;
}

// Eleven columns, in the order in which cargaUsuariosTerminal builds its rows. The last two are
// hidden and carry the raw role code and the "Si" or "No" of the face.
QList<grid::GridColumn> columnasUsuariosTerminal()
{
    QList<grid::GridColumn> c = {column("ID", QStringLiteral("Usuario (Clave Empleado)"), 165, grid::EditItem::Label),
                                 column("Nombre", QStringLiteral(" Nombre "), 220),
                                 column("NombreTerminal", QStringLiteral("Nombre (Terminal)"), 180),
                                 column("Rol", QStringLiteral(" Rol "), 90, grid::EditItem::Label),
                                 column("Face", QStringLiteral("Rostro"), 70, grid::EditItem::Image),
                                 column("FP0", QStringLiteral("Huella 1"), 60, grid::EditItem::Label),
                                 column("FP1", QStringLiteral("Huella 2"), 60, grid::EditItem::Label),
                                 column("FP2", QStringLiteral("Huella 3"), 60, grid::EditItem::Label),
                                 column("UltimaActualizacion", QStringLiteral("Última Actualización"), 150),
                                 hiddenColumn("UserType"),
                                 hiddenColumn("Rostro")};
    return c;
}

bool cargaUsuariosTerminal(const Entorno& env, const QString& area, grid::GridModel& model)
{
    model.clear();
    core::Condiciones w = core::restriccionEmpleados(env.login, QStringLiteral("E"));
    QSqlQuery q;
    QString err;
    // The LEFT JOIN lets in terminal users without an employee, as far as the login's conditions
    // on E allow. The conditions and the values bound to them both come from w, so their order
    // agrees.
    const QString sql = QStringLiteral("SELECT U.ID, TRIM(") + dialogs::fullNameExpr(QStringLiteral("E"))
                        + QStringLiteral(") AS Nombre, E.ClaveEmpleado, U.Name, U.UserType, U.Face, U.FP0, U.FP1, U.FP2, "
                                         "U.UltimaActualizacion FROM UsuariosTerminal U "
                                         "LEFT JOIN Empleados E ON E.ClaveEmpleado = U.ID")
                        + w.where() + QStringLiteral(" ORDER BY U.ID");
    if (!env.session.select(q, sql, w.values(), &err)) {
        env.log.errorArea(area, err);
        return false;
    }
    auto siNo = [](bool b) { return b ? QStringLiteral("Si") : QStringLiteral("No"); };
    std::vector<QVariantList> rows;
    while (q.next()) {
        const QByteArray face = q.value(5).toByteArray();
        const int userType = q.value(4).toInt();
        // ClaveEmpleado is NULL when no employee matched, and the name is then left empty whatever
        // the name expression gives. A NULL face is passed on as an empty variant, not as an empty
        // byte array.
        rows.push_back({q.value(0).toInt(), q.value(2).isNull() ? QString() : q.value(1).toString(), q.value(3).toString(),
                        rolTexto(userType), q.value(5).isNull() ? QVariant() : QVariant(face),
                        siNo(huellaRegistrada(q.value(6).toByteArray())), siNo(huellaRegistrada(q.value(7).toByteArray())),
                        siNo(huellaRegistrada(q.value(8).toByteArray())), q.value(9), userType,
                        siNo(rostroRegistrado(face))});
    }
    model.setRows(std::move(rows));
    return true;
}

PanelTerminal::PanelTerminal(const Entorno& env) : m_env(env) {}

bool PanelTerminal::TraeEstacion(int estacion)
{
    if (estacion == 0) {
        m_env.boxes.show(nullptr, core::kCaptionTarvex, QStringLiteral("Seleccione una Estación"), ui::MsgIcon::Information);
        return false;
    }
    RegistroTerminales registro(m_env.session, m_env.log);
    // Assigned before the check, so an unknown station also drops the terminal chosen earlier;
    // station 0 returns above and leaves it in place.
    m_terminal = registro.Trae(estacion);
    if (!m_terminal) {
        avisaEstacionNoRegistrada(m_env.boxes, estacion);
        return false;
    }
    return true;
}

LecturaDeUsuarios::LecturaDeUsuarios(const Entorno& env) : panel(env), m_env(env), m_cola(env.session, env.log)
{
    // An abandoned poll shows a message box and leaves the list as it is. The other endings, a
    // failure included, put their text in the status line and reload the list after pausaMs;
    // recarga is tested when that pause is over, so it may be set late or not at all.
    QObject::connect(&sondeo, &Sondeo::terminado, [this](FinSondeo fin, int) {
        if (fin == FinSondeo::Abandonada) {
            m_env.boxes.show(nullptr, core::kCaptionTarvex, kVerifiqueServidor, ui::MsgIcon::None);
            return;
        }
        setStatus(textoFinTarea(fin, sondeo.falla()));
        despues(&sondeo, pausaMs, [this] {
            if (recarga)
                recarga();
        });
    });
}

void LecturaDeUsuarios::setStatus(const QString& s)
{
    if (status)
        status(s);
}

// Answers 0 when nothing was queued because an order is still open or no terminal is chosen.
int LecturaDeUsuarios::LeerUsuarios()
{
    if (m_ordenes.enCurso()) {
        setStatus(kSolicitudEnCurso);
        return 0;
    }
    // Has to come before the terminal is dereferenced below.
    if (panel.estacion() == 0) {
        m_env.boxes.show(nullptr, core::kCaptionTarvex, QStringLiteral("Seleccione la Terminal de Enrolamiento"),
                         ui::MsgIcon::Information);
        return 0;
    }
    const Terminal& t = *panel.terminal();
    setStatus(QStringLiteral("Asignando Tarea a la estación ") + QString::number(t.Estacion) + QStringLiteral("..."));
    const QDateTime ahora = m_env.clock.now();
    // The enumerator needs its TipoTarea prefix: inside this class the bare name LeerUsuarios
    // means the method. Both dates are the same moment and both ids are 0.
    m_taskId = m_cola.AddTask(TipoTarea::LeerUsuarios, t.tarea(), ahora, ahora, 0, 0);
    // Noting the order is what makes enCurso stop a second request while this one is open.
    m_ordenes.anota({m_taskId});
    setStatus(QStringLiteral("Se solicitó lectura de usuarios de ") + QString::number(t.Estacion));
    const int id = m_taskId;
    sondeo.iniciaTareas(m_cola, {id});
    return m_taskId;
}

} // namespace tarvex::terminals
