// A complete creation: its order, texts, counts, flavours and generated data.
#include "tests/dbtool/creation_fixture.h"
#include "tests/dbtool/test_schema_probe.h"

#include "dbtool/creation/write_mode.h"
#include "shared/db/creation_state.h"

#include <QFileInfo>
#include <QSqlQuery>

using namespace tarvex;
using namespace tarvex::test;

namespace {

// The tables in the order the creation makes them.
const QStringList kCreationOrder = {
    "Checadas", "AccessMethod", "Records", "ChecadasRep", "Bitacora", "BitacoraConceptos", "Cuentas", "Informes",
    "TerminalesComedor", "ChecadasComedor", "Departamentos", "Grupos", "Empresa", "Procesos", "ProgramaDia",
    "Programas", "ProgramaTerminal", "Roles", "Terminales", "TipoProceso", "TipoVerificacion", "UsuariosTerminal",
    "RegFotoHuella", "ZonasHorarias", "SMS", "Logs", "TipoDia", "Incidencias", "CatalogoIncidencias", "TipoChecada",
    "Fechas", "CalendarioMaestro", "CalendarioDetalle", "ReglaVacacionalMaestro", "ReglaVacacionalDetalle",
    "Horarios", "PlanAsistenciaMaestro", "PlanAsistenciaDetalle", "GrupoCalendario", "Periodos", "Asistencia",
    "CentrosDeCosto", "Sucursales", "Empleados", "Estados", "Festivos", "Puestos", "UsuariosSistema", "Tasks",
    "UserTasks", "Nacionalidades", "Continentes", "Paises", "Religiones", "Idiomas", "Deportes", "Pasatiempos",
    "DatosPersonales", "DeportesEmpleado", "PasatiemposEmpleado", "FichaMedica", "Escolaridad", "Habilidades",
    "IdiomaEmpleado", "SoftwareEmpleado", "HistoriaLaboral", "Reportes", "Documentos", "TipoDocumento", "Fotos",
    "Consultas",
};

// Returns the first column of the rows, in query order. Firebird's catalogue names are CHAR
// columns padded with blanks, so each value is trimmed before it is compared or joined. A failed
// query is recorded as a test failure without stopping the caller, which then gets whatever was
// read, normally an empty list.
QStringList readColumn(db::Session& s, const QString& sql, const QVariantList& values = {})
{
    QStringList out;
    QSqlQuery q;
    QString error;
    EXPECT_TRUE(s.select(q, sql, values, &error)) << error.toStdString();
    while (q.next())
        out << q.value(0).toString().trimmed();
    return out;
}

// Keeps a finished creation together with a session open on its database, so that several tests
// can query one result. As session is declared after run, destroying an Opened would end the
// session before the run it reads from.
struct Opened {
    std::unique_ptr<CreationRun> run;
    db::Session session;
};

// The default run of this binary (today 16 December 2026, a Wednesday).
Opened& defaultRun()
{
    // The creation runs once, on the first call, and the tests that call this function share it in
    // whatever order they run. They must only read from it: a row added or deleted by one would
    // change the counts another expects. The object is not deleted, so run and session last until
    // the process ends.
    static Opened* o = [] {
        auto* p = new Opened;
        p->run = runCreation();
        QString error;
        // gtest's ASSERT macros need a function that returns void and this lambda returns a
        // pointer, hence ADD_FAILURE. The failure is charged to the test that called first, and
        // later callers still receive the object, with a session that did not open.
        if (!p->session.open(p->run->settings, &error))
            ADD_FAILURE() << error.toStdString();
        return p;
    }();
    return *o;
}

// Follows the run as its observer saw it: the result, then the message box, then the status texts
// and progress steps in the order they arrived.
TEST(CreationRun, CompleteRunEndsWithTheSuccessBoxAfterFin)
{
    const CreationRun& r = *defaultRun().run;
    EXPECT_TRUE(r.result.success()) << r.result.failedSteps.join(", ").toStdString();
    EXPECT_TRUE(r.result.shouldSaveConfiguration());
    EXPECT_TRUE(r.logLines.isEmpty()) << r.logLines.join("\n").toStdString();

    // Exactly one box means that no error or question was shown besides the success message. The
    // check has to stop the test, because the next line indexes the event list on the strength of
    // it.
    ASSERT_EQ(r.observer.boxes().size(), 1) << r.observer.boxes().join("\n").toStdString();
    // The box is the last event but one. Together with the checks on the status list below, the
    // expected ending is the text "Fin", then this box, then an empty status text.
    const CreationEvent& box = r.observer.events[r.observer.events.size() - 2];
    EXPECT_EQ(box.kind, CreationEvent::Information);
    EXPECT_EQ(box.caption, QStringLiteral("TarvexDB"));
    EXPECT_EQ(box.text, QStringLiteral("¡La base de datos se ha creado con exito!\n\nIngrese a Tarvex 3"));

    const QStringList status = r.observer.texts(CreationEvent::Status);
    // Qt treats a null and an empty string as equal, so this accepts either kind of blank text,
    // here and at the end of the list.
    EXPECT_EQ(status.first(), QString());
    EXPECT_EQ(status[1], QStringLiteral("Creando DB..."));
    EXPECT_EQ(status[2], QStringLiteral("Creando Checadas..."));
    EXPECT_EQ(status[status.size() - 2], QStringLiteral("Fin"));
    EXPECT_EQ(status.last(), QString());
    // These texts are checked for presence, not for position. They sample table, generator, index
    // and row steps from different stages of the creation.
    for (const char* expected : {"Creando Insert AccesMethod...", "Creando AccessMethod...", "Creando Generator NumRegFotoHuella...",
                                 "Creando InsertRoles...", "Creando InsertZonasHorarias...", "Creando Insert TipoChecada...",
                                 "Creando Incidencias...", "Creando ClaveRegla...", "Creando Index Festivos...",
                                 "Creando Horario Nocturno...", "Creando Control de Asistencia...", "Agregando fechas...",
                                 "Agregando festivos...", "Generando Plan de Asistencia...", "Creando NumEvento..."})
        EXPECT_TRUE(status.contains(QString::fromUtf8(expected))) << expected;
    // Progress goes through the 51 steps once.
    ASSERT_EQ(r.observer.progressSteps.size(), 51);
    // The pairs are step and total, running from (1, 51) to (51, 51), so a step that is repeated,
    // skipped or out of order fails at its own index.
    for (int i = 0; i < 51; ++i)
        EXPECT_EQ(r.observer.progressSteps[i], std::make_pair(i + 1, 51));
    // The dates come right after their table, the holidays after their index.
    EXPECT_EQ(status.indexOf("Agregando fechas..."), status.lastIndexOf("Creando Fechas...") + 1);
    // A missing text cannot pass unnoticed: if both are absent, indexOf gives -1 on each side and
    // the comparison becomes -1 against 0.
    EXPECT_EQ(status.indexOf("Agregando festivos..."), status.indexOf("Creando Index Festivos...") + 1);
}

// Compares the database's own catalogue with complete lists of names, so an object too many fails
// just as a missing one does. A change to the schema has to be repeated here.
TEST(CreationRun, MakesEveryTableInOrderWithGeneratorsAndIndexes)
{
    db::Session& s = defaultRun().session;
    // Firebird hands out relation ids in rising order as tables and views are made, so sorting by
    // id gives back the creation order. COALESCE counts a null system flag as a user object.
    const QStringList tables = readColumn(s, QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS "
                                                            "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY RDB$RELATION_ID"));
    // The mark of a finished creation comes before every table of the order.
    // The views of the account's own system-user row and of the users' names
    // follow their table.
    QStringList want{QStringLiteral("ESTADOCREACION")};
    // Unquoted identifiers are stored in capitals, hence toUpper. The finished list has 74 names:
    // the mark table, the 71 tables and the two views placed directly after UsuariosSistema.
    for (const QString& t : kCreationOrder) {
        want << t.toUpper();
        if (t == QLatin1String("UsuariosSistema"))
            want << QStringLiteral("USUARIOSISTEMAACTUAL") << QStringLiteral("NOMBRESUSUARIOSSISTEMA");
    }
    EXPECT_EQ(kCreationOrder.size(), 71);
    EXPECT_EQ(tables.join(' ').toStdString(), want.join(' ').toStdString());

