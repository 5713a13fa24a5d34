// The attendance report's exports on small fixtures of loaded rows: the
// Sinube file byte for byte, and the Human Site, incident-summary, Brontal
// and Quenmar workbooks read back with python3-xlrd (cells, formats, widths,
// merges, page settings); the runs' dialogs, messages and failed writes.
#include "reports/logic/exportaciones_asistencia.h"
#include "reports/logic/reporte_asistencia.h"
#include "platform/ui/recording_seams.h"
#include "tests/platform_xls/xls_readback.h"
#include "tests/support/testdb.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace tarvex;
using namespace tarvex::reports;

namespace {

// Weekdays matter here as much as dates: addDays(5) and addDays(6) are the weekend, and the
// expected file names, titles and Sunday counts are spelled out from this Monday. Moving it means
// rewriting those literals.
const QDate kLunes(2026, 12, 7);   // a week of December 2026: Monday 7 to Sunday 13

// Loaded rows built field by field, with the attendance report's columns.
class Filas {
public:
    // The columns come from the report's own definition, so a column renamed there makes the rows
    // below fail by name instead of filling the wrong place.
    Filas() { m.setColumns(reporteAsistencia(std::make_shared<OpcionesAsistencia>()).grid.columns); }
    // A row of employee `clave` on `fecha`; `campos` overrides the defaults.
    Filas& dia(int clave, const QDate& fecha, const QVariantMap& campos = {})
    {
        // The defaults describe an ordinary day of 480 minutes with no punches, so a test states
        // only what differs. Nothing sets DiaConcluido here: it stays unset unless a test gives
        // it, and an absence on such a row still counts.
        QVariantMap v{{"ClaveEmpleado", clave},
                      {"Fecha", fecha},
                      {"Nombre", QStringLiteral("EMPLEADO %1").arg(clave)},
                      {"Referencia", QStringLiteral("R%1").arg(clave)},
                      {"ClaveDepartamento", 1},
                      {"DescripcionDepartamento", QStringLiteral("PLANTA")},
                      {"StatusEntrada", "N"},
                      {"StatusSalida", "N"},
                      {"TipoDia", 0},
                      {"TiempoEA", 0},
                      {"MinutosRetardo", 0},
                      {"EntradaTolerancia", 10},
                      {"ClaveIncidenciaA", 0},
                      {"IATipo", -1},
                      {"MinutosPorTrabajar", 480},
                      {"MinutosPorTrabajarPlan", 480},
                      {"Modificado", 0}};
        // An override replaces a default or adds a column the defaults lack, such as
        // DescripcionIncidenciaCortaA.
        for (auto it = campos.cbegin(); it != campos.cend(); ++it)
            v[it.key()] = it.value();
        // The row has one entry per column from the start. Those not named by any key stay invalid
        // QVariants, which is how a column with no value reaches the exports.
        QVariantList fila(m.columns().size());
        for (auto it = v.cbegin(); it != v.cend(); ++it) {
            // An unknown column name is recorded as a failure and then skipped, because EXPECT_GE
            // does not stop the function and index -1 would write outside the row.
            const int c = m.columnIndex(it.key());
            EXPECT_GE(c, 0) << it.key().toStdString();
            if (c >= 0)
                fila[c] = it.value();
        }
        // The whole list is handed to the model again after each row, so f.m can be exported at
        // any point. Rows keep the order of the calls, which Quenmar's focused row index relies
        // on.
        filas.push_back(fila);
        m.setRows(filas);
        return *this;
    }
    // A worked normal day (both marks) and a rest day without punches.
    Filas& trabajado(int clave, const QDate& f, const QVariantMap& mas = {})
    {
        // Three layers are merged: the defaults of dia(), then these marks and status, then `mas`,
        // which wins over both. A worked holiday is thus a worked day with only Status replaced.
        QVariantMap c{{"StatusEntrada", "S"}, {"StatusSalida", "S"}, {"Status", "Asistencia"}};
        for (auto it = mas.cbegin(); it != mas.cend(); ++it)
            c[it.key()] = it.value();
        return dia(clave, f, c);
    }
    // The 480 default minutes stay on a rest day. The Brontal totals show that they are not
    // counted as planned: five worked days and two rest days still give the full 7.
    Filas& descanso(int clave, const QDate& f) { return dia(clave, f, {{"TipoDia", 3}, {"Status", "Descanso"}}); }

