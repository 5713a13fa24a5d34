/*
 * Shows the rows of a GridModel in a QTreeView, with a delegate that paints button, picture and
 * check cells and bars that paint band captions and totals around the view. The bars keep no
 * geometry: each paint reads the section positions from the view's header, so whatever moves,
 * resizes or scrolls a section has to repaint them. New columns go to the model first and are then
 * laid out from the model's own list, with the widths given remembered so that a font change can
 * tell which ones were altered since. After a model reset the grouping look, the expansion and the
 * visibility of the bars are set again. Callers name rows by source row, which a search of the
 * tree turns back into an index.
 */
#include "platform/grid/gridview.h"

#include "platform/grid/groupbox.h"

#include <algorithm>

#include <QApplication>
#include <QHeaderView>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>

namespace tarvex::grid {

namespace {

// Left edge of a column in the coordinates of the grid widget.
int sectionX(QTreeView* view, QWidget* bar, int logical)
{
    // The viewport position already allows for horizontal scrolling. mapTo needs an ancestor of
    // the viewport, so the bar and the view must sit under the same parent. Taking off bar->x()
    // makes the result relative to the bar: a section at 120 scrolled by 50 is at 70 in the
    // viewport, and with the viewport 1 pixel inside the parent and the bar at 0 the answer is 71.
    const int inView = view->header()->sectionViewportPosition(logical);
    return view->viewport()->mapTo(bar->parentWidget(), QPoint(inView, 0)).x() - bar->x();
}

} // namespace

// Check-box cells (a check state and no text) put their box where the
// column's alignment says, as text cells do; the plain delegate would
// always draw it at the left edge.
// Picture cells draw their picture scaled into the cell, keeping its shape.
// Button cells are drawn as push buttons and signal their clicks.
class GridItemDelegate : public QStyledItemDelegate {
public:
    GridItemDelegate(GridModel* model, TarvexGrid* grid, QObject* parent)
        : QStyledItemDelegate(parent), m_model(model), m_grid(grid)
    {
    }
    int rowHeight = 0;   // 0: as the style sizes the rows

