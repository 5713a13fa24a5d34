/*
 * Creates a new Firebird database file and fills it with tables, generators, triggers, indexes,
 * grants, seed rows and generated calendar data. CreationRunner::run() refuses a nested call, then
 * drives one Run object in a fixed order: make the file, build its contents, put forced writes
 * back, write the completion mark, close. Catalog statements pass through execSql() to
 * runStatement(), which connects on demand and gives each one its own transaction; the generated
 * rows use the same session but manage their own transactions. Failures gather as labels in
 * failedSteps, which decides whether the file is marked complete and what the closing message
 * names. Separately, m_stop ends the build early when a table declared with OnFail::Stop cannot be
 * made.
 */
#include "dbtool/creation/runner.h"

#include "dbtool/creation/write_mode.h"
#include "schedules/calendar/calendar_rules.h"
#include "shared/db/accounts.h"
#include "shared/db/creation_state.h"
#include "shared/db/failure_text.h"
#include "shared/db/index_statistics.h"
#include "shared/db/numbering.h"
#include "shared/textlog.h"

#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>

namespace tarvex::dbtool {

namespace {

// Number of steps of the creation order (for progress).
constexpr int kStepCount = 51;

// Stop makes table() set m_stop, which the caller must then test; GoOn still records the failure,
// so the file is not marked complete, but lets the later steps run.
enum class OnFail { Stop, GoOn };
// Always tries the grant even after a failed CREATE TABLE, IfMade only after a successful one.
// None leaves the table without a grant from table(); any rights then have to come from elsewhere,
// as with the view made for UsuariosSistema.
enum class Grant { Always, IfMade, None };

// Tables filled from the vocabulary lists: only lines longer than ten
// characters (after trimming) are statements.
const QSet<QString>& memoListTables()
{
    // Built once on first use and then shared, so the reference handed out stays valid between
    // calls.
    static const QSet<QString> names = {
        QStringLiteral("Nacionalidades"), QStringLiteral("Continentes"), QStringLiteral("Paises"),
        QStringLiteral("Religiones"),     QStringLiteral("Idiomas"),     QStringLiteral("Deportes"),
        QStringLiteral("Pasatiempos"),
    };
    return names;
}

// Labels that are not the generator's or index's own name.
QString generatorLabel(const QString& name)
{
    // Shares the label of its table, so a failure of either one shows up as the same entry in the
    // list of failed steps.
    if (name == QLatin1String("AccessMethodId"))
        return QStringLiteral("AccessMethod");
    if (name == QLatin1String("NumRegFotoHuella"))
        return QStringLiteral("Generator NumRegFotoHuella");
    return name;
}

// The label, not the database name, is what the status text, the log, failedSteps and the
// failLabel comparison see. ID_Fecha, for example, is made to fail on purpose with the label
// "Index Festivos".
QString indexLabel(const QString& name)
{
    if (name == QLatin1String("ID_ReglaVacacionalDetalle"))
        return QStringLiteral("ClaveRegla");
    if (name == QLatin1String("ID_Fecha"))
        return QStringLiteral("Index Festivos");
    return name;
}

// The grant every account receives on a table. No account may pass rights
// on; the audit trail is only read and appended to. The system users table
// gets none: it is read and written only by its owner (the administrator
// who created the database); every account reads its own row through the
// view UsuarioSistemaActual.
QString grantSql(const QString& table)
{
    if (table == QLatin1String("Bitacora"))
        return QStringLiteral("GRANT SELECT, INSERT ON Bitacora TO PUBLIC");
    // The name goes in unquoted, so Firebird folds it to upper case. It has to be a plain
    // identifier, and a table created under a quoted mixed-case name would not be found.
    return QStringLiteral("GRANT ALL ON ") + table + QStringLiteral(" TO PUBLIC");
}

// A quote in the user name makes the owner that CREATE DATABASE records
// differ from the name a later login presents, so the owner could not make
// its own tables. Such names are refused before the file is made.
QString userNameRefusal(const QString& user)
{
    // Returns the text to show, or an empty string when the name is acceptable; the caller treats
    // empty as permission to go on.
    if (user.contains(QLatin1Char('\'')) || user.contains(QLatin1Char('"')))
        return QStringLiteral("El nombre de usuario no puede llevar comillas (' o \"). "
                              "Escriba el usuario sin comillas; no se creó ningún archivo.");
    return {};
}

// Both marker labels are kept as constants because they serve as the step name in failedSteps as
// well as in the log, and the first one is also stored in stoppedAt.
const QString kLabelEstado = QStringLiteral("EstadoCreacion");
const QString kLabelCompleta = QStringLiteral("Creación completa");

// One run of the procedure. Holds the connection and the outcome.
class Run {
public:
    // Keeps references to the options, the observer and the result, so all three must outlive the
    // object. When the options bring no catalog, m_catalog is bound to the still empty
    // m_ownCatalog and the body fills that object afterwards; the reference then sees the full
    // content.
    Run(const CreationOptions& o, CreationObserver& obs, CreationResult& r)
        : m_o(o)
        , m_obs(obs)
        , m_r(r)
        , m_catalog(o.catalog ? *o.catalog : m_ownCatalog)
    {
        if (!o.catalog)
            m_ownCatalog = fullCatalog();
        // The clock has to be set before the next line, which calls it when no valid date was
        // given. Supplying both makes the log stamps and the generated dates repeatable.
        m_now = o.now ? o.now : [] { return QDateTime::currentDateTime(); };
        m_today = o.today.isValid() ? o.today : m_now().date();
    }

