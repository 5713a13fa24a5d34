#pragma once
#include "attendance/engine/records.h"
#include "attendance/engine/timecalc.h"
#include "shared/db/numbering.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlQuery>
#include <QString>
#include <functional>
#include <memory>

namespace tarvex { class TextLog; }
namespace tarvex::db { class Session; }

namespace tarvex::engine {

// Asistencia.Status of a row the engine completed from the plan
// (InsertHorariosPlan). Such a row has Modificado 1, as every row written
// whole from a turn, but nobody changed it by hand: a feed in time order
// writes it again like the rows built from punches. The day adjustment's
// rows keep Status 0.
constexpr int kStatusDelPlan = 1;

// The attendance engine on one open database session: registers punches,
// builds and recomputes attendance days. It never shows a message: every
// failure becomes one line of the text log (date and time, area, message)
// and the operation answers its neutral value.
//
// Every operation prepares its statements on the session it is given (a
// SELECT keeps its snapshot until its statement is released, so reads are
// never kept between operations); each writing operation runs in a
// transaction of its own, except that one punch registration is one
// transaction for all its reads and writes, each write under a savepoint
// (a write made of one statement needs none: a failed statement undoes
// itself). Inside a caller's transaction (Transaccion) writes take
// savepoints of it. A punch reads what it needs in one statement and writes
// its mark in one more: over a server each statement is a round trip.
//
// RegistraChecada answers whether the punch is stored; a punch that takes no
// mark is kept with type 0 so that a reprocessing or a day adjustment can use
// it later.
class CalculaAsistencia {
public:
    // Receives one complete text-log line.
    using Bitacora = std::function<void(const QString& linea)>;
    // "Now" of the desktop (the log lines and the builders' start values).
    using Reloj = std::function<QDateTime()>;

    CalculaAsistencia(db::Session& session, Bitacora bitacora, Reloj reloj);
    // The usual wiring: log lines to the program's text log, "now" from its clock.
    CalculaAsistencia(db::Session& session, const TextLog& log);
    ~CalculaAsistencia();
    CalculaAsistencia(const CalculaAsistencia&) = delete;
    CalculaAsistencia& operator=(const CalculaAsistencia&) = delete;

    // --- Operations for callers -------------------------------------------

    // Registers one punch. Answers true when the punch is stored in Checadas
    // after the call (with the type the engine decided, 0 when it took no
    // mark), false when it could not be stored: callers must not mark such
    // a punch as processed.
    //
    // Punches of one employee are registered one at a time across
    // connections: the punch's transaction takes the employee's lock first
    // (an update of his Empleados row that changes nothing), so any
    // interleaving of workstations gives the rows of the same punches one
    // after another. An update conflict or deadlock with another transaction
    // rolls the punch back and registers it again in a new transaction; it is
    // never stored as not valid because of one. A primary or unique key
    // already taken (a generator moved back) fails the punch: logged, not
    // stored, not run again.
    //
    // Whatever order a day's punches arrive in, the day is the one time order
    // gives: a punch that arrives after a later mark of a row it could
    // belong to (of its date, the date before or the date after), or after a
    // punch of its minute with a later second (unless it comes from a
    // window, OrigenManual), feeds the first of those dates and every later
    // one again in time order with it, in the same transaction. A day
    // changed by hand (a row written by the day adjustment holding a mark of
    // the period, a punch made inactive) is left as it is.
    bool RegistraChecada(int claveEmpleado, const TRecordTerminal& terminal, int origen, const QDateTime& checada);
    enum class Registro { Registrada, Existente, NoRegistrada };
    // ExisteChecada and, when it finds nothing, RegistraChecada as one step
    // under the employee's lock: two workstations feeding the same punch
    // never store it twice. Existente when a punch of that minute is stored.
    Registro RegistraChecadaNueva(int claveEmpleado, const TRecordTerminal& terminal, int origen,
                                  const QDateTime& checada);
    // A punch of the employee in the same minute (hh:mm:00.000 to hh:mm:59.000).
    bool ExisteChecada(int claveEmpleado, const QDateTime& fecha);

