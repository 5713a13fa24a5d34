/*
 * Edits one attendance plan in memory and touches the stored copy only when Guardar or Suprimir is
 * called. TraeHorario or TraeCalendario chooses the source of turns, Aplicar fixes a date range
 * through calculaRango and merges dated copies of that source into filas, and Remover takes rows
 * out by the same range. Guardar validates the state and passes it to escribePlan, which replaces
 * the stored rows. The public fields are the state these steps share, so a source must be chosen
 * before Aplicar, and the rows must be sorted and numbered before Guardar. Three signals report
 * separately that the panel, the list or the calendar group changed.
 */
#include "schedules/logic/plan_asistencia.h"

#include "core/logic/audit.h"
#include "core/logic/rango_fechas.h"
#include "platform/ui/seams.h"
#include "schedules/calendar/calendar_rules.h"
#include "schedules/logic/calendarios.h"
#include "schedules/logic/turno_horario.h"
#include "shared/db/session.h"
#include "shared/textlog.h"

#include <QHash>
#include <algorithm>

namespace tarvex::schedules {

namespace {

const QString kArea = QStringLiteral("PlanAsistencia");
const QString kAreaAplica = QStringLiteral("Plan de Asistencia");
const QString kCaption = QStringLiteral("Tarvex");
// Audit concepts given to RegBitacora after a successful insert (23), update (24) and delete (25).
constexpr int kConceptoAlta = 23, kConceptoCambio = 24, kConceptoBaja = 25;

} // namespace

// The position in this list is the weekday number that AplicaHorario and Remueve compare with
// QDate::dayOfWeek(), so the order must not change: index 3 is Miercoles and dayOfWeek() answers 3
// for a Wednesday.
QStringList diasAplicaA()
{
    return {QStringLiteral("Todo"),   QStringLiteral("Lunes"),  QStringLiteral("Martes"),
            QStringLiteral("Miercoles"), QStringLiteral("Jueves"), QStringLiteral("Viernes"),
            QStringLiteral("Sabado"), QStringLiteral("Domingo")};
}

// The clock is kept by reference and must outlive the controller. The slots are built here already
// because EscribeCalendario indexes calendarios without checking its size.
PlanAsistenciaController::PlanAsistenciaController(catalogue::CatalogueEnv env, const ui::Clock& clock, QObject* parent)
    : QObject(parent), m_env(std::move(env)), m_clock(clock)
{
    LimpiaCalendarios();
}

void PlanAsistenciaController::info(const QString& text) const
{
    m_env.boxes.show(m_env.owner, kCaption, text, ui::MsgIcon::Information);
}

void PlanAsistenciaController::mensaje(const QString& text) const
{
    m_env.boxes.show(m_env.owner, kCaption, text, ui::MsgIcon::None);
}

void PlanAsistenciaController::status(const QString& text) const
{
    if (m_env.status)
        m_env.status(text);
}

// Leaves key 0 with an empty label, a state in which Guardar and Suprimir refuse to work until
// Nuevo or TraePlan supplies a key.
void PlanAsistenciaController::abrir()
{
    claveEdit = 0;
    claveLabel.clear();
    descripcion.clear();
    if (m_env.connectDB)
        m_env.connectDB();
    lblDescripcion.clear();
    lClaveHorario = lClaveCalendario = 0;
    bHorario = bCalendario = false;
    filas.clear();
    LimpiaCalendarios();
    fechaIni = fechaFin = apartirDe = m_clock.today();
    edDias = 120;
    emit panelCambio();
    emit listaCambio();
}

// Rebuilds the full set of slots instead of only blanking them, so that index i holds ID i + 1
// whatever was there before. The focus goes back to the first slot.
void PlanAsistenciaController::LimpiaCalendarios()
{
    calendarios.clear();
    for (int id = 1; id <= kSlotsGrupo; ++id)
        calendarios.append({id, QString(), 0, QString()});
    slotActual = 0;
    emit grupoCambio();
}

void PlanAsistenciaController::Nuevo()
{
    filas.clear();
    apartirDe = m_clock.today();
    // The key is only proposed here; no row exists until Guardar. The label is cleared next so
    // that claveActual falls back to this number.
    claveEdit = MaxPlan();
    claveLabel.clear();
    descripcion.clear();
    deteccion = false;
    LimpiaCalendarios();
    emit panelCambio();
    emit listaCambio();
}

void PlanAsistenciaController::btnNuevo()
{
    Nuevo();
    status(catalogue::kNuevoRegistro);
}

// A numeric label wins over claveEdit. With claveEdit 7, the label "3" answers 3, while an empty
// label or "abc" answers 7. Guardar and Suprimir both act on this result, so a label naming
// another plan redirects them to that plan.
int PlanAsistenciaController::claveActual() const
{
    bool ok = false;
    const int label = claveLabel.toInt(&ok);
    return ok ? label : claveEdit;
}

// The sort is stable so that rows with the same entry moment keep their relative order, which
// after TraePlan is the stored ID order.
void PlanAsistenciaController::ordena()
{
    std::stable_sort(filas.begin(), filas.end(),
                     [](const engine::THorario& a, const engine::THorario& b) { return a.Entrada < b.Entrada; });
}

// Gives the rows the IDs 1..n by position. It has to run after ordena and after any removal,
// because escribePlan stores these IDs and TraePlan uses them to order rows of the same date.
void PlanAsistenciaController::Numera()
{
    for (qsizetype i = 0; i < filas.size(); ++i)
        filas[i].ID = int(i) + 1;
}

// Reads into local variables and copies them to the fields only once the plan is known to exist,
// so a failed read or an unknown key keeps the current key, description and rows. The calendar
// slots are the exception: they are emptied before the read.
bool PlanAsistenciaController::TraePlan(int clave)
{
    LimpiaCalendarios();
    QString err;
    QList<engine::THorario> leidas;
    QString desc;
    int det = 0;
    bool hay = false;
    {
        // This block ends the first query's life before the group query and TraeCalendario use the
        // same session.
        QSqlQuery q;
        const bool ok = m_env.session.select(
            q,
            QStringLiteral("SELECT M.DescripcionPlan, M.DeteccionAutomatica, PD.Fecha, PD.ClaveHorario, "
                           "PD.ClaveCalendario, C.DescripcionCalendario, ")
                + QLatin1String(kSelectTurno)
                + QStringLiteral(" FROM PlanAsistenciaMaestro M "
                                 "LEFT JOIN PlanAsistenciaDetalle PD ON PD.ClavePlan = M.ClavePlan "
                                 "LEFT JOIN Horarios H ON H.ClaveHorario = PD.ClaveHorario "
                                 "LEFT JOIN CalendarioMaestro C ON C.ClaveCalendario = PD.ClaveCalendario "
                                 "WHERE M.ClavePlan = ? ORDER BY PD.Fecha, PD.ID"),
            {clave}, &err);
        // The joins repeat the master columns on each dated row, so description and detection flag
        // are simply read again every time. A plan with 30 dated rows gives 30 records, and one
        // without any still gives a single record, which is how hay tells it from a missing plan.
        while (ok && q.next()) {
            hay = true;
            desc = q.value(0).toString();
            det = q.value(1).toInt();
            if (q.value(2).isNull())
                continue;   // a master without dated rows
            engine::THorario t;
            // Provisional number; Numera replaces it once the rows are sorted.
            t.ID = 1;
            // The columns of kSelectTurno start at index 6, after the six listed before them in
            // the SELECT. Adding a column in front means moving this offset too.
            leeTurno(q, 6, q.value(2).toDate(), t);
            // Both keys come from the detail row and not from the joined tables, so a row whose
            // schedule or calendar record no longer exists keeps its keys and can be saved again
            // unchanged.
            t.ClaveHorario = q.value(3).toInt();
            t.ClaveCalendario = q.value(4).toInt();
            t.DescripcionCalendario = q.value(5).toString();
            leidas.append(t);
        }
        if (!ok) {
            m_env.log.error(kArea, QStringLiteral("Error al leer la tabla PlanAsistenciaMaestro"), err);
            status(QStringLiteral("Plan ") + QString::number(clave) + QStringLiteral(" no registrado"));
            return false;
        }
    }
    if (!hay) {
        info(QStringLiteral("El Plan de Asistencia no ha sido registrado"));
        status(QStringLiteral("Plan ") + QString::number(clave) + QStringLiteral(" no registrado"));
        return false;
    }
    claveEdit = clave;
    claveLabel = QString::number(clave);
    descripcion = desc;
    // Mirrors escribePlan, which stores the flag as 1 or 0; other values count as off.
    deteccion = det == 1;
    filas = leidas;
    ordena();
    Numera();
    emit panelCambio();
    emit listaCambio();
    if (deteccion) {
        QList<SlotCalendario> grupo;
        QSqlQuery q;
        const bool ok = m_env.session.select(q, QStringLiteral("SELECT G.ClaveCalendario, C.DescripcionCalendario "
                                                               "FROM GrupoCalendario G LEFT JOIN CalendarioMaestro C "
                                                               "ON C.ClaveCalendario = G.ClaveCalendario "
                                                               "WHERE G.ClavePlan = ? ORDER BY G.ID"),
                                             {clave}, &err);
        while (ok && q.next())
            grupo.append({int(grupo.size()) + 1, QString(), q.value(0).toInt(), q.value(1).toString()});
        // Releases the result before TraeCalendario runs its own query on the session.
        q.finish();
        if (!ok) {
            m_env.log.error(kArea, QStringLiteral("Error al leer la tabla PlanAsistenciaMaestro"), err);
        } else if (!grupo.isEmpty()) {
            // The calendar of the first slot becomes the generation source, which also drops any
            // schedule chosen before.
            TraeCalendario(grupo.first().ClaveCalendario);
            // Slots are filled by position, and group rows beyond the last slot are ignored. This
            // works because escribePlan stores the empty slots too: calendars in slots 1 and 3
            // come back in 1 and 3, with slot 2 empty between them.
            for (qsizetype i = 0; i < grupo.size() && i < kSlotsGrupo; ++i) {
                calendarios[i].ClaveCalendario = grupo[i].ClaveCalendario;
                calendarios[i].DescripcionCalendario = grupo[i].DescripcionCalendario;
            }
            emit grupoCambio();
        }
    }
    status(QStringLiteral("Plan ") + QString::number(clave) + QStringLiteral(" encontrado"));
    return true;
}

// The ID of the answer is its success flag, -1 or 1, and Aplicar tests it before using the turn.
// The generation source changes only on success; after a failure the earlier source stays
// selected.
engine::THorario PlanAsistenciaController::TraeHorario(int claveHorario)
{
    engine::THorario h;
    h.ID = -1;
    QString err;
    QSqlQuery q;
    if (!m_env.session.select(
            q, QStringLiteral("SELECT ") + QLatin1String(kSelectTurno) + QStringLiteral(" FROM Horarios H WHERE H.ClaveHorario = ?"),
            {claveHorario}, &err)) {
        m_env.log.error(QStringLiteral("Horarios"), QStringLiteral("Error al leer la tabla Horarios"), err);
        return h;
    }
    if (!q.next())
        return h;
    // Read with a null date because a schedule is only a template; AplicaHorario gives each copy
    // its date.
    leeTurno(q, 0, QDate(), h);
    h.ID = 1;
    h.ClaveCalendario = 0;
    h.DescripcionCalendario.clear();
    lClaveHorario = claveHorario;
    bHorario = true;
    // Schedule and calendar exclude each other as sources, so choosing one resets the key and flag
    // of the other. Aplicar relies on this to know which path to take.
    lClaveCalendario = 0;
    bCalendario = false;
    lblDescripcion = QStringLiteral("Horario: ") + QString::number(claveHorario) + QLatin1Char(' ') + h.DescripcionHorario;
    emit panelCambio();
    return h;
}

bool PlanAsistenciaController::TraeCalendario(int claveCalendario)
{
    QString err;
    const QVariant desc = m_env.session.scalar(
        QStringLiteral("SELECT DescripcionCalendario FROM CalendarioMaestro WHERE ClaveCalendario = ?"), {claveCalendario},
        &err);
    // The error is tested before the value because a failed read must go to the log, while a read
    // that finds no calendar gets a box for the user.
    if (!err.isEmpty()) {
        m_env.log.error(QStringLiteral("Perfiles"), QStringLiteral("Error al leer los Calendarios"), err);
        return false;
    }
    if (!desc.isValid()) {
        info(QStringLiteral("El Calendario no ha sido registrado"));
        return false;
    }
    lClaveCalendario = claveCalendario;
    bCalendario = true;
    lClaveHorario = 0;
    bHorario = false;
    lblDescripcion = QStringLiteral("Calendario: ") + QString::number(claveCalendario) + QLatin1Char(' ') + desc.toString();
    emit panelCambio();
    return true;
}

// Empty slots hold key 0, so asking for 0 answers true as long as one slot is free. Ask only for
// real calendar keys.
bool PlanAsistenciaController::SeRepite(int claveCalendario) const
{
    return std::any_of(calendarios.cbegin(), calendarios.cend(),
                       [claveCalendario](const SlotCalendario& s) { return s.ClaveCalendario == claveCalendario; });
}

// The focused slot is clamped to the valid range, so with 20 slots a slotActual of 25 writes index
// 19 and answers ID 20. Duplicates are not looked for here; SeRepite answers that question
// separately.
int PlanAsistenciaController::EscribeCalendario(int claveCalendario, const QString& desc)
{
    SlotCalendario& s = calendarios[qBound(0, slotActual, kSlotsGrupo - 1)];
    s.ClaveCalendario = claveCalendario;
    s.DescripcionCalendario = desc;
    emit grupoCambio();
    return s.ID;
}

void PlanAsistenciaController::LimpiaSlot(int slot)
{
    if (slot < 0 || slot >= calendarios.size())
        return;
    // Only the calendar is cleared. The slot itself and its ID stay, so the later slots do not
    // move up.
    calendarios[slot].ClaveCalendario = 0;
    calendarios[slot].DescripcionCalendario.clear();
    emit grupoCambio();
}

int PlanAsistenciaController::NumCalendarios() const
{
    return int(std::count_if(calendarios.cbegin(), calendarios.cend(),
                             [](const SlotCalendario& s) { return s.ClaveCalendario > 0; }));
}

void PlanAsistenciaController::setDeteccion(bool on)
{
    deteccion = on;
    emit panelCambio();
}

// Sets SelectStartDate and SelectEndDate, which AplicaHorario, AplicaCalendario, SuprimeRango and
// Remueve all read. It must therefore succeed before any of them runs, as Aplicar and Remover
// ensure.
bool PlanAsistenciaController::calculaRango()
{
    if (generar) {
        SelectStartDate = apartirDe;
        // Both ends belong to the range, hence the minus one: 120 days end 119 days after the
        // start. Zero or negative counts are raised to 1, which gives a range of the start day
        // alone.
        SelectEndDate = apartirDe.addDays(qMax(1, edDias) - 1);
    } else {
        SelectStartDate = fechaIni;
        SelectEndDate = fechaFin;
    }
    if (!SelectStartDate.isValid() || SelectStartDate.year() < 1900) {
        mensaje(QStringLiteral("Seleccione un rango de fechas"));
        return false;
    }
    if (const QString m = core::revisaRango(SelectStartDate, SelectEndDate); !m.isEmpty()) {
        mensaje(m);
        return false;
    }
    return true;
}

// With both sources set the schedule would win. The two paths treat existing rows differently: a
// schedule overwrites the days it matches and leaves the others, while a calendar replaces the
// whole range and ignores aplicaA.
void PlanAsistenciaController::Aplicar()
{
    if (!calculaRango())
        return;
    const bool horario = bHorario && lClaveHorario > 0;
    const bool calendario = bCalendario && lClaveCalendario > 0;
    if (!horario && !calendario) {
        mensaje(QStringLiteral("Seleccione un Calendario o un Horario"));
        return;
    }
    status(QStringLiteral("Procesando..."));
    if (horario) {
        // The schedule is read again at each run, so changes saved since it was chosen are
        // applied.
        const engine::THorario h = TraeHorario(lClaveHorario);
        if (h.ID == 1)
            AplicaHorario(h, aplicaA);
    } else {
        // AplicaCalendario only appends, so without this removal the old rows of the range would
        // stay beside the new ones.
        SuprimeRango();
        AplicaCalendario(lClaveCalendario);
    }
    Numera();
    emit listaCambio();
    status(QStringLiteral("Fin del Proceso"));
}

void PlanAsistenciaController::AplicaHorario(const engine::THorario& horario, int dia)
{
    // Maps each date to the positions of its rows. The positions hold during the loop because rows
    // are only appended or overwritten in place; sorting inside the loop would break them.
    QHash<QDate, QList<int>> porFecha;
    for (qsizetype i = 0; i < filas.size(); ++i)
        porFecha[filas[i].Entrada.date()].append(int(i));
    // The validity test also guards the end of the loop: an invalid QDate sorts below valid ones
    // and addDays leaves it invalid, so d would never pass SelectEndDate.
    for (QDate d = SelectStartDate; d.isValid() && d <= SelectEndDate; d = d.addDays(1)) {
        // With dia 1 and a range from a Wednesday to the next Wednesday, only the Monday in
        // between passes; dia 0 lets all eight days through.
        if (dia != 0 && d.dayOfWeek() != dia)
            continue;
        engine::THorario t = horario;
        // A row generated from a schedule must not keep a link to a calendar.
        t.ClaveCalendario = 0;
        t.DescripcionCalendario.clear();
        ponEnFecha(t, d);
        const QList<int> existentes = porFecha.value(d);
        if (existentes.isEmpty()) {
            filas.append(t);
        } else {
            // A date can hold several turns, and each of them is overwritten with the schedule
            // while keeping its own ID. Appended rows carry the template's ID until Numera runs.
            for (int i : existentes) {
                t.ID = filas[i].ID;
                filas[i] = t;
            }
        }
    }
    ordena();
}

// Clears the whole range regardless of weekday, both end dates included.
void PlanAsistenciaController::SuprimeRango()
{
    filas.removeIf([this](const engine::THorario& t) {
        const QDate d = t.Entrada.date();
        return d >= SelectStartDate && d <= SelectEndDate;
    });
}

void PlanAsistenciaController::AplicaCalendario(int claveCalendario)
{
    QString err;
    QString desc;
    QList<FilaCalendario> rows;
    if (!leeCalendario(m_env.session, claveCalendario, &desc, &rows, &err)) {
        m_env.log.error(kAreaAplica, QStringLiteral("Error al intentar aplicar el horario"), err);
        return;
    }
    if (rows.isEmpty()) {
        info(QStringLiteral("El Calendario no ha sido registrado"));
        return;
    }
    // Built in the same order as rows, so the index fila in each rotation step points straight
    // into rows.
    QList<int> dias;
    for (const FilaCalendario& f : rows)
        dias.append(f.Dia);
    // An empty result means the cycle could not be fitted to the range; that is logged and no row
    // is added.
    const auto pasos = calendar::rotation(dias, edDia, SelectStartDate, SelectEndDate);
    if (!pasos) {
        m_env.log.RegistraBitacoraArchivo(m_env.log.sello() + QLatin1Char('|') + kAreaAplica
                                          + QStringLiteral("|Error al ajustar el rango en los Calendarios"));
        return;
    }
    for (const calendar::RotationStep& p : *pasos) {
        // Copies the calendar's turn, since the same calendar row can serve several dates of the
        // range.
        engine::THorario t = rows[p.fila].horario;
        t.ClaveCalendario = claveCalendario;
        t.DescripcionCalendario = desc;
        ponEnFecha(t, p.fecha);
        filas.append(t);
    }
    ordena();
}

// Works on the current range; dia 0 removes each row in it, 1 to 7 only those whose entry falls on
// that weekday.
void PlanAsistenciaController::Remueve(int dia)
{
    filas.removeIf([this, dia](const engine::THorario& t) {
        const QDate d = t.Entrada.date();
        return d >= SelectStartDate && d <= SelectEndDate && (dia == 0 || d.dayOfWeek() == dia);
    });
}

void PlanAsistenciaController::Remover()
{
    if (!calculaRango())
        return;
    status(QStringLiteral("Procesando..."));
    Remueve(aplicaA);
    Numera();
    emit listaCambio();
    status(QStringLiteral("Fin del Proceso"));
}

// Tests what is in memory first and asks the database only when the input is complete. Each
// refusal shows its own message and leaves the stored plan untouched.
bool PlanAsistenciaController::Guardar()
{
    status(QString());
    const int clave = claveActual();
    if (clave == 0) {
        info(QStringLiteral("Para registrar un nuevo Plan oprima el botón Nuevo"));
        return false;
    }
    if (descripcion.trimmed().isEmpty()) {
        info(catalogue::kFaltaDescripcion);
        return false;
    }
    if (filas.isEmpty()) {
        info(QStringLiteral("Agrege al menos un día al Plan de Asistencia"));
        return false;
    }
    if (deteccion && NumCalendarios() < 2) {
        info(QStringLiteral("Para activar la Detección Automática de Calendarios se requieren al menos 2 calendarios"));
        return false;
    }
    const bool existe = ExistePlan(clave);
    // The upper limit applies to new keys only, so a stored plan with a larger key can still be
    // modified.
    if (!existe && clave > catalogue::kClaveMayor) {
        info(catalogue::kClaveMuyGrande);
        return false;
    }
    status(QStringLiteral("Procesando..."));
    bool ok;
    if (!existe) {
        ok = InsertPlan(clave);
        if (!ok)
            m_env.boxes.show(m_env.owner, kCaption, QStringLiteral("Error al añadir el Plan, consulte la bitácora"),
                             ui::MsgIcon::Error);
    } else {
        ok = UpdatePlan(clave);
        if (!ok)
            m_env.boxes.show(m_env.owner, kCaption, QStringLiteral("Error al modificar el Plan, consulte la bitácora"),
                             ui::MsgIcon::Error);
    }
    status(QStringLiteral("Fin del Proceso"));
    if (ok) {
        // A first save turns the proposed key into the plan's own key, so the next Guardar finds
        // it and updates.
        claveEdit = clave;
        claveLabel = QString::number(clave);
        emit panelCambio();
        status(catalogue::kDatosActualizados);
    }
    return ok;
}

bool PlanAsistenciaController::Suprimir()
{
    const int clave = claveActual();
    if (clave == 0) {
        info(QStringLiteral("Seleccione el Plan que desea suprimir"));
        return false;
    }
    // Checked before the confirmation, so the user is not asked about a plan that is already gone.
    if (!ExistePlan(clave)) {
        info(QStringLiteral("El Perfil ya ha sido suprimido o no existe"));
        return false;
    }
    if (m_env.boxes.confirm(m_env.owner, kCaption, catalogue::kConfirmaSuprimir) != ui::MsgAnswer::Yes)
        return false;
    if (!DeletePlan(clave)) {
        m_env.boxes.show(m_env.owner, kCaption, QStringLiteral("Error al suprimir el Perfil, consulte la bitácora"),
                         ui::MsgIcon::Error);
        return false;
    }
    status(QStringLiteral("¡Se suprimió el Perfil de la DB!"));
    Nuevo();
    return true;
}

bool PlanAsistenciaController::ExistePlan(int clave)
{
    return catalogue::existeClave(m_env.session, QStringLiteral("PlanAsistenciaMaestro"), QStringLiteral("ClavePlan"), clave,
                                  [this](const QString& err) { logLeePlanes(err); });
}

int PlanAsistenciaController::MaxPlan()
{
    return catalogue::siguienteClave(m_env.session, QStringLiteral("PlanAsistenciaMaestro"), QStringLiteral("ClavePlan"),
                                     [this](const QString& err) { logLeePlanes(err); });
}

void PlanAsistenciaController::logLeePlanes(const QString& err) const
{
    m_env.log.error(kArea, QStringLiteral("Error al leer la tabla PlanAsistenciaMaestro"), err);
}

// Insert and update share this path. An update does not compare rows: it deletes the stored detail
// and writes filas again, so rows removed in memory vanish from the table as well. A false answer
// from any step makes the whole write fail.
bool PlanAsistenciaController::escribePlan(int clave, bool nuevo)
{
    QString err;
    const int det = deteccion ? 1 : 0;
    const bool ok = m_env.session.inTransaction(
        [&](QString* e) {
            if (nuevo) {
                if (!m_env.session.exec(QStringLiteral("INSERT INTO PlanAsistenciaMaestro (ClavePlan, DescripcionPlan, "
                                                       "DeteccionAutomatica) VALUES (?, ?, ?)"),
                                        {clave, descripcion, det}, e))
                    return false;
            } else if (!m_env.session.exec(QStringLiteral("UPDATE PlanAsistenciaMaestro SET DescripcionPlan = ?, "
                                                          "DeteccionAutomatica = ? WHERE ClavePlan = ?"),
                                           {descripcion, det, clave}, e)
                       || !m_env.session.exec(QStringLiteral("DELETE FROM PlanAsistenciaDetalle WHERE ClavePlan = ?"),
                                              {clave}, e)) {
                return false;
            }
            // Prepared once and executed per row. The bind positions 0 to 4 follow the column
            // order in the INSERT.
            QSqlQuery q(m_env.session.database());
            if (!m_env.session.prepare(q, QStringLiteral("INSERT INTO PlanAsistenciaDetalle (ClavePlan, ID, Fecha, "
                                                         "ClaveHorario, ClaveCalendario) VALUES (?, ?, ?, ?, ?)"),
                                       e))
                return false;
            for (const engine::THorario& t : filas) {
                q.bindValue(0, clave);
                q.bindValue(1, t.ID);
                q.bindValue(2, t.Entrada.date());
                q.bindValue(3, t.ClaveHorario);
                q.bindValue(4, t.ClaveCalendario);
                if (!m_env.session.exec(q, e))
                    return false;
            }
            // With detection off the group table is neither cleared nor written, and TraePlan does
            // not read it for such a plan.
            if (!deteccion)
                return true;
            if (!m_env.session.exec(QStringLiteral("DELETE FROM GrupoCalendario WHERE ClavePlan = ?"), {clave}, e))
                return false;
            QSqlQuery g(m_env.session.database());
            if (!m_env.session.prepare(
                    g, QStringLiteral("INSERT INTO GrupoCalendario (ID, ClavePlan, ClaveCalendario) VALUES (?, ?, ?)"), e))
                return false;
            // Writes all slots, the empty ones with key 0, because TraePlan restores them by
            // position.
            for (const SlotCalendario& s : calendarios) {
                g.bindValue(0, s.ID);
                g.bindValue(1, clave);
                g.bindValue(2, s.ClaveCalendario);
                if (!m_env.session.exec(g, e))
                    return false;
            }
            return true;
        },
        &err);
    if (!ok) {
        m_env.log.error(kArea,
                        nuevo ? QStringLiteral("Error al Insertar el Plan de Asistencia")
                              : QStringLiteral("Error al modificar el Plan en la DB"),
                        err);
        return false;
    }
    // Recorded after the transaction has succeeded, so the audit holds no entry for a failed save.
    m_env.audit.RegBitacora(nuevo ? kConceptoAlta : kConceptoCambio, QStringLiteral("Clave: ") + QString::number(clave));
    return true;
}

bool PlanAsistenciaController::InsertPlan(int clave)
{
    return escribePlan(clave, true);
}

bool PlanAsistenciaController::UpdatePlan(int clave)
{
    return escribePlan(clave, false);
}

// Dated rows and group go before the master they belong to. The && chain stops at the first
// failing statement, which fails the transaction as a whole.
bool PlanAsistenciaController::DeletePlan(int clave)
{
    QString err;
    const bool ok = m_env.session.inTransaction(
        [&](QString* e) {
            return m_env.session.exec(QStringLiteral("DELETE FROM PlanAsistenciaDetalle WHERE ClavePlan = ?"), {clave}, e)
                   && m_env.session.exec(QStringLiteral("DELETE FROM GrupoCalendario WHERE ClavePlan = ?"), {clave}, e)
                   && m_env.session.exec(QStringLiteral("DELETE FROM PlanAsistenciaMaestro WHERE ClavePlan = ?"), {clave}, e);
        },
        &err);
    if (!ok) {
        m_env.log.error(kArea, QStringLiteral("Error al suprimir el Plan"), err);
        return false;
    }
    m_env.audit.RegBitacora(kConceptoBaja, QStringLiteral("Clave: ") + QString::number(clave));
    return true;
}

} // namespace tarvex::schedules