    // Null for group rows, group footers and columns out of range, so callers can use the answer
    // as their test. The pointer leads into the model's column list and must not be kept beyond
    // the call, since new columns replace that list.
    const GridColumn* botonDe(const QModelIndex& index) const
    {
        if (index.column() < 0 || index.column() >= m_model->columns().size()
            || index.data(GridModel::RowKindRole).toInt() != int(GridModel::RowKind::Data))
            return nullptr;
        const GridColumn& c = m_model->columns()[index.column()];
        return c.item == EditItem::Button ? &c : nullptr;
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        // The event type is tested first because the casts to QMouseEvent hold only for mouse
        // events. A release outside the cell does not count as a click, so a press can be
        // abandoned by dragging away. Returning true ends the handling here; other events go on to
        // the base delegate.
        if (event->type() == QEvent::MouseButtonRelease && botonDe(index)
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton
            && option.rect.contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
            emit m_grid->cellButtonClicked(index.data(GridModel::SourceRowRole).toInt(), index.column());
            return true;
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

    // Whether a shown column breaks its text onto two lines.
    bool dosLineas() const
    {
        // Hidden columns do not count, so a two-line column that is not shown leaves the rows at
        // their normal height.
        for (const GridColumn& c : m_model->columns())
            if (c.visible && c.twoLineText)
                return true;
        return false;
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // A fixed height wins over everything else. The two-line test asks about the whole grid
        // and not this cell, because the view has uniform row heights and takes the height of one
        // row for all. With a font height of 15 and a line spacing of 16 the row gets at least 15
        // + 16 + 4 = 35 pixels.
        if (rowHeight > 0)
            s.setHeight(rowHeight);
        else if (dosLineas())
            s.setHeight(std::max(s.height(), option.fontMetrics.height() + option.fontMetrics.lineSpacing() + 4));
        return s;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The kinds of cell are tried in turn: button, picture, check box without text, and last
        // the base delegate for the rest. Each special branch works on a copy of the option,
        // filled by initStyleOption, because the option passed in is const.
        if (const GridColumn* c = botonDe(index)) {
            QStyleOptionViewItem cell(option);
            initStyleOption(&cell, index);
            const QWidget* widget = cell.widget;
            QStyle* style = widget ? widget->style() : QApplication::style();
            QStyleOptionButton boton;
            boton.rect = option.rect.adjusted(1, 1, -1, -1);
            boton.text = cell.text.isEmpty() ? c->buttonText : cell.text;
            // Only the enabled flag is carried over from the cell, so selection, hover and focus
            // do not change the look of the button.
            boton.state = QStyle::State_Raised | (option.state & QStyle::State_Enabled);
            boton.palette = option.palette;
            boton.fontMetrics = option.fontMetrics;
            style->drawControl(QStyle::CE_PushButton, &boton, painter, widget);
            return;
        }
        const QVariant decoration = index.data(Qt::DecorationRole);
        // Only pixmaps are handled here; a decoration of another type, such as an icon, is left to
        // the later branches.
        if (decoration.typeId() == QMetaType::QPixmap) {
            QStyleOptionViewItem cell(option);
            initStyleOption(&cell, index);
            // The cell is drawn first without its decoration, which gives the background, the
            // selection and any text. The picture then goes on top; left in, the decoration would
            // be drawn a second time at the style's icon size.
            cell.features &= ~QStyleOptionViewItem::HasDecoration;
            cell.icon = QIcon();
            const QWidget* widget = cell.widget;
            QStyle* style = widget ? widget->style() : QApplication::style();
            style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
            const QPixmap px = decoration.value<QPixmap>();
            if (!px.isNull()) {
                const QRect area = option.rect.adjusted(2, 2, -2, -2);
                // The picture grows or shrinks to fit, less a margin of 2 pixels on each side. In
                // a cell of 84 x 24 the area is 80 x 20, so a picture of 200 x 100 is drawn at 40
                // x 20 in the centre.
                const QSize size = px.size().scaled(area.size(), Qt::KeepAspectRatio);
                painter->drawPixmap(QStyle::alignedRect(option.direction, Qt::AlignCenter, size, area), px);
            }
            return;
        }
        const QVariant check = index.data(Qt::CheckStateRole);
        if (!check.isValid() || !index.data(Qt::DisplayRole).toString().isEmpty()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        // The size of the box is measured while opt still carries its check indicator. The copy
        // drawn next loses that feature, so the style paints the cell without a box of its own at
        // the usual place.
        const QRect indicator = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, widget);

        QStyleOptionViewItem cell(opt);
        cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

        QStyleOptionViewItem box(opt);
        const Qt::Alignment h = opt.displayAlignment & Qt::AlignHorizontal_Mask;
        // Only the horizontal part of the column's alignment is used; the box is always centred
        // vertically. From left to right, a 13 pixel box aligned right in a 40 pixel cell starts
        // 27 pixels in.
        box.rect = QStyle::alignedRect(opt.direction, h | Qt::AlignVCenter, indicator.size(), opt.rect);
        box.state &= ~QStyle::State_HasFocus;
        // The primitive reads the on, off and no-change flags of the state, so the check value has
        // to be translated into one of them.
        switch (static_cast<Qt::CheckState>(check.toInt())) {
        case Qt::Unchecked: box.state |= QStyle::State_Off; break;
        case Qt::PartiallyChecked: box.state |= QStyle::State_NoChange; break;
        case Qt::Checked: box.state |= QStyle::State_On; break;
        }
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
    }

private:
    GridModel* m_model;
    TarvexGrid* m_grid;

protected:
    // Cells in their row's colours keep them on the selected row too.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base call fills the option from the index, so the adjustments must come after it. As
        // this is virtual, the base paint picks them up as well as the branches of paint above,
        // and all cells follow the same rules.
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(GridModel::RowColoursRole).toBool())
            option->state &= ~QStyle::State_Selected;
        if (index.column() >= 0 && index.column() < m_model->columns().size()
            && m_model->columns()[index.column()].twoLineText)
            option->features |= QStyleOptionViewItem::WrapText;
    }
};

// Column headers whose height a window may fix (designed grids have taller
// headers than the style's).
class GridHeaderView : public QHeaderView {
public:
    using QHeaderView::QHeaderView;
    int fixedHeight = 0;

