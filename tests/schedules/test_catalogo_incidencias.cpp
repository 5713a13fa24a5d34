// The incident catalogue: the internal keys, what a save stores, "Nuevo" and
// the colour panel; and its window, opened offscreen.
#include "schedules/logic/catalogo_incidencias.h"
#include "schedules/ui/catalogo_incidencias_window.h"
#include "tests/catalogue/catalogue_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QSpinBox>

namespace tarvex::test {
namespace {

using schedules::CatalogoIncidenciasController;

class CatalogoIncidenciasTest : public CatalogueFixture {
protected:
    void SetUp() override
    {
        CatalogueFixture::SetUp();
        // Frees the fixed keys 21, 22 and 23 that the tests use. It runs before abrir, so the
        // controller does not open with leftovers of those records.
        exec(QStringLiteral("DELETE FROM CatalogoIncidencias WHERE ClaveIncidencia BETWEEN 20 AND 99"));
        ctl = std::make_unique<CatalogoIncidenciasController>(env());
        ASSERT_TRUE(ctl->abrir());
    }
    std::unique_ptr<CatalogoIncidenciasController> ctl;
};

// Keys 100 and 200 must be refused on both routes, loaded from the list or typed over the key that
// Nuevo offers, and with the message that fits the operation.
TEST_F(CatalogoIncidenciasTest, LasClavesInternasNoSeGuardanNiSeSuprimen)
{
    struct Caso {
        int clave;
        bool nuevo;       // typed after "Nuevo" instead of loaded from the list
        bool suprimir;
        QString mensaje;
    };
    const Caso casos[] = {
        {100, false, false, schedules::kUsoInternoModificar},
        {200, false, false, schedules::kUsoInternoModificar},
        {100, false, true, schedules::kUsoInternoSuprimir},
        {200, true, false, schedules::kUsoInternoModificar},
        {200, true, true, schedules::kUsoInternoSuprimir},
    };
    // Takes descriptions and types as one string before the loop. The same string afterwards shows
    // that no refused case changed them.
    const QVariant antes = scalar(QStringLiteral("SELECT LIST(DescripcionIncidencia || Tipo, ';') FROM CatalogoIncidencias"));
    for (const Caso& c : casos) {
        boxes.messages.clear();
        if (c.nuevo) {
            ctl->Nuevo();
            ctl->panel().claveEdit = c.clave;
        } else {
            ASSERT_TRUE(ctl->BuscaReg(c.clave));
        }
        // Even with an empty description the internal key decides first.
        ctl->setValor(QStringLiteral("DescripcionIncidencia"), QString());
        // With a Yes waiting, a delete that got as far as asking would go through, so the refusal
        // has to come from the key itself.
        boxes.answers.push_back(ui::MsgAnswer::Yes);
        EXPECT_FALSE(c.suprimir ? ctl->Suprimir() : ctl->Guardar());
        EXPECT_EQ(boxes.texts(), QStringList{c.mensaje});
        // A refused call may leave the queued answer unused; clearing it keeps it from answering a
        // box in the next case.
        boxes.answers.clear();
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT LIST(DescripcionIncidencia || Tipo, ';') FROM CatalogoIncidencias")), antes);
    EXPECT_TRUE(auditRows().isEmpty());
}

TEST_F(CatalogoIncidenciasTest, GuardarEscribeTipoLimitesDiasYColoresYActualizaLaFecha)
{
    ctl->Nuevo();
    ctl->panel().claveEdit = 21;
    ctl->setValor(QStringLiteral("DescripcionIncidencia"), QStringLiteral("Permiso con goce"));
    ctl->setValor(QStringLiteral("DescripcionIncidenciaCorta"), QStringLiteral("PCG"));
    ctl->setTipo(1);
    ctl->setConGoce(true);
    // The index order of the limits is yearly, monthly, fortnightly, weekly and consecutive days,
    // matching the Max columns read below.
    const int limites[] = {12, 3, 2, 1, 1};
    for (int i = 0; i < 5; ++i)
        ctl->setLimite(i, limites[i]);
    // Day indexes start at Monday, so 0 and 4 are Monday and Friday.
    ctl->setDia(0, true);
    ctl->setDia(4, true);
    // The lowest byte of a colour is red: 0x0000FF is stored as Red 255, Green 0, Blue 0. Reading
    // it as RRGGBB would swap red and blue.
    ctl->setColores(0x0000FF, 0xFFFFFF);
    ASSERT_TRUE(ctl->Guardar());
    QSqlQuery q = db->session().query();
    ASSERT_TRUE(q.exec(QStringLiteral(
        "SELECT Tipo, ConGoceDeSueldo, MaxAnual, MaxMensual, MaxQuincenal, MaxSemanal, MaxConsecutivos, AplicaLunes, "
        "AplicaMartes, AplicaMiercoles, AplicaJueves, AplicaViernes, AplicaSabado, AplicaDomingo, Red, Green, Blue, "
        "FontRed, FontGreen, FontBlue, Fecha FROM CatalogoIncidencias WHERE ClaveIncidencia = 21")));
    ASSERT_TRUE(q.next());
    // In the order of the SELECT: type and pay, five limits, seven weekdays, then three background
    // and three text components. Column 20, the date, is read separately.
    const int esperados[] = {1, 1, 12, 3, 2, 1, 1, 1, 0, 0, 0, 1, 0, 0, 255, 0, 0, 255, 255, 255};
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(q.value(i).toInt(), esperados[i]) << i;
    const QDateTime alta = q.value(20).toDateTime();
    // Ends the read before the same row is updated below.
    q.finish();
    EXPECT_EQ(auditRows(), (QList<std::pair<int, QString>>{{26, QStringLiteral("Clave: 21")}}));

    // Moving the date back three days makes the second save provable: only a newly written date
    // can be later than one day before the first, however quickly the two saves follow each other.
    exec(QStringLiteral("UPDATE CatalogoIncidencias SET Fecha = ? WHERE ClaveIncidencia = 21"),
         {alta.addDays(-3)});
    ctl->setLimite(3, 9);   // past the editor's range: kept at its highest
    ASSERT_TRUE(ctl->Guardar());
    EXPECT_EQ(scalar(QStringLiteral("SELECT MaxSemanal FROM CatalogoIncidencias WHERE ClaveIncidencia = 21")).toInt(), 7);
    EXPECT_GT(scalar(QStringLiteral("SELECT Fecha FROM CatalogoIncidencias WHERE ClaveIncidencia = 21")).toDateTime(),
              alta.addDays(-1));
    // The controller goes on with the record it has just inserted, so a second Guardar without
    // reloading is an update and gets its own audit code, 27 instead of 26.
    EXPECT_EQ(auditRows().last(), (std::pair<int, QString>{27, QStringLiteral("Clave: 21")}));
}

TEST_F(CatalogoIncidenciasTest, NuevoLimpiaLimitesYDiasYConservaTipoYSueldo)
{
    // The weekday columns are left out on purpose for the check of dia(6): a day not given in the
    // INSERT reads as allowed.
    exec(QStringLiteral("INSERT INTO CatalogoIncidencias (ClaveIncidencia, DescripcionIncidencia, Tipo, ConGoceDeSueldo, "
                        "MaxAnual, Red) VALUES (22, 'Sanción', 4, 1, 5, 10)"));
    // The row was inserted after SetUp opened the catalogue, so the data is read again before the
    // record is looked up.
    ASSERT_TRUE(ctl->OpenData());
    ASSERT_TRUE(ctl->BuscaReg(22));
    EXPECT_EQ(ctl->limite(0), 5);
    EXPECT_TRUE(ctl->dia(6));
    ctl->Nuevo();
    // The new key is one past the highest, the internal 200, and not the first free number after
    // 22.
    EXPECT_EQ(ctl->panel().claveEdit, 201);
    EXPECT_TRUE(ctl->panel().claveLabel.isEmpty());
    EXPECT_EQ(ctl->limite(0), 0);
    for (int i = 0; i < 7; ++i)
        EXPECT_FALSE(ctl->dia(i));
    // Nuevo is not a full reset: type 4 and the pay flag still come from record 22, while its
    // limit, weekdays and background colour are gone.
    EXPECT_EQ(ctl->tipo(), 4);
    EXPECT_TRUE(ctl->conGoce());
    EXPECT_EQ(ctl->colorFondo(), 0xFFFFFF);
    EXPECT_EQ(statusText, QStringLiteral("Editando nuevo registro"));

    // The colour panel of an incident not saved yet only asks to save it.
    bool abierto = false;
    // The callback takes the place of the colour dialog, so the flag shows whether the panel would
    // have opened.
    ctl->colorClick([&](int&, int&) { abierto = true; });
    EXPECT_FALSE(abierto);
    EXPECT_EQ(boxes.texts(), QStringList{schedules::kGuardePrimero});

    // A saved one stores the chosen colours at once, without an audit row.
    ASSERT_TRUE(ctl->BuscaReg(22));
    // The callback returns the choice through its references. Background 0x00FF00 gives 0, 255, 0,
    // and text 0x000080 gives FontRed 128 because red is the lowest byte.
    ctl->colorClick([](int& fondo, int& texto) {
        fondo = 0x00FF00;
        texto = 0x000080;
    });
    EXPECT_EQ(scalar(QStringLiteral("SELECT Red || ',' || Green || ',' || Blue || ',' || FontRed || ',' || FontBlue "
                                    "FROM CatalogoIncidencias WHERE ClaveIncidencia = 22")).toString(),
              QStringLiteral("0,255,0,128,0"));
    EXPECT_EQ(ctl->panel().claveLabel, QStringLiteral("22"));
    EXPECT_TRUE(auditRows().isEmpty());
}

TEST_F(CatalogoIncidenciasTest, LaVentanaMuestraElRegistroEnfocado)
{
    exec(QStringLiteral("INSERT INTO CatalogoIncidencias (ClaveIncidencia, DescripcionIncidencia, Tipo, ConGoceDeSueldo, "
                        "MaxQuincenal, AplicaSabado, AplicaDomingo) VALUES (23, 'Permiso', 2, 1, 3, 0, 0)"));
    // The window is built after the INSERT so that its controller can find record 23.
    schedules::CatalogoIncidenciasWindow w(services);
    w.resize(1100, 600);
    w.show();
    ASSERT_TRUE(w.controller().BuscaReg(23));
    // The picture is written only when the variable names a directory; the checks do not depend on
    // it.
    if (const QString dir = qEnvironmentVariable("TARVEX_SCREENSHOT_DIR"); !dir.isEmpty())
        w.grab().save(dir + QStringLiteral("/catalogo-incidencias.png"));
    EXPECT_EQ(w.cbTipo->currentText(), QStringLiteral("Justifica Salida"));
    EXPECT_TRUE(w.chkConGoceDeSueldo->isChecked());
    // Index 2 is the fortnightly limit, the same order that setLimite uses.
    EXPECT_EQ(w.spMax[2]->value(), 3);
    // Friday was not given in the INSERT and shows as checked, unlike Saturday and Sunday, which
    // were stored as 0.
    EXPECT_EQ(w.cbDiasPermitidos->item(4)->checkState(), Qt::Checked);
    EXPECT_EQ(w.cbDiasPermitidos->item(5)->checkState(), Qt::Unchecked);
    EXPECT_EQ(w.cbDiasPermitidos->item(6)->checkState(), Qt::Unchecked);

    // A weekday unchecked in the window is stored as 0.
    w.cbDiasPermitidos->item(0)->setCheckState(Qt::Unchecked);
    w.btnGuardarClick();
    EXPECT_EQ(scalar(QStringLiteral("SELECT AplicaLunes FROM CatalogoIncidencias WHERE ClaveIncidencia = 23")).toInt(), 0);
}

} // namespace
} // namespace tarvex::test
