/*
 * Runs report templates through the whole path: XML is parsed, renderReport lays it out against a
 * ReportData into pages of draw items, and exportPdf writes those pages to a file whose text is
 * read back. Tests look at the laid-out items where position, order or text matters, and at the
 * PDF or a rasterised page where the final output matters. Beyond plain layout they cover page
 * totals, aggregates, limits on pages, memory and warnings, failed writes and cancellation.
 * Dimensions in the templates are millimetres.
 */
#include "report_fixtures.h"
#include "tests/support/files.h"
#include "shared/tools.h"
#include "tests/support/testdb.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <csignal>
#include <sys/resource.h>

using namespace tarvex::report;
using namespace tarvex::report::test;

namespace {

QString pdfPath(const QString& name)
{
    return QDir(tarvex::test::tempDir(QStringLiteral("pdf"))).filePath(name);
}

// Collapses runs of blanks so layout spacing does not matter.
QString squeeze(const QString& s)
{
    return s.simplified();
}

} // namespace

// Three departments of 40 rows each. Keys run on from 100 to 219 across the groups, while the
// dates and the delays of 10 to 49 minutes start again in each department.
TEST(Render, ListReportToPdfShowsFieldsVariablesGroupsAndPageNumbers)
{
    const auto tmpl = parsed(listTemplate());
    const ReportData data =
        punctualityData({QStringLiteral("Compras"), QStringLiteral("Ventas"), QStringLiteral("Almacén")}, 40);
    const RenderedReport r = renderReport(tmpl, data);
    EXPECT_TRUE(r.warnings.isEmpty()) << r.warnings.join(u'\n').toStdString();
    ASSERT_GE(r.pages.size(), 3);

    const QString file = pdfPath(QStringLiteral("puntualidad.pdf"));
    QString err;
    ASSERT_TRUE(exportPdf(r, file, QStringLiteral("Reporte de Puntualidad"), &err)) << err.toStdString();
    const QStringList pages = pdfPages(file);
    // Pages are compared one to one from here on, so the PDF must have exactly as many as the
    // layout.
    ASSERT_EQ(pages.size(), r.pages.size());
    const QString n = QString::number(pages.size());
    for (int i = 0; i < pages.size(); ++i) {
        const QString text = squeeze(pages[i]);
        SCOPED_TRACE(i);
        // Page header and column header on every page, page footer with the total.
        EXPECT_TRUE(text.contains(QStringLiteral("Reporte de Puntualidad")));
        EXPECT_TRUE(text.contains(QStringLiteral("Industrias Norte SA de CV")));
        EXPECT_TRUE(text.contains(QStringLiteral("Tarvex Ver 3.1.0.1")));
        EXPECT_TRUE(text.contains(QStringLiteral("Fecha Clave Nombre Retardo")));
        EXPECT_TRUE(text.contains(QStringLiteral("Pág.: %1 de %2").arg(i + 1).arg(n))) << text.right(200).toStdString();
    }
    // Rows of one group may fall on different pages, so the checks below search the text of the
    // whole document.
    const QString all = squeeze(pages.join(u' '));
    // Fields with their display formats; names trimmed by the expression.
    EXPECT_TRUE(all.contains(QStringLiteral("05/01/2026 100 Empleado 100 00:10")));
    EXPECT_TRUE(all.contains(QStringLiteral("13/02/2026 219 Empleado 219 00:49")));
    // Group headers with their own counts, group footers with their sums
    // (10..49 minutes = 1180 = 19:40), the summary over everything.
    for (const char* dep : {"Compras", "Ventas", "Almacén"}) {
        EXPECT_TRUE(all.contains(QStringLiteral("Departamento: %1 (40 registros)").arg(QString::fromUtf8(dep))));
        EXPECT_TRUE(all.contains(QStringLiteral("Total %1: 19:40").arg(QString::fromUtf8(dep)))) << dep;
    }
    // Three departments of 1180 minutes make 3540 minutes, which is 59 hours.
    EXPECT_TRUE(all.contains(QStringLiteral("Total general: 59:00")));
    // Order: each group footer comes right after its last row, before the next group.
    EXPECT_LT(all.indexOf(QStringLiteral("Total Compras")), all.indexOf(QStringLiteral("Departamento: Ventas")));
    // Empleado 139 is the last of the first 40 rows, which start at 100, so its place before the
    // total shows that the footer did not come early.
    EXPECT_LT(all.indexOf(QStringLiteral("Empleado 139")), all.indexOf(QStringLiteral("Total Compras")));
}

TEST(Render, BandsNeverCrossThePageFooter)
{
    const auto tmpl = parsed(listTemplate());
    const RenderedReport r = renderReport(tmpl, punctualityData({QStringLiteral("Uno")}, 300));
    // The footer occupies the lowest part of the printable area, so body items have to end at or
    // above this height.
    const double footerTop = tmpl->printableRect().bottom() - tmpl->pageFooter.height;
    int rows = 0;
    for (const auto& page : r.pages) {
        for (const auto& it : page.items) {
            // A drawn item points to the template object it came from. Comparing source lines with
            // the first and last footer objects skips the footer's own items, which lie below the
            // boundary by design.
            if (it.object->sourceLine == tmpl->pageFooter.objects.first().sourceLine
                || it.object->sourceLine == tmpl->pageFooter.objects.last().sourceLine)
                continue;
            // The small tolerance absorbs floating-point error from adding up band heights.
            EXPECT_LE(it.rect.bottom(), footerTop + 1e-6);
            if (it.text.startsWith(QStringLiteral("Empleado")))
                ++rows;
        }
    }
    EXPECT_EQ(rows, 300);   // nothing lost at page breaks
}