    QStringList generators = readColumn(s, QStringLiteral("SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS "
                                                          "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
    // The query gives no order, so the names are sorted here to match the alphabetical list below.
    generators.sort();
    EXPECT_EQ(generators.join(' ').toStdString(),
              "ACCESSMETHODID CLAVECONSULTA ID_PERIODO NUMASISTENCIA NUMCHECADA NUMCHECADACOMEDOR NUMEVENTO NUMFOTO "
              "NUMINCIDENCIA NUMRECORD NUMREGFOTOHUELLA TASKID");

    // Nine indexes of the schema plus the three speed indexes (the fourth,
    // Asistencia (ClaveEmpleado, Fecha), is ID_Asistencia itself).
    QStringList indexes = readColumn(s, QStringLiteral("SELECT RDB$INDEX_NAME FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                                                       "AND RDB$INDEX_NAME NOT STARTING WITH 'RDB$'"));
    // Firebird gives the indexes behind unnamed keys names that start with RDB$, which is why the
    // query leaves those out. What remains is the 12 named indexes: nine that begin with ID_ and
    // three with IX_.
    indexes.sort();
    EXPECT_EQ(indexes.join(' ').toStdString(),
              "ID_ASISTENCIA ID_CLAVECALENDARIODETALLE ID_FECHA ID_INCIDENCIASCLAVEEMPLEADO ID_INCIDENCIASCLAVEINCIDENCIA "
              "ID_INCIDENCIASFECHAINCIDENCIA ID_NOMBRE ID_REFERENCIA ID_REGLAVACACIONALDETALLE IX_CHECADASIDFECHA IX_CHECADASREPIDFECHA "
              "IX_PLANASISTENCIADETALLEFECHA");

    // No foreign keys, checks or procedures; two views, of the account's own
    // system-user row and of the users' names; the triggers number the
    // audit trail, punches, attendance rows, incidences and periods.
    EXPECT_EQ(s.scalar("SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_TYPE IN ('FOREIGN KEY', 'CHECK')").toInt(), 0);
    // Each entry is a trigger name, a blank and its table. Both parts are trimmed in SQL because
    // readColumn only trims the ends, and the padding after the trigger name would otherwise stay
    // in the middle.
    EXPECT_EQ(readColumn(s, QStringLiteral("SELECT TRIM(RDB$TRIGGER_NAME) || ' ' || TRIM(RDB$RELATION_NAME) FROM RDB$TRIGGERS "
                                           "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"))
                  .join(QStringLiteral(", ")),
              QStringLiteral("ASISTENCIA_NUMASISTENCIA ASISTENCIA, BITACORA_NUMEVENTO BITACORA, CHECADAS_NUMCHECADA CHECADAS, "
                             "INCIDENCIAS_NUMINCIDENCIA INCIDENCIAS, PERIODOS_ID PERIODOS"));
    EXPECT_EQ(s.scalar("SELECT COUNT(*) FROM RDB$PROCEDURES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0").toInt(), 0);
    // Tables and views share RDB$RELATIONS; only a view has a compiled definition in RDB$VIEW_BLR,
    // so a non-null value there picks out the views.
    EXPECT_EQ(readColumn(s, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$VIEW_BLR IS NOT NULL "
                                           "AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"))
                  .join(' ')
                  .toStdString(),
              "NOMBRESUSUARIOSSISTEMA USUARIOSISTEMAACTUAL");
}

TEST(CreationRun, FileFormatTextAndWriteMode)
{
    db::Session& s = defaultRun().session;
    EXPECT_EQ(s.scalar("SELECT MON$PAGE_SIZE FROM MON$DATABASE").toInt(), 4096);
    EXPECT_EQ(s.scalar("SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE").toString(), QStringLiteral("ISO8859_1"));
    // "CIUDAD DE MÉXICO" has 16 characters. In ISO8859_1 the accented letter takes one byte,
    // giving 16; text stored as UTF-8 would give 17. Finding the row at all also shows that the
    // accented parameter is converted properly.
    EXPECT_EQ(s.scalar("SELECT OCTET_LENGTH(Estado) FROM Estados WHERE Estado = ?", {QStringLiteral("CIUDAD DE MÉXICO")}).toInt(), 16);
    EXPECT_EQ(s.scalar("SELECT OCTET_LENGTH(DescripcionFestivo) FROM Festivos WHERE Fecha = ?", {QDate(2026, 2, 2)}).toInt(), 22);
    // Filled with asynchronous writes, handed over with forced writes, and
    // marked complete.
    EXPECT_TRUE(dbtool::forcedWrites(defaultRun().run->settings));
    EXPECT_EQ(db::creationState(s), db::CreationState::Complete);
    // The mark table must hold a single row: the run completes its mark and does not add a second
    // one.
    EXPECT_EQ(s.scalar("SELECT COUNT(*) FROM EstadoCreacion").toInt(), 1);
}

TEST(CreationRun, GeneratedDataOfAWednesdayInDecember2026)
{
    db::Session& s = defaultRun().session;
    // 2190 is 6 × 365. Counted from 1 January 2026, the range goes back 730 days and ahead 1459.
    // The six years 2024 to 2029 have 2192 days because 2024 and 2028 are leap years, so the first
    // and the last day of that span are left out.
    EXPECT_EQ(s.scalar("SELECT COUNT(*) FROM Fechas").toInt(), 2190);
    EXPECT_EQ(s.scalar("SELECT MIN(Fecha) FROM Fechas").toDate(), QDate(2024, 1, 2));
    EXPECT_EQ(s.scalar("SELECT MAX(Fecha) FROM Fechas").toDate(), QDate(2029, 12, 30));

    // 2026 and 2027 have seven holidays each; no 1 December.
    EXPECT_EQ(s.scalar("SELECT COUNT(*) FROM Festivos WHERE Tipo = 0").toInt(), 14);
    EXPECT_EQ(s.scalar("SELECT COUNT(*) FROM Festivos WHERE EXTRACT(MONTH FROM Fecha) = 12 AND EXTRACT(DAY FROM Fecha) = 1").toInt(), 0);
    // The holiday moves to the third Monday of November, which in 2027 is the 15th.
    EXPECT_EQ(s.scalar("SELECT DescripcionFestivo FROM Festivos WHERE Fecha = ?", {QDate(2027, 11, 15)}).toString(),
              QStringLiteral("Inicio de la Revolución Mexicana"));

    // 52 weeks from Monday 5 January, 24 fortnights, 12 months; keys 1..88.
    QSqlQuery q = s.query();
    ASSERT_TRUE(q.exec("SELECT TipoPeriodo, COUNT(*), MIN(FechaINI), MAX(FechaFIN), MIN(ID), MAX(ID), MAX(Status) "
                       "FROM Periodos GROUP BY TipoPeriodo ORDER BY 1"));
    // Each row holds kind, count, first start and last end. The weeks start on Monday 5 January
    // and cover 52 × 7 = 364 days, so the last one ends on 3 January of the next year, while
    // fortnights and months stay within 2026.
    const std::vector<std::tuple<int, int, QDate, QDate>> want = {
        {0, 52, QDate(2026, 1, 5), QDate(2027, 1, 3)},
        {1, 24, QDate(2026, 1, 1), QDate(2026, 12, 31)},
        {2, 12, QDate(2026, 1, 1), QDate(2026, 12, 31)},
    };
    // The keys run on from one kind to the next: weeks 1 to 52, fortnights 53 to 76, months 77 to
    // 88. This depends on the kinds being generated in that order.
    int firstId = 1;
    for (const auto& [kind, count, first, last] : want) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), kind);
        EXPECT_EQ(q.value(1).toInt(), count);
        EXPECT_EQ(q.value(2).toDate(), first);
        EXPECT_EQ(q.value(3).toDate(), last);
        EXPECT_EQ(q.value(4).toInt(), firstId);
        EXPECT_EQ(q.value(5).toInt(), firstId + count - 1);
        EXPECT_EQ(q.value(6).toInt(), 0);
        firstId += count;
    }
    // The fortnight that ends on 28 February is the fourth of the year yet carries NumPeriodo 2,
    // so that number is not its rank within the year.
    EXPECT_EQ(s.scalar("SELECT COUNT(*) FROM Periodos WHERE TipoPeriodo = 1 AND NumPeriodo = 2 AND FechaFIN = ?",
                       {QDate(2026, 2, 28)}).toInt(), 1);

