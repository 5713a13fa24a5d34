// The keyed catalogue controller on the real schema: which key a save or a
// delete acts on, new keys, writes with their audit rows and their failures.
#include "dialogs/catalogue/logic/members.h"
#include "tests/catalogue/catalogue_fixture.h"

using namespace tarvex;
using namespace tarvex::catalogue;

namespace {

// Tests here act through a CatalogueController built from env() and check tables with the
// fixture's own queries, so a change that reached only the controller's list or panel does not
// pass for a stored one.
class CatalogueTest : public test::CatalogueFixture {
protected:
    // Two branches and nothing else.
    void dosSucursales()
    {
        // Emptying the table first makes the later counts exact: 2 rows when nothing was added, 3
        // after an insert, whatever the previous case left behind.
        exec(QStringLiteral("DELETE FROM Sucursales"));
        exec(QStringLiteral("INSERT INTO Sucursales (ClaveSucursal, DescripcionSucursal, DescripcionSucursalCorta) VALUES (1, 'Norte', 'N')"));
        exec(QStringLiteral("INSERT INTO Sucursales (ClaveSucursal, DescripcionSucursal, DescripcionSucursalCorta) VALUES (2, 'Sur', 'S')"));
    }
    // Reads the description from the table itself, to be compared with what ctl.rows() shows for
    // the same key.
    QString sucursal(int clave)
    {
        return scalar(QStringLiteral("SELECT DescripcionSucursal FROM Sucursales WHERE ClaveSucursal = ?"), {clave}).toString();
    }
};

} // namespace

