// The four summaries' statements on a small company: the hours texts (under
// ten hours, over a hundred), the range of planned entries, the check boxes,
// lateness with and without tolerance, incident counts and the login's
// restriction keys.
#include "platform/grid/gridmodel.h"
#include "platform/report/commands.h"
#include "platform/report/render.h"
#include "platform/report/template.h"
#include "reports/logic/resumenes.h"
#include "tests/reports/resumen_fixture.h"
#include "tests/support/services_fixture.h"

#include <QDir>
#include <QProcess>

using namespace tarvex;
using namespace tarvex::reports;
using tarvex::test::at;

namespace {

class Resumenes : public test::ResumenFixture {
protected:
    struct Consulta {
        FiltroReporte filtro;
        bool casilla = false;
    };
    std::vector<QVariantMap> corre(Resumen tipo, const Consulta& c, const core::LoginState& login = {})
    {
        const SentenciaResumen s = sentenciaResumen(tipo, c.filtro, c.casilla, login);
        return filas(s.sql, s.valores);
    }
    // The rows as the frame loads them (hours written as text), by the
    // upper-case name of each column of the summary.
    std::vector<QVariantMap> carga(Resumen tipo, const Consulta& c)
    {
        const MiembroReporte m = miembroResumen(tipo, [c] { return c.casilla; });
        const core::LoginState login;
        const core::Condiciones w = condicionesMarco(c.filtro, login);
        std::vector<QVariantList> leidas;
        QString error;
        EXPECT_TRUE(m.lee(CargaReporte{db(), login, c.filtro, w, QDate(), QDateTime()}, leidas, &error)) << error.toStdString();
        std::vector<QVariantMap> out;
        const QList<ColumnaResumen>& cols = resumen(tipo).columnas;
        for (const QVariantList& f : leidas) {
            QVariantMap r;
            for (qsizetype i = 0; i < cols.size(); ++i)
                r.insert(cols[i].campo.toUpper(), f.value(i));
            out.push_back(r);
        }
        return out;
    }
    static Consulta rango(const QDate& ini, const QDate& fin, bool casilla = false)
    {
        Consulta c;
        c.filtro.FechaINI = ini;
        c.filtro.FechaFIN = fin;
        c.casilla = casilla;
        return c;
    }
    // Key -> the named column's value as text (texts untrimmed).
    static QMap<int, QString> columna(const std::vector<QVariantMap>& f, const char* nombre)
    {
        QMap<int, QString> m;
        for (const QVariantMap& r : f)
            m.insert(r.value(QStringLiteral("CLAVEEMPLEADO")).toInt(), r.value(QString::fromLatin1(nombre).toUpper()).toString());
        return m;
    }
};

// The hours text: two digits of minutes always (44 h 04 min is "44:04",
// never "44:4"), at least two of hours, and every digit from 100 hours on
// instead of emptying the whole summary.
TEST_F(Resumenes, HoursTextUnderTenAndOverAHundredHours)
{
    struct Caso {
        int clave;
        QList<int> minutos;       // one attended turn each
        const char* total;
        const char* promedio;
    };
    const Caso casos[] = {
        {1, {485}, "08:05", "08:05"},
        {2, {480, 480, 480, 480, 480}, "40:00", "08:00"},
        {3, {610, 610, 610, 610, 610, 610, 610, 610, 610, 610}, "101:40", "10:10"},
        {4, {59}, "00:59", "00:59"},
        {5, {3000, 3000}, "100:00", "50:00"},
        {6, {5999}, "99:59", "99:59"},
        {7, {1320, 1324}, "44:04", "22:02"},
    };
    for (const Caso& c : casos) {
        empleado(c.clave);
        for (int i = 0; i < c.minutos.size(); ++i)
            asistencia(c.clave, at(2026, 3, 1 + i), {{QStringLiteral("MinutosTrabajados"), c.minutos[i]},
                                                     {QStringLiteral("TiempoExtraAutorizado"), c.minutos[i]}});
    }
    const Consulta r = rango(QDate(2026, 3, 1), QDate(2026, 3, 31));
    const auto laborado = carga(Resumen::TiempoLaborado, r);
    const auto extra = carga(Resumen::TiempoExtra, r);
    ASSERT_EQ(laborado.size(), std::size(casos));
    ASSERT_EQ(extra.size(), std::size(casos));
    const auto total = columna(laborado, "MinutosTrabajados"), prom = columna(laborado, "PorCienMinutosTrabajados");
    const auto totalExtra = columna(extra, "TiempoExtraAutorizado"),
               promExtra = columna(extra, "PorCienTiempoExtraAutorizado");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.clave);
        EXPECT_EQ(total.value(c.clave), QString::fromLatin1(c.total));
        EXPECT_EQ(prom.value(c.clave), QString::fromLatin1(c.promedio));
        EXPECT_EQ(totalExtra.value(c.clave), QString::fromLatin1(c.total));
        EXPECT_EQ(promExtra.value(c.clave), QString::fromLatin1(c.promedio));
    }
    EXPECT_EQ(laborado.front().value(QStringLiteral("NOMBRE")).toString(), QStringLiteral("EMPLEADO1 P M"));
}

