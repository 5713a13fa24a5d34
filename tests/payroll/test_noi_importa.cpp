// The NOI connection and imports against a NOI database made here: the
// settings in Tarvex.ini, the table discovery among look-alike names, and
// each import's inserts, updates and skips, run twice.
#include "payroll/logic/noi.h"
#include "platform/grid/gridmodel.h"
#include "platform/ini/inifile.h"
#include "shared/cipher.h"
#include "tests/payroll/noi_fixture.h"

#include <QFile>

using namespace tarvex;
using namespace tarvex::payroll;
using test::cuenta;
using test::ejecuta;

namespace {

// Truncate drops whatever the file held, so after a call the ini has exactly this text and no
// section left by an earlier test. The ASSERT_TRUE returns only from this helper, not from the
// test that called it: a file that cannot be opened marks the test as failed, but the caller goes
// on with its next line.
void escribeIni(const QString& carpeta, const QString& texto)
{
    QFile f(QDir(carpeta).filePath(QStringLiteral("Tarvex.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(texto.toLatin1());
}

// One company and one NOI database serve the whole suite, while each test gets its own Noi. Rows
// imported by one test are still there for the next, so the tests look at particular keys, or
// compare counts taken before and after an import, instead of expecting empty tables. A new test
// has to choose keys that the others do not count on.
class NoiImporta : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        e = new test::EmpresaPrueba(QStringLiteral("importa"));
        // release() takes the session out of its smart pointer because the suite keeps it in a
        // static raw pointer; TearDownTestSuite deletes it. The path of the database comes back
        // through noiPath, which conecta() uses later.
        noiDb = test::baseExterna(QStringLiteral("noi"), &noiPath).release();
        db::Session& n = *noiDb;
        const QString faltas = QStringLiteral("(CLAVEFALTA VARCHAR(10), DESCRIP VARCHAR(60), AFESEPTDIA VARCHAR(1), "
                                              "AFECDIAPTU VARCHAR(1), AFEDIAINFO VARCHAR(1), AFEDIAIMSS VARCHAR(1))");
        // All seven employee tables get the same columns, as do the four absence tables above. The
        // columns therefore give no hint of which table is the real one, and the lists checked
        // later can only come out right by name.
        const QString empleados = QStringLiteral(
            "(CLAVE VARCHAR(10), STATUS VARCHAR(1), NOMBRE VARCHAR(40), AP_PAT_ VARCHAR(30), AP_MAT_ VARCHAR(30), "
            "FECH_ALTA DATE, FECH_NACIM DATE, TIP_EMPL VARCHAR(1), DEPTO VARCHAR(5), PUESTO VARCHAR(5), "
            "R_F_C_ VARCHAR(20), CURP VARCHAR(20), IMSS VARCHAR(20), SEXO VARCHAR(1), CALLE VARCHAR(120), "
            "COLONIA VARCHAR(60), CD_POBLAC VARCHAR(60), LOCALI_NOM VARCHAR(60), COD_POST VARCHAR(10), "
            "TELEFONO VARCHAR(30), TELEFONO2 VARCHAR(30), EMAIL VARCHAR(60))");
        // Firebird folds an unquoted name to upper case and keeps a quoted one as written, so
        // "ft0002" is stored in lower case and can be opened only with quotes. XFT01 contains FT
        // but does not begin with it, and must stay out of the list of absence tables.
        for (const QString& t : {QStringLiteral("FT0001"), QStringLiteral("\"ft0002\""), QStringLiteral("FTASISTENCIAS"),
                                 QStringLiteral("XFT01")})
            ejecuta(n, QStringLiteral("CREATE TABLE ") + t + faltas);
        // Only TBEMPLEADOS01 and tbempleados02 are expected in the list of employee tables. The
        // other five must be left out, either because TB alone is not enough (TBCONCEPTOS,
        // TBLIBRES) or because the prefix is missing (EMPLEADOS). EMPLEADOS is still used: the
        // date test opens it directly by its name.
        for (const QString& t : {QStringLiteral("TBEMPLEADOS01"), QStringLiteral("\"tbempleados02\""),
                                 QStringLiteral("TBCONCEPTOS"), QStringLiteral("TBLIBRES"), QStringLiteral("\"tbLibresX\""),
                                 QStringLiteral("\"TBCatalogo\""), QStringLiteral("EMPLEADOS")})
            ejecuta(n, QStringLiteral("CREATE TABLE ") + t + empleados);
        // The two names differ by one S, and only the plural DEPTOS01 counts as a department
        // table. The positions below follow the same pattern.
        for (const QString& t : {QStringLiteral("DEPTOS01"), QStringLiteral("DEPTO01")})
            ejecuta(n, QStringLiteral("CREATE TABLE ") + t + QStringLiteral(" (CLAVE VARCHAR(5), NOMBRE VARCHAR(60), CUENTA_COI VARCHAR(30))"));
        for (const QString& t : {QStringLiteral("PUESTOS01"), QStringLiteral("PUESTO01")})
            ejecuta(n, QStringLiteral("CREATE TABLE ") + t + QStringLiteral(" (CLAVE VARCHAR(5), NOMBRE VARCHAR(60), SUELDO_SUG NUMERIC(18,4))"));

        // The order of these six inserts matters: the import names a refused row by its position,
        // so the expected message has key 100 as row 3, 200 as row 4, 0 as row 5 and ABC as row 6.
        // Adding a row in between would change those texts and the "1 de 6" of the progress.
        const QString f = QStringLiteral("INSERT INTO FT0001 VALUES (?, ?, ?, ?, ?, ?)");
        ejecuta(n, f, {QStringLiteral("41"), QStringLiteral("PERMISO SIN GOCE"), QStringLiteral("S"), QStringLiteral("N"),
                       QStringLiteral("S"), QStringLiteral("N")});
        ejecuta(n, f, {QStringLiteral("31"), QStringLiteral("INCAPACIDAD"), QStringLiteral("N"), QStringLiteral("S"),
                       QStringLiteral("N"), QStringLiteral("S")});
        ejecuta(n, f, {QStringLiteral("100"), QStringLiteral("RETARDOS NOI"), QStringLiteral("N"), QStringLiteral("N"),
                       QStringLiteral("N"), QStringLiteral("N")});
        ejecuta(n, f, {QStringLiteral("200"), QStringLiteral("VACACIONES NOI"), QStringLiteral("N"), QStringLiteral("N"),
                       QStringLiteral("N"), QStringLiteral("N")});
        ejecuta(n, f, {QStringLiteral("0"), QStringLiteral("CERO"), QString(), QString(), QString(), QString()});
        ejecuta(n, f, {QStringLiteral("ABC"), QStringLiteral("NO NUMÉRICA"), QString(), QString(), QString(), QString()});
        ejecuta(n, QStringLiteral("INSERT INTO \"ft0002\" VALUES ('42', 'DE LA TABLA EN MINÚSCULAS', 'N', 'N', 'N', 'N')"));

        // The columns are listed by name and the table name occurs once in the text, which lets
        // the same statement serve for EMPLEADOS further down after a plain replace.
        const QString emp = QStringLiteral("INSERT INTO TBEMPLEADOS01 (CLAVE, STATUS, NOMBRE, AP_PAT_, AP_MAT_, FECH_ALTA, "
                                           "FECH_NACIM, TIP_EMPL, DEPTO, PUESTO, R_F_C_, CURP, IMSS, SEXO, CALLE, COLONIA, "
                                           "CD_POBLAC, LOCALI_NOM, COD_POST, TELEFONO, TELEFONO2, EMAIL) "
                                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // Only what the import has to tell apart is a parameter: key, status, name, birth date,
        // type and department. The rest is the same for each row, so the checks can expect
        // position 4, the municipality CUAUHTÉMOC and the surnames LÓPEZ DÍAZ for whichever
        // employee they read.
        auto fila = [&](const char* clave, const char* status, const char* nombre, const QVariant& nacim,
                        const char* tip, const char* depto) {
            ejecuta(n, emp,
                    {QString::fromUtf8(clave), QString::fromUtf8(status), QString::fromUtf8(nombre),
                     QStringLiteral("LÓPEZ"), QStringLiteral("DÍAZ"), QDate(2019, 5, 6), nacim, QString::fromUtf8(tip),
                     QString::fromUtf8(depto), QStringLiteral("4"), QStringLiteral("LODJ800101AAA"),
                     QStringLiteral("LODJ800101HDFPZN09"), QStringLiteral("12345678901"), QStringLiteral("M"),
                     QStringLiteral("AV. REFORMA 10"), QStringLiteral("CENTRO"), QStringLiteral("CUAUHTÉMOC"),
                     QStringLiteral("CIUDAD DE MÉXICO"), QStringLiteral("06000"), QStringLiteral("5555555555"),
                     QStringLiteral("5511111111"), QStringLiteral("juan@example.com")});
        };
        // The key has a letter and leading zeros: the import must take 12 as the employee's number
        // and keep "E0012" as the reference. Type C becomes TipoRelacion 1, where S gives 0.
        fila("E0012", "A", "JUAN", QDate(1980, 1, 1), "C", "3");
        // Three odd values in one row: "0013" becomes number 13, the birth date is a null of date
        // type and ends as the empty date, and department "X", which is no number, ends as 0.
        fila("0013", "A", "MARÍA", QVariant(QMetaType(QMetaType::QDate)), "S", "X");
        // Number 14 is already in the company with plan 5, so this row goes through the update
        // path, while 12 and 13 are inserted.
        fila("14", "A", "PEDRO", QDate(1990, 2, 3), "S", "3");
        // The status is a lower-case "a". It must match neither an import of "A" nor one of "B",
        // so employee 15 is expected to be missing after both.
        fila("15", "a", "MINÚSCULA", QDate(1990, 2, 3), "S", "3");
        fila("16", "B", "BAJA", QDate(1990, 2, 3), "S", "3");
        // Neither of the last two keys gives a number above 0. They come after the rows of status
        // "a" and "B" on purpose: their row numbers in the message, 6 and 7, show that the skipped
        // rows are counted too.
        fila("XYZ", "A", "SIN NÚMERO", QDate(1990, 2, 3), "S", "3");
        fila("0", "A", "CERO", QDate(1990, 2, 3), "S", "3");
        // Dates of another table: a zero date of the source, a broken one, the empty one.
        QString otra = emp;
        otra.replace(QStringLiteral("TBEMPLEADOS01"), QStringLiteral("EMPLEADOS"));
        // Each row tries one case: 31 has a birth date of 17/11/1858, day zero of Firebird's
        // calendar, 32 a hire date in 2150, 33 the empty date as a real value, and 34 two ordinary
        // dates. The good rows come after the bad ones, so they also show that a refusal does not
        // stop the import.
        for (const auto& [clave, alta, nacim] :
             {std::tuple{"31", QDate(2019, 5, 6), QDate(1858, 11, 17)}, std::tuple{"32", QDate(2150, 1, 1), QDate(1990, 2, 3)},
              std::tuple{"33", QDate(2019, 5, 6), QDate(1899, 12, 30)}, std::tuple{"34", QDate(2019, 5, 6), QDate(1990, 2, 3)}})
            ejecuta(n, otra,
                    {QString::fromLatin1(clave), QStringLiteral("A"), QStringLiteral("FECHAS"), QStringLiteral("P"),
                     QStringLiteral("M"), alta, nacim, QStringLiteral("S"), QStringLiteral("3"), QStringLiteral("4"),
                     QString(), QString(), QString(), QStringLiteral("M"), QString(), QString(), QString(), QString(),
                     QString(), QString(), QString(), QString()});

        ejecuta(n, QStringLiteral("INSERT INTO DEPTOS01 VALUES ('3', 'VENTAS', '1-100')"));
        // Key 4 exists in the company as ANTERIOR, so this row must overwrite a description, and
        // its account is NULL. Key 3 of the line above brings an account with it.
        ejecuta(n, QStringLiteral("INSERT INTO DEPTOS01 VALUES ('4', 'COMPRAS', NULL)"));
        ejecuta(n, QStringLiteral("INSERT INTO PUESTOS01 VALUES ('4', 'CHOFER', 123.45)"));
        // "-2" reads as a number, so a test for digits or for a failed conversion would not be
        // enough to refuse it; the rule is a number greater than 0.
        ejecuta(n, QStringLiteral("INSERT INTO PUESTOS01 VALUES ('-2', 'NEGATIVO', 1)"));
        // The tables are complete, so the suite's own session is closed and the tests reach this
        // database through the connection that Noi opens. The Session object itself lives until
        // the teardown.
        n.close();

        // The company side: an incident of another type, a department and an employee that exist already.
        e->tipoIncidencia(31, 0);
        // UPDATE OR INSERT with MATCHING leaves department 4 as ANTERIOR whether or not the new
        // company already came with a department of that key; a plain INSERT would fail on a
        // duplicate.
        ejecuta(e->s(), QStringLiteral("UPDATE OR INSERT INTO Departamentos (ClaveDepartamento, DescripcionDepartamento) "
                                       "VALUES (4, 'ANTERIOR') MATCHING (ClaveDepartamento)"));
        // Plan 5 is what the employee import must not touch: employees that it inserts get plan 1,
        // so a 1 here afterwards would mean that the update had overwritten the plan.
        ejecuta(e->s(), QStringLiteral("INSERT INTO Empleados (ClaveEmpleado, Nombre, ClavePlan) VALUES (14, 'ANTES', 5)"));
    }
    static void TearDownTestSuite()
    {
        delete noiDb;
        delete e;
    }

    // The ini is written again with its [Firebird] section alone, because a successful connection
    // test adds [FirebirdNOI] and some tests delete the file. The new Noi starts without a
    // connection or open tables. Messages and log are cleared last, so a test counts only what it
    // causes itself.
    void SetUp() override
    {
        escribeIni(e->fx->folder, QStringLiteral("[Firebird]\r\nServer=embebido\r\n"));
        noi = std::make_unique<Noi>(**e->fx);
        e->fx->boxes.messages.clear();
        e->fx->clearLog();
    }

    // The port is not set here and keeps the default of ConexionNoi. Only the path varies, which
    // lets a test ask for a blank or a missing database with everything else valid.
    ConexionNoi conexion(const QString& path) const
    {
        ConexionNoi c;
        c.server = QStringLiteral("embebido");
        c.userName = QStringLiteral("SYSDBA");
        c.password = QStringLiteral("masterkey");
        c.dataBase = path;
        return c;
    }

    // Connecting goes through the button's own handler, so a test that calls this also has the
    // settings saved to Tarvex.ini and the table lists filled, as a user would.
    bool conecta() { return noi->btnProbarConexionClick(conexion(noiPath)); }

    static test::EmpresaPrueba* e;
    static db::Session* noiDb;
    static QString noiPath;
    std::unique_ptr<Noi> noi;
};
test::EmpresaPrueba* NoiImporta::e = nullptr;
db::Session* NoiImporta::noiDb = nullptr;
QString NoiImporta::noiPath;

// This needs no database: the classification is a plain function over a list of names. Matching
// ignores case but the original spelling is returned, since a lower-case table can be opened only
// by its exact name.
TEST(NoiTablas, DiscoveryByNameAmongLookAlikes)
{
    const TablasNoi t = clasificaTablasNoi(
        {QStringLiteral("tbempleados01"), QStringLiteral("TBEMPLEADOS01"), QStringLiteral("TBCONCEPTOS"),
         QStringLiteral("TBLIBRES"), QStringLiteral("tbLibresX"), QStringLiteral("ft0001"), QStringLiteral("FTASISTENCIAS"),
         QStringLiteral("XFT"), QStringLiteral("DEPTO1"), QStringLiteral("deptos02"), QStringLiteral("PUESTO1"),
         QStringLiteral("Puestos9"), QStringLiteral("TbCuentas")});
    // The result is sorted by character code, not by the order of the input: "T" comes before "t",
    // so TBEMPLEADOS01 goes first although the lower-case name was given first. The absence tables
    // below follow the same order, with FTASISTENCIAS before ft0001.
    EXPECT_EQ(t.empleados, (QStringList{QStringLiteral("TBEMPLEADOS01"), QStringLiteral("tbempleados01")}));
    EXPECT_EQ(t.faltas, (QStringList{QStringLiteral("FTASISTENCIAS"), QStringLiteral("ft0001")}));
    EXPECT_EQ(t.departamentos, QStringList{QStringLiteral("deptos02")});
    EXPECT_EQ(t.puestos, QStringList{QStringLiteral("Puestos9")});
    // A double quote inside an identifier is doubled, as SQL requires, so a name that contains one
    // cannot end the quoted identifier early: tb"x becomes "tb""x".
    EXPECT_EQ(identificadorSql(QStringLiteral("tb\"x")), QStringLiteral("\"tb\"\"x\""));
}

// Each case writes an ini, or none, and compares all five fields that a new Noi reads from it. The
// fallbacks differ by field: a blank user name or a port that is no number gives the default,
// while a password that is present but empty stays empty.
TEST_F(NoiImporta, StoredSettingsOpenTheWindow)
{
    struct Caso {
        const char* nombre;
        QString ini;   // empty: no file
        ConexionNoi esperada;
    };
    // Without a file, the server, user, port and database are the defaults of ConexionNoi, left
    // untouched here; only the password has to be filled in, as it comes from the installation's
    // settings.
    ConexionNoi omision;
    omision.password = QStringLiteral("plumbhorn");
    // The user name and port are not set, although the ini of this case has both: a single space
    // counts as no user, and "30a0" is no number, so both fall back to their defaults. It must not
    // be read as port 30.
    ConexionNoi raro;
    raro.server = QStringLiteral("srv-nomina");
    raro.dataBase = QStringLiteral("C:\\NOI\\empresa.fdb");
    raro.password = QString();
    // The text is encrypted with the same key that Noi uses to read it. The expected connection
    // then holds the plain text, so this case checks the decryption on loading.
    const QString cifrada = Encripta(QStringLiteral("s3creta"), e->fx->secretsValues.claveBaseDatos);
    ConexionNoi cifradaC = raro;
    cifradaC.password = QStringLiteral("s3creta");
    cifradaC.port = QStringLiteral("3051");
    const Caso casos[] = {
        {"sin archivo", QString(), omision},
        {"puerto no numérico, usuario y password vacíos",
         QStringLiteral("[FirebirdNOI]\r\nServer=srv-nomina\r\nDataBase=C:\\NOI\\empresa.fdb\r\nUserName= \r\n"
                        "Password=\r\nPort=30a0\r\n"),
         raro},
        {"password cifrado", QStringLiteral("[FirebirdNOI]\r\nServer=srv-nomina\r\nDataBase=C:\\NOI\\empresa.fdb\r\nPassword=") +
                                 cifrada + QStringLiteral("\r\nPort=3051\r\n"),
         cifradaC},
    };
    for (const Caso& c : casos) {
        // SetUp has already written a Tarvex.ini and each case may leave one, so the file is
        // removed first; otherwise the case without a file would read the previous contents.
        QFile::remove(QDir(e->fx->folder).filePath(QStringLiteral("Tarvex.ini")));
        if (!c.ini.isEmpty())
            escribeIni(e->fx->folder, c.ini);
        Noi n(**e->fx);
        const ConexionNoi r = n.conexionGuardada();
        EXPECT_EQ(r.server, c.esperada.server) << c.nombre;
        EXPECT_EQ(r.userName, c.esperada.userName) << c.nombre;
        EXPECT_EQ(r.password, c.esperada.password) << c.nombre;
        EXPECT_EQ(r.port, c.esperada.port) << c.nombre;
        EXPECT_EQ(r.dataBase, c.esperada.dataBase) << c.nombre;
    }
    // The designed password is the installation's setting, not a literal of the window.
    QFile::remove(QDir(e->fx->folder).filePath(QStringLiteral("Tarvex.ini")));
    // The setting belongs to the fixture shared by the suite, so its old value is kept and put
    // back at the end. The check in between is an EXPECT and not an ASSERT: a failure does not
    // leave the test before the value is restored.
    const QString antes = e->fx->secretsValues.passwordAdministrador;
    e->fx->secretsValues.passwordAdministrador = QStringLiteral("otra-clave");
    EXPECT_EQ(Noi(**e->fx).conexionGuardada().password, QStringLiteral("otra-clave"));
    e->fx->secretsValues.passwordAdministrador = antes;
}

TEST_F(NoiImporta, ConnectionTestSavesTheSettingsAndListsTheTables)
{
    ASSERT_TRUE(conecta());
    EXPECT_EQ(noi->lblDBConexion(), QStringLiteral("Conectado a ") + noiPath);
    // These are the real tables of the database, so the list also shows that names are read with
    // their stored case. XFT01 is missing, and ft0002 comes last because lower case sorts after
    // upper case.
    EXPECT_EQ(noi->tablas().faltas, (QStringList{QStringLiteral("FT0001"), QStringLiteral("FTASISTENCIAS"), QStringLiteral("ft0002")}));
    EXPECT_EQ(noi->tablas().empleados, (QStringList{QStringLiteral("TBEMPLEADOS01"), QStringLiteral("tbempleados02")}));
    EXPECT_EQ(noi->tablas().departamentos, QStringList{QStringLiteral("DEPTOS01")});
    EXPECT_EQ(noi->tablas().puestos, QStringList{QStringLiteral("PUESTOS01")});
    // The file is loaded again from disk, to check what was really saved. The password must differ
    // from the plain text and give it back when decrypted, and the [Firebird] section written by
    // SetUp must survive the saving.
    ini::IniFile ini(QDir(e->fx->folder).filePath(QStringLiteral("Tarvex.ini")));
    ASSERT_TRUE(ini.load());
    const QString guardada = ini.readString(QStringLiteral("FirebirdNOI"), QStringLiteral("Password"));
    EXPECT_NE(guardada, QStringLiteral("masterkey"));
    EXPECT_EQ(Desencripta(guardada, e->fx->secretsValues.claveBaseDatos), QStringLiteral("masterkey"));
    EXPECT_EQ(ini.readString(QStringLiteral("FirebirdNOI"), QStringLiteral("DataBase")), noiPath);
    EXPECT_EQ(ini.readString(QStringLiteral("Firebird"), QStringLiteral("Server")), QStringLiteral("embebido"));

    // A lower-case table opens through its quoted name.
    ASSERT_TRUE(noi->abreTabla(ImportacionNoi::Faltas, QStringLiteral("ft0002")));
    // One row proves that the quoted name reached the right table: FT0001 has six.
    EXPECT_EQ(noi->tabla(ImportacionNoi::Faltas).filas.size(), 1u);

    // Failed tests: the label and the lists of the last good test stay; nothing secret is logged.
    const ConexionNoi blanco = conexion(QStringLiteral("   "));
    // A path made only of spaces is refused with its own message, before the missing file of the
    // next case gets as far as a connection error.
    EXPECT_FALSE(noi->btnProbarConexionClick(blanco));
    EXPECT_EQ(e->fx->boxes.messages.last().text, QStringLiteral("Defina una archivo válido"));
    EXPECT_FALSE(noi->btnProbarConexionClick(conexion(noiPath + QStringLiteral(".falta"))));
    EXPECT_EQ(e->fx->boxes.messages.last().caption, QStringLiteral("TarvexDB"));
    EXPECT_TRUE(e->fx->boxes.messages.last().text.startsWith(QStringLiteral("Error al conectarse a la DB: ")));
    EXPECT_TRUE(e->fx->logText().contains(QStringLiteral("|NOI|Error al conectarse a la DB|Error: |")));
    EXPECT_FALSE(e->fx->logText().contains(QStringLiteral("masterkey")));
    EXPECT_EQ(noi->lblDBConexion(), QStringLiteral("Conectado a ") + noiPath);
    EXPECT_EQ(noi->tablas().puestos, QStringList{QStringLiteral("PUESTOS01")});
    // The table opened before went with the old connection: the import does nothing.
    EXPECT_FALSE(noi->tabla(ImportacionNoi::Faltas).abierta);
    // The names in tablas() outlive a failed test, but the opened rows do not. After a failure, a
    // table has to be opened again over a good connection before it can be imported.
    EXPECT_FALSE(noi->importa(ImportacionNoi::Faltas));

    // Without Tarvex.ini the connection works but the settings are not saved, and the user is told.
    QFile::remove(QDir(e->fx->folder).filePath(QStringLiteral("Tarvex.ini")));
    // The result tells whether the connection worked, not whether the settings were saved: it is
    // true here although saving fails. The missing file is reported and not created, as the last
    // check confirms.
    EXPECT_TRUE(conecta());
    EXPECT_EQ(e->fx->boxes.messages.last().text,
              QStringLiteral("Error al guardar la configuración de la DB. El archivo Tarvex.ini no se encuentra"));
    EXPECT_FALSE(QFile::exists(QDir(e->fx->folder).filePath(QStringLiteral("Tarvex.ini"))));
}

// With no connection both calls return false without a message, even for an empty table name. A
// caller that needs to tell the user must do it itself.
TEST_F(NoiImporta, NothingRunsBeforeAConnectionTest)
{
    EXPECT_FALSE(noi->importa(ImportacionNoi::Faltas));
    EXPECT_FALSE(noi->abreTabla(ImportacionNoi::Faltas, QString()));
    EXPECT_TRUE(e->fx->boxes.messages.isEmpty());
}

TEST_F(NoiImporta, AbsenceTypesNeverOverwriteTheReservedIncidents)
{
    ASSERT_TRUE(conecta());
    // The descriptions of the two reserved keys are read before the import, so the comparison
    // afterwards holds whatever text the new company gives them.
    const QString descripcion100 = e->s().scalar(QStringLiteral("SELECT DescripcionIncidencia FROM CatalogoIncidencias "
                                                                "WHERE ClaveIncidencia = 100")).toString();
    const QString descripcion200 = e->s().scalar(QStringLiteral("SELECT DescripcionIncidencia FROM CatalogoIncidencias "
                                                                "WHERE ClaveIncidencia = 200")).toString();
    QStringList estados;
    // The callback keeps a reference to the local list, which is fine because both imports run
    // while the list exists; SetUp replaces the Noi, callback included, before the next test.
    noi->status = [&](const QString& t) { estados << t; };
    ASSERT_TRUE(noi->abreTabla(ImportacionNoi::Faltas, QStringLiteral("FT0001")));
    const int antes = cuenta(e->s(), QStringLiteral("SELECT COUNT(*) FROM CatalogoIncidencias"));
    ASSERT_TRUE(noi->importa(ImportacionNoi::Faltas));
    // Of the six source rows only 41 is new. Row 31 updates an incident that exists already and
    // the other four are refused, hence one more and not two. The progress still says "de 6", as
    // it counts the refused rows as well.
    EXPECT_EQ(cuenta(e->s(), QStringLiteral("SELECT COUNT(*) FROM CatalogoIncidencias")), antes + 1);
    EXPECT_EQ(estados.first(), QStringLiteral("1 de 6"));
    EXPECT_EQ(estados.last(), QStringLiteral("Fin del Proceso"));
    struct Fila {
        int clave;
        const char* descripcion;
        int tipo;
        const char* dia7;
        const char* imss;
    };
    // Incident 31 was set up with type 0, so the 3 shows that an update also sets the type. The
    // two rows have opposite flags, S and N against N and S, so swapping Dia7 and IMSS in the
    // import would fail here.
    const Fila filas[] = {{41, "PERMISO SIN GOCE", 3, "S", "N"}, {31, "INCAPACIDAD", 3, "N", "S"}};
    for (const Fila& f : filas) {
        QSqlQuery q;
        ASSERT_TRUE(e->s().select(q, QStringLiteral("SELECT DescripcionIncidencia, Tipo, Dia7, IMSS FROM CatalogoIncidencias "
                                                    "WHERE ClaveIncidencia = ?"), {f.clave}));
        ASSERT_TRUE(q.next()) << f.clave;
        EXPECT_EQ(q.value(0).toString(), QString::fromUtf8(f.descripcion));
        EXPECT_EQ(q.value(1).toInt(), f.tipo);
        EXPECT_EQ(q.value(2).toString(), QLatin1String(f.dia7));
        EXPECT_EQ(q.value(3).toString(), QLatin1String(f.imss));
    }
    EXPECT_EQ(e->s().scalar(QStringLiteral("SELECT DescripcionIncidencia FROM CatalogoIncidencias WHERE ClaveIncidencia = 100")).toString(),
              descripcion100);
    EXPECT_EQ(e->s().scalar(QStringLiteral("SELECT DescripcionIncidencia FROM CatalogoIncidencias WHERE ClaveIncidencia = 200")).toString(),
              descripcion200);
    // A key that is no number, such as ABC, could turn into 0 when converted, so the absence of
    // key 0 covers both bad keys.
    EXPECT_EQ(cuenta(e->s(), QStringLiteral("SELECT COUNT(*) FROM CatalogoIncidencias WHERE ClaveIncidencia IN (0)")), 0);
    // One box names every refused row: the reserved keys and the keys that are no number above 0.
    ASSERT_EQ(e->fx->boxes.messages.size(), 1);
    EXPECT_EQ(e->fx->boxes.messages[0].text,
              QStringLiteral("Filas de la tabla FT0001 que no se importaron:\r\n"
                             "Fila 3: la clave 100 (\"RETARDOS NOI\") está reservada para falta por retardos\r\n"
                             "Fila 4: la clave 200 (\"VACACIONES NOI\") está reservada para vacaciones\r\n"
                             "Fila 5: la clave \"0\" no es un número mayor que 0\r\n"
                             "Fila 6: la clave \"ABC\" no es un número mayor que 0"));
    EXPECT_EQ(e->bitacora(QStringLiteral("Importó Faltas")), 1);

    // Again: the same rows are updated, none added.
    ASSERT_TRUE(noi->importa(ImportacionNoi::Faltas));
    EXPECT_EQ(cuenta(e->s(), QStringLiteral("SELECT COUNT(*) FROM CatalogoIncidencias")), antes + 1);

    grid::GridModel m;
    EXPECT_TRUE(noi->recargaPrograma(ImportacionNoi::Faltas, m));
    // More than two rows means that the reloaded list shows the company's whole catalogue, and not
    // just the two incidents taken from NOI.
    EXPECT_GT(m.sourceRowCount(), 2);
}

TEST_F(NoiImporta, DepartmentsAndPositionsUpsertByKey)
{
    ASSERT_TRUE(conecta());
    // The first round inserts or updates and the second finds all its keys in place. Each import
    // is preceded by opening its table, so the rows are read again from NOI each time.
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        ASSERT_TRUE(noi->abreTabla(ImportacionNoi::Departamentos, QStringLiteral("DEPTOS01")));
        ASSERT_TRUE(noi->importa(ImportacionNoi::Departamentos));
        ASSERT_TRUE(noi->abreTabla(ImportacionNoi::Puestos, QStringLiteral("PUESTOS01")));
        ASSERT_TRUE(noi->importa(ImportacionNoi::Puestos));
    }
    // In SQL, joining with a NULL gives NULL, so both columns can be read as one text only for
    // department 3, which has an account. Department 4 came with a NULL account and is checked by
    // its description alone.
    EXPECT_EQ(e->s().scalar(QStringLiteral("SELECT DescripcionDepartamento || '|' || CuentaContable FROM Departamentos "
                                           "WHERE ClaveDepartamento = 3")).toString(),
              QStringLiteral("VENTAS|1-100"));
    EXPECT_EQ(e->s().scalar(QStringLiteral("SELECT DescripcionDepartamento FROM Departamentos WHERE ClaveDepartamento = 4")).toString(),
              QStringLiteral("COMPRAS"));
    EXPECT_EQ(cuenta(e->s(), QStringLiteral("SELECT COUNT(*) FROM Departamentos WHERE ClaveDepartamento IN (3, 4)")), 2);
    EXPECT_DOUBLE_EQ(e->s().scalar(QStringLiteral("SELECT SalarioDiario FROM Puestos WHERE ClavePuesto = 4")).toDouble(), 123.45);
    // A single row means two things at once: position 4 was not duplicated by the second round,
    // and -2 was never inserted.
    EXPECT_EQ(cuenta(e->s(), QStringLiteral("SELECT COUNT(*) FROM Puestos WHERE ClavePuesto IN (4, -2)")), 1);
    EXPECT_EQ(e->bitacora(QStringLiteral("Importó Puestos")), 2);
    // Only the positions have a row to refuse, so two rounds give two messages; an import without
    // refusals shows none.
    ASSERT_EQ(e->fx->boxes.messages.size(), 2);   // once per run
    EXPECT_TRUE(e->fx->boxes.messages[0].text.endsWith(QStringLiteral("Fila 2: la clave \"-2\" no es un número mayor que 0")));
}

// A date of the source that the system does not take (a zero date, a date
// past its range) refuses the row with the column and the date; NULL and the
// empty date 30/12/1899 are imported as the empty date.
TEST_F(NoiImporta, EmployeesWithDatesOutsideTheRangeAreRefusedWithTheirReason)
{
    ASSERT_TRUE(conecta());
    ASSERT_TRUE(noi->abreTabla(ImportacionNoi::Empleados, QStringLiteral("EMPLEADOS")));
    ASSERT_TRUE(noi->importa(ImportacionNoi::Empleados, QStringLiteral("A")));
    ASSERT_EQ(e->fx->boxes.messages.size(), 1);
    EXPECT_EQ(e->fx->boxes.messages[0].text,
              QStringLiteral("Filas de la tabla EMPLEADOS que no se importaron:\r\n"
                             "Fila 1: FECH_NACIM: fecha fuera de rango: 17/11/1858 00:00:00\r\n"
                             "Fila 2: FECH_ALTA: fecha fuera de rango: 01/01/2150 00:00:00"));
    // The whole row is refused, not just the bad column: neither employee is created with an empty
    // date in place of the one that was out of range.
    EXPECT_EQ(cuenta(e->s(), QStringLiteral("SELECT COUNT(*) FROM Empleados WHERE ClaveEmpleado IN (31, 32)")), 0);
    EXPECT_EQ(e->s().scalar(QStringLiteral("SELECT FechaDeNacimiento FROM Empleados WHERE ClaveEmpleado = 33")).toDateTime(),
              QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    EXPECT_EQ(cuenta(e->s(), QStringLiteral("SELECT COUNT(*) FROM Empleados WHERE ClaveEmpleado = 34")), 1);
}

TEST_F(NoiImporta, EmployeesKeepTheirPlanAndTheHistoryTableIsOptional)
{
    ASSERT_TRUE(conecta());
    ASSERT_TRUE(noi->abreTabla(ImportacionNoi::Empleados, QStringLiteral("TBEMPLEADOS01")));
    ASSERT_TRUE(noi->importa(ImportacionNoi::Empleados, QStringLiteral("A")));
    // Rows of another status are not asked for; rows without a usable key are named.
    ASSERT_EQ(e->fx->boxes.messages.size(), 1);
    // The row number is the position in the opened table, not among the rows of the chosen status.
    // Five rows have status A, yet XYZ is row 6 and "0" is row 7, because the rows of employees 15
    // and 16 count as well.
    EXPECT_EQ(e->fx->boxes.messages[0].text,
              QStringLiteral("Filas de la tabla TBEMPLEADOS01 que no se importaron:\r\n"
                             "Fila 6: la clave \"XYZ\" no da un número mayor que 0\r\n"
                             "Fila 7: la clave \"0\" no da un número mayor que 0"));
    // Without HVUsuariosTerminal: one log line for the whole import.
    EXPECT_EQ(e->fx->logText().count(QStringLiteral("HVUsuariosTerminal")), 1);

    struct Esperado {
        int clave;
        const char* referencia;
        const char* nombre;
        int plan;
        int relacion;
        int depto;
        QDate nacimiento;
    };
    // Employee 12 shows the number taken from E0012 and type C as 1. Employee 13 shows the
    // fallbacks: department X as 0 and a NULL birth date as 30/12/1899. Employee 14 existed before
    // as ANTES, so its name is replaced while plan 5 stays.
    const Esperado esperados[] = {{12, "E0012", "JUAN", 1, 1, 3, QDate(1980, 1, 1)},
                                  {13, "0013", "MARÍA", 1, 0, 0, QDate(1899, 12, 30)},
                                  {14, "14", "PEDRO", 5, 0, 3, QDate(1990, 2, 3)}};
    for (const Esperado& x : esperados) {
        QSqlQuery q;
        ASSERT_TRUE(e->s().select(q, QStringLiteral("SELECT Referencia, Nombre, ClavePlan, TipoRelacion, ClaveDepartamento, "
                                                    "FechaDeNacimiento, Status, Municipio, ClavePuesto FROM Empleados "
                                                    "WHERE ClaveEmpleado = ?"), {x.clave}));
        ASSERT_TRUE(q.next()) << x.clave;
        EXPECT_EQ(q.value(0).toString(), QString::fromUtf8(x.referencia)) << x.clave;
        EXPECT_EQ(q.value(1).toString(), QString::fromUtf8(x.nombre)) << x.clave;
        EXPECT_EQ(q.value(2).toInt(), x.plan) << x.clave;
        EXPECT_EQ(q.value(3).toInt(), x.relacion) << x.clave;
        EXPECT_EQ(q.value(4).toInt(), x.depto) << x.clave;
        EXPECT_EQ(q.value(5).toDateTime().date(), x.nacimiento) << x.clave;
        EXPECT_EQ(q.value(6).toInt(), 0) << x.clave;
        EXPECT_EQ(q.value(7).toString(), QStringLiteral("CUAUHTÉMOC")) << x.clave;
        EXPECT_EQ(q.value(8).toInt(), 4) << x.clave;
        // The import also writes the terminal user with the employee's number, and its name is the
        // full one: name and both surnames, joined by spaces.
        EXPECT_EQ(e->s().scalar(QStringLiteral("SELECT Name FROM UsuariosTerminal WHERE ID = ?"), {x.clave}).toString(),
                  QString::fromUtf8(x.nombre) + QStringLiteral(" LÓPEZ DÍAZ"));
    }
    EXPECT_EQ(cuenta(e->s(), QStringLiteral("SELECT COUNT(*) FROM Empleados WHERE ClaveEmpleado IN (15, 16, 0)")), 0);
    // These totals are taken after the first import, so the two further rounds must leave them as
    // they are.
    const int empleados = cuenta(e->s(), QStringLiteral("SELECT COUNT(*) FROM Empleados"));
    const int usuarios = cuenta(e->s(), QStringLiteral("SELECT COUNT(*) FROM UsuariosTerminal"));

    // With the history table (made by another program): its rows are written once.
    ejecuta(e->s(), QStringLiteral("CREATE TABLE HVUsuariosTerminal (ID INTEGER, IDMask VARCHAR(20), Nombre VARCHAR(100), "
                                   "Password VARCHAR(20), Card VARCHAR(20), FechaINI TIMESTAMP, FechaFIN TIMESTAMP)"));
    // The log still holds the line about the missing history table from the first import; without
    // clearing it, the check below would find that one.
    e->fx->clearLog();
    for (int vuelta = 0; vuelta < 2; ++vuelta)
        ASSERT_TRUE(noi->importa(ImportacionNoi::Empleados, QStringLiteral("A")));
    EXPECT_FALSE(e->fx->logText().contains(QStringLiteral("HVUsuariosTerminal")));
    // One row each for employees 12, 13 and 14, although the import ran twice with the table
    // present. They existed before the table did, so a history row does not depend on the employee
    // being new.
    EXPECT_EQ(cuenta(e->s(), QStringLiteral("SELECT COUNT(*) FROM HVUsuariosTerminal")), 3);
    EXPECT_EQ(e->s().scalar(QStringLiteral("SELECT IDMask || '|' || Nombre FROM HVUsuariosTerminal WHERE ID = 12")).toString(),
              QStringLiteral("12|JUAN LÓPEZ DÍAZ"));
    EXPECT_EQ(cuenta(e->s(), QStringLiteral("SELECT COUNT(*) FROM Empleados")), empleados);
    EXPECT_EQ(cuenta(e->s(), QStringLiteral("SELECT COUNT(*) FROM UsuariosTerminal")), usuarios);
    EXPECT_EQ(e->s().scalar(QStringLiteral("SELECT ClavePlan FROM Empleados WHERE ClaveEmpleado = 14")).toInt(), 5);

    // Status "B": the B row comes in as "Baja".
    ASSERT_TRUE(noi->importa(ImportacionNoi::Empleados, QStringLiteral("B")));
    // Status B is stored as 2, where the employees imported with A have 0.
    EXPECT_EQ(e->s().scalar(QStringLiteral("SELECT Status FROM Empleados WHERE ClaveEmpleado = 16")).toInt(), 2);
    EXPECT_EQ(cuenta(e->s(), QStringLiteral("SELECT COUNT(*) FROM Empleados WHERE ClaveEmpleado = 15")), 0);
    // The company is shared by the suite, so the table is removed again; a later import would
    // otherwise find it and not take the path without history.
    ejecuta(e->s(), QStringLiteral("DROP TABLE HVUsuariosTerminal"));
}

} // namespace
