// "Tipos de Documentos" offscreen on the seeded catalogue: the save and delete
// refusals with their messages, an untrimmed description, Enter on a missing
// key, a deleted type that documents still name, the right and the audit.
#include "core/logic/commands.h"
#include "core/logic/login_state.h"
#include "core/ui/window_factory.h"
#include "dialogs/catalogue/ui/catalogue_window.h"
#include "employees/logic/documentos.h"
#include "employees/logic/tipo_documento.h"
#include "platform/grid/gridview.h"
#include "tests/support/services_fixture.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace tarvex;
using namespace tarvex::employees;

namespace {

// The window under test over its own services. Members are destroyed in reverse order, so w goes
// before f, whose services it was built on. v() casts without a check: it relies on the factory
// giving a CatalogueWindow for this class name, and on w being set.
struct TipoDocumento : ::testing::Test {
    test::ServicesFixture f;
    std::unique_ptr<QWidget> w;
    catalogue::CatalogueWindow& v() { return *static_cast<catalogue::CatalogueWindow*>(w.get()); }
    db::Session& s() { return f.connection.session(); }

    void SetUp() override
    {
        f.state.iBitacora = 1;
        w.reset(core::windowFactory(QStringLiteral("TfrmTipoDocumento"))(*f, nullptr));
        // A fatal failure in SetUp keeps gtest from running the test body, so v() is not reached
        // with a null window.
        ASSERT_NE(w, nullptr);
    }
    // Gives an empty string when no box was shown, so a missing message fails the comparison
    // instead of reading the last item of an empty list.
    QString ultimo() const { return f.boxes.messages.isEmpty() ? QString() : f.boxes.messages.last().text; }
    QVariant valor(const QString& sql, const QVariantList& p = {})
    {
        QString e;
        return s().scalar(sql, p, &e);
    }
};

TEST_F(TipoDocumento, OpensWithTheSeedRowsUnderItsRight)
{
    EXPECT_EQ(w->objectName(), QStringLiteral("TfrmTipoDocumento"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Tipos de Documentos"));
    // Stays 0 when the table has no command for this window, and the check on 81 then reports it.
    int right = 0;
    for (const core::CommandDef& cmd : core::commandTable())
        if (cmd.windowClass == QLatin1String("TfrmTipoDocumento"))
            right = cmd.right;
    EXPECT_EQ(right, 81);
    EXPECT_GE(v().grid()->model().sourceRowCount(), 5);
    EXPECT_EQ(v().keyEdit()->text(), QStringLiteral("1"));
    EXPECT_EQ(v().fieldEdit(QStringLiteral("Descripcion"))->text(), QStringLiteral("INE"));
    EXPECT_EQ(v().fieldEdit(QStringLiteral("Descripcion"))->maxLength(), 200);

    const QString dir = qEnvironmentVariable("TARVEX_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        w->resize(760, 420);
        w->show();
        // Lets the pending show and layout events run, so the picture has the window at its new
        // size.
        QApplication::processEvents();
        w->grab().save(QDir(dir).filePath(QStringLiteral("tipo_documento.png")));
    }
}

TEST_F(TipoDocumento, SaveAndDeleteRefusalsThenAWholeRound)
{
    struct Caso {
        QString clave;
        QString descripcion;
        QString mensaje;
    };
    v().btnNuevoClick();
    const int nueva = v().keyEdit()->text().toInt();
    // The first case has a good description and key 0, so only the key can be refused. The second
    // has the key given by "Nuevo" and a description of blanks, which counts as none.
    const Caso casos[] = {
        {QStringLiteral("0"), QStringLiteral("RFC"), QStringLiteral("Para registrar un nuevo Tipo de Documento oprima el botón Nuevo")},
        {QString::number(nueva), QStringLiteral("   "), QStringLiteral("Falta la descripción")},
    };
    for (const Caso& k : casos) {
        v().keyEdit()->setText(k.clave);
        v().fieldEdit(QStringLiteral("Descripcion"))->setText(k.descripcion);
        v().btnGuardarClick();
        EXPECT_EQ(ultimo(), k.mensaje) << qPrintable(k.clave);
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TipoDocumento WHERE ClaveDocumento = ?"), {nueva}).toInt(), 0);

    // Leading blanks are kept.
    v().keyEdit()->setText(QString::number(nueva));
    v().fieldEdit(QStringLiteral("Descripcion"))->setText(QStringLiteral("  Comprobante de Domicilio"));
    v().btnGuardarClick();
    EXPECT_EQ(valor(QStringLiteral("SELECT Descripcion FROM TipoDocumento WHERE ClaveDocumento = ?"), {nueva}).toString(),
              QStringLiteral("  Comprobante de Domicilio"));
    // Exactly one row: the refused save with this same key left nothing in the audit under that
    // reference.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Bitacora WHERE ClaveConcepto = ? AND Referencia = ?"),
                    {kConceptoAltaTipoDocumento, QStringLiteral("Clave: %1").arg(nueva)})
                  .toInt(),
              1);

    // Enter on a key that is not listed leaves everything as it was.
    f.boxes.messages.clear();
    v().keyEdit()->setText(QStringLiteral("9999"));
    v().claveEnter();
    EXPECT_TRUE(f.boxes.messages.isEmpty());

    // A type in use goes; its documents keep the key and lose the description.
    QString e;
    // The ID is the highest one plus 1, or 1 when the table is empty.
    ASSERT_TRUE(s().execInTransaction(
        QStringLiteral("INSERT INTO Documentos (ID, NumDoc, ClaveEmpleado, ClaveDocumento, NombreArchivo) "
                       "VALUES ((SELECT COALESCE(MAX(ID), 0) + 1 FROM Documentos), 1, 4001, ?, 'a.pdf')"),
        {nueva}, &e))
        << qPrintable(e);
    // The key box still holds 9999 from the step before, so the type is brought back by its key
    // before it is deleted.
    v().keyEdit()->setText(QString::number(nueva));
    v().claveEnter();
    f.boxes.answers = {ui::MsgAnswer::Yes};
    v().btnSuprimirClick();
    EXPECT_EQ(f.boxes.messages.last().text, QStringLiteral("¿Desea suprimir este registro de la DB?"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TipoDocumento WHERE ClaveDocumento = ?"), {nueva}).toInt(), 0);
    DocumentosController docs(*f);
    docs.TraeDocumentos(4001);
    EXPECT_EQ(docs.renglones[0].ClaveDocumento, nueva);
    // Qt takes a null and an empty string as equal, so either one passes here.
    EXPECT_EQ(docs.renglones[0].Descripcion, QString());

    // Deleting it again: it no longer exists.
    v().controller().panel().claveLabel.clear();   // as after "Nuevo"
    v().keyEdit()->setText(QString::number(nueva));
    f.boxes.messages.clear();
    v().btnSuprimirClick();
    EXPECT_EQ(ultimo(), QStringLiteral("El tipo de documento ya ha sido suprimido o no existe"));
}

} // namespace
