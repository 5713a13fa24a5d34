// The employee finder: lookups by key, RFC, CURP, reference and name within
// the user's restriction, its lists, the photo and the hand-over.
#include "dialogs/logic/employee_finder.h"
#include "dialogs/ui/employee_finder_dialog.h"
#include "tests/dialogs/dialogs_fixture.h"
#include "tests/support/services_fixture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace tarvex;
using namespace tarvex::dialogs;

namespace {

// Encodes a plain 40 by 50 picture in memory and returns its JPEG bytes, which serve as a
// decodable photo in the terminal rows below.
QByteArray jpeg()
{
    QImage img(40, 50, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    // The format is named here because a buffer has no file name whose extension could tell it.
    img.save(&b, "JPEG");
    return bytes;
}

// The rows are inserted once for the whole suite, while googletest builds a new fixture object,
// and so a new fx, for each test. Restrictions, recorded messages and log text therefore don't
// carry over between tests, but a test that changed a row would affect the ones after it.
class Finder : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        db::Session& s = test::TestDatabase::shared().session();
        //                   key  name       paterno  materno  d  p  s  c  RFC              CURP                  ref
        test::addEmpleado(s, 1, "Ana", "Lopez", "Ruiz", 2, 1, 1, 1, "LORA800101AA1", "LORA800101MDFPZN01", "R-1");
        // Department 2 holds employees 1, 2 and 4, department 3 holds 3 and 10. Position 3 holds
        // 2, 3 and 10, so department 2 with position 3 leaves employee 2 alone.
        test::addEmpleado(s, 2, "Juan", "Perez", "Soto", 2, 3, 1, 2, "PESJ790202BB2", "PESJ790202HDFRTN02", "R-2");
        test::addEmpleado(s, 3, "Mariana", "Diaz", "Luna", 3, 3, 2, 1, "DILM850303CC3", "DILM850303MDFZNR03", "R-3");
        test::addEmpleado(s, 10, "Diego", "Ortiz", "Paz", 3, 3, 2, 1, "OIPD900404DD4", "OIPD900404HDFRZG04", "R-10");
        // The incomplete record: a NULL second surname, an RFC of two blanks and empty CURP and
        // reference. The name lookup and the lists depend on these gaps.
        test::addEmpleado(s, 4, "Luis", "Vega", QVariant(QMetaType(QMetaType::QString)), 2, 1, 1, 1, "  ", "", "");
        const QString ins = QStringLiteral("INSERT INTO UsuariosTerminal (ID, FotoActiva, Foto1, Foto2) VALUES (?, ?, ?, ?)");
        // A null variant that still carries its type, so the slot is bound as SQL NULL and not as
        // a picture of zero bytes.
        const QVariant none(QMetaType(QMetaType::QByteArray));
        s.execInTransaction(ins, {1, 1, jpeg(), none});
        s.execInTransaction(ins, {2, 2, jpeg(), none});                 // active photo is empty
        // Bytes that no image decoder accepts; they drive the logged failure in the photo test.
        s.execInTransaction(ins, {3, 1, QByteArray("no es una foto"), none});
        // Enrolled at a terminal: the face only, no photo slot filled.
        s.execInTransaction(QStringLiteral("INSERT INTO UsuariosTerminal (ID, FotoActiva, Face) VALUES (?, 1, ?)"),
                            {10, jpeg()});
    }

    // Writes the restriction into the login state the dialog works with. 0 lifts a restriction, so
    // restrict(2) limits by department alone and restrict(0, 0) frees the user again.
    void restrict(int depto, int puesto = 0)
    {
        fx.state.iClaveDepartamentoUsuario = depto;
        fx.state.iClavePuestoUsuario = puesto;
    }

    // Dereferences what label() returns without a check, so the name must be one the dialog has.
    QString text(EmployeeFinderDialog& d, const char* label) { return d.label(QString::fromLatin1(label))->text(); }

    test::ServicesFixture fx;
};

