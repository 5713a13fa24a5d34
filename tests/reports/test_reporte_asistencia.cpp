// The attendance report's rows on a small database: two turns a day, a day
// without data, a night turn, two planned turns without attendance rows,
// the report's day-status rules, the three name orders and "más
// departamento", the photo read once per employee, the days before an
// employee's hiring in the lists and exports that tell absences, and the
// window's load and photo warning.
#include "reports/logic/reporte_asistencia.h"
#include "reports/logic/exportaciones_asistencia.h"
#include "reports/logic/resumenes.h"
#include "attendance/logic/control_asistencia.h"
#include "attendance/logic/reporte_del_dia.h"
#include "reports/ui/reporte_asistencia_window.h"
#include "platform/grid/gridview.h"
#include "platform/report/widgets/printbutton.h"
#include "tests/attendance/engine_fixture.h"
#include "tests/support/services_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace tarvex;
using namespace tarvex::reports;

namespace {

const QDate kLunes(2025, 3, 3);

class ReporteTest : public test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        svc = std::make_unique<test::ServicesFixture>(testDb(), QStringLiteral("reporte"));
        horario(901, "08:00", "14:00", "11:00", "11:30", {60, 60, 60, 240, 30, 30, 30, 30}, 10, 360, 30);
        horario(902, "15:00", "21:00", "18:00", "18:30", {60, 60, 60, 240, 30, 30, 30, 30}, 10, 360, 30);
        horario(903, "22:00", "06:00", "02:00", "02:30", {60, 60, 60, 240, 30, 30, 30, 30}, 10, 480, 30);
        horarioTipo(904, 3, 0);   // rest day
        plan(81);
        plan(82);
        for (int k : {810, 820})
            insert(QStringLiteral("Departamentos"), {{QStringLiteral("ClaveDepartamento"), k},
                                                     {QStringLiteral("DescripcionDepartamento"), QStringLiteral("D%1").arg(k)}});
        const QVariantMap alta{{QStringLiteral("FechaDeContratacion"), QDateTime(QDate(2020, 1, 1), QTime())}};
        auto con = [&](QVariantMap m, const QVariantMap& extra) {
            for (auto it = extra.cbegin(); it != extra.cend(); ++it)
                m[it.key()] = it.value();
            return m;
        };
        empleado(1, 81, con(alta, {{QStringLiteral("Nombre"), QStringLiteral("ZOE")},
                                   {QStringLiteral("ApellidoPaterno"), QStringLiteral("ALBA")},
                                   {QStringLiteral("ClaveDepartamento"), 820},
                                   {QStringLiteral("Referencia"), QStringLiteral("R-1")}}));
        empleado(2, 82, con(alta, {{QStringLiteral("Nombre"), QStringLiteral("ANA")},
                                   {QStringLiteral("ApellidoPaterno"), QStringLiteral("ZAPATA")},
                                   {QStringLiteral("ClaveDepartamento"), 810}}));
        // Hired on Tuesday: Monday reads "¿Fecha de Contratación?".
        empleado(3, 82, {{QStringLiteral("Nombre"), QStringLiteral("  LUIS ")},
                         {QStringLiteral("ApellidoPaterno"), QStringLiteral("MEZA")},
                         {QStringLiteral("ClaveDepartamento"), 810},
                         {QStringLiteral("FechaDeContratacion"), QDateTime(kLunes.addDays(1), QTime(9, 0))}});
        // The rows below are keyed by hand: keys below the generator's value
        // are the ones the numbering trigger keeps.
        ASSERT_TRUE(db().scalar(QStringLiteral("SELECT GEN_ID(NumAsistencia, 1000) FROM RDB$DATABASE")).isValid());
        // Employee 1: two turns on Monday, worked; Tuesday nothing planned, nothing worked.
        planDia(81, kLunes, 901);
        planDia(81, kLunes, 902);
        asistencia(11, 1, kLunes, 901, "07:58", "14:01", 0);
        asistencia(12, 1, kLunes, 902, "15:20", "21:00", 0, 20, 10);
        // Employee 2: a night turn on Monday; two planned turns on Tuesday without rows.
        planDia(82, kLunes, 903);
        planDia(82, kLunes.addDays(1), 901);
        planDia(82, kLunes.addDays(1), 902);
        asistencia(21, 2, kLunes, 903, "21:55", "06:10", 1);
    }

    // An attendance row with its registered entry and exit (the exit on the
    // next day when `diasSalida` is 1).
    void asistencia(int num, int empleado, const QDate& fecha, int clave, const char* entrada, const char* salida,
                    int diasSalida, int retardo = 0, int tolerancia = 10)
    {
        const QTime e = QTime::fromString(QString::fromLatin1(entrada), QStringLiteral("HH:mm"));
        const QTime s = QTime::fromString(QString::fromLatin1(salida), QStringLiteral("HH:mm"));
        insert(QStringLiteral("Asistencia"), {{QStringLiteral("NumAsistencia"), num},
                                              {QStringLiteral("ClaveEmpleado"), empleado},
                                              {QStringLiteral("Tipo"), 0},
                                              {QStringLiteral("ClavePlan"), empleado == 1 ? 81 : 82},
                                              {QStringLiteral("ClaveHorario"), clave},
                                              {QStringLiteral("Fecha"), fecha},
                                              {QStringLiteral("Entrada"), QDateTime(fecha, e)},
                                              {QStringLiteral("Salida"), QDateTime(fecha.addDays(diasSalida), s)},
                                              {QStringLiteral("RegistroEntrada"), QDateTime(fecha, e)},
                                              {QStringLiteral("RegistroSalida"), QDateTime(fecha.addDays(diasSalida), s)},
                                              {QStringLiteral("StatusEntrada"), QStringLiteral("S")},
                                              {QStringLiteral("StatusSalida"), QStringLiteral("S")},
                                              {QStringLiteral("Retardo"), retardo},
                                              {QStringLiteral("Tolerancia"), tolerancia},
                                              {QStringLiteral("MinutosPorTrabajar"), 360},
                                              {QStringLiteral("MinutosTrabajados"), 365},
                                              {QStringLiteral("TiempoExtraAutorizado"), 65}});
    }

    std::unique_ptr<grid::GridModel> carga(OpcionesAsistencia op = {}, FiltroReporte f = {})
    {
        auto opciones = std::make_shared<OpcionesAsistencia>(op);
        MarcoReporte marco(reporteAsistencia(opciones), db(), svc->state, svc->log);
        f.NumPeriodo = 1;
        if (!f.FechaINI.isValid()) {
            f.FechaINI = kLunes;
            f.FechaFIN = kLunes.addDays(1);
        }
        if (!f.hoy.isValid())
            f.hoy = kLunes.addDays(10);
        marco.filtro = f;
        auto m = std::make_unique<grid::GridModel>();
        m->setColumns(marco.miembro().grid.columns);
        EXPECT_TRUE(marco.OpenDataRegistros(*m)) << svc->logText().toStdString();
        return m;
    }

    // "key date status entry-exit" per row.
    static QStringList lineas(const grid::GridModel& m)
    {
        QStringList out;
        for (int r = 0; r < m.sourceRowCount(); ++r) {
            auto v = [&](const char* c) { return m.value(r, QLatin1String(c)); };
            out << QStringLiteral("%1 %2 %3 %4-%5 #%6")
                       .arg(v("ClaveEmpleado").toInt())
                       .arg(v("Fecha").toDate().toString(QStringLiteral("dd")))
                       .arg(v("Status").toString())
                       .arg(v("RegistroEntrada").toDateTime().toString(QStringLiteral("dd HH:mm")))
                       .arg(v("RegistroSalida").toDateTime().toString(QStringLiteral("dd HH:mm")))
                       .arg(v("NumAsistencia").toInt());
        }
        return out;
    }

    std::unique_ptr<test::ServicesFixture> svc;
};

} // namespace

