// The personal file headless: the fixed lists (compacting loads, renumbering
// saves, keep tests), saving defaults, the lookups and profile of the
// personal data, the IMC bands, a failed load followed by "Guardar", and the
// sheet datasets.
#include "employees/logic/expediente_personal_ventanas.h"

#include "core/logic/login_state.h"
#include "shared/db/session.h"
#include "tests/support/services_fixture.h"
#include "tests/support/tarvex_dev.h"

#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

using namespace tarvex;
using namespace tarvex::employees;

namespace {

// Binds v to the question marks of sql in order and runs the statement in its own transaction. It
// returns void because ASSERT_TRUE needs that; a failure ends this helper but not the calling
// test, which carries on with its next line.
void exec(db::Session& s, const QString& sql, const QVariantList& v = {})
{
    QString e;
    ASSERT_TRUE(s.execInTransaction(sql, v, &e)) << qPrintable(sql) << qPrintable(e);
}

// Reads a single value straight from the database, so a check sees what was stored and not what a
// controller still holds in memory.
QVariant uno(db::Session& s, const QString& sql, const QVariantList& v = {})
{
    return s.scalar(sql, v);
}

// GoogleTest builds a new fixture object for each test, so the services, messages and user state
// in f start afresh each time. Tests use separate employee keys as well.
struct ExpedientePersonalTest : ::testing::Test {
    test::ServicesFixture f;
    db::Session& s() { return f.connection.session(); }
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // connection.
        ASSERT_TRUE(f.connection.ConnectDB());
        // Ages and seniority are counted against this fixed day. It is the birthday of the
        // employee created below and the day before the hiring anniversary, which puts the two
        // counts on opposite sides of the boundary.
        f.clock.time = QDateTime(QDate(2026, 6, 15), QTime(10, 0));
    }
    // Deleting first lets a key be used again whatever a previous run left behind. The row carries
    // just the key, names and two dates; a test that needs a department, status or contract type
    // sets it with its own UPDATE.
    void empleado(int clave, const QString& nombre = QStringLiteral("Ana"))
    {
        exec(s(), QStringLiteral("DELETE FROM Empleados WHERE ClaveEmpleado = ?"), {clave});
        exec(s(),
             QStringLiteral("INSERT INTO Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno, "
                            "FechaDeContratacion, FechaDeNacimiento) VALUES (?, ?, 'Pérez', 'Núñez', ?, ?)"),
             {clave, nombre, QDateTime(QDate(2020, 6, 16), QTime(0, 0)), QDateTime(QDate(1990, 6, 15), QTime(0, 0))});
    }
    // Calling last() on an empty list is not allowed in Qt, hence the test for empty. Messages
    // pile up until they are cleared, so the text may come from an earlier step than the latest
    // one.
    QString ultimo() const { return f.boxes.messages.isEmpty() ? QString() : f.boxes.messages.last().text; }
    // Lists the row IDs of one employee in ascending order, so that they can be compared with a
    // literal list. An employee without rows gives an empty list.
    QList<int> ids(const QString& tabla, int clave)
    {
        QList<int> r;
        QSqlQuery q = s().query();
        // A table name can't be a bound parameter in SQL, so it is put into the text; the names
        // come from the constants of these tests.
        q.exec(QStringLiteral("SELECT ID FROM %1 WHERE ClaveEmpleado = %2 ORDER BY ID").arg(tabla).arg(clave));
        while (q.next())
            r << q.value(0).toInt();
        return r;
    }
};

// One list of one window: how to make the controller, a row that passes its
// keep test, the stored row SQL for a given ID, and the field that tells rows apart.
struct CasoLista {
    const char* nombre;
    // Returns the base class so that one loop can drive the windows alike through TraeEmpleado,
    // lista and Guardar.
    std::function<std::unique_ptr<ExpedientePersonal>(core::CoreServices&)> crea;
    const char* lista;
    const char* tabla;
    QVariantMap fila;       // values of a row that is kept
    const char* insercion;  // INSERT with (ClaveEmpleado, ID, marker) placeholders
    const char* marca;      // field whose value tells the rows apart
};

// Covers seven lists of three controllers: two of the personal data, four of the schooling and one
// of the work history. A new list needs a row here with values that pass its keep test, otherwise
// the save in the loop would drop the row.
std::vector<CasoLista> casosLista()
{
    const auto dp = [](core::CoreServices& s) { return std::make_unique<DatosPersonalesController>(s); };
    const auto esc = [](core::CoreServices& s) { return std::make_unique<EscolaridadController>(s); };
    const auto hl = [](core::CoreServices& s) { return std::make_unique<HistoriaLaboralController>(s); };
    return {
        {"deportes", dp, "cdsDeportes", "DeportesEmpleado", {{"ClaveDeporte", 1}},
         "INSERT INTO DeportesEmpleado (ClaveEmpleado, ID, ClaveDeporte) VALUES (?, ?, ?)", "ClaveDeporte"},
        {"pasatiempos", dp, "cdsPasatiempos", "PasatiemposEmpleado", {{"ClavePasatiempo", 1}},
         "INSERT INTO PasatiemposEmpleado (ClaveEmpleado, ID, ClavePasatiempo) VALUES (?, ?, ?)", "ClavePasatiempo"},
        {"estudios", esc, "cdsEscolaridad", "Escolaridad",
         {{"TipoEscolaridad", "Primaria"}, {"Institucion", "Escuela 1"}},
         "INSERT INTO Escolaridad (ClaveEmpleado, ID, TipoEscolaridad, Institucion, FechaINI, FechaFIN) "
         "VALUES (?, ?, 'Primaria', ?, 0, 0)",
         "Institucion"},
        {"habilidades", esc, "cdsHabilidades", "Habilidades", {{"Descripcion", "Soldar"}},
         "INSERT INTO Habilidades (ClaveEmpleado, ID, Descripcion) VALUES (?, ?, ?)", "Descripcion"},
        {"idiomas", esc, "cdsIdiomas", "IdiomaEmpleado", {{"ClaveIdioma", 0}, {"Idioma", "Náhuatl"}},
         "INSERT INTO IdiomaEmpleado (ClaveEmpleado, ID, Idioma) VALUES (?, ?, ?)", "Idioma"},
        {"software", esc, "cdsSoftware", "SoftwareEmpleado", {{"Software", "Excel"}},
         "INSERT INTO SoftwareEmpleado (ClaveEmpleado, ID, Software) VALUES (?, ?, ?)", "Software"},
        {"historia", hl, "cds", "HistoriaLaboral", {{"Empresa", "Aceros del Norte"}},
         "INSERT INTO HistoriaLaboral (ClaveEmpleado, ID, Empresa) VALUES (?, ?, ?)", "Empresa"},
    };
}

