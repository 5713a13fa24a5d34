/*
 * Turns loaded attendance rows into five payroll exports: one ANSI CSV text and four Excel
 * workbooks. For each export, builder functions compute the content from the rows and the period
 * without touching the user interface, and an exporta function wraps them with the range check,
 * the messages, the save dialog and the write, reporting the outcome as a ResultadoExporta. Rows
 * are read through Fila, which holds the shared rules for absences and for dates before hiring.
 * The builders that total or merge per employee detect a new employee by a change of
 * ClaveEmpleado, so the rows of one employee must be adjacent.
 */
#include "reports/logic/exportaciones_asistencia.h"

#include "core/logic/rango_fechas.h"
#include "platform/ui/save_file.h"
#include "reports/logic/csv.h"
#include "shared/ansi.h"
#include "shared/fechas.h"
#include "shared/tools.h"

#include <QLocale>
#include <QTime>

#include <algorithm>
#include <set>

namespace tarvex::reports {

namespace {

using xls::Format;
using xls::HAlign;
using xls::LineStyle;
using xls::Range;
using xls::VAlign;

constexpr int kGris = xls::fromColorIndex(15);   // #C0C0C0
constexpr int kAzul = xls::fromColorIndex(49);   // #003366
// The status the day classifier gives a date before the employee's hiring.
const QString kAntesDeContratacion = QStringLiteral("¿Fecha de Contratación?");

// The value of a field of a loaded row.
struct Fila {
    // Held by reference, so a Fila is cheap enough to build for a single read; the model must
    // outlive it and keep its rows while it is in use.
    const grid::GridModel& m;
    int r;
    QVariant v(const char* campo) const { return m.value(r, QLatin1String(campo)); }
    // A null or non-numeric value reads as 0, so a field where 0 has a meaning of its own needs a
    // null test first, as TipoDia gets in libroBrontal.
    int i(const char* campo) const { return v(campo).toInt(); }
    QString t(const char* campo) const { return v(campo).toString().trimmed(); }
    // Whether the day is over (engine::DiaConcluido, as the report loads
    // it): before that no missing punch makes an absence.
    bool concluido() const
    {
        // A null flag counts as a finished day, so rows loaded without it still make absences.
        const QVariant c = v("DiaConcluido");
        return c.isNull() || c.toBool();
    }
    // Needs both the classifier's word and a finished day: a row marked "Falta" whose day is still
    // running is not counted as an absence by the exports that call this.
    bool falta() const { return t("Status") == QLatin1String("Falta") && concluido(); }
    // A date before the employee's hiring (the classifier's word for it):
    // no day of his, so no export writes or counts anything for it.
    bool antesDeContratacion() const { return t("Status") == kAntesDeContratacion; }
};

// Page setup shared by the four workbooks. Callers choose the side margins and the scale; the wide
// Brontal sheet and the incident summary pass 35, the others keep 100.
void paginaCarta(xls::Sheet& s, double izquierda, double derecha, int zoom = 100)
{
    xls::PageSetup& p = s.pageSetup();
    p.printGridlines = false;
    p.centerHorizontally = true;
    p.landscape = true;
    p.paperSize = 1;
    p.marginTop = 0.3;
    p.marginHeader = 0.9;
    p.marginLeft = izquierda;
    p.marginRight = derecha;
    p.marginBottom = 0.5;
    p.marginFooter = 0.3;
    p.scale = zoom;
}

// Dereferences the dialogs and the messages, so both pointers of the environment must be set
// before an export runs.
ui::SaveFileSeams seams(const grid::ExportEnv& env)
{
    return {*env.dialogs, *env.messages, env.parent, env.shell};
}

// The save dialog in "Exportaciones": the chosen name, or empty after saying
// why (an empty name) or after a cancel (silently where the export says so).
QString pideArchivo(const grid::ExportEnv& env, const QString& propuesto, const QString& filtro, const QString& ext,
                    bool cancelarCallado, ResultadoExporta* r)
{
    // The request is filled completely before asking, because the outcome comes back in a separate
    // variable and the returned path alone cannot tell a cancel from an empty name.
    ui::SaveFileRequest pedido;
    pedido.title = QStringLiteral("Tarvex");
    pedido.folder = ui::exportFolder(env.programFolder);
    pedido.proposedName = propuesto;
    pedido.filter = filtro;
    pedido.suffix = ext;
    pedido.silentCancel = cancelarCallado;
    // The result in r is changed only for a cancel or a missing name. Callers therefore initialise
    // it themselves, and return it when the path comes back empty.
    ui::SaveOutcome o = ui::SaveOutcome::Written;
    const QString path = ui::askSaveFile(seams(env), pedido, &o);
    if (o == ui::SaveOutcome::Cancelled)
        *r = ResultadoExporta::Cancelado;
    else if (o == ui::SaveOutcome::NoName)
        *r = ResultadoExporta::SinNombre;
    return path;
}

// Writes the bytes; a failure is shown and nothing is opened.
ResultadoExporta escribe(const grid::ExportEnv& env, const QString& path, const std::function<bool(QString*)>& write)
{
    // The path argument of the inner callback is ignored because the writer already captured it.
    // Any outcome other than Written is reported as Fallo.
    const ui::SaveOutcome o =
        ui::writeSavedFile(seams(env), {}, path, [&](const QString&, QString* e) { return write(e); });
    return o == ui::SaveOutcome::Written ? ResultadoExporta::Escrito : ResultadoExporta::Fallo;
}

// The workbook is captured by reference and saved during this call, so a temporary passed by the
// caller lives long enough.
ResultadoExporta guardaLibro(const grid::ExportEnv& env, const QString& path, const xls::Workbook& libro)
{
    return escribe(env, path, [&](QString* e) { return libro.save(path, e); });
}

void sinRegistros(const grid::ExportEnv& env)
{
    env.messages->show(env.parent, QStringLiteral("Tarvex"), core::kNoHayRegistros, ui::MsgIcon::None);
}

// Shows `mensaje` when there is one; answers whether the export may go on.
bool sigue(const grid::ExportEnv& env, const QString& mensaje)
{
    // An empty message means that the check passed. This lets checks such as revisaDiasBrontal
    // return plain text and stay free of any dialog.
    if (!mensaje.isEmpty())
        env.messages->show(env.parent, QStringLiteral("Tarvex"), mensaje, ui::MsgIcon::None);
    return mensaje.isEmpty();
}

// The one rule of every range: a reversed period is said and refused.
bool enOrden(const grid::ExportEnv& env, const QDate& ini, const QDate& fin)
{
    // The check itself returns the text to show, or an empty string for an acceptable period; the
    // exports call this before anything is asked or written.
    return sigue(env, core::revisaRango(ini, fin));
}

const QLocale& mexico()
{
    // Built once on first use. A fixed locale keeps the month names Spanish whatever language the
    // computer is set to.
    static const QLocale l(QLocale::Spanish, QLocale::Mexico);
    return l;
}

} // namespace

// ---------------------------------------------------------------- Sinube

QByteArray archivoSinube(const grid::GridModel& filas)
{
    // Produces one line per employee, in the order of the rows. The outer loop takes the key and
    // the reference from the employee's first row, and the inner loop consumes the rows up to the
    // next key, so r is not advanced anywhere else.
    QString out;
    const int n = filas.sourceRowCount();
    int r = 0;
    while (r < n) {
        const int clave = Fila{filas, r}.i("ClaveEmpleado");
        const QString referencia = Fila{filas, r}.t("Referencia");
        int faltas = 0, retardos = 0, hasta9 = 0, mas9 = 0;
        qint64 minutos = 0;
        for (; r < n && Fila{filas, r}.i("ClaveEmpleado") == clave; ++r) {
            const Fila f{filas, r};
            // Every row adds its minutes to the running total, but only a row with at least 60
            // minutes counts as an overtime day. Rows of 30 and 40 minutes give 70 minutes, hence
            // 1 hour and no day.
            const int tea = f.i("TiempoEA");
            minutos += tea;
            if (tea >= 60) {
                // The day is classed by the total including this row, in whole hours. With rows of
                // 120, 300 and 240 minutes the totals are 2, 7 and 11 hours, so two days fall in
                // hasta9 and the third in mas9.
                if (minutos / 60 <= 9)
                    ++hasta9;
                else
                    ++mas9;
            }
            if (f.falta())
                ++faltas;
            // Lateness equal to the tolerance is not counted; with a tolerance of 10, 10 minutes
            // pass and 11 count. Without an entry punch there is no lateness to measure.
            if (f.t("StatusEntrada") == QLatin1String("S") && f.i("MinutosRetardo") > f.i("EntradaTolerancia"))
                ++retardos;
        }
        // Minutes are cut to whole hours only after summing, so the remainders of single days are
        // not lost. The total is then split at 9: 660 minutes are 11 hours, written as 9 in the
        // fourth field and 2 in the sixth, each followed by its number of days.
        const qint64 h = minutos / 60;
        // The field order is the layout of the file, so a reordering changes the meaning for the
        // reader. The employee key stands in when the reference is blank.
        const QStringList campos = {referencia.isEmpty() ? QString::number(clave) : referencia,
                                    QString::number(faltas),
                                    QString::number(retardos),
                                    QString::number(h < 9 ? h : 9),
                                    QString::number(hasta9),
                                    QString::number(h >= 9 ? h - 9 : 0),
                                    QString::number(mas9)};
        out += lineaCsv(campos) + QStringLiteral("\r\n");
    }
    // The conversion is done once on the whole text; exportaSinube writes these bytes as they are.
    return ToAnsi(out);
}

QString nombreSinube(const QDate& ini, const QDate& fin)
{
    // The dates are digits only, because a slash would be taken as a folder separator in a file
    // name.
    return QStringLiteral("Sinube_") + ini.toString(QStringLiteral("ddMMyyyy")) + QLatin1Char('-')
        + fin.toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".csv");
}

