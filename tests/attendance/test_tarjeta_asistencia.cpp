// The attendance card on a small database: the day of an employee built by
// the engine, the turns and their labels, the user's restriction, the
// authorized overtime, the slot-A incident through the incident rules, and
// the printed card (its PDF read back with pdftotext). Pictures for the
// documentation when TARVEX_SCREENSHOT_DIR names a folder.
#include "attendance/logic/tarjeta_asistencia.h"
#include "attendance/ui/tarjeta_asistencia_window.h"
#include "platform/grid/gridview.h"
#include "platform/report/render.h"
#include "platform/report/store.h"
#include "platform/report/widgets/printbutton.h"
#include "tests/attendance/engine_fixture.h"
#include "tests/platform_report/report_fixtures.h"
#include "tests/support/services_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>

using namespace tarvex;
using namespace tarvex::attendance;

namespace {

const QDate kDia(2025, 3, 10);      // Monday: one normal turn, punches through the engine
const QDate kDoble(2025, 3, 11);    // two planned turns
const QDate kSinPlan(2025, 3, 12);  // no planned turn

// Employee 1 is the subject of these tests: one worked day, one day with two turns and one without
// plan. The messages a card gives to the user are gathered in mensajes, so a test can check both
// their text and that there were none.
class TarjetaTest : public test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The services work on the same test database as the engine, so what the card or the
        // window writes can be read back with the queries of the fixture.
        svc = std::make_unique<test::ServicesFixture>(testDb(), QStringLiteral("tarjeta"));
        svc->state.iBitacora = 1;
        // This name must end up in LoginAplico when the card saves an incident.
        svc->state.sUserName = QStringLiteral("CAPTURISTA");
        svc->state.sRazonSocial = QStringLiteral("INDUSTRIAS DEL NORTE");
        ASSERT_TRUE(svc->connection.ConnectDB());   // the audit trail's connection
        horario(901, "08:00", "17:00", "13:00", "14:00", {60, 120, 60, 240, 30, 30, 30, 30}, 10, 480, 60);
        // Two turns of 240 minutes whose lunch starts and ends at the same time; both are planned
        // on kDoble below, which is what gives that day two turns.
        horario(902, "06:00", "10:00", "08:00", "08:00", {60, 60, 60, 60, 0, 0, 0, 0}, 0, 240, 0);
        horario(903, "15:00", "19:00", "17:00", "17:00", {60, 60, 60, 60, 0, 0, 0, 0}, 0, 240, 0);
        plan(91);
        planDia(91, kDia, 901);
        planDia(91, kDoble, 902);
        planDia(91, kDoble, 903);
        insert(QStringLiteral("Departamentos"), {{QStringLiteral("ClaveDepartamento"), 97},
                                                 {QStringLiteral("DescripcionDepartamento"), QStringLiteral("PLANTA")}});
        insert(QStringLiteral("Puestos"), {{QStringLiteral("ClavePuesto"), 912},
                                           {QStringLiteral("DescripcionPuesto"), QStringLiteral("SOLDADOR")}});
        // With the automatic overtime at 0, the authorized minutes stay at 0 until a test saves
        // them, which the overtime tests rely on.
        empleado(1, 91, {{QStringLiteral("Nombre"), QStringLiteral("ANA")},
                         {QStringLiteral("ApellidoPaterno"), QStringLiteral("PEREZ")},
                         {QStringLiteral("ApellidoMaterno"), QStringLiteral("LOPEZ")},
                         {QStringLiteral("ClaveDepartamento"), 97},
                         {QStringLiteral("ClavePuesto"), 912},
                         {QStringLiteral("RFC"), QStringLiteral("PELA800101AB1")},
                         {QStringLiteral("RedondeoTiempoExtra"), 2},      // overtime to the minute
                         {QStringLiteral("TiempoExtraAutomatico"), 0}}); // authorized by hand
        // Entry 08:05, lunch 13:00-14:00, exit 18:20: 2 h 20 min of overtime.
        for (const char* p : {"2025-03-10 08:05", "2025-03-10 13:00", "2025-03-10 14:00", "2025-03-10 18:20"})
            ASSERT_TRUE(punch(1, p));
        // A monthly limit of one for incident 950.
        insert(QStringLiteral("CatalogoIncidencias"),
               {{QStringLiteral("ClaveIncidencia"), 950},
                {QStringLiteral("DescripcionIncidencia"), QStringLiteral("PERMISO SIN GOCE")},
                {QStringLiteral("DescripcionIncidenciaCorta"), QStringLiteral("PSG")},
                {QStringLiteral("Tipo"), 0},
                {QStringLiteral("MaxMensual"), 1}});
    }

    // Each call makes a card with nothing loaded, so the caller sets the date with Nuevo and then
    // calls TraeEmpleado. The cards share the services and the message list of the fixture, so
    // messages of several cards add up unless a test clears them.
    std::unique_ptr<TarjetaAsistencia> tarjeta()
    {
        return std::make_unique<TarjetaAsistencia>(db(), svc->state, svc->log, svc->audit,
                                                   [this](const QString& t) { mensajes << t; });
    }
    // Writes slot A directly, past the rules and the card. A card that is already loaded doesn't
    // notice it until it reads the day again, for example with TraePlan.
    void incidencia(const QDate& fecha, int clave)
    {
        sql(QStringLiteral("INSERT INTO Incidencias (NumIncidencia, Incidencia, ClaveIncidencia, ClaveEmpleado, "
                           "FechaIncidencia) VALUES (GEN_ID(NumIncidencia, 1), 'A', ?, 1, ?)"),
            {clave, fecha});
    }
    // LIST joins the keys of all matching rows, so a duplicate would show as two keys and fail the
    // comparison. With no row it gives null, which becomes the empty string.
    QString slotA(const QDate& fecha)
    {
        return db().scalar(QStringLiteral("SELECT LIST(ClaveIncidencia) FROM Incidencias WHERE ClaveEmpleado = 1 AND "
                                          "FechaIncidencia = ? AND Incidencia = 'A'"),
                           {fecha})
            .toString();
    }
    // Without the environment variable this returns before showing the window, so an ordinary run
    // writes no picture.
    void shot(QWidget& w, const char* file)
    {
        const QString dir = qEnvironmentVariable("TARVEX_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        w.resize(1000, 680);
        w.show();
        // Lets the event loop lay out and paint the window before it is grabbed.
        QTest::qWait(50);
        w.grab().save(dir + QLatin1Char('/') + QString::fromLatin1(file));
    }

    std::unique_ptr<test::ServicesFixture> svc;
    QStringList mensajes;
};

} // namespace