    // A punch fed in time order: its time, its origin record and whether its
    // row is in Checadas already.
    struct ChecadaGuardada {
        QDateTime fecha;
        TRecordTerminal terminal;
        bool enChecadas = false;
    };
    struct AvisosAlimentacion {
        std::function<void(int numero, int total, const ChecadaGuardada& c)> antes;   // before each punch
        std::function<void(const ChecadaGuardada& c)> existente;                      // one skipped: its minute is stored
    };
    // Feeds one employee's punches one by one in time order, inside the
    // transaction under way (a reprocess; a punch that arrived after a later
    // mark of its day). A punch not in Checadas registers as
    // RegistraChecadaNueva does (a punch of its minute stored: skipped); one
    // in Checadas takes its type in its own row, unless a punch fed before it
    // (or the automatic exit of one) took its minute: then it is skipped and
    // keeps type 0. False at the first punch that could not be stored
    // (*fallida: that punch).
    bool AlimentaEnOrden(int claveEmpleado, const QList<ChecadaGuardada>& checadas, int origen,
                         const AvisosAlimentacion& avisos = {}, ChecadaGuardada* fallida = nullptr);
    // Undoes, inside the transaction under way, what the punches from `desde`
    // to `hasta` left on the employee's attendance, so that they can be fed
    // again: the late-arrival absences (incident 100) of the dates fechaIni to
    // fechaFin, his rows of those dates (only those with Modificado 0 unless
    // `aplicaModificados`; `filasDelPlan`: also those the engine completed
    // from the plan) and every mark of his registered in the period, on any
    // row.
    bool LiberaPeriodo(int claveEmpleado, const QDate& fechaIni, const QDate& fechaFin, const QDateTime& desde,
                       const QDateTime& hasta, bool aplicaModificados, QString* error, bool filasDelPlan = false);
    // Recomputes the figures of one attendance row from a turn whose entry
    // and exit are registered; otherwise writes nothing.
    void CalculaDia(const TTiempoExtra& te, const TRetardos& retardos, int numAsistencia, const THorario& turno);
    // Inserts a complete attendance row from a turn, marked Modificado = 1.
    bool InsertAsistenciaModificado(int claveEmpleado, const THorario& turno, const QDateTime& fecha);
    // Adds the plan's turns of a date that the employee has no row for
    // (Modificado 1, Status kStatusDelPlan). True when the plan has turns on
    // that date.
    bool InsertHorariosPlan(int claveEmpleado, int clavePlan, const QDateTime& fecha);
    // Runs `cuerpo` as one transaction: the engine's writes made inside it
    // join it, so a caller's own statements and the engine's rows are
    // committed or rolled back together. False (and *error) when anything
    // in it or the commit failed.
    bool Transaccion(const std::function<bool(QString* error)>& cuerpo, QString* error);
    // The same, with the employee's lock taken first, as RegistraChecada
    // takes it: work that rewrites one employee's punches and attendance
    // (a reprocess, a day adjustment) runs one at a time with his punches
    // being registered. A conflict with another transaction runs `cuerpo`
    // again in a new transaction (so it must start from what it reads).
    bool TransaccionEmpleado(int claveEmpleado, const std::function<bool(QString* error)>& cuerpo, QString* error);
    static bool EnRango(int antes, int despues, const QDateTime& marca, const QDateTime& checada)
    {
        return engine::EnRango(antes, despues, marca, checada);
    }

    // --- Operations used inside the engine (public for tests) ----------------

