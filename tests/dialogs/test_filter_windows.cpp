// The filter windows, offscreen, against their opener: the employee filter's
// restricted kinds and key 0 (with the opener adding the restriction back),
// the period filter's focus rule and caption, the incident filter and picker.
#include "dialogs/ui/employee_filter_dialog.h"
#include "dialogs/ui/incident_filter_dialog.h"
#include "dialogs/ui/period_filter_dialog.h"
#include "dialogs/ui/picker_dialog.h"
#include "platform/grid/gridview.h"
#include "tests/dialogs/window_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

using namespace tarvex;
using namespace tarvex::dialogs;

namespace {

// Screenshots for the documentation when TARVEX_SCREENSHOT_DIR names a folder.
void screenshot(QWidget& w, const QString& name)
{
    // An unset or empty variable ends the helper before the window is shown, so ordinary runs
    // aren't changed by it.
    const QString dir = qEnvironmentVariable("TARVEX_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    w.show();
    // Lets pending layout and paint events run first, so that the grab shows the finished window.
    QApplication::processEvents();
    w.grab().save(QDir(dir).filePath(name));
}

// Enters a text and confirms it. setText() alone leaves a key unconfirmed in the employee filter,
// so a test that wants the key looked up and taken needs the Return as well.
void teclea(QLineEdit* e, const QString& text)
{
    e->setText(text);
    QTest::keyClick(e, Qt::Key_Return);
}

// Two employees in each organisation row pair "own" / "other", plus the
// catalogue rows they point at.
class EmployeeFilterWindow : public test::WindowTest {
protected:
    // Runs before each test, after the base class has prepared what session() needs. The five
    // catalogue keys of employee 8801 all differ (884, 882, 883, 886, 881), so a key that landed
    // in the wrong filter field would be noticed.
    void SetUp() override
    {
        WindowTest::SetUp();
        auto& s = session();
        // Clears the key range that propios() treats as the test's own, so an employee left there
        // can't turn up in the expected lists.
        s.exec(QStringLiteral("DELETE FROM Empleados WHERE ClaveEmpleado BETWEEN 8800 AND 8899"));
        test::upsert(s, "PlanAsistenciaMaestro", {"ClavePlan", "DescripcionPlan"}, {881, "Plan Turno A"});
        test::upsert(s, "Departamentos", {"ClaveDepartamento", "DescripcionDepartamento"}, {884, "Ventas"});
        test::upsert(s, "Departamentos", {"ClaveDepartamento", "DescripcionDepartamento"}, {885, "Almacén"});
        test::upsert(s, "Puestos", {"ClavePuesto", "DescripcionPuesto"}, {882, "Cajero"});
        test::upsert(s, "Puestos", {"ClavePuesto", "DescripcionPuesto"}, {887, "Chofer"});
        test::upsert(s, "Sucursales", {"ClaveSucursal", "DescripcionSucursal"}, {883, "Sucursal Centro"});
        test::upsert(s, "Sucursales", {"ClaveSucursal", "DescripcionSucursal"}, {888, "Sucursal Oriente"});
        test::upsert(s, "CentrosDeCosto", {"ClaveCentroDeCosto", "DescripcionCentroDeCosto"}, {886, "Producción"});
        test::upsert(s, "CentrosDeCosto", {"ClaveCentroDeCosto", "DescripcionCentroDeCosto"}, {889, "Mantenimiento"});
        // 8801 sits in every "own" row, 8802 in every "other" row.
        test::upsert(s, "Empleados",
                     {"ClaveEmpleado", "Nombre", "ApellidoPaterno", "ApellidoMaterno", "ClaveDepartamento", "ClavePuesto",
                      "ClaveSucursal", "ClaveCentroDeCosto", "ClavePlan"},
                     {8801, "Ana", "Ruiz", "Paz", 884, 882, 883, 886, 881});
        // Both employees share plan 881, so filtering by plan doesn't tell them apart; the other
        // four keys do.
        test::upsert(s, "Empleados",
                     {"ClaveEmpleado", "Nombre", "ApellidoPaterno", "ApellidoMaterno", "ClaveDepartamento", "ClavePuesto",
                      "ClaveSucursal", "ClaveCentroDeCosto", "ClavePlan"},
                     {8802, "Luis", "Mora", "Gil", 885, 887, 888, 889, 881});
    }

    // Only the test's own employees of what the opener lists.
    static QList<int> propios(const QList<int>& keys)
    {
        // Keeps the order of the incoming list, which the comparisons rely on. The range is 8800
        // to 8899, the same one SetUp clears; keys of other rows in the database are dropped.
        QList<int> k;
        for (int key : keys)
            if (key >= 8800 && key < 8900)
                k << key;
        return k;
    }
};

// A login restricted by one kind: the other key of that kind is refused, the
// own key and 0 are accepted, and whatever the filter holds the opener lists
// only the employee of the own row.
struct RestrictedKind {
    const char* name;
    // Pointers to members let one loop body serve every kind: this one selects the login's
    // restriction, campo the filter field in which the same key must arrive.
    int core::LoginState::*restriccion;
    CatalogoFiltro catalogo;
    int own;
    // The key exists in its catalogue, so a refusal comes from the restriction and not from an
    // unknown key.
    int other;
    const char* refusal;
    int FiltroEmpleados::*campo;
};

// One row for each kind by which a login can be restricted here. The plan isn't among them: it can
// be filtered but has no restriction in this table. The refusal text names the login's own key,
// not the one typed.
const RestrictedKind kKinds[] = {
    {"department", &core::LoginState::iClaveDepartamentoUsuario, CatalogoFiltro::Departamento, 884, 885,
     "Solo puede definir empleados del departamento 884", &FiltroEmpleados::fClaveDepartamento},
    {"position", &core::LoginState::iClavePuestoUsuario, CatalogoFiltro::Puesto, 882, 887,
     "Solo puede definir empleados del puesto 882", &FiltroEmpleados::fClavePuesto},
    {"branch", &core::LoginState::iClaveSucursalUsuario, CatalogoFiltro::Sucursal, 883, 888,
     "Solo puede definir empleados de la Sucursal 883", &FiltroEmpleados::fClaveSucursal},
    {"cost centre", &core::LoginState::iClaveCentroDeCostoUsuario, CatalogoFiltro::CentroDeCosto, 886, 889,
     "Solo puede definir empleados del Centro de Costo 886", &FiltroEmpleados::fClaveCentroDeCosto},
};

// Goes through three openings of the dialog per kind: a refused key, the own key, and 0 over the
// own key. The same opener is kept for all three, so each opening starts from the filter the one
// before wrote.
TEST_F(EmployeeFilterWindow, RestrictedKindsRefuseOtherKeysAndKeyZeroNeverWidensTheList)
{
    for (const RestrictedKind& k : kKinds) {
        SCOPED_TRACE(k.name);
        // The login state is shared by all passes. Without this the department 884 of the first
        // pass would still apply in the position pass, and the list would no longer depend on one
        // restriction alone.
        state.clearRestrictions();
        state.*(k.restriccion) = k.own;
        boxes.messages.clear();
        // A new opener per kind starts with an empty filter.
        test::TestOpener opener(session(), state);

        // The other key is refused; the line stays empty.
        auto dlg = creaFiltroEmpleados(services, QStringLiteral("ReporteAsistencia"), &opener);
        teclea(dlg->edClave(k.catalogo), QString::number(k.other));
        EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8(k.refusal)});
        EXPECT_TRUE(dlg->lblDescripcion(k.catalogo)->text().isEmpty());
        dlg->btnAceptarClick();
        // Accepting after a refusal writes 0, not the refused key.
        EXPECT_EQ(opener.filtro.*(k.campo), 0);
        // The filter says 0, which by itself would mean every employee. That 8802 is still missing
        // shows that the opener adds the login's restriction when it lists.
        EXPECT_EQ(propios(opener.recarga()), QList<int>{8801});

        // The own key is taken; then 0 clears it again.
        dlg = creaFiltroEmpleados(services, QStringLiteral("ReporteAsistencia"), &opener);
        teclea(dlg->edClave(k.catalogo), QString::number(k.own));
        EXPECT_FALSE(dlg->lblDescripcion(k.catalogo)->text().isEmpty());
        dlg->btnAceptarClick();
        EXPECT_EQ(opener.filtro.*(k.campo), k.own);
        EXPECT_EQ(propios(opener.recarga()), QList<int>{8801});

        dlg = creaFiltroEmpleados(services, QStringLiteral("ReporteAsistencia"), &opener);
        // The dialog is filled from the opener's filter, so the key accepted in the opening before
        // is shown again.
        EXPECT_EQ(dlg->edClave(k.catalogo)->text(), QString::number(k.own));
        teclea(dlg->edClave(k.catalogo), QStringLiteral("0"));
        EXPECT_TRUE(dlg->lblDescripcion(k.catalogo)->text().isEmpty());
        dlg->btnAceptarClick();
        // 0 is accepted without a message and removes the key from the filter, yet the list below
        // stays at 8801.
        EXPECT_EQ(opener.filtro.*(k.campo), 0);
        EXPECT_EQ(propios(opener.recarga()), QList<int>{8801});
        // The one message is the refusal from the first opening; neither the own key nor 0 may add
        // another.
        EXPECT_EQ(boxes.texts().size(), 1);
    }
}

