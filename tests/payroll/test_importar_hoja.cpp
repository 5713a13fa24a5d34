// The sheet importer on a small database: blank rows skipped and every
// other row imported or refused with its reason (also past the sheet's end,
// a record named twice, a cancel between batches), keys matched by the "No Repetir" choice and written back into
// column A, dates read by position with their fallbacks (an impossible date
// refused with its row number while the pass goes on), amounts, the sex
// column, and the terminal-user row.
#include "payroll/logic/importar_hoja.h"
#include "tests/attendance/engine_fixture.h"
#include "tests/support/services_fixture.h"

using namespace tarvex;
using namespace tarvex::payroll;

// Fills sheets in memory, runs the importer over them and checks the counts, refusal texts, keys
// written back and stored rows. The first test covers date reading and pasting without a database;
// the others use HojaTest, whose importa makes a new importer for each pass with a fixed clock and
// collects its texts. The sheet is passed by reference, so a key written into column A in one pass
// is what the next pass reads. Sheet rows count from 0 in the code but from 2 in the messages:
// index 0 is Renglón 2.
TEST(HojaDatos, DatesReadByPositionWithTheirFallbacks)
{
    struct Caso {
        Celda celda;
        QDateTime esperado;
    };
    // Day, month and year are taken from fixed places, as in 15/03/1985. In 5/03/2020 everything
    // sits one place to the left: the day reads "5/" and the month "3/", which are no numbers and
    // become 1, and the year reads "020", so the result is year 20. A part that is no number takes
    // its fallback, but numbers that form no real date give an invalid value. An empty cell and a
    // missing one have different defaults, 1910 and 1960 at noon.
    const Caso casos[] = {
        {QStringLiteral("15/03/1985"), QDateTime(QDate(1985, 3, 15), QTime(0, 0))},
        {QStringLiteral(""), QDateTime(QDate(1910, 1, 1), QTime(0, 0))},
        {QStringLiteral("   "), QDateTime(QDate(1910, 1, 1), QTime(0, 0))},
        {std::nullopt, QDateTime(QDate(1960, 1, 1), QTime(12, 0))},
        {QStringLiteral("5/03/2020"), QDateTime(QDate(20, 1, 1), QTime(0, 0))},
        {QStringLiteral("xx/yy/zzzz"), QDateTime(QDate(1910, 1, 1), QTime(0, 0))},
        {QStringLiteral("31/02/2020"), QDateTime()},
        {QStringLiteral("10/13/2020"), QDateTime()},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(fechaDeCelda(c.celda), c.esperado) << (c.celda ? c.celda->toStdString() : "(sin celda)");

    // Pasted lines: an empty field is an empty cell, a short line leaves cells missing.
    Hoja h(3);
    h.pega(0, {{"1", "", "X"}, {"2"}});
    EXPECT_EQ(h.celda(0, 1), Celda(QString()));
    EXPECT_EQ(h.celda(1, 0), Celda(QStringLiteral("2")));
    EXPECT_EQ(h.celda(1, 1), std::nullopt);
    // Numbers column A from 1 and lengthens the sheet to kClavesGeneradas rows. It touches no
    // other column: B in the second row is still missing, not empty.
    ImportarHoja::GenerarClaves(h);
    EXPECT_EQ(h.filas(), kClavesGeneradas);
    EXPECT_EQ(h.celda(99, 0), Celda(QStringLiteral("100")));
    EXPECT_EQ(h.celda(1, 1), std::nullopt);
}

namespace {

class HojaTest : public test::EngineTest {
protected:
    void SetUp() override
    {
        // The base setup has to come first, since the services are built on the database it
        // prepares.
        EngineTest::SetUp();
        svc = std::make_unique<test::ServicesFixture>(testDb(), QStringLiteral("hoja"));
        svc->state.iBitacora = 1;
        ASSERT_TRUE(svc->connection.ConnectDB());
    }
    // Clears both text lists first, so afterwards they hold the texts of this pass alone. Rows
    // without a key are matched by short code or RFC unless the caller chooses otherwise.
    ResultadoHoja importa(TipoHoja tipo, Hoja& h, NoRepetir n = NoRepetir::ClaveAlfanumerica)
    {
        estados.clear();
        avisos.clear();
        ImportarHoja imp(db(), svc->log, svc->audit, [] { return test::at("2025-03-10 12:00"); },
                         [this](const QString& s) { estados << s; }, [this](const QString& s) { avisos << s; });
        return imp.importa(tipo, h, n);
    }
    // An employee row: columns A to U from the given texts (nullopt: no cell).
    static void fila(Hoja& h, int i, std::initializer_list<std::pair<int, Celda>> celdas)
    {
        // Columns that are not listed stay missing instead of empty, and the importer treats the
        // two differently, for instance in dates.
        for (const auto& [col, valor] : celdas)
            h.pon(i, col, valor);
    }
    // Counts over the whole table, so the number grows with each pass inside a test.
    int auditorias(const char* referencia)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM Bitacora WHERE ClaveConcepto = 66 AND Referencia = ?"),
                     {QString::fromUtf8(referencia)});
    }
    // Trims the value because fixed-length columns come back padded with blanks. NULL and no row
    // both give an empty text.
    QString texto(const QString& sql, const QVariantList& v = {}) { return db().scalar(sql, v).toString().trimmed(); }

    std::unique_ptr<test::ServicesFixture> svc;
    QStringList estados, avisos;
};

} // namespace