TEST_F(Finder, LookupKeepsToTheRestriction)
{
    // PorClave searches by clave and leaves texto empty; the other kinds search by texto and leave
    // clave at 0.
    struct Case {
        int depto, puesto;
        TipoBusqueda tipo;
        int clave;
        const char* texto;
        int found;               // 0: not found
        const char* message;     // when not found
    };
    // An employee outside the restriction is reported just like one that doesn't exist: key 3 is
    // found with no restriction, but under department 2 it is "no ha sido registrada", because
    // employee 3 belongs to department 3.
    const Case cases[] = {
        {0, 0, PorClave, 3, "", 3, ""},
        {2, 0, PorClave, 3, "", 0, "La clave de Empleado 3 no ha sido registrada"},
        {2, 0, PorRFC, 0, "DILM850303CC3", 0, "El RFC DILM850303CC3 no ha sido registrado"},
        {0, 0, PorRFC, 0, "DILM850303CC3", 3, ""},
        {2, 0, PorCURP, 0, "LORA800101MDFPZN01", 1, ""},
        {2, 3, PorCURP, 0, "LORA800101MDFPZN01", 0, "El CURP LORA800101MDFPZN01 no ha sido registrado"},
        {2, 0, PorReferencia, 0, "R-2", 2, ""},
        {0, 0, PorReferencia, 0, "R-9", 0, "La Referencia R-9 no ha sido registrada"},
        {0, 0, PorNombre, 0, "ana", 1, ""},          // Ana and Mariana: the first by key
        {2, 0, PorNombre, 0, "mariana", 0, "El Nombre mariana no ha sido registrado"},
        {0, 0, PorNombre, 0, "Luis Vega", 4, ""},   // no second surname
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.tipo)) + " " + c.texto + " " + std::to_string(c.clave));
        restrict(c.depto, c.puesto);
        // The recorder outlives the loop pass, so a refusal from the case before would otherwise
        // be counted here.
        fx.boxes.messages.clear();
        EmployeeFinderDialog d(*fx);
        d.TraeEmpleado(c.clave, QString::fromUtf8(c.texto), c.tipo);
        EXPECT_EQ(d.claveEncontrada(), c.found);
        EXPECT_FALSE(d.bEditing);
        if (c.found) {
            EXPECT_TRUE(fx.boxes.messages.isEmpty());
            // Labels carry two leading blanks before the value: key 3 reads "  3". After a failed
            // lookup the label is empty, without even the blanks.
            EXPECT_EQ(text(d, "lblClaveEmpleado"), QStringLiteral("  %1").arg(c.found));
        } else {
            EXPECT_EQ(fx.boxes.texts(), QStringList{QString::fromUtf8(c.message)});
            EXPECT_TRUE(text(d, "lblClaveEmpleado").isEmpty());
        }
    }
}

TEST_F(Finder, FoundEmployeeFillsTheLabelsAndTheBoxes)
{
    EmployeeFinderDialog d(*fx);
    d.cargaListas();
    // Switches the third box from RFCs, its kind after loading, to CURPs. Without this the box
    // would show LORA800101AA1 for employee 1 and the CURP search further down would have no entry
    // to choose.
    d.tbBusquedaPorCURPClick();
    d.TraeEmpleado(1, QString(), PorClave);
    EXPECT_EQ(text(d, "lblNombre"), QStringLiteral("  Ana Lopez Ruiz"));
    EXPECT_EQ(text(d, "lblRFC"), QStringLiteral("  LORA800101AA1"));
    EXPECT_EQ(text(d, "lblReferencia"), QStringLiteral("  R-1"));
    EXPECT_EQ(text(d, "lblDepartamento"), QStringLiteral("  2 Dirección Comercial"));
    // Employee 1 was added without a plan, so the line begins with key 0; the text after the key
    // is left open.
    EXPECT_TRUE(text(d, "lblPlanDeAsistencia").startsWith(QStringLiteral("  0 ")));
    EXPECT_EQ(d.cbClaveEmpleado()->currentText(), QStringLiteral("1"));
    EXPECT_EQ(d.cbNombre()->currentText(), QStringLiteral("Ana Lopez Ruiz"));
    EXPECT_EQ(d.cbClaves()->currentText(), QStringLiteral("LORA800101MDFPZN01"));

    // Choosing another name in the box looks him up.
    d.cbNombre()->setCurrentText(QStringLiteral("Juan Perez Soto"));
    // Changing the box's text is enough to start the lookup; TraeEmpleado isn't called by the test
    // here.
    EXPECT_EQ(d.claveEncontrada(), 2);
    // A CURP chosen in the third box searches by CURP.
    d.cbClaves()->setCurrentText(QStringLiteral("DILM850303MDFZNR03"));
    EXPECT_EQ(d.claveEncontrada(), 3);

    // With the variable unset or empty this block is skipped. It holds no expectations, so it
    // doesn't affect the result.
    const QString dir = qEnvironmentVariable("TARVEX_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        d.show();
        d.TraeEmpleado(1, QString(), PorClave);   // the one with a photo
        d.grab().save(dir + QStringLiteral("/buscar-empleado.png"));
    }
}

