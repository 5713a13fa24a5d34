// The day adjustment: loading the day, editing it in memory, and writing it
// back through the attendance engine.
#include "attendance/logic/ajuste_dia.h"

#include "core/logic/audit.h"
#include "core/logic/login_state.h"
#include "core/logic/restriction.h"
#include "shared/db/session.h"
#include "shared/textlog.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace tarvex::attendance {

using engine::THorario;

namespace {

// Status values of a mark: S when a punch is held by it, N when none is. Asigna sets S, Quita goes
// back to N.
const QString S = QStringLiteral("S");
const QString N = QStringLiteral("N");

// Punch type of each mark (MarcaAjuste order) and its text.
constexpr int kTipoMarca[4] = {engine::MarcaEntrada, engine::MarcaSalida, engine::MarcaEntradaComida,
                               engine::MarcaSalidaComida};

// Text for a punch whose type Asigna or Quita has just changed in memory; punches read from the
// database bring their text from the TipoChecada table instead. MarcaNoValida has no case of its
// own and takes the default text.
QString descripcionTipo(int tipo)
{
    switch (tipo) {
    case engine::MarcaEntrada: return QStringLiteral("Entrada");
    case engine::MarcaEntradaComida: return QStringLiteral("Comida (Inicio)");
    case engine::MarcaSalida: return QStringLiteral("Salida");
    case engine::MarcaSalidaComida: return QStringLiteral("Comida (Fin)");
    default: return QStringLiteral("No Válida");
    }
}

// Indexed by mark, so the order must stay that of kTipoMarca; Asigna returns the text when the
// mark already holds a punch.
const char* const kYaAsignada[4] = {"La entrada ya esta asignada", "La salida ya esta asignada",
                                    "La entrada de comida ya esta asignada", "La salida de comida ya esta asignada"};

int minutos(const QDateTime& a, const QDateTime& b) { return int(engine::MinutosEntre(a, b)); }

// The schedule columns read with every turn, in this order.
#define HORARIO_COLS                                                                                            \
    "H.EntradaAntes, H.EntradaDespues, H.SalidaAntes, H.SalidaDespues, H.EntradaComidaAntes, "                  \
    "H.EntradaComidaDespues, H.SalidaComidaAntes, H.SalidaComidaDespues, H.Tolerancia, H.DescripcionHorario"

// Columns 0 to 15 must keep the positions they have in Q_ASISTENCIA_DIA, because turnoDeFila reads
// both by index: key, type, four times, eight windows, tolerance, description. The LEFT JOIN keeps
// a plan row whose schedule does not exist; its null columns then read as type 0 and times of
// 00:00.
const char* const Q_PLAN_DIA =
    "SELECT P.ClaveHorario, H.Tipo, H.Entrada, H.Salida, H.EntradaComida, H.SalidaComida, " HORARIO_COLS
    " FROM PlanAsistenciaDetalle P LEFT JOIN Horarios H ON H.ClaveHorario = P.ClaveHorario"
    " WHERE P.ClavePlan = ? AND P.Fecha = ? ORDER BY H.Entrada, P.ID";

// Read by position in TraeDia and recalcula: after the 16 common columns come the punch times (16
// to 19), their statuses (20 to 23) and NumAsistencia (24). Inserting a column in the middle
// shifts those indexes, and any added column also takes part in the comparison of diaCambiado.
const char* const Q_ASISTENCIA_DIA =
    "SELECT A.ClaveHorario, A.Tipo, A.Entrada, A.Salida, A.EntradaComida, A.SalidaComida, "
    "A.EntradaAntes, A.EntradaDespues, A.SalidaAntes, A.SalidaDespues, A.EntradaComidaAntes, "
    "A.EntradaComidaDespues, A.SalidaComidaAntes, A.SalidaComidaDespues, A.Tolerancia, H.DescripcionHorario, "
    "A.RegistroEntrada, A.RegistroSalida, A.RegistroEntradaComida, A.RegistroSalidaComida, "
    "A.StatusEntrada, A.StatusSalida, A.StatusEntradaComida, A.StatusSalidaComida, A.NumAsistencia"
    " FROM Asistencia A LEFT JOIN Horarios H ON H.ClaveHorario = A.ClaveHorario"
    " WHERE A.ClaveEmpleado = ? AND A.Fecha = ? ORDER BY A.Entrada, A.NumAsistencia";

// The punch list of one date; its Status column is the sixth.
const char* const Q_CHECADAS_DIA =
    "SELECT C.Fecha, C.TipoChecada, T.DescripcionTipoChecada, C.NumChecada, C.ID, C.Status FROM Checadas C "
    "LEFT JOIN TipoChecada T ON T.TipoChecada = C.TipoChecada "
    "WHERE C.ID = ? AND C.Fecha >= ? AND C.Fecha < ? ORDER BY C.Fecha, C.NumChecada";
// Zero-based position, used by CambiaStatus to patch the rows kept for the comparison.
constexpr int kColStatusChecada = 5;

// Reduces a stored time to hours and minutes, so 08:30:45 becomes 08:30, and a null becomes 00:00.
// Edited times are cut the same way in CambiaHora, which keeps both comparable.
QTime horaDe(const QVariant& v)
{
    if (v.isNull())
        return QTime(0, 0);
    // The column may arrive as a plain time or as a date with time; only the time of day is kept
    // in either case.
    const QTime t = v.typeId() == QMetaType::QTime ? v.toTime() : v.toDateTime().time();
    return QTime(t.hour(), t.minute());
}

// Every column of the query's current row.
QVariantList valoresDe(const QSqlQuery& q)
{
    // Values are copied out of the query so that the rows can outlive it and be compared whole
    // with a later reading.
    QVariantList v;
    const int n = q.record().count();
    v.reserve(n);
    for (int i = 0; i < n; ++i)
        v << q.value(i);
    return v;
}

// The common part of a plan row and an attendance row: type, four times,
// eight windows, tolerance and description.
TurnoAjuste turnoDeFila(const QVariantList& r)
{
    TurnoAjuste t;
    t.ClaveHorario = r.value(0).toInt();
    // A null type, as a plan row without its schedule gives, is taken as type 0.
    t.Tipo = AjusteDia::textoTipo(r.value(1).isNull() ? 0 : r.value(1).toInt());
    // Marks start without a punch; for stored rows TraeDia then fills Registro and Status from the
    // extra columns that a plan row does not have.
    for (int m = 0; m < 4; ++m) {
        t.Hora[m] = horaDe(r.value(2 + m));
        t.Registro[m] = AjusteDia::sinRegistro();
        t.Status[m] = N;
    }
    for (int i = 0; i < 8; ++i)
        t.Ventanas[i] = r.value(6 + i).toInt();
    t.Tolerancia = r.value(14).toInt();
    t.Descripcion = r.value(15).toString().trimmed();
    return t;
}

} // namespace

