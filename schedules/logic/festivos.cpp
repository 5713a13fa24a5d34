// The holiday window's rules and its writes to Festivos.
#include "schedules/logic/festivos.h"

#include "core/logic/audit.h"
#include "platform/ui/seams.h"
#include "schedules/calendar/calendar_rules.h"
#include "shared/db/session.h"
#include "shared/textlog.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace tarvex::schedules {

namespace {

// Shared by the audit entries of official, non-official and special days; only the text tells them
// apart.
constexpr int kConceptoFestivos = 22;
const QString kArea = QStringLiteral("Festivos");

} // namespace

QString textoTipoFestivo(int tipo)
{
    switch (tipo) {
    case Oficial: return QStringLiteral("Oficial");
    case NoOficial: return QStringLiteral("No Oficial");
    case Especial: return QStringLiteral("Especial");
    }
    return QStringLiteral("?");
}

// Only builds the rows; insertaOficiales stores them one by one through guarda.
QList<FestivoFila> festivosOficiales(int year)
{
    QList<FestivoFila> out;
    for (const calendar::Holiday& h : calendar::officialHolidays(year, calendar::EarlyYears::FixedDays))
        out.append({year, h.date, h.description, textoTipoFestivo(Oficial)});
    return out;
}

FestivosController::FestivosController(catalogue::CatalogueEnv env, QObject* parent)
    : QObject(parent), m_env(std::move(env))
{
}

bool FestivosController::abrir()
{
    // connectDB may be an empty function object, so it is tested before the call. The list is not
    // read without a connection.
    if (!m_env.connectDB || !m_env.connectDB())
        return false;
    return BuscaFestivos();
}

// Fills a local list and swaps it in only after a complete read, so a failed read leaves the old
// list on display. False means either a failed read or an empty table; only the failure is logged.
bool FestivosController::BuscaFestivos(bool avisaVacio)
{
    QList<FestivoFila> filas;
    QString err;
    bool ok = false;
    {
        QSqlQuery q;
        if (m_env.session.select(q, QStringLiteral("SELECT Fecha, DescripcionFestivo, Tipo FROM Festivos ORDER BY Fecha"), {},
                                 &err)) {
            while (q.next()) {
                const QDate fecha = q.value(0).toDate();
                filas.append({fecha.year(), fecha, q.value(1).toString(), textoTipoFestivo(q.value(2).toInt())});
            }
            // next() returns false at the end of the rows and on an error alike. Without this
            // check a read broken off halfway would pass for the full list.
            ok = !q.lastError().isValid();
            if (!ok)
                err = db::errorText(q);
        }
    }
    if (!ok) {
        m_env.log.error(kArea, QStringLiteral("Error al leer la tabla de Festivos"), err);
        return false;
    }
    m_festivos = std::move(filas);
    emit festivosCambio();
    if (m_festivos.isEmpty()) {
        if (avisaVacio)
            m_env.boxes.show(m_env.owner, catalogue::kCaptionCatalogo, kSinFestivos, ui::MsgIcon::Information);
        return false;
    }
    return true;
}

// False covers both "no such date" and "could not count", so a caller that writes on the answer
// must look at *ok. An invalid scalar marks the failure; a count of 0 is a valid value.
bool FestivosController::ExisteFestivo(const QDate& fecha, bool* ok)
{
    QString err;
    const QVariant n = m_env.session.scalar(QStringLiteral("SELECT COUNT(*) FROM Festivos WHERE Fecha = ?"), {fecha}, &err);
    if (ok)
        *ok = n.isValid();
    if (!n.isValid()) {
        m_env.log.error(kArea, QStringLiteral("Error al leer la tabla Festivos"), err);
        return false;
    }
    return n.toInt() > 0;
}

// Does not look for an existing row and leaves the list alone; guarda does both around it.
bool FestivosController::InsertFestivo(const QString& descripcion, int tipo, const QDate& fecha)
{
    QString err;
    if (m_env.session.execInTransaction(QStringLiteral("INSERT INTO Festivos (Fecha, DescripcionFestivo, Tipo) VALUES (?, ?, ?)"),
                                        {fecha, descripcion, tipo}, &err))
        return true;
    m_env.log.error(kArea, QStringLiteral("Error al actualizar el Calendario de Festivos en la DB"), err);
    return false;
}

// Every row of the date is changed. The values are bound in the statement's order, with the date
// last.
bool FestivosController::UpdateFestivo(const QString& descripcion, int tipo, const QDate& fecha)
{
    QString err;
    if (m_env.session.execInTransaction(QStringLiteral("UPDATE Festivos SET DescripcionFestivo = ?, Tipo = ? WHERE Fecha = ?"),
                                        {descripcion, tipo, fecha}, &err))
        return true;
    m_env.log.error(kArea, QStringLiteral("Error al modificar el Calendario de Festivos en la DB"), err);
    return false;
}

bool FestivosController::DeleteFestivo(const QDate& fecha)
{
    QString err;
    if (m_env.session.execInTransaction(QStringLiteral("DELETE FROM Festivos WHERE Fecha = ?"), {fecha}, &err))
        return true;
    m_env.log.error(QStringLiteral("Fecha"), QStringLiteral("Error al suprimir el Calendario de Fecha"), err);
    return false;
}

