// The personal file's base window: top bar, photos, editors and list grids
// bound to ExpedientePersonal.
#include "employees/ui/expediente_personal_window.h"

#include "core/logic/connection.h"
#include "core/logic/login_state.h"
#include "dialogs/ui/employee_finder_dialog.h"
#include "dialogs/ui/picker_dialog.h"
#include "platform/grid/gridview.h"
#include "platform/report/store.h"
#include "platform/report/widgets/printbutton.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/seams.h"
#include "shared/db/session.h"
#include "platform/ui/sin_foto.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeView>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tarvex::employees {

namespace {


// A framed label of fixed size that reports presses through a std::function. It has no Q_OBJECT
// and therefore no signal of its own; an empty function makes a picture that ignores clicks.
class Foto : public QLabel {
public:
    Foto(const QSize& size, std::function<void()> click, QWidget* parent)
        : QLabel(parent), m_click(std::move(click))
    {
        setFixedSize(size);
        setFrameShape(QFrame::StyledPanel);
        setAlignment(Qt::AlignCenter);
    }
    // The image is fitted into the label less 4 pixels each way, keeping its proportions. The
    // large label of 260 x 320 leaves 256 x 316, so an 800 x 600 photo is drawn at 256 x 192.
    void pon(const QPixmap& p) { setPixmap(p.scaled(size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation)); }

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        // Calling an empty std::function throws, and several photos are built with one.
        if (m_click)
            m_click();
    }

private:
    std::function<void()> m_click;
};

// Cell editors of a fixed-row list, from the list's column descriptions.
class CeldaDelegate : public QStyledItemDelegate {
public:
    // Both references are kept for the delegate's whole life, so the list and the grid model must
    // outlive it. creaGrid makes the grid its parent, which ties it to the grid that holds the
    // model.
    CeldaDelegate(ListaFija& lista, grid::GridModel& model, QObject* parent)
        : QStyledItemDelegate(parent), m_lista(lista), m_model(model)
    {
    }

    // Goes from the view column to the model column's field name and from there to the list's
    // description of it. The result is null for a column the list does not describe, and callers
    // have to check for that.
    const CampoDef* campo(const QModelIndex& i) const
    {
        return m_lista.campo(m_model.columns().value(i.column()).field);
    }
    // The row number in ListaFija::filas, taken from the model's role because the row shown in the
    // view need not be the same one.
    int fila(const QModelIndex& i) const { return i.data(grid::GridModel::SourceRowRole).toInt(); }

