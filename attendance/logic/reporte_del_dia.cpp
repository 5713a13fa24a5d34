/*
 * Tells who has come in today, who is still missing and who is too late to come, as four counts
 * and as lists of rows with field names and column titles. momentoServidor reads the database
 * clock; the moment handed to Generales and OpenDataRegistros fixes both the day and the test of
 * the entry window. Those two build their SQL from the same fragments, so a count and its list
 * agree on what a normal day, a registered entry and a closed window are. Placeholders are
 * positional, so values must be bound in the order in which the fragments appear in the text.
 * Result columns are read through Col and rearranged into the order of camposListaDia.
 */
#include "attendance/logic/reporte_del_dia.h"

#include "attendance/logic/catalogos_dia.h"
#include "attendance/logic/dias_periodo.h"

#include "attendance/engine/daystatus.h"

#include "core/logic/restriction.h"
#include "dialogs/logic/picker.h"
#include "shared/db/session.h"
#include "shared/textlog.h"
#include "shared/tools.h"

#include <QSqlQuery>

namespace tarvex::attendance {

namespace {

const QString kArea = QStringLiteral("Reporte Asistencia del Día");

// The plan day, the attendance row and the planned schedule of today; the
// first two parameters are today's date.
const char* const kJoinDia =
    " JOIN " TARVEX_TURNOS_DIA " ON P.ClavePlan = E.ClavePlan"
    " LEFT JOIN " TARVEX_ASISTENCIAS_DIA " ON A.ClaveEmpleado = E.ClaveEmpleado AND A.N = P.N"
    " LEFT JOIN Horarios H ON H.ClaveHorario = P.ClaveHorario";

// The lists: every employee on today's date; without a plan day, every
// attendance row of the date. Parameters: today three times.
const char* const kFromLista =
    " FROM Empleados E JOIN Fechas F ON F.Fecha = CAST(? AS DATE)"
    " LEFT JOIN " TARVEX_TURNOS_DIA " ON P.ClavePlan = E.ClavePlan"
    " LEFT JOIN " TARVEX_ASISTENCIAS_DIA " ON A.ClaveEmpleado = E.ClaveEmpleado AND (A.N = P.N OR P.ClavePlan IS NULL)"
    " LEFT JOIN Horarios H ON H.ClaveHorario = P.ClaveHorario";

// The attendance row's type wins over the planned schedule's. With neither, the day gets -1, so it
// fails the "= 0" test for a normal day instead of comparing with NULL.
const char* const kTipoDia = "COALESCE(A.Tipo, H.Tipo, -1)";
// Without the COALESCE, an employee with no attendance row would give NULL, and NOT NULL is still
// not true: the missing employees would drop out of their own count and list.
const char* const kEntradaRegistrada = "COALESCE(A.StatusEntrada, 'N') = 'S'";
// The entry window has closed: the planned entry (the attendance row's, else
// today at the schedule's hour and minute) plus the minutes allowed after it
// lies before the given time stamp. Parameters: today, now.
const char* const kVentanaCerrada =
    "DATEADD(MINUTE, COALESCE(A.EntradaDespues, H.EntradaDespues, 0), "
    "COALESCE(A.Entrada, DATEADD(MINUTE, EXTRACT(HOUR FROM H.Entrada) * 60 + EXTRACT(MINUTE FROM H.Entrada), "
    "CAST(CAST(? AS DATE) AS TIMESTAMP)))) < CAST(? AS TIMESTAMP)";

// Built for the alias E, so every query using it must name Empleados that way.
const QString kNombre = dialogs::fullNameExpr(QStringLiteral("E"));

// Accepts both a plain time (the schedule's columns) and a date-time (registered marks); NULL
// becomes an empty text, not "00:00".
QString hhmm(const QVariant& v)
{
    if (v.isNull())
        return {};
    const QTime t = v.typeId() == QMetaType::QTime ? v.toTime() : v.toDateTime().time();
    return t.toString(QStringLiteral("HH:mm"));
}

// NULL counts as 0 minutes. A negative value is raised to 0 before the cast, because -5 as quint32
// would become 4294967291 minutes.
QString minutos(const QVariant& v) { return MinutosAHoras(quint32(qMax(0, v.toInt()))); }

// Raw columns read for every list, by position.
enum Col {
    // The order is that of the SELECT in OpenDataRegistros: a column added or moved there must be
    // added or moved here too. cColumnas stays last, since its value (41) is the number of columns
    // to read.
    cFecha, cClave, cNombre, cNumAsistencia, cRegEntrada, cRegSalida, cRegComida, cRegFinComida,
    cSE, cSA, cSEC, cSSC, cTrabajados, cRetardo, cTolerancia, cExtra, cExtraAut, cClaveHorarioA,
    cAEntrada, cASalida, cAComida, cAFinComida, cClaveHorarioP, cDescHorario, cHEntrada, cHSalida,
    cHComida, cHFinComida, cHTolerancia, cIA, cICortaA, cIDescA, cITipoA, cIB, cICortaB, cIDescB,
    cITipoB, cIC, cICortaC, cIDescC, cITipoC, cColumnas
};

} // namespace

// Field names in the order in which OpenDataRegistros fills a row: the page's own columns, nine
// incidence details, then nine hidden values. That makes 25 + 9 + 9 = 43 fields for YaLlegaron and
// 13 + 9 + 9 = 31 for the other two lists, which share one layout.
const QStringList& camposListaDia(ListaDia lista)
{
    // These come last and have no title, so the titled columns keep the same index in both lists.
    static const QStringList oculto = {"DiaSemana", "SE", "SA", "SEC", "SSC", "ITipoA", "ITipoB", "ITipoC",
                                       "NumAsistencia"};
    static const QStringList incidencias = {"ClaveIncidenciaA", "DescripcionCortaA", "DescripcionA",
                                            "ClaveIncidenciaB", "DescripcionCortaB", "DescripcionB",
                                            "ClaveIncidenciaC", "DescripcionCortaC", "DescripcionC"};
    static const QStringList llegaron = QStringList{"Calendario", "ClaveEmpleado", "Nombre", "Entrada", "Salida",
                                                    "TiempoTrabajado", "Retardo", "Tolerancia", "TiempoExtra",
                                                    "TiempoExtraAutorizado", "IncidenciaA", "IncidenciaB",
                                                    "IncidenciaC", "ComidaInicio", "ComidaFin", "TiempoComida",
                                                    "ClaveHorario", "HorarioEntrada", "HorarioSalida",
                                                    "HorarioEntradaComida", "HorarioSalidaComida", "PlanEntrada",
                                                    "PlanSalida", "PlanEntradaComida", "PlanSalidaComida"}
        + incidencias + oculto;
    static const QStringList faltan = QStringList{"Calendario", "ClaveEmpleado", "Nombre", "HorarioEntrada",
                                                  "Tolerancia", "HorarioSalida", "HorarioEntradaComida",
                                                  "HorarioSalidaComida", "ClaveHorario", "DescripcionHorario",
                                                  "IncidenciaA", "IncidenciaB", "IncidenciaC"}
        + incidencias + oculto;
    return lista == ListaDia::YaLlegaron ? llegaron : faltan;
}

// Titles run parallel to the start of camposListaDia, position by position; a column inserted in
// one must be inserted at the same place in the other and in the row built by OpenDataRegistros.
const QStringList& titulosListaDia(ListaDia lista)
{
    static const QStringList incidencias = {"Clave Incidencia A", "Descripción Corta A", "Descripción A",
                                            "Clave Incidencia B", "Descripción Corta B", "Descripción B",
                                            "Clave Incidencia C", "Descripción Corta C", "Descripción C"};
    static const QStringList llegaron = QStringList{"Calendario", "Clave Empleado", "Nombre", "Entrada", "Salida",
                                                    "Tiempo Trabajado", "Retardo", "Tolerancia", "Tiempo Extra",
                                                    "Tiempo Extra Autorizado", "Incidencia A", "Incidencia B",
                                                    "Incidencia C", "Comida Inicio", "Comida Fin",
                                                    "Tiempo de Comida", "Clave Horario", "Horario Entrada",
                                                    "Horario Salida", "Horario Entrada Comida",
                                                    "Horario Salida Comida", "Plan Entrada", "Plan Salida",
                                                    "Plan Entrada Comida", "Plan Salida Comida"}
        + incidencias;
    static const QStringList faltan = QStringList{"Calendario", "Clave Empleado", "Nombre", "Horario Entrada",
                                                  "Tolerancia", "Horario Salida", "Horario Entrada Comida",
                                                  "Horario Salida Comida", "Clave Horario", "Descripción Horario",
                                                  "Incidencia A", "Incidencia B", "Incidencia C"}
        + incidencias;
    return lista == ListaDia::YaLlegaron ? llegaron : faltan;
}

// 34 for YaLlegaron (25 + 9) and 22 for the others (13 + 9). Fields from this index on are the
// hidden ones.
int visiblesListaDia(ListaDia lista) { return int(titulosListaDia(lista).size()); }

QString nombreLista(ListaDia lista)
{
    switch (lista) {
    case ListaDia::YaLlegaron: return QStringLiteral("Empleados que ya llegaron");
    case ListaDia::NoHanLlegado: return QStringLiteral("Empleados que no han llegado");
    case ListaDia::YaNoLlegaron: return QStringLiteral("Empleados que ya no llegaron");
    }
    // Reached just for a value outside the enumeration; the switch has no default, so compilers
    // can warn when a new list is not handled.
    return {};
}

QString tituloExportacion(ListaDia lista)
{
    return QStringLiteral("Tarvex Reporte Asistencia del día (") + nombreLista(lista) + QLatin1Char(')');
}

ReporteDelDia::ReporteDelDia(db::Session& session, const core::LoginState& login, const TextLog& log)
    : m_session(session), m_login(login), m_log(log)
{
}

// Takes the time from the server, so the clock of the workstation does not decide who is late. On
// failure the error is logged and the result is an invalid QDateTime.
QDateTime ReporteDelDia::momentoServidor()
{
    QString error;
    const QVariant v = m_session.scalar(QStringLiteral("SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE"), {}, &error);
    if (!v.isValid() || v.isNull()) {
        m_log.error(kArea, QStringLiteral("Error al leer la tabla"), error);
        return {};
    }
    return v.toDateTime();
}

// The counts are, in order: expected, arrived, missing, and missing with the entry window closed.
// The fourth adds a condition to the third, so it counts a subset of it. COUNT(*) counts joined
// rows: an employee with two planned turns today can add two.
ContadoresDia ReporteDelDia::Generales(const QDateTime& ahora)
{
    ContadoresDia c;
    const QDate hoy = ahora.date();
    const core::Condiciones r = core::restriccionEmpleados(m_login, QStringLiteral("E"));
    // kJoinDia joins the plan day with an inner JOIN, so employees without one are left out of all
    // four counts.
    const QString base = QStringLiteral("SELECT COUNT(*) FROM Empleados E") + QLatin1String(kJoinDia)
        + QStringLiteral(" WHERE E.Status = 0 AND ");
    const QString tipoNormal = QLatin1String(kTipoDia) + QStringLiteral(" = 0");
    const QString registrada = QLatin1String(kEntradaRegistrada);
    const QString noRegistrada = QStringLiteral("NOT ") + registrada;
    // Expected today: a planned employee already hired (before his hiring
    // date nobody waits for him, so he is never missing either).
    const QString conPlan = QStringLiteral("E.ClavePlan > 0 AND ")
        + engine::sqlDesdeContratacion(QStringLiteral("CAST(? AS DATE)"), QStringLiteral("E"));
    // Each condition carries the values for its own placeholders. The fourth needs three: the date
    // of the hiring test in conPlan, then today and now for kVentanaCerrada. The second leaves out
    // conPlan, so someone who punched before the hiring date counts as arrived but not as
    // expected.
    const struct {
        QString condicion;
        QVariantList valores;
    } contadores[] = {
        {conPlan + QStringLiteral(" AND ") + tipoNormal, {hoy}},
        {QStringLiteral("A.NumAsistencia > 0 AND ") + tipoNormal + QStringLiteral(" AND ") + registrada, {}},
        {conPlan + QStringLiteral(" AND ") + tipoNormal + QStringLiteral(" AND ") + noRegistrada, {hoy}},
        {conPlan + QStringLiteral(" AND ") + tipoNormal + QStringLiteral(" AND ") + noRegistrada
             + QStringLiteral(" AND ") + QLatin1String(kVentanaCerrada),
         {hoy, hoy, ahora}},
    };
    for (int i = 0; i < 4; ++i) {
        // Binding follows the text: two dates for kJoinDia, the condition's values, then the
        // user's restriction, which andWhere appends at the end.
        QVariantList valores{hoy, hoy};
        valores << contadores[i].valores << r.values();
        QString error;
        const QVariant v = m_session.scalar(base + contadores[i].condicion + r.andWhere(), valores, &error);
        // After a failure the remaining counts are not tried, so the error is logged once and not
        // up to four times.
        if (!v.isValid()) {
            m_log.error(kArea, QStringLiteral("Error al leer la tabla"), error);
            break;
        }
        c[size_t(i)] = v.toInt();
    }
    return c;
}

// Returns the rows of one list with their field names. No matching employee gives an empty list;
// nullopt is kept for a failed query, which is logged.
std::optional<FilasDia> ReporteDelDia::OpenDataRegistros(ListaDia lista, const QDateTime& ahora, const FiltroDia& f)
{
    const QDate hoy = ahora.date();
    core::Condiciones w;
    // The plan day: required on the pages of the missing employees, who
    // are hired by today.
    const bool faltan = lista != ListaDia::YaLlegaron;
    if (faltan) {
        // kFromLista joins the plan with LEFT JOIN, so "P.ClavePlan IS NOT NULL" is what demands a
        // plan day here. The rest repeats the conditions of the third count in Generales.
        w.add(QStringLiteral("E.Status = 0 AND E.ClavePlan > 0 AND P.ClavePlan IS NOT NULL AND ") + QLatin1String(kTipoDia)
              + QStringLiteral(" = 0 AND NOT ") + QLatin1String(kEntradaRegistrada));
        // The date comes from the joined Fechas row, so unlike in Generales this test adds no
        // placeholder.
        w.add(engine::sqlDesdeContratacion(QStringLiteral("F.Fecha"), QStringLiteral("E")));
        // With a planned entry at 08:00 and 120 minutes allowed after it, the employee enters this
        // list once the time is past 10:00; at exactly 10:00 the strict "<" still leaves him out.
        if (lista == ListaDia::YaNoLlegaron)
            w.add(QLatin1String(kVentanaCerrada), {hoy, ahora});
    } else {
        // No plan or normal day is required here, so someone who punched on another type of day is
        // listed although the second count of Generales skips him.
        w.add(QLatin1String(kEntradaRegistrada));
    }
    // Added on every page. The missing pages already demand status 0, so a filter for another
    // status leaves them empty.
    w.add(QStringLiteral("E.Status = ?"), {f.filtro.fStatus});
    // A single key replaces the name, range and catalogue filters. The user's restriction still
    // has to apply, so it is added directly; the other branch passes m_login to condicionesClaves.
    if (f.fClaveEmpleado >= 1) {
        w.add(QStringLiteral("E.ClaveEmpleado = ?"), {f.fClaveEmpleado});
        w.add(core::restriccionEmpleados(m_login, QStringLiteral("E")));
    } else {
        // Both sides are in lower case, so the search ignores case. An empty name gives "%%",
        // which matches any name that is not NULL.
        w.add(QStringLiteral("LOWER(") + kNombre + QStringLiteral(") LIKE ?"),
              {QStringLiteral("%") + f.filtro.fNombre.trimmed().toLower() + QStringLiteral("%")});
        // An end key of 0 means no range; otherwise both ends are included.
        if (f.filtro.fClaveEmpleadoFIN > 0)
            w.add(QStringLiteral("E.ClaveEmpleado BETWEEN ? AND ?"),
                  {f.filtro.fClaveEmpleadoINI, f.filtro.fClaveEmpleadoFIN});
        w.add(dialogs::condicionesClaves(f.filtro, m_login, QStringLiteral("E")));
    }
    // The LEFT JOINs on the three incidence slots A, B and C keep employees who have none.
    // Ordering by P.N and A.N after the employee keeps the turns of one day in sequence.
    const QString sql =
        QStringLiteral("SELECT F.Fecha, E.ClaveEmpleado, ") + kNombre
        + QStringLiteral(
              ", A.NumAsistencia, A.RegistroEntrada, A.RegistroSalida, A.RegistroEntradaComida, "
              "A.RegistroSalidaComida, A.StatusEntrada, A.StatusSalida, A.StatusEntradaComida, A.StatusSalidaComida, "
              "A.MinutosTrabajados, A.Retardo, A.Tolerancia, A.TiempoExtra, A.TiempoExtraAutorizado, A.ClaveHorario, "
              "A.Entrada, A.Salida, ")
        + dias::comidaPlaneadaSql("EntradaComida") + QStringLiteral(", ") + dias::comidaPlaneadaSql("SalidaComida")
        + QStringLiteral(", P.ClaveHorario, H.DescripcionHorario, "
              "H.Entrada, H.Salida, H.EntradaComida, H.SalidaComida, H.Tolerancia, "
              "IA.ClaveIncidencia, CA.DescripcionIncidenciaCorta, CA.DescripcionIncidencia, CA.Tipo, "
              "IB.ClaveIncidencia, CB.DescripcionIncidenciaCorta, CB.DescripcionIncidencia, CB.Tipo, "
              "IC.ClaveIncidencia, CC.DescripcionIncidenciaCorta, CC.DescripcionIncidencia, CC.Tipo")
        + QLatin1String(kFromLista)
        + QStringLiteral(
              " LEFT JOIN Incidencias IA ON IA.ClaveEmpleado = E.ClaveEmpleado AND IA.FechaIncidencia = F.Fecha "
              "AND IA.Incidencia = 'A' "
              "LEFT JOIN CatalogoIncidencias CA ON CA.ClaveIncidencia = IA.ClaveIncidencia "
              "LEFT JOIN Incidencias IB ON IB.ClaveEmpleado = E.ClaveEmpleado AND IB.FechaIncidencia = F.Fecha "
              "AND IB.Incidencia = 'B' "
              "LEFT JOIN CatalogoIncidencias CB ON CB.ClaveIncidencia = IB.ClaveIncidencia "
              "LEFT JOIN Incidencias IC ON IC.ClaveEmpleado = E.ClaveEmpleado AND IC.FechaIncidencia = F.Fecha "
              "AND IC.Incidencia = 'C' "
              "LEFT JOIN CatalogoIncidencias CC ON CC.ClaveIncidencia = IC.ClaveIncidencia")
        + w.where() + QStringLiteral(" ORDER BY E.ClaveEmpleado, F.Fecha, P.N, A.N");
    QSqlQuery q;
    QString error;
    // The three dates belong to kFromLista, whose placeholders precede the WHERE text, so they
    // must go before the values of w.
    if (!m_session.select(q, sql, QVariantList{hoy, hoy, hoy} + w.values(), &error)) {
        m_log.error(kArea, QStringLiteral("Error al leer la tabla"), error);
        return std::nullopt;
    }
    FilasDia out;
    out.campos = camposListaDia(lista);
    while (q.next()) {
        QVariantList v;
        for (int i = 0; i < cColumnas; ++i) {
            const QVariant x = q.value(i);
            // Trimming removes the blanks that pad fixed-length CHAR columns, which would
            // otherwise reach the rows.
            v << (x.typeId() == QMetaType::QString ? QVariant(x.toString().trimmed()) : x);
        }
        const bool conFila = !v[cNumAsistencia].isNull();
        // A mark is shown only when its status is "S"; a time stored with any other status gives
        // an empty text.
        const auto marca = [&](int reg, int status) {
            return v[status].toString() == QLatin1String("S") ? hhmm(v[reg]) : QString();
        };
        // An empty incidence slot gets -1, so it cannot be confused with an incidence of type 0.
        const auto tipo = [&](int clave, int t) { return v[clave].isNull() ? QVariant(-1) : v[t]; };
        const QVariantList incid = {v[cIA], v[cICortaA], v[cIDescA], v[cIB], v[cICortaB], v[cIDescB],
                                    v[cIC], v[cICortaC], v[cIDescC]};
        // Same order as the hidden names in camposListaDia. The weekday runs from 1 (Monday) to 7
        // (Sunday), and the statuses are passed on raw.
        const QVariantList oculto = {v[cFecha].toDate().dayOfWeek(), v[cSE], v[cSA], v[cSEC], v[cSSC],
                                     tipo(cIA, cITipoA), tipo(cIB, cITipoB), tipo(cIC, cITipoC),
                                     v[cNumAsistencia]};
        QVariantList fila;
        if (!faltan) {
            QString comida;
            // Meal time needs both marks: 13:00:00 to 13:45:30 is 2730000 ms, and the division by
            // 60000 drops the seconds, giving 45 minutes. qAbs keeps marks in reverse order from
            // giving a negative time. With one mark missing the text is "00:00".
            if (conFila)
                comida = v[cSEC].toString() == QLatin1String("S") && v[cSSC].toString() == QLatin1String("S")
                    ? MinutosAHoras(quint32(
                          qAbs(v[cRegComida].toDateTime().msecsTo(v[cRegFinComida].toDateTime())) / 60000))
                    : QStringLiteral("00:00");
            // Must follow the 25 leading names of YaLlegaron. The Horario fields take the times
            // kept in the attendance row, the Plan fields those of the schedule now planned, so
            // the two can differ.
            fila = {v[cFecha], v[cClave], v[cNombre], marca(cRegEntrada, cSE), marca(cRegSalida, cSA),
                    minutos(v[cTrabajados]), minutos(v[cRetardo]), minutos(v[cTolerancia]), minutos(v[cExtra]),
                    minutos(v[cExtraAut]), v[cICortaA], v[cICortaB], v[cICortaC], marca(cRegComida, cSEC),
                    marca(cRegFinComida, cSSC), comida, v[cClaveHorarioA], hhmm(v[cAEntrada]), hhmm(v[cASalida]),
                    hhmm(v[cAComida]), hhmm(v[cAFinComida]), hhmm(v[cHEntrada]), hhmm(v[cHSalida]),
                    hhmm(v[cHComida]), hhmm(v[cHFinComida])};
        } else {
            // A missing employee may have no attendance row, so times, tolerance and key come from
            // the planned schedule. These 13 values follow the names of the missing lists.
            fila = {v[cFecha], v[cClave], v[cNombre], hhmm(v[cHEntrada]), minutos(v[cHTolerancia]),
                    hhmm(v[cHSalida]), hhmm(v[cHComida]), hhmm(v[cHFinComida]), v[cClaveHorarioP],
                    v[cDescHorario], v[cICortaA], v[cICortaB], v[cICortaC]};
        }
        // Appended for both layouts in this order, which brings the row to the 43 or 31 values
        // that camposListaDia names.
        fila << incid << oculto;
        out.filas.push_back(fila);
    }
    return out;
}

} // namespace tarvex::attendance
