// User-defined queries on a fresh embedded database: the texts refused before
// and by the engine (a statement that is not a SELECT, a second statement, a
// selectable procedure that writes, anything that reads a generator, by any
// spelling of its name) leave the database as it was; a query too long or
// nested too deep is refused before the engine sees it; results come back
// with their types; a query stops at its row limit and can be cancelled;
// saving and deleting with their refusals; the SQL editor only for
// "sysdba"; the picker's search.
#include "admin/logic/consultas.h"
#include "core/logic/login_state.h"
#include "dialogs/logic/picker.h"
#include "tests/admin/nombres_consulta.h"
#include "tests/support/services_fixture.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

#include <span>

#include <chrono>
#include <thread>

using namespace tarvex;
using namespace tarvex::admin;

namespace {

const QString kNoPermitido = QStringLiteral("Este comando no esta permitido: solo se permiten consultas de lectura (Select)");

class ConsultasTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        db = test::TestDatabase::create(QStringLiteral("consultas")).release();
        db::Session& s = db->session();
        // A selectable procedure that writes, and one to execute.
        ASSERT_TRUE(s.exec(QStringLiteral(
            "CREATE PROCEDURE PRC_ESCRIBE RETURNS (N INTEGER) AS BEGIN "
            "INSERT INTO Puestos (ClavePuesto, DescripcionPuesto) VALUES (900, 'ESCRITO'); N = 1; SUSPEND; END")));
        ASSERT_TRUE(s.exec(QStringLiteral(
            "CREATE PROCEDURE PRC_BORRA AS BEGIN DELETE FROM Puestos; END")));
        // Objects that read a generator without writing anything.
        for (const char* sql : {
                 "CREATE VIEW V_GENERA (N) AS SELECT GEN_ID(ClaveConsulta, 1) FROM RDB$DATABASE",
                 "CREATE VIEW V_SOBRE_VISTA (N) AS SELECT N FROM V_GENERA",
                 "CREATE PROCEDURE PRC_GENERA RETURNS (N BIGINT) AS BEGIN N = NEXT VALUE FOR ClaveConsulta; SUSPEND; END",
                 "CREATE PROCEDURE PRC_DINAMICO RETURNS (N BIGINT) AS BEGIN "
                 "EXECUTE STATEMENT 'SELECT 1 FROM RDB$DATABASE' INTO N; SUSPEND; END",
                 "CREATE FUNCTION FN_GENERA RETURNS BIGINT AS BEGIN RETURN GEN_ID(ClaveConsulta, 1); END",
                 "CREATE TABLE T_CALCULADA (A INTEGER, B COMPUTED BY (GEN_ID(ClaveConsulta, 1)))",
                 "CREATE VIEW V_CALCULADA (A) AS SELECT A FROM T_CALCULADA",
                 "CREATE VIEW V_PUESTOS (Clave, Descripcion) AS SELECT ClavePuesto, DescripcionPuesto FROM Puestos"})
            ASSERT_TRUE(s.exec(QString::fromLatin1(sql))) << sql;
        // Routines that write, run SQL built at run time or open a
        // transaction of their own, however the engine lets them be spelt,
        // and the objects that reach them; then routines that only read.
        for (const char* sql : {
                 "CREATE PROCEDURE PRC_DIN_LINEAS RETURNS (N BIGINT) AS BEGIN EXECUTE\nSTATEMENT "
                 "'SELECT GEN_ID(ClaveConsulta, 1) FROM RDB$DATABASE' INTO N; SUSPEND; END",
                 "CREATE PROCEDURE PRC_DIN_COMENTARIO RETURNS (N BIGINT) AS BEGIN EXECUTE/* x */STATEMENT "
                 "'SELECT GEN_ID(ClaveConsulta, 1) FROM RDB$DATABASE' INTO N; SUSPEND; END",
                 "CREATE PROCEDURE PRC_DIN_TAB RETURNS (N BIGINT) AS BEGIN execute\tstatement "
                 "'SELECT GEN_ID(ClaveConsulta, 1) FROM RDB$DATABASE' INTO N; SUSPEND; END",
                 "CREATE PROCEDURE PRC_DIN_GUION RETURNS (N BIGINT) AS BEGIN Execute -- x\r\n  Statement "
                 "'SELECT GEN_ID(ClaveConsulta, 1) FROM RDB$DATABASE' INTO N; SUSPEND; END",
                 "CREATE FUNCTION FN_DINAMICA RETURNS BIGINT AS DECLARE N BIGINT; BEGIN EXECUTE\r\n\tSTATEMENT "
                 "'SELECT GEN_ID(ClaveConsulta, 1) FROM RDB$DATABASE' INTO N; RETURN N; END",
                 "CREATE TABLE T_CALC_DINAMICA (A INTEGER, B COMPUTED BY (FN_DINAMICA()))",
                 "CREATE VIEW V_PRC_DINAMICO (N) AS SELECT N FROM PRC_DIN_LINEAS",
                 "CREATE PROCEDURE PRC_LLAMA_BORRA RETURNS (N INTEGER) AS BEGIN EXECUTE PROCEDURE PRC_BORRA; "
                 "N = 1; SUSPEND; END",
                 "CREATE PROCEDURE PRC_AUTONOMA RETURNS (N INTEGER) AS BEGIN IN AUTONOMOUS TRANSACTION DO N = 1; "
                 "SUSPEND; END",
                 "CREATE PROCEDURE PRC_MERGE RETURNS (N INTEGER) AS BEGIN MERGE INTO Puestos p USING RDB$DATABASE d "
                 "ON p.ClavePuesto = 901 WHEN NOT MATCHED THEN INSERT (ClavePuesto, DescripcionPuesto) "
                 "VALUES (901, 'X'); N = 1; SUSPEND; END",
                 "CREATE PROCEDURE PRC_UPSERT RETURNS (N INTEGER) AS BEGIN UPDATE\nOR\nINSERT INTO Puestos "
                 "(ClavePuesto, DescripcionPuesto) VALUES (902, 'X'); N = 1; SUSPEND; END",
                 "CREATE GLOBAL TEMPORARY TABLE GTT_TEMPORAL (A INTEGER) ON COMMIT DELETE ROWS",
                 "CREATE PROCEDURE PRC_TEMPORAL RETURNS (N INTEGER) AS BEGIN insert/**/into GTT_TEMPORAL VALUES (1); "
                 "N = 1; SUSPEND; END",
                 "CREATE PACKAGE PKG_DIN AS BEGIN FUNCTION F RETURNS BIGINT; END",
                 "CREATE PACKAGE BODY PKG_DIN AS BEGIN FUNCTION F RETURNS BIGINT AS DECLARE N BIGINT; BEGIN "
                 "EXECUTE    STATEMENT 'SELECT GEN_ID(ClaveConsulta, 1) FROM RDB$DATABASE' INTO N; RETURN N; END END",
                 "CREATE VIEW V_PKG_DIN (N) AS SELECT PKG_DIN.F() FROM RDB$DATABASE",
                 "CREATE PROCEDURE PRC_LEE RETURNS (N INTEGER) AS DECLARE \"UPDATE\" INTEGER = 0; BEGIN "
                 "/* INSERT INTO Puestos; EXECUTE STATEMENT */ -- DELETE FROM Puestos\n"
                 "FOR SELECT ClavePuesto FROM Puestos WHERE 'GEN_ID(' <> '' INTO N DO SUSPEND; END",
                 "CREATE FUNCTION FN_LEE RETURNS INTEGER AS BEGIN RETURN (SELECT COUNT(*) FROM PRC_LEE); END",
                 "CREATE VIEW V_PRC_LEE (N) AS SELECT N FROM PRC_LEE"})
            ASSERT_TRUE(s.exec(QString::fromLatin1(sql))) << sql;
        for (const QString& sql : test::objetosConNombres())
            ASSERT_TRUE(s.exec(sql)) << sql.toStdString();
        ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO T_CALCULADA (A) VALUES (1)")));
        ASSERT_TRUE(s.exec(QStringLiteral("DELETE FROM Puestos")));
        ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO Puestos (ClavePuesto, DescripcionPuesto, SalarioDiario) "
                                          "VALUES (1, 'CAJERO ÁGIL', 123.4500)")));
    }
    static void TearDownTestSuite()
    {
        delete db;
        db = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(db->session().exec(QStringLiteral("DELETE FROM Consultas")));
        fx = std::make_unique<test::ServicesFixture>(*db, QStringLiteral("consultas"));
        fx->clock.time = QDateTime(QDate(2026, 3, 5), QTime(9, 7, 4));
        ASSERT_TRUE(fx->connection.ConnectDB());
    }
    qint64 generador()
    {
        return db->session().scalar(QStringLiteral("SELECT GEN_ID(ClaveConsulta, 0) FROM RDB$DATABASE")).toLongLong();
    }
    int puestos() { return db->session().scalar(QStringLiteral("SELECT COUNT(*) FROM Puestos")).toInt(); }
    QStringList mensajes() { return fx->boxes.texts(); }
    // Runs each query as the window does: a refused one shows only the
    // refusal, the others run, and none moves the generator.
    void ejecutaSinMoverElGenerador(std::span<const test::ConsultaConNombre> casos)
    {
        for (const auto& c : casos) {
            SCOPED_TRACE(c.sql);
            const qint64 antes = generador();
            fx->boxes.messages.clear();
            ConsultasController ctl(**fx);
            ctl.sql = QString::fromUtf8(c.sql);
            db::SelectResult r;
            EXPECT_EQ(ctl.Ejecuta(r), !c.rechazada) << mensajes().join(QLatin1Char('|')).toStdString();
            if (c.rechazada) {
                EXPECT_EQ(mensajes(), QStringList{kNoPermitido});
            }
            EXPECT_EQ(generador(), antes);
        }
    }

    static test::TestDatabase* db;
    std::unique_ptr<test::ServicesFixture> fx;
};
test::TestDatabase* ConsultasTest::db = nullptr;

} // namespace