TEST_F(ReporteTest, RowsOfTurnsDaysWithoutDataAndNightTurns)
{
    const auto pm = carga();
    const grid::GridModel& m = *pm;
    EXPECT_EQ(lineas(m), (QStringList{
                             "1 03 Asistencia 03 07:58-03 14:01 #11",
                             "1 03 Asistencia con Retardo 03 15:20-03 21:00 #12",
                             "1 04  - #0",   // no turn, no row: T = -1, no rule holds
                             "2 03 Asistencia 03 21:55-04 06:10 #21",
                             "2 04 Falta - #0",
                             "2 04 Falta - #0",
                             "3 03 ¿Fecha de Contratación? - #0",
                             "3 04 Falta - #0",   // hired that morning: the date counts, not the time
                             "3 04 Falta - #0",
                         }));
    // The second turn: its own schedule, worked time and times of day.
    const int r = 1;
    EXPECT_EQ(m.value(r, QStringLiteral("DescripcionHorario")).toString(), QStringLiteral("H902"));
    EXPECT_EQ(m.value(r, QStringLiteral("HorasTrabajadas")).toString(), QStringLiteral("06:05"));
    EXPECT_EQ(m.value(r, QStringLiteral("TiempoExtraAutorizado")).toTime(), QTime(1, 5));
    EXPECT_EQ(m.value(r, QStringLiteral("TiempoEA")).toInt(), 65);
    EXPECT_EQ(m.value(r, QStringLiteral("Retardo")).toTime(), QTime(0, 20));
    EXPECT_EQ(m.value(r, QStringLiteral("MinutosRetardo")).toInt(), 20);
    EXPECT_EQ(m.value(r, QStringLiteral("PlanEntrada")).toTime(), QTime(15, 0));
    EXPECT_EQ(m.value(r, QStringLiteral("Tipo")).toString(), QStringLiteral("Normal"));
    EXPECT_EQ(m.value(r, QStringLiteral("Referencia")).toString(), QStringLiteral("R-1"));
    // Planned turns without rows: the plan's times and minutes, no punches.
    EXPECT_EQ(m.value(4, QStringLiteral("Entrada")).toTime(), QTime(8, 0));
    EXPECT_EQ(m.value(5, QStringLiteral("Entrada")).toTime(), QTime(15, 0));
    EXPECT_EQ(m.value(4, QStringLiteral("MinutosPorTrabajar")).toInt(), 360);
    EXPECT_TRUE(m.value(4, QStringLiteral("MinutosDeComida")).isNull());
    EXPECT_EQ(m.value(4, QStringLiteral("StatusEntrada")).toString(), QStringLiteral("N"));
    EXPECT_EQ(m.value(2, QStringLiteral("Tipo")).toString(), QStringLiteral("Sin Plan"));
    EXPECT_EQ(m.value(2, QStringLiteral("ClaveIncidenciaA")).toInt(), 0);
    EXPECT_TRUE(m.value(2, QStringLiteral("ClaveIncidenciaB")).isNull());
    // Key order trims each name part.
    EXPECT_EQ(m.value(6, QStringLiteral("Nombre")).toString(), QStringLiteral("LUIS MEZA M"));
}

