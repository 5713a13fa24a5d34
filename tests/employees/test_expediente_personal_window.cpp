// The personal-file windows offscreen: a clerk loads an employee, edits and
// saves through the widgets, a failed load disarms "Guardar", and the
// printable file comes out as a nine-page PDF with the employee's name.
#include "employees/ui/expediente_personal_ventanas.h"
#include "employees/ui/expediente_personal_window.h"

#include "core/ui/window_factory.h"
#include "platform/grid/gridview.h"
#include "platform/report/render.h"
#include "platform/report/widgets/printbutton.h"
#include "shared/db/session.h"
#include "tests/support/services_fixture.h"

#include <QAction>
#include <QBuffer>
#include <QMenu>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSpinBox>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTreeView>
#include <functional>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

using namespace tarvex;
using namespace tarvex::employees;

namespace {

// ASSERT_TRUE only returns from this helper, so a statement that fails is reported with its SQL
// and the database error while the calling test carries on with its next line.
void exec(db::Session& s, const QString& sql, const QVariantList& v = {})
{
    QString e;
    ASSERT_TRUE(s.execInTransaction(sql, v, &e)) << qPrintable(sql) << qPrintable(e);
}

// An unset variable gives an empty string, and the tests then skip their screenshots. The pictures
// are a by-product, so no expectation may depend on them.
QString capturas()
{
    return QString::fromLocal8Bit(qgetenv("TARVEX_CAPTURAS"));
}

// Each test gets its own services and connection and drives real windows built by class name. The
// usual path is a row written with SQL, a window opened, the employee loaded through TraeEmpleado,
// and then a check of widgets, messages or stored rows. The windows are locals of the tests, so
// they are destroyed before the services they were built with.
struct VentanasExpediente : ::testing::Test {
    test::ServicesFixture f;
    db::Session& s() { return f.connection.session(); }
    // The clock and the company name are set before a window opens, because the printed file shows
    // both: the ages are counted up to 15/06/2026 and the name is looked for in the PDF text.
    void SetUp() override
    {
        ASSERT_TRUE(f.connection.ConnectDB());
        f.clock.time = QDateTime(QDate(2026, 6, 15), QTime(10, 0));
        f.state.sRazonSocial = QStringLiteral("Industrias del Norte");
    }
    // The factory is asked for by class name and called with no parent, so the returned pointer is
    // the window's only owner and closes it at the end of the scope.
    std::unique_ptr<QWidget> abre(const char* clase)
    {
        return std::unique_ptr<QWidget>(core::windowFactory(QLatin1String(clase))(*f, nullptr));
    }
    // The old row is deleted first so that a leftover with the same key cannot make the insert
    // fail. Rows in other tables are not touched, which is why each test uses its own employee
    // key.
    void empleado(int clave, const QString& nombre)
    {
        exec(s(), QStringLiteral("DELETE FROM Empleados WHERE ClaveEmpleado = ?"), {clave});
        exec(s(),
             QStringLiteral("INSERT INTO Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno, "
                            "Salario, FechaDeContratacion, FechaDeNacimiento, RFC, Calle, Colonia) VALUES "
                            "(?, ?, 'Ramírez', 'Soto', 412.5, ?, ?, 'RASM900615AB1', 'Av. Hidalgo 12', 'Centro')"),
             {clave, nombre, QDateTime(QDate(2019, 3, 1), QTime(0, 0)), QDateTime(QDate(1990, 6, 15), QTime(0, 0))});
    }
    // The check for an empty list is needed because last() must not be called on one; with no
    // message shown the result is an empty text.
    QString ultimo() const { return f.boxes.messages.isEmpty() ? QString() : f.boxes.messages.last().text; }
    // findChild searches the whole widget tree by object name and gives null when either the name
    // or the type does not match. Callers that dereference the result directly depend on the exact
    // object name.
    template <class T> static T* hijo(QWidget* w, const QString& n) { return w->findChild<T*>(n); }
};

TEST_F(VentanasExpediente, EveryWindowOpensOnItsFirstDataTab)
{
    // A null tab name marks the window that only prints: it must have neither the tab control nor
    // a save button. The captions carry no accent where the tabs do, as in "Ficha Medica" against
    // "Ficha Médica I", so both are compared literally.
    const struct {
        const char* clase;
        const char* caption;
        const char* pestana;
    } casos[] = {
        {"TfrmDatosPersonales", "Datos Personales", "Datos Personales I"},
        {"TfrmFichaMedica", "Ficha Medica", "Ficha Médica I"},
        {"TfrmEscolaridad", "Escolaridad", "Escolaridad"},
        {"TfrmHistoriaLaboral", "Historia Laboral", "Historia Laboral"},
        {"TfrmReporteExpedientePorEmpleado", "Imprimir Expediente por Empleado", nullptr},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.clase);
        auto w = abre(k.clase);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(k.caption));
        auto* tabs = hijo<QTabWidget>(w.get(), QStringLiteral("pcExpediente"));
        if (k.pestana) {
            ASSERT_NE(tabs, nullptr);
            // Photos sit on tab 0 in every editing window, so a window left on the first tab would
            // fail the next check: it has to open on the tab after the photos or another data tab.
            EXPECT_EQ(tabs->tabText(0), QStringLiteral("Fotos"));
            EXPECT_EQ(tabs->tabText(tabs->currentIndex()), QString::fromUtf8(k.pestana));
            EXPECT_NE(hijo<QToolButton>(w.get(), QStringLiteral("btnGuardar")), nullptr);
        } else {
            EXPECT_EQ(tabs, nullptr);
            EXPECT_EQ(hijo<QToolButton>(w.get(), QStringLiteral("btnGuardar")), nullptr);
        }
    }
}

