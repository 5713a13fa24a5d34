// The incident filter window over dialogs/logic/incident_filter.
#include "dialogs/ui/incident_filter_dialog.h"

#include "core/logic/connection.h"
#include "dialogs/logic/employee_filter.h"
#include "dialogs/ui/picker_dialog.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace tarvex::dialogs {

namespace {

// Lets the user find one incident by key, description or short description, shows its rules and
// passes its key to the opener. A change or Enter in one of the three boxes goes through
// buscaDesde to TraeIncidencia, which queries m_filter and fills the labels, limits, day ticks and
// colours. bEditing blocks searches while code fills the boxes, both at construction and when a
// result is shown. The key delivered by btnAceptarClick is read from the key box, and setOpener
// must have run by then for it to reach anyone.
QLabel* resultado(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setFrameShape(QFrame::StyledPanel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(220);
    return l;
}

// The boxes are not editable, so their current text is either a list entry or empty.
QComboBox* lista(QWidget* parent, const char* name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setMinimumWidth(220);
    return c;
}

// Signals are not blocked here: clear and addItems emit currentIndexChanged, so the caller must
// hold bEditing, as the constructor does, to keep a refill from starting searches.
void rellena(QComboBox* box, const std::optional<QStringList>& items)
{
    // A list that came back empty (or failed) keeps the box as it was.
    if (!items || items->isEmpty())
        return;
    box->clear();
    box->addItems(*items);
    // addItems on an empty box selects its first entry; this leaves nothing chosen until the user
    // picks.
    box->setCurrentIndex(-1);
}

} // namespace

FiltrarPorIncidenciaDialog::FiltrarPorIncidenciaDialog(core::CoreServices& services, QWidget* parent)
    : QDialog(parent), m_services(services),
      m_filter(services.connection.session(), services.log, services.boxes)
{
    setObjectName(QStringLiteral("TfrmFiltrarPorIncidencia"));
    setWindowTitle(QStringLiteral("Filtrar por Incidencia"));
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);

    cbClaveIncidencia = lista(this, "cbClaveIncidencia");
    cbDescripcionIncidencia = lista(this, "cbDescripcionIncidencia");
    cbDescripcionIncidenciaCorta = lista(this, "cbDescripcionIncidenciaCorta");
    auto* busqueda = new QGridLayout;
    const std::pair<const char*, QComboBox*> cajas[] = {{"Clave: ", cbClaveIncidencia},
                                                        {"Descripción: ", cbDescripcionIncidencia},
                                                        {"Desc. Corta: ", cbDescripcionIncidenciaCorta}};
    int row = 0;
    for (const auto& [caption, box] : cajas) {
        busqueda->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
        // row advances only in this second call, so caption and box share a line. The boxes take
        // rows 0 to 2, the spacer row 3 and the result labels rows 4 to 8.
        busqueda->addWidget(box, row++, 1);
        box->installEventFilter(this);
        // box is a structured binding, so its pointer is copied into b; the lambda then keeps its
        // own box after the loop ends.
        connect(box, &QComboBox::currentIndexChanged, this, [this, b = box] { buscaDesde(b); });
    }

    lblClaveIncidencia = resultado(this, "lblClaveIncidencia");
    lblDescripcionIncidencia = resultado(this, "lblDescripcionIncidencia");
    lblDescripcionIncidenciaCorta = resultado(this, "lblDescripcionIncidenciaCorta");
    // Needed for the incident's background colour: TraeIncidencia sets it in the palette, and a
    // plain label does not paint its background otherwise.
    lblDescripcionIncidenciaCorta->setAutoFillBackground(true);
    lblTipo = resultado(this, "lblTipo");
    lblConGoceDeSueldo = resultado(this, "lblConGoceDeSueldo");
    const std::pair<const char*, QLabel*> etiquetas[] = {{"Clave", lblClaveIncidencia},
                                                         {"Descripción", lblDescripcionIncidencia},
                                                         {"Desc. Corta", lblDescripcionIncidenciaCorta},
                                                         {"Tipo", lblTipo},
                                                         {"Con Sueldo", lblConGoceDeSueldo}};
    busqueda->addItem(new QSpacerItem(0, 8), row++, 0);
    for (const auto& [caption, label] : etiquetas) {
        busqueda->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
        busqueda->addWidget(label, row++, 1);
    }

