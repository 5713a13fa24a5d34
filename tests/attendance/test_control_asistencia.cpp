// The attendance control list read from a small database: status words of
// days with attendance rows, plan turns, holidays and incidents; the user's
// restriction; employees with missing name parts; the overtime cap with its
// audit row; writes that fail leave the row as it was.
#include "attendance/logic/checadas_empleado.h"
#include "attendance/logic/control_asistencia.h"
#include "attendance/ui/aplicar_incidencia_dialog.h"
#include "attendance/ui/control_asistencia_window.h"
#include "platform/grid/gridview.h"
#include "tests/attendance/engine_fixture.h"
#include "tests/support/services_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>

using namespace tarvex;
using namespace tarvex::attendance;

namespace {

// Fixture for the tests below: SetUp lays down shared turns, a plan and a department, each test
// adds its own employees, day rows and incidents through the helpers, and the result is read back
// as a list, a window grid or plain SQL. Rows must be in place before control() is queried or a
// window is built, because both read the database at that moment.
class ControlTest : public test::EngineTest {
protected:
    void SetUp() override
    {
        // Runs first because the next lines already use the inherited db() and testDb().
        EngineTest::SetUp();
        // The date comes from the database server, so the "past", "today" and "future" cases count
        // from its clock and not from that of the test process. RDB$DATABASE has a single row,
        // which makes this a one-value query.
        hoy = db().scalar(QStringLiteral("SELECT CURRENT_DATE FROM RDB$DATABASE")).toDate();
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs with
        // offsets from an invalid date.
        ASSERT_TRUE(hoy.isValid());
        svc = std::make_unique<test::ServicesFixture>(testDb(), QStringLiteral("control"));
        // Set for all the tests here; two of them later count the Bitacora rows that the windows'
        // writes leave behind.
        svc->state.iBitacora = 1;
        // Turns 901 to 903 and plan 91 are available to every test. A test that needs other hours
        // adds its own turn, and 904 has different hours in the two tests that define it, so don't
        // move it here.
        horario(901, "08:00", "17:00", "13:00", "14:00", {60, 60, 60, 240, 30, 30, 30, 30}, 10, 480, 60);
        horarioTipo(902, 3, 0);          // rest day
        horarioTipo(903, 2, 0, 1);       // attendance control, one mark
        plan(91);
        // Gives DescripcionDepartamento something to show for employees put in 97; rows of
        // employees left out of it are expected with an empty description.
        insert(QStringLiteral("Departamentos"), {{QStringLiteral("ClaveDepartamento"), 97},
                                                 {QStringLiteral("DescripcionDepartamento"), QStringLiteral("PLANTA")}});
    }

    // An attendance row of employee 1 (or `empleado`) on `fecha`.
    void asistencia(int num, const QDate& fecha, const char* se, const char* ss, int tipo = 0, int horarioClave = 901,
                    int empleado = 1, int tiempoExtra = 0)
    {
        // The minute of Entrada is the row number, so row 2 gets 08:02. Both marks are stored
        // whatever the status letters say: with "N" the time is still in the table, and the list
        // has to hide it. MinutosTrabajados agrees with the marks: 08:05 to 17:02 is 8 h 57 min,
        // that is 537. ClavePlan is 91 even for an employee on another plan.
        insert(QStringLiteral("Asistencia"), {{QStringLiteral("NumAsistencia"), num},
                                              {QStringLiteral("ClaveEmpleado"), empleado},
                                              {QStringLiteral("Tipo"), tipo},
                                              {QStringLiteral("ClavePlan"), 91},
                                              {QStringLiteral("ClaveHorario"), horarioClave},
                                              {QStringLiteral("Fecha"), fecha},
                                              {QStringLiteral("Entrada"), QDateTime(fecha, QTime(8, num % 60))},
                                              {QStringLiteral("Salida"), QDateTime(fecha, QTime(17, 0))},
                                              {QStringLiteral("RegistroEntrada"), QDateTime(fecha, QTime(8, 5))},
                                              {QStringLiteral("RegistroSalida"), QDateTime(fecha, QTime(17, 2))},
                                              {QStringLiteral("StatusEntrada"), QString::fromLatin1(se)},
                                              {QStringLiteral("StatusSalida"), QString::fromLatin1(ss)},
                                              {QStringLiteral("MinutosTrabajados"), 537},
                                              {QStringLiteral("TiempoExtra"), tiempoExtra}});
    }
    // Puts catalogue key `clave` into the slot letter `ranura` of one employee and date. The row
    // number comes from the generator, so repeated calls don't collide; nothing here clears a slot
    // that is already taken.
    void incidencia(const QDate& fecha, const char* ranura, int clave, int empleado = 1)
    {
        sql(QStringLiteral("INSERT INTO Incidencias (NumIncidencia, Incidencia, ClaveIncidencia, ClaveEmpleado, "
                           "FechaIncidencia) VALUES (GEN_ID(NumIncidencia, 1), ?, ?, ?, ?)"),
            {QString::fromLatin1(ranura), clave, empleado, fecha});
    }
    // The only weekly period: the generated ones are removed.
    void periodo(const QDate& ini, const QDate& fin, int num = 51)
    {
        // With the table emptied first, no other period can contain the date looked up, so
        // TraePeriodo and the windows have to find this one or none.
        sql(QStringLiteral("DELETE FROM Periodos"));
        insert(QStringLiteral("Periodos"), {{QStringLiteral("ID"), num},
                                            {QStringLiteral("NumPeriodo"), num},
                                            {QStringLiteral("TipoPeriodo"), 0},
                                            {QStringLiteral("FechaINI"), ini},
                                            {QStringLiteral("FechaFIN"), fin}});
    }
    // Builds a new object per call, so a change to svc->state made just before the call is what
    // the query works with. The restriction test relies on this.
    ControlAsistencia control() { return ControlAsistencia(db(), svc->state, svc->log, svc->audit); }
    // NumPeriodo only has to be non-zero, since OpenDataRegistros returns nothing for 0. The rows
    // are bounded by the two dates, both included: today-20 to today+2 gives 23 dates.
    FiltroControl filtro(const QDate& ini, const QDate& fin)
    {
        FiltroControl f;
        f.NumPeriodo = 1;
        f.FechaINI = ini;
        f.FechaFIN = fin;
        return f;
    }
    // "status" of each row of an employee and date, in list order.
    static QStringList estados(const ListaControl& l, int empleado, const QDate& fecha)
    {
        // A row whose status is blank adds an empty string, so {""} means "one row without a
        // status" and an empty list means "no row at all".
        QStringList out;
        for (int i = 0; i < int(l.filas.size()); ++i)
            if (l.valor(i, QStringLiteral("ClaveEmpleado")).toInt() == empleado
                && l.valor(i, QStringLiteral("Fecha")).toDate() == fecha)
                out << l.valor(i, QStringLiteral("Status")).toString();
        return out;
    }
    static QSet<int> empleados(const ListaControl& l)
    {
        // A set, because an employee comes back once per date and turn while the callers only ask
        // who is listed.
        QSet<int> s;
        for (int i = 0; i < int(l.filas.size()); ++i)
            s.insert(l.valor(i, QStringLiteral("ClaveEmpleado")).toInt());
        return s;
    }