    // Six plans of 120 days from today.
    EXPECT_EQ(readColumn(s, "SELECT DescripcionPlan FROM PlanAsistenciaMaestro ORDER BY ClavePlan").join('|'),
              QStringLiteral("Plan basado en el horario de oficina|Plan basado en el horario de diurno|"
                             "Plan basado en el horario de vespertino|Plan basado en el horario de nocturno|"
                             "Plan basado en el rol de turnos|Plan basado en Horario Abierto"));
    EXPECT_EQ(s.scalar("SELECT COUNT(*) FROM PlanAsistenciaMaestro WHERE DeteccionAutomatica = 0").toInt(), 6);
    // MIN and MAX of the ID show that day numbers start again at 1 in each plan, unlike the period
    // keys, which continue across kinds.
    ASSERT_TRUE(q.exec("SELECT ClavePlan, COUNT(*), MIN(Fecha), MAX(Fecha), MIN(ID), MAX(ID) FROM PlanAsistenciaDetalle "
                       "GROUP BY ClavePlan ORDER BY 1"));
    for (int plan = 1; plan <= 6; ++plan) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), plan);
        EXPECT_EQ(q.value(1).toInt(), 120);
        EXPECT_EQ(q.value(2).toDate(), QDate(2026, 12, 16));
        // The first day counts as day 1, so day 120 is 119 days after 16 December: 15 to the end
        // of December, 31 + 28 + 31 for January to March, and 14 in April.
        EXPECT_EQ(q.value(3).toDate(), QDate(2027, 4, 14));
        EXPECT_EQ(q.value(4).toInt(), 1);
        EXPECT_EQ(q.value(5).toInt(), 120);
    }
    // Plan 1 on a Wednesday: office schedule, rest on its 4th and 5th days.
    EXPECT_EQ(readColumn(s, "SELECT ClaveHorario FROM PlanAsistenciaDetalle WHERE ClavePlan = 1 AND ID <= 6 ORDER BY ID").join(','),
              QStringLiteral("2,2,2,1,1,2"));
    // The shift plan changes on Mondays, not every seven days from its start. Day 1 is Wednesday
    // 16 December; days 6, 13 and 20 are the Mondays 21 December, 28 December and 4 January. The
    // schedule goes 3, 4, 5 and then back to 3.
    EXPECT_EQ(readColumn(s, "SELECT ClaveHorario FROM PlanAsistenciaDetalle WHERE ClavePlan = 5 AND ID IN (1, 6, 13, 20) ORDER BY ID").join(','),
              QStringLiteral("3,4,5,3"));
    // Counting the exceptions proves something only because the loop above has already found 120
    // rows for plan 4.
    EXPECT_EQ(s.scalar("SELECT COUNT(*) FROM PlanAsistenciaDetalle WHERE ClavePlan = 4 AND ClaveCalendario <> 4").toInt(), 0);
}