    bool creaBaseDeDatos();
    // Marks the new file as incomplete before anything else is made in it.
    bool marcaIncompleta();
    bool creaTablas();
    // The very last step: only a run without a failed step marks the file
    // complete.
    void marcaCompleta();
    // Hands the file back with forced writes; a failure is a failed step.
    void restoreForcedWrites();
    // The indexes were made on empty tables: their statistics are computed
    // once the seed and generated rows are in. A failure is logged; the
    // database is complete without them.
    void recalculaEstadisticas();
    void finish();

private:
    // ---- the statement step and its pieces ----
    bool connect();
    bool execSql(const QString& sql, const QString& label);
    // The statement step without its status text.
    bool runStatement(const QString& sql, const QString& label);
    // The box of a second run on an existing file.
    QString existingFileText();
    void log(const QString& rest);
    void logError(const QString& what, const QString& message);
    void fail(const QString& label) { m_r.failedSteps.append(label); }
    // Reports a step as it begins, not when it is done: the first call sends 1 of 51. The number
    // of calls on a full pass through creaTablas() must match kStepCount, counting one for each
    // turn of a loop that calls it.
    void step() { m_obs.progress(++m_step, kStepCount); }

    // A CREATE TABLE with its grant. Answers whether the table was made;
    // sets m_stop when the failure ends the procedure.
    bool table(const QString& name, OnFail onFail, Grant grant);
    bool generator(const QString& name);
    bool index(const QString& name);
    void seeds(const QString& key);
    QString tableSql(const QString& name) const { return m_catalog.tables.value(name); }

    // ---- generated data ----
    void insertaFechas();
    void insertaFestivos();
    void periodos(calendar::PeriodKind kind);
    void generaPlanAsistencia(int plan, const QString& description, int calendar);

