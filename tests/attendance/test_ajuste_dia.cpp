// The day adjustment on a real database: turns changed, marks assigned and
// removed, punches switched off, the day rebuilt from the plan, and the day
// written wholly or not at all.
#include "attendance/logic/ajuste_dia.h"
#include "core/logic/audit.h"
#include "core/logic/login_state.h"
#include "platform/ui/recording_seams.h"
#include "shared/textlog.h"
#include "tests/attendance/engine_fixture.h"

using namespace tarvex;
using namespace tarvex::test;
using attendance::AjusteDia;
using attendance::TurnoAjuste;

namespace {

class AjusteDiaTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        m_log = std::make_unique<TextLog>(tempDir(QStringLiteral("ajuste")), [] { return at("2025-03-10 12:00"); });
        state.iBitacora = 1;
        state.sUserName = QStringLiteral("sysdba");
        m_audit = std::make_unique<core::AuditTrail>(db(), state, clock, *m_log);
        ajuste = std::make_unique<AjusteDia>(db(), *m_log, *m_audit, state);
        ajuste->sOrigenAjuste = QStringLiteral("Control de Asistencia: ");
        ajuste->ClaveConcepto = 9;
        // 08:00-17:00, lunch 14:00-15:00, windows of 60 minutes; plan 1 on the 10th.
        horario(101, "08:00", "17:00", "14:00", "15:00", {60, 60, 60, 60, 30, 30, 30, 30}, 10, 540, 60);
        plan(51);
        planDia(51, QDate(2025, 3, 10), 101);
        empleado(1, 51, {{QStringLiteral("ClaveDepartamento"), 1}});
    }
    void abre(const QDate& d = QDate(2025, 3, 10))
    {
        ASSERT_TRUE(ajuste->TraeDia(1, ajuste->TraePlan(1), d));
        ajuste->OpenDataChecadas(d);
    }
    int checadaEn(const char* hora)
    {
        for (int i = 0; i < ajuste->checadas().size(); ++i)
            if (ajuste->checadas()[i].Fecha == at(hora))
                return i;
        ADD_FAILURE() << "sin checada " << hora;
        return -1;
    }
    QStringList auditoria()
    {
        QStringList out;
        QSqlQuery q = db().query();
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT ClaveConcepto, Referencia FROM Bitacora ORDER BY NumEvento")));
        while (q.next())
            out << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString().trimmed();
        return out;
    }

    core::LoginState state;
    ui::FixedClock clock{at("2025-03-10 12:00")};
    std::unique_ptr<AjusteDia> ajuste;

private:
    std::unique_ptr<TextLog> m_log;
    std::unique_ptr<core::AuditTrail> m_audit;
};

TEST_F(AjusteDiaTest, LoadsThePlannedTurnCompletedFromTheStoredDay)
{
    ASSERT_TRUE(punch(1, "2025-03-10 08:20"));
    abre();
    ASSERT_EQ(ajuste->turnos().size(), 1);
    const TurnoAjuste& t = ajuste->turnos().first();
    EXPECT_EQ(t.Tipo, "Normal");
    EXPECT_EQ(t.Hora[attendance::AjEntrada], QTime(8, 0));
    EXPECT_EQ(t.Status[attendance::AjEntrada], "S");
    EXPECT_EQ(t.Registro[attendance::AjEntrada], at("2025-03-10 08:20"));
    EXPECT_EQ(t.Registro[attendance::AjSalida], AjusteDia::sinRegistro());
    EXPECT_EQ(t.SalidaDia, "El Mismo Día");
    ASSERT_EQ(ajuste->checadas().size(), 1);
    EXPECT_EQ(ajuste->checadas().first().DescripcionTipoChecada, "Entrada");
    EXPECT_TRUE(ajuste->checadas().first().activo);
}

