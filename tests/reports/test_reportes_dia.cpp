// The punctuality, overtime, worked-time and incomplete-days reports on a
// small fixture: which days each one lists, the punctuality word, the
// worked and overtime figures, and a date with two turns.
#include "reports/logic/empleado_dia.h"
#include "reports/logic/miembros_dia.h"
#include "shared/tools.h"
#include "tests/attendance/engine_fixture.h"
#include "tests/support/services_fixture.h"

#include "platform/report/commands.h"
#include "platform/report/data.h"
#include "platform/report/render.h"
#include "platform/report/template.h"

#include <QBrush>
#include <QColor>
#include <QProcess>


using namespace tarvex;
using namespace tarvex::reports;
using tarvex::test::at;

namespace {

const QDate kLun(2025, 3, 3);

class ReportesDiaTest : public test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        horario(91, "08:00", "17:00", "13:00", "14:00", {60, 60, 60, 60, 30, 30, 30, 30}, 10, 480, 60);
        horario(92, "18:00", "22:00", "00:00", "00:00", {60, 60, 60, 60, 0, 0, 0, 0}, 10, 240, 0);
        horario(93, "00:00", "08:00", "00:00", "00:00", {60, 60, 60, 60, 0, 0, 0, 0}, 10, 480, 0);
        plan(91);
        for (int d = 0; d < 7; ++d)
            planDia(91, kLun.addDays(d), 91);
    }

    // One attendance row; `reg` are the four registered marks (empty: "N").
    void asis(int emp, const QDate& fecha, const char* entrada, const char* salida, QStringList reg,
              const QVariantMap& extra = {})
    {
        QVariantMap row{{QStringLiteral("NumAsistencia"), ++m_num},
                        {QStringLiteral("ClaveEmpleado"), emp},
                        {QStringLiteral("Fecha"), fecha},
                        {QStringLiteral("Tipo"), 0},
                        {QStringLiteral("ClavePlan"), 91},
                        {QStringLiteral("ClaveHorario"), 91},
                        {QStringLiteral("Entrada"), QDateTime(fecha, QTime::fromString(QString::fromLatin1(entrada), QStringLiteral("HH:mm")))},
                        {QStringLiteral("Salida"), QDateTime(fecha, QTime::fromString(QString::fromLatin1(salida), QStringLiteral("HH:mm")))}};
        const char* marcas[] = {"Entrada", "Salida", "EntradaComida", "SalidaComida"};
        for (int m = 0; m < 4; ++m) {
            const QString r = m < reg.size() ? reg[m] : QString();
            row[QStringLiteral("Status") + QLatin1String(marcas[m])] = r.isEmpty() ? QStringLiteral("N") : QStringLiteral("S");
            if (!r.isEmpty())
                row[QStringLiteral("Registro") + QLatin1String(marcas[m])] =
                    QDateTime(fecha, QTime::fromString(r, r.size() > 5 ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm")));
        }
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            row[it.key()] = it.value();
        insert(QStringLiteral("Asistencia"), row);
    }

    MiembroReporte miembro(ReporteDia r, int tipo)
    {
        switch (r) {
        case ReporteDia::Puntualidad: return miembroPuntualidad();
        case ReporteDia::TiempoExtra: return miembroTiempoExtra();
        case ReporteDia::TiempoLaborado: return miembroTiempoLaborado();
        case ReporteDia::DiasIncompletos: break;
        }
        return miembroDiasIncompletos(tipo);
    }

    // The report's rows over the week as the window loads them (the frame's
    // conditions, the unregistered marks blanked), as column -> value with
    // upper-case names; the grid model is kept in `modelo`.
    QList<QVariantMap> filas(ReporteDia r, int tipo = 1) { return filas(miembro(r, tipo)); }
    QList<QVariantMap> filas(const MiembroReporte& m, const AvanceCarga& avance = {})
    {
        if (!svc)
            svc = std::make_unique<test::ServicesFixture>(testDb(), QStringLiteral("dia"));
        MarcoReporte marco(m, db(), svc->state, svc->log);
        marco.filtro.NumPeriodo = 1;
        marco.filtro.FechaINI = kLun;
        marco.filtro.FechaFIN = kLun.addDays(6);
        modelo.setColumns(marco.miembro().grid.columns);
        modelo.setGrouping(gridreport::groupingColumns(marco.miembro().grid));
        marco.OpenDataRegistros(modelo, avance);
        datos = marco.reportData(modelo, QStringLiteral("INDUSTRIAS NORTE"));
        EXPECT_FALSE(svc->logText().contains(QStringLiteral("Error"))) << svc->logText().toStdString();
        QList<QVariantMap> out;
        for (int row = 0; row < modelo.sourceRowCount(); ++row) {
            QVariantMap m;
            for (int c = modelo.columns().size() - 1; c >= 0; --c)
                m.insert(modelo.columns()[c].field.toUpper(), modelo.value(row, c));
            out << m;
        }
        return out;
    }
    static QStringList valores(const QList<QVariantMap>& rows, const char* campo)
    {
        QStringList out;
        for (const auto& r : rows) {
            const QVariant v = r.value(QString::fromLatin1(campo).toUpper());
            out << (v.typeId() == QMetaType::QTime ? v.toTime().toString(QStringLiteral("HH:mm"))
                    : v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(QStringLiteral("dd HH:mm"))
                    : v.typeId() == QMetaType::QDate ? v.toDate().toString(QStringLiteral("dd"))
                                                       : v.toString().trimmed());
        }
        return out;
    }

    // The group footers' texts under the column with `caption`.
    QStringList pies(const char* caption)
    {
        const QList<int> visibles = modelo.visibleColumns();
        int at = -1;
        for (int i = 0; i < visibles.size(); ++i)
            if (modelo.columns()[visibles[i]].caption == QString::fromUtf8(caption))
                at = i;
        EXPECT_GE(at, 0) << caption;
        QStringList out;
        modelo.forEachLine([&](const grid::GridModel::Line& l) {
            if (l.kind == grid::GridModel::RowKind::GroupFooter && at >= 0)
                out << l.cells.value(at);
        });
        return out;
    }

    // The member's built-in template over the last load, as the text of
    // its PDF's pages.
    QStringList pdf(const MiembroReporte& m)
    {
        auto tmpl = std::make_shared<report::ReportTemplate>();
        QString error;
        EXPECT_TRUE(tmpl->parse(report::builtinTemplate(m.plantillas.value(0).recurso), &error)) << error.toStdString();
        const report::RenderedReport r = report::renderReport(tmpl, datos);
        EXPECT_TRUE(r.warnings.isEmpty()) << r.warnings.join(u'\n').toStdString();
        const QString archivo = test::tempDir(QStringLiteral("pdf")) + QStringLiteral("/r.pdf");
        EXPECT_TRUE(report::exportPdf(r, archivo, m.plantillas.value(0).titulo, &error)) << error.toStdString();
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), archivo, QStringLiteral("-")});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput()).split(QChar(u'\f'), Qt::SkipEmptyParts);
    }
    static QString simple(const QString& s) { return s.simplified(); }

    int m_num = 0;
    report::ReportData datos;
    std::unique_ptr<test::ServicesFixture> svc;
    grid::GridModel modelo;
};

