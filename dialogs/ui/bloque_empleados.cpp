// The block windows' employee grid.
#include "dialogs/ui/bloque_empleados.h"

#include <QHeaderView>
#include <QTreeView>

namespace tarvex::dialogs {

// The column order is a contract with the two functions below: "Sel" must stay at index 0, where
// conectaSel looks for clicks, and "StatusFila" at index 1, where llenaBloque looks for it.
void configuraBloque(grid::TarvexGrid* grid, int anchoSel, bool conStatus, const QList<ColumnaBloque>& columnas)
{
    QList<grid::GridColumn> cols;
    grid::GridColumn sel(QStringLiteral("Sel"), QStringLiteral("Sel"), grid::EditItem::CheckBox);
    sel.width = anchoSel;
    cols << sel;
    if (conStatus) {
        grid::GridColumn status(QStringLiteral("StatusFila"), QStringLiteral("Status"), grid::EditItem::Label);
        status.width = 60;
        cols << status;
    }
    for (const ColumnaBloque& c : columnas) {
        grid::GridColumn g(c.field, c.caption);
        g.width = c.width;
        cols << g;
    }
    grid->setColumns(cols);
    grid->view()->setSortingEnabled(false);
    grid->view()->header()->setSectionsClickable(false);
}

void llenaBloque(grid::TarvexGrid* grid, const std::vector<QVariantList>& filas, const std::vector<bool>& sel,
                 const std::vector<QString>* status)
{
    // The layout is read from the model, so configuraBloque must have run first; a `status` passed
    // to a grid without that column is ignored.
    const bool conStatus = grid->model().columnIndex(QStringLiteral("StatusFila")) == 1;
    std::vector<QVariantList> rows;
    rows.reserve(filas.size());
    for (size_t i = 0; i < filas.size(); ++i) {
        // A `sel` shorter than `filas` leaves the remaining rows unchecked, and a short `status`
        // leaves their text empty.
        QVariantList r{QVariant(i < sel.size() && sel[i])};
        if (conStatus)
            r << (status && i < status->size() ? (*status)[i] : QString());
        // Appending a list to a list adds its elements one by one: a row of 3 values becomes 5
        // cells with check and status.
        r << filas[i];
        rows.push_back(r);
    }
    // Read before the rows are replaced, then restored by position and not by key.
    const int current = grid->currentSourceRow();
    grid->model().setRows(std::move(rows));
    if (current >= 0)
        grid->setCurrentSourceRow(current);
}

void conectaSel(grid::TarvexGrid* grid, QObject* context, std::function<void(int row)> toggle)
{
    QObject::connect(grid->view(), &QAbstractItemView::clicked, context, [toggle](const QModelIndex& index) {
        if (index.column() != 0)
            return;
        // The source row is the index into the `filas` last shown, which is what `toggle` expects.
        const QVariant row = index.data(grid::GridModel::SourceRowRole);
        if (row.isValid())
            toggle(row.toInt());
    });
}

} // namespace tarvex::dialogs