// The counterpart without restrictions: both employees are listed at first, and a branch key that
// a restricted login would be refused narrows the list to 8802.
TEST_F(EmployeeFilterWindow, AFreeUserSeesWhatTheFilterNames)
{
    test::TestOpener opener(session(), state);
    // The starting point matters: it shows that 8801 disappears later because of the filter.
    EXPECT_EQ(propios(opener.recarga()), (QList<int>{8801, 8802}));
    auto dlg = creaFiltroEmpleados(services, QStringLiteral("Vacaciones"), &opener);
    teclea(dlg->edClave(CatalogoFiltro::Sucursal), QStringLiteral("888"));
    EXPECT_EQ(dlg->lblDescripcion(CatalogoFiltro::Sucursal)->text(), QStringLiteral("Sucursal Oriente"));
    dlg->btnAceptarClick();
    EXPECT_EQ(propios(opener.recarga()), QList<int>{8802});
}

TEST_F(EmployeeFilterWindow, ShowsTheFilterInForceAndWritesBackOnlyWhatWasConfirmed)
{
    test::TestOpener opener(session(), state);
    opener.filtro.fClaveEmpleadoINI = 10;
    opener.filtro.fClaveEmpleadoFIN = 900;
    opener.filtro.fStatus = 1;
    // The trailing blank is deliberate input: the comparison at the end expects the name back
    // unchanged, so the dialog may not trim it.
    opener.filtro.fNombre = QStringLiteral("ana ");
    opener.filtro.fClaveDepartamento = 884;
    opener.filtro.fClavePuesto = 882;
    // A copy taken before any dialog opens; the whole filter is compared with it, so a change to a
    // field nobody touched is noticed too.
    const FiltroEmpleados before = opener.filtro;

    auto dlg = creaFiltroEmpleados(services, QStringLiteral("Reproceso"), &opener);
    // The descriptions are filled on opening, without a Return in the boxes.
    EXPECT_EQ(dlg->lblDescripcion(CatalogoFiltro::Departamento)->text(), QStringLiteral("Ventas"));
    EXPECT_EQ(dlg->cbStatus->currentText(), QStringLiteral("Baja Temporal"));
    EXPECT_EQ(dlg->ptr_Form.data(), &opener);   // this option reads the form reference
    EXPECT_TRUE(boxes.texts().isEmpty());

    // Closed without applying: nothing changes.
    dlg->reject();
    // Rejecting must leave the opener's filter alone, including the fields shown in the dialog.
    EXPECT_EQ(opener.filtro, before);

    // Typed, never confirmed: the previous position is written back.
    dlg = creaFiltroEmpleados(services, QStringLiteral("Reproceso"), &opener);
    // 887 is a valid position, so what keeps it out is the missing confirmation and nothing else.
    // The filter keeps 882.
    dlg->edClave(CatalogoFiltro::Puesto)->setText(QStringLiteral("887"));
    // Enter in an employee-key box confirms the plan box.
    dlg->edClave(CatalogoFiltro::Plan)->setText(QStringLiteral("881"));
    QTest::keyClick(dlg->edClaveEmpleadoFIN, Qt::Key_Return);
    EXPECT_EQ(dlg->lblDescripcion(CatalogoFiltro::Plan)->text(), QStringLiteral("Plan Turno A"));
    EXPECT_EQ(opener.filtro, before);   // Enter does not apply the filter
    // Accepting is the step that writes. The plan confirmed by Enter goes in, the position typed
    // without Enter does not.
    dlg->btnAceptarClick();
    // Built from the copy with one field changed: plan 881. Position 882, the key range 10 to 900,
    // the status and the name must all come back as they were.
    FiltroEmpleados expected = before;
    expected.fClavePlan = 881;
    EXPECT_EQ(opener.filtro, expected);
}

