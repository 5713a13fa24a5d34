#pragma once
// A grid model as lines of text: the visible captions joined by tabs, then
// one line per group row (its text) or data row (its cells joined by tabs),
// in the order the grid shows them. A line feed or carriage return inside a
// cell prints as \n or \r, so each row stays on one line.
#include "platform/grid/gridmodel.h"

#include <QString>
#include <QStringList>

namespace tarvex::dev {

inline QString textoDeGrid(const grid::GridModel& model)
{
    QStringList head;
    for (int c : model.visibleColumns())
        head << model.columns()[c].caption;
    QString out = head.join(QLatin1Char('\t')) + QLatin1Char('\n');
    model.forEachLine([&](const grid::GridModel::Line& line) {
        QString texto = line.kind == grid::GridModel::RowKind::Group ? line.groupText : line.cells.join(QLatin1Char('\t'));
        texto.replace(QLatin1Char('\n'), QStringLiteral("\\n")).replace(QLatin1Char('\r'), QStringLiteral("\\r"));
        out += texto + QLatin1Char('\n');
    });
    return out;
}

} // namespace tarvex::dev
