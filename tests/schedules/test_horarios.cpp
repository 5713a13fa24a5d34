// Schedules: the save checks in their order, the row a save stores (night
// turns, the 24-hour turn, types without planned times), and the catalogue
// controller on the seeded database (insert, update, delete, audit, load).
#include "attendance/engine/scenario.h"
#include "platform/ui/seams.h"
#include "schedules/logic/horarios.h"
#include "tests/schedules/schedules_fixture.h"

#include <QSqlQuery>

using namespace tarvex;
using namespace tarvex::schedules;

namespace {

// A "Normal" schedule: 08:00 for eight hours, lunch 12:00 for an hour.
HorarioEditor normal()
{
    // Only the turn length and the lunch start are set. The entry at 08:00 and the one-hour lunch
    // come from the defaults of HorarioEditor, and the expected times below rely on them.
    HorarioEditor e;
    e.horasTurno = 8;
    e.entradaComida = QTime(12, 0);
    return e;
}

} // namespace

// checaHorario returns the first refusal it meets, or nothing when the schedule is accepted. The
// 24-hour check applies to rest days as well and comes before the zero-turn check; the checks on
// windows, tolerances and lunch are for Normal schedules. Each case starts from a valid schedule
// and changes just what it needs to reach one check.
TEST(HorarioChecks, RefusalsInTheirOrder)
{
    // A turn of zero has its own text and must be caught before the window checks, because a
    // window of 0 minutes or more already equals or exceeds such a turn. Rest days and open
    // schedules may have a zero turn.
    const QString cero = QStringLiteral("Error: El número de horas y minutos no puede ser cero");
    // The windows inside the turn must be shorter than the turn itself. With a turn of 50 minutes,
    // an entry window of 50 is refused, while 49 passes and lets the check of the exit window
    // speak.
    const QString limiteEntrar = QStringLiteral("Error: Ajuste el límite al Entrar");
    const QString limiteSalir = QStringLiteral("Ajuste el límite antes de Salir");
    // Tolerances have a looser limit than the windows: with a turn of 50 minutes, 50 is accepted
    // and 51 is refused.
    const QString tolEntrada = QStringLiteral("La tolerancia antes de Entrar es excesiva, le sugerimos ajustarla");
    const QString tolSalida = QStringLiteral("La tolerancia después de Salir es excesiva, le sugerimos ajustarla");
    // Lunch windows follow the strict limit of the turn windows. For a lunch of 10 minutes, 10
    // after its start is refused, while 9 passes and an exit window of 10 is then refused. With a
    // lunch of zero these checks are skipped, so windows of 60 do no harm.
    const QString comidaEntrar = QStringLiteral("Error: Ajuste el límite al Entrar de la Comida");
    const QString comidaSalir = QStringLiteral("Ajuste el límite antes de Salir de la Comida");
    // The day limit adds the minutes before the entry, the turn and the minutes after the exit. 1
    // + 1438 + 1 = 1440 is accepted; 1 + 1439 + 1 and 2 + 1438 + 1 are both 1441 and refused. With
    // a zero turn, 1000 + 441 = 1441 is refused by this same check.
    const struct {
        const char* name;
        std::function<void(HorarioEditor&)> set;
        QString refusal;   // empty: accepted
        // The tolerance refusals are worded as suggestions and carry the Information icon, yet
        // they are refusals like the others.
        ui::MsgIcon icon = ui::MsgIcon::Error;
    } cases[] = {
        {"plain day turn", [](HorarioEditor&) {}, {}},
        {"night turn 22:00 for 8 h", [](HorarioEditor& e) { e.entrada = QTime(22, 0); }, {}},
        {"sum of exactly 24 h", [](HorarioEditor& e) { e.horasTurno = 23; e.minutosTurno = 58; e.entradaAntes = 1; e.salidaDespues = 1; }, {}},
        {"one minute more in the turn", [](HorarioEditor& e) { e.horasTurno = 23; e.minutosTurno = 59; e.entradaAntes = 1; e.salidaDespues = 1; },
         kErrorHorasPorDia},
        {"one minute more before the entry", [](HorarioEditor& e) { e.horasTurno = 23; e.minutosTurno = 58; e.entradaAntes = 2; e.salidaDespues = 1; },
         kErrorHorasPorDia},
        {"24-hour check before the zero turn", [](HorarioEditor& e) { e.horasTurno = 0; e.entradaAntes = 1000; e.salidaDespues = 441; },
         kErrorHorasPorDia},
        {"24-hour check for a rest day too", [](HorarioEditor& e) { e.tipo = Descanso; e.horasTurno = 24; }, kErrorHorasPorDia},
        {"rest day without turn", [](HorarioEditor& e) { e.tipo = Descanso; e.horasTurno = 0; }, {}},
        {"open schedule ignores the Normal checks", [](HorarioEditor& e) { e.tipo = Abierto; e.horasTurno = 0; e.tolerancia = 500; }, {}},
        {"zero turn", [](HorarioEditor& e) { e.horasTurno = 0; }, cero},
        {"entry window equal to the turn", [](HorarioEditor& e) { e.horasTurno = 0; e.minutosTurno = 50; e.entradaDespues = 50; e.salidaAntes = 1; e.horasComida = 0; }, limiteEntrar},
        {"exit window equal to the turn", [](HorarioEditor& e) { e.horasTurno = 0; e.minutosTurno = 50; e.entradaDespues = 49; e.salidaAntes = 50; }, limiteSalir},
        {"tolerance equal to the turn", [](HorarioEditor& e) { e.horasTurno = 0; e.minutosTurno = 50; e.entradaDespues = 5; e.tolerancia = 50; e.horasComida = 0; }, {}},
        {"tolerance over the turn", [](HorarioEditor& e) { e.horasTurno = 0; e.minutosTurno = 50; e.entradaDespues = 5; e.tolerancia = 51; }, tolEntrada,
         ui::MsgIcon::Information},
        {"exit tolerance over the turn", [](HorarioEditor& e) { e.horasTurno = 0; e.minutosTurno = 50; e.entradaDespues = 5; e.toleranciaSalida = 51; }, tolSalida,
         ui::MsgIcon::Information},
        {"no lunch skips the lunch checks", [](HorarioEditor& e) { e.horasComida = 0; e.entradaComidaDespues = 60; e.salidaComidaAntes = 60; }, {}},
        {"lunch entry window equal to the lunch", [](HorarioEditor& e) { e.horasComida = 0; e.minutosComida = 10; e.entradaComidaDespues = 10; }, comidaEntrar},
        {"lunch exit window equal to the lunch", [](HorarioEditor& e) { e.horasComida = 0; e.minutosComida = 10; e.entradaComidaDespues = 9; e.salidaComidaAntes = 10; },
         comidaSalir},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new copy for each case, so that no change carries over to the next one.
        HorarioEditor e = normal();
        c.set(e);
        const std::optional<Rechazo> r = checaHorario(e);
        if (c.refusal.isEmpty()) {
            // The text after << is evaluated only when the check fails, that is when r holds a
            // value, so an empty r is not dereferenced.
            EXPECT_FALSE(r.has_value()) << r->texto.toStdString();
            continue;
        }
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->texto, c.refusal);
        EXPECT_EQ(r->icono, c.icon);
        // Only the 24-hour refusal has the error caption; the other refusals use the plain one,
        // even with the Error icon.
        EXPECT_EQ(r->caption, c.refusal == kErrorHorasPorDia ? QStringLiteral("Tarvex ¡Error!") : QStringLiteral("Tarvex"));
    }
}

