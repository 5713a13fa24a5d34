// The department catalogue window.
#include "dialogs/catalogue/ui/departamentos_window.h"

#include "core/logic/services.h"
#include "dialogs/catalogue/logic/members.h"
#include "dialogs/ui/color_dialog.h"
#include "dialogs/ui/employee_finder_dialog.h"
#include "dialogs/ui/picker_dialog.h"
#include "platform/grid/gridview.h"
#include "platform/ui/number_box.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <limits>

namespace tarvex::catalogue {

namespace {

// Splits the packed colour int into its three channels; pnlColorClick() makes the opposite trip
// with colorDeBytes().
QColor qcolor(int color)
{
    return QColor(rojo(color), verde(color), azul(color));
}

// The object name matches the member that holds the button, and the parent owns it, so nobody
// deletes it by hand.
QToolButton* botonBuscar(QWidget* parent, const QString& name, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setIcon(QIcon(QStringLiteral(":/icons/system-search.png")));
    b->setAutoRaise(false);
    return b;
}

// Framed read-only label for the key of the record that was loaded, shown beside the edit where
// the user types a key.
QLabel* etiquetaClave(QWidget* parent, const QString& name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumWidth(70);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// Key edit whose text is later read with toInt(), which gives 0 for an empty field or for a number
// beyond the int range.
QLineEdit* editClave(QWidget* parent, const QString& name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    ui::soloNumeros(e);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(110);
    return e;
}

} // namespace

// The order in the body matters: the department widgets must exist before abrir(), because
// muestraPanel() skips them while they are null. They cannot be built from the base constructor,
// since virtual calls made there do not reach this class.
DepartamentosWindow::DepartamentosWindow(core::CoreServices& services, QWidget* parent)
    : CatalogueWindow(services, departamentosDef(),
                      [&services](CatalogueEnv env) {
                          // Whatever this factory returns is what departamentos() casts to, so it
                          // has to stay a DepartamentosController or a class derived from it.
                          return std::make_unique<DepartamentosController>(std::move(env), services.state);
                      },
                      parent)
{
    construyeDepartamento();
    abrir();
}

// The cast is unchecked and relies on the factory given to the base constructor.
DepartamentosController& DepartamentosWindow::departamentos()
{
    return static_cast<DepartamentosController&>(controller());
}

// Appends the hierarchy group, the head group and the colour panel to the base's panel layout,
// then connects them. The connections come last, so filling the widgets does not call the
// controller.
void DepartamentosWindow::construyeDepartamento()
{
    QWidget* panel = panelLayout()->parentWidget();

    auto* gJerarquia = new QGroupBox(QStringLiteral("Jerarquía"), panel);
    gJerarquia->setObjectName(QStringLiteral("gbJerarquia"));
    auto* jv = new QFormLayout(gJerarquia);
    jv->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cbJerarquia = new QComboBox(gJerarquia);
    cbJerarquia->setObjectName(QStringLiteral("cbJerarquia"));
    // Adding the first item to an empty combo makes it current and emits currentIndexChanged; the
    // handler is connected further down and does not see it. The item position doubles as the
    // hierarchy value passed to setJerarquia().
    cbJerarquia->addItems(jerarquias());
    jv->addRow(QStringLiteral("Tipo: "), cbJerarquia);
    // The parent key and description sit in a widget of their own so that a single setVisible()
    // hides both rows.
    pnlClavePadre = new QWidget(gJerarquia);
    pnlClavePadre->setObjectName(QStringLiteral("pnlClavePadre"));
    auto* pf = new QFormLayout(pnlClavePadre);
    pf->setContentsMargins(0, 0, 0, 0);
    pf->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* padreRow = new QHBoxLayout;
    edClavePadre = editClave(pnlClavePadre, QStringLiteral("edClavePadre"));
    sbSeleccionaDepartamentoPadre = botonBuscar(pnlClavePadre, QStringLiteral("sbSeleccionaDepartamentoPadre"),
                                                QStringLiteral("Seleccionar el Departamento Padre"));
    lblClaveDepartamentoPadre = etiquetaClave(pnlClavePadre, QStringLiteral("lblClaveDepartamentoPadre"));
    padreRow->addWidget(edClavePadre);
    padreRow->addWidget(sbSeleccionaDepartamentoPadre);
    padreRow->addWidget(lblClaveDepartamentoPadre);
    padreRow->addStretch(1);
    pf->addRow(QStringLiteral("Clave: "), padreRow);
    lblDescripcionDepartamentoPadre = new QLabel(pnlClavePadre);
    lblDescripcionDepartamentoPadre->setObjectName(QStringLiteral("lblDescripcionDepartamentoPadre"));
    pf->addRow(QStringLiteral("Descripción: "), lblDescripcionDepartamentoPadre);
    jv->addRow(pnlClavePadre);
    panelLayout()->addWidget(gJerarquia);

    auto* gJefe = new QGroupBox(QStringLiteral("Jefe o Responsable"), panel);
    gJefe->setObjectName(QStringLiteral("gbJefe"));
    auto* hf = new QFormLayout(gJefe);
    hf->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    btnFiltrarPorEmpleado = new QPushButton(QIcon(QStringLiteral(":/icons/system-users.png")),
                                            QStringLiteral("Filtrar por Empleado"), gJefe);
    btnFiltrarPorEmpleado->setObjectName(QStringLiteral("btnFiltrarPorEmpleado"));
    auto* filtroRow = new QHBoxLayout;
    filtroRow->addWidget(btnFiltrarPorEmpleado);
    filtroRow->addStretch(1);
    hf->addRow(filtroRow);
    auto* jefeRow = new QHBoxLayout;
    edClaveEmpleado = editClave(gJefe, QStringLiteral("edClaveEmpleado"));
    sbSeleccionaEmpleado = botonBuscar(gJefe, QStringLiteral("sbSeleccionaEmpleado"), QStringLiteral("Seleccionar Empleado"));
    lblClaveEmpleado = etiquetaClave(gJefe, QStringLiteral("lblClaveEmpleado"));
    jefeRow->addWidget(edClaveEmpleado);
    jefeRow->addWidget(sbSeleccionaEmpleado);
    jefeRow->addWidget(lblClaveEmpleado);
    jefeRow->addStretch(1);
    hf->addRow(QStringLiteral("Clave: "), jefeRow);
    lblNombre = new QLabel(gJefe);
    lblNombre->setObjectName(QStringLiteral("lblNombre"));
    hf->addRow(QStringLiteral("Nombre: "), lblNombre);
    panelLayout()->addWidget(gJefe);

    pnlColor = new QLabel(QStringLiteral("Color"), panel);
    pnlColor->setObjectName(QStringLiteral("pnlColor"));
    pnlColor->setAlignment(Qt::AlignCenter);
    pnlColor->setFrameStyle(QFrame::Box | QFrame::Plain);
    pnlColor->setLineWidth(1);
    pnlColor->setMinimumHeight(44);
    // A QLabel does not fill its background from the palette by default; without this the
    // department's background colour would not show.
    pnlColor->setAutoFillBackground(true);
    pnlColor->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal, so eventFilter() turns mouse releases on it into clicks.
    pnlColor->installEventFilter(this);
    panelLayout()->addWidget(pnlColor);
    panelLayout()->addStretch(1);

    // leePanel() goes first so that the controller holds everything typed so far. muestraPanel()
    // rewrites the edits from the controller, and text not yet copied would be lost at the next
    // refresh.
    installEnterHandler(edClavePadre, [this] {
        leePanel();
        departamentos().TraeDepartamentoPadre(edClavePadre->text().trimmed().toInt());
    });
    installEnterHandler(edClaveEmpleado, [this] {
        leePanel();
        departamentos().TraeEmpleado(edClaveEmpleado->text().trimmed().toInt());
    });
    connect(cbJerarquia, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The index is -1 when the combo has no current item, which is no hierarchy value.
        if (index < 0)
            return;
        // The choice goes to the controller at once, which is why leePanel() does not read the
        // combo. The highest level has no parent department, so its rows are hidden.
        departamentos().setJerarquia(index);
        pnlClavePadre->setVisible(index != kJerarquiaMasAlta);
    });
    connect(sbSeleccionaDepartamentoPadre, &QToolButton::clicked, this, &DepartamentosWindow::sbSeleccionaDepartamentoPadreClick);
    connect(sbSeleccionaEmpleado, &QToolButton::clicked, this, &DepartamentosWindow::sbSeleccionaEmpleadoClick);
    connect(btnFiltrarPorEmpleado, &QPushButton::clicked, this, &DepartamentosWindow::btnFiltrarPorEmpleadoClick);

}

// Returning true ends the handling of the click; everything else goes on to the base class, which
// may have filters of its own.
bool DepartamentosWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The type test must precede the cast, since only mouse events may be read as QMouseEvent.
    if (watched == pnlColor && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        pnlColorClick();
        return true;
    }
    return CatalogueWindow::eventFilter(watched, event);
}

