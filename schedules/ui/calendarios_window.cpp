/*
 * Builds the calendar form and the grid of turns, and keeps both in step with
 * CalendariosController, which holds the data. Edits and clicks go from the widgets to the
 * controller; its signals listaCambio, filaCambio and panelCambio bring the state back, and the
 * widgets are refilled from it. The same row index addresses the grid and the controller's filas,
 * with actual as the focused one. The shared flag bEditing marks changes made by the code itself,
 * so that the text and row handlers ignore them.
 */
#include "schedules/ui/calendarios_window.h"

#include "core/logic/connection.h"
#include "core/logic/services.h"
#include "core/ui/window_factory.h"
#include "dialogs/catalogue/ui/catalogue_window.h"
#include "dialogs/ui/picker_dialog.h"
#include "platform/grid/gridview.h"
#include "platform/ui/number_box.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace tarvex::schedules {

namespace {

// Sets the column order that valoresFila must follow, since the cells are filled by position. The
// field names also matter: the cell edit handler compares them with "Dia" and "ClaveHorario".
QList<grid::GridColumn> columnasDias()
{
    using grid::EditItem;
    // Captions are read as UTF-8 because some carry accents, such as "Día"; the field names are
    // plain ASCII, so Latin-1 is enough.
    auto col = [](const char* field, const char* caption, int width, EditItem item = EditItem::Label) {
        grid::GridColumn c(QString::fromLatin1(field), QString::fromUtf8(caption), item);
        c.width = width;
        return c;
    };
    // "Día" and "Clave H." are typed into the cells; "Sel. Horario" opens
    // the schedule picker for its row.
    grid::GridColumn boton = col("SelectHorario", "Sel. Horario", 80, EditItem::Button);
    boton.buttonText = QStringLiteral("...");
    grid::GridColumn dia = col("Dia", "Día", 45);
    dia.editable = true;
    grid::GridColumn claveHorario = col("ClaveHorario", "Clave H.", 60);
    claveHorario.editable = true;
    return {col("ID", "ID", 40),
            boton,
            dia,
            col("Entrada", "Entrada", 65, EditItem::Time),
            col("Salida", "Salida", 65, EditItem::Time),
            col("EntradaComida", "Entrada Comida", 100, EditItem::Time),
            col("SalidaComida", "Salida Comida", 95, EditItem::Time),
            col("Tolerancia", "Tolerancia", 70),
            claveHorario,
            col("Tipo", "Tipo", 120, EditItem::LabelLeft),
            col("Descripcion", "Descripción", 130, EditItem::LabelLeft),
            col("EntradaAntes", "Ent. Ant.", 60),
            col("EntradaDespues", "Ent. Des.", 60),
            col("SalidaAntes", "Sal. Ant.", 60),
            col("SalidaDespues", "Sal. Des.", 60),
            col("SalidaDia", "Sale", 120, EditItem::LabelLeft)};
}

// Yields sixteen values in the order of the sixteen columns of columnasDias; adding or moving one
// means doing the same there, or values land under the wrong caption.
QVariantList valoresFila(const FilaCalendario& f)
{
    const engine::THorario& h = f.horario;
    // An empty SelectHorario falls back to "..." so the button cell still has a caption. The four
    // clock fields pass on only their time part.
    return {f.ID, f.SelectHorario.isEmpty() ? QStringLiteral("...") : f.SelectHorario, f.Dia,          h.Entrada.time(), h.Salida.time(),
            h.EntradaComida.time(), h.SalidaComida.time(), h.Tolerancia, h.ClaveHorario, h.Tipo,
            h.DescripcionHorario,   h.EntradaAntes,        h.EntradaDespues, h.SalidaAntes, h.SalidaDespues,
            f.SalidaDia};
}

} // namespace