    QDate hoy;
    // Held by pointer because it can be built only in SetUp, once the base fixture has its
    // database.
    std::unique_ptr<test::ServicesFixture> svc;
};

// Records what the incident dialog tells its opener's row.
class FilaRegistrada : public QObject, public FilaIncidenciaTarget {
public:
    // Keeps just the slot and the short description, in call order: applying gives "A=FINJ" and
    // removing gives "A=". A write that fails must add nothing.
    void PonIncidenciaEnFila(const QString& ranura, const QString& corta, const QString&, const QVariant&) override
    {
        llamadas << ranura + QLatin1Char('=') + corta;
    }
    QStringList llamadas;
};

// One case owns one date. All the cases share employee 1 and a single query, so two cases with the
// same `dia` would mix their rows.
struct Caso {
    const char* nombre;
    int dia;   // days from the server's today
    // Inserts whatever the case needs on the date it is given; it runs before the list is opened.
    std::function<void(const QDate&)> prepara;
    QStringList estados;   // the statuses of employee 1's rows on that date
    const char* tipo;      // the day kind of the first row
};

} // namespace

TEST_F(ControlTest, StatusWordsOfThePeriodFromTheOneQuery)
{
    empleado(1, 91);
    // Cases with an attendance row need no planned turn, because the row stands for it; those
    // without one call planDia. Status and day kind are judged apart: at -13 the status is
    // "Descanso Trabajado" while the kind stays "Festivo". The holiday at -15 is entered twice and
    // must still give one row. A future vacation is named from slot A, but from slot B the status
    // is "?".
    const Caso casos[] = {
        {"both marks", -20, [this](const QDate& d) { asistencia(1, d, "S", "S"); }, {"Asistencia"}, "Normal"},
        {"entry only", -19, [this](const QDate& d) { asistencia(2, d, "S", "N"); }, {"Sin Salida"}, "Normal"},
        {"exit only", -18, [this](const QDate& d) { asistencia(3, d, "N", "S"); }, {"Sin Entrada"}, "Normal"},
        {"planned turn, nothing registered", -17, [this](const QDate& d) { planDia(91, d, 901); }, {"Falta"},
         "Normal"},
        {"planned rest day", -16, [this](const QDate& d) { planDia(91, d, 902); }, {"Descanso"}, "Descanso"},
        {"holiday, entry only", -15,
         [this](const QDate& d) { festivo(d); festivo(d, 1); asistencia(4, d, "S", "N"); }, {"Festivo"},
         "Festivo"},
        {"holiday, both marks", -14, [this](const QDate& d) { festivo(d); asistencia(5, d, "S", "S"); },
         {"Festivo Trabajado"}, "Festivo"},
        {"rest day worked wins over the holiday", -13,
         [this](const QDate& d) { festivo(d); asistencia(6, d, "S", "S", 3, 902); }, {"Descanso Trabajado"},
         "Festivo"},
        {"absence incident in slot B wins over the marks", -12,
         [this](const QDate& d) { asistencia(7, d, "S", "S"); incidencia(d, "B", 13); }, {"Falta"}, "Normal"},
        {"day justified in slot A", -11, [this](const QDate& d) { planDia(91, d, 901); incidencia(d, "A", 9); },
         {"Falta Justificada"}, "Normal"},
        {"entry justified", -10,
         [this](const QDate& d) { asistencia(8, d, "N", "S"); incidencia(d, "C", 2); },
         {"Entrada Justificada"}, "Normal"},
        {"attendance control, one mark is enough", -9,
         [this](const QDate& d) { asistencia(9, d, "S", "N", 2, 903); }, {"Asistencia"},
         "Control de Asistencia"},
        {"two turns, each with its own status", -8,
         [this](const QDate& d) { asistencia(10, d, "S", "S"); asistencia(40, d, "S", "N"); },
         {"Asistencia", "Sin Salida"}, "Normal"},
        {"vacation in slot A", -7, [this](const QDate& d) { planDia(91, d, 901); incidencia(d, "A", 200); },
         {"Vacaciones"}, "Vacaciones"},
        {"today, nothing registered", 0, [this](const QDate& d) { planDia(91, d, 901); }, {""}, "Normal"},
        {"future vacation in slot A", 1, [this](const QDate& d) { planDia(91, d, 901); incidencia(d, "A", 200); },
         {"Vacaciones"}, "Vacaciones"},
        {"future vacation in slot B", 2, [this](const QDate& d) { planDia(91, d, 901); incidencia(d, "B", 200); },
         {"?"}, "Normal"},
    };
    // All the dates are filled before the one query, so a case that disturbed another date would
    // show up there.
    for (const Caso& c : casos)
        c.prepara(hoy.addDays(c.dia));

    const auto lista = control().OpenDataRegistros(filtro(hoy.addDays(-20), hoy.addDays(2)));
    ASSERT_TRUE(lista);
    for (const Caso& c : casos) {
        const QDate fecha = hoy.addDays(c.dia);
        // Turns of one date may come in either order when their planned times tie.
        QStringList obtenidos = estados(*lista, 1, fecha), esperados = c.estados;
        obtenidos.sort();
        esperados.sort();
        EXPECT_EQ(obtenidos, esperados) << c.nombre;
        // Only the first row of the date is compared, which is why it breaks out: a day with two
        // turns has one expected kind. No employee check is needed with just employee 1 in the
        // table. A date without rows has already failed the status comparison above.
        for (int i = 0; i < int(lista->filas.size()); ++i)
            if (lista->valor(i, QStringLiteral("Fecha")).toDate() == fecha) {
                EXPECT_EQ(lista->valor(i, QStringLiteral("Tipo")).toString(), QString::fromUtf8(c.tipo)) << c.nombre;
                break;
            }
    }
    // Every date of the period once per employee with no turn: 23 dates, one of them with two turns.
    EXPECT_EQ(lista->filas.size(), size_t(24));
    // The slot's data travels with the row.
    const int num = lista->campo(QStringLiteral("NumAsistencia"));
    // Row 7 is the day with incident 13 in slot B and nothing in slot A, so one row shows both a
    // filled and an empty slot.
    for (const QVariantList& fila : lista->filas)
        if (fila[num].toInt() == 7) {
            EXPECT_EQ(fila[lista->campo(QStringLiteral("DescripcionIncidenciaCortaB"))].toString(), QStringLiteral("FINJ"));
            EXPECT_EQ(fila[lista->campo(QStringLiteral("IBTipo"))].toInt(), 3);
            // An empty slot reads as -1 and not as 0, so code that tests the type can tell it from
            // a real one.
            EXPECT_EQ(fila[lista->campo(QStringLiteral("IATipo"))].toInt(), -1);
            // The 537 minutes stored by asistencia(): 8 x 60 = 480, and 57 remain.
            EXPECT_EQ(fila[lista->campo(QStringLiteral("HorasTrabajadas"))].toString(), QStringLiteral("08:57"));
        }
}

