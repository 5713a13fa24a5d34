// Applying incidents to one employee or a block of employees, day by day.
#include "schedules/logic/aplicar_incidencias.h"

#include "attendance/engine/incidencia_slot.h"
#include "core/logic/audit.h"
#include "core/logic/login_state.h"
#include "core/logic/rango_fechas.h"
#include "dialogs/logic/employee_finder.h"
#include "dialogs/logic/picker.h"
#include "platform/ui/seams.h"
#include "schedules/logic/catalogo_incidencias.h"
#include "shared/db/session.h"
#include "shared/fechas.h"
#include "shared/textlog.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tarvex::schedules {

namespace {

const QString kCaption = QStringLiteral("Tarvex");
const QString kLeerTabla = QStringLiteral("Error al leer la tabla");

// "dd/mmm/yyyy" with the Spanish (Mexico) short month name: 17/dic/2026.
QString fechaCorta(const QDate& d)
{
    // The locale's short month name may end in a dot, which is cut so that it does not land before
    // the slash.
    QString mes = QLocale(QLocale::Spanish, QLocale::Mexico).monthName(d.month(), QLocale::ShortFormat).toLower();
    if (mes.endsWith(QLatin1Char('.')))
        mes.chop(1);
    return QStringLiteral("%1/%2/%3").arg(d.day(), 2, 10, QLatin1Char('0')).arg(mes).arg(d.year());
}

// Every row of a statement; false and *error when it cannot be read.
bool leeFilas(db::Session& s, const QString& sql, const core::Condiciones& w, std::vector<QVariantList>* rows,
              QString* error)
{
    // The values of w are bound in the order its conditions were added, so a statement must place
    // no other placeholders before w.where().
    QSqlQuery q;
    if (!s.select(q, sql, w.values(), error))
        return false;
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i);
        rows->push_back(std::move(row));
    }
    // next() returns false both at the end and on a read error, and only lastError tells them
    // apart. After an error the rows already read remain in *rows, which is why the callers that
    // fill a member list clear it again.
    if (q.lastError().isValid()) {
        *error = db::errorText(q);
        return false;
    }
    return true;
}

} // namespace

// m_reglas takes its session from m_env because env has already been moved from, so m_env has to
// be initialised before m_reglas. The callback lets the rules object show its messages through the
// same box service and owner as the controller.
AplicarIncidenciasController::AplicarIncidenciasController(AplicarIncidenciasEnv env, QObject* parent)
    : QObject(parent),
      m_env(std::move(env)),
      m_reglas(m_env.session, [this](const QString& text) {
          m_env.boxes.show(m_env.owner, engine::kCaptionReglas, text, ui::MsgIcon::Information);
      })
{
}

void AplicarIncidenciasController::info(const QString& text) const
{
    m_env.boxes.show(m_env.owner, kCaption, text, ui::MsgIcon::Information);
}

void AplicarIncidenciasController::status(const QString& text) const
{
    if (m_env.status)
        m_env.status(text);
}

void AplicarIncidenciasController::ocupado(bool busy)
{
    // The flag is set before the signal, so a slot that reads it already sees the new state.
    m_ocupado = busy;
    emit ocupadoCambio(busy);
}

void AplicarIncidenciasController::linea(const QString& text)
{
    // Lines are only appended here. Results of successive runs therefore pile up, divided by the
    // heading that preparaCorrida writes.
    m_resultados << text;
    emit resultadosCambio();
}

QString AplicarIncidenciasController::cola(int clave, int empleado, const QDate& fecha) const
{
    return QString::number(clave) + QStringLiteral(" al Empleado: ") + QString::number(empleado)
           + QStringLiteral(" con Fecha: ") + fechaCorta(fecha);
}

// --- Loading -----------------------------------------------------------------

void AplicarIncidenciasController::Nuevo()
{
    // Drops only the loaded incident; the loaded employee and the lists stay as they are.
    m_incidencia = IncidenciaCargada{};
    emit incidenciaCambio();
}