TEST(Render, GroupHeadersNeverEndAPage)
{
    const auto tmpl = parsed(listTemplate());
    const QStringList deps = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                              QStringLiteral("E")};
    int pagesSeen = 0;
    // Changing the number of rows per department shifts where the group headers fall, so over the
    // 60 layouts they meet page ends at many different offsets.
    for (int perDept = 1; perDept <= 60; ++perDept) {
        const RenderedReport r = renderReport(tmpl, punctualityData(deps, perDept));
        pagesSeen += int(r.pages.size());
        for (int p = 0; p < r.pages.size(); ++p) {
            // The last item above the page footer's two objects.
            const auto& items = r.pages[p].items;
            // The footer contributes the last two items of a page, so a third is needed before
            // there is a body item at size() - 3 to look at.
            ASSERT_GE(items.size(), 3);
            const QString lastBody = items[items.size() - 3].text;
            EXPECT_FALSE(lastBody.startsWith(QStringLiteral("Departamento:")))
                << perDept << " por departamento, página " << p + 1;
        }
    }
    // Sixty single-page reports would add up to only 60, so a larger sum proves that some reports
    // did break across pages and the check above had page ends to work on.
    EXPECT_GT(pagesSeen, 60);
}

// The detail filter is evaluated for each master row, and its header and footer print only when
// some row passes. Line restarts at 1 for each master, and Count() in the detail footer covers
// that master's rows alone.
TEST(Render, MasterDetailPrintsEachMastersOwnRows)
{
    const QByteArray xml = R"(<TarvexReport version="1" page="A4">
  <MasterData dataset="Empleados" height="7">
    <Text left="0" top="0" width="100" height="7" bold="true">Empleado [Clave] [Nombre]</Text>
    <DetailData dataset="Checadas" filter="Checadas.ClaveEmpleado = Empleados.Clave" height="5">
      <Header height="5"><Text left="5" top="0" width="100" height="5">Checadas de [Empleados.Nombre]</Text></Header>
      <Text left="5" top="0" width="60" height="5" format="datetime:dd/MM/yyyy hh:mm">[Line]. [Hora]</Text>
      <Footer height="5"><Text left="5" top="0" width="100" height="5">[Count()] checadas</Text></Footer>
    </DetailData>
  </MasterData>
</TarvexReport>)";
    ReportData data;
    Dataset emp(QStringLiteral("Empleados"), {QStringLiteral("Clave"), QStringLiteral("Nombre")});
    emp.addRow({1, QStringLiteral("Ana")});
    emp.addRow({2, QStringLiteral("Beto")});
    emp.addRow({3, QStringLiteral("Carla")});
    data.addDataset(emp);
    Dataset ch(QStringLiteral("Checadas"), {QStringLiteral("ClaveEmpleado"), QStringLiteral("Hora")});
    // The two rows of employee 3 surround the row of employee 1, so a detail that merely read on
    // from the last position would print wrong rows. Rows that match keep their dataset order:
    // 08:00 before 18:02.
    ch.addRow({3, QDateTime(QDate(2026, 2, 1), QTime(8, 0))});
    ch.addRow({1, QDateTime(QDate(2026, 2, 1), QTime(9, 5))});
    ch.addRow({3, QDateTime(QDate(2026, 2, 1), QTime(18, 2))});
    data.addDataset(ch);

    const RenderedReport r = renderReport(parsed(xml), data);
    ASSERT_EQ(r.pages.size(), 1);
    QStringList lines;
    for (const auto& it : r.pages[0].items)
        lines << it.text;
    // The items are expected in print order. The datetime format shapes Hora but leaves the line
    // number as it is, giving "1. 01/02/2026 09:05".
    const QStringList expected = {
        QStringLiteral("Empleado 1 Ana"), QStringLiteral("Checadas de Ana"), QStringLiteral("1. 01/02/2026 09:05"),
        QStringLiteral("1 checadas"),
        QStringLiteral("Empleado 2 Beto"),   // no punches: no header, no footer
        QStringLiteral("Empleado 3 Carla"), QStringLiteral("Checadas de Carla"), QStringLiteral("1. 01/02/2026 08:00"),
        QStringLiteral("2. 01/02/2026 18:02"), QStringLiteral("2 checadas"),
    };
    EXPECT_EQ(lines, expected);
}