TEST_F(ReportesDiaTest, PunctualityWordAndTheDaysListed)
{
    empleado(1, 91);
    // Mon on time to the second, Tue in tolerance, Wed a minute late without
    // lateness minutes, Thu beyond tolerance, Fri only the exit: not listed.
    asis(1, kLun, "08:00", "17:00", {"08:00:59", "17:00"});
    asis(1, kLun.addDays(1), "08:00", "17:00", {"08:01:00", "17:00"}, {{"Retardo", 1}, {"Tolerancia", 10}});
    asis(1, kLun.addDays(2), "08:00", "17:00", {"08:01:30", "17:00"}, {{"Retardo", 0}, {"Tolerancia", 10}});
    asis(1, kLun.addDays(3), "08:00", "17:00", {"08:11", ""}, {{"Retardo", 11}, {"Tolerancia", 10}});
    asis(1, kLun.addDays(4), "08:00", "17:00", {"", "17:00"});
    const auto rows = filas(ReporteDia::Puntualidad);
    EXPECT_EQ(valores(rows, "Fecha"), (QStringList{"03", "04", "05", "06"}));
    EXPECT_EQ(valores(rows, "StatusPuntualidad"),
              (QStringList{"A Tiempo", "Tolerancia", "Retrasado", "Retrasado"}));
    EXPECT_EQ(valores(rows, "Retardo"), (QStringList{"00:00", "00:01", "00:00", "00:11"}));
    EXPECT_EQ(valores(rows, "PlanEntrada"), (QStringList(4, "08:00")));
}

