// The day-status rule list and its variants, as one table of cases.
#include "attendance/engine/daystatus.h"

#include <gtest/gtest.h>

using namespace tarvex::engine;

namespace {

// Checks the engine's day-status functions against fixed expected texts, flags and end times. Both
// case tables start from the neutral day that dia() builds and change only the fields a case is
// about, so a failure points at one rule or at the order between rules. The status table feeds the
// same input to StatusDia in four variants, which shows where the screens and reports differ.
// Today is this constant and not the system date, so past, current and future cases give the same
// result whenever the tests run.
const QDate kHoy(2024, 3, 6);

// A normal past day of an employee with a plan, nothing registered.
DiaStatusEntrada dia()
{
    DiaStatusEntrada d;
    // One day before kHoy, so the day counts as over and an untouched case yields "Falta".
    d.Fecha = QDate(2024, 3, 5);
    d.Hoy = kHoy;
    // Well before Fecha, so the hire-date rule stays quiet unless a case moves this date past the
    // day.
    d.FechaContratacion = QDate(2020, 1, 1);
    // Any nonzero plan will do here; with 0, and no ClavePlanAsistencia either, StatusDia answers
    // "Sin Plan" before it looks at punches.
    d.ClavePlanEmpleado = 1;
    // 0 is a normal day, 1 open, 2 attendance control and 3 rest; -1 is used for a day without a
    // known turn.
    d.TipoDia = 0;
    return d;
}

struct Case {
    const char* name;
    // Edits the neutral day in place. Fields it leaves alone keep the struct's defaults, and the
    // cases rely on that: TipoA = 0 means a justified day, so the default must be some other
    // value, or "entry only" would give "Falta Justificada" in place of "Sin Salida".
    std::function<void(DiaStatusEntrada&)> set;
    const char* control;   // attendance control
    const char* reporte;   // attendance report and NOI
    const char* columna;   // day-per-column report
};

} // namespace