TEST_F(VentanasExpediente, PersonalDataThroughTheWidgets)
{
    empleado(8101, QStringLiteral("Lucía"));
    auto w = abre("TfrmDatosPersonales");
    // The cast is not checked at run time; it holds only while the class name given above builds a
    // DatosPersonalesWindow.
    auto& v = *static_cast<DatosPersonalesWindow*>(w.get());
    // Shown before the focus and key events further down, since a hidden widget does not take the
    // focus.
    w->show();
    v.TraeEmpleado(8101);
    EXPECT_EQ(hijo<QLabel>(w.get(), QStringLiteral("lblClaveYNombre"))->text(),
              QStringLiteral("  8101 | Lucía Ramírez Soto"));
    // The proposals in the boxes show their names as the record loads.
    const struct {
        const char* caja;
        const char* etiqueta;
        const char* clave;
        const char* nombre;
    } propuestas[] = {{"edClavePais", "lblPais", "303", " MEXICO"},
                      {"edClaveNacionalidad1", "lblNacionalidad1", "223", " MEXICANA"},
                      {"edClaveIdioma", "lblIdioma", "2", " Español"}};
    // The expected names begin with a blank, which is part of the label's text. They are read as
    // UTF-8 because "Español" is not plain ASCII, while the object names are.
    for (const auto& p : propuestas) {
        SCOPED_TRACE(p.caja);
        ASSERT_NE(hijo<QLineEdit>(w.get(), QString::fromLatin1(p.caja)), nullptr);
        EXPECT_EQ(hijo<QLineEdit>(w.get(), QString::fromLatin1(p.caja))->text(), QString::fromLatin1(p.clave));
        ASSERT_NE(hijo<QLabel>(w.get(), QString::fromLatin1(p.etiqueta)), nullptr);
        EXPECT_EQ(hijo<QLabel>(w.get(), QString::fromLatin1(p.etiqueta))->text(), QString::fromUtf8(p.nombre));
    }
    // The editors hold no more than the columns.
    EXPECT_EQ(hijo<QLineEdit>(w.get(), QStringLiteral("edZapatos"))->maxLength(), 20);
    EXPECT_EQ(hijo<QLineEdit>(w.get(), QStringLiteral("edMunicipioNacimiento"))->maxLength(), 80);
    auto* pais = hijo<QLineEdit>(w.get(), QStringLiteral("edClavePais"));
    pais->setFocus();
    // Return in the key box must leave the same country name beside it, not blank it or add to it.
    QTest::keyClick(pais, Qt::Key_Return);
    EXPECT_EQ(hijo<QLabel>(w.get(), QStringLiteral("lblPais"))->text(), QStringLiteral(" MEXICO"));
    hijo<QCheckBox>(w.get(), QStringLiteral("chkBarco"))->setChecked(true);
    hijo<QLineEdit>(w.get(), QStringLiteral("edZapatos"))->setText(QStringLiteral("26.5"));
    for (const QString& r : gruposPerfil().at(0).rasgos)
        hijo<QComboBox>(w.get(), QStringLiteral("cb") + r)->setCurrentIndex(3);
    // With the combo boxes of the first group at index 3 the score is 18, and the frame below is
    // 360 wide, which is 20 for each point. A change in the group's traits or in the scale moves
    // both numbers.
    EXPECT_EQ(hijo<QLabel>(w.get(), QStringLiteral("xDominancia"))->text(), QStringLiteral("Dominancia: 18"));
    EXPECT_EQ(hijo<QFrame>(w.get(), QStringLiteral("lblDominancia"))->width(), 360);
    // UPDATE OR INSERT keeps this line repeatable when sport 7 is already in the catalogue.
    exec(s(), QStringLiteral("UPDATE OR INSERT INTO Deportes (ClaveDeporte, Deporte) VALUES (7, 'Natación') MATCHING (ClaveDeporte)"));
    // The sports picker writes into the clicked row after asking for repeats.
    EXPECT_FALSE(v.SeRepiteDeporte(7));
    v.EscribeDeporte(7, QStringLiteral("Natación"));
    EXPECT_TRUE(v.SeRepiteDeporte(7));
    EXPECT_EQ(v.gridLista(QStringLiteral("cdsDeportes"))->model().value(0, QStringLiteral("Deporte")).toString(),
              QStringLiteral("Natación"));
    hijo<QToolButton>(w.get(), QStringLiteral("btnGuardar"))->click();
    EXPECT_EQ(ultimo(), QStringLiteral("El registro ha sido Actualizado"));
    QSqlQuery q = s().query();
    // Read back with SQL so that the saved row is tested and not what the widgets still hold.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT ClavePaisNacimiento, Barco, Zapatos, Dominancia FROM DatosPersonales "
                                      "WHERE ClaveEmpleado = 8101")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 303);
    EXPECT_EQ(q.value(1).toInt(), 1);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("26.5"));
    EXPECT_EQ(q.value(3).toInt(), 18);

    if (const QString dir = capturas(); !dir.isEmpty()) {
        auto* tabs = hijo<QTabWidget>(w.get(), QStringLiteral("pcExpediente"));
        for (int i : {1, 2, 4}) {
            tabs->setCurrentIndex(i);
            w->grab().save(dir + QStringLiteral("/datos-personales-%1.png").arg(i));
        }
    }

    // A key that is not registered: the fields reset and nothing stays
    // loaded, so "Guardar" cannot overwrite the file just saved.
    v.TraeEmpleado(424242);
    EXPECT_EQ(ultimo(), QStringLiteral("La clave de Empleado 424242 no ha sido registrada"));
    EXPECT_FALSE(hijo<QCheckBox>(w.get(), QStringLiteral("chkBarco"))->isChecked());
    EXPECT_TRUE(hijo<QLabel>(w.get(), QStringLiteral("lblClaveYNombre"))->text().isEmpty());
    hijo<QToolButton>(w.get(), QStringLiteral("btnGuardar"))->click();
    EXPECT_EQ(ultimo(), QStringLiteral("Seleccione el Registro que desea Modificar"));
    // Two columns are checked in one number: Barco 1 and Dominancia 18 give 1 * 100 + 18 = 118. A
    // save of the reset fields would have changed it.
    EXPECT_EQ(s().scalar(QStringLiteral("SELECT Barco * 100 + Dominancia FROM DatosPersonales WHERE ClaveEmpleado = 8101"))
                  .toInt(),
              118);
    EXPECT_EQ(s().scalar(QStringLiteral("SELECT COUNT(*) FROM DeportesEmpleado WHERE ClaveEmpleado = 8101")).toInt(), 1);
}