    QSize sizeHint() const override
    {
        // Only the height is replaced; zero or less keeps the style's own.
        QSize s = QHeaderView::sizeHint();
        if (fixedHeight > 0)
            s.setHeight(fixedHeight);
        return s;
    }

    // The narrowest width that shows the caption of `logical` whole: its
    // widest line between the margins, and on the column the rows are sorted
    // by the room the style takes from the caption for the sort arrow.
    int anchoMinimo(int logical) const
    {
        // An empty caption gives 0, so the column's own width decides in the callers' std::max.
        // Otherwise, with lines of 40 and 55 pixels and a margin of 4, the answer is 55 + 8 + 4 =
        // 67. If the rows are sorted by this column and the header is 24 high, 12 + 8 more make
        // 87.
        const QString text = model() ? model()->headerData(logical, orientation()).toString() : QString();
        if (text.isEmpty())
            return 0;
        int linea = 0;
        for (const QString& l : text.split(QLatin1Char('\n')))
            linea = std::max(linea, fontMetrics().horizontalAdvance(l));
        const int margen = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
        int ancho = linea + 2 * margen + 4;
        if (isSortIndicatorShown() && sortIndicatorSection() == logical)
            ancho += sizeHint().height() / 2 + 2 * margen;
        return ancho;
    }
};

// Row of band captions over groups of adjacent columns.
class GridBandBar : public QWidget {
public:
    GridBandBar(QTreeView* view, GridModel* model, QWidget* parent) : QWidget(parent), m_view(view), m_model(model)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return QSize(100, fontMetrics().height() + 8); }
    // Decides whether the bar is shown at all; a band that only hidden columns carry does not
    // count.
    bool hasBands() const
    {
        for (const auto& c : m_model->columns())
            if (c.visible && !c.band.isEmpty())
                return true;
        return false;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QHeaderView* header = m_view->header();
        const auto& cols = m_model->columns();
        // Sections are walked in visual order, so the bands follow columns the user has moved.
        // Only neighbours are joined: columns with bands A, A, B, A give a piece for the first
        // two, one for B and another for the last A.
        int v = 0;
        while (v < header->count()) {
            const int logical = header->logicalIndex(v);
            if (header->isSectionHidden(logical)) {
                ++v;
                continue;
            }
            const QString band = logical < cols.size() ? cols[logical].band : QString();
            const int x = sectionX(m_view, this, logical);
            int width = header->sectionSize(logical);
            int next = v + 1;
            // Extends the piece over the following sections of the same band. Hidden ones are
            // stepped over without ending it or adding width: sections of 100, hidden and 80 in
            // one band make a piece of 180, and the walk goes on at v + 3.
            while (next < header->count()) {
                const int l = header->logicalIndex(next);
                if (header->isSectionHidden(l)) {
                    ++next;
                    continue;
                }
                // Without this test for an empty band, neighbouring columns that have none would
                // merge into one wide blank piece; each gets its own instead.
                if (band.isEmpty() || l >= cols.size() || cols[l].band != band)
                    break;
                width += header->sectionSize(l);
                ++next;
            }
            QStyleOptionHeader opt;
            opt.initFrom(this);
            opt.rect = QRect(x, 0, width, height());
            opt.text = band;
            opt.textAlignment = Qt::AlignCenter;
            opt.section = v;
            opt.position = QStyleOptionHeader::Middle;
            style()->drawControl(QStyle::CE_Header, &opt, &p, this);
            v = next;
        }
    }

private:
    QTreeView* m_view;
    GridModel* m_model;
};