    // The editor class chosen here decides how setEditorData and setModelData treat the cell,
    // since both find their branch by casting the widget. A new kind of editor needs a branch in
    // each of them, or its value is neither loaded nor written.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const CampoDef* c = campo(index);
        if (!c)
            return nullptr;
        switch (c->tipo) {
        case TipoCampo::Texto:
            // A text field with items gets a combo box. With soloLista the user can only pick;
            // otherwise other text may be typed too.
            if (!c->items.isEmpty()) {
                auto* cb = new QComboBox(parent);
                cb->setEditable(!c->soloLista);
                cb->addItems(c->items);
                // Only an editable combo box has a line edit, so the length limit applies just
                // there.
                if (cb->lineEdit())
                    cb->lineEdit()->setMaxLength(c->ancho);
                return cb;
            } else {
                auto* e = new QLineEdit(parent);
                e->setMaxLength(c->ancho);
                return e;
            }
        case TipoCampo::Dinero:
            // A Dinero field with a maximum is a percentage, edited as a whole number: maximo 100
            // gives a range from 0 % to 100 %. Without a maximum it is an amount with two
            // decimals.
            if (c->maximo > 0) {
                auto* s = new QSpinBox(parent);
                s->setRange(0, int(c->maximo));
                s->setSuffix(QStringLiteral(" %"));
                return s;
            } else {
                auto* s = new QDoubleSpinBox(parent);
                s->setRange(0, 999999999.0);
                s->setDecimals(2);
                s->setPrefix(QStringLiteral("$"));
                return s;
            }
        case TipoCampo::Anio: {
            auto* s = new QSpinBox(parent);
            s->setRange(int(c->minimo), int(c->maximo));
            return s;
        }
        case TipoCampo::FechaHora:
            return ui::campoFecha(parent, QString());
        // The remaining types share a plain whole-number editor; minimo and maximo are not
        // consulted for them.
        default: {
            auto* s = new QSpinBox(parent);
            s->setRange(0, 999999);
            return s;
        }
        }
    }

    // An editor opened on an empty cell shows a proposal (the current year,
    // today, 0) or nothing; the cell changes only once the user picks or
    // types a value ("tocada"), so opening and leaving it writes nothing.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const CampoDef* c = campo(index);
        // A row outside the list or a column without a description ends as a null value here, so
        // it counts as an empty cell instead of failing.
        const QVariant v = m_lista.filas.value(fila(index)).value(c ? c->columna : QString());
        const bool vacia = v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
        editor->setProperty("celdaVacia", vacia);
        editor->setProperty("tocada", false);
        // Each branch below loads its value first and connects this afterwards, so filling a newly
        // opened editor does not mark it as touched.
        const auto toca = [editor] { editor->setProperty("tocada", true); };
        if (auto* cb = qobject_cast<QComboBox*>(editor)) {
            // In a pick-only combo box an empty cell gets index -1, which shows nothing selected
            // rather than the first item as if it had been chosen.
            if (cb->isEditable())
                cb->setCurrentText(v.toString());
            else
                cb->setCurrentIndex(vacia ? -1 : std::max(0, cb->findText(v.toString())));
            // activated and textEdited fire for the user's actions only, unlike
            // currentIndexChanged and textChanged, which also follow changes made by code.
            connect(cb, &QComboBox::activated, editor, toca);
            if (cb->lineEdit())
                connect(cb->lineEdit(), &QLineEdit::textEdited, editor, toca);
        } else if (auto* e = qobject_cast<QLineEdit*>(editor)) {
            e->setText(v.toString());
            connect(e, &QLineEdit::textEdited, editor, toca);
        } else if (auto* s = qobject_cast<QSpinBox*>(editor)) {
            // A null year proposes the current one; other null numbers start at 0. The value goes
            // through double because percentages are stored that way: 35.0 opens as 35.
            s->setValue(v.isNull() && c && c->tipo == TipoCampo::Anio ? QDate::currentDate().year() : int(v.toDouble()));
            connect(s, &QSpinBox::valueChanged, editor, toca);
        } else if (auto* d = qobject_cast<QDoubleSpinBox*>(editor)) {
            d->setValue(v.toDouble());
            connect(d, &QDoubleSpinBox::valueChanged, editor, toca);
        } else if (auto* f = qobject_cast<QDateEdit*>(editor)) {
            // An invalid date proposes today. It stays a proposal until dateChanged fires.
            f->setDate(v.toDateTime().isValid() ? v.toDateTime().date() : QDate::currentDate());
            connect(f, &QDateEdit::dateChanged, editor, toca);
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // Both conditions are needed. An empty year cell that was opened and left shows the
        // current year but was not touched, so nothing is written. A cell that already had a value
        // is written back even if nothing changed.
        if (editor->property("celdaVacia").toBool() && !editor->property("tocada").toBool())
            return;
        // A percentage is edited as a whole number but stored as a double like the other Dinero
        // values, so 35 is written as 35.0. Dates are stored as a date and time at midnight.
        QVariant v;
        const CampoDef* c = campo(index);
        if (auto* cb = qobject_cast<QComboBox*>(editor))
            v = cb->currentText();
        else if (auto* e = qobject_cast<QLineEdit*>(editor))
            v = e->text();
        else if (auto* s = qobject_cast<QSpinBox*>(editor))
            v = c && c->tipo == TipoCampo::Dinero ? QVariant(double(s->value())) : QVariant(s->value());
        else if (auto* d = qobject_cast<QDoubleSpinBox*>(editor))
            v = d->value();
        else if (auto* f = qobject_cast<QDateEdit*>(editor))
            v = QDateTime(f->date(), QTime(0, 0));
        // Only the grid model is written here. The row in ListaFija is updated by the cellEdited
        // handler that creaGrid connects.
        model->setData(index, v, Qt::EditRole);
    }

private:
    ListaFija& m_lista;
    grid::GridModel& m_model;
};

} // namespace

