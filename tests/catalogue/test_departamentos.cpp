// The department catalogue: parent and head lookups, the refused cycles of
// parents, the colours and what a failed lookup leaves behind.
#include "dialogs/catalogue/logic/departamentos.h"
#include "tests/catalogue/catalogue_fixture.h"

using namespace tarvex;
using namespace tarvex::catalogue;

namespace {

// Every test starts from the same seven departments and two employees, so the keys and parents
// used below can be read off the rows here. The tables are emptied first because the tests rely on
// exact row counts and on the next free key being 8.
class DepartamentosTest : public test::CatalogueFixture {
protected:
    void SetUp() override
    {
        CatalogueFixture::SetUp();
        // Six departments: 1 <- 2 <- 3 <- 4 is a chain; 5 stands alone; 6 and 7
        // already name each other (a cycle stored before).
        exec(QStringLiteral("DELETE FROM Departamentos"));
        // A padre of 0 stands for no parent. Row 6 names 7 before 7 is inserted, so this data can
        // be loaded only while ClavePadre is not tied by a foreign key to existing departments.
        const struct {
            int clave;
            const char* nombre;
            int padre;
        } rows[] = {{1, "Dirección General", 0}, {2, "Dirección Comercial", 1}, {3, "Gerencia de Ventas", 2},
                    {4, "Ventas Norte", 3},       {5, "Vigilancia", 0},         {6, "Almacén", 7},
                    {7, "Embarques", 6}};
        for (const auto& r : rows)
            exec(QStringLiteral("INSERT INTO Departamentos (ClaveDepartamento, DescripcionDepartamento, ClavePadre) VALUES (?, ?, ?)"),
                 {r.clave, QString::fromUtf8(r.nombre), r.padre});
        // Ana belongs to department 1 and Luis to department 5, so a user restricted to 5 may find
        // one but not the other. Ana's empty second surname serves the label test.
        exec(QStringLiteral("DELETE FROM Empleados"));
        exec(QStringLiteral("INSERT INTO Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno, ClaveDepartamento) "
                            "VALUES (10, 'Ana', 'Ruiz', '', 1)"));
        exec(QStringLiteral("INSERT INTO Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno, ClaveDepartamento) "
                            "VALUES (11, 'Luis', 'Pérez', 'Soto', 5)"));
        // Taken last, so that events written by a test can be told from older ones; COALESCE gives
        // 0 when the table is empty.
        mark = scalar(QStringLiteral("SELECT COALESCE(MAX(NumEvento), 0) FROM Bitacora")).toInt();
    }

    // Reads the stored parent from the table, not from the controller. A NULL converts to 0 and so
    // counts as no parent too.
    int padre(int clave)
    {
        return scalar(QStringLiteral("SELECT ClavePadre FROM Departamentos WHERE ClaveDepartamento = ?"), {clave}).toInt();
    }
};

} // namespace

