// The daily-control items of punch scenarios (the windows' own code from a
// text file), relative dates and punch ranges, and the demo company file of
// scripts/run.sh run on a new database. Pictures for the documentation when
// TARVEX_SCREENSHOT_DIR names a folder.
#include "attendance/engine/scenario.h"
#include "attendance/logic/control_asistencia.h"
#include "attendance/logic/escenario_control.h"
#include "attendance/ui/control_asistencia_window.h"
#include "dbtool/creation/write_mode.h"
#include "core/ui/login_window.h"
#include "core/ui/main_window.h"
#include "core/ui/skin_chooser.h"
#include "platform/ui/skins.h"
#include "platform/ui/recording_seams.h"
#include "shared/cipher.h"
#include "shared/secrets.h"
#include "tests/attendance/engine_fixture.h"
#include "tests/support/demo.h"
#include "tests/support/services_fixture.h"
#include "tests/support/tarvex_dev.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>

#include <QLineEdit>

using namespace tarvex;
using namespace tarvex::test;

namespace {

// Runs scenario text that uses the daily-control items and checks the messages and rows it leaves.
// corre() does this inside the test: it registers the item kinds, parses, runs and returns the
// messages. The write-mode and demo tests go through the developer tool instead, with their own
// session closed meanwhile. kBase is the common start: today is a Wednesday, the plan covers
// Monday to Wednesday, and employee 1 has four punches on Monday and on Tuesday, leaving at 19:10.
// The demo test builds windows only when a picture folder is named.
const char* const kBase =
    "hoy 2025-03-12\n"
    "horario 100 Entrada=08:00 Salida=17:00 EntradaComida=13:00 SalidaComida=14:00 EntradaAntes=60 "
    "EntradaDespues=120 SalidaAntes=60 SalidaDespues=240 EntradaComidaAntes=10 EntradaComidaDespues=10 "
    "SalidaComidaAntes=10 SalidaComidaDespues=10 Tolerancia=10 MinutosPorTrabajar=540 MinutosParaComida=60\n"
    "plan 51\n"
    "plandia 51 hoy-2..hoy 100\n"
    "empleado 1 plan=51 FechaDeContratacion=2020-01-01\n"
    "checadas 1 hoy-2..hoy-1 08:00 13:00 14:00 19:10\n";

// ok stays false and mensajes empty when the text does not parse; error then holds the reason.
// After a failed run mensajes is still filled from the sink.
struct Corrida {
    bool ok = false;
    QString error;
    QStringList mensajes;
};

// Registers the control items on each call, so a test can run alone or in any order.
Corrida corre(db::Session& s, const QString& texto)
{
    attendance::registraTiposEscenarioControl();
    engine::Escenario e;
    Corrida c;
    if (!e.carga(texto, &c.error))
        return c;
    c.ok = e.ejecuta(s, [](const QString&) {}, &c.error);
    // Copied out because the Escenario, and its sink with it, ends with this function.
    c.mensajes = e.mensajes().lineas();
    return c;
}

} // namespace

TEST(EscenarioControl, MalformedItemsStopWithTheirReason)
{
    // One message is given per line: with a stray second hoy the usage text comes back and dias=8
    // is not mentioned, while dias=18 fails on its 8 although 1 is a valid day. An unknown origin
    // names the key desde, not the value reloj.
    struct Caso {
        const char* texto;
        const char* error;
    } const casos[] = {
        {"status 1", "línea 1: se esperaba: status EMPLEADO FECHA"},
        {"tiempoextra 1 2025-03-10 3h", "línea 1: hora no válida (HH:MM): 3h"},
        {"tiempoextra 1 2025-03-10 03:00 desde=reloj", "línea 1: valor desconocido: desde"},
        {"aplicaincidencia 1 2025-03-10 D 5", "línea 1: la casilla es A, B o C: D"},
        {"ajusteasigna 1 comida 2", "línea 1: marca desconocida: comida"},
        {"ajustestatus 1 apagado", "línea 1: se esperaba activo o inactivo: apagado"},
        {"checada 1 hoy+x 08:00", "línea 1: fecha no válida (AAAA-MM-DD): hoy+x"},
        {"plandia 51 hoy hoy 100 dias=8", "línea 1: se esperaba: plandia PLAN FECHA[..FECHA] HORARIO [calendario=N] [dias=1234567]"},
        {"plandia 51 hoy 100 dias=18", "línea 1: días de la semana no válidos (1 lunes .. 7 domingo, p. ej. 12345): 18"},
        {"checadas 2..1 hoy 08:00", "línea 1: el rango termina antes de empezar: 2..1"},
    };
    // Without this, words such as status or ajustestatus would be unknown to carga, and those
    // cases would stop with a different reason.
    attendance::registraTiposEscenarioControl();
    for (const Caso& c : casos) {
        engine::Escenario e;
        QString error;
        EXPECT_FALSE(e.carga(QString::fromUtf8(c.texto), &error)) << c.texto;
        EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.texto;
    }
}

