/*
 * Runs the template store, the print commands, the text log and the query copy of Dataset against
 * a real test database and temporary folders. ActualizaReporte takes a template file into the
 * Reportes table, TraeReporte writes the stored bytes out as a Temp file and returns its path, and
 * ReportCommands prints from that or from its built-in template. Fixture joins these parts and
 * swaps windows, dialogs and the clock for recorders, so results are read back from string lists.
 * The database is shared between tests, so each one that uses it starts by emptying the table.
 */
#include "platform/report/commands.h"
#include "platform/ui/recording_seams.h"
#include "report_fixtures.h"
#include "tests/support/files.h"
#include "tests/support/testdb.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>

using namespace tarvex;
using namespace tarvex::report;
using namespace tarvex::report::test;

namespace {

// The title shows which template was printed. With the data that Fixture supplies, the title
// "Propia" comes out as "Propia ACME" in the page header and "Ana" in the single data row.
QByteArray simpleTemplate(const QString& title)
{
    return QStringLiteral(R"(<TarvexReport version="1" page="A4">
  <PageHeader height="8"><Text left="0" top="0" width="150" height="8">%1 [Empresa]</Text></PageHeader>
  <MasterData dataset="frxDBDataset" height="5"><Text left="0" top="0" width="80" height="5">[Nombre]</Text></MasterData>
</TarvexReport>)")
        .arg(title)
        .toUtf8();
}

// Returns the full path, so that a call can be passed straight to ActualizaReporte, which expects
// a path and not the bytes.
QString writeFile(const QString& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(folder).filePath(name);
    // The qualified name is needed: inside this function the plain name finds the three-argument
    // version and lookup stops there.
    tarvex::test::writeFile(path, bytes);
    return path;
}

using tarvex::test::readFile;

// Everything a store and its commands need, on the binary's shared database.
struct Fixture {
    // A reference to the one session of the whole binary, so rows written through it outlive this
    // object.
    db::Session& session = tarvex::test::TestDatabase::shared().session();
    QString folder = tarvex::test::tempDir(QStringLiteral("programa"));
    QStringList log;
    ui::RecordingMessageBoxes boxes;
    ui::RecordingFileDialogs dialogs;
    ui::FixedClock clock;
    // Members are initialised in the order they are declared. The store takes the session, folder,
    // boxes and clock, and its callback writes to the log, so this must stay below all of them.
    ReportStore store{session, folder, [this](const QString& l) { log << l; }, boxes, clock};
    QStringList previews;   // the first page's texts of every preview shown

    // Clears rows left by an earlier test; otherwise the row counts and the "no template" checks
    // would depend on the test order.
    Fixture() { session.exec(QStringLiteral("DELETE FROM Reportes")); }

    // The data and preview hooks are overwritten here, so from the caller's hooks only others,
    // such as design, take effect. The result holds references and callbacks into this Fixture and
    // must not outlive it.
    std::unique_ptr<ReportCommands> commands(int key, const QByteArray& builtin, ReportHooks extra = {})
    {
        ReportHooks h = std::move(extra);
        h.data = [] {
            ReportData d;
            Dataset ds(QStringLiteral("frxDBDataset"), {QStringLiteral("Nombre")});
            ds.addRow({QStringLiteral("Ana")});
            d.addDataset(ds);
            d.setVariable(QStringLiteral("Empresa"), QStringLiteral("ACME"));
            return d;
        };
        // Joins the texts of the first page with "|", giving for example "Interna ACME|Ana". With
        // no pages, value(0) yields an empty page and an empty string is recorded instead of an
        // index failure.
        h.preview = [this](const RenderedReport& r, const QString&) {
            QStringList texts;
            for (const auto& it : r.pages.value(0).items)
                texts << it.text;
            previews << texts.join(u'|');
        };
        return std::make_unique<ReportCommands>(store, key, builtin, QStringLiteral("Prueba"), boxes, dialogs,
                                                [this](const QString& l) { log << l; }, clock, std::move(h));
    }

