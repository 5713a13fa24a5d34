// The picker dialog shown from a picker description.
#include "dialogs/ui/picker_dialog.h"

#include "core/logic/connection.h"
#include "platform/grid/gridview.h"
#include "platform/ui/seams.h"
#include "shared/textlog.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvex::dialogs {

namespace {

// Builds and runs a picker window from a PickerDef: its columns, search box, loading and placement
// all come from that description. creaSelector constructs the dialog, which may already load its
// rows, then places it and ties it to the opener. OpenData refills the grid from the search boxes,
// and pick hands the focused row to dispatchPick, which decides whether the dialog closes or stays
// open with a message. Column widths are worked out after each load and again whenever the grid's
// viewport is resized. placeDialog is a free function that other dialogs can use too.
grid::EditItem editItem(ColumnFormat format)
{
    switch (format) {
    case ColumnFormat::HoursMinutes: return grid::EditItem::Time;
    case ColumnFormat::Date: return grid::EditItem::Date;
    case ColumnFormat::DateTime: return grid::EditItem::DateTime;
    case ColumnFormat::Plain: break;
    }
    return grid::EditItem::None;
}

// Designed columns are as wide as their caption, text columns wider.
QList<grid::GridColumn> gridColumns(const PickerDef& def, const QFontMetrics& fm)
{
    QList<grid::GridColumn> cols;
    for (const PickerColumn& c : def.columns) {
        grid::GridColumn g(c.field, c.caption, editItem(c.format));
        if (def.designedColumns) {
            const bool text = c.field.startsWith(QLatin1String("Descripcion")) || c.field == QLatin1String("Nombre");
            // A caption 60 pixels wide gives a key column 90 and a text column 200; a caption of
            // 190 gives 220 in both cases. Without designed columns the width is left as
            // GridColumn sets it.
            g.width = std::max(fm.horizontalAdvance(c.caption) + 30, text ? 200 : 0);
        }
        g.visible = c.visible;
        g.backgroundRgb = c.backgroundRgb;
        g.textRgb = c.textRgb;
        cols.append(g);
    }
    return cols;
}

} // namespace

// The description is copied into m_def, so the caller's one need not outlive the dialog. The load
// comes last because OpenData uses the search boxes and the grid made before it.
PickerDialog::PickerDialog(core::CoreServices& services, const PickerDef& def, QWidget* parent)
    : QDialog(parent), m_services(services), m_def(def)
{
    setObjectName(def.windowClass);
    setWindowTitle(def.caption);
    auto* v = new QVBoxLayout(this);

    // Only the box the description asks for is created; the other pointers stay null, and OpenData
    // tests them before reading.
    if (def.searchBox == SearchBox::Nombre) {
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(def.searchLabel, this);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        m_nombre = new QLineEdit(this);
        m_nombre->setObjectName(QStringLiteral("edNombre"));
        m_search = new QPushButton(def.searchButton, this);
        // An auto-default button would also be clicked by Enter in the name box, and returnPressed
        // already loads the list, so one key press would load it twice.
        m_search->setAutoDefault(false);
        row->addWidget(label);
        row->addWidget(m_nombre, 1);
        row->addWidget(m_search);
        v->addLayout(row);
        connect(m_search, &QPushButton::clicked, this, [this] { OpenData(); });
        connect(m_nombre, &QLineEdit::returnPressed, this, [this] { OpenData(); });
    } else if (def.searchBox == SearchBox::Continente) {
        auto* row = new QHBoxLayout;
        m_continente = new QComboBox(this);
        m_continente->setObjectName(QStringLiteral("cbContinente"));
        m_continente->addItems(continentes());
        m_continente->setCurrentIndex(0);
        m_search = new QPushButton(QStringLiteral("Actualizar"), this);
        m_search->setAutoDefault(false);
        row->addWidget(m_continente, 1);
        row->addWidget(m_search);
        v->addLayout(row);
        // Changing the continent does not reload; the refresh button does.
        connect(m_search, &QPushButton::clicked, this, [this] { OpenData(); });
    }

    m_grid = new grid::TarvexGrid(this);
    m_grid->setObjectName(QStringLiteral("grdDatos"));
    const QList<grid::GridColumn> columns = gridColumns(def, m_grid->view()->header()->fontMetrics());
    m_grid->setColumns(columns);
    if (def.centredHeaders)
        m_grid->view()->header()->setDefaultAlignment(Qt::AlignCenter);
    v->addWidget(m_grid, 1);
    // The viewport, not the view, is watched because its width is the room the columns really
    // have.
    m_grid->view()->viewport()->installEventFilter(this);
    connect(m_grid, &grid::TarvexGrid::rowDoubleClicked, this, [this](int) { pick(); });

    int width = 480;
    // A starting width: 40 pixels for the frame and margins plus the visible columns, so columns
    // of 90 and 200 give 330. A load before the dialog is shown replaces it.
    if (def.designedColumns) {
        width = 40;
        for (const grid::GridColumn& c : columns)
            if (c.visible)
                width += c.width;
    }
    resize(std::min(width, 1200), 420);

    // The tests run in this order, so no query is tried without a connection, and only a failed
    // load is logged here.
    if (def.loadOnCreate && m_services.connection.ConnectDB() && !OpenData())
        logOpenFailure(m_def, m_services.log);
}