ExpedientePersonalWindow::ExpedientePersonalWindow(core::CoreServices& services, ExpedientePersonal* controller,
                                                   const QString& plantilla, QWidget* parent)
    : QWidget(parent), m_services(services), m_ctl(controller)
{
    const VentanaDef& d = m_ctl->def();
    setObjectName(d.clase);
    setWindowTitle(d.caption);

    auto* top = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    m_store = std::make_unique<report::ReportStore>(services.connection.session(), services.state.sRutaPrograma,
                                                    report::textLogLine(services.log), services.boxes, services.clock);
    m_store->parentWidget = this;
    m_print = new report::PrintButton(
        report::PrintSeams{m_store.get(), &services.boxes, &services.dialogs, report::textLogLine(services.log),
                           &services.clock},
        this);
    m_print->setObjectName(QStringLiteral("btnImprimir"));
    // The key is read when the report data is opened, not when the template is added, so the
    // printout follows the employee selected at that moment.
    m_print->addTemplate(d.plantilla, plantilla, d.caption, false,
                         [this] { return m_ctl->OpenDataReporte(m_ctl->lblClaveEmpleado); });
    // Key 0 means that no employee has been chosen. The message is shown and false is returned.
    m_print->setReadyCheck([this] {
        if (m_ctl->lblClaveEmpleado != 0)
            return true;
        m_services.boxes.show(this, core::kCaptionTarvex, QStringLiteral("Seleccione un Empleado"), ui::MsgIcon::None);
        return false;
    });
    barra->addWidget(m_print);
    if (d.edita) {
        auto* guardar = new QToolButton(this);
        guardar->setObjectName(QStringLiteral("btnGuardar"));
        guardar->setText(QStringLiteral("Guardar"));
        guardar->setIcon(QIcon::fromTheme(QStringLiteral("document-save")));
        guardar->setIconSize(QSize(32, 32));
        guardar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        connect(guardar, &QToolButton::clicked, this, &ExpedientePersonalWindow::btnGuardarClick);
        barra->addWidget(guardar);
    }
    barra->addSpacing(12);
    auto* empleado = new QLabel(QStringLiteral("Empleado"), this);
    barra->addWidget(empleado);
    auto* sb = new QToolButton(this);
    sb->setObjectName(QStringLiteral("sbSeleccionaEmpleado"));
    sb->setText(QStringLiteral("..."));
    sb->setToolTip(QStringLiteral("Seleccionar Empleado"));
    // The controller's opcion is read on each click and handed to the selector together with this
    // window.
    connect(sb, &QToolButton::clicked, this, [this, sb] {
        dialogs::abrirSelector(m_services, QStringLiteral("TfrmSeleccionarEmpleados"), m_ctl->def().opcion, this, sb);
    });
    barra->addWidget(sb);
    lblClaveYNombre = new QLabel(this);
    lblClaveYNombre->setObjectName(QStringLiteral("lblClaveYNombre"));
    QFont negrita = lblClaveYNombre->font();
    negrita.setBold(true);
    negrita.setPointSize(negrita.pointSize() + 2);
    lblClaveYNombre->setFont(negrita);
    barra->addWidget(lblClaveYNombre, 1);
    lblClaveEmpleado = new QLabel(this);
    lblClaveEmpleado->setObjectName(QStringLiteral("lblClaveEmpleado"));
    // Never shown: muestra keeps the employee key here as text, beside the visible name.
    lblClaveEmpleado->hide();
    barra->addWidget(lblClaveEmpleado);
    auto* filtrar = new QPushButton(QIcon::fromTheme(QStringLiteral("edit-find")), QStringLiteral("Filtrar por Empleado"),
                                    this);
    filtrar->setObjectName(QStringLiteral("btnFiltrarPorEmpleado"));
    filtrar->setMinimumHeight(40);
    connect(filtrar, &QPushButton::clicked, this,
            [this] { dialogs::abrirBuscarEmpleado(m_services, m_ctl->def().opcion, this, this); });
    barra->addWidget(filtrar);
    top->addLayout(barra);

    if (d.edita) {
        m_tabs = new QTabWidget(this);
        m_tabs->setObjectName(QStringLiteral("pcExpediente"));
        m_tabs->addTab(paginaFotos(), QStringLiteral("Fotos"));
        top->addWidget(m_tabs, 1);
    } else {
        top->addWidget(paginaFotos(), 1);
    }
    // muestra sets m_mostrando while it fills the widgets. A cambio that arrives meanwhile is
    // dropped, because answering it would start a second refresh inside the first.
    connect(m_ctl.get(), &ExpedientePersonal::cambio, this, [this] {
        if (!m_mostrando)
            muestra();
    });
}