void AplicarIncidenciasController::TraeIncidencia(int clave)
{
    // The vacation key is ignored without a message, and the incident loaded before stays in
    // place.
    if (clave == kIncidenciaVacaciones)
        return;
    // The values are read by position further down, so the column order is a contract: 0 to 3 are
    // these four, 4 to 8 the limits, 9 to 15 the days of the week, 16 to 18 the background and 19
    // to 21 the text colour. This needs five entries from limitesIncidencia and seven from
    // columnasDias; a column added in the middle shifts every later index.
    QStringList cols{QStringLiteral("DescripcionIncidencia"), QStringLiteral("DescripcionIncidenciaCorta"),
                     QStringLiteral("Tipo"), QStringLiteral("ConGoceDeSueldo")};
    for (const LimiteIncidencia& l : limitesIncidencia())
        cols << QString::fromLatin1(l.columna);
    for (const char* c : columnasDias())
        cols << QString::fromLatin1(c);
    cols << QStringLiteral("Red") << QStringLiteral("Green") << QStringLiteral("Blue") << QStringLiteral("FontRed")
         << QStringLiteral("FontGreen") << QStringLiteral("FontBlue");
    core::Condiciones w;
    w.add(QStringLiteral("ClaveIncidencia = ?"), {clave});
    std::vector<QVariantList> rows;
    QString err;
    if (!leeFilas(m_env.session,
                  QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM CatalogoIncidencias")
                      + w.where(),
                  w, &rows, &err)) {
        // A read error goes to the log, while an unknown key is told to the user. Both clear the
        // incident, so that the previous one cannot be applied under the key just asked for.
        m_env.log.error(kAreaAplicar, kLeerTabla, err);
        Nuevo();
        return;
    }
    if (rows.empty()) {
        info(QStringLiteral("La clave de la Incidencia ") + QString::number(clave) + QStringLiteral(" no ha sido registrada"));
        Nuevo();
        return;
    }
    const QVariantList& r = rows.front();
    IncidenciaCargada i;
    i.clave = clave;
    i.lblClave = QStringLiteral("  ") + QString::number(clave);
    i.lblDescripcion = QStringLiteral("  ") + r[0].toString();
    i.lblDescripcionCorta = QStringLiteral("  ") + r[1].toString();
    const int tipo = r[2].toInt();
    // The type is an index into tiposIncidencia; a number outside the list gives an empty label
    // instead of reading past its end.
    i.lblTipo = tipo >= 0 && tipo < tiposIncidencia().size() ? QStringLiteral("  ") + tiposIncidencia()[tipo] : QString();
    i.lblConSueldo = r[3].toInt() == 1 ? QStringLiteral("  Si") : QStringLiteral("  No");
    for (int k = 0; k < 5; ++k)
        i.limites[size_t(k)] = r[4 + k].toInt();
    for (int k = 0; k < 7; ++k)
        i.dias[size_t(k)] = r[9 + k].toInt() == 1;
    // Red goes into the low byte, green into the next and blue into the third: 255, 128, 0 gives
    // 255 + 128 * 256 = 33023. The masks keep a value above 255 from spilling into the
    // neighbouring colour, and a null column counts as 0.
    i.fondo = (r[16].toInt() & 0xFF) | ((r[17].toInt() & 0xFF) << 8) | ((r[18].toInt() & 0xFF) << 16);
    i.texto = (r[19].toInt() & 0xFF) | ((r[20].toInt() & 0xFF) << 8) | ((r[21].toInt() & 0xFF) << 16);
    // The member is replaced only once everything has been read, so listeners do not see a
    // half-filled incident.
    m_incidencia = i;
    emit incidenciaCambio();
}

