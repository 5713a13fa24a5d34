// NOI's files built from computed lists: the overtime rounding, the text
// files byte for byte and the workbooks read back with python3-xlrd.
#include "payroll/logic/noi_archivos.h"
#include "tests/platform_xls/xls_readback.h"
#include "tests/support/testdb.h"

#include <QDir>
#include <QJsonArray>
#include <gtest/gtest.h>

using namespace tarvex;
using namespace tarvex::payroll;

namespace {

// The cell as text, for comparison with a literal. A cell absent from the sheet read back gives
// "<vacía>", a cell holding an empty string gives "", and the workbook tests depend on that
// difference. Numbers pass through QString::number, which keeps six significant digits: 62.5 gives
// "62.5" and 100.0 gives "100".
QString leeCelda(const QJsonObject& hoja, const char* ref)
{
    const QJsonObject c = test::xlsCell(hoja, QLatin1String(ref));
    if (c.isEmpty())
        return QStringLiteral("<vacía>");
    const QJsonValue v = c.value(QStringLiteral("value"));
    return v.isDouble() ? QString::number(v.toDouble()) : v.toString();
}

QString formato(const QJsonObject& hoja, const char* ref)
{
    return test::xlsCell(hoja, QLatin1String(ref)).value(QStringLiteral("format")).toString();
}

QJsonObject hojaDe(const xls::Workbook& libro, const QString& nombre)
{
    // EXPECT and not ASSERT, because ASSERT needs a function returning void. After a failed save
    // or read the cell checks that follow fail too. Only the first sheet is returned.
    const QString path = QDir(test::tempDir(QStringLiteral("libros"))).filePath(nombre);
    QString error;
    EXPECT_TRUE(libro.save(path, &error)) << error.toStdString();
    const QJsonObject o = test::readBackXls(path);
    EXPECT_FALSE(o.contains(QStringLiteral("error"))) << o.value(QStringLiteral("error")).toString().toStdString();
    return o.value(QStringLiteral("sheets")).toArray().at(0).toObject();
}

// An unexcused absence, an incapacity with its IMSS data, and one whose IMSS
// share rounds to 0 (a half goes to the even neighbour).
QList<FilaFalta> faltasDePrueba()
{
    FilaFalta a;
    a.Referencia = QStringLiteral("7");
    a.TipoFalta = 2;
    a.FechaINI = a.FechaFIN = QDate(2026, 3, 2);
    a.Nombre = QStringLiteral("ANA PÉREZ");
    FilaFalta b;
    b.Referencia = QStringLiteral("E0012");
    b.TipoFalta = 9;
    b.PagaEmpresa = QStringLiteral("S");
    b.PorCienEmpresa = 60;
    b.CertificadoIMSS = QStringLiteral("AB123");
    b.PorCienIMSS = 62.5;
    b.FechaINI = b.FechaFIN = QDate(2026, 3, 3);
    b.ClaveIncapacidad = 9;
    FilaFalta c = a;
    c.PorCienIMSS = 0.5;
    c.FechaINI = c.FechaFIN = QDate(2026, 3, 14);
    return {a, b, c};
}

} // namespace

