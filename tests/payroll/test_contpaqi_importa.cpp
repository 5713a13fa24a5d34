// The CONTPAQi link over ODBC against a stand-in database (SQLite behind the
// SQLite ODBC driver): the connection string with its password hidden, the
// connection errors, the table list, and each import's insert, update and
// skip into the company database, with its failures.
#include "payroll/logic/contpaqi_exporta.h"
#include "payroll/logic/contpaqi_importa.h"
#include "tests/attendance/engine_fixture.h"
#include "tests/payroll/contpaqi_fixture.h"
#include "tests/support/services_fixture.h"

#include <algorithm>

using namespace tarvex;
using namespace tarvex::payroll;

// Checks the string helpers without opening a connection: cadenaOculta masks, armaCadena builds
// from parts, leeCadena takes the result apart again, and sinPassword cleans a message. The string
// built in the middle is then fed to a ConexionContpaqi, so the same awkward password goes through
// the whole path.
TEST(CadenaContpaqi, PasswordNeverShownAndValuesCannotAddKeys)
{
    struct Caso {
        const char* cadena;
        const char* oculta;
    };
    // One asterisk stands for each character of the value as written, so "secreta" becomes seven.
    // A braced value keeps its braces and the doubled brace inside counts as two: {a;b}}c} holds a
    // ; b } } c, hence six asterisks. The key is matched as PWD, Password or pwd and keeps its
    // spelling, and a string with no password, or an empty one, comes back unchanged.
    const Caso casos[] = {
        {"DRIVER={FreeTDS};SERVER=srv;UID=sa;PWD=secreta", "DRIVER={FreeTDS};SERVER=srv;UID=sa;PWD=*******"},
        {"Provider=SQLNCLI.1;Password=abc;User ID=sa", "Provider=SQLNCLI.1;Password=***;User ID=sa"},
        {"pwd={a;b}}c};UID=x", "pwd={******};UID=x"},
        {"SERVER=srv;UID=sa", "SERVER=srv;UID=sa"},
        {"", ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(cadenaOculta(QString::fromLatin1(c.cadena)), QString::fromLatin1(c.oculta)) << c.cadena;

    PartesCadena p;
    p.servidor = QStringLiteral("srv\\NOMINAS");
    p.puerto = QStringLiteral("1433");
    p.baseDeDatos = QStringLiteral("ctEmpresa");
    p.usuario = QStringLiteral("sa");
    // The semicolon would start a second DATABASE key if the value were written bare, and the
    // closing brace would end a braced value early. Both have to be neutralised for the password
    // to stay one value.
    p.password = QStringLiteral("x;DATABASE=otra}");
    const QString cadena = armaCadena(p);
    // The value is wrapped in braces and its own closing brace is doubled, which is why the string
    // ends in three: two for the one in the password and one that closes the value.
    EXPECT_EQ(cadena, QStringLiteral("DRIVER={FreeTDS};SERVER=srv\\NOMINAS;PORT=1433;DATABASE=ctEmpresa;UID=sa;"
                                     "PWD={x;DATABASE=otra}}}"));
    // Reading back must undo the doubling and must not split at the inner semicolon. The database
    // therefore stays ctEmpresa, not otra, and the password returns exactly as it was given.
    const PartesCadena leidas = leeCadena(cadena);
    EXPECT_EQ(leidas.baseDeDatos, QStringLiteral("ctEmpresa"));
    EXPECT_EQ(leidas.password, p.password);
    EXPECT_FALSE(cadenaOculta(cadena).contains(QStringLiteral("otra")));
    // The message carries the password as typed, with a single closing brace, while the connection
    // string holds the escaped form. sinPassword has to look for the unescaped value; its 16
    // characters give 16 asterisks.
    EXPECT_EQ(sinPassword(QStringLiteral("login failed for x;DATABASE=otra}"), cadena),
              QStringLiteral("login failed for ****************"));

    // What the edit shows stays the string in use until it is changed.
    ConexionContpaqi c;
    c.setConnectionString(cadena);
    c.editTecleado(c.textoEdit());
    EXPECT_EQ(c.sConnectionString(), cadena);
    c.editTecleado(QStringLiteral("DRIVER={SQLite3};DATABASE=x.db"));
    EXPECT_EQ(c.sConnectionString(), QStringLiteral("DRIVER={SQLite3};DATABASE=x.db"));
}

// The edit only ever shows the masked string, so editing it must not turn
// the password into its asterisks: a password key still holding them keeps
// the password in use; a typed password replaces it.
TEST(CadenaContpaqi, EditingTheMaskedStringKeepsThePassword)
{
    // Asterisks stand for the old password only when they match its mask. With abc in use, ***
    // keeps abc even if the server was changed in the same edit, but **** is one too long and is
    // taken as a typed password. With no password in use there is nothing to restore, so *** stays
    // as literal text.
    const struct {
        const char* enUso;
        const char* cambio;   // applied to the masked text: "+x" appends x, else the whole text typed
        const char* queda;
    } casos[] = {
        {"DRIVER={FreeTDS};SERVER=srv;UID=sa;PWD=secreto", "+;TDS_Version=7.4",
         "DRIVER={FreeTDS};SERVER=srv;UID=sa;PWD=secreto;TDS_Version=7.4"},
        {"pwd={a;b}}c};UID=x", "+;SERVER=otro", "pwd={a;b}}c};UID=x;SERVER=otro"},
        {"SERVER=srv;Password=abc", "SERVER=nuevo;Password=***", "SERVER=nuevo;Password=abc"},
        {"SERVER=srv;PWD=abc", "SERVER=srv;PWD=xyz", "SERVER=srv;PWD=xyz"},
        {"SERVER=srv;PWD=abc", "SERVER=srv;PWD=****", "SERVER=srv;PWD=****"},
        {"SERVER=srv;UID=sa", "+;PWD=***", "SERVER=srv;UID=sa;PWD=***"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.enUso);
        ConexionContpaqi con;
        con.setConnectionString(QString::fromLatin1(c.enUso));
        const QString cambio = QString::fromLatin1(c.cambio);
        // An appended case starts from textoEdit, so the masked text comes from the code under
        // test and not from the table. mid(1) drops the plus sign, which is a marker of this table
        // and not part of the edit.
        con.editTecleado(cambio.startsWith(QLatin1Char('+')) ? con.textoEdit() + cambio.mid(1) : cambio);
        EXPECT_EQ(con.sConnectionString(), QString::fromLatin1(c.queda));
    }
}

// Takes one connection object through its states in order: blank string, no connection, connected,
// then a failed reconnection. The order matters, because the last part checks what survives from
// the successful connection before it.
TEST(ConexionContpaqiOdbc, ConnectsListsTablesAndReportsFailures)
{
    test::ContpaqiFalso falso;
    ConexionContpaqi c;
    QString mensaje;

    // Spaces alone count as no string at all, so Conectar answers with kGenereCadena and not with
    // a driver error. Opening a table afterwards gives a different message, kNoHayConexion, in the
    // same variable.
    c.setConnectionString(QStringLiteral("   "));
    EXPECT_FALSE(c.Conectar(&mensaje));
    EXPECT_EQ(mensaje, kGenereCadena);
    EXPECT_FALSE(c.conectado());
    EXPECT_EQ(c.abreTabla(QStringLiteral("NOM10001"), &mensaje), std::nullopt);
    EXPECT_EQ(mensaje, kNoHayConexion);

    // A password in the string is hidden in the edit and still connects.
    c.setConnectionString(falso.cadena(QStringLiteral("s3creta")));
    EXPECT_FALSE(c.textoEdit().contains(QStringLiteral("s3creta")));
    c.editTecleado(c.textoEdit());
    ASSERT_TRUE(c.Conectar(&mensaje)) << mensaje.toStdString();
    EXPECT_TRUE(c.conectado());
    EXPECT_EQ(c.tablas(), (QStringList{"NOM10001", "NOM10003", "NOM10006", "NOM10022", "SinColumnas"}));

    EXPECT_EQ(c.abreTabla(QStringLiteral("  "), &mensaje), std::nullopt);
    EXPECT_EQ(mensaje, kTablaNoValida);
    // A name that carries SQL after a real table name gets the same answer as a blank one: no
    // table and kTablaNoValida. A table name cannot be bound as a parameter, so it has to be
    // checked as a whole before it goes into a query.
    EXPECT_EQ(c.abreTabla(QStringLiteral("NOM10003; DROP TABLE NOM10006"), &mensaje), std::nullopt);
    EXPECT_EQ(mensaje, kTablaNoValida);
    falso.ejecuta(QStringLiteral("INSERT INTO NOM10003 VALUES (5, 'VENTAS', '6100')"));
    // The name is matched without regard to case, and the result carries the listed spelling,
    // NOM10003, not the one that was asked for.
    const auto t = c.abreTabla(QStringLiteral("nom10003"), &mensaje);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->nombre, QStringLiteral("NOM10003"));
    ASSERT_EQ(t->filas.size(), size_t(1));
    EXPECT_EQ(t->filas[0].at(t->columna(QStringLiteral("descripcion"))).toString(), QStringLiteral("VENTAS"));

    // A failed second connection: closed, the earlier tables kept, no password in the message.
    c.setConnectionString(QStringLiteral("DRIVER={NoExiste};DATABASE=x;PWD=s3creta"));
    EXPECT_FALSE(c.Conectar(&mensaje));
    EXPECT_TRUE(mensaje.startsWith(kErrorConectarse)) << mensaje.toStdString();
    EXPECT_FALSE(mensaje.contains(QStringLiteral("s3creta")));
    EXPECT_FALSE(c.conectado());
    // Still the five names of the first connection: a failed Conectar clears the connected state
    // but not the list.
    EXPECT_EQ(c.tablas().size(), 5);
}

namespace {

class ImportaTest : public test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        svc = std::make_unique<test::ServicesFixture>(testDb(), QStringLiteral("contpaqi-importa"));
        svc->state.iBitacora = 1;
        ASSERT_TRUE(svc->connection.ConnectDB());
        conexion.setConnectionString(falso.cadena());
        QString m;
        ASSERT_TRUE(conexion.Conectar(&m)) << m.toStdString();
    }
    // Opens the source table that defImportacion gives for the type and hands it to a new
    // ImportaContpaqi. The clock is fixed at 2025-03-10 12:00, so dates filled in from it can be
    // compared exactly. Progress lines such as "1/2" are added to progreso, which is not cleared
    // between calls, so a test that compares it must allow for its earlier imports.
    ResultadoImportacion importa(ImportacionContpaqi tipo, const QString& estado = QStringLiteral("A"))
    {
        QString m;
        const auto t = conexion.abreTabla(defImportacion(tipo).tablaDefault, &m);
        EXPECT_TRUE(t) << m.toStdString();
        ImportaContpaqi imp(db(), svc->log, svc->audit, [] { return test::at("2025-03-10 12:00"); },
                            [this](int fila, int total) { progreso << QStringLiteral("%1/%2").arg(fila).arg(total); });
        return imp.importa(tipo, *t, estado);
    }
    // Counts the audit rows with concept 65 and exactly this reference text. The tests use it to
    // tell a finished import from one that stopped.
    int auditorias(const QString& referencia)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM Bitacora WHERE ClaveConcepto = 65 AND Referencia = ?"),
                     {referencia});
    }
    // Reads a single value as text. Trimming keeps padding from the database out of the
    // comparison, and a NULL comes back as an empty string.
    QString texto(const QString& sql, const QVariantList& v = {}) { return db().scalar(sql, v).toString().trimmed(); }

    test::ContpaqiFalso falso;
    ConexionContpaqi conexion;
    std::unique_ptr<test::ServicesFixture> svc;
    QStringList progreso;
};

} // namespace