    // Counting the rows, and not just looking for one, tells a replaced template from a second row
    // added under the same key.
    qint64 rows(int key)
    {
        return session.scalar(QStringLiteral("SELECT COUNT(*) FROM Reportes WHERE ClaveReporte = ?"), {key}).toLongLong();
    }
};

} // namespace

TEST(ReportStore, RoundTripReplaceAndDelete)
{
    Fixture f;
    // The dash in the file name is the minus sign of the key: "Temp" followed by -7 gives
    // Temp-7.fr3.
    EXPECT_EQ(ReportStore::templateFileName(f.folder, -7), QDir(f.folder).filePath(QStringLiteral("Temp-7.fr3")));
    EXPECT_EQ(f.store.TraeReporte(-7), QString());

    const QByteArray a = simpleTemplate(QStringLiteral("Primera"));
    // The two leading blanks check that the path is trimmed before the file is opened.
    ASSERT_TRUE(f.store.ActualizaReporte(-7, QStringLiteral("  ") + writeFile(f.folder, QStringLiteral("a.fr3"), a)));
    QString name = f.store.TraeReporte(-7);
    EXPECT_EQ(name, QDir(f.folder).filePath(QStringLiteral("Temp-7.fr3")));
    EXPECT_EQ(readFile(name), a);

    const QByteArray b = simpleTemplate(QStringLiteral("Segunda"));
    ASSERT_TRUE(f.store.ActualizaReporte(-7, writeFile(f.folder, QStringLiteral("b.fr3"), b)));
    EXPECT_EQ(f.rows(-7), 1);   // replaced, not added
    EXPECT_EQ(readFile(f.store.TraeReporte(-7)), b);

    // Key 0 means no template for both operations.
    EXPECT_TRUE(f.store.ActualizaReporte(0, writeFile(f.folder, QStringLiteral("c.fr3"), a)));
    // Storing under key 0 reports success although no row is written, so callers can't take true
    // as proof that something was stored.
    EXPECT_EQ(f.rows(0), 0);
    EXPECT_EQ(f.store.TraeReporte(0), QString());

    // A path that is blank after trimming is the request to delete the stored template, and it
    // also returns true.
    ASSERT_TRUE(f.store.ActualizaReporte(-7, QStringLiteral("   ")));
    EXPECT_EQ(f.rows(-7), 0);
    EXPECT_EQ(f.store.TraeReporte(-7), QString());
    EXPECT_TRUE(f.log.isEmpty());
    EXPECT_TRUE(f.boxes.messages.isEmpty());
}

TEST(ReportStore, NullTemplateNeverHandsBackAStaleFile)
{
    Fixture f;
    // Planted under the very name TraeReporte uses for key -9, so a lookup that only checked
    // whether the file exists would return this old design.
    const QString stale = writeFile(f.folder, QStringLiteral("Temp-9.fr3"), simpleTemplate(QStringLiteral("Vieja")));
    // Inserted with SQL because the case needs a row that exists but holds NULL, which differs
    // from having no row at all.
    ASSERT_TRUE(f.session.exec(QStringLiteral("INSERT INTO Reportes (ClaveReporte, Reporte) VALUES (?, NULL)"), {-9}));
    EXPECT_EQ(f.store.TraeReporte(-9), QString());
    EXPECT_FALSE(QFile::exists(stale));
}

TEST(ReportStore, WriteFailureIsLoggedShownAndKeepsThePreviousTemplate)
{
    Fixture f;
    const QByteArray a = simpleTemplate(QStringLiteral("Buena"));
    ASSERT_TRUE(f.store.ActualizaReporte(-4, writeFile(f.folder, QStringLiteral("a.fr3"), a)));
    // The source file does not exist, so the update fails after a good template was stored under
    // the same key.
    EXPECT_FALSE(f.store.ActualizaReporte(-4, QDir(f.folder).filePath(QStringLiteral("no-existe.fr3"))));
    ASSERT_EQ(f.log.size(), 1);
    // Only the start is compared: the time from the fixed clock, the operation and the error mark.
    // The text after that is left open.
    EXPECT_TRUE(f.log[0].startsWith(QStringLiteral("2026/12/17 09:00:00|Actualizar Reporte|Error: |"))) << f.log[0].toStdString();
    ASSERT_EQ(f.boxes.messages.size(), 1);
    EXPECT_TRUE(f.boxes.messages[0].text.startsWith(QStringLiteral("Error al actualizar los datos \r\r")));
    EXPECT_EQ(f.boxes.messages[0].icon, ui::MsgIcon::Error);
    // TraeReporte fetches the template again, so this shows that the failed update left the stored
    // bytes alone.
    EXPECT_EQ(readFile(f.store.TraeReporte(-4)), a);
}