// The engine receives the same session object, which lets Aplicar mix its own statements with
// engine calls in one transaction.
AjusteDia::AjusteDia(db::Session& session, const TextLog& log, core::AuditTrail& audit, const core::LoginState& state)
    : m_session(session), m_log(log), m_audit(audit), m_state(state), m_engine(session, log)
{
}

AjusteDia::~AjusteDia() = default;

// Placeholder kept in Registro while a mark has no punch. It is a valid date, not a null one, so
// horarioDe can hand it to the engine like any other value.
QDateTime AjusteDia::sinRegistro() { return QDateTime(QDate(1980, 1, 1), QTime(0, 0)); }

// TurnoAjuste holds its type as this text and the code compares turns by it, so each spelling must
// come from here. An unknown number gives "?".
QString AjusteDia::textoTipo(int tipo)
{
    switch (tipo) {
    case engine::TipoNormal: return QStringLiteral("Normal");
    case engine::TipoAbierto: return QStringLiteral("Abierto");
    case engine::TipoControlAsistencia: return QStringLiteral("Control de Asistencia");
    case engine::TipoDescanso: return QStringLiteral("Descanso");
    default: return QStringLiteral("?");
    }
}

// Inverse of textoTipo, found by trying each type from TipoNormal to TipoDescanso. Text that
// matches none of them, "?" included, counts as Normal.
int AjusteDia::tipoDeTexto(const QString& tipo)
{
    for (int t = engine::TipoNormal; t <= engine::TipoDescanso; ++t)
        if (tipo == textoTipo(t))
            return t;
    return engine::TipoNormal;
}

// Derived text, to be recomputed whenever the type or a time changes. For a Normal turn 08:00 to
// 17:00 is the same day and 22:00 to 06:00 the next; equal times also count as the next day. Other
// types have no text.
QString AjusteDia::salidaDia(const TurnoAjuste& t)
{
    if (t.Tipo != textoTipo(engine::TipoNormal))
        return QString();
    return t.Hora[AjSalida] <= t.Hora[AjEntrada] ? QStringLiteral("Al Día Siguiente") : QStringLiteral("El Mismo Día");
}

// The area text brings its own "|" separators, since nothing is put between the parts here.
void AjusteDia::log(const QString& area, const QString& mensaje)
{
    m_log.RegistraBitacoraArchivo(m_log.sello() + area + mensaje);
}

void AjusteDia::audita(const QString& texto)
{
    m_audit.RegBitacora(ClaveConcepto, sOrigenAjuste + QStringLiteral(": ") + texto);
}

// Counts the employee under two conditions, its key and the restriction of the current login, so a
// count of 0 covers both an employee that does not exist and one this login may not see.
bool AjusteDia::empleadoPermitido(int claveEmpleado)
{
    core::Condiciones w;
    w.add(QStringLiteral("E.ClaveEmpleado = ?"), {claveEmpleado});
    w.add(core::restriccionEmpleados(m_state, QStringLiteral("E")));
    QString error;
    const QVariant n = m_session.scalar(QStringLiteral("SELECT COUNT(*) FROM Empleados E") + w.where(), w.values(), &error);
    if (!error.isEmpty())
        log(QStringLiteral("|Empleado|Error al leer la tabla Empleados|Error: |"), error);
    return n.toInt() > 0;
}

// Returns 0 both when the employee is not permitted and when no plan is assigned, as a null
// converts to 0.
int AjusteDia::TraePlan(int claveEmpleado)
{
    if (!empleadoPermitido(claveEmpleado))
        return 0;
    QString error;
    const QVariant v = m_session.scalar(QStringLiteral("SELECT ClavePlan FROM Empleados WHERE ClaveEmpleado = ?"),
                                        {claveEmpleado}, &error);
    if (!error.isEmpty())
        log(QStringLiteral("|Empleado|Error al leer la tabla Empleados|Error: |"), error);
    return v.toInt();
}

// The list is emptied before the query runs, so after a failure it holds no rows from an earlier
// reading. The SQL is decoded as Latin-1, which suits the plain ASCII constants passed in.
bool AjusteDia::leeFilas(const char* sql, const QVariantList& valores, QList<QVariantList>* filas, QString* error)
{
    filas->clear();
    QSqlQuery q;
    if (!m_session.select(q, QString::fromLatin1(sql), valores, error))
        return false;
    while (q.next())
        *filas << valoresDe(q);
    return true;
}

// TraeDia and diaCambiado both read through here, so the two lists have the same columns and the
// same sort order and can be compared directly.
bool AjusteDia::leeAsistenciaDia(QList<QVariantList>* filas, QString* error)
{
    return leeFilas(Q_ASISTENCIA_DIA, {m_empleado, m_fecha.date()}, filas, error);
}

// The range is half open: from 00:00 of the date up to, but without, 00:00 of the next day. A
// punch at 23:59:59 belongs to the date and one at midnight to the following one.
bool AjusteDia::leeChecadas(const QDate& fecha, QList<QVariantList>* filas, QString* error)
{
    return leeFilas(Q_CHECADAS_DIA, {m_empleado, QDateTime(fecha, QTime(0, 0)), QDateTime(fecha.addDays(1), QTime(0, 0))},
                    filas, error);
}