// Defaulted here and not in the class, so that types held by unique_ptr, such as ReportStore, are
// complete where their deletion is compiled.
ExpedientePersonalWindow::~ExpedientePersonalWindow() = default;

QWidget* ExpedientePersonalWindow::paginaFotos()
{
    auto* p = new QWidget(this);
    auto* l = new QHBoxLayout(p);
    auto* grande = new QGroupBox(QStringLiteral("Foto 1"), p);
    grande->setObjectName(QStringLiteral("pnlFotoActiva"));
    auto* gl = new QVBoxLayout(grande);
    // The large picture gets an empty callback, so pressing it does nothing.
    imgFotoActiva = new Foto(QSize(260, 320), {}, grande);
    imgFotoActiva->setObjectName(QStringLiteral("imgFotoActiva"));
    gl->addWidget(imgFotoActiva);
    l->addWidget(grande);
    auto* chicas = new QVBoxLayout;
    for (int i = 0; i < kFotos; ++i) {
        // The work history window is told apart by its class name, and its small photos get an
        // empty callback. In the others a click on a small photo brings it to the large frame.
        const bool reacciona = m_ctl->def().clase != QLatin1String("TfrmHistoriaLaboral");
        auto* f = new Foto(QSize(100, 120), reacciona ? std::function<void()>([this, i] { clickFoto(i); })
                                                      : std::function<void()>(),
                           p);
        // Object names count from 1 while the arrays count from 0: index 0 is imgFoto1.
        f->setObjectName(QStringLiteral("imgFoto%1").arg(i + 1));
        imgFotos[i] = f;
        chicas->addWidget(f);
    }
    chicas->addStretch(1);
    l->addLayout(chicas);
    l->addStretch(1);
    // Must come after the loop, since muestraFotos uses every entry of imgFotos without a null
    // check.
    muestraFotos();
    return p;
}

void ExpedientePersonalWindow::muestraFotos()
{
    if (!imgFotoActiva)
        return;
    // The placeholder is returned in three cases: a negative index, a photo without bytes, and
    // bytes that cannot be read as JPEG.
    const auto pixmap = [this](int i, const QSize& s) {
        QPixmap p;
        if (i >= 0 && !m_ctl->fotos[size_t(i)].isEmpty() && p.loadFromData(m_ctl->fotos[size_t(i)], "JPEG"))
            return p;
        return ui::sinFoto(s - QSize(4, 4));   // the size Foto::pon shows
    };
    // The downcast holds because paginaFotos puts only Foto objects in these members. Foto has no
    // Q_OBJECT, so qobject_cast could not do this.
    static_cast<Foto*>(imgFotoActiva)->pon(pixmap(m_ctl->fotoGrande, imgFotoActiva->size()));
    for (int i = 0; i < kFotos; ++i)
        static_cast<Foto*>(imgFotos[i])->pon(pixmap(i, imgFotos[i]->size()));
}

// A slot without bytes sets fotoGrande to -1, which muestraFotos draws as the placeholder.
// Otherwise the index itself is kept, so later refreshes keep showing the same slot.
void ExpedientePersonalWindow::clickFoto(int i)
{
    // The small picture's image, placeholder included, goes to the large one.
    m_ctl->fotoGrande = m_ctl->fotos[size_t(i)].isEmpty() ? -1 : i;
    muestraFotos();
}

// Only for windows whose def().edita is set, because the tab widget exists just for those and is
// used here without a check. The scroll area takes ownership of the page.
void ExpedientePersonalWindow::agregaPagina(QWidget* pagina, const QString& titulo)
{
    // A page taller than the window scrolls instead of being cut.
    auto* desplazable = new QScrollArea(m_tabs);
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->setWidget(pagina);
    m_tabs->addTab(desplazable, titulo);
}

void ExpedientePersonalWindow::seleccionaPrimeraPagina()
{
    // Tab 0 holds the photos, so index 1 is the first page added by a subclass. With no such page,
    // or without tabs, the current view stays.
    if (m_tabs && m_tabs->count() > 1)
        m_tabs->setCurrentIndex(1);
}