ResultadoExporta exportaSinube(const grid::GridModel& filas, const QDate& ini, const QDate& fin,
                               const grid::ExportEnv& env)
{
    // The order of the steps here is range, file name, then rows, so a user with an empty report
    // still sees the save dialog before the message about missing records.
    if (!enOrden(env, ini, fin))
        return ResultadoExporta::Rechazado;
    ResultadoExporta r = ResultadoExporta::Escrito;
    const QString path = pideArchivo(env, nombreSinube(ini, fin), QStringLiteral(" | *.csv"), QStringLiteral("csv"),
                                     false, &r);
    if (path.isEmpty())
        return r;
    // Reading nothing writes no file.
    if (filas.sourceRowCount() == 0) {
        sinRegistros(env);
        return ResultadoExporta::SinRegistros;
    }
    // The bytes are built before the write begins and are captured by reference, as the write
    // finishes inside this call.
    const QByteArray bytes = archivoSinube(filas);
    return escribe(env, path, [&](QString* e) { return writeFileAtomically(path, bytes, e); });
}

// ---------------------------------------------------------------- Human Site

xls::Workbook libroHumanSite(const grid::GridModel& filas, const PanelHumanSite& panel)
{
    // Writes one row per incidence or absence. Rows with neither are left out, so the sheet can
    // end up with its headings alone.
    xls::Workbook libro;
    xls::Sheet& s = libro.addSheet(QStringLiteral("Tarvex 3.2 (Reporte de Human Site)"));
    s.setShowGridlines(false);
    const std::pair<const char*, double> cab[] = {
        {"GRUPO EMPRESARIAL", 24}, {"NÓMINA", 14}, {"PROCESO", 14}, {"NÚMERO DE EMPLEADO", 24}, {"AÑO", 14},
        {"PERIODO", 14}, {"CLAVE INCIDENCIA", 20}, {"FECHA INCIDENCIA", 20}, {"VALOR O DIAS", 16}};
    Format fc;
    fc.font.name = QStringLiteral("Calibri");
    fc.font.size = 11;
    fc.font.colour = xls::colour::White;
    fc.fillColour = kAzul;
    fc.setBorders(LineStyle::Thin);
    fc.hAlign = HAlign::Center;
    fc.vAlign = VAlign::Center;
    // The headings, the column widths and the cells written for each row share the same nine
    // positions; a new column must be added in all three places and in the loop that formats the
    // rows.
    for (int c = 0; c < 9; ++c) {
        s.setText(0, c, QString::fromUtf8(cab[c].first));
        s.setFormat(0, c, fc);
        s.setColumnWidth(c, cab[c].second);
    }
    Format fd;
    fd.font.name = QStringLiteral("Calibri");
    fd.font.size = 11;
    fd.setBorders(LineStyle::Thin);
    // Output row, kept apart from the source row r because skipped rows must leave no gap in the
    // sheet.
    int row = 1;
    for (int r = 0; r < filas.sourceRowCount(); ++r) {
        const Fila f{filas, r};
        if (f.antesDeContratacion())
            continue;
        const bool falta = f.falta();
        const int claveA = f.i("ClaveIncidenciaA");
        // A positive incidence key is enough by itself; without one the row is written only if it
        // is a finished absence.
        if (!(claveA > 0 || falta))
            continue;
        // The incidence wins over the absence. A row marked as absence with a positive key carries
        // the incidence's short description, and the panel's absence code is used only when there
        // is no such key.
        QString clave = falta ? panel.faltas : QString();
        if (claveA > 0)
            clave = f.v("DescripcionIncidenciaCortaA").toString();
        s.setText(row, 0, panel.grupoEmpresarial);
        s.setText(row, 1, panel.nomina);
        s.setText(row, 2, panel.proceso);
        s.setNumber(row, 3, f.i("ClaveEmpleado"));
        s.setText(row, 4, panel.anio);
        s.setText(row, 5, panel.periodo);
        s.setText(row, 6, clave);
        // Written as text and not as a date cell, so the two-digit year format stays the same
        // however the file is opened.
        s.setText(row, 7, f.v("Fecha").toDate().toString(QStringLiteral("dd/MM/yy")));
        // Each row stands for a single day, so the value is fixed at 1; three days of the same
        // incidence make three rows.
        s.setNumber(row, 8, 1);
        for (int c = 0; c < 9; ++c)
            s.setFormat(row, c, fd);
        ++row;
    }
    paginaCarta(s, 0.3, 0.3);
    return libro;
}