TEST(DayStatus, RuleListAndVariants)
{
    // Many rows combine two conditions to fix which rule comes first. A rest day that is also a
    // holiday, with both marks, gives "Descanso Trabajado", so rest is decided before the holiday.
    // Vacation in slot A wins even on a future date or before hiring, while type 5 in slot B on a
    // future date still gives "?". Lateness is strict: Retardo 11 against Tolerancia 10 is late,
    // 10 against 10 is not.
    const Case cases[] = {
        {"past normal day, nothing", [](auto&) {}, "Falta", "Falta", "Falta"},
        {"vacation slot A, future", [](auto& d) { d.ClaveIncidenciaA = 200; d.Fecha = kHoy.addDays(3); },
         "Vacaciones", "Vacaciones", "Vacaciones"},
        {"vacation slot A, before hiring, punches",
         [](auto& d) { d.ClaveIncidenciaA = 200; d.FechaContratacion = kHoy; d.Entrada = d.Salida = true; },
         "Vacaciones", "Vacaciones", "Vacaciones"},
        {"vacation only in slot B, future", [](auto& d) { d.TipoB = 5; d.Fecha = kHoy.addDays(1); }, "?", "?", "?"},
        {"before hiring", [](auto& d) { d.FechaContratacion = kHoy; }, "Falta", "¿Fecha de Contratación?", "?"},
        {"before hiring and future", [](auto& d) { d.FechaContratacion = kHoy.addDays(10); d.Fecha = kHoy.addDays(2); },
         "?", "¿Fecha de Contratación?", "?"},
        {"future with punches and incident", [](auto& d) { d.Fecha = kHoy.addDays(1); d.Entrada = true; d.TipoA = 3; },
         "?", "?", "?"},
        {"no plan anywhere", [](auto& d) { d.ClavePlanEmpleado = 0; }, "Sin Plan", "Sin Plan", "Sin Plan"},
        {"plan only on the attendance row", [](auto& d) { d.ClavePlanEmpleado = 0; d.ClavePlanAsistencia = 4; },
         "Falta", "Falta", "Falta"},
        {"worked rest day on a holiday", [](auto& d) { d.TipoDia = 3; d.Entrada = d.Salida = true; d.Festivo = true; },
         "Descanso Trabajado", "Descanso Trabajado", "Descanso Trabajado"},
        {"holiday with entry only", [](auto& d) { d.Festivo = true; d.Entrada = true; }, "Festivo", "Festivo", "Festivo"},
        {"holiday, nothing", [](auto& d) { d.Festivo = true; }, "Festivo", "Festivo", "Festivo"},
        {"holiday worked", [](auto& d) { d.Festivo = true; d.Entrada = d.Salida = true; },
         "Festivo Trabajado", "Festivo Trabajado", "Festivo Trabajado"},
        {"control day, one registration, late",
         [](auto& d) { d.TipoDia = 2; d.Registros = 1; d.Entrada = true; d.Retardo = 15; d.Tolerancia = 10; },
         "Asistencia", "Asistencia con Retardo", "Asistencia con Retardo"},
        {"control day, one registration, absence incident",
         [](auto& d) { d.TipoDia = 2; d.Registros = 1; d.Salida = true; d.TipoC = 3; },
         "Asistencia", "Asistencia", "Asistencia"},
        {"control day, two registrations, entry only", [](auto& d) { d.TipoDia = 2; d.Registros = 2; d.Entrada = true; },
         "Sin Salida", "Sin Salida", "Sin Salida"},
        {"absence incident beats punches", [](auto& d) { d.TipoB = 3; d.Entrada = d.Salida = true; },
         "Falta", "Falta", "Falta"},
        {"sanction", [](auto& d) { d.TipoC = 4; d.Entrada = d.Salida = true; }, "Sanción", "Sanción", "Sanción"},
        {"justified day, entry only", [](auto& d) { d.TipoA = 0; d.Entrada = true; },
         "Falta Justificada", "Falta Justificada", "Falta Justificada"},
        {"justified day, both marks", [](auto& d) { d.TipoA = 0; d.Entrada = d.Salida = true; },
         "Asistencia", "Asistencia", "Asistencia"},
        {"entry and exit justified, nothing", [](auto& d) { d.TipoA = 1; d.TipoB = 2; },
         "Falta Justificada", "Falta Justificada", "Falta Justificada"},
        {"entry justified, exit registered", [](auto& d) { d.TipoB = 1; d.Salida = true; },
         "Entrada Justificada", "Entrada Justificada", "Entrada Justificada"},
        {"exit justified, entry registered", [](auto& d) { d.TipoC = 2; d.Entrada = true; },
         "Salida Justificada", "Salida Justificada", "Salida Justificada"},
        {"today, nothing", [](auto& d) { d.Fecha = kHoy; }, "", "", ""},
        {"past control day, nothing", [](auto& d) { d.TipoDia = 2; }, "Falta", "Falta", "Falta"},
        {"past open day, nothing", [](auto& d) { d.TipoDia = 1; }, "Sin Asistencia", "Sin Asistencia", "Sin Asistencia"},
        {"exit only", [](auto& d) { d.Salida = true; }, "Sin Entrada", "Sin Entrada", "Sin Entrada"},
        {"entry only", [](auto& d) { d.Entrada = true; }, "Sin Salida", "Sin Salida", "Sin Salida"},
        {"open day entry only", [](auto& d) { d.TipoDia = 1; d.Entrada = true; }, "Sin Salida", "Sin Salida", "Sin Salida"},
        {"both marks, late", [](auto& d) { d.Entrada = d.Salida = true; d.Retardo = 11; d.Tolerancia = 10; },
         "Asistencia", "Asistencia con Retardo", "Asistencia con Retardo"},
        {"both marks, lateness equal to tolerance", [](auto& d) { d.Entrada = d.Salida = true; d.Retardo = 10; d.Tolerancia = 10; },
         "Asistencia", "Asistencia", "Asistencia"},
        {"rest day, one punch", [](auto& d) { d.TipoDia = 3; d.Entrada = true; }, "Descanso", "Descanso", "Descanso"},
        {"rest day, nothing", [](auto& d) { d.TipoDia = 3; }, "Descanso", "Descanso", "Descanso"},
        {"plan but no turn, nothing", [](auto& d) { d.TipoDia = -1; }, "", "", ""},
        {"unknown day type with both marks", [](auto& d) { d.TipoDia = -1; d.Entrada = d.Salida = true; }, "", "", ""},
    };
    for (const Case& c : cases) {
        // A fresh day for each case, so one case's edits cannot leak into the next.
        DiaStatusEntrada d = dia();
        c.set(d);
        // The expected texts hold accents and "¿", so they are decoded as UTF-8; Latin-1 would
        // garble words such as "Sanción".
        EXPECT_EQ(StatusDia(d, VarianteStatus::Control), QString::fromUtf8(c.control)) << c.name;
        EXPECT_EQ(StatusDia(d, VarianteStatus::Reporte), QString::fromUtf8(c.reporte)) << c.name;
        EXPECT_EQ(StatusDia(d, VarianteStatus::DiaPorColumna), QString::fromUtf8(c.columna)) << c.name;
        // The payroll movements: the control's words, save the hire-date
        // rule's before hiring.
        const QString antes = QStringLiteral("¿Fecha de Contratación?");
        // The expectation is derived from the other columns. With both marks and 11 minutes late
        // it is the control's "Asistencia", not the report's "Asistencia con Retardo"; before
        // hiring it is the report's hire-date text, not the control's "Falta". A new row's reporte
        // column therefore also decides what is expected here.
        EXPECT_EQ(StatusDia(d, VarianteStatus::Movimientos),
                  QString::fromUtf8(c.reporte) == antes ? antes : QString::fromUtf8(c.control))
            << c.name;
    }
}