TEST(Render, PicturesFromJpegFieldsAndBarcodes)
{
    const QByteArray xml = R"(<TarvexReport version="1" page="100x100" margins="0">
  <MasterData dataset="Fotos" height="50">
    <Picture left="0" top="0" width="30" height="40" source="Foto" frame="all"/>
    <Barcode left="40" top="0" width="50" height="30" value="'EMP' + Clave" show-text="true"/>
  </MasterData>
</TarvexReport>)";
    ReportData data;
    Dataset d(QStringLiteral("Fotos"), {QStringLiteral("Clave"), QStringLiteral("Foto")});
    d.addRow({1, jpegOf(QColor(220, 20, 20))});
    d.addRow({2, jpegOf(QColor(20, 20, 220))});
    // The third row falls on the second page, so the unreadable picture cannot disturb the colours
    // sampled on the first.
    d.addRow({3, QByteArray("esto no es un JPEG")});
    data.addDataset(d);
    const RenderedReport r = renderReport(parsed(xml), data);
    ASSERT_EQ(r.pages.size(), 2);   // two 50 mm rows per 100 mm page
    ASSERT_EQ(r.warnings.size(), 1);   // the broken picture, reported once, no crash
    EXPECT_TRUE(r.warnings[0].contains(QStringLiteral("imagen")));

    const QImage page = pageImage(r, 0, 72);
    // At 72 dpi a millimetre is about 2.83 pixels, and the factor turns template positions into
    // pixel positions.
    const double dpm = 72 / 25.4;
    // The picture box is 30 by 40 mm, so (15, 20) is its centre. The second row starts 50 mm
    // lower, which puts its centre at 70.
    const QColor first = page.pixelColor(int(15 * dpm), int(20 * dpm));
    const QColor second = page.pixelColor(int(15 * dpm), int(70 * dpm));
    // The limits are loose because JPEG compression and scaling shift colours a little from the
    // 220 and 20 that were stored.
    EXPECT_GT(first.red(), 180);
    EXPECT_LT(first.blue(), 80);
    EXPECT_GT(second.blue(), 180);
    EXPECT_LT(second.red(), 80);

    // Code 128 of "EMP1": bars inside the upper three quarters of its box, the caption below.
    const DrawItem* code = nullptr;
    // Takes the first barcode of the page, which belongs to the row with Clave 1. The pointer
    // refers into r, so r has to outlive it.
    for (const auto& it : r.pages[0].items)
        if (it.object->kind == ReportObject::Barcode && !code)
            code = &it;
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->text, QStringLiteral("EMP1"));
    EXPECT_GE(code->bars.size(), 10);
    // The box runs from 40 to 90 mm across and is 30 mm high. Three quarters of that height is
    // 22.5 mm, and the caption takes the rest.
    for (const QRectF& b : code->bars) {
        EXPECT_GE(b.left(), 40 - 1e-6);
        EXPECT_LE(b.right(), 90 + 1e-6);
        EXPECT_LE(b.bottom(), 22.5 + 1e-6);
    }
    // Samples one pixel row 10 mm down, well inside the bars, and counts the dark columns among
    // roughly 142. This shows that the bars are painted and not just computed.
    int dark = 0;
    for (int x = int(40 * dpm); x < int(90 * dpm); ++x)
        if (page.pixelColor(x, int(10 * dpm)).lightness() < 60)
            ++dark;
    EXPECT_GT(dark, 20);
}

TEST(Render, StretchingBandGrowsWithWrappedTextAndUnknownNamesWarnOnce)
{
    const QByteArray xml = R"(<TarvexReport version="1" page="A4">
  <MasterData dataset="Notas" height="6" stretch="true">
    <Text left="0" top="0" width="40" height="6" wrap="true">[Texto] [NoExiste]</Text>
  </MasterData>
</TarvexReport>)";
    ReportData data;
    Dataset d(QStringLiteral("Notas"), {QStringLiteral("Texto")});
    d.addRow({QStringLiteral("corta")});
    // Repeated four times, this text cannot fit on one line of a 40 mm box, so the band has to
    // grow from its 6 mm.
    d.addRow({QString(QStringLiteral("una nota bastante larga que ocupa varios renglones ")).repeated(4)});
    d.addRow({QStringLiteral("final")});
    data.addDataset(d);
    const RenderedReport r = renderReport(parsed(xml), data);
    ASSERT_EQ(r.pages.size(), 1);
    const auto& items = r.pages[0].items;
    ASSERT_EQ(items.size(), 3);
    EXPECT_NEAR(items[0].rect.height(), 6, 1e-6);
    EXPECT_GT(items[1].rect.height(), 12);
    // The row after the grown one has to start where that one ends; at fixed 6 mm steps the two
    // would overlap.
    EXPECT_NEAR(items[2].rect.top(), items[1].rect.bottom(), 1e-6);
    // NoExiste is looked up for three rows, yet the warning appears once.
    EXPECT_EQ(r.warnings, QStringList{QStringLiteral("Nombre desconocido \"NoExiste\"")});
}