TEST_F(ControlTest, RowsInEmployeeDateAndTurnOrderWithTheirNames)
{
    horario(904, "14:00", "22:00", "18:00", "18:30", {60, 60, 60, 240, 30, 30, 30, 30}, 10, 480, 30);
    // Employee 5 is inserted before employee 2, so the expected order can't come from the order of
    // insertion.
    empleado(5, 91, {{QStringLiteral("ClaveDepartamento"), 97}});
    empleado(2, 91);
    const QDate d = hoy.addDays(-5);
    // Employee 5's afternoon turn is stored before his morning one; employee 2
    // has two planned turns that day, the later one stored first.
    asistencia(1, d, "S", "N", 0, 904, 5);
    // Row 1 (turn 904) has Entrada 08:01 and row 2 (turn 901) has 08:02, yet 901 is expected
    // first. The order therefore follows the turn, neither the row number nor the stored Entrada.
    asistencia(2, d, "S", "S", 0, 901, 5);
    planDia(91, d.addDays(1), 904);
    planDia(91, d.addDays(1), 901);
    festivo(d.addDays(1));
    // An incident belongs to an employee and a date, not to a turn, so "IS" is expected on both of
    // employee 5's rows of that day and on neither of employee 2's.
    incidencia(d, "A", 9, 5);

    const auto lista = control().OpenDataRegistros(filtro(d, d.addDays(1)));
    ASSERT_TRUE(lista);
    QStringList filas;
    for (int i = 0; i < int(lista->filas.size()); ++i) {
        auto v = [&](const char* campo) { return lista->valor(i, QLatin1String(campo)).toString(); };
        // Eight fields joined by single spaces, so an empty field leaves its space behind. "2 d 0
        // Sin Plan P91  " has no turn description (two spaces after 0) and neither department nor
        // incident (two at the end).
        filas << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                     .arg(v("ClaveEmpleado"), lista->valor(i, QStringLiteral("Fecha")).toDate() == d ? "d" : "d+1",
                          v("ClaveHorario"), v("DescripcionHorario"), v("Tipo"), v("DescripcionPlan"),
                          v("DescripcionDepartamento"), v("DescripcionIncidenciaCortaA"));
    }
    // Employee 2 has no day rows: one row per date from the plan (the
    // employee with no turn on d lists the date once).
    const QStringList esperadas = {
        QStringLiteral("2 d 0  Sin Plan P91  "),
        QStringLiteral("2 d+1 901 H901 Festivo P91  "),
        QStringLiteral("2 d+1 904 H904 Festivo P91  "),
        QStringLiteral("5 d 901 H901 Normal P91 PLANTA IS"),
        QStringLiteral("5 d 904 H904 Normal P91 PLANTA IS"),
        QStringLiteral("5 d+1 901 H901 Festivo P91 PLANTA "),
        QStringLiteral("5 d+1 904 H904 Festivo P91 PLANTA "),
    };
    // Compared unsorted, since the order is part of what is tested.
    EXPECT_EQ(filas, esperadas);
}

