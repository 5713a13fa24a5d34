// The CONTPAQi movements: each rule on classified days, the overtime split
// at the limit with hours added as minutes, the movements file byte for
// byte, and the whole export on a small database (days classified by the
// attendance control, audit only after the file is whole).
#include "payroll/logic/contpaqi_exporta.h"
#include "tests/attendance/engine_fixture.h"
#include "tests/support/demo.h"
#include "tests/support/services_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace tarvex;
using namespace tarvex::payroll;

namespace {

// One classified day of an employee, with just the fields that identify it and its status; the
// cases set the rest. The status is read as UTF-8 because one of them, "Sanción", has an accent.
DiaExportacion dia(const char* status, int clave = 1)
{
    DiaExportacion d;
    d.ClaveEmpleado = clave;
    d.Nombre = QStringLiteral("ANA P M");
    d.Fecha = QDate(2025, 3, 3);
    d.Referencia = QStringLiteral("R%1").arg(clave);
    d.Status = QString::fromUtf8(status);
    return d;
}

// A day whose only movement is overtime: "Asistencia" is no absence, there is no delay, and worked
// days are not exported unless a case asks for it. The minutes are the authorised ones, which are
// what the export pays.
DiaExportacion extra(int minutos, int clave = 1)
{
    DiaExportacion d = dia("Asistencia", clave);
    d.TiempoExtraAutorizado = minutos;
    return d;
}

// "code value" of each movement.
QStringList texto(const std::vector<Movimiento>& m)
{
    // QString::number writes a double without trailing zeros, so 20 minutes as hours.minutes,
    // 0.20, reads "0.2" in the expected lists, and 4:50 reads "4.5".
    QStringList out;
    for (const Movimiento& x : m)
        out << x.ClaveIncidencia + QLatin1Char(' ') + QString::number(x.Valor);
    return out;
}

// Both kinds of overtime are on by default; they are turned off here so that the day rules are
// seen alone.
OpcionesExportacion sinExtras()
{
    OpcionesExportacion o;
    o.dobles = o.triples = false;
    return o;
}

} // namespace

// Runs one day at a time through calculaMovimientos() and compares the movements in their order.
// Each case changes a fresh set of options, so nothing carries over from one case to the next.
TEST(MovimientosContpaqi, EachDayRule)
{
    struct Caso {
        const char* nombre;
        std::function<DiaExportacion()> dia;
        std::function<void(OpcionesExportacion&)> opciones;
        QStringList esperado;
    };
    // Builds a late day: the delay, the tolerance and, if given, the incident key. A delay counts
    // only above the tolerance, so 20 against 10 is late and 10 against 10 is not. What is sent is
    // the whole delay, 20 minutes, and not the 10 above the tolerance.
    auto retardo = [](int ret, int tol, int clave = 0) {
        return [=] {
            DiaExportacion d = dia("Asistencia");
            d.RetardoEntrada = ret;
            d.EntradaTolerancia = tol;
            d.ClaveIncidencia = clave;
            return d;
        };
    };
    // Leaves the options of sinExtras(): absences and late arrivals go out, the latter as
    // hours.minutes, while worked days and the other incidents stay off.
    auto nada = [](OpcionesExportacion&) {};
    // Key 100 marks the automatic absence. With status "Falta" it gives no movement, but a late
    // day that carries it goes out under the absence code, unless the other incidents are
    // exported, and then it is RET again. Vacation key 200 takes the code set in the options,
    // while another key takes its own short description. An incident of type 3 gives two
    // movements, the absence and its own, and one of type 1 gives none. In the values, 95 minutes
    // are 1 h 35, so 1.35, and 20 minutes are 20/60, so 0.3333.
    const Caso casos[] = {
        {"absence", [] { return dia("Falta"); }, nada, {"Faltas injustificadas 1"}},
        {"missing entry counts as absence", [] { return dia("Sin Entrada"); }, nada, {"Faltas injustificadas 1"}},
        {"missing exit counts as absence", [] { return dia("Sin Salida"); }, nada, {"Faltas injustificadas 1"}},
        {"the automatic absence is not sent twice",
         [] { auto d = dia("Falta"); d.ClaveIncidencia = 100; return d; }, nada, {}},
        {"absences off", [] { return dia("Falta"); }, [](auto& o) { o.faltas = false; }, {}},
        {"late, as a count", retardo(20, 10), [](auto& o) { o.retardosHorasMinutos = false; }, {"RET 1"}},
        {"late, hours.minutes", retardo(20, 10), nada, {"RET 0.2"}},
        {"late, 95 minutes as hours.minutes", retardo(95, 10), nada, {"RET 1.35"}},
        {"late, decimal hours", retardo(20, 10), [](auto& o) { o.fraccionesDecimales = true; }, {"RET 0.3333"}},
        {"late equal to the tolerance", retardo(10, 10), nada, {}},
        {"late on the day of the automatic absence", retardo(20, 10, 100), nada, {"Faltas injustificadas 1"}},
        {"late on that day with the other incidents exported", retardo(20, 10, 100),
         [](auto& o) { o.incidenciasVarias = true; }, {"RET 0.2"}},
        {"worked day", [] { return dia("Asistencia"); }, [](auto& o) { o.diasTrabajados = true; }, {"TRAB 1"}},
        {"vacation day 200", [] { auto d = dia("Vacaciones"); d.ClaveIncidencia = d.ClaveIncidenciaA = 200; return d; },
         [](auto& o) { o.incidenciasVarias = true; }, {"VAC 1"}},
        {"vacation under another key",
         [] { auto d = dia("Vacaciones"); d.ClaveIncidencia = d.ClaveIncidenciaA = 31; d.DescripcionIncidenciaCortaA = QStringLiteral("VACX"); d.TipoIncidencia = 5; return d; },
         [](auto& o) { o.incidenciasVarias = true; }, {"VACX 1"}},
        {"vacation without the other incidents", [] { auto d = dia("Vacaciones"); d.ClaveIncidencia = 200; return d; },
         nada, {}},
        {"justified day", [] { auto d = dia("Falta Justificada"); d.ClaveIncidenciaA = 9; d.TipoIncidencia = 0; d.DescripcionIncidenciaCortaA = QStringLiteral("PCG"); return d; },
         [](auto& o) { o.incidenciasVarias = true; }, {"PCG 1"}},
        {"absence incident also counts as absence",
         [] { auto d = dia("Falta"); d.ClaveIncidenciaA = 13; d.TipoIncidencia = 3; d.DescripcionIncidenciaCortaA = QStringLiteral("FINJ"); return d; },
         [](auto& o) { o.incidenciasVarias = true; }, {"Faltas injustificadas 1", "FINJ 1"}},
        {"sanction", [] { auto d = dia("Sanción"); d.ClaveIncidenciaA = 14; d.TipoIncidencia = 4; d.DescripcionIncidenciaCortaA = QStringLiteral("SAN"); return d; },
         [](auto& o) { o.incidenciasVarias = true; }, {"SAN 1"}},
        {"justified entry is no movement",
         [] { auto d = dia("Entrada Justificada"); d.ClaveIncidenciaA = 2; d.TipoIncidencia = 1; d.DescripcionIncidenciaCortaA = QStringLiteral("JE"); return d; },
         [](auto& o) { o.incidenciasVarias = true; }, {}},
    };
    for (const Caso& c : casos) {
        OpcionesExportacion o = sinExtras();
        c.opciones(o);
        EXPECT_EQ(texto(calculaMovimientos({c.dia()}, o)), c.esperado) << c.nombre;
    }
}

