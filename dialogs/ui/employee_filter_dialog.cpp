// The employee filter window over dialogs/logic/employee_filter.
#include "dialogs/ui/employee_filter_dialog.h"

#include "core/logic/connection.h"
#include "dialogs/ui/picker_dialog.h"
#include "platform/ui/number_box.h"
#include "platform/ui/seams.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvex::dialogs {

namespace {

// Fixed texts of one catalogue line; the captions and hints are read as UTF-8.
struct LineaDef {
    const char* caption;
    const char* selector;   // picker class
    const char* tooltip;    // the button's hint
};

// Indexed by the numeric value of CatalogoFiltro, like the two name tables below and `lineas`, so
// all must keep the enum's order. A new catalogue needs an entry in each: a missing one here would
// leave null pointers, and the name tables, sized by their own lists, would be read past their
// end.
const std::array<LineaDef, kCatalogosFiltro> kLineas = {{
    {"Plan de Asistencia: ", "TfrmSeleccionarPlanes", "Seleccionar Plan de Asistencia"},
    {"Departamento: ", "TfrmSeleccionarDepartamentos", "Seleccionar un Departamento"},
    {"Puesto: ", "TfrmSeleccionarPuestos", "Seleccionar un Puesto"},
    {"Sucursal: ", "TfrmSeleccionarSucursales", "Seleccionar una Sucursal"},
    {"Centro de Costo: ", "TfrmSeleccionarCentrosDeCosto", "Seleccionar un Centro De Costo"},
}};

const char* const kNombresCaja[] = {"edClavePlan", "edClaveDepartamento", "edClavePuesto", "edClaveSucursal",
                                    "edClaveCentroDeCosto"};
const char* const kNombresDescripcion[] = {"lblDescripcionPlan", "lblDescripcionDepartamento",
                                           "lblDescripcionPuesto", "lblDescripcionSucursal",
                                           "lblDescripcionCentroDeCosto"};

// Shared by the two employee-key boxes and the catalogue boxes, so all of them get the same
// numeric restriction and width.
QLineEdit* claveEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    ui::soloNumeros(e);
    e->setFixedWidth(90);
    return e;
}

} // namespace

// Builds the widgets with an empty filter and no opener; creaFiltroEmpleados supplies both
// afterwards. The initialisers run before the body, so m_filter receives the session before
// ConnectDB is called.
FiltrarEmpleadosDialog::FiltrarEmpleadosDialog(core::CoreServices& services, QWidget* parent)
    : QDialog(parent), m_services(services),
      m_filter(services.connection.session(), services.state, services.log, services.boxes)
{
    setObjectName(QStringLiteral("TfrmFiltrarEmpleados"));
    setWindowTitle(QStringLiteral("Filtrar Empleados por..."));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // The create handler only makes sure the shared connection is open.
    m_services.connection.ConnectDB();

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(8);
    // Next free grid row. The last cell added to each line advances it, so the range, status and
    // name take rows 0 to 2 and catalogue i takes row 3 + i.
    int row = 0;

    edClaveEmpleadoINI = claveEdit(this, "edClaveEmpleadoINI");
    edClaveEmpleadoFIN = claveEdit(this, "edClaveEmpleadoFIN");
    auto* rango = new QHBoxLayout;
    rango->addWidget(edClaveEmpleadoINI);
    rango->addSpacing(4);
    rango->addWidget(new QLabel(QStringLiteral("a"), this));
    rango->addSpacing(4);
    rango->addWidget(edClaveEmpleadoFIN);
    rango->addStretch(1);
    grid->addWidget(new QLabel(QStringLiteral("Clave de:  "), this), row, 0);
    grid->addLayout(rango, row++, 1, 1, 3);

    cbStatus = new QComboBox(this);
    cbStatus->setObjectName(QStringLiteral("cbStatus"));
    // The item's position is the status number: cargaFiltro selects by fStatus and btnAceptarClick
    // passes the index on. Reordering the items would change what is filtered.
    cbStatus->addItems({QStringLiteral("Alta"), QStringLiteral("Baja Temporal"), QStringLiteral("Baja")});
    cbStatus->setCurrentIndex(0);
    grid->addWidget(new QLabel(QStringLiteral("Estatus: "), this), row, 0);
    grid->addWidget(cbStatus, row++, 1, 1, 2, Qt::AlignLeft);

    edNombre = new QLineEdit(this);
    edNombre->setObjectName(QStringLiteral("edNombre"));
    grid->addWidget(new QLabel(QStringLiteral("Nombre: "), this), row, 0);
    grid->addWidget(edNombre, row++, 1, 1, 3);

    for (int i = 0; i < kCatalogosFiltro; ++i) {
        const auto c = CatalogoFiltro(i);
        Linea& l = lineas[i];
        l.edClave = claveEdit(this, kNombresCaja[i]);
        l.btnSeleccionar = new QToolButton(this);
        l.btnSeleccionar->setText(QStringLiteral("..."));
        l.btnSeleccionar->setToolTip(QString::fromUtf8(kLineas[i].tooltip));
        l.lblDescripcion = new QLabel(this);
        l.lblDescripcion->setObjectName(QLatin1String(kNombresDescripcion[i]));
        l.lblDescripcion->setFrameShape(QFrame::StyledPanel);
        l.lblDescripcion->setFrameShadow(QFrame::Sunken);
        l.lblDescripcion->setMinimumWidth(260);
        grid->addWidget(new QLabel(QString::fromUtf8(kLineas[i].caption), this), row, 0);
        grid->addWidget(l.edClave, row, 1);
        grid->addWidget(l.btnSeleccionar, row, 2);
        grid->addWidget(l.lblDescripcion, row++, 3);
        // Both ways of choosing a key end in trae(): a confirmed box through confirma, and the
        // list through selecciona and the Trae method the picker calls back.
        ui::tomaClave(l.edClave, [this, c] { confirma(c); });
        connect(l.btnSeleccionar, &QToolButton::clicked, this, [this, c] { selecciona(c); });
    }
    grid->setColumnStretch(3, 1);
    // Enter in either employee-key box runs the plan lookup on the plan box.
    connect(edClaveEmpleadoINI, &QLineEdit::returnPressed, this, [this] { confirma(CatalogoFiltro::Plan); });
    connect(edClaveEmpleadoFIN, &QLineEdit::returnPressed, this, [this] { confirma(CatalogoFiltro::Plan); });

    btnAceptar = new QPushButton(QStringLiteral("Aplicar filtro"), this);
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    // Enter confirms a key box; it must not apply the filter.
    btnAceptar->setAutoDefault(false);
    btnAceptar->setDefault(false);
    connect(btnAceptar, &QPushButton::clicked, this, &FiltrarEmpleadosDialog::btnAceptarClick);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(btnAceptar);

    auto* v = new QVBoxLayout(this);
    v->addLayout(grid);
    v->addStretch(1);
    v->addLayout(botones);
    setFixedSize(sizeHint().expandedTo(QSize(560, 0)));
}