// The pairs the list is made of, checked against one statement that joins
// them the plain way (employees x dates, their day rows, else their plan's
// turns): the same rows for the whole list and for a filtered one; and the
// marks and lunch minutes of a day row, a lunch past midnight included.
TEST_F(ControlTest, RowsAreTheEmployeeDatePairsWithTheirDayRowsElseTheirPlanTurns)
{
    // In this test 904 is a night turn that crosses midnight, with its lunch from 23:30 to 00:30
    // crossing it too.
    horario(904, "22:00", "06:00", "23:30", "00:30", {60, 60, 60, 240, 30, 30, 30, 30}, 10, 420, 60);
    plan(92);
    empleado(1, 91, {{QStringLiteral("ClaveDepartamento"), 97}});
    empleado(2, 92);
    // Plan 0 means no plan: the employee must still get a row for each date, with turn 0.
    empleado(3, 0);
    empleado(4, 91, {{QStringLiteral("Status"), 2}});   // "Baja": not listed
    const QDate d = hoy.addDays(-6);
    // Plan 91 gets one turn a day. Plan 92 gets two on d and d+2 (i = 0 and 2) and one on d+1 and
    // d+3, so the number of turns varies from day to day.
    for (int i = 0; i < 4; ++i) {
        planDia(91, d.addDays(i), 901);
        if (i % 2 == 0)
            planDia(92, d.addDays(i), 904);
        planDia(92, d.addDays(i), 901);
    }
    asistencia(1, d, "S", "S");
    // Employee 2 has two day rows on d+1, where his plan has a single turn. The day rows replace
    // the plan's turns for that date and are not added to them.
    asistencia(2, d.addDays(1), "S", "N", 0, 904, 2);
    asistencia(3, d.addDays(1), "S", "S", 0, 901, 2);
    // An attendance row must not bring employee 4 back into the list; his status keeps him out.
    asistencia(4, d.addDays(2), "S", "S", 0, 901, 4);
    // asistencia() writes no lunch marks, so they are added here to row 2. The return from lunch
    // is dated d+2, the day after the row's own date, and the seconds matter for the minute count
    // checked below.
    sql(QStringLiteral("UPDATE Asistencia SET RegistroEntradaComida = ?, RegistroSalidaComida = ?, "
                       "StatusEntradaComida = 'S', StatusSalidaComida = 'S', RegistroEntrada = ? WHERE NumAsistencia = 2"),
        {QDateTime(d.addDays(1), QTime(23, 41, 30)), QDateTime(d.addDays(2), QTime(0, 37, 10)),
         QDateTime(d.addDays(1), QTime(21, 58, 45))});
    // A holiday changes the day's kind and must neither add nor remove a row.
    festivo(d.addDays(3));

    // Builds the expected pairs straight from the tables. The plan is joined only where
    // A.NumAsistencia is null, so a date with day rows takes no turn from the plan, and COALESCE
    // gives 0 where there is neither. `condicion` is appended after the WHERE clause, so it has to
    // begin with " AND".
    auto referencia = [this](const QDate& ini, const QDate& fin, const QString& condicion) {
        QStringList out;
        QSqlQuery q;
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda returns a
        // list.
        EXPECT_TRUE(db().select(
            q,
            QStringLiteral("SELECT E.ClaveEmpleado, F.Fecha, A.NumAsistencia, COALESCE(A.ClaveHorario, PD.ClaveHorario, 0) "
                           "FROM Empleados E JOIN Fechas F ON F.Fecha BETWEEN ? AND ? "
                           "LEFT JOIN Asistencia A ON A.ClaveEmpleado = E.ClaveEmpleado AND A.Fecha = F.Fecha "
                           "LEFT JOIN PlanAsistenciaDetalle PD ON A.NumAsistencia IS NULL AND PD.ClavePlan = E.ClavePlan "
                           "AND PD.Fecha = F.Fecha WHERE E.Status = 0")
                + condicion,
            {ini, fin}));
        while (q.next())
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(q.value(0).toInt())
                       .arg(q.value(1).toDate().toString(Qt::ISODate))
                       .arg(q.value(2).toInt())
                       .arg(q.value(3).toInt());
        // The statement has no ORDER BY, so both sides are sorted as text before they are
        // compared. Duplicates stay in, so a row listed twice still fails.
        out.sort();
        return out;
    };
    // Same four fields and format as `referencia`, so the two lists can be compared as they are. A
    // null NumAsistencia becomes 0 on both sides.
    auto pares = [](const ListaControl& l) {
        QStringList out;
        for (int i = 0; i < int(l.filas.size()); ++i)
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(l.valor(i, QStringLiteral("ClaveEmpleado")).toInt())
                       .arg(l.valor(i, QStringLiteral("Fecha")).toDate().toString(Qt::ISODate))
                       .arg(l.valor(i, QStringLiteral("NumAsistencia")).toInt())
                       .arg(l.valor(i, QStringLiteral("ClaveHorario")).toInt());
        out.sort();
        return out;
    };
    const auto todo = control().OpenDataRegistros(filtro(d, d.addDays(3)));
    ASSERT_TRUE(todo);
    EXPECT_EQ(pares(*todo), referencia(d, d.addDays(3), QString()));
    // Employee 1: a row a date; 2: two turns on d and d+2, two day rows on
    // d+1, one turn on d+3; 3, without plan: a row a date.
    EXPECT_EQ(todo->filas.size(), size_t(4 + (2 + 2 + 2 + 1) + 4));

    FiltroControl f = filtro(d, d.addDays(3));
    // Among the listed employees only number 1 was put in 97, so the filtered list should come
    // down to his four dates.
    f.filtro.fClaveDepartamento = 97;
    const auto depto = control().OpenDataRegistros(f);
    ASSERT_TRUE(depto);
    EXPECT_EQ(pares(*depto), referencia(d, d.addDays(3), QStringLiteral(" AND E.ClaveDepartamento = 97")));

    // Employee 2's night turn: marks as times of day, lunch of 55 minutes
    // past midnight (whole minutes, as the engine counts them).
    int fila = -1;
    for (int i = 0; i < int(todo->filas.size()); ++i)
        if (todo->valor(i, QStringLiteral("NumAsistencia")).toInt() == 2)
            fila = i;
    // Stops here if row 2 is missing, since -1 would be used as an index below.
    ASSERT_GE(fila, 0);
    // The marks come back as times of day with their seconds and without the date, even the
    // 00:37:10 that belongs to the next day.
    EXPECT_EQ(todo->valor(fila, QStringLiteral("RegistroEntrada")), QVariant(QTime(21, 58, 45)));
    EXPECT_EQ(todo->valor(fila, QStringLiteral("RegistroEntradaComida")), QVariant(QTime(23, 41, 30)));
    EXPECT_EQ(todo->valor(fila, QStringLiteral("RegistroSalidaComida")), QVariant(QTime(0, 37, 10)));
    // The table does hold 17:02 for this exit, but its status is "N", so the list must give no
    // value.
    EXPECT_FALSE(todo->valor(fila, QStringLiteral("RegistroSalida")).isValid());
    // From 23:41:30 to 00:37:10 is 55 min 40 s. Dropping the seconds of the difference gives 55,
    // while subtracting the clock minutes (23:41 to 00:37) would give 56; these marks tell the two
    // apart.
    EXPECT_EQ(todo->valor(fila, QStringLiteral("MinutosDeComida")).toString(), QStringLiteral("00:55"));
    // Entrada is the day row's own 08:02, not the 22:00 of turn 904.
    EXPECT_EQ(todo->valor(fila, QStringLiteral("Entrada")), QVariant(QTime(8, 2)));
    // The turn registered at 21:58 on that date sorts after the 08:00 one.
    EXPECT_EQ(todo->valor(fila - 1, QStringLiteral("NumAsistencia")).toInt(), 3);
}