TEST_F(VentanasExpediente, AnEditorOpenedOnAnEmptyCellAndLeftWritesNothing)
{
    empleado(8105, QStringLiteral("Marta"));
    auto w = abre("TfrmEscolaridad");
    auto& v = *static_cast<ExpedientePersonalWindow*>(w.get());
    w->show();
    v.TraeEmpleado(8105);
    // Opens the cell's editor, lets `usuario` act on it and closes it.
    auto edita = [&](const char* lista, const char* campo, const std::function<void(QWidget*)>& usuario) {
        // The column position is taken from the grid's model and used in the view's model, so both
        // must keep the same column order. Row 0 exists although the employee has no stored rows:
        // it is the blank line offered for typing.
        grid::TarvexGrid* g = v.gridLista(QLatin1String(lista));
        QTreeView* view = g->view();
        const QModelIndex i = view->model()->index(0, g->model().columnIndex(QLatin1String(campo)));
        QAbstractItemDelegate* d = view->itemDelegateForIndex(i);
        // The delegate is called by hand in the order a view uses: create, fill from the model,
        // write back. The editor has the viewport as parent, but the unique_ptr deletes it first
        // and Qt then takes it off the parent's list, so it is not deleted twice.
        std::unique_ptr<QWidget> e(d->createEditor(view->viewport(), QStyleOptionViewItem(), i));
        d->setEditorData(e.get(), i);
        if (usuario)
            usuario(e.get());
        d->setModelData(e.get(), view->model(), i);
        return g->model().value(0, QLatin1String(campo));
    };
    const struct {
        const char* lista;
        const char* campo;
    } casos[] = {{"cdsHabilidades", "Dominio"}, {"cdsEscolaridad", "FechaINI"}, {"cdsEscolaridad", "FechaFIN"},
                 {"cdsSoftware", "PorCienDominio"}};
    for (const auto& c : casos) {
        // The value before and after must match: an editor may propose something when it opens on
        // an empty cell, but leaving it untouched must not store that proposal.
        const QVariant antes = v.gridLista(QLatin1String(c.lista))->model().value(0, QLatin1String(c.campo));
        EXPECT_EQ(edita(c.lista, c.campo, nullptr), antes) << c.campo;
    }
    // The comparison above would also hold if the cell had been filled from the start, so the two
    // cells are checked to be really empty.
    EXPECT_TRUE(v.gridLista(QStringLiteral("cdsHabilidades"))->model().value(0, QStringLiteral("Dominio")).toString().isEmpty());
    EXPECT_TRUE(v.gridLista(QStringLiteral("cdsEscolaridad"))->model().value(0, QStringLiteral("FechaINI")).isNull());
    hijo<QToolButton>(w.get(), QStringLiteral("btnGuardar"))->click();
    for (const char* tabla : {"Habilidades", "Escolaridad", "SoftwareEmpleado"})
        EXPECT_EQ(s().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ClaveEmpleado = 8105").arg(QLatin1String(tabla)))
                      .toInt(),
                  0)
            << tabla;

    // What the user picks or types is stored, the proposal included.
    EXPECT_EQ(edita("cdsHabilidades", "Dominio",
                    [](QWidget* e) {
                        // A different editor type gives null here, and the assertion then leaves
                        // only this lambda. Index -1 means the empty cell is shown without any
                        // choice made.
                        auto* cb = qobject_cast<QComboBox*>(e);
                        ASSERT_TRUE(cb);
                        EXPECT_EQ(cb->currentIndex(), -1);
                        cb->setCurrentIndex(0);
                        // Qt sends activated only when a user picks an entry, not on
                        // setCurrentIndex, so the signal is emitted by hand to stand for the
                        // click.
                        emit cb->activated(0);
                    })
                  .toString(),
              QStringLiteral("Poco"));
    // This column holds a bare year in spite of its name, hence the spin box and the integer 2001.
    EXPECT_EQ(edita("cdsEscolaridad", "FechaINI", [](QWidget* e) { qobject_cast<QSpinBox*>(e)->setValue(2001); }).toInt(),
              2001);
}

