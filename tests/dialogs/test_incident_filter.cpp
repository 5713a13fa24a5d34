// The incident filter's lists and lookup; the vacation day is never offered.
#include "dialogs/logic/incident_filter.h"
#include "tests/dialogs/filter_fixture.h"


using namespace tarvex;
using namespace tarvex::dialogs;

namespace {

// Adds two incidents with opposite traits to the base fixture's database: 871 has ordinary values,
// 872 the odd ones. The tests look them up by key among whatever else the catalogue holds, so they
// check for presence and never for a fixed total.
class IncidentFilterTest : public test::FilterTest {
protected:
    void SetUp() override
    {
        // The base must be set up first, because session() is used right below.
        FilterTest::SetUp();
        const QStringList cols = {"ClaveIncidencia", "DescripcionIncidencia", "DescripcionIncidenciaCorta", "Tipo",
                                  "ConGoceDeSueldo", "MaxAnual", "MaxMensual", "MaxQuincenal", "MaxSemanal",
                                  "MaxConsecutivos", "AplicaLunes", "AplicaMartes", "AplicaMiercoles", "AplicaJueves",
                                  "AplicaViernes", "AplicaSabado", "AplicaDomingo", "Red", "Green", "Blue", "FontRed",
                                  "FontGreen", "FontBlue"};
        // Values pair with the columns by position. The five limits 12, 3, 2, 1, 2 come back in
        // this order in limites, and the seven day flags, Monday to Sunday, in dias.
        test::upsert(session(), "CatalogoIncidencias", cols,
                     {871, "Permiso médico", "PM", 0, 1, 12, 3, 2, 1, 2, 1, 1, 1, 1, 1, 0, 0, 255, 0, 0, 255, 255, 255});
        // Type 5, alternating days and a red of 511, above the range of a colour byte, drive the
        // special cases tested below.
        test::upsert(session(), "CatalogoIncidencias", cols,
                     {872, "Descanso otorgado", "DO", 5, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 0, 511, 0, 0, 0, 0, 0});
    }
};

TEST_F(IncidentFilterTest, ListsNeverOfferTheVacationDay)
{
    IncidentFilter f(session(), *log, boxes);
    const auto claves = f.claves();
    const auto descripciones = f.descripciones();
    const auto cortas = f.descripcionesCortas();
    // An empty optional means the read failed, so this must hold before the lists are
    // dereferenced.
    ASSERT_TRUE(claves && descripciones && cortas);
    EXPECT_FALSE(claves->contains(QStringLiteral("200")));
    EXPECT_TRUE(claves->contains(QStringLiteral("871")));
    EXPECT_FALSE(cortas->contains(QStringLiteral("VC")));
    EXPECT_TRUE(cortas->contains(QStringLiteral("PM")));
    EXPECT_TRUE(descripciones->contains(QStringLiteral("Permiso médico")));
    // Each list in its own order.
    QStringList sorted = *descripciones;
    // The expected order is by Latin-1 byte value, not by a Spanish collation: "Á" is 0xC1 and
    // sorts after "Z", 0x5A.
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.toLatin1() < b.toLatin1(); });
    EXPECT_EQ(*descripciones, sorted);
    EXPECT_EQ(claves->size(), descripciones->size());
}

TEST_F(IncidentFilterTest, TheThreeLookupsFindTheSameIncident)
{
    IncidentFilter f(session(), *log, boxes);
    // The last argument picks the field searched; the argument not used for it is passed as 0 or
    // empty.
    const std::optional<IncidenciaEncontrada> found[] = {
        f.TraeIncidencia(871, {}, BusquedaIncidencia::Clave),
        f.TraeIncidencia(0, QStringLiteral("Permiso médico"), BusquedaIncidencia::Descripcion),
        f.TraeIncidencia(0, QStringLiteral("PM"), BusquedaIncidencia::DescripcionCorta),
    };
    for (const auto& r : found) {
        ASSERT_TRUE(r);
        EXPECT_EQ(r->ClaveIncidencia, 871);
        // The lbl texts carry two leading spaces for display, while DescripcionIncidenciaCorta
        // below holds the bare value. Code that compares or searches needs the bare one.
        EXPECT_EQ(r->lblClaveIncidencia, QStringLiteral("  871"));
        EXPECT_EQ(r->lblDescripcionIncidencia, QStringLiteral("  Permiso médico"));
        EXPECT_EQ(r->lblDescripcionIncidenciaCorta, QStringLiteral("  PM"));
        EXPECT_EQ(r->DescripcionIncidenciaCorta, QStringLiteral("PM"));
        EXPECT_EQ(r->lblTipo, QStringLiteral("  Justifica Día"));
        EXPECT_EQ(r->lblConGoceDeSueldo, QStringLiteral("  Si"));
        EXPECT_EQ(r->limites, (std::array<QString, 5>{"12", "3", "2", "1", "2"}));
        EXPECT_EQ(r->dias, (std::array<bool, 7>{true, true, true, true, true, false, false}));
        EXPECT_EQ(r->colores.red, 255);
        EXPECT_EQ(r->colores.fontBlue, 255);
    }
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(IncidentFilterTest, TypeFiveShowsNoTypeAndColoursKeepTheirLowBits)
{
    IncidentFilter f(session(), *log, boxes);
    const auto r = f.TraeIncidencia(872, {}, BusquedaIncidencia::Clave);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->lblTipo.isEmpty());
    EXPECT_EQ(r->lblConGoceDeSueldo, QStringLiteral("  No"));
    EXPECT_EQ(r->dias, (std::array<bool, 7>{false, true, false, true, false, true, false}));
    // Only the low eight bits count: 511 is 0x1FF, and 0x1FF & 0xFF is 255.
    EXPECT_EQ(r->colores.red, 255);   // 511
}