TEST_F(ControlTest, EmployeesWithoutPlanOrNamePartsAreListed)
{
    empleado(2, 0, {{QStringLiteral("Nombre"), QStringLiteral("ANA")}, {QStringLiteral("ApellidoMaterno"), QVariant()}});
    // A null first name and an empty surname must both drop out of the full name. In SQL, joining
    // text with a null makes the whole result null, so each part has to be handled before it is
    // joined.
    empleado(3, 91, {{QStringLiteral("Nombre"), QVariant()}, {QStringLiteral("ApellidoPaterno"), QString()}});
    const QDate d = hoy.addDays(-3);
    const auto lista = control().OpenDataRegistros(filtro(d, d));
    ASSERT_TRUE(lista);
    ASSERT_EQ(lista->filas.size(), size_t(2));
    // No stray space where the missing part would be: "ANA P", and just "M" for employee 3.
    EXPECT_EQ(lista->valor(0, QStringLiteral("Nombre")).toString(), QStringLiteral("ANA P"));
    EXPECT_EQ(lista->valor(0, QStringLiteral("Status")).toString(), QStringLiteral("Sin Plan"));
    EXPECT_EQ(lista->valor(1, QStringLiteral("Nombre")).toString(), QStringLiteral("M"));

    // The name filter finds them by the parts they have.
    FiltroControl f = filtro(d, d);
    // Lower case with spaces around it, against a stored "ANA": the filter has to trim and ignore
    // case. Employee 3 has a null first name and must simply not match.
    f.filtro.fNombre = QStringLiteral(" ana ");
    const auto porNombre = control().OpenDataRegistros(f);
    ASSERT_TRUE(porNombre);
    EXPECT_EQ(empleados(*porNombre), QSet<int>({2}));
}

TEST_F(ControlTest, RestrictionKeysNarrowTheList)
{
    empleado(1, 91, {{QStringLiteral("ClaveDepartamento"), 7}});
    empleado(2, 91, {{QStringLiteral("ClaveDepartamento"), 8}});
    empleado(3, 91, {{QStringLiteral("ClaveDepartamento"), 7}, {QStringLiteral("ClavePuesto"), 3}});
    const QDate d = hoy.addDays(-3);
    // 0 in a field means no restriction or no filter. In the third case the user is limited to
    // department 7 and filters by 8: the restriction wins and the filter is dropped, so 1 and 3
    // are listed and not employee 2.
    struct {
        const char* nombre;
        int restriccion;
        int filtroDepto;
        int claveEmpleado;
        QSet<int> esperados;
    } casos[] = {
        {"no restriction", 0, 0, 0, {1, 2, 3}},
        {"restricted, no filter", 7, 0, 0, {1, 3}},
        {"restricted, filter names another department", 7, 8, 0, {1, 3}},
        {"restricted, one employee outside", 7, 0, 2, {}},
        {"restricted, one employee inside", 7, 0, 3, {3}},
    };
    for (const auto& c : casos) {
        // Has to be set before control() is called below, which hands the state to the query.
        svc->state.iClaveDepartamentoUsuario = c.restriccion;
        FiltroControl f = filtro(d, d);
        f.filtro.fClaveDepartamento = c.filtroDepto;
        f.fClaveEmpleado = c.claveEmpleado;
        const auto lista = control().OpenDataRegistros(f);
        // No list and an empty list count the same here: either way the user sees no employee.
        EXPECT_EQ(lista ? empleados(*lista) : QSet<int>(), c.esperados) << c.nombre;
    }
}

TEST_F(ControlTest, PeriodLookupAndNoPeriod)
{
    sql(QStringLiteral("DELETE FROM Periodos"));
    // Number 0 is how TraePeriodo reports that no period contains the date.
    EXPECT_EQ(control().TraePeriodo(hoy).NumPeriodo, 0);
    periodo(hoy.addDays(-3), hoy.addDays(3));
    const PeriodoSemanal p = control().TraePeriodo(hoy);
    EXPECT_EQ(p.NumPeriodo, 51);
    EXPECT_EQ(p.FechaINI, hoy.addDays(-3));
    // Without a chosen period nothing is read.
    empleado(1, 91);
    FiltroControl f = filtro(hoy, hoy);
    // The dates are valid and an employee exists, so the refusal can come only from the period
    // number.
    f.NumPeriodo = 0;
    EXPECT_FALSE(control().OpenDataRegistros(f));
}

