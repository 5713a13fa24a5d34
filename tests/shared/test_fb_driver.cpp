// The connection driver: values of every column type in and out, NULL
// rules, placeholders, errors, scrolling, statements that outlive their
// transaction, a connection closed under live statements, and timestamps
// read as local times of the zone in force.
#include "shared/db/fb_driver.h"
#include "tests/support/testdb.h"
#include "tests/support/zona_local.h"

#include <gtest/gtest.h>

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace tarvex;

namespace {

// A database of its own with the table `sql` creates.
std::unique_ptr<test::TestDatabase> baseCon(const char* nombre, const QString& sql)
{
    auto t = test::TestDatabase::create(QString::fromLatin1(nombre));
    QString error;
    if (t && !t->session().exec(sql, {}, &error)) {
        ADD_FAILURE() << error.toStdString();
        return nullptr;
    }
    return t;
}

QVariant lee(db::Session& s, const QString& columna, int id)
{
    QSqlQuery q(s.database());
    if (!q.exec(QStringLiteral("SELECT %1 FROM Valores WHERE ID = %2").arg(columna).arg(id)) || !q.next()) {
        ADD_FAILURE() << q.lastError().text().toStdString();
        return {};
    }
    return q.value(0);
}

std::string texto(const QSqlQuery& q)
{
    return q.lastError().text().toStdString();
}

// Every Qt warning of the test program, from its start: the driver makes some
// of its values once, at their first use in whichever test comes first.
QStringList& avisosQt()
{
    static QStringList avisos;
    return avisos;
}

const QtMessageHandler kManejadorPrevio = qInstallMessageHandler(
    [](QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
        // The machine's own setup (a missing runtime folder) is not the driver's.
        if (tipo != QtDebugMsg && tipo != QtInfoMsg && !texto.startsWith(QLatin1String("QStandardPaths")))
            avisosQt().append(texto);
        if (kManejadorPrevio)
            kManejadorPrevio(tipo, contexto, texto);
    });

} // namespace

TEST(FbDriver, ValuesOfEveryColumnTypeGoInAndComeBack)
{
    auto t = baseCon("valores", QStringLiteral(
        "CREATE TABLE Valores (ID INTEGER NOT NULL, S SMALLINT, I INTEGER, G BIGINT, N2 NUMERIC(9,2), "
        "N4 NUMERIC(18,4), D DOUBLE PRECISION, F FLOAT, FE DATE, H TIME, M TIMESTAMP, "
        "V VARCHAR(40) CHARACTER SET ISO8859_1, C CHAR(3) CHARACTER SET ISO8859_1, B BOOLEAN, "
        "BT BLOB SUB_TYPE TEXT, BB BLOB SUB_TYPE BINARY)"));
    ASSERT_TRUE(t);
    db::Session& s = t->session();

    QByteArray binario;
    for (int i = 0; i < 200000; ++i)   // several segments, every byte value
        binario.append(char(i % 256));
    const QDateTime momento(QDate(2026, 12, 17), QTime(23, 59, 58, 987));
    struct Caso {
        const char* columna;
        QVariant entra;
        QVariant sale;
        QMetaType tipo;
    };
    const Caso casos[] = {
        {"S", -12, -12, QMetaType::fromType<int>()},
        {"I", 2147483647, 2147483647, QMetaType::fromType<int>()},
        {"G", Q_INT64_C(12345678901), Q_INT64_C(12345678901), QMetaType::fromType<qlonglong>()},
        {"N2", 12.346, 12.35, QMetaType::fromType<double>()},   // rounded to the scale
        {"N2", -0.125, -0.13, QMetaType::fromType<double>()},
        {"N4", 1234567.8912, 1234567.8912, QMetaType::fromType<double>()},
        {"N2", QStringLiteral("7.5"), 7.5, QMetaType::fromType<double>()},
        {"D", 0.1, 0.1, QMetaType::fromType<double>()},
        {"F", 2.5, 2.5, QMetaType::fromType<double>()},
        {"FE", QDate(1858, 11, 17), QDate(1858, 11, 17), QMetaType::fromType<QDate>()},
        {"FE", QDate(2026, 2, 28), QDate(2026, 2, 28), QMetaType::fromType<QDate>()},
        {"FE", momento, QDate(2026, 12, 17), QMetaType::fromType<QDate>()},
        {"H", QTime(7, 5, 3, 250), QTime(7, 5, 3, 250), QMetaType::fromType<QTime>()},
        {"M", momento, momento, QMetaType::fromType<QDateTime>()},
        {"M", QDate(2026, 1, 2), QDateTime(QDate(2026, 1, 2), QTime(0, 0)), QMetaType::fromType<QDateTime>()},
        {"V", QStringLiteral("CIUDAD DE MÉXICO"), QStringLiteral("CIUDAD DE MÉXICO"), QMetaType::fromType<QString>()},
        {"V", QStringLiteral("O'Brien"), QStringLiteral("O'Brien"), QMetaType::fromType<QString>()},
        {"V", 42, QStringLiteral("42"), QMetaType::fromType<QString>()},
        {"B", true, true, QMetaType::fromType<bool>()},
        {"BT", QStringLiteral("año\nsiguiente"), QStringLiteral("año\nsiguiente").toUtf8(),
         QMetaType::fromType<QByteArray>()},
        {"BB", binario, binario, QMetaType::fromType<QByteArray>()},
    };
    int id = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.columna);
        ++id;
        QString error;
        ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO Valores (ID, %1) VALUES (?, ?)").arg(QLatin1String(c.columna)),
                           {id, c.entra}, &error))
            << error.toStdString();
        const QVariant v = lee(s, QLatin1String(c.columna), id);
        EXPECT_EQ(v.metaType(), c.tipo) << v.metaType().name();
        if (c.tipo == QMetaType::fromType<double>())
            EXPECT_NEAR(v.toDouble(), c.sale.toDouble(), 1e-9);
        else
            EXPECT_EQ(v, c.sale) << v.toString().toStdString();
    }

    // CHAR keeps its padding, as the program has always read it.
    QString error;
    ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO Valores (ID, C) VALUES (?, ?)"), {100, QStringLiteral("Ñu")}, &error))
        << error.toStdString();
    const QString c = lee(s, QStringLiteral("C"), 100).toString();
    EXPECT_TRUE(c.startsWith(QStringLiteral("Ñu "))) << c.toStdString();
    EXPECT_EQ(c.trimmed(), QStringLiteral("Ñu"));
}

