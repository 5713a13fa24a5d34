/*
 * Lays a report definition out as a grid between a refresh bar and an export bar, and has the
 * report object fill the grid's model. The definition is kept in m_report, and captions, columns,
 * grouping and hints are read back from there. The constructor asks for no rows: FormCreate makes
 * the first read, and btnRefreshClick makes later ones with a range check and messages. A reset of
 * the model or a change of current row recomputes the navigator text. The exports work on the grid
 * and the definition's export title.
 */
#include "dialogs/gridreport/ui/grid_report_window.h"

#include "core/logic/connection.h"
#include "core/logic/rango_fechas.h"
#include "platform/grid/gridview.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/seams.h"
#include "shared/textlog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

// Stands outside the namespace because Q_INIT_RESOURCE declares the function it calls; inside a
// namespace that declaration would name a different function and the link would fail.
static void initGridReportIcons()
{
    Q_INIT_RESOURCE(icons);
}

namespace tarvex::gridreport {

namespace {

QToolButton* boton(QWidget* parent, const char* name, const QString& icon, const QString& text, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(ui::icono(icon));
    b->setIconSize(QSize(24, 24));
    b->setText(text);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    return b;
}

} // namespace

GridReportWindow::GridReportWindow(GridReportDef def, core::CoreServices& services, QWidget* parent)
    : QWidget(parent), m_services(services), m_report(std::move(def), services.connection, services.log)
{
    initGridReportIcons();
    // def was moved from in the initialiser list, so from here on the definition is read through
    // m_report.
    const GridReportDef& d = m_report.def();
    setObjectName(d.windowClass);
    setWindowTitle(d.caption);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    auto* pnlTop = new QWidget(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    m_top = new QHBoxLayout(pnlTop);
    m_top->setContentsMargins(6, 4, 6, 4);
    btnRefresh = boton(pnlTop, "btnRefresh", QStringLiteral("view-refresh"), QStringLiteral("Actualizar"),
                       QStringLiteral("Actualizar"));
    m_top->addWidget(btnRefresh);
    // The button is item 0 and this stretch item 1. A filter inserted at index 1 pushes the
    // stretch along and stays packed at the left; a widget appended later lands at the right edge.
    m_top->addStretch(1);
    v->addWidget(pnlTop);

    gcRegistros = new grid::TarvexGrid(this);
    gcRegistros->setObjectName(QStringLiteral("gcRegistros"));
    gcRegistros->setColumns(d.columns);
    gcRegistros->setGrouping(groupingColumns(d));
    gcRegistros->setHeaderHeight(d.headerHeight);
    v->addWidget(gcRegistros, 1);

    auto* pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    auto* bottom = m_bottom = new QHBoxLayout(pnlBottom);
    bottom->setContentsMargins(6, 4, 6, 4);
    lblNavegador = new QLabel(pnlBottom);
    lblNavegador->setObjectName(QStringLiteral("lblNavegador"));
    bottom->addWidget(lblNavegador);
    bottom->addStretch(1);
    btnExportaExcel = boton(pnlBottom, "btnExportaExcel", QStringLiteral("x-office-spreadsheet"), QStringLiteral("Excel"),
                            d.exportHint + QStringLiteral("Excel"));
    btnExportaXML = boton(pnlBottom, "btnExportaXML", QStringLiteral("x-office-document"), QStringLiteral("XML"),
                          d.exportHint + QStringLiteral("XML"));
    btnExportaTXT = boton(pnlBottom, "btnExportaTXT", QStringLiteral("accessories-text-editor"), QStringLiteral("TXT"),
                          d.exportHint + QStringLiteral("TXT"));
    btnExportaHTML = boton(pnlBottom, "btnExportaHTML", QStringLiteral("applications-office"), QStringLiteral("HTML"),
                           d.exportHint + QStringLiteral("HTML"));
    for (QToolButton* b : {btnExportaExcel, btnExportaXML, btnExportaTXT, btnExportaHTML})
        bottom->addWidget(b);
    v->addWidget(pnlBottom);

    // btnRefreshClick is virtual, and a pointer to it dispatches on the object, so the click runs
    // a derived class's override.
    connect(btnRefresh, &QToolButton::clicked, this, &GridReportWindow::btnRefreshClick);
    connect(btnExportaExcel, &QToolButton::clicked, this, [this] { btnExportaExcelClick(); });
    connect(btnExportaXML, &QToolButton::clicked, this, [this] { btnExportaXMLClick(); });
    connect(btnExportaTXT, &QToolButton::clicked, this, [this] { btnExportaTXTClick(); });
    connect(btnExportaHTML, &QToolButton::clicked, this, [this] { btnExportaHTMLClick(); });
    connect(&gcRegistros->model(), &QAbstractItemModel::modelReset, this, &GridReportWindow::actualizaNavegador);
    connect(gcRegistros, &grid::TarvexGrid::currentRowChanged, this, &GridReportWindow::actualizaNavegador);
    // Fills the label once by hand, since it must not stay blank until one of the two signals
    // fires.
    actualizaNavegador();
    resize(900, 520);
}

// Must run after the whole object is built: derived constructors set the report's conditions after
// this base is done, so a read in the base constructor would miss them. The result is dropped, so
// an opening read that fails or finds nothing shows no message from here.
void GridReportWindow::FormCreate()
{
    m_report.refresh(gcRegistros->model());
}

void GridReportWindow::btnRefreshClick()
{
    // A non-empty text is the refusal and is shown as it is; returning here leaves the rows
    // already in the grid.
    if (const QString m = m_report.rangoRefusado(); !m.isEmpty()) {
        m_services.boxes.show(this, core::kCaptionTarvex, m, ui::MsgIcon::None);
        return;
    }
    // The count is looked at after the refresh, and just when it succeeded: a failed read must not
    // be reported as a report without rows.
    if (m_report.refresh(gcRegistros->model()) && gcRegistros->model().sourceRowCount() == 0)
        m_services.boxes.show(this, core::kCaptionTarvex, core::kNoHayRegistros, ui::MsgIcon::None);
}

grid::ExportEnv GridReportWindow::exportEnv()
{
    return grid::ExportEnv{m_services.log.programFolder(), &m_services.dialogs, &m_services.boxes, &m_services.shell,
                           this};
}

// Like the other three exports, it hands over the grid, the title and the environment but not the
// report, so it makes no new read of its own through m_report.
grid::ExportResult GridReportWindow::btnExportaExcelClick()
{
    return grid::ExportaXLS(*gcRegistros, m_report.def().exportTitle, exportEnv());
}

grid::ExportResult GridReportWindow::btnExportaXMLClick()
{
    return grid::ExportaXML(*gcRegistros, m_report.def().exportTitle, exportEnv());
}

grid::ExportResult GridReportWindow::btnExportaTXTClick()
{
    return grid::ExportaTXT(*gcRegistros, m_report.def().exportTitle, exportEnv());
}

grid::ExportResult GridReportWindow::btnExportaHTMLClick()
{
    return grid::ExportaHTML(*gcRegistros, m_report.def().exportTitle, exportEnv());
}

// The focused data row's place among the rows as shown, and their count.
void GridReportWindow::actualizaNavegador()
{
    const grid::GridModel& model = gcRegistros->model();
    const QModelIndex current = gcRegistros->view()->currentIndex();
    int index = 0;
    if (current.isValid() && gcRegistros->currentSourceRow() >= 0) {
        // walk compares column 0 indexes, and an index in another column of the same row would not
        // be equal to any of them.
        const QModelIndex target = current.siblingAtColumn(0);
        int seen = 0;
        // Goes depth first: data rows are counted, rows of another kind are entered. seen is
        // shared by all levels, so counting runs on across groups: with groups of 3 and 2 rows,
        // the second row of the second group gives 5. Returning true ends the loops of the outer
        // levels too. Without a current data row index stays 0.
        std::function<bool(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
            for (int r = 0; r < model.rowCount(parent); ++r) {
                const QModelIndex i = model.index(r, 0, parent);
                if (i.data(grid::GridModel::RowKindRole).toInt() == int(grid::GridModel::RowKind::Data)) {
                    ++seen;
                    if (i == target) {
                        index = seen;
                        return true;
                    }
                } else if (walk(i)) {
                    return true;
                }
            }
            return false;
        };
        walk(QModelIndex());
    }
    lblNavegador->setText(QStringLiteral("%1 de %2").arg(index).arg(model.visibleRowCount()));
}

GridReportWindow* abreGridReport(const GridReportDef& def, core::CoreServices& services, QWidget* parent)
{
    auto* w = new GridReportWindow(def, services, parent);
    // The constructor took its own copy of def, so the caller may pass a temporary.
    w->FormCreate();
    return w;
}

} // namespace tarvex::gridreport