TEST_F(ControlTest, WindowCapsAuthorizedOvertimeAndKeepsRowWhenTheWriteFails)
{
    empleado(1, 91);
    periodo(hoy.addDays(-3), hoy.addDays(3));
    // 105 minutes of overtime, 01:45, is the most that can be authorized on this row; row 2 has
    // none.
    asistencia(1, hoy.addDays(-2), "S", "S", 0, 901, 1, 105);
    asistencia(2, hoy.addDays(-1), "S", "S");
    // The constructor finds the period that contains today and loads its rows, so the period and
    // the attendance have to be stored by now.
    ControlAsistenciaWindow w(*svc->services);
    EXPECT_EQ(w.NumPeriodo(), 51);
    EXPECT_EQ(w.lblPeriodo->text(), QStringLiteral("Período: 51 Semanal"));
    grid::GridModel& m = w.cxGrid->model();
    ASSERT_EQ(m.sourceRowCount(), 7);
    // The period starts at today-3 and there is one row a day, so index 1 is today-2 (row number
    // 1) and index 2 is today-1. The assertion below confirms the position before anything is
    // typed.
    const int fila = 1, sinExtra = 2, col = m.columnIndex(QStringLiteral("TiempoExtraAutorizado"));
    ASSERT_EQ(m.value(fila, QStringLiteral("NumAsistencia")).toInt(), 1);

    // 02:30 is 150 minutes, over the 105 worked, so both the grid and the table end at 105
    // (01:45), with one audit row for the change.
    w.tiempoExtraTecleado(fila, QStringLiteral("02:30"));
    EXPECT_EQ(m.value(fila, col).toString(), QStringLiteral("01:45"));
    EXPECT_EQ(count(QStringLiteral("SELECT TiempoExtraAutorizado FROM Asistencia WHERE NumAsistencia = 1")), 105);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bitacora WHERE ClaveConcepto = 10")), 1);

    // With no overtime the cap is 0, so 01:00 becomes 00:00. The stored value stays 0 and no
    // second audit row is written.
    w.tiempoExtraTecleado(sinExtra, QStringLiteral("01:00"));
    EXPECT_EQ(m.value(sinExtra, col).toString(), QStringLiteral("00:00"));
    EXPECT_EQ(count(QStringLiteral("SELECT TiempoExtraAutorizado FROM Asistencia WHERE NumAsistencia = 2")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bitacora WHERE ClaveConcepto = 10")), 1);

    // A write that fails leaves the row, the stored value and the audit trail alone.
    svc->connection.close();
    // 00:30 is under the cap, so it would be accepted if the write worked; only the closed
    // connection can keep the row at 01:45. The counts below still reach the database, so they
    // don't go through svc->connection.
    w.tiempoExtraTecleado(fila, QStringLiteral("00:30"));
    EXPECT_EQ(m.value(fila, col).toString(), QStringLiteral("01:45"));
    EXPECT_TRUE(svc->logText().contains(QStringLiteral("|Control de Asistencia|Error actualizar el Tiempo Extra Autorizado|")));
    EXPECT_EQ(count(QStringLiteral("SELECT TiempoExtraAutorizado FROM Asistencia WHERE NumAsistencia = 1")), 105);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bitacora WHERE ClaveConcepto = 10")), 1);
}

TEST_F(ControlTest, IncidentDialogWritesTheSlotAndTheRowOnlyOnSuccess)
{
    empleado(1, 91);
    const QDate d = hoy.addDays(-2);
    periodo(hoy.addDays(-3), hoy.addDays(3));
    planDia(91, d, 901);
    incidencia(d, "A", 9);
    ControlAsistenciaWindow w(*svc->services);
    FilaRegistrada fila;
    // LIST joins all the keys found with commas, so a slot left with two rows would read like
    // "7,13" and fail the comparison. No row gives null, which becomes an empty string.
    auto slotA = [&] {
        return db().scalar(QStringLiteral("SELECT LIST(ClaveIncidencia) FROM Incidencias WHERE ClaveEmpleado = 1 "
                                          "AND FechaIncidencia = ? AND Incidencia = 'A'"),
                           {d}).toString();
    };
    // Makes a new dialog per step for the same employee, date and slot, so nothing chosen in one
    // step carries over. ptr_Frame is a plain pointer: `fila` has to outlive the dialogs, and it
    // gathers the calls of all the steps.
    auto dialogo = [&] {
        auto dlg = std::make_unique<AplicarIncidenciaDialog>(*svc->services, &w);
        dlg->Opcion = QStringLiteral("ControlAsistencia");
        dlg->ptr_Frame = &fila;
        dlg->ClaveEmpleado = 1;
        dlg->Incidencia = QStringLiteral("A");
        dlg->Fecha = d;
        return dlg;
    };
    // Shown by its short description: removal needs no choice.
    {
        auto dlg = dialogo();
        // With BuscaPor::Corta the key argument is 0 and the text decides: "IS" resolves to
        // incident 9.
        dlg->TraeIncidencia(0, QStringLiteral("IS"), BuscaPor::Corta);
        EXPECT_EQ(dlg->lblClave->text(), QStringLiteral("9"));
        EXPECT_EQ(dlg->lblTipo->text(), QStringLiteral("Justifica Día"));
        dlg->btnSuprimirClick();
    }
    EXPECT_EQ(slotA(), QString());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bitacora WHERE ClaveConcepto = 6 AND "
                                   "Referencia = 'Suprimió Incidencia: 9 del Empleado: 1'")),
              1);
    // Applying replaces whatever the slot holds.
    incidencia(d, "A", 7);
    // A refused incident leaves the slot as it was.
    const char* dias[] = {"AplicaLunes", "AplicaMartes", "AplicaMiercoles", "AplicaJueves", "AplicaViernes",
                          "AplicaSabado", "AplicaDomingo"};
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, hence the -1: a Wednesday is 3 and picks
    // dias[2], "AplicaMiercoles". The column can't be fixed, because `d` moves with the day the
    // test runs.
    const QString aplica = QString::fromLatin1(dias[d.dayOfWeek() - 1]);
    // A column name can't be bound as a parameter, so it is put into the text. Turning off this
    // one weekday is enough to have incident 13 refused on `d`.
    sql(QStringLiteral("UPDATE CatalogoIncidencias SET %1 = 0 WHERE ClaveIncidencia = 13").arg(aplica));
    {
        auto dlg = dialogo();
        dlg->TraeIncidencia(13, QString(), BuscaPor::Clave);
        dlg->btnAplicarClick();
    }
    EXPECT_EQ(slotA(), QStringLiteral("7"));
    // The refusal has to be told to the user; the list is checked before last() because last() on
    // an empty list is undefined.
    ASSERT_FALSE(svc->boxes.messages.isEmpty());
    EXPECT_NE(svc->boxes.messages.last().text, QStringLiteral("Regla válida"));
    // Allows the weekday again, so the next step differs from the refused one in this flag alone.
    sql(QStringLiteral("UPDATE CatalogoIncidencias SET %1 = 1 WHERE ClaveIncidencia = 13").arg(aplica));
    {
        auto dlg = dialogo();
        dlg->TraeIncidencia(13, QString(), BuscaPor::Clave);
        dlg->btnAplicarClick();
    }
    EXPECT_EQ(slotA(), QStringLiteral("13"));
    // "A=" is from the removal and "A=FINJ" from this apply; the refused attempt in between told
    // the row nothing.
    EXPECT_EQ(fila.llamadas, QStringList({"A=", "A=FINJ"}));
    // A failing insert keeps the slot as it was (the delete is rolled back).
    {
        auto dlg = dialogo();
        dlg->TraeIncidencia(5, QString(), BuscaPor::Clave);
        // The 300-character note provokes the failure. By then the slot's old row has been deleted
        // inside the transaction, so 13 is still there afterwards only thanks to the rollback.
        dlg->mmObservaciones->setPlainText(QString(300, QLatin1Char('x')));
        dlg->btnAplicarClick();
    }
    EXPECT_EQ(slotA(), QStringLiteral("13"));
    EXPECT_EQ(fila.llamadas, QStringList({"A=", "A=FINJ"})) << "the row changed after a failed write";
    EXPECT_TRUE(svc->logText().contains(QStringLiteral("|Incidencias|Error al actualizar el Horario en la DB|")));
    // Unknown key: the message, nothing shown.
    {
        auto dlg = dialogo();
        dlg->TraeIncidencia(999, QString(), BuscaPor::Clave);
        EXPECT_EQ(dlg->lblClave->text(), QString());
        ASSERT_FALSE(svc->boxes.messages.isEmpty());
        EXPECT_EQ(svc->boxes.messages.last().text, QStringLiteral("La clave de la Incidencia 999 no ha sido registrada"));
    }
}