TEST_F(IncidentFilterTest, UnknownIncidentsSayHowTheyWereSought)
{
    const struct {
        int clave;
        const char* texto;
        BusquedaIncidencia tipo;
        const char* message;
    } cases[] = {
        {99999, "", BusquedaIncidencia::Clave, "La clave de la Incidencia 99999 no ha sido registrada"},
        {0, "Nada", BusquedaIncidencia::Descripcion, "El Incidencia Nada no ha sido registrada"},
        {0, "ZZ", BusquedaIncidencia::DescripcionCorta, "La Clave Corta de la Incidencia ZZ no ha sido registrada"},
    };
    for (const auto& c : cases) {
        // A new recorder per case, so the comparison below also proves that the lookup showed
        // exactly one box.
        ui::RecordingMessageBoxes seen;
        IncidentFilter f(session(), *log, seen);
        EXPECT_FALSE(f.TraeIncidencia(c.clave, QString::fromUtf8(c.texto), c.tipo));
        EXPECT_EQ(seen.texts(), QStringList{QString::fromUtf8(c.message)});
    }
}

TEST_F(IncidentFilterTest, PickerListsEveryIncidentButTheVacationDay)
{
    const PickerDef def = seleccionarIncidenciasDef();
    bool ok = false;
    const auto rows = loadPickerRows(session(), def, login, {}, *log, &ok);
    ASSERT_TRUE(ok);
    QMap<int, QStringList> byKey;
    // Keeps the type text, the pay text and the red value of a row under its key, so the checks do
    // not depend on row order.
    for (const QVariantList& r : rows)
        byKey.insert(r[0].toInt(), {r[3].toString(), r[4].toString(), r[6].toString()});
    EXPECT_FALSE(byKey.contains(kIncidenciaVacaciones));
    EXPECT_EQ(byKey.value(871), (QStringList{"Justifica Día", "Si", "255"}));
    // The picker differs from the filter on the same row: type 5 has a text here and red stays 511
    // as stored. The row is also still listed, so the vacation day is left out by its key and not
    // by its type.
    EXPECT_EQ(byKey.value(872), (QStringList{"Vacaciones", "No", "511"}));
    EXPECT_EQ(pickerDef(QStringLiteral("TfrmSeleccionarIncidencias"))->caption, QStringLiteral("Seleccionar Incidencias"));
}

TEST_F(IncidentFilterTest, AFailedReadIsLoggedWithoutABox)
{
    // Dropping the table needs a database of its own; in a shared one later tests would lose the
    // catalogue.
    auto broken = test::TestDatabase::create(QStringLiteral("sincatalogo"));
    ASSERT_TRUE(broken);
    ASSERT_TRUE(broken->session().exec(QStringLiteral("DROP TABLE CatalogoIncidencias")));
    IncidentFilter f(broken->session(), *log, boxes);
    EXPECT_FALSE(f.claves());
    // An unknown incident also returns nothing, but with a box. A failed read is told apart by the
    // missing box and the log line.
    EXPECT_FALSE(f.TraeIncidencia(1, {}, BusquedaIncidencia::Clave));
    EXPECT_TRUE(boxes.texts().isEmpty());
    const QStringList lines = logLines();
    // One line for the list and one for the lookup: a failed read is logged once and not tried
    // again.
    ASSERT_EQ(lines.size(), 2);
    for (const QString& l : lines)
        EXPECT_TRUE(l.contains(QStringLiteral("|Filtrar por Incidencia|Error al leer la tabla CatalogoIncidencias|Error: |")));
}

} // namespace