// filaHorario works out the exit from the entry and the length, wrapping at midnight: 21:30 plus 9
// h 15 min gives 06:45 and 555 minutes. A lunch from 23:30 for an hour likewise ends at 00:30.
// editorDeFila must then lead back from the row to the same schedule.
TEST(HorarioRow, StoredTimesAndMinutes)
{
    const QDateTime ahora(QDate(2026, 12, 17), QTime(9, 30));
    const struct {
        const char* name;
        std::function<void(HorarioEditor&)> set;
        QTime entrada, salida, entradaComida, salidaComida;
        // The minutes are stored beside the times because the times alone are ambiguous: a 24-hour
        // turn from 08:00 also ends at 08:00, and only 1440 tells it from an empty turn.
        int minutosTurno, minutosComida;
    } cases[] = {
        {"day turn", [](HorarioEditor&) {}, QTime(8, 0), QTime(16, 0), QTime(12, 0), QTime(13, 0), 480, 60},
        {"night turn exits the next day", [](HorarioEditor& e) { e.entrada = QTime(22, 0); e.entradaComida = QTime(2, 0); },
         QTime(22, 0), QTime(6, 0), QTime(2, 0), QTime(3, 0), 480, 60},
        {"lunch across midnight", [](HorarioEditor& e) { e.entrada = QTime(20, 0); e.entradaComida = QTime(23, 30); },
         QTime(20, 0), QTime(4, 0), QTime(23, 30), QTime(0, 30), 480, 60},
        {"a 24-hour turn spans the whole day", [](HorarioEditor& e) { e.horasTurno = 24; e.entradaAntes = 1; e.salidaDespues = 1; },
         QTime(8, 0), QTime(8, 0), QTime(12, 0), QTime(13, 0), 1440, 60},
        {"no lunch stays 0", [](HorarioEditor& e) { e.horasComida = 0; }, QTime(8, 0), QTime(16, 0), QTime(12, 0), QTime(12, 0), 480, 0},
        {"minutes of the turn", [](HorarioEditor& e) { e.entrada = QTime(21, 30); e.horasTurno = 9; e.minutosTurno = 15; },
         QTime(21, 30), QTime(6, 45), QTime(12, 0), QTime(13, 0), 555, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HorarioEditor e = normal();
        c.set(e);
        const QVariantMap f = filaHorario(e, QStringLiteral("Turno"), ahora);
        EXPECT_EQ(f.value(QStringLiteral("Entrada")).toTime(), c.entrada);
        EXPECT_EQ(f.value(QStringLiteral("Salida")).toTime(), c.salida);
        EXPECT_EQ(f.value(QStringLiteral("EntradaComida")).toTime(), c.entradaComida);
        EXPECT_EQ(f.value(QStringLiteral("SalidaComida")).toTime(), c.salidaComida);
        EXPECT_EQ(f.value(QStringLiteral("MinutosPorTrabajar")).toInt(), c.minutosTurno);
        EXPECT_EQ(f.value(QStringLiteral("MinutosParaComida")).toInt(), c.minutosComida);
        // Loading the row gives the same lengths and times back.
        const HorarioEditor l = editorDeFila(f);
        // The expected length is the turn within one day, with a remainder of 0 read as a full
        // day: 1440 % 1440 is 0 and gives 1440, while 555 stays 555.
        EXPECT_EQ(l.turno(), e.turno() % 1440 == 0 ? 1440 : e.turno() % 1440);
        EXPECT_EQ(l.salida(), c.salida);
        EXPECT_EQ(l.salidaComida(), c.salidaComida);
    }
}

// For these types the row must drop the planned times and windows even though the editor still
// holds them, and keep the settings that do not depend on a plan.
TEST(HorarioRow, TypesWithoutPlannedTimes)
{
    // A fixed moment, so that the stored Fecha can be compared exactly.
    const QDateTime ahora(QDate(2026, 12, 17), QTime(9, 30));
    for (int tipo : {Abierto, ControlDeAsistencia, Descanso}) {
        SCOPED_TRACE(tipo);
        HorarioEditor e = normal();
        e.tipo = tipo;
        // Together with the turn and lunch from normal(), this gives the editor real times, so the
        // zeros expected below come from the type and not from empty input.
        e.entrada = QTime(22, 0);
        e.salidaAutomatica = true;
        e.estanciaHoras = 2;
        e.estanciaMinutos = 30;
        // Attendance control has its own pair of minimum-stay fields. Both pairs are filled with
        // different values to show which one reaches the row.
        e.estanciaHorasCA = 1;
        e.estanciaMinutosCA = 5;
        e.registros = 2;
        e.comidaAbierta = true;
        e.comidaAbiertaHora = 3;
        const QVariantMap f = filaHorario(e, QStringLiteral("Sin horario"), ahora);
        // Midnight is a valid time and differs from a null QTime, so a column left out of the row
        // would fail here.
        for (const char* t : {"Entrada", "Salida", "EntradaComida", "SalidaComida"})
            EXPECT_EQ(f.value(QString::fromLatin1(t)).toTime(), QTime(0, 0)) << t;
        for (const char* n : {"EntradaAntes", "EntradaDespues", "SalidaAntes", "SalidaDespues", "EntradaComidaAntes",
                              "EntradaComidaDespues", "SalidaComidaAntes", "SalidaComidaDespues", "Tolerancia",
                              "ToleranciaSalida", "MinutosPorTrabajar", "MinutosParaComida"})
            EXPECT_EQ(f.value(QString::fromLatin1(n)).toInt(), 0) << n;
        EXPECT_EQ(f.value(QStringLiteral("Tipo")).toInt(), tipo);
        EXPECT_EQ(f.value(QStringLiteral("SalidaAutomatica")).toInt(), 1);
        // Attendance control takes 1 h 5 min = 65 from its own pair; the other two types take 2 h
        // 30 min = 150.
        EXPECT_EQ(f.value(QStringLiteral("EstanciaMinima")).toInt(), tipo == ControlDeAsistencia ? 65 : 150);
        EXPECT_EQ(f.value(QStringLiteral("Registros")).toInt(), 2);
        EXPECT_EQ(f.value(QStringLiteral("HorarioDeComidaAbierto")).toInt(), 1);
        EXPECT_EQ(f.value(QStringLiteral("HorarioDeComidaAbiertoHora")).toInt(), 3);
        EXPECT_EQ(f.value(QStringLiteral("Fecha")).toDateTime(), ahora);
    }
}

namespace {

// The tests count on the seeded schedules being alone in the table: the next key is 8 and the row
// count 7. A test that stores a schedule has to delete it again, as this class has no cleanup of
// its own.
class HorariosDb : public test::SchedulesFixture {
protected:
    void SetUp() override
    {
        SchedulesFixture::SetUp();
        ctl = std::make_unique<HorariosController>(env(), fx.clock);
        // A fatal failure here keeps the test body from running on a catalogue that did not open.
        ASSERT_TRUE(ctl->abrir());
    }
    QVariantList fila(int clave)
    {
        QVariantList out;
        QSqlQuery q;
        // The order of the columns matters, since tests compare the whole list or pick by
        // position, such as 2 for the minutes. A key that is not stored gives an empty list.
        if (db->session().select(q, QStringLiteral("SELECT Entrada, Salida, MinutosPorTrabajar, Tipo, DescripcionHorario FROM Horarios "
                                                   "WHERE ClaveHorario = ?"),
                                 {clave})
            && q.next())
            for (int i = 0; i < 5; ++i)
                out << q.value(i);
        return out;
    }
    std::unique_ptr<HorariosController> ctl;
};

} // namespace

// Takes one schedule through insert, update and delete on the same controller. Whether Guardar
// inserts or updates depends on the state the previous step left, so the steps can't be reordered.
TEST_F(HorariosDb, NewNightTurnIsStoredAuditedAndLoadsBack)
{
    ctl->Nuevo();
    const int clave = ctl->panel().claveEdit;
    EXPECT_EQ(clave, 8);   // seven seeded schedules
    EXPECT_EQ(statusText, catalogue::kNuevoRegistro);
    EXPECT_EQ(ctl->editor.entrada, QTime(8, 0));
    // The first listed schedule (a rest day) was on display: "Nuevo" keeps its type.
    EXPECT_EQ(ctl->editor.tipo, Descanso);
    // Needed because a rest day would be stored with all its times at 00:00 and its minutes at 0.
    ctl->editor.tipo = Normal;
    ctl->setValor(QStringLiteral("DescripcionHorario"), QStringLiteral("Nocturno de prueba"));
    ctl->editor.entrada = QTime(22, 0);
    ctl->editor.horasTurno = 8;
    ctl->editor.entradaComida = QTime(2, 0);
    ASSERT_TRUE(ctl->Guardar()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(statusText, catalogue::kDatosActualizados);
    EXPECT_EQ(fila(clave), (QVariantList{QTime(22, 0), QTime(6, 0), 480, 0, QStringLiteral("Nocturno de prueba")}));
    // After the insert the saved key is the loaded one, which is why the next Guardar changes this
    // row.
    EXPECT_EQ(ctl->panel().claveLabel, QString::number(clave));

    // Update of the loaded schedule, then delete.
    ctl->editor.horasTurno = 9;
    ASSERT_TRUE(ctl->Guardar());
    EXPECT_EQ(fila(clave).value(2).toInt(), 540);
    // Queued before the call, because Suprimir asks for confirmation while it runs.
    boxes.answers.push_back(ui::MsgAnswer::Yes);
    ASSERT_TRUE(ctl->Suprimir());
    EXPECT_TRUE(fila(clave).isEmpty());
    EXPECT_EQ(statusText, QStringLiteral("¡Se suprimió el Horario de la DB!"));
    // Codes 11, 12 and 13 follow the insert, the update and the delete. The insert is recorded
    // without a key; the other two name it.
    EXPECT_EQ(auditRows(), (QList<std::pair<int, QString>>{{11, QString()},
                                                           {12, QStringLiteral("Clave:") + QString::number(clave)},
                                                           {13, QStringLiteral("Clave:") + QString::number(clave)}}));
}

TEST_F(HorariosDb, SeededNightScheduleLoadsIntoTheEditors)
{
    ASSERT_TRUE(ctl->BuscaReg(5));
    EXPECT_EQ(ctl->valor(QStringLiteral("DescripcionHorario")).toString(), QStringLiteral("Nocturno"));
    EXPECT_EQ(ctl->editor.entrada, QTime(21, 30));
    EXPECT_EQ(ctl->editor.horasTurno, 8);      // 510 minutes
    // 510 minutes split into 8 hours and 30 minutes, and 21:30 plus that length gives the exit at
    // 06:00.
    EXPECT_EQ(ctl->editor.minutosTurno, 30);
    EXPECT_EQ(ctl->editor.salida(), QTime(6, 0));
    EXPECT_EQ(ctl->editor.registros, 2);       // seeded 0: "Con dos registros"
    ASSERT_TRUE(ctl->BuscaReg(7));
    EXPECT_EQ(ctl->editor.tipo, ControlDeAsistencia);
    // For this type the stored minimum stay goes to the fields of attendance control.
    EXPECT_EQ(ctl->editor.estanciaHorasCA, 1);
}

TEST_F(HorariosDb, ARefusedSaveWritesNothingAndATypedExistingKeyUpdates)
{
    ctl->Nuevo();
    ctl->editor.tipo = Normal;
    ctl->setValor(QStringLiteral("DescripcionHorario"), QStringLiteral("Largo"));
    // The sum is 1770 minutes, well over the 1440 of a day, so the schedule is refused before
    // anything is written.
    ctl->editor.horasTurno = 24;   // 90 before + 24 h + 240 after
    EXPECT_FALSE(ctl->Guardar());
    ASSERT_EQ(boxes.messages.size(), 1);
    EXPECT_EQ(boxes.messages[0].text, kErrorHorasPorDia);
    EXPECT_EQ(boxes.messages[0].caption, QStringLiteral("Tarvex ¡Error!"));
    EXPECT_EQ(count(QStringLiteral("Horarios")), 7);
    // The recorded boxes add up, so they are cleared to let the next check see only its own
    // refusal.
    boxes.messages.clear();

    // Description missing: checked after the schedule checks.
    ctl->editor.horasTurno = 8;
    // Blanks alone count as no description, just as an empty text would.
    ctl->setValor(QStringLiteral("DescripcionHorario"), QStringLiteral("   "));
    EXPECT_FALSE(ctl->Guardar());
    EXPECT_EQ(boxes.texts(), QStringList{catalogue::kFaltaDescripcion});
    boxes.messages.clear();

    // Saved as key 8; then a new schedule typed over key 8 replaces it.
    ctl->setValor(QStringLiteral("DescripcionHorario"), QStringLiteral("Corto"));
    ASSERT_TRUE(ctl->Guardar());
    ctl->Nuevo();
    EXPECT_EQ(ctl->panel().claveEdit, 9);
    // The proposed key can be typed over. Guardar goes by the key in this field: as 8 is already
    // stored, its row is replaced and the count stays at eight, with no row 9.
    ctl->panel().claveEdit = 8;
    ctl->setValor(QStringLiteral("DescripcionHorario"), QStringLiteral("Corto nocturno"));
    ctl->editor.entrada = QTime(23, 0);
    ASSERT_TRUE(ctl->Guardar());
    EXPECT_EQ(count(QStringLiteral("Horarios")), 8);
    // 23:00 plus 480 minutes wraps to 07:00. The type is still 0 (Normal) although nothing set it
    // after the second Nuevo, which kept it from the schedule on display.
    EXPECT_EQ(fila(8), (QVariantList{QTime(23, 0), QTime(7, 0), 480, 0, QStringLiteral("Corto nocturno")}));
    // Brings the table back to the seeded schedules, whose number and next key other tests rely
    // on.
    exec(QStringLiteral("DELETE FROM Horarios WHERE ClaveHorario = 8"));
}

// Joins the two sides: a row written by the catalogue must be usable by the attendance engine. The
// exit is stored as 06:00 without a date, so the engine has to place it on the following day.
TEST_F(HorariosDb, TheEngineTakesASavedNightTurnAcrossMidnight)
{
    ctl->Nuevo();
    ctl->editor.tipo = Normal;
    ctl->setValor(QStringLiteral("DescripcionHorario"), QStringLiteral("Noche"));
    ctl->editor.entrada = QTime(22, 0);
    ctl->editor.horasTurno = 8;
    ctl->editor.entradaComida = QTime(2, 0);
    ctl->editor.horasComida = 1;   // "Nuevo" kept the rest day's lunch of 0
    ASSERT_TRUE(ctl->Guardar());
    // Read after the save, because the script below needs the key really stored.
    const int clave = ctl->claveActual();

    engine::Escenario e;
    QString err;
    // The script puts the new schedule in plan 60 for three days and gives employee 900 four
    // checks. 21:55 is 5 minutes before the entry and 06:05 is 5 minutes after the exit, so each
    // check lies near a planned time.
    ASSERT_TRUE(e.carga(QStringLiteral("hoy 2026-12-17\n"
                                       "plan 60\n"
                                       "plandia 60 2026-12-14..2026-12-16 %1\n"
                                       "empleado 900 plan=60\n"
                                       "checada 900 2026-12-14 21:55\n"
                                       "checada 900 2026-12-15 02:01\n"
                                       "checada 900 2026-12-15 02:58\n"
                                       "checada 900 2026-12-15 06:05\n")
                            .arg(clave),
                        &err))
        << err.toStdString();
    ASSERT_TRUE(e.ejecuta(db->session(), [](const QString&) {}, &err)) << err.toStdString();
    // Entry, lunch start, lunch end and exit, the exit on the next day.
    QList<int> tipos;
    QSqlQuery q = db->session().query();
    q.exec(QStringLiteral("SELECT TipoChecada FROM Checadas WHERE ID = 900 ORDER BY Fecha"));
    while (q.next())
        tipos << q.value(0).toInt();
    // The codes do not rise with time: the end of lunch is 4 and the exit is 3. Sorting by date
    // keeps the checks after midnight behind the entry.
    EXPECT_EQ(tipos, (QList<int>{1, 2, 4, 3}));
    // The whole turn belongs to 14 December, the day it starts, although three of its four checks
    // are dated the 15th.
    EXPECT_EQ(count(QStringLiteral("Asistencia"), QStringLiteral("ClaveEmpleado = 900 AND Fecha = '2026-12-14' AND ClaveHorario = ?"), {clave}), 1);
    // Removes what the scenario and the engine wrote besides the schedule, so that other tests do
    // not find employee 900 or plan 60.
    exec(QStringLiteral("DELETE FROM Checadas WHERE ID = 900"));
    exec(QStringLiteral("DELETE FROM Asistencia WHERE ClaveEmpleado = 900"));
    exec(QStringLiteral("DELETE FROM Empleados WHERE ClaveEmpleado = 900"));
    exec(QStringLiteral("DELETE FROM PlanAsistenciaDetalle WHERE ClavePlan = 60"));
    exec(QStringLiteral("DELETE FROM PlanAsistenciaMaestro WHERE ClavePlan = 60"));
    exec(QStringLiteral("DELETE FROM Horarios WHERE ClaveHorario = ?"), {clave});
}