// Follows each list through a whole cycle. Stored IDs 3 and 9 load as positions 1 and 2; a row
// typed in position 5 is saved as ID 5; the next load closes that gap and the next save stores 1,
// 2, 3.
TEST_F(ExpedientePersonalTest, FixedListsCloseGapsOnLoadAndRenumberOnSave)
{
    // The keys 3 and 9 match the markers stored below, so the sports and hobbies refer to
    // catalogue rows that exist. MATCHING turns the statement into an update when the key is
    // already there.
    exec(s(), QStringLiteral("UPDATE OR INSERT INTO Deportes (ClaveDeporte, Deporte) VALUES (3, 'Tenis') MATCHING (ClaveDeporte)"));
    exec(s(), QStringLiteral("UPDATE OR INSERT INTO Deportes (ClaveDeporte, Deporte) VALUES (9, 'Remo') MATCHING (ClaveDeporte)"));
    exec(s(), QStringLiteral("UPDATE OR INSERT INTO Pasatiempos (ClavePasatiempo, Pasatiempo) VALUES (3, 'Leer') MATCHING (ClavePasatiempo)"));
    exec(s(), QStringLiteral("UPDATE OR INSERT INTO Pasatiempos (ClavePasatiempo, Pasatiempo) VALUES (9, 'Pintar') MATCHING (ClavePasatiempo)"));
    int clave = 9100;
    for (const CasoLista& k : casosLista()) {
        SCOPED_TRACE(k.nombre);
        ++clave;
        empleado(clave);
        // Marker fields whose name starts with "Clave" hold integers, the others text. The same ID
        // therefore goes in as 3 for ClaveDeporte and as "3" for Institucion.
        const bool numerica = QString::fromLatin1(k.marca).startsWith(QLatin1String("Clave"));
        // Stored rows with IDs 3 and 9 (markers 3 and 9).
        for (int id : {9, 3})
            exec(s(), QLatin1String(k.insercion), {clave, id, numerica ? QVariant(id) : QVariant(QString::number(id))});
        auto c = k.crea(*f);
        c->TraeEmpleado(clave);
        // This pointer is used again after the later loads and saves, so a controller must refill
        // its lists in place and not replace them.
        ListaFija* l = c->lista(QLatin1String(k.lista));
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->filas.at(0).value(QLatin1String(k.marca)).toString(), QStringLiteral("3"));
        EXPECT_EQ(l->filas.at(1).value(QLatin1String(k.marca)).toString(), QStringLiteral("9"));
        // The ID is renumbered in memory on loading: the row stored with ID 3 now has ID 1, while
        // its marker still says 3.
        EXPECT_EQ(l->filas.at(0).value(QStringLiteral("ID")).toInt(), 1);
        // The list keeps its full number of rows however few are stored; the rest stay as empty
        // positions to type in.
        EXPECT_EQ(l->filas.size(), l->def().filas);
        // A third row filled in position 5: stored as 1, 2 and 5.
        for (auto it = k.fila.constBegin(); it != k.fila.constEnd(); ++it)
            l->filas[4][it.key()] = it.value();
        // The sample row has key 1; the marker becomes 5 so that it fits the position and differs
        // from the 3 and 9 already present.
        if (numerica)
            l->filas[4][QLatin1String(k.marca)] = 5;
        ASSERT_TRUE(c->Guardar()) << qPrintable(ultimo());
        // The stored ID is the index plus one, so index 4 becomes 5. The empty positions 3 and 4
        // fail the keep test and leave no row.
        EXPECT_EQ(ids(QLatin1String(k.tabla), clave), (QList<int>{1, 2, 5}));
        // Load again: rows 1 to 3; the next save stores 1, 2, 3.
        c->TraeEmpleado(clave);
        // The row typed at index 4 must have moved up to index 2; without the compacting this
        // position would be empty.
        EXPECT_EQ(l->filas.at(2).value(QLatin1String(k.marca)).toString().isEmpty(), false);
        ASSERT_TRUE(c->Guardar());
        EXPECT_EQ(ids(QLatin1String(k.tabla), clave), (QList<int>{1, 2, 3}));
        // "Suprimir" on the first row leaves it out of the next save.
        l->suprime(0, f.clock.now());
        ASSERT_TRUE(c->Guardar());
        EXPECT_EQ(ids(QLatin1String(k.tabla), clave), (QList<int>{2, 3}));
    }
}

