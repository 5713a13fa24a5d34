/*
 * Edits one work calendar in memory as a list of day rows, each holding a schedule, and stores it
 * as a master record plus one detail row per list entry. Opening, creating or loading a calendar
 * fills the list; the edit methods then change it and signal the window. Saving first puts the
 * list to the day rules, then inserts or updates depending on whether the key is already stored.
 * Reads report failures to the log, while a failed save or removal also shows a box. The current
 * row index is shared by the list methods and is kept within the list as rows come and go.
 */
#include "schedules/logic/calendarios.h"

#include "core/logic/audit.h"
#include "platform/ui/seams.h"
#include "schedules/logic/turno_horario.h"
#include "shared/db/session.h"
#include "shared/textlog.h"

#include <QSet>

namespace tarvex::schedules {

namespace {

const QString kArea = QStringLiteral("Calendarios");
const QString kCaption = QStringLiteral("Tarvex");
// Audit concepts for adding, changing and deleting; each is recorded only after its transaction
// has succeeded, so a failed write leaves no entry.
constexpr int kConceptoAlta = 14, kConceptoCambio = 15, kConceptoBaja = 16;

} // namespace

// Gives each row its week number from the order of the days alone. The week advances only where a
// 7 is directly followed by a 1, so 6, 7, 7, 1, 2 yields 1, 1, 1, 2, 2: a day repeated for a
// second schedule stays in its week.
QList<int> semanas(const QList<int>& dias)
{
    QList<int> out;
    int semana = 1;
    for (qsizetype i = 0; i < dias.size(); ++i) {
        out.append(semana);
        if (dias[i] == 7 && i + 1 < dias.size() && dias[i + 1] == 1)
            ++semana;
    }
    return out;
}

// Returns the first refusal as a message for the user, or an empty string when the rows pass; an
// empty list passes. Repeated days are accepted, since only the presence of a day counts.
QString revisaDias(const QList<FilaCalendario>& filas)
{
    if (filas.isEmpty())
        return QString();
    const int primero = filas.first().Dia;
    const int ultimo = filas.last().Dia;
    QSet<int> presentes;
    for (const FilaCalendario& f : filas) {
        if (f.horario.ClaveHorario == 0)
            return QStringLiteral("¡ No se ha definido el Horario para el día ") + QString::number(f.Dia)
                   + QStringLiteral(" !");
        if (f.Dia < kDiaMinimo || f.Dia > kDiaMaximo)
            return QStringLiteral("¡ El día ") + QString::number(f.Dia) + QStringLiteral(" debe estar entre ")
                   + QString::number(kDiaMinimo) + QStringLiteral(" y ") + QString::number(kDiaMaximo)
                   + QStringLiteral(" !");
        presentes.insert(f.Dia);
    }
    // The span runs from the day of the first row to that of the last, not from 1. Rows 2, 3, 5
    // report day 4 as missing, while 2, 3, 4 pass.
    for (int d = primero; d <= ultimo; ++d)
        if (!presentes.contains(d))
            return QStringLiteral("¡ Los días deben ser consecutivos !, falta el día ") + QString::number(d);
    return QString();
}

CalendariosController::CalendariosController(catalogue::CatalogueEnv env, QObject* parent)
    : QObject(parent), m_env(std::move(env))
{
}

void CalendariosController::info(const QString& text) const
{
    m_env.boxes.show(m_env.owner, kCaption, text, ui::MsgIcon::Information);
}

void CalendariosController::status(const QString& text) const
{
    if (m_env.status)
        m_env.status(text);
}

// Starts with key 0, which Guardar and Suprimir refuse, so nothing can be written until a calendar
// is loaded or Nuevo assigns a key.
void CalendariosController::abrir()
{
    claveEdit = 0;
    claveLabel.clear();
    descripcion.clear();
    if (m_env.connectDB)
        m_env.connectDB();
    registros = 7;
    CreaColumnas(7);
}

FilaCalendario CalendariosController::filaVacia(int n) const
{
    FilaCalendario f;
    f.ID = f.Dia = n;
    f.horario.Tipo = QStringLiteral("?");
    // A default QDateTime is invalid, so the four times share a valid midnight until a schedule is
    // chosen.
    const QDateTime cero(QDate(2000, 1, 1), QTime(0, 0));
    f.horario.Entrada = f.horario.Salida = f.horario.EntradaComida = f.horario.SalidaComida = cero;
    return f;
}

// Rebuilds the list from blank rows; emptying it first matters because AjustaDias keeps whatever
// rows already exist.
void CalendariosController::CreaColumnas(int n)
{
    filas.clear();
    AjustaDias(n);
}

// Grows or shrinks the list at its end, leaving the remaining rows and their schedules untouched.
// When the size already matches, it returns without emitting listaCambio.
void CalendariosController::AjustaDias(int n)
{
    n = qBound(0, n, kRegistrosMaximo);
    if (filas.size() == n)
        return;
    // A new row takes the next position as its day: with five rows present, the sixth gets ID and
    // Dia 6.
    while (filas.size() < n)
        filas.append(filaVacia(int(filas.size()) + 1));
    while (filas.size() > n)
        filas.removeLast();
    // The inner qMax keeps the upper bound from falling to -1 on an empty list; the index is then
    // 0, so users of it must still compare it with the size.
    actual = qBound(0, actual, qMax(0, int(filas.size()) - 1));
    emit listaCambio();
}

// The number is used as a row count: 7 leaves seven day rows.
void CalendariosController::AplicarSemanas(int n)
{
    status(QStringLiteral("Procesando..."));
    registros = qBound(0, n, kRegistrosMaximo);
    AjustaDias(registros);
    status(QStringLiteral("Se ajustó ") + QString::number(registros) + QStringLiteral(" semanas"));
}

// Resets the key and description only; the day rows stay as they are. Clearing the label makes
// claveActual fall back to the new key in claveEdit.
void CalendariosController::Nuevo()
{
    claveEdit = MaxCalendario();
    claveLabel.clear();
    descripcion.clear();
    emit panelCambio();
}

void CalendariosController::btnNuevo()
{
    Nuevo();
    // Without this, a list that already had seven rows would keep its old schedules, because
    // AjustaDias would find nothing to adjust.
    filas.clear();
    registros = 7;
    AplicarSemanas(7);
    actual = 0;
    // AjustaDias has already signalled, but with the earlier row index; this second signal carries
    // the reset to the first row.
    emit listaCambio();
    status(catalogue::kNuevoRegistro);
}

// The label wins when it holds a number; an empty or non-numeric one makes toInt fail, and
// claveEdit is used.
int CalendariosController::claveActual() const
{
    bool ok = false;
    const int label = claveLabel.toInt(&ok);
    return ok ? label : claveEdit;
}

// Returns false only when the query fails. An unknown key, or a calendar with no detail rows,
// gives true with an empty list and leaves the description untouched, so callers must check for
// rows. The output list is cleared in every case.
bool leeCalendario(db::Session& session, int clave, QString* descripcion, QList<FilaCalendario>* filas,
                   QString* error)
{
    QSqlQuery q;
    const bool ok = session.select(
        q,
        QStringLiteral("SELECT M.DescripcionCalendario, D.Dia, D.ClaveHorario, ") + QLatin1String(kSelectTurno)
            + QStringLiteral(" FROM CalendarioMaestro M "
                             "JOIN CalendarioDetalle D ON D.ClaveCalendario = M.ClaveCalendario "
                             "LEFT JOIN Horarios H ON H.ClaveHorario = D.ClaveHorario "
                             "WHERE M.ClaveCalendario = ? ORDER BY D.Semana, D.Dia, H.Entrada, D.ClaveHorario"),
        {clave}, error);
    filas->clear();
    while (ok && q.next()) {
        *descripcion = q.value(0).toString();
        FilaCalendario f;
        // IDs are not stored: they are numbered from 1 in the order read, by week and then day,
        // with the entry time ordering schedules that share a day.
        f.ID = int(filas->size()) + 1;
        f.SelectHorario = QStringLiteral("Ok");
        f.Dia = q.value(1).toInt();
        leeTurno(q, 3, QDate(), f.horario);
        // A schedule deleted since keeps its key on the row.
        f.horario.ClaveHorario = q.value(2).toInt();
        if (f.horario.TipoInt == 0)
            f.SalidaDia = salidaDia(f.horario.Entrada.time(), f.horario.Salida.time());
        filas->append(f);
    }
    return ok;
}

// Reads into local variables first, so a failed read or an unregistered key leaves the calendar
// being edited as it was.
bool CalendariosController::TraeCalendario(int clave)
{
    QString err;
    QList<FilaCalendario> leidas;
    QString desc;
    if (!leeCalendario(m_env.session, clave, &desc, &leidas, &err)) {
        m_env.log.error(kArea, QStringLiteral("Error al leer la tabla Calendarios"), err);
        return false;
    }
    if (leidas.isEmpty()) {
        info(QStringLiteral("El Calendario no ha sido registrado"));
        return false;
    }
    claveLabel = QString::number(clave);
    claveEdit = clave;
    descripcion = desc;
    filas = leidas;
    registros = int(filas.size());
    actual = 0;
    emit panelCambio();
    emit listaCambio();
    return true;
}

// Puts a schedule on the current row, replacing its schedule data but keeping its day and ID. An
// index outside the list, a failed read or an unknown key changes nothing.
void CalendariosController::TraeHorarioSelect(int claveHorario)
{
    if (actual < 0 || actual >= filas.size())
        return;
    QString err;
    QSqlQuery q;
    if (!m_env.session.select(
            q, QStringLiteral("SELECT ") + QLatin1String(kSelectTurno) + QStringLiteral(" FROM Horarios H WHERE H.ClaveHorario = ?"),
            {claveHorario}, &err)) {
        m_env.log.error(kArea, QStringLiteral("Error al leer la tabla Horarios"), err);
        return;
    }
    if (!q.next())
        return;
    FilaCalendario& f = filas[actual];
    engine::THorario h;
    leeTurno(q, 0, QDate(), h);
    if (h.TipoInt == 0) {
        f.SalidaDia = salidaDia(h.Entrada.time(), h.Salida.time());
    } else {
        // Tolerance and entry and exit margins are kept only for type 0; other types get zeros in
        // the row, while the stored schedule is not altered.
        h.Tolerancia = h.EntradaAntes = h.EntradaDespues = h.SalidaAntes = h.SalidaDespues = 0;
    }
    f.horario = h;
    f.SelectHorario = QStringLiteral("Ok");
    emit filaCambio(actual);
}

// Checks only the range of the single day. Gaps are allowed while editing and are caught by
// revisaDias on saving, so days can be renumbered one at a time.
void CalendariosController::CambiaDia(int fila, int dia)
{
    if (fila < 0 || fila >= filas.size() || dia < kDiaMinimo || dia > kDiaMaximo || filas[fila].Dia == dia) {
        if (fila >= 0 && fila < filas.size())
            emit filaCambio(fila);   // the cell shows the kept day again
        return;
    }
    filas[fila].Dia = dia;
    emit filaCambio(fila);
}

// The remaining rows keep their day numbers. Removing day 3 of 1 to 7 leaves a gap that revisaDias
// refuses, whereas removing day 1 leaves 2 to 7, which is still consecutive.
void CalendariosController::SuprimeFila(int fila)
{
    if (fila < 0 || fila >= filas.size())
        return;
    filas.removeAt(fila);
    actual = qBound(0, actual, qMax(0, int(filas.size()) - 1));
    emit listaCambio();
}

// The checks on rows, key and description come before any database access, and the first one that
// fails ends the save with its message.
bool CalendariosController::Guardar()
{
    const QString refusal = revisaDias(filas);
    if (!refusal.isEmpty()) {
        info(refusal);
        return false;
    }
    status(QString());
    const int clave = claveActual();
    if (clave == 0) {
        info(QStringLiteral("Para registrar un nuevo Calendario oprima el botón Nuevo"));
        return false;
    }
    if (descripcion.trimmed().isEmpty()) {
        info(catalogue::kFaltaDescripcion);
        return false;
    }
    // Existence decides between insert and update, so a key typed or assigned earlier needs no
    // separate flag. The upper limit applies only to keys about to be inserted.
    if (!ExisteCalendario(clave)) {
        if (clave > catalogue::kClaveMayor) {
            info(catalogue::kClaveMuyGrande);
            return false;
        }
        if (!InsertCalendario(clave)) {
            m_env.boxes.show(m_env.owner, kCaption, QStringLiteral("Error al añadir el Calendario, consulte la bitácora"),
                             ui::MsgIcon::Error);
            return false;
        }
    } else if (!UpdateCalendario(clave)) {
        m_env.boxes.show(m_env.owner, kCaption, QStringLiteral("Error al modificar el Calendario, consulte la bitácora"),
                         ui::MsgIcon::Error);
        return false;
    }
    // From here the saved key is the current one, so saving again updates this calendar instead of
    // adding another.
    claveLabel = QString::number(clave);
    claveEdit = clave;
    emit panelCambio();
    status(catalogue::kDatosActualizados);
    return true;
}

bool CalendariosController::Suprimir()
{
    const int clave = claveActual();
    if (clave == 0) {
        info(QStringLiteral("Seleccione el calendario que desea suprimir"));
        return false;
    }
    if (!ExisteCalendario(clave)) {
        info(QStringLiteral("El calendario ya ha sido suprimido o no existe"));
        return false;
    }
    if (m_env.boxes.confirm(m_env.owner, kCaption, catalogue::kConfirmaSuprimir) != ui::MsgAnswer::Yes)
        return false;
    if (!DeleteCalendario(clave)) {
        m_env.boxes.show(m_env.owner, QStringLiteral("Tarvex Server"),
                         QStringLiteral("Error al suprimir el calendario, consulte la bitácora"), ui::MsgIcon::Error);
        return false;
    }
    // Moves on to a fresh key, so a later save cannot reuse the deleted one; the day rows remain
    // in the list.
    Nuevo();
    status(QStringLiteral("¡Se suprimió el calendario de la DB!"));
    return true;
}

bool CalendariosController::ExisteCalendario(int clave)
{
    return catalogue::existeClave(m_env.session, QStringLiteral("CalendarioMaestro"), QStringLiteral("ClaveCalendario"), clave,
                                  [this](const QString& err) {
                                      m_env.log.error(kArea, QStringLiteral("Error al leer la tabla Calendarios"), err);
                                  });
}

int CalendariosController::MaxCalendario()
{
    return catalogue::siguienteClave(m_env.session, QStringLiteral("CalendarioMaestro"), QStringLiteral("ClaveCalendario"),
                                     [this](const QString& err) {
                                         m_env.log.error(kArea, QStringLiteral("Error al leer la tabla Calendario"), err);
                                     });
}

// Shared by insert and update. An update rewrites the master row, deletes all details and inserts
// the current rows again, so removed or renumbered days need no comparison with what was stored.
// Everything runs in one transaction, because a failure after the delete would otherwise lose the
// old details.
bool CalendariosController::escribeCalendario(int clave, bool nuevo)
{
    QList<int> dias;
    for (const FilaCalendario& f : filas)
        dias.append(f.Dia);
    // Weeks are derived from the whole list at once, and semana[i] belongs to filas[i]; the list
    // must not change before the insert loop ends.
    const QList<int> semana = semanas(dias);
    QString err;
    const bool ok = m_env.session.inTransaction(
        [&](QString* e) {
            if (nuevo) {
                if (!m_env.session.exec(QStringLiteral("INSERT INTO CalendarioMaestro (ClaveCalendario, "
                                                       "DescripcionCalendario, Fecha) VALUES (?, ?, CURRENT_DATE)"),
                                        {clave, descripcion}, e))
                    return false;
            } else if (!m_env.session.exec(QStringLiteral("UPDATE CalendarioMaestro SET DescripcionCalendario = ?, "
                                                          "Fecha = CURRENT_DATE WHERE ClaveCalendario = ?"),
                                           {descripcion, clave}, e)
                       || !m_env.session.exec(QStringLiteral("DELETE FROM CalendarioDetalle WHERE ClaveCalendario = ?"),
                                              {clave}, e)) {
                return false;
            }
            // Prepared once and rebound for each row; the positions follow the column order of the
            // INSERT: calendar, schedule, week, day.
            QSqlQuery q(m_env.session.database());
            if (!m_env.session.prepare(q, QStringLiteral("INSERT INTO CalendarioDetalle (ClaveCalendario, ClaveHorario, "
                                                         "Semana, Dia) VALUES (?, ?, ?, ?)"),
                                       e))
                return false;
            for (qsizetype i = 0; i < filas.size(); ++i) {
                q.bindValue(0, clave);
                q.bindValue(1, filas[i].horario.ClaveHorario);
                q.bindValue(2, semana[i]);
                q.bindValue(3, filas[i].Dia);
                if (!m_env.session.exec(q, e))
                    return false;
            }
            return true;
        },
        &err);
    if (!ok) {
        m_env.log.error(kArea,
                        nuevo ? QStringLiteral("Error al actualizar el Calendario en la DB")
                              : QStringLiteral("Error al modificar el Calendario en la DB"),
                        err);
        return false;
    }
    if (nuevo)
        m_env.audit.RegBitacora(kConceptoAlta, QString());
    else
        m_env.audit.RegBitacora(kConceptoCambio, QStringLiteral("Clave:") + QString::number(clave));
    return true;
}

bool CalendariosController::InsertCalendario(int clave)
{
    return escribeCalendario(clave, true);
}

bool CalendariosController::UpdateCalendario(int clave)
{
    return escribeCalendario(clave, false);
}

// Details go before the master row, and && stops at the first failure, so both deletions succeed
// together or the method reports an error.
bool CalendariosController::DeleteCalendario(int clave)
{
    QString err;
    const bool ok = m_env.session.inTransaction(
        [&](QString* e) {
            return m_env.session.exec(QStringLiteral("DELETE FROM CalendarioDetalle WHERE ClaveCalendario = ?"), {clave}, e)
                   && m_env.session.exec(QStringLiteral("DELETE FROM CalendarioMaestro WHERE ClaveCalendario = ?"),
                                         {clave}, e);
        },
        &err);
    if (!ok) {
        m_env.log.error(kArea, QStringLiteral("Error al suprimir el Calendario"), err);
        return false;
    }
    m_env.audit.RegBitacora(kConceptoBaja, QStringLiteral("Clave:") + QString::number(clave));
    return true;
}

} // namespace tarvex::schedules