// Builds the widget for one column from its field type and registers it in m_editores, which is
// all that leeCampos and muestra need to save and refresh it. Those two choose their branch by
// widget class, so a new class needs a branch in both. An unknown column returns null and
// registers nothing. The caller places the widget in a layout.
QWidget* ExpedientePersonalWindow::editor(const QString& columna)
{
    const CampoDef* c = m_ctl->campo(columna);
    if (!c)
        return nullptr;
    QWidget* w = nullptr;
    switch (c->tipo) {
    case TipoCampo::Texto: {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("ed") + columna);
        // Longer texts would only make the save fail.
        e->setMaxLength(c->ancho);
        w = e;
        break;
    }
    // The value kept for this type is the item's index, not its text, so the order of items is
    // part of the stored data. List cells edited in a grid keep the text instead.
    case TipoCampo::Lista: {
        auto* cb = new QComboBox(this);
        cb->setObjectName(QStringLiteral("cb") + columna);
        cb->addItems(c->items);
        w = cb;
        break;
    }
    case TipoCampo::Marca: {
        auto* cb = new QCheckBox(c->caption, this);
        cb->setObjectName(QStringLiteral("chk") + columna);
        // Puts the box to the right of its caption.
        cb->setLayoutDirection(Qt::RightToLeft);
        w = cb;
        break;
    }
    case TipoCampo::Decimal:
    case TipoCampo::Dinero: {
        auto* s = new QDoubleSpinBox(this);
        s->setObjectName(QStringLiteral("ed") + columna);
        // A maximo of 0 or less means no limit was given, and a wide one is used instead. The
        // Entero and Anio case does the same with 32767.
        s->setRange(c->minimo, c->maximo > 0 ? c->maximo : 999999999.0);
        s->setDecimals(2);
        s->setSuffix(c->sufijo);
        w = s;
        break;
    }
    case TipoCampo::Entero:
    case TipoCampo::Anio: {
        auto* s = new QSpinBox(this);
        s->setObjectName(QStringLiteral("ed") + columna);
        s->setRange(int(c->minimo), c->maximo > 0 ? int(c->maximo) : 32767);
        w = s;
        break;
    }
    case TipoCampo::Hora: {
        w = ui::campoHora(this, QStringLiteral("ed") + columna);
        break;
    }
    case TipoCampo::FechaHora: {
        w = ui::campoFecha(this, QStringLiteral("dt") + columna);
        break;
    }
    }
    // Inserting the same column twice replaces the entry, and the first widget would then be
    // neither read nor refreshed. Each column should be asked for once per window.
    m_editores.insert(columna, w);
    return w;
}

// Lays out editors in label and editor pairs, columnasPorFila pairs to a row. columnasPorFila must
// not be 0, as it is used as a divisor.
QGroupBox* ExpedientePersonalWindow::grupo(const QString& titulo, const QStringList& columnas, int columnasPorFila)
{
    auto* g = new QGroupBox(titulo, this);
    auto* l = new QGridLayout(g);
    int i = 0;
    // i advances only for editors that are placed, so an unknown column leaves no gap.
    for (const QString& col : columnas) {
        const CampoDef* c = m_ctl->campo(col);
        QWidget* e = editor(col);
        if (!c || !e)
            continue;
        // With two pairs to a row, the fourth editor has i = 3: row 1, base 2, so its label is in
        // column 2 and its editor in column 3.
        const int fila = i / columnasPorFila, base = (i % columnasPorFila) * 2;
        // A check box carries its own caption and therefore takes both cells of the pair.
        if (c->tipo == TipoCampo::Marca) {
            l->addWidget(e, fila, base, 1, 2, Qt::AlignLeft);
        } else {
            l->addWidget(new QLabel(c->caption, g), fila, base);
            l->addWidget(e, fila, base + 1);
        }
        ++i;
    }
    // The unused column after the last pair takes the spare width, so the editors stay together on
    // the left.
    l->setColumnStretch(columnasPorFila * 2, 1);
    return g;
}