// Checks the keep predicates directly on rows in memory, without loading or saving. They decide
// which positions Guardar writes.
TEST_F(ExpedientePersonalTest, KeepTestsOfEachList)
{
    struct Caso {
        const char* lista;
        QVariantMap fila;
        bool guardada;
    };
    // Each list hangs on its identifying field: a sport without a key, a study without an
    // institution or a job without a company is dropped, whatever else was typed. Text made of
    // blanks counts as empty. A language is kept with either a key or a typed name.
    const Caso casos[] = {
        {"cdsDeportes", {{"ClaveDeporte", 0}, {"Deporte", "Tenis"}}, false},
        {"cdsDeportes", {{"ClaveDeporte", 3}}, true},
        {"cdsEscolaridad", {{"TipoEscolaridad", "Primaria"}}, false},
        {"cdsEscolaridad", {{"TipoEscolaridad", "Primaria"}, {"Institucion", "   "}}, false},
        {"cdsEscolaridad", {{"TipoEscolaridad", "Primaria"}, {"Institucion", "Benito Juárez"}}, true},
        {"cdsHabilidades", {{"Descripcion", "  "}, {"Dominio", "Poco"}}, false},
        {"cdsHabilidades", {{"Descripcion", "Tornero"}}, true},
        {"cdsIdiomas", {{"ClaveIdioma", 0}, {"Idioma", ""}}, false},
        {"cdsIdiomas", {{"ClaveIdioma", 0}, {"Idioma", "Otomí"}}, true},
        {"cdsIdiomas", {{"ClaveIdioma", 2}}, true},
        {"cdsSoftware", {{"Software", " "}, {"PorCienDominio", 80.0}}, false},
        {"cdsSoftware", {{"Software", "SAP"}}, true},
        {"cds", {{"Puesto", "Chofer"}, {"Ingreso", QDateTime(QDate(2010, 1, 1), QTime())}}, false},
        {"cds", {{"Empresa", "Grupo Sur"}}, true},
    };
    for (const Caso& k : casos) {
        const std::vector<ListaDef> defs = {listaDeportes(), listaEscolaridad(), listaHabilidades(), listaIdiomas(),
                                            listaSoftware(), listaHistoriaLaboral()};
        for (const ListaDef& d : defs) {
            if (d.nombre != QLatin1String(k.lista))
                continue;
            // A new list for each case keeps values of the previous case out. The case's values
            // are laid over whatever the list puts in its first row.
            ListaFija l(d);
            for (auto it = k.fila.constBegin(); it != k.fila.constEnd(); ++it)
                l.filas[0][it.key()] = it.value();
            EXPECT_EQ(d.conserva(l.filas.at(0)), k.guardada) << k.lista << " " << qPrintable(k.fila.keys().join(','));
        }
    }
}