    int TraeTipoDia(int claveEmpleado, const QDateTime& fecha);
    THorario TraeHorarioDelPlan(int claveEmpleado, const QDateTime& fecha);
    bool InitOpenDay(int claveEmpleado, const QDate& fecha);
    void UpdateOpenDay(int claveEmpleado, int tipoDia, int origen, const TRecordTerminal& terminal, const QDate& fecha);
    bool ExisteAsistenciaPorEntrada(int claveEmpleado, const QDateTime& entrada);
    TTiempoExtra GetTiempoExtra(int claveEmpleado);
    int GetTipoFestivo(const QDate& fecha);
    bool InsertChecadaNoValida(int claveEmpleado, const TRecordTerminal& terminal, int origen, const QDateTime& checada);
    void DetectaHorario(int claveEmpleado, const QDateTime& checada);
    int ExisteDia(int claveEmpleado, int marca, const QDateTime& fecha);
    bool ExisteDiaAsistencia(int claveEmpleado, int claveHorario, const QDate& fecha);
    TPeriodo CalculaPeriodo(int tipoPeriodo, const QDateTime& fecha);
    int NumRetardos(int claveEmpleado, const TPeriodo& periodo);
    void InsertFaltaPorRetardos(int claveEmpleado, const TPeriodo& periodo, int numeroDeRetardos);
    bool SuprimeIncidenciasPorRetardos(int claveEmpleado, const TPeriodo& periodo);
    bool UpdateIncidenciaRetardos(int claveEmpleado, int numAsistencia, const QDateTime& entrada);
    bool JustificaRetardo(int claveIncidencia);

private:
    struct HorarioFila;   // one Horarios row as the engine reads it
    struct Empleado;
    struct Candidato;
    struct Datos;   // what one punch reads before it writes

    // Log line: now as "yyyy/MM/dd HH:mm:ss" + area + message. Nothing while
    // the transaction under way has met a conflict: it is run again.
    void log(const QString& area, const QString& mensaje);
    // Begins a transaction, takes the employee's lock (clave > 0) and runs
    // `cuerpo`; commits when it answers true, rolls back otherwise, and runs
    // it all again after an update conflict or a deadlock.
    // `alEscribir`: the lock is taken with the body's first write instead
    // (tomaBloqueo). The transaction reads a snapshot, so a lock taken at any
    // time before the commit still makes two registrations of the employee
    // meet: the second one's lock fails on a conflict (at once, or when the
    // first commits) and it is run again. A body that writes nothing needs
    // no lock.
    bool transaccion(int claveEmpleado, const std::function<bool(QString* error)>& cuerpo, QString* error,
                     bool alEscribir = false);
    bool bloqueaEmpleado(int claveEmpleado, QString* error);
    // The lock a transaction left for its first write, taken now (true when
    // none is pending). A failure other than a conflict stops the transaction
    // as a failed lock at its start would.
    bool tomaBloqueo(QString* error);
    // A statement of the transaction under way failed on a conflict, or its
    // lock could not be taken: nothing more is written in it.
    bool conflicto() const;
    // A reading statement (nullptr when it cannot be prepared; the error is
    // in *error), released with suelta() once its rows are read.
    QSqlQuery* lectura(const char* sql, QString* error);
    QSqlQuery* lectura(const QString& sql, QString* error);
    bool leer(QSqlQuery* q, const QVariantList& valores, QString* error);
    void suelta(QSqlQuery* q);
    // One read: `lee` takes the executed statement and answers the value.
    // When the statement cannot run, the log line of `area` is written and
    // `siFalla` is the answer.
    template <typename T, typename Lee>
    T consulta(const char* sql, const QVariantList& valores, const QString& area, T siFalla, Lee&& lee);
    // Runs writing statements in one transaction; rolls back on failure.
    struct Escritura;
    // Inside another operation's transaction the body simply joins it.
    bool escribe(const std::function<bool(Escritura&)>& cuerpo, QString* error);
    // One statement written on its own; on failure the log line of `area`.
    bool escribeUna(const QString& sql, const QVariantList& valores, const QString& area);
    // A reading transaction of its own (false when one is already open).
    bool abreLectura();
    void cierraLectura(bool propia, bool ok);

