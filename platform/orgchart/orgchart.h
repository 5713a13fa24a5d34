#pragma once
// An organisation chart: boxes of text joined by lines into a tree, drawn on
// a QGraphicsScene. The tree is laid out top-down (or left to right when
// rotated) with each parent centred over its children; a box with children
// has a button that folds and unfolds them. The whole chart can be painted
// into one picture at its natural size, whatever the zoom.
#include <QColor>
#include <QGraphicsView>
#include <QImage>
#include <QSize>
#include <QString>

#include <vector>

namespace tarvex::orgchart {

enum class Shape { Rectangle, RoundedRectangle };

struct Node {
    QString text;          // line breaks split lines; carriage returns are ignored
    QColor color = Qt::white;
    Shape shape = Shape::Rectangle;
    QSize size{100, 80};
    int parent = -1;       // index of an earlier node; -1 at the top level
};

class NodeItem;

class OrgChartView : public QGraphicsView {
    Q_OBJECT
public:
    explicit OrgChartView(QWidget* parent = nullptr);
    ~OrgChartView() override;

    // Replaces the chart; every node starts unfolded.
    void setNodes(std::vector<Node> nodes);
    void clear() { setNodes({}); }
    const std::vector<Node>& nodes() const { return m_nodes; }

    void fullExpand();
    void setFolded(int node, bool folded);
    bool isFolded(int node) const;
    // A node is shown when none of its ancestors is folded.
    bool isShown(int node) const;

    // Fit the whole chart in the window (on) or show it at its natural size.
    void setZoomToFit(bool on);
    bool zoomToFit() const { return m_fit; }
    // Left-to-right tree (on) or top-down tree (off).
    void setRotated(bool on);
    bool rotated() const { return m_rotated; }

    // Where a node's box lies in the chart (empty when hidden).
    QRectF nodeRect(int node) const;
    QColor lineColor() const { return m_lineColor; }

    // The shown chart at its natural size on white, with a margin.
    QImage renderImage() const;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    friend class NodeItem;
    void relayout();
    void applyZoom();

    std::vector<Node> m_nodes;
    std::vector<bool> m_folded;
    std::vector<bool> m_hasChildren;
    std::vector<QRectF> m_rects;
    std::vector<NodeItem*> m_items;
    bool m_fit = false;
    bool m_rotated = false;
    QColor m_lineColor;
};

} // namespace tarvex::orgchart
