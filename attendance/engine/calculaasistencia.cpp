#include "attendance/engine/calculaasistencia.h"

#include "attendance/engine/incidencia_slot.h"

#include "shared/db/session.h"
#include "shared/fechas.h"
#include "shared/textlog.h"

#include <QSqlRecord>

#include <algorithm>
#include <limits>

namespace tarvex::engine {

namespace {

const QString S = QStringLiteral("S");
const QString N = QStringLiteral("N");

// Columns of a Horarios row, read by HorarioFila::lee in this order.
#define HCOLS(a)                                                                                          \
    a ".Tipo, " a ".Entrada, " a ".Salida, " a ".EntradaComida, " a ".SalidaComida, " a ".EntradaAntes, " \
    a ".EntradaDespues, " a ".SalidaAntes, " a ".SalidaDespues, " a ".EntradaComidaAntes, "               \
    a ".EntradaComidaDespues, " a ".SalidaComidaAntes, " a ".SalidaComidaDespues, " a ".Tolerancia, "     \
    a ".MinutosPorTrabajar, " a ".MinutosParaComida, " a ".HorarioDeComidaAbierto, "                      \
    a ".HorarioDeComidaAbiertoHora, " a ".HorarioDeComidaAbiertoMinutos, " a ".SalidaAutomatica, "        \
    a ".EstanciaMinima, " a ".ClaveHorario"
constexpr int HNUM = 22;

const char* const Q_TIPODIA =
    "SELECT FIRST 1 H.Tipo FROM Empleados E "
    "JOIN PlanAsistenciaDetalle PD ON PD.ClavePlan = E.ClavePlan AND PD.Fecha = ? "
    "JOIN Horarios H ON H.ClaveHorario = PD.ClaveHorario WHERE E.ClaveEmpleado = ? ORDER BY PD.ID";

const char* const Q_HORARIO_PLAN =
    "SELECT FIRST 1 PD.ClavePlan, PD.ClaveCalendario, PD.ClaveHorario, H.EstanciaMinima FROM Empleados E "
    "JOIN PlanAsistenciaDetalle PD ON PD.ClavePlan = E.ClavePlan AND PD.Fecha = ? "
    "LEFT JOIN Horarios H ON H.ClaveHorario = PD.ClaveHorario WHERE E.ClaveEmpleado = ? ORDER BY PD.ID";

// Everything one punch reads before it writes, in one statement (over a
// server each statement is a round trip): a first row with the employee's
// settings, his first punch in the punch's minute, whether a plan 0
// has turns on the day (a turn taken from an attendance row carries plan 0
// into InsertHorariosPlan) and, for the day before, the day and the day
// after, whether the date is in the calendar, its holiday and his absence
// incidence; then his attendance rows and his plan's turns of those days.
// The kinds share their columns by type: each kind puts its values in the
// first columns of each type and leaves the rest NULL, so a row stays as
// narrow as the widest kind (every column of every row costs the same to
// build, send and read, NULL or not: the first row gathers what would be
// rows of their own). The rows are put in order by the program (the date,
// the number and the first timestamp or time give it): a sort of the whole
// union by the database costs more than the reads themselves. A second punch
// of the same date in the same transaction reads only what a punch changes
// (lecturaAlDia).
enum LecturaK { K_EMPLEADO = 1, K_AL_DIA = 2, K_FILA = 4, K_PLAN = 5 };
enum LecturaCol {
    L_FECHA = 1, L_NUMERO = 2,
    L_ENTERO = 3, N_ENTEROS = 22,
    L_TEXTO = L_ENTERO + N_ENTEROS, N_TEXTOS = 4,
    L_MOMENTO = L_TEXTO + N_TEXTOS, N_MOMENTOS = 7,
    L_HORA = L_MOMENTO + N_MOMENTOS, N_HORAS = 4,
    L_COLUMNAS = L_HORA + N_HORAS
};
// The first row's integers: the employee's settings, then these. Its first
// timestamp (as the first one of K_AL_DIA): his first punch in the punch's
// minute.
enum LecturaEmpleado { E_PLAN_CERO = 11, E_DIAS = 12 };   // E_DIAS: 3 x (in calendar, holiday, incidence)

// One branch of the reading: its kind, its date and number, its integers,
// texts, timestamps and times; the rest NULL.
struct Rama {
    int k;
    QString fecha, numero;
    QStringList enteros, textos, momentos, horas;
    QString resto;
};

QString rama(const Rama& r)
{
    QStringList c{QString::number(r.k), r.fecha.isEmpty() ? QStringLiteral("NULL") : r.fecha,
                  r.numero.isEmpty() ? QStringLiteral("NULL") : r.numero};
    auto grupo = [&c](const QStringList& propias, int n) {
        Q_ASSERT(propias.size() <= n);
        for (int i = 0; i < n; ++i)
            c << (i < propias.size() ? propias[i] : QStringLiteral("NULL"));
    };
    grupo(r.enteros, N_ENTEROS);
    grupo(r.textos, N_TEXTOS);
    grupo(r.momentos, N_MOMENTOS);
    grupo(r.horas, N_HORAS);
    Q_ASSERT(c.size() == L_COLUMNAS);
    return QStringLiteral("SELECT ") + c.join(QStringLiteral(", ")) + QLatin1Char(' ') + r.resto;
}

QStringList tresVeces(const QStringList& l) { return l + l + l; }

QStringList lista(const char* columnas) { return QString::fromLatin1(columnas).split(QStringLiteral(", ")); }

// His first punch in the punch's minute (NULL when he has none): (clave,
// inicio y fin del minuto). The (ID, Fecha) index gives it as it gives
// whether there is one.
const QString kExisteEnElMinuto = QStringLiteral(
    "(SELECT FIRST 1 Fecha FROM Checadas WHERE ID = ? AND Fecha BETWEEN ? AND ? ORDER BY ID, Fecha)");
// His absence incidence of a date: (clave, fecha).
const QString kIncidenciaA = QStringLiteral("(SELECT FIRST 1 I.ClaveIncidencia FROM Incidencias I WHERE "
                                            "I.ClaveEmpleado = ? AND I.FechaIncidencia = ? AND I.Incidencia = 'A')");

// His attendance rows of the three days: (clave, desde, hasta).
QString ramaFilas()
{
    return rama({K_FILA, QStringLiteral("A.Fecha"), QStringLiteral("A.NumAsistencia"),
                 lista("A.Tipo, A.ClaveHorario, A.MinutosPorTrabajar, A.MinutosParaComida, "
                       "A.EntradaAntes, A.EntradaDespues, A.SalidaAntes, A.SalidaDespues, A.EntradaComidaAntes, "
                       "A.EntradaComidaDespues, A.SalidaComidaAntes, A.SalidaComidaDespues, A.Tolerancia, "
                       "H.HorarioDeComidaAbierto, H.HorarioDeComidaAbiertoHora, "
                       "H.HorarioDeComidaAbiertoMinutos, H.SalidaAutomatica, A.Modificado, A.Status"),
                 lista("A.StatusEntrada, A.StatusSalida, A.StatusEntradaComida, A.StatusSalidaComida"),
                 lista("A.Entrada, A.EntradaComida, A.SalidaComida, "
                       "A.RegistroEntrada, A.RegistroSalida, A.RegistroEntradaComida, A.RegistroSalidaComida"),
                 {},
                 QStringLiteral("FROM Asistencia A LEFT JOIN Horarios H ON H.ClaveHorario = A.ClaveHorario "
                                "WHERE A.ClaveEmpleado = ? AND A.Fecha BETWEEN ? AND ?")});
}

const QString& lecturaChecada()
{
    static const QString sql = [] {
        return QStringList{
            // (fecha; fecha; 3 x (fecha, fecha, clave, fecha); clave, inicio y fin del minuto; clave)
            rama({K_EMPLEADO, {}, QStringLiteral("E.ClaveEmpleado"),
                  QStringList{QStringLiteral("E.ClavePlan"), QStringLiteral("E.TiempoExtraAntes"),
                              QStringLiteral("E.TiempoExtraDespues"), QStringLiteral("E.TiempoExtraEnCualquierDia"),
                              QStringLiteral("E.TiempoExtraAutomatico"), QStringLiteral("E.RedondeoTiempoExtra"),
                              QStringLiteral("E.ControlDeRetardos"), QStringLiteral("E.NumeroDeRetardos"),
                              QStringLiteral("E.PeriodoRetardos"), QStringLiteral("PM.DeteccionAutomatica"),
                              QStringLiteral("(SELECT FIRST 1 H.Tipo FROM PlanAsistenciaDetalle PD JOIN Horarios H "
                                             "ON H.ClaveHorario = PD.ClaveHorario WHERE PD.ClavePlan = E.ClavePlan "
                                             "AND PD.Fecha = ? ORDER BY PD.ID)"),
                              QStringLiteral("(SELECT FIRST 1 1 FROM PlanAsistenciaDetalle WHERE ClavePlan = 0 "
                                             "AND Fecha = ?)")}
                      + tresVeces({QStringLiteral("(SELECT FIRST 1 1 FROM Fechas F WHERE F.Fecha = ?)"),
                                   QStringLiteral("(SELECT FIRST 1 FE.Tipo FROM Festivos FE WHERE FE.Fecha = ?)"),
                                   kIncidenciaA}),
                  {}, QStringList{kExisteEnElMinuto}, {},
                  QStringLiteral("FROM RDB$DATABASE LEFT JOIN Empleados E ON E.ClaveEmpleado = ? "
                                 "LEFT JOIN PlanAsistenciaMaestro PM ON PM.ClavePlan = E.ClavePlan")}),
            // (clave, desde, hasta)
            ramaFilas(),
            // (clave, desde, hasta)
            rama({K_PLAN, QStringLiteral("PD.Fecha"), QStringLiteral("PD.ID"),
                  lista("PD.ClaveHorario, PD.ClaveCalendario, H.Tipo, H.EntradaAntes, H.EntradaDespues, H.SalidaAntes, "
                        "H.SalidaDespues, H.EntradaComidaAntes, H.EntradaComidaDespues, H.SalidaComidaAntes, "
                        "H.SalidaComidaDespues, H.Tolerancia, H.MinutosPorTrabajar, H.MinutosParaComida, "
                        "H.HorarioDeComidaAbierto, H.HorarioDeComidaAbiertoHora, H.HorarioDeComidaAbiertoMinutos, "
                        "H.SalidaAutomatica, H.EstanciaMinima"),
                  {}, {},
                  lista("H.Entrada, H.Salida, H.EntradaComida, H.SalidaComida"),
                  QStringLiteral("FROM PlanAsistenciaDetalle PD LEFT JOIN Horarios H ON H.ClaveHorario = PD.ClaveHorario "
                                 "WHERE PD.ClavePlan = COALESCE((SELECT E.ClavePlan FROM Empleados E "
                                 "WHERE E.ClaveEmpleado = ?), 0) AND PD.Fecha BETWEEN ? AND ?")}),
        }.join(QStringLiteral(" UNION ALL "));
    }();
    return sql;
}

// The read of a punch whose date the transaction has read already: what a
// punch of the same transaction can change (his punches, his incidences,
// his attendance rows); the employee, the calendar and the plan stay as read.
const QString& lecturaAlDia()
{
    static const QString sql =
        // (3 x (clave, fecha); clave, inicio y fin del minuto); (clave, desde, hasta)
        rama({K_AL_DIA, {}, {}, tresVeces({kIncidenciaA}), {}, QStringList{kExisteEnElMinuto}, {},
              QStringLiteral("FROM RDB$DATABASE")})
        + QStringLiteral(" UNION ALL ") + ramaFilas();
    return sql;
}

const char* const Q_PLAN_FECHA =
    "SELECT " HCOLS("H") ", (SELECT COUNT(*) FROM Asistencia A WHERE A.ClaveEmpleado = ? "
    " AND A.ClaveHorario = PD.ClaveHorario AND A.Fecha = PD.Fecha) "
    "FROM PlanAsistenciaDetalle PD JOIN Horarios H ON H.ClaveHorario = PD.ClaveHorario "
    "WHERE PD.ClavePlan = ? AND PD.Fecha = ? ORDER BY H.Entrada, PD.ID";

const char* const Q_EXISTE_CHECADA =
    "SELECT FIRST 1 1 FROM Checadas WHERE ID = ? AND Fecha BETWEEN ? AND ?";

// A planned mark lies within two days before and one day after its row's
// date (a turn's marks run from its entry to its exit; a night exit falls on
// the next date, an entry punched before midnight dates its row the day
// before): bounding the date keeps the read to those days of the
// (ClaveEmpleado, Fecha) index instead of the employee's whole history.
#define EXISTE_DIA(col)                                                                                   \
    "SELECT FIRST 1 NumAsistencia FROM Asistencia WHERE ClaveEmpleado = ? AND " col " = ? "              \
    "AND Fecha BETWEEN ? AND ?"
const char* const Q_EXISTE_DIA[5] = {
    "SELECT FIRST 1 NumAsistencia FROM Asistencia WHERE ClaveEmpleado = ? AND Fecha = ?",
    EXISTE_DIA("Entrada"),
    EXISTE_DIA("EntradaComida"),
    EXISTE_DIA("Salida"),
    EXISTE_DIA("SalidaComida"),
};

const char* const Q_EXISTE_DIA_ASISTENCIA =
    "SELECT FIRST 1 1 FROM Asistencia WHERE ClaveEmpleado = ? AND ClaveHorario = ? AND Fecha = ?";

const char* const Q_EXISTE_POR_ENTRADA =
    "SELECT FIRST 1 1 FROM Asistencia WHERE ClaveEmpleado = ? AND RegistroEntrada = ?";

const char* const Q_TIEMPO_EXTRA =
    "SELECT TiempoExtraAntes, TiempoExtraDespues, TiempoExtraEnCualquierDia, TiempoExtraAutomatico, "
    "RedondeoTiempoExtra FROM Empleados WHERE ClaveEmpleado = ?";

const char* const Q_FESTIVO = "SELECT FIRST 1 Tipo FROM Festivos WHERE Fecha = ?";

// A punch of a date that registered the lunch or the exit of the turn of the
// date before (a night shift past midnight) belongs to that turn: the pairing
// of an open day leaves it alone. The parameter is the date before.
#define DEL_TURNO_ANTERIOR                                                                             \
    "EXISTS (SELECT 1 FROM Asistencia A WHERE A.ClaveEmpleado = Checadas.ID AND A.Fecha = ? "         \
    "AND ((A.StatusSalida = 'S' AND A.RegistroSalida = Checadas.Fecha) "                              \
    "OR (A.StatusEntradaComida = 'S' AND A.RegistroEntradaComida = Checadas.Fecha) "                  \
    "OR (A.StatusSalidaComida = 'S' AND A.RegistroSalidaComida = Checadas.Fecha)))"

const char* const Q_CHECADAS_DIA =
    "SELECT Fecha FROM Checadas WHERE ID = ? AND Fecha >= ? AND Fecha < ? AND NOT " DEL_TURNO_ANTERIOR " "
    "ORDER BY Fecha, NumChecada";

const char* const UPDATE_CHECADAS_DIA_NO_VALIDAS =
    "UPDATE Checadas SET TipoChecada = 0 WHERE ID = ? AND Fecha >= ? AND Fecha < ? AND NOT " DEL_TURNO_ANTERIOR;

// The date of his last row and the time of his last punch from a date on,
// and after another date the first row written by hand and the first punch
// made inactive: (clave, fecha, clave, fecha; clave, fecha, status del plan,
// clave, fecha).
const char* const Q_ULTIMO_DIA =
    "SELECT (SELECT MAX(Fecha) FROM Asistencia WHERE ClaveEmpleado = ? AND Fecha >= ?), "
    "(SELECT MAX(Fecha) FROM Checadas WHERE ID = ? AND Fecha >= ?), "
    "(SELECT MIN(Fecha) FROM Asistencia WHERE ClaveEmpleado = ? AND Fecha > ? AND Modificado <> 0 AND Status <> ?), "
    "(SELECT MIN(Fecha) FROM Checadas WHERE ID = ? AND Fecha >= ? AND Status <> 0) FROM RDB$DATABASE";

// The first and the last mark registered on his rows of some dates:
// (4 x (clave, desde, hasta)).
#define MARCAS_DE_FECHAS(m)                                                                                \
    "SELECT Registro" m " AS M FROM Asistencia WHERE ClaveEmpleado = ? AND Fecha BETWEEN ? AND ? "          \
    "AND Status" m " = 'S'"
const char* const Q_MARCAS_DE_FECHAS =
    "SELECT MIN(M), MAX(M) FROM (" MARCAS_DE_FECHAS("Entrada") " UNION ALL " MARCAS_DE_FECHAS("EntradaComida")
    " UNION ALL " MARCAS_DE_FECHAS("SalidaComida") " UNION ALL " MARCAS_DE_FECHAS("Salida") ")";

// The punches a day's feed in time order takes again, with whether a punch
// was made inactive by hand.
const char* const Q_CHECADAS_REALIMENTA =
    "SELECT Fecha, Status FROM Checadas WHERE ID = ? AND Fecha BETWEEN ? AND ? ORDER BY Fecha, NumChecada";

const char* const Q_PLAN_DETECCION =
    "SELECT E.ClavePlan, PM.DeteccionAutomatica FROM Empleados E "
    "LEFT JOIN PlanAsistenciaMaestro PM ON PM.ClavePlan = E.ClavePlan WHERE E.ClaveEmpleado = ?";

const char* const Q_FILAS_DEL_DIA =
    "SELECT COUNT(*) FROM Asistencia WHERE ClaveEmpleado = ? AND Entrada >= ? AND Entrada < ?";

const char* const Q_OFRECIDOS =
    "SELECT GC.ClaveCalendario, " HCOLS("H") " FROM GrupoCalendario GC "
    "JOIN CalendarioDetalle CD ON CD.ClaveCalendario = GC.ClaveCalendario "
    "JOIN Horarios H ON H.ClaveHorario = CD.ClaveHorario "
    "WHERE GC.ClavePlan = ? AND CD.Dia = ? ORDER BY H.Entrada, GC.ID, CD.Semana";

const char* const Q_PERIODO =
    "SELECT FIRST 1 FechaINI, FechaFIN FROM Periodos WHERE TipoPeriodo = ? AND FechaINI <= ? AND FechaFIN >= ? "
    "ORDER BY ID";

const char* const Q_NUM_RETARDOS =
    "SELECT COUNT(*) FROM Asistencia WHERE ClaveEmpleado = ? AND Retardo > Tolerancia "
    "AND Entrada BETWEEN ? AND ?";

const char* const Q_RETARDOS =
    "SELECT NumAsistencia, Entrada, ClaveIncidencia_1, ClaveIncidencia_2 FROM Asistencia "
    "WHERE ClaveEmpleado = ? AND Retardo > Tolerancia AND Entrada BETWEEN ? AND ? ORDER BY Entrada, NumAsistencia";

const char* const Q_JUSTIFICA = "SELECT Tipo FROM CatalogoIncidencias WHERE ClaveIncidencia = ?";

const char* const Q_SALIDA_FILA = "SELECT StatusSalida, RegistroSalida FROM Asistencia WHERE NumAsistencia = ?";

// The punch stored with its type in one statement: when the employee has a
// punch in its minute (ExisteChecada), the punches at exactly its time take
// the type; otherwise a new row is inserted with the terminal's fields. An
// empty text of the terminal goes in as empty text, as the driver binds it
// into a column that takes no NULL.
#define GUARDA_PARAMETROS                                                                                   \
    "ID INTEGER = ?, F TIMESTAMP = ?, INI TIMESTAMP = ?, FIN TIMESTAMP = ?, T INTEGER = ?, "                   \
    "V TYPE OF COLUMN Checadas.Verificacion = ?, W TYPE OF COLUMN Checadas.WorkCode = ?, "                    \
    "SE TYPE OF COLUMN Checadas.Serial = ?, MO TYPE OF COLUMN Checadas.Modelo = ?, "                          \
    "IP TYPE OF COLUMN Checadas.IP = ?, ES TYPE OF COLUMN Checadas.Estacion = ?, "                            \
    "P1 TYPE OF COLUMN Checadas.ID_Programa = ?, P2 TYPE OF COLUMN Checadas.ID_ProgramaDia = ?, "             \
    "P3 TYPE OF COLUMN Checadas.ID_Proceso = ?"
#define GUARDA_CUERPO                                                                                       \
    "IF (EXISTS (SELECT 1 FROM Checadas WHERE ID = :ID AND Fecha BETWEEN :INI AND :FIN)) THEN "              \
    "UPDATE Checadas SET TipoChecada = :T WHERE ID = :ID AND Fecha = :F; "                                    \
    "ELSE INSERT INTO Checadas (NumChecada, ID, Fecha, TipoChecada, Verificacion, WorkCode, Serial, Modelo, IP, " \
    "Estacion, ID_Programa, ID_ProgramaDia, ID_Proceso) "                                                     \
    "VALUES (GEN_ID(NumChecada, 1), :ID, :F, :T, :V, :W, COALESCE(:SE, ''), COALESCE(:MO, ''), COALESCE(:IP, ''), " \
    ":ES, :P1, :P2, :P3); "
const QString GUARDA_CHECADA = QStringLiteral("EXECUTE BLOCK (" GUARDA_PARAMETROS ") AS BEGIN " GUARDA_CUERPO "END");

// The columns of a turn's row written with its first mark (InsertAsistencia).
const char* const COLUMNAS_TURNO =
    "Fecha, Tipo, ClavePlan, ClaveCalendario, ClaveHorario, Entrada, Salida, EntradaComida, SalidaComida, Tolerancia, "
    "MinutosPorTrabajar, MinutosParaComida, EntradaAntes, EntradaDespues, SalidaAntes, SalidaDespues, "
    "EntradaComidaAntes, EntradaComidaDespues, SalidaComidaAntes, SalidaComidaDespues";
// The planned mark's column of each mark (ExisteDia).
const char* const COLUMNA_MARCA[5] = {"Fecha", "Entrada", "EntradaComida", "Salida", "SalidaComida"};

const QString UPDATE_TIPO_CHECADA =
    QStringLiteral("UPDATE Checadas SET TipoChecada = ? WHERE ID = ? AND Fecha = ?");

int entero(const QVariant& v, int siNulo = 0) { return v.isNull() ? siNulo : v.toInt(); }
// The minute of a punch as read (date, hour and minute), as a number: kept
// in a set without a zone, where a date-time would leave local time at each
// hash. A date-time that is no date gives a number no punch stored gives.
qint64 minuto(const QDateTime& d)
{
    if (!d.isValid())
        return std::numeric_limits<qint64>::min();
    return d.date().toJulianDay() * 1440 + d.time().hour() * 60 + d.time().minute();
}
QString status(const QVariant& v) { return v.isNull() ? N : v.toString().trimmed(); }
QDateTime inicioDia(const QDate& d) { return QDateTime(d, QTime(0, 0)); }

} // namespace

struct CalculaAsistencia::HorarioFila {
    bool existe = false;
    int tipo = -1;
    HorasHorario horas;
    int ventanas[8] = {};
    int tolerancia = 0, mpt = 0, mpc = 0, abierto = 0, abiertoHora = 0, abiertoMinutos = 0;
    int salidaAutomatica = -1, estanciaMinima = 0, clave = 0;