TEST(ReportStore, MissingTableIsReportedNotHidden)
{
    // A database of its own, because dropping the table in the shared one would break the other
    // tests.
    auto db = tarvex::test::TestDatabase::create(QStringLiteral("sin_reportes"));
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->session().exec(QStringLiteral("DROP TABLE Reportes")));
    QStringList log;
    ui::RecordingMessageBoxes boxes;
    ui::FixedClock clock;
    ReportStore store(db->session(), tarvex::test::tempDir(), [&](const QString& l) { log << l; }, boxes, clock);
    EXPECT_FALSE(store.ActualizaReporte(-2, QString()));
    EXPECT_EQ(log, QStringList{QStringLiteral("2026/12/17 09:00:00|Error: ¡En el tarvex a la tabla de reportes!")});
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Error: ¡En el tarvex a la tabla de reportes!")});
    QString err;
    // An empty path alone is ambiguous, as it also means that no template is stored. The error
    // text is what marks a failed read.
    EXPECT_EQ(store.TraeReporte(-2, &err), QString());
    EXPECT_FALSE(err.isEmpty());

    // A command that cannot read the store says so and shows no preview.
    ui::RecordingFileDialogs dialogs;
    int previews = 0;
    ReportHooks hooks;
    hooks.preview = [&](const RenderedReport&, const QString&) { ++previews; };
    // The built-in template is valid, so the missing preview below shows that a failed read stops
    // the command and does not fall back to it, unlike a stored template that can't be parsed.
    ReportCommands cmd(store, -2, simpleTemplate(QStringLiteral("Interna")), QStringLiteral("X"), boxes, dialogs,
                       [&](const QString& l) { log << l; }, clock, hooks);
    // The failed update above already left a log line and a box; clearing both lets the checks
    // below count only what imprimir adds.
    log.clear();
    boxes.messages.clear();
    EXPECT_FALSE(cmd.imprimir());
    EXPECT_EQ(previews, 0);
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("2026/12/17 09:00:00|Reportes|Error al leer el reporte -2|Error: |")));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Error al leer el reporte, consulte la bitácora")});
}

TEST(PrintCommands, ArchivoThenImprimirPrintsWithTheChosenFileAndOriginalRestores)
{
    Fixture f;
    auto cmd = f.commands(-7, simpleTemplate(QStringLiteral("Interna")));

    // Cancelled dialog: the plain message, nothing stored.
    cmd->archivo();
    // No answer has been queued for the file dialog, which then behaves as cancelled.
    EXPECT_EQ(f.boxes.texts(), QStringList{QStringLiteral("Seleccione un archivo válido")});
    EXPECT_EQ(f.rows(-7), 0);

    f.dialogs.answers.push_back(writeFile(f.folder, QStringLiteral("propia.fr3"), simpleTemplate(QStringLiteral("Propia"))));
    cmd->archivo();
    // The cancelled dialog was recorded too, so the one that returned a file is at index 1.
    ASSERT_EQ(f.dialogs.dialogs.size(), 2);
    EXPECT_EQ(f.dialogs.dialogs[1].filter, QStringLiteral("*.fr3|*.fr3"));
    EXPECT_EQ(f.dialogs.dialogs[1].folder, QDir(f.folder).filePath(QStringLiteral("Reportes")));
    EXPECT_EQ(f.rows(-7), 1);

    ASSERT_TRUE(cmd->imprimir());
    EXPECT_EQ(f.previews.last(), QStringLiteral("Propia ACME|Ana"));

    // "Original": a new window prints the built-in template again; the open
    // one keeps what it loaded.
    cmd->original();
    EXPECT_EQ(f.rows(-7), 0);
    ASSERT_TRUE(cmd->imprimir());
    EXPECT_EQ(f.previews.last(), QStringLiteral("Propia ACME|Ana"));
    // A second object with the same key has loaded nothing yet, so it finds the row gone and uses
    // its built-in template.
    auto fresh = f.commands(-7, simpleTemplate(QStringLiteral("Interna")));
    ASSERT_TRUE(fresh->imprimir());
    EXPECT_EQ(f.previews.last(), QStringLiteral("Interna ACME|Ana"));

    // "Original" on a key without a stored template is harmless.
    fresh->original();
    // The single box is still the one from the cancelled dialog at the start; neither call to
    // original showed another.
    EXPECT_EQ(f.boxes.messages.size(), 1);
    EXPECT_TRUE(f.log.isEmpty());
}

