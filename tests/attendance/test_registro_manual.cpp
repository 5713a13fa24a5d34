// Manual punches and punch files on a small database: the .dat reader and
// both CSV layouts with their bad lines, origin records and date rules; the
// day of one employee entered by hand or generated from the plan; the
// user's restriction; plan-turn completion.
#include "attendance/logic/checa_horarios.h"
#include "attendance/logic/registro_manual.h"
#include "core/logic/connection.h"
#include "tests/attendance/engine_fixture.h"
#include "tests/support/services_fixture.h"

#include <QDir>
#include <QFile>

using namespace tarvex;
using namespace tarvex::attendance;
using test::at;

namespace {

// Seeds a small database with one shift, a month of plan and three employees, then drives the
// manual-punch controller through its public calls and reads the outcome back from the tables.
// Results are checked on two sides: rows in Checadas, Asistencia and Bitacora, and texts that
// reach the tests through return values or through the mensajes and status callbacks. SetUp must
// have finished before ctl() is called, since the controller is built on the session state, log
// and audit held by svc. The last tests run the plan-turn completion on the same seed data.
class RegistroManualTest : public test::EngineTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the services and the seeding calls below work on
        // the database it prepares.
        EngineTest::SetUp();
        svc = std::make_unique<test::ServicesFixture>(testDb(), QStringLiteral("registro"));
        svc->state.iBitacora = 1;
        ASSERT_TRUE(svc->connection.ConnectDB());
        // The eight-hour day comes from the times: 08:00 to 17:00 is 540 minutes, less the 60 of
        // lunch leaves 480. The 10 is the entry tolerance in minutes, which a later test relies on
        // when 08:04 gives no lateness.
        horario(901, "08:00", "17:00", "13:00", "14:00", {60, 120, 60, 240, 30, 30, 30, 30}, 10, 480, 60);
        plan(91);
        // Both ends are included, so every day of March has exactly this one turn until a test
        // adds another. Days outside March have no plan, which the 3 April case needs.
        for (QDate d(2025, 3, 1); d <= QDate(2025, 3, 31); d = d.addDays(1))
            planDia(91, d, 901);
        insert(QStringLiteral("Departamentos"), {{QStringLiteral("ClaveDepartamento"), 55},
                                                 {QStringLiteral("DescripcionDepartamento"), QStringLiteral("PLANTA")}});
        empleado(1, 91, {{QStringLiteral("ClaveDepartamento"), 55}});
        // Department 66 gets no row in Departamentos on purpose: it places this employee outside a
        // user restricted to 55, and makes the employee list fall back to "Sin Departamento".
        empleado(15, 91, {{QStringLiteral("ClaveDepartamento"), 66}});
        empleado(20, 91);
    }

    // Built on first use and then kept, so an employee or plan loaded by one call is still there
    // for the next call in the same test. After m_ctl.reset() the next call builds a fresh
    // controller with nothing loaded. Changes a test makes to svc->state later on are still seen
    // by the existing controller.
    RegistroManual& ctl()
    {
        if (!m_ctl) {
            m_ctl = std::make_unique<RegistroManual>(db(), svc->state, svc->log, svc->audit);
            m_ctl->mensajes = [this](const QString& l) { mensajes << l; };
            m_ctl->status = [this](const QString& l) { status << l; };
        }
        return *m_ctl;
    }
    // Writes the bytes exactly as given, with no line-end translation, so a test decides between
    // \n and \r\n. A file of the same name is overwritten. The local QFile closes on return, which
    // flushes the content before the caller hands the path to the reader.
    QString archivo(const QString& nombre, const QByteArray& contenido)
    {
        const QString ruta = svc->folder + QLatin1Char('/') + nombre;
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenido);
        return ruta;
    }
    // "ID yyyy-MM-dd HH:mm:ss Estacion Serial Modelo IP Verificacion" of every punch.
    QStringList origenes()
    {
        QStringList out;
        QSqlQuery q = db().query();
        // Sorting by key and time makes the expected lists independent of the order in which
        // punches were stored, which matters for files that mix employees.
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT ID, Fecha, Estacion, Serial, Modelo, IP, Verificacion FROM Checadas "
                                          "ORDER BY ID, Fecha")));
        while (q.next())
            out << QStringLiteral("%1 %2 %3 %4|%5|%6 %7")
                       .arg(q.value(0).toInt())
                       .arg(q.value(1).toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                       .arg(q.value(2).toInt())
                       .arg(q.value(3).toString().trimmed(), q.value(4).toString().trimmed(),
                            q.value(5).toString().trimmed())
                       .arg(q.value(6).toInt());
        return out;
    }
    // Returns the references of the concept 7 audit rows in event order. Tests compare the whole
    // list, so an extra row, such as one per punch instead of one per operation, fails them too.
    QStringList auditoria()
    {
        QStringList out;
        QSqlQuery q = db().query();
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT Referencia FROM Bitacora WHERE ClaveConcepto = 7 ORDER BY NumEvento")));
        while (q.next())
            out << q.value(0).toString().trimmed();
        return out;
    }

    std::unique_ptr<test::ServicesFixture> svc;
    // Declared after svc so that it is destroyed first: the controller works with the state, log
    // and audit that svc owns.
    std::unique_ptr<RegistroManual> m_ctl;
    QStringList mensajes;
    QStringList status;
};