// Planned entries at the range's edges: 00:00 of the first date counts, so
// does 23:30 of the last; a minute outside does not.
TEST_F(Resumenes, PlannedEntryRangeIncludesMidnightOfTheFirstDate)
{
    empleado(1);
    const QList<std::pair<QDateTime, int>> turnos = {
        {at(2026, 3, 2, 0, 0), 1},     // first date at 00:00: in
        {at(2026, 3, 8, 23, 30), 10},  // last date: in, though worked into the next day
        {at(2026, 3, 1, 23, 59), 100}, // day before: out
        {at(2026, 3, 9, 0, 0), 1000},  // day after: out
    };
    for (const auto& [entrada, minutos] : turnos)
        asistencia(1, entrada, {{QStringLiteral("MinutosTrabajados"), minutos}});
    const auto f = carga(Resumen::TiempoLaborado, rango(QDate(2026, 3, 2), QDate(2026, 3, 8)));
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].value(QStringLiteral("MINUTOSTRABAJADOS")).toString(), QStringLiteral("00:11"));
}

// "DescontarRetardos": ticked, meal minutes are discounted and employees of
// every status are summed; clear, only the filter's status; a day without a
// registered entry never counts.
TEST_F(Resumenes, DescontarRetardosDiscountsMealsAndListsEveryStatus)
{
    empleado(1);
    empleado(2, {{QStringLiteral("Status"), 2}});
    for (int clave : {1, 2})
        asistencia(clave, at(2026, 3, 2), {{QStringLiteral("MinutosTrabajados"), 540},
                                           {QStringLiteral("MinutosDeComida"), 60}});
    asistencia(1, at(2026, 3, 3), {{QStringLiteral("MinutosTrabajados"), 300},
                                   {QStringLiteral("StatusEntrada"), QStringLiteral("N")}});
    const auto claro = carga(Resumen::TiempoLaborado, rango(QDate(2026, 3, 1), QDate(2026, 3, 31)));
    ASSERT_EQ(claro.size(), 1u);
    EXPECT_EQ(columna(claro, "MinutosTrabajados").value(1), QStringLiteral("09:00"));
    const auto marcado = carga(Resumen::TiempoLaborado, rango(QDate(2026, 3, 1), QDate(2026, 3, 31), true));
    const auto t = columna(marcado, "MinutosTrabajados");
    EXPECT_EQ(t.keys(), (QList<int>{1, 2}));
    EXPECT_EQ(t.value(1), QStringLiteral("08:00"));
    EXPECT_EQ(t.value(2), QStringLiteral("08:00"));
}

// Rows without overtime count as 0 in the average.
TEST_F(Resumenes, OvertimeAverageCountsTurnsWithoutOvertime)
{
    empleado(1);
    asistencia(1, at(2026, 3, 2), {{QStringLiteral("TiempoExtraAutorizado"), 90}});
    asistencia(1, at(2026, 3, 3));
    asistencia(1, at(2026, 3, 4));
    const auto f = carga(Resumen::TiempoExtra, rango(QDate(2026, 3, 1), QDate(2026, 3, 31)));
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].value(QStringLiteral("TIEMPOEXTRAAUTORIZADO")).toString(), QStringLiteral("01:30"));
    EXPECT_EQ(f[0].value(QStringLiteral("PORCIENTIEMPOEXTRAAUTORIZADO")).toString(), QStringLiteral("00:30"));
}