    // Both members are public so that tests can pass `m` straight to the exports. `filas` is the
    // growing source from which the model is refilled.
    grid::GridModel m;
    std::vector<QVariantList> filas;
};

// Gives a cell as text whatever its type. A cell that was not read back gives "<vacía>", which
// differs from a cell that exists with empty text. Numbers go through QString::number with its six
// significant digits, so 5.6 survives exactly but a long fraction would come back rounded.
QString texto(const QJsonObject& hoja, const char* ref)
{
    const QJsonObject c = test::xlsCell(hoja, QLatin1String(ref));
    if (c.isEmpty())
        return QStringLiteral("<vacía>");
    const QJsonValue v = c.value(QStringLiteral("value"));
    return v.isDouble() ? QString::number(v.toDouble()) : v.toString();
}

// Returns the whole cell object for checks of format, font, fill or borders. For a missing cell it
// is empty, and its fields then read as 0, false or empty text.
QJsonObject celda(const QJsonObject& hoja, const char* ref) { return test::xlsCell(hoja, QLatin1String(ref)); }

// Takes the workbook through a real file: save, read back, first sheet. The checks here are not
// fatal. After a failed save or read, at(0) on the missing array gives an undefined value and so
// an empty sheet, and the caller's own checks then fail without a crash.
QJsonObject hojaDe(const xls::Workbook& libro, const QString& nombre)
{
    const QString path = QDir(test::tempDir(QStringLiteral("libros"))).filePath(nombre);
    QString error;
    EXPECT_TRUE(libro.save(path, &error)) << error.toStdString();
    const QJsonObject o = test::readBackXls(path);
    EXPECT_FALSE(o.contains(QStringLiteral("error"))) << o.value(QStringLiteral("error")).toString().toStdString();
    return o.value(QStringLiteral("sheets")).toArray().at(0).toObject();
}

// Letter, landscape, centred, no gridlines, the given side margins and zoom.
void paginaCarta(const QJsonObject& hoja, double lados, int zoom)
{
    // Only the side margins and the zoom vary between the workbooks: 0.3 and 100 for Human Site
    // and Quenmar, 0.1 and 35 for the summary and Brontal. The other settings are common to all
    // four.
    const QJsonObject p = hoja.value(QStringLiteral("page")).toObject();
    EXPECT_EQ(p.value(QStringLiteral("paper")).toInt(), 1);
    EXPECT_TRUE(p.value(QStringLiteral("landscape")).toBool());
    EXPECT_TRUE(p.value(QStringLiteral("hcenter")).toBool());
    EXPECT_FALSE(p.value(QStringLiteral("print_gridlines")).toBool());
    EXPECT_DOUBLE_EQ(p.value(QStringLiteral("top")).toDouble(), 0.3);
    EXPECT_DOUBLE_EQ(p.value(QStringLiteral("bottom")).toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(p.value(QStringLiteral("left")).toDouble(), lados);
    EXPECT_DOUBLE_EQ(p.value(QStringLiteral("right")).toDouble(), lados);
    EXPECT_DOUBLE_EQ(p.value(QStringLiteral("header")).toDouble(), 0.9);
    EXPECT_DOUBLE_EQ(p.value(QStringLiteral("footer")).toDouble(), 0.3);
    EXPECT_EQ(p.value(QStringLiteral("scale")).toInt(), zoom);
}

double ancho(const QJsonObject& hoja, int col)
{
    // Widths are stored in 1/256 of a character and keyed by the zero-based column number as text,
    // so a stored 6144 gives 24. A column with no stored width gives 0.
    return hoja.value(QStringLiteral("widths")).toObject().value(QString::number(col)).toDouble() / 256.0;
}

QList<QList<int>> merges(const QJsonObject& hoja)
{
    // Each merge is four numbers: first row, row after the last, first column, column after the
    // last, all zero-based. I1:I3 therefore reads {0, 3, 8, 9}.
    QList<QList<int>> out;
    for (const auto& m : hoja.value(QStringLiteral("merged")).toArray()) {
        QList<int> r;
        for (const auto& x : m.toArray())
            r << x.toInt();
        out << r;
    }
    return out;
}

} // namespace

TEST(Sinube, LinesByteForByte)
{
    Filas f;
    // Employee 1: overtime 30, 90, 480, 120 minutes: whole hours 0, 2, 10, 12.
    f.dia(1, kLunes, {{"TiempoEA", 30}, {"Status", "Falta"}});
    // Eleven minutes against the tolerance of 10 make the one late arrival in the expected line.
    // The next day's exact 10 does not count.
    f.dia(1, kLunes.addDays(1), {{"TiempoEA", 90}, {"StatusEntrada", "S"}, {"MinutosRetardo", 11}});
    f.dia(1, kLunes.addDays(2), {{"TiempoEA", 480}, {"StatusEntrada", "S"}, {"MinutosRetardo", 10}});
    // The blanks around the status must not hide the absence: with Monday's it makes the 2 in the
    // expected line.
    f.dia(1, kLunes.addDays(3), {{"TiempoEA", 120}, {"Status", " Falta "}});
    // Employee 2: below an hour in total, empty reference, late without entry mark.
    f.dia(2, kLunes, {{"TiempoEA", 59}, {"Referencia", ""}, {"MinutosRetardo", 30}});
    // Employee 3: exactly nine hours; a reference with a comma and a Spanish letter.
    f.dia(3, kLunes, {{"TiempoEA", 540}, {"Referencia", "NÚÑEZ, A"}});
    // Employee 1 has 30 + 90 + 480 + 120 = 720 minutes, or 12 hours, split into 9 and 3. The 1 and
    // 2 beside them agree with the running totals: one day ends within nine hours (2), two days
    // end above (10 and 12). An empty reference falls back to the employee number, and a comma
    // forces quotes. The accented letters are single bytes, and the literal is broken after \xD1
    // because the E of "EZ" would be read as another hex digit.
    const QByteArray esperado = "R1,2,1,9,1,3,2\r\n"
                                "2,0,0,0,0,0,0\r\n"
                                "\"N\xDA\xD1" "EZ, A\",0,0,9,1,0,0\r\n";
    EXPECT_EQ(archivoSinube(f.m), esperado);
    EXPECT_EQ(nombreSinube(kLunes, kLunes.addDays(6)), QStringLiteral("Sinube_07122026-13122026.csv"));
}

TEST(HumanSite, RowsOfAbsencesAndIncidents)
{
    Filas f;
    // Four loaded days should give three sheet rows. The plain absence, the vacation and the
    // absence with an incident are listed in load order; the worked Tuesday is left out.
    f.dia(5, kLunes, {{"Status", "Falta"}});
    f.trabajado(5, kLunes.addDays(1));
    f.dia(5, kLunes.addDays(2), {{"Status", "Vacaciones"}, {"ClaveIncidenciaA", 200}, {"DescripcionIncidenciaCortaA", "VAC"}});
    // This day is both an absence and an incident. It gives one row, and the incident's own short
    // description takes the place of the absence text.
    f.dia(6, kLunes, {{"Status", "Falta"}, {"ClaveIncidenciaA", 7}, {"DescripcionIncidenciaCortaA", "INC"}});
    PanelHumanSite p;
    p.grupoEmpresarial = QStringLiteral("GRUPO NORTE");
    p.nomina = QStringLiteral("SEMANAL");
    p.anio = QStringLiteral("2026");
    p.periodo = QStringLiteral("49");
    const QJsonObject h = hojaDe(libroHumanSite(f.m, p), QStringLiteral("humansite.xls"));
    // The sheet name is cut to Excel's 31 characters.
    EXPECT_EQ(h.value(QStringLiteral("name")).toString(), QStringLiteral("Tarvex 3.2 (Reporte de Human Si"));
    EXPECT_FALSE(h.value(QStringLiteral("gridlines")).toBool());
    EXPECT_EQ(texto(h, "D1"), QStringLiteral("NÚMERO DE EMPLEADO"));
    const QJsonObject cab = celda(h, "A1");
    EXPECT_EQ(cab.value(QStringLiteral("fill")).toInt(), 56);   // ColorIndex 49, #003366
    EXPECT_EQ(cab.value(QStringLiteral("font")).toObject().value(QStringLiteral("colour")).toInt(), 9);
    EXPECT_EQ(cab.value(QStringLiteral("font")).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Calibri"));
    EXPECT_EQ(cab.value(QStringLiteral("halign")).toInt(), 2);
    EXPECT_EQ(cab.value(QStringLiteral("valign")).toInt(), 1);
    const double anchos[] = {24, 14, 14, 24, 14, 14, 20, 20, 16};
    for (int c = 0; c < 9; ++c)
        EXPECT_DOUBLE_EQ(ancho(h, c), anchos[c]) << c;
    // Absence with the FALTAS text, vacation and incident with their short descriptions.
    const char* filas[][4] = {{"A2", "GRUPO NORTE", "G2", "FINJ"}, {"A3", "GRUPO NORTE", "G3", "VAC"},
                              {"A4", "GRUPO NORTE", "G4", "INC"}};
    for (const auto& r : filas) {
        EXPECT_EQ(texto(h, r[0]), QString::fromLatin1(r[1]));
        EXPECT_EQ(texto(h, r[2]), QString::fromLatin1(r[3]));
    }
    EXPECT_EQ(texto(h, "C2"), QStringLiteral("ORDINARIO"));
    EXPECT_EQ(texto(h, "D2"), QStringLiteral("5"));
    // texto() would show "5" for a number and for a text cell alike, so the type needs its own
    // check.
    EXPECT_EQ(celda(h, "D2").value(QStringLiteral("type")).toString(), QStringLiteral("number"));
    EXPECT_EQ(texto(h, "H3"), QStringLiteral("09/12/26"));
    EXPECT_EQ(texto(h, "I4"), QStringLiteral("1"));
    // The row after the last expected one must be missing. This is what proves that the worked day
    // was not listed.
    EXPECT_EQ(texto(h, "A5"), QStringLiteral("<vacía>"));
    EXPECT_EQ(celda(h, "B3").value(QStringLiteral("borders")).toArray().at(0).toInt(), 1);
    paginaCarta(h, 0.3, 100);
}

TEST(ResumenIncidencias, ConceptsCountedInMemory)
{
    const QDate domingo = kLunes.addDays(6);
    Filas f;
    // Sunday worked and marked absent by an incident: 51 and 6.
    f.dia(1, domingo, {{"StatusEntrada", "S"}, {"StatusSalida", "S"}, {"Status", "Falta"}, {"ClaveIncidenciaA", 9}});
    // The same incident in both slots of one day counts once. With the 52 in the second slot of
    // the next day, employee 1 reaches 2 and not 3.
    f.dia(1, kLunes, {{"ClaveIncidenciaA", 52}, {"ClaveIncidenciaB", 52}});
    f.dia(1, kLunes.addDays(1), {{"ClaveIncidenciaA", 41}, {"ClaveIncidenciaB", 52}});
    f.dia(2, kLunes, {{"ClaveIncidenciaA", 200}});
    // Incident 100 is counted under concept 55, with either value of the switch, and does not
    // appear under its own number.
    f.dia(2, kLunes.addDays(1), {{"ClaveIncidenciaA", 100}});
    for (int d = 2; d < 5; ++d)
        f.dia(3, kLunes.addDays(d), {{"Status", "Falta"}});
    const ResumenIncidencias solo = cuentaResumenIncidencias(f.m, false);
    const ResumenIncidencias todas = cuentaResumenIncidencias(f.m, true);
    // Keys are {employee, concept} and values are counts. Employee 3 shows that a plain absence is
    // 51, so on employee 1's Sunday the 51 comes from the absence and the 6 from the work on that
    // day.
    const ResumenIncidencias esperado{{{1, 6}, 1}, {{1, 41}, 1}, {{1, 51}, 1}, {{1, 52}, 2}, {{2, 55}, 1}, {{3, 51}, 3}};
    EXPECT_EQ(solo, esperado);
    // With the switch on, the counts above stay as they are and the incidents otherwise left out
    // are added under their own numbers, here 9 and 200.
    ResumenIncidencias conTodas = esperado;
    conTodas[{1, 9}] = 1;
    conTodas[{2, 200}] = 1;
    EXPECT_EQ(todas, conTodas);

    const QJsonObject h = hojaDe(libroResumenIncidencias(solo), QStringLiteral("resumen.xls"));
    EXPECT_EQ(h.value(QStringLiteral("name")).toString(), QStringLiteral("Tarvex 3 | Resumen de Incidenci"));
    EXPECT_EQ(texto(h, "A1") + texto(h, "B1") + texto(h, "C1"), QStringLiteral("ClaveConceptoCantidad"));
    // Rows come out sorted by employee and then concept, so the six entries fill rows 2 to 7 and
    // the first and last are enough to pin the order.
    EXPECT_EQ(texto(h, "A2") + QLatin1Char(' ') + texto(h, "B2") + QLatin1Char(' ') + texto(h, "C2"), QStringLiteral("1 6 1"));
    EXPECT_EQ(texto(h, "A7") + QLatin1Char(' ') + texto(h, "B7") + QLatin1Char(' ') + texto(h, "C7"), QStringLiteral("3 51 3"));
    for (int c = 0; c < 3; ++c)
        EXPECT_DOUBLE_EQ(ancho(h, c), 12);
    paginaCarta(h, 0.1, 35);
    EXPECT_EQ(nombreResumenIncidencias(kLunes, domingo), QStringLiteral("Incidencias_del_07-12-26_al_13-12-26.xls"));
}

TEST(Brontal, CodesFormulasAndTotals)
{
    const QDate ini = kLunes, fin = kLunes.addDays(6);
    Filas f;
    // 1: five worked days, two rest days. 2: one absence. 3: 120 minutes of overtime.
    // 4: a holiday without punches, a worked holiday, a vacation day. 5: rest days only.
    for (int e = 1; e <= 3; ++e)
        for (int d = 0; d < 7; ++d) {
            // The weekend test comes first, so employee 2's absence and employee 3's overtime fall
            // on working days: Tuesday (d == 1) and Wednesday (d == 2).
            if (d >= 5)
                f.descanso(e, ini.addDays(d));
            else if (e == 2 && d == 1)
                f.dia(e, ini.addDays(d), {{"Status", "Falta"}});
            else
                f.trabajado(e, ini.addDays(d), {{"TiempoEA", e == 3 && d == 2 ? 120 : 0}});
        }
    for (int d = 0; d < 7; ++d) {
        if (d == 0)
            f.dia(4, ini, {{"Status", "Festivo"}});
        else if (d == 1)
            f.trabajado(4, ini.addDays(1), {{"Status", "Festivo Trabajado"}});
        else if (d == 2)
            f.dia(4, ini.addDays(2), {{"ClaveIncidenciaA", 200}, {"IATipo", 5}, {"DescripcionIncidenciaCortaA", "VAC"}});
        else if (d < 5)
            f.trabajado(4, ini.addDays(d));
        else
            f.descanso(4, ini.addDays(d));
    }
    for (int d = 0; d < 7; ++d)
        f.descanso(5, ini.addDays(d));
    // The year is written once when both ends share it, and after each date when the period
    // crosses into another year.
    EXPECT_EQ(tituloBrontal(ini, fin), QStringLiteral("NOMINA DEL 07 DE DICIEMBRE AL 13 DE DICIEMBRE DE 2026"));
    EXPECT_EQ(tituloBrontal(QDate(2026, 12, 28), QDate(2027, 1, 3)),
              QStringLiteral("NOMINA DEL 28 DE DICIEMBRE 2026 AL 03 DE ENERO 2027"));

    // Each day takes two columns, its code and its overtime hours, after the three fixed ones. The
    // first total therefore stands at zero-based column 3 + 2 * N, and seven days give 17, which
    // is R.
    const QJsonObject h = hojaDe(libroBrontal(f.m, ini, fin), QStringLiteral("brontal.xls"));
    EXPECT_EQ(h.value(QStringLiteral("name")).toString(), QStringLiteral("Tarvex 3 (Brontal)"));
    // N = 7: days in D..Q, totals in R ("T.D.S.T") and S ("T.EXT").
    EXPECT_EQ(texto(h, "R3"), QStringLiteral("T.D.S.T"));
    EXPECT_EQ(texto(h, "S3"), QStringLiteral("T.EXT"));
    EXPECT_EQ(celda(h, "D3").value(QStringLiteral("format")).toString(), QStringLiteral("MMM"));
    EXPECT_EQ(celda(h, "E3").value(QStringLiteral("format")).toString(), QStringLiteral("dd"));
    EXPECT_DOUBLE_EQ(ancho(h, 3), 4);
    EXPECT_DOUBLE_EQ(ancho(h, 17), 6);
    EXPECT_DOUBLE_EQ(ancho(h, 2), 40);
    EXPECT_EQ(celda(h, "A1").value(QStringLiteral("borders")).toArray().at(3).toInt(), 2);
    EXPECT_EQ(texto(h, "B4"), QStringLiteral("PLANTA"));
    EXPECT_TRUE(celda(h, "B4").value(QStringLiteral("font")).toObject().value(QStringLiteral("bold")).toBool());
    struct Linea {
        const char* fila;
        const char* codigos;   // D, F, H, J, L, N, P
        double tdst, text;
    };
    // The first total is worked hours times the days of the period over planned hours. Employee 2
    // works four of five planned days: 7 * 4 * 480 / (5 * 480) = 5.6. Employee 4's five days that
    // are not rest count as four planned ones, three worked plus 480 minutes more, which again
    // gives 7. Employee 5 has nothing planned and gets 0.
    const Linea lineas[] = {{"5", "A A A A A _ _", 7, 0},
                            {"6", "A F A A A _ _", 5.6, 0},
                            {"7", "A A A A A _ _", 7, 2},
                            {"8", "FE A VAC A A _ _", 7 * (3 * 480.0 + 480) / (4 * 480.0), 0},
                            {"9", "_ _ _ _ _ _ _", 0, 0}};
    const char* columnas[] = {"D", "F", "H", "J", "L", "N", "P"};
    for (const Linea& l : lineas) {
        QStringList codigos;
        for (const char* c : columnas) {
            // The reference is built from column and row, such as "D5". The temporary byte array
            // lives until the end of the full expression, so its pointer is valid for the whole
            // call of texto().
            const QString t = texto(h, (QString::fromLatin1(c) + QLatin1String(l.fila)).toLatin1().constData());
            // A missing cell and a cell with empty text both count as a day without a code, so the
            // expected strings do not depend on which of them the export writes.
            codigos << (t == QLatin1String("<vacía>") || t.isEmpty() ? QStringLiteral("_") : t);
        }
        EXPECT_EQ(codigos.join(QLatin1Char(' ')), QString::fromLatin1(l.codigos)) << l.fila;
        const QByteArray r = QByteArray("R") + l.fila, s = QByteArray("S") + l.fila;
        // xlrd does not calculate formulas, so this is the result stored in the file beside the
        // formula. The tight tolerance works because the expected totals are short enough for the
        // six digits of texto().
        EXPECT_NEAR(texto(h, r.constData()).toDouble(), l.tdst, 1e-9) << l.fila;
        EXPECT_NEAR(texto(h, s.constData()).toDouble(), l.text, 1e-9) << l.fila;
        EXPECT_EQ(celda(h, r.constData()).value(QStringLiteral("format")).toString(), QStringLiteral("#,##0.00"));
        EXPECT_EQ(celda(h, s.constData()).value(QStringLiteral("format")).toString(), QStringLiteral("00"));
    }
    // The overtime hours of employee 3's Wednesday, as a number "00".
    EXPECT_EQ(texto(h, "I7"), QStringLiteral("2"));
    EXPECT_EQ(celda(h, "I7").value(QStringLiteral("format")).toString(), QStringLiteral("00"));
    paginaCarta(h, 0.1, 35);
}

// A period that is no range of days gives the sheet without day columns,
// never columns counted back from a negative number of days.
TEST(Brontal, APeriodThatIsNoRangeGivesNoDayColumns)
{
    Filas f;
    f.trabajado(1, kLunes, {{"MinutosPorTrabajar", 270}, {"TiempoEA", 0}});
    // The first pair runs backwards, the second has an invalid start date. Both must be treated as
    // zero days.
    for (const auto& [ini, fin] : {std::pair{kLunes.addDays(6), kLunes}, std::pair{QDate(), kLunes}}) {
        const xls::Workbook libro = libroBrontal(f.m, ini, fin);
        // The workbook is examined in memory, without a file. The const_cast only gives access to
        // sheet(); nothing is changed through it.
        const xls::Sheet& h = const_cast<xls::Workbook&>(libro).sheet(0);
        // The totals follow the name at once (D and E).
        const xls::Cell* tdst = h.findCell(2, 3);
        const xls::Cell* text = h.findCell(2, 4);
        ASSERT_NE(tdst, nullptr);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(tdst->text, QStringLiteral("T.D.S.T"));
        EXPECT_EQ(text->text, QStringLiteral("T.EXT"));
        // A negative day count carried into 3 + 2 * N would put widths left of column A.
        for (const auto& [columna, ancho] : h.columnWidths())
            EXPECT_GE(columna, 0);
    }
}

// Days not over yet (Wednesday is today, the employee is in; Thursday and
// Friday are to come) are no absence: no "F", and their minutes are not
// planned, so the worked days pay in full. Sinube counts no absence either.
TEST(Brontal, DaysNotOverAreNoAbsence)
{
    Filas f;
    for (int d = 0; d < 7; ++d) {
        const QDate fecha = kLunes.addDays(d);
        if (d < 2)
            f.trabajado(1, fecha, {{"DiaConcluido", true}});
        else if (d == 2)
            f.dia(1, fecha, {{"StatusEntrada", "S"}, {"Status", "Sin Salida"}, {"DiaConcluido", false}});
        else if (d < 5)
            f.dia(1, fecha, {{"Status", "?"}, {"DiaConcluido", false}});
        else
            f.descanso(1, fecha);
    }
    // The Wednesday of employee 2 is loaded before the Tuesday, yet each lands under its own date:
    // columns follow the date, not the load order. Even a stated absence with an incident leaves
    // no code while its day is not over.
    f.dia(2, kLunes.addDays(2), {{"Status", "Falta"}, {"ClaveIncidenciaA", 7}, {"IATipo", 3},
                                 {"DescripcionIncidenciaCortaA", "FINJ"}, {"DiaConcluido", false}});
    f.dia(2, kLunes.addDays(1), {{"Status", "Falta"}, {"DiaConcluido", true}});
    const QJsonObject h = hojaDe(libroBrontal(f.m, kLunes, kLunes.addDays(6)), QStringLiteral("pendientes.xls"));
    QStringList codigos;
    for (const char* c : {"D5", "F5", "H5", "J5", "L5", "N5", "P5"}) {
        const QString t = texto(h, c);
        codigos << (t == QLatin1String("<vacía>") || t.isEmpty() ? QStringLiteral("_") : t);
    }
    EXPECT_EQ(codigos.join(QLatin1Char(' ')), QStringLiteral("A A _ _ _ _ _"));
    // Only Monday and Tuesday enter the total: two days worked over two planned, times 7, is 7.
    // Were the three open days planned too, it would drop to 2.8.
    EXPECT_NEAR(texto(h, "R5").toDouble(), 7, 1e-9);
    EXPECT_EQ(texto(h, "F6"), QStringLiteral("F"));
    EXPECT_TRUE(texto(h, "H6") == QLatin1String("<vacía>") || texto(h, "H6").isEmpty()) << texto(h, "H6").toStdString();
    // Employee 2 has two rows marked as absences, and only the finished Tuesday is counted.
    EXPECT_EQ(archivoSinube(f.m), QByteArray("R1,0,0,0,0,0,0\r\nR2,1,0,0,0,0,0\r\n"));
}

TEST(Brontal, FormulaTextWithDecimalPoint)
{
    // Four hours and a half planned and worked on one day of a one-day period.
    Filas f;
    // 270 minutes are 4.5 hours, a value whose decimal sign would show. MinutosPorTrabajarPlan
    // keeps its default of 480, so a divisor of 4.5 and not 8 also shows which column the planned
    // hours come from on a worked day.
    f.trabajado(1, kLunes, {{"MinutosPorTrabajar", 270}, {"TiempoEA", 0}});
    const xls::Workbook libro = libroBrontal(f.m, kLunes, kLunes);
    // Zero-based row 4, column 5 is F5: title and headings, the department row, then the first
    // employee. With one day the total stands at 3 + 2 * 1 = 5.
    const xls::Cell* c = const_cast<xls::Workbook&>(libro).sheet(0).findCell(4, 5);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->kind, xls::CellKind::Formula);
    EXPECT_EQ(c->text, QStringLiteral("=4.5*1/4.5"));

    // Working days with nothing planned nor worked: 0, never a division by zero.
    Filas cero;
    cero.dia(2, kLunes, {{"MinutosPorTrabajar", 0}, {"Status", "Falta"}});
    const xls::Workbook l2 = libroBrontal(cero.m, kLunes, kLunes);
    const xls::Cell* t = const_cast<xls::Workbook&>(l2).sheet(0).findCell(4, 5);
    ASSERT_NE(t, nullptr);
    // The cell is a plain number and not a formula, since a formula with a zero divisor would show
    // an error in the sheet.
    EXPECT_EQ(t->kind, xls::CellKind::Number);
    EXPECT_EQ(t->number, 0);
}

TEST(Quenmar, ListWithCertificationBlocks)
{
    Filas f;
    for (int d = 0; d < 7; ++d)
        f.trabajado(1, kLunes.addDays(d), {{"RegistroEntrada", QDateTime(kLunes.addDays(d), QTime(8, 1))},
                                           {"RegistroSalida", QDateTime(kLunes.addDays(d), QTime(17, 3))},
                                           {"TiempoExtraAutorizado", QTime(1, 30)}});
    // This is the eighth row loaded, so it has index 7 in the model and sheet row 11, as the data
    // start at row 4. Its entry is a date that stands for no punch, and its department differs
    // from the others so that the heading can show which row was used.
    f.dia(2, kLunes, {{"RegistroEntrada", QDateTime(QDate(1980, 1, 1), QTime(0, 0))}, {"Status", "Falta"},
                      {"DescripcionDepartamento", "ALMACÉN"}, {"DescripcionIncidenciaA", "Falta injustificada"},
                      {"ObservacionesA", "sin aviso"}});
    const QDateTime ahora(QDate(2026, 12, 14), QTime(9, 30, 5));
    // The 7 is the index of the focused row. The time of issue is passed in, which keeps the
    // "Emitido el" line the same on every run.
    const QJsonObject h = hojaDe(libroQuenmar(f.m, 7, kLunes, kLunes.addDays(6), ahora), QStringLiteral("quenmar.xls"));
    EXPECT_EQ(h.value(QStringLiteral("name")).toString(), QStringLiteral("Tarvex 3.2 (Reporte de Asistenc"));
    EXPECT_FALSE(h.value(QStringLiteral("gridlines")).toBool());
    EXPECT_EQ(texto(h, "A1"), QStringLiteral("Lista de Asistencia"));
    EXPECT_EQ(celda(h, "A1").value(QStringLiteral("halign")).toInt(), 1);   // left, over the centred column
    EXPECT_EQ(texto(h, "D1"), QStringLiteral("ALMACÉN"));   // the focused row's department
    EXPECT_EQ(texto(h, "A2"), QStringLiteral("Emitido el 14/12/2026 09:30:05"));
    EXPECT_EQ(texto(h, "D2"), QStringLiteral("Del 07/12/2026 al 13/12/2026"));
    EXPECT_EQ(texto(h, "I1"), QStringLiteral("CERTIFICO QUE LAS HORAS ANOTADAS HAN SIDO MARCADAS POR MI."));
    EXPECT_EQ(celda(h, "A3").value(QStringLiteral("fill")).toInt(), 22);   // ColorIndex 15, #C0C0C0
    EXPECT_EQ(celda(h, "A3").value(QStringLiteral("halign")).toInt(), 7);
    EXPECT_EQ(celda(h, "E3").value(QStringLiteral("halign")).toInt(), 2);
    EXPECT_TRUE(celda(h, "G3").value(QStringLiteral("wrap")).toBool());
    // Heights are in twentieths of a point and keyed by the zero-based row, so "2" is the heading
    // row 3.
    EXPECT_DOUBLE_EQ(h.value(QStringLiteral("heights")).toObject().value(QStringLiteral("2")).toDouble() / 20.0, 28);
    const double anchos[] = {10, 32, 14, 12, 16, 16, 14, 18, 14};
    for (int c = 0; c < 9; ++c)
        EXPECT_DOUBLE_EQ(ancho(h, c), anchos[c]) << c;
    EXPECT_EQ(texto(h, "D4"), QStringLiteral("01:30"));
    EXPECT_EQ(texto(h, "E4"), QStringLiteral("07/12/26 08:01"));
    EXPECT_EQ(texto(h, "D11"), QStringLiteral("00:00"));   // no authorized overtime
    EXPECT_EQ(texto(h, "E11"), QStringLiteral(""));        // placeholder date before 2000
    EXPECT_EQ(texto(h, "C11"), QStringLiteral("Falta"));
    EXPECT_EQ(celda(h, "A4").value(QStringLiteral("fill")).toInt(), 22);     // row 4 is even
    // isNull() is true for a JSON null and false for a missing key, so row 5 must be read back
    // with a fill entry that holds null.
    EXPECT_TRUE(celda(h, "A5").value(QStringLiteral("fill")).isNull());
    EXPECT_EQ(celda(h, "A4").value(QStringLiteral("font")).toObject().value(QStringLiteral("size")).toDouble(), 8);
    // I1:I3, the seven rows of employee 1 (I4:I10) and the signature E17:G17.
    EXPECT_EQ(merges(h), (QList<QList<int>>{{0, 3, 8, 9}, {3, 10, 8, 9}, {16, 17, 4, 7}}));
    EXPECT_EQ(texto(h, "E17"), QStringLiteral("FIRMA JEFE INMEDIATO"));
    EXPECT_EQ(celda(h, "E17").value(QStringLiteral("borders")).toArray().at(2).toInt(), 1);
    paginaCarta(h, 0.3, 100);
}

TEST(Exporta, DialogsMessagesAndFailedWrites)
{
    Filas f;
    f.dia(1, kLunes, {{"Status", "Falta"}});
    ui::RecordingFileDialogs dialogos;
    ui::RecordingMessageBoxes cajas;
    ui::RecordingShellOpener shell;
    const QString carpeta = test::tempDir(QStringLiteral("exporta"));
    // The recording objects are shared by all the steps below. Queued answers are used up in
    // order, and messages and opened files pile up, so each step depends on what the ones before
    // it left.
    const grid::ExportEnv env{carpeta, &dialogos, &cajas, &shell, nullptr};

    // Sinube: the proposed name; a cancel asks for a name; the file is opened.
    EXPECT_EQ(exportaSinube(f.m, kLunes, kLunes, env), ResultadoExporta::SinNombre);
    EXPECT_EQ(dialogos.dialogs.last().proposedName, QStringLiteral("Sinube_07122026-07122026.csv"));
    EXPECT_EQ(cajas.texts(), QStringList{QStringLiteral("Seleccione un Nombre de Archivo")});
    const QString csv = QDir(carpeta).filePath(QStringLiteral("s.csv"));
    dialogos.answers.push_back(csv);
    EXPECT_EQ(exportaSinube(f.m, kLunes, kLunes, env), ResultadoExporta::Escrito);
    EXPECT_EQ(shell.opened, QStringList{csv});

    // Human Site cancelled: nothing said, nothing written.
    cajas.messages.clear();
    EXPECT_EQ(exportaHumanSite(f.m, {}, env), ResultadoExporta::Cancelado);
    EXPECT_TRUE(cajas.texts().isEmpty());

    // A failed write is shown and nothing is opened.
    dialogos.answers.push_back(QDir(carpeta).filePath(QStringLiteral("no/existe/q.xls")));
    EXPECT_EQ(exportaQuenmar(f.m, 0, kLunes, kLunes.addDays(6), QDateTime(kLunes, QTime(8, 0)), env), ResultadoExporta::Fallo);
    EXPECT_EQ(dialogos.dialogs.last().proposedName, QStringLiteral("Quenmar_07122026-13122026.xls"));
    ASSERT_EQ(cajas.texts().size(), 1);
    EXPECT_TRUE(cajas.texts().first().startsWith(QStringLiteral("No se pudo exportar el archivo ")));
    // The one opened file is still the Sinube one from above. The failed write has added none.
    EXPECT_EQ(shell.opened.size(), 1);

    // The summary asks first; without loaded rows it only says so.
    cajas.messages.clear();
    grid::GridModel vacio;
    // The empty model is refused before the question, so the message is the only box recorded and
    // no answer is used.
    EXPECT_EQ(exportaResumenIncidencias(vacio, false, kLunes, kLunes, env), ResultadoExporta::SinRegistros);
    EXPECT_EQ(cajas.texts(), QStringList{QStringLiteral("No hay registros")});
    cajas.messages.clear();
    cajas.answers.push_back(ui::MsgAnswer::Yes);
    const QString xls = QDir(carpeta).filePath(QStringLiteral("r.xls"));
    dialogos.answers.push_back(xls);
    EXPECT_EQ(exportaResumenIncidencias(f.m, true, kLunes, kLunes, env), ResultadoExporta::Escrito);
    EXPECT_EQ(cajas.texts(), QStringList{preguntaResumenIncidencias()});
    EXPECT_EQ(dialogos.dialogs.last().proposedName, QStringLiteral("Incidencias_del_07-12-26_al_07-12-26.xls"));

    // Brontal: the switch goes off whatever the way out.
    bool encendido = true;
    // The first callable reloads the rows and reports success; the second switches the control
    // off. A failed reload ends the run before the save dialog.
    EXPECT_EQ(exportaBrontal([] { return false; }, [&] { encendido = false; }, f.m, kLunes, kLunes, env),
              ResultadoExporta::SinRegistros);
    EXPECT_FALSE(encendido);
    encendido = true;
    // The reload works this time and the answers queued earlier are used up, so the dialog is
    // cancelled. The switch must go off on this way out too.
    EXPECT_EQ(exportaBrontal([] { return true; }, [&] { encendido = false; }, f.m, kLunes, kLunes, env),
              ResultadoExporta::Cancelado);
    EXPECT_FALSE(encendido);
}

// Exports refused before the save dialog, with their message alone: every
// export over a reversed period (the one rule of every range: Brontal
// reloads nothing, the summary asks nothing) and Brontal over more days
// than a sheet has columns for. The longest Brontal period that fits is
// written whole.
TEST(Exporta, RefusedBeforeTheSaveDialog)
{
    Filas f;
    f.dia(1, kLunes, {{"Status", "Falta"}});
    const QString carpeta = test::tempDir(QStringLiteral("rechazos"));
    // An .xls sheet has 256 columns. Three fixed columns, two per day and two totals make 3 + 2 *
    // 125 + 2 = 255, while 126 days would need 257.
    const QString brontal = QStringLiteral("El archivo Brontal admite como máximo 125 días y el periodo tiene %1 días; "
                                           "elija un periodo más corto");
    const QString alReves = QStringLiteral("La fecha inicial no puede ser posterior a la fecha final");
    const QDate ini = kLunes.addDays(1), fin = kLunes;   // reversed
    // A reload over a reversed period reads nothing, as the report's load.
    const auto noRecarga = [] {
        ADD_FAILURE() << "reloaded";
        return false;
    };
    // The lambdas hold the rows and dates by reference. These are locals of the test declared
    // before the table, so they outlive the loop that runs it.
    const struct {
        const char* que;
        std::function<ResultadoExporta(const grid::ExportEnv&)> corre;
        QString mensaje;   // empty: the save dialog is asked and the file written
    } casos[] = {
        {"Human Site al revés",
         [&](const grid::ExportEnv& env) {
             // Human Site takes its period from the panel and not from arguments. Left unset, as
             // in the cancelled run of the previous test, the dates are not refused.
             PanelHumanSite p;
             p.fechaINI = ini;
             p.fechaFIN = fin;
             return exportaHumanSite(f.m, p, env);
         },
         alReves},
        {"Sinube al revés", [&](const grid::ExportEnv& env) { return exportaSinube(f.m, ini, fin, env); }, alReves},
        {"Brontal al revés",
         [&](const grid::ExportEnv& env) { return exportaBrontal(noRecarga, [] {}, f.m, ini, fin, env); }, alReves},
        {"Quenmar al revés",
         [&](const grid::ExportEnv& env) {
             return exportaQuenmar(f.m, 0, ini, fin, QDateTime(kLunes, QTime(8, 0)), env);
         },
         alReves},
        {"Resumen de Incidencias al revés",
         [&](const grid::ExportEnv& env) { return exportaResumenIncidencias(f.m, true, ini, fin, env); }, alReves},
        {"Brontal de 126 días",
         [&](const grid::ExportEnv& env) {
             // Both ends count, so addDays(125) makes a period of 126 days, the first one too
             // long.
             return exportaBrontal([] { return true; }, [] {}, f.m, kLunes, kLunes.addDays(125), env);
         },
         brontal.arg(126)},
        {"Brontal de un año",
         [&](const grid::ExportEnv& env) {
             return exportaBrontal([] { return true; }, [] {}, f.m, QDate(2026, 1, 1), QDate(2026, 12, 31), env);
         },
         brontal.arg(365)},
        {"Brontal de 125 días", [&](const grid::ExportEnv& env) {
             // With both ends counted, addDays(124) is exactly 125 days, the longest period
             // accepted. The empty message sends this case down the branch that expects a written
             // file.
             return exportaBrontal([] { return true; }, [] {}, f.m, kLunes, kLunes.addDays(124), env);
         }, QString()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        // Fresh recorders for each case keep one refusal's message from being counted in the next.
        ui::RecordingFileDialogs dialogos;
        ui::RecordingMessageBoxes cajas;
        ui::RecordingShellOpener shell;
        const grid::ExportEnv env{carpeta, &dialogos, &cajas, &shell, nullptr};
        // The case name also names the file, and its accented letters are UTF-8, hence fromUtf8().
        const QString archivo = QDir(carpeta).filePath(QString::fromUtf8(c.que) + QStringLiteral(".xls"));
        // The answer is queued for the refused cases as well. If a check came too late, the export
        // would go on to write this file, and the checks on the dialog and the file below would
        // fail.
        dialogos.answers.push_back(archivo);
        const ResultadoExporta r = c.corre(env);
        if (c.mensaje.isEmpty()) {
            EXPECT_EQ(r, ResultadoExporta::Escrito);
            EXPECT_TRUE(cajas.texts().isEmpty()) << cajas.texts().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(shell.opened, QStringList{archivo});
        } else {
            EXPECT_EQ(r, ResultadoExporta::Rechazado);
            // An exact match of the list also covers the summary: had it asked its question first,
            // that text would stand here as well.
            EXPECT_EQ(cajas.texts(), QStringList{c.mensaje});
            EXPECT_TRUE(dialogos.dialogs.isEmpty()) << "no save dialog";
            EXPECT_FALSE(QFile::exists(archivo));
        }
    }
}
