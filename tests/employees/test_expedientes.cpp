// The employee master record headless: column round trip, save refusals,
// lookups, restriction, "Nuevo", the delete and the seniority arithmetic.
#include "employees/logic/expedientes.h"

#include "core/logic/login_state.h"
#include "tests/support/services_fixture.h"
#include "tests/support/tarvex_dev.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace tarvex;
using namespace tarvex::employees;

namespace {

// The catalogue rows are written once for the whole suite, while each test has its own services
// and its own controller. Tests set the controller's public fields as the window would, call its
// buttons' methods and then look at the message boxes, the log or the tables. Employees are saved
// under a key particular to each test, because the proposed key depends on what is stored in the
// table.
struct Expedientes : ::testing::Test {
    // Runs once before the first test. Key 701 exists in every catalogue listed, so one number
    // confirms all those lookups; department 702 is the second one needed to test a change and a
    // restricted user. Nothing is registered under 999, which the lookup test relies on.
    static void SetUpTestSuite()
    {
        db::Session& s = test::TestDatabase::shared().session();
        const char* const filas[] = {
            "INSERT INTO Departamentos (ClaveDepartamento, DescripcionDepartamento) VALUES (701, 'Almacén')",
            "INSERT INTO Departamentos (ClaveDepartamento, DescripcionDepartamento) VALUES (702, 'Ventas')",
            "INSERT INTO Puestos (ClavePuesto, DescripcionPuesto) VALUES (701, 'Chofer')",
            "INSERT INTO Sucursales (ClaveSucursal, DescripcionSucursal) VALUES (701, 'Norte')",
            "INSERT INTO CentrosDeCosto (ClaveCentroDeCosto, DescripcionCentroDeCosto) VALUES (701, 'Operación')",
            "INSERT INTO PlanAsistenciaMaestro (ClavePlan, DescripcionPlan) VALUES (701, 'Plan Norte')",
            "INSERT INTO ReglaVacacionalMaestro (ClaveRegla, DescripcionRegla) VALUES (701, 'Regla Ley')",
        };
        for (const char* sql : filas) {
            QString e;
            ASSERT_TRUE(s.execInTransaction(QString::fromUtf8(sql), {}, &e)) << sql << qPrintable(e);
        }
    }

    test::ServicesFixture f;
    // Declared after the services because it is built from them; members are destroyed in reverse
    // order, so the controller goes first.
    ExpedientesController c{*f};
    db::Session& s() { return f.connection.session(); }

    void SetUp() override { ASSERT_TRUE(f.connection.ConnectDB()); }

