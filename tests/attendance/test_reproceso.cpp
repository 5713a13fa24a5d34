// Reprocessing on the embedded database: the figures a period gets again,
// the adjusted days with the box checked and unchecked, the employees whose
// steps fail (left exactly as they were), the restriction keys of the list,
// the backup files and the run on its own thread.
#include "core/logic/rango_fechas.h"
#include "attendance/engine/scenario.h"
#include "attendance/logic/reproceso.h"
#include "core/logic/audit.h"
#include "core/logic/connection.h"
#include "core/logic/login_state.h"
#include "engine_fixture.h"
#include "platform/ui/recording_seams.h"
#include "shared/textlog.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

namespace tarvex::test {
namespace {

using attendance::CorridaReproceso;
using attendance::PeriodoReproceso;
using attendance::ResultadoReproceso;
using attendance::SolicitudReproceso;

const QDate kLunes(2025, 3, 3);
const QDate kViernes(2025, 3, 7);

class ReprocesoTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(carpeta.isValid());
        horario(100, "08:00", "17:00", "13:00", "14:00", {60, 120, 60, 240, 10, 10, 10, 10}, 10, 540, 60);
        plan(51);
        for (QDate d(2025, 3, 1); d <= QDate(2025, 3, 20); d = d.addDays(1))
            planDia(51, d, 100);
        empleado(1, 51);
        empleado(2, 51, {{QStringLiteral("ClaveDepartamento"), 5}});
        empleado(3, 51);   // no punches
        for (QDate d = kLunes; d <= kViernes; d = d.addDays(1)) {
            const QString dia = d.toString(Qt::ISODate) + QLatin1Char(' ');
            for (const char* h : {"08:05", "13:02", "13:58", "17:10"})
                ASSERT_TRUE(punch(1, qPrintable(dia + QLatin1String(h))));
            for (const char* h : {"07:55", "18:30"})
                ASSERT_TRUE(punch(2, qPrintable(dia + QLatin1String(h))));
        }
    }

    // What the engine built, without the row numbers the run renews.
    QString figuras()
    {
        QStringList out;
        for (const QString& l : engine::Escenario::resultado(db()).split(QLatin1Char('\n'))) {
            if (l.startsWith(QLatin1Char('#')) || l.isEmpty())
                out << l;
            else
                out << l.section(QLatin1Char('\t'), 1);
        }
        return out.join(QLatin1Char('\n'));
    }
    // Every column of the employee's punches and rows, numbers included.
    QString filasCompletas(int empleado)
    {
        QString out;
        for (const char* sql : {"SELECT * FROM Checadas WHERE ID = ? ORDER BY NumChecada",
                                "SELECT * FROM Asistencia WHERE ClaveEmpleado = ? ORDER BY NumAsistencia",
                                "SELECT * FROM Incidencias WHERE ClaveEmpleado = ? ORDER BY NumIncidencia"}) {
            QSqlQuery q;
            EXPECT_TRUE(db().select(q, QString::fromLatin1(sql), {empleado}));
            while (q.next()) {
                for (int i = 0; i < q.record().count(); ++i)
                    out += q.value(i).toString() + QLatin1Char('|');
                out += QLatin1Char('\n');
            }
        }
        return out;
    }

    // A day adjusted by hand to the given turn (plan 51, schedule 100, 540
    // minutes to work), without marks.
    static engine::THorario diaAjustado(const QDate& dia, QTime entrada, QTime salida, QTime comida, QTime finComida)
    {
        engine::THorario t = engine::THorario::sinMarcas(at("2025-03-10 12:00"));
        t.ID = 1;
        t.ClavePlan = 51;
        t.ClaveHorario = 100;
        t.Entrada = QDateTime(dia, entrada);
        t.Salida = QDateTime(dia, salida);
        t.EntradaComida = QDateTime(dia, comida);
        t.SalidaComida = QDateTime(dia, finComida);
        t.MinutosPorTrabajar = 540;
        return t;
    }
    // The employee's attendance rows of one date.
    QList<QVariantMap> filasDelDia(int empleado, const QDate& dia)
    {
        QList<QVariantMap> out;
        for (const QVariantMap& f : asistencia(empleado))
            if (col(f, "Fecha").toDate() == dia)
                out << f;
        return out;
    }

