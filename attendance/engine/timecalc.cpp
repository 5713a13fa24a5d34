/*
 * Turns planned schedule times and registered punches into the minute figures of a day: worked
 * time, overtime, lateness and lunch. A schedule's times of day are first laid on a date, punches
 * are tested against windows around the resulting marks, and the registered entry and exit are
 * then reduced to figures. The free functions keep no state. Those that take an Instantes share
 * its kept conversions from local time, so passing the same object across many rows saves repeated
 * work. Two separate walks pair loose punches into entries and exits and turn late days into
 * absences.
 */
#include "attendance/engine/timecalc.h"

#include <cstdlib>

namespace tarvex::engine {

// All eight marks, planned and registered, start at the same moment, so the difference between any
// two still untouched is zero minutes.
THorario THorario::inicial(const QDateTime& now)
{
    THorario h;
    h.Entrada = h.Salida = h.EntradaComida = h.SalidaComida = now;
    h.RegistroEntrada = h.RegistroSalida = h.RegistroEntradaComida = h.RegistroSalidaComida = now;
    return h;
}

THorario THorario::sinMarcas(const QDateTime& now)
{
    THorario h = inicial(now);
    h.StatusEntrada = h.StatusSalida = h.StatusEntradaComida = h.StatusSalidaComida = QStringLiteral("N");
    return h;
}

TRecordTerminal TRecordTerminal::manual(const QString& texto)
{
    TRecordTerminal r;
    r.Serial = r.Modelo = r.IP = texto;
    return r;
}

qint64 MinutosEntre(const QDateTime& a, const QDateTime& b)
{
    // The sign is lost here, so a caller that cares which value is later must compare them first.
    // Seconds are cut: 08:00:00 to 08:10:59 is 10.
    return std::llabs(a.msecsTo(b)) / 60000;
}

QDateTime SumaMinutos(const QDateTime& dt, qint64 minutos)
{
    return dt.addSecs(minutos * 60);
}

bool EnRango(int minutosAntes, int minutosDespues, const QDateTime& marcaPlaneada, const QDateTime& checada)
{
    // An invalid punch has no instant to stand for it, so it is compared as a QDateTime and does
    // not go through the millisecond overload.
    if (!checada.isValid())
        return SumaMinutos(marcaPlaneada, -qint64(minutosAntes)) <= checada
            && checada <= SumaMinutos(marcaPlaneada, minutosDespues);
    return EnRango(minutosAntes, minutosDespues, marcaPlaneada, checada.toMSecsSinceEpoch());
}

bool EnRango(int minutosAntes, int minutosDespues, const QDateTime& marcaPlaneada, qint64 checadaMs)
{
    // Each end as an instant: the planned mark leaves local time once,
    // instead of once for each end and again for each comparison.
    if (!marcaPlaneada.isValid())
        return false;
    const qint64 marca = marcaPlaneada.toMSecsSinceEpoch();
    // The minutes are widened before multiplying because an int product would overflow beyond
    // 35791 minutes.
    return marca - qint64(minutosAntes) * 60000 <= checadaMs && checadaMs <= marca + qint64(minutosDespues) * 60000;
}

Instantes::Local Instantes::local(const QDateTime& dt)
{
    // This is a lookup key, not an instant: the wall-clock reading counted in milliseconds. In the
    // hour repeated in autumn two values share `ms` and only `verano` keeps them apart.
    return {dt.date().toJulianDay() * 86400000 + dt.time().msecsSinceStartOfDay(), dt.isDaylightTime()};
}

qint64 Instantes::de(const QDateTime& dt)
{
    // Only a valid local time takes the zone's rules: anything else is
    // answered as it stands. The key is what Qt converts: the date and time
    // as read and the daylight-saving state the value carries (a time of the
    // hour repeated in autumn is two instants).
    if (dt.timeSpec() != Qt::LocalTime || !dt.isValid())
        return dt.toMSecsSinceEpoch();
    return m_guardados.valor(local(dt), [&dt] { return dt.toMSecsSinceEpoch(); });
}

qint64 Instantes::minutosEntre(const QDateTime& a, const QDateTime& b)
{
    // As QDateTime::msecsTo: nothing between values that are no date and time.
    if (!a.isValid() || !b.isValid())
        return 0;
    return std::llabs(de(b) - de(a)) / 60000;
}

QDateTime Instantes::sumaMinutos(const QDateTime& dt, qint64 minutos)
{
    // As QDateTime::addSecs on a local time: the instant moved, back in local time.
    if (dt.timeSpec() != Qt::LocalTime || !dt.isValid())
        return SumaMinutos(dt, minutos);
    const qint64 ms = de(dt) + minutos * 60000;
    const QDateTime r = QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
    // Stored under the key of the result, not of `dt`, so a later de() on the returned value finds
    // its instant without converting back. The return value is not needed here.
    if (r.isValid())
        m_guardados.valor(local(r), [ms] { return ms; });
    return r;
}

bool Instantes::enRango(int minutosAntes, int minutosDespues, const QDateTime& marcaPlaneada, qint64 checadaMs)
{
    if (!marcaPlaneada.isValid())
        return false;
    const qint64 marca = de(marcaPlaneada);
    return marca - qint64(minutosAntes) * 60000 <= checadaMs && checadaMs <= marca + qint64(minutosDespues) * 60000;
}

int Instantes::retardo(const QDateTime& entradaPlaneada, const QDateTime& entradaRegistrada)
{
    // The comparison must come first because minutosEntre drops the sign: an entry at 07:50 for a
    // plan of 08:00 would otherwise count as 10 minutes late.
    return entradaRegistrada > entradaPlaneada ? int(minutosEntre(entradaPlaneada, entradaRegistrada)) : 0;
}

QDateTime MarcaDelTurno(const QDate& fecha, const QTime& hora, const QTime& entrada)
{
    // With an entry at 22:00, an exit at 06:00 falls on the next day because 6 < 22.
    if (hora.hour() >= entrada.hour())
        return QDateTime(fecha, hora);
    // Built on the next day directly: one conversion from local time. An
    // hour the clock skips that day is no local time; moving the mark of the
    // day before a day forward places it after the skipped hour instead.
    const QDateTime m(fecha.addDays(1), hora);
    return m.isValid() ? m : QDateTime(fecha, hora).addDays(1);
}

void PlanificaMarcas(THorario& h, const QDate& fecha, const HorasHorario& horas, bool soloHoraMinuto)
{
    // Dropping the seconds cannot change the day a mark lands on, since MarcaDelTurno looks only
    // at hours. The entry is placed with its seconds in either mode.
    auto corta = [&](const QTime& t) { return soloHoraMinuto ? QTime(t.hour(), t.minute()) : t; };
    h.Entrada = QDateTime(fecha, horas.Entrada);
    h.Salida = MarcaDelTurno(fecha, corta(horas.Salida), horas.Entrada);
    h.EntradaComida = MarcaDelTurno(fecha, corta(horas.EntradaComida), horas.Entrada);
    h.SalidaComida = MarcaDelTurno(fecha, corta(horas.SalidaComida), horas.Entrada);
}

int RedondeaTiempoExtra(int minutos, int redondeo)
{
    if (minutos <= 0)
        return minutos;
    // 95 minutes become 60 here and 90 with half-hour rounding.
    if (redondeo == 0)
        return minutos - minutos % 60;
    if (redondeo == 1)
        return minutos - minutos % 30;
    return minutos;
}

int CalculaRetardo(const QDateTime& entradaPlaneada, const QDateTime& entradaRegistrada)
{
    return entradaRegistrada > entradaPlaneada ? int(MinutosEntre(entradaPlaneada, entradaRegistrada)) : 0;
}

int MinutosTrabajados(const EntradaCalculo& e, const TTiempoExtra& te)
{
    Instantes instantes;
    return MinutosTrabajados(e, te, instantes);
}

// Each flag lets the registered time replace the planned one on its side of the turn. For a plan
// of 08:00 to 17:00 punched 07:30 and 18:00: both flags give 630 minutes, only before 570, only
// after 600, neither 540. A late entry does not shorten the result, which then counts from the
// planned entry; the delay shows up only in Retardo.
int MinutosTrabajados(const EntradaCalculo& e, const TTiempoExtra& te, Instantes& instantes)
{
    const bool antes = te.TiempoExtraAntes == 1;
    const bool despues = te.TiempoExtraDespues == 1;
    qint64 w;
    if (antes && despues) {
        if (e.RE < e.PE)
            w = instantes.minutosEntre(e.RE, e.RS);
        else if (e.RS < e.PS)
            w = instantes.minutosEntre(e.PE, e.PS);
        else
            w = instantes.minutosEntre(e.PE, e.RS);
    } else if (antes) {
        w = e.RE < e.PE ? instantes.minutosEntre(e.RE, e.PS) : instantes.minutosEntre(e.PE, e.PS);
    } else if (despues) {
        w = e.RS < e.PS ? instantes.minutosEntre(e.PE, e.PS) : instantes.minutosEntre(e.PE, e.RS);
    } else {
        w = instantes.minutosEntre(e.PE, e.PS);
    }
    return int(w);
}

FigurasDia CalculaFiguras(const EntradaCalculo& e, const TTiempoExtra& te)
{
    Instantes instantes;
    return CalculaFiguras(e, te, instantes);
}

// Works out an ordinary day first and then, for a holiday or vacation, overwrites worked time and
// overtime. Lateness and lunch are computed the same way for both.
FigurasDia CalculaFiguras(const EntradaCalculo& e, const TTiempoExtra& te, Instantes& instantes)
{
    FigurasDia f;
    const bool redondea = te.RedondeoTiempoExtra < 2;
    f.MinutosTrabajados = MinutosTrabajados(e, te, instantes);
    // With 480 minutes due and 575 worked this is 95; under automatic overtime and whole-hour
    // rounding, both overtime figures end at 60.
    const int d = f.MinutosTrabajados - e.MinutosPorTrabajar;
    if (te.TiempoExtraAutomatico == 1) {
        f.TiempoExtra = f.TiempoExtraAutorizado = d > 0 ? d : 0;
    } else {
        // May be negative for a short day; the check after the rounding brings it back to zero.
        f.TiempoExtra = d;
        f.TiempoExtraAutorizado = 0;
    }
    if (redondea && f.TiempoExtra > 0) {
        f.TiempoExtra = RedondeaTiempoExtra(f.TiempoExtra, te.RedondeoTiempoExtra);
        f.TiempoExtraAutorizado = RedondeaTiempoExtra(f.TiempoExtraAutorizado, te.RedondeoTiempoExtra);
    }
    if (f.MinutosTrabajados <= e.MinutosPorTrabajar || f.TiempoExtra < 0)
        f.TiempoExtra = f.TiempoExtraAutorizado = 0;

    if (e.FestivoOVacaciones) {
        // The before and after flags play no part here: the time runs from the planned entry to
        // the registered exit.
        f.MinutosTrabajados = int(instantes.minutosEntre(e.PE, e.RS));
        if (te.TiempoExtraEnCualquierDia == 1) {
            f.TiempoExtra = f.MinutosTrabajados;
            f.TiempoExtraAutorizado = te.TiempoExtraAutomatico == 1 ? f.MinutosTrabajados : 0;
        } else {
            f.TiempoExtra = f.TiempoExtraAutorizado = 0;
        }
        // Only the overtime is rounded. A holiday turn of 345 minutes with half-hour rounding
        // keeps 345 worked and gets 330 of overtime.
        if (redondea && f.TiempoExtra > 0) {
            f.TiempoExtra = RedondeaTiempoExtra(f.TiempoExtra, te.RedondeoTiempoExtra);
            f.TiempoExtraAutorizado = RedondeaTiempoExtra(f.TiempoExtraAutorizado, te.RedondeoTiempoExtra);
        }
    }
    f.Retardo = instantes.retardo(e.PE, e.RE);
    f.MinutosDeComida =
        e.ComidaRegistrada ? int(instantes.minutosEntre(e.RegistroEntradaComida, e.RegistroSalidaComida)) : 0;
    return f;
}

bool DebeCalcularDia(int marca, int numAsistencia, bool entradaRegistrada, bool salidaRegistrada)
{
    if (marca == MarcaNoValida || numAsistencia <= 0)
        return false;
    // The statuses are those from before this punch, so an exit needs an earlier entry and an
    // entry an earlier exit. Once both are registered, any other valid mark, such as a lunch one,
    // also triggers the recalculation.
    return (marca == MarcaSalida && entradaRegistrada) || (marca == MarcaEntrada && salidaRegistrada)
        || (entradaRegistrada && salidaRegistrada);
}

// With a minimum of 10, punches at 08:00, 08:05, 12:00, 12:03 and 13:00 give entry, not valid,
// exit, not valid, entry. The last entry stays open, with no exit step added for it.
QList<PasoPareo> ParearDiaAbierto(const QList<QDateTime>& checadas, int estanciaMinima)
{
    QList<PasoPareo> pasos;
    bool esperaEntrada = true;
    QDateTime entrada, salida;
    for (const QDateTime& c : checadas) {
        // `salida` is invalid until a first exit exists, so the first punch is accepted as an
        // entry without a distance test.
        if (esperaEntrada && salida.isValid() && MinutosEntre(c, salida) < estanciaMinima) {
            // A repeated punch right after an exit opens no new pair.
            pasos.append({PasoPareo::NoValida, c, entrada});
        } else if (esperaEntrada) {
            pasos.append({PasoPareo::Entrada, c, c});
            entrada = c;
            esperaEntrada = false;
        } else if (MinutosEntre(c, entrada) < estanciaMinima) {
            // `entrada` does not move on a rejected punch, so distance keeps being measured from
            // the entry itself: after 08:00 and a rejected 08:05, a punch at 08:10 is an exit when
            // the minimum is 10.
            pasos.append({PasoPareo::NoValida, c, entrada});
        } else {
            pasos.append({PasoPareo::Salida, c, entrada});
            salida = c;
            esperaEntrada = true;
        }
    }
    return pasos;
}

FigurasDia FigurasParDescanso(const QDateTime& entrada, const QDateTime& salida, int redondeo)
{
    FigurasDia f;
    const int g = int(MinutosEntre(salida, entrada));
    f.MinutosTrabajados = g;
    // Worked minutes stay unrounded: 08:00 to 12:50 is 290 worked and, with whole-hour rounding,
    // 240 of overtime.
    f.TiempoExtra = f.TiempoExtraAutorizado = g > 0 ? RedondeaTiempoExtra(g, redondeo) : g;
    return f;
}

// An excused day neither adds to the count nor resets it. With a limit of 3 and days late, late,
// excused, late, late, index 3 is returned; the last day's count of 1 is dropped when the list
// ends.
QList<int> DiasConFaltaPorRetardos(const QList<bool>& justificados, int numeroDeRetardos)
{
    QList<int> dias;
    int contador = 0;
    for (int i = 0; i < justificados.size(); ++i) {
        if (!justificados[i])
            ++contador;
        if (contador >= numeroDeRetardos) {
            dias.append(i);
            contador = 0;
        }
    }
    return dias;
}

} // namespace tarvex::engine