    // A new employee with every lookup confirmed, saved under `clave`.
    void alta(int clave, const QString& nombre = QStringLiteral("Ana"))
    {
        c.btnNuevo();
        c.claveCampo = clave;
        c.valores[QStringLiteral("Nombre")] = nombre;
        for (int b = 0; b < kNumBusquedas; ++b)
            if (b != Estado)
                c.Trae(Busqueda(b), 701);
        c.Trae(Estado, 9);
        ASSERT_TRUE(c.Guardar()) << qPrintable(f.boxes.texts().join(QLatin1Char('|')));
        f.boxes.messages.clear();
    }
    QString ultimo() const { return f.boxes.messages.isEmpty() ? QString() : f.boxes.messages.last().text; }
};

TEST_F(Expedientes, EveryColumnSurvivesSaveAndLoad)
{
    alta(801);
    QVariantMap esperado;
    int n = 0;
    // The loop follows the controller's own column table, so a new column of a known type is
    // tested without touching this code. The counter makes neighbouring texts and dates differ,
    // which shows a value stored in the wrong column.
    for (const ColumnaEmpleado& col : columnasEmpleado()) {
        QVariant v;
        switch (col.tipo) {
        // Sexo gets a fixed letter instead of the numbered text. The others carry an ñ to test the
        // character set and are cut to the column's width, so that a full column is not taken for
        // a lost value.
        case TipoColumna::Texto: v = col.columna == QLatin1String("Sexo") ? QStringLiteral("M")
                                                                          : QStringLiteral("%1 ñ").arg(++n).left(col.ancho);
                                 break;
        // All these dates lie in 2001 or shortly after, well before the test clock, because a
        // future hire or birth date would be replaced on load. The 08:30 shows that the time of
        // day is kept too.
        case TipoColumna::Fecha: v = QDateTime(QDate(2001, 1, 1).addDays(++n), QTime(8, 30)); break;
        // Gives 1 or 2 and never 0, so a column that was not saved and came back as 0 is noticed.
        case TipoColumna::Entero: v = (++n % 2) + 1; break;
        case TipoColumna::Dinero: v = 1234.56789; break;
        }
        esperado[col.columna] = v;
    }
    // Replaces only the column values; the lookups confirmed by alta stay and are saved with them.
    c.valores = esperado;
    ASSERT_TRUE(c.Guardar());
    EXPECT_EQ(ultimo(), QStringLiteral("El registro ha sido Modificado"));

    // A second controller has nothing in memory, so everything compared below comes from the
    // database.
    ExpedientesController otro(*f);
    otro.TraeEmpleado(801);
    esperado[QStringLiteral("Salario")] = 1234.5679;   // four decimals
    for (auto it = esperado.cbegin(); it != esperado.cend(); ++it) {
        if (it.key() == QLatin1String("Salario")) {
            // The salary is the one floating value and was rounded from 1234.56789 to four
            // decimals, so it is compared with a tolerance.
            EXPECT_NEAR(otro.valores.value(it.key()).toDouble(), 1234.5679, 1e-9);
        } else if (it.key() != QLatin1String("FechaDeContratacion") && it.key() != QLatin1String("FechaDeNacimiento")) {
            EXPECT_EQ(otro.valores.value(it.key()), it.value()) << qPrintable(it.key());
        }
    }
    // The two dates with texts stay as stored (they are in the past).
    EXPECT_EQ(otro.valores.value(QStringLiteral("FechaDeContratacion")).toDateTime(),
              esperado.value(QStringLiteral("FechaDeContratacion")).toDateTime());
    for (int b = 0; b < kNumBusquedas; ++b)
        EXPECT_EQ(otro.busquedas[b].confirmada, b == Estado ? QStringLiteral("9") : QStringLiteral("701")) << b;
    // Department descriptions carry a leading blank and plan descriptions do not; both are part of
    // the expected text.
    EXPECT_EQ(otro.busquedas[Departamento].descripcion, QStringLiteral(" Almacén"));
    EXPECT_EQ(otro.busquedas[Plan].descripcion, QStringLiteral("Plan Norte"));
    EXPECT_FALSE(otro.bNuevo);
    EXPECT_EQ(otro.claveActual, QStringLiteral("801"));

    // The stamps are read straight from the row. If the query failed, the values would be null and
    // the comparisons below would fail.
    const QVariantList sellos = [&] {
        QSqlQuery q = s().query();
        q.exec(QStringLiteral("SELECT UserNameAlta, UserNameUltimaModificacion, FechaDeInicioDeLabores, FechaAlta "
                              "FROM Empleados WHERE ClaveEmpleado = 801"));
        q.next();
        return QVariantList{q.value(0), q.value(1), q.value(2), q.value(3)};
    }();
    EXPECT_EQ(sellos[0].toString(), f.state.sUserName);
    EXPECT_EQ(sellos[1].toString(), f.state.sUserName);
    EXPECT_EQ(sellos[2].toDateTime(), f.clock.now());   // the client's clock
    // The insert stamp is the server's time, not the test clock of 2026-12-17 09:00.
    EXPECT_LE(qAbs(sellos[3].toDateTime().secsTo(QDateTime::currentDateTime())), 600);
}

TEST_F(Expedientes, SaveRefusalsComeInOrder)
{
    alta(802);
    struct Caso {
        const char* nombre;
        bool nuevo;
        QString claveActual;
        int claveCampo;
        QString mensaje;
    };
    // Employee 802 was stored by alta, so this is the refusal for a new record under a key in use.
    const QString existe = QStringLiteral("La clave 802 ya esta asignada a otro empleado");
    // Several rows break more than one rule, and that is what fixes the order. The first has
    // neither a chosen record nor a name, and the missing record is reported. The third has no
    // name and also the used key 802, and the name is reported. The limit of 2147483646 keeps one
    // number free above it, the largest a 32-bit integer can hold.
    const Caso casos[] = {
        {"", false, "", 802, "Seleccione el Registro que desea Modificar"},
        {"Ana", false, "", 802, "Seleccione el Registro que desea Modificar"},
        {"", true, "", 802, "Falta el nombre del empleado"},
        {"", false, "802", 802, "Falta el nombre del empleado"},
        {"Ana", false, "9802", 802, "El registro del Empleado ha sido suprimido por otro medio"},
        {"Ana", true, "", 0, kClaveNoPositiva},
        {"Ana", true, "", -1, kClaveNoPositiva},
        {"Ana", true, "", 2147483647, "La clave no puede ser mayor que 2147483646"},
        {"Ana", true, "", 802, existe},
    };
    for (const Caso& k : casos) {
        f.boxes.messages.clear();
        // The mode, the loaded key and the typed key are set directly, which allows combinations
        // that the buttons would not lead to, such as a loaded key 9802 with no row.
        c.bNuevo = k.nuevo;
        c.claveActual = k.claveActual;
        c.claveCampo = k.claveCampo;
        c.valores[QStringLiteral("Nombre")] = QString::fromUtf8(k.nombre);
        // The counter shows that a refusal costs at most two statements, so a save that wrote
        // first and checked later would be noticed.
        const quint64 antes = s().statementCount();
        EXPECT_FALSE(c.Guardar()) << k.nombre << k.claveCampo;
        EXPECT_EQ(ultimo(), k.mensaje);
        EXPECT_LE(s().statementCount() - antes, 2u);   // only the checks' reads
    }
    // A name of blanks passes and is stored as typed.
    c.bNuevo = true;
    c.claveCampo = 803;
    c.valores[QStringLiteral("Nombre")] = QStringLiteral("   ");
    // Only an empty name is refused; three blanks are neither trimmed nor rejected.
    EXPECT_TRUE(c.Guardar());
    EXPECT_EQ(s().scalar(QStringLiteral("SELECT Nombre FROM Empleados WHERE ClaveEmpleado = 803")).toString(),
              QStringLiteral("   "));
}

TEST_F(Expedientes, FailedHighestKeySavesNothing)
{
    // With the session closed, the read of the highest key fails. The result must be -1 and not a
    // usable number such as 1, which could belong to somebody.
    f.connection.session().close();
    c.btnNuevo();
    EXPECT_EQ(c.claveCampo, -1);
    EXPECT_TRUE(f.logText().contains(QStringLiteral("|Empleados|Error al leer la tabla Empleados|Error: |")));
    // Connected again so that the save is refused because of the key and not for lack of a
    // connection.
    ASSERT_TRUE(f.connection.ConnectDB());
    c.valores[QStringLiteral("Nombre")] = QStringLiteral("Ana");
    EXPECT_FALSE(c.Guardar());
    EXPECT_EQ(ultimo(), kClaveNoPositiva);
    EXPECT_EQ(s().scalar(QStringLiteral("SELECT COUNT(*) FROM Empleados WHERE ClaveEmpleado <= 0")).toInt(), 0);
}

TEST_F(Expedientes, AHighestKeyWithoutANextKeyProposesNoneAndSaysSo)
{
    // The last key a next key can follow is accepted; after it "Nuevo"
    // proposes nothing (never 0 or a negative key), says why in the log, and
    // the save says that no key is left.
    alta(2147483646);
    c.btnNuevo();
    EXPECT_EQ(c.claveCampo, -1);
    EXPECT_TRUE(f.logText().contains(QStringLiteral(
        "|Empleados|Error al leer la tabla Empleados|Error: |La clave más alta (2147483646) no admite una clave siguiente")));
    c.valores[QStringLiteral("Nombre")] = QStringLiteral("Ana");
    EXPECT_FALSE(c.Guardar());
    // The key field holds -1 here just as after a failed read, but the message differs: the
    // controller remembers that the keys ran out and does not blame the typed number.
    EXPECT_EQ(ultimo(), QStringLiteral("La clave más alta (2147483646) no admite una clave siguiente"));
    // A key of 0 typed over it is still just not above zero.
    c.claveCampo = 0;
    EXPECT_FALSE(c.Guardar());
    EXPECT_EQ(ultimo(), kClaveNoPositiva);
    QString e;
    // While this row exists no new key can be proposed, so it is removed before other tests ask
    // for one.
    ASSERT_TRUE(s().execInTransaction(QStringLiteral("DELETE FROM Empleados WHERE ClaveEmpleado = 2147483646"), {}, &e));
    c.btnNuevo();
    // The exact number depends on which employees are stored, so only its sign is checked.
    EXPECT_GT(c.claveCampo, 0);
}

TEST_F(Expedientes, LookupsKeepOrClearTheConfirmedKey)
{
    struct Caso {
        Busqueda b;
        int clave;
        QString confirmada;    // after the lookup, starting from a confirmed 701
        QString descripcion;   // starting from the description of 701
        QString mensaje;
    };
    // An unregistered key normally keeps the confirmed key and blanks the description. The plan is
    // stricter and loses both, and the vacation rule keeps both. Zero changes nothing in any of
    // the cases listed. These differences are deliberate expectations, so the lookups cannot be
    // folded into one rule without changing this table.
    const Caso casos[] = {
        {Departamento, 702, "702", " Ventas", ""},
        {Departamento, 999, "701", "", "La clave de departamento 999 no ha sido registrada"},
        {Departamento, 0, "701", " Almacén", "La clave no puede ser cero"},
        {Puesto, 999, "701", "", "La clave de puesto 999 no ha sido registrada"},
        {Sucursal, 999, "701", "", "La clave de sucursal 999 no ha sido registrada"},
        {CentroDeCosto, 999, "701", "", "La clave del centro de costo 999 no ha sido registrada"},
        {Estado, 999, "701", "", "La clave del Estado 999 no ha sido registrada"},
        {Estado, 0, "701", "", "La clave no puede ser cero"},
        {Plan, 999, "", "", "La clave del Plan de Asistencia 999 no ha sido registrada"},
        {Plan, 0, "701", "Plan Norte", "La clave no puede ser cero"},
        {Regla, 999, "701", "Regla Ley", "La Regla de Vacaciones no ha sido registrada"},
    };
    for (const Caso& k : casos) {
        EstadoBusqueda inicial;
        inicial.confirmada = QStringLiteral("701");
        // There is no state 701 to look up, so for the state the confirmed key is written by hand
        // and the description starts empty.
        if (k.b != Estado) {
            c.Trae(k.b, 701);
            inicial = c.busquedas[k.b];
        }
        c.busquedas[k.b] = inicial;
        // Cleared after the preparing lookup; for the key that is found, the expected empty text
        // then means that no message appeared.
        f.boxes.messages.clear();
        c.Trae(k.b, k.clave);
        EXPECT_EQ(c.busquedas[k.b].confirmada, k.confirmada) << k.b << ' ' << k.clave;
        EXPECT_EQ(c.busquedas[k.b].descripcion, k.b == Estado && k.clave == 0 ? inicial.descripcion : k.descripcion)
            << k.b << ' ' << k.clave;
        EXPECT_EQ(ultimo(), k.mensaje) << k.b << ' ' << k.clave;
    }
    c.Trae(Estado, 9);
    // Only the closing bracket is checked, so the test does not depend on the full text of the
    // state.
    EXPECT_TRUE(c.busquedas[Estado].descripcion.endsWith(QLatin1Char(')')));
    EXPECT_EQ(c.busquedas[Estado].confirmada, QStringLiteral("9"));
}

TEST_F(Expedientes, RestrictionOnLoadLookupAndSave)
{
    alta(804);   // department 701
    // The restriction is set after the save, so employee 804 in department 701 becomes one that
    // this user may not open.
    f.state.iClaveDepartamentoUsuario = 702;
    c.TraeEmpleado(804);
    EXPECT_EQ(ultimo(), QStringLiteral("Usted solo puede modificar empleados del Departamento 702"));
    // A refused load leaves the form as for a new employee: without a loaded key, a later save
    // cannot change the refused record.
    EXPECT_TRUE(c.bNuevo);
    EXPECT_TRUE(c.claveActual.isEmpty());
    EXPECT_TRUE(c.valores.value(QStringLiteral("Nombre")).toString().isEmpty());
    EXPECT_EQ(c.claveCampo, 804);   // the key field keeps its number

    c.Trae(Departamento, 701);
    EXPECT_EQ(ultimo(), QStringLiteral("Solo puede definir empleados del departamento 702"));
    // Here the confirmed key is lost, unlike with an unregistered department, where the earlier
    // one stays. Keeping it could let a department outside the user's own be saved.
    EXPECT_TRUE(c.busquedas[Departamento].confirmada.isEmpty());

    // A new employee without the user's department is refused, also with 0.
    c.claveCampo = 805;
    c.valores[QStringLiteral("Nombre")] = QStringLiteral("Luis");
    EXPECT_FALSE(c.Guardar());
    EXPECT_EQ(ultimo(), QStringLiteral("Solo puede definir empleados del departamento 702"));
    c.Trae(Departamento, 702);
    EXPECT_TRUE(c.Guardar());

    // Zero lifts the department restriction, so the next refusal can only come from the position.
    // Employee 804 has position 701 and the user is limited to 702.
    f.state.iClaveDepartamentoUsuario = 0;
    f.state.iClavePuestoUsuario = 702;
    c.TraeEmpleado(804);
    EXPECT_EQ(ultimo(), QStringLiteral("Usted solo puede modificar modificar empleados del Puesto 702"));
}

TEST_F(Expedientes, LoadOfMissingKeyOrMissingLookupRow)
{
    // On load, zero is treated as a key that is not registered, without the separate message that
    // the lookups give for it.
    c.TraeEmpleado(0);
    EXPECT_EQ(ultimo(), QStringLiteral("La clave de Empleado 0 no ha sido registrada"));
    EXPECT_TRUE(c.bNuevo);

    // A stored department that no longer exists: message on load, blank confirmed key.
    ASSERT_TRUE(s().execInTransaction(QStringLiteral("INSERT INTO Empleados (ClaveEmpleado, ClaveDepartamento, "
                                                     "Nombre) VALUES (806, 9999, NULL)")));
    c.TraeEmpleado(806);
    // Looked for among all the texts, since other lookups of the same load may add messages after
    // it.
    EXPECT_TRUE(f.boxes.texts().contains(QStringLiteral("La clave de departamento 9999 no ha sido registrada")));
    EXPECT_TRUE(c.busquedas[Departamento].confirmada.isEmpty());
    // A null name part loads as empty text.
    EXPECT_EQ(c.encabezado, QStringLiteral("  806 |   "));
    // The missing department does not stop the load: the record counts as an existing one and can
    // be corrected.
    EXPECT_FALSE(c.bNuevo);
}

TEST_F(Expedientes, NuevoKeepsStatusPayrollAndAttendanceSettings)
{
    alta(807);
    // The values that must be reset are chosen to differ from what "Nuevo" sets, for example 20
    // against 18 for AbiertoNocturnoDespues; otherwise a missing reset would not be seen.
    const QMap<QString, QVariant> guardados = {
        {"Status", 1}, {"TipoNomina", 3}, {"TipoContrato", 2}, {"TipoRelacion", 1}, {"PagoPorHora", 1},
        {"TiempoExtraAntes", 1}, {"TiempoExtraDespues", 0}, {"RedondeoTiempoExtra", 2}, {"ControlDeRetardos", 1},
        {"NumeroDeRetardos", 5}, {"PeriodoRetardos", 2}, {"DescontarComida", 1}, {"HorarioNocturno", 1},
        {"AbiertoNocturnoDespues", 20}, {"Calle", QStringLiteral("Juárez")}, {"Salario", 50.0}};
    for (auto it = guardados.cbegin(); it != guardados.cend(); ++it)
        c.valores[it.key()] = it.value();
    // Saved and loaded again, so that "Nuevo" starts from a stored employee as it does for a
    // clerk.
    ASSERT_TRUE(c.Guardar());
    c.TraeEmpleado(807);
    c.btnNuevo();
    // Kept.
    for (const char* k : {"Status", "TipoNomina", "TipoContrato", "TipoRelacion", "PagoPorHora", "TiempoExtraAntes",
                          "TiempoExtraDespues", "RedondeoTiempoExtra", "ControlDeRetardos", "NumeroDeRetardos",
                          "PeriodoRetardos"})
        EXPECT_EQ(c.valores.value(QLatin1String(k)), guardados.value(QLatin1String(k))) << k;
    // Cleared or reset.
    EXPECT_EQ(c.valores.value(QStringLiteral("DescontarComida")).toInt(), 0);
    EXPECT_EQ(c.valores.value(QStringLiteral("HorarioNocturno")).toInt(), 0);
    EXPECT_EQ(c.valores.value(QStringLiteral("AbiertoNocturnoDespues")).toInt(), 18);
    EXPECT_TRUE(c.valores.value(QStringLiteral("Calle")).toString().isEmpty());
    EXPECT_EQ(c.valores.value(QStringLiteral("Salario")).toDouble(), 0.0);
    EXPECT_EQ(c.valores.value(QStringLiteral("Sexo")).toString(), QStringLiteral("F"));
    for (int b = 0; b < kNumBusquedas; ++b)
        EXPECT_TRUE(c.busquedas[b].confirmada.isEmpty()) << b;
    EXPECT_EQ(c.busquedas[Departamento].cajaClave, 0);
    // The number in the box and the confirmed key are separate. After "Nuevo" the plan's box still
    // reads 701 while its confirmed key is empty, so a visible number does not mean that the
    // lookup is confirmed.
    EXPECT_EQ(c.busquedas[Plan].cajaClave, 701);   // the plan, rule and state boxes stay
    // The proposal is one above the highest stored key, 807 at this point. A test that leaves a
    // higher employee key in the table would break this line.
    EXPECT_EQ(c.claveCampo, 808);
    EXPECT_TRUE(c.bNuevo);
    EXPECT_TRUE(c.claveActual.isEmpty());
}

TEST_F(Expedientes, DeleteRemovesTheEmployeeEverywhereInOneTransaction)
{
    alta(809);   // the save made his terminal-user row
    const char* const filas[] = {
        "INSERT INTO Checadas (ID, Fecha) VALUES (809, '2024-01-02 08:00')",
        "INSERT INTO Asistencia (ClaveEmpleado, Fecha) VALUES (809, '2024-01-02')",
        "INSERT INTO Incidencias (NumIncidencia, ClaveEmpleado, FechaIncidencia, ClaveIncidencia) VALUES (80901, 809, '2024-01-02', 1)",
        "INSERT INTO Documentos (ID, NumDoc, ClaveEmpleado) VALUES (80901, 1, 809)",
        "INSERT INTO HistoriaLaboral (ClaveEmpleado, ID) VALUES (809, 1)",
        "INSERT INTO Habilidades (ClaveEmpleado, ID) VALUES (809, 1)",
    };
    for (const char* sql : filas) {
        QString e;
        ASSERT_TRUE(s().execInTransaction(QLatin1String(sql), {}, &e)) << sql << qPrintable(e);
    }
    // Each fragment ends with the column that holds the employee's key, ID in some tables and
    // ClaveEmpleado in others, and the shared ending " = 809" completes the condition. The six
    // rows above, the employee and the terminal user add up to 8.
    const auto cuenta = [&] {
        int n = 0;
        for (const char* t : {"Empleados WHERE ClaveEmpleado", "Checadas WHERE ID", "Asistencia WHERE ClaveEmpleado",
                              "Incidencias WHERE ClaveEmpleado", "UsuariosTerminal WHERE ID",
                              "Documentos WHERE ClaveEmpleado", "HistoriaLaboral WHERE ClaveEmpleado",
                              "Habilidades WHERE ClaveEmpleado"})
            n += s().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(t) + QStringLiteral(" = 809"))
                     .toInt();
        return n;
    };
    ASSERT_EQ(cuenta(), 8);