// Shows what reaches the tables when a kept row has parts left blank, and that a completely filled
// list is saved down to its last position.
TEST_F(ExpedientePersonalTest, StoredValuesOfKeptRowsWithEmptyParts)
{
    empleado(9201);
    EscolaridadController e(*f);
    e.TraeEmpleado(9201);
    e.lista(QStringLiteral("cdsEscolaridad"))->filas[0][QStringLiteral("TipoEscolaridad")] = QStringLiteral("Posgrado");
    // The blanks around the name matter: the keep test ignores blanks, yet the text must be stored
    // exactly as typed, as the SELECT below confirms.
    e.lista(QStringLiteral("cdsEscolaridad"))->filas[0][QStringLiteral("Institucion")] = QStringLiteral(" UNAM ");
    ListaFija* idiomas = e.lista(QStringLiteral("cdsIdiomas"));
    // Fills all positions of the language list. The checks below expect 50 rows with 50 as the
    // highest ID, so neither the first nor the last position may be skipped.
    for (int i = 0; i < idiomas->filas.size(); ++i)
        idiomas->filas[i][QStringLiteral("Idioma")] = QStringLiteral("Idioma %1").arg(i + 1);
    ASSERT_TRUE(e.Guardar());
    EXPECT_EQ(uno(s(), QStringLiteral("SELECT FechaINI + FechaFIN FROM Escolaridad WHERE ClaveEmpleado = 9201")).toInt(), 0);
    EXPECT_EQ(uno(s(), QStringLiteral("SELECT Institucion FROM Escolaridad WHERE ClaveEmpleado = 9201")).toString(),
              QStringLiteral(" UNAM "));
    EXPECT_EQ(ids(QStringLiteral("IdiomaEmpleado"), 9201).size(), 50);
    EXPECT_EQ(ids(QStringLiteral("IdiomaEmpleado"), 9201).last(), 50);

    empleado(9202);
    HistoriaLaboralController h(*f);
    h.TraeEmpleado(9202);
    h.lista(QStringLiteral("cds"))->filas[0][QStringLiteral("Empresa")] = QStringLiteral("Sin fechas");
    ASSERT_TRUE(h.Guardar());
    // An entry date nobody typed is stored as midnight of 30 December 1899 and not as null. Code
    // that reads Ingreso has to treat that day as "no date".
    EXPECT_EQ(uno(s(), QStringLiteral("SELECT Ingreso FROM HistoriaLaboral WHERE ClaveEmpleado = 9202")).toDateTime(),
              QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
}

// Saves what a window proposes for an employee without a file, then loads it with new controllers,
// so that the comparison goes through the database and not through memory.
TEST_F(ExpedientePersonalTest, DefaultsAreSavedAndReadBack)
{
    empleado(9301);
    {
        DatosPersonalesController c(*f);
        c.TraeEmpleado(9301);
        EXPECT_TRUE(c.bNuevo);
        // The proposed keys show with their names and are the keys saved.
        const char* const nombres[kNumBusquedasDP] = {" MEXICO", "CIUDAD DE MÉXICO", " MEXICANA", " MEXICANA",
                                                      " Español", " Español", " Catolicismo"};
        for (int b = 0; b < kNumBusquedasDP; ++b) {
            SCOPED_TRACE(b);
            // A proposal fills three things at once: the number in the box, its text form as the
            // confirmed key, and the name. Unless it counts as confirmed, a save without touching
            // the lookups would not store it.
            EXPECT_EQ(c.busquedas[b].caja, DatosPersonalesController::propuesta(BusquedaDP(b)));
            EXPECT_EQ(c.busquedas[b].confirmada, QString::number(c.busquedas[b].caja));
            EXPECT_EQ(c.busquedas[b].nombre, QString::fromUtf8(nombres[b]));
        }
        // Copied before the save, so the later comparison is with the values as they were
        // proposed.
        const QVariantMap defaults = c.valores;
        ASSERT_TRUE(c.Guardar());
        EXPECT_EQ(ultimo(), QStringLiteral("El registro ha sido Actualizado"));
        QSqlQuery q = s().query();
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT ClavePaisNacimiento, ClaveEstadoNacimiento, ClaveNacionalidad1, "
                                          "ClaveReligion, PoseeAutomovil, Barco, CasaTrabajo, Modifico FROM "
                                          "DatosPersonales WHERE ClaveEmpleado = 9301")));
        ASSERT_TRUE(q.next());
        // In the order of the SELECT: country 303, state 9, first nationality 223 and religion 6.
        const int guardadas[] = {303, 9, 223, 6};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(q.value(i).toInt(), guardadas[i]) << i;
        // The remaining defaults differ by column: the car starts as 1, the boat as 0 and the
        // commuting time as midnight. Modifico must hold the name of the user in session.
        EXPECT_EQ(q.value(4).toInt(), 1);
        EXPECT_EQ(q.value(5).toInt(), 0);
        EXPECT_EQ(q.value(6).toTime(), QTime(0, 0));
        EXPECT_EQ(q.value(7).toString(), f.state.sUserName);
        DatosPersonalesController otra(*f);
        otra.TraeEmpleado(9301);
        EXPECT_FALSE(otra.bNuevo);
        EXPECT_EQ(otra.valores, defaults);
        // A name loaded with a stored key comes without the leading blank that the proposal shows.
        // Both forms are expected, so a change that trims one path or the other shows up here.
        EXPECT_EQ(otra.busquedas[Pais].nombre, QStringLiteral("MEXICO"));
        // A stored key 0 (saved before): the box shows the proposal with its name.
        ASSERT_TRUE(s().execInTransaction(
            QStringLiteral("UPDATE DatosPersonales SET ClavePaisNacimiento = 0, ClaveIdioma = 0 WHERE ClaveEmpleado = 9301")));
        DatosPersonalesController tercera(*f);
        tercera.TraeEmpleado(9301);
        // Key 0 counts as "nothing stored": the box falls back to 303, again as a confirmed key
        // and with the blank in front of the name, just like a new file.
        EXPECT_EQ(tercera.busquedas[Pais].caja, 303);
        EXPECT_EQ(tercera.busquedas[Pais].nombre, QStringLiteral(" MEXICO"));
        EXPECT_EQ(tercera.busquedas[Idioma].nombre, QStringLiteral(" Español"));
        EXPECT_EQ(tercera.busquedas[Pais].confirmada, QStringLiteral("303"));
    }
    {
        FichaMedicaController c(*f);
        c.TraeEmpleado(9301);
        EXPECT_EQ(c.valores.value(QStringLiteral("ColorDeOjos")).toInt(), 3);
        EXPECT_EQ(c.valores.value(QStringLiteral("ColorDePelo")).toInt(), 1);
        ASSERT_TRUE(c.Guardar());
        // Packs both colours into one number: 3 * 10 + 1 = 31, so swapped columns would give 13.
        EXPECT_EQ(uno(s(), QStringLiteral("SELECT ColorDeOjos * 10 + ColorDePelo FROM FichaMedica WHERE "
                                          "ClaveEmpleado = 9301")).toInt(),
                  31);
        FichaMedicaController otra(*f);
        otra.TraeEmpleado(9301);
        EXPECT_EQ(otra.valores, c.valores);
    }
}

// Walks one lookup through its outcomes. A known key replaces name and confirmed key; a refused
// one reports why and leaves the last confirmed key, which is the one Guardar stores.
TEST_F(ExpedientePersonalTest, LookupsConfirmKeepOrRefuse)
{
    empleado(9401);
    DatosPersonalesController c(*f);
    c.TraeEmpleado(9401);
    c.Trae(Pais, 303);
    EXPECT_EQ(c.busquedas[Pais].nombre, QStringLiteral(" MEXICO"));
    EXPECT_EQ(c.busquedas[Pais].confirmada, QStringLiteral("303"));
    c.Trae(Pais, 0);
    EXPECT_EQ(ultimo(), QStringLiteral("La clave del pais no puede ser cero"));
    EXPECT_EQ(c.busquedas[Pais].confirmada, QStringLiteral("303"));
    c.Trae(Pais, 9999);
    EXPECT_EQ(ultimo(), QStringLiteral("La clave del pais 9999 no ha sido registrada"));
    // An unknown key clears the name, so the old country is not shown beside a number it does not
    // belong to. The confirmed key stays at 303.
    EXPECT_TRUE(c.busquedas[Pais].nombre.isEmpty());
    EXPECT_EQ(c.busquedas[Pais].confirmada, QStringLiteral("303"));
    c.Trae(EstadoNac, 9);
    // The state lookup also writes its name into valores, unlike a lookup that is checked through
    // busquedas alone.
    EXPECT_EQ(c.valores.value(QStringLiteral("EstadoNacimiento")).toString(), QStringLiteral("CIUDAD DE MÉXICO"));
    c.Trae(Religion, 6);
    ASSERT_TRUE(c.Guardar());
    // Neither 0 nor 9999 reached the table, although 9999 was the last country asked for.
    EXPECT_EQ(uno(s(), QStringLiteral("SELECT ClavePaisNacimiento FROM DatosPersonales WHERE ClaveEmpleado = 9401")).toInt(), 303);
    DatosPersonalesController otra(*f);
    otra.TraeEmpleado(9401);
    EXPECT_EQ(otra.busquedas[Pais].nombre, QStringLiteral("MEXICO"));
    EXPECT_EQ(otra.busquedas[Religion].confirmada, QStringLiteral("6"));
    EXPECT_EQ(otra.busquedas[EstadoNac].nombre, QStringLiteral("CIUDAD DE MÉXICO"));
}