TEST_F(TarjetaTest, DayOfTheEmployeeFromPlanAndEngine)
{
    auto t = tarjeta();
    t->Nuevo(kDia);
    ASSERT_TRUE(t->TraeEmpleado(1));
    // The name expression puts a space before each of its parts, which is where the leading space
    // comes from.
    EXPECT_EQ(t->empleado()->Nombre, QStringLiteral(" ANA PEREZ LOPEZ"));
    EXPECT_EQ(t->empleado()->RFC, QStringLiteral("PELA800101AB1"));
    ASSERT_EQ(t->dia().filas.size(), 1u);
    EXPECT_EQ(t->claveHorario(), QStringLiteral("901"));
    EXPECT_EQ(t->descripcionHorario(), QStringLiteral(" H901"));
    EXPECT_FALSE(t->flechasVisibles());
    const TurnoTarjeta turno = t->turno();
    EXPECT_EQ(turno.tipo, QStringLiteral("Normal"));
    // The four marks are ordered entry, exit, lunch start, lunch end, which is not the order of
    // the clock. The registered marks and the labels of the window use the same order.
    EXPECT_EQ(turno.planeada, (std::array<QString, 4>{"08:00", "17:00", "13:00", "14:00"}));
    EXPECT_EQ(turno.registrada, (std::array<QString, 4>{"08:05", "18:20", "13:00", "14:00"}));
    // The 140 minutes are the 620 from 08:00 to 18:20 less the 480 given to schedule 901. Counting
    // from the planned exit at 17:00 would give only 80.
    EXPECT_EQ(turno.tiempoExtra, QStringLiteral("Tiempo Extra: 02:20"));
    // Only the prefix is checked here; the minutes are compared further down with those of the
    // printed card.
    EXPECT_TRUE(turno.tiempoLaborado.startsWith(QStringLiteral("Tiempo Laborado: ")));
    // The printed card gets the day's minutes as times of day.
    {
        const report::ReportData data = t->datosReporte(QStringLiteral("X"));
        const report::Dataset* d = data.dataset(kConjuntoTarjeta);
        // The pointer is tested first in the same condition, so a missing dataset ends the test
        // before rowCount is called on it.
        ASSERT_TRUE(d && d->rowCount() == 1);
        EXPECT_EQ(d->value(0, QStringLiteral("TiempoExtra")), QVariant(QTime(2, 20)));
        // Nothing was authorized yet, and the report gets that as 00:00 and not as an empty value.
        EXPECT_EQ(d->value(0, QStringLiteral("TiempoExtraAutorizado")), QVariant(QTime(0, 0)));
        const QVariant trabajado = d->value(0, QStringLiteral("MinutosTrabajados"));
        // The type is checked before the conversion: a plain number would convert to an invalid
        // time, and the comparison below would then fail without showing why.
        ASSERT_EQ(trabajado.typeId(), QMetaType::QTime);
        EXPECT_EQ(QStringLiteral("Tiempo Laborado: ") + trabajado.toTime().toString(QStringLiteral("hh:mm")),
                  turno.tiempoLaborado);
    }
    EXPECT_EQ(t->checadas().size(), 4u);
    EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(u'|').toStdString();

    // A date without a planned turn: no rows, no marks.
    t->setFecha(kSinPlan);
    // Changing the date reads the day again for the employee already loaded, with no second
    // TraeEmpleado.
    EXPECT_EQ(t->sinPlan(), QStringLiteral("Sin Plan de Asistencia"));
    EXPECT_TRUE(t->dia().filas.empty());
    // turno() can be asked on a day without rows and then gives four empty marks, so callers need
    // no check of their own.
    EXPECT_EQ(t->turno().planeada, (std::array<QString, 4>{}));
    EXPECT_EQ(t->motivoSinAjuste(), QStringLiteral("No hay horario definido"));

    // Two turns: the arrows move the marks; the schedule label stays the first's.
    t->setFecha(kDoble);
    ASSERT_TRUE(t->flechasVisibles());
    EXPECT_EQ(t->turno().planeada[0], QStringLiteral("06:00"));
    t->siguiente();
    EXPECT_EQ(t->turno().planeada[0], QStringLiteral("15:00"));
    // The arrows stop at the ends and do not wrap: a second step forward stays on turn 1, and two
    // steps back below end on turn 0.
    t->siguiente();
    EXPECT_EQ(t->actual(), 1);
    EXPECT_EQ(t->claveHorario(), QStringLiteral("902"));
    t->anterior();
    t->anterior();
    EXPECT_EQ(t->actual(), 0);

    // A day rebuilt by the adjustment says so.
    sql(QStringLiteral("UPDATE Asistencia SET Modificado = 1 WHERE ClaveEmpleado = 1"));
    // The row was changed behind the card's back; moving from kDoble to kDia makes it read the
    // attendance again and pick up the mark.
    t->setFecha(kDia);
    EXPECT_EQ(t->descripcionHorario(), QStringLiteral(" H901 (Modificado)"));
}