// Keeps the opener in the one reference its option reads. Both are cleared first, so an earlier
// opener cannot linger, and an unknown option leaves neither set: applying then closes the dialog
// without handing the filter over.
void FiltrarEmpleadosDialog::setOpener(const QString& opcion, QObject* opener)
{
    Opcion = opcion;
    ptr_Form.clear();
    ptr_Frame.clear();
    const std::optional<Via> via = viaFiltrarEmpleados(opcion);
    if (!via)
        return;
    if (*via == Via::Form)
        ptr_Form = opener;
    else
        ptr_Frame = opener;
}

// Fills the window from a stored filter: the plain fields go straight to their widgets, while the
// catalogue lines go through m_filter, which supplies their keys and descriptions.
void FiltrarEmpleadosDialog::cargaFiltro(const FiltroEmpleados& filtro)
{
    edClaveEmpleadoINI->setText(QString::number(filtro.fClaveEmpleadoINI));
    edClaveEmpleadoFIN->setText(QString::number(filtro.fClaveEmpleadoFIN));
    // A status outside the list, such as -1 or 3, falls back to 0, "Alta".
    cbStatus->setCurrentIndex(filtro.fStatus >= 0 && filtro.fStatus < cbStatus->count() ? filtro.fStatus : 0);
    edNombre->setText(filtro.fNombre);
    // m_filter holds its own copy of each box's text, and muestra writes that copy back. It is
    // brought up to date first, so a line that cargaClaves leaves alone is not redrawn with
    // outdated text.
    for (int i = 0; i < kCatalogosFiltro; ++i)
        m_filter.setCaja(CatalogoFiltro(i), lineas[i].edClave->text());
    m_filter.cargaClaves(filtro);
    for (int i = 0; i < kCatalogosFiltro; ++i)
        muestra(CatalogoFiltro(i));
}

