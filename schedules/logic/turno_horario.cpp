/*
 * Reads a schedule row from a query into the engine's turn record and puts its four times of day
 * on a date. The caller builds its SELECT with kSelectTurno, then gives leeTurno the index where
 * those columns start; ponEnFecha can later move the same record to another date.
 */
#include "schedules/logic/turno_horario.h"

#include "attendance/engine/timecalc.h"
#include "schedules/logic/horarios.h"

namespace tarvex::schedules {

const char* const kSelectTurno =
    "H.ClaveHorario, H.DescripcionHorario, H.Tipo, H.Entrada, H.Salida, H.EntradaComida, H.SalidaComida, "
    "H.Tolerancia, H.EntradaAntes, H.EntradaDespues, H.SalidaAntes, H.SalidaDespues";

// A null key, as an unmatched outer join gives, decides that there is no schedule. The columns are
// read by position from o, so with o = 3 Entrada is column 6.
void leeTurno(const QSqlQuery& q, int o, const QDate& fecha, engine::THorario& t)
{
    if (q.value(o).isNull()) {
        t.ClaveHorario = 0;
        t.Tipo = QStringLiteral("?");
        t.TipoInt = -1;
        const QDateTime cero(fecha.isValid() ? fecha : QDate(2000, 1, 1), QTime(0, 0));
        t.Entrada = t.Salida = t.EntradaComida = t.SalidaComida = cero;
        return;
    }
    t.ClaveHorario = q.value(o).toInt();
    t.DescripcionHorario = q.value(o + 1).toString();
    t.TipoInt = q.value(o + 2).toInt();
    t.Tipo = tiposHorario().value(t.TipoInt, QStringLiteral("?"));
    const QDate d = fecha.isValid() ? fecha : QDate(2000, 1, 1);
    t.Entrada = QDateTime(d, q.value(o + 3).toTime());
    t.Salida = QDateTime(d, q.value(o + 4).toTime());
    t.EntradaComida = QDateTime(d, q.value(o + 5).toTime());
    t.SalidaComida = QDateTime(d, q.value(o + 6).toTime());
    t.Tolerancia = q.value(o + 7).toInt();
    t.EntradaAntes = q.value(o + 8).toInt();
    t.EntradaDespues = q.value(o + 9).toInt();
    t.SalidaAntes = q.value(o + 10).toInt();
    t.SalidaDespues = q.value(o + 11).toInt();
    if (fecha.isValid())
        ponEnFecha(t, fecha);
}

void ponEnFecha(engine::THorario& t, const QDate& fecha)
{
    const engine::HorasHorario horas{t.Entrada.time(), t.Salida.time(), t.EntradaComida.time(), t.SalidaComida.time()};
    engine::PlanificaMarcas(t, fecha, horas);
}

// Equal times count as next day: 08:00 to 08:00 answers the same as 22:00 to 06:00.
QString salidaDia(const QTime& entrada, const QTime& salida)
{
    return entrada >= salida ? QStringLiteral("Al Día Siguiente") : QStringLiteral("El Mismo Día");
}

} // namespace tarvex::schedules
