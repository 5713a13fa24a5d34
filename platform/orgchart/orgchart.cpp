/*
 * Lays out a forest of nodes as boxes joined by lines and shows it in a graphics view. Replacing
 * the nodes, folding and rotating all end in relayout(), which throws the scene away, rebuilds it
 * from m_nodes, m_folded and m_rotated, and then calls applyZoom(). The vectors m_folded,
 * m_hasChildren, m_rects and m_items run parallel to m_nodes, so one index serves them all. A
 * NodeItem stores just the view and that index and looks up the rest when it paints. renderImage()
 * paints the same scene without the view's zoom.
 */
#include "platform/orgchart/orgchart.h"

#include <QGraphicsItem>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <functional>

namespace tarvex::orgchart {

namespace {
constexpr qreal kGapSiblings = 24;   // between neighbouring subtrees
constexpr qreal kGapLevels = 40;     // between a parent and its children
constexpr qreal kMargin = 16;        // around the chart
constexpr qreal kButton = 11;        // fold button side
// The desktop's hot-light colour (hyperlinks, hot-tracked items).
const QColor kHotLight(0x00, 0x66, 0xCC);
} // namespace

class NodeItem : public QGraphicsItem {
public:
    NodeItem(OrgChartView* view, int index) : m_view(view), m_index(index)
    {
        setFlag(ItemIsSelectable);
    }

    // In the item's own coordinates: the box starts at (0, 0), and relayout() sets the item's
    // position in the chart. Rotating the tree leaves the box's width and height as they are.
    QRectF boxRect() const
    {
        const QSize s = m_view->m_nodes[size_t(m_index)].size;
        return QRectF(0, 0, s.width(), s.height());
    }
    bool hasChildren() const { return m_view->m_hasChildren[size_t(m_index)]; }
    // The button is centred on the edge that faces the children, so half of it sticks out. A 100 x
    // 80 box has it at (44.5, 74.5) in a top-down tree and at (94.5, 34.5) in a rotated one.
    QRectF buttonRect() const
    {
        const QRectF b = boxRect();
        if (m_view->m_rotated)
            return QRectF(b.right() - kButton / 2, b.center().y() - kButton / 2, kButton, kButton);
        return QRectF(b.center().x() - kButton / 2, b.bottom() - kButton / 2, kButton, kButton);
    }

    // Must cover everything paint() draws, or Qt can leave traces when the item is redrawn. The
    // button adds 5.5 on its side and the extra 2 leave room for the pen: a 100 x 80 box,
    // top-down, gives (-2, -2) to (102, 87.5).
    QRectF boundingRect() const override { return boxRect().united(buttonRect()).adjusted(-2, -2, 2, 2); }

    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        const Node& n = m_view->m_nodes[size_t(m_index)];
        const QRectF b = boxRect();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(QPen(isSelected() ? kHotLight : QColor(90, 90, 90), isSelected() ? 2 : 1));
        p->setBrush(n.color);
        if (n.shape == Shape::RoundedRectangle)
            p->drawRoundedRect(b.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        else
            p->drawRect(b.adjusted(0.5, 0.5, -0.5, -0.5));
        // Text in black or white, whichever reads on the box colour.
        p->setPen(n.color.lightness() < 110 ? Qt::white : Qt::black);
        QString text = n.text;
        text.remove(QLatin1Char('\r'));
        p->drawText(b.adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap, text);
        if (hasChildren()) {
            const QRectF r = buttonRect();
            p->setPen(QPen(QColor(90, 90, 90), 1));
            p->setBrush(Qt::white);
            p->drawRect(r);
            p->drawLine(QPointF(r.left() + 2.5, r.center().y()), QPointF(r.right() - 2.5, r.center().y()));
            // The horizontal stroke alone reads as a minus; the vertical one makes it a plus while
            // the node is folded.
            if (m_view->m_folded[size_t(m_index)])
                p->drawLine(QPointF(r.center().x(), r.top() + 2.5), QPointF(r.center().x(), r.bottom() - 2.5));
        }
    }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* e) override
    {
        if (hasChildren() && buttonRect().contains(e->pos())) {
            m_view->setFolded(m_index, !m_view->isFolded(m_index));
            e->accept();
            return;
        }
        QGraphicsItem::mousePressEvent(e);
    }

private:
    OrgChartView* m_view;
    int m_index;
};