    static HorarioFila lee(const QSqlQuery& q, int o)
    {
        HorarioFila h;
        h.existe = !q.value(o).isNull();
        if (!h.existe)
            return h;
        h.tipo = q.value(o).toInt();
        h.horas = {q.value(o + 1).toTime(), q.value(o + 2).toTime(), q.value(o + 3).toTime(), q.value(o + 4).toTime()};
        for (int i = 0; i < 8; ++i)
            h.ventanas[i] = q.value(o + 5 + i).toInt();
        h.tolerancia = q.value(o + 13).toInt();
        h.mpt = q.value(o + 14).toInt();
        h.mpc = q.value(o + 15).toInt();
        h.abierto = q.value(o + 16).toInt();
        h.abiertoHora = q.value(o + 17).toInt();
        h.abiertoMinutos = q.value(o + 18).toInt();
        h.salidaAutomatica = q.value(o + 19).toInt();
        h.estanciaMinima = q.value(o + 20).toInt();
        h.clave = q.value(o + 21).toInt();
        return h;
    }
    // Tolerance, windows and type of the schedule into a turn.
    void aplica(THorario& t) const
    {
        t.TipoInt = tipo;
        t.Tolerancia = tolerancia;
        t.EntradaAntes = ventanas[0];
        t.EntradaDespues = ventanas[1];
        t.SalidaAntes = ventanas[2];
        t.SalidaDespues = ventanas[3];
        t.EntradaComidaAntes = ventanas[4];
        t.EntradaComidaDespues = ventanas[5];
        t.SalidaComidaAntes = ventanas[6];
        t.SalidaComidaDespues = ventanas[7];
        t.ClaveHorario = clave;
        t.EstanciaMinima = estanciaMinima;
    }
};

struct CalculaAsistencia::Empleado {
    int clavePlan = 0;
    TTiempoExtra te;
    TRetardos retardos;
    int deteccion = 0;
    int tipoDia = -1;
};

struct CalculaAsistencia::Candidato {
    QDate fecha;
    int tipoDia = -1;
    int salidaAutomatica = -1;
    int claveHorario = 0, clavePlan = 0, claveCalendario = 0;
    int mpt = 0, mpc = 0, numAsistencia = 0;
    QString se = N, ss = N, sec = N, ssc = N;
    int ventanas[8] = {};
    int tolerancia = 0, abierto = 0, abiertoHora = 0, abiertoMinutos = 0;
    int tipoFestivo = -1;
    int incidenciaA = 0;
    bool deFila = false;
    int modificado = 0;                                     // the row was written by hand or completed from the plan
    bool delPlan = false;                                   // completed from the plan by the engine
    QDateTime entrada, entradaComida, salidaComida;        // planned, from the attendance row
    QDateTime re, rs, rec, rsc;                             // registered, from the attendance row
    HorasHorario horas;                                     // plan turn: the schedule's times
};

struct CalculaAsistencia::Datos {
    struct Dia { QDate fecha; int festivo; int incidenciaA; };
    struct Turno { QDate fecha; HorarioFila h; int calendario; QTime hora; QVariant id; };   // hora, id: the order
    bool hayEmpleado = false;
    Empleado empleado;
    bool existeChecada = false;   // a punch of his in the punch's minute
    QDateTime enElMinuto;         // the first of them
    QList<Dia> dias;
    QList<Candidato> filas;
    QList<Turno> plan;
    bool planCero = false;   // plan 0 has turns on the punch's date
    QDate fecha;             // the punch's date
};

struct CalculaAsistencia::Escritura {
    db::Session& s;
    db::NumeracionPorTrigger& numeracion;
    QString ultimo;
    bool exec(const QString& sql, const QVariantList& valores, QString* error)
    {
        ultimo = sql;
        return s.exec(numeracion.sentencia(s, sql), valores, error);
    }
};

CalculaAsistencia::CalculaAsistencia(db::Session& session, Bitacora bitacora, Reloj reloj)
    : m_session(session), m_bitacora(std::move(bitacora)), m_reloj(std::move(reloj))
{
    // How the tables number their rows is read once, before any punch, so a
    // punch costs no statement more for it.
    if (m_session.isOpen())
        m_numeracion.lee(m_session);
}

CalculaAsistencia::CalculaAsistencia(db::Session& session, const TextLog& log)
    : CalculaAsistencia(
          session, [&log](const QString& linea) { log.RegistraBitacoraArchivo(linea); }, [&log] { return log.now(); })
{
}

CalculaAsistencia::~CalculaAsistencia() = default;

void CalculaAsistencia::log(const QString& area, const QString& mensaje)
{
    if (m_bitacora && !conflicto() && !claveDuplicada())
        m_bitacora(m_reloj().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")) + area + mensaje);
}

QSqlQuery* CalculaAsistencia::lectura(const char* sql, QString* error)
{
    return lectura(QString::fromLatin1(sql), error);
}

QSqlQuery* CalculaAsistencia::lectura(const QString& sql, QString* error)
{
    // Outside a transaction Firebird keeps the snapshot of a SELECT's own
    // transaction until the statement is released, so a read is released
    // (suelta) as soon as its rows are read; inside one the session keeps the
    // prepared statement for the next read of the same text.
    auto q = m_session.statement(sql, error);
    if (!q)
        return nullptr;
    m_lecturas.append(q);
    return q.get();
}

void CalculaAsistencia::suelta(QSqlQuery* q)
{
    for (auto it = m_lecturas.begin(); it != m_lecturas.end(); ++it) {
        if (it->get() == q) {
            m_lecturas.erase(it);
            return;
        }
    }
}

bool CalculaAsistencia::leer(QSqlQuery* q, const QVariantList& valores, QString* error)
{
    if (!q)
        return false;
    db::Session::bind(*q, valores);
    if (!m_session.exec(*q, error)) {
        suelta(q);
        return false;
    }
    return true;
}

template <typename T, typename Lee>
T CalculaAsistencia::consulta(const char* sql, const QVariantList& valores, const QString& area, T siFalla, Lee&& lee)
{
    QString error;
    QSqlQuery* q = lectura(sql, &error);
    if (!leer(q, valores, &error)) {
        log(area, error);
        return siFalla;
    }
    T valor = lee(*q);
    suelta(q);
    return valor;
}

bool CalculaAsistencia::escribe(const std::function<bool(Escritura&)>& cuerpo, QString* error)
{
    Escritura w{m_session, m_numeracion, {}};
    if (conflicto() || claveDuplicada()) {
        // The transaction is rolled back (and, after a conflict, run again):
        // nothing more is written in it, least of all a fallback that keeps
        // the punch as not valid.
        if (error)
            *error = conflicto() ? m_errorConflicto : m_errorClave;
        return false;
    }
    if (m_enTransaccion) {
        if (m_nivel > 0) {
            // Part of the write of the operation that called it.
            return cuerpo(w);
        }
        // The first write inside an open transaction (the punch's own or a
        // caller's): a savepoint lets a failure undo this write alone, as
        // its own transaction would.
        if (!tomaBloqueo(error) || !w.exec(QStringLiteral("SAVEPOINT CA_ESCRITURA"), {}, error))
            return false;
        ++m_nivel;
        const bool ok = cuerpo(w);
        --m_nivel;
        if (!ok) {
            if (conflicto() && m_errorConflicto.isEmpty())
                m_errorConflicto = error ? *error : QString();
            if (claveDuplicada() && m_errorClave.isEmpty())
                m_errorClave = error ? *error : QString();
            m_session.exec(QStringLiteral("ROLLBACK TO SAVEPOINT CA_ESCRITURA"));
            if (error && error->isEmpty())
                *error = QStringLiteral("error");
        }
        return ok;
    }
    // A write of its own: its own transaction.
    ++m_nivel;
    const bool ok = Transaccion([&](QString*) { return cuerpo(w); }, error);
    --m_nivel;
    return ok;
}

bool CalculaAsistencia::Transaccion(const std::function<bool(QString* error)>& cuerpo, QString* error)
{
    return transaccion(0, cuerpo, error);
}

bool CalculaAsistencia::TransaccionEmpleado(int claveEmpleado, const std::function<bool(QString* error)>& cuerpo,
                                            QString* error)
{
    return transaccion(claveEmpleado, cuerpo, error);
}

bool CalculaAsistencia::conflicto() const
{
    return m_enTransaccion
        && (m_session.conflictCount() != m_conflictosAlInicio || !m_errorBloqueo.isEmpty() || m_sinFila);
}

bool CalculaAsistencia::claveDuplicada() const
{
    return m_enTransaccion && m_session.keyViolationCount() != m_clavesAlInicio;
}

bool CalculaAsistencia::bloqueaEmpleado(int claveEmpleado, QString* error)
{
    // Every registration of the employee's punches updates his row first, so
    // a second one waits here until the first ends; when the first has
    // committed, this update fails on a conflict and the whole is run again
    // in a transaction that sees the first one's rows.
    const auto q = m_session.run(
        QStringLiteral("UPDATE Empleados SET ClaveEmpleado = ClaveEmpleado WHERE ClaveEmpleado = ?"), {claveEmpleado},
        error);
    if (!q)
        return false;
    if (q->numRowsAffected() > 0)
        return true;
    // The update met no row: nothing is locked. Under load the server may
    // hand a transaction begun while another one held the row a snapshot
    // without it; a new transaction sees it again (an employee that does not
    // exist is never found, see transaccion).
    m_sinFila = true;
    if (error)
        *error = QStringLiteral("el empleado %1 no se encontró al bloquearlo").arg(claveEmpleado);
    return false;
}

bool CalculaAsistencia::tomaBloqueo(QString* error)
{
    if (m_bloqueoPendiente == 0)
        return true;
    QString mensaje;
    if (!bloqueaEmpleado(m_bloqueoPendiente, &mensaje)) {
        if (conflicto()) {
            if (m_errorConflicto.isEmpty())
                m_errorConflicto = mensaje;
        } else {
            m_errorBloqueo = mensaje.isEmpty() ? QStringLiteral("error") : mensaje;
        }
        if (error)
            *error = mensaje;
        return false;
    }
    m_bloqueoPendiente = 0;
    return true;
}

bool CalculaAsistencia::transaccion(int claveEmpleado, const std::function<bool(QString* error)>& cuerpo,
                                    QString* error, bool alEscribir)
{
    if (m_enTransaccion)
        return cuerpo(error);
    // Each conflict means another transaction committed in between, so the
    // work moves on; the bound only stops a workstation that keeps losing.
    constexpr int kIntentos = 200;
    // An employee's row that the lock does not find is looked for again in
    // new transactions this many times before he is taken as missing.
    constexpr int kIntentosSinFila = 5;
    QString mensaje;
    for (int intento = 1;; ++intento) {
        mensaje.clear();
        if (!m_session.begin(&mensaje))
            break;
        // The engine's writes inside the body take savepoints of this transaction.
        m_enTransaccion = true;
        m_leido.reset();
        m_conflictosAlInicio = m_session.conflictCount();
        m_clavesAlInicio = m_session.keyViolationCount();
        m_errorConflicto.clear();
        m_errorClave.clear();
        m_errorBloqueo.clear();
        m_sinFila = false;
        m_bloqueoPendiente = alEscribir && claveEmpleado > 0 ? claveEmpleado : 0;
        bool ok = alEscribir || claveEmpleado <= 0 || bloqueaEmpleado(claveEmpleado, &mensaje);
        if (!ok && m_sinFila && intento >= kIntentosSinFila) {
            // Still not found by fresh transactions: the employee is missing,
            // and the body answers for that as it would with him unlocked.
            m_sinFila = false;
            mensaje.clear();
            ok = true;
        }
        ok = ok && cuerpo(&mensaje);
        if (!m_errorBloqueo.isEmpty()) {
            ok = false;
            mensaje = m_errorBloqueo;
            m_errorBloqueo.clear();
        }
        m_bloqueoPendiente = 0;
        const bool choque = conflicto();
        if (claveDuplicada()) {
            // A key taken is not run again: the failure is the statement's,
            // named in the answer.
            ok = false;
            if (!m_errorClave.isEmpty())
                mensaje = mensaje.isEmpty() ? m_errorClave : mensaje + QStringLiteral(": ") + m_errorClave;
        }
        m_enTransaccion = false;
        if (ok && !choque) {
            if (m_session.commit(&mensaje))
                return true;
            m_session.rollback();
            break;
        }
        m_session.rollback();
        if (!choque || intento == kIntentos) {
            if (choque && !m_errorConflicto.isEmpty())
                mensaje = m_errorConflicto;
            break;
        }
    }
    if (error)
        *error = mensaje.isEmpty() ? QStringLiteral("error") : mensaje;
    return false;
}

bool CalculaAsistencia::escribeUna(const QString& sql, const QVariantList& valores, const QString& area)
{
    QString error;
    const bool ok = escribe([&](Escritura& w) { return w.exec(sql, valores, &error); }, &error);
    if (!ok)
        log(area, error);
    return ok;
}

bool CalculaAsistencia::abreLectura()
{
    if (m_enTransaccion || !m_session.begin())
        return false;
    m_enTransaccion = true;
    m_leido.reset();
    m_conflictosAlInicio = m_session.conflictCount();
    m_clavesAlInicio = m_session.keyViolationCount();
    return true;
}

void CalculaAsistencia::cierraLectura(bool propia, bool ok)
{
    if (!propia)
        return;
    m_enTransaccion = false;
    if (!ok || !m_session.commit())
        m_session.rollback();
}

// ---------------------------------------------------------------------------
// Simple reads

const CalculaAsistencia::MinutoChecada& CalculaAsistencia::minutoDe(const QDateTime& checada)
{
    // Keyed by the punch's date, hour and minute as read: the bounds depend
    // on nothing else. They are only bound, and the driver binds a
    // timestamp's date and time as they read: held without a zone, making
    // them costs no conversion from local time.
    const QDate fecha = checada.date();
    const QTime hora = checada.time();
    if (fecha != m_minuto.fecha || hora.hour() != m_minuto.hora || hora.minute() != m_minuto.minuto) {
        m_minuto.fecha = fecha;
        m_minuto.hora = hora.hour();
        m_minuto.minuto = hora.minute();
        m_minuto.ini = QDateTime(fecha, QTime(hora.hour(), hora.minute(), 0, 0), Qt::UTC);
        m_minuto.fin = QDateTime(fecha, QTime(hora.hour(), hora.minute(), 59, 0), Qt::UTC);
    }
    return m_minuto;
}

bool CalculaAsistencia::ExisteChecada(int claveEmpleado, const QDateTime& fecha)
{
    const MinutoChecada& m = minutoDe(fecha);
    return consulta(Q_EXISTE_CHECADA, {claveEmpleado, m.ini, m.fin}, QStringLiteral("|Existe Checada|Error: "), false,
                    [](QSqlQuery& q) { return q.next(); });
}

int CalculaAsistencia::TraeTipoDia(int claveEmpleado, const QDateTime& fecha)
{
    return consulta(Q_TIPODIA, {fecha.date(), claveEmpleado}, QStringLiteral("|Tiene Plan|Error: "), -1,
                    [](QSqlQuery& q) { return q.next() ? entero(q.value(0), -1) : -1; });
}

THorario CalculaAsistencia::TraeHorarioDelPlan(int claveEmpleado, const QDateTime& fecha)
{
    THorario h = THorario::inicial(m_reloj());
    QString error;
    QSqlQuery* q = lectura(Q_HORARIO_PLAN, &error);
    if (!leer(q, {fecha.date(), claveEmpleado}, &error)) {
        log(QStringLiteral("|Tiene Plan|Error: "), error);
        return h;
    }
    if (q->next()) {
        h.ClavePlan = q->value(0).toInt();
        h.ClaveCalendario = q->value(1).toInt();
        h.ClaveHorario = q->value(2).toInt();
        h.EstanciaMinima = entero(q->value(3));
    }
    suelta(q);
    return h;
}

bool CalculaAsistencia::ExisteAsistenciaPorEntrada(int claveEmpleado, const QDateTime& entrada)
{
    return consulta(Q_EXISTE_POR_ENTRADA, {claveEmpleado, entrada}, QStringLiteral("|ExisteAsistencia|Error: "), false,
                    [](QSqlQuery& q) { return q.next(); });
}

TTiempoExtra CalculaAsistencia::GetTiempoExtra(int claveEmpleado)
{
    return consulta(Q_TIEMPO_EXTRA, {claveEmpleado}, QStringLiteral("|GetTiempoExtra|Error: "), TTiempoExtra{},
                    [](QSqlQuery& q) {
                        TTiempoExtra te;
                        if (q.next()) {
                            te.TiempoExtraAntes = q.value(0).toInt();
                            te.TiempoExtraDespues = q.value(1).toInt();
                            te.TiempoExtraEnCualquierDia = q.value(2).toInt();
                            te.TiempoExtraAutomatico = q.value(3).toInt();
                            te.RedondeoTiempoExtra = q.value(4).toInt();
                        }
                        return te;
                    });
}

int CalculaAsistencia::GetTipoFestivo(const QDate& fecha)
{
    return consulta(Q_FESTIVO, {fecha}, QStringLiteral("|GetTipoFestivo|Error: "), -1,
                    [](QSqlQuery& q) { return q.next() ? entero(q.value(0), -1) : -1; });
}

int CalculaAsistencia::ExisteDia(int claveEmpleado, int marca, const QDateTime& fecha)
{
    const int i = (marca >= 1 && marca <= 4) ? marca : 0;
    QVariantList valores{claveEmpleado, fecha};
    if (i != 0)
        valores << fecha.date().addDays(-2) << fecha.date().addDays(1);
    return consulta(Q_EXISTE_DIA[i], valores, QStringLiteral("|Existe Día|Error: "), 0,
                    [](QSqlQuery& q) { return q.next() ? q.value(0).toInt() : 0; });
}

bool CalculaAsistencia::ExisteDiaAsistencia(int claveEmpleado, int claveHorario, const QDate& fecha)
{
    return consulta(Q_EXISTE_DIA_ASISTENCIA, {claveEmpleado, claveHorario, fecha},
                    QStringLiteral("|Existe día de Asistencia|Error: "), false, [](QSqlQuery& q) { return q.next(); });
}

bool CalculaAsistencia::JustificaRetardo(int claveIncidencia)
{
    return consulta(Q_JUSTIFICA, {claveIncidencia}, QStringLiteral("|Justifica Retardo|Error: "), false,
                    [](QSqlQuery& q) { return q.next() ? q.value(0).toInt() != 2 : true; });
}

// ---------------------------------------------------------------------------
// Punch registration

bool CalculaAsistencia::leeDatos(int claveEmpleado, const QDateTime& checada, Datos& d, QString* error)
{
    const QDate fecha = checada.date();
    // The days around the punch are walked below: never from a date that is
    // not one (its next day is never reached).
    if (!fechas::admitida(checada)) {
        if (error)
            *error = fechas::motivo(checada);
        return false;
    }
    const QDate desde = fecha.addDays(-1), hasta = fecha.addDays(1);
    const MinutoChecada& minuto = minutoDe(checada);
    const QDateTime& ini = minuto.ini;
    const QDateTime& fin = minuto.fin;
    // A transaction reads a snapshot and writes neither the employee, the
    // calendar, the holidays nor the plan: a second punch of the date in it
    // (a reprocess feeds an employee's punches in one) takes them as read.
    const bool alDia = m_enTransaccion && m_leido && m_leidoEmpleado == claveEmpleado && m_leido->fecha == fecha;
    QSqlQuery* q = nullptr;
    QVariantList valores;
    if (alDia) {
        d = *m_leido;
        q = lectura(lecturaAlDia(), error);
        for (QDate dia = desde; dia <= hasta; dia = dia.addDays(1))
            valores << claveEmpleado << dia;
        valores << claveEmpleado << ini << fin << claveEmpleado << desde << hasta;
    } else {
        d = Datos{};
        q = lectura(lecturaChecada(), error);
        valores = {fecha, fecha};
        for (QDate dia = desde; dia <= hasta; dia = dia.addDays(1))
            valores << dia << dia << claveEmpleado << dia;
        valores << claveEmpleado << ini << fin << claveEmpleado << claveEmpleado << desde << hasta << claveEmpleado
                << desde << hasta;
    }
    if (!leer(q, valores, error))
        return false;
    d.fecha = fecha;
    while (q->next()) {
        switch (q->value(0).toInt()) {
        case K_EMPLEADO: {
            const int o = L_ENTERO;
            Empleado& e = d.empleado;
            e.clavePlan = q->value(o).toInt();
            e.te = {q->value(o + 1).toInt(), q->value(o + 2).toInt(), q->value(o + 3).toInt(), q->value(o + 4).toInt(),
                    q->value(o + 5).toInt()};
            e.retardos = {q->value(o + 6).toInt(), q->value(o + 7).toInt(), q->value(o + 8).toInt()};
            e.deteccion = entero(q->value(o + 9));
            e.tipoDia = entero(q->value(o + 10), -1);
            d.hayEmpleado = !q->value(L_NUMERO).isNull();
            d.enElMinuto = q->value(L_MOMENTO).toDateTime();
            d.existeChecada = !q->value(L_MOMENTO).isNull();
            d.planCero = !q->value(o + E_PLAN_CERO).isNull();
            for (int i = 0; i < 3; ++i) {
                const int c = o + E_DIAS + 3 * i;
                if (!q->value(c).isNull())
                    d.dias.append({desde.addDays(i), entero(q->value(c + 1), -1), entero(q->value(c + 2))});
            }
            break;
        }
        case K_AL_DIA:
            d.enElMinuto = q->value(L_MOMENTO).toDateTime();
            d.existeChecada = !q->value(L_MOMENTO).isNull();
            for (Datos::Dia& dia : d.dias)
                dia.incidenciaA = entero(q->value(L_ENTERO + int(desde.daysTo(dia.fecha))));
            break;
        case K_FILA: {
            const int o = L_ENTERO, t = L_TEXTO, m = L_MOMENTO;
            Candidato c;
            c.deFila = true;
            c.fecha = q->value(L_FECHA).toDate();
            c.numAsistencia = q->value(L_NUMERO).toInt();
            c.tipoDia = q->value(o).toInt();
            c.claveHorario = q->value(o + 1).toInt();
            c.mpt = q->value(o + 2).toInt();
            c.mpc = q->value(o + 3).toInt();
            for (int i = 0; i < 8; ++i)
                c.ventanas[i] = q->value(o + 4 + i).toInt();
            c.tolerancia = q->value(o + 12).toInt();
            // Open lunch and automatic exit: of the row's schedule, else of the
            // planned schedule (filled in by the candidates), else none.
            c.abierto = entero(q->value(o + 13), -9999);
            c.abiertoHora = entero(q->value(o + 14));
            c.abiertoMinutos = entero(q->value(o + 15));
            c.salidaAutomatica = entero(q->value(o + 16), -9999);
            c.modificado = entero(q->value(o + 17));
            c.delPlan = entero(q->value(o + 18)) == kStatusDelPlan;
            c.se = status(q->value(t));
            c.ss = status(q->value(t + 1));
            c.sec = status(q->value(t + 2));
            c.ssc = status(q->value(t + 3));
            c.entrada = q->value(m).toDateTime();
            c.entradaComida = q->value(m + 1).toDateTime();
            c.salidaComida = q->value(m + 2).toDateTime();
            c.re = q->value(m + 3).toDateTime();
            c.rs = q->value(m + 4).toDateTime();
            c.rec = q->value(m + 5).toDateTime();
            c.rsc = q->value(m + 6).toDateTime();
            d.filas.append(c);
            break;
        }
        case K_PLAN: {
            const int o = L_ENTERO + 2;
            HorarioFila h;
            h.existe = !q->value(o).isNull();
            if (h.existe) {
                h.tipo = q->value(o).toInt();
                h.horas = {q->value(L_HORA).toTime(), q->value(L_HORA + 1).toTime(), q->value(L_HORA + 2).toTime(),
                           q->value(L_HORA + 3).toTime()};
                for (int i = 0; i < 8; ++i)
                    h.ventanas[i] = q->value(o + 1 + i).toInt();
                h.tolerancia = q->value(o + 9).toInt();
                h.mpt = q->value(o + 10).toInt();
                h.mpc = q->value(o + 11).toInt();
                h.abierto = q->value(o + 12).toInt();
                h.abiertoHora = q->value(o + 13).toInt();
                h.abiertoMinutos = q->value(o + 14).toInt();
                h.salidaAutomatica = q->value(o + 15).toInt();
                h.estanciaMinima = q->value(o + 16).toInt();
            }
            h.clave = q->value(L_ENTERO).toInt();
            // The turns of a date go in the order of their entries.
            d.plan.append({q->value(L_FECHA).toDate(), h, q->value(L_ENTERO + 1).toInt(), q->value(L_HORA).toTime(),
                           q->value(L_NUMERO)});
            break;
        }
        }
    }
    suelta(q);
    // The order of the separate reads: ascending, NULL first.
    auto menor = [](const auto& a, const auto& b) {
        if (a.isValid() != b.isValid())
            return !a.isValid();
        return a.isValid() && a < b;
    };
    // The days come in date order from the first row; the plan's turns kept
    // from the transaction's first read of the date are in order already.
    std::stable_sort(d.filas.begin(), d.filas.end(), [&](const Candidato& a, const Candidato& b) {
        if (a.fecha != b.fecha)
            return a.fecha < b.fecha;
        if (a.entrada != b.entrada || a.entrada.isValid() != b.entrada.isValid())
            return menor(a.entrada, b.entrada);
        return a.numAsistencia < b.numAsistencia;
    });
    if (alDia)
        return true;
    std::stable_sort(d.plan.begin(), d.plan.end(), [&](const Datos::Turno& a, const Datos::Turno& b) {
        if (a.fecha != b.fecha)
            return a.fecha < b.fecha;
        if (a.hora != b.hora || a.hora.isValid() != b.hora.isValid())
            return menor(a.hora, b.hora);
        if (a.id.isNull() != b.id.isNull())
            return a.id.isNull();
        return a.id.toLongLong() < b.id.toLongLong();
    });
    if (m_enTransaccion) {
        m_leido = std::make_unique<Datos>(d);
        m_leido->filas.clear();
        m_leidoEmpleado = claveEmpleado;
    }
    return true;
}

QList<CalculaAsistencia::Candidato> CalculaAsistencia::candidatos(const Datos& datos) const
{
    QList<Candidato> out;
    const Empleado& e = datos.empleado;
    const auto& plan = datos.plan;
    for (const Datos::Dia& d : datos.dias) {
        auto completa = [&](Candidato& c) {
            c.tipoFestivo = d.festivo;
            c.incidenciaA = d.incidenciaA;
        };
        const HorarioFila* primeroPlan = nullptr;
        for (const auto& p : plan)
            if (p.fecha == d.fecha) {
                primeroPlan = &p.h;
                break;
            }
        bool conFilas = false;
        for (Candidato c : datos.filas) {
            if (c.fecha != d.fecha)
                continue;
            conFilas = true;
            if (c.salidaAutomatica == -9999)
                c.salidaAutomatica = primeroPlan && primeroPlan->existe ? primeroPlan->salidaAutomatica : -1;
            if (c.abierto == -9999) {
                const bool hp = primeroPlan && primeroPlan->existe;
                c.abierto = hp ? primeroPlan->abierto : 0;
                c.abiertoHora = hp ? primeroPlan->abiertoHora : 0;
                c.abiertoMinutos = hp ? primeroPlan->abiertoMinutos : 0;
            }
            completa(c);
            out.append(c);
        }
        if (conFilas)
            continue;
        bool conPlan = false;
        for (int i = 0; i < plan.size(); ++i) {
            if (plan[i].fecha != d.fecha)
                continue;
            conPlan = true;
            const HorarioFila& h = plan[i].h;
            Candidato c;
            c.fecha = d.fecha;
            c.tipoDia = h.existe ? h.tipo : -1;
            c.salidaAutomatica = h.existe ? h.salidaAutomatica : -1;
            c.claveHorario = h.clave;
            c.clavePlan = e.clavePlan;
            c.claveCalendario = plan[i].calendario;
            c.mpt = h.mpt;
            c.mpc = h.mpc;
            for (int k = 0; k < 8; ++k)
                c.ventanas[k] = h.ventanas[k];
            c.tolerancia = h.tolerancia;
            c.abierto = h.abierto;
            c.abiertoHora = h.abiertoHora;
            c.abiertoMinutos = h.abiertoMinutos;
            c.horas = h.horas;
            completa(c);
            out.append(c);
        }
        if (conPlan)
            continue;
        Candidato vacio;
        vacio.fecha = d.fecha;
        completa(vacio);
        out.append(vacio);
    }
    return out;
}

THorario CalculaAsistencia::turnoDe(const Candidato& c, int claveEmpleado)
{
    // A row gives every date and time of the turn: "now" is only the start
    // value of a plan turn's registered marks.
    THorario h = THorario::inicial(c.deFila ? QDateTime() : m_reloj());
    h.ID = claveEmpleado;
    h.TipoInt = c.tipoDia;
    h.ClavePlan = c.clavePlan;
    h.ClaveCalendario = c.claveCalendario;
    h.ClaveHorario = c.claveHorario;
    h.Tolerancia = c.tolerancia;
    h.EntradaAntes = c.ventanas[0];
    h.EntradaDespues = c.ventanas[1];
    h.SalidaAntes = c.ventanas[2];
    h.SalidaDespues = c.ventanas[3];
    h.EntradaComidaAntes = c.ventanas[4];
    h.EntradaComidaDespues = c.ventanas[5];
    h.SalidaComidaAntes = c.ventanas[6];
    h.SalidaComidaDespues = c.ventanas[7];
    h.MinutosPorTrabajar = c.mpt;
    h.MinutosParaComida = c.mpc;
    h.HorarioDeComidaAbierto = c.abierto;
    h.HorarioDeComidaAbiertoHora = c.abiertoHora;
    h.HorarioDeComidaAbiertoMinutos = c.abiertoMinutos;
    h.StatusEntrada = c.se;
    h.StatusSalida = c.ss;
    h.StatusEntradaComida = c.sec;
    h.StatusSalidaComida = c.ssc;
    if (c.deFila) {
        h.Entrada = c.entrada;
        h.Salida = m_instantes.sumaMinutos(c.entrada, c.mpt);
        h.EntradaComida = c.entradaComida;
        h.SalidaComida = c.salidaComida;
        h.RegistroEntrada = c.re;
        h.RegistroSalida = c.rs;
        h.RegistroEntradaComida = c.rec;
        h.RegistroSalidaComida = c.rsc;
    } else {
        PlanificaMarcas(h, c.fecha, c.horas);
    }
    return h;
}

bool CalculaAsistencia::RegistraChecada(int claveEmpleado, const TRecordTerminal& terminal, int origen,
                                        const QDateTime& checada)
{
    // One punch is one transaction under the employee's lock: its reads and
    // its writes (each write under a savepoint, so a failed one is undone
    // alone and the punch is still kept) commit together. Inside a caller's
    // transaction it joins it.
    const TRecordTerminal t = ajustaTerminal(terminal);
    if (m_enTransaccion)
        return registraChecada(claveEmpleado, t, origen, checada) && !claveDuplicada();
    bool guardada = false;
    QString error;
    const bool ok = transaccion(
        claveEmpleado,
        [&](QString*) {
            guardada = registraChecada(claveEmpleado, t, origen, checada);
            return !conflicto();
        },
        &error);
    if (!ok) {
        log(QStringLiteral("|Registro Asistencia|Error al registrar la checada|Error: |"), error);
        return false;
    }
    return guardada;
}

CalculaAsistencia::Registro CalculaAsistencia::RegistraChecadaNueva(int claveEmpleado, const TRecordTerminal& terminal,
                                                                    int origen, const QDateTime& checada)
{
    Registro r = Registro::NoRegistrada;
    const TRecordTerminal t = ajustaTerminal(terminal);
    auto cuerpo = [&](QString*) {
        // The existence is read with the rest of what the punch reads, under
        // the employee's lock.
        bool existente = false;
        const bool guardada = registraChecada(claveEmpleado, t, origen, checada, &existente);
        r = existente ? Registro::Existente : guardada ? Registro::Registrada : Registro::NoRegistrada;
        return !conflicto();
    };
    if (m_enTransaccion) {
        cuerpo(nullptr);
        return conflicto() || claveDuplicada() ? Registro::NoRegistrada : r;
    }
    QString error;
    if (!transaccion(claveEmpleado, cuerpo, &error)) {
        log(QStringLiteral("|Registro Asistencia|Error al registrar la checada|Error: |"), error);
        return Registro::NoRegistrada;
    }
    return r;
}

bool CalculaAsistencia::registraChecada(int claveEmpleado, const TRecordTerminal& terminal, int origen,
                                        const QDateTime& checada, bool* existente)
{
    const QString areaError = QStringLiteral("|Registro Asistencia|Error al registrar la checada|Error: |");
    // The instants kept from earlier punches (the same planned marks recur
    // across employees and punches) hold while the zone is the same.
    m_instantes.alDia();
    // A punch without a usable date is not stored (not even as not valid):
    // the caller keeps it where it came from, with the reason in the log.
    if (!fechas::admitida(checada)) {
        log(QStringLiteral("|Registro Asistencia|Checada no registrada| Empleado: ") + QString::number(claveEmpleado)
                + QStringLiteral("|"),
            fechas::motivo(checada));
        return false;
    }
    QString error;
    if (m_alimentando > 0)
        m_minutosAlimentados.insert(minuto(checada));
    // The employee's settings and the candidate turns are read in one
    // statement, in one reading transaction (two when the schedule
    // detection writes between).
    bool lectura = abreLectura();
    Datos datos;
    {
        QString errorLectura;
        if (!leeDatos(claveEmpleado, checada, datos, &errorLectura)) {
            cierraLectura(lectura, false);
            log(QStringLiteral("|Tiene Plan|Error: "), errorLectura);
            // Without the employee's settings the punch is still kept.
            return InsertChecadaNoValida(claveEmpleado, terminal, origen, checada);
        }
    }
    // A punch that arrives after a later mark of a row it could belong to
    // (several terminals, a late file, a late manual punch), or after a punch
    // of its minute with a later second, would not take what time order
    // gives it: the dates concerned are fed again in time order with it, as
    // a reprocess does. In time order no mark is later, and the check costs
    // nothing but a look at the rows read already.
    if (m_alimentando == 0 && m_profundidad == 0 && datos.hayEmpleado) {
        QDate primera = checada.date(), ultima = checada.date();
        // A punch typed or generated by hand carries no seconds and finds the
        // minute taken: the windows tell the user so, it replaces nothing.
        const bool segundoPosterior = datos.existeChecada && datos.enElMinuto > checada && origen != OrigenManual;
        if (segundoPosterior || (!datos.existeChecada && fueraDeOrden(datos, checada, &primera, &ultima))) {
            cierraLectura(lectura, true);
            lectura = false;
            switch (realimentaDia(claveEmpleado, terminal, origen, checada, primera, ultima)) {
            case Realimentacion::Hecha: return true;
            case Realimentacion::Fallida: return false;
            case Realimentacion::NoAplica: break;
            }
        }
    }
    if (existente && datos.existeChecada) {
        cierraLectura(lectura, true);
        *existente = true;
        return false;
    }
    const Empleado& e = datos.empleado;
    const QString sinPlan = QStringLiteral("|Lectura de Registros Manual|Sin Plan de Asistencia| Empleado: ")
        + QString::number(claveEmpleado) + QStringLiteral(" Fecha: ")
        + checada.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    if (!datos.hayEmpleado) {
        cierraLectura(lectura, true);
        log(sinPlan, QString());
        return false;
    }

    // 1. Open, attendance-control and rest days are paired. A punch that a
    //    window of the day before's unfinished turn holds (the exit of a
    //    night shift before a rest day) completes that turn first.
    if (e.tipoDia == TipoAbierto || e.tipoDia == TipoControlAsistencia || e.tipoDia == TipoDescanso) {
        cierraLectura(lectura, true);
        QList<Candidato> lista = candidatos(datos);
        for (Candidato& c : lista) {
            if (c.fecha != checada.date().addDays(-1) || c.tipoDia != TipoNormal || c.se != S || c.ss != N)
                continue;
            THorario turno = turnoDe(c, claveEmpleado);
            const int marca = marcaQueToma(c, turno, checada);
            if (marca == MarcaNoValida)
                continue;
            bool guardada = false, respaldo = false;
            FilasTrasMarca filas;   // not used: an open day adds no plan turns
            tomaMarca(e, c, turno, marca, claveEmpleado, terminal, origen, checada, guardada, respaldo, filas);
            return guardada;
        }
        return diaAbierto(claveEmpleado, terminal, origen, checada, e.tipoDia, datos.existeChecada);
    }

    // 2. Automatic schedule detection.
    if (e.clavePlan != 0 && e.deteccion != 0) {
        cierraLectura(lectura, true);
        DetectaHorario(claveEmpleado, checada);
        // The detected turn's row is read with the others.
        lectura = abreLectura();
        const bool leidos = leeDatos(claveEmpleado, checada, datos, &error);
        cierraLectura(lectura, leidos);
        if (!leidos) {
            log(areaError, error);
            return InsertChecadaNoValida(claveEmpleado, terminal, origen, checada);
        }
    } else {
        cierraLectura(lectura, true);
    }

    // 3. The candidate turns of the day before, the day and the day after.
    QList<Candidato> candidatos = this->candidatos(datos);
    if (candidatos.isEmpty()) {
        log(sinPlan, QString());
        return false;
    }
    bool fechaEnCalendario = false;
    for (const Candidato& c : candidatos)
        fechaEnCalendario = fechaEnCalendario || c.fecha == checada.date();

    // 4. The walk: the first window that holds the punch takes it.
    bool guardada = false;
    bool tomada = false;
    bool respaldoIntentado = false;   // the punch was already offered as not valid
    // The day's rows stay as read unless the mark added one (or may have).
    bool filasConocidas = true;
    const Candidato* ultimo = nullptr;
    for (Candidato& c : candidatos) {
        ultimo = &c;
        if (c.tipoDia != TipoNormal)
            continue;
        THorario turno = turnoDe(c, claveEmpleado);
        const int marca = marcaQueToma(c, turno, checada);
        if (marca == MarcaNoValida)
            continue;
        tomada = true;
        bool intentada = false;
        FilasTrasMarca filas;
        tomaMarca(e, c, turno, marca, claveEmpleado, terminal, origen, checada, guardada, intentada, filas);
        filasConocidas = filas.iguales || filas.nueva;
        if (filas.nueva) {
            Candidato f;
            f.deFila = true;
            f.fecha = filas.fecha;
            f.claveHorario = filas.claveHorario;
            datos.filas.append(f);
        }
        respaldoIntentado = intentada;
        if (marca == MarcaEntrada && e.retardos.ControlDeRetardos > 0)
            revisaRetardos(claveEmpleado, e.retardos, checada);
        break;
    }

    // 5. A punch that no window took is kept as not valid, so that a later
    //    reprocessing or day adjustment can use it.
    if (!tomada && fechaEnCalendario) {
        const Candidato& c = *ultimo;
        THorario turno = c.tipoDia == TipoNormal ? turnoDe(c, claveEmpleado) : THorario::sinMarcas(m_reloj());
        guardada = UpdateAsistencia(claveEmpleado, c.tipoFestivo != -1, origen, turno, 0, terminal, e.retardos,
                                    e.te, MarcaNoValida, c.incidenciaA == 200, checada);
    }
    if (!tomada && !fechaEnCalendario)
        log(sinPlan, QString());   // the punch's own date is missing from Fechas
    if (!guardada && !respaldoIntentado && (tomada || fechaEnCalendario)) {
        // The registration failed: keep the punch rather than lose it.
        guardada = InsertChecadaNoValida(claveEmpleado, terminal, origen, checada);
    }

    // 6. Complete the plan's turns of the punch's date.
    if (ultimo && !(filasConocidas && planCubierto(datos, ultimo->clavePlan, checada.date())))
        InsertHorariosPlan(claveEmpleado, ultimo->clavePlan, checada);
    return guardada;
}

namespace {
// Calls `marca(registro)` for each registered mark of an attendance row read
// for a punch, and answers true as soon as one answers true (every punch
// asks: no list is made for it).
template <typename Fila, typename Marca>
bool algunaMarcaRegistrada(const Fila& f, Marca&& marca)
{
    for (const auto& [st, registro] : {std::pair{&f.se, &f.re}, std::pair{&f.sec, &f.rec}, std::pair{&f.ssc, &f.rsc},
                                       std::pair{&f.ss, &f.rs}})
        if (*st == S && marca(*registro))
            return true;
    return false;
}
} // namespace

bool CalculaAsistencia::fueraDeOrden(const Datos& datos, const QDateTime& checada, QDate* primera, QDate* ultima)
{
    // The automatic exit of a row: of the row's schedule, else of the
    // planned schedule of its date (as the candidates take it).
    auto automatica = [&](const Candidato& f) {
        if (f.salidaAutomatica != -9999)
            return f.salidaAutomatica;
        for (const Datos::Turno& t : datos.plan)
            if (t.fecha == f.fecha)
                return t.h.existe ? t.h.salidaAutomatica : -1;
        return -1;
    };
    // The rows read are those of the date before, the date and the date
    // after. A row written by hand holds what the user typed, not what
    // punches made: no feed in time order writes it again.
    bool fuera = false;
    for (const Candidato& f : datos.filas) {
        if (f.modificado != 0 && !f.delPlan)
            continue;
        if (!algunaMarcaRegistrada(f, [&](const QDateTime& m) {
                return m > checada && !(f.ss == S && m == f.rs && automatica(f) == 1);
            }))
            continue;
        fuera = true;
        *primera = qMin(*primera, f.fecha);
        *ultima = qMax(*ultima, f.fecha);
    }
    return fuera;
}

namespace {
// A row written by hand (Modificado, not completed from the plan) holding a
// mark registered in the period: (clave, fechas de las filas, status del
// plan, 4 x periodo).
const QString& filaAManoConMarca()
{
    static const QString sql = [] {
        QStringList marcas;
        for (const char* m : {"Entrada", "EntradaComida", "SalidaComida", "Salida"})
            marcas << QStringLiteral("(Status%1 = 'S' AND Registro%1 BETWEEN ? AND ?)").arg(QLatin1String(m));
        return QStringLiteral("SELECT FIRST 1 1 FROM Asistencia WHERE ClaveEmpleado = ? AND Fecha BETWEEN ? AND ? "
                              "AND Modificado <> 0 AND Status <> ? AND (")
            + marcas.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }();
    return sql;
}
} // namespace

CalculaAsistencia::Realimentacion CalculaAsistencia::realimentaDia(int claveEmpleado, const TRecordTerminal& terminal,
                                                                   int origen, const QDateTime& checada,
                                                                   const QDate& fechaIni, const QDate& fechaFin)
{
    const QString area = QStringLiteral("|Registro Asistencia|Error al registrar la checada|Error: |");
    QString error;
    // The punches from the first date on and every mark of the rows of
    // those dates, wherever one falls (a night exit the next morning, an
    // entry before midnight): the rows of those dates are written again from
    // them. The feed goes on to his last punch and row: in time order a
    // punch met none of the rows of the days after it (the turn of the day
    // after decides whether a punch completes its date's turns from the
    // plan), so every later day is fed again behind it, up to the day
    // before a later day changed by hand, which stays as it is. A mark on an
    // earlier date takes that date in too, whole.
    QDate primera = fechaIni, ultima = fechaFin;
    {
        QSqlQuery* q = lectura(Q_ULTIMO_DIA, &error);
        if (!leer(q, {claveEmpleado, primera, claveEmpleado, inicioDia(primera), claveEmpleado, fechaFin,
                      kStatusDelPlan, claveEmpleado, inicioDia(fechaFin.addDays(1))},
                  &error)) {
            log(area, error);
            return conflicto() ? Realimentacion::Fallida : Realimentacion::NoAplica;
        }
        if (q->next()) {
            if (!q->value(0).isNull())
                ultima = qMax(ultima, q->value(0).toDate());
            if (!q->value(1).isNull())
                ultima = qMax(ultima, q->value(1).toDateTime().date());
            QDate aMano;
            if (!q->value(2).isNull())
                aMano = q->value(2).toDate();
            if (!q->value(3).isNull() && (!aMano.isValid() || q->value(3).toDateTime().date() < aMano))
                aMano = q->value(3).toDateTime().date();
            if (aMano.isValid())
                ultima = qMax(fechaFin, qMin(ultima, aMano.addDays(-1)));
        }
        suelta(q);
    }
    QDateTime desde, hasta;
    for (;;) {
        desde = inicioDia(primera);
        hasta = QDateTime(ultima, QTime(23, 59, 59, 999));
        QSqlQuery* q = lectura(Q_MARCAS_DE_FECHAS, &error);
        QVariantList valores;
        for (int i = 0; i < 4; ++i)
            valores << claveEmpleado << primera << ultima;
        if (!leer(q, valores, &error)) {
            log(area, error);
            return conflicto() ? Realimentacion::Fallida : Realimentacion::NoAplica;
        }
        if (q->next()) {
            if (!q->value(0).isNull())
                desde = qMin(desde, q->value(0).toDateTime());
            if (!q->value(1).isNull())
                hasta = qMax(hasta, q->value(1).toDateTime());
        }
        suelta(q);
        if (desde.date() >= primera && hasta.date() <= ultima)
            break;
        primera = qMin(primera, desde.date());
        ultima = qMax(ultima, hasta.date());
    }
    // A day changed by hand (a row written by the day adjustment holding a
    // mark of the period, on any date, a punch made inactive) is left as it
    // is. A planned mark, and so a registered one, lies within a couple of
    // days of its row's date.
    {
        QVariantList valores{claveEmpleado, desde.date().addDays(-2), hasta.date().addDays(2), kStatusDelPlan};
        for (int i = 0; i < 4; ++i)
            valores << desde << hasta;
        QSqlQuery* q = lectura(filaAManoConMarca(), &error);
        if (!leer(q, valores, &error)) {
            log(area, error);
            return conflicto() ? Realimentacion::Fallida : Realimentacion::NoAplica;
        }
        const bool aMano = q->next();
        suelta(q);
        if (aMano)
            return Realimentacion::NoAplica;
    }
    QList<ChecadaGuardada> checadas;
    // A punch of the punch's minute with a later second: in time order it
    // would have found this one stored and not been kept.
    QList<QDateTime> cedidas;
    {
        QSqlQuery* q = lectura(Q_CHECADAS_REALIMENTA, &error);
        if (!leer(q, {claveEmpleado, desde, hasta}, &error)) {
            log(area, error);
            return conflicto() ? Realimentacion::Fallida : Realimentacion::NoAplica;
        }
        const qint64 minutoChecada = minuto(checada);
        bool inactiva = false;
        while (q->next()) {
            inactiva = inactiva || q->value(1).toInt() != 0;
            const QDateTime f = q->value(0).toDateTime();
            if (minuto(f) == minutoChecada && f > checada)
                cedidas.append(f);
            else
                checadas.append({f, TRecordTerminal{}, true});
        }
        suelta(q);
        if (inactiva)
            return Realimentacion::NoAplica;
    }
    checadas.append({checada, terminal, false});
    ChecadaGuardada fallida;
    const bool ok = escribe(
        [&](Escritura& w) {
            if (!LiberaPeriodo(claveEmpleado, primera, ultima, desde, hasta, false, &error, true)
                || !w.exec(QStringLiteral("UPDATE Checadas SET TipoChecada = 0 WHERE ID = ? AND Fecha BETWEEN ? AND ?"),
                           {claveEmpleado, desde, hasta}, &error))
                return false;
            for (const QDateTime& f : cedidas)
                if (!w.exec(QStringLiteral("DELETE FROM Checadas WHERE ID = ? AND Fecha = ?"), {claveEmpleado, f}, &error))
                    return false;
            return AlimentaEnOrden(claveEmpleado, checadas, origen, {}, &fallida) && !conflicto() && !claveDuplicada();
        },
        &error);
    if (ok)
        return Realimentacion::Hecha;
    if (conflicto() || claveDuplicada())
        return Realimentacion::Fallida;
    // Rolled back to before the feed: the punch registers as it comes.
    log(area, fallida.fecha.isValid() ? QStringLiteral("la checada del ")
                                            + fallida.fecha.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))
                                            + QStringLiteral(" no se pudo registrar de nuevo en orden")
                                      : error);
    return Realimentacion::NoAplica;
}