// A column that takes NULL gets it for an empty QVariant, a null string or
// an invalid date; a NOT NULL text column gets the empty text for a null
// string (the text of an empty box); an empty string stays an empty string.
// Any other missing value for a NOT NULL column is the engine's refusal, not
// a zero or a day of 1858.
TEST(FbDriver, NullsFollowTheColumn)
{
    auto t = baseCon("nulos", QStringLiteral(
        "CREATE TABLE Valores (ID INTEGER NOT NULL, A VARCHAR(10), B VARCHAR(10) NOT NULL, C INTEGER NOT NULL, "
        "D DATE, M TIMESTAMP NOT NULL, BB BLOB)"));
    ASSERT_TRUE(t);
    db::Session& s = t->session();
    const QDateTime momento(QDate(2026, 12, 17), QTime(8, 0));
    struct Caso {
        QVariant a, b, c, d, m;
        bool aNulo, dNulo;
    };
    const Caso casos[] = {
        {QVariant(), QString(), 0, QVariant(), momento, true, true},
        {QString(), QString(), 1, QDate(), momento, true, true},
        {QString(""), QString(""), 5, QDate(2026, 1, 1), momento, false, false},
    };
    int id = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(id);
        QString error;
        ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO Valores (ID, A, B, C, D, M) VALUES (?, ?, ?, ?, ?, ?)"),
                           {++id, c.a, c.b, c.c, c.d, c.m}, &error))
            << error.toStdString();
        EXPECT_EQ(s.scalar(QStringLiteral("SELECT COUNT(*) FROM Valores WHERE ID = ? AND A IS NULL"), {id}).toInt(),
                  c.aNulo ? 1 : 0);
        EXPECT_EQ(s.scalar(QStringLiteral("SELECT COUNT(*) FROM Valores WHERE ID = ? AND D IS NULL"), {id}).toInt(),
                  c.dNulo ? 1 : 0);
        EXPECT_EQ(lee(s, QStringLiteral("B"), id), QVariant(QString("")));
        const QVariant a = lee(s, QStringLiteral("A"), id);
        EXPECT_EQ(a.isNull(), c.aNulo);
        EXPECT_EQ(a.metaType(), QMetaType::fromType<QString>());   // a typed null
    }

    const struct {
        const char* que;
        QVariant b, c, m;
    } rechazos[] = {
        {"texto sin valor", QVariant(), 1, momento},
        {"entero sin valor", QString(""), QVariant(), momento},
        {"entero nulo con tipo", QString(""), QVariant(QMetaType::fromType<int>()), momento},
        {"fecha y hora sin valor", QString(""), 1, QVariant()},
        {"fecha y hora inválida", QString(""), 1, QDateTime()},
    };
    for (const auto& r : rechazos) {
        SCOPED_TRACE(r.que);
        QString error;
        EXPECT_FALSE(s.exec(QStringLiteral("INSERT INTO Valores (ID, B, C, M) VALUES (?, ?, ?, ?)"), {99, r.b, r.c, r.m},
                            &error));
        EXPECT_TRUE(error.contains(QStringLiteral("validation error"))) << error.toStdString();
    }
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT COUNT(*) FROM Valores WHERE ID = 99")).toInt(), 0);

    // A NULL of every type the engine answers reads as that type's null, and
    // making them prints nothing.
    QSqlQuery q(s.database());
    ASSERT_TRUE(q.exec(QStringLiteral(
        "SELECT CAST(NULL AS VARCHAR(3)), CAST(NULL AS INTEGER), CAST(NULL AS NUMERIC(9,2)), CAST(NULL AS BIGINT), "
        "CAST(NULL AS TIMESTAMP), CAST(NULL AS DATE), CAST(NULL AS TIME), CAST(NULL AS BLOB), "
        "CAST(NULL AS BOOLEAN) FROM RDB$DATABASE")) && q.next()) << texto(q);
    const QMetaType tipos[] = {QMetaType::fromType<QString>(),  QMetaType::fromType<int>(),
                               QMetaType::fromType<double>(),   QMetaType::fromType<qlonglong>(),
                               QMetaType::fromType<QDateTime>(), QMetaType::fromType<QDate>(),
                               QMetaType::fromType<QTime>(),    QMetaType::fromType<QByteArray>(),
                               QMetaType::fromType<bool>()};
    for (int i = 0; i < int(std::size(tipos)); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(q.value(i).isNull());
        EXPECT_EQ(q.value(i).metaType(), tipos[i]);
    }
    EXPECT_EQ(avisosQt().join(QLatin1Char('\n')).toStdString(), "");
}