QString nombreLibro(const QString& informe, const QDate& ini, const QDate& fin)
{
    return informe + QLatin1Char('_') + ini.toString(QStringLiteral("ddMMyyyy")) + QLatin1Char('-')
        + fin.toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".xls");
}

ResultadoExporta exportaHumanSite(const grid::GridModel& filas, const PanelHumanSite& panel,
                                  const grid::ExportEnv& env)
{
    if (!enOrden(env, panel.fechaINI, panel.fechaFIN))
        return ResultadoExporta::Rechazado;
    ResultadoExporta r = ResultadoExporta::Escrito;
    // There is no test for an empty model in this export: choosing a name writes the workbook even
    // if no row qualifies. A cancel passes without a message.
    const QString path = pideArchivo(env, nombreLibro(QStringLiteral("HumanSite"), panel.fechaINI, panel.fechaFIN), QStringLiteral("Excel | *.xls"), QStringLiteral("xls"),
                                     true, &r);
    if (path.isEmpty())
        return r;
    return guardaLibro(env, path, libroHumanSite(filas, panel));
}

// ---------------------------------------------------------------- incident summary

ResumenIncidencias cuentaResumenIncidencias(const grid::GridModel& filas, bool todasLasClaves)
{
    ResumenIncidencias out;
    // Keys left out of the catalogue count below. Zero means no incidence, and the others are the
    // concepts that have their own rule above, with 100 reported as 55; counting them again here
    // would double them.
    static const std::set<int> reservadas = {0, 6, 41, 51, 52, 55, 100};
    for (int r = 0; r < filas.sourceRowCount(); ++r) {
        const Fila f{filas, r};
        if (f.antesDeContratacion())
            continue;
        const int e = f.i("ClaveEmpleado");
        const int a = f.i("ClaveIncidenciaA");
        const int b = f.i("ClaveIncidenciaB");
        // The map creates a missing counter at zero, so only employee and concept pairs that
        // occurred appear in the result.
        auto suma = [&](int concepto) { ++out[{e, concepto}]; };
        if (f.falta())
            suma(51);
        // Concept 6 needs a Sunday, which Qt numbers as 7, with both the entry and the exit
        // punched; a single punch does not count.
        if (f.v("Fecha").toDate().dayOfWeek() == 7 && f.t("StatusEntrada") == QLatin1String("S")
            && f.t("StatusSalida") == QLatin1String("S"))
            suma(6);
        // The two incidence slots are joined with "or", so a row with 52 in both adds one and not
        // two. The same holds for 41.
        if (a == 52 || b == 52)
            suma(52);
        if (a == 41 || b == 41)
            suma(41);
        if (a == 100)
            suma(55);
        // Only the first slot is looked at for the remaining keys. One row can still raise several
        // concepts: an absence whose first key is 30 adds one to 51 and, with the whole catalogue
        // asked for, one to 30.
        if (todasLasClaves && !reservadas.count(a))
            suma(a);
    }
    return out;
}