TEST_F(RegistroManualTest, DatFileSkipsBadLinesKeepsWhatWasReadAndStopsAtAShortLineSayingWhere)
{
    const QString ruta = archivo(QStringLiteral("Checadas.dat"),
                                 "1\t2025-03-03 08:01:00\t4\t0\n"
                                 "\n"                                   // blank: skipped, the import goes on
                                 "1\t2025-02-30 08:00:00\t4\t0\n"       // 30 February: invalid date
                                 "1\t1858-11-17 00:00:00\t4\t0\n"       // a device's zero date: out of range
                                 "1\t2150-03-03 08:00:00\t4\t0\n"       // a broken clock: out of range
                                 "20\t2025-03-03 08:02:00\t-1\t0\n"     // station -1: left out
                                 "0\t2025-03-03 08:03:00\t4\t0\n"       // key 0: refused, said
                                 "abc\t2025-03-03 08:04:00\t4\t0\n"     // key not a number: refused, said
                                 "15\t2025-03-03 17:30:00\t7\t1\textra\n"
                                 "1\t2025-03-03 17:05:00\n"             // three values: stops here
                                 "20\t2025-03-03 09:00:00\t4\t0\n");
    const ResultadoArchivo r = ctl().LeeArchivoDat(ruta);
    ASSERT_TRUE(r.leido);
    EXPECT_EQ(r.lineaDetenida, 10);
    EXPECT_EQ(r.registros, 8);
    EXPECT_EQ(r.checadas, 2);
    // The refused lines were turned away by the reader itself, so none of them counts as a punch
    // that failed to register.
    EXPECT_EQ(r.noRegistradas, 0);
    EXPECT_EQ(r.resumen, QStringLiteral("Se procesaron 2 checadas de 8 registros"));
    EXPECT_TRUE(r.mensaje.startsWith(QStringLiteral("Línea 10: "))) << r.mensaje.toStdString();
    EXPECT_EQ(origenes(), (QStringList{"1 2025-03-03 08:01:00 4 Lectura de Archivo|Lectura de Archivo|Lectura de Archivo 0",
                                       "15 2025-03-03 17:30:00 7 Lectura de Archivo|Lectura de Archivo|Lectura de Archivo 0"}));
    EXPECT_TRUE(mensajes.contains(QStringLiteral("Línea 3: fecha no válida: 2025-02-30 08:00:00")));
    EXPECT_TRUE(mensajes.contains(QStringLiteral("Línea 4: fecha fuera de rango: 1858-11-17 00:00:00")));
    EXPECT_TRUE(mensajes.contains(QStringLiteral("Línea 5: fecha fuera de rango: 2150-03-03 08:00:00")));
    EXPECT_TRUE(mensajes.contains(QStringLiteral("Línea 7: la clave de empleado no es un número válido: 0")));
    EXPECT_TRUE(mensajes.contains(QStringLiteral("Línea 8: la clave de empleado no es un número válido: abc")))
        << mensajes.join('\n').toStdString();
    // One row for the whole file, written even though the reading stopped early.
    EXPECT_EQ(auditoria(), QStringList{QStringLiteral("Por Archivo")});

    // Read again: what is stored is only counted.
    const ResultadoArchivo otra = ctl().LeeArchivoDat(ruta);
    // The count covers punches that are in the table after the reading, not rows newly inserted,
    // so a repeated file reports the same 2 while the table does not grow.
    EXPECT_EQ(otra.checadas, 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Checadas")), 2);
}

// A file of many punches ends with the index statistics recomputed on a
// connection of its own (the controller waits for it when it goes); a small
// file leaves them as they were.
TEST_F(RegistroManualTest, DatFileOfManyPunchesRecomputesIndexStatistics)
{
    // Firebird keeps an index's selectivity here, which is 1 divided by the number of distinct
    // keys. The value is not updated by inserts; it changes when the statistics are recomputed, so
    // it shows whether that happened.
    auto estadistica = [this] {
        return db().scalar(QStringLiteral("SELECT RDB$STATISTICS FROM RDB$INDICES WHERE RDB$INDEX_NAME = "
                                          "'IX_CHECADASIDFECHA'"))
            .toDouble();
    };
    QByteArray pocas, muchas;
    int n = 0;
    for (QDate d(2025, 3, 1); d <= QDate(2025, 3, 31); d = d.addDays(1))
        for (int clave : {1, 15, 20})
            for (int h = 6; h <= 22; ++h) {
                // The minute is the last digit of the key, so at six o'clock employee 1 punches at
                // 06:01, 15 at 06:05 and 20 at 06:00. Each combination of key and time is unique,
                // which the selectivity check below depends on.
                const QByteArray linea = QByteArray::number(clave) + '\t'
                    + d.toString(Qt::ISODate).toLatin1() + ' ' + QByteArray::number(h).rightJustified(2, '0')
                    + ":0" + QByteArray::number(clave % 10) + ":00\t4\t0\n";
                muchas += linea;
                // The small file is the first ten lines of the large one: employee 1 on 1 March,
                // from 06:01 to 15:01.
                if (++n <= 10)
                    pocas += linea;
            }
    // 31 days by 3 employees by 17 hours gives 1581 lines. If the threshold is raised above that,
    // this stops the test instead of letting it check a file that no longer counts as massive.
    ASSERT_GE(n, db::kChecadasMasivas);

    EXPECT_EQ(ctl().LeeArchivoDat(archivo(QStringLiteral("Pocas.dat"), pocas)).checadas, 10);
    // Destroying the controller waits for any recomputation still running. Reading the value
    // without this could pass merely because the work had not finished.
    m_ctl.reset();
    EXPECT_EQ(estadistica(), 0.0);

    // Ten of these punches are already stored from the small file. They are counted again but not
    // duplicated, so the table ends with n rows and not n + 10.
    EXPECT_EQ(ctl().LeeArchivoDat(archivo(QStringLiteral("Muchas.dat"), muchas)).checadas, n);
    m_ctl.reset();
    // With 1581 distinct keys the value is about 0.00063. One row more or less would move it by
    // about 4e-7, well above the margin, so the check also proves that the statistics were taken
    // after the last insert.
    EXPECT_NEAR(estadistica(), 1.0 / n, 1e-9);
}

// A file written newest first (as some terminals export) is fed each
// employee's oldest punch first: it costs what feeding the same week in time
// order costs and gives the same days, in both file kinds.
TEST_F(RegistroManualTest, FileWrittenNewestFirstCostsWhatTimeOrderCosts)
{
    // Seven days of four marks, 28 punches in time order. The direct feed uses this order and the
    // files are written from its reverse.
    QList<QDateTime> semana;
    for (int d = 3; d <= 9; ++d)
        for (const char* h : {"08:00", "13:00", "14:00", "17:00"})
            semana << at(QStringLiteral("2025-03-%1 %2").arg(d, 2, 10, QLatin1Char('0')).arg(QLatin1String(h)));
    // Leaves the employee key out of the text so that the days of two different employees can be
    // compared directly.
    auto dias = [this](int clave) {
        QStringList out;
        QSqlQuery q;
        EXPECT_TRUE(db().select(q,
                                QStringLiteral("SELECT Fecha, RegistroEntrada, RegistroSalidaComida, RegistroEntradaComida, "
                                               "RegistroSalida, Status FROM Asistencia WHERE ClaveEmpleado = ? "
                                               "ORDER BY Fecha, RegistroEntrada"),
                                {clave}));
        while (q.next()) {
            QString fila;
            for (int c = 0; c < 6; ++c)
                fila += q.value(c).toString() + QLatin1Char(' ');
            out << fila;
        }
        return out;
    };
    // Each file kind gets its own pair of new employees on the same plan. Sharing one would leave
    // punches from the previous round and spoil both the cost and the comparison.
    const struct {
        bool csv;
        int deArchivo;
        int directo;
    } casos[] = {{false, 31, 32}, {true, 33, 34}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.csv ? "CSV" : "DAT");
        empleado(c.deArchivo, 91);
        empleado(c.directo, 91);
        // The CSV reader takes the first line as column titles, so the file needs one; a .dat file
        // starts directly with data.
        QByteArray texto = c.csv ? QByteArray("Fecha,Evento,Puerta,Clave,Nombre\n") : QByteArray();
        for (qsizetype i = semana.size() - 1; i >= 0; --i) {
            const QByteArray fecha = semana[i].toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
            const QByteArray clave = QByteArray::number(c.deArchivo);
            texto += c.csv ? fecha + ",Entrada,1," + clave + ",Ana\n" : clave + '\t' + fecha + "\t4\t0\n";
        }
        // The baseline is the number of statements the engine needs when the same punches arrive
        // one by one in time order. Counting statements rather than time keeps the comparison
        // independent of the machine's speed.
        const quint64 antesDirecto = db().statementCount();
        for (const QDateTime& m : semana)
            ASSERT_TRUE(eng().RegistraChecada(c.directo, engine::TRecordTerminal::manual(), engine::OrigenArchivo, m));
        const quint64 directo = db().statementCount() - antesDirecto;

        const QString ruta = archivo(c.csv ? QStringLiteral("semana.csv") : QStringLiteral("semana.dat"), texto);
        const quint64 antes = db().statementCount();
        const ResultadoArchivo r = c.csv ? ctl().LeeArchivoCSV(ruta, formatosCSV()[0]) : ctl().LeeArchivoDat(ruta);
        const quint64 leido = db().statementCount() - antes;
        EXPECT_EQ(r.checadas, semana.size());
        EXPECT_EQ(r.noRegistradas, 0);
        // Besides the engine's work: the restriction's read and the audit row.
        EXPECT_LE(leido, directo + 10) << "directo " << directo << ", leído " << leido;
        // Two empty lists would be equal, so this makes sure that there are days to compare.
        EXPECT_FALSE(dias(c.deArchivo).isEmpty());
        EXPECT_EQ(dias(c.deArchivo), dias(c.directo));
    }
}