// Lateness counts with the box clear (beyond the tolerance) and ticked (any
// lateness): number, total hours and average hours over the attended days.
TEST_F(Resumenes, LatenessWithAndWithoutTolerance)
{
    struct Caso {
        int clave;
        QList<std::pair<int, int>> dias;   // (Retardo, Tolerancia) of each attended day
        int retardos;
        double horas, promedio;            // box clear
        int retardosSin;
        double horasSin, promedioSin;      // box ticked
    };
    const Caso casos[] = {
        {1, {{12, 10}}, 1, 0.03, 0.03, 1, 0.20, 0.20},
        {2, {{8, 10}}, 0, 0.00, 0.00, 1, 0.13, 0.13},
        {3, {{40, 10}, {0, 10}, {0, 10}, {0, 10}, {0, 10}}, 1, 0.50, 0.10, 1, 0.66, 0.13},
        {4, {{0, 10}, {0, 10}}, 0, 0.00, 0.00, 0, 0.00, 0.00},
    };
    for (const Caso& c : casos) {
        empleado(c.clave);
        for (int i = 0; i < c.dias.size(); ++i)
            asistencia(c.clave, at(2026, 3, 2 + i), {{QStringLiteral("Retardo"), c.dias[i].first},
                                                     {QStringLiteral("Tolerancia"), c.dias[i].second}});
    }
    // A late day without a registered entry neither counts nor dilutes.
    asistencia(3, at(2026, 3, 20), {{QStringLiteral("Retardo"), 90}, {QStringLiteral("StatusEntrada"), QStringLiteral("N")}});
    for (bool sinTolerancia : {false, true}) {
        SCOPED_TRACE(sinTolerancia);
        const auto f = corre(Resumen::Puntualidad, rango(QDate(2026, 3, 1), QDate(2026, 3, 31), sinTolerancia));
        ASSERT_EQ(f.size(), std::size(casos));
        for (size_t i = 0; i < f.size(); ++i) {
            const Caso& c = casos[i];
            SCOPED_TRACE(c.clave);
            EXPECT_EQ(f[i].value(QStringLiteral("CLAVEEMPLEADO")).toInt(), c.clave);
            EXPECT_EQ(f[i].value(QStringLiteral("RETARDOS")).toInt(), sinTolerancia ? c.retardosSin : c.retardos);
            EXPECT_DOUBLE_EQ(f[i].value(QStringLiteral("HORAS")).toDouble(), sinTolerancia ? c.horasSin : c.horas);
            EXPECT_DOUBLE_EQ(f[i].value(QStringLiteral("PORCIENHORAS")).toDouble(),
                             sinTolerancia ? c.promedioSin : c.promedio);
        }
    }
}

// Incidents per employee and key: every slot counts, each key its own row.
TEST_F(Resumenes, IncidentsCountEverySlot)
{
    empleado(1);
    empleado(2);
    incidencia(1, QDate(2026, 3, 2), "A", 5);
    incidencia(1, QDate(2026, 3, 2), "B", 5);
    incidencia(1, QDate(2026, 3, 3), "A", 200);
    incidencia(2, QDate(2026, 3, 3), "A", 5);
    incidencia(2, QDate(2026, 4, 3), "A", 5);   // outside the range
    incidencia(9, QDate(2026, 3, 3), "A", 5);   // no such employee
    const auto f = corre(Resumen::Incidencias, rango(QDate(2026, 3, 1), QDate(2026, 3, 31)));
    QStringList got;
    for (const QVariantMap& r : f)
        got << QStringLiteral("%1 %2 %3 %4")
                   .arg(r.value(QStringLiteral("CLAVEEMPLEADO")).toInt())
                   .arg(r.value(QStringLiteral("CLAVEINCIDENCIA")).toInt())
                   .arg(r.value(QStringLiteral("DESCRIPCIONINCIDENCIACORTA")).toString().trimmed())
                   .arg(r.value(QStringLiteral("NUMINCIDENCIAS")).toInt());
    EXPECT_EQ(got, (QStringList{QStringLiteral("1 5 PFS 2"), QStringLiteral("1 200 VC 1"), QStringLiteral("2 5 PFS 1")}));
}