TEST_F(ImportaTest, CataloguesInsertAndUpdateByTheirKey)
{
    // Department 95 already exists and 906 does not, so a single import goes through both the
    // update and the insert. escritos counts the two alike, which gives 2.
    insert(QStringLiteral("Departamentos"), {{QStringLiteral("ClaveDepartamento"), 95},
                                             {QStringLiteral("DescripcionDepartamento"), QStringLiteral("VIEJO")}});
    falso.ejecuta(QStringLiteral("INSERT INTO NOM10003 VALUES (95, 'VENTAS', '6100'), (906, 'ALMACÉN', NULL)"));
    falso.ejecuta(QStringLiteral("INSERT INTO NOM10006 VALUES (907, 'CHOFER')"));
    ResultadoImportacion r = importa(ImportacionContpaqi::Departamentos);
    EXPECT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(r.escritos, 2);
    EXPECT_EQ(progreso, (QStringList{"1/2", "2/2"}));
    // Description and account are joined so that one query checks both. In standard SQL a NULL
    // account would make the whole result NULL, and the comparison would fail.
    EXPECT_EQ(texto(QStringLiteral("SELECT DescripcionDepartamento || '|' || CuentaContable FROM Departamentos "
                                   "WHERE ClaveDepartamento = 95")),
              QStringLiteral("VENTAS|6100"));
    EXPECT_EQ(texto(QStringLiteral("SELECT DescripcionDepartamento FROM Departamentos WHERE ClaveDepartamento = 906")),
              QStringLiteral("ALMACÉN"));
    // The audit gets one row per import, not one per record: two departments were written and the
    // count is 1. The two runs for Puestos below give 2 in the same way.
    EXPECT_EQ(auditorias(QStringLiteral("Importó Departamentos")), 1);

    r = importa(ImportacionContpaqi::Puestos);
    EXPECT_TRUE(r.ok);
    // Changing the source between two runs shows that the key decides: the second import rewrites
    // position 907 and the row count stays at 1.
    falso.ejecuta(QStringLiteral("UPDATE NOM10006 SET Descripcion = 'CHOFER B'"));
    r = importa(ImportacionContpaqi::Puestos);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Puestos WHERE ClavePuesto = 907")), 1);
    EXPECT_EQ(texto(QStringLiteral("SELECT DescripcionPuesto FROM Puestos WHERE ClavePuesto = 907")),
              QStringLiteral("CHOFER B"));
    EXPECT_EQ(auditorias(QStringLiteral("Importó Puestos")), 2);
}