void AplicarIncidenciasController::TraeEmpleado(int clave)
{
    // The old employee is dropped and announced before the query, so every early return below
    // leaves no employee loaded and corridaIndividual then refuses to run.
    m_empleado = EmpleadoCargado{};
    emit empleadoCambio();
    core::Condiciones w;
    w.add(QStringLiteral("E.ClaveEmpleado = ?"), {clave});
    std::vector<QVariantList> rows;
    QString err;
    // The left joins keep an employee whose department or plan has no row; the description is then
    // empty. The restriction check and the labels read these columns by position.
    const QString sql = QStringLiteral("SELECT E.ClaveEmpleado, ") + dialogs::fullNameExpr(QStringLiteral("E"))
                        + QStringLiteral(", E.Referencia, E.ClaveDepartamento, D.DescripcionDepartamento, E.ClavePlan, "
                                         "P.DescripcionPlan, E.ClavePuesto, E.ClaveSucursal, E.ClaveCentroDeCosto "
                                         "FROM Empleados E "
                                         "LEFT JOIN Departamentos D ON D.ClaveDepartamento = E.ClaveDepartamento "
                                         "LEFT JOIN PlanAsistenciaMaestro P ON P.ClavePlan = E.ClavePlan")
                        + w.where();
    if (!leeFilas(m_env.session, sql, w, &rows, &err)) {
        m_env.log.error(kAreaAplicar, kLeerTabla, err);
        Nuevo();
        return;
    }
    if (rows.empty()) {
        info(QStringLiteral("La clave de Empleado ") + QString::number(clave) + QStringLiteral(" no ha sido registrada"));
        Nuevo();
        return;
    }
    const QVariantList& r = rows.front();
    // Positions 3, 7, 8 and 9 are department, post, branch and cost centre. The check comes after
    // the read because it needs the employee's own values, and a non-empty answer is the message
    // shown to the user.
    const QString fuera = core::fueraDeRestriccion(m_env.login, r[3].toInt(), r[7].toInt(), r[8].toInt(), r[9].toInt());
    if (!fuera.isEmpty()) {
        info(fuera);
        Nuevo();
        return;
    }
    EmpleadoCargado e;
    e.clave = clave;
    e.lblNombre = QStringLiteral("  ") + r[1].toString();
    e.lblClave = QString::number(clave);
    e.lblReferencia = r[2].toString();
    e.lblDepto = QString::number(r[3].toInt()) + QStringLiteral(" - ") + r[4].toString();
    e.lblPlan = QString::number(r[5].toInt()) + QStringLiteral(" - ") + r[6].toString();
    // The photo is fetched only for an employee that passed the restriction check.
    e.foto = dialogs::EmployeeFinder(m_env.session, m_env.login, m_env.log).foto(clave);
    m_empleado = e;
    emit empleadoCambio();
}

// The names follow the SELECT list of OpenDataIncidenciasPorEmpleado one for one, since its rows
// carry values without names. Change both together.
QStringList AplicarIncidenciasController::columnasPorEmpleado()
{
    return {QStringLiteral("FechaIncidencia"), QStringLiteral("Incidencia"), QStringLiteral("ClaveIncidencia"),
            QStringLiteral("DescripcionIncidenciaCorta"), QStringLiteral("DescripcionIncidencia"), QStringLiteral("Folio"),
            QStringLiteral("Tipo"), QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue"),
            QStringLiteral("FontRed"), QStringLiteral("FontGreen"), QStringLiteral("FontBlue")};
}

bool AplicarIncidenciasController::OpenDataIncidenciasPorEmpleado(int clave)
{
    // The list is emptied first and the signal is sent on failure too, so a view does not go on
    // showing another employee's incidents. The inner join with Empleados is there for the login's
    // restriction, while the left join keeps incidents whose key is no longer in the catalogue.
    m_porEmpleado.clear();
    core::Condiciones w;
    w.add(QStringLiteral("I.ClaveEmpleado = ?"), {clave});
    w.add(core::restriccionEmpleados(m_env.login, QStringLiteral("E")));
    const QString sql = QStringLiteral("SELECT I.FechaIncidencia, I.Incidencia, I.ClaveIncidencia, C.DescripcionIncidenciaCorta, "
                                       "C.DescripcionIncidencia, I.Folio, I.Tipo, C.Red, C.Green, C.Blue, C.FontRed, "
                                       "C.FontGreen, C.FontBlue FROM Incidencias I "
                                       "JOIN Empleados E ON E.ClaveEmpleado = I.ClaveEmpleado "
                                       "LEFT JOIN CatalogoIncidencias C ON C.ClaveIncidencia = I.ClaveIncidencia")
                        + w.where() + QStringLiteral(" ORDER BY I.FechaIncidencia, I.Incidencia");
    QString err;
    const bool ok = leeFilas(m_env.session, sql, w, &m_porEmpleado, &err);
    if (!ok) {
        m_porEmpleado.clear();
        m_env.log.error(QStringLiteral("Incidencias por Empleado"), kLeerTabla, err);
    }
    emit incidenciasEmpleadoCambio();
    return ok;
}