    // The employee, the existence of a punch in the punch's minute and the
    // rows the candidate turns are made of, in one statement.
    bool leeDatos(int claveEmpleado, const QDateTime& checada, Datos& d, QString* error);
    // The candidate turns of the day before, the day and the day after, in
    // the order the walk tries them.
    QList<Candidato> candidatos(const Datos& d) const;
    THorario turnoDe(const Candidato& c, int claveEmpleado);
    // The mark whose window holds the punch, tried in the order entry, lunch
    // start, lunch end, exit (MarcaNoValida when none does). An open lunch
    // that the punch starts moves the turn's planned lunch first.
    int marcaQueToma(const Candidato& c, THorario& turno, const QDateTime& checada);
    // A registered mark later than the punch in a row it could belong to
    // (of its date, the date before or the date after: a turn's row, a plan
    // row, a rest day's row): it arrived out of time order. The automatic
    // exit, registered with the entry, and a row written by hand do not
    // count. *primera and *ultima: the dates of the rows holding such marks.
    static bool fueraDeOrden(const Datos& datos, const QDateTime& checada, QDate* primera, QDate* ultima);
    enum class Realimentacion { NoAplica, Hecha, Fallida };
    // The dates from fechaIni on (the punch's among them, and any earlier
    // date their rows hold a mark on) fed again in time order with the punch
    // (Hecha), in a savepoint of the punch's transaction: the rows of those
    // dates the engine wrote are written again from their punches, so a row
    // that only an out-of-order punch made goes. A punch of the punch's minute with a later second gives
    // way to it, as in time order it would not have been stored. NoAplica,
    // having written nothing, when the day is left as it is (changed by
    // hand, or the feed failed: the punch then registers as it comes);
    // Fallida on a conflict or a key taken.
    Realimentacion realimentaDia(int claveEmpleado, const TRecordTerminal& terminal, int origen,
                                 const QDateTime& checada, const QDate& fechaIni, const QDate& fechaFin);
    bool insertaTurnoCompleto(int claveEmpleado, const THorario& turno, const QDateTime& fecha, int status);
    // A statement of the transaction under way failed on a primary or unique
    // key taken: the punch is not stored, and nothing more is written in it.
    bool claveDuplicada() const;
    // The origin record as its columns take it: a serial longer than
    // Checadas.Serial is cut (and logged once per serial).
    TRecordTerminal ajustaTerminal(const TRecordTerminal& terminal);
    // `existe`: the employee has a punch in the punch's minute (read with the rest).
    bool diaAbierto(int claveEmpleado, const TRecordTerminal& terminal, int origen, const QDateTime& checada, int tipoDia,
                    bool existe);
    // What a mark left of the employee's attendance rows: the ones read
    // before (iguales: the mark went into a row that was read), or those and
    // the new row of the turn (nueva: its date and schedule).
    struct FilasTrasMarca {
        bool iguales = false;
        bool nueva = false;
        QDate fecha;
        int claveHorario = 0;
    };
    void tomaMarca(const Empleado& e, Candidato& c, THorario& turno, int marca, int claveEmpleado,
                   const TRecordTerminal& terminal, int origen, const QDateTime& checada, bool& guardada,
                   bool& respaldo, FilasTrasMarca& filas);
    // The mark as one statement (ExisteDia, the turn's row when missing, the
    // punch and the mark in the row), as the first write of an open
    // transaction; false, having written nothing, when it cannot be used or
    // fails. `nueva` given: *nueva tells whether it added the turn's row.
    bool marcaEnUnaSentencia(int claveEmpleado, const Candidato& c, const THorario& turno, int marca,
                             const TTiempoExtra& te, const TRecordTerminal& t, const QDateTime& planeada,
                             const QDateTime& checada, bool* nueva = nullptr);
    // Every turn of the plan on `fecha` has its row among those read (d):
    // InsertHorariosPlan would write nothing.
    static bool planCubierto(const Datos& d, int clavePlan, const QDate& fecha);
    bool UpdateAsistencia(int claveEmpleado, bool festivo, int origen, const THorario& turno, int numAsistencia,
                          const TRecordTerminal& terminal, const TRetardos& retardos, const TTiempoExtra& te,
                          int marca, bool vacaciones, const QDateTime& checada);
    // `existente` given: a punch of the employee in the punch's minute stops
    // the registration (*existente = true, nothing written).
    bool registraChecada(int claveEmpleado, const TRecordTerminal& terminal, int origen, const QDateTime& checada,
                         bool* existente = nullptr);
    bool InsertAsistencia(int claveEmpleado, const THorario& turno, int marca, const QDateTime& checada, QString* error);
    bool UpdateHorarioComidaAbierto(int numAsistencia, const QDateTime& salidaComida, const QDateTime& entradaComida);
    bool InitAsistencia(int claveEmpleado, const THorario& turno, const QDateTime& checada);
    bool UpdateRecordOpenDay(int claveEmpleado, int marca, int tipoDia, const THorario& plan,
                             const QDateTime& checada, const QDateTime& entrada);
    void revisaRetardos(int claveEmpleado, const TRetardos& r, const QDateTime& checada);
    bool guardaChecada(Escritura& w, int claveEmpleado, const TRecordTerminal& t, int marca,
                       const QDateTime& checada, QString* error);