// The date decides between update and insert, so the last write wins: saving 1 May as Especial
// over an official holiday turns that row into type 2. No signal is emitted here; the callers emit
// once after their whole batch.
FestivosController::Guardado FestivosController::guarda(const QString& descripcion, int tipo, const QDate& fecha)
{
    bool leido = false;
    const bool existe = ExisteFestivo(fecha, &leido);
    // A date that could not be looked up is not written: an insert could
    // leave it twice in the table.
    if (!leido)
        return Guardado::Fallo;
    if (existe) {
        if (!UpdateFestivo(descripcion, tipo, fecha))
            return Guardado::Fallo;
        for (FestivoFila& f : m_festivos)
            if (f.fecha == fecha) {
                f.descripcion = descripcion;
                f.tipo = textoTipoFestivo(tipo);
            }
        return Guardado::Existia;
    }
    if (!InsertFestivo(descripcion, tipo, fecha))
        return Guardado::Fallo;
    const FestivoFila fila{fecha.year(), fecha, descripcion, textoTipoFestivo(tipo)};
    // Keeps the list in the date order BuscaFestivos reads it in, without a new query. With 1
    // January, 1 May and 16 September listed, 5 February goes in at index 1.
    const auto at = std::upper_bound(m_festivos.begin(), m_festivos.end(), fecha,
                                     [](const QDate& d, const FestivoFila& f) { return d < f.fecha; });
    m_festivos.insert(at, fila);
    return Guardado::Nuevo;
}

// Reads first, so that the list behind the box is already current, and without the empty-table
// box, so that only one message appears. A successful read emits festivosCambio, which is why
// callers return without emitting it themselves.
void FestivosController::fallo(const QString& texto)
{
    BuscaFestivos(false);
    m_env.boxes.show(m_env.owner, catalogue::kCaptionCatalogo, texto, ui::MsgIcon::Error);
}

bool FestivosController::insertaOficiales(int year)
{
    bool todos = true;
    bool alguno = false;
    for (const FestivoFila& f : festivosOficiales(year)) {
        // guarda runs before the && below; written inside it, the first failure would skip all
        // later holidays. If one of eight fails, the other seven stay stored, the audit entry is
        // written and the result is false.
        const bool ok = guarda(f.descripcion, Oficial, f.fecha) != Guardado::Fallo;
        todos = todos && ok;
        alguno = alguno || ok;
    }
    if (alguno)
        m_env.audit.RegBitacora(kConceptoFestivos, QStringLiteral("Oficiales"));
    if (!todos) {
        fallo(kErrorGuardarFestivo);
        return false;
    }
    emit festivosCambio();
    return true;
}

// Writes nothing to the database. A change of year replaces the proposal and with it the marks the
// user had set.
void FestivosController::proponeNoOficiales(int year)
{
    m_noOficiales.clear();
    for (const calendar::Holiday& h : calendar::nonOfficialDays(year))
        m_noOficiales.append({true, h.date, h.description});
    emit noOficialesCambio();
}

void FestivosController::marcaTodos(bool sel)
{
    for (NoOficialFila& f : m_noOficiales)
        f.sel = sel;
    emit noOficialesCambio();
}

void FestivosController::cambiaSel(int row)
{
    if (row < 0 || row >= m_noOficiales.size())
        return;
    m_noOficiales[row].sel = !m_noOficiales[row].sel;
    emit noOficialesCambio();
}

bool FestivosController::insertaNoOficiales()
{
    bool todos = true;
    // as_const keeps the loop from detaching the shared list. Each marked day gets its own audit
    // entry, and a failed one does not stop the rest. With nothing marked the result is true.
    for (const NoOficialFila& f : std::as_const(m_noOficiales)) {
        if (!f.sel)
            continue;
        switch (guarda(f.descripcion, NoOficial, f.fecha)) {
        case Guardado::Existia:
            m_env.audit.RegBitacora(kConceptoFestivos, QStringLiteral("Acutalizó No Oficiales"));
            break;
        case Guardado::Nuevo:
            m_env.audit.RegBitacora(kConceptoFestivos, QStringLiteral("Añadió No Oficiales"));
            break;
        case Guardado::Fallo:
            todos = false;
            break;
        }
    }
    if (!todos) {
        fallo(kErrorGuardarFestivo);
        return false;
    }
    emit festivosCambio();
    return true;
}

bool FestivosController::insertaEspecial(const QDate& fecha, const QString& descripcion)
{
    // Trimming is only for this test; the description is stored as typed. A blank one gets a box,
    // while an invalid date is refused silently.
    if (descripcion.trimmed().isEmpty()) {
        m_env.boxes.show(m_env.owner, catalogue::kCaptionCatalogo, catalogue::kFaltaDescripcion, ui::MsgIcon::None);
        return false;
    }
    if (!fecha.isValid())
        return false;
    switch (guarda(descripcion, Especial, fecha)) {
    case Guardado::Existia:
        m_env.audit.RegBitacora(kConceptoFestivos, QStringLiteral("Actualizó Especiales"));
        break;
    case Guardado::Nuevo:
        m_env.audit.RegBitacora(kConceptoFestivos, QStringLiteral("Modificó Especiales"));
        break;
    case Guardado::Fallo:
        fallo(kErrorGuardarFestivo);
        return false;
    }
    emit festivosCambio();
    return true;
}

bool FestivosController::suprime(int row)
{
    if (row < 0 || row >= m_festivos.size())
        return false;
    // A copy, not a reference: fallo may replace the list, and remove_if moves rows while its
    // lambda still compares with this date.
    const QDate fecha = m_festivos[row].fecha;
    if (!DeleteFestivo(fecha)) {
        fallo(kErrorSuprimirFestivo);
        return false;
    }
    // Removes every row of the date, as the DELETE does, so list and table agree without another
    // read.
    m_festivos.erase(std::remove_if(m_festivos.begin(), m_festivos.end(), [&](const FestivoFila& f) { return f.fecha == fecha; }),
                     m_festivos.end());
    emit festivosCambio();
    return true;
}

} // namespace tarvex::schedules