// A late entry kept under a later schedule whose window holds it: the row is
// rewritten as modified, the entry stays and is no longer late. A window
// that does not hold it refuses and leaves the day alone.
TEST_F(AjusteDiaTest, ChangedScheduleKeepsTheRegisteredEntry)
{
    horario(102, "09:00", "18:00", "14:00", "15:00", {60, 60, 60, 60, 30, 30, 30, 30}, 10, 540, 60);
    horario(103, "09:00", "18:00", "14:00", "15:00", {30, 60, 60, 60, 30, 30, 30, 30}, 10, 540, 60);
    ASSERT_TRUE(punch(1, "2025-03-10 08:20"));
    ASSERT_GT(col(asistencia(1).first(), "Retardo").toInt(), 0);

    abre();
    EXPECT_EQ(ajuste->TraeHorario(0, 103), QString());
    const auto antes = asistencia(1);
    const AjusteDia::Resultado refused = ajuste->Aplicar();
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.mensaje, "El registro de entrada 10/03/2025 09:00:00 no es válido");
    EXPECT_EQ(asistencia(1), antes);

    abre();
    EXPECT_EQ(ajuste->TraeHorario(0, 102), QString());
    const AjusteDia::Resultado r = ajuste->Aplicar();
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    const auto filas = asistencia(1);
    ASSERT_EQ(filas.size(), 1);
    EXPECT_EQ(col(filas[0], "Modificado").toInt(), 1);
    EXPECT_EQ(col(filas[0], "Entrada").toDateTime(), at("2025-03-10 09:00"));
    EXPECT_EQ(col(filas[0], "RegistroEntrada").toDateTime(), at("2025-03-10 08:20"));
    EXPECT_EQ(col(filas[0], "StatusEntrada").toString(), "S");
    EXPECT_EQ(col(filas[0], "Retardo").toInt(), 0);
    EXPECT_EQ(auditoria(), QStringList{"9 Control de Asistencia: :  Cambió Horario"});
}

// Removing the exit makes its punch invalid; assigning it again types it as
// the exit. Both reach the database only through "Aplicar los cambios", and
// the day's figures are recomputed by the engine.
TEST_F(AjusteDiaTest, RemoveAndAssignMarksRoundTrip)
{
    ASSERT_TRUE(punch(1, "2025-03-10 08:00"));
    ASSERT_TRUE(punch(1, "2025-03-10 17:00"));
    abre();
    ajuste->Quita(0, attendance::AjSalida);
    EXPECT_EQ(ajuste->checadas()[checadaEn("2025-03-10 17:00")].TipoChecada, 0);
    EXPECT_EQ(checadas(1), (QStringList{"10 08:00 1", "10 17:00 3"}));   // nothing written yet
    ASSERT_TRUE(ajuste->Aplicar().ok);
    EXPECT_EQ(checadas(1), (QStringList{"10 08:00 1", "10 17:00 0"}));
    auto fila = asistencia(1).first();
    EXPECT_EQ(col(fila, "StatusSalida").toString(), "N");
    EXPECT_EQ(col(fila, "MinutosTrabajados").toInt(), 0);

    abre();
    EXPECT_EQ(ajuste->Asigna(0, attendance::AjSalida, checadaEn("2025-03-10 17:00")), QString());
    EXPECT_EQ(ajuste->Asigna(0, attendance::AjSalida, checadaEn("2025-03-10 17:00")), "La salida ya esta asignada");
    ASSERT_TRUE(ajuste->Aplicar().ok);
    EXPECT_EQ(checadas(1), (QStringList{"10 08:00 1", "10 17:00 3"}));
    fila = asistencia(1).first();
    EXPECT_EQ(col(fila, "StatusSalida").toString(), "S");
    EXPECT_EQ(col(fila, "RegistroSalida").toDateTime(), at("2025-03-10 17:00"));
    EXPECT_GT(col(fila, "MinutosTrabajados").toInt(), 0);
}