// A key typed into the key box and Enter loads exactly that employee,
// whatever the box showed before (the list holds 1 and 10).
TEST_F(Finder, TypedKeyAndEnterLoadThatEmployee)
{
    struct Case {
        const char* antes;   // key loaded before typing ("" none)
        const char* tecleo;
        int found;
    };
    // Keys 1 and 10 share a prefix, so a completing box would turn a typed 1 into 10. The pair 1
    // and 1 checks that retyping the loaded key still counts as a lookup.
    const Case cases[] = {
        {"", "1", 1}, {"1", "1", 1}, {"10", "1", 1}, {"1", "10", 10}, {"3", "2", 2}, {"1", "99", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.antes) + " -> " + c.tecleo);
        fx.boxes.messages.clear();
        EmployeeFinderDialog d(*fx);
        d.show();
        if (*c.antes)
            d.TraeEmpleado(QString::fromLatin1(c.antes).toInt(), QString(), PorClave);
        // lineEdit() is null for a combo box that isn't editable, hence the fatal check before it
        // is used.
        QLineEdit* edit = d.cbClaveEmpleado()->lineEdit();
        ASSERT_NE(edit, nullptr);
        // Typing has to replace the loaded key: with 10 in the box, an unselected text would
        // become 101 instead of 1.
        edit->selectAll();
        QTest::keyClicks(d.cbClaveEmpleado(), QString::fromLatin1(c.tecleo));
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.tecleo));   // nothing completed
        QTest::keyClick(d.cbClaveEmpleado(), Qt::Key_Return);
        // For 99 after 1 this expects 0: a failed lookup also drops the employee found before.
        EXPECT_EQ(d.claveEncontrada(), c.found);
        // The message for a miss is written out with 99, so a further unknown key in the table
        // needs its own text here.
        if (c.found)
            EXPECT_EQ(text(d, "lblClaveEmpleado"), QStringLiteral("  %1").arg(c.found));
        else
            EXPECT_EQ(fx.boxes.texts(), QStringList{QStringLiteral("La clave de Empleado 99 no ha sido registrada")});
    }
    // Letters never reach the key box.
    EmployeeFinderDialog d(*fx);
    QTest::keyClicks(d.cbClaveEmpleado(), QStringLiteral("abc"));
    EXPECT_TRUE(d.cbClaveEmpleado()->currentText().isEmpty());
    // Choosing a key from the list loads it too.
    d.cargaListas();
    const int i = d.cbClaveEmpleado()->findText(QStringLiteral("10"));
    ASSERT_GE(i, 0);
    // Emits the signal a user's choice would emit; setting the index from code doesn't raise
    // activated().
    d.cbClaveEmpleado()->activated(i);
    EXPECT_EQ(d.claveEncontrada(), 10);
}

TEST_F(Finder, ListsHoldOnlyTheUsersEmployees)
{
    restrict(2);
    EmployeeFinderDialog d(*fx);
    d.cargaListas();
    auto items = [](QComboBox* b) {
        QStringList out;
        for (int i = 0; i < b->count(); ++i)
            out << b->itemText(i);
        return out;
    };
    EXPECT_EQ(items(d.cbClaveEmpleado()), (QStringList{"1", "2", "4"}));
    // The missing second surname leaves its separating blank behind, hence "Luis Vega " in the
    // list, though the lookup also finds him without it.
    EXPECT_EQ(items(d.cbNombre()), (QStringList{"Ana Lopez Ruiz", "Juan Perez Soto", "Luis Vega "}));
    EXPECT_EQ(d.xClavesTipo, int(PorRFC));
    EXPECT_EQ(items(d.cbClaves()), (QStringList{"LORA800101AA1", "PESJ790202BB2"}));   // blank RFC left out
    d.tbBusquedaPorReferenciaClick();
    EXPECT_EQ(d.xClavesTipo, int(PorReferencia));
    // Employee 4 is missing here as well, since his reference is empty.
    EXPECT_EQ(items(d.cbClaves()), (QStringList{"R-1", "R-2"}));
    // The next activation lists the RFCs again.
    d.show();
    EXPECT_EQ(d.xClavesTipo, int(PorRFC));
    EXPECT_EQ(items(d.cbClaves()), (QStringList{"LORA800101AA1", "PESJ790202BB2"}));
}