TEST_F(ReporteTest, NameOrdersAndDepartmentsFirst)
{
    auto orden = [](const grid::GridModel& m) {
        QList<int> out;
        for (int r = 0; r < m.sourceRowCount(); ++r) {
            const int k = m.value(r, QStringLiteral("ClaveEmpleado")).toInt();
            if (out.isEmpty() || out.last() != k)
                out << k;
        }
        return out;
    };
    FiltroReporte lunes;
    lunes.FechaINI = lunes.FechaFIN = kLunes;
    struct Case {
        OrdenAsistencia orden;
        bool departamento;
        QList<int> esperado;
        const char* nombre2;
    };
    const Case cases[] = {
        {OrdenAsistencia::Clave, false, {1, 2, 3}, "ANA ZAPATA M"},
        {OrdenAsistencia::Nombre, false, {2, 3, 1}, "ANA ZAPATA M"},   // "LUIS  MEZA M": parts untrimmed, the whole trimmed
        {OrdenAsistencia::Apellido, false, {1, 3, 2}, "ZAPATA M ANA"},
        {OrdenAsistencia::Clave, true, {2, 3, 1}, "ANA ZAPATA M"},
        {OrdenAsistencia::Apellido, true, {3, 2, 1}, "ZAPATA M ANA"},
    };
    for (const Case& c : cases) {
        const auto pm = carga({c.orden, c.departamento, false, false}, lunes);
        const grid::GridModel& m = *pm;
        EXPECT_EQ(orden(m), c.esperado) << int(c.orden) << c.departamento;
        for (int r = 0; r < m.sourceRowCount(); ++r) {
            if (m.value(r, QStringLiteral("ClaveEmpleado")).toInt() == 2) {
                EXPECT_EQ(m.value(r, QStringLiteral("Nombre")).toString(), QString::fromLatin1(c.nombre2));
            }
        }
    }
}

// Two employees of the same name: in either name order each one's rows stay
// together (the key breaks the tie), so the Sinube file has one line each.
TEST_F(ReporteTest, EqualNamesKeepEachEmployeeTogether)
{
    empleado(4, 82, {{QStringLiteral("Nombre"), QStringLiteral("ANA")},
                     {QStringLiteral("ApellidoPaterno"), QStringLiteral("ZAPATA")},
                     {QStringLiteral("ClaveDepartamento"), 810},
                     {QStringLiteral("FechaDeContratacion"), QDateTime(QDate(2020, 1, 1), QTime())}});
    for (OrdenAsistencia o : {OrdenAsistencia::Nombre, OrdenAsistencia::Apellido})
        for (bool departamento : {false, true}) {
            const auto pm = carga({o, departamento, false, false});
            const grid::GridModel& m = *pm;
            QList<int> tramos;   // the key of each run of rows
            for (int r = 0; r < m.sourceRowCount(); ++r) {
                const int k = m.value(r, QStringLiteral("ClaveEmpleado")).toInt();
                if (tramos.isEmpty() || tramos.last() != k)
                    tramos << k;
            }
            EXPECT_EQ(tramos.size(), 4) << int(o) << departamento;
            EXPECT_EQ(tramos.indexOf(2) + 1, tramos.indexOf(4)) << int(o) << departamento;
            EXPECT_EQ(archivoSinube(m).count("\r\n"), 4) << int(o) << departamento;
        }
}

// An open day's row keeps its creation time in the NOT NULL planned meal
// columns: neither the report nor the attendance control shows it as a
// planned meal; a turn with a meal shows its own.
TEST_F(ReporteTest, TurnWithoutMealShowsNoPlannedMeal)
{
    const QDate martes = kLunes.addDays(1);
    const QDateTime creada(martes, QTime(5, 36));
    insert(QStringLiteral("Asistencia"), {{QStringLiteral("NumAsistencia"), 13},
                                          {QStringLiteral("ClaveEmpleado"), 1},
                                          {QStringLiteral("Tipo"), 1},
                                          {QStringLiteral("ClavePlan"), 81},
                                          {QStringLiteral("Fecha"), martes},
                                          {QStringLiteral("Entrada"), QDateTime(martes, QTime(9, 0))},
                                          {QStringLiteral("RegistroEntrada"), QDateTime(martes, QTime(9, 0))},
                                          {QStringLiteral("StatusEntrada"), QStringLiteral("S")},
                                          {QStringLiteral("EntradaComida"), creada},
                                          {QStringLiteral("SalidaComida"), creada}});
    sql(QStringLiteral("UPDATE Asistencia SET EntradaComida = ?, SalidaComida = ?, MinutosParaComida = 30 "
                       "WHERE NumAsistencia = 11"),
        {QDateTime(kLunes, QTime(11, 0)), QDateTime(kLunes, QTime(11, 30))});
    // "row number -> planned meal" of both lists.
    auto comidas = [](auto filas, auto valor) {
        QMap<int, QString> m;
        for (int r = 0; r < filas; ++r) {
            const int num = valor(r, "NumAsistencia").toInt();
            if (num == 11 || num == 13)
                m.insert(num, valor(r, "EntradaComida").toTime().toString(QStringLiteral("HH:mm")) + QLatin1Char('-')
                                  + valor(r, "SalidaComida").toTime().toString(QStringLiteral("HH:mm")));
        }
        return m;
    };
    const QMap<int, QString> esperado{{11, QStringLiteral("11:00-11:30")}, {13, QStringLiteral("-")}};
    const auto pm = carga();
    EXPECT_EQ(comidas(pm->sourceRowCount(), [&](int r, const char* c) { return pm->value(r, QLatin1String(c)); }),
              esperado);
    attendance::FiltroControl f;
    f.NumPeriodo = 1;
    f.FechaINI = kLunes;
    f.FechaFIN = martes;
    f.hoy = kLunes.addDays(10);
    const auto lista = attendance::ControlAsistencia(db(), svc->state, svc->log, svc->audit).OpenDataRegistros(f);
    ASSERT_TRUE(lista);
    EXPECT_EQ(comidas(int(lista->filas.size()),
                      [&](int r, const char* c) { return lista->valor(r, QString::fromLatin1(c)); }),
              esperado);
}

