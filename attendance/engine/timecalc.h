#pragma once
#include "attendance/engine/records.h"
#include "shared/zona_vigente.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QTime>

// Pure computations of the attendance engine: no database, no clock.
namespace tarvex::engine {

// Whole minutes between two date-times: the absolute difference in
// milliseconds divided by 60000, rounded down. Never negative.
qint64 MinutosEntre(const QDateTime& a, const QDateTime& b);
// N minutes later (N x 60 whole seconds); negative N goes back.
QDateTime SumaMinutos(const QDateTime& dt, qint64 minutos);
// planned - before <= punch <= planned + after, both ends included.
bool EnRango(int minutosAntes, int minutosDespues, const QDateTime& marcaPlaneada, const QDateTime& checada);
// The same for a valid punch already taken out of local time
// (`checadaMs` = checada.toMSecsSinceEpoch()): a punch tested against several
// windows converts once.
bool EnRango(int minutosAntes, int minutosDespues, const QDateTime& marcaPlaneada, qint64 checadaMs);

// The instants (milliseconds since the epoch) of local date-times, each taken
// out of local time once: a value met again (the same date, time and
// daylight-saving state) is answered from what was kept, and a value made by
// SumaMinutos keeps the instant it was made from. Leaving local time is what
// comparing and counting minutes cost. The process's zone must not change
// while they are used: alDia() between operations forgets them when it did.
class Instantes {
public:
    // dt.toMSecsSinceEpoch().
    qint64 de(const QDateTime& dt);
    // MinutosEntre, SumaMinutos, EnRango and CalculaRetardo on the kept instants.
    qint64 minutosEntre(const QDateTime& a, const QDateTime& b);
    QDateTime sumaMinutos(const QDateTime& dt, qint64 minutos);
    bool enRango(int minutosAntes, int minutosDespues, const QDateTime& marcaPlaneada, qint64 checadaMs);
    int retardo(const QDateTime& entradaPlaneada, const QDateTime& entradaRegistrada);
    // Forgets every instant kept.
    void olvida() { m_guardados.olvida(); }
    // Keeps the instants only while the zone is the one they were taken in
    // (ZonaVigente).
    void alDia() { m_guardados.alDia(); }

private:
    // The date and time as read, in milliseconds, and the daylight-saving
    // state the value carries.
    struct Local {
        qint64 ms = 0;
        bool verano = false;
        bool operator==(const Local&) const = default;
    };
    static Local local(const QDateTime& dt);
    HechosEnLaZona<Local, qint64> m_guardados;
};

// A mark of a turn planned on `fecha` at time of day `hora`: moved to the next
// day when its hour is smaller than the hour of the turn's entry. Only the
// hours are compared (08:30 against an entry at 08:00 stays on the day).
QDateTime MarcaDelTurno(const QDate& fecha, const QTime& hora, const QTime& entrada);

// The times of day of a schedule.
struct HorasHorario {
    QTime Entrada, Salida, EntradaComida, SalidaComida;
};
// Puts the four marks of a schedule on `fecha`; the exit and both lunch marks
// move to the next day when their hour is below the entry's hour. With
// `soloHoraMinuto` the exit and lunch marks keep only hours and minutes.
void PlanificaMarcas(THorario& h, const QDate& fecha, const HorasHorario& horas, bool soloHoraMinuto = false);

// Overtime rounding: 0 cuts down to whole hours, 1 to half hours, other
// values leave the amount. Never rounds up; amounts <= 0 are left alone.
int RedondeaTiempoExtra(int minutos, int redondeo);

// Inputs of the figures of one turn whose entry and exit are registered.
struct EntradaCalculo {
    QDateTime PE, PS;   // planned entry and exit
    QDateTime RE, RS;   // registered entry and exit
    int MinutosPorTrabajar = 0;
    bool ComidaRegistrada = false;    // both lunch marks were "S"
    QDateTime RegistroEntradaComida, RegistroSalidaComida;
    bool FestivoOVacaciones = false;  // only the punch registration sets it
};

struct FigurasDia {
    int MinutosTrabajados = 0;
    int TiempoExtra = 0;
    int TiempoExtraAutorizado = 0;
    int Retardo = 0;
    int MinutosDeComida = 0;
    bool operator==(const FigurasDia&) const = default;
};

// Worked minutes by the two overtime flags (before / after the plan).
int MinutosTrabajados(const EntradaCalculo& e, const TTiempoExtra& te);
int MinutosTrabajados(const EntradaCalculo& e, const TTiempoExtra& te, Instantes& instantes);
// Worked minutes, overtime, authorized overtime, lateness and lunch minutes.
FigurasDia CalculaFiguras(const EntradaCalculo& e, const TTiempoExtra& te);
FigurasDia CalculaFiguras(const EntradaCalculo& e, const TTiempoExtra& te, Instantes& instantes);
// Minutes from the planned entry to the registered one when later, else 0.
int CalculaRetardo(const QDateTime& entradaPlaneada, const QDateTime& entradaRegistrada);

// Whether the day must be recomputed after registering mark `marca`, given
// the statuses the row had before this punch.
bool DebeCalcularDia(int marca, int numAsistencia, bool entradaRegistrada, bool salidaRegistrada);

// Pairing of the punches of an open, attendance-control or rest day.
struct PasoPareo {
    enum Accion { Entrada, Salida, NoValida } accion;
    QDateTime checada;
    QDateTime entrada;   // for Salida: the entry it closes
};
// Punches in time order; the first is an entry, the next one at least
// `estanciaMinima` minutes later its exit, punches in between are not valid,
// and so are punches less than `estanciaMinima` minutes after an exit.
QList<PasoPareo> ParearDiaAbierto(const QList<QDateTime>& checadas, int estanciaMinima);

// Figures of a pair on a holiday or rest day when all its minutes count as
// overtime: worked = overtime = authorized overtime before rounding.
FigurasDia FigurasParDescanso(const QDateTime& entrada, const QDateTime& salida, int redondeo);

// The lateness walk: for the late days of a period in entry order (true when
// the day is excused), the indexes of the days that get the automatic
// absence. Every `numeroDeRetardos` unexcused days the last one gets it;
// with 0 or less every day gets it.
QList<int> DiasConFaltaPorRetardos(const QList<bool>& justificados, int numeroDeRetardos);

} // namespace tarvex::engine