// A sheet of several pages: each band marked new-page opens its own page,
// except on a page that holds nothing yet; an empty list opens none.
TEST(Render, NewPageBandsStartTheirOwnPage)
{
    // Uno asks for a new page but the first is still empty, so it stays there. Dos opens page 2,
    // the list without rows opens none, and Dos y medio joins Dos, which gives page 2 its two
    // items. Tres opens page 3.
    const QByteArray xml = R"(<TarvexReport version="1" page="Letter">
  <MasterData height="20" new-page="true"><Text left="0" top="0" width="50" height="5">Uno</Text></MasterData>
  <MasterData height="20" new-page="true"><Text left="0" top="0" width="50" height="5">Dos</Text></MasterData>
  <MasterData dataset="Vacio" height="5" new-page="true"><Text left="0" top="0" width="50" height="5">[X]</Text></MasterData>
  <MasterData height="20"><Text left="0" top="0" width="50" height="5">Dos y medio</Text></MasterData>
  <MasterData height="20" new-page="true"><Text left="0" top="0" width="50" height="5">Tres</Text></MasterData>
</TarvexReport>)";
    ReportData data;
    data.addDataset(Dataset(QStringLiteral("Vacio"), {QStringLiteral("X")}));
    const RenderedReport r = renderReport(parsed(xml), data);
    ASSERT_EQ(r.pages.size(), 3);
    EXPECT_EQ(r.pages.at(0).items.size(), 1);
    EXPECT_EQ(r.pages.at(1).items.size(), 2);
    EXPECT_EQ(r.pages.at(2).items.first().text, QStringLiteral("Tres"));
}

TEST(Render, LandscapeAndEmptyData)
{
    const QByteArray xml = R"(<TarvexReport version="1" page="Letter" orientation="landscape">
  <ReportTitle height="10"><Text left="0" top="0" width="100" height="10">Sin datos</Text></ReportTitle>
  <MasterData dataset="Vacio" height="5"><Text left="0" top="0" width="50" height="5">[X]</Text></MasterData>
  <PageFooter height="6"><Text left="0" top="0" width="100" height="6">Pág.: [Page] de [TotalPages]</Text></PageFooter>
</TarvexReport>)";
    ReportData data;
    data.addDataset(Dataset(QStringLiteral("Vacio"), {QStringLiteral("X")}));
    const RenderedReport r = renderReport(parsed(xml), data);
    // Letter is 215.9 by 279.4 mm, and landscape swaps the sides.
    EXPECT_EQ(r.pageSize, QSizeF(279.4, 215.9));
    ASSERT_EQ(r.pages.size(), 1);
    const QString file = pdfPath(QStringLiteral("vacio.pdf"));
    // The caller may pass a null error pointer when it does not want the message.
    ASSERT_TRUE(exportPdf(r, file, QString(), nullptr));
    const QString text = squeeze(pdfPages(file).join(u' '));
    // The title and the page footer print even though the dataset has no rows, and the row band
    // leaves no trace in the text.
    EXPECT_EQ(text, QStringLiteral("Sin datos Pág.: 1 de 1"));
    QProcess info;
    // Needs the external pdfinfo program on the machine. It reports the page size in points: 11 by
    // 8.5 inches are 792 by 612.
    info.start(QStringLiteral("pdfinfo"), {file});
    info.waitForFinished();
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QStringLiteral("792 x 612")));
}

TEST(Render, RunawayReportStopsAtThePageLimitWithAWarning)
{
    // A band 250 mm high leaves no room for a second one on an A4 page, so ten rows would take ten
    // pages.
    const QByteArray xml = R"(<TarvexReport version="1" page="A4">
  <MasterData dataset="Filas" height="250"><Text left="0" top="0" width="50" height="5">[N]</Text></MasterData>
  <PageFooter height="6"><Text left="0" top="0" width="100" height="6">Pág.: [Page] de [TotalPages#]</Text></PageFooter>
</TarvexReport>)";
    ReportData data;
    Dataset d(QStringLiteral("Filas"), {QStringLiteral("N")});
    for (int i = 0; i < 10; ++i)
        d.addRow({i});
    data.addDataset(d);
    RenderOptions opt;
    opt.maxPages = 3;
    const RenderedReport r = renderReport(parsed(xml), data, opt);
    ASSERT_EQ(r.pages.size(), 3);
    EXPECT_EQ(r.warnings, QStringList{QStringLiteral("El reporte se detuvo en 3 páginas")});
    for (int p = 0; p < 3; ++p) {
        QStringList texts;
        for (const auto& it : r.pages[p].items)
            texts << it.text;
        // Page p holds row p and its footer. The total printed is 3, the pages actually kept, not
        // the ten the data would have needed.
        EXPECT_EQ(texts, (QStringList{QString::number(p), QStringLiteral("Pág.: %1 de 3").arg(p + 1)}));
    }
}