TEST_F(ImportaTest, IncidentTypesLeaveTheReservedOnesAlone)
{
    // Five rows, of which 100 and 200 use reserved keys, so three are written. Rows 120 and 121
    // differ in the F or D column, and only the F gives Tipo 4. Row 122 has F too, but with its
    // short code in lower case and its last column at 1 it gets Tipo 0. That last column ends up
    // in ConGoceDeSueldo.
    falso.ejecuta(QStringLiteral(
        "INSERT INTO NOM10022 VALUES (120, 'Castigo', 'CAST', 'F', 0), (121, 'Castigo día', 'CAST', 'D', 0), "
        "(122, 'castigo', 'cast', 'F', 1), (100, 'Otra cosa', 'OC', 'F', 1), (200, 'Otra más', 'OM', 'F', 0)"));
    // Read before the import, so the check at the end compares against whatever description the
    // database came with.
    const QString antes100 = texto(QStringLiteral("SELECT DescripcionIncidencia FROM CatalogoIncidencias WHERE ClaveIncidencia = 100"));
    const ResultadoImportacion r = importa(ImportacionContpaqi::Incidencias);
    EXPECT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(r.escritos, 3);
    EXPECT_EQ(r.reservadas, (QStringList{"100", "200"}));
    struct Caso {
        int clave;
        int tipo, goce;
        const char* corta;
    };
    for (const Caso& c : {Caso{120, 4, 0, "CAST"}, Caso{121, 0, 0, "CAST"}, Caso{122, 0, 1, "cast"}}) {
        // count returns the integer of the query, so here it reads a column value and not a number
        // of rows.
        EXPECT_EQ(count(QStringLiteral("SELECT Tipo FROM CatalogoIncidencias WHERE ClaveIncidencia = ?"), {c.clave}), c.tipo)
            << c.clave;
        EXPECT_EQ(count(QStringLiteral("SELECT ConGoceDeSueldo FROM CatalogoIncidencias WHERE ClaveIncidencia = ?"), {c.clave}),
                  c.goce);
        EXPECT_EQ(texto(QStringLiteral("SELECT DescripcionIncidenciaCorta FROM CatalogoIncidencias WHERE ClaveIncidencia = ?"),
                        {c.clave}),
                  QString::fromLatin1(c.corta));
    }
    EXPECT_EQ(texto(QStringLiteral("SELECT DescripcionIncidencia FROM CatalogoIncidencias WHERE ClaveIncidencia = 100")),
              antes100);
    EXPECT_EQ(texto(QStringLiteral("SELECT DescripcionIncidencia FROM CatalogoIncidencias WHERE ClaveIncidencia = 200")),
              QStringLiteral("Vacaciones"));
}