// The employee key range: a first key above the last (when the last counts)
// is refused with a message and the dialog stays open with the filter in
// force unchanged; any other range is written and listed.
TEST_F(EmployeeFilterWindow, AReversedKeyRangeIsRefusedWithAMessage)
{
    // The keys are compared as numbers: 10 to 5 is refused, although as text "10" sorts before
    // "5". Equal ends are a valid range of one employee, and an empty first key leaves the range
    // open at the bottom.
    const struct {
        const char* ini;
        const char* fin;
        bool rechazado;
        QList<int> listados;   // the test's own employees listed afterwards
    } casos[] = {
        {"8802", "8801", true, {8801, 8802}},
        {"10", "5", true, {8801, 8802}},
        {"8801", "8801", false, {8801}},
        {"", "8801", false, {8801}},
        {"8802", "", false, {8801, 8802}},   // no last key: no range
        {"8801", "8899", false, {8801, 8802}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.ini) + " a " + c.fin);
        boxes.messages.clear();
        // Each case starts with a new opener, so a refused range is followed by a list without any
        // range, which holds both employees.
        test::TestOpener opener(session(), state);
        const FiltroEmpleados antes = opener.filtro;
        auto dlg = creaFiltroEmpleados(services, QStringLiteral("ControlAsistencia"), &opener);
        // The window has to be shown first, or the visibility checks after the click would say
        // nothing about whether it closed.
        dlg->show();
        dlg->edClaveEmpleadoINI->setText(QString::fromLatin1(c.ini));
        dlg->edClaveEmpleadoFIN->setText(QString::fromLatin1(c.fin));
        QTest::mouseClick(dlg->btnAceptar, Qt::LeftButton);
        if (c.rechazado) {
            EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("La clave inicial no puede ser mayor que la clave final")});
            EXPECT_TRUE(dlg->isVisible()) << "the dialog stays open to mend the range";
            // A refusal writes none of the filter, not even the half of the range that would be
            // valid alone.
            EXPECT_EQ(opener.filtro, antes);
        } else {
            EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
            EXPECT_FALSE(dlg->isVisible());
        }
        // The list as a block window reads it, key range included.
        const core::Condiciones w = condicionesListaEmpleados(opener.filtro, state, 0);
        QSqlQuery q;
        // where() supplies the clause and values() what is bound to its placeholders, so the two
        // must come from the same conditions object. The ordering makes the result comparable with
        // the expected lists.
        ASSERT_TRUE(session().select(q, QStringLiteral("SELECT E.ClaveEmpleado FROM Empleados E") + w.where()
                                            + QStringLiteral(" ORDER BY E.ClaveEmpleado"),
                                     w.values()));
        QList<int> claves;
        while (q.next())
            claves << q.value(0).toInt();
        // For 8802 with no last key both employees are expected, 8801 included: the first key
        // alone doesn't limit the list.
        EXPECT_EQ(propios(claves), c.listados);
    }
}