// An employee hired on Wednesday at 09:00 with a normal turn planned from
// Monday to Friday, absent on Wednesday and at work on Thursday and Friday:
// Monday and Tuesday are no days of his, so no list or export tells an
// absence on them; Wednesday is his first absence.
TEST_F(ReporteTest, DaysBeforeHiringAreNoAbsenceInTheListsAndExports)
{
    const QDate miercoles = kLunes.addDays(2);
    const QDate viernes = kLunes.addDays(4);
    plan(84);
    insert(QStringLiteral("Departamentos"), {{QStringLiteral("ClaveDepartamento"), 840},
                                             {QStringLiteral("DescripcionDepartamento"), QStringLiteral("D840")}});
    empleado(4, 84, {{QStringLiteral("ClaveDepartamento"), 840},
                     {QStringLiteral("FechaDeContratacion"), QDateTime(miercoles, QTime(9, 0))}});
    for (QDate d = kLunes; d <= viernes; d = d.addDays(1))
        planDia(84, d, 901);
    asistencia(41, 4, kLunes.addDays(3), 901, "08:00", "14:00", 0);
    asistencia(42, 4, viernes, 901, "08:00", "14:00", 0);
    // An absence incident on Monday, before his hiring, and on Wednesday.
    insert(QStringLiteral("CatalogoIncidencias"), {{QStringLiteral("ClaveIncidencia"), 60},
                                                   {QStringLiteral("DescripcionIncidencia"), QStringLiteral("Falta")},
                                                   {QStringLiteral("DescripcionIncidenciaCorta"), QStringLiteral("FINJ")},
                                                   {QStringLiteral("Tipo"), 3}});
    for (const QDate& d : {kLunes, miercoles})
        sql(QStringLiteral("INSERT INTO Incidencias (NumIncidencia, Incidencia, ClaveIncidencia, ClaveEmpleado, "
                           "FechaIncidencia) VALUES (GEN_ID(NumIncidencia, 1), 'A', 60, 4, ?)"),
            {d});
    const QDate hoy = kLunes.addDays(10);
    // A report member's rows of employee 4 on one date.
    auto delDia = [&](MiembroReporte miembro, const QDate& d) {
        MarcoReporte marco(std::move(miembro), db(), svc->state, svc->log);
        marco.filtro.NumPeriodo = 1;
        marco.filtro.FechaINI = marco.filtro.FechaFIN = d;
        marco.filtro.fClaveEmpleado = 4;
        marco.filtro.hoy = hoy;
        auto m = std::make_unique<grid::GridModel>();
        m->setColumns(marco.miembro().grid.columns);
        marco.OpenDataRegistros(*m);   // false for a date without rows
        return m;
    };
    auto porDia = [&](const std::function<QString(const QDate&)>& palabra) {
        QStringList out;
        for (QDate d = kLunes; d <= viernes; d = d.addDays(1))
            out << palabra(d);
        return out;
    };

    struct Salida {
        const char* nombre;
        std::function<QStringList()> dias;   // what it tells of employee 4 on Monday to Friday
        QStringList esperado;
    };
    const QString antes = QStringLiteral("¿Fecha de Contratación?");
    const Salida salidas[] = {
        {"Control de Asistencia: Status",
         [&] {
             attendance::FiltroControl f;
             f.NumPeriodo = 1;
             f.FechaINI = kLunes;
             f.FechaFIN = viernes;
             f.fClaveEmpleado = 4;
             f.hoy = hoy;
             const auto l = attendance::ControlAsistencia(db(), svc->state, svc->log, svc->audit).OpenDataRegistros(f);
             QStringList out;
             for (int r = 0; l && r < int(l->filas.size()); ++r)
                 out << l->valor(r, QStringLiteral("Status")).toString();
             return out;
         },
         {antes, antes, "Falta", "Asistencia", "Asistencia"}},
        {"Human Site: the line's code",
         [&] {
             return porDia([&](const QDate& d) {
                 const xls::Workbook libro =
                     libroHumanSite(*delDia(reporteAsistencia(std::make_shared<OpcionesAsistencia>()), d), {});
                 const xls::Cell* c = const_cast<xls::Workbook&>(libro).sheet(0).findCell(1, 6);
                 return c ? c->text : QString();
             });
         },
         {"", "", "FINJ", "", ""}},
        {"Incident summary workbook: concept:count",
         [&] {
             return porDia([&](const QDate& d) {
                 QStringList out;
                 const auto resumen = cuentaResumenIncidencias(
                     *delDia(reporteAsistencia(std::make_shared<OpcionesAsistencia>()), d), true);
                 for (const auto& [clave, cuenta] : resumen)
                     out << QStringLiteral("%1:%2").arg(clave.second).arg(cuenta);
                 return out.join(QLatin1Char(' '));
             });
         },
         {"", "", "51:1 60:1", "", ""}},
        {"Resumen de Incidencias: key x count",
         [&] {
             return porDia([&](const QDate& d) {
                 const auto m = delDia(miembroResumen(Resumen::Incidencias), d);
                 QStringList out;
                 for (int r = 0; r < m->sourceRowCount(); ++r)
                     out << QStringLiteral("%1x%2")
                                .arg(m->value(r, QStringLiteral("ClaveIncidencia")).toInt())
                                .arg(m->value(r, QStringLiteral("NumIncidencias")).toInt());
                 return out.join(QLatin1Char(' '));
             });
         },
         {"", "", "60x1", "", ""}},
        {"Brontal: day codes",
         [&] {
             OpcionesAsistencia op;
             op.porDepartamento = true;
             op.bBrontal = true;
             FiltroReporte f;
             f.FechaINI = kLunes;
             f.FechaFIN = viernes;
             f.fClaveEmpleado = 4;
             f.hoy = hoy;
             const auto m = carga(op, f);
             const xls::Workbook libro = libroBrontal(*m, kLunes, viernes);
             const xls::Sheet& h = const_cast<xls::Workbook&>(libro).sheet(0);
             QStringList out;
             for (int k = 1; k <= 5; ++k) {
                 const xls::Cell* c = h.findCell(4, 2 * k + 1);
                 out << (c ? c->text : QString());
             }
             return out;
         },
         {"", "", "F", "A", "A"}},
        {"Asistencia del Día: lists of the missing at 23:00",
         [&] {
             attendance::ReporteDelDia r(db(), svc->state, svc->log);
             attendance::FiltroDia f;
             f.fClaveEmpleado = 4;
             QStringList out;
             for (QDate d = kLunes; d <= viernes; d = d.addDays(1)) {
                 QStringList listas;
                 for (auto lista : {attendance::ListaDia::NoHanLlegado, attendance::ListaDia::YaNoLlegaron}) {
                     const auto filas = r.OpenDataRegistros(lista, QDateTime(d, QTime(23, 0)), f);
                     if (filas && !filas->filas.empty())
                         listas << attendance::nombreLista(lista);
                 }
                 out << listas.join(QStringLiteral(" + "));
             }
             return out;
         },
         {"", "", "Empleados que no han llegado + Empleados que ya no llegaron", "", ""}},
        {"Asistencia del Día: counters at 23:00 of a login of his department",
         [&] {
             svc->state.iClaveDepartamentoUsuario = 840;
             attendance::ReporteDelDia r(db(), svc->state, svc->log);
             QStringList out;
             for (QDate d = kLunes; d <= viernes; d = d.addDays(1)) {
                 QStringList c;
                 for (const auto& v : r.Generales(QDateTime(d, QTime(23, 0))))
                     c << (v ? QString::number(*v) : QStringLiteral("-"));
                 out << c.join(QLatin1Char(' '));
             }
             svc->state.clearRestrictions();
             return out;
         },
         {"0 0 0 0", "0 0 0 0", "1 0 1 1", "1 1 0 0", "1 1 0 0"}},
    };
    for (const Salida& s : salidas)
        EXPECT_EQ(s.dias(), s.esperado) << s.nombre << "\n" << svc->logText().toStdString();
}