// Must run before the other operations: it sets the employee, plan and date they work on, and
// m_permitido, which the writing methods check first. Without permission the turns stay empty and
// the result is false.
bool AjusteDia::TraeDia(int claveEmpleado, int clavePlan, const QDate& fecha)
{
    // Set before any reading, because leeAsistenciaDia takes the employee and the date from these
    // members.
    m_empleado = claveEmpleado;
    m_plan = clavePlan;
    m_fecha = QDateTime(fecha, QTime(0, 0));
    m_turnos.clear();
    m_diaLeido.clear();
    m_permitido = empleadoPermitido(claveEmpleado);
    if (!m_permitido)
        return false;

    QList<TurnoAjuste> plan;
    QList<TurnoAjuste> filas;
    {
        QList<QVariantList> leidas;
        QString error;
        if (!leeFilas(Q_PLAN_DIA, {clavePlan, fecha}, &leidas, &error))
            log(QStringLiteral("|Existe Plan|Error al consultar la tabla Checadas|Error: "), error);
        for (const QVariantList& r : leidas)
            plan << turnoDeFila(r);
    }
    {
        // What is read here is what "Aplicar" compares the day with before
        // it writes.
        QString error;
        if (!leeAsistenciaDia(&m_diaLeido, &error))
            log(QStringLiteral("|Existe Asistencia|Error al consultar la tabla Checadas|Error: "), error);
        for (const QVariantList& r : std::as_const(m_diaLeido)) {
            TurnoAjuste t = turnoDeFila(r);
            for (int m = 0; m < 4; ++m) {
                t.Status[m] = r.value(20 + m).toString().trimmed();
                if (t.Status[m].isEmpty())
                    t.Status[m] = N;
                // The punch time is taken only when the status is S; otherwise the placeholder
                // from turnoDeFila stays.
                if (t.Status[m] == S)
                    t.Registro[m] = r.value(16 + m).toDateTime();
            }
            filas << t;
        }
    }

    // With nothing stored, the day is shown as planned and without punches.
    if (filas.isEmpty()) {
        m_turnos = plan;
    } else if (plan.isEmpty()) {
        // A day without plan turns (found by the schedule detection, or whose
        // plan changed) is shown as it is stored.
        m_turnos = filas;
    } else {
        // Each plan turn completed from the stored row of its schedule.
        for (TurnoAjuste p : plan) {
            for (int i = 0; i < filas.size(); ++i) {
                if (filas[i].ClaveHorario == p.ClaveHorario) {
                    // The stored row has no description when its schedule was not found by the
                    // join, so the plan turn's text fills in.
                    if (filas[i].Descripcion.isEmpty())
                        filas[i].Descripcion = p.Descripcion;
                    // Taking the row out of the list keeps it from being matched twice. If the
                    // plan has schedule 5 in two turns and two rows are stored for it, the first
                    // turn gets the first row and the second turn the other.
                    p = filas.takeAt(i);
                    break;
                }
            }
            m_turnos << p;
        }
    }
    for (int i = 0; i < m_turnos.size(); ++i) {
        // A position counted from 1 and given anew at each load, not a database key; escribeTurnos
        // quotes it in its error text.
        m_turnos[i].ID = i + 1;
        m_turnos[i].SelectHorario = QStringLiteral("Ok");
        m_turnos[i].SalidaDia = salidaDia(m_turnos[i]);
    }
    return true;
}

// Loads the punches of a date that may differ from the day being adjusted, for example the next
// day for a night turn's exit. TraeDia has to run first, as it sets the employee and the
// permission. m_checadas is the copy that gets edited, m_checadasLeidas the rows as read; both
// share one order, so an index means the same punch in each.
void AjusteDia::OpenDataChecadas(const QDate& fecha)
{
    m_fechaChecadas = fecha;
    m_checadas.clear();
    m_checadasLeidas.clear();
    if (!m_permitido)
        return;
    QString error;
    if (!leeChecadas(fecha, &m_checadasLeidas, &error)) {
        log(QStringLiteral("|Consultar Registros|Error al leer la tabla|Error: |"), error);
        m_mensajes << QStringLiteral("Consultar Registros|Error al leer la tabla|Error: |") + error;
        return;
    }
    for (const QVariantList& r : std::as_const(m_checadasLeidas)) {
        ChecadaAjuste c;
        c.Fecha = r.value(0).toDateTime();
        c.TipoChecada = r.value(1).toInt();
        c.DescripcionTipoChecada = r.value(2).toString().trimmed();
        c.NumChecada = r.value(3).toInt();
        c.ID = r.value(4).toInt();
        // The stored status is inverted: 0 means active. The methods that write it turn the flag
        // back the same way.
        c.activo = r.value(5).toInt() == 0;
        m_checadas << c;
    }
}

// Rereads the attendance rows and the punch list and compares them with what was loaded. The
// return value only says whether the reading worked; the answer is in cambiado, which stays
// untouched on failure. If a terminal adds a punch to a list of four, the five rows read now
// differ and the day counts as changed.
bool AjusteDia::diaCambiado(bool* cambiado, QString* error)
{
    QList<QVariantList> dia;
    QList<QVariantList> checadas;
    if (!leeAsistenciaDia(&dia, error) || !leeChecadas(m_fechaChecadas, &checadas, error))
        return false;
    *cambiado = dia != m_diaLeido || checadas != m_checadasLeidas;
    return true;
}

// A day of several turns may only mix Normal and Descanso. When the type is not editable the full
// list is given, so that the current type is still among the choices.
QStringList AjusteDia::tiposPermitidos() const
{
    const QStringList todos{textoTipo(0), textoTipo(1), textoTipo(2), textoTipo(3)};
    if (m_turnos.size() <= 1 || !tipoEditable())
        return todos;
    return {textoTipo(engine::TipoNormal), textoTipo(engine::TipoDescanso)};
}

// A single turn can take any type. With several, the first turn decides: if it is Abierto or
// Control de Asistencia, the type is locked.
bool AjusteDia::tipoEditable() const
{
    if (m_turnos.size() <= 1)
        return true;
    const int t = tipoDeTexto(m_turnos.first().Tipo);
    return t != engine::TipoAbierto && t != engine::TipoControlAsistencia;
}

