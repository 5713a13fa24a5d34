// The vacation-rule and audit-trail listings: which rows each lists (a rule
// without rows, a row without its rule, a rule key of four digits), the
// audit trail's date range as the window's two dates give it at refresh,
// and the names of the logins.
#include "core/ui/window_factory.h"
#include "dialogs/gridreport/logic/reportes_pequenos.h"
#include "dialogs/gridreport/ui/reportes_pequenos_windows.h"
#include "platform/grid/gridview.h"
#include "shared/db/numbering.h"
#include "tests/dialogs/gridreport_fixture.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace tarvex;
using namespace tarvex::gridreport;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Every row as "c1|c2|..." of the shown texts, hidden columns included.
QStringList filas(const grid::GridModel& m)
{
    QStringList out;
    for (int r = 0; r < m.sourceRowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m.columns().size(); ++c)
            cells << m.displayText(r, c);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

class ReportesPequenosTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_db = test::TestDatabase::create(QStringLiteral("pequenos")).release();
        db::Session& s = s_db->session();
        for (const char* t : {"ReglaVacacionalDetalle", "ReglaVacacionalMaestro", "Bitacora", "UsuariosSistema"})
            test::execOrFail(s, QStringLiteral("DELETE FROM ") + QLatin1String(t));
        const QString m = QStringLiteral("INSERT INTO ReglaVacacionalMaestro (ClaveRegla, DescripcionRegla) VALUES (?, ?)");
        test::execOrFail(s, m, {1, QStringLiteral("Ley")});
        test::execOrFail(s, m, {3, QStringLiteral("Sin años")});
        test::execOrFail(s, m, {1000, QStringLiteral("Directivos")});
        const QString d = QStringLiteral("INSERT INTO ReglaVacacionalDetalle (ClaveRegla, Antiguedad, Dias) VALUES (?, ?, ?)");
        test::execOrFail(s, d, {1, 2, 14});
        test::execOrFail(s, d, {1, 1, 12});
        test::execOrFail(s, d, {9, 1, 6});
        test::execOrFail(s, d, {1000, 1, 20});

        // The audit rows with the times and logins of the case: the
        // numbering trigger (which stamps the login and time) is set aside.
        test::execOrFail(s, QStringLiteral("ALTER TRIGGER ") + QLatin1String(db::kNumeracionBitacora.trigger)
                                + QStringLiteral(" INACTIVE"));
        test::execOrFail(s, QStringLiteral("INSERT INTO UsuariosSistema (Login, Password, Nivel, Nombre, ApellidoPaterno, "
                                           "ApellidoMaterno) VALUES ('ANA', 'x', 1, 'Ana', 'Ruiz', NULL)"));
        const QString b = QStringLiteral(
            "INSERT INTO Bitacora (NumEvento, Login, ClaveConcepto, Referencia, FechaEvento) VALUES (?, ?, ?, ?, ?)");
        test::execOrFail(s, b, {1, QStringLiteral("ANA"), 100, QStringLiteral("Entrada"), QDateTime(QDate(2026, 12, 16), QTime(23, 59, 59, 999))});
        test::execOrFail(s, b, {2, QStringLiteral("ANA"), 1, QStringLiteral("Clave: 5"), QDateTime(QDate(2026, 12, 17), QTime(0, 0, 0, 1))});
        test::execOrFail(s, b, {3, QStringLiteral("PEDRO"), 101, QString(), QDateTime(QDate(2026, 12, 17), QTime(18, 30))});
        test::execOrFail(s, b, {4, QStringLiteral("ANA"), 100, QString(), QDateTime(QDate(2026, 12, 18), QTime(0, 0, 0, 0))});
    }
    static void TearDownTestSuite()
    {
        delete s_db;
        s_db = nullptr;
    }

    static test::TestDatabase* s_db;
};

test::TestDatabase* ReportesPequenosTest::s_db = nullptr;

} // namespace

TEST_F(ReportesPequenosTest, VacationRules)
{
    const GridReportDef def = reporteReglasVacacionales();
    grid::GridModel model;
    model.setColumns(def.columns);
    auto env = test::servicesForThisTest(*s_db);
    ASSERT_TRUE(OpenDataRegistros(s_db->session(), env->log, def, {}, model));
    // A rule without rows is not listed; a row without its rule has an
    // empty rule; the four-digit key keeps its digits.
    EXPECT_EQ(filas(model), (QStringList{"1|12|1 Ley", "2|14|1 Ley", "1|6|", "1|20|1000 Directivos"}));
    EXPECT_EQ(test::visibleCaptions(model), (QStringList{"Antiguedad ", "Días "}));
    EXPECT_EQ(groupingColumns(def), QList<int>{2});
}