// The key is confirmed and the dialog accepted, as in the tests where it is written; the option
// name alone makes the difference. So an option has to be known to the dialog before its opener
// receives anything.
TEST_F(EmployeeFilterWindow, AnOptionItDoesNotKnowWritesNothing)
{
    test::TestOpener opener(session(), state);
    auto dlg = creaFiltroEmpleados(services, QStringLiteral("Expedientes"), &opener);
    teclea(dlg->edClave(CatalogoFiltro::Departamento), QStringLiteral("884"));
    dlg->btnAceptarClick();
    EXPECT_EQ(opener.filtro.fClaveDepartamento, 0);
}

// Takes the picker through its three situations: a restricted catalogue, an unrestricted one, and
// a receiver that is gone by the time of the pick.
TEST_F(EmployeeFilterWindow, PickersOfferOnlyTheOwnRowAndFillTheLine)
{
    state.iClaveDepartamentoUsuario = 884;
    test::TestOpener opener(session(), state);
    auto dlg = creaFiltroEmpleados(services, QStringLiteral("ReporteAsistencia"), &opener);
    auto picker = creaSelector(services, dlg->selectorDe(CatalogoFiltro::Departamento),
                               QStringLiteral("FiltrarEmpleados"), dlg.get(), nullptr);
    ASSERT_TRUE(picker);
    // Departments 884 and 885 both exist, so a single row shows that the restriction reaches the
    // picker too. The check is fatal because the pick that follows relies on that row being there.
    ASSERT_EQ(picker->grid()->model().sourceRowCount(), 1);
    picker->pick();
    // The pick fills in the key and its description together; no Return is needed in the box.
    EXPECT_EQ(dlg->edClave(CatalogoFiltro::Departamento)->text(), QStringLiteral("884"));
    EXPECT_EQ(dlg->lblDescripcion(CatalogoFiltro::Departamento)->text(), QStringLiteral("Ventas"));

    auto planes = creaSelector(services, dlg->selectorDe(CatalogoFiltro::Plan), QStringLiteral("FiltrarEmpleados"),
                               dlg.get(), nullptr);
    ASSERT_TRUE(planes);
    const grid::GridModel& m = planes->grid()->model();
    int row = -1;
    // The plan catalogue may hold other rows, so the row is searched by its key instead of being
    // assumed.
    for (int r = 0; r < m.sourceRowCount(); ++r)
        if (m.value(r, QStringLiteral("ClavePlan")).toInt() == 881)
            row = r;
    ASSERT_GE(row, 0);
    planes->grid()->view()->setCurrentIndex(m.index(row, 0));
    planes->pick();
    EXPECT_EQ(dlg->lblDescripcion(CatalogoFiltro::Plan)->text(), QStringLiteral("Plan Turno A"));

    // The filter has closed: a later pick reaches nobody.
    auto late = creaSelector(services, dlg->selectorDe(CatalogoFiltro::Departamento),
                             QStringLiteral("FiltrarEmpleados"), dlg.get(), nullptr);
    // Destroys the filter while the picker still has it as its receiver. The pick after it must do
    // nothing; touching the destroyed dialog would be undefined behaviour.
    dlg.reset();
    late->pick();

    // From here on the dialog is filled in for the screenshot. Department 884 is still the login's
    // restriction, so these are keys of the own row.
    dlg = creaFiltroEmpleados(services, QStringLiteral("ReporteAsistencia"), &opener);
    teclea(dlg->edClave(CatalogoFiltro::Plan), QStringLiteral("881"));
    teclea(dlg->edClave(CatalogoFiltro::Departamento), QStringLiteral("884"));
    teclea(dlg->edClave(CatalogoFiltro::Puesto), QStringLiteral("882"));
    teclea(dlg->edClave(CatalogoFiltro::Sucursal), QStringLiteral("883"));
    dlg->cbStatus->setCurrentIndex(0);
    dlg->edNombre->setText(QStringLiteral("Ana"));
    screenshot(*dlg, QStringLiteral("filtrar-empleados.png"));
}