void AjusteDia::CambiaTipo(int fila, const QString& tipo)
{
    if (fila < 0 || fila >= m_turnos.size())
        return;
    TurnoAjuste& t = m_turnos[fila];
    t.Tipo = tipo;
    // A rest day has no times, so the hours, windows and tolerance go to zero and no mark stays
    // registered.
    if (tipo == textoTipo(engine::TipoDescanso)) {
        for (int m = 0; m < 4; ++m) {
            t.Hora[m] = QTime(0, 0);
            t.Status[m] = N;
        }
        t.Tolerancia = 0;
        t.Ventanas.fill(0);
    }
    // Done last, because the text depends on both the type and the times changed above.
    t.SalidaDia = salidaDia(t);
}

void AjusteDia::CambiaHora(int fila, int marca, const QTime& hora)
{
    if (fila < 0 || fila >= m_turnos.size() || marca < 0 || marca > 3)
        return;
    m_turnos[fila].Hora[marca] = QTime(hora.hour(), hora.minute());
    m_turnos[fila].SalidaDia = salidaDia(m_turnos[fila]);
}

// Windows go in pairs, minutes before and after: 0 and 1 for the entry, 2 and 3 for the exit, 4
// and 5 for the meal start, 6 and 7 for the meal end. horarioDe relies on this order.
void AjusteDia::CambiaVentana(int fila, int ventana, int minutos)
{
    if (fila < 0 || fila >= m_turnos.size() || ventana < 0 || ventana > 7)
        return;
    m_turnos[fila].Ventanas[ventana] = minutos;
}

// Copies a schedule's values into a turn in memory. The text returned is a refusal to be shown to
// the user; it is empty otherwise, also when the row is out of range or the schedule is not found.
QString AjusteDia::TraeHorario(int fila, int claveHorario)
{
    if (fila < 0 || fila >= m_turnos.size())
        return QString();
    QSqlQuery q;
    QString error;
    if (!m_session.select(q, QStringLiteral("SELECT H.ClaveHorario, H.Tipo, H.Entrada, H.Salida, H.EntradaComida, "
                                            "H.SalidaComida, " HORARIO_COLS " FROM Horarios H WHERE H.ClaveHorario = ?"),
                          {claveHorario}, &error)
        || !q.next()) {
        if (!error.isEmpty())
            log(QStringLiteral("|Horarios|Error al leer la tabla Horarios|Error: |"), error);
        return QString();
    }
    const int tipo = q.value(1).toInt();
    // Same rule as tiposPermitidos: with more than one turn, only Normal and Descanso may be
    // chosen.
    if (m_turnos.size() > 1 && tipo != engine::TipoNormal && tipo != engine::TipoDescanso)
        return QStringLiteral("Solo se permiten cambios a horario Normal o Descanso");
    // The query lists its columns in the layout turnoDeFila expects, which is why it builds on
    // HORARIO_COLS.
    const TurnoAjuste h = turnoDeFila(valoresDe(q));
    TurnoAjuste& t = m_turnos[fila];
    t.Descripcion = h.Descripcion;
    t.Hora = h.Hora;
    t.Tipo = textoTipo(tipo);
    if (tipo == engine::TipoNormal) {
        t.SalidaDia = salidaDia(t);
        t.Tolerancia = h.Tolerancia;
        for (int i = 0; i < 4; ++i)
            t.Ventanas[i] = h.Ventanas[i];
    } else {
        t.SalidaDia.clear();
        t.Tolerancia = 0;
        for (int i = 0; i < 4; ++i)
            t.Ventanas[i] = 0;
    }
    t.SelectHorario = QStringLiteral("Ok");
    return QString();
}

// Links a punch to a mark in memory only; Aplicar writes it. A text comes back when there is no
// turn to assign to or the mark is taken. An index outside the marks or the punch list is ignored
// with an empty text.
QString AjusteDia::Asigna(int fila, int marca, int checada)
{
    if (m_turnos.isEmpty() || fila < 0 || fila >= m_turnos.size())
        return QStringLiteral("Defina un Horario");
    if (marca < 0 || marca > 3)
        return QString();
    // A taken mark is not overwritten: Quita must free it first, so that the type of the old punch
    // is reset too.
    if (m_turnos[fila].registrada(marca))
        return QString::fromUtf8(kYaAsignada[marca]);
    if (checada < 0 || checada >= m_checadas.size())
        return QString();
    ChecadaAjuste& c = m_checadas[checada];
    // A punch holds one mark only: it leaves the first mark that holds it.
    [&] {
        // The lambda lets one return leave both loops. The punch is recognised by its date and
        // time, the only thing a mark keeps of it. If 08:02 is the entry of turn 1 and is now
        // assigned as the exit of turn 2, turn 1 goes back to N and the placeholder before turn 2
        // receives S and 08:02.
        for (TurnoAjuste& t : m_turnos)
            for (int m : {AjEntrada, AjSalida, AjEntradaComida, AjSalidaComida})
                if (t.registrada(m) && t.Registro[m] == c.Fecha) {
                    t.Status[m] = N;
                    t.Registro[m] = sinRegistro();
                    return;
                }
    }();
    // The punch takes the type of its new mark, so that escribeChecadas stores the same link the
    // turn shows.
    c.TipoChecada = kTipoMarca[marca];
    c.DescripcionTipoChecada = descripcionTipo(c.TipoChecada);
    m_turnos[fila].Status[marca] = S;
    m_turnos[fila].Registro[marca] = c.Fecha;
    return QString();
}

// Frees a mark and makes its punch not valid, both together. The punch is looked up in the loaded
// list, from which escribeChecadas later writes the type; if it is not there, neither side
// changes.
void AjusteDia::Quita(int fila, int marca)
{
    if (fila < 0 || fila >= m_turnos.size() || marca < 0 || marca > 3 || !m_turnos[fila].registrada(marca))
        return;
    TurnoAjuste& t = m_turnos[fila];
    for (ChecadaAjuste& c : m_checadas) {
        if (c.Fecha == t.Registro[marca]) {
            c.TipoChecada = engine::MarcaNoValida;
            c.DescripcionTipoChecada = descripcionTipo(c.TipoChecada);
            t.Status[marca] = N;
            t.Registro[marca] = sinRegistro();
            return;
        }
    }
}