// Same order as the SELECT in OpenDataEmpleados. ClaveEmpleado has to stay first because
// corridaPorBloque takes the employee's key from column 0.
QStringList AplicarIncidenciasController::columnasEmpleados()
{
    return {QStringLiteral("ClaveEmpleado"),      QStringLiteral("Nombre"),           QStringLiteral("ApellidoPaterno"),
            QStringLiteral("ApellidoMaterno"),    QStringLiteral("ClaveDepartamento"), QStringLiteral("DescripcionDepartamento"),
            QStringLiteral("ClavePuesto"),        QStringLiteral("DescripcionPuesto"), QStringLiteral("ClaveSucursal"),
            QStringLiteral("DescripcionSucursal"), QStringLiteral("ClavePlan"),        QStringLiteral("DescripcionPlan"),
            QStringLiteral("RFC"),                QStringLiteral("CURP"),             QStringLiteral("SeguroSocial"),
            QStringLiteral("Referencia"),         QStringLiteral("Status"),           QStringLiteral("TipoRelacion")};
}

bool AplicarIncidenciasController::OpenDataEmpleados()
{
    m_empleados.clear();
    const core::Condiciones w = dialogs::condicionesListaEmpleados(m_filtro, m_env.login, fClaveEmpleado);
    const QString sql = QStringLiteral("SELECT E.ClaveEmpleado, E.Nombre, E.ApellidoPaterno, E.ApellidoMaterno, "
                                       "E.ClaveDepartamento, D.DescripcionDepartamento, E.ClavePuesto, P.DescripcionPuesto, "
                                       "E.ClaveSucursal, S.DescripcionSucursal, E.ClavePlan, A.DescripcionPlan, E.RFC, "
                                       "E.CURP, E.SeguroSocial, E.Referencia, E.Status, E.TipoRelacion FROM Empleados E "
                                       "LEFT JOIN Departamentos D ON D.ClaveDepartamento = E.ClaveDepartamento "
                                       "LEFT JOIN Puestos P ON P.ClavePuesto = E.ClavePuesto "
                                       "LEFT JOIN Sucursales S ON S.ClaveSucursal = E.ClaveSucursal "
                                       "LEFT JOIN PlanAsistenciaMaestro A ON A.ClavePlan = E.ClavePlan")
                        + w.where() + QStringLiteral(" ORDER BY E.ClaveEmpleado");
    QString err;
    const bool ok = leeFilas(m_env.session, sql, w, &m_empleados, &err);
    if (!ok) {
        m_empleados.clear();
        m_env.log.error(kAreaAplicar, kLeerTabla, err);
    }
    // sel and statusFila run parallel to m_empleados and are resized before the signal, so that a
    // listener can index all three by row. A reload therefore unticks every employee and erases
    // the outcome of the last run.
    sel.assign(m_empleados.size(), false);
    statusFila.assign(m_empleados.size(), QString());
    emit empleadosCambio();
    return ok;
}

void AplicarIncidenciasController::setTodos(bool checked)
{
    // Assigning by the size of m_empleados keeps one flag per row; it ticks or unticks all loaded
    // employees, while the status texts stay.
    sel.assign(m_empleados.size(), checked);
    emit empleadosCambio();
}

// Mirrors the SELECT of OpenDataIncidencias. TipoIncidencia is position 7, which that method
// rewrites from a number to a name.
QStringList AplicarIncidenciasController::columnasIncidencias()
{
    return {QStringLiteral("ClaveEmpleado"),       QStringLiteral("Nombre"),           QStringLiteral("FechaIncidencia"),
            QStringLiteral("DescripcionIncidencia"), QStringLiteral("DescripcionIncidenciaCorta"),
            QStringLiteral("Incidencia"),          QStringLiteral("ClaveIncidencia"),  QStringLiteral("TipoIncidencia"),
            QStringLiteral("Folio"),               QStringLiteral("DescripcionDepartamento"),
            QStringLiteral("DescripcionPuesto"),   QStringLiteral("DescripcionSucursal"), QStringLiteral("DescripcionPlan"),
            QStringLiteral("Red"),                 QStringLiteral("Green"),            QStringLiteral("Blue"),
            QStringLiteral("FontRed"),             QStringLiteral("FontGreen"),        QStringLiteral("FontBlue")};
}