    ResultadoReproceso corre(const QList<int>& empleados, bool modificados = false, QDate ini = kLunes,
                             QDate fin = kViernes)
    {
        CorridaReproceso c(db(), log, carpeta.path(), [this] { return ahora; });
        SolicitudReproceso s;
        s.periodo = {ini, fin};
        s.aplicaModificados = modificados;
        s.empleados = empleados;
        attendance::AvisosReproceso a;
        a.mensaje = [this](const QString& m) { mensajes << m; };
        return c.ejecuta(s, a);
    }
    QStringList respaldos() const
    {
        return QDir(carpeta.filePath(QStringLiteral("Reprocesos"))).entryList(QDir::Files, QDir::Name);
    }

    QTemporaryDir carpeta;
    TextLog log{carpeta.path(), [] { return at("2025-03-10 12:00"); }};
    QDateTime ahora = at("2025-03-10 12:34:56.789");
    QStringList mensajes;
};

TEST_F(ReprocesoTest, ThePeriodGetsTheSameFiguresTwiceAndEveryPunchIsBackedUp)
{
    const QString antes = figuras();
    const int checadas = count(QStringLiteral("SELECT COUNT(*) FROM Checadas"));
    const int ultimaAntes = count(QStringLiteral("SELECT MAX(NumChecada) FROM Checadas"));

    ResultadoReproceso r = corre({1, 2});
    EXPECT_EQ(r.reprocesados, 2);
    EXPECT_TRUE(r.fallidos.isEmpty());
    EXPECT_EQ(r.textoFinal(), QStringLiteral("Fin"));
    EXPECT_EQ(figuras(), antes);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Checadas")), checadas);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ChecadasRep")), checadas);

    ahora = ahora.addSecs(60);
    r = corre({1, 2});
    EXPECT_EQ(r.reprocesados, 2);
    EXPECT_EQ(figuras(), antes);
    // The copy holds the period's punches once: the second run replaced the
    // first run's copy with the punches the first run made.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ChecadasRep")), checadas);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ChecadasRep WHERE NumChecada > ?"), {ultimaAntes}), checadas);

    // Four backup files, one line per punch with the 18 columns of Checadas.
    const QStringList archivos = respaldos();
    ASSERT_EQ(archivos.size(), 4);
    ASSERT_TRUE(archivos.contains(QStringLiteral("Rep-202503101234789.txt")));
    QFile f(carpeta.filePath(QStringLiteral("Reprocesos/Rep-202503101234789.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lineas = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lineas.size(), 20);
    const QStringList campos = lineas[0].split(QLatin1Char('\t'));
    ASSERT_EQ(campos.size(), 18);
    EXPECT_EQ(campos[1], QStringLiteral("1"));
    EXPECT_EQ(campos[3], QStringLiteral("03/03/2025 08:05:00"));
    EXPECT_EQ(campos[4], QStringLiteral("1"));
}

TEST_F(ReprocesoTest, PunchesOfTheFirstSecondAndInactivePunchesAreFedAgain)
{
    ASSERT_TRUE(punch(1, "2025-03-03 00:00:00.500"));
    sql(QStringLiteral("UPDATE Checadas SET Status = 1 WHERE ID = 1 AND Fecha = ?"), {at("2025-03-04 13:02")});
    const int antes = count(QStringLiteral("SELECT COUNT(*) FROM Checadas WHERE ID = 1"));

    EXPECT_EQ(corre({1}).reprocesados, 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Checadas WHERE ID = 1")), antes);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Checadas WHERE ID = 1 AND Fecha = ?"),
                    {at("2025-03-03 00:00:00.500")}),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Checadas WHERE ID = 1 AND Status <> 0")), 0);
}

TEST_F(ReprocesoTest, AnEmployeeWithoutPunchesIsLeftUntouched)
{
    sql(QStringLiteral("INSERT INTO Asistencia (NumAsistencia, ClaveEmpleado, Fecha, ClavePlan, ClaveHorario) "
                       "VALUES (GEN_ID(NumAsistencia, 1), 3, ?, 51, 100)"),
        {QDate(2025, 3, 4)});
    const QString antes = filasCompletas(3);
    const ResultadoReproceso r = corre({3});
    EXPECT_EQ(r.reprocesados, 0);
    EXPECT_TRUE(r.fallidos.isEmpty());
    EXPECT_EQ(r.textoFinal(), QStringLiteral("Fin"));
    EXPECT_EQ(filasCompletas(3), antes);
    EXPECT_TRUE(respaldos().isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ChecadasRep")), 0);
}

// A period that is no range of days (an empty date, the last day before the
// first, the database's day 0) backs up, deletes and feeds nothing, and the
// run says every employee was left as he was instead of "Fin".
TEST_F(ReprocesoTest, APeriodThatIsNoRangeLeavesEveryoneAsHeWasAndSaysSo)
{
    const QString antes = figuras();
    const int checadas = count(QStringLiteral("SELECT COUNT(*) FROM Checadas"));
    const std::pair<QDate, QDate> periodos[] = {
        {QDate(), kViernes}, {kLunes, QDate()}, {kViernes, kLunes}, {QDate(1858, 11, 17), kViernes}};
    for (const auto& [ini, fin] : periodos) {
        mensajes.clear();
        const ResultadoReproceso r = corre({1, 2}, false, ini, fin);
        EXPECT_EQ(r.reprocesados, 0);
        EXPECT_EQ(r.fallidos, (QList<int>{1, 2}));
        EXPECT_EQ(r.textoFinal(),
                  QStringLiteral("Fin. Empleados sin reprocesar (sus checadas y su asistencia no cambiaron): 1, 2"));
        ASSERT_EQ(mensajes.size(), 1);
        EXPECT_TRUE(mensajes[0].startsWith(QStringLiteral("Sin reprocesar: periodo no válido: del "))) << mensajes[0].toStdString();
    }
    EXPECT_EQ(mensajes[0], QStringLiteral("Sin reprocesar: periodo no válido: del 17/11/1858 al 07/03/2025"));
    EXPECT_EQ(figuras(), antes);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Checadas")), checadas);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ChecadasRep")), 0);
    EXPECT_TRUE(respaldos().isEmpty());
}

