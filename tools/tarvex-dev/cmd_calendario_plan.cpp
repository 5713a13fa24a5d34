// tarvex-dev calendario and plan: the calendar and plan editors' own code on
// a fresh embedded database, printing what the window would store or the
// message it would show.
#include "command.h"
#include "console_seams.h"
#include "fresh_db.h"

#include "core/logic/audit.h"
#include "core/logic/login_state.h"
#include "schedules/logic/calendarios.h"
#include "schedules/logic/plan_asistencia.h"
#include "shared/db/session.h"

#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

using namespace tarvex;

// A database made by the setup tool's creation code in a temporary folder,
// with the seams of a logged-in controller around it.
struct BaseNueva {
    // Members are destroyed in reverse order, so with dir declared first the session goes away
    // before the temporary folder holding its database is removed. The order also matters for
    // construction: audit is built from session, state, clock and log, so it has to stay below
    // them.
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/tarvex-plan-XXXXXX")};
    db::Session session;
    core::LoginState state;
    dev::ConsoleBoxes boxes;
    dev::ConsoleLog log;
    dev::SystemClock clock;
    core::AuditTrail audit{session, state, clock, log};

    // Has to succeed before env is used, since until then the session has no database behind it.
    // On failure the reason is already written to err, so callers just return their exit code.
    bool abre(QTextStream& err)
    {
        QString error;
        if (!dev::abreBaseNueva(dir, clock.today(), session, &error)) {
            err << error << '\n';
            return false;
        }
        // The user name comes from the opened session's settings, so this cannot move above the
        // creation step.
        state.sUserName = session.settings().user;
        return true;
    }
    // The result is tied to this object and to the caller's stream: the status callback captures
    // err by reference, so err must outlive the controller that receives the environment.
    catalogue::CatalogueEnv env(QTextStream& err)
    {
        return {session, audit, log, boxes, [] { return true; },
                [&err](const QString& text) {
                    // An empty text is dropped, so a controller that clears its status leaves no
                    // bare "estado:" line.
                    if (!text.isEmpty())
                        err << "estado: " << text << '\n';
                },
                nullptr};
    }
};

