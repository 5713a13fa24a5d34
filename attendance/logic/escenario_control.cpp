/*
 * Teaches the scenario engine a family of line types that carry out day adjustments, authorized
 * overtime, incidences and status listings through the same logic classes the attendance windows
 * use. One table of forms drives registration as well as the argument checks. For each line, lee
 * turns the text into typed arguments in a fixed order, and ejecuta later reads them back by
 * position, so the two must change together. A process-wide state carries the login, clock, log
 * and open adjustment from one item to the next. An 'ajuste' line therefore has to come before the
 * other adjustment lines of the same run.
 */
#include "attendance/logic/escenario_control.h"

#include "attendance/engine/scenario.h"
#include "attendance/logic/ajuste_dia.h"
#include "attendance/logic/aplicar_incidencia_dia.h"
#include "attendance/logic/control_asistencia.h"
#include "attendance/logic/tarjeta_asistencia.h"
#include "core/logic/audit.h"
#include "core/logic/login_state.h"
#include "platform/ui/seams.h"
#include "shared/db/session.h"
#include "shared/textlog.h"

namespace tarvex::attendance {

namespace {

using engine::ContextoEscenario;
using engine::RenglonEscenario;

// A clock that stands still at the moment it was last given, so that audit rows follow the
// scenario's time and not the machine's.
class Reloj final : public ui::Clock {
public:
    // Set from the context at the start of every item; between items it keeps the last value.
    QDateTime momento;
    QDateTime now() const override { return momento; }
};

// Text-log lines go where the engine's go.
class Bitacora final : public TextLog {
public:
    Bitacora() : TextLog(QString()) {}
    // Replaced at every item with the log of the current context; while it is unset, lines are
    // dropped.
    engine::CalculaAsistencia::Bitacora destino;
    void RegistraBitacoraArchivo(const QString& line) const override
    {
        if (destino)
            destino(line);
    }
};

// What the items share while a scenario runs: an unrestricted user, the
// scenario's clock and log, and the day adjustment the "ajuste" line opened.
struct Estado {
    Estado()
    {
        login.sTarvexs = core::allRights();
        login.iBitacora = 1;
    }
    core::LoginState login;
    Reloj reloj;
    Bitacora log;
    // Session and run are kept only to be compared with those of a later item, never dereferenced,
    // so a pointer left over from a finished run does no harm by itself.
    const db::Session* session = nullptr;               // of the open adjustment
    const engine::MensajesEscenario* corrida = nullptr; // the run that opened it
    // Declared before the adjustment because members are destroyed in reverse order: the
    // adjustment is built on this trail and has to go first.
    std::unique_ptr<core::AuditTrail> audit;
    std::unique_ptr<AjusteDia> ajuste;
    // The memo grows over the whole adjustment, so this count marks where the next item's new
    // lines begin.
    int lineasAjuste = 0;   // lines of the adjustment's memo already passed on
};

// Built on first use and kept until the program ends, which is what lets an adjustment stay open
// across separate calls of ejecuta.
Estado& estado()
{
    static Estado e;
    return e;
}

// The position in this list is the mark number handed to Asigna and Quita, so the order is part of
// the contract: "salida" is stored as 1.
const QStringList kMarcas = {QStringLiteral("entrada"), QStringLiteral("salida"), QStringLiteral("entradacomida"),
                             QStringLiteral("salidacomida")};

// The usage text is more than a message: lee searches it for "desde=" or "origen=" to decide
// whether the type takes that option. Rewording it can change what is accepted.
struct Forma {
    const char* tipo;
    const char* uso;
    int minimo, maximo;   // positional arguments
};

// A type added here is registered by itself, but it also needs its argument reading in lee and its
// branch in ejecuta. A type whose name begins with "ajuste" is run on the open adjustment.
const Forma kFormas[] = {
    {"ajuste", "ajuste EMPLEADO FECHA [origen=control|tarjeta]", 2, 2},
    {"ajustehorario", "ajustehorario TURNO HORARIO", 2, 2},
    {"ajusteasigna", "ajusteasigna TURNO entrada|salida|entradacomida|salidacomida CHECADA", 3, 3},
    {"ajustequita", "ajustequita TURNO entrada|salida|entradacomida|salidacomida", 2, 2},
    {"ajustestatus", "ajustestatus CHECADA activo|inactivo", 2, 2},
    {"ajusteaplica", "ajusteaplica", 0, 0},
    {"ajusteplan", "ajusteplan", 0, 0},
    {"ajustegenera", "ajustegenera FECHA HH:MM|dia", 2, 2},
    {"tiempoextra", "tiempoextra EMPLEADO FECHA HH:MM [desde=control|tarjeta] [turno=N]", 3, 3},
    {"aplicaincidencia", "aplicaincidencia EMPLEADO FECHA A|B|C CLAVE [desde=control|tarjeta]", 4, 4},
    {"suprimeincidencia", "suprimeincidencia EMPLEADO FECHA A|B|C [desde=control|tarjeta]", 3, 3},
    {"status", "status EMPLEADO FECHA", 2, 2},
};

// True only when the whole text is a number that fits an int; on failure the target is overwritten
// with 0, so callers must look at the result first.
bool entero(const QString& s, int* v)
{
    bool ok = false;
    *v = s.toInt(&ok);
    return ok;
}

// The rows of one employee's day as the control window lists them.
std::optional<ListaControl> diaControl(ControlAsistencia& control, int empleado, const QDate& fecha, const QDate& hoy)
{
    FiltroControl f;
    // Any number but 0 will do: 0 means that no period is chosen and loads nothing, while the
    // dates below set the real range of one day.
    f.NumPeriodo = 1;
    f.FechaINI = f.FechaFIN = fecha;
    f.fClaveEmpleado = empleado;
    // The date comes from the scenario, and with it given but no time of day, the turns of that
    // date count as not over yet.
    f.hoy = hoy;
    return control.OpenDataRegistros(f);
}

} // namespace

namespace {

// Checks and converts one line without touching the database. On a false result the arguments read
// so far stay in the item, so it must not be run.
bool lee(RenglonEscenario& r, QString* error)
{
    const QString& tipo = r.tipo;
    const QStringList& pos = r.pos;
    QVariantList* args = &r.args;
    QVariantMap* campos = &r.campos;
    auto fecha = [&r, error](const QString& t, QDate* d) { return r.fecha(t, d, error); };
    const Forma* forma = nullptr;
    for (const Forma& f : kFormas)
        if (tipo == QLatin1String(f.tipo))
            forma = &f;
    if (!forma)
        return false;
    if (pos.size() < forma->minimo || pos.size() > forma->maximo)
        return *error = QStringLiteral("se esperaba: ") + QString::fromUtf8(forma->uso), false;
    // Both spellings of the origin end up under the one key "desde", so ejecuta has a single place
    // to look. An option that the type does not take is an error, not ignored.
    for (const auto& [nombre, valor] : r.nombrados) {
        const QString n = nombre.toLower();
        const QString v = valor.toLower();
        if ((n == QLatin1String("desde") || n == QLatin1String("origen"))
            && (v == QLatin1String("control") || v == QLatin1String("tarjeta"))
            && QString::fromUtf8(forma->uso).contains(n + QLatin1Char('='))) {
            (*campos)[QStringLiteral("desde")] = v;
        } else if (n == QLatin1String("turno") && tipo == QLatin1String("tiempoextra")) {
            // Turns are counted from 1 in the scenario text, so 0 and negative numbers are refused
            // here.
            int t = 0;
            if (!entero(valor, &t) || t < 1)
                return *error = QStringLiteral("turno no válido: ") + valor, false;
            (*campos)[QStringLiteral("turno")] = t;
        } else {
            return *error = QStringLiteral("valor desconocido: ") + nombre, false;
        }
    }
    // This helper and the ones after it each append exactly one argument on success and set the
    // error on failure. Chained with &&, they run left to right and stop at the first failure,
    // which keeps the argument order equal to the positional order.
    auto numero = [&](int i, const char* que) {
        int v = 0;
        if (!entero(pos[i], &v)) {
            *error = QString::fromUtf8(que) + QStringLiteral(" no es un número: ") + pos[i];
            return false;
        }
        *args << v;
        return true;
    };
    auto unaFecha = [&](int i) {
        QDate d;
        if (!fecha(pos[i], &d))
            return false;
        *args << d;
        return true;
    };
    auto marca = [&](int i) {
        const int m = kMarcas.indexOf(pos[i].toLower());
        if (m < 0)
            return *error = QStringLiteral("marca desconocida: ") + pos[i], false;
        *args << m;
        return true;
    };
    // The slot is stored in upper case, so "b" and "B" reach the incidence code and its query as
    // the same value.
    auto ranura = [&](int i) {
        const QString r = pos[i].toUpper();
        if (r != QLatin1String("A") && r != QLatin1String("B") && r != QLatin1String("C"))
            return *error = QStringLiteral("la casilla es A, B o C: ") + pos[i], false;
        *args << r;
        return true;
    };
    // Kept as minutes: "01:30" becomes 90. The converter answers -1 for text that is no time,
    // hence the test below zero.
    auto horas = [&](int i) {
        const int m = minutosDeTexto(pos[i]);
        if (m < 0)
            return *error = QStringLiteral("hora no válida (HH:MM): ") + pos[i], false;
        *args << m;
        return true;
    };
    if (tipo == QLatin1String("ajuste") || tipo == QLatin1String("status"))
        return numero(0, "empleado") && unaFecha(1);
    if (tipo == QLatin1String("ajustehorario"))
        return numero(0, "turno") && numero(1, "horario");
    if (tipo == QLatin1String("ajusteasigna"))
        return numero(0, "turno") && marca(1) && numero(2, "checada");
    if (tipo == QLatin1String("ajustequita"))
        return numero(0, "turno") && marca(1);
    if (tipo == QLatin1String("ajustestatus")) {
        const QString v = pos[1].toLower();
        if (v != QLatin1String("activo") && v != QLatin1String("inactivo"))
            return *error = QStringLiteral("se esperaba activo o inactivo: ") + pos[1], false;
        // The comma expression appends the flag and then yields true, since the append itself
        // gives back the list and not a success value.
        return numero(0, "checada") && (*args << (v == QLatin1String("activo")), true);
    }
    if (tipo == QLatin1String("ajustegenera")) {
        if (!unaFecha(0))
            return false;
        // The word "dia" still fills the time argument, with midnight, so that the flag stays in
        // third place for both forms of the line.
        if (pos[1].toLower() == QLatin1String("dia"))
            return *args << QTime(0, 0) << true, true;
        const QTime t = QTime::fromString(pos[1], QStringLiteral("HH:mm"));
        if (!t.isValid())
            return *error = QStringLiteral("hora no válida (HH:MM): ") + pos[1], false;
        return *args << t << false, true;
    }
    if (tipo == QLatin1String("tiempoextra"))
        return numero(0, "empleado") && unaFecha(1) && horas(2);
    if (tipo == QLatin1String("aplicaincidencia"))
        return numero(0, "empleado") && unaFecha(1) && ranura(2) && numero(3, "clave");
    if (tipo == QLatin1String("suprimeincidencia"))
        return numero(0, "empleado") && unaFecha(1) && ranura(2);
    return true;   // ajusteaplica, ajusteplan
}

// Fails only when an adjustment line finds no open adjustment. Other outcomes, such as a day
// without rows or an amount not stored, are reported as messages or passed over, and the item
// counts as done.
bool ejecuta(const RenglonEscenario& r, ContextoEscenario& c, QString* error)
{
    Estado& st = estado();
    db::Session& s = c.session;
    const QString& tipo = r.tipo;
    const QVariantList& a = r.args;
    const QVariantMap& campos = r.campos;
    const QDateTime ahora = c.ahora;
    // Clock, log and user are refreshed before anything else because an open adjustment was built
    // on these shared objects and not on copies made for this item.
    st.reloj.momento = ahora;
    st.log.destino = c.bitacora;
    st.login.sUserName = s.settings().user;
    const core::LoginState& login = st.login;
    const TextLog& log = st.log;
    // Serves the items that finish within this call; adjustment lines use the trail kept in the
    // state, which outlives it.
    core::AuditTrail audit(s, login, st.reloj, log);
    engine::MensajesEscenario& mensajes = c.mensajes;
    auto aviso = [&mensajes](const QString& t) { mensajes.agrega(t); };
    // Without the option the text is empty, so the control window is the default origin.
    const bool desdeTarjeta = campos.value(QStringLiteral("desde")).toString() == QLatin1String("tarjeta");

    if (tipo.startsWith(QLatin1String("ajuste"))) {
        if (tipo == QLatin1String("ajuste")) {
            // The adjustment keeps the audit trail it was made with.
            st.ajuste.reset();
            // The previous adjustment has just been destroyed, so nothing is left that was built
            // on the trail replaced here.
            st.audit = std::make_unique<core::AuditTrail>(s, st.login, st.reloj, st.log);
            st.ajuste = std::make_unique<AjusteDia>(s, st.log, *st.audit, st.login);
            st.session = &s;
            st.corrida = &c.mensajes;
            st.ajuste->sOrigenAjuste =
                desdeTarjeta ? QStringLiteral("Tarjeta de Asistencia: ") : QStringLiteral("Control de Asistencia: ");
            st.ajuste->ClaveConcepto = desdeTarjeta ? kConceptoTarjeta : 9;
            st.lineasAjuste = 0;
            const int empleado = a[0].toInt();
            st.ajuste->TraeDia(empleado, st.ajuste->TraePlan(empleado), a[1].toDate());
            st.ajuste->OpenDataChecadas(a[1].toDate());
        } else if (!st.ajuste || st.session != &s || st.corrida != &c.mensajes) {
            // Comparing session and run keeps a line from acting on an adjustment left open by an
            // earlier scenario.
            return *error = QStringLiteral("no hay un ajuste abierto: falta un renglón 'ajuste'"), false;
        }
        AjusteDia& aj = *st.ajuste;
        // Scenario lines count turns from 1 and the adjustment from 0: turn 2 goes on as 1. Punch
        // numbers are shifted the same way, while a schedule is given by its key and stays as
        // typed.
        auto turno = [&](int i) { return a[i].toInt() - 1; };
        QString m;
        if (tipo == QLatin1String("ajustehorario"))
            m = aj.TraeHorario(turno(0), a[1].toInt());
        else if (tipo == QLatin1String("ajusteasigna"))
            m = aj.Asigna(turno(0), a[1].toInt(), a[2].toInt() - 1);
        else if (tipo == QLatin1String("ajustequita"))
            aj.Quita(turno(0), a[1].toInt());
        else if (tipo == QLatin1String("ajustestatus")) {
            // This call answers only yes or no, so the message is made here, with the punch number
            // as it was typed.
            if (!aj.CambiaStatus(a[0].toInt() - 1, a[1].toBool()))
                m = QStringLiteral("No se cambió el status de la checada %1").arg(a[0].toInt());
        } else if (tipo == QLatin1String("ajusteaplica"))
            m = aj.Aplicar().mensaje;
        else if (tipo == QLatin1String("ajusteplan"))
            m = aj.PlanOriginal().mensaje;
        else if (tipo == QLatin1String("ajustegenera"))
            m = aj.GenerarRegistro(a[0].toDate(), a[1].toTime(), a[2].toBool()).mensaje;
        if (!m.isEmpty())
            aviso(m);
        // The lines the window's "Mensajes" memo gained since the last item.
        const QStringList& memo = aj.mensajes();
        for (int i = st.lineasAjuste; i < memo.size(); ++i)
            c.resultados << memo[i];
        st.lineasAjuste = int(memo.size());
        return true;
    }

    const int empleado = a[0].toInt();
    const QDate fecha = a[1].toDate();
    if (tipo == QLatin1String("status")) {
        ControlAsistencia control(s, login, log, audit);
        const auto dia = diaControl(control, empleado, fecha, ahora.date());
        // An empty day and a failed read both come back without a list and give the same message;
        // the log is where a read error shows.
        if (!dia) {
            aviso(QStringLiteral("Status %1 %2: sin renglones").arg(empleado).arg(fecha.toString(Qt::ISODate)));
            return true;
        }
        // Date, status and type go in through one arg call, so a percent sign inside a status text
        // is not taken for a placeholder.
        for (int i = 0; i < int(dia->filas.size()); ++i)
            aviso(QStringLiteral("Status %1 %2: %3 (%4)")
                      .arg(empleado)
                      .arg(fecha.toString(Qt::ISODate), dia->valor(i, QStringLiteral("Status")).toString(),
                           dia->valor(i, QStringLiteral("Tipo")).toString()));
        return true;
    }
    if (tipo == QLatin1String("tiempoextra")) {
        // Turned into a position from 0; without the option it is the first turn of the day.
        const int turno = campos.value(QStringLiteral("turno"), 1).toInt() - 1;
        TiempoExtraAjustado te;
        if (desdeTarjeta) {
            TarjetaAsistencia t(s, login, log, audit, aviso);
            t.Nuevo(fecha);
            if (!t.TraeEmpleado(empleado))
                return true;
            // The card opens on the employee's day and is moved forward turn by turn: turno=3
            // makes two steps.
            for (int i = 0; i < turno; ++i)
                t.siguiente();
            te = t.GuardarTiempoExtra(a[2].toInt());
        } else {
            ControlAsistencia control(s, login, log, audit);
            const auto dia = diaControl(control, empleado, fecha, ahora.date());
            // The rows are tested before use, so a turn past the last row is reported and nothing
            // is written.
            if (!dia || turno >= int(dia->filas.size())) {
                aviso(QStringLiteral("Tiempo extra %1 %2: no hay ese turno").arg(empleado).arg(fecha.toString(Qt::ISODate)));
                return true;
            }
            // The row holds its overtime as text; one that is no time gives -1, raised to 0 so
            // that it means no overtime and nothing is stored. With 120 minutes of overtime and
            // 180 typed, the cap leaves 120.
            te = control.UpdateTiempoExtra(dia->valor(turno, QStringLiteral("NumAsistencia")).toInt(),
                                          std::max(0, minutosDeTexto(dia->valor(turno, QStringLiteral("TiempoExtra")).toString())),
                                          a[2].toInt());
        }
        // Shows the minutes the row ends with, not the ones typed, so a capped amount is visible
        // in the output.
        aviso(QStringLiteral("Tiempo extra autorizado %1 %2: %3%4")
                  .arg(empleado)
                  .arg(fecha.toString(Qt::ISODate), horasMinutos(te.minutos),
                       te.escrito ? QString() : QStringLiteral(" (no se guardó)")));
        return true;
    }
    const QString ranura = a[2].toString();
    if (desdeTarjeta) {
        TarjetaAsistencia t(s, login, log, audit, aviso);
        t.Nuevo(fecha);
        if (!t.TraeEmpleado(empleado))
            return true;
        if (tipo == QLatin1String("aplicaincidencia"))
            t.GuardarIncidencia(a[3].toInt(), ranura);
        else
            t.SuprimirIncidencia();
        return true;
    }
    // From the control window the incidence is written directly, without loading the day's card
    // first.
    AplicaIncidenciaDia incidencias(s, log, audit, aviso);
    if (tipo == QLatin1String("aplicaincidencia")) {
        engine::IncidenciaSlot i;
        i.slot = ranura;
        i.claveIncidencia = a[3].toInt();
        i.tipo = 0;
        i.claveEmpleado = empleado;
        i.fecha = fecha;
        i.fechaAplico = ahora;
        i.loginAplico = login.sUserName;
        incidencias.InsertIncidencia(i);
    } else {
        // The delete needs the key of the incidence, which the line does not give, so it is looked
        // up by employee, date and slot. When none is found, nothing is deleted and the item still
        // ends as done.
        const QVariant clave = s.scalar(QStringLiteral("SELECT ClaveIncidencia FROM Incidencias WHERE ClaveEmpleado = ? "
                                                       "AND FechaIncidencia = ? AND Incidencia = ?"),
                                        {empleado, fecha, ranura});
        if (clave.isValid())
            incidencias.DeleteIncidencia(empleado, fecha, ranura, clave.toInt());
    }
    return true;
}

} // namespace

void registraTiposEscenarioControl()
{
    // The initializer of a local static runs once, so repeated calls register nothing twice.
    static const bool registrados = [] {
        for (const Forma& f : kFormas)
            engine::Escenario::registraTipo({QString::fromLatin1(f.tipo), lee, ejecuta});
        return true;
    }();
    (void)registrados;
}

} // namespace tarvex::attendance