    c.TraeEmpleado(809);
    // The answer is prepared before the call because the confirmation is asked inside Suprimir. A
    // "No" must return false and leave all eight rows.
    f.boxes.answers = {ui::MsgAnswer::No};
    EXPECT_FALSE(c.Suprimir());
    EXPECT_EQ(f.boxes.messages.last().caption, kCaptionAdvertencia);
    EXPECT_EQ(f.boxes.messages.last().text, kConfirmaSuprimirEmpleado);
    EXPECT_EQ(cuenta(), 8);

    // A failing statement in the middle leaves everything in place.
    ASSERT_TRUE(s().execInTransaction(QStringLiteral(
        "CREATE EXCEPTION e_no_borrar 'no'")));
    // Makes the delete fail at Documentos. Rows of other tables that were deleted earlier in the
    // same transaction must come back, which the count of 8 below proves.
    ASSERT_TRUE(s().execInTransaction(QStringLiteral(
        "CREATE TRIGGER t_no_borrar FOR Documentos BEFORE DELETE AS BEGIN EXCEPTION e_no_borrar; END")));
    f.boxes.answers = {ui::MsgAnswer::Yes};
    EXPECT_FALSE(c.Suprimir());
    EXPECT_EQ(ultimo(), QStringLiteral("Error al actualizar los datos"));
    EXPECT_TRUE(f.logText().contains(QStringLiteral("|Empleados|Error suprimir al Empleado en la DB|Error: |")));
    EXPECT_EQ(cuenta(), 8);
    // The trigger has to go before the next attempt, which would otherwise fail in the same way,
    // as would any later delete from Documentos.
    ASSERT_TRUE(s().execInTransaction(QStringLiteral("DROP TRIGGER t_no_borrar")));