TEST_F(ConsultasTest, RefusedTextsLeaveTheDatabaseUnchanged)
{
    const QString noValido = QStringLiteral("Escriba un comando SQL válido. Ejemplo: Select * From Empleados");
    const QString textual = QStringLiteral("Este comando no esta permitido");
    const struct {
        const char* sql;
        QString mensaje;   // starts with
    } cases[] = {
        {"   ", noValido},
        {"-- solo un comentario", noValido},
        {"Select * From Empleados Where Nombre = 'update'", textual},
        {"select into X from Puestos", textual},
        {"Select * Into X From Puestos", QStringLiteral("Error al actualizar los datos \r\r")},
        {"Select 1 From RDB$DATABASE Where 1 = 0 Or 'x' = 'delete'", textual},
        {"DROP TABLE Puestos /* select */", kNoPermitido},
        {"EXECUTE PROCEDURE PRC_BORRA /* select */", kNoPermitido},
        {"Select * From PRC_ESCRIBE", kNoPermitido},
        {"ALTER TABLE Puestos DROP SalarioDiario /* select */", kNoPermitido},
        {"Select * From Puestos; DROP TABLE Puestos", QStringLiteral("Error al actualizar los datos \r\r")},
        {"Select * From TablaQueNoExiste", QStringLiteral("Error al actualizar los datos \r\r")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        fx->boxes.messages.clear();
        ConsultasController ctl(**fx);
        ctl.sql = QString::fromUtf8(c.sql);
        db::SelectResult r;
        EXPECT_FALSE(ctl.Ejecuta(r));
        EXPECT_TRUE(r.rows.empty());
        ASSERT_EQ(mensajes().size(), 1);
        EXPECT_TRUE(mensajes().first().startsWith(c.mensaje)) << mensajes().first().toStdString();
        EXPECT_EQ(puestos(), 1);
        EXPECT_EQ(db->session().scalar(QStringLiteral("SELECT SalarioDiario FROM Puestos")).toDouble(), 123.45);
    }
    // The shared connection keeps working after every refusal.
    EXPECT_TRUE(fx->connection.session().isAlive());
}

TEST_F(ConsultasTest, ASelectRunsWithItsValuesAndTypes)
{
    ASSERT_TRUE(db->session().exec(QStringLiteral(
        "INSERT INTO Consultas (ClaveConsulta, DescripcionConsulta, SQL, Fecha) VALUES (7, 'Niños', 'Select ñ', ?)"),
        {QDate(2026, 1, 2)}));
    const struct {
        const char* sql;
        QVariant esperado;
    } cases[] = {
        {"SELECT DescripcionPuesto FROM PUESTOS", QStringLiteral("CAJERO ÁGIL")},
        {"Select SalarioDiario From Puestos;  ", 123.45},
        {"Select ClavePuesto From Puestos", 1},
        {"Select SQL From Consultas", QByteArray("Select \xc3\xb1")},   // a binary blob
        {"Select Fecha From Consultas", QDate(2026, 1, 2)},
        {"Select Cast('2026-01-02 03:04:05' As Timestamp) From RDB$DATABASE", QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))},
        {"Select Cast('03:04:05' As Time) From RDB$DATABASE", QTime(3, 4, 5)},
        {"Select Cast('AB' As Char(5)) From RDB$DATABASE", QStringLiteral("AB")},
        {"Select Cast(? As Integer) From RDB$DATABASE", 100},
        {"Select Null From RDB$DATABASE", QVariant()},
        {"Select (1 = 1) From RDB$DATABASE", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        fx->boxes.messages.clear();
        ConsultasController ctl(**fx);
        ctl.sql = QString::fromUtf8(c.sql);
        db::SelectResult r;
        ASSERT_TRUE(ctl.Ejecuta(r)) << mensajes().join(QLatin1Char('|')).toStdString();
        ASSERT_EQ(r.rows.size(), 1u);
        ASSERT_EQ(r.columns.size(), 1);
        EXPECT_EQ(r.rows[0][0], c.esperado);
        EXPECT_TRUE(mensajes().isEmpty());
    }
    ConsultasController ctl(**fx);
    ctl.sql = QStringLiteral("Select ClavePuesto As Clave, DescripcionPuesto From Puestos");
    db::SelectResult r;
    ASSERT_TRUE(ctl.Ejecuta(r));
    EXPECT_EQ(r.columns, (QStringList{QStringLiteral("CLAVE"), QStringLiteral("DESCRIPCIONPUESTO")}));

    ctl.sql = QStringLiteral("Select * From Puestos Where ClavePuesto = 0");
    EXPECT_FALSE(ctl.Ejecuta(r));
    EXPECT_EQ(mensajes().last(), QStringLiteral("Su consulta no tiene resultados"));
    EXPECT_FALSE(r.columns.isEmpty());
}