bool CalculaAsistencia::AlimentaEnOrden(int claveEmpleado, const QList<ChecadaGuardada>& checadas, int origen,
                                        const AvisosAlimentacion& avisos, ChecadaGuardada* fallida)
{
    QList<ChecadaGuardada> enOrden = checadas;
    std::stable_sort(enOrden.begin(), enOrden.end(),
                     [](const ChecadaGuardada& a, const ChecadaGuardada& b) { return a.fecha < b.fecha; });
    if (m_alimentando++ == 0)
        m_minutosAlimentados.clear();
    bool ok = true;
    const int total = int(enOrden.size());
    for (int i = 0; i < total && ok; ++i) {
        const ChecadaGuardada& c = enOrden[i];
        if (avisos.antes)
            avisos.antes(i + 1, total, c);
        Registro r = Registro::NoRegistrada;
        if (!c.enChecadas)
            r = RegistraChecadaNueva(claveEmpleado, c.terminal, origen, c.fecha);
        else if (m_minutosAlimentados.contains(minuto(c.fecha)))
            r = Registro::Existente;
        else if (RegistraChecada(claveEmpleado, c.terminal, origen, c.fecha))
            r = Registro::Registrada;
        if (r == Registro::Existente) {
            if (avisos.existente)
                avisos.existente(c);
        } else if (r != Registro::Registrada) {
            ok = false;
            if (fallida)
                *fallida = c;
        }
    }
    --m_alimentando;
    return ok;
}

