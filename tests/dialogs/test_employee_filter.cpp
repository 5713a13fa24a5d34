// The employee filter's lookups: restriction refusals, key 0, unknown keys,
// failed reads, and the nine fields "Aplicar filtro" writes.
#include "dialogs/logic/employee_filter.h"
#include "tests/dialogs/filter_fixture.h"
#include "tests/support/tarvex_dev.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace tarvex;
using namespace tarvex::dialogs;

namespace {

// Gives each restricted catalogue two rows, one that a restricted user may choose and one to be
// refused: departments 864 and 865, positions 862 and 867, branches 863 and 868, cost centres 866
// and 869. Plans need only 861, as no restriction applies to them.
class EmployeeFilterTest : public test::FilterTest {
protected:
    void SetUp() override
    {
        // Must come first: it sets the database pointer that session() dereferences.
        FilterTest::SetUp();
        auto& s = session();
        // SetUp runs before each test on a shared database, so the rows are upserted; plain
        // inserts would meet the rows of the test before.
        test::upsert(s, "PlanAsistenciaMaestro", {"ClavePlan", "DescripcionPlan"}, {861, "Plan Oficinas"});
        test::upsert(s, "Departamentos", {"ClaveDepartamento", "DescripcionDepartamento"}, {864, "Ventas"});
        test::upsert(s, "Departamentos", {"ClaveDepartamento", "DescripcionDepartamento"}, {865, "Almacén"});
        test::upsert(s, "Puestos", {"ClavePuesto", "DescripcionPuesto"}, {862, "Cajero"});
        test::upsert(s, "Puestos", {"ClavePuesto", "DescripcionPuesto"}, {867, "Chofer"});
        test::upsert(s, "Sucursales", {"ClaveSucursal", "DescripcionSucursal"}, {863, "Sucursal Centro"});
        test::upsert(s, "Sucursales", {"ClaveSucursal", "DescripcionSucursal"}, {868, "Sucursal Oriente"});
        test::upsert(s, "CentrosDeCosto", {"ClaveCentroDeCosto", "DescripcionCentroDeCosto"}, {866, "Producción"});
        test::upsert(s, "CentrosDeCosto", {"ClaveCentroDeCosto", "DescripcionCentroDeCosto"}, {869, "Mantenimiento"});
    }
};

// One lookup by a user whose four restriction keys are department 864,
// position 862, branch 863 and cost centre 866 (or none), starting from a
// line that already shows a confirmed key.
struct LookupCase {
    // Shown by SCOPED_TRACE when a check of this case fails.
    const char* name;
    bool restricted;
    CatalogoFiltro catalogo;
    // Must be an existing key the user may choose, since the test asserts that confirming it
    // succeeds.
    int previous;          // key confirmed before (0: none)
    int clave;             // key looked up
    // Compared with the whole list of boxes, so a text here means exactly one box.
    const char* message;   // expected box ("" none)
    const char* clave_after;
    const char* descripcion_after;
};

// The rows pin the order of the checks. Key 0 clears the line without a box, even for a restricted
// user. The restriction comes next, before the catalogue is read, so a restricted user asking for
// 99999 is told about department 864 and not that the key is unknown. A refusal keeps the
// confirmed line (864 "Ventas" survives a try at 865), whereas an unknown key empties it.
const LookupCase kLookups[] = {
    {"own department", true, CatalogoFiltro::Departamento, 0, 864, "", "864", "Ventas"},
    {"other department refused", true, CatalogoFiltro::Departamento, 864, 865,
     "Solo puede definir empleados del departamento 864", "864", "Ventas"},
    {"department 0 clears", true, CatalogoFiltro::Departamento, 864, 0, "", "", ""},
    {"other position refused", true, CatalogoFiltro::Puesto, 862, 867, "Solo puede definir empleados del puesto 862",
     "862", "Cajero"},
    {"position 0 clears", true, CatalogoFiltro::Puesto, 862, 0, "", "", ""},
    {"other branch refused", true, CatalogoFiltro::Sucursal, 863, 868, "Solo puede definir empleados de la Sucursal 863",
     "863", "Sucursal Centro"},
    {"branch 0 clears", true, CatalogoFiltro::Sucursal, 863, 0, "", "", ""},
    {"other cost centre refused", true, CatalogoFiltro::CentroDeCosto, 866, 869,
     "Solo puede definir empleados del Centro de Costo 866", "866", "Producción"},
    {"cost centre 0 clears", true, CatalogoFiltro::CentroDeCosto, 866, 0, "", "", ""},
    {"refused before the key is looked up", true, CatalogoFiltro::Departamento, 0, 99999,
     "Solo puede definir empleados del departamento 864", "", ""},
    {"plans are never restricted", true, CatalogoFiltro::Plan, 0, 861, "", "861", "Plan Oficinas"},
    {"unknown plan", true, CatalogoFiltro::Plan, 861, 99, "La clave del Plan de Asistencia 99 no ha sido registrada", "",
     ""},
    {"free user, any department", false, CatalogoFiltro::Departamento, 864, 865, "", "865", "Almacén"},
    {"unknown department", false, CatalogoFiltro::Departamento, 864, 99999,
     "La clave de departamento 99999 no ha sido registrada", "", ""},
    {"unknown position", false, CatalogoFiltro::Puesto, 0, 99999, "La clave de puesto 99999 no ha sido registrada", "",
     ""},
    {"unknown branch", false, CatalogoFiltro::Sucursal, 0, 99999, "La clave de sucursal 99999 no ha sido registrada",
     "", ""},
    {"unknown cost centre", false, CatalogoFiltro::CentroDeCosto, 0, 99999,
     "La clave de centro de costo 99999 no ha sido registrada", "", ""},
};

TEST_F(EmployeeFilterTest, LookupsFollowTheRestrictionAndTheCatalogue)
{
    for (const LookupCase& c : kLookups) {
        SCOPED_TRACE(c.name);
        // A new login state has no restriction keys, which is what makes the user of the
        // unrestricted cases free.
        core::LoginState user;
        if (c.restricted) {
            user.iClaveDepartamentoUsuario = 864;
            user.iClavePuestoUsuario = 862;
            user.iClaveSucursalUsuario = 863;
            user.iClaveCentroDeCostoUsuario = 866;
        }
        // Boxes of its own for each case, so texts don't pile up. Confirming the previous key
        // reports here too, so the comparison below also shows that this step opened no box.
        ui::RecordingMessageBoxes seen;
        EmployeeFilter f(session(), user, *log, seen);
        if (c.previous) {
            // A failure here ends the whole test, not just this case, and the later rows are not
            // tried.
            ASSERT_TRUE(f.trae(c.catalogo, c.previous));
        }
        // Typing comes before the lookup, as in the window, and it alone confirms nothing.
        f.setCaja(c.catalogo, QString::number(c.clave));
        // The result is not checked here; the boxes and the line's three texts tell the outcome.
        f.trae(c.catalogo, c.clave);

        const QStringList expected = *c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{};
        EXPECT_EQ(seen.texts(), expected);
        EXPECT_EQ(f.linea(c.catalogo).clave, QString::fromUtf8(c.clave_after));
        EXPECT_EQ(f.linea(c.catalogo).descripcion, QString::fromUtf8(c.descripcion_after));
        // The box keeps what the user typed unless a key was confirmed.
        EXPECT_EQ(f.linea(c.catalogo).caja, QString::number(c.clave));
    }
}

// Key 0 answers false just like the unknown 99: it clears a line elsewhere, but it is no plan.
TEST_F(EmployeeFilterTest, TraePlanAnswersWhetherThePlanExists)
{
    EmployeeFilter f(session(), login, *log, boxes);
    EXPECT_TRUE(f.TraePlan(861));
    EXPECT_FALSE(f.TraePlan(0));
    EXPECT_FALSE(f.TraePlan(99));
}

// Separates the typed text of a line from its confirmed key. cargaClaves confirms 864 and 862; the
// later 867 and 863 reach only the boxes. The result therefore keeps position 862 and has no
// branch.
TEST_F(EmployeeFilterTest, AplicarWritesOnlyConfirmedKeys)
{
    EmployeeFilter f(session(), login, *log, boxes);
    FiltroEmpleados stored;
    stored.fClaveDepartamento = 864;
    stored.fClavePuesto = 862;
    f.cargaClaves(stored);
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_EQ(f.linea(CatalogoFiltro::Departamento).descripcion, QStringLiteral("Ventas"));

    // Typed, never confirmed: the previous position stays in the filter.
    f.setCaja(CatalogoFiltro::Puesto, QStringLiteral("867"));
    f.setCaja(CatalogoFiltro::Sucursal, QStringLiteral("863"));

    // The key texts go through whole-number reading, so " 10.9" becomes 10 and "abc" becomes 0,
    // while the name keeps its surrounding spaces.
    const FiltroEmpleados out = f.aplicar(QStringLiteral(" 10.9"), QStringLiteral("abc"), 1, QStringLiteral(" López "));
    // Starts from a default filter, so a field not set below must come out at its default; that
    // covers the branch that was typed but not confirmed.
    FiltroEmpleados expected;
    expected.fClaveEmpleadoINI = 10;
    expected.fClaveEmpleadoFIN = 0;
    expected.fStatus = 1;
    expected.fNombre = QStringLiteral(" López ");
    expected.fClaveDepartamento = 864;
    expected.fClavePuesto = 862;
    EXPECT_EQ(out, expected);
}

// Loading stored keys passes through the same restriction as typing them. Branch 868 is refused
// for a user tied to 863, and since the line was empty before, applying the filter then gives 0
// and the stored key is gone.
TEST_F(EmployeeFilterTest, AStoredKeyOutsideTheRestrictionIsRefusedWhenShown)
{
    login.iClaveSucursalUsuario = 863;
    EmployeeFilter f(session(), login, *log, boxes);
    FiltroEmpleados stored;
    stored.fClaveSucursal = 868;
    f.cargaClaves(stored);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Solo puede definir empleados de la Sucursal 863")});
    EXPECT_EQ(f.aplicar({}, {}, 0, {}).fClaveSucursal, 0);
}

TEST_F(EmployeeFilterTest, AFailedLookupIsLoggedAndChangesNothing)
{
    // A database of its own, because dropping a table in the shared one would break the other
    // tests.
    auto broken = test::TestDatabase::create(QStringLiteral("sinpuestos"));
    ASSERT_TRUE(broken);
    ASSERT_TRUE(broken->session().exec(QStringLiteral("DROP TABLE Puestos")));
    EmployeeFilter f(broken->session(), login, *log, boxes);
    f.setCaja(CatalogoFiltro::Puesto, QStringLiteral("3"));
    // A failed read must stay distinct from an unknown key: both leave the line empty, but this
    // one opens no box and writes to the log.
    EXPECT_FALSE(f.trae(CatalogoFiltro::Puesto, 3));
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_TRUE(f.linea(CatalogoFiltro::Puesto).clave.isEmpty());
    const QStringList lines = logLines();
    // Has to be an ASSERT, as lines[0] below needs an element to exist.
    ASSERT_EQ(lines.size(), 1);
    // The match stops at the last separator, leaving the wording of the engine's error open.
    EXPECT_TRUE(lines[0].contains(QStringLiteral("|Filtrar Empleados|Error al leer la tabla Puestos|Error: |")))
        << qPrintable(lines[0]);
}

TEST(WholeNumber, TextsOfTheKeyBoxes)
{
    // Surrounding spaces are ignored and fractions are cut toward zero, so -3.5 gives -3 and not
    // -4. Text that is no number gives 0, and so does 1e30, which doesn't fit an int.
    const struct {
        const char* text;
        int value;
    } cases[] = {{"", 0}, {"  ", 0}, {"12", 12}, {" 7 ", 7}, {"12.9", 12}, {"-3.5", -3}, {"x1", 0}, {"1e30", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(numeroEntero(QString::fromUtf8(c.text)), c.value) << c.text;
}

} // namespace

// tarvex-dev scenario: what the employee filter and the period filter give
// their windows for given choices, each in its block.
TEST(EscenarioFiltros, ConditionsEmployeesAndTheChosenPeriod)
{
    // Employees 1 and 2 get no Status and count as 0, the value the filter uses unless told
    // otherwise. Department 5 therefore finds employee 1 but not 3, whose Status is 2. Asking for
    // employee 2 together with department 5 still finds 2, although that employee is in department
    // 6.
    const test::SalidaDev r = test::escenarioDev("hoy 2025-03-10\n"
            "empleado 1 ClaveDepartamento=5\n"
            "empleado 2 ClaveDepartamento=6\n"
            "empleado 3 ClaveDepartamento=5 Status=2\n"
            "filtroempleados departamento=5\n"
            "filtroempleados status=2\n"
            "filtroempleados empleado=2 departamento=5\n"
            "filtroempleados nombre=empl desde=1 hasta=1\n"
            "filtroperiodo 0 2025 2025-03-05\n"
            "filtroperiodo 4 2025 2025-03-05\n");
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString& out = r.out;
    // The weekly periods the creation generated: as many as it made for 2025.
    QString bloques = out.mid(out.indexOf(QStringLiteral("# Filtro de")));
    // The pattern wants a first digit from 1 to 9, so a count of zero is not masked: the weekly
    // block fails if no periods were generated, and the special block's 0 is still compared.
    bloques.replace(QRegularExpression(QStringLiteral("Periodos: [1-9][0-9]*")), QStringLiteral("Periodos: N"));
    // Compared as exact text, one block per filter line of the scenario and in the same order. 5
    // March 2025 is a Wednesday, so its weekly period runs from Monday the 3rd to Sunday the 9th.
    // The special block ignores that date: it ends at the scenario's now, 10 March 12:00, and
    // starts six days earlier, on 4 March 12:00.
    EXPECT_EQ(bloques.toStdString(),
              QStringLiteral("# Filtro de Empleados\n"
                             "Condiciones: WHERE E.Status = ? AND E.ClaveDepartamento = ?\n"
                             "Valores: 0, 5\n"
                             "Empleados: 1\n"
                             "# Filtro de Empleados\n"
                             "Condiciones: WHERE E.Status = ?\n"
                             "Valores: 2\n"
                             "Empleados: 3\n"
                             // The finder's one employee wins over the filter's keys.
                             "# Filtro de Empleados\n"
                             "Condiciones: WHERE E.Status = ? AND E.ClaveEmpleado = ?\n"
                             "Valores: 0, 2\n"
                             "Empleados: 2\n"
                             "# Filtro de Empleados\n"
                             "Condiciones: WHERE E.Status = ? AND UPPER(COALESCE(E.Nombre, '') || ' ' || "
                             "COALESCE(E.ApellidoPaterno, '') || ' ' || COALESCE(E.ApellidoMaterno, '')) LIKE ? "
                             "ESCAPE '\\' AND E.ClaveEmpleado BETWEEN ? AND ?\n"
                             "Valores: 0, %EMPL%, 1, 1\n"
                             "Empleados: 1\n"
                             // The generated weekly period that holds the date.
                             "# Filtro por Periodo\n"
                             "Periodos: N\n"
                             "Del: 03/03/2025 00:00\n"
                             "Al: 09/03/2025 00:00\n"
                             "NumPeriodo: 9\n"
                             "Período: 9 Semanal\n"
                             // No special period: six days up to the scenario's now.
                             "# Filtro por Periodo\n"
                             "Periodos: 0\n"
                             "Del: 04/03/2025 12:00\n"
                             "Al: 10/03/2025 12:00\n"
                             "NumPeriodo: 0\n"
                             "Período: 0 Especial\n")
                  .toStdString());
}

// A scenario "login" with restriction keys: the filter lists only the
// employees of the login's department, whatever the filter asks, until a
// "login" without keys.
TEST(EscenarioFiltros, ALoginWithRestrictionKeysNarrowsTheItemsAfterIt)
{
    // Under the login tied to department 6, the open filter gives 2 and 3. Asking for department 5
    // gives nobody, because the restriction is added to the request and doesn't replace it.
    const test::SalidaDev r = test::escenarioDev("hoy 2025-03-10\n"
            "empleado 1 ClaveDepartamento=5\n"
            "empleado 2 ClaveDepartamento=6\n"
            "empleado 3 ClaveDepartamento=6\n"
            "login ClaveDepartamento=6\n"
            "filtroempleados\n"
            "filtroempleados departamento=5\n"
            "login\n"
            "filtroempleados\n");
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QStringList empleados;
    // The block headings also contain "Empleados" but start with "#", so they are passed over. An
    // empty result still prints its label with the trailing space and is kept as an entry.
    for (const QString& l : r.out.split(QLatin1Char('\n')))
        if (l.startsWith(QStringLiteral("Empleados: ")))
            empleados << l;
    EXPECT_EQ(empleados, QStringList({QStringLiteral("Empleados: 2, 3"), QStringLiteral("Empleados: "),
                                      QStringLiteral("Empleados: 1, 2, 3")}))
        << r.out.toStdString();

    // The key is spelled ClaveDepartamento, so this name must be rejected with code 2; if it were
    // ignored, the scenario would go on with an unrestricted login.
    const test::SalidaDev malo = test::escenarioDev("login Departamento=6\n");
    EXPECT_EQ(malo.code, 2);
}