// Where a pick in a list opened by selecciona arrives, with the key of the chosen row.
void FiltrarEmpleadosDialog::TraePlan(int clave) { trae(CatalogoFiltro::Plan, clave); }
void FiltrarEmpleadosDialog::TraeDepartamento(int clave) { trae(CatalogoFiltro::Departamento, clave); }
void FiltrarEmpleadosDialog::TraePuesto(int clave) { trae(CatalogoFiltro::Puesto, clave); }
void FiltrarEmpleadosDialog::TraeSucursal(int clave) { trae(CatalogoFiltro::Sucursal, clave); }
void FiltrarEmpleadosDialog::TraeCentroDeCosto(int clave) { trae(CatalogoFiltro::CentroDeCosto, clave); }

// One round trip for a catalogue line: the box's text goes into m_filter, m_filter resolves the
// key, and muestra shows the result. The order matters, because muestra overwrites the box with
// whatever m_filter holds.
void FiltrarEmpleadosDialog::trae(CatalogoFiltro catalogo, int clave)
{
    m_filter.setCaja(catalogo, edClave(catalogo)->text());
    m_filter.trae(catalogo, clave);
    muestra(catalogo);
}

void FiltrarEmpleadosDialog::muestra(CatalogoFiltro catalogo)
{
    const LineaCatalogo& l = m_filter.linea(catalogo);
    edClave(catalogo)->setText(l.caja);
    lblDescripcion(catalogo)->setText(l.descripcion);
}

// Handles a typed key like a picked one: "12" in the department box ends in trae(Departamento,
// 12), just as picking department 12 does.
void FiltrarEmpleadosDialog::confirma(CatalogoFiltro catalogo)
{
    trae(catalogo, numeroEntero(edClave(catalogo)->text()));
}

QString FiltrarEmpleadosDialog::selectorDe(CatalogoFiltro catalogo) const
{
    return QString::fromUtf8(kLineas[int(catalogo)].selector);
}

// The dialog passes itself as opener, so the pick returns to its own Trae methods and not to the
// window that opened the filter. The button is handed over for pickers placed below it.
void FiltrarEmpleadosDialog::selecciona(CatalogoFiltro catalogo)
{
    abrirSelector(m_services, selectorDe(catalogo), QStringLiteral("FiltrarEmpleados"), this,
                  lineas[int(catalogo)].btnSeleccionar);
}

void FiltrarEmpleadosDialog::btnAceptarClick()
{
    // Only the range, status and name are read from the widgets here; the catalogue keys are those
    // m_filter holds from the last trae or cargaFiltro.
    const FiltroEmpleados f =
        m_filter.aplicar(edClaveEmpleadoINI->text(), edClaveEmpleadoFIN->text(), cbStatus->currentIndex(), edNombre->text());
    // A reversed key range is said here and the dialog stays open to mend it.
    if (const QString m = revisaRangoClaves(f); !m.isEmpty()) {
        m_services.boxes.show(this, core::kCaptionTarvex, m, ui::MsgIcon::Information);
        edClaveEmpleadoINI->setFocus();
        return;
    }
    const std::optional<Via> via = viaFiltrarEmpleados(Opcion);
    // Reads the same reference that setOpener filled. It is null for an unknown option or an
    // opener destroyed meanwhile; the cast then gives null too, and the dialog just closes.
    QObject* opener = !via ? nullptr : *via == Via::Form ? ptr_Form.data() : ptr_Frame.data();
    // The opener gets the filter before the dialog closes, so code that runs after exec() can
    // already rely on it.
    if (auto* o = dynamic_cast<FiltroEmpleadosOpener*>(opener))
        o->setFiltroEmpleados(f);
    accept();
}

// The caller owns the dialog although it may also have the opener's window as Qt parent. It must
// be released before that window is destroyed, because a parent deletes its children as well.
std::unique_ptr<FiltrarEmpleadosDialog> creaFiltroEmpleados(core::CoreServices& services, const QString& opcion,
                                                            QObject* opener)
{
    auto* w = qobject_cast<QWidget*>(opener);
    auto dlg = std::make_unique<FiltrarEmpleadosDialog>(services, w ? w->window() : nullptr);
    // The window opens with the filter the opener has in force. An opener without this interface
    // gets empty boxes and status "Alta".
    if (auto* o = dynamic_cast<FiltroEmpleadosOpener*>(opener))
        dlg->cargaFiltro(o->filtroEmpleados());
    dlg->setOpener(opcion, opener);
    placeDialog(dlg.get(), Placement::MainWindowCentre, nullptr);
    return dlg;
}

// Blocks until the dialog closes and then frees it. The result only tells how it was closed; the
// filter itself has gone to the opener through setFiltroEmpleados.
int abrirFiltroEmpleados(core::CoreServices& services, const QString& opcion, QObject* opener)
{
    auto dlg = creaFiltroEmpleados(services, opcion, opener);
    return dlg->exec();
}

} // namespace tarvex::dialogs
