/*
 * Checks how ReportTemplate turns XML text into page settings, bands and objects, and what it says
 * when it refuses. Text goes in through parse and files through load; both return false and fill
 * an error string in Spanish. Bad input is driven from one table of small templates, while the
 * good path uses the shared sample from listTemplate. The last test ties that sample to the
 * example in the documentation, so the two have to change together.
 */
#include "platform/report/template.h"
#include "report_fixtures.h"
#include "tests/support/testdb.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace tarvex::report;

namespace {

// The second argument replaces the whole attribute list, so a case about page or margins has to
// repeat version="1", and an empty string gives a root without a version. The result has no line
// breaks of its own, which is why the expected messages say "Línea 1".
QByteArray wrap(const QByteArray& body, const char* rootAttrs = "version=\"1\"")
{
    return QByteArray("<TarvexReport ") + rootAttrs + ">" + body + "</TarvexReport>";
}

} // namespace

TEST(Template, MalformedTemplatesAreRejectedWithAClearMessage)
{
    // Each entry pairs a template with a piece of the message it must cause. The heights follow
    // from the page: 279.4 mm less two margins of 10 mm leaves 259.4 mm, so a band of 300 mm is
    // refused, and so are a header and footer of 150 mm each. Eleven groups or details are one
    // more than the limit of 10. The nan cases matter because comparisons such as less than zero
    // are false for NaN, so a plain range check would let it through.
    const struct {
        QByteArray xml;
        const char* fragment;
    } cases[] = {
        {"", "vacío"},
        {"   \n", "vacío"},
        {"\x01\x02 binario", "XML no válido"},
        {"<TarvexReport version=\"1\">", "XML no válido"},
        {"<OtroReporte><Page/></OtroReporte>", "se esperaba <TarvexReport>"},
        {wrap("", "version=\"2\""), "versión de plantilla \"2\" no soportada"},
        {wrap("", ""), "versión de plantilla \"\" no soportada"},
        {"<!DOCTYPE r [<!ENTITY a \"aaaa\">]><TarvexReport version=\"1\">&a;</TarvexReport>", "DTD"},
        {wrap("<Script>Borrar()</Script>"), "Línea 1: elemento desconocido <Script>"},
        {wrap("<MasterData height=\"5\"><Text left=\"0\" top=\"0\" width=\"10\" height=\"5\" onclick=\"x\"/></MasterData>"),
         "atributo desconocido \"onclick\""},
        {wrap("<MasterData height=\"5\"><Text left=\"0\" top=\"0\" width=\"10\">[x]</Text></MasterData>"),
         "falta el atributo \"height\""},
        {wrap("<MasterData height=\"-5\"/>"), "debe ser un número"},
        {wrap("<MasterData height=\"abc\"/>"), "debe ser un número"},
        {wrap("<MasterData height=\"5\"><Text width=\"10\" height=\"5\">[Trim(]</Text></MasterData>"), "Expresión \"Trim(\""},
        {wrap("<MasterData height=\"5\"><Text width=\"10\" height=\"5\">Total [Sum(x)</Text></MasterData>"),
         "falta \"]\""},
        {wrap("<MasterData height=\"5\"><Text width=\"10\" height=\"5\" format=\"moneda\">x</Text></MasterData>"),
         "Formato desconocido"},
        {wrap("<MasterData height=\"5\"><Text width=\"10\" height=\"5\" align=\"middle\">x</Text></MasterData>"),
         "alineación desconocida"},
        {wrap("<MasterData height=\"5\"><Text width=\"10\" height=\"5\" color=\"verdoso\">x</Text></MasterData>"),
         "color no válido"},
        {wrap("<MasterData height=\"5\"><Picture width=\"10\" height=\"5\"/></MasterData>"),
         "falta el atributo \"source\""},
        {wrap("<MasterData height=\"5\"><DetailData height=\"5\"/></MasterData>"), "necesita el atributo \"dataset\""},
        {wrap("<MasterData height=\"5\"><Group condition=\"a\"/></MasterData>"), "con grupos necesita"},
        {wrap("<MasterData dataset=\"d\" height=\"5\"><Group><GroupHeader height=\"5\"/></Group></MasterData>"),
         "falta el atributo \"condition\""},
        {wrap("<PageHeader height=\"5\"/><PageHeader height=\"5\"/>"), "aparece más de una vez"},
        {wrap("<MasterData height=\"5\">texto suelto</MasterData>"), "texto suelto"},
        {wrap("<MasterData height=\"300\"/>"), "mide 300 mm y solo caben 259.4 mm"},
        {wrap("<PageHeader height=\"150\"/><PageFooter height=\"150\"/>"), "no dejan espacio"},
        {wrap("", "version=\"1\" page=\"B5\""), "tamaño de página desconocido"},
        {wrap("", "version=\"1\" margins=\"10,10\""), "márgenes no válidos"},
        {wrap("", "version=\"1\" font-size=\"0\""), "tamaño de letra"},
        // Sizes that are not real numbers never reach the layout.
        {wrap("<MasterData height=\"nan\"/>"), "debe ser un número"},
        {wrap("<MasterData height=\"5\"><Text left=\"NaN\" width=\"10\" height=\"5\">x</Text></MasterData>"),
         "debe ser un número"},
        {wrap("<MasterData height=\"5\"><Text width=\"inf\" height=\"5\">x</Text></MasterData>"),
         "debe ser un número"},
        {wrap("<MasterData height=\"5\"><Line x1=\"0\" y1=\"0\" x2=\"-inf\" y2=\"0\"/></MasterData>"),
         "debe ser un número"},
        {wrap("<MasterData height=\"5\"><Rect width=\"10\" height=\"5\" line-width=\"nan\"/></MasterData>"),
         "debe ser un número"},
        {wrap("<MasterData height=\"5\"><Text width=\"10\" height=\"5\" frame-width=\"nan\">x</Text></MasterData>"),
         "debe ser un número"},
        {wrap("<MasterData height=\"5\"><Text width=\"10\" height=\"5\" font-size=\"nan\">x</Text></MasterData>"),
         "tamaño de letra"},
        {wrap("<MasterData height=\"5\"><Barcode width=\"10\" height=\"5\" value=\"1\" font-size=\"inf\"/></MasterData>"),
         "tamaño de letra"},
        {wrap("", "version=\"1\" font-size=\"nan\""), "tamaño de letra"},
        {wrap("", "version=\"1\" margins=\"nan\""), "márgenes no válidos"},
        {wrap("", "version=\"1\" margins=\"10,nan,10,10\""), "márgenes no válidos"},
        {wrap("", "version=\"1\" page=\"nanx300\""), "tamaño de página desconocido"},
        {wrap("", "version=\"1\" page=\"300xinf\""), "tamaño de página desconocido"},
        // An aggregate inside another is refused when the template is loaded.
        {wrap("<Summary height=\"5\"><Text width=\"10\" height=\"5\">[Sum(Sum(x))]</Text></Summary>"),
         "Línea 1: Expresión \"Sum(Sum(x))\": la función de agregado Sum no puede ir dentro de otra"},
        {wrap("<MasterData dataset=\"d\" height=\"5\"><Text width=\"10\" height=\"5\" visible=\"Count(Max(x)) > 0\">x</Text></MasterData>"),
         "no puede ir dentro de otra"},
        {wrap("<MasterData dataset=\"e\" height=\"5\"><DetailData dataset=\"c\" filter=\"c.N = Max(c.N)\" height=\"5\"/></MasterData>"),
         "el filtro de <DetailData> no puede usar funciones de agregado"},
        // Each group and detail section works on every row: their number is held.
        {wrap("<MasterData dataset=\"d\" height=\"5\">" + QByteArray("<Group condition=\"a\"/>").repeated(11)
              + "</MasterData>"),
         "Línea 1: un <MasterData> admite a lo más 10 <Group>"},
        {wrap("<MasterData dataset=\"d\" height=\"5\">"
              + QByteArray("<DetailData dataset=\"c\" height=\"5\"/>").repeated(11) + "</MasterData>"),
         "Línea 1: un <MasterData> admite a lo más 10 <DetailData>"},
    };
    // The checks in the loop are EXPECT and not ASSERT, so one failing entry doesn't hide the
    // results of those after it.
    for (const auto& c : cases) {
        // A new object for every entry, so that no content or error text is carried over from the
        // entry before.
        ReportTemplate t;
        QString err;
        EXPECT_FALSE(t.parse(c.xml, &err)) << c.xml.constData();
        // All refusals share this opening, whatever the cause; the print command tests look for
        // the same words in the log and in the message box.
        EXPECT_TRUE(err.startsWith(QStringLiteral("La plantilla no es un reporte válido de Tarvex: ")))
            << err.toStdString();
        // The fragments hold accented letters as UTF-8 bytes, so they must be decoded before they
        // are compared with a QString.
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.fragment))) << c.xml.constData() << " -> " << err.toStdString();
        EXPECT_TRUE(t.masters.isEmpty());   // nothing half-loaded
    }
}

