/*
 * Exercises the print button's menus, the report preview and the template designer as widgets,
 * with recorded dialogs and message boxes standing in for the interactive ones. Reports come from
 * the fixture's list template and generated punctuality data. Each test drives the widget through
 * its menu actions, editor or public calls, then checks what the user would see, what reached the
 * log or message boxes, and what landed in the database or a PDF. Dialog answers are queued before
 * the call that uses them, and an export with no queued answer counts as cancelled.
 */
#include "platform/report/widgets/designer.h"
#include "platform/report/widgets/preview.h"
#include "platform/report/widgets/printbutton.h"
#include "platform/ui/recording_seams.h"
#include "report_fixtures.h"
#include "tests/support/testdb.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QTreeWidget>

using namespace tarvex;
using namespace tarvex::report;
using namespace tarvex::report::test;

namespace {

// Screenshots for the documentation when TARVEX_SCREENSHOT_DIR names a folder.
void screenshot(QWidget& w, const QString& name)
{
    // An unset or empty variable makes this a no-op, so a normal run writes no pictures.
    const QString dir = qEnvironmentVariable("TARVEX_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    w.show();
    // Pending layout and paint events have to run before the grab, or the picture could show a
    // window not yet laid out.
    QApplication::processEvents();
    w.grab().save(QDir(dir).filePath(name));
}

// Texts in menu order. A separator would add an empty string, so comparing with an exact list also
// proves there are none. A submenu contributes just its title.
QStringList actionTexts(const QMenu* m)
{
    QStringList t;
    for (QAction* a : m->actions())
        t << a->text();
    return t;
}

// The second argument of punctualityData counts rows per department: the designer test gets 50
// rows from 2 departments of 25. Here 3 x 30 gives 90 rows, enough for the two or more pages the
// preview test requires.
std::shared_ptr<RenderedReport> sampleReport()
{
    return std::make_shared<RenderedReport>(renderReport(
        parsed(listTemplate()),
        punctualityData({QStringLiteral("Administración"), QStringLiteral("Producción"), QStringLiteral("Ventas")}, 30)));
}

} // namespace

TEST(PrintButton, MenusFollowTheWindowsTemplates)
{
    db::Session& s = tarvex::test::TestDatabase::shared().session();
    ui::RecordingMessageBoxes boxes;
    ui::RecordingFileDialogs dialogs;
    ui::FixedClock clock;
    // The store and the buttons write to this same list, so one check on it covers both.
    QStringList log;
    ReportStore store(s, tarvex::test::tempDir(), [&](const QString& l) { log << l; }, boxes, clock);
    // The seams hold pointers to the locals above, which therefore must be declared before the
    // buttons and outlive them.
    PrintSeams seams{&store, &boxes, &dialogs, [&](const QString& l) { log << l; }, &clock};

    // The built-in template comes from a file here as it would from a resource.
    const QString builtin = QDir(tarvex::test::tempDir()).filePath(QStringLiteral("interna.fr3"));
    {
        // The inner scope closes the file, which flushes the template to disk before a button
        // reads it.
        QFile f(builtin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(listTemplate());
    }
    auto data = [] { return punctualityData({QStringLiteral("Uno")}, 3); };

    PrintButton single(seams);
    // The true argument is what adds "Archivo" to the menu; the sheet and cards below pass false
    // and get three commands instead of four.
    single.addTemplate(-7, builtin, QStringLiteral("Reporte de Puntualidad"), true, data);
    EXPECT_EQ(actionTexts(single.commandMenu()),
              (QStringList{QStringLiteral("Imprimir"), QStringLiteral("Diseñar"), QStringLiteral("Original"),
                           QStringLiteral("Archivo")}));
    QStringList shown;
    // The hook receives the finished report in place of a preview window, so title and page count
    // can be compared as text.
    single.setPreviewHook([&](const RenderedReport& r, const QString& title) {
        shown << title + QStringLiteral(": %1 página(s)").arg(r.pages.size());
    });
    single.commandMenu()->actions()[0]->trigger();
    EXPECT_EQ(shown, QStringList{QStringLiteral("Reporte de Puntualidad: 1 página(s)")});
    EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();

    // While "Imprimir" lays the pages out its progress dialog stands by
    // with "Cancelar"; cancelled, no preview shows and the next run goes on.
    bool cancelar = true;
    QString boton;
    PrintButton largo(seams);
    // The data callback doubles as a probe: it runs in the middle of "Imprimir", while the
    // progress dialog is a child of the button. If there were not exactly one dialog, boton would
    // stay empty and the "Cancelar" check would fail.
    largo.addTemplate(-7, builtin, QStringLiteral("Reporte de Puntualidad"), true, [&] {
        const QList<QProgressDialog*> d = largo.findChildren<QProgressDialog*>();
        if (d.size() == 1) {
            boton = d[0]->findChild<QPushButton*>() ? d[0]->findChild<QPushButton*>()->text() : QString();
            // Cancelling from inside the callback needs no timer: the request is already pending
            // when the data is returned.
            if (cancelar)
                d[0]->cancel();
        }
        return punctualityData({QStringLiteral("Uno")}, 3);
    });
    largo.setPreviewHook([&](const RenderedReport& r, const QString& title) {
        shown << title + QStringLiteral(": %1 página(s)").arg(r.pages.size());
    });
    shown.clear();
    largo.commandMenu()->actions()[0]->trigger();
    EXPECT_EQ(boton, QStringLiteral("Cancelar"));
    EXPECT_TRUE(shown.isEmpty());
    // The dialog must be gone, and the wait cursor restored, as soon as trigger() returns, on the
    // cancelled path too.
    EXPECT_TRUE(largo.findChildren<QProgressDialog*>().isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The callback captured this flag by reference, so the same button now runs to the end.
    cancelar = false;
    largo.commandMenu()->actions()[0]->trigger();
    EXPECT_EQ(shown, QStringList{QStringLiteral("Reporte de Puntualidad: 1 página(s)")});

    // "Archivo" from the menu stores the chosen file; "Original" removes it.
    dialogs.answers.push_back(builtin);
    // Indexes 3 and 2 are "Archivo" and "Original", in the order checked at the top of the test.
    single.commandMenu()->actions()[3]->trigger();
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT COUNT(*) FROM Reportes WHERE ClaveReporte = -7")).toInt(), 1);
    single.commandMenu()->actions()[2]->trigger();
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT COUNT(*) FROM Reportes WHERE ClaveReporte = -7")).toInt(), 0);

    PrintButton sheet(seams);
    sheet.addTemplate(-30, builtin, QStringLiteral("Datos personales"), false, data);
    EXPECT_EQ(actionTexts(sheet.commandMenu()),
              (QStringList{QStringLiteral("Imprimir"), QStringLiteral("Diseñar"), QStringLiteral("Original")}));

    PrintButton cards(seams);
    // With two templates the top level holds one entry per template, and the print, design and
    // original commands move into each entry's submenu.
    cards.addTemplate(-27, builtin, QStringLiteral("Tarjeta de asistencia con foto"), false, data);
    cards.addTemplate(-28, builtin, QStringLiteral("Tarjeta de asistencia sin foto"), false, data);
    const QList<QAction*> top = cards.commandMenu()->actions();
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(top[0]->text(), QStringLiteral("Tarjeta de asistencia con foto"));
    ASSERT_NE(top[1]->menu(), nullptr);
    EXPECT_EQ(actionTexts(top[1]->menu()),
              (QStringList{QStringLiteral("Imprimir"), QStringLiteral("Diseñar"), QStringLiteral("Original")}));
    EXPECT_EQ(cards.commands(1)->key(), -28);

    // A missing built-in resource is a programming fault: logged, not a crash.
    PrintButton broken(seams);
    broken.addTemplate(-3, QStringLiteral(":/no/existe.fr3"), QStringLiteral("X"), true, data);
    // Exactly one entry also shows that storing and removing the template above logged nothing.
    // The fault is reported on adding the template, before any command is triggered.
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(QStringLiteral("Plantilla interna -3 no válida")));
}

TEST(ReportPreview, NavigatesPagesAndExportsPdf)
{
    ui::RecordingFileDialogs dialogs;
    ui::RecordingMessageBoxes boxes;
    auto report = sampleReport();
    ASSERT_GE(report->pages.size(), 2);
    const QString exports = QDir(tarvex::test::tempDir()).filePath(QStringLiteral("Exportaciones"));
    ReportPreview preview(report, QStringLiteral("Reporte de Puntualidad"), dialogs, boxes, nullptr, exports);
    preview.resize(1000, 800);
    preview.show();
    QApplication::processEvents();
    const QString n = QString::number(report->pages.size());
    EXPECT_EQ(preview.pageLabelText(), QStringLiteral("Página 1 de %1").arg(n));
    // Page indexes start at 0 while the label starts at 1, so index 1 reads "Página 2".
    preview.goToPage(1);
    EXPECT_EQ(preview.pageLabelText(), QStringLiteral("Página 2 de %1").arg(n));
    // An index past the end stops at the last page. Both %1 markers are replaced by the single
    // arg(), giving "Página n de n".
    preview.goToPage(99);
    EXPECT_EQ(preview.pageLabelText(), QStringLiteral("Página %1 de %1").arg(n));
    preview.goToPage(0);
    screenshot(preview, QStringLiteral("report_preview.png"));

    EXPECT_FALSE(preview.exportToPdf());   // cancelled: nothing written, nothing shown
    EXPECT_TRUE(boxes.messages.isEmpty());
    ASSERT_EQ(dialogs.dialogs.size(), 1);
    EXPECT_EQ(dialogs.dialogs[0].proposedName, QStringLiteral("Reporte de Puntualidad.pdf"));
    EXPECT_EQ(dialogs.dialogs[0].defaultSuffix, QStringLiteral("pdf"));
    EXPECT_EQ(dialogs.dialogs[0].folder, exports);
    // The export folder exists even though the dialog was cancelled, so it is made before the user
    // answers.
    EXPECT_TRUE(QDir(exports).exists());

    const QString file = QDir(tarvex::test::tempDir()).filePath(QStringLiteral("vista.pdf"));
    dialogs.answers.push_back(file);
    ASSERT_TRUE(preview.exportToPdf());
    EXPECT_EQ(pdfPages(file).size(), report->pages.size());

    // Printing a page range sends just those pages to the printer.
    QPrinter printer(QPrinter::HighResolution);
    // PDF output turns the printer into a file whose pages can be read back, with no real device
    // needed.
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString printed = QDir(tarvex::test::tempDir()).filePath(QStringLiteral("impreso.pdf"));
    printer.setOutputFileName(printed);
    printer.setFullPage(true);
    // The range is zero-based and includes both ends: 1 to 1 is one sheet, the second page. Its
    // footer still counts against the whole report, "2 de n".
    EXPECT_TRUE(preview.printOn(printer, 1, 1));
    const QStringList printedPages = pdfPages(printed);
    ASSERT_EQ(printedPages.size(), 1);
    EXPECT_TRUE(printedPages[0].contains(QStringLiteral("Pág.: 2 de %1").arg(n)));
    // A printer that cannot be opened is a failure, not a silent success.
    QPrinter nowhere(QPrinter::HighResolution);
    nowhere.setOutputFormat(QPrinter::PdfFormat);
    nowhere.setOutputFileName(QStringLiteral("/no/existe/carpeta/impreso.pdf"));
    // Pages 0 to 1 exist in this report, so the false result comes from the printer and not from
    // the range.
    EXPECT_FALSE(preview.printOn(nowhere, 0, 1));

    dialogs.answers.push_back(QStringLiteral("/no/existe/carpeta/x.pdf"));
    EXPECT_FALSE(preview.exportToPdf());
    // One message in total: the failed export shows it, while the failed printOn above reported
    // through its return value alone.
    ASSERT_EQ(boxes.messages.size(), 1);
    EXPECT_EQ(boxes.messages[0].icon, ui::MsgIcon::Error);
}

TEST(ReportDesigner, ValidatesAsYouTypeAndPreviewsTheWindowsData)
{
    // 2 departments of 25 rows give the "50 filas" shown in the field list below.
    const ReportData data = punctualityData({QStringLiteral("Administración"), QStringLiteral("Producción")}, 25);
    ReportDesigner d(listTemplate(), data, QStringLiteral("Reporte de Puntualidad"));
    d.resize(1200, 780);
    EXPECT_TRUE(d.isValid());
    EXPECT_TRUE(d.acceptButton()->isEnabled());
    EXPECT_EQ(d.messages(), QStringList{QStringLiteral("Plantilla válida")});
    EXPECT_GE(d.previewPages(), 1);
    screenshot(d, QStringLiteral("report_designer.png"));

    // The field list names the window's data; a double click writes the reference.
    QTreeWidget* tree = d.fieldTree();
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("frxDBDataset (50 filas)"));
    EXPECT_EQ(tree->topLevelItem(1)->child(0)->text(0), QStringLiteral("Empresa"));
    QTreeWidgetItem* nombre = tree->topLevelItem(0)->child(2);
    EXPECT_EQ(nombre->text(0), QStringLiteral("NOMBRE"));
    // The reference is inserted at the cursor, so moving to the end first lets endsWith find it.
    d.editor()->moveCursor(QTextCursor::End);
    // Emitting the signal stands in for a mouse double click and avoids depending on where the
    // item is drawn.
    emit tree->itemDoubleClicked(nombre, 0);
    EXPECT_TRUE(d.editor()->toPlainText().endsWith(QStringLiteral("[frxDBDataset.NOMBRE]")));

    // A broken edit: "Aceptar" is disabled and the message names the line.
    QByteArray broken = listTemplate();
    // Dropping one parenthesis leaves the expression unclosed. If the template stopped containing
    // this text, replace() would change nothing and the checks below would fail.
    broken.replace("[Trim(Nombre)]", "[Trim(Nombre]");
    d.setText(broken);
    EXPECT_FALSE(d.isValid());
    EXPECT_FALSE(d.acceptButton()->isEnabled());
    ASSERT_EQ(d.messages().size(), 1);
    EXPECT_TRUE(d.messages()[0].contains(QStringLiteral("Línea 26"))) << d.messages()[0].toStdString();

    // Valid but naming a field the window does not have: a warning, still acceptable.
    QByteArray unknown = listTemplate();
    // Start again from the intact template, so the unknown name is the sole difference.
    unknown.replace("[CLAVEEMPLEADO]", "[ClaveEmpleadoX]");
    d.setText(unknown);
    EXPECT_TRUE(d.acceptButton()->isEnabled());
    EXPECT_TRUE(d.messages().contains(QStringLiteral("Nombre desconocido \"ClaveEmpleadoX\"")));
    // The text comes back byte for byte, so editing does not reformat a template.
    EXPECT_EQ(d.text(), unknown);
}