// Totals under the rows, each under its column.
class GridFooterBar : public QWidget {
public:
    GridFooterBar(QTreeView* view, GridModel* model, QWidget* parent) : QWidget(parent), m_view(view), m_model(model)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return QSize(100, fontMetrics().height() + 10); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Window).darker(104));
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(0, 0, width(), 0);
        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        p.setPen(palette().color(QPalette::WindowText));
        QHeaderView* header = m_view->header();
        // Each total is placed by its own section, so the logical order will do here, unlike in
        // the band bar where neighbours matter.
        for (int logical = 0; logical < header->count(); ++logical) {
            if (header->isSectionHidden(logical))
                continue;
            const QString text = m_model->footerText(logical);
            if (text.isEmpty())
                continue;
            // Leaves 4 pixels free on each side: a section of 80 at x 100 gives a text area of 72
            // starting at 104.
            const QRect cell(sectionX(m_view, this, logical) + 4, 1, header->sectionSize(logical) - 8, height() - 2);
            Qt::Alignment a = m_model->columnAlignment(logical) & Qt::AlignHorizontal_Mask;
            p.drawText(cell, int(a | Qt::AlignVCenter), text);
        }
    }

private:
    QTreeView* m_view;
    GridModel* m_model;
};

TarvexGrid::TarvexGrid(QWidget* parent) : QWidget(parent), m_model(new GridModel(this)), m_view(new QTreeView(this))
{
    // The header must be replaced before anything connects to m_view->header(): the view deletes
    // the header it was built with, and the connections to it would go too.
    m_header = new GridHeaderView(Qt::Horizontal, m_view);
    m_view->setHeader(m_header);
    m_bands = new GridBandBar(m_view, m_model, this);
    m_footer = new GridFooterBar(m_view, m_model, this);
    m_groupBox = new GridGroupBox(m_model, m_header, this);
    m_groupBox->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_groupBox);
    layout->addWidget(m_bands);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_footer);

    m_view->setModel(m_model);
    m_delegate = new GridItemDelegate(m_model, this, m_view);
    m_view->setItemDelegate(m_delegate);
    // Lets the view measure one row instead of all of them, so the delegate's height must not
    // depend on the row.
    m_view->setUniformRowHeights(true);
    m_view->setAlternatingRowColors(true);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setAllColumnsShowFocus(true);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setTextElideMode(Qt::ElideRight);
    m_view->header()->setStretchLastSection(false);
    m_view->header()->setSectionsMovable(true);
    // Must come before sorting is enabled, because setSortingEnabled sorts at once by the section
    // the indicator shows. With -1 the model keeps its loading order.
    m_view->header()->setSortIndicator(-1, Qt::AscendingOrder);
    m_view->header()->setDefaultAlignment(Qt::AlignCenter);
    m_view->setSortingEnabled(true);

    // The column the rows are sorted by widens when the arrow would cut its caption.
    connect(m_header, &QHeaderView::sortIndicatorChanged, this, [this](int logical, Qt::SortOrder) {
        // The section is -1 when no column is sorted. The header has already stored the new sort
        // column when it signals, so anchoMinimo counts the room for the arrow. Columns are only
        // widened here, so one that is wide enough stays as it is.
        if (logical >= 0 && logical < m_header->count() && m_header->sectionSize(logical) < m_header->anchoMinimo(logical))
            m_header->resizeSection(logical, m_header->anchoMinimo(logical));
    });
    // Connected after setModel so that the view's own reset handling, connected there, runs first;
    // otherwise it would discard the spans and expansion that afterReset sets.
    connect(m_model, &QAbstractItemModel::modelReset, this, &TarvexGrid::afterReset);
    connect(m_model, &GridModel::footerChanged, m_footer, qOverload<>(&QWidget::update));
    auto repaintBars = [this] {
        m_bands->update();
        m_footer->update();
    };
    connect(m_view->header(), &QHeaderView::sectionResized, this, repaintBars);
    connect(m_view->header(), &QHeaderView::sectionMoved, this, repaintBars);
    // Scrolling moves the sections under the bars without any signal from the header, so the
    // scroll bar is watched too.
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaintBars);
    connect(m_view, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        const int row = index.data(GridModel::SourceRowRole).toInt();
        // Group rows and group footers have no source row to report, so a double click on them
        // signals nothing.
        if (index.data(GridModel::RowKindRole).toInt() == int(GridModel::RowKind::Data)) {
            emit rowDoubleClicked(row);
            emit cellDoubleClicked(row, index.column());
        }
    });
    // Has to follow setModel, which creates the selection model; giving the view another model
    // would replace it and drop this connection. A move onto a group row is signalled as -1.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { emit currentRowChanged(currentSourceRow()); });
    // No reset has happened yet, so the first state of the bars and the tree decoration is set by
    // hand.
    afterReset();
}

