// The keyed catalogue window base and its widgets.
#include "dialogs/catalogue/ui/catalogue_window.h"

#include "core/logic/connection.h"
#include "core/logic/login_state.h"
#include "core/logic/services.h"
#include "platform/grid/exports.h"
#include "platform/grid/gridview.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/number_box.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <limits>

// Shows a CatalogueController as a list grid beside a record panel and passes the user's actions
// to it. A button or Enter in the key edit first copies the widgets into the controller with
// leePanel() and then calls the controller, which answers with signals that refill the list, move
// the focus or show the panel again. The flag m_editing is raised while the window itself changes
// the grid, so that those row changes are not taken for a selection by the user. The controller
// must exist before the widgets, which are built from its description, and abrir() comes last. The
// edits are kept by field index.
static void initCatalogueIcons()
{
    // The macro declares a function at the place where it is used, so it must stand outside any
    // namespace; inside one, the link would fail. The explicit call matters when the resources sit
    // in a static library, where the linker may otherwise drop them.
    Q_INIT_RESOURCE(icons);
}

namespace tarvex::catalogue {

namespace {

// Enter (and the keypad's Enter) in an edit.
class EnterFilter : public QObject {
public:
    EnterFilter(QObject* parent, std::function<void()> onEnter) : QObject(parent), m_onEnter(std::move(onEnter)) {}

protected:
    // The filter sees the key before the edit does, so the handler runs even when a validator
    // would keep QLineEdit from emitting returnPressed.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_onEnter();
                // Consumes the key, so that Enter does not go on to the edit or to a dialog's
                // default button.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onEnter;
};

// A null value converts to 0 and is shown as a formatted zero. The trim drops outer spaces, which
// a format that groups with spaces can leave.
QString textoDinero(const QVariant& v, const QString& format)
{
    return grid::formatNumber(v.toDouble(), format).trimmed();
}

// Accepts a comma or a point as the decimal mark: "1 234,5" becomes "1234.5" and then 1234.5,
// whatever the system locale. Empty or unreadable text gives 0.
double leeDinero(const QString& text)
{
    QString t = text;
    t.remove(QLatin1Char(' '));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t.toDouble();
}

} // namespace

QToolButton* botonPanel(QWidget* parent, const QString& name, const QString& hint, const QString& icon)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setText(hint);
    b->setIcon(ui::icono(icon));
    b->setIconSize(QSize(32, 32));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setMinimumWidth(72);
    return b;
}

// The edit owns the filter, so both go together. A second call on the same edit adds a filter that
// runs first and consumes Enter, which silences the earlier handler.
void installEnterHandler(QWidget* edit, std::function<void()> onEnter)
{
    edit->installEventFilter(new EnterFilter(edit, std::move(onEnter)));
}

// The lambdas hold `services` by reference, so it must outlive the controller that receives this
// environment. The session is fetched once, here.
CatalogueEnv catalogueEnv(core::CoreServices& services, QWidget* owner)
{
    return CatalogueEnv{services.connection.session(), services.audit, services.log, services.boxes,
                        [&services] { return services.connection.ConnectDB(); },
                        [&services](const QString& text) {
                            // Tested at each call, so the status callback may be set after the
                            // window is built.
                            if (services.status)
                                services.status(0, text);
                        },
                        owner};
}

CatalogueWindow::CatalogueWindow(core::CoreServices& services, const CatalogueDef& def, QWidget* parent)
    : CatalogueWindow(services, def,
                      [def](CatalogueEnv env) { return std::make_unique<CatalogueController>(def, std::move(env)); },
                      parent)
{
    // Only this constructor opens by itself. A subclass calls abrir() from its own constructor,
    // once its widgets exist; called from the base constructor, muestraPanel() would not reach the
    // override.
    abrir();
}

CatalogueWindow::CatalogueWindow(core::CoreServices& services, const CatalogueDef& def, const ControllerFactory& make,
                                 QWidget* parent)
    : QWidget(parent), m_services(services)
{
    initCatalogueIcons();
    setObjectName(def.windowClass);
    setWindowTitle(def.caption);
    // Must come before construye(), which reads the description through m_ctl.
    m_ctl = make(catalogueEnv(services, this));
    construye();

    // Refilling the grid can change its current row, hence the silenced run. The connections
    // follow construye() because m_grid is one of the senders.
    connect(m_ctl.get(), &CatalogueController::listaCambio, this, [this] { editando([this] { llenaLista(); }); });
    connect(m_ctl.get(), &CatalogueController::filaCambio, this, [this](int) { editando([this] { llenaLista(); }); });
    connect(m_ctl.get(), &CatalogueController::focoCambio, this,
            [this](int row) { editando([this, row] { enfocaFila(row); }); });
    connect(m_ctl.get(), &CatalogueController::panelCambio, this, [this] { muestraPanel(); });
    // The navigator follows every row change, but the controller hears only of those made by the
    // user; a negative row means that none is current.
    connect(m_grid, &grid::TarvexGrid::currentRowChanged, this, [this](int row) {
        actualizaNavegador();
        if (!m_editing && row >= 0)
            m_ctl->seleccionaFila(row);
    });
}