TEST(EscenarioControl, RelativeDatesRangesAndWeekdays)
{
    auto t = TestDatabase::create(QStringLiteral("escenario-rangos"));
    ASSERT_TRUE(t);
    // 2025-03-12 is a Wednesday: Monday to Wednesday of that week, and a
    // night from Tuesday to Wednesday.
    const Corrida c = corre(t->session(), QString::fromLatin1(kBase)
                                               + QStringLiteral("plandia 51 hoy-9..hoy-3 100 dias=6\n"
                                                                "empleado 2 plan=51\n"
                                                                "checadas 2 hoy-1 22:00 06:00\n"
                                                                // Tuesday a holiday: skipped by festivos=0 only.
                                                                "festivo hoy-1\n"
                                                                "empleado 3 plan=51\n"
                                                                "empleado 4 plan=51\n"
                                                                "checadas 3 hoy-2..hoy 08:00 17:00 festivos=0\n"
                                                                "checadas 4 hoy-2..hoy 08:00 17:00 festivos=1\n"));
    ASSERT_TRUE(c.ok) << c.error.toStdString();
    db::Session& s = t->session();
    // hoy-9..hoy-3 is Monday 3 to Sunday 9 March, and dias=6 keeps only Saturday the 8th. The
    // condition on Fecha leaves out the days kBase planned from the 10th on.
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT LIST(Fecha, ',') FROM (SELECT Fecha FROM PlanAsistenciaDetalle "
                                      "WHERE ClavePlan = 51 AND Fecha < '2025-03-10' ORDER BY Fecha)"))
                  .toString(),
              QStringLiteral("2025-03-08"));
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT COUNT(*) FROM Checadas WHERE ID = 1")).toInt(), 8);
    // 06:00 is earlier than the 22:00 before it, so it moves to the next day, the 12th, though the
    // item names only the 11th.
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT MAX(Fecha) FROM Checadas WHERE ID = 2")).toDateTime(),
              at("2025-03-12 06:00"));
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT LIST(DISTINCT CAST(Fecha AS DATE)) FROM Checadas WHERE ID = 3")).toString(),
              QStringLiteral("2025-03-10,2025-03-12"));
    // festivos=1 keeps the Tuesday: 3 days x 2 punches = 6, where employee 3 has only the 10th and
    // the 12th.
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT COUNT(*) FROM Checadas WHERE ID = 4")).toInt(), 6);
}