TEST_F(DepartamentosTest, ADepartmentIsNeverSavedUnderItselfOrUnderOneOfItsDescendants)
{
    struct Case {
        const char* name;
        int clave;      // 0: a new department after Nuevo
        int padre;
        bool saved;
    };
    // The cases share one set of rows, so each saved one changes the tree for the next. Case three
    // climbs 4, 3, 2, 1 and meets the department being saved; case four then moves 3 directly
    // under 1. In case five the climb from 7 goes to 6 and back to 7 without meeting 5, so the
    // check has to end on a stored loop and still allow the save.
    const Case cases[] = {
        {"its own parent", 1, 1, false},
        {"under its child", 1, 2, false},
        {"under a grandchild three levels down", 1, 4, false},
        {"under its parent's parent", 3, 1, true},
        {"under a department of a stored cycle elsewhere", 5, 7, true},
        {"a new department under the chain", 0, 4, true},
        {"no parent", 4, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so the single message expected after a refusal belongs to this
        // case.
        boxes.messages.clear();
        // A new controller per case loads the rows as the previous case left them and carries over
        // no labels.
        DepartamentosController ctl(env(), state);
        ASSERT_TRUE(ctl.OpenData());
        int clave = c.clave;
        if (clave == 0) {
            ctl.Nuevo();
            // The key is read from the panel after Nuevo, because the later checks need it to find
            // the stored row.
            clave = ctl.panel().claveEdit;
            ctl.setValor(QStringLiteral("DescripcionDepartamento"), QStringLiteral("Ventas Sur"));
        } else {
            ASSERT_TRUE(ctl.BuscaReg(clave));
        }
        const int antes = padre(clave);
        // The lookup fills the label even for a parent that will be refused; the cycle is checked
        // in Guardar. A parent of 0 leaves the label empty.
        ctl.TraeDepartamentoPadre(c.padre);
        EXPECT_EQ(ctl.lblClaveDepartamentoPadre(), c.padre ? QString::number(c.padre) : QString());

        EXPECT_EQ(ctl.Guardar(), c.saved);
        if (c.saved) {
            EXPECT_EQ(padre(clave), c.padre);
            EXPECT_TRUE(boxes.messages.isEmpty());
        } else {
            EXPECT_EQ(padre(clave), antes);
            ASSERT_EQ(boxes.messages.size(), 1);
            EXPECT_EQ(boxes.messages[0].text, kPadreCiclico);
            EXPECT_EQ(boxes.messages[0].icon, ui::MsgIcon::Information);
        }
    }
    // The refusals wrote nothing, the saves one row each.
    EXPECT_EQ(auditRows().size(), 4);
}

// The colours go from the callback to the six colour columns and back through the reloaded list to
// the panel.
TEST_F(DepartamentosTest, ColoursRoundTripThroughTheDatabaseWithoutAuditRow)
{
    DepartamentosController ctl(env(), state);
    ASSERT_TRUE(ctl.OpenData());
    ASSERT_TRUE(ctl.BuscaReg(5));
    EXPECT_EQ(ctl.colorFondo(), kBlanco);   // the table's defaults
    EXPECT_EQ(ctl.colorTexto(), kNegro);
    const int fila = ctl.current();

    // Accepted: the dialog's two colours are stored byte by byte.
    int shown = -1;
    // The callback plays the colour dialog. It gets the current colours by reference, and whatever
    // it leaves in them is stored, so a cancel is simply a callback that changes nothing.
    ctl.colorClick([&](int& fondo, int& texto) {
        shown = fondo;
        // Six different values, so that a swapped channel or a mix-up of background and text would
        // show.
        fondo = colorDeBytes(0x12, 0x34, 0x56);
        texto = colorDeBytes(250, 1, 128);
    });
    EXPECT_EQ(shown, kBlanco);
    QSqlQuery q = db->session().query();
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT Red, Green, Blue, FontRed, FontGreen, FontBlue FROM Departamentos WHERE ClaveDepartamento = 5")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ((QList<int>{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt(),
                          q.value(5).toInt()}),
              (QList<int>{0x12, 0x34, 0x56, 250, 1, 128}));
    // Ends the open read before the test goes on with the same row.
    q.finish();
    // The list was read again and the same row is shown with the stored colours.
    EXPECT_EQ(ctl.current(), fila);
    EXPECT_EQ(ctl.panel().claveLabel, QStringLiteral("5"));
    EXPECT_EQ(ctl.colorFondo(), colorDeBytes(0x12, 0x34, 0x56));
    EXPECT_EQ(ctl.colorTexto(), colorDeBytes(250, 1, 128));
    // listedFields holds field indexes, and each list row has one cell in front of the listed
    // fields, hence the + 1.
    EXPECT_EQ(ctl.rows()[fila][ctl.def().listedFields().indexOf(ctl.def().fieldIndex(QStringLiteral("FontRed"))) + 1].toInt(), 250);

    // Another department shows its own colours; back on 5 they are read again.
    ASSERT_TRUE(ctl.BuscaReg(1));
    EXPECT_EQ(ctl.colorFondo(), kBlanco);
    ASSERT_TRUE(ctl.BuscaReg(5));
    EXPECT_EQ(ctl.colorTexto(), colorDeBytes(250, 1, 128));

    // Cancelled: the same colours are stored again.
    ctl.colorClick([](int&, int&) {});
    EXPECT_EQ(scalar(QStringLiteral("SELECT FontRed FROM Departamentos WHERE ClaveDepartamento = 5")).toInt(), 250);

    // While a new department is prepared the click does nothing; the new one
    // takes the colours on display.
    ctl.Nuevo();
    bool called = false;
    ctl.colorClick([&](int&, int&) { called = true; });
    EXPECT_FALSE(called);
    ctl.setValor(QStringLiteral("DescripcionDepartamento"), QStringLiteral("Nuevo"));
    ASSERT_TRUE(ctl.Guardar());
    // The new key is 8, one above the highest stored key, and 0x56 is the blue of department 5,
    // which was on display when Nuevo was called.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Blue FROM Departamentos WHERE ClaveDepartamento = 8")).toInt(), 0x56);
    // This one audit row comes from Guardar; the two colour clicks stored before it added none.
    EXPECT_EQ(auditRows(), (QList<std::pair<int, QString>>{{29, QStringLiteral("Clave: 8")}}));
}