// Clears both references before setting one, so a pick can't reach an opener left from an earlier
// call. An option that viaFor does not know leaves both null.
void PickerDialog::setOpener(const QString& opcion, QObject* opener)
{
    Opcion = opcion;
    ptr_Form.clear();
    ptr_Frame.clear();
    const std::optional<Via> via = m_def.viaFor(opcion);
    if (!via)
        return;
    if (*via == Via::Form)
        ptr_Form = opener;
    else
        ptr_Frame = opener;
}

bool PickerDialog::OpenData()
{
    // Pickers that load on creation have connected in the constructor; the others connect here, at
    // each search.
    if (!m_def.loadOnCreate && !m_services.connection.ConnectDB()) {
        logOpenFailure(m_def, m_services.log);
        return false;
    }
    PickerSearch search;
    if (m_nombre)
        search.nombre = m_nombre->text();
    if (m_continente)
        search.continente = m_continente->currentIndex();
    bool ok = false;
    // The old rows are replaced whatever the outcome, so a failed search does not leave the
    // previous result on show.
    m_grid->model().setRows(loadPickerRows(m_services.connection.session(), m_def, m_services.state, search,
                                           m_services.log, &ok));
    {
        // Columns show their contents whole (designed columns never get
        // narrower than designed); the first list sizes the dialog to its
        // columns, within the screen.
        QTreeView* view = m_grid->view();
        int width = 40;
        for (int c = 0; c < m_grid->model().columnCount(); ++c) {
            const int antes = view->columnWidth(c);
            view->resizeColumnToContents(c);
            // A designed width is a minimum: a column of 200 whose contents need 150 goes back to
            // 200, while contents of 260 widen it to 260.
            if (m_def.designedColumns && view->columnWidth(c) < antes)
                view->setColumnWidth(c, antes);
            if (!view->isColumnHidden(c))
                width += view->columnWidth(c);
        }
        int maximo = 1100;
        // On a screen 1366 pixels wide the limit becomes 1326. The floor of 480 keeps the upper
        // bound from falling below the lower one, which std::clamp requires.
        if (const QScreen* pantalla = screen(); pantalla && m_def.designedColumns)
            maximo = std::max(480, pantalla->availableGeometry().width() - 40);
        // Once on screen the dialog keeps its size, so a new search does not undo a resize by the
        // user.
        if (!isVisible())
            resize(std::clamp(width, 480, maximo), height());
    }
    // Needed here as well as in eventFilter, since new contents change the column widths without
    // resizing the viewport.
    ocupaAncho();
    // Focuses the first row so that currentSourceRow has an answer; an empty list leaves no focus
    // and pick does nothing.
    if (m_grid->model().visibleRowCount() > 0)
        m_grid->view()->setCurrentIndex(m_grid->model().index(0, 0));
    return ok;
}

bool PickerDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid->view()->viewport() && event->type() == QEvent::Resize)
        ocupaAncho();
    // The event is passed on, not consumed, so the view still handles its own resize.
    return QDialog::eventFilter(watched, event);
}

void PickerDialog::ocupaAncho()
{
    // The name or description column takes the room the others leave: the
    // first Descripcion... (not a short one) or Nombre column, else the
    // widest column after the first (the key).
    QTreeView* view = m_grid->view();
    int nombre = -1;
    int masAncha = -1;
    int total = 0;
    // c indexes both the description and the model, so the loop stops at the shorter of the two.
    const int columnas = std::min(int(m_def.columns.size()), m_grid->model().columnCount());
    for (int c = 0; c < columnas; ++c) {
        if (view->isColumnHidden(c))
            continue;
        total += view->columnWidth(c);
        const QString& f = m_def.columns[c].field;
        const bool esNombre = (f.startsWith(QLatin1String("Descripcion")) && !f.endsWith(QLatin1String("Corta")))
            || f == QLatin1String("Nombre");
        if (nombre < 0 && esNombre)
            nombre = c;
        // The strict comparison keeps the leftmost of equally wide columns.
        if (c > 0 && (masAncha < 0 || view->columnWidth(c) > view->columnWidth(masAncha)))
            masAncha = c;
    }
    if (nombre < 0)
        nombre = masAncha;
    // Happens when no column but the first is visible and that one is not a name column.
    if (nombre < 0)
        return;
    // With a viewport of 460 and columns of 80, 200 and 60, the others take 140, so the 200 column
    // grows to 320. A column is only widened here, never narrowed; if the room is too small the
    // view scrolls.
    const int libre = view->viewport()->width() - (total - view->columnWidth(nombre));
    if (libre > view->columnWidth(nombre))
        view->setColumnWidth(nombre, libre);
}

