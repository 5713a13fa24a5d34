// The company data on a fresh database: what is saved (cuts, trims, CURP,
// state key), the audit switch and its rows only after a stored update, the
// terminal kind in Tarvex.ini and the window's state lookup.
#include "admin/logic/empresa.h"
#include "admin/ui/empresa_window.h"
#include "core/logic/login_state.h"
#include "core/ui/window_factory.h"
#include "dialogs/ui/picker_dialog.h"
#include "platform/grid/gridview.h"
#include "tests/support/services_fixture.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSqlRecord>
#include <QTest>
#include <gtest/gtest.h>

#include <QScreen>

using namespace tarvex;
using namespace tarvex::admin;

namespace {

// Checks saving and reading the company data through EmpresaController and EmpresaWindow, each
// test on a new database and without a Tarvex.ini at the start. A test fills a DatosEmpresa or the
// window's fields and saves; fila and conceptos then read the Empresa row and the audit rows with
// plain SQL, past the code under test. A save also changes the audit switch in fx->state, while
// the terminal kind goes to the ini file and is read back through fx->config.
class EmpresaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = test::TestDatabase::create(QStringLiteral("empresa"));
        fx = std::make_unique<test::ServicesFixture>(*db, QStringLiteral("empresa"));
        // A file left in the fixture's folder would change the terminal kind the window starts
        // with.
        QFile::remove(fx->config.rutaArchivo());
        fx->state.sUserName = QStringLiteral("SYSDBA");
    }
    // The column list goes into the SQL as it is, so pass literals only. Without a row the result
    // is an empty list, on which value(0).toInt() gives 0; check the size before indexing.
    QVariantList fila(const QString& cols)
    {
        QSqlQuery q = db->session().query();
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT ") + cols + QStringLiteral(" FROM Empresa WHERE ID = 1")));
        QVariantList r;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                r << q.value(i);
        return r;
    }
    // Ordering by NumEvento makes the list show the sequence of the events as well as which ones
    // were stored.
    QList<int> conceptos()
    {
        QSqlQuery q = db->session().query();
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT ClaveConcepto FROM Bitacora ORDER BY NumEvento")));
        QList<int> r;
        while (q.next())
            r << q.value(0).toInt();
        return r;
    }
    // The file is closed when f goes out of scope, so the text is on disk before the caller builds
    // a window. A failed ASSERT leaves only this helper, not the calling test.
    void escribeIni(const QByteArray& text)
    {
        QFile f(fx->config.rutaArchivo());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    void shot(QWidget& w, const char* file)
    {
        const QString dir = qEnvironmentVariable("TARVEX_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        w.resize(w.sizeHint().expandedTo(QSize(640, 560)));
        w.show();
        QTest::qWait(50);
        w.grab().save(dir + QLatin1Char('/') + QString::fromLatin1(file));
    }
    // Declared before fx, so it is destroyed after it: the fixture is built on this database.
    std::unique_ptr<test::TestDatabase> db;
    std::unique_ptr<test::ServicesFixture> fx;
};

} // namespace