TEST_F(TarjetaTest, EmployeeLookupAndRestriction)
{
    // Department 98 differs from the 97 of employee 1, so one restricted user can be refused one
    // employee and granted the other. The null first name serves the last case.
    empleado(2, 91, {{QStringLiteral("ClaveDepartamento"), 98}, {QStringLiteral("Nombre"), QVariant()}});
    struct Caso {
        const char* nombre;
        int clave;
        // 0 means a user without restriction; another value must equal the department of the
        // employee.
        int departamentoUsuario;
        const char* mensaje;   // nullptr: loaded
    } const casos[] = {
        {"not registered", 77, 0, "La clave de Empleado 77 no ha sido registrada"},
        {"other department", 2, 97, "Usted solo puede modificar empleados del Departamento 97"},
        {"own department", 1, 97, nullptr},
        {"no first name, unrestricted", 2, 0, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The list belongs to the fixture and outlives each card, so without clearing it the
        // messages of the previous case would be compared again.
        mensajes.clear();
        svc->state.iClaveDepartamentoUsuario = c.departamentoUsuario;
        auto t = tarjeta();
        t->Nuevo(kDia);
        EXPECT_EQ(t->TraeEmpleado(c.clave), c.mensaje == nullptr);
        EXPECT_EQ(mensajes, c.mensaje ? QStringList{QString::fromUtf8(c.mensaje)} : QStringList{});
        EXPECT_EQ(t->empleado().has_value(), c.mensaje == nullptr);
        // The shared full-name expression: a null first name is empty text.
        if (c.clave == 2 && !c.mensaje) {
            // With the first name empty, its leading space and the one before the surname remain,
            // hence two spaces before P.
            EXPECT_EQ(t->empleado()->Nombre, QStringLiteral("  P M"));
        }
        if (c.mensaje) {
            // A refused lookup leaves no rows and no punches behind, so nothing of an employee the
            // user may not see can be shown.
            EXPECT_TRUE(t->dia().filas.empty() && t->checadas().empty());
        }
    }
}

TEST_F(TarjetaTest, AuthorizedOvertimeIsCappedAndAudited)
{
    auto t = tarjeta();
    t->Nuevo(kDia);
    ASSERT_TRUE(t->TraeEmpleado(1));
    // 03:00 typed on a day with 02:20 of overtime stores 140 minutes.
    const TiempoExtraAjustado r = t->GuardarTiempoExtra(180);
    EXPECT_TRUE(r.escrito);
    EXPECT_EQ(r.minutos, 140);
    // count() returns the single number of the query, so it also serves to read a column; here it
    // is the stored minutes and not a number of rows.
    EXPECT_EQ(count(QStringLiteral("SELECT TiempoExtraAutorizado FROM Asistencia WHERE ClaveEmpleado = 1")), 140);
    // The card in memory must follow the database, without the test loading the day again.
    EXPECT_EQ(t->turno().tiempoExtraAutorizado, 140);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bitacora WHERE ClaveConcepto = 5 AND "
                                   "Referencia = 'Ajustó Tiempo Extra'")),
              1);
    // A turn without overtime stores nothing and says why.
    t->setFecha(kDoble);
    // With zero overtime the request is refused, not capped to 0 and written. The cap at 140 above
    // applies only where there is something to authorize.
    EXPECT_FALSE(t->GuardarTiempoExtra(30).escrito);
    EXPECT_EQ(mensajes, QStringList{QStringLiteral("El tiempo extra autorizado no es válido")});
    // Still the one entry of the first save: the refused one leaves no trace in the audit.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bitacora WHERE ClaveConcepto = 5")), 1);
}