TEST_F(HojaTest, BlankRowsAreSkippedAndEveryOtherRowIsImportedOrRefusedWithItsReason)
{
    Hoja vacia(3);
    // A pass over an empty sheet reads nothing but still leaves its audit entry.
    ResultadoHoja r = importa(TipoHoja::Departamentos, vacia);
    EXPECT_EQ(r.leidas, 0);
    EXPECT_EQ(auditorias("Importó Departamentos"), 1);

    Hoja h(3);
    h.pega(0, {{"901", "UNO", "U1"},
               {"902", "  ", "D2"},          // no description
               {"903", "TRES", "T3"},
               {"904"},                      // a key alone: a blank line
               {""},                         // a blank line
               {"905", "CINCO", "C5"},       // after the blank lines
               {"", "SIN CLAVE", " "},       // nothing to match by
               {"903", "OTRA", "O3"},        // the key of row 4 again
               {"x", "SEIS", "T3"},          // the short code of row 4 again
               {"906", "SEIS", "S6"}});
    r = importa(TipoHoja::Departamentos, h);
    // The ten lines split into 4 written (901, 903, 905, 906), 2 skipped (904 alone and the blank
    // one) and 4 refused. Each line must land in exactly one of the three.
    EXPECT_EQ(r.leidas, 10);
    EXPECT_EQ(r.escritas, 4);
    EXPECT_EQ(r.omitidas, 2);
    // Renglón 10 typed no usable key, but its short code T3 leads to 903, which this pass has
    // already written. Repeats are therefore judged by the key a row ends up with, not by what
    // column A says.
    EXPECT_EQ(r.rechazos, (QStringList{
                              "Renglón 3: falta Descripción Departamento",
                              "Renglón 8: sin Clave Numérica ni Clave Alfanumérica",
                              "Renglón 9: repite la clave 903 del renglón 4",
                              "Renglón 10: repite la clave 903 del renglón 4",
                          }));
    // Skipped and refused rows count in the progress too, so there is one text for each line.
    EXPECT_EQ(estados.size(), 10);
    EXPECT_EQ(estados.last(), QStringLiteral("10/10"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Departamentos WHERE ClaveDepartamento BETWEEN 901 AND 906")), 4);
    // The first row with a key wins: TRES and T3 are stored, and the later lines have not replaced
    // them.
    EXPECT_EQ(texto(QStringLiteral("SELECT DescripcionDepartamento || DescripcionDepartamentoCorta FROM Departamentos "
                                   "WHERE ClaveDepartamento = 903")),
              QStringLiteral("TREST3"));
    // A refused row keeps its own text in column A, even though its key was found.
    EXPECT_EQ(h.celda(8, 0), Celda(QStringLiteral("x")));
    EXPECT_EQ(auditorias("Importó Departamentos"), 2);
}

TEST_F(HojaTest, RowsPastTheSheetAreNamedNotDropped)
{
    // A file of 10,001 rows: the sheet holds 10,000; the last one is listed.
    Hoja h(3);
    std::vector<QStringList> lineas;
    for (int i = 1; i <= kFilasHoja + 1; ++i)
        lineas.push_back({QString::number(i), QStringLiteral("DEPTO %1").arg(i), QStringLiteral("D%1").arg(i)});
    // The last line has index kFilasHoja, one past the end of the sheet. The paste does not fail;
    // the lost line appears later among the refusals of the import.
    h.pega(0, lineas);
    const ResultadoHoja r = importa(TipoHoja::Departamentos, h);
    EXPECT_EQ(r.escritas, kFilasHoja);
    EXPECT_EQ(r.rechazos, QStringList{"Renglón 10002: fuera de la hoja, que llega hasta el renglón 10001"});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Departamentos WHERE DescripcionDepartamento STARTING WITH 'DEPTO '")),
              kFilasHoja);
}

TEST_F(HojaTest, AnEmployeeNamedTwiceIsWrittenOnceAndTheSecondRowListed)
{
    // Makes key 30 the highest in use, so the first new employee gets 31. Plan 4 is there to be
    // kept, although the sheet gives 9 in column 8.
    empleado(30, 4, {{QStringLiteral("RFC"), QStringLiteral("TREINTA")}});
    Hoja h(21);
    fila(h, 0, {{0, "10"}, {3, "PRIMERO"}});
    fila(h, 1, {{0, "10"}, {3, "SEGUNDO"}});
    // The database compares without trailing blanks, and so does the pass.
    fila(h, 2, {{0, ""}, {1, "TREINTA  "}, {3, "ANTES 30"}, {8, "9"}});
    fila(h, 3, {{0, "30"}, {3, "OTRA VEZ 30"}});
    fila(h, 4, {{0, ""}, {1, "NUEVO"}, {3, "NUEVO"}});
    fila(h, 5, {{0, ""}, {1, "NUEVO"}, {3, "NUEVO OTRA VEZ"}});
    const ResultadoHoja r = importa(TipoHoja::Empleados, h);
    EXPECT_EQ(r.escritas, 3);
    // The three repeats come about in different ways: the key typed twice, a key typed after the
    // same employee was found by RFC, and an RFC that became a new employee earlier in this pass.
    EXPECT_EQ(r.rechazos, (QStringList{"Renglón 3: repite la clave 10 del renglón 2",
                                        "Renglón 5: repite la clave 30 del renglón 4",
                                        "Renglón 7: repite la clave 31 del renglón 6"}));
    EXPECT_EQ(texto(QStringLiteral("SELECT Nombre FROM Empleados WHERE ClaveEmpleado = 10")), QStringLiteral("PRIMERO"));
    EXPECT_EQ(texto(QStringLiteral("SELECT Nombre FROM Empleados WHERE ClaveEmpleado = 30")), QStringLiteral("ANTES 30"));
    // An employee who already exists keeps his attendance plan.
    EXPECT_EQ(count(QStringLiteral("SELECT ClavePlan FROM Empleados WHERE ClaveEmpleado = 30")), 4);
    EXPECT_EQ(texto(QStringLiteral("SELECT Nombre FROM Empleados WHERE ClaveEmpleado = 31")), QStringLiteral("NUEVO"));
    // A row matched by RFC gets its key written back; the refused repeat below keeps its blank
    // cell.
    EXPECT_EQ(h.celda(2, 0), Celda(QStringLiteral("30")));
    EXPECT_EQ(h.celda(5, 0), Celda(QString()));
}

TEST_F(HojaTest, ANewKeyTakenMeanwhileCostsOneRowNotTheRest)
{
    // Works out the key that the first new row is going to get; with no employees at all it would
    // be 1.
    const int siguiente = count(QStringLiteral("SELECT COALESCE(MAX(ClaveEmpleado), 0) + 1 FROM Empleados"));
    Hoja h(21);
    for (int i = 0; i < 3; ++i)
        fila(h, i, {{0, ""}, {1, QStringLiteral("OTRO%1").arg(i)}, {3, QStringLiteral("OTRO %1").arg(i)}});
    // Another workstation saves an employee under the next key while the pass runs.
    ImportarHoja imp(db(), svc->log, svc->audit, [] { return test::at("2025-03-10 12:00"); }, [&](const QString& s) {
        // The callback runs in the middle of the pass, at a point where the first row's key is
        // settled but the row is not yet stored, so its insert meets a key that is already taken.
        if (s == QStringLiteral("1/1"))
            sql(QStringLiteral("INSERT INTO Empleados (ClaveEmpleado, Nombre) VALUES (?, 'AJENO')"), {siguiente});
    });
    const ResultadoHoja r = imp.importa(TipoHoja::Empleados, h, NoRepetir::ClaveAlfanumerica);
    EXPECT_EQ(r.escritas, 2);
    ASSERT_EQ(r.rechazos.size(), 1);
    EXPECT_TRUE(r.rechazos.at(0).startsWith(QStringLiteral("Renglón 2: no se pudo guardar"))) << r.rechazos.at(0).toStdString();
    // The failed row has used up its number: the next two take siguiente + 1 and siguiente + 2,
    // and neither runs into the foreign employee.
    EXPECT_EQ(h.celda(1, 0), Celda(QString::number(siguiente + 1)));
    EXPECT_EQ(h.celda(2, 0), Celda(QString::number(siguiente + 2)));
}

TEST_F(HojaTest, ACancelBetweenBatchesKeepsWhatWasCommitted)
{
    Hoja h(21);
    for (int i = 0; i < 7; ++i)
        fila(h, i, {{0, ""}, {1, QStringLiteral("RFC%1").arg(i)}, {3, QStringLiteral("E%1").arg(i)}});
    QList<std::pair<int, int>> avances;
    ImportarHoja imp(db(), svc->log, svc->audit, [] { return test::at("2025-03-10 12:00"); });
    // The callback gets rows done and total, and its answer decides whether the pass goes on; the
    // 3 is the batch size. It is asked at 0 and says yes, then after the first batch at 3 and says
    // no, so a fourth row is not started.
    imp.setAvance(
        [&](int hechas, int total) {
            avances << std::pair{hechas, total};
            return hechas == 0;
        },
        3);
    const ResultadoHoja r = imp.importa(TipoHoja::Empleados, h, NoRepetir::ClaveAlfanumerica);
    EXPECT_TRUE(r.cancelado);
    EXPECT_EQ(avances, (QList<std::pair<int, int>>{{0, 7}, {3, 7}}));
    EXPECT_EQ(r.escritas, 3);
    // Seven rows are Renglón 2 to 8. The first three are stored and the rest are named together in
    // one line instead of four.
    EXPECT_EQ(r.rechazos, QStringList{"Renglones 5 a 8: no se importaron: importación cancelada por el usuario"});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Empleados WHERE Nombre STARTING WITH 'E'")), 3);
    const int k = h.celda(2, 0).value_or(QString()).toInt();
    EXPECT_GT(k, 0);
    // The terminal user belongs to the same batch as the employee, so it stays as well.
    EXPECT_EQ(texto(QStringLiteral("SELECT Name FROM UsuariosTerminal WHERE ID = ?"), {k}), QStringLiteral("E2"));
    // Rows that were not reached have no key, which shows that keys are not handed out for the
    // whole sheet in advance.
    EXPECT_EQ(h.celda(3, 0), Celda(QString()));
    // A cancelled pass leaves its audit entry like a complete one.
    EXPECT_EQ(auditorias("Importó Empleados"), 1);
}

TEST_F(HojaTest, CatalogueRowsWithoutKeyAreMatchedAndGetTheirKeyWrittenBack)
{
    insert(QStringLiteral("Puestos"), {{QStringLiteral("ClavePuesto"), 950},
                                       {QStringLiteral("DescripcionPuesto"), QStringLiteral("CHOFER")},
                                       {QStringLiteral("DescripcionPuestoCorta"), QStringLiteral("CH")}});
    // Taken after the insert above, so it is at least 951. The first two cases only update 950,
    // which leaves this as the next free key for the third.
    const int siguiente = count(QStringLiteral("SELECT MAX(ClavePuesto) + 1 FROM Puestos"));
    struct Caso {
        const char* nombre;
        NoRepetir n;
        QStringList fila;
        QString claveEscrita;
        const char* descripcion;   // of the row with that key
    };
    // The order matters: the first case renames 950 from CHOFER to CHOFER A, and the second finds
    // it by that new description. An empty cell, 0 and abc all count as no key.
    const Caso casos[] = {
        {"short code that exists", NoRepetir::ClaveAlfanumerica, {"", "CHOFER A", "CH"}, "950", "CHOFER A"},
        {"description that exists", NoRepetir::Descripcion, {"0", "CHOFER A", "CX"}, "950", "CHOFER A"},
        {"new short code", NoRepetir::ClaveAlfanumerica, {"abc", "AYUDANTE", "AY"}, QString::number(siguiente), "AYUDANTE"},
        {"blank short code writes nothing", NoRepetir::ClaveAlfanumerica, {"", "NADA", " "}, "", nullptr},
    };
    for (const Caso& c : casos) {
        Hoja h(3);
        h.pega(0, {c.fila});
        importa(TipoHoja::Puestos, h, c.n);
        // When nothing is written the cell must still hold what was pasted. The "?" stands in for
        // a missing cell, so that case fails the comparison.
        EXPECT_EQ(h.celda(0, 0).value_or(QStringLiteral("?")), c.claveEscrita.isEmpty() ? c.fila.at(0) : c.claveEscrita)
            << c.nombre;
        if (c.descripcion) {
            EXPECT_EQ(texto(QStringLiteral("SELECT DescripcionPuesto FROM Puestos WHERE ClavePuesto = ?"),
                            {c.claveEscrita.toInt()}),
                      QString::fromUtf8(c.descripcion))
                << c.nombre;
        }
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Puestos WHERE DescripcionPuesto = 'NADA'")), 0);
}

TEST_F(HojaTest, EmployeeRowsColumnByColumn)
{
    empleado(77, 0, {{QStringLiteral("RFC"), QStringLiteral("EXISTE800101")}});
    Hoja h(21);
    // Key 0 and an RFC that exists: that employee, key written back.
    fila(h, 0, {{0, ""}, {1, "EXISTE800101"}, {3, "ANA"}, {4, "PEREZ"}, {5, "LOPEZ"}, {6, "5"}, {14, "15/03/1985"},
                {15, ""}, {16, "F"}, {17, "$1,250.50"}, {19, "1"}, {20, "R-1"}});
    // New employee by key: lower-case sex, amount in parentheses, missing dates.
    fila(h, 1, {{0, "500"}, {3, "LUIS"}, {16, "f"}, {17, "(300)"}});
    // Impossible date: refused, the pass goes on.
    fila(h, 2, {{0, "401"}, {3, "MALA"}, {14, "31/02/2020"}});
    // A one-letter column given a word: the statement fails, the pass goes on.
    fila(h, 3, {{0, "402"}, {3, "LARGO"}, {16, "Femenino"}});
    // Key 0, blank RFC: nothing.
    fila(h, 4, {{0, "0"}, {1, " "}, {3, "SIN RFC"}});
    // No key, new RFC: the next key.
    fila(h, 5, {{0, "x"}, {1, "NUEVO900101"}, {3, "NUEVO"}, {17, "abc"}});
    const int siguiente = 501;   // after 500, the highest key so far
    const ResultadoHoja r = importa(TipoHoja::Empleados, h);

    EXPECT_EQ(r.leidas, 6);
    // Keys 77, 500 and the new 501 are written. The other three rows are refused, and their
    // numbers 4, 5 and 6 are indexes 2, 3 and 4.
    EXPECT_EQ(r.escritas, 3);
    ASSERT_EQ(r.rechazos.size(), 3);
    EXPECT_TRUE(r.rechazos.at(0).startsWith(QStringLiteral("Renglón 4:"))) << r.rechazos.at(0).toStdString();
    EXPECT_TRUE(r.rechazos.at(0).contains(QStringLiteral("31/02/2020")));
    EXPECT_TRUE(r.rechazos.at(1).startsWith(QStringLiteral("Renglón 5: no se pudo guardar"))) << r.rechazos.at(1).toStdString();
    EXPECT_EQ(r.rechazos.at(2), QStringLiteral("Renglón 6: sin ClaveEmpleado ni RFC"));
    // Only the statement the database rejected raises a notice. The impossible date and the row
    // with nothing to match by are found beforehand and just listed.
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos.at(0).startsWith(QStringLiteral("Error al actualizar los datos \r\r")));
    EXPECT_TRUE(avisos.at(0).contains(QStringLiteral("INSERT INTO Empleados")));
    EXPECT_EQ(auditorias("Importó Empleados"), 1);

    EXPECT_EQ(h.celda(0, 0), Celda(QStringLiteral("77")));
    // The parts are ANA, F, 1, R-1 and department 5 run together.
    EXPECT_EQ(texto(QStringLiteral("SELECT Nombre || Sexo || TipoRelacion || Referencia || ClaveDepartamento "
                                   "FROM Empleados WHERE ClaveEmpleado = 77")),
              QStringLiteral("ANAF1R-15"));
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT Salario FROM Empleados WHERE ClaveEmpleado = 77")).toDouble(), 1250.5);
    // Columns 14 and 15 feed different dates: the first holds a real day, the second is empty and
    // takes the 1910 default.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT FechaDeContratacion FROM Empleados WHERE ClaveEmpleado = 77")).toDateTime(),
              QDateTime(QDate(1985, 3, 15), QTime(0, 0)));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT FechaDeNacimiento FROM Empleados WHERE ClaveEmpleado = 77")).toDateTime(),
              QDateTime(QDate(1910, 1, 1), QTime(0, 0)));

    // Only a capital F is kept as F here; the lower-case f is stored as M.
    EXPECT_EQ(texto(QStringLiteral("SELECT Sexo FROM Empleados WHERE ClaveEmpleado = 500")), QStringLiteral("M"));
    // An amount in parentheses is negative, so (300) becomes -300.
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT Salario FROM Empleados WHERE ClaveEmpleado = 500")).toDouble(), -300);
    // This row has no cell for the birth date, hence the 1960 default and not the 1910 one of
    // employee 77.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT FechaDeNacimiento FROM Empleados WHERE ClaveEmpleado = 500")).toDateTime(),
              QDateTime(QDate(1960, 1, 1), QTime(12, 0)));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Empleados WHERE ClaveEmpleado IN (401, 402)")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Empleados WHERE Nombre = 'SIN RFC'")), 0);
    EXPECT_EQ(h.celda(5, 0), Celda(QString::number(siguiente)));
    // The salary abc is no number; the row is still written, and the amount reads back as 0.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Salario FROM Empleados WHERE ClaveEmpleado = ?"), {siguiente}).toDouble(), 0.0);
    EXPECT_EQ(texto(QStringLiteral("SELECT Name FROM UsuariosTerminal WHERE ID = 77")), QStringLiteral("ANA PEREZ LOPEZ"));
    // The two refused employees have no terminal user either.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM UsuariosTerminal WHERE ID IN (77, 500, 401, 402)")), 2);

    // Again: the written-back keys update the same rows, no second terminal user.
    const int empleados = count(QStringLiteral("SELECT COUNT(*) FROM Empleados"));
    // Runs the same sheet again. The row that began with x now carries 501 in column A and updates
    // that employee instead of making another.
    importa(TipoHoja::Empleados, h);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Empleados")), empleados);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM UsuariosTerminal WHERE ID IN (77, 500)")), 2);
    EXPECT_EQ(auditorias("Importó Empleados"), 2);
}

TEST_F(HojaTest, GeneratedKeysInsertByKey)
{
    Hoja h(3);
    ImportarHoja::GenerarClaves(h);
    // The paste comes after the numbering and covers its first two rows; from the third on there
    // is only a key.
    h.pega(0, {{"1", "PRIMERO", "P1"}, {"2", "SEGUNDO", "P2"}});
    const ResultadoHoja r = importa(TipoHoja::Puestos, h);
    // Row 4 has a key but no cell in B: the pass ends there.
    EXPECT_EQ(r.leidas, 2);
    EXPECT_EQ(texto(QStringLiteral("SELECT DescripcionPuesto FROM Puestos WHERE ClavePuesto = 2")), QStringLiteral("SEGUNDO"));
}
