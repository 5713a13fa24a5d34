// A clerk's whole round in the employee window offscreen: add, photograph,
// document, edit and delete; the new employee is at once in the employee
// picker's list and in the attendance-control list.
#include "attendance/logic/control_asistencia.h"
#include "core/ui/window_factory.h"
#include "dialogs/logic/picker.h"
#include "employees/ui/expedientes_window.h"
#include "platform/report/widgets/preview.h"
#include "tests/support/files.h"
#include "tests/support/services_fixture.h"

#include "platform/grid/gridview.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace tarvex;
using namespace tarvex::employees;

namespace {

// Draws a 120 by 150 portrait in code and returns it as JPEG bytes. The test calls this twice,
// once to write the file and once to compare with the database, so the drawing must come out the
// same on both calls: a random or time-based detail here would break the comparison.
QByteArray retrato()
{
    QImage img(120, 150, QImage::Format_RGB32);
    img.fill(QColor(0xd8, 0xe4, 0xf0));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x5b, 0x7d, 0xa8));
    p.drawEllipse(QRectF(35, 20, 50, 58));
    p.drawRoundedRect(QRectF(15, 85, 90, 80), 30, 30);
    // The painter has to finish before the image is encoded. The rounded body runs from y 85 to
    // 165 and is cut by the lower edge at 150.
    p.end();
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPEG", 90);
    return bytes;
}

// Holds the services of one test and a direct way into the database. The checks read the tables
// through valor instead of asking the window, so they see what was really stored. The SQL error
// text is dropped, and a failed query shows only through the value that is compared.
struct AltaVisible : ::testing::Test {
    test::ServicesFixture f;
    db::Session& s() { return f.connection.session(); }
    QVariant valor(const QString& sql, const QVariantList& v = {})
    {
        QString e;
        return s().scalar(sql, v, &e);
    }
};