TEST_F(TarjetaTest, IncidentOfSlotAGoesThroughTheRules)
{
    auto t = tarjeta();
    t->Nuevo(kDia);
    ASSERT_TRUE(t->TraeEmpleado(1));

    // Applying the key a day already holds is judged without that day's row.
    incidencia(kDia, 950);
    // The row was inserted directly, so the card has to read the day again before its labels show
    // it.
    t->TraePlan();
    EXPECT_EQ(t->incidencia().corta, QStringLiteral("  PSG"));
    // The limit of 950 is one a month and this day's row already uses it. Saving the same key
    // passes only because that row is left out of the count.
    EXPECT_TRUE(t->GuardarIncidencia(950, QStringLiteral("A")));
    EXPECT_EQ(slotA(kDia), QStringLiteral("950"));
    // incidencia() does not fill LoginAplico, so the user's name proves that the card wrote the
    // row anew and did not just accept the old one.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT LoginAplico FROM Incidencias WHERE ClaveEmpleado = 1")).toString(),
              QStringLiteral("CAPTURISTA"));

    // The month's one is spent: a refused key leaves slot A as it was.
    sql(QStringLiteral("UPDATE Incidencias SET ClaveIncidencia = 9 WHERE ClaveEmpleado = 1"));
    // 15 March lies in the same month as kDia, so this row spends the limit on another day, one
    // that is not left out of the count.
    incidencia(kDia.addDays(5), 950);
    EXPECT_FALSE(t->GuardarIncidencia(950, QStringLiteral("A")));
    // The size must be right before mensajes[0] is read below.
    ASSERT_EQ(mensajes.size(), 1);
    EXPECT_TRUE(mensajes[0].startsWith(QStringLiteral("Error al añadir la Incidencia, regla no válida. Clave Incidencia: "
                                                      "950 al Empleado: 1 con Fecha: 10/")))
        << mensajes[0].toStdString();
    // The rules have to be judged before the old row is removed; otherwise a refusal would leave
    // the slot empty instead of holding 9.
    EXPECT_EQ(slotA(kDia), QStringLiteral("9"));

    // "Suprimir Incidencia" empties the slot and the labels, without audit.
    t->TraePlan();
    // Makes sure the label is filled first, so that finding it empty after the removal means
    // something.
    EXPECT_FALSE(t->incidencia().clave.isEmpty());
    EXPECT_TRUE(t->SuprimirIncidencia());
    EXPECT_EQ(slotA(kDia), QString());
    EXPECT_TRUE(t->incidencia().clave.isEmpty());
    // The count covers the whole test, so the successful save further up left no entry of this
    // concept either.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bitacora WHERE ClaveConcepto = 6")), 0);

    // Nothing loaded: nothing written.
    auto vacia = tarjeta();
    // Nuevo sets a date but no employee, and that alone must be enough for the save to be refused.
    vacia->Nuevo(kDia);
    EXPECT_FALSE(vacia->GuardarIncidencia(9, QStringLiteral("A")));
    EXPECT_EQ(mensajes.last(), QStringLiteral("Seleccione un Empleado"));
    EXPECT_EQ(slotA(kDia), QString());
}