TEST_F(VentanasExpediente, PhotosPlaceholderAndSecondPhotoOnly)
{
    empleado(8201, QStringLiteral("Mario"));
    // A small real JPEG is made in memory, so the accepted photo needs no file on disk.
    QImage img(40, 50, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray jpeg;
    QBuffer b(&jpeg);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPEG");
    exec(s(), QStringLiteral("DELETE FROM UsuariosTerminal WHERE ID = 8201"));
    exec(s(), QStringLiteral("INSERT INTO UsuariosTerminal (ID, Name, FotoActiva, Foto2) VALUES (8201, 'Mario', 2, ?)"),
         {jpeg});
    auto w = abre("TfrmHistoriaLaboral");
    auto& v = *static_cast<ExpedientePersonalWindow*>(w.get());
    v.TraeEmpleado(8201);
    // Foto1 goes to position 0 and Foto2 to position 1. An empty first photo must not move the
    // second one forward, and no enlarged photo is chosen even though the row marks number 2 as
    // active.
    EXPECT_TRUE(v.controller().fotos[0].isEmpty());
    EXPECT_EQ(v.controller().fotos[1], jpeg);
    EXPECT_EQ(v.controller().fotoGrande, -1);
    // A photo that is no JPEG: logged, the others keep the placeholder.
    exec(s(), QStringLiteral("UPDATE UsuariosTerminal SET Foto1 = ? WHERE ID = 8201"), {QByteArray("no es foto")});
    // Cleared so that the message found below can only come from the second load.
    f.clearLog();
    v.TraeEmpleado(8201);
    // The good JPEG is still stored in Foto2, yet it is not loaded once the first photo has been
    // rejected.
    EXPECT_TRUE(v.controller().fotos[1].isEmpty());
    EXPECT_TRUE(f.logText().contains(QStringLiteral("|Historia Laboral|Formato de foto no soportado. Use JPG|ID: 8201|Error")));
}

TEST_F(VentanasExpediente, PrintingNeedsAnEmployeeAndTheFileHasNinePages)
{
    empleado(8301, QStringLiteral("Rosalía"));
    exec(s(), QStringLiteral("INSERT INTO HistoriaLaboral (ClaveEmpleado, ID, Empresa, Puesto) VALUES (8301, 4, "
                             "'Aceros del Bajío', 'Soldador')"));
    auto w = abre("TfrmReporteExpedientePorEmpleado");
    auto& v = *static_cast<ExpedientePersonalWindow*>(w.get());
    report::RenderedReport visto;
    int vistas = 0;
    // The hook keeps the rendered report and counts the calls, which lets the test prove that a
    // refused print rendered nothing.
    v.printButton()->setPreviewHook([&](const report::RenderedReport& r, const QString&) {
        visto = r;
        ++vistas;
    });
    report::ReportCommands* cmd = v.printButton()->commands(0);
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->key(), -34);
    QAction* imprimir = nullptr;
    // The action is found by its caption and triggered, so the print takes the same way as a click
    // in the menu.
    for (QAction* a : v.printButton()->commandMenu()->actions())
        if (a->text() == QLatin1String("Imprimir"))
            imprimir = a;
    ASSERT_NE(imprimir, nullptr);
    imprimir->trigger();
    EXPECT_EQ(ultimo(), QStringLiteral("Seleccione un Empleado"));
    EXPECT_EQ(vistas, 0);

    v.TraeEmpleado(8301);
    imprimir->trigger();
    ASSERT_EQ(vistas, 1);
    EXPECT_TRUE(visto.warnings.isEmpty()) << qPrintable(visto.warnings.join(QLatin1Char('\n')));
    EXPECT_EQ(visto.pages.size(), 9);
    const QString pdf = f.folder + QStringLiteral("/expediente.pdf");
    QString err;
    ASSERT_TRUE(report::exportPdf(visto, pdf, QStringLiteral("Expediente"), &err)) << qPrintable(err);
    QProcess info;
    // pdfinfo and pdftotext must be installed: when a program cannot start, waitForFinished
    // returns false and the test stops here. The pattern ends in a line break so that 90 pages
    // would not pass as 9.
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+9\\n"))));
    QProcess texto;
    texto.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(texto.waitForFinished(30000));
    const QString t = QString::fromUtf8(texto.readAllStandardOutput());
    EXPECT_TRUE(t.contains(QStringLiteral("Empleado: 8301 Rosalía Ramírez Soto"))) << qPrintable(t.left(400));
    EXPECT_TRUE(t.contains(QStringLiteral("Industrias del Norte")));
    EXPECT_TRUE(t.contains(QStringLiteral("Aceros del Bajío")));
    // Hired 01/03/2019, born 15/06/1990, printed 15/06/2026.
    EXPECT_TRUE(t.contains(QStringLiteral("7 años")));
    EXPECT_TRUE(t.contains(QStringLiteral("36 años")));
    EXPECT_TRUE(t.contains(QStringLiteral("Página 9")));

    // A key that is not registered leaves the loaded employee in place.
    v.TraeEmpleado(424242);
    EXPECT_EQ(v.controller().lblClaveEmpleado, 8301);

    if (const QString dir = capturas(); !dir.isEmpty()) {
        // Pages are counted from 0, so this is the second page; the file names in the loop add 1.
        report::pageImage(visto, 1, 90).save(dir + QStringLiteral("/expediente-impreso.png"));
        for (int i = 0; i < visto.pages.size(); ++i)
            report::pageImage(visto, i, 60).save(dir + QStringLiteral("/expediente-pagina-%1.png").arg(i + 1));
        w->grab().save(dir + QStringLiteral("/expediente-por-empleado.png"));
    }
}