TEST_F(ReportesDiaTest, EmployeeWithoutPlanAndMealDiscount)
{
    empleado(2, 0, {{"DescontarComida", 1}, {"Nombre", QVariant()}});
    asis(2, kLun, "08:00", "17:00", {"08:00", "17:00"},
         {{"ClaveHorario", 93}, {"ClavePlan", 0}, {"MinutosTrabajados", 480}, {"MinutosDeComida", 60}});
    asis(2, kLun.addDays(1), "08:00", "17:00", {"07:40", "20:00"},
         {{"ClaveHorario", 93}, {"ClavePlan", 0}, {"MinutosTrabajados", 800}, {"MinutosDeComida", 60}});
    const auto rows = filas(ReporteDia::Puntualidad);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(valores(rows, "HorasTrabajadas"), (QStringList{"07:00", "12:20"}));
    EXPECT_EQ(rows[0].value("CLAVEHORARIO").toInt(), 93);
    EXPECT_TRUE(rows[0].value("PLANENTRADA").isNull());
    EXPECT_EQ(rows[0].value("NOMBRE").toString(), QStringLiteral(" P M"));  // a null name part is listed
}

// A date whose plan has two turns and the employee two attendance rows:
// every report lists each row once, with its own turn.
TEST_F(ReportesDiaTest, TwoTurnsTwoRowsGiveTwoRows)
{
    const QDate d = kLun.addDays(1);
    planDia(91, d, 92);  // Tuesday: 08:00 and 18:00
    empleado(1, 91);
    asis(1, d, "18:00", "22:00", {"18:00", "22:00"},
         {{"ClaveHorario", 92}, {"TiempoExtra", 30}, {"TiempoExtraAutorizado", 30}, {"MinutosTrabajados", 240}});
    asis(1, d, "08:00", "17:00", {"08:00", "17:30"},
         {{"TiempoExtra", 30}, {"TiempoExtraAutorizado", 30}, {"MinutosTrabajados", 480}});
    for (ReporteDia r : {ReporteDia::Puntualidad, ReporteDia::TiempoExtra, ReporteDia::TiempoLaborado}) {
        SCOPED_TRACE(int(r));
        const auto rows = filas(r);
        EXPECT_EQ(valores(rows, "Entrada"), (QStringList{"04 08:00", "04 18:00"}));
        EXPECT_EQ(valores(rows, "PlanEntrada"), (QStringList{"08:00", "18:00"}));
        int minutos = 0;
        for (const auto& row : rows)
            minutos += row.value("MINUTOSTRABAJADOS").toInt();
        EXPECT_EQ(minutos, 720);
    }
    // The employee's footers count each turn once.
    filas(ReporteDia::TiempoExtra);
    EXPECT_EQ(pies("Tiempo Extra Autorizado"), QStringList{"01:00"});
    filas(ReporteDia::TiempoLaborado);
    EXPECT_EQ(pies("Tiempo Trabajado"), QStringList{"12:00"});
}

