// The attendance report of one period (31 days by default) for 500
// employees whose days the attendance engine built from two to four punches
// a day, each beside its floor in one run:
// - the load into the grid, against one plain SELECT of the same Asistencia
//   rows copied into memory; the memory a loaded row costs (the process's
//   resident memory before and after the load, and the grid's own count of
//   its bytes), the peak of the process, and the longest stretch between two
//   progress steps of the load (what the window waits between repaints);
// - each workbook export of the loaded list (goal: under a second each);
// - the PDF of the general template (-4), against a bare QPainter program
//   that draws the same texts and lines on the same pages, the two in
//   alternate rounds.
//
//   bench_reports [--employees N] [--days D] [--runs R] [--base FILE.fdb] [--solo-carga] [--help]
//
// --solo-carga measures the load and its memory only (a year's list makes a
// PDF past the page limit).
// --base keeps the database: a file that exists is opened as it is (made
// by an earlier run with the same sizes), saving the engine's minutes.
#include "bench/support/banco_control.h"
#include "bench/support/ejecuta.h"
#include "core/logic/login_state.h"
#include "platform/grid/gridmodel.h"
#include "platform/report/commands.h"
#include "platform/report/render.h"
#include "reports/logic/exportaciones_asistencia.h"
#include "reports/logic/reporte_asistencia.h"
#include "shared/textlog.h"
#include "shared/tools.h"

#include <QBuffer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace tarvex;

namespace {

const char* const kUso =
    "uso: bench_reports [--employees N] [--days D] [--runs R] [--base ARCHIVO.fdb] [--solo-carga] [--help]\n"
    "  --employees N  empleados (por omisión 500)\n"
    "  --days D       días del periodo (por omisión 31)\n"
    "  --runs R       mediciones de cada lado; se toma la mejor (por omisión 3)\n"
    "  --base RUTA    conserva la base de datos (si existe, se usa como está)\n"
    "  --solo-carga   mide sólo la carga y su memoria\n";

// Resident memory of the process and its peak, in bytes (Linux; 0 elsewhere).
qint64 memoriaResidente(const char* campo)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith(campo))
            return l.mid(qsizetype(strlen(campo))).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

// Gives the freed heap back to the system, so the resident memory shows
// what is held.
void devuelveMemoria()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

template <typename F>
qint64 mejor(int corridas, F&& f)
{
    qint64 best = std::numeric_limits<qint64>::max();
    QElapsedTimer t;
    for (int r = 0; r < corridas; ++r) {
        t.start();
        f();
        best = std::min<qint64>(best, t.nsecsElapsed());
    }
    return best;
}