// One chain of steps on a single employee: each step needs the record the earlier ones left, so
// they can't be reordered or run alone. The key taken after the New button links the checks in the
// picker, the attendance list and the tables.
TEST_F(AltaVisible, AddPhotographDocumentAndDeleteFromTheWindow)
{
    // The window is made without a parent, so the unique_ptr is its sole owner. The cast below
    // isn't checked at run time: it relies on this factory name giving an ExpedientesWindow.
    std::unique_ptr<QWidget> w{core::windowFactory(QStringLiteral("TfrmExpedientes"))(*f, nullptr)};
    auto& v = *static_cast<ExpedientesWindow*>(w.get());
    w->show();
    w->findChild<QPushButton*>(QStringLiteral("btnNuevo"))->click();
    // The key is already in its field before anything is saved. toInt gives 0 for an empty or
    // non-numeric text, which is why the next line demands more than 0.
    const int clave = w->findChild<QLineEdit*>(QStringLiteral("edClaveEmpleado"))->text().toInt();
    ASSERT_GT(clave, 0);
    w->findChild<QLineEdit*>(QStringLiteral("edNombre"))->setText(QStringLiteral("Rosa Elena"));
    w->findChild<QLineEdit*>(QStringLiteral("edApellidoPaterno"))->setText(QStringLiteral("Ibáñez"));
    w->findChild<QLineEdit*>(QStringLiteral("edApellidoMaterno"))->setText(QStringLiteral("Cruz"));
    w->findChild<QLineEdit*>(QStringLiteral("edRFC"))->setText(QStringLiteral("IACR900101AB1"));
    w->findChild<QPushButton*>(QStringLiteral("btnGuardar"))->click();
    EXPECT_EQ(f.boxes.texts().last(), QStringLiteral("El registro ha sido Añadido"));
    // Saving also makes the terminal user, whose ID is the employee key and whose Name joins the
    // first names and both surnames with single spaces.
    EXPECT_EQ(valor(QStringLiteral("SELECT Name FROM UsuariosTerminal WHERE ID = ?"), {clave}).toString(),
              QStringLiteral("Rosa Elena Ibáñez Cruz"));

    // In the employee picker at once.
    bool ok = false;
    const dialogs::PickerDef* picker = dialogs::pickerDef(QStringLiteral("TfrmSeleccionarEmpleados"));
    ASSERT_NE(picker, nullptr);
    const auto filas = dialogs::loadPickerRows(s(), *picker, f.state, {}, f.log, &ok);
    ASSERT_TRUE(ok);
    bool enSelector = false;
    // The list may hold other employees too, so it is searched for the key, which is in the first
    // column.
    for (const QVariantList& fila : filas)
        enSelector = enSelector || fila.value(0).toInt() == clave;
    EXPECT_TRUE(enSelector);

    // And in the attendance-control list of this week.
    attendance::ControlAsistencia control(s(), f.state, f.log, f.audit);
    attendance::FiltroControl filtro;
    filtro.NumPeriodo = 1;
    // Both ends count: Monday the 14th to Sunday the 20th is seven days, and with the filter
    // narrowed to one employee that gives the seven rows expected below, one for each day.
    filtro.FechaINI = QDate(2026, 12, 14);
    filtro.FechaFIN = QDate(2026, 12, 20);
    filtro.fClaveEmpleado = clave;
    const auto lista = control.OpenDataRegistros(filtro);
    ASSERT_TRUE(lista.has_value());
    ASSERT_EQ(lista->filas.size(), 7u);
    EXPECT_EQ(lista->valor(0, QStringLiteral("ClaveEmpleado")).toInt(), clave);

    // Photograph: stored at once as the first photo.
    const QString foto = QDir(test::tempDir(QStringLiteral("clerk"))).filePath(QStringLiteral("rosa.jpg"));
    test::writeFile(foto, retrato());
    // The file dialog takes its answer from this list, so the path has to be there before the
    // button is clicked.
    f.dialogs.answers = {foto};
    w->findChild<QPushButton*>(QStringLiteral("btnSeleccionarBiophoto"))->click();
    // Compared byte for byte with a second drawing, so the photo must be stored without being
    // scaled or encoded again. The Save button isn't pressed between the choice and this check.
    EXPECT_EQ(valor(QStringLiteral("SELECT Foto1 FROM UsuariosTerminal WHERE ID = ?"), {clave}).toByteArray(), retrato());
    EXPECT_FALSE(w->findChild<QLabel*>(QStringLiteral("imgFoto"))->pixmap().isNull());

    // Document: slot 2 through the grid's "Sel." cell.
    const QString acta = QDir(test::tempDir(QStringLiteral("clerk"))).filePath(QStringLiteral("Acta Rosa.pdf"));
    test::writeFile(acta, QByteArray("%PDF-1.4 acta"));
    grid::TarvexGrid* grid = v.documentosGrid();
    ASSERT_TRUE(grid->isEnabled());
    // A click on the row's "Sel." cell button.
    w->findChild<QTabWidget*>(QStringLiteral("pcExpediente"))->setCurrentIndex(6);
    // Lets the newly shown tab be laid out. Before that, the cell's rectangle may be empty and the
    // click below would miss it.
    QApplication::processEvents();
    // Rows count from 0 and document slots from 1, so row 1 is slot 2. The \"Sel.\" button is in
    // column 1.
    const QModelIndex sel = grid->view()->model()->index(1, 1);
    f.dialogs.answers = {acta};
    // visualRect is in viewport coordinates, so the click goes to the viewport and not to the view
    // itself.
    QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, {}, grid->view()->visualRect(sel).center());
    EXPECT_EQ(grid->model().value(1, QStringLiteral("Archivo")).toString(), QStringLiteral("Acta Rosa.pdf"));
    EXPECT_EQ(valor(QStringLiteral("SELECT NombreArchivo FROM Documentos WHERE ClaveEmpleado = ? AND NumDoc = 2"), {clave})
                  .toString(),
              QStringLiteral("Acta Rosa.pdf"));
    v.btnVerClick();
    ASSERT_EQ(f.shell.opened.size(), 1);
    EXPECT_EQ(test::readFile(f.shell.opened.last()), QByteArray("%PDF-1.4 acta"));

    // Edit, then load again: photo and document come back.
    w->findChild<QLineEdit*>(QStringLiteral("edCalle"))->setText(QStringLiteral("Av. Hidalgo 5"));
    w->findChild<QPushButton*>(QStringLiteral("btnGuardar"))->click();
    EXPECT_EQ(f.boxes.texts().last(), QStringLiteral("El registro ha sido Modificado"));
    QString e;
    // Fills Face straight in the database, behind the window's back, so that the load below starts
    // from a record with both Face and Foto1 set.
    ASSERT_TRUE(s().execInTransaction(QStringLiteral("UPDATE UsuariosTerminal SET Face = Foto1 WHERE ID = ?"), {clave}, &e));
    v.TraeEmpleado(clave);
    EXPECT_FALSE(v.controller().foto.isNull());
    EXPECT_EQ(grid->model().value(1, QStringLiteral("Archivo")).toString(), QStringLiteral("Acta Rosa.pdf"));

    const QString dir = qEnvironmentVariable("TARVEX_SCREENSHOT_DIR");
    // Pictures are made only when the variable names a folder; an ordinary run skips the block.
    // Nothing in it is asserted.
    if (!dir.isEmpty()) {
        w->resize(900, 560);
        w->findChild<QTabWidget*>(QStringLiteral("pcExpediente"))->setCurrentIndex(0);
        QApplication::processEvents();
        w->grab().save(QDir(dir).filePath(QStringLiteral("expedientes_foto.png")));
        w->findChild<QTabWidget*>(QStringLiteral("pcExpediente"))->setCurrentIndex(6);
        grid->setCurrentSourceRow(1);
        QApplication::processEvents();
        w->grab().save(QDir(dir).filePath(QStringLiteral("expedientes_documentos.png")));
        // The hook gets the rendered card and draws the preview itself. It holds references to
        // locals of this test, so it may only run while they exist, as it does in the print call
        // below.
        v.previewHook = [&](const report::RenderedReport& r, const QString& titulo) {
            report::ReportPreview vista(std::make_shared<report::RenderedReport>(r), titulo, f.dialogs, f.boxes,
                                        nullptr, test::tempDir());
            vista.resize(1100, 620);
            vista.show();
            QApplication::processEvents();
            vista.grab().save(QDir(dir).filePath(QStringLiteral("credencial_preview.png")));
        };
        f.state.sRazonSocial = QStringLiteral("Industrias Norte, S.A. de C.V.");
        v.mnuImprimirClick();
    }

    // Delete: the employee, his terminal user and his documents go.
    f.boxes.answers = {ui::MsgAnswer::Yes};
    w->findChild<QPushButton*>(QStringLiteral("btnSuprimir"))->click();
    EXPECT_EQ(f.boxes.texts().last(), QStringLiteral("El registro ha sido Suprimido"));
    // Before the delete there was one row of the employee, one terminal user and the document of
    // slot 2, so three zeros show that the delete reached each table. The terminal user is found
    // by ID, the other two by ClaveEmpleado.
    for (const char* sql : {"SELECT COUNT(*) FROM Empleados WHERE ClaveEmpleado = ?",
                            "SELECT COUNT(*) FROM UsuariosTerminal WHERE ID = ?",
                            "SELECT COUNT(*) FROM Documentos WHERE ClaveEmpleado = ?"})
        EXPECT_EQ(valor(QString::fromLatin1(sql), {clave}).toInt(), 0) << sql;
}

} // namespace