// Read range by range of employees (one employee a range here), each of
// the three reports lists the rows of the one-statement read in its order,
// telling its progress before each range and at the end; a progress that
// answers false stops the load and the list keeps the rows it had.
TEST_F(ReportesDiaTest, RangedLoadTellsProgressAndCanBeStopped)
{
    const QDate mar = kLun.addDays(1);
    planDia(91, mar, 92);  // Tuesday: 08:00 and 18:00
    for (int e : {3, 1, 2}) {
        empleado(e, 91);
        asis(e, kLun, "08:00", "17:00", {"08:00", "17:30"},
             {{"TiempoExtra", 30}, {"TiempoExtraAutorizado", 30}, {"MinutosTrabajados", 480}});
        // The later turn's row stored first: the order comes from the entry.
        asis(e, mar, "18:00", "22:00", {"18:05", "22:00"},
             {{"ClaveHorario", 92}, {"TiempoExtraAutorizado", 15}, {"MinutosTrabajados", 235}});
        asis(e, mar, "08:00", "17:00", {"08:1" + QString::number(e), "17:00"}, {{"MinutosTrabajados", 470}});
    }
    for (ReporteDia r : {ReporteDia::Puntualidad, ReporteDia::TiempoExtra, ReporteDia::TiempoLaborado}) {
        SCOPED_TRACE(int(r));
        MiembroReporte unaSentencia = miembro(r, 1);
        unaSentencia.diasEmpleadoPorTramo = 0;
        unaSentencia.ordenEnMemoria.clear();
        const QList<QVariantMap> esperadas = filas(unaSentencia);
        ASSERT_GE(esperadas.size(), 6);
        EXPECT_EQ(valores(esperadas, "ClaveEmpleado").first(), QStringLiteral("1"));

        MiembroReporte porTramos = miembro(r, 1);
        porTramos.diasEmpleadoPorTramo = 7;  // the week: one employee a range
        QList<std::pair<int, int>> avisos;
        EXPECT_EQ(filas(porTramos,
                        [&](int hechas, int total) {
                            avisos << std::pair{hechas, total};
                            return true;
                        }),
                  esperadas);
        EXPECT_EQ(avisos, (QList<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));

        // Stopped once the first employee is read: the list stays as it was.
        MarcoReporte marco(porTramos, db(), svc->state, svc->log);
        marco.filtro.NumPeriodo = 1;
        marco.filtro.FechaINI = kLun;
        marco.filtro.FechaFIN = kLun.addDays(6);
        int llamadas = 0;
        EXPECT_FALSE(marco.OpenDataRegistros(modelo, [&](int hechas, int) {
            ++llamadas;
            return hechas < 1;
        }));
        EXPECT_TRUE(marco.cancelada());
        EXPECT_EQ(llamadas, 2);
        EXPECT_EQ(modelo.sourceRowCount(), esperadas.size());
    }
}

// One plan turn and two attendance rows: both rows are listed, the second
// without a turn of its own; two turns and one row: one row, with the first.
TEST_F(ReportesDiaTest, MoreRowsThanTurnsAndTheReverse)
{
    empleado(1, 91);
    asis(1, kLun, "08:00", "17:00", {"08:00", "12:00"});
    asis(1, kLun, "18:00", "22:00", {"18:00", "22:00"}, {{"ClaveHorario", 92}});
    planDia(91, kLun.addDays(1), 92);
    asis(1, kLun.addDays(1), "08:00", "17:00", {"08:00", "17:00"});
    const auto rows = filas(ReporteDia::Puntualidad);
    EXPECT_EQ(valores(rows, "Entrada"), (QStringList{"03 08:00", "03 18:00", "04 08:00"}));
    EXPECT_EQ(valores(rows, "PlanEntrada"), (QStringList{"08:00", "", "08:00"}));
    EXPECT_EQ(valores(rows, "ClaveHorario"), (QStringList{"91", "92", "91"}));
}

// A login restricted to a department sees only its employees' incidents and
// days, whatever the report.
TEST_F(ReportesDiaTest, RestrictedLoginSeesItsDepartmentOnly)
{
    empleado(1, 91, {{"ClaveDepartamento", 5}});
    empleado(2, 91, {{"ClaveDepartamento", 6}});
    for (int e : {1, 2}) {
        asis(e, kLun, "08:00", "17:00", {"08:00", ""});
        insert(QStringLiteral("Incidencias"), {{"NumIncidencia", e}, {"Incidencia", QStringLiteral("A")},
                                               {"ClaveIncidencia", 100}, {"ClaveEmpleado", e}, {"FechaIncidencia", kLun}});
    }
    svc = std::make_unique<test::ServicesFixture>(testDb(), QStringLiteral("restringido"));
    svc->state.iClaveDepartamentoUsuario = 6;
    for (const MiembroReporte& m : {miembroPuntualidad(), miembroDiasIncompletos(1), miembroIncidencias()}) {
        SCOPED_TRACE(m.grid.windowClass.toStdString());
        EXPECT_EQ(valores(filas(m), "ClaveEmpleado"), QStringList{"2"});
    }
}

