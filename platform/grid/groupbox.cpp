/*
 * Turns a column header dragged upwards into an extra grouping level, and lists the current levels
 * as buttons that take one away again. The event filter on the header's viewport starts the drag
 * and puts the column index in its mime data; the drop handler reads it back and hands the model a
 * longer grouping list. The model holds the grouping, and the buttons are rebuilt from it at each
 * modelReset.
 */
#include "platform/grid/groupbox.h"

#include "platform/grid/gridmodel.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolButton>

namespace tarvex::grid {

GridGroupBox::GridGroupBox(GridModel* model, QHeaderView* header, QWidget* parent)
    : QWidget(parent), m_model(model), m_header(header), m_layout(new QHBoxLayout(this)),
      m_hint(new QLabel(QStringLiteral("Arrastre aquí el encabezado de una columna para agrupar por ella"), this))
{
    setObjectName(QStringLiteral("grupoColumnas"));
    setAcceptDrops(true);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Mid);
    m_layout->setContentsMargins(6, 3, 6, 3);
    m_layout->setSpacing(4);
    m_hint->setForegroundRole(QPalette::Light);
    m_layout->addWidget(m_hint);
    m_layout->addStretch(1);
    m_viewport = m_header->viewport();
    m_viewport->installEventFilter(this);
    connect(m_model, &QAbstractItemModel::modelReset, this, &GridGroupBox::refresh);
    refresh();
}

QString GridGroupBox::mimeType() { return QStringLiteral("application/x-tarvex-grid-column"); }

QMimeData* GridGroupBox::columnMime(int column)
{
    auto* mime = new QMimeData;
    mime->setData(mimeType(), QByteArray::number(column));
    return mime;
}

void GridGroupBox::addGroupColumn(int column)
{
    QList<int> g = m_model->grouping();
    // The index may come from a drop, so it is checked here against the model's columns.
    if (column < 0 || column >= m_model->columns().size() || g.contains(column))
        return;
    g << column;
    m_model->setGrouping(g);
}

void GridGroupBox::removeGroupColumn(int column)
{
    QList<int> g = m_model->grouping();
    g.removeAll(column);
    m_model->setGrouping(g);
}

void GridGroupBox::refresh()
{
    // Old buttons go by deleteLater because this can run inside the clicked signal of one of them,
    // which a plain delete would destroy under its own handler. Until the event loop removes them
    // they are still in the layout; the new ones are inserted from index 0, in front of them.
    for (QToolButton* b : findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        b->deleteLater();
    const QList<int> g = m_model->grouping();
    m_hint->setVisible(g.isEmpty());
    int at = 0;
    for (int column : g) {
        auto* b = new QToolButton(this);
        b->setText(m_model->columns().value(column).caption.trimmed() + QStringLiteral("  ×"));
        b->setToolTip(QStringLiteral("Quitar la agrupación"));
        connect(b, &QToolButton::clicked, this, [this, column] { removeGroupColumn(column); });
        m_layout->insertWidget(at++, b);
    }
}

void GridGroupBox::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(mimeType()))
        event->acceptProposedAction();
}

void GridGroupBox::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasFormat(mimeType()))
        return;
    bool ok = false;
    const int column = event->mimeData()->data(mimeType()).toInt(&ok);
    if (ok) {
        addGroupColumn(column);
        event->acceptProposedAction();
    }
}

// A header dragged upwards out of the header row starts a drag of its
// column; sideways it keeps moving the column as before.
bool GridGroupBox::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_viewport || watched != m_viewport.data())
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        auto* e = static_cast<QMouseEvent*>(event);
        m_pressPos = e->position().toPoint();
        // -1 for another button or a spot with no section, which keeps the move branch from
        // starting a drag.
        m_pressColumn = e->button() == Qt::LeftButton ? m_header->logicalIndexAt(m_pressPos) : -1;
    } else if (event->type() == QEvent::MouseMove && m_pressColumn >= 0 && isVisible()) {
        auto* e = static_cast<QMouseEvent*>(event);
        // y counts down from the viewport's top edge, so it is negative above it: with a drag
        // distance of 10, y = -11 starts the drag and y = -10 does not.
        if ((e->buttons() & Qt::LeftButton) && e->position().y() < -QApplication::startDragDistance()) {
            // Copied and cleared first, since the release sent below passes through this filter
            // again and exec handles events until the drop.
            const int column = m_pressColumn;
            m_pressColumn = -1;
            // End the header's own press first, so it does not keep moving
            // the section after the drag.
            QMouseEvent release(QEvent::MouseButtonRelease, m_pressPos, m_viewport->mapToGlobal(m_pressPos),
                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(m_viewport, &release);
            auto* drag = new QDrag(m_header);
            drag->setMimeData(columnMime(column));
            drag->exec(Qt::CopyAction);
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        m_pressColumn = -1;
    }
    return false;
}

} // namespace tarvex::grid