TEST(DayStatus, DayKind)
{
    // Incident 200 wins over the holiday flag; on the next line another incident does not, and the
    // holiday in turn wins over rest type 3.
    EXPECT_EQ(TipoDiaTexto(200, true, 0), QStringLiteral("Vacaciones"));
    EXPECT_EQ(TipoDiaTexto(5, true, 3), QStringLiteral("Festivo"));
    // The position in this array is the day type passed to TipoDiaTexto, so the order matters.
    const char* kinds[] = {"Normal", "Abierto", "Control de Asistencia", "Descanso"};
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(TipoDiaTexto(0, false, t), QString::fromLatin1(kinds[t]));
    // Values on both sides of the range 0 to 3 fall back to the same text.
    EXPECT_EQ(TipoDiaTexto(0, false, -1), QStringLiteral("Sin Plan"));
    EXPECT_EQ(TipoDiaTexto(0, false, 9), QStringLiteral("Sin Plan"));
}

// A missing punch makes an absence only once the day is over: never after
// today; today (and last night's turn) once the planned end has passed;
// without a clock's time, the dates before today.
TEST(DayStatus, DayOver)
{
    struct Case {
        const char* name;
        QDate fecha;
        // A null value, written {} in the table, means no clock time is known, and then only the
        // dates decide.
        QDateTime ahora;
        int tipo;
        // Planned times as HH:mm; an empty string parses to an invalid QTime, as for the unknown
        // turn.
        const char *entrada, *salida;
        bool concluido;
    };
    const QDate ayer = kHoy.addDays(-1);
    // The planned end itself already counts as over: 16:59 is not, 17:00 is. A 22:00 to 06:00 turn
    // ends on the following morning, so yesterday's is still running at 05:59 and over at 06:00.
    // An open turn lasts until midnight, so yesterday's is over at 00:00 today.
    const Case cases[] = {
        {"yesterday, no clock time", ayer, {}, 0, "08:00", "17:00", true},
        {"today, no clock time", kHoy, {}, 0, "08:00", "17:00", false},
        {"today before the planned exit", kHoy, QDateTime(kHoy, QTime(16, 59)), 0, "08:00", "17:00", false},
        {"today at the planned exit", kHoy, QDateTime(kHoy, QTime(17, 0)), 0, "08:00", "17:00", true},
        {"today after the planned exit", kHoy, QDateTime(kHoy, QTime(20, 0)), 0, "08:00", "17:00", true},
        {"today, open turn", kHoy, QDateTime(kHoy, QTime(23, 59)), 1, "00:00", "00:00", false},
        {"today, unknown turn", kHoy, QDateTime(kHoy, QTime(23, 59)), -1, "", "", false},
        {"yesterday's open turn", ayer, QDateTime(kHoy, QTime(0, 0)), 1, "00:00", "00:00", true},
        {"last night's turn still running", ayer, QDateTime(kHoy, QTime(5, 59)), 0, "22:00", "06:00", false},
        {"last night's turn over", ayer, QDateTime(kHoy, QTime(6, 0)), 0, "22:00", "06:00", true},
        {"two days ago", kHoy.addDays(-2), QDateTime(kHoy, QTime(0, 0)), 0, "22:00", "06:00", true},
        {"tomorrow, whatever the clock", kHoy.addDays(1), QDateTime(kHoy.addDays(3), QTime(0, 0)), 0, "08:00",
         "17:00", false},
    };
    for (const Case& c : cases) {
        DiaStatusEntrada d = dia();
        // Hoy stays at kHoy from dia(), which is why tomorrow's row is not over even with a clock
        // three days ahead.
        d.Fecha = c.fecha;
        d.Ahora = c.ahora;
        d.TipoDia = c.tipo;
        d.PlanEntrada = QTime::fromString(QString::fromLatin1(c.entrada), QStringLiteral("HH:mm"));
        d.PlanSalida = QTime::fromString(QString::fromLatin1(c.salida), QStringLiteral("HH:mm"));
        EXPECT_EQ(DiaConcluido(d), c.concluido) << c.name;
    }
    EXPECT_EQ(FinTurno(kHoy, 0, QTime(8, 0), QTime(17, 0)), QDateTime(kHoy, QTime(17, 0)));
    // An exit earlier than the entry means the turn crosses midnight, so its end falls on the next
    // date.
    EXPECT_EQ(FinTurno(kHoy, 0, QTime(22, 0), QTime(6, 0)), QDateTime(kHoy.addDays(1), QTime(6, 0)));
    // For types other than 0 the planned hours are ignored and the turn ends at the next midnight,
    // although 17:00 was passed in.
    for (int tipo : {1, 2, 3, -1})
        EXPECT_EQ(FinTurno(kHoy, tipo, QTime(8, 0), QTime(17, 0)), QDateTime(kHoy.addDays(1), QTime(0, 0))) << tipo;
}