    const CreationOptions& m_o;
    CreationObserver& m_obs;
    CreationResult& m_r;
    // Must stay declared before m_catalog: members are built in declaration order, and the
    // reference may be bound to this object.
    SchemaCatalog m_ownCatalog;
    const SchemaCatalog& m_catalog;
    // Called anew for each log line, whereas m_today is fixed once, so a run that passes midnight
    // or New Year still generates all its rows from one date.
    std::function<QDateTime()> m_now;
    QDate m_today;
    // The one connection of the run, opened on demand by connect() and closed at the changes of
    // phase. Code that needs it must call connect() first or go through runStatement().
    db::Session m_session;
    // Set by table() and marcaIncompleta() and not cleared again. It does not interrupt anything
    // by itself; creaTablas() has to look at it.
    bool m_stop = false;
    // True only if forced writes were really switched off, so restoreForcedWrites() leaves the
    // file alone when the option was not asked for or the switch failed.
    bool m_writesRelaxed = false;
    int m_step = 0;
};

// The text follows the time stamp directly, so the caller supplies the leading separator itself.
// Without a log callback the line is dropped.
void Run::log(const QString& rest)
{
    if (m_o.textLog)
        m_o.textLog(SelloBitacora(m_now()) + rest);
}

void Run::logError(const QString& what, const QString& message)
{
    if (m_o.textLog)
        m_o.textLog(LineaBitacora(m_now(), QStringLiteral("TarvexDB"), what, message));
}

// Does nothing when the session is already open, so it is cheap to call before each statement. A
// failure is logged and shown here but not added to failedSteps; the caller does that with its own
// label. Failure is not remembered either: the next statement tries to connect again.
bool Run::connect()
{
    if (m_session.isOpen())
        return true;
    QString error;
    if (m_session.open(m_o.settings, &error))
        return true;
    logError(QStringLiteral("Error al conectarse a la DB"), error);
    m_obs.errorBox(kCaption, db::failureText(db::DbAction::Connect, error));
    return false;
}

// Runs its checks before anything touches the disk, and shows a box on each path that returns
// false. That is why run() shows no closing message when no file was made.
bool Run::creaBaseDeDatos()
{
    const QString path = m_o.settings.database.trimmed();
    if (path.isEmpty()) {
        m_obs.errorBox(kCaption, QStringLiteral("Defina una archivo válido"));
        return false;
    }
    // An existing file is refused here, so createDatabase() is not reached with a path that is
    // already taken.
    if (QFileInfo::exists(m_o.settings.database)) {
        m_obs.errorBox(kCaption, existingFileText());
        return false;
    }
    if (const QString refusal = userNameRefusal(m_o.settings.user); !refusal.isEmpty()) {
        m_obs.errorBox(kCaption, refusal);
        return false;
    }
    m_obs.status(QStringLiteral("Creando DB..."));
    QString error;
    if (!db::createDatabase(m_o.settings, 4096, QStringLiteral("ISO8859_1"), &error)) {
        logError(QStringLiteral("Error al crear la DB"), error);
        m_obs.errorBox(kCaption, db::failureText(db::DbAction::Create, error));
        return false;
    }
    // Switching them off only speeds the filling up; when it fails the file
    // simply keeps forced writes.
    if (m_o.fastWrites)
        m_writesRelaxed = setForcedWrites(m_o.settings, false);
    return true;
}

// Opens the existing file with the user's own settings just to read its creation mark. The open
// gets no error argument and its failure is neither logged nor shown, since the plain text already
// answers the user.
QString Run::existingFileText()
{
    QString text = QStringLiteral("El archivo seleccionado ya existe");
    // A file left by an interrupted creation is named as such, so that the
    // user knows it is not usable. A file that cannot be read keeps the plain
    // text.
    if (m_session.open(m_o.settings) && db::creationState(m_session) == db::CreationState::Incomplete)
        text += QStringLiteral(", pero su creación no terminó y no se puede usar.\n"
                               "Bórrelo o elija otro archivo y cree la base de datos de nuevo.");
    // Closed again because connect() accepts any open session, and this one belongs to a file the
    // run did not make.
    m_session.close();
    return text;
}

// Creates the mark table, lets all accounts read it and inserts the one row, each in its own
// transaction. The && chain ends at the first failure, which runStatement() has already recorded;
// here it also stops the whole run, because contents without a mark could not be told from a
// finished database.
bool Run::marcaIncompleta()
{
    const bool ok = runStatement(QStringLiteral("CREATE TABLE ") + db::kTablaEstadoCreacion
                                     + QStringLiteral(" (Estado VARCHAR(10) NOT NULL)"),
                                 kLabelEstado)
        && runStatement(QStringLiteral("GRANT SELECT ON ") + db::kTablaEstadoCreacion + QStringLiteral(" TO PUBLIC"),
                        kLabelEstado)
        && runStatement(QStringLiteral("INSERT INTO ") + db::kTablaEstadoCreacion + QStringLiteral(" (Estado) VALUES (")
                            + db::sqlLiteral(db::kCreacionIncompleta) + QLatin1Char(')'),
                        kLabelEstado);
    if (!ok) {
        m_stop = true;
        m_r.stoppedAt = kLabelEstado;
    }
    return ok;
}

// Any label in failedSteps leaves the mark at incomplete, even if the build reached its end. The
// UPDATE needs no WHERE because marcaIncompleta() inserted a single row. If the UPDATE itself
// fails, runStatement() adds its label, so the list is no longer empty when the result is judged.
void Run::marcaCompleta()
{
    if (!m_r.failedSteps.isEmpty())
        return;
    runStatement(QStringLiteral("UPDATE ") + db::kTablaEstadoCreacion + QStringLiteral(" SET Estado = ")
                     + db::sqlLiteral(db::kCreacionCompleta),
                 kLabelCompleta);
    m_session.close();
}

// Adds the status text to runStatement(). The result says whether the statement succeeded; a
// caller that ignores it loses nothing from the report, since the failure is already in
// failedSteps.
bool Run::execSql(const QString& sql, const QString& label)
{
    m_obs.status(QStringLiteral("Creando ") + label + QStringLiteral("..."));
    return runStatement(sql, label);
}

// Returns true only after the statement has succeeded in its own transaction. Each other way out
// appends the label once, so callers must not add it again for the same statement.
bool Run::runStatement(const QString& sql, const QString& label)
{
    if (!connect()) {
        fail(label);
        return false;
    }
    // The catalog lookups return an empty string for an unknown name, so a missing definition ends
    // up here as a failed step. It is recorded without a log line or a box.
    if (sql.trimmed().isEmpty()) {
        fail(label);
        return false;
    }
    QString error;
    bool ok = false;
    // Lets a chosen step fail without running its SQL and sends it through the same reporting as a
    // real error. Several statements can share a label, and then each of them fails: naming a
    // table hits its CREATE and, if attempted, its GRANT.
    if (!m_o.failLabel.isEmpty() && label == m_o.failLabel) {
        error = QStringLiteral("Falla forzada del paso ") + label;
    } else {
        ok = m_session.execInTransaction(sql, {}, &error);
    }
    if (ok)
        return true;
    logError(QStringLiteral("Error al crear la Tabla ") + label + QLatin1Char(' '), error);
    m_obs.errorBox(kCaption, QStringLiteral("Error al crear la tabla: ") + error);
    fail(label);
    return false;
}

// With Grant::Always a failed table can put its name into failedSteps twice, once for the CREATE
// and once for the GRANT; failureText() shows it once. A failed grant alone changes neither the
// return value nor m_stop.
bool Run::table(const QString& name, OnFail onFail, Grant grant)
{
    const bool made = execSql(tableSql(name), name);
    if (grant == Grant::Always || (grant == Grant::IfMade && made))
        execSql(grantSql(name), name);
    if (!made && onFail == OnFail::Stop) {
        m_stop = true;
        // Keeps the first table that ended the run if the function is called again after a stop.
        if (m_r.stoppedAt.isEmpty())
            m_r.stoppedAt = name;
    }
    return made;
}

// Returns whether the generator itself was made. A failing trigger or grant is recorded in
// failedSteps but does not change the answer. The order is fixed: generator, trigger, then the
// rights, since a right cannot be given to a trigger that does not exist yet.
bool Run::generator(const QString& name)
{
    const QString label = generatorLabel(name);
    if (!execSql(m_catalog.generators.value(name), label))
        return false;
    // Since Firebird 3 a generator is usable only with the USAGE right. A
    // generator that numbers its table's rows in a trigger is usable by that
    // trigger alone, so no account can move it (one step back and every
    // later insert clashes with a used key); one that only the owner uses
    // gets no grant; for the others (the device server's tables, which the
    // outside server numbers itself), the accounts may take its values.
    const auto trigger = m_catalog.numberingTriggers.constFind(name);
    if (trigger != m_catalog.numberingTriggers.constEnd()) {
        if (execSql(trigger->sql, trigger->name)) {
            execSql(QStringLiteral("GRANT USAGE ON GENERATOR ") + name + QStringLiteral(" TO TRIGGER ") + trigger->name,
                    trigger->name);
            // A trigger that reads a table while numbering needs its own right to it, besides the
            // USAGE right on the generator.
            if (!trigger->reads.isEmpty())
                execSql(QStringLiteral("GRANT SELECT ON ") + trigger->reads + QStringLiteral(" TO TRIGGER ")
                            + trigger->name,
                        trigger->name);
        }
    } else if (!m_catalog.ownerOnlyGenerators.contains(name)) {
        execSql(QStringLiteral("GRANT USAGE ON GENERATOR ") + name + QStringLiteral(" TO PUBLIC"), label);
    }
    return true;
}

bool Run::index(const QString& name)
{
    return execSql(m_catalog.indexes.value(name), indexLabel(name));
}

// Runs the statements in catalog order, each in its own transaction, so one bad row does not undo
// or prevent the others. An unknown key gives an empty list and passes silently, unlike an unknown
// table, which counts as a failure. Nothing here checks that the table exists; that is up to the
// caller.
void Run::seeds(const QString& key)
{
    const bool memo = memoListTables().contains(key);
    for (const Statement& s : m_catalog.seeds.value(key)) {
        // In a vocabulary list a trimmed line of 10 characters is skipped and one of 11 is
        // executed. Without this, blank lines would reach runStatement() and count as failed
        // steps.
        if (memo && s.sql.trimmed().size() <= 10)
            continue;
        execSql(s.sql, s.label);
    }
}

// Returns from creaTablas() itself, also from inside its loops. The do/while wrapper makes it one
// statement that takes a semicolon. It belongs after each table() call that uses Stop, before work
// that needs that table.
#define STOP_IF_NEEDED() \
    do {                 \
        if (m_stop)      \
            return false; \
    } while (0)

// Returns true when it reached the end, which is not the same as success: GoOn tables, indexes,
// seeds and generators may have failed on the way. Steps depend on earlier ones, so their order
// matters; the plans, for instance, read the calendar and Horarios tables filled before them.
bool Run::creaTablas()
{
    m_session.close();
    using enum OnFail;

    // Has to come first: if the process dies at any later point, the file still carries the
    // incomplete mark.
    if (!marcaIncompleta())
        return false;

    // 1
    step();
    if (table(QStringLiteral("Checadas"), Stop, Grant::IfMade)) {
        generator(QStringLiteral("NumChecada"));
        index(QStringLiteral("IX_ChecadasIDFecha"));
    }
    STOP_IF_NEEDED();
    // 2
    step();
    if (table(QStringLiteral("AccessMethod"), Stop, Grant::None)) {
        generator(QStringLiteral("AccessMethodId"));
        seeds(QStringLiteral("AccessMethod"));
    }
    STOP_IF_NEEDED();
    // 3
    step();
    if (table(QStringLiteral("Records"), Stop, Grant::IfMade))
        generator(QStringLiteral("NumRecord"));
    STOP_IF_NEEDED();
    // 4
    step();
    if (table(QStringLiteral("ChecadasRep"), Stop, Grant::IfMade))
        index(QStringLiteral("IX_ChecadasRepIDFecha"));
    STOP_IF_NEEDED();
    // 5
    step();
    table(QStringLiteral("Bitacora"), Stop, Grant::IfMade);
    STOP_IF_NEEDED();
    generator(QStringLiteral("NumEvento"));
    table(QStringLiteral("BitacoraConceptos"), Stop, Grant::IfMade);
    STOP_IF_NEEDED();
    seeds(QStringLiteral("BitacoraConceptos"));
    // 6, 7
    for (const char* t : {"Cuentas", "Informes"}) {
        step();
        table(QString::fromLatin1(t), Stop, Grant::Always);
        STOP_IF_NEEDED();
    }
    // 8
    step();
    table(QStringLiteral("TerminalesComedor"), Stop, Grant::Always);
    STOP_IF_NEEDED();
    if (table(QStringLiteral("ChecadasComedor"), Stop, Grant::IfMade))
        generator(QStringLiteral("NumChecadaComedor"));
    STOP_IF_NEEDED();
    // 9
    step();
    table(QStringLiteral("Departamentos"), Stop, Grant::Always);
    STOP_IF_NEEDED();
    seeds(QStringLiteral("Departamentos"));
    // 10
    step();
    table(QStringLiteral("Grupos"), Stop, Grant::Always);
    STOP_IF_NEEDED();
    // 11
    step();
    table(QStringLiteral("Empresa"), Stop, Grant::Always);
    STOP_IF_NEEDED();
    seeds(QStringLiteral("Empresa"));
    // 12
    step();
    for (const char* t : {"Procesos", "ProgramaDia", "Programas", "ProgramaTerminal"}) {
        table(QString::fromLatin1(t), Stop, Grant::Always);
        STOP_IF_NEEDED();
    }
    // 13 to 16
    for (const char* t : {"Roles", "Terminales", "TipoProceso", "TipoVerificacion"}) {
        step();
        table(QString::fromLatin1(t), Stop, Grant::Always);
        STOP_IF_NEEDED();
        seeds(QString::fromLatin1(t));
    }
    // 17
    step();
    table(QStringLiteral("UsuariosTerminal"), Stop, Grant::Always);
    STOP_IF_NEEDED();
    // 18
    step();
    table(QStringLiteral("RegFotoHuella"), Stop, Grant::Always);
    STOP_IF_NEEDED();
    generator(QStringLiteral("NumRegFotoHuella"));
    // 19
    step();
    table(QStringLiteral("ZonasHorarias"), Stop, Grant::Always);
    STOP_IF_NEEDED();
    seeds(QStringLiteral("ZonasHorarias"));
    // 20
    step();
    for (const char* t : {"SMS", "Logs"}) {
        table(QString::fromLatin1(t), Stop, Grant::Always);
        STOP_IF_NEEDED();
    }
    // 21
    step();
    table(QStringLiteral("TipoDia"), Stop, Grant::Always);
    STOP_IF_NEEDED();
    seeds(QStringLiteral("TipoDia"));
    // 22
    step();
    table(QStringLiteral("Incidencias"), Stop, Grant::Always);
    STOP_IF_NEEDED();
    generator(QStringLiteral("NumIncidencia"));
    index(QStringLiteral("ID_IncidenciasClaveEmpleado"));
    index(QStringLiteral("ID_IncidenciasClaveIncidencia"));
    index(QStringLiteral("ID_IncidenciasFechaIncidencia"));
    // 23: the flavour is read now, not when the run started.
    step();
    table(QStringLiteral("CatalogoIncidencias"), Stop, Grant::Always);
    STOP_IF_NEEDED();
    {
        // The callback wins over the stored value when both are present. Any flavour other than
        // Noi or Contpaqi falls through to the Tarvex list, and the fixed rows are added after
        // whichever list was chosen.
        const Flavour f = m_o.flavourAtStep ? m_o.flavourAtStep() : m_o.flavour;
        seeds(f == Flavour::Noi ? kSeedIncidentsNoi : f == Flavour::Contpaqi ? kSeedIncidentsContpaqi : kSeedIncidentsTarvex);
        seeds(kSeedIncidentsFixed);
    }
    // 24
    step();
    table(QStringLiteral("TipoChecada"), Stop, Grant::Always);
    STOP_IF_NEEDED();
    seeds(QStringLiteral("TipoChecada"));
    // 25
    step();
    table(QStringLiteral("Fechas"), Stop, Grant::Always);
    STOP_IF_NEEDED();
    insertaFechas();
    // 26
    step();
    table(QStringLiteral("CalendarioMaestro"), Stop, Grant::Always);
    STOP_IF_NEEDED();
    seeds(QStringLiteral("CalendarioMaestro"));
    // 27
    step();
    table(QStringLiteral("CalendarioDetalle"), Stop, Grant::Always);
    STOP_IF_NEEDED();
    index(QStringLiteral("ID_ClaveCalendarioDetalle"));
    seeds(QStringLiteral("CalendarioDetalle"));
    // 28: a failed master skips the step; a failed detail skips its index and rows.
    step();
    // The nesting keeps detail rows from being tried without their master. Both tables use GoOn,
    // so no stop check is needed here.
    if (table(QStringLiteral("ReglaVacacionalMaestro"), GoOn, Grant::None)) {
        seeds(QStringLiteral("ReglaVacacionalMaestro"));
        if (table(QStringLiteral("ReglaVacacionalDetalle"), GoOn, Grant::None)) {
            index(QStringLiteral("ID_ReglaVacacionalDetalle"));
            seeds(QStringLiteral("ReglaVacacionalDetalle"));
        }
    }
    // 29
    step();
    table(QStringLiteral("Horarios"), GoOn, Grant::IfMade);
    // 30
    step();
    seeds(QStringLiteral("Horarios"));
    // 31
    step();
    table(QStringLiteral("PlanAsistenciaMaestro"), Stop, Grant::Always);
    STOP_IF_NEEDED();
    table(QStringLiteral("PlanAsistenciaDetalle"), Stop, Grant::Always);
    STOP_IF_NEEDED();
    index(QStringLiteral("IX_PlanAsistenciaDetalleFecha"));
    // 32
    step();
    // Plan and calendar keys run in parallel from 1 to 6. Each calendar must already be in
    // CalendarioMaestro, otherwise its plan is recorded as failed while the next ones are still
    // tried.
    generaPlanAsistencia(1, QStringLiteral("Plan basado en el horario de oficina"), 1);
    generaPlanAsistencia(2, QStringLiteral("Plan basado en el horario de diurno"), 2);
    generaPlanAsistencia(3, QStringLiteral("Plan basado en el horario de vespertino"), 3);
    generaPlanAsistencia(4, QStringLiteral("Plan basado en el horario de nocturno"), 4);
    generaPlanAsistencia(5, QStringLiteral("Plan basado en el rol de turnos"), 5);
    generaPlanAsistencia(6, QStringLiteral("Plan basado en Horario Abierto"), 6);
    // 33
    step();
    table(QStringLiteral("GrupoCalendario"), Stop, Grant::Always);
    STOP_IF_NEEDED();
    // 34
    step();
    table(QStringLiteral("Periodos"), Stop, Grant::Always);
    STOP_IF_NEEDED();
    // Must precede the three calls below, because their INSERT draws its key from this generator
    // or from the numbering trigger that generator() creates with it.
    generator(QStringLiteral("ID_Periodo"));
    periodos(calendar::Weekly);
    periodos(calendar::Fortnightly);
    periodos(calendar::Monthly);
    // 35
    step();
    table(QStringLiteral("Asistencia"), Stop, Grant::Always);
    STOP_IF_NEEDED();
    index(QStringLiteral("ID_Asistencia"));
    generator(QStringLiteral("NumAsistencia"));
    // 36, 37
    for (const char* t : {"CentrosDeCosto", "Sucursales"}) {
        step();
        table(QString::fromLatin1(t), Stop, Grant::Always);
        STOP_IF_NEEDED();
        seeds(QString::fromLatin1(t));
    }
    // 38
    step();
    table(QStringLiteral("Empleados"), Stop, Grant::Always);
    STOP_IF_NEEDED();
    index(QStringLiteral("ID_Referencia"));
    index(QStringLiteral("ID_Nombre"));
    // 39
    step();
    table(QStringLiteral("Estados"), Stop, Grant::Always);
    STOP_IF_NEEDED();
    seeds(QStringLiteral("Estados"));
    // 40
    step();
    table(QStringLiteral("Festivos"), Stop, Grant::Always);
    STOP_IF_NEEDED();
    index(QStringLiteral("ID_Fecha"));
    insertaFestivos();
    // 41
    step();
    table(QStringLiteral("Puestos"), Stop, Grant::Always);
    STOP_IF_NEEDED();
    seeds(QStringLiteral("Puestos"));
    // 42
    step();
    // The view is made only if its table was, and the grant only if the view was. A failed view is
    // recorded but does not set m_stop; only the table can end the run here.
    if (table(QStringLiteral("UsuariosSistema"), Stop, Grant::None)
        && execSql(db::vistaUsuarioActualSql(), db::kVistaUsuarioActual))
        execSql(QStringLiteral("GRANT SELECT ON ") + db::kVistaUsuarioActual + QStringLiteral(" TO PUBLIC"),
                db::kVistaUsuarioActual);
    if (execSql(db::vistaNombresUsuariosSql(), db::kVistaNombresUsuarios))
        execSql(QStringLiteral("GRANT SELECT ON ") + db::kVistaNombresUsuarios + QStringLiteral(" TO PUBLIC"),
                db::kVistaNombresUsuarios);
    STOP_IF_NEEDED();
    // 43
    step();
    for (const char* t : {"Tasks", "UserTasks"}) {
        table(QString::fromLatin1(t), Stop, Grant::None);
        STOP_IF_NEEDED();
    }
    generator(QStringLiteral("TaskId"));
    // 44
    step();
    table(QStringLiteral("Nacionalidades"), GoOn, Grant::Always);
    seeds(QStringLiteral("Nacionalidades"));
    // 45
    step();
    for (const char* t : {"Continentes", "Paises", "Religiones", "Idiomas"}) {
        table(QString::fromLatin1(t), Stop, Grant::Always);
        STOP_IF_NEEDED();
        seeds(QString::fromLatin1(t));
    }
    // 46
    step();
    for (const char* t : {"Deportes", "Pasatiempos"}) {
        table(QString::fromLatin1(t), GoOn, Grant::Always);
        seeds(QString::fromLatin1(t));
    }
    // 47
    step();
    for (const char* t : {"DatosPersonales", "DeportesEmpleado", "PasatiemposEmpleado", "FichaMedica", "Escolaridad",
                          "Habilidades", "IdiomaEmpleado", "SoftwareEmpleado", "HistoriaLaboral"})
        table(QString::fromLatin1(t), GoOn, Grant::Always);
    // 48
    step();
    table(QStringLiteral("Reportes"), GoOn, Grant::Always);
    // 49: a failed Documentos skips the document types.
    step();
    // Fotos and Consultas below follow the same pattern: work tied to a table sits inside the
    // test, so a failed table does not cause a chain of further errors.
    if (table(QStringLiteral("Documentos"), GoOn, Grant::Always)) {
        table(QStringLiteral("TipoDocumento"), GoOn, Grant::Always);
        seeds(QStringLiteral("TipoDocumento"));
    }
    // 50, 51
    step();
    if (table(QStringLiteral("Fotos"), GoOn, Grant::IfMade))
        generator(QStringLiteral("NumFoto"));
    step();
    if (table(QStringLiteral("Consultas"), GoOn, Grant::IfMade))
        generator(QStringLiteral("ClaveConsulta"));

    // Placed after the last rows and indexes, since statistics computed earlier would describe
    // tables that were still empty or half filled.
    recalculaEstadisticas();
    m_obs.status(QStringLiteral("Fin"));
    return true;
}

#undef STOP_IF_NEEDED

// Inserts the dates in slices, one transaction per slice, so neither one huge transaction nor one
// per row is needed. With a slice of 1000 and 2500 dates, batch would take the values 0, 1000 and
// 2000, and the last slice would hold 500. A failed slice ends the step; earlier slices are not
// undone by it.
void Run::insertaFechas()
{
    m_obs.status(QStringLiteral("Agregando fechas..."));
    if (!connect()) {
        fail(QStringLiteral("Fechas"));
        return;
    }
    const QList<QDate> dates = calendar::generatedDates(m_today.year());
    for (qsizetype batch = 0; batch < dates.size(); batch += calendar::kDateBatchSize) {
        QString error;
        const bool ok = m_session.inTransaction(
            [&](QString* e) {
                // Created inside the lambda so that the query is gone before inTransaction() acts
                // on the returned result. The INSERT is prepared once per slice and only the bound
                // value changes.
                QSqlQuery q(m_session.database());
                bool done = m_session.prepare(q, QStringLiteral("INSERT INTO Fechas (Fecha) VALUES (?)"), e);
                // The test of done stops at the first failed row, and the test against
                // dates.size() keeps a shorter last slice within the list.
                for (qsizetype i = batch; done && i < batch + calendar::kDateBatchSize && i < dates.size(); ++i) {
                    q.bindValue(0, dates[i]);
                    done = m_session.exec(q, e);
                }
                return done;
            },
            &error);
        if (!ok) {
            logError(QStringLiteral("Error al insertar las fechas"), error);
            m_obs.errorBox(kCaption, QStringLiteral("Error al crear la tabla: ") + error);
            fail(QStringLiteral("Fechas"));
            return;
        }
    }
}

void Run::insertaFestivos()
{
    m_obs.status(QStringLiteral("Agregando festivos..."));
    if (!connect()) {
        fail(QStringLiteral("Festivos"));
        return;
    }
    // Covers the current and the following year, one transaction for each. If the first year
    // fails, the second is not tried; if the second fails, the first is not undone.
    for (int year : {m_today.year(), m_today.year() + 1}) {
        QString error;
        const bool ok = m_session.inTransaction(
            [&](QString* e) {
                QSqlQuery q(m_session.database());
                bool done = m_session.prepare(
                    q, QStringLiteral("INSERT INTO Festivos (Fecha, DescripcionFestivo, Tipo) VALUES (?, ?, 0)"), e);
                for (const calendar::Holiday& h : calendar::officialHolidays(year)) {
                    if (!done)
                        break;
                    q.bindValue(0, h.date);
                    q.bindValue(1, h.description);
                    done = m_session.exec(q, e);
                }
                return done;
            },
            &error);
        if (!ok) {
            logError(QStringLiteral("Error al insertar las fechas"), error);
            m_obs.errorBox(kCaption, QStringLiteral("Error al crear la tabla: ") + error);
            fail(QStringLiteral("Festivos"));
            return;
        }
    }
}

// Replaces the periods of one kind in the current year: the DELETE and all the INSERTs share a
// transaction, so a failure cannot leave half a set. Unlike the dates and holidays, a failed
// statement here is logged and recorded without a box.
void Run::periodos(calendar::PeriodKind kind)
{
    // Both arrays are indexed by the numeric value of kind, so the enumerators must run from 0 in
    // the order weekly, fortnightly, monthly. A new kind needs an entry in each.
    static const char* const what[] = {"Error al crear períodos semanales", "Error al crear períodos quincenales",
                                       "Error al crear períodos mensuales"};
    static const char* const stepName[] = {"Periodos semanales", "Periodos quincenales", "Periodos mensuales"};
    const int year = m_today.year();
    QString error;
    const bool ok = connect() && m_session.inTransaction(
        [&](QString* e) {
            bool done = m_session.exec(QStringLiteral("DELETE FROM Periodos WHERE TipoPeriodo = ? AND FechaINI BETWEEN ? AND ?"),
                                       {int(kind), QDate(year, 1, 1), QDate(year, 12, 31)}, e);
            QSqlQuery q(m_session.database());
            // The table's trigger takes the key when it was made (a key the
            // statement took would be one the generator holds, and the trigger
            // would take the next one instead).
            db::NumeracionPorTrigger numeracion{db::kNumeracionPeriodos};
            // The statement that comes back may differ from the one passed in, but it must keep
            // the four placeholders in the same order, because the values are bound by position
            // below.
            const QString insercion = numeracion.sentencia(
                m_session, QStringLiteral("INSERT INTO Periodos (ID, FechaINI, FechaFIN, TipoPeriodo, NumPeriodo) "
                                          "VALUES (GEN_ID(ID_Periodo, 1), ?, ?, ?, ?)"));
            done = done && m_session.prepare(q, insercion, e);
            for (const calendar::Period& p : calendar::periods(kind, year)) {
                if (!done)
                    break;
                q.bindValue(0, p.start);
                q.bindValue(1, p.end);
                q.bindValue(2, int(kind));
                q.bindValue(3, p.number);
                done = m_session.exec(q, e);
            }
            return done;
        },
        &error);
    if (!ok) {
        // An empty error means connect() failed, and that was already logged there; this avoids a
        // second line without a message. The step is recorded either way.
        if (!error.isEmpty())
            logError(QString::fromUtf8(what[kind]), error);
        fail(QString::fromUtf8(stepName[kind]));
    }
}

// Reads one calendar, lets planDays() turn its rows into dated days and stores them under the plan
// key. A calendar that cannot be read, is not registered or cannot be laid out ends the plan at
// once, while a failed INSERT only marks it and the remaining rows are still tried.
void Run::generaPlanAsistencia(int plan, const QString& description, int calendarKey)
{
    const QString stepName = QStringLiteral("Plan de Asistencia ") + QString::number(plan);
    m_obs.status(QStringLiteral("Generando Plan de Asistencia..."));
    if (!connect()) {
        fail(stepName);
        return;
    }
    QList<calendar::CalendarRow> rows;
    {
        QString error;
        QSqlQuery q;
        // The outer joins keep a calendar that has no detail lines: it yields one row with NULL
        // details, which toInt() reads as 0. So an empty result means that the calendar key itself
        // is not in CalendarioMaestro.
        const bool ok = m_session.select(q, QStringLiteral(
                                                "SELECT M.ClaveCalendario, D.Semana, D.Dia, D.ClaveHorario "
                                                "FROM CalendarioMaestro M "
                                                "LEFT OUTER JOIN CalendarioDetalle D ON D.ClaveCalendario = M.ClaveCalendario "
                                                "LEFT OUTER JOIN Horarios H ON H.ClaveHorario = D.ClaveHorario "
                                                "WHERE M.ClaveCalendario = ? ORDER BY D.Semana, D.Dia"),
                                         {calendarKey}, &error);
        // The values are appended in the order Semana, Dia, ClaveHorario, ClaveCalendario, so the
        // first selected column goes last. Changing the SELECT list means changing these indexes
        // too.
        while (ok && q.next())
            rows.append({q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(), q.value(0).toInt()});
        if (!ok) {
            logError(QStringLiteral("Error al leer los Calendarios"), error);
            fail(stepName);
            return;
        }
    }
    if (rows.isEmpty()) {
        m_obs.informationBox(QStringLiteral("Tarvex"), QStringLiteral("El Calendario no ha sido registrado"));
        fail(stepName);
        return;
    }

    // Logs a failure but does not call fail(); otherwise a plan with 30 failing days would add its
    // name 30 times. The callers collect the outcome in allOk, which gives at most one entry per
    // plan.
    auto inOwnTransaction = [this](const QString& sql, const QVariantList& values) {
        QString error;
        const bool ok = m_session.execInTransaction(sql, values, &error);
        if (!ok)
            logError(QStringLiteral("Error al Insertar el Plan de Asistencia"), error);
        return ok;
    };

    bool allOk = inOwnTransaction(QStringLiteral("INSERT INTO PlanAsistenciaMaestro (ClavePlan, DescripcionPlan) VALUES (?, ?)"),
                                  {plan, description});
    // Runs after the master row was inserted in its own transaction, so a failed layout leaves a
    // plan without days, recorded as a failed step.
    const auto days = calendar::planDays(rows, m_today);
    if (!days) {
        log(QStringLiteral("|TarvexDB|Error al ajustar el rango en los Calendarios"));
        fail(stepName);
        return;
    }
    // Each day is its own transaction.
    for (const calendar::PlanDay& d : *days) {
        if (!inOwnTransaction(QStringLiteral("INSERT INTO PlanAsistenciaDetalle (ClavePlan, ID, Fecha, ClaveHorario, "
                                             "ClaveCalendario) VALUES (?, ?, ?, ?, ?)"),
                              {plan, d.id, d.fecha, d.claveHorario, d.claveCalendario}))
            allOk = false;
    }
    if (!allOk)
        fail(stepName);
}

// A missing connection or a failed index does not touch failedSteps, so neither keeps the file
// from being marked complete.
void Run::recalculaEstadisticas()
{
    if (!connect())
        return;
    // The list is a data member of a temporary result. Binding to it directly keeps the whole
    // temporary alive for the loop; going through an accessor that returns a reference would not.
    for (const QString& falla : db::recalculaEstadisticas(m_session).fallidos)
        logError(QStringLiteral("Error al actualizar las estadísticas de los índices"), falla);
}

// Called whether the build ended early or not. The session is closed first, so this run holds no
// connection while the write mode changes. It must come before marcaCompleta(): a failure here
// then blocks the mark, and the mark itself is written with forced writes on again.
void Run::restoreForcedWrites()
{
    m_session.close();
    if (!m_writesRelaxed)
        return;
    const QString label = QStringLiteral("Escritura forzada");
    QString error;
    // The forced failure skips the real call, so the file keeps relaxed writes in that case.
    // Otherwise success leaves in the second branch, and what follows is reached only with an
    // error.
    if (!m_o.failLabel.isEmpty() && label == m_o.failLabel)
        error = QStringLiteral("Falla forzada del paso ") + label;
    else if (setForcedWrites(m_o.settings, true, &error))
        return;
    // A file left with asynchronous writes may lose data on a power cut:
    // the run is not complete.
    logError(QStringLiteral("Error al activar la escritura forzada"), error);
    fail(label);
}

// Closes the session on the paths where marcaCompleta() did not run or returned early.
void Run::finish()
{
    m_session.close();
}

// Clears the flag in its destructor, so an early return or an exception cannot leave the runner
// refusing all later calls.
struct RunningFlag {
    bool& flag;
    explicit RunningFlag(bool& f) : flag(f) { flag = true; }
    ~RunningFlag() { flag = false; }
};

} // namespace

CreationRunner::CreationRunner(CreationObserver& observer)
    : m_observer(observer)
{
}

// Makes at most one database per call and returns the outcome instead of throwing it at the
// caller: fileCreated, reachedEnd and failedSteps can be read together to tell how far it got.
CreationResult CreationRunner::run(const CreationOptions& options)
{
    CreationResult r;
    // An observer callback that calls run() again while a creation is going on gets an answer with
    // only refusedReentry set. The test comes before the guard is built; otherwise the inner call
    // would clear the flag of the outer one.
    if (m_running) {
        r.refusedReentry = true;
        return r;
    }
    RunningFlag guard(m_running);

    m_observer.status(QString());
    Run run(options, m_observer, r);
    r.fileCreated = run.creaBaseDeDatos();
    if (r.fileCreated) {
        r.reachedEnd = run.creaTablas();
        run.restoreForcedWrites();
        // An early stop skips even the attempt; marcaCompleta() then applies the stricter
        // condition that no step failed.
        if (r.reachedEnd)
            run.marcaCompleta();
        // Judged only now because restoring the forced writes and writing the mark can both still
        // add a failed step.
        if (r.success())
            m_observer.informationBox(kCaption, successText());
        else
            m_observer.errorBox(kCaption, failureText(r.failedSteps));
    }
    run.finish();
    m_observer.status(QString());
    return r;
}

QString successText()
{
    return QStringLiteral("¡La base de datos se ha creado con exito!\n\nIngrese a Tarvex 3");
}

// Names each failed step once, in the order of its first failure: Fechas, Grupos, Grupos becomes
// "Fechas, Grupos". With an empty list only the general sentence is returned.
QString failureText(const QStringList& failedSteps)
{
    QString text = QStringLiteral("¡Hubo errores al crear base de datos!, consulte la bitacora.");
    if (!failedSteps.isEmpty()) {
        QStringList unique;
        for (const QString& s : failedSteps)
            if (!unique.contains(s))
                unique << s;
        text += QStringLiteral("\nPasos con error: ") + unique.join(QStringLiteral(", "));
    }
    return text;
}

} // namespace tarvex::dbtool