bool AplicarIncidenciasController::OpenDataIncidencias(const QDate& ini, const QDate& fin)
{
    // A refused range returns before anything is cleared, so the previous list stays and no signal
    // is sent.
    if (const QString m = core::revisaRango(ini, fin); !m.isEmpty()) {
        info(m);
        return false;
    }
    m_incidencias.clear();
    core::Condiciones w;
    w.add(QStringLiteral("I.FechaIncidencia BETWEEN ? AND ?"), {ini, fin});
    w.add(core::restriccionEmpleados(m_env.login, QStringLiteral("E")));
    const QString sql = QStringLiteral("SELECT I.ClaveEmpleado, ") + dialogs::fullNameExpr(QStringLiteral("E"))
                        + QStringLiteral(", I.FechaIncidencia, C.DescripcionIncidencia, C.DescripcionIncidenciaCorta, "
                                         "I.Incidencia, I.ClaveIncidencia, C.Tipo, I.Folio, D.DescripcionDepartamento, "
                                         "P.DescripcionPuesto, S.DescripcionSucursal, A.DescripcionPlan, C.Red, C.Green, "
                                         "C.Blue, C.FontRed, C.FontGreen, C.FontBlue FROM Incidencias I "
                                         "JOIN Empleados E ON E.ClaveEmpleado = I.ClaveEmpleado "
                                         "LEFT JOIN CatalogoIncidencias C ON C.ClaveIncidencia = I.ClaveIncidencia "
                                         "LEFT JOIN Departamentos D ON D.ClaveDepartamento = E.ClaveDepartamento "
                                         "LEFT JOIN Puestos P ON P.ClavePuesto = E.ClavePuesto "
                                         "LEFT JOIN Sucursales S ON S.ClaveSucursal = E.ClaveSucursal "
                                         "LEFT JOIN PlanAsistenciaMaestro A ON A.ClavePlan = E.ClavePlan")
                        + w.where() + QStringLiteral(" ORDER BY I.ClaveEmpleado, I.FechaIncidencia");
    QString err;
    const bool ok = leeFilas(m_env.session, sql, w, &m_incidencias, &err);
    if (!ok) {
        m_incidencias.clear();
        m_env.log.error(kAreaAplicar, kLeerTabla, err);
    }
    // The type number is replaced by its name in place. It is null when the left join found no
    // catalogue row or the catalogue has no type, and then shows as "?".
    for (QVariantList& r : m_incidencias)
        r[7] = r[7].isNull() ? QStringLiteral("?") : nombreTipoIncidencia(r[7].toInt());
    emit incidenciasCambio();
    return ok;
}

// --- Writing -------------------------------------------------------------------

bool AplicarIncidenciasController::InsertIncidencia(int clave, int empleado, const QDate& fecha, const QString& slot)
{
    // Builds the record for one employee, date and slot. What varies per day comes in as
    // parameters; the rest comes from m_datos, which Aplicar must have set before the run starts.
    engine::IncidenciaSlot i;
    i.slot = slot;
    i.claveIncidencia = clave;
    i.tipo = 0;
    i.claveEmpleado = empleado;
    i.fecha = fecha;
    i.loginAplico = m_env.login.sUserName.trimmed();
    i.fechaAplico = m_env.clock.now();
    // Texts are trimmed before they are cut, so leading blanks do not use up the 10, 240 or 18
    // characters kept. Longer input is shortened without a message.
    i.folio = m_datos.folio.trimmed().left(10);
    i.observaciones = m_datos.observaciones.trimmed().left(240);
    i.porCienFalta = m_datos.porCienFalta;
    i.pagaEmpresa = m_datos.pagaEmpresa ? 1 : 0;
    i.porCienEmpresa = m_datos.porCienEmpresa;
    i.porCienIMSS = m_datos.porCienIMSS;
    i.certificadoIMSS = m_datos.certificadoIMSS.trimmed().left(18);
    QString err;
    // A failed write is only logged here; aplicaDia turns the false into a result line and
    // Dia::Fallido.
    if (!engine::GuardaIncidenciaEnSlot(m_env.session, i, &err, m_numeracion)) {
        m_env.log.error(kAreaAplicar, QStringLiteral("Error al actualizar las Incidencias en la DB"), err);
        return false;
    }
    return true;
}