TEST_F(RegistroManualTest, DatLineOfAnEmployeeTheEngineCannotStoreIsReportedNotCounted)
{
    // Both lines pass the reader's own checks and fail in the engine: 777 is not an employee, and
    // the 1999 date gets as far as the engine here, whereas the CSV reader refuses it as a date
    // error. Failing to store does not stop the file, so lineaDetenida stays 0 and both lines
    // count as records.
    const ResultadoArchivo r = ctl().LeeArchivoDat(
        archivo(QStringLiteral("x.dat"), "777\t2025-03-03 08:00:00\t1\t0\r\n1\t1999-03-03 08:00:00\t1\t0\r\n"));
    EXPECT_EQ(r.checadas, 0);
    EXPECT_EQ(r.registros, 2);
    EXPECT_EQ(r.lineaDetenida, 0);
    EXPECT_TRUE(mensajes.filter(QStringLiteral("Línea 1: no se pudo registrar")).size() == 1) << mensajes.join('\n').toStdString();
    EXPECT_TRUE(mensajes.filter(QStringLiteral("Línea 2: no se pudo registrar")).size() == 1) << mensajes.join('\n').toStdString();
}

TEST_F(RegistroManualTest, CsvLayoutsCleanKeysCheckDatesAndStoreTheirOrigin)
{
    const QString dahua = archivo(QStringLiteral("dahua.csv"),
                                  "Fecha,Evento,Puerta,Clave,Nombre\n"
                                  "2025-03-03 08:00:00,Entrada,1,'0015,Ana\n"        // apostrophe and zeros: 15
                                  "2025-02-30 08:00:00,Entrada,1,1,Luis\n"           // no such date
                                  "1999-03-03 08:00:00,Entrada,1,1,Luis\n"           // before 2000
                                  "2150-03-03 08:00:00,Entrada,1,1,Luis\n"           // a broken clock
                                  ",Entrada,1,1,Luis\n"                              // no date at all
                                  ",Entrada,1,,Luis\n"                               // no key: refused, said
                                  "2025-03-03 08:06:00,Entrada,1,A7,Eva\n"           // key not a number
                                  "2025-03-03 08:05:00,Entrada\n"                    // missing fields
                                  "\n"
                                  "2025-03-03 17:10:00,Salida,1,\"1\",\"Luis, L\"\n");
    FormatoCSV f = formatosCSV()[0];
    const ResultadoArchivo r = ctl().LeeArchivoCSV(dahua, f);
    ASSERT_TRUE(r.leido);
    EXPECT_EQ(r.checadas, 2);
    EXPECT_EQ(r.resumen, QStringLiteral("Se procesaron 2 checadas del archivo CSV ") + dahua);
    EXPECT_EQ(mensajes.first(), QStringLiteral("Leyendo Archivo CSV: \t") + dahua);
    EXPECT_EQ(mensajes.last(), QStringLiteral("Se proceso el Archivo CSV: \t") + dahua);
    EXPECT_TRUE(mensajes.contains(QStringLiteral("Procesando...03/03/2025 08:00:00\t15\tDahua")));
    // Each refused date as it was read; a text that gives no date as written.
    EXPECT_EQ(mensajes.filter(QStringLiteral("Error en la fecha: ")),
              (QStringList{QStringLiteral("Error en la fecha: 2025-02-30 08:00:00\t1\tDahua"),
                           QStringLiteral("Error en la fecha: 03/03/1999 08:00:00\t1\tDahua"),
                           QStringLiteral("Error en la fecha: 03/03/2150 08:00:00\t1\tDahua"),
                           QStringLiteral("Error en la fecha: (sin fecha)\t1\tDahua")}));
    EXPECT_TRUE(mensajes.contains(QStringLiteral("Línea 7: la clave de empleado no es un número válido: ")));
    EXPECT_TRUE(mensajes.contains(QStringLiteral("Línea 8: la clave de empleado no es un número válido: A7")));
    EXPECT_TRUE(mensajes.contains(QStringLiteral("Línea 9: faltan columnas: tiene 2 y se necesitan 4")))
        << mensajes.join('\n').toStdString();
    // The door number 1 in the file is not used as the station, which stays 0. CSV punches carry
    // Verificacion 1, unlike those of a .dat file.
    EXPECT_EQ(origenes(), (QStringList{"1 2025-03-03 17:10:00 0 Lectura de Archivo|Dahua|Dahua 1",
                                       "15 2025-03-03 08:00:00 0 Lectura de Archivo|Dahua|Dahua 1"}));
    EXPECT_EQ(auditoria(), QStringList{QStringLiteral("Por Archivo CSV")});

    // Drops the first file's messages so that the filter below sees those of the second file
    // alone.
    mensajes.clear();
    const QString hik = archivo(QStringLiteral("hik.csv"),
                                "Clave,Nombre,Dep,Fecha\n"
                                "20,Eva,X,04/03/2025 08:07\n"
                                "20,Eva,X,15/03/1999 08:07\n");
    // This layout has the key first and the date fourth, with the day before the month: 04/03/2025
    // is 4 March. The text has no seconds and the punch is stored one second past the minute, so
    // 08:07 becomes 08:07:01, also in the error message.
    const ResultadoArchivo h = ctl().LeeArchivoCSV(hik, formatosCSV()[1]);
    EXPECT_EQ(h.checadas, 1);
    EXPECT_EQ(mensajes.filter(QStringLiteral("Error en la fecha: 15/03/1999 08:07:01\t20\tHikvision")).size(), 1)
        << mensajes.join('\n').toStdString();
    EXPECT_TRUE(origenes().contains(QStringLiteral("20 2025-03-04 08:07:01 0 Lectura de Archivo|Dahua|Hikvision 1")))
        << origenes().join('\n').toStdString();
}