TEST(EscenarioControl, ItemsGoThroughTheWindowsCode)
{
    auto t = TestDatabase::create(QStringLiteral("escenario-control"));
    ASSERT_TRUE(t);
    db::Session& s = t->session();
    // An absence allowed once a month.
    ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO CatalogoIncidencias (ClaveIncidencia, DescripcionIncidencia, "
                                      "DescripcionIncidenciaCorta, Tipo, MaxMensual) VALUES (950, 'FALTA PACTADA', 'FP', 3, 1)")));
    // The order of the items is part of the test. Absence 950 may be used once a month: Monday
    // takes it, so Tuesday is refused until Monday's is removed, and the second try then turns
    // Tuesday from attendance into an absence.
    const Corrida c = corre(s, QString::fromLatin1(kBase)
                                   + QStringLiteral(
                                       "checada 1 hoy 08:05\n"
                                       "tiempoextra 1 hoy-2 03:00\n"                   // capped at the 2 h of overtime
                                       "tiempoextra 1 hoy-1 00:30 desde=tarjeta\n"
                                       "tiempoextra 1 hoy 01:00 desde=tarjeta\n"       // no overtime: refused
                                       "status 1 hoy-1\n"
                                       "status 1 hoy\n"
                                       "aplicaincidencia 1 hoy-2 B 950\n"
                                       "aplicaincidencia 1 hoy-1 A 950 desde=tarjeta\n"  // the month's one is spent
                                       "suprimeincidencia 1 hoy-2 B\n"
                                       "aplicaincidencia 1 hoy-1 A 950 desde=tarjeta\n"
                                       "status 1 hoy-1\n"
                                       "ajuste 1 hoy\n"
                                       "ajustegenera hoy 17:30\n"
                                       "status 1 hoy\n"));
    ASSERT_TRUE(c.ok) << c.error.toStdString();
    // Monday has two hours to grant, so 02:00 of the 03:00 asked is authorised; Tuesday's 00:30
    // fits and is granted whole. Today has a single punch and no overtime, so its request gives
    // two lines, the refusal and the unchanged value, and its status is Sin Salida.
    const QStringList esperados = {
        "Tiempo extra autorizado 1 2025-03-10: 02:00",
        "Tiempo extra autorizado 1 2025-03-11: 00:30",
        "El tiempo extra autorizado no es válido",
        "Tiempo extra autorizado 1 2025-03-12: 00:00 (no se guardó)",
        "Status 1 2025-03-11: Asistencia (Normal)",
        "Status 1 2025-03-12: Sin Salida (Normal)",
    };
    ASSERT_GE(c.mensajes.size(), esperados.size() + 3) << c.mensajes.join(u'\n').toStdString();
    for (int i = 0; i < esperados.size(); ++i)
        EXPECT_EQ(c.mensajes[i], esperados[i]);
    // Index 6 comes right after the six fixed lines, so the absence accepted on Monday gave no
    // message of its own.
    EXPECT_TRUE(c.mensajes[6].startsWith(QStringLiteral("Error al añadir la Incidencia, regla no válida. Clave Incidencia: 950 "
                                                        "al Empleado: 1")))
        << c.mensajes[6].toStdString();
    EXPECT_TRUE(c.mensajes.contains(QStringLiteral("Status 1 2025-03-11: Falta (Normal)")))
        << c.mensajes.join(u'\n').toStdString();
    // ajustegenera adds a punch at 17:30 for the employee opened by ajuste, which gives today its
    // exit: Sin Salida becomes Asistencia.
    EXPECT_EQ(c.mensajes.last(), QStringLiteral("Status 1 2025-03-12: Asistencia (Normal)"));
    // 120 from Monday + 30 from Tuesday + 0 from the refused request = 150 minutes.
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT SUM(TiempoExtraAutorizado) FROM Asistencia")).toInt(), 150);
    // Box and key are joined, so A950 alone shows that Monday's B entry is gone and the second try
    // was stored.
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT LIST(Incidencia || ClaveIncidencia) FROM Incidencias")).toString(),
              QStringLiteral("A950"));
    // The control window's removal is audited; the card's writes are not.
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT COUNT(*) FROM Bitacora WHERE ClaveConcepto = 6")).toInt(), 1);
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT COUNT(*) FROM Bitacora WHERE ClaveConcepto = 5 AND "
                                      "Referencia = 'Ajustó Tiempo Extra'")).toInt(),
              1);
}