// The page total printed anywhere: in row bands beside fields, Line, Page
// and an aggregate that reads it, and where it decides what is printed (a
// visibility). Each text shows the total of the finished report, in the
// context of the row it was laid out for.
TEST(Render, PageTotalIsTheFinishedReportsWhereverItIsPrinted)
{
    // The row band always has one text with the total; extra adds an object that can make the
    // total affect the layout itself. The expected lists are the item texts of page 1 and page 3.
    struct Case {
        const char* name;
        const char* extra;   // one more object of the row band
        QStringList firstPage, lastPage;
    };
    // In "1:0 1/3 13" the line is 1, N is 0 and the page is 1 of 3. N runs from 0 to 4, so its sum
    // is 10, and adding the 3 pages gives 13.
    const QStringList rows0 = {QStringLiteral("1:0 1/3 13"), QStringLiteral("2:1 1/3 13")};
    const QStringList rows2 = {QStringLiteral("5:4 3/3 13")};
    // The first case uses the total only as text. In the second it decides whether an object
    // shows, and in the third it sits in a wrapping text of a stretching band, where its width
    // could change the height.
    const QVector<Case> cases = {
        {"sólo textos", "", rows0 + QStringList{QStringLiteral("Pág. 1 de 3")},
         rows2 + QStringList{QStringLiteral("Pág. 3 de 3")}},
        {"visibilidad", R"(<Text left="60" top="0" width="50" height="5" visible="TotalPages &gt; 2">[N] de [TotalPages]</Text>)",
         {QStringLiteral("1:0 1/3 13"), QStringLiteral("0 de 3"), QStringLiteral("2:1 1/3 13"), QStringLiteral("1 de 3"),
          QStringLiteral("Pág. 1 de 3")},
         {QStringLiteral("5:4 3/3 13"), QStringLiteral("4 de 3"), QStringLiteral("Pág. 3 de 3")}},
        {"banda que crece", R"(<Text left="60" top="0" width="50" height="5" wrap="true">[TotalPages]</Text>)",
         {QStringLiteral("1:0 1/3 13"), QStringLiteral("3"), QStringLiteral("2:1 1/3 13"), QStringLiteral("3"),
          QStringLiteral("Pág. 1 de 3")},
         {QStringLiteral("5:4 3/3 13"), QStringLiteral("3"), QStringLiteral("Pág. 3 de 3")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray xml = QByteArray(R"(<TarvexReport version="1" page="Letter" margins="10">
  <MasterData dataset="Filas" height="120" stretch="true">
    <Text left="0" top="0" width="50" height="5">[Line]:[N] [Page]/[TotalPages] [Sum(N) + TotalPages]</Text>)")
                               + c.extra + R"(
  </MasterData>
  <PageFooter height="6"><Text left="0" top="0" width="100" height="6">Pág. [Page] de [TotalPages]</Text></PageFooter>
</TarvexReport>)";
        ReportData data;
        Dataset d(QStringLiteral("Filas"), {QStringLiteral("N")});
        for (int i = 0; i < 5; ++i)
            d.addRow({i});
        data.addDataset(d);
        const RenderedReport r = renderReport(parsed(xml), data);
        EXPECT_TRUE(r.warnings.isEmpty()) << r.warnings.join(u'\n').toStdString();
        ASSERT_EQ(r.pages.size(), 3);
        auto texts = [&r](int p) {
            QStringList t;
            for (const auto& it : r.pages[p].items)
                t << it.text;
            return t;
        };
        EXPECT_EQ(texts(0), c.firstPage);
        EXPECT_EQ(texts(2), c.lastPage);
    }
}

// A disk that fills up while the PDF is written: the export reports the
// failure and the file the user chose to replace keeps its old content.
TEST(Render, PdfThatCannotBeWrittenWhollyIsAFailureAndKeepsTheOldFile)
{
    const QByteArray xml = R"(<TarvexReport version="1" page="A4">
  <MasterData dataset="Filas" height="8"><Text left="0" top="0" width="180" height="8">Renglón [N] con texto para llenar la página</Text></MasterData>
</TarvexReport>)";
    ReportData data;
    Dataset d(QStringLiteral("Filas"), {QStringLiteral("N")});
    // Enough rows for a PDF that outgrows the 4 KiB limit set below, so the write has to fail part
    // of the way through.
    for (int i = 0; i < 400; ++i)
        d.addRow({i});
    data.addDataset(d);
    const RenderedReport r = renderReport(parsed(xml), data);
    ASSERT_GT(r.pages.size(), 5);

    const QString file = pdfPath(QStringLiteral("lleno.pdf"));
    const QByteArray old("el reporte de ayer");
    // The old content must be in place before the limit is lowered, so that the check afterwards
    // can tell a kept file from a replaced one.
    tarvex::test::writeFile(file, old);

    // No file of this process may grow beyond 4 KiB for a moment.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Exceeding the file size limit raises SIGXFSZ, which by default ends the process. With the
    // signal ignored, the write fails with an error that exportPdf can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, so the process can raise the
    // soft one again without privileges.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString err;
    const bool ok = exportPdf(r, file, QStringLiteral("Lleno"), &err);
    // Limit and handler are restored before anything is asserted. A failed ASSERT returns from the
    // test at once, and would otherwise leave the later tests unable to write larger files.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_TRUE(err.startsWith(QStringLiteral("No se pudo escribir el archivo"))) << err.toStdString();
    EXPECT_EQ(tarvex::test::readFile(file), old);
    // The failed export must leave no partial or temporary file beside the old one.
    EXPECT_EQ(QDir(QFileInfo(file).path()).entryList(QDir::Files), QStringList{QStringLiteral("lleno.pdf")});

    // With room on the disk the same report is written whole.
    ASSERT_TRUE(exportPdf(r, file, QStringLiteral("Lleno"), &err)) << err.toStdString();
    EXPECT_EQ(pdfPages(file).size(), r.pages.size());
}