// Periods of 2046 (the clock's year), weekly and fortnightly.
class PeriodFilterWindow : public test::WindowTest {
protected:
    // Three consecutive weeks of type 0 and two fortnights of type 1. Both fortnights have number
    // 3, so the number in the caption doesn't tell them apart; the dates written to the opener do.
    void SetUp() override
    {
        WindowTest::SetUp();
        // Shifts the small ids to 9101 and up; the last two arguments are the period type and its
        // number.
        auto add = [&](int id, QDate ini, QDate fin, int tipo, int num) {
            test::upsert(session(), "Periodos", {"ID", "FechaINI", "FechaFIN", "TipoPeriodo", "NumPeriodo", "Status"},
                         {9100 + id, ini, fin, tipo, num, 0});
        };
        add(1, {2046, 3, 5}, {2046, 3, 11}, 0, 10);
        add(2, {2046, 3, 12}, {2046, 3, 18}, 0, 11);
        add(3, {2046, 3, 19}, {2046, 3, 25}, 0, 12);
        add(4, {2046, 3, 1}, {2046, 3, 15}, 1, 3);
        add(5, {2046, 3, 16}, {2046, 3, 31}, 1, 3);
    }
};

// Follows one date through two period types, then hands the focused period over by a double click.
TEST_F(PeriodFilterWindow, FocusesThePeriodOfTheOpenersDateAndWritesItsCaption)
{
    test::TestOpener opener(session(), state);
    // 14 March 2046 lies in the second week, 12 to 18 March, and in the first fortnight, 1 to 15
    // March. Both focus checks follow from this date.
    opener.dtFechaINI = QDateTime(QDate(2046, 3, 14), QTime(0, 0));
    auto dlg = creaFiltroPorPeriodo(services, QStringLiteral("ControlAsistencia"), &opener);
    EXPECT_EQ(dlg->edAnio->value(), 2046);
    EXPECT_EQ(dlg->cbTipoPeriodo->currentText(), QStringLiteral("Semanal"));
    dlg->show();
    ASSERT_EQ(dlg->periodos().size(), 3u);
    // The position counts from 0, so 1 is the second of the three weeks.
    EXPECT_EQ(dlg->periodoEnfocado(), 1);
    screenshot(*dlg, QStringLiteral("seleccionar-periodo.png"));

    // Changing the type reloads: the fortnight that holds the date.
    dlg->cbTipoPeriodo->setCurrentIndex(1);
    ASSERT_EQ(dlg->periodos().size(), 2u);
    EXPECT_EQ(dlg->periodoEnfocado(), 0);
    // The double click handler accepts the dialog with the focused period, as the result check at
    // the end confirms.
    dlg->cxPeriodosDBTableViewDblClick();
    // Both ends are written at midnight, so the last day is named by its start, not by its final
    // second.
    EXPECT_EQ(opener.dtFechaINI, QDateTime(QDate(2046, 3, 1), QTime(0, 0)));
    EXPECT_EQ(opener.dtFechaFIN, QDateTime(QDate(2046, 3, 15), QTime(0, 0)));
    EXPECT_EQ(opener.NumPeriodo, 3);
    // The caption joins the period's number and the name of its type.
    EXPECT_EQ(opener.lblPeriodo, QStringLiteral("Período: 3 Quincenal"));
    EXPECT_EQ(dlg->result(), int(QDialog::Accepted));
}