// Checks the state a controller derives from its values, and that loading another employee with
// the same controller wipes it.
TEST_F(ExpedientePersonalTest, ProfileTotalsSportsRepeatAndReset)
{
    empleado(9501);
    DatosPersonalesController c(*f);
    c.TraeEmpleado(9501);
    for (const GrupoPerfil& g : gruposPerfil())
        for (const QString& r : g.rasgos)
            c.valores[r] = 3;
    // The traits were written straight into valores, so the totals have to be recomputed here.
    // Each total is the sum of its group: 18 with every trait at 3 means six traits per group.
    c.ActDisc();
    EXPECT_EQ(c.totales, (std::array<int, 4>{18, 18, 18, 18}));
    c.valores[QStringLiteral("Barco")] = 1;
    // Writes sport 4 at index 1. SeRepiteDeporte looks for the key among the rows of the list, so
    // 4 is now a repeat and 5 is not.
    c.EscribeDeporte(1, 4, QStringLiteral("Box"));
    EXPECT_TRUE(c.SeRepiteDeporte(4));
    EXPECT_FALSE(c.SeRepiteDeporte(5));
    ASSERT_TRUE(c.Guardar());
    // The totals are stored as columns of their own: 18 + 18 = 36.
    EXPECT_EQ(uno(s(), QStringLiteral("SELECT Dominancia + Estabilidad FROM DatosPersonales WHERE ClaveEmpleado = 9501")).toInt(), 36);
    // Another employee without personal data: everything back to the defaults.
    empleado(9502);
    c.TraeEmpleado(9502);
    EXPECT_EQ(c.valores.value(QStringLiteral("Barco")).toInt(), 0);
    EXPECT_EQ(c.totales, (std::array<int, 4>{0, 0, 0, 0}));
    // The sports list must be emptied along with the values. A row left over from employee 9501
    // would make this key a repeat.
    EXPECT_FALSE(c.SeRepiteDeporte(4));
}

// Each band includes its lower limit and ends just below the next one: 18.49 is still "Delgadez
// aceptable" and 18.5 is already "Peso Normal".
TEST(IndiceDeMasaCorporal, BandsAtEachBoundary)
{
    const struct {
        double imc;
        const char* banda;
    } casos[] = {
        {15.99, "Delgadez Severa"},   {16.0, "Delgadez moderada"}, {16.99, "Delgadez moderada"},
        {17.0, "Delgadez aceptable"}, {18.49, "Delgadez aceptable"}, {18.5, "Peso Normal"},
        {24.99, "Peso Normal"},       {25.0, "Sobrepeso"},          {29.99, "Sobrepeso"},
        {30.0, "Obesidad grado I. Riesgo relativo alto para desarrollar enfermedades cardiovasculares"},
        {35.0, "Obesidad grado II. Riesgo relativo muy alto para el desarrollo de enfermedades cardiovasculares"},
        {39.99, "Obesidad grado II. Riesgo relativo muy alto para el desarrollo de enfermedades cardiovasculares"},
        {40.0, "Obesidad grado III Extrema o Mórbida. Riesgo relativo extremadamente alto para el desarrollo de "
               "enfermedades cardiovasculares"},
    };
    for (const auto& k : casos)
        EXPECT_EQ(bandaIMC(k.imc), QString::fromUtf8(k.banda)) << k.imc;
    // The C locale fixes the decimal point, so the expected texts don't depend on the machine's
    // regional settings.
    const QLocale c(QLocale::C);
    // Weight comes first, in kilograms, then height in metres: 70 / (1.75 * 1.75) = 22.857, shown
    // as 22.86. The leading blank is part of the text.
    EXPECT_EQ(textoIMC(70, 1.75, c), QStringLiteral(" (22.86) Peso Normal"));
    // Exactly 25 from weight and height (2 m, 100 kg).
    EXPECT_EQ(textoIMC(100, 2, c), QStringLiteral(" (25.00) Sobrepeso"));
    // No index can be computed without a height, and a weight of zero is treated the same way;
    // both give an empty text.
    EXPECT_TRUE(textoIMC(80, 0, c).isEmpty());
    EXPECT_TRUE(textoIMC(0, 1.7, c).isEmpty());
}

// The button works on the typed values alone, so no employee is loaded. With height 0 the label
// keeps the earlier result and is not blanked.
TEST_F(ExpedientePersonalTest, ImcWithZeroHeightLeavesTheTextAsItWas)
{
    FichaMedicaController c(*f);
    c.valores[QStringLiteral("Peso")] = 70.0;
    c.valores[QStringLiteral("Estatura")] = 1.75;
    c.btnCalcularIMCClick(QLocale(QLocale::C));
    EXPECT_EQ(c.lblClasificacionIMC, QStringLiteral(" (22.86) Peso Normal"));
    c.valores[QStringLiteral("Peso")] = 80.0;
    c.valores[QStringLiteral("Estatura")] = 0.0;
    c.btnCalcularIMCClick(QLocale(QLocale::C));
    EXPECT_EQ(c.lblClasificacionIMC, QStringLiteral(" (22.86) Peso Normal"));
}