bool CalculaAsistencia::LiberaPeriodo(int claveEmpleado, const QDate& fechaIni, const QDate& fechaFin,
                                      const QDateTime& desde, const QDateTime& hasta, bool aplicaModificados,
                                      QString* error, bool filasDelPlan)
{
    if (!m_session.exec(QStringLiteral("DELETE FROM Incidencias WHERE ClaveEmpleado = ? AND ClaveIncidencia = 100 "
                                       "AND FechaIncidencia BETWEEN ? AND ?"),
                        {claveEmpleado, fechaIni, fechaFin}, error))
        return false;
    bool ok;
    if (aplicaModificados)
        ok = m_session.exec(QStringLiteral("DELETE FROM Asistencia WHERE ClaveEmpleado = ? AND Fecha BETWEEN ? AND ?"),
                            {claveEmpleado, fechaIni, fechaFin}, error);
    else if (filasDelPlan)
        ok = m_session.exec(QStringLiteral("DELETE FROM Asistencia WHERE ClaveEmpleado = ? AND Fecha BETWEEN ? AND ? "
                                           "AND (Modificado = 0 OR Status = ?)"),
                            {claveEmpleado, fechaIni, fechaFin, kStatusDelPlan}, error);
    else
        ok = m_session.exec(QStringLiteral("DELETE FROM Asistencia WHERE ClaveEmpleado = ? AND Fecha BETWEEN ? AND ? "
                                           "AND Modificado = 0"),
                            {claveEmpleado, fechaIni, fechaFin}, error);
    if (!ok)
        return false;
    // Every mark of his registered in the period is left unregistered, in one
    // pass over his rows (the marks are columns of their own, so one
    // statement leaves what four would, one for each).
    static const QString libera = [] {
        QStringList columnas, condiciones;
        for (const char* m : {"Entrada", "EntradaComida", "SalidaComida", "Salida"}) {
            const QString registrada = QStringLiteral("(Status%1 = 'S' AND Registro%1 BETWEEN ? AND ?)").arg(QLatin1String(m));
            columnas << QStringLiteral("Status%1 = IIF(%2, 'N', Status%1)").arg(QLatin1String(m), registrada);
            condiciones << registrada;
        }
        return QStringLiteral("UPDATE Asistencia SET ") + columnas.join(QStringLiteral(", "))
            + QStringLiteral(" WHERE ClaveEmpleado = ? AND (") + condiciones.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }();
    QVariantList periodo;   // the period of each mark
    for (int i = 0; i < 4; ++i)
        periodo << desde << hasta;
    return m_session.exec(libera, periodo + QVariantList{claveEmpleado} + periodo, error);
}