    db::Session& m_session;
    Bitacora m_bitacora;
    Reloj m_reloj;
    QList<std::shared_ptr<QSqlQuery>> m_lecturas;   // reads under way
    int m_profundidad = 0;   // nesting of the automatic exit
    bool m_enTransaccion = false;   // a transaction is open: the engine's own or a caller's
    int m_nivel = 0;                // writes under way inside it
    quint64 m_conflictosAlInicio = 0;   // the session's conflict count when it began
    QString m_errorConflicto;           // the first conflict's message
    int m_bloqueoPendiente = 0;         // the employee whose lock waits for the first write
    QString m_errorBloqueo;             // why that lock could not be taken (not a conflict)
    bool m_sinFila = false;             // the lock found no row of the employee: run again
    quint64 m_clavesAlInicio = 0;       // the session's key-violation count when it began
    QString m_errorClave;               // the first key violation's message
    int m_alimentando = 0;              // AlimentaEnOrden under way
    QSet<qint64> m_minutosAlimentados;      // the minutes it registered (automatic exits too), as minuto() numbers them
    QSet<QString> m_serialesRecortados;     // serials already logged as cut
    QHash<QString, QString> m_bloquesMarca;   // the one-statement mark, by its shape
    // Punches and attendance rows numbered by their tables' triggers
    // (shared/db/numbering.h): the statements then give no number.
    db::NumeracionPorTrigger m_numeracion{db::kNumeracionChecadas, db::kNumeracionAsistencia};
    // The incidences the lateness control writes: read on their first write.
    db::NumeracionPorTrigger m_numeracionIncidencias{db::kNumeracionIncidencias};
    // What the transaction under way read of an employee's punch date that
    // no punch of it changes (leeDatos): his settings, the calendar, the
    // holidays and his plan's turns of the three days.
    std::unique_ptr<Datos> m_leido;
    int m_leidoEmpleado = 0;
    // The first and the last second of a punch's minute (one minute holds
    // one punch), the bounds its reads and writes bind: built once for the
    // punch under way instead of by each statement.
    struct MinutoChecada {
        QDate fecha;
        int hora = -1, minuto = -1;
        QDateTime ini, fin;
    };
    const MinutoChecada& minutoDe(const QDateTime& checada);
    MinutoChecada m_minuto;
    // The instants of the punches and of the marks they are tested against,
    // each taken out of local time once (kept while the zone is the same).
    Instantes m_instantes;
};

} // namespace tarvex::engine