// After a load that finds no employee, "Guardar" must not write the reset
// fields over the previously loaded employee's file.
TEST_F(ExpedientePersonalTest, FailedLoadThenGuardarLeavesThePreviousFileIntact)
{
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<ExpedientePersonal>(core::CoreServices&)>>>
        ventanas = {
            {"DatosPersonales", [](core::CoreServices& s) { return std::make_unique<DatosPersonalesController>(s); }},
            {"FichaMedica", [](core::CoreServices& s) { return std::make_unique<FichaMedicaController>(s); }},
            {"Escolaridad", [](core::CoreServices& s) { return std::make_unique<EscolaridadController>(s); }},
            {"HistoriaLaboral", [](core::CoreServices& s) { return std::make_unique<HistoriaLaboralController>(s); }},
        };
    int clave = 9600;
    for (const auto& [nombre, crea] : ventanas) {
        SCOPED_TRACE(nombre);
        ++clave;
        empleado(clave);
        auto c = crea(*f);
        c->TraeEmpleado(clave);
        // Something other than the defaults in the file.
        if (!c->def().tablaMaestra.isEmpty()) {
            // One changed field is enough to tell the file from a reset one. The first column of
            // the definition is used, with a value that suits its type.
            c->valores[c->def().campos.first().columna] = c->def().campos.first().tipo == TipoCampo::Texto
                                                              ? QVariant(QStringLiteral("Dato"))
                                                              : QVariant(2);
        }
        // Fills the first row of each list by field type, which also gives it the key or text its
        // keep test looks for. Dates and other types keep their loaded values.
        for (ListaFija& l : c->listas)
            l.filas[0] = [&] {
                QVariantMap m = l.filas[0];
                for (const CampoDef& x : l.def().campos)
                    if (x.tipo == TipoCampo::Texto)
                        m[x.columna] = QStringLiteral("Dato");
                    else if (x.tipo == TipoCampo::Entero)
                        m[x.columna] = 2;
                return m;
            }();
        // The loop above put 2 into the integer fields, so sport 2 and hobby 2 are made sure of
        // before the save refers to them.
        exec(s(), QStringLiteral("UPDATE OR INSERT INTO Deportes (ClaveDeporte, Deporte) VALUES (2, 'Futbol') MATCHING (ClaveDeporte)"));
        exec(s(), QStringLiteral("UPDATE OR INSERT INTO Pasatiempos (ClavePasatiempo, Pasatiempo) VALUES (2, 'Cine') MATCHING (ClavePasatiempo)"));
        ASSERT_TRUE(c->Guardar()) << qPrintable(ultimo());
        // Takes a picture of the employee's rows as text, one string per row, to compare before
        // and after the refused saves.
        const auto foto = [&] {
            QStringList filas;
            // Windows without a master table keep their data in lists alone, so the table of the
            // first list stands for the file.
            const QString tabla = c->def().tablaMaestra.isEmpty() ? c->listas.front().def().tabla : c->def().tablaMaestra;
            QSqlQuery q = s().query();
            q.exec(QStringLiteral("SELECT * FROM %1 WHERE ClaveEmpleado = %2 ORDER BY 1").arg(tabla).arg(clave));
            while (q.next()) {
                QStringList v;
                for (int i = 0; i < q.record().count(); ++i)
                    if (q.record().fieldName(i) != QLatin1String("FECHAULTIMAMODIFICACION"))
                        v << q.value(i).toString();
                filas << v.join(QLatin1Char('|'));
            }
            return filas;
        };
        const QStringList antes = foto();
        // Without at least one row the later comparison would hold for two empty pictures and
        // prove nothing.
        ASSERT_FALSE(antes.isEmpty());

        for (int ausente : {0, 77777}) {
            // Cleared so that the text checked next comes from this load and not from the previous
            // round.
            f.boxes.messages.clear();
            c->TraeEmpleado(ausente);
            EXPECT_EQ(ultimo(), QStringLiteral("La clave de Empleado %1 no ha sido registrada").arg(ausente));
            // A failed load must drop the current key. Guardar then finds no employee selected and
            // refuses, where a key left over would let it write the reset fields to the earlier
            // file.
            EXPECT_EQ(c->lblClaveEmpleado, 0);
            EXPECT_TRUE(c->lblClaveYNombre.isEmpty());
            EXPECT_FALSE(c->Guardar());
            EXPECT_EQ(ultimo(), QStringLiteral("Seleccione el Registro que desea Modificar"));
            EXPECT_EQ(foto(), antes);
        }
    }
}

// The list and the master row are saved in one transaction: when the size is refused by its
// column, the second sport must not stay behind.
TEST_F(ExpedientePersonalTest, SaveFailureRollsBackEveryStatement)
{
    empleado(9701);
    DatosPersonalesController c(*f);
    c.TraeEmpleado(9701);
    c.EscribeDeporte(0, 2, QStringLiteral("Futbol"));
    ASSERT_TRUE(c.Guardar());
    c.EscribeDeporte(1, 3, QStringLiteral("Tenis"));
    // A size longer than its column (the window's editor caps it at 20).
    c.valores[QStringLiteral("Zapatos")] = QString(25, QLatin1Char('9'));
    f.clearLog();
    EXPECT_FALSE(c.Guardar());
    EXPECT_EQ(ultimo(), QStringLiteral("Error al actualizar los datos"));
    EXPECT_EQ(f.boxes.messages.last().icon, ui::MsgIcon::Error);
    EXPECT_TRUE(f.logText().contains(QStringLiteral("|Datos Personales|Error al modificar al Empleado en la DB|Error: |")));
    // Just the sport of the first save is left; the one at index 1 was undone with the rest.
    EXPECT_EQ(ids(QStringLiteral("DeportesEmpleado"), 9701), QList<int>{1});
    // The input stays for a corrected save.
    c.valores[QStringLiteral("Zapatos")] = QStringLiteral("27");
    // The second sport was not typed again. It is still in the controller after the failure, so
    // correcting the size alone stores both rows.
    ASSERT_TRUE(c.Guardar());
    EXPECT_EQ(ids(QStringLiteral("DeportesEmpleado"), 9701), (QList<int>{1, 2}));
}