TEST_F(ConsultasTest, GeneratorsAreNotMovedByAQuery)
{
    // Generators stand outside transactions: a read-only one would not stop these.
    const test::ConsultaConNombre cases[] = {
        {"Select Gen_Id(ClaveConsulta, 10) From RDB$DATABASE", true},
        {"Select gen_id /* x */ (ClaveConsulta, -5) From RDB$DATABASE", true},
        {"Select Next /**/ Value\nFor ClaveConsulta From RDB$DATABASE", true},
        {"Select q'{'}', Gen_Id(ClaveConsulta, 1) From RDB$DATABASE", true},
        {"Execute Block Returns (N BigInt) As Begin N = Gen_Id(ClaveConsulta, 1); Suspend; End /* select */", true},
        // A line comment ends at a bare carriage return, as the engine ends it.
        {"Select 1 From RDB$DATABASE -- nada\rWhere Gen_Id(ClaveConsulta, 1) > 0", true},
        {"-- select\rExecute Block Returns (N BigInt) As Begin N = Gen_Id(ClaveConsulta, 1); Suspend; End", true},
        // Through a view, a view over it, a selectable procedure, a function
        // or a computed column, named in any letter case or quoted.
        {"Select * From V_GENERA", true},
        {"Select * From v_sobre_vista", true},
        {"Select * From \"V_GENERA\"", true},
        {"Select * From PRC_GENERA", true},
        {"Select FN_GENERA() From RDB$DATABASE", true},
        {"Select B From T_CALCULADA", true},
        {"Select * From T_CALCULADA", true},
        {"Select A From T_CALCULADA", true},   // the table as a whole: its computed column reads one
        {"Select * From V_CALCULADA", true},
        {"Select * From PRC_DINAMICO", true},
        // Dynamic SQL, writes and transactions of their own in routines,
        // whatever blanks, comments or letter case split the words, and the
        // views, functions and computed columns that reach them.
        {"Select * From PRC_DIN_LINEAS", true},
        {"Select * From PRC_DIN_COMENTARIO", true},
        {"Select * From PRC_DIN_TAB", true},
        {"Select * From PRC_DIN_GUION", true},
        {"Select FN_DINAMICA() From RDB$DATABASE", true},
        {"Select B From T_CALC_DINAMICA", true},
        {"Select * From V_PRC_DINAMICO", true},
        {"Select * From PRC_LLAMA_BORRA", true},
        {"Select * From PRC_AUTONOMA", true},
        {"Select * From PRC_MERGE", true},
        {"Select * From PRC_UPSERT", true},
        {"Select * From PRC_TEMPORAL", true},
        {"Select PKG_DIN.F() From RDB$DATABASE", true},
        {"Select * From V_PKG_DIN", true},
        // Locking reads.
        {"Select * From Puestos With Lock", true},
        {"Select * From Puestos With/**/\nlock", true},
        // Routines that only read, whose comments, literals and quoted
        // names hold those words.
        {"Select * From PRC_LEE", false},
        {"Select FN_LEE() From RDB$DATABASE", false},
        {"Select * From V_PRC_LEE", false},
        // The words inside literals, comments or quoted names are only text.
        {"Select 'gen_id(', 'next value for' From RDB$DATABASE -- gen_id(x, 1)", false},
        {"Select q'[ it's gen_id( ]' From RDB$DATABASE /* next value for */", false},
        {"Select 1 From RDB$DATABASE -- Gen_Id(ClaveConsulta, 1)\r\n", false},
        {"Select 'V_GENERA' From RDB$DATABASE", false},
        // Names shared with a generator, and views without one, are read.
        {"Select Count(ClaveConsulta) From Consultas", false},
        {"Select * From V_PUESTOS", false},
    };
    ejecutaSinMoverElGenerador(cases);
}

