// The import from a version-2.5 database made here: the check of the
// database, the four catalogue copies with their progress texts, and a
// failed copy that is shown.
#include "payroll/logic/importar25.h"
#include "tests/payroll/noi_fixture.h"

using namespace tarvex;
using namespace tarvex::payroll;
using test::cuenta;
using test::ejecuta;

namespace {

// Copies catalogues from three small 2.5 databases into one company database and checks the return
// value, progress texts, message boxes, log and stored rows. The databases are made once for the
// suite, so what one test writes is still there for the next. SetUp gives each test a new,
// unconnected importer and empties the captured texts; some tests call it again midway for the
// same effect. The usual path is btnProbarConexionClick to check and open a source, then copia for
// one catalogue at a time.
class Importa25 : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        e = new test::EmpresaPrueba(QStringLiteral("importa25"));
        auto s = test::baseExterna(QStringLiteral("tarvex25"), &vieja);
        // Empresa gets no row in any of the three sources, and all three are still accepted: the
        // check does not need a company record.
        ejecuta(*s, QStringLiteral("CREATE TABLE Empresa (ID INTEGER, RazonSocial VARCHAR(100), Licencia VARCHAR(40))"));
        ejecuta(*s, QStringLiteral("CREATE TABLE Puestos (ClavePuesto INTEGER, DescripcionPuesto VARCHAR(100), "
                                   "DescripcionPuestoCorta VARCHAR(20), SalarioDiario NUMERIC(12,4))"));
        ejecuta(*s, QStringLiteral("CREATE TABLE Sucursales (ClaveSucursal INTEGER, DescripcionSucursal VARCHAR(100), "
                                   "DescripcionSucursalCorta VARCHAR(20))"));
        ejecuta(*s, QStringLiteral("CREATE TABLE Departamentos (ClaveDepartamento INTEGER, DescripcionDepartamento VARCHAR(200), "
                                   "DescripcionDepartamentoCorta VARCHAR(20), CuentaContable VARCHAR(40), ClavePadre INTEGER)"));
        ejecuta(*s, QStringLiteral("CREATE TABLE CentrosDeCosto (ClaveCentroDeCosto INTEGER, DescripcionCentroDeCosto VARCHAR(100), "
                                   "DescripcionCentroDeCostoCorta VARCHAR(20), CuentaContable VARCHAR(40))"));
        // The fraction in 350.5 shows later that the salary keeps its decimals on the way.
        ejecuta(*s, QStringLiteral("INSERT INTO Puestos VALUES (7, 'SUPERVISOR', 'SUP', 350.5)"));
        ejecuta(*s, QStringLiteral("INSERT INTO Puestos VALUES (8, 'OPERADOR', 'OPE', 200)"));
        ejecuta(*s, QStringLiteral("INSERT INTO Sucursales VALUES (2, 'NORTE', 'N')"));
        ejecuta(*s, QStringLiteral("INSERT INTO Departamentos VALUES (5, 'PRODUCCIÓN', 'PROD', '5-100', 1)"));
        // Key 6 also exists in the company database, put there at the end of this setup, so this
        // row tests the update while key 5 tests the insert.
        ejecuta(*s, QStringLiteral("INSERT INTO Departamentos VALUES (6, 'CALIDAD', 'CAL', '', 5)"));
        // A description longer than the company column: that row cannot be written.
        ejecuta(*s, QStringLiteral("INSERT INTO Departamentos VALUES (90, ?, 'LARGO', '', 0)"), {QString(150, QLatin1Char('X'))});