    f.boxes.answers = {ui::MsgAnswer::Yes};
    EXPECT_TRUE(c.Suprimir());
    EXPECT_EQ(ultimo(), QStringLiteral("El registro ha sido Suprimido"));
    EXPECT_EQ(cuenta(), 0);
    // After the delete the form is ready for a new employee, so the removed key cannot be saved
    // again as a change.
    EXPECT_TRUE(c.bNuevo);

    f.boxes.messages.clear();
    c.claveActual.clear();
    EXPECT_FALSE(c.Suprimir());
    EXPECT_EQ(ultimo(), QStringLiteral("Seleccione el Registro que desea Suprimir"));
}

TEST_F(Expedientes, AuditRowsOfAddChangeAndDelete)
{
    // Switches the audit on for this test.
    f.state.iBitacora = 1;
    // The blanks around the name test the audit text: the reference must read "810 : Rosa", with
    // the name trimmed.
    alta(810, QStringLiteral(" Rosa "));
    c.valores[QStringLiteral("ApellidoPaterno")] = QStringLiteral("Díaz");
    ASSERT_TRUE(c.Guardar());
    f.boxes.answers = {ui::MsgAnswer::Yes};
    ASSERT_TRUE(c.Suprimir());
    QSqlQuery q = s().query();
    // Limits the result to this employee and puts it in the order of writing. Concepts 1, 2 and 3
    // stand for the addition, the change and the delete.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT ClaveConcepto, Referencia FROM Bitacora WHERE Referencia "
                                      "STARTING WITH '810 :' ORDER BY NumEvento")));
    QStringList filas;
    while (q.next())
        filas << q.value(0).toString() + QLatin1Char('=') + q.value(1).toString();
    EXPECT_EQ(filas, (QStringList{"1=810 : Rosa", "2=810 : Rosa Díaz", "3=810 : Rosa Díaz"}));
}