// Unlike the other edits, this one is written at once in its own transaction and does not wait for
// Aplicar.
bool AjusteDia::CambiaStatus(int checada, bool activo)
{
    if (!m_permitido || checada < 0 || checada >= m_checadas.size())
        return false;
    ChecadaAjuste& c = m_checadas[checada];
    QString error;
    if (!m_session.execInTransaction(QStringLiteral("UPDATE Checadas SET Status = ? WHERE NumChecada = ? AND ID = ?"),
                                     {activo ? 0 : 1, c.NumChecada, m_empleado}, &error)) {
        log(QStringLiteral("|Ajuste Día|Error actualizar el Status de Checadas|Error: |"), error);
        m_mensajes << QStringLiteral("Error actualizar el Status: ") + error;
        return false;
    }
    // Memory follows only after the database accepted the change, so a failed update leaves the
    // list showing the stored state.
    c.activo = activo;
    // Written by this window: not a change made by someone else.
    if (checada < m_checadasLeidas.size())
        m_checadasLeidas[checada][kColStatusChecada] = activo ? 0 : 1;
    audita(QStringLiteral(" Cambió Status Checada"));
    return true;
}

// Opens no transaction itself; each caller runs it inside one, so the deletion is undone if a
// later step of that transaction fails.
bool AjusteDia::borraDia(const QDate& fecha, QString* error)
{
    return m_session.exec(QStringLiteral("DELETE FROM Asistencia WHERE ClaveEmpleado = ? AND Fecha = ?"),
                          {m_empleado, fecha}, error);
}

// Turns an edited turn into the engine's form: times of day become dated times, and the mark and
// window arrays are spread over named fields.
THorario AjusteDia::horarioDe(const TurnoAjuste& t) const
{
    THorario h = THorario::sinMarcas(m_fecha);
    const QDate d = m_fecha.date();
    h.ID = m_empleado;
    h.Tipo = t.Tipo;
    h.TipoInt = tipoDeTexto(t.Tipo);
    auto marca = [&](int m) {
        // A mark with an earlier hour than the entry falls on the next day. With an entry at
        // 22:00, a meal at 23:30 stays on the date, while an exit at 06:00 moves to the following
        // day because 6 is less than 22.
        const bool siguiente = m != AjEntrada && t.Hora[m].hour() < t.Hora[AjEntrada].hour();
        return QDateTime(siguiente ? d.addDays(1) : d, t.Hora[m]);
    };
    h.Entrada = marca(AjEntrada);
    h.Salida = marca(AjSalida);
    h.EntradaComida = marca(AjEntradaComida);
    h.SalidaComida = marca(AjSalidaComida);
    h.RegistroEntrada = t.Registro[AjEntrada];
    h.RegistroSalida = t.Registro[AjSalida];
    h.RegistroEntradaComida = t.Registro[AjEntradaComida];
    h.RegistroSalidaComida = t.Registro[AjSalidaComida];
    h.StatusEntrada = t.Status[AjEntrada];
    h.StatusSalida = t.Status[AjSalida];
    h.StatusEntradaComida = t.Status[AjEntradaComida];
    h.StatusSalidaComida = t.Status[AjSalidaComida];
    h.Tolerancia = t.Tolerancia;
    h.ClaveHorario = t.ClaveHorario;
    h.DescripcionHorario = t.Descripcion;
    h.ClaveCalendario = 0;
    h.ClavePlan = m_plan;
    h.EntradaAntes = t.Ventanas[0];
    h.EntradaDespues = t.Ventanas[1];
    h.SalidaAntes = t.Ventanas[2];
    h.SalidaDespues = t.Ventanas[3];
    h.EntradaComidaAntes = t.Ventanas[4];
    h.EntradaComidaDespues = t.Ventanas[5];
    h.SalidaComidaAntes = t.Ventanas[6];
    h.SalidaComidaDespues = t.Ventanas[7];
    // Taken from the dated times, not the times of day, so 22:00 to 06:00 gives 480 minutes and
    // not a negative number.
    h.MinutosPorTrabajar = minutos(h.Entrada, h.Salida);
    h.MinutosParaComida = minutos(h.EntradaComida, h.SalidaComida);
    return h;
}

// Stops at the first turn that fails; the false result makes Aplicar's transaction fail as a
// whole.
bool AjusteDia::escribeTurnos(QString* error)
{
    for (const TurnoAjuste& t : m_turnos) {
        if (!m_engine.InsertAsistenciaModificado(m_empleado, horarioDe(t), m_fecha)) {
            // A text already present is kept, as it was set closer to the cause.
            if (error && error->isEmpty())
                *error = QStringLiteral("Error al insertar el horario ") + QString::number(t.ID);
            return false;
        }
    }
    return true;
}

// Writes status and type of every punch in the loaded list, changed or not. It relies on the
// caller's transaction, so a failure halfway does not leave part of the list updated.
bool AjusteDia::escribeChecadas(QString* error)
{
    for (const ChecadaAjuste& c : m_checadas) {
        if (!m_session.exec(QStringLiteral("UPDATE Checadas SET Status = ?, TipoChecada = ? WHERE NumChecada = ? AND ID = ?"),
                            {c.activo ? 0 : 1, c.TipoChecada, c.NumChecada, m_empleado}, error)) {
            log(QStringLiteral("|Ajuste Checadas|Error actualizar el Status de Checadas|Error: |"), error ? *error : QString());
            m_mensajes << QStringLiteral("Error actualizar el Status: ") + (error ? *error : QString());
            return false;
        }
    }
    return true;
}

QString AjusteDia::Valida() const { return ValidaTurnos(m_turnos, m_fecha.date()); }