TEST(PrintCommands, StoredTemplateNotOursFallsBackToTheBuiltInWithOneLogLine)
{
    Fixture f;
    // Three ways to be unusable: XML with another root, bytes that aren't XML, and the right root
    // with an element the parser doesn't know.
    const QStringList foreign = {
        QStringLiteral("<?xml version=\"1.0\"?><OtherReport Version=\"5\"><Page/></OtherReport>"),
        QStringLiteral("\x01\x02 binario"),
        QStringLiteral("<TarvexReport version=\"1\"><MasterData height=\"5\"><Script/></MasterData></TarvexReport>"),
    };
    for (const QString& content : foreign) {
        f.log.clear();
        // Storing succeeds for all three, so the content is judged when a command loads it and not
        // when it is saved.
        ASSERT_TRUE(f.store.ActualizaReporte(-5, writeFile(f.folder, QStringLiteral("ajena.fr3"), content.toUtf8())));
        auto cmd = f.commands(-5, simpleTemplate(QStringLiteral("Interna")));
        ASSERT_TRUE(cmd->imprimir());
        EXPECT_EQ(f.previews.last(), QStringLiteral("Interna ACME|Ana"));
        ASSERT_EQ(f.log.size(), 1) << content.toStdString();
        EXPECT_TRUE(f.log[0].startsWith(QStringLiteral("2026/12/17 09:00:00|Reportes|Plantilla guardada -5 no válida")));
        EXPECT_TRUE(f.log[0].contains(QStringLiteral("La plantilla no es un reporte válido de Tarvex")));
        // The fallback shows up in the log only; the user gets the built-in report without a
        // message.
        EXPECT_TRUE(f.boxes.messages.isEmpty());
    }
}

TEST(PrintCommands, DisenarAsksBeforeStoringAndSharedKeysSeeTheStoredDesign)
{
    Fixture f;
    QStringList designed;
    ReportHooks hooks;
    // The hook stands in for the designer and edits the text in place. On the second call the text
    // already says "Editada", so the replacement finds nothing and that design is what gets
    // stored.
    hooks.design = [&](QByteArray& text, const ReportData& data, const QString&) {
        designed << QString::fromUtf8(text);
        EXPECT_NE(data.dataset(QStringLiteral("frxDBDataset")), nullptr);
        text.replace("Interna", "Editada");
    };
    auto punches = f.commands(-9, simpleTemplate(QStringLiteral("Interna")), hooks);

    // "No": nothing stored, but this window keeps the edited template.
    punches->disenar();
    ASSERT_EQ(f.boxes.messages.size(), 1);
    EXPECT_TRUE(f.boxes.messages[0].confirmation);
    EXPECT_EQ(f.boxes.messages[0].text, QStringLiteral("¿Desea guardar los cambios?"));
    EXPECT_EQ(f.boxes.messages[0].icon, ui::MsgIcon::Information);
    EXPECT_EQ(f.rows(-9), 0);
    ASSERT_TRUE(punches->imprimir());
    EXPECT_EQ(f.previews.last(), QStringLiteral("Editada ACME|Ana"));

    // "Yes": the design goes to Temp-9.fr3 and into the store; a second
    // window with the same key prints it.
    f.boxes.answers.push_back(ui::MsgAnswer::Yes);
    punches->disenar();
    EXPECT_EQ(f.rows(-9), 1);
    EXPECT_TRUE(QFile::exists(QDir(f.folder).filePath(QStringLiteral("Temp-9.fr3"))));
    // The built-in title differs on purpose: "Editada" can then only have come from the store.
    auto photos = f.commands(-9, simpleTemplate(QStringLiteral("Otra interna")));
    ASSERT_TRUE(photos->imprimir());
    EXPECT_EQ(f.previews.last(), QStringLiteral("Editada ACME|Ana"));
    EXPECT_TRUE(f.log.isEmpty());
}