        // This source has Empresa and one catalogue, without rows, to show that empty tables do
        // not stop the connection.
        auto v = test::baseExterna(QStringLiteral("tarvex25vacia"), &vacia);
        ejecuta(*v, QStringLiteral("CREATE TABLE Empresa (ID INTEGER, Licencia VARCHAR(40))"));
        ejecuta(*v, QStringLiteral("CREATE TABLE CentrosDeCosto (ClaveCentroDeCosto INTEGER, DescripcionCentroDeCosto VARCHAR(100), "
                                   "DescripcionCentroDeCostoCorta VARCHAR(20), CuentaContable VARCHAR(40))"));
        // Rows without a key beside one with a key; a catalogue of keyless rows only.
        auto n = test::baseExterna(QStringLiteral("tarvex25nulas"), &nulas);
        ejecuta(*n, QStringLiteral("CREATE TABLE Empresa (ID INTEGER, Licencia VARCHAR(40))"));
        ejecuta(*n, QStringLiteral("CREATE TABLE Puestos (ClavePuesto INTEGER, DescripcionPuesto VARCHAR(100), "
                                   "DescripcionPuestoCorta VARCHAR(20), SalarioDiario NUMERIC(12,4))"));
        ejecuta(*n, QStringLiteral("INSERT INTO Puestos VALUES (NULL, 'SIN CLAVE', 'SC', 1)"));
        ejecuta(*n, QStringLiteral("INSERT INTO Puestos VALUES (31, 'CHOFER', 'CHO', 300)"));
        // This row goes in third but is reported as Fila 2: the row numbers follow the order of
        // reading, where the empty keys come before 31.
        ejecuta(*n, QStringLiteral("INSERT INTO Puestos VALUES (NULL, 'OTRO SIN CLAVE', 'OSC', 2)"));
        // The key is text here, unlike the INTEGER in the first source, so that it can hold N1, a
        // key that is present but not a number.
        ejecuta(*n, QStringLiteral("CREATE TABLE Sucursales (ClaveSucursal VARCHAR(10), DescripcionSucursal VARCHAR(100), "
                                   "DescripcionSucursalCorta VARCHAR(20))"));
        ejecuta(*n, QStringLiteral("INSERT INTO Sucursales VALUES (NULL, 'SUR', 'S')"));
        ejecuta(*n, QStringLiteral("INSERT INTO Sucursales VALUES ('N1', 'NORTE', 'N')"));
        // A department that exists with its own colours and head.
        ejecuta(e->s(), QStringLiteral("UPDATE OR INSERT INTO Departamentos (ClaveDepartamento, DescripcionDepartamento, "
                                       "Titular, Jerarquia, Red, Green, Blue, FontRed, FontGreen, FontBlue) "
                                       "VALUES (6, 'ANTES', 14, 2, 10, 20, 30, 40, 50, 60) MATCHING (ClaveDepartamento)"));
    }
    // The company database lives until the last test is done. The tests own no copy of it and must
    // not count on finding it untouched.
    static void TearDownTestSuite() { delete e; }

    void SetUp() override
    {
        // A new importer starts without a connection, so no test inherits the source opened by the
        // one before.
        imp = std::make_unique<Importar25>(**e->fx);
        estados.clear();
        imp->status = [this](const QString& t) { estados << t; };
        e->fx->boxes.messages.clear();
        e->fx->clearLog();
    }

    // Starts from the importer's own initial connection and replaces just server and path, so the
    // default password is what opens the test databases. It reads imp, so SetUp must have run.
    ConexionFirebird conexion(const QString& path) const
    {
        ConexionFirebird c = imp->conexionInicial();
        c.server = QStringLiteral("embebido");
        c.dataBase = path;
        return c;
    }
    // Gives an empty text when no box was shown, which lets a table of cases use "" for no
    // message.
    QString ultimoMensaje() const
    {
        return e->fx->boxes.messages.isEmpty() ? QString() : e->fx->boxes.messages.last().text;
    }

    // Allocated in SetUpTestSuite and freed in TearDownTestSuite; static because those two run
    // without a test object.
    static test::EmpresaPrueba* e;
    static QString vieja, vacia, nulas;
    std::unique_ptr<Importar25> imp;
    QStringList estados;
};
test::EmpresaPrueba* Importa25::e = nullptr;
QString Importa25::vieja;
QString Importa25::vacia;
QString Importa25::nulas;