xls::Workbook libroResumenIncidencias(const ResumenIncidencias& resumen)
{
    xls::Workbook libro;
    xls::Sheet& s = libro.addSheet(QStringLiteral("Tarvex 3 | Resumen de Incidencias"));
    for (int c = 0; c < 3; ++c)
        s.setColumnWidth(c, 12);
    s.setText(0, 0, QStringLiteral("Clave"));
    s.setText(0, 1, QStringLiteral("Concepto"));
    s.setText(0, 2, QStringLiteral("Cantidad"));
    int row = 1;
    // One row per counter, in the iteration order of the map; the order is not changed here.
    for (const auto& [clave, cuenta] : resumen) {
        s.setNumber(row, 0, clave.first);
        s.setNumber(row, 1, clave.second);
        s.setNumber(row, 2, cuenta);
        ++row;
    }
    paginaCarta(s, 0.1, 0.1, 35);
    return libro;
}

QString nombreResumenIncidencias(const QDate& ini, const QDate& fin)
{
    return QStringLiteral("Incidencias_del_") + ini.toString(QStringLiteral("dd-MM-yy")) + QStringLiteral("_al_")
        + fin.toString(QStringLiteral("dd-MM-yy")) + QStringLiteral(".xls");
}

QString preguntaResumenIncidencias()
{
    // This list tells the user what cuentaResumenIncidencias counts without the catalogue. A
    // concept added to or removed from its fixed rules has to be changed here too.
    return QStringLiteral("Este reporte incluye las siguientes claves por default:\n\r51 = Faltas\n\r52 = Incapacidades "
                          "(Agregan manualmente en incidencias)\n\r41 = Prima Vacacional (Agregan manualmente en "
                          "incidencias)\n\r6  = Prima Dominical\n\r55 = Falta por acumulacion de retardos\n\r\n\r"
                          "¿Quiere agregar adicionalmente todas las del catálogo?");
}

ResultadoExporta exportaResumenIncidencias(const grid::GridModel& filas, bool hayRegistros, const QDate& ini,
                                           const QDate& fin, const grid::ExportEnv& env)
{
    if (!enOrden(env, ini, fin))
        return ResultadoExporta::Rechazado;
    if (!hayRegistros || filas.sourceRowCount() == 0) {
        sinRegistros(env);
        return ResultadoExporta::SinRegistros;
    }
    // Only a Yes adds the catalogue keys; any other answer goes on with the fixed concepts and
    // does not cancel the export.
    const bool todas = env.messages->confirm(env.parent, QStringLiteral("Tarvex"), preguntaResumenIncidencias(),
                                             ui::MsgIcon::Information)
        == ui::MsgAnswer::Yes;
    // Counted before the save dialog, so that no file name is asked for when no row raised a
    // concept.
    const ResumenIncidencias resumen = cuentaResumenIncidencias(filas, todas);
    if (resumen.empty())
        return ResultadoExporta::SinRegistros;
    ResultadoExporta r = ResultadoExporta::Escrito;
    const QString path = pideArchivo(env, nombreResumenIncidencias(ini, fin), QStringLiteral("Excel | *.xls"),
                                     QStringLiteral("xls"), true, &r);
    if (path.isEmpty())
        return r;
    return guardaLibro(env, path, libroResumenIncidencias(resumen));
}

// ---------------------------------------------------------------- Brontal

QString tituloBrontal(const QDate& ini, const QDate& fin)
{
    // A period inside one year names the year once at the end, as in "NOMINA DEL 01 DE ENERO AL 15
    // DE ENERO DE" and the year; a period across two years gives each date its own. The text is
    // put in capitals at the end because the locale supplies lower-case month names.
    const QLocale& l = mexico();
    QString t;
    if (ini.year() == fin.year())
        t = QStringLiteral("nomina del %1 de %2 al %3 de %4 de %5")
                .arg(ini.toString(QStringLiteral("dd")), l.monthName(ini.month()), fin.toString(QStringLiteral("dd")),
                     l.monthName(fin.month()), QString::number(fin.year()));
    else
        t = QStringLiteral("nomina del %1 de %2 %3 al %4 de %5 %6")
                .arg(ini.toString(QStringLiteral("dd")), l.monthName(ini.month()), QString::number(ini.year()),
                     fin.toString(QStringLiteral("dd")), l.monthName(fin.month()), QString::number(fin.year()));
    return t.toUpper();
}