TEST_F(AjusteDiaTest, AssigningAPunchTakesItOffTheMarkThatHeldIt)
{
    horario(104, "18:00", "22:00", "00:00", "00:00", {60, 60, 60, 60, 0, 0, 0, 0}, 10, 240, 0);
    planDia(51, QDate(2025, 3, 10), 104);
    ASSERT_TRUE(punch(1, "2025-03-10 08:00"));
    abre();
    ASSERT_EQ(ajuste->turnos().size(), 2);
    EXPECT_EQ(ajuste->tiposPermitidos(), (QStringList{"Normal", "Descanso"}));
    EXPECT_FALSE(ajuste->generarDiaVisible());
    EXPECT_EQ(ajuste->Asigna(1, attendance::AjSalida, 0), QString());
    EXPECT_FALSE(ajuste->turnos()[0].registrada(attendance::AjEntrada));
    EXPECT_EQ(ajuste->turnos()[0].Registro[attendance::AjEntrada], AjusteDia::sinRegistro());
    EXPECT_EQ(ajuste->turnos()[1].Registro[attendance::AjSalida], at("2025-03-10 08:00"));
    EXPECT_EQ(ajuste->checadas()[0].TipoChecada, engine::MarcaSalida);
    // Only normal and rest schedules may replace a turn of a two-turn day.
    horarioTipo(105, engine::TipoAbierto, 0);
    EXPECT_EQ(ajuste->TraeHorario(0, 105), "Solo se permiten cambios a horario Normal o Descanso");
}

// An inactive punch is un-registered and not fed again when the day is
// rebuilt from the plan; the status change does not move the working day.
TEST_F(AjusteDiaTest, InactivePunchStaysOutOfThePlanOriginal)
{
    ASSERT_TRUE(punch(1, "2025-03-10 08:00"));
    ASSERT_TRUE(punch(1, "2025-03-10 17:00"));
    ASSERT_TRUE(punch(1, "2025-03-11 08:00"));
    abre();
    ASSERT_TRUE(ajuste->CambiaStatus(checadaEn("2025-03-10 08:00"), false));
    EXPECT_EQ(count(QStringLiteral("SELECT Status FROM Checadas WHERE ID = 1 AND Fecha = ?"), {at("2025-03-10 08:00")}), 1);

    // A punch of another date shown in the punch grid keeps the day.
    ajuste->OpenDataChecadas(QDate(2025, 3, 11));
    ASSERT_TRUE(ajuste->CambiaStatus(0, true));
    EXPECT_EQ(ajuste->PFecha().date(), QDate(2025, 3, 10));

    ASSERT_TRUE(ajuste->PlanOriginal().ok);
    const auto filas = asistencia(1);
    ASSERT_GE(filas.size(), 1);
    EXPECT_EQ(col(filas[0], "Fecha").toDate(), QDate(2025, 3, 10));
    EXPECT_EQ(col(filas[0], "StatusEntrada").toString(), "N");
    EXPECT_EQ(col(filas[0], "StatusSalida").toString(), "S");
    EXPECT_EQ(col(filas[0], "Modificado").toInt(), 0);
    EXPECT_EQ(checadas(1).first(), "10 08:00 0");
    EXPECT_EQ(auditoria(), (QStringList{"9 Control de Asistencia: :  Cambió Status Checada",
                                        "9 Control de Asistencia: :  Cambió Status Checada"}));
}

// A single turn turned into a rest day: the day's rows are replaced by the
// rest turn, and the punches of the three days go through the engine again.
TEST_F(AjusteDiaTest, RestDayReplacesTheDayAndRefeedsThePunches)
{
    ASSERT_TRUE(punch(1, "2025-03-10 08:00"));
    ASSERT_TRUE(punch(1, "2025-03-10 17:00"));
    abre();
    ajuste->CambiaTipo(0, QStringLiteral("Descanso"));
    const TurnoAjuste& t = ajuste->turnos().first();
    EXPECT_EQ(t.Hora[attendance::AjEntrada], QTime(0, 0));
    EXPECT_EQ(t.Status[attendance::AjEntrada], "N");
    EXPECT_EQ(t.Ventanas, (std::array<int, 8>{}));
    ASSERT_TRUE(ajuste->Aplicar().ok);
    const auto filas = asistencia(1);
    ASSERT_GE(filas.size(), 1);
    EXPECT_EQ(col(filas[0], "Tipo").toInt(), engine::TipoDescanso);
    EXPECT_EQ(col(filas[0], "Modificado").toInt(), 1);
    // Re-fed: each punch was typed again by the engine (none left as it was
    // marked before without passing through it).
    EXPECT_EQ(checadas(1).size(), 2);
    EXPECT_EQ(ajuste->turnos().first().Tipo, "Descanso");
}