CalendariosWindow::CalendariosWindow(core::CoreServices& services, QWidget* parent)
    : QWidget(parent), m_services(services)
{
    setObjectName(QStringLiteral("TfraCalendarios"));
    setWindowTitle(QStringLiteral("Calendarios"));
    m_ctl = std::make_unique<CalendariosController>(catalogue::catalogueEnv(services, this));

    auto* top = new QVBoxLayout(this);
    auto* cabecera = new QHBoxLayout;
    auto* form = new QFormLayout;
    auto* claveFila = new QHBoxLayout;
    edClaveCalendario = new QLineEdit(this);
    edClaveCalendario->setObjectName(QStringLiteral("edClaveCalendario"));
    // The limit of 999999999 is below the 32-bit maximum of 2147483647, so a key within it
    // converts with toInt without overflow.
    ui::soloNumeros(edClaveCalendario, 0, 999999999);
    edClaveCalendario->setMaximumWidth(90);
    // Typing only updates claveEdit; it is Enter that asks for the calendar to be loaded.
    catalogue::installEnterHandler(edClaveCalendario, [this] { TraeCalendario(edClaveCalendario->text().toInt()); });
    lblClaveCalendario = new QLabel(this);
    lblClaveCalendario->setObjectName(QStringLiteral("lblClaveCalendario"));
    lblClaveCalendario->setMinimumWidth(60);
    btnBuscaCalendario = new QToolButton(this);
    btnBuscaCalendario->setObjectName(QStringLiteral("btnBuscaCalendario"));
    btnBuscaCalendario->setText(QStringLiteral("Buscar Calendario"));
    connect(btnBuscaCalendario, &QToolButton::clicked, this, [this] {
        // The window passes itself along as the target; it implements TraeCalendarioTarget, whose
        // TraeCalendario takes the chosen key.
        dialogs::abrirSelector(m_services, QStringLiteral("TfrmSeleccionarCalendarios"), QStringLiteral("Calendarios"), this,
                               btnBuscaCalendario);
    });
    claveFila->addWidget(edClaveCalendario);
    claveFila->addWidget(lblClaveCalendario);
    claveFila->addWidget(btnBuscaCalendario);
    claveFila->addStretch(1);
    form->addRow(QStringLiteral("Clave: "), claveFila);
    edDescripcionCalendario = new QLineEdit(this);
    edDescripcionCalendario->setObjectName(QStringLiteral("edDescripcionCalendario"));
    edDescripcionCalendario->setMaxLength(80);
    edDescripcionCalendario->setMinimumWidth(320);
    form->addRow(QStringLiteral("Descripción: "), edDescripcionCalendario);
    // What is typed reaches the controller at once, so no later redisplay loses it.
    connect(edClaveCalendario, &QLineEdit::textChanged, this, [this](const QString& t) {
        // muestraPanel fills this box too, and setText emits textChanged; the flag keeps that from
        // being written back as if the user had typed it.
        if (!bEditing)
            m_ctl->claveEdit = t.toInt();
    });
    connect(edDescripcionCalendario, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!bEditing)
            m_ctl->descripcion = t;
    });
    auto* registrosFila = new QHBoxLayout;
    edDias = new QSpinBox(this);
    edDias->setObjectName(QStringLiteral("edDias"));
    // QSpinBox clamps to its range, so a larger count set by muestraPanel would show as
    // kRegistrosMaximo and be read back as that by leePanel.
    edDias->setRange(0, kRegistrosMaximo);
    auto* aplicar = new QToolButton(this);
    aplicar->setObjectName(QStringLiteral("btnAplicarSemanas"));
    aplicar->setText(QStringLiteral("Aplicar"));
    connect(aplicar, &QToolButton::clicked, this, &CalendariosWindow::btnAplicarSemanasClick);
    catalogue::installEnterHandler(edDias, [this] { btnAplicarSemanasClick(); });
    registrosFila->addWidget(edDias);
    registrosFila->addWidget(aplicar);
    registrosFila->addStretch(1);
    form->addRow(QStringLiteral("Registros: "), registrosFila);
    cabecera->addLayout(form, 1);
    auto* botones = new QHBoxLayout;
    auto* nuevo = catalogue::botonPanel(this, QStringLiteral("btnNuevo"), QStringLiteral("Nuevo"), QStringLiteral("window-new"));
    auto* guardar =
        catalogue::botonPanel(this, QStringLiteral("btnGuardar"), QStringLiteral("Guardar"), QStringLiteral("drive-harddisk"));
    auto* suprimir =
        catalogue::botonPanel(this, QStringLiteral("btnSuprimir"), QStringLiteral("Suprimir"), QStringLiteral("process-stop"));
    connect(nuevo, &QToolButton::clicked, this, &CalendariosWindow::btnNuevoClick);
    connect(guardar, &QToolButton::clicked, this, &CalendariosWindow::btnGuardarClick);
    connect(suprimir, &QToolButton::clicked, this, &CalendariosWindow::btnSuprimirClick);
    botones->addWidget(nuevo);
    botones->addWidget(guardar);
    botones->addWidget(suprimir);
    cabecera->addLayout(botones);
    top->addLayout(cabecera);

    m_grid = new grid::TarvexGrid(this);
    m_grid->setObjectName(QStringLiteral("cxDias"));
    m_grid->setColumns(columnasDias());
    m_grid->setHeaderHeight(36);
    m_grid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Suprimir"), this, &CalendariosWindow::mnuSuprimirClick);
        // exec blocks until the menu closes, so the menu can live on the stack. The point is
        // relative to the viewport, not to the view's frame or header, hence the mapping through
        // viewport().
        menu.exec(m_grid->view()->viewport()->mapToGlobal(p));
    });
    connect(m_grid, &grid::TarvexGrid::currentRowChanged, this, [this](int fila) {
        if (!bEditing)
            enfocaFila(fila);
    });
    // Lets mnuSuprimirClick receive several rows from selectedSourceRows.
    m_grid->setMultiSelection(true);
    // The row's "Sel. Horario" button.
    connect(m_grid, &grid::TarvexGrid::cellButtonClicked, this, [this](int fila, int) {
        // The picker returns only a schedule key, so the row is made current before it opens. The
        // column argument is ignored because the grid has a single button column.
        enfocaFila(fila);
        dialogs::abrirSelector(m_services, QStringLiteral("TfrmSeleccionarHorarios"), QStringLiteral("Calendarios"), this,
                               m_grid);
    });
    // A day number or a schedule key typed into a cell.
    connect(&m_grid->model(), &grid::GridModel::cellEdited, this, [this](int fila, int columna, const QVariant& valor) {
        // value() gives a default column for an index out of range, whose field matches neither
        // branch, so such an edit changes nothing.
        const QString campo = m_grid->model().columns().value(columna).field;
        enfocaFila(fila);
        if (campo == QLatin1String("Dia"))
            m_ctl->CambiaDia(fila, valor.toInt());
        else if (campo == QLatin1String("ClaveHorario"))
            TraeHorarioSelect(valor.toInt());
    });
    top->addWidget(m_grid, 1);

    // Connected before abrir, so that anything it emits already reaches the window.
    connect(m_ctl.get(), &CalendariosController::listaCambio, this, &CalendariosWindow::llenaLista);
    connect(m_ctl.get(), &CalendariosController::filaCambio, this, &CalendariosWindow::muestraFila);
    connect(m_ctl.get(), &CalendariosController::panelCambio, this, &CalendariosWindow::muestraPanel);

    bEditing = true;
    m_ctl->abrir();
    bEditing = false;
    // Drawn explicitly once, so the first display does not depend on which signals abrir emits.
    muestraPanel();
    llenaLista();
    resize(1150, 560);
}