TEST_F(ImportaTest, EmployeesByStatusWithTheirTerminalUser)
{
    plan(91);
    empleado(2, 91);   // exists with a plan: the import keeps it
    // The reference has 25 characters and is expected back cut to 20. The hire date is given,
    // while the birth date is the empty QVariant after it, so FechaDeNacimiento takes the time of
    // the import's clock.
    falso.ejecuta(QStringLiteral("INSERT INTO NOM10001 VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {1, "A", QString(25, QLatin1Char('C')), "ANA", "PEREZ", "LOPEZ", 5, 7, "PELA800101", "CURP1", "NSS1",
                   QDateTime(QDate(2020, 5, 1), QTime(0, 0)), QVariant(), "F", "CALLE 1", "01000", "5555"});
    // Against the status "A", three of the five source rows are left out: 3 because its lower-case
    // a does not match, 0 because it is not a usable key, and 4 because its status is B. Employees
    // 1 and 2 remain, hence 2 written and 3 omitted.
    falso.ejecuta(QStringLiteral("INSERT INTO NOM10001 (IdEmpleado, estadoempleado, Nombre, Sexo) VALUES "
                                 "(2, 'A', 'LUIS', 'M'), (3, 'a', 'MINUSCULA', 'M'), (0, 'A', 'SIN CLAVE', 'M'), "
                                 "(4, 'B', 'BAJA', 'M')"));
    ResultadoImportacion r = importa(ImportacionContpaqi::Empleados);
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(r.escritos, 2);
    EXPECT_EQ(r.omitidos, 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Empleados WHERE ClaveEmpleado IN (3, 4, 0)")), 0);
    EXPECT_EQ(texto(QStringLiteral("SELECT Referencia FROM Empleados WHERE ClaveEmpleado = 1")), QString(20, QLatin1Char('C')));
    EXPECT_EQ(texto(QStringLiteral("SELECT CAST(FechaDeNacimiento AS VARCHAR(30)) FROM Empleados WHERE ClaveEmpleado = 1")),
              QStringLiteral("2025-03-10 12:00:00.0000"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT FechaAlta FROM Empleados WHERE ClaveEmpleado = 1")).toDateTime().date(),
              QDate(2020, 5, 1));
    EXPECT_EQ(texto(QStringLiteral("SELECT Sexo || CURP || SeguroSocial || Calle || CP || TelefonoTrabajo FROM Empleados "
                                   "WHERE ClaveEmpleado = 1")),
              QStringLiteral("FCURP1NSS1CALLE 1010005555"));
    EXPECT_EQ(count(QStringLiteral("SELECT ClavePlan FROM Empleados WHERE ClaveEmpleado = 2")), 91);
    // The terminal user's name is the first name followed by both surnames, taken from the same
    // source row as the employee.
    EXPECT_EQ(texto(QStringLiteral("SELECT Name FROM UsuariosTerminal WHERE ID = 1")), QStringLiteral("ANA PEREZ LOPEZ"));
    EXPECT_EQ(auditorias(QStringLiteral("Importó Empleados")), 1);

    // Again: updates, no second terminal user.
    r = importa(ImportacionContpaqi::Empleados);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM UsuariosTerminal WHERE ID IN (1, 2)")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Empleados WHERE ClaveEmpleado IN (1, 2)")), 2);

    // "B" takes the leaving employees and writes them as "Baja"; "R" as "Alta".
    r = importa(ImportacionContpaqi::Empleados, QStringLiteral("B"));
    EXPECT_EQ(r.escritos, 1);
    EXPECT_EQ(count(QStringLiteral("SELECT Status FROM Empleados WHERE ClaveEmpleado = 4")), 2);
    // The same employee changes status in the source, so this run updates the row written as 2 by
    // the "B" import and must bring it back to 0.
    falso.ejecuta(QStringLiteral("UPDATE NOM10001 SET estadoempleado = 'R' WHERE IdEmpleado = 4"));
    r = importa(ImportacionContpaqi::Empleados, QStringLiteral("R"));
    EXPECT_EQ(count(QStringLiteral("SELECT Status FROM Empleados WHERE ClaveEmpleado = 4")), 0);
}