// Copies the base fields, then the two keys, into the controller. " 12 " becomes 12 and an empty
// edit becomes 0.
void DepartamentosWindow::leePanel()
{
    CatalogueWindow::leePanel();
    DepartamentosController& d = departamentos();
    d.clavePadreEdit = edClavePadre->text().trimmed().toInt();
    d.claveEmpleadoEdit = edClaveEmpleado->text().trimmed().toInt();
}

void DepartamentosWindow::muestraPanel()
{
    CatalogueWindow::muestraPanel();
    // The combo is null until construyeDepartamento() has run, and then the other widgets used
    // below are missing too.
    if (!cbJerarquia)
        return;
    const DepartamentosController& d = departamentos();
    edClavePadre->setText(QString::number(d.clavePadreEdit));
    lblClaveDepartamentoPadre->setText(d.lblClaveDepartamentoPadre());
    lblDescripcionDepartamentoPadre->setText(d.descripcionPadre);
    edClaveEmpleado->setText(QString::number(d.claveEmpleadoEdit));
    lblClaveEmpleado->setText(d.lblClaveEmpleado());
    lblNombre->setText(d.nombreEmpleado);
    // A stored value outside the list is clamped: with three entries, 7 selects index 2 and -1
    // selects index 0. If the selection changes, the combo's handler also stores the clamped value
    // in the controller.
    const int tipo = qBound(0, d.jerarquia(), cbJerarquia->count() - 1);
    cbJerarquia->setCurrentIndex(tipo);
    // Repeated here because setCurrentIndex() emits nothing when the index stays the same, and the
    // handler would then not update the visibility.
    pnlClavePadre->setVisible(tipo != kJerarquiaMasAlta);
    dialogs::setPanelColors(pnlColor, qcolor(d.colorFondo()), qcolor(d.colorTexto()));
}