// The overtime of an employee is added up day by day against a limit, 9 hours by default: what
// fits goes out as HE2 and the rest as HE3. A day that crosses the limit gives two movements.
TEST(MovimientosContpaqi, OvertimeSplitsAtTheLimitOfTheRange)
{
    struct Caso {
        const char* nombre;
        std::vector<int> minutos;   // authorised overtime of each day of employee 1
        std::function<void(OpcionesExportacion&)> opciones;
        QStringList esperado;
    };
    // Rounds down to whole hours: 95 minutes count as 1, and 50 minutes as none, which gives no
    // movement at all.
    auto completas = [](OpcionesExportacion& o) { o.redondeo = Redondeo::HorasCompletas; };
    // In the first case the days have 4, 4, 3 and 2 hours. The third reaches 9 with one hour and
    // leaves 2 as triples, and the fourth is all triples. In 4:50 + 4:50 the second day has 4:10
    // left up to 9:00, written 4.1, and 0:40 above it, written 0.4. In decimals the day is 4.8333
    // before it is split, so the part above is 4.8333 - 4.1667 = 0.6666, although 40 minutes alone
    // would round to 0.6667. With half hours, 95 and 500 minutes become 1:30 and 8:00, so 7:30 fit
    // and 0:30 pass.
    const Caso casos[] = {
        {"whole hours across the limit", {240, 240, 180, 120}, completas,
         {"HE2 4", "HE2 4", "HE2 1", "HE3 2", "HE3 2"}},
        {"only doubles: nothing above the limit", {480, 180, 120},
         [](auto& o) { o.redondeo = Redondeo::HorasCompletas; o.triples = false; }, {"HE2 8", "HE2 1"}},
        {"hours and minutes add as time: 4:50 + 4:50 is 9:40", {290, 290}, [](auto&) {},
         {"HE2 4.5", "HE2 4.1", "HE3 0.4"}},
        {"decimal hours", {290, 290}, [](auto& o) { o.fraccionesDecimales = true; },
         {"HE2 4.8333", "HE2 4.1667", "HE3 0.6666"}},
        {"half hours in hours.minutes", {95, 500}, [](auto& o) { o.redondeo = Redondeo::MediasHoras; },
         {"HE2 1.3", "HE2 7.3", "HE3 0.3"}},
        {"half hours in decimals", {95}, [](auto& o) { o.redondeo = Redondeo::MediasHoras; o.fraccionesDecimales = true; },
         {"HE2 1.5"}},
        {"95 minutes in whole hours", {95}, completas, {"HE2 1"}},
        {"95 minutes as hours.minutes", {95}, [](auto&) {}, {"HE2 1.35"}},
        {"95 minutes as decimal hours", {95}, [](auto& o) { o.fraccionesDecimales = true; }, {"HE2 1.5833"}},
        {"under an hour rounds to nothing", {50, 600}, completas, {"HE2 9", "HE3 1"}},
        {"the limit's fraction is dropped", {600}, [](auto& o) { o.horasExtras = 9.9; o.redondeo = Redondeo::HorasCompletas; },
         {"HE2 9", "HE3 1"}},
        {"only triples", {600}, [](auto& o) { o.dobles = false; o.redondeo = Redondeo::HorasCompletas; }, {"HE3 1"}},
        {"both off", {600}, [](auto& o) { o.dobles = o.triples = false; }, {}},
    };
    for (const Caso& c : casos) {
        // Fresh options with both kinds on. With doubles off, the first 9 hours still use up the
        // limit without being sent, which is why 600 minutes then give just one triple hour.
        OpcionesExportacion o;
        c.opciones(o);
        std::vector<DiaExportacion> dias;
        // These days share employee and date, so the split follows their order in the vector.
        for (int m : c.minutos)
            dias.push_back(extra(m));
        EXPECT_EQ(texto(calculaMovimientos(dias, o)), c.esperado) << c.nombre;
    }
    // Each employee starts the range again.
    OpcionesExportacion o;
    o.redondeo = Redondeo::HorasCompletas;
    // Ten hours for each of two employees: were the total carried over, the second would have ten
    // triple hours instead of 9 and 1.
    EXPECT_EQ(texto(calculaMovimientos({extra(600, 1), extra(600, 2)}, o)),
              (QStringList{"HE2 9", "HE3 1", "HE2 9", "HE3 1"}));
}