// A day adjusted by hand to 10:00 to 19:00: kept with its
// marks registered again when the box is unchecked, rebuilt from the plan
// (08:00) when it is checked.
TEST_F(ReprocesoTest, TheAdjustedDayFollowsTheBox)
{
    struct Caso {
        bool modificados;
        int modificado;
        QTime entrada;
    };
    const Caso casos[] = {{false, 1, QTime(10, 0)}, {true, 0, QTime(8, 0)}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.modificados ? "casilla marcada" : "casilla sin marcar");
        const QDate dia(2025, 3, 5);
        sql(QStringLiteral("DELETE FROM Asistencia WHERE ClaveEmpleado = 1 AND Fecha = ?"), {dia});
        engine::THorario t = diaAjustado(dia, QTime(10, 0), QTime(19, 0), QTime(15, 0), QTime(16, 0));
        t.EntradaAntes = 180;
        t.EntradaDespues = 120;
        t.SalidaAntes = 180;
        t.SalidaDespues = 240;
        t.StatusEntrada = QStringLiteral("S");
        t.RegistroEntrada = QDateTime(dia, QTime(8, 5));
        ASSERT_TRUE(eng().InsertAsistenciaModificado(1, t, QDateTime(dia, QTime(0, 0))));

        ASSERT_EQ(corre({1}, c.modificados).reprocesados, 1);
        const QList<QVariantMap> delDia = filasDelDia(1, dia);
        ASSERT_EQ(delDia.size(), 1);
        EXPECT_EQ(col(delDia[0], "Modificado").toInt(), c.modificado);
        EXPECT_EQ(col(delDia[0], "Entrada").toDateTime().time(), c.entrada);
        EXPECT_EQ(col(delDia[0], "StatusEntrada").toString(), QStringLiteral("S"));
        EXPECT_EQ(col(delDia[0], "RegistroEntrada").toDateTime(), at("2025-03-05 08:05"));
        EXPECT_EQ(col(delDia[0], "StatusSalida").toString(), QStringLiteral("S"));
        // The other days are rebuilt from the plan either way.
        EXPECT_EQ(asistencia(1).size(), 5);
    }
}

