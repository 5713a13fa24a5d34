// Pickers: rows under the user's restriction, what a double click does for
// each option, the empty grid, the closed opener, repeated list entries,
// placement and the log lines of a failed list.
#include "dialogs/logic/picker.h"
#include "dialogs/ui/picker_dialog.h"
#include "platform/grid/gridview.h"
#include "tests/dialogs/dialogs_fixture.h"
#include "tests/support/services_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <QComboBox>
#include <QLineEdit>
#include <QScreen>
#include <QPushButton>
#include <QTreeView>

using namespace tarvex;
using namespace tarvex::dialogs;

namespace {

// Zero means no restriction on that field. The order is department, position, branch and cost
// centre, so {2, 3, 0, 0} asks for department 2 and position 3.
struct Restriccion {
    int depto = 0, puesto = 0, sucursal = 0, centro = 0;
};

// The catalogue and employee rows are shared by the whole suite, while fx is built anew for each
// test. A restriction, a log line or a message box left by one test therefore does not reach the
// next through fx.
class Pickers : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. The expected keys in the tests follow from
    // these four employees: 1, 2 and 4 are in department 2, 2 and 3 hold position 3, and 3 alone
    // is in branch 2.
    static void SetUpTestSuite()
    {
        db::Session& s = test::TestDatabase::shared().session();
        for (int k = 1; k <= 3; ++k)
            s.execInTransaction(QStringLiteral("INSERT INTO CentrosDeCosto (ClaveCentroDeCosto, DescripcionCentroDeCosto) VALUES (?, ?)"),
                                {k, QStringLiteral("Centro %1").arg(k)});
        //                   key  name      paterno  materno   d  p  s  c
        test::addEmpleado(s, 1, "Ana", "Lopez", "Ruiz", 2, 1, 1, 1);
        test::addEmpleado(s, 2, "Juan", "Perez", "Soto", 2, 3, 1, 2);
        test::addEmpleado(s, 3, "Mariana", "Diaz", "Luna", 3, 3, 2, 1);
        // A null QVariant of type QString stores NULL and not an empty text. The search for "vega"
        // and the full-name test both need a surname that is really missing.
        test::addEmpleado(s, 4, "Luis", "Vega", QVariant(QMetaType(QMetaType::QString)), 2, 1, 1, 1);
        s.execInTransaction(QStringLiteral("INSERT INTO UsuariosSistema (Login, Password, Nombre, ApellidoPaterno, ApellidoMaterno, Nivel) "
                                           "VALUES ('ana', 'x', 'Ana', 'Lopez', 'Ruiz', 1)"));
    }

    // Writes the four fields each time, so a zero also clears what an earlier case had set. Call
    // it before open(), because the rows are read while the picker is being opened.
    void restrict(const Restriccion& r)
    {
        fx.state.iClaveDepartamentoUsuario = r.depto;
        fx.state.iClavePuestoUsuario = r.puesto;
        fx.state.iClaveSucursalUsuario = r.sucursal;
        fx.state.iClaveCentroDeCostoUsuario = r.centro;
    }

    // A picker with a name box waits for a search, so the text is set and OpenData() is called
    // here. The others are already filled once they are constructed. Either way the caller gets a
    // picker with its rows loaded, and it is not shown yet.
    std::unique_ptr<PickerDialog> open(const QString& cls, const QString& nombre = QString())
    {
        const PickerDef* def = pickerDef(cls);
        EXPECT_NE(def, nullptr) << cls.toStdString();
        auto dlg = std::make_unique<PickerDialog>(*fx, *def);
        if (dlg->nombreEdit()) {
            dlg->nombreEdit()->setText(nombre);
            EXPECT_TRUE(dlg->OpenData());
        }
        return dlg;
    }