// A value that does not fit its column, or cannot be read as its type, fails
// the statement with a text that says which parameter and why; nothing is
// stored. Values at the edges of each type go in as they are.
TEST(FbDriver, ValuesThatDoNotFitFailTheStatement)
{
    auto t = baseCon("rangos", QStringLiteral(
        "CREATE TABLE Valores (ID INTEGER NOT NULL, S SMALLINT, I INTEGER, G BIGINT, N2 NUMERIC(4,2), "
        "D DOUBLE PRECISION, F FLOAT, FE DATE, H TIME, M TIMESTAMP)"));
    ASSERT_TRUE(t);
    db::Session& s = t->session();
    const struct {
        const char* columna;
        QVariant valor;
        const char* motivo;
    } rechazos[] = {
        {"S", 40000, "no cabe en un SMALLINT"},
        {"S", -32769, "no cabe en un SMALLINT"},
        {"S", QStringLiteral("40000"), "no cabe en un SMALLINT"},
        {"I", Q_INT64_C(3000000000), "no cabe en un INTEGER"},
        {"I", 3e9, "no cabe en un INTEGER"},
        {"I", QStringLiteral("3000000000"), "no cabe en un INTEGER"},
        {"G", QStringLiteral("99999999999999999999"), "no cabe en un BIGINT"},
        {"G", 1e19, "no cabe en un BIGINT"},
        {"G", Q_UINT64_C(18446744073709551615), "no cabe en un BIGINT"},
        {"N2", 327.68, "no cabe en un SMALLINT con 2 decimales"},
        {"I", QStringLiteral("abc"), "no es un número"},
        {"I", QStringLiteral(""), "no es un número"},
        {"I", QStringLiteral("12abc"), "no es un número"},
        {"I", QStringLiteral("0x10"), "no es un número"},
        {"D", QStringLiteral("12,5"), "no es un número"},
        {"D", QStringLiteral("inf"), "no es un número"},
        {"I", QDate(2026, 1, 1), "no es un número"},
        {"F", 1e300, "no cabe en un FLOAT"},
        {"FE", QStringLiteral("31/12/2026"), "no es una fecha válida"},
        {"FE", QStringLiteral("2026-02-30"), "no es una fecha válida"},
        {"FE", QDate(10000, 1, 1), "fuera de los años 1 a 9999"},
        {"FE", 20261217, "no es una fecha"},
        {"M", QStringLiteral("mañana"), "no es una fecha y hora válida"},
        {"M", 5, "no es una fecha y hora"},
        {"H", QStringLiteral("25:00"), "no es una hora válida"},
    };
    for (const auto& r : rechazos) {
        SCOPED_TRACE(std::string(r.columna) + " " + r.valor.toString().toStdString());
        QString error;
        EXPECT_FALSE(s.exec(QStringLiteral("INSERT INTO Valores (ID, %1) VALUES (?, ?)").arg(QLatin1String(r.columna)),
                            {1, r.valor}, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("Parámetro 2: "))) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(r.motivo))) << error.toStdString();
    }
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT COUNT(*) FROM Valores")).toInt(), 0);
    // The same refusal in an UPDATE and a WHERE: nothing changes.
    ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO Valores (ID, S) VALUES (1, 7)")));
    EXPECT_FALSE(s.exec(QStringLiteral("UPDATE Valores SET S = ? WHERE ID = 1"), {70000}));
    EXPECT_FALSE(s.exec(QStringLiteral("DELETE FROM Valores WHERE S = ?"), {QStringLiteral("siete")}));
    EXPECT_EQ(lee(s, QStringLiteral("S"), 1).toInt(), 7);

    const struct {
        const char* columna;
        QVariant entra;
        QVariant sale;
    } aceptados[] = {
        {"S", 32767, 32767},
        {"S", QStringLiteral("-32768"), -32768},
        {"I", Q_INT64_C(2147483647), 2147483647},
        {"I", 2.5, 3},   // rounded as the engine rounds
        {"I", -2.5, -3},
        {"I", QStringLiteral("  42 "), 42},
        {"I", QStringLiteral("1.6e1"), 16},
        {"I", true, 1},
        {"G", QStringLiteral("-9223372036854775808"), Q_INT64_C(-9223372036854775807) - 1},
        {"N2", QStringLiteral("327.67"), 327.67},
        {"N2", -327.674, -327.67},
        {"D", QStringLiteral("-1.5e3"), -1500.0},
        {"FE", QStringLiteral("2026-12-17"), QDate(2026, 12, 17)},
        {"FE", QDate(1, 1, 1), QDate(1, 1, 1)},
        {"M", QStringLiteral("2026-12-17T08:30:15"), QDateTime(QDate(2026, 12, 17), QTime(8, 30, 15))},
        {"M", QStringLiteral("2026-12-17"), QDateTime(QDate(2026, 12, 17), QTime(0, 0))},
        {"H", QStringLiteral("08:30:15"), QTime(8, 30, 15)},
    };
    int id = 10;
    for (const auto& a : aceptados) {
        SCOPED_TRACE(std::string(a.columna) + " " + a.entra.toString().toStdString());
        QString error;
        ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO Valores (ID, %1) VALUES (?, ?)").arg(QLatin1String(a.columna)),
                           {++id, a.entra}, &error))
            << error.toStdString();
        const QVariant v = lee(s, QLatin1String(a.columna), id);
        if (a.sale.typeId() == QMetaType::Double)
            EXPECT_NEAR(v.toDouble(), a.sale.toDouble(), 1e-9);
        else
            EXPECT_EQ(v.toString(), a.sale.toString());
    }
}