// The label's key wins whenever the label is not empty: label "2" with 9 in the edit saves branch
// 2. Only with an empty label does the edit count. The chosen key then decides the write: an
// existing row is updated (concept 36), a missing one inserted (concept 35), even when the key
// came from the label, as with "5". A key of 0 or above 2147483646 is refused before anything is
// written.
TEST_F(CatalogueTest, SaveActsOnTheLabelKeyElseTheEditKeyAndCountsItToChooseInsertOrUpdate)
{
    // A savedKey of 0 also means that Guardar must return false. It selects the branch below, so
    // concepto is compared only for saves that succeed and message only for those refused.
    struct Case {
        const char* name;
        const char* label;
        int edit;
        const char* descripcion;
        int savedKey;       // 0: nothing saved
        int concepto;       // audit concept of the write, 0 none
        const char* message;
    };
    // The limit is one below the largest int because Nuevo proposes the highest key plus one:
    // after 2147483646 the sum is 2147483647, which no record may take.
    const Case cases[] = {
        {"record shown, another key typed", "2", 9, "Sur Poniente", 2, 36, nullptr},
        {"new record, existing key typed", "", 1, "Norte Centro", 1, 36, nullptr},
        {"new record, free key typed", "", 7, "Oriente", 7, 35, nullptr},
        {"record deleted meanwhile is inserted again", "5", 0, "Bajío", 5, 35, nullptr},
        {"no key at all", "", 0, "Sin clave", 0, 0, "Para registrar un nuevo Sucursal oprima el botón Nuevo"},
        {"blank description", "1", 0, "   ", 0, 0, "Falta la descripción"},
        {"new record, the highest key a next key can follow", "", 2147483646, "Tope", 2147483646, 35, nullptr},
        {"new record, key above it", "", 2147483647, "Fuera", 0, 0, "La clave no puede ser mayor que 2147483646"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dosSucursales();
        // SetUp sets mark once per test, but this loop writes audit rows in several cases. Moving
        // it to the current highest event makes auditRows() return this case's rows alone;
        // COALESCE gives 0 when the trail is empty.
        mark = scalar(QStringLiteral("SELECT COALESCE(MAX(NumEvento), 0) FROM Bitacora")).toInt();
        boxes.messages.clear();
        // A new controller for each case keeps the panel and list of the previous one out, and it
        // is opened after the rows were reset because OpenData reads them.
        CatalogueController ctl(sucursalesDef(), env());
        ASSERT_TRUE(ctl.OpenData());
        // The panel is filled after OpenData, which shows the first record and would overwrite
        // these values if it ran later.
        ctl.panel().claveLabel = QString::fromLatin1(c.label);
        ctl.panel().claveEdit = c.edit;
        // The descriptions hold accented letters such as the one in "Bajío", so they are decoded
        // as UTF-8; the labels are plain digits, for which Latin-1 is enough.
        ctl.setValor(QStringLiteral("DescripcionSucursal"), QString::fromUtf8(c.descripcion));
        ctl.setValor(QStringLiteral("DescripcionSucursalCorta"), QStringLiteral("X"));

        EXPECT_EQ(ctl.Guardar(), c.savedKey != 0);
        if (c.savedKey != 0) {
            EXPECT_EQ(sucursal(c.savedKey), QString::fromUtf8(c.descripcion));
            // Exactly one audit row is expected, naming the key that was really written. The extra
            // parentheses keep the macro from splitting the braced list at its commas.
            EXPECT_EQ(auditRows(), (QList<std::pair<int, QString>>{{c.concepto, QStringLiteral("Clave: %1").arg(c.savedKey)}}));
            EXPECT_EQ(statusText, QStringLiteral("Se actualizarón los datos"));
            EXPECT_TRUE(boxes.messages.isEmpty());
            // The list shows the saved record under its key.
            bool listed = false;
            // Column 0 of a list row is the key and column 1 the description. The flag stays false
            // when the key is not listed at all, so a missing row fails just as a stale one does.
            for (const QVariantList& row : ctl.rows())
                if (row[0].toInt() == c.savedKey)
                    listed = row[1].toString() == QString::fromUtf8(c.descripcion);
            EXPECT_TRUE(listed);
            // Concept 35 is an insert, which adds to the two starting branches; an update leaves
            // their number alone.
            EXPECT_EQ(count(QStringLiteral("Sucursales")), c.concepto == 35 ? 3 : 2);
        } else {
            // The size is asserted, not just expected, because the next lines index the first
            // message.
            ASSERT_EQ(boxes.messages.size(), 1);
            EXPECT_EQ(boxes.messages[0].text, QString::fromUtf8(c.message));
            EXPECT_EQ(boxes.messages[0].icon, ui::MsgIcon::Information);
            EXPECT_TRUE(auditRows().isEmpty());
            EXPECT_EQ(sucursal(1), QStringLiteral("Norte"));
            EXPECT_EQ(count(QStringLiteral("Sucursales")), 2);
        }
    }
}

// The key is resolved as in a save, label before edit, and then looked up. Only a row that exists
// leads to the question, so key 99 gets a plain notice, and only a Yes removes the row and writes
// an audit row.
TEST_F(CatalogueTest, DeleteFindsTheKeyThenAsksWithNoAsDefault)
{
    struct Case {
        const char* name;
        const char* label;
        int edit;
        ui::MsgAnswer answer;
        bool deleted;
        const char* message;   // the first box shown
    };
    // The first two cases have a Yes waiting, so what stops the deletion there is the missing key
    // and not the answer.
    const Case cases[] = {
        {"no key", "", 0, ui::MsgAnswer::Yes, false, "Seleccione el sucursal que desea suprimir"},
        {"missing key: no confirmation", "", 99, ui::MsgAnswer::Yes, false, "El sucursal ya ha sido suprimido o no existe"},
        {"answered No", "2", 1, ui::MsgAnswer::No, false, "¿Desea suprimir este registro de la DB?"},
        {"answered Yes: the label's key goes", "2", 1, ui::MsgAnswer::Yes, true, "¿Desea suprimir este registro de la DB?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dosSucursales();
        mark = scalar(QStringLiteral("SELECT COALESCE(MAX(NumEvento), 0) FROM Bitacora")).toInt();
        boxes.messages.clear();
        // The answer is queued before Suprimir runs, since the confirmation is answered inside
        // that call.
        boxes.answers = {c.answer};
        CatalogueController ctl(sucursalesDef(), env());
        ASSERT_TRUE(ctl.OpenData());
        // Branch 2 is made the current record first; label and edit are then replaced by the
        // values of the case.
        ASSERT_TRUE(ctl.BuscaReg(2));
        ctl.panel().claveLabel = QString::fromLatin1(c.label);
        ctl.panel().claveEdit = c.edit;

        EXPECT_EQ(ctl.Suprimir(), c.deleted);
        ASSERT_FALSE(boxes.messages.isEmpty());
        EXPECT_EQ(boxes.messages[0].text, QString::fromUtf8(c.message));
        // Among these messages only the question starts with "¿", so the text itself tells whether
        // the box had to be a confirmation.
        EXPECT_EQ(boxes.messages[0].confirmation, QString::fromUtf8(c.message).startsWith(QStringLiteral("¿")));
        EXPECT_EQ(count(QStringLiteral("Sucursales"), QStringLiteral("ClaveSucursal = 2")), c.deleted ? 0 : 1);
        // Branch 1 survives every case, also the last two, where the edit holds 1: the label's 2
        // is the key acted on.
        EXPECT_EQ(count(QStringLiteral("Sucursales"), QStringLiteral("ClaveSucursal = 1")), 1);
        if (c.deleted) {
            EXPECT_EQ(auditRows(), (QList<std::pair<int, QString>>{{37, QStringLiteral("Clave: 2")}}));
            EXPECT_EQ(statusText, QStringLiteral("¡Se suprimió el sucursal de la DB!"));
            // The row is gone from the list and the remaining one is shown.
            ASSERT_EQ(ctl.rows().size(), 1u);
            // With branch 2 deleted, the panel must move to the neighbour; a label still at "2"
            // would make the next save insert the deleted record again.
            EXPECT_EQ(ctl.panel().claveLabel, QStringLiteral("1"));
            EXPECT_EQ(ctl.valor(QStringLiteral("DescripcionSucursal")).toString(), QStringLiteral("Norte"));
        } else {
            EXPECT_TRUE(auditRows().isEmpty());
            EXPECT_EQ(ctl.rows().size(), 2u);
        }
    }
}

// With no other row to move to, the panel keeps label "4" and its text. Guardar takes that key, no
// longer finds it in the table and so inserts instead of updating.
TEST_F(CatalogueTest, DeletingTheOnlyRowKeepsThePanelAndSavingInsertsItAgain)
{
    exec(QStringLiteral("DELETE FROM Sucursales"));
    exec(QStringLiteral("INSERT INTO Sucursales (ClaveSucursal, DescripcionSucursal) VALUES (4, 'Única')"));
    CatalogueController ctl(sucursalesDef(), env());
    ASSERT_TRUE(ctl.OpenData());
    boxes.answers = {ui::MsgAnswer::Yes};
    ASSERT_TRUE(ctl.Suprimir());
    EXPECT_TRUE(ctl.rows().empty());
    EXPECT_EQ(ctl.panel().claveLabel, QStringLiteral("4"));
    EXPECT_EQ(ctl.valor(QStringLiteral("DescripcionSucursal")).toString(), QStringLiteral("Única"));
    ASSERT_TRUE(ctl.Guardar());
    EXPECT_EQ(sucursal(4), QStringLiteral("Única"));
    // The order matters: auditRows() sorts by event number, so the deletion (37) must come before
    // the insert (35).
    EXPECT_EQ(auditRows(), (QList<std::pair<int, QString>>{{37, QStringLiteral("Clave: 4")}, {35, QStringLiteral("Clave: 4")}}));
}

// Follows one position through its life in the panel: shown, replaced by a blank new record,
// inserted, then updated. The spaces around the description and the four decimals of the salary
// must come back from the table unchanged.
TEST_F(CatalogueTest, PositionsKeepTheSalaryAndTheDescriptionAsTyped)
{
    exec(QStringLiteral("DELETE FROM Puestos"));
    exec(QStringLiteral("INSERT INTO Puestos (ClavePuesto, DescripcionPuesto, SalarioDiario) VALUES (3, 'Chofer', 250.5)"));
    CatalogueController ctl(puestosDef(), env());
    ASSERT_TRUE(ctl.OpenData());
    EXPECT_DOUBLE_EQ(ctl.valor(QStringLiteral("SalarioDiario")).toDouble(), 250.5);

    ctl.Nuevo();
    // The proposal is the highest key plus one, here 3 + 1 = 4. The label is emptied at the same
    // time, otherwise the save would still act on position 3.
    EXPECT_EQ(ctl.panel().claveEdit, 4);
    EXPECT_TRUE(ctl.panel().claveLabel.isEmpty());
    EXPECT_TRUE(ctl.valor(QStringLiteral("DescripcionPuesto")).toString().isEmpty());
    EXPECT_DOUBLE_EQ(ctl.valor(QStringLiteral("SalarioDiario")).toDouble(), 0.0);
    EXPECT_EQ(statusText, QStringLiteral("Editando nuevo registro"));
    ctl.setValor(QStringLiteral("DescripcionPuesto"), QStringLiteral("  Gerente de Planta "));
    ctl.setValor(QStringLiteral("SalarioDiario"), 1234.5678);
    ASSERT_TRUE(ctl.Guardar());
    EXPECT_EQ(scalar(QStringLiteral("SELECT DescripcionPuesto FROM Puestos WHERE ClavePuesto = 4")).toString(),
              QStringLiteral("  Gerente de Planta "));
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT SalarioDiario FROM Puestos WHERE ClavePuesto = 4")).toDouble(), 1234.5678);
    EXPECT_EQ(ctl.panel().claveLabel, QStringLiteral("4"));   // the new row is shown
    // current() is an index into rows(), not a key, so the key is read from column 0 of that row.
    EXPECT_EQ(ctl.rows()[ctl.current()][0].toInt(), 4);

    // An update rewrites the row of the list in place.
    ctl.setValor(QStringLiteral("SalarioDiario"), 300.0);
    // The first save put "4" in the label, so this second one finds its row and takes the update
    // path.
    ASSERT_TRUE(ctl.Guardar());
    EXPECT_DOUBLE_EQ(ctl.rows()[ctl.current()][3].toDouble(), 300.0);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT SalarioDiario FROM Puestos WHERE ClavePuesto = 4")).toDouble(), 300.0);
    // Positions have their own concepts, 32 for the insert and 33 for the update, where branches
    // use 35 and 36.
    EXPECT_EQ(auditRows(), (QList<std::pair<int, QString>>{{32, QStringLiteral("Clave: 4")}, {33, QStringLiteral("Clave: 4")}}));
}

// One text that is too long makes both kinds of write fail: with an empty label and key 8 the
// insert, with label "3" the update. Table, list and audit trail must all stay as they were.
TEST_F(CatalogueTest, AFailedWriteIsLoggedRolledBackAndShownWithoutAuditRow)
{
    struct Case {
        const char* name;
        const char* label;
        int edit;
        const char* message;
        const char* logLine;
    };
    // The log lines are compared as fragments, without the time in front or the text after the
    // last bar. They differ between the cases, so the first case's line cannot satisfy the second
    // although the log keeps growing.
    const Case cases[] = {
        {"insert", "", 8, "Error al añadir el puesto, consulte la bitácora", "|Puestos|Error al actualizar el Puesto en la DB|Error: |"},
        {"update", "3", 3, "Error al modificar el puesto, consulte la bitácora", "|Puestos|Error al modificar el puesto en la DB|Error: |"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM Puestos"));
        exec(QStringLiteral("INSERT INTO Puestos (ClavePuesto, DescripcionPuesto) VALUES (3, 'Chofer')"));
        mark = scalar(QStringLiteral("SELECT COALESCE(MAX(NumEvento), 0) FROM Bitacora")).toInt();
        boxes.messages.clear();
        CatalogueController ctl(puestosDef(), env());
        ASSERT_TRUE(ctl.OpenData());
        ctl.panel().claveLabel = QString::fromLatin1(c.label);
        ctl.panel().claveEdit = c.edit;
        ctl.setValor(QStringLiteral("DescripcionPuesto"), QString(101, QLatin1Char('x')));   // longer than the column
        EXPECT_FALSE(ctl.Guardar());
        ASSERT_EQ(boxes.messages.size(), 1);
        EXPECT_EQ(boxes.messages[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(boxes.messages[0].caption, QStringLiteral("Tarvex"));
        EXPECT_EQ(boxes.messages[0].icon, ui::MsgIcon::Error);
        EXPECT_TRUE(logText().contains(QString::fromUtf8(c.logLine)));
        EXPECT_TRUE(auditRows().isEmpty());
        EXPECT_EQ(scalar(QStringLiteral("SELECT DescripcionPuesto FROM Puestos WHERE ClavePuesto = 3")).toString(), QStringLiteral("Chofer"));
        EXPECT_EQ(count(QStringLiteral("Puestos")), 1);
        // The list must not run ahead of the database: it still shows the stored text and not the
        // 101 characters left in the panel.
        EXPECT_EQ(ctl.rows()[0][1].toString(), QStringLiteral("Chofer"));
        // The connection is free for the next write: nothing was left open.
        ctl.setValor(QStringLiteral("DescripcionPuesto"), QStringLiteral("Chofer"));
        // In the insert case this save adds position 8, which is why each pass begins by emptying
        // the table.
        EXPECT_TRUE(ctl.Guardar());
    }
}

// Tells two situations apart that both yield no highest key: an empty table, where 1 is a valid
// proposal, and a failed read, where the edit must end at 0.
TEST_F(CatalogueTest, AnEmptyTableProposesOneAndAFailedHighestKeyProposesNothing)
{
    exec(QStringLiteral("DELETE FROM CentrosDeCosto"));
    CatalogueController ctl(centrosDeCostoDef(), env());
    ASSERT_TRUE(ctl.abrir());
    EXPECT_TRUE(ctl.rows().empty());
    ctl.RefreshData();   // nothing to show: the panel stays blank
    EXPECT_TRUE(ctl.panel().claveLabel.isEmpty());
    EXPECT_EQ(ctl.panel().claveEdit, 0);
    ctl.Nuevo();
    EXPECT_EQ(ctl.panel().claveEdit, 1);
    EXPECT_TRUE(ctl.valor(QStringLiteral("DescripcionCentroDeCosto")).toString().isEmpty());
    EXPECT_TRUE(boxes.messages.isEmpty());

    // The highest key cannot be read: the user is told and no key is proposed,
    // so the save that follows writes nothing (never a row under -1).
    conn->close();
    ctl.Nuevo();
    ASSERT_EQ(boxes.messages.size(), 1);
    EXPECT_EQ(boxes.messages[0].text, QStringLiteral("No se pudo obtener la nueva clave, consulte la bitácora"));
    EXPECT_EQ(boxes.messages[0].icon, ui::MsgIcon::Error);
    // The earlier Nuevo left 1 here, so 0 proves that the failed read cleared the old proposal.
    EXPECT_EQ(ctl.panel().claveEdit, 0);
    EXPECT_TRUE(logText().contains(QStringLiteral("|Centros De Costo|Error al leer la tabla CentrosDeCosto|Error: |")));
    // The connection is restored and a description filled in, so the refusal below can come only
    // from the missing key.
    ASSERT_TRUE(conn->ConnectDB());
    ctl.setValor(QStringLiteral("DescripcionCentroDeCosto"), QStringLiteral("Planta"));
    EXPECT_FALSE(ctl.Guardar());
    // The box of the failed Nuevo is still first in the list, hence last().
    EXPECT_EQ(boxes.messages.last().text, QStringLiteral("Para registrar un nuevo Centro de Costo oprima el botón Nuevo"));
    EXPECT_EQ(count(QStringLiteral("CentrosDeCosto")), 0);
    EXPECT_TRUE(auditRows().isEmpty());
}

// Checks both sides of the limit: 2147483645 + 1 is still a usable key, 2147483646 + 1 is one that
// Guardar refuses, and 2147483647 + 1 would not fit in an int.
TEST_F(CatalogueTest, AHighestKeyAtTheIntegerLimitProposesNothingAndIsLogged)
{
    struct Case {
        const char* name;
        int mayor;
        int propuesta;   // 0: none, with the message and the log line
    };
    const Case cases[] = {
        {"one below the limit", 2147483645, 2147483646},
        {"the highest key a record may take", 2147483646, 0},
        {"the integer limit", 2147483647, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dosSucursales();
        exec(QStringLiteral("INSERT INTO Sucursales (ClaveSucursal, DescripcionSucursal, DescripcionSucursalCorta) "
                            "VALUES (?, 'Alta', 'A')"),
             {c.mayor});
        boxes.messages.clear();
        CatalogueController ctl(sucursalesDef(), env());
        ASSERT_TRUE(ctl.OpenData());
        // The log accumulates over the cases. Its length before Nuevo lets the check below search
        // only what this call added.
        const QString antes = logText();
        ctl.Nuevo();
        if (c.propuesta) {
            EXPECT_EQ(ctl.panel().claveEdit, c.propuesta);
            EXPECT_TRUE(boxes.messages.isEmpty());
            continue;
        }
        EXPECT_EQ(ctl.panel().claveEdit, 0);
        ASSERT_EQ(boxes.messages.size(), 1);
        EXPECT_EQ(boxes.messages[0].text, QStringLiteral("No se pudo obtener la nueva clave, consulte la bitácora"));
        EXPECT_TRUE(logText().mid(antes.size()).contains(
            QStringLiteral("La clave más alta (%1) no admite una clave siguiente").arg(c.mayor)));
    }
}

// The replaced connectDB reports success without opening anything; the one from env() would
// reconnect and undo the close. The failure therefore shows up only when the list is read. It goes
// to the log and to the return value, not to a message box.
TEST_F(CatalogueTest, AFailedListReadAtOpeningWritesBothLinesAndListsNothing)
{
    CatalogueEnv e = env();
    e.connectDB = [] { return true; };   // the connection is believed open but is not
    CatalogueController ctl(puestosDef(), e);
    conn->close();
    EXPECT_FALSE(ctl.abrir());
    EXPECT_TRUE(ctl.rows().empty());
    const QString text = logText();
    EXPECT_TRUE(text.contains(QStringLiteral("2026/12/17 09:00:00|Tarvex|Error al leer la tabla de Puestos|Error: |")));
    // The second line ends straight after its text, with no error part, unlike the one for the
    // failed read.
    EXPECT_TRUE(text.contains(QStringLiteral("2026/12/17 09:00:00|Tarvex|Error al abrir la tabla de Puestos\r\n")));
    EXPECT_TRUE(boxes.messages.isEmpty());
}

// A time left empty is stored as midnight, as these columns always held it;
// it is never a missing value the database would refuse.
TEST_F(CatalogueTest, AnEmptyTimeIsStoredAsMidnight)
{
    // NOT NULL is what gives the test its force: a time passed on as a missing value would make
    // the insert fail.
    exec(QStringLiteral("RECREATE TABLE T_Hora (Clave INTEGER NOT NULL, Hora TIME NOT NULL)"));
    // The definition is built by hand with a single time field, so the test depends on no real
    // catalogue table.
    catalogue::CatalogueDef d;
    d.table = QStringLiteral("T_Hora");
    d.keyColumn = QStringLiteral("Clave");
    catalogue::CatalogueField f;
    f.column = QStringLiteral("Hora");
    f.kind = catalogue::FieldKind::Time;
    d.fields << f;
    catalogue::CatalogueController c(d, env());
    // Insert is called directly, without opening the list or setting the field, so the value is
    // still empty when it is written.
    EXPECT_TRUE(c.Insert(1)) << boxes.texts().join(QLatin1Char('|')).toStdString();
    // QTime(0, 0) is a valid time and differs from a null QTime, so a NULL read back would not
    // pass as midnight.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Hora FROM T_Hora WHERE Clave = 1")).toTime(), QTime(0, 0));
}