namespace {

// A PNG whose header claims `width` x `height` pixels, with no pixels behind it.
QByteArray pngHeaderClaiming(quint32 width, quint32 height)
{
    // The usual bitwise CRC-32 used by PNG chunks, without a lookup table. It has to be right,
    // because a decoder may reject a chunk with a bad checksum before it ever looks at the claimed
    // size.
    auto crc32 = [](const QByteArray& bytes) {
        quint32 c = 0xFFFFFFFFu;
        for (const char ch : bytes) {
            c ^= quint8(ch);
            // Subtracting the lowest bit from zero gives all ones when the bit is set and zero
            // otherwise, so the polynomial is applied without a branch.
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
        return c ^ 0xFFFFFFFFu;
    };
    // PNG stores its integers with the most significant byte first: 13 becomes 00 00 00 0D.
    auto be32 = [](quint32 v) {
        QByteArray b(4, '\0');
        for (int i = 0; i < 4; ++i)
            b[i] = char((v >> (24 - 8 * i)) & 0xFF);
        return b;
    };
    // The explicit length of 5 is needed because the literal contains zero bytes, at which the
    // constructor would otherwise stop.
    const QByteArray ihdr = QByteArray("IHDR") + be32(width) + be32(height) + QByteArray("\x08\x06\x00\x00\x00", 5);
    // The chunk length of 13 counts only the data, 4 + 4 + 5 bytes, while the checksum covers the
    // type name as well. The result ends after this chunk.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + be32(13) + ihdr + be32(crc32(ihdr));
}

} // namespace

// What a template written to hurt can reach when it is printed: every text
// and picture held to its bounds, every aggregate computed right.
TEST(Render, HostileTemplatesStayWithinBounds)
{
    const QByteArray xml = R"(<TarvexReport version="1" page="A4" margins="0">
  <MasterData dataset="Filas" height="50">
    <Text left="0" top="0" width="10" height="5">[Largo &amp; Largo &amp; Largo]</Text>
    <Text left="0" top="5" width="10" height="5">[Largo] [Largo] [Largo] [FormatNumber(N, 2000000000)]</Text>
    <Picture left="0" top="10" width="30" height="40" source="Foto"/>
  </MasterData>
</TarvexReport>)";
    ReportData data;
    Dataset d(QStringLiteral("Filas"), {QStringLiteral("N"), QStringLiteral("Largo"), QStringLiteral("Foto")});
    // Three copies of Largo make 24,000 characters, more than a text may hold, both when joined
    // inside one expression and when three fields are printed side by side.
    d.addRow({1, QString(8000, u'x'), jpegOf(QColor(220, 20, 20), QSize(4000, 3000))});
    d.addRow({2, QStringLiteral("corto"), pngHeaderClaiming(100000, 100000)});
    data.addDataset(d);
    const RenderedReport r = renderReport(parsed(xml), data);
    ASSERT_EQ(r.pages.size(), 1);
    const auto& items = r.pages[0].items;
    // Three objects for each of two rows: items 0 to 2 belong to the first row and 3 to 5 to the
    // second.
    ASSERT_EQ(items.size(), 6);
    EXPECT_EQ(items[0].text.size(), kMaxTextLength);
    EXPECT_EQ(items[1].text.size(), kMaxTextLength);
    // The requested two thousand million decimals are held to 10, and the short row shows the text
    // whole.
    EXPECT_EQ(items[4].text, QStringLiteral("corto corto corto 2.0000000000"));
    // The 12-megapixel photo is kept at its box's size at 300 dpi.
    EXPECT_LE(items[2].image.width(), 355);
    // At 300 dpi, 30 mm are 354.3 pixels and 40 mm are 472.4, so the bounds are those sizes
    // rounded up.
    EXPECT_LE(items[2].image.height(), 473);
    EXPECT_GT(items[2].image.pixelColor(10, 10).red(), 180);
    // A picture claiming ten billion pixels is not decoded.
    EXPECT_TRUE(items[5].image.isNull());
    // The Picture element stands on the fifth line of the XML, and the large photo, which was
    // scaled down, causes no warning.
    EXPECT_EQ(r.warnings, QStringList{QStringLiteral("Una imagen de la línea 5 no se pudo leer")});
}