// An empty BLOB is an empty value when read, never a null one; a NULL BLOB
// stays null.
TEST(FbDriver, AnEmptyBlobReadsBackEmpty)
{
    auto t = baseCon("blobvacio", QStringLiteral(
        "CREATE TABLE Valores (ID INTEGER NOT NULL, BT BLOB SUB_TYPE TEXT, BB BLOB SUB_TYPE BINARY)"));
    ASSERT_TRUE(t);
    db::Session& s = t->session();
    ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO Valores (ID, BT, BB) VALUES (1, ?, ?)"),
                       {QString(""), QByteArray("")}));
    ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO Valores (ID, BT, BB) VALUES (2, NULL, NULL)")));
    for (const char* columna : {"BT", "BB"}) {
        SCOPED_TRACE(columna);
        QSqlQuery q(s.database());
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT %1 FROM Valores ORDER BY ID").arg(QLatin1String(columna))));
        ASSERT_TRUE(q.next());
        EXPECT_FALSE(q.isNull(0));
        EXPECT_FALSE(q.value(0).toByteArray().isNull());
        EXPECT_TRUE(q.value(0).toByteArray().isEmpty());
        ASSERT_TRUE(q.next());
        EXPECT_TRUE(q.isNull(0));
    }
}

TEST(FbDriver, PlaceholdersByNameBlocksAndProcedures)
{
    auto t = baseCon("marcadores", QStringLiteral("CREATE TABLE Valores (ID INTEGER NOT NULL, T VARCHAR(10))"));
    ASSERT_TRUE(t);
    db::Session& s = t->session();
    QString error;
    // ":i" inside a block is the block's own variable.
    ASSERT_TRUE(s.exec(QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < 5) DO BEGIN "
                                      "INSERT INTO Valores (ID, T) VALUES (:i, 'b'); i = i + 1; END END"),
                       {}, &error))
        << error.toStdString();
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT COUNT(*) FROM Valores")).toInt(), 5);

    QSqlQuery q(s.database());
    ASSERT_TRUE(q.prepare(QStringLiteral("SELECT ID FROM Valores WHERE ID = :uno OR ID = :otro OR ID = :uno ORDER BY ID")))
        << texto(q);
    q.bindValue(QStringLiteral(":otro"), 4);
    q.bindValue(QStringLiteral(":uno"), 1);
    ASSERT_TRUE(q.exec()) << texto(q);
    QList<int> ids;
    while (q.next())
        ids << q.value(0).toInt();
    EXPECT_EQ(ids, (QList<int>{1, 4}));

    ASSERT_TRUE(q.exec(QStringLiteral("EXECUTE BLOCK RETURNS (X INTEGER) AS BEGIN X = 1; SUSPEND; X = 2; SUSPEND; END")))
        << texto(q);
    ids.clear();
    while (q.next())
        ids << q.value(0).toInt();
    EXPECT_EQ(ids, (QList<int>{1, 2}));

    ASSERT_TRUE(s.exec(QStringLiteral("CREATE PROCEDURE Doble (A INTEGER) RETURNS (B INTEGER, C VARCHAR(5)) AS "
                                      "BEGIN B = A * 2; C = 'ok'; END"),
                       {}, &error))
        << error.toStdString();
    ASSERT_TRUE(q.prepare(QStringLiteral("EXECUTE PROCEDURE Doble(?)"))) << texto(q);
    q.bindValue(0, 21);
    ASSERT_TRUE(q.exec()) << texto(q);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 42);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("ok"));
    EXPECT_EQ(q.record().fieldName(0), QStringLiteral("B"));
    EXPECT_FALSE(q.next());
}