// Builds the grid for one of the controller's lists; nombre must exist there, because the list is
// used without a check. A non-empty campoSelector makes it a picker list: clicking that column
// calls alSeleccionar with the row in the list, and the other cells are mostly read-only. The grid
// shows a copy of the rows, so changes have to reach both the list and the model.
grid::TarvexGrid* ExpedientePersonalWindow::creaGrid(const QString& nombre, const QString& campoSelector,
                                                     std::function<void(int fila)> alSeleccionar)
{
    ListaFija* lista = m_ctl->lista(nombre);
    auto* g = new grid::TarvexGrid(this);
    // Drops the first three characters of the list name: abcDeportes would give gridDeportes.
    g->setObjectName(QStringLiteral("grid") + nombre.mid(3));
    QList<grid::GridColumn> cols;
    grid::GridColumn id(QStringLiteral("ID"), QStringLiteral("ID "), grid::EditItem::Label);
    id.width = 40;
    cols << id;
    const bool conSelector = !campoSelector.isEmpty();
    for (const CampoDef& c : lista->def().campos) {
        grid::GridColumn col(c.columna, c.caption,
                             c.tipo == TipoCampo::FechaHora ? grid::EditItem::Date : grid::EditItem::None);
        // In a list filled by a picker, the key and the name come only from it.
        col.editable = !conSelector;
        if (c.tipo == TipoCampo::Dinero && c.maximo > 0)
            col.displayFormat = QStringLiteral(",0 %");
        else if (c.tipo == TipoCampo::Dinero)
            col.item = grid::EditItem::Currency;
        // Three widths by text length: ancho 39 gives 90, 40 to 99 give 140, and 100 or more gives
        // 220.
        col.width = c.ancho >= 100 ? 220 : c.ancho >= 40 ? 140 : 90;
        if (c.columna == campoSelector) {
            col.width = 40;
            col.item = grid::EditItem::Label;
            col.editable = false;
        }
        cols << col;
    }
    // Percentages do not come from the picker, so the user can still type them in a picker list.
    if (conSelector)
        for (grid::GridColumn& c : cols)
            if (c.field.startsWith(QLatin1String("PorCien")))
                c.editable = true;
    g->setColumns(cols);
    // setItemDelegate does not take ownership; the grid as parent is what deletes the delegate.
    g->view()->setItemDelegate(new CeldaDelegate(*lista, g->model(), g));
    // A single click starts no editor, which leaves it free for the selector column.
    g->view()->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed);
    // Carries an edit into the list, which is what the controller holds, and then sets the same
    // value in the model. The list is looked up by name at each edit, and a row outside it is
    // ignored.
    connect(&g->model(), &grid::GridModel::cellEdited, this, [this, g, nombre](int fila, int col, const QVariant& v) {
        ListaFija* l = m_ctl->lista(nombre);
        const QString campo = g->model().columns().value(col).field;
        if (!l || fila < 0 || fila >= l->filas.size())
            return;
        l->filas[fila][campo] = v;
        g->model().setValue(fila, col, v);
    });
    if (conSelector) {
        const int colSel = g->model().columnIndex(campoSelector);
        connect(g->view(), &QAbstractItemView::clicked, this, [g, colSel, alSeleccionar](const QModelIndex& i) {
            const QVariant fila = i.data(grid::GridModel::SourceRowRole);
            // An index without a source row is skipped, and the callback may be empty.
            if (i.column() == colSel && fila.isValid() && alSeleccionar)
                alSeleccionar(fila.toInt());
        });
    }
    g->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g->view(), &QWidget::customContextMenuRequested, this, [this, g, nombre](const QPoint& pos) {
        QMenu m(this);
        QAction* suprimir = m.addAction(QStringLiteral("Suprimir"));
        // exec returns null when the menu is dismissed, so nothing is removed then.
        if (m.exec(g->view()->viewport()->mapToGlobal(pos)) == suprimir) {
            // The row removed is the grid's current one; pos only places the menu. The list is
            // changed directly, so the grid has to be filled again afterwards.
            const int fila = g->currentSourceRow();
            if (ListaFija* l = m_ctl->lista(nombre)) {
                l->suprime(fila, m_services.clock.now());
                muestraLista(nombre);
            }
        }
    });
    // Registered before the first fill, because muestraLista finds the grid through m_grids.
    m_grids.insert(nombre, g);
    muestraLista(nombre);
    return g;
}

// Returns null for a name that creaGrid has not handled.
grid::TarvexGrid* ExpedientePersonalWindow::gridLista(const QString& nombre) const
{
    return m_grids.value(nombre);
}

