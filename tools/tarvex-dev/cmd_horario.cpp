// tarvex-dev horario Nombre=valor ...: saves a schedule through the schedule
// window's controller on a fresh database and prints the stored row, or the
// box that refused it.
#include "command.h"
#include "console_seams.h"
#include "fresh_db.h"

#include "core/logic/audit.h"
#include "core/logic/login_state.h"
#include "schedules/logic/horarios.h"

#include <QTextStream>

namespace {

using namespace tarvex;
using namespace tarvex::dev;

// Collects Nombre=valor arguments in a HorarioEditor and refuses a bad one before any database
// exists. It then creates a temporary database, drives HorariosController through OpenData, Nuevo
// and Guardar, and reads the row back with SQL, so what is printed is what was stored and not what
// was typed. Messages of the controller reach stdout through PrintedBoxes. The argument values
// must go in after Nuevo, which prepares a new record of its own.
const char* const kUso =
    "Nombre=valor...  guarda un horario en una base nueva como la ventana de Horarios y muestra la fila guardada o el "
    "rechazo. Nombres: Clave, Descripcion, Tipo (0 Normal, 1 Abierto, 2 Control de Asistencia, 3 Descanso), Entrada y "
    "EntradaComida (HH:MM), SalidaAutomatica y HorarioDeComidaAbierto (0/1), HorasTurno, MinutosTurno, EntradaAntes, "
    "EntradaDespues, SalidaAntes, SalidaDespues, HorasComida, MinutosComida, EntradaComidaAntes, EntradaComidaDespues, "
    "SalidaComidaAntes, SalidaComidaDespues, Tolerancia, ToleranciaSalida, HorarioDeComidaAbiertoHora, "
    "HorarioDeComidaAbiertoMinutos, EstanciaMinimaHoras, EstanciaMinimaMinutos, EstanciaMinimaHorasCA, "
    "EstanciaMinimaMinutosCA, Registros (1/2). Sin Clave: la que propone Nuevo";

// The boxes the window would show, on stdout.
class PrintedBoxes final : public ui::MessageBoxes {
public:
    void show(QWidget*, const QString& caption, const QString& text, ui::MsgIcon) override
    {
        // Line breaks become spaces so that a message takes one line of output.
        QTextStream(stdout) << "rechazo [" << caption << "] " << QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" ")) << '\n';
    }
    // Answers No without printing anything, so whatever the controller asks for confirmation of is
    // declined.
    ui::MsgAnswer confirm(QWidget*, const QString&, const QString&, ui::MsgIcon) override { return ui::MsgAnswer::No; }
};

int runHorario(const QStringList& args)
{
    QTextStream err(stderr);
    // Fields not named on the command line keep the values set by nuevo(), with Normal as the type
    // unless Tipo= changes it.
    schedules::HorarioEditor editor;
    editor.nuevo();
    editor.tipo = schedules::Normal;
    QString descripcion;
    int clave = 0;
    bool claveDada = false;
    for (const QString& a : args) {
        // Splits at the first '=' only, so "Descripcion=A=B" stores "A=B". Without an '=' the
        // index is -1 and the whole word serves as both name and value.
        const int eq = a.indexOf(QLatin1Char('='));
        const QString nombre = a.left(eq);
        const QString valor = a.mid(eq + 1);
        // Descripcion has no conversion that could fail, so this test alone refuses it when the
        // '=' is missing; the other branches set ok themselves.
        bool ok = eq > 0;
        if (nombre == QLatin1String("Descripcion")) {
            descripcion = valor;
        } else if (nombre == QLatin1String("Clave")) {
            clave = valor.toInt(&ok);
            ok = ok && clave >= 0;
            // Tracked apart from the number because 0 is an accepted key and could not mean "not
            // given".
            claveDada = true;
        } else if (nombre == QLatin1String("Entrada") || nombre == QLatin1String("EntradaComida")) {
            const QTime t = QTime::fromString(valor, QStringLiteral("H:mm"));
            ok = t.isValid();
            (nombre == QLatin1String("Entrada") ? editor.entrada : editor.entradaComida) = t;
        } else if (nombre == QLatin1String("SalidaAutomatica") || nombre == QLatin1String("HorarioDeComidaAbierto")) {
            ok = valor == QLatin1String("0") || valor == QLatin1String("1");
            (nombre == QLatin1String("SalidaAutomatica") ? editor.salidaAutomatica : editor.comidaAbierta) = valor == QLatin1String("1");
        } else {
            // Stays false when no field of the table has this name, so an unknown name is refused
            // like a bad value.
            ok = false;
            for (const schedules::CampoHorario& c : schedules::camposHorario()) {
                if (nombre != QLatin1String(c.nombre))
                    continue;
                const int n = valor.toInt(&ok);
                // The editors hold nothing outside their limits.
                ok = ok && n >= c.minimo && n <= c.maximo;
                // c.valor is a pointer to member: the table entry decides which editor field is
                // written, and a numeric field added to the table needs no branch here.
                if (ok)
                    editor.*(c.valor) = n;
                break;
            }
        }
        if (!ok) {
            err << "horario: valor no válido: " << a << "\nuso: tarvex-dev horario " << kUso << '\n';
            return 2;
        }
    }

    // Declared before the session so that destruction, which runs in reverse, ends the session
    // before the directory and the database in it are removed.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tarvex-horario-XXXXXX"));
    db::Session session;
    QString error;
    SystemClock clock;
    if (!abreBaseNueva(dir, clock.now().date(), session, &error)) {
        err << "horario: " << error << '\n';
        return 1;
    }
    core::LoginState state;
    state.sUserName = session.settings().user;
    PrintedBoxes boxes;
    ConsoleLog log;
    core::AuditTrail audit(session, state, clock, log);
    schedules::HorariosController ctl({session, audit, log, boxes, [] { return true; }, {}, nullptr}, clock);
    ctl.OpenData();
    ctl.Nuevo();
    // Set after Nuevo so that it replaces the proposed key; without Clave= the proposal stands.
    if (claveDada)
        ctl.panel().claveEdit = clave;
    // Replaces the controller's whole editor, so it has to follow Nuevo or the values given could
    // be lost to those of the new record.
    ctl.editor = editor;
    ctl.setValor(QStringLiteral("DescripcionHorario"), descripcion);
    // Taken before Guardar, so the lookup below uses the key being saved even if saving moves the
    // panel on to another one.
    const int guardada = ctl.claveActual();
    if (!ctl.Guardar())
        return 1;

    // The same list builds the SELECT and labels the output, which keeps q.value(c) and cols[c] in
    // step.
    const QStringList cols = QStringList{QStringLiteral("ClaveHorario")} + schedules::columnasHorario();
    QSqlQuery q;
    if (!session.select(q, QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM Horarios WHERE ClaveHorario = ?"),
                        {guardada})
        || !q.next()) {
        err << "horario: no se pudo leer la fila guardada\n";
        return 1;
    }
    QTextStream out(stdout);
    for (int c = 0; c < cols.size(); ++c) {
        const QVariant v = q.value(c);
        QString texto = v.toString();
        // Times and timestamps get a fixed form, so 8:30 prints as 08:30:00; other types print as
        // QVariant converts them.
        if (v.typeId() == QMetaType::QTime)
            texto = v.toTime().toString(QStringLiteral("HH:mm:ss"));
        else if (v.typeId() == QMetaType::QDateTime)
            texto = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        out << cols[c] << '=' << texto << '\n';
    }
    return 0;
}

} // namespace

TARVEX_DEV_COMMAND("horario", kUso, runHorario);