// A row kept by the run (adjusted by hand, box unchecked) gives up the marks
// registered within the period, so that the punches fed again can take them;
// a mark registered outside the period stays as it was.
TEST_F(ReprocesoTest, AKeptRowGivesUpOnlyTheMarksRegisteredInThePeriod)
{
    ASSERT_TRUE(punch(3, "2025-03-03 08:05"));   // he has a punch in the period, so he is reprocessed
    const QDate dia(2025, 3, 5);
    engine::THorario t = diaAjustado(dia, QTime(8, 0), QTime(17, 0), QTime(13, 0), QTime(14, 0));
    struct Marca { QString* status; QDateTime* registro; const char* cuando; const char* columna; const char* queda; };
    const Marca marcas[] = {
        {&t.StatusEntrada, &t.RegistroEntrada, "2025-03-05 06:00", "StatusEntrada", "N"},   // in the period
        {&t.StatusEntradaComida, &t.RegistroEntradaComida, "2025-03-07 23:59", "StatusEntradaComida", "N"},
        {&t.StatusSalidaComida, &t.RegistroSalidaComida, "2025-03-02 23:59", "StatusSalidaComida", "S"},   // before it
        {&t.StatusSalida, &t.RegistroSalida, "2025-03-08 00:00", "StatusSalida", "S"},   // after it
    };
    for (const Marca& m : marcas) {
        *m.status = QStringLiteral("S");
        *m.registro = at(m.cuando);
    }
    ASSERT_TRUE(eng().InsertAsistenciaModificado(3, t, QDateTime(dia, QTime(0, 0))));

    ASSERT_EQ(corre({3}).reprocesados, 1);
    const QList<QVariantMap> delDia = filasDelDia(3, dia);
    ASSERT_EQ(delDia.size(), 1);
    EXPECT_EQ(col(delDia[0], "Modificado").toInt(), 1);
    for (const Marca& m : marcas)
        EXPECT_EQ(col(delDia[0], m.columna).toString(), QString::fromLatin1(m.queda)) << m.columna;
}