void DepartamentosWindow::TraeDepartamentoPadre(int clave)
{
    departamentos().TraeDepartamentoPadre(clave);
}

void DepartamentosWindow::TraeEmpleado(int clave)
{
    departamentos().TraeEmpleado(clave);
}

// The picker returns the chosen key through TraeDepartamentoPadre(), which loads it as the Enter
// key does.
void DepartamentosWindow::sbSeleccionaDepartamentoPadreClick()
{
    dialogs::abrirSelector(services(), QStringLiteral("TfrmSeleccionarDepartamentos"), QStringLiteral("DepartamentoPadre"),
                           this, sbSeleccionaDepartamentoPadre);
}

void DepartamentosWindow::sbSeleccionaEmpleadoClick()
{
    dialogs::abrirSelector(services(), QStringLiteral("TfrmSeleccionarEmpleados"), QStringLiteral("Departamentos"), this,
                           sbSeleccionaEmpleado);
}

void DepartamentosWindow::btnFiltrarPorEmpleadoClick()
{
    dialogs::abrirBuscarEmpleado(services(), QStringLiteral("Departamentos"), this, this);
}

// Saves the typed values first, then lets the controller ask for the colours through a callback
// that fills both ints by reference.
void DepartamentosWindow::pnlColorClick()
{
    leePanel();
    departamentos().colorClick([this](int& fondo, int& texto) {
        // On "Aceptar" the dialog copies its two colours into pnlColor.
        dialogs::abrirSelectColor(pnlColor, this);
        // The colours are read back from the panel itself. If the dialog was not accepted, the
        // panel still has its former colours and the same values are returned.
        const QColor f = dialogs::panelBackground(pnlColor);
        const QColor t = dialogs::panelText(pnlColor);
        fondo = colorDeBytes(f.red(), f.green(), f.blue());
        texto = colorDeBytes(t.red(), t.green(), t.blue());
    });
}

} // namespace tarvex::catalogue