TRecordTerminal CalculaAsistencia::ajustaTerminal(const TRecordTerminal& terminal)
{
    if (terminal.Serial.size() <= kLargoSerialChecadas)
        return terminal;
    TRecordTerminal t = terminal;
    t.Serial.truncate(kLargoSerialChecadas);
    if (!m_serialesRecortados.contains(terminal.Serial)) {
        m_serialesRecortados.insert(terminal.Serial);
        log(QStringLiteral("|Registro Asistencia|Serial de terminal más largo que la columna (%1), se guarda recortado|Serial: ")
                .arg(kLargoSerialChecadas),
            terminal.Serial);
    }
    return t;
}

bool CalculaAsistencia::planCubierto(const Datos& d, int clavePlan, const QDate& fecha)
{
    if (clavePlan == 0 && d.empleado.clavePlan != 0 && fecha == d.fecha)
        return !d.planCero;
    // The plan read is the employee's: another plan's turns are not known.
    if (clavePlan != d.empleado.clavePlan || fecha != d.fecha)
        return false;
    for (const Datos::Turno& t : d.plan) {
        if (t.fecha != fecha)
            continue;
        if (!t.h.existe)
            return false;
        bool hay = false;
        for (const Candidato& f : d.filas)
            hay = hay || (f.fecha == fecha && f.claveHorario == t.h.clave);
        if (!hay)
            return false;
    }
    return true;
}