TEST(Antiguedad, TextsByTheReferenceArithmetic)
{
    struct Caso {
        QDateTime fecha;
        QDateTime ahora;
        QString texto;
    };
    const QDateTime ref(QDate(2024, 5, 15), QTime(10, 25, 40));
    // The figures fit a mean year of 365.25 days. The last two cases are a minute apart: 365 days
    // 5:59 are still 11 months, and 365 days 6:00 are a year. In the same way 15 April to 15 May
    // is 30 days and no month, as a mean month has 30.4375. From 29 February 2020 the rest is 17
    // days, counted from the 28th, while from 29 March it is 16.
    const Caso casos[] = {
        {QDateTime(QDate(2021, 3, 10), QTime(0, 0)), ref, "  3 años 2 meses 5 días   (Meses: 38  Días: 1162)"},
        {QDateTime(QDate(2024, 4, 15), QTime(10, 0)), ref, "  30 días   (Meses: 0  Días: 30)"},
        {QDateTime(QDate(2023, 5, 15), QTime(10, 0)), ref, "  1 año   (Meses: 12  Días: 366)"},
        {QDateTime(QDate(2020, 2, 29), QTime(0, 0)), ref, "  4 años 2 meses 17 días   (Meses: 50  Días: 1537)"},
        // The 29th of another month in a leap year keeps its day.
        {QDateTime(QDate(2020, 3, 29), QTime(0, 0)), ref, "  4 años 1 mes 16 días   (Meses: 49  Días: 1508)"},
        {QDateTime(QDate(2022, 5, 15), QTime(0, 0)), QDateTime(QDate(2023, 5, 15), QTime(5, 59)),
         "  11 meses 30 días   (Meses: 11  Días: 365)"},
        {QDateTime(QDate(2022, 5, 15), QTime(0, 0)), QDateTime(QDate(2023, 5, 15), QTime(6, 0)),
         "  1 año   (Meses: 12  Días: 365)"},
    };
    for (const Caso& k : casos) {
        const Antiguedad a = calculaAntiguedad(k.fecha, k.ahora);
        EXPECT_FALSE(a.futura);
        EXPECT_EQ(a.texto, k.texto) << qPrintable(k.fecha.toString(Qt::ISODate));
    }
    // A date after the reference is marked as future and replaced by the reference cut to the full
    // hour, 10:25:40 becoming 10:00.
    const Antiguedad futura = calculaAntiguedad(ref.addDays(3), ref);
    EXPECT_TRUE(futura.futura);
    EXPECT_EQ(futura.fecha, QDateTime(QDate(2024, 5, 15), QTime(10, 0)));
}

