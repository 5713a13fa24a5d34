// Applying and removing incidents on a real database: verdicts per day and
// per block, slot replacement, removal counts, the user's restriction, a
// database error inside the rules and a failed write.
#include "core/logic/login_state.h"
#include "schedules/logic/aplicar_incidencias.h"
#include "tests/schedules/incidencias_fixture.h"
#include "tests/support/services_fixture.h"

#include <QSqlQuery>

#include <algorithm>

namespace tarvex::test {
namespace {

using schedules::AplicarIncidenciasController;
using schedules::PaginaAplicar;

// This date is a Monday, so adding 0 to 6 days walks one week from Monday to Sunday and stays
// inside one weekly limit.
const QDate kLunes(2026, 12, 14);

// Ties a controller to the recording services of the test: message boxes and log go to `fx`,
// status texts to `status`. The callbacks capture `this`, so the object must stay where it was
// built.
class AplicarFixture {
public:
    explicit AplicarFixture(TestDatabase& db = TestDatabase::shared()) : db(db), fx(db)
    {
        fx.state.iBitacora = 1;
        EXPECT_TRUE(fx.connection.ConnectDB());
        // The database may hold audit rows from earlier tests. The highest number so far is the
        // mark, and auditoria() returns only rows above it.
        mark = db.session().scalar(QStringLiteral("SELECT COALESCE(MAX(NumEvento), 0) FROM Bitacora")).toInt();
        ctl = std::make_unique<AplicarIncidenciasController>(schedules::AplicarIncidenciasEnv{
            fx.connection.session(), fx.audit, fx.log, fx.boxes, fx.state, fx.clock,
            [this] { return fx.connection.ConnectDB(); }, [this](const QString& t) { status = t; }, {}, nullptr});
    }

    // Gives the audit rows written since construction, oldest first, as "concept|reference", so a
    // test can compare the whole list and catch a surplus row as well as a missing one.
    QStringList auditoria()
    {
        QStringList out;
        QSqlQuery q;
        if (db.session().select(q, QStringLiteral("SELECT ClaveConcepto, Referencia FROM Bitacora WHERE NumEvento > ? "
                                                  "ORDER BY NumEvento"),
                                {mark}))
            while (q.next())
                out << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString();
        return out;
    }
    db::Session& s() { return db.session(); }