int CalculaAsistencia::marcaQueToma(const Candidato& c, THorario& turno, const QDateTime& checada)
{
    // The punch and each planned mark leave local time once for every
    // window and every candidate turn they are tested in.
    const bool valida = checada.isValid();
    const qint64 instante = valida ? m_instantes.de(checada) : 0;
    const auto EnRango = [&](int antes, int despues, const QDateTime& marca) {
        return valida ? m_instantes.enRango(antes, despues, marca, instante)
                      : CalculaAsistencia::EnRango(antes, despues, marca, checada);
    };
    if (turno.StatusEntrada == N && EnRango(turno.EntradaAntes, turno.EntradaDespues, turno.Entrada))
        return MarcaEntrada;
    if (turno.HorarioDeComidaAbierto == 1 && turno.StatusEntrada == S && turno.StatusSalida == N
        && turno.StatusEntradaComida == N
        && m_instantes.minutosEntre(checada, turno.Entrada)
            > qint64(turno.HorarioDeComidaAbiertoHora) * 60 + turno.HorarioDeComidaAbiertoMinutos
        && checada < m_instantes.sumaMinutos(turno.Salida,
                                             -qint64(turno.MinutosParaComida + turno.EntradaComidaAntes))) {
        turno.EntradaComida = checada;
        turno.SalidaComida = m_instantes.sumaMinutos(checada, turno.MinutosParaComida);
        UpdateHorarioComidaAbierto(c.numAsistencia, turno.SalidaComida, turno.EntradaComida);
    }
    if (turno.StatusEntradaComida == N
        && EnRango(turno.EntradaComidaAntes, turno.EntradaComidaDespues, turno.EntradaComida))
        return MarcaEntradaComida;
    if (turno.StatusSalidaComida == N
        && EnRango(turno.SalidaComidaAntes, turno.SalidaComidaDespues, turno.SalidaComida))
        return MarcaSalidaComida;
    if (turno.StatusSalida == N && EnRango(turno.SalidaAntes, turno.SalidaDespues, turno.Salida))
        return MarcaSalida;
    return MarcaNoValida;
}

void CalculaAsistencia::tomaMarca(const Empleado& e, Candidato& c, THorario& turno, int marca, int claveEmpleado,
                                  const TRecordTerminal& terminal, int origen, const QDateTime& checada,
                                  bool& guardada, bool& respaldo, FilasTrasMarca& filas)
{
    filas = FilasTrasMarca{};
    QDateTime planeada;
    switch (marca) {
    case MarcaEntrada: planeada = turno.Entrada; break;
    case MarcaEntradaComida: planeada = turno.EntradaComida; break;
    case MarcaSalidaComida: planeada = turno.SalidaComida; break;
    default: planeada = turno.Salida; break;
    }
    // Finding or making the turn's row and registering the mark form one
    // transaction: a failure leaves neither half behind. The automatic exit
    // is registered between the two, so then they commit separately.
    const bool salidaAutomatica = marca == MarcaEntrada && c.salidaAutomatica == 1 && m_profundidad == 0;
    int encontrada = 0;
    bool filaFallida = false;
    QString error;
    auto fila = [&]() {
        encontrada = ExisteDia(claveEmpleado, marca, planeada);
        if (c.numAsistencia != 0 || encontrada != 0 || InsertAsistencia(claveEmpleado, turno, marca, checada, &error))
            return true;
        filaFallida = true;
        return false;
    };
    auto registra = [&]() {
        return UpdateAsistencia(claveEmpleado, c.tipoFestivo != -1, origen, turno,
                                encontrada ? encontrada : c.numAsistencia, terminal, e.retardos, e.te, marca,
                                c.incidenciaA == 200, checada);
    };
    bool ok;
    if (salidaAutomatica) {
        ok = escribe([&](Escritura&) { return fila(); }, &error);
        if (ok) {
            ++m_profundidad;
            RegistraChecada(claveEmpleado, terminal, origen, turno.Salida);
            --m_profundidad;
            // On a row that was there before this punch (a detected turn, a
            // plan turn) the automatic exit has just been registered: the
            // entry now completes the day, so it is computed at once.
            const int num = encontrada ? encontrada : c.numAsistencia;
            if (num > 0) {
                QString errorSalida;
                QSqlQuery* q = lectura(Q_SALIDA_FILA, &errorSalida);
                if (leer(q, {num}, &errorSalida)) {
                    if (q->next() && status(q->value(0)) == S) {
                        turno.StatusSalida = S;
                        turno.RegistroSalida = q->value(1).toDateTime();
                    }
                    suelta(q);
                } else {
                    log(QStringLiteral("|Registro Asistencia|Error al registrar la checada|Error: |"), errorSalida);
                }
            }
            ok = registra();
        }
    } else {
        // One statement over a server is one round trip; when it fails (a
        // failure undoes it whole) the steps run again one by one, each
        // failure with its own log line.
        bool nueva = false;
        ok = marcaEnUnaSentencia(claveEmpleado, c, turno, marca, e.te, terminal, planeada, checada, &nueva);
        if (!ok)
            ok = escribe([&](Escritura&) { return fila() && registra(); }, &error);
        // A turn read from its row adds none; a plan turn's row may be found
        // (ExisteDia decides: then the day's rows are read again) or added.
        if (ok && c.numAsistencia != 0)
            filas.iguales = true;
        if (ok && nueva) {
            filas.nueva = true;
            filas.fecha = turno.Entrada.date();
            filas.claveHorario = turno.ClaveHorario;
        }
    }
    if (ok) {
        guardada = true;
        return;
    }
    if (filaFallida)
        log(QStringLiteral("|Registro Asistencia|Error al registrar la checada|Error: |"), error);
    // Keep the punch rather than lose it.
    guardada = InsertChecadaNoValida(claveEmpleado, terminal, origen, checada);
    respaldo = true;
}

bool CalculaAsistencia::guardaChecada(Escritura& w, int claveEmpleado, const TRecordTerminal& t, int marca,
                                      const QDateTime& checada, QString* error)
{
    const MinutoChecada& m = minutoDe(checada);
    return w.exec(GUARDA_CHECADA,
                  {claveEmpleado, checada, m.ini, m.fin, marca, t.Verificacion, t.WorkCode, t.Serial, t.Modelo, t.IP,
                   t.Estacion, t.ID_Programa, t.ID_ProgramaDia, t.ID_Proceso},
                  error);
}

namespace {

// A column and its value, in the order they are written.
using Cambios = QList<QPair<QString, QVariant>>;

// The row of a turn written with its first mark: the turn's columns
// (COLUMNAS_TURNO) and then the mark's.
Cambios columnasFilaNueva(const THorario& h, int marca, const QDateTime& checada, Instantes& instantes)
{
    Cambios c;
    const QVariantList turno = {h.Entrada.date(), h.TipoInt, h.ClavePlan, h.ClaveCalendario, h.ClaveHorario,
                                h.Entrada, h.Salida, h.EntradaComida, h.SalidaComida, h.Tolerancia,
                                h.MinutosPorTrabajar, h.MinutosParaComida, h.EntradaAntes, h.EntradaDespues,
                                h.SalidaAntes, h.SalidaDespues, h.EntradaComidaAntes, h.EntradaComidaDespues,
                                h.SalidaComidaAntes, h.SalidaComidaDespues};
    static const QStringList columnas = QString::fromLatin1(COLUMNAS_TURNO).split(QStringLiteral(", "));
    for (int i = 0; i < columnas.size(); ++i)
        c.append({columnas[i], turno[i]});
    const QString m = QLatin1String(COLUMNA_MARCA[marca >= 1 && marca <= 4 ? marca : MarcaSalida]);
    c.append({QStringLiteral("Registro") + m, checada});
    c.append({QStringLiteral("Status") + m, S});
    if (marca == MarcaEntrada)
        c.append({QStringLiteral("Retardo"), instantes.retardo(h.Entrada, checada)});
    return c;
}

// What a mark changes in its turn's row (numAsistencia > 0): the mark and,
// when the day is complete with it, the day's figures.
Cambios cambiosDeMarca(const THorario& turno, int marca, int numAsistencia, bool festivo, bool vacaciones,
                       const TTiempoExtra& te, const QDateTime& checada, Instantes& instantes)
{
    Cambios c;
    if (marca == MarcaNoValida || numAsistencia <= 0)
        return c;
    const bool entradaS = turno.StatusEntrada == S, salidaS = turno.StatusSalida == S;
    const bool calcula = DebeCalcularDia(marca, numAsistencia, entradaS, salidaS);
    const QString m = QLatin1String(COLUMNA_MARCA[marca >= 1 && marca <= 4 ? marca : MarcaSalida]);
    c.append({QStringLiteral("Registro") + m, checada});
    c.append({QStringLiteral("Status") + m, S});
    if (marca == MarcaEntrada && !calcula)
        c.append({QStringLiteral("Retardo"), instantes.retardo(turno.Entrada, checada)});
    if (calcula) {
        EntradaCalculo in;
        in.PE = turno.Entrada;
        in.PS = turno.Salida;
        in.RE = marca == MarcaEntrada ? checada : turno.RegistroEntrada;
        in.RS = marca == MarcaSalida ? checada : turno.RegistroSalida;
        in.MinutosPorTrabajar = turno.MinutosPorTrabajar;
        in.ComidaRegistrada = turno.StatusEntradaComida == S && turno.StatusSalidaComida == S;
        in.RegistroEntradaComida = turno.RegistroEntradaComida;
        in.RegistroSalidaComida = turno.RegistroSalidaComida;
        in.FestivoOVacaciones = festivo || vacaciones;
        const FigurasDia f = CalculaFiguras(in, te, instantes);
        c.append({QStringLiteral("MinutosDeComida"), f.MinutosDeComida});
        c.append({QStringLiteral("MinutosTrabajados"), f.MinutosTrabajados});
        c.append({QStringLiteral("TiempoExtra"), f.TiempoExtra});
        c.append({QStringLiteral("TiempoExtraAutorizado"), f.TiempoExtraAutorizado});
        c.append({QStringLiteral("Retardo"), f.Retardo});
    }
    return c;
}

QVariantList valoresDe(const Cambios& c)
{
    QVariantList v;
    for (const auto& p : c)
        v << p.second;
    return v;
}

} // namespace

bool CalculaAsistencia::InsertAsistencia(int claveEmpleado, const THorario& h, int marca, const QDateTime& checada,
                                         QString* error)
{
    const Cambios fila = columnasFilaNueva(h, marca, checada, m_instantes);
    QStringList cols, vals;
    for (const auto& c : fila) {
        cols << c.first;
        vals << QStringLiteral("?");
    }
    const QString sql = QStringLiteral("INSERT INTO Asistencia (NumAsistencia, ClaveEmpleado, ") + cols.join(QStringLiteral(", "))
        + QStringLiteral(") VALUES (GEN_ID(NumAsistencia, 1), ?, ") + vals.join(QStringLiteral(", ")) + QStringLiteral(")");
    const QVariantList v = QVariantList{claveEmpleado} + valoresDe(fila);
    return escribe([&](Escritura& w) { return w.exec(sql, v, error); }, error);
}