TEST(Antiguedad, ADaylightSavingChangeInsideTheSpanMovesNoText)
{
    // Mexico City: daylight saving from 5 April 2020 02:00 to 25 October 2020
    // 02:00. Whole days stay whole days across both changes.
    const QByteArray antes = qgetenv("TZ");
    qputenv("TZ", "America/Mexico_City");
    // The C library reads TZ again only when told to.
    tzset();
    const QDateTime alta(QDate(2020, 3, 1), QTime(0, 0));
    // Proves that the zone's data is in use. Without it, no clock change would lie inside the
    // spans and the checks below would show nothing.
    ASSERT_TRUE(QDateTime(QDate(2020, 4, 15), QTime(0, 25)).isDaylightTime());
    // The clocks went forward on 5 April, so only 44 days 23 hours 25 minutes really passed.
    // Counting elapsed seconds would give 44 days, while the calendar gives 45.
    EXPECT_EQ(calculaAntiguedad(alta, QDateTime(QDate(2020, 4, 15), QTime(0, 25))).texto,
              QStringLiteral("  1 mes 14 días   (Meses: 1  Días: 45)"));
    // An age over the autumn change (29 October 2000): 9 days 23 hours on the
    // calendar stay 9 days.
    EXPECT_EQ(calculaAntiguedad(QDateTime(QDate(2000, 10, 20), QTime(1, 0)), QDateTime(QDate(2000, 10, 30), QTime(0, 0))).texto,
              QStringLiteral("  9 días   (Meses: 0  Días: 9)"));
    // A null array means that the variable was not set at all, which is not the same as set to an
    // empty text, so it is removed in that case.
    if (antes.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", antes);
    tzset();
}

TEST_F(Expedientes, FutureDatesBecomeTheReference)
{
    c.valores[QStringLiteral("FechaDeContratacion")] = f.clock.now().addDays(10);
    c.valores[QStringLiteral("FechaDeNacimiento")] = f.clock.now().addDays(10);
    // Both methods read their date from valores and leave a text, and the birth date itself is
    // also replaced, as the last check shows.
    c.CalculaAntiguedad();
    c.CalculaEdad();
    EXPECT_EQ(c.textoAntiguedad, kSinAntiguedad);
    EXPECT_EQ(c.textoEdad, kEdadFutura);
    // The future birth date becomes the clock's present hour with the minutes dropped.
    EXPECT_EQ(c.valores.value(QStringLiteral("FechaDeNacimiento")).toDateTime(),
              QDateTime(f.clock.now().date(), QTime(f.clock.now().time().hour(), 0)));
}

} // namespace