// Every name of a query is read as the engine reads it (unquoted in
// capitals; quoted as written, less its trailing blanks only), so no spelling
// reaches a generator the plain name would be refused for.
TEST_F(ConsultasTest, EveryNameIsReadAsTheEngineReadsIt)
{
    ejecutaSinMoverElGenerador(test::kConsultasConNombres);
}

// A query longer or nested deeper than the engine is given to prepare is
// refused before it reaches the engine, with what was found and the limit;
// parentheses of literals, quoted names and comments do not count, and a
// query within both bounds runs.
TEST_F(ConsultasTest, TooDeepOrTooLongIsRefusedBeforeItIsPrepared)
{
    ASSERT_EQ(db::kMaxAnidamientoConsulta, 100);
    ASSERT_EQ(db::kMaxLargoConsulta, 10000);
    const auto anidada = [](int niveles) {
        return QStringLiteral("Select ") + QString(niveles, QLatin1Char('(')) + QLatin1Char('1')
            + QString(niveles, QLatin1Char(')')) + QStringLiteral(" From RDB$DATABASE");
    };
    // Two literals (each under the engine's 8,191) bring the query to
    // `largo` characters.
    const auto larga = [](qsizetype largo) {
        const QString a = QStringLiteral("Select 1 From RDB$DATABASE Where '"), b = QStringLiteral("' <> '"),
                      c = QStringLiteral("'");
        const qsizetype resto = largo - a.size() - b.size() - c.size();
        return a + QString(resto / 2, QLatin1Char('x')) + b + QString(resto - resto / 2, QLatin1Char('y')) + c;
    };
    const QString abre300(300, QLatin1Char('('));
    const QString profunda = QStringLiteral("Select 1 /* ") + abre300 + QStringLiteral(" */ From RDB$DATABASE \"")
        + QString(30, QLatin1Char('(')) + QStringLiteral("\" -- ") + abre300 + QStringLiteral("\nWhere q'{")
        + abre300 + QStringLiteral("}' <> '' And '") + abre300 + QStringLiteral("' <> '' And ")
        + QString(90, QLatin1Char('(')) + QStringLiteral("1 = 1") + QString(90, QLatin1Char(')'));
    const QString hondo = QStringLiteral("La consulta anida demasiados paréntesis: llega a %1 niveles y el máximo es "
                                         "100. Simplifíquela.");
    const struct {
        QString sql;
        QString mensaje;   // empty: it runs
    } cases[] = {
        {anidada(8000), hondo.arg(QStringLiteral("8,000"))},
        {anidada(101), hondo.arg(QStringLiteral("101"))},
        {larga(10001), QStringLiteral("La consulta es demasiado larga: tiene 10,001 caracteres y el máximo es 10,000. "
                                      "Divídala en consultas más cortas.")},
        {anidada(100), QString()},
        {profunda, QString()},
        {larga(10000), QString()},
        {larga(10000) + QStringLiteral(";  \r\n"), QString()},
    };
    // What the shared connection's attachment has taken at most: preparing
    // 8,000 levels takes GBs.
    const auto memoria = [&] {
        return fx->connection.session()
            .scalar(QStringLiteral("SELECT m.MON$MAX_MEMORY_USED FROM MON$ATTACHMENTS a JOIN MON$MEMORY_USAGE m "
                                   "ON m.MON$STAT_ID = a.MON$STAT_ID WHERE a.MON$ATTACHMENT_ID = CURRENT_CONNECTION"))
            .toLongLong();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql.left(60).toStdString());
        fx->boxes.messages.clear();
        const qint64 antes = memoria();
        ASSERT_GT(antes, 0);
        ConsultasController ctl(**fx);
        ctl.sql = c.sql;
        db::SelectResult r;
        EXPECT_EQ(ctl.Ejecuta(r), c.mensaje.isEmpty()) << mensajes().join(QLatin1Char('|')).toStdString();
        if (c.mensaje.isEmpty()) {
            ASSERT_EQ(r.rows.size(), 1u);
            EXPECT_TRUE(mensajes().isEmpty()) << mensajes().join(QLatin1Char('|')).toStdString();
            continue;
        }
        EXPECT_EQ(mensajes(), QStringList{c.mensaje});
        EXPECT_LT(memoria() - antes, 16 * 1024 * 1024);
        // Nor does it need the engine: without a connection the answer is the same.
        db::Session cerrada(QStringLiteral("consultas-cerrada"));
        db::ReadOnlySelect q;
        QString error;
        EXPECT_EQ(q.prepare(cerrada, c.sql, &error), db::SelectOutcome::TooComplex);
        EXPECT_EQ(error, c.mensaje);
    }
    EXPECT_TRUE(fx->connection.session().isAlive());
}