QString revisaDiasBrontal(const QDate& ini, const QDate& fin)
{
    // An empty answer means that the period fits. The sheet takes 2 columns per day plus 5, so its
    // width grows with the period, and an .xls sheet holds at most 256 columns.
    const int dias = fechas::diasDelRango(ini, fin);
    if (dias <= kMaxDiasBrontal)
        return QString();
    return QStringLiteral("El archivo Brontal admite como máximo %1 días y el periodo tiene %2 días; "
                          "elija un periodo más corto")
        .arg(kMaxDiasBrontal)
        .arg(dias);
}

xls::Workbook libroBrontal(const grid::GridModel& filas, const QDate& ini, const QDate& fin)
{
    xls::Workbook libro;
    xls::Sheet& s = libro.addSheet(QStringLiteral("Tarvex 3 (Brontal)"));
    const int N = fechas::diasDelRango(ini, fin);   // two columns per day; none without a range
    // Day k, counted from 1, uses columns 2k+1 and 2k+2, after the three fixed ones. For 7 days
    // the first day is in 3 and 4, the last in 15 and 16, and the totals in 17 and 18.
    const int colTDST = 2 * N + 3, colTEXT = 2 * N + 4;   // 0-based: 2N+4 and 2N+5 counted from 1
    const int ultima = colTEXT;

    Format negrita9;
    negrita9.font.bold = true;
    negrita9.font.size = 9;
    s.setText(0, 1, tituloBrontal(ini, fin));
    s.setFormat(0, 1, negrita9);
    s.updateFormat(Range{0, 0, 0, ultima}, [](Format& f) { f.bottom = {LineStyle::Medium, xls::kAutoColour}; });
    const char* cab[] = {"NUM", "DPTO", "NOMBRE"};
    for (int c = 0; c < 3; ++c) {
        s.setText(1, c, QString::fromLatin1(cab[c]));
        s.updateFormat(Range{1, c, 1, c}, [](Format& f) {
            f.hAlign = HAlign::Center;
            f.font.bold = true;
            f.font.size = 9;
        });
    }
    s.updateFormat(Range{1, 0, 1, ultima}, [](Format& f) { f.bottom = {LineStyle::Medium, xls::kAutoColour}; });
    for (int k = 1; k <= N; ++k) {
        const QDate d = ini.addDays(k - 1);
        // The same date goes into both cells of the day and only the number format differs: the
        // left cell shows the month, the right one the day.
        s.setDate(2, 2 * k + 1, d);
        s.setDate(2, 2 * k + 2, d);
        s.updateFormat(Range{2, 2 * k + 1, 2, 2 * k + 1}, [](Format& f) { f.numberFormat = QStringLiteral("MMM"); });
        s.updateFormat(Range{2, 2 * k + 2, 2, 2 * k + 2}, [](Format& f) { f.numberFormat = QStringLiteral("dd"); });
        s.setColumnWidth(2 * k + 1, 4);
        s.setColumnWidth(2 * k + 2, 4);
    }
    s.setText(2, colTDST, QStringLiteral("T.D.S.T"));
    s.setText(2, colTEXT, QStringLiteral("T.EXT"));
    s.setColumnWidth(colTDST, 6);
    s.setColumnWidth(colTEXT, 6);
    s.updateFormat(Range{2, 3, 2, ultima}, [](Format& f) {
        f.hAlign = HAlign::Center;
        f.font.bold = true;
        f.font.size = 9;
        f.setBorders(LineStyle::Thin);
    });
    s.setColumnWidth(0, 6);
    s.setColumnWidth(1, 6);
    s.setColumnWidth(2, 40);

    // Starts at column 3, so the key, department and name cells keep their own look; heading rows
    // and employee rows use it alike to continue the grid.
    auto bordes9 = [&](int row) {
        s.updateFormat(Range{row, 3, row, ultima}, [](Format& f) {
            f.setBorders(LineStyle::Thin);
            f.font.size = 9;
        });
    };
    auto encabezadoDepartamento = [&](int row, const QString& descripcion) {
        s.setText(row, 1, descripcion);
        s.updateFormat(Range{row, 1, row, 1}, [](Format& f) { f.font.bold = true; });
        bordes9(row);
    };
    auto centrado = [&](int row, int col) {
        s.updateFormat(Range{row, col, row, col}, [](Format& f) { f.hAlign = HAlign::Center; });
    };
    // Receives hours, not minutes. The format "00" rounds only the display: 90 minutes are stored
    // as 1.5 and shown as 02.
    auto extra = [&](int row, int col, double horas) {
        s.setNumber(row, col, horas);
        s.updateFormat(Range{row, col, row, col}, [](Format& f) {
            f.numberFormat = QStringLiteral("00");
            f.hAlign = HAlign::Center;
        });
    };

    const int n = filas.sourceRowCount();
    int row = 3;
    int r = 0;
    bool primero = true;
    QVariant departamento;
    while (r < n) {
        const Fila e{filas, r};
        const int clave = e.i("ClaveEmpleado");
        // The department is compared only at an employee's first row, so one employee is not split
        // over two headings. The flag forces the first heading even when the first department is
        // null and equals the initial value. Rows not sorted by department repeat headings.
        if (primero || e.v("ClaveDepartamento") != departamento) {
            departamento = e.v("ClaveDepartamento");
            encabezadoDepartamento(row++, e.v("DescripcionDepartamento").toString());
            primero = false;
        }
        s.setNumber(row, 0, clave);
        s.setNumber(row, 1, e.i("ClaveDepartamento"));
        centrado(row, 0);
        centrado(row, 1);
        s.setText(row, 2, e.v("Nombre").toString());
        bordes9(row);
        // All three sums are in minutes and start again for each employee; they become hours only
        // when the totals are written.
        double acreditados = 0, planeados = 0, extras = 0;
        int laborables = 0;
        // Dates of the period before the employee's hiring: no day of his,
        // so no code, nothing counted, and no share of the days to pay.
        int antesDeContratacion = 0;
        bool diaAntes = false;
        QDate ultimaFecha;
        int delDia = 0;   // rows of the current date seen so far
        for (; r < n && Fila{filas, r}.i("ClaveEmpleado") == clave; ++r) {
            const Fila f{filas, r};
            const QDate fecha = f.v("Fecha").toDate();
            // Counts neighbouring rows with the same date, so an employee's rows must be ordered
            // by date. It runs before the range test to keep the count right for skipped rows as
            // well.
            delDia = fecha == ultimaFecha ? delDia + 1 : 1;
            ultimaFecha = fecha;
            // Position of the date in the period, from 1: the first day gives 0 + 1 = 1. Dates
            // outside the period have no column and are skipped, since their cells would fall on
            // the fixed columns or the totals.
            const int k = int(ini.daysTo(fecha)) + 1;
            if (k < 1 || k > N)
                continue;
            // The first row of the date decides for the whole date, so a day with two turns is
            // taken off the days only once.
            if (delDia == 1) {
                diaAntes = f.antesDeContratacion();
                antesDeContratacion += diaAntes ? 1 : 0;
            }
            if (diaAntes)
                continue;
            const int colDia = 2 * k + 1, colExtra = 2 * k + 2;
            const bool se = f.t("StatusEntrada") == QLatin1String("S"), ss = f.t("StatusSalida") == QLatin1String("S");
            // Null becomes -1 because toInt would turn it into 0, which counts as a working day
            // below.
            const int t = f.v("TipoDia").isNull() ? -1 : f.i("TipoDia");
            const bool trabajo = t == 0 || t == 2;
            const double mpt = f.v("MinutosPorTrabajar").toDouble();
            const double tea = f.v("TiempoEA").toDouble();
            if (delDia == 1) {
                QString codigo;
                bool conCodigo = false;
                // A day not over yet whose code would be "F" is no absence:
                // no code, and its minutes are not planned either.
                bool pendiente = false;
                if (trabajo && (!se || !ss)) {
                    const int a = f.i("ClaveIncidenciaA");
                    // Without an incidence the missing punch gives "F"; otherwise the incidence's
                    // short description is shown. The day's minutes are credited for an incidence
                    // except when IATipo is 3 or 4, which shows "F" and credits nothing; key 200
                    // is tested first and is credited whatever its IATipo.
                    codigo = a == 0 ? QStringLiteral("F") : f.v("DescripcionIncidenciaCortaA").toString();
                    conCodigo = true;
                    if (a == 200)
                        acreditados += mpt;
                    else if (a != 0 && (f.i("IATipo") == 3 || f.i("IATipo") == 4))
                        codigo = QStringLiteral("F");
                    else if (a != 0)
                        acreditados += mpt;
                    if (codigo == QLatin1String("F") && !f.concluido()) {
                        pendiente = true;
                        codigo.clear();
                        conCodigo = false;
                    }
                }
                if (se && ss && trabajo) {
                    codigo = QStringLiteral("A");
                    conCodigo = true;
                    acreditados += mpt;
                    const double plan = f.v("MinutosPorTrabajarPlan").toDouble();
                    // On a modified day with fewer minutes than planned, the difference is added
                    // to the plan, so the shortfall still weighs. With a plan of 480 and 300 to
                    // work, 180 is added here and 300 below: 480 planned against 300 credited.
                    if (f.i("Modificado") == 1 && mpt < plan)
                        planeados += plan - mpt;
                }
                // A day of type 3 with both punches shows "A" but adds nothing to the credited or
                // planned minutes; its overtime still counts.
                if (se && ss && t == 3) {
                    codigo = QStringLiteral("A");
                    conCodigo = true;
                }
                // A "Festivo" day does not enter the plan or the working days, while minutes
                // credited above for working it remain, so such work raises the employee's share.
                if (trabajo && !pendiente && f.t("Status") != QLatin1String("Festivo")) {
                    ++laborables;
                    planeados += mpt;
                }
                // Comes after the other rules on purpose of order: a holiday with a missing punch
                // replaces an "F" or an incidence code set above.
                if ((!se || !ss) && f.t("Status") == QLatin1String("Festivo")) {
                    codigo = QStringLiteral("FE");
                    conCodigo = true;
                }
                if (conCodigo)
                    s.setText(row, colDia, codigo);
                centrado(row, colDia);
                if (tea > 0) {
                    extra(row, colExtra, tea / 60.0);
                    extras += tea;
                }
            } else if (delDia == 2) {
                // A second turn of the day; further rows of the date are not counted.
                if (se && ss)
                    planeados += mpt;
                if (tea > 0) {
                    extra(row, colExtra, tea / 60.0);
                    extras += tea;
                }
            }
        }
        // Overtime joins the credited minutes before the comparison, so it first makes up for
        // missing time and only the surplus over the plan reaches T.EXT.
        const double W = acreditados + extras, P = planeados;
        // Days to pay for the full plan, rest days included. In a period of 15 days with 5 dates
        // before hiring, 10 remain.
        const int dias = N - antesDeContratacion;
        auto total = [&](int col, const QString& formato) {
            s.updateFormat(Range{row, col, row, col}, [&](Format& f) { f.numberFormat = formato; });
        };
        const QString dosDecimales = QStringLiteral("#,##0.00"), dosDigitos = QStringLiteral("00");
        if (laborables == 0 || (P >= W && P <= 0)) {
            // No working day, or nothing planned nor worked: no share to compute.
            s.setNumber(row, colTDST, 0);
            s.setNumber(row, colTEXT, 0);
        } else if (P >= W) {
            auto num = [](double v) { return QString::number(v, 'g', 12); };
            // The plan is above zero here, as the branch before took the rest, so the division is
            // defined. With 7 days, 2400 minutes planned and 1920 credited, the cell holds
            // =32*7/40, which is 5.6 days. QString::number writes a decimal point in any locale,
            // as the formula needs.
            s.setFormula(row, colTDST,
                         QStringLiteral("=") + num(W / 60.0) + QLatin1Char('*') + QString::number(dias)
                             + QLatin1Char('/') + num(P / 60.0));
            s.setNumber(row, colTEXT, 0);
        } else {
            // More was worked than planned: all the days are paid and the surplus goes to
            // overtime. With 2520 minutes against 2400, T.EXT is 2 hours.
            s.setNumber(row, colTDST, dias);
            s.setNumber(row, colTEXT, (W - P) / 60.0);
        }
        total(colTDST, dosDecimales);
        total(colTEXT, dosDigitos);
        ++row;
    }
    paginaCarta(s, 0.1, 0.1, 35);
    return libro;
}