CalendariosWindow::~CalendariosWindow() = default;

// Copies the three boxes into the controller. It is the only place here that stores registros, as
// the spin box has no change handler; an empty key box gives 0.
void CalendariosWindow::leePanel()
{
    m_ctl->claveEdit = edClaveCalendario->text().toInt();
    m_ctl->descripcion = edDescripcionCalendario->text();
    m_ctl->registros = edDias->value();
}

void CalendariosWindow::muestraPanel()
{
    // The previous value is restored at the end instead of false, so a call made while the flag is
    // already up does not lower it for its caller.
    const bool editing = bEditing;
    bEditing = true;
    // Zero means no key and shows as an empty box, which toInt turns back into 0.
    edClaveCalendario->setText(m_ctl->claveEdit > 0 ? QString::number(m_ctl->claveEdit) : QString());
    lblClaveCalendario->setText(m_ctl->claveLabel);
    edDescripcionCalendario->setText(m_ctl->descripcion);
    edDias->setValue(m_ctl->registros);
    bEditing = editing;
}

// Rebuilds the whole grid from filas and puts the focus back on actual. With no rows nothing is
// selected, and the closing enfocaFila returns at its range check.
void CalendariosWindow::llenaLista()
{
    // Raised before the reload so that a row change reported meanwhile does not overwrite actual,
    // which is still needed to restore the focus.
    bEditing = true;
    std::vector<QVariantList> rows;
    for (const FilaCalendario& f : m_ctl->filas)
        rows.push_back(valoresFila(f));
    m_grid->model().setRows(std::move(rows));
    if (!m_ctl->filas.isEmpty())
        m_grid->setCurrentSourceRow(m_ctl->actual);
    bEditing = false;
    enfocaFila(m_ctl->actual);
}

