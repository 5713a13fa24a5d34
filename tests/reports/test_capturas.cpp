// The demo company in the attendance report: its rows classified by the
// report's rules; with TARVEX_SCREENSHOT_DIR set, the window, the preview of
// the general template and the Quenmar list as LibreOffice prints it, as
// pictures for the documentation.
#include "attendance/engine/scenario.h"
#include "attendance/logic/escenario_control.h"
#include "core/logic/login_state.h"
#include "platform/grid/gridview.h"
#include "platform/report/commands.h"
#include "platform/report/widgets/preview.h"
#include "reports/ui/reporte_asistencia_window.h"
#include "tests/support/demo.h"
#include "tests/support/services_fixture.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

using namespace tarvex;

// Fills a fresh database with the demo company, opens the attendance window on it for the last
// week and counts the resulting rows by their Status text. An ordinary run ends there; the picture
// half starts only when the environment variable is set. That half reuses the grid model already
// loaded, so the window, the preview and the spreadsheet show the same rows. It also needs soffice
// and pdftoppm, since the spreadsheet goes from xls to pdf to png.
TEST(Capturas, DemoCompanyInTheAttendanceReport)
{
    auto t = test::TestDatabase::create(QStringLiteral("demo"));
    ASSERT_TRUE(t);
    QString error;
    ASSERT_TRUE(test::cargaDemo(*t, {}, &error)) << error.toStdString();

    test::ServicesFixture fx(*t, QStringLiteral("demo"));
    fx.state.sTarvexs = core::allRights();
    fx.state.sRazonSocial = QStringLiteral("Manufacturas del Bajío, S.A. de C.V.");
    ASSERT_TRUE(fx.connection.ConnectDB());
    reports::ReporteAsistenciaWindow w(*fx.services);
    w.FormCreate();
    // Both ends are included, so seven days back through today is eight dates: with today on the
    // 20th, the 13th to the 20th. That is the 8 in the row count below. A null QTime beside a
    // valid date means midnight.
    w.TraeFechasPeriodo(QDateTime(QDate::currentDate().addDays(-7), QTime()), QDateTime(QDate::currentDate(), QTime()));
    w.TraePeriodo(50, QStringLiteral("Período: 50 Semanal"));
    w.btnRefreshClick();
    const grid::GridModel& m = w.modelo();
    ASSERT_EQ(m.sourceRowCount() >= 30 * 8, true);
    QMap<QString, int> estados;
    for (int r = 0; r < m.sourceRowCount(); ++r)
        ++estados[m.value(r, QStringLiteral("Status")).toString()];
    // Hired long ago: no day reads "¿Fecha de Contratación?"; today has no status yet.
    for (const char* s : {"Asistencia", "Descanso", "Falta", "Vacaciones"})
        EXPECT_GT(estados.value(QString::fromUtf8(s)), 0) << s;
    // value() gives 0 for a text that no row carried, so an absent key passes here and fails the
    // checks above.
    EXPECT_EQ(estados.value(QStringLiteral("¿Fecha de Contratación?")), 0);

    const QString dir = qEnvironmentVariable("TARVEX_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    w.resize(1360, 740);
    w.show();
    // Runs the pending layout and paint events before the window is grabbed. The target directory
    // must already exist, as saving a pixmap does not create it.
    QApplication::processEvents();
    w.grab().save(QDir(dir).filePath(QStringLiteral("reporte-asistencia.png")));

    // The general template's preview.
    auto tmpl = std::make_shared<report::ReportTemplate>();
    ASSERT_TRUE(tmpl->parse(report::builtinTemplate(QStringLiteral(":/reports/asistencia_normal.fr3")), &error));
    auto rendered = std::make_shared<report::RenderedReport>(
        report::renderReport(tmpl, w.marco().reportData(m, fx.state.sRazonSocial)));
    report::ReportPreview p(rendered, QStringLiteral("Normal"), fx.dialogs, fx.boxes);
    p.resize(1000, 740);
    p.show();
    QApplication::processEvents();
    p.grab().save(QDir(dir).filePath(QStringLiteral("reporte-asistencia-preview.png")));

    // The Quenmar list as LibreOffice prints it (first page).
    const QString xls = QDir(test::tempDir(QStringLiteral("capturas"))).filePath(QStringLiteral("quenmar.xls"));
    QString e2;
    // The dates come from the window's own editors, so the list covers the range the window holds.
    ASSERT_TRUE(reports::libroQuenmar(m, 0, w.dtFechaINI->date(), w.dtFechaFIN->date(), QDateTime::currentDateTime())
                    .save(xls, &e2));
    QProcess lo;
    lo.start(QStringLiteral("soffice"), {QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                                        QStringLiteral("--outdir"), QFileInfo(xls).absolutePath(), xls});
    ASSERT_TRUE(lo.waitForFinished(180000));
    // soffice keeps the base name when it converts, so quenmar.xls becomes quenmar.pdf in the same
    // directory.
    const QString pdf = QFileInfo(xls).absolutePath() + QStringLiteral("/quenmar.pdf");
    QProcess ppm;
    // -singlefile leaves the page number out of the name and pdftoppm adds .png itself, so the
    // path is given without an extension.
    ppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                                          QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                          QStringLiteral("1"), QStringLiteral("-singlefile"), pdf,
                                          QDir(dir).filePath(QStringLiteral("reporte-asistencia-quenmar"))});
    ASSERT_TRUE(ppm.waitForFinished(60000));
}