CatalogueWindow::~CatalogueWindow() = default;

void CatalogueWindow::abrir()
{
    editando([this] { m_ctl->abrir(); });
    // Shown outright, so the panel and the navigator are right whichever signals the controller
    // emitted while opening.
    muestraPanel();
    actualizaNavegador();
}

// Restores the previous value rather than false, so calls can nest: when the controller emits
// listaCambio during abrir(), the inner run ends with the flag still true and the rest of the
// opening stays silenced.
void CatalogueWindow::editando(const std::function<void()>& action)
{
    const bool before = m_editing;
    m_editing = true;
    action();
    m_editing = before;
}

void CatalogueWindow::construye()
{
    const CatalogueDef& def = m_ctl->def();
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("Splitter"));
    outer->addWidget(splitter);

    // The list with its navigator and the four exports.
    auto* left = new QWidget(splitter);
    auto* lv = new QVBoxLayout(left);
    lv->setContentsMargins(0, 0, 0, 0);
    m_grid = new grid::TarvexGrid(left);
    m_grid->setObjectName(QStringLiteral("gc") + def.table);
    if (def.columnasFijas) {
        m_grid->view()->setSortingEnabled(false);
        m_grid->view()->header()->setSectionsClickable(false);
        m_grid->view()->header()->setSectionsMovable(false);
    }
    lv->addWidget(m_grid, 1);

    auto* bottom = new QHBoxLayout;
    struct Nav {
        const char* name;
        QStyle::StandardPixmap icon;
        int delta;
        bool toEnd;
        const char* hint;
    };
    // delta gives the direction and toEnd turns the step into a jump, so {-1, true} is the first
    // row and {1, false} the next one.
    const Nav navs[] = {{"btnPrimero", QStyle::SP_MediaSkipBackward, -1, true, "Primero"},
                        {"btnAnterior", QStyle::SP_MediaSeekBackward, -1, false, "Anterior"},
                        {"btnSiguiente", QStyle::SP_MediaSeekForward, 1, false, "Siguiente"},
                        {"btnUltimo", QStyle::SP_MediaSkipForward, 1, true, "Último"}};
    for (const Nav& n : navs) {
        auto* b = new QToolButton(left);
        b->setObjectName(QString::fromLatin1(n.name));
        b->setIcon(style()->standardIcon(n.icon));
        b->setToolTip(QString::fromUtf8(n.hint));
        b->setAutoRaise(true);
        // Copied to locals because the lambda outlives both the loop and the array.
        const int delta = n.delta;
        const bool toEnd = n.toEnd;
        connect(b, &QToolButton::clicked, this, [this, delta, toEnd] { mueve(delta, toEnd); });
        bottom->addWidget(b);
    }
    m_navText = new QLabel(left);
    m_navText->setObjectName(QStringLiteral("lblNavegador"));
    m_navText->setMinimumWidth(90);
    m_navText->setAlignment(Qt::AlignCenter);
    bottom->addWidget(m_navText);
    bottom->addStretch(1);
    struct Exp {
        const char* name;
        const char* hint;
        const char* text;
        const char* icon;
    };
    const Exp exps[] = {{"btnExportaExcel", "Exporta Excel", "Excel", "x-office-spreadsheet"},
                        {"btnExportaXML", "Exporta XML", "XML", "x-office-document"},
                        {"btnExportaTXT", "Exporta TXT", "TXT", "accessories-text-editor"},
                        {"btnExportaHTML", "Exporta HTML", "HTML", "applications-office"}};
    // k is the kind that exporta() switches on, so the order of this table and the cases there
    // must change together.
    for (int k = 0; k < 4; ++k) {
        auto* b = new QToolButton(left);
        b->setObjectName(QString::fromLatin1(exps[k].name));
        b->setToolTip(QString::fromLatin1(exps[k].hint));
        b->setText(QString::fromLatin1(exps[k].text));
        b->setIcon(ui::icono(QString::fromLatin1(exps[k].icon)));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, [this, k] { exporta(k); });
        bottom->addWidget(b);
    }
    lv->addLayout(bottom);

    // The record panel.
    auto* right = new QWidget(splitter);
    right->setObjectName(QStringLiteral("pnlRegistro"));
    m_panelLayout = new QVBoxLayout(right);
    m_panelLayout->setContentsMargins(8, 0, 4, 4);
    auto* buttons = new QHBoxLayout;
    auto* nuevo = botonPanel(right, QStringLiteral("btnNuevo"), QStringLiteral("Nuevo"), QStringLiteral("window-new"));
    auto* guardar = botonPanel(right, QStringLiteral("btnGuardar"), QStringLiteral("Guardar"), QStringLiteral("drive-harddisk"));
    auto* suprimir = botonPanel(right, QStringLiteral("btnSuprimir"), QStringLiteral("Suprimir"), QStringLiteral("process-stop"));
    connect(nuevo, &QToolButton::clicked, this, &CatalogueWindow::btnNuevoClick);
    connect(guardar, &QToolButton::clicked, this, &CatalogueWindow::btnGuardarClick);
    connect(suprimir, &QToolButton::clicked, this, &CatalogueWindow::btnSuprimirClick);
    buttons->addWidget(nuevo);
    buttons->addWidget(guardar);
    buttons->addWidget(suprimir);
    buttons->addStretch(1);
    m_panelLayout->addLayout(buttons);
    auto* line = new QFrame(right);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    m_panelLayout->addWidget(line);

    m_form = new QFormLayout;
    m_form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* keyRow = new QHBoxLayout;
    m_keyEdit = new QLineEdit(right);
    m_keyEdit->setObjectName(def.keyEditName);
    ui::soloNumeros(m_keyEdit);
    m_keyEdit->setAlignment(Qt::AlignRight);
    m_keyEdit->setMaximumWidth(110);
    installEnterHandler(m_keyEdit, [this] { claveEnter(); });
    m_keyLabel = new QLabel(right);
    m_keyLabel->setObjectName(def.keyLabelName);
    m_keyLabel->setFrameShape(QFrame::StyledPanel);
    m_keyLabel->setMinimumWidth(80);
    m_keyLabel->setAlignment(Qt::AlignCenter);
    keyRow->addWidget(m_keyEdit);
    keyRow->addWidget(m_keyLabel);
    keyRow->addStretch(1);
    m_form->addRow(QStringLiteral("Clave: "), keyRow);
    for (const CatalogueField& f : def.fields) {
        if (f.label.isEmpty()) {
            // Keeps m_edits aligned with def.fields; without the empty entry, later edits would
            // read and write the wrong field.
            m_edits << nullptr;
            continue;
        }
        auto* e = new QLineEdit(right);
        e->setObjectName(f.editName);
        if (f.kind == FieldKind::Text && f.maxLength > 0)
            e->setMaxLength(f.maxLength);
        if (f.kind == FieldKind::Money) {
            e->setAlignment(Qt::AlignRight);
            e->setMaximumWidth(160);
            // Allows up to 14 digits or spaces, then optionally one point or comma with up to 4
            // decimals, such as "12 500,75". Permitting a single mark matters to leeDinero(),
            // which would turn a text with two into 0.
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]{0,14}([.,][0-9]{0,4})?")), e));
        }
        m_edits << e;
        m_form->addRow(f.label, e);
    }
    m_panelLayout->addLayout(m_form);

    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    resize(1000, 560);
}