TEST_F(DepartamentosTest, ParentAndHeadLookupsFillTheLabelsThatAreSaved)
{
    DepartamentosController ctl(env(), state);
    ASSERT_TRUE(ctl.OpenData());
    ASSERT_TRUE(ctl.BuscaReg(3));
    EXPECT_EQ(ctl.lblClaveDepartamentoPadre(), QStringLiteral("2"));
    EXPECT_EQ(ctl.descripcionPadre, QStringLiteral(" Dirección Comercial"));

    struct Case {
        const char* name;
        int padre, empleado;
        const char* lblPadre;
        const char* descripcion;
        const char* lblEmpleado;
        const char* nombre;
    };
    // The cases run on one controller, so the second must clear what the first filled in. The
    // parent text has one blank in front, the employee's two, and a blank follows each of the
    // first two name parts: Ana, Ruiz and an empty surname give "  Ana Ruiz ".
    const Case cases[] = {
        {"both found; an empty second surname leaves a trailing blank", 5, 10, "5", " Vigilancia", "10", "  Ana Ruiz "},
        {"both missing: labels cleared", 99, 99, "", "", "", ""},
        {"key 0", 0, 11, "", "", "11", "  Luis Pérez Soto"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctl.TraeDepartamentoPadre(c.padre);
        ctl.TraeEmpleado(c.empleado);
        EXPECT_EQ(ctl.lblClaveDepartamentoPadre(), QString::fromUtf8(c.lblPadre));
        EXPECT_EQ(ctl.descripcionPadre, QString::fromUtf8(c.descripcion));
        EXPECT_EQ(ctl.lblClaveEmpleado(), QString::fromUtf8(c.lblEmpleado));
        EXPECT_EQ(ctl.nombreEmpleado, QString::fromUtf8(c.nombre));
    }
    // What is saved comes from the labels.
    ctl.clavePadreEdit = 4;   // typed, not loaded
    ASSERT_TRUE(ctl.Guardar());
    // The last case left the parent label empty and the head label at 11. The 4 in the edit field
    // had no lookup, so 0 is stored.
    EXPECT_EQ(padre(3), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Titular FROM Departamentos WHERE ClaveDepartamento = 3")).toInt(), 11);
}

TEST_F(DepartamentosTest, ARestrictedUserLooksUpOnlyHisOwnRowsAndKeepsStoredOnes)
{
    // Set before the controller is built, so the restriction holds from the first read on.
    state.iClaveDepartamentoUsuario = 5;
    exec(QStringLiteral("UPDATE Departamentos SET Titular = 10 WHERE ClaveDepartamento = 4"));
    DepartamentosController ctl(env(), state);
    ASSERT_TRUE(ctl.OpenData());
    EXPECT_EQ(ctl.rows().size(), 7u);   // the catalogue itself lists every row

    // A stored parent and head outside the restriction stay as they are, unnamed.
    ASSERT_TRUE(ctl.BuscaReg(4));
    // The keys stay in the labels although the names cannot be read. Guardar stores what the
    // labels hold, so clearing them here would wipe the parent 3 and the head 10.
    EXPECT_EQ(ctl.lblClaveDepartamentoPadre(), QStringLiteral("3"));
    EXPECT_TRUE(ctl.descripcionPadre.isEmpty());
    EXPECT_EQ(ctl.lblClaveEmpleado(), QStringLiteral("10"));
    EXPECT_TRUE(ctl.nombreEmpleado.isEmpty());
    ASSERT_TRUE(ctl.Guardar());
    EXPECT_EQ(padre(4), 3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Titular FROM Departamentos WHERE ClaveDepartamento = 4")).toInt(), 10);

    // Typed lookups find only the user's own department and its employees.
    ctl.TraeDepartamentoPadre(1);
    EXPECT_TRUE(ctl.lblClaveDepartamentoPadre().isEmpty());
    ctl.TraeDepartamentoPadre(5);
    EXPECT_EQ(ctl.lblClaveDepartamentoPadre(), QStringLiteral("5"));
    ctl.TraeEmpleado(10);
    EXPECT_TRUE(ctl.lblClaveEmpleado().isEmpty());
    ctl.TraeEmpleado(11);
    EXPECT_EQ(ctl.lblClaveEmpleado(), QStringLiteral("11"));
}

// A lookup that finds no row clears its label, but one that fails must leave it alone, or a lost
// connection would change what the next save stores.
TEST_F(DepartamentosTest, AFailedLookupIsLoggedAndShownAndKeepsWhatIsSaved)
{
    DepartamentosController ctl(env(), state);
    ASSERT_TRUE(ctl.OpenData());
    ASSERT_TRUE(ctl.BuscaReg(3));
    ctl.TraeEmpleado(10);
    conn->close();
    ctl.TraeDepartamentoPadre(5);
    ctl.TraeEmpleado(11);
    ctl.TraeColor(3);
    // TraeColor reads the same table as the parent lookup, so its message is the first one again.
    EXPECT_EQ(boxes.texts(), (QStringList{kErrorLeerDepartamentos, kErrorLeerEmpleados, kErrorLeerDepartamentos}));
    // The 2 came from BuscaReg and the 10 from the lookup before the connection was closed; the
    // failed lookups of 5 and 11 changed neither.
    EXPECT_EQ(ctl.lblClaveDepartamentoPadre(), QStringLiteral("2"));
    EXPECT_EQ(ctl.lblClaveEmpleado(), QStringLiteral("10"));
    const QString text = logText();
    EXPECT_TRUE(text.contains(QStringLiteral("|Departamentos|Error al leer la tabla Departamentos|Error: |")));
    EXPECT_TRUE(text.contains(QStringLiteral("|Departamentos|Error al leer la tabla Empleados|Error: |")));
    // The window goes on working once the connection is back.
    ASSERT_TRUE(conn->ConnectDB());
    ASSERT_TRUE(ctl.Guardar());
    EXPECT_EQ(padre(3), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Titular FROM Departamentos WHERE ClaveDepartamento = 3")).toInt(), 10);
}

TEST_F(DepartamentosTest, AFailedColourUpdateIsLoggedQuietlyAndTheStoredColoursComeBack)
{
    DepartamentosController ctl(env(), state);
    ASSERT_TRUE(ctl.OpenData());
    ASSERT_TRUE(ctl.BuscaReg(5));
    // This changes the colours held by the controller only; UpdateColor is what writes them to the
    // table.
    ctl.setColores(colorDeBytes(1, 2, 3), kNegro);
    conn->close();
    EXPECT_FALSE(ctl.UpdateColor(5));
    EXPECT_TRUE(boxes.messages.isEmpty());
    EXPECT_TRUE(logText().contains(QStringLiteral("|Catálogo de Departamentos|Error al modificar el Color en la DB|Error: |")));
    // The red value 1 never reached the table, which still holds the 255 of the default
    // background.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Red FROM Departamentos WHERE ClaveDepartamento = 5")).toInt(), 255);
}
