// The incident rules. FechaIncidencia is a DATE: every window is a range of
// whole dates, bound as dates.
#include "attendance/engine/reglas_validas.h"

#include "shared/db/session.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tarvex::engine {

namespace {

struct Regla {
    const char* tipo;
    const char* mensaje;
};

const Regla kAnual{"Anual", "¡La regla anual no permite aplicar esta incidencia!"};
const Regla kMensual{"Mensual", "¡La regla mensual no permite aplicar esta incidencia!"};
const Regla kQuincenal{"Quincenal", "¡La regla quincenal no permite aplicar esta incidencia!"};
const Regla kSemanal{"Semanal", "¡La regla semanal no permite aplicar esta incidencia!"};
const Regla kConsecutivos{"Consecutivos", "¡La regla de días consecutivos no permite aplicar esta incidencia!"};

// A row that is not there and a read that failed are kept apart, because leeIncidencia shows its
// notice for the first and only passes on the error text of the second.
enum class Lectura { Encontrado, Falta, Error };

// The first row of a statement with one bound key.
Lectura leeFila(db::Session& s, const QString& sql, const QVariantList& values, QVariantList* row, QString* error)
{
    QSqlQuery q;
    QString err;
    if (!s.select(q, sql, values, &err)) {
        if (error)
            *error = err;
        return Lectura::Error;
    }
    if (q.next()) {
        // Values are appended in the order of the select list, so callers pass an empty list and
        // pick the columns by index.
        for (int i = 0; i < q.record().count(); ++i)
            *row << q.value(i);
        return Lectura::Encontrado;
    }
    // next() answers false both at the end of the rows and when the fetch fails. Only lastError
    // tells the two apart; without this test a failed fetch would pass for a key that is not
    // registered.
    if (q.lastError().isValid()) {
        if (error)
            *error = db::errorText(q);
        return Lectura::Error;
    }
    return Lectura::Falta;
}

} // namespace

QString nombreDia(const QDate& fecha)
{
    return QLocale(QLocale::Spanish, QLocale::Mexico).dayName(fecha.dayOfWeek(), QLocale::LongFormat);
}

ReglasIncidencias::ReglasIncidencias(db::Session& session, std::function<void(const QString&)> aviso)
    : m_session(session), m_aviso(std::move(aviso))
{
}

bool ReglasIncidencias::leeIncidencia(const QString& columnas, int clave, QVariantList* fila, QString* error) const
{
    switch (leeFila(m_session,
                    QStringLiteral("SELECT ") + columnas + QStringLiteral(" FROM CatalogoIncidencias WHERE ClaveIncidencia = ?"),
                    {clave}, fila, error)) {
    case Lectura::Error:
        return false;
    // *error stays untouched here: the notice is the only sign that the key is missing, and the
    // caller sees a plain refusal.
    case Lectura::Falta:
        if (m_aviso)
            m_aviso(QStringLiteral("La clave de incidencia ") + QString::number(clave)
                    + QStringLiteral(" no ha sido registrada"));
        return false;
    case Lectura::Encontrado:
        break;
    }
    return true;
}

bool ReglasIncidencias::reglaConteo(const char* columnaLimite, int clave, int empleado, const Ventana& ventana,
                                    QString* error)
{
    // A zero key or employee is refused before anything is read, with no notice and no error text.
    if (clave == 0 || empleado == 0)
        return false;
    QVariantList fila;
    if (!leeIncidencia(QString::fromLatin1(columnaLimite), clave, &fila, error))
        return false;
    const int limite = fila.value(0).toInt();
    // A limit of 0 means the rule does not apply, so the count is skipped. A NULL column also
    // converts to 0 and passes the same way.
    if (limite == 0)
        return true;
    const auto [desde, hasta] = ventana(limite);
    QString err;
    const QVariant n = m_session.scalar(QStringLiteral("SELECT COUNT(*) FROM Incidencias WHERE ClaveIncidencia = ? "
                                                       "AND ClaveEmpleado = ? AND FechaIncidencia BETWEEN ? AND ?"),
                                        {clave, empleado, desde, hasta}, &err);
    if (!n.isValid()) {
        if (error)
            *error = err;
        return false;
    }
    // Strictly less, because the incident being asked about is not stored yet and still has to
    // fit. With a limit of 3, two stored rows let it pass and three refuse it.
    return n.toInt() < limite;
}

bool ReglasIncidencias::ReglaAnual(const QDate& f, int clave, int empleado, QString* error)
{
    return reglaConteo("MaxAnual", clave, empleado,
                       [&](int) { return std::pair{QDate(f.year(), 1, 1), QDate(f.year(), 12, 31)}; }, error);
}