// A key typed into "Clave: " and never looked up (no Enter, no choice from
// the list) is looked up by "Aplicar": one not registered gives the
// lookup's message and the dialog stays open with the slot untouched; a
// registered one is what gets applied, not the incident shown before.
TEST_F(ControlTest, IncidentDialogLooksUpATypedKeyBeforeApplying)
{
    empleado(1, 91);
    const QDate d = hoy.addDays(-2);
    periodo(hoy.addDays(-3), hoy.addDays(3));
    planDia(91, d, 901);
    ControlAsistenciaWindow w(*svc->services);
    // "abc" is not a number and is looked up as 0, which is why its message names incident 0. " 13
    // " has to be accepted despite its spaces.
    const struct {
        const char* tecleada;
        const char* mensaje;   // nullptr: applied without a message
        const char* ranura;    // the slot's key afterwards
    } casos[] = {
        {"abc", "La clave de la Incidencia 0 no ha sido registrada", "9"},
        {"999", "La clave de la Incidencia 999 no ha sido registrada", "9"},
        {" 13 ", nullptr, "13"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tecleada);
        // Each case starts again from incident 9 in the slot and an empty message list, so what is
        // checked below comes from this case alone.
        sql(QStringLiteral("DELETE FROM Incidencias"));
        incidencia(d, "A", 9);
        svc->boxes.messages.clear();
        FilaRegistrada fila;
        AplicarIncidenciaDialog dlg(*svc->services, &w);
        dlg.Opcion = QStringLiteral("ControlAsistencia");
        dlg.ptr_Frame = &fila;
        dlg.ClaveEmpleado = 1;
        dlg.Incidencia = QStringLiteral("A");
        dlg.Fecha = d;
        // Leaves 9 as the incident shown. If "Aplicar" used it instead of the typed key, the last
        // case would end with 9 and not 13.
        dlg.TraeIncidencia(0, QStringLiteral("IS"), BuscaPor::Corta);   // what the slot holds
        // The dialog has to be visible first: on one that was never shown, the check that it
        // closed would pass without proving anything.
        dlg.show();
        // Changes the text as typing would, without Enter or a choice from the list, so the lookup
        // is still pending when "Aplicar" is clicked.
        dlg.cbClave->setCurrentText(QString::fromLatin1(c.tecleada));
        dlg.btnAplicarClick();
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT LIST(ClaveIncidencia) FROM Incidencias WHERE ClaveEmpleado = 1 "
                                             "AND FechaIncidencia = ? AND Incidencia = 'A'"),
                              {d})
                      .toString(),
                  QString::fromLatin1(c.ranura));
        if (c.mensaje) {
            // Compares the whole list, so a second message on top of the lookup's would fail too.
            EXPECT_EQ(svc->boxes.texts(), QStringList{QString::fromLatin1(c.mensaje)});
            EXPECT_TRUE(dlg.isVisible()) << "the dialog stays open to choose another key";
            EXPECT_TRUE(fila.llamadas.isEmpty());
        } else {
            EXPECT_FALSE(dlg.isVisible());
            EXPECT_EQ(fila.llamadas, QStringList{QStringLiteral("A=FINJ")});
        }
    }
}