TEST_F(EmpresaTest, SaveCutsTrimsEmptiesCurpAndReadsBack)
{
    // A CURP is stored first, as otherwise an empty column after the save would prove nothing.
    ASSERT_TRUE(db->session().exec(QStringLiteral("UPDATE Empresa SET CURP = 'XAXX010101' WHERE ID = 1")));
    EmpresaController ctl(**fx);
    DatosEmpresa d;
    // The order of the steps matters. Cutting 105 characters at 98 leaves two blanks and 96 R's,
    // and trimming leaves 96; trimming first would have kept 97.
    d.razonSocial = QStringLiteral("  ") + QString(97, QLatin1Char('R')) + QStringLiteral("  tail");   // cut at 98
    d.rfc = QStringLiteral("ABC010101XYZ");
    // 119 characters cut at 118 end in the blank, which the trim then removes, leaving the 117
    // S's.
    d.solicitante = QString(117, QLatin1Char('S')) + QStringLiteral(" X");   // cut at 118, then trimmed
    d.telefono1 = QStringLiteral(" 55 1234 5678 ");
    d.eMail = QStringLiteral("  ventas@ejemplo.mx");
    d.calle = QStringLiteral(" Reforma ");   // address columns as typed
    d.ciudad = QStringLiteral("CIUDAD DE MÉXICO");
    d.claveEstado = 9;
    ASSERT_TRUE(ctl.UpdateEmpresa(d));

    const QVariantList r = fila(QStringLiteral("RazonSocial, Solicitante, Telefono1, eMail, CURP, Calle, ClaveEstado"));
    ASSERT_EQ(r.size(), 7);
    EXPECT_EQ(r[0].toString(), QString(96, QLatin1Char('R')));   // "  " + 96 of the R's, then trimmed
    EXPECT_EQ(r[1].toString(), QString(117, QLatin1Char('S')));
    EXPECT_EQ(r[2].toString(), QStringLiteral("55 1234 5678"));
    EXPECT_EQ(r[3].toString(), QStringLiteral("ventas@ejemplo.mx"));
    // In Qt a null string equals an empty one, so NULL and '' in the column both pass.
    EXPECT_EQ(r[4].toString(), QString());
    EXPECT_EQ(r[5].toString(), QStringLiteral(" Reforma "));
    EXPECT_EQ(r[6].toInt(), 9);

    const auto back = ctl.TraeEmpresa();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->rfc, d.rfc);
    EXPECT_EQ(back->ciudad, d.ciudad);
    EXPECT_EQ(back->claveEstado, 9);
    // d never sets estado, so this name was looked up from key 9 when reading back.
    EXPECT_FALSE(back->estado.isEmpty());
    EXPECT_TRUE(back->estado.endsWith(QLatin1Char(')')));
}

TEST_F(EmpresaTest, AuditSwitchChangesOnlyAfterTheUpdateIsStored)
{
    EmpresaController ctl(**fx);
    DatosEmpresa d;
    d.bitacora = true;
    ASSERT_TRUE(ctl.UpdateEmpresa(d));
    EXPECT_EQ(fx->state.iBitacora, 1);
    // The first stored update with the switch on leaves exactly these two rows, in this order; the
    // later checks compare against the same list.
    EXPECT_EQ(conceptos(), (QList<int>{69, 68}));
    EXPECT_EQ(fila(QStringLiteral("Bitacora")).value(0).toInt(), 1);

    // A failing update (a street longer than its column) keeps the switch and
    // records nothing.
    d.bitacora = false;
    d.calle = QString(150, QLatin1Char('C'));
    // Cleared so that the text found below can only come from this failed update.
    fx->clearLog();
    EXPECT_FALSE(ctl.UpdateEmpresa(d));
    EXPECT_EQ(fx->state.iBitacora, 1);
    EXPECT_EQ(conceptos(), (QList<int>{69, 68}));
    EXPECT_TRUE(fx->logText().contains(QStringLiteral("|Empresa|Error al actualizar datos de la empresa|Error: |")));

    // Switching it off leaves no row for the change itself.
    d.calle.clear();
    // The street fits again and d.bitacora is still false, so this is the same change that failed
    // above.
    ASSERT_TRUE(ctl.UpdateEmpresa(d));
    EXPECT_EQ(fx->state.iBitacora, 0);
    EXPECT_EQ(conceptos(), (QList<int>{69, 68}));
    EXPECT_EQ(fila(QStringLiteral("Bitacora")).value(0).toInt(), 0);
}

