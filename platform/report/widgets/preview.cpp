/*
 * Shows a rendered report as a scrollable column of pages, and prints it or exports it to PDF.
 * ReportPageView turns millimetres into pixels and owns the zoom and the page geometry;
 * ReportPreview asks it where a page starts and which page lies at a scroll position. The dialog
 * and its view share one read-only report, and screen and printer both paint through paintPage.
 * m_current is the page shown in the label: scrolling changes it through the scroll bar's signal,
 * while goToPage sets it directly with m_jumping raised so that the signal does not overwrite it.
 */
#include "platform/report/widgets/preview.h"
#include "platform/ui/progreso.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSize>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

// Stays outside the namespace because Q_INIT_RESOURCE declares an external function that would
// otherwise be looked up inside tarvex::report. reportIcon calls it before building a path, so the
// icons are registered whichever window asks first.
static void initReportIcons()
{
    Q_INIT_RESOURCE(report_icons);
}

namespace tarvex::report {

namespace {
constexpr int kGap = 16;   // pixels around and between pages
}

QIcon reportIcon(const QString& name)
{
    initReportIcons();
    return QIcon(QStringLiteral(":/report-icons/") + name + QStringLiteral(".png"));
}

// WA_OpaquePaintEvent tells Qt not to clear the background, so paintEvent has to cover the whole
// exposed area itself, even with no report.
ReportPageView::ReportPageView(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ReportPageView::setReport(std::shared_ptr<const RenderedReport> report)
{
    m_report = std::move(report);
    resize(sizeHint());
    updateGeometry();
    update();
}

double ReportPageView::dotsPerMm() const
{
    return logicalDpiX() / 25.4;
}

// Page size on screen at the current zoom, the base of all the geometry below. At 96 dpi a
// millimetre is about 3.78 pixels, so a page 210 mm wide takes about 794 pixels at zoom 1. It is
// zero without a report.
QSizeF ReportPageView::pagePixels() const
{
    if (!m_report)
        return QSizeF(0, 0);
    return m_report->pageSize * dotsPerMm() * m_zoom;
}

void ReportPageView::setZoom(double zoom)
{
    m_zoom = std::clamp(zoom, 0.1, 8.0);
    resize(sizeHint());
    updateGeometry();
    update();
}

double ReportPageView::zoomForWidth(int width) const
{
    if (!m_report || m_report->pageSize.width() <= 0)
        return 1.0;
    // The gap on both sides is taken off first: 800 pixels for a 210 mm page at 96 dpi give (800 -
    // 32) / 793.7, about 0.97. The floor matches the one in setZoom and keeps a very narrow window
    // from giving a zero or negative zoom.
    return std::max(0.1, double(width - 2 * kGap) / (m_report->pageSize.width() * dotsPerMm()));
}

int ReportPageView::pageTop(int page) const
{
    // Rounds once, after multiplying, so fractions of a pixel do not add up over a long report.
    // With pages 1000 pixels high, page 2 starts at 16 + 2 * 1016 = 2048.
    return kGap + int(std::lround(page * (pagePixels().height() + kGap)));
}

int ReportPageView::pageAt(int y) const
{
    if (!m_report || m_report->pages.isEmpty())
        return 0;
    const double step = pagePixels().height() + kGap;
    // The border between two pages is the middle of the gap. With pages 1000 pixels high, page 0
    // ends at 1016 and page 1 starts at 1032; y = 1024 gives (1024 - 8) / 1016 = 1. Positions
    // above the first page or below the last are clamped to them.
    return std::clamp(int((y - kGap / 2) / step), 0, int(m_report->pages.size()) - 1);
}

// The scroll area resizes its widget, and would squeeze it down to the viewport if this were
// smaller. Asking for the full size keeps the pages whole and makes the scroll bars appear.
QSize ReportPageView::minimumSizeHint() const
{
    return sizeHint();
}

QSize ReportPageView::sizeHint() const
{
    const QSizeF p = pagePixels();
    const int n = m_report ? int(m_report->pages.size()) : 0;
    // One gap follows each page and one more goes above the first: two pages 1000 pixels high need
    // 2 * 1016 + 16 = 2048. This must agree with pageTop, or the last page would be cut.
    return QSize(int(std::ceil(p.width())) + 2 * kGap, int(std::ceil(n * (p.height() + kGap))) + kGap);
}

void ReportPageView::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    p.fillRect(e->rect(), QColor(0x80, 0x86, 0x8c));
    if (!m_report)
        return;
    const QSizeF ps = pagePixels();
    // Centres the pages when the scroll area has stretched the widget beyond them, and never
    // leaves less than the gap.
    const double left = std::max<double>(kGap, (width() - ps.width()) / 2);
    for (int i = 0; i < m_report->pages.size(); ++i) {
        const QRectF pageRect(left, pageTop(i), ps.width(), ps.height());
        if (!pageRect.intersects(e->rect()))
            continue;
        p.fillRect(pageRect.translated(3, 3), QColor(0, 0, 0, 70));
        p.fillRect(pageRect, Qt::white);
        p.save();
        p.setClipRect(pageRect);
        p.translate(pageRect.topLeft());
        // Fonts follow the zoom through the transform.
        p.scale(m_zoom, m_zoom);
        // The resolution passed is the unzoomed one, since the painter is already scaled; using
        // pagePixels' zoomed measure here would apply the zoom twice.
        paintPage(p, *m_report, i, dotsPerMm());
        p.restore();
    }
}

ReportPreview::ReportPreview(std::shared_ptr<const RenderedReport> report, const QString& title,
                             ui::FileDialogs& dialogs, ui::MessageBoxes& boxes, QWidget* parent,
                             const QString& exportFolder)
    : QDialog(parent), m_report(std::move(report)), m_title(title), m_exportFolder(exportFolder), m_dialogs(dialogs),
      m_boxes(boxes)
{
    setWindowTitle(QStringLiteral("Vista previa - %1").arg(title));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    // Within a 1366x768 screen with its taskbar, and within the screen it opens on.
    QSize tamano(980, 680);
    // The parent's screen is preferred, as the dialog has not been placed yet. An available area
    // of 1024x600 gives a window of 980x560.
    if (const QScreen* pantalla = parent ? parent->screen() : screen())
        tamano = tamano.boundedTo(pantalla->availableGeometry().size() - QSize(0, 40));
    resize(tamano);

    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setIconSize(QSize(20, 20));
    QAction* printAct = bar->addAction(reportIcon(QStringLiteral("document-print")), QStringLiteral("Imprimir"));
    printAct->setShortcut(QKeySequence::Print);
    connect(printAct, &QAction::triggered, this, &ReportPreview::print);
    QAction* pdfAct = bar->addAction(reportIcon(QStringLiteral("document-save-as")), QStringLiteral("Exportar a PDF"));
    connect(pdfAct, &QAction::triggered, this, [this] { exportToPdf(); });
    bar->addSeparator();
    QAction* first = bar->addAction(reportIcon(QStringLiteral("go-first")), QStringLiteral("Primera"));
    QAction* prev = bar->addAction(reportIcon(QStringLiteral("go-previous")), QStringLiteral("Anterior"));
    m_pageLabel = new QLabel(this);
    m_pageLabel->setMinimumWidth(130);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    bar->addWidget(m_pageLabel);
    QAction* next = bar->addAction(reportIcon(QStringLiteral("go-next")), QStringLiteral("Siguiente"));
    QAction* last = bar->addAction(reportIcon(QStringLiteral("go-last")), QStringLiteral("Última"));
    connect(first, &QAction::triggered, this, [this] { goToPage(0); });
    connect(prev, &QAction::triggered, this, [this] { goToPage(currentPage() - 1); });
    connect(next, &QAction::triggered, this, [this] { goToPage(currentPage() + 1); });
    connect(last, &QAction::triggered, this, [this] { goToPage(int(m_report->pages.size()) - 1); });
    bar->addSeparator();
    bar->addWidget(new QLabel(QStringLiteral(" Zoom: "), this));
    m_zoom = new QComboBox(this);
    m_zoom->addItems({QStringLiteral("Ancho de página"), QStringLiteral("50%"), QStringLiteral("75%"),
                      QStringLiteral("100%"), QStringLiteral("150%"), QStringLiteral("200%")});
    bar->addWidget(m_zoom);
    // Connected after the items are added: filling the empty box selects its first item, and
    // applyZoomChoice would then run before m_view and m_scroll exist.
    connect(m_zoom, &QComboBox::currentIndexChanged, this, [this] { applyZoomChoice(); });
    auto* spacer = new QWidget(this);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    QAction* close = bar->addAction(reportIcon(QStringLiteral("system-log-out")), QStringLiteral("Cerrar"));
    connect(close, &QAction::triggered, this, &QDialog::accept);

    m_view = new ReportPageView;
    m_view->setReport(m_report);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_view);
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->installEventFilter(this);
    m_scroll->verticalScrollBar()->setSingleStep(40);
    // The current page is the one a third of the way down the visible area, so it changes before
    // the next page reaches the top. With a viewport 600 high and pages of 1000, page 1 becomes
    // current at scroll value 824, where 824 + 200 reaches the middle of the gap.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (m_jumping)
            return;
        m_current = m_view->pageAt(value + m_scroll->viewport()->height() / 3);
        updatePageLabel();
    });

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(bar);
    lay->addWidget(m_scroll, 1);
    m_zoom->setCurrentIndex(0);
    // Called by hand because index 0 is already selected, so setting it again emits no signal.
    applyZoomChoice();
    updatePageLabel();
}