TEST_F(ReportesDiaTest, OvertimeListsAuthorisedDaysWithBothMarks)
{
    empleado(1, 91);
    asis(1, kLun, "08:00", "17:00", {"08:00", "20:00"}, {{"TiempoExtra", 180}, {"TiempoExtraAutorizado", 0}});
    asis(1, kLun.addDays(1), "08:00", "17:00", {"08:00", ""}, {{"TiempoExtra", 60}, {"TiempoExtraAutorizado", 60}});
    asis(1, kLun.addDays(2), "08:00", "17:00", {"08:00", "23:00"}, {{"TiempoExtra", 900}, {"TiempoExtraAutorizado", 900}});
    asis(1, kLun.addDays(3), "08:00", "17:00", {"08:00", "23:00"}, {{"TiempoExtra", 610}, {"TiempoExtraAutorizado", 607}});
    const auto rows = filas(ReporteDia::TiempoExtra);
    EXPECT_EQ(valores(rows, "Fecha"), (QStringList{"05", "06"}));
    EXPECT_EQ(valores(rows, "TiempoExtraAutorizado"), (QStringList{"01 15:00", "01 10:07"}));
    EXPECT_EQ(valores(rows, "Empleado"), (QStringList(2, "1 EMPLEADO P M")));
    // The employee's footer: 1,507 authorised minutes read 25:07.
    EXPECT_EQ(pies("Tiempo Extra"), QStringList{"25:10"});
    EXPECT_EQ(pies("Tiempo Extra Autorizado"), QStringList{"25:07"});
}

TEST_F(ReportesDiaTest, WorkedTimeRowBelongsToItsTurn)
{
    empleado(1, 91);
    empleado(2, 0);
    // Mon: 07:58 to 17:03, 480 computed. Tue: planned entry 09:00 against
    // the 08:00 turn: out. Wed: the same, written by the day adjustment: in.
    asis(1, kLun, "08:00", "17:00", {"07:58", "17:03"}, {{"MinutosTrabajados", 480}});
    asis(1, kLun.addDays(1), "09:00", "17:00", {"09:00", "17:00"}, {{"MinutosTrabajados", 480}});
    asis(1, kLun.addDays(2), "09:00", "17:00", {"09:00", "17:00"}, {{"MinutosTrabajados", 480}, {"Modificado", 1}});
    // Without plan: only the adjusted day.
    asis(2, kLun, "08:00", "17:00", {"08:00", "17:00"}, {{"MinutosTrabajados", 480}});
    asis(2, kLun.addDays(1), "08:00", "17:00", {"08:00", "17:00"}, {{"MinutosTrabajados", 480}, {"Modificado", 1}});
    const auto rows = filas(ReporteDia::TiempoLaborado);
    EXPECT_EQ(valores(rows, "Empleado"),
              (QStringList{"1 EMPLEADO P M", "1 EMPLEADO P M", "2 EMPLEADO P M"}));
    EXPECT_EQ(valores(rows, "Fecha"), (QStringList{"03", "05", "04"}));
    EXPECT_EQ(valores(rows, "TiempoTrabajado")[0], QStringLiteral("08:00"));
    EXPECT_EQ(valores(rows, "TiempoEntreChecadas")[0], QStringLiteral("09:05"));
    EXPECT_EQ(rows[0].value("MINUTOSENTRECHECADAS").toInt(), 545);
    EXPECT_EQ(pies("Tiempo Trabajado"), (QStringList{"16:00", "08:00"}));
    EXPECT_EQ(pies("Tiempo Entre Checadas"), (QStringList{"17:05", "09:00"}));
}

TEST_F(ReportesDiaTest, WorkedTimeTurnAtMidnightTakesAnyRow)
{
    plan(93);
    planDia(93, kLun, 93);
    empleado(1, 93);
    asis(1, kLun, "06:00", "14:00", {"06:00", "14:00"}, {{"ClaveHorario", 93}, {"MinutosTrabajados", 480}});
    EXPECT_EQ(filas(ReporteDia::TiempoLaborado).size(), 1);
}