TEST(CreationRun, GeneratedDataOfALeapDayInATransmissionYear)
{
    // 29 February 2024, a Thursday; 1 January 2024 is a Monday.
    auto r = runCreation([](dbtool::CreationOptions& o) { o.today = QDate(2024, 2, 29); }, QStringLiteral("bisiesto"));
    // The remaining checks read the generated rows, so a failed creation ends the test here with
    // the names of its failed steps.
    ASSERT_TRUE(r->result.success()) << r->result.failedSteps.join(", ").toStdString();
    db::Session s;
    ASSERT_TRUE(s.open(r->settings));
    // The same 730 days back reach 1 January here and not the 2nd, because no leap day lies
    // between the start of 2022 and that of 2024.
    EXPECT_EQ(s.scalar("SELECT MIN(Fecha) FROM Fechas").toDate(), QDate(2022, 1, 1));
    EXPECT_EQ(s.scalar("SELECT MAX(Fecha) FROM Fechas").toDate(), QDate(2027, 12, 30));
    // The eighth holiday of 2024 is the 1 December looked up below; 2025 returns to seven.
    EXPECT_EQ(s.scalar("SELECT COUNT(*) FROM Festivos WHERE EXTRACT(YEAR FROM Fecha) = 2024").toInt(), 8);
    EXPECT_EQ(s.scalar("SELECT COUNT(*) FROM Festivos WHERE EXTRACT(YEAR FROM Fecha) = 2025").toInt(), 7);
    EXPECT_EQ(s.scalar("SELECT DescripcionFestivo FROM Festivos WHERE Fecha = ?", {QDate(2024, 12, 1)}).toString(),
              QStringLiteral("Transmisión del Poder Ejecutivo Federal"));
    // A week belongs to the year in which its Monday falls. 2024 begins on a Monday and has 53 of
    // them; the last is 30 December, so that week ends on 5 January 2025.
    EXPECT_EQ(s.scalar("SELECT COUNT(*) FROM Periodos WHERE TipoPeriodo = 0").toInt(), 53);
    EXPECT_EQ(s.scalar("SELECT FechaFIN FROM Periodos WHERE TipoPeriodo = 0 AND NumPeriodo = 53").toDate(), QDate(2025, 1, 5));
    EXPECT_EQ(s.scalar("SELECT FechaFIN FROM Periodos WHERE TipoPeriodo = 1 AND FechaINI = ?", {QDate(2024, 2, 16)}).toDate(),
              QDate(2024, 2, 29));
    // Starting on a Thursday, the two rest days come third and fourth, so they follow Saturday and
    // Sunday and not a fixed position in the plan.
    EXPECT_EQ(readColumn(s, "SELECT ClaveHorario FROM PlanAsistenciaDetalle WHERE ClavePlan = 1 AND ID <= 5 ORDER BY ID").join(','),
              QStringLiteral("2,2,1,1,2"));
    // 119 days after 29 February: 31 + 30 + 31 for March to May, then 27 in June.
    EXPECT_EQ(s.scalar("SELECT MAX(Fecha) FROM PlanAsistenciaDetalle WHERE ClavePlan = 6").toDate(), QDate(2024, 6, 27));
}

