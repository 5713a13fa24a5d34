// The bulk employee tools: applying a setting to the ticked rows that the
// list shows, the refusals before a walk, the name copy, a failed update,
// the bulk delete with its questions, and the user's restriction keys.
#include "employees/logic/herramientas_empleados.h"
#include "employees/ui/herramientas_empleados_window.h"

#include "core/ui/window_factory.h"
#include "platform/grid/gridview.h"
#include "shared/db/session.h"
#include "tests/support/services_fixture.h"
#include "tests/support/tarvex_dev.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace tarvex;
using namespace tarvex::employees;

namespace {

// Runs one statement in a transaction of its own. ASSERT_TRUE returns from this helper only, so
// after a failed statement the calling test is marked as failed but still goes on to its next
// line.
void exec(db::Session& s, const QString& sql, const QVariantList& v = {})
{
    QString e;
    ASSERT_TRUE(s.execInTransaction(sql, v, &e)) << qPrintable(sql) << qPrintable(e);
}

// The database is shared between tests, so rows written by one test are still there for the next;
// SetUp therefore rebuilds employees 7001 to 7004 each time. The settings, message boxes and
// controller are new for each test.
struct Herramientas : ::testing::Test {
    test::ServicesFixture f{test::TestDatabase::shared(), QStringLiteral("herramientas")};
    QStringList estados;
    db::Session& s() { return f.connection.session(); }

    void SetUp() override
    {
        ASSERT_TRUE(f.connection.ConnectDB());
        // Collects the status texts in the order they arrive and drops the number that comes with
        // them. The hook is in place before the first load, so a text posted by a load would show
        // up in estados too.
        f.services->status = [this](int, const QString& t) { estados << t; };
        // Punches and terminal users carry the employee's number as ID. They are removed together
        // with the employees, otherwise a re-created 7002 would inherit the punches of an earlier
        // test and the delete would ask one question more.
        exec(s(), QStringLiteral("DELETE FROM Checadas WHERE ID BETWEEN 7000 AND 7999"));
        exec(s(), QStringLiteral("DELETE FROM UsuariosTerminal WHERE ID BETWEEN 7000 AND 7999"));
        exec(s(), QStringLiteral("DELETE FROM Empleados WHERE ClaveEmpleado BETWEEN 7000 AND 7999"));
        // The departments are not deleted above, so they are written with UPDATE OR INSERT, which
        // can be repeated before each test.
        exec(s(), QStringLiteral("UPDATE OR INSERT INTO Departamentos (ClaveDepartamento, DescripcionDepartamento) "
                                 "VALUES (71, 'Almacén') MATCHING (ClaveDepartamento)"));
        exec(s(), QStringLiteral("UPDATE OR INSERT INTO Departamentos (ClaveDepartamento, DescripcionDepartamento) "
                                 "VALUES (72, 'Ventas') MATCHING (ClaveDepartamento)"));
        // 7003 is the only one outside department 71, which is what the restriction test relies
        // on. The names are UTF-8 literals, hence fromUtf8 below for the accented ones.
        const struct {
            int clave;
            const char* nombre;
            const char* paterno;
            int depto;
        } emp[] = {{7001, "Ana", "López", 71}, {7002, "Beto", "Mora", 71}, {7003, "Carla", "Nava", 72},
                   {7004, "Dario", "Ortiz", 71}};
        // TipoNomina starts at 0 for all four, so a later value of 2 or 3 can only come from an
        // apply. The second surname is always Ruiz.
        for (const auto& e : emp)
            exec(s(),
                 QStringLiteral("INSERT INTO Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno, "
                                "ClaveDepartamento, TipoNomina) VALUES (?, ?, ?, 'Ruiz', ?, 0)"),
                 {e.clave, QString::fromUtf8(e.nombre), QString::fromUtf8(e.paterno), e.depto});
        // 7004 gets no terminal user; the name copy test needs an employee without one.
        for (int id : {7001, 7002, 7003})
            exec(s(), QStringLiteral("INSERT INTO UsuariosTerminal (ID, Name) VALUES (?, 'viejo')"), {id});
        // Only this binary's employees in the list.
        c.filtro.fClaveEmpleadoINI = 7000;
        c.filtro.fClaveEmpleadoFIN = 7999;
        c.procesaEventos = nullptr;
        // Loaded last, once the rows and the key range are in place. The tests tick rows of this
        // list by position.
        ASSERT_TRUE(c.OpenDataEmpleados());
    }
    // Declared after f on purpose of order: members are built in declaration order and destroyed
    // in reverse, so the services that c is built from exist before it and outlive it.
    HerramientasEmpleadosController c{*f};