// A login restricted to a department sees only its employees in every
// summary, whatever the window's filter or chosen employee says; an
// employee with a missing name part is still listed.
TEST_F(Resumenes, RestrictedLoginSeesOnlyHisEmployees)
{
    empleado(1, {{QStringLiteral("ClaveDepartamento"), 1}, {QStringLiteral("ApellidoMaterno"), QVariant()}});
    empleado(2, {{QStringLiteral("ClaveDepartamento"), 2}});
    for (int clave : {1, 2}) {
        asistencia(clave, at(2026, 3, 2), {{QStringLiteral("MinutosTrabajados"), 60}, {QStringLiteral("Retardo"), 20}});
        incidencia(clave, QDate(2026, 3, 2), "A", 5);
    }
    core::LoginState login;
    login.iClaveDepartamentoUsuario = 1;
    for (const ResumenDef& d : resumenes()) {
        for (bool casilla : {false, true}) {
            SCOPED_TRACE(d.clase.toStdString() + (casilla ? " marcada" : ""));
            Consulta c = rango(QDate(2026, 3, 1), QDate(2026, 3, 31), casilla);
            auto f = corre(d.tipo, c, login);
            ASSERT_EQ(f.size(), 1u);
            EXPECT_EQ(f[0].value(QStringLiteral("CLAVEEMPLEADO")).toInt(), 1);
            EXPECT_EQ(f[0].value(QStringLiteral("NOMBRE")).toString().trimmed(), QStringLiteral("EMPLEADO1 P"));
            c.filtro.filtro.fClaveDepartamento = 2;
            for (const QVariantMap& r : corre(d.tipo, c, login))
                EXPECT_EQ(r.value(QStringLiteral("CLAVEEMPLEADO")).toInt(), 1);
            c.filtro.filtro.fClaveDepartamento = 0;
            c.filtro.fClaveEmpleado = 2;
            EXPECT_TRUE(corre(d.tipo, c, login).empty());
            EXPECT_EQ(corre(d.tipo, c).size(), 1u);   // unrestricted: the chosen employee
        }
    }
}

// Each summary loads through the frame without a chosen period, and its
// built-in template prints the grid's texts (read back from the PDF).
TEST_F(Resumenes, PrintedSummariesShowTheGridTexts)
{
    empleado(1);
    empleado(2);
    asistencia(1, at(2026, 3, 2), {{QStringLiteral("MinutosTrabajados"), 485}, {QStringLiteral("TiempoExtraAutorizado"), 485},
                                   {QStringLiteral("Retardo"), 12}, {QStringLiteral("Tolerancia"), 10}});
    for (int i = 0; i < 10; ++i)
        asistencia(2, at(2026, 3, 3 + i), {{QStringLiteral("MinutosTrabajados"), 610},
                                           {QStringLiteral("TiempoExtraAutorizado"), 610}});
    incidencia(2, QDate(2026, 3, 4), "A", 13);
    test::ServicesFixture fx(testDb(), QStringLiteral("impresos"));
    struct Caso {
        Resumen tipo;
        QStringList textos;
    };
    const Caso casos[] = {
        {Resumen::TiempoLaborado, {"Resumen de Tiempo Laborado", "Total de Horas", "08:05", "101:40", "10:10"}},
        {Resumen::TiempoExtra, {"Resumen de Tiempo Extra", "08:05", "101:40"}},
        {Resumen::Puntualidad, {"Resumen de Puntualidad", "Número de", "0.03"}},
        {Resumen::Incidencias, {"Resumen de Incidencias", "FINJ", "Falta injusti"}},
    };
    for (const Caso& c : casos) {
        const ResumenDef& d = resumen(c.tipo);
        SCOPED_TRACE(d.clase.toStdString());
        MarcoReporte marco(miembroResumen(c.tipo), db(), fx.state, fx.log);
        marco.filtro.NumPeriodo = 0;   // "Período: 0 Semanal": a summary loads all the same
        marco.filtro.FechaINI = QDate(2026, 3, 1);
        marco.filtro.FechaFIN = QDate(2026, 3, 31);
        grid::GridModel model;
        model.setColumns(marco.miembro().grid.columns);
        ASSERT_TRUE(marco.OpenDataRegistros(model));
        ASSERT_EQ(marco.miembro().plantillas.size(), 1);
        EXPECT_EQ(marco.miembro().plantillas[0].clave, d.claveReporte);
        auto tmpl = std::make_shared<report::ReportTemplate>();
        QString error;
        ASSERT_TRUE(tmpl->parse(report::builtinTemplate(d.plantilla), &error)) << error.toStdString();
        const report::RenderedReport r = report::renderReport(tmpl, marco.reportData(model, QStringLiteral("EMPRESA")));
        EXPECT_TRUE(r.warnings.isEmpty()) << r.warnings.join(QLatin1Char('\n')).toStdString();
        const QString pdf = QDir(test::tempDir(QStringLiteral("pdf"))).filePath(d.clase + QStringLiteral(".pdf"));
        ASSERT_TRUE(report::exportPdf(r, pdf, d.caption, &error)) << error.toStdString();
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString texto = QString::fromUtf8(p.readAllStandardOutput());
        for (const QString& t : c.textos)
            EXPECT_TRUE(texto.contains(t)) << t.toStdString() << "\n" << texto.toStdString();
    }
}

} // namespace