// Refills a grid from its list. Cells are gathered by field name in the order of the model's
// columns, so each value lands under its own heading; a field missing from the row gives an empty
// cell.
void ExpedientePersonalWindow::muestraLista(const QString& nombre)
{
    grid::TarvexGrid* g = m_grids.value(nombre);
    ListaFija* l = m_ctl->lista(nombre);
    if (!g || !l)
        return;
    std::vector<QVariantList> rows;
    rows.reserve(size_t(l->filas.size()));
    for (const QVariantMap& f : l->filas) {
        QVariantList r;
        for (const grid::GridColumn& c : g->model().columns())
            r << f.value(c.field);
        rows.push_back(r);
    }
    // Replacing the rows can lose the current one, so its number is taken before and set again
    // after. With no current row, -1 becomes 0 and the first is selected.
    const int actual = std::max(0, g->currentSourceRow());
    g->model().setRows(std::move(rows));
    g->setCurrentSourceRow(actual);
}

// Copies the editors into the controller's valores, keyed by column. Grids are not read here,
// since their edits reach the lists as they are made. Check boxes give 1 or 0, combo boxes their
// index (-1 with nothing selected), and dates a time of midnight.
void ExpedientePersonalWindow::leeCampos()
{
    for (auto it = m_editores.constBegin(); it != m_editores.constEnd(); ++it) {
        // The subscript creates the entry if the column had no value yet, so after this call every
        // registered column has one.
        QVariant& v = m_ctl->valores[it.key()];
        QWidget* w = it.value();
        if (auto* e = qobject_cast<QLineEdit*>(w))
            v = e->text();
        else if (auto* cb = qobject_cast<QComboBox*>(w))
            v = cb->currentIndex();
        else if (auto* ch = qobject_cast<QCheckBox*>(w))
            v = ch->isChecked() ? 1 : 0;
        else if (auto* d = qobject_cast<QDoubleSpinBox*>(w))
            v = d->value();
        else if (auto* s = qobject_cast<QSpinBox*>(w))
            v = s->value();
        else if (auto* t = qobject_cast<QTimeEdit*>(w))
            v = t->time();
        else if (auto* f = qobject_cast<QDateEdit*>(w))
            v = QDateTime(f->date(), QTime(0, 0));
    }
}

// The reverse of leeCampos: fills the labels, editors, grids and photos from the controller.
// Unsaved text in an editor is overwritten, so call leeCampos first if it must be kept.
void ExpedientePersonalWindow::muestra()
{
    m_mostrando = true;
    lblClaveYNombre->setText(m_ctl->lblClaveYNombre);
    lblClaveEmpleado->setText(m_ctl->lblClaveEmpleado ? QString::number(m_ctl->lblClaveEmpleado) : QString());
    for (auto it = m_editores.constBegin(); it != m_editores.constEnd(); ++it) {
        // A missing column gives a null value, which shows as empty text, 0 or an unchecked box. A
        // combo index out of range selects nothing: 5 in a list of three items becomes -1.
        const QVariant v = m_ctl->valores.value(it.key());
        QWidget* w = it.value();
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setText(v.toString());
        else if (auto* cb = qobject_cast<QComboBox*>(w))
            cb->setCurrentIndex(v.toInt() >= 0 && v.toInt() < cb->count() ? v.toInt() : -1);
        else if (auto* ch = qobject_cast<QCheckBox*>(w))
            ch->setChecked(v.toInt() == 1);
        else if (auto* d = qobject_cast<QDoubleSpinBox*>(w))
            d->setValue(v.toDouble());
        else if (auto* s = qobject_cast<QSpinBox*>(w))
            s->setValue(v.toInt());
        else if (auto* t = qobject_cast<QTimeEdit*>(w))
            t->setTime(v.toTime());
        else if (auto* f = qobject_cast<QDateEdit*>(w))
            f->setDate(v.toDateTime().date());
    }
    for (auto it = m_grids.constBegin(); it != m_grids.constEnd(); ++it)
        muestraLista(it.key());
    muestraFotos();
    // Cleared last, so that a cambio caused by any step above is still ignored.
    m_mostrando = false;
}

void ExpedientePersonalWindow::TraeEmpleado(int clave)
{
    m_ctl->TraeEmpleado(clave);
    // muestraLista keeps the current row, so without this reset a grid left on row 4 would open
    // the next employee's list on row 4 too.
    for (auto it = m_grids.constBegin(); it != m_grids.constEnd(); ++it)
        it.value()->setCurrentSourceRow(0);
    muestra();
}

void ExpedientePersonalWindow::btnGuardarClick()
{
    // Guardar works on the controller's values, so what is typed must be copied there first. The
    // final muestra shows what the controller holds after the save.
    leeCampos();
    m_ctl->Guardar();
    muestra();
}

} // namespace tarvex::employees