TEST(Template, SizeCapHoldsForTextAndFiles)
{
    QByteArray big = wrap("<MasterData height=\"5\"><Text width=\"10\" height=\"5\">");
    // The filler alone is as long as the limit, so the markup around it takes the total over.
    big += QByteArray(kMaxTemplateBytes, 'x');
    big += "</Text></MasterData></TarvexReport>";
    ReportTemplate t;
    QString err;
    EXPECT_FALSE(t.parse(big, &err));
    // Looking for the words about the maximum makes sure that size is the reason for the refusal,
    // since false alone could mean any parse error.
    EXPECT_TRUE(err.contains(QStringLiteral("el máximo es"))) << err.toStdString();

    const QString path = QDir(tarvex::test::tempDir()).filePath(QStringLiteral("grande.fr3"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(big);
    // Closing flushes the buffered bytes, so load sees the file at its full size.
    f.close();
    EXPECT_FALSE(t.load(path, &err));
    EXPECT_TRUE(err.contains(QStringLiteral("el máximo es")));
    // Adding ".no" gives a path where no file exists. The message must then name grande.fr3.no,
    // without its folder.
    EXPECT_FALSE(t.load(path + QStringLiteral(".no"), &err));
    EXPECT_TRUE(err.contains(QStringLiteral("No se pudo leer la plantilla grande.fr3.no")));
}

TEST(Template, SampleReadsPageBandsAndObjects)
{
    ReportTemplate t;
    QString err;
    ASSERT_TRUE(t.parse(tarvex::report::test::listTemplate(), &err)) << err.toStdString();
    EXPECT_EQ(t.name(), QStringLiteral("Reporte de Puntualidad"));
    EXPECT_EQ(t.pageSize(), QSizeF(215.9, 279.4));
    // The rectangle is position and size in millimetres: margins of 10 on each side leave 215.9 -
    // 20 = 195.9 wide and 279.4 - 20 = 259.4 high.
    EXPECT_EQ(t.printableRect(), QRectF(10, 10, 195.9, 259.4));
    // ASSERT here and on the sizes below, because the next lines index into the lists and would
    // run past the end if they were shorter.
    ASSERT_EQ(t.masters.size(), 1);
    // This reference, and the one to the date object, point into t. The second parse further down
    // fills t again, so neither may be used after it.
    const MasterSection& m = t.masters[0];
    EXPECT_EQ(m.dataset, QStringLiteral("frxDBDataset"));
    ASSERT_EQ(m.groups.size(), 1);
    EXPECT_TRUE(m.groups[0].header.present);
    EXPECT_TRUE(m.groups[0].footer.present);
    ASSERT_EQ(m.band.objects.size(), 4);
    const ReportObject& date = m.band.objects[0];
    EXPECT_EQ(date.format, QStringLiteral("date:dd/MM/yyyy"));
    EXPECT_EQ(date.align, Qt::AlignHCenter | Qt::AlignVCenter);
    EXPECT_TRUE(date.frame.left && date.frame.top && date.frame.right && date.frame.bottom);
    EXPECT_EQ(date.font.family(), QStringLiteral("Arial"));
    // Compared with a small tolerance, as the point size is a floating-point value.
    EXPECT_DOUBLE_EQ(t.pageHeader.objects[0].font.pointSizeF(), 14);
    EXPECT_TRUE(t.pageHeader.objects[0].font.bold());
    EXPECT_TRUE(t.pageFooter.objects[1].hasTotalPages());
    EXPECT_EQ(t.datasetNames(), QStringList{QStringLiteral("frxDBDataset")});
    // "[[" is a literal bracket.
    ASSERT_TRUE(t.parse(wrap("<Summary height=\"5\"><Text width=\"10\" height=\"5\">[[nota] [1+1]</Text></Summary>"), &err));
    // In "[[nota] [1+1]" the doubled bracket yields "[", and the text runs on as a literal through
    // "nota] " with its trailing blank. The single bracket then opens the expression 1+1, which
    // makes two segments.
    ASSERT_EQ(t.summary.objects[0].segments.size(), 2);
    EXPECT_EQ(t.summary.objects[0].segments[0].literal, QStringLiteral("[nota] "));
}

TEST(Template, WorkedExampleOfTheDocumentationIsValid)
{
    // The variable must point at the source tree. If it is unset the path becomes
    // "/docs/REPORTS.md", and the test normally stops at the open check.
    QFile doc(qEnvironmentVariable("TARVEX_SOURCE_DIR") + QStringLiteral("/docs/REPORTS.md"));
    ASSERT_TRUE(doc.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(doc.readAll());
    // Requiring "<?xml" right after the fence picks a complete template and passes over shorter
    // XML snippets in the document.
    const int start = text.indexOf(QStringLiteral("```xml\n<?xml"));
    ASSERT_GE(start, 0);
    // Searching from start + 6 skips the opening fence with its "xml" mark; from start itself the
    // same fence would be found again.
    const int end = text.indexOf(QStringLiteral("```"), start + 6);
    // The fence, "xml" and the newline take 7 characters. With start at 100 and end at 507, the
    // example begins at 107 and is 507 - 100 - 7 = 400 characters long.
    const QByteArray example = text.mid(start + 7, end - start - 7).toUtf8();
    ReportTemplate t;
    QString err;
    EXPECT_TRUE(t.parse(example, &err)) << err.toStdString();
    // Trimmed on both sides because the text cut from the document still ends with the newline
    // before its closing fence.
    EXPECT_EQ(example.trimmed(), tarvex::report::test::listTemplate().trimmed());
}