// Steps that fail leave the employee exactly as he was, the run goes on with
// the next one and its end names him.
TEST_F(ReprocesoTest, AFailingEmployeeKeepsEveryPunchAndRow)
{
    struct Caso {
        const char* nombre;
        std::function<void()> prepara;
        int fallido;
    };
    const Caso casos[] = {
        {"una escritura del motor falla a media semana",
         [this] {
             sql(QStringLiteral("CREATE EXCEPTION e_prueba 'escritura rechazada'"));
             sql(QStringLiteral("CREATE TRIGGER t_prueba FOR Checadas BEFORE INSERT AS BEGIN "
                                "IF (NEW.ID = 1 AND NEW.Fecha = '2025-03-05 17:10') THEN EXCEPTION e_prueba; END"));
         },
         1},
        {"la copia en ChecadasRep falla",
         [this] {
             sql(QStringLiteral("CREATE EXCEPTION e_copia 'copia rechazada'"));
             sql(QStringLiteral("CREATE TRIGGER t_copia FOR ChecadasRep BEFORE INSERT AS BEGIN "
                                "IF (NEW.ID = 1) THEN EXCEPTION e_copia; END"));
         },
         1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (&c != &casos[0])
            SetUp();   // a fresh database per case
        c.prepara();
        const QString antes = filasCompletas(1);
        mensajes.clear();
        const ResultadoReproceso r = corre({1, 2});
        EXPECT_EQ(r.fallidos, QList<int>{c.fallido});
        EXPECT_EQ(r.reprocesados, 1);
        EXPECT_EQ(filasCompletas(1), antes);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Checadas WHERE ID = 2")), 10);
        EXPECT_TRUE(r.textoFinal().startsWith(QStringLiteral("Fin. ")));
        EXPECT_TRUE(r.textoFinal().endsWith(QStringLiteral(": 1")));
        ASSERT_EQ(mensajes.size(), 1);
        EXPECT_TRUE(mensajes[0].startsWith(QStringLiteral("Empleado: 1 sin reprocesar")));
    }
}

TEST_F(ReprocesoTest, ABackupThatCannotBeWrittenLeavesTheEmployeeAsHeWas)
{
    QFile estorbo(carpeta.filePath(QStringLiteral("Reprocesos")));   // a file where the folder goes
    ASSERT_TRUE(estorbo.open(QIODevice::WriteOnly));
    estorbo.close();
    const QString antes = filasCompletas(1);
    const ResultadoReproceso r = corre({1});
    EXPECT_EQ(r.fallidos, QList<int>{1});
    EXPECT_EQ(filasCompletas(1), antes);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ChecadasRep")), 0);
}

TEST_F(ReprocesoTest, BackupsOfTheSameMillisecondGetNamesOfTheirOwn)
{
    // The clock stands still: both employees are written in the same millisecond.
    const ResultadoReproceso r = corre({1, 2});
    EXPECT_EQ(r.reprocesados, 2);
    EXPECT_EQ(respaldos(), (QStringList{QStringLiteral("Rep-202503101234789-1.txt"),
                                        QStringLiteral("Rep-202503101234789.txt")}));
}

TEST_F(ReprocesoTest, TheAutomaticAbsenceOfThePeriodIsRebuilt)
{
    empleado(4, 51, {{QStringLiteral("ControlDeRetardos"), 1}, {QStringLiteral("NumeroDeRetardos"), 2}});
    sql(QStringLiteral("INSERT INTO Periodos (ID, FechaINI, FechaFIN, TipoPeriodo, NumPeriodo) "
                       "VALUES (GEN_ID(ID_Periodo, 1), ?, ?, 0, 10)"),
        {kLunes, QDate(2025, 3, 9)});
    for (const char* p : {"2025-03-03 08:30", "2025-03-03 17:10", "2025-03-04 08:40", "2025-03-04 17:10"})
        ASSERT_TRUE(punch(4, p));
    // An incident typed by hand stays; the automatic absence is rebuilt once.
    sql(QStringLiteral("INSERT INTO Incidencias (NumIncidencia, Incidencia, ClaveIncidencia, ClaveEmpleado, "
                       "FechaIncidencia) VALUES (GEN_ID(NumIncidencia, 1), 'B', 1, 4, ?)"),
        {QDate(2025, 3, 6)});
    const QString antes = figuras();
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Incidencias WHERE ClaveEmpleado = 4 AND ClaveIncidencia = 100")), 1);
    EXPECT_EQ(corre({4}).reprocesados, 1);
    EXPECT_EQ(figuras(), antes);
}

// The window's list and the run's end, with a restricted login.
class ReprocesoListaTest : public ReprocesoTest {
protected:
    attendance::Reproceso& lista()
    {
        if (!m_lista) {
            m_audit = std::make_unique<core::AuditTrail>(db(), login, reloj, log);
            m_lista = std::make_unique<attendance::Reproceso>(attendance::Reproceso::Env{
                db(), login, *m_audit, log, boxes, {}, [this](const QString& t) { estados << t; }, nullptr});
        }
        return *m_lista;
    }
    core::LoginState login;
    ui::FixedClock reloj;
    ui::RecordingMessageBoxes boxes;
    QStringList estados;

private:
    std::unique_ptr<core::AuditTrail> m_audit;
    std::unique_ptr<attendance::Reproceso> m_lista;
};

TEST_F(ReprocesoListaTest, TheRestrictedLoginListsAndReprocessesOnlyHisEmployees)
{
    login.iClaveDepartamentoUsuario = 5;
    ASSERT_TRUE(lista().OpenDataEmpleados());
    ASSERT_EQ(lista().empleados().size(), 1u);
    EXPECT_EQ(lista().empleados()[0].value(0).toInt(), 2);
    // The single-employee key does not widen the list either.
    lista().fClaveEmpleado = 1;
    ASSERT_TRUE(lista().OpenDataEmpleados());
    EXPECT_TRUE(lista().empleados().empty());

    lista().fClaveEmpleado = 0;
    ASSERT_TRUE(lista().OpenDataEmpleados());
    lista().setTodos(true);
    boxes.answers.push_back(ui::MsgAnswer::Yes);
    const auto s = lista().preparaReproceso(kLunes, kViernes, false);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->empleados, QList<int>{2});
}