// A query stops at its row limit, keeps the first rows and says so; one
// that the user stops is cancelled by the engine, and the shared connection
// serves the next query.
TEST_F(ConsultasTest, RowLimitAndCancel)
{
    const QString cruce = QStringLiteral("Select a.RDB$RELATION_ID From RDB$RELATIONS a, RDB$RELATIONS b");
    {
        ConsultasController ctl(**fx);
        ctl.maxRenglones = 7;
        ctl.sql = cruce;
        db::SelectResult r;
        ASSERT_TRUE(ctl.Ejecuta(r)) << mensajes().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(r.rows.size(), 7u);
        EXPECT_TRUE(r.limitReached);
        EXPECT_EQ(mensajes(), QStringList{textoLimite(7)});
        EXPECT_TRUE(textoLimite(100000).startsWith(QStringLiteral("La consulta tiene más de 100,000 renglones")))
            << textoLimite(100000).toStdString();
    }
    {
        // Exactly as many rows as the limit: no message.
        fx->boxes.messages.clear();
        ConsultasController ctl(**fx);
        ctl.maxRenglones = 1;
        ctl.sql = QStringLiteral("Select 1 From RDB$DATABASE");
        db::SelectResult r;
        ASSERT_TRUE(ctl.Ejecuta(r));
        EXPECT_FALSE(r.limitReached);
        EXPECT_TRUE(mensajes().isEmpty());
    }
    {
        // Counting a cross join of the catalogue with itself four times
        // takes far longer than the test: the cancel stops it.
        fx->boxes.messages.clear();
        ConsultasController ctl(**fx);
        ctl.sql = QStringLiteral("Select Count(*) From RDB$RELATION_FIELDS a, RDB$RELATION_FIELDS b, "
                                 "RDB$RELATION_FIELDS c, RDB$RELATION_FIELDS d");
        bool corrio = false;
        ctl.espera = [&](const std::function<void()>& trabajo, const std::function<void()>& cancela,
                         const std::function<qsizetype()>&) {
            std::thread hilo(trabajo);
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            cancela();
            hilo.join();
            corrio = true;
        };
        db::SelectResult r;
        EXPECT_FALSE(ctl.Ejecuta(r));
        EXPECT_TRUE(corrio);
        EXPECT_EQ(mensajes(), QStringList{kConsultaCancelada});
    }
    {
        // A cancel that comes after the query ended stops nothing else.
        fx->boxes.messages.clear();
        ConsultasController ctl(**fx);
        ctl.sql = QStringLiteral("Select DescripcionPuesto From Puestos");
        std::function<void()> tarde;
        ctl.espera = [&](const std::function<void()>& trabajo, const std::function<void()>& cancela,
                         const std::function<qsizetype()>& leidos) {
            trabajo();
            EXPECT_EQ(leidos(), 1);
            cancela();
        };
        db::SelectResult r;
        ASSERT_TRUE(ctl.Ejecuta(r)) << mensajes().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(r.rows.size(), 1u);
    }
    EXPECT_EQ(puestos(), 1);
    ConsultasController ctl(**fx);
    ctl.sql = QStringLiteral("Select ClavePuesto From Puestos");
    db::SelectResult r;
    EXPECT_TRUE(ctl.Ejecuta(r)) << mensajes().join(QLatin1Char('|')).toStdString();
}