// Each kind lists exactly its days; no attendance row and other day types
// are never listed.
TEST_F(ReportesDiaTest, IncompleteDayKinds)
{
    horarioTipo(94, 1, 5);
    empleado(1, 91);
    asis(1, kLun, "08:00", "17:00", {"", "17:00"});                          // no entry
    asis(1, kLun.addDays(1), "08:00", "17:00", {"08:00", ""});               // no exit
    asis(1, kLun.addDays(2), "08:00", "17:00", {"08:00", "17:00", "", "14:00"});     // no meal start
    asis(1, kLun.addDays(3), "08:00", "17:00", {"08:00", "17:00", "13:00", ""});     // no meal end
    asis(1, kLun.addDays(4), "08:00", "17:00", {"08:00", ""}, {{"Tipo", 1}, {"ClaveHorario", 94}});  // open day
    // Saturday and Sunday: no attendance row.
    const QStringList esperado[] = {{"03"}, {"04"}, {"05"}, {"06"}};
    for (int tipo = 0; tipo < 4; ++tipo) {
        SCOPED_TRACE(tiposDiasIncompletos()[tipo].toStdString());
        const auto rows = filas(ReporteDia::DiasIncompletos, tipo);
        EXPECT_EQ(valores(rows, "Fecha"), esperado[tipo]);
        for (const auto& r : rows)
            EXPECT_TRUE(r.value("PLANENTRADA").isNull());
    }
    EXPECT_EQ(valores(filas(ReporteDia::DiasIncompletos, 1), "MinutosTrabajados"), QStringList{"00:00"});
}

// The incomplete-days grid has no groups at opening; grouped by the user,
// each group sums its overtime minutes under the two overtime columns.
TEST_F(ReportesDiaTest, IncompleteDaysFootersWhenGrouped)
{
    empleado(1, 91);
    asis(1, kLun, "08:00", "17:00", {"08:00", ""}, {{"TiempoExtra", 700}, {"TiempoExtraAutorizado", 30}});
    asis(1, kLun.addDays(1), "08:00", "17:00", {"08:00", ""}, {{"TiempoExtra", 900}, {"TiempoExtraAutorizado", 45}});
    ASSERT_EQ(filas(ReporteDia::DiasIncompletos, 1).size(), 2);
    EXPECT_TRUE(modelo.grouping().isEmpty());
    modelo.setGrouping({modelo.columnIndex(QStringLiteral("ClaveEmpleado"))});
    EXPECT_EQ(pies("Tiempo Extra"), QStringList{"26:40"});
    EXPECT_EQ(pies("Tiempo Extra Autorizado"), QStringList{"01:15"});
}

// Each built-in template prints its title, its headers and the loaded
// rows with their times as hh:mm.
TEST_F(ReportesDiaTest, BuiltInTemplatesPrintTheLoadedRows)
{
    empleado(1, 91, {{"Nombre", QStringLiteral("ANA")}, {"ApellidoPaterno", QStringLiteral("RUIZ")}});
    asis(1, kLun, "08:00", "17:00", {"08:04", "18:30", "13:00", ""},
         {{"Retardo", 4}, {"Tolerancia", 10}, {"TiempoExtra", 90}, {"TiempoExtraAutorizado", 75},
          {"MinutosTrabajados", 540}});
    struct Caso {
        MiembroReporte m;
        QStringList textos;
    } casos[] = {
        {miembroPuntualidad(), {"Reporte de Puntualidad", "Puntualidad", "03/03/2025 1 ANA RUIZ M Tolerancia 08:04 00:04 00:10"}},
        {miembroTiempoExtra(), {"Reporte de Tiempo Extra", "Autorizado", "03/03/2025 1 ANA RUIZ M 08:04 18:30 01:30 01:15"}},
        {miembroTiempoLaborado(), {"Reporte de Tiempo Laborado", "Checadas", "03/03/2025 1 ANA RUIZ M 08:04 18:30 09:00 10:26"}},
        {miembroDiasIncompletos(3), {"Reporte de Días Incompletos", "Calendario", "03/03/2025 1 ANA RUIZ M 08:04 18:30 13:00 Pág"}},
    };
    for (Caso& c : casos) {
        SCOPED_TRACE(c.m.grid.caption.toStdString());
        ASSERT_EQ(filas(c.m).size(), 1);
        const QStringList paginas = pdf(c.m);
        ASSERT_EQ(paginas.size(), 1);
        const QString texto = simple(paginas[0]);
        for (const QString& t : c.textos)
            EXPECT_TRUE(texto.contains(t)) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("INDUSTRIAS NORTE"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("Pág.: 1 de 1"))) << texto.toStdString();
    }
}