// Pins the layout of the movements file: an E line that opens an employee, then a D line for each
// of his movements. The widths matter because a reader of fixed columns finds a value by its
// position.
TEST(ArchivoContpaqi, LinesByteForByte)
{
    const QDate d1(2025, 3, 4), d2(2025, 3, 5);
    // The blanks around the RET code must be trimmed before it is padded, and employee 12 has no
    // Referencia, so he must not reach the file.
    std::vector<Movimiento> m = {
        {7, QStringLiteral("A"), d1, QStringLiteral(" RET "), QString(), 1.35, QStringLiteral("R-7")},
        {7, QStringLiteral("A"), d2, QStringLiteral("HE2"), QString(), 9, QStringLiteral("R-7")},
        {12, QStringLiteral("B"), d1, QStringLiteral("Faltas injustificadas"), QString(), 1, QString()},
    };
    OpcionesExportacion o;
    // The fraction of the period is dropped, not rounded: 14.7 is 14 in the D lines and in the
    // file name.
    o.periodo = 14.7;
    o.tipoNomina = QStringLiteral(" Quincenal ");
    // The E line is 8 + 7 + 88 = 103 characters. The D line is 30 up to the "2", 19 blanks, a code
    // field of 34 (RET and 31 blanks), the value right-aligned in 15 and a blank, 21 for date and
    // year, and 27 blanks: 147 in all. Both movements belong to employee 7, so there is a single E
    // line.
    const QByteArray esperado =
        "E       R-7    " + QByteArray(88, ' ') + "\r\n"
        "D Quincenal               14 2" + QByteArray(19, ' ') + "RET" + QByteArray(31, ' ') + "           1.35 "
        "04/03/2025,00:0 2025 " + QByteArray(27, ' ') + "\r\n"
        "D Quincenal               14 2" + QByteArray(19, ' ') + "HE2" + QByteArray(31, ' ') + "           9.00 "
        "05/03/2025,00:0 2025 " + QByteArray(27, ' ') + "\r\n";
    // Employee 12 has no Referencia: no line with a blank key, and he is named.
    const QByteArray archivo = archivoMovimientos(m, o);
    EXPECT_EQ(archivo, esperado);
    const std::vector<EmpleadoSinClave> sinClave = empleadosSinClave(m, o);
    ASSERT_EQ(sinClave.size(), size_t(1));
    EXPECT_EQ(sinClave.front().ClaveEmpleado, 12);
    EXPECT_EQ(sinClave.front().Nombre, QStringLiteral("B"));
    const QList<QByteArray> lineas = archivo.split('\n');
    // Splitting at the line feed leaves the carriage return on the line, hence the 1 added to each
    // width.
    EXPECT_EQ(lineas.at(0).size(), 103 + 1);   // with its CR
    EXPECT_EQ(lineas.at(1).size(), 147 + 1);
    EXPECT_EQ(nombreArchivoMovimientos(o), QStringLiteral("MovimientoDYH_14.txt"));

    // The employee key instead of the reference; a count of late days as a
    // whole number; a code longer than its field pushes the line out.
    o.usarReferencia = false;
    o.retardosHorasMinutos = false;
    m = {{7, QStringLiteral("A"), d1, QStringLiteral("RET"), QString(), 3, QStringLiteral("R-7")},
         {7, QStringLiteral("A"), d1, QString(40, QLatin1Char('X')), QString(), 1, QStringLiteral("R-7")}};
    // A blank Referencia does no harm here, because the key of the file is now the employee key;
    // he gets his own E line, the fourth of the file.
    m.push_back({12, QStringLiteral("B"), d1, QStringLiteral("HE2"), QString(), 1, QStringLiteral("  ")});
    EXPECT_TRUE(empleadosSinClave(m, o).empty());
    const QList<QByteArray> otras = archivoMovimientos(m, o).split('\n');
    EXPECT_TRUE(otras.at(0).startsWith("E       7      "));
    EXPECT_TRUE(otras.at(3).startsWith("E       12     "));
    // The value field begins at column 83, after 49 columns of heading and the 34 of the code. A
    // count fills it as a plain 3, without decimals.
    EXPECT_EQ(otras.at(1).mid(83, 15), QByteArray("              3"));
    // The 40 characters of the code are 6 more than its field of 34; it is not cut, so the rest of
    // the line moves by 6.
    EXPECT_EQ(otras.at(2).size(), 147 + 6 + 1);

    // Text goes out in Windows-1252.
    m = {{7, QStringLiteral("A"), d1, QStringLiteral("AUSÑ"), QString(), 1, QStringLiteral("Ñ1")}};
    const QByteArray ansi = archivoMovimientos(m, OpcionesExportacion{});
    // Ñ is the single byte D1 in Windows-1252, so it takes one column of the key field. The
    // literal is in two pieces because "\xD11" would be read as one longer hex escape.
    EXPECT_TRUE(ansi.startsWith("E       \xD1" "1     "));
    EXPECT_TRUE(ansi.contains("AUS\xD1 "));
}