TEST_F(ReprocesoListaTest, TheListDecodesItsCodesAndTheRunEndsWithItsAudit)
{
    login.iBitacora = 1;
    sql(QStringLiteral("UPDATE Empleados SET Sexo = 'F', TipoNomina = 3, TipoContrato = 7, TipoRelacion = 1 "
                       "WHERE ClaveEmpleado = 2"));
    ASSERT_TRUE(lista().OpenDataEmpleados());
    ASSERT_EQ(lista().empleados().size(), 3u);
    const QVariantList& e2 = lista().empleados()[1];
    const QStringList& c = attendance::camposReproceso();
    EXPECT_EQ(e2[c.indexOf(QStringLiteral("TipoNomina"))].toString(), QStringLiteral("Catorcenal"));
    EXPECT_EQ(e2[c.indexOf(QStringLiteral("TipoContrato"))].toString(), QStringLiteral("Otro"));
    EXPECT_EQ(e2[c.indexOf(QStringLiteral("TipoRelacion"))].toString(), QStringLiteral("Confianza"));
    EXPECT_EQ(e2[c.indexOf(QStringLiteral("Sexo"))].toString(), QStringLiteral("Femenino"));
    EXPECT_EQ(e2[c.indexOf(QStringLiteral("Status"))].toString(), QStringLiteral("Alta"));
    EXPECT_EQ(e2[c.indexOf(QStringLiteral("DescripcionPlan"))].toString(), QStringLiteral("P51"));

    // A reversed range is refused before the question.
    boxes.messages.clear();
    EXPECT_FALSE(lista().preparaReproceso(kViernes, kLunes, false).has_value());
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("La fecha inicial no puede ser posterior a la fecha final")});
    // "No" stops before anything runs; no row checked still runs and audits.
    EXPECT_FALSE(lista().preparaReproceso(kLunes, kViernes, false).has_value());
    EXPECT_EQ(boxes.messages.last().text, attendance::kConfirmaReproceso);
    boxes.answers.push_back(ui::MsgAnswer::Yes);
    const auto s = lista().preparaReproceso(kLunes, kViernes, false);
    ASSERT_TRUE(s.has_value());
    EXPECT_TRUE(s->empleados.isEmpty());
    EXPECT_EQ(lista().terminaReproceso(corre(s->empleados)), QStringLiteral("Fin"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bitacora WHERE ClaveConcepto = 71 AND "
                                   "COALESCE(Referencia, '') = ''")),
              1);

    // A cancelled run records nothing and says so in the status panel.
    ResultadoReproceso cancelado;
    cancelado.cancelado = true;
    EXPECT_EQ(lista().terminaReproceso(cancelado), attendance::kProcesoCancelado);
    EXPECT_EQ(estados.last(), attendance::kProcesoCancelado);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Bitacora WHERE ClaveConcepto = 71")), 1);
}

TEST_F(ReprocesoListaTest, APeriodThatIsNoRangeShowsItsBoxAndAsksNothing)
{
    ASSERT_TRUE(lista().OpenDataEmpleados());
    lista().setTodos(true);
    // No first date asks for a range; a reversed one says so.
    const struct {
        QDate ini, fin;
        QString mensaje;
    } casos[] = {{QDate(), kViernes, attendance::kSeleccioneRango},
                 {QDate(1858, 11, 17), kViernes, attendance::kSeleccioneRango},
                 {kViernes, kLunes, core::kRangoInvertido}};
    for (const auto& c : casos) {
        boxes.messages.clear();
        EXPECT_FALSE(lista().preparaReproceso(c.ini, c.fin, false).has_value());
        ASSERT_EQ(boxes.messages.size(), 1);
        EXPECT_EQ(boxes.messages[0].text, c.mensaje);
        EXPECT_FALSE(boxes.messages[0].confirmation);
    }
}