// A write that fails halfway leaves the day as it was and is reported.
TEST_F(AjusteDiaTest, FailedWriteLeavesTheDayAsItWas)
{
    horario(99, "18:00", "22:00", "00:00", "00:00", {60, 60, 60, 60, 0, 0, 0, 0}, 10, 240, 0);
    planDia(51, QDate(2025, 3, 10), 99);
    ASSERT_TRUE(punch(1, "2025-03-10 08:00"));
    ASSERT_TRUE(punch(1, "2025-03-10 17:00"));
    sql(QStringLiteral("CREATE EXCEPTION E_PRUEBA 'falla de prueba'"));
    sql(QStringLiteral("CREATE TRIGGER T_PRUEBA FOR Asistencia BEFORE INSERT AS BEGIN "
                       "IF (NEW.ClaveHorario = 99 AND NEW.Modificado = 1) THEN EXCEPTION E_PRUEBA; END"));
    const auto antes = asistencia(1);
    const QStringList checadasAntes = checadas(1);
    abre();
    ASSERT_EQ(ajuste->turnos().size(), 2);
    ajuste->Quita(0, attendance::AjSalida);
    const AjusteDia::Resultado r = ajuste->Aplicar();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.mensaje.startsWith("Error al actualizar el Horario en la DB")) << r.mensaje.toStdString();
    EXPECT_EQ(asistencia(1), antes);
    EXPECT_EQ(checadas(1), checadasAntes);
    EXPECT_TRUE(auditoria().isEmpty());
}