bool ReglasIncidencias::ReglaMensual(const QDate& f, int clave, int empleado, QString* error)
{
    return reglaConteo(
        "MaxMensual", clave, empleado,
        [&](int) { return std::pair{QDate(f.year(), f.month(), 1), QDate(f.year(), f.month(), f.daysInMonth())}; },
        error);
}

bool ReglasIncidencias::ReglaQuincenal(const QDate& f, int clave, int empleado, QString* error)
{
    const bool primera = f.day() <= 15;
    return reglaConteo("MaxQuincenal", clave, empleado,
                       [&](int) {
                           // The 15th gives the 1st to the 15th. The 16th gives the 16th to the
                           // month's last day, so in a 30-day month both halves hold 15 days.
                           return std::pair{QDate(f.year(), f.month(), primera ? 1 : 16),
                                            QDate(f.year(), f.month(), primera ? 15 : f.daysInMonth())};
                       },
                       error);
}

bool ReglasIncidencias::ReglaSemanal(const QDate& f, int clave, int empleado, QString* error)
{
    // dayOfWeek runs from 1 for Monday to 7 for Sunday. A Wednesday (3) goes back two days and a
    // Sunday goes back six, so the week always closes on Sunday.
    const QDate lunes = f.addDays(1 - f.dayOfWeek());
    return reglaConteo("MaxSemanal", clave, empleado, [&](int) { return std::pair{lunes, lunes.addDays(6)}; }, error);
}

// The one window whose length comes from the limit. With a limit of 3, the 10th looks at the 7th
// to the 9th and is refused once those dates hold three rows of the key.
bool ReglasIncidencias::ReglaConsecutivos(const QDate& f, int clave, int empleado, QString* error)
{
    // The N days before the date, the date itself left out: rows after it never count.
    return reglaConteo("MaxConsecutivos", clave, empleado,
                       [&](int n) { return std::pair{f.addDays(-n), f.addDays(-1)}; }, error);
}

bool ReglasIncidencias::ReglaDiasPermitidos(const QDate& f, int clave, QString* error)
{
    if (clave == 0)
        return false;
    QVariantList fila;
    if (!leeIncidencia(QStringLiteral("AplicaLunes, AplicaMartes, AplicaMiercoles, AplicaJueves, AplicaViernes, "
                                      "AplicaSabado, AplicaDomingo"),
                       clave, &fila, error))
        return false;
    // The select list starts on Monday, so ISO weekday 1 is index 0 and Sunday is index 6. A NULL
    // flag reads as 0 and refuses.
    return fila.value(f.dayOfWeek() - 1).toInt() != 0;
}

TRegla ReglasIncidencias::ReglasValidas(const QDate& f, int clave, int empleado, QString* error)
{
    QString err;
    // Copies `err` along with the verdict: empty after an ordinary refusal, filled after a failed
    // read. That is how the caller tells one from the other, as both come back with Valida false.
    auto rechazo = [&](const Regla& r) {
        TRegla t;
        t.Valida = false;
        t.Tipo = QString::fromUtf8(r.tipo);
        t.Mensaje = QString::fromUtf8(r.mensaje);
        if (error)
            *error = err;
        return t;
    };
    // The chain stops at the first false. A key missing from the catalogue therefore ends here as
    // an "Anual" refusal, and its notice appears once rather than once per rule.
    if (!ReglaAnual(f, clave, empleado, &err))
        return rechazo(kAnual);
    if (!ReglaMensual(f, clave, empleado, &err))
        return rechazo(kMensual);
    if (!ReglaQuincenal(f, clave, empleado, &err))
        return rechazo(kQuincenal);
    if (!ReglaSemanal(f, clave, empleado, &err))
        return rechazo(kSemanal);
    if (!ReglaConsecutivos(f, clave, empleado, &err))
        return rechazo(kConsecutivos);
    if (!ReglaDiasPermitidos(f, clave, &err)) {
        const QString mensaje = QStringLiteral("¡El día ") + nombreDia(f) + QStringLiteral(" no se puede aplicar esta incidencia!");
        // The text names the weekday, so it cannot be a constant like the others. The empty
        // message is a filler that the next line replaces.
        TRegla t = rechazo({"Permitidos", ""});
        t.Mensaje = mensaje;
        return t;
    }
    // A valid verdict clears whatever text the caller's string held before the call.
    if (error)
        error->clear();
    return TRegla{};
}

} // namespace tarvex::engine