// The days to pay of the Brontal timesheet are a share of the employee's
// days of the period: hired on Wednesday and at work on each of his three
// working days (with authorized overtime, so more than planned), he is paid
// his five days (Wednesday to Sunday), not seven.
TEST_F(ReporteTest, BrontalPaysTheDaysFromTheHiringOn)
{
    const QDate miercoles = kLunes.addDays(2);
    const QDate domingo = kLunes.addDays(6);
    plan(84);
    empleado(4, 84, {{QStringLiteral("FechaDeContratacion"), QDateTime(miercoles, QTime(9, 0))}});
    for (int k = 0; k < 7; ++k)
        planDia(84, kLunes.addDays(k), k < 5 ? 901 : 904);
    for (int k = 2; k < 5; ++k)
        asistencia(40 + k, 4, kLunes.addDays(k), 901, "08:00", "14:00", 0);
    OpcionesAsistencia op;
    op.porDepartamento = true;
    op.bBrontal = true;
    FiltroReporte f;
    f.FechaINI = kLunes;
    f.FechaFIN = domingo;
    f.fClaveEmpleado = 4;
    f.hoy = kLunes.addDays(10);
    const auto m = carga(op, f);
    const xls::Workbook libro = libroBrontal(*m, kLunes, domingo);
    const xls::Cell* tdst = const_cast<xls::Workbook&>(libro).sheet(0).findCell(4, 2 * 7 + 3);
    ASSERT_NE(tdst, nullptr);
    EXPECT_EQ(tdst->kind, xls::CellKind::Number);
    EXPECT_EQ(tdst->number, 5);
}

