/*
 * Registers the scheduling tables in the SchemaCatalog, with their indexes, the period generator
 * and its trigger, and the first rows of three of them. Column lists are declared first and handed
 * to addTable, while seed rows are turned into INSERT statements from small arrays. The seeds are
 * tied together by plain numbers: a day in CalendarioDetalle names a calendar by its position in
 * the name array and a schedule by its key in kSchedules. Changing a key in one array therefore
 * means changing the others too.
 */
#include "dbtool/schema/catalog.h"
#include "shared/db/numbering.h"

// Schedules, cyclic calendars, attendance plans, calendar groups, payroll
// periods, holidays and the table of dates, with the seed schedules and
// calendars. The generated rows (dates, holidays, periods, plans) come from
// schedules/calendar and are written by the creation runner.

namespace tarvex::dbtool {

namespace {

// These three are pieces of SQL text, not values.
constexpr const char* Z = "0";
// Two quote characters, which SQL reads as an empty string; an empty C++ string here would put no
// value at all into the SQL.
constexpr const char* E = "''";
// The quotes belong to the text: the database receives the string 'NOW' and converts it to the
// current date or time for the column's type.
constexpr const char* NOW = "'NOW'";

// Filled by position in kSchedules, so the field order here and the value order there must change
// together. The eight windows follow the column order of the INSERT: {90, 120, 5, 240, 5, 10, 5,
// 10} sets EntradaAntes to 90, EntradaDespues to 120, SalidaAntes to 5, SalidaDespues to 240, and
// then the four meal windows.
struct SeedSchedule {
    const char* label;
    int key;
    const char* text;
    int tipo;
    const char* entrada;
    const char* salida;
    const char* entradaComida;
    const char* salidaComida;
    int windows[8];   // EntradaAntes .. SalidaComidaDespues
    int tolerancia;
    int minutosPorTrabajar;
    int minutosParaComida;
    int estanciaMinima;
};

// The keys are used by number in the calendar seeds, where 1 is the rest day. In the day schedules
// minutosPorTrabajar spans entry to exit with the meal included: Oficina runs from 08:00 to 19:00,
// which is 660 minutes, and Vespertino from 14:00 to 21:30, which is 450. Rows whose tipo is not 0
// carry zero times and windows.
const SeedSchedule kSchedules[] = {
    {"Horario Descanso", 1, "Descanso", 3, "00:00:00", "00:00:00", "00:00:00", "00:00:00", {0, 0, 0, 0, 0, 0, 0, 0}, 0, 0, 0, 0},
    {"Horario Oficina", 2, "Oficina", 0, "08:00:00", "19:00:00", "13:00:00", "14:00:00", {90, 120, 5, 240, 5, 10, 5, 10}, 10, 660, 60, 0},
    {"Horario Diurno", 3, "Diurno", 0, "06:00:00", "14:00:00", "12:00:00", "13:00:00", {90, 120, 5, 240, 5, 10, 5, 10}, 10, 480, 60, 0},
    {"Horario Vespertino", 4, "Vespertino", 0, "14:00:00", "21:30:00", "18:00:00", "19:00:00", {90, 120, 5, 240, 5, 10, 5, 10}, 10, 450, 60, 0},
    // 510 minutes to work, not the 540 between entry and exit.
    {"Horario Nocturno", 5, "Nocturno", 0, "21:30:00", "06:30:00", "01:00:00", "02:00:00", {90, 120, 5, 240, 5, 10, 5, 10}, 10, 510, 60, 0},
    {"Horario Abierto", 6, "Abierto", 1, "00:00:00", "00:00:00", "00:00:00", "00:00:00", {0, 0, 0, 0, 0, 0, 0, 0}, 0, 0, 0, 60},
    {"Control de Asistencia", 7, "Control de Asistencia", 2, "00:00:00", "00:00:00", "00:00:00", "00:00:00", {0, 0, 0, 0, 0, 0, 0, 0}, 0, 0, 0, 60},
};

} // namespace

// Only fills the catalog; the statements are run elsewhere.
void addScheduleTables(SchemaCatalog& c)
{
    // Horarios
    const QList<ColumnDef> kHorarios = {
        {"ClaveHorario", "INTEGER", true, Z},
        {"DescripcionHorario", "VARCHAR(100)", true, E},
        {"Tipo", "SMALLINT", true, Z},
        {"Fecha", "TIMESTAMP", true, NOW},
        {"Entrada", "TIME", true, NOW},
        {"Salida", "TIME", true, NOW},
        {"EntradaComida", "TIME", true, NOW},
        {"SalidaComida", "TIME", true, NOW},
        {"EntradaAntes", "INTEGER", true, Z},
        {"EntradaDespues", "INTEGER", true, Z},
        {"SalidaAntes", "INTEGER", true, Z},
        {"SalidaDespues", "INTEGER", true, Z},
        {"EntradaComidaAntes", "INTEGER", true, Z},
        {"EntradaComidaDespues", "INTEGER", true, Z},
        {"SalidaComidaAntes", "INTEGER", true, Z},
        {"SalidaComidaDespues", "INTEGER", true, Z},
        {"HorarioDeComidaAbierto", "INTEGER", true, Z},
        {"HorarioDeComidaAbiertoHora", "INTEGER", true, Z},
        {"HorarioDeComidaAbiertoMinutos", "INTEGER", true, Z},
        {"Tolerancia", "INTEGER", true, Z},
        {"ToleranciaSalida", "INTEGER", true, Z},
        {"MinutosPorTrabajar", "INTEGER", true, Z},
        {"MinutosParaComida", "INTEGER", true, Z},
        {"SalidaAutomatica", "SMALLINT", true, Z},
        {"EstanciaMinima", "INTEGER", true, "5"},
        {"Registros", "SMALLINT", true, Z},
    };
    // CalendarioMaestro
    const QList<ColumnDef> kCalendarioMaestro = {
        {"ClaveCalendario", "INTEGER", true, Z},
        {"DescripcionCalendario", "VARCHAR(80)", true, E},
        {"Fecha", "DATE", true, NOW},
    };
    // CalendarioDetalle
    const QList<ColumnDef> kCalendarioDetalle = {
        {"ClaveCalendario", "INTEGER", true, Z},
        {"ClaveHorario", "INTEGER", true, Z},
        {"Semana", "INTEGER", true, Z},
        {"Dia", "INTEGER", true, Z},
    };
    // PlanAsistenciaMaestro
    const QList<ColumnDef> kPlanAsistenciaMaestro = {
        {"ClavePlan", "INTEGER", true, Z},
        {"DescripcionPlan", "VARCHAR(100)", true, E},
        {"DeteccionAutomatica", "INTEGER", true, Z},
        {"Fecha", "DATE", true, NOW},
    };
    // PlanAsistenciaDetalle
    const QList<ColumnDef> kPlanAsistenciaDetalle = {
        {"ClavePlan", "INTEGER", true, Z},
        {"ID", "INTEGER", true, Z},
        {"Fecha", "DATE", true, NOW},
        {"ClaveHorario", "INTEGER", true, Z},
        {"ClaveCalendario", "INTEGER", true, Z},
    };
    // GrupoCalendario
    const QList<ColumnDef> kGrupoCalendario = {
        {"ID", "INTEGER", true, Z},
        {"ClavePlan", "INTEGER", true, Z},
        {"ClaveCalendario", "INTEGER", true, Z},
        {"Fecha", "DATE", true, NOW},
    };
    // Periodos
    const QList<ColumnDef> kPeriodos = {
        {"ID", "INTEGER", true, Z},
        {"Status", "SMALLINT", true, Z},
        {"FechaINI", "DATE", true, NOW},
        {"FechaFIN", "DATE", true, NOW},
        {"TipoPeriodo", "SMALLINT", true, Z},
        {"NumPeriodo", "INTEGER", true, Z},
    };
    // Festivos
    const QList<ColumnDef> kFestivos = {
        {"Fecha", "DATE", true, NOW},
        {"DescripcionFestivo", "VARCHAR(100)", false, nullptr},
        {"Tipo", "SMALLINT", true, Z},
    };
    // Fechas
    const QList<ColumnDef> kFechas = {
        {"Fecha", "DATE", true, NOW},
    };

    addTable(c, QStringLiteral("Horarios"), kHorarios, QStringLiteral("ClaveHorario"));
    addTable(c, QStringLiteral("CalendarioMaestro"), kCalendarioMaestro, QStringLiteral("ClaveCalendario"));
    // Gets no key columns; the index on ClaveCalendario below serves reading all days of one
    // calendar.
    addTable(c, QStringLiteral("CalendarioDetalle"), kCalendarioDetalle, QString());
    addTable(c, QStringLiteral("PlanAsistenciaMaestro"), kPlanAsistenciaMaestro, QStringLiteral("ClavePlan"));
    // ID counts within a plan, so one plan may hold several rows for the same date.
    addTable(c, QStringLiteral("PlanAsistenciaDetalle"), kPlanAsistenciaDetalle, QStringLiteral("ClavePlan, ID"));
    // The key starts with ClavePlan although ID is the first column, so the groups of one plan can
    // be found through the key.
    addTable(c, QStringLiteral("GrupoCalendario"), kGrupoCalendario, QStringLiteral("ClavePlan, ID"));
    addTable(c, QStringLiteral("Periodos"), kPeriodos, QStringLiteral("ID"));
    addTable(c, QStringLiteral("Festivos"), kFestivos, QString());
    // The date is the key and the only column, so inserting a date twice fails.
    addTable(c, QStringLiteral("Fechas"), kFechas, QStringLiteral("Fecha"));

    // Uses the same name as the numbering trigger entry that follows; rename both together.
    c.generators.insert(QStringLiteral("ID_Periodo"), QStringLiteral("CREATE GENERATOR ID_Periodo"));
    // Accounts generate periods but cannot move their numbering; the trigger
    // reads the table to move past keys already held.
    c.numberingTriggers.insert(QStringLiteral("ID_Periodo"),
                               {QString::fromLatin1(db::kNumeracionPeriodos.trigger),
                                db::numberingTriggerSql(db::kNumeracionPeriodos), QStringLiteral("Periodos")});

    c.indexes.insert(QStringLiteral("ID_ClaveCalendarioDetalle"),
                     QStringLiteral("CREATE INDEX ID_ClaveCalendarioDetalle ON CalendarioDetalle (ClaveCalendario)"));
    // Not unique, so it does not stop two holidays from falling on the same date.
    c.indexes.insert(QStringLiteral("ID_Fecha"), QStringLiteral("CREATE INDEX ID_Fecha ON Festivos (Fecha)"));
    // Speed: the engine reads a plan's turns of a date; the key (ClavePlan, ID)
    // does not serve that search.
    c.indexes.insert(QStringLiteral("IX_PlanAsistenciaDetalleFecha"),
                     QStringLiteral("CREATE INDEX IX_PlanAsistenciaDetalleFecha ON PlanAsistenciaDetalle (ClavePlan, Fecha)"));

    QList<Statement> schedules;
    for (const SeedSchedule& s : kSchedules) {
        // Names 22 of the table's 26 columns. The three HorarioDeComidaAbierto columns and
        // ToleranciaSalida are left out and take their default of 0.
        QString sql = QStringLiteral(
            "INSERT INTO Horarios (ClaveHorario, DescripcionHorario, Tipo, Fecha, Entrada, Salida, EntradaComida, "
            "SalidaComida, EntradaAntes, EntradaDespues, SalidaAntes, SalidaDespues, EntradaComidaAntes, "
            "EntradaComidaDespues, SalidaComidaAntes, SalidaComidaDespues, Tolerancia, MinutosPorTrabajar, "
            "MinutosParaComida, SalidaAutomatica, EstanciaMinima, Registros) VALUES (");
        // Collects the values in exactly the order of the column list above; one value too few or
        // too many makes the INSERT fail, and two swapped numbers would go unnoticed.
        QStringList v;
        v << QString::number(s.key) << sqlLiteral(QString::fromUtf8(s.text)) << QString::number(s.tipo)
          << QStringLiteral("'NOW'") << sqlLiteral(QString::fromLatin1(s.entrada)) << sqlLiteral(QString::fromLatin1(s.salida))
          << sqlLiteral(QString::fromLatin1(s.entradaComida)) << sqlLiteral(QString::fromLatin1(s.salidaComida));
        for (int w : s.windows)
            v << QString::number(w);
        // The two fixed zeros are SalidaAutomatica and Registros.
        v << QString::number(s.tolerancia) << QString::number(s.minutosPorTrabajar) << QString::number(s.minutosParaComida)
          << QStringLiteral("0") << QString::number(s.estanciaMinima) << QStringLiteral("0");
        // Each statement carries the schedule's own label, such as "Horario Oficina", and not the
        // table name that the calendar seeds use.
        schedules.append({QString::fromUtf8(s.label), sql + v.join(QStringLiteral(", ")) + QLatin1Char(')')});
    }
    c.seeds.insert(QStringLiteral("Horarios"), schedules);

    QList<Statement> calendars;
    // A calendar's key is its position plus one, so "Rol de Turnos" gets 5. The loop limit of 6
    // must match the number of names, and new names belong at the end, as the week rows below use
    // these keys.
    const char* calendarNames[] = {"Oficina", "Diurno", "Vespertino", "Nocturno", "Rol de Turnos", "Abierto"};
    for (int i = 0; i < 6; ++i)
        calendars.append({QStringLiteral("CalendarioMaestro"),
                          QStringLiteral("INSERT INTO CalendarioMaestro (ClaveCalendario, DescripcionCalendario, Fecha) VALUES (")
                              + QString::number(i + 1) + QStringLiteral(", ") + sqlLiteral(QString::fromUtf8(calendarNames[i]))
                              + QStringLiteral(", 'NOW')")});
    c.seeds.insert(QStringLiteral("CalendarioMaestro"), calendars);

    // Calendar, week, schedule of Monday to Friday; Saturday and Sunday rest (schedule 1).
    const int weeks[][3] = {{1, 1, 2}, {2, 1, 3}, {3, 1, 4}, {4, 1, 5}, {5, 1, 3}, {5, 2, 4}, {5, 3, 5}, {6, 1, 6}};
    // Eight week rows of seven days give 56 statements. The row {5, 2, 4} puts schedule 4 on days
    // 1 to 5 and schedule 1 on days 6 and 7 of week 2 in calendar 5, whose three weeks rotate
    // through schedules 3, 4 and 5. The arguments follow the INSERT's columns, so the schedule
    // w[2] is passed before the week w[1].
    QList<Statement> days;
    for (const auto& w : weeks)
        for (int dia = 1; dia <= 7; ++dia)
            days.append({QStringLiteral("CalendarioDetalle"),
                         QStringLiteral("INSERT INTO CalendarioDetalle (ClaveCalendario, ClaveHorario, Semana, Dia) VALUES (%1, %2, %3, %4)")
                             .arg(w[0])
                             .arg(dia <= 5 ? w[2] : 1)
                             .arg(w[1])
                             .arg(dia)});
    c.seeds.insert(QStringLiteral("CalendarioDetalle"), days);
}

} // namespace tarvex::dbtool