// An error says what the engine refused and then what failed; a refused
// statement stores nothing.
TEST(FbDriver, ErrorsCarryTheEngineMessageAndWhatFailed)
{
    auto t = baseCon("errores", QStringLiteral("CREATE TABLE Valores (ID INTEGER NOT NULL PRIMARY KEY, T VARCHAR(5))"));
    ASSERT_TRUE(t);
    db::Session& s = t->session();
    struct Caso {
        const char* sql;
        QVariantList valores;
        const char* motor;
        const char* que;
    };
    const Caso casos[] = {
        {"SELEC 1 FROM RDB$DATABASE", {}, "Token unknown", "Could not prepare statement"},
        {"SELECT X FROM NoExiste", {}, "NOEXISTE", "Could not prepare statement"},
        {"INSERT INTO Valores (ID, T) VALUES (?, ?)", {1, QStringLiteral("demasiado largo")}, "string right truncation",
         "Unable to execute query"},
        {"INSERT INTO Valores (ID, T) VALUES (?, ?)", {2, QStringLiteral("a")}, "", ""},
        {"INSERT INTO Valores (ID, T) VALUES (?, ?)", {2, QStringLiteral("b")}, "violation of PRIMARY or UNIQUE KEY",
         "Unable to execute query"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.sql) + " " + c.motor);
        QString error;
        const bool ok = s.exec(QString::fromLatin1(c.sql), c.valores, &error);
        EXPECT_EQ(ok, *c.motor == 0);
        if (ok) {
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
            continue;
        }
        EXPECT_TRUE(error.contains(QLatin1String(c.motor))) << error.toStdString();
        EXPECT_TRUE(error.endsWith(QLatin1String(c.que))) << error.toStdString();
    }
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT LIST(ID || ':' || T) FROM Valores")).toString(), QStringLiteral("2:a"));
}