    // Position of an employee in the current list, or -1 when the list does not hold it. It has to
    // be looked up again after a reload, because rows can leave the list.
    int fila(int clave) const
    {
        for (int i = 0; i < c.filas.size(); ++i)
            if (c.filas.at(i).value(QStringLiteral("ClaveEmpleado")).toInt() == clave)
                return i;
        return -1;
    }
    // Ticks by employee number rather than by position. The result of fila is passed on unchecked,
    // so name only employees that are in the list at that moment.
    void marca(std::initializer_list<int> claves)
    {
        for (int k : claves)
            c.marca(fila(k), true);
    }
    // Binds the employee number, or another integer, to the statement's single placeholder. toInt
    // turns a null into 0, so an expected 0 does not tell a stored zero from a null.
    int valor(const char* sql, int clave) { return s().scalar(QLatin1String(sql), {clave}).toInt(); }
    // Gives an empty text when no message was shown, so a missing message fails the comparison
    // instead of reading the last element of an empty list.
    QString ultimo() const { return f.boxes.messages.isEmpty() ? QString() : f.boxes.messages.last().text; }
};

TEST_F(Herramientas, ApplyTouchesOnlyTickedRowsTheListShows)
{
    ASSERT_EQ(c.filas.size(), 4);
    marca({7001, 7002, 7004});
    // The grid's filter hides 7002: ticked but not shown.
    c.visible = [this](int i) { return c.filas.at(i).value(QStringLiteral("ClaveEmpleado")).toInt() != 7002; };
    PanelHerramientas p;
    p.tipoNomina = 2;
    // Auditing is switched on around the call alone, so that only this apply can add audit rows.
    f.state.iBitacora = 1;
    // Three rows are ticked, but 7002 is hidden by the filter, so the result is 2: 7001 and 7004.
    EXPECT_EQ(c.aplica(Ajuste::TipoNomina, p), 2);
    f.state.iBitacora = 0;
    for (const auto& [clave, esperado] : {std::pair{7001, 2}, {7002, 0}, {7003, 0}, {7004, 2}})
        EXPECT_EQ(valor("SELECT TipoNomina FROM Empleados WHERE ClaveEmpleado = ?", clave), esperado) << clave;
    // The comparison is exact, so neither the load in SetUp nor the reload after the walk may post
    // a status. The total of 4 is the length of the list, not the number of ticks; 0 and 3 are the
    // zero-based places of 7001 and 7004, and the two skipped rows post nothing.
    EXPECT_EQ(estados, (QStringList{QStringLiteral("Aplicando Tipo Nómina al registro: 0 de 4"),
                                    QStringLiteral("Aplicando Tipo Nómina al registro: 3 de 4"),
                                    QStringLiteral("Fin del Proceso")}));
    // One audit row for the whole run, not one per employee. This is an absolute count and needs a
    // database without an earlier row of this text; RefusalsBeforeTheWalk compares before and
    // after instead.
    EXPECT_EQ(s().scalar(QStringLiteral("SELECT COUNT(*) FROM Bitacora WHERE ClaveConcepto = 4 AND Referencia = "
                                        "'Asignó Tipo Nómina'"))
                  .toInt(),
              1);
    // The reload clears every tick.
    EXPECT_EQ(c.marcados(), 0);
}

TEST_F(Herramientas, EveryApplyButtonWritesItsColumns)
{
    exec(s(), QStringLiteral("UPDATE OR INSERT INTO PlanAsistenciaMaestro (ClavePlan, DescripcionPlan) VALUES (71, "
                             "'Plan 71') MATCHING (ClavePlan)"));
    // The department and the plan are not panel fields: Trae looks the key up and keeps it in
    // c.elecciones. It is called once here, so the choices must survive the reload after each
    // apply.
    c.Trae(EDepartamento, 72);
    c.Trae(EPlan, 71);
    // One panel serves all the cases; the Ajuste passed to aplica decides which of its fields are
    // written.
    PanelHerramientas p;
    p.tipoContrato = 2;
    p.tipoRelacion = 1;
    p.status = 1;
    // The panel holds a number while the column holds a letter: 0 is stored as F.
    p.sexo = 0;
    // Five decimals, to show the rounding to four: 321.12345 times 10000 is 3211234.5, and the
    // expected 3211235 stands for 321.1235.
    p.salario = 321.12345;
    p.pagoPorHora = true;
    p.antes = true;
    p.despues = false;
    p.redondeo = 2;
    p.controlRetardos = true;
    p.numeroRetardos = 5;
    p.periodoRetardos = 3;
    p.descontarComida = true;
    // Settings with several columns are packed into one number, one decimal digit per column.
    // Overtime gives 1*1000 + 0*100 + 1*10 + 2 = 1012, where the automatic flag is 1 although this
    // test never sets it; the late arrivals give 1*100 + 5*10 + 3 = 153. No vacation rule is
    // chosen, and key 0 is accepted and written as such.
    const struct {
        Ajuste a;
        const char* sql;
        QVariant esperado;
    } casos[] = {
        {Ajuste::TipoContrato, "SELECT TipoContrato FROM Empleados WHERE ClaveEmpleado = ?", 2},
        {Ajuste::TipoRelacion, "SELECT TipoRelacion FROM Empleados WHERE ClaveEmpleado = ?", 1},
        {Ajuste::Sexo, "SELECT Sexo FROM Empleados WHERE ClaveEmpleado = ?", QStringLiteral("F")},
        {Ajuste::Salario, "SELECT CAST(Salario * 10000 AS INTEGER) FROM Empleados WHERE ClaveEmpleado = ?", 3211235},
        {Ajuste::PagoPorHora, "SELECT PagoPorHora FROM Empleados WHERE ClaveEmpleado = ?", 1},
        {Ajuste::Departamento, "SELECT ClaveDepartamento FROM Empleados WHERE ClaveEmpleado = ?", 72},
        {Ajuste::Plan, "SELECT ClavePlan FROM Empleados WHERE ClaveEmpleado = ?", 71},
        {Ajuste::Regla, "SELECT ClaveRegla FROM Empleados WHERE ClaveEmpleado = ?", 0},
        {Ajuste::TiempoExtra,
         "SELECT TiempoExtraAntes * 1000 + TiempoExtraDespues * 100 + TiempoExtraAutomatico * 10 + "
         "RedondeoTiempoExtra FROM Empleados WHERE ClaveEmpleado = ?",
         1012},
        {Ajuste::Retardos,
         "SELECT ControlDeRetardos * 100 + NumeroDeRetardos * 10 + PeriodoRetardos FROM Empleados WHERE "
         "ClaveEmpleado = ?",
         153},
        {Ajuste::Comida, "SELECT DescontarComida FROM Empleados WHERE ClaveEmpleado = ?", 1},
        // Last: the list shows active employees only, so 7003 leaves it.
        {Ajuste::Status, "SELECT Status FROM Empleados WHERE ClaveEmpleado = ?", 1},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(qPrintable(textoAuditoria(k.a)));
        // Ticked anew in each round, because the reload after an apply clears the ticks.
        marca({7003});
        EXPECT_EQ(c.aplica(k.a, p), 1);
        // Compared as text, so that numbers and the letter for the sex can share one column of
        // expected values.
        EXPECT_EQ(s().scalar(QLatin1String(k.sql), {7003}).toString(), k.esperado.toString());
    }
    // Employees not ticked keep their values.
    EXPECT_EQ(valor("SELECT Status FROM Empleados WHERE ClaveEmpleado = ?", 7001), 0);
}

TEST_F(Herramientas, RefusalsBeforeTheWalk)
{
    PanelHerramientas p;
    // Counts the audit rows of this text so far; the test looks at the increase, since other tests
    // may have added some to the shared database.
    auto auditadas = [this] {
        return s().scalar(QStringLiteral("SELECT COUNT(*) FROM Bitacora WHERE ClaveConcepto = 4 AND Referencia = "
                                         "'Asignó Tipo Nómina'")).toInt();
    };
    const int antes = auditadas();
    // Nothing ticked: the message, then the end of the walk and its audit row all the same.
    f.state.iBitacora = 1;
    // The result is 0 and not -1: an empty selection still runs through to the end with no
    // changes, whereas -1 below means that the walk was never started.
    EXPECT_EQ(c.aplica(Ajuste::TipoNomina, p), 0);
    f.state.iBitacora = 0;
    EXPECT_EQ(f.boxes.texts().last(), QStringLiteral("No ha seleccionado Empleados"));
    EXPECT_EQ(estados.last(), QStringLiteral("Fin del Proceso"));
    EXPECT_EQ(auditadas(), antes + 1);
    // With one row ticked, the refusals that follow can only come from the missing choice and not
    // from the empty selection.
    marca({7001});
    const struct {
        Ajuste a;
        const char* mensaje;
    } casos[] = {
        {Ajuste::Departamento, "Seleccione un Departamento"}, {Ajuste::Puesto, "Seleccione un Puesto"},
        {Ajuste::Sucursal, "Seleccione una Sucursal"},       {Ajuste::CentroDeCosto, "Seleccione un Centro de Costo"},
        {Ajuste::Plan, "Seleccione un Plan"},
    };
    // Trae has not been called in this test, so each of these choices is still without a key.
    for (const auto& k : casos) {
        EXPECT_EQ(c.aplica(k.a, p), -1);
        EXPECT_EQ(ultimo(), QString::fromUtf8(k.mensaje));
    }
    // The three name parts are on in a fresh panel, so they have to be switched off to get this
    // refusal.
    p.nombre = p.apellidoPaterno = p.apellidoMaterno = false;
    EXPECT_EQ(c.aplica(Ajuste::Nombre, p), -1);
    EXPECT_EQ(ultimo(), QStringLiteral("Seleccione Nombre, Apellido Paterno o Apellido Materno"));
    // Set directly, because for the vacation rule 0 is a valid key and only a negative one is used
    // here to be refused.
    c.elecciones[ERegla].clave = -1;
    EXPECT_EQ(c.aplica(Ajuste::Regla, p), -1);
    EXPECT_EQ(ultimo(), QStringLiteral("Regla de Vacaciones no Válida"));
    EXPECT_EQ(valor("SELECT ClaveDepartamento FROM Empleados WHERE ClaveEmpleado = ?", 7001), 71);
    // Lookups: zero, unknown key.
    c.Trae(EDepartamento, 0);
    EXPECT_EQ(ultimo(), QStringLiteral("La clave no puede ser cero"));
    // A valid choice comes first, so that the last check means something: the failed lookup of 999
    // resets the key from 72 to 0 instead of leaving the old department to be applied.
    c.Trae(EDepartamento, 72);
    c.Trae(EDepartamento, 999);
    EXPECT_EQ(ultimo(), QStringLiteral("La clave de departamento 999 no ha sido registrada"));
    EXPECT_EQ(c.elecciones[EDepartamento].clave, 0);
}

TEST_F(Herramientas, NameCopyToTerminalUsers)
{
    marca({7001, 7004});
    PanelHerramientas p;
    // Only the first surname stays on, so the name becomes "López" with no blanks left over from
    // the parts switched off.
    p.nombre = false;
    p.apellidoMaterno = false;
    // 7004 has no terminal user: not changed, not counted.
    EXPECT_EQ(c.aplica(Ajuste::Nombre, p), 1);
    EXPECT_EQ(s().scalar(QStringLiteral("SELECT Name FROM UsuariosTerminal WHERE ID = 7001")).toString(),
              QStringLiteral("López"));
    // The copy updates existing terminal users and does not create one for 7004.
    EXPECT_EQ(s().scalar(QStringLiteral("SELECT COUNT(*) FROM UsuariosTerminal WHERE ID = 7004")).toInt(), 0);
    // Only 7002 needs a tick: the reload has cleared the other two, and the count of 1 below
    // confirms it.
    marca({7002});
    EXPECT_EQ(c.aplica(Ajuste::Nombre, PanelHerramientas{}), 1);
    EXPECT_EQ(s().scalar(QStringLiteral("SELECT Name FROM UsuariosTerminal WHERE ID = 7002")).toString(),
              QStringLiteral("Beto Mora Ruiz"));
}

TEST_F(Herramientas, FailedUpdateIsReportedAsSuch)
{
    // A server-side refusal of one value stands for any failing update.
    exec(s(), QStringLiteral("CREATE OR ALTER EXCEPTION E_PRUEBA_SALARIO 'salario rechazado'"));
    // The exception is committed first because the trigger refers to it. Both stay in the shared
    // database after this test, so a salary of exactly 999 is refused from here on; other salaries
    // pass.
    exec(s(), QStringLiteral("CREATE OR ALTER TRIGGER T_PRUEBA_SALARIO FOR Empleados BEFORE UPDATE AS "
                             "BEGIN IF (NEW.Salario = 999) THEN EXCEPTION E_PRUEBA_SALARIO; END"));
    marca({7001, 7002});
    PanelHerramientas p;
    p.salario = 999;
    // Empties the log so that the text found below can only come from this apply.
    f.clearLog();
    // A failed row does not stop the walk: both updates are tried, none counts as changed, and the
    // closing status reports 2 failures.
    EXPECT_EQ(c.aplica(Ajuste::Salario, p), 0);
    EXPECT_EQ(estados.last(), QStringLiteral("Fin del Proceso. No se pudieron actualizar 2 empleados."));
    EXPECT_EQ(f.boxes.messages.last().icon, ui::MsgIcon::Error);
    EXPECT_TRUE(f.logText().contains(QStringLiteral("|Herramientas Empleados|Error al actualizar al Empleado 7001|Error: |")));
}

TEST_F(Herramientas, BulkDeleteWithAndWithoutPunches)
{
    // One punch each for 7002 and 7003, numbered by the NumChecada generator. 7001 has none, so it
    // is deleted without a question of its own.
    exec(s(), QStringLiteral("INSERT INTO Checadas (NumChecada, ID, Fecha) VALUES (GEN_ID(NumChecada, 1), 7002, "
                             "'2026-01-05 08:00')"));
    exec(s(), QStringLiteral("INSERT INTO Checadas (NumChecada, ID, Fecha) VALUES (GEN_ID(NumChecada, 1), 7003, "
                             "'2026-01-05 08:00')"));
    // Nothing ticked.
    EXPECT_EQ(c.suprime(), -1);
    EXPECT_EQ(ultimo(), QStringLiteral("No ha seleccionado Empleados"));
    // The general question answered No: nothing happens.
    marca({7001, 7002, 7003});
    f.boxes.messages.clear();
    // No answer is queued, and the result is the same -1 as for an empty selection. The ticks
    // stay, since the next call works on the same three rows without ticking them again.
    EXPECT_EQ(c.suprime(), -1);
    EXPECT_TRUE(ultimo().endsWith(QStringLiteral("¿Esta seguro de suprimir 3 registros seleccionados?")));
    EXPECT_EQ(f.boxes.messages.size(), 1);
    EXPECT_EQ(s().scalar(QStringLiteral("SELECT COUNT(*) FROM Empleados WHERE ClaveEmpleado BETWEEN 7001 AND 7003")).toInt(), 3);
    // Yes to all, then Yes for 7002's punches and No for 7003's.
    f.boxes.messages.clear();
    // Answers are taken in the order of the questions, so this depends on 7002 coming before 7003
    // in the list.
    f.boxes.answers = {ui::MsgAnswer::Yes, ui::MsgAnswer::Yes, ui::MsgAnswer::No};
    f.state.iBitacora = 1;
    // 7001 and 7002 are deleted. The No for 7003 skips that employee only and does not end the
    // walk.
    EXPECT_EQ(c.suprime(), 2);
    f.state.iBitacora = 0;
    // 7001 has no punches: only the general question and the two punch questions.
    ASSERT_EQ(f.boxes.messages.size(), 3);
    EXPECT_EQ(f.boxes.messages.at(1).text,
              QStringLiteral("El Empleado: 7002\r\nTiene: 1 registros de asistencia\r\n¿Esta seguro continuar?"));
    EXPECT_EQ(f.boxes.messages.at(1).caption, QStringLiteral("Tarvex ¡Advertencia!"));
    for (const auto& [clave, queda] : {std::pair{7001, 0}, {7002, 0}, {7003, 1}, {7004, 1}})
        EXPECT_EQ(valor("SELECT COUNT(*) FROM Empleados WHERE ClaveEmpleado = ?", clave), queda) << clave;
    // Deleting an employee takes the punches and the terminal user along, while 7003, which was
    // refused, keeps its punch.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Checadas WHERE ID = ?", 7002), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM UsuariosTerminal WHERE ID = ?", 7001), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Checadas WHERE ID = ?", 7003), 1);
    EXPECT_EQ(estados.last(), QStringLiteral("Fin del Proceso. Se suprimieron 2 empleados."));
    // Two kinds of audit row are written: one under concept 4 for the whole run, and one under
    // concept 3 that names the deleted employee.
    EXPECT_EQ(s().scalar(QStringLiteral("SELECT COUNT(*) FROM Bitacora WHERE ClaveConcepto = 4 AND Referencia = "
                                        "'Suprimió 2 empleados'"))
                  .toInt(),
              1);
    EXPECT_EQ(s().scalar(QStringLiteral("SELECT COUNT(*) FROM Bitacora WHERE ClaveConcepto = 3 AND Referencia = "
                                        "'Empleado 7002'"))
                  .toInt(),
              1);
    // The list is read again after the delete, leaving 7003 and 7004.
    EXPECT_EQ(c.filas.size(), 2);
}

TEST_F(Herramientas, RestrictionKeysHoldForTheListAndEveryChange)
{
    f.state.iClaveDepartamentoUsuario = 71;
    // SetUp loaded the list without a restriction, so it has to be read again for the new key to
    // take effect.
    ASSERT_TRUE(c.OpenDataEmpleados());
    EXPECT_EQ(c.filas.size(), 3);
    EXPECT_EQ(fila(7003), -1);
    // A row outside the restriction smuggled into the list is not changed.
    QVariantMap intrusa = c.filas.first();
    // A copy of a permitted row with only the number changed: the rest of the row still looks like
    // department 71, so the refusal must come from what the database holds for 7003.
    intrusa[QStringLiteral("ClaveEmpleado")] = 7003;
    c.filas.append(intrusa);
    for (int i = 0; i < c.filas.size(); ++i)
        c.marca(i, true);
    PanelHerramientas p;
    p.tipoNomina = 3;
    // Four rows are ticked and three change. The restriction is applied to the update itself, not
    // just to the reading of the list.
    EXPECT_EQ(c.aplica(Ajuste::TipoNomina, p), 3);
    EXPECT_EQ(valor("SELECT TipoNomina FROM Empleados WHERE ClaveEmpleado = ?", 7003), 0);
    EXPECT_EQ(valor("SELECT TipoNomina FROM Empleados WHERE ClaveEmpleado = ?", 7001), 3);
    // Another department cannot be chosen.
    c.Trae(EDepartamento, 72);
    EXPECT_EQ(ultimo(), QStringLiteral("Solo puede definir empleados del departamento 71"));
    EXPECT_EQ(c.elecciones[EDepartamento].clave, 0);
    // Nor deleted.
    c.filas.append(intrusa);
    // The reload after the apply dropped the added row, so it was appended again; it is now the
    // last one.
    c.marca(int(c.filas.size()) - 1, true);
    f.boxes.answers = {ui::MsgAnswer::Yes};
    const int n = int(c.filas.size());
    // Leaves the tick on the last row alone, so that no permitted employee can be deleted here.
    for (int i = 0; i < n - 1; ++i)
        c.marca(i, false);
    // The result is 0 rather than -1: the question was answered Yes and the walk ran, but no row
    // could be deleted.
    EXPECT_EQ(c.suprime(), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Empleados WHERE ClaveEmpleado = ?", 7003), 1);
    EXPECT_EQ(estados.last(), QStringLiteral("Fin del Proceso. Se suprimieron 0 empleados."));
    f.state.iClaveDepartamentoUsuario = 0;
}

TEST_F(Herramientas, WindowFilterTicksOnlyTheShownRows)
{
    // The window has no parent, so the unique_ptr owns it and destroys it before the fixture's
    // services. The cast below is unchecked and relies on this name creating a
    // HerramientasEmpleadosWindow.
    std::unique_ptr<QWidget> w{core::windowFactory(QStringLiteral("TfrmHerramientasEmpleados"))(*f, nullptr)};
    auto& v = *static_cast<HerramientasEmpleadosWindow*>(w.get());
    v.controller().procesaEventos = nullptr;
    v.fClaveEmpleado = 0;
    // The window has a controller of its own; only the key range is borrowed from the fixture's.
    // It must be set before recarga, which reads the list with it.
    v.setFiltroEmpleados(c.filtro);
    v.recarga();
    ASSERT_EQ(v.controller().filas.size(), 4);
    w->findChild<QLineEdit*>(QStringLiteral("edFiltro"))->setText(QStringLiteral("Nava"));
    // "Nava" occurs only in 7003. The filter narrows the rows of the grid model, while the
    // controller still holds all four.
    EXPECT_EQ(v.grid()->model().rowCount(), 1);
    w->findChild<QCheckBox*>(QStringLiteral("chkSel"))->click();
    EXPECT_EQ(v.controller().marcados(), 1);
    w->findChild<QLineEdit*>(QStringLiteral("edFiltro"))->clear();
    EXPECT_EQ(v.grid()->model().rowCount(), 4);
    // Removing the filter brings the other rows back without ticking them.
    EXPECT_EQ(v.controller().marcados(), 1);
    w->findChild<QComboBox*>(QStringLiteral("cbTipoNomina"))->setCurrentIndex(2);
    w->findChild<QPushButton*>(QStringLiteral("btnTipoNomina"))->click();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Empleados WHERE ClaveEmpleado BETWEEN 7001 AND 7004 AND TipoNomina = 2 "
                    "AND ClaveEmpleado = ?",
                    7003),
              1);
    // Here the parameter is the TipoNomina and not the employee. The query above shows that 7003
    // has the value 2, and this one that exactly one of the four has it, so the other three were
    // left alone.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Empleados WHERE ClaveEmpleado BETWEEN 7001 AND 7004 AND TipoNomina = ?", 2),
              1);
    int respaldos = 0;
    // Installed after the window was created, so the button has to look the hook up when it is
    // clicked.
    f.services->respaldoManual = [&] { ++respaldos; };
    w->findChild<QPushButton*>(QStringLiteral("btnRespaldoManual"))->click();
    EXPECT_EQ(respaldos, 1);
    // An optional screenshot, taken only when the variable names a folder; nothing is checked
    // here.
    if (const QByteArray dir = qgetenv("TARVEX_CAPTURAS"); !dir.isEmpty()) {
        v.controller().marca(1, true);
        v.grid()->model().setValue(1, 0, 1);
        w->resize(1150, 720);
        w->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/herramientas-empleados.png"));
    }
}

} // namespace