TEST_F(RegistroManualTest, FilesRefusedBeforeReading)
{
    const QString csv = archivo(QStringLiteral("ok.csv"), "a,b\n");
    // This file exists, so its refusal can only come from the extension: the check accepts lower
    // case .csv and nothing else.
    const QString mayusculas = archivo(QStringLiteral("CHECADAS.CSV"), "a,b\n");
    const struct {
        bool esCsv;
        QString ruta;
        QString mensaje;
    } casos[] = {
        {false, QString(), QStringLiteral("Seleccione un archivo válido")},
        {false, svc->folder + QStringLiteral("/no.dat"), QStringLiteral("¡El archivo ") + svc->folder + QStringLiteral("/no.dat no existe!")},
        {true, QString(), QStringLiteral("Seleccione un archivo válido")},
        {true, mayusculas, QStringLiteral("Esta opción solo acepta formato CSV")},
        {true, svc->folder + QStringLiteral("/no.csv"), QStringLiteral("¡El archivo ") + svc->folder + QStringLiteral("/no.csv no existe!")},
    };
    for (const auto& c : casos) {
        const ResultadoArchivo r = c.esCsv ? ctl().LeeArchivoCSV(c.ruta, formatosCSV()[0]) : ctl().LeeArchivoDat(c.ruta);
        EXPECT_FALSE(r.leido) << c.ruta.toStdString();
        EXPECT_EQ(r.mensaje, c.mensaje);
    }
    // Checked before the valid file below is read, so that no audit row of that reading can be
    // mistaken for one left by a refused file.
    EXPECT_TRUE(auditoria().isEmpty());
    // A file with just its title row is still a successful reading, even though it holds no
    // punches.
    EXPECT_TRUE(ctl().LeeArchivoCSV(csv, formatosCSV()[0]).leido);
}