TEST_F(ReportesPequenosTest, AuditTrailWindow)
{
    auto env = test::servicesForThisTest(*s_db);
    auto* w = new TfraReporteBitacora(*env->services);
    std::unique_ptr<TfraReporteBitacora> guard(w);
    w->abre();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Reporte Bitácora"));
    EXPECT_EQ(w->dtFechaINI->date(), QDate(2026, 12, 17));
    EXPECT_EQ(w->dtFechaFIN->date(), QDate(2026, 12, 17));
    const grid::GridModel& m = w->gcRegistros->model();
    EXPECT_EQ(test::visibleCaptions(m), (QStringList{"ID", "Login ", "Nombre", "Fecha Evento", "Clave Concepto",
                                                     "Descripción", "Referencia "}));
    // Today from 00:00:00.001 to 23:59:59.999; a login without a system
    // user has no name; a user with an empty name part keeps his name.
    ASSERT_EQ(filas(m).size(), 2) << test::text(filas(m));
    EXPECT_EQ(m.displayText(0, 0), QStringLiteral("2"));
    EXPECT_EQ(m.displayText(0, 2), QStringLiteral("Ana Ruiz "));
    EXPECT_FALSE(m.displayText(0, 5).isEmpty()) << "the concept's description";
    EXPECT_EQ(m.displayText(1, 0), QStringLiteral("3"));
    EXPECT_EQ(m.displayText(1, 2), QString());

    // Dates take effect at refresh only.
    w->dtFechaINI->setDate(QDate(2026, 12, 16));
    w->dtFechaFIN->setDate(QDate(2026, 12, 18));
    EXPECT_EQ(m.sourceRowCount(), 2);
    QTest::mouseClick(w->btnRefresh, Qt::LeftButton);
    EXPECT_EQ(m.sourceRowCount(), 4);
    EXPECT_TRUE(env->boxes.messages.isEmpty());
    // A first date after the last is refused before reading: the list stays.
    w->dtFechaINI->setDate(QDate(2026, 12, 18));
    w->dtFechaFIN->setDate(QDate(2026, 12, 17));
    QTest::mouseClick(w->btnRefresh, Qt::LeftButton);
    EXPECT_EQ(m.sourceRowCount(), 4);
    EXPECT_EQ(env->boxes.texts(), QStringList{QStringLiteral("La fecha inicial no puede ser posterior a la fecha final")});
    // A range without rows says so.
    env->boxes.messages.clear();
    w->dtFechaINI->setDate(QDate(2001, 1, 1));
    w->dtFechaFIN->setDate(QDate(2001, 1, 31));
    QTest::mouseClick(w->btnRefresh, Qt::LeftButton);
    EXPECT_EQ(m.sourceRowCount(), 0);
    EXPECT_EQ(env->boxes.texts(), QStringList{QStringLiteral("No hay registros")});
}

TEST_F(ReportesPequenosTest, WindowsByTheirClasses)
{
    auto env = test::servicesForThisTest(*s_db);
    for (const char* cls : {"TfrmReporteReglasVacacionales", "TfraReporteBitacora"}) {
        const core::WindowFactory factory = core::windowFactory(QString::fromLatin1(cls));
        ASSERT_TRUE(factory) << cls;
        std::unique_ptr<QWidget> w(factory(*env->services, nullptr));
        EXPECT_EQ(w->objectName(), QString::fromLatin1(cls));
    }
}

// The demo company's database: the seeded vacation rules and the audit rows
// of a session (login, a change, logout) listed today. Pictures for the
// documentation when TARVEX_SCREENSHOT_DIR names a folder.
TEST(ReportesPequenosDemo, SeededRulesAndTodaysAudit)
{
    auto t = test::TestDatabase::create(QStringLiteral("demo"));
    ASSERT_TRUE(t);
    db::Session& s = t->session();
    test::ServicesFixture fx(*t, QStringLiteral("demo"));
    ASSERT_TRUE(fx.connection.ConnectDB());
    fx.state.iBitacora = 1;
    fx.audit.RegBitacora(100, QStringLiteral("Ingresó al Sistema"));
    fx.audit.RegBitacora(1, QStringLiteral("Clave: 31"));
    fx.audit.RegBitacora(101, QStringLiteral("Salió del Sistema"));

    std::unique_ptr<GridReportWindow> reglas(abreGridReport(reporteReglasVacacionales(), *fx.services, nullptr));
    const int detalle = s.scalar(QStringLiteral("SELECT COUNT(*) FROM ReglaVacacionalDetalle")).toInt();
    ASSERT_GT(detalle, 0);
    EXPECT_EQ(reglas->gcRegistros->model().sourceRowCount(), detalle);

    const QDate hoy = s.scalar(QStringLiteral("SELECT CURRENT_DATE FROM RDB$DATABASE")).toDate();
    TfraReporteBitacora bitacora(*fx.services);
    bitacora.abre();
    bitacora.dtFechaINI->setDate(hoy);
    bitacora.dtFechaFIN->setDate(hoy);
    bitacora.btnRefreshClick();
    const grid::GridModel& m = bitacora.gcRegistros->model();
    ASSERT_EQ(m.sourceRowCount(), 3);
    EXPECT_EQ(m.displayText(2, m.columnIndex(QStringLiteral("DescripcionConcepto"))), QStringLiteral("Salió del Sistema"));
    EXPECT_EQ(m.displayText(2, m.columnIndex(QStringLiteral("Login"))).trimmed(), t->settings().user);

    const QString dir = qEnvironmentVariable("TARVEX_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    reglas->resize(700, 560);
    reglas->show();
    reglas->gcRegistros->expandAll();
    bitacora.resize(1300, 400);
    bitacora.show();
    QApplication::processEvents();
    reglas->grab().save(QDir(dir).filePath(QStringLiteral("reporte-reglas-vacacionales.png")));
    bitacora.grab().save(QDir(dir).filePath(QStringLiteral("reporte-bitacora.png")));
}