TEST_F(PeriodFilterWindow, WithoutPeriodsTheLastSixDaysAreWritten)
{
    test::TestOpener opener(session(), state);
    opener.dtFechaINI = QDateTime(QDate(2046, 3, 14), QTime(0, 0));
    auto dlg = creaFiltroPorPeriodo(services, QStringLiteral("ResumenPuntualidad"), &opener);
    dlg->show();
    // The opener's date is in 2046, but the year in the box decides which periods are read, and
    // SetUp adds none for 2045.
    dlg->edAnio->setValue(2045);   // reloads: no periods in that year
    EXPECT_TRUE(dlg->periodos().empty());
    // -1 stands for no focused period; the double click must cope with it and still write dates.
    EXPECT_EQ(dlg->periodoEnfocado(), -1);
    dlg->cxPeriodosDBTableViewDblClick();
    // 144 hours are 6 days of 24 hours. They are counted back from the clock's time as it stands,
    // without cutting it to midnight as the dates of real periods are. The comparison can be exact
    // because the test supplies the clock.
    EXPECT_EQ(opener.dtFechaINI, clock.time.addSecs(-144 * 3600));
    EXPECT_EQ(opener.dtFechaFIN, clock.time);
    // Without a period the number is 0, while the caption still names the selected type.
    EXPECT_EQ(opener.NumPeriodo, 0);
    EXPECT_EQ(opener.lblPeriodo, QStringLiteral("Período: 0 Semanal"));
}