// The incidents report: rows of Incidencias in the range whose employee
// exists, the type word, and the short description painted in the
// catalogue's colours (black on black when the entry is missing).
TEST_F(ReportesDiaTest, IncidentsListedAndPainted)
{
    empleado(1, 91);
    auto catalogo = [this](int clave, const char* corta, QList<int> rgb) {
        QVariantMap row{{"ClaveIncidencia", clave}, {"DescripcionIncidencia", QString::fromUtf8(corta) + QStringLiteral(" larga")},
                        {"DescripcionIncidenciaCorta", QString::fromUtf8(corta)}, {"Tipo", 0}};
        const char* campos[] = {"Red", "Green", "Blue", "FontRed", "FontGreen", "FontBlue"};
        for (int i = 0; i < rgb.size(); ++i)
            row[QString::fromLatin1(campos[i])] = rgb[i];
        insert(QStringLiteral("CatalogoIncidencias"), row);
    };
    catalogo(901, "PC", {10, 20, 30, 200, 100, 50});
    catalogo(902, "DF", {});   // default colours
    int num = 0;
    auto incidencia = [&](int emp, const QDate& fecha, const char* slot, int clave, int tipo) {
        insert(QStringLiteral("Incidencias"), {{"NumIncidencia", ++num}, {"Incidencia", QString::fromLatin1(slot)},
                                               {"ClaveIncidencia", clave}, {"Tipo", tipo}, {"ClaveEmpleado", emp},
                                               {"FechaIncidencia", fecha}, {"Folio", QStringLiteral("F%1").arg(num)}});
    };
    incidencia(1, kLun, "A", 901, 0);
    incidencia(1, kLun.addDays(1), "B", 902, 1);
    incidencia(1, kLun.addDays(2), "A", 999, 2);      // no catalogue entry
    incidencia(77, kLun, "A", 901, 0);                // the employee no longer exists
    incidencia(1, kLun.addDays(7), "A", 901, 0);      // after the range
    incidencia(1, kLun.addDays(-1), "A", 901, 0);     // before it
    const auto rows = filas(miembroIncidencias());
    EXPECT_EQ(valores(rows, "FechaIncidencia"), (QStringList{"03", "04", "05"}));
    EXPECT_EQ(valores(rows, "Tipo"), (QStringList{"Manual", "Automática", "Automática"}));
    EXPECT_EQ(valores(rows, "DescripcionIncidenciaCorta"), (QStringList{"PC", "DF", ""}));
    const int corta = modelo.columnIndex(QStringLiteral("DescripcionIncidenciaCorta"));
    auto color = [&](int row, int role) { return modelo.data(modelo.index(row, corta), role).value<QBrush>().color(); };
    EXPECT_EQ(color(0, Qt::BackgroundRole), QColor(10, 20, 30));
    EXPECT_EQ(color(0, Qt::ForegroundRole), QColor(200, 100, 50));
    EXPECT_EQ(color(1, Qt::BackgroundRole), QColor(Qt::white));
    EXPECT_EQ(color(1, Qt::ForegroundRole), QColor(Qt::black));
    EXPECT_EQ(color(2, Qt::BackgroundRole), QColor(Qt::black));
    EXPECT_EQ(color(2, Qt::ForegroundRole), QColor(Qt::black));
    // Other columns keep the grid's colours.
    EXPECT_FALSE(modelo.data(modelo.index(0, 0), Qt::BackgroundRole).isValid());

    // The template prints the date month first.
    const QString texto = simple(pdf(miembroIncidencias()).value(0));
    EXPECT_TRUE(texto.contains(QStringLiteral("03/04/2025 1 EMPLEADO P M 902 DF DF larga"))) << texto.toStdString();
}

} // namespace