TEST_F(ImportaTest, AWriteFailureStopsAndSaysWhatWasWritten)
{
    // The middle row has a 150-character description that the company table refuses. With a good
    // row before it and another after it, the test can tell what was kept from what was never
    // reached.
    falso.ejecuta(QStringLiteral("INSERT INTO NOM10003 VALUES (901, 'UNO', ''), (902, ?, ''), (903, 'TRES', '')"),
                  {QString(150, QLatin1Char('X'))});
    const ResultadoImportacion r = importa(ImportacionContpaqi::Departamentos);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.mensaje.startsWith(kErrorActualizar)) << r.mensaje.toStdString();
    EXPECT_TRUE(r.mensaje.contains(QStringLiteral("Se importaron 1 registros de 3 antes del error (renglón 2)")))
        << r.mensaje.toStdString();
    // Only 901 is there: the row written before the error is not rolled back, and 903 is not
    // tried. No audit row is left either, since the import did not finish.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Departamentos WHERE ClaveDepartamento IN (901, 902, 903)")), 1);
    EXPECT_EQ(auditorias(QStringLiteral("Importó Departamentos")), 0);

    // A table without the columns read: refused before anything is written.
    QString m;
    const auto t = conexion.abreTabla(QStringLiteral("SinColumnas"), &m);
    ASSERT_TRUE(t);
    // Built without the progress callback, which is optional, and called below without a status.
    // The refusal must name the missing column, here Descripcion.
    ImportaContpaqi imp(db(), svc->log, svc->audit, [] { return test::at("2025-03-10 12:00"); });
    const ResultadoImportacion sin = imp.importa(ImportacionContpaqi::Puestos, *t);
    EXPECT_FALSE(sin.ok);
    EXPECT_TRUE(sin.mensaje.contains(QStringLiteral("Descripcion"))) << sin.mensaje.toStdString();
    EXPECT_EQ(auditorias(QStringLiteral("Importó Puestos")), 0);
}

