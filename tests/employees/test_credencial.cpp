// The ID card: the card row (active photo chosen by FotoActiva), the built-in
// template printed to PDF with the name, the key and a readable bar code,
// and the window's print menu.
#include "employees/logic/credencial.h"

#include "core/ui/window_factory.h"
#include "employees/ui/expedientes_window.h"
#include "platform/report/render.h"
#include "tests/support/files.h"
#include "tests/support/services_fixture.h"

#include <QBuffer>
#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

using namespace tarvex;
using namespace tarvex::employees;

namespace {

// Makes a 60 by 80 picture of one plain colour. JPEG loses some precision even at quality 95, so
// the tests compare colour channels with thresholds and not with exact values.
QByteArray jpeg(QColor color)
{
    QImage img(60, 80, QImage::Format_RGB32);
    img.fill(color);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPEG", 95);
    return bytes;
}

// The employees are loaded once for the suite and shared by its tests, while the services are new
// for each test. Employee 1234 has a terminal user with a blue first and a red second photo, the
// second being active; 1235 has no terminal user. A test that changes these rows must put them
// back.
struct Credencial : ::testing::Test {
    test::ServicesFixture f;
    db::Session& s() { return f.connection.session(); }

    // Runs before any fixture object exists, so it can't use f and takes the session from the
    // shared database.
    static void SetUpTestSuite()
    {
        db::Session& s = test::TestDatabase::shared().session();
        const char* const filas[] = {
            "INSERT INTO Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno, Calle, Colonia, "
            "TelefonoCasa) VALUES (1234, 'María José', 'Núñez', 'Ortiz', 'Av. Juárez 12', 'Centro', '555-0101')",
            "INSERT INTO Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno) "
            "VALUES (1235, 'Pedro', 'Sin', 'Terminal')",
            "INSERT INTO UsuariosTerminal (ID, Name, FotoActiva) VALUES (1234, 'María José Núñez Ortiz', 2)",
        };
        for (const char* sql : filas) {
            QString e;
            ASSERT_TRUE(s.execInTransaction(QString::fromUtf8(sql), {}, &e)) << sql << qPrintable(e);
        }
        QString e;
        // The photos are bound as parameters because they are binary. The third photo isn't set,
        // which the case with FotoActiva 3 depends on.
        ASSERT_TRUE(s.execInTransaction(QStringLiteral("UPDATE UsuariosTerminal SET Foto1 = ?, Foto2 = ? WHERE ID = 1234"),
                                        {jpeg(Qt::blue), jpeg(Qt::red)}, &e))
            << qPrintable(e);
    }
    void SetUp() override { ASSERT_TRUE(f.connection.ConnectDB()); }