void CalendariosWindow::muestraFila(int fila)
{
    if (fila < 0 || fila >= m_ctl->filas.size())
        return;
    // A cell edit keeps the list as it is; only this row's values change.
    bEditing = true;
    // The values of all rows are loaded again, so the current row has to be set once more
    // afterwards.
    std::vector<QVariantList> rows;
    for (const FilaCalendario& f : m_ctl->filas)
        rows.push_back(valoresFila(f));
    m_grid->model().setRows(std::move(rows));
    m_grid->setCurrentSourceRow(fila);
    bEditing = false;
    enfocaFila(fila);
}

// Makes a row current in both the controller and the grid. An index outside filas is ignored,
// leaving actual as it was.
void CalendariosWindow::enfocaFila(int fila)
{
    if (fila < 0 || fila >= m_ctl->filas.size())
        return;
    m_ctl->actual = fila;
    // Moving the grid's row emits currentRowChanged, whose handler calls this method; the flag
    // stops that loop.
    bEditing = true;
    if (m_grid->currentSourceRow() != fila)
        m_grid->setCurrentSourceRow(fila);
    bEditing = false;
}

void CalendariosWindow::TraeCalendario(int clave)
{
    m_ctl->TraeCalendario(clave);
}

// Carries no row, so a caller that means a certain one must call enfocaFila first, as the button
// and cell handlers do.
void CalendariosWindow::TraeHorarioSelect(int clave)
{
    m_ctl->TraeHorarioSelect(clave);
}

void CalendariosWindow::btnNuevoClick()
{
    m_ctl->btnNuevo();
    edDescripcionCalendario->setFocus();
}

void CalendariosWindow::btnGuardarClick()
{
    // Needed before saving because a count typed in "Registros" is otherwise still only in the
    // spin box.
    leePanel();
    m_ctl->Guardar();
}

void CalendariosWindow::btnSuprimirClick()
{
    leePanel();
    m_ctl->Suprimir();
}

void CalendariosWindow::btnAplicarSemanasClick()
{
    setCursor(Qt::WaitCursor);
    // The count is passed as an argument straight from the box, so leePanel is not needed first.
    m_ctl->AplicarSemanas(edDias->value());
    unsetCursor();
    m_grid->view()->setFocus();
}

void CalendariosWindow::mnuSuprimirClick()
{
    // The selected rows, else the focused one; from the last so the
    // positions of the rest hold.
    QList<int> filas = m_grid->selectedSourceRows();
    if (filas.isEmpty())
        filas = {m_ctl->actual};
    // With rows 2, 5 and 3 selected the order becomes 5, 3, 2. Going upwards, removing 2 would
    // shift the old 3 to 2 and the old 5 to 4, and the next calls would hit other rows.
    std::sort(filas.begin(), filas.end(), std::greater<int>());
    for (int fila : filas)
        m_ctl->SuprimeFila(fila);
}

// Registers the factory under the same name the constructor sets as objectName. The window comes
// back as a raw pointer: a parent deletes it, and without one the caller has to.
TARVEX_REGISTER_WINDOW("TfraCalendarios", [](core::CoreServices& s, QWidget* parent) -> QWidget* {
    return new CalendariosWindow(s, parent);
});

} // namespace tarvex::schedules