// Whether each turn is over, as the exports read it: with the clock at
// 14:30 on Tuesday, employee 2's planned 08:00-14:00 turn is over and his
// 15:00-21:00 turn is not; Monday is over, nothing after Tuesday is.
TEST_F(ReporteTest, EachTurnIsOverAtItsPlannedExit)
{
    const QDate martes = kLunes.addDays(1);
    FiltroReporte f;
    f.FechaINI = kLunes;
    f.FechaFIN = kLunes.addDays(2);
    f.hoy = martes;
    f.ahora = QDateTime(martes, QTime(14, 30));
    f.fClaveEmpleado = 2;
    const auto pm = carga({}, f);
    QStringList filas;
    for (int r = 0; r < pm->sourceRowCount(); ++r)
        filas << QStringLiteral("%1 %2 %3")
                     .arg(pm->value(r, QStringLiteral("Fecha")).toDate().toString(QStringLiteral("dd")),
                          pm->value(r, QStringLiteral("Entrada")).toTime().toString(QStringLiteral("HH:mm")),
                          pm->value(r, QStringLiteral("DiaConcluido")).toBool() ? QStringLiteral("si") : QStringLiteral("no"));
    EXPECT_EQ(filas, (QStringList{"03 21:55 si", "04 08:00 si", "04 15:00 no", "05  no"}));
}

TEST_F(ReporteTest, BrontalJoinsThePlannedTurnOnEveryDate)
{
    FiltroReporte lunes;
    lunes.FechaINI = lunes.FechaFIN = kLunes;
    OpcionesAsistencia op;
    op.bBrontal = true;
    const auto pm = carga(op, lunes);
    const grid::GridModel& m = *pm;
    // Employee 1: two rows x two planned turns; the planned minutes on every row.
    int filas1 = 0;
    for (int r = 0; r < m.sourceRowCount(); ++r)
        if (m.value(r, QStringLiteral("ClaveEmpleado")).toInt() == 1) {
            ++filas1;
            EXPECT_EQ(m.value(r, QStringLiteral("MinutosPorTrabajarPlan")).toInt(), 360);
        }
    EXPECT_EQ(filas1, 4);
}

TEST_F(ReporteTest, PhotoReadOncePerEmployee)
{
    const QByteArray foto("\xff\xd8\xff\xe0 foto uno");
    insert(QStringLiteral("UsuariosTerminal"), {{QStringLiteral("ID"), 1},
                                                {QStringLiteral("Foto2"), foto}, {QStringLiteral("FotoActiva"), 2}});
    db().resetStatementCount();
    const auto psin = carga();
    const grid::GridModel& sin = *psin;
    const quint64 sinFoto = db().statementCount();
    OpcionesAsistencia op;
    op.incluirFoto = true;
    db().resetStatementCount();
    const auto pcon = carga(op);
    const grid::GridModel& con = *pcon;
    EXPECT_EQ(db().statementCount(), sinFoto + 1);
    for (int r = 0; r < con.sourceRowCount(); ++r) {
        const bool suyo = con.value(r, QStringLiteral("ClaveEmpleado")).toInt() == 1;
        EXPECT_EQ(con.value(r, QStringLiteral("Foto")).toByteArray(), suyo ? foto : QByteArray()) << r;
        EXPECT_TRUE(sin.value(r, QStringLiteral("Foto")).isNull());
    }
}

// The load tells its progress with rising steps up to its total; a
// progress that answers false midway stops it: the list keeps the rows it
// had (or stays empty), nothing is logged, and the frame says it was
// cancelled; the next load goes through.
TEST_F(ReporteTest, ProgressRisesAndACancelKeepsTheList)
{
    MarcoReporte marco(reporteAsistencia(std::make_shared<OpcionesAsistencia>()), db(), svc->state, svc->log);
    marco.filtro.NumPeriodo = 1;
    marco.filtro.FechaINI = kLunes;
    marco.filtro.FechaFIN = kLunes.addDays(1);
    marco.filtro.hoy = kLunes.addDays(10);
    grid::GridModel m;
    m.setColumns(marco.miembro().grid.columns);

    // Cancelled on the first load: the list stays empty, columns kept.
    int llamadas = 0;
    EXPECT_FALSE(marco.OpenDataRegistros(m, [&](int, int) { return ++llamadas < 2; }));
    EXPECT_TRUE(marco.cancelada());
    EXPECT_EQ(m.sourceRowCount(), 0);
    EXPECT_EQ(m.columnCount(), int(marco.miembro().grid.columns.size()));

    std::vector<std::pair<int, int>> pasos;
    ASSERT_TRUE(marco.OpenDataRegistros(m, [&](int hechas, int total) {
        pasos.emplace_back(hechas, total);
        return true;
    }));
    EXPECT_FALSE(marco.cancelada());
    const QStringList cargadas = lineas(m);
    EXPECT_EQ(cargadas, lineas(*carga()));
    ASSERT_GE(pasos.size(), size_t(4));   // the start, one per employee, the end
    // Three employees by two dates: the day rows read, then the rows made.
    for (size_t i = 0; i < pasos.size(); ++i) {
        EXPECT_EQ(pasos[i].second, 12) << i;
        EXPECT_LE(pasos[i].first, pasos[i].second) << i;
        if (i > 0) {
            EXPECT_GE(pasos[i].first, pasos[i - 1].first) << i;
        }
    }
    EXPECT_EQ(pasos.front().first, 0);
    EXPECT_EQ(pasos.back().first, 12);
    EXPECT_LT(pasos[pasos.size() - 2].first, 12);

    // Cancelled midway through the employees: the loaded list stays whole.
    for (size_t alto = 1; alto < pasos.size(); ++alto) {
        size_t n = 0;
        EXPECT_FALSE(marco.OpenDataRegistros(m, [&](int, int) { return ++n <= alto; })) << alto;
        EXPECT_TRUE(marco.cancelada());
        EXPECT_EQ(n, alto + 1) << "no step told after the cancel";
        EXPECT_EQ(lineas(m), cargadas) << alto;
    }
    EXPECT_FALSE(textoCargaCancelada().isEmpty());
    EXPECT_FALSE(svc->logText().contains(QStringLiteral("Error"))) << svc->logText().toStdString();

    // A load without progress after a cancel.
    ASSERT_TRUE(marco.OpenDataRegistros(m));
    EXPECT_FALSE(marco.cancelada());
    EXPECT_EQ(lineas(m), cargadas);
}