// Punches registered between loading the day and "Aplicar" (a terminal read,
// another workstation): the day is not written back as it was loaded, which
// would drop them; it is loaded again, the user is told, and applying again
// keeps them. A punch switched on or off by the window itself is no change.
TEST_F(AjusteDiaTest, PunchesArrivedAfterLoadingAreNotWrittenOver)
{
    const struct {
        const char* nombre;
        std::vector<const char*> llegan;   // registered after loading
        bool descanso;                     // the day turned into a rest day
        const char* otraFecha;             // punch list shown for another date (the exit not yet in)
    } casos[] = {
        {"comida", {"2025-03-10 14:00", "2025-03-10 15:00"}, false, nullptr},
        {"sinMarca", {"2025-03-10 11:00"}, false, nullptr},
        {"descanso", {"2025-03-10 14:00"}, true, nullptr},
        {"salidaConOtraFechaListada", {"2025-03-10 17:00"}, false, "2025-03-11"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        sql(QStringLiteral("DELETE FROM Asistencia"));
        sql(QStringLiteral("DELETE FROM Checadas"));
        ASSERT_TRUE(punch(1, "2025-03-10 08:00"));
        if (!c.otraFecha) {
            ASSERT_TRUE(punch(1, "2025-03-10 17:00"));
        }
        abre();
        if (c.otraFecha)
            ajuste->OpenDataChecadas(QDate::fromString(QString::fromLatin1(c.otraFecha), Qt::ISODate));
        if (c.descanso)
            ajuste->CambiaTipo(0, QStringLiteral("Descanso"));
        for (const char* p : c.llegan)
            ASSERT_TRUE(punch(1, p));
        const auto filas = asistencia(1);
        const QStringList punches = checadas(1);

        const AjusteDia::Resultado r = ajuste->Aplicar();
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.mensaje, attendance::kDiaCambiado);
        EXPECT_EQ(asistencia(1), filas);
        EXPECT_EQ(checadas(1), punches);
        // Loaded again: what arrived is on screen, and applying it keeps it.
        ASSERT_EQ(ajuste->turnos().size(), 1);
        EXPECT_EQ(ajuste->turnos()[0].Tipo, "Normal");
        ASSERT_EQ(ajuste->checadas().size(), c.otraFecha ? 0 : punches.size());
        const AjusteDia::Resultado otra = ajuste->Aplicar();
        ASSERT_TRUE(otra.ok) << otra.mensaje.toStdString();
        const auto escritas = asistencia(1);
        ASSERT_EQ(escritas.size(), 1);
        EXPECT_EQ(col(escritas[0], "Modificado").toInt(), 1);
        for (const char* m : {"StatusEntrada", "StatusSalida", "StatusEntradaComida", "StatusSalidaComida"})
            EXPECT_EQ(col(escritas[0], m), col(filas[0], m)) << m;
        EXPECT_EQ(col(escritas[0], "MinutosTrabajados"), col(filas[0], "MinutosTrabajados"));
        EXPECT_EQ(checadas(1), punches);
    }

    // The window's own status change between loading and applying.
    sql(QStringLiteral("DELETE FROM Asistencia"));
    sql(QStringLiteral("DELETE FROM Checadas"));
    ASSERT_TRUE(punch(1, "2025-03-10 08:00"));
    ASSERT_TRUE(punch(1, "2025-03-10 11:00"));
    abre();
    ASSERT_TRUE(ajuste->CambiaStatus(checadaEn("2025-03-10 11:00"), false));
    const AjusteDia::Resultado r = ajuste->Aplicar();
    EXPECT_TRUE(r.ok) << r.mensaje.toStdString();
}

TEST_F(AjusteDiaTest, EmployeeOutsideTheRestrictionIsNotTouched)
{
    ASSERT_TRUE(punch(1, "2025-03-10 08:00"));
    state.iClaveDepartamentoUsuario = 2;
    EXPECT_EQ(ajuste->TraePlan(1), 0);
    EXPECT_FALSE(ajuste->TraeDia(1, 51, QDate(2025, 3, 10)));
    ajuste->OpenDataChecadas(QDate(2025, 3, 10));
    EXPECT_TRUE(ajuste->turnos().isEmpty());
    EXPECT_TRUE(ajuste->checadas().isEmpty());
    const auto antes = asistencia(1);
    EXPECT_FALSE(ajuste->PlanOriginal().ok);
    EXPECT_FALSE(ajuste->GenerarRegistro(QDate(2025, 3, 10), QTime(9, 0), false).ok);
    EXPECT_EQ(asistencia(1), antes);
    EXPECT_EQ(checadas(1).size(), 1);
    state.iClaveDepartamentoUsuario = 1;
    EXPECT_EQ(ajuste->TraePlan(1), 51);
}

TEST_F(AjusteDiaTest, GeneratedDayPunchesInPlanOrder)
{
    ASSERT_TRUE(punch(1, "2025-03-10 14:00"));
    abre();
    const AjusteDia::Resultado r = ajuste->GenerarRegistro(QDate(2025, 3, 10), QTime(8, 0), true);
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(ajuste->mensajes(), QStringList{"Registro o checada ya existe: 10/03/2025 14:00"});
    EXPECT_EQ(checadas(1), (QStringList{"10 08:00 1", "10 14:00 2", "10 15:00 4", "10 17:00 3"}));
    EXPECT_EQ(auditoria(), QStringList{"9 Control de Asistencia: :  Registró Checadas"});
    EXPECT_EQ(ajuste->GenerarRegistro(QDate(2025, 3, 10), QTime(8, 0), false).mensaje, "Ya existe un registro igual");
}