// Returns the text of the first problem found, or an empty one if the day is acceptable. It
// depends only on its arguments, not on a loaded AjusteDia. Turns that are not Normal are skipped,
// as they have no fixed times to check.
QString ValidaTurnos(const QList<TurnoAjuste>& turnos, const QDate& d)
{
    const QString fmt = QStringLiteral("dd/MM/yyyy HH:mm:ss");
    for (const TurnoAjuste& t : turnos) {
        if (t.Tipo != AjusteDia::textoTipo(engine::TipoNormal))
            continue;
        // Times of day as the user typed them, on the day and (when earlier)
        // on the next one.
        auto despues = [&](int a, int b) {
            const QDateTime x(d, t.Hora[a]);
            QDateTime y(d, t.Hora[b]);
            // For 22:00 and 06:00 the second time moves to the next day, giving 480 minutes. Equal
            // times are not moved and give 0.
            if (t.Hora[a] > t.Hora[b])
                y = y.addDays(1);
            return std::pair{x, y};
        };
        const auto [ent, sal] = despues(AjEntrada, AjSalida);
        // Equal entry and exit times give 0 minutes and are refused here, as is 08:00 to 08:04.
        if (minutos(ent, sal) < 5)
            return QStringLiteral("El tiempo entre la entrada y la salida no es válido");
        const auto [com, finCom] = despues(AjEntradaComida, AjSalidaComida);
        // 13:00 to 16:00 is exactly 180 minutes and passes; one minute more is refused. A turn
        // without a meal, with both times at 00:00, gives 0 and passes too.
        if (minutos(com, finCom) > 180)
            return QStringLiteral("El tiempo entre comidas no puede ser mayor de 3 horas");
        struct Caso { int marca; QDateTime plan; int antes, despues; const char* texto; const char* fin; };
        const Caso casos[] = {
            {AjEntrada, ent, t.Ventanas[0], t.Ventanas[1], "El registro de entrada ", " no es válido"},
            {AjSalida, sal, t.Ventanas[2], t.Ventanas[3], "El registro de salida ", " no es válida"},
            {AjEntradaComida, com, t.Ventanas[4], t.Ventanas[5], "El registro de entrada comida ", " no es válido"},
            {AjSalidaComida, finCom, t.Ventanas[6], t.Ventanas[7], "El registro de salida comida ", " no es válida"},
        };
        // Only marks that hold a punch are tested, each against the window around its planned
        // time; the message quotes that planned time.
        for (const Caso& c : casos)
            if (t.registrada(c.marca) && !engine::EnRango(c.antes, c.despues, c.plan, t.Registro[c.marca]))
                return QString::fromUtf8(c.texto) + c.plan.toString(fmt) + QString::fromUtf8(c.fin);
    }
    return QString();
}

// Recalculates the day after Aplicar has stored turns with assigned punches. The rows are read
// back from the database instead of using m_turnos, because CalculaDia needs the NumAsistencia of
// each newly inserted row.
void AjusteDia::recalcula()
{
    const engine::TTiempoExtra te = m_engine.GetTiempoExtra(m_empleado);
    engine::TRetardos r;
    struct Fila { int num; THorario h; };
    // All rows are collected before the first calculation, so the query is finished by the time
    // CalculaDia works on the day.
    QList<Fila> filas;
    QString error;
    {
        QSqlQuery q;
        const bool ok = m_session.select(q, QStringLiteral("SELECT ControlDeRetardos, NumeroDeRetardos, PeriodoRetardos "
                                                           "FROM Empleados WHERE ClaveEmpleado = ?"),
                                         {m_empleado}, &error);
        if (ok && q.next()) {
            r.ControlDeRetardos = q.value(0).toInt();
            r.NumeroDeRetardos = q.value(1).toInt();
            r.PeriodoRetardos = q.value(2).toInt();
        }
        if (!ok) {
            log(QStringLiteral("|Calcula Horario|Error al Calcular Horario|Error: |"), error);
            return;
        }
    }
    {
        QSqlQuery q;
        if (!m_session.select(q, QString::fromLatin1(Q_ASISTENCIA_DIA), {m_empleado, m_fecha.date()}, &error)) {
            log(QStringLiteral("|Calcula Horario|Error al Calcular Horario|Error: |"), error);
            return;
        }
        while (q.next()) {
            THorario h = THorario::sinMarcas(m_fecha);
            h.ID = m_empleado;
            h.TipoInt = q.value(1).toInt();
            h.Entrada = q.value(2).toDateTime();
            h.Salida = q.value(3).toDateTime();
            h.EntradaComida = q.value(4).toDateTime();
            h.SalidaComida = q.value(5).toDateTime();
            h.EntradaComidaAntes = q.value(10).toInt();
            h.EntradaComidaDespues = q.value(11).toInt();
            h.SalidaComidaAntes = q.value(12).toInt();
            h.SalidaComidaDespues = q.value(13).toInt();
            h.Tolerancia = q.value(14).toInt();
            h.ClaveHorario = q.value(0).toInt();
            h.RegistroEntrada = q.value(16).toDateTime();
            h.RegistroSalida = q.value(17).toDateTime();
            h.RegistroEntradaComida = q.value(18).toDateTime();
            h.RegistroSalidaComida = q.value(19).toDateTime();
            h.StatusEntrada = q.value(20).toString().trimmed();
            h.StatusSalida = q.value(21).toString().trimmed();
            h.StatusEntradaComida = q.value(22).toString().trimmed();
            h.StatusSalidaComida = q.value(23).toString().trimmed();
            h.MinutosPorTrabajar = minutos(h.Entrada, h.Salida);
            h.MinutosParaComida = minutos(h.EntradaComida, h.SalidaComida);
            filas << Fila{q.value(24).toInt(), h};
        }
    }
    for (const Fila& f : filas)
        m_engine.CalculaDia(te, r, f.num, f.h);
}

