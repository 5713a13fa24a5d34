// Reading punches through the device server and feeding them to the engine.
#include "terminals/logic/lectura_registros.h"

#include "attendance/engine/calculaasistencia.h"
#include "core/logic/connection.h"
#include "core/logic/login_state.h"
#include "core/logic/rango_fechas.h"
#include "core/logic/restriction.h"
#include "dialogs/gridreport/logic/grid_report.h"
#include "dialogs/logic/picker.h"
#include "platform/ui/seams.h"
#include "shared/db/session.h"
#include "shared/fechas.h"
#include "shared/textlog.h"

#include <algorithm>

#include <QHash>
#include <QSqlQuery>

namespace tarvex::terminals {

using gridreport::column;

QList<grid::GridColumn> columnasRegistros()
{
    // Every column in sight on a 1366-pixel screen: the verdict, the punch
    // and who made it first, the terminal's technical data last; long
    // captions over short values take two lines, and so do the verdicts, so
    // that each reads whole (the rows are two lines tall). The widths are
    // those of the texts they show; a column is never narrower than its
    // caption.
    const auto dosLineas = [](grid::GridColumn c) {
        c.twoLineCaption = true;
        return c;
    };
    grid::GridColumn status = column("Status", QStringLiteral("Status"), 116, grid::EditItem::LabelLeft);
    status.twoLineText = true;
    return {column("NumRecord", QStringLiteral("Núm."), 37, grid::EditItem::Label),
            status,
            column("AttDate", QStringLiteral("Checada"), 123),
            column("UserID", QStringLiteral(" UserID "), 52, grid::EditItem::Label),
            column("Nombre", QStringLiteral("Nombre"), 193),
            dosLineas(column("ClaveEmpleado", QStringLiteral("Clave Empleado"), 60, grid::EditItem::Label)),
            column("SystemDate", QStringLiteral("Fecha Lectura"), 123),
            dosLineas(column("ClavePlan", QStringLiteral("Plan de Asistencia"), 60, grid::EditItem::Label)),
            column("Estacion", QStringLiteral("Estación"), 50, grid::EditItem::Label),
            dosLineas(column("NombreTerminal", QStringLiteral("Descripción Terminal"), 100)),
            column("Modelo", QStringLiteral("Modelo "), 76),
            dosLineas(column("VerifyMethod", QStringLiteral("Tipo Verificación"), 60, grid::EditItem::Label)),
            column("Temperature", QStringLiteral("Temperatura"), 60, grid::EditItem::Label),
            column("Serial", QStringLiteral("Serial"), 109),
            column("IP", QStringLiteral(" IP "), 87)};
}

// "Nuevo" and "Procesado más de una vez" come from the CASE in OpenDataRegistrosPorProcesar, the
// others from the verdicts of Procesar. A text added in either place has to be added here too.
QStringList textosStatus()
{
    return {QStringLiteral("Nuevo"),  kProcesado,  QStringLiteral("Procesado más de una vez"),
            kEmpleadoSinAlta,         kSinPlan,    kProcesadoAnteriormente,
            kNoRegistrado,            kSinFecha,   kFechaFueraDeRango};
}

// m_lectura is built on m_cola, so the class must go on declaring the queue first: members are
// built in the order of their declaration. m_env copies only references, so the session, log and
// the rest must outlive this object.
LecturaDeRegistros::LecturaDeRegistros(const Entorno& env)
    : m_env(env), m_estadisticas(env.log, QStringLiteral("Procesar Regisgtros")), m_cola(env.session, env.log),
      m_lectura(m_cola)
{
}

// The callback is optional; calling an empty std::function would throw.
void LecturaDeRegistros::setStatus(const QString& s)
{
    if (status)
        status(s);
}

// Loads the list that AsignarTareas later indexes with the selected rows, so it has to run before
// any request is made.
bool LecturaDeRegistros::OpenDataRegistros(grid::GridModel& model)
{
    return m_terminales.carga(m_env.session, m_env.log, QStringLiteral("Lectura de Registros"), model);
}

// Three checks come before anything is queued: an earlier request still open, an empty selection,
// a bad date range. Each one answers 0. The first only writes the status text, the other two show
// a message box.
int LecturaDeRegistros::AsignarTareas(int IdType, const QList<int>& seleccion, const QDateTime& DateIni,
                                      const QDateTime& DateEnd)
{
    if (m_lectura.enCurso()) {
        setStatus(kSolicitudEnCurso);
        return 0;
    }
    if (seleccion.isEmpty()) {
        m_env.boxes.show(nullptr, core::kCaptionTarvex, QStringLiteral("Seleccione al menos una terminal"),
                         ui::MsgIcon::Information);
        return 0;
    }
    // revisaRango answers with the text of the problem; an empty text means the range is accepted.
    if (const QString m = core::revisaRango(DateIni, DateEnd); !m.isEmpty()) {
        m_env.boxes.show(nullptr, core::kCaptionTarvex, m, ui::MsgIcon::Information);
        return 0;
    }
    QList<int> tareas;
    for (int fila : seleccion) {
        const Terminal* t = m_terminales.en(fila);
        if (!t)
            continue;
        setStatus(QStringLiteral("Asignando Tarea a la estación ") + QString::number(t->Estacion) + QStringLiteral("..."));
        tareas << m_cola.AddTask(IdType, t->tarea(), DateIni, DateEnd, 0, 0);
        if (pendientes)
            pendientes();
    }
    // The order ids are noted so that the enCurso test at the top can refuse a second request
    // while these are open.
    m_lectura.anota(tareas);
    setStatus(QStringLiteral("Se solicitó lectura de registros a ") + QString::number(seleccion.size())
              + QStringLiteral(" Estaciones. Consulte Registros por Procesar."));
    return int(seleccion.size());
}

// The model is emptied first, so after a failed query the grid shows no rows rather than those of
// an earlier load.
bool LecturaDeRegistros::OpenDataRegistrosPorProcesar(grid::GridModel& model)
{
    model.clear();
    core::Condiciones w;
    w.add(QStringLiteral("R.Process = 0"));
    w.add(core::restriccionEmpleados(m_env.login, QStringLiteral("E")));
    QSqlQuery q;
    QString err;
    // The left joins keep punches whose terminal or employee is not registered. COALESCE turns
    // their missing numbers into 0, and Procesar relies on that: a punch without an employee row
    // arrives with ClavePlan 0 and is not handed to the engine.
    const QString sql =
        QStringLiteral("SELECT R.NumRecord, R.SystemDate, TRIM(CASE WHEN R.Process = 0 THEN 'Nuevo' WHEN R.Process = 1 "
                       "THEN 'Procesado' ELSE 'Procesado más de una vez' END) AS Status, R.UserID, TRIM(")
        + dialogs::fullNameExpr(QStringLiteral("E"))
        + QStringLiteral(") AS Nombre, COALESCE(E.ClaveEmpleado, 0) AS ClaveEmpleado, COALESCE(E.ClavePlan, 0) AS ClavePlan, "
                         "COALESCE(T.Estacion, 0) AS Estacion, T.Descripcion AS NombreTerminal, T.Modelo, R.AttDate, "
                         "R.VerifyMethod, R.Temperature, R.Serial, R.IP "
                         "FROM Records R LEFT JOIN Terminales T ON T.Serial = R.Serial "
                         "LEFT JOIN Empleados E ON E.ClaveEmpleado = R.UserID")
        + w.where() + QStringLiteral(" ORDER BY R.UserID ASC, R.AttDate DESC");
    if (!m_env.session.select(q, sql, w.values(), &err)) {
        m_env.log.errorArea(QStringLiteral("Registros Por Procesar"), err);
        return false;
    }
    model.loadFromQuery(q);
    return true;
}

// Adds one instead of writing 1, so that a row marked twice can be told from a row marked once.
// Any value other than 0 takes the punch off the pending list. After a failure the row keeps its
// value and is listed again at the next load.
bool LecturaDeRegistros::UpdateRegistrosPorProcesar(int NumRecord)
{
    QString err;
    if (!m_env.session.execInTransaction(
            QStringLiteral("Update Records Set Process = Process + 1 Where NumRecord = ?"), {NumRecord}, &err)) {
        m_env.log.error(QStringLiteral("Procesar Regisgtros"), QStringLiteral("Error al actualizar el Process DB"), err);
        return false;
    }
    return true;
}

// Each row passes a chain of tests that ends in one verdict, written to the grid and kept for the
// result. The walk follows employee and time, while the result follows the order of the grid. The
// list is loaded again only if the engine stored at least one punch.
ResultadoProceso LecturaDeRegistros::Procesar(grid::GridModel& model)
{
    ResultadoProceso res;
    engine::CalculaAsistencia motor(m_env.session, m_env.log);
    const int cStatus = model.columnIndex(QStringLiteral("Status"));
    // The rows as the grid shows them when the run starts (its sort and filter)
    // are the ones processed, but each employee's punches reach the engine
    // oldest first: a punch older than marks already stored makes the engine
    // feed again every later day, while in time order it only adds the punch.
    const std::vector<int> mostradas = model.shownSourceRows();
    const int cUser = model.columnIndex(QStringLiteral("UserID"));
    const int cAtt = model.columnIndex(QStringLiteral("AttDate"));
    const int cNum = model.columnIndex(QStringLiteral("NumRecord"));
    // Only a copy of the row numbers is sorted: the grid itself does not move, and mostradas keeps
    // its order for the result.
    std::vector<int> filas = mostradas;
    // User 12 at 18:00, user 7 at 09:00 and user 12 at 08:00 are walked as 7 at 09:00, 12 at
    // 08:00, 12 at 18:00. Punches of the same user and instant go by NumRecord, so the order does
    // not depend on how the grid was sorted.
    std::stable_sort(filas.begin(), filas.end(), [&](int a, int b) {
        const int ua = model.value(a, cUser).toInt(), ub = model.value(b, cUser).toInt();
        if (ua != ub)
            return ua < ub;
        const QDateTime fa = model.value(a, cAtt).toDateTime(), fb = model.value(b, cAtt).toDateTime();
        if (fa != fb)
            return fa < fb;
        return model.value(a, cNum).toInt() < model.value(b, cNum).toInt();
    });
    // Verdicts by source row, because they are produced in walk order and handed back in grid
    // order.
    QHash<int, std::pair<int, QString>> porFila;
    for (int fila : filas) {
        auto v = [&](const char* campo) { return model.value(fila, QString::fromLatin1(campo)); };
        engine::TRecordTerminal terminal;
        terminal.Verificacion = v("VerifyMethod").toInt();
        terminal.Serial = v("Serial").toString();
        terminal.IP = v("IP").toString();
        terminal.Modelo = v("Modelo").toString();
        terminal.Estacion = v("Estacion").toInt();
        const int userId = v("UserID").toInt();
        const QVariant att = v("AttDate");
        const QDateTime attDate = att.toDateTime();
        const int clavePlan = v("ClavePlan").toInt();
        const int numRecord = v("NumRecord").toInt();
        QString veredicto;
        // The first test that applies gives the verdict: a punch with user 0 and no date is
        // reported as kEmpleadoSinAlta. Rows stopped by the first three tests never reach the
        // engine and keep their Process value.
        if (userId == 0) {
            veredicto = kEmpleadoSinAlta;
        } else if (clavePlan == 0) {
            veredicto = kSinPlan;
        } else if (const QString motivo = fechas::motivo(att); !motivo.isEmpty()) {
            // Never handed to the engine: the row stays as the server wrote it.
            veredicto = attDate.isValid() ? kFechaFueraDeRango : kSinFecha;
            m_env.log.RegistraBitacoraArchivo(m_env.log.sello() + QStringLiteral("|Procesar Regisgtros|Registro ")
                                              + QString::number(numRecord) + QStringLiteral(" no procesado|") + motivo);
        } else if (const auto r = motor.RegistraChecadaNueva(userId, terminal, 3, attDate);
                   r == engine::CalculaAsistencia::Registro::Existente) {
            // Marked as well, so that it leaves the pending list, but not counted as processed: a
            // run that finds only such punches ends without a reload.
            UpdateRegistrosPorProcesar(numRecord);
            veredicto = kProcesadoAnteriormente;
        } else if (r == engine::CalculaAsistencia::Registro::Registrada) {
            UpdateRegistrosPorProcesar(numRecord);
            veredicto = kProcesado;
            ++res.procesados;
        } else {
            // Not stored: the row stays unprocessed and comes back next time.
            veredicto = kNoRegistrado;
        }
        model.setValue(fila, cStatus, veredicto);
        porFila.insert(fila, std::make_pair(numRecord, veredicto));
        setStatus(QStringLiteral("Empleado: ") + QString::number(userId) + QStringLiteral(" del ")
                  + fechas::texto(attDate, QStringLiteral("yyyy/MM/dd HH:mm:ss")));
        if (pendientes)
            pendientes();
    }
    for (int fila : mostradas)
        res.veredictos << porFila.value(fila);
    if (res.procesados >= db::kChecadasMasivas) m_estadisticas.inicia(m_env.session.settings());
    // recargado stays false here, which tells the caller that the grid still holds the walked rows
    // with their verdicts.
    if (res.procesados == 0) {
        setStatus(QStringLiteral("Proceso concluido. No se procesaron registros"));
        return res;
    }
    OpenDataRegistrosPorProcesar(model);
    // The rows still unprocessed keep the reason this run gave them.
    QHash<int, QString> porRegistro;
    // Matched by NumRecord, since row numbers change with the reload. Rows marked during the run
    // are no longer listed. A punch that arrived meanwhile has no entry here and keeps the "Nuevo"
    // of the query.
    for (const auto& [num, veredicto] : res.veredictos)
        porRegistro.insert(num, veredicto);
    for (int fila = 0; fila < model.sourceRowCount(); ++fila)
        if (const auto it = porRegistro.constFind(model.value(fila, cNum).toInt()); it != porRegistro.constEnd())
            model.setValue(fila, cStatus, *it);
    res.recargado = true;
    setStatus(QStringLiteral("Proceso concluido. Consulte Reporte de Checadas y Reporte de Asistencia"));
    return res;
}

} // namespace tarvex::terminals