TEST_F(PeriodFilterWindow, PayrollLinksTakeOnlyTheDates)
{
    test::TestOpener opener(session(), state);
    opener.dtFechaINI = QDateTime(QDate(2046, 3, 20), QTime(0, 0));
    auto dlg = creaFiltroPorPeriodo(services, QStringLiteral("NOI"), &opener);
    dlg->show();
    // 20 March falls in the third week, 19 to 25 March, which has position 2.
    EXPECT_EQ(dlg->periodoEnfocado(), 2);
    dlg->cxPeriodosDBTableViewDblClick();
    EXPECT_EQ(opener.dtFechaINI, QDateTime(QDate(2046, 3, 19), QTime(0, 0)));
    // The test sets neither the number nor the caption, so both are expected as a new opener holds
    // them. Another option would have written 12 and "Semanal" here.
    EXPECT_EQ(opener.NumPeriodo, -1);
    EXPECT_EQ(opener.lblPeriodo, QStringLiteral("Período: "));
}

// Two incidents that differ in type, pay, limits, weekend days and colours, so each of these can
// be read off one of them.
class IncidentWindows : public test::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The values below are matched to these names by position; a column added here needs a
        // value in both rows.
        const QStringList cols = {"ClaveIncidencia", "DescripcionIncidencia", "DescripcionIncidenciaCorta", "Tipo",
                                  "ConGoceDeSueldo", "MaxAnual", "MaxSemanal", "AplicaSabado", "AplicaDomingo",
                                  "Red", "Green", "Blue", "FontRed", "FontGreen", "FontBlue"};
        // Type 0, paid, at most 5 a year and 2 a week, not on Saturday or Sunday, white on red.
        test::upsert(session(), "CatalogoIncidencias", cols,
                     {891, "Permiso de paternidad", "PP", 0, 1, 5, 2, 0, 0, 255, 0, 0, 255, 255, 255});
        // Type 5, unpaid, without limits, allowed on both weekend days, black on green.
        test::upsert(session(), "CatalogoIncidencias", cols,
                     {892, "Día de descanso", "DD", 5, 0, 0, 0, 1, 1, 0, 128, 0, 0, 0, 0});
    }
};

// The three boxes describe the same incident, so choosing in one must bring the others and the
// labels along. The test enters by the short description and later by the key.
TEST_F(IncidentWindows, FilterFindsByShortDescriptionAndHandsTheKeyOver)
{
    test::TestOpener opener(session(), state);
    auto dlg = creaFiltroPorIncidencia(services, QStringLiteral("AplicarIncidencias"), &opener);
    // findText() gives -1 for a text that isn't in the box: this key and the short description VC
    // may not be offered.
    EXPECT_EQ(dlg->cbClaveIncidencia->findText(QStringLiteral("200")), -1);
    EXPECT_EQ(dlg->cbDescripcionIncidenciaCorta->findText(QStringLiteral("VC")), -1);
    // No incident is chosen on opening, although the boxes already have entries.
    EXPECT_TRUE(dlg->lblClaveIncidencia->text().isEmpty());

    dlg->cbDescripcionIncidenciaCorta->setCurrentText(QStringLiteral("PP"));
    EXPECT_EQ(dlg->cbClaveIncidencia->currentText(), QStringLiteral("891"));
    EXPECT_EQ(dlg->cbDescripcionIncidencia->currentText(), QStringLiteral("Permiso de paternidad"));
    EXPECT_EQ(dlg->lblClaveIncidencia->text(), QStringLiteral("  891"));
    EXPECT_EQ(dlg->lblTipo->text(), QStringLiteral("  Justifica Día"));
    EXPECT_EQ(dlg->lblConGoceDeSueldo->text(), QStringLiteral("  Si"));
    // Index 0 shows the yearly limit, 5, and index 3 the weekly one, 2.
    EXPECT_EQ(dlg->lblMax[0]->text(), QStringLiteral("5"));
    EXPECT_EQ(dlg->lblMax[3]->text(), QStringLiteral("2"));
    EXPECT_EQ(dlg->cbDiasPermitidos->item(0)->checkState(), Qt::Checked);
    // The last of the seven days is unchecked because the row has 0 in both weekend columns; the
    // first day is checked.
    EXPECT_EQ(dlg->cbDiasPermitidos->item(6)->checkState(), Qt::Unchecked);
    // The label's background is built from the Red, Green and Blue columns: 255, 0, 0.
    EXPECT_EQ(dlg->lblDescripcionIncidenciaCorta->palette().color(QPalette::Window), QColor(255, 0, 0));
    // Setting one box changes the others, and those changes must not start lookups that end in a
    // message.
    EXPECT_TRUE(boxes.texts().isEmpty());
    screenshot(*dlg, QStringLiteral("filtrar-incidencia.png"));

    // Type 5 shows no type.
    dlg->cbClaveIncidencia->setCurrentText(QStringLiteral("892"));
    EXPECT_TRUE(dlg->lblTipo->text().isEmpty());
    EXPECT_EQ(dlg->lblDescripcionIncidencia->text(), QStringLiteral("  Día de descanso"));

    dlg->btnAceptarClick();
    // The opener receives the key of the last choice, once; the earlier choice of 891 left no
    // trace.
    EXPECT_EQ(opener.incidencias, QList<int>{892});
}