ResultadoExporta exportaBrontal(const std::function<bool()>& recarga, const std::function<void()>& apaga,
                                const grid::GridModel& filas, const QDate& ini, const QDate& fin,
                                const grid::ExportEnv& env)
{
    // Calls apaga on every way out, the refused range included, and after the file has been
    // written. It keeps a reference, so the function passed in must last until this call returns;
    // it must not be empty either, since calling an empty std::function throws.
    struct Apaga {
        const std::function<void()>& f;
        ~Apaga() { f(); }
    } apagar{apaga};
    // A reversed period is refused before the reload reads anything.
    if (!enOrden(env, ini, fin))
        return ResultadoExporta::Rechazado;
    // The reload fills the model behind filas, so the row count is meaningful only after it; the
    // short circuit skips the count when the reload fails.
    if (!recarga() || filas.sourceRowCount() == 0) {
        sinRegistros(env);
        return ResultadoExporta::SinRegistros;
    }
    // The dates are those of the reload: checked before the save dialog.
    if (!sigue(env, revisaDiasBrontal(ini, fin)))
        return ResultadoExporta::Rechazado;
    ResultadoExporta r = ResultadoExporta::Escrito;
    const QString path = pideArchivo(env, nombreLibro(QStringLiteral("Brontal"), ini, fin), QStringLiteral("Excel | *.xls"), QStringLiteral("xls"),
                                     true, &r);
    if (path.isEmpty())
        return r;
    return guardaLibro(env, path, libroBrontal(filas, ini, fin));
}

