#pragma once
// The grid's group box: a strip over the column headers into which the user
// drags a header to group the rows by that column. It shows the grouped
// columns as buttons; a click on one ungroups it.
#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QHeaderView;
class QLabel;
class QMimeData;

namespace tarvex::grid {

class GridModel;

class GridGroupBox : public QWidget {
    Q_OBJECT
public:
    GridGroupBox(GridModel* model, QHeaderView* header, QWidget* parent = nullptr);

    // The mime type of a dragged header: the column's index as text.
    static QString mimeType();
    static QMimeData* columnMime(int column);

    // Groups by the column (after the columns already grouped); a column
    // already grouped or out of range changes nothing.
    void addGroupColumn(int column);
    void removeGroupColumn(int column);
    // Rebuilds the buttons from the model's grouping.
    void refresh();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    GridModel* m_model;
    QHeaderView* m_header;
    // The header's viewport, whose mouse events the filter watches. Events
    // are told apart by this pointer alone: while the grid is destroyed the
    // header goes before this box, and its viewport still sends events to
    // the filter when the header is no longer whole.
    QPointer<QWidget> m_viewport;
    QHBoxLayout* m_layout;
    QLabel* m_hint;
    QPoint m_pressPos;
    int m_pressColumn = -1;
};

} // namespace tarvex::grid