// Frees the punches around the day from their marks and passes the active ones through the engine
// again in time order, so that the engine assigns them anew instead of the user. It needs the
// day's new or deleted rows to be committed already, and opens its own transactions.
void AjusteDia::reprocesa()
{
    struct Punch { QDateTime fecha; int tipo; int status; };
    // Collected first, because the loop below updates the very table this query reads.
    QList<Punch> punches;
    {
        QSqlQuery q;
        QString error;
        // Covers three days, since a night turn can own punches on a neighbouring date. For the
        // 10th it reads from the 9th at 00:00 up to, but without, the 12th at 00:00.
        if (!m_session.select(q, QStringLiteral("SELECT Fecha, TipoChecada, Status FROM Checadas "
                                                "WHERE ID = ? AND Fecha >= ? AND Fecha < ? ORDER BY Fecha, NumChecada"),
                              {m_empleado, QDateTime(m_fecha.date().addDays(-1), QTime(0, 0)),
                               QDateTime(m_fecha.date().addDays(2), QTime(0, 0))},
                              &error)) {
            log(QStringLiteral("|Horarios|Error al leer la tabla Horarios|Error: |"), error);
            return;
        }
        while (q.next())
            punches << Punch{q.value(0).toDateTime(), q.value(1).toInt(), q.value(2).toInt()};
    }
    engine::TRecordTerminal terminal;
    // No device is involved, so a fixed text takes the place of the terminal's data.
    terminal.Serial = terminal.Modelo = terminal.IP = QStringLiteral("Ajuste Día");
    for (const Punch& p : punches) {
        // A punch that is already not valid has no type to reset and skips this step.
        if (p.tipo != engine::MarcaNoValida) {
            QString error;
            // The type of the punch and the marks that hold it change in one transaction, so a
            // failure cannot free one without the other. Each punch has its own, so one failure
            // does not undo the rest.
            const bool ok = m_session.inTransaction(
                [&](QString* e) {
                    if (!m_session.exec(QStringLiteral("UPDATE Checadas SET TipoChecada = 0 WHERE ID = ? AND Fecha = ?"),
                                        {m_empleado, p.fecha}, e))
                        return false;
                    for (const char* m : {"Entrada", "EntradaComida", "Salida", "SalidaComida"}) {
                        // The mark name fills both places, giving for example StatusEntrada and
                        // RegistroEntrada. Only these four fixed names enter the SQL text; the
                        // values are bound.
                        const QString sql = QStringLiteral("UPDATE Asistencia SET Status%1 = 'N' WHERE ClaveEmpleado = ? "
                                                           "AND Registro%1 = ?").arg(QLatin1String(m));
                        if (!m_session.exec(sql, {m_empleado, p.fecha}, e))
                            return false;
                    }
                    return true;
                },
                &error);
            if (!ok) {
                log(QStringLiteral("|Ajuste Día Reprocesos|Error al consultar la tabla Asistencia|Error: "), error);
                m_mensajes << QStringLiteral("Error actualizar la asistencia: ") + error;
            }
        }
        // An inactive punch is freed from its mark above but is not registered again, so it stops
        // counting for the day.
        if (p.status == 0)
            m_engine.RegistraChecada(m_empleado, terminal, engine::OrigenManual, p.fecha);
    }
}

// Writes the edited day. A false result with an empty text means the employee is not permitted;
// otherwise the text tells why nothing was applied.
AjusteDia::Resultado AjusteDia::Aplicar()
{
    if (!m_permitido)
        return {false, QString()};
    if (m_turnos.isEmpty())
        return {false, QStringLiteral("Defina al menos un horario")};
    // Chooses between two ways. A single turn that is not Normal has no fixed times, so it skips
    // validation and its punches are assigned again by reprocesa. Any other day keeps the user's
    // assignments: it is validated, its punch list is written and only the calculation is redone.
    const bool unoNoNormal = m_turnos.size() == 1 && m_turnos.first().Tipo != textoTipo(engine::TipoNormal);
    if (!unoNoNormal) {
        const QString invalido = Valida();
        if (!invalido.isEmpty())
            return {false, invalido};
    }
    // The day's rows go and the new ones come in one transaction: a failure
    // leaves the day as it was. Under the employee's lock the day is read
    // again first: a punch registered since it was loaded (by a terminal or
    // another workstation) would be lost by writing back the turns as they
    // were read, so the day is reloaded instead and the user applies again.
    QString error;
    // Declared outside the lambda so that the code after the transaction can tell a changed day
    // from a database error.
    bool cambiado = false;
    const bool ok = m_engine.TransaccionEmpleado(
        m_empleado,
        [&](QString* e) {
            cambiado = false;
            if (!diaCambiado(&cambiado, e))
                return false;
            // Returning false ends the transaction before anything is deleted.
            if (cambiado)
                return false;
            if (!borraDia(m_fecha.date(), e)) {
                log(QStringLiteral("|Asistencia|Error al actualizar el Horario en la DB|Error: |"), e ? *e : QString());
                return false;
            }
            return escribeTurnos(e) && (unoNoNormal || escribeChecadas(e));
        },
        &error);
    if (!ok) {
        const QString texto = cambiado ? kDiaCambiado : QStringLiteral("Error al actualizar el Horario en la DB: ") + error;
        m_mensajes << texto;
        TraeDia(m_empleado, m_plan, m_fecha.date());
        // If no punch list was opened yet, the list of the adjusted day is loaded.
        OpenDataChecadas(m_fechaChecadas.isValid() ? m_fechaChecadas : m_fecha.date());
        return {false, texto};
    }
    // Both work on the stored rows, so they come after the transaction has succeeded.
    if (unoNoNormal)
        reprocesa();
    else
        recalcula();
    // The reload also renews the rows kept for comparison. Without it, the next Aplicar would take
    // this one's own writing for someone else's change.
    TraeDia(m_empleado, m_plan, m_fecha.date());
    OpenDataChecadas(m_fechaChecadas.isValid() ? m_fechaChecadas : m_fecha.date());
    audita(QStringLiteral(" Cambió Horario"));
    return {true, QString()};
}