// A date without a planned turn has no times to generate: only the typed
// punch is registered, never punches made up at midnight.
TEST_F(AjusteDiaTest, GeneratedDayWithoutPlanRegistersOnlyTheTypedPunch)
{
    abre(QDate(2025, 3, 12));
    const AjusteDia::Resultado r = ajuste->GenerarRegistro(QDate(2025, 3, 12), QTime(9, 30), true);
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(checadas(1), QStringList{"12 09:30 0"});
}

struct CasoValida {
    const char* nombre;
    const char* horas[4];      // entry, exit, lunch start, lunch end
    int ventanas[8];
    int marca;                 // registered mark, -1 none
    const char* registro;
    const char* mensaje;
};

class ValidaTurnos : public ::testing::TestWithParam<CasoValida> {};

TEST_P(ValidaTurnos, FirstRefusal)
{
    const CasoValida& c = GetParam();
    TurnoAjuste t;
    t.Tipo = QStringLiteral("Normal");
    for (int m = 0; m < 4; ++m) {
        t.Hora[m] = QTime::fromString(QString::fromLatin1(c.horas[m]), QStringLiteral("HH:mm"));
        t.Status[m] = QStringLiteral("N");
        t.Registro[m] = AjusteDia::sinRegistro();
    }
    for (int i = 0; i < 8; ++i)
        t.Ventanas[i] = c.ventanas[i];
    if (c.marca >= 0) {
        t.Status[c.marca] = QStringLiteral("S");
        t.Registro[c.marca] = at(c.registro);
    }
    TurnoAjuste descanso;
    descanso.Tipo = QStringLiteral("Descanso");
    EXPECT_EQ(attendance::ValidaTurnos({descanso, t}, QDate(2025, 3, 10)), QString::fromUtf8(c.mensaje));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ValidaTurnos,
    ::testing::Values(
        CasoValida{"valido", {"08:00", "17:00", "14:00", "15:00"}, {60, 60, 60, 60, 30, 30, 30, 30}, 0, "2025-03-10 07:30", ""},
        CasoValida{"corto", {"08:00", "08:04", "00:00", "00:00"}, {}, -1, "", "El tiempo entre la entrada y la salida no es válido"},
        CasoValida{"comida", {"08:00", "17:00", "12:00", "15:01"}, {}, -1, "", "El tiempo entre comidas no puede ser mayor de 3 horas"},
        CasoValida{"entrada", {"09:00", "18:00", "14:00", "15:00"}, {30, 60, 60, 60, 30, 30, 30, 30}, 0, "2025-03-10 08:20",
                   "El registro de entrada 10/03/2025 09:00:00 no es válido"},
        CasoValida{"nocturno", {"22:00", "06:00", "00:00", "00:00"}, {60, 60, 10, 10, 0, 0, 0, 0}, 1, "2025-03-11 06:05", ""},
        CasoValida{"salida", {"22:00", "06:00", "00:00", "00:00"}, {60, 60, 10, 10, 0, 0, 0, 0}, 1, "2025-03-11 06:15",
                   "El registro de salida 11/03/2025 06:00:00 no es válida"},
        CasoValida{"inicioComida", {"08:00", "17:00", "14:00", "15:00"}, {60, 60, 60, 60, 10, 10, 10, 10}, 2, "2025-03-10 13:40",
                   "El registro de entrada comida 10/03/2025 14:00:00 no es válido"},
        CasoValida{"finComidaSiguienteDia", {"20:00", "05:00", "23:30", "00:30"}, {60, 60, 60, 60, 10, 10, 10, 10}, 3,
                   "2025-03-11 00:35", ""},
        CasoValida{"finComida", {"08:00", "17:00", "14:00", "15:00"}, {60, 60, 60, 60, 10, 10, 10, 10}, 3, "2025-03-10 15:30",
                   "El registro de salida comida 10/03/2025 15:00:00 no es válida"}),
    [](const ::testing::TestParamInfo<CasoValida>& i) { return std::string(i.param.nombre); });

} // namespace
