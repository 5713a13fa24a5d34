// Vacations: seniority, the rule of one day, the lists and the runs.
#include "schedules/logic/vacaciones.h"

#include "attendance/engine/incidencia_slot.h"
#include "core/logic/audit.h"
#include "core/logic/login_state.h"
#include "core/logic/rango_fechas.h"
#include "core/logic/restriction.h"
#include "dialogs/logic/employee_finder.h"
#include "dialogs/logic/picker.h"
#include "platform/grid/editrepository.h"
#include "platform/ui/seams.h"
#include "shared/db/session.h"
#include "shared/fechas.h"
#include "shared/textlog.h"
#include "shared/tools.h"

#include <QSqlQuery>

namespace tarvex::schedules {

namespace {

// Title of the message boxes shown from here.
const QString kCaption = QStringLiteral("Tarvex");
// Concept number passed with each audit record written by these runs, for applying and for
// suppressing alike.
constexpr int kConceptoVacaciones = 17;
// The average year in milliseconds: 365.25 x 86,400,000 = 31,557,600,000. It needs 64 bits, as it
// exceeds the range of a 32-bit int.
constexpr qint64 kMsPorAnio = 31557600000LL;   // 365.25 days

// Drops minutes and seconds, so 10:59 becomes 10:00 and two moments within the same hour compare
// as equal.
QDateTime alaHora(const QDateTime& dt)
{
    return QDateTime(dt.date(), QTime(dt.time().hour(), 0));
}

QString fechaCorta(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// Runs a query and copies the first `columnas` values of each record, so callers can index rows
// after the query is gone. Rows are cleared before the select; a failed read therefore leaves them
// empty. Placeholders are filled by position: `antes` is for those written ahead of the WHERE
// clause, whose own values follow.
bool leeFilas(db::Session& session, const QString& sql, const core::Condiciones& w, int columnas,
              std::vector<QVariantList>* rows, QString* error, const QVariantList& antes = {})
{
    rows->clear();
    QSqlQuery q;
    if (!session.select(q, sql, antes + w.values(), error))
        return false;
    while (q.next()) {
        QVariantList r;
        for (int i = 0; i < columnas; ++i)
            r << q.value(i);
        rows->push_back(r);
    }
    return true;
}

} // namespace

// Completed years of service, with both moments cut to the hour first. The integer division
// discards the unfinished year: 1461 days are exactly 4 average years and give 4, while one hour
// less gives 3.
int CalculaAntiguedad(const QDateTime& FechaDeContratacion, const QDateTime& ahora)
{
    const QDateTime a = alaHora(ahora);
    const QDateTime c = alaHora(FechaDeContratacion);
    // A hiring date still to come counts as no seniority instead of a negative number.
    if (c > a)
        return 0;
    return int(msecsCalendario(c, a) / kMsPorAnio);
}

VacacionesController::VacacionesController(VacacionesEnv env, QObject* parent)
    : QObject(parent), m_env(std::move(env))
{
}

void VacacionesController::info(const QString& text) const
{
    m_env.boxes.show(m_env.owner, kCaption, text, ui::MsgIcon::Information);
}

void VacacionesController::status(const QString& text) const
{
    // The status callback is optional; calling an empty std::function would throw.
    if (m_env.status)
        m_env.status(text);
}

// The area text brings its own separators: callers pass it starting and ending with a bar, because
// nothing is inserted between the stamp, the area and the message.
void VacacionesController::logLinea(const QString& area, const QString& message) const
{
    m_env.log.RegistraBitacoraArchivo(m_env.log.sello() + area + message);
}

// Going back to an empty record sets the key to 0, which corridaIndividual takes as no employee
// selected. Both signals are needed because the yearly list belongs to the employee being cleared.
void VacacionesController::limpiaEmpleado()
{
    m_empleado = {};
    m_porAnio.clear();
    emit empleadoCambio();
    emit porAnioCambio();
}

// --- Loading -------------------------------------------------------------------

void VacacionesController::TraeEmpleado(int AClaveEmpleado)
{
    // Clearing comes first so that every early return below leaves no employee loaded, and a run
    // cannot go on with the previous one after a failed search. The new record is published only
    // at the end, once it is complete.
    limpiaEmpleado();
    if (m_env.connectDB && !m_env.connectDB())
        return;
    std::vector<QVariantList> rows;
    core::Condiciones w;
    w.add(QStringLiteral("E.ClaveEmpleado = ?"), {AClaveEmpleado});
    QString error;
    // The number 9 and the indexes r[0] to r[8] follow the order of this select list; a column
    // added in the middle shifts them all. The rule is joined with LEFT JOIN so that an employee
    // without one is still found.
    if (!leeFilas(m_env.session,
                  QStringLiteral("SELECT ") + dialogs::fullNameExpr(QStringLiteral("E"))
                      + QStringLiteral(", E.Referencia, E.ClaveRegla, R.DescripcionRegla, E.FechaDeContratacion, "
                                       "E.ClaveDepartamento, E.ClavePuesto, E.ClaveSucursal, E.ClaveCentroDeCosto "
                                       "FROM Empleados E LEFT JOIN ReglaVacacionalMaestro R ON R.ClaveRegla = E.ClaveRegla")
                      + w.where(),
                  w, 9, &rows, &error)) {
        logLinea(QStringLiteral("|Vacaciones por Empleado|Error al leer la tabla|Error: |"), error);
        return;
    }
    if (rows.empty()) {
        info(QStringLiteral("La clave de Empleado ") + QString::number(AClaveEmpleado)
             + QStringLiteral(" no ha sido registrada"));
        return;
    }
    const QVariantList& r = rows.front();
    // The restriction is tested on the row already read, not in the WHERE clause, so that the user
    // is told why the employee is refused instead of that the key does not exist. An empty text
    // means the employee may be shown.
    const QString fuera = core::fueraDeRestriccion(m_env.login, r[5].toInt(), r[6].toInt(), r[7].toInt(), r[8].toInt());
    if (!fuera.isEmpty()) {
        info(fuera);
        return;
    }
    EmpleadoVacaciones e;
    e.clave = AClaveEmpleado;
    e.lblNombre = QStringLiteral("  ") + r[0].toString();
    e.lblClave = QString::number(AClaveEmpleado);
    e.lblReferencia = r[1].toString();
    // An employee without a rule shows "0 - " here, since a null key converts to 0 and a null
    // description to an empty text.
    e.lblRegla = QString::number(r[2].toInt()) + QStringLiteral(" - ") + r[3].toString();
    const QDateTime contratacion = r[4].toDateTime();
    e.lblFechaContratacion = contratacion.date().toString(QStringLiteral("dd/MM/yyyy"));
    e.antiguedad = CalculaAntiguedad(contratacion, m_env.clock.now());
    e.lblAntiguedad = QString::number(e.antiguedad);
    e.foto = dialogs::EmployeeFinder(m_env.session, m_env.login, m_env.log).foto(AClaveEmpleado);
    // The year that new days will be charged to starts as the completed years of service. Both the
    // rule check and the insert read this field, so it must hold the wanted year before a run
    // starts.
    ejercicio = e.antiguedad;
    m_empleado = e;
    emit empleadoCambio();
}

bool VacacionesController::OpenDataVacacionesPorEmpleado(int AClaveEmpleado)
{
    // Builds one row for each year of service in the employee's rule, with the days granted and
    // the vacation days already charged to that year. Each exit emits porAnioCambio, so a failed
    // read shows an empty list and not the earlier one.
    m_porAnio.clear();
    if (m_env.connectDB && !m_env.connectDB()) {
        emit porAnioCambio();
        return false;
    }
    core::Condiciones w;
    w.add(QStringLiteral("E.ClaveEmpleado = ?"), {AClaveEmpleado});
    // An employee outside the login's restriction yields no rows, which counts as a successful
    // read of an empty list.
    w.add(core::restriccionEmpleados(m_env.login, QStringLiteral("E")));
    std::vector<QVariantList> rows;
    QString error;
    // The first count takes all days charged to the year, the second just those dated up to today
    // by the database server's date. The literal 200 has to stay the same key as kClaveVacaciones,
    // which the runs write, or new days would not be counted.
    const QString sql = QStringLiteral(
        "SELECT D.Antiguedad, D.Dias, "
        "(SELECT COUNT(*) FROM Incidencias I WHERE I.ClaveEmpleado = E.ClaveEmpleado AND I.ClaveIncidencia = 200 "
        "AND I.EjercicioVacaciones = D.Antiguedad), "
        "(SELECT COUNT(*) FROM Incidencias I WHERE I.ClaveEmpleado = E.ClaveEmpleado AND I.ClaveIncidencia = 200 "
        "AND I.EjercicioVacaciones = D.Antiguedad AND CAST(I.FechaIncidencia AS DATE) <= CURRENT_DATE) "
        "FROM Empleados E JOIN ReglaVacacionalDetalle D ON D.ClaveRegla = E.ClaveRegla")
        + w.where() + QStringLiteral(" ORDER BY D.Antiguedad");
    if (!leeFilas(m_env.session, sql, w, 4, &rows, &error)) {
        logLinea(QStringLiteral("|Vacaciones por Empleado|Error al leer la tabla|Error: |"), error);
        emit porAnioCambio();
        return false;
    }
    for (const QVariantList& r : rows) {
        AnioVacaciones a;
        a.Antiguedad = r[0].toInt();
        a.Dias = r[1].toInt();
        a.Asignados = r[2].toInt();
        a.Disfrutados = r[3].toInt();
        // Days assigned for a future date are still to be enjoyed. With 10 days granted, 6
        // assigned and 4 of them already past, the result is 6, not 4.
        a.PorDisfrutar = a.Dias - a.Disfrutados;
        m_porAnio.push_back(a);
    }
    emit porAnioCambio();
    return true;
}

QStringList VacacionesController::columnasEmpleados()
{
    // The order must match the SELECT of OpenDataEmpleados, and the size of this list is the
    // number of columns read there. ClaveEmpleado has to stay first because corridaPorBloque takes
    // the key from column 0.
    return {QStringLiteral("ClaveEmpleado"),     QStringLiteral("Nombre"),
            QStringLiteral("ApellidoPaterno"),   QStringLiteral("ApellidoMaterno"),
            QStringLiteral("ClaveRegla"),        QStringLiteral("DescripcionRegla"),
            QStringLiteral("ClaveDepartamento"), QStringLiteral("DescripcionDepartamento"),
            QStringLiteral("ClavePuesto"),       QStringLiteral("DescripcionPuesto"),
            QStringLiteral("ClaveSucursal"),     QStringLiteral("DescripcionSucursal"),
            QStringLiteral("ClavePlan"),         QStringLiteral("DescripcionPlan"),
            QStringLiteral("RFC"),               QStringLiteral("CURP"),
            QStringLiteral("SeguroSocial"),      QStringLiteral("Referencia"),
            QStringLiteral("Status"),            QStringLiteral("TipoRelacion")};
}

QStringList VacacionesController::columnasVacaciones()
{
    // Names the columns of OpenDataVacaciones in the order of its SELECT. Its size also sets how
    // many values are read from each record, so both must change together.
    return {QStringLiteral("ClaveEmpleado"),     QStringLiteral("Nombre"),
            QStringLiteral("FechaIncidencia"),   QStringLiteral("EjercicioVacaciones"),
            QStringLiteral("ClaveDepartamento"), QStringLiteral("DescripcionDepartamento"),
            QStringLiteral("ClavePuesto"),       QStringLiteral("DescripcionPuesto"),
            QStringLiteral("ClaveSucursal"),     QStringLiteral("DescripcionSucursal"),
            QStringLiteral("ClavePlan"),         QStringLiteral("DescripcionPlan"),
            QStringLiteral("Incidencia"),        QStringLiteral("ClaveIncidencia")};
}

bool VacacionesController::OpenDataEmpleados()
{
    // The rows, their check marks and their status texts are three parallel vectors with one
    // index. They are emptied together so that a failed read cannot leave marks that refer to rows
    // no longer there.
    m_empleados.clear();
    sel.clear();
    statusFila.clear();
    if (m_env.connectDB && !m_env.connectDB()) {
        emit empleadosCambio();
        return false;
    }
    // The filter, the login's restriction and the single employee key are all turned into
    // conditions by the shared dialog code; the placeholders and their values travel together in
    // w.
    const core::Condiciones w = dialogs::condicionesListaEmpleados(m_filtro, m_env.login, fClaveEmpleado);
    const QString sql =
        QStringLiteral("SELECT E.ClaveEmpleado, E.Nombre, E.ApellidoPaterno, E.ApellidoMaterno, E.ClaveRegla, "
                       "R.DescripcionRegla, E.ClaveDepartamento, D.DescripcionDepartamento, E.ClavePuesto, "
                       "P.DescripcionPuesto, E.ClaveSucursal, S.DescripcionSucursal, E.ClavePlan, PL.DescripcionPlan, "
                       "E.RFC, E.CURP, E.SeguroSocial, E.Referencia, E.Status, E.TipoRelacion "
                       "FROM Empleados E "
                       "LEFT JOIN ReglaVacacionalMaestro R ON R.ClaveRegla = E.ClaveRegla "
                       "LEFT JOIN Departamentos D ON D.ClaveDepartamento = E.ClaveDepartamento "
                       "LEFT JOIN Puestos P ON P.ClavePuesto = E.ClavePuesto "
                       "LEFT JOIN Sucursales S ON S.ClaveSucursal = E.ClaveSucursal "
                       "LEFT JOIN PlanAsistenciaMaestro PL ON PL.ClavePlan = E.ClavePlan")
        + w.where() + QStringLiteral(" ORDER BY E.ClaveEmpleado");
    QString error;
    if (!leeFilas(m_env.session, sql, w, int(columnasEmpleados().size()), &m_empleados, &error)) {
        logLinea(QStringLiteral("|Aplicar Vacaciones|Error al leer la tabla|Error: |"), error);
        emit empleadosCambio();
        return false;
    }
    // Every row starts unchecked and with a blank status, so marks from an earlier list never
    // carry over to different employees.
    sel.assign(m_empleados.size(), false);
    statusFila.assign(m_empleados.size(), QString());
    emit empleadosCambio();
    return true;
}

void VacacionesController::setTodos(bool checked)
{
    // Sizing from the row list rather than from the current marks keeps both vectors the same
    // length, as corridaPorBloque indexes one by the other.
    sel.assign(m_empleados.size(), checked);
    emit empleadosCambio();
}

void VacacionesController::cambiaSel(int row)
{
    // An index outside the list, such as -1 for no current row, is ignored. The sign is tested
    // before the cast, since -1 as size_t would be a huge number.
    if (row < 0 || size_t(row) >= sel.size())
        return;
    sel[size_t(row)] = !sel[size_t(row)];
    emit filaCambio(row);
}

bool VacacionesController::OpenDataVacaciones(const QDate& FechaINI, const QDate& FechaFIN)
{
    // The range is checked before anything is cleared, so a refused range leaves the list on
    // screen as it was.
    if (const QString m = core::revisaRango(FechaINI, FechaFIN); !m.isEmpty()) {
        info(m);
        return false;
    }
    m_vacaciones.clear();
    if (m_env.connectDB && !m_env.connectDB()) {
        emit vacacionesCambio();
        return false;
    }
    core::Condiciones w;
    w.add(QStringLiteral("I.ClaveIncidencia = ?"), {kClaveVacaciones});
    // BETWEEN includes both ends, so the same date twice lists that single day.
    w.add(QStringLiteral("I.FechaIncidencia BETWEEN ? AND ?"), {FechaINI, FechaFIN});
    w.add(core::restriccionEmpleados(m_env.login, QStringLiteral("E")));
    const QString sql =
        QStringLiteral("SELECT I.ClaveEmpleado, ") + dialogs::fullNameExpr(QStringLiteral("E"))
        + QStringLiteral(" AS Nombre, I.FechaIncidencia, I.EjercicioVacaciones, E.ClaveDepartamento, "
                         "D.DescripcionDepartamento, E.ClavePuesto, P.DescripcionPuesto, E.ClaveSucursal, "
                         "S.DescripcionSucursal, E.ClavePlan, PL.DescripcionPlan, I.Incidencia, I.ClaveIncidencia "
                         "FROM Incidencias I JOIN Empleados E ON E.ClaveEmpleado = I.ClaveEmpleado "
                         "LEFT JOIN Departamentos D ON D.ClaveDepartamento = E.ClaveDepartamento "
                         "LEFT JOIN Puestos P ON P.ClavePuesto = E.ClavePuesto "
                         "LEFT JOIN Sucursales S ON S.ClaveSucursal = E.ClaveSucursal "
                         "LEFT JOIN PlanAsistenciaMaestro PL ON PL.ClavePlan = E.ClavePlan")
        + w.where() + QStringLiteral(" ORDER BY I.ClaveEmpleado, I.FechaIncidencia");
    QString error;
    if (!leeFilas(m_env.session, sql, w, int(columnasVacaciones().size()), &m_vacaciones, &error)) {
        logLinea(QStringLiteral("|Vacaciones|Error al leer la tabla|Error: |"), error);
        emit vacacionesCambio();
        return false;
    }
    emit vacacionesCambio();
    return true;
}

// --- Rule ------------------------------------------------------------------------

VeredictoRegla VacacionesController::ReglaVacacional(int AClaveEmpleado, int Antiguedad, QString* error)
{
    // Decides whether one more day fits the year `Antiguedad`, reading the days granted and the
    // days charged in a single query. RDB$DATABASE is Firebird's one-row system table, used so
    // that the two subqueries come back as one record.
    QString err;
    QSqlQuery q;
    bool ok = m_env.session.select(
        q,
        QStringLiteral("SELECT (SELECT FIRST 1 COALESCE(D.Dias, 0) FROM Empleados E JOIN ReglaVacacionalDetalle D "
                       "ON D.ClaveRegla = E.ClaveRegla WHERE E.ClaveEmpleado = ? AND D.Antiguedad = ?), "
                       "(SELECT COUNT(*) FROM Incidencias I WHERE I.ClaveEmpleado = ? AND I.ClaveIncidencia = 200 "
                       "AND I.EjercicioVacaciones = ?) FROM RDB$DATABASE"),
        {AClaveEmpleado, Antiguedad, AClaveEmpleado, Antiguedad}, &err)
        && q.next();
    if (ok && !q.isValid())
        ok = false;
    if (!ok) {
        if (error)
            *error = err;
        return VeredictoRegla::Error;
    }
    // If the employee has no rule, or the rule lacks that year, the subquery gives null, which
    // converts to 0 and ends in a rejection.
    const int dias = q.value(0).toInt();
    const int cargados = q.value(1).toInt();
    // With 7 days granted, 6 charged allow another and 7 do not. As aplicaDia asks again before
    // each insert, a range longer than the balance is written until the balance runs out and the
    // remaining days are rejected.
    return dias > 0 && cargados < dias ? VeredictoRegla::Permitido : VeredictoRegla::Rechazado;
}

// --- Runs ------------------------------------------------------------------------

void VacacionesController::linea(const QString& text)
{
    // The signal goes out for every line, so a view can follow the results while the run is still
    // going.
    m_resultados << text;
    emit resultadosCambio();
}

void VacacionesController::ocupado(bool busy)
{
    // The flag is stored before the signal, so a slot that reads it finds the new value.
    m_ocupado = busy;
    emit ocupadoCambio(busy);
}

void VacacionesController::encabezado()
{
    // Prepares the state of a new run: the results flag and the once-per-run error box are both
    // rearmed here. Earlier results are kept, and the blank line sets the new block apart from
    // them.
    status(QString());
    m_mostrarResultados = false;
    m_errorMostrado = false;
    linea(QString());
    linea(QStringLiteral("Resultados del proceso:"));
    linea(QStringLiteral("Fecha y Hora: ") + m_env.clock.now().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    linea(QString());
}

bool VacacionesController::InsertIncidencia(int AClaveEmpleado, const QDate& fecha)
{
    // Writes one day through the engine's slot routine, charged to `ejercicio`, the same year
    // aplicaDia has just checked. It does not test the rule itself, so it should be reached
    // through aplicaDia. The login and the current time are recorded as who applied it and when.
    engine::IncidenciaSlot i;
    i.slot = kSlotVacaciones;
    i.claveIncidencia = kClaveVacaciones;
    i.tipo = 0;
    i.claveEmpleado = AClaveEmpleado;
    i.fecha = fecha;
    i.ejercicioVacaciones = ejercicio;
    i.loginAplico = m_env.login.sUserName;
    i.fechaAplico = m_env.clock.now();
    i.pagaEmpresa = 1;
    QString error;
    if (!engine::GuardaIncidenciaEnSlot(m_env.session, i, &error, m_numeracion)) {
        logLinea(QStringLiteral("|Aplicar Vacaciones|Error al actualizar las Vacaciones en la DB|Error: |"), error);
        return false;
    }
    return true;
}

int VacacionesController::DeleteIncidencia(int AClaveEmpleado, const QDate& fecha)
{
    // Answers the number of rows deleted, 0 when the employee had no vacation on that date, or -1
    // when the transaction failed. suprimeDia depends on telling these three apart.
    QString error;
    int filas = 0;
    const bool ok = m_env.session.inTransaction(
        [&](QString* err) {
            QSqlQuery q = m_env.session.query();
            // Employee, slot, incidence key and date must all match, so other kinds of incidence
            // on the same day stay. The year charged is not part of the condition: the day goes
            // whichever year it was taken from.
            if (!m_env.session.prepare(q,
                                       QStringLiteral("DELETE FROM Incidencias WHERE ClaveEmpleado = ? AND "
                                                      "Incidencia = ? AND ClaveIncidencia = ? AND FechaIncidencia = ?"),
                                       err))
                return false;
            q.addBindValue(AClaveEmpleado);
            q.addBindValue(kSlotVacaciones);
            q.addBindValue(kClaveVacaciones);
            q.addBindValue(fecha);
            if (!m_env.session.exec(q, err))
                return false;
            // The count is taken inside the transaction, while the query that did the delete is
            // still at hand.
            filas = q.numRowsAffected();
            return true;
        },
        &error);
    if (!ok) {
        logLinea(QStringLiteral("|Aplicar Vacaciones|Error al actualizar Vacaciones en la DB|Error: |"), error);
        return -1;
    }
    return filas;
}

VacacionesController::Dia VacacionesController::aplicaDia(int empleado, const QDate& fecha, bool enBloque)
{
    // Rule check, write and reporting for one day. A rejection is reported and returned at once,
    // whereas an unreadable rule and a failed write both leave the switch and share the failure
    // line at the end.
    const QString emp = QString::number(empleado);
    QString error;
    switch (ReglaVacacional(empleado, ejercicio, &error)) {
    case VeredictoRegla::Rechazado:
        linea(QStringLiteral("No se puede añadir el día de Vacaciones, regla no válida. Empleado: ") + emp
              + QStringLiteral(" con Fecha: ") + fechaCorta(fecha));
        if (enBloque)
            linea(QString());
        // Records that this run has something to show the user; the successful path leaves the
        // flag alone.
        m_mostrarResultados = true;
        return Dia::Rechazado;
    case VeredictoRegla::Error:
        // Nothing is written for a day whose rule could not be read; the box
        // is shown once per run.
        logLinea(QStringLiteral("|Vacaciones|Error al leer la Regla de Vacaciones|Error: |"), error);
        if (!m_errorMostrado) {
            m_errorMostrado = true;
            m_env.boxes.show(m_env.owner, kCaption, kErrorReglaVacaciones, ui::MsgIcon::Error);
        }
        break;
    case VeredictoRegla::Permitido:
        if (InsertIncidencia(empleado, fecha)) {
            // A single employee gets a result line and an audit record for each day. A block run
            // reports successes through the row status and writes one audit record at its end.
            if (!enBloque) {
                // The lower-case month pattern is meant for grid::formatDate; in
                // QDateTime::toString those letters would stand for minutes.
                linea(QStringLiteral("Se añadió el día de Vacaciones: Empleado: ") + emp + QStringLiteral(" con Fecha: ")
                      + grid::formatDate(QDateTime(fecha, QTime(0, 0)), QStringLiteral("dd/mmm/yyyy")));
                m_env.audit.RegBitacora(kConceptoVacaciones, QStringLiteral("Empleado: ") + emp);
            }
            return Dia::Escrito;
        }
        break;
    }
    linea(enBloque ? QStringLiteral("No se puede añadir el día de Vacaciones: Empleado: ") + emp
                         + QStringLiteral(" con Fecha: ") + fechaCorta(fecha)
                   : QStringLiteral("No se puede añadir el día de Vacaciones: ") + QString::number(kClaveVacaciones)
                         + QStringLiteral(" al Empleado: ") + emp + QStringLiteral(" con Fecha: ") + fechaCorta(fecha));
    m_mostrarResultados = true;
    return Dia::Fallido;
}

bool VacacionesController::tomaRango(const QDate& desde, const QDate& hasta)
{
    // An end before the start shrinks the range to its first day: from 10 March to 5 March becomes
    // just 10 March.
    const QDate fin = hasta < desde ? desde : hasta;
    // The run walks the days of the range: never from an empty date or past the dates the system takes.
    if (!fechas::rangoValido(desde, fin)) {
        info(QStringLiteral("Seleccione un rango de fechas"));
        return false;
    }
    // The members are set only after the check has passed, and the run methods take their days
    // from them.
    m_desde = desde;
    m_hasta = fin;
    return true;
}

void VacacionesController::Aplicar(PaginaVacaciones pagina, const QDate& desde, const QDate& hasta)
{
    // The range is settled before the heading is written, so a refused one adds nothing to the
    // results and leaves the flags of the last run alone.
    if (!tomaRango(desde, hasta))
        return;
    encabezado();
    if (pagina == PaginaVacaciones::PorBloque)
        GuardarPorBloque(kClaveVacaciones, kSlotVacaciones);
    else
        GuardarIndividual(kClaveVacaciones, kSlotVacaciones);
}

void VacacionesController::Suprimir(PaginaVacaciones pagina, const QDate& desde, const QDate& hasta)
{
    if (!tomaRango(desde, hasta))
        return;
    // Must come before either run, since it resets the flags that the steps raise.
    encabezado();
    if (pagina == PaginaVacaciones::PorBloque)
        SuprimirPorBloque(kClaveVacaciones, kSlotVacaciones);
    else
        SuprimirIndividual(kClaveVacaciones, kSlotVacaciones);
}

bool VacacionesController::corridaIndividual(const QString& aviso, const PasoDia& paso)
{
    // Walks the range for the loaded employee and hands each day to `paso`, which applies or
    // suppresses it. The answer is true when no day was rejected or failed; a day with nothing to
    // change does not spoil it. Both checks stand before ocupado(true), so their returns need not
    // undo the busy state.
    if (m_empleado.clave == 0) {
        info(QStringLiteral("Seleccione un Empleado"));
        return false;
    }
    if (m_env.connectDB && !m_env.connectDB())
        return false;
    ocupado(true);
    status(aviso);
    bool todos = true;
    // Both ends are included: 1 to 3 March makes three steps. A bad day does not stop the loop.
    for (QDate d = m_desde; d <= m_hasta; d = d.addDays(1)) {
        const Dia r = paso(m_empleado.clave, d);
        todos = todos && r != Dia::Rechazado && r != Dia::Fallido;
        // Pending window messages are handled after each day, which lets the lines and status be
        // drawn during a long range.
        if (m_env.procesaEventos)
            m_env.procesaEventos();
    }
    status(QStringLiteral("Proceso concluido"));
    // The yearly list is read again while still busy, so its counts already include the run when
    // the controls are released.
    OpenDataVacacionesPorEmpleado(m_empleado.clave);
    ocupado(false);
    return todos;
}

bool VacacionesController::corridaPorBloque(const QString& aviso, const QString& bitacora, const PasoDia& paso)
{
    // Applies `paso` to every day of the range for each checked row, in list order. It needs `sel`
    // and `statusFila` as long as the employee list, which OpenDataEmpleados sets up.
    if (m_env.connectDB && !m_env.connectDB())
        return false;
    ocupado(true);
    status(aviso);
    bool alguno = false;
    int escritos = 0;
    bool todos = true;
    for (size_t row = 0; row < m_empleados.size(); ++row) {
        if (!sel[row])
            continue;
        alguno = true;
        const int empleado = m_empleados[row][0].toInt();
        // Declared per row, so one employee's failure does not mark the next.
        bool fallo = false;
        for (QDate d = m_desde; d <= m_hasta; d = d.addDays(1)) {
            const Dia r = paso(empleado, d);
            // A rejection by the rule lowers the overall result but leaves the row's status text
            // untouched; the reason is in the results.
            if (r == Dia::Rechazado) {
                todos = false;
            } else {
                // A row that failed once in the run keeps "Error".
                fallo = fallo || r == Dia::Fallido;
                // The comparison adds 1 only for a day really written. Days that end written,
                // failed, written show "Ok", "Error", "Error" in turn and count 2.
                escritos += r == Dia::Escrito;
                statusFila[row] = fallo ? QStringLiteral("Error") : QStringLiteral("Ok");
                emit filaCambio(int(row));
                todos = todos && !fallo;
            }
            if (m_env.procesaEventos)
                m_env.procesaEventos();
        }
    }
    // With no checked row the run ends with its own message, skipping the audit record and the
    // reload.
    if (!alguno) {
        status(QStringLiteral("Proceso concluido. No hay empleados seleccionados"));
        ocupado(false);
        return false;
    }
    status(QStringLiteral("Proceso concluido"));
    // One record covers the whole block, and none is written if no day changed.
    if (escritos > 0)
        m_env.audit.RegBitacora(kConceptoVacaciones, bitacora);
    // Reloads the vacation list with the dates of the run, so it shows the days just added or
    // removed.
    OpenDataVacaciones(m_desde, m_hasta);
    ocupado(false);
    return todos;
}

VacacionesController::Dia VacacionesController::suprimeDia(int empleado, const QDate& fecha, const QString& hecho)
{
    const int n = DeleteIncidencia(empleado, fecha);
    const QString sufijo = QString::number(empleado) + QStringLiteral(" con Fecha: ") + fechaCorta(fecha);
    if (n < 0) {
        linea(QStringLiteral("Error al suprimir Día de Vacaciones del Empleado: ") + sufijo);
        m_mostrarResultados = true;
        return Dia::Fallido;
    }
    // A date without vacation is neither an error nor a result line, so a range can be suppressed
    // even if just some of its days hold vacations.
    if (n == 0)
        return Dia::SinCambio;
    // `hecho` is the caller's opening text, which lets both suppress runs share this step with
    // their own wording.
    linea(hecho + sufijo);
    return Dia::Escrito;
}

// The two arguments are ignored: the key and slot written come from the constants used in
// InsertIncidencia.
bool VacacionesController::GuardarIndividual(int, const QString&)
{
    return corridaIndividual(QStringLiteral("Aplicando Vacaciones..."),
                             [this](int empleado, const QDate& d) { return aplicaDia(empleado, d, false); });
}

bool VacacionesController::GuardarPorBloque(int, const QString&)
{
    return corridaPorBloque(QStringLiteral("Aplicando Vacaciones..."), QStringLiteral("Varios Empleados"),
                            [this](int empleado, const QDate& d) { return aplicaDia(empleado, d, true); });
}

bool VacacionesController::SuprimirIndividual(int, const QString&)
{
    // Unlike the block run, each day removed gets its own audit record here, and only when a row
    // was really deleted.
    return corridaIndividual(QStringLiteral("Suprimiendo incidencias..."), [this](int empleado, const QDate& d) {
        const Dia r = suprimeDia(empleado, d, QStringLiteral("Se suprimió el Día de Vacaciones del Empleado: "));
        if (r == Dia::Escrito)
            m_env.audit.RegBitacora(kConceptoVacaciones, QStringLiteral("Suprimió: ") + QString::number(empleado));
        return r;
    });
}

bool VacacionesController::SuprimirPorBloque(int, const QString&)
{
    // The step writes no audit record itself; corridaPorBloque adds this text once at the end if
    // at least one day was removed.
    return corridaPorBloque(QStringLiteral("Suprimiendo Vacaciones..."),
                            QStringLiteral("Suprimió de Varios Empleados"), [this](int empleado, const QDate& d) {
                                return suprimeDia(empleado, d,
                                                  QStringLiteral("Se suprimió Día de Vacaciones del Empleado: "));
                            });
}

} // namespace tarvex::schedules