OrgChartView::OrgChartView(QWidget* parent) : QGraphicsView(parent), m_lineColor(kHotLight)
{
    setScene(new QGraphicsScene(this));
    setRenderHint(QPainter::Antialiasing);
    setBackgroundBrush(Qt::white);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setDragMode(QGraphicsView::ScrollHandDrag);
}

OrgChartView::~OrgChartView() = default;

void OrgChartView::setNodes(std::vector<Node> nodes)
{
    m_nodes = std::move(nodes);
    // relayout() indexes m_folded by node, so it must have the new size before that call.
    m_folded.assign(m_nodes.size(), false);
    relayout();
}

void OrgChartView::fullExpand()
{
    std::fill(m_folded.begin(), m_folded.end(), false);
    relayout();
}

void OrgChartView::setFolded(int node, bool folded)
{
    if (node < 0 || size_t(node) >= m_folded.size())
        return;
    m_folded[size_t(node)] = folded;
    relayout();
}

bool OrgChartView::isFolded(int node) const
{
    return node >= 0 && size_t(node) < m_folded.size() && m_folded[size_t(node)];
}

bool OrgChartView::isShown(int node) const
{
    if (node < 0 || size_t(node) >= m_nodes.size())
        return false;
    // Only a parent placed before its child counts (the layout's own rule),
    // so the walk up always ends.
    for (int c = node, p = m_nodes[size_t(node)].parent; p >= 0 && p < c; c = p, p = m_nodes[size_t(p)].parent)
        if (m_folded[size_t(p)])
            return false;
    return true;
}

void OrgChartView::setZoomToFit(bool on)
{
    m_fit = on;
    applyZoom();
}

void OrgChartView::setRotated(bool on)
{
    m_rotated = on;
    relayout();
}

QRectF OrgChartView::nodeRect(int node) const
{
    if (node < 0 || size_t(node) >= m_rects.size())
        return {};
    return m_rects[size_t(node)];
}

