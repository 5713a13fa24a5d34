#pragma once
// The employee grid of the block windows (vacations, vacation-rule
// assignment): a first "Sel" check column toggled by a click on its cell, an
// optional "Status" column for per-row results, then the list's columns.
#include "platform/grid/gridview.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>
#include <utility>
#include <vector>

namespace tarvex::dialogs {

struct ColumnaBloque {
    QString field;
    QString caption;
    int width = 100;
};

// Sets the grid's columns: "Sel" (width anchoSel), "Status" (60) when asked,
// then `columnas`; sorting is off so rows keep the list's order.
void configuraBloque(grid::TarvexGrid* grid, int anchoSel, bool conStatus, const QList<ColumnaBloque>& columnas);

// Shows the rows with their checks (and statuses when the grid has the column).
void llenaBloque(grid::TarvexGrid* grid, const std::vector<QVariantList>& filas, const std::vector<bool>& sel,
                 const std::vector<QString>* status = nullptr);

// A click on a "Sel" cell calls `toggle` with the row as listed.
void conectaSel(grid::TarvexGrid* grid, QObject* context, std::function<void(int row)> toggle);

} // namespace tarvex::dialogs