// Returns the number of rows deleted, 0 when there was nothing to delete and -1 on an error;
// suprimeDia relies on these three cases. The incident key is part of the condition, so a
// different incident in the same slot on that day is left alone.
int AplicarIncidenciasController::DeleteIncidencia(int clave, int empleado, const QDate& fecha, const QString& slot)
{
    int borrados = 0;
    QString err;
    const bool ok = m_env.session.inTransaction(
        [&](QString* e) {
            QSqlQuery q = m_env.session.query();
            if (!m_env.session.prepare(q, QStringLiteral("DELETE FROM Incidencias WHERE ClaveEmpleado = ? AND "
                                                         "Incidencia = ? AND ClaveIncidencia = ? AND FechaIncidencia = ?"),
                                       e))
                return false;
            // The order follows the placeholders (employee, slot, incident, date), not the
            // parameters of the method.
            for (const QVariant& v : QVariantList{empleado, slot, clave, fecha})
                q.addBindValue(v);
            if (!m_env.session.exec(q, e))
                return false;
            // Qt reports -1 when the driver cannot tell the count. It is raised to 0 so that a
            // negative result means only a failed transaction.
            borrados = qMax(0, q.numRowsAffected());
            return true;
        },
        &err);
    if (!ok) {
        m_env.log.error(kAreaAplicar, QStringLiteral("Error al actualizar Incidencias en la DB"), err);
        return -1;
    }
    return borrados;
}

void AplicarIncidenciasController::errorReglas(const QString& message)
{
    // Every error is logged, but the box appears once per run: without the flag, rules that cannot
    // be read over a range of 30 days would open 30 boxes. preparaCorrida resets it.
    m_env.log.error(kAreaAplicar, kLeerTabla, message);
    if (!m_errorReglasMostrado) {
        m_errorReglasMostrado = true;
        m_env.boxes.show(m_env.owner, kCaption, engine::kErrorReglas, ui::MsgIcon::Error);
    }
}

AplicarIncidenciasController::Dia AplicarIncidenciasController::aplicaDia(int clave, int empleado, const QDate& fecha,
                                                                          const QString& slot)
{
    QString err;
    // Takes one day through rule check, write and result line. The error text is tested before the
    // verdict, because an unreadable rule must count as Fallido and not as a rejection.
    const engine::TRegla regla = m_reglas.ReglasValidas(fecha, clave, empleado, &err);
    if (!err.isEmpty()) {
        // The verdict is unknown: nothing is written for this day.
        errorReglas(err);
        linea(QStringLiteral("Error al añadir la Incidencia : ") + cola(clave, empleado, fecha));
        return Dia::Fallido;
    }
    if (!regla.Valida) {
        // A rejection gives two lines, the incident with its date and then the rule's reason, and
        // asks for the results to be shown. A failed day does not set that flag here;
        // GuardarIndividual does so itself.
        linea(QStringLiteral("Error al añadir la Incidencia, regla no válida. Clave Incidencia: ")
              + cola(clave, empleado, fecha));
        linea(regla.Mensaje);
        m_mostrarResultados = true;
        return Dia::Rechazado;
    }
    if (!InsertIncidencia(clave, empleado, fecha, slot)) {
        linea(QStringLiteral("Error al añadir la Incidencia : ") + cola(clave, empleado, fecha));
        return Dia::Fallido;
    }
    linea(QStringLiteral("Se añadió Incidencia : ") + cola(clave, empleado, fecha));
    return Dia::Escrito;
}