// An invalid date-time gives an empty text, so a shift without a meal break would print empty meal
// columns and keep its column count.
QString hora(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

const char* const kUsoCalendario =
    "DIA/HORARIO ...  guarda un calendario con esos turnos en una base nueva e imprime sus filas (semana, día, horario) "
    "o el mensaje de la ventana";

// Checks every argument before creating a database, then drives the controller as a user would:
// new calendar, rows, save. It reads the stored rows back with its own query, so the output shows
// the database and not the controller's memory. Exit codes are 2 for bad arguments and 1 for a
// failed creation, save or query.
int runCalendario(const QStringList& args)
{
    QTextStream err(stderr);
    QTextStream out(stdout);
    QList<std::pair<int, int>> turnos;
    for (const QString& a : args) {
        const QStringList p = a.split(QLatin1Char('/'));
        bool ok1 = false, ok2 = false;
        // Both flags start false and are set only when there are exactly two parts. "1/101"
        // appends the pair 1, 101, while "1" and "1/2/3" leave the flags false and end in the
        // usage message below.
        if (p.size() == 2)
            turnos.append({p[0].toInt(&ok1), p[1].toInt(&ok2)});
        if (!ok1 || !ok2) {
            err << "uso: tarvex-dev calendario " << kUsoCalendario << '\n';
            return 2;
        }
    }
    if (turnos.isEmpty() || turnos.size() > schedules::kRegistrosMaximo) {
        err << "uso: tarvex-dev calendario " << kUsoCalendario << '\n';
        return 2;
    }
    BaseNueva base;
    if (!base.abre(err))
        return 1;
    schedules::CalendariosController c(base.env(err));
    c.abrir();
    c.btnNuevo();
    c.descripcion = QStringLiteral("Calendario de prueba");
    // The loop below writes filas[0] up to filas[turnos.size() - 1], so the rows must exist before
    // it starts.
    c.AplicarSemanas(int(turnos.size()));
    for (int i = 0; i < turnos.size(); ++i) {
        // TraeHorarioSelect receives a schedule key but no row number, so the row is chosen
        // through actual first.
        c.actual = i;
        c.filas[i].Dia = turnos[i].first;
        c.TraeHorarioSelect(turnos[i].second);
    }
    if (!c.Guardar())
        return 1;
    QSqlQuery q;
    QString error;
    // The left join keeps a detail row whose schedule key has no match in Horarios; its
    // description is null and prints as an empty last column. The key is asked of the controller
    // after Guardar, when the calendar has been stored.
    if (!base.session.select(q,
                             QStringLiteral("SELECT D.Semana, D.Dia, D.ClaveHorario, H.DescripcionHorario FROM CalendarioDetalle D "
                                            "LEFT JOIN Horarios H ON H.ClaveHorario = D.ClaveHorario WHERE D.ClaveCalendario = ? "
                                            "ORDER BY D.Semana, D.Dia, H.Entrada, D.ClaveHorario"),
                             {c.claveActual()}, &error)) {
        err << error << '\n';
        return 1;
    }
    out << "# CalendarioDetalle " << c.claveActual() << "\nSemana\tDia\tClaveHorario\tDescripcionHorario\n";
    while (q.next())
        out << q.value(0).toInt() << '\t' << q.value(1).toInt() << '\t' << q.value(2).toInt() << '\t'
            << q.value(3).toString() << '\n';
    return 0;
}

const char* const kUsoPlan =
    "CALENDARIO DIA DESDE HASTA [deteccion=C1,C2,...]  plan de un calendario de la base nueva desde el día DIA de su "
    "rotación, fechas AAAA-MM-DD: imprime sus turnos; con deteccion lo guarda con esos calendarios en el grupo e "
    "imprime las filas del grupo o el mensaje de la ventana";

// Works in one or two passes. The first applies the calendar and prints the resulting shifts
// without saving. With a fifth argument, the second starts a new plan, applies the calendar again,
// fills the group and saves, then lists the group rows found in the database.
int runPlan(const QStringList& args)
{
    QTextStream err(stderr);
    QTextStream out(stdout);
    if (args.size() < 4 || args.size() > 5) {
        err << "uso: tarvex-dev plan " << kUsoPlan << '\n';
        return 2;
    }
    bool ok1 = false, ok2 = false;
    const int calendario = args[0].toInt(&ok1);
    const int dia = args[1].toInt(&ok2);
    const QDate desde = QDate::fromString(args[2], Qt::ISODate);
    const QDate hasta = QDate::fromString(args[3], Qt::ISODate);
    const bool conDeteccion = args.size() == 5;
    QList<int> grupo;
    if (conDeteccion) {
        const QString a = args[4];
        if (!a.startsWith(QLatin1String("deteccion="))) {
            err << "uso: tarvex-dev plan " << kUsoPlan << '\n';
            return 2;
        }
        // Position 10 is just past "deteccion=". Empty pieces are skipped, so "deteccion=3,,5"
        // gives 3 and 5, and "deteccion=" gives an empty group that still takes the saving path.
        for (const QString& c : a.mid(10).split(QLatin1Char(','), Qt::SkipEmptyParts))
            grupo.append(c.toInt());
    }
    if (!ok1 || !ok2 || !desde.isValid() || !hasta.isValid() || grupo.size() > schedules::kSlotsGrupo) {
        err << "uso: tarvex-dev plan " << kUsoPlan << '\n';
        return 2;
    }
    BaseNueva base;
    if (!base.abre(err))
        return 1;
    schedules::PlanAsistenciaController p(base.env(err), base.clock);
    p.abrir();
    if (!p.TraeCalendario(calendario))
        return 1;
    // Aplicar takes no arguments, so the rotation day and both dates must be in the controller
    // before it is called.
    p.edDia = dia;
    p.fechaIni = desde;
    p.fechaFin = hasta;
    p.Aplicar();
    out << "# Plan\nID\tFecha\tClaveHorario\tClaveCalendario\tEntrada\tSalida\tEntradaComida\tSalidaComida\n";
    // The date column is taken from the entry time, so a shift from 22:00 to 06:00 is listed under
    // the day it starts.
    for (const engine::THorario& t : p.filas)
        out << t.ID << '\t' << t.Entrada.date().toString(Qt::ISODate) << '\t' << t.ClaveHorario << '\t'
            << t.ClaveCalendario << '\t' << hora(t.Entrada) << '\t' << hora(t.Salida) << '\t' << hora(t.EntradaComida)
            << '\t' << hora(t.SalidaComida) << '\n';
    if (!conDeteccion)
        return 0;
    p.btnNuevo();
    p.TraeCalendario(calendario);
    p.Aplicar();
    p.descripcion = QStringLiteral("Plan de prueba");
    p.setDeteccion(true);
    // The argument check limited grupo to kSlotsGrupo entries, which keeps slotActual below that
    // limit. Slots are filled in the order of the command line.
    for (int i = 0; i < grupo.size(); ++i) {
        p.slotActual = i;
        p.EscribeCalendario(grupo[i], QString());
    }
    if (!p.Guardar())
        return 1;
    QSqlQuery q;
    QString error;
    if (!base.session.select(q, QStringLiteral("SELECT ID, ClaveCalendario FROM GrupoCalendario WHERE ClavePlan = ? ORDER BY ID"),
                             {p.claveActual()}, &error)) {
        err << error << '\n';
        return 1;
    }
    out << "# GrupoCalendario " << p.claveActual() << "\nID\tClaveCalendario\n";
    while (q.next())
        out << q.value(0).toInt() << '\t' << q.value(1).toInt() << '\n';
    return 0;
}

} // namespace

TARVEX_DEV_COMMAND("calendario", kUsoCalendario, runCalendario);
TARVEX_DEV_COMMAND("plan", kUsoPlan, runPlan);