TEST_F(Importa25, TheConnectionTestChecksTheVersion)
{
    EXPECT_EQ(imp->conexionInicial().password, QStringLiteral("plumbhorn"));
    struct Caso {
        const char* nombre;
        QString path;
        bool acepta;
        const char* mensaje;
    };
    // The refusals go from blank path to missing file to a file that opens but is not a 2.5
    // database, each with its own message. The accepted cases expect no message.
    const Caso casos[] = {
        {"ruta en blanco", QStringLiteral("  "), false, "Defina una archivo válido"},
        {"archivo que no existe", vieja + QStringLiteral(".no"), false, "El archivo seleccionado no existe"},
        {"base de la versión actual", e->db->path(), false, "La DB seleccionada no es una DB de Tarvex 2.5"},
        {"base 2.5 con Empresa vacía", vacia, true, ""},
        {"base 2.5", vieja, true, ""},
    };
    for (const Caso& c : casos) {
        // Puts each case on an unconnected importer with no old messages; otherwise conectado()
        // and the last message could still be those of the case before.
        SetUp();
        EXPECT_EQ(imp->btnProbarConexionClick(conexion(c.path)), c.acepta) << c.nombre;
        EXPECT_EQ(imp->conectado(), c.acepta) << c.nombre;
        EXPECT_EQ(ultimoMensaje(), QString::fromUtf8(c.mensaje)) << c.nombre;
        EXPECT_EQ(imp->lblDBConexion(), c.acepta ? QStringLiteral("Conectado a ") + c.path : QString()) << c.nombre;
    }
    // Without a connection the buttons ask for a database.
    SetUp();
    // The connection given here leads to the company's own database, which the table above shows
    // being refused, so copia ends without a source and returns false.
    EXPECT_FALSE(imp->copia(Catalogo25::Puestos, conexion(e->db->path())));
    EXPECT_EQ(ultimoMensaje(), QStringLiteral("Seleccione una Base de Datos de Tarvex 2.5"));
}

TEST_F(Importa25, CopiesUpsertByKeyWithTheirProgress)
{
    ASSERT_TRUE(imp->btnProbarConexionClick(conexion(vieja)));
    // This path could not be opened. The copies below succeed with it, which shows that an
    // importer already connected keeps its source and does not look at the argument.
    const ConexionFirebird otra = conexion(QStringLiteral("ignorada: ya está conectado"));
    // The first round inserts, the second meets the same keys and has to update them. Both must
    // report the same progress.
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        estados.clear();
        EXPECT_TRUE(imp->copia(Catalogo25::Puestos, otra));
        // Puestos reports its rows as bare numbers, while Sucursales puts its name before them;
        // both close with name, count and Fin. The texts are compared exactly, so this difference
        // has to stay.
        EXPECT_EQ(estados, (QStringList{QStringLiteral("1/2"), QStringLiteral("2/2"), QStringLiteral("Puestos: 2/2 Fin")}));
        estados.clear();
        EXPECT_TRUE(imp->copia(Catalogo25::Sucursales, otra));
        EXPECT_EQ(estados, (QStringList{QStringLiteral("Sucursales: 1/1"), QStringLiteral("Sucursales: 1/1 Fin")}));
    }
    // Still 2 after two rounds: a second copy adds no rows.
    EXPECT_EQ(cuenta(e->s(), QStringLiteral("SELECT COUNT(*) FROM Puestos WHERE ClavePuesto IN (7, 8)")), 2);
    EXPECT_DOUBLE_EQ(e->s().scalar(QStringLiteral("SELECT SalarioDiario FROM Puestos WHERE ClavePuesto = 7")).toDouble(), 350.5);
    EXPECT_EQ(e->s().scalar(QStringLiteral("SELECT DescripcionSucursal FROM Sucursales WHERE ClaveSucursal = 2")).toString(),
              QStringLiteral("NORTE"));
    EXPECT_TRUE(e->fx->boxes.messages.isEmpty());

    // Nothing to copy.
    EXPECT_FALSE(imp->copia(Catalogo25::CentrosDeCosto, otra));
    // The catalogue table exists in this source but was left without rows; that counts as a
    // failure with its own message, not as a copy of 0 rows.
    EXPECT_EQ(ultimoMensaje(), QStringLiteral("No hay Centros de Costo por Importar"));
}