TEST(CreationRun, IncidentCatalogueOfEachFlavour)
{
    // What one flavour must produce: the number of catalogue rows and their keys in numeric order,
    // joined by commas.
    struct Case {
        dbtool::Flavour flavour;
        int rows;
        const char* keys;
    };
    const Case cases[] = {
        {dbtool::Flavour::Noi, 21, "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,100,200"},
        {dbtool::Flavour::Contpaqi, 15, "1,2,3,4,5,6,7,8,9,10,11,12,13,100,200"},
    };
    for (const Case& c : cases) {
        // The window's choice is read when the catalogue rows are written.
        auto r = runCreation(
            [&](dbtool::CreationOptions& o) {
                // The run starts with a flavour that is neither of the two cases, so the expected
                // rows can appear only if flavourAtStep is asked. It captures by reference, which
                // holds because cases outlives the run.
                o.flavour = dbtool::Flavour::Tarvex;
                o.flavourAtStep = [&] { return c.flavour; };
            },
            QStringLiteral("sabor%1").arg(int(c.flavour)));
        ASSERT_TRUE(r->result.success()) << r->result.failedSteps.join(", ").toStdString();
        const QStringList status = r->observer.texts(CreationEvent::Status);
        // The search starts at the catalogue's own text and not at the top of the list, because
        // Incidencias is also the name of a table made earlier, whose text could be found instead
        // of the first row's.
        const qsizetype firstRow = status.indexOf(c.flavour == dbtool::Flavour::Noi ? "Creando Insert CatalogoIncidencias..."
                                                                                    : "Creando Incidencias...",
                                                  status.indexOf("Creando CatalogoIncidencias..."));
        EXPECT_EQ(status[firstRow - 1], QStringLiteral("Creando CatalogoIncidencias..."));
        db::Session s;
        ASSERT_TRUE(s.open(r->settings));
        EXPECT_EQ(s.scalar("SELECT COUNT(*) FROM CatalogoIncidencias").toInt(), c.rows);
        EXPECT_EQ(readColumn(s, "SELECT ClaveIncidencia FROM CatalogoIncidencias ORDER BY 1").join(',').toStdString(), c.keys);
        if (c.flavour == dbtool::Flavour::Noi) {
            QSqlQuery q = s.query();
            ASSERT_TRUE(q.exec("SELECT ClaveIncidencia, DescripcionIncidencia, DescripcionIncidenciaCorta, Tipo, ConGoceDeSueldo "
                               "FROM CatalogoIncidencias WHERE ClaveIncidencia IN (2, 3, 9, 16, 19) ORDER BY 1"));
            // The texts are paired with the rows by position, so they must stay in the order of
            // keys 2, 3, 9, 16 and 19. Keys 3 and 16 have a generic text that ends in the key
            // itself.
            for (const char* text : {"Ausentismo", "Tipo de falta 3", "Ausent. sin 7o. dia", "Tipo de falta 16",
                                     "Incap. perm. total R.T."}) {
                ASSERT_TRUE(q.next());
                EXPECT_EQ(q.value(1).toString(), QString::fromUtf8(text));
                // These rows have no short description; a null and an empty value both read as an
                // empty string here.
                EXPECT_EQ(q.value(2).toString(), QString());
                EXPECT_EQ(q.value(3).toInt(), 3);
                EXPECT_EQ(q.value(4).toInt(), 0);
            }
        } else {
            EXPECT_EQ(s.scalar("SELECT DescripcionIncidenciaCorta FROM CatalogoIncidencias WHERE ClaveIncidencia = 13").toString(),
                      QStringLiteral("FINJ"));
        }
        // Keys 100 and 200 are in both catalogues, so this check stands outside the branch and
        // applies to either flavour.
        EXPECT_EQ(s.scalar("SELECT DescripcionIncidenciaCorta FROM CatalogoIncidencias WHERE ClaveIncidencia = 100").toString(),
                  QStringLiteral("FX"));
    }
}

} // namespace