// Gives nullptr both for an unknown column and for a field that has no edit.
QLineEdit* CatalogueWindow::fieldEdit(const QString& column) const
{
    const int i = m_ctl->def().fieldIndex(column);
    return i < 0 ? nullptr : m_edits.value(i);
}

void CatalogueWindow::llenaLista()
{
    const CatalogueDef& def = m_ctl->def();
    const QList<int> listed = def.listedFields();
    // Fixed columns are built only while the grid has none; the others are rebuilt on each fill.
    const bool columnas = !def.columnasFijas || m_grid->model().columns().isEmpty();
    if (columnas) {
        QList<grid::GridColumn> cols;
        grid::GridColumn key(def.keyColumn, def.keyCaption, def.columnasFijas ? grid::EditItem::Label : grid::EditItem::None);
        cols << key;
        for (int i : listed) {
            const CatalogueField& f = def.fields[i];
            grid::GridColumn c(f.column, f.caption);
            if (f.kind == FieldKind::Money) {
                c.item = grid::EditItem::Currency2Decimales;
                c.displayFormat = f.displayFormat;
            }
            c.visible = f.visible;
            c.backgroundRgb = f.backgroundRgb;
            c.textRgb = f.textRgb;
            cols << c;
        }
        m_grid->setColumns(cols);
    }
    // New rows arrive in the controller's order, so the sort is noted before setRows() and applied
    // again after it. A negative column means unsorted.
    const int sortColumn = m_grid->model().sortColumn();
    const Qt::SortOrder order = m_grid->model().sortOrder();
    m_grid->model().setRows(m_ctl->rows());
    if (sortColumn >= 0)
        m_grid->model().sort(sortColumn, order);
    // Widths are fitted only when the columns were just built, so a refresh keeps the widths the
    // user gave to fixed columns.
    if (columnas) {
        for (int c = 0; c < m_grid->model().columnCount(); ++c)
            if (!m_grid->view()->isColumnHidden(c))
                m_grid->view()->resizeColumnToContents(c);
    }
    // The controller counts rows in its own order; the grid is given that source row, not the
    // position on screen after sorting.
    if (m_ctl->current() >= 0)
        m_grid->setCurrentSourceRow(m_ctl->current());
    actualizaNavegador();
}