namespace {

// The export over the database of EngineTest, with a services fixture on that same database for
// the state, the log, the boxes and the audit. The tests place their days around hoy and pass it
// to the calculation.
class ExportaTest : public test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Today is asked of the database once and handed on to calcula(), so the rows and the
        // calculation agree on the day even if midnight passes during a test.
        hoy = db().scalar(QStringLiteral("SELECT CURRENT_DATE FROM RDB$DATABASE")).toDate();
        svc = std::make_unique<test::ServicesFixture>(testDb(), QStringLiteral("contpaqi"));
        svc->state.iBitacora = 1;
        ASSERT_TRUE(svc->connection.ConnectDB());
        // 901 and 91 are the keys that asistencia() writes in its rows, so they must exist before
        // a test adds days.
        horario(901, "08:00", "17:00", "13:00", "14:00", {60, 60, 60, 240, 30, 30, 30, 30}, 10, 480, 60);
        plan(91);
    }
    // One attendance row; `se` and `ss` are "S" or "N" for the entry and the exit. The tolerance
    // is fixed at 10, so a delay of 20 is late. `tea` goes into both the overtime and the
    // authorised overtime, so all of it counts for the export.
    void asistencia(int num, int empleado, const QDate& fecha, const char* se, const char* ss, int retardo, int tea,
                    int incidencia1 = 0)
    {
        insert(QStringLiteral("Asistencia"), {{QStringLiteral("NumAsistencia"), num},
                                              {QStringLiteral("ClaveEmpleado"), empleado},
                                              {QStringLiteral("Tipo"), 0},
                                              {QStringLiteral("ClavePlan"), 91},
                                              {QStringLiteral("ClaveHorario"), 901},
                                              {QStringLiteral("Fecha"), fecha},
                                              {QStringLiteral("StatusEntrada"), QString::fromLatin1(se)},
                                              {QStringLiteral("StatusSalida"), QString::fromLatin1(ss)},
                                              {QStringLiteral("Retardo"), retardo},
                                              {QStringLiteral("Tolerancia"), 10},
                                              {QStringLiteral("TiempoExtra"), tea},
                                              {QStringLiteral("TiempoExtraAutorizado"), tea},
                                              {QStringLiteral("ClaveIncidencia_1"), incidencia1}});
    }
    // Takes the incident key before the employee key; both are int, so a swapped call compiles and
    // writes the wrong row. `ranura` is the slot letter, kept in the column Incidencia.
    void incidencia(const QDate& fecha, const char* ranura, int clave, int empleado)
    {
        sql(QStringLiteral("INSERT INTO Incidencias (NumIncidencia, Incidencia, ClaveIncidencia, ClaveEmpleado, "
                           "FechaIncidencia) VALUES (GEN_ID(NumIncidencia, 1), ?, ?, ?, ?)"),
            {QString::fromLatin1(ranura), clave, empleado, fecha});
    }
    // An employee hired long before the dates of the cases, unless `extra`
    // gives his hiring date.
    void empleado(int clave, int plan, QVariantMap extra = {})
    {
        if (!extra.contains(QStringLiteral("FechaDeContratacion")))
            extra.insert(QStringLiteral("FechaDeContratacion"), QDateTime(QDate(2000, 1, 3), QTime(0, 0)));
        // The method hides the one of the base class, so the qualified name is needed; without it
        // the call would recurse.
        EngineTest::empleado(clave, plan, extra);
    }
    ExportacionContpaqi exportacion() { return ExportacionContpaqi(db(), svc->state, svc->log, svc->audit); }
    // Counts over the whole table, so the number grows through a test: a step that must not audit
    // is checked by the count staying as it was.
    int auditorias(int concepto)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM Bitacora WHERE ClaveConcepto = ?"), {concepto});
    }

    QDate hoy;
    std::unique_ptr<test::ServicesFixture> svc;
};

} // namespace