TEST_F(RegistroManualTest, RestrictedUserImportsOnlyHisOwnEmployees)
{
    // Employee 1 belongs to department 55 and employee 15 to 66, so one row of each shows that a
    // foreign employee is skipped and reported while the rest of the file goes on.
    svc->state.iClaveDepartamentoUsuario = 55;
    const QString ruta = archivo(QStringLiteral("r.csv"),
                                 "Fecha,a,b,Clave\n2025-03-03 08:00:00,,,1\n2025-03-03 08:00:00,,,15\n");
    const ResultadoArchivo r = ctl().LeeArchivoCSV(ruta, formatosCSV()[0]);
    EXPECT_EQ(r.checadas, 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Checadas WHERE ID = 15")), 0);
    EXPECT_EQ(mensajes.filter(QStringLiteral("Línea 3: el empleado 15 no pertenece")).size(), 1);
}

TEST_F(RegistroManualTest, PorArchivoPageByMarcaAndRestriction)
{
    // The page shows when there is no marca or when it is not 0, and a user tied to a branch does
    // not see it whatever the marca: 5 is visible with branch 0 and hidden with branch 3.
    const struct {
        std::optional<int> marca;
        int sucursal;
        bool visible;
    } casos[] = {{std::nullopt, 0, true}, {0, 0, false}, {5, 0, true}, {2, 0, true}, {5, 3, false}, {std::nullopt, 3, false}};
    for (const auto& c : casos) {
        core::LoginState s;
        s.iClaveSucursalUsuario = c.sucursal;
        // The -9 stands for an absent marca in the failure text only; it takes no part in the
        // check.
        EXPECT_EQ(RegistroManual::muestraPorArchivo(c.marca, s), c.visible) << c.marca.value_or(-9) << " " << c.sucursal;
    }
}

TEST_F(RegistroManualTest, AplicarTwiceInOneMinuteAndWithoutEmployee)
{
    // Has to run before an employee is loaded. Aplicar returns an empty text on success and
    // otherwise the message for the user.
    EXPECT_EQ(ctl().Aplicar(QDate(2025, 3, 3), QTime(8, 0), false), QStringLiteral("Seleccione un Empleado"));   // nobody loaded
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Checadas")), 0);
    ASSERT_TRUE(ctl().TraeEmpleado(1).cargado);
    EXPECT_EQ(ctl().nombreEmpleado(), QStringLiteral("EMPLEADO P M"));
    ctl().TraePlan(QDate(2025, 3, 3));
    // Seconds are dropped before storing: 08:04:33 becomes 08:04:00, so the next call at 08:04
    // finds an equal punch. That refusal leaves neither a second punch nor a second audit row.
    EXPECT_EQ(ctl().Aplicar(QDate(2025, 3, 3), QTime(8, 4, 33), false), QString());
    EXPECT_EQ(ctl().Aplicar(QDate(2025, 3, 3), QTime(8, 4), false), QStringLiteral("Ya existe un registro igual"));
    EXPECT_EQ(origenes(), QStringList{QStringLiteral("1 2025-03-03 08:04:00 0 Registro Manual|Registro Manual|Registro Manual 0")});
    EXPECT_EQ(auditoria(), QStringList{QStringLiteral("Empleado: 1")});
    // The plan is read again because the first reading took place before the punch and could not
    // hold its entry mark.
    const DiaPlaneado d = ctl().TraePlan(QDate(2025, 3, 3));
    EXPECT_EQ(d.regEntrada, QStringLiteral("08:04"));
    EXPECT_EQ(d.retardo, QStringLiteral("0"));   // within the 10 minutes of tolerance
    const auto punches = ctl().OpenDataChecadas(QDate(2025, 3, 3));
    ASSERT_TRUE(punches && punches->size() == 1);
    EXPECT_EQ((*punches)[0][1].toString(), QStringLiteral("08:04"));
    EXPECT_EQ((*punches)[0][4].toString(), QStringLiteral("Activo"));
}

TEST_F(RegistroManualTest, TraeEmpleadoUnknownKeyAndRestriction)
{
    RegistroManual::Carga c = ctl().TraeEmpleado(99);
    EXPECT_FALSE(c.cargado);
    EXPECT_EQ(c.mensaje, QStringLiteral("La clave de Empleado 99 no ha sido registrada"));
    ASSERT_TRUE(ctl().TraeEmpleado(1).cargado);
    // An unknown key leaves the loaded employee in place, whereas an employee outside the user's
    // restriction clears it, as the key 0 further down shows.
    EXPECT_EQ(ctl().TraeEmpleado(98).mensaje, QStringLiteral("La clave de Empleado 98 no ha sido registrada"));
    EXPECT_EQ(ctl().claveEmpleado(), 1);   // the previous one stays loaded

    svc->state.iClaveDepartamentoUsuario = 55;
    svc->state.iClaveSucursalUsuario = 8;
    c = ctl().TraeEmpleado(15);
    EXPECT_TRUE(c.limpiar);
    EXPECT_EQ(c.mensaje, QStringLiteral("Usted solo puede modificar empleados del Departamento 55"));
    EXPECT_EQ(ctl().claveEmpleado(), 0);
    // The department passes this time, so the branch rule is what refuses the employee. Both rules
    // must hold when the user has both.
    c = ctl().TraeEmpleado(1);   // his department, another branch
    EXPECT_EQ(c.mensaje, QStringLiteral("Usted solo puede modificar modificar empleados de la Sucursal 8"));
}

TEST_F(RegistroManualTest, GenerarAsistenciaDelDiaOnANightTurnSkipsMarksAlreadyThere)
{
    // The turn crosses midnight: 22:00 to 06:00 is 480 minutes, less 30 of lunch leaves 450. The
    // lunch marks and the exit therefore fall on 11 March although the plan day is the 10th.
    horario(950, "22:00", "06:00", "02:00", "02:30", {60, 120, 60, 240, 30, 30, 30, 30}, 10, 450, 30);
    plan(95);
    planDia(95, QDate(2025, 3, 10), 950);
    empleado(30, 95);
    // Stored beforehand, 40 seconds into the minute of the planned return from lunch. The
    // generation must recognise it by its minute, or the day would end with five punches instead
    // of four.
    ASSERT_TRUE(eng().RegistraChecada(30, engine::TRecordTerminal::manual(), engine::OrigenManual, at("2025-03-11 02:30:40")));
    ASSERT_TRUE(ctl().TraeEmpleado(30).cargado);
    const DiaPlaneado d = ctl().TraePlan(QDate(2025, 3, 10));
    EXPECT_TRUE(d.generarVisible);
    EXPECT_EQ(d.lTipo, 0);
    EXPECT_EQ(d.lblTipo, QStringLiteral("  Horario Normal: 950 H950"));
    EXPECT_EQ(d.Salida, at("2025-03-11 06:00"));
    // With the last argument true the punches come from the plan's marks, and the 09:00 passed
    // here is not stored.
    EXPECT_EQ(ctl().Aplicar(QDate(2025, 3, 10), QTime(9, 0), true), QString());
    QStringList fechas;
    for (const QString& o : origenes())
        fechas << o.section(QLatin1Char(' '), 1, 2);
    EXPECT_EQ(fechas, (QStringList{"2025-03-10 22:00:00", "2025-03-11 02:00:00", "2025-03-11 02:30:40", "2025-03-11 06:00:00"}));
    EXPECT_EQ(auditoria(), QStringList{QStringLiteral("Asistencia del Día: 30")});
    const auto punches = ctl().OpenDataChecadas(QDate(2025, 3, 10));   // the next day's too
    ASSERT_TRUE(punches);
    EXPECT_EQ(punches->size(), 4u);
}

TEST_F(RegistroManualTest, TwoTurnsHideTheBoxAndAplicarEntersOnePunch)
{
    horario(902, "18:00", "21:00", "00:00", "00:00", {30, 30, 30, 30, 0, 0, 0, 0}, 5, 180, 0);
    // The date already has turn 901 from SetUp, so this makes it a day of two turns.
    planDia(91, QDate(2025, 3, 3), 902);
    ASSERT_TRUE(ctl().TraeEmpleado(20).cargado);
    const DiaPlaneado d = ctl().TraePlan(QDate(2025, 3, 3));
    EXPECT_FALSE(d.generarVisible);
    EXPECT_EQ(d.tituloRegistros, QStringLiteral("Registros por Generar (Hay más de un horario en el día)"));
    // Generation is asked for but not offered on such a day, so the request falls back to one
    // punch at the given time. Generating would have stored several.
    EXPECT_EQ(ctl().Aplicar(QDate(2025, 3, 3), QTime(8, 0), true), QString());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Checadas WHERE ID = 20")), 1);

    // A day without plan never generates from an earlier day's marks.
    const DiaPlaneado sin = ctl().TraePlan(QDate(2025, 4, 3));
    EXPECT_EQ(sin.lblTipo, QStringLiteral("Sin Plan de Asistencia"));
    EXPECT_EQ(sin.lTipo, -1);
    EXPECT_EQ(ctl().Aplicar(QDate(2025, 4, 3), QTime(8, 0), true), QString());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Checadas WHERE ID = 20")), 2);
}

TEST_F(RegistroManualTest, RangeListRespectsRestrictionAndRegistersSelectedOnce)
{
    dialogs::FiltroEmpleados f;
    auto lista = ctl().OpenDataEmpleados(f);
    ASSERT_TRUE(lista);
    EXPECT_EQ(lista->size(), 3u);
    EXPECT_EQ((*lista)[0][7].toString(), QStringLiteral("PLANTA"));
    EXPECT_EQ((*lista)[1][7].toString(), QStringLiteral("Sin Departamento"));
    svc->state.iClaveDepartamentoUsuario = 55;
    lista = ctl().OpenDataEmpleados(f);
    ASSERT_TRUE(lista);
    ASSERT_EQ(lista->size(), 1u);

    // An empty selection is refused at once: it leaves no status text and no audit row, as the
    // lists checked below show.
    EXPECT_EQ(ctl().GeneraRango({}, false, at("2025-03-03 08:00")), QStringLiteral("No hay usuarios en la DB"));
    EXPECT_EQ(ctl().GeneraRango({1, 20}, true, at("2025-03-03 08:00:45")), QString());
    // The previous call dropped its 45 seconds, so employee 1 already has this minute. In a range
    // a duplicate is not an error: it is told through status, the return stays empty, and the run
    // still closes with its own audit row.
    EXPECT_EQ(ctl().GeneraRango({1}, true, at("2025-03-03 08:00")), QString());
    EXPECT_EQ(status, (QStringList{"Fin del proceso", "Ya existe un registro igual", "Fin del proceso"}));
    EXPECT_EQ(auditoria(), (QStringList{"Empleados Varios", "Empleados Varios"}));
    auto rango = ctl().OpenDataChecadasRango(QDate(2025, 3, 3), {20});
    ASSERT_TRUE(rango);
    ASSERT_EQ(rango->size(), 1u);
    EXPECT_EQ((*rango)[0][1].toString(), QStringLiteral("EMPLEADO P M"));
    // An empty key list means no filter by employee, so the punches of both 1 and 20 come back.
    rango = ctl().OpenDataChecadasRango(QDate(2025, 3, 3), {});
    EXPECT_EQ(rango->size(), 2u);
}

// Adds nothing to the fixture; it gives the turn-completion tests a suite name of their own over
// the same seed data.
class ChecaHorariosTest : public RegistroManualTest {};

TEST_F(ChecaHorariosTest, CompletesOnlyTheMissingTurnsOfMultiTurnDates)
{
    horario(902, "18:00", "21:00", "00:00", "00:00", {30, 30, 30, 30, 0, 0, 0, 0}, 5, 180, 0);
    planDia(91, QDate(2025, 3, 5), 902);   // 5 March: two turns
    ASSERT_TRUE(punch(1, "2025-03-05 08:00"));
    // The punch created one Asistencia row for each turn of the day. Removing the second leaves
    // the gap that the run has to fill.
    sql(QStringLiteral("DELETE FROM Asistencia WHERE ClaveEmpleado = 1 AND ClaveHorario = 902"));   // a turn missing
    ASSERT_TRUE(punch(20, "2025-03-04 08:00"));  // one-turn day: not examined
    ASSERT_EQ(asistencia(1).size(), 1);
    ChecaHorarios checa(db(), svc->log);
    QStringList panel;
    // With no date of several turns the run succeeds without reporting anything, not even the
    // closing "Fin".
    ASSERT_TRUE(checa.ejecuta(QDate(2025, 3, 1), QDate(2025, 3, 4), [&](const QString& t) { panel << t; }));
    EXPECT_TRUE(panel.isEmpty());   // no multi-turn date in the range
    ASSERT_TRUE(checa.ejecuta(QDate(2025, 3, 5), QDate(2025, 3, 5), [&](const QString& t) { panel << t; }));
    EXPECT_EQ(panel, (QStringList{"Actualizando horarios 1 de 1", "Fin"}));
    const QList<QVariantMap> filas = asistencia(1);
    ASSERT_EQ(filas.size(), 2);
    // The surviving row must stay as the engine left it. The added one is told apart by Modificado
    // 1.
    EXPECT_EQ(test::col(filas[0], "Modificado").toInt(), 0);
    EXPECT_EQ(test::col(filas[0], "StatusEntrada").toString(), QStringLiteral("S"));
    EXPECT_EQ(test::col(filas[1], "ClaveHorario").toInt(), 902);
    EXPECT_EQ(test::col(filas[1], "Modificado").toInt(), 1);
    // Employee 20 shares the plan, so 5 March has two turns for him too, but he has no row on that
    // date. The run completes days already started and does not create days for those who did not
    // punch.
    EXPECT_EQ(asistencia(20).size(), 1);
    // Run again: nothing more to add.
    ASSERT_TRUE(checa.ejecuta(QDate(2025, 3, 5), QDate(2025, 3, 5), {}));
    EXPECT_EQ(asistencia(1).size(), 2);
}

} // namespace