    // Reads the key column by source row, in the order the model holds the rows. The const_cast is
    // needed because grid() is called on a dialog that came in as const.
    static QList<int> keys(const PickerDialog& dlg)
    {
        QList<int> out;
        const grid::GridModel& m = const_cast<PickerDialog&>(dlg).grid()->model();
        for (int r = 0; r < m.sourceRowCount(); ++r)
            out << m.value(r, dlg.def().keyField).toInt();
        return out;
    }

    // The text is placed right after FROM, so it may carry a condition: "Paises WHERE
    // ClaveContinente = 8" counts the countries of one continent.
    int count(const QString& table)
    {
        return fx.connection.session().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }

    test::ServicesFixture fx;
};

// Every picker lists its rows for a restricted user; only the organisation
// pickers and the employee picker narrow the list.
TEST_F(Pickers, RowsUnderTheUsersRestriction)
{
    // An empty expected list means "compare the row count with table". A case that should list
    // nothing therefore cannot use an empty list, and names a query that counts zero, such as
    // "Empleados WHERE 1 = 0".
    struct Case {
        const char* cls;
        Restriccion r;
        const char* nombre;
        QList<int> expected;     // empty: every row of `table`
        const char* table;
    };
    // An organisation picker looks at its own field alone: departments under {0, 4, 2, 1} are
    // listed in full. The employee picker combines the fields: branch 1 with centre 1 leaves 1 and
    // 4, since 2 is in centre 2 and 3 in branch 2. The name narrows further: "an" is found in Ana,
    // Juan and Mariana, but department 2 leaves out Mariana, number 3.
    const Case cases[] = {
        {"TfrmSeleccionarDepartamentos", {4, 0, 0, 0}, "", {4}, ""},
        {"TfrmSeleccionarDepartamentos", {0, 4, 2, 1}, "", {}, "Departamentos"},
        {"TfrmSeleccionarPuestos", {0, 3, 0, 0}, "", {3}, ""},
        {"TfrmSeleccionarPuestos", {4, 0, 0, 0}, "", {}, "Puestos"},
        {"TfrmSeleccionarSucursales", {0, 0, 2, 0}, "", {2}, ""},
        {"TfrmSeleccionarCentrosDeCosto", {0, 0, 0, 2}, "", {2}, ""},
        {"TfrmSeleccionarCentrosDeCosto", {0, 0, 0, 0}, "", {1, 2, 3}, ""},
        {"TfrmSeleccionarEmpleados", {0, 0, 0, 0}, "", {1, 2, 3, 4}, ""},
        {"TfrmSeleccionarEmpleados", {2, 0, 0, 0}, "", {1, 2, 4}, ""},
        {"TfrmSeleccionarEmpleados", {2, 3, 0, 0}, "", {2}, ""},
        {"TfrmSeleccionarEmpleados", {0, 0, 1, 1}, "", {1, 4}, ""},
        {"TfrmSeleccionarEmpleados", {2, 0, 0, 0}, "an", {1, 2}, ""},   // any letter case
        {"TfrmSeleccionarEmpleados", {0, 0, 0, 0}, "vega", {4}, ""},    // a missing name part still lists him
        {"TfrmSeleccionarEmpleados", {0, 0, 0, 0}, "%", {}, "Empleados WHERE 1 = 0"},   // "%" is a letter
        {"TfrmSeleccionarUsuariosSistema", {2, 1, 1, 1}, "lopez", {}, "UsuariosSistema WHERE Login = 'ana'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + " / " + c.nombre);
        // The restriction has to be in place before the picker is built, since some pickers read
        // their rows at that moment.
        restrict(c.r);
        auto dlg = open(QString::fromUtf8(c.cls), QString::fromUtf8(c.nombre));
        if (!c.expected.isEmpty())
            EXPECT_EQ(keys(*dlg), c.expected);
        else
            EXPECT_EQ(dlg->grid()->model().sourceRowCount(), count(QString::fromUtf8(c.table)));
    }

    // The catalogues without restriction list every row for a restricted user.
    restrict({2, 3, 1, 1});
    // Each pair is a picker and the table whose row count it must match. The table name can differ
    // from the picker's, as with "TfrmSeleccionarReglas" and ReglaVacacionalMaestro.
    const QList<QPair<QString, QString>> all = {
        {"TfrmSeleccionarEstados", "Estados"},          {"TfrmSeleccionarPaises", "Paises"},
        {"TfrmSeleccionarNacionalidades", "Nacionalidades"}, {"TfrmSeleccionarIdiomas", "Idiomas"},
        {"TfrmSeleccionarDeportes", "Deportes"},        {"TfrmSeleccionarPasatiempos", "Pasatiempos"},
        {"TfrmSeleccionarReligiones", "Religiones"},    {"TfrmSeleccionarReglas", "ReglaVacacionalMaestro"},
        {"TfrmSeleccionarPlanes", "PlanAsistenciaMaestro"}, {"TfrmSeleccionarCalendarios", "CalendarioMaestro"},
        {"TfrmSeleccionarHorarios", "Horarios"},        {"TfrmSeleccionarTipoDocumento", "TipoDocumento"}};
    for (const auto& [cls, table] : all) {
        SCOPED_TRACE(cls.toStdString());
        auto dlg = open(cls);
        // Without this check an empty table would match an empty grid, and the comparison below
        // would prove nothing.
        EXPECT_GT(count(table), 0);
        EXPECT_EQ(dlg->grid()->model().sourceRowCount(), count(table));
    }
    // A failed list also shows as an empty grid, so the log has to be empty for the pickers opened
    // so far.
    EXPECT_TRUE(fx.logText().isEmpty()) << fx.logText().toStdString();

    // Coded columns show their words, without padding.
    auto horarios = open(QStringLiteral("TfrmSeleccionarHorarios"));
    const grid::GridModel& h = horarios->grid()->model();
    // The checks below read row 1, the second row, so at least two are needed.
    ASSERT_GT(h.sourceRowCount(), 1);
    // The whole text is compared, so blanks left over from a fixed-width column would make this
    // fail.
    EXPECT_EQ(h.value(1, QStringLiteral("Tipo")).toString(), QStringLiteral("Normal"));
    EXPECT_EQ(h.value(1, QStringLiteral("SalidaAutomatica")).toString(), QStringLiteral("No"));
    EXPECT_EQ(h.displayText(1, h.columnIndex(QStringLiteral("Entrada"))), QStringLiteral("08:00"));
    // Ten characters of date, one blank and five of time make 16.
    EXPECT_EQ(h.displayText(1, h.columnIndex(QStringLiteral("Fecha"))).size(), 16);   // dd/mm/yyyy hh:nn
    // The pictures are an extra for a person to look at. Without the variable the test neither
    // shows the dialog nor writes a file.
    if (!qEnvironmentVariable("TARVEX_SCREENSHOT_DIR").isEmpty()) {
        horarios->show();
        horarios->grab().save(qEnvironmentVariable("TARVEX_SCREENSHOT_DIR") + QStringLiteral("/seleccionar-horarios.png"));
    }
    auto usuarios = open(QStringLiteral("TfrmSeleccionarUsuariosSistema"), QStringLiteral("ana"));
    ASSERT_EQ(usuarios->grid()->model().sourceRowCount(), 1);
    // The user was stored with Nivel 1, and the grid gives the word for it.
    EXPECT_EQ(usuarios->grid()->model().value(0, QStringLiteral("Nivel")).toString(), QStringLiteral("Administrador"));
}

TEST_F(Pickers, CountryPickerListsTheChosenContinentOnRefresh)
{
    auto dlg = open(QStringLiteral("TfrmSeleccionarPaises"));
    const int all = dlg->grid()->model().sourceRowCount();
    // The box index 8 and the ClaveContinente 8 counted below stand for the same continent.
    // Changing the box does not reload the list, the search button does.
    dlg->continenteBox()->setCurrentIndex(8);   // OCEANÍA
    EXPECT_EQ(dlg->grid()->model().sourceRowCount(), all);   // not before the refresh
    dlg->searchButton()->click();
    EXPECT_EQ(dlg->grid()->model().sourceRowCount(),
              count(QStringLiteral("Paises WHERE ClaveContinente = 8")));
    // Guards against a continent without countries, for which the count above would match at zero.
    EXPECT_GT(dlg->grid()->model().sourceRowCount(), 0);
}

// What a double click on the first row does for each option: %1 is that
// row's key, %2 its description.
TEST_F(Pickers, DoubleClickCallsTheOpenerOfTheOption)
{
    // expected holds the calls in order, with the marks still in them. An empty list means the
    // picker does not know the option and must call nothing.
    struct Case {
        const char* cls;
        const char* opcion;
        const char* nombre;
        const char* desc;   // description column for %2
        QStringList expected;
    };
    // The calendar picker makes two calls for "PlanAsistenciaCalendario" here, one that fills the
    // row and one that loads the calendar. The test of repeated entries sets calendarRowId to 2
    // and expects the first call alone.
    const Case cases[] = {
        {"TfrmSeleccionarDepartamentos", "Expedientes", "", "", {"TraeDepartamento(%1)"}},
        {"TfrmSeleccionarDepartamentos", "DepartamentoPadre", "", "", {"TraeDepartamentoPadre(%1)"}},
        {"TfrmSeleccionarPuestos", "UsuariosSistema", "", "", {"TraePuesto(%1)"}},
        {"TfrmSeleccionarSucursales", "FiltrarEmpleados", "", "", {"TraeSucursal(%1)"}},
        {"TfrmSeleccionarCentrosDeCosto", "HerramientasEmpleados", "", "", {"TraeCentroDeCosto(%1)"}},
        {"TfrmSeleccionarCentrosDeCosto", "Estadisticas", "", "", {}},   // not an option of this picker
        {"TfrmSeleccionarEstados", "Empresa", "", "", {"TraeEstado(%1)"}},
        {"TfrmSeleccionarPaises", "DatosPersonales", "", "", {"TraePais(%1)"}},
        {"TfrmSeleccionarNacionalidades", "DatosPersonalesNacionalidad2", "", "", {"TraeNacionalidad2(%1)"}},
        {"TfrmSeleccionarNacionalidades", "Expedientes", "", "", {}},
        {"TfrmSeleccionarIdiomas", "Escolaridad", "", "Idioma", {"EscribeIdioma(%1,%2)"}},
        {"TfrmSeleccionarReligiones", "DatosPersonales", "", "", {"TraeReligion(%1)"}},
        {"TfrmSeleccionarReglas", "AsignarReglasDeVacaciones", "", "", {"TraeRegla(%1)"}},
        {"TfrmSeleccionarPlanes", "PlanAsistencia", "", "", {"TraePlan(%1)"}},
        {"TfrmSeleccionarCalendarios", "Calendarios", "", "", {"TraeCalendario(%1)"}},
        {"TfrmSeleccionarCalendarios", "PlanAsistenciaCalendario", "", "DescripcionCalendario",
         {"EscribeCalendario(%1,%2)", "TraeCalendario(%1)"}},   // the group's first row
        {"TfrmSeleccionarHorarios", "CalendariosSelect", "", "", {"TraeHorarioSelect(%1)"}},
        {"TfrmSeleccionarHorarios", "AjusteDia", "", "", {"TraeHorario(%1)"}},
        {"TfrmSeleccionarTipoDocumento", "Expedientes", "", "Descripcion", {"EscribeDocumento(%1,%2)"}},
        {"TfrmSeleccionarUsuariosSistema", "UsuariosSistema", "ana", "", {"TraeUsuario(ana)"}},
        {"TfrmSeleccionarEmpleados", "RegistroManual", "", "", {"TraeEmpleado(%1)"}},
        {"TfrmSeleccionarEmpleados", "AplicarIncidencias", "", "",
         {"TraeEmpleado(%1)", "OpenDataIncidenciasPorEmpleado(%1)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + " / " + c.opcion);
        // Declared before the dialog, so it is destroyed after it and the dialog never outlives
        // its opener. A new one for each case also starts with no recorded calls.
        test::RecordingOpener opener;
        auto dlg = open(QString::fromUtf8(c.cls), QString::fromUtf8(c.nombre));
        dlg->setOpener(QString::fromUtf8(c.opcion), &opener);
        // A dialog that was never shown is not visible either, so it has to be shown for the last
        // check to prove that it closed.
        dlg->show();
        ASSERT_GT(dlg->grid()->model().sourceRowCount(), 0);
        dlg->grid()->view()->setCurrentIndex(dlg->grid()->model().index(0, 0));
        // Key and description are taken from the row itself before the pick, so the table above
        // does not depend on what the catalogues contain.
        const QString key = dlg->grid()->model().value(0, dlg->def().keyField).toString();
        // Tests the first character: an empty desc means no description column, and %2 does not
        // occur in those expectations.
        const QString desc = *c.desc ? dlg->grid()->model().value(0, QString::fromUtf8(c.desc)).toString() : QString();
        // Calls the handler directly, without sending a mouse event.
        dlg->pick();
        QStringList expected;
        // The marks are replaced in a copy of each entry. An entry without marks, such as
        // "TraeUsuario(ana)", comes through unchanged.
        for (const QString& e : c.expected)
            expected << QString(e).replace(QLatin1String("%1"), key).replace(QLatin1String("%2"), desc);
        EXPECT_EQ(opener.calls, expected);
        EXPECT_EQ(dlg->result(), QDialog::Accepted);   // closes, also for an unknown option
        EXPECT_FALSE(dlg->isVisible());
    }
}

// The employee picker shows the designed columns; with TARVEX_SCREENSHOT_DIR
// set it also saves its picture.
TEST_F(Pickers, EmployeePickerShowsTheDesignedColumns)
{
    // Department 2 leaves employees 1, 2 and 4, so row 0 is Ana and there is a row 1 to select for
    // the picture.
    restrict({2, 0, 0, 0});
    auto dlg = open(QStringLiteral("TfrmSeleccionarEmpleados"), QString());
    QStringList headers;
    const grid::GridModel& m = dlg->grid()->model();
    for (int c = 0; c < m.columnCount(); ++c)
        headers << m.headerData(c, Qt::Horizontal).toString();
    // The blanks after "Referencia" and "Nombre" belong to the expected headers.
    EXPECT_EQ(headers, (QStringList{"Clave Empleado", "Referencia ", "Nombre ", "Clave Puesto", "Descripción Puesto",
                                    "Clave Departamento", "Descripción Departamento"}));
    // One column built from three: the first name and both surnames of employee 1, with a blank
    // between them.
    EXPECT_EQ(m.value(0, QStringLiteral("Nombre")).toString(), QStringLiteral("Ana Lopez Ruiz"));
    EXPECT_EQ(m.value(0, QStringLiteral("DescripcionDepartamento")).toString(), QStringLiteral("Dirección Comercial"));
    const QString dir = qEnvironmentVariable("TARVEX_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        dlg->show();
        dlg->grid()->view()->setCurrentIndex(m.index(1, 0));
        dlg->grab().save(dir + QStringLiteral("/selector-empleados.png"));
    }
}

TEST_F(Pickers, StatisticsTakesTheEmployeeAndItsFilterKey)
{
    test::RecordingOpener opener;
    // "juan" matches employee 2 alone. The pick can then do without setting a current row, unlike
    // the tests that list several.
    auto dlg = open(QStringLiteral("TfrmSeleccionarEmpleados"), QStringLiteral("juan"));
    dlg->setOpener(QStringLiteral("Estadisticas"), &opener);
    dlg->pick();
    EXPECT_EQ(opener.calls, QStringList{QStringLiteral("TraeEmpleado(2)")});
    // Beyond the usual call, this option also sets a field on the opener, so both are checked.
    EXPECT_EQ(opener.fClaveEmpleado, 2);
}

TEST_F(Pickers, DoubleClickOnAnEmptyGridKeepsTheDialogOpen)
{
    test::RecordingOpener opener;
    // The search itself succeeds, which open() checks, and simply finds nobody. This is the empty
    // list without an error; the failed read has its own test.
    auto dlg = open(QStringLiteral("TfrmSeleccionarEmpleados"), QStringLiteral("nadie se llama asi"));
    dlg->setOpener(QStringLiteral("DatosPersonales"), &opener);
    dlg->show();
    ASSERT_EQ(dlg->grid()->model().sourceRowCount(), 0);
    dlg->pick();
    EXPECT_TRUE(opener.calls.isEmpty());
    EXPECT_TRUE(dlg->isVisible());
    // The result must not be Accepted, because a caller would take that as a choice made.
    EXPECT_NE(dlg->result(), QDialog::Accepted);
}

// The opener is reached only through the reference its option names, and
// only while it is open.
TEST_F(Pickers, ClosedOpenerGetsNothing)
{
    // Held by a pointer so that it can be destroyed while the picker is still open.
    auto closed = std::make_unique<test::RecordingOpener>();
    test::RecordingOpener other;
    auto dlg = open(QStringLiteral("TfrmSeleccionarDepartamentos"));
    dlg->setOpener(QStringLiteral("Expedientes"), closed.get());   // the frame reference
    // "Expedientes" fills ptr_Frame and leaves ptr_Form null, while "DepartamentoPadre" fills
    // ptr_Form, as the placement test shows. The option decides which of the two is used.
    ASSERT_EQ(dlg->ptr_Frame.data(), closed.get());
    ASSERT_EQ(dlg->ptr_Form.data(), nullptr);
    dlg->ptr_Form = &other;                                          // not the one "Expedientes" reads
    // From here on the frame reference has no opener behind it, while ptr_Form still leads to a
    // live one. A pick that fell back on the other reference would show up in other.calls.
    closed.reset();
    dlg->show();
    dlg->pick();
    EXPECT_TRUE(other.calls.isEmpty());
    // The picker closes even though nobody received the choice.
    EXPECT_FALSE(dlg->isVisible());
}

TEST_F(Pickers, RepeatedListEntryIsRefusedAndThePickerStaysOpen)
{
    // write is the name of the call expected for a row that is accepted, and desc the column that
    // gives its second argument.
    struct Case {
        const char* cls;
        const char* opcion;
        const char* message;
        const char* write;
        const char* desc;
    };
    const Case cases[] = {
        {"TfrmSeleccionarDeportes", "DatosPersonales", "Este Deporte ya esta incluido", "EscribeDeporte", "Deporte"},
        {"TfrmSeleccionarPasatiempos", "DatosPersonales", "Este Pasatiempo ya esta incluido", "EscribePasatiempo",
         "Pasatiempo"},
        {"TfrmSeleccionarCalendarios", "PlanAsistenciaCalendario", "Este Calendario ya esta incluido",
         "EscribeCalendario", "DescripcionCalendario"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        // fx serves the whole loop, so the message of the previous case would otherwise still be
        // in the list compared below.
        fx.boxes.messages.clear();
        test::RecordingOpener opener;
        opener.calendarRowId = 2;   // not the group's first row: only the row is filled
        auto dlg = open(QString::fromUtf8(c.cls));
        dlg->setOpener(QString::fromUtf8(c.opcion), &opener);
        dlg->show();
        const grid::GridModel& m = dlg->grid()->model();
        // Two rows are needed: the first is refused and the second accepted.
        ASSERT_GT(m.sourceRowCount(), 1);
        // Marks the key of the first row as already present in the opener's list, which is what
        // makes the pick a repeat.
        opener.listed.insert(m.value(0, dlg->def().keyField).toInt());

        dlg->grid()->view()->setCurrentIndex(m.index(0, 0));
        dlg->pick();
        // Exactly one message and no call: the repeat is found before anything is written to the
        // opener.
        EXPECT_EQ(fx.boxes.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_TRUE(opener.calls.isEmpty());
        EXPECT_TRUE(dlg->isVisible());

        // The same dialog goes on with another row, which shows that a refusal leaves it working.
        dlg->grid()->view()->setCurrentIndex(m.index(1, 0));
        dlg->pick();
        // The full list of calls is compared. For the calendar this also shows that TraeCalendario
        // is not called when the row is not the group's first.
        EXPECT_EQ(opener.calls, QStringList{QStringLiteral("%1(%2,%3)")
                                                .arg(QString::fromUtf8(c.write))
                                                .arg(m.value(1, dlg->def().keyField).toInt())
                                                .arg(m.value(1, QString::fromUtf8(c.desc)).toString())});
        EXPECT_FALSE(dlg->isVisible());
    }
}

TEST_F(Pickers, OpensBelowTheButtonOrCentred)
{
    QWidget window;
    // The window sits away from the screen's edges, so the position below the button should need
    // no correction.
    window.setGeometry(200, 150, 600, 400);
    auto* button = new QPushButton(QStringLiteral("..."), &window);
    button->setGeometry(40, 60, 30, 22);
    window.show();
    test::RecordingOpener opener;

    auto below = creaSelector(*fx, QStringLiteral("TfrmSeleccionarDepartamentos"), QStringLiteral("DepartamentoPadre"),
                              &opener, button);
    // One pixel in from the button's left edge and just under it. With the button at (40, 60) and
    // 22 high, that is (41, 82) inside the window.
    EXPECT_EQ(below->pos(), button->mapToGlobal(QPoint(1, button->height())));
    EXPECT_EQ(below->Opcion, QStringLiteral("DepartamentoPadre"));
    EXPECT_EQ(below->ptr_Form.data(), &opener);

    // Gets the same button as the picker above but is centred on that button's screen, so the
    // placement depends on the picker and not on the caller.
    auto centred = creaSelector(*fx, QStringLiteral("TfrmSeleccionarDeportes"), QStringLiteral("DatosPersonales"),
                                &opener, button);
    EXPECT_EQ(centred->frameGeometry().center(), button->screen()->availableGeometry().center());

    // An unknown class name gives a null pointer, so a caller must test the result before using
    // it.
    EXPECT_EQ(creaSelector(*fx, QStringLiteral("TfrmSeleccionarNada"), QString(), &opener, button), nullptr);

    // A button near the screen's lower or right edge: the picker moves up or
    // left so all of it shows.
    const QRect pantalla = button->screen()->availableGeometry();
    // The three places try the lower edge, the right edge and then both at once, where the picker
    // has to move in two directions.
    for (const QPoint esquina : {QPoint(40, pantalla.height() - 60), QPoint(pantalla.width() - 60, 40),
                                 QPoint(pantalla.width() - 60, pantalla.height() - 60)}) {
        SCOPED_TRACE(esquina.x());
        // The window is given the whole available area, so that a position inside it lies near the
        // same place on the screen.
        window.setGeometry(pantalla);
        button->move(esquina);
        // Lets the new geometry take effect before the picker asks where the button is.
        QApplication::processEvents();
        auto reglas = creaSelector(*fx, QStringLiteral("TfrmSeleccionarReglas"), QStringLiteral("AsignarReglasDeVacaciones"),
                                   &opener, button);
        // Checks the frame with its title bar and borders, not just the contents.
        EXPECT_TRUE(pantalla.contains(reglas->frameGeometry()))
            << reglas->frameGeometry().bottom() << " > " << pantalla.bottom();
    }
}

TEST_F(Pickers, FailedListIsLoggedAndLeavesAnEmptyUsableDialog)
{
    // A copy is changed, so the definition that the other tests get from pickerDef stays as it is.
    PickerDef broken = *pickerDef(QStringLiteral("TfrmSeleccionarDepartamentos"));
    // Nothing but the source of the rows changes. The title and the table's label stay, which is
    // why the log lines below still speak of Departamentos.
    broken.from = QStringLiteral("TablaQueNoExiste");
    fx.clearLog();
    // This picker reads its list while it is constructed, so the failure has already happened when
    // the next line runs.
    PickerDialog dlg(*fx, broken);
    EXPECT_EQ(dlg.grid()->model().sourceRowCount(), 0);
    const QStringList lines = fx.logText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // A failure gives two lines in this order: the failed read with its error, then the picker's
    // own message, which ends the line with nothing after it. The size is asserted first because
    // both lines are read by index.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("|Seleccionar Departamentos|Error al leer la tabla Departamentos|Error: |")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("|Seleccionar Departamentos|Error al abrir la tabla de Departamentos")));
    test::RecordingOpener opener;
    dlg.setOpener(QStringLiteral("Expedientes"), &opener);
    // With no rows the pick does nothing, just as after a search that finds nobody.
    dlg.pick();
    EXPECT_TRUE(opener.calls.isEmpty());
}

// A search-driven picker whose connection cannot be opened says so in the log
// and lists nothing.
TEST_F(Pickers, SearchWithoutConnectionIsLogged)
{
    // The path lies in a temporary directory and names a database that was not created there.
    fx.state.sDataBase = test::tempDir(QStringLiteral("nada")) + QStringLiteral("/no-existe.fdb");
    // An open connection would go on serving the old database. Closing it makes the search connect
    // again, this time to the missing file.
    fx.connection.close();
    fx.clearLog();
    PickerDialog dlg(*fx, *pickerDef(QStringLiteral("TfrmSeleccionarEmpleados")));
    // The employee picker waits for a search, so the failure comes back as the result of this
    // call.
    EXPECT_FALSE(dlg.OpenData());
    EXPECT_EQ(dlg.grid()->model().sourceRowCount(), 0);
    EXPECT_TRUE(fx.logText().contains(QStringLiteral("|Seleccionar Empleados|Error al abrir la tabla de Empleados")))
        << fx.logText().toStdString();
}

} // namespace

// The one full-name expression: a null part counts as empty text, so the
// other parts stay; unqualified it serves the system users' columns too.
TEST_F(Pickers, FullNameKeepsThePartsThatAreThere)
{
    // An empty alias gives plain column names, and a filled one has to match the alias used in
    // from. The blanks between the parts are kept when a part is null, hence "Luis Vega " with one
    // at the end, and two blanks when there is no employee row.
    const struct {
        const char* alias;
        const char* from;
        const char* nombre;
    } cases[] = {
        {"E", "FROM Empleados E WHERE E.ClaveEmpleado = 1", "Ana Lopez Ruiz"},
        {"E", "FROM Empleados E WHERE E.ClaveEmpleado = 4", "Luis Vega "},   // null ApellidoMaterno
        {"", "FROM UsuariosSistema WHERE Login = 'ana'", "Ana Lopez Ruiz"},
        // No employee row at all: blanks only, which the callers trim.
        {"E", "FROM RDB$DATABASE LEFT JOIN Empleados E ON E.ClaveEmpleado = 99", "  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        QString error;
        const QVariant v = test::TestDatabase::shared().session().scalar(
            QStringLiteral("SELECT ") + fullNameExpr(QLatin1String(c.alias)) + QLatin1Char(' ') + QLatin1String(c.from),
            {}, &error);
        // Checked before the value, because a failed query could not be told from a wrong name by
        // the text alone.
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_EQ(v.toString(), QString::fromLatin1(c.nombre));
    }
}