TEST_F(IncidentWindows, PickerListsEveryIncidentButTheVacationDayInItsColours)
{
    test::TestOpener opener(session(), state);
    auto picker = creaSelector(services, QStringLiteral("TfrmSeleccionarIncidencias"),
                               QStringLiteral("AplicarIncidencias"), &opener, nullptr);
    ASSERT_TRUE(picker);
    const grid::GridModel& m = picker->grid()->model();
    // -1 means not found; the fatal checks after the loop keep it from being used as a row.
    int row891 = -1, row892 = -1;
    for (int r = 0; r < m.sourceRowCount(); ++r) {
        const int key = m.value(r, QStringLiteral("ClaveIncidencia")).toInt();
        // Checked on every row the grid loads, so it doesn't depend on where the catalogue's order
        // would place the vacation day.
        EXPECT_NE(key, kIncidenciaVacaciones);
        if (key == 891)
            row891 = r;
        if (key == 892)
            row892 = r;
    }
    ASSERT_GE(row891, 0);
    ASSERT_GE(row892, 0);
    // Type 5 has a name in this grid, while the filter window leaves its type label empty for the
    // same incident.
    EXPECT_EQ(m.value(row892, QStringLiteral("Tipo")).toString(), QStringLiteral("Vacaciones"));
    EXPECT_EQ(m.value(row891, QStringLiteral("Tipo")).toString(), QStringLiteral("Justifica Día"));
    EXPECT_EQ(m.value(row891, QStringLiteral("ConGoceDeSueldo")).toString(), QStringLiteral("Si"));

    // Only the short description takes the incident's colours.
    const int corta = m.columnIndex(QStringLiteral("DescripcionIncidenciaCorta"));
    const int larga = m.columnIndex(QStringLiteral("DescripcionIncidencia"));
    // A missing brush would come out of this conversion as a default one, whose colour is black.
    // To show that a cell has no colour, ask whether the data is valid, as the check on the long
    // description does.
    auto color = [&](int row, int col, int role) {
        return m.data(m.index(row, col), role).value<QBrush>().color();
    };
    EXPECT_EQ(color(row891, corta, Qt::BackgroundRole), QColor(255, 0, 0));
    EXPECT_EQ(color(row891, corta, Qt::ForegroundRole), QColor(255, 255, 255));
    EXPECT_EQ(color(row892, corta, Qt::BackgroundRole), QColor(0, 128, 0));
    EXPECT_FALSE(m.data(m.index(row891, larga), Qt::BackgroundRole).isValid());
    // The colour columns have to stay in the model, since the cell colours come from them, but the
    // user doesn't see them.
    for (const char* hidden : {"Red", "FontBlue"})
        EXPECT_TRUE(picker->grid()->view()->isColumnHidden(m.columnIndex(QString::fromUtf8(hidden))));

    // The pick takes the current row, so the row of 891 is made current first; its key is what the
    // opener must receive.
    picker->grid()->view()->setCurrentIndex(m.index(row891, 0));
    picker->pick();
    EXPECT_EQ(opener.incidencias, QList<int>{891});
}

} // namespace