    TestDatabase& db;
    ServicesFixture fx;
    int mark = 0;
    QString status;
    // Declared last and so destroyed first, while the services and the status text its callbacks
    // reach still exist.
    std::unique_ptr<AplicarIncidenciasController> ctl;
};

class AplicarIncidenciasTest : public ::testing::Test {
protected:
    // The database is shared between tests, so leftover incidents would count against the limits
    // and the row counts. Employees 801 to 803 belong to department 1 and 804 to department 2,
    // which the restriction test relies on.
    void SetUp() override
    {
        ejecuta(f.s(), QStringLiteral("DELETE FROM Incidencias"));
        for (int e : {801, 802, 803})
            empleado(f.s(), e, 1);
        empleado(f.s(), 804, 2);
    }
    // Sets the mark of each listed row, so employees left out of `claves` are unmarked. The list
    // must have been opened first; a key that is not in it is passed over silently.
    void checa(std::initializer_list<int> claves)
    {
        for (size_t r = 0; r < f.ctl->empleados().size(); ++r)
            f.ctl->sel[r] = std::find(claves.begin(), claves.end(), f.ctl->empleados()[r].value(0).toInt()) != claves.end();
    }
    // Returns the row in the block list, or -1 when the employee is not listed. Callers use the
    // result as an index, so they ask only for employees they know are there.
    int filaDe(int clave)
    {
        for (size_t r = 0; r < f.ctl->empleados().size(); ++r)
            if (f.ctl->empleados()[r].value(0).toInt() == clave)
                return int(r);
        return -1;
    }
    AplicarFixture f;
};

TEST_F(AplicarIncidenciasTest, BloqueAplicaLoQueLasReglasPermitenDiaPorDia)
{
    // The fourth limit is the weekly one: two a week. The zeros stand for no limit, as the runs
    // with all five at 0 show.
    incidencia(f.s(), 71, {0, 0, 0, 2, 0});
    f.ctl->TraeIncidencia(71);
    dialogs::FiltroEmpleados filtro;
    filtro.fClaveEmpleadoINI = 801;
    filtro.fClaveEmpleadoFIN = 803;
    f.ctl->setFiltroEmpleados(filtro);
    ASSERT_TRUE(f.ctl->OpenDataEmpleados());
    ASSERT_EQ(f.ctl->empleados().size(), 3u);
    checa({801, 803});
    // The `false` asks for the whole range, here seven days for each marked employee.
    f.ctl->Aplicar(PaginaAplicar::PorBloque, QStringLiteral("A"), false, kLunes, kLunes.addDays(6), {});

    // Each written day counts for the next: Monday and Tuesday, then the weekly limit.
    for (int e : {801, 803}) {
        EXPECT_EQ(cuenta(f.s(), QStringLiteral("ClaveEmpleado = ? AND ClaveIncidencia = 71"), {e}), 2);
        EXPECT_EQ(cuenta(f.s(), QStringLiteral("ClaveEmpleado = ? AND FechaIncidencia IN (?, ?)"),
                         {e, kLunes, kLunes.addDays(1)}),
                  2);
        // One written day is enough for "Ok", even though five of the seven days were refused.
        EXPECT_EQ(f.ctl->statusFila[size_t(filaDe(e))], QStringLiteral("Ok"));
    }
    EXPECT_EQ(cuenta(f.s(), QStringLiteral("ClaveEmpleado = 802")), 0);
    EXPECT_TRUE(f.ctl->statusFila[size_t(filaDe(802))].isEmpty());
    // Two employees times seven days make 14 attempts; four were written, so the weekly verdict
    // appears ten times.
    EXPECT_EQ(f.ctl->resultados().count(QStringLiteral("¡La regla semanal no permite aplicar esta incidencia!")), 10);
    // The 16th is the Wednesday, the first day past the limit of two.
    EXPECT_TRUE(f.ctl->resultados().contains(
        QStringLiteral("Error al añadir la Incidencia, regla no válida. Clave Incidencia: 71 al Empleado: 801 con Fecha: 16/dic/2026")));
    // Refused days are what make the results worth showing; a run where each day succeeds leaves
    // this false.
    EXPECT_TRUE(f.ctl->mostrarResultados());
    EXPECT_EQ(f.status, QStringLiteral("Proceso concluido"));
    // A block run leaves a single audit row for all its employees and days, not one for each
    // write.
    EXPECT_EQ(f.auditoria(), QStringList{QStringLiteral("6|Incidencia: 71 Empleados Varios")});
    // The dated list shows what was written.
    EXPECT_EQ(f.ctl->incidencias().size(), 4u);
}

TEST_F(AplicarIncidenciasTest, PorEmpleadoReemplazaElSlotYRegistraCadaDia)
{
    incidencia(f.s(), 72, {0, 0, 0, 0, 0});
    // Two slots of the same day are taken by different keys, so the test can tell a replacement in
    // slot A from a change to the whole day.
    aplicada(f.s(), 1, 801, kLunes, QStringLiteral("A"));
    aplicada(f.s(), 2, 801, kLunes, QStringLiteral("B"));
    f.ctl->TraeIncidencia(72);
    f.ctl->TraeEmpleado(801);
    schedules::DatosIncidencia datos;
    datos.folio = QStringLiteral("  F-123456789XYZ ");
    datos.observaciones = QStringLiteral(" nota ");
    // "Por día" applies the first date only, whatever the last one says.
    f.ctl->Aplicar(PaginaAplicar::PorEmpleado, QStringLiteral("A"), true, kLunes, kLunes.addDays(5), datos);

    // Still two rows: the new incident took the place of key 1 in slot A instead of being added
    // beside it, and slot B was left alone.
    EXPECT_EQ(cuenta(f.s(), QStringLiteral("ClaveEmpleado = 801")), 2);
    EXPECT_EQ(f.s().scalar(QStringLiteral("SELECT ClaveIncidencia FROM Incidencias WHERE ClaveEmpleado = 801 AND Incidencia = 'A'")).toInt(), 72);
    EXPECT_EQ(f.s().scalar(QStringLiteral("SELECT ClaveIncidencia FROM Incidencias WHERE ClaveEmpleado = 801 AND Incidencia = 'B'")).toInt(), 2);
    // The blanks go first and the cut to ten characters comes after. Cutting first would keep "
    // F-123456" and end as "F-123456".
    EXPECT_EQ(f.s().scalar(QStringLiteral("SELECT Folio FROM Incidencias WHERE ClaveIncidencia = 72")).toString(),
              QStringLiteral("F-12345678"));
    EXPECT_EQ(f.s().scalar(QStringLiteral("SELECT Observaciones FROM Incidencias WHERE ClaveIncidencia = 72")).toString(),
              QStringLiteral("nota"));
    EXPECT_EQ(f.auditoria(), QStringList{QStringLiteral("6|Incidencia: 72 al Empleado: 801")});
    EXPECT_TRUE(f.ctl->resultados().contains(QStringLiteral("Se añadió Incidencia : 72 al Empleado: 801 con Fecha: 14/dic/2026")));
    EXPECT_FALSE(f.ctl->mostrarResultados());
    // The employee's own list was read again after the write and holds both slots.
    EXPECT_EQ(f.ctl->incidenciasEmpleado().size(), 2u);
}

TEST_F(AplicarIncidenciasTest, ChequeosAntesDeCorrer)
{
    incidencia(f.s(), 73, {0, 0, 0, 0, 0});
    // Each case leaves out one thing the run needs and names the single message expected for it.
    struct Caso {
        int clave;
        QString slot;
        bool conEmpleado;
        QString mensaje;
    };
    // No employee has been loaded before the first case.
    const Caso casos[] = {
        {73, QStringLiteral("A"), false, QStringLiteral("Seleccione un Empleado")},
        {0, QStringLiteral("A"), true, QStringLiteral("Seleccione una incidencia")},
        {73, QString(), true, QStringLiteral("Seleccione el tipo de incidencia (A, B o C)")},
    };
    for (const Caso& c : casos) {
        f.fx.boxes.messages.clear();
        // Drops the incident loaded by the previous case; otherwise the second case would still
        // hold 73 and not ask for one.
        f.ctl->Nuevo();
        if (c.clave)
            f.ctl->TraeIncidencia(c.clave);
        if (c.conEmpleado)
            f.ctl->TraeEmpleado(801);
        // Cleared again after loading, so only the messages of Aplicar itself are compared.
        f.fx.boxes.messages.clear();
        f.ctl->Aplicar(PaginaAplicar::PorEmpleado, c.slot, true, kLunes, kLunes, {});
        EXPECT_EQ(f.fx.boxes.texts(), QStringList{c.mensaje});
    }
    EXPECT_EQ(cuenta(f.s(), QStringLiteral("1 = 1")), 0);
    // A range that cannot be walked (an empty first date never reaches the
    // last) is refused before any day, for each page and both actions.
    f.ctl->TraeIncidencia(73);
    f.ctl->TraeEmpleado(801);
    // Two ranges have an empty first date. The other two hold valid dates, but one begins too
    // early and one ends too late, and they get the same refusal.
    const std::pair<QDate, QDate> rangos[] = {{QDate(), kLunes}, {QDate(), QDate()}, {QDate(1858, 11, 17), kLunes},
                                               {kLunes, QDate(2150, 1, 1)}};
    for (const auto& [desde, hasta] : rangos)
        for (PaginaAplicar p : {PaginaAplicar::PorEmpleado, PaginaAplicar::PorBloque}) {
            f.fx.boxes.messages.clear();
            f.ctl->Aplicar(p, QStringLiteral("A"), false, desde, hasta, {});
            f.ctl->Suprimir(p, QStringLiteral("A"), false, desde, hasta);
            // One message from Aplicar and one from Suprimir. Both must refuse, or the list would
            // be shorter than two.
            EXPECT_EQ(f.fx.boxes.texts(), QStringList(2, QStringLiteral("Seleccione un rango de fechas")))
                << desde.toString(Qt::ISODate).toStdString();
        }
    EXPECT_EQ(cuenta(f.s(), QStringLiteral("1 = 1")), 0);
    // The vacation day cannot be loaded here: the key is ignored without a message.
    f.fx.boxes.messages.clear();
    f.ctl->TraeIncidencia(200);
    // An ignored key also leaves the incident loaded before it in place.
    EXPECT_EQ(f.ctl->incidencia().clave, 73);
    EXPECT_TRUE(f.fx.boxes.texts().isEmpty());
}

TEST_F(AplicarIncidenciasTest, LaSupresionCuentaSoloLoQueBorro)
{
    // No limits are needed here: the rows are inserted directly, and only the removal is under
    // test.
    incidencia(f.s(), 74, {0, 0, 0, 0, 0});
    aplicada(f.s(), 74, 801, kLunes);
    aplicada(f.s(), 74, 801, kLunes.addDays(2));
    aplicada(f.s(), 5, 801, kLunes.addDays(3));                       // another key in the slot stays
    aplicada(f.s(), 74, 801, kLunes.addDays(4), QStringLiteral("B"));  // another slot stays
    f.ctl->TraeIncidencia(74);
    f.ctl->TraeEmpleado(801);
    // The range covers five days, but only Monday and Wednesday hold key 74 in slot A. The other
    // three days must pass without being counted.
    f.ctl->Suprimir(PaginaAplicar::PorEmpleado, QStringLiteral("A"), false, kLunes, kLunes.addDays(4));

    EXPECT_EQ(cuenta(f.s(), QStringLiteral("ClaveEmpleado = 801")), 2);
    EXPECT_EQ(f.ctl->resultados().filter(QStringLiteral("Se suprimió la Incidencia")).size(), 2);
    EXPECT_TRUE(f.ctl->resultados().contains(QStringLiteral("Incidencias suprimidas: 2")));
    // For a single employee each removed day gets its own audit row, hence two equal entries,
    // while a block run that writes records one for all.
    EXPECT_EQ(f.auditoria(), (QStringList{QStringLiteral("6|Suprimió Incidencia: 74 al Empleado: 801"),
                                          QStringLiteral("6|Suprimió Incidencia: 74 al Empleado: 801")}));

    // A block removal that finds nothing removes nothing and records nothing.
    const int antes = f.auditoria().size();
    // An empty filter lists employees of any number, so 802 and 803 can be marked; neither has an
    // incident to remove.
    f.ctl->setFiltroEmpleados({});
    ASSERT_TRUE(f.ctl->OpenDataEmpleados());
    checa({802, 803});
    f.ctl->Suprimir(PaginaAplicar::PorBloque, QStringLiteral("A"), false, kLunes, kLunes.addDays(4));
    EXPECT_TRUE(f.ctl->resultados().endsWith(QStringLiteral("Incidencias suprimidas: 0")));
    EXPECT_EQ(f.auditoria().size(), antes);
    // With nothing removed the row gets no status, neither "Ok" nor "Error".
    EXPECT_TRUE(f.ctl->statusFila[size_t(filaDe(802))].isEmpty());
}

TEST_F(AplicarIncidenciasTest, BloqueSinFilasMarcadasNoEscribeNiAudita)
{
    incidencia(f.s(), 75, {0, 0, 0, 0, 0});
    f.ctl->TraeIncidencia(75);
    // Opening the list marks no row, so the run below starts with nothing selected.
    ASSERT_TRUE(f.ctl->OpenDataEmpleados());
    f.ctl->Aplicar(PaginaAplicar::PorBloque, QStringLiteral("A"), false, kLunes, kLunes.addDays(2), {});
    EXPECT_EQ(f.status, QStringLiteral("Proceso concluido. No hay empleados seleccionados"));
    EXPECT_EQ(cuenta(f.s(), QStringLiteral("1 = 1")), 0);
    EXPECT_TRUE(f.auditoria().isEmpty());

    // Checked rows whose every day the rules refuse: nothing written, no audit row either.
    incidencia(f.s(), 75, {0, 0, 0, 0, 0}, "0000000");
    // The catalogue row was rewritten with no weekday allowed, but incident 75 is not loaded
    // again. The refusals therefore show that the rules read the flags from the database during
    // the run.
    f.ctl->setTodos(true);
    f.ctl->Aplicar(PaginaAplicar::PorBloque, QStringLiteral("A"), false, kLunes, kLunes.addDays(2), {});
    // The plain text tells this run from the one above: rows were selected and processed, though
    // nothing was written.
    EXPECT_EQ(f.status, QStringLiteral("Proceso concluido"));
    EXPECT_EQ(cuenta(f.s(), QStringLiteral("1 = 1")), 0);
    EXPECT_TRUE(f.auditoria().isEmpty());
}

TEST_F(AplicarIncidenciasTest, UnaEscrituraFallidaNoCuentaComoAplicada)
{
    incidencia(f.s(), 76, {0, 0, 0, 0, 0});
    f.ctl->TraeIncidencia(76);
    ASSERT_TRUE(f.ctl->OpenDataEmpleados());
    checa({801});
    // A slot the column cannot hold makes every insert fail.
    f.ctl->Aplicar(PaginaAplicar::PorBloque, QStringLiteral("AB"), false, kLunes, kLunes.addDays(1), {});
    EXPECT_EQ(cuenta(f.s(), QStringLiteral("1 = 1")), 0);
    // Allowed by the rules but not stored: the status follows the write, not the verdict.
    EXPECT_EQ(f.ctl->statusFila[size_t(filaDe(801))], QStringLiteral("Error"));
    // One line for each of the two days, so the first failed insert does not stop the run.
    EXPECT_EQ(f.ctl->resultados().filter(QStringLiteral("Error al añadir la Incidencia : 76 al Empleado: 801")).size(), 2);
    EXPECT_TRUE(f.ctl->resultados().filter(QStringLiteral("Se añadió")).isEmpty());
    // The block audit row depends on at least one successful write.
    EXPECT_TRUE(f.auditoria().isEmpty());
    EXPECT_TRUE(f.fx.logText().contains(QStringLiteral("|Aplicar Incidencias|Error al actualizar las Incidencias en la DB|Error: |")));
}

TEST_F(AplicarIncidenciasTest, LaRestriccionDelUsuarioSeAplica)
{
    incidencia(f.s(), 77, {0, 0, 0, 0, 0});
    aplicada(f.s(), 77, 801, kLunes);
    aplicada(f.s(), 77, 804, kLunes);
    // Set after the controller was built, so the restriction has to be read from the shared state
    // at each use and not copied at construction.
    f.fx.state.iClaveDepartamentoUsuario = 2;
    f.ctl->TraeIncidencia(77);
    f.fx.boxes.messages.clear();
    f.ctl->TraeEmpleado(801);
    // Employee 801 exists but belongs to department 1, so the refusal comes from the restriction
    // and not from a failed search.
    EXPECT_EQ(f.fx.boxes.texts(), QStringList{QStringLiteral("Usted solo puede modificar empleados del Departamento 2")});
    EXPECT_EQ(f.ctl->empleado().clave, 0);
    EXPECT_EQ(f.ctl->incidencia().clave, 0);   // the incident labels are cleared too
    // The picker also asks for his list: it stays empty.
    f.ctl->OpenDataIncidenciasPorEmpleado(801);
    EXPECT_TRUE(f.ctl->incidenciasEmpleado().empty());

    // The block list and the dated list show only his department, even with
    // a department of 0 in the filter.
    f.ctl->setFiltroEmpleados({});
    ASSERT_TRUE(f.ctl->OpenDataEmpleados());
    ASSERT_EQ(f.ctl->empleados().size(), 1u);
    EXPECT_EQ(f.ctl->empleados()[0].value(0).toInt(), 804);
    f.ctl->OpenDataIncidencias(kLunes, kLunes);
    // Both 801 and 804 have an incident on this date; the row of 801 is filtered out.
    ASSERT_EQ(f.ctl->incidencias().size(), 1u);
    EXPECT_EQ(f.ctl->incidencias()[0].value(0).toInt(), 804);

    // A refusal does not block the controller: an employee of the allowed department loads right
    // after it.
    f.ctl->TraeEmpleado(804);
    EXPECT_EQ(f.ctl->empleado().clave, 804);
}

TEST(AplicarIncidenciasErrorDeReglas, SeRegistraSeMuestraUnaVezYNoSeEscribe)
{
    // This test drops a column, which would break every later test on the shared database, so it
    // works on one of its own. It is declared before the fixture, which keeps a reference to it.
    auto db = TestDatabase::create(QStringLiteral("reglas_error"));
    AplicarFixture f(*db);
    db::Session& s = f.fx.connection.session();
    empleado(s, 901);
    incidencia(s, 78, {0, 0, 0, 0, 0});
    f.ctl->TraeIncidencia(78);
    // Incident and employee are loaded and confirmed while the table is still whole, so the error
    // below can only come from the run.
    ASSERT_EQ(f.ctl->incidencia().clave, 78);
    f.ctl->TraeEmpleado(901);
    ASSERT_EQ(f.ctl->empleado().clave, 901);
    // The rules read a column this database no longer has.
    ejecuta(s, QStringLiteral("ALTER TABLE CatalogoIncidencias DROP MaxMensual"));
    f.fx.boxes.messages.clear();
    f.ctl->Aplicar(PaginaAplicar::PorEmpleado, QStringLiteral("A"), false, kLunes, kLunes.addDays(2), {});

    // Three days fail in the rules but the user sees one box. The log and the results below still
    // get an entry for each day, three in all.
    EXPECT_EQ(f.fx.boxes.texts(), QStringList{engine::kErrorReglas});
    // A rule that cannot be read counts as a refusal: nothing is written when the verdict is
    // unknown.
    EXPECT_EQ(cuenta(s, QStringLiteral("1 = 1")), 0);
    EXPECT_EQ(f.fx.logText().count(QStringLiteral("|Aplicar Incidencias|Error al leer la tabla|Error: |")), 3);
    EXPECT_EQ(f.ctl->resultados().filter(QStringLiteral("Error al añadir la Incidencia : 78 al Empleado: 901")).size(), 3);
    EXPECT_TRUE(f.ctl->mostrarResultados());
    EXPECT_TRUE(f.auditoria().isEmpty());
    EXPECT_EQ(f.status, QStringLiteral("Proceso concluido"));
}

} // namespace
} // namespace tarvex::test
