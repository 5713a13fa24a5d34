#pragma once
// In-memory rows of a grid: copied once from a query (no live cursor),
// then filtered, grouped and sorted without touching the database. The
// model is a tree: group rows hold their data rows and, when a column asks
// for group totals, a group footer row at the end.
#include "platform/grid/editrepository.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QPixmap>
#include <QList>
#include <QStringList>
#include <QVariant>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QSqlQuery;

namespace tarvex::grid {

enum class Summary { None, Sum, Count, Average, Min, Max };

struct GridColumn {
    GridColumn() = default;
    GridColumn(QString fieldName, QString captionText, EditItem editItem = EditItem::None)
        : field(std::move(fieldName)), caption(std::move(captionText)), item(editItem)
    {
    }

    QString field;                  // query column the values come from
    QString caption;                // header text
    EditItem item = EditItem::None; // alignment and display format
    QString displayFormat;          // replaces the item's format when set
    std::optional<Qt::Alignment> alignment;  // replaces the item's alignment
    bool minutes = false;           // values are minutes: shown as "hh:mm"
    Summary footer = Summary::None; // total in the grid footer
    Summary groupFooter = Summary::None;  // total in each group footer
    // The totals of this column are taken over another column's minutes and
    // shown as hours and minutes (a time-of-day column totalled from its
    // minute count, which a time of day cannot hold past 24 hours).
    QString totalMinutesOf;
    int width = 100;                // pixels
    // The header shows the caption on two lines, broken at the blank nearest
    // its middle, so a long caption over short values takes less width. The
    // caption itself (exports, look-ups) stays on one line.
    bool twoLineCaption = false;
    // The cell breaks its text at blanks onto two lines, so a long text
    // (a verdict) reads whole in a narrow column; the grid's rows are then
    // two lines tall.
    bool twoLineText = false;
    QString band;                   // caption of the band above the header
    bool visible = true;
    // Value -> text: a value of the table shows its text, any other value
    // that is not null shows decodeOther (its own text when unset). Numbers
    // match by value, other values by their text.
    QList<std::pair<QVariant, QString>> decode;
    std::optional<QString> decodeOther;
    // The row's red, green and blue columns (field names, each value taken
    // as one byte) that paint this column's cells: background and text.
    // Empty: the grid's own colours.
    QStringList backgroundRgb;
    QStringList textRgb;
    // The cell takes an editor; the model keeps nothing typed: it signals
    // cellEdited and the owner stores the value with setValue once it is saved.
    bool editable = false;
    // A cell button (columns of item Button): the cell is drawn as a push
    // button showing its value, or this text when the value is empty; a
    // click signals TarvexGrid::cellButtonClicked.
    QString buttonText;
};

// The rows of a grid, held by column: each cell is the number of a value in
// its column's table of distinct values, so what repeats down a column (an
// employee's name and descriptions on each of his rows, a date, a status, a
// number) is held once and a row costs four bytes a cell plus its own
// values. Values keep their type and nullness exactly; texts, numbers,
// dates and times are shared, other values (pictures, bytes) are kept per
// cell as they come (their data is implicitly shared anyway).
class GridRows {
public:
    GridRows() = default;
    explicit GridRows(int columns);
    GridRows(GridRows&&) noexcept;
    GridRows& operator=(GridRows&&) noexcept;
    ~GridRows();

    int columnCount() const { return int(m_columns.size()); }
    int rowCount() const { return m_rows; }
    void reserve(size_t rows);
    // Adds one row: missing cells are null, cells past the columns dropped.
    void append(const QVariantList& row);
    const QVariant& value(int row, int column) const;
    void setValue(int row, int column, const QVariant& value);
    QVariantList row(int row) const;
    // Row i becomes the former row order[i] (order holds every row once).
    void permute(const std::vector<size_t>& order);
    // More columns (null cells) or fewer.
    void setColumnCount(int columns);
    // Bytes held by the rows: cells, distinct values and their texts.
    qint64 bytes() const;

private:
    struct Column;
    std::vector<std::unique_ptr<Column>> m_columns;
    int m_rows = 0;
};

class GridModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum class RowKind { Group, Data, GroupFooter };
    // RowColoursRole: true for the cells painted in their row's colours.
    enum Roles { RowKindRole = Qt::UserRole + 1, SourceRowRole, LevelRole, RowColoursRole };