// Drops the day's stored attendance and lets the engine build it again from the punches, which
// discards the edits in memory. It reloads on failure as well, because the lists were already
// emptied.
AjusteDia::Resultado AjusteDia::PlanOriginal()
{
    if (!m_permitido)
        return {false, QString()};
    m_turnos.clear();
    m_checadas.clear();
    QString error;
    if (!m_session.inTransaction([&](QString* e) { return borraDia(m_fecha.date(), e); }, &error)) {
        log(QStringLiteral("|Asistencia|Error al actualizar el Horario en la DB|Error: |"), error);
        const QString texto = QStringLiteral("Error al actualizar el Horario en la DB: ") + error;
        m_mensajes << texto;
        TraeDia(m_empleado, m_plan, m_fecha.date());
        OpenDataChecadas(m_fechaChecadas.isValid() ? m_fechaChecadas : m_fecha.date());
        return {false, texto};
    }
    reprocesa();
    TraeDia(m_empleado, m_plan, m_fecha.date());
    OpenDataChecadas(m_fechaChecadas.isValid() ? m_fechaChecadas : m_fecha.date());
    return {true, QString()};
}

// Works in two ways: with generarDia and a planned Normal turn it registers the four planned times
// of the date; in any other case it registers the single punch given by fecha and hora.
AjusteDia::Resultado AjusteDia::GenerarRegistro(const QDate& fecha, const QTime& hora, bool generarDia)
{
    if (!m_permitido)
        return {false, QString()};
    const QDateTime checada(fecha, QTime(hora.hour(), hora.minute()));
    engine::TRecordTerminal terminal;
    terminal.Serial = terminal.Modelo = terminal.IP = QStringLiteral("Ajuste Dia");
    const QString fmt = QStringLiteral("dd/MM/yyyy HH:mm");

    // The planned turn of the date: its type and four times.
    bool hayPlan = false;
    int tipo = 0;
    std::array<QTime, 4> horas;
    {
        QSqlQuery q;
        QString error;
        // The inner join leaves out plan rows without a schedule, and only the first row by P.ID
        // is used, even when the date has several turns.
        if (!m_session.select(q, QStringLiteral("SELECT H.Tipo, H.Entrada, H.Salida, H.EntradaComida, H.SalidaComida "
                                                "FROM PlanAsistenciaDetalle P JOIN Horarios H ON H.ClaveHorario = P.ClaveHorario "
                                                "WHERE P.ClavePlan = ? AND P.Fecha = ? ORDER BY P.ID"),
                              {m_plan, fecha}, &error))
            log(QStringLiteral("|Horarios|Error al leer la tabla Horarios|Error: |"), error);
        else if (q.next()) {
            hayPlan = true;
            tipo = q.value(0).toInt();
            for (int m = 0; m < 4; ++m)
                horas[m] = horaDe(q.value(1 + m));
        }
    }

    // The reload needed on several exits, so that the window shows what was really stored, whether
    // or not the registration worked.
    auto recarga = [&] {
        OpenDataChecadas(m_fechaChecadas.isValid() ? m_fechaChecadas : fecha);
        TraeDia(m_empleado, m_plan, m_fecha.date());
    };
    QString error;
    // Only a planned normal turn gives a day to generate: a date without a
    // plan has no times to make punches from.
    if (hayPlan && tipo == engine::TipoNormal && generarDia) {
        std::array<QDateTime, 4> marcas;
        // Here the full time is compared with the entry: with an entry at 22:00, a meal at 02:00
        // and an exit at 06:00 both go to the next day.
        for (int m = 0; m < 4; ++m)
            marcas[m] = QDateTime(m != AjEntrada && horas[m] < horas[AjEntrada] ? fecha.addDays(1) : fecha, horas[m]);
        // The old rows of the date go first, so that the punches registered below do not meet
        // marks that are already filled.
        if (!m_session.inTransaction([&](QString* e) { return borraDia(fecha, e); }, &error)) {
            log(QStringLiteral("|Asistencia|Error al actualizar el Horario en la DB|Error: |"), error);
            const QString texto = QStringLiteral("Error al actualizar el Horario en la DB: ") + error;
            m_mensajes << texto;
            return {false, texto};
        }
        QStringList fallidas;
        // A planned time that already has a punch is only reported, not counted as a failure. One
        // failed mark does not stop the others; the failed ones are gathered for the message.
        for (const QDateTime& m : marcas) {
            if (m_engine.ExisteChecada(m_empleado, m))
                m_mensajes << QStringLiteral("Registro o checada ya existe: ") + m.toString(fmt);
            else if (!m_engine.RegistraChecada(m_empleado, terminal, engine::OrigenManual, m))
                fallidas << m.toString(fmt);
        }
        const bool escritas = m_session.inTransaction([&](QString* e) { return escribeChecadas(e); }, &error);
        recarga();
        if (!fallidas.isEmpty() || !escritas) {
            QString texto = QStringLiteral("No se pudo registrar la checada: ") + fallidas.join(QStringLiteral(", "));
            if (!escritas)
                texto = QStringLiteral("Error actualizar el Status: ") + error;
            m_mensajes << texto;
            return {false, texto};
        }
        audita(QStringLiteral(" Registró Checadas"));
        return {true, QString()};
    }

    // Checked before anything is written, so a duplicate leaves both the database and the edited
    // list as they were.
    if (m_engine.ExisteChecada(m_empleado, checada))
        return {false, QStringLiteral("Ya existe un registro igual")};
    // Edits pending in the punch list are stored before the new punch, because the reload that
    // follows replaces the list and would lose them.
    if (!m_session.inTransaction([&](QString* e) { return escribeChecadas(e); }, &error)) {
        recarga();
        return {false, QStringLiteral("Error actualizar el Status: ") + error};
    }
    if (!m_engine.RegistraChecada(m_empleado, terminal, engine::OrigenManual, checada)) {
        const QString texto = QStringLiteral("No se pudo registrar la checada: ") + checada.toString(fmt);
        m_mensajes << texto;
        recarga();
        return {false, texto};
    }
    OpenDataChecadas(m_fechaChecadas.isValid() ? m_fechaChecadas : fecha);
    audita(QStringLiteral(" Registró Checadas"));
    TraeDia(m_empleado, m_plan, m_fecha.date());
    return {true, QString()};
}

} // namespace tarvex::attendance