// `scenario --base FILE --carga` fills an existing file with asynchronous
// writes and leaves it writing as it found it, after a good run and after a
// refused one; the cost centres go through their catalogue's controller.
TEST(EscenarioControl, CargaLeavesTheWriteModeAsItWas)
{
    auto t = TestDatabase::create(QStringLiteral("escenario-carga"));
    ASSERT_TRUE(t);
    // The second line for centre 7 must change the existing record and keep its other fields, as
    // the joined columns checked after the loop show.
    const QByteArray texto = "centrodecosto 7 DescripcionCentroDeCosto=Mantenimiento CuentaContable=5105-001\n"
                             "centrodecosto 7 DescripcionCentroDeCostoCorta=MANTTO\n"
                             "empleado 1 ClaveCentroDeCosto=7 Nombre=ANA\n";
    // The cases share one database file, so each uses another employee key. The refused text
    // repeats employee 2 within itself and must end with code 2; the mode has to be back even
    // then.
    const struct {
        const char* caso;
        bool forzada;
        QByteArray texto;
        int codigo;
    } casos[] = {
        {"forzada", true, texto, 0},
        {"forzada, renglón rechazado", true, "empleado 2 Nombre=LUIS\nempleado 2 Nombre=LUIS\n", 2},
        {"asíncrona", false, "empleado 3 Nombre=EVA\n", 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The tool opens this same file itself, so the session lets go of it first; the write mode
        // is then set through the settings, with no session open.
        t->session().close();
        ASSERT_TRUE(dbtool::setForcedWrites(t->settings(), c.forzada));
        const SalidaDev r = escenarioDev(c.texto, {QStringLiteral("--base"), t->path(), QStringLiteral("--carga")});
        EXPECT_EQ(r.code, c.codigo) << r.err.toStdString();
        EXPECT_EQ(dbtool::forcedWrites(t->settings()), c.forzada);
    }
    QString error;
    ASSERT_TRUE(t->session().open(t->settings(), &error)) << error.toStdString();
    db::Session& s = t->session();
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT DescripcionCentroDeCosto || '|' || DescripcionCentroDeCostoCorta || '|' || "
                                      "CuentaContable FROM CentrosDeCosto WHERE ClaveCentroDeCosto = 7"))
                  .toString(),
              QStringLiteral("Mantenimiento|MANTTO|5105-001"));
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT ClaveCentroDeCosto FROM Empleados WHERE ClaveEmpleado = 1")).toInt(), 7);
    // Only with an existing database.
    EXPECT_EQ(escenarioDev("empleado 4\n", {QStringLiteral("--carga")}).code, 2);
}