// Covers the two refusals before anything is written, and the audit entry a successful save leaves
// when the log is switched on.
TEST_F(ExpedientePersonalTest, SaveRefusalsAndAudit)
{
    DatosPersonalesController c(*f);
    EXPECT_FALSE(c.Guardar());
    EXPECT_EQ(ultimo(), QStringLiteral("Seleccione el Registro que desea Modificar"));
    empleado(9801);
    c.TraeEmpleado(9801);
    // The employee disappears between load and save. Guardar has to look for the record again, as
    // the key it holds no longer proves that the employee exists.
    exec(s(), QStringLiteral("DELETE FROM Empleados WHERE ClaveEmpleado = 9801"));
    EXPECT_FALSE(c.Guardar());
    EXPECT_EQ(ultimo(), QStringLiteral("Necesita dar primero de alta al Empleado en Emplados"));
    EXPECT_EQ(uno(s(), QStringLiteral("SELECT COUNT(*) FROM DatosPersonales WHERE ClaveEmpleado = 9801")).toInt(), 0);

    // Switches the audit log on for the saves below, each of which must leave an entry.
    f.state.iBitacora = 1;
    const struct {
        std::function<std::unique_ptr<ExpedientePersonal>(core::CoreServices&)> crea;
        int concepto;
    } casos[] = {
        {[](core::CoreServices& s) { return std::make_unique<DatosPersonalesController>(s); }, 75},
        {[](core::CoreServices& s) { return std::make_unique<FichaMedicaController>(s); }, 76},
        {[](core::CoreServices& s) { return std::make_unique<EscolaridadController>(s); }, 77},
        {[](core::CoreServices& s) { return std::make_unique<HistoriaLaboralController>(s); }, 78},
    };
    empleado(9802);
    for (const auto& k : casos) {
        auto w = k.crea(*f);
        w->TraeEmpleado(9802);
        ASSERT_TRUE(w->Guardar());
        // The four windows save the same employee, so the concept number is what tells their
        // entries apart. Exactly one is expected per save: 75 for the personal data up to 78 for
        // the work history.
        EXPECT_EQ(uno(s(), QStringLiteral("SELECT COUNT(*) FROM Bitacora WHERE ClaveConcepto = ? AND Referencia = "
                                          "'Empleado: 9802'"),
                      {k.concepto})
                      .toInt(),
                  1)
            << k.concepto;
    }
    f.state.iBitacora = 0;
}

// An employee of another department gets the same message as a key that does not exist, so the
// text does not reveal the record. With user department 5 the same controller loads it.
TEST_F(ExpedientePersonalTest, RestrictedUserDoesNotLoadOtherDepartments)
{
    empleado(9851);
    exec(s(), QStringLiteral("UPDATE Empleados SET ClaveDepartamento = 5 WHERE ClaveEmpleado = 9851"));
    f.state.iClaveDepartamentoUsuario = 6;
    HistoriaLaboralController c(*f);
    c.TraeEmpleado(9851);
    EXPECT_EQ(c.lblClaveEmpleado, 0);
    EXPECT_EQ(ultimo(), QStringLiteral("La clave de Empleado 9851 no ha sido registrada"));
    f.state.iClaveDepartamentoUsuario = 5;
    c.TraeEmpleado(9851);
    EXPECT_EQ(c.lblClaveEmpleado, 9851);
    f.state.iClaveDepartamentoUsuario = 0;
}

// A year counts once its anniversary is reached: 14 June gives 25, 15 June gives 26. Someone who
// starts on 29 February completes the year on 1 March in a common year, not on 28 February.
TEST(AnosCumplidos, OneLessBeforeTheAnniversary)
{
    const struct {
        QDate desde, hoy;
        int anos;
    } casos[] = {
        {QDate(2000, 6, 15), QDate(2026, 6, 14), 25}, {QDate(2000, 6, 15), QDate(2026, 6, 15), 26},
        {QDate(2000, 12, 31), QDate(2026, 1, 1), 25}, {QDate(2000, 2, 29), QDate(2026, 2, 28), 25},
        {QDate(2000, 2, 29), QDate(2026, 3, 1), 26},  {QDate(2026, 6, 15), QDate(2026, 6, 15), 0},
    };
    for (const auto& k : casos)
        EXPECT_EQ(anosCumplidos(k.desde, k.hoy).toInt(), k.anos) << qPrintable(k.desde.toString()) << " "
                                                                  << qPrintable(k.hoy.toString());
    // A missing start date gives a null value and not 0, which would read as "less than a year".
    EXPECT_TRUE(anosCumplidos(QDate(), QDate(2026, 1, 1)).isNull());
}