TEST_F(ControlTest, PunchesOfOneEmployeeBetweenTwoDates)
{
    horario(905, "22:00", "06:00", "02:00", "02:30", {60, 60, 60, 240, 30, 30, 30, 30}, 10, 480, 30);
    plan(92);
    empleado(1, 92);
    // A fixed date, since the punches below are written as literal text and nothing here depends
    // on today.
    const QDate d(2025, 3, 3);
    planDia(92, d, 905);
    planDia(92, d.addDays(1), 905);
    ASSERT_TRUE(punch(1, "2025-03-03 21:55"));
    ASSERT_TRUE(punch(1, "2025-03-04 06:03"));
    // A night turn opens both days from the row's date.
    const auto fechas = fechasRegistros(d, true, QTime(22, 0), QTime(6, 0));
    EXPECT_EQ(fechas.second, d.addDays(1));
    // Same hours, but with the flag off the range stays on one day: the hours by themselves don't
    // extend it.
    EXPECT_EQ(fechasRegistros(d, false, QTime(22, 0), QTime(6, 0)).second, d);
    ChecadasEmpleado c(db(), svc->log);
    auto filas = c.OpenData(QStringLiteral("1"), fechas.first, fechas.second);
    ASSERT_TRUE(filas);
    ASSERT_EQ(filas->size(), size_t(2));
    // The second punch is the exit on the following morning, so the rows come in time order across
    // midnight.
    EXPECT_EQ((*filas)[1][1].toTime(), QTime(6, 3));
    EXPECT_EQ((*filas)[0][3].toString(), QStringLiteral("Activo"));
    // With both ends on `d` the 06:03 exit falls outside, leaving the 21:55 entry. This is why a
    // night turn needs the extra day.
    EXPECT_EQ(c.OpenData(QStringLiteral("1"), d, d)->size(), size_t(1));
    // A key that is not a number gives an empty list, not a failed call.
    EXPECT_TRUE(c.OpenData(QStringLiteral("x"), d, d.addDays(1))->empty());
}

TEST_F(ControlTest, WindowShowsAWeekBuiltByTheEngine)
{
    // JUAN has a null maternal surname and LUIS an empty paternal one, so both kinds of missing
    // part go through the window.
    const char* nombres[][3] = {{"MARÍA", "LÓPEZ", "GARCÍA"}, {"JUAN", "PÉREZ", nullptr}, {"ROSA", "MÉNDEZ", "RUIZ"},
                                {"LUIS", "", "TORRES"}};
    for (int e = 1; e <= 4; ++e)
        empleado(e, 91, {{QStringLiteral("Nombre"), QString::fromUtf8(nombres[e - 1][0])},
                        {QStringLiteral("ApellidoPaterno"), QString::fromUtf8(nombres[e - 1][1])},
                        {QStringLiteral("ApellidoMaterno"), nombres[e - 1][2] ? QVariant(QString::fromUtf8(nombres[e - 1][2])) : QVariant()},
                        {QStringLiteral("ClaveDepartamento"), 97}});
    const QDate ini = hoy.addDays(-6);
    periodo(ini, hoy);
    // Runs to d = 7, the day after the period ends, so every date of the week has a turn. Day 5 is
    // the rest day.
    for (int d = 0; d <= 7; ++d)
        planDia(91, ini.addDays(d), d == 5 ? 902 : 901);
    festivo(ini.addDays(2));
    // Stops before day 6, which is today, so today has a planned turn and no punches; its status
    // is expected blank, not "Falta". The rest day is skipped too.
    for (int d = 0; d < 6; ++d) {
        if (d == 5)
            continue;
        const QString f = ini.addDays(d).toString(Qt::ISODate);
        for (int e = 1; e <= 4; ++e) {
            if (e == 3 && d == 1)
                continue;   // absent
            // Turn 901 starts at 08:00, so employee 2 arrives 25 minutes late each day and the
            // others 5 minutes early.
            const char* entrada = e == 2 ? "08:25" : "07:55";
            ASSERT_TRUE(punch(e, (f + QLatin1Char(' ') + QLatin1String(entrada)).toLatin1().constData()));
            // Employee 4 gets no exit on day 3, which is the "Sin Salida" case below.
            if (!(e == 4 && d == 3)) {
                ASSERT_TRUE(punch(e, (f + QStringLiteral(" 18:10")).toLatin1().constData()));
            }
        }
    }
    // Employee 1 has both marks on day 4 as well. Incident 9 turns a day without marks into "Falta
    // Justificada", but here the status stays "Asistencia" and the incident shows only in its own
    // column.
    incidencia(ini.addDays(4), "A", 9, 1);

    ControlAsistenciaWindow w(*svc->services);
    w.resize(1360, 640);
    grid::GridModel& m = w.cxGrid->model();
    // Four employees by seven days, one turn a day: 28 rows.
    ASSERT_EQ(m.sourceRowCount(), 4 * 7);
    // Finds the row by employee and date, so the checks don't depend on the grid's order; -1 if
    // there is none.
    auto fila = [&](int e, int d) {
        for (int i = 0; i < m.sourceRowCount(); ++i)
            if (m.value(i, QStringLiteral("ClaveEmpleado")).toInt() == e
                && m.value(i, QStringLiteral("Fecha")).toDate() == ini.addDays(d))
                return i;
        return -1;
    };
    // One cell for each kind of day built above, `d` counted from the start of the period: absence
    // on day 1, holiday worked on day 2, missing exit on day 3, rest on day 5, today on day 6.
    const struct {
        int e, d;
        const char* status;
    } casos[] = {{1, 0, "Asistencia"}, {3, 1, "Falta"}, {1, 2, "Festivo Trabajado"}, {4, 3, "Sin Salida"},
                 {1, 4, "Asistencia"}, {2, 5, "Descanso"}, {2, 6, ""}};
    for (const auto& c : casos)
        EXPECT_EQ(m.value(fila(c.e, c.d), QStringLiteral("Status")).toString(), QString::fromUtf8(c.status))
            << c.e << " " << c.d;
    EXPECT_NE(m.value(fila(2, 0), QStringLiteral("Retardo")).toString(), QStringLiteral("00:00"));
    EXPECT_EQ(m.value(fila(2, 0), QStringLiteral("Nombre")).toString(), QStringLiteral("JUAN PÉREZ"));
    EXPECT_EQ(m.value(fila(1, 4), QStringLiteral("IncidenciaA")).toString(), QStringLiteral("IS"));
    EXPECT_EQ(w.lblNavegador->text(), QStringLiteral("1 de 28"));

    // The window is shown and saved as an image only when this variable names a folder; a normal
    // run ends with the checks above.
    const QString dir = qEnvironmentVariable("TARVEX_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        w.show();
        // Lets the pending layout and paint events run before the window is grabbed.
        QApplication::processEvents();
        w.grab().save(QDir(dir).filePath(QStringLiteral("control-asistencia.png")));
    }
}