TEST(EscenarioControl, DemoCompanyShowsRealDaysInTheControlWindow)
{
    auto t = TestDatabase::create(QStringLiteral("demo"));
    ASSERT_TRUE(t);
    // The demo company as ./scripts/run.sh loads it: through tarvex-dev, which
    // also registers the window items the file uses (the embedded database
    // is closed here meanwhile).
    QString error;
    ASSERT_TRUE(test::cargaDemo(*t, {}, &error)) << error.toStdString();
    db::Session& s = t->session();
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT COUNT(*) FROM Empleados")).toInt(), 30);
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT COUNT(DISTINCT ClaveDepartamento) FROM Empleados")).toInt(), 5);

    // The last two weeks as the control window lists them.
    ServicesFixture fx(*t, QStringLiteral("demo"));
    attendance::ControlAsistencia control(s, fx.state, fx.log, fx.audit);
    attendance::FiltroControl filtro;
    filtro.NumPeriodo = 1;
    // Fourteen days ending yesterday, counted from the real date, so the demo rows must be dated
    // relative to the day the test runs.
    filtro.FechaINI = QDate::currentDate().addDays(-14);
    filtro.FechaFIN = QDate::currentDate().addDays(-1);
    const auto lista = control.OpenDataRegistros(filtro);
    ASSERT_TRUE(lista);
    // Counts rows per status text. operator[] starts a new status at 0, and value() below returns
    // 0 for a missing one, so an absent status fails its check.
    QMap<QString, int> estados;
    for (int i = 0; i < int(lista->filas.size()); ++i)
        ++estados[lista->valor(i, QStringLiteral("Status")).toString()];
    for (const char* e : {"Asistencia", "Descanso", "Falta", "Vacaciones", "Sin Entrada"})
        EXPECT_GT(estados.value(QString::fromUtf8(e)), 0) << e;
    // The night shift's days are whole: entry and exit registered.
    EXPECT_GT(s.scalar(QStringLiteral("SELECT COUNT(*) FROM Asistencia WHERE ClaveEmpleado = 27 AND StatusEntrada = 'S' "
                                      "AND StatusSalida = 'S'"))
                  .toInt(),
              5);

    // With the variable unset or empty the test ends here; the windows below are built only for
    // pictures.
    const QString dir = qEnvironmentVariable("TARVEX_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        fx.state.sTarvexs = core::allRights();
        ASSERT_TRUE(fx.connection.ConnectDB());
        attendance::ControlAsistenciaWindow w(*fx.services);
        w.dtFechaINI->setDate(filtro.FechaINI);
        w.dtFechaFIN->setDate(QDate::currentDate());
        w.OpenDataRegistros();
        w.resize(1360, 760);
        w.show();
        // Showing a window leaves layout and painting to the event queue, so pending events are
        // run before it is grabbed.
        QApplication::processEvents();
        w.grab().save(QDir(dir).filePath(QStringLiteral("control-asistencia-demo.png")));

        // The main program on the demo company at 1366x768, logged in, with
        // the attendance control of the last two weeks open.
        const QString programa = test::tempDir(QStringLiteral("demo-programa"));
        // The main program reads its connection from this file in its program folder, which is a
        // temporary one here. The password is written encrypted with the database key from
        // Secrets, not as plain text.
        QFile ini(programa + QStringLiteral("/Tarvex.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(("[Firebird]\r\nServer=embebido\r\nDataBase=" + t->path() + "\r\nUserName=SYSDBA\r\nPassword="
                   + Encripta(QStringLiteral("masterkey"), Secrets::defaults().claveBaseDatos) + "\r\nGP=1\r\n"
                   "Port=3050\r\n[Tarvex]\r\nSkin=\r\n")
                      .toLatin1());
        ini.close();
        // The recorders take the place of dialogs, shell, clock and exit, so nothing waits for a
        // user. deps holds plain pointers to them; they are declared before principal and so
        // outlive it.
        ui::RecordingMessageBoxes cajas;
        ui::RecordingFileDialogs archivos;
        ui::RecordingShellOpener shell;
        ui::FixedClock reloj;
        reloj.time = QDateTime::currentDateTime();
        ui::RecordingAppExit salida;
        core::MainWindowDeps deps;
        deps.programFolder = programa;
        deps.boxes = &cajas;
        deps.dialogs = &archivos;
        deps.shell = &shell;
        deps.clock = &reloj;
        deps.exit = &salida;
        deps.registryFile = programa + QStringLiteral("/registro.ini");
        core::MainWindow principal(deps);
        // Replaces the modal loop. The login is filled in and its button handler called directly,
        // so result() already holds the outcome; other dialogs return 0, the value of a rejected
        // one.
        principal.setModalRunner([](QDialog* d) {
            if (auto* login = qobject_cast<core::LoginWindow*>(d)) {
                login->edUserName->setText(QStringLiteral("SYSDBA"));
                login->btnAceptarClick();
                return login->result();
            }
            return 0;
        });
        principal.resize(1366, 768);
        principal.show();
        ASSERT_TRUE(principal.muestraLogin()) << cajas.texts().join(QLatin1Char('|')).toStdString();
        principal.ejecuta(QStringLiteral("btnControlAsistencia"));
        // The window is opened under its button's name but found under its own; the cast gives
        // null for a missing window or another class. This control hides the ControlAsistencia
        // object declared above.
        auto* control = qobject_cast<attendance::ControlAsistenciaWindow*>(
            principal.ventana(QStringLiteral("TfraControlAsistencia")));
        ASSERT_NE(control, nullptr);
        control->dtFechaINI->setDate(filtro.FechaINI);
        control->dtFechaFIN->setDate(QDate::currentDate());
        control->OpenDataRegistros();
        QApplication::processEvents();
        principal.grab().save(QDir(dir).filePath(QStringLiteral("main.png")));
        // Another skin over the same windows.
        principal.ejecuta(QStringLiteral("btnSkins"));
        auto* skins = qobject_cast<core::SkinChooser*>(principal.ventana(QStringLiteral("TfrmSelectSkins")));
        ASSERT_NE(skins, nullptr);
        // pruebaSkin takes a position in skinNames(), so the skin is looked up by name and not by
        // a fixed index.
        skins->pruebaSkin(ui::skinNames().indexOf(QStringLiteral("Office2010Black")));
        skins->close();
        QApplication::processEvents();
        principal.grab().save(QDir(dir).filePath(QStringLiteral("main-skin.png")));
    }
}