TEST_F(TarjetaTest, AFailedRulesReadIsShownAndLeavesTheSlotAsItWas)
{
    auto t = tarjeta();
    t->Nuevo(kDia);
    ASSERT_TRUE(t->TraeEmpleado(1));
    incidencia(kDia, 950);
    // The rules read a column this database no longer has.
    sql(QStringLiteral("ALTER TABLE CatalogoIncidencias DROP MaxMensual"));
    // The comparison below is with the whole list, so it also proves that the failure is told to
    // the user once.
    mensajes.clear();
    EXPECT_FALSE(t->GuardarIncidencia(950, QStringLiteral("A")));
    EXPECT_EQ(mensajes, QStringList{QStringLiteral("Error al leer las reglas de la Incidencia, consulte la bitácora")});
    // The user gets a short message that points to the log, and the log carries the error line.
    EXPECT_TRUE(svc->logText().contains(QStringLiteral("|Incidencias|Error al leer las reglas de la Incidencia|Error: |")));
    // A failed read counts as a refusal: the 950 already in the slot is neither removed nor
    // written again.
    EXPECT_EQ(slotA(kDia), QStringLiteral("950"));
}

TEST_F(TarjetaTest, WindowPrintsTheCardAndSavesOvertime)
{
    // The window takes its starting day from this clock; no date is set on it before the cards are
    // printed with 10/03/2025.
    svc->clock.time = QDateTime(kDia, QTime(9, 0));
    TarjetaAsistenciaWindow w(*svc->services);
    std::vector<report::RenderedReport> vistas;
    QStringList titulos;
    // The hook receives the rendered report in place of the preview, so the test can count the
    // prints and examine them without a dialog.
    w.btnReportes->setPreviewHook([&](const report::RenderedReport& r, const QString& titulo) {
        vistas.push_back(r);
        titulos << titulo;
    });
    // The argument is the position of the card in the menu, and 1 is the one without photo. The
    // first action of its submenu is the preview. A failed ASSERT inside leaves only this lambda,
    // so the callers check vistas themselves.
    auto imprimir = [&](int tarjeta) {
        QMenu* sub = w.btnReportes->commandMenu()->actions().at(tarjeta)->menu();
        ASSERT_NE(sub, nullptr);
        sub->actions().at(0)->trigger();
    };

    // Nothing loaded: the user is told and nothing prints.
    imprimir(1);
    EXPECT_TRUE(vistas.empty());
    ASSERT_FALSE(svc->boxes.messages.isEmpty());
    EXPECT_EQ(svc->boxes.messages.last().text, QStringLiteral("Seleccione un Empleado"));
    w.btnAjustarClick();
    EXPECT_EQ(svc->boxes.messages.last().text, QStringLiteral("Seleccione un Empleado"));

    w.TraeEmpleado(1);
    EXPECT_EQ(w.lblNombre->text(), QStringLiteral(" ANA PEREZ LOPEZ"));
    EXPECT_EQ(w.lblTipo->text(), QStringLiteral("Normal"));
    // Index 1 is the exit, as in the mark order of the card.
    EXPECT_EQ(w.lblRegistrada[1]->text(), QStringLiteral("18:20"));
    EXPECT_EQ(w.cxChecadas->model().sourceRowCount(), 4);

    // Both cards print the employee and the day.
    for (int tarjeta : {0, 1}) {
        SCOPED_TRACE(tarjeta);
        // Emptied for each card, so that the size of 1 below means this card printed exactly once.
        vistas.clear();
        imprimir(tarjeta);
        ASSERT_EQ(vistas.size(), 1u);
        EXPECT_TRUE(vistas[0].warnings.isEmpty()) << vistas[0].warnings.join(u'\n').toStdString();
        // The number in the name keeps the PDF of one card from overwriting the other's.
        const QString pdf = QDir(svc->folder).filePath(QStringLiteral("tarjeta%1.pdf").arg(tarjeta));
        QString error;
        ASSERT_TRUE(report::exportPdf(vistas[0], pdf, titulos.last(), &error)) << error.toStdString();
        const QString texto = report::test::pdfPages(pdf).join(u'\n');
        // The list mixes data from the company, the employee, the plan and the punches, so a
        // dataset that doesn't reach the template shows up as a missing text.
        for (const char* s : {"Tarjeta de Asistencia", "INDUSTRIAS DEL NORTE", "ANA PEREZ LOPEZ", "97", "PLANTA",
                              "SOLDADOR", "10/03/2025", "Entrada comida", "08:00", "08:05", "18:20", "13:00",
                              "Firma del Empleado"})
            EXPECT_TRUE(texto.contains(QString::fromUtf8(s))) << s << "\n" << texto.toStdString();
    }
    shot(w, "tarjeta_asistencia.png");
    const QString dir = qEnvironmentVariable("TARVEX_SCREENSHOT_DIR");
    // vistas[0] is the print of the last pass of the loop, the card without photo.
    if (!dir.isEmpty())
        report::pageImage(vistas[0], 0, 80).save(dir + QStringLiteral("/tarjeta_asistencia_impresa.png"));

    // A stored template of the card without photo is the one it prints.
    const QString propia = QDir(svc->folder).filePath(QStringLiteral("propia.fr3"));
    {
        // The built-in template with another signature text: that text in the PDF tells which of
        // the two templates was printed. The block closes the file at its end, so the content is
        // written out before the store reads it.
        QByteArray texto = report::builtinTemplate(QStringLiteral(":/reports/tarjeta_sin_foto.fr3"));
        texto.replace("Firma del Empleado", "Firma de conformidad");
        QFile f(propia);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }
    report::ReportStore store(db(), svc->folder, [](const QString&) {}, svc->boxes, svc->clock);
    // Stores the changed file under the report name of this card. The window is already open, so
    // the print that follows also shows that the template is looked up when printing.
    ASSERT_TRUE(store.ActualizaReporte(kReporteTarjetaSinFoto, propia));
    vistas.clear();
    imprimir(1);
    ASSERT_EQ(vistas.size(), 1u);
    const QString pdf = QDir(svc->folder).filePath(QStringLiteral("propia.pdf"));
    ASSERT_TRUE(report::exportPdf(vistas[0], pdf, QString(), nullptr));
    EXPECT_TRUE(report::test::pdfPages(pdf).join(u'\n').contains(QStringLiteral("Firma de conformidad")));

    // "Guardar" with 03:00 typed stores the overtime of the day and shows it.
    w.edTiempoExtraAutorizado->setTime(QTime(3, 0));
    w.btnGuardarClick();
    // The editor goes from the typed 03:00 to the 02:20 really stored, so the user sees the cap.
    EXPECT_EQ(w.edTiempoExtraAutorizado->time(), QTime(2, 20));
    EXPECT_EQ(count(QStringLiteral("SELECT TiempoExtraAutorizado FROM Asistencia WHERE ClaveEmpleado = 1")), 140);

    // A date without plan.
    w.dtFecha->setDate(kSinPlan);
    // Setting the date in the editor is enough to reload the day; the labels and the grid of
    // punches of the previous day must not stay behind.
    EXPECT_EQ(w.lblTipo->text(), QStringLiteral("Sin Plan de Asistencia"));
    EXPECT_EQ(w.lblPlaneada[0]->text(), QString());
    EXPECT_EQ(w.cxChecadas->model().sourceRowCount(), 0);
}
