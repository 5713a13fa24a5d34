#pragma once
// The data grid widget: a tree view over a GridModel with an optional band
// row above the column headers and a footer row of totals below the rows.
// Clicking a header sorts; group rows span the grid and fold.
#include "platform/grid/gridmodel.h"

#include <QWidget>
#include <vector>

class QTreeView;

namespace tarvex::grid {

class GridBandBar;
class GridFooterBar;
class GridGroupBox;
class GridHeaderView;
class GridItemDelegate;

class TarvexGrid : public QWidget {
    Q_OBJECT
public:
    explicit TarvexGrid(QWidget* parent = nullptr);
    ~TarvexGrid() override;

    GridModel& model() { return *m_model; }
    const GridModel& model() const { return *m_model; }
    QTreeView* view() const { return m_view; }

    // Sets the model's columns and applies their widths and visibility.
    void setColumns(const QList<GridColumn>& columns);
    void setGrouping(const QList<int>& columns) { m_model->setGrouping(columns); }
    // Height of the column headers in pixels (0: as the style sizes them).
    void setHeaderHeight(int pixels);

    // Height of every row in pixels (0: as the style sizes them); grids
    // with picture columns make their rows tall enough to show them.
    void setRowHeight(int pixels);

    // Several rows at once (Ctrl and Shift clicks).
    void setMultiSelection(bool on);
    // The selected data rows, in the order they were selected.
    QList<int> selectedSourceRows() const;
    void selectAllRows();
    // Adds a data row to the selection; false when no shown row holds it.
    bool selectSourceRow(int sourceRow);

    // The group box over the headers: the user drags a header into it to
    // group the rows by that column (hidden unless a window asks for it).
    void setGroupBoxVisible(bool visible);
    GridGroupBox* groupBox() const { return m_groupBox; }

    // Groups are expanded after every reload or resort unless this is off.
    void setExpandGroupsOnLoad(bool expand) { m_expandOnLoad = expand; }
    void expandAll();
    void collapseAll();

    // The data row under the cursor (-1 on a group row or with no rows).
    int currentSourceRow() const;
    // Puts the cursor on a data row, wherever sorting or grouping placed it;
    // false when no shown row holds it.
    bool setCurrentSourceRow(int sourceRow);

signals:
    void rowDoubleClicked(int sourceRow);
    // The same double click with the grid column (index in columns()) of the cell.
    void cellDoubleClicked(int sourceRow, int column);
    void currentRowChanged(int sourceRow);
    // A click on the cell button of a data row (columns of item Button).
    void cellButtonClicked(int sourceRow, int column);

protected:
    void changeEvent(QEvent* event) override;

private:
    void afterReset();
    void applyColumnLayout();
    void spanGroups(const QModelIndex& parent);

    GridModel* m_model;
    QTreeView* m_view;
    GridHeaderView* m_header;
    GridBandBar* m_bands;
    GridFooterBar* m_footer;
    GridGroupBox* m_groupBox;
    GridItemDelegate* m_delegate = nullptr;
    bool m_expandOnLoad = true;
    std::vector<int> m_anchosAplicados;   // the width the column layout gave each column
};

} // namespace tarvex::grid
