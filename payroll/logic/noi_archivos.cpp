// NOI's workbook layouts and text files.
#include "payroll/logic/noi_archivos.h"

#include "shared/ansi.h"

#include <cmath>

namespace tarvex::payroll {

namespace {

// Hours are kept as whole ten-thousandths, so 1.5 h is 15000 and adding them brings in no binary
// fractions. Code that needs hours as a plain number divides by this constant.
constexpr Diezmilesimos kHora = 10000;
const QString kTab = QStringLiteral("\t");
const QString kFinLinea = QStringLiteral("\r\n");

// Both workbook exports start here, so they share the sheet name and page setup. The returned
// reference points to a sheet of `libro`, so use it only while that workbook exists.
xls::Sheet& hojaNoi(xls::Workbook& libro)
{
    xls::Sheet& h = libro.addSheet(QStringLiteral("Tarvex => NOI"));
    xls::PageSetup& p = h.pageSetup();
    p.printGridlines = false;
    p.centerHorizontally = true;
    p.landscape = true;
    p.paperSize = 1;   // letter
    p.marginTop = 0.3;
    p.marginHeader = 0.9;
    p.marginLeft = 0.1;
    p.marginRight = 0.1;
    p.marginBottom = 0.5;
    p.marginFooter = 0.3;
    p.scale = 35;
    return h;
}

// Headings take row 0, which is why the rows start at 1. A text's position in the list is its
// column, so the order must match the column numbers that the writing loops use.
void encabezados(xls::Sheet& h, const QStringList& textos, bool negritas)
{
    for (int c = 0; c < textos.size(); ++c) {
        h.setText(0, c, textos[c]);
        if (negritas)
            h.cell(0, c).format.font.bold = true;
    }
}

void anchos(xls::Sheet& h, const QList<double>& caracteres)
{
    for (int c = 0; c < caracteres.size(); ++c)
        h.setColumnWidth(c, caracteres[c]);
}

// Without a format the cell's number format is left untouched.
void texto(xls::Sheet& h, int r, int c, const QString& valor, const char* formato = nullptr)
{
    h.setText(r, c, valor);
    if (formato)
        h.cell(r, c).format.numberFormat = QLatin1String(formato);
}

void numero(xls::Sheet& h, int r, int c, double valor, const char* formato = nullptr)
{
    h.setNumber(r, c, valor);
    if (formato)
        h.cell(r, c).format.numberFormat = QLatin1String(formato);
}

// A day without a value becomes 0 in the workbooks, while textoExtras leaves that field empty.
double horas(const std::optional<Diezmilesimos>& h)
{
    return h ? double(*h) / double(kHora) : 0.0;
}

// Weekday indexes (0 Sunday) in the column order of each layout.
constexpr std::array<int, 7> kDomingoASabado{0, 1, 2, 3, 4, 5, 6};
// Sunday has index 0 but comes last here, so a plain loop from 0 to 6 would put it first. The
// Noi10 sheet and the overtime text file use this order.
constexpr std::array<int, 7> kLunesADomingo{1, 2, 3, 4, 5, 6, 0};

} // namespace

// For 100 minutes, whole hours give 10000, half hours 15000 (40 left over, at least 30), and the
// fraction 16667. The first two modes round down, so 29 minutes give 0 in both.
Diezmilesimos redondeaMinutos(int minutos, RedondeoNoi redondeo)
{
    switch (redondeo) {
    case RedondeoNoi::HorasCompletas: return Diezmilesimos(minutos / 60) * kHora;
    case RedondeoNoi::MediasHoras:
        return Diezmilesimos(minutos / 60) * kHora + (minutos % 60 >= 30 ? kHora / 2 : 0);
    case RedondeoNoi::ParteFraccionaria: return std::llround(double(minutos) * double(kHora) / 60.0);
    }
    // Reached only when the value matches none of the cases above.
    return 0;
}

// Sunday's 7 becomes 0, the index by which the column orders look up `horas`. Qt answers 0 for an
// invalid date, which would then count as Sunday, so pass a valid one.
int indiceDia(const QDate& fecha)
{
    return fecha.dayOfWeek() % 7;   // Qt: 1 Monday ... 7 Sunday
}

// Writes four decimals and then strips what is not needed: 12.5 goes from "12.5000" to "12.5". The
// decimal point stops the loop, so 10 ends as "10" and not "1".
QString textoDecimal(double valor)
{
    QString t = QString::number(valor, 'f', 4);
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    // A tiny negative such as -0.00001 is rounded to "-0.0000" and stripped to "-0".
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}

QString textoHoras(Diezmilesimos h)
{
    return textoDecimal(double(h) / double(kHora));
}

// An invalid date gives an empty text.
QString textoFecha(const QDate& fecha)
{
    return fecha.toString(QStringLiteral("dd/MM/yyyy"));
}

// 0.5 gives 0, 1.5 gives 2 and 2.5 gives 2. The exports use the result only to decide whether a
// value counts as positive, and write the value itself unrounded.
double redondeoPar(double valor)
{
    return std::nearbyint(valor);   // the default rounding mode: a half to the even neighbour
}

// A blank reference falls back to the employee key. Trimming serves the test alone; a reference
// that is used keeps its outer spaces.
QString referenciaNoi(bool usarReferencia, const QString& referencia, int claveEmpleado)
{
    if (usarReferencia && !referencia.trimmed().isEmpty())
        return referencia;
    return QString::number(claveEmpleado);
}

// The Noi10 layout has nine columns. The other has ten, with the company's payment in columns 3
// and 4, so the later columns shift and the two loops can't share their numbers.
void libroFaltas(xls::Workbook& libro, const QList<FilaFalta>& filas, VersionNoi version)
{
    xls::Sheet& h = hojaNoi(libro);
    if (version == VersionNoi::Noi10) {
        encabezados(h,
                    {QStringLiteral("Clave trabajador"), QStringLiteral("Tipo falta"), QStringLiteral("% falta"),
                     QStringLiteral("Certificado IMSS"), QStringLiteral("% pagado por IMSS"),
                     QStringLiteral("Fecha inicio"), QStringLiteral("Fecha fin"),
                     QStringLiteral("Clave tipo de incapacidad"), QStringLiteral("Observaciones")},
                    false);
        int r = 1;
        for (const FilaFalta& f : filas) {
            // Written as text, so leading zeros in a reference survive.
            texto(h, r, 0, f.Referencia, "##########0");
            numero(h, r, 1, f.TipoFalta, "####0");
            numero(h, r, 2, f.PorCientFalta, "##0");
            texto(h, r, 3, f.CertificadoIMSS);
            // The cell stays empty when the percentage rounds to 0, so 0.5 leaves it blank and 0.6
            // is written as 0.6.
            if (redondeoPar(f.PorCienIMSS) > 0)
                numero(h, r, 4, f.PorCienIMSS);
            texto(h, r, 5, textoFecha(f.FechaINI));
            texto(h, r, 6, textoFecha(f.FechaFIN));
            if (f.ClaveIncapacidad > 0)
                numero(h, r, 7, f.ClaveIncapacidad, "####0");
            ++r;
        }
        return;
    }
    encabezados(h,
                {QStringLiteral("Clave trabajador"), QStringLiteral("Tipo falta"), QStringLiteral("% falta"),
                 QStringLiteral("Pagado por empresa"), QStringLiteral("% pagado por emp."),
                 QStringLiteral("Certificado imss"), QStringLiteral("% pagado por imss"),
                 QStringLiteral("Fecha inicio"), QStringLiteral("Fecha fin"), QStringLiteral("Clave incapacidad")},
                true);
    anchos(h, {15.57, 8.86, 6.29, 19.43, 18, 15.57, 18.14, 11.43, 9.43, 15.57});
    int r = 1;
    for (const FilaFalta& f : filas) {
        texto(h, r, 0, f.Referencia, "##########0");
        numero(h, r, 1, f.TipoFalta, "####0");
        numero(h, r, 2, f.PorCientFalta, "##0");
        texto(h, r, 3, f.PagaEmpresa);
        // Unlike the Noi10 layout, this one writes zeros instead of leaving cells empty.
        numero(h, r, 4, f.PorCienEmpresa, "##0");
        texto(h, r, 5, f.CertificadoIMSS);
        numero(h, r, 6, f.PorCienIMSS, "##0");
        texto(h, r, 7, textoFecha(f.FechaINI));
        texto(h, r, 8, textoFecha(f.FechaFIN));
        numero(h, r, 9, f.ClaveIncapacidad, "####0");
        ++r;
    }
}

void libroExtras(xls::Workbook& libro, const QList<FilaExtra>& filas, VersionNoi version, RedondeoNoi redondeo,
                 const CabeceraExtras& cabecera)
{
    xls::Sheet& h = hojaNoi(libro);
    const bool noi10 = version == VersionNoi::Noi10;
    if (noi10)
        encabezados(h,
                    {QStringLiteral("Clave Trabajador"), QStringLiteral("Semana"), QStringLiteral("DiasXsemana"),
                     QStringLiteral("HrsXdia"), QStringLiteral("Lunes"), QStringLiteral("Martes"),
                     QStringLiteral("Miercoles"), QStringLiteral("Jueves"), QStringLiteral("Viernes"),
                     QStringLiteral("Sabado"), QStringLiteral("Domingo")},
                    false);
    else
        encabezados(h,
                    {QStringLiteral("Clave trabajador"), QStringLiteral("Semana"), QStringLiteral("Días por semana"),
                     QStringLiteral("Horas por día"), QStringLiteral("Domingo"), QStringLiteral("Lunes"),
                     QStringLiteral("Martes"), QStringLiteral("Miercoles"), QStringLiteral("Jueves"),
                     QStringLiteral("Viernes"), QStringLiteral("Sabado")},
                    true);
    anchos(h, {15.57, 8.86, 15.57, 12.43, 8.43, 8.43, 8.43, 8.43, 8.43, 8.43, 8.43});
    const char* formatoHoras = redondeo == RedondeoNoi::HorasCompletas ? "##0" : "##0.00";
    // Must agree with the headings chosen above, since both layouts use the same columns 4 to 10
    // and differ only in which day each holds.
    const auto& orden = noi10 ? kLunesADomingo : kDomingoASabado;
    int r = 1;
    for (const FilaExtra& f : filas) {
        texto(h, r, 0, f.Referencia, "##0");
        texto(h, r, 1, textoFecha(cabecera.semana), "##0");
        numero(h, r, 2, cabecera.diasPorSemana, "##0");
        numero(h, r, 3, cabecera.horasPorDia, "##0");
        // With Noi10, i = 6 reads index 0, so Sunday lands in column 10; in the other layout that
        // column gets Saturday.
        for (int i = 0; i < 7; ++i)
            numero(h, r, 4 + i, horas(f.horas[size_t(orden[size_t(i)])]), formatoHoras);
        ++r;
    }
}

QByteArray textoFaltas(const QList<FilaFalta>& filas)
{
    // Nine fields need 8 tabs, and these 9 bring each line to 17, the same width as the blank
    // lines at the end.
    const QString relleno = kTab.repeated(9);
    QString t = QStringLiteral("Clave Trabajador\tTipo falta\t% falta\tCertificado imss\t% pagado por imss\t"
                               "Fecha inicio\tFecha fin\tClave tipo de incapacidad\tObservaciones") +
                relleno + kFinLinea;
    // An empty text keeps its place between the tabs, so later fields don't move.
    auto siPositivo = [](double v) { return redondeoPar(v) > 0 ? textoDecimal(v) : QString(); };
    for (const FilaFalta& f : filas) {
        const QStringList campos{f.Referencia,
                                 QString::number(f.TipoFalta),
                                 siPositivo(f.PorCientFalta),
                                 f.CertificadoIMSS,
                                 siPositivo(f.PorCienIMSS),
                                 textoFecha(f.FechaINI),
                                 textoFecha(f.FechaFIN),
                                 siPositivo(f.ClaveIncapacidad),
                                 QString()};
        t += campos.join(kTab) + relleno + kFinLinea;
    }
    // Nine lines of tabs alone close the file, even when there are no absences.
    for (int i = 0; i < 9; ++i)
        t += kTab.repeated(17) + kFinLinea;
    return ToAnsi(t);
}

// Takes no version: the days always run Monday to Sunday, and the lines get neither filler tabs
// nor closing blank lines.
QByteArray textoExtras(const QList<FilaExtra>& filas, const CabeceraExtras& cabecera)
{
    QString t = QStringLiteral("Clave trabajador\tSemana\tDiasXsemana\tHrsXdia\tLunes \tMartes\tMiércoles \tJueves\t"
                               "Viernes\tSábado \tDomingo ") +
                kFinLinea;
    for (const FilaExtra& f : filas) {
        QStringList campos{f.Referencia, textoFecha(cabecera.semana), QString::number(cabecera.diasPorSemana),
                           QString::number(cabecera.horasPorDia)};
        for (int dia : kLunesADomingo) {
            const auto& h = f.horas[size_t(dia)];
            // A missing value leaves the field empty, while a stored zero is written as "0".
            campos << (h ? textoHoras(*h) : QString());
        }
        t += campos.join(kTab) + kFinLinea;
    }
    return ToAnsi(t);
}

} // namespace tarvex::payroll
