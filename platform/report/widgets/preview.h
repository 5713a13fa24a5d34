#pragma once
// The report preview: pages one under the other on a grey desk, zoom, page
// navigation, printing (Qt's print dialog) and export to PDF.
#include "platform/report/render.h"
#include "platform/ui/seams.h"

#include <QDialog>
#include <QIcon>
#include <QWidget>
#include <memory>

class QLabel;
class QScrollArea;
class QComboBox;
class QPrinter;

namespace tarvex::report {

// Paints the pages of a rendered report; only the visible ones are drawn.
// One of the icons of the report windows (":/report-icons/<name>.png").
QIcon reportIcon(const QString& name);

class ReportPageView : public QWidget {
    Q_OBJECT
public:
    explicit ReportPageView(QWidget* parent = nullptr);
    void setReport(std::shared_ptr<const RenderedReport> report);
    const RenderedReport* report() const { return m_report.get(); }
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    // Zoom that makes a page as wide as `width` pixels.
    double zoomForWidth(int width) const;
    // Top of a page in widget coordinates.
    int pageTop(int page) const;
    int pageAt(int y) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    double dotsPerMm() const;
    QSizeF pagePixels() const;

    std::shared_ptr<const RenderedReport> m_report;
    double m_zoom = 1.0;
};

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    // `exportFolder`: where the PDF dialog starts (created when missing);
    // the user's home folder when empty.
    ReportPreview(std::shared_ptr<const RenderedReport> report, const QString& title, ui::FileDialogs& dialogs,
                  ui::MessageBoxes& boxes, QWidget* parent = nullptr, const QString& exportFolder = QString());

    int currentPage() const;   // from 0
    void goToPage(int page);
    QString pageLabelText() const;
    // Writes the PDF to a chosen file; false when cancelled or failed.
    bool exportToPdf();
    // Prints pages [from, to] (from 0) on a configured printer; false when
    // the printer could not be opened or refused a page, or when
    // `progress`, told each page, stopped the print run (aborted).
    bool printOn(QPrinter& printer, int from, int to, const ReportProgress& progress = {}) const;
    ReportPageView* view() const { return m_view; }

public slots:
    void print();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void updatePageLabel();
    void applyZoomChoice();

    std::shared_ptr<const RenderedReport> m_report;
    QString m_title;
    QString m_exportFolder;
    ui::FileDialogs& m_dialogs;
    ui::MessageBoxes& m_boxes;
    ReportPageView* m_view = nullptr;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_pageLabel = nullptr;
    QComboBox* m_zoom = nullptr;
    int m_current = 0;
    bool m_jumping = false;
};

} // namespace tarvex::report
