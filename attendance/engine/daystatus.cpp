/*
 * Turns the facts of one employee-day into the words shown for it and decides whether that day has
 * ended. StatusDia is a first-match chain, so the order of its tests is the precedence of the
 * results, and the variant switches the hire-date and lateness rules on or off. DiaConcluido is a
 * separate question, answered with the turn end that FinTurno computes. Nothing here keeps state
 * or reads the clock: today and now come in with the input.
 */
#include "attendance/engine/daystatus.h"

namespace tarvex::engine {

namespace {
constexpr int ClaveVacaciones = 200;
}

bool AntesDeContratacion(const QDate& fecha, const QDate& contratacion)
{
    return contratacion.isValid() && fecha < contratacion;
}

// Both arguments are pasted in as SQL text: "A.Fecha" and "E" give "A.Fecha >=
// CAST(E.FechaDeContratacion AS DATE)". The cast drops the time of day, so the hire date itself
// passes.
QString sqlDesdeContratacion(const QString& fecha, const QString& empleado)
{
    return QStringLiteral("%1 >= CAST(%2.FechaDeContratacion AS DATE)").arg(fecha, empleado);
}

QString StatusDia(const DiaStatusEntrada& d, VarianteStatus v)
{
    const bool se = d.Entrada, ss = d.Salida;
    const int t = d.TipoDia;
    // Strictly greater: with a tolerance of 10, a delay of 10 is on time and 11 is late.
    const bool tarde = d.Retardo > d.Tolerancia;
    auto slot = [&](int k) { return d.TipoA == k || d.TipoB == k || d.TipoC == k; };
    const bool conRetardo = v == VarianteStatus::Reporte || v == VarianteStatus::DiaPorColumna;

    if (d.ClaveIncidenciaA == ClaveVacaciones)
        return QStringLiteral("Vacaciones");
    if (v != VarianteStatus::Control && AntesDeContratacion(d.Fecha, d.FechaContratacion))
        return v == VarianteStatus::DiaPorColumna ? QStringLiteral("?") : QStringLiteral("¿Fecha de Contratación?");
    if (d.Fecha > d.Hoy)
        return QStringLiteral("?");
    if (d.ClavePlanAsistencia == 0 && d.ClavePlanDetalle == 0 && d.ClavePlanEmpleado == 0)
        return QStringLiteral("Sin Plan");
    if (se && ss && t == 3)
        return QStringLiteral("Descanso Trabajado");
    if ((!se || !ss) && d.Festivo)
        return QStringLiteral("Festivo");
    if (se && ss && d.Festivo)
        return QStringLiteral("Festivo Trabajado");
    // One punch is enough here, so this must precede the missing-punch rules; it also wins over
    // the incident slots below.
    if ((se || ss) && t == 2 && d.Registros == 1)
        return conRetardo && tarde ? QStringLiteral("Asistencia con Retardo") : QStringLiteral("Asistencia");
    if (slot(3))
        return QStringLiteral("Falta");
    if (slot(4))
        return QStringLiteral("Sanción");
    if (slot(0) && (!se || !ss))
        return QStringLiteral("Falta Justificada");
    if (slot(1) && slot(2) && !se && !ss)
        return QStringLiteral("Falta Justificada");
    if (slot(1) && !se && ss)
        return QStringLiteral("Entrada Justificada");
    if (slot(2) && se && !ss)
        return QStringLiteral("Salida Justificada");
    const bool t012 = t == 0 || t == 1 || t == 2;
    // Today with no punches matches neither this rule nor a later one when t is 0 or 2, so the
    // answer is empty.
    if (!se && !ss && (t == 0 || t == 2) && d.Fecha < d.Hoy)
        return QStringLiteral("Falta");
    if (!se && ss && t012)
        return QStringLiteral("Sin Entrada");
    if (se && !ss && t012)
        return QStringLiteral("Sin Salida");
    // The two rules above took the days with one punch, so a late entry without an exit reads "Sin
    // Salida".
    if (conRetardo && (se || ss) && t012 && tarde)
        return QStringLiteral("Asistencia con Retardo");
    if (se && ss && t012)
        return QStringLiteral("Asistencia");
    if ((!se || !ss) && t == 3)
        return QStringLiteral("Descanso");
    if ((!se || !ss) && t == 1)
        return QStringLiteral("Sin Asistencia");
    return QString();
}

bool DiaConcluido(const DiaStatusEntrada& d)
{
    if (!d.Fecha.isValid() || !d.Hoy.isValid() || d.Fecha > d.Hoy)
        return false;
    // A turn ends by the day after its date at the latest: only today's and
    // yesterday's need the clock (and the date-time arithmetic, kept off the
    // long lists' other rows).
    if (!d.Ahora.isValid() || d.Fecha < d.Hoy.addDays(-1))
        return d.Fecha < d.Hoy;
    return d.Ahora >= FinTurno(d.Fecha, d.TipoDia, d.PlanEntrada, d.PlanSalida);
}

QDateTime FinTurno(const QDate& fecha, int tipoDia, const QTime& entrada, const QTime& salida)
{
    if (tipoDia != 0 || !salida.isValid())
        return QDateTime(fecha.addDays(1), QTime(0, 0));
    QDateTime fin(fecha, salida);
    // Entry 22:00 and exit 06:00 end the next morning; equal times make a 24-hour turn.
    if (entrada.isValid() && salida <= entrada)
        fin = fin.addDays(1);
    return fin;
}

QString TipoDiaTexto(int claveIncidenciaA, bool festivo, int tipoDia)
{
    if (claveIncidenciaA == ClaveVacaciones)
        return QStringLiteral("Vacaciones");
    if (festivo)
        return QStringLiteral("Festivo");
    switch (tipoDia) {
    case 0: return QStringLiteral("Normal");
    case 1: return QStringLiteral("Abierto");
    case 2: return QStringLiteral("Control de Asistencia");
    case 3: return QStringLiteral("Descanso");
    default: return QStringLiteral("Sin Plan");
    }
}

} // namespace tarvex::engine