bool CalculaAsistencia::marcaEnUnaSentencia(int claveEmpleado, const Candidato& c, const THorario& turno, int marca,
                                            const TTiempoExtra& te, const TRecordTerminal& t, const QDateTime& planeada,
                                            const QDateTime& checada, bool* nueva)
{
    if (nueva)
        *nueva = false;
    // Only as the first write of an open transaction: the statement is
    // undone whole when it fails, so it needs no savepoint of its own.
    if (!m_enTransaccion || m_nivel > 0 || conflicto() || marca < MarcaEntrada || marca > MarcaSalidaComida)
        return false;
    // The employee's lock, when it waits for the first write, is taken by the
    // same statement.
    if (m_bloqueoPendiente != 0 && m_bloqueoPendiente != claveEmpleado && !tomaBloqueo(nullptr))
        return false;
    const bool conBloqueo = m_bloqueoPendiente == claveEmpleado;
    const Cambios fila = columnasFilaNueva(turno, marca, checada, m_instantes);
    // Whether the row is found or is the candidate's, the mark changes the
    // same columns: only the row's number differs.
    const Cambios cambios =
        cambiosDeMarca(turno, marca, 1, c.tipoFestivo != -1, c.incidenciaA == 200, te, checada, m_instantes);
    const MinutoChecada& m = minutoDe(checada);

    QVariantList v = {claveEmpleado, checada, m.ini, m.fin, marca, t.Verificacion, t.WorkCode, t.Serial, t.Modelo, t.IP,
                      t.Estacion, t.ID_Programa, t.ID_ProgramaDia, t.ID_Proceso, planeada, planeada.date().addDays(-2),
                      planeada.date().addDays(1), c.numAsistencia};
    // When the block may add the turn's row it answers whether it did, so the
    // plan's turns need not be read again to know the day's rows; its work is
    // then done as its one row is fetched.
    const bool responde = nueva && c.numAsistencia == 0;
    // The statement is written once for each shape: the mark, the lock, the
    // answer and the names of the columns it changes (a new row's columns
    // follow from the mark alone, columnasFilaNueva).
    QString forma;
    forma.reserve(16 * (cambios.size() + 1));
    forma += QString::number(marca) + (conBloqueo ? QLatin1Char('B') : QLatin1Char('-'))
        + (responde ? QLatin1Char('R') : QLatin1Char('-')) + QString::number(fila.size());
    v.reserve(v.size() + fila.size() + cambios.size());
    for (const auto& col : fila)
        v << col.second;
    for (const auto& col : cambios) {
        forma += QLatin1Char(',');
        forma += col.first;
        v << col.second;
    }
    QString& sql = m_bloquesMarca[forma];
    if (sql.isEmpty()) {
        QString parametros = QStringLiteral(GUARDA_PARAMETROS ", PLANEADA TYPE OF COLUMN Asistencia.Entrada = ?, "
                                            "DINI DATE = ?, DFIN DATE = ?, NUMC INTEGER = ?");
        QStringList cols, vals, sets;
        for (int i = 0; i < fila.size(); ++i) {
            parametros += QStringLiteral(", A%1 TYPE OF COLUMN Asistencia.%2 = ?").arg(i).arg(fila[i].first);
            cols << fila[i].first;
            vals << QStringLiteral(":A%1").arg(i);
        }
        for (int i = 0; i < cambios.size(); ++i) {
            parametros += QStringLiteral(", U%1 TYPE OF COLUMN Asistencia.%2 = ?").arg(i).arg(cambios[i].first);
            sets << QStringLiteral("%1 = :U%2").arg(cambios[i].first).arg(i);
        }
        // ExisteDia, the row when neither it nor the candidate's is there, the
        // punch (guardaChecada) and the mark in the row (UpdateAsistencia).
        sql = QStringLiteral("EXECUTE BLOCK (") + parametros + QLatin1Char(')')
            + (responde ? QStringLiteral(" RETURNS (NUEVA SMALLINT)") : QString())
            + QStringLiteral(" AS DECLARE N INTEGER; BEGIN ") + (responde ? QStringLiteral("NUEVA = 0; ") : QString())
            + (conBloqueo ? QStringLiteral("UPDATE Empleados SET ClaveEmpleado = ClaveEmpleado WHERE ClaveEmpleado = :ID; ")
                          : QString())
            + QStringLiteral("SELECT FIRST 1 NumAsistencia FROM Asistencia WHERE ClaveEmpleado = :ID AND ")
            + QLatin1String(COLUMNA_MARCA[marca])
            + QStringLiteral(" = :PLANEADA AND Fecha BETWEEN :DINI AND :DFIN INTO :N; "
                             "IF (N IS NULL AND NUMC = 0) THEN BEGIN "
                             "INSERT INTO Asistencia (NumAsistencia, ClaveEmpleado, ")
            + cols.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (GEN_ID(NumAsistencia, 1), :ID, ")
            + vals.join(QStringLiteral(", ")) + QStringLiteral("); ") + (responde ? QStringLiteral("NUEVA = 1; ") : QString())
            + QStringLiteral("END ") + QStringLiteral(GUARDA_CUERPO)
            + QStringLiteral("IF (N IS NOT NULL OR NUMC <> 0) THEN UPDATE Asistencia SET ")
            + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE NumAsistencia = COALESCE(:N, :NUMC); ")
            + (responde ? QStringLiteral("SUSPEND; END") : QStringLiteral("END"));
        sql = m_numeracion.sentencia(m_session, sql);
    }
    QString error;
    bool ok = false;
    if (responde) {
        const auto q = m_session.run(sql, v, &error);
        ok = q && m_session.next(*q, &error);
        if (ok) {
            *nueva = q->value(0).toInt() == 1;
            ok = !m_session.next(*q, &error) && error.isEmpty();
        }
    } else {
        ok = m_session.exec(sql, v, &error);
    }
    if (!ok) {
        if (conflicto() && m_errorConflicto.isEmpty())
            m_errorConflicto = error;
        if (claveDuplicada() && m_errorClave.isEmpty())
            m_errorClave = error;
        return false;
    }
    if (conBloqueo)
        m_bloqueoPendiente = 0;
    return true;
}

bool CalculaAsistencia::UpdateAsistencia(int claveEmpleado, bool festivo, int /*origen*/, const THorario& turno,
                                         int numAsistencia, const TRecordTerminal& terminal,
                                         const TRetardos& /*retardos*/, const TTiempoExtra& te, int marca,
                                         bool vacaciones, const QDateTime& checada)
{
    const Cambios cambios = cambiosDeMarca(turno, marca, numAsistencia, festivo, vacaciones, te, checada, m_instantes);
    QStringList sets;
    for (const auto& c : cambios)
        sets << c.first + QStringLiteral(" = ?");
    const QString set = sets.join(QStringLiteral(", "));
    QVariantList v = valoresDe(cambios);
    v << numAsistencia;

    QString error;
    QString sentencia;
    const bool ok = escribe(
        [&](Escritura& w) {
            if (!guardaChecada(w, claveEmpleado, terminal, marca, checada, &error)) {
                sentencia = w.ultimo;
                return false;
            }
            if (!set.isEmpty()
                && !w.exec(QStringLiteral("UPDATE Asistencia SET ") + set + QStringLiteral(" WHERE NumAsistencia = ?"),
                           v, &error)) {
                sentencia = w.ultimo;
                return false;
            }
            return true;
        },
        &error);
    if (!ok) {
        log(QStringLiteral("|Update Asistencia|Error: "),
            sentencia.isEmpty() ? error : error + QLatin1Char(' ') + sentencia);
    }
    return ok;
}

bool CalculaAsistencia::UpdateHorarioComidaAbierto(int numAsistencia, const QDateTime& salidaComida,
                                                   const QDateTime& entradaComida)
{
    return escribeUna(QStringLiteral("UPDATE Asistencia SET EntradaComida = ?, SalidaComida = ? WHERE NumAsistencia = ?"),
                      {entradaComida, salidaComida, numAsistencia},
                      QStringLiteral("|Update Horario de Abierto de Comida|Error: |"));
}

bool CalculaAsistencia::InsertChecadaNoValida(int claveEmpleado, const TRecordTerminal& terminal, int /*origen*/,
                                              const QDateTime& checada)
{
    QString error;
    const bool ok = escribe(
        [&](Escritura& w) {
            return guardaChecada(w, claveEmpleado, terminal, MarcaNoValida, checada, &error);
        },
        &error);
    if (!ok)
        log(QStringLiteral("|Insert no Válida|Error: |"), error);
    return ok;
}

// ---------------------------------------------------------------------------
// Open, attendance-control and rest days

bool CalculaAsistencia::diaAbierto(int claveEmpleado, const TRecordTerminal& terminal, int origen,
                                   const QDateTime& checada, int tipoDia, bool existe)
{
    bool guardada = existe;
    if (!guardada)
        guardada = InsertChecadaNoValida(claveEmpleado, terminal, origen, checada);
    InitOpenDay(claveEmpleado, checada.date());
    UpdateOpenDay(claveEmpleado, tipoDia, origen, terminal, checada.date());
    return guardada;
}

bool CalculaAsistencia::InitOpenDay(int claveEmpleado, const QDate& fecha)
{
    QString error;
    const bool ok = escribe(
        [&](Escritura& w) {
            return w.exec(QStringLiteral("DELETE FROM Asistencia WHERE ClaveEmpleado = ? AND Fecha = ?"),
                          {claveEmpleado, fecha}, &error)
                && w.exec(QString::fromLatin1(UPDATE_CHECADAS_DIA_NO_VALIDAS),
                          {claveEmpleado, inicioDia(fecha), inicioDia(fecha.addDays(1)), fecha.addDays(-1)}, &error);
        },
        &error);
    if (!ok)
        log(QStringLiteral("|InitOpenDay|Error: "), error);
    return ok;
}

void CalculaAsistencia::UpdateOpenDay(int claveEmpleado, int tipoDia, int origen, const TRecordTerminal& terminal,
                                      const QDate& fecha)
{
    const THorario plan = TraeHorarioDelPlan(claveEmpleado, QDateTime(fecha, QTime(0, 0)));
    QList<QDateTime> checadas;
    QString error;
    QSqlQuery* q = lectura(Q_CHECADAS_DIA, &error);
    if (!leer(q, {claveEmpleado, inicioDia(fecha), inicioDia(fecha.addDays(1)), fecha.addDays(-1)}, &error)) {
        log(QStringLiteral("|UpdateOpenDay|Error: |"), error);
        return;
    }
    while (q->next())
        checadas.append(q->value(0).toDateTime());
    suelta(q);
    if (checadas.isEmpty()) {
        log(QStringLiteral("|UpdateOpenDay|Sin Checadas"), QString());
        return;
    }
    for (const PasoPareo& p : ParearDiaAbierto(checadas, plan.EstanciaMinima)) {
        switch (p.accion) {
        case PasoPareo::Entrada:
            UpdateRecordOpenDay(claveEmpleado, MarcaEntrada, tipoDia, plan, p.checada, p.checada);
            break;
        case PasoPareo::Salida:
            UpdateRecordOpenDay(claveEmpleado, MarcaSalida, tipoDia, plan, p.checada, p.entrada);
            break;
        case PasoPareo::NoValida:
            InsertChecadaNoValida(claveEmpleado, terminal, origen, p.checada);
            break;
        }
    }
}

bool CalculaAsistencia::UpdateRecordOpenDay(int claveEmpleado, int marca, int tipoDia, const THorario& plan,
                                            const QDateTime& checada, const QDateTime& entrada)
{
    QString error;
    bool falloInsert = false;   // the pair's row (InsertOpenDay) could not be written
    const bool ok = escribe(
        [&](Escritura& w) {
            if (!w.exec(UPDATE_TIPO_CHECADA, {marca, claveEmpleado, checada}, &error))
                return false;
            if (marca == MarcaEntrada) {
                if (ExisteAsistenciaPorEntrada(claveEmpleado, checada))
                    return true;
                falloInsert = !w.exec(QStringLiteral(
                                  "INSERT INTO Asistencia (NumAsistencia, ClaveEmpleado, Fecha, Tipo, ClavePlan, "
                                  "ClaveCalendario, ClaveHorario, Entrada, RegistroEntrada, StatusEntrada) "
                                  "VALUES (GEN_ID(NumAsistencia, 1), ?, ?, ?, ?, ?, ?, ?, ?, 'S')"),
                              {claveEmpleado, checada.date(), tipoDia, plan.ClavePlan, plan.ClaveCalendario,
                               plan.ClaveHorario, checada, checada},
                              &error);
                return !falloInsert;
            }
            const TTiempoExtra te = GetTiempoExtra(claveEmpleado);
            const int festivo = GetTipoFestivo(checada.date());
            QString set;
            QVariantList v;
            if ((festivo != -1 || tipoDia == TipoDescanso) && te.TiempoExtraEnCualquierDia == 1) {
                const FigurasDia f = FigurasParDescanso(entrada, checada, te.RedondeoTiempoExtra);
                set = QStringLiteral("Salida = ?, RegistroSalida = ?, StatusSalida = 'S', MinutosTrabajados = ?, "
                                     "TiempoExtra = ?, TiempoExtraAutorizado = ?");
                v = {checada, checada, f.MinutosTrabajados, f.TiempoExtra, f.TiempoExtraAutorizado};
            } else {
                // The database computes the pair's minutes from the entry and
                // the exit being registered.
                set = QStringLiteral("Salida = ?, RegistroSalida = ?, StatusSalida = 'S', MinutosTrabajados = "
                                     "CASE WHEN StatusEntrada = 'S' THEN (CAST(? AS TIMESTAMP) - RegistroEntrada) * 24 * 60 "
                                     "ELSE 0 END");
                v = {checada, checada, checada};
            }
            v << claveEmpleado << entrada;
            return w.exec(QStringLiteral("UPDATE Asistencia SET ") + set
                              + QStringLiteral(" WHERE ClaveEmpleado = ? AND RegistroEntrada = ?"),
                          v, &error);
        },
        &error);
    if (!ok)
        log(falloInsert ? QStringLiteral("|InitOpenDay|Error: ") : QStringLiteral("|UpdateRecordOpenDay|Error: "), error);
    return ok;
}

// ---------------------------------------------------------------------------
// Automatic schedule detection

void CalculaAsistencia::DetectaHorario(int claveEmpleado, const QDateTime& checada)
{
    const QString area = QStringLiteral("|Error en la detección automática|Error: |");
    QString error;
    QSqlQuery* q = lectura(Q_PLAN_DETECCION, &error);
    if (!leer(q, {claveEmpleado}, &error)) {
        log(area, error);
        return;
    }
    if (!q->next()) {
        suelta(q);
        return;
    }
    const int clavePlan = q->value(0).toInt();
    const int deteccion = entero(q->value(1));
    suelta(q);
    if (clavePlan == 0 || deteccion == 0)
        return;

    const QDate fecha = checada.date();
    q = lectura(Q_FILAS_DEL_DIA, &error);
    if (!leer(q, {claveEmpleado, inicioDia(fecha), inicioDia(fecha.addDays(1))}, &error)) {
        log(area, error);
        return;
    }
    const int filas = q->next() ? q->value(0).toInt() : 0;
    suelta(q);
    if (filas > 0)
        return;

    q = lectura(Q_OFRECIDOS, &error);
    if (!leer(q, {clavePlan, fecha.dayOfWeek()}, &error)) {
        log(area, error);
        return;
    }
    bool hallado = false;
    HorarioFila elegido;
    int calendario = 0;
    // The punch leaves local time once for every schedule offered.
    const bool valida = checada.isValid();
    const qint64 instante = valida ? checada.toMSecsSinceEpoch() : 0;
    while (q->next()) {
        const HorarioFila h = HorarioFila::lee(*q, 1);
        const QDateTime entrada(fecha, h.horas.Entrada);
        if (valida ? engine::EnRango(h.ventanas[0], h.ventanas[1], entrada, instante)
                   : EnRango(h.ventanas[0], h.ventanas[1], entrada, checada)) {
            elegido = h;
            calendario = q->value(0).toInt();
            hallado = true;
            break;
        }
    }
    suelta(q);
    if (!hallado)
        return;

    THorario t = THorario::sinMarcas(m_reloj());
    t.ID = claveEmpleado;
    elegido.aplica(t);
    PlanificaMarcas(t, fecha, elegido.horas, true);
    t.MinutosPorTrabajar = elegido.mpt;
    t.MinutosParaComida = elegido.mpc;
    t.ClaveCalendario = calendario;
    t.ClavePlan = clavePlan;
    InitAsistencia(claveEmpleado, t, checada);
}

bool CalculaAsistencia::InitAsistencia(int claveEmpleado, const THorario& t, const QDateTime& checada)
{
    return escribeUna(
        QStringLiteral(
            "INSERT INTO Asistencia (NumAsistencia, ClaveEmpleado, Fecha, Tipo, ClavePlan, ClaveCalendario, "
            "ClaveHorario, Entrada, Salida, Tolerancia, MinutosPorTrabajar, MinutosParaComida, EntradaComida, "
            "SalidaComida, EntradaAntes, EntradaDespues, SalidaAntes, SalidaDespues, EntradaComidaAntes, "
            "EntradaComidaDespues, SalidaComidaAntes, SalidaComidaDespues) "
            "VALUES (GEN_ID(NumAsistencia, 1), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {claveEmpleado, checada.date(), t.TipoInt, t.ClavePlan, t.ClaveCalendario, t.ClaveHorario, t.Entrada,
         t.Salida, t.Tolerancia, t.MinutosPorTrabajar, t.MinutosParaComida, t.EntradaComida, t.SalidaComida,
         t.EntradaAntes, t.EntradaDespues, t.SalidaAntes, t.SalidaDespues, t.EntradaComidaAntes,
         t.EntradaComidaDespues, t.SalidaComidaAntes, t.SalidaComidaDespues},
        QStringLiteral("|Registro Asistencia (Init Asistencia)|Error actualizar la asistencia|Error: |"));
}

// ---------------------------------------------------------------------------
// Day computation and rows written whole

void CalculaAsistencia::CalculaDia(const TTiempoExtra& te, const TRetardos& /*retardos*/, int numAsistencia,
                                   const THorario& t)
{
    if (t.StatusEntrada != S || t.StatusSalida != S)
        return;
    EntradaCalculo in;
    in.PE = t.Entrada;
    in.PS = t.Salida;
    in.RE = t.RegistroEntrada;
    in.RS = t.RegistroSalida;
    in.MinutosPorTrabajar = t.MinutosPorTrabajar;
    in.ComidaRegistrada = t.StatusEntradaComida == S && t.StatusSalidaComida == S;
    in.RegistroEntradaComida = t.RegistroEntradaComida;
    in.RegistroSalidaComida = t.RegistroSalidaComida;
    const FigurasDia f = CalculaFiguras(in, te);
    escribeUna(QStringLiteral("UPDATE Asistencia SET MinutosDeComida = ?, MinutosTrabajados = ?, "
                              "TiempoExtra = ?, TiempoExtraAutorizado = ?, Retardo = ? WHERE NumAsistencia = ?"),
               {f.MinutosDeComida, f.MinutosTrabajados, f.TiempoExtra, f.TiempoExtraAutorizado, f.Retardo, numAsistencia},
               QStringLiteral("|Calcula Día|Error: |"));
}

bool CalculaAsistencia::InsertAsistenciaModificado(int claveEmpleado, const THorario& t, const QDateTime& fecha)
{
    return insertaTurnoCompleto(claveEmpleado, t, fecha, 0);
}

bool CalculaAsistencia::insertaTurnoCompleto(int claveEmpleado, const THorario& t, const QDateTime& fecha, int status)
{
    const QDateTime ahora = m_reloj();
    auto valor = [&](const QDateTime& d) { return d.isValid() ? d : ahora; };
    const int retardo = t.StatusEntrada == S ? CalculaRetardo(t.Entrada, t.RegistroEntrada) : 0;
    auto st = [](const QString& s) { return s.isEmpty() ? N : s; };
    return escribeUna(
        QStringLiteral(
            "INSERT INTO Asistencia (NumAsistencia, ClaveEmpleado, Fecha, Tipo, ClavePlan, ClaveCalendario, "
            "ClaveHorario, Entrada, Salida, EntradaComida, SalidaComida, RegistroEntrada, RegistroSalida, "
            "RegistroEntradaComida, RegistroSalidaComida, StatusEntrada, StatusSalida, StatusEntradaComida, "
            "StatusSalidaComida, Tolerancia, MinutosPorTrabajar, MinutosParaComida, EntradaAntes, "
            "EntradaDespues, SalidaAntes, SalidaDespues, EntradaComidaAntes, EntradaComidaDespues, "
            "SalidaComidaAntes, SalidaComidaDespues, Modificado, Retardo, Status) "
            "VALUES (GEN_ID(NumAsistencia, 1), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?)"),
        {claveEmpleado, fecha.date(), t.TipoInt, t.ClavePlan, t.ClaveCalendario, t.ClaveHorario,
         valor(t.Entrada), valor(t.Salida), valor(t.EntradaComida), valor(t.SalidaComida),
         valor(t.RegistroEntrada), valor(t.RegistroSalida), valor(t.RegistroEntradaComida),
         valor(t.RegistroSalidaComida), st(t.StatusEntrada), st(t.StatusSalida), st(t.StatusEntradaComida),
         st(t.StatusSalidaComida), t.Tolerancia, t.MinutosPorTrabajar, t.MinutosParaComida, t.EntradaAntes,
         t.EntradaDespues, t.SalidaAntes, t.SalidaDespues, t.EntradaComidaAntes, t.EntradaComidaDespues,
         t.SalidaComidaAntes, t.SalidaComidaDespues, retardo, status},
        QStringLiteral("|Insert Asistencia Modificado|Error: "));
}

bool CalculaAsistencia::InsertHorariosPlan(int claveEmpleado, int clavePlan, const QDateTime& fecha)
{
    struct Turno { HorarioFila h; bool existe; };
    QList<Turno> turnos;
    QString error;
    QSqlQuery* q = lectura(Q_PLAN_FECHA, &error);
    if (!leer(q, {claveEmpleado, clavePlan, fecha.date()}, &error)) {
        log(QStringLiteral("|Insert Horario| Error: "), error);
        return false;
    }
    while (q->next())
        turnos.append({HorarioFila::lee(*q, 0), q->value(HNUM).toInt() > 0});
    suelta(q);
    if (turnos.isEmpty())
        return false;
    QList<int> escritos;
    for (const Turno& tu : turnos) {
        if (tu.existe || escritos.contains(tu.h.clave))
            continue;
        THorario t = THorario::sinMarcas(m_reloj());
        t.ID = claveEmpleado;
        tu.h.aplica(t);
        t.ClavePlan = clavePlan;
        t.ClaveCalendario = 0;
        PlanificaMarcas(t, fecha.date(), tu.h.horas);
        t.MinutosPorTrabajar = int(MinutosEntre(t.Entrada, t.Salida));
        t.MinutosParaComida = int(MinutosEntre(t.EntradaComida, t.SalidaComida));
        if (insertaTurnoCompleto(claveEmpleado, t, fecha, kStatusDelPlan))
            escritos.append(tu.h.clave);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Lateness accumulation

void CalculaAsistencia::revisaRetardos(int claveEmpleado, const TRetardos& r, const QDateTime& checada)
{
    const bool lectura = abreLectura();
    const TPeriodo p = CalculaPeriodo(r.PeriodoRetardos, checada);
    const bool alcanza = p.Encontrado && NumRetardos(claveEmpleado, p) >= r.NumeroDeRetardos;
    cierraLectura(lectura, true);
    if (alcanza)
        InsertFaltaPorRetardos(claveEmpleado, p, r.NumeroDeRetardos);
}

TPeriodo CalculaAsistencia::CalculaPeriodo(int tipoPeriodo, const QDateTime& fecha)
{
    TPeriodo p;
    p.FechaINI = p.FechaFIN = m_reloj();
    QString error;
    QSqlQuery* q = lectura(Q_PERIODO, &error);
    if (!leer(q, {tipoPeriodo, fecha.date(), fecha.date()}, &error)) {
        log(QStringLiteral("|Calcula Periodos|Error: "), error);
        return p;
    }
    if (q->next()) {
        p.Encontrado = true;
        p.FechaINI = QDateTime(q->value(0).toDate(), QTime(0, 0));
        p.FechaFIN = QDateTime(q->value(1).toDate(), QTime(0, 0));
    }
    suelta(q);
    return p;
}

namespace {
// Lateness is counted from the first day at 00:00:00.001 to the last at 23:59:59.000.
QDateTime inicioRetardos(const TPeriodo& p) { return QDateTime(p.FechaINI.date(), QTime(0, 0, 0, 1)); }
QDateTime finRetardos(const TPeriodo& p) { return QDateTime(p.FechaFIN.date(), QTime(23, 59, 59, 0)); }
} // namespace

int CalculaAsistencia::NumRetardos(int claveEmpleado, const TPeriodo& p)
{
    return consulta(Q_NUM_RETARDOS, {claveEmpleado, inicioRetardos(p), finRetardos(p)},
                    QStringLiteral("|Núm. Retardos|Error: "), 0,
                    [](QSqlQuery& q) { return q.next() ? q.value(0).toInt() : 0; });
}

bool CalculaAsistencia::SuprimeIncidenciasPorRetardos(int claveEmpleado, const TPeriodo& p)
{
    const QDate ini = p.FechaINI.date(), fin = p.FechaFIN.date();
    const QDateTime desde(ini, QTime(0, 0)), hasta(fin.addDays(1), QTime(0, 0));
    QString error;
    const bool ok = escribe(
        [&](Escritura& w) {
            return w.exec(QStringLiteral("DELETE FROM Incidencias WHERE ClaveEmpleado = ? AND ClaveIncidencia = 100 "
                                         "AND FechaIncidencia BETWEEN ? AND ?"),
                          {claveEmpleado, ini, fin}, &error)
                && w.exec(QStringLiteral("UPDATE Asistencia SET ClaveIncidencia_1 = 0 WHERE ClaveEmpleado = ? "
                                         "AND ClaveIncidencia_1 = 100 AND Entrada >= ? AND Entrada < ?"),
                          {claveEmpleado, desde, hasta}, &error)
                && w.exec(QStringLiteral("UPDATE Asistencia SET ClaveIncidencia_2 = 0 WHERE ClaveEmpleado = ? "
                                         "AND ClaveIncidencia_2 = 100 AND Entrada >= ? AND Entrada < ?"),
                          {claveEmpleado, desde, hasta}, &error);
        },
        &error);
    if (!ok)
        log(QStringLiteral("|Suprime Incidencias Por Retardos|Error: "), error);
    return ok;
}

void CalculaAsistencia::InsertFaltaPorRetardos(int claveEmpleado, const TPeriodo& p, int numeroDeRetardos)
{
    SuprimeIncidenciasPorRetardos(claveEmpleado, p);
    struct Dia { int num; QDateTime entrada; int i1, i2; };
    QList<Dia> dias;
    QString error;
    QSqlQuery* q = lectura(Q_RETARDOS, &error);
    if (!leer(q, {claveEmpleado, inicioRetardos(p), finRetardos(p)}, &error)) {
        log(QStringLiteral("|Insert Falta por Retardos|Error: "), error);
        return;
    }
    while (q->next())
        dias.append({q->value(0).toInt(), q->value(1).toDateTime(), q->value(2).toInt(), q->value(3).toInt()});
    suelta(q);
    QList<bool> justificados;
    for (const Dia& d : dias) {
        const int clave = d.i2 > 0 ? d.i2 : (d.i1 > 0 ? d.i1 : 0);
        justificados.append(clave > 0 && JustificaRetardo(clave));
    }
    for (int i : DiasConFaltaPorRetardos(justificados, numeroDeRetardos))
        UpdateIncidenciaRetardos(claveEmpleado, dias[i].num, dias[i].entrada);
}

bool CalculaAsistencia::UpdateIncidenciaRetardos(int claveEmpleado, int numAsistencia, const QDateTime& entrada)
{
    const QDate fecha = entrada.date();
    QString error;
    const bool ok = escribe(
        [&](Escritura& w) {
            IncidenciaSlot i;
            i.claveIncidencia = 100;
            i.tipo = 1;
            i.claveEmpleado = claveEmpleado;
            i.fecha = fecha;
            i.loginAplico = m_session.settings().user;
            i.fechaAplico = m_reloj();
            return EscribeIncidenciaEnSlot(m_session, i, &error, m_numeracionIncidencias)
                && w.exec(QStringLiteral("UPDATE Asistencia SET ClaveIncidencia_1 = 100 WHERE NumAsistencia = ?"),
                          {numAsistencia}, &error);
        },
        &error);
    if (!ok)
        log(QStringLiteral("|Update Incidencia Retardos|Error: "), error);
    return ok;
}

} // namespace tarvex::engine