// Wide rows and long BLOBs stop at what the rows may hold, well under the
// row limit, keep the rows read before and say so; a BLOB longer than the
// whole budget is not read at all.
TEST_F(ConsultasTest, WideRowsAndBlobsStopAtTheByteLimit)
{
    const qint64 mb = 1024 * 1024;
    const struct {
        const char* sql;
        qint64 maxBytes;
        size_t minRows, maxRows;   // rows kept
    } cases[] = {
        // 8,000 characters a row, 2,500 rows and more: about 40 MB.
        {"Select Cast(Rpad('', 8000, 'x') As VarChar(8000)) From RDB$RELATIONS a, RDB$RELATIONS b", mb, 50, 70},
        // A LIST() BLOB of about 1 MB on every row.
        {"Select (Select List(Cast(Rpad('', 2000, 'y') As VarChar(2000))) From "
         "(Select First 500 1 As X From RDB$RELATION_FIELDS)) From RDB$RELATIONS",
         3 * mb, 1, 3},
        {"Select (Select List(Cast(Rpad('', 2000, 'y') As VarChar(2000))) From "
         "(Select First 500 1 As X From RDB$RELATION_FIELDS)) From RDB$RELATIONS",
         100 * 1024, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        fx->boxes.messages.clear();
        ConsultasController ctl(**fx);
        ctl.maxBytes = c.maxBytes;
        ctl.sql = QString::fromUtf8(c.sql);
        db::SelectResult r;
        EXPECT_EQ(ctl.Ejecuta(r), c.minRows > 0) << mensajes().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(r.sizeLimitReached);
        EXPECT_FALSE(r.limitReached);
        EXPECT_GE(r.rows.size(), c.minRows);
        EXPECT_LE(r.rows.size(), c.maxRows);
        EXPECT_EQ(mensajes(), QStringList{textoLimiteMemoria(c.maxBytes, qsizetype(r.rows.size()))});
    }
    EXPECT_TRUE(textoLimiteMemoria(db::kMaxBytesConsulta, 12345)
                    .startsWith(QStringLiteral("La consulta ocupa más de 256 MB en memoria: se muestran solo los "
                                               "primeros 12,345 renglones")));
    // Under the budget nothing is said.
    fx->boxes.messages.clear();
    ConsultasController ctl(**fx);
    ctl.maxBytes = mb;
    ctl.sql = QStringLiteral("Select Cast(Rpad('', 8000, 'x') As VarChar(8000)) From RDB$DATABASE");
    db::SelectResult r;
    EXPECT_TRUE(ctl.Ejecuta(r));
    EXPECT_FALSE(r.sizeLimitReached);
    EXPECT_TRUE(mensajes().isEmpty());
}

// The refusal says what was refused: the object reached and what it does,
// or the locking read, never a generator that is not there.
TEST_F(ConsultasTest, ARefusalNamesWhatWasRefused)
{
    const struct {
        const char* sql;
        const char* texto;
    } cases[] = {
        {"Select * From Puestos With Lock", "bloquea los renglones que lee (WITH LOCK)"},
        {"Select Gen_Id(ClaveConsulta, 1) From RDB$DATABASE", "mueve un generador (GEN_ID)"},
        {"Select * From V_GENERA", "V_GENERA mueve un generador (GEN_ID)"},
        {"Select * From PRC_GENERA", "PRC_GENERA mueve el generador CLAVECONSULTA"},
        {"Select * From PRC_DIN_TAB", "PRC_DIN_TAB ejecuta sentencias armadas al correr (EXECUTE STATEMENT)"},
        {"Select * From V_PRC_DINAMICO", "PRC_DIN_LINEAS ejecuta sentencias"},
        {"Select * From PRC_MERGE", "PRC_MERGE escribe en la base (MERGE)"},
        {"Select * From PRC_AUTONOMA", "(IN AUTONOMOUS TRANSACTION)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        QString error;
        db::SelectResult r;
        EXPECT_EQ(db::runReadOnlySelect(db->session(), QString::fromUtf8(c.sql), &r, &error),
                  db::SelectOutcome::WriteRefused);
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.texto))) << error.toStdString();
    }
}