bool ReportPreview::eventFilter(QObject* watched, QEvent* e)
{
    // "Ancho de página" follows the width of the visible area.
    if (watched == m_scroll->viewport() && e->type() == QEvent::Resize && m_zoom->currentIndex() == 0)
        applyZoomChoice();
    return QDialog::eventFilter(watched, e);
}

void ReportPreview::applyZoomChoice()
{
    const int i = m_zoom->currentIndex();
    // Indexed by the position in the zoom box, so both lists must keep the same order. Entry 0 is
    // only a filler: the page-width choice is computed, and limited to 200%.
    static const double fixed[] = {0, 0.5, 0.75, 1.0, 1.5, 2.0};
    const int room = m_scroll->viewport()->width() - m_scroll->verticalScrollBar()->sizeHint().width();
    const double z = i <= 0 ? std::min(2.0, m_view->zoomForWidth(room)) : fixed[i];
    // Resizing the view can move the scroll bar, and its handler would then replace m_current with
    // whatever page landed there. With the flag raised the page survives, and goToPage brings it
    // back into view at the new scale.
    m_jumping = true;
    m_view->setZoom(z);
    m_jumping = false;
    goToPage(m_current);
}

int ReportPreview::currentPage() const
{
    return m_current;
}

// Takes any number: the previous and next buttons pass -1 or the page count at the ends, and the
// clamp keeps the page where it is. The bar may be unable to scroll far enough for the last page
// to reach the top, so the page is recorded here and not worked out from the bar's position.
void ReportPreview::goToPage(int page)
{
    const int n = int(m_report->pages.size());
    if (n == 0)
        return;
    m_current = std::clamp(page, 0, n - 1);
    m_jumping = true;
    m_scroll->verticalScrollBar()->setValue(m_view->pageTop(m_current) - 8);
    m_jumping = false;
    updatePageLabel();
}