    auto* reglas = new QGroupBox(QStringLiteral("Reglas"), this);
    auto* limites = new QGridLayout;
    // The order fixes which limit lands on which line: TraeIncidencia writes limites[i] into
    // lblMax[i], from 0 for the year to 4 for consecutive ones. The suffixes below follow the same
    // order.
    const char* const nombres[] = {"lblMaxAnual", "lblMaxMensual", "lblMaxQuincenal", "lblMaxSemanal",
                                   "lblMaxConsecutivos"};
    const char* const sufijos[] = {" al año", " al mes", " a la quincena", " a la semana", " consecutivas"};
    limites->addWidget(new QLabel(QStringLiteral("Máximo "), reglas), 0, 0);
    for (int i = 0; i < 5; ++i) {
        lblMax[i] = new QLabel(reglas);
        lblMax[i]->setObjectName(QLatin1String(nombres[i]));
        lblMax[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lblMax[i]->setMinimumWidth(32);
        limites->addWidget(lblMax[i], i, 1);
        limites->addWidget(new QLabel(QString::fromUtf8(sufijos[i]), reglas), i, 2);
    }
    limites->setColumnStretch(3, 1);
    // The five limits use rows 0 to 4, so the empty row 5 takes the spare height.
    limites->setRowStretch(5, 1);
    cbDiasPermitidos = new QListWidget(reglas);
    cbDiasPermitidos->setObjectName(QStringLiteral("cbDiasPermitidos"));
    // TraeIncidencia ticks items 0 to 6 by position, so this list must supply seven days in the
    // same order as the dias of a result.
    for (const QString& dia : diasPermitidos()) {
        auto* item = new QListWidgetItem(dia, cbDiasPermitidos);
        item->setFlags(Qt::ItemIsEnabled);   // read-only ticks
        item->setCheckState(Qt::Unchecked);
    }
    cbDiasPermitidos->setFixedWidth(130);
    auto* dias = new QVBoxLayout;
    dias->addWidget(new QLabel(QStringLiteral(" Días Permitidos"), reglas));
    dias->addWidget(cbDiasPermitidos);
    auto* reglasLayout = new QHBoxLayout(reglas);
    reglasLayout->addLayout(limites, 1);
    reglasLayout->addLayout(dias);

    btnAceptar = new QPushButton(QStringLiteral("Aplicar filtro"), this);
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    // Keeps QDialog from treating the button as the one Enter presses; in the boxes Enter means
    // search.
    btnAceptar->setAutoDefault(false);
    connect(btnAceptar, &QPushButton::clicked, this, &FiltrarPorIncidenciaDialog::btnAceptarClick);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(btnAceptar);

    auto* v = new QVBoxLayout(this);
    v->addLayout(busqueda);
    v->addWidget(reglas);
    v->addLayout(botones);

    // The lists are loaded once, here, and only with a connection; otherwise the boxes stay empty.
    // The guard covers just this block and restores bEditing before the user can act.
    if (m_services.connection.ConnectDB()) {
        QScopedValueRollback guard(bEditing, true);
        TraeClaveIncidencia();
        TraeDescripcionIncidencia();
        TraeDescripcionIncidenciaCorta();
    }
    Nuevo();
    // Comes last, when all layouts are in place, because the size hint is taken from them and then
    // frozen.
    setFixedSize(sizeHint());
}

void FiltrarPorIncidenciaDialog::setOpener(const QString& opcion, QObject* opener)
{
    Opcion = opcion;
    // The filter only knows the incident window, which it reaches by its frame.
    ptr_Form.clear();
    // Clearing first means that any other option leaves both pointers null, and btnAceptarClick
    // then closes without delivering a key.
    ptr_Frame.clear();
    if (opcion == QLatin1String("AplicarIncidencias"))
        ptr_Frame = opener;
}

void FiltrarPorIncidenciaDialog::TraeClaveIncidencia() { rellena(cbClaveIncidencia, m_filter.claves()); }
void FiltrarPorIncidenciaDialog::TraeDescripcionIncidencia()
{
    rellena(cbDescripcionIncidencia, m_filter.descripciones());
}
void FiltrarPorIncidenciaDialog::TraeDescripcionIncidenciaCorta()
{
    rellena(cbDescripcionIncidenciaCorta, m_filter.descripcionesCortas());
}

// Runs before a result is painted, so after a failed search the labels are blank and do not show
// the previous incident's texts. The three search boxes keep their selection.
void FiltrarPorIncidenciaDialog::Nuevo()
{
    for (QLabel* l : {lblClaveIncidencia, lblDescripcionIncidencia, lblDescripcionIncidenciaCorta, lblTipo,
                      lblConGoceDeSueldo})
        l->clear();
    for (QLabel* l : lblMax)
        l->clear();
}

// The key box sends a number and no text; the other two send 0 and their trimmed text. Any box
// that is neither the key nor the description box counts as the short description.
void FiltrarPorIncidenciaDialog::buscaDesde(QComboBox* box)
{
    if (bEditing)
        return;
    if (box == cbClaveIncidencia)
        TraeIncidencia(numeroEntero(box->currentText()), {}, BusquedaIncidencia::Clave);
    else
        TraeIncidencia(0, box->currentText().trimmed(),
                       box == cbDescripcionIncidencia ? BusquedaIncidencia::Descripcion
                                                      : BusquedaIncidencia::DescripcionCorta);
}

// Choosing the entry already selected emits no currentIndexChanged, so Enter gives the user a way
// to repeat the search. The event is consumed, so the dialog does not act on it as well.
bool FiltrarPorIncidenciaDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (auto* box = qobject_cast<QComboBox*>(watched)) {
                buscaDesde(box);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FiltrarPorIncidenciaDialog::TraeIncidencia(int AClaveIncidencia, const QString& AOtraClave,
                                                BusquedaIncidencia ATipo)
{
    if (bEditing)
        return;
    // Restores bEditing on each way out, including the early return when nothing is found. While
    // it is set, the setCurrentText calls below cannot start a second search through buscaDesde.
    QScopedValueRollback guard(bEditing, true);
    const std::optional<IncidenciaEncontrada> r = m_filter.TraeIncidencia(AClaveIncidencia, AOtraClave, ATipo);
    Nuevo();
    if (!r)
        return;
    lblClaveIncidencia->setText(r->lblClaveIncidencia);
    lblDescripcionIncidencia->setText(r->lblDescripcionIncidencia);
    lblDescripcionIncidenciaCorta->setText(r->lblDescripcionIncidenciaCorta);
    // Moves the three boxes to the same incident, whichever of them started the search. As they
    // are not editable, an entry missing from a list leaves that box as it was.
    cbClaveIncidencia->setCurrentText(QString::number(r->ClaveIncidencia));
    cbDescripcionIncidencia->setCurrentText(r->DescripcionIncidencia);
    cbDescripcionIncidenciaCorta->setCurrentText(r->DescripcionIncidenciaCorta);
    lblTipo->setText(r->lblTipo);
    lblConGoceDeSueldo->setText(r->lblConGoceDeSueldo);
    for (int i = 0; i < 5; ++i)
        lblMax[i]->setText(r->limites[i]);
    for (int i = 0; i < 7; ++i)
        cbDiasPermitidos->item(i)->setCheckState(r->dias[i] ? Qt::Checked : Qt::Unchecked);
    // Works on a copy of the label's palette, so the roles other than background and text keep
    // their colours. QColor expects each component between 0 and 255.
    QPalette p = lblDescripcionIncidenciaCorta->palette();
    const ColoresIncidencia& c = r->colores;
    p.setColor(QPalette::Window, QColor(c.red, c.green, c.blue));
    p.setColor(QPalette::WindowText, QColor(c.fontRed, c.fontGreen, c.fontBlue));
    lblDescripcionIncidenciaCorta->setPalette(p);
}

// The cast gives null when the frame is gone or does not implement TraeIncidenciaTarget; nothing
// is delivered then, but the window still closes as accepted.
void FiltrarPorIncidenciaDialog::btnAceptarClick()
{
    if (Opcion == QLatin1String("AplicarIncidencias"))
        if (auto* t = dynamic_cast<TraeIncidenciaTarget*>(ptr_Frame.data()))
            t->TraeIncidencia(numeroEntero(cbClaveIncidencia->currentText()));
    accept();
}

// An opener that is not a widget gives a dialog without a parent. With a parent, the caller still
// owns the dialog through the returned pointer and must release it before that window is
// destroyed, since Qt deletes children with their parent.
std::unique_ptr<FiltrarPorIncidenciaDialog> creaFiltroPorIncidencia(core::CoreServices& services,
                                                                    const QString& opcion, QObject* opener)
{
    auto* w = qobject_cast<QWidget*>(opener);
    auto dlg = std::make_unique<FiltrarPorIncidenciaDialog>(services, w ? w->window() : nullptr);
    dlg->setOpener(opcion, opener);
    placeDialog(dlg.get(), Placement::MainWindowCentre, nullptr);
    return dlg;
}

// exec returns only when the window is closed, so the dialog lives through the hand-over and is
// freed as this function returns.
int abrirFiltroPorIncidencia(core::CoreServices& services, const QString& opcion, QObject* opener)
{
    auto dlg = creaFiltroPorIncidencia(services, opcion, opener);
    return dlg->exec();
}

} // namespace tarvex::dialogs