TEST(FbDriver, RowsAffectedAndScrolling)
{
    auto t = baseCon("filas", QStringLiteral("CREATE TABLE Valores (ID INTEGER NOT NULL, T VARCHAR(10))"));
    ASSERT_TRUE(t);
    db::Session& s = t->session();
    QString error;
    for (int i = 1; i <= 5; ++i)
        ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO Valores (ID, T) VALUES (?, 'x')"), {i}, &error));
    QSqlQuery q(s.database());
    ASSERT_TRUE(q.exec(QStringLiteral("UPDATE Valores SET T = 'y' WHERE ID > 2"))) << texto(q);
    EXPECT_EQ(q.numRowsAffected(), 3);
    ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM Valores WHERE ID = 5"))) << texto(q);
    EXPECT_EQ(q.numRowsAffected(), 1);
    ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM Valores WHERE ID = 99"))) << texto(q);
    EXPECT_EQ(q.numRowsAffected(), 0);

    // Scrolling reads: any row, in any order.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT ID FROM Valores ORDER BY ID"))) << texto(q);
    EXPECT_EQ(q.size(), -1);
    ASSERT_TRUE(q.last());
    EXPECT_EQ(q.value(0).toInt(), 4);
    EXPECT_EQ(q.at(), 3);
    ASSERT_TRUE(q.first());
    EXPECT_EQ(q.value(0).toInt(), 1);
    ASSERT_TRUE(q.seek(2));
    EXPECT_EQ(q.value(0).toInt(), 3);
    ASSERT_TRUE(q.previous());
    EXPECT_EQ(q.value(0).toInt(), 2);
    EXPECT_FALSE(q.seek(7));

    // Forward-only: one pass; last() leaves the last row current.
    QSqlQuery f(s.database());
    f.setForwardOnly(true);
    ASSERT_TRUE(f.exec(QStringLiteral("SELECT ID FROM Valores ORDER BY ID"))) << texto(f);
    ASSERT_TRUE(f.next());
    EXPECT_EQ(f.value(0).toInt(), 1);
    ASSERT_TRUE(f.last());
    EXPECT_EQ(f.value(0).toInt(), 4);
    EXPECT_EQ(f.at(), 3);
    EXPECT_FALSE(f.next());
}