TEST_F(ImportaTest, TheCompanyTableIsReadWholeAndAFailedReadIsLogged)
{
    insert(QStringLiteral("Puestos"), {{QStringLiteral("ClavePuesto"), 931},
                                       {QStringLiteral("DescripcionPuesto"), QStringLiteral("SOLDADOR")}});
    QString error;
    const auto t = leeTablaEmpresa(db(), svc->log, ImportacionContpaqi::Puestos, &error);
    ASSERT_TRUE(t) << error.toStdString();
    EXPECT_EQ(t->nombre, QStringLiteral("Puestos"));
    const int clave = t->columna(QStringLiteral("ClavePuesto"));
    const int descripcion = t->columna(QStringLiteral("DescripcionPuesto"));
    // Both columns must be found before their indexes are used on the rows below.
    ASSERT_GE(clave, 0);
    ASSERT_GE(descripcion, 0);
    // Compared with the table's own count and not a fixed number, since the table may hold rows
    // besides the one inserted here. For the same reason the row is looked up by its key and not
    // by position.
    EXPECT_EQ(int(t->filas.size()), count(QStringLiteral("SELECT COUNT(*) FROM Puestos")));
    const auto fila = std::find_if(t->filas.begin(), t->filas.end(),
                                   [&](const QVariantList& f) { return f.value(clave).toInt() == 931; });
    ASSERT_NE(fila, t->filas.end());
    EXPECT_EQ(fila->value(descripcion).toString().trimmed(), QStringLiteral("SOLDADOR"));
    // Makes sure the successful read logged no error, so the line found at the end can only come
    // from the closed session.
    EXPECT_FALSE(svc->logText().contains(QStringLiteral("Error al leer la tabla")));

    // A connection that is not open: nothing read, the line in the log, the reason answered.
    db::Session cerrada(QStringLiteral("contpaqi-cerrada"));
    // Emptied so that any text found afterwards was set by the failed read.
    error.clear();
    EXPECT_EQ(leeTablaEmpresa(cerrada, svc->log, ImportacionContpaqi::Departamentos, &error), std::nullopt);
    EXPECT_FALSE(error.isEmpty());
    const QString log = svc->logText();
    EXPECT_TRUE(log.contains(QStringLiteral("iNominas"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Error al leer la tabla Departamentos"))) << log.toStdString();
}

TEST(ConexionContpaqiMensajes, AMissingStringIsANoticeAnyOtherFailureAnError)
{
    struct Caso {
        QString mensaje;
        ui::MsgIcon icono;
    };
    const Caso casos[] = {
        {kGenereCadena, ui::MsgIcon::Information},
        {kErrorConectarse + QStringLiteral("[unixODBC] Data source name not found"), ui::MsgIcon::Error},
    };
    for (const Caso& c : casos) {
        // A new recorder for each case, so exactly one message is expected and index 0 belongs to
        // this case.
        ui::RecordingMessageBoxes boxes;
        muestraFalloConexion(c.mensaje, boxes, nullptr);
        ASSERT_EQ(boxes.messages.size(), 1);
        EXPECT_EQ(boxes.messages[0].caption, kCaptionContpaqi);
        EXPECT_EQ(boxes.messages[0].text, c.mensaje);
        EXPECT_EQ(boxes.messages[0].icon, c.icono) << c.mensaje.toStdString();
    }
}