TEST_F(ConsultasTest, SavingAndDeletingWithTheirRefusals)
{
    ConsultasController ctl(**fx);
    fx->state.sUserName = QStringLiteral("SYSDBA");

    // A new query on an empty table takes key 1 when it is saved.
    ctl.btnNuevo();
    EXPECT_EQ(ctl.ClaveConsulta, 1);
    ctl.descripcion = QStringLiteral("   ");
    EXPECT_FALSE(ctl.Guardar());
    ctl.descripcion = QStringLiteral("Puestos del día");
    ctl.sql = QStringLiteral("Select * From Puestos");
    ctl.reportFile = QStringLiteral("C:\\Reportes\\puestos.fr4");
    // Another window saved first: the key is taken at the moment of saving.
    ASSERT_TRUE(db->session().exec(
        QStringLiteral("INSERT INTO Consultas (ClaveConsulta, DescripcionConsulta) VALUES (1, 'Otra')")));
    EXPECT_TRUE(ctl.Guardar());
    EXPECT_EQ(ctl.ClaveConsulta, 2);
    EXPECT_FALSE(ctl.bNuevo);
    QSqlQuery q = db->session().query();
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT DescripcionConsulta, UserName, SQL, ReportFile, Fecha FROM Consultas "
                                      "WHERE ClaveConsulta = 2")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Puestos del día"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("SYSDBA"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("Select * From Puestos"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("C:\\Reportes\\puestos.fr4"));
    EXPECT_EQ(q.value(4).toDate(), QDate(2026, 3, 5));
    q.finish();

    ctl.descripcion = QStringLiteral("Puestos");
    EXPECT_TRUE(ctl.Guardar());
    EXPECT_EQ(db->session().scalar(QStringLiteral("SELECT COUNT(*) FROM Consultas")).toInt(), 2);

    // The row deleted by another window.
    ASSERT_TRUE(db->session().exec(QStringLiteral("DELETE FROM Consultas WHERE ClaveConsulta = 2")));
    EXPECT_FALSE(ctl.Guardar());
    EXPECT_FALSE(ctl.Suprimir());

    // Deleting asks first; "No" keeps the row.
    ctl.TraeConsulta(1);
    ctl.despuesDeSeleccionar();
    EXPECT_EQ(ctl.descripcion, QStringLiteral("Otra"));
    EXPECT_FALSE(ctl.Suprimir());
    fx->boxes.answers.push_back(ui::MsgAnswer::Yes);
    EXPECT_TRUE(ctl.Suprimir());
    EXPECT_EQ(ctl.ClaveConsulta, 0);
    EXPECT_EQ(db->session().scalar(QStringLiteral("SELECT COUNT(*) FROM Consultas")).toInt(), 0);

    // Neither new nor loaded; nothing to delete; an unknown key.
    ctl.bNuevo = false;
    ctl.descripcion = QStringLiteral("x");
    EXPECT_FALSE(ctl.Guardar());
    EXPECT_FALSE(ctl.Suprimir());
    ctl.TraeConsulta(55);

    EXPECT_EQ(mensajes(), (QStringList{
                              QStringLiteral("Falta la descripción de la Consulta"),
                              QStringLiteral("El registro ha sido Añadido"),
                              QStringLiteral("El registro ha sido Modificado"),
                              QStringLiteral("La Consulta ha sido suprimido por otro medio"),
                              QStringLiteral("La consulta ha sido suprimida por otro medio"),
                              QStringLiteral("¿Desea suprimir este registro de la DB?"),
                              QStringLiteral("¿Desea suprimir este registro de la DB?"),
                              QStringLiteral("El registro ha sido Suprimido"),
                              QStringLiteral("Seleccione el Registro que desea Modificar"),
                              QStringLiteral("Seleccione el Registro que desea Suprimir"),
                              QStringLiteral("Esta Consulta no ha sido registrada"),
                          }));
}

