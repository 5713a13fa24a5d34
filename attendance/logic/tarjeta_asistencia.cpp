/*
 * Lays the attendance rows of a date over the employee's planned turns and serves the result to
 * the screen and the report. TraeEmpleado and setFecha choose what is looked at; then TraePlan
 * fills m_dia with one row per planned turn and OpenDataChecadas fills the punches, in that order
 * because TraePlan starts by clearing the punches as well. turno() reads the row at m_actual,
 * while the schedule labels read row 0. Incidents and overtime are written through helpers, and an
 * overtime change ends with a new TraePlan so that m_dia is read again.
 */
#include "attendance/logic/tarjeta_asistencia.h"

#include "attendance/logic/catalogos_dia.h"

#include "core/logic/audit.h"
#include "core/logic/login_state.h"
#include "core/logic/restriction.h"
#include "dialogs/logic/picker.h"
#include "shared/db/session.h"
#include "shared/textlog.h"
#include "shared/version.h"

#include <QHash>
#include <QLocale>
#include <QSqlQuery>
#include <QTime>

namespace tarvex::attendance {

namespace {

const QString kSinPlan = QStringLiteral("Sin Plan de Asistencia");
const QString kSeleccione = QStringLiteral("Seleccione un Empleado");

// The locale is fixed, so the month abbreviation comes out in Spanish whatever the settings of the
// machine are.
QString fechaLarga(const QDate& d)
{
    return QLocale(QLocale::Spanish, QLocale::Mexico).toString(d, QStringLiteral("dd/MMM/yyyy"));
}

// Takes a bare time or a date-time, because plan values have passed through enFecha while the
// other columns arrive in the type the driver gives them. Null or invalid input becomes an empty
// string, which leaves the label blank. Seconds are cut, not rounded: 08:05:59 gives "08:05".
QString hhmm(const QVariant& v)
{
    if (v.isNull())
        return QString();
    const QTime t = v.typeId() == QMetaType::QTime ? v.toTime() : v.toDateTime().time();
    return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : QString();
}

// Puts a time of day on the card's date; a date-time input loses its own date. Null has to stay
// null here, since QDateTime would turn an invalid time into midnight and a schedule without a
// meal would show 00:00.
QVariant enFecha(const QDate& d, const QVariant& hora)
{
    if (hora.isNull())
        return QVariant();
    const QTime t = hora.typeId() == QMetaType::QTime ? hora.toTime() : hora.toDateTime().time();
    return QDateTime(d, t);
}

// The order is a contract: the position is the offset into both queries of TraePlan and into the
// arrays of TurnoTarjeta. The texts are also the endings of field names such as "PlanEntrada" or
// "StatusSalida", so they must match camposTarjeta letter by letter.
const char* const kMarcas[] = {"Entrada", "Salida", "EntradaComida", "SalidaComida"};
// Same order as the eight window columns of the plan query, which start at column 10.
const char* const kVentanas[] = {"EntradaAntes",       "EntradaDespues",       "SalidaAntes",       "SalidaDespues",
                                 "EntradaComidaAntes", "EntradaComidaDespues", "SalidaComidaAntes", "SalidaComidaDespues"};

} // namespace

// The position of a name here is its position in each row of m_dia and in the report dataset. A
// field that TraePlan writes must be listed: its lookup answers 0 for an unknown name, so the
// value would land on ClaveEmpleado.
const QStringList& camposTarjeta()
{
    static const QStringList c = {
        "ClaveEmpleado", "Nombre", "DescripcionHorario", "ClaveDepartamento", "DescripcionDepartamento", "ClavePuesto",
        "DescripcionPuesto", "Tolerancia", "PlanClaveHorario", "AsistenciaClaveHorario", "DescripcionPlan", "ClavePlan",
        "Tipo", "Fecha", "PlanEntrada", "PlanSalida", "PlanEntradaComida", "PlanSalidaComida", "HorarioEntrada",
        "HorarioSalida", "HorarioEntradaComida", "HorarioSalidaComida", "TiempoExtraAntes", "TiempoExtraDespues",
        "Entrada", "Salida", "EntradaComida", "SalidaComida", "MinutosParaComida", "Asistencia", "NumAsistencia",
        "RegistroEntrada", "RegistroSalida", "RegistroEntradaComida", "RegistroSalidaComida", "StatusEntrada",
        "StatusSalida", "StatusEntradaComida", "StatusSalidaComida", "MinutosTrabajados", "TiempoExtra",
        "TiempoExtraAutorizado", "EntradaAntes", "EntradaDespues", "SalidaAntes", "SalidaDespues",
        "EntradaComidaAntes", "EntradaComidaDespues", "SalidaComidaAntes", "SalidaComidaDespues", "ClaveIncidencia",
        "Modificado", "Foto"};
    return c;
}

OrigenIncidencia origenTarjetaIncidencia()
{
    OrigenIncidencia o;
    o.areaAplicar = QStringLiteral("Aplicar Incidencias en Tarjeta de Asistencia");
    o.errorAplicar = QStringLiteral("Error al actualizar las Incidencias en la DB");
    o.areaSuprimir = QStringLiteral("Tarjeta de Asistencia");
    o.errorSuprimir = QStringLiteral("Error al actualizar Incidencias en la DB");
    // Removing an incident from the card leaves no audit entry by this setting.
    o.auditaSupresion = false;
    o.rechazo = [](const engine::IncidenciaSlot& i) {
        return QStringLiteral("Error al añadir la Incidencia, regla no válida. Clave Incidencia: %1 al Empleado: %2 "
                              "con Fecha: %3")
            .arg(i.claveIncidencia)
            .arg(i.claveEmpleado)
            .arg(fechaLarga(i.fecha));
    };
    o.fallo = [](const engine::IncidenciaSlot& i) {
        return QStringLiteral("Error al añadir la Incidencia : %1 al Empleado: %2 con Fecha: %3")
            .arg(i.claveIncidencia)
            .arg(i.claveEmpleado)
            .arg(fechaLarga(i.fecha));
    };
    return o;
}

// m_aviso is declared before m_incidencias and so is already built when it is handed on; the
// parameter itself has been moved from by then and must not be used for that.
TarjetaAsistencia::TarjetaAsistencia(db::Session& session, const core::LoginState& login, const TextLog& log,
                                     core::AuditTrail& audit, std::function<void(const QString&)> aviso)
    : m_session(session),
      m_login(login),
      m_log(log),
      m_audit(audit),
      m_aviso(std::move(aviso)),
      m_incidencias(session, log, audit, m_aviso, origenTarjetaIncidencia()),
      m_lectorChecadas(session, log)
{
    // Set once for the life of the card, as limpiaDia empties the rows but keeps the field names.
    m_dia.campos = camposTarjeta();
}

// Drops what was read for the day but keeps the employee and the date, so TraePlan can call it and
// then read the same day again.
void TarjetaAsistencia::limpiaDia()
{
    m_dia.filas.clear();
    m_actual = 0;
    m_checadas.clear();
    m_incidencia = {};
}

void TarjetaAsistencia::Nuevo(const QDate& hoy)
{
    m_empleado.reset();
    m_fecha = hoy;
    limpiaDia();
}

// Both failures and a restricted employee end in Nuevo, so a card never keeps showing the previous
// employee after a rejected key. A failed read is only logged, while an unknown key or a
// restriction is told to the user.
bool TarjetaAsistencia::TraeEmpleado(int claveEmpleado)
{
    QSqlQuery q;
    QString error;
    const bool ok = m_session.select(q,
                                     QStringLiteral("SELECT ClaveDepartamento, ClavePuesto, ClaveSucursal, ClaveCentroDeCosto, ")
                                         + dialogs::fullNameExpr(QString())
                                         + QStringLiteral(" AS Nombre, Referencia, RFC, CURP "
                                                          "FROM Empleados WHERE ClaveEmpleado = ?"),
                                     {claveEmpleado}, &error);
    if (!ok)
        m_log.error(QStringLiteral("Tarjeta de Asistencia"), QStringLiteral("Error al leer la tabla Empleados"), error);
    // Nuevo sets the date as well; handing the current one back keeps the day the user had chosen.
    const QDate fecha = m_fecha;
    if (!ok || !q.next()) {
        if (ok && m_aviso)
            m_aviso(QStringLiteral("La clave de Empleado %1 no ha sido registrada").arg(claveEmpleado));
        Nuevo(fecha);
        return false;
    }
    EmpleadoTarjeta e;
    e.ClaveEmpleado = claveEmpleado;
    e.ClaveDepartamento = q.value(0).toInt();
    e.ClavePuesto = q.value(1).toInt();
    e.ClaveSucursal = q.value(2).toInt();
    e.ClaveCentroDeCosto = q.value(3).toInt();
    e.Nombre = QStringLiteral(" ") + q.value(4).toString();
    e.Referencia = q.value(5).toString();
    e.RFC = q.value(6).toString();
    e.CURP = q.value(7).toString();
    // An empty answer means the employee may be seen; otherwise the text is the message itself.
    // The check comes before m_empleado is set, so nothing of the day is read for a restricted
    // employee.
    const QString fuera =
        core::fueraDeRestriccion(m_login, e.ClaveDepartamento, e.ClavePuesto, e.ClaveSucursal, e.ClaveCentroDeCosto);
    if (!fuera.isEmpty()) {
        if (m_aviso)
            m_aviso(fuera);
        Nuevo(fecha);
        return false;
    }
    // Must be set before the two reads, since both return at once without an employee.
    m_empleado = e;
    TraePlan();
    OpenDataChecadas();
    return true;
}

void TarjetaAsistencia::setFecha(const QDate& fecha)
{
    m_fecha = fecha;
    TraePlan();
    OpenDataChecadas();
}

void TarjetaAsistencia::TraePlan()
{
    // Clearing comes first, so a missing employee or a failed read leaves an empty day and not the
    // rows of the previous one.
    limpiaDia();
    if (!m_empleado)
        return;
    const int clave = m_empleado->ClaveEmpleado;
    QString error;

    // The planned turns of the employee's current plan on the date, with
    // what the card shows of the employee.
    QSqlQuery p;
    // The join to PlanAsistenciaDetalle is an inner one: a date without planned turns gives no
    // rows, which sinPlan() reports. The other tables are left joins, so a turn survives a missing
    // schedule, department or photo. The columns are read by position further down, so a new one
    // belongs at the end of the list.
    bool ok = m_session.select(
        p,
        QStringLiteral(
            "SELECT PD.Fecha, PD.ClaveHorario, HP.DescripcionHorario, HP.Tipo, HP.Tolerancia, HP.MinutosParaComida, "
            "HP.Entrada, HP.Salida, HP.EntradaComida, HP.SalidaComida, HP.EntradaAntes, HP.EntradaDespues, "
            "HP.SalidaAntes, HP.SalidaDespues, HP.EntradaComidaAntes, HP.EntradaComidaDespues, HP.SalidaComidaAntes, "
            "HP.SalidaComidaDespues, E.ClavePlan, PM.DescripcionPlan, E.TiempoExtraAntes, E.TiempoExtraDespues, "
            "E.ClaveDepartamento, D.DescripcionDepartamento, E.ClavePuesto, P.DescripcionPuesto, TRIM(")
            + dialogs::fullNameExpr(QStringLiteral("E"))
            + QStringLiteral(
                ") AS Nombre, "
                "CASE UT.FotoActiva WHEN 2 THEN UT.Foto2 WHEN 3 THEN UT.Foto3 ELSE UT.Foto1 END AS Foto "
                "FROM Empleados E "
                "JOIN PlanAsistenciaDetalle PD ON PD.ClavePlan = E.ClavePlan AND PD.Fecha = ? "
                "LEFT JOIN Horarios HP ON HP.ClaveHorario = PD.ClaveHorario "
                "LEFT JOIN PlanAsistenciaMaestro PM ON PM.ClavePlan = E.ClavePlan "
                "LEFT JOIN Departamentos D ON D.ClaveDepartamento = E.ClaveDepartamento "
                "LEFT JOIN Puestos P ON P.ClavePuesto = E.ClavePuesto "
                "LEFT JOIN UsuariosTerminal UT ON UT.ID = E.ClaveEmpleado "
                "WHERE E.ClaveEmpleado = ? ORDER BY HP.Entrada, PD.ID"),
        {m_fecha, clave}, &error);
    // The attendance rows of the date, in the order of their planned entry:
    // the n-th belongs to the n-th planned turn.
    QSqlQuery a;
    // Skipped after a failed plan read, so the error text that gets logged is still that of the
    // first failure.
    if (ok)
        ok = m_session.select(
            a,
            QStringLiteral("SELECT A.NumAsistencia, A.ClaveEmpleado, A.ClaveHorario, H.DescripcionHorario, A.Tipo, "
                           "A.Tolerancia, A.MinutosParaComida, A.Entrada, A.Salida, ")
                + dias::comidaPlaneadaSql("EntradaComida") + QStringLiteral(", ")
                + dias::comidaPlaneadaSql("SalidaComida")
                + QStringLiteral(", A.RegistroEntrada, A.RegistroSalida, A.RegistroEntradaComida, A.RegistroSalidaComida, "
                           "A.StatusEntrada, A.StatusSalida, A.StatusEntradaComida, A.StatusSalidaComida, "
                           "A.MinutosTrabajados, A.TiempoExtra, A.TiempoExtraAutorizado, A.Modificado "
                           "FROM Asistencia A LEFT JOIN Horarios H ON H.ClaveHorario = A.ClaveHorario "
                           "WHERE A.ClaveEmpleado = ? AND A.Fecha = ? ORDER BY A.Entrada, A.NumAsistencia"),
            {clave, m_fecha}, &error);
    QVariant incidenciaA;
    if (ok)
        incidenciaA = m_session.scalar(QStringLiteral("SELECT ClaveIncidencia FROM Incidencias WHERE ClaveEmpleado = ? "
                                                      "AND FechaIncidencia = ? AND Incidencia = 'A'"),
                                       {clave, m_fecha}, &error);
    // scalar() has no success flag; a failure shows only in the error text, while a null value
    // with no error means that slot A is empty.
    if (!ok || !error.isEmpty()) {
        m_log.error(QStringLiteral("Tarjeta de Asistencia"), QStringLiteral("Error al leer la tabla"), error);
        return;
    }
    // Copied out first so that the loop over the plan can pick an attendance row by position. The
    // 23 is the number of columns in the attendance query and has to grow with it.
    std::vector<QVariantList> asistencias;
    while (a.next()) {
        QVariantList r;
        for (int i = 0; i < 23; ++i)
            r << a.value(i);
        asistencias.push_back(std::move(r));
    }

    const int n = m_dia.campos.size();
    QHash<QString, int> at;
    for (int i = 0; i < n; ++i)
        at.insert(m_dia.campos[i], i);
    size_t turno = 0;
    while (p.next()) {
        QVariantList f(n);
        auto put = [&](const char* campo, const QVariant& v) { f[at.value(QLatin1String(campo))] = v; };
        const QDate fecha = p.value(0).toDate();
        // Pairing is by position alone, not by schedule key. With two turns and one attendance
        // row, the second turn gets a null r and shows just its plan; with two turns and three
        // rows, the third row does not appear on the card.
        const QVariantList* r = turno < asistencias.size() ? &asistencias[turno] : nullptr;
        ++turno;
        auto av = [r](int i) { return r ? r->at(i) : QVariant(); };

        put("ClaveEmpleado", clave);
        put("Nombre", p.value(26).toString().simplified());
        const QString descPlan = p.value(2).toString();
        // The schedule recorded with the attendance wins over the planned one, because the day may
        // have been worked under another schedule. The fixed text is used when neither has a
        // description.
        put("DescripcionHorario",
            r && !av(3).isNull() ? av(3) : QVariant(p.value(2).isNull() ? kSinPlan : descPlan));
        put("ClaveDepartamento", p.value(22));
        put("DescripcionDepartamento", p.value(23));
        put("ClavePuesto", p.value(24));
        put("DescripcionPuesto", p.value(25));
        put("Tolerancia", r ? av(5).toInt() : (p.value(4).isNull() ? 0 : p.value(4).toInt()));
        // -1 marks a missing key and keeps it apart from a stored 0.
        put("PlanClaveHorario", p.value(1).isNull() ? -1 : p.value(1).toInt());
        put("AsistenciaClaveHorario", r ? av(2).toInt() : -1);
        put("DescripcionPlan", p.value(19).isNull() ? QVariant(kSinPlan) : p.value(19));
        put("ClavePlan", p.value(18).isNull() ? -1 : p.value(18).toInt());
        // The type falls back from the attendance row to the plan and then to -1, for which
        // turno() shows no type and no times.
        put("Tipo", r ? av(4).toInt() : (p.value(3).isNull() ? -1 : p.value(3).toInt()));
        put("Fecha", fecha);
        // One offset drives all the groups. For m = 2 (EntradaComida) the plan comes from column 8
        // of the plan query, and the attendance row gives the planned time from 9, the record from
        // 13 and the status from 17.
        for (int m = 0; m < 4; ++m) {
            const QVariant plan = enFecha(fecha, p.value(6 + m));
            f[at.value(QStringLiteral("Plan") + QLatin1String(kMarcas[m]))] = plan;
            f[at.value(QStringLiteral("Horario") + QLatin1String(kMarcas[m]))] = plan;
            f[at.value(QLatin1String(kMarcas[m]))] = av(7 + m);
            // Trimmed because the comparison with "S" is exact and padding would make it fail.
            // Without an attendance row the mark counts as not registered.
            const QString status = r ? av(15 + m).toString().trimmed() : QStringLiteral("N");
            f[at.value(QStringLiteral("Status") + QLatin1String(kMarcas[m]))] = status;
            // The record is passed on only with status "S"; whatever time is stored beside another
            // status stays off the card and off the report.
            f[at.value(QStringLiteral("Registro") + QLatin1String(kMarcas[m]))] =
                status == QLatin1String("S") ? av(11 + m) : QVariant();
        }
        for (int v = 0; v < 8; ++v)
            f[at.value(QLatin1String(kVentanas[v]))] = p.value(10 + v).isNull() ? 0 : p.value(10 + v).toInt();
        put("TiempoExtraAntes", p.value(20));
        put("TiempoExtraDespues", p.value(21));
        put("MinutosParaComida", r ? av(6).toInt() : (p.value(5).isNull() ? 0 : p.value(5).toInt()));
        // Holds the employee key of the attendance row, or 0 when the turn has none.
        put("Asistencia", r ? av(1).toInt() : 0);
        // 0 stands for "no attendance row"; turno() decides by this value whether to show the
        // row's times or the plan's.
        put("NumAsistencia", r ? av(0).toInt() : 0);
        put("MinutosTrabajados", r ? av(19).toInt() : 0);
        put("TiempoExtra", r ? av(20).toInt() : 0);
        put("TiempoExtraAutorizado", r ? av(21).toInt() : 0);
        // The incident belongs to the date, so each turn carries the same key and row 0 is enough
        // for the labels below.
        put("ClaveIncidencia", incidenciaA.isNull() ? 0 : incidenciaA.toInt());
        put("Modificado", r ? av(22).toInt() : 0);
        put("Foto", p.value(27));
        m_dia.filas.push_back(std::move(f));
    }
    if (!m_dia.filas.empty())
        TraeIncidencia(m_dia.valor(0, QStringLiteral("ClaveIncidencia")).toInt());
}

void TarjetaAsistencia::anterior() { m_actual = std::max(0, m_actual - 1); }

// The cast makes the last index of an empty day -1, which the outer max lifts to 0. With two rows
// and m_actual at 1 the result is min(1, 2) = 1, so the card stays on the last turn.
void TarjetaAsistencia::siguiente() { m_actual = std::max(0, std::min(int(m_dia.filas.size()) - 1, m_actual + 1)); }

// A card without an employee gives an empty text, so that "no plan" is not said of nobody.
QString TarjetaAsistencia::sinPlan() const { return m_empleado && m_dia.filas.empty() ? kSinPlan : QString(); }

QString TarjetaAsistencia::claveHorario() const
{
    if (m_dia.filas.empty())
        return QString();
    // Keys below 1 mean the attendance row has no schedule of its own: with -1 there and 12 in the
    // plan, the label shows "12".
    const int a = m_dia.valor(0, QStringLiteral("AsistenciaClaveHorario")).toInt();
    return QString::number(a >= 1 ? a : m_dia.valor(0, QStringLiteral("PlanClaveHorario")).toInt());
}

QString TarjetaAsistencia::descripcionHorario() const
{
    if (m_dia.filas.empty())
        return QString();
    QString d = QStringLiteral(" ") + m_dia.valor(0, QStringLiteral("DescripcionHorario")).toString();
    if (m_dia.valor(0, QStringLiteral("Modificado")).toInt() != 0)
        d += QStringLiteral(" (Modificado)");
    return d;
}

TurnoTarjeta TarjetaAsistencia::turno() const
{
    TurnoTarjeta t;
    if (m_dia.filas.empty())
        return t;
    const int i = m_actual;
    auto v = [&](const QString& campo) { return m_dia.valor(i, campo); };
    const bool conFila = v(QStringLiteral("NumAsistencia")).toInt() > 0;
    const int tipo = v(QStringLiteral("Tipo")).toInt();
    switch (tipo) {
    case 1:
    case 2:
    // These types have no planned times to show. The same record fills both lines, only for entry
    // and exit, and the meal marks stay blank.
    case 3: {
        static const char* const kTipos[] = {"Horario Abierto", "Control de Asistencia", "Descanso"};
        t.tipo = QString::fromUtf8(kTipos[tipo - 1]);
        for (int m : {0, 1}) {   // entry and exit
            const QString marca = QLatin1String(kMarcas[m]);
            if (v(QStringLiteral("Status") + marca).toString() == QLatin1String("S"))
                t.planeada[size_t(m)] = t.registrada[size_t(m)] = hhmm(v(QStringLiteral("Registro") + marca));
        }
        break;
    }
    case 0:
        t.tipo = QStringLiteral("Normal");
        for (int m = 0; m < 4; ++m) {
            const QString marca = QLatin1String(kMarcas[m]);
            // With an attendance row the planned times are those stored in it, which can differ
            // from the current plan; only a turn without one shows the plan.
            t.planeada[size_t(m)] = hhmm(conFila ? v(marca) : v(QStringLiteral("Plan") + marca));
            if (conFila && v(QStringLiteral("Status") + marca).toString() == QLatin1String("S"))
                t.registrada[size_t(m)] = hhmm(v(QStringLiteral("Registro") + marca));
        }
        break;
    default: break;
    }
    // Appended to the caption that the struct starts with, so t must be fresh for each call.
    t.tiempoLaborado += horasMinutos(v(QStringLiteral("MinutosTrabajados")).toInt());
    t.tiempoExtra += horasMinutos(v(QStringLiteral("TiempoExtra")).toInt());
    t.tiempoExtraAutorizado = v(QStringLiteral("TiempoExtraAutorizado")).toInt();
    return t;
}

void TarjetaAsistencia::OpenDataChecadas()
{
    // Cleared before reading, so a failed read leaves an empty list and not the punches of another
    // date.
    m_checadas.clear();
    if (!m_empleado)
        return;
    QString error;
    auto filas = m_lectorChecadas.lee(m_empleado->ClaveEmpleado, m_fecha, m_fecha, &error);
    if (!filas) {
        m_log.error(QStringLiteral("Tarjeta de Asistencia"), QStringLiteral("Error al leer la tabla"), error);
        if (m_aviso)
            m_aviso(QStringLiteral("Consultar Registros|Error al leer la tabla|Error: |") + error);
        return;
    }
    m_checadas = std::move(*filas);
}

void TarjetaAsistencia::TraeIncidencia(int claveIncidencia)
{
    // Emptied first: key 0 and a key that is not found both leave blank labels.
    m_incidencia = {};
    if (claveIncidencia == 0)
        return;
    const BusquedaIncidencia b = m_incidencias.TraeIncidencia(claveIncidencia, QString(), BuscaPor::Clave);
    if (!b.incidencia)
        return;
    m_incidencia.clave = QStringLiteral("  ") + QString::number(b.incidencia->Clave);
    m_incidencia.descripcion = QStringLiteral("  ") + b.incidencia->Descripcion;
    m_incidencia.corta = QStringLiteral("  ") + b.incidencia->Corta;
}

// The labels are left as they are even on success; a caller that wants the new incident shown runs
// TraeIncidencia or TraePlan.
bool TarjetaAsistencia::GuardarIncidencia(int claveIncidencia, const QString& slot)
{
    if (!m_empleado) {
        if (m_aviso)
            m_aviso(kSeleccione);
        return false;
    }
    engine::IncidenciaSlot i;
    i.slot = slot;
    i.claveIncidencia = claveIncidencia;
    i.tipo = 0;
    i.claveEmpleado = m_empleado->ClaveEmpleado;
    i.fecha = m_fecha;
    i.loginAplico = m_login.sUserName;
    i.porCienFalta = 100;
    return m_incidencias.InsertIncidencia(i);
}

bool TarjetaAsistencia::SuprimirIncidencia()
{
    if (!m_empleado)
        return false;
    if (!m_incidencias.DeleteIncidencia(m_empleado->ClaveEmpleado, m_fecha, QStringLiteral("A"), 0))
        return false;
    // Only after a successful removal, so the labels keep showing an incident that is still
    // stored.
    m_incidencia = {};
    return true;
}

TiempoExtraAjustado TarjetaAsistencia::GuardarTiempoExtra(int tecleado)
{
    // Without rows, or with no overtime worked in the current turn, there is nothing to authorize:
    // the user is told and nothing is written.
    const int extra = m_dia.filas.empty() ? 0 : m_dia.valor(m_actual, QStringLiteral("TiempoExtra")).toInt();
    if (extra == 0) {
        if (m_aviso)
            m_aviso(QStringLiteral("El tiempo extra autorizado no es válido"));
        return {};
    }
    const TiempoExtraAjustado r = GuardaTiempoExtraAutorizado(
        m_session, m_log, m_audit,
        {QStringLiteral("Tarjeta de Asistencia"), kConceptoTarjeta, QStringLiteral("Ajustó Tiempo Extra")},
        m_dia.valor(m_actual, QStringLiteral("NumAsistencia")).toInt(), extra, tecleado);
    // TraePlan puts the card back on the first turn, so the position is kept and limited to the
    // rows read now. If the second turn (1) was shown and one row is left, the result is min(1, 0)
    // = 0.
    const int actual = m_actual;
    TraePlan();
    m_actual = std::min(actual, std::max(0, int(m_dia.filas.size()) - 1));
    return r;
}

QString TarjetaAsistencia::motivoSinAjuste() const
{
    if (!m_empleado)
        return kSeleccione;
    const QString clave = claveHorario();
    if (clave.isEmpty() || clave == QLatin1String("0"))
        return QStringLiteral("No hay horario definido");
    return QString();
}

report::ReportData TarjetaAsistencia::datosReporte(const QString& empresa) const
{
    report::Dataset d(kConjuntoTarjeta, m_dia.campos);
    // The day's minutes reach the templates as a time of day (90 -> 01:30).
    QList<int> minutos;
    for (const char* c : {"MinutosTrabajados", "TiempoExtra", "TiempoExtraAutorizado"})
        minutos << int(m_dia.campos.indexOf(QLatin1String(c)));
    for (const QVariantList& f : m_dia.filas) {
        // The conversion works on a copy, as m_dia must keep whole minutes for turno() and
        // GuardarTiempoExtra.
        QVector<QVariant> fila(f.begin(), f.end());
        for (int i : minutos)
            if (i >= 0)
                fila[i] = QTime(0, 0).addSecs(60 * fila[i].toInt());
        d.addRow(fila);
    }
    report::ReportData data;
    data.addDataset(d);
    data.setVariable(QStringLiteral("Empresa"), empresa);
    data.setVariable(QStringLiteral("Version"), VersionPrograma());
    return data;
}

} // namespace tarvex::attendance