// Follows a range of five days from the rows in the tables to the list of movements and then to
// the file on disk, including a file that cannot be written and a calculation that finds or reads
// nothing.
TEST_F(ExportaTest, DaysOfTheRangeBecomeMovementsAndTheFile)
{
    empleado(1, 91, {{QStringLiteral("Referencia"), QStringLiteral("A-1")}});
    empleado(2, 91, {{QStringLiteral("Referencia"), QStringLiteral("B-2")}});
    empleado(3, 91, {{QStringLiteral("Status"), 2}});   // not listed: "Baja"
    const QDate d = hoy.addDays(-10);
    // Employees 1 and 2 are both on plan 91, so planning the day makes it an absence for the two
    // of them. The days d+1 and d+2 are left unplanned, and employee 2, without rows there, gives
    // no movement.
    planDia(91, d, 901);                                  // employee 1 and 2: planned, nothing registered
    asistencia(1, 1, d.addDays(1), "S", "S", 20, 290);    // late and 4:50 of overtime
    asistencia(2, 1, d.addDays(2), "S", "S", 0, 290);
    asistencia(3, 1, d.addDays(3), "N", "N", 0, 0, 100);  // the automatic absence: no absence movement
    // Planned for the sake of employee 2, who has no row on this day and is absent, while employee
    // 1 has key 100 on it and gives nothing.
    planDia(91, d.addDays(3), 901);
    incidencia(d.addDays(4), "A", 200, 2);                // vacation
    // The short description equals the RET code of the late arrivals, and it is from here that
    // their movement takes the text "Retardo". Overtime and absences have no text, so their
    // expected lines end in a blank.
    insert(QStringLiteral("CatalogoIncidencias"), {{QStringLiteral("ClaveIncidencia"), 50},
                                                   {QStringLiteral("DescripcionIncidencia"), QStringLiteral("Retardo")},
                                                   {QStringLiteral("DescripcionIncidenciaCorta"), QStringLiteral("RET")},
                                                   {QStringLiteral("Tipo"), 0}});
    // A missing entry would count as an absence, so a movement of employee 3 would show that his
    // status had been ignored.
    asistencia(4, 3, d.addDays(1), "N", "S", 0, 0);

    OpcionesExportacion o;
    o.incidenciasVarias = true;
    auto e = exportacion();
    // The 0 stands for no single employee, so the filter alone chooses them.
    const auto m = e.calcula(d, d.addDays(4), dialogs::FiltroEmpleados{}, 0, o, hoy);
    ASSERT_TRUE(m);
    QStringList filas;
    for (const Movimiento& x : *m)
        filas << QStringLiteral("%1 %2 %3 %4 %5").arg(x.ClaveEmpleado).arg(x.Fecha.toString(Qt::ISODate), x.ClaveIncidencia)
                     .arg(x.Valor).arg(x.Incidencia);
    EXPECT_EQ(filas, (QStringList{
                         QStringLiteral("1 %1 Faltas injustificadas 1 ").arg(d.toString(Qt::ISODate)),
                         QStringLiteral("1 %1 RET 0.2 Retardo").arg(d.addDays(1).toString(Qt::ISODate)),
                         QStringLiteral("1 %1 HE2 4.5 ").arg(d.addDays(1).toString(Qt::ISODate)),
                         QStringLiteral("1 %1 HE2 4.1 ").arg(d.addDays(2).toString(Qt::ISODate)),
                         QStringLiteral("1 %1 HE3 0.4 ").arg(d.addDays(2).toString(Qt::ISODate)),
                         QStringLiteral("2 %1 Faltas injustificadas 1 ").arg(d.toString(Qt::ISODate)),
                         QStringLiteral("2 %1 Faltas injustificadas 1 ").arg(d.addDays(3).toString(Qt::ISODate)),
                         QStringLiteral("2 %1 VAC 1 Vacaciones").arg(d.addDays(4).toString(Qt::ISODate)),
                     }))
        << filas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(m->front().Referencia, QStringLiteral("A-1"));

    // The file, then a save that cannot be written: shown, nothing audited.
    QTemporaryDir dir;
    const QString archivo = dir.filePath(nombreArchivoMovimientos(o));
    QString error;
    ASSERT_TRUE(e.GuardarIncidencias(*m, o, archivo, &error)) << error.toStdString();
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), archivoMovimientos(*m, o));
    EXPECT_EQ(auditorias(kConceptoContpaqi), 1);
    // The folders do not exist, so opening the file fails. The error must come back as text and
    // the audit count must stay at 1.
    EXPECT_FALSE(e.GuardarIncidencias(*m, o, dir.filePath(QStringLiteral("no/existe/x.txt")), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(auditorias(kConceptoContpaqi), 1);

    // A range without employees: nothing to process; a read that fails says so.
    dialogs::FiltroEmpleados nadie;
    // None of the employees of this test matches this status, so the result is empty without being
    // an error.
    nadie.fStatus = 1;
    EXPECT_TRUE(e.CalcularIncidencias(d, d.addDays(4), nadie, 0, o, svc->boxes, nullptr, hoy).empty());
    db::Session cerrada;
    ExportacionContpaqi sinBase(cerrada, svc->state, svc->log, svc->audit);
    EXPECT_TRUE(sinBase.CalcularIncidencias(d, d.addDays(4), {}, 0, o, svc->boxes, nullptr, hoy).empty());
    // The box list is not cleared between the two calls, so it holds their messages in order: no
    // records first, then the failed read of the session that was not opened.
    ASSERT_EQ(svc->boxes.texts().size(), 2);
    EXPECT_EQ(svc->boxes.texts().at(0), kNoHayRegistros);
    EXPECT_TRUE(svc->boxes.texts().at(1).startsWith(QStringLiteral("Error al calcular las incidencias:")));
}

// An employee hired on a Wednesday at 09:00: Monday and Tuesday are no
// working days of his, whatever they hold (no punches, a late day with
// overtime, an absence incident); from Wednesday on the days count.
TEST_F(ExportaTest, DaysBeforeHiringGiveNoMovement)
{
    // Qt numbers the days from Monday 1 to Sunday 7, so this is the Monday two weeks before the
    // current one: on a Thursday, 14 + 3 = 17 days back. The whole week then ends at least 8 days
    // before today, and no day is spared for not being over.
    const QDate lunes = hoy.addDays(-14 - (hoy.dayOfWeek() - 1));
    const QDate miercoles = lunes.addDays(2);
    // Hired at 09:00, an hour after the turn begins. Wednesday must still count, so hiring is
    // compared by day and not by time.
    empleado(1, 91, {{QStringLiteral("FechaDeContratacion"), QDateTime(miercoles, QTime(9, 0))},
                     {QStringLiteral("Referencia"), QStringLiteral("A-1")}});
    // Monday to Friday only: the range asked for runs to Sunday, and the two unplanned days must
    // give nothing.
    for (int k = 0; k < 5; ++k)
        planDia(91, lunes.addDays(k), 901);
    asistencia(1, 1, lunes.addDays(1), "S", "S", 20, 120);   // Tuesday: late, two hours of overtime
    asistencia(2, 1, lunes.addDays(3), "S", "S", 20, 0);     // Thursday: late
    insert(QStringLiteral("CatalogoIncidencias"), {{QStringLiteral("ClaveIncidencia"), 60},
                                                   {QStringLiteral("DescripcionIncidencia"), QStringLiteral("Falta")},
                                                   {QStringLiteral("DescripcionIncidenciaCorta"), QStringLiteral("FINJ")},
                                                   {QStringLiteral("Tipo"), 3}});
    // An incident of type 3 on Monday would give both an absence and a FINJ movement if the hiring
    // date were not looked at.
    incidencia(lunes, "A", 60, 1);

    OpcionesExportacion o;
    o.incidenciasVarias = true;
    const auto m = exportacion().calcula(lunes, lunes.addDays(6), dialogs::FiltroEmpleados{}, 0, o, hoy);
    ASSERT_TRUE(m);
    QStringList filas;
    for (const Movimiento& x : *m)
        filas << x.Fecha.toString(Qt::ISODate) + QLatin1Char(' ') + x.ClaveIncidencia + QLatin1Char(' ')
                + QString::number(x.Valor);
    // Wednesday and Friday are planned without a row, hence absences, and Thursday has the delay
    // of 20 minutes. Nothing of Monday or Tuesday is left.
    EXPECT_EQ(filas, (QStringList{miercoles.toString(Qt::ISODate) + QStringLiteral(" Faltas injustificadas 1"),
                                  lunes.addDays(3).toString(Qt::ISODate) + QStringLiteral(" RET 0.2"),
                                  lunes.addDays(4).toString(Qt::ISODate) + QStringLiteral(" Faltas injustificadas 1")}))
        << filas.join(QLatin1Char('\n')).toStdString();
}

// The demo company's employee 20 was hired months after his plan began: a
// planned week four weeks before his hiring gives him no movement.
TEST(ExportaDemo, NoMovementBeforeTheHiringOfEmployee20)
{
    auto t = test::TestDatabase::create(QStringLiteral("contpaqi-demo"));
    ASSERT_TRUE(t);
    QString error;
    ASSERT_TRUE(test::cargaDemo(*t, {}, &error)) << error.toStdString();
    test::ServicesFixture fx(*t, QStringLiteral("contpaqi-demo"));
    // The cast drops the time of the hiring, so that whole days can be subtracted from it.
    const QDate alta =
        t->session()
            .scalar(QStringLiteral("SELECT CAST(FechaDeContratacion AS DATE) FROM Empleados WHERE ClaveEmpleado = 20"))
            .toDate();
    ASSERT_TRUE(alta.isValid());
    // Back to the Monday of the hiring week and 28 days more, so the Sunday of the range is at
    // least 22 days before the hiring.
    const QDate lunes = alta.addDays(-28 - (alta.dayOfWeek() - 1));
    ExportacionContpaqi e(t->session(), fx.state, fx.log, fx.audit);
    const auto m = e.calcula(lunes, lunes.addDays(6), dialogs::FiltroEmpleados{}, 20, OpcionesExportacion{});
    // An unset result means that the calculation failed. It is ruled out first, because the test
    // wants an empty list and a failure must not pass for one.
    ASSERT_TRUE(m) << "the week has his days";
    QStringList filas;
    for (const Movimiento& x : *m)
        filas << x.Fecha.toString(Qt::ISODate) + QLatin1Char(' ') + x.ClaveIncidencia;
    EXPECT_TRUE(filas.isEmpty()) << filas.join(QLatin1Char('\n')).toStdString();
}

// A day that has not ended is no absence: today's entry without exit waits
// for the end of the turn (no clock time here: until tomorrow), and the
// later days of the range are never absences.
TEST_F(ExportaTest, DaysNotOverAreNoAbsence)
{
    empleado(1, 91);
    // Plans yesterday, today and the two days after. The last two have no rows, which on a past
    // day would make them absences.
    for (int k = -1; k <= 2; ++k)
        planDia(91, hoy.addDays(k), 901);
    asistencia(1, 1, hoy.addDays(-1), "S", "N", 0, 0);
    // The same row as yesterday's, so the date alone decides: yesterday gives an absence and today
    // gives none.
    asistencia(2, 1, hoy, "S", "N", 0, 0);
    const auto m = exportacion().calcula(hoy.addDays(-1), hoy.addDays(2), dialogs::FiltroEmpleados{}, 0,
                                         OpcionesExportacion{}, hoy);
    ASSERT_TRUE(m);
    QStringList filas;
    for (const Movimiento& x : *m)
        filas << x.Fecha.toString(Qt::ISODate) + QLatin1Char(' ') + x.ClaveIncidencia;
    EXPECT_EQ(filas, QStringList{hoy.addDays(-1).toString(Qt::ISODate) + QStringLiteral(" Faltas injustificadas")});
}

// Checks who is listed and that coded columns come out as words: "F" as "Femenino", contract type
// 1 as "Temporal o Eventual", and the department key as its description. Employee 3, with status
// 2, is left out.
TEST_F(ExportaTest, EmployeeListFollowsTheFilter)
{
    insert(QStringLiteral("Departamentos"), {{QStringLiteral("ClaveDepartamento"), 97},
                                             {QStringLiteral("DescripcionDepartamento"), QStringLiteral("PLANTA")}});
    empleado(1, 91, {{QStringLiteral("ClaveDepartamento"), 97}, {QStringLiteral("Sexo"), QStringLiteral("F")}});
    empleado(2, 91, {{QStringLiteral("TipoContrato"), 1}});
    empleado(3, 91, {{QStringLiteral("Status"), 2}});
    auto e = exportacion();
    const auto todos = e.OpenDataEmpleados(dialogs::FiltroEmpleados{}, 0);
    ASSERT_TRUE(todos);
    ASSERT_EQ(todos->size(), size_t(2));
    // Rows are plain lists of values, so a column is found by its place in camposEmpleados(); the
    // employee key is the first one.
    const QStringList& c = ExportacionContpaqi::camposEmpleados();
    EXPECT_EQ(todos->at(0).at(c.indexOf(QStringLiteral("Sexo"))).toString(), QStringLiteral("Femenino"));
    EXPECT_EQ(todos->at(0).at(c.indexOf(QStringLiteral("DescripcionDepartamento"))).toString(), QStringLiteral("PLANTA"));
    EXPECT_EQ(todos->at(1).at(c.indexOf(QStringLiteral("TipoContrato"))).toString(), QStringLiteral("Temporal o Eventual"));
    // A key other than 0 narrows the list to that employee.
    const auto uno = e.OpenDataEmpleados(dialogs::FiltroEmpleados{}, 2);
    ASSERT_TRUE(uno);
    ASSERT_EQ(uno->size(), size_t(1));
    EXPECT_EQ(uno->at(0).at(0).toInt(), 2);
}

TEST_F(ExportaTest, EmployeesWithoutAKeyAreLeftOutOfTheFileAndNamed)
{
    const QDate d(2025, 3, 4);
    auto mov = [&](int clave, const char* nombre, const char* referencia) {
        return Movimiento{clave, QString::fromUtf8(nombre), d, QStringLiteral("HE2"), QString(), 2,
                          QString::fromUtf8(referencia)};
    };
    // Employee 5 has two movements but must be named once, and the Referencia of employee 8 is
    // only blanks, which counts as none.
    const std::vector<Movimiento> m = {mov(3, "ANA PÉREZ", "A-3"), mov(5, "BETO ROJAS", ""),
                                       mov(5, "BETO ROJAS", ""), mov(8, "CIRO DÍAZ", "   ")};
    svc->state.iBitacora = 1;
    auto e = exportacion();
    QTemporaryDir dir;
    const OpcionesExportacion o;   // "Usar Referencia como clave" ticked
    const QString sinClave = QStringLiteral("No se exportaron los movimientos de estos empleados, que no tienen "
                                            "Referencia:\r\nEmpleado 5 BETO ROJAS\r\nEmpleado 8 CIRO DÍAZ");

    // The others are written; the message names the two left out.
    svc->dialogs.answers = {dir.filePath(QStringLiteral("m.txt"))};
    EXPECT_EQ(e.GuardarIncidencias(m, o, svc->boxes, svc->dialogs, nullptr, QString()), dir.filePath(QStringLiteral("m.txt")));
    QFile f(dir.filePath(QStringLiteral("m.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lineas = f.readAll().split('\n');
    ASSERT_EQ(lineas.size(), 3);   // E and D of employee 3, then the end
    EXPECT_TRUE(lineas.at(0).startsWith("E       A-3    "));
    ASSERT_EQ(svc->boxes.texts().size(), 1);
    // A single box tells both things: the file that was made and, after a blank line, who is not
    // in it.
    EXPECT_EQ(svc->boxes.texts().at(0),
              textoArchivoGenerado(dir.filePath(QStringLiteral("m.txt"))) + QStringLiteral("\r\n\r\n") + sinClave);
    EXPECT_EQ(auditorias(kConceptoContpaqi), 1);

    // Nobody left to write: no file, no audit, and the same list.
    svc->boxes.messages.clear();
    svc->dialogs.answers = {dir.filePath(QStringLiteral("n.txt"))};
    // Skips the first movement, the only one with a Referencia, so there is no line to write even
    // though a path was given.
    EXPECT_TRUE(e.GuardarIncidencias({m.begin() + 1, m.end()}, o, svc->boxes, svc->dialogs, nullptr, QString()).isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("n.txt"))));
    EXPECT_EQ(svc->boxes.texts(), QStringList{kNingunoConReferencia + QStringLiteral("\r\n\r\n") + sinClave});
    // Still the one audit row of the first save.
    EXPECT_EQ(auditorias(kConceptoContpaqi), 1);

    // With the employee key as the file's key nobody is left out.
    OpcionesExportacion porClave;
    porClave.usarReferencia = false;
    svc->boxes.messages.clear();
    svc->dialogs.answers = {dir.filePath(QStringLiteral("c.txt"))};
    EXPECT_FALSE(e.GuardarIncidencias(m, porClave, svc->boxes, svc->dialogs, nullptr, QString()).isEmpty());
    EXPECT_EQ(svc->boxes.texts(), QStringList{textoArchivoGenerado(dir.filePath(QStringLiteral("c.txt")))});
}

// A ticked option whose code box is empty (or blank) is refused with the
// box's name before anything is read: the calculation runs on a closed
// session here, so getting past the check shows as its read failure. The
// file step refuses it the same way, before asking for the file.
TEST_F(ExportaTest, BlankCodeOfATickedOptionIsRefused)
{
    struct Caso {
        const char* nombre;
        std::function<void(OpcionesExportacion&)> opciones;
        const char* mensaje;   // nullptr: accepted
    };
    // Absences, late arrivals and both kinds of overtime are ticked by default; worked days and
    // the other incidents are not, so an empty code there is accepted until the case ticks them.
    // The absence code is also needed with absences off while late arrivals are on, because a late
    // day with key 100 goes out under it. Exporting the other incidents sends that day as RET, and
    // the absence code is no longer needed.
    const Caso casos[] = {
        {"absences", [](auto& o) { o.claveAusentismo.clear(); }, "Escriba una clave en \"Faltas por ausentismo\""},
        {"absences, blanks only", [](auto& o) { o.claveAusentismo = QStringLiteral("   "); },
         "Escriba una clave en \"Faltas por ausentismo\""},
        {"absences off", [](auto& o) { o.faltas = false; o.retardos = false; o.claveAusentismo.clear(); }, nullptr},
        {"late arrivals", [](auto& o) { o.claveRetardos.clear(); }, "Escriba una clave en \"Retardos\""},
        {"late arrivals write the absence code on the automatic absence",
         [](auto& o) { o.faltas = false; o.claveAusentismo.clear(); }, "Escriba una clave en \"Faltas por ausentismo\""},
        {"unless the other incidents go out",
         [](auto& o) { o.faltas = false; o.claveAusentismo.clear(); o.incidenciasVarias = true; }, nullptr},
        {"worked days", [](auto& o) { o.diasTrabajados = true; o.claveDiasTrabajados.clear(); },
         "Escriba una clave en \"Días Trabajados\""},
        {"worked days off", [](auto& o) { o.claveDiasTrabajados.clear(); }, nullptr},
        {"double overtime", [](auto& o) { o.claveDobles.clear(); }, "Escriba una clave en \"Horas extras dobles\""},
        {"triple overtime", [](auto& o) { o.claveTriples.clear(); }, "Escriba una clave en \"Horas extras triples\""},
        {"triple overtime off", [](auto& o) { o.triples = false; o.claveTriples.clear(); }, nullptr},
        {"vacations", [](auto& o) { o.incidenciasVarias = true; o.claveVacaciones.clear(); },
         "Escriba una clave en \"Clave Vacaciones\""},
        {"vacations off", [](auto& o) { o.claveVacaciones.clear(); }, nullptr},
    };
    db::Session cerrada;
    ExportacionContpaqi sinBase(cerrada, svc->state, svc->log, svc->audit);
    auto e = exportacion();
    const QDate d(2025, 3, 4);
    // The movement has a Referencia, so an accepted case does write its file and nothing but the
    // code check can stop it.
    const std::vector<Movimiento> hechos = {{7, QStringLiteral("A"), d, QStringLiteral("HE2"), QString(), 2,
                                             QStringLiteral("R-7")}};
    QTemporaryDir dir;
    for (const Caso& c : casos) {
        OpcionesExportacion o;
        c.opciones(o);
        svc->boxes.messages.clear();
        svc->dialogs.dialogs.clear();
        // The list is empty whether the options are refused or accepted, since the session is
        // closed; the text of the single box tells the two apart.
        EXPECT_TRUE(sinBase.CalcularIncidencias(d, d, {}, 0, o, svc->boxes, nullptr, hoy).empty()) << c.nombre;
        ASSERT_EQ(svc->boxes.texts().size(), 1) << c.nombre;
        if (c.mensaje)
            EXPECT_EQ(svc->boxes.texts().at(0), QString::fromUtf8(c.mensaje)) << c.nombre;
        else
            EXPECT_TRUE(svc->boxes.texts().at(0).startsWith(QStringLiteral("Error al calcular las incidencias:")))
                << c.nombre << ": " << svc->boxes.texts().at(0).toStdString();

        svc->boxes.messages.clear();
        const QString archivo = dir.filePath(QString::fromUtf8(c.nombre) + QStringLiteral(".txt"));
        // Set again in each case, because a refused one ends before the dialog and does not use
        // its answer.
        svc->dialogs.answers = {archivo};
        const QString escrito = e.GuardarIncidencias(hechos, o, svc->boxes, svc->dialogs, nullptr, QString());
        if (c.mensaje) {
            EXPECT_TRUE(escrito.isEmpty()) << c.nombre;
            EXPECT_TRUE(svc->dialogs.dialogs.isEmpty()) << c.nombre << ": no file is asked for";
            EXPECT_FALSE(QFile::exists(archivo)) << c.nombre;
            EXPECT_EQ(svc->boxes.texts(), QStringList{QString::fromUtf8(c.mensaje)}) << c.nombre;
        } else {
            EXPECT_EQ(escrito, archivo) << c.nombre;
        }
    }
    // The five cases with no message: absences off, the other incidents going out, worked days
    // off, triples off and vacations off.
    EXPECT_EQ(auditorias(kConceptoContpaqi), 5);   // the accepted files only
}