// tarvex-dev scenario "herramienta": the bulk tools' buttons over the ticked
// rows of the list, the refusals' messages, and the rows after each.
TEST(EscenarioHerramientas, ApplyButtonsRefusalsAndDelete)
{
    // Only two commands name employees. After the first one employee 2 is no longer active, so the
    // salary reaches 1 and 3 and its result is 2. The department key is unknown, and the last
    // command deletes employee 3.
    const test::SalidaDev r = test::escenarioDev("hoy 2025-03-10\n"
            "empleado 1 Nombre=ana ApellidoPaterno=ruiz\n"
            "empleado 2 Nombre=luis ApellidoPaterno=soto\n"
            "empleado 3 Nombre=eva ApellidoPaterno=lara\n"
            "herramienta status empleados=2 valor=1\n"
            "herramienta salario valor=412.5\n"
            "herramienta departamento clave=424242\n"
            "herramienta suprime empleados=3\n");
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString& out = r.out;
    // Each block: its result, the header and one line per employee; only
    // the shown (active) ticked rows change.
    const QStringList bloques = out.mid(out.indexOf(QStringLiteral("# Herramientas"))).split(QStringLiteral("# "));
    // The text starts with the separator, so the first piece is empty: one empty piece, four tool
    // blocks and the messages make 6, and the tools are at 1 to 4.
    ASSERT_GE(bloques.size(), 6);
    // Finds an employee's line by its number plus the tab, so that 1 does not match 10. Without
    // such a line the list is empty, and value() on it gives an empty text instead of going out of
    // range.
    auto fila = [](const QString& bloque, int clave) {
        for (const QString& l : bloque.split(QLatin1Char('\n')))
            if (l.startsWith(QString::number(clave) + QLatin1Char('\t')))
                return l.split(QLatin1Char('\t'));
        return QStringList();
    };
    EXPECT_TRUE(bloques[1].startsWith(QStringLiteral("Herramientas status\nResultado: 1\n")));
    EXPECT_EQ(fila(bloques[1], 2).value(7), QStringLiteral("1"));
    EXPECT_EQ(fila(bloques[1], 1).value(7), QStringLiteral("0"));
    EXPECT_TRUE(bloques[2].startsWith(QStringLiteral("Herramientas salario\nResultado: 2\n")));
    EXPECT_EQ(fila(bloques[2], 1).value(9), QStringLiteral("412.5"));
    EXPECT_EQ(fila(bloques[2], 2).value(9), QStringLiteral("0"));   // on leave: not listed, not changed
    EXPECT_TRUE(bloques[3].startsWith(QStringLiteral("Herramientas departamento\nResultado: -1\n")));
    EXPECT_TRUE(bloques[4].startsWith(QStringLiteral("Herramientas suprime\nResultado: 1\n")));
    EXPECT_TRUE(fila(bloques[4], 3).isEmpty());
    EXPECT_FALSE(fila(bloques[4], 1).isEmpty());
    const QString mensajes = out.mid(out.indexOf(QStringLiteral("# Mensajes")));
    // Both messages must be adjacent and in this order: the failed lookup leaves no department
    // chosen, and the apply is then refused for lack of one.
    EXPECT_TRUE(mensajes.contains(QStringLiteral("La clave de departamento 424242 no ha sido registrada\n"
                                                 "Seleccione un Departamento\n")))
        << mensajes.toStdString();
}