// The floor of the PDF: the laid-out texts and lines drawn with QPainter
// straight into a PDF in memory, without the report's layout or styles.
void dibujaPiso(const report::RenderedReport& r)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter w(&buffer);
    w.setPageSize(QPageSize(r.pageSize, QPageSize::Millimeter));
    w.setPageMargins(QMarginsF(0, 0, 0, 0));
    w.setResolution(300);
    QPainter p(&w);
    const double dpm = 300 / 25.4;
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8);
    p.setFont(f);
    for (int i = 0; i < r.pages.size(); ++i) {
        if (i > 0)
            w.newPage();
        for (const report::DrawItem& it : r.pages[i].items) {
            const QRectF rect(it.rect.x() * dpm, it.rect.y() * dpm, it.rect.width() * dpm, it.rect.height() * dpm);
            if (it.object && it.object->kind == report::ReportObject::Line)
                p.drawLine(rect.topLeft(), rect.bottomRight());
            else if (!it.text.isEmpty())
                p.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, it.text);
        }
    }
    p.end();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int empleados = 500, dias = 31, corridas = 3;
    QString base;
    int salir = 0;
    QStringList args = app.arguments();
    const bool soloCarga = args.removeAll(QStringLiteral("--solo-carga")) > 0;
    if (!bench::leeOpcionesBanco(args, kUso, &empleados, &dias, &corridas, &base, &salir))
        return salir;

    QTemporaryDir tmp(QDir::tempPath() + QStringLiteral("/tarvex-bench-reports-XXXXXX"));
    db::Session s;
    bench::BancoControl banco;
    if (!bench::abreBancoControl(base, tmp.path(), QStringLiteral("reportes.fdb"), empleados, dias, s, &banco))
        return 1;
    const QDate ini = banco.ini, fin = banco.fin;

    // Floor of the load: the same attendance rows, every column, into memory.
    size_t filasPiso = 0;
    const qint64 piso = mejor(corridas, [&] {
        const long long leidas =
            bench::leePiso(s, QStringLiteral("SELECT * FROM Asistencia WHERE Fecha BETWEEN ? AND ?"), {ini, fin});
        filasPiso = leidas < 0 ? 0 : size_t(leidas);
    });

    core::LoginState login;
    TextLog log(tmp.path());
    auto opciones = std::make_shared<reports::OpcionesAsistencia>();
    reports::MarcoReporte marco(reports::reporteAsistencia(opciones), s, login, log);
    marco.filtro.NumPeriodo = 1;
    marco.filtro.FechaINI = ini;
    marco.filtro.FechaFIN = fin;
    grid::GridModel model;
    model.setColumns(marco.miembro().grid.columns);
    // The memory of the first load into an empty grid.
    devuelveMemoria();
    const qint64 antes = memoriaResidente("VmRSS:");
    marco.OpenDataRegistros(model);
    devuelveMemoria();
    const qint64 despues = memoriaResidente("VmRSS:");
    const qint64 pico = memoriaResidente("VmHWM:");
    const int filas = std::max(1, model.sourceRowCount());
    const qint64 carga = mejor(corridas, [&] { marco.OpenDataRegistros(model); });
    printf("piso (SELECT de Asistencia a memoria):  %zu filas en %.3f s\n", filasPiso, piso / 1e9);
    printf("Reporte de Asistencia en la rejilla:     %d filas en %.3f s\n", model.sourceRowCount(), carga / 1e9);
    printf("razón carga / piso: %.2f (meta: <= 1.5)\n", double(carga) / double(piso));
    printf("memoria de la lista cargada:             %.1f MB residentes (%.0f bytes por fila; meta: <= 1024)\n",
           double(despues - antes) / 1e6, double(despues - antes) / filas);
    printf("  la rejilla cuenta de sí:               %.1f MB (%.0f bytes por fila)\n",
           double(model.rows().bytes()) / 1e6, double(model.rows().bytes()) / filas);
    printf("  pico del proceso hasta aquí:           %.1f MB\n", double(pico) / 1e6);
    {
        // The progress of the load: how often the window gets to answer.
        QElapsedTimer t;
        qint64 ultimo = 0, hueco = 0;
        int pasos = 0, anterior = -1;
        bool subeSiempre = true;
        t.start();
        marco.OpenDataRegistros(model, [&](int hechas, int) {
            const qint64 ahora = t.nsecsElapsed();
            hueco = std::max(hueco, ahora - ultimo);
            ultimo = ahora;
            subeSiempre = subeSiempre && hechas >= anterior;
            anterior = hechas;
            ++pasos;
            return true;
        });
        hueco = std::max(hueco, t.nsecsElapsed() - ultimo);
        printf("avance de la carga: %d pasos en %.3f s; el mayor tramo sin avisar: %.3f s%s\n", pasos,
               t.nsecsElapsed() / 1e9, hueco / 1e9, subeSiempre ? "" : " (¡retrocede!)");
    }
    if (soloCarga)
        return 0;

    // Each export of the loaded list, written to a file.
    const QString carpeta = tmp.path();
    auto libro = [&](const char* nombre, const std::function<xls::Workbook()>& f) {
        QString error;
        const qint64 ns = mejor(corridas, [&] {
            if (!f().save(QDir(carpeta).filePath(QString::fromLatin1(nombre)), &error))
                fprintf(stderr, "%s: %s\n", nombre, qPrintable(error));
        });
        printf("%-34s %.3f s (meta: < 1 s)\n", nombre, ns / 1e9);
    };
    {
        const qint64 ns = mejor(corridas, [&] {
            writeFileAtomically(QDir(carpeta).filePath(QStringLiteral("sinube.csv")), reports::archivoSinube(model));
        });
        printf("%-34s %.3f s (meta: < 1 s)\n", "sinube.csv", ns / 1e9);
    }
    libro("humansite.xls", [&] { return reports::libroHumanSite(model, {}); });
    libro("resumen.xls", [&] { return reports::libroResumenIncidencias(reports::cuentaResumenIncidencias(model, true)); });
    libro("quenmar.xls", [&] { return reports::libroQuenmar(model, 0, ini, fin, QDateTime::currentDateTime()); });
    {
        // Brontal reads the list as its own reload leaves it.
        grid::GridModel brontal;
        brontal.setColumns(marco.miembro().grid.columns);
        opciones->porDepartamento = true;
        opciones->bBrontal = true;
        marco.OpenDataRegistros(brontal);
        opciones->bBrontal = false;
        libro("brontal.xls", [&] { return reports::libroBrontal(brontal, ini, fin); });
    }

    // The PDF of template -4 against the bare drawing of the same pages.
    auto tmpl = std::make_shared<report::ReportTemplate>();
    QString detalle;
    if (!tmpl->parse(report::builtinTemplate(QStringLiteral(":/reports/asistencia_normal.fr3")), &detalle)) {
        fprintf(stderr, "plantilla: %s\n", qPrintable(detalle));
        return 1;
    }
    const report::ReportData datos = marco.reportData(model, QStringLiteral("Empresa de prueba"));
    report::RenderedReport hecho;
    qint64 disposicion = std::numeric_limits<qint64>::max();
    // The PDF and its floor take turns, one of each a round, so that both
    // see the same state of a busy machine; the best of each counts, and
    // the spread of the rounds' ratios is printed beside it.
    qint64 pdf = std::numeric_limits<qint64>::max(), pisoPdf = std::numeric_limits<qint64>::max();
    double razonMin = 1e9, razonMax = 0;
    for (int r = 0; r < corridas; ++r) {
        QElapsedTimer t;
        t.start();
        hecho = report::renderReport(tmpl, datos);
        disposicion = std::min<qint64>(disposicion, t.nsecsElapsed());
        QString error;
        if (!report::exportPdf(hecho, QDir(carpeta).filePath(QStringLiteral("reporte.pdf")), QString(), &error,
                               [&](int, int) { return true; }))
            fprintf(stderr, "%s\n", qPrintable(error));
        const qint64 unPdf = t.nsecsElapsed();
        t.restart();
        dibujaPiso(hecho);
        const qint64 unPiso = t.nsecsElapsed();
        pdf = std::min(pdf, unPdf);
        pisoPdf = std::min(pisoPdf, unPiso);
        razonMin = std::min(razonMin, double(unPdf) / double(unPiso));
        razonMax = std::max(razonMax, double(unPdf) / double(unPiso));
    }
    {
        // The progress of the PDF: how often the window gets to answer
        // while the pages are laid out and written.
        QElapsedTimer t;
        qint64 ultimo = 0, hueco = 0;
        int pasos = 0;
        auto avance = [&](int, int) {
            const qint64 ahora = t.nsecsElapsed();
            hueco = std::max(hueco, ahora - ultimo);
            ultimo = ahora;
            ++pasos;
            return true;
        };
        report::RenderOptions opciones;
        opciones.progress = avance;
        t.start();
        const report::RenderedReport r = report::renderReport(tmpl, datos, opciones);
        QString error;
        report::exportPdf(r, QDir(carpeta).filePath(QStringLiteral("reporte.pdf")), QString(), &error, avance);
        hueco = std::max(hueco, t.nsecsElapsed() - ultimo);
        printf("avance del PDF: %d pasos en %.3f s; el mayor tramo sin avisar: %.3f s\n", pasos, t.nsecsElapsed() / 1e9,
               hueco / 1e9);
    }
    printf("PDF de la plantilla -4:                  %d páginas en %.3f s\n", int(hecho.pages.size()), pdf / 1e9);
    printf("  de ellos, disposición de las páginas:  %.3f s\n", disposicion / 1e9);
    printf("piso (QPainter con los mismos textos):   %.3f s\n", pisoPdf / 1e9);
    printf("razón PDF / piso: %.2f (meta: <= 1.5); por ronda, de %.2f a %.2f\n", double(pdf) / double(pisoPdf), razonMin,
           razonMax);
    return 0;
}