QString ReportPreview::pageLabelText() const
{
    return m_pageLabel->text();
}

void ReportPreview::updatePageLabel()
{
    const int n = int(m_report->pages.size());
    m_pageLabel->setText(n == 0 ? QStringLiteral("Sin páginas")
                                : QStringLiteral("Página %1 de %2").arg(currentPage() + 1).arg(n));
}

bool ReportPreview::exportToPdf()
{
    QString name = m_title;
    // Characters that file names cannot hold on Windows become underscores, so "Ventas 1/2"
    // proposes "Ventas 1_2.pdf". The title given to the PDF itself keeps them.
    for (QChar& c : name)
        if (QStringLiteral("\\/:*?\"<>|").contains(c))
            c = u'_';
    QString folder = m_exportFolder;
    if (folder.isEmpty() || !QDir().mkpath(folder))
        folder = QDir::homePath();
    const QString file = m_dialogs.saveFile(this, QStringLiteral("Exportar a PDF"), folder,
                                            name + QStringLiteral(".pdf"), QStringLiteral("Archivos PDF (*.pdf)"),
                                            QStringLiteral("pdf"));
    if (file.trimmed().isEmpty())
        return false;
    QString err;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = false;
    {
        ui::Progreso progreso(this, QStringLiteral("Exportando a PDF..."));
        ok = report::exportPdf(*m_report, file, m_title, &err, progreso.callback());
    }
    QApplication::restoreOverrideCursor();
    // Cancelled: no file and no message.
    if (!ok && !err.isEmpty())
        m_boxes.show(this, QStringLiteral("Tarvex ¡Error!"), err, ui::MsgIcon::Error);
    return ok;
}