void PickerDialog::pick()
{
    const int row = m_grid->currentSourceRow();
    if (row < 0)
        return;
    PickedRow picked;
    const grid::GridModel& model = m_grid->model();
    // Hidden columns are included, so the target can read fields the user does not see.
    for (int c = 0; c < int(m_def.columns.size()); ++c) {
        picked.fields.append(m_def.columns[c].field);
        picked.values.append(model.value(row, c));
    }
    picked.key = model.value(row, m_def.keyField);
    // data() gives null once the opener is destroyed, and dispatchPick gets both references with
    // the option to choose between them.
    const PickOutcome out = dispatchPick(m_def, Opcion, ptr_Form.data(), ptr_Frame.data(), picked);
    if (out.stayOpen) {
        m_services.boxes.show(this, core::kCaptionTarvex, out.message, ui::MsgIcon::Information);
        return;
    }
    accept();
}

void PickerDialog::place(QWidget* button)
{
    placeDialog(this, m_def.placement, button);
}

void placeDialog(QWidget* dialog, Placement placement, QWidget* button)
{
    switch (placement) {
    case Placement::BelowButton:
        // Without a button the dialog is not moved here; only the screen limits below apply.
        if (button)
            dialog->move(button->mapToGlobal(QPoint(1, button->height())));
        break;
    case Placement::ScreenCentre: {
        QScreen* screen = button ? button->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            // move() positions the window frame, so the frame's rectangle is the one to centre.
            QRect r = dialog->frameGeometry();
            r.moveCenter(screen->availableGeometry().center());
            dialog->move(r.topLeft());
        }
        break;
    }
    case Placement::MainWindowCentre: {
        QWidget* main = button ? button->window() : dialog->parentWidget();
        if (main) {
            QRect r = dialog->frameGeometry();
            r.moveCenter(main->frameGeometry().center());
            dialog->move(r.topLeft());
        }
        break;
    }
    }
    // Whatever the placement, the whole dialog stays on the screen it opens
    // on, so its buttons and last rows can be reached.
    QScreen* screen = button ? button->screen() : dialog->screen();
    if (!screen)
        return;
    const QRect pantalla = screen->availableGeometry();
    QRect r = dialog->frameGeometry();
    // Right and bottom are limited before left and top, so a dialog larger than the screen keeps
    // its top-left corner visible. For example, on a screen from 0 to 1919 a dialog 600 wide at
    // 1500 ends at 2099; it is moved to end at 1919 and starts at 1320.
    r.moveRight(std::min(r.right(), pantalla.right()));
    r.moveBottom(std::min(r.bottom(), pantalla.bottom()));
    r.moveLeft(std::max(r.left(), pantalla.left()));
    r.moveTop(std::max(r.top(), pantalla.top()));
    dialog->move(r.topLeft());
}

std::unique_ptr<PickerDialog> creaSelector(core::CoreServices& services, const PickerDef& def, const QString& opcion,
                                           QObject* opener, QWidget* button)
{
    auto dlg = std::make_unique<PickerDialog>(services, def, button ? button->window() : nullptr);
    // Placed after the constructor, so that centring and the screen limits use the size the first
    // load gave.
    dlg->place(button);
    dlg->setOpener(opcion, opener);
    return dlg;
}

std::unique_ptr<PickerDialog> creaSelector(core::CoreServices& services, const QString& windowClass,
                                           const QString& opcion, QObject* opener, QWidget* button)
{
    const PickerDef* def = pickerDef(windowClass);
    if (!def)
        return nullptr;
    return creaSelector(services, *def, opcion, opener, button);
}

int abrirSelector(core::CoreServices& services, const PickerDef& def, const QString& opcion, QObject* opener,
                  QWidget* button)
{
    std::unique_ptr<PickerDialog> dlg = creaSelector(services, def, opcion, opener, button);
    return dlg->exec();
}

int abrirSelector(core::CoreServices& services, const QString& windowClass, const QString& opcion, QObject* opener,
                  QWidget* button)
{
    std::unique_ptr<PickerDialog> dlg = creaSelector(services, windowClass, opcion, opener, button);
    // An unknown window class answers as if the user had cancelled.
    return dlg ? dlg->exec() : QDialog::Rejected;
}

} // namespace tarvex::dialogs