TEST_F(VentanasExpediente, EachEditingSheetPrintsItsPages)
{
    empleado(8401, QStringLiteral("Irma"));
    const struct {
        const char* clase;
        int clave;
        int paginas;
        const char* captura;
    } casos[] = {
        {"TfrmDatosPersonales", -30, 4, "datos-personales"},
        {"TfrmFichaMedica", -31, 2, "ficha-medica"},
        {"TfrmEscolaridad", -32, 2, "escolaridad"},
        {"TfrmHistoriaLaboral", -33, 2, "historia-laboral"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.clase);
        auto w = abre(k.clase);
        auto& v = *static_cast<ExpedientePersonalWindow*>(w.get());
        // This employee has only the master row, so the page counts are those of sheets without
        // any detail records.
        v.TraeEmpleado(8401);
        report::RenderedReport visto;
        v.printButton()->setPreviewHook([&](const report::RenderedReport& r, const QString&) { visto = r; });
        report::ReportCommands* cmd = v.printButton()->commands(0);
        EXPECT_EQ(cmd->key(), k.clave);
        ASSERT_TRUE(cmd->imprimir());
        EXPECT_TRUE(visto.warnings.isEmpty()) << qPrintable(visto.warnings.join(QLatin1Char('\n')));
        EXPECT_EQ(visto.pages.size(), k.paginas);
        // The personal data sheet is left out because its own test above already saves its
        // pictures. The second picture needs a third tab, which not every window has.
        if (const QString dir = capturas(); !dir.isEmpty() && QLatin1String(k.captura) != QLatin1String("datos-personales")) {
            auto* tabs = hijo<QTabWidget>(w.get(), QStringLiteral("pcExpediente"));
            tabs->setCurrentIndex(1);
            w->grab().save(dir + QStringLiteral("/%1.png").arg(QLatin1String(k.captura)));
            if (tabs->count() > 2) {
                tabs->setCurrentIndex(2);
                w->grab().save(dir + QStringLiteral("/%1-2.png").arg(QLatin1String(k.captura)));
            }
        }
    }
}

} // namespace
