#pragma once
// The grid-report family: read-only listings that run one query, show its
// rows in designed grid columns, re-run it on request and export the grid.
// A member is a GridReportDef; GridReport reads its rows into an in-memory
// GridModel (no widgets, no cursor left open), so the read is tested
// headless and the window (ui/grid_report_window.h) only shows the model.
#include "platform/grid/gridmodel.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <utility>

namespace tarvex {
class TextLog;
namespace db {
class Session;
}
namespace core {
class SharedConnection;
class Condiciones;
}
} // namespace tarvex

namespace tarvex::gridreport {

// What a member is: its window, texts, statement and designed columns.
struct GridReportDef {
    QString windowClass;         // "TfraReportePuestos": one instance per class
    QString caption;             // window caption
    QString area;                // text-log area of a failed read
    QString exportTitle;         // title of the four export dialogs
    QString statement;           // fixed text "Select ... From ... Join ...", no Where
    QString order;               // "Order By ...", appended last
    // Bound to result columns by name (GridColumn::field); a column whose
    // name the statement does not return stays empty. Hidden columns
    // (visible = false) carry values the grid uses (colours, groups); they
    // come after the shown ones, since the group rows are drawn from the
    // first column.
    QList<grid::GridColumn> columns;
    QStringList grouping;        // fields whose columns group the rows, outermost first
    int headerHeight = 36;       // pixels of the column headers
    QString exportHint = QStringLiteral("Exporta ");   // "Exporta a " in some members
};

// A designed column of a member: field, caption, width and item.
grid::GridColumn column(const char* field, const QString& caption, int width,
                        grid::EditItem item = grid::EditItem::None);
// A column the grid keeps but does not show (colours, group values).
grid::GridColumn hiddenColumn(const char* field, const QString& caption = QString());

// The optional conditions of a member with filters: fixed fragments joined
// with "And" after "Where", and the values of their parameters. A member
// uses either named parameters or "?" placeholders (values with an empty
// name, bound in order), never both.
struct Conditions {
    QStringList where;                              // "A.Fecha Between :Ini And :Fin"
    QList<std::pair<QString, QVariant>> values;     // {":Ini", QDate(...)}

    // Adds conditions built with "?" placeholders (the user's restriction).
    void add(const core::Condiciones& conditions);
};

// The member's fixed text, then its conditions, then its order.
QString buildStatement(const GridReportDef& def, const Conditions& conditions = {});

// The column indexes of def.grouping (fields the columns lack are skipped).
QList<int> groupingColumns(const GridReportDef& def);

// Reads every row of the member's statement into `model` (whose columns are
// the member's). On failure the model is emptied, one text-log line is
// written (area, "Error al leer la tabla", the engine's message) and the
// answer is false; nothing is shown.
bool OpenDataRegistros(db::Session& session, const TextLog& log, const GridReportDef& def,
                       const Conditions& conditions, grid::GridModel& model);
// The same telling the rows read so far; when `progress` answers false the
// read stops, the model keeps its rows, nothing is logged and *stopped is
// set (the answer is false).
bool OpenDataRegistros(db::Session& session, const TextLog& log, const GridReportDef& def,
                       const Conditions& conditions, grid::GridModel& model,
                       const std::function<bool(int rows)>& progress, bool* stopped);

// One member's reading: on opening and on each refresh the shared
// connection is checked (ConnectDB, which reports its own failure) and the
// rows are read again. Without a connection the grid is left empty.
class GridReport {
public:
    GridReport(GridReportDef def, core::SharedConnection& connection, const TextLog& log);

    const GridReportDef& def() const { return m_def; }
    // Gives the model the member's columns and grouping.
    void setUp(grid::GridModel& model) const;
    // FormCreate and btnRefreshClick: ConnectDB, then OpenDataRegistros. A
    // reversed range (rangoRefusado) reads nothing and leaves the model.
    bool refresh(grid::GridModel& model);
    // The message refusing the member's from/to range as it stands (empty
    // when it has none or it can be read).
    QString rangoRefusado() const;

    // Members with filters give their conditions here (read at each refresh).
    std::function<Conditions()> conditions;
    // Members with a from/to range give its two dates here.
    std::function<std::pair<QDate, QDate>()> rango;

private:
    GridReportDef m_def;
    core::SharedConnection& m_connection;
    const TextLog& m_log;
};

} // namespace tarvex::gridreport