TEST(PrintCommands, DisenarNeverStoresATemplateThatWouldNotLoad)
{
    Fixture f;
    ReportHooks hooks;
    // The root element is left open, so the edited text fails as XML.
    hooks.design = [](QByteArray& text, const ReportData&, const QString&) { text = "<TarvexReport version=\"1\">"; };
    auto cmd = f.commands(-13, simpleTemplate(QStringLiteral("Interna")), hooks);
    f.boxes.answers.push_back(ui::MsgAnswer::Yes);
    cmd->disenar();
    EXPECT_EQ(f.rows(-13), 0);
    // The question comes first and the parse error second, so even a "Yes" does not get the broken
    // text stored.
    ASSERT_EQ(f.boxes.messages.size(), 2);
    EXPECT_TRUE(f.boxes.messages[1].text.startsWith(QStringLiteral("La plantilla no es un reporte válido de Tarvex")));
    ASSERT_TRUE(cmd->imprimir());   // the window keeps its last good template
    EXPECT_EQ(f.previews.last(), QStringLiteral("Interna ACME|Ana"));
}

TEST(ReportStore, TextLogLineWritesToTheProgramsLog)
{
    const QString folder = tarvex::test::tempDir(QStringLiteral("bitacora"));
    TextLog log(folder);
    textLogLine(log)(QStringLiteral("2026/12/17 09:00:00|Reportes|x|Error: |y"));
    QFile f(log.mainFile());
    // Opened without the Text flag, so the line ending is compared as the raw bytes \r\n.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("2026/12/17 09:00:00|Reportes|x|Error: |y\r\n"));
}

TEST(ReportData, DatasetCopiesQueryRowsWithPicturesAndDates)
{
    db::Session& s = tarvex::test::TestDatabase::shared().session();
    ASSERT_TRUE(s.exec(QStringLiteral("DELETE FROM Reportes")));
    const QByteArray jpeg = jpegOf(Qt::green);
    ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO Reportes (ClaveReporte, Reporte) VALUES (?, ?)"), {-1, jpeg}));
    ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO Reportes (ClaveReporte, Reporte) VALUES (?, NULL)"), {-2}));
    QSqlQuery q = s.query();
    // Descending order puts key -1, with the picture, in row 0 and key -2, with NULL, in row 1.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT ClaveReporte AS Clave, Reporte AS Foto, CAST('2026-03-09' AS DATE) AS Fecha "
                                      "FROM Reportes ORDER BY ClaveReporte DESC")));
    const Dataset d = Dataset::fromQuery(QStringLiteral("frxDBDataset"), q);
    // The query is finished before any value is read, so the checks below pass only if the dataset
    // holds its own copy of the rows.
    q.finish();
    ASSERT_EQ(d.rowCount(), 2);
    EXPECT_EQ(d.value(0, QStringLiteral("clave")).toInt(), -1);   // names match without regard to case
    EXPECT_EQ(d.value(0, QStringLiteral("Foto")).toByteArray(), jpeg);
    EXPECT_TRUE(d.value(1, QStringLiteral("Foto")).isNull());
    EXPECT_EQ(d.value(1, QStringLiteral("FECHA")).toDate(), QDate(2026, 3, 9));
    EXPECT_EQ(d.columnIndex(QStringLiteral("NoExiste")), -1);
    // With two rows, row 5 is out of range and gives an invalid QVariant rather than an access
    // failure.
    EXPECT_FALSE(d.value(5, 0).isValid());
    ASSERT_TRUE(s.exec(QStringLiteral("DELETE FROM Reportes")));
}