    explicit GridModel(QObject* parent = nullptr);
    ~GridModel() override;

    // New columns drop the grouping and the sort order.
    void setColumns(const QList<GridColumn>& columns);
    const QList<GridColumn>& columns() const { return m_columns; }
    int columnIndex(const QString& field) const;   // -1 when missing

    // Replaces the rows; each holds one value per column, in column order.
    void setRows(std::vector<QVariantList> rows);
    void setGridRows(GridRows rows);
    // The rows as held (bytes() tells what they cost).
    const GridRows& rows() const { return m_rows; }
    // Copies every row of an executed query; columns are matched to the
    // query's fields by name (case-insensitive), missing ones stay null.
    void loadFromQuery(QSqlQuery& query);
    // The same telling the rows copied so far (every few hundred); when
    // `progress` answers false the copy stops, the model keeps the rows it
    // had and the answer is false.
    bool loadFromQuery(QSqlQuery& query, const std::function<bool(int rows)>& progress);
    void clear();

    int sourceRowCount() const { return m_rows.rowCount(); }
    const QVariant& value(int sourceRow, int column) const;
    const QVariant& value(int sourceRow, const QString& field) const { return value(sourceRow, columnIndex(field)); }
    QString displayText(int sourceRow, int column) const;
    // The picture of an Image cell (decoded once; null without bytes).
    QPixmap picture(int sourceRow, int column) const;
    Qt::Alignment columnAlignment(int column) const;
    // Replaces one cell of a loaded row in place (a window's own check or
    // status column); the row keeps its place and the totals follow.
    void setValue(int sourceRow, int column, const QVariant& value);

    // Rows kept by the filter (all rows when none is set).
    void setFilter(std::function<bool(const QVariantList& row)> keep);
    void clearFilter() { setFilter(nullptr); }
    int visibleRowCount() const { return int(m_order.size()); }
    // The rows the filter keeps, in the order the sort shows them.
    const std::vector<int>& shownSourceRows() const { return m_order; }

    // Group columns, outermost first; groups are ordered by their value.
    void setGrouping(const QList<int>& columns);
    const QList<int>& grouping() const { return m_grouping; }

    // Sort inside the groups; column -1 keeps the loading order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    // Footer text of a column over the filtered rows ("" when none).
    QString footerText(int column) const;
    bool hasFooter() const;

    // Every line as the exports write it: all rows, every group expanded.
    struct Line {
        RowKind kind = RowKind::Data;
        int level = 0;          // group depth (0 outermost)
        QString groupText;      // Group: "Caption: value"
        QStringList cells;      // Data and GroupFooter: one text per column
    };
    // Visits the lines in display order; visible columns only when asked.
    void forEachLine(const std::function<void(const Line&)>& visit) const;
    QList<int> visibleColumns() const;

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    void footerChanged();
    // A value typed into an editable column (not stored).
    void cellEdited(int sourceRow, int column, const QVariant& value);

private:
    struct Node {
        RowKind kind = RowKind::Data;
        int parent = 0;          // node index; 0 is the invisible root
        int rowInParent = 0;
        int sourceRow = -1;      // Data
        int level = 0;
        int groupColumn = -1;    // Group
        int firstOrder = 0, lastOrder = 0;   // Group and GroupFooter: span in m_order
        std::vector<int> children;
    };

    void rebuild();
    QString summaryText(int column, Summary summary, int fromOrder, int toOrder) const;
    QString groupCaption(const Node& n) const;
    const Node& node(const QModelIndex& index) const;
    void visitNode(int nodeIndex, const std::function<void(const Line&)>& visit, const QList<int>& cols) const;

    QList<GridColumn> m_columns;
    GridRows m_rows;
    std::function<bool(const QVariantList&)> m_filter;
    QList<int> m_grouping;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    std::vector<int> m_order;    // filtered and sorted source rows
    std::vector<Node> m_nodes;   // m_nodes[0] is the root
    std::vector<int> m_nodoDeFila;   // the data node of each source row (0: none)
    std::vector<Qt::Alignment> m_alignments;
    mutable QHash<QString, QPixmap> m_pictures;   // "row:column" -> decoded Image cell
};

} // namespace tarvex::grid