void OrgChartView::relayout()
{
    scene()->clear();
    m_items.clear();
    m_rects.assign(m_nodes.size(), QRectF());

    const size_t count = m_nodes.size();
    std::vector<std::vector<int>> children(count);
    std::vector<int> tops;
    for (size_t i = 0; i < count; ++i) {
        const int p = m_nodes[i].parent;
        // A parent must come first; anything else is drawn at the top level.
        if (p >= 0 && size_t(p) < i)
            children[size_t(p)].push_back(int(i));
        else
            tops.push_back(int(i));
    }
    // Taken from the tree and not from what is shown, so a folded node keeps its button.
    m_hasChildren.assign(count, false);
    for (size_t i = 0; i < count; ++i)
        m_hasChildren[i] = !children[i].empty();
    // Breadth runs along siblings, depth from a parent to its children.
    const auto breadth = [this](int i) {
        const QSize s = m_nodes[size_t(i)].size;
        return qreal(m_rotated ? s.height() : s.width());
    };
    const auto depth = [this](int i) {
        const QSize s = m_nodes[size_t(i)].size;
        return qreal(m_rotated ? s.width() : s.height());
    };
    std::vector<qreal> span(count, 0);
    // Works from the leaves up: a span is the room a whole subtree needs, the larger of the box
    // itself and its children's spans with the gaps between them. Two leaves 100 wide under a
    // parent 100 wide give (100 + 24) * 2 - 24 = 224. A folded node counts as its box alone.
    // Children have higher indexes than their parent, so the recursion ends.
    std::function<qreal(int)> measure = [&](int i) {
        qreal sum = 0;
        if (!m_folded[size_t(i)]) {
            for (int c : children[size_t(i)])
                sum += measure(c) + kGapSiblings;
            if (sum > 0)
                sum -= kGapSiblings;
        }
        span[size_t(i)] = std::max(breadth(i), sum);
        return span[size_t(i)];
    };
    // Needs the spans from measure(). The box is centred in its span: with start 16 and span 224,
    // a parent 100 wide lands at 16 + 62 = 78 and its two children at 16 and 140. A folded node
    // returns before its children, whose rectangles stay null; the loops below rely on that to
    // leave them out.
    std::function<void(int, qreal, qreal)> place = [&](int i, qreal start, qreal level) {
        const qreal b = start + (span[size_t(i)] - breadth(i)) / 2;
        m_rects[size_t(i)] = m_rotated ? QRectF(level, b, depth(i), breadth(i)) : QRectF(b, level, breadth(i), depth(i));
        if (m_folded[size_t(i)])
            return;
        const auto& kids = children[size_t(i)];
        qreal used = 0;
        for (int c : kids)
            used += span[size_t(c)] + kGapSiblings;
        used = kids.empty() ? 0 : used - kGapSiblings;
        // When the parent is wider than its row of children, the row is centred under it: a parent
        // 300 wide starts its only child, 100 wide, 100 further in.
        qreal at = start + (span[size_t(i)] - used) / 2;
        for (int c : kids) {
            place(c, at, level + depth(i) + kGapLevels);
            at += span[size_t(c)] + kGapSiblings;
        }
    };
    qreal at = kMargin;
    for (int t : tops) {
        measure(t);
        place(t, at, kMargin);
        at += span[size_t(t)] + kGapSiblings;
    }

    // Lines first, so that the boxes cover their ends.
    QPainterPath lines;
    for (size_t i = 0; i < count; ++i) {
        if (m_folded[i] || m_rects[i].isNull())
            continue;
        const QRectF pr = m_rects[i];
        for (int c : children[i]) {
            const QRectF cr = m_rects[size_t(c)];
            if (m_rotated) {
                // Children start exactly kGapLevels past their parent, so the bend, 20 after the
                // parent's edge, is the same for all siblings and their lines share one crossbar.
                const qreal midX = pr.right() + kGapLevels / 2;
                lines.moveTo(pr.right(), pr.center().y());
                lines.lineTo(midX, pr.center().y());
                lines.lineTo(midX, cr.center().y());
                lines.lineTo(cr.left(), cr.center().y());
            } else {
                const qreal midY = pr.bottom() + kGapLevels / 2;
                lines.moveTo(pr.center().x(), pr.bottom());
                lines.lineTo(pr.center().x(), midY);
                lines.lineTo(cr.center().x(), midY);
                lines.lineTo(cr.center().x(), cr.top());
            }
        }
    }
    auto* path = scene()->addPath(lines, QPen(m_lineColor, 1.5));
    path->setZValue(-1);

    m_items.assign(count, nullptr);
    QRectF bounds;
    for (size_t i = 0; i < count; ++i) {
        if (m_rects[i].isNull() || !isShown(int(i))) {
            // nodeRect() hands this out, so a hidden node must hold an empty rectangle; its
            // m_items entry stays null as well.
            m_rects[i] = QRectF();
            continue;
        }
        auto* item = new NodeItem(this, int(i));
        item->setPos(m_rects[i].topLeft());
        scene()->addItem(item);
        m_items[i] = item;
        bounds = bounds.united(m_rects[i]);
    }
    scene()->setSceneRect(bounds.isNull() ? QRectF() : bounds.adjusted(-kMargin, -kMargin, kMargin, kMargin));
    applyZoom();
}

void OrgChartView::applyZoom()
{
    resetTransform();
    if (m_fit && !scene()->sceneRect().isEmpty())
        fitInView(scene()->sceneRect(), Qt::KeepAspectRatio);
}

void OrgChartView::resizeEvent(QResizeEvent* e)
{
    // The base class goes first, so that the fit is computed for the view's new size.
    QGraphicsView::resizeEvent(e);
    if (m_fit)
        applyZoom();
}

QImage OrgChartView::renderImage() const
{
    const QRectF source = scene()->sceneRect();
    // One scene unit becomes one pixel. A parent over two children, all 100 x 80, gives a picture
    // of 256 x 232: 224 + 2 * 16 wide and 80 + 40 + 80 + 2 * 16 high.
    const QSize size = source.isEmpty() ? QSize(1, 1) : source.size().toSize();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (source.isEmpty())
        return image;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Selection marks are not part of the picture.
    const QList<QGraphicsItem*> selected = scene()->selectedItems();
    // This changes the live scene, so the same items are selected again once the picture is
    // painted.
    for (QGraphicsItem* i : selected)
        i->setSelected(false);
    scene()->render(&p, QRectF(QPointF(0, 0), QSizeF(size)), source);
    for (QGraphicsItem* i : selected)
        i->setSelected(true);
    return image;
}

} // namespace tarvex::orgchart