// Both ends are included and clamped to the report. Progress is asked before each page and counts
// from the start of the range: pages 2 to 4 report 0, 1 and 2 of 3.
bool ReportPreview::printOn(QPrinter& printer, int from, int to, const ReportProgress& progress) const
{
    QPainter p;
    if (!p.begin(&printer))
        return false;
    const double dpm = printer.resolution() / 25.4;
    from = std::max(0, from);
    to = std::min(int(m_report->pages.size()) - 1, to);
    for (int i = from; i <= to; ++i) {
        if (progress && !progress(i - from, to - from + 1)) {
            // Stopped: the pages sent so far are withdrawn.
            printer.abort();
            p.end();
            return false;
        }
        // Opening the painter already starts the first sheet, so a new one is requested only from
        // the second page on; otherwise the print would begin with a blank sheet.
        if (i > from && !printer.newPage()) {
            p.end();
            return false;
        }
        paintPage(p, *m_report, i, dpm);
    }
    return p.end();
}

void ReportPreview::print()
{
    QPrinter printer(QPrinter::HighResolution);
    const QSizeF s = m_report->pageSize;
    const bool landscape = s.width() > s.height();
    // QPageSize describes the paper upright and the orientation turns it. A 297x210 report is
    // therefore set as 210x297 plus landscape.
    printer.setPageSize(QPageSize(landscape ? s.transposed() : s, QPageSize::Millimeter));
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Puts the origin at the corner of the paper instead of the printable area, so the printer's
    // margins do not shift the layout.
    printer.setFullPage(true);
    printer.setDocName(m_title);
    printer.setFromTo(1, int(m_report->pages.size()));
    QPrintDialog dlg(&printer, this);
    dlg.setWindowTitle(QStringLiteral("Imprimir"));
    if (dlg.exec() != QDialog::Accepted)
        return;
    int from = 0, to = int(m_report->pages.size()) - 1;
    if (printer.printRange() == QPrinter::PageRange) {
        // The dialog counts from 1 and printOn from 0: pages 2 to 3 become 1 to 2.
        from = printer.fromPage() - 1;
        to = printer.toPage() - 1;
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        from = to = currentPage();
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = false, cancelled = false;
    {
        ui::Progreso progreso(this, QStringLiteral("Imprimiendo..."));
        ok = printOn(printer, from, to, progreso.callback());
        // Read while the progress object still exists; a cancelled print also returns false, and
        // this is what keeps it from being reported as an error.
        cancelled = progreso.cancelado();
    }
    QApplication::restoreOverrideCursor();
    if (!ok && !cancelled)
        m_boxes.show(this, QStringLiteral("Tarvex ¡Error!"),
                     QStringLiteral("No se pudo imprimir el reporte en %1").arg(printer.printerName().isEmpty() ? printer.outputFileName() : printer.printerName()),
                     ui::MsgIcon::Error);
}

} // namespace tarvex::report