TEST_F(EmpresaTest, WindowStateLookupAndTerminalKind)
{
    core::WindowFactory f = core::windowFactory(QStringLiteral("TfrmEmpresa"));
    ASSERT_TRUE(f);
    {
        // No Tarvex.ini: "Con ADMS", nothing stored.
        std::unique_ptr<QWidget> w0(f(**fx, nullptr));
        auto* w = qobject_cast<EmpresaWindow*>(w0.get());
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->adms(), kAdmsCon);
        w->setAdms(kAdmsAmbas);
        w->btnGuardarClick();
        // With no ini file the chosen kind is dropped and no file is created; further down, with a
        // file present, the same choice is stored.
        EXPECT_FALSE(QFile::exists(fx->config.rutaArchivo()));
        EXPECT_EQ(w->pnlMensaje->text(), QStringLiteral("Para activar los cambios deberá reiniciar la aplicación"));
    }
    // Written before the next window is built, which then shows the kind from the file without
    // further calls.
    escribeIni("[Tarvex]\r\nADMS=1\r\n");
    EmpresaWindow w(**fx);
    EXPECT_EQ(w.adms(), kAdmsSin);
    EXPECT_TRUE(w.pnlMensaje->text().isEmpty());

    w.TraeEstado(9);
    EXPECT_EQ(w.lblClaveEstado->text(), QStringLiteral("9"));
    // Kept to compare with the name a reopened window shows for the same key.
    const QString nombre9 = w.lblEstado->text();
    EXPECT_FALSE(nombre9.isEmpty());

    // Zero: a message and no change; an unknown key clears the name but keeps
    // the confirmed key, which is what gets saved.
    const struct {
        const char* tecla;
        const char* mensaje;
        bool nombreVacio;
    } cases[] = {{"0", "La clave no puede ser cero", false}, {"999", "La clave del Estado 999 no ha sido registrada", true}};
    // The order of the cases counts: "0" must find the name still shown, and "999" empties it.
    // Reversed, the "0" case would meet an empty name and fail.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tecla);
        fx->boxes.messages.clear();
        w.edClaveEstado->setText(QString::fromLatin1(c.tecla));
        QTest::keyClick(w.edClaveEstado, Qt::Key_Return);
        ASSERT_EQ(fx->boxes.messages.size(), 1);
        EXPECT_EQ(fx->boxes.messages.first().text, QString::fromUtf8(c.mensaje));
        EXPECT_EQ(w.lblClaveEstado->text(), QStringLiteral("9"));
        EXPECT_EQ(w.lblEstado->text().isEmpty(), c.nombreVacio);
    }
    w.edEmpresa->setText(QStringLiteral("Comercial del Norte"));
    w.setAdms(kAdmsAmbas);
    w.btnGuardarClick();
    // The edit box still holds 999, but the key saved is the 9 in lblClaveEstado.
    EXPECT_EQ(fila(QStringLiteral("ClaveEstado, RazonSocial")), (QVariantList{9, QStringLiteral("Comercial del Norte")}));
    EXPECT_EQ(fx->config.leeAdms(), kAdmsAmbas);

    // Reopened, the window shows what was saved.
    EmpresaWindow w2(**fx);
    EXPECT_EQ(w2.edEmpresa->text(), QStringLiteral("Comercial del Norte"));
    EXPECT_EQ(w2.lblEstado->text(), nombre9);
    EXPECT_EQ(w2.adms(), kAdmsAmbas);
    shot(w2, "empresa.png");
}

TEST_F(EmpresaTest, TheStatePickerOpensCentredOnTheMainWindowAndFillsTheState)
{
    QWidget principal;   // stands for the main window holding the company window
    // Within the screen: a dialog never leaves the screen it opens on.
    principal.setGeometry(principal.screen()->availableGeometry().adjusted(20, 20, -20, -20));
    // principal owns the window and deletes it, so there is no delete here.
    auto* w = new EmpresaWindow(**fx, &principal);
    // The main window is shown before the picker is made, so there is a placed frame to centre on.
    principal.show();
    std::unique_ptr<dialogs::PickerDialog> dlg = w->selectorEstado();
    ASSERT_TRUE(dlg);
    const QPoint centro = dlg->frameGeometry().center();
    // Centring odd and even sizes can round by one pixel on each axis, and 1 + 1 = 2 still passes.
    EXPECT_LE((centro - principal.frameGeometry().center()).manhattanLength(), 2);

    ASSERT_TRUE(dlg->grid()->setCurrentSourceRow(0));
    // The key is read from the first row before picking, so the test depends on no particular
    // state being listed first.
    const int clave = dlg->grid()->model().value(0, 0).toInt();
    dlg->pick();
    EXPECT_EQ(w->lblClaveEstado->text(), QString::number(clave));
    EXPECT_FALSE(w->lblEstado->text().isEmpty());
}
