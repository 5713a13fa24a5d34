/*
 * Lays the bands of a report template out over dataset rows into pages of objects placed in
 * millimetres, then paints those pages on a painter, an image or a PDF. Body bands go through one
 * step that turns the page when they do not fit, while page headers and footers are emitted
 * directly. Expressions are answered by a context holding the current rows and the rows aggregates
 * run over. A template that prints the page total has those texts written again afterwards, or is
 * laid out twice. Placed objects point into the template, so the rendered report shares its
 * ownership.
 */
#include "platform/report/render.h"

#include "platform/report/barcode.h"
#include "shared/tools.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QHash>
#include <QImageReader>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <optional>

namespace tarvex::report {

namespace {

constexpr double kTextPadding = 0.5;   // mm between a text and its frame
constexpr int kMaxWarnings = 100;
// Resolution of the PDF and of text measuring; pictures are kept no finer.
constexpr int kDeviceDpi = 300;
// 300 / 25.4 is about 11.81 dots per millimetre.
constexpr double kDeviceDotsPerMm = kDeviceDpi / 25.4;

// A picture decoded no larger than its box at the device resolution: a
// 40-megapixel photo in a 3 cm box holds a few hundred kilobytes, and a
// picture beyond Qt's allocation limit is not decoded at all.
bool decodePicture(const QByteArray& bytes, const QSizeF& boxMm, QImage* out)
{
    QBuffer buffer;
    // The data has to be set before the buffer is opened; QBuffer ignores setData on an open
    // device.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // A box 30 mm wide gives ceil(30 * 11.81) = 355 dots. The lower bound of 1 keeps a box without
    // width or height from asking for an empty picture.
    const QSize box(std::max(1, int(std::ceil(boxMm.width() * kDeviceDotsPerMm))),
                    std::max(1, int(std::ceil(boxMm.height() * kDeviceDotsPerMm))));
    const QSize full = reader.size();
    // Pictures are only ever scaled down. A very long, thin one could round to 0 pixels on its
    // short side, hence the expansion to 1x1. When the format does not tell its size beforehand,
    // the picture is decoded at full size.
    if (full.isValid() && (full.width() > box.width() || full.height() > box.height()))
        reader.setScaledSize(full.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    return reader.read(out);
}

// What one placed object holds in memory, roughly.
qint64 memoryOf(const DrawItem& it)
{
    return qint64(sizeof(DrawItem)) + it.text.size() * qint64(sizeof(QChar)) + it.image.sizeInBytes()
           + it.bars.size() * qint64(sizeof(QRectF));
}

// The device texts are measured on: the resolution of the PDF.
const QImage& measuringDevice()
{
    // Built on first use and then shared. Font metrics take the resolution from the dots per
    // metre: 300 / 0.0254 rounds to 11811.
    static const QImage device = [] {
        QImage i(4, 4, QImage::Format_RGB32);
        i.setDotsPerMeterX(int(std::lround(kDeviceDpi / 0.0254)));
        i.setDotsPerMeterY(int(std::lround(kDeviceDpi / 0.0254)));
        return i;
    }();
    return device;
}

class Layouter;

// The evaluation context of one band: current rows, the default dataset of
// the band and the rows its aggregates run over.
class Context final : public EvalContext {
public:
    // The reference member makes a context copyable but not assignable, which is why pageScope is
    // an optional filled with emplace.
    Context(Layouter& l) : m_l(l) {}

    // Where a name without qualifier is looked up before variables and other datasets; null in a
    // band without dataset.
    const Dataset* defaultDs = nullptr;
    // Current row of each dataset. A dataset missing here is read at its row 0 (see rowOf), as
    // happens with the fields of a page header.
    QHash<const Dataset*, int> rows;
    const Dataset* scopeDs = nullptr;
    QVector<int> scopeRows;
    // Counts from 1 in master and detail rows; group headers and footers use contexts of their own
    // that leave it at 0.
    int line = 0;

    // Set once scopeRows is complete; equal ids mean equal scopes, so an
    // aggregate computed once is reused (0: not cached).
    quint64 scopeId = 0;

    QVariant lookup(const QString& qualifier, const QString& name) const override;
    QVariant aggregate(const QString& function, const ExprNode* arg) const override;
    QVariant computeAggregate(const QString& function, const ExprNode* arg) const;

    int rowOf(const Dataset* d) const { return rows.value(d, 0); }

private:
    Layouter& m_l;
};

// One layout pass. It is used once: run() fills `out`, and fillTotalPages may follow it. Every
// limit or cancellation sets `stopped`, after which place and emitBand do nothing, so callers can
// unwind without further checks.
class Layouter {
public:
    // totalPages is 0 while the total is still unknown. The page footer's height is taken off the
    // printable area here, so body bands can never be placed over it except when a single band is
    // taller than the page.
    Layouter(std::shared_ptr<const ReportTemplate> t, const ReportData& d, const RenderOptions& o, int totalPages)
        : tmpl(std::move(t)), data(d), opt(o), totalPages(totalPages)
    {
        const QRectF area = tmpl->printableRect();
        left = area.left();
        top = area.top();
        bodyBottom = area.bottom() - (tmpl->pageFooter.present ? tmpl->pageFooter.height : 0);
        footerTop = area.bottom() - (tmpl->pageFooter.present ? tmpl->pageFooter.height : 0);
    }

    std::shared_ptr<const ReportTemplate> tmpl;
    // Held by reference: the data must outlive the layouter.
    const ReportData& data;
    RenderOptions opt;
    int totalPages = 0;
    RenderedReport out;
    QSet<QString> warned;
    double left = 0, top = 0, bodyBottom = 0, footerTop = 0;
    // Top of the next band, in millimetres from the top of the page. emitBand moves it down.
    double y = 0;
    // Set by place only, so page headers and repeated headers do not count as body. It guards
    // against page breaks that would leave a page without content.
    bool pageHasBody = false;
    bool pageFinished = false;
    bool stopped = false;
    // Running sum of memoryOf over the placed objects, compared with opt.maxBytes.
    qint64 heldBytes = 0;
    // Progress: master rows laid out, after those of an earlier pass.
    int progressBase = 0, progressTotal = 0, rowsDone = 0;
    bool tooManyWarnings = false;
    // Ids are handed out from 1, since 0 means that a scope is not cached.
    quint64 lastScopeId = 0;
    // The context of page bands (all rows of the first master), built once.
    std::optional<Context> pageScope;
    // Aggregates already computed: an aggregate in a row band runs over the
    // same rows for every row, and is computed once instead of once per row.
    QHash<QString, QVariant> aggregates;
    // The header repeated on each new page while a master section runs.
    const Band* repeatHeader = nullptr;
    // Points at a local variable of runMaster, so it is valid only while that section runs.
    Context* repeatCtx = nullptr;
    // Texts that print the page total: written with 0 while laying out and
    // again by fillTotalPages, each in the context it was laid out in.
    const QSet<const ReportObject*>* totalTexts = nullptr;
    // The item is kept by page and index because the lists may reallocate as they grow. The
    // context is a copy because the original moves on to other rows.
    struct TotalText {
        int page;
        qsizetype item;
        Context ctx;
    };
    std::vector<TotalText> totalPending;
    int pageOverride = 0;   // the page a text being written again sits on

    // Each warning once; after the first kMaxWarnings only the report's own
    // stops (`always`) are added, so warnings that quote a value of every
    // row cannot pile up.
    void warn(const QString& w, bool always = false)
    {
        if (warned.contains(w))
            return;
        // Suppressed texts are not added to `warned`; the single notice about further warnings
        // stands for them.
        if (out.warnings.size() >= kMaxWarnings && !always) {
            if (!tooManyWarnings)
                out.warnings << QStringLiteral("Hay más avisos; se muestran los primeros %1").arg(kMaxWarnings);
            tooManyWarnings = true;
            return;
        }
        warned.insert(w);
        out.warnings << w;
    }

    // Tells the progress; a false answer stops the run as cancelled.
    bool tell()
    {
        if (!opt.progress || stopped)
            return !stopped;
        // The `cancelled` flag tells a stop asked for by the caller from a stop at the page or
        // memory limit, which still delivers the pages laid out so far.
        if (!opt.progress(std::min(progressBase + rowsDone, progressTotal), progressTotal)) {
            out.cancelled = true;
            stopped = true;
        }
        return !stopped;
    }

    // During layout the page being filled is the last one in the list, so the size of the list is
    // its number, counted from 1.
    int pageNumber() const { return pageOverride > 0 ? pageOverride : int(out.pages.size()); }

    void fillTotalPages(int pages)
    {
        totalPages = pages;
        // An aggregate whose argument reads the total was kept with 0.
        aggregates.clear();
        for (const TotalText& t : totalPending) {
            // All pages exist by now, so without the override Page would answer the last page: on
            // page 3 of 12, "3 / 0" must become "3 / 12", not "12 / 12".
            pageOverride = t.page;
            DrawItem& it = out.pages[t.page - 1].items[t.item];
            it.text = textOf(*it.object, t.ctx);
        }
        pageOverride = 0;
        totalPending.clear();
    }

    // Answers a copy, but copies keep the scope id, so an aggregate in the page footer is computed
    // once for the run. That aggregate covers the whole first master dataset, not just the rows
    // printed on the page.
    Context pageContext()
    {
        if (!pageScope) {
            pageScope.emplace(*this);
            firstMasterScope(*pageScope);
            scopeComplete(*pageScope);
        }
        return *pageScope;
    }

    // Call it after the last change to scopeRows and before the band is placed. Rows added later
    // under the same id would still get the aggregates cached for the shorter scope.
    void scopeComplete(Context& c) { c.scopeId = ++lastScopeId; }

    // Takes the first master whose dataset is found. If there is none both pointers stay null;
    // aggregates then count 0 and the others answer null.
    void firstMasterScope(Context& c)
    {
        for (const auto& m : tmpl->masters) {
            if (const Dataset* d = data.dataset(m.dataset)) {
                c.defaultDs = d;
                c.scopeDs = d;
                c.scopeRows.resize(d->rowCount());
                for (int i = 0; i < d->rowCount(); ++i)
                    c.scopeRows[i] = i;
                return;
            }
        }
    }

    void startPage()
    {
        // Checked before the page is added, so a run never holds more than maxPages pages. The
        // page before has already received its footer when nextPage brought us here.
        if (int(out.pages.size()) >= opt.maxPages) {
            if (!stopped)
                warn(QStringLiteral("El reporte se detuvo en %1 páginas").arg(opt.maxPages), true);
            stopped = true;
            return;
        }
        // The page is added before its headers are evaluated because pageNumber() counts it.
        out.pages.append(RenderedPage());
        y = top;
        pageHasBody = false;
        pageFinished = false;
        if (tmpl->pageHeader.present) {
            Context c = pageContext();
            emitBand(tmpl->pageHeader, c, tmpl->pageHeader.height);
        }
        if (tmpl->columnHeader.present) {
            Context c = pageContext();
            emitBand(tmpl->columnHeader, c, tmpl->columnHeader.height);
        }
        // Emitted directly, since place could turn the page again from inside startPage. The
        // shared context makes fields in the repeated header read the row the section has reached,
        // not the first one.
        if (repeatHeader && repeatCtx)
            emitBand(*repeatHeader, *repeatCtx, bandHeight(*repeatHeader, *repeatCtx));
    }

    void finishPage()
    {
        // run() always ends with this call, even after nextPage has finished a page and startPage
        // refused to open another; the flag keeps the footer from being laid out again.
        if (pageFinished)
            return;
        pageFinished = true;
        if (tmpl->pageFooter.present) {
            Context c = pageContext();
            // The footer sits at a fixed place however full the body is. This leaves y below the
            // body, so only startPage may follow.
            y = footerTop;
            emitBand(tmpl->pageFooter, c, tmpl->pageFooter.height);
        }
    }

    // Ends the page and starts the next one; false when either stopped the run.
    bool nextPage()
    {
        finishPage();
        if (stopped)
            return false;
        startPage();
        return !stopped;
    }

    // `keepWith`: room the band after this one needs on the same page, so a
    // header never ends a page without its first row.
    void place(const Band& b, Context& c, double keepWith = 0)
    {
        if (!b.present || stopped)
            return;
        const double h = bandHeight(b, c);
        const double room = bodyBottom - top;
        // With the body ending at 280, y = 262, a header of 8 and keepWith = 12, the sum 282 turns
        // the page although the header alone would fit. keepWith is dropped when both exceed a
        // whole page, where moving would gain nothing. A page without body takes the band whatever
        // its height; otherwise a band taller than the page would open pages until the limit. The
        // 1e-6 absorbs rounding in sums of heights.
        if (y + h + (h + keepWith <= room ? keepWith : 0) > bodyBottom + 1e-6 && pageHasBody) {
            if (!nextPage())
                return;
        }
        emitBand(b, c, h);
        pageHasBody = true;
    }

    // Fixed height, or for stretching bands the height that fits every
    // wrapped text (capped at the room of an empty page).
    double bandHeight(const Band& b, Context& c)
    {
        if (!b.stretch)
            return b.height;
        double h = b.height;
        for (const auto& o : b.objects) {
            if (o.kind != ReportObject::Text || !o.wrap)
                continue;
            // A text starting 1 mm below the band's top and 14 mm tall needs 1 + 14 + 2 * 0.5 = 16
            // mm, so a 10 mm band grows to 16.
            h = std::max(h, o.rect.top() + textExtent(o, textOf(o, c), o.rect.width()).height() + 2 * kTextPadding);
        }
        const double room = bodyBottom - top - (tmpl->pageHeader.present ? tmpl->pageHeader.height : 0)
                            - (tmpl->columnHeader.present ? tmpl->columnHeader.height : 0);
        // The cap never shrinks a band below its designed height, even if that height is more than
        // the room left by the page headers.
        return std::min(h, std::max(b.height, room));
    }

    // Joins the literal and evaluated segments. The object's display format applies to each
    // expression, not to the literals. Evaluation ends once the limit is reached, so later
    // segments cost nothing, and boundedText makes the exact cut.
    QString textOf(const ReportObject& o, const Context& c)
    {
        QString s;
        for (const auto& seg : o.segments) {
            if (s.size() >= kMaxTextLength)
                break;
            if (!seg.isExpression)
                s += seg.literal;
            else
                s += formatValue(seg.expr.evaluate(c), o.format);
        }
        return boundedText(std::move(s));
    }

    // Places the objects of a band at the current y without checking for room; that is up to the
    // caller. `height` may exceed the designed height when the band stretches.
    void emitBand(const Band& b, Context& c, double height)
    {
        if (stopped)
            return;
        auto& items = out.pages.last().items;
        for (const auto& o : b.objects) {
            // An object without a visibility expression is shown. A hidden one leaves its space
            // empty, because y still advances by the full height.
            if (o.visible.isValid() && !valueToBool(o.visible.evaluate(c)))
                continue;
            DrawItem it;
            it.object = &o;
            it.rect = o.rect.translated(left, y);
            // Only wrapped texts grow with the band. In a band stretched to 16 mm, a text whose
            // top is at 1 mm becomes 15 mm tall.
            if (b.stretch && o.kind == ReportObject::Text && o.wrap)
                it.rect.setHeight(std::max(o.rect.height(), height - o.rect.top()));
            switch (o.kind) {
            case ReportObject::Text:
                it.text = textOf(o, c);
                break;
            case ReportObject::Picture: {
                // A value that is already an image is taken as it is, and bytes are decoded to the
                // size of the box. A null or empty value leaves the box blank without a warning.
                const QVariant v = o.value.evaluate(c);
                if (v.typeId() == QMetaType::QImage)
                    it.image = v.value<QImage>();
                else if (v.typeId() == QMetaType::QByteArray && !v.toByteArray().isEmpty()) {
                    // The warning quotes the template line and not the data row, so an object that
                    // fails on many rows is reported once.
                    if (!decodePicture(v.toByteArray(), o.rect.size(), &it.image))
                        warn(QStringLiteral("Una imagen de la línea %1 no se pudo leer").arg(o.sourceLine));
                }
                break;
            }
            case ReportObject::Barcode: {
                it.text = valueToText(o.value.evaluate(c));
                QString err;
                QVector<QRectF> unit;
                // A text that cannot be encoded keeps its object but gets no bars; paintPage then
                // prints neither bars nor caption.
                if (!it.text.isEmpty() && !code128Bars(it.text, &unit, &err)) {
                    warn(err);
                    break;
                }
                QRectF area = it.rect;
                // The caption takes the lower quarter, and paintPage relies on the same 0.75. In a
                // 20 mm box the bars get 15 mm and the text 5.
                if (o.showText)
                    area.setHeight(area.height() * 0.75);
                // The bars arrive as fractions of the barcode's width and height and are scaled to
                // page millimetres here.
                for (const QRectF& r : unit)
                    it.bars.append(QRectF(area.left() + r.left() * area.width(), area.top() + r.top() * area.height(),
                                          r.width() * area.width(), r.height() * area.height()));
                break;
            }
            case ReportObject::Line:
            case ReportObject::Rect:
                break;
            }
            // Counted before the object is stored: the one that passes the limit is dropped and
            // the run ends with the objects already placed.
            heldBytes += memoryOf(it);
            if (heldBytes > opt.maxBytes) {
                warn(QStringLiteral("El reporte se detuvo en la página %1: ocupa demasiada memoria").arg(pageNumber()),
                     true);
                stopped = true;
                return;
            }
            items.append(std::move(it));
            // Must follow the append, since the index recorded is that of the last item.
            if (totalTexts && totalTexts->contains(&o))
                totalPending.push_back({pageNumber(), items.size() - 1, c});
        }
        y += height;
    }

    void run()
    {
        // Each DrawItem holds a plain pointer to an object inside the template; sharing the
        // template keeps those pointers valid after the layouter is gone.
        out.tmpl = tmpl;
        out.pageSize = tmpl->pageSize();
        startPage();
        if (tmpl->title.present) {
            Context c = pageContext();
            place(tmpl->title, c);
        }
        for (const auto& m : tmpl->masters) {
            if (stopped)
                break;
            runMaster(m);
        }
        if (tmpl->summary.present && !stopped) {
            Context c = pageContext();
            place(tmpl->summary, c);
        }
        // Gives the last page its footer. After a stop, emitBand returns at once and the page
        // stays without one.
        finishPage();
    }

    // Room a master header must find below it: the row band plus all group headers, since every
    // group opens on the first row. A band of 6 with group headers of 8 and 7 gives 21. Designed
    // heights are used, not stretched ones.
    double firstRowHeight(const MasterSection& m) const
    {
        double h = m.band.present ? m.band.height : 0;
        for (const auto& g : m.groups)
            h += g.header.present ? g.header.height : 0;
        return h;
    }

    // Prints one master section: header, then for each row the groups that change, the row band
    // and its details, and finally the open group footers and the section footer.
    void runMaster(const MasterSection& m)
    {
        const Dataset* ds = nullptr;
        int count = 1;   // a band without dataset prints once
        if (!m.dataset.isEmpty()) {
            ds = data.dataset(m.dataset);
            if (!ds) {
                warn(QStringLiteral("Conjunto de datos desconocido \"%1\"").arg(m.dataset));
                return;
            }
            count = ds->rowCount();
        }
        Context c(*this);
        c.defaultDs = ds;
        c.scopeDs = ds;
        c.scopeRows.resize(ds ? count : 0);
        for (int i = 0; i < c.scopeRows.size(); ++i)
            c.scopeRows[i] = i;
        scopeComplete(c);
        // A dataset without rows prints nothing at all, neither header nor footer, and does not
        // start a new page.
        if (count == 0)
            return;
        if (m.newPage && pageHasBody) {
            if (!nextPage())
                return;
        }

        if (m.header.present) {
            // Without a dataset `ds` is null, and the row is stored under a null key that lookup
            // does not read.
            c.rows[ds] = 0;
            place(m.header, c, firstRowHeight(m));
            // Set only after the header is placed. If placing it turns the page, startPage must
            // not repeat it there as well.
            if (m.repeatHeader) {
                repeatHeader = &m.header;
                repeatCtx = &c;
            }
        }

        const int levels = int(m.groups.size());
        QVector<QVariant> keys(levels);
        // First row of the group now open at each level; its footer aggregates from this row.
        QVector<int> starts(levels, 0);
        // Closes levels from the innermost out to `from`; `endRow` is the first row no longer in
        // the group. For a group that started at row 3 and ends with endRow = 7, the footer
        // aggregates rows 3 to 6 and its fields read row 6.
        auto closeGroups = [&](int from, int endRow) {
            for (int g = levels - 1; g >= from; --g) {
                if (!m.groups[g].footer.present)
                    continue;
                Context fc(*this);
                fc.defaultDs = ds;
                fc.rows = c.rows;
                fc.rows[ds] = endRow - 1;
                fc.scopeDs = ds;
                for (int r = starts[g]; r < endRow; ++r)
                    fc.scopeRows.append(r);
                scopeComplete(fc);
                place(m.groups[g].footer, fc);
            }
        };

        for (int row = 0; row < count && !stopped; ++row) {
            // Progress is told on row 0 and then every 64 rows, which bounds the calls and still
            // lets a long run be cancelled.
            if (row % 64 == 0 && !tell())
                break;
            ++rowsDone;
            c.rows[ds] = row;
            c.line = row + 1;
            // The outermost group whose key changed closes itself and every
            // inner group, then they open again.
            int changed = levels;
            QVector<QVariant> now(levels);
            for (int g = 0; g < levels; ++g) {
                now[g] = m.groups[g].condition.evaluate(c);
                // On row 0 all groups open. Later, with keys (Norte, 3) followed by (Sur, 3),
                // `changed` is 0: the inner group restarts too, though its own key is equal. Types
                // are compared as well, so values of different types with the same text count as a
                // change.
                if (changed == levels && (row == 0 || valueToText(now[g]) != valueToText(keys[g])
                                          || now[g].typeId() != keys[g].typeId()))
                    changed = g;
            }
            // Must run before `starts` is overwritten below, because the footers still need the
            // first rows of the old groups.
            if (row > 0 && changed < levels)
                closeGroups(changed, row);
            bool paginado = false;
            for (int g = changed; g < levels; ++g) {
                keys[g] = now[g];
                starts[g] = row;
                // At most one page break per row. Once an outer header is printed the page has
                // body again, and without the flag an inner group asking for a new page would
                // leave that header alone.
                if (m.groups[g].newPage && pageHasBody && !paginado) {
                    paginado = true;
                    if (!nextPage())
                        return;
                }
                if (m.groups[g].header.present) {
                    Context hc(*this);
                    hc.defaultDs = ds;
                    hc.rows = c.rows;
                    hc.scopeDs = ds;
                    // A group header's aggregates run over its group.
                    int end = row + 1;
                    // Looks ahead for the end of the group, since the header is printed before its
                    // rows are reached. The keys of the outer levels are compared too, so an equal
                    // inner key under another outer key ends the group.
                    while (end < count) {
                        Context probe(*this);
                        probe.defaultDs = ds;
                        probe.rows = c.rows;
                        probe.rows[ds] = end;
                        bool same = true;
                        for (int k = 0; k <= g && same; ++k)
                            same = valueToText(m.groups[k].condition.evaluate(probe)) == valueToText(now[k]);
                        if (!same)
                            break;
                        ++end;
                    }
                    for (int r = row; r < end; ++r)
                        hc.scopeRows.append(r);
                    scopeComplete(hc);
                    // Keeps the header together with the inner group headers, which open on the
                    // same row, and with the row band itself.
                    double next = m.band.present ? m.band.height : 0;
                    for (int k = g + 1; k < levels; ++k)
                        next += m.groups[k].header.present ? m.groups[k].header.height : 0;
                    place(m.groups[g].header, hc, next);
                }
            }
            place(m.band, c);
            for (const auto& d : m.details)
                runDetail(d, c);
        }
        if (!stopped) {
            // The last groups have no following row to close them. The header is still repeated if
            // their footers turn the page, but not for the section footer, as the pointers are
            // cleared before it.
            closeGroups(0, count);
            repeatHeader = nullptr;
            repeatCtx = nullptr;
            if (m.footer.present) {
                c.rows[ds] = count - 1;
                place(m.footer, c);
            }
        }
        // Also reached when the loop is left early; `c` is about to go out of scope and the
        // pointer to it must not outlive it.
        repeatHeader = nullptr;
        repeatCtx = nullptr;
    }

    // Prints the rows of a detail dataset that belong to the current master row. The whole detail
    // dataset is filtered again for each master row: 1,000 master rows over 5,000 detail rows make
    // 5,000,000 filter evaluations.
    void runDetail(const DetailSection& d, const Context& master)
    {
        const Dataset* ds = data.dataset(d.dataset);
        if (!ds) {
            warn(QStringLiteral("Conjunto de datos desconocido \"%1\"").arg(d.dataset));
            return;
        }
        Context c(*this);
        c.defaultDs = ds;
        // The copy gives the filter the current master row. A bare name is looked up in the detail
        // dataset first, so a master field of the same name needs its qualifier.
        c.rows = master.rows;
        c.scopeDs = ds;
        for (int r = 0; r < ds->rowCount(); ++r) {
            c.rows[ds] = r;
            if (!d.filter.isValid() || valueToBool(d.filter.evaluate(c)))
                c.scopeRows.append(r);
        }
        // When no row passes the filter, the detail's header and footer are left out too.
        if (c.scopeRows.isEmpty())
            return;
        scopeComplete(c);
        // Header fields read the first row that passed the filter, and footer fields the last one.
        c.rows[ds] = c.scopeRows.first();
        place(d.header, c, d.band.present ? d.band.height : 0);
        int line = 0;
        for (int r : c.scopeRows) {
            if (stopped)
                return;
            c.rows[ds] = r;
            c.line = ++line;
            place(d.band, c);
        }
        c.rows[ds] = c.scopeRows.last();
        place(d.footer, c);
    }

private:
};

// A qualified name is read from its dataset only. A bare name is tried as a built-in name, a field
// of the default dataset, a report variable and last a field of any dataset, the first match
// winning. A field called Date is therefore reached only with its qualifier.
QVariant Context::lookup(const QString& qualifier, const QString& name) const
{
    if (!qualifier.isEmpty()) {
        const Dataset* d = m_l.data.dataset(qualifier);
        if (!d) {
            m_l.warn(QStringLiteral("Conjunto de datos desconocido \"%1\"").arg(qualifier));
            return QVariant();
        }
        const int col = d->columnIndex(name);
        if (col < 0) {
            m_l.warn(QStringLiteral("Campo desconocido \"%1.%2\"").arg(qualifier, name));
            return QVariant();
        }
        return d->value(rowOf(d), col);
    }
    const QString lower = name.toLower();
    if (lower == u"page")
        return m_l.pageNumber();
    if (lower == u"totalpages" || lower == u"totalpages#")
        return m_l.totalPages;
    if (lower == u"line")
        return line;
    if (lower == u"date")
        return m_l.opt.now.date();
    if (lower == u"time")
        return m_l.opt.now.time();
    if (defaultDs) {
        const int col = defaultDs->columnIndex(name);
        if (col >= 0)
            return defaultDs->value(rowOf(defaultDs), col);
    }
    // `known` tells a variable that exists with a null value, which ends the search, from one that
    // does not exist.
    bool known = false;
    const QVariant v = m_l.data.variable(name, &known);
    if (known)
        return v;
    for (const QString& dn : m_l.data.datasetNames()) {
        const Dataset* d = m_l.data.dataset(dn);
        const int col = d->columnIndex(name);
        if (col >= 0)
            return d->value(rowOf(d), col);
    }
    m_l.warn(QStringLiteral("Nombre desconocido \"%1\"").arg(name));
    return QVariant();
}

// Answers an aggregate over the scope, from the cache when the same node was already computed
// under the same conditions. Count() without argument counts rows, including those whose fields
// are null.
QVariant Context::aggregate(const QString& function, const ExprNode* arg) const
{
    if (function == u"count" && !arg)
        return qint64(scopeRows.size());
    if (!scopeDs)
        return function == u"count" ? QVariant(qint64(0)) : QVariant();
    // The value depends on the scope, the current rows of the other datasets
    // and, when the argument reads them, on Line and Page.
    QString key;
    if (scopeId) {
        // The node's address stands for the argument's text: the tree is immutable and lives as
        // long as the template.
        key = QStringLiteral("%1|%2|%3").arg(function).arg(quintptr(arg)).arg(scopeId);
        QList<const Dataset*> others = rows.keys();
        // A hash has no fixed order; sorting makes equal sets of rows give equal keys. The scope's
        // own dataset is left out, as its current row does not affect the result.
        std::sort(others.begin(), others.end());
        for (const Dataset* d : others)
            if (d != scopeDs)
                key += QStringLiteral("|%1:%2").arg(quintptr(d)).arg(rows.value(d));
        // Only bare names matter here, since "Ventas.Line" is a field of a dataset. TotalPages is
        // not part of the key, so fillTotalPages has to empty the cache.
        for (const QString& n : Expression::namesOf(arg)) {
            if (n.compare(QLatin1String("Line"), Qt::CaseInsensitive) == 0)
                key += QStringLiteral("|L%1").arg(line);
            else if (n.compare(QLatin1String("Page"), Qt::CaseInsensitive) == 0)
                key += QStringLiteral("|P%1").arg(m_l.pageNumber());
        }
        const auto hit = m_l.aggregates.constFind(key);
        if (hit != m_l.aggregates.constEnd())
            return *hit;
    }
    const QVariant result = computeAggregate(function, arg);
    if (scopeId)
        m_l.aggregates.insert(key, result);
    return result;
}

// Null values are skipped: for 4, null and 8 the count is 2, the sum 12 and the average 6, not 4.
// With no values left, count and sum give 0, and avg, min and max give null.
QVariant Context::computeAggregate(const QString& function, const ExprNode* arg) const
{
    // The row moves on a copy, so the caller's current row stays where it was.
    Context c = *this;
    qint64 count = 0;
    double sum = 0;
    bool integral = true;
    QVariant best;
    for (int r : scopeRows) {
        c.rows[scopeDs] = r;
        const QVariant v = Expression::evaluateNode(arg, c);
        if (isNullValue(v))
            continue;
        ++count;
        if (function == u"min" || function == u"max") {
            // This inner `c` is the result of the comparison and hides the context copy. On a tie
            // the value found first is kept.
            const int c = best.isValid() ? compareValues(v, best) : 0;
            if (!best.isValid() || (function == u"min" ? c < 0 : c > 0))
                best = v;
            continue;
        }
        // One floating-point value makes the whole sum floating-point. Otherwise the sum goes back
        // to a 64-bit integer if it fits, so totals of whole numbers show no decimals.
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
            integral = false;
        sum += valueToNumber(v);
    }
    if (function == u"count")
        return count;
    if (function == u"min" || function == u"max")
        return best;
    if (function == u"avg")
        return count ? QVariant(sum / double(count)) : QVariant();
    qint64 whole = 0;
    if (integral && roundToInt64(sum, &whole))
        return whole;
    return sum;
}

// The two spellings are those that Context::lookup accepts, and both places have to agree.
bool namesTotalPages(const Expression& e)
{
    if (!e.isValid())
        return false;
    for (const QString& n : e.names())
        if (n.compare(QLatin1String("TotalPages"), Qt::CaseInsensitive) == 0
            || n.compare(QLatin1String("TotalPages#"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// How a template reads the page total, which is only known once every page
// is laid out.
struct TotalPagesUse {
    // The text objects that print it.
    QSet<const ReportObject*> texts;
    // It decides what or how much is printed (a condition, a filter, a
    // visibility, a picture or barcode, the text of a band that grows), so
    // the pages are laid out a second time with the total known.
    bool layout = false;
};

TotalPagesUse totalPagesUse(const ReportTemplate& t)
{
    TotalPagesUse use;
    auto band = [&use](const Band& b) {
        for (const auto& o : b.objects) {
            if (namesTotalPages(o.visible) || namesTotalPages(o.value))
                use.layout = true;
            if (!o.hasTotalPages())
                continue;
            // The number of digits can change how a text wraps: in a stretching band, writing 120
            // where 0 was measured might need another line and move everything below it.
            if (o.kind != ReportObject::Text || (b.stretch && o.wrap))
                use.layout = true;
            // The addresses are compared with those met in emitBand, so both must work on the same
            // template object.
            use.texts.insert(&o);
        }
    };
    for (const Band* b : {&t.title, &t.pageHeader, &t.columnHeader, &t.pageFooter, &t.summary})
        band(*b);
    for (const auto& m : t.masters) {
        for (const Band* b : {&m.band, &m.header, &m.footer})
            band(*b);
        for (const auto& g : m.groups) {
            use.layout = use.layout || namesTotalPages(g.condition);
            band(g.header);
            band(g.footer);
        }
        for (const auto& d : m.details) {
            use.layout = use.layout || namesTotalPages(d.filter);
            for (const Band* b : {&d.band, &d.header, &d.footer})
                band(*b);
        }
    }
    return use;
}

void drawFrame(QPainter& p, const QRectF& r, const FrameSides& f, const QPen& pen)
{
    p.setPen(pen);
    if (f.left && f.top && f.right && f.bottom) {
        // One path instead of four lines: the same outline, drawn once.
        p.setBrush(Qt::NoBrush);
        // The brush is cleared because a barcode painted before leaves a black one set, which
        // would fill the frame.
        p.drawRect(r);
        return;
    }
    if (f.left)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (f.top)
        p.drawLine(r.topLeft(), r.topRight());
    if (f.right)
        p.drawLine(r.topRight(), r.bottomRight());
    if (f.bottom)
        p.drawLine(r.bottomLeft(), r.bottomRight());
}

} // namespace

// Runs one or two layout passes. The first does not know the page total; where the total affects
// only the printed text, the pages are kept and completed, and otherwise they are laid out again.
RenderedReport renderReport(std::shared_ptr<const ReportTemplate> tmpl, const ReportData& data,
                            const RenderOptions& options)
{
    const TotalPagesUse use = totalPagesUse(*tmpl);
    const bool twoPasses = !use.texts.isEmpty() && use.layout;
    // The progress counts the master rows of each pass.
    int rows = 0;
    for (const auto& m : tmpl->masters) {
        const Dataset* d = m.dataset.isEmpty() ? nullptr : data.dataset(m.dataset);
        // Must match what runMaster loops over: one turn without a dataset, none for an unknown
        // dataset, or else its row count.
        rows += m.dataset.isEmpty() ? 1 : d ? d->rowCount() : 0;
    }
    // With 500 master rows and two passes the total is 1000, and the second pass reports from 500
    // on.
    const int total = twoPasses ? 2 * rows : rows;
    // The closing call reports completion even if the run stopped at a limit, and its answer can
    // still cancel the report. The result is moved out, so the layouter's `out` is not usable
    // afterwards.
    auto done = [&](RenderedReport& r) {
        if (!r.cancelled && options.progress && !options.progress(total, total))
            r.cancelled = true;
        return std::move(r);
    };
    Layouter first(tmpl, data, options, 0);
    first.progressTotal = total;
    // Texts are collected only when the pages will be kept; a second pass writes them with the
    // total already known.
    if (!use.layout)
        first.totalTexts = &use.texts;
    first.run();
    const int pages = int(first.out.pages.size());
    if (first.out.cancelled || use.texts.isEmpty())
        return done(first.out);
    if (!use.layout) {
        // Band heights do not depend on the total: the pages stay as laid
        // out and only the texts that print it are written again.
        first.fillTotalPages(pages);
        return done(first.out);
    }
    // The total decides the layout itself: a second pass with it known.
    Layouter second(tmpl, data, options, pages);
    second.progressBase = rows;
    second.progressTotal = total;
    second.run();
    return done(second.out);
}

// Size in millimetres that a text needs at the PDF resolution, whatever device shows it later. A
// 50 mm box leaves 49 mm for the text, about 579 dots. The rectangle is made 1e7 dots high so that
// only the width limits the text.
QSizeF textExtent(const ReportObject& o, const QString& text, double boxWidth)
{
    QFontMetricsF fm(o.font, &measuringDevice());
    const double dpm = kDeviceDotsPerMm;
    const double widthPx = std::max(1.0, (boxWidth - 2 * kTextPadding) * dpm);
    const int flags = int(o.align) | (o.wrap ? int(Qt::TextWordWrap) : 0);
    const QRectF br = fm.boundingRect(QRectF(0, 0, widthPx, 1e7), flags, text);
    return QSizeF(br.width() / dpm, br.height() / dpm);
}

QSizeF textRoom(const QSizeF& box)
{
    return QSizeF(std::max(0.0, box.width() - 2 * kTextPadding), box.height());
}

// Paints one page at `dpm` dots per millimetre, in the order the objects were placed, so later
// ones cover earlier ones. A page index out of range paints nothing.
void paintPage(QPainter& p, const RenderedReport& report, int page, double dpm)
{
    if (page < 0 || page >= report.pages.size())
        return;
    auto px = [dpm](const QRectF& r) {
        return QRectF(r.left() * dpm, r.top() * dpm, r.width() * dpm, r.height() * dpm);
    };
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Null until this function sets a font, because the one the painter arrives with is unknown.
    const QFont* lastFont = nullptr;
    for (const DrawItem& it : report.pages[page].items) {
        const ReportObject& o = *it.object;
        const QRectF r = px(it.rect);
        switch (o.kind) {
        case ReportObject::Text: {
            if (o.fill.isValid())
                p.fillRect(r, o.fill);
            if (!it.text.isEmpty()) {
                // Consecutive texts of one style keep the painter's font and pen.
                if (lastFont != &o.font && (!lastFont || *lastFont != o.font)) {
                    p.setFont(o.font);
                    lastFont = &o.font;
                }
                // A text is filled with the pen's colour only: a solid pen of
                // that colour (a frame's, say) is kept, which spares the PDF
                // a change of line style before and after every framed text.
                const QPen& pen = p.pen();
                if (pen.style() != Qt::SolidLine || pen.brush().style() != Qt::SolidPattern || pen.color() != o.color)
                    p.setPen(o.color);
                const double pad = kTextPadding * dpm;
                // The side padding is the same as in textExtent; if they differed, lines would
                // wrap at other places than the band height was computed for.
                const QRectF tr = r.adjusted(pad, 0, -pad, 0);
                int flags = int(o.align);
                if (o.wrap)
                    flags |= Qt::TextWordWrap;
                // drawText clips to the rectangle only when the text overflows.
                p.drawText(tr, flags, it.text);
            }
            // The pen is never thinner than half a dot: at 96 dpi a 0.1 mm frame would come to
            // 0.38 dots and is drawn with 0.5.
            if (o.frame.any())
                drawFrame(p, r, o.frame, QPen(Qt::black, std::max(0.5, o.frameWidth * dpm)));
            break;
        }
        case ReportObject::Picture: {
            if (!it.image.isNull()) {
                QRectF target = r;
                if (o.keepAspect) {
                    // The picture is fitted and centred: 200x100 pixels in a box of 30x30 become
                    // 30x15, with 7.5 free above and below.
                    QSizeF s = QSizeF(it.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
                    target = QRectF(r.center().x() - s.width() / 2, r.center().y() - s.height() / 2, s.width(),
                                    s.height());
                }
                p.drawImage(target, it.image);
            }
            if (o.frame.any())
                drawFrame(p, r, o.frame, QPen(Qt::black, std::max(0.5, o.frameWidth * dpm)));
            break;
        }
        case ReportObject::Barcode: {
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            // Smoothing would leave grey edges on the bars and blur their widths. It is switched
            // back on for the caption and the objects that follow.
            p.setRenderHint(QPainter::Antialiasing, false);
            for (const QRectF& b : it.bars)
                p.drawRect(px(b));
            p.setRenderHint(QPainter::Antialiasing, true);
            if (o.showText && !it.text.isEmpty() && !it.bars.isEmpty()) {
                p.setFont(o.font);
                // The font was set without the check used for texts, so it is recorded here;
                // otherwise the next text could be drawn in the caption's font.
                lastFont = &o.font;
                p.setPen(Qt::black);
                QRectF tr = r;
                tr.setTop(r.top() + r.height() * 0.75);
                p.drawText(tr, Qt::AlignHCenter | Qt::AlignVCenter, it.text);
            }
            break;
        }
        case ReportObject::Line:
            p.setPen(QPen(o.color, std::max(0.5, o.lineWidth * dpm)));
            // The line's ends are relative to the band. The placed rectangle minus the designed
            // one gives the band's offset: designed at 10 and placed at 25 means 15, so x1 = 12 is
            // drawn at 27.
            p.drawLine(QPointF((it.rect.left() - o.rect.left() + o.line.x1()) * dpm,
                               (it.rect.top() - o.rect.top() + o.line.y1()) * dpm),
                       QPointF((it.rect.left() - o.rect.left() + o.line.x2()) * dpm,
                               (it.rect.top() - o.rect.top() + o.line.y2()) * dpm));
            break;
        case ReportObject::Rect:
            // A width of 0 means no outline, leaving just the fill, whereas the pen minimum would
            // otherwise draw a thin border.
            p.setPen(o.lineWidth > 0 ? QPen(o.color, std::max(0.5, o.lineWidth * dpm)) : QPen(Qt::NoPen));
            p.setBrush(o.fill.isValid() ? QBrush(o.fill) : QBrush(Qt::NoBrush));
            p.drawRect(r);
            p.setBrush(Qt::NoBrush);
            break;
        }
    }
    p.restore();
}

QImage pageImage(const RenderedReport& report, int page, double dpi)
{
    const double dpm = dpi / 25.4;
    // Rounded up so the page edge is not cut: A4 at 96 dpi gives 794x1123 pixels.
    QImage img(QSize(int(std::ceil(report.pageSize.width() * dpm)), int(std::ceil(report.pageSize.height() * dpm))),
               QImage::Format_ARGB32_Premultiplied);
    // Fonts sized in points follow the image's resolution, so it is set before the painter opens
    // the image.
    img.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    img.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    img.fill(Qt::white);
    QPainter p(&img);
    paintPage(p, report, page, dpm);
    return img;
}

bool exportPdf(const RenderedReport& report, const QString& fileName, const QString& title, QString* error)
{
    return exportPdf(report, fileName, title, error, ReportProgress());
}

bool exportPdf(const RenderedReport& report, const QString& fileName, const QString& title, QString* error,
               const ReportProgress& progress)
{
    // The pages are laid into memory first and the file is replaced in one
    // step: a full disk or a lost share never leaves half a PDF behind, nor
    // destroys the file the user chose to replace.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter w(&buffer);
    const QSizeF s = report.pageSize;
    const bool landscape = s.width() > s.height();
    // The size is given in portrait form and turned by the orientation: 297x210 becomes 210x297
    // plus Landscape.
    w.setPageSize(QPageSize(landscape ? s.transposed() : s, QPageSize::Millimeter));
    w.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Object positions already include the template's margins; margins of the writer would shift
    // them a second time.
    w.setPageMargins(QMarginsF(0, 0, 0, 0));
    // The resolution texts were measured at, so that they wrap here as they did in the layout.
    w.setResolution(kDeviceDpi);
    w.setTitle(title);
    w.setCreator(QStringLiteral("Tarvex"));
    QPainter p;
    if (!p.begin(&w)) {
        if (error)
            *error = QStringLiteral("No se pudo escribir el archivo %1").arg(fileName);
        return false;
    }
    const double dpm = w.resolution() / 25.4;
    const int pages = int(report.pages.size());
    for (int i = 0; i < pages; ++i) {
        // A cancelled export answers false with an empty *error, while a failed one answers false
        // with a message; this is how the caller tells them apart.
        if (progress && !progress(i, pages)) {
            // Nothing was written yet: the chosen file stays as it was.
            p.end();
            if (error)
                error->clear();
            return false;
        }
        // begin() has already opened the first page.
        if (i > 0)
            w.newPage();
        paintPage(p, report, i, dpm);
    }
    // Ending the painter completes the PDF, so this has to come before the buffer is read.
    p.end();
    buffer.close();
    QString writeError;
    if (buffer.data().isEmpty() || !writeFileAtomically(fileName, buffer.data(), &writeError)) {
        if (error)
            *error = writeError.isEmpty() ? QStringLiteral("No se pudo escribir el archivo %1").arg(fileName)
                                          : QStringLiteral("No se pudo escribir el archivo %1: %2").arg(fileName, writeError);
        return false;
    }
    // The answer is ignored because the file has already been written.
    if (progress)
        progress(pages, pages);
    return true;
}

} // namespace tarvex::report