// Compares the window's own sheet with the complete file for the same employee. Codes are turned
// into words, years are counted to the fixed day, and the two sheets treat a trait outside the
// usual codes differently.
TEST_F(ExpedientePersonalTest, SheetDatasetsDecodeAndCountWholeYears)
{
    empleado(9901);
    exec(s(), QStringLiteral("UPDATE Empleados SET Status = 7, TipoContrato = 1, Sexo = 'F' WHERE ClaveEmpleado = 9901"));
    {
        DatosPersonalesController c(*f);
        c.TraeEmpleado(9901);
        c.valores[QStringLiteral("Decidido")] = 3;
        ASSERT_TRUE(c.Guardar());
    }
    // Written by SQL after the save, so the sheets have to decode values that did not pass through
    // the window.
    exec(s(), QStringLiteral("UPDATE DatosPersonales SET Directo = 5, EstadoCivil = 9 WHERE ClaveEmpleado = 9901"));
    // Reads a column of the first row. The marker text makes a missing dataset or an empty one
    // show up in the failure message, where an empty value could be taken for data.
    const auto fila = [](const report::ReportData& d, const char* ds, const char* col) {
        const report::Dataset* x = d.dataset(QLatin1String(ds));
        return x && x->rowCount() > 0 ? x->value(0, QLatin1String(col)) : QVariant(QStringLiteral("<sin fila>"));
    };
    DatosPersonalesController dp(*f);
    const report::ReportData a = dp.OpenDataReporte(9901);
    EXPECT_EQ(fila(a, "frxDBDatasetDatosPersonales", "Directo").toString(), QStringLiteral("Siempre"));
    EXPECT_EQ(fila(a, "frxDBDatasetDatosPersonales", "Decidido").toString(), QStringLiteral("Siempre"));
    // The civil status is delivered twice: the raw code 9 and, in a column of its own, the word. A
    // code without a word of its own falls back to "Otro".
    EXPECT_EQ(fila(a, "frxDBDatasetDatosPersonales", "EstadoCivil").toInt(), 9);
    EXPECT_EQ(fila(a, "frxDBDatasetDatosPersonales", "EstadoCivilTexto").toString(), QStringLiteral("Otro"));
    EXPECT_EQ(fila(a, "frxDBDatasetDatosPersonales", "Status").toString(), QStringLiteral("Baja"));
    EXPECT_EQ(fila(a, "frxDBDatasetDatosPersonales", "TipoContrato").toString(), QStringLiteral("Eventual"));
    EXPECT_EQ(fila(a, "frxDBDatasetDatosPersonales", "Sexo").toString(), QStringLiteral("Femenino"));
    // Hired 16/06/2020, born 15/06/1990, today 15/06/2026.
    EXPECT_EQ(fila(a, "frxDBDatasetDatosPersonales", "Antiguedad").toInt(), 5);
    EXPECT_EQ(fila(a, "frxDBDatasetDatosPersonales", "Edad").toInt(), 36);
    EXPECT_EQ(fila(a, "frxDBDatasetDatosPersonales", "PoseeAutomovil").toString(), QStringLiteral("Si"));
    EXPECT_EQ(a.variable(QStringLiteral("Version")).toString(), QStringLiteral("Tarvex 3"));

    ReporteExpedienteController ex(*f);
    const report::ReportData b = ex.OpenDataReporte(9901);
    EXPECT_EQ(b.datasetNames().size(), 8);
    // The complete file prints "?" for the same 5 that the window's sheet prints as "Siempre"; the
    // ordinary value 3 reads alike in both.
    EXPECT_EQ(fila(b, "frxDBDatasetDatosPersonales", "Directo").toString(), QStringLiteral("?"));
    EXPECT_EQ(fila(b, "frxDBDatasetDatosPersonales", "Decidido").toString(), QStringLiteral("Siempre"));
    // No medical record: yes-or-no "No", coded columns their fallbacks.
    EXPECT_EQ(fila(b, "frxDBDatasetDatosPersonales", "Diabetes").toString(), QStringLiteral("No"));
    EXPECT_EQ(fila(b, "frxDBDatasetDatosPersonales", "GrupoSanguineo").toString(), QStringLiteral("?"));
    EXPECT_EQ(fila(b, "frxDBDatasetDatosPersonales", "ColorDeOjos").toString(), QStringLiteral("Otro"));
    EXPECT_EQ(fila(b, "frxDBDatasetDatosPersonales", "Discapacidad").toString(), QStringLiteral("Otra"));
}

} // namespace

// tarvex-dev scenario "expediente": a personal-file window saves the typed
// columns and shows them again on a new load, with the profile's totals and
// the body-mass index text; an unknown employee says so and saves nothing.
TEST(EscenarioExpediente, SaveLoadTotalsAndBodyMassIndex)
{
    // Runs a whole script with its own date and employee. Employee 424242 is never created, so
    // that command takes the refused path.
    const test::SalidaDev r = test::escenarioDev("hoy 2025-03-10\n"
            "empleado 7 Nombre=Lucia\n"
            "expediente datospersonales 7 Decidido=3 Directo=2 Efusivo=4 Zapatos=26.5\n"
            "expediente fichamedica 7 Peso=70 Estatura=1.75\n"
            "expediente escolaridad 424242\n");
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString& out = r.out;
    // Compares from the first "# Expediente" heading on, leaving out whatever is printed before
    // it. Decidido 3 + Directo 2 give Dominancia 5, and Efusivo 4 alone gives Influencia 4. The
    // messages run in order: two saves, then the unknown employee on loading, the refused save,
    // and the new load that fails again.
    EXPECT_EQ(out.mid(out.indexOf(QStringLiteral("# Expediente"))).toStdString(),
              QStringLiteral("# Expediente datospersonales 7\n"
                             "Decidido: 3\nDirecto: 2\nEfusivo: 4\nZapatos: 26.5\n"
                             "Dominancia: 5  Influencia: 4  Cumplimiento: 0  Estabilidad: 0\n"
                             "# Expediente fichamedica 7\n"
                             "IMC:  (22.86) Peso Normal\nPeso: 70\nEstatura: 1.75\n"
                             "# Expediente escolaridad 424242\n\n"
                             "# Mensajes\n"
                             "El registro ha sido Actualizado\n"
                             "El registro ha sido Actualizado\n"
                             "La clave de Empleado 424242 no ha sido registrada\n"
                             "Seleccione el Registro que desea Modificar\n"
                             "La clave de Empleado 424242 no ha sido registrada\n")
                  .toStdString());
}