TEST(Render, ReportHoldingTooMuchMemoryStopsWithAWarning)
{
    QByteArray xml = R"(<TarvexReport version="1" page="A4"><MasterData dataset="Filas" height="1">)";
    // With 200 objects to a row and 5000 rows, a complete layout would hold a million items.
    for (int i = 0; i < 200; ++i)
        xml += QByteArray(R"(<Text left="0" top="0" width="10" height="1">[N] fila</Text>)");
    xml += R"(</MasterData><PageFooter height="5"><Text left="0" top="0" width="50" height="5">Pág.: [Page] de [TotalPages]</Text></PageFooter></TarvexReport>)";
    ReportData data;
    Dataset d(QStringLiteral("Filas"), {QStringLiteral("N")});
    for (int i = 0; i < 5000; ++i)
        d.addRow({i});
    data.addDataset(d);
    RenderOptions opt;
    opt.maxBytes = 2'000'000;   // a million objects would need far more
    const RenderedReport r = renderReport(parsed(xml), data, opt);
    ASSERT_FALSE(r.pages.isEmpty());
    EXPECT_EQ(r.warnings,
              QStringList{QStringLiteral("El reporte se detuvo en la página %1: ocupa demasiada memoria").arg(r.pages.size())});
    // Estimates the memory of the kept items: the size of the struct plus two bytes for each
    // UTF-16 unit of text.
    qint64 held = 0;
    for (const auto& page : r.pages)
        for (const auto& it : page.items)
            held += qint64(sizeof(DrawItem)) + it.text.size() * 2;
    EXPECT_LE(held, opt.maxBytes);
    // The lower bound makes sure the layout used a good part of its budget and did not simply stop
    // at the start.
    EXPECT_GT(held, opt.maxBytes / 2);
    // What was laid out still prints.
    const QString file = pdfPath(QStringLiteral("memoria.pdf"));
    QString err;
    ASSERT_TRUE(exportPdf(r, file, QString(), &err)) << err.toStdString();
    EXPECT_EQ(pdfPages(file).size(), r.pages.size());
}

// An aggregate in a band that repeats is computed once per scope; the value
// still follows what it depends on: the master row of a detail, Line, Page.
TEST(Render, AggregatesInRepeatedBandsKeepTheirValues)
{
    // Sum(Clave) is the same for all rows of Emp, while Sum(Line) adds the current line once per
    // row: 3, then 6, then 9. The detail aggregates cover only the rows that pass the filter, and
    // Max(N + Emp.Clave) also reads the master row. A value kept from one master must therefore
    // not be reused for the next.
    const QByteArray xml = R"(<TarvexReport version="1" page="A4" margins="0">
  <PageHeader height="5"><Text left="0" top="0" width="100" height="5">Encabezado [Sum(Clave)] [Sum(Page)]</Text></PageHeader>
  <MasterData dataset="Emp" height="5">
    <Text left="0" top="0" width="100" height="5">E[Clave] [Sum(Clave)] [Sum(Line)] [Count(Clave)]</Text>
    <DetailData dataset="Ch" filter="Ch.Emp = Emp.Clave" height="5">
      <Text left="0" top="0" width="100" height="5">C[N] [Sum(N)] [Max(N + Emp.Clave)]</Text>
    </DetailData>
  </MasterData>
</TarvexReport>)";
    ReportData data;
    Dataset emp(QStringLiteral("Emp"), {QStringLiteral("Clave")});
    for (int i = 1; i <= 3; ++i)
        emp.addRow({i});
    data.addDataset(emp);
    Dataset ch(QStringLiteral("Ch"), {QStringLiteral("Emp"), QStringLiteral("N")});
    ch.addRow({1, 10});
    ch.addRow({1, 20});
    ch.addRow({3, 5});
    data.addDataset(ch);
    const RenderedReport r = renderReport(parsed(xml), data);
    ASSERT_EQ(r.pages.size(), 1);
    QStringList texts;
    for (const auto& it : r.pages[0].items)
        texts << it.text;
    // For employee 1 the details are 10 and 20, so their sum is 30 and the maximum is 20 + 1 = 21.
    // Employee 2 has none, and employee 3 has 5, giving 5 + 3 = 8.
    const QStringList expected = {
        QStringLiteral("Encabezado 6 3"),   // page 1 counted once per row of Emp
        QStringLiteral("E1 6 3 3"), QStringLiteral("C10 30 21"), QStringLiteral("C20 30 21"),
        QStringLiteral("E2 6 6 3"),
        QStringLiteral("E3 6 9 3"), QStringLiteral("C5 5 8"),
    };
    EXPECT_EQ(texts, expected);
}

// Warnings that quote a value of each row stop after the first hundred; the
// report's own stop is still said.
TEST(Render, WarningsArePiledNoHigherThanAHundred)
{
    // Code 128 cannot encode 漢, so each row gives a warning with its own text, and removing
    // duplicates would not shorten the list.
    const QByteArray xml = R"(<TarvexReport version="1" page="A4">
  <MasterData dataset="Filas" height="0.5"><Barcode left="0" top="0" width="50" height="0.5" value="'漢' &amp; N"/></MasterData>
</TarvexReport>)";
    ReportData data;
    Dataset d(QStringLiteral("Filas"), {QStringLiteral("N")});
    for (int i = 0; i < 300; ++i)
        d.addRow({i});
    data.addDataset(d);
    RenderOptions opt;
    // Room for about 200 items with four characters of text each. That is past the hundredth
    // warning but short of the 300 rows, so both limits are met in one run, and at 0.5 mm a row
    // all of it stays on page 1.
    opt.maxBytes = 200 * qint64(sizeof(DrawItem) + 8);
    const RenderedReport r = renderReport(parsed(xml), data, opt);
    // The first hundred warnings, one saying there are more, and the memory stop, which is added
    // even though the list is already full.
    ASSERT_EQ(r.warnings.size(), 102) << r.warnings.join(u'\n').toStdString();
    EXPECT_TRUE(r.warnings[0].contains(QStringLiteral("漢0"))) << r.warnings[0].toStdString();
    EXPECT_TRUE(r.warnings[99].contains(QStringLiteral("漢99")));
    EXPECT_EQ(r.warnings[100], QStringLiteral("Hay más avisos; se muestran los primeros 100"));
    EXPECT_EQ(r.warnings[101], QStringLiteral("El reporte se detuvo en la página 1: ocupa demasiada memoria"));
}

