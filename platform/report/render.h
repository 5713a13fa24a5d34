#pragma once
// Lays a template out over its data into pages, and paints those pages on
// any QPainter device (preview images, PDF files, printers).
#include "platform/report/data.h"
#include "platform/report/template.h"

#include <QDateTime>
#include <QImage>
#include <functional>
#include <memory>

class QPainter;

namespace tarvex::report {

struct DrawItem {
    const ReportObject* object = nullptr;   // style, kind
    QRectF rect;                            // on the page, mm
    QString text;                           // text objects; barcode caption
    QImage image;                           // pictures
    QVector<QRectF> bars;                   // barcodes, on the page, mm
};

struct RenderedPage {
    QVector<DrawItem> items;
};

struct RenderedReport {
    std::shared_ptr<const ReportTemplate> tmpl;   // keeps the styles alive
    QSizeF pageSize;                              // mm
    QVector<RenderedPage> pages;
    // Unknown fields, datasets and undecodable pictures or barcodes (each once).
    QStringList warnings;
    // The progress answered false: the pages are incomplete and are not shown.
    bool cancelled = false;
};

// The progress of long report work: steps done of a total (rows laid out,
// pages written); false stops the work.
using ReportProgress = std::function<bool(int done, int total)>;

struct RenderOptions {
    QDateTime now = QDateTime::currentDateTime();   // "Date" and "Time"
    int maxPages = 20000;                           // stops a runaway report
    // Stops a report whose pages would hold more than this in memory (texts,
    // pictures, objects); a template with thousands of objects per row
    // cannot exhaust the workstation.
    qint64 maxBytes = qint64(1) << 30;
    // Told as the rows of the masters are laid out (empty: nobody listens).
    ReportProgress progress;
};

RenderedReport renderReport(std::shared_ptr<const ReportTemplate> tmpl, const ReportData& data,
                            const RenderOptions& options = RenderOptions());

// The size (mm) that `text` takes in a text object's font when the object
// is `boxWidth` mm wide, measured as the layout and the painting measure it:
// one line, or the wrapped lines of a wrapping object.
QSizeF textExtent(const ReportObject& o, const QString& text, double boxWidth);
// The room a text object of size `box` (mm) gives its text: the box less the
// padding between the text and the frame at either side.
QSizeF textRoom(const QSizeF& box);

// Paints one page; `dotsPerMm` is the device's resolution.
void paintPage(QPainter& painter, const RenderedReport& report, int page, double dotsPerMm);
// One page as an image at `dpi` (white background).
QImage pageImage(const RenderedReport& report, int page, double dpi);
// Writes the report as a PDF file. False and a message on failure.
bool exportPdf(const RenderedReport& report, const QString& fileName, const QString& title, QString* error);
// The same telling each page written; stopped by `progress`, it writes no
// file and answers false with *error empty.
bool exportPdf(const RenderedReport& report, const QString& fileName, const QString& title, QString* error,
               const ReportProgress& progress);

} // namespace tarvex::report