bool AplicarIncidenciasController::preparaCorrida(int clave, const QString& slot, bool porDia, const QDate& desde,
                                                   const QDate& hasta)
{
    // The common gate of Aplicar and Suprimir. The three refusals come before any member is
    // changed, so a refused run leaves the results and the dates of the previous one untouched.
    if (clave == 0) {
        info(QStringLiteral("Seleccione una incidencia"));
        return false;
    }
    if (slot.isEmpty()) {
        info(QStringLiteral("Seleccione el tipo de incidencia (A, B o C)"));
        return false;
    }
    // A single-day run or a reversed range shrinks to the first day: from the 10th to the 5th
    // becomes the 10th alone.
    const QDate fin = porDia || hasta < desde ? desde : hasta;
    // The run walks the days of the range: never from an empty date or past the dates the system takes.
    if (!fechas::rangoValido(desde, fin)) {
        info(QStringLiteral("Seleccione un rango de fechas"));
        return false;
    }
    // Both run loops read their days from these two members, and the block run also reloads its
    // incident list with them.
    m_desde = desde;
    m_hasta = fin;
    // The flags belong to one run, so they are reset here; otherwise an earlier rejection would
    // still ask for the results, and an earlier rules error would suppress the box.
    m_mostrarResultados = false;
    m_errorReglasMostrado = false;
    status(QString());
    linea(QString());
    linea(QStringLiteral("Resultados del proceso:"));
    linea(QStringLiteral("Fecha y Hora: ") + m_env.clock.now().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    linea(QString());
    return true;
}

void AplicarIncidenciasController::Aplicar(PaginaAplicar pagina, const QString& slot, bool porDia, const QDate& desde,
                                           const QDate& hasta, const DatosIncidencia& datos)
{
    const int clave = m_incidencia.clave;
    // Tested before preparaCorrida, so the refusal leaves no heading among the results.
    if (clave == kIncidenciaVacaciones) {
        info(QStringLiteral("Registre las Vacaciones en Calendarios => Vacaciones"));
        return;
    }
    if (!preparaCorrida(clave, slot, porDia, desde, hasta))
        return;
    // Stored only once the run is accepted and before the first day is written, since
    // InsertIncidencia reads these fields for every day.
    m_datos = datos;
    if (pagina == PaginaAplicar::PorEmpleado)
        GuardarIndividual(clave, slot);
    else if (pagina == PaginaAplicar::PorBloque)
        GuardarPorBloque(clave, slot);
}

void AplicarIncidenciasController::Suprimir(PaginaAplicar pagina, const QString& slot, bool porDia, const QDate& desde,
                                            const QDate& hasta)
{
    // No DatosIncidencia is needed, because a deletion goes by employee, slot, incident and date
    // alone.
    if (!preparaCorrida(m_incidencia.clave, slot, porDia, desde, hasta))
        return;
    if (pagina == PaginaAplicar::PorEmpleado)
        SuprimirIndividual(m_incidencia.clave, slot);
    else if (pagina == PaginaAplicar::PorBloque)
        SuprimirPorBloque(m_incidencia.clave, slot);
}

bool AplicarIncidenciasController::corridaIndividual(const QString& aviso, const PasoDia& paso,
                                                     const std::function<void()>& alConcluir)
{
    // The key is copied once, so the whole run and the reload at the end stay with one employee
    // even if m_empleado changes while procesaEventos runs.
    const int empleado = m_empleado.clave;
    if (empleado == 0) {
        info(QStringLiteral("Seleccione un Empleado"));
        return false;
    }
    ocupado(true);
    status(aviso);
    bool todo = true;
    // Both ends are included, and a rejected or failed day does not stop the walk. It only makes
    // the final result false; a day without change still counts as success.
    for (QDate d = m_desde; d <= m_hasta; d = d.addDays(1)) {
        const Dia r = paso(empleado, d);
        todo = todo && r != Dia::Rechazado && r != Dia::Fallido;
        if (m_env.procesaEventos)
            m_env.procesaEventos();
    }
    // The closing step runs before the final status, so a total it adds is in the results when the
    // run is reported as finished.
    if (alConcluir)
        alConcluir();
    status(QStringLiteral("Proceso concluido"));
    OpenDataIncidenciasPorEmpleado(empleado);
    ocupado(false);
    return todo;
}

bool AplicarIncidenciasController::corridaPorBloque(const QString& aviso, const PasoDia& paso,
                                                    const std::function<void()>& alConcluir, const QString& bitacora)
{
    ocupado(true);
    status(aviso);
    bool alguno = false;
    bool todo = true;
    int escritos = 0;
    // One index serves sel, m_empleados and statusFila, so the three lists have to keep matching
    // for the whole run.
    for (size_t row = 0; row < m_empleados.size(); ++row) {
        if (!sel[row])
            continue;
        alguno = true;
        const int empleado = m_empleados[row].value(0).toInt();
        bool fallo = false;   // a failed day keeps "Error" on the row for the rest of the run
        for (QDate d = m_desde; d <= m_hasta; d = d.addDays(1)) {
            switch (paso(empleado, d)) {
            case Dia::Escrito:
                ++escritos;
                // For days that go Ok, failed, Ok the row ends as "Error", because the later
                // success no longer overwrites it.
                if (!fallo)
                    statusFila[row] = QStringLiteral("Ok");
                break;
            case Dia::SinCambio:
                break;
            case Dia::Fallido:
                fallo = true;
                todo = false;
                statusFila[row] = QStringLiteral("Error");
                break;
            case Dia::Rechazado:
                // A rejection leaves the row's status text as it was. The blank line separates the
                // rule's message from the next day's lines.
                todo = false;
                linea(QString());
                break;
            }
            emit filaCambio(int(row));
            if (m_env.procesaEventos)
                m_env.procesaEventos();
        }
    }
    // With no row ticked, the closing step, the reload and the audit entry are all skipped.
    if (alguno) {
        if (alConcluir)
            alConcluir();
        status(QStringLiteral("Proceso concluido"));
        // This refills the incident list and not the employee list, so the ticks and the status
        // texts of the run remain visible.
        OpenDataIncidencias(m_desde, m_hasta);
        // The whole block gets one audit entry, and only when at least one day was written or
        // deleted.
        if (escritos > 0)
            m_env.audit.RegBitacora(6, bitacora);
    } else {
        status(QStringLiteral("Proceso concluido. No hay empleados seleccionados"));
    }
    ocupado(false);
    // False also when nobody was selected, so a true result means that work was attempted and no
    // day was rejected or failed.
    return alguno && todo;
}

AplicarIncidenciasController::Dia AplicarIncidenciasController::suprimeDia(int clave, int empleado,
                                                                           const QDate& fecha, const QString& slot,
                                                                           int& suprimidas)
{
    // Translates the three results of DeleteIncidencia into a Dia and adds the deleted rows to the
    // caller's total.
    const int n = DeleteIncidencia(clave, empleado, fecha, slot);
    if (n < 0) {
        linea(QStringLiteral("Error al suprimir la Incidencia : ") + cola(clave, empleado, fecha));
        m_mostrarResultados = true;
        return Dia::Fallido;
    }
    // A day without the incident writes no line: over five days with the incident on two of them,
    // there are two lines, a total of 2 and a successful run.
    if (n == 0)
        return Dia::SinCambio;
    suprimidas += n;
    linea(QStringLiteral("Se suprimió la Incidencia : ") + cola(clave, empleado, fecha));
    return Dia::Escrito;
}

bool AplicarIncidenciasController::GuardarIndividual(int clave, const QString& slot)
{
    return corridaIndividual(QStringLiteral("Aplicando incidencias..."), [&](int empleado, const QDate& d) {
        const Dia r = aplicaDia(clave, empleado, d, slot);
        // Here every written day gets its own audit entry, so three days give three entries,
        // unlike the block run with its single one.
        if (r == Dia::Escrito)
            m_env.audit.RegBitacora(6, QStringLiteral("Incidencia: ") + QString::number(clave)
                                           + QStringLiteral(" al Empleado: ") + QString::number(empleado));
        else if (r == Dia::Fallido)
            m_mostrarResultados = true;
        return r;
    });
}

bool AplicarIncidenciasController::GuardarPorBloque(int clave, const QString& slot)
{
    // The empty braces are an empty std::function, which corridaPorBloque skips: applying has no
    // total to report.
    return corridaPorBloque(
        QStringLiteral("Aplicando incidencias..."),
        [&](int empleado, const QDate& d) { return aplicaDia(clave, empleado, d, slot); }, {},
        QStringLiteral("Incidencia: ") + QString::number(clave) + QStringLiteral(" Empleados Varios"));
}

bool AplicarIncidenciasController::SuprimirIndividual(int clave, const QString& slot)
{
    // Both lambdas hold this local by reference. That works because corridaIndividual calls them
    // before it returns, the second after the last day, when the total is complete.
    int suprimidas = 0;
    return corridaIndividual(
        QStringLiteral("Suprimiendo incidencias..."),
        [&](int empleado, const QDate& d) {
            const Dia r = suprimeDia(clave, empleado, d, slot, suprimidas);
            if (r == Dia::Escrito)
                m_env.audit.RegBitacora(6, QStringLiteral("Suprimió Incidencia: ") + QString::number(clave)
                                               + QStringLiteral(" al Empleado: ") + QString::number(empleado));
            return r;
        },
        [&] { linea(QStringLiteral("Incidencias suprimidas: ") + QString::number(suprimidas)); });
}

bool AplicarIncidenciasController::SuprimirPorBloque(int clave, const QString& slot)
{
    int suprimidas = 0;
    // The total covers all ticked employees together, since the counter lives outside the loop
    // over the rows. suprimeDia itself asks for the results after a failure, so nothing more is
    // needed here.
    return corridaPorBloque(
        QStringLiteral("Suprimiendo incidencias..."),
        [&](int empleado, const QDate& d) { return suprimeDia(clave, empleado, d, slot, suprimidas); },
        [&] { linea(QStringLiteral("Incidencias suprimidas: ") + QString::number(suprimidas)); },
        QStringLiteral("Suprimió Incidencia: ") + QString::number(clave) + QStringLiteral(" Empleados Varios"));
}

} // namespace tarvex::schedules