// Long report work tells its progress and stops when told to: the layout
// counts the master rows (twice when the page total decides the layout),
// the PDF its pages; a stopped layout is marked cancelled, and a stopped PDF
// writes nothing and is no error.
TEST(Render, ProgressRisesAndAStopCancels)
{
    struct Case {
        const char* name;
        const char* extra;
        int passes;
    };
    // In the second case the total sits in a wrapping text of a stretching band, so the layout
    // runs twice and progress counts 2 x 300 = 600 rows.
    const QVector<Case> cases = {
        {"una pasada", "", 1},
        {"dos pasadas", R"(<Text left="60" top="0" width="50" height="5" wrap="true">[TotalPages]</Text>)", 2},
    };
    const int filas = 300;
    ReportData data;
    Dataset d(QStringLiteral("Filas"), {QStringLiteral("N")});
    for (int i = 0; i < filas; ++i)
        d.addRow({i});
    data.addDataset(d);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray xml = QByteArray(R"(<TarvexReport version="1" page="Letter" margins="10">
  <MasterData dataset="Filas" height="8" stretch="true">
    <Text left="0" top="0" width="50" height="5">[N] [Page]/[TotalPages]</Text>)")
                               + c.extra + R"(
  </MasterData>
</TarvexReport>)";
        const auto tmpl = parsed(xml);
        std::vector<std::pair<int, int>> pasos;
        RenderOptions opt;
        // Returning true lets the work go on; false asks it to stop.
        opt.progress = [&](int hechas, int total) {
            pasos.emplace_back(hechas, total);
            return true;
        };
        const RenderedReport r = renderReport(tmpl, data, opt);
        EXPECT_FALSE(r.cancelled);
        const int total = filas * c.passes;
        // Progress need not be told for each row. At least one step per 64 rows is required: 4 for
        // a total of 300 and 9 for 600.
        ASSERT_GE(pasos.size(), size_t(total / 64));
        for (size_t i = 0; i < pasos.size(); ++i) {
            // The total has to be known from the first step and stay the same, also across two
            // passes, or a progress bar would jump back.
            EXPECT_EQ(pasos[i].second, total) << i;
            if (i > 0) {
                EXPECT_GE(pasos[i].first, pasos[i - 1].first) << i;
            }
        }
        EXPECT_EQ(pasos.back(), std::make_pair(total, total));
        // Being watched must not change the result, so a layout without a callback has to give as
        // many pages.
        EXPECT_EQ(r.pages.size(), renderReport(tmpl, data).pages.size());

        int n = 0;
        // Answers true twice and false on the third call. If n ended above 3, the layout would
        // have gone on calling after it was told to stop.
        opt.progress = [&](int, int) { return ++n < 3; };
        const RenderedReport parado = renderReport(tmpl, data, opt);
        EXPECT_TRUE(parado.cancelled);
        EXPECT_EQ(n, 3) << "no step told after the stop";
        // The page count is compared only for a single pass, where stopping early has to leave
        // fewer pages than the full report.
        if (c.passes == 1) {
            EXPECT_LT(parado.pages.size(), r.pages.size());
        }
        EXPECT_TRUE(parado.warnings.isEmpty()) << parado.warnings.join(u'\n').toStdString();

        // The PDF: one step a page, then the end; stopped on the second page
        // the file chosen keeps what it held.
        const QString file = pdfPath(QStringLiteral("progreso.pdf"));
        ASSERT_TRUE(tarvex::writeFileAtomically(file, "viejo"));
        // Starts with some text so that the check below proves the stopped export cleared it, and
        // did not merely leave it alone.
        QString err = QStringLiteral("x");
        int paginas = 0;
        // The second call answers false, so the export stops when part of the document has already
        // been drawn.
        EXPECT_FALSE(exportPdf(r, file, QString(), &err, [&](int, int) { return ++paginas < 2; }));
        EXPECT_TRUE(err.isEmpty()) << err.toStdString();
        QFile viejo(file);
        ASSERT_TRUE(viejo.open(QIODevice::ReadOnly));
        EXPECT_EQ(viejo.readAll(), QByteArray("viejo"));
        viejo.close();
        std::vector<int> hechas;
        ASSERT_TRUE(exportPdf(r, file, QString(), &err, [&](int h, int t) {
            EXPECT_EQ(t, int(r.pages.size()));
            hechas.push_back(h);
            return true;
        })) << err.toStdString();
        // The steps run from 0 up to the page count, one more than there are pages; the last one
        // tells that the work is finished.
        ASSERT_EQ(hechas.size(), size_t(r.pages.size() + 1));
        for (size_t i = 0; i < hechas.size(); ++i)
            EXPECT_EQ(hechas[i], int(i));
    }
}