TarvexGrid::~TarvexGrid() = default;

void TarvexGrid::setGroupBoxVisible(bool visible) { m_groupBox->setVisible(visible); }

void TarvexGrid::setColumns(const QList<GridColumn>& columns)
{
    // The model comes first because applyColumnLayout reads the columns, captions and footers back
    // from it.
    m_model->setColumns(columns);
    applyColumnLayout();
    // Editable columns open their editor on a double click, a click on the
    // selected cell, F2 or a typed key.
    const bool editable = std::any_of(columns.begin(), columns.end(), [](const GridColumn& c) { return c.editable; });
    // Edit triggers belong to the whole view, so a single editable column turns them on for all;
    // an editor still opens only on cells whose model flags allow editing.
    m_view->setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                                           | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                                     : QAbstractItemView::NoEditTriggers);
}

void TarvexGrid::setHeaderHeight(int pixels)
{
    // The height is set before the columns are laid out because the room for the sort arrow is
    // worked out from it. Laying them out again also drops any widths the user has dragged.
    m_header->fixedHeight = pixels;
    m_header->updateGeometry();
    applyColumnLayout();
    m_view->doItemsLayout();
}

namespace {

// Searches depth first in display order and enters group rows only. The index found is in column
// 0; a source row that is not in the tree gives an invalid index. The cost grows with the number
// of rows, so avoid calling it for each row in a loop.
QModelIndex findSourceRow(const QAbstractItemModel& model, const QModelIndex& parent, int sourceRow)
{
    for (int r = 0; r < model.rowCount(parent); ++r) {
        const QModelIndex i = model.index(r, 0, parent);
        const int kind = i.data(GridModel::RowKindRole).toInt();
        if (kind == int(GridModel::RowKind::Data) && i.data(GridModel::SourceRowRole).toInt() == sourceRow)
            return i;
        if (kind == int(GridModel::RowKind::Group)) {
            const QModelIndex inner = findSourceRow(model, i, sourceRow);
            if (inner.isValid())
                return inner;
        }
    }
    return {};
}

} // namespace

void TarvexGrid::setRowHeight(int pixels)
{
    // Zero or less returns to the height worked out by the delegate. The new layout is needed
    // because the view keeps the row height it measured earlier.
    m_delegate->rowHeight = pixels;
    m_view->doItemsLayout();
}