TEST_F(ReporteTest, WorkedHoursText)
{
    EXPECT_EQ(horasTrabajadas(600), QStringLiteral("10:00"));
    EXPECT_EQ(horasTrabajadas(65), QStringLiteral("01:05"));
    EXPECT_EQ(horasTrabajadas(6005), QStringLiteral("100:05"));
}

TEST_F(ReporteTest, WindowLoadsTheChosenPeriodAndWarnsAboutPhotos)
{
    ReporteAsistenciaWindow w(**svc);
    w.FormCreate();
    w.TraeFechasPeriodo(QDateTime(kLunes, QTime()), QDateTime(kLunes.addDays(1), QTime()));
    w.TraePeriodo(10, QStringLiteral("Período: 10 Semanal"));
    w.cbSort->setCurrentIndex(2);
    w.btnRefreshClick();
    EXPECT_EQ(w.modelo().sourceRowCount(), 9);
    EXPECT_EQ(w.modelo().value(0, QStringLiteral("Nombre")).toString(), QStringLiteral("ALBA M ZOE"));
    w.cbIncluirFoto->click();
    ASSERT_EQ(svc->boxes.texts().size(), 1);
    EXPECT_TRUE(svc->boxes.texts().first().startsWith(QStringLiteral("Incluir la foto del empleado en este reporte\n\r")));
    EXPECT_TRUE(w.cbIncluirFoto->isChecked());
    // The grid's designed columns: captions in order, hidden statuses.
    const auto& cols = w.modelo().columns();
    EXPECT_EQ(cols[0].caption, QStringLiteral("Calendario"));
    EXPECT_EQ(cols[1].caption, QStringLiteral("Tipo "));
    EXPECT_FALSE(cols[w.modelo().columnIndex(QStringLiteral("StatusEntrada"))].visible);
    EXPECT_EQ(w.gcRegistros->objectName(), QStringLiteral("gcAsistencia"));
}

TEST_F(ReporteTest, WindowMenuItemsRunTheExports)
{
    // No period holds today: nothing is loaded and the summary only says so.
    sql(QStringLiteral("DELETE FROM Periodos"));
    ReporteAsistenciaWindow w(**svc);
    w.FormCreate();
    EXPECT_EQ(w.mnuResumenIncidenciasClick(), ResultadoExporta::SinRegistros);
    EXPECT_EQ(svc->boxes.texts(), QStringList{QStringLiteral("No hay registros")});

    w.TraeFechasPeriodo(QDateTime(kLunes, QTime()), QDateTime(kLunes.addDays(1), QTime()));
    w.TraePeriodo(10, QStringLiteral("Período: 10 Semanal"));
    w.btnRefreshClick();
    // Brontal: "más departamento" ticked, the switch off again, the file opened.
    const QString xls = QDir(test::tempDir(QStringLiteral("ventana"))).filePath(QStringLiteral("b.xls"));
    svc->dialogs.answers.push_back(xls);
    EXPECT_EQ(w.mnuBrontalClick(), ResultadoExporta::Escrito);
    EXPECT_TRUE(w.cbOdenarPorDepartamento->isChecked());
    EXPECT_FALSE(w.opciones().bBrontal);
    EXPECT_TRUE(QFile::exists(xls));
    EXPECT_EQ(svc->dialogs.dialogs.last().proposedName, QStringLiteral("Brontal_") + kLunes.toString(QStringLiteral("ddMMyyyy"))
                                                             + QLatin1Char('-')
                                                             + kLunes.addDays(1).toString(QStringLiteral("ddMMyyyy"))
                                                             + QStringLiteral(".xls"));
    // The Human Site panel: the year of the first date, hidden again by its
    // button, by "Cancelar" and by Escape.
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const struct {
        const char* salida;
    } salidas[] = {{"Cancelar"}, {"Escape"}, {"Generar Reporte"}};
    for (const auto& c : salidas) {
        SCOPED_TRACE(c.salida);
        w.mnuHumanSiteClick();
        EXPECT_TRUE(w.pnlHumanSite->isVisibleTo(&w));
        EXPECT_EQ(w.edAnio->text(), QStringLiteral("2025"));
        const QString salida = QString::fromLatin1(c.salida);
        if (salida == QLatin1String("Escape")) {
            QTest::keyClick(w.edNomina, Qt::Key_Escape);
        } else if (salida == QLatin1String("Cancelar")) {
            QTest::mouseClick(w.btnCancelarHumanSite, Qt::LeftButton);
        } else {
            EXPECT_EQ(w.btnGenerarReporteHumanSiteClick(), ResultadoExporta::Cancelado);
            // The save box proposes the report's name and period.
            EXPECT_EQ(svc->dialogs.dialogs.last().proposedName,
                      QStringLiteral("HumanSite_") + kLunes.toString(QStringLiteral("ddMMyyyy")) + QLatin1Char('-')
                          + kLunes.addDays(1).toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".xls"));
        }
        EXPECT_FALSE(w.pnlHumanSite->isVisibleTo(&w));
    }
}