void CatalogueWindow::enfocaFila(int sourceRow)
{
    m_grid->setCurrentSourceRow(sourceRow);
    actualizaNavegador();
}

// Counts positions in the view, from 1: the third row shown of 20 gives "3 de 20", no current row
// gives "0 de 20" and an empty list "0 de 0".
void CatalogueWindow::actualizaNavegador()
{
    const int count = m_grid->model().visibleRowCount();
    const QModelIndex cur = m_grid->view()->currentIndex();
    const int index = cur.isValid() ? cur.row() + 1 : 0;
    m_navText->setText(QStringLiteral("%1 de %2").arg(count == 0 ? 0 : index).arg(count));
}

void CatalogueWindow::mueve(int delta, bool toEnd)
{
    QTreeView* v = m_grid->view();
    const int count = v->model()->rowCount();
    if (count == 0)
        return;
    int row = v->currentIndex().isValid() ? v->currentIndex().row() : 0;
    // Steps are clamped to the list: from the last of 5 rows, row 4, a step of +1 stays at 4. Rows
    // are those of the view, so the buttons follow the displayed order.
    row = toEnd ? (delta < 0 ? 0 : count - 1) : qBound(0, row + delta, count - 1);
    // Not wrapped in editando(), so the move counts as the user's and the controller selects the
    // row.
    v->setCurrentIndex(v->model()->index(row, 0));
}

void CatalogueWindow::exporta(int kind)
{
    grid::ExportEnv env{m_services.state.sRutaPrograma, &m_services.dialogs, &m_services.boxes, &m_services.shell, this};
    const QString& title = m_ctl->def().exportTitle;
    switch (kind) {
    case 0:
        grid::ExportaXLS(*m_grid, title, env);
        break;
    case 1:
        grid::ExportaXML(*m_grid, title, env);
        break;
    case 2:
        grid::ExportaTXT(*m_grid, title, env);
        break;
    default:
        grid::ExportaHTML(*m_grid, title, env);
        break;
    }
}

void CatalogueWindow::leePanel()
{
    CataloguePanel& p = m_ctl->panel();
    // Empty text, or a number too large for an int, gives key 0.
    p.claveEdit = m_keyEdit->text().trimmed().toInt();
    const CatalogueDef& def = m_ctl->def();
    for (int i = 0; i < def.fields.size(); ++i) {
        QLineEdit* e = m_edits.value(i);
        // A field without an edit keeps the value the controller already holds.
        if (!e)
            continue;
        p.valores[i] = def.fields[i].kind == FieldKind::Money ? QVariant(leeDinero(e->text())) : QVariant(e->text());
    }
}

void CatalogueWindow::muestraPanel()
{
    const CataloguePanel& p = m_ctl->panel();
    m_keyEdit->setText(QString::number(p.claveEdit));
    m_keyLabel->setText(p.claveLabel);
    const CatalogueDef& def = m_ctl->def();
    for (int i = 0; i < def.fields.size(); ++i) {
        QLineEdit* e = m_edits.value(i);
        if (!e)
            continue;
        const QVariant& v = p.valores.value(i);
        e->setText(def.fields[i].kind == FieldKind::Money ? textoDinero(v, def.fields[i].displayFormat) : v.toString());
        // Puts the start of a long text in view instead of its end.
        e->setCursorPosition(0);
    }
}

void CatalogueWindow::btnNuevoClick()
{
    // The controller works on its panel state, not on the widgets, so each action first hands over
    // what is typed.
    leePanel();
    m_ctl->Nuevo();
    if (QLineEdit* first = m_edits.value(0))
        first->setFocus();
}

void CatalogueWindow::btnGuardarClick()
{
    leePanel();
    m_ctl->Guardar();
}

void CatalogueWindow::btnSuprimirClick()
{
    leePanel();
    m_ctl->Suprimir();
}

// Looks up the key just typed, not the one in the key label. The other edits are handed over too,
// so the controller's panel matches the screen when the search starts.
void CatalogueWindow::claveEnter()
{
    leePanel();
    m_ctl->BuscaReg(m_keyEdit->text().trimmed().toInt());
}

} // namespace tarvex::catalogue