TEST_F(ConsultasTest, OnlySysdbaInAnyCaseEditsSql)
{
    const struct {
        const char* login;
        bool edita;
    } cases[] = {{"sysdba", true}, {"SysDba", true}, {"SYSDBA", true}, {"sysdba2", false}, {"ana", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.login);
        fx->state.sUserName = QString::fromUtf8(c.login);
        EXPECT_EQ(ConsultasController(**fx).puedeEditarSql(), c.edita);
    }
}

TEST_F(ConsultasTest, TheStructureListsTablesAndTheGeneratedQueryReadsOne)
{
    ConsultasController ctl(**fx);
    const QStringList tablas = ctl.TraeEstructura();
    EXPECT_TRUE(tablas.contains(QStringLiteral("PUESTOS"), Qt::CaseInsensitive));
    EXPECT_FALSE(tablas.contains(QStringLiteral("RDB$DATABASE"), Qt::CaseInsensitive));
    ctl.sql = ConsultasController::generaConsulta(QStringLiteral("PUESTOS"));
    EXPECT_EQ(ctl.sql, QStringLiteral("Select First 100 * From PUESTOS"));
    db::SelectResult r;
    EXPECT_TRUE(ctl.Ejecuta(r));
}

TEST_F(ConsultasTest, ThePickerFindsDescriptionsInAnyCase)
{
    ASSERT_TRUE(db->session().exec(QStringLiteral(
        "INSERT INTO Consultas (ClaveConsulta, DescripcionConsulta, ReportFile) VALUES (3, 'Faltas por Día', 'f.fr4')")));
    ASSERT_TRUE(db->session().exec(QStringLiteral(
        "INSERT INTO Consultas (ClaveConsulta, DescripcionConsulta) VALUES (2, 'Retardos 100%')")));
    const struct {
        const char* texto;
        QList<int> claves;
    } cases[] = {{"", {2, 3}}, {"faltas", {3}}, {"POR d", {3}}, {"100%", {2}}, {"_", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texto);
        dialogs::PickerSearch s;
        s.nombre = QString::fromUtf8(c.texto);
        bool ok = false;
        const auto rows = dialogs::loadPickerRows(fx->connection.session(), seleccionarConsultasDef(), fx->state, s,
                                                  fx->log, &ok);
        ASSERT_TRUE(ok);
        QList<int> claves;
        for (const auto& r : rows)
            claves << r[0].toInt();
        EXPECT_EQ(claves, c.claves);
    }
}