// A statement prepared once runs in whichever transaction is open when it
// runs, or in one of its own that ends with it; each run sees what was
// committed before it.
TEST(FbDriver, AStatementServesLaterTransactionsAndRunsOnItsOwn)
{
    auto t = baseCon("transacciones", QStringLiteral("CREATE TABLE Valores (ID INTEGER NOT NULL, T VARCHAR(10))"));
    ASSERT_TRUE(t);
    QSqlDatabase db = t->session().database();
    auto otra = t->openAnotherSession();
    ASSERT_TRUE(otra);
    const QString cuenta = QStringLiteral("SELECT COUNT(*) FROM Valores");

    QSqlQuery inserta(db);
    ASSERT_TRUE(inserta.prepare(QStringLiteral("INSERT INTO Valores (ID, T) VALUES (?, 'x')"))) << texto(inserta);
    QSqlQuery lista(db);
    lista.setForwardOnly(true);
    ASSERT_TRUE(lista.prepare(QStringLiteral("SELECT ID FROM Valores ORDER BY ID"))) << texto(lista);

    // In a transaction: nothing seen elsewhere until it commits; a rollback
    // undoes the same statement's work.
    ASSERT_TRUE(db.transaction());
    inserta.bindValue(0, 1);
    ASSERT_TRUE(inserta.exec()) << texto(inserta);
    ASSERT_TRUE(lista.exec()) << texto(lista);
    ASSERT_TRUE(lista.next());   // a cursor still open at commit
    EXPECT_EQ(otra->scalar(cuenta).toInt(), 0);
    ASSERT_TRUE(db.commit()) << db.lastError().text().toStdString();
    EXPECT_EQ(otra->scalar(cuenta).toInt(), 1);
    ASSERT_TRUE(db.transaction());
    inserta.bindValue(0, 2);
    ASSERT_TRUE(inserta.exec()) << texto(inserta);
    ASSERT_TRUE(db.rollback());
    EXPECT_EQ(otra->scalar(cuenta).toInt(), 1);

    // On its own: committed at once; each run of a read sees the latest.
    inserta.bindValue(0, 3);
    ASSERT_TRUE(inserta.exec()) << texto(inserta);
    EXPECT_EQ(otra->scalar(cuenta).toInt(), 2);
    ASSERT_TRUE(lista.exec()) << texto(lista);
    ASSERT_TRUE(lista.next());   // left open: its transaction is still running
    QString error;
    ASSERT_TRUE(otra->exec(QStringLiteral("INSERT INTO Valores (ID, T) VALUES (4, 'y')"), {}, &error))
        << error.toStdString();
    ASSERT_TRUE(lista.exec()) << texto(lista);
    QList<int> ids;
    while (lista.next())
        ids << lista.value(0).toInt();
    EXPECT_EQ(ids, (QList<int>{1, 3, 4}));

    // Names are looked up in what is committed now: a table another
    // connection made after this one's first statements is found.
    ASSERT_TRUE(otra->exec(QStringLiteral("CREATE TABLE Nueva (ID INTEGER)"), {}, &error)) << error.toStdString();
    QSqlQuery nueva(db);
    ASSERT_TRUE(nueva.exec(QStringLiteral("SELECT COUNT(*) FROM Nueva"))) << texto(nueva);
    ASSERT_TRUE(nueva.next());
    EXPECT_EQ(nueva.value(0).toInt(), 0);

    // A failed run in a transaction leaves the transaction usable.
    ASSERT_TRUE(db.transaction());
    QSqlQuery mala(db);
    EXPECT_FALSE(mala.exec(QStringLiteral("INSERT INTO Valores (ID, T) VALUES (5, 'demasiado largo')")));
    inserta.bindValue(0, 6);
    ASSERT_TRUE(inserta.exec()) << texto(inserta);
    ASSERT_TRUE(db.commit());
    EXPECT_EQ(otra->scalar(QStringLiteral("SELECT LIST(ID) FROM Valores")).toString(), QStringLiteral("1,3,4,6"));
}

// Closing a connection under prepared statements and an open cursor gives
// them back; they then fail cleanly, and the connection opens again.
TEST(FbDriver, ClosingUnderLiveStatements)
{
    auto t = baseCon("cierre", QStringLiteral("CREATE TABLE Valores (ID INTEGER NOT NULL, T VARCHAR(10))"));
    ASSERT_TRUE(t);
    db::Session& s = t->session();
    QString error;
    ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO Valores (ID, T) VALUES (1, 'x')"), {}, &error));
    ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO Valores (ID, T) VALUES (2, 'x')"), {}, &error));
    {
        QSqlQuery abierta(s.database());
        ASSERT_TRUE(abierta.exec(QStringLiteral("SELECT ID FROM Valores")));
        ASSERT_TRUE(abierta.next());
        QSqlQuery preparada(s.database());
        ASSERT_TRUE(preparada.prepare(QStringLiteral("SELECT COUNT(*) FROM Valores")));
        ASSERT_TRUE(s.begin(&error));
        s.close();
        EXPECT_FALSE(abierta.next());
        EXPECT_FALSE(preparada.exec());
    }
    ASSERT_TRUE(s.open(t->settings(), &error)) << error.toStdString();
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT COUNT(*) FROM Valores")).toInt(), 2);
    const QStringList tablas = s.database().tables(QSql::Tables);
    EXPECT_TRUE(tablas.contains(QStringLiteral("VALORES"))) << tablas.join(QLatin1Char(',')).toStdString();
    EXPECT_FALSE(tablas.contains(QStringLiteral("RDB$RELATIONS")));
    EXPECT_TRUE(s.database().tables(QSql::SystemTables).contains(QStringLiteral("RDB$RELATIONS")));
}