// tarvex-dev scenario with the employee windows' items: the record's
// seniority and age texts and the key "Nuevo" proposes, each in its block.
TEST(EscenarioEmpleados, SeniorityTextsAndNewKeysInTheirBlocks)
{
    // The first line fixes the day for the lines after it, and "al=" sets another end date for its
    // own line only. Catalogue names are accepted in any case, and the headings print them in
    // their regular spelling.
    const test::SalidaDev r = test::escenarioDev("hoy 2025-03-10\n"
            "antiguedad 2020-03-01\n"
            "antiguedad 2000-10-20 al=2000-10-30\n"
            "antiguedad 2026-01-01\n"
            "nuevaclave Sucursales\n"
            "nuevaclave departamentos\n"
            "nuevaclave catalogoincidencias\n"
            "nuevaclave Horarios\n"
            "nuevaclave TipoDocumento\n");
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString& out = r.out;
    // What the tool prints before the first heading is not part of this test.
    const QString bloques = out.mid(out.indexOf(QStringLiteral("# Antigüedad")));
    // From 01/03/2020 to 10/03/2025 there are five years with one 29 February, 1826 days, and 9
    // more make 1835. The date in 2026 lies after the fixed day, so it has no seniority and its
    // age is a question mark. The new keys depend on the catalogue rows that the scenario's
    // database starts with.
    EXPECT_EQ(bloques, QStringLiteral("# Antigüedad 01/03/2020\n"
                                      "Antigüedad:  5 años 9 días   (Meses: 60  Días: 1835)\n"
                                      "Edad:  5 años 9 días   (Meses: 60  Días: 1835)\n"
                                      "# Antigüedad 20/10/2000\n"
                                      "Antigüedad:  10 días   (Meses: 0  Días: 10)\n"
                                      "Edad:  10 días   (Meses: 0  Días: 10)\n"
                                      "# Antigüedad 01/01/2026\n"
                                      "Antigüedad:Sin antigüedad\n"
                                      "Edad:?\n"
                                      "# Nueva clave Sucursales\n"
                                      "7\n"
                                      "# Nueva clave Departamentos\n"
                                      "18\n"
                                      "# Nueva clave CatalogoIncidencias\n"
                                      "201\n"
                                      "# Nueva clave Horarios\n"
                                      "8\n"
                                      "# Nueva clave TipoDocumento\n"
                                      "6\n"));

    // An unknown catalogue stops the file before anything runs.
    const test::SalidaDev desconocido = test::escenarioDev("nuevaclave Bancos\n");
    // The exit code tells a mistake in the script from a run that succeeded, which gives 0, and
    // the error names the line to correct.
    EXPECT_EQ(desconocido.code, 2);
    EXPECT_TRUE(desconocido.err.contains(QStringLiteral("línea 1: catálogo desconocido: Bancos")));
}