// Whole and half hours are cut downwards: 119 minutes give 1 hour (10000), and in half hours 89
// still give 1 hour while 90 give 1.5 (15000). The fractional mode rounds to the nearest
// ten-thousandth: 20 minutes are 3333.33, so 3333, and 100 minutes are 16666.67, so 16667.
TEST(NoiArchivos, OvertimeRoundingOfOneRow)
{
    struct Caso {
        int minutos;
        RedondeoNoi r;
        qint64 esperado;   // ten-thousandths of an hour
    };
    const Caso casos[] = {
        {59, RedondeoNoi::HorasCompletas, 0},        {60, RedondeoNoi::HorasCompletas, 10000},
        {119, RedondeoNoi::HorasCompletas, 10000},   {20, RedondeoNoi::MediasHoras, 0},
        {29, RedondeoNoi::MediasHoras, 0},           {30, RedondeoNoi::MediasHoras, 5000},
        {89, RedondeoNoi::MediasHoras, 10000},       {90, RedondeoNoi::MediasHoras, 15000},
        {20, RedondeoNoi::ParteFraccionaria, 3333},  {50, RedondeoNoi::ParteFraccionaria, 8333},
        {45, RedondeoNoi::ParteFraccionaria, 7500},  {100, RedondeoNoi::ParteFraccionaria, 16667},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(redondeaMinutos(c.minutos, c.r), c.esperado) << c.minutos << " min, redondeo " << int(c.r);
    // The text drops trailing zeros, and the point when nothing follows it: 15000 gives "1.5" and
    // 0 gives "0".
    EXPECT_EQ(textoHoras(8333), QStringLiteral("0.8333"));
    EXPECT_EQ(textoHoras(15000), QStringLiteral("1.5"));
    EXPECT_EQ(textoHoras(0), QStringLiteral("0"));
    EXPECT_EQ(textoDecimal(62.5), QStringLiteral("62.5"));
    EXPECT_EQ(textoDecimal(100), QStringLiteral("100"));
    // A reference of blanks counts as none and the employee key takes its place; with the flag off
    // the key is used even when a reference exists.
    EXPECT_EQ(referenciaNoi(true, QStringLiteral("  "), 41), QStringLiteral("41"));
    EXPECT_EQ(referenciaNoi(true, QStringLiteral("R-41"), 41), QStringLiteral("R-41"));
    EXPECT_EQ(referenciaNoi(false, QStringLiteral("R-41"), 41), QStringLiteral("41"));
}

TEST(NoiArchivos, AbsenceTextFileByteForByte)
{
    // Each line has 18 fields, hence 17 tabs: eight between the nine named columns and nine more
    // for the unnamed ones.
    const QString t17 = QString(17, QLatin1Char('\t'));
    // Zero shares and a zero incapacity key are written as empty fields, not as 0. The third data
    // line therefore matches the first apart from the dates, since its share of 0.5 rounds to 0.
    QString esperado =
        QStringLiteral("Clave Trabajador\tTipo falta\t% falta\tCertificado imss\t% pagado por imss\tFecha inicio\t"
                       "Fecha fin\tClave tipo de incapacidad\tObservaciones\t\t\t\t\t\t\t\t\t\r\n") +
        QStringLiteral("7\t2\t100\t\t\t02/03/2026\t02/03/2026\t\t") + QString(9, QLatin1Char('\t')) +
        QStringLiteral("\r\n") + QStringLiteral("E0012\t9\t100\tAB123\t62.5\t03/03/2026\t03/03/2026\t9\t") +
        QString(9, QLatin1Char('\t')) + QStringLiteral("\r\n") +
        QStringLiteral("7\t2\t100\t\t\t14/03/2026\t14/03/2026\t\t") + QString(9, QLatin1Char('\t')) + QStringLiteral("\r\n");
    for (int i = 0; i < 9; ++i)
        esperado += t17 + QStringLiteral("\r\n");
    const QByteArray bytes = textoFaltas(faltasDePrueba());
    EXPECT_EQ(bytes, esperado.toLatin1());
    for (const QByteArray& linea : bytes.split('\n')) {
        if (linea.isEmpty())
            continue;
        EXPECT_EQ(linea.count('\t'), 17);
    }

    // A single data line still gets the nine filler lines.
    const QByteArray uno = textoFaltas(faltasDePrueba().mid(0, 1));
    // One header, one data line and nine fillers make 11. The filler count is fixed and does not
    // top the file up to a given length.
    EXPECT_EQ(uno.count("\r\n"), 11);
    EXPECT_TRUE(uno.endsWith((t17 + QStringLiteral("\r\n")).toLatin1()));
}

TEST(NoiArchivos, OvertimeTextFileLeavesEmptySumsEmpty)
{
    // horas runs from Sunday at index 0, while the file puts Monday first and Sunday last, so
    // horas[0] ends the line. An index never assigned gives an empty field and an assigned 0 gives
    // "0". The week, days and hours per day come from cab; the row's own copies are left unset
    // here.
    FilaExtra f;
    f.Referencia = QStringLiteral("3");
    f.horas[1] = 15000;   // Monday
    f.horas[2] = 0;       // Tuesday, reached with 0
    f.horas[0] = 8333;    // Sunday
    const CabeceraExtras cab{QDate(2026, 3, 2), 5, 8};
    const QByteArray esperado =
        QStringLiteral("Clave trabajador\tSemana\tDiasXsemana\tHrsXdia\tLunes \tMartes\tMiércoles \tJueves\tViernes\t"
                       "Sábado \tDomingo \r\n3\t02/03/2026\t5\t8\t1.5\t0\t\t\t\t\t0.8333\r\n")
            .toLatin1();
    EXPECT_EQ(textoExtras({f}, cab), esperado);
    EXPECT_EQ(QString::fromLatin1(esperado).count(QLatin1Char('\t')), 20);
}

TEST(NoiArchivos, AbsenceWorkbooksInBothLayouts)
{
    const QList<FilaFalta> filas = faltasDePrueba();
    xls::Workbook w10;
    libroFaltas(w10, filas, VersionNoi::Noi10);
    const QJsonObject h10 = hojaDe(w10, QStringLiteral("faltas10.xls"));
    EXPECT_EQ(h10.value(QStringLiteral("name")).toString(), QStringLiteral("Tarvex => NOI"));
    struct Celda {
        const char* ref;
        const char* valor;
    };
    // D2 is a cell with empty text, whereas E2, H2 and I2 do not exist in the sheet at all. E4 is
    // absent because the share of 0.5 rounded to 0.
    const Celda noi10[] = {{"A1", "Clave trabajador"}, {"H1", "Clave tipo de incapacidad"}, {"I1", "Observaciones"},
                           {"A2", "7"}, {"B2", "2"}, {"C2", "100"}, {"D2", ""}, {"E2", "<vacía>"},
                           {"F2", "02/03/2026"}, {"G2", "02/03/2026"}, {"H2", "<vacía>"}, {"I2", "<vacía>"},
                           {"A3", "E0012"}, {"B3", "9"}, {"D3", "AB123"}, {"E3", "62.5"}, {"H3", "9"},
                           {"E4", "<vacía>"}, {"F4", "14/03/2026"}};
    for (const Celda& c : noi10)
        EXPECT_EQ(leeCelda(h10, c.ref), QString::fromUtf8(c.valor)) << "NOI 10 " << c.ref;
    EXPECT_EQ(formato(h10, "A2"), QStringLiteral("##########0"));
    EXPECT_EQ(formato(h10, "B2"), QStringLiteral("####0"));
    EXPECT_FALSE(test::xlsCell(h10, QStringLiteral("A1")).value(QStringLiteral("font")).toObject().value(QStringLiteral("bold")).toBool());
    const QJsonObject p = h10.value(QStringLiteral("page")).toObject();
    EXPECT_TRUE(p.value(QStringLiteral("landscape")).toBool());
    EXPECT_EQ(p.value(QStringLiteral("paper")).toInt(), 1);
    EXPECT_EQ(p.value(QStringLiteral("scale")).toInt(), 35);
    EXPECT_TRUE(p.value(QStringLiteral("hcenter")).toBool());
    EXPECT_FALSE(p.value(QStringLiteral("print_gridlines")).toBool());
    EXPECT_DOUBLE_EQ(p.value(QStringLiteral("top")).toDouble(), 0.3);
    EXPECT_DOUBLE_EQ(p.value(QStringLiteral("header")).toDouble(), 0.9);
    EXPECT_DOUBLE_EQ(p.value(QStringLiteral("left")).toDouble(), 0.1);
    EXPECT_DOUBLE_EQ(p.value(QStringLiteral("bottom")).toDouble(), 0.5);

    xls::Workbook w9;
    libroFaltas(w9, filas, VersionNoi::Noi9);
    const QJsonObject h9 = hojaDe(w9, QStringLiteral("faltas9.xls"));
    // This layout writes a value where the other leaves a gap: row 2 holds "N" and zeros for the
    // company's payment, the shares and the incapacity key.
    const Celda noi9[] = {{"D1", "Pagado por empresa"}, {"J1", "Clave incapacidad"},
                          {"A2", "7"}, {"D2", "N"}, {"E2", "0"}, {"G2", "0"}, {"J2", "0"},
                          {"D3", "S"}, {"E3", "60"}, {"F3", "AB123"}, {"G3", "62.5"}, {"H3", "03/03/2026"},
                          {"I3", "03/03/2026"}, {"J3", "9"}};
    for (const Celda& c : noi9)
        EXPECT_EQ(leeCelda(h9, c.ref), QString::fromUtf8(c.valor)) << "NOI 9 " << c.ref;
    EXPECT_TRUE(test::xlsCell(h9, QStringLiteral("J1")).value(QStringLiteral("font")).toObject().value(QStringLiteral("bold")).toBool());
    EXPECT_EQ(formato(h9, "J2"), QStringLiteral("####0"));
    // Widths in 1/256 of a character.
    EXPECT_NEAR(h9.value(QStringLiteral("widths")).toObject().value(QStringLiteral("3")).toDouble() / 256.0, 19.43, 0.01);
}

TEST(NoiArchivos, OvertimeWorkbooksPutTheWeekdaysInTheirLayoutsOrder)
{
    // The filled weekdays give both ends of each layout a known value: Monday to Sunday puts 1.5
    // in E and 2 in K, Sunday to Saturday puts 2 in E and 0.5 in K.
    FilaExtra f;
    f.Referencia = QStringLiteral("3");
    f.horas[0] = 20000;   // Sunday
    f.horas[1] = 15000;   // Monday
    f.horas[6] = 5000;    // Saturday
    const CabeceraExtras cab{QDate(2026, 3, 9), 5, 8};
    struct Caso {
        VersionNoi v;
        RedondeoNoi r;
        const char* e1;   // header of E
        const char* e2;   // first weekday value
        const char* k2;   // last weekday value
        const char* fmt;
        bool negritas;
    };
    // Version and rounding change together, so each row fixes the number format for that pair and
    // does not tell which of the two decides it.
    const Caso casos[] = {{VersionNoi::Noi10, RedondeoNoi::MediasHoras, "Lunes", "1.5", "2", "##0.00", false},
                          {VersionNoi::Noi9, RedondeoNoi::HorasCompletas, "Domingo", "2", "0.5", "##0", true}};
    for (const Caso& c : casos) {
        xls::Workbook w;
        // The rounding argument does not round the sums again: with whole hours, Monday still
        // reads 1.5 in F2.
        libroExtras(w, {f}, c.v, c.r, cab);
        const QJsonObject h = hojaDe(w, QStringLiteral("extras%1.xls").arg(int(c.v)));
        EXPECT_EQ(leeCelda(h, "E1"), QLatin1String(c.e1));
        EXPECT_EQ(leeCelda(h, "E2"), QLatin1String(c.e2));
        EXPECT_EQ(leeCelda(h, "K2"), QLatin1String(c.k2));
        // F is Tuesday in the first layout and was never assigned in f: the workbook shows 0 where
        // the text file leaves the field empty. In the second layout F is Monday.
        EXPECT_EQ(leeCelda(h, "F2"), QLatin1String(c.v == VersionNoi::Noi10 ? "0" : "1.5"));
        EXPECT_EQ(leeCelda(h, "B2"), QStringLiteral("09/03/2026"));
        EXPECT_EQ(leeCelda(h, "C2"), QStringLiteral("5"));
        EXPECT_EQ(leeCelda(h, "D2"), QStringLiteral("8"));
        EXPECT_EQ(formato(h, "E2"), QLatin1String(c.fmt));
        EXPECT_EQ(test::xlsCell(h, QStringLiteral("A1")).value(QStringLiteral("font")).toObject().value(QStringLiteral("bold")).toBool(),
                  c.negritas);
    }
}