// Values bound in order go to the statement as given, a shorter list leaving
// the rest NULL; a value bound later through Qt, by position, by name or
// added, takes over again.
TEST(FbDriver, ValuesBoundInOrderAndThenThroughQt)
{
    auto t = baseCon("en_orden", QStringLiteral("CREATE TABLE Valores (ID INTEGER NOT NULL, T VARCHAR(10))"));
    ASSERT_TRUE(t);
    db::Session& s = t->session();
    QSqlQuery q(s.database());
    ASSERT_TRUE(q.prepare(QStringLiteral("SELECT CAST(? AS INTEGER), CAST(? AS VARCHAR(10)) FROM RDB$DATABASE")))
        << texto(q);
    auto fila = [&q] {
        EXPECT_TRUE(q.exec()) << texto(q);
        EXPECT_TRUE(q.next());
        const QString r = (q.isNull(0) ? QStringLiteral("NULL") : q.value(0).toString()) + QLatin1Char('|')
            + (q.isNull(1) ? QStringLiteral("NULL") : q.value(1).toString());
        q.finish();
        return r.toStdString();
    };
    ASSERT_TRUE(db::bindInOrder(q, {7, QStringLiteral("siete")}));
    EXPECT_EQ(fila(), "7|siete");
    EXPECT_EQ(fila(), "7|siete");   // kept for the next execution
    db::Session::bind(q, {8});
    EXPECT_EQ(fila(), "8|NULL");
    q.bindValue(0, 9);
    q.bindValue(1, QStringLiteral("nueve"));
    EXPECT_EQ(fila(), "9|nueve");
    db::Session::bind(q, {10, QStringLiteral("diez")});
    EXPECT_EQ(fila(), "10|diez");
    q.addBindValue(11);
    q.addBindValue(QStringLiteral("once"));
    EXPECT_EQ(fila(), "11|once");

    ASSERT_TRUE(q.prepare(QStringLiteral("SELECT CAST(:a AS INTEGER), CAST(:b AS VARCHAR(10)) FROM RDB$DATABASE")))
        << texto(q);
    db::Session::bind(q, {12, QStringLiteral("doce")});
    EXPECT_EQ(fila(), "12|doce");
    q.bindValue(QStringLiteral(":b"), QStringLiteral("trece"));
    q.bindValue(QStringLiteral(":a"), 13);
    EXPECT_EQ(fila(), "13|trece");
}

TEST(FbDriver, TimestampsAreLocalTimesOfTheZoneInForce)
{
    // The same stored timestamps read again and again while the zone
    // changes: each value is the local time that date and time make in the
    // zone of the moment (an hour the clock skips there is no local time),
    // never one made before in another zone.
    auto t = baseCon("fb_momentos", QStringLiteral("CREATE TABLE Momentos (ID INTEGER, M TIMESTAMP)"));
    ASSERT_TRUE(t);
    QString error;
    ASSERT_TRUE(t->session().exec(
        QStringLiteral("INSERT INTO Momentos SELECT 1, TIMESTAMP '2026-06-01 08:00:00' FROM RDB$DATABASE UNION ALL "
                       "SELECT 2, TIMESTAMP '2026-12-01 08:00:00' FROM RDB$DATABASE UNION ALL "
                       "SELECT 3, TIMESTAMP '2026-03-08 02:30:00' FROM RDB$DATABASE UNION ALL "
                       "SELECT 4, TIMESTAMP '2026-11-01 01:30:00' FROM RDB$DATABASE UNION ALL "
                       "SELECT 5, TIMESTAMP '2026-06-01 08:00:00' FROM RDB$DATABASE"),
        {}, &error))
        << error.toStdString();
    const char* const zonas[] = {"America/Tijuana", "America/Tijuana", "America/Mexico_City", "UTC",
                                 "America/Tijuana"};
    for (const char* z : zonas) {
        test::ZonaLocal zona(z);
        for (int vuelta = 0; vuelta < 2; ++vuelta) {
            QSqlQuery q(t->session().database());
            ASSERT_TRUE(q.exec(QStringLiteral("SELECT ID, M FROM Momentos ORDER BY ID"))) << texto(q);
            int filas = 0;
            while (q.next()) {
                ++filas;
                const QDateTime leido = q.value(1).toDateTime();
                const QDateTime hecho(leido.date(), leido.time());
                const std::string caso = std::string(z) + " fila " + q.value(0).toString().toStdString();
                EXPECT_EQ(leido.timeSpec(), Qt::LocalTime) << caso;
                EXPECT_EQ(leido.isValid(), hecho.isValid()) << caso;
                EXPECT_EQ(leido.isDaylightTime(), hecho.isDaylightTime()) << caso;
                EXPECT_EQ(leido.toMSecsSinceEpoch(), hecho.toMSecsSinceEpoch()) << caso;
            }
            EXPECT_EQ(filas, 5) << z;
        }
    }
}