// tarvex-dev scenario: the record's "Guardar" and "Suprimir" with their
// refusals' messages, and the employee's row after each.
TEST(EscenarioEmpleados, SaveAndDeleteThroughTheRecordWithItsMessages)
{
    // The word "nuevo" takes the proposed key, 1 here, while a number is used as typed. Key 40 is
    // added first and changed later with a single field. Its second delete finds no record to
    // load.
    const test::SalidaDev r = test::escenarioDev("hoy 2025-03-10\n"
            "guardaempleado nuevo Nombre=Rosa ApellidoPaterno=Ruiz\n"
            "guardaempleado 40 Nombre=Ana ApellidoPaterno=Soto Salario=412.5\n"
            "guardaempleado 41 ApellidoPaterno=Sin_nombre\n"
            "guardaempleado 2147483647 Nombre=Tope\n"
            "guardaempleado 0 Nombre=Cero\n"
            "guardaempleado -3 Nombre=Negativa\n"
            "guardaempleado 40 ApellidoMaterno=Lara\n"
            "suprimeempleado 40\n"
            "suprimeempleado 40\n");
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString& out = r.out;
    const QString cabecera = QStringLiteral(
        "CLAVEEMPLEADO\tNOMBRE\tAPELLIDOPATERNO\tAPELLIDOMATERNO\tSTATUS\tCLAVEDEPARTAMENTO\tCLAVEPUESTO\n");
    // Each command prints the employee's row as it stands afterwards, or "(sin renglón)" when
    // there is none, and the messages of all commands follow together at the end in order. The
    // change of employee 40 keeps the name and first surname that it did not mention. The second
    // delete gives two messages, one from the load and one from the delete itself.
    const QString esperado =
              QStringLiteral("# Empleado 1\n") + cabecera + QStringLiteral("1\tRosa\tRuiz\t\t0\t0\t0\n")
                  + QStringLiteral("# Empleado 40\n") + cabecera + QStringLiteral("40\tAna\tSoto\t\t0\t0\t0\n")
                  + QStringLiteral("# Empleado 41\n(sin renglón)\n")
                  + QStringLiteral("# Empleado 2147483647\n(sin renglón)\n")
                  // A typed key of 0 or below is refused, not replaced by the proposed one.
                  + QStringLiteral("# Empleado 0\n(sin renglón)\n# Empleado -3\n(sin renglón)\n")
                  + QStringLiteral("# Empleado 40\n") + cabecera + QStringLiteral("40\tAna\tSoto\tLara\t0\t0\t0\n")
                  + QStringLiteral("# Empleado 40\n(sin renglón)\n# Empleado 40\n(sin renglón)\n"
                                   "# Mensajes\n"
                                   "El registro ha sido Añadido\n"
                                   "El registro ha sido Añadido\n"
                                   "Falta el nombre del empleado\n"
                                   "La clave no puede ser mayor que 2147483646\n"
                                   "La clave del empleado debe ser mayor que cero\n"
                                   "La clave del empleado debe ser mayor que cero\n"
                                   "El registro ha sido Modificado\n")
                  + QStringLiteral("(confirmación)\nEl registro ha sido Suprimido\n"
                                   "La clave de Empleado 40 no ha sido registrada\n"
                                   "Seleccione el Registro que desea Suprimir\n");
    // The delete's confirmation, answered "Sí", stands on one line.
    QStringList lineas = out.mid(out.indexOf(QStringLiteral("# Empleado"))).split(QLatin1Char('\n'));
    // Taken by reference because the line is replaced in place. Only its beginning is compared, so
    // the rest of the warning can change without breaking this test.
    for (QString& l : lineas)
        if (l.startsWith(QStringLiteral("Esta opción borrará el historial del Empleado,")))
            l = QStringLiteral("(confirmación)");
    // Compared as standard strings so that a difference is printed as readable text.
    EXPECT_EQ(lineas.join(QLatin1Char('\n')).toStdString(), esperado.toStdString());
}
