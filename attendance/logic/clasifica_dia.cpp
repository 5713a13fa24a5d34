/*
 * Gathers into one structure what the day classifier needs for an employee's date, resolving
 * schedules and incident slots against the period's catalogues. It runs no query and decides no
 * status. The result points into the catalogues passed in, so they must outlive it and stay
 * unchanged.
 */
#include "attendance/logic/clasifica_dia.h"

namespace tarvex::attendance::dias {

DiaClasificado clasificaDia(const Catalogos& c, const EmpleadoDia& empleado, const QDate& fecha, const FilaDia* fila,
                            const TurnoPlan* turno, const QDate& hoy, const QDateTime& ahora)
{
    static const QString S = QStringLiteral("S");
    // One shared null lets the conditionals below yield a reference instead of copying a QVariant.
    static const QVariant nulo;
    DiaClasificado r;
    r.horario = busca(c.horarios, fila ? fila->horario : nulo);
    r.horarioPlan = busca(c.horarios, turno ? turno->horario : nulo);
    const HorarioControl* h = r.horario;
    const HorarioControl* hp = r.horarioPlan;
    // With no slots in the period the three look-ups are skipped and the pointers stay null.
    if (!c.ranuras.isEmpty()) {
        static const QChar letras[] = {QLatin1Char('A'), QLatin1Char('B'), QLatin1Char('C')};
        for (size_t i = 0; i < 3; ++i) {
            const auto it = c.ranuras.constFind({empleado.clave, fecha.toJulianDay(), letras[i]});
            r.ranuras[i] = it == c.ranuras.cend() ? nullptr : &it.value();
            r.incidencias[i] = r.ranuras[i] ? busca(c.incidencias, r.ranuras[i]->clave) : nullptr;
        }
    }
    auto tipo = [&r](size_t i) { return entero(r.incidencias[i] ? r.incidencias[i]->tipo : nulo, -1); };

    engine::DiaStatusEntrada& d = r.datos;
    d.Fecha = fecha;
    d.Hoy = hoy;
    d.FechaContratacion = empleado.contratacion;
    d.ClaveIncidenciaA = r.ranuras[0] ? entero(r.ranuras[0]->clave, 0) : 0;
    d.TipoA = tipo(0);
    d.TipoB = tipo(1);
    d.TipoC = tipo(2);
    d.ClavePlanAsistencia = entero(fila ? fila->plan : nulo, 0);
    d.ClavePlanDetalle = entero(turno ? turno->plan : nulo, 0);
    d.ClavePlanEmpleado = entero(empleado.plan, 0);
    d.Entrada = fila && fila->statusEntrada == S;
    d.Salida = fila && fila->statusSalida == S;
    // Nested defaults run row, row's schedule, turn's schedule: without a row, a turn whose
    // schedule has kind 2 gives 2; with neither, -1.
    d.TipoDia = entero(fila ? fila->tipo : nulo, entero(h ? h->tipo : nulo, entero(hp ? hp->tipo : nulo, -1)));
    d.Registros = entero(h ? h->registros : nulo, entero(hp ? hp->registros : nulo, -1));
    d.Festivo = c.festivos.contains(fecha);
    if (fila) {
        d.Retardo = fila->retardo.toInt();
        d.Tolerancia = fila->tolerancia.toInt();
    }
    d.Ahora = ahora;
    // The choice depends on whether a row exists, not on its value: a row with a null entry does
    // not fall back to the turn's schedule.
    d.PlanEntrada = horaDe(fila ? fila->entrada : hp ? hp->entrada : nulo);
    d.PlanSalida = horaDe(fila ? fila->salida : hp ? hp->salida : nulo);
    return r;
}

} // namespace tarvex::attendance::dias
