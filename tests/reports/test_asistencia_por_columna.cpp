// The day-per-column report on a small company: the cell text and the
// totals of every kind of day, two turns on one day, the worked time of the
// range in one grouped read, the end of yesterday's turn, a date missing from
// Fechas, the restriction.
#include "reports/logic/asistencia_por_columna.h"
#include "tests/reports/resumen_fixture.h"

using namespace tarvex;
using namespace tarvex::reports;
using tarvex::test::at;

namespace {

const QString L = QStringLiteral("\n\r");   // lines of a cell

class PorColumna : public test::ResumenFixture {
protected:
    void SetUp() override
    {
        test::ResumenFixture::SetUp();
        sql(QStringLiteral("DELETE FROM Festivos"));
        // Schedules: 901 ordinary, 902 open, 903 attendance control, 904 rest.
        const std::tuple<int, int, int> horarios[] = {{901, 0, 2}, {902, 1, 2}, {903, 2, 1}, {904, 3, 2}};
        for (const auto& [clave, tipo, registros] : horarios)
            insert(QStringLiteral("Horarios"), {{QStringLiteral("ClaveHorario"), clave},
                                                {QStringLiteral("DescripcionHorario"), QStringLiteral("H%1").arg(clave)},
                                                {QStringLiteral("Tipo"), tipo},
                                                {QStringLiteral("Registros"), registros},
                                                {QStringLiteral("Entrada"), QTime(8, 0)},
                                                {QStringLiteral("Salida"), QTime(17, 0)}});
        insert(QStringLiteral("PlanAsistenciaMaestro"), {{QStringLiteral("ClavePlan"), 901},
                                                         {QStringLiteral("DescripcionPlan"), QStringLiteral("P")}});
    }
    void turno(const QDate& fecha, int horario, int id = 1)
    {
        insert(QStringLiteral("PlanAsistenciaDetalle"), {{QStringLiteral("ClavePlan"), 901},
                                                         {QStringLiteral("ID"), fecha.toJulianDay() * 10 + id},
                                                         {QStringLiteral("Fecha"), fecha},
                                                         {QStringLiteral("ClaveHorario"), horario}});
    }
    // An attendance row of a day: which marks are registered, at 08:00 and 17:00.
    void dia(int clave, const QDate& fecha, int tipo, int horario, bool entrada, bool salida, const QVariantMap& extra = {})
    {
        QVariantMap row{{QStringLiteral("Tipo"), tipo},
                        {QStringLiteral("ClaveHorario"), horario},
                        {QStringLiteral("ClavePlan"), 901},
                        {QStringLiteral("RegistroEntrada"), QDateTime(fecha, QTime(8, 0))},
                        {QStringLiteral("RegistroSalida"), QDateTime(fecha, QTime(17, 0))},
                        {QStringLiteral("StatusEntrada"), entrada ? QStringLiteral("S") : QStringLiteral("N")},
                        {QStringLiteral("StatusSalida"), salida ? QStringLiteral("S") : QStringLiteral("N")}};
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            row[it.key()] = it.value();
        asistencia(clave, QDateTime(fecha, QTime(8, 0)), row);
    }
    ResultadoPorColumna corre(const QDate& ini, const QDate& fin, const QDate& hoy, const core::LoginState& login = {},
                              int claveEmpleado = 0)
    {
        FiltroReporte f;
        f.NumPeriodo = 1;
        f.FechaINI = ini;
        f.FechaFIN = fin;
        f.fClaveEmpleado = claveEmpleado;
        QString error;
        ResultadoPorColumna r = reportePorColumna(db(), f, hoy, condicionesMarco(f, login), &error);
        EXPECT_TRUE(r.ok) << error.toStdString();
        return r;
    }
};

QString linea(const char* a, const char* b)
{
    return QStringLiteral(" %1     %2").arg(QString::fromLatin1(a).leftJustified(5), QString::fromLatin1(b));
}

// A range with an empty date or a date outside the dates the system takes
// gives no day columns: the report refuses it with the period it was given.
TEST_F(PorColumna, ARangeWithoutUsableDatesIsRefused)
{
    const QDate hoy(2026, 3, 13);
    empleado(1, {{QStringLiteral("ClavePlan"), 901}});
    dia(1, QDate(2026, 3, 9), 0, 100, true, true);
    const struct {
        QDate ini, fin;
        const char* error;
    } casos[] = {
        {QDate(), QDate(2026, 3, 13), "periodo no válido: del (sin fecha) al 13/03/2026"},
        {QDate(2026, 3, 9), QDate(), "periodo no válido: del 09/03/2026 al (sin fecha)"},
        {QDate(1858, 11, 17), QDate(2026, 3, 13), "periodo no válido: del 17/11/1858 al 13/03/2026"},
    };
    for (const auto& c : casos) {
        FiltroReporte f;
        f.NumPeriodo = 1;
        f.FechaINI = c.ini;
        f.FechaFIN = c.fin;
        QString error;
        const ResultadoPorColumna r = reportePorColumna(db(), f, hoy, condicionesMarco(f, {}), &error);
        EXPECT_FALSE(r.ok) << c.error;
        EXPECT_EQ(r.nDias, 0) << c.error;
        EXPECT_TRUE(r.filas.empty()) << c.error;
        EXPECT_EQ(error, QString::fromUtf8(c.error));
    }
    EXPECT_EQ(diasDelRango(QDate(2026, 3, 13), QDate(2026, 3, 9)), 5);   // either order, as always
}

// Every kind of day the report names, its cell and what it adds to the totals.
TEST_F(PorColumna, CellsAndTotalsOfEveryKindOfDay)
{
    const QDate hoy(2026, 3, 13);
    empleado(1, {{QStringLiteral("ClavePlan"), 901}});
    struct Caso {
        QDate fecha;
        int horario;             // planned schedule of the date
        std::function<void(const QDate&)> prepara;
        QString celda;
    };
    const auto nada = [](const QDate&) {};
    const std::vector<Caso> casos = {
        // Complete ordinary day, late and with overtime: two time lines, no meal marks.
        {QDate(2026, 3, 2), 901, [&](const QDate& d) {
             dia(1, d, 0, 901, true, true, {{QStringLiteral("Retardo"), 15}, {QStringLiteral("Tolerancia"), 10},
                                            {QStringLiteral("TiempoExtraAutorizado"), 30}});
         }, linea("08:00", "17:00") + L + linea("00:00", "00:00")},
        // Past ordinary day without marks: an absence.
        {QDate(2026, 3, 3), 901, nada, QStringLiteral("Falta")},
        // Only the entry: "Sin Salida" and an absence.
        {QDate(2026, 3, 4), 901, [&](const QDate& d) { dia(1, d, 0, 901, true, false); },
         QStringLiteral("Sin Salida") + L + linea("08:00", "00:00")},
        // Both marks with an absence incident in slot A: not worked, an absence.
        {QDate(2026, 3, 5), 901, [&](const QDate& d) {
             dia(1, d, 0, 901, true, true);
             incidencia(1, d, "A", 13);
         }, QStringLiteral("FINJ") + L + linea("08:00", "17:00")},
        // Worked rest day, with overtime.
        {QDate(2026, 3, 6), 904, [&](const QDate& d) {
             dia(1, d, 3, 904, true, true, {{QStringLiteral("TiempoExtraAutorizado"), 45}});
         }, QStringLiteral("Desc. Trab.") + L + linea("08:00", "17:00")},
        // Holiday with one mark: the kind word and the line, not worked.
        {QDate(2026, 3, 7), 901, [&](const QDate& d) {
             insert(QStringLiteral("Festivos"), {{QStringLiteral("Fecha"), d}, {QStringLiteral("Tipo"), 0}});
             dia(1, d, 0, 901, true, false);
         }, QStringLiteral("Festivo") + L + linea("08:00", "00:00")},
        // Attendance control with the exit only: worked.
        {QDate(2026, 3, 8), 903, [&](const QDate& d) { dia(1, d, 2, 903, false, true); },
         QStringLiteral("Asistencia") + L + linea("00:00", "17:00")},
        // Open day without marks.
        {QDate(2026, 3, 9), 902, nada, QStringLiteral("Sin Asistencia")},
        // Attendance control with a justifying incident in slot B: shortened.
        {QDate(2026, 3, 10), 903, [&](const QDate& d) { incidencia(1, d, "B", 16); }, QStringLiteral("Falta Just.")},
        // Attendance control without marks: an absence.
        {QDate(2026, 3, 11), 903, nada, QStringLiteral("Falta")},
        // Ordinary day justified by the incident in slot A: its short text, no absence.
        {QDate(2026, 3, 12), 901, [&](const QDate& d) { incidencia(1, d, "A", 16); }, QStringLiteral("JDC")},
        // Today without marks: no rule holds.
        {hoy, 901, nada, QString()},
        // After today: "?" for an ordinary day, the kind word for a rest day.
        {QDate(2026, 3, 14), 901, nada, QStringLiteral("?")},
        {QDate(2026, 3, 15), 904, nada, QStringLiteral("Descanso")},
        // A vacation day.
        {QDate(2026, 3, 16), 901, [&](const QDate& d) { incidencia(1, d, "A", 200); }, QStringLiteral("VC")},
    };
    for (const Caso& c : casos) {
        turno(c.fecha, c.horario);
        c.prepara(c.fecha);
    }
    const ResultadoPorColumna r = corre(casos.front().fecha, casos.back().fecha, hoy);
    ASSERT_EQ(r.nDias, int(casos.size()));
    ASSERT_EQ(r.filas.size(), 1u);
    const FilaPorColumna& f = r.filas[0];
    for (size_t k = 0; k < casos.size(); ++k) {
        SCOPED_TRACE(casos[k].fecha.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(f.Dias[int(k)], casos[k].celda);
    }
    EXPECT_EQ(f.Retardos, 1);
    EXPECT_EQ(f.Laborados, 3);     // the complete day, the worked rest day, the control day
    EXPECT_EQ(f.Faltas, 4);        // "Falta", "Sin Salida", the absence incident, the control "Falta"
    EXPECT_EQ(f.TiempoExtra, QStringLiteral("01:15"));
    EXPECT_EQ(f.Nombre, QStringLiteral("EMPLEADO1 P M"));
}

// Two turns on one ordinary day: the first (by registered entry) fills the
// cell and the counters; the worked time counts both, meals discounted for
// an employee who discounts them; 100 hours and more show every digit.
TEST_F(PorColumna, TwoTurnsOneCellWorkedTimeOfBoth)
{
    const QDate d(2026, 3, 2);
    empleado(1, {{QStringLiteral("ClavePlan"), 901}, {QStringLiteral("DescontarComida"), 1}});
    empleado(2, {{QStringLiteral("ClavePlan"), 0}});
    turno(d, 901);
    dia(1, d, 0, 901, true, true,
        {{QStringLiteral("RegistroEntrada"), QDateTime(d, QTime(14, 0))}, {QStringLiteral("RegistroSalida"), QDateTime(d, QTime(20, 0))},
         {QStringLiteral("Retardo"), 30}, {QStringLiteral("MinutosTrabajados"), 360}, {QStringLiteral("MinutosDeComida"), 0},
         {QStringLiteral("TiempoExtraAutorizado"), 6000}});
    dia(1, d, 0, 901, true, true,
        {{QStringLiteral("RegistroEntrada"), QDateTime(d, QTime(6, 0))}, {QStringLiteral("RegistroSalida"), QDateTime(d, QTime(12, 0))},
         {QStringLiteral("RegistroEntradaComida"), QDateTime(d, QTime(9, 0))},
         {QStringLiteral("RegistroSalidaComida"), QDateTime(d, QTime(9, 30))},
         {QStringLiteral("StatusEntradaComida"), QStringLiteral("S")}, {QStringLiteral("StatusSalidaComida"), QStringLiteral("S")},
         {QStringLiteral("MinutosTrabajados"), 360}, {QStringLiteral("MinutosDeComida"), 30}});
    const ResultadoPorColumna r = corre(d, d, QDate(2026, 3, 20));
    ASSERT_EQ(r.filas.size(), 2u);
    const FilaPorColumna& f = r.filas[0];
    EXPECT_EQ(f.Dias, QStringList{linea("06:00", "12:00") + L + linea("09:00", "09:30")});
    EXPECT_EQ(f.Retardos, 0);
    EXPECT_EQ(f.Laborados, 1);
    EXPECT_EQ(f.TiempoExtra, QStringLiteral("00:00"));
    EXPECT_EQ(f.TiempoLaborado, QStringLiteral("11:30"));
    // The employee without a plan.
    EXPECT_EQ(r.filas[1].Dias, QStringList{QStringLiteral("Sin Plan")});
    EXPECT_EQ(r.filas[1].TiempoLaborado, QStringLiteral("00:00"));

    // The late afternoon turn alone: 100 hours of overtime.
    sql(QStringLiteral("DELETE FROM Asistencia WHERE RegistroEntrada = ?"), {QDateTime(d, QTime(6, 0))});
    const ResultadoPorColumna s = corre(d, d, QDate(2026, 3, 20));
    EXPECT_EQ(s.filas[0].TiempoExtra, QStringLiteral("100:00"));
    EXPECT_EQ(s.filas[0].Retardos, 1);
    EXPECT_EQ(s.filas[0].TiempoLaborado, QStringLiteral("06:00"));
}

// Yesterday's turn is over at the day row's own planned exit, as in the
// other lists, not at the exit its schedule holds now: a night turn kept on
// the row (22:00 to 06:00) whose schedule has since become a day turn
// (08:00 to 17:00) counts its absence only from 06:00 today.
TEST_F(PorColumna, YesterdaysAbsenceCountsFromTheRowsOwnPlannedExit)
{
    const QDate hoy(2026, 3, 13), ayer = hoy.addDays(-1);
    empleado(1, {{QStringLiteral("ClavePlan"), 901}});
    turno(ayer, 901);
    dia(1, ayer, 0, 901, false, false,
        {{QStringLiteral("Entrada"), QDateTime(ayer, QTime(22, 0))}, {QStringLiteral("Salida"), QDateTime(hoy, QTime(6, 0))}});
    const struct {
        QTime ahora;
        int faltas;
    } casos[] = {{QTime(5, 59), 0}, {QTime(6, 0), 1}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ahora.toString().toStdString());
        FiltroReporte f;
        f.NumPeriodo = 1;
        f.FechaINI = f.FechaFIN = ayer;
        f.ahora = QDateTime(hoy, c.ahora);
        QString error;
        const ResultadoPorColumna r = reportePorColumna(db(), f, hoy, condicionesMarco(f, {}), &error);
        ASSERT_TRUE(r.ok) << error.toStdString();
        ASSERT_EQ(r.filas.size(), 1u);
        EXPECT_EQ(r.filas[0].Dias, QStringList{QStringLiteral("Falta")});
        EXPECT_EQ(r.filas[0].Faltas, c.faltas);
    }
}

// A date missing from Fechas leaves only its own cell empty.
TEST_F(PorColumna, DateMissingFromFechasLeavesOnlyThatDayEmpty)
{
    empleado(1, {{QStringLiteral("ClavePlan"), 901}});
    const QDate ini(2026, 3, 2);
    for (int k = 0; k < 3; ++k)
        turno(ini.addDays(k), 901);
    sql(QStringLiteral("DELETE FROM Fechas WHERE Fecha = ?"), {ini.addDays(1)});
    const ResultadoPorColumna r = corre(ini, ini.addDays(2), QDate(2026, 3, 20));
    ASSERT_EQ(r.filas.size(), 1u);
    EXPECT_EQ(r.filas[0].Dias, (QStringList{QStringLiteral("Falta"), QString(), QStringLiteral("Falta")}));
    EXPECT_EQ(r.filas[0].Faltas, 2);
}

// Range edges: one day gives one column; a first date after the last gives
// no rows. An employee without first name is listed.
TEST_F(PorColumna, RangeOfOneDayAndReversedRange)
{
    empleado(1, {{QStringLiteral("ClavePlan"), 901}, {QStringLiteral("Nombre"), QVariant()}});
    const ResultadoPorColumna uno = corre(QDate(2026, 3, 2), QDate(2026, 3, 2), QDate(2026, 3, 20));
    EXPECT_EQ(uno.nDias, 1);
    ASSERT_EQ(uno.filas.size(), 1u);
    EXPECT_EQ(uno.filas[0].Nombre, QStringLiteral("P M"));   // a null name part is listed as empty
    const ResultadoPorColumna r = corre(QDate(2026, 3, 5), QDate(2026, 3, 2), QDate(2026, 3, 20));
    EXPECT_TRUE(r.filas.empty());
    EXPECT_EQ(r.nDias, 4);
    EXPECT_EQ(camposPorColumna(2), (QStringList{QStringLiteral("ClaveEmpleado"), QStringLiteral("Nombre"),
                                                QStringLiteral("Dia1"), QStringLiteral("Dia2"), QStringLiteral("Retardos"),
                                                QStringLiteral("TiempoExtra"), QStringLiteral("Laborados"),
                                                QStringLiteral("Faltas"), QStringLiteral("TiempoLaborado")}));
    EXPECT_EQ(tituloDia(QDate(2026, 3, 2)), QStringLiteral("02/marzo/2026 lunes"));
}

// A date before hiring reads "?"; the restriction keys hold for the chosen employee too.
TEST_F(PorColumna, HireDateAndRestriction)
{
    empleado(1, {{QStringLiteral("ClavePlan"), 901}, {QStringLiteral("ClaveDepartamento"), 1},
                 {QStringLiteral("FechaDeContratacion"), QDateTime(QDate(2026, 3, 3), QTime(0, 0))}});
    empleado(2, {{QStringLiteral("ClavePlan"), 901}, {QStringLiteral("ClaveDepartamento"), 2}});
    turno(QDate(2026, 3, 2), 901);
    turno(QDate(2026, 3, 3), 901);
    core::LoginState login;
    login.iClaveDepartamentoUsuario = 1;
    const ResultadoPorColumna r = corre(QDate(2026, 3, 2), QDate(2026, 3, 3), QDate(2026, 3, 20), login);
    ASSERT_EQ(r.filas.size(), 1u);
    EXPECT_EQ(r.filas[0].ClaveEmpleado, 1);
    EXPECT_EQ(r.filas[0].Dias, (QStringList{QStringLiteral("?"), QStringLiteral("Falta")}));
    EXPECT_TRUE(corre(QDate(2026, 3, 2), QDate(2026, 3, 3), QDate(2026, 3, 20), login, 2).filas.empty());
}

} // namespace