TEST_F(Importa25, AFailedCopyIsShownAndKeepsTheRowsBefore)
{
    ASSERT_TRUE(imp->btnProbarConexionClick(conexion(vieja)));
    EXPECT_FALSE(imp->copia(Catalogo25::Departamentos, conexion(vieja)));
    // A progress text follows a row that was stored. Rows 5 and 6 give 1/3 and 2/3; the third row,
    // with 150 characters, fails, so neither 3/3 nor the closing Fin appears.
    EXPECT_EQ(estados, (QStringList{QStringLiteral("Departamentos: 1/3"), QStringLiteral("Departamentos: 2/3")}));
    ASSERT_EQ(e->fx->boxes.messages.size(), 1);
    EXPECT_TRUE(ultimoMensaje().startsWith(QStringLiteral("No se completó la importación de Departamentos: se copiaron 2 de 3.")));
    EXPECT_TRUE(e->fx->logText().contains(QStringLiteral("|Importar de Tarvex 2.5|Error al leer la tabla Departamentos|Error: |")));
    // The two rows before stay; the one that existed takes the fixed colours and loses its head.
    EXPECT_EQ(e->s().scalar(QStringLiteral("SELECT DescripcionDepartamento FROM Departamentos WHERE ClaveDepartamento = 5")).toString(),
              QStringLiteral("PRODUCCIÓN"));
    // Joins the columns into one text. The row began as 14|2|102030|405060 and must now read
    // 0|0|255255255|000, followed by parent 5. In SQL a NULL in any part would make the whole text
    // NULL, so this also shows that every column has a value.
    EXPECT_EQ(e->s().scalar(QStringLiteral("SELECT Titular || '|' || Jerarquia || '|' || Red || Green || Blue || '|' || "
                                           "FontRed || FontGreen || FontBlue || '|' || ClavePadre FROM Departamentos "
                                           "WHERE ClaveDepartamento = 6")).toString(),
              QStringLiteral("0|0|255255255|000|5"));
    EXPECT_EQ(cuenta(e->s(), QStringLiteral("SELECT COUNT(*) FROM Departamentos WHERE ClaveDepartamento = 90")), 0);
}

TEST_F(Importa25, RowsWithoutAKeyAreRefusedAndNamed)
{
    ASSERT_TRUE(imp->btnProbarConexionClick(conexion(nulas)));
    // The suite shares the database and earlier tests may have left rows, so the check below is on
    // the difference.
    const int antes = cuenta(e->s(), QStringLiteral("SELECT COUNT(*) FROM Puestos"));
    // The keyed row is copied; the two without a key (read first) are named, none becomes key 0.
    EXPECT_FALSE(imp->copia(Catalogo25::Puestos, conexion(nulas)));
    // The total counts only rows with a usable key: the table has three, yet the text says 1/1.
    // The result is false all the same because two rows were left out.
    EXPECT_EQ(estados, (QStringList{QStringLiteral("1/1"), QStringLiteral("Puestos: 1/1 Fin")}));
    EXPECT_EQ(e->s().scalar(QStringLiteral("SELECT DescripcionPuesto FROM Puestos WHERE ClavePuesto = 31")).toString(),
              QStringLiteral("CHOFER"));
    EXPECT_EQ(cuenta(e->s(), QStringLiteral("SELECT COUNT(*) FROM Puestos")), antes + 1);
    EXPECT_EQ(cuenta(e->s(), QStringLiteral("SELECT COUNT(*) FROM Puestos WHERE ClavePuesto = 0")), 0);
    ASSERT_EQ(e->fx->boxes.messages.size(), 1);
    EXPECT_EQ(ultimoMensaje(), QStringLiteral("Filas de la tabla Puestos que no se importaron:\r\n"
                                              "Fila 1: ClavePuesto está vacía\r\nFila 2: ClavePuesto está vacía"));

    // Nothing with a usable key: nothing is written, every row is named.
    SetUp();
    // SetUp has just dropped the connection, so here copia opens the source itself from its
    // argument.
    EXPECT_FALSE(imp->copia(Catalogo25::Sucursales, conexion(nulas)));
    EXPECT_TRUE(estados.isEmpty());
    EXPECT_EQ(cuenta(e->s(), QStringLiteral("SELECT COUNT(*) FROM Sucursales WHERE ClaveSucursal = 0")), 0);
    // The two reasons are kept apart: an empty key is called empty, and a key that is not a whole
    // number is quoted.
    EXPECT_EQ(ultimoMensaje(), QStringLiteral("Filas de la tabla Sucursales que no se importaron:\r\n"
                                              "Fila 1: ClaveSucursal está vacía\r\n"
                                              "Fila 2: ClaveSucursal \"N1\" no es un número entero"));
}

} // namespace
