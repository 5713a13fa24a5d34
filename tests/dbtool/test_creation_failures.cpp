// Failed steps: which stop the creation and which do not, the boxes and log
// lines they give, and that no failed run is reported as a success.
#include "tests/dbtool/creation_fixture.h"
#include "dbtool/creation/write_mode.h"
#include "tests/dbtool/test_schema_probe.h"
#include "shared/db/creation_state.h"

#include <QFile>
#include <QFileInfo>

using namespace tarvex;
using namespace tarvex::test;

namespace {

// First line of the closing error box; the names of the failed steps follow it on the next line.
const QString kFailureBox = QStringLiteral("¡Hubo errores al crear base de datos!, consulte la bitacora.");
// The fixed clock of runCreation as it is written at the start of a log line; the two must be
// changed together.
const QString kStamp = QStringLiteral("2026/12/16 10:20:30");

// One forced failure and its expected outcome. The table lists are samples of what must and must
// not exist afterwards, not the full schema.
struct PolicyCase {
    const char* label;
    bool stops;
    // Counts only boxes with the forced-failure text for this label. Later steps that fail because
    // of it show other texts and are not included.
    int boxesOfTheLabel;           // failure boxes shown for the label itself
    std::vector<const char*> present;
    std::vector<const char*> absent;
};

// failLabel makes the step of that name fail on purpose. Each case then checks the same outcome
// from five sides: the result flags, the status texts, the boxes, the log and the tables left in
// the database.
TEST(CreationFailures, EachStepFollowsItsPolicyAndNeverReportsSuccess)
{
    const PolicyCase cases[] = {
        // Stop, granted only when made: one box, nothing after it.
        {"Checadas", true, 1, {}, {"Checadas", "AccessMethod"}},
        // Stop, always granted: the failed CREATE and its GRANT, two boxes.
        {"Cuentas", true, 2, {"Bitacora", "BitacoraConceptos"}, {"Cuentas", "Informes"}},
        {"Continentes", true, 2, {"Nacionalidades"}, {"Continentes", "Paises", "Consultas"}},
        // Go on: the schedules and the plans fail, the run reaches its end.
        {"Horarios", false, 1, {"PlanAsistenciaMaestro", "Consultas"}, {"Horarios"}},
        // Go on and skip the rest of the step.
        {"Documentos", false, 2, {"Reportes", "Fotos", "Consultas"}, {"Documentos", "TipoDocumento"}},
        {"ReglaVacacionalMaestro", false, 1, {"Horarios"}, {"ReglaVacacionalMaestro", "ReglaVacacionalDetalle"}},
        {"Reportes", false, 2, {"HistoriaLaboral", "Documentos", "Consultas"}, {"Reportes"}},
        // Seed rows and indexes never stop.
        {"Insert Estados", false, 32, {"Estados", "Consultas"}, {}},
        {"ID_Nombre", false, 1, {"Empleados", "Consultas"}, {}},
    };
    for (const PolicyCase& c : cases) {
        SCOPED_TRACE(c.label);
        const QString label = QString::fromUtf8(c.label);
        // The spaces are removed from a copy used for the file name; label itself must keep them,
        // since it is compared with step names and messages below.
        auto r = runCreation([&](dbtool::CreationOptions& o) { o.failLabel = label; },
                             QStringLiteral("falla") + QString(label).remove(' '));
        const dbtool::CreationResult& res = r->result;
        // The file exists even when the creation stops early, so fileCreated alone says nothing
        // about success.
        EXPECT_TRUE(res.fileCreated);
        EXPECT_FALSE(res.success());
        EXPECT_FALSE(res.shouldSaveConfiguration());
        EXPECT_TRUE(res.failedSteps.contains(label));
        EXPECT_EQ(res.reachedEnd, !c.stops);
        // stoppedAt names the step that ended the run and stays empty when the run went on to its
        // end, even though steps failed.
        EXPECT_EQ(res.stoppedAt, c.stops ? label : QString());

        const QStringList status = r->observer.texts(CreationEvent::Status);
        EXPECT_EQ(status.contains(QStringLiteral("Fin")), !c.stops);
        EXPECT_FALSE(r->observer.texts(CreationEvent::Information).contains(dbtool::successText()));

        const QStringList errors = r->observer.texts(CreationEvent::Error);
        ASSERT_FALSE(errors.isEmpty());
        EXPECT_TRUE(errors.last().startsWith(kFailureBox));
        // The label comes straight after the heading, so it must be the first step listed; steps
        // that failed as a consequence may follow it.
        EXPECT_TRUE(errors.last().contains(QStringLiteral("Pasos con error: ") + label)) << errors.last().toStdString();
        const QString forced = QStringLiteral("Error al crear la tabla: Falla forzada del paso ") + label;
        // QStringList::count matches whole strings. "Insert Estados" expects 32 because the 32
        // state rows share that label and each one fails with its own box.
        EXPECT_EQ(errors.count(forced), c.boxesOfTheLabel);
        const QString logLine = kStamp + QStringLiteral("|TarvexDB|Error al crear la Tabla ") + label
            + QStringLiteral(" |Error: |Falla forzada del paso ") + label;
        // Each forced failure must leave one log line for each box, so the same number is expected
        // here.
        EXPECT_EQ(r->logLines.count(logLine), c.boxesOfTheLabel);

        db::Session s;
        ASSERT_TRUE(s.open(r->settings));
        for (const char* t : c.present)
            EXPECT_TRUE(schema::tableExists(s, QString::fromLatin1(t))) << t;
        for (const char* t : c.absent)
            EXPECT_FALSE(schema::tableExists(s, QString::fromLatin1(t))) << t;
    }
}

// Dependent steps are still tried after the schedules table fails, and each reports its own
// failure under its own name.
TEST(CreationFailures, WithoutSchedulesTheSeedsAndPlansFailAndAreLogged)
{
    auto r = runCreation([](dbtool::CreationOptions& o) { o.failLabel = QStringLiteral("Horarios"); }, QStringLiteral("sinhorarios"));
    for (const char* label : {"Horario Descanso", "Horario Oficina", "Horario Diurno", "Horario Vespertino",
                              "Horario Nocturno", "Horario Abierto", "Control de Asistencia"})
        EXPECT_TRUE(r->result.failedSteps.contains(QString::fromUtf8(label))) << label;
    int readFailures = 0;
    for (const QString& line : r->logLines)
        if (line.startsWith(kStamp + QStringLiteral("|TarvexDB|Error al leer los Calendarios|Error: |")))
            ++readFailures;
    // One failed read for each of the six calendars: the loop over the plans goes on after an
    // error instead of giving up at the first.
    EXPECT_EQ(readFailures, 6);
    db::Session s;
    ASSERT_TRUE(s.open(r->settings));
    EXPECT_EQ(schema::rowCount(s, QStringLiteral("PlanAsistenciaMaestro")), 0);
    // The holidays do not need the schedules, so all 14 must be there in spite of the other
    // failures.
    EXPECT_EQ(schema::rowCount(s, QStringLiteral("Festivos")), 14);
}

// Breaks several pieces of generated data in one catalog and checks that each failure stays local:
// work already stored is kept and the remaining steps still run.
TEST(CreationFailures, GeneratedDataFailuresKeepEarlierBatchesAndGoOn)
{
    // A local copy, so the changes below do not affect other tests. The options hold only a
    // pointer to it, so it must outlive the run.
    dbtool::SchemaCatalog c = dbtool::fullCatalog();
    // Dates from 2026 on are refused: the third batch fails, two stay.
    c.tables[QStringLiteral("Fechas")] = QStringLiteral(
        "CREATE TABLE Fechas (Fecha DATE DEFAULT 'NOW' NOT NULL CHECK (Fecha < '2026-01-01'), PRIMARY KEY (Fecha))");
    // Without the generator the periods cannot be numbered.
    c.generators[QStringLiteral("ID_Periodo")] = QString();
    // Calendar 5 has no master row; calendar 6 has no days.
    c.seeds[QStringLiteral("CalendarioMaestro")].removeAt(4);
    // A reference, so the erase changes the catalog itself. The seven statements removed from the
    // end are the day rows of calendar 6, one for each weekday.
    QList<dbtool::Statement>& days = c.seeds[QStringLiteral("CalendarioDetalle")];
    days.erase(days.end() - 7, days.end());
    // Vocabulary lines of ten characters or fewer are not statements.
    c.seeds[QStringLiteral("Pasatiempos")].append({QStringLiteral("Pasatiempos"), QStringLiteral("   (vacío)   ")});

    auto r = runCreation([&](dbtool::CreationOptions& o) { o.catalog = &c; }, QStringLiteral("datos"));
    const dbtool::CreationResult& res = r->result;
    EXPECT_TRUE(res.reachedEnd);
    EXPECT_FALSE(res.success());
    for (const char* step : {"Fechas", "ID_Periodo", "Periodos semanales", "Periodos quincenales", "Periodos mensuales",
                             "Plan de Asistencia 5", "Plan de Asistencia 6"})
        EXPECT_TRUE(res.failedSteps.contains(QString::fromUtf8(step))) << step;

    // The added line has 13 characters with its spaces but 7 without them. It is skipped only if
    // the length is measured after trimming; otherwise it would be run as SQL and the step would
    // fail.
    EXPECT_FALSE(res.failedSteps.contains(QStringLiteral("Pasatiempos")));

    const QStringList boxes = r->observer.boxes();
    // Only one box of this kind is allowed although the seven steps above fail; the dates and
    // periods are checked through their log lines instead.
    EXPECT_EQ(boxes.filter(QStringLiteral("Error al crear la tabla: ")).size(), 1) << boxes.join("\n").toStdString();
    bool calendarBox = false;
    // Goes through the events because boxes() drops the caption and the kind, and both matter
    // here.
    for (const CreationEvent& e : r->observer.events)
        if (e.kind == CreationEvent::Information && e.caption == QStringLiteral("Tarvex")
            && e.text == QStringLiteral("El Calendario no ha sido registrado"))
            calendarBox = true;
    EXPECT_TRUE(calendarBox);

    // Compares only the start of a line, since the database engine's own message follows the fixed
    // part and is not predictable.
    auto countLines = [&](const QString& prefix) {
        int n = 0;
        for (const QString& l : r->logLines)
            n += l.startsWith(prefix) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(countLines(kStamp + QStringLiteral("|TarvexDB|Error al insertar las fechas|Error: |")), 1);
    EXPECT_EQ(countLines(kStamp + QStringLiteral("|TarvexDB|Error al crear períodos semanales|Error: |")), 1);
    EXPECT_EQ(countLines(kStamp + QStringLiteral("|TarvexDB|Error al crear períodos quincenales|Error: |")), 1);
    EXPECT_EQ(countLines(kStamp + QStringLiteral("|TarvexDB|Error al crear períodos mensuales|Error: |")), 1);
    // This line carries no engine message, so the whole text is compared.
    EXPECT_TRUE(r->logLines.contains(kStamp + QStringLiteral("|TarvexDB|Error al ajustar el rango en los Calendarios")));

    db::Session s;
    ASSERT_TRUE(s.open(r->settings));
    // The table starts on 2 January 2024, so 730 dates reach 31 December 2025, the last day the
    // CHECK accepts. The next batch begins on 1 January 2026 and is lost as a whole.
    EXPECT_EQ(schema::rowCount(s, QStringLiteral("Fechas")), 730);
    EXPECT_EQ(schema::rowCount(s, QStringLiteral("Periodos")), 0);
    // Plan 6 keeps its master row without days; plan 5 has neither.
    EXPECT_EQ(s.scalar("SELECT COUNT(*) FROM PlanAsistenciaMaestro WHERE ClavePlan IN (5, 6)").toInt(), 1);
    EXPECT_EQ(s.scalar("SELECT COUNT(*) FROM PlanAsistenciaDetalle WHERE ClavePlan IN (5, 6)").toInt(), 0);
    // Calendars 1 to 4 are untouched and give 120 days each, so 480 rows in all prove that plans 5
    // and 6 added none.
    EXPECT_EQ(s.scalar("SELECT COUNT(*) FROM PlanAsistenciaDetalle").toInt(), 4 * 120);
}

// With forced writes off, Firebird leaves changed pages in the operating system's cache, where a
// crash can lose them. A database that is otherwise complete must therefore still count as failed,
// and its configuration must not be saved.
TEST(CreationFailures, AFileLeftWithoutForcedWritesIsNotASuccess)
{
    auto r = runCreation([](dbtool::CreationOptions& o) { o.failLabel = QStringLiteral("Escritura forzada"); },
                         QStringLiteral("sinescritura"));
    const dbtool::CreationResult& res = r->result;
    EXPECT_TRUE(res.reachedEnd);
    EXPECT_FALSE(res.success());
    EXPECT_FALSE(res.shouldSaveConfiguration());
    // The list is compared as a whole, so no other step may have failed.
    EXPECT_EQ(res.failedSteps, QStringList{QStringLiteral("Escritura forzada")});
    EXPECT_FALSE(r->observer.texts(CreationEvent::Information).contains(dbtool::successText()));
    const QStringList errors = r->observer.texts(CreationEvent::Error);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.first(), kFailureBox + QStringLiteral("\nPasos con error: Escritura forzada"));
    EXPECT_EQ(r->logLines, QStringList{kStamp + QStringLiteral("|TarvexDB|Error al activar la escritura forzada|Error: |"
                                                               "Falla forzada del paso Escritura forzada")});
    // Read back from the database, which confirms that the step really left the setting off and
    // did not just report an error.
    EXPECT_FALSE(dbtool::forcedWrites(r->settings));
}

// The engine's messages of a failed write-mode switch end up in one line of
// the text log, so they must come back on one line.
TEST(CreationFailures, WriteModeFailureIsOneLineOfText)
{
    // newDatabaseSettings only builds a path and creates nothing, so the switch fails because
    // there is no database to attach to.
    const db::ConnectionSettings missing = newDatabaseSettings(QStringLiteral("no-existe"));
    QString error;
    EXPECT_FALSE(dbtool::setForcedWrites(missing, true, &error));
    EXPECT_FALSE(error.trimmed().isEmpty());
    EXPECT_FALSE(error.contains(QLatin1Char('\n'))) << error.toStdString();
    EXPECT_FALSE(error.contains(QLatin1Char('\r'))) << error.toStdString();
}

// Covers two refusals that come before any file is created: a path that already exists and a name
// made only of spaces. Both show a single box and leave fileCreated false.
TEST(CreationFailures, RefusalsBeforeTheFileIsMade)
{
    // An existing file is never overwritten: it is only opened to tell
    // whether its creation finished (which the engine's attachment notes in
    // its header), and keeps its size and contents.
    auto first = runCreation({}, QStringLiteral("existente"));
    ASSERT_TRUE(first->result.success());
    const qint64 size = QFileInfo(first->settings.database).size();
    // The default file name is replaced here by the settings of the first run, so both runs aim at
    // the same database.
    auto again = runCreation([&](dbtool::CreationOptions& o) { o.settings = first->settings; });
    EXPECT_FALSE(again->result.fileCreated);
    EXPECT_FALSE(again->result.success());
    EXPECT_EQ(again->observer.boxes(), QStringList{QStringLiteral("El archivo seleccionado ya existe")});
    EXPECT_EQ(again->observer.events.first().caption, QString());
    EXPECT_EQ(QFileInfo(first->settings.database).size(), size);
    {
        db::Session s;
        ASSERT_TRUE(s.open(first->settings));
        EXPECT_EQ(db::creationState(s), db::CreationState::Complete);
        EXPECT_EQ(schema::rowCount(s, QStringLiteral("Estados")), 32);
    }
    // The refusal has to come before the creation step announces itself, not after a failed
    // attempt to create the file.
    EXPECT_FALSE(again->observer.texts(CreationEvent::Status).contains(QStringLiteral("Creando DB...")));

    auto blank = runCreation([](dbtool::CreationOptions& o) { o.settings.database = QStringLiteral("   "); });
    EXPECT_EQ(blank->observer.boxes(), QStringList{QStringLiteral("Defina una archivo válido")});
    EXPECT_FALSE(blank->result.fileCreated);
}

// The path lies in folders that do not exist, so creating the database fails. The password
// contains an apostrophe, which would end a quoted SQL string early if it were inserted unescaped.
TEST(CreationFailures, AFileThatCannotBeMadeIsLoggedWithoutThePassword)
{
    const QString secret = QStringLiteral("Cl4ve'Secreta");
    auto r = runCreation([&](dbtool::CreationOptions& o) {
        o.settings.database = tempDir(QStringLiteral("nohay")) + QStringLiteral("/no/existe/x.fdb");
        o.settings.password = secret;
    });
    EXPECT_FALSE(r->result.fileCreated);
    ASSERT_EQ(r->observer.boxes().size(), 1);
    EXPECT_TRUE(r->observer.boxes().first().startsWith(QStringLiteral("Error al crear la DB: ")));
    // Exactly one line: the run ends at this failure and does not go on to steps that need a
    // database.
    ASSERT_EQ(r->logLines.size(), 1);
    EXPECT_TRUE(r->logLines.first().startsWith(kStamp + QStringLiteral("|TarvexDB|Error al crear la DB|Error: |")));
    // Looks only for the part of the password before the apostrophe, so an escaped or cut-off copy
    // in the log or in a box is found too.
    for (const QString& text : r->logLines + r->observer.boxes())
        EXPECT_FALSE(text.contains(QStringLiteral("Cl4ve"))) << text.toStdString();
    // The last status is empty, so the progress text is cleared and the window does not keep
    // announcing a creation that has ended.
    EXPECT_EQ(r->observer.texts(CreationEvent::Status).last(), QString());
}

// Calls run() again from a status callback, the way a window's event handler could while a
// creation is in progress. The test builds its own runner because runCreation keeps its runner
// local, where the callback could not reach it.
TEST(CreationFailures, ASecondRunDuringARunIsRefused)
{
    RecordingCreationObserver observer;
    dbtool::CreationRunner runner(observer);
    dbtool::CreationOptions o;
    o.settings = newDatabaseSettings(QStringLiteral("reentrada"));
    o.textLog = [](const QString&) {};
    std::vector<dbtool::CreationResult> inner;
    observer.onStatus = [&](const QString& text) {
        // The check on inner limits this to one attempt, even if the same status text is shown
        // again.
        if (text == QStringLiteral("Creando Records...") && inner.empty()) {
            EXPECT_TRUE(runner.isRunning());
            inner.push_back(runner.run(o));
        }
    };
    const dbtool::CreationResult outer = runner.run(o);
    // Makes sure the callback did fire; otherwise the checks on inner would have nothing to read.
    ASSERT_EQ(inner.size(), 1u);
    EXPECT_TRUE(inner.front().refusedReentry);
    EXPECT_FALSE(inner.front().fileCreated);
    // The refused call must not disturb the outer run, which uses the same options and the same
    // file.
    EXPECT_TRUE(outer.success()) << outer.failedSteps.join(", ").toStdString();
    EXPECT_FALSE(runner.isRunning());
    // The success box of the outer run is the only one, so the refusal is reported through
    // refusedReentry and not to the user.
    EXPECT_EQ(observer.boxes(), QStringList{dbtool::successText()});
}

} // namespace