TEST_F(ReprocesoListaTest, AnEmptyListShowsItsBoxAndAsksNothing)
{
    lista();
    EXPECT_FALSE(lista().preparaReproceso(kLunes, kViernes, false).has_value());
    ASSERT_EQ(boxes.messages.size(), 1);
    EXPECT_EQ(boxes.messages[0].text, attendance::kNoHaySeleccionados);
    EXPECT_FALSE(boxes.messages[0].confirmation);
}

// The run on its own thread and connection gives what the synchronous one
// gives, and a cancellation stops it before the next employee.
TEST_F(ReprocesoTest, TheThreadedRunMatchesAndCanBeCancelled)
{
    const QString antes = figuras();
    attendance::ReprocesoEnHilo hilo(testDb().settings(), log, carpeta.path(), [this] { return ahora; });
    std::optional<ResultadoReproceso> fin;
    QList<int> pasos;
    QObject::connect(&hilo, &attendance::ReprocesoEnHilo::termino, &hilo, [&](const ResultadoReproceso& r) { fin = r; });
    QObject::connect(&hilo, &attendance::ReprocesoEnHilo::empleados, &hilo, [&](int i, int) { pasos << i; });
    SolicitudReproceso s;
    s.periodo = {kLunes, kViernes};
    s.empleados = {1, 2, 3};
    ASSERT_TRUE(hilo.inicia(s));
    EXPECT_FALSE(hilo.inicia(s));
    QElapsedTimer t;
    t.start();
    while (!fin && t.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(fin.has_value());
    EXPECT_FALSE(fin->cancelado);
    EXPECT_EQ(fin->reprocesados, 2);
    EXPECT_EQ(pasos, (QList<int>{1, 2, 3}));
    EXPECT_EQ(figuras(), antes);

    fin.reset();
    ASSERT_TRUE(hilo.inicia(s));
    hilo.cancela();
    t.restart();
    while (!fin && t.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(fin.has_value());
    EXPECT_TRUE(fin->cancelado);
    EXPECT_EQ(figuras(), antes);
}

// The punches and days written after the creation leave their indexes with
// the empty tables' statistics; the threaded run ends by recomputing them
// (the test database's login is the administrator), with the same figures.
TEST_F(ReprocesoTest, TheThreadedRunRecomputesIndexStatistics)
{
    auto estadistica = [this](const char* indice) {
        return db().scalar(QStringLiteral("SELECT RDB$STATISTICS FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?"),
                           {QString::fromLatin1(indice)})
            .toDouble();
    };
    ASSERT_EQ(estadistica("IX_CHECADASIDFECHA"), 0.0);
    ASSERT_EQ(estadistica("ID_ASISTENCIA"), 0.0);
    const QString antes = figuras();
    attendance::ReprocesoEnHilo hilo(testDb().settings(), log, carpeta.path(), [this] { return ahora; });
    std::optional<ResultadoReproceso> fin;
    QObject::connect(&hilo, &attendance::ReprocesoEnHilo::termino, &hilo, [&](const ResultadoReproceso& r) { fin = r; });
    SolicitudReproceso s;
    s.periodo = {kLunes, kViernes};
    s.empleados = {1, 2};
    ASSERT_TRUE(hilo.inicia(s));
    QElapsedTimer t;
    t.start();
    while (!fin && t.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(fin.has_value());
    EXPECT_EQ(fin->reprocesados, 2);
    EXPECT_EQ(figuras(), antes);
    // 30 punches on 30 distinct (ID, Fecha) keys; 10 day rows, 10 keys.
    EXPECT_NEAR(estadistica("IX_CHECADASIDFECHA"), 1.0 / 30, 1e-6);
    EXPECT_NEAR(estadistica("ID_ASISTENCIA"), 1.0 / 10, 1e-6);
}

} // namespace
} // namespace tarvex::test