// ---------------------------------------------------------------- Quenmar

xls::Workbook libroQuenmar(const grid::GridModel& filas, int filaActual, const QDate& ini, const QDate& fin,
                           const QDateTime& ahora)
{
    xls::Workbook libro;
    xls::Sheet& s = libro.addSheet(QStringLiteral("Tarvex 3.2 (Reporte de Asistencia Especial)"));
    s.setShowGridlines(false);
    auto tam = [&](int row, int col, double size, HAlign a = HAlign::General) {
        // General means that the alignment is left as it is, so the column's own alignment is kept
        // unless a caller names another one.
        s.updateFormat(Range{row, col, row, col}, [&](Format& f) {
            f.font.size = size;
            if (a != HAlign::General)
                f.hAlign = a;
        });
    };
    struct Col {
        const char* titulo;
        double ancho;
        HAlign columna;
    };
    const Col cols[] = {{"Clave Empleado", 10, HAlign::Center}, {"Nombre", 32, HAlign::Left},
                        {"Incidencia", 14, HAlign::Left},       {"HE Autorizadas", 12, HAlign::Center},
                        {"Checada Entrada", 16, HAlign::Center}, {"Checada Salida", 16, HAlign::Center},
                        {"Descripción Incidencia", 14, HAlign::Left}, {"Obs A", 18, HAlign::Left},
                        {"", 14, HAlign::Center}};
    for (int c = 0; c < 9; ++c) {
        s.setColumnWidth(c, cols[c].ancho);
        const HAlign a = cols[c].columna;
        s.updateColumnFormat(c, [a](Format& f) { f.hAlign = a; });
    }
    // Brings the current row into the valid range: -1 gives the first row, and a number past the
    // end gives the last. The inner max keeps the upper bound at 0 for an empty model, because
    // std::clamp requires that the bounds are not reversed.
    const int actual = std::clamp(filaActual, 0, std::max(0, filas.sourceRowCount() - 1));
    s.setText(0, 0, QStringLiteral("Lista de Asistencia"));
    tam(0, 0, 12, HAlign::Left);
    s.setText(0, 3, Fila{filas, actual}.v("DescripcionDepartamento").toString());
    tam(0, 3, 12);
    // The time of issue comes from the caller, so the same arguments give the same sheet.
    s.setText(1, 0, QStringLiteral("Emitido el ") + ahora.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    tam(1, 0, 10, HAlign::Left);
    s.setText(1, 3, QStringLiteral("Del ") + ini.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" al ")
                        + fin.toString(QStringLiteral("dd/MM/yyyy")));
    tam(1, 3, 10);

    s.setRowHeight(2, 28);
    // Stops before column 8, whose heading is the certification text merged over the first three
    // rows below.
    for (int c = 0; c < 8; ++c) {
        s.setText(2, c, QString::fromUtf8(cols[c].titulo));
        s.updateFormat(Range{2, c, 2, c}, [c](Format& f) {
            f.font.bold = true;
            f.fillColour = kGris;
            f.setBorders(LineStyle::Thin);
            f.hAlign = c < 4 ? HAlign::Distributed : HAlign::Center;
            f.vAlign = VAlign::Center;
            f.wrap = c == 6 || c == 7;
        });
    }
    s.setText(0, 8, QStringLiteral("CERTIFICO QUE LAS HORAS ANOTADAS HAN SIDO MARCADAS POR MI."));
    s.updateFormat(Range{0, 8, 2, 8}, [](Format& f) {
        f.font.size = 8;
        f.fillColour = kGris;
        f.setBorders(LineStyle::Thin);
        f.hAlign = HAlign::Center;
        f.vAlign = VAlign::Center;
        f.wrap = true;
    });
    s.merge(Range{0, 8, 2, 8});

    auto marca = [](const QVariant& v) {
        const QDateTime t = v.toDateTime();
        // A null, an invalid time or a year before 2000 leaves the cell blank, so a placeholder
        // date is not printed as a punch.
        return v.isNull() || !t.isValid() || t.date().year() < 2000 ? QString()
                                                                      : t.toString(QStringLiteral("dd/MM/yy HH:mm"));
    };
    const int n = filas.sourceRowCount();
    int row = 3;
    int inicio = 3;
    for (int r = 0; r < n; ++r, ++row) {
        const Fila f{filas, r};
        s.setNumber(row, 0, f.i("ClaveEmpleado"));
        s.setText(row, 1, f.v("Nombre").toString());
        s.setText(row, 2, f.v("Status").toString());
        const QVariant tea = f.v("TiempoExtraAutorizado");
        s.setText(row, 3, tea.isNull() ? QStringLiteral("00:00") : tea.toTime().toString(QStringLiteral("HH:mm")));
        s.setText(row, 4, marca(f.v("RegistroEntrada")));
        s.setText(row, 5, marca(f.v("RegistroSalida")));
        s.setText(row, 6, f.v("DescripcionIncidenciaA").toString());
        s.setText(row, 7, f.v("ObservacionesA").toString());
        // Shades the rows whose number in Excel is even: the first data row is 3 here and 4 in the
        // sheet, so it is shaded. Column 8 is left out because it is merged per employee and
        // cannot alternate.
        const bool par = (row + 1) % 2 == 0;
        s.updateFormat(Range{row, 0, row, 8}, [&](Format& fm) {
            fm.font.name = QStringLiteral("Arial");
            fm.font.size = 8;
            fm.setBorders(LineStyle::Thin);
        });
        s.updateFormat(Range{row, 6, row, 7}, [](Format& fm) {
            fm.hAlign = HAlign::Left;
            fm.wrap = true;
        });
        if (par)
            s.updateFormat(Range{row, 0, row, 7}, [](Format& fm) { fm.fillColour = kGris; });
        // The end of the data is tested first, so the next row is read only when it exists.
        const bool ultimaDelEmpleado = r + 1 == n || Fila{filas, r + 1}.i("ClaveEmpleado") != f.i("ClaveEmpleado");
        if (ultimaDelEmpleado) {
            s.updateFormat(Range{inicio, 8, row, 8}, [](Format& fm) { fm.setBorders(LineStyle::Thin); });
            // Joins the signature cells of one employee into a single box: rows 3 to 5 become one
            // cell and the next box starts at 6. A single row needs no merge.
            if (row > inicio)
                s.merge(Range{inicio, 8, row, 8});
            inicio = row + 1;
        }
    }
    // After the loop row is one past the last data row, so the signature line falls six rows below
    // that last row: with data in rows 3 and 4 it is row 10, leaving five rows free to sign.
    const int firma = row - 1 + 6;
    s.setText(firma, 4, QStringLiteral("FIRMA JEFE INMEDIATO"));
    s.updateFormat(Range{firma, 4, firma, 6}, [](Format& f) { f.top = {LineStyle::Thin, xls::kAutoColour}; });
    s.merge(Range{firma, 4, firma, 6});
    paginaCarta(s, 0.3, 0.3);
    return libro;
}

ResultadoExporta exportaQuenmar(const grid::GridModel& filas, int filaActual, const QDate& ini, const QDate& fin,
                                const QDateTime& ahora, const grid::ExportEnv& env)
{
    if (!enOrden(env, ini, fin))
        return ResultadoExporta::Rechazado;
    ResultadoExporta r = ResultadoExporta::Escrito;
    const QString path = pideArchivo(env, nombreLibro(QStringLiteral("Quenmar"), ini, fin), QStringLiteral("Excel | *.xls"), QStringLiteral("xls"),
                                     true, &r);
    if (path.isEmpty())
        return r;
    if (filas.sourceRowCount() == 0) {
        sinRegistros(env);
        return ResultadoExporta::SinRegistros;
    }
    // The current row only chooses the department named in the heading; the sheet lists all loaded
    // rows.
    return guardaLibro(env, path, libroQuenmar(filas, filaActual, ini, fin, ahora));
}

} // namespace tarvex::reports