// From the window: reversed dates in the boxes make "Human Site" say the
// date message at once (its panel stays hidden), and every export item
// ("Generar Reporte", Sinube, Brontal, Quenmar, "Resumen de Incidencias")
// say that message alone and stop: nothing reloaded, asked or written,
// "más departamento" untouched; the templates' "Imprimir" and "Diseñar"
// too. A Brontal period longer than a sheet holds is refused after its
// reload, before the save dialog.
TEST_F(ReporteTest, WindowExportsRefusedBeforeTheSaveDialog)
{
    ReporteAsistenciaWindow w(**svc);
    w.FormCreate();
    w.TraeFechasPeriodo(QDateTime(kLunes, QTime()), QDateTime(kLunes.addDays(1), QTime()));
    w.TraePeriodo(10, QStringLiteral("Período: 10 Semanal"));
    w.btnRefreshClick();
    const int cargadas = w.modelo().sourceRowCount();
    ASSERT_GT(cargadas, 0);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    svc->boxes.messages.clear();
    svc->dialogs.dialogs.clear();
    QStringList cargas;   // the status-bar text of every load
    (**svc).status = [&](int, const QString& t) { cargas << t; };
    const QStringList alReves{QStringLiteral("La fecha inicial no puede ser posterior a la fecha final")};

    w.dtFechaINI->setDate(kLunes.addDays(1));
    w.dtFechaFIN->setDate(kLunes);
    w.mnuHumanSiteClick();
    EXPECT_EQ(svc->boxes.texts(), alReves);
    EXPECT_FALSE(w.pnlHumanSite->isVisibleTo(&w));

    const QString carpeta = test::tempDir(QStringLiteral("ventana-al-reves"));
    const struct {
        const char* item;
        std::function<ResultadoExporta()> corre;
    } items[] = {
        {"Generar Reporte", [&] { return w.btnGenerarReporteHumanSiteClick(); }},
        {"Sinube", [&] { return w.mnuSinubeClick(); }},
        {"Brontal", [&] { return w.mnuBrontalClick(); }},
        {"Quenmar", [&] { return w.mnuQuenmarClick(); }},
        {"Resumen de Incidencias", [&] { return w.mnuResumenIncidenciasClick(); }},
    };
    for (const auto& c : items) {
        SCOPED_TRACE(c.item);
        svc->boxes.messages.clear();
        svc->boxes.answers = {ui::MsgAnswer::Yes};
        svc->dialogs.dialogs.clear();
        const QString archivo = QDir(carpeta).filePath(QString::fromUtf8(c.item) + QStringLiteral(".xls"));
        svc->dialogs.answers = {archivo};
        EXPECT_EQ(c.corre(), ResultadoExporta::Rechazado);
        EXPECT_EQ(svc->boxes.texts(), alReves);
        EXPECT_TRUE(svc->dialogs.dialogs.isEmpty()) << "no save dialog";
        EXPECT_FALSE(QFile::exists(archivo));
        EXPECT_TRUE(cargas.isEmpty()) << "reloaded: " << cargas.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(w.modelo().sourceRowCount(), cargadas);
        EXPECT_FALSE(w.cbOdenarPorDepartamento->isChecked());
        EXPECT_FALSE(w.opciones().bBrontal);
    }
    svc->dialogs.answers.clear();
    svc->boxes.answers.clear();

    // The templates' "Imprimir" and "Diseñar" refuse the same way: no preview,
    // no designer.
    int abiertos = 0;
    w.btnImprimir->setPreviewHook([&](const report::RenderedReport&, const QString&) { ++abiertos; });
    w.btnImprimir->setDesignHook([&](QByteArray&, const report::ReportData&, const QString&) { ++abiertos; });
    QMenu* normal = w.btnImprimir->commandMenu()->actions().at(0)->menu();
    ASSERT_TRUE(normal);
    QStringList probados;
    for (QAction* a : normal->actions()) {
        if (a->text() != QLatin1String("Imprimir") && a->text() != QStringLiteral("Diseñar"))
            continue;
        probados << a->text();
        SCOPED_TRACE(a->text().toStdString());
        svc->boxes.messages.clear();
        a->trigger();
        EXPECT_EQ(svc->boxes.texts(), alReves);
        EXPECT_EQ(abiertos, 0);
    }
    EXPECT_EQ(probados, (QStringList{QStringLiteral("Imprimir"), QStringLiteral("Diseñar")}));

    svc->boxes.messages.clear();
    w.dtFechaINI->setDate(kLunes);
    w.dtFechaFIN->setDate(kLunes.addDays(199));
    EXPECT_EQ(w.mnuBrontalClick(), ResultadoExporta::Rechazado);
    EXPECT_EQ(svc->boxes.texts(), QStringList{QStringLiteral("El archivo Brontal admite como máximo 125 días y el "
                                                             "periodo tiene 200 días; elija un periodo más corto")});
    EXPECT_TRUE(svc->dialogs.dialogs.isEmpty());
    EXPECT_FALSE(w.opciones().bBrontal);
    (**svc).status = [](int, const QString&) {};
}