    // Takes one employee through the whole print path: card row, built-in template, rendered
    // pages. It returns a value, so it uses EXPECT: the ASSERT macros work only in functions that
    // return void.
    report::RenderedReport imprime(int clave)
    {
        report::Dataset d;
        QString e;
        EXPECT_EQ(TraeCredencial(s(), clave, &d, &e), 1) << qPrintable(e);
        auto t = std::make_shared<report::ReportTemplate>();
        EXPECT_TRUE(t->parse(report::builtinTemplate(kRecursoCredencial), &e)) << qPrintable(e);
        return report::renderReport(t, datosCredencial(d, QStringLiteral("Industrias Norte"), QString()));
    }
};

// Sets FotoActiva to several values in turn and looks at the photo the card row brings. An invalid
// colour in a case means that no photo is expected.
TEST_F(Credencial, CardRowTakesTheActivePhoto)
{
    struct Caso {
        int activa;
        QColor color;
    };
    // 1 and 2 pick Foto1 (blue) and Foto2 (red). 3 picks a photo that isn't there and stays empty,
    // with no fall back to another one. 7 matches no photo and gives the first, blue.
    const Caso casos[] = {{1, Qt::blue}, {2, Qt::red}, {3, QColor()}, {7, Qt::blue}};
    for (const Caso& k : casos) {
        QString e;
        ASSERT_TRUE(s().execInTransaction(QStringLiteral("UPDATE UsuariosTerminal SET FotoActiva = ? WHERE ID = 1234"),
                                          {k.activa}, &e));
        report::Dataset d;
        ASSERT_EQ(TraeCredencial(s(), 1234, &d, &e), 1) << qPrintable(e);
        const QVariant foto = d.value(0, QStringLiteral("Foto"));
        if (!k.color.isValid()) {
            // A null and an empty byte array both count as no photo.
            EXPECT_TRUE(foto.isNull() || foto.toByteArray().isEmpty()) << k.activa;
            continue;
        }
        QImage img;
        ASSERT_TRUE(img.loadFromData(foto.toByteArray(), "JPEG")) << k.activa;
        // The pixel is the middle of the 60 by 80 picture. Red has a red channel near 255 and blue
        // one near 0, so being over 200 must agree with whether red was expected.
        EXPECT_EQ(img.pixelColor(30, 40).red() > 200, k.color == Qt::red) << k.activa;
    }
    QString e;
    // Puts the shared row back to photo 2, since the PDF test looks for the red photo.
    ASSERT_TRUE(s().execInTransaction(QStringLiteral("UPDATE UsuariosTerminal SET FotoActiva = 2 WHERE ID = 1234"), {}, &e));

    report::Dataset d;
    EXPECT_EQ(TraeCredencial(s(), 1235, &d, &e), 1);   // no terminal user: an empty photo
    EXPECT_TRUE(d.value(0, QStringLiteral("Foto")).isNull());
    // An unknown key gives 0 rows, whereas an employee without a terminal user still gives 1.
    EXPECT_EQ(TraeCredencial(s(), 99999, &d, &e), 0);
}

// Checks the card twice: its text through the exported PDF, and its bar code and photo through the
// pixels of the rendered page.
TEST_F(Credencial, PdfShowsNameKeyAndABarcode)
{
    const report::RenderedReport r = imprime(1234);
    ASSERT_EQ(r.pages.size(), 1);
    EXPECT_TRUE(r.warnings.isEmpty()) << qPrintable(r.warnings.join(QLatin1Char('\n')));

    const QString pdf = QDir(test::tempDir(QStringLiteral("credencial"))).filePath(QStringLiteral("credencial.pdf"));
    QString e;
    ASSERT_TRUE(report::exportPdf(r, pdf, kTituloCredencial, &e)) << qPrintable(e);
    QProcess p;
    // Needs the pdftotext program on the machine. The final dash sends the text to standard
    // output, and the wait fails if the program can't start or takes over 30 seconds.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* esperado : {"Empleado:", "1234", "María José Núñez Ortiz", "Industrias Norte", "Calle:",
                                 "Av. Juárez 12", "Colonia:", "Centro", "Teléfono:", "555-0101", "Firma del Empleado",
                                 "Tarvex 3.0"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << qPrintable(texto);

    // The page as printed: bars under the name on the front, the red photo top right.
    const double dpi = 150;
    const QImage pagina = report::pageImage(r, 0, dpi);
    // Turns millimetres into pixels, rounding down: at 150 dpi, 66 mm is 66 * 150 / 25.4 = 389.8,
    // so row 389.
    const auto px = [&](double mm) { return int(mm * dpi / 25.4); };
    // Template: margins 10, page header 8; the bar code at 13..83 x 43..59 of the card band.
    const int y = px(10 + 8 + 48);
    int cambios = 0;
    bool oscuro = false;
    // Walks one pixel row from x 135 to 548 across the bar code and counts the changes between
    // light and dark. Each bar gives two changes, one at either edge, so more than 20 changes
    // means more than ten bars.
    for (int x = px(10 + 13); x < px(10 + 83); ++x) {
        const bool o = qGray(pagina.pixel(x, y)) < 128;
        if (o != oscuro)
            ++cambios;
        oscuro = o;
    }
    EXPECT_GT(cambios, 20);   // a Code 128 of four digits has well over ten bars
    // A point inside the photo box, at 90 mm and 37 mm of the page, or pixel 531, 218. White paper
    // is strong in red too, so the low blue value is needed to tell the photo from an empty box.
    const QColor foto = pagina.pixelColor(px(10 + 67 + 13), px(10 + 8 + 4 + 15));
    EXPECT_GT(foto.red(), 200);
    EXPECT_LT(foto.blue(), 80);

    // Without a terminal user the card still prints, with an empty photo box.
    const report::RenderedReport sinFoto = imprime(1235);
    EXPECT_EQ(sinFoto.pages.size(), 1);
}

// Drives the print menu through the window's hooks: the preview hook notes the title and page
// count, and the design hook edits the template text in place of a designer.
TEST_F(Credencial, PrintMenuOfTheEmployeeWindow)
{
    std::unique_ptr<QWidget> w{core::windowFactory(QStringLiteral("TfrmExpedientes"))(*f, nullptr)};
    auto& v = *static_cast<ExpedientesWindow*>(w.get());
    QStringList vistas;
    v.previewHook = [&](const report::RenderedReport& r, const QString& titulo) {
        vistas << titulo + QLatin1Char(':') + QString::number(r.pages.size());
    };
    // No employee is loaded yet, so the call ends in a message and the preview hook isn't reached.
    v.mnuImprimirClick();
    EXPECT_EQ(f.boxes.texts().last(), QStringLiteral("Seleccione un Empleado"));
    EXPECT_TRUE(vistas.isEmpty());

    v.TraeEmpleado(1234);
    v.mnuImprimirClick();
    EXPECT_EQ(vistas, QStringList{QStringLiteral("Credencial:1")});

    // "Original" with nothing stored changes nothing and says nothing.
    f.boxes.messages.clear();
    v.mnuOriginalClick();
    EXPECT_TRUE(f.boxes.messages.isEmpty());

    // A design kept under -1 is printed from then on; "Original" drops it.
    v.designHook = [](QByteArray& text, const report::ReportData&, const QString&) {
        // The text comes by reference, so this change is what the window gets back as the edited
        // design.
        text.replace("Firma del Empleado", "Firma del Trabajador");
    };
    f.boxes.answers = {ui::MsgAnswer::Yes};
    v.mnuDisenarClick();
    QString e;
    // The design is stored as a single row under key -1, and the call after this check removes it
    // again.
    EXPECT_EQ(s().scalar(QStringLiteral("SELECT COUNT(*) FROM Reportes WHERE ClaveReporte = -1"), {}, &e).toInt(), 1);
    v.mnuOriginalClick();
    EXPECT_EQ(s().scalar(QStringLiteral("SELECT COUNT(*) FROM Reportes WHERE ClaveReporte = -1"), {}, &e).toInt(), 0);
}

} // namespace