void TarvexGrid::setMultiSelection(bool on)
{
    m_view->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

QList<int> TarvexGrid::selectedSourceRows() const
{
    QList<int> rows;
    // Group rows and footers can be part of a selection but stand for no source row, so they are
    // left out. The rows come in the order of the selection model, which need not be the order
    // shown.
    for (const QModelIndex& i : m_view->selectionModel()->selectedRows()) {
        if (i.data(GridModel::RowKindRole).toInt() != int(GridModel::RowKind::Data))
            continue;
        const int r = i.data(GridModel::SourceRowRole).toInt();
        if (!rows.contains(r))
            rows << r;
    }
    return rows;
}

void TarvexGrid::selectAllRows()
{
    // QTreeView ignores this in single selection mode, so setMultiSelection(true) has to come
    // first.
    m_view->selectAll();
}

bool TarvexGrid::selectSourceRow(int sourceRow)
{
    const QModelIndex i = findSourceRow(*m_model, QModelIndex(), sourceRow);
    if (!i.isValid())
        return false;
    // Adds the row to what is already selected and leaves the current row alone, so
    // currentRowChanged is not emitted; setCurrentSourceRow is the one that moves it.
    m_view->selectionModel()->select(i, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    return true;
}

void TarvexGrid::applyColumnLayout()
{
    const auto& cols = m_model->columns();
    // Remembers the width given to each column, which changeEvent compares with the actual one. A
    // column of width 100 whose caption needs 130 is set to 130.
    m_anchosAplicados.assign(size_t(cols.size()), 0);
    for (int i = 0; i < cols.size(); ++i) {
        // A column is never narrower than its caption.
        m_anchosAplicados[size_t(i)] = std::max(cols[i].width, m_header->anchoMinimo(i));
        m_view->setColumnWidth(i, m_anchosAplicados[size_t(i)]);
        m_view->setColumnHidden(i, !cols[i].visible);
    }
    m_bands->setVisible(m_bands->hasBands());
    m_footer->setVisible(m_model->hasFooter());
}

void TarvexGrid::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A grid built before its window took the main window's font measured
    // its captions in another font: the columns still as laid out are laid
    // out again; one the window or the user has sized keeps its width.
    if (event->type() != QEvent::FontChange)
        return;
    const auto& cols = m_model->columns();
    // The second bound covers columns that have not been laid out yet. A column given 130 that is
    // still 130 wide grows to 150 if the new font needs it; one dragged to 90 no longer matches
    // and is left alone.
    for (int i = 0; i < cols.size() && size_t(i) < m_anchosAplicados.size(); ++i)
        if (m_header->sectionSize(i) == m_anchosAplicados[size_t(i)]) {
            m_anchosAplicados[size_t(i)] = std::max(cols[i].width, m_header->anchoMinimo(i));
            m_header->resizeSection(i, m_anchosAplicados[size_t(i)]);
        }
}

void TarvexGrid::afterReset()
{
    // Without groups there is nothing to expand, so the room for the branch arrows is given up.
    m_view->setRootIsDecorated(!m_model->grouping().isEmpty());
    spanGroups(QModelIndex());
    if (m_expandOnLoad && !m_model->grouping().isEmpty())
        m_view->expandAll();
    // A reset may bring other columns, so whether there are bands or totals to show is decided
    // again.
    m_bands->setVisible(m_bands->hasBands());
    m_footer->setVisible(m_model->hasFooter());
    m_footer->update();
}

void TarvexGrid::spanGroups(const QModelIndex& parent)
{
    const int rows = m_model->rowCount(parent);
    if (rows == 0)
        return;
    // The children of a node are all groups or none is.
    if (m_model->index(0, 0, parent).data(GridModel::RowKindRole).toInt() != int(GridModel::RowKind::Group))
        return;
    // Spanning lets the text of a group run across all columns instead of being cut at the first.
    // The recursion handles nested groups and stops at the level whose children are data rows.
    for (int r = 0; r < rows; ++r) {
        m_view->setFirstColumnSpanned(r, parent, true);
        spanGroups(m_model->index(r, 0, parent));
    }
}

void TarvexGrid::expandAll()
{
    m_view->expandAll();
}

void TarvexGrid::collapseAll()
{
    m_view->collapseAll();
}

int TarvexGrid::currentSourceRow() const
{
    // Gives -1 when nothing is current and when the current row is a group or a group footer, so
    // callers must test for it before using the number.
    const QModelIndex i = m_view->currentIndex();
    if (!i.isValid() || i.data(GridModel::RowKindRole).toInt() != int(GridModel::RowKind::Data))
        return -1;
    return i.data(GridModel::SourceRowRole).toInt();
}


bool TarvexGrid::setCurrentSourceRow(int sourceRow)
{
    const QModelIndex i = findSourceRow(*m_model, QModelIndex(), sourceRow);
    if (!i.isValid())
        return false;
    // Making the row current leads to currentRowChanged if the row differs from the one before.
    // The scroll then brings it into view and opens any collapsed groups around it. A row that is
    // not in the tree changes nothing and returns false above.
    m_view->setCurrentIndex(i);
    m_view->scrollTo(i);
    return true;
}

} // namespace tarvex::grid