// One dialog serves all five lookups, so each refusal also shows that a picture from the employee
// before has been taken down.
TEST_F(Finder, PhotoOfTheActiveSlot)
{
    EmployeeFinderDialog d(*fx);
    fx.clearLog();
    d.TraeEmpleado(1, QString(), PorClave);
    EXPECT_TRUE(d.showsPhoto());
    d.TraeEmpleado(2, QString(), PorClave);   // FotoActiva 2 is empty although Foto1 holds one
    EXPECT_FALSE(d.showsPhoto());
    // An empty active slot is an ordinary case and logs nothing, unlike the undecodable bytes of
    // employee 3.
    EXPECT_TRUE(fx.logText().isEmpty());
    d.TraeEmpleado(3, QString(), PorClave);
    EXPECT_FALSE(d.showsPhoto());
    EXPECT_TRUE(fx.logText().contains(QStringLiteral("|Zedudi|Formato de foto no soportado. Use JPG|ID: 3|Error")));
    EXPECT_EQ(d.claveEncontrada(), 3);   // the window stays usable
    // Employee 10 has no photo slot filled, so the picture shown comes from the Face column.
    d.TraeEmpleado(10, QString(), PorClave);
    EXPECT_TRUE(d.showsPhoto());
    d.TraeEmpleado(4, QString(), PorClave);   // no terminal row
    EXPECT_FALSE(d.showsPhoto());
}

// Enter in the key box loads the employee and applies the filter; a key not
// found keeps the dialog open.
TEST_F(Finder, EnterAppliesTheFilter)
{
    const struct {
        const char* tecleo;
        bool aplicado;
    } casos[] = {{"2", true}, {"99", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tecleo);
        EmployeeFinderDialog d(*fx);
        d.show();
        QTest::keyClicks(d.cbClaveEmpleado(), QString::fromLatin1(c.tecleo));
        QTest::keyClick(d.cbClaveEmpleado(), Qt::Key_Return);
        // A new dialog's result equals Rejected, so for 99 both checks say the same: not accepted
        // and still on screen.
        EXPECT_EQ(d.result() == QDialog::Accepted, c.aplicado);
        EXPECT_EQ(d.isVisible(), !c.aplicado);
    }
}

TEST_F(Finder, HandOverByOption)
{
    // Without a lookup a list window gets 0: no single-employee filter.
    {
        // The opener is declared before the dialog and so destroyed after it. The starting 7 makes
        // the expected 0 proof of a write.
        test::RecordingOpener list;
        list.fClaveEmpleado = 7;
        EmployeeFinderDialog d(*fx);
        d.setOpener(QStringLiteral("ReporteAsistencia"), &list);
        EXPECT_EQ(d.ptr_Frame.data(), &list);
        d.btnAceptarClick();
        EXPECT_EQ(list.fClaveEmpleado, 0);
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    struct Case {
        const char* opcion;
        QStringList calls;
        int fClave;
    };
    // The option decides the form of the hand-over: a field is set, one method is called, or two
    // are called in this order. An unknown option touches nothing.
    const Case cases[] = {
        {"HerramientasEmpleados", {}, 2},
        {"Expedientes", {"TraeEmpleado(2)"}, -1},
        {"AplicarIncidencias", {"TraeEmpleado(2)", "OpenDataIncidenciasPorEmpleado(2)"}, -1},
        {"Desconocida", {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opcion);
        test::RecordingOpener opener;
        // -1 marks the field as untouched; 0 couldn't, because it is a value the dialog itself
        // hands over.
        opener.fClaveEmpleado = -1;
        EmployeeFinderDialog d(*fx);
        d.setOpener(QString::fromUtf8(c.opcion), &opener);
        d.TraeEmpleado(2, QString(), PorClave);
        d.btnAceptarClick();
        EXPECT_EQ(opener.calls, c.calls);
        EXPECT_EQ(opener.fClaveEmpleado, c.fClave);
    }
}

} // namespace
