// tarvex-dev antiguedad: the vacations window's seniority and the days its
// rule check allows for that service year, on a fresh database with the
// seeded rule.
#include "command.h"
#include "console_seams.h"
#include "fresh_db.h"

#include "core/logic/audit.h"
#include "core/logic/login_state.h"

#include "schedules/logic/vacaciones.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

using namespace tarvex;

// Answers the same instant at each call, so the seniority is counted up to the FECHA of the
// command line and does not depend on the day the command runs.
class RelojFijo final : public ui::Clock {
public:
    explicit RelojFijo(QDateTime t) : m_t(std::move(t)) {}
    QDateTime now() const override { return m_t; }

private:
    QDateTime m_t;
};

// Tries the longer format first. "2020-03-15" fails it, matches the second and becomes midnight of
// that day; text that fits neither gives an invalid QDateTime, which the caller tests.
QDateTime leeFecha(const QString& text)
{
    for (const char* f : {"yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        const QDateTime t = QDateTime::fromString(text, QString::fromLatin1(f));
        if (t.isValid())
            return t;
    }
    return {};
}

int runAntiguedad(const QStringList& args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    // A wrong number of arguments leaves both dates invalid, so the single check below covers bad
    // counts and unreadable dates alike.
    const QDateTime contratacion = args.size() == 2 ? leeFecha(args[0]) : QDateTime();
    const QDateTime fecha = args.size() == 2 ? leeFecha(args[1]) : QDateTime();
    if (!contratacion.isValid() || !fecha.isValid()) {
        err << "uso: tarvex-dev antiguedad CONTRATACION FECHA (\"aaaa-mm-dd hh:nn\" o \"aaaa-mm-dd\")\n";
        return 2;
    }
    // Declared before the session so that it is destroyed after it: the database is closed by the
    // time its folder is removed.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tarvex-vacaciones-XXXXXX"));
    db::Session session;
    QString error;
    if (!dev::abreBaseNueva(dir, QDate::currentDate(), session, &error)) {
        err << error << '\n';
        return 1;
    }
    core::LoginState state;
    state.sUserName = session.settings().user;
    dev::ConsoleBoxes boxes;
    dev::ConsoleLog log;
    // The audit trail and the controller share this clock, so both see FECHA as the present.
    RelojFijo reloj(fecha);
    core::AuditTrail audit(session, state, reloj, log);
    // The employee gets key 1, which the calls below use, and rule 1. The hiring date is bound as
    // a parameter, so its time of day is not lost in text formatting here.
    if (!session.exec(QStringLiteral("INSERT INTO Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, "
                                          "ApellidoMaterno, ClaveRegla, FechaDeContratacion) "
                                          "VALUES (1, 'Empleado', 'De', 'Prueba', 1, ?)"),
                           {contratacion}, &error)) {
        err << error << '\n';
        return 1;
    }
    schedules::VacacionesController ctl({session, audit, log, boxes, state, reloj,
                                         [] { return true; }, {}, {}, nullptr});
    ctl.TraeEmpleado(1);
    // A key still at 0 after the load means there is no employee to compute for.
    if (ctl.empleado().clave == 0)
        return 1;
    const int anios = ctl.empleado().antiguedad;
    out << "Antigüedad: " << anios << '\n';
    // Stays 0 when the yearly rows cannot be opened or none of them has this seniority.
    int dias = 0;
    if (ctl.OpenDataVacacionesPorEmpleado(1))
        for (const schedules::AnioVacaciones& a : ctl.porAnio())
            if (a.Antiguedad == anios)
                dias = a.Dias;
    out << "Días de vacaciones del año de servicio " << anios << ": " << dias << '\n';
    // The verdict has a separate error value, so a failed check ends with 1 and is not printed as
    // a "No".
    const schedules::VeredictoRegla v = ctl.ReglaVacacional(1, anios, &error);
    if (v == schedules::VeredictoRegla::Error) {
        err << error << '\n';
        return 1;
    }
    out << "Puede añadir un día: " << (v == schedules::VeredictoRegla::Permitido ? "Sí" : "No") << '\n';
    return 0;
}

} // namespace

TARVEX_DEV_COMMAND(QStringLiteral("antiguedad"),
                   QStringLiteral("CONTRATACION FECHA  antigüedad a FECHA de un empleado contratado en CONTRATACION "
                                  "(\"aaaa-mm-dd hh:nn\") y días de vacaciones que la regla sembrada le da por ese año "
                                  "de servicio, con el cálculo de la ventana de vacaciones, en una base nueva"),
                   runAntiguedad);
