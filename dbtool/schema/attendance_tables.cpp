/*
 * Builds the SQL for worked days, applied incidents, the incident catalogue and the vacation
 * rules, and files it in the schema catalogue under object names. Nothing is executed here;
 * whoever runs the creation picks the texts by those names. The incident rows are kept as separate
 * lists, one for each flavour and one shared, so that a run can write one flavour and then the
 * shared rows. No foreign key is declared between these tables, so the key numbers written in the
 * seed rows are all that ties a rule to its days.
 */
#include "dbtool/schema/catalog.h"
#include "shared/db/numbering.h"

// Attendance days, incidents applied to employees, the incident catalogue of
// each payroll flavour, and the vacation rules with their one seed rule.

namespace tarvex::dbtool {

namespace {

// These three are pasted as they stand after DEFAULT, so the quotes inside E and NOW belong to the
// SQL. A nullptr in their place leaves the DEFAULT clause out, which is not the same as E: a
// column left out of an INSERT is then NULL instead of an empty string.
constexpr const char* Z = "0";
constexpr const char* E = "''";
constexpr const char* NOW = "'NOW'";

// One catalogue row: tipo goes to the column Tipo and paid to ConGoceDeSueldo, where 1 means with
// pay and 0 without. The texts are UTF-8 and must be decoded as such, because many carry accents.
struct Incident {
    int key;
    const char* text;
    const char* shortText;
    int tipo;
    int paid;
};

// Rows 1 to 13 are the CONTPAQi catalogue, rows 1 to 16 ours.
const Incident kIncidents[] = {
    {1, "Justifica entrada sin goce de sueldo", "PRS", 1, 0},
    {2, "Justifica entrada con goce de sueldo", "PRC", 1, 1},
    {3, "Justifica salida sin goce de sueldo", "PSS", 2, 0},
    {4, "Justifica salida con goce de sueldo", "PSC", 2, 1},
    {5, "Permiso para faltar sin goce de sueldo", "PFS", 0, 0},
    {6, "Permiso para faltar con goce de sueldo", "PFC", 0, 1},
    {7, "Accidente de Trabajo", "AT", 0, 1},
    {8, "Accidente de Trayecto", "AY", 0, 1},
    {9, "Incapacidad", "IS", 0, 1},
    {10, "Incapacidad pagada por la empresa", "IC", 0, 1},
    {11, "Incapacidad por maternidad", "IM", 0, 1},
    {12, "Sanción o Castigo", "CA", 4, 0},
    {13, "Falta injustificada", "FINJ", 3, 0},
    {14, "Días Económicos", "DE", 0, 1},
    {15, "Justifica día sin goce de sueldo", "JDS", 0, 0},
    {16, "Justifica día con goce de sueldo", "JDC", 0, 1},
};

// Every flavour receives these after its own rows: 100 is written by the
// engine for accumulated lateness, 200 only by the vacations window.
const Incident kFixedIncidents[] = {
    {100, "Falta por acumulación de retardos", "FX", 3, 0},
    {200, "Vacaciones", "VC", 5, 1},
};

// Names its columns, so those it leaves out take the table's defaults: 'N' for Dia7, 1 for the
// AplicaLunes group, white background and black font. Key 7 gives VALUES (7, 'Accidente de
// Trabajo', 'AT', 'NOW', 0, 1). A new column that is NOT NULL and has no default would make these
// inserts fail unless it is added here too.
Statement incidentRow(const Incident& i)
{
    return {QStringLiteral("Incidencias"),
            QStringLiteral("INSERT INTO CatalogoIncidencias (ClaveIncidencia, DescripcionIncidencia, "
                           "DescripcionIncidenciaCorta, Fecha, Tipo, ConGoceDeSueldo) VALUES (")
                + QString::number(i.key) + QStringLiteral(", ") + sqlLiteral(QString::fromUtf8(i.text)) + QStringLiteral(", ")
                + sqlLiteral(QString::fromUtf8(i.shortText)) + QStringLiteral(", 'NOW', ") + QString::number(i.tipo)
                + QStringLiteral(", ") + QString::number(i.paid) + QLatin1Char(')')};
}

// Only six of the keys 1 to 19 have a text of their own. The others get a numbered one, so key 3
// becomes "Tipo de falta 3" and no row is left without a description.
QString noiText(int key)
{
    switch (key) {
    case 1: return QStringLiteral("Incapacidad");
    case 2: return QStringLiteral("Ausentismo");
    case 9: return QStringLiteral("Ausent. sin 7o. dia");
    case 17: return QStringLiteral("Incap. temporal R.T.");
    case 18: return QStringLiteral("Incap. perm. parc. R.T.");
    case 19: return QStringLiteral("Incap. perm. total R.T.");
    default: return QStringLiteral("Tipo de falta ") + QString::number(key);
    }
}

} // namespace

// Adds to the maps of c and leaves what other groups entered, except that an entry under the same
// name is replaced. The order of the insertions below does not decide the order of creation, since
// the maps sort by name; only the order inside a seed list is kept.
void addAttendanceTables(SchemaCatalog& c)
{
    // Asistencia
    const QList<ColumnDef> kAsistencia = {
        {"NumAsistencia", "INTEGER", true, Z},
        {"ClaveEmpleado", "INTEGER", true, Z},
        {"Tipo", "SMALLINT", true, Z},
        {"ClavePlan", "INTEGER", true, Z},
        {"ClaveCalendario", "INTEGER", true, Z},
        {"ClaveHorario", "INTEGER", true, Z},
        {"Status", "SMALLINT", true, Z},
        {"Fecha", "DATE", true, NOW},
        {"RegistroEntrada", "TIMESTAMP", true, NOW},
        {"RegistroSalida", "TIMESTAMP", true, NOW},
        {"RegistroEntradaComida", "TIMESTAMP", true, NOW},
        {"RegistroSalidaComida", "TIMESTAMP", true, NOW},
        {"Entrada", "TIMESTAMP", true, NOW},
        {"Salida", "TIMESTAMP", true, NOW},
        {"EntradaComida", "TIMESTAMP", true, NOW},
        {"SalidaComida", "TIMESTAMP", true, NOW},
        {"EntradaAntes", "INTEGER", true, Z},
        {"EntradaDespues", "INTEGER", true, Z},
        {"SalidaAntes", "INTEGER", true, Z},
        {"SalidaDespues", "INTEGER", true, Z},
        {"EntradaComidaAntes", "INTEGER", true, Z},
        {"EntradaComidaDespues", "INTEGER", true, Z},
        {"SalidaComidaAntes", "INTEGER", true, Z},
        {"SalidaComidaDespues", "INTEGER", true, Z},
        {"StatusEntrada", "CHAR(1)", true, "'N'"},
        {"StatusSalida", "CHAR(1)", true, "'N'"},
        {"StatusEntradaComida", "CHAR(1)", true, "'N'"},
        {"StatusSalidaComida", "CHAR(1)", true, "'N'"},
        {"Retardo", "INTEGER", true, Z},
        {"Tolerancia", "INTEGER", true, Z},
        {"MinutosTrabajados", "INTEGER", true, Z},
        {"MinutosDeComida", "INTEGER", true, Z},
        {"MinutosPorTrabajar", "INTEGER", true, Z},
        {"MinutosParaComida", "INTEGER", true, Z},
        {"TiempoExtra", "INTEGER", true, Z},
        {"TiempoExtraAutorizado", "INTEGER", true, Z},
        {"TotalRegitros", "INTEGER", true, Z},
        {"RegitrosValidos", "INTEGER", true, Z},
        {"Festivo", "SMALLINT", true, Z},
        {"ClaveVacaciones", "INTEGER", true, Z},
        {"ClaveIncidencia_1", "INTEGER", true, Z},
        {"ClaveIncidencia_2", "INTEGER", true, Z},
        {"ClaveIncidencia_3", "INTEGER", true, Z},
        {"ClaveIncidencia_4", "INTEGER", true, Z},
        {"ClaveIncidencia_5", "INTEGER", true, Z},
        {"Modificado", "INTEGER", true, Z},
    };
    // Incidencias
    const QList<ColumnDef> kIncidencias = {
        {"NumIncidencia", "INTEGER", true, nullptr},
        {"Incidencia", "VARCHAR(1)", true, "'A'"},
        {"ClaveIncidencia", "INTEGER", true, nullptr},
        {"Tipo", "SMALLINT", true, Z},
        {"ClaveEmpleado", "INTEGER", true, Z},
        {"FechaIncidencia", "DATE", true, NOW},
        {"PorCienFalta", "DOUBLE PRECISION", true, "0.0"},
        {"PagaEmpresa", "SMALLINT", true, Z},
        {"PorCienEmpresa", "DOUBLE PRECISION", true, "0.0"},
        {"CertificadoIMSS", "VARCHAR(20)", false, E},
        {"PorCienIMSS", "DOUBLE PRECISION", true, "0.0"},
        {"LoginAplico", "VARCHAR(20)", false, E},
        {"FechaAplico", "TIMESTAMP", true, NOW},
        {"Observaciones", "VARCHAR(250)", false, nullptr},
        {"Folio", "VARCHAR(10)", false, nullptr},
        {"EjercicioVacaciones", "SMALLINT", true, Z},
    };
    // CatalogoIncidencias
    const QList<ColumnDef> kCatalogoIncidencias = {
        {"ClaveIncidencia", "INTEGER", true, nullptr},
        {"DescripcionIncidencia", "VARCHAR(80)", false, nullptr},
        {"DescripcionIncidenciaCorta", "VARCHAR(80)", false, E},
        {"Fecha", "TIMESTAMP", true, NOW},
        {"Tipo", "SMALLINT", true, nullptr},
        {"ConGoceDeSueldo", "SMALLINT", true, Z},
        {"Dia7", "VARCHAR(1)", true, "'N'"},
        {"PTU", "VARCHAR(1)", true, "'N'"},
        {"INFONAVIT", "VARCHAR(1)", true, "'N'"},
        {"IMSS", "VARCHAR(1)", true, "'N'"},
        {"MaxAnual", "SMALLINT", true, Z},
        {"MaxMensual", "SMALLINT", true, Z},
        {"MaxQuincenal", "SMALLINT", true, Z},
        {"MaxSemanal", "SMALLINT", true, Z},
        {"MaxConsecutivos", "SMALLINT", true, Z},
        {"AplicaLunes", "SMALLINT", true, "1"},
        {"AplicaMartes", "SMALLINT", true, "1"},
        {"AplicaMiercoles", "SMALLINT", true, "1"},
        {"AplicaJueves", "SMALLINT", true, "1"},
        {"AplicaViernes", "SMALLINT", true, "1"},
        {"AplicaSabado", "SMALLINT", true, "1"},
        {"AplicaDomingo", "SMALLINT", true, "1"},
        {"Red", "SMALLINT", true, "255"},
        {"Green", "SMALLINT", true, "255"},
        {"Blue", "SMALLINT", true, "255"},
        {"FontRed", "SMALLINT", true, Z},
        {"FontGreen", "SMALLINT", true, Z},
        {"FontBlue", "SMALLINT", true, Z},
    };
    // ReglaVacacionalMaestro
    const QList<ColumnDef> kReglaVacacionalMaestro = {
        {"ClaveRegla", "INTEGER", true, Z},
        {"DescripcionRegla", "VARCHAR(80)", true, E},
        {"Fecha", "DATE", true, NOW},
    };
    // ReglaVacacionalDetalle
    const QList<ColumnDef> kReglaVacacionalDetalle = {
        {"ClaveRegla", "INTEGER", true, Z},
        {"Antiguedad", "INTEGER", true, Z},
        {"Dias", "INTEGER", true, Z},
    };

    // NumAsistencia defaults to 0 and is the primary key, so two rows inserted without a number
    // would collide if the trigger registered below did not supply one.
    addTable(c, QStringLiteral("Asistencia"), kAsistencia, QStringLiteral("NumAsistencia"));
    // NumIncidencia and ClaveIncidencia have no default. The first gets its number from the
    // trigger below, but an insert that leaves out ClaveIncidencia is refused.
    addTable(c, QStringLiteral("Incidencias"), kIncidencias, QStringLiteral("NumIncidencia"));
    addTable(c, QStringLiteral("CatalogoIncidencias"), kCatalogoIncidencias, QStringLiteral("ClaveIncidencia"));
    addTable(c, QStringLiteral("ReglaVacacionalMaestro"), kReglaVacacionalMaestro, QStringLiteral("ClaveRegla"));
    // The empty key name leaves out the PRIMARY KEY clause. ClaveRegla alone could not be the key,
    // because one rule has a row for each year of service.
    addTable(c, QStringLiteral("ReglaVacacionalDetalle"), kReglaVacacionalDetalle, QString());

    // The map key repeats the name inside the SQL, and the numbering trigger is filed under the
    // generator's name as well. Renaming a generator means changing all of these together with its
    // entry in shared/db/numbering.h.
    c.generators.insert(QStringLiteral("NumAsistencia"), QStringLiteral("CREATE GENERATOR NumAsistencia"));
    c.generators.insert(QStringLiteral("NumIncidencia"), QStringLiteral("CREATE GENERATOR NumIncidencia"));
    // Accounts add attendance rows and incidences but must not be able to
    // move their numbering: the tables' triggers take the numbers, reading
    // the table to move past numbers already held.
    for (const db::TriggerNumbering& n : {db::kNumeracionAsistencia, db::kNumeracionIncidencias})
        c.numberingTriggers.insert(QString::fromLatin1(n.generator),
                                   {QString::fromLatin1(n.trigger), db::numberingTriggerSql(n), QString::fromLatin1(n.table)});

    // ID_Asistencia on (ClaveEmpleado, Fecha) is also the index the engine
    // and the attendance lists need for an employee's days of a range; no
    // second index on the same columns is made.
    c.indexes.insert(QStringLiteral("ID_Asistencia"), QStringLiteral("CREATE INDEX ID_Asistencia ON Asistencia (ClaveEmpleado, Fecha)"));
    // This index and the next two serve searches by employee, by incident type and by date. None
    // is UNIQUE, so an employee may have several incidents on the same day.
    c.indexes.insert(QStringLiteral("ID_IncidenciasClaveEmpleado"),
                     QStringLiteral("CREATE INDEX ID_IncidenciasClaveEmpleado ON Incidencias (ClaveEmpleado)"));
    c.indexes.insert(QStringLiteral("ID_IncidenciasClaveIncidencia"),
                     QStringLiteral("CREATE INDEX ID_IncidenciasClaveIncidencia ON Incidencias (ClaveIncidencia)"));
    c.indexes.insert(QStringLiteral("ID_IncidenciasFechaIncidencia"),
                     QStringLiteral("CREATE INDEX ID_IncidenciasFechaIncidencia ON Incidencias (FechaIncidencia)"));
    // Puts the rule first and the years second, which suits reading one rule's rows in order of
    // seniority. It is not UNIQUE and the table has no primary key, so the schema does not stop a
    // second row for the same rule and year.
    c.indexes.insert(QStringLiteral("ID_ReglaVacacionalDetalle"),
                     QStringLiteral("CREATE INDEX ID_ReglaVacacionalDetalle ON ReglaVacacionalDetalle (ClaveRegla, Antiguedad)"));

    // Names only three columns. Tipo must be among them because it is NOT NULL without a default,
    // and it is 3 in all 19 rows. The short text stays empty, and ConGoceDeSueldo takes its
    // default 0, so every one of these rows starts as unpaid.
    QList<Statement> noi;
    for (int key = 1; key <= 19; ++key)
        noi.append({QStringLiteral("Insert CatalogoIncidencias"),
                    QStringLiteral("INSERT INTO CatalogoIncidencias (ClaveIncidencia, DescripcionIncidencia, Tipo) VALUES (")
                        + QString::number(key) + QStringLiteral(", ") + sqlLiteral(noiText(key)) + QStringLiteral(", 3)")});
    c.seeds.insert(kSeedIncidentsNoi, noi);

    // ClaveIncidencia is the primary key, and the shared rows are written into the same table
    // after a flavour's own. The flavour keys must therefore stay clear of 100 and 200; they now
    // reach 19 for NOI, 13 for CONTPAQi and 16 for Tarvex.
    QList<Statement> contpaqi, tarvex, fixed;
    for (const Incident& i : kIncidents) {
        // The choice goes by key and not by position, so the table may be reordered. Row 13 enters
        // both lists, row 14 only the second; a new row with a key above 13 reaches Tarvex alone.
        if (i.key <= 13)
            contpaqi.append(incidentRow(i));
        tarvex.append(incidentRow(i));
    }
    for (const Incident& i : kFixedIncidents)
        fixed.append(incidentRow(i));
    // Each list has a key of its own instead of the table name. Joining them under
    // CatalogoIncidencias would write the same keys more than once, and the primary key would
    // refuse the repeats.
    c.seeds.insert(kSeedIncidentsContpaqi, contpaqi);
    c.seeds.insert(kSeedIncidentsTarvex, tarvex);
    c.seeds.insert(kSeedIncidentsFixed, fixed);

    // The rule number 1 is written out here and again in every detail row below, and must be
    // changed in both places.
    c.seeds.insert(QStringLiteral("ReglaVacacionalMaestro"),
                   {{QStringLiteral("ReglaVacacionalMaestro"),
                     QStringLiteral("INSERT INTO ReglaVacacionalMaestro (ClaveRegla, DescripcionRegla, Fecha) VALUES (1, ")
                         + sqlLiteral(QStringLiteral("Basada en el artículo 76 de la LFT")) + QStringLiteral(", 'NOW')")}});

    // Days for years 1 to 4, then for each block of five years from 5 to 34.
    const int firstYears[] = {7, 9, 11, 14};
    // Each entry serves five years of service: 16 days for years 5 to 9, 18 for 10 to 14, and so
    // on up to 28 for 30 to 34.
    const int fiveYearBlocks[] = {16, 18, 21, 23, 25, 28};
    QList<Statement> rule;
    for (int years = 1; years <= 34; ++years) {
        // The integer division picks the block: year 12 gives (12 - 5) / 5 = 1, so 18 days, and
        // year 34 gives 29 / 5 = 5, the last entry. Year 35 would give 6 and read past the array,
        // so the loop's limit and the number of blocks must grow together.
        const int days = years <= 4 ? firstYears[years - 1] : fiveYearBlocks[(years - 5) / 5];
        // One row is written for every year, even inside a block where the days do not change, so
        // a lookup can match Antiguedad exactly. Year 12 becomes VALUES (1, 12, 18).
        rule.append({QStringLiteral("ReglaVacacionalDetalle"),
                     QStringLiteral("INSERT INTO ReglaVacacionalDetalle (ClaveRegla, Antiguedad, Dias) VALUES (1, %1, %2)")
                         .arg(years)
                         .arg(days)});
    }
    c.seeds.insert(QStringLiteral("ReglaVacacionalDetalle"), rule);
}

} // namespace tarvex::dbtool
